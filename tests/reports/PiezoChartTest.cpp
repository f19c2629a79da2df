// The routes, geometry, charts and pages of the piezometric line charts, measured with fixed
// text sizes.
#include "reports/PiezoChart.h"
#include "reports/PiezoPages.h"
#include "reports/PiezoRoutes.h"
#include "reports/TitleBlock.h"
#include "tests/reports/DrawingChecks.h"

#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/Utf8.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::All;
using test::FixedMeasurer;

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

// The texts keep the order in which they were drawn, repeats included, so a test can count how
// often one appears as well as look for it.
std::vector<std::string> Texts(const draw::DrawList& list) {
  std::vector<std::string> texts;
  for (const draw::Text& t : All<draw::Text>(list)) texts.push_back(t.text);
  return texts;
}

// Compares whole texts: " = 100m" with its leading space does not match " = 100m (długość trasy =
// 450 m)". The printing tests rely on that difference.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Gives a copy of the first match in drawing order, or nothing. Tests check has_value() with an
// ASSERT before they read a position, because dereferencing an empty optional is undefined.
std::optional<draw::Text> TextOf(const draw::DrawList& list, const std::string& text) {
  for (const draw::Text& t : All<draw::Text>(list)) {
    if (t.text == text) return t;
  }
  return std::nullopt;
}

// A network of rows (start, end, length, terrain of the end node) from source Z at 150 m
// with terrain `sourceTerrain`, analysed and calculated.
struct Row {
  // The order of the fields matters: the tests fill them by position, and a fifth value is the
  // segment's name. Numbers are kept as text because they go straight into grid cells.
  std::string start, end, length, terrain;
  std::string name = "";
};

// Takes the same path as the program's data: fill the grids, enter the calculation page (which
// analyses the network), then calculate variant by variant. Variant 1 runs with the new document's
// multiplier and every later one with 1.5, so asking for more than two variants only repeats the
// second.
Document Calculated(const std::vector<Row>& rows, const std::string& sourceTerrain = "100",
                    int variants = 1) {
  Document doc = NewDocument();
  SetRows(doc.rurGrid, {{"100", "110", "6.6"}});
  SetRows(doc.zrodlaGrid, {{"Z", "150", sourceTerrain, "0", "0"}});
  std::vector<std::vector<std::string>> cells;
  int number = 1;
  for (const Row& r : rows) {
    std::vector<std::string> row = NetRow(std::to_string(number), r.start, r.end, r.length, "0.5",
                                          r.terrain, std::to_string(number * 10), "0");
    // Grid columns are counted from 1 and the cells of a row vector from 0, hence the − 1.
    row[Grid::SegmentName - 1] = r.name;
    cells.push_back(std::move(row));
    ++number;
  }
  SetRows(doc.grid, cells);
  ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  // EXPECT rather than ASSERT, here and below: a gtest ASSERT returns without a value and does not
  // compile in a function that returns a Document. After a failure the steps below still run, so
  // the first message is the one to read.
  EXPECT_FALSE(doc.analysis.AnalysisFailed) << testing::PrintToString(doc.analysisReport);
  for (int v = 1; v <= variants; ++v) {
    if (v > 1) {
      // The multiplier has to be set before the change is announced and the variant calculated.
      // The label "1.5" passed to CalculateVariant below must be kept in step with this number.
      doc.settings.DemandMultiplier = 1.5;
      ChangeDemandMultiplier(doc, dialogs);
    }
    CalculateVariant(doc, v, v == 1 ? "1" : "1.5", dialogs);
    EXPECT_TRUE(doc.flags.ResultsShown) << doc.calc.Report1 << " " << doc.calc.Report2;
  }
  return doc;
}

// --- Routes --------------------------------------------------------------------------------

