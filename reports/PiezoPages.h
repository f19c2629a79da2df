// The printout of the piezometric charts: one to ten charts a page, the page header of
// multi-chart pages and the title block of single-chart pages, as one primitive list with
// page breaks.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "reports/PiezoChart.h"
#include "reports/PiezoRoutes.h"
#include "reports/Primitives.h"

#include <cstdint>
#include <string>
#include <vector>

namespace telva {

inline constexpr const char* kPiezoJobTitle = "TELVA.Linie ciśnień";
inline constexpr int kMaxChartsPerPage = 10;

// A chart's box on its page and whether it carries the legend and scale bar.
struct ChartSlot {
  std::int64_t left = 0, top = 0, width = 0, height = 0;
  bool legend = false;
};

// The boxes of `count` charts at `perPage` (1..10) a page of pw × ph device units, page by
// page. One chart a page fills the width below the title; two share the height; three to
// five share it with the legend on the last box of a full page; six to ten fill two columns
// of five with the legend on the fifth chart of the whole job only.
std::vector<std::vector<ChartSlot>> ChartPages(int perPage, std::size_t count, std::int64_t pw,
                                               std::int64_t ph);

// One chart a page is printed landscape, more in the printer's own orientation.
inline bool ChartsLandscape(int perPage) { return perPage == 1; }

// The header and footer of a page of two or more charts.
void DrawChartPageHeader(draw::Canvas& canvas, const NetworkSettings& settings, std::int64_t pw,
                         std::int64_t ph, std::int64_t printUnit, const std::string& date);

// The whole printout of the routes `selected` (indices of the list, in list order) at
// `perPage` charts a page; pages are separated by page breaks.
void DrawChartsPrintout(draw::Canvas& canvas, const Document& doc, const RouteList& routes,
                        const std::vector<std::size_t>& selected, int perPage, std::int64_t pw,
                        std::int64_t ph, std::int64_t printUnit,
                        const std::array<draw::Rgb, 3>& colours, const std::string& date,
                        Dialogs& dialogs);

}  // namespace telva
