#include "hydraulics/CalculationRun.h"

#include "model/CalculationPage.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/GeneratedNetworks.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TwoLoopNetworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::ScriptedDialogs;

Document Analysed(Document doc) {
  ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  EXPECT_FALSE(doc.analysis.AnalysisFailed) << testing::PrintToString(doc.analysisReport);
  return doc;
}

Document Alternating() { return Analysed(test::AlternatingTwoLoops()); }

// Pipes of many kilometres carry losses of thousands of metres: from about pass 10 on the
// passes move the flows by a few units of their last digits, without repeating them.
Document AtRoundOff() {
  return Analysed(test::TwoLoops({{{"50", "13616", "0", "0.007"},
                                   {"63", "2176", "6.573", "0.161"},
                                   {"32", "6", "0.705", "0.063"},
                                   {"32", "83392", "283.815", "0.111"},
                                   {"110", "18729", "0.051", "0.142"},
                                   {"40", "49", "0.575", "0.074"},
                                   {"50", "21", "398.884", "0.1"},
                                   {"110", "16574", "1.315", "0.004"}}}));
}

// Settles after a few passes.
Document Settling() {
  return Analysed(test::TwoLoops({{{"160", "200", "0", "0.1"},
                                   {"110", "150", "2", "0.1"},
                                   {"90", "120", "1.5", "0.1"},
                                   {"110", "180", "3", "0.1"},
                                   {"63", "90", "0.5", "0.1"},
                                   {"90", "160", "2.5", "0.1"},
                                   {"90", "140", "1", "0.1"},
                                   {"63", "110", "0.7", "0.1"}}}));
}

RunSummary Calculate(Document& doc, RunOptions options = {}) {
  ScriptedDialogs dialogs;
  RunControls controls;
  doc.resultsReport.clear();
  return RunCalculation(doc, 1, dialogs, controls, options);
}

bool Reports(const Document& doc, const std::string& line) {
  return std::find(doc.resultsReport.begin(), doc.resultsReport.end(), line) !=
         doc.resultsReport.end();
}

// Flows that keep moving by round-off end the passes long before the last, with the results
// of all of them.
TEST(PassEnd, FlowsMovingByRoundOffOnlyEndThePasses) {
  Document early = AtRoundOff();
  Document every = early;
  const RunSummary a = Calculate(early);
  RunOptions all;
  all.roundOffEnd = false;
  const RunSummary b = Calculate(every, all);
  ASSERT_TRUE(a.finished) << a.state.StopText;
  ASSERT_TRUE(b.finished) << b.state.StopText;
  EXPECT_EQ(b.state.PassNumber, kMaxPasses);
  EXPECT_LT(a.state.PassNumber, 30);
  EXPECT_TRUE(a.roundOffEnd);
  EXPECT_EQ(early.calc.Report1, "Koniec obliczeń");
  EXPECT_TRUE(early.calc.Unsettled.empty()) << early.calc.Unsettled;
  EXPECT_TRUE(every.calc.Unsettled.empty()) << every.calc.Unsettled;
  for (std::size_t s = 0; s < every.network.segments.size(); ++s) {
    const double q = every.network.segments[s].Flow;
    EXPECT_NEAR(early.network.segments[s].Flow, q, 1e-12 * std::max(1.0, std::fabs(q))) << s;
  }
  for (std::size_t n = 0; n < every.network.nodes.size(); ++n) {
    EXPECT_NEAR(early.network.nodes[n].SourceLevel, every.network.nodes[n].SourceLevel, 1e-8) << n;
  }
  for (int r = 1; r < every.grid.RowCount(); ++r) {
    for (int c = 1; c <= Grid::kFullColCount - 1; ++c)
      EXPECT_EQ(early.grid.Text(r, c), every.grid.Text(r, c)) << r << ":" << c;
  }
}

// The last pass allowed: a run that settles in it ends plainly; one whose flows still move
// says how much and where, and that the passes alternate where they do.
TEST(PassEnd, TheLastPassTellsFlowsThatDidNotSettle) {
  Document alternating = Alternating();
  const RunSummary a = Calculate(alternating);
  ASSERT_TRUE(a.finished) << a.state.StopText;
  EXPECT_EQ(a.state.PassNumber, kMaxPasses);
  EXPECT_EQ(alternating.calc.Report1, "Koniec obliczeń");
  const std::string line =
      "Przepływy nie ustaliły się po 100 przebiegach: największa zmiana 0.0000179 m3/h w "
      "odcinku 2 (A - B); kolejne przebiegi dają na przemian dwa różne stany przepływów";
  EXPECT_EQ(alternating.calc.Unsettled, line);
  EXPECT_TRUE(Reports(alternating, line)) << testing::PrintToString(alternating.resultsReport);

  // Computing every pass tells the same.
  Document every = Alternating();
  RunOptions all;
  all.skipCycles = false;
  Calculate(every, all);
  EXPECT_EQ(every.calc.Unsettled, line);

  Document settling = Settling();
  const RunSummary s = Calculate(settling);
  ASSERT_TRUE(s.finished) << s.state.StopText;
  ASSERT_GT(s.state.PassNumber, 3);
  EXPECT_TRUE(settling.calc.Unsettled.empty()) << settling.calc.Unsettled;
  {
    // As many passes allowed as it needs: the plain end.
    Document doc = Settling();
    RunOptions exact;
    exact.maxPasses = s.state.PassNumber;
    const RunSummary r = Calculate(doc, exact);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(doc.calc.Report1, "Koniec obliczeń");
    EXPECT_EQ(doc.resultsReport, settling.resultsReport);
    EXPECT_TRUE(doc.calc.Unsettled.empty()) << doc.calc.Unsettled;
  }
  {
    // One pass fewer: its flows still moved, and do not flip back.
    Document doc = Settling();
    RunOptions shorter;
    shorter.maxPasses = s.state.PassNumber - 1;
    const RunSummary r = Calculate(doc, shorter);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(doc.calc.Report1, "Koniec obliczeń");
    const std::string prefix =
        "Przepływy nie ustaliły się po " + std::to_string(shorter.maxPasses) + " przebiegach: ";
    EXPECT_EQ(doc.calc.Unsettled.rfind(prefix, 0), 0u) << doc.calc.Unsettled;
    EXPECT_EQ(doc.calc.Unsettled.find("na przemian"), std::string::npos) << doc.calc.Unsettled;
    EXPECT_TRUE(Reports(doc, doc.calc.Unsettled));
  }
}

// Two sources close a loop through their roots: when a source's inflow changes most, the line
// names the source, as that flow has no row of its own.
TEST(PassEnd, AnUnsettledSourceInflowNamesTheSource) {
  test::MeshOptions mesh;
  mesh.width = 3;
  mesh.height = 3;
  mesh.secondSource = true;
  Document doc = Analysed(test::MeshNetwork(mesh));
  RunOptions shorter;
  shorter.maxPasses = 4;
  const RunSummary r = Calculate(doc, shorter);
  EXPECT_TRUE(r.finished) << r.state.StopText;
  EXPECT_EQ(doc.calc.Unsettled,
            "Przepływy nie ustaliły się po 4 przebiegach: największa zmiana 0.784 m3/h w "
            "dopływie ze źródła Z2");
}

}  // namespace
}  // namespace telva
