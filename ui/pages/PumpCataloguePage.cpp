/*
 * Holds the data of one pump in a form, beside the list of the catalogue. Picking a list entry
 * copies that pump from m_doc.pumps into the form; the arrow button goes the other way and adds
 * the form's data as a new pump. List rows and m_doc.pumps share one index, so a change to the
 * pumps must be followed in the list. The characteristic is kept in m_doc.pompgrid, and the model
 * has to be refreshed after code writes there. The list's signals are blocked while code changes
 * it, since a change of row reloads the form.
 */
#include "ui/pages/PumpCataloguePage.h"

#include "files/PumpCatalogue.h"
#include "model/NumberText.h"
#include "reports/PumpChart.h"
#include "ui/GridModel.h"
#include "ui/GridView.h"
#include "ui/pages/Controls.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace telva::pages {

PumpCataloguePage::PumpCataloguePage(Document& doc, Dialogs& dialogs, PageHost& host,
                                     QWidget* parent)
    : QWidget(parent), m_doc(doc), m_dialogs(dialogs), m_host(host) {
  m_model = new GridModel(m_doc, dialogs, std::nullopt, m_doc.pompgrid, this);
  auto* group = new QGroupBox(Q("DANE  POMPY"), this);
  group->setToolTip(Q("Służy do wpisania nowych danych lub odczytu istniejących"));
  m_edTyp = Edit("EdTyp", nullptr, group, false);
  m_cbJedGPom = new QComboBox(group);
  m_cbJedGPom->setObjectName("CBjedGPom");
  m_cbJedGPom->setToolTip(Q("Wybór jednostek"));
  m_cbJedGPom->setMaxVisibleItems(5);
  // The list's index is the unit number less kFirstVolumetricUnit, so index 0 stands for the first
  // volumetric unit. Every conversion between the two on this page relies on this order.
  for (int unit = kFirstVolumetricUnit; unit <= kFlowUnitCount; ++unit) {
    m_cbJedGPom->addItem(Q(FlowUnitOf(unit).name));
  }
  m_cbJedGPom->setCurrentIndex(m_doc.pumpUnit - kFirstVolumetricUnit);
  m_pumpGrid = new TableView(m_model, HeadingLayout::Halves, group);
  m_pumpGrid->setObjectName("Pompgrid");
  m_pumpGrid->horizontalHeader()->setFixedHeight(24);
  m_pumpGrid->setColumnWidth(0, 100);
  m_pumpGrid->setColumnWidth(1, 100);
  m_pumpGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_pumpGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Exactly two columns of 100 and a 24 pixel heading with ten rows of 20, plus the frame on both
  // sides and one pixel. With a frame of 1 that is 203 by 227. The scroll bars are off, so a
  // change to the rows or columns needs a change here.
  m_pumpGrid->setFixedSize(200 + 2 * m_pumpGrid->frameWidth() + 1,
                           24 + 10 * 20 + 2 * m_pumpGrid->frameWidth() + 1);
  m_pumpGrid->resultsShown = [this] { return m_doc.flags.ResultsShown; };
  m_bbDodajPompe = new QToolButton(group);
  m_bbDodajPompe->setObjectName("BBDodajPompe");
  m_bbDodajPompe->setText(Q("→"));
  m_bbDodajPompe->setToolTip(Q("Umieść pompę w katalogu"));
  m_bbDodajPompe->setEnabled(false);
  connect(m_bbDodajPompe, &QToolButton::clicked, this, &PumpCataloguePage::AddPumpClicked);
  // The activated signal comes only from a choice by the user, so setting the index in ShowPump
  // does not run UnitChosen.
  connect(m_cbJedGPom, &QComboBox::activated, this, &PumpCataloguePage::UnitChosen);
  // A click into the data of a pump enables putting it into the catalogue.
  m_pumpGrid->viewport()->installEventFilter(this);
  m_edTyp->installEventFilter(this);
  m_cbJedGPom->installEventFilter(this);
  auto* form = new QFormLayout(group);
  form->addRow(Q("Typ lub nazwa:"), m_edTyp);
  form->addRow(Q("Jednostka strumienia:"), m_cbJedGPom);
  form->addRow(Q("Charakterystyka:"), m_pumpGrid);

  m_listBoxPomp = new QListWidget(this);
  m_listBoxPomp->setObjectName("ListBoxPomp");
  connect(m_listBoxPomp, &QListWidget::currentRowChanged, this, &PumpCataloguePage::ShowPump);
  // A click on the row that is already current changes no row and gives no currentRowChanged. This
  // connection reloads the pump then too, replacing what was typed in the form.
  connect(m_listBoxPomp, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowPump(m_listBoxPomp->row(item)); });
  auto* removePump =
      Button("Usuń z katalogu", "BuUsunPompe", "Wskazaną pompę usuń z katalogu", this);
  auto* chart = Button("Wykres", "BuWykres", "Pokaż charakterystykę wskazanej pompy", this);
  connect(removePump, &QPushButton::clicked, this, &PumpCataloguePage::RemovePumpClicked);
  connect(chart, &QPushButton::clicked, this, &PumpCataloguePage::ChartClicked);

  auto* catalogue = new QVBoxLayout;
  catalogue->addWidget(new QLabel(Q("Katalog"), this));
  catalogue->addWidget(m_listBoxPomp);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(removePump);
  buttons->addWidget(chart);
  catalogue->addLayout(buttons);
  auto* layout = new QHBoxLayout(ScrolledContent(this));
  layout->addWidget(group, 0, Qt::AlignTop);
  layout->addWidget(m_bbDodajPompe, 0, Qt::AlignVCenter);
  layout->addLayout(catalogue);
  layout->addStretch();
}