// A chain Z-A-B-C with a one-segment stub A-S: one route, the stub drawn on it.
TEST(PiezoRoutes, ChainWithStubIsOneRoute) {
  const Document doc = Calculated({{"Z", "A", "100", "100", "ul. Polna"},
                                   {"A", "B", "200", "102"},
                                   {"A", "S", "30", "101"},
                                   {"B", "C", "150", "103"}});
  const RouteList list = CollectRoutes(doc);
  ASSERT_EQ(list.texts.size(), 1u);
  // The name after the slash is that of the route's first segment, Z-A.
  EXPECT_EQ(list.texts[0], "Z - C / ul. Polna");
  // 100 + 200 + 150 m along Z-A-B-C; the 30 m of the stub do not count towards the route.
  EXPECT_DOUBLE_EQ(list.routes[0].RouteLength, 450.0);
  EXPECT_DOUBLE_EQ(list.LongestRoute, 450.0);

  // The walk: the main path to its end first, then the stub as a side branch.
  std::vector<std::pair<std::string, bool>> pieces;
  const Ttrasa& route = list.routes[0];
  // The walk starts from a directed pair of nodes, so the route's start and its first node
  // together choose the branch to follow. The callback runs once for each segment drawn; its flag
  // is true on a side branch.
  const WalkResult walk =
      WalkRoute(doc.network, {route.StartNode, route.FirstNode}, [&](int, int to, bool second) {
        pieces.emplace_back(doc.network.nodes[static_cast<std::size_t>(to)].Name, second);
      });
  EXPECT_TRUE(walk.completed);
  EXPECT_FALSE(walk.next.has_value());
  const std::vector<std::pair<std::string, bool>> expected = {
      {"A", false}, {"B", false}, {"C", false}, {"S", true}};
  EXPECT_EQ(pieces, expected);
}

// Branches that go on beyond one segment become routes of their own: deepest first along the
// current route, then in the order of a depth-first walk.
TEST(PiezoRoutes, BranchesBecomeRoutesDeepestFirst) {
  // The first route ends at C with 300 m although Z-A-B-F-G would make 400 m, so length alone does
  // not decide how it goes on at B. B lies deeper on that route than A, so the branch at B is
  // listed before the one at A. LongestRoute is the largest length among the listed routes, not
  // the longest path in the network.
  const Document doc = Calculated({{"Z", "A", "100", "100"},
                                   {"A", "B", "100", "100"},
                                   {"A", "D", "100", "100", "boczna A"},
                                   {"B", "C", "100", "100"},
                                   {"B", "F", "100", "100", "boczna B"},
                                   {"D", "E", "100", "100"},
                                   {"F", "G", "100", "100"},
                                   {"F", "H", "40", "100"}});
  const RouteList list = CollectRoutes(doc);
  const std::vector<std::string> expected = {"Z - C", "B - G / boczna B", "A - E / boczna A"};
  EXPECT_EQ(list.texts, expected);
  EXPECT_DOUBLE_EQ(list.routes[1].RouteLength, 200.0);  // B-F-G, the stub F-H shorter
  EXPECT_DOUBLE_EQ(list.LongestRoute, 300.0);
}

TEST(PiezoRoutes, TwoSegmentBranchStartsAtTheBranchingNode) {
  const Document doc = Calculated({{"Z", "A", "100", "100"},
                                   {"A", "B", "100", "100"},
                                   {"A", "D", "50", "100", "Leśna"},
                                   {"D", "E", "70", "100"}});
  // The branch A-D-E has two segments, so it is a route and not a stub. It begins at A, which is
  // still part of Z-B, and so its first 50 m count: 50 + 70 = 120 m.
  const RouteList list = CollectRoutes(doc);
  ASSERT_EQ(list.texts.size(), 2u);
  EXPECT_EQ(list.texts[1], "A - E / Leśna");
  EXPECT_EQ(doc.network.nodes[static_cast<std::size_t>(list.routes[1].StartNode)].Name, "A");
  EXPECT_DOUBLE_EQ(list.routes[1].RouteLength, 120.0);
}

TEST(PiezoRoutes, MyRouteComesFirstWithTwoNodes) {
  Document doc = Calculated({{"Z", "A", "100", "100"}, {"A", "B", "100", "100"}});
  // Each entry holds a node's name and its distance from the entry before, 0 for the first. A
  // single node spans no segment, so only the network's own route Z-B is listed until A is added.
  doc.route = {{"Z", {0.0}}};
  EXPECT_EQ(CollectRoutes(doc).texts.size(), 1u);
  doc.route.push_back({"A", {100.0}});
  const RouteList list = CollectRoutes(doc);
  ASSERT_EQ(list.texts.size(), 2u);
  EXPECT_EQ(list.texts[0], "Moja trasa");
  EXPECT_TRUE(list.routes[0].IsMyRoute);
}

