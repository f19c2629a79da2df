// The preliminary analysis of networks of about 8000 rows and 2000 loops, and of up to 9999
// rows with rows in random order and entered against the flow.
#include "files/EpanetInp.h"
#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Validation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GeneratedNetworks.h"

namespace telva {
namespace {

// A 45×45 mesh with a two-segment branch at every node: 8011 rows, 1936 loops.
Document PreparedMesh(double flips) {
  Document doc = test::MeshNetwork({45, 45, 2, flips, false, 7});
  SilentDialogs dialogs;
  BuildNodeObjects(doc, 1, doc.grid.RowCount() - 1, true);
  ValidateCalculationTables(doc, dialogs);
  return doc;
}

// Times the analysis alone: copying and freeing the document stay outside the figure.
double TimedAnalysis(const Document& base, int& passes) {
  Document doc = base;
  doc.flags.AnalysisStale = true;
  SilentDialogs dialogs;
  const auto start = std::chrono::steady_clock::now();
  PreliminaryAnalysis(doc, dialogs);
  const auto stop = std::chrono::steady_clock::now();
  passes = doc.analysis.Passes;
  return std::chrono::duration<double>(stop - start).count();
}

void BM_PreliminaryAnalysis(benchmark::State& state) {
  const Document base = PreparedMesh(0.0);
  int passes = 0;
  for (auto _ : state) state.SetIterationTime(TimedAnalysis(base, passes));
  state.counters["rows"] = base.counts.SegmentRowCount;
  state.counters["passes"] = passes;
}
BENCHMARK(BM_PreliminaryAnalysis)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same mesh with one row in a hundred entered against the flow: every row turned counts
// as a pass of the generation.
void BM_PreliminaryAnalysisWithReversals(benchmark::State& state) {
  const Document base = PreparedMesh(0.01);
  int passes = 0;
  for (auto _ : state) state.SetIterationTime(TimedAnalysis(base, passes));
  state.counters["passes"] = passes;
}
BENCHMARK(BM_PreliminaryAnalysisWithReversals)->UseManualTime()->Unit(benchmark::kMillisecond);

// Rows in random order, a tenth of them entered against the flow: most reversals come from
// provisional trees joined to the network and from the summation. The shape of the 9999-row
// case of the batch timings (two sources, 5910 branch rows), and meshes of 20×20 to 45×45
// nodes with two-segment branches (1561 to 8011 rows).
Document PreparedShuffled(const test::MeshOptions& o) {
  Document doc = test::MeshNetwork(o);
  SilentDialogs dialogs;
  BuildNodeObjects(doc, doc.zrodlaGrid.RowCount() - 1, doc.grid.RowCount() - 1, true);
  ValidateCalculationTables(doc, dialogs);
  return doc;
}

void BM_PreliminaryAnalysisShuffledFlipped(benchmark::State& state) {
  test::MeshOptions o;
  if (state.range(0) == 0) {
    o = {38, 55, 0, 0.1, true, 11, true, true, 0, 5910};
  } else {
    const int n = static_cast<int>(state.range(0));
    o = {n, n, 2, 0.1, true, 7, false, false, 0, 0};
  }
  const Document base = PreparedShuffled(o);
  int passes = 0;
  for (auto _ : state) state.SetIterationTime(TimedAnalysis(base, passes));
  state.counters["rows"] = base.counts.SegmentRowCount;
  state.counters["passes"] = passes;
}
BENCHMARK(BM_PreliminaryAnalysisShuffledFlipped)
    ->Arg(20)
    ->Arg(30)
    ->Arg(45)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A mesh with branches written for EPANET and imported again with its rows in random order
// and every pipe pointing towards the source: the analysis of the imported network, with the
// rows it turns and its generation passes.
Document ImportedReversedMesh(int side) {
  Document doc = test::MeshNetwork({side, side, 2, 0.0, false, 5, false, false, 0});
  SilentDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  CalculateVariant(doc, 1, SettingText(doc.settings.DemandMultiplier), dialogs);
  std::vector<std::string> lines, notes;
  std::string refusal;
  EpanetInpLines(doc, lines, notes, refusal);
  std::vector<std::string> pipes;
  std::string text, section;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '[') {
      if (section == "[PIPES]") {
        std::shuffle(pipes.begin(), pipes.end(), std::mt19937(3));
        for (const std::string& p : pipes) text += p + "\n";
        pipes.clear();
      }
      section = line;
    }
    std::istringstream fields(line);
    std::string id, from, to, rest;
    if (section == "[PIPES]" && !line.empty() && line[0] != '[' && line[0] != ';' &&
        (fields >> id >> from >> to)) {
      std::getline(fields, rest);
      pipes.push_back(id + " " + to + " " + from + rest);
    } else {
      text += line + "\n";
    }
  }
  Document imported = NewDocument();
  std::vector<std::string> report;
  ImportEpanetText(imported, text, report);
  return imported;
}

void BM_ImportedReversedMeshAnalysis(benchmark::State& state) {
  const Document base = ImportedReversedMesh(static_cast<int>(state.range(0)));
  int passes = 0, turned = 0;
  for (auto _ : state) {
    Document doc = base;
    doc.flags.AnalysisStale = true;
    SilentDialogs dialogs;
    const auto start = std::chrono::steady_clock::now();
    EnterCalculationPage(doc, dialogs);
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    passes = doc.analysis.Passes;
    turned = 0;
    for (const std::string& line : doc.analysisReport)
      turned += line.find("kierunek w odcinku") != std::string::npos ? 1 : 0;
  }
  state.counters["rows"] = base.counts.SegmentRowCount;
  state.counters["passes"] = passes;
  state.counters["turned"] = turned;
}
BENCHMARK(BM_ImportedReversedMeshAnalysis)
    ->Arg(10)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telva
