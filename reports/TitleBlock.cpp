/*
 * Computes the layout of the title block from text widths, then draws the block, the page frame
 * and the texts from that layout. Measuring uses the canvas's current font size, so the size is
 * set before each measurement. A '~' in the combined text selects two lines, object and
 * calculation, in both steps; the two tests have to stay alike.
 */
#include "reports/TitleBlock.h"

#include "model/Utf8.h"

#include <algorithm>
#include <initializer_list>

namespace telva {

std::string FitInto(draw::Canvas& canvas, const std::string& text, const std::string& tail,
                    std::int64_t room, std::initializer_list<double> sizes) {
  for (double points : sizes) {
    canvas.fontPoints = points;
    if (canvas.TextWidth(text + tail) <= room) return text + tail;
  }
  // Drops one UTF-8 character at a time, measured in the last size tried: "Obiekt" first becomes
  // "Obiek...". Stopping at 0 keeps the unsigned n - 1 from wrapping.
  for (std::size_t n = Utf8Length(text); n > 0; --n) {
    std::string shortened = std::string(Utf8Prefix(text, n - 1)) + "..." + tail;
    if (canvas.TextWidth(shortened) <= room) return shortened;
  }
  return "..." + tail;
}

TitleBlockLayout TitleBlockOf(draw::Canvas& canvas, std::int64_t pw, std::int64_t ph,
                              std::int64_t r, const NetworkSettings& settings,
                              const std::string& multiplier) {
  canvas.fontPoints = 8.0;
  TitleBlockLayout t;
  t.u = canvas.TextHeight();
  t.v = 3 * t.u;
  t.h2 = t.v / 2;
  t.w0 = canvas.TextWidth(kIdentificationLine);
  // The object lines stay in 8 points: the block widens for them rather than shrink them.
  std::int64_t needed = 0;
  if (settings.CombinedText.find('~') != std::string::npos) {
    needed = std::max(canvas.TextWidth("Obiekt: " + settings.ObjectText),
                      canvas.TextWidth("Obliczenie: " + settings.CalcText + multiplier)) +
             r + t.u;
  } else {
    needed = canvas.TextWidth("Obiekt: " + settings.ObjectText + multiplier) + t.u;
  }
  // With pw = 3000 and an identification line of 600, a need of 1400 gives 1000; DrawTitleBlock
  // shortens what does not fit.
  t.w0 = std::max(t.w0, std::min(needed, pw / 3));
  const std::int64_t w = t.w0 + t.h2;
  t.block = {pw - r - w, ph - 8 * t.u, pw - r, ph - r};
  t.centre = (t.block.left + t.block.right) / 2;
  return t;
}

void DrawTitleBlock(draw::Canvas& canvas, const TitleBlockLayout& t,
                    const NetworkSettings& settings, std::int64_t pw, std::int64_t ph,
                    std::int64_t r, std::int64_t frameTop, const std::string& multiplier,
                    const std::string& date) {
  canvas.pen = {draw::kBlack, r};
  canvas.brush = draw::kWhite;
  canvas.transparent = true;
  canvas.DrawRectangle(t.block);
  const std::int64_t u = t.u;
  canvas.DrawPolyline({{u + r, frameTop},
                       {pw - r, frameTop},
                       {pw - r, ph - r},
                       {u + r, ph - r},
                       {u + r, frameTop}});
  canvas.DrawLine({t.block.left, ph - 4 * u}, {t.block.right, ph - 4 * u});
  canvas.DrawLine({t.block.left, ph - 2 * u}, {t.block.right, ph - 2 * u});

  const std::int64_t left = t.centre - t.w0 / 2;
  const std::int64_t w = t.w0 + t.h2;
  // The object lines end inside the title block: a long text is shortened in 8 points, the
  // multiplier kept.
  const std::int64_t room = t.block.right - r - u / 2 - left;
  if (settings.CombinedText.find('~') != std::string::npos) {
    canvas.fontPoints = 8.0;
    const std::int64_t firstTop = ph - 2 * t.v - t.h2 + canvas.TextHeight() / 5;
    std::string line = FitInto(canvas, "Obiekt: " + settings.ObjectText, "", room, {8.0});
    canvas.DrawText({left, firstTop}, line);
    line = FitInto(canvas, "Obliczenie: " + settings.CalcText, multiplier, room, {8.0});
    canvas.DrawText({left, ph - 2 * t.v}, line);
  } else {
    const std::string line =
        FitInto(canvas, "Obiekt: " + settings.ObjectText, multiplier, w - u, {10.0, 8.0});
    // FitInto leaves its chosen size on the canvas, so the width and height used for centring
    // belong to the size drawn.
    canvas.DrawText({t.centre - canvas.TextWidth(line) / 2, ph - 2 * t.v - canvas.TextHeight() / 2},
                    line);
  }
  // The single object line may have left 10 points set.
  canvas.fontPoints = 8.0;
  canvas.DrawText({left, ph - 2 * u - t.h2}, date);
  canvas.DrawText({left, ph - t.h2}, kIdentificationLine);
}

}  // namespace telva
