// The results text report of a network of about 9600 rows: the lines alone, and the lines
// written as a Windows-1250 file.
#include "reports/ResultsText.h"

#include "hydraulics/Heads.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Validation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/GeneratedNetworks.h"

namespace telva {
namespace {

// A 44×44 mesh with a three-segment branch at every node: 9593 rows, 1849 loops. Results are
// set by hand (the report only formats them); every tenth row carries two fittings.
Document CalculatedMesh() {
  test::MeshOptions mesh;
  mesh.width = 44;
  mesh.height = 44;
  mesh.branchLength = 3;
  mesh.seed = 7;
  Document doc = test::MeshNetwork(mesh);
  SilentDialogs dialogs;
  BuildNodeObjects(doc, 1, doc.grid.RowCount() - 1, true);
  ValidateCalculationTables(doc, dialogs);
  PreliminaryAnalysis(doc, dialogs);
  for (NetSegment& seg : doc.network.segments) {
    if (seg.Row < 0) continue;
    seg.InsideDiameter = 96.8;
    seg.Velocity = 0.42;
    seg.UnitLoss = 3.17;
    seg.Resistance = 1e-4;
    if (seg.Row % 10 == 0) {
      TMOporList losses = NewLocalLossList();
      losses.Items[10].Count = 2;
      losses.Items[10].Param1 = 1.5;
      losses.Items[10].Param2 = 90.0;
      losses.Items[10].Zeta = 0.25;
      losses.Items[17].Count = 1;
      losses.Items[17].Param1 = 0.5;
      losses.Items[17].Zeta = 5.3;
      doc.grid.SetRecord(seg.Row, Grid::LocalLosses, losses);
      seg.LocalLossSum = 5.8;
    }
  }
  RunState run;
  CalcContext calc{doc, run, dialogs};
  ComputeHeads(calc);
  ShowResultColumns(doc, true);
  WriteResults(calc);
  return doc;
}

ResultsTextOptions AllBlocks() {
  ResultsTextOptions options{true, true, true, true, true, {}};
  options.date = std::chrono::year_month_day{std::chrono::year{2027}, std::chrono::month{3},
                                             std::chrono::day{5}};
  return options;
}

void BM_ResultsTextLines(benchmark::State& state) {
  const Document doc = CalculatedMesh();
  const ResultsTextOptions options = AllBlocks();
  std::size_t lineCount = 0;
  for (auto _ : state) {
    const std::vector<std::string> lines = ResultsTextLines(doc, options);
    lineCount = lines.size();
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["rows"] = doc.grid.RowCount() - 1;
  state.counters["lines"] = static_cast<double>(lineCount);
}
BENCHMARK(BM_ResultsTextLines)->Unit(benchmark::kMillisecond);

void BM_WriteResultsText(benchmark::State& state) {
  const Document doc = CalculatedMesh();
  const ResultsTextOptions options = AllBlocks();
  // A private folder of its own, removed afterwards.
  std::string folder = (std::filesystem::temp_directory_path() / "telva-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/wyniki.txt";
  std::string error;
  for (auto _ : state) {
    if (!WriteResultsText(doc, options, path, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteResultsText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telva
