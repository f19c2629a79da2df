#include "hydraulics/CalculationRun.h"

#include "hydraulics/LoopSolver.h"
#include "hydraulics/Pumps.h"
#include "model/CalculationPage.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/DenseSolve.h"
#include "tests/support/GeneratedNetworks.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace telva {
namespace {

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

// A catalogue of PE pipes: Dn, outside diameter, wall.
void Catalogue(Document& doc) {
  SetRows(
      doc.rurGrid,
      {{"90", "90", "5.4"}, {"110", "110", "6.6"}, {"160", "160", "9.5"}, {"225", "225", "13.4"}});
}

// Turns to the calculation page and presses "Wykonaj obliczenia".
RunControls Calculate(Document& doc, Dialogs& dialogs, int variant = 1) {
  if (variant == 1) {
    EnterCalculationPage(doc, dialogs);
    EXPECT_FALSE(doc.analysis.AnalysisFailed) << testing::PrintToString(doc.analysisReport);
  }
  return CalculateVariant(doc, variant, "1", dialogs);
}

NetSegment& Numbered(Document& doc, int number) {
  for (NetSegment& seg : doc.network.segments) {
    if (seg.Number == number && seg.Row >= 0) return seg;
  }
  throw std::runtime_error("brak odcinka");
}

// Every record of every node has one head, however it was reached.
void ExpectCopiesAgree(const NetworkStructure& net, double tolerance) {
  for (const NetNode& node : net.nodes) {
    for (int r = node.NextCopy; net.nodes[static_cast<std::size_t>(r)].Name == node.Name &&
                                &net.nodes[static_cast<std::size_t>(r)] != &node;
         r = net.nodes[static_cast<std::size_t>(r)].NextCopy) {
      EXPECT_NEAR(net.nodes[static_cast<std::size_t>(r)].SourceLevel, node.SourceLevel, tolerance)
          << node.Name;
    }
  }
}

TEST(CalculationRun, TreeFinishesInOnePass) {
  Document doc = NewDocument();
  Catalogue(doc);
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z", "A", "300", "4", "110", "10", "0"),
                     NetRow("2", "A", "B", "200", "2", "105", "20", "0")});
  doc.grid.SetText(1, Grid::Diameter, "110");
  doc.grid.SetText(2, Grid::Diameter, "0");
  ScriptedDialogs dialogs;
  const RunControls controls = Calculate(doc, dialogs);
  EXPECT_EQ(doc.calc.Report1, "Koniec obliczeń");
  EXPECT_EQ(doc.calc.Report2, "Wyniki można oglądnąć w Tabeli Opisu Sieci");
  EXPECT_TRUE(doc.flags.ResultsShown);
  EXPECT_EQ(doc.grid.ColCount(), Grid::kFullColCount);
  EXPECT_EQ(controls.variant2, true);
  EXPECT_EQ(controls.resultsPrint, true);
  // The selected diameter is written back with its limit out of sight.
  EXPECT_EQ(doc.grid.Text(2, Grid::Diameter), "90" + std::string(29, ' ') + "/1.0");
  EXPECT_EQ(doc.grid.Text(1, Grid::Flow), "6.00");
  // The head falls by r·Q² along each segment.
  const NetSegment& first = Numbered(doc, 1);
  EXPECT_NEAR(CellReal(doc.grid.Text(1, Grid::EndHead)), 150.0 - first.Resistance * 36.0, 0.006);
  EXPECT_TRUE(dialogs.shown().empty()) << testing::PrintToString(dialogs.Texts());
}

