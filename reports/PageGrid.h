// The page model the three printed tables share: a grid of equal lines, texts placed by the
// edge of their column, smaller texts and shrinking names. Private to reports/.
#pragma once

#include "reports/Primitives.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace telva::pagegrid {

// Lines of equal height q = height div L; line n has its top at n·q.
struct Lines {
  Lines(int perPage, std::int64_t height) : L(perPage), q(height / perPage) {}
  std::int64_t Y(int line) const { return line * q; }
  int L;
  std::int64_t q;
  int n = 0;     // the current line
  int page = 1;  // the current page
};

inline void Left(draw::Canvas& canvas, std::int64_t x, std::int64_t y, std::string_view text) {
  canvas.DrawText({x, y}, text);
}

inline void Right(draw::Canvas& canvas, std::int64_t x, std::int64_t y, std::string_view text) {
  canvas.DrawText({x, y}, text, 0, draw::Anchor::TopRight);
}

inline void Centre(draw::Canvas& canvas, std::int64_t left, std::int64_t right, std::int64_t y,
                   std::string_view text) {
  canvas.DrawText({(left + right) / 2, y}, text, 0, draw::Anchor::TopCentre);
}

// Grey of the heading bands.
inline constexpr draw::Rgb kHeadingGrey{192, 192, 192};

struct HeadingSpan {
  std::int64_t left = 0;
  std::int64_t right = 0;
  std::string_view title;
};

// Heading bands side by side, in the canvas's pen: each title centred at `titleY` in a grey box
// from `boxTop` down to `frameTop`, then under every box a white frame down to `frameBottom`.
inline void HeadingBands(draw::Canvas& canvas, std::initializer_list<HeadingSpan> spans,
                         std::int64_t boxTop, std::int64_t titleY, std::int64_t frameTop,
                         std::int64_t frameBottom) {
  canvas.brush = kHeadingGrey;
  for (const HeadingSpan& span : spans) {
    canvas.DrawRectangle({span.left, boxTop, span.right, frameTop});
    Centre(canvas, span.left, span.right, titleY, span.title);
  }
  canvas.brush = draw::kWhite;
  for (const HeadingSpan& span : spans) {
    canvas.DrawRectangle({span.left, frameTop, span.right, frameBottom});
  }
}

// A text two points below the current size, lowered by half the difference of the heights.
inline void Small(draw::Canvas& canvas, std::int64_t x, std::int64_t y, std::string_view text,
                  draw::Anchor anchor = draw::Anchor::TopLeft) {
  const double size = canvas.fontPoints;
  const std::int64_t h = canvas.TextHeight();
  canvas.fontPoints = size - 2.0;
  canvas.DrawText({x, y + (h - canvas.TextHeight()) / 2}, text, 0, anchor);
  canvas.fontPoints = size;
}

// Width of a text in the smaller size.
inline std::int64_t SmallWidth(const draw::Canvas& canvas, std::string_view text) {
  return canvas.Measurer().Width(text, canvas.fontPoints - 2.0);
}

// A name written one point smaller at a time until it is no wider than `room` (at least
// 1 point), lowered by half the difference of the heights, then the size restored; returns
// its width as written.
inline std::int64_t Shrunk(draw::Canvas& canvas, std::int64_t x, std::int64_t y,
                           std::string_view text, std::int64_t room, draw::Anchor anchor) {
  const double size = canvas.fontPoints;
  const std::int64_t h = canvas.TextHeight();
  while (canvas.fontPoints > 1.0 && canvas.TextWidth(text) > room) canvas.fontPoints -= 1.0;
  const std::int64_t width = canvas.TextWidth(text);
  canvas.DrawText({x, y + (h - canvas.TextHeight()) / 2}, text, 0, anchor);
  canvas.fontPoints = size;
  return width;
}

}  // namespace telva::pagegrid
