/*
 * Lays a pump's characteristic out as chart primitives and decides which pump and captions a
 * window shows. A subject is built from a catalogue index or a table row, ChartInput turns it into
 * the input of one tab, and DrawPumpChart draws that input. Drawing refits a copy of the pump,
 * then either writes two lines of text for a constant head or goes on through axes, titles,
 * labelled points, the fitted parabola and the operating point. The titles reserve their pixels
 * first, so point labels give way to them. Positions go into the returned geometry as they are
 * drawn.
 */
#include "reports/PumpChart.h"

#include "hydraulics/Pumps.h"
#include "hydraulics/RunState.h"
#include "model/NumberText.h"
#include "model/Tables.h"
#include "reports/SchematicDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace telva {

namespace {

using draw::Canvas;
using draw::Point;

constexpr draw::Rgb kBlue{0, 0, 255};
constexpr draw::Rgb kRed{255, 0, 0};

// Pixels of one axis taken by the labels written so far.
class Reserved {
public:
  // At least one pixel is kept even for a size of 0 or less, because Clamp needs a last index that
  // is not below 0.
  explicit Reserved(std::int64_t size)
      : m_used(static_cast<std::size_t>(std::max<std::int64_t>(size, 1)), false) {}

  // Whether every pixel of [first, last] inside the axis is still free.
  bool Free(std::int64_t first, std::int64_t last) const {
    // Both ends are clamped, so a range wholly outside the axis comes down to testing the edge
    // pixel.
    for (std::int64_t p = Clamp(first); p <= Clamp(last); ++p) {
      if (m_used[static_cast<std::size_t>(p)]) return false;
    }
    return true;
  }
  void Take(std::int64_t first, std::int64_t last) {
    for (std::int64_t p = Clamp(first); p <= Clamp(last); ++p)
      m_used[static_cast<std::size_t>(p)] = true;
  }

private:
  // Brings a position onto the axis: with 702 pixels, -5 becomes 0 and 710 becomes 701.
  std::int64_t Clamp(std::int64_t p) const {
    return std::clamp<std::int64_t>(p, 0, static_cast<std::int64_t>(m_used.size()) - 1);
  }
  std::vector<bool> m_used;
};

std::int64_t Round(double value) { return RoundHalfEven(value); }

// The unit of the head axis depends on the version of the data file, not on the kind of chart:
// versions 1, 10, 11 and 12 give metres of water, other numbers hPa.
std::string HeadAxisTitle(int fileVersion) {
  const bool water =
      fileVersion == 1 || fileVersion == 10 || fileVersion == 11 || fileVersion == 12;
  return water ? "H [mH2O]" : "H [hPa]";
}

void DrawConstantHead(Canvas& canvas, std::int64_t height, double head,
                      PumpChartGeometry& geometry) {
  // The sign is carried by the wording, so the number is written without it: a head of -3.5 reads
  // as a reducer lowering the pressure by 3.5.
  const std::string value = FormatGeneral(std::fabs(head), 6);
  geometry.textLines = {head >= 0.0 ? "Wysokość podnoszenia pompy H wynosi " + value + " m H2O"
                                    : "Reduktor obniża ciśnienie o " + value + " m H2O",
                        "niezależnie od wielkości strumienia."};
  // The lines start two text heights apart, which leaves one blank line between them: for height
  // 400 and text height 16 they stand at 168 and 200.
  const std::int64_t h = canvas.TextHeight();
  canvas.DrawText({30, height / 2 - 2 * h}, geometry.textLines[0]);
  canvas.DrawText({30, height / 2}, geometry.textLines[1]);
}

}  // namespace