TEST(CalculationRun, ParallelPipesAndCopiesOfANode) {
  Document doc = NewDocument();
  Catalogue(doc);
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z", "A", "100", "0"), NetRow("2", "A", "B", "400", "20"),
                     NetRow("3", "A", "B", "100", "20")});
  doc.grid.SetText(2, Grid::Diameter, "110");
  doc.grid.SetText(3, Grid::Diameter, "160");
  ScriptedDialogs dialogs;
  Calculate(doc, dialogs);
  ASSERT_TRUE(doc.flags.ResultsShown) << doc.calc.Report2;
  const NetSegment& a = Numbered(doc, 2);
  const NetSegment& b = Numbered(doc, 3);
  EXPECT_NEAR(a.Flow + b.Flow, 20.0, 1e-9);
  // Both paths lose the same head.
  EXPECT_NEAR(a.Resistance * a.Flow * a.Flow, b.Resistance * b.Flow * b.Flow, 1e-9);
  EXPECT_GT(b.Flow, a.Flow);
  ExpectCopiesAgree(doc.network, 1e-9);
}

// 2003 equal pipes side by side close 2002 loops that all share one pipe: each carries an
// equal share of the demand.
TEST(CalculationRun, TwoThousandParallelPipesShareTheFlowEqually) {
  Document doc = NewDocument();
  Catalogue(doc);
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  constexpr int kPipes = 2003;
  std::vector<std::vector<std::string>> rows = {NetRow("1", "Z", "A", "100", "0")};
  for (int p = 0; p < kPipes; ++p)
    rows.push_back(NetRow(std::to_string(p + 2), "A", "B", "100", "0", "100"));
  SetRows(doc.grid, rows);
  doc.grid.SetText(2, Grid::NodeDemand, "20030");
  ScriptedDialogs dialogs;
  Calculate(doc, dialogs);
  ASSERT_TRUE(doc.flags.ResultsShown) << doc.calc.Report2;
  ASSERT_EQ(doc.network.LoopCount(), kPipes - 1);
  for (int p = 0; p < kPipes; ++p) EXPECT_NEAR(Numbered(doc, p + 2).Flow, 10.0, 1e-9) << p;
  ExpectCopiesAgree(doc.network, 1e-9);
}

// 4501 pipes of different lengths side by side: the node system calculates them (every
// pipe loses the same head); the loop matrix of their 4500 loops, all sharing one pipe,
// would hold 10 million entries, beyond its bound, and a run held to it stops with its text
// instead of filling the memory.
TEST(CalculationRun, TheLoopMatrixStaysWithinItsBound) {
  Document doc = NewDocument();
  Catalogue(doc);
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  constexpr int kPipes = 4501;
  std::vector<std::vector<std::string>> rows = {NetRow("1", "Z", "A", "100", "0")};
  for (int p = 0; p < kPipes; ++p)
    rows.push_back(
        NetRow(std::to_string(p + 2), "A", "B", std::to_string(100 + p % 7 * 10), "0", "100"));
  SetRows(doc.grid, rows);
  doc.grid.SetText(2, Grid::NodeDemand, "4501");
  ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed);
  ASSERT_EQ(doc.network.LoopCount(), kPipes - 1);
  Document byLoops = doc;
  RunControls controls;
  const RunSummary byNodes = RunCalculation(doc, 1, dialogs, controls);
  ASSERT_TRUE(byNodes.finished) << byNodes.state.StopText;
  double sum = 0.0;
  const NetSegment& first = Numbered(doc, 2);
  for (int p = 0; p < kPipes; ++p) {
    const NetSegment& pipe = Numbered(doc, p + 2);
    sum += pipe.Flow;
    EXPECT_NEAR(pipe.Resistance * pipe.Flow * pipe.Flow, first.Resistance * first.Flow * first.Flow,
                1e-9)
        << p;
  }
  EXPECT_NEAR(sum, 4501.0, 1e-6);
  RunOptions loopMatrix;
  loopMatrix.nodeSystem = false;
  const RunSummary stopped = RunCalculation(byLoops, 1, dialogs, controls, loopMatrix);
  EXPECT_FALSE(stopped.finished);
  EXPECT_EQ(byLoops.calc.Report1, "Obliczenia nie zostały zakończone");
  EXPECT_EQ(stopped.state.StopText,
            "Brak rozwiązania: oczka sieci mają zbyt wiele wspólnych odcinków, by ich układ "
            "równań zmieścił się w pamięci.");
}

