// What the network schematic decides, without a painter: the transform from plan to device,
// the colour classes, node positions, the pieces of a graded segment, where segment labels
// go, arrowhead corners, what is visible, and the windows chosen by a rubber band or printed
// at a magnification.
#pragma once

#include "model/Document.h"
#include "reports/ArrowHead.h"
#include "reports/Primitives.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace telva {

// Rounds to the nearest integer, halves to even, clamped to the 64-bit range (NaN gives 0).
std::int64_t RoundEven(long double value);

// Where a view window of plan coordinates lands on a device rectangle.
struct SchematicTransform {
  std::int64_t OriginX = 0;  // device units where the window's left edge lands
  std::int64_t OriginY = 0;  // and its top edge
  long double Scale = 1.0L;  // device units per plan unit
  std::int64_t XMin = 0;     // the window's left and top edges in plan units
  std::int64_t YMax = 0;
};

// The transform of a view window on the device rectangle, within inner margins of a
// twentieth of each side, the shorter scale taken and the other axis centred. Empty ("Za mały
// fragment") when the window spans at most 5 plan units in both directions, or when it is
// inverted (a network without nodes).
// `least` widens the inner margins where a twentieth is narrower: room for the boxes drawn
// around the outermost points.
std::optional<SchematicTransform> ComputeTransform(const draw::DeviceRect& rect,
                                                   const NetworkExtent& window,
                                                   draw::Point least = {0, 0});
inline constexpr const char* kTooSmallFragment = "Za mały fragment";

// A plan point on the device: Y grows upwards on the plan and downwards on the device.
draw::Point ToDevice(const SchematicTransform& t, std::int64_t x, std::int64_t y);

// A device point back on the plan, rounded to plan units.
struct PlanPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};
PlanPoint ToPlan(const SchematicTransform& t, draw::Point p);

// Colour class 1..5 of a value: one above the last of the four bounds it exceeds strictly (a
// value equal to a bound stays in the lower class).
int ClassOf(double value, const ClassBoundRow& bounds);
// Blue, aqua, lime, yellow, red for classes 1..5.
draw::Rgb ClassColour(int cls);

// The bounds of the distribution shown.
const ClassBoundRow& BoundsOf(const SchematicState& state, DistributionKind kind);
// The distribution the flags select (pressures unless velocities or flows are set).
DistributionKind ShownDistribution(const SchematicState& state);

// Where a node lies and how it was found.
struct NodePosition {
  bool found = false;
  bool source = false;  // found in the sources table
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Positions of the nodes by name: a source first (the first source row of that name), else
// the first row of the network table ending in it, withdrawn rows included. Built once per
// drawing, so that finding a node does not search the tables.
class NodePositions {
public:
  explicit NodePositions(const Document& doc);
  NodePosition Find(std::string_view name) const;

private:
  std::unordered_map<std::string, NodePosition> m_nodes;
};

NodePosition FindNodePosition(const Document& doc, std::string_view name);

// A point is visible inside the rectangle, edges included; a segment when its bounding box
// meets the rectangle.
bool PointVisible(const draw::DeviceRect& rect, draw::Point p);
bool SegmentVisible(const draw::DeviceRect& rect, draw::Point a, draw::Point b);

// One piece of a graded segment in the colour of its class.
struct GradedPiece {
  draw::Point from, to;
  int cls = 1;
  friend bool operator==(const GradedPiece&, const GradedPiece&) = default;
};

// A segment whose value changes linearly from `va` at `a` to `vb` at `b`, cut where the value
// crosses a class bound: pieces from the end with the larger value (the first end when the
// values are equal) towards the other.
std::vector<GradedPiece> GradedSegmentPieces(draw::Point a, double va, draw::Point b, double vb,
                                             const ClassBoundRow& bounds);

// Where the two labels of a segment go: the text above sits on the line, the text below hangs
// under it, both centred along it and read left to right.
struct SegmentLabelPlacement {
  bool drawn = false;        // false: the segment is too short for its labels
  int escapement = 0;        // tenths of a degree, counter-clockwise
  draw::Point above, below;  // top-left corners in the rotated frame
};

// Labels of widths w1 (above) and w2 (below) and height h on the segment (x1, y1)-(x2, y2).
SegmentLabelPlacement PlaceSegmentLabels(draw::Point p1, draw::Point p2, std::int64_t w1,
                                         std::int64_t w2, std::int64_t h);

// The view window a rubber band dragged from p1 to p2 chooses, or nothing when it spans fewer
// than 6 plan units in either direction.
std::optional<NetworkExtent> ZoomWindow(const SchematicTransform& t, draw::Point p1,
                                        draw::Point p2);

// The window printed: at magnification 1 the view window, at 2 or 3 the part of it shown in a
// scroll box of the client size scrolled to (hScroll, vScroll).
NetworkExtent PrintWindow(const NetworkExtent& view, int zoom, std::int64_t clientWidth,
                          std::int64_t clientHeight, std::int64_t hScroll, std::int64_t vScroll);

}  // namespace telva