// A chain of 9999 segments: one route, walked without a deep stack.
TEST(PiezoRoutes, LongChainKeepsTheStackFlat) {
  // Built by hand without CalculateVariant: collecting routes needs the analysed network but no
  // calculated heads.
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  constexpr int kSegments = 9999;
  // Rows are filled from 1 to 9999 and row 0 is left alone, so the grid needs one row more than
  // there are segments.
  doc.grid.SetRowCount(kSegments + 1);
  for (int r = 1; r <= kSegments; ++r) {
    const std::vector<std::string> row =
        NetRow(std::to_string(r), r == 1 ? "Z" : "N" + std::to_string(r - 1),
               "N" + std::to_string(r), "10", "0", "100", std::to_string(r), "0");
    for (std::size_t c = 0; c < row.size(); ++c)
      doc.grid.SetText(r, static_cast<int>(c) + 1, row[c]);
  }
  ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed);
  const RouteList list = CollectRoutes(doc);
  ASSERT_EQ(list.texts.size(), 1u);
  // The first segment has no name: nothing follows the route's ends.
  EXPECT_EQ(list.texts[0], "Z - N9999");
  // 9999 segments of 10 m each.
  EXPECT_NEAR(list.LongestRoute, 99990.0, 1e-6);
}

// --- Geometry ------------------------------------------------------------------------------

TEST(PiezoGeometry, BoxAndScales) {
  Document doc = Calculated({{"Z", "A", "100", "90"}, {"A", "B", "300", "120"}});
  // The 1000 units of width leave 100 at each side, so 400 m get 800 units, 2 a metre. The range
  // of 60 m takes 4/7 of the height, about 286 units. The last argument is the length to be spread
  // over the width, normally the longest route, so that charts share one scale.
  const ChartGeometry g = ComputeChartGeometry(doc, 10, 20, 1000, 500, 400.0);
  EXPECT_EQ(g.margin, 100);
  EXPECT_EQ(g.band, 150);
  EXPECT_EQ(g.baseline, 20 + 500 - 150);
  EXPECT_TRUE(g.terrain);
  EXPECT_DOUBLE_EQ(g.vmin, 90.0);   // the lowest terrain
  EXPECT_DOUBLE_EQ(g.vmax, 150.0);  // the source's pressure line
  EXPECT_EQ(g.axisMin, 90);         // round(89.6)
  EXPECT_DOUBLE_EQ(g.vScale, (4.0 / 7.0) * 500.0 / 60.0);
  EXPECT_DOUBLE_EQ(g.hScale, 800.0 / 400.0);
  // The second argument is the distance at which the axis starts: (250 − 50) · 2 = 400 units, plus
  // the box's left edge 10 and the margin 100.
  EXPECT_EQ(g.X(250.0, 50.0), 10 + 400 + 100);
  EXPECT_EQ(g.Y(90.0), g.baseline);
}

TEST(PiezoGeometry, WithoutTerrainTheRangeComesFromThePressureLines) {
  // A terrain of 0 at the source and at every node counts as terrain not given. Otherwise 0 would
  // become the lowest value and squeeze the pressure lines into the top of the chart.
  const Document doc = Calculated({{"Z", "A", "500", "0"}, {"A", "B", "800", "0"}}, "0");
  const ChartGeometry g = ComputeChartGeometry(doc, 0, 0, 1000, 500, 1300.0);
  EXPECT_FALSE(g.terrain);
  EXPECT_DOUBLE_EQ(g.vmin, doc.calc.LowestHead);
  EXPECT_DOUBLE_EQ(g.vmax, 150.0);
  // The head loss along the pipes must leave a real range here; equal heads take the separate path
  // tested below.
  EXPECT_LT(g.vmin, g.vmax);

  // No terrain band is drawn.
  const RouteList list = CollectRoutes(doc);
  FixedMeasurer measurer;
  draw::DrawList drawing;
  draw::Canvas canvas(drawing, measurer, {0, 0, 1000, 500});
  ScriptedDialogs dialogs;
  DrawChart(canvas, doc, list, 0, 0, 0, 1000, 500, true, ChartStyle{}, dialogs);
  EXPECT_TRUE(All<draw::Polygon>(drawing).empty());
  EXPECT_TRUE(Has(Texts(drawing), "Trasa Z - B"));
}

