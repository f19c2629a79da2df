// A whole calculation run on generated looped networks: a mesh with tree branches and two
// sources, rows outwards from the sources, diameters selected from a catalogue.
#include "hydraulics/CalculationRun.h"
#include "hydraulics/LoopSolver.h"
#include "model/CalculationPage.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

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

void BM_CalculationRun(benchmark::State& state) {
  const Document base = AnalysedMesh(static_cast<int>(state.range(0)));
  RunSummary summary;
  for (auto _ : state) {
    Document doc = base;
    SilentDialogs dialogs;
    RunControls controls;
    const auto start = std::chrono::steady_clock::now();
    summary = RunCalculation(doc, 1, dialogs, controls);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["rows"] = base.counts.SegmentRowCount;
  state.counters["loops"] = base.network.LoopCount();
  state.counters["passes"] = summary.state.PassNumber;
  state.counters["newton_steps"] = summary.state.NewtonSteps;
  state.counters["factorisations"] = summary.state.Factorisations;
  state.counters["finished"] = summary.finished ? 1 : 0;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CalculationRun)
    ->Arg(10)
    ->Arg(25)
    ->Arg(45)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One Newton step's linear solve: the sparse factorisation, and the dense elimination.
void NewtonStep(benchmark::State& state, bool dense) {
  Document doc = AnalysedMesh(static_cast<int>(state.range(0)));
  SilentDialogs dialogs;
  RunControls controls;
  RunCalculation(doc, 1, dialogs, controls);  // resistances and flows of a converged run
  LoopSystem system(doc.network);
  std::vector<long double> residuals;
  std::vector<long double> x;
  for (auto _ : state) {
    const long double d = system.Assemble(doc.network);
    system.Scale(d);
    LoopResiduals(doc.network, residuals);
    for (long double& r : residuals) r = (r + 1e-3L) / d;
    if (dense) {
      benchmark::DoNotOptimize(test::SolveDense(system.Dense(), residuals, x));
    } else {
      benchmark::DoNotOptimize(system.Solve(residuals, x));
    }
  }
  state.counters["loops"] = system.Size();
  state.counters["nonzeros"] = static_cast<double>(system.NonZeros());
}
void BM_NewtonStepSparse(benchmark::State& state) { NewtonStep(state, false); }
void BM_NewtonStepDense(benchmark::State& state) { NewtonStep(state, true); }
BENCHMARK(BM_NewtonStepSparse)->Arg(25)->Arg(45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewtonStepDense)->Arg(25)->Arg(45)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telva
