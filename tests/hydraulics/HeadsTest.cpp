/*
 * Checks how heads are carried from a source down the network and how the results reach the grid
 * and the report. Documents are prepared in a fixed order: node objects, validation, preliminary
 * analysis, and then resistances written straight into the segments, so the expected heads can be
 * worked out by hand. ComputeHeads leaves its results in the nodes and in doc.calc, and
 * WriteResults turns them, with the segments' own values, into cell texts and messages. A
 * three-node chain covers exact figures, variants and pumps, a generated mesh covers row
 * assignment at size, and two formatting helpers are tested alone.
 */
#include "hydraulics/Heads.h"

#include "model/NumberText.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Validation.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/GeneratedNetworks.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace telva {
namespace {

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

// Segments with a negative Row are passed over even if their Number matches. The reference points
// into net.segments, so it holds only until that vector is resized or reallocated.
NetSegment& Numbered(NetworkStructure& net, int number) {
  for (NetSegment& seg : net.segments) {
    if (seg.Number == number && seg.Row >= 0) return seg;
  }
  throw std::runtime_error("brak odcinka");
}

// Z (level 150, terrain 100) -> A (terrain 120) -> B (terrain 149), demands 2 at A and 3 at B.
Document Chain() {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid,
          {NetRow("1", "Z", "A", "100", "2", "120"), NetRow("2", "A", "B", "100", "3", "149")});
  ScriptedDialogs dialogs;
  // The flows come out of these steps: segment 1 carries both demands, 2 + 3 = 5, and segment 2
  // carries 3. The resistances are set afterwards, and a segment loses resistance times flow
  // squared.
  BuildNodeObjects(doc, 1, 2, true);
  ValidateCalculationTables(doc, dialogs);
  PreliminaryAnalysis(doc, dialogs);
  Numbered(doc.network, 1).Resistance = 0.5;
  Numbered(doc.network, 2).Resistance = 0.25;
  return doc;
}

// calc works on the doc, run and dialogs declared above it, so it has to stay the last member:
// members are initialised in order of declaration. Each test gets a fresh chain.
struct Heads : testing::Test {
  Document doc = Chain();
  RunState run;
  ScriptedDialogs dialogs;
  CalcContext calc{doc, run, dialogs};

  // After ComputeHeads a node's SourceLevel holds its computed head. An unknown name gives -1,
  // which matches none of the heads expected here.
  double HeadOf(const std::string& name) {
    for (const NetNode& node : doc.network.nodes) {
      if (node.Name == name) return node.SourceLevel;
    }
    return -1.0;
  }
};

TEST_F(Heads, PropagateFromTheSourceAndFillTheColumns) {
  NetSegment& second = Numbered(doc.network, 2);
  second.UnitLoss = 12.345;
  second.Velocity = 0.987;
  second.LocalLossSum = 1.5;
  ComputeHeads(calc);
  // 150 − 0.5·5² = 137.5; 137.5 − 0.25·3² = 135.25.
  EXPECT_DOUBLE_EQ(HeadOf("A"), 137.5);
  EXPECT_DOUBLE_EQ(HeadOf("B"), 135.25);
  EXPECT_DOUBLE_EQ(doc.calc.LowestHead, 135.25);
  EXPECT_DOUBLE_EQ(doc.calc.HighestHead, 150.0);
  EXPECT_DOUBLE_EQ(doc.calc.LargestFlow, 5.0);
  // The class bounds are quarters of the largest flow: 5/4 = 1.25, then 2.5 and 3.75.
  const ClassBoundRow flowClasses = {0, 1.25, 2.5, 3.75};
  EXPECT_EQ(doc.schematic.ClassBounds[2], flowClasses);
  EXPECT_EQ(doc.schematic.ClassBounds[3], ClassBoundRow{});

  ShowResultColumns(doc, true);
  WriteResults(calc);
  const TextGrid& g = doc.grid;
  EXPECT_EQ(g.Text(2, Grid::EndHead), "135.25");
  // Pressure is head less terrain: 137.5 − 120 = 17.5 at A and 135.25 − 149 = −13.75 at B, which
  // also produces the report line below.
  EXPECT_EQ(g.Text(2, Grid::StartPressure), "17.50");
  EXPECT_EQ(g.Text(2, Grid::EndPressure), "-13.75");
  EXPECT_EQ(g.Text(2, Grid::UnitLoss), "12.34");  // a decimal half, to even
  EXPECT_EQ(g.Text(2, Grid::Velocity), "0.99");
  EXPECT_EQ(g.Text(2, Grid::Flow), "3.00");
  EXPECT_EQ(g.Text(2, Grid::NumberRepeated), "2");
  EXPECT_EQ(g.Text(2, Grid::LocalLosses), "0 szt Z=1.50");
  EXPECT_EQ(g.Text(1, Grid::EndPressure), "17.50");
  EXPECT_EQ(doc.resultsReport,
            std::vector<std::string>{"Wystąpiło ujemne ciśnienie w węźle B: -13.75 m H2O"});
}

