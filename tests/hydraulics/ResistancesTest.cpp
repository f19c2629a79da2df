#include "hydraulics/Resistances.h"

#include "hydraulics/Pumps.h"
#include "hydraulics/WorkerPool.h"
#include "model/NumberText.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Validation.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

// A network taken through validation and the preliminary analysis, then through passes of
// ComputeResistances over every root as the run makes them.
struct Network {
  Document doc = NewDocument();
  RunState run;
  ScriptedDialogs dialogs;

  Network() {
    SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
    doc.settings.Density = 1000.0;
    doc.settings.Viscosity = 1.3e-3;
    SetFlowUnit(doc.settings, 3);  // kg/s
  }

  void Analyse() {
    doc.flags.AnalysisStale = true;
    BuildNodeObjects(doc, doc.zrodlaGrid.RowCount() - 1, doc.grid.RowCount() - 1, true);
    ValidateCalculationTables(doc, dialogs);
    PreliminaryAnalysis(doc, dialogs);
    if (doc.analysis.AnalysisFailed) throw std::runtime_error("the analysis failed");
    dialogs.Clear();
  }

  // Built when needed, so that a Network can be returned by value.
  CalcContext Calc() { return CalcContext{doc, run, dialogs}; }

  void Pass(int number) {
    run.PassNumber = number;
    CalcContext calc = Calc();
    for (int root : doc.network.roots) {
      if (!run.StopFlag) ComputeResistances(calc, doc.network.segments[At(root)].EndNode);
    }
  }

  int Index(int number) const {
    const std::vector<NetSegment>& segments = doc.network.segments;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (segments[i].Number == number && segments[i].Row >= 0) return static_cast<int>(i);
    }
    throw std::runtime_error("no segment " + IntText(number));
  }
  NetSegment& Segment(int number) { return doc.network.segments[At(Index(number))]; }
  NetNode& Node(int index) { return doc.network.nodes[At(index)]; }

  static std::size_t At(int i) { return static_cast<std::size_t>(i); }
};

// Velocity [m/s] per unit of the network's flow in a pipe of d [mm].
double VelocityPerUnitFlow(const Document& doc, double d) {
  const double area = std::numbers::pi * (d / 1000.0) * (d / 1000.0) / 4.0;
  return doc.settings.FlowFactor / doc.settings.Density / area;
}

// Darcy–Weisbach written with the velocity: the loss [m H2O] of a pipe of length L [m] and
// d [mm] at velocity v is λ·(L/D)·ρ·v²/2 Pa, one m H2O being 9806.65 Pa.
double DarcyLoss(double lambda, double length, double d, double rho, double v) {
  return lambda * length / (d / 1000.0) * rho * v * v / 2.0 / 9806.65;
}

// 1/√λ of the textbook Colebrook–White equation 1/√λ = −2·log10(2.51/(Re·√λ) + ε/3.71),
// by fixed-point iteration.
double ColebrookX(double eps, double re) {
  double x = 7.0;
  for (int i = 0; i < 1000; ++i) x = -2.0 * std::log10(2.51 * x / re + eps / 3.71);
  return x;
}

TEST(SegmentHydraulics, SinglePipeByHand) {
  // d = 100 mm (110 × 5), k = 0.1 mm, L = 250 m, 10 l/s of water at 10 °C.
  Network n;
  const WaterState water = WaterProperties(10.0);
  n.doc.settings.Density = water.density;
  n.doc.settings.Viscosity = water.viscosity;
  SetFlowUnit(n.doc.settings, 6);  // l/s
  SetRows(n.doc.rurGrid, {{"DN100", "110", "5"}});
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "250", "10")});
  n.doc.grid.SetText(1, Grid::Diameter, "DN100");
  n.Analyse();
  n.Pass(1);
  ASSERT_FALSE(n.run.StopFlag) << n.run.StopText;
  const NetSegment& seg = n.Segment(1);
  ASSERT_EQ(seg.Flow, 10.0);
  EXPECT_EQ(seg.InsideDiameter, 100.0);

  const double rho = water.density;
  const double v = 0.01 / (std::numbers::pi * 0.01 / 4.0);  // 1.2732 m/s
  const double re = rho * v * 0.1 / water.viscosity;        // about 9.8e4
  EXPECT_NEAR(seg.Velocity, v, 1e-12 * v);
  // The friction factor the unit loss was computed with, read back through Darcy–Weisbach
  // over 1000 m; the false position stops at |F| < 0.001, which keeps 1/√λ within 0.001 of
  // the root, and 0.8686 stands for 2/ln 10 = 0.868589 (another 1e-4 at most here).
  const double lambda = seg.UnitLoss / DarcyLoss(1.0, 1000.0, 100.0, rho, v);
  const double x = ColebrookX(0.1 / 100.0, re);
  EXPECT_NEAR(1.0 / std::sqrt(lambda), x, 0.0011);
  EXPECT_NEAR(1.0 / (x * x), 0.0222, 0.0001);  // as worked out separately for this pipe
  // r·Q² is the Darcy loss of the 250 m at that λ.
  EXPECT_NEAR(seg.Resistance * 100.0, DarcyLoss(lambda, 250.0, 100.0, rho, v),
              1e-12 * seg.Resistance * 100.0);
  EXPECT_EQ(seg.LocalLossSum, 0.0);
  EXPECT_EQ(seg.DeviceCoefficient, 0.0);
  EXPECT_EQ(seg.Pump, kNone);
  EXPECT_TRUE(n.dialogs.Texts().empty());
}

