// The resistance stage alone: one pass of ComputeResistances over every root of an analysed
// 45×45 mesh (diameters selected from a catalogue in its first run), at the flows of a
// finished run. Cold: a new run state and new walks for every pass, so every friction factor
// is evaluated; warm: the walks of a run, planned once, the flows unchanged, as in the tree
// segments of a run.
#include "hydraulics/CalculationRun.h"
#include "hydraulics/Resistances.h"
#include "model/CalculationPage.h"

#include <benchmark/benchmark.h>

#include <vector>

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

std::vector<ResistanceWalk> Walks(Document& doc, RunState& run, Dialogs& dialogs) {
  CalcContext calc{doc, run, dialogs};
  std::vector<ResistanceWalk> walks;
  for (int root : doc.network.roots)
    walks.push_back(
        PlanResistances(calc, doc.network.segments[static_cast<std::size_t>(root)].EndNode));
  return walks;
}

bool Pass(Document& doc, RunState& run, Dialogs& dialogs, std::vector<ResistanceWalk>& walks) {
  run.PassNumber = kLaterPass;
  CalcContext calc{doc, run, dialogs};
  for (ResistanceWalk& walk : walks) {
    if (!run.StopFlag) ComputeResistances(calc, walk);
  }
  return !run.StopFlag;
}

void BM_ResistancePass(benchmark::State& state, bool warm) {
  Document doc = FinishedMesh(static_cast<int>(state.range(0)));
  SilentDialogs dialogs;
  RunState shared;
  std::vector<ResistanceWalk> sharedWalks = Walks(doc, shared, dialogs);
  if (!Pass(doc, shared, dialogs, sharedWalks)) state.SkipWithError("the pass stopped");
  for (auto _ : state) {
    if (warm) {
      benchmark::DoNotOptimize(Pass(doc, shared, dialogs, sharedWalks));
    } else {
      RunState fresh;
      std::vector<ResistanceWalk> walks = Walks(doc, fresh, dialogs);
      benchmark::DoNotOptimize(Pass(doc, fresh, dialogs, walks));
    }
  }
  state.counters["segments"] = static_cast<double>(doc.network.segments.size());
}
void BM_ResistancePassCold(benchmark::State& state) { BM_ResistancePass(state, false); }
void BM_ResistancePassWarm(benchmark::State& state) { BM_ResistancePass(state, true); }
BENCHMARK(BM_ResistancePassCold)->Arg(45)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResistancePassWarm)->Arg(45)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace telva
