/*
 * Draws small sketches of pipe fittings and tees with plain painter calls, and wraps them in two
 * widgets of fixed size. Shapes are given in sheet units, and Sheet converts them to pixels, so
 * one set of numbers serves a picture of any size. PaintFitting selects a sketch by the Fitting
 * value; PaintTeeSchematics draws three tee patterns side by side and can frame one. The widgets
 * hold only what to draw and call these functions from their paint events. Both functions save and
 * restore the painter, so callers get their pen, brush and font back.
 */
#include "ui/FittingPictures.h"

#include <QMouseEvent>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace telva {
namespace {

// The segment's own walls are drawn heavier than those of its neighbours.
const QPen kSegmentPen(Qt::black, 2.0);
// Grey and thin, for the pipe next to the segment; the contrast tells which side of the fitting
// belongs to the segment.
const QPen kNeighbourPen(QColor(90, 90, 90), 1.0);
const QPen kThinPen(Qt::black, 1.0);

// Places points given on a 100 × 50 sheet into the rectangle.
class Sheet {
public:
  // Keeps a reference to the painter, so a Sheet must not outlive it.
  Sheet(QPainter& painter, const QRect& rect) : m_painter(painter), m_rect(rect) {}

  // Width and height are scaled separately, so a sheet in a square is stretched in height. In the
  // rectangle at (62, 2) of 56 × 56 pixels, P(50, 25) gives x = 62 + 28 = 90 and y = 2 + 28 = 30.
  QPointF P(double x, double y) const {
    return {m_rect.left() + x * m_rect.width() / 100.0, m_rect.top() + y * m_rect.height() / 50.0};
  }
  void Line(double x1, double y1, double x2, double y2, const QPen& pen) {
    m_painter.setPen(pen);
    m_painter.drawLine(P(x1, y1), P(x2, y2));
  }
  // Both walls of a pipe from x1 to x2 with the half heights h1 at x1 and h2 at x2.
  void Walls(double x1, double h1, double x2, double h2, const QPen& pen) {
    // Walls lie symmetrically about the axis y = 25: a half height of 16 puts them at y = 9 and y
    // = 41. Different values for h1 and h2 draw a cone.
    Line(x1, 25 - h1, x2, 25 - h2, pen);
    Line(x1, 25 + h1, x2, 25 + h2, pen);
  }
  // A vertical step of both walls at x from half height h1 to h2.
  void Step(double x, double h1, double h2, const QPen& pen) {
    Line(x, 25 - h1, x, 25 - h2, pen);
    Line(x, 25 + h1, x, 25 + h2, pen);
  }
  // The shaft runs in sheet units, but the head is measured in pixels and keeps its size in every
  // picture.
  void Arrow(double x1, double y1, double x2, double y2) {
    m_painter.setPen(kThinPen);
    const QPointF a = P(x1, y1);
    const QPointF b = P(x2, y2);
    m_painter.drawLine(a, b);
    // The angle is taken from the converted points, because unequal scaling would otherwise turn
    // the head away from the shaft.
    const double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
    constexpr double kHead = 6.0;
    constexpr double kSpread = 0.45;
    QPolygonF head;
    // The two back corners lie 6 pixels from the tip, 0.45 radians to either side of the shaft.
    // For an arrow to the right that is about 5.4 pixels back and 2.6 up or down.
    head << b << b - QPointF(kHead * std::cos(angle - kSpread), kHead * std::sin(angle - kSpread))
         << b - QPointF(kHead * std::cos(angle + kSpread), kHead * std::sin(angle + kSpread));
    m_painter.setBrush(Qt::black);
    m_painter.drawPolygon(head);
    // The brush must be cleared again, or the next rectangle, ellipse or path would be filled
    // black.
    m_painter.setBrush(Qt::NoBrush);
  }
  // The point is the left end of the text's baseline, so the letters stand above y.
  void Text(double x, double y, const QString& text) {
    m_painter.setPen(Qt::black);
    m_painter.drawText(P(x, y), text);
  }
  QPainter& Painter() { return m_painter; }

private:
  QPainter& m_painter;
  QRect m_rect;
};

// A pipe bend of 90°: in from the left along y = 33, turning upwards around (cx, cy).
void Bend(Sheet& s, double radius, int segments) {
  // The radius belongs to the pipe's axis and must exceed kHalf for the inner wall to exist. With
  // 18 the centre is at y = 15 and the walls have radii 12 and 24, which puts the inlet walls at y
  // = 27 and 39.
  constexpr double kCx = 45.0;
  constexpr double kHalf = 6.0;
  const double cy = 33.0 - radius;
  QPainter& p = s.Painter();
  p.setPen(kSegmentPen);
  for (double r : {radius - kHalf, radius + kHalf}) {
    // Straight inlet, the bend, straight outlet upwards.
    const double yWall = cy + r;
    s.Line(4, yWall, kCx, yWall, kSegmentPen);
    QPainterPath path;
    path.moveTo(s.P(kCx, yWall));
    // Zero segments means a smooth bend, drawn as 24 short chords. Otherwise each segment is one
    // chord: 3 give steps of 30°, 2 give steps of 45°.
    const int steps = segments == 0 ? 24 : segments;
    for (int i = 1; i <= steps; ++i) {
      // The angle starts at the bottom of the circle. At 0 the point is (45, cy + r), the end of
      // the inlet; at 90° it is (45 + r, cy), where the outlet begins, so the wall has no gaps.
      const double a = (std::numbers::pi / 2.0) * i / steps;
      path.lineTo(s.P(kCx + r * std::sin(a), cy + r * std::cos(a)));
    }
    // The path is open, so this relies on the painter having no brush; a brush would fill the area
    // under the curve.
    p.drawPath(path);
    s.Line(kCx + r, cy, kCx + r, 1, kSegmentPen);
  }
  s.Arrow(8, 33, 30, 33);
  s.Arrow(kCx + radius, 12, kCx + radius, 3);
}

}  // namespace

