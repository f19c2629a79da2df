/*
 * Shows one pump as two charts on tabs, with the window caption following the selected tab.
 * SetSubject turns the subject into one input per view, and each view lays its chart out as a list
 * of primitives for its current size and then paints that list. The first tab is selected again
 * whenever the window is shown or activated.
 */
#include "ui/UPunktPracy.h"

#include "reports/DeviceTerms.h"
#include "reports/PaintPrimitives.h"
#include "ui/pages/Controls.h"

#include <QEvent>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace telva {

using pages::Q;

PumpChartView::PumpChartView(PumpChartKind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
  // Qt no longer clears the background, so paintEvent has to fill the whole rectangle itself, even
  // without an input.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 240);
}

void PumpChartView::SetInput(std::optional<PumpChartInput> input) {
  m_input = std::move(input);
  // The old geometry belongs to the old input; LastGeometry has none until the next paint.
  m_geometry.reset();
  update();
}

void PumpChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  m_geometry.reset();
  if (!m_input) return;
  draw::DrawList list;
  const qtdraw::DeviceMeasurer measurer(this);
  draw::Canvas canvas(list, measurer, {0, 0, width(), height()});
  PumpChartInput input = *m_input;
  // The view's own kind overrides the one that came with the input.
  input.kind = m_kind;
  m_geometry = DrawPumpChart(canvas, width(), height(), input);
  painter.setRenderHint(QPainter::Antialiasing, true);
  qtdraw::PaintPrimitives(painter, list);
}

TPunktPracy::TPunktPracy(QWidget* parent) : QDialog(parent) {
  setObjectName("PunktPracy");
  setModal(true);
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName("PageControl1");
  m_catalogue = new PumpChartView(PumpChartKind::Catalogue, m_tabs);
  m_catalogue->setObjectName("TabKatalog");
  m_real = new PumpChartView(PumpChartKind::Real, m_tabs);
  m_real->setObjectName("TabRzeczywista");
  m_tabs->addTab(m_catalogue, Q("Charakterystyka katalogowa"));
  m_tabs->addTab(m_real, Q("Charakterystyka rzeczywista"));
  connect(m_tabs, &QTabWidget::currentChanged, this, &TPunktPracy::TabChanged);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_tabs);
  resize(760, 560);
  m_tabs->setCurrentIndex(0);
}

void TPunktPracy::SetSubject(const PumpChartSubject& subject) {
  m_subject = subject;
  m_catalogue->SetInput(ChartInput(subject, PumpChartKind::Catalogue));
  m_real->SetInput(ChartInput(subject, PumpChartKind::Real));
  m_tabs->setCurrentIndex(0);
  // currentChanged is not emitted when tab 0 was already selected, so the caption of the new
  // subject is set by a direct call.
  TabChanged(0);
}

void TPunktPracy::Open(const PumpChartSubject& subject) {
  SetSubject(subject);
  exec();
}

void TPunktPracy::showEvent(QShowEvent* event) {
  m_tabs->setCurrentIndex(0);
  QDialog::showEvent(event);
}

void TPunktPracy::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_tabs->setCurrentIndex(0);
  QDialog::changeEvent(event);
}

void TPunktPracy::TabChanged(int index) {
  setWindowTitle(Q(index == 1 ? m_subject.realCaption : m_subject.catalogueCaption));
}

}  // namespace telva