TEST_F(Heads, LaterVariantsKeepTheEarlierHeads) {
  ComputeHeads(calc);
  run.Variant = 2;
  // Doubling the resistance gives 150 − 1·5² = 125 at A and 125 − 0.25·3² = 122.75 at B. With
  // Variant 2 the entry at index 0 keeps the first run's head, while indices 1 and 2 both take the
  // new one.
  Numbered(doc.network, 1).Resistance = 1.0;
  ComputeHeads(calc);
  for (const NetNode& node : doc.network.nodes) {
    if (node.Name != "B") continue;
    EXPECT_DOUBLE_EQ(node.HeadVariant[0], 135.25);
    EXPECT_DOUBLE_EQ(node.HeadVariant[1], 122.75);
    EXPECT_DOUBLE_EQ(node.HeadVariant[2], 122.75);
  }
  EXPECT_DOUBLE_EQ(doc.calc.LowestHead, 122.75);  // kept across the variants
}

TEST_F(Heads, PumpHeadLoadAndSelectedDiameter) {
  TPompa pump;
  pump.Name = "P";
  pump.CoefA = 20.0;
  pump.CoefB = 0.1;
  pump.PointCount = 3;
  pump.FlowUnit = 5;
  // The points lie on H = 20 − 0.1·Q², for example 20 − 0.1·36 = 16.4. Their range, 4 to 8,
  // decides the load messages: a flow of 0 is below it, the later 9 above it.
  pump.Q = {4, 6, 8};
  pump.H = {18.4, 16.4, 13.6};
  doc.network.pumps.push_back(pump);
  NetSegment& second = Numbered(doc.network, 2);
  second.Pump = static_cast<int>(doc.network.pumps.size()) - 1;
  second.Flow = 0.0;  // no flow: the start head plus the pump's constant head
  second.DnName = "110";
  doc.grid.SetText(2, Grid::Diameter, "0/1.5");
  doc.settings.SizingCriterion = true;
  ComputeHeads(calc);
  EXPECT_DOUBLE_EQ(HeadOf("B"), 137.5 + 20.0 * doc.settings.Density / 1000.0);
  ShowResultColumns(doc, true);
  WriteResults(calc);
  EXPECT_EQ(doc.grid.Text(2, Grid::Pump),
            FormatFixed(20.0 * doc.settings.Density / 1000.0, 8, 1) + "m");
  // The chosen name replaces the 0 before the slash, and the number after it is the segment's
  // Vmax. With SizingCriterion on, the name is padded; with it off, as further down, it is not.
  EXPECT_EQ(doc.grid.Text(2, Grid::Diameter), "110" + std::string(29, ' ') + "/1.5");
  EXPECT_EQ(second.Vmax, 1.5);
  EXPECT_EQ(doc.resultsReport, std::vector<std::string>{"Niedociążona pompa w odcinku 2 (A - B)"});

  doc.resultsReport.clear();
  // Converts a flow of about 9 in the pump's unit into the network's unit. ComputeHeads is not run
  // again, so the overload message comes from WriteResults reading the current Flow.
  second.Flow =
      9.0 * 999.7 / 1000.0 / (doc.settings.FlowFactor / FlowFactorOf(5, doc.settings.Density));
  doc.settings.SizingCriterion = false;
  doc.grid.SetText(2, Grid::Diameter, "0");
  WriteResults(calc);
  EXPECT_EQ(doc.grid.Text(2, Grid::Diameter), "110/1.0");
  EXPECT_EQ(doc.resultsReport, std::vector<std::string>{"Przeciążona pompa w odcinku 2 (A - B)"});
}

