// The operating-point chart as a primitive list on a box of 800 × 600, measured with fixed
// text sizes: U = 40, S = 6, the axes meet at (114, 400), flows run from x 154 to 626 and the
// largest head lies at y 120.
#include "reports/PumpChart.h"
#include "tests/reports/DrawingChecks.h"

#include "hydraulics/Pumps.h"
#include "model/Utf8.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/TestCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::All;
using test::FixedMeasurer;

using draw::Point;

constexpr std::int64_t kWidth = 800;
constexpr std::int64_t kHeight = 600;
constexpr std::int64_t kLine = 14;
constexpr std::int64_t kFlowLabelTop = 412;  // axis 400 + 2S

const draw::Text* FindText(const draw::DrawList& list, const std::string& text) {
  for (const draw::Primitive& p : list.items) {
    if (const auto* t = std::get_if<draw::Text>(&p); t != nullptr && t->text == text) return t;
  }
  return nullptr;
}

TPompa Pump(std::vector<std::pair<double, double>> points, int unit = 5) {
  TPompa pump;
  pump.Name = "P";
  pump.FlowUnit = unit;
  for (std::size_t i = 0; i < points.size(); ++i) {
    pump.Q[i] = points[i].first;
    pump.H[i] = points[i].second;
  }
  pump.PointCount = static_cast<std::int32_t>(points.size());
  return pump;
}

// A data-sheet pump in m3/h.
TPompa SheetPump() { return Pump({{18, 66}, {27, 61}, {36, 54}, {45, 44}}); }

struct Drawn {
  draw::DrawList list;
  PumpChartGeometry geometry;
};

Drawn Draw(const PumpChartInput& input) {
  Drawn drawn;
  const FixedMeasurer measurer;
  draw::Canvas canvas(drawn.list, measurer, {0, 0, kWidth, kHeight});
  drawn.geometry = DrawPumpChart(canvas, kWidth, kHeight, input);
  return drawn;
}

PumpChartInput Input(TPompa pump, PumpChartKind kind = PumpChartKind::Catalogue) {
  PumpChartInput input;
  input.pump = std::move(pump);
  input.kind = kind;
  return input;
}

// --- Constant heads and reducers: two text lines, no chart ---------------------------------

struct TextCase {
  const char* label;
  TPompa pump;
  PumpChartKind kind;
  double density;
  const char* first;
};

class ConstantHeadText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConstantHeadText, OnlyTheTwoLines) {
  const TextCase& c = GetParam();
  PumpChartInput input = Input(c.pump, c.kind);
  input.density = c.density;
  const Drawn drawn = Draw(input);
  ASSERT_EQ(drawn.geometry.textLines.size(), 2u);
  EXPECT_EQ(drawn.geometry.textLines[0], c.first);
  EXPECT_EQ(drawn.geometry.textLines[1], "niezależnie od wielkości strumienia.");
  const auto texts = All<draw::Text>(drawn.list);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].at, (Point{30, kHeight / 2 - 2 * kLine}));
  EXPECT_EQ(texts[1].at, (Point{30, kHeight / 2}));
  // Nothing but the white box and the texts.
  EXPECT_TRUE(All<draw::Line>(drawn.list).empty());
  EXPECT_TRUE(All<draw::Polyline>(drawn.list).empty());
  EXPECT_TRUE(All<draw::Polygon>(drawn.list).empty());
  EXPECT_FALSE(drawn.geometry.operatingPoint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstantHeadText,
    ::testing::Values(TextCase{"SinglePoint", Pump({{10, 25}}), PumpChartKind::Catalogue, 1000.0,
                               "Wysokość podnoszenia pompy H wynosi 25 m H2O"},
                      TextCase{"SinglePointReducer", Pump({{5, -5}}), PumpChartKind::Catalogue,
                               1000.0, "Reduktor obniża ciśnienie o 5 m H2O"},
                      // H = -2 - 0.01·Q²: a fitted negative head at zero flow.
                      TextCase{"FittedNegativeHead", Pump({{10, -3}, {20, -6}}),
                               PumpChartKind::Catalogue, 1000.0,
                               "Reduktor obniża ciśnienie o 2 m H2O"},
                      TextCase{"TwoPointsAtOneFlow", Pump({{10, 40}, {10, 30}}),
                               PumpChartKind::Catalogue, 1000.0,
                               "Wysokość podnoszenia pompy H wynosi 40 m H2O"},
                      // Heads of the real chart are in m H2O: 12.345 m of a liquid of 980 kg/m3.
                      TextCase{"RealInWaterColumn", Pump({{10, 12.345}}), PumpChartKind::Real,
                               980.0, "Wysokość podnoszenia pompy H wynosi 12.0981 m H2O"},
                      TextCase{"NoValidPoint", Pump({{0, 10}, {0, 20}}), PumpChartKind::Catalogue,
                               1000.0, "Wysokość podnoszenia pompy H wynosi 0 m H2O"}),
    test::CaseName<TextCase>);

