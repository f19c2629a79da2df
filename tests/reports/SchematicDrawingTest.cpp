// The schematic and its printout as primitive lists, measured with fixed text sizes.
#include "reports/SchematicDrawing.h"
#include "tests/reports/DrawingChecks.h"

#include "model/Utf8.h"

#include "tests/model/ModelFixtures.h"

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

// Draws a small network into a draw::DrawList and asserts on the recorded primitives, so text
// widths come from a fixed measurer instead of a real font. The fixture builds the document and a
// fixed window, Draw records the schematic afresh and returns its transform, and At uses that
// transform to turn plan coordinates into expected device points. A test therefore assigns the
// result of Draw to transform and asserts that it holds a value before it calls At. The printout
// tests bypass Draw and record DrawSchematicPage into a page list of their own, with the same
// document, window and measurer.
bool HasText(const draw::DrawList& list, const std::string& text) {
  const auto texts = All<draw::Text>(list);
  return std::any_of(texts.begin(), texts.end(),
                     [&](const draw::Text& t) { return t.text == text; });
}

// A box reaching equally far on both sides of a point has left + right equal to twice its
// coordinate, so the integer division is exact and the result can be compared with At.
Point Centre(const draw::DeviceRect& box) {
  return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// Z (source) → ABC → ABCD along the plan's X axis; a withdrawn row ABCD → E; a row from a node
// without a position, Q → F.
class SchematicDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    doc = NewDocument();
    test::SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
    test::SetRows(doc.grid, {test::NetRow("1", "Z", "ABC", "100", "2", "0", "100", "0"),
                             test::NetRow("2", "ABC", "ABCD", "100", "3", "0", "200", "0"),
                             test::NetRow("3", "ABCD", "E", "100", "0", "0", "300", "0"),
                             test::NetRow("4", "Q", "F", "100", "0", "0", "0", "100")});
    // Withdraws row 3. E has coordinates in the row above, so its absence from the drawing cannot
    // come from a missing position.
    doc.grid.SetRecord(3, Grid::Number, TWycof{true});
    doc.counts.SourceCount = 1;
    doc.counts.SegmentRowCount = 4;
    window = {0, 300, 0, 100, false};
  }

  // Clearing the list first lets one test draw twice and look at the second drawing alone. The
  // result is empty when the window is too small to scale.
  std::optional<SchematicTransform> Draw(const SchematicOptions& options) {
    list.items.clear();
    draw::Canvas canvas(list, measurer, draw::Widened(rect, 50));
    return DrawNetwork(canvas, doc, rect, window, options, false, 0);
  }

  Point At(std::int64_t x, std::int64_t y) const { return ToDevice(*transform, x, y); }

  Document doc;
  NetworkExtent window;
  FixedMeasurer measurer;
  draw::DeviceRect rect{0, 0, 620, 400};
  draw::DrawList list;
  // Draw does not fill this. A test that changes window must assign it again, or At keeps
  // measuring with the old scale.
  std::optional<SchematicTransform> transform;
};

TEST_F(SchematicDrawing, WithdrawnRowsAndNodesWithoutPositionAreLeftOut) {
  transform = Draw({});
  ASSERT_TRUE(transform);
  std::vector<std::pair<Point, Point>> lines;
  for (const draw::Line& l : All<draw::Line>(list)) lines.emplace_back(l.from, l.to);
  const std::vector<std::pair<Point, Point>> expected = {{At(0, 0), At(100, 0)},
                                                         {At(100, 0), At(200, 0)}};
  EXPECT_EQ(lines, expected);
  // The source's box with its name, an arrowhead at each drawn end node.
  EXPECT_TRUE(HasText(list, "Z"));
  // Arrowheads follow the row order, so index 1 belongs to ABC → ABCD. points[0] is the tip, which
  // reaches the node itself as no circle is drawn around it here.
  EXPECT_EQ(All<draw::Polygon>(list).size(), 2u);
  EXPECT_EQ(All<draw::Polygon>(list)[1].points[0], At(200, 0));
}

