#include "hydraulics/PassCycles.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace telva {

namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// The largest difference of two states' flows; a flow that is not finite differs by infinity.
double Difference(const std::vector<double>& a, const std::vector<double>& b) {
  double largest = 0.0;
  for (std::size_t c = 0; c < a.size(); ++c) {
    const double change = std::fabs(a[c] - b[c]);
    if (!(change <= largest))
      largest = std::isnan(change) ? std::numeric_limits<double>::infinity() : change;
  }
  return largest;
}

}  // namespace

bool PassCycles::Same(const State& a, const State& b) {
  // Bit for bit: a flow of −0 or another NaN is another state.
  return a.factors == b.factors && a.messages == b.messages && a.flows.size() == b.flows.size() &&
         std::memcmp(a.flows.data(), b.flows.data(), a.flows.size() * sizeof(double)) == 0;
}

bool PassCycles::Record(int pass, const NetworkStructure& net, const LoopSystem& system,
                        int newtonSteps, std::size_t messages) {
  assert(m_period == 0 && (m_states.empty() || m_states.back().pass + 1 == pass));
  State state;
  state.pass = pass;
  state.flows.reserve(system.Members().size());
  for (int s : system.Members()) state.flows.push_back(net.segments[At(s)].Flow);
  state.factors = system.CurrentFactorState();
  state.newtonSteps = newtonSteps;
  state.messages = messages;
  for (double q : state.flows) state.scale = std::max(state.scale, std::fabs(q));
  if (m_alternation) {
    const std::size_t n = m_states.size();
    if (n >= 1) state.change = Difference(state.flows, m_states[n - 1].flows);
    if (n >= 2) state.backTwo = Difference(state.flows, m_states[n - 2].flows);
  }
  for (const State& earlier : m_states) {
    if (pass - earlier.pass <= kLongestCycle && Same(earlier, state))
      m_period = pass - earlier.pass;
  }
  if (m_states.size() == At(kLongestCycle) + 1) m_states.pop_front();
  m_states.push_back(std::move(state));
  if (m_period == 0 && m_alternation && Alternates()) {
    m_period = 2;
    m_withinRoundOff = true;
  }
  return m_period > 0;
}

bool PassCycles::Alternates() const {
  const std::size_t n = m_states.size();
  if (n < 4) return false;
  const State& last = m_states[n - 1];
  const State& before = m_states[n - 2];
  const State& first = m_states[n - 4];
  // Four passes in a row, with no message among them: both states of the alternation closed.
  if (last.pass - first.pass != 3 || first.messages != last.messages) return false;
  const double scale = last.scale;
  return last.backTwo <= kAlternationRoundOff * scale &&
         before.backTwo <= kAlternationBefore * scale && last.change > kAlternationChange * scale &&
         before.change > kAlternationChange * scale;
}

int PassCycles::JumpTo(int target, NetworkStructure& net, LoopSystem& system) const {
  assert(m_period > 0 && target >= m_states.back().pass);
  const State& last = m_states.back();
  const State& first = m_states[m_states.size() - 1 - At(m_period)];
  // The states after passes first.pass + 1 .. last.pass repeat with the period (after
  // first.pass as after last.pass); the latest of them is the closest within round-off.
  const int offset = (target - last.pass) % m_period;
  const State& at = m_states[m_states.size() - 1 - At((m_period - offset) % m_period)];
  const int cycles = (target - at.pass) / m_period;
  const std::vector<int>& members = system.Members();
  for (std::size_t c = 0; c < members.size(); ++c) {
    NetSegment& seg = net.segments[At(members[c])];
    seg.Flow = at.flows[c];
    net.nodes[At(seg.EndNode)].Inflow = at.flows[c];
  }
  // Within round-off the factors are those at hand: they decide the round-off alone.
  if (!m_withinRoundOff) system.RestoreFactorState(at.factors);
  return at.newtonSteps + cycles * (last.newtonSteps - first.newtonSteps);
}

}  // namespace telva