TEST(PiezoGeometry, EqualLowestAndHighestUseATenthOfAMetre) {
  Document doc = NewDocument();
  // The fields are set directly, with no network, to get a range of exactly zero. Dividing by it
  // would give an infinite scale, so 0.1 m stands in: 4/7 · 350 / 0.1 = 2000 units a metre.
  doc.calc.LowestHead = doc.calc.HighestHead = 120.0;
  doc.analysis.TerrainMin = doc.analysis.TerrainMax = 0.0;
  const ChartGeometry g = ComputeChartGeometry(doc, 0, 0, 700, 350, 100.0);
  EXPECT_DOUBLE_EQ(g.vScale, (4.0 / 7.0) * 350.0 / 0.1);
  EXPECT_EQ(g.axisMin, 120);  // round(119.6)
}

// vScale is in device units a metre, height is that of the box in device units, and step is the
// distance between axis lines in metres.
struct StepCase {
  const char* name;
  double vScale;
  std::int64_t height;
  std::int64_t step;
};

class AxisSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(AxisSteps, Step) {
  EXPECT_EQ(AxisStep(GetParam().vScale, GetParam().height), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(PiezoGeometry, AxisSteps,
                         ::testing::Values(StepCase{"TenMetresFarEnoughApart", 5.0, 1000, 10},
                                           StepCase{"TenMetresJustFarEnough", 2.0, 1000, 10},
                                           StepCase{"CloseLinesEveryFiftyUnits", 1.0, 1000, 50},
                                           StepCase{"VeryCloseLines", 0.01, 1000, 5000},
                                           StepCase{"TinyBoxKeepsTenMetres", 0.01, 40, 10},
                                           StepCase{"NeverBelowOneMetre", 300.0, 200000, 1}),
                         [](const testing::TestParamInfo<StepCase>& p) {
                           // gtest accepts only letters, digits and underscores in these names,
                           // and they must be unique within the suite.
                           return std::string(p.param.name);
                         });

// The length is that of the bar in device units; kilometre tells whether it stands for 1 km or for
// 100 m.
struct BarCase {
  const char* name;
  double longestRoute;
  bool printing;
  bool kilometre;
  std::int64_t length;
};

class ScaleBars : public ::testing::TestWithParam<BarCase> {};

// A box 900 units wide: 720 units for the longest route.
TEST_P(ScaleBars, Choice) {
  const BarCase& c = GetParam();
  Document doc = NewDocument();
  const ChartGeometry g = ComputeChartGeometry(doc, 0, 0, 900, 400, c.longestRoute);
  FixedMeasurer measurer;
  draw::DrawList list;
  draw::Canvas canvas(list, measurer, {0, 0, 900, 400});
  // The font has to be set before the bar is chosen, because the choice depends on the measured
  // width of the label.
  canvas.fontPoints = 7.0;
  // The 300 m are the length of the route being drawn and appear only in the label. The bar's
  // length follows from the longest route in g, so the label stays the same in cases with
  // different scales.
  const ScaleBar bar = ChooseScaleBar(canvas, g, 300.0, c.printing);
  EXPECT_EQ(bar.kilometre, c.kilometre);
  EXPECT_EQ(bar.length, c.length);
  const std::string unit = c.kilometre ? " = 1km" : " = 100m";
  EXPECT_EQ(bar.label, c.printing ? unit : unit + " (długość trasy = 300 m)");
}

// With 720 units for the longest route, 100 m of 300 m are 240 units, 1 km of 5000 m is 144 and
// 100 m of 1000 m are 72. In the last case the kilometre label has 30 characters of 5.25 units,
// about 158; with a bar of 720 that would leave just 22 of the box's 900 units.
INSTANTIATE_TEST_SUITE_P(
    PiezoGeometry, ScaleBars,
    ::testing::Values(BarCase{"ShortRouteHundredMetres", 300.0, false, false, 240},
                      BarCase{"LongRouteKilometre", 5000.0, false, true, 144},
                      BarCase{"LongRouteOnPaper", 5000.0, true, true, 144},
                      // 1 km = 720 units leaves no room for its label.
                      BarCase{"KilometreWithoutRoomForItsLabel", 1000.0, false, false, 72}),
    [](const testing::TestParamInfo<BarCase>& p) { return std::string(p.param.name); });

// A colour index of −1 means none chosen. The first variant then gets black, and a later one
// repeats the colour before it: {−1, 3, −1} gives black, 3, 3. The extra parentheses around C{...}
// keep the macro from splitting its arguments at the commas inside the braces.
TEST(PiezoGeometry, LineColoursKeepThePenWhenNoneIsChosen) {
  using C = std::array<draw::Rgb, 3>;
  EXPECT_EQ(VariantLineColours({0, 4, 2}), (C{kLineColours[0], kLineColours[4], kLineColours[2]}));
  EXPECT_EQ(VariantLineColours({-1, 3, -1}), (C{draw::kBlack, kLineColours[3], kLineColours[3]}));
}

// --- Charts --------------------------------------------------------------------------------

class PiezoDrawing : public ::testing::Test {
protected:
  // Routes are collected afresh on every call because a test may have changed doc.route since the
  // last one. The drawing is emptied, but the dialogs are not: messages add up over several calls
  // within one test.
  void Draw(const Document& doc, std::size_t route, const ChartStyle& style = {}) {
    routes = CollectRoutes(doc);
    drawing.items.clear();
    draw::Canvas canvas(drawing, measurer, {0, 0, 1000, 500});
    DrawChart(canvas, doc, routes, route, 0, 0, 1000, 500, true, style, dialogs);
  }

  FixedMeasurer measurer;
  draw::DrawList drawing;
  RouteList routes;
  ScriptedDialogs dialogs;
};

// The stub's name goes on the second label line, the main path's on the first; the stub's
// terrain is the darker green.
TEST_F(PiezoDrawing, StubOnTheSecondLabelLine) {
  const Document doc = Calculated({{"Z", "A", "100", "100"},
                                   {"A", "B", "200", "102"},
                                   {"A", "S", "30", "101"},
                                   {"B", "C", "150", "103"}});
  Draw(doc, 0);
  const std::int64_t h = measurer.Height(7.0);
  // The label band is three tenths of the height, so it starts at y 350. The first line of names
  // sits one unit below, at 351; the second is a line height lower, 7 · 1.5 = 10.5 rounded to 11,
  // at 361.
  const std::int64_t labelTop = 500 - 3 * (500 / 10);
  ASSERT_TRUE(TextOf(drawing, "C").has_value());
  EXPECT_EQ(TextOf(drawing, "C")->at.y, labelTop + 1);
  ASSERT_TRUE(TextOf(drawing, "S").has_value());
  EXPECT_EQ(TextOf(drawing, "S")->at.y, labelTop + h);
  const auto polygons = All<draw::Polygon>(drawing);
  // One terrain polygon for each segment. The walk visits the stub after the main path, so its
  // polygon comes last.
  ASSERT_EQ(polygons.size(), 4u);
  EXPECT_EQ(polygons[0].fill, kTerrainFill);
  EXPECT_EQ(polygons[3].fill, kBranchTerrainFill);
  EXPECT_TRUE(Has(Texts(drawing), "Trasa Z - C"));
  EXPECT_TRUE(Has(Texts(drawing), "Z"));  // the start label
  EXPECT_TRUE(Has(Texts(drawing), "[m H2O]"));
  EXPECT_TRUE(Has(Texts(drawing), " = 100m (długość trasy = 450 m)"));
}

// Names on the first line that would overlap the last one written are left out; side branch
// names are always written.
TEST_F(PiezoDrawing, OverlappingNamesLeftOut) {
  // The route is 402 m long on 800 units, about 2 units a metre. WEZEL2 lies some 4 units after
  // WEZEL1, whose name is 32 units wide, so the two would overlap; WEZEL3 is almost 600 units
  // further on.
  const Document doc = Calculated({{"Z", "WEZEL1", "100", "100"},
                                   {"WEZEL1", "WEZEL2", "2", "100"},
                                   {"WEZEL1", "BOK1", "1", "100"},
                                   {"WEZEL2", "WEZEL3", "300", "100"},
                                   {"WEZEL2", "BOK2", "1", "100"}});
  Draw(doc, 0);
  const std::vector<std::string> texts = Texts(drawing);
  EXPECT_TRUE(Has(texts, "WEZEL1"));
  EXPECT_FALSE(Has(texts, "WEZEL2"));  // 2 m after WEZEL1
  EXPECT_TRUE(Has(texts, "WEZEL3"));
  EXPECT_TRUE(Has(texts, "BOK1"));
  EXPECT_TRUE(Has(texts, "BOK2"));
}

// With a second variant both pressure lines are drawn and the legend names the multipliers.
TEST_F(PiezoDrawing, SecondVariantLineAndLegend) {
  const Document doc = Calculated({{"Z", "A", "300", "100"}, {"A", "B", "300", "100"}}, "100", 2);
  ChartStyle style;
  // One colour index for each variant, in order; the third is not used with two variants.
  style.colours = VariantLineColours({3, 1, 2});
  Draw(doc, 0, style);
  std::size_t red = 0, green = 0;
  for (const draw::Line& line : All<draw::Line>(drawing)) {
    // The comparison adds 0 or 1. The pen width of 2 sets the pressure lines apart from thinner
    // lines of the same colour. The route has two segments, hence two lines for each variant.
    red += line.pen.colour == kLineColours[3] && line.pen.width == 2;
    green += line.pen.colour == kLineColours[1] && line.pen.width == 2;
  }
  EXPECT_EQ(red, 2u);
  EXPECT_EQ(green, 2u);
  const auto legend = TextOf(drawing, " mnożnik= 1.5");
  ASSERT_TRUE(legend.has_value()) << testing::PrintToString(Texts(drawing));
  EXPECT_EQ(legend->colour, kLineColours[1]);
  EXPECT_TRUE(Has(Texts(drawing), " mnożnik= 1"));
}

TEST_F(PiezoDrawing, MyRouteWithANameNotInTheNetwork) {
  Document doc = Calculated({{"Z", "A", "100", "100"}, {"A", "B", "100", "100"}});
  // With two or more nodes this route is listed first, so index 0 below draws it and not Z-B. The
  // unknown X stops the chart before any text, although Z and A are valid.
  doc.route = {{"Z", {0.0}}, {"A", {100.0}}, {"X", {50.0}}};
  Draw(doc, 0);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Nie znaleziono w sieci węzła o nazwie X"});
  EXPECT_TRUE(All<draw::Text>(drawing).empty());  // the frame alone
}

TEST_F(PiezoDrawing, MyRouteTooShort) {
  Document doc = Calculated({{"Z", "A", "100", "100"}, {"A", "B", "100", "100"}});
  // Two nodes are enough to be listed as a route, so it is the total length of half a millimetre
  // that is refused. The scale divides by that length.
  doc.route = {{"Z", {0.0}}, {"A", {0.0005}}};
  Draw(doc, 0);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Za krótka Moja Trasa"});
  EXPECT_TRUE(All<draw::Text>(drawing).empty());
}

// "Moja trasa" spreads its own length across the box; a pair without a segment is left out
// with the route's message.
TEST_F(PiezoDrawing, MyRouteOnItsOwnScale) {
  Document doc =
      Calculated({{"Z", "A", "100", "100"}, {"A", "B", "300", "100"}, {"Z", "C", "50", "100"}});
  // C-Z runs against the direction in which the segment was entered and is still found. The length
  // is 50 + 100 + 300 = 450 m, more than the 400 m of the network's route Z-B, so the label shows
  // which of the two set the scale.
  doc.route = {{"C", {0.0}}, {"Z", {50.0}}, {"A", {100.0}}, {"B", {300.0}}};
  Draw(doc, 0);
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_TRUE(Has(Texts(drawing), "Moja trasa C - B"));
  EXPECT_TRUE(Has(Texts(drawing), " = 100m (długość trasy = 450 m)"));
  const auto name = TextOf(drawing, "B");
  ASSERT_TRUE(name.has_value());
  // B at the end of the axis: 100 + 800 units.
  EXPECT_EQ(name->at.x, 900 - measurer.Width("B", 7.0) / 2);

  // There is no segment between C and A. Unlike an unknown node name, this does not stop the
  // chart: the message is shown and the rest is drawn. The first drawing left no messages, so the
  // list compared below holds this drawing's message alone.
  doc.route = {{"C", {0.0}}, {"A", {100.0}}, {"B", {300.0}}};
  Draw(doc, 0);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{
                                 "\"Moja trasa\" sygnalizuje: Nie ma takiego odcinka: (C - A)"});
  EXPECT_EQ(All<draw::Polygon>(drawing).size(), 1u);  // A-B only
}

// --- Pages ---------------------------------------------------------------------------------

std::vector<std::size_t> LegendPositions(const std::vector<std::vector<ChartSlot>>& pages) {
  std::vector<std::size_t> legends;
  // Counts over the whole job and does not start again on a new page, so the first chart of a
  // second page of four is position 5.
  std::size_t i = 0;
  for (const auto& page : pages) {
    for (const ChartSlot& slot : page) {
      ++i;
      if (slot.legend) legends.push_back(i);
    }
  }
  return legends;
}

struct PageCase {
  const char* name;
  int perPage;
  std::size_t charts;
  std::vector<std::size_t> pageSizes;
  std::vector<std::size_t> legends;  // 1-based positions in the job
};

class ChartPageLayouts : public ::testing::TestWithParam<PageCase> {};

TEST_P(ChartPageLayouts, PagesAndLegends) {
  const PageCase& c = GetParam();
  const auto pages = ChartPages(c.perPage, c.charts, 4000, 6000);
  std::vector<std::size_t> sizes;
  for (const auto& page : pages) sizes.push_back(page.size());
  EXPECT_EQ(sizes, c.pageSizes);
  EXPECT_EQ(LegendPositions(pages), c.legends);
}

// At one or two charts a page each chart has a legend. At four it is the fourth of each page and
// at six the fifth; a page that does not reach that place has none. At ten only position 5 has
// one, and position 15 on the second page goes without.
INSTANTIATE_TEST_SUITE_P(PiezoPages, ChartPageLayouts,
                         ::testing::Values(PageCase{"OneAPage", 1, 3, {1, 1, 1}, {1, 2, 3}},
                                           PageCase{"TwoAPage", 2, 3, {2, 1}, {1, 2, 3}},
                                           PageCase{"SevenAtFour", 4, 7, {4, 3}, {4}},
                                           PageCase{"EightAtFour", 4, 8, {4, 4}, {4, 8}},
                                           PageCase{"SevenAtSix", 6, 7, {6, 1}, {5}},
                                           PageCase{"FourAtTen", 10, 4, {4}, {}},
                                           PageCase{"TwentyOneAtTen", 10, 21, {10, 10, 1}, {5}}),
                         [](const testing::TestParamInfo<PageCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(PiezoPages, SlotBoxes) {
  const std::int64_t pw = 4000, ph = 6000;
  // b is the top of the chart area and d its height: 450 and 6000 − 450 − 150 = 5400 here. Pages
  // with several charts divide d among their rows.
  const std::int64_t b = 3 * (ph / 40), d = ph - b - ph / 40;
  auto one = ChartPages(1, 1, pw, ph);
  // A single chart does not use b and d: it starts at 300, is 4500 high and leaves the lowest 1200
  // units of the page free.
  EXPECT_EQ(one[0][0].top, ph / 20);
  EXPECT_EQ(one[0][0].width, pw);
  EXPECT_EQ(one[0][0].height, 3 * (ph / 4));
  auto three = ChartPages(3, 3, pw, ph);
  EXPECT_EQ(three[0][2].top, b + (2 * d) / 3);
  EXPECT_EQ(three[0][2].height, d / 3);
  auto ten = ChartPages(10, 10, pw, ph);
  // Ten charts stand in two columns of five, filled downwards: index 4 is the bottom of the left
  // column and index 5 the top of the right. Each column is (4000 − 200) / 2 = 1900 units wide.
  EXPECT_EQ(ten[0][4].left, pw / 20);
  EXPECT_EQ(ten[0][4].top, b + (4 * d) / 5);
  EXPECT_EQ(ten[0][5].left, pw / 20 + (pw - pw / 20) / 2);
  EXPECT_EQ(ten[0][5].top, b);
  EXPECT_EQ(ten[0][9].width, (pw - pw / 20) / 2);
}

// Seven routes at four a page: two pages, the header on each, the scale bar on the fourth
// chart only; the charts of a multi-chart page have no values on the right at six and more.
TEST(PiezoPages, PrintoutOfSevenRoutes) {
  // The chain Z-A0-...-A7 is the main route, and each of A0 to A6 carries a branch of two
  // segments, long enough to be a route of its own. That makes 1 + 7 = 8 routes, of which the
  // first seven are printed.
  std::vector<Row> rows = {{"Z", "A0", "100", "100"}};
  for (int i = 0; i < 7; ++i) {
    const std::string a = "A" + std::to_string(i);
    const std::string next = "A" + std::to_string(i + 1);
    rows.push_back({a, next, "100", "100"});
    rows.push_back({a, "B" + std::to_string(i), "50", "100"});
    rows.push_back({"B" + std::to_string(i), "C" + std::to_string(i), "50", "100"});
  }
  Document doc = Calculated(rows);
  doc.settings.ObjectText = "Osiedle";
  const RouteList routes = CollectRoutes(doc);
  ASSERT_EQ(routes.routes.size(), 8u);
  const std::vector<std::size_t> selected = {0, 1, 2, 3, 4, 5, 6};
  FixedMeasurer measurer;
  ScriptedDialogs dialogs;
  for (const int perPage : {4, 6}) {
    draw::DrawList list;
    draw::Canvas canvas(list, measurer, {0, 0, 4000, 6000});
    DrawChartsPrintout(canvas, doc, routes, selected, perPage, 4000, 6000, 8,
                       VariantLineColours({0, 4, 2}), "24.12.2026", dialogs);
    // A break stands between pages and not after the last: seven charts make 4 + 3 or 6 + 1, two
    // pages and one break either way.
    EXPECT_EQ(All<draw::PageBreak>(list).size(), 1u);
    const std::vector<std::string> texts = Texts(list);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Osiedle / Linie ciśnień i rzędnych terenu"),
              2);
    // The prefix matches both " = 100m" and " = 1km", so the count does not depend on which bar
    // was chosen.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.starts_with(" = 1"); }),
              1)
        << perPage;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "24.12.2026"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kIdentificationLine), 2);
  }
}

