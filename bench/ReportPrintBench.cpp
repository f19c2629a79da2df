// The printed results report of a generated network of about 8000 segments with every
// block: the page layout alone (the primitive list, measured with the PDF writer's fonts),
// and the whole report written as a PDF file; the data printout and the pipe summary too.
#include "hydraulics/Heads.h"
#include "model/PreliminaryAnalysis.h"
#include "model/Validation.h"
#include "reports/DeviceTerms.h"
#include "reports/ReportPages.h"
#include "reports/ReportPrint.h"

#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "tests/support/GeneratedNetworks.h"

namespace telva {
namespace {

// A 40×40 mesh with a three-segment branch at every node: 7921 rows. Results set by hand;
// every tenth row has two fittings, every twentieth a connection tree, every fiftieth a pump.
Document CalculatedMesh() {
  test::MeshOptions mesh;
  mesh.width = 40;
  mesh.height = 40;
  mesh.branchLength = 3;
  mesh.seed = 11;
  Document doc = test::MeshNetwork(mesh);
  SilentDialogs dialogs;
  // The node records and validated tables come first, then the preliminary analysis, after which
  // the loop below can fill in the network's segments.
  BuildNodeObjects(doc, 1, doc.grid.RowCount() - 1, true);
  ValidateCalculationTables(doc, dialogs);
  PreliminaryAnalysis(doc, dialogs);
  TPompa pump;
  pump.Name = "Pompa P-1";
  // The points lie on the curve H = 30 - 0.01 Q²: Q = 5 gives 29.75, 10 gives 29 and 15 gives
  // 27.75. Changing a coefficient means changing the heads too.
  pump.CoefA = 30.0;
  pump.CoefB = 0.01;
  pump.PointCount = 3;
  pump.Q = {5, 10, 15};
  pump.H = {29.75, 29, 27.75};
  for (NetSegment& seg : doc.network.segments) {
    // A negative row marks a segment with no line in the table, so there are no cells to write for
    // it.
    if (seg.Row < 0) continue;
    seg.InsideDiameter = 96.8;
    seg.Velocity = 0.42;
    seg.UnitLoss = 3.17;
    seg.Resistance = 1e-4;
    doc.grid.SetText(seg.Row, Grid::SegmentName, "ul. Długa " + std::to_string(seg.Row));
    // The intervals overlap: row 100 gets fittings, a connection tree and a pump, while row 10
    // gets fittings only.
    if (seg.Row % 10 == 0) {
      TMOporList losses = NewLocalLossList();
      losses.Items[10].Count = 2;
      losses.Items[10].Param1 = 1.5;
      losses.Items[10].Param2 = 90.0;
      losses.Items[10].Zeta = 0.25;
      losses.Items[17].Count = 1;
      losses.Items[17].Param1 = 0.5;
      losses.Items[17].Zeta = 5.3;
      doc.grid.SetRecord(seg.Row, Grid::LocalLosses, losses);
      // The sum of the fittings entered above: 2 × 0.25 + 1 × 5.3 = 5.8. It is set by hand and
      // must follow any change to the counts or Zeta values.
      seg.LocalLossSum = 5.8;
    }
    if (seg.Row % 20 == 0)
      doc.grid.SetRecord(seg.Row, Grid::SegmentDemand,
                         TPrzylaczeList{{{"Blok", 0.5, 2.0, {{"Klatka A", 0.25, 1.0, {}}}}}});
    if (seg.Row % 50 == 0) doc.grid.SetRecord(seg.Row, Grid::Pump, TPompaList{{pump}});
  }
  RunState run;
  CalcContext calc{doc, run, dialogs};
  // Heads are computed only after every segment has its values, and before the results are written
  // out.
  ComputeHeads(calc);
  ShowResultColumns(doc, true);
  WriteResults(calc);
  return doc;
}

// Turns on all five blocks; the date is today's, so the printed text changes from day to day.
ResultsTextOptions AllBlocks() { return {true, true, true, true, true, CurrentLocalDate()}; }

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// The document, writer and page setup are made once; only the rendering into a primitive list and
// the counting of its pages are timed.
void BM_ResultsPrintLayout(benchmark::State& state) {
  const Document doc = CalculatedMesh();
  QPdfWriter writer(QString::fromStdString(TempPath("telva-wyniki-uklad.pdf")));
  // Resolution and page layout are set before PageSetupOf reads the writer. A4 less 5 mm margins
  // leaves 200 × 287 mm, about 4724 × 6780 dots at 600 dpi.
  writer.setResolution(600);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(5.0, 5.0, 5.0, 5.0), QPageLayout::Millimeter));
  const PageSetup setup = qtdraw::PageSetupOf(writer, "25.12.2026", "siec.tlv");
  qtdraw::DeviceMeasurer measurer(&writer);
  const ResultsTextOptions options = AllBlocks();
  std::size_t primitives = 0;
  int pages = 0;
  for (auto _ : state) {
    // A fresh list per iteration, otherwise the primitives of earlier reports would pile up and be
    // counted again.
    draw::DrawList list;
    draw::Canvas canvas(list, measurer, {0, 0, setup.width, setup.height});
    RenderResultsReport(canvas, doc, options, setup);
    primitives = list.items.size();
    pages = 1;
    // Each page break adds one to the first page, so three breaks make four pages.
    for (const draw::Primitive& p : list.items) pages += std::holds_alternative<draw::PageBreak>(p);
  }
  state.counters["rows"] = doc.grid.RowCount() - 1;
  state.counters["primitives"] = static_cast<double>(primitives);
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ResultsPrintLayout)->Unit(benchmark::kMillisecond);

// Unlike the layout benchmark, this times the complete path to a file on disk, overwriting the
// same PDF each time. A failed write stops the benchmark with the error text.
void BM_ResultsPrintPdf(benchmark::State& state) {
  const Document doc = CalculatedMesh();
  const std::string path = TempPath("telva-wyniki-bench.pdf");
  for (auto _ : state) {
    std::string error;
    if (!qtdraw::WriteResultsPdf(doc, AllBlocks(), "siec.tlv", path, error))
      state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ResultsPrintPdf)->Unit(benchmark::kMillisecond);

// Uses the same prepared network for the data printout; building it is outside the timed loop.
void BM_DataPrintPdf(benchmark::State& state) {
  const Document doc = CalculatedMesh();
  const std::string path = TempPath("telva-dane-bench.pdf");
  for (auto _ : state) {
    std::string error;
    if (!qtdraw::WriteDataPdf(doc, "siec.tlv", path, error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_DataPrintPdf)->Unit(benchmark::kMillisecond);

void BM_PipeSummaryPdf(benchmark::State& state) {
  const Document doc = CalculatedMesh();
  const std::string path = TempPath("telva-rury-bench.pdf");
  for (auto _ : state) {
    std::string error;
    if (!qtdraw::WritePipeSummaryPdf(doc, path, error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_PipeSummaryPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telva

int main(int argc, char** argv) {
  // The platform is chosen when the application object is constructed, so the variable must be set
  // before it. The offscreen platform needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Fonts need a living QGuiApplication, so it is created before any benchmark runs and outlives
  // them all; this is why the file has its own main.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
