// The whole batch pipeline on generated networks: read the data file, turn to the
// calculation page (node records, validation, analysis), calculate, write the text report.
#include "files/NetworkFile.h"
#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/Validation.h"
#include "reports/ResultsText.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "tests/support/GeneratedNetworks.h"

namespace telva {
namespace {

// Mesh sides giving about 50, 200, 600 and 2000 loops.
void BM_BatchPipeline(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  // The side is part of both names, so the different sizes do not share files.
  const std::string data = (folder / ("telva-pipeline-" + std::to_string(side) + ".tlv")).string();
  const std::string report =
      (folder / ("telva-pipeline-" + std::to_string(side) + ".txt")).string();
  {
    // The inner block frees the generated document before the timing begins. Node records are
    // built and both tables validated before the file is written.
    Document doc = test::MeshNetwork({side, side, 2, 0.0, false, 5, true, false, 0});
    SilentDialogs dialogs;
    BuildNodeObjects(doc, 1, doc.grid.RowCount() - 1, true);
    ValidateTable(doc, TableKind::Sources, dialogs);
    ValidateTable(doc, TableKind::Network, dialogs);
    WriteNetworkFile(doc, data, dialogs);
  }
  int loops = 0, rows = 0, passes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Document doc = NewDocument();
    SilentDialogs dialogs;
    ReadNetworkFile(doc, data, true, dialogs);
    // The settings come from the file just read, so they are applied after reading and before the
    // analysis and calculation that follow.
    ApplySettings(doc.settings);
    EnterCalculationPage(doc, dialogs);
    CalculateVariant(doc, 1, "1", dialogs);
    ResultsTextOptions options;
    // A fixed date keeps the report text the same whatever day the benchmark runs.
    options.date = std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{12},
                                               std::chrono::day{22}};
    std::string error;
    WriteResultsText(doc, options, report, error);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    loops = doc.network.LoopCount();
    rows = doc.counts.SegmentRowCount;
    // Holds 1 when results are shown and 0 otherwise; it is reported below as "finished", not as a
    // number of passes.
    passes = doc.flags.ResultsShown ? 1 : 0;
  }
  rusage usage{};
  // The peak is that of the whole process so far and never falls, so a size run later includes the
  // peak of those before it. Linux gives kilobytes: 204800 becomes 200 MB.
  getrusage(RUSAGE_SELF, &usage);
  state.counters["loops"] = loops;
  state.counters["rows"] = rows;
  state.counters["finished"] = passes;
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::filesystem::remove(data);
  std::filesystem::remove(report);
}
// A square mesh of n by n nodes has (n-1)² meshes: side 8 gives 49, side 45 gives 1936. Manual
// time matches the SetIterationTime call in the loop.
BENCHMARK(BM_BatchPipeline)
    ->Arg(8)
    ->Arg(15)
    ->Arg(25)
    ->Arg(45)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telva
