// The filled arrowhead of the drawings (the schematic and the operating-point chart): its
// corners computed, and drawn on a canvas.
#pragma once

#include "reports/Primitives.h"

#include <array>
#include <cstdint>
#include <optional>

namespace telva {

// The tip and the two base corners of an arrowhead at `fraction` along the line from p1 to p2,
// shifted by (dx, dy); empty when the tip is not farther than `length` from p1.
std::optional<std::array<draw::Point, 3>> ArrowHeadCorners(std::int64_t dx, std::int64_t dy,
                                                           std::int64_t length,
                                                           std::int64_t halfWidth, draw::Point p1,
                                                           draw::Point p2, double fraction);

// A filled arrowhead in the pen colour at `fraction` along the line p1-p2, shifted by (dx, dy);
// the brush is white afterwards.
void DrawArrowHead(draw::Canvas& canvas, std::int64_t dx, std::int64_t dy, std::int64_t length,
                   std::int64_t halfWidth, draw::Point p1, draw::Point p2, double fraction);

}  // namespace telva