TEST(SegmentHydraulics, NoFlow) {
  Network n;
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "0")});
  n.Analyse();
  n.Pass(1);
  ASSERT_FALSE(n.run.StopFlag) << n.run.StopText;
  const NetSegment& seg = n.Segment(1);
  ASSERT_EQ(seg.Flow, 0.0);
  // Re = 0: λ = 6.4, no velocity, no unit loss, and a finite resistance.
  EXPECT_EQ(seg.Velocity, 0.0);
  EXPECT_EQ(seg.UnitLoss, 0.0);
  const double v1 = VelocityPerUnitFlow(n.doc, 100.0);
  EXPECT_NEAR(seg.Resistance, DarcyLoss(6.4, 100.0, 100.0, 1000.0, v1), 1e-12 * seg.Resistance);
  EXPECT_EQ(seg.TeeRatioStart, -1.0);
  EXPECT_EQ(seg.TeeRatioEnd, 1.0);
}

// Resistance of a single 100 mm pipe carrying 5 kg/s.
double PipeResistance(double length, double lossLengthPercent) {
  Network n;
  n.doc.settings.LossLengthPercent = lossLengthPercent;
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", ShortestText(length), "5")});
  n.Analyse();
  n.Pass(1);
  EXPECT_FALSE(n.run.StopFlag) << n.run.StopText;
  return n.Segment(1).Resistance;
}

TEST(SegmentHydraulics, SubstituteLengthOfLocalLosses) {
  const double withPercent = PipeResistance(100.0, 25.0);
  EXPECT_NEAR(withPercent, PipeResistance(125.0, 0.0), 1e-12 * withPercent);
  EXPECT_GT(withPercent, PipeResistance(100.0, 0.0) * 1.2);
}

TEST(SegmentHydraulics, LocalLossesAndDevice) {
  Network plain;
  SetRows(plain.doc.grid, {NetRow("1", "Z", "A", "100", "5")});
  plain.Analyse();
  plain.Pass(1);

  Network n;
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "5")});
  TMOporList losses;
  losses.Items[8].Count = 2;   // blanked tees, ζ = 1.3 each
  losses.Items[19].Count = 3;  // another fitting, ζ given: 0.5 each
  losses.Items[19].Param1 = 0.5;
  // A device losing 2 m H2O at 10 kg/s (unit code 5: m H2O and the network's unit); the
  // code in Count is no number of pieces.
  losses.Items[20].Count = 5;
  losses.Items[20].Param1 = 2.0;
  losses.Items[20].Param2 = 10.0;
  n.doc.grid.SetRecord(1, Grid::LocalLosses, losses);
  n.Analyse();
  n.Pass(1);
  ASSERT_FALSE(n.run.StopFlag) << n.run.StopText;
  const NetSegment& seg = n.Segment(1);
  EXPECT_NEAR(seg.LocalLossSum, 2 * 1.3 + 3 * 0.5, 1e-12);
  EXPECT_NEAR(seg.DeviceCoefficient, 2.0 / (10.0 * 10.0), 1e-15);
  // ζ counts as Z·ρ·v²/2, like a pipe of λ·L/D = Z.
  const double v1 = VelocityPerUnitFlow(n.doc, 100.0);
  const double local = DarcyLoss(4.1, 0.1, 100.0, 1000.0, v1);
  EXPECT_NEAR(seg.Resistance - plain.Segment(1).Resistance, local + 0.02, 1e-12);
  EXPECT_EQ(seg.UnitLoss, plain.Segment(1).UnitLoss);  // the unit loss is the pipe's alone
}