PumpChartGeometry DrawPumpChart(Canvas& canvas, std::int64_t width, std::int64_t height,
                                const PumpChartInput& input) {
  PumpChartGeometry geometry;
  TPompa pump = input.pump;
  // Has to come before CoefA and CoefB are read, as the curve, the formula and the constant head
  // below all rest on the new fit.
  FitCharacteristic(pump);
  const double a = pump.CoefA;
  const double b = pump.CoefB;
  const bool real = input.kind == PumpChartKind::Real;
  // Turns metres of the pumped liquid into metres of water: at 960 kg/m3 a head of 25 is labelled
  // 24. It changes the written heads but no positions, since the curve and the points share the
  // unscaled heads.
  const double headFactor = real ? input.density / 1000.0 : 1.0;
  canvas.fontPoints = kPumpChartFontPoints;
  canvas.transparent = true;
  canvas.pen = draw::Stroke{};
  canvas.brush = draw::kWhite;
  canvas.FillRectangle({0, 0, width, height}, draw::kWhite);
  // A single point would also make qMax equal to qMin, and xOf divides by their difference.
  if (pump.PointCount <= 1 || a < 0.0) {
    // No parabola to draw: a constant head, a reducer or a pump without a valid point.
    DrawConstantHead(canvas, height, a * headFactor, geometry);
    return geometry;
  }

  const std::int64_t wd = width;
  const std::int64_t ht = height;
  const std::int64_t u = wd / 20;
  const std::int64_t s = ht / 100;
  const std::int64_t th = canvas.TextHeight();
  const std::int64_t axisX = wd / 7;
  const std::int64_t axisY = (ht / 3) * 2;
  // The flow range is drawn between x0 and x1, set in from the head axis so that the point of
  // smallest flow does not fall on it. For width 700, u is 35, the axis stands at 100, x0 at 135
  // and x1 at 548.
  const std::int64_t x0 = wd / 7 + u;
  const std::int64_t x1 = wd - wd / 7 - u - u / 2;
  geometry.origin = {axisX, axisY};
  geometry.verticalEnd = {axisX, ht / 5 - u};
  geometry.horizontalEnd = {x1 + 2 * u, axisY};

  const auto n = static_cast<std::size_t>(pump.PointCount);
  const double qMin = *std::min_element(pump.Q.begin(), pump.Q.begin() + n);
  const double qMax = *std::max_element(pump.Q.begin(), pump.Q.begin() + n);
  double hMax = *std::max_element(pump.H.begin(), pump.H.begin() + n);
  if (!(hMax > 0.0)) {
    // Heads all below zero: the scale runs from the largest magnitude.
    hMax = 0.0;
    for (std::size_t i = 0; i < n; ++i) hMax = std::max(hMax, std::fabs(pump.H[i]));
  }
  // Linear from qMin at x0 to qMax at x1. With flows 10 to 30 and x0 135, x1 548, a flow of 20
  // lands at 341.5 before rounding.
  const auto xOf = [&](double q) {
    return static_cast<double>(x0) + (q - qMin) * static_cast<double>(x1 - x0) / (qMax - qMin);
  };
  // A head of 0 stands on the flow axis: scaled down to the widget's bottom edge instead, the
  // heads below ~42 % of the largest would be drawn under the axis.
  const auto yOf = [&](double h) {
    // The largest head stands at ht / 5 and 0 on the flow axis. For height 600 these are 120 and
    // 400, so with hMax 40 a head of 20 lands at 260.
    return static_cast<double>(ht / 5) + (hMax - h) * static_cast<double>(axisY - ht / 5) / hMax;
  };

  // Axes with their arrowheads.
  canvas.pen = {draw::kBlack, 1};
  canvas.DrawLine(geometry.origin, geometry.verticalEnd);
  canvas.DrawLine(geometry.origin, geometry.horizontalEnd);
  DrawArrowHead(canvas, 0, 0, ht / 50, ht / 100, geometry.origin, geometry.verticalEnd, 0.99);
  canvas.pen = {draw::kBlack, 1};
  DrawArrowHead(canvas, 0, 0, ht / 50, ht / 100, geometry.origin, geometry.horizontalEnd, 0.99);

  // Axis titles; their pixels along the axes are taken before any label.
  Reserved columns(wd + 2);
  Reserved rows(ht + 2);
  const std::string headTitle = HeadAxisTitle(input.fileVersion);
  const Point headTitleAt{wd / 7 - canvas.TextWidth("H [hPa]"), ht / 5 - 2 * u};
  canvas.DrawText(headTitleAt, headTitle);
  // One spare pixel on either side keeps neighbouring texts from touching; the point labels below
  // use the same margin.
  rows.Take(headTitleAt.y - 1, headTitleAt.y + th + 1);
  const std::string flowTitle = std::string(real ? "G " : "Q ") + FlowUnitInBrackets(pump.FlowUnit);
  const Point flowTitleAt{x1 + u, axisY + 2 * s};
  canvas.DrawText(flowTitleAt, flowTitle);
  columns.Take(flowTitleAt.x - 1, flowTitleAt.x + canvas.TextWidth(flowTitle) + 1);

  // The formula and the legend belong to the catalogue chart; the real chart marks the operating
  // point instead.
  if (!real) {
    const std::string formula =
        "H=" + FormatGeneral(a, 6) + " - " + FormatGeneral(b, 6) + " * Q * Q";
    canvas.DrawText({(wd - canvas.TextWidth(formula)) / 2, ht / 5 - 2 * u}, formula);
    // The legend.
    canvas.pen = {kBlue, 1};
    canvas.brush = kBlue;
    canvas.DrawEllipse({2 * u - s, ht - 2 * u - s, 2 * u + s, ht - 2 * u + s});
    canvas.DrawText({4 * u, ht - 2 * u - th / 2}, "podane punkty");
    canvas.pen = {kRed, 2};
    canvas.DrawLine({u, ht - u}, {3 * u, ht - u});
    canvas.DrawText({4 * u, ht - u - th / 2}, "aproksymacja");
    canvas.brush = draw::kWhite;
  }

  // The points with their dotted lines, ticks and labels.
  for (std::size_t i = 0; i < n; ++i) {
    // The rounded pixel is shared by the dotted lines, the ticks, the marker and both labels, so
    // they stay aligned.
    const Point p{Round(xOf(pump.Q[i])), Round(yOf(pump.H[i]))};
    geometry.points.push_back(p);
    canvas.pen = {draw::kBlack, 1, true};
    canvas.DrawLine({axisX, p.y}, p);
    canvas.DrawLine(p, {p.x, axisY});
    canvas.pen = {draw::kBlack, 1};
    canvas.DrawLine({axisX - s, p.y}, {axisX + s, p.y});
    canvas.DrawLine({p.x, axisY - s}, {p.x, axisY + s});
    canvas.pen = {kBlue, 1};
    canvas.brush = kBlue;
    canvas.DrawEllipse({p.x - s, p.y - s, p.x + s, p.y + s});
    canvas.brush = draw::kWhite;

    // Scaled for the label alone; p.y was worked out from the unscaled head.
    const double head = pump.H[i] * headFactor;
    const std::string flowText = real ? FormatFixed(pump.Q[i], 15, 2) : FormatGeneral(pump.Q[i], 7);
    const std::string headText = real ? FormatFixed(head, 15, 2) : FormatGeneral(head, 7);
    ChartLabel flow{{p.x - canvas.TextWidth(flowText) / 2, axisY + 2 * s}, flowText};
    const std::int64_t flowRight = flow.at.x + canvas.TextWidth(flowText);
    // The first label to claim its pixels keeps its place. If one took 99 to 141, a label needing
    // 129 to 171 goes one line lower. A moved label takes no pixels, as it has left the row that
    // is tracked here.
    if (columns.Free(flow.at.x - 1, flowRight + 1)) {
      columns.Take(flow.at.x - 1, flowRight + 1);
    } else {
      flow.at.y += th + 2;
      flow.collided = true;
    }
    const std::int64_t headWidth = canvas.TextWidth(headText);
    ChartLabel headLabel{{axisX - s - headWidth, p.y - th / 2}, headText};
    // The same test along the head axis, by height: a label that overlaps an earlier one or the
    // axis title moves left by its own width, staying level with its tick.
    if (rows.Free(headLabel.at.y - 1, headLabel.at.y + th + 1)) {
      rows.Take(headLabel.at.y - 1, headLabel.at.y + th + 1);
    } else {
      headLabel.at.x -= headWidth;
      headLabel.collided = true;
    }
    canvas.DrawText(flow.at, flow.text);
    canvas.DrawText(headLabel.at, headLabel.text);
    geometry.flowLabels.push_back(flow);
    geometry.headLabels.push_back(headLabel);
  }

  // The fitted parabola over the points' range.
  const auto headAt = [&](double q) { return a - b * q * q; };
  // Both ends are included, giving 101 points: for flows 10 to 30, step 0 is 10, step 25 is 15 and
  // step 100 is 30.
  for (int step = 0; step <= 100; ++step) {
    const double q = qMin + (qMax - qMin) * step / 100.0;
    geometry.curve.push_back({Round(xOf(q)), Round(yOf(headAt(q)))});
  }
  canvas.pen = {kRed, 2};
  canvas.DrawPolyline(geometry.curve);

  // The operating point on the real characteristic.
  if (real && input.flow) {
    // The flow is in the network's unit but the axis is in the pump's, so it is converted through
    // kg/s: 36 at 1000/3600 kg/s per unit is 10 kg/s, and a pump factor of 2 makes that 5. A
    // factor of 0 or less cannot be divided by and leaves the point out.
    const double pumpFactor = PumpFlowFactor(pump, input.density);
    if (pumpFactor > 0.0) {
      const double q = *input.flow * input.flowFactor / pumpFactor;
      // Strictly inside the range: a flow at or beyond the first or last point gets no mark, and
      // operatingPoint stays empty.
      if (q > qMin && q < qMax) {
        // Uses the fitted parabola, not the given points, so the mark sits on the red curve.
        const Point p{Round(xOf(q)), Round(yOf(headAt(q)))};
        geometry.operatingPoint = p;
        canvas.pen = {draw::kBlack, 1};
        canvas.DrawLine({p.x + 20, p.y - 20}, p);
        DrawArrowHead(canvas, 0, 0, ht / 30, ht / 80, {p.x + u, p.y - u}, p, 0.99);
        canvas.DrawText({p.x + u, p.y - u}, "Punkt pracy");
      }
    }
  }
  canvas.pen = draw::Stroke{};
  return geometry;
}

