/*
 * Builds a scrolled page with a settings form above a table of sources, and writes each user
 * change straight into the document. The edit handlers store the typed value and then call
 * SettingEdited, which marks the document and, where asked, hides the results. Checks for
 * impossible values wait until an edit is left, and run in SettingsLeft. In the other direction
 * ShowSettings fills the controls from a ready view without setting off the edit handlers. The row
 * buttons run document commands on the sources table, and the outcome is handed back to the view.
 */
#include "ui/pages/DataPage.h"

#include "model/CellRules.h"
#include "model/CellText.h"
#include "model/RowReversal.h"
#include "model/TableCommands.h"
#include "ui/GridModel.h"
#include "ui/GridView.h"
#include "ui/pages/Controls.h"
#include "ui/pages/TableRows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace telva::pages {

DataPage::DataPage(Document& doc, Dialogs& dialogs, OnceDialogs& told, PageHost& host,
                   QWidget* parent)
    : QWidget(parent), m_doc(doc), m_dialogs(dialogs), m_told(told), m_host(host) {
  // Created first because the table view further down is constructed on it.
  m_model = new GridModel(m_doc, m_dialogs, TableKind::Sources, m_doc.zrodlaGrid, this);
  auto* settings = new QGroupBox(this);
  m_edObiekt = Edit("EdObiekt", "Dowolny tekst ", settings, false);
  m_edObliczenie =
      Edit("Edobliczenie", "Numer lub nazwa obliczenia lub dowolny tekst", settings, false);
  m_cbJnp = new QComboBox(settings);
  m_cbJnp->setObjectName("CBjnp");
  // Items keep the order of kFlowUnits, so the combo index is the position in that table;
  // FlowUnitChosen and ShowSettings both rely on this.
  for (const FlowUnitInfo& unit : kFlowUnits) m_cbJnp->addItem(Q(unit.name));
  m_edChro = Edit("EdChro", nullptr, settings, true);
  m_edDLz = Edit("EdDLz", "Składnik długości odcinków", settings, true);
  m_edT = Edit("EdT", nullptr, settings, true);
  m_edGe = Edit("EdGe", nullptr, settings, true);
  m_edLe = Edit("EdLe", nullptr, settings, true);
  m_laT = new QLabel(Q("Temperatura wody"), settings);
  m_laGe = new QLabel(settings);
  m_laLe = new QLabel(settings);

  auto* fluidBox = new QGroupBox(Q("Rodzaj płynu"), settings);
  fluidBox->setObjectName("RadioGroup1");
  m_fluid = new QButtonGroup(this);
  auto* fluidLayout = new QVBoxLayout(fluidBox);
  // Ids are given explicitly as 0 and 1. FluidChosen reads 0 as water, and ShowSettings finds the
  // button to check by the same number, so the order of the captions is part of the meaning.
  int id = 0;
  for (const char* item : {"WODA", "INNA CIECZ"}) {
    auto* radio = new QRadioButton(Q(item), fluidBox);
    m_fluid->addButton(radio, id++);
    fluidLayout->addWidget(radio);
  }
  auto* criterionBox = new QGroupBox(Q("Kryterium doboru średnic"), settings);
  criterionBox->setObjectName("RadioGroup2");
  m_criterion = new QButtonGroup(this);
  auto* criterionLayout = new QVBoxLayout(criterionBox);
  // Numbering starts again for the second group: 0 is sizing by unit pressure loss, 1 by velocity,
  // as CriterionChosen expects.
  id = 0;
  for (const char* item : {"jednostkowa strata ciśnienia", "prędkość liniowa"}) {
    auto* radio = new QRadioButton(Q(item), criterionBox);
    m_criterion->addButton(radio, id++);
    criterionLayout->addWidget(radio);
  }

  auto* form = new QGridLayout(settings);
  form->addWidget(new QLabel(Q("Obiekt"), settings), 0, 0);
  form->addWidget(m_edObiekt, 0, 1, 1, 3);
  form->addWidget(new QLabel(Q("Obliczenie"), settings), 1, 0);
  form->addWidget(m_edObliczenie, 1, 1, 1, 3);
  form->addWidget(new QLabel(Q("Jednostka dla strumieni"), settings), 2, 0);
  form->addWidget(m_cbJnp, 2, 1);
  form->addWidget(new QLabel(Q("Najczęściej występująca chropowatość [mm]"), settings), 3, 0);
  form->addWidget(m_edChro, 3, 1);
  form->addWidget(new QLabel(Q("Długość zastępująca opory miejscowe [%]"), settings), 4, 0);
  form->addWidget(m_edDLz, 4, 1);
  form->addWidget(fluidBox, 2, 2, 3, 1);
  auto* properties = new QGridLayout;
  properties->addWidget(m_laT, 0, 0);
  properties->addWidget(m_edT, 0, 1);
  properties->addWidget(m_laGe, 1, 0);
  properties->addWidget(m_edGe, 1, 1);
  properties->addWidget(m_laLe, 2, 0);
  properties->addWidget(m_edLe, 2, 1);
  form->addLayout(properties, 2, 3, 3, 1);
  form->addWidget(criterionBox, 0, 4, 5, 1);

  auto* sourcesBox = new QGroupBox(Q("OPIS  ŹRÓDEŁ"), this);
  m_sources = new TableView(m_model, HeadingLayout::Insets, sourcesBox);
  m_sources->setObjectName("ZrodlaGrid");
  const QString number = QStringLiteral("-99999.99");
  const QString coordinate = QStringLiteral("-2147483648");
  // One sample text for each column, from the left; the first, empty one belongs to the margin.
  // The coordinate sample is the lowest 32-bit integer, whose 11 characters are the most such a
  // number can take.
  m_sources->FitColumns({QString(), QString(kMaxNameLength, QLatin1Char('N')), number, number,
                         coordinate, coordinate});
  m_sources->setMinimumWidth(560);
  auto* atEnd = Button("na &koniec", "BuZrodlaK", "Wstaw nowy wiersz na koniec tabeli", sourcesBox);
  auto* between = Button("&między", "BuZrodlaM", "Wstaw nowy wiersz między wiersze", sourcesBox);
  auto* remove = Button("Kasuj  ", "BuZrodlaKasuj", "Kasuj wskazany wiersz", sourcesBox);
  connect(atEnd, &QPushButton::clicked, this, &DataPage::InsertRowAtEnd);
  connect(between, &QPushButton::clicked, this, &DataPage::InsertRowBetween);
  connect(remove, &QPushButton::clicked, this, &DataPage::DeleteRow);
  auto* sourceSide = new QVBoxLayout;
  sourceSide->addWidget(atEnd);
  sourceSide->addWidget(between);
  sourceSide->addWidget(remove);
  sourceSide->addSpacing(12);
  for (const char* text :
       {"Rzędna lustra [m] - rzędna lustra wody lub ", "rzędna linii ciśnienia licząc od punktu",
        "odniesienia (np. poziomu morza).", "Rzędna terenu [m] - w węźle źródłowym.",
        "X , Y - współrzędne węzła na schemacie"}) {
    sourceSide->addWidget(new QLabel(Q(text), sourcesBox));
  }
  sourceSide->addStretch();
  auto* sourcesLayout = new QHBoxLayout(sourcesBox);
  sourcesLayout->addWidget(m_sources);
  sourcesLayout->addLayout(sourceSide);

  auto* layout = new QVBoxLayout(ScrolledContent(this));
  layout->addWidget(settings);
  layout->addWidget(sourcesBox, 1);

  // textEdited, activated and idClicked are emitted for user actions only, not for setText,
  // setCurrentIndex or setChecked. ShowSettings can therefore fill the controls without marking
  // the document as modified; textChanged or currentIndexChanged would break that.
  connect(m_edObiekt, &QLineEdit::textEdited, this, &DataPage::TitleTextEdited);
  connect(m_edObliczenie, &QLineEdit::textEdited, this, &DataPage::TitleTextEdited);
  connect(m_cbJnp, &QComboBox::activated, this, &DataPage::FlowUnitChosen);
  connect(m_edChro, &QLineEdit::textEdited, this, &DataPage::RoughnessEdited);
  connect(m_edDLz, &QLineEdit::textEdited, this, &DataPage::LossLengthEdited);
  connect(m_fluid, &QButtonGroup::idClicked, this, &DataPage::FluidChosen);
  connect(m_edT, &QLineEdit::textEdited, this, &DataPage::TemperatureEdited);
  connect(m_edGe, &QLineEdit::textEdited, this, &DataPage::DensityEdited);
  connect(m_edLe, &QLineEdit::textEdited, this, &DataPage::ViscosityEdited);
  // editingFinished comes on Enter as well as on losing the focus. Temperature and density go
  // through PropertiesLeft, which applies the settings before the check; viscosity and the loss
  // length go directly to the check.
  connect(m_edT, &QLineEdit::editingFinished, this, &DataPage::PropertiesLeft);
  connect(m_edGe, &QLineEdit::editingFinished, this, &DataPage::PropertiesLeft);
  connect(m_edLe, &QLineEdit::editingFinished, this, &DataPage::SettingsLeft);
  connect(m_edDLz, &QLineEdit::editingFinished, this, &DataPage::SettingsLeft);
  connect(m_criterion, &QButtonGroup::idClicked, this, &DataPage::CriterionChosen);
  for (QLineEdit* edit : {m_edChro, m_edDLz, m_edT, m_edGe, m_edLe})
    ShowTypingMessagesOnLeave(edit, m_typing);

  // The sources table's rules.
  m_sources->resultsShown = [this] { return m_doc.flags.ResultsShown; };
  connect(m_sources, &TableView::EnterPressed, this, &DataPage::InsertRowAtEnd);
  MoveRowsByMargin(m_sources, m_doc, [this](const CommandOutcome& outcome) {
    ApplyTableOutcome(m_sources, outcome);
  });
  // Runs when the current cell is about to change and finishes the cell being left. It returns
  // true on each path, so this table does not hold the user in a cell.
  m_sources->SetSelectRule([this](int fromRow, int fromCol, int toRow, int) {
    // The row being left may lie past the end of the grid, for example after rows were removed;
    // then there is no cell to finish.
    if (fromRow >= m_doc.zrodlaGrid.RowCount()) return true;
    LeaveSourceCell(m_doc, fromRow, fromCol, toRow);
    m_model->RefreshTexts();
    m_host.HideResults();
    return true;
  });
  connect(m_model, &GridModel::CellEdited, this, [this] { m_host.HideResults(); });
  m_sources->SetCurrentCell(1, 1);
}

