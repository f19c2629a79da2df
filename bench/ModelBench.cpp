// Timings of the table work on networks of the largest size users open: 9999 segments.
#include "files/TextFile.h"
#include "model/CellRules.h"
#include "model/NumberText.h"
#include "model/Validation.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace telva {
namespace {

// A grid network of `rows` segments: node "W<i>" fed from "W<i-1>" and from a row above,
// one source "Z".
Document GeneratedNetwork(int rows) {
  Document doc = NewDocument();
  // One row more than asked for, since the data rows start at 1 and row 0 is not filled here.
  doc.grid.SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    // Rows go in pairs between the same two nodes: rows 1 and 2 run from Z to W1, rows 3 and 4
    // from W1 to W2. With 9999 rows the last one stands alone, from W4999 to W5000.
    const int node = (r + 1) / 2;
    const std::string start = r <= 2 ? std::string("Z") : "W" + IntText((r - 1) / 2);
    // The order of the texts is the column order, cells[0] going to column 1. The tenth and
    // eleventh place the nodes 100 to a line, 10 apart: node 250 gets 500 and 20. The ninth cycles
    // through 100 to 116.
    const std::string cells[] = {IntText(r),
                                 "",
                                 start,
                                 "W" + IntText(node),
                                 "100",
                                 "120.5",
                                 "0.25",
                                 "0.1",
                                 FormatFixed(100.0 + r % 17, 8, 2),
                                 IntText(node % 100 * 10),
                                 IntText(node / 100 * 10),
                                 "0.1",
                                 "0 szt",
                                 "-"};
    for (int c = 1; c <= 14; ++c) doc.grid.SetText(r, c, cells[c - 1]);
  }
  doc.zrodlaGrid.SetText(1, 1, "Z");
  doc.zrodlaGrid.SetText(1, 2, "150");
  return doc;
}

// Validation gets a fresh copy in each iteration, because it may change the tables and a second
// pass would then meet different input. The copying is done with the timer paused.
void BM_ValidateNetworkTable(benchmark::State& state) {
  const Document base = GeneratedNetwork(static_cast<int>(state.range(0)));
  SilentDialogs dialogs;
  for (auto _ : state) {
    state.PauseTiming();
    Document doc = base;
    state.ResumeTiming();
    benchmark::DoNotOptimize(ValidateCalculationTables(doc, dialogs));
  }
}
BENCHMARK(BM_ValidateNetworkTable)->Arg(9999)->Unit(benchmark::kMillisecond);

// Half of the rows empty: their removal must stay linear.
void BM_ValidateRemovingEmptyRows(benchmark::State& state) {
  Document base = GeneratedNetwork(static_cast<int>(state.range(0)));
  // With 9999 rows this clears the 4999 even ones. The odd rows left still link Z, W1, W2 and so
  // on in one chain. The rows are cleared in the base, so each copy has them to remove again.
  for (int r = 2; r < base.grid.RowCount(); r += 2) base.grid.ClearRow(r);
  SilentDialogs dialogs;
  for (auto _ : state) {
    state.PauseTiming();
    Document doc = base;
    state.ResumeTiming();
    benchmark::DoNotOptimize(ValidateTable(doc, TableKind::Network, dialogs));
  }
}
BENCHMARK(BM_ValidateRemovingEmptyRows)->Arg(9999)->Unit(benchmark::kMillisecond);

// Times the building of the node records for rows 1 to the last, each time on an untouched copy.
void BM_BuildNodeObjects(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const Document base = GeneratedNetwork(rows);
  for (auto _ : state) {
    state.PauseTiming();
    Document doc = base;
    state.ResumeTiming();
    BuildNodeObjects(doc, 1, rows, true);
  }
}
BENCHMARK(BM_BuildNodeObjects)->Arg(9999)->Unit(benchmark::kMillisecond);

// Leaving a cell: the duplicate check and the end-node propagation scan the whole table.
void BM_LeaveCell(benchmark::State& state) {
  // One document serves all iterations, so the later calls see what the earlier ones left. The
  // table must have more than 5001 rows, counting row 0, for the fixed positions below to exist.
  Document doc = GeneratedNetwork(static_cast<int>(state.range(0)));
  SilentDialogs dialogs;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LeaveGridCell(doc, 5000, Grid::Number, 5001, dialogs));
    benchmark::DoNotOptimize(LeaveGridCell(doc, 5000, Grid::Terrain, 5001, dialogs));
  }
}
BENCHMARK(BM_LeaveCell)->Arg(9999)->Unit(benchmark::kMicrosecond);

void BM_WriteAndReadTextFile(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < state.range(0); ++i) {
    // Every line carries Polish letters, so the text handled is not plain ASCII.
    lines.push_back(IntText(i) + " Węzeł_żółty_" + IntText(i) + " 120.50 0.25 ąćęłńóśźż " +
                    FormatFixed(i * 0.1, 8, 3));
  }
  const std::string path = (std::filesystem::temp_directory_path() / "telva-bench.txt").string();
  std::string error;
  std::vector<std::string> read;
  // Each iteration overwrites the same file and then reads it back, so the time covers both
  // directions.
  for (auto _ : state) {
    WriteTextLines(path, lines, error);
    ReadTextLines(path, read, error);
    benchmark::DoNotOptimize(read.size());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteAndReadTextFile)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telva
