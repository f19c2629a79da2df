// Line drawings of the fittings shown by the local-loss editor: each a function of the painter
// and the rectangle it fills, so that the editor's panels and the tests paint the same picture.
#pragma once

#include <QPainter>
#include <QRect>
#include <QWidget>

namespace telva {

enum class Fitting {
  ConeAtStart,         // wide previous pipe narrowing into the segment
  ConeAtEnd,           // the segment narrowing into the next pipe
  ContractionAtStart,  // sudden step down into the segment
  DiffuserAtEnd,       // the segment widening at an angle into the next pipe
  ExpansionAtEnd,      // sudden step up into the next pipe
  ExpansionAtStart,    // sudden step up from the previous pipe into the segment
  BlindTee,
  Orifice,
  BentElbow,
  ThreeSegmentElbow,
  TwoSegmentElbow,
  GateValve,
  GlobeValve,
  OtherLoss,
  Device,
};

void PaintFitting(QPainter& painter, Fitting fitting, const QRect& rect);

// The three schematics of a tee (diverging at the start of the segment, or converging at its
// end) side by side, each framed at 56 × 56 from x = 2, 62 and 122; `framed` (1..3) is drawn
// with a dotted frame, 0 none.
void PaintTeeSchematics(QPainter& painter, bool diverging, int framed);

// A fixed picture of a fitting.
class FittingPicture : public QWidget {
  Q_OBJECT

public:
  FittingPicture(Fitting fitting, QSize size, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Fitting m_fitting;
};

// The 180 × 60 picture of a tee's three patterns; a press chooses the pattern under it.
class TeePicture : public QWidget {
  Q_OBJECT

public:
  TeePicture(bool diverging, QWidget* parent = nullptr);

  void SetFramed(int pattern);
  int Framed() const { return m_framed; }

signals:
  void PatternPressed(int x);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  bool m_diverging;
  int m_framed = 0;
};

}  // namespace telva