// Rows from one source: 1 Z-A, then 2 A-B and 3 A-C with node demands 6 and 4 kg/s.
void BranchRows(Network& n) {
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "0"), NetRow("2", "A", "B", "100", "6"),
                       NetRow("3", "A", "C", "100", "4")});
}

TEST(TeeRatios, BranchAndJunction) {
  Network n;
  BranchRows(n);
  n.Analyse();
  n.Pass(1);
  ASSERT_FALSE(n.run.StopFlag);
  EXPECT_DOUBLE_EQ(n.Segment(1).TeeRatioStart, 1.0);  // the source's inflow is the root flow
  EXPECT_DOUBLE_EQ(n.Segment(2).TeeRatioStart, 0.6);
  EXPECT_DOUBLE_EQ(n.Segment(3).TeeRatioStart, 0.4);
  for (int s : {1, 2, 3}) EXPECT_EQ(n.Segment(s).TeeRatioEnd, 1.0) << s;

  // Only passes 1 and 2 set the ratios; later passes keep them.
  n.Segment(2).Flow = 5.0;
  n.Pass(3);
  EXPECT_DOUBLE_EQ(n.Segment(2).TeeRatioStart, 0.6);
  n.Pass(2);
  EXPECT_DOUBLE_EQ(n.Segment(2).TeeRatioStart, 0.5);

  // A fourth segment Z-B closes a loop: B's demand of 6 is shared by its two records.
  Network loop;
  SetRows(loop.doc.grid, {NetRow("1", "Z", "A", "100", "0"), NetRow("2", "A", "B", "100", "6"),
                          NetRow("3", "A", "C", "100", "4"), NetRow("4", "Z", "B", "100", "0")});
  loop.Analyse();
  ASSERT_EQ(loop.doc.network.LoopCount(), 1);
  loop.Pass(1);
  ASSERT_FALSE(loop.run.StopFlag);
  EXPECT_DOUBLE_EQ(loop.Segment(2).Flow, 3.0);
  EXPECT_DOUBLE_EQ(loop.Segment(2).TeeRatioStart, 3.0 / 7.0);
  EXPECT_DOUBLE_EQ(loop.Segment(2).TeeRatioEnd, 0.5);
  EXPECT_DOUBLE_EQ(loop.Segment(4).TeeRatioEnd, 0.5);
  EXPECT_DOUBLE_EQ(loop.Segment(4).TeeRatioStart, 3.0 / 10.0);
}

TEST(TeeRatios, NoRatioWithoutAFittingFlow) {
  Network n;
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "0"), NetRow("2", "A", "B", "100", "6"),
                       NetRow("3", "A", "C", "100", "4"), NetRow("4", "Z", "B", "100", "0")});
  n.Analyse();
  NetworkStructure& net = n.doc.network;
  const int index = n.Index(2);
  NetSegment& seg2 = n.Segment(2);
  const int start = n.Segment(1).EndNode;
  ASSERT_EQ(net.FindParent(index), n.Index(1));
  struct Case {
    const char* name;
    double flow, startInflow, endInflow;  // endInflow: of the record seg2 ends in
    double start, end;
  };
  const Case cases[] = {
      {"ratios", 3.0, 7.0, 3.0, 3.0 / 7.0, 0.5}, {"reverse flow", -3.0, 7.0, 3.0, -1.0, -1.0},
      {"no flow", 0.0, 7.0, 3.0, -1.0, -1.0},    {"more than comes in", 8.0, 7.0, 3.0, -1.0, -1.0},
      {"all of it", 7.0, 7.0, 4.0, 1.0, 1.0},    {"nothing comes in", 3.0, 0.0, -3.0, -1.0, -1.0},
  };
  const int end = seg2.EndNode;
  const int other = n.Node(end).NextCopy;
  ASSERT_NE(other, end);
  for (const Case& c : cases) {
    seg2.Flow = c.flow;
    n.Node(start).Inflow = c.startInflow;
    n.Node(end).Inflow = c.endInflow;
    n.Node(other).Inflow = 3.0;
    SetTeeRatios(net, start, index);
    EXPECT_DOUBLE_EQ(seg2.TeeRatioStart, c.start) << c.name;
    EXPECT_DOUBLE_EQ(seg2.TeeRatioEnd, c.end) << c.name;
  }
}

