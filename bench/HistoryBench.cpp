// The memory and the time of the history of changes on a network of 9999 segments: 200
// steps of every kind a user makes, from typed cells to a table-wide "Dn=0". The heap is
// measured by counting every allocation of this program, so the figures are what the
// history really holds, not an estimate.
#include "bench/LargeNetworks.h"
#include "model/CellRules.h"
#include "model/EditingTools.h"
#include "model/NumberText.h"
#include "model/TableCommands.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> g_liveBytes{0};

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}

void Free(void* p) {
  if (p == nullptr) return;
  g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }

namespace telva {
namespace {

class YesDialogs : public SilentDialogs {
public:
  bool AskYesNo(const std::string&) override { return true; }
};

// Step `i` of the 200: mostly typed cells and row commands, now and then a group edit of a
// range, and, with `tableWide`, twice a change of every row.
void MakeStep(Document& doc, int i, bool tableWide, Dialogs& dialogs) {
  const int rows = doc.grid.RowCount() - 1;
  const int row = 1 + (i * 7919) % rows;
  switch (i % 10) {
    case 0:
    case 1:
    case 2: EditCell(doc, TableKind::Network, row, Grid::Length, IntText(100 + i), dialogs); break;
    case 3: InsertRowBetween(doc, TableKind::Network, row, "0.1"); break;
    case 4: DeleteRow(doc, TableKind::Network, row, "0.1", dialogs); break;
    case 5: MoveTableRow(doc, TableKind::Network, row, 1 + (row + rows / 2) % rows); break;
    case 6: ToggleWithdrawn(doc, row); break;
    case 7:
      ApplyGroupEdit(doc,
                     {.selection = IntText(row) + "-" + IntText(row + 50),
                      .changeDiameter = true,
                      .diameter = "150"},
                     "0.1", dialogs);
      break;
    case 8: EditCell(doc, TableKind::Network, row, Grid::Diameter, "125", dialogs); break;
    case 9:
      if (tableWide && i == 99) {
        ResetDiameters(doc, dialogs);
      } else if (tableWide && i == 199) {
        DistributeMicroRegionDemand(doc, 120.0, dialogs);
      } else {
        EditCell(doc, TableKind::Network, row, Grid::SegmentName, "odcinek", dialogs);
      }
      break;
  }
}

void BM_History200Steps(benchmark::State& state) {
  const Document network = bench::LargeNetwork(bench::kLargeNetworks[1]);  // 9999 segments
  YesDialogs dialogs;
  double stepMegabytes = 0.0, baselineMegabytes = 0.0, heapMegabytes = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const long long start = g_liveBytes.load();
    Document doc = network;
    state.ResumeTiming();
    doc.history.Reset(doc);
    for (int i = 0; i < 200; ++i) {
      MakeStep(doc, i, state.range(0) != 0, dialogs);
      doc.history.Commit(doc);
    }
    state.PauseTiming();
    // What the history holds: the heap of the document with its history, less the heap of
    // a copy of its tables without one.
    const long long withHistory = g_liveBytes.load() - start;
    const long long tables = [&] {
      const long long before = g_liveBytes.load();
      Document plain = doc;
      return g_liveBytes.load() - before;
    }();
    heapMegabytes = static_cast<double>(withHistory - tables) / (1 << 20);
    stepMegabytes = static_cast<double>(doc.history.StepBytes()) / (1 << 20);
    baselineMegabytes = static_cast<double>(doc.history.BaselineBytes()) / (1 << 20);
    benchmark::DoNotOptimize(doc);
    state.ResumeTiming();
  }
  state.counters["heap_MB"] = heapMegabytes;
  state.counters["steps_MB"] = stepMegabytes;
  state.counters["baseline_MB"] = baselineMegabytes;
}
// 0: typed cells, row commands and group edits of ranges; 1: also "Dn=0" and a micro-region's
// demand, each rewriting every row.
BENCHMARK(BM_History200Steps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// One finished cell edit on 9999 rows: the compare with the recorded state and the step.
void BM_HistoryCommitOneCell(benchmark::State& state) {
  Document doc = bench::LargeNetwork(bench::kLargeNetworks[1]);
  doc.history.Reset(doc);
  YesDialogs dialogs;
  int i = 0;
  for (auto _ : state) {
    EditCell(doc, TableKind::Network, 5000, Grid::Length, IntText(100 + (i++ % 50)), dialogs);
    doc.history.Commit(doc);
  }
}
BENCHMARK(BM_HistoryCommitOneCell)->Unit(benchmark::kMicrosecond);

// A press or release with nothing changed: the compare alone.
void BM_HistoryCommitNothing(benchmark::State& state) {
  Document doc = bench::LargeNetwork(bench::kLargeNetworks[1]);
  doc.history.Reset(doc);
  for (auto _ : state) benchmark::DoNotOptimize(doc.history.Commit(doc));
}
BENCHMARK(BM_HistoryCommitNothing)->Unit(benchmark::kMicrosecond);

// The same with the structure of an analysis held, whose flows and heads are compared too.
void BM_HistoryCommitNothingAnalysed(benchmark::State& state) {
  Document doc = bench::LargeNetwork(bench::kLargeNetworks[1]);
  SilentDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  doc.history.Reset(doc);
  for (auto _ : state) benchmark::DoNotOptimize(doc.history.Commit(doc));
  state.counters["segments"] = static_cast<double>(doc.network.segments.size());
}
BENCHMARK(BM_HistoryCommitNothingAnalysed)->Unit(benchmark::kMicrosecond);

// A calculation's results taken in without a step: 1, in every row; 2, in every other row
// (the rest unchanged), which makes as many changes apart as rows changed.
void BM_HistoryAbsorbResults(benchmark::State& state) {
  Document doc = bench::LargeNetwork(bench::kLargeNetworks[1]);
  doc.history.Reset(doc);
  ShowResultColumns(doc, true);
  const int every = static_cast<int>(state.range(0));
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string flow = IntText(++i);
    for (int r = 1; r < doc.grid.RowCount(); r += every) doc.grid.SetText(r, Grid::Flow, flow);
    state.ResumeTiming();
    doc.history.Absorb(doc);
  }
}
BENCHMARK(BM_HistoryAbsorbResults)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Undo and redo of a row deleted in the middle.
void BM_HistoryUndoRedoRow(benchmark::State& state) {
  Document doc = bench::LargeNetwork(bench::kLargeNetworks[1]);
  doc.history.Reset(doc);
  YesDialogs dialogs;
  DeleteRow(doc, TableKind::Network, 5000, "0.1", dialogs);
  doc.history.Commit(doc);
  for (auto _ : state) {
    doc.history.Undo(doc);
    doc.history.Redo(doc);
  }
}
BENCHMARK(BM_HistoryUndoRedoRow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace telva

BENCHMARK_MAIN();
