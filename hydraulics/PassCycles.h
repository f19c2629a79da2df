// Passes of a run that repeat. From pass 3 on a pass is decided by the flows of the loop
// segments and the state of the solver's factors alone (diameters are selected in pass 1,
// tee ratios set in passes 1 and 2, and every other value a pass computes follows from its
// flows). Where that state after a pass equals, bit for bit, the state after one at most
// kLongestCycle passes before it, and no message came in between, the passes between repeat
// for ever: the state after any later pass is one of them, without computing the rest.
#pragma once

#include "hydraulics/LoopSolver.h"
#include "model/NetworkStructure.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace telva {

inline constexpr int kLongestCycle = 8;

class PassCycles {
public:
  // The state after pass `pass` (from 2 on, passes in order), with the run's Newton steps so
  // far and the count of its messages so far; true when it closes a cycle.
  bool Record(int pass, const NetworkStructure& net, const LoopSystem& system, int newtonSteps,
              std::size_t messages);
  // Once a cycle is closed: the state after pass `target` (not before the last recorded) into
  // the network and the solver; returns the run's Newton steps after that pass.
  int JumpTo(int target, NetworkStructure& net, LoopSystem& system) const;
  int Period() const { return m_period; }

private:
  struct State {
    int pass = 0;
    std::vector<double> flows;  // of the loop segments, in the solver's order
    LoopSystem::FactorState factors;
    int newtonSteps = 0;
    std::size_t messages = 0;
  };
  static bool Same(const State& a, const State& b);

  std::deque<State> m_states;  // the last kLongestCycle + 1, oldest first
  int m_period = 0;
};

}  // namespace telva
