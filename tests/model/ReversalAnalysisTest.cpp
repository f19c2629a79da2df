// The analysis of networks with many rows entered against the flow, compared in its whole
// outcome with the analysis that restarts the generation from the first row after every
// reversal: the same rows turned in the same order, the same table afterwards, the same
// report and messages, and the same structure record for record.
#include "model/CalculationPage.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Validation.h"

#include "tests/model/ModelFixtures.h"
#include "tests/model/ReferenceAnalysis.h"
#include "tests/model/StructureCheck.h"
#include "tests/support/GeneratedNetworks.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace telva {
namespace {

using test::ScriptedDialogs;

template <typename T>
bool SameRecord(const TextGrid& a, const TextGrid& b, int r, int c) {
  const T* x = a.Record<T>(r, c);
  const T* y = b.Record<T>(r, c);
  return (x == nullptr) == (y == nullptr) && (x == nullptr || *x == *y);
}

// The first cell in which two tables differ, or empty.
std::string TableDifference(const TextGrid& a, const TextGrid& b) {
  if (a.RowCount() != b.RowCount() || a.StoredColCount() != b.StoredColCount()) return "table size";
  for (int r = 0; r < a.RowCount(); ++r) {
    for (int c = 0; c < a.StoredColCount(); ++c) {
      const bool same =
          a.Text(r, c) == b.Text(r, c) && a.HasRecord(r, c) == b.HasRecord(r, c) &&
          SameRecord<TWycof>(a, b, r, c) && SameRecord<TkierunekOdcinka>(a, b, r, c) &&
          SameRecord<TdaneNWP>(a, b, r, c) && SameRecord<TdodatkoweDaneNWK>(a, b, r, c) &&
          SameRecord<TPompaList>(a, b, r, c);
      if (!same) {
        return "cell " + std::to_string(r) + "," + std::to_string(c) + ": '" + a.Text(r, c) +
               "' / '" + b.Text(r, c) + "'";
      }
    }
  }
  return {};
}

// The first field in which two structures differ, or empty. Doubles are compared bit for bit
// through ==, which also tells the summation states apart.
std::string StructureDifference(const NetworkStructure& a, const NetworkStructure& b) {
  std::ostringstream out;
  if (a.segments.size() != b.segments.size()) return "segment count";
  for (std::size_t i = 0; i < a.segments.size(); ++i) {
    const NetSegment& x = a.segments[i];
    const NetSegment& y = b.segments[i];
    const bool same =
        x.Flow == y.Flow && x.Resistance == y.Resistance && x.UnitLoss == y.UnitLoss &&
        x.Velocity == y.Velocity && x.LocalLossSum == y.LocalLossSum &&
        x.DeviceCoefficient == y.DeviceCoefficient && x.InsideDiameter == y.InsideDiameter &&
        x.Row == y.Row && x.Pump == y.Pump && x.Length == y.Length && x.Roughness == y.Roughness &&
        x.TeeRatioStart == y.TeeRatioStart && x.TeeRatioEnd == y.TeeRatioEnd && x.Vmax == y.Vmax &&
        x.SegmentDemand == y.SegmentDemand && x.PumpVariant == y.PumpVariant &&
        x.Number == y.Number && x.DnName == y.DnName && x.IsLast == y.IsLast &&
        x.Marked == y.Marked && x.EndNode == y.EndNode && x.Next == y.Next;
    if (!same) {
      out << "segment " << i << " (number " << x.Number << " / " << y.Number << ")";
      return out.str();
    }
  }
  if (a.nodes.size() != b.nodes.size()) return "node count";
  for (std::size_t i = 0; i < a.nodes.size(); ++i) {
    const NetNode& x = a.nodes[i];
    const NetNode& y = b.nodes[i];
    const bool same =
        x.Name == y.Name && x.CopyCount == y.CopyCount && x.StaticHead == y.StaticHead &&
        x.Distance == y.Distance && x.Terrain == y.Terrain && x.SourceLevel == y.SourceLevel &&
        x.HeadVariant == y.HeadVariant && x.NodeDemand == y.NodeDemand &&
        x.NextCopy == y.NextCopy && x.Inflow == y.Inflow && x.X == y.X && x.Y == y.Y &&
        x.TreeIndex == y.TreeIndex && x.IsLeaf == y.IsLeaf && x.FirstChild == y.FirstChild;
    if (!same) {
      out << "node " << i << " (" << x.Name << " / " << y.Name << ")";
      return out.str();
    }
  }
  if (a.loops.size() != b.loops.size()) return "loop count";
  for (std::size_t i = 0; i < a.loops.size(); ++i) {
    const NetLoop& x = a.loops[i];
    const NetLoop& y = b.loops[i];
    bool same = x.Closing == y.Closing && x.Opposite == y.Opposite && x.HeadTerm == y.HeadTerm &&
                x.LevelDifference == y.LevelDifference && x.Elements.size() == y.Elements.size();
    for (std::size_t e = 0; same && e < x.Elements.size(); ++e) {
      same = x.Elements[e].Segment == y.Elements[e].Segment &&
             x.Elements[e].Sign == y.Elements[e].Sign;
    }
    if (!same) {
      out << "loop " << i;
      return out.str();
    }
  }
  if (!(a.pumps == b.pumps)) return "pumps";
  if (a.roots != b.roots) return "roots";
  if (a.NodeCount != b.NodeCount) return "NodeCount";
  return {};
}

// Everything the analysis leaves in the document and shows, the first difference or empty.
std::string OutcomeDifference(const Document& a, const Document& b) {
  if (a.analysisReport != b.analysisReport) {
    std::size_t i = 0;
    while (i < a.analysisReport.size() && i < b.analysisReport.size() &&
           a.analysisReport[i] == b.analysisReport[i])
      ++i;
    return "report line " + std::to_string(i) + ": " +
           (i < a.analysisReport.size() ? a.analysisReport[i] : "") + " / " +
           (i < b.analysisReport.size() ? b.analysisReport[i] : "");
  }
  if (std::string d = TableDifference(a.grid, b.grid); !d.empty()) return "network table " + d;
  if (std::string d = TableDifference(a.zrodlaGrid, b.zrodlaGrid); !d.empty())
    return "sources " + d;
  if (std::string d = StructureDifference(a.network, b.network); !d.empty()) return d;
  const AnalysisState& x = a.analysis;
  const AnalysisState& y = b.analysis;
  if (x.AnalysisFailed != y.AnalysisFailed || x.RestartNeeded != y.RestartNeeded ||
      x.TotalDemand != y.TotalDemand || x.MaxDistance != y.MaxDistance ||
      x.TerrainMin != y.TerrainMin || x.TerrainMax != y.TerrainMax || x.GridOsie != y.GridOsie ||
      x.Passes != y.Passes || x.SumReversedRow != y.SumReversedRow)
    return "analysis state";
  if (a.displaced.nextSlot != b.displaced.nextSlot ||
      a.displaced.entries.size() != b.displaced.entries.size())
    return "displaced end nodes";
  for (std::size_t i = 0; i < a.displaced.entries.size(); ++i) {
    const DisplacedEndNode& p = a.displaced.entries[i];
    const DisplacedEndNode& q = b.displaced.entries[i];
    if (p.name != q.name || p.demand != q.demand || p.terrain != q.terrain || p.x != q.x ||
        p.y != q.y)
      return "displaced end node " + std::to_string(i);
  }
  if (a.flags.DataModified != b.flags.DataModified) return "DataModified";
  if (a.counts.SegmentRowCount != b.counts.SegmentRowCount) return "row count";
  return {};
}

struct Outcome {
  Document doc;
  std::vector<std::string> shown;
  AnalysisControls controls;
};

template <typename Analysis>
Outcome Analysed(const Document& base, Analysis analysis) {
  Outcome o{base, {}, {}};
  ScriptedDialogs dialogs;
  o.doc.flags.AnalysisStale = true;
  ValidateCalculationTables(o.doc, dialogs);
  o.controls = analysis(o.doc, dialogs);
  o.shown = dialogs.Texts();
  return o;
}

void ExpectSameOutcome(const Document& base, const std::string& label) {
  const Outcome fast =
      Analysed(base, [](Document& d, Dialogs& dl) { return PreliminaryAnalysis(d, dl); });
  const Outcome reference = Analysed(
      base, [](Document& d, Dialogs& dl) { return reference::PreliminaryAnalysis(d, dl); });
  EXPECT_EQ(OutcomeDifference(fast.doc, reference.doc), "") << label;
  EXPECT_EQ(fast.shown, reference.shown) << label;
  EXPECT_EQ(fast.controls.calculate, reference.controls.calculate) << label;
  if (!fast.doc.analysis.AnalysisFailed) test::ExpectConsistent(fast.doc.network);
}

// Terrain and demand of every end node told apart, the same in every row ending there.
Document WithNodeData(Document doc) {
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    const std::size_t h = std::hash<std::string>{}(doc.grid.Text(r, Grid::EndNode));
    doc.grid.SetText(r, Grid::Terrain, std::to_string(90 + h % 37));
    doc.grid.SetText(r, Grid::NodeDemand, std::to_string(h % 7) + ".25");
  }
  BuildNodeObjects(doc, doc.zrodlaGrid.RowCount() - 1, doc.grid.RowCount() - 1, true);
  return doc;
}

