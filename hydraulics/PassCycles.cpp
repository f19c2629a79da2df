/*
 * Keeps the states after the latest passes and, once two of them match, finds the state after a
 * later pass by arithmetic. Record compares the new state with the kept ones and stores it; a
 * match sets m_period, after which Record must not be called again and JumpTo may be. JumpTo
 * writes the flows, inflows and factors of a kept state back.
 */
#include "hydraulics/PassCycles.h"

#include <cassert>
#include <cstring>

namespace telva {

namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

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
  // Oldest first, so the latest match is the last to set m_period and the shortest period wins.
  // Newton steps are not compared, as they are a running total.
  for (const State& earlier : m_states) {
    if (pass - earlier.pass <= kLongestCycle && Same(earlier, state))
      m_period = pass - earlier.pass;
  }
  // Nine states stay, so that with a period of 8 the first state of the cycle is still there for
  // JumpTo.
  if (m_states.size() == At(kLongestCycle) + 1) m_states.pop_front();
  m_states.push_back(std::move(state));
  return m_period > 0;
}

int PassCycles::JumpTo(int target, NetworkStructure& net, LoopSystem& system) const {
  assert(m_period > 0 && target >= m_states.back().pass);
  const State& last = m_states.back();
  const State& first = m_states[m_states.size() - 1 - At(m_period)];
  // The states after passes first.pass .. last.pass − 1 repeat with the period.
  const int offset = (target - first.pass) % m_period;
  const State& at = m_states[m_states.size() - 1 - At(m_period) + At(offset)];
  // With last.pass 10, period 3 and target 15: first.pass is 7, offset 8 % 3 = 2, at.pass 9, and
  // cycles (15 − 9) / 3 = 2.
  const int cycles = (target - at.pass) / m_period;
  const std::vector<int>& members = system.Members();
  for (std::size_t c = 0; c < members.size(); ++c) {
    NetSegment& seg = net.segments[At(members[c])];
    seg.Flow = at.flows[c];
    net.nodes[At(seg.EndNode)].Inflow = at.flows[c];
  }
  system.RestoreFactorState(at.factors);
  return at.newtonSteps + cycles * (last.newtonSteps - first.newtonSteps);
}

}  // namespace telva
