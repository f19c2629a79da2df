// Passes of a run that repeat. From pass 3 on a pass is decided by the flows of the loop
// segments and the state of the solver's factors alone (diameters are selected in pass 1,
// tee ratios set in passes 1 and 2, and every other value a pass computes follows from its
// flows). Where that state after a pass equals, bit for bit, the state after one at most
// kLongestCycle passes before it, and no message came in between, the passes between repeat
// for ever: the state after any later pass is one of them, without computing the rest.
// Flows that alternate between two states mostly come back only within round-off: once the
// state after a pass is that after the pass two before to within kAlternationRoundOff of the
// largest flow, and the pass before it closed its alternation almost as closely, while each
// pass still moves the flows far beyond round-off, the later passes alternate between those
// two states as well (to within round-off), without computing them.
#pragma once

#include "hydraulics/LoopSolver.h"
#include "model/NetworkStructure.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace telva {

inline constexpr int kLongestCycle = 8;
// The largest differences, relative to the largest flow, of an alternation within round-off:
// after the last pass and after the one before it; and the smallest change of a pass that
// still alternates (a smaller one is round-off, where the passes end without a cycle).
inline constexpr double kAlternationRoundOff = 1e-14;
inline constexpr double kAlternationBefore = 1e-13;
inline constexpr double kAlternationChange = 1e-12;

class PassCycles {
public:
  // `alternation`: flows alternating within round-off close a cycle of 2 too.
  explicit PassCycles(bool alternation = false) : m_alternation(alternation) {}
  // The state after pass `pass` (from 2 on, passes in order), with the run's Newton steps so
  // far and the count of its messages so far; true when it closes a cycle.
  bool Record(int pass, const NetworkStructure& net, const LoopSystem& system, int newtonSteps,
              std::size_t messages);
  // Once a cycle is closed: the state after pass `target` (not before the last recorded) into
  // the network and the solver; returns the run's Newton steps after that pass.
  int JumpTo(int target, NetworkStructure& net, LoopSystem& system) const;
  int Period() const { return m_period; }
  // Whether the cycle closed within round-off (an alternation) rather than bit for bit.
  bool WithinRoundOff() const { return m_withinRoundOff; }

private:
  struct State {
    int pass = 0;
    std::vector<double> flows;  // of the loop segments, in the solver's order
    LoopSystem::FactorState factors;
    int newtonSteps = 0;
    std::size_t messages = 0;
    double scale = 0.0;    // the largest |flow|
    double change = 0.0;   // the largest change from the state before
    double backTwo = 0.0;  // the largest difference from the state two before
  };
  static bool Same(const State& a, const State& b);
  // Whether the last four states close an alternation within round-off.
  bool Alternates() const;

  bool m_alternation = false;
  std::deque<State> m_states;  // the last kLongestCycle + 1, oldest first
  int m_period = 0;
  bool m_withinRoundOff = false;
};

}  // namespace telva
