#include "ui/pages/PumpCataloguePage.h"

#include "model/NumberText.h"
#include "ui/GridModel.h"
#include "ui/GridView.h"
#include "ui/pages/Controls.h"

#include <QComboBox>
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
    : QWidget(parent), m_doc(doc), m_host(host) {
  m_model = new GridModel(m_doc, dialogs, std::nullopt, m_doc.pompgrid, this);
  auto* group = new QGroupBox(Q("DANE  POMPY"), this);
  group->setToolTip(Q("Służy do wpisania nowych danych lub odczytu istniejących"));
  m_edTyp = Edit("EdTyp", nullptr, group, false);
  m_cbJedGPom = new QComboBox(group);
  m_cbJedGPom->setObjectName("CBjedGPom");
  m_cbJedGPom->setToolTip(Q("Wybór jednostek"));
  m_cbJedGPom->setMaxVisibleItems(5);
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
  m_pumpGrid->setFixedSize(200 + 2 * m_pumpGrid->frameWidth() + 1,
                           24 + 10 * 20 + 2 * m_pumpGrid->frameWidth() + 1);
  m_pumpGrid->resultsShown = [this] { return m_doc.flags.ResultsShown; };
  m_bbDodajPompe = new QToolButton(group);
  m_bbDodajPompe->setObjectName("BBDodajPompe");
  m_bbDodajPompe->setText(Q("→"));
  m_bbDodajPompe->setToolTip(Q("Umieść pompę w katalogu"));
  m_bbDodajPompe->setEnabled(false);
  connect(m_bbDodajPompe, &QToolButton::clicked, this,
          [this] { m_host.NotYetAvailable(Q("Umieść pompę w katalogu")); });
  auto* form = new QFormLayout(group);
  form->addRow(Q("Typ lub nazwa:"), m_edTyp);
  form->addRow(Q("Jednostka strumienia:"), m_cbJedGPom);
  form->addRow(Q("Charakterystyka:"), m_pumpGrid);

  m_listBoxPomp = new QListWidget(this);
  m_listBoxPomp->setObjectName("ListBoxPomp");
  connect(m_listBoxPomp, &QListWidget::currentRowChanged, this, &PumpCataloguePage::ShowPump);
  auto* removePump =
      Button("Usuń z katalogu", "BuUsunPompe", "Wskazaną pompę usuń z katalogu", this);
  auto* chart = Button("Wykres", "BuWykres", "Pokaż charakterystykę wskazanej pompy", this);
  connect(removePump, &QPushButton::clicked, this,
          [this] { m_host.NotYetAvailable(Q("Usuń z katalogu")); });
  connect(chart, &QPushButton::clicked, this, [this] { m_host.NotYetAvailable(Q("Wykres")); });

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

void PumpCataloguePage::ShowPump(int index) {
  TextGrid& grid = m_doc.pompgrid;
  for (int r = 1; r < grid.RowCount(); ++r) {
    grid.SetText(r, 0, "");
    grid.SetText(r, 1, "");
  }
  if (index < 0 || index >= m_doc.PumpCount()) {
    m_edTyp->setText(Q("--"));
    m_model->RefreshTexts();
    return;
  }
  if (m_listBoxPomp->count() != m_doc.PumpCount()) {
    const QSignalBlocker block(m_listBoxPomp);
    m_listBoxPomp->clear();
    for (const PumpItem& item : m_doc.pumps) m_listBoxPomp->addItem(Q(item.name));
  }
  {
    const QSignalBlocker block(m_listBoxPomp);
    m_listBoxPomp->setCurrentRow(index);
  }
  const TPompa& pump = m_doc.pumps[static_cast<std::size_t>(index)].pump;
  m_edTyp->setText(Q(pump.Name));
  if (pump.FlowUnit >= kFirstVolumetricUnit && pump.FlowUnit <= kFlowUnitCount) {
    m_cbJedGPom->setCurrentIndex(pump.FlowUnit - kFirstVolumetricUnit);
    grid.SetText(0, 0, PompgridFlowHeading(pump.FlowUnit));
  }
  for (int p = 0; p < pump.PointCount && p + 1 < grid.RowCount(); ++p) {
    grid.SetText(p + 1, 0, FormatGeneral(pump.Q[static_cast<std::size_t>(p)], 7));
    grid.SetText(p + 1, 1, FormatGeneral(pump.H[static_cast<std::size_t>(p)], 7));
  }
  m_model->RefreshTexts();
}

}  // namespace telva::pages
