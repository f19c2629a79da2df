// The schematic window TSchemat ("Schemat sieci"): the network drawn as a plan, in black and
// white or coloured by a distribution, magnified, zoomed by a rubber band and printed.
// Created once with the main window and shown modally by "Schemat" and "Rozkłady".
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "reports/Primitives.h"
#include "reports/SchematicDrawing.h"

#include <QDialog>
#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QRubberBand;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace telva {

class TSchemat;

// The image of the drawing inside the scroll box: the client size times the magnification;
// only the exposed part is painted.
class SchematicImage : public QWidget {
  Q_OBJECT

public:
  explicit SchematicImage(TSchemat& window, QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TSchemat& m_window;
};

class TSchemat : public QDialog {
  Q_OBJECT

public:
  // `openHelp` opens the help page of a context number.
  TSchemat(Document& doc, Dialogs& dialogs, std::function<void(int)> openHelp,
           QWidget* parent = nullptr);

  // "Schemat" (false) and "Rozkłady" (true): sets the mode and shows the window modally.
  int Open(bool colourMode);

  // How the printer is chosen: the print dialog by default; tests set a PDF file instead.
  void SetPrinterChooser(std::function<bool(QPrinter&)> choose) { m_choosePrinter = choose; }

  int ZoomFactor() const { return m_zoom; }
  DistributionKind Kind() const { return m_kind; }
  SchematicOptions Options() const;
  // The transform of the last drawing, when it was drawn.
  const std::optional<SchematicTransform>& Transform() const { return m_transform; }
  SchematicImage* Image() const { return m_image; }
  QScrollArea* ScrollBox() const { return m_scroll; }

  // Handlers, as the controls run them.
  void SpeedButtonClick();
  void ZoomChanged(int factor);
  void RestoreScaleClick();
  void ApplyClick();
  void PrintClick();
  // The printout on a printer already chosen.
  bool PrintSchematic(QPrinter& printer);

  // The rubber band on the image, in image coordinates.
  void BandStart(QPoint at);
  void BandMove(QPoint at);
  void BandEnd(QPoint at);

  // The drawing of the image's size, rebuilt when something changed; `report` shows "Za mały
  // fragment" when the window is too small.
  const draw::DrawList& Drawing(bool report);
  // Everything changed: draws again and repaints.
  void Redraw();

protected:
  void showEvent(QShowEvent* event) override;
  // A resize of the scroll box fits the image to it.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Once the window is shown: the drawing, made unless a paint made it at this size already.
  void DrawShown();
  void BuildControls();
  // Shows the mode and the distribution from the shared flags.
  void ShowDistribution();
  void BoundEdited(int index, const QString& text);
  void FitImage();

  Document& m_doc;
  Dialogs& m_dialogs;
  std::function<void(int)> m_openHelp;
  std::function<bool(QPrinter&)> m_choosePrinter;

  int m_zoom = 1;
  DistributionKind m_kind = DistributionKind::Pressures;
  bool m_kindChosen = false;  // DistributionKind 0 until the first showing
  std::optional<SchematicTransform> m_transform;
  draw::DrawList m_drawing;
  bool m_drawingValid = false;
  bool m_dragging = false;
  QPoint m_dragStart;
  QRubberBand* m_band = nullptr;

  QScrollArea* m_scroll = nullptr;
  SchematicImage* m_image = nullptr;
  QWidget* m_speedButtons = nullptr;
  std::array<QToolButton*, 3> m_speed{};
  QCheckBox* m_cbRozbiory = nullptr;
  QCheckBox* m_cbOdcinki = nullptr;
  QCheckBox* m_cbWezly = nullptr;
  QRadioButton* m_rbAll = nullptr;
  QRadioButton* m_rbShort = nullptr;
  QSpinBox* m_udSkala = nullptr;
  QFrame* m_legend = nullptr;
  std::array<QLabel*, 5> m_boxes{};
  std::array<QLineEdit*, 4> m_bounds{};  // top to bottom: bound 4, 3, 2, 1
  QLabel* m_unit = nullptr;
};

}  // namespace telva