TEST(CalculationRun, TwoSourcesAtDifferentLevels) {
  Document doc = NewDocument();
  Catalogue(doc);
  SetRows(doc.zrodlaGrid, {{"Z1", "150", "100", "0", "0"}, {"Z2", "140", "100", "100", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z1", "A", "500"), NetRow("2", "A", "M", "500"),
                     NetRow("3", "Z2", "B", "500"), NetRow("4", "B", "M", "500")});
  ScriptedDialogs dialogs;
  Calculate(doc, dialogs);
  ASSERT_TRUE(doc.flags.ResultsShown) << doc.calc.Report2;
  // Without demands the water flows from the higher source to the lower one, losing 10 m.
  const double q = Numbered(doc, 1).Flow;
  EXPECT_GT(q, 0.0);
  EXPECT_NEAR(Numbered(doc, 3).Flow, -q, 1e-9);
  double loss = 0.0;
  for (int n = 1; n <= 4; ++n) loss += Numbered(doc, n).Resistance * q * q;
  EXPECT_NEAR(loss, 10.0, 1e-8);
  ExpectCopiesAgree(doc.network, 1e-9);
}

TPompa Pump(std::vector<std::pair<double, double>> points) {
  TPompa pump;
  pump.Name = "P";
  pump.FlowUnit = 5;
  for (std::size_t i = 0; i < points.size(); ++i) {
    pump.Q[i] = points[i].first;
    pump.H[i] = points[i].second;
  }
  FitCharacteristic(pump);
  return pump;
}

TEST(CalculationRun, PumpsAddTheirHead) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
  };
  const Case cases[] = {{"constant head", {{5, 20}}},
                        {"three points", {{10, 50}, {20, 40}, {30, 20}}},
                        {"reducer", {{5, -5}}}};
  for (const Case& c : cases) {
    Document doc = NewDocument();
    Catalogue(doc);
    SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
    SetRows(doc.grid, {NetRow("1", "Z", "A", "100"), NetRow("2", "A", "B", "100", "15")});
    const TPompa pump = Pump(c.points);
    doc.grid.SetRecord(2, Grid::Pump, TPompaList{{pump}});
    ScriptedDialogs dialogs;
    Calculate(doc, dialogs);
    ASSERT_TRUE(doc.flags.ResultsShown) << c.name << ": " << doc.calc.Report2;
    const NetSegment& seg = Numbered(doc, 2);
    const double rho = doc.settings.Density / 1000.0;
    const double q = 15.0;  // m3/h, the pump's own unit
    const double head = (pump.CoefA - pump.CoefB * q * q) * rho;
    EXPECT_EQ(doc.grid.Text(2, Grid::Pump), FormatFixed(head, 8, 1) + "m") << c.name;
    const double hA = CellReal(doc.grid.Text(1, Grid::EndHead));
    const double hB = CellReal(doc.grid.Text(2, Grid::EndHead));
    // The pipe's own loss is r·Q² less the pump's share of r.
    const double k = doc.settings.FlowFactor / FlowFactorOf(5, doc.settings.Density);
    const double pipeLoss = (seg.Resistance - rho * pump.CoefB * k * k) * 15.0 * 15.0;
    EXPECT_NEAR(hB, hA - pipeLoss + head, 0.011) << c.name;
  }
}

