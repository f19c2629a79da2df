// Networks with results set by hand, shared by the tests of the text report and of the
// printed pages: every field of them can be worked out on paper.
#pragma once

#include "hydraulics/CalculationRun.h"
#include "hydraulics/Heads.h"
#include "model/CellText.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Validation.h"
#include "reports/ResultsText.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace telva::test {

inline constexpr std::chrono::year_month_day kDate{std::chrono::year{2027}, std::chrono::month{3},
                                                   std::chrono::day{5}};

inline void Analyse(Document& doc) {
  ScriptedDialogs dialogs;
  doc.flags.AnalysisStale = true;
  BuildNodeObjects(doc, doc.zrodlaGrid.RowCount() - 1, doc.grid.RowCount() - 1, true);
  ValidateCalculationTables(doc, dialogs);
  PreliminaryAnalysis(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed);
}

inline NetSegment& Numbered(NetworkStructure& net, int number) {
  for (NetSegment& seg : net.segments) {
    if (seg.Number == number && seg.Row >= 0) return seg;
  }
  throw std::runtime_error("no segment " + std::to_string(number));
}

// Results of a segment set by hand, so that every field of the expected report can be
// worked out on paper.
struct HandResults {
  int number;
  double insideDiameter, velocity, unitLoss, localLossSum, resistance;
  std::optional<double> flow;  // empty: the flow the analysis summed
};

inline void SetResults(Document& doc, const HandResults& r) {
  NetSegment& seg = Numbered(doc.network, r.number);
  seg.InsideDiameter = r.insideDiameter;
  seg.Velocity = r.velocity;
  seg.UnitLoss = r.unitLoss;
  seg.LocalLossSum = r.localLossSum;
  seg.Resistance = r.resistance;
  if (r.flow) seg.Flow = *r.flow;
}

// Heads and result columns from the values set by hand, as the run ends a variant.
inline void FinishVariant(Document& doc, int variant) {
  RunState run;
  run.Variant = variant;
  ScriptedDialogs dialogs;
  CalcContext calc{doc, run, dialogs};
  doc.CurrentVariant = variant;
  for (NetSegment& seg : doc.network.segments) seg.Pump = seg.PumpVariant[std::size_t(variant - 1)];
  ComputeHeads(calc);
  ShowResultColumns(doc, true);
  WriteResults(calc);
}

inline void UseWater(NetworkSettings& settings) {
  settings.Fluid = FluidKind::Water;
  settings.Density = 999.7;
  settings.Viscosity = 1.307e-3;
  UpdateFlowFactor(settings);
}

inline std::vector<std::string> Row(std::string number, std::string start, std::string end,
                                    std::string dn, std::string length, std::string nodeDemand,
                                    std::string terrain, std::string x, std::string y) {
  std::vector<std::string> row =
      NetRow(std::move(number), std::move(start), std::move(end), std::move(length),
             std::move(nodeDemand), std::move(terrain), std::move(x), std::move(y));
  row[Grid::Diameter - 1] = std::move(dn);
  return row;
}

// One source and four rows whose table order (1, 2, 3, 4) differs from the order of the
// tree (1, 2, 4, 3); two ends below terrain. `withdrawnCopy`: a withdrawn copy of row 2,
// with the same number, follows the four rows.
inline Document BasicNetwork(bool withdrawnCopy = false) {
  Document doc = NewDocument();
  doc.settings.CombinedText = "Osiedle Zielone~Wariant podstawowy";
  UseWater(doc.settings);
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "10", "20"}});
  SetRows(doc.grid, {Row("1", "Z", "A", "110", "100", "2", "120", "30", "20"),
                     Row("2", "A", "B", "90", "200", "3", "149", "50", "20"),
                     Row("3", "Z", "C", "63", "150", "1", "110", "10", "50"),
                     Row("4", "A", "D", "75", "80", "4", "140", "30", "40")});
  if (withdrawnCopy) {
    doc.grid.SetRowCount(6);
    doc.grid.CopyRow(2, 5);
    doc.grid.EnsureRecord<TWycof>(5, Grid::Number).Withdrawn = true;
  }
  Analyse(doc);
  SetResults(doc, {1, 96.8, 0.34, 2.15, 1.5, 0.1, {}});
  SetResults(doc, {2, 79.2, 0.17, 0.62, 0.0, 0.5, {}});
  SetResults(doc, {3, 51.4, 0.13, 0.55, 0.0, 2.0, {}});
  SetResults(doc, {4, 61.4, 0.38, 3.01, 0.0, 0.25, {}});
  FinishVariant(doc, 1);
  return doc;
}

