// The page model the three printed tables share: a grid of equal lines, texts placed by the
// edge of their column, smaller texts and shrinking names. Private to reports/.
#pragma once

#include "reports/Primitives.h"

#include "model/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// No text of a printed table is smaller than this [points].
inline constexpr double kSmallestPoints = 6.0;

// The size of the smaller text: two points below the current size, never under the smallest.
inline double SmallPoints(const draw::Canvas& canvas) {
  return std::max(canvas.fontPoints - 2.0, kSmallestPoints);
}

// A text two points below the current size, lowered by half the difference of the heights.
inline void Small(draw::Canvas& canvas, std::int64_t x, std::int64_t y, std::string_view text,
                  draw::Anchor anchor = draw::Anchor::TopLeft) {
  const double size = canvas.fontPoints;
  const std::int64_t h = canvas.TextHeight();
  canvas.fontPoints = SmallPoints(canvas);
  canvas.DrawText({x, y + (h - canvas.TextHeight()) / 2}, text, 0, anchor);
  canvas.fontPoints = size;
}

// Width of a text in the smaller size.
inline std::int64_t SmallWidth(const draw::Canvas& canvas, std::string_view text) {
  return canvas.Measurer().Width(text, SmallPoints(canvas));
}

// Texts a table shortened, each with its whole form and the row it stands in ("Odc 12: "), in
// the order first met; listed after the table.
struct ShortenedTexts {
  struct Item {
    std::string row, shortened, whole;
  };
  std::vector<Item> items;
  std::string row;  // the row being written
  void Note(const std::string& shortened, const std::string& whole) {
    for (const Item& item : items) {
      if (item.row == row && item.whole == whole) return;
    }
    items.push_back({row, shortened, whole});
  }
};

// What a name in a room of the table is written as: the canvas's font is made one point smaller
// at a time, down to the smallest size, until `text` fits `room`; when it does not fit even
// there it is shortened with "…" and noted in `notes`.
inline std::string FitText(draw::Canvas& canvas, const std::string& text, std::int64_t room,
                           ShortenedTexts* notes) {
  while (canvas.fontPoints - 1.0 >= kSmallestPoints && canvas.TextWidth(text) > room)
    canvas.fontPoints -= 1.0;
  if (canvas.TextWidth(text) <= room) return text;
  canvas.fontPoints = kSmallestPoints;
  if (canvas.TextWidth(text) <= room) return text;
  std::string shortened = "…";
  for (std::size_t n = Utf8Length(text); n > 1; --n) {
    std::string candidate = std::string(Utf8Prefix(text, n - 1)) + "…";
    if (canvas.TextWidth(candidate) <= room) {
      shortened = std::move(candidate);
      break;
    }
  }
  if (notes != nullptr) notes->Note(shortened, text);
  return shortened;
}

// After a table, from its next line: the texts it shortened with their rows and whole forms,
// one a line ("Odc 12: Zbiornik Gó… = Zbiornik Górny"); `newPage` when a line would pass
// L − 5.
template <typename NewPage>
void ShortenedList(draw::Canvas& canvas, Lines& lines, std::int64_t x, const ShortenedTexts& texts,
                   NewPage newPage) {
  if (texts.items.empty()) return;
  lines.n += 2;
  if (lines.n > lines.L - 7) newPage();
  Left(canvas, x, lines.Y(lines.n++), "Teksty skrócone w tabeli:");
  for (const ShortenedTexts::Item& item : texts.items) {
    if (lines.n > lines.L - 5) newPage();
    Left(canvas, x, lines.Y(lines.n++), item.row + item.shortened + " = " + item.whole);
  }
}

// A text broken into lines no wider than `width` in the canvas's font: at blanks, at its own
// line ends, and inside a word only where the word alone is wider.
inline std::vector<std::string> WrapText(const draw::Canvas& canvas, std::string_view text,
                                         std::int64_t width) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(from, end - from);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    std::string line;
    std::size_t p = 0;
    while (p < paragraph.size()) {
      std::size_t q = paragraph.find(' ', p);
      if (q == std::string_view::npos) q = paragraph.size();
      std::string word(paragraph.substr(p, q - p));
      p = q + 1;
      std::string joined = line.empty() ? word : line + " " + word;
      if (canvas.TextWidth(joined) <= width) {
        line = std::move(joined);
        continue;
      }
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      // A word wider than the line goes over as many lines as it needs.
      while (canvas.TextWidth(word) > width && Utf8Length(word) > 1) {
        std::size_t n = Utf8Length(word) - 1;
        while (n > 1 && canvas.TextWidth(Utf8Prefix(word, n)) > width) --n;
        const std::string_view head = Utf8Prefix(word, n);
        lines.emplace_back(head);
        word.erase(0, head.size());
      }
      line = std::move(word);
    }
    lines.push_back(std::move(line));
    from = end + 1;
  }
  return lines;
}

