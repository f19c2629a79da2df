// The resistance stage alone: one pass of ComputeResistances over every root of an analysed
// 45×45 mesh (diameters selected from a catalogue in its first run), at the flows of a
// finished run. Cold: a new run state for every pass, so every friction factor is evaluated;
// warm: one run state for all passes, the flows unchanged, as in the tree segments of a run.
#include "hydraulics/CalculationRun.h"
#include "hydraulics/Resistances.h"
#include "model/CalculationPage.h"

#include <benchmark/benchmark.h>

#include "tests/support/GeneratedNetworks.h"

namespace telva {
namespace {

Document FinishedMesh(int n) {
  Document doc = test::MeshNetwork({n, n, 2, 0.0, false, 11, true, true, 0});
  SilentDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  RunControls controls;
  RunCalculation(doc, 1, dialogs, controls);
  return doc;
}

// A pass after the second: no tee ratios, no first-pass dialogs.
constexpr int kLaterPass = 3;

bool Pass(Document& doc, RunState& run, Dialogs& dialogs) {
  run.PassNumber = kLaterPass;
  CalcContext calc{doc, run, dialogs};
  NetworkStructure& net = doc.network;
  for (int root : net.roots) {
    if (!run.StopFlag)
      ComputeResistances(calc, net.segments[static_cast<std::size_t>(root)].EndNode);
  }
  return !run.StopFlag;
}

void BM_ResistancePass(benchmark::State& state, bool warm) {
  Document doc = FinishedMesh(static_cast<int>(state.range(0)));
  SilentDialogs dialogs;
  RunState shared;
  if (!Pass(doc, shared, dialogs)) state.SkipWithError("the pass stopped");
  for (auto _ : state) {
    RunState fresh;
    benchmark::DoNotOptimize(Pass(doc, warm ? shared : fresh, dialogs));
  }
  state.counters["segments"] = static_cast<double>(doc.network.segments.size());
}
void BM_ResistancePassCold(benchmark::State& state) { BM_ResistancePass(state, false); }
void BM_ResistancePassWarm(benchmark::State& state) { BM_ResistancePass(state, true); }
BENCHMARK(BM_ResistancePassCold)->Arg(45)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResistancePassWarm)->Arg(45)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace telva
