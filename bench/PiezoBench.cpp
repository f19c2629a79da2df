// The piezometric charts of a calculated network of about 8000 segments: collecting its
// routes, one chart drawn into a 1600×1000 image, and the PDF of every route at ten a page.
#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "reports/DeviceTerms.h"
#include "reports/PaintPrimitives.h"
#include "reports/PiezoChart.h"
#include "reports/PiezoPrint.h"
#include "reports/PiezoRoutes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/GeneratedNetworks.h"

namespace telva {
namespace {

// A 40×40 mesh with a three-segment branch at every node and a second source, diameters
// selected: 7921 rows, calculated.
const Document& CalculatedMesh() {
  static const Document doc = [] {
    test::MeshOptions mesh;
    mesh.width = 40;
    mesh.height = 40;
    mesh.branchLength = 3;
    mesh.seed = 11;
    mesh.secondSource = true;
    mesh.selectDiameters = true;
    Document d = test::MeshNetwork(mesh);
    SilentDialogs dialogs;
    EnterCalculationPage(d, dialogs);
    CalculateVariant(d, 1, "1", dialogs);
    if (!d.flags.ResultsShown) std::fprintf(stderr, "Obliczenia nie zostały zakończone\n");
    return d;
  }();
  return doc;
}

// The route with the most pieces: the main path of the first source.
std::size_t LongestRouteIndex(const RouteList& routes) {
  const auto longest = std::max_element(
      routes.routes.begin(), routes.routes.end(),
      [](const Ttrasa& a, const Ttrasa& b) { return a.RouteLength < b.RouteLength; });
  return static_cast<std::size_t>(longest - routes.routes.begin());
}

void BM_PiezoCollectRoutes(benchmark::State& state) {
  const Document& doc = CalculatedMesh();
  std::size_t count = 0;
  for (auto _ : state) {
    const RouteList routes = CollectRoutes(doc);
    count = routes.routes.size();
    benchmark::DoNotOptimize(routes.LongestRoute);
  }
  state.counters["routes"] = static_cast<double>(count);
  state.counters["segments"] = static_cast<double>(doc.grid.RowCount() - 1);
}
BENCHMARK(BM_PiezoCollectRoutes)->Unit(benchmark::kMillisecond);

// The list of primitives and its painting, as one repaint of the window's paint box.
void BM_PiezoChart(benchmark::State& state) {
  const Document& doc = CalculatedMesh();
  const RouteList routes = CollectRoutes(doc);
  const std::size_t route = LongestRouteIndex(routes);
  QImage image(1600, 1000, QImage::Format_RGB32);
  qtdraw::DeviceMeasurer measurer(&image);
  SilentDialogs dialogs;
  std::size_t primitives = 0;
  for (auto _ : state) {
    draw::DrawList list;
    draw::Canvas canvas(list, measurer, {0, 0, 1600, 1000});
    canvas.FillRectangle({0, 0, 1600, 1000}, draw::kWhite);
    DrawChart(canvas, doc, routes, route, 0, 0, 1600, 1000, true, ChartStyle{}, dialogs);
    QPainter painter(&image);
    qtdraw::PaintPrimitives(painter, list);
    primitives = list.items.size();
  }
  state.counters["primitives"] = static_cast<double>(primitives);
}
BENCHMARK(BM_PiezoChart)->Unit(benchmark::kMillisecond);

void BM_PiezoPdfTenAPage(benchmark::State& state) {
  const Document& doc = CalculatedMesh();
  const std::string path =
      (std::filesystem::temp_directory_path() / "telva-wykresy-bench.pdf").string();
  SilentDialogs dialogs;
  for (auto _ : state) {
    std::string error;
    if (!qtdraw::WritePiezoPdf(doc, 10, VariantLineColours({0, 4, 2}), path, dialogs, error))
      state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_PiezoPdfTenAPage)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace telva

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
