// The operating-point chart of a pump as a primitive list: the catalogue characteristic (the
// given points, the fitted parabola and its formula) and the real characteristic of a
// segment's pump (heads in m H2O, the operating point after a calculation). Which pump a
// window shows and under which captions is decided here too, so the window only paints.
#pragma once

#include "model/Document.h"
#include "model/Records.h"
#include "reports/Primitives.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telva {

enum class PumpChartKind { Catalogue, Real };

inline constexpr double kPumpChartFontPoints = 9.0;

struct PumpChartInput {
  TPompa pump;
  PumpChartKind kind = PumpChartKind::Catalogue;
  // The segment's flow in the network's unit (real chart after a calculation).
  std::optional<double> flow;
  double flowFactor = 1000.0 / 3600.0;  // of the network's unit [kg/s per unit]
  double density = 1000.0;              // [kg/m3]
  int fileVersion = 1;                  // of the data file read last
};

// A label placed at its top-left corner; `collided` when its place along the axis was taken
// and it went one line lower (flows) or one width further left (heads).
struct ChartLabel {
  draw::Point at;
  std::string text;
  bool collided = false;
  friend bool operator==(const ChartLabel&, const ChartLabel&) = default;
};

// What the chart decided, for the tests and for the window.
struct PumpChartGeometry {
  // A constant head or a reducer: only these two text lines are drawn.
  std::vector<std::string> textLines;
  draw::Point origin;       // where the axes meet
  draw::Point verticalEnd;  // the tips of the arrowheads
  draw::Point horizontalEnd;
  std::vector<draw::Point> points;  // the characteristic's points, in point order
  std::vector<ChartLabel> flowLabels;
  std::vector<ChartLabel> headLabels;
  std::vector<draw::Point> curve;
  std::optional<draw::Point> operatingPoint;
};

// Draws the chart on a box of `width` × `height` device units from (0, 0), cleared to white
// first. The pump's characteristic is fitted again (on a copy) before it is drawn.
PumpChartGeometry DrawPumpChart(draw::Canvas& canvas, std::int64_t width, std::int64_t height,
                                const PumpChartInput& input);

// Which pump the chart window shows and under which captions. Without a pump nothing is
// drawn; the real tab is drawn only for a segment's pump.
struct PumpChartSubject {
  std::optional<PumpChartInput> pump;  // kind set per tab by ChartInput
  std::string catalogueCaption;
  std::string realCaption;
  bool realDrawn = false;
};

// The pump selected in the catalogue ("Katalog pomp"): index into the catalogue, -1 none.
PumpChartSubject CataloguePumpSubject(const Document& doc, int index);
// The pump of the current variant of a row of the network table ("Tabela opisu sieci"); a
// row whose list stops below the current variant shows the pump the calculation uses, and
// the caption names its variant. The flow is column 15 while the results are shown.
PumpChartSubject SegmentPumpSubject(const Document& doc, int row);

// The input of one tab of the subject; none when nothing is drawn there.
std::optional<PumpChartInput> ChartInput(const PumpChartSubject& subject, PumpChartKind kind);

}  // namespace telva