// Numbers of five digits, among them those the structure once gave its roots, are segment
// numbers like any other.
TEST(CalculationRun, FiveDigitSegmentNumbers) {
  Document doc = NewDocument();
  Catalogue(doc);
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("10000", "Z", "A", "100", "0"), NetRow("11111", "A", "B", "400", "20"),
                     NetRow("99999", "A", "B", "100", "20"), NetRow("100", "B", "C", "50", "5")});
  ScriptedDialogs dialogs;
  Calculate(doc, dialogs);
  ASSERT_TRUE(doc.flags.ResultsShown) << doc.calc.Report2;
  EXPECT_NEAR(Numbered(doc, 10000).Flow, 25.0, 1e-9);
  EXPECT_NEAR(Numbered(doc, 11111).Flow + Numbered(doc, 99999).Flow, 25.0, 1e-9);
  EXPECT_GT(Numbered(doc, 11111).Flow, 0.0);
  EXPECT_EQ(doc.grid.Text(1, Grid::Flow), "25.00");

  // A loop without resistance names its segments, 11111 too.
  doc = NewDocument();
  Catalogue(doc);
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("10000", "Z", "A", "0"), NetRow("11111", "A", "B", "0", "3"),
                     NetRow("99999", "A", "B", "0")});
  Calculate(doc, dialogs);
  EXPECT_EQ(doc.calc.Report2, "Zwarcie w oczku utworzonym przez odcinki o numerach: 11111 99999");
}

TEST(CalculationRun, StopsAndTheirLabels) {
  Document doc = NewDocument();
  Catalogue(doc);
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  // Zero lengths and no fittings: the loop has no resistance at all.
  SetRows(doc.grid, {NetRow("1", "Z", "A", "0"), NetRow("5", "A", "B", "0", "3"),
                     NetRow("6", "A", "B", "0")});
  ScriptedDialogs dialogs;
  RunControls controls = Calculate(doc, dialogs);
  EXPECT_EQ(doc.calc.Report1, "Obliczenia nie zostały zakończone");
  EXPECT_EQ(doc.calc.Report2, "Zwarcie w oczku utworzonym przez odcinki o numerach: 5 6");
  EXPECT_FALSE(doc.flags.ResultsShown);
  EXPECT_EQ(controls.resultsPrint, false);
  EXPECT_FALSE(controls.variant2.has_value());

  // A diameter the catalogue does not know and that is no number.
  doc = NewDocument();
  Catalogue(doc);
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  SetRows(doc.grid, {NetRow("1", "Z", "A")});
  doc.grid.SetText(1, Grid::Diameter, "DN100x");
  dialogs.Clear();
  Calculate(doc, dialogs);
  EXPECT_EQ(doc.calc.Report1, "Przerwano na etapie liczenia oporów hydraulicznych");
  EXPECT_EQ(doc.calc.Report2,
            "Brak katalogu rur, lub błąd w katalogu rur, lub nie poprawna średnica nominalna");
}

// A mesh with a second, lower source at its far corner and pumps on some rows.
Document TwoSourceMesh(int width, int height, unsigned seed) {
  Document doc = test::MeshNetwork({width, height, 1, 0.0, false, seed});
  Catalogue(doc);
  for (int r = 1; r < doc.grid.RowCount(); ++r) doc.grid.SetText(r, Grid::Diameter, "0");
  const int rows = doc.grid.RowCount();
  doc.zrodlaGrid.SetRowCount(3);
  const std::vector<std::string> second = {"Z2", "155", "100", "0", "0"};
  for (int c = 1; c <= 5; ++c)
    doc.zrodlaGrid.SetText(2, c, second[static_cast<std::size_t>(c - 1)]);
  doc.grid.SetRowCount(rows + 1);
  const std::string far = "W" + std::to_string(width - 1) + "_" + std::to_string(height - 1);
  const std::vector<std::string> feed = NetRow(std::to_string(rows), "Z2", far);
  for (int c = 1; c <= 14; ++c) doc.grid.SetText(rows, c, feed[static_cast<std::size_t>(c - 1)]);
  doc.grid.SetText(rows, Grid::Diameter, "160");
  std::mt19937 random(seed);
  for (int r = 3; r < rows; r += 7)
    doc.grid.SetRecord(r, Grid::Pump, TPompaList{{Pump({{1, 3 + random() % 5}})}});
  return doc;
}