// 10 kg/s to A through a segment to be selected: 1.99 m/s in 80 mm, 1.27 m/s in 100 mm,
// 0.81 m/s in 125 mm; unit losses 57.0, 18.4 and 5.98 m per 1000 m against the limit 10.
Network SelectionNetwork(const std::string& diameterCell, bool byUnitLoss) {
  Network n;
  n.doc.settings.SizingCriterion = byUnitLoss;
  SetRows(
      n.doc.rurGrid,
      {{"DN80", "90", "5"}, {"DN100", "110", "5"}, {"DN125", "135", "5"}, {"DN150", "160", "5"}});
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "10")});
  n.doc.grid.SetText(1, Grid::Diameter, diameterCell);
  n.Analyse();
  return n;
}

TEST(ComputeResistances, SelectionInTheFirstPass) {
  struct Case {
    const char* name;
    const char* cell;
    bool byUnitLoss;
    const char* dn;
    double d;
  };
  const Case cases[] = {
      {"by velocity", "0", false, "DN125", 125.0},
      {"by velocity with Vmax 1.5", "0/1.5", false, "DN100", 100.0},
      {"by unit loss from the velocity's choice", "0/1.5", true, "DN125", 125.0},
      {"by unit loss from a large start", "0/0.3", true, "DN125", 125.0},
  };
  for (const Case& c : cases) {
    Network n = SelectionNetwork(c.cell, c.byUnitLoss);
    n.Pass(1);
    ASSERT_FALSE(n.run.StopFlag) << c.name << ": " << n.run.StopText;
    NetSegment& seg = n.Segment(1);
    EXPECT_EQ(seg.DnName, c.dn) << c.name;
    const double d = c.d;
    EXPECT_EQ(seg.InsideDiameter, d) << c.name;
    EXPECT_NEAR(seg.Velocity, VelocityPerUnitFlow(n.doc, d) * 10.0, 1e-12) << c.name;

    // The chosen name stays: later passes look it up, whatever the flow.
    seg.Flow = 40.0;
    n.Pass(2);
    EXPECT_EQ(seg.DnName, c.dn) << c.name;
    EXPECT_EQ(seg.InsideDiameter, d) << c.name;
    EXPECT_TRUE(n.dialogs.Texts().empty()) << c.name;
  }
}

TEST(ComputeResistances, NumberNotInTheCatalogueIsTheInsideDiameter) {
  Network n = SelectionNetwork("150", true);
  n.Pass(1);
  ASSERT_FALSE(n.run.StopFlag);
  EXPECT_EQ(n.Segment(1).InsideDiameter, 150.0);
  EXPECT_EQ(n.Segment(1).DnName, "150");
}

// A walk planned once for a run looks a name up again on every pass: a faulty row before
// the row of the name shows its message each time; a quiet lookup gives the same diameter.
TEST(ComputeResistances, PlannedWalkKeepsTheCatalogueMessagesOfEveryPass) {
  Network n;
  SetFlowUnit(n.doc.settings, 6);  // l/s
  SetRows(n.doc.rurGrid, {{"DN100", "110", "5"}, {"TXT", "x", "5"}, {"TXT", "70", "5"}});
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "10"), NetRow("2", "A", "B", "100", "5")});
  n.doc.grid.SetText(1, Grid::Diameter, "DN100");
  n.doc.grid.SetText(2, Grid::Diameter, "TXT");
  n.Analyse();
  CalcContext calc = n.Calc();
  ResistanceWalk walk = PlanResistances(
      calc, n.doc.network.segments[0 + static_cast<std::size_t>(n.doc.network.roots[0])].EndNode);
  for (int pass = 1; pass <= 3; ++pass) {
    n.run.PassNumber = pass;
    ComputeResistances(calc, walk);
    ASSERT_FALSE(n.run.StopFlag) << n.run.StopText;
    EXPECT_EQ(n.Segment(1).InsideDiameter, 100.0);
    EXPECT_EQ(n.Segment(2).InsideDiameter, 60.0);
    EXPECT_EQ(n.dialogs.Texts(),
              std::vector<std::string>(static_cast<std::size_t>(pass),
                                       "Nie poprawna liczba w 2 wierszu katalogu rur"));
  }
}