// The view goes before the model it shows.
DataPage::~DataPage() { delete m_sources; }

void DataPage::Entered() {
  ClearDisplacedEndNodes(m_doc);
  m_edObiekt->setFocus();
}

void DataPage::FocusObject() { m_edObiekt->setFocus(); }

std::string DataPage::RoughnessText() const { return S(m_edChro->text()); }

// The fluid and criterion indexes must be 0 or 1, the ids given in the constructor, because
// button() returns null for an unknown id and the result is used at once.
void DataPage::ShowSettings(const SettingsView& view) {
  m_edObiekt->setText(Q(view.objectText));
  m_edObliczenie->setText(Q(view.calcText));
  m_cbJnp->setCurrentIndex(view.flowUnitIndex);
  m_edChro->setText(Q(view.roughness));
  m_edDLz->setText(Q(view.lossLength));
  m_fluid->button(view.fluidIndex)->setChecked(true);
  m_edT->setText(Q(view.temperature));
  m_edT->setEnabled(view.temperatureEnabled);
  m_laT->setEnabled(view.temperatureEnabled);
  m_edGe->setText(Q(view.density));
  m_edLe->setText(Q(view.viscosity));
  m_edGe->setReadOnly(view.propertiesReadOnly);
  m_edLe->setReadOnly(view.propertiesReadOnly);
  m_laGe->setText(Q(view.densityLabel));
  m_laLe->setText(Q(view.viscosityLabel));
  m_criterion->button(view.criterionIndex)->setChecked(true);
}