// Paints background and frame first, then the sketch on a sheet 3 pixels inside the rectangle. A
// value without a case would leave just the empty frame.
void PaintFitting(QPainter& painter, Fitting fitting, const QRect& rect) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect, Qt::white);
  painter.setPen(kThinPen);
  // Drawn one pixel smaller, because a rectangle outlined with a 1-pixel pen reaches one pixel
  // past its width and height and would lose its right and bottom edges.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  QFont font = painter.font();
  font.setPointSize(8);
  painter.setFont(font);
  Sheet s(painter, rect.adjusted(3, 3, -3, -3));
  switch (fitting) {
    case Fitting::ConeAtStart:
      // The wide pipe is the neighbour here; cone and narrow pipe belong to the segment and get
      // the heavy pen. The thin line at y = 43 spans the cone from x = 34 to 64, the length marked
      // L.
      s.Walls(4, 16, 34, 16, kNeighbourPen);
      s.Walls(34, 16, 64, 8, kSegmentPen);
      s.Walls(64, 8, 96, 8, kSegmentPen);
      s.Text(8, 23, "D");
      s.Text(46, 48, "L");
      s.Line(34, 43, 64, 43, kThinPen);
      s.Arrow(70, 25, 92, 25);
      break;
    case Fitting::ConeAtEnd:
      // The same narrowing, but now the wide pipe and the cone are the segment's and the narrow
      // pipe is the neighbour's.
      s.Walls(4, 16, 36, 16, kSegmentPen);
      s.Walls(36, 16, 66, 8, kSegmentPen);
      s.Walls(66, 8, 96, 8, kNeighbourPen);
      s.Text(84, 23, "d");
      s.Text(48, 48, "L");
      s.Line(36, 43, 66, 43, kThinPen);
      s.Arrow(8, 25, 30, 25);
      break;
    case Fitting::ContractionAtStart:
      s.Walls(4, 16, 50, 16, kNeighbourPen);
      // A sudden change has no length, so the walls jump at x = 50: the upper one from y = 9 to
      // 17, the lower one from 41 to 33.
      s.Step(50, 16, 8, kSegmentPen);
      s.Walls(50, 8, 96, 8, kSegmentPen);
      s.Text(10, 23, "D");
      s.Arrow(60, 25, 90, 25);
      break;
    case Fitting::DiffuserAtEnd:
      s.Walls(4, 8, 38, 8, kSegmentPen);
      s.Walls(38, 8, 66, 16, kSegmentPen);
      s.Walls(66, 16, 96, 16, kNeighbourPen);
      s.Text(46, 12, QString::fromUtf8("α"));
      s.Text(84, 23, "D");
      s.Arrow(8, 25, 32, 25);
      break;
    case Fitting::ExpansionAtEnd:
      s.Walls(4, 8, 50, 8, kSegmentPen);
      // This sketch and the next have the same outline; only the pens change sides, and with them
      // the marked diameter and the arrow.
      s.Step(50, 8, 16, kSegmentPen);
      s.Walls(50, 16, 96, 16, kNeighbourPen);
      s.Text(84, 23, "D");
      s.Arrow(10, 25, 40, 25);
      break;
    case Fitting::ExpansionAtStart:
      s.Walls(4, 8, 50, 8, kNeighbourPen);
      s.Step(50, 8, 16, kSegmentPen);
      s.Walls(50, 16, 96, 16, kSegmentPen);
      s.Text(10, 23, "d");
      s.Arrow(60, 25, 90, 25);
      break;
    case Fitting::BlindTee:
      // The upper wall is left open from x = 42 to 58 for the stub, which the thick bar at y = 4
      // closes. Both arrows follow the run, since nothing flows through the stub.
      s.Line(4, 17, 42, 17, kSegmentPen);
      s.Line(58, 17, 96, 17, kSegmentPen);
      s.Line(4, 33, 96, 33, kSegmentPen);
      s.Line(42, 17, 42, 5, kSegmentPen);
      s.Line(58, 17, 58, 5, kSegmentPen);
      s.Line(38, 4, 62, 4, QPen(Qt::black, 4.0));
      s.Arrow(10, 25, 36, 25);
      s.Arrow(64, 25, 90, 25);
      break;
    case Fitting::Orifice:
      s.Walls(4, 14, 96, 14, kSegmentPen);
      s.Line(50, 11, 50, 5, QPen(Qt::black, 4.0));
      s.Line(50, 39, 50, 45, QPen(Qt::black, 4.0));
      s.Line(56, 18, 56, 32, kThinPen);
      s.Text(59, 29, "d");
      s.Arrow(10, 25, 36, 25);
      break;
    case Fitting::BentElbow:
      Bend(s, 18, 0);
      s.Text(52, 44, "R");
      break;
    case Fitting::ThreeSegmentElbow: Bend(s, 18, 3); break;
    case Fitting::TwoSegmentElbow: Bend(s, 18, 2); break;
    case Fitting::GateValve: {
      s.Walls(4, 9, 96, 9, kSegmentPen);
      // Body, the gate partly lowered into the bore, stem and handwheel.
      s.Line(40, 16, 40, 6, kSegmentPen);
      s.Line(60, 16, 60, 6, kSegmentPen);
      s.Line(40, 6, 60, 6, kSegmentPen);
      painter.setBrush(QColor(160, 160, 160));
      painter.setPen(kThinPen);
      // Painted after the walls, so the grey gate covers the upper one. Its lower edge at y = 27
      // leaves 7 units free above the lower wall at y = 34, and the line at x = 64 marks exactly
      // this opening as H.
      painter.drawRect(QRectF(s.P(46, 8), s.P(54, 27)));
      painter.setBrush(Qt::NoBrush);
      s.Line(50, 6, 50, 1, kSegmentPen);
      s.Line(42, 1, 58, 1, kSegmentPen);
      s.Line(64, 27, 64, 34, kThinPen);
      s.Text(66, 33, "H");
      s.Text(84, 45, "d");
      s.Arrow(8, 25, 30, 25);
      break;
    }
    case Fitting::GlobeValve: {
      s.Walls(4, 9, 30, 9, kSegmentPen);
      s.Walls(70, 9, 96, 9, kSegmentPen);
      painter.setPen(kSegmentPen);
      // The oval touches x = 30 and x = 70, where the pipe walls stop. It is drawn before the grey
      // brush is set and so stays unfilled.
      painter.drawEllipse(QRectF(s.P(30, 8), s.P(70, 42)));
      // The seat across the body and the plug on its stem.
      s.Line(42, 39, 50, 25, kSegmentPen);
      s.Line(50, 25, 58, 11, kSegmentPen);
      painter.setBrush(QColor(160, 160, 160));
      painter.setPen(kThinPen);
      painter.drawRect(QRectF(s.P(45, 17), s.P(55, 23)));
      painter.setBrush(Qt::NoBrush);
      s.Line(50, 17, 50, 1, kSegmentPen);
      s.Line(42, 1, 58, 1, kSegmentPen);
      s.Arrow(6, 25, 26, 25);
      break;
    }
    case Fitting::OtherLoss:
      s.Walls(4, 9, 34, 9, kSegmentPen);
      s.Walls(66, 9, 96, 9, kSegmentPen);
      painter.setPen(QPen(Qt::black, 1.0, Qt::DashLine));
      // The dashed box stands for a fitting of unspecified shape, so the pipe walls end at its
      // sides.
      painter.drawRect(QRectF(s.P(34, 8), s.P(66, 42)));
      s.Text(44, 31, QString::fromUtf8("ζ = ?"));
      break;
    case Fitting::Device:
      s.Walls(4, 6, 30, 6, kSegmentPen);
      s.Walls(70, 6, 96, 6, kSegmentPen);
      painter.setBrush(QColor(235, 235, 235));
      painter.setPen(kSegmentPen);
      // The box is filled before the text is drawn; the other way round it would cover the label.
      painter.drawRect(QRectF(s.P(30, 6), s.P(70, 44)));
      painter.setBrush(Qt::NoBrush);
      s.Text(40, 30, QString::fromUtf8("ΔP, Q"));
      s.Arrow(6, 25, 26, 25);
      break;
  }
  painter.restore();
}