// Along a planned walk a segment is computed anew exactly when its flow changed: its pipe and
// pump stay as they are during a run. Pass 3 is the first without tee ratios.
TEST(ComputeResistances, PlannedWalkComputesWhatChanged) {
  Network n;
  SetFlowUnit(n.doc.settings, 6);  // l/s
  SetRows(n.doc.rurGrid, {{"DN100", "110", "5"}});
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "10"), NetRow("2", "A", "B", "200", "5")});
  n.doc.grid.SetText(1, Grid::Diameter, "DN100");
  n.doc.grid.SetText(2, Grid::Diameter, "DN100");
  n.Analyse();
  CalcContext calc = n.Calc();
  const NetSegment& root = n.doc.network.segments[Network::At(n.doc.network.roots[0])];
  ResistanceWalk walk = PlanResistances(calc, root.EndNode);
  auto pass = [&](int number) {
    n.run.PassNumber = number;
    ComputeResistances(calc, walk);
    ASSERT_FALSE(n.run.StopFlag) << n.run.StopText;
  };
  pass(1);
  const double first = n.Segment(1).Resistance;
  const double second = n.Segment(2).Resistance;
  // A result that is not recomputed stays as it is: marked, it shows which were.
  n.Segment(1).Resistance = -1.0;
  n.Segment(2).Resistance = -1.0;
  n.Segment(2).Flow = 2.0;
  pass(2);
  EXPECT_EQ(n.Segment(1).Resistance, -1.0);
  EXPECT_NE(n.Segment(2).Resistance, -1.0);
  EXPECT_NE(n.Segment(2).Resistance, second);
  const double changed = n.Segment(2).Resistance;
  n.Segment(2).Resistance = -1.0;
  const double flow = n.Segment(1).Flow;
  n.Segment(1).Flow = 2.0 * flow;
  pass(3);
  EXPECT_NE(n.Segment(1).Resistance, -1.0);
  EXPECT_NE(n.Segment(1).Resistance, first);
  EXPECT_EQ(n.Segment(2).Resistance, -1.0);
  n.Segment(2).Resistance = changed;
  n.Segment(1).Flow = flow;
  pass(4);
  EXPECT_EQ(n.Segment(1).Resistance, first);
  EXPECT_EQ(n.Segment(2).Resistance, changed);
  // A flow that is no number stops the walk at its segment, which keeps its results.
  n.Segment(2).Flow = std::numeric_limits<double>::quiet_NaN();
  n.run.PassNumber = 5;
  ComputeResistances(calc, walk);
  EXPECT_TRUE(n.run.StopFlag);
  EXPECT_EQ(n.run.StopText, "Błąd numeryczny przy liczeniu oporu w odcinku 2 (A - B)");
  EXPECT_EQ(n.Segment(2).Resistance, changed);
}

// A segment 1 Z-A of 100 mm carrying 10 l/s with the pumps of the list (variants in order).
Network PumpNetwork(std::vector<TPompa> variants, int variant) {
  Network n;
  SetFlowUnit(n.doc.settings, 6);  // l/s
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "10")});
  if (!variants.empty()) n.doc.grid.SetRecord(1, Grid::Pump, TPompaList{std::move(variants)});
  n.Analyse();
  n.run.Variant = variant;
  n.Pass(1);
  return n;
}

TPompa Pump(std::vector<std::pair<double, double>> points, int unit) {
  TPompa pump;
  pump.FlowUnit = unit;
  for (std::size_t i = 0; i < points.size(); ++i) {
    pump.Q[i] = points[i].first;
    pump.H[i] = points[i].second;
  }
  FitCharacteristic(pump);
  return pump;
}

TEST(ComputeResistances, PumpTermOfTheVariant) {
  // Three points in m3/h: b = 0.0377551 per (m3/h)²; the network's l/s are 3.6 m3/h, so
  // P = (ρ/1000)·b·3.6².
  const TPompa parabola = Pump({{10, 50}, {20, 40}, {30, 20}}, 5);
  const TPompa constant = Pump({{5, 12}}, 6);  // a constant head: no quadratic term
  const double noPump = PumpNetwork({}, 1).Segment(1).Resistance;
  const double p = 1.0 * parabola.CoefB * 3.6 * 3.6;
  ASSERT_NEAR(parabola.CoefB, 0.0377551, 5e-8);
  struct Case {
    const char* name;
    int variant;
    double term;
    int pumpIndex;  // into the list of the row
  };
  const Case cases[] = {
      {"first variant", 1, p, 0},
      {"second variant", 2, 0.0, 1},
      {"third variant repeats the second", 3, 0.0, 1},
  };
  for (const Case& c : cases) {
    Network n = PumpNetwork({parabola, constant}, c.variant);
    ASSERT_FALSE(n.run.StopFlag) << c.name;
    const NetSegment& seg = n.Segment(1);
    EXPECT_NEAR(seg.Resistance - noPump, c.term, 1e-12) << c.name;
    ASSERT_NE(seg.Pump, kNone) << c.name;
    EXPECT_EQ(n.doc.network.pumps[Network::At(seg.Pump)], (c.pumpIndex == 0 ? parabola : constant))
        << c.name;
  }
}