// --- Settings ------------------------------------------------------------------------------

void DataPage::SettingEdited(bool hideResults) {
  // The remembered fault belongs to the settings as they were before this change. Forgetting it
  // lets the same message appear again if the new value is impossible too, and clearing the copy
  // makes this happen once for each fault told.
  if (!m_toldFault.empty()) {
    m_told.Forget(m_toldFault);
    m_toldFault.clear();
  }
  m_doc.flags.DataModified = true;
  m_doc.flags.AnalysisStale = true;
  // Titles and the loss length pass false: the data still count as modified and the analysis as
  // stale, but the results stay on the screen.
  if (hideResults) {
    ShowResultColumns(m_doc, false);
    m_host.HideResults();
  }
}

void DataPage::TitleTextEdited() {
  SetTitleTexts(m_doc.settings, S(m_edObiekt->text()), S(m_edObliczenie->text()));
  SettingEdited(false);
}

// The combo counts from 0 and SetFlowUnit from 1, so the first item, index 0, is passed as 1. The
// unit has to be set before the headings are written, since SetGridHeadings reads it from the
// settings.
void DataPage::FlowUnitChosen(int index) {
  SetFlowUnit(m_doc.settings, index + 1);
  SettingEdited(true);
  SetGridHeadings(m_doc.grid, m_doc.settings);
  m_host.NetworkTextsChanged();
}

void DataPage::RoughnessEdited(const QString& text) {
  // A named object, so that it lives until the handler returns; an unnamed temporary would be
  // destroyed at the end of this statement, before the parsing below.
  const TypingCheck check(m_typing);
  ParseReal(S(text), m_doc.settings.DefaultRoughness, m_typing);
  SettingEdited(true);
  // With no segments counted yet, the first data row follows the default roughness. It takes the
  // typed text and not the parsed number, so typing 0.5 puts "0", "0." and "0.5" into the cell in
  // turn.
  if (m_doc.counts.SegmentRowCount == 0) {
    m_doc.grid.SetText(1, Grid::Roughness, S(text));
    m_host.NetworkTextsChanged();
  }
}

