// What the schematic decides without a painter, as tables of cases.
#include "reports/SchematicGeometry.h"

#include "model/CalculationPage.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/TestCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace telva {

// Checks the schematic's calculations without drawing: mapping between plan and device, value
// classes and the pieces they split a segment into, labels, arrowheads, visibility, zoom and print
// windows, extents and node positions. The table-driven groups pair a case struct with a
// parameterised fixture, whose one TEST_P makes the call and compares, so a new case is a new
// table row. Plain TESTs take what does not fit a table, such as round trips and lookups in a
// document. Plan Y grows upwards and device Y downwards, which shapes many of the expected
// numbers. The PrintTo overloads let GoogleTest show failed comparisons as coordinates.
void PrintTo(const GradedPiece& p, std::ostream* os) {
  *os << "(" << p.from.x << "," << p.from.y << ")-(" << p.to.x << "," << p.to.y << ") class "
      << p.cls;
}

namespace draw {
// Has to stand in namespace draw, because GoogleTest finds PrintTo by argument-dependent lookup,
// which searches the namespace of Point. In the anonymous namespace below it would not be found.
void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }
}  // namespace draw

namespace {

using draw::DeviceRect;
using draw::Point;
using test::CaseName;

// --- Transform -------------------------------------------------------------------------

struct TransformCase {
  std::string label;
  DeviceRect rect;
  NetworkExtent window;
  // When false, ComputeTransform must return nothing and the points below are not compared.
  bool drawn;
  // Where two plan points land.
  std::int64_t x1, y1;
  Point p1;
  std::int64_t x2, y2;
  Point p2;
};

// The table runs as Schematic/Transform, so the plain TEST further down can use the suite name
// Transform without clashing with this fixture.
class Transform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(Transform, MapsThePlanOntoTheRectangle) {
  const TransformCase& c = GetParam();
  // The smaller ratio of drawing area to plan extent becomes the scale, and the other direction is
  // centred. In TallerThanWide an area of 180 × 90 meets a plan of 10 × 10: the scale is 9, the
  // drawing 90 wide, and its left edge lies at 10 + (180 − 90) / 2 = 55.
  const std::optional<SchematicTransform> t = ComputeTransform(c.rect, c.window);
  // An assertion that stops the test, since going on after a mismatch could dereference an empty
  // optional.
  ASSERT_EQ(t.has_value(), c.drawn);
  if (!c.drawn) return;
  EXPECT_EQ(ToDevice(*t, c.x1, c.y1), c.p1);
  EXPECT_EQ(ToDevice(*t, c.x2, c.y2), c.p2);
}

// These two limits lie 4294967295 apart, more than 32 bits can hold, so WholeInt32Range fails if
// an extent is subtracted before it is widened.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Rectangle 0..200 × 0..100: margins 10 and 5, so the drawing spans x 10..190, y 5..95.
INSTANTIATE_TEST_SUITE_P(
    Schematic, Transform,
    ::testing::Values(
        TransformCase{
            "FiveByFiveIsTooSmall", {0, 0, 200, 100}, {0, 5, 0, 5}, false, 0, 0, {}, 0, 0, {}},
        TransformCase{"NoNodesIsTooSmall",
                      {0, 0, 200, 100},
                      {100000000, -100000000, 100000000, -100000000},
                      false,
                      0,
                      0,
                      {},
                      0,
                      0,
                      {}},
        // Six units in X alone: scaled on X, the flat Y extent divides by 1 and is centred.
        TransformCase{"SixUnitsInXOnly",
                      {0, 0, 200, 100},
                      {0, 6, 7, 7},
                      true,
                      0,
                      7,
                      {10, 50},
                      6,
                      7,
                      {190, 50}},
        TransformCase{"SixUnitsInYOnly",
                      {0, 0, 200, 100},
                      {3, 3, 0, 6},
                      true,
                      3,
                      6,
                      {100, 5},
                      3,
                      0,
                      {100, 95}},
        // Y governs (90/10 < 180/10): X is centred, the plan's top lands at the top margin.
        TransformCase{"TallerThanWide",
                      {0, 0, 200, 100},
                      {0, 10, 0, 10},
                      true,
                      0,
                      10,
                      {55, 5},
                      10,
                      0,
                      {145, 95}},
        TransformCase{"OffsetRectangle",
                      {100, 50, 300, 150},
                      {0, 6, 0, 3},
                      true,
                      0,
                      3,
                      {110, 55},
                      6,
                      0,
                      {290, 145}},
        TransformCase{"WholeInt32Range",
                      {0, 0, 2000, 1000},
                      {kMin32, kMax32, kMin32, kMax32},
                      true,
                      kMin32,
                      kMax32,
                      {550, 50},
                      kMax32,
                      kMin32,
                      {1450, 950}}),
    CaseName<TransformCase>);

TEST(Transform, PlanPointsComeBackFromTheDevice) {
  const auto t = ComputeTransform({0, 0, 1000, 1000}, {-500, 500, -500, 500});
  ASSERT_TRUE(t);
  // The scale is 900 / 1000 = 0.9, so the way back has to round to the nearest unit. -123 lies 377
  // units from the left edge, which gives 339.3 and is rounded to 339; dividing by 0.9 gives
  // 376.7, and cutting that off instead of rounding would return -124.
  for (std::int64_t v : {-500, -123, 0, 77, 500}) {
    const PlanPoint p = ToPlan(*t, ToDevice(*t, v, -v));
    EXPECT_EQ(p.x, v);
    EXPECT_EQ(p.y, -v);
  }
}

// --- Classes ---------------------------------------------------------------------------

struct ClassCase {
  std::string label;
  double value;
  int cls;
};

class Classes : public ::testing::TestWithParam<ClassCase> {};

// The flow classes of a calculation whose largest flow is 10: 0, ¼, ½, ¾ of it.
TEST_P(Classes, BoundsBelongToTheLowerClass) {
  // The class is one more than the position of the last bound strictly exceeded. 2.5 exceeds 0
  // alone and is class 2, while 2.5000001 also exceeds 2.5 and is class 3. NaN compares false with
  // every bound and so ends in class 1.
  const ClassBoundRow flows = {0.0, 2.5, 5.0, 7.5};
  EXPECT_EQ(ClassOf(GetParam().value, flows), GetParam().cls);
}

INSTANTIATE_TEST_SUITE_P(
    Schematic, Classes,
    ::testing::Values(ClassCase{"Negative", -1.0, 1}, ClassCase{"Zero", 0.0, 1},
                      ClassCase{"JustAboveZero", 1e-12, 2},
                      ClassCase{"QuarterOfTheLargest", 2.5, 2},
                      ClassCase{"AboveAQuarter", 2.5000001, 3}, ClassCase{"Half", 5.0, 3},
                      ClassCase{"ThreeQuarters", 7.5, 4}, ClassCase{"Largest", 10.0, 5},
                      ClassCase{"NoNumber", std::nan(""), 1}),
    CaseName<ClassCase>);

// 30 exceeds the first and the third bound. Counting the bounds exceeded would give class 3, but
// the position of the last one gives 4.
TEST(Classes, LaterBoundsOverrideEarlierOnes) {
  // Bounds typed out of order: the last bound exceeded decides.
  EXPECT_EQ(ClassOf(30.0, {0.0, 50.0, 20.0, 60.0}), 4);
  EXPECT_EQ(ClassColour(1), (draw::Rgb{0, 0, 255}));
  EXPECT_EQ(ClassColour(2), (draw::Rgb{0, 255, 255}));
  EXPECT_EQ(ClassColour(3), (draw::Rgb{0, 255, 0}));
  EXPECT_EQ(ClassColour(4), (draw::Rgb{255, 255, 0}));
  EXPECT_EQ(ClassColour(5), (draw::Rgb{255, 0, 0}));
}

// --- Graded segments -------------------------------------------------------------------

struct GradedCase {
  std::string label;
  Point a;
  double va;
  Point b;
  double vb;
  // Listed from the end with the larger value to the other, so a and b change places when vb is
  // larger. With equal values the single piece runs from a to b.
  std::vector<GradedPiece> pieces;
};

class Graded : public ::testing::TestWithParam<GradedCase> {};

TEST_P(Graded, PiecesRunFromTheLargerValue) {
  // Bounds are placed by linear interpolation. AllFiveClasses falls from 70 to -10 over a length
  // of 80, one per unit, so 60, 25, 15 and 0 are passed at 10, 45, 55 and 70.
  const ClassBoundRow bounds = {0.0, 15.0, 25.0, 60.0};
  const GradedCase& c = GetParam();
  EXPECT_EQ(GradedSegmentPieces(c.a, c.va, c.b, c.vb, bounds), c.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Schematic, Graded,
    ::testing::Values(
        // 30 → 10 crosses 25 at a quarter and 15 at three quarters of the way.
        GradedCase{"StraddlesTwoBounds",
                   {0, 0},
                   30.0,
                   {100, 0},
                   10.0,
                   {{{0, 0}, {25, 0}, 4}, {{25, 0}, {75, 0}, 3}, {{75, 0}, {100, 0}, 2}}},
        GradedCase{"LargerValueAtTheEnd",
                   {0, 0},
                   10.0,
                   {100, 0},
                   30.0,
                   {{{100, 0}, {75, 0}, 4}, {{75, 0}, {25, 0}, 3}, {{25, 0}, {0, 0}, 2}}},
        GradedCase{"EqualValues", {0, 0}, 20.0, {0, 80}, 20.0, {{{0, 0}, {0, 80}, 3}}},
        GradedCase{"OneClass", {5, 5}, 16.0, {50, 50}, 24.0, {{{50, 50}, {5, 5}, 3}}},
        // Ending exactly on a bound: the end belongs to the lower class, no empty piece.
        GradedCase{"EndsOnABound", {0, 0}, 35.0, {0, 100}, 25.0, {{{0, 0}, {0, 100}, 4}}},
        GradedCase{"AllFiveClasses",
                   {0, 0},
                   70.0,
                   {80, 0},
                   -10.0,
                   {{{0, 0}, {10, 0}, 5},
                    {{10, 0}, {45, 0}, 4},
                    {{45, 0}, {55, 0}, 3},
                    {{55, 0}, {70, 0}, 2},
                    {{70, 0}, {80, 0}, 1}}}),
    CaseName<GradedCase>);

// With unsorted bounds the inner cuts are left open. What must hold is that the splitting ends,
// yields at most one piece per class and still covers the segment from end to end.
TEST(Graded, BoundsOutOfOrderStillEnd) {
  const auto pieces = GradedSegmentPieces({0, 0}, 100.0, {100, 0}, -100.0, {50.0, 0.0, 80.0, 20.0});
  // front and back below are undefined on an empty vector, so the test stops here if there are no
  // pieces.
  ASSERT_FALSE(pieces.empty());
  EXPECT_LE(pieces.size(), 5u);
  EXPECT_EQ(pieces.front().from, (Point{0, 0}));
  EXPECT_EQ(pieces.back().to, (Point{100, 0}));
}

// --- Segment labels --------------------------------------------------------------------

struct LabelCase {
  std::string label;
  Point p1, p2;
  // Widths of the upper and the lower text. One that is too long for the segment suppresses both,
  // as LowerTextTooLong shows.
  std::int64_t w1, w2;
  bool drawn;
  // In tenths of a degree, positive counter-clockwise: a rise of 80 over a run of 60 is 53.1
  // degrees, hence 531.
  int escapement;
  Point above, below;
};

class Labels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(Labels, SitOnAndHangUnderTheSegment) {
  const LabelCase& c = GetParam();
  // Each text is centred along the segment, and the upper one is then moved off it by the label
  // height. In UpToTheRight the middle is (30, 60) and the direction (0.6, -0.8). Half of 40 back
  // gives (18, 76), and 10 across gives (10, 70). The lower text goes back by 10 and stays on the
  // line at (24, 68).
  const SegmentLabelPlacement place = PlaceSegmentLabels(c.p1, c.p2, c.w1, c.w2, 10);
  ASSERT_EQ(place.drawn, c.drawn);
  if (!c.drawn) return;
  EXPECT_EQ(place.escapement, c.escapement);
  EXPECT_EQ(place.above, c.above);
  EXPECT_EQ(place.below, c.below);
}

// Label height 10.
INSTANTIATE_TEST_SUITE_P(
    Schematic, Labels,
    ::testing::Values(
        LabelCase{"RoundedLengthIsHeightPlusTwo", {0, 0}, {12, 0}, 1, 1, false, 0, {}, {}},
        LabelCase{"JustLongerThanHeightPlusTwo", {0, 0}, {13, 0}, 4, 2, true, 0, {4, -10}, {5, 0}},
        LabelCase{"TextAsLongAsTheSegment", {0, 0}, {100, 0}, 100, 20, false, 0, {}, {}},
        LabelCase{"LowerTextTooLong", {0, 0}, {100, 0}, 20, 101, false, 0, {}, {}},
        LabelCase{"Rightwards", {0, 100}, {100, 100}, 40, 20, true, 0, {30, 90}, {40, 100}},
        // Leftwards: the texts still read left to right, centred on the segment.
        LabelCase{"Leftwards", {100, 100}, {0, 100}, 40, 20, true, 0, {30, 90}, {40, 100}},
        // Vertical drawn downwards: reading upwards beside it.
        LabelCase{"VerticalDownwards", {50, 0}, {50, 100}, 40, 20, true, 900, {40, 70}, {50, 60}},
        LabelCase{"VerticalUpwards", {50, 100}, {50, 0}, 40, 20, true, 900, {40, 70}, {50, 60}},
        LabelCase{"UpToTheRight", {0, 100}, {60, 20}, 40, 20, true, 531, {10, 70}, {24, 68}},
        LabelCase{"UpToTheLeft", {60, 100}, {0, 20}, 40, 20, true, -531, {26, 38}, {24, 52}}),
    CaseName<LabelCase>);

TEST(Labels, NoDirectionTurnsThemUpsideDown) {
  for (int degrees = 0; degrees < 360; degrees += 15) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    // Y is negated so that the angle runs counter-clockwise on a device whose Y grows downwards. A
    // length of about 200 exceeds both texts and the label height, so a label is due in every
    // direction tried.
    const Point p2{std::llround(200.0 * std::cos(a)), -std::llround(200.0 * std::sin(a))};
    const SegmentLabelPlacement place = PlaceSegmentLabels({0, 0}, p2, 40, 20, 10);
    EXPECT_TRUE(place.drawn) << degrees;
    // Past 900 in either direction the text would be read upside down.
    EXPECT_GE(place.escapement, -900) << degrees;
    EXPECT_LE(place.escapement, 900) << degrees;
  }
}

// --- Arrowheads ------------------------------------------------------------------------

struct ArrowCase {
  std::string label;
  Point p1, p2;
  // Where the tip lies on the way from p1 to p2: 0.75 of the way from x 100 to x 0 is 25.
  double fraction;
  // Shift the finished head without turning it: 5, -5 takes the tip from (100, 0) to (105, -5).
  std::int64_t dx, dy;
  // The tip comes first. Arrays compare element by element, so the order of the two base corners
  // counts as well. Empty for a fraction of 0 and for a segment no longer than the head.
  std::optional<std::array<Point, 3>> corners;
};

class Arrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(Arrows, CornersOfTheHead) {
  const ArrowCase& c = GetParam();
  // In Diagonal the direction is (0.6, -0.8), so going back 10 from the tip (60, 20) puts the
  // middle of the base at (54, 28). Moving 4 to either side gives (57.2, 30.4) and (50.8, 25.6),
  // rounded to (57, 30) and (51, 26).
  EXPECT_EQ(ArrowHeadCorners(c.dx, c.dy, 10, 4, c.p1, c.p2, c.fraction), c.corners);
}

using Corners = std::array<Point, 3>;

// Length 10, half-width 4.
INSTANTIATE_TEST_SUITE_P(
    Schematic, Arrows,
    ::testing::Values(
        ArrowCase{
            "Rightwards", {0, 0}, {100, 0}, 1.0, 0, 0, Corners{{{100, 0}, {90, 4}, {90, -4}}}},
        ArrowCase{"ThreeQuartersLeftwards",
                  {100, 0},
                  {0, 0},
                  0.75,
                  0,
                  0,
                  Corners{{{25, 0}, {35, -4}, {35, 4}}}},
        ArrowCase{"Upwards", {50, 100}, {50, 0}, 1.0, 0, 0, Corners{{{50, 0}, {54, 10}, {46, 10}}}},
        ArrowCase{
            "Downwards", {50, 0}, {51, 100}, 1.0, 0, 0, Corners{{{51, 100}, {55, 90}, {47, 90}}}},
        ArrowCase{
            "Diagonal", {0, 100}, {60, 20}, 1.0, 0, 0, Corners{{{60, 20}, {57, 30}, {51, 26}}}},
        ArrowCase{
            "Shifted", {0, 0}, {100, 0}, 1.0, 5, -5, Corners{{{105, -5}, {95, -1}, {95, -9}}}},
        ArrowCase{"NotLongerThanTheHead", {0, 0}, {10, 0}, 1.0, 0, 0, std::nullopt},
        ArrowCase{"AtTheStart", {0, 0}, {100, 0}, 0.0, 0, 0, std::nullopt}),
    CaseName<ArrowCase>);

// --- Visibility ------------------------------------------------------------------------

TEST(Visible, EdgesIncludedAndSegmentsByTheirBox) {
  const DeviceRect rect{0, 0, 100, 50};
  EXPECT_TRUE(PointVisible(rect, {100, 50}));
  EXPECT_TRUE(PointVisible(rect, {0, 0}));
  EXPECT_FALSE(PointVisible(rect, {101, 10}));
  EXPECT_FALSE(PointVisible(rect, {10, -1}));
  // Both ends outside, crossing the rectangle.
  EXPECT_TRUE(SegmentVisible(rect, {-50, 25}, {150, 25}));
  // Shares just the corner (100, 50) with the rectangle, which is enough because edges count as
  // inside.
  EXPECT_TRUE(SegmentVisible(rect, {100, 50}, {200, 90}));
  EXPECT_FALSE(SegmentVisible(rect, {101, 0}, {200, 50}));
  EXPECT_FALSE(SegmentVisible(rect, {0, 51}, {100, 80}));
}

// --- Zoom and print windows ------------------------------------------------------------

TEST(ZoomWindow, NeedsSixPlanUnitsEachWay) {
  // Origin (10, 10), 10 device units per plan unit, plan window from x 0, top at y 100.
  SchematicTransform t;
  // With these values plan x is (device x − 10) / 10 and plan y is 100 − (device y − 10) / 10.
  t.OriginX = 10;
  t.OriginY = 10;
  t.Scale = 10.0L;
  t.XMin = 0;
  t.YMax = 100;
  EXPECT_FALSE(ZoomWindow(t, {10, 10}, {60, 110}));        // 5 units wide
  EXPECT_FALSE(ZoomWindow(t, {10, 10}, {110, 60}));        // 5 units high
  EXPECT_FALSE(ZoomWindow(t, {40, 40}, {40, 40}));         // a click
  const auto window = ZoomWindow(t, {70, 110}, {10, 10});  // dragged up to the left
  ASSERT_TRUE(window);
  // The drag ran backwards, so the corners have to be put in order. X spans 0 to (70 − 10) / 10 =
  // 6, the narrowest width accepted, and Y reaches from 100 down to 100 − (110 − 10) / 10 = 90.
  EXPECT_EQ(window->XMin, 0);
  EXPECT_EQ(window->XMax, 6);
  EXPECT_EQ(window->YMin, 90);
  EXPECT_EQ(window->YMax, 100);
  EXPECT_FALSE(window->SchematicUnavailable);
  // Nothing can be divided by a zero scale, so even the drag accepted above must give no window.
  t.Scale = 0.0L;
  EXPECT_FALSE(ZoomWindow(t, {70, 110}, {10, 10}));
}

struct PrintCase {
  std::string label;
  int zoom;
  std::int64_t hScroll, vScroll;
  NetworkExtent printed;
};

class PrintWindows : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintWindows, PrintThePartShown) {
  const NetworkExtent view{0, 900, 0, 600, false};
  const PrintCase& c = GetParam();
  // Scroll offsets count in magnified units and the vertical one from the top. TimesThreeScrolled
  // starts at 900 / 3 = 300 and shows 900 / 3 = 300 units, so X is 300..600. 600 / 3 = 200 below
  // the top of 600 gives a YMax of 400 and a YMin of 200. At zoom 1 the offsets are ignored.
  const NetworkExtent w = PrintWindow(view, c.zoom, 900, 600, c.hScroll, c.vScroll);
  EXPECT_EQ(w.XMin, c.printed.XMin);
  EXPECT_EQ(w.XMax, c.printed.XMax);
  EXPECT_EQ(w.YMin, c.printed.YMin);
  EXPECT_EQ(w.YMax, c.printed.YMax);
}