// The view goes before the model it shows.
PumpCataloguePage::~PumpCataloguePage() { delete m_pumpGrid; }

void PumpCataloguePage::Entered() { m_pumpGrid->setFocus(); }

void PumpCataloguePage::DisableAddPump() { m_bbDodajPompe->setEnabled(false); }

void PumpCataloguePage::Refresh() {
  RefillList();
  const QSignalBlocker block(m_cbJedGPom);
  m_cbJedGPom->setCurrentIndex(m_doc.pumpUnit - kFirstVolumetricUnit);
  m_model->Refresh();
}

bool PumpCataloguePage::eventFilter(QObject* watched, QEvent* event) {
  // Mouse presses on the grid arrive at its viewport, not at the view, so the viewport is what is
  // watched. The event is only observed and still reaches the control.
  if (event->type() == QEvent::MouseButtonPress &&
      (watched == m_pumpGrid->viewport() || watched == m_edTyp || watched == m_cbJedGPom)) {
    m_bbDodajPompe->setEnabled(true);
  }
  return QWidget::eventFilter(watched, event);
}

int PumpCataloguePage::SelectedPump() const {
  const QList<QListWidgetItem*> selected = m_listBoxPomp->selectedItems();
  if (selected.isEmpty()) return -1;
  const int index = m_listBoxPomp->row(selected.front());
  // A list row with no pump behind it counts as no selection, so a result of 0 or more can be used
  // as an index into m_doc.pumps.
  return index < m_doc.PumpCount() ? index : -1;
}

void PumpCataloguePage::RefillList() {
  // Clearing the list moves the current row to -1; unblocked, that would call ShowPump and empty
  // the form. After a refill no pump is selected.
  const QSignalBlocker block(m_listBoxPomp);
  m_listBoxPomp->clear();
  for (const PumpItem& item : m_doc.pumps) m_listBoxPomp->addItem(Q(item.name));
}

void PumpCataloguePage::UnitChosen(int index) {
  if (index < 0) return;
  const int unit = kFirstVolumetricUnit + index;
  m_doc.pumpUnit = unit;
  // The numbers typed are not converted: they are read in the new unit.
  m_doc.pompgrid.SetText(0, 0, std::string(" G [") + FlowUnitOf(unit).name + "]");
  m_model->RefreshTexts();
}

