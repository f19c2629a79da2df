/*
 * Converts drawing terms to Qt objects and measures text for a paint device. DeviceMeasurer keeps
 * one entry per text size, made on first use by SizeOf, and Width, Height, Metrics and Advance all
 * go through it. Width and Advance share the same table of character advances, so a text placed
 * character by character agrees with its measured width.
 */
#include "reports/DeviceTerms.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QRubberBand>

#include <algorithm>
#include <cmath>

namespace telva::qtdraw {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont ArialFont(double points) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  // Device pixels: the same metrics on screen, in images and on paper.
  font.setHintingPreference(QFont::PreferNoHinting);
  // Unkerned, so that a text is as wide as its characters (see DeviceMeasurer).
  font.setKerning(false);
  return font;
}

std::int64_t PrintUnitOf(const QPaintDevice& device, bool printing) {
  if (!printing) return 0;
  // For example 600 dpi gives 8.33, so 8, and 180 dpi gives 2.5, which rounds to the even 2.
  return static_cast<std::int64_t>(std::nearbyint(device.logicalDpiY() / 72.0));
}

QColor ColourOf(draw::Rgb rgb) { return {rgb.r, rgb.g, rgb.b}; }

QPoint PointOf(draw::Point p) {
  // Keeps coordinates well inside the range of int, so small offsets added later cannot overflow.
  constexpr std::int64_t kLimit = std::int64_t{1} << 28;
  return {static_cast<int>(std::clamp(p.x, -kLimit, kLimit)),
          static_cast<int>(std::clamp(p.y, -kLimit, kLimit))};
}

// Sizes are matched by exact value. The returned reference holds only until another size is added,
// as the vector may then move its entries.
DeviceMeasurer::Size& DeviceMeasurer::SizeOf(double points) const {
  for (Size& size : m_sizes) {
    if (size.points == points) return size;
  }
  constexpr std::size_t kCachedCodePoints = 0x250;
  auto metrics = std::make_unique<QFontMetricsF>(ArialFont(points), m_device);
  const auto height = static_cast<std::int64_t>(std::nearbyint(metrics->height()));
  m_sizes.push_back(
      {points, std::move(metrics), std::vector<double>(kCachedCodePoints, -1.0), height});
  return m_sizes.back();
}

const QFontMetricsF& DeviceMeasurer::Metrics(double points) const {
  return *SizeOf(points).metrics;
}

double DeviceMeasurer::Advance(char32_t code, double points) const {
  Size& size = SizeOf(points);
  if (code >= size.advances.size()) {
    return size.metrics->horizontalAdvance(QString::fromUcs4(&code, 1));
  }
  double& advance = size.advances[code];
  if (advance < 0.0) advance = size.metrics->horizontalAdvance(QString::fromUcs4(&code, 1));
  return advance;
}

std::int64_t DeviceMeasurer::Width(std::string_view text, double points) const {
  Size& size = SizeOf(points);
  double width = 0.0;
  for (std::size_t i = 0; i < text.size();) {
    // One UTF-8 sequence.
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: "ł" starts with 0xC5, so 2 bytes. substr cuts a sequence
    // broken off at the end.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string_view sequence = text.substr(i, length);
    i += length;
    char32_t code = lead;
    if (length > 1) {
      const QString character = Q(sequence);
      code = character.isEmpty() ? 0 : static_cast<char32_t>(character.toUcs4().value(0));
    }
    if (code < size.advances.size()) {
      double& advance = size.advances[code];
      if (advance < 0.0) advance = size.metrics->horizontalAdvance(Q(sequence));
      width += advance;
    } else {
      width += size.metrics->horizontalAdvance(Q(sequence));
    }
  }
  // Rounded once, on the sum: three advances of 5.4 give 16, not 15.
  return static_cast<std::int64_t>(std::nearbyint(width));
}

std::int64_t DeviceMeasurer::Height(double points) const { return SizeOf(points).height; }

QRubberBand* NewFocusRectangle(QWidget* parent) {
  return new QRubberBand(QRubberBand::Rectangle, parent);
}

// Qt stacks override cursors, so nested objects each remove their own.
WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace telva::qtdraw
