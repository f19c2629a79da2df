#include "hydraulics/LoopSolver.h"

#include "hydraulics/WorkerPool.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Validation.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/DenseSolve.h"
#include "tests/support/GeneratedNetworks.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace telva {
namespace {

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

void Analyse(Document& doc) {
  ScriptedDialogs dialogs;
  doc.flags.AnalysisStale = true;
  BuildNodeObjects(doc, doc.zrodlaGrid.RowCount() - 1, doc.grid.RowCount() - 1, true);
  ValidateCalculationTables(doc, dialogs);
  PreliminaryAnalysis(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed) << testing::PrintToString(doc.analysisReport);
}

NetSegment& Numbered(NetworkStructure& net, int number) {
  for (NetSegment& seg : net.segments) {
    if (seg.Number == number && seg.Row >= 0) return seg;
  }
  throw std::runtime_error("brak odcinka");
}

// Solves the loops of the analysed document with the given resistance per segment number.
RunState Solve(Document& doc, const std::map<int, double>& resistances) {
  for (NetSegment& seg : doc.network.segments) {
    if (seg.Row >= 0) seg.Resistance = resistances.at(seg.Number);
  }
  RunState run;
  ScriptedDialogs dialogs;
  CalcContext calc{doc, run, dialogs};
  LoopSystem system(doc.network);
  SetLoopConstants(calc);
  SolveLoops(calc, system);
  return run;
}

TEST(SolveLoops, ParallelPipesSplitByTheirResistances) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid,
          {NetRow("1", "Z", "A"), NetRow("2", "A", "B", "100", "9"), NetRow("3", "A", "B")});
  Analyse(doc);
  const RunState run = Solve(doc, {{1, 1.0}, {2, 4.0}, {3, 1.0}});
  ASSERT_FALSE(run.StopFlag) << run.StopText;
  EXPECT_TRUE(run.Changed);
  // r2·Q2² = r3·Q3² and Q2 + Q3 = 9: Q3 = 2·Q2.
  EXPECT_NEAR(Numbered(doc.network, 2).Flow, 3.0, 1e-6);
  EXPECT_NEAR(Numbered(doc.network, 3).Flow, 6.0, 1e-6);
  EXPECT_DOUBLE_EQ(Numbered(doc.network, 1).Flow, 9.0);

  // Balanced already: no correction.
  RunState again;
  ScriptedDialogs dialogs;
  CalcContext calc{doc, again, dialogs};
  LoopSystem system(doc.network);
  SolveLoops(calc, system);
  EXPECT_FALSE(again.Changed);
}

TEST(SolveLoops, TwoSourcesAtDifferentLevels) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z1", "150", "100", "0", "0"}, {"Z2", "140", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z1", "A"), NetRow("2", "A", "M"), NetRow("3", "Z2", "B"),
                     NetRow("4", "B", "M")});
  Analyse(doc);
  ASSERT_EQ(doc.network.LoopCount(), 1);
  const RunState run = Solve(doc, {{1, 2.5}, {2, 2.5}, {3, 2.5}, {4, 2.5}});
  ASSERT_FALSE(run.StopFlag) << run.StopText;
  // 10 m between the sources over four equal pipes: 4·2.5·Q² = 10, from Z1 to Z2.
  EXPECT_NEAR(Numbered(doc.network, 1).Flow, 1.0, 1e-9);
  EXPECT_NEAR(Numbered(doc.network, 2).Flow, 1.0, 1e-9);
  EXPECT_NEAR(Numbered(doc.network, 4).Flow, -1.0, 1e-9);
  EXPECT_NEAR(Numbered(doc.network, 3).Flow, -1.0, 1e-9);
}

