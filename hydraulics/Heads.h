// Heads of the nodes after a finished run, and the results written into the network table.
#pragma once

#include "hydraulics/RunState.h"

namespace telva {

// Propagates the pressure-line elevations from the sources down every tree, keeps them per
// variant, and updates the run-wide extremes and the schematic's flow classes.
void ComputeHeads(CalcContext& calc);

// Writes the result columns 15..21, the local-loss, pump and selected-diameter cells of
// every calculated segment, with the lines on negative pressures and pump load.
void WriteResults(CalcContext& calc);

// What a segment's flow means for its pump and its own loss.
struct SegmentHeadTerms {
  bool hasPump = false;
  double pumpFlow = 0.0;  // the flow in the pump's own unit
  double pumpHead = 0.0;  // (a − b·q²)·ρ/1000 [m H2O] at that flow
  // Q²·(r − ρ/1000·k²·b), k the network's over the pump's flow factor: the loss of the pipe
  // itself, the pump's quadratic term taken out of its resistance [m H2O].
  double delta = 0.0;
};

SegmentHeadTerms HeadTermsOf(const NetworkStructure& net, const NetSegment& seg,
                             const NetworkSettings& settings);

// Text of a flow in column 15: 0 decimals from 10000 on, 1 from 1000 on, else 2.
std::string FlowResultText(double flow);

}  // namespace telva
