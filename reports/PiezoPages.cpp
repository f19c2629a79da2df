/*
 * Arranges the selected charts on printed pages and draws them into one list with page breaks.
 * DrawChartsPrintout gets the boxes from ChartPages, then goes through them page by page and draws
 * the next selected route into each. Pages of two or more charts get their header before the
 * charts, while a single chart gets its title block and heading after it. Boxes and header are
 * both measured in fortieths of the page height, so a change to one has to be matched in the
 * other.
 */
#include "reports/PiezoPages.h"

#include "reports/TitleBlock.h"

#include <algorithm>

namespace telva {

std::vector<std::vector<ChartSlot>> ChartPages(int perPage, std::size_t count, std::int64_t pw,
                                               std::int64_t ph) {
  std::vector<std::vector<ChartSlot>> pages;
  const int n = std::clamp(perPage, 1, kMaxChartsPerPage);
  // For ph = 4000, b is 300 and d is 3600, so the charts fill 300 to 3900, exactly between the
  // header and footer lines of DrawChartPageHeader.
  const std::int64_t b = 3 * (ph / 40);
  const std::int64_t d = ph - b - ph / 40;
  const std::int64_t left = pw / 20;
  const std::int64_t width = pw - pw / 20;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t k = i % static_cast<std::size_t>(n);  // 0-based slot on its page
    if (k == 0) pages.emplace_back();
    ChartSlot slot;
    if (n == 1) {
      slot = {0, ph / 20, pw, 3 * (ph / 4), true};
    } else if (n == 2) {
      slot = {left, b + static_cast<std::int64_t>(k) * (d / 2), width, d / 2, true};
    } else if (n <= 5) {
      // Multiplying before dividing keeps the remainders from adding up: for d = 3602 and n = 5
      // the last box starts at b + 2881, not b + 2880. With four a page and six charts, the fourth
      // alone has the legend, as the second page is not full.
      slot = {left, b + (static_cast<std::int64_t>(k) * d) / n, width, d / n,
              k + 1 == static_cast<std::size_t>(n)};
    } else {
      // Slots fill the left column first: k = 7 is the third row of the right column.
      const auto row = static_cast<std::int64_t>(k % 5);
      const std::int64_t column = k < 5 ? 0 : 1;
      slot = {left + column * (width / 2), b + (row * d) / 5, width / 2, d / 5, i == 4};
    }
    pages.back().push_back(slot);
  }
  return pages;
}

void DrawChartPageHeader(draw::Canvas& canvas, const NetworkSettings& settings, std::int64_t pw,
                         std::int64_t ph, std::int64_t r, const std::string& date) {
  const std::int64_t g = ph / 40;
  const std::int64_t left = pw / 20;
  canvas.fontPoints = 8.0;
  canvas.pen = {draw::kBlack, r};
  // Without a brush the frame is an outline and does not fill the page.
  canvas.brush.reset();
  canvas.transparent = true;
  canvas.DrawRectangle({left, g / 3, pw, ph});
  canvas.DrawLine({left, 3 * g}, {pw, 3 * g});
  canvas.DrawText({pw - canvas.TextWidth("AA") - canvas.TextWidth(date), (2 * g) / 3}, date);
  // Measures at the font size in force when called, so fontPoints is set before each use.
  auto centred = [&](const std::string& text, std::int64_t top) {
    canvas.DrawText({left + (pw - left) / 2 - canvas.TextWidth(text) / 2, top}, text);
  };
  canvas.fontPoints = 10.0;
  const std::string object = settings.ObjectText.empty() ? "Bez nazwy" : settings.ObjectText;
  centred(object + " / Linie ciśnień i rzędnych terenu", g + g / 2);
  canvas.fontPoints = 8.0;
  if (!settings.CalcText.empty()) centred("Obliczenie: " + settings.CalcText, g / 3 + 2 * g);
  canvas.DrawLine({left, ph - g}, {pw, ph - g});
  centred(kIdentificationLine, ph - (2 * g) / 3);
  canvas.brush = draw::kWhite;
  canvas.fontPoints = 7.0;
}

void DrawChartsPrintout(draw::Canvas& canvas, const Document& doc, const RouteList& routes,
                        const std::vector<std::size_t>& selected, int perPage, std::int64_t pw,
                        std::int64_t ph, std::int64_t r, const std::array<draw::Rgb, 3>& colours,
                        const std::string& date, Dialogs& dialogs) {
  const int n = std::clamp(perPage, 1, kMaxChartsPerPage);
  const std::vector<std::vector<ChartSlot>> pages = ChartPages(n, selected.size(), pw, ph);
  ChartStyle style;
  style.colours = colours;
  style.printing = true;
  style.printUnit = r;
  style.chartsPerPage = n;
  std::size_t next = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // Breaks go between pages, so none follows the last.
    if (p > 0) canvas.PageBreak();
    if (n >= 2) DrawChartPageHeader(canvas, doc.settings, pw, ph, r, date);
    for (const ChartSlot& slot : pages[p]) {
      style.showLegend = slot.legend;
      // `next` runs on across pages; ChartPages made one box for each selected route, so it stays
      // within the list.
      DrawChart(canvas, doc, routes, selected[next++], slot.left, slot.top, slot.width, slot.height,
                n >= 2, style, dialogs);
      if (n == 1) {
        const TitleBlockLayout layout = TitleBlockOf(canvas, pw, ph, r, doc.settings, "");
        DrawTitleBlock(canvas, layout, doc.settings, pw, ph, r, ph / 20, "", date);
        canvas.fontPoints = 10.0;
        const std::string title = "Linia ciśnienia i rzędnej terenu";
        // The same band as in the chart's geometry. For ph = 4000 it is 900, which puts this
        // heading at 425, above the chart's own title at 650.
        const std::int64_t band = 3 * (slot.height / 10);
        canvas.DrawText({pw / 2 - canvas.TextWidth(title) / 2, ph / 20 + band / 4}, title);
      }
    }
  }
}

}  // namespace telva