TEST(SolveLoops, StopsWithItsTexts) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid,
          {NetRow("1", "Z", "A"), NetRow("12", "A", "B", "100", "1"), NetRow("13", "A", "B")});
  Analyse(doc);
  RunState run = Solve(doc, {{1, 1.0}, {12, 0.0}, {13, 0.0}});
  EXPECT_TRUE(run.StopFlag);
  EXPECT_EQ(run.StopText, "Zwarcie w oczku utworzonym przez odcinki o numerach: 12 13");

  run = Solve(doc, {{1, 1.0}, {12, std::nan("")}, {13, 1.0}});
  EXPECT_TRUE(run.StopFlag);
  EXPECT_EQ(run.StopText, "Obliczenia oczek dały wartość nieokreśloną. Brak rozwiązania.");

  // Every flow of the loop 0 while a residual is not: the mean diagonal is 0.
  for (NetSegment& seg : doc.network.segments) seg.Flow = 0.0;
  doc.network.loops[0].LevelDifference = 3.0;
  run = Solve(doc, {{1, 1.0}, {12, 1.0}, {13, 1.0}});
  EXPECT_TRUE(run.StopFlag);
  EXPECT_EQ(run.StopText, "Brak rozwiązania(2).");
}

// The sparse factorisation and the dense elimination give the same corrections.
TEST(LoopSystem, AgreesWithDenseElimination) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> resistance(0.5, 50.0);
  std::uniform_real_distribution<double> flow(-5.0, 5.0);
  for (const auto& [w, h] : {std::pair{2, 2}, std::pair{4, 3}, std::pair{7, 6}, std::pair{12, 9}}) {
    Document doc = test::MeshNetwork({w, h, 1, 0.0, false, seed});
    Analyse(doc);
    NetworkStructure& net = doc.network;
    for (NetSegment& seg : net.segments) {
      seg.Resistance = resistance(random);
      seg.Flow = flow(random);
    }
    LoopSystem system(net);
    ASSERT_EQ(system.Size(), (w - 1) * (h - 1));
    const long double d = system.Assemble(net);
    system.Scale(d);
    std::vector<long double> residuals;
    LoopResiduals(net, residuals);
    for (long double& r : residuals) r = -r / d;
    std::vector<long double> sparse;
    std::vector<long double> dense;
    ASSERT_TRUE(system.Solve(residuals, sparse));
    ASSERT_EQ(test::SolveDense(system.Dense(), residuals, dense), 0);
    for (std::size_t i = 0; i < dense.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(sparse[i]), static_cast<double>(dense[i]),
                  1e-9 * std::max(1.0, std::fabs(static_cast<double>(dense[i]))))
          << w << "x" << h << " loop " << i;
    }
  }
}