// A generated network made untidy the way tables are: some rows lose their start-node
// record (their reversal then looks for the data elsewhere), some start and end in one node,
// some repeat a neighbour's ends.
Document Untidy(Document doc, unsigned seed, double share) {
  std::mt19937 random(seed);
  std::bernoulli_distribution pick(share);
  const int rows = doc.grid.RowCount() - 1;
  BuildNodeObjects(doc, doc.zrodlaGrid.RowCount() - 1, rows, true);
  for (int r = 2; r <= rows; ++r) {
    if (pick(random)) doc.grid.ClearRecord(r, Grid::StartNode);
    if (pick(random) && pick(random))
      doc.grid.SetText(r, Grid::EndNode, doc.grid.Text(r, Grid::StartNode));
    if (pick(random) && pick(random) && r > 2) {
      doc.grid.SetText(r, Grid::StartNode, doc.grid.Text(r - 1, Grid::StartNode));
      doc.grid.SetText(r, Grid::EndNode, doc.grid.Text(r - 1, Grid::EndNode));
    }
  }
  return doc;
}

// Small tables whose rows are turned while generating: a provisional tree whose own row
// points back to its root, the turned row's start then left without a source, rows turned
// one after the other, and rows turned before and after a withdrawn one.
TEST(ReversalAnalysis, SameOutcomeWhenTurnedWhileGenerating) {
  using Rows = std::vector<std::vector<std::string>>;
  const std::vector<Rows> cases = {
      {test::NetRow("1", "Z", "A", "100", "1", "101", "10", "0"),
       test::NetRow("2", "B", "C", "100", "2", "102", "20", "5"),
       test::NetRow("3", "C", "D", "100", "3", "103", "30", "5"),
       test::NetRow("4", "D", "B", "100", "4", "104", "40", "5")},
      {test::NetRow("1", "B", "C", "100", "2", "102", "20", "5"),
       test::NetRow("2", "C", "D", "100", "3", "103", "30", "5"),
       test::NetRow("3", "D", "B", "100", "4", "104", "40", "5"),
       test::NetRow("4", "C", "B", "120", "4", "104", "40", "5"),
       test::NetRow("5", "Z", "D", "100", "3", "103", "30", "5")},
      {test::NetRow("1", "B", "C", "100", "2", "102", "20", "5"),
       test::NetRow("2", "C", "C", "100", "2", "102", "20", "5"),
       test::NetRow("3", "C", "B", "100", "4", "104", "40", "5"),
       test::NetRow("4", "E", "B", "100", "4", "104", "40", "5"),
       test::NetRow("5", "B", "E", "100", "5", "105", "50", "5"),
       test::NetRow("6", "A", "Z", "100", "0", "100", "0", "0")},
      // Nodes reached by many parallel rows, some of them against the flow: rings of many
      // copies taken back and made again.
      {test::NetRow("1", "C", "B", "100", "2", "102", "20", "5"),
       test::NetRow("2", "B", "C", "110", "3", "103", "30", "5"),
       test::NetRow("3", "C", "B", "120", "2", "102", "20", "5"),
       test::NetRow("4", "B", "C", "130", "3", "103", "30", "5"),
       test::NetRow("5", "D", "C", "100", "3", "103", "30", "5"),
       test::NetRow("6", "Z", "D", "100", "4", "104", "40", "5"),
       test::NetRow("7", "B", "D", "100", "4", "104", "40", "5"),
       test::NetRow("8", "C", "Z", "100", "0", "100", "0", "0"),
       test::NetRow("9", "B", "E", "100", "5", "105", "50", "5"),
       test::NetRow("10", "E", "B", "140", "2", "102", "20", "5"),
       test::NetRow("11", "D", "B", "150", "2", "102", "20", "5")},
  };
  int i = 0;
  for (const Rows& rows : cases) {
    Document doc = NewDocument();
    test::SetRows(doc.zrodlaGrid, {{"Z", "150", "99", "0", "0"}});
    test::SetRows(doc.grid, rows);
    BuildNodeObjects(doc, 1, doc.grid.RowCount() - 1, true);
    ExpectSameOutcome(doc, "case " + std::to_string(++i));
    ExpectSameOutcome(Untidy(doc, 5, 0.5), "untidy case " + std::to_string(i));
  }
}

