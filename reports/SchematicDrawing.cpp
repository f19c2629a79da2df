/*
 * Draws the pipe network on a canvas, for the screen or for a printed page with title block and
 * legends, coloured by a distribution if asked. DrawNetwork finds the transform from plan to
 * device and runs NetworkPass1 for the lines and, when nodes are described, NetworkPass2 for the
 * boxes on top. DrawSchematicPage calls it inside a clipped frame and adds the rest of the page.
 * The canvas is shared state: pen, brush, font and transparency mostly stay as the last step left
 * them, and text is measured in the current font, so the order of steps matters.
 */
#include "reports/SchematicDrawing.h"

#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Tables.h"
#include "model/Utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace telva {

using draw::Canvas;
using draw::DeviceRect;
using draw::Point;

namespace {

// A text centred on x with its top at y.
void TextCentredAt(Canvas& canvas, std::int64_t x, std::int64_t y, std::string_view text) {
  canvas.DrawText({x - canvas.TextWidth(text) / 2, y}, text);
}

// The values of a row at its start and end node in the distribution shown.
struct RowValues {
  double start = 0.0;
  double end = 0.0;
  // The row has results (a part without a source has none): only then is it coloured.
  bool known = true;
};

// Velocity and flow hold for the whole row, so both ends get the same number; a blank cell means
// no results. For pressures the row is unknown only when both cells are blank. The two-value
// returns leave known at its default, true.
RowValues ValuesOf(const TextGrid& grid, int row, DistributionKind kind) {
  const auto blank = [&](int col) { return TrimSpaces(grid.Text(row, col)).empty(); };
  switch (kind) {
    case DistributionKind::Velocities: {
      if (blank(Grid::Velocity)) return {0.0, 0.0, false};
      const double v = CellReal(grid.Text(row, Grid::Velocity));
      return {v, v};
    }
    case DistributionKind::Flows: {
      if (blank(Grid::Flow)) return {0.0, 0.0, false};
      const double q = CellReal(grid.Text(row, Grid::Flow));
      return {q, q};
    }
    case DistributionKind::Pressures: break;
  }
  if (blank(Grid::StartPressure) && blank(Grid::EndPressure)) return {0.0, 0.0, false};
  return {CellReal(grid.Text(row, Grid::StartPressure)),
          CellReal(grid.Text(row, Grid::EndPressure))};
}

// The node demand text of a row's end node: column 8, times the demand multiplier when node
// demands are multiplied.
std::string NodeDemandText(const Document& doc, int row) {
  double demand = CellReal(doc.grid.Text(row, Grid::NodeDemand));
  if (doc.MultiplyNodeDemands) demand *= doc.settings.DemandMultiplier;
  return FormatGeneral(demand, 8);
}

// Joins diameter name, length and, if asked, segment demand: name 200, length 640 and demand 12
// with multiplier 2 give "200/640/24". The multiplier applies here without the MultiplyNodeDemands
// switch that NodeDemandText checks. A demand cell holding exactly "0" adds nothing.
std::string SegmentTextAbove(const Document& doc, int row, bool nodeDemands) {
  const TextGrid& grid = doc.grid;
  std::string name;
  double vmax = 1.0;
  CellDiameter(grid.Text(row, Grid::Diameter), name, vmax);
  std::string text = name + "/" + FormatGeneral(CellReal(grid.Text(row, Grid::Length)), 4);
  const std::string& segmentDemand = grid.Text(row, Grid::SegmentDemand);
  if (nodeDemands && segmentDemand != "0") {
    text += "/" + FormatGeneral(CellReal(segmentDemand) * doc.settings.DemandMultiplier, 8);
  }
  return text;
}

// Before a calculation there is just the segment name; with results the flow stands in front of
// it.
std::string SegmentTextBelow(const Document& doc, int row) {
  const TextGrid& grid = doc.grid;
  if (!doc.flags.ResultsShown) return grid.Text(row, Grid::SegmentName);
  return grid.Text(row, Grid::Flow) + " " + grid.Text(row, Grid::SegmentName);
}

// A white box (rectangle or ellipse) around a node with its name, and with results its
// value below the centre line.
void NodeBox(Canvas& canvas, Point p, std::int64_t e, std::int64_t f, bool ellipse,
             const std::string& label, const std::string& value, bool results) {
  const DeviceRect box{p.x - e, p.y - f, p.x + e, p.y + f};
  canvas.brush = draw::kWhite;
  if (ellipse) {
    canvas.DrawEllipse(box);
  } else {
    canvas.DrawRectangle(box);
  }
  canvas.transparent = true;
  const std::int64_t height = canvas.TextHeight();
  if (results) {
    TextCentredAt(canvas, p.x, p.y - height, label);
    TextCentredAt(canvas, p.x, p.y, value);
  } else {
    TextCentredAt(canvas, p.x, p.y - height / 2, label);
  }
}

// The wider text decides, with a third of the text height as padding on each side: widths 40 and
// 60, h 15 and r 1 give (60 + 10) / 2 + 1 = 36. The font must be set before the call.
std::int64_t HalfWidthOf(Canvas& canvas, const std::string& label, const std::string& value,
                         std::int64_t h, std::int64_t r) {
  return (std::max(canvas.TextWidth(label), canvas.TextWidth(value)) + (2 * h) / 3) / 2 + r;
}

// Draws the segment from the end with the larger value to the other, in class colours;
// leaves the pen in the class colour of the end node's value.
void DrawGradedSegment(Canvas& canvas, Point start, double vs, Point end, double ve,
                       const ClassBoundRow& bounds) {
  for (const GradedPiece& piece : GradedSegmentPieces(start, vs, end, ve, bounds)) {
    canvas.pen.colour = ClassColour(piece.cls);
    canvas.DrawLine(piece.from, piece.to);
  }
  canvas.pen.colour = ClassColour(ClassOf(ve, bounds));
}

// Draws the line and labels of each row that is not withdrawn. When nodes are not described it
// also draws source boxes, arrowheads and demand arrows; otherwise these are left to NetworkPass2,
// whose boxes would cover them. r is the print unit, zero on the screen, and h the text height.
void NetworkPass1(Canvas& canvas, const Document& doc, const NodePositions& nodes,
                  const SchematicTransform& t, const DeviceRect& rect,
                  const SchematicOptions& options, bool printing, std::int64_t r,
                  std::int64_t linePen, std::int64_t h) {
  const TextGrid& grid = doc.grid;
  const int rows = std::min(doc.counts.SegmentRowCount, grid.RowCount() - 1);
  const ClassBoundRow& bounds = BoundsOf(doc.schematic, options.kind);
  const std::int64_t nameHeight = canvas.TextHeight();
  for (int row = 1; row <= rows; ++row) {
    if (SegmentIsWithdrawn(grid, row)) continue;
    const std::string startName = CellName(grid.Text(row, Grid::StartNode));
    RowValues values;
    if (options.colour) {
      values = ValuesOf(grid, row, options.kind);
      canvas.pen.colour = values.known ? ClassColour(ClassOf(values.start, bounds)) : draw::kBlack;
    }
    const NodePosition start = nodes.Find(startName);
    if (!start.found) continue;
    const Point ps = ToDevice(t, start.x, start.y);
    if (!options.describeNodes && start.source && PointVisible(rect, ps)) {
      const std::int64_t e = (canvas.TextWidth(startName) + (2 * nameHeight) / 3) / 2 + r;
      const std::int64_t f = (2 * nameHeight) / 3 + r;
      canvas.brush = draw::kWhite;
      canvas.DrawRectangle({ps.x - e, ps.y - f, ps.x + e, ps.y + f});
      canvas.DrawText({ps.x - canvas.TextWidth(startName) / 2, ps.y - nameHeight / 2}, startName);
    }
    const Point pe =
        ToDevice(t, CellInt(grid.Text(row, Grid::X)), CellInt(grid.Text(row, Grid::Y)));
    if (!SegmentVisible(rect, ps, pe)) continue;
    if (options.colour && values.known) {
      // On paper linePen is already doubled for a coloured drawing. On the screen it is 1, so
      // graded lines are widened to 2 here and the width is put back for what follows.
      canvas.pen.width = printing ? linePen : 2;
      DrawGradedSegment(canvas, ps, values.start, pe, values.end, bounds);
      canvas.pen.width = linePen;
    } else {
      canvas.DrawLine(ps, pe);
    }
    if (!options.describeNodes) {
      // In a coloured drawing the pen still has the end value's class colour here, so arrowhead
      // and demand arrow match the end of the line; it turns black after them.
      DrawArrowHead(canvas, 0, 0, h / 2, h / 5, ps, pe, 1.0);
      if (options.nodeDemands) {
        DrawDemandArrow(canvas, doc, pe, RoundEven(1.5L * h), NodeDemandText(doc, row), row);
      }
    }
    canvas.pen.colour = draw::kBlack;
    if (options.describeSegments) {
      DrawSegmentLabels(canvas, printing, ps, pe, SegmentTextAbove(doc, row, options.nodeDemands),
                        SegmentTextBelow(doc, row));
    }
  }
}

// Runs after NetworkPass1 so that the white boxes hide the line ends beneath them. A row gets its
// source's rectangle, the end node's ellipse and then the arrowhead, each in its own class colour:
// that of the start value, of the end value, and of the value where the arrowhead sits.
void NetworkPass2(Canvas& canvas, const Document& doc, const NodePositions& nodes,
                  const SchematicTransform& t, const DeviceRect& rect,
                  const SchematicOptions& options, std::int64_t r, std::int64_t h) {
  const TextGrid& grid = doc.grid;
  const int rows = std::min(doc.counts.SegmentRowCount, grid.RowCount() - 1);
  const ClassBoundRow& bounds = BoundsOf(doc.schematic, options.kind);
  const bool results = doc.flags.ResultsShown;
  const std::int64_t nameHeight = canvas.TextHeight();
  for (int row = 1; row <= rows; ++row) {
    if (SegmentIsWithdrawn(grid, row)) continue;
    RowValues values;
    if (options.colour) values = ValuesOf(grid, row, options.kind);
    const bool coloured = options.colour && values.known;
    canvas.pen.colour = coloured ? ClassColour(ClassOf(values.start, bounds)) : draw::kBlack;
    const std::string startName = CellName(grid.Text(row, Grid::StartNode));
    const NodePosition start = nodes.Find(startName);
    if (!start.found) continue;
    const Point ps = ToDevice(t, start.x, start.y);
    if (start.source) {
      const std::string value = results ? grid.Text(row, Grid::StartPressure) : std::string();
      const std::int64_t e = HalfWidthOf(canvas, startName, value, h, r);
      const std::int64_t f = results ? h + r : (2 * nameHeight) / 3;
      if (PointVisible(rect, ps)) NodeBox(canvas, ps, e, f, false, startName, value, results);
    }
    const Point pe =
        ToDevice(t, CellInt(grid.Text(row, Grid::X)), CellInt(grid.Text(row, Grid::Y)));
    canvas.pen.colour = coloured ? ClassColour(ClassOf(values.end, bounds)) : draw::kBlack;
    const std::string endName = CellName(grid.Text(row, Grid::EndNode));
    const std::string value = results ? grid.Text(row, Grid::EndPressure) : std::string();
    const std::int64_t e = HalfWidthOf(canvas, endName, value, h, r);
    const std::int64_t f = results ? h + 2 * r : (2 * nameHeight) / 3;
    const bool shortName = Utf8Length(endName) <= 3;
    const bool described = !options.shortNamesOnly || shortName;
    if (PointVisible(rect, pe)) {
      if (options.nodeDemands) {
        // The arrow leaves the node's centre at 45 degrees, and one and a half times the half
        // width takes its tip clear of the box: 45 for e = 30 and h = 15. A box drawn after it
        // hides its lower end.
        const long double length = 1.5L * static_cast<long double>(e < h ? h : e);
        DrawDemandArrow(canvas, doc, pe, RoundEven(length), NodeDemandText(doc, row), row);
      }
      if (described) NodeBox(canvas, pe, e, f, true, endName, value, results);
    }
    // Share of the way from start to end at which the arrowhead is placed. On a mostly horizontal
    // segment it stops e short of the end, on a steeper one f short: dx = 200 and e = 30 give 170
    // / 200 = 0.85. When both distances are zero 0.75 stays and nothing is divided by zero.
    double fraction = 0.75;
    const std::int64_t dx = std::llabs(ps.x - pe.x);
    const std::int64_t dy = std::llabs(ps.y - pe.y);
    if (dy < dx) {
      fraction = static_cast<double>(dx - e) / static_cast<double>(dx);
    } else if (dy > 0) {
      fraction = static_cast<double>(dy - f) / static_cast<double>(dy);
    }
    if (coloured) {
      // Interpolates between the two ends: 50 at the start, 30 at the end and a fraction of 0.85
      // give 33, whose class colours the arrowhead.
      canvas.pen.colour =
          ClassColour(ClassOf(values.start - (values.start - values.end) * fraction, bounds));
    }
    // With shortNamesOnly the arrowhead goes with the ellipse: a row whose end name has more than
    // three characters gets neither.
    const bool drawArrow = options.shortNamesOnly ? shortName : SegmentVisible(rect, ps, pe);
    if (drawArrow) DrawArrowHead(canvas, 0, 0, h / 2, h / 5, ps, pe, fraction);
  }
}

std::string BoundUnit(DistributionKind kind, const NetworkSettings& settings) {
  switch (kind) {
    case DistributionKind::Velocities: return " m/s";
    case DistributionKind::Flows: return std::string(" ") + FlowUnitOf(settings.FlowUnit).name;
    case DistributionKind::Pressures: break;
  }
  return std::string(" ") + ColumnUnitName(settings);
}

}  // namespace