TEST_F(SchematicDrawing, ShortNamesOnlyDescribeNodesOfThreeCharacters) {
  SchematicOptions options;
  options.describeNodes = true;
  options.shortNamesOnly = true;
  options.nodeDemands = true;
  transform = Draw(options);
  ASSERT_TRUE(transform);
  const auto ellipses = All<draw::Ellipse>(list);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ(Centre(ellipses[0].box), At(100, 0));
  EXPECT_TRUE(HasText(list, "ABC"));
  EXPECT_FALSE(HasText(list, "ABCD"));
  // Demand arrows at both end nodes, up to the right, with their demands.
  int arrows = 0;
  for (const draw::Line& l : All<draw::Line>(list)) {
    // Slope tells demand arrows from segments: they rise exactly as far as they run, while the
    // segments here are horizontal. Device Y grows downwards, so rising means a smaller Y.
    if (l.to.x > l.from.x && l.to.y < l.from.y && l.to.x - l.from.x == l.from.y - l.to.y) {
      EXPECT_TRUE(l.from == At(100, 0) || l.from == At(200, 0));
      ++arrows;
    }
  }
  EXPECT_EQ(arrows, 2);
  EXPECT_TRUE(HasText(list, "2"));
  EXPECT_TRUE(HasText(list, "3"));
  // The segment arrowhead only before the short-named node, on the segment's line.
  const std::int64_t lineY = At(0, 0).y;
  int heads = 0;
  for (const draw::Polygon& p : All<draw::Polygon>(list)) {
    // Demand arrows rise away from the node, so their tips lie off the segment's line and are
    // skipped.
    if (p.points[0].y != lineY) continue;
    EXPECT_LT(p.points[0].x, At(100, 0).x);
    ++heads;
  }
  EXPECT_EQ(heads, 1);
}

TEST_F(SchematicDrawing, AllNamesDescribeEveryEndNode) {
  SchematicOptions options;
  options.describeNodes = true;
  transform = Draw(options);
  ASSERT_TRUE(transform);
  EXPECT_EQ(All<draw::Ellipse>(list).size(), 2u);
  EXPECT_TRUE(HasText(list, "ABCD"));
}

TEST_F(SchematicDrawing, FlowsAreColouredByTheirClass) {
  ShowResultColumns(doc, true);
  // 10 exceeds all four bounds set below and gets class 5. 2.5 equals the second bound, which
  // belongs to the lower class, and gets class 2.
  doc.grid.SetText(1, Grid::Flow, "10");
  doc.grid.SetText(2, Grid::Flow, "2.5");
  doc.schematic.ClassBounds[2] = {0.0, 2.5, 5.0, 7.5};
  SchematicOptions options;
  options.colour = true;
  options.kind = DistributionKind::Flows;
  transform = Draw(options);
  ASSERT_TRUE(transform);
  const auto lines = All<draw::Line>(list);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pen.colour, ClassColour(5));
  EXPECT_EQ(lines[1].pen.colour, ClassColour(2));  // a quarter of the largest flow
  EXPECT_EQ(lines[1].pen.width, 2);
}

TEST_F(SchematicDrawing, PressuresGradeASegmentAcrossBounds) {
  ShowResultColumns(doc, true);
  // The pressure falls evenly by 40 along the segment, so it passes 40 after a quarter and 20
  // after three quarters, which turns one segment into three lines.
  doc.grid.SetText(2, Grid::StartPressure, "50");
  doc.grid.SetText(2, Grid::EndPressure, "10");
  SchematicOptions options;
  options.colour = true;
  transform = Draw(options);
  ASSERT_TRUE(transform);
  std::vector<draw::Rgb> colours;
  for (const draw::Line& l : All<draw::Line>(list)) {
    // Keeps the pieces of row 2. The line of row 1 starts at Z, left of ABC, and is passed over.
    if (l.from.x >= At(100, 0).x) colours.push_back(l.pen.colour);
  }
  // 50 → 10 over the bounds 0, 20, 40, 60: classes 4, 3, 2 from the start node.
  const std::vector<draw::Rgb> expected = {ClassColour(4), ClassColour(3), ClassColour(2)};
  EXPECT_EQ(colours, expected);
}

// A row without results (a part without a source) takes no colour of a distribution.
TEST_F(SchematicDrawing, RowsWithoutResultsAreDrawnUncoloured) {
  ShowResultColumns(doc, true);
  doc.grid.SetText(1, Grid::StartPressure, "50");
  doc.grid.SetText(1, Grid::EndPressure, "50");
  doc.grid.SetText(1, Grid::Flow, "5.00");
  SchematicOptions options;
  options.colour = true;
  for (const DistributionKind kind :
       {DistributionKind::Pressures, DistributionKind::Velocities, DistributionKind::Flows}) {
    options.kind = kind;
    transform = Draw(options);
    ASSERT_TRUE(transform);
    std::vector<draw::Rgb> second;
    for (const draw::Line& l : All<draw::Line>(list)) {
      if (l.from.x >= At(100, 0).x) second.push_back(l.pen.colour);
    }
    EXPECT_EQ(second, std::vector<draw::Rgb>{draw::kBlack}) << static_cast<int>(kind);
  }
}