// A scroll box of 900 × 600 over a plan of 900 × 600 units.
INSTANTIATE_TEST_SUITE_P(
    Schematic, PrintWindows,
    ::testing::Values(PrintCase{"NotMagnified", 1, 500, 500, {0, 900, 0, 600}},
                      PrintCase{"TimesTwoAtTheTop", 2, 0, 0, {0, 450, 300, 600}},
                      PrintCase{"TimesThreeScrolled", 3, 900, 600, {300, 600, 200, 400}},
                      PrintCase{"TimesThreeAtTheEnd", 3, 1800, 1200, {600, 900, 0, 200}}),
    CaseName<PrintCase>);

// --- Extent -----------------------------------------------------------------------------

TEST(Extent, SpansTheWholeInt32RangeAndTheFiveUnitRule) {
  Document doc = NewDocument();
  test::SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "-2147483648", "0"}});
  test::SetRows(doc.grid, {test::NetRow("1", "Z", "A", "100", "0", "0", "2147483647", "3")});
  doc.counts.SourceCount = 1;
  doc.counts.SegmentRowCount = 1;
  // Besides returning the extent, the reset has to leave a drawable window in doc.schematic.View,
  // which the transform below is computed from.
  NetworkExtent e = ResetSchematicView(doc);
  EXPECT_EQ(e.XMin, kMin32);
  EXPECT_EQ(e.XMax, kMax32);
  EXPECT_FALSE(e.SchematicUnavailable);
  EXPECT_TRUE(ComputeTransform({0, 0, 1000, 500}, doc.schematic.View).has_value());
  // Within 5 units both ways: unavailable; 6 units in X alone: available.
  doc.zrodlaGrid.SetText(1, ZrodlaGrid::X, "0");
  // X now spans 0..5 and Y still 0..3. The extent is computed anew from the cells, so no further
  // reset is needed.
  doc.grid.SetText(1, Grid::X, "5");
  EXPECT_TRUE(ComputeNetworkExtent(doc).SchematicUnavailable);
  doc.grid.SetText(1, Grid::X, "6");
  EXPECT_FALSE(ComputeNetworkExtent(doc).SchematicUnavailable);
}