// Residuals and Newton steps along tree paths, preconditioned through the nodes, agree with
// the sums over the loop elements and the factorised loop matrix, on loops of the generated
// network and on loops the system does not recognise as paths.
TEST(LoopSystem, PathSumsAgreeWithElementSums) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> resistance(0.5, 50.0);
  std::uniform_real_distribution<double> flow(-5.0, 5.0);
  // Networks in rows outwards from the sources have loops with segments of their own, rows
  // in any order also loops without: the node system serves both, unless it is not offered.
  struct Case {
    test::MeshOptions mesh;
    bool asPaths;
    bool byNodes;
  };
  const Case cases[] = {
      {{5, 4, 2, 0.0, false, 3, true}, true, true}, {{9, 7, 1, 0.0, false, 5, true}, false, true},
      {{9, 7, 1, 0.1, true, 5, true}, true, false}, {{9, 7, 1, 0.1, true, 5, true}, false, false},
      {{9, 7, 1, 0.1, true, 5, true}, true, true},  {{9, 7, 1, 0.1, true, 5, true}, false, true},
      {{6, 6, 0, 0.0, false, 1}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mesh.width) + "x" + std::to_string(c.mesh.height) +
                 (c.mesh.shuffleRows ? " shuffled" : "") + (c.asPaths ? " paths" : " elements"));
    Document doc = test::MeshNetwork(c.mesh);
    Analyse(doc);
    NetworkStructure& net = doc.network;
    for (NetSegment& seg : net.segments) {
      seg.Resistance = resistance(random);
      seg.Flow = flow(random);
    }
    for (NetLoop& loop : net.loops) loop.HeadTerm = flow(random);
    // A loop given only by its elements.
    if (!c.asPaths) net.loops.back().Closing = kNone;
    LoopSystem system(net, c.byNodes);
    EXPECT_EQ(system.UsesTreePaths(), c.asPaths);
    system.Load(net);
    std::vector<long double> paths;
    std::vector<long double> elements;
    system.Residuals(net, paths);
    LoopResiduals(net, elements);
    ASSERT_EQ(paths.size(), elements.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
      EXPECT_NEAR(static_cast<double>(paths[i]), static_cast<double>(elements[i]), 1e-12);

    const long double d = system.MeanDiagonal();
    EXPECT_NEAR(static_cast<double>(d), static_cast<double>(system.Assemble(net)),
                1e-15 * static_cast<double>(d));
    system.Scale(d);
    for (long double& r : elements) r = -r / d;
    std::vector<long double> step;
    std::vector<long double> exact;
    // The second step reuses the factor: refinement with the exact product converges. The
    // node system serves wherever the loops are paths of the generated trees.
    ASSERT_TRUE(system.SolveStep(d, elements, step));
    ASSERT_TRUE(system.SolveStep(d, elements, step));
    EXPECT_EQ(system.UsesNodes(), c.byNodes);
    EXPECT_EQ(system.NodeFactorisations(), c.byNodes ? 1 : 0);
    EXPECT_EQ(system.Factorisations(), c.byNodes ? 0 : 1);
    ASSERT_TRUE(system.Solve(elements, exact));
    double largest = 0.0;
    for (std::size_t i = 0; i < exact.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(step[i]), static_cast<double>(exact[i]),
                  1e-12 * std::max(1.0, std::fabs(static_cast<double>(exact[i]))));
      largest = std::max(largest, std::fabs(static_cast<double>(exact[i])));
    }
    // A step asked for less accuracy is solved in double, as exact as asked.
    EXPECT_EQ(system.DoubleSteps(), 0);
    std::vector<long double> loose;
    ASSERT_TRUE(system.SolveStep(d, elements, loose, 1e-6L));
    EXPECT_EQ(system.DoubleSteps(), 1);
    for (std::size_t i = 0; i < exact.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(loose[i]), static_cast<double>(exact[i]), 1e-6 * largest);
    }
  }
}

// Corrections are added loop by loop, element by element, each rounded to double: whatever
// order the solver adds them in, every flow comes out so bit for bit, and the inflow of its
// end node with it. Loops whose order counts (a segment twice, a sign of 0) included.
// The flows after adding each loop's correction element by element, loop by loop, each sum
// rounded to double.
std::vector<double> CorrectedElementByElement(const NetworkStructure& net,
                                              const std::vector<long double>& x) {
  std::vector<double> expected(net.segments.size());
  for (std::size_t s = 0; s < expected.size(); ++s) expected[s] = net.segments[s].Flow;
  for (std::size_t i = 0; i < net.loops.size(); ++i) {
    for (const NetLoopElement& e : net.loops[i].Elements) {
      double& q = expected[static_cast<std::size_t>(e.Segment)];
      q = static_cast<double>(static_cast<long double>(q) + e.Sign * x[i]);
    }
  }
  return expected;
}