TEST(ComputeResistances, PumpWithoutAFlowUnitStops) {
  TPompa pump = Pump({{10, 50}, {20, 40}, {30, 20}}, 5);
  pump.FlowUnit = 0;
  Network n = PumpNetwork({pump}, 1);
  EXPECT_TRUE(n.run.StopFlag);
  EXPECT_EQ(n.run.StopText, "Nieprawidłowa jednostka strumienia pompy w odcinku 1 (Z - A)");
  EXPECT_EQ(n.Segment(1).Resistance, 0.0);
}

TEST(ComputeResistances, StopsOfTheResistanceStage) {
  struct Case {
    const char* name;
    const char* diameter;
    const char* roughness;
    const char* flow;
    std::string stopText;
    std::vector<std::string> dialogs;
    std::vector<std::string> report;
  };
  const Case cases[] = {
      {"empty catalogue and a selection",
       "0",
       "0.1",
       "10",
       "Brak katalogu rur, lub błąd w katalogu rur, lub nie poprawna średnica nominalna",
       {},
       {}},
      {"unknown name",
       "DN100",
       "0.1",
       "10",
       "Brak katalogu rur, lub błąd w katalogu rur, lub nie poprawna średnica nominalna",
       {"Brak średnicy nominalnej DN100 w katalogu rur"},
       {}},
      {"negative inside diameter",
       "-100",
       "0.1",
       "10",
       "Brak katalogu rur, lub błąd w katalogu rur, lub nie poprawna średnica nominalna",
       {},
       {}},
      // 1000 kg/s in 1 mm: Re = 4·G/(π·D·μ) ≈ 9.8e8. The stage stops without a text of
      // its own.
      {"Reynolds number",
       "1",
       "0.1",
       "1000",
       "",
       {},
       {"Za duża liczba Reynoldsa w odcinku 1 (Z - A)"}},
  };
  for (const Case& c : cases) {
    Network n;
    SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", c.flow), NetRow("2", "A", "B", "100", "1")});
    n.doc.grid.SetText(1, Grid::Diameter, c.diameter);
    n.doc.grid.SetText(1, Grid::Roughness, c.roughness);
    n.Analyse();
    n.Pass(1);
    EXPECT_TRUE(n.run.StopFlag) << c.name;
    EXPECT_EQ(n.run.StopText, c.stopText) << c.name;
    EXPECT_EQ(n.dialogs.Texts(), c.dialogs) << c.name;
    EXPECT_EQ(n.doc.analysisReport, c.report) << c.name;
    for (int s : {1, 2}) {
      EXPECT_EQ(n.Segment(s).Resistance, 0.0) << c.name << " " << s;
      EXPECT_EQ(n.Segment(s).Velocity, 0.0) << c.name << " " << s;
    }
  }
}

TEST(ComputeResistances, UndefinedValuesNeverReachTheSegment) {
  struct Case {
    const char* name;
    double density, viscosity;
    const char* flow;
  };
  const Case cases[] = {
      {"no viscosity and no flow: Re = 0/0", 1000.0, 0.0, "0"},
      {"no density: infinite velocity and resistance", 0.0, 1.3e-3, "10"},
  };
  for (const Case& c : cases) {
    Network n;
    SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", c.flow)});
    n.Analyse();
    n.doc.settings.Density = c.density;
    n.doc.settings.Viscosity = c.viscosity;
    n.Pass(1);
    EXPECT_TRUE(n.run.StopFlag) << c.name;
    EXPECT_EQ(n.run.StopText, "Błąd numeryczny przy liczeniu oporu w odcinku 1 (Z - A)") << c.name;
    EXPECT_EQ(n.Segment(1).Resistance, 0.0) << c.name;
    EXPECT_EQ(n.Segment(1).Velocity, 0.0) << c.name;
  }
}

TEST(ComputeResistances, FrictionWithoutSolutionKeepsTheFallback) {
  // k = 1000 mm in 100 mm: ε = 10, no friction factor exists.
  Network n;
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "10"), NetRow("2", "A", "B", "100", "1")});
  n.doc.grid.SetText(1, Grid::Roughness, "1000");
  n.Analyse();
  n.Pass(1);
  EXPECT_TRUE(n.run.StopFlag);
  EXPECT_EQ(n.run.StopText, "Lambda zgłasza brak rozwiązania w odcinku 1 (Z - A).");
  const double v1 = VelocityPerUnitFlow(n.doc, 100.0);
  const NetSegment& seg = n.Segment(1);
  EXPECT_NEAR(seg.Resistance, DarcyLoss(0.01, 100.0, 100.0, 1000.0, v1), 1e-12);
  EXPECT_EQ(n.Segment(2).Resistance, 0.0);  // the walk ends there
}

