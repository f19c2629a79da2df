/*
 * Turns one route into drawing primitives inside a box on the canvas. DrawChart computes the
 * geometry of the box, then either walks the route through the network or passes it to
 * DrawMyRouteChart. Both feed a ChartPainter piece by piece and call Finish once afterwards, which
 * adds the labels, title and axes. The baseline, axisMin and scales of ChartGeometry have to be
 * filled before X and Y give positions. Pen, brush and font size are canvas state that carries
 * over from one step to the next, so the order of the steps matters.
 */
#include "reports/PiezoChart.h"

#include "model/NumberText.h"
#include "model/Route.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace telva {

namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

std::int64_t Round(double value) { return static_cast<std::int64_t>(RoundHalfEven(value)); }

constexpr double kChartFontPoints = 7.0;

// The pieces of one chart and where its node names went.
class ChartPainter {
public:
  ChartPainter(draw::Canvas& canvas, const Document& doc, const ChartGeometry& g,
               const ChartStyle& style)
      : m_canvas(canvas), m_doc(doc), m_g(g), m_style(style), m_lastRight(g.left) {
    // The size is set before measuring, so that m_h is the height of a line of chart text.
    m_canvas.fontPoints = kChartFontPoints;
    m_h = m_canvas.TextHeight();
  }

  // The piece from node record `from` at x1 to node record `to` at x2.
  void Piece(const NetNode& from, const NetNode& to, std::int64_t x1, std::int64_t x2,
             bool secondLine) {
    draw::Canvas& c = m_canvas;
    const std::int64_t r = m_style.printUnit;
    c.pen = {draw::kBlack, m_style.printing ? r : 1};
    if (m_g.terrain) {
      c.brush = secondLine ? kBranchTerrainFill : kTerrainFill;
      // The band runs from the terrain line down to the horizontal axis; drawn first, it lies
      // beneath the pressure lines.
      c.DrawPolygon({{x1, m_g.Y(from.Terrain)},
                     {x2, m_g.Y(to.Terrain)},
                     {x2, m_g.baseline},
                     {x1, m_g.baseline}});
    }
    c.brush = draw::kWhite;
    if (m_style.printing && m_g.terrain) {
      c.pen = {kTerrainLine, r};
      c.DrawLine({x1, m_g.Y(from.Terrain)}, {x2, m_g.Y(to.Terrain)});
    }
    const std::int64_t lineWidth = m_style.printing ? r : 2;
    // A CurrentVariant of 0 still draws one line, and a value above kVariantCount is cut to it.
    // Where two variants have equal heads, the later one covers the earlier.
    const int variants = std::clamp(m_doc.CurrentVariant, 1, kVariantCount);
    for (int v = 0; v < variants; ++v) {
      c.pen = {m_style.colours[At(v)], lineWidth};
      c.DrawLine({x1, m_g.Y(from.HeadVariant[At(v)])}, {x2, m_g.Y(to.HeadVariant[At(v)])});
    }
    c.pen = {draw::kBlack, m_style.printing ? r / 2 : 1};
    c.fontPoints = kChartFontPoints;
    const std::int64_t w = c.TextWidth(to.Name);
    const std::int64_t nameLeft = x2 - w / 2;
    // On the first line a name is left out unless it starts to the right of the last one written.
    // With m_lastRight at 120, a name 40 wide at x2 = 150 starts at 130 and is written, which
    // moves m_lastRight to 170; the same width at 180 would start at 160 and is dropped. Names on
    // the second line are written regardless, and they move m_lastRight too.
    if (nameLeft > m_lastRight || secondLine) {
      // The sum without the last term is the baseline, so first-line names hang one unit below the
      // axis and second-line names one text height below it.
      const std::int64_t top = m_g.top + m_g.height - m_g.band + (secondLine ? m_h : 1);
      c.DrawText({nameLeft, top}, to.Name);
      m_lastRight = x2 + w / 2;
      if (!m_firstLeft) m_firstLeft = nameLeft;
    }
  }