TEST(LoopSystem, CorrectionsRoundElementByElement) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  enum class Change { kNone, kRepeated, kZeroSign };
  for (Change change : {Change::kNone, Change::kRepeated, Change::kZeroSign}) {
    SCOPED_TRACE(static_cast<int>(change));
    Document doc = test::MeshNetwork({6, 5, 1, 0.0, false, 7, true});
    Analyse(doc);
    NetworkStructure& net = doc.network;
    for (NetSegment& seg : net.segments) seg.Flow = 10.0 * unit(random);
    std::vector<NetLoopElement>& last = net.loops.back().Elements;
    if (change == Change::kRepeated) last.push_back({last.front().Segment, -last.front().Sign});
    if (change == Change::kZeroSign) last.front().Sign = 0;
    std::vector<long double> x(net.loops.size());
    for (long double& v : x) v = 1e-3L * unit(random) + 1e-21L * unit(random);
    const std::vector<double> expected = CorrectedElementByElement(net, x);
    LoopSystem system(net);
    system.Load(net);
    system.Correct(x, net);
    for (std::size_t s = 0; s < expected.size(); ++s) {
      const NetSegment& seg = net.segments[s];
      EXPECT_EQ(seg.Flow, expected[s]) << "odcinek " << s;
    }
    for (int c : system.Members()) {
      const NetSegment& seg = net.segments[static_cast<std::size_t>(c)];
      EXPECT_EQ(net.nodes[static_cast<std::size_t>(seg.EndNode)].Inflow, seg.Flow);
    }
  }
}

// A grid whose loops run along long tree paths: the workers share the sums out, and each
// flow comes out as added element by element, loop by loop.
TEST(LoopSystem, CorrectionsSharedOutAmongTheWorkersRoundElementByElement) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  Document doc = test::MeshNetwork({64, 63, 0, 0.0, false, 11});
  Analyse(doc);
  NetworkStructure& net = doc.network;
  std::size_t elements = 0;
  for (const NetLoop& loop : net.loops) elements += loop.Elements.size();
  ASSERT_GT(elements, 200'000u);  // enough for the workers
  for (NetSegment& seg : net.segments) seg.Flow = 10.0 * unit(random);
  std::vector<long double> x(net.loops.size());
  for (long double& v : x) v = 1e-3L * unit(random) + 1e-21L * unit(random);
  const std::vector<double> expected = CorrectedElementByElement(net, x);
  LoopSystem system(net);
  system.Load(net);
  WorkerPool workers(3);
  system.Correct(x, net, &workers);
  for (std::size_t s = 0; s < expected.size(); ++s)
    ASSERT_EQ(net.segments[s].Flow, expected[s]) << "odcinek " << s;
}

// The loop constants from the pump elements alone equal those from every element.
TEST(SetLoopConstants, FromThePumpElementsAlone) {
  Document doc = test::MeshNetwork({6, 5, 1, 0.0, false, 2, true, false, 3});
  Analyse(doc);
  LoopSystem system(doc.network);
  ASSERT_FALSE(system.PumpElements().empty());
  for (int variant = 1; variant <= kVariantCount; ++variant) {
    RunState run;
    run.Variant = variant;
    ScriptedDialogs dialogs;
    CalcContext calc{doc, run, dialogs};
    SetLoopConstants(calc);
    std::vector<double> all;
    for (const NetLoop& loop : doc.network.loops) all.push_back(loop.HeadTerm);
    for (NetLoop& loop : doc.network.loops) loop.HeadTerm = 0.0;
    SetLoopConstants(calc, system);
    for (std::size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(doc.network.loops[i].HeadTerm, all[i]) << "variant " << variant << " loop " << i;
  }
}

TEST(SolveDense, SingularAndTrivialSystems) {
  std::vector<long double> x;
  EXPECT_EQ(test::SolveDense({}, {}, x), 1);
  EXPECT_EQ(test::SolveDense({{0.0L}}, {1.0L}, x), 2);
  EXPECT_EQ(test::SolveDense({{1.0L, 2.0L}, {2.0L, 4.0L}}, {1.0L, 2.0L}, x), 2);
  ASSERT_EQ(test::SolveDense({{0.0L, 2.0L}, {4.0L, 1.0L}}, {2.0L, 9.0L}, x),
            0);  // needs a row exchange
  EXPECT_DOUBLE_EQ(static_cast<double>(x[0]), 2.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(x[1]), 1.0);
}

}  // namespace
}  // namespace telva