TEST(PiezoPages, OneChartAPageCarriesTheTitleBlock) {
  Document doc = Calculated({{"Z", "A", "100", "100"}, {"A", "B", "100", "100"}});
  doc.settings.ObjectText = "Osiedle";
  const RouteList routes = CollectRoutes(doc);
  FixedMeasurer measurer;
  ScriptedDialogs dialogs;
  draw::DrawList list;
  draw::Canvas canvas(list, measurer, {0, 0, 6000, 4000});
  DrawChartsPrintout(canvas, doc, routes, {0}, 1, 6000, 4000, 8, VariantLineColours({0, 4, 2}),
                     "24.12.2026", dialogs);
  const std::vector<std::string> texts = Texts(list);
  EXPECT_TRUE(Has(texts, "Linia ciśnienia i rzędnej terenu"));
  EXPECT_TRUE(Has(texts, "Obiekt: Osiedle"));
  // The whole text of the label: on paper the route's length is left out. At 4800 units for 200 m,
  // a kilometre would take 24000 units, far more than the page, so the bar stands for 100 m.
  EXPECT_TRUE(Has(texts, " = 100m"));
  EXPECT_TRUE(Has(texts, kIdentificationLine));
  EXPECT_TRUE(All<draw::PageBreak>(list).empty());
}

}  // namespace
}  // namespace telva