TEST(ReversalAnalysis, SameOutcomeAsRestartingOnGeneratedMeshes) {
  int withReversals = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    test::MeshOptions o;
    o.width = 4 + static_cast<int>(seed % 7);
    o.height = 3 + static_cast<int>(seed * 5 % 9);
    o.branchLength = static_cast<int>(seed % 3);
    o.flipShare = 0.05 + 0.25 * static_cast<double>(seed % 6) / 5.0;
    o.shuffleRows = seed % 5 != 0;
    o.seed = seed;
    o.secondSource = seed % 2 == 0;
    o.pumpEvery = seed % 4 == 1 ? 7 : 0;
    if (seed % 8 == 3) o.branchRows = 40;
    const Document base = WithNodeData(test::MeshNetwork(o));
    const std::string label = "mesh seed " + std::to_string(seed);
    ExpectSameOutcome(base, label);
    ExpectSameOutcome(Untidy(base, seed, 0.08), label + " untidy");

    Outcome once =
        Analysed(base, [](Document& d, Dialogs& dl) { return PreliminaryAnalysis(d, dl); });
    if (once.doc.analysis.Passes > 2) ++withReversals;
  }
  // The cases must turn rows, or the comparison shows nothing.
  EXPECT_GT(withReversals, 40);
}

// Half the rows against the flow: on some meshes the directions never settle and the
// analysis ends after its passes with the same report line, table and no structure.
TEST(ReversalAnalysis, SameOutcomeWhereDirectionsNeverSettle) {
  int unsettled = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    test::MeshOptions o;
    o.width = 8;
    o.height = 5;
    o.branchLength = 1;
    o.flipShare = 0.5;
    o.shuffleRows = true;
    o.seed = seed;
    o.secondSource = seed % 3 == 0;
    const Document base = WithNodeData(test::MeshNetwork(o));
    ExpectSameOutcome(base, "half flipped seed " + std::to_string(seed));
    const Outcome once =
        Analysed(base, [](Document& d, Dialogs& dl) { return PreliminaryAnalysis(d, dl); });
    if (once.doc.analysis.AnalysisFailed) ++unsettled;
  }
  EXPECT_GT(unsettled, 0);
}

