// The pressure distribution of a generated network of about 8000 segments with segment and
// node labels: one repaint into a 1600×1000 image, and its printout as a PDF file.
#include "model/CalculationPage.h"
#include "model/NumberText.h"
#include "reports/DeviceTerms.h"
#include "reports/PaintPrimitives.h"
#include "reports/SchematicDrawing.h"
#include "reports/SchematicPrint.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "tests/support/GeneratedNetworks.h"

namespace telva {
namespace {

// A 40×40 mesh with a three-segment branch at every node: 7921 rows. The results are set by
// hand: the drawing only reads the cells.
Document CalculatedMesh() {
  test::MeshOptions mesh;
  mesh.width = 40;
  mesh.height = 40;
  mesh.branchLength = 3;
  // The fixed seed keeps the mesh the same from run to run, so timings of different runs can be
  // compared.
  mesh.seed = 11;
  Document doc = test::MeshNetwork(mesh);
  doc.counts.SourceCount = 1;
  // Table row 0 holds no segment, hence the one less here and the loop below starting at 1.
  doc.counts.SegmentRowCount = doc.grid.RowCount() - 1;
  ShowResultColumns(doc, true);
  // The four moduli are different primes, so the columns repeat with different periods and
  // neighbouring rows get different labels. Row 100, for example, gets flow 0.30 (100 % 97 = 3),
  // velocity 1.17 (39), start pressure 57.00 (47) and end pressure 18.00 (6). Start pressures stay
  // within 10 to 62 and end pressures within 12 to 58.
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    doc.grid.SetText(r, Grid::Flow, FormatFixed(0.1 * (r % 97), 8, 2));
    doc.grid.SetText(r, Grid::Velocity, FormatFixed(0.03 * (r % 61), 8, 2));
    doc.grid.SetText(r, Grid::StartPressure, FormatFixed(10.0 + (r % 53), 8, 2));
    doc.grid.SetText(r, Grid::EndPressure, FormatFixed(12.0 + (r % 47), 8, 2));
    doc.grid.SetText(r, Grid::SegmentName, "ul. " + IntText(r));
  }
  ResetSchematicView(doc);
  return doc;
}

// Shared by the four benchmarks, so that they time the same drawing and their figures can be set
// side by side.
SchematicOptions Described() {
  SchematicOptions options;
  options.colour = true;
  options.kind = DistributionKind::Pressures;
  options.describeNodes = true;
  options.describeSegments = true;
  options.nodeDemands = true;
  return options;
}

// DrawNetwork fills the list and PaintPrimitives then plays it onto the image; BM_SchematicDecide
// and BM_SchematicPaint time these two steps singly.
void BM_SchematicRepaint(benchmark::State& state) {
  const Document doc = CalculatedMesh();
  QImage image(1600, 1000, QImage::Format_RGB32);
  const SchematicOptions options = Described();
  std::size_t primitives = 0;
  for (auto _ : state) {
    // Made anew in every pass, so its construction counts here; BM_SchematicDecide makes it once,
    // before its loop.
    qtdraw::DeviceMeasurer measurer(&image);
    draw::DrawList list;
    const draw::DeviceRect rect{0, 0, image.width(), image.height()};
    draw::Canvas canvas(list, measurer, draw::Widened(rect, 16));
    DrawNetwork(canvas, doc, rect, doc.schematic.View, options, false, 0);
    // The painter must end with the pass: Qt allows one active painter on an image, and the image
    // is saved after the loop.
    QPainter painter(&image);
    const QRect exposed = image.rect();
    qtdraw::PaintPrimitives(painter, list, nullptr, &exposed);
    primitives = list.items.size();
  }
  state.counters["rows"] = doc.grid.RowCount() - 1;
  state.counters["primitives"] = static_cast<double>(primitives);
  // Saved outside the loop, so the PNG encoding is not timed. The picture of the last pass stays
  // in the temporary folder.
  image.save(QString::fromStdString(
      (std::filesystem::temp_directory_path() / "telva-schemat-bench.png").string()));
}
BENCHMARK(BM_SchematicRepaint)->Unit(benchmark::kMillisecond);

// The two halves of a repaint apart: deciding the primitives, and painting them.
void BM_SchematicDecide(benchmark::State& state) {
  const Document doc = CalculatedMesh();
  QImage image(1600, 1000, QImage::Format_RGB32);
  const SchematicOptions options = Described();
  qtdraw::DeviceMeasurer measurer(&image);
  for (auto _ : state) {
    draw::DrawList list;
    const draw::DeviceRect rect{0, 0, image.width(), image.height()};
    draw::Canvas canvas(list, measurer, draw::Widened(rect, 16));
    DrawNetwork(canvas, doc, rect, doc.schematic.View, options, false, 0);
    // Nothing paints this list, so its data is marked as used to keep the work from being
    // optimised away.
    benchmark::DoNotOptimize(list.items.data());
  }
}
BENCHMARK(BM_SchematicDecide)->Unit(benchmark::kMillisecond);

void BM_SchematicPaint(benchmark::State& state) {
  const Document doc = CalculatedMesh();
  QImage image(1600, 1000, QImage::Format_RGB32);
  qtdraw::DeviceMeasurer measurer(&image);
  draw::DrawList list;
  const draw::DeviceRect rect{0, 0, image.width(), image.height()};
  draw::Canvas canvas(list, measurer, draw::Widened(rect, 16));
  // The list is decided once, before the loop, so each pass times the painting alone, over the
  // picture of the pass before.
  DrawNetwork(canvas, doc, rect, doc.schematic.View, Described(), false, 0);
  for (auto _ : state) {
    QPainter painter(&image);
    const QRect exposed = image.rect();
    qtdraw::PaintPrimitives(painter, list, nullptr, &exposed);
  }
}
BENCHMARK(BM_SchematicPaint)->Unit(benchmark::kMillisecond);

void BM_SchematicPdf(benchmark::State& state) {
  const Document doc = CalculatedMesh();
  const std::string path =
      (std::filesystem::temp_directory_path() / "telva-schemat-bench.pdf").string();
  for (auto _ : state) {
    std::string error;
    if (!qtdraw::WriteSchematicPdf(doc, Described(), doc.schematic.View, path, error))
      state.SkipWithError(error.c_str());
  }
  // Every pass writes to the same path, so the size is read once, after the loop.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SchematicPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telva

int main(int argc, char** argv) {
  // Must come before the application object, whose constructor picks the platform plugin;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Has to outlive the benchmarks, as drawing text with QPainter needs a running QGuiApplication.
  // It takes Qt's own options out of argv before the benchmark library reads the rest.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
