// The printout of the piezometric charts on a paged device: the printer chosen in the print
// dialog or a PDF file of the batch tool.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "reports/PiezoRoutes.h"
#include "reports/Primitives.h"

#include <array>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace telva::qtdraw {

// Paints the charts of the routes `selected` at `perPage` a page on a device already set to
// its orientation; false when the device cannot be painted on.
bool PaintChartPages(QPagedPaintDevice& device, const Document& doc, const RouteList& routes,
                     const std::vector<std::size_t>& selected, int perPage,
                     const std::array<draw::Rgb, 3>& colours, const std::string& date,
                     Dialogs& dialogs);

// Every route of the last calculation at `perPage` (1..10) charts a page as an A4 PDF file,
// landscape for one chart a page, portrait otherwise. Starts a display-less Qt (the
// offscreen platform) when no application runs yet.
bool WritePiezoPdf(const Document& doc, int perPage, const std::array<draw::Rgb, 3>& colours,
                   const std::string& path, Dialogs& dialogs, std::string& error);

}  // namespace telva::qtdraw
