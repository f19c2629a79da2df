// A whole calculation run on generated looped networks: a mesh with tree branches and two
// sources, rows outwards from the sources, diameters selected from a catalogue.
#include "hydraulics/CalculationRun.h"
#include "hydraulics/LoopSolver.h"
#include "model/CalculationPage.h"
#include "model/NumberText.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "tests/support/DenseSolve.h"
#include "tests/support/GeneratedNetworks.h"

namespace telva {
namespace {

// Meshes of n×n nodes with a two-segment branch at every node: 45 gives 8 012 rows and
// 1 937 loops.
Document AnalysedMesh(int n) {
  Document doc = test::MeshNetwork({n, n, 2, 0.0, false, 11, true, true, 0});
  SilentDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  return doc;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Times each run on a fresh copy of base; with analyse, the analysis on entering the
// calculation page is timed too. Returns the last run's summary.
RunSummary TimedRuns(benchmark::State& state, const Document& base, bool analyse) {
  RunSummary summary;
  for (auto _ : state) {
    Document doc = base;
    SilentDialogs dialogs;
    RunControls controls;
    const auto start = std::chrono::steady_clock::now();
    if (analyse) EnterCalculationPage(doc, dialogs);
    summary = RunCalculation(doc, 1, dialogs, controls);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return summary;
}

void BM_CalculationRun(benchmark::State& state) {
  const Document base = AnalysedMesh(static_cast<int>(state.range(0)));
  const RunSummary summary = TimedRuns(state, base, false);
  state.counters["rows"] = base.counts.SegmentRowCount;
  state.counters["loops"] = base.network.LoopCount();
  state.counters["passes"] = summary.state.PassNumber;
  state.counters["newton_steps"] = summary.state.NewtonSteps;
  state.counters["factorisations"] = summary.state.Factorisations;
  state.counters["node_factorisations"] = summary.nodeFactorisations;
  state.counters["round_off_end"] = summary.roundOffEnd ? 1 : 0;
  state.counters["finished"] = summary.finished ? 1 : 0;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CalculationRun)
    ->Arg(10)
    ->Arg(25)
    ->Arg(45)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// n parallel pipes between two nodes, fed by one pipe: the analysis and the run, each
// linear in the degree of the two nodes.
Document ParallelPipes(int n) {
  Document doc = NewDocument();
  doc.zrodlaGrid.SetText(1, 1, "Z");
  doc.zrodlaGrid.SetText(1, 2, "150");
  doc.zrodlaGrid.SetText(1, 3, "100");
  doc.grid.SetRowCount(n + 2);
  for (int r = 1; r <= n + 1; ++r) {
    const bool feed = r == 1;
    const std::string cells[] = {IntText(r),
                                 "",
                                 feed ? "Z" : "A",
                                 feed ? "A" : "B",
                                 feed ? "400" : "110",
                                 "100",
                                 "0",
                                 feed ? "0" : "0.01",
                                 "100",
                                 "0",
                                 "0",
                                 "0.1",
                                 "0 szt",
                                 "-"};
    for (int c = 1; c <= 14; ++c) doc.grid.SetText(r, c, cells[c - 1]);
  }
  return doc;
}

void BM_ParallelPipes(benchmark::State& state) {
  const Document base = ParallelPipes(static_cast<int>(state.range(0)));
  const RunSummary summary = TimedRuns(state, base, true);
  state.counters["passes"] = summary.state.PassNumber;
  state.counters["finished"] = summary.finished ? 1 : 0;
}
BENCHMARK(BM_ParallelPipes)->Arg(1000)->Arg(9998)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 150 × 150 grid (44 701 segments, 22 201 loops) by the run's solve and by the plain
// extended-precision factor of the loop matrix: the largest differences of the flows
// (relative to the largest flow) and of the heads [m].
void BM_LargeGridAgainstReference(benchmark::State& state) {
  test::MeshOptions options{150, 150, 0, 0.0, false, 11, false, true, 0, 0};
  options.segmentDemand = 0.02;
  Document base = test::MeshNetwork(options);
  SilentDialogs dialogs;
  EnterCalculationPage(base, dialogs);
  Document reference = base;
  RunControls controls;
  RunOptions plain;
  plain.referenceFactor = true;
  const RunSummary b = RunCalculation(reference, 1, dialogs, controls, plain);
  RunSummary a;
  Document doc = base;
  for (auto _ : state) {
    doc = base;
    const auto start = std::chrono::steady_clock::now();
    a = RunCalculation(doc, 1, dialogs, controls);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  double largest = 0.0;
  double flow = 0.0;
  double head = 0.0;
  for (std::size_t s = 0; s < doc.network.segments.size(); ++s) {
    largest = std::max(largest, std::fabs(reference.network.segments[s].Flow));
    flow = std::max(flow,
                    std::fabs(doc.network.segments[s].Flow - reference.network.segments[s].Flow));
  }
  for (std::size_t n = 0; n < doc.network.nodes.size(); ++n) {
    head = std::max(
        head, std::fabs(doc.network.nodes[n].SourceLevel - reference.network.nodes[n].SourceLevel));
  }
  state.counters["rows"] = base.counts.SegmentRowCount;
  state.counters["loops"] = base.network.LoopCount();
  state.counters["passes"] = a.state.PassNumber;
  state.counters["reference_passes"] = b.state.PassNumber;
  state.counters["flow_difference"] = flow / largest;
  state.counters["head_difference_m"] = head;
  state.counters["finished"] = a.finished && b.finished ? 1 : 0;
}
BENCHMARK(BM_LargeGridAgainstReference)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One Newton step's linear solve as the run does it (node preconditioner or double loop
// factor, refined with the exact product; a new factor each time or the one of the step
// before), the extended-precision loop factor kept as the last resort, and the dense
// elimination.
enum class StepSolve { kNewFactor, kSameFactor, kExtended, kDense };

void NewtonStep(benchmark::State& state, StepSolve how) {
  Document doc = AnalysedMesh(static_cast<int>(state.range(0)));
  SilentDialogs dialogs;
  RunControls controls;
  RunCalculation(doc, 1, dialogs, controls);  // resistances and flows of a converged run
  LoopSystem system(doc.network);
  system.Load(doc.network);
  std::vector<long double> residuals;
  std::vector<long double> x;
  const long double d = system.MeanDiagonal();
  system.Residuals(doc.network, residuals);
  for (long double& r : residuals) r = (r + 1e-3L) / d;
  if (how == StepSolve::kExtended || how == StepSolve::kDense) {
    system.Assemble(doc.network);
    system.Scale(d);
  }
  for (auto _ : state) {
    switch (how) {
      case StepSolve::kNewFactor:
        system.ForgetFactor();
        benchmark::DoNotOptimize(system.SolveStep(d, residuals, x));
        break;
      case StepSolve::kSameFactor:
        benchmark::DoNotOptimize(system.SolveStep(d, residuals, x));
        break;
      case StepSolve::kExtended: benchmark::DoNotOptimize(system.Solve(residuals, x)); break;
      case StepSolve::kDense:
        benchmark::DoNotOptimize(test::SolveDense(system.Dense(), residuals, x));
        break;
    }
  }
  state.counters["loops"] = system.Size();
  state.counters["by_nodes"] = system.UsesNodes() ? 1 : 0;
  state.counters["nonzeros"] = static_cast<double>(system.NonZeros());
}
void BM_NewtonStepSparse(benchmark::State& state) { NewtonStep(state, StepSolve::kNewFactor); }
void BM_NewtonStepSparseSameFactor(benchmark::State& state) {
  NewtonStep(state, StepSolve::kSameFactor);
}
void BM_NewtonStepExtended(benchmark::State& state) { NewtonStep(state, StepSolve::kExtended); }
void BM_NewtonStepDense(benchmark::State& state) { NewtonStep(state, StepSolve::kDense); }
BENCHMARK(BM_NewtonStepSparse)->Arg(25)->Arg(45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewtonStepSparseSameFactor)->Arg(25)->Arg(45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewtonStepExtended)->Arg(25)->Arg(45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewtonStepDense)->Arg(25)->Arg(45)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telva