PumpChartSubject CataloguePumpSubject(const Document& doc, int index) {
  PumpChartSubject subject;
  if (index < 0 || index >= doc.PumpCount()) return subject;
  const PumpItem& item = doc.pumps[static_cast<std::size_t>(index)];
  PumpChartInput input;
  input.pump = item.pump;
  input.flowFactor = doc.settings.FlowFactor;
  input.density = doc.settings.Density;
  input.fileVersion = doc.settings.FileVersion;
  subject.pump = input;
  // Both captions are filled although realDrawn stays false, so ChartInput gives no real chart for
  // a catalogue pump.
  subject.catalogueCaption = "Aproksymacja pompy " + item.pump.Name;
  subject.realCaption = subject.catalogueCaption;
  return subject;
}

PumpChartSubject SegmentPumpSubject(const Document& doc, int row) {
  PumpChartSubject subject;
  // Row 0 is not a segment row; it and rows past the end give an empty subject, as does a row
  // without a pump list.
  if (row < 1 || row >= doc.grid.RowCount()) return subject;
  const TPompaList* list = doc.grid.Record<TPompaList>(row, Grid::Pump);
  if (list == nullptr) return subject;
  const int variant = std::clamp(doc.CurrentVariant, 1, kVariantCount);
  const TPompa* pump = PumpForVariant(*list, variant);
  if (pump == nullptr) return subject;
  PumpChartInput input;
  input.pump = *pump;
  input.flowFactor = doc.settings.FlowFactor;
  input.density = doc.settings.Density;
  input.fileVersion = doc.settings.FileVersion;
  const TextGrid& grid = doc.grid;
  const std::string segment = grid.Text(row, Grid::Number) + " (" +
                              grid.Text(row, Grid::StartNode) + " - " +
                              grid.Text(row, Grid::EndNode) + ")";
  // Works out the variant from the pump's place in the list, so PumpForVariant has to return a
  // pointer into this same Variants array. With variant 3 current and the first entry returned,
  // used is 1 and the caption names variant 1.
  const auto used = static_cast<int>(pump - list->Variants.data()) + 1;
  const std::string fromVariant =
      used == variant ? std::string() : " - pompa z wariantu " + std::to_string(used);
  subject.catalogueCaption = "Pompa " + pump->Name + " w odcinku " + segment + fromVariant;
  double flow = 0.0;
  // Needs shown results, a flow column in the table and a readable number in it. If one is
  // missing, flow stays unset, no operating point is drawn and the real tab takes the catalogue
  // caption.
  if (doc.flags.ResultsShown && grid.ColCount() > Grid::Flow &&
      StrToReal(grid.Text(row, Grid::Flow), flow)) {
    input.flow = flow;
    subject.realCaption = "Punkt pracy pompy w odcinku " + segment + fromVariant;
  } else {
    subject.realCaption = subject.catalogueCaption;
  }
  subject.pump = input;
  subject.realDrawn = true;
  return subject;
}

// Works on a copy, so one subject can serve both tabs and its own kind is left as it was.
std::optional<PumpChartInput> ChartInput(const PumpChartSubject& subject, PumpChartKind kind) {
  if (!subject.pump || (kind == PumpChartKind::Real && !subject.realDrawn)) return std::nullopt;
  PumpChartInput input = *subject.pump;
  input.kind = kind;
  return input;
}

}  // namespace telva