std::string FlowUnitInBrackets(int flowUnit) {
  return std::string("[") + FlowUnitOf(flowUnit).name + "]";
}

std::string DistributionCaption(DistributionKind kind) {
  switch (kind) {
    case DistributionKind::Velocities: return "Prędkości liniowe w odcinkach sieci";
    case DistributionKind::Flows: return "Strumienie";
    case DistributionKind::Pressures: break;
  }
  return "Ciśnienia nad terenem";
}

std::string DistributionUnitLabel(DistributionKind kind, int flowUnit) {
  return DistributionUnitLabel(kind, flowUnit, false);
}

std::string DistributionUnitLabel(DistributionKind kind, int flowUnit, bool liquidColumn) {
  switch (kind) {
    case DistributionKind::Velocities: return "[m/s]";
    case DistributionKind::Flows: return FlowUnitInBrackets(flowUnit);
    case DistributionKind::Pressures: break;
  }
  return liquidColumn ? "[m sł. cieczy]" : "[m H2O]";
}

std::string DrawingTitle(bool colour, DistributionKind kind) {
  if (!colour) return "Schemat sieci";
  switch (kind) {
    case DistributionKind::Velocities: return "Rozkład prędkości w sieci";
    case DistributionKind::Flows: return "Rozkład strumieni w sieci";
    case DistributionKind::Pressures: break;
  }
  return "Rozkład ciśnień w sieci";
}

