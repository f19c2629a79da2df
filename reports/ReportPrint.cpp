/*
 * Sends the report pages to a printer, a PDF file or a clipboard bitmap through one path. The
 * public functions wrap a page renderer in a lambda and hand it to PrintOn, WritePdf or
 * FirstPageImage, which prepare the device and the page setup. The renderer fills a draw list
 * measured against that device, and the list is painted afterwards. For paged devices PaintPages
 * does both steps and reports failure as false.
 */
#include "reports/ReportPrint.h"

#include "reports/DeviceTerms.h"
#include "reports/PaintPrimitives.h"
#include "reports/PdfFile.h"
#include "reports/SchematicPrint.h"
#include "reports/TitleBlock.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>
#include <exception>
#include <functional>
#include <memory>

namespace telva::qtdraw {

namespace {

using Render = std::function<void(draw::Canvas&, const PageSetup&)>;

// Lays the pages out and paints them; the painter is ended whatever happens.
bool PaintPages(QPagedPaintDevice& device, const PageSetup& setup, const Render& render) {
  // Beginning the painter starts the job, so the document name must already be set. The whole list
  // is built before painting starts; if rendering throws, none of its pages are painted.
  QPainter painter;
  if (!painter.begin(&device)) return false;
  bool rendered = true;
  try {
    // Measures with the target device, so that text widths used for the layout match the ones
    // painted.
    DeviceMeasurer measurer(&device);
    draw::DrawList list;
    draw::Canvas canvas(list, measurer, {0, 0, setup.width, setup.height});
    render(canvas, setup);
    PaintPrimitives(painter, list, &device);
  } catch (const std::exception&) {
    rendered = false;
  }
  // Ended explicitly, after a failure too, so that the document is finished by the time the caller
  // goes on; WritePdf saves the file right after this.
  painter.end();
  return rendered;
}

bool PrintOn(QPrinter& printer, const char* jobTitle, const std::string& dataFile,
             const Render& render) {
  printer.setDocName(Q(jobTitle));
  PageSetup setup = PageSetupOf(printer, TodayText(), dataFile);
  // Holds the printer by reference, which is sound because setup does not outlive this call. The
  // PDF and bitmap paths leave the callback empty, so a renderer must test it before calling.
  setup.aborted = [&printer] { return printer.printerState() == QPrinter::Aborted; };
  WaitCursor wait;
  return PaintPages(printer, setup, render);
}

bool WritePdf(const char* jobTitle, const std::string& path, std::string& error,
              const std::string& dataFile, const Render& render) {
  // Declared before the PDF file so that a Qt application exists when the writer is created and is
  // still there when it is destroyed.
  const PrintingApplication application;
  PdfFile file(jobTitle, QPageLayout::Portrait);
  // A failure while painting gets its message here and nothing is saved; a failure while saving is
  // described by Save.
  if (!PaintPages(file.Writer(), PageSetupOf(file.Writer(), TodayText(), dataFile), render)) {
    error = "Nie można zapisać pliku " + path + ": nie udało się utworzyć wydruku PDF.";
    return false;
  }
  return file.Save(path, error);
}

// The first page of a drawing in a white bitmap: the clipboard holds one picture.
QImage FirstPageImage(int width, const std::function<void(draw::Canvas&, PageSetup&)>& render) {
  // The proportions of A4, 297 to 210: a width of 700 gives 990, and 1000 gives 1414.
  const int height = static_cast<int>(std::lround(width * 99.0 / 70.0));
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  // printUnit keeps its default of 0, the value for a screen, and landscape stays false.
  PageSetup setup;
  setup.width = width;
  setup.height = height;
  setup.printing = false;
  setup.date = TodayText();
  DeviceMeasurer measurer(&image);
  draw::DrawList list;
  draw::Canvas canvas(list, measurer, {0, 0, width, height});
  render(canvas, setup);
  // Everything from the first page break on is dropped, since later pages would be painted over
  // the first. Without a page break the search returns the end and nothing is erased.
  const auto pageBreak = std::find_if(list.items.begin(), list.items.end(), [](const auto& item) {
    return std::holds_alternative<draw::PageBreak>(item);
  });
  list.items.erase(pageBreak, list.items.end());
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  PaintPrimitives(painter, list);
  painter.end();
  return image;
}

}  // namespace

// The size is in device units and the orientation is read from the device's own layout, so a
// choice made in the print dialog carries through to the renderers.
PageSetup PageSetupOf(QPagedPaintDevice& device, const std::string& date,
                      const std::string& dataFile) {
  PageSetup setup;
  setup.width = device.width();
  setup.height = device.height();
  setup.printUnit = PrintUnitOf(device, true);
  setup.printing = true;
  setup.landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
  setup.date = date;
  setup.dataFile = dataFile;
  return setup;
}

bool PrintResultsTable(QPrinter& printer, const Document& doc, const ResultsTextOptions& options,
                       const std::string& dataFile) {
  return PrintOn(printer, kResultsJobTitle, dataFile,
                 [&](draw::Canvas& canvas, const PageSetup& setup) {
                   RenderResultsReport(canvas, doc, options, setup);
                 });
}

bool PrintDataTable(QPrinter& printer, const Document& doc, const std::string& dataFile) {
  return PrintOn(
      printer, kDataJobTitle, dataFile,
      [&](draw::Canvas& canvas, const PageSetup& setup) { RenderDataTable(canvas, doc, setup); });
}

bool PrintPipeSummary(QPrinter& printer, const Document& doc) {
  // The pipe summary is set up with an empty data file name.
  return PrintOn(
      printer, kPipeSummaryJobTitle, {},
      [&](draw::Canvas& canvas, const PageSetup& setup) { RenderPipeSummary(canvas, doc, setup); });
}

bool WriteResultsPdf(const Document& doc, const ResultsTextOptions& options,
                     const std::string& dataFile, const std::string& path, std::string& error) {
  return WritePdf(kResultsJobTitle, path, error, dataFile,
                  [&](draw::Canvas& canvas, const PageSetup& setup) {
                    RenderResultsReport(canvas, doc, options, setup);
                  });
}

bool WriteDataPdf(const Document& doc, const std::string& dataFile, const std::string& path,
                  std::string& error) {
  return WritePdf(
      kDataJobTitle, path, error, dataFile,
      [&](draw::Canvas& canvas, const PageSetup& setup) { RenderDataTable(canvas, doc, setup); });
}

bool WritePipeSummaryPdf(const Document& doc, const std::string& path, std::string& error) {
  return WritePdf(
      kPipeSummaryJobTitle, path, error, {},
      [&](draw::Canvas& canvas, const PageSetup& setup) { RenderPipeSummary(canvas, doc, setup); });
}

QImage ResultsImage(const Document& doc, const ResultsTextOptions& options,
                    const std::string& dataFile, int width) {
  return FirstPageImage(width, [&](draw::Canvas& canvas, PageSetup& setup) {
    // Set here because FirstPageImage knows no data file; this is why its callback receives a
    // setup it may change.
    setup.dataFile = dataFile;
    RenderResultsReport(canvas, doc, options, setup);
  });
}

QImage PipeSummaryImage(const Document& doc, int width) {
  return FirstPageImage(width, [&](draw::Canvas& canvas, PageSetup& setup) {
    RenderPipeSummary(canvas, doc, setup);
  });
}

}  // namespace telva::qtdraw
