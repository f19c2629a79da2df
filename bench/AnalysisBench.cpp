// The preliminary analysis of networks of about 8000 rows and 2000 loops, and of up to 9999
// rows with rows in random order and entered against the flow.
#include "model/PreliminaryAnalysis.h"
#include "model/Validation.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

}  // namespace
}  // namespace telva