// --- Axes, points, titles ----------------------------------------------------------------

TEST(PumpChart, AxesPointsAndCurveOfADataSheetPump) {
  const Drawn drawn = Draw(Input(SheetPump()));
  const PumpChartGeometry& g = drawn.geometry;
  EXPECT_TRUE(g.textLines.empty());
  EXPECT_EQ(g.origin, (Point{114, 400}));
  EXPECT_EQ(g.verticalEnd, (Point{114, 80}));
  EXPECT_EQ(g.horizontalEnd, (Point{706, 400}));
  // x = 154 + (Q − 18)·472/27, y = 120 + (66 − H)·280/66 (a head of 0 on the flow axis at
  // y = 400), to the nearest pixel.
  const std::vector<Point> expected = {{154, 120}, {311, 141}, {469, 171}, {626, 213}};
  EXPECT_EQ(g.points, expected);
  // The curve runs over the points' range in 100 steps and passes near every point (a least
  // squares fit, not through them).
  ASSERT_EQ(g.curve.size(), 101u);
  EXPECT_EQ(g.curve.front().x, 154);
  EXPECT_EQ(g.curve.back().x, 626);
  for (const Point& p : g.points) {
    const auto nearest = std::min_element(g.curve.begin(), g.curve.end(), [&](Point a, Point b) {
      return std::abs(a.x - p.x) < std::abs(b.x - p.x);
    });
    EXPECT_LE(std::abs(nearest->y - p.y), 6) << p.x;
  }
  // Two arrowheads, their tips 99 % of the way to the ends of the axes.
  const auto heads = All<draw::Polygon>(drawn.list);
  ASSERT_EQ(heads.size(), 2u);
  const auto touches = [](const draw::Polygon& head, Point end) {
    return std::any_of(head.points.begin(), head.points.end(), [&](Point c) {
      return std::abs(c.x - end.x) <= 7 && std::abs(c.y - end.y) <= 7;
    });
  };
  EXPECT_TRUE(touches(heads[0], g.verticalEnd));
  EXPECT_TRUE(touches(heads[1], g.horizontalEnd));
  // The formula centred over the chart, the legend at the bottom left.
  const draw::Text* formula = FindText(drawn.list, "H=70.3735 - 0.0129159 * Q * Q");
  ASSERT_NE(formula, nullptr);
  EXPECT_EQ(formula->at.y, 40);
  const std::int64_t formulaWidth = FixedMeasurer().Width(formula->text, kPumpChartFontPoints);
  EXPECT_LE(std::abs(formula->at.x * 2 + formulaWidth - kWidth), 1);
  ASSERT_NE(FindText(drawn.list, "podane punkty"), nullptr);
  EXPECT_EQ(FindText(drawn.list, "podane punkty")->at, (Point{160, 520 - kLine / 2}));
  EXPECT_EQ(FindText(drawn.list, "aproksymacja")->at, (Point{160, 560 - kLine / 2}));
  // Each point: a blue circle of radius S, two dotted lines to the axes, two ticks.
  const auto lines = All<draw::Line>(drawn.list);
  const auto dotted =
      std::count_if(lines.begin(), lines.end(), [](const draw::Line& l) { return l.pen.dotted; });
  EXPECT_EQ(dotted, 8);
  for (const Point& p : g.points) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const draw::Line& l) {
      return l.pen.dotted && l.from == Point{114, p.y} && l.to == p;
    }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const draw::Line& l) {
      return l.pen.dotted && l.from == p && l.to == Point{p.x, 400};
    }));
  }
  const auto circles = All<draw::Ellipse>(drawn.list);
  EXPECT_TRUE(std::any_of(circles.begin(), circles.end(), [](const draw::Ellipse& e) {
    return e.box == draw::DeviceRect{148, 114, 160, 126};
  }));
  EXPECT_EQ(FindText(drawn.list, "Punkt pracy"), nullptr);
}