  // The start label, the title and the axes after the route's pieces.
  void Finish(const std::string& startName, const std::string& title, bool showLegend,
              double routeLength) {
    draw::Canvas& c = m_canvas;
    c.fontPoints = kChartFontPoints;
    const std::int64_t w = c.TextWidth(startName);
    // Centred under the vertical axis, where the route begins; Piece writes just the end node of
    // each piece, so the start has no name until now.
    const std::int64_t left = m_g.left + m_g.margin - w / 2;
    // Left out where it would run into the first node name written.
    if (!m_firstLeft || left + w < *m_firstLeft) c.DrawText({left, m_g.baseline + 1}, startName);
    const bool large = m_style.printing && m_style.chartsPerPage >= 1 && m_style.chartsPerPage <= 5;
    c.fontPoints = large ? 10.0 : kChartFontPoints;
    c.DrawText({m_g.left + m_g.width / 2 - c.TextWidth(title) / 2, m_g.top + m_g.band / 2}, title);
    DrawChartAxes(c, m_doc, m_g, m_style, showLegend, routeLength);
  }

private:
  // The painter keeps references, so the canvas, document, geometry and style must outlive it.
  draw::Canvas& m_canvas;
  const Document& m_doc;
  const ChartGeometry& m_g;
  const ChartStyle& m_style;
  std::int64_t m_h = 0;
  std::int64_t m_lastRight;                 // right edge of the last name written
  std::optional<std::int64_t> m_firstLeft;  // left edge of the first name written
};

}  // namespace

std::array<draw::Rgb, 3> VariantLineColours(const std::array<int, 3>& items) {
  std::array<draw::Rgb, 3> colours{};
  draw::Rgb pen = draw::kBlack;
  for (std::size_t v = 0; v < colours.size(); ++v) {
    // An item outside the list, too high as well as negative, leaves the pen unchanged: {0, -1, 3}
    // gives blue, blue, red, and {-1, 4, -1} gives black, yellow, yellow.
    if (items[v] >= 0 && items[v] < static_cast<int>(kLineColours.size()))
      pen = kLineColours[At(items[v])];
    colours[v] = pen;
  }
  return colours;
}

// Device y grows downwards, so higher values get smaller results: with baseline 700, axisMin 100
// and vScale 2, the value 150 lands at 600.
std::int64_t ChartGeometry::Y(double value) const {
  return baseline - Round((value - static_cast<double>(axisMin)) * vScale);
}

std::int64_t ChartGeometry::X(double distance, double startDistance) const {
  return left + Round((distance - startDistance) * hScale + static_cast<double>(margin));
}

ChartGeometry ComputeChartGeometry(const Document& doc, std::int64_t left, std::int64_t top,
                                   std::int64_t width, std::int64_t height, double longestRoute) {
  ChartGeometry g;
  g.left = left;
  g.top = top;
  g.width = width;
  g.height = height;
  g.margin = width / 10;
  // The division comes first and drops the remainder: a height of 705 gives 210, as 700 does.
  g.band = 3 * (height / 10);
  g.baseline = top + height - g.band;
  g.terrain = !(doc.analysis.TerrainMin == 0.0 && doc.analysis.TerrainMax == 0.0);
  g.vmin = doc.calc.LowestHead;
  g.vmax = doc.calc.HighestHead;
  // Heads and terrain share one vertical scale. Without terrain data its zeros are kept out, since
  // they would stretch the range down to 0.
  if (g.terrain) {
    g.vmin = std::min(g.vmin, doc.analysis.TerrainMin);
    g.vmax = std::max(g.vmax, doc.analysis.TerrainMax);
  }
  // Taking off 0.4 leans the rounding downwards: a minimum of 100.8 gives 100, where plain
  // rounding would give 101 and put the lowest point below the axis.
  g.axisMin = Round(g.vmin - 0.4);
  // The lower limit keeps a network with equal heads from dividing by zero.
  const double range = g.vmax - g.vmin < 0.1 ? 0.1 : g.vmax - g.vmin;
  // The range takes four sevenths of the height. At height 700 that is 400 units above a band of
  // 210, which leaves about 90 at the top for the title.
  g.vScale = (4.0 / 7.0) * static_cast<double>(height) / range;
  const double longest = longestRoute > 0.0 ? longestRoute : 0.001;
  // The longest route spans the box between its margins; shorter ones keep the same scale, so
  // their charts compare in boxes of equal width.
  g.hScale = static_cast<double>(width - 2 * g.margin) / longest;
  return g;
}

std::int64_t AxisStep(double vScale, std::int64_t height) {
  // At height 1000 the limit is 20 units: vScale 1 puts 10 m at 10 units, so the step becomes 50
  // m, while vScale 2 reaches 20 and keeps 10 m. In a very tall box 50/vScale can round to 0,
  // which would repeat one elevation on each grid line, hence the minimum of 1.
  if (Round(10.0 * vScale) < height / 50) return std::max<std::int64_t>(1, Round(50.0 / vScale));
  return 10;
}