// The font is set before anything is measured, since the text height and the margins depend on it.
// On the screen the area is cleared first, so it is blank even if no transform is found; then the
// empty result is returned and nothing more is drawn. The font size set here stays after the
// return.
std::optional<SchematicTransform> DrawNetwork(Canvas& canvas, const Document& doc,
                                              const DeviceRect& rect, const NetworkExtent& window,
                                              const SchematicOptions& options, bool printing,
                                              std::int64_t printUnit) {
  const std::int64_t r = printing ? printUnit : 0;
  if (!printing) canvas.FillRectangle(rect, draw::kWhite);
  canvas.fontPoints = printing ? kPrintFontPoints : kScreenFontPoints;
  const std::int64_t h = canvas.TextHeight();
  // A source's box reaches half its width beyond its point: the margins keep the box of a
  // source at the edge of the plan inside the area, however small the window.
  Point least{0, 0};
  for (int row = 1; row < doc.zrodlaGrid.RowCount(); ++row) {
    const std::string name = CellName(doc.zrodlaGrid.Text(row, ZrodlaGrid::Name));
    if (name.empty()) continue;
    const std::int64_t value = options.describeNodes ? canvas.TextWidth("000.00") : 0;
    // The half width of a source box as in HalfWidthOf, plus one: a name 40 wide, a narrower
    // value, h 15 and r 1 give (40 + 10) / 2 + 1 + 1 = 27. The value's width is estimated from
    // "000.00" and counts only when nodes are described. The widest source decides.
    least.x =
        std::max(least.x, (std::max(canvas.TextWidth(name), value) + (2 * h) / 3) / 2 + r + 1);
    least.y = std::max(least.y, h + 2 * r + 1);
  }
  const std::optional<SchematicTransform> t = ComputeTransform(rect, window, least);
  if (!t) return t;
  const std::int64_t linePen = printing ? (options.colour ? 2 * r : r) : 1;
  canvas.pen = {draw::kBlack, linePen};
  canvas.brush = draw::kWhite;
  canvas.transparent = true;
  const NodePositions nodes(doc);
  NetworkPass1(canvas, doc, nodes, *t, rect, options, printing, r, linePen, h);
  if (options.describeNodes) NetworkPass2(canvas, doc, nodes, *t, rect, options, r, h);
  canvas.pen = {draw::kBlack, linePen};
  return t;
}

