// The batch run of the large generated networks stage by stage, as telva-calc does it:
// reading the catalogue and the data file, the analysis of the calculation page, the
// calculation of the first variant, the CSV of the results; and the whole run in-process.
#include "app/BatchRun.h"
#include "files/Catalogues.h"
#include "files/CommandLine.h"
#include "files/NetworkFile.h"
#include "files/TextFile.h"
#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/Validation.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/LargeNetworks.h"

namespace telva {
namespace {

// The paths of one case's temporary files. The CSV is only a name until the CSV stage or the whole
// run writes it.
struct CaseFiles {
  std::string data, catalogue, csv;
};

// Generates the network of the case and saves it as the two files a batch run reads. The paths
// depend on the case name alone, so every stage of a case writes over the same files.
CaseFiles WriteCase(const bench::LargeNetworkCase& c) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string base = (folder / (std::string("telva-stages-") + c.name)).string();
  CaseFiles files{base + ".tlv", base + ".rur", base + ".csv"};
  Document doc = bench::LargeNetwork(c);
  SilentDialogs dialogs;
  WriteNetworkFile(doc, files.data, dialogs);
  WritePipeCatalogue(doc, files.catalogue, dialogs);
  return files;
}

// Starts from a new document on each call and names the catalogue before the data file, the order
// in which the whole run gets them too.
Document ReadCase(const CaseFiles& files) {
  Document doc = NewDocument();
  SilentDialogs dialogs;
  OpenCommandLineFiles(doc, {files.catalogue, files.data}, dialogs);
  return doc;
}

// Seconds since `start`, the unit SetIterationTime expects.
double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

enum class Stage { kRead, kAnalysis, kCalculation, kCalculationByLoops, kCsv, kWhole };

// Prepares the input of every stage outside the timed part, each document from the one before:
// read, analysed, calculated. The loop then times the chosen stage on its own input.
void BatchStage(benchmark::State& state, Stage stage) {
  const bench::LargeNetworkCase& c =
      bench::kLargeNetworks[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(c.name);
  const CaseFiles files = WriteCase(c);
  Document read = ReadCase(files);
  // A copy, because the analysis changes its document in place and the analysis stage needs the
  // one just read.
  Document analysed = read;
  SilentDialogs dialogs;
  EnterCalculationPage(analysed, dialogs);
  Document calculated = analysed;
  const RunControls controls = CalculateVariant(calculated, 1, "1", dialogs);
  (void)controls;
  // Declared outside the loop so that the counters below can report the last iteration.
  RunSummary summary;
  for (auto _ : state) {
    // Stages that copy a document first take the start again after the copy.
    auto start = std::chrono::steady_clock::now();
    switch (stage) {
      case Stage::kRead: {
        // The document is freed at the closing brace, after the time has been recorded, so freeing
        // it is not counted.
        Document doc = ReadCase(files);
        state.SetIterationTime(Seconds(start));
        break;
      }
      case Stage::kAnalysis: {
        Document doc = read;
        start = std::chrono::steady_clock::now();
        EnterCalculationPage(doc, dialogs);
        state.SetIterationTime(Seconds(start));
        break;
      }
      case Stage::kCalculation:
      case Stage::kCalculationByLoops: {
        Document doc = analysed;
        RunControls run;
        RunOptions options;
        // The two calculation stages share this case and differ only here: true for kCalculation,
        // false for kCalculationByLoops.
        options.nodeSystem = stage == Stage::kCalculation;
        start = std::chrono::steady_clock::now();
        summary = RunCalculation(doc, 1, dialogs, run, options);
        state.SetIterationTime(Seconds(start));
        break;
      }
      case Stage::kCsv: {
        std::string error;
        // The time covers both building the text and writing the file.
        WriteFileAtomically(files.csv, SegmentResultsCsvText(calculated), error);
        state.SetIterationTime(Seconds(start));
        break;
      }
      case Stage::kWhole: {
        // The run reads, analyses and calculates for itself from the files; its messages and
        // errors both go to the null device.
        std::FILE* out = std::fopen("/dev/null", "w");
        RunBatch({files.catalogue, files.data, "--csv", files.csv}, out, out);
        std::fclose(out);
        state.SetIterationTime(Seconds(start));
        break;
      }
    }
  }
  state.counters["rows"] = analysed.counts.SegmentRowCount;
  state.counters["loops"] = analysed.network.LoopCount();
  // Other stages leave `summary` at its defaults, so they report none of these counters.
  if (stage == Stage::kCalculation || stage == Stage::kCalculationByLoops) {
    state.counters["passes"] = summary.state.PassNumber;
    state.counters["newton_steps"] = summary.state.NewtonSteps;
    state.counters["factorisations"] = summary.state.Factorisations;
    state.counters["node_factorisations"] = summary.nodeFactorisations;
    state.counters["finished"] = summary.finished ? 1 : 0;
    state.counters["round_off_end"] = summary.roundOffEnd ? 1 : 0;
    state.counters["skipped_passes"] = summary.skippedPasses;
    state.counters["settled"] = calculated.calc.Unsettled.empty() ? 1 : 0;
  }
  // Removing a file that does not exist is no error, so stages that wrote no CSV pass here too.
  std::filesystem::remove(files.data);
  std::filesystem::remove(files.catalogue);
  std::filesystem::remove(files.csv);
}

void BM_BatchRead(benchmark::State& state) { BatchStage(state, Stage::kRead); }
void BM_BatchAnalysis(benchmark::State& state) { BatchStage(state, Stage::kAnalysis); }
void BM_BatchCalculation(benchmark::State& state) { BatchStage(state, Stage::kCalculation); }
// The calculation with the loop matrix alone, as where the node system does not serve.
void BM_BatchCalculationByLoops(benchmark::State& state) {
  BatchStage(state, Stage::kCalculationByLoops);
}
void BM_BatchCsv(benchmark::State& state) { BatchStage(state, Stage::kCsv); }
void BM_BatchWhole(benchmark::State& state) { BatchStage(state, Stage::kWhole); }

void Cases(benchmark::internal::Benchmark* b) {
  // The argument is an index into kLargeNetworks, which BatchStage turns back into the case; a
  // case added to that table joins every benchmark below.
  for (std::size_t i = 0; i < bench::kLargeNetworks.size(); ++i) b->Arg(static_cast<int>(i));
  // Without manual time the library would use its own clock and count the document copies as well.
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_BatchRead)->Apply(Cases);
BENCHMARK(BM_BatchAnalysis)->Apply(Cases);
BENCHMARK(BM_BatchCalculation)->Apply(Cases);
BENCHMARK(BM_BatchCalculationByLoops)->Apply(Cases);
BENCHMARK(BM_BatchCsv)->Apply(Cases);
BENCHMARK(BM_BatchWhole)->Apply(Cases);

}  // namespace
}  // namespace telva