ScaleBar ChooseScaleBar(const draw::Canvas& canvas, const ChartGeometry& g, double routeLength,
                        bool printing) {
  const std::string length = FormatGeneral(routeLength, 8);
  const std::int64_t km = Round(1000.0 * g.hScale);
  ScaleBar bar;
  // The fit is tested with the long label in print as well, although the printed label is shorter.
  // Text is measured at the canvas's current font size, so the caller sets that first.
  bar.kilometre =
      g.left + g.margin + km + canvas.TextWidth(" =1km (długość trasy = " + length + " m)") <=
      g.left + g.width;
  bar.length = bar.kilometre ? km : Round(100.0 * g.hScale);
  const std::string unit = bar.kilometre ? " = 1km" : " = 100m";
  bar.label = printing ? unit : unit + " (długość trasy = " + length + " m)";
  return bar;
}

void DrawChartAxes(draw::Canvas& canvas, const Document& doc, const ChartGeometry& g,
                   const ChartStyle& style, bool showLegend, double routeLength) {
  canvas.fontPoints = kChartFontPoints;
  const std::int64_t h = canvas.TextHeight();
  const std::int64_t d = g.top + g.height - h;
  const std::int64_t r = style.printUnit;
  const std::int64_t x0 = g.left + g.margin;
  canvas.transparent = true;
  if (showLegend) {
    const int variants = std::clamp(doc.CurrentVariant, 1, kVariantCount);
    if (variants > 1) {
      canvas.pen.width = style.printing ? 2 * r : 3;
      for (int v = 0; v < variants; ++v) {
        // The variants stand three, two and one text heights above the scale bar; with two
        // variants the lowest place stays empty.
        const std::int64_t y = d - (3 - v) * h;
        const draw::Rgb colour = style.colours[At(v)];
        canvas.pen.colour = colour;
        canvas.DrawLine({x0, y}, {x0 + g.margin, y});
        // DrawText takes no colour, so the text is recoloured in the list afterwards. Comparing
        // the counts makes sure that the last item was added by this call and is not an older one.
        const std::size_t before = canvas.List().items.size();
        canvas.DrawText({x0 + g.margin, y - h / 2},
                        " mnożnik= " + FormatGeneral(doc.VariantMultiplier[At(v)], 4));
        if (canvas.List().items.size() > before) {
          if (auto* text = std::get_if<draw::Text>(&canvas.List().items.back()))
            text->colour = colour;
        }
      }
    }
    canvas.pen = {draw::kBlack, style.printing ? 2 * r : 3};
    const ScaleBar bar = ChooseScaleBar(canvas, g, routeLength, style.printing);
    canvas.DrawLine({x0, d}, {x0 + bar.length, d});
    canvas.DrawText({x0 + bar.length, d - h / 2}, bar.label);
  }

  // The elevation axis with its dotted grid lines.
  const std::int64_t thin = style.printing ? std::max<std::int64_t>(r / 2, 1) : 0;
  canvas.pen = {draw::kBlack, thin};
  const std::int64_t step = AxisStep(g.vScale, g.height);
  // At least one unit, because the loop below ends only when y has climbed to the top of the box.
  const std::int64_t dy = std::max<std::int64_t>(1, Round(static_cast<double>(step) * g.vScale));
  canvas.fontPoints = dy < 2 * h ? 6.0 : kChartFontPoints;
  const std::int64_t zero = canvas.TextWidth("0");
  const std::int64_t axisEnd = g.left + g.width - g.margin;
  const std::int64_t dash = std::max<std::int64_t>(r / 2, 1);
  const bool rightValues = !(style.printing && style.chartsPerPage > 5);
  std::int64_t y = g.baseline;
  std::int64_t lastY = y;
  // Starts on the horizontal axis with axisMin and climbs one step at a time; lastY keeps the
  // highest line drawn, where the unit is written.
  for (std::int64_t v = g.axisMin; y > g.top; v += step, y -= dy) {
    const std::string value = IntText(v);
    canvas.DrawText({x0 - zero - canvas.TextWidth(value), y - h / 2}, value);
    if (style.printing) {
      // One dash in ten: a printUnit of 8 gives dashes of 4 units starting 40 apart, the last one
      // cut at axisEnd + 9.
      for (std::int64_t x = x0; x <= axisEnd + 9; x += 10 * dash)
        canvas.DrawLine({x, y}, {std::min(x + dash, axisEnd + 9), y});
    } else {
      for (std::int64_t x = x0; x <= axisEnd + 9; x += 10)
        canvas.FillRectangle({x, y, x + 1, y + 1}, draw::kBlack);
    }
    if (rightValues) canvas.DrawText({axisEnd + zero, y - h / 2}, value);
    lastY = y;
  }
  canvas.DrawText({x0, lastY}, std::string("[") + ColumnUnitName(doc.settings) + "]");
}