// Writes one text above and one below the segment, turned by the escapement that
// PlaceSegmentLabels returns. Nothing is drawn unless the segment is longer than the text height
// plus 2 and the placement allows it. The font size is restored, transparency is not.
void DrawSegmentLabels(Canvas& canvas, bool small, Point p1, Point p2, std::string_view textAbove,
                       std::string_view textBelow) {
  const double previousFont = canvas.fontPoints;
  canvas.fontPoints = small ? kPrintFontPoints : kScreenFontPoints;
  const std::int64_t h = canvas.TextHeight();
  // Cheap first: a segment too short for any label needs no text measured.
  const std::int64_t dx = p2.x - p1.x;
  const std::int64_t dy = p2.y - p1.y;
  const std::int64_t l =
      RoundEven(std::hypot(static_cast<long double>(dx), static_cast<long double>(dy)));
  if (h + 2 < l) {
    const SegmentLabelPlacement place =
        PlaceSegmentLabels(p1, p2, canvas.TextWidth(textAbove), canvas.TextWidth(textBelow), h);
    if (place.drawn) {
      canvas.transparent = true;
      canvas.DrawText(place.above, textAbove, place.escapement);
      canvas.DrawText(place.below, textBelow, place.escapement);
    }
  }
  canvas.fontPoints = previousFont;
}

