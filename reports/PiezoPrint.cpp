/*
 * Piezometric charts are first recorded as a list of primitives and then painted on a paged device
 * in one pass. WritePiezoPdf collects the routes, opens a PDF writer and sends it through the same
 * PaintChartPages that serves any other device, then saves the file.
 */
#include "reports/PiezoPrint.h"

#include "reports/DeviceTerms.h"
#include "reports/PaintPrimitives.h"
#include "reports/PdfFile.h"
#include "reports/PiezoPages.h"
#include "reports/SchematicPrint.h"
#include "reports/TitleBlock.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <memory>
#include <numeric>

namespace telva::qtdraw {

bool PaintChartPages(QPagedPaintDevice& device, const Document& doc, const RouteList& routes,
                     const std::vector<std::size_t>& selected, int perPage,
                     const std::array<draw::Rgb, 3>& colours, const std::string& date,
                     Dialogs& dialogs) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const std::int64_t pw = device.width();
  const std::int64_t ph = device.height();
  // Text is measured on the device that will be painted, so the widths used in the layout belong
  // to its fonts.
  DeviceMeasurer measurer(&device);
  draw::DrawList list;
  draw::Canvas canvas(list, measurer, {0, 0, pw, ph});
  DrawChartsPrintout(canvas, doc, routes, selected, perPage, pw, ph, PrintUnitOf(device, true),
                     colours, date, dialogs);
  PaintPrimitives(painter, list, &device);
  painter.end();
  return true;
}

bool WritePiezoPdf(const Document& doc, int perPage, const std::array<draw::Rgb, 3>& colours,
                   const std::string& path, Dialogs& dialogs, std::string& error) {
  // Constructed before the PDF file and kept until return, because fonts and painting need a
  // running Qt application.
  const PrintingApplication application;
  const RouteList routes = CollectRoutes(doc);
  std::vector<std::size_t> selected(routes.routes.size());
  // Selects every route by index: three routes give 0, 1, 2.
  std::iota(selected.begin(), selected.end(), std::size_t{0});
  PdfFile file(kPiezoJobTitle,
               ChartsLandscape(perPage) ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (!PaintChartPages(file.Writer(), doc, routes, selected, perPage, colours, TodayText(),
                       dialogs)) {
    error = "Nie można zapisać pliku " + path + ": nie udało się utworzyć wydruku PDF.";
    return false;
  }
  return file.Save(path, error);
}

}  // namespace telva::qtdraw
