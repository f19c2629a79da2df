// Pump characteristics: the parabola H = a - b·Q² fitted to the points of a pump.
#pragma once

#include "model/Records.h"

namespace telva {

// Compacts the valid points (Q > 0, H != 0) to the front and sets PointCount, CoefA and
// CoefB by least squares of H on Q². One point, or valid points all at one flow, is a
// constant head (the first point's); a first point with a flow and no head is a pump
// without head. A characteristic with no valid point gets PointCount 0 and a = b = 0: no
// head and no resistance, so the calculation never divides by it.
void FitCharacteristic(TPompa& pump);

}  // namespace telva