// The row serves only the test: a node demand cell holding exactly "0" gives no arrow, whatever
// text was passed. The arrow runs up and to the right, as y grows downwards, and the text stands
// with its lower edge at the tip.
void DrawDemandArrow(Canvas& canvas, const Document& doc, Point at, std::int64_t length,
                     std::string_view text, int row) {
  if (doc.grid.Text(row, Grid::NodeDemand) == "0") return;
  const std::int64_t h = canvas.TextHeight();
  const Point end{at.x + length, at.y - length};
  canvas.DrawLine(at, end);
  DrawArrowHead(canvas, 0, 0, h / 2, h / 5, at, end, 1.0);
  canvas.transparent = true;
  TextCentredAt(canvas, end.x, end.y - h, text);
}

// Draws a sample segment from x0 to x1 at y0, with explanations to its right from tx on. They lie
// one step apart: with a = 20 the segment part uses -90, -70, -50 and +30 from y0, the node part
// -10 and +10, and the node demand at -30 belongs to both.
void DrawSymbolLegend(Canvas& canvas, const Document& doc, bool describeNodes,
                      bool describeSegments, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                      std::int64_t step, std::int64_t printUnit, std::int64_t pageRight) {
  const std::int64_t r = printUnit;
  canvas.pen = {draw::kBlack, r};
  canvas.transparent = true;
  canvas.fontPoints = kPrintFontPoints;
  const std::int64_t h = canvas.TextHeight();
  const std::string u = FlowUnitInBrackets(doc.settings.FlowUnit);
  const std::int64_t a = step;
  const std::int64_t f = a / 2;
  const std::int64_t tx = x1 + 2 * a;
  // Explanations in 8 points, each vertically centred on its leader at y; in 6 points when
  // the longest would run off the page.
  const std::string nodeDemand = " rozbiór węzłowy " + u;
  const std::string longest = " ciśnienie nad terenem [m]";
  canvas.fontPoints = 8.0;
  const double explanationPoints =
      tx + canvas.TextWidth(longest) > pageRight ? kPrintFontPoints : 8.0;
  canvas.fontPoints = kPrintFontPoints;
  bool nodeDemandExplained = false;
  // Restores the small font after its own text, because the sample's widths are measured in it
  // between the calls. Both parts may ask for the node demand at the same height; the flag lets it
  // be printed once.
  const auto explain = [&](std::int64_t y, const std::string& text) {
    if (text == nodeDemand) {
      if (nodeDemandExplained) return;
      nodeDemandExplained = true;
    }
    canvas.fontPoints = explanationPoints;
    canvas.DrawText({tx, y - canvas.TextHeight() / 2}, text);
    canvas.fontPoints = kPrintFontPoints;
  };
  const auto leader = [&](Point from, std::int64_t y) {
    canvas.DrawPolyline({from, {from.x, y}, {tx, y}});
  };
  if (describeSegments) {
    canvas.DrawLine({x0, y0}, {x1, y0});
    DrawSegmentLabels(canvas, true, {x0, y0}, {x1, y0}, "200/640/24", "58.96");
    if (!describeNodes) DrawArrowHead(canvas, 0, 0, h, h / 5, {x0, y0}, {x1, y0}, 1.0);
    const std::int64_t m = (x0 + x1) / 2;
    leader({m - canvas.TextWidth("00/2"), y0 - h}, y0 - 4 * a - f);
    explain(y0 - 4 * a - f, " średnica nominalna");
    leader({m, y0 - h}, y0 - 3 * a - f);
    explain(y0 - 3 * a - f, " długość [m]");
    leader({m + canvas.TextWidth("640"), y0 - h}, y0 - 2 * a - f);
    explain(y0 - 2 * a - f, " rozbiór odcinkowy " + u);
    leader({m, y0 + h}, y0 + a + f);
    explain(y0 + a + f, " strumień w odcinku " + u);
    explain(y0 - a - f, nodeDemand);
  }
  const std::int64_t e = (canvas.TextWidth("32.55") + (2 * h) / 3) / 2 + r;
  const std::int64_t fy = h + 2 * r;
  const std::int64_t l = RoundEven(1.5L * static_cast<long double>(e));
  const Point arrowEnd{x1 + l, y0 - l};
  canvas.DrawLine({x1, y0}, arrowEnd);
  DrawArrowHead(canvas, 0, 0, h / 2, h / 5, {x1, y0}, arrowEnd, 1.0);
  TextCentredAt(canvas, arrowEnd.x, arrowEnd.y - h, "16.5");
  if (doc.flags.ResultsShown && describeNodes) {
    canvas.DrawLine({x1, y0}, {tx, y0 - f});
    canvas.DrawLine({x1, y0}, {tx, y0 + f});
    canvas.brush = draw::kWhite;
    canvas.DrawEllipse({x1 - e, y0 - fy, x1 + e, y0 + fy});
    TextCentredAt(canvas, x1, y0 - h, "15a");
    TextCentredAt(canvas, x1, y0, "32.55");
    // A sample of zero length would divide by zero. Otherwise the arrowhead stops at the ellipse:
    // a length of 200 with e = 30 gives 0.85.
    if (describeSegments && x1 != x0) {
      const double fraction = static_cast<double>(x1 - x0 - e) / static_cast<double>(x1 - x0);
      DrawArrowHead(canvas, 0, 0, h, h / 5, {x0, y0}, {x1, y0}, fraction);
    }
    explain(y0 - a - f, nodeDemand);
    explain(y0 - f, " nazwa węzła");
    explain(y0 + f, longest);
  }
}