struct TitleCase {
  const char* label;
  PumpChartKind kind;
  int fileVersion;
  int unit;
  const char* headTitle;
  const char* flowTitle;
};

class AxisTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(AxisTitles, ByKindUnitAndFileVersion) {
  const TitleCase& c = GetParam();
  TPompa pump = SheetPump();
  pump.FlowUnit = c.unit;
  PumpChartInput input = Input(pump, c.kind);
  input.fileVersion = c.fileVersion;
  const Drawn drawn = Draw(input);
  const draw::Text* head = FindText(drawn.list, c.headTitle);
  ASSERT_NE(head, nullptr);
  // Placed by the width of "H [hPa]" (7 characters, 47 units) left of the axis.
  EXPECT_EQ(head->at, (Point{114 - 47, 40}));
  const draw::Text* flow = FindText(drawn.list, c.flowTitle);
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->at, (Point{666, kFlowLabelTop}));
  EXPECT_EQ(FindText(drawn.list, "H=70.3735 - 0.0129159 * Q * Q") != nullptr,
            c.kind == PumpChartKind::Catalogue);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisTitles,
    ::testing::Values(
        TitleCase{"Catalogue", PumpChartKind::Catalogue, 1, 5, "H [mH2O]", "Q [m3/h]"},
        TitleCase{"RealLitresPerSecond", PumpChartKind::Real, 12, 6, "H [mH2O]", "G [l/s]"},
        TitleCase{"Version11", PumpChartKind::Real, 11, 8, "H [mH2O]", "G [l/min]"},
        TitleCase{"OtherVersionInHectopascals", PumpChartKind::Catalogue, 2, 4, "H [hPa]",
                  "Q [l/h]"},
        TitleCase{"MassUnitFromAnOldFile", PumpChartKind::Catalogue, 1, 1, "H [mH2O]", "Q [kg/h]"}),
    test::CaseName<TitleCase>);

// --- Labels and the collision rule -----------------------------------------------------------

TEST(PumpChart, LabelsUnderAndBesideTheAxes) {
  const Drawn drawn = Draw(Input(SheetPump()));
  const auto& flows = drawn.geometry.flowLabels;
  const auto& heads = drawn.geometry.headLabels;
  ASSERT_EQ(flows.size(), 4u);
  ASSERT_EQ(heads.size(), 4u);
  // "18" is 14 wide: centred on x 154; "66" ends S before the axis, centred on y 120.
  EXPECT_EQ(flows[0], (ChartLabel{{147, kFlowLabelTop}, "18", false}));
  EXPECT_EQ(heads[0], (ChartLabel{{114 - 6 - 14, 120 - kLine / 2}, "66", false}));
  for (const ChartLabel& label : flows) EXPECT_FALSE(label.collided) << label.text;
  for (const ChartLabel& label : heads) EXPECT_FALSE(label.collided) << label.text;
}

