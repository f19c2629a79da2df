// Whole runs on small networks whose right values are known by hand: tees behind nodes of
// several inflows, another liquid in its own column, selected diameters that end beyond their
// limit, and a part of the network that no source feeds.
#include "hydraulics/CalculationRun.h"

#include "hydraulics/Friction.h"
#include "hydraulics/Heads.h"
#include "hydraulics/Pumps.h"
#include "hydraulics/Resistances.h"
#include "model/CalculationPage.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

void Calculate(Document& doc, Dialogs& dialogs) {
  EnterCalculationPage(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed) << testing::PrintToString(doc.analysisReport);
  CalculateVariant(doc, 1, "1", dialogs);
  ASSERT_TRUE(doc.flags.ResultsShown) << doc.calc.Report2;
}

NetSegment& Numbered(Document& doc, int number) {
  for (NetSegment& seg : doc.network.segments) {
    if (seg.Number == number && seg.Row >= 0) return seg;
  }
  throw std::runtime_error("brak odcinka");
}

// One fitting of the given key, one piece.
void Fitting(Document& doc, int row, int key, double param1, double param2) {
  TMOporList losses = NewLocalLossList();
  losses.Items[static_cast<std::size_t>(key)].Count = 1;
  losses.Items[static_cast<std::size_t>(key)].Param1 = param1;
  losses.Items[static_cast<std::size_t>(key)].Param2 = param2;
  doc.grid.SetRecord(row, Grid::LocalLosses, losses);
  doc.grid.SetText(row, Grid::LocalLosses, "1 szt");
}

constexpr int kDivergingTeeKey = 6;

bool Reported(const Document& doc, const std::string& start) {
  return std::any_of(doc.resultsReport.begin(), doc.resultsReport.end(),
                     [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

// ---- Diverging tees ----

// Two equal pipes bring 5 m3/h each into B; segment 4 takes all 10 on to C through the branch
// of a diverging tee: q = 10/10 = 1 and ζ = 1 + 0.4·q² = 1.4. Dividing by one incoming pipe
// gave q = 2, no coefficient and a line in every pass.
TEST(DivergingTee, AfterANodeOfTwoInflowsDividesByBoth) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z", "A"), NetRow("2", "A", "B"), NetRow("3", "A", "B"),
                     NetRow("4", "B", "C", "100", "10")});
  Fitting(doc, 4, kDivergingTeeKey, 0, 2);
  ScriptedDialogs dialogs;
  Calculate(doc, dialogs);
  const NetSegment& out = Numbered(doc, 4);
  EXPECT_DOUBLE_EQ(out.TeeRatioStart, 1.0);
  EXPECT_NEAR(out.LocalLossSum, 1.4, 1e-12);
  EXPECT_FALSE(Reported(doc, "Nie policzono")) << testing::PrintToString(doc.resultsReport);
}

// Two sources at one level feed A (10 m3/h), Z1 through 1000 m, Z2 through 100 m; Z1 also
// feeds B (4 m3/h). The loop between the sources corrects the flow of segment 1 but not the
// root segment of Z1, whose flow stays the first sum 5 + 4. Segment 1 starts with the main
// passage of a diverging tee, and D hangs on A by a segment without flow behind another tee.
Document TwoSources() {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z1", "150", "100", "0", "0"}, {"Z2", "150", "100", "100", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z1", "A", "1000", "10"), NetRow("2", "Z1", "B", "100", "4"),
                     NetRow("3", "Z2", "A", "100", "10"), NetRow("4", "A", "D", "100", "0")});
  Fitting(doc, 1, kDivergingTeeKey, 0, 1);
  Fitting(doc, 4, kDivergingTeeKey, 0, 1);
  return doc;
}

// The tee at Z1 divides by what Z1 delivers now: with 3 m3/h in segment 1 (7 come from Z2)
// q = 3/(3 + 4), not 3/9 of the root's first sum.
TEST(DivergingTee, AtASourceDividesByWhatTheSourceDeliversNow) {
  Document doc = TwoSources();
  ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  NetworkStructure& net = doc.network;
  const NetSegment& root = net.segments[static_cast<std::size_t>(net.roots[0])];
  ASSERT_EQ(root.Flow, 9.0);
  Numbered(doc, 1).Flow = 3.0;
  Numbered(doc, 3).Flow = 7.0;
  const int first = static_cast<int>(&Numbered(doc, 1) - net.segments.data());
  SetTeeRatios(net, root.EndNode, first);
  EXPECT_DOUBLE_EQ(Numbered(doc, 1).TeeRatioStart, 3.0 / 7.0);

  // A whole run: the root's flow stays the first sum, the ratio follows the flows of pass 2.
  CalculateVariant(doc, 1, "1", dialogs);
  ASSERT_TRUE(doc.flags.ResultsShown);
  EXPECT_EQ(root.Flow, 9.0);
  const NetSegment& seg = Numbered(doc, 1);
  ASSERT_LT(seg.Flow, 4.0);
  const double rest = 1.0 - seg.TeeRatioStart;
  EXPECT_LT(seg.TeeRatioStart, 0.5);
  EXPECT_NEAR(seg.LocalLossSum, 0.4 * rest * rest, 1e-12);
  // The largest flow of the schematic's classes is that of a segment (segment 3, above 6),
  // not the 9 of Z1's root.
  const double largest = Numbered(doc, 3).Flow;
  EXPECT_EQ(doc.calc.LargestFlow, largest);
  const ClassBoundRow classes = {0.0, largest / 4.0, largest / 2.0, 3.0 * largest / 4.0};
  EXPECT_EQ(doc.schematic.ClassBounds[2], classes);
}