// Works in fixed coordinates of a 180 × 60 field, not in a rectangle of the caller's. framed
// counts from 1, and a value outside 1..3 draws no frame.
void PaintTeeSchematics(QPainter& painter, bool diverging, int framed) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRect(0, 0, 180, 60), Qt::white);
  // Each sketch is 56 pixels wide and starts 60 after the one before, which leaves gaps of 4; the
  // third ends at 178.
  constexpr std::array<int, 3> kLeft = {2, 62, 122};
  QFont font = painter.font();
  font.setPointSize(7);
  painter.setFont(font);
  for (int pattern = 1; pattern <= 3; ++pattern) {
    const int left = kLeft[static_cast<std::size_t>(pattern - 1)];
    Sheet s(painter, QRect(left, 2, 56, 56));
    // The leg that is the segment itself is shaded: at the segment's start a diverging tee
    // feeds it, at its end a converging tee takes its water. The run flows left to right.
    const QColor shade(200, 215, 240);
    // Shading comes before the walls so that their lines stay on top. Pattern 2 shades the branch
    // in both directions of flow; patterns 1 and 3 shade the right leg when diverging and the left
    // leg when converging.
    if (pattern == 2) {
      painter.fillRect(QRectF(s.P(40, 32), s.P(60, 49)), shade);
    } else if (diverging) {
      painter.fillRect(QRectF(s.P(60, 18), s.P(96, 32)), shade);
    } else {
      painter.fillRect(QRectF(s.P(4, 18), s.P(40, 32)), shade);
    }
    // The run along y 18..32 of a 100 × 50 sheet, the branch downwards from its middle.
    s.Line(4, 18, 96, 18, kSegmentPen);
    s.Line(4, 32, 40, 32, kSegmentPen);
    s.Line(60, 32, 96, 32, kSegmentPen);
    s.Line(40, 32, 40, 49, kSegmentPen);
    s.Line(60, 32, 60, 49, kSegmentPen);
    if (pattern != 3) {
      // Main passage and branch: the run flows on, the branch takes or brings water.
      s.Arrow(8, 25, 36, 25);
      s.Arrow(64, 25, 92, 25);
      if (diverging) {
        s.Arrow(50, 30, 50, 47);
      } else {
        s.Arrow(50, 47, 50, 30);
      }
    } else if (diverging) {
      // Symmetrical: in through the branch, out to both sides.
      s.Arrow(50, 48, 50, 30);
      s.Arrow(44, 25, 12, 25);
      s.Arrow(56, 25, 88, 25);
    } else {
      // Symmetrical: in from both sides, out through the branch.
      s.Arrow(12, 25, 40, 25);
      s.Arrow(88, 25, 60, 25);
      s.Arrow(50, 30, 50, 48);
    }
    if (pattern == framed) {
      painter.setPen(QPen(Qt::black, 1.0, Qt::DotLine));
      // With 55 the outline covers 56 pixels, the width of the sketch.
      painter.drawRect(QRect(left, 2, 55, 55));
    }
  }
  painter.restore();
}

FittingPicture::FittingPicture(Fitting fitting, QSize size, QWidget* parent)
    : QWidget(parent), m_fitting(fitting) {
  setFixedSize(size);
}

void FittingPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintFitting(painter, m_fitting, rect());
}

// The fixed size equals the field that PaintTeeSchematics fills, so sketch and widget coordinates
// are the same.
TeePicture::TeePicture(bool diverging, QWidget* parent) : QWidget(parent), m_diverging(diverging) {
  setFixedSize(180, 60);
  setCursor(Qt::PointingHandCursor);
}

// Stores the choice and asks for a repaint, which Qt carries out later through paintEvent.
void TeePicture::SetFramed(int pattern) {
  m_framed = pattern;
  update();
}

void TeePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintTeeSchematics(painter, m_diverging, m_framed);
}

void TeePicture::mousePressEvent(QMouseEvent* event) {
  // Sends the x position in whole pixels, not a pattern number: a press at 75.6 sends 75, which
  // lies in the second sketch (62 to 117). The frame does not move by itself; that takes a call of
  // SetFramed.
  emit PatternPressed(static_cast<int>(event->position().x()));
  // Accepting the event keeps the press from being passed on to the parent widget.
  event->accept();
}

}  // namespace telva