// --- Node positions --------------------------------------------------------------------

TEST(NodePositions, SourcesFirstThenTheFirstRowEndingThere) {
  Document doc = NewDocument();
  // Rows 2 and 4 are there to be passed over: Z is a source and keeps 5, 6 instead of 99, 99, and
  // A takes 10, 20 from row 1, not 77, 77 from row 4.
  test::SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "5", "6"}});
  test::SetRows(doc.grid, {test::NetRow("1", "Z", "A", "100", "0", "0", "10", "20"),
                           test::NetRow("2", "A", "Z", "100", "0", "0", "99", "99"),
                           test::NetRow("3", "A", "B", "100", "0", "0", "30", "40"),
                           test::NetRow("4", "B", "A", "100", "0", "0", "77", "77"),
                           test::NetRow("5", "Q", "C", "100", "0", "0", "50", "60")});
  doc.grid.SetRecord(3, Grid::Number, TWycof{true});
  doc.counts.SourceCount = 1;
  doc.counts.SegmentRowCount = 5;
  const NodePosition z = FindNodePosition(doc, "Z");
  EXPECT_TRUE(z.found && z.source);
  EXPECT_EQ(z.x, 5);
  EXPECT_EQ(z.y, 6);
  const NodePosition a = FindNodePosition(doc, "A");
  EXPECT_TRUE(a.found && !a.source);
  EXPECT_EQ(a.x, 10);
  // A withdrawn row still gives its end node a position.
  const NodePosition b = FindNodePosition(doc, "B");
  EXPECT_TRUE(b.found);
  EXPECT_EQ(b.x, 30);
  EXPECT_EQ(b.y, 40);
  // Q starts a row but ends none and is not a source, so there are no coordinates for it to take.
  EXPECT_FALSE(FindNodePosition(doc, "Q").found);
  // Rows beyond the count are not searched.
  doc.counts.SegmentRowCount = 4;
  EXPECT_FALSE(FindNodePosition(doc, "C").found);
}

}  // namespace
}  // namespace telva