void DataPage::LossLengthEdited(const QString& text) {
  const TypingCheck check(m_typing);
  ParseReal(S(text), m_doc.settings.LossLengthPercent, m_typing);
  // The results stay shown, but the calculation report is cleared separately below.
  SettingEdited(false);
  m_host.ClearCalculationReport();
}

void DataPage::FluidChosen(int id) {
  m_doc.settings.Fluid = id == 0 ? FluidKind::Water : FluidKind::OtherLiquid;
  SettingEdited(true);
  // The new fluid must already be stored here, because ApplySettings works from the settings and
  // what it returns is what the host is given to refresh.
  m_host.RefreshSettings(ApplySettings(m_doc.settings));
}

// Only stores the number, as the density handler does; ApplySettings is left to PropertiesLeft, so
// it does not run at each keystroke.
void DataPage::TemperatureEdited(const QString& text) {
  const TypingCheck check(m_typing);
  ParseReal(S(text), m_doc.settings.Temperature, m_typing);
  SettingEdited(true);
}

void DataPage::DensityEdited(const QString& text) {
  const TypingCheck check(m_typing);
  ParseReal(S(text), m_doc.settings.Density, m_typing);
  SettingEdited(true);
}

void DataPage::ViscosityEdited(const QString& text) {
  const TypingCheck check(m_typing);
  ParseReal(S(text), m_doc.settings.Viscosity, m_typing);
  SettingEdited(true);
}

void DataPage::PropertiesLeft() {
  // A message box taking the focus while the user types is no leaving of the edit.
  if (QApplication::activeModalWidget() != nullptr) return;
  m_host.RefreshSettings(ApplySettings(m_doc.settings));
  // Called directly within the slot, so sender() in SettingsLeft still gives the edit that was
  // left.
  SettingsLeft();
}

void DataPage::SettingsLeft() {
  // Checked here as well because viscosity and the loss length arrive without passing through
  // PropertiesLeft.
  if (QApplication::activeModalWidget() != nullptr) return;
  const std::string fault = ImpossibleSettingsMessage(m_doc.settings);
  // An empty message means that the settings are possible and the edit may be left.
  if (fault.empty()) return;
  auto* edit = qobject_cast<QLineEdit*>(sender());
  m_dialogs.Information(fault);
  m_told.Remember(fault);
  // The page keeps its own copy of the text so that SettingEdited knows which message to forget.
  m_toldFault = fault;
  // The focus goes back only after the message is closed, with the whole text selected so that
  // typing replaces it.
  if (edit != nullptr) {
    edit->setFocus();
    edit->selectAll();
  }
}

// Rewrites the diameter cells of the network table for the new criterion. Each filled cell is
// split into a name and a velocity limit, and both are formatted again by DiameterCellText; blank
// cells stay as they are.
void DataPage::CriterionChosen(int id) {
  const bool byUnitLoss = id == 0;
  // idClicked also comes when the button already checked is clicked; without this return such a
  // click would rewrite the table and hide the results.
  if (m_doc.settings.SizingCriterion == byUnitLoss) return;
  m_doc.settings.SizingCriterion = byUnitLoss;
  TextGrid& grid = m_doc.grid;
  // Row 0 holds the headings, so the data start at row 1.
  for (int r = 1; r < grid.RowCount(); ++r) {
    const std::string& cell = grid.Text(r, Grid::Diameter);
    if (TrimSpaces(cell).empty()) continue;
    std::string name;
    double vmax = 1.0;
    CellDiameter(cell, name, vmax);
    grid.SetText(r, Grid::Diameter, DiameterCellText(name, vmax, byUnitLoss, kVmaxPaddingFile));
  }
  SetGridHeadings(grid, m_doc.settings);
  SettingEdited(true);
  m_host.NetworkTextsChanged();
}

// --- Sources table -------------------------------------------------------------------------

void DataPage::InsertRowAtEnd() {
  // The telva:: prefix is needed: inside the class the plain name finds the member function, which
  // hides the document command of the same name. The same holds for the two methods below.
  ApplyTableOutcome(m_sources, telva::InsertRowAtEnd(m_doc, TableKind::Sources, RoughnessText()),
                    true);
}

void DataPage::InsertRowBetween() {
  ApplyTableOutcome(m_sources, telva::InsertRowBetween(m_doc, TableKind::Sources,
                                                       m_sources->LastRow(), RoughnessText()));
}

void DataPage::DeleteRow() {
  ApplyTableOutcome(m_sources, telva::DeleteRow(m_doc, TableKind::Sources, m_sources->LastRow(),
                                                RoughnessText(), m_dialogs));
}

}  // namespace telva::pages