TEST(PumpChart, RealChartLabelsInWaterColumnWithTwoDecimals) {
  PumpChartInput input = Input(SheetPump(), PumpChartKind::Real);
  input.density = 998.0;
  const Drawn drawn = Draw(input);
  std::vector<std::string> flows, heads;
  for (const ChartLabel& l : drawn.geometry.flowLabels) flows.push_back(l.text);
  for (const ChartLabel& l : drawn.geometry.headLabels) heads.push_back(l.text);
  EXPECT_EQ(flows, (std::vector<std::string>{"18.00", "27.00", "36.00", "45.00"}));
  EXPECT_EQ(heads, (std::vector<std::string>{"65.87", "60.88", "53.89", "43.91"}));
  // The same pixels as the catalogue chart: only the labels are in m H2O.
  EXPECT_EQ(drawn.geometry.points, Draw(Input(SheetPump())).geometry.points);
}

struct CollisionCase {
  const char* label;
  TPompa pump;
  std::vector<bool> flowCollided;
  std::vector<bool> headCollided;
};

class LabelCollisions : public ::testing::TestWithParam<CollisionCase> {};

TEST_P(LabelCollisions, ALabelWhosePlaceIsTakenMoves) {
  const CollisionCase& c = GetParam();
  const Drawn drawn = Draw(Input(c.pump));
  const PumpChartGeometry& g = drawn.geometry;
  ASSERT_EQ(g.flowLabels.size(), c.flowCollided.size());
  for (std::size_t i = 0; i < g.flowLabels.size(); ++i) {
    const ChartLabel& label = g.flowLabels[i];
    EXPECT_EQ(label.collided, c.flowCollided[i]) << label.text;
    // Centred on its point; one line and 2 units lower when its place was taken.
    const std::int64_t width = FixedMeasurer().Width(label.text, kPumpChartFontPoints);
    EXPECT_EQ(label.at.x, g.points[i].x - width / 2) << label.text;
    EXPECT_EQ(label.at.y, kFlowLabelTop + (label.collided ? kLine + 2 : 0)) << label.text;
  }
  ASSERT_EQ(g.headLabels.size(), c.headCollided.size());
  for (std::size_t i = 0; i < g.headLabels.size(); ++i) {
    const ChartLabel& label = g.headLabels[i];
    EXPECT_EQ(label.collided, c.headCollided[i]) << label.text;
    // Ending S before the axis; one label width further left when its place was taken.
    const std::int64_t width = FixedMeasurer().Width(label.text, kPumpChartFontPoints);
    EXPECT_EQ(label.at.x, 114 - 6 - width * (label.collided ? 2 : 1)) << label.text;
    EXPECT_EQ(label.at.y, g.points[i].y - kLine / 2) << label.text;
    const draw::Text* drawnText = FindText(drawn.list, label.text);
    ASSERT_NE(drawnText, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelCollisions,
    ::testing::Values(
        CollisionCase{
            "Apart", SheetPump(), {false, false, false, false}, {false, false, false, false}},
        // 10 and 10.5 lie 12 units apart: the second flow goes on a second line.
        CollisionCase{"CloseFlows",
                      Pump({{10, 50}, {10.5, 45}, {30, 20}}),
                      {false, true, false},
                      {false, false, false}},
        // The second label collides with the first, the third (placed lower) with neither.
        CollisionCase{"ThreeCloseFlows",
                      Pump({{10, 50}, {10.5, 45}, {11, 40}, {30, 20}}),
                      {false, true, false, false},
                      {false, false, false, false}},
        // Heads 50 and 49.8 lie 2 units apart: the second head label moves left.
        CollisionCase{"CloseHeads",
                      Pump({{10, 50}, {20, 49.8}, {30, 20}}),
                      {false, false, false},
                      {false, true, false}},
        // The largest flow's label (81 units wide) would run into the flow axis title 40 units
        // to the right of its point: it goes lower.
        CollisionCase{"LastFlowUnderTheTitle",
                      Pump({{1e-10, 50}, {1.234567e-10, 20}}),
                      {false, true},
                      {false, false}}),
    test::CaseName<CollisionCase>);

// --- The operating point -------------------------------------------------------------------

struct OperatingCase {
  const char* label;
  std::optional<double> flow;
  int networkUnit;
  PumpChartKind kind;
  std::optional<double> pumpFlow;  // where the point lies, in m3/h; none: no point
};

class OperatingPoint : public ::testing::TestWithParam<OperatingCase> {};

TEST_P(OperatingPoint, DrawnOnlyStrictlyInsideThePointsRange) {
  const OperatingCase& c = GetParam();
  PumpChartInput input = Input(SheetPump(), c.kind);
  input.flow = c.flow;
  input.flowFactor = FlowFactorOf(c.networkUnit, input.density);
  const Drawn drawn = Draw(input);
  ASSERT_EQ(drawn.geometry.operatingPoint.has_value(), c.pumpFlow.has_value());
  ASSERT_EQ(FindText(drawn.list, "Punkt pracy") != nullptr, c.pumpFlow.has_value());
  // The curve is drawn whatever the flow.
  EXPECT_EQ(drawn.geometry.curve.size(), 101u);
  if (!c.pumpFlow) {
    EXPECT_EQ(All<draw::Polygon>(drawn.list).size(), 2u);
    return;
  }
  TPompa fitted = SheetPump();
  FitCharacteristic(fitted);
  const double q = *c.pumpFlow;
  const Point expected{std::llround(154 + (q - 18) * 472 / 27),
                       std::llround(120 + (66 - (fitted.CoefA - fitted.CoefB * q * q)) * 280 / 66)};
  const Point p = *drawn.geometry.operatingPoint;
  EXPECT_EQ(p, expected);
  EXPECT_EQ(FindText(drawn.list, "Punkt pracy")->at, (Point{p.x + 40, p.y - 40}));
  const auto lines = All<draw::Line>(drawn.list);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const draw::Line& l) {
    return l.from == Point{p.x + 20, p.y - 20} && l.to == p;
  }));
  EXPECT_EQ(All<draw::Polygon>(drawn.list).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OperatingPoint,
    ::testing::Values(
        OperatingCase{"Inside", 30.0, 5, PumpChartKind::Real, 30.0},
        // 10 l/s of water are 36 m3/h.
        OperatingCase{"NetworkInLitresPerSecond", 10.0, 6, PumpChartKind::Real, 36.0},
        OperatingCase{"AtTheSmallestFlow", 18.0, 5, PumpChartKind::Real, std::nullopt},
        OperatingCase{"AtTheLargestFlow", 45.0, 5, PumpChartKind::Real, std::nullopt},
        OperatingCase{"Overloaded", 50.0, 5, PumpChartKind::Real, std::nullopt},
        OperatingCase{"Underloaded", 5.0, 5, PumpChartKind::Real, std::nullopt},
        OperatingCase{"ReverseFlow", -30.0, 5, PumpChartKind::Real, std::nullopt},
        OperatingCase{"BeforeACalculation", std::nullopt, 5, PumpChartKind::Real, std::nullopt},
        OperatingCase{"CatalogueChartHasNone", 30.0, 5, PumpChartKind::Catalogue, std::nullopt}),
    test::CaseName<OperatingCase>);

