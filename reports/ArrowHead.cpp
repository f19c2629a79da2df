/*
 * Places a filled arrowhead on a line and paints it. DrawArrowHead takes the three corners from
 * ArrowHeadCorners, which works in unshifted coordinates and adds (dx, dy) last, so the shift
 * cannot alter the shape. Without corners no polygon is drawn, yet the brush is still set to
 * white.
 */
#include "reports/ArrowHead.h"

#include "reports/SchematicGeometry.h"

#include <cmath>
#include <cstdlib>

namespace telva {

using draw::Canvas;
using draw::Point;

std::optional<std::array<Point, 3>> ArrowHeadCorners(std::int64_t dx, std::int64_t dy,
                                                     std::int64_t length, std::int64_t halfWidth,
                                                     Point p1, Point p2, double fraction) {
  const auto x1 = static_cast<long double>(p1.x);
  const auto y1 = static_cast<long double>(p1.y);
  const auto f = static_cast<long double>(fraction);
  const long double px = x1 + static_cast<long double>(p2.x - p1.x) * f;
  const long double py = y1 - static_cast<long double>(p1.y - p2.y) * f;
  const long double d = std::hypot(px - x1, py - y1);
  // Negated so that a NaN distance, as from a NaN fraction, is refused too.
  if (!(d > static_cast<long double>(length))) return std::nullopt;
  const Point tip{RoundEven(px), RoundEven(py)};
  const auto tx = static_cast<long double>(tip.x);
  const auto ty = static_cast<long double>(tip.y);
  Point c1;
  Point c2;
  // A tip less than two units sideways of p1 counts as vertical: the base is then exactly level,
  // on p1's side of the tip.
  if (std::llabs(tip.x - p1.x) < 2) {
    const std::int64_t along = y1 > py ? length : -length;
    c1 = {tip.x + halfWidth, tip.y + along};
    c2 = {tip.x - halfWidth, tip.y + along};
  } else {
    const long double c = (tx - x1) / d;
    const long double s = (y1 - ty) / d;
    const auto len = static_cast<long double>(length);
    const auto half = static_cast<long double>(halfWidth);
    // The base lies `length` back from the tip. From (0,0) to (100,0) at 0.5, with length 10 and
    // halfWidth 4, the tip is (50,0) and the corners are (40,4) and (40,-4).
    c1 = {RoundEven(tx - len * c + half * s), RoundEven(ty + len * s + half * c)};
    c2 = {RoundEven(tx - len * c - half * s), RoundEven(ty + len * s - half * c)};
  }
  const auto shift = [dx, dy](Point p) { return Point{p.x + dx, p.y + dy}; };
  return std::array<Point, 3>{shift(tip), shift(c1), shift(c2)};
}

void DrawArrowHead(Canvas& canvas, std::int64_t dx, std::int64_t dy, std::int64_t length,
                   std::int64_t halfWidth, Point p1, Point p2, double fraction) {
  if (const auto corners = ArrowHeadCorners(dx, dy, length, halfWidth, p1, p2, fraction)) {
    canvas.brush = canvas.pen.colour;
    canvas.DrawPolygon({(*corners)[0], (*corners)[1], (*corners)[2]});
  }
  canvas.brush = draw::kWhite;
}

}  // namespace telva
