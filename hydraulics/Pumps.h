// Pump characteristics: the parabola H = a - b·Q² fitted to the points of a pump.
#pragma once

#include "model/Records.h"

#include <string>

namespace telva {

// Compacts the valid points (Q > 0, H != 0) to the front and sets PointCount, CoefA and
// CoefB by least squares of H on Q². One point, or valid points all at one flow, is a
// constant head (the first point's); a first point with a flow and no head is a pump
// without head. A characteristic with no valid point gets PointCount 0 and a = b = 0: no
// head and no resistance, so the calculation never divides by it.
void FitCharacteristic(TPompa& pump);

// Bounds no pump point reaches: a flow of 10 000 m3/s (in any unit, at the density of water)
// and a head, or a reducer's drop, of 10 000 m. Beyond them the fit's squares lose every
// flow of a network (1e308 even overflows to no head at all).
inline constexpr double kMaxPumpFlowM3s = 1.0e4;
inline constexpr double kMaxPumpHead = 1.0e4;

// Why a flow q in `flowUnit` (1..8) or a head h [m] cannot be a point of a pump's
// characteristic (a Polish phrase), empty when it can. Flows of 0 and below are no fault:
// the fit passes such points over.
std::string PumpFlowFault(double q, int flowUnit);
std::string PumpHeadFault(double h);

}  // namespace telva