// Names, legend and every block; another liquid; a length percentage, the multiplier on both
// demands and a pump of the second variant in l/min.
inline Document BlocksNetwork() {
  Document doc = NewDocument();
  doc.settings.CombinedText = "Zakład Wodny~Wariant z pompą";
  doc.settings.Fluid = FluidKind::OtherLiquid;
  doc.settings.Density = 850.0;
  doc.settings.Viscosity = 2.5e-3;
  UpdateFlowFactor(doc.settings);
  doc.settings.LossLengthPercent = 10.0;
  doc.settings.DemandMultiplier = 1.5;
  doc.MultiplyNodeDemands = true;
  SetRows(doc.zrodlaGrid, {{"S", "100", "95", "0", "0"}});
  std::vector<std::string> first = Row("1", "S", "P", "110", "50", "0", "96", "10", "0");
  first[Grid::SegmentName - 1] = "Główna";
  first[Grid::SegmentDemand - 1] = "2";
  std::vector<std::string> second = Row("2", "P", "K", "90", "120", "1", "97", "20", "5");
  second[Grid::SegmentName - 1] = "Boczna";
  second[Grid::Roughness - 1] = "0.2";
  SetRows(doc.grid, {first, second});

  TPompa pumpA;
  pumpA.Name = "Pompa A";
  pumpA.CoefA = 20.0;
  pumpA.CoefB = 0.1;
  pumpA.PointCount = 2;
  pumpA.Q = {1, 4};
  pumpA.H = {19.9, 18.4};
  // H = 30 − 0.0016·Q², Q [l/min]; 3 m3/h = 50 l/min gives 26 m of the liquid.
  TPompa pumpB;
  pumpB.Name = "Pompa B";
  pumpB.FlowUnit = 8;
  pumpB.CoefA = 30.0;
  pumpB.CoefB = 0.0016;
  pumpB.PointCount = 3;
  pumpB.Q = {20, 40, 60};
  pumpB.H = {29.36, 27.44, 24.24};
  const TPompaList pumps{{pumpA, pumpB}};
  doc.grid.SetRecord(1, Grid::Pump, pumps);
  doc.grid.SetText(1, Grid::Pump, PumpCellText(pumps));
  Analyse(doc);

  // Pump term of segment 1, in metres of the liquid's column: k²·b with k = 16.67 l/min per
  // m3/h; the pipe itself 0.2.
  const double k = (850.0 / 3600.0) / (0.85 / 60.0);
  SetResults(doc, {1, 96.8, 0.11, 0.21, 0.0, 0.2 + k * k * 0.0016, {}});
  SetResults(doc, {2, 79.2, 0.08, 0.12, 4.2, 0.8, {}});
  FinishVariant(doc, 2);

  // Records the calculation leaves as they are; set after the analysis so that the demand
  // cells keep their plain numbers.
  TPrzylaczeList segmentTree;
  segmentTree.Items = {
      {"Sklep", 0.5, 2.0, {}},
      {"Szkoła", 1.0, 1.0, {{"Sala gimnastyczna", 0.25, 2.0, {{"Natrysk", 0.125, 4.0, {}}}}}}};
  doc.grid.SetRecord(1, Grid::SegmentDemand, segmentTree);
  doc.grid.SetRecord(2, Grid::NodeDemand, TPrzylaczeList{{{"Blok 7", 0.5, 2.0, {}}}});

  TMOporList losses = NewLocalLossList();
  const auto set = [&losses](int key, double param1, double param2, double zeta, int count) {
    TMOpor& r = losses.Items[std::size_t(key)];
    r.Param1 = param1;
    r.Param2 = param2;
    r.Zeta = zeta;
    r.Count = count;
  };
  set(0, 110.0, 150.0, 0.0321, 1);  // cone at the start
  set(6, 0.0, 5.0, 1.1234, 1);      // diverging tee, pattern above 3: the branch
  set(7, 0.0, 0.0, 0.0456, 1);      // converging tee, pattern below 1: the main passage
  set(10, 1.5, 90.0, 0.2468, 2);    // bent elbow
  set(17, 0.45, 0.0, 8.65, 1);      // gate valve
  set(19, 2.5, 0.0, 2.5, 1);        // a free coefficient
  set(20, 150.0, 2.0, 0.0, 62);     // device: 150 hPa at 2 l/s
  set(12, 2.0, 45.0, 0.3, 0);       // no pieces: not listed
  doc.grid.SetRecord(2, Grid::LocalLosses, losses);
  return doc;
}

// A chain of n segments from one source, numbered 1..n in table order.
inline Document Chain(int n) {
  Document doc = NewDocument();
  UseWater(doc.settings);
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  doc.grid.SetRowCount(n + 1);
  for (int i = 1; i <= n; ++i) {
    const std::vector<std::string> row =
        NetRow(std::to_string(i), i == 1 ? "Z" : "N" + std::to_string(i - 1),
               "N" + std::to_string(i), "10", "1", "100", std::to_string(i), "0");
    for (std::size_t c = 0; c < row.size(); ++c) doc.grid.SetText(i, int(c) + 1, row[c]);
  }
  Analyse(doc);
  FinishVariant(doc, 1);
  return doc;
}

// Two sources, the second reached only by a segment ending in it (its first child is its own
// root segment, number 11111); a withdrawn row; the multiplier on segment demands only; the
// third variant. Flows set by hand, one of them reversed.
inline Document TwoSourcesNetwork() {
  Document doc = NewDocument();
  doc.settings.CombinedText = "Sieć dwóch źródeł";
  UseWater(doc.settings);
  doc.settings.DemandMultiplier = 1.5;
  doc.MultiplyNodeDemands = false;
  SetRows(doc.zrodlaGrid, {{"Z1", "120", "100", "0", "0"}, {"Z2", "118", "101", "100", "0"}});
  std::vector<std::string> first = Row("1", "Z1", "A", "110", "100", "2", "105", "50", "0");
  first[Grid::SegmentDemand - 1] = "2";
  SetRows(doc.grid, {first, Row("2", "A", "Z2", "90", "60", "0", "101", "100", "0"),
                     Row("3", "A", "B", "75", "70", "1", "103", "50", "40"),
                     Row("4", "A", "C", "63", "80", "3", "104", "50", "-30")});
  doc.grid.EnsureRecord<TWycof>(3, Grid::Number).Withdrawn = true;
  Analyse(doc);
  SetResults(doc, {1, 96.8, 0.25, 1.1, 0.0, 0.04, 6.5});
  SetResults(doc, {2, 79.2, 0.07, 0.2, 0.0, 0.5, -1.2});
  SetResults(doc, {4, 51.4, 0.4, 4.05, 0.0, 0.3, 3.0});
  FinishVariant(doc, 3);
  return doc;
}

}  // namespace telva::test