// Heads scale from the largest down to 0 on the flow axis: a steep curve whose last head is a
// twenty-fifth of the first stays above the axis, close to it.
TEST(PumpChart, LowHeadsStayAboveTheFlowAxis) {
  const Drawn drawn = Draw(Input(Pump({{10, 50}, {20, 40}, {30, 10}, {40, 2}})));
  const PumpChartGeometry& g = drawn.geometry;
  ASSERT_EQ(g.points.size(), 4u);
  for (const Point& p : g.points) EXPECT_LT(p.y, g.origin.y) << p.x;
  EXPECT_GT(g.points.back().y, g.origin.y - 20);
}

TEST(PumpChart, PointsGivenInAnyOrderAndWithGapsAreDrawnCompacted) {
  TPompa pump;
  pump.FlowUnit = 5;
  pump.Q = {0, 36, 0, 0, 18, 0, 0, 0, 45, 27};
  pump.H = {0, 54, 0, 0, 66, 0, 0, 0, 44, 61};
  pump.PointCount = 4;
  const Drawn drawn = Draw(Input(pump));
  const std::vector<Point> expected = {{469, 171}, {154, 120}, {626, 213}, {311, 141}};
  EXPECT_EQ(drawn.geometry.points, expected);
}

// --- Which pump, which captions -----------------------------------------------------------

