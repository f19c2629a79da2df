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

// Text of a flow in column 15: 0 decimals from 10000 on, 1 from 1000 on, else 2.
std::string FlowResultText(double flow);

}  // namespace telva
