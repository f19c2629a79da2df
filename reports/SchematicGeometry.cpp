/*
 * Pure geometry of the schematic: plan coordinates become device coordinates and back, values
 * become colour classes and cut segments, and labels get their corners and angle. ComputeTransform
 * comes first, since ToDevice, ToPlan and ZoomWindow all work from the SchematicTransform it
 * returns. Device and plan results go through RoundEven, so they share one rounding rule. The
 * routines keep no state between calls; only a NodePositions object holds data, a snapshot of the
 * tables taken when it is built.
 */
#include "reports/SchematicGeometry.h"

#include "model/CellText.h"
#include "model/Tables.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <numbers>

namespace telva {

using draw::DeviceRect;
using draw::Point;

std::int64_t RoundEven(long double value) {
  // Where long double is no wider than double, this constant rounds up to 2^63, one past the
  // largest integer. Hence >= below: a value equal to it must not reach the cast, which would
  // overflow.
  constexpr auto kMax = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
  if (std::isnan(value)) return 0;
  if (value >= kMax) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kMax) return std::numeric_limits<std::int64_t>::min();
  // The default rounding mode rounds halves to even.
  return static_cast<std::int64_t>(std::nearbyint(value));
}

namespace {

// Truncation toward zero of a real device offset. An offset meant to be whole (29.9999999 from
// the sine and cosine of an exact 30) keeps its whole value.
std::int64_t Trunc(long double value) {
  // The nudge points away from zero, so -29.9999999999 gives -30 just as the positive value gives
  // 30.
  constexpr long double kNoise = 1e-9L;
  return RoundEven(std::trunc(value + (value < 0.0L ? -kNoise : kNoise)));
}

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::optional<SchematicTransform> ComputeTransform(const DeviceRect& rect,
                                                   const NetworkExtent& window, Point least) {
  // Widened before subtracting, because the difference of two 32-bit coordinates can exceed 32
  // bits.
  const std::int64_t spanX = std::int64_t{window.XMax} - window.XMin;
  const std::int64_t spanY = std::int64_t{window.YMax} - window.YMin;
  // One short side is allowed: 5 by 100 passes, 5 by 5 does not.
  if ((spanX <= 5 && spanY <= 5) || spanX < 0 || spanY < 0) return std::nullopt;
  // Never more than a third of the side, so that a tiny area still shows the plan.
  const std::int64_t mx =
      std::max((rect.right - rect.left) / 20, std::min(least.x, (rect.right - rect.left) / 3));
  // Example for either axis: with least 40, a side of 300 gets max(15, min(40, 100)) = 40, and a
  // side of 90 gets max(4, min(40, 30)) = 30.
  const std::int64_t my =
      std::max((rect.bottom - rect.top) / 20, std::min(least.y, (rect.bottom - rect.top) / 3));
  SchematicTransform t;
  t.OriginX = rect.left + mx;
  t.OriginY = rect.top + my;
  t.XMin = window.XMin;
  t.YMax = window.YMax;
  const std::int64_t width = rect.right - mx - t.OriginX;
  const std::int64_t height = rect.bottom - my - t.OriginY;
  // A span of 0, as for a network on one vertical line, is divided as 1 to avoid dividing by zero;
  // the centring below then puts that line in the middle.
  const long double sx =
      static_cast<long double>(width) / static_cast<long double>(spanX == 0 ? 1 : spanX);
  const long double sy =
      static_cast<long double>(height) / static_cast<long double>(spanY == 0 ? 1 : spanY);
  // The smaller scale fits both axes, and the slack of the other is halved. A room of 900 by 500
  // for a window of 100 by 100 gives scales 9 and 5; 5 is taken and OriginX moves by (900 - 500) /
  // 2 = 200.
  if (sx <= sy) {
    t.Scale = sx;
    t.OriginY += RoundEven((static_cast<long double>(height) - spanY * t.Scale) / 2.0L);
  } else {
    t.Scale = sy;
    t.OriginX += RoundEven((static_cast<long double>(width) - spanX * t.Scale) / 2.0L);
  }
  return t;
}

Point ToDevice(const SchematicTransform& t, std::int64_t x, std::int64_t y) {
  return {t.OriginX + RoundEven(static_cast<long double>(x - t.XMin) * t.Scale),
          t.OriginY + RoundEven(static_cast<long double>(t.YMax - y) * t.Scale)};
}

// Inverse of ToDevice up to rounding. It divides by Scale, which must not be zero; ZoomWindow
// checks that before calling.
PlanPoint ToPlan(const SchematicTransform& t, Point p) {
  return {RoundEven(static_cast<long double>(p.x - t.OriginX) / t.Scale +
                    static_cast<long double>(t.XMin)),
          RoundEven(static_cast<long double>(t.YMax) -
                    static_cast<long double>(p.y - t.OriginY) / t.Scale)};
}

// The loop does not stop at the first bound not exceeded, so typed bounds need not ascend: with
// 10, 50, 30, 40 the value 35 gets class 4 from the third. NaN exceeds nothing and stays in class
// 1.
int ClassOf(double value, const ClassBoundRow& bounds) {
  int cls = 1;
  for (int i = 0; i < kClassBoundCount; ++i) {
    if (value > bounds[static_cast<std::size_t>(i)]) cls = i + 2;
  }
  return cls;
}

draw::Rgb ClassColour(int cls) {
  switch (cls) {
    case 2: return {0, 255, 255};
    case 3: return {0, 255, 0};
    case 4: return {255, 255, 0};
    case 5: return {255, 0, 0};
    default: return {0, 0, 255};
  }
}

// Kinds are numbered from 1 and rows from 0. The reference points into `state` and lives no longer
// than it.
const ClassBoundRow& BoundsOf(const SchematicState& state, DistributionKind kind) {
  return state.ClassBounds[static_cast<std::size_t>(static_cast<int>(kind) - 1)];
}

// Velocities win when both flags are set.
DistributionKind ShownDistribution(const SchematicState& state) {
  if (state.ShowVelocities) return DistributionKind::Velocities;
  if (state.ShowFlows) return DistributionKind::Flows;
  return DistributionKind::Pressures;
}

NodePositions::NodePositions(const Document& doc) {
  const TextGrid& sources = doc.zrodlaGrid;
  // Row 0 is skipped, so the last usable row is RowCount() - 1; the stored count is capped to it.
  const int sourceRows = std::min(doc.counts.SourceCount, sources.RowCount() - 1);
  const TextGrid& grid = doc.grid;
  const int segmentRows = std::min(doc.counts.SegmentRowCount, grid.RowCount() - 1);
  m_nodes.reserve(static_cast<std::size_t>(std::max(0, sourceRows + segmentRows)));
  // The first entry of a name wins: sources before the rows, each in table order.
  for (int r = 1; r <= sourceRows; ++r) {
    m_nodes.try_emplace(CellName(sources.Text(r, ZrodlaGrid::Name)),
                        NodePosition{true, true, CellInt(sources.Text(r, ZrodlaGrid::X)),
                                     CellInt(sources.Text(r, ZrodlaGrid::Y))});
  }
  for (int r = 1; r <= segmentRows; ++r) {
    m_nodes.try_emplace(
        CellName(grid.Text(r, Grid::EndNode)),
        NodePosition{true, false, CellInt(grid.Text(r, Grid::X)), CellInt(grid.Text(r, Grid::Y))});
  }
}

// The keys went through CellName but `name` is compared as given, so pass it in that form. An
// unknown name yields coordinates 0, 0, so test `found` before using them.
NodePosition NodePositions::Find(std::string_view name) const {
  const auto it = m_nodes.find(std::string(name));
  return it == m_nodes.end() ? NodePosition{} : it->second;
}

// Builds the whole map for a single lookup; a loop should keep one NodePositions instead.
NodePosition FindNodePosition(const Document& doc, std::string_view name) {
  return NodePositions(doc).Find(name);
}

bool PointVisible(const DeviceRect& rect, Point p) {
  return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
}

// Testing the bounding box can accept a diagonal that passes just outside a corner, but never
// rejects a segment that crosses the rectangle.
bool SegmentVisible(const DeviceRect& rect, Point a, Point b) {
  return std::max(a.x, b.x) >= rect.left && std::min(a.x, b.x) <= rect.right &&
         std::max(a.y, b.y) >= rect.top && std::min(a.y, b.y) <= rect.bottom;
}

std::vector<GradedPiece> GradedSegmentPieces(Point a, double va, Point b, double vb,
                                             const ClassBoundRow& bounds) {
  // With the larger number first, the walk goes down through the classes. Bounds 10, 20, 30, 40
  // and values 35 to 15 over 100 units give class 4 up to 25, class 3 up to 75 and class 2 to the
  // end.
  if (vb > va) {
    std::swap(a, b);
    std::swap(va, vb);
  }
  std::vector<GradedPiece> pieces;
  const int cb = ClassOf(vb, bounds);
  // Each cut lowers the class of the running value, so at most four cuts are made.
  for (int piece = 0; piece <= kClassBoundCount; ++piece) {
    const int ca = ClassOf(va, bounds);
    long double t = 1.0L;
    double bound = va;
    // On the last pass t stays 1, so the remainder is always emitted.
    if (ca != cb && piece < kClassBoundCount) {
      bound = bounds[static_cast<std::size_t>(ca - 2)];
      t = (static_cast<long double>(va) - static_cast<long double>(bound)) /
          (static_cast<long double>(va) - static_cast<long double>(vb));
      if (!(t >= 0.0L)) t = 0.0L;  // bounds typed out of order, or no number
    }
    // A bound equal to the end value also gives t = 1, which avoids a piece of no length: 25 to 20
    // with a bound at 20 is wholly class 3.
    if (!(t < 1.0L)) {
      pieces.push_back({a, b, ca});
      break;
    }
    const Point cut{a.x + RoundEven(t * static_cast<long double>(b.x - a.x)),
                    a.y + RoundEven(t * static_cast<long double>(b.y - a.y))};
    pieces.push_back({a, cut, ca});
    a = cut;
    // The bound itself belongs to the class below, so the next pass starts lower.
    va = bound;
  }
  return pieces;
}

SegmentLabelPlacement PlaceSegmentLabels(Point p1, Point p2, std::int64_t w1, std::int64_t w2,
                                         std::int64_t h) {
  constexpr long double kPi = std::numbers::pi_v<long double>;
  SegmentLabelPlacement out;
  const std::int64_t dx = p2.x - p1.x;
  const std::int64_t dy = p1.y - p2.y;  // positive upwards
  const long double length = std::hypot(static_cast<long double>(dx), static_cast<long double>(dy));
  const std::int64_t l = RoundEven(length);
  // Also keeps a zero length away from the division below.
  if (h + 2 >= l) return out;
  const std::int64_t s = dx >= 0 ? 1 : -1;
  const long double u = static_cast<long double>(dy) / length;
  const long double c = std::sqrt(1.0L - u * u);
  long double theta = 0.0L;
  if (c < 1e-6L) {
    theta = dy < 1 ? -kPi / 2.0L : kPi / 2.0L;
  } else {
    // The cosine c carries no sign, so s restores the direction; theta stays within a quarter turn
    // either way and text never runs upside down.
    theta = static_cast<long double>(s) * std::atan(u / c);
  }
  out.escapement = static_cast<int>(RoundEven(theta * 1800.0L / kPi));
  const bool downwards = dx == 0 && dy < 0;
  // Vertical segments read from bottom to top whichever way they were drawn.
  if (downwards) out.escapement = 900;
  // Both labels must fit, or neither is drawn.
  if (!(w1 < l && w2 < l)) return out;
  out.drawn = true;
  if (downwards) {
    // The text runs upwards, so it starts at its lower end: l = 100 and w1 = 40 start 70 below p1
    // and end 30 below it.
    out.above = {p1.x - h, p1.y + (l + w1) / 2};
    out.below = {p1.x, p1.y + (l + w2) / 2};
    return out;
  }
  // Distance along the line from p1 to the start of the text. For l = 100 and w1 = 40 it is 30
  // when p1 is the left end, but 70 when p1 is the right end.
  const long double a1 = static_cast<long double>((l - s * w1) / 2);
  const auto b1 = static_cast<long double>(h);
  const long double rho1 = std::hypot(a1, b1);
  long double phi = 0.0L;
  if (rho1 > 0.0L) {
    const long double q = b1 / rho1;
    phi = std::sqrt(1.0L - q * q) < 1e-6L ? kPi / 2.0L : std::asin(q);
  }
  // The corner lies h off the line, so it is reached in polar form: rho1 away from p1, turned by
  // phi from the line. The factor s mirrors this for segments running left.
  const long double psi = static_cast<long double>(s) * phi + theta;
  out.above = {p1.x + s * Trunc(rho1 * std::cos(psi)), p1.y - s * Trunc(rho1 * std::sin(psi))};
  // The lower label has its top on the line itself, so no offset angle is needed.
  const long double rho2 = std::fabs(static_cast<long double>((l - s * w2) / 2));
  out.below = {p1.x + s * Trunc(rho2 * std::cos(theta)), p1.y - s * Trunc(rho2 * std::sin(theta))};
  return out;
}

std::optional<NetworkExtent> ZoomWindow(const SchematicTransform& t, Point p1, Point p2) {
  if (!(t.Scale > 0.0L)) return std::nullopt;  // a drawing without room has no plan points
  const PlanPoint a = ToPlan(t, p1);
  const PlanPoint b = ToPlan(t, p2);
  const std::int64_t xMin = std::min(a.x, b.x);
  const std::int64_t xMax = std::max(a.x, b.x);
  const std::int64_t yMin = std::min(a.y, b.y);
  const std::int64_t yMax = std::max(a.y, b.y);
  // Stricter than ComputeTransform: here one short side is enough to refuse.
  if (xMax - xMin < 6 || yMax - yMin < 6) return std::nullopt;
  return NetworkExtent{ClampToInt32(xMin), ClampToInt32(xMax), ClampToInt32(yMin),
                       ClampToInt32(yMax), false};
}

NetworkExtent PrintWindow(const NetworkExtent& view, int zoom, std::int64_t clientWidth,
                          std::int64_t clientHeight, std::int64_t hScroll, std::int64_t vScroll) {
  if (zoom <= 1) return view;
  const std::int64_t spanX = std::int64_t{view.XMax} - view.XMin;
  const std::int64_t spanY = std::int64_t{view.YMax} - view.YMin;
  const long double sx = static_cast<long double>(zoom * clientWidth) /
                         static_cast<long double>(spanX == 0 ? 1 : spanX);
  const long double sy = static_cast<long double>(zoom * clientHeight) /
                         static_cast<long double>(spanY == 0 ? 1 : spanY);
  // Scale of the enlarged drawing, used to turn scroll offsets into plan units. A view of 0..1000
  // both ways at zoom 2 in a 500 by 500 client gives 1; hScroll 250 and vScroll 0 then select X
  // 250..750 and Y 500..1000.
  const long double s = std::min(sx, sy);
  NetworkExtent out = view;
  const std::int64_t xMin = view.XMin + RoundEven(static_cast<long double>(hScroll) / s);
  // Scrolling down lowers the top edge, since plan Y grows upwards.
  const std::int64_t yMax = view.YMax - RoundEven(static_cast<long double>(vScroll) / s);
  out.XMin = ClampToInt32(xMin);
  out.XMax = ClampToInt32(xMin + spanX / zoom);
  out.YMax = ClampToInt32(yMax);
  out.YMin = ClampToInt32(yMax - spanY / zoom);
  out.SchematicUnavailable = false;
  return out;
}

}  // namespace telva
