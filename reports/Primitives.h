// The plain list of positioned primitives that every drawing and printout is made of, and the
// canvas that records them. A drawing decides everything here, without a painter; the Qt half
// (reports/PaintPrimitives.h) only paints such a list on a device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace telva::draw {

// Device coordinates and their differences are 64-bit: plan coordinates span the whole
// 32-bit range, and a magnified plan lands far outside the device.
struct Point {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle of device units, edges included: (left, top) .. (right, bottom).
struct DeviceRect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// A pen: colour and width in device units (0 and 1 are both the thinnest line); a dotted pen
// draws the line as dots.
struct Stroke {
  Rgb colour = kBlack;
  std::int64_t width = 1;
  bool dotted = false;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// Where a text's position lies on the text, in the text's own (rotated) frame.
enum class Anchor : std::uint8_t {
  TopLeft,    // the top-left corner of the text's cell
  TopCentre,  // the middle of its top edge
  TopRight,
  BaselineLeft,
};

struct Line {
  Point from, to;
  Stroke pen;
};

struct Polyline {
  std::vector<Point> points;
  Stroke pen;
};

// A closed outline, filled when `fill` is set.
struct Polygon {
  std::vector<Point> points;
  Stroke pen;
  std::optional<Rgb> fill;
};

// Rectangle and ellipse in the box (left, top) .. (right, bottom); no outline when `pen` is
// empty.
struct Rectangle {
  DeviceRect box;
  std::optional<Stroke> pen;
  std::optional<Rgb> fill;
};

struct Ellipse {
  DeviceRect box;
  std::optional<Stroke> pen;
  std::optional<Rgb> fill;
};

// One line of text in "Arial" of `points` typographic points of the device, rotated by
// `escapement` tenths of a degree counter-clockwise about its anchor; `background` fills the
// text's cell (an opaque background), none leaves what is below visible.
struct Text {
  Point at;
  std::string text;  // UTF-8
  double points = 8.0;
  int escapement = 0;
  Anchor anchor = Anchor::TopLeft;
  Rgb colour = kBlack;
  std::optional<Rgb> background;
  bool bold = false;
};

// The following primitives go on the next page.
struct PageBreak {};

// The following primitives are cut at `rect` (edges included), or no longer cut without one:
// the drawing area of a printout, which a magnified plan overfills.
struct Clip {
  std::optional<DeviceRect> rect;
};

using Primitive = std::variant<Line, Polyline, Polygon, Rectangle, Ellipse, Text, PageBreak, Clip>;

struct DrawList {
  std::vector<Primitive> items;
};

// Text sizes of the device a drawing is made for. The Qt half measures with the device's font
// metrics; tests use fixed widths.
class TextMeasurer {
public:
  virtual ~TextMeasurer() = default;
  // Width of a one-line text in "Arial" of `points` points, in device units.
  virtual std::int64_t Width(std::string_view text, double points) const = 0;
  // Height of a line of that font (the height of any text), in device units.
  virtual std::int64_t Height(double points) const = 0;
};

// Records primitives with the current pen, brush and font, the way a drawing routine uses a
// canvas. Everything beyond the guard rectangle is left out (lines are cut at it), so that a
// magnified plan never hands the painter coordinates far outside the device.
class Canvas {
public:
  Canvas(DrawList& list, const TextMeasurer& measurer, DeviceRect guard);

  const TextMeasurer& Measurer() const { return m_measurer; }
  DrawList& List() { return m_list; }

  // Pen used by lines and outlines; brush by filled shapes (none: hollow); font by texts.
  Stroke pen;
  std::optional<Rgb> brush = kWhite;
  double fontPoints = 8.0;
  bool bold = false;
  // Texts with a transparent background (true) or filled with white.
  bool transparent = true;

  std::int64_t TextWidth(std::string_view text) const;
  std::int64_t TextHeight() const;

  void DrawLine(Point from, Point to);
  void DrawPolyline(std::vector<Point> points);
  // A closed outline in the pen, filled with the brush.
  void DrawPolygon(std::vector<Point> points);
  void DrawRectangle(DeviceRect box);
  // A filled rectangle without an outline.
  void FillRectangle(DeviceRect box, Rgb colour);
  void DrawEllipse(DeviceRect box);
  void DrawText(Point at, std::string_view text, int escapement = 0,
                Anchor anchor = Anchor::TopLeft);
  void PageBreak();
  void Clip(std::optional<DeviceRect> rect);

  const DeviceRect& Guard() const { return m_guard; }
  void SetGuard(const DeviceRect& guard) { m_guard = guard; }

private:
  bool Outside(DeviceRect box) const;

  DrawList& m_list;
  const TextMeasurer& m_measurer;
  DeviceRect m_guard;
};

// The part of the line from `from` to `to` inside `rect`, or nothing (Liang-Barsky).
std::optional<Line> ClipLine(Point from, Point to, const DeviceRect& rect);

// A rectangle widened by `margin` on every side.
DeviceRect Widened(const DeviceRect& rect, std::int64_t margin);

}  // namespace telva::draw