void DrawMyRouteChart(draw::Canvas& canvas, const Document& doc, const ChartGeometry& common,
                      const ChartStyle& style, Dialogs& dialogs) {
  const NetworkStructure& net = doc.network;
  std::vector<int> nodes;
  double total = 0.0;
  // The names are looked up before any piece is drawn, so a missing node leaves no partial route
  // behind.
  for (const RouteItem& item : doc.route) {
    const int node = FindNodeByName(net, item.node);
    if (node == kNone) {
      dialogs.Information("Nie znaleziono w sieci węzła o nazwie " + item.node);
      return;
    }
    nodes.push_back(node);
    total += item.record.Length;
  }
  // An empty route also stops here with its total of 0, so front() and back() below have an item
  // to return and hScale has a divisor.
  if (total < 0.001) {
    dialogs.Information("Za krótka Moja Trasa");
    return;
  }
  ChartGeometry g = common;
  g.hScale = static_cast<double>(g.width - 2 * g.margin) / total;
  ChartPainter painter(canvas, doc, g, style);
  double along = 0.0;
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    double length = 0.0;
    // A segment that fails is skipped without moving `along`, so the next piece starts where the
    // last drawn one ended.
    if (!RouteSegment(doc, doc.route[i - 1].node, doc.route[i].node, length, true, dialogs))
      continue;
    const std::int64_t x1 = g.X(along, 0.0);
    along += length;
    const std::int64_t x2 = g.X(along, 0.0);
    painter.Piece(net.nodes[At(nodes[i - 1])], net.nodes[At(nodes[i])], x1, x2, false);
  }
  const std::string& firstName = doc.route.front().node;
  // The legend flag is true whatever the style says, so this chart shows the scale bar for its own
  // horizontal scale.
  painter.Finish(firstName, "Moja trasa " + firstName + " - " + doc.route.back().node, true, total);
}

void DrawChart(draw::Canvas& canvas, const Document& doc, const RouteList& routes,
               std::size_t routeIndex, std::int64_t left, std::int64_t top, std::int64_t width,
               std::int64_t height, bool withFrame, const ChartStyle& style, Dialogs& dialogs) {
  const ChartGeometry g = ComputeChartGeometry(doc, left, top, width, height, routes.LongestRoute);
  canvas.brush = draw::kWhite;
  canvas.pen = {draw::kBlack, style.printing ? style.printUnit : 1};
  // The outline on the box's last column and row, inside the box.
  if (withFrame) canvas.DrawRectangle({left, top, left + width - 1, top + height - 1});
  canvas.fontPoints = kChartFontPoints;
  // An index past the list leaves the box with at most its frame.
  if (routeIndex >= routes.routes.size()) return;
  const Ttrasa& route = routes.routes[routeIndex];
  if (route.IsMyRoute) {
    DrawMyRouteChart(canvas, doc, g, style, dialogs);
    return;
  }
  const NetworkStructure& net = doc.network;
  if (route.StartNode == kNone || route.StartNode >= static_cast<int>(net.nodes.size()) ||
      route.FirstNode >= static_cast<int>(net.nodes.size()))
    return;
  ChartPainter painter(canvas, doc, g, style);
  const double startDistance = net.nodes[At(route.StartNode)].Distance;
  // Pieces are drawn during the walk itself. If it does not complete, they stay on the canvas
  // without title or axes.
  const WalkResult walk =
      WalkRoute(net, {route.StartNode, route.FirstNode}, [&](int from, int to, bool second) {
        const NetNode& x = net.nodes[At(from)];
        const NetNode& y = net.nodes[At(to)];
        painter.Piece(x, y, g.X(x.Distance, startDistance), g.X(y.Distance, startDistance), second);
      });
  if (!walk.completed) return;
  painter.Finish(walk.startName, "Trasa " + walk.startName + " - " + walk.endName, style.showLegend,
                 walk.routeLength);
}

}  // namespace telva
