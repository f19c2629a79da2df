// Segment resistances for the current flows, with diameter selection in the first pass.
#pragma once

#include "hydraulics/RunState.h"

namespace telva {

// Once per run before the first pass: warns about nominal diameters missing from the pipe
// catalogue (or about a missing catalogue).
void WarnMissingDiameters(CalcContext& calc);

// Computes every segment leaving the node and, depth first, everything below it: diameter
// (selected when the cell asks for it), tee ratios in passes 1 and 2, friction factor,
// local losses, pump term, velocity, unit loss and resistance. Stops at the first failure
// (StopFlag and StopText set).
void ComputeResistances(CalcContext& calc, int node);

}  // namespace telva
