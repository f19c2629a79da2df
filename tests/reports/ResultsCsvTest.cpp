#include "reports/ResultsCsv.h"

#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include "reports/PiezoRoutes.h"
#include "reports/ResultsText.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/GeneratedNetworks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telva {
namespace {

// The fields of a CSV line without quotes (the generated names hold no comma).
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// A calculated network large enough that its lines are made in parts: one line a segment
// row, in the rows' order, each with its own segment's values.
TEST(ResultsCsv, LargeNetworkLinesInRowOrder) {
  Document doc = test::MeshNetwork({34, 34, 1, 0.0, false, 5, true, true, 9});
  SilentDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  RunControls controls;
  ASSERT_TRUE(RunCalculation(doc, 1, dialogs, controls).finished);
  const std::vector<std::string> lines = SegmentResultsCsv(doc);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(doc.counts.SegmentRowCount) + 1);
  ASSERT_GT(lines.size(), 3000U);
  std::vector<const NetSegment*> byRow(static_cast<std::size_t>(doc.grid.RowCount()), nullptr);
  for (const NetSegment& seg : doc.network.segments) {
    if (seg.Row > 0) byRow[static_cast<std::size_t>(seg.Row)] = &seg;
  }
  std::size_t line = 1;
  bool pumps = false;
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    const NetSegment* seg = byRow[static_cast<std::size_t>(r)];
    if (seg == nullptr) continue;
    SCOPED_TRACE(lines[line]);
    const std::vector<std::string> fields = Fields(lines[line++]);
    ASSERT_EQ(fields.size(), 15U);
    EXPECT_EQ(fields[0], IntText(seg->Number));
    EXPECT_EQ(fields[1], CellName(doc.grid.Text(r, Grid::StartNode)));
    EXPECT_EQ(fields[2], CellName(doc.grid.Text(r, Grid::EndNode)));
    EXPECT_EQ(fields[3], seg->DnName);
    EXPECT_EQ(fields[6], ShortestText(seg->Flow));
    EXPECT_EQ(fields[7], ShortestText(seg->Velocity));
    EXPECT_EQ(fields[14].empty(), seg->Pump == kNone);
    pumps = pumps || seg->Pump != kNone;
  }
  EXPECT_TRUE(pumps);
}

// The file's text is the lines, each ended by LF, also where it is made in pieces; a network
// without calculated segments has the heading alone.
TEST(ResultsCsv, TextIsTheLinesEachEndedByLf) {
  Document doc = test::MeshNetwork({34, 34, 1, 0.0, false, 5, true, true, 9});
  SilentDialogs dialogs;
  const std::string heading = SegmentResultsCsv(doc).front() + "\n";
  EXPECT_EQ(SegmentResultsCsvText(doc), heading);
  EnterCalculationPage(doc, dialogs);
  RunControls controls;
  ASSERT_TRUE(RunCalculation(doc, 1, dialogs, controls).finished);
  std::string joined;
  for (const std::string& line : SegmentResultsCsv(doc)) joined += line + "\n";
  EXPECT_EQ(SegmentResultsCsvText(doc), joined);
}

// Z feeds A; P → Q → R is reached from no source: its lines keep the columns and the data,
// without results, and the results report ends its rows before the results. No route of the
// piezometric charts starts in it.
TEST(ResultsCsv, APartWithoutASourceHasEmptyResultFields) {
  Document doc = NewDocument();
  test::SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  test::SetRows(doc.grid, {test::NetRow("1", "Z", "A", "100", "5", "100", "10", "0"),
                           test::NetRow("2", "P", "Q", "100", "5", "50", "20", "10"),
                           test::NetRow("3", "Q", "R", "100", "5", "50", "30", "10")});
  doc.grid.SetText(3, Grid::Diameter, "0/1.5");
  test::SetRows(doc.rurGrid, {{"110", "110", "6.6"}});
  SilentDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  CalculateVariant(doc, 1, "1", dialogs);
  ASSERT_TRUE(doc.flags.ResultsShown);
  const std::vector<std::string> lines = SegmentResultsCsv(doc);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Fields(lines[1]).size(), 15u);
  EXPECT_NE(Fields(lines[1])[6], "");
  EXPECT_EQ(lines[2], "2,P,Q,100,,100,,,,,,,,,");
  EXPECT_EQ(lines[3], "3,Q,R,0,,100,,,,,,,,,");

  ResultsTextOptions options;
  const std::vector<std::string> text = ResultsTextLines(doc, options);
  const auto rowOf = [&](const std::string& start) {
    for (const std::string& line : text) {
      if (line.rfind(start, 0) == 0) return line;
    }
    return std::string();
  };
  const std::string fed = rowOf("   1    Z -");
  const std::string cut = rowOf("   2    P -");
  ASSERT_FALSE(cut.empty());
  // The same data up to the coordinates, then nothing.
  EXPECT_EQ(cut,
            "   2    P -   Q  100  100.0   100.0   0.0    0.1    0.00    5.00   50.0    20    10");
  EXPECT_EQ(cut.size() + 8 + 7 + 6 + 6 + 7 + 7, fed.size());

  for (const Ttrasa& route : CollectRoutes(doc).routes) EXPECT_EQ(route.StartName, "Z");
}

}  // namespace
}  // namespace telva
