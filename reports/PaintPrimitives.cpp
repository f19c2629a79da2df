/*
 * Paints a recorded list of drawing primitives with a QPainter, in list order, through one visitor
 * that has an overload for each kind. The visitor remembers the pen, brush and font it last set
 * and skips setting them again, so code that changes one of them directly must also correct what
 * is remembered. Given an exposed area, it passes over lines, boxes, ellipses and texts that lie
 * outside it. On a raster device two-pixel lines and regular texts take quicker paths of their
 * own. The transform found at the start is the base that turned texts and clips return to.
 */
#include "reports/PaintPrimitives.h"

#include "reports/DeviceTerms.h"

#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace telva::qtdraw {

namespace {

class Painter {
public:
  // The painter must already be active, as its device and transform are read here. The exposed
  // area is widened by two pixels because a pen reaches beyond the ends that are tested; without
  // an area m_exposed stays null and nothing is skipped.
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
    const QPoint from = PointOf(line.from);
    const QPoint to = PointOf(line.to);
    if (m_raster && line.pen.width == 2) {
      // Two pixels wide on a raster: two neighbouring thin lines, the pixels a stroked pen
      // would cover, without stroking the outline of every segment of the plan.
      SetPen({line.pen.colour, 1});
      // The second line lies below a mostly level line and to the right of a mostly upright one.
      // From (0,0) to (10,3) the run across is longer, so it goes from (0,1) to (10,4).
      const QPoint side =
          std::abs(to.x() - from.x()) >= std::abs(to.y() - from.y()) ? QPoint(0, 1) : QPoint(1, 0);
      m_painter.drawLine(from, to);
      m_painter.drawLine(from + side, to + side);
      return;
    }
    SetPen(line.pen);
    m_painter.drawLine(from, to);
  }

  // Painted without a test against the exposed area, as polygons are.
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
    // The box excludes its right and bottom edges while QRect's corners are inclusive, hence the 1
    // taken off: 10 to 20 becomes 10 to 19, a width of 10.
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
      // No stroke stands for "no pen", so the remembered one is declared invalid. Otherwise a
      // following line with the earlier stroke would skip SetPen and be drawn with no pen.
      m_penKnown = false;
    }
    SetBrush(ellipse.fill);
    m_painter.drawEllipse(QRect(PointOf({ellipse.box.left, ellipse.box.top}),
                                PointOf({ellipse.box.right - 1, ellipse.box.bottom - 1})));
  }

  // Finds the baseline start relative to the anchor, as Qt places text by its baseline, then
  // paints the background and the text over it. An upright text adds the anchor to that offset; a
  // turned one moves the origin to the anchor instead, so the offset turns with the text.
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
    SetFont(text.points, text.bold);
    // Glyph runs come from the measured advances of the regular face.
    double runWidth = 0.0;
    // The width from GlyphRunOf counts only when a run came back; a run given up halfway leaves a
    // partial sum.
    const std::optional<QGlyphRun> run =
        m_raster && !text.bold ? GlyphRunOf(s, text.points, runWidth) : std::nullopt;
    // The top anchors lie one ascent above the baseline; BaselineLeft takes that back below.
    QPointF offset(0.0, metrics.ascent());
    if (text.anchor == draw::Anchor::TopCentre || text.anchor == draw::Anchor::TopRight) {
      const double width = run ? runWidth : metrics.horizontalAdvance(s);
      offset.rx() -= text.anchor == draw::Anchor::TopCentre ? width / 2.0 : width;
    } else if (text.anchor == draw::Anchor::BaselineLeft) {
      offset.ry() = 0.0;
    }
    const QPoint at = PointOf(text.at);
    const bool turned = text.escapement != 0;
    if (turned) {
      QTransform t = m_base;
      t.translate(at.x(), at.y());
      // Qt turns clockwise for positive angles and the escapement counts the other way in tenths
      // of a degree: 900 becomes -90 and the text reads upwards.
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
    if (run) {
      m_painter.drawGlyphRun(offset, *run);
    } else {
      m_painter.drawText(offset, s);
    }
    // Without this the next primitives would be turned as well.
    if (turned) m_painter.setWorldTransform(m_base);
  }

  // Without a paged device the break is ignored and painting goes on over the same surface.
  void operator()(const draw::PageBreak&) {
    if (m_pages != nullptr) m_pages->newPage();
  }

  void operator()(const draw::Clip& clip) {
    // The clip rectangle is read in the painter's current coordinates, so the base transform is
    // set first. Its right and bottom are passed on unchanged and belong to the clipped area,
    // unlike those of a rectangle.
    m_painter.setWorldTransform(m_base);
    if (!clip.rect) {
      m_painter.setClipping(false);
      return;
    }
    const draw::DeviceRect& r = *clip.rect;
    m_painter.setClipRect(QRect(QPoint(static_cast<int>(r.left), static_cast<int>(r.top)),
                                QPoint(static_cast<int>(r.right), static_cast<int>(r.bottom))));
  }

