// Timings of the network data file on the largest networks users open: 9999 segments with
// node records, pumps, local losses, connection trees and a route.
#include "files/NetworkFile.h"
#include "files/TextFile.h"
#include "hydraulics/Pumps.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Tables.h"
#include "model/Validation.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace telva {
namespace {

// A tree network: node "Węzeł <i>" fed from the node of row i/2, one source "Zbiornik";
// every 10th row has two pump variants, every 5th local losses, every 20th a connection
// tree of four levels; the route goes from parent to child and back `routeNodes` times.
Document GeneratedNetwork(int rows, int routeNodes = 12) {
  Document doc = NewDocument();
  doc.zrodlaGrid.SetText(1, ZrodlaGrid::Name, "Zbiornik");
  doc.zrodlaGrid.SetText(1, ZrodlaGrid::Surface, "180.50");
  doc.zrodlaGrid.SetText(1, ZrodlaGrid::Terrain, "150.00");
  doc.counts.SourceCount = 1;
  TextGrid& g = doc.grid;
  g.SetRowCount(rows + 1);
  auto node = [](int i) { return i == 0 ? std::string("Zbiornik") : "Węzeł " + IntText(i); };
  for (int r = 1; r <= rows; ++r) {
    g.SetText(r, Grid::Number, IntText(r));
    g.SetRecord(r, Grid::Number, TWycof{r % 97 == 0});
    g.SetText(r, Grid::SegmentName, r % 3 == 0 ? "ul. Źródlana " + IntText(r) : "");
    g.SetText(r, Grid::StartNode, node(r / 2));
    g.SetText(r, Grid::EndNode, node(r));
    g.SetText(r, Grid::Diameter, r % 4 == 0 ? "160" : "110");
    g.SetText(r, Grid::Length, FormatGeneral(50.0 + r % 300 * 0.75, 8));
    g.SetText(r, Grid::SegmentDemand, FormatGeneral(r % 7 * 0.125, 8));
    g.SetText(r, Grid::NodeDemand, FormatGeneral(r % 5 * 0.25, 8));
    g.SetText(r, Grid::Terrain, FormatFixed(140.0 + r % 23 * 0.5, 15, 2));
    g.SetText(r, Grid::X, IntText(r % 100 * 20));
    g.SetText(r, Grid::Y, IntText(r / 100 * 20));
    g.SetText(r, Grid::Roughness, "0.1");
    g.SetText(r, Grid::LocalLosses, "0 szt");
    g.SetText(r, Grid::Pump, "-");
    if (r % 5 == 0) {
      TMOporList losses = NewLocalLossList();
      losses.Items[17].Count = 1;  // gate valve
      losses.Items[17].Param1 = 1.0;
      losses.Items[10].Count = 2;  // elbows
      losses.Items[10].Param1 = 2.0;
      losses.Items[10].Param2 = 45.0;
      g.SetText(r, Grid::LocalLosses, LocalLossCellText(losses));
      g.SetRecord(r, Grid::LocalLosses, losses);
    }
    if (r % 10 == 0) {
      TPompaList pumps;
      for (int v = 0; v < 2; ++v) {
        TPompa pump;
        pump.Name = "Pompa " + IntText(v + 1);
        for (int i = 0; i < 4; ++i) {
          pump.Q[static_cast<std::size_t>(i)] = 5.0 * (i + 1);
          pump.H[static_cast<std::size_t>(i)] = 50.0 - 4.0 * i * i - v;
        }
        FitCharacteristic(pump);
        pumps.Variants.push_back(pump);
      }
      g.SetText(r, Grid::Pump, PumpCellText(pumps));
      g.SetRecord(r, Grid::Pump, pumps);
    }
    if (r % 20 == 0) {
      TPrzylacze meter{"Wodomierz", 0.01, 1.0, {}};
      TPrzylacze subBranch{"Pododgałęzienie", 0.02, 1.0, {meter, meter}};
      TPrzylacze branch{"Odgałęzienie", 0.05, 2.0, {subBranch}};
      g.SetRecord(r, Grid::SegmentDemand,
                  TPrzylaczeList{{TPrzylacze{"Przyłącze", 0.1, 3.0, {branch}}}});
    }
  }
  g.SetText(1, Grid::Margin, "*");
  doc.counts.SegmentRowCount = rows;
  BuildNodeObjects(doc, 1, rows, true);
  for (int i = 0; i < routeNodes; ++i) {
    const int child = 2 + i / 2 % (rows - 1);
    doc.route.push_back({node(i % 2 == 0 ? child / 2 : child), {}});
  }
  return doc;
}

void BM_WriteNetworkLines(benchmark::State& state) {
  Document doc = GeneratedNetwork(static_cast<int>(state.range(0)));
  SilentDialogs quiet;
  std::vector<std::string> lines;
  for (auto _ : state) {
    NetworkFileLines(doc, lines, quiet);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_WriteNetworkLines)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_ReadNetworkLines(benchmark::State& state) {
  Document source =
      GeneratedNetwork(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  SilentDialogs quiet;
  std::vector<std::string> lines;
  NetworkFileLines(source, lines, quiet);
  for (auto _ : state) {
    Document doc = NewDocument();
    benchmark::DoNotOptimize(ReadNetworkLines(doc, lines, true, quiet));
  }
}
// Rows, route nodes: a long route must not make the reader scan the table per node.
BENCHMARK(BM_ReadNetworkLines)->Args({9999, 12})->Args({9999, 5000})->Unit(benchmark::kMillisecond);

// The whole file on disk: Windows-1250 conversion and the atomic replacement included.
void BM_WriteAndReadNetworkFile(benchmark::State& state) {
  Document source = GeneratedNetwork(static_cast<int>(state.range(0)));
  const std::string path =
      (std::filesystem::temp_directory_path() / "telva-bench-siec.tlv").string();
  SilentDialogs quiet;
  for (auto _ : state) {
    WriteNetworkFile(source, path, quiet);
    Document doc = NewDocument();
    benchmark::DoNotOptimize(ReadNetworkFile(doc, path, true, quiet));
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteAndReadNetworkFile)->Arg(9999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telva