void PumpCataloguePage::AddPumpClicked() {
  // The cells keep what is typed at every keystroke: a cell still open counts as typed.
  if (!AddPumpToCatalogue(m_doc, S(m_edTyp->text()), m_cbJedGPom->currentIndex(), m_dialogs)) {
    return;
  }
  const QSignalBlocker block(m_listBoxPomp);
  // The new pump is the last in the document and goes last in the list, so the indexes still agree
  // and the selection need not be rebuilt.
  m_listBoxPomp->addItem(Q(m_doc.pumps.back().name));
}

void PumpCataloguePage::RemovePumpClicked() {
  const int index = SelectedPump();
  if (!RemovePumpFromCatalogue(m_doc, index)) return;
  // Pumps after the removed one move down by one: with pump 2 removed, the former pump 3 is now 2.
  // The refill is silent, so the form is emptied by a call of its own.
  RefillList();
  ShowPump(-1);
}

void PumpCataloguePage::ChartClicked() {
  const int index = SelectedPump();
  if (index < 0) {
    m_dialogs.Information("Brak katalogu pomp lub żadna pompa nie została wskazana");
    return;
  }
  // The chart is drawn from the catalogue's pump, not from what is typed in the form.
  m_host.ShowPumpChart(CataloguePumpSubject(m_doc, index));
}

void PumpCataloguePage::ShowPump(int index) {
  TextGrid& grid = m_doc.pompgrid;
  // All rows below the heading are emptied first, so a pump with fewer points leaves none of the
  // previous pump's values behind.
  for (int r = 1; r < grid.RowCount(); ++r) {
    grid.SetText(r, 0, "");
    grid.SetText(r, 1, "");
  }
  if (index < 0 || index >= m_doc.PumpCount()) {
    m_edTyp->setText(Q("--"));
    m_model->RefreshTexts();
    return;
  }
  // A caller outside the page may come before the list has followed the document; the row must
  // exist before it can be made current.
  if (m_listBoxPomp->count() != m_doc.PumpCount()) RefillList();
  {
    // Without the block, setting the row would call ShowPump again from within itself.
    const QSignalBlocker block(m_listBoxPomp);
    m_listBoxPomp->setCurrentRow(index);
  }
  const TPompa& pump = m_doc.pumps[static_cast<std::size_t>(index)].pump;
  m_edTyp->setText(Q(pump.Name));
  // Units 1..3 (read from older files) are not offered by the list: no item is selected.
  const bool offered = pump.FlowUnit >= kFirstVolumetricUnit && pump.FlowUnit <= kFlowUnitCount;
  m_cbJedGPom->setCurrentIndex(offered ? pump.FlowUnit - kFirstVolumetricUnit : -1);
  // The heading takes any known unit, including those the list does not offer. A number outside
  // the range leaves the heading as it was.
  if (pump.FlowUnit >= 1 && pump.FlowUnit <= kFlowUnitCount) {
    grid.SetText(0, 0, std::string(" Q [") + FlowUnitOf(pump.FlowUnit).name + "]");
  }
  // Point p goes to row p + 1, below the heading. With 11 rows in the grid the last point shown is
  // p = 9, even if the pump can hold more.
  for (int p = 0; p < kPumpPointCapacity && p + 1 < grid.RowCount(); ++p) {
    const double q = pump.Q[static_cast<std::size_t>(p)];
    const double h = pump.H[static_cast<std::size_t>(p)];
    // Zero stands for a value not given and leaves its cell empty, each column for itself: a point
    // with Q 0 and H 30 shows only the 30. A negative H is shown, a negative Q is not.
    if (q > 0.0) grid.SetText(p + 1, 0, FormatFixed(q, 8, 2));
    if (h != 0.0) grid.SetText(p + 1, 1, FormatFixed(h, 8, 2));
  }
  m_model->RefreshTexts();
}

}  // namespace telva::pages
