/*
 * Drawing calls become entries of a DrawList, each carrying a copy of the pen, brush or font
 * settings in force at the call, so later changes to the canvas don't touch it. What lies wholly
 * outside the guard rectangle is dropped; lines are cut at it, while other shapes that reach into
 * it are kept whole. The order of the list matters, because page breaks and clips act on the
 * primitives that follow them.
 */
#include "reports/Primitives.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace telva::draw {

namespace {

// Starts from an inverted box so that the first point sets all four edges. Without points it would
// stay inverted, which is why callers test for empty input first.
DeviceRect BoundsOf(const std::vector<Point>& points) {
  DeviceRect box{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
                 std::numeric_limits<std::int64_t>::min(),
                 std::numeric_limits<std::int64_t>::min()};
  for (const Point& p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

std::int64_t Saturated(long double v) {
  constexpr auto kLimit = static_cast<long double>(std::int64_t{1} << 62);
  // The comparisons are negated so that NaN is caught here too; std::llrint has no defined result
  // for NaN or values out of range.
  if (!(v > -kLimit)) return -(std::int64_t{1} << 62);
  if (!(v < kLimit)) return std::int64_t{1} << 62;
  return std::llrint(v);
}

}  // namespace

DeviceRect Widened(const DeviceRect& rect, std::int64_t margin) {
  return {rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
}

// The line is from + t · (to − from), with t narrowed from 0..1 edge by edge. From (0, 0) to (100,
// 0) in a box with x 10..50 and y −5..5, the left edge raises t0 to 0.1 and the right lowers t1 to
// 0.5, giving (10, 0) to (50, 0).
std::optional<Line> ClipLine(Point from, Point to, const DeviceRect& rect) {
  const auto x0 = static_cast<long double>(from.x);
  const auto y0 = static_cast<long double>(from.y);
  const long double dx = static_cast<long double>(to.x) - x0;
  const long double dy = static_cast<long double>(to.y) - y0;
  long double t0 = 0.0L;
  long double t1 = 1.0L;
  // Each edge: p·t <= q keeps the point inside.
  const long double p[] = {-dx, dx, -dy, dy};
  const long double q[] = {
      x0 - static_cast<long double>(rect.left), static_cast<long double>(rect.right) - x0,
      y0 - static_cast<long double>(rect.top), static_cast<long double>(rect.bottom) - y0};
  for (int i = 0; i < 4; ++i) {
    // The line runs parallel to this edge: it is either wholly beyond it or not limited by it, and
    // dividing by p would fail.
    if (p[i] == 0.0L) {
      if (q[i] < 0.0L) return std::nullopt;
      continue;
    }
    const long double t = q[i] / p[i];
    if (p[i] < 0.0L) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return std::nullopt;
  }
  Line line;
  // An end that wasn't cut keeps its exact integer coordinates instead of passing through
  // rounding.
  line.from = t0 == 0.0L ? from : Point{Saturated(x0 + t0 * dx), Saturated(y0 + t0 * dy)};
  line.to = t1 == 1.0L ? to : Point{Saturated(x0 + t1 * dx), Saturated(y0 + t1 * dy)};
  return line;
}

Canvas::Canvas(DrawList& list, const TextMeasurer& measurer, DeviceRect guard)
    : m_list(list), m_measurer(measurer), m_guard(guard) {}

std::int64_t Canvas::TextWidth(std::string_view text) const {
  return m_measurer.Width(text, fontPoints);
}

std::int64_t Canvas::TextHeight() const { return m_measurer.Height(fontPoints); }

// Strict comparisons: a box that only touches the guard's edge still counts as visible.
bool Canvas::Outside(DeviceRect box) const {
  return box.right < m_guard.left || box.left > m_guard.right || box.bottom < m_guard.top ||
         box.top > m_guard.bottom;
}

void Canvas::DrawLine(Point from, Point to) {
  if (std::optional<Line> line = ClipLine(from, to, m_guard)) {
    // ClipLine returns only geometry with a default pen, so the current pen is set here.
    line->pen = pen;
    m_list.items.emplace_back(std::move(*line));
  }
}

void Canvas::DrawPolyline(std::vector<Point> points) {
  if (points.empty() || Outside(BoundsOf(points))) return;
  const DeviceRect box = BoundsOf(points);
  const bool inside = box.left >= m_guard.left && box.right <= m_guard.right &&
                      box.top >= m_guard.top && box.bottom <= m_guard.bottom;
  if (inside) {
    m_list.items.emplace_back(Polyline{std::move(points), pen});
    return;
  }
  // A polyline that crosses the guard is recorded as separate clipped lines, not as one joined
  // outline.
  for (std::size_t i = 1; i < points.size(); ++i) DrawLine(points[i - 1], points[i]);
}

void Canvas::DrawPolygon(std::vector<Point> points) {
  if (points.empty() || Outside(BoundsOf(points))) return;
  m_list.items.emplace_back(Polygon{std::move(points), pen, brush});
}

void Canvas::DrawRectangle(DeviceRect box) {
  if (Outside(box)) return;
  m_list.items.emplace_back(Rectangle{box, pen, brush});
}

void Canvas::FillRectangle(DeviceRect box, Rgb colour) {
  if (Outside(box)) return;
  m_list.items.emplace_back(Rectangle{box, std::nullopt, colour});
}

void Canvas::DrawEllipse(DeviceRect box) {
  if (Outside(box)) return;
  m_list.items.emplace_back(Ellipse{box, pen, brush});
}

void Canvas::DrawText(Point at, std::string_view text, int escapement, Anchor anchor) {
  if (text.empty()) return;
  const bool anchorInside = at.x >= m_guard.left && at.x <= m_guard.right && at.y >= m_guard.top &&
                            at.y <= m_guard.bottom;
  if (!anchorInside) {
    // A text reaches at most its width plus its height from its anchor, whatever its angle.
    const std::int64_t reach = TextWidth(text) + TextHeight();
    if (Outside({at.x - reach, at.y - reach, at.x + reach, at.y + reach})) return;
  }
  Text t;
  t.at = at;
  t.text = std::string(text);
  t.points = fontPoints;
  t.escapement = escapement;
  t.anchor = anchor;
  t.bold = bold;
  if (!transparent) t.background = kWhite;
  m_list.items.emplace_back(std::move(t));
}

void Canvas::PageBreak() { m_list.items.emplace_back(draw::PageBreak{}); }

void Canvas::Clip(std::optional<DeviceRect> rect) { m_list.items.emplace_back(draw::Clip{rect}); }

}  // namespace telva::draw