TEST_F(SchematicDrawing, SegmentLabelsWhenTheyFit) {
  doc.grid.SetText(1, Grid::SegmentName, "ul. Długa");
  doc.grid.SetText(1, Grid::Diameter, "110");
  doc.grid.SetText(1, Grid::Length, "123.456");
  doc.grid.SetText(1, Grid::SegmentDemand, "0.5");
  SchematicOptions options;
  options.describeSegments = true;
  options.nodeDemands = true;
  transform = Draw(options);
  ASSERT_TRUE(transform);
  EXPECT_TRUE(HasText(list, "110/123.5/0.5"));
  EXPECT_TRUE(HasText(list, "ul. Długa"));
  // Too short for the labels: a window wide enough to shrink the segments to a few units.
  window = {0, 30000, 0, 100, false};
  // At most 620 device units now cover 30000 plan units, so a segment of 100 shrinks to about two,
  // less than a label needs.
  transform = Draw(options);
  ASSERT_TRUE(transform);
  EXPECT_FALSE(HasText(list, "ul. Długa"));
}

TEST_F(SchematicDrawing, TooSmallWindowDrawsNothingButTheBackground) {
  window = {0, 5, 0, 5, false};
  EXPECT_FALSE(Draw({}));
  // A refused drawing still paints its background, the one item expected.
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<draw::Rectangle>(list.items[0]));
}

TEST_F(SchematicDrawing, PrintoutTitleScaleAndBlock) {
  ShowResultColumns(doc, true);
  doc.schematic.ClassBounds[2] = {0.0, 2.5, 5.0, 7.5};
  SetTitleTexts(doc.settings, "Osiedle", "Wariant szczytowy");
  // Variant 2 picks the second multiplier, 1.25, which must follow the calculation's name in the
  // title block.
  doc.CurrentVariant = 2;
  doc.VariantMultiplier = {1.0, 1.25, 1.0};
  SchematicOptions options;
  options.colour = true;
  options.kind = DistributionKind::Flows;
  options.describeSegments = true;
  draw::DrawList page;
  draw::Canvas canvas(page, measurer, {0, 0, 3000, 2000});
  ASSERT_TRUE(DrawSchematicPage(canvas, doc, 3000, 2000, 8, window, options, "05.03.2027"));
  for (const char* text :
       {"Rozkład strumieni w sieci", " 7.5 m3/h", " 0 m3/h", "05.03.2027", kIdentificationLine,
        "Obiekt: Osiedle", "Obliczenie: Wariant szczytowy, mnożnik=1.25", " średnica nominalna"}) {
    EXPECT_TRUE(HasText(page, text)) << text;
  }
  // Texts of the scale on white, each below the one of the higher bound.
  std::vector<std::int64_t> scaleTops;
  for (const draw::Text& t : All<draw::Text>(page)) {
    if (t.text.ends_with(" m3/h")) {
      EXPECT_TRUE(t.background.has_value());
      // Collected in drawing order, so the sorted check below means that the scale is written from
      // the top down.
      scaleTops.push_back(t.at.y);
    }
  }
  ASSERT_EQ(scaleTops.size(), 4u);
  EXPECT_TRUE(std::is_sorted(scaleTops.begin(), scaleTops.end()));
  // Nothing of the network outside its frame.
  for (const draw::Line& l : All<draw::Line>(page)) {
    EXPECT_GE(std::min(l.from.x, l.to.x), 0);
    EXPECT_LE(std::max(l.from.x, l.to.x), 3000);
  }
}

// A magnified window on paper: the network's primitives are cut at the drawing area, which
// ends at the title block, and nothing after the network is.
// In a small window the box of a source at the left edge of the plan stays inside the area.
TEST_F(SchematicDrawing, SmallWindowKeepsTheSourceBoxInside) {
  test::SetRows(doc.zrodlaGrid, {{"Zbiornik Górny", "150", "100", "0", "0"}});
  doc.grid.SetText(1, Grid::StartNode, "Zbiornik Górny");
  rect = {0, 0, 240, 160};
  ASSERT_TRUE(Draw({}));
  bool boxed = false;
  for (const draw::Rectangle& box : All<draw::Rectangle>(list)) {
    if (box.box == rect) continue;  // the white background
    boxed = true;
    EXPECT_GE(box.box.left, rect.left);
    EXPECT_LE(box.box.right, rect.right);
  }
  EXPECT_TRUE(boxed);
}

