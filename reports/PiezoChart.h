// The piezometric line chart of one route as a primitive list: terrain band, the pressure line
// of each calculated variant, node names on two label lines, title, variant legend, scale bar
// and elevation axis. The window, the printer, PDF files and the tests all draw through here.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "reports/PiezoRoutes.h"
#include "reports/Primitives.h"

#include <array>
#include <cstdint>
#include <string>

namespace telva {

// Colours of the items of CBkolorLi1..3: "niebieski", "zielony", "czarny", "czerwony", "żółty".
inline constexpr std::array<draw::Rgb, 5> kLineColours = {
    {{0, 0, 255}, {0, 128, 0}, {0, 0, 0}, {255, 0, 0}, {255, 255, 0}}};
inline constexpr draw::Rgb kTerrainFill{128, 255, 128};
inline constexpr draw::Rgb kBranchTerrainFill{0, 180, 0};
inline constexpr draw::Rgb kTerrainLine{0, 128, 0};

// The pens of the three variants' lines from the items chosen in the three colour lists; an
// item of -1 (none chosen) keeps the colour the pen had before (black, then the previous
// variant's).
std::array<draw::Rgb, 3> VariantLineColours(const std::array<int, 3>& items);

// How a chart is drawn.
struct ChartStyle {
  std::array<draw::Rgb, 3> colours = VariantLineColours({0, 4, 2});
  bool printing = false;
  std::int64_t printUnit = 0;  // round(LOGPIXELSY/72) of the printer while printing
  int chartsPerPage = 0;       // while printing
  bool showLegend = true;
};

// The geometry of a chart box (left, top, width, height) for the network of `doc`.
struct ChartGeometry {
  std::int64_t left = 0, top = 0, width = 0, height = 0;
  std::int64_t margin = 0;    // width div 10
  std::int64_t band = 0;      // 3·(height div 10), the strip below the horizontal axis
  std::int64_t baseline = 0;  // top + height − band
  bool terrain = false;       // some terrain elevation is not 0
  double vmin = 0.0, vmax = 0.0;
  std::int64_t axisMin = 0;  // round(vmin − 0.4)
  double vScale = 0.0;       // device units per m H2O
  double hScale = 0.0;       // device units per m of route

  std::int64_t Y(double value) const;
  // A node at `distance` on a route that starts at `startDistance`.
  std::int64_t X(double distance, double startDistance) const;
};

ChartGeometry ComputeChartGeometry(const Document& doc, std::int64_t left, std::int64_t top,
                                   std::int64_t width, std::int64_t height, double longestRoute);

// The step [m] between the elevation axis's grid lines: 10 m, or round(50/vScale) when
// 10 m would be closer than height div 50 device units (never below 1 m).
std::int64_t AxisStep(double vScale, std::int64_t height);

// The scale bar: 1 km when it and its label fit within the box's right edge, else 100 m.
struct ScaleBar {
  bool kilometre = false;
  std::int64_t length = 0;  // device units
  std::string label;        // written at the bar's end
};
ScaleBar ChooseScaleBar(const draw::Canvas& canvas, const ChartGeometry& g, double routeLength,
                        bool printing);

// The variant legend (when shown), the scale bar and the elevation axis of a chart.
void DrawChartAxes(draw::Canvas& canvas, const Document& doc, const ChartGeometry& g,
                   const ChartStyle& style, bool showLegend, double routeLength);

// The chart of a route of the list in the box; with `withFrame` the box is outlined. The
// chart of "Moja trasa" may tell the user of a node or segment missing; what was drawn
// before stays.
void DrawChart(draw::Canvas& canvas, const Document& doc, const RouteList& routes,
               std::size_t routeIndex, std::int64_t left, std::int64_t top, std::int64_t width,
               std::int64_t height, bool withFrame, const ChartStyle& style, Dialogs& dialogs);

// The chart of "Moja trasa" on its own horizontal scale (its total length across the box).
void DrawMyRouteChart(draw::Canvas& canvas, const Document& doc, const ChartGeometry& common,
                      const ChartStyle& style, Dialogs& dialogs);

}  // namespace telva