class ChartSubject : public ::testing::Test {
protected:
  void SetUp() override {
    doc = NewDocument();
    test::SetRows(doc.grid, {test::NetRow("12", "Skarpa", "Brzozowa"),
                             test::NetRow("13", "Brzozowa", "Lipowa")});
    TPompa first = SheetPump();
    first.Name = "GP-36";
    TPompa second = SheetPump();
    second.Name = "GP-50";
    doc.grid.SetRecord(1, Grid::Pump, TPompaList{{first, second}});
  }
  Document doc;
};

TEST_F(ChartSubject, SegmentPumpBeforeAndAfterACalculation) {
  PumpChartSubject subject = SegmentPumpSubject(doc, 1);
  ASSERT_TRUE(subject.pump);
  EXPECT_EQ(subject.pump->pump.Name, "GP-36");
  EXPECT_EQ(subject.catalogueCaption, "Pompa GP-36 w odcinku 12 (Skarpa - Brzozowa)");
  EXPECT_EQ(subject.realCaption, subject.catalogueCaption);
  ASSERT_TRUE(ChartInput(subject, PumpChartKind::Real));
  EXPECT_FALSE(ChartInput(subject, PumpChartKind::Real)->flow);

  ShowResultColumns(doc, true);
  doc.grid.SetText(1, Grid::Flow, "30.50");
  doc.CurrentVariant = 2;
  subject = SegmentPumpSubject(doc, 1);
  EXPECT_EQ(subject.pump->pump.Name, "GP-50");
  EXPECT_EQ(subject.realCaption, "Punkt pracy pompy w odcinku 12 (Skarpa - Brzozowa)");
  EXPECT_EQ(subject.catalogueCaption, "Pompa GP-50 w odcinku 12 (Skarpa - Brzozowa)");
  const auto real = ChartInput(subject, PumpChartKind::Real);
  ASSERT_TRUE(real && real->flow);
  EXPECT_EQ(*real->flow, 30.5);
  EXPECT_EQ(real->kind, PumpChartKind::Real);
}

TEST_F(ChartSubject, VariantAboveTheListShowsThePumpTheCalculationUses) {
  doc.CurrentVariant = 3;
  const PumpChartSubject subject = SegmentPumpSubject(doc, 1);
  ASSERT_TRUE(subject.pump);
  EXPECT_EQ(subject.pump->pump.Name, "GP-50");
  EXPECT_EQ(subject.catalogueCaption,
            "Pompa GP-50 w odcinku 12 (Skarpa - Brzozowa) - pompa z wariantu 2");
}

TEST_F(ChartSubject, RowWithoutPumpsAndCataloguePump) {
  EXPECT_FALSE(SegmentPumpSubject(doc, 2).pump);
  EXPECT_FALSE(ChartInput(SegmentPumpSubject(doc, 2), PumpChartKind::Catalogue));
  EXPECT_FALSE(CataloguePumpSubject(doc, 0).pump);
  TPompa pump = SheetPump();
  pump.Name = "OW 80-160";
  doc.pumps.push_back({pump.Name, pump});
  const PumpChartSubject subject = CataloguePumpSubject(doc, 0);
  ASSERT_TRUE(subject.pump);
  EXPECT_EQ(subject.catalogueCaption, "Aproksymacja pompy OW 80-160");
  // The real characteristic belongs to a segment: nothing is drawn on that tab.
  EXPECT_FALSE(ChartInput(subject, PumpChartKind::Real));
  EXPECT_TRUE(ChartInput(subject, PumpChartKind::Catalogue));
}

}  // namespace
}  // namespace telva