// The width `text` takes when fitted into `room` (FitText), the canvas left as it was.
inline std::int64_t FittedWidth(draw::Canvas& canvas, const std::string& text, std::int64_t room) {
  const double size = canvas.fontPoints;
  const std::int64_t width = canvas.TextWidth(FitText(canvas, text, room, nullptr));
  canvas.fontPoints = size;
  return width;
}

// The texts of one printed row, left to right. Each keeps at least a gap after the one before
// it, moving right only as far as that needs, so that a number wider than its column never
// runs into its neighbour; names fit their room (FitText).
class RowWriter {
public:
  // `left`: the left edge of the row's frame; the first text keeps a gap from it.
  RowWriter(draw::Canvas& canvas, std::int64_t y, std::int64_t left, ShortenedTexts* notes)
      : m_canvas(canvas),
        m_y(y),
        m_height(canvas.TextHeight()),
        m_gap(canvas.TextWidth(" ")),
        m_cursor(left),
        m_notes(notes) {}

  // A text ending at x (or later, after the gap); returns its right edge.
  std::int64_t Right(std::int64_t x, std::string_view text) {
    return Place(x - m_canvas.TextWidth(text), text, draw::Anchor::TopRight);
  }
  // A text starting at x (or later); returns its right edge.
  std::int64_t Left(std::int64_t x, std::string_view text) {
    return Place(x, text, draw::Anchor::TopLeft);
  }
  // The same in the smaller text, lowered by half the difference of the heights.
  std::int64_t SmallRight(std::int64_t x, std::string_view text) {
    return Sized(SmallPoints(m_canvas), [&] { return Right(x, text); });
  }
  std::int64_t SmallLeft(std::int64_t x, std::string_view text) {
    return Sized(SmallPoints(m_canvas), [&] { return Left(x, text); });
  }
  // A name ending (TopRight) or starting (TopLeft) at x, no wider than `room`, at `points` or
  // less; returns its right edge.
  std::int64_t Name(std::int64_t x, const std::string& text, std::int64_t room, draw::Anchor anchor,
                    double points) {
    return Sized(points, [&] {
      const std::string fitted = FitText(m_canvas, text, std::max<std::int64_t>(room, 0), m_notes);
      return anchor == draw::Anchor::TopRight ? Right(x, fitted) : Left(x, fitted);
    });
  }

  std::int64_t Gap() const { return m_gap; }
  // The right edge of the last text written (or the frame's left edge).
  std::int64_t Cursor() const { return m_cursor; }
  void SetCursor(std::int64_t x) { m_cursor = x; }
  // Where a text meant to start at x starts.
  std::int64_t StartOf(std::int64_t x) const { return std::max(x, m_cursor + m_gap); }

private:
  // A text of a smaller size than the row's is lowered by half the difference of the heights.
  std::int64_t Place(std::int64_t left, std::string_view text, draw::Anchor anchor) {
    if (text.empty()) return m_cursor;
    const std::int64_t width = m_canvas.TextWidth(text);
    left = StartOf(left);
    const std::int64_t x = anchor == draw::Anchor::TopRight ? left + width : left;
    m_canvas.DrawText({x, m_y + (m_height - m_canvas.TextHeight()) / 2}, text, 0, anchor);
    m_cursor = left + width;
    return m_cursor;
  }
  template <typename F>
  std::int64_t Sized(double points, F f) {
    const double size = m_canvas.fontPoints;
    m_canvas.fontPoints = points;
    const std::int64_t edge = f();
    m_canvas.fontPoints = size;
    return edge;
  }

  draw::Canvas& m_canvas;
  std::int64_t m_y;
  std::int64_t m_height;
  std::int64_t m_gap;
  std::int64_t m_cursor;
  ShortenedTexts* m_notes;
};

}  // namespace telva::pagegrid
