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
  return font;
}

std::int64_t PrintUnitOf(const QPaintDevice& device, bool printing) {
  if (!printing) return 0;
  return static_cast<std::int64_t>(std::nearbyint(device.logicalDpiY() / 72.0));
}

QColor ColourOf(draw::Rgb rgb) { return {rgb.r, rgb.g, rgb.b}; }

QPoint PointOf(draw::Point p) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 28;
  return {static_cast<int>(std::clamp(p.x, -kLimit, kLimit)),
          static_cast<int>(std::clamp(p.y, -kLimit, kLimit))};
}

const QFontMetricsF& DeviceMeasurer::Metrics(double points) const {
  for (const auto& [size, metrics] : m_metrics) {
    if (size == points) return *metrics;
  }
  m_metrics.emplace_back(points, std::make_unique<QFontMetricsF>(ArialFont(points), m_device));
  return *m_metrics.back().second;
}

std::int64_t DeviceMeasurer::Width(std::string_view text, double points) const {
  return static_cast<std::int64_t>(std::nearbyint(Metrics(points).horizontalAdvance(Q(text))));
}

std::int64_t DeviceMeasurer::Height(double points) const {
  return static_cast<std::int64_t>(std::nearbyint(Metrics(points).height()));
}

QRubberBand* NewFocusRectangle(QWidget* parent) {
  return new QRubberBand(QRubberBand::Rectangle, parent);
}

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace telva::qtdraw