TEST(ComputeResistances, DepthFirstInListOrderUntilTheStop) {
  // Z: 1 Z-A, 4 Z-D; A: 2 A-B (its diameter is no diameter), 3 A-C.
  Network n;
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "1"), NetRow("2", "A", "B", "100", "1"),
                       NetRow("3", "A", "C", "100", "1"), NetRow("4", "Z", "D", "100", "1")});
  n.doc.grid.SetText(2, Grid::Diameter, "NOPE");
  n.Analyse();
  n.Pass(1);
  EXPECT_TRUE(n.run.StopFlag);
  EXPECT_EQ(n.dialogs.Texts(),
            std::vector<std::string>{"Brak średnicy nominalnej NOPE w katalogu rur"});
  EXPECT_GT(n.Segment(1).Resistance, 0.0);
  for (int s : {2, 3, 4}) EXPECT_EQ(n.Segment(s).Resistance, 0.0) << s;

  // A stop already set computes nothing.
  Network stopped;
  SetRows(stopped.doc.grid, {NetRow("1", "Z", "A", "100", "1")});
  stopped.Analyse();
  stopped.run.StopFlag = true;
  stopped.Pass(1);
  EXPECT_EQ(stopped.Segment(1).Resistance, 0.0);
}

TEST(ComputeResistances, RememberedFrictionFactorsChangeNoResult) {
  // A loop with a branch. Between the passes the loop flows change and come back, and a
  // roughness changes alone (ε without Re); each pass must give what a new run state gives.
  Network n;
  SetRows(n.doc.grid, {NetRow("1", "Z", "A", "100", "0"), NetRow("2", "A", "B", "100", "6"),
                       NetRow("3", "A", "C", "100", "4"), NetRow("4", "Z", "B", "100", "0"),
                       NetRow("5", "C", "D", "50", "2")});
  n.Analyse();
  n.Pass(1);
  ASSERT_FALSE(n.run.StopFlag) << n.run.StopText;
  const double flow2 = n.Segment(2).Flow;
  const double flow4 = n.Segment(4).Flow;
  struct Change {
    double loopShift;  // moved from segment 4 to segment 2
    double roughness;  // of segment 3 [mm]
  };
  const Change changes[] = {{0.0, 0.1},  {0.5, 0.1}, {0.0, 0.1}, {0.0, 0.3},
                            {-0.5, 0.1}, {0.5, 0.3}, {0.0, 0.1}};
  int pass = 3;
  for (const Change& c : changes) {
    n.Segment(2).Flow = flow2 + c.loopShift;
    n.Segment(4).Flow = flow4 - c.loopShift;
    n.Segment(3).Roughness = c.roughness;
    Network fresh = n;
    fresh.run = RunState{};
    n.Pass(pass);
    fresh.Pass(pass);
    ASSERT_FALSE(n.run.StopFlag) << n.run.StopText;
    for (int s : {1, 2, 3, 4, 5}) {
      EXPECT_EQ(n.Segment(s).Resistance, fresh.Segment(s).Resistance) << pass << " " << s;
      EXPECT_EQ(n.Segment(s).UnitLoss, fresh.Segment(s).UnitLoss) << pass << " " << s;
    }
    ++pass;
  }
}

TEST(ComputeResistances, LongChainNeedsNoDeepRecursion) {
  Network n;
  n.doc.grid.SetRowCount(kMaxSegmentNumber + 1);
  for (int r = 1; r <= kMaxSegmentNumber; ++r) {
    const std::vector<std::string> cells =
        NetRow(IntText(r), r == 1 ? "Z" : "N" + IntText(r - 1), "N" + IntText(r), "10", "0.001");
    for (std::size_t c = 0; c < cells.size(); ++c)
      n.doc.grid.SetText(r, static_cast<int>(c) + 1, cells[c]);
  }
  n.Analyse();
  n.Pass(1);
  ASSERT_FALSE(n.run.StopFlag) << n.run.StopText;
  for (int s : {1, 5000, kMaxSegmentNumber}) EXPECT_GT(n.Segment(s).Resistance, 0.0) << s;
  EXPECT_NEAR(n.Segment(1).Flow, kMaxSegmentNumber * 0.001, 1e-9);
}