private:
  // Compares the box around the two points, given in any order; touching the edge counts as
  // meeting. A slanting line may pass although it misses the area itself.
  bool Meets(draw::Point a, draw::Point b) const {
    if (m_exposed.isNull()) return true;
    return std::max(a.x, b.x) >= m_exposed.left() && std::min(a.x, b.x) <= m_exposed.right() &&
           std::max(a.y, b.y) >= m_exposed.top() && std::min(a.y, b.y) <= m_exposed.bottom();
  }

  // The glyphs of a text placed by the measurer's advances (the fonts are not kerned, so this
  // is where the text layout puts them), without shaping the text again: a plan of 10 000
  // segments paints some 40 000 texts. Empty for characters the font has no glyph for; they
  // go through the text layout and its fallback fonts.
  std::optional<QGlyphRun> GlyphRunOf(const QString& s, double points, double& width) {
    Glyphs* glyphs = nullptr;
    for (Glyphs& g : m_glyphs) {
      if (g.points == points) glyphs = &g;
    }
    if (glyphs == nullptr) {
      QRawFont raw = QRawFont::fromFont(ArialFont(points));
      // Points become pixels at the device's resolution: 9 points at 96 dots per inch are 12
      // pixels.
      raw.setPixelSize(points * m_painter.device()->logicalDpiY() / 72.0);
      m_glyphs.push_back({points, raw, std::vector<quint32>(kGlyphCacheSize, kUnknownGlyph)});
      // Taken after the push_back, which may move the entries; nothing is added while the pointer
      // is in use.
      glyphs = &m_glyphs.back();
    }
    if (!glyphs->raw.isValid()) return std::nullopt;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(s.size());
    positions.reserve(s.size());
    width = 0.0;
    for (const QChar c : s) {
      const char16_t code = c.unicode();
      // Also turns away both halves of a surrogate pair and the "…" of a shortened text, which lie
      // far above the limit.
      if (code >= kGlyphCacheSize) return std::nullopt;
      quint32& glyph = glyphs->index[code];
      // The index is looked up once per character and size. A missing glyph is remembered as 0, so
      // the next text with it goes to the layout without another search.
      if (glyph == kUnknownGlyph) {
        const QList<quint32> found = glyphs->raw.glyphIndexesForString(QString(c));
        glyph = found.isEmpty() ? 0 : found.front();
      }
      if (glyph == 0) return std::nullopt;
      indexes.push_back(glyph);
      // Each glyph starts at the sum of the advances before it: 6, 5 and 7 give starts at 0, 6 and
      // 11 and a width of 18.
      positions.push_back({width, 0.0});
      width += m_measurer.Advance(code, points);
    }
    QGlyphRun run;
    run.setRawFont(glyphs->raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
  }

  static QPolygon PolygonOf(const std::vector<draw::Point>& points) {
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const draw::Point& p : points) polygon << PointOf(p);
    return polygon;
  }

  void SetPen(const draw::Stroke& stroke) {
    // m_pen means something only while m_penKnown is set.
    if (m_penKnown && stroke == m_pen) return;
    QPen pen(ColourOf(stroke.colour));
    // Widths 0 and 1 both give a cosmetic pen, which stays one pixel wide under any transform.
    if (stroke.width <= 1) {
      // The thinnest line of the device, drawn without stroking.
      pen.setWidth(0);
      pen.setCosmetic(true);
    } else {
      pen.setWidth(static_cast<int>(stroke.width));
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
    }
    if (stroke.dotted) pen.setStyle(Qt::DotLine);
    m_painter.setPen(pen);
    m_pen = stroke;
    m_penKnown = true;
  }

  void SetTextPen(draw::Rgb colour) {
    // A text's pen is a thin pen of its colour.
    SetPen({colour, 1});
  }

  void SetBrush(const std::optional<draw::Rgb>& fill) {
    // An empty fill is a value of its own, "no brush", and m_brush also starts empty. The flag
    // tells the two apart, so the first unfilled shape does not keep the brush the painter came
    // with.
    if (m_brushKnown && fill == m_brush) return;
    if (fill) {
      m_painter.setBrush(ColourOf(*fill));
    } else {
      m_painter.setBrush(Qt::NoBrush);
    }
    m_brush = fill;
    m_brushKnown = true;
  }

  void SetFont(double points, bool bold) {
    if (points == m_fontPoints && bold == m_fontBold) return;
    QFont font = ArialFont(points);
    font.setBold(bold);
    m_painter.setFont(font);
    m_fontPoints = points;
    m_fontBold = bold;
  }

  QPainter& m_painter;
  QPagedPaintDevice* m_pages;
  DeviceMeasurer m_measurer;
  QTransform m_base;
  bool m_raster;  // pixels (a widget, an image), not a vector page
  static constexpr char16_t kGlyphCacheSize = 0x250;  // Latin with the Polish letters
  static constexpr quint32 kUnknownGlyph = 0xFFFFFFFF;
  struct Glyphs {
    double points;
    QRawFont raw;
    std::vector<quint32> index;  // by UTF-16 code below kGlyphCacheSize
  };
  std::vector<Glyphs> m_glyphs;
  QRect m_exposed;
  draw::Stroke m_pen;
  bool m_penKnown = false;
  std::optional<draw::Rgb> m_brush;
  bool m_brushKnown = false;
  // No real size equals -1, so the first text sets its font.
  double m_fontPoints = -1.0;
  bool m_fontBold = false;
};

}  // namespace

// One visitor serves the whole list, passed to std::visit by reference, so its remembered state
// and glyph tables carry over between items and end with the call. The painter keeps the last pen,
// brush, font and clip.
void PaintPrimitives(QPainter& painter, const draw::DrawList& list, QPagedPaintDevice* pages,
                     const QRect* exposed) {
  Painter paint(painter, pages, exposed);
  for (const draw::Primitive& item : list.items) std::visit(paint, item);
}

}  // namespace telva::qtdraw