// The tee of segment 4, which carries nothing, has no ratio in any pass of the run; the line
// that says so is written once.
TEST(DivergingTee, ALineOfEveryPassIsWrittenOnce) {
  Document doc = TwoSources();
  ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  RunControls controls;
  const RunSummary summary = RunCalculation(doc, 1, dialogs, controls);
  ASSERT_TRUE(summary.finished);
  ASSERT_GT(summary.state.PassNumber, 2);
  EXPECT_EQ(doc.resultsReport,
            std::vector<std::string>{"Nie policzono trójnika rozbieżnego w odcinku 4 (A - D)"});
}

// ---- Another liquid ----

// Darcy–Weisbach in metres of the liquid's own column, without its density.
double ColumnLoss(double lambda, double length, double dMm, double velocity) {
  return lambda * length / (dMm / 1000.0) * velocity * velocity / (2.0 * 9.80665);
}

// A liquid of 850 kg/m3 from a free surface at 100 m down a 100 mm pipe to A at 0 m, and up
// through a pump of a constant 20 m of the liquid to B.
TEST(OtherLiquid, HeadsInItsOwnColumn) {
  Document doc = NewDocument();
  doc.settings.Fluid = FluidKind::OtherLiquid;
  doc.settings.Density = 850.0;
  doc.settings.Viscosity = 0.001;
  UpdateFlowFactor(doc.settings);
  SetRows(doc.zrodlaGrid, {{"Z", "100", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z", "A", "1000", "0"), NetRow("2", "A", "B", "0", "36")});
  TPompa pump;
  pump.Name = "P";
  pump.FlowUnit = 5;
  pump.Q[0] = 36.0;
  pump.H[0] = 20.0;
  FitCharacteristic(pump);
  doc.grid.SetRecord(2, Grid::Pump, TPompaList{{pump}});
  ScriptedDialogs dialogs;
  Calculate(doc, dialogs);
  // 36 m3/h in 100 mm: v = 0.01/(π·0.1²/4) = 1.2732 m/s, Re = ρ·v·d/μ.
  const double v = 0.01 / (std::numbers::pi * 0.01 / 4.0);
  RunState run;
  const double lambda = FrictionFactor(0.1 / 100.0, 850.0 * v * 0.1 / 0.001, run);
  const double hA = 100.0 - ColumnLoss(lambda, 1000.0, 100.0, v);
  EXPECT_NEAR(Numbered(doc, 1).Velocity, v, 1e-12);
  EXPECT_NEAR(doc.network.nodes[static_cast<std::size_t>(Numbered(doc, 1).EndNode)].SourceLevel, hA,
              1e-9);
  // The pump lifts the liquid by its own 20 m; the table shows its head so, and the pressure
  // above terrain in metres of the liquid.
  EXPECT_EQ(doc.grid.Text(2, Grid::Pump), "20.0m");
  EXPECT_EQ(doc.grid.Text(2, Grid::EndHead), FormatFixed(hA + 20.0, 8, 2));
  EXPECT_EQ(doc.grid.Text(1, Grid::EndPressure), FormatFixed(hA, 8, 2));
  // The unit loss stays a pressure gradient in m H2O: ρ/1000 of the column's.
  EXPECT_NEAR(Numbered(doc, 1).UnitLoss, ColumnLoss(lambda, 1000.0, 100.0, v) * 0.85, 1e-9);
}

// Two free surfaces 10 m apart joined by 1000 m of 100 mm pipe: the flow is the one whose
// loss in the liquid's column is 10 m, whatever its density.
TEST(OtherLiquid, AGravityMainLosesTheLevelDifferenceOfItsColumn) {
  Document doc = NewDocument();
  doc.settings.Fluid = FluidKind::OtherLiquid;
  doc.settings.Density = 850.0;
  doc.settings.Viscosity = 0.001;
  UpdateFlowFactor(doc.settings);
  SetRows(doc.zrodlaGrid, {{"Z1", "110", "0", "0", "0"}, {"Z2", "100", "0", "100", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z1", "A", "500"), NetRow("2", "A", "Z2", "500")});
  ScriptedDialogs dialogs;
  Calculate(doc, dialogs);
  const NetSegment& seg = Numbered(doc, 1);
  const double v = seg.Velocity;
  RunState run;
  const double lambda = FrictionFactor(0.1 / 100.0, 850.0 * v * 0.1 / 0.001, run);
  EXPECT_NEAR(ColumnLoss(lambda, 1000.0, 100.0, v), 10.0, 1e-6);
}

// ---- Selected diameters ----

// 30 m3/h of water through the only catalogue pipe, 90 × 5.4 (79.2 mm): v = 1.69 m/s.
Document OneSelectedPipe(bool byUnitLoss, const std::string& flow) {
  Document doc = NewDocument();
  doc.settings.SizingCriterion = byUnitLoss;
  SetRows(doc.rurGrid, {{"90", "90", "5.4"}, {"I200", "200", "5"}});
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z", "A", "100", flow)});
  doc.grid.SetText(1, Grid::Diameter, "0");
  return doc;
}

TEST(SelectedDiameter, BeyondItsLimitIsNamedAfterTheCalculation) {
  {
    Document doc = OneSelectedPipe(false, "30");
    ScriptedDialogs dialogs;
    Calculate(doc, dialogs);
    // v = (30/3600)/(π·0.0792²/4) = 1.6915 m/s against 1.0.
    EXPECT_NEAR(Numbered(doc, 1).Velocity, 30.0 / 3600.0 / (std::numbers::pi * 0.0792 * 0.0792 / 4),
                1e-12);
    EXPECT_TRUE(
        Reported(doc, "Dobrana średnica 90 w odcinku 1 (Z - A): v = 1.69 m/s > 1.1 × 1.00 m/s"))
        << testing::PrintToString(doc.resultsReport);
  }
  {
    // By unit loss the selection keeps 0.8·i below J = 10 (G below 72 kg/s): i ≤ 12.5 ‰.
    Document doc = OneSelectedPipe(true, "30");
    ScriptedDialogs dialogs;
    Calculate(doc, dialogs);
    const NetSegment& seg = Numbered(doc, 1);
    ASSERT_GT(seg.UnitLoss, 1.1 * 12.5);
    EXPECT_TRUE(Reported(
        doc, "Dobrana średnica 90 w odcinku 1 (Z - A): i = " + FormatFixed(seg.UnitLoss, 8, 2) +
                 " ‰ > 1.1 × 12.50 ‰ (dobór: 0.8·i <= J = 10.00 ‰)"))
        << testing::PrintToString(doc.resultsReport);
  }
  // Within the limit (v = 1.69·11/30 = 0.62 m/s; 0.8·i below 10 ‰): no line.
  for (const bool byUnitLoss : {false, true}) {
    Document doc = OneSelectedPipe(byUnitLoss, "11");
    ScriptedDialogs dialogs;
    Calculate(doc, dialogs);
    EXPECT_FALSE(Reported(doc, "Dobrana średnica")) << testing::PrintToString(doc.resultsReport);
  }
}

// ---- A part without a source ----

// Z feeds A; P, Q and R were reached from no source (terrain 50 m above a head of 0).
Document WithASourcelessPart() {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z", "A", "100", "5", "100", "10", "0"),
                     NetRow("2", "P", "Q", "100", "5", "50", "20", "10"),
                     NetRow("3", "Q", "R", "100", "5", "50", "30", "10")});
  return doc;
}

TEST(SourcelessPart, HasNoResultsAnywhere) {
  Document doc = WithASourcelessPart();
  ScriptedDialogs dialogs;
  Calculate(doc, dialogs);
  ASSERT_NE(std::find(doc.analysisReport.begin(), doc.analysisReport.end(),
                      "Brak połączenia sieci z węzłem P"),
            doc.analysisReport.end());
  for (int row = 2; row <= 3; ++row) {
    for (int col = Grid::Flow; col <= Grid::NumberRepeated; ++col)
      EXPECT_EQ(doc.grid.Text(row, col), "") << row << " " << col;
  }
  EXPECT_EQ(doc.grid.Text(1, Grid::NumberRepeated), "1");
  EXPECT_EQ(doc.resultsReport,
            std::vector<std::string>{"Odcinki bez połączenia ze źródłem: 2 (bez wyników)."});
  // The extremes are the fed part's alone: 150 at Z, 150 − r·5² at A.
  const double hA = CellReal(doc.grid.Text(1, Grid::EndHead));
  EXPECT_NEAR(doc.calc.LowestHead, hA, 0.005);
  EXPECT_EQ(doc.calc.HighestHead, 150.0);
  EXPECT_EQ(doc.calc.LargestFlow, 5.0);
}

}  // namespace
}  // namespace telva