// A long walk of settled segments shared out among the workers: each pass, and the stop at a
// flow that is no number midway, come out as when the walk computes them one by one.
TEST(ComputeResistances, SettledSegmentsSharedOutAmongTheWorkersAsOneByOne) {
  Network shared;
  const int rows = 6000;
  shared.doc.grid.SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    const std::vector<std::string> cells =
        NetRow(IntText(r), r == 1 ? "Z" : "N" + IntText(r - 1), "N" + IntText(r), "10", "0.001");
    for (std::size_t c = 0; c < cells.size(); ++c)
      shared.doc.grid.SetText(r, static_cast<int>(c) + 1, cells[c]);
  }
  shared.Analyse();
  Network alone = shared;
  WorkerPool workers(3);
  CalcContext withWorkers{shared.doc, shared.run, shared.dialogs, &workers};
  CalcContext oneByOne = alone.Calc();
  const int start = shared.doc.network.segments[Network::At(shared.doc.network.roots[0])].EndNode;
  ResistanceWalk a = PlanResistances(withWorkers, start);
  ResistanceWalk b = PlanResistances(oneByOne, start);
  for (int pass = 1; pass <= 6; ++pass) {
    SCOPED_TRACE(pass);
    for (Network* n : {&shared, &alone}) {
      for (NetSegment& seg : n->doc.network.segments) seg.Flow *= 1.0 + 1e-3 * pass;
      if (pass == 6) n->Segment(rows / 2).Flow = std::numeric_limits<double>::quiet_NaN();
      n->run.PassNumber = pass;
    }
    ComputeResistances(withWorkers, a);
    ComputeResistances(oneByOne, b);
    EXPECT_EQ(shared.run.StopFlag, pass == 6);
    EXPECT_EQ(shared.run.StopFlag, alone.run.StopFlag);
    EXPECT_EQ(shared.run.StopText, alone.run.StopText);
    for (std::size_t s = 0; s < alone.doc.network.segments.size(); ++s) {
      const NetSegment& x = shared.doc.network.segments[s];
      const NetSegment& y = alone.doc.network.segments[s];
      const double pairs[][2] = {
          {x.Resistance, y.Resistance}, {x.UnitLoss, y.UnitLoss}, {x.Velocity, y.Velocity}};
      for (const auto& p : pairs) ASSERT_EQ(std::memcmp(&p[0], &p[1], sizeof(double)), 0) << s;
    }
  }
  EXPECT_EQ(shared.run.StopText,
            "Błąd numeryczny przy liczeniu oporu w odcinku 3000 (N2999 - N3000)");
}

TEST(WarnMissingDiameters, Warnings) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> catalogue;
    std::vector<std::string> dialogs;
  };
  const Case cases[] = {
      {"no catalogue",
       {},
       {"Ostrzeżenie!\nZ powodu braku katalogu rur\nwszystkie średnice nominalne będą "
        "traktowane jak wewnętrzne."}},
      {"names missing",
       {{"DN100", "110", "5"}},
       {"Ostrzeżenie!\nNastępujących średnic nominalnych nie ma w katalogu rur: \n150, a5, B7, "
        "\ntoteż będą potraktowane jako średnice wewnętrzne."}},
      {"all present",
       {{"DN100", "110", "5"}, {"a5", "15", "5"}, {"B7", "17", "5"}, {"150", "160", "5"}},
       {}},
  };
  for (const Case& c : cases) {
    Network n;
    n.doc.rurGrid.SetRowCount(static_cast<int>(c.catalogue.size()) + 1);
    for (std::size_t r = 0; r < c.catalogue.size(); ++r) {
      for (std::size_t col = 0; col < 3; ++col)
        n.doc.rurGrid.SetText(static_cast<int>(r) + 1, static_cast<int>(col) + 1,
                              c.catalogue[r][col]);
    }
    // Each missing name once, sorted without regard to case; "0" and catalogue names never.
    const char* diameters[] = {"B7", "DN100", "a5", "0", "150", "B7"};
    SetRows(n.doc.grid, {NetRow("1", "Z", "A"), NetRow("2", "A", "B"), NetRow("3", "A", "C"),
                         NetRow("4", "C", "D"), NetRow("5", "Z", "E"), NetRow("6", "E", "F")});
    for (int r = 1; r <= 6; ++r) n.doc.grid.SetText(r, Grid::Diameter, diameters[r - 1]);
    n.Analyse();
    CalcContext calc = n.Calc();
    WarnMissingDiameters(calc);
    EXPECT_EQ(n.dialogs.Texts(), c.dialogs) << c.name;
    EXPECT_FALSE(n.run.StopFlag) << c.name;
  }
}

}  // namespace
}  // namespace telva
