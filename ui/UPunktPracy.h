// The operating-point chart window TPunktPracy: two tabs, "Charakterystyka katalogowa" (the
// given points, the fitted parabola and its formula) and "Charakterystyka rzeczywista" (the
// pump of a segment with heads in m H2O and its operating point after a calculation). The
// drawing is decided by DrawPumpChart; the tabs only paint it at their size.
#pragma once

#include "reports/PumpChart.h"

#include <QDialog>
#include <QWidget>

#include <optional>

class QTabWidget;

namespace telva {

// One tab's drawing, made again at every paint for the tab's size.
class PumpChartView : public QWidget {
  Q_OBJECT

public:
  PumpChartView(PumpChartKind kind, QWidget* parent);

  void SetInput(std::optional<PumpChartInput> input);
  const std::optional<PumpChartInput>& Input() const { return m_input; }
  // What the last paint drew (none when nothing was drawn).
  const std::optional<PumpChartGeometry>& LastGeometry() const { return m_geometry; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  PumpChartKind m_kind;
  std::optional<PumpChartInput> m_input;
  std::optional<PumpChartGeometry> m_geometry;
};

class TPunktPracy : public QDialog {
  Q_OBJECT

public:
  explicit TPunktPracy(QWidget* parent = nullptr);

  // Shows `subject` modally, the first tab selected.
  void Open(const PumpChartSubject& subject);
  // Takes `subject` without showing the window (the window shows it when opened).
  void SetSubject(const PumpChartSubject& subject);

  QTabWidget* Tabs() const { return m_tabs; }
  PumpChartView* CatalogueView() const { return m_catalogue; }
  PumpChartView* RealView() const { return m_real; }

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void TabChanged(int index);

  PumpChartSubject m_subject;
  QTabWidget* m_tabs = nullptr;
  PumpChartView* m_catalogue = nullptr;
  PumpChartView* m_real = nullptr;
};

}  // namespace telva
