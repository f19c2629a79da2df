#include "reports/PaintPrimitives.h"

#include "reports/DeviceTerms.h"

#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace telva::qtdraw {

namespace {

class Painter {
public:
  Painter(QPainter& painter, QPagedPaintDevice* pages, const QRect* exposed)
      : m_painter(painter),
        m_pages(pages),
        m_measurer(painter.device()),
        m_base(painter.worldTransform()),
        m_raster(painter.paintEngine() != nullptr &&
                 painter.paintEngine()->type() == QPaintEngine::Raster) {
    if (exposed != nullptr) m_exposed = exposed->adjusted(-2, -2, 2, 2);
  }

  void operator()(const draw::Line& line) {
    if (!Meets(line.from, line.to)) return;
    SetPen(line.pen);
    m_painter.drawLine(PointOf(line.from), PointOf(line.to));
  }

  void operator()(const draw::Polyline& polyline) {
    SetPen(polyline.pen);
    m_painter.drawPolyline(PolygonOf(polyline.points));
  }

  void operator()(const draw::Polygon& polygon) {
    SetPen(polygon.pen);
    SetBrush(polygon.fill);
    m_painter.drawPolygon(PolygonOf(polygon.points));
  }

  void operator()(const draw::Rectangle& rect) {
    if (!Meets({rect.box.left, rect.box.top}, {rect.box.right, rect.box.bottom})) return;
    const QRect box(PointOf({rect.box.left, rect.box.top}),
                    PointOf({rect.box.right - 1, rect.box.bottom - 1}));
    if (!rect.pen) {
      if (rect.fill) m_painter.fillRect(box, ColourOf(*rect.fill));  // leaves the brush
      return;
    }
    SetPen(*rect.pen);
    SetBrush(rect.fill);
    m_painter.drawRect(box);
  }

  void operator()(const draw::Ellipse& ellipse) {
    if (!Meets({ellipse.box.left, ellipse.box.top}, {ellipse.box.right, ellipse.box.bottom}))
      return;
    if (ellipse.pen) {
      SetPen(*ellipse.pen);
    } else {
      m_painter.setPen(Qt::NoPen);
      m_penKnown = false;
    }
    SetBrush(ellipse.fill);
    if (m_raster) {
      m_painter.drawPolygon(EllipseOutline(ellipse.box));
    } else {
      m_painter.drawEllipse(QRect(PointOf({ellipse.box.left, ellipse.box.top}),
                                  PointOf({ellipse.box.right - 1, ellipse.box.bottom - 1})));
    }
  }

  void operator()(const draw::Text& text) {
    const QFontMetricsF& metrics = m_measurer.Metrics(text.points);
    if (!m_exposed.isNull()) {
      // A text reaches at most its length in em squares from its anchor, at any angle.
      const auto reach = static_cast<std::int64_t>(metrics.height() *
                                                   (static_cast<double>(text.text.size()) + 1.0));
      const draw::Point a{text.at.x - reach, text.at.y - reach};
      const draw::Point b{text.at.x + reach, text.at.y + reach};
      if (!Meets(a, b)) return;
    }
    const QString s = Q(text.text);
    SetFont(text.points);
    QPointF offset(0.0, metrics.ascent());
    if (text.anchor == draw::Anchor::TopCentre || text.anchor == draw::Anchor::TopRight) {
      const double width = metrics.horizontalAdvance(s);
      offset.rx() -= text.anchor == draw::Anchor::TopCentre ? width / 2.0 : width;
    } else if (text.anchor == draw::Anchor::BaselineLeft) {
      offset.ry() = 0.0;
    }
    const QPoint at = PointOf(text.at);
    const bool turned = text.escapement != 0;
    if (turned) {
      QTransform t = m_base;
      t.translate(at.x(), at.y());
      t.rotate(-text.escapement / 10.0);
      m_painter.setWorldTransform(t);
    } else {
      offset += at;
    }
    if (text.background) {
      const QRectF cell(offset.x(), offset.y() - metrics.ascent(), metrics.horizontalAdvance(s),
                        metrics.height());
      m_painter.fillRect(cell, ColourOf(*text.background));
    }
    SetTextPen(text.colour);
    m_painter.drawText(offset, s);
    if (turned) m_painter.setWorldTransform(m_base);
  }

