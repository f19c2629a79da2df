// The one place where the device terms of the drawings meet Qt: device units are the paint
// device's pixels, LOGPIXELSY is its logicalDpiY(), a print unit is round(dpi/72) on a printer
// and 0 on screen, "Arial, n points" is QFont("Arial") of n points for that device, a text is
// placed by the corner of its anchor and turned by its escapement (tenths of a degree,
// counter-clockwise), the focus rectangle of a drag is a QRubberBand, the hourglass the wait
// cursor, and halves round to even.
#pragma once

#include "reports/Primitives.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class QPaintDevice;
class QRubberBand;
class QWidget;

namespace telva::qtdraw {

QString Q(std::string_view text);

// "Arial" of `points` typographic points (Liberation Sans where Arial is not installed).
QFont ArialFont(double points);

// round(LOGPIXELSY / 72) of a printer; 0 on screen.
std::int64_t PrintUnitOf(const QPaintDevice& device, bool printing);

QColor ColourOf(draw::Rgb rgb);
// A device point for Qt's integer coordinates (the primitives stay near the device).
QPoint PointOf(draw::Point p);

// Text sizes of a paint device, through its font metrics. A width is the sum of the advances
// of its characters (the fonts are not kerned), each looked up once per size: a drawing of
// 10 000 segments measures some 50 000 texts.
class DeviceMeasurer : public draw::TextMeasurer {
public:
  explicit DeviceMeasurer(QPaintDevice* device) : m_device(device) {}
  std::int64_t Width(std::string_view text, double points) const override;
  std::int64_t Height(double points) const override;
  const QFontMetricsF& Metrics(double points) const;
  // The advance of one character, as Width adds them.
  double Advance(char32_t code, double points) const;

private:
  struct Size {
    double points;
    std::unique_ptr<QFontMetricsF> metrics;
    std::vector<double> advances;  // by code point below 0x250 (Latin with Polish); -1 unknown
    std::int64_t height;
  };
  Size& SizeOf(double points) const;

  QPaintDevice* m_device;
  mutable std::vector<Size> m_sizes;
};

// The focus rectangle dragged over a drawing.
QRubberBand* NewFocusRectangle(QWidget* parent);

// The hourglass while a drawing is made: the wait cursor for the life of the object.
class WaitCursor {
public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace telva::qtdraw