// Composes the page. The layout comes first, because the left edge of the title block limits the
// network; the network in its frame, title block, drawing title, colour scale and symbol legend
// follow. If the network has no transform, the rest of the page is still drawn and the empty
// result returned.
std::optional<SchematicTransform> DrawSchematicPage(Canvas& canvas, const Document& doc,
                                                    std::int64_t pw, std::int64_t ph,
                                                    std::int64_t r, const NetworkExtent& window,
                                                    const SchematicOptions& options,
                                                    const std::string& date) {
  const std::int64_t m = ph / 40;
  canvas.pen = {draw::kBlack, r};
  canvas.brush = draw::kWhite;
  canvas.transparent = true;
  std::string multiplier;
  if (doc.CurrentVariant == 2 || doc.CurrentVariant == 3) {
    multiplier =
        ", mnożnik=" +
        FormatGeneral(doc.VariantMultiplier[static_cast<std::size_t>(doc.CurrentVariant - 1)], 4);
  }
  const TitleBlockLayout layout = TitleBlockOf(canvas, pw, ph, r, doc.settings, multiplier);
  const std::int64_t u = layout.u;
  const std::int64_t v = layout.v;
  const std::int64_t h2 = layout.h2;
  const DeviceRect block = layout.block;
  const std::int64_t c = layout.centre;

  // On paper the network stays inside its frame: a magnified window leaves no line across
  // the margins or the title block.
  const DeviceRect pageGuard = canvas.Guard();
  const DeviceRect networkRect{u + r, m, block.left, ph - r};
  canvas.SetGuard(networkRect);
  // Labels, boxes and arrowheads that reach across the edge are cut there too.
  canvas.Clip(networkRect);
  const std::optional<SchematicTransform> t =
      DrawNetwork(canvas, doc, networkRect, window, options, true, r);
  canvas.Clip(std::nullopt);
  canvas.SetGuard(pageGuard);

  const NetworkSettings& settings = doc.settings;
  DrawTitleBlock(canvas, layout, settings, pw, ph, r, m, multiplier, date);

  canvas.fontPoints = 10.0;
  TextCentredAt(canvas, c, ph - 18 * v, DrawingTitle(options.colour, options.kind));
  if (options.colour) {
    const ClassBoundRow& bounds = BoundsOf(doc.schematic, options.kind);
    // Five boxes stacked downwards from ph - 15v to ph - 10v with the highest class on top: box 0
    // shows class 5, box 4 class 1.
    for (int box = 0; box < 5; ++box) {
      canvas.brush = ClassColour(5 - box);
      const std::int64_t top = ph - (15 - box) * v;
      canvas.DrawRectangle({c - h2, top, c, top + v});
    }
    const std::string unit = BoundUnit(options.kind, settings);
    const std::int64_t half = canvas.TextHeight() / 2;
    canvas.transparent = false;
    // The bounds run from the last of the row to the first: k = 0 lies at ph - 14v, on the edge
    // between the boxes of classes 5 and 4.
    for (int k = 0; k < kClassBoundCount; ++k) {
      const std::int64_t y = ph - (14 - k) * v;
      canvas.DrawLine({c, y}, {c + h2, y});
      const double bound = bounds[static_cast<std::size_t>(kClassBoundCount - 1 - k)];
      canvas.DrawText({c + h2, y - half}, " " + FormatGeneral(bound, 5) + unit);
    }
    canvas.transparent = true;
    canvas.brush = draw::kWhite;
  }
  if (options.describeNodes || options.describeSegments) {
    // With x1 = c - h2 and a step of h2, the explanations start at c + h2, in line with the bounds
    // of the colour scale.
    DrawSymbolLegend(canvas, doc, options.describeNodes, options.describeSegments, block.left + h2,
                     ph - 7 * v, c - h2, h2, r, pw - r);
  }
  return t;
}

}  // namespace telva