  void operator()(const draw::PageBreak&) {
    if (m_pages != nullptr) m_pages->newPage();
  }

private:
  bool Meets(draw::Point a, draw::Point b) const {
    if (m_exposed.isNull()) return true;
    return std::max(a.x, b.x) >= m_exposed.left() && std::min(a.x, b.x) <= m_exposed.right() &&
           std::max(a.y, b.y) >= m_exposed.top() && std::min(a.y, b.y) <= m_exposed.bottom();
  }

  // An ellipse of pixels as a polygon, one corner about every three pixels of its
  // circumference: as round as Qt's curve, without flattening a curve for each of thousands
  // of node boxes. Vector pages keep the curve.
  QPolygon EllipseOutline(const draw::DeviceRect& box) {
    const QPoint topLeft = PointOf({box.left, box.top});
    const QPoint bottomRight = PointOf({box.right, box.bottom});
    const double rx = (bottomRight.x() - topLeft.x()) / 2.0;
    const double ry = (bottomRight.y() - topLeft.y()) / 2.0;
    const double cx = topLeft.x() + rx;
    const double cy = topLeft.y() + ry;
    const double circumference = 2.0 * 3.14159265358979323846 * std::max(rx, ry);
    const int corners = std::clamp(static_cast<int>(circumference / 3.0), 8, 720);
    if (static_cast<int>(m_unit.size()) != corners) {
      m_unit.resize(static_cast<std::size_t>(corners));
      for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / corners;
        m_unit[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
      }
    }
    QPolygon polygon(corners);
    for (int i = 0; i < corners; ++i) {
      const QPointF& u = m_unit[static_cast<std::size_t>(i)];
      polygon[i] = QPoint(static_cast<int>(std::lround(cx + rx * u.x())),
                          static_cast<int>(std::lround(cy + ry * u.y())));
    }
    return polygon;
  }

  static QPolygon PolygonOf(const std::vector<draw::Point>& points) {
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const draw::Point& p : points) polygon << PointOf(p);
    return polygon;
  }

  void SetPen(const draw::Stroke& stroke) {
    if (m_penKnown && stroke == m_pen) return;
    QPen pen(ColourOf(stroke.colour));
    if (stroke.width <= 1) {
      // The thinnest line of the device, drawn without stroking.
      pen.setWidth(0);
      pen.setCosmetic(true);
    } else {
      pen.setWidth(static_cast<int>(stroke.width));
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
    }
    m_painter.setPen(pen);
    m_pen = stroke;
    m_penKnown = true;
  }

  void SetTextPen(draw::Rgb colour) {
    // A text's pen is a thin pen of its colour.
    SetPen({colour, 1});
  }

  void SetBrush(const std::optional<draw::Rgb>& fill) {
    if (m_brushKnown && fill == m_brush) return;
    if (fill) {
      m_painter.setBrush(ColourOf(*fill));
    } else {
      m_painter.setBrush(Qt::NoBrush);
    }
    m_brush = fill;
    m_brushKnown = true;
  }

  void SetFont(double points) {
    if (points == m_fontPoints) return;
    m_painter.setFont(ArialFont(points));
    m_fontPoints = points;
  }

  QPainter& m_painter;
  QPagedPaintDevice* m_pages;
  DeviceMeasurer m_measurer;
  QTransform m_base;
  bool m_raster;  // pixels (a widget, an image), not a vector page
  QRect m_exposed;
  draw::Stroke m_pen;
  bool m_penKnown = false;
  std::optional<draw::Rgb> m_brush;
  bool m_brushKnown = false;
  std::vector<QPointF> m_unit;  // corners of the last ellipse outline on the unit circle
  double m_fontPoints = -1.0;
};

}  // namespace

void PaintPrimitives(QPainter& painter, const draw::DrawList& list, QPagedPaintDevice* pages,
                     const QRect* exposed) {
  Painter paint(painter, pages, exposed);
  for (const draw::Primitive& item : list.items) std::visit(paint, item);
}

}  // namespace telva::qtdraw
