#include "hydraulics/PassCycles.h"

#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"

#include "tests/support/GeneratedNetworks.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace telva