// A network large enough that its rows are written in parts: every row gets the texts of its
// own segment and nodes, and the messages come in the order of the trees.
TEST(LargeNetworkResults, EveryRowGetsItsOwnTexts) {
  Document doc = test::MeshNetwork({40, 40, 1, 0.0, false, 7});
  ScriptedDialogs dialogs;
  BuildNodeObjects(doc, 1, doc.grid.RowCount() - 1, true);
  ValidateCalculationTables(doc, dialogs);
  PreliminaryAnalysis(doc, dialogs);
  NetworkStructure& net = doc.network;
  ASSERT_GT(net.segments.size(), 4000U);
  int k = 0;
  // UnitLoss differs by 0.01 between neighbouring segments, so at two decimals a text written to
  // the wrong row shows up. Segment 123 gets 1.23.
  for (NetSegment& seg : net.segments) {
    ++k;
    seg.Resistance = 0.001 * (k % 17);
    seg.UnitLoss = 0.01 * k;
    seg.Velocity = 0.001 * k;
    seg.LocalLossSum = 0.5 * (k % 3);
  }
  RunState run;
  run.Variant = 1;
  CalcContext calc{doc, run, dialogs};
  ComputeHeads(calc);
  ShowResultColumns(doc, true);
  WriteResults(calc);
  int negative = 0;
  const NetNode* lowest = nullptr;
  for (int root : net.roots) {
    net.ForEachSegmentBelow(
        net.segments[static_cast<std::size_t>(root)].EndNode, [&](int s, int startNode) {
          const NetSegment& seg = net.segments[static_cast<std::size_t>(s)];
          const NetNode& start = net.nodes[static_cast<std::size_t>(startNode)];
          const NetNode& end = net.nodes[static_cast<std::size_t>(seg.EndNode)];
          const TextGrid& grid = doc.grid;
          const int row = seg.Row;
          // A failed ASSERT leaves the lambda, not the test: the walk goes on with the next
          // segment, and the failed one is missing from the negative count.
          ASSERT_EQ(grid.Text(row, Grid::EndHead), FormatFixed(end.SourceLevel, 8, 2));
          ASSERT_EQ(grid.Text(row, Grid::StartPressure),
                    FormatFixed(start.SourceLevel - start.Terrain, 8, 2));
          ASSERT_EQ(grid.Text(row, Grid::UnitLoss), FormatFixed(seg.UnitLoss, 8, 2));
          ASSERT_EQ(grid.Text(row, Grid::Velocity), FormatFixed(seg.Velocity, 8, 2));
          ASSERT_EQ(grid.Text(row, Grid::Flow), FlowResultText(seg.Flow));
          ASSERT_EQ(grid.Text(row, Grid::NumberRepeated), grid.Text(row, Grid::Number));
          ASSERT_NE(grid.Text(row, Grid::LocalLosses)
                        .find("szt Z=" + FormatFixed(seg.LocalLossSum, 8, 2)),
                    std::string::npos);
          const double pressure = end.SourceLevel - end.Terrain;
          if (pressure < 0.0) {
            ++negative;
            // The strict comparison keeps the first of equal pressures in walking order.
            if (lowest == nullptr || pressure < lowest->SourceLevel - lowest->Terrain)
              lowest = &end;
          }
        });
  }
  // Far more than twenty nodes below their terrain: one line with their count and the lowest.
  ASSERT_GT(negative, 20);
  ASSERT_NE(lowest, nullptr);
  EXPECT_EQ(doc.resultsReport,
            std::vector<std::string>{
                "Wystąpiło ujemne ciśnienie w " + IntText(negative) +
                " węzłach; najniższe: " + FormatFixed(lowest->SourceLevel - lowest->Terrain, 8, 2) +
                " m H2O w węźle " + lowest->Name});
}

TEST(FlowResultText, DecimalsByMagnitude) {
  struct Case {
    double flow;
    const char* text;
  };
  // Decimals depend on the absolute value: none from 10000, one from 1000, two below. A value that
  // rounds to zero loses its minus sign.
  for (const Case c :
       {Case{-12345.678, "-12346"}, Case{10000.0, "10000"}, Case{9999.94, "9999.9"},
        Case{1000.0, "1000.0"}, Case{999.994, "999.99"}, Case{-0.004, "0.00"}, Case{0.0, "0.00"}}) {
    EXPECT_EQ(FlowResultText(c.flow), c.text) << c.flow;
  }
}

TEST(LocalLossCell, WithoutSztAndWithADevice) {
  EXPECT_EQ(LocalLossResultText("", 2.0, false, 0.0), "szt Z=2.00");
  // The count before "szt" is kept while the old Z and U values are replaced; U appears here with
  // the device flag set.
  EXPECT_EQ(LocalLossResultText("4 szt Z=9.99 U=1.00m", 3.256, true, 0.5), "4 szt Z=3.26 U=0.50m");
}

}  // namespace
}  // namespace telva
