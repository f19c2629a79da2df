#include "hydraulics/PassCycles.h"

#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"

#include "tests/support/GeneratedNetworks.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TwoLoopNetworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace telva {
namespace {

using test::ScriptedDialogs;

Document Analysed(const test::MeshOptions& mesh) {
  Document doc = test::MeshNetwork(mesh);
  ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  EXPECT_FALSE(doc.analysis.AnalysisFailed);
  return doc;
}

// The loop segments' flows all set to `q`.
void SetFlows(NetworkStructure& net, const LoopSystem& system, double q) {
  for (int s : system.Members()) net.segments[static_cast<std::size_t>(s)].Flow = q;
}

bool FlowsAre(const NetworkStructure& net, const LoopSystem& system, double q) {
  for (int s : system.Members()) {
    const NetSegment& seg = net.segments[static_cast<std::size_t>(s)];
    if (std::memcmp(&seg.Flow, &q, sizeof q) != 0) return false;
    if (net.nodes[static_cast<std::size_t>(seg.EndNode)].Inflow != q) return false;
  }
  return true;
}

// States after passes 2, 3, 4, 5 of flows X, Y, Z, X close a cycle of 3: after pass 99 the
// state is that after pass 3 (99 = 3 + 32·3), with 32 more cycles of 5 Newton steps.
TEST(PassCycles, TheStateAfterALaterPassFollowsTheCycle) {
  Document doc = Analysed({3, 3, 0, 0.0, false, 1});
  NetworkStructure& net = doc.network;
  LoopSystem system(net);
  PassCycles cycles;
  const double flows[] = {1.5, 2.5, 3.5, 1.5};
  const int steps[] = {10, 12, 13, 15};
  for (int k = 0; k < 4; ++k) {
    SetFlows(net, system, flows[k]);
    EXPECT_EQ(cycles.Record(2 + k, net, system, steps[k], 7), k == 3) << k;
  }
  EXPECT_EQ(cycles.Period(), 3);
  EXPECT_EQ(cycles.JumpTo(99, net, system), 12 + 32 * 5);
  EXPECT_TRUE(FlowsAre(net, system, 2.5));
  // After pass 7 (= 4 + 3): the state after pass 4, one cycle on.
  EXPECT_EQ(cycles.JumpTo(7, net, system), 13 + 5);
  EXPECT_TRUE(FlowsAre(net, system, 3.5));
}

// A state is the same only bit for bit, with the same messages, within 8 passes.
TEST(PassCycles, OnlyAnEqualStateCloseByClosesACycle) {
  Document doc = Analysed({3, 3, 0, 0.0, false, 1});
  NetworkStructure& net = doc.network;
  LoopSystem system(net);
  {
    // −0 is not +0.
    PassCycles cycles;
    SetFlows(net, system, 0.0);
    EXPECT_FALSE(cycles.Record(2, net, system, 1, 0));
    SetFlows(net, system, -0.0);
    EXPECT_FALSE(cycles.Record(3, net, system, 2, 0));
  }
  {
    // A message came in between.
    PassCycles cycles;
    SetFlows(net, system, 1.0);
    EXPECT_FALSE(cycles.Record(2, net, system, 1, 0));
    SetFlows(net, system, 2.0);
    EXPECT_FALSE(cycles.Record(3, net, system, 2, 1));
    SetFlows(net, system, 1.0);
    EXPECT_FALSE(cycles.Record(4, net, system, 3, 1));
  }
  {
    // Nine passes apart is too far; eight is near enough.
    PassCycles cycles;
    for (int pass = 2; pass <= 10; ++pass) {
      SetFlows(net, system, pass);
      EXPECT_FALSE(cycles.Record(pass, net, system, pass, 0));
    }
    SetFlows(net, system, 2.0);
    EXPECT_FALSE(cycles.Record(11, net, system, 11, 0));
    SetFlows(net, system, 4.0);
    EXPECT_TRUE(cycles.Record(12, net, system, 12, 0));
    EXPECT_EQ(cycles.Period(), 8);
  }
}

// The benchmark mesh of 8 012 rows and 1 937 loops runs all 100 passes: with the cycle skip
// and computing every pass it ends bit for bit alike, with the same Newton steps and
// factorisations.
TEST(PassCycles, TheBenchmarkMeshEndsBitForBitAsWhenEveryPassIsComputed) {
  const Document base = Analysed({45, 45, 2, 0.0, false, 11, true, true, 0});
  Document skipping = base;
  Document every = base;
  ScriptedDialogs dialogs;
  RunControls controls;
  const RunSummary a = RunCalculation(skipping, 1, dialogs, controls);
  RunOptions all;
  all.skipCycles = false;
  const RunSummary b = RunCalculation(every, 1, dialogs, controls, all);
  ASSERT_TRUE(a.finished) << a.state.StopText;
  EXPECT_EQ(a.state.PassNumber, b.state.PassNumber);
  EXPECT_EQ(a.state.NewtonSteps, b.state.NewtonSteps);
  EXPECT_EQ(a.state.Factorisations, b.state.Factorisations);
  EXPECT_EQ(a.nodeFactorisations, b.nodeFactorisations);
  EXPECT_EQ(skipping.resultsReport, every.resultsReport);
  EXPECT_EQ(skipping.grid.RowCount(), every.grid.RowCount());
  for (int r = 1; r < every.grid.RowCount(); ++r) {
    for (int c = 1; c <= 21; ++c) ASSERT_EQ(skipping.grid.Text(r, c), every.grid.Text(r, c));
  }
  ASSERT_EQ(skipping.network.segments.size(), every.network.segments.size());
  for (std::size_t s = 0; s < every.network.segments.size(); ++s) {
    const NetSegment& x = skipping.network.segments[s];
    const NetSegment& y = every.network.segments[s];
    const double pairs[][2] = {{x.Flow, y.Flow},
                               {x.Resistance, y.Resistance},
                               {x.UnitLoss, y.UnitLoss},
                               {x.Velocity, y.Velocity}};
    for (const auto& p : pairs) ASSERT_EQ(std::memcmp(&p[0], &p[1], sizeof(double)), 0) << s;
  }
  for (std::size_t n = 0; n < every.network.nodes.size(); ++n) {
    const double h[] = {skipping.network.nodes[n].SourceLevel, every.network.nodes[n].SourceLevel};
    ASSERT_EQ(std::memcmp(&h[0], &h[1], sizeof(double)), 0) << n;
  }
}

// Flows that come back within round-off close an alternation only when asked, and only
// once the last two passes each came back to within round-off of the pass two before while
// the flows still move from pass to pass; the jump takes the latest state of the same parity.
TEST(PassCycles, FlowsAlternatingWithinRoundOffCloseACycleOfTwo) {
  Document doc = Analysed({3, 3, 0, 0.0, false, 1});
  NetworkStructure& net = doc.network;
  LoopSystem system(net);
  const double x = 10.0;
  const double y = 10.5;
  // Passes 4 and 5 come back to within 1e-12 of passes 2 and 3, passes 6 and 7 to within
  // 5e-15 of passes 4 and 5.
  const double far = 1e-12;
  const double near = 5e-15;
  const double flows[] = {
      x, y, x * (1 + far), y * (1 + far), x * (1 + far + near), y * (1 + far + near)};
  auto record = [&](PassCycles& cycles, int k, std::size_t messages = 0) {
    SetFlows(net, system, flows[k]);
    return cycles.Record(2 + k, net, system, 10 + k, messages);
  };
  {
    PassCycles exact;
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(record(exact, k)) << k;
  }
  {
    PassCycles alternation(true);
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(record(alternation, k)) << k;
    EXPECT_TRUE(record(alternation, 5));
    EXPECT_EQ(alternation.Period(), 2);
    EXPECT_TRUE(alternation.WithinRoundOff());
    // After pass 98 as after pass 6, after 99 as after 7, a Newton step a pass.
    EXPECT_EQ(alternation.JumpTo(98, net, system), 14 + 92);
    EXPECT_TRUE(FlowsAre(net, system, flows[4]));
    EXPECT_EQ(alternation.JumpTo(99, net, system), 15 + 92);
    EXPECT_TRUE(FlowsAre(net, system, flows[5]));
  }
  {
    // A message in between.
    PassCycles alternation(true);
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(record(alternation, k, k < 3 ? 0 : 1)) << k;
  }
  {
    // Flows that no longer move from pass to pass are round-off, not an alternation.
    PassCycles alternation(true);
    for (int k = 0; k < 6; ++k) {
      SetFlows(net, system, x * (1 + k * 1e-15));
      EXPECT_FALSE(alternation.Record(2 + k, net, system, k, 0)) << k;
    }
  }
}

// Two loops whose passes alternate between two states that come back closer pass by pass,
// bit for bit only late: the passes of the alternation are skipped early, and the run ends within
// round-off of computing every pass, with the same message of flows that did not settle.
TEST(PassCycles, AnAlternationWithinRoundOffEndsAsWhenEveryPassIsComputed) {
  Document skipping = test::AlternatingTwoLoops();
  ScriptedDialogs dialogs;
  EnterCalculationPage(skipping, dialogs);
  Document every = skipping;
  RunControls controls;
  const RunSummary a = RunCalculation(skipping, 1, dialogs, controls);
  RunOptions all;
  all.alternationEnd = false;
  const RunSummary b = RunCalculation(every, 1, dialogs, controls, all);
  ASSERT_TRUE(a.finished) << a.state.StopText;
  ASSERT_TRUE(b.finished) << b.state.StopText;
  EXPECT_EQ(a.cyclePeriod, 2);
  EXPECT_GT(a.skippedPasses, 50);
  EXPECT_LT(b.skippedPasses, a.skippedPasses);
  EXPECT_EQ(a.state.PassNumber, b.state.PassNumber);
  EXPECT_FALSE(skipping.calc.Unsettled.empty());
  EXPECT_EQ(skipping.calc.Unsettled, every.calc.Unsettled);
  double scale = 0.0;
  for (const NetSegment& seg : every.network.segments) scale = std::max(scale, std::fabs(seg.Flow));
  for (std::size_t s = 0; s < every.network.segments.size(); ++s) {
    EXPECT_NEAR(skipping.network.segments[s].Flow, every.network.segments[s].Flow, 1e-13 * scale)
        << s;
  }
  for (std::size_t n = 0; n < every.network.nodes.size(); ++n) {
    EXPECT_NEAR(skipping.network.nodes[n].SourceLevel, every.network.nodes[n].SourceLevel, 1e-10)
        << n;
  }
}

}  // namespace
}  // namespace telva