TEST(CalculationRun, SparseSolveAgreesWithDenseElimination) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  for (const auto& [w, h] : {std::pair{3, 3}, std::pair{6, 4}, std::pair{9, 8}}) {
    Document sparse = TwoSourceMesh(w, h, seed);
    Document dense = sparse;
    ScriptedDialogs dialogs;
    EnterCalculationPage(sparse, dialogs);
    EnterCalculationPage(dense, dialogs);
    RunControls controls;
    const RunSummary a = RunCalculation(sparse, 1, dialogs, controls);
    const RunSummary b = RunCalculation(dense, 1, dialogs, controls, true, test::SolveDense);
    ASSERT_TRUE(a.finished) << w << "x" << h << ": " << a.state.StopText;
    ASSERT_TRUE(b.finished) << b.state.StopText;
    EXPECT_EQ(a.state.PassNumber, b.state.PassNumber);
    for (std::size_t s = 0; s < sparse.network.segments.size(); ++s) {
      const double qa = sparse.network.segments[s].Flow;
      const double qb = dense.network.segments[s].Flow;
      EXPECT_NEAR(qa, qb, 1e-9 * std::max(1.0, std::fabs(qb))) << w << "x" << h << " segment " << s;
    }
    ExpectCopiesAgree(sparse.network, 1e-8);
  }
}

// Whether some loop has no segment that lies in it alone.
bool HasLoopWithoutOwnSegment(const NetworkStructure& net) {
  std::vector<int> uses(net.segments.size(), 0);
  for (const NetLoop& loop : net.loops) {
    for (const NetLoopElement& e : loop.Elements) ++uses[static_cast<std::size_t>(e.Segment)];
  }
  for (const NetLoop& loop : net.loops) {
    bool own = false;
    for (const NetLoopElement& e : loop.Elements) {
      const NetSegment& seg = net.segments[static_cast<std::size_t>(e.Segment)];
      own = own || (uses[static_cast<std::size_t>(e.Segment)] == 1 && !seg.IsRoot());
    }
    if (!own) return true;
  }
  return false;
}

// Two runs of one network end alike: the same passes, stop texts, messages and selected
// diameters, flows within `flowShare` of their size (at least 1) and heads within `head` m.
void ExpectSameRun(const Document& a, const RunSummary& ra, const Document& b, const RunSummary& rb,
                   double flowShare, double head) {
  EXPECT_EQ(ra.finished, rb.finished);
  EXPECT_EQ(ra.state.PassNumber, rb.state.PassNumber);
  EXPECT_EQ(ra.state.StopText, rb.state.StopText);
  EXPECT_EQ(a.calc.Report1, b.calc.Report1);
  EXPECT_EQ(a.calc.Report2, b.calc.Report2);
  EXPECT_EQ(a.resultsReport, b.resultsReport);
  EXPECT_EQ(a.analysisReport, b.analysisReport);
  ASSERT_EQ(a.network.segments.size(), b.network.segments.size());
  for (std::size_t s = 0; s < a.network.segments.size(); ++s) {
    const NetSegment& sa = a.network.segments[s];
    const NetSegment& sb = b.network.segments[s];
    EXPECT_EQ(sa.DnName, sb.DnName) << "segment " << s;
    EXPECT_NEAR(sa.Flow, sb.Flow, flowShare * std::max(1.0, std::fabs(sb.Flow))) << "segment " << s;
  }
  ASSERT_EQ(a.network.nodes.size(), b.network.nodes.size());
  for (std::size_t n = 0; n < a.network.nodes.size(); ++n) {
    EXPECT_NEAR(a.network.nodes[n].SourceLevel, b.network.nodes[n].SourceLevel, head)
        << a.network.nodes[n].Name;
  }
}