TEST_F(SchematicDrawing, MagnifiedPrintoutIsCutAtTheDrawingArea) {
  window = {70, 130, -20, 20, false};  // a part of the plan around ABC
  SchematicOptions options;
  options.describeNodes = true;
  options.describeSegments = true;
  draw::DrawList page;
  draw::Canvas canvas(page, measurer, {0, 0, 3000, 2000});
  ASSERT_TRUE(DrawSchematicPage(canvas, doc, 3000, 2000, 8, window, options, "05.03.2027"));
  const TitleBlockLayout layout = TitleBlockOf(canvas, 3000, 2000, 8, doc.settings, "");
  std::vector<std::size_t> clips;
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    if (std::holds_alternative<draw::Clip>(page.items[i])) clips.push_back(i);
  }
  ASSERT_EQ(clips.size(), 2u);
  const draw::Clip& cut = std::get<draw::Clip>(page.items[clips[0]]);
  ASSERT_TRUE(cut.rect.has_value());
  EXPECT_EQ(cut.rect->right, layout.block.left);
  EXPECT_EQ(cut.rect->bottom, 2000 - 8);
  EXPECT_FALSE(std::get<draw::Clip>(page.items[clips[1]]).rect.has_value());
  // The network's node names lie between the two; the title block's texts after them.
  std::size_t abc = 0, title = 0;
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    if (const auto* t = std::get_if<draw::Text>(&page.items[i])) {
      if (t->text == "ABC") abc = i;
      if (t->text == kIdentificationLine) title = i;
    }
  }
  EXPECT_GT(abc, clips[0]);
  EXPECT_LT(abc, clips[1]);
  EXPECT_GT(title, clips[1]);
}

TEST_F(SchematicDrawing, LongObjectLinesStayInsideTheTitleBlock) {
  const std::string longText(200, 'x');
  for (const std::string& combined : {longText + "~" + longText, longText}) {
    SplitCombinedText(combined, doc.settings.ObjectText, doc.settings.CalcText);
    doc.settings.CombinedText = combined;
    draw::DrawList page;
    draw::Canvas canvas(page, measurer, {0, 0, 3000, 2000});
    ASSERT_TRUE(DrawSchematicPage(canvas, doc, 3000, 2000, 8, window, {}, "05.03.2027"));
    int objectLines = 0;
    for (const draw::Text& t : All<draw::Text>(page)) {
      EXPECT_LE(t.at.x + measurer.Width(t.text, t.points), 3000 - 8) << t.text;
      if (t.text.starts_with("Obiekt: ") || t.text.starts_with("Obliczenie: ")) {
        // Widened up to a third of the page, the block holds the rest shortened in 8 points.
        EXPECT_TRUE(t.text.ends_with("...")) << t.text;
        EXPECT_EQ(t.points, 8.0);
        ++objectLines;
      }
    }
    EXPECT_EQ(objectLines, combined.find('~') == std::string::npos ? 1 : 2);
  }
}

// The calculation line of a later variant stays in 8 points with its multiplier whole, also
// when the block must shorten the calculation's own text.
TEST_F(SchematicDrawing, ObjectLinesKeepEightPointsAndTheMultiplier) {
  doc.CurrentVariant = 2;
  doc.VariantMultiplier = {1.0, 2.0, 1.0};
  for (const std::string& calc :
       {std::string("Godzina maksymalnego rozbioru"), std::string(300, 'x')}) {
    SetTitleTexts(doc.settings, "Lipowo", calc);
    draw::DrawList page;
    draw::Canvas canvas(page, measurer, {0, 0, 3000, 2000});
    ASSERT_TRUE(DrawSchematicPage(canvas, doc, 3000, 2000, 8, window, {}, "05.03.2027"));
    int found = 0;
    for (const draw::Text& t : All<draw::Text>(page)) {
      if (!t.text.starts_with("Obliczenie: ")) continue;
      ++found;
      EXPECT_EQ(t.points, 8.0) << t.text;
      EXPECT_TRUE(t.text.ends_with(", mnożnik=2")) << t.text;
      EXPECT_LE(t.at.x + measurer.Width(t.text, t.points), 3000 - 8) << t.text;
    }
    EXPECT_EQ(found, 1);
  }
  EXPECT_TRUE(HasText(
      [&] {
        SetTitleTexts(doc.settings, "Lipowo", "Godzina maksymalnego rozbioru");
        draw::DrawList page;
        draw::Canvas canvas(page, measurer, {0, 0, 3000, 2000});
        DrawSchematicPage(canvas, doc, 3000, 2000, 8, window, {}, "05.03.2027");
        return page;
      }(),
      "Obliczenie: Godzina maksymalnego rozbioru, mnożnik=2"));
}

TEST_F(SchematicDrawing, PrintoutOfThePlainSchematicHasNoScale) {
  draw::DrawList page;
  draw::Canvas canvas(page, measurer, {0, 0, 3000, 2000});
  ASSERT_TRUE(DrawSchematicPage(canvas, doc, 3000, 2000, 8, window, {}, "05.03.2027"));
  EXPECT_TRUE(HasText(page, "Schemat sieci"));
  for (const draw::Text& t : All<draw::Text>(page)) EXPECT_FALSE(t.text.ends_with(" m H2O"));
  // Without "~" the object line alone, centred in the block.
  EXPECT_TRUE(HasText(page, "Obiekt: "));
}

}  // namespace
}  // namespace telva