// Larger shuffled meshes, where rows are turned in all three places: while generating,
// where a provisional tree joins another tree, and while summing.
TEST(ReversalAnalysis, SameOutcomeOnLargerShuffledMeshes) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    test::MeshOptions o;
    o.width = 22;
    o.height = 18;
    o.branchLength = 2;
    o.flipShare = seed == 4 ? 0.3 : 0.1;
    o.shuffleRows = true;
    o.seed = 100 + seed;
    o.secondSource = seed % 2 == 1;
    const Document base = WithNodeData(test::MeshNetwork(o));
    const Outcome fast =
        Analysed(base, [](Document& d, Dialogs& dl) { return PreliminaryAnalysis(d, dl); });
    const auto has = [&fast](const std::string& prefix) {
      for (const std::string& line : fast.doc.analysisReport)
        if (line.starts_with(prefix)) return true;
      return false;
    };
    EXPECT_TRUE(has("Podczas generowania sieci zmieniam kierunek w odcinku "));
    EXPECT_TRUE(has("Zmieniam kierunek w odcinku: "));
    EXPECT_TRUE(has("Podczas sumowania zmieniam kierunek w odcinku "));
    ExpectSameOutcome(base, "large seed " + std::to_string(seed));
  }
}

// Turning to the calculation page leaves the schematic's extent that of the tables as the
// analysis left them, whether it turned and withdrew rows or not.
TEST(ReversalAnalysis, ExtentOfTheTablesAsLeft) {
  for (double flips : {0.0, 0.2}) {
    test::MeshOptions o;
    o.width = 7;
    o.height = 6;
    o.branchLength = 1;
    o.flipShare = flips;
    o.shuffleRows = flips > 0.0;
    Document doc = WithNodeData(test::MeshNetwork(o));
    if (flips > 0.0) {
      // A row far off that starts and ends in one node: withdrawn, it leaves the extent.
      const int r = doc.grid.RowCount() - 1;
      doc.grid.SetText(r, Grid::EndNode, doc.grid.Text(r, Grid::StartNode));
      doc.grid.SetText(r, Grid::X, "90000");
    }
    ScriptedDialogs dialogs;
    const CalculationPageOutcome outcome = EnterCalculationPage(doc, dialogs);
    ASSERT_TRUE(outcome.analysed);
    EXPECT_EQ(outcome.controls.tableChanged, flips > 0.0);
    const NetworkExtent e = ComputeNetworkExtent(doc);
    for (const NetworkExtent& x : {outcome.extent, doc.schematic.View}) {
      EXPECT_EQ(x.XMin, e.XMin);
      EXPECT_EQ(x.XMax, e.XMax);
      EXPECT_EQ(x.YMin, e.YMin);
      EXPECT_EQ(x.YMax, e.YMax);
      EXPECT_EQ(x.SchematicUnavailable, e.SchematicUnavailable);
    }
  }
}

}  // namespace
}  // namespace telva
