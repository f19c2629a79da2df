/*
 * Records the schematic page in a draw list, measuring text on the target device, then replays the
 * list on that device with a painter. The PDF function runs the same steps on a PDF writer and
 * saves the file only when painting succeeded.
 */
#include "reports/SchematicPrint.h"

#include "reports/DeviceTerms.h"
#include "reports/PaintPrimitives.h"
#include "reports/PdfFile.h"
#include "reports/ResultsText.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace telva::qtdraw {

std::string TodayText() { return ReportDateText(CurrentLocalDate()); }

bool PaintSchematicPage(QPagedPaintDevice& device, const Document& doc, const NetworkExtent& window,
                        const SchematicOptions& options, const std::string& date,
                        std::string& error) {
  // Tried on a 1000 × 1000 area before the painter starts, so a refused window leaves the device
  // unpainted.
  if (!ComputeTransform({0, 0, 1000, 1000}, window)) {
    error = kTooSmallFragment;
    return false;
  }
  QPainter painter;
  if (!painter.begin(&device)) {
    error.clear();  // the caller names the device
    return false;
  }
  const std::int64_t pw = device.width();
  const std::int64_t ph = device.height();
  DeviceMeasurer measurer(&device);
  draw::DrawList list;
  draw::Canvas canvas(list, measurer, {0, 0, pw, ph});
  DrawSchematicPage(canvas, doc, pw, ph, PrintUnitOf(device, true), window, options, date);
  PaintPrimitives(painter, list, &device);
  painter.end();
  return true;
}

bool WriteSchematicPdf(const Document& doc, const SchematicOptions& options,
                       const NetworkExtent& window, const std::string& path, std::string& error) {
  // Declared before the PDF file, so it is destroyed after it.
  const PrintingApplication application;
  PdfFile file(kSchematicJobTitle, QPageLayout::Landscape);
  if (!PaintSchematicPage(file.Writer(), doc, window, options, TodayText(), error)) {
    // A too small window has already set its message; only a device that cannot be painted on
    // leaves it empty.
    if (error.empty())
      error = "Nie można zapisać pliku " + path + ": nie udało się utworzyć wydruku PDF.";
    return false;
  }
  return file.Save(path, error);
}

}  // namespace telva::qtdraw