// More loops than the dense elimination of old could hold: a grid of 2025 loops, diameters
// selected, calculated as fast as it goes and step by step with an extended factor of the
// whole loop matrix.
TEST(CalculationRun, MoreThan2000LoopsAgreeWithTheExactSteps) {
  Document fast = test::MeshNetwork({46, 46, 0, 0.0, false, 3, false, true, 0});
  ScriptedDialogs dialogs;
  EnterCalculationPage(fast, dialogs);
  ASSERT_FALSE(fast.analysis.AnalysisFailed);
  ASSERT_EQ(fast.network.LoopCount(), 2025);
  Document exact = fast;
  RunControls controls;
  const RunSummary a = RunCalculation(fast, 1, dialogs, controls);
  RunOptions reference;
  reference.referenceFactor = true;
  const RunSummary b = RunCalculation(exact, 1, dialogs, controls, reference);
  ASSERT_TRUE(a.finished) << a.state.StopText;
  EXPECT_GT(a.doubleSteps, 0);
  EXPECT_LT(a.doubleSteps, a.state.NewtonSteps);
  ExpectSameRun(fast, a, exact, b, 1e-10, 1e-8);
  ExpectCopiesAgree(fast.network, 1e-8);
}

// Networks entered in any order and partly against the flow, with pumps, one source or two
// (rows in any order give loops without a segment of their own): whether the node system,
// the loop factor or the tree paths serve, the run takes the passes, selects the diameters
// and reaches the flows and heads the dense elimination gives.
TEST(CalculationRun, EveryWayOfSolvingAgreesWithDenseElimination) {
  const test::MeshOptions shapes[] = {{6, 5, 1, 0.1, true, 1, true, false, 3},
                                      {8, 6, 2, 0.0, true, 1, true, true, 4},
                                      {7, 7, 0, 0.2, true, 1, false, true, 0},
                                      {10, 4, 1, 0.0, false, 1, true, true, 2}};
  int shared = 0;
  for (test::MeshOptions shape : shapes) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      shape.seed = seed;
      SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " seed " +
                   std::to_string(seed));
      Document sparse = test::MeshNetwork(shape);
      ScriptedDialogs dialogs;
      EnterCalculationPage(sparse, dialogs);
      ASSERT_FALSE(sparse.analysis.AnalysisFailed);
      Document dense = sparse;
      EXPECT_TRUE(LoopSystem(sparse.network).UsesNodes());
      shared += HasLoopWithoutOwnSegment(sparse.network) ? 1 : 0;
      Document factored = sparse;
      Document byLoops = sparse;
      RunControls controls;
      const RunSummary a = RunCalculation(sparse, 1, dialogs, controls);
      RunOptions loopMatrix;
      loopMatrix.nodeSystem = false;
      const RunSummary l = RunCalculation(byLoops, 1, dialogs, controls, loopMatrix);
      EXPECT_EQ(a.state.Factorisations, 0);
      EXPECT_GT(l.state.Factorisations, 0);
      // Far from the solution in double, near it in extended precision, by either system.
      EXPECT_GT(a.doubleSteps, 0);
      EXPECT_GT(l.doubleSteps, 0);
      EXPECT_LT(a.doubleSteps, a.state.NewtonSteps);
      EXPECT_EQ(l.nodeFactorisations, 0);
      const RunSummary b = RunCalculation(dense, 1, dialogs, controls, true, test::SolveDense);
      RunOptions reference;
      reference.referenceFactor = true;
      const RunSummary c = RunCalculation(factored, 1, dialogs, controls, reference);
      ASSERT_TRUE(a.finished) << a.state.StopText;
      ASSERT_TRUE(b.finished) << b.state.StopText;
      ExpectSameRun(sparse, a, dense, b, 1e-10, 1e-8);
      ExpectSameRun(byLoops, l, dense, b, 1e-10, 1e-8);
      // The exact steps by the sparse factor are those of the dense elimination.
      ExpectSameRun(factored, c, dense, b, 1e-10, 1e-8);
    }
  }
  EXPECT_GT(shared, 0);
}

}  // namespace
}  // namespace telva
