/*
 * Builds the calculation page and keeps its widgets in step with the document. Entering the page
 * or reading data runs the preliminary analysis, and a variant button runs a calculation; both
 * return a set of control states that the Apply methods put on the buttons, labels and lists.
 * Report lines and counts live in m_doc, and the Refresh methods only copy them into the widgets,
 * so the document has to be changed before a refresh. Editing the multiplier or its mode drops the
 * results already shown. m_extent keeps the last known network extent, which later decides whether
 * the schematic views may be used.
 */
#include "ui/pages/CalculationPage.h"

#include "hydraulics/CalculationRun.h"
#include "model/CellText.h"
#include "ui/pages/Controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telva::pages {

// The document, dialogs and host are held by reference and must outlive the page. The widgets are
// given parents here, so Qt deletes them with the page and the member pointers own nothing.
CalculationPage::CalculationPage(Document& doc, Dialogs& dialogs, PageHost& host, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_dialogs(dialogs), m_host(host) {
  auto* analysis = new QGroupBox(Q("Raport z wstępnej analizy danych"), this);
  m_gridOsie = new QTableWidget(3, 5, analysis);
  m_gridOsie->setObjectName("GridOsie");
  m_gridOsie->setToolTip(Q("Taką sieć widzi program"));
  m_gridOsie->horizontalHeader()->hide();
  m_gridOsie->verticalHeader()->hide();
  m_gridOsie->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_gridOsie->setSelectionMode(QAbstractItemView::NoSelection);
  m_gridOsie->setFocusPolicy(Qt::NoFocus);
  m_gridOsie->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_gridOsie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The style's own minimum row height can be larger than the 22 pixels set below, so the minimum
  // is lowered first.
  m_gridOsie->verticalHeader()->setMinimumSectionSize(20);
  for (int c = 0; c < 4; ++c) m_gridOsie->setColumnWidth(c, 70);
  m_gridOsie->setColumnWidth(4, 120);
  m_gridOsie->setRowHeight(0, 22);
  m_gridOsie->setRowHeight(1, 22);
  m_gridOsie->setRowHeight(2, 28);
  // The grid is exactly as large as its cells plus the frame on both sides: 120 + 4 * 70 = 400
  // pixels wide and 28 + 2 * 22 = 72 high. With the scroll bars switched off, a changed column or
  // row size has to be changed here too, or cells are cut off.
  m_gridOsie->setFixedSize(120 + 4 * 70 + 2 * m_gridOsie->frameWidth(),
                           28 + 2 * 22 + 2 * m_gridOsie->frameWidth());
  // A new QTableWidget has no items and item() returns null for an empty cell. Filling all 15
  // cells once lets RefreshAnalysis set texts without a null check.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 5; ++c) m_gridOsie->setItem(r, c, new QTableWidgetItem);
  }
  m_listBoxAnalizaDanych = new QListWidget(analysis);
  m_listBoxAnalizaDanych->setObjectName("ListBoxAnalizaDanych");
  m_buSchemat = Button("Schemat", "BuSchemat", "Schemat w wersji czarno-białej", analysis);
  m_buDrukDanych = Button("Roboczy wydruk danych...", "BuDrukDanych", "Drukuje dane", analysis);
  m_buSchemat->setEnabled(false);
  m_buDrukDanych->setEnabled(false);
  connect(m_buSchemat, &QPushButton::clicked, this, [this] { m_host.OpenSchematic(false); });
  connect(m_buDrukDanych, &QPushButton::clicked, this, [this] { m_host.PrintDataTable(); });
  // The buttons under the counts keep the page within a 1024-pixel screen.
  auto* analysisLayout = new QVBoxLayout(analysis);
  analysisLayout->addWidget(m_gridOsie);
  auto* analysisButtons = new QHBoxLayout;
  analysisButtons->addWidget(m_buSchemat);
  analysisButtons->addWidget(m_buDrukDanych);
  analysisButtons->addStretch();
  analysisLayout->addLayout(analysisButtons);
  analysisLayout->addWidget(m_listBoxAnalizaDanych, 1);

  auto* calculation = new QGroupBox(Q("Obliczenia"), this);
  m_edMnoznik = Edit("Edmnoznik", "Przez tę liczbę zostaną przemnożone wszystkie rozbiory",
                     calculation, true);
  m_edMnoznik->setMaximumWidth(90);
  auto* modeBox = new QGroupBox(calculation);
  modeBox->setObjectName("RadioCoMulti");
  m_coMulti = new QButtonGroup(this);
  auto* modeLayout = new QVBoxLayout(modeBox);
  // The ids follow the order of the captions: 0 multiplies segment and node demands, 1 only
  // segment demands. MultiplierModeChosen and ShowHeldResults rely on this order.
  int id = 0;
  for (const char* item :
       {"mnożyć rozbiory odcinkowe i węzłowe", "mnożyć tylko rozbiory odcinkowe"}) {
    auto* radio = new QRadioButton(Q(item), modeBox);
    m_coMulti->addButton(radio, id++);
    modeLayout->addWidget(radio);
  }
  // Checking a button from code does not emit idClicked, so showing the document's mode does not
  // run MultiplierModeChosen.
  m_coMulti->button(m_doc.MultiplyNodeDemands ? 0 : 1)->setChecked(true);
  struct VariantControls {
    const char* caption;
    const char* name;
    const char* hint;
    const char* labelName;
    const char* labelHint;
    const char* colourName;
    const char* colourHint;
    // Index into the colour names added to each combo box below: 0 is "niebieski", 4 is "żółty"
    // and 2 is "czarny". Reordering those names changes the default colours.
    int colour;
  };
  static constexpr std::array<VariantControls, 3> kVariants = {{
      {"Wykonaj obliczenia", "BuOblicz", "Dobór średnic i obliczenia symulacyjne", "Lamulti1",
       "Mnożnik rozbiorów zastosowany w pierwszym wariancie", "CBkolorLi1",
       "Kolor linii ciśnienia dla pierwszego wariantu", 0},
      {"Drugi wariant obliczeń", "BuKolejneObli2",
       "Obliczenia dla drugiego wariantu rozbiorów i pomp", "Lamulti2",
       "Mnożnik rozbiorów zastosowany w drugim wariancie", "CBkolorLi2",
       "Kolor linii ciśnienia dla drugiego wariantu", 4},
      {"Trzeci wariant obliczeń", "BuKolejneObli3",
       "Obliczenia dla trzeciego wariantu rozbiorów i pomp", "LaMulti3",
       "Mnożnik rozbiorów zastosowany w trzecim wariancie", "CBkolorLi3",
       "Kolor linii ciśnienia dla trzeciego wariantu", 2},
  }};
  auto* calcLayout = new QGridLayout(calculation);
  calcLayout->addWidget(new QLabel(Q("Mnożnik rozbiorów dla kolejnych wariantów ="), calculation),
                        0, 0);
  calcLayout->addWidget(m_edMnoznik, 0, 1, 1, 2, Qt::AlignLeft);
  calcLayout->addWidget(modeBox, 1, 0, 1, 4);
  for (std::size_t v = 0; v < kVariants.size(); ++v) {
    const VariantControls& c = kVariants[v];
    m_buVariant[v] = Button(c.caption, c.name, c.hint, calculation);
    m_buVariant[v]->setEnabled(false);
    m_laMulti[v] = new QLabel(calculation);
    m_laMulti[v]->setObjectName(Q(c.labelName));
    m_laMulti[v]->setToolTip(Q(c.labelHint));
    m_laMulti[v]->hide();
    // Shown after a calculation without moving the controls beside it.
    QSizePolicy keep = m_laMulti[v]->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_laMulti[v]->setSizePolicy(keep);
    // An empty label would keep almost no width even with its size retained while hidden, so room
    // for a text as wide as "(999.999)" is reserved in advance.
    m_laMulti[v]->setMinimumWidth(m_laMulti[v]->fontMetrics().horizontalAdvance("(999.999)"));
    m_cbKolorLi[v] = new QComboBox(calculation);
    m_cbKolorLi[v]->setObjectName(Q(c.colourName));
    m_cbKolorLi[v]->setToolTip(Q(c.colourHint));
    for (const char* colour : {"niebieski", "zielony", "czarny", "czerwony", "żółty"}) {
      m_cbKolorLi[v]->addItem(Q(colour));
    }
    m_cbKolorLi[v]->setCurrentIndex(c.colour);
    // Rows 0 and 1 hold the multiplier and the mode box, so the variants take rows 2 to 4.
    const int row = static_cast<int>(v) + 2;
    calcLayout->addWidget(m_buVariant[v], row, 0);
    calcLayout->addWidget(m_laMulti[v], row, 1);
    calcLayout->addWidget(m_cbKolorLi[v], row, 2);
    // The index counts from 0 and the variants from 1. The lambda copies this number, so each
    // button keeps its own variant after the loop has moved on.
    const int variant = static_cast<int>(v) + 1;
    connect(m_buVariant[v], &QPushButton::clicked, this, [this, variant] { Calculate(variant); });
  }
  // textEdited is emitted for the user's typing but not for setText, so ShowMultiplier can fill
  // the edit without clearing the results.
  connect(m_edMnoznik, &QLineEdit::textEdited, this, &CalculationPage::MultiplierEdited);
  ShowTypingMessagesOnLeave(m_edMnoznik, m_typing);
  connect(m_coMulti, &QButtonGroup::idClicked, this, &CalculationPage::MultiplierModeChosen);

  auto* results = new QGroupBox(Q("Raport z przebiegu obliczeń i wyniki"), this);
  m_laRaport1 = new QLabel(results);
  m_laRaport1->setObjectName("LaRaport1");
  m_laRaport2 = new QLabel(results);
  m_laRaport2->setObjectName("LaRaport2");
  m_listBoxWyni = new QListWidget(results);
  m_listBoxWyni->setObjectName("ListBoxWyni");
  m_buRozklad = Button("Rozkłady", "BuRozklad",
                       "Schemat sieci w kolorach przedstawiających wyniki symulacji", results);
  m_buLiCi = Button("Rzędne linii ciśnień", "BuLiCi",
                    "Komplet wykresów piezometrycznych dla całej sieci", results);
  m_buDruWyni = Button("Wydruk tabeli wyników...", "BuDruWyni",
                       "Wydruki danych, wyników i zestawienia rur", results);
  auto* quit = Button("Koniec pracy", "BuKoniec2", nullptr, results);
  connect(m_buRozklad, &QPushButton::clicked, this, [this] { m_host.OpenSchematic(true); });
  m_buLiCi->setEnabled(false);
  connect(m_buLiCi, &QPushButton::clicked, this, [this] { m_host.OpenPiezo(); });
  m_buDruWyni->setEnabled(false);
  connect(m_buDruWyni, &QPushButton::clicked, this, [this] { m_host.OpenReportChooser(); });
  connect(quit, &QPushButton::clicked, this, &CalculationPage::QuitClicked);
  auto* reports = new QVBoxLayout;
  reports->addWidget(m_laRaport1);
  reports->addWidget(m_laRaport2);
  reports->addWidget(m_listBoxWyni, 1);
  reports->addStretch();
  auto* resultButtons = new QVBoxLayout;
  resultButtons->addWidget(m_buRozklad);
  resultButtons->addWidget(m_buLiCi);
  resultButtons->addWidget(m_buDruWyni);
  resultButtons->addStretch();
  resultButtons->addWidget(quit);
  auto* resultsLayout = new QHBoxLayout(results);
  resultsLayout->addLayout(reports, 1);
  resultsLayout->addLayout(resultButtons);

  auto* top = new QHBoxLayout;
  top->addWidget(analysis, 1);
  top->addWidget(calculation, 1);
  auto* layout = new QVBoxLayout(ScrolledContent(this));
  layout->addLayout(top);
  layout->addWidget(results, 1);

  // The lists appear and disappear with their lines; the page around them stays in place.
  for (QWidget* list :
       {static_cast<QWidget*>(m_listBoxWyni), static_cast<QWidget*>(m_listBoxAnalizaDanych)}) {
    QSizePolicy keep = list->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    list->setSizePolicy(keep);
    list->hide();
  }
  // Row 5 and column 3 lie past the variant controls and take up the spare space, which keeps
  // those controls together at the top left.
  calcLayout->setRowStretch(5, 1);
  calcLayout->setColumnStretch(3, 1);
}

// The values are positions in the colour list, one for each variant in order. Until the user picks
// other colours the result is {0, 4, 2}.
std::array<int, 3> CalculationPage::LineColourItems() const {
  std::array<int, 3> items{};
  for (std::size_t v = 0; v < items.size(); ++v) items[v] = m_cbKolorLi[v]->currentIndex();
  return items;
}

// --- Entering and leaving ----------------------------------------------------------------

void CalculationPage::Entered() {
  // The outcome tells which steps took place, and only those are carried over to the widgets. The
  // order matters: the extent is applied after the analysis controls because both can set the
  // schematic button, and clearing the report comes last so that the result buttons end up
  // disabled.
  const CalculationPageOutcome outcome = EnterCalculationPage(m_doc, m_dialogs);
  if (outcome.analysed) ApplyAnalysisControls(outcome.controls);
  if (outcome.extentComputed) ApplyExtent(outcome.extent);
  if (outcome.resultsCleared) ClearReport();
  m_host.RefreshTables();
  RefreshAnalysis();
  m_listBoxAnalizaDanych->setVisible(outcome.showAnalysisReport);
}

// The lines are removed from the document as well as from the list; otherwise the next
// RefreshAnalysis would fill the list again.
void CalculationPage::Left() {
  m_doc.analysisReport.clear();
  ClearAnalysisList();
}

// The extent is computed first because the analysis needs to know whether the schematic is
// unavailable. It is applied after the analysis controls, so it has the last word on the schematic
// button.
void CalculationPage::Analyse() {
  const NetworkExtent extent = ResetSchematicView(m_doc);
  ApplyAnalysisControls(PreliminaryAnalysis(m_doc, m_dialogs, extent.SchematicUnavailable));
  ApplyExtent(extent);
  m_host.RefreshTables();
  RefreshAnalysis();
  m_listBoxAnalizaDanych->setVisible(!m_doc.analysisReport.empty());
  // What the analysis writes is no step.
  m_doc.history.Absorb(m_doc);
}

// --- Calculation -------------------------------------------------------------------------

void CalculationPage::Calculate(int variant) {
  // The previous report is taken off the screen before the run, so old results are not on view
  // while the new ones are computed.
  m_listBoxWyni->clear();
  m_listBoxWyni->hide();
  m_laRaport1->clear();
  m_laRaport2->clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The multiplier goes in as the text typed in the edit. The last argument comes from the extent
  // stored by the latest analysis, so the page has to be analysed before it calculates.
  const RunControls controls = CalculateVariant(m_doc, variant, S(m_edMnoznik->text()), m_dialogs,
                                                !m_extent.SchematicUnavailable);
  QApplication::restoreOverrideCursor();
  ApplyRunControls(controls);
  m_host.RefreshTables();
  // The results are no step.
  m_doc.history.Absorb(m_doc);
}

void CalculationPage::CalculateDesign(const std::vector<std::string>& lines) {
  Entered();
  // What the analysis writes is no step.
  m_doc.history.Absorb(m_doc);
  // A failed analysis ends here, before variant 1 is calculated, and the tool's lines are not
  // added.
  if (m_doc.analysis.AnalysisFailed) return;
  Calculate(1);
  if (!m_doc.flags.ResultsShown) return;
  // The lines go in after the run, once its report is in the document. Two tool lines and a report
  // of five give a list of seven, with the tool's lines on top. The list was already filled by
  // Calculate, so it is filled again.
  m_doc.resultsReport.insert(m_doc.resultsReport.begin(), lines.begin(), lines.end());
  RefreshResultsReport();
  m_listBoxWyni->show();
}

// The number is parsed straight into the settings before ChangeDemandMultiplier, which is handed
// only the document and the dialogs. Messages go through m_typing so that they do not interrupt
// the keystroke. The report is cleared because it belongs to the former multiplier.
void CalculationPage::MultiplierEdited(const QString& text) {
  const TypingCheck check(m_typing);
  ParseReal(S(text), m_doc.settings.DemandMultiplier, m_typing);
  ChangeDemandMultiplier(m_doc, m_typing);
  ClearReport();
  RefreshAnalysis();
}

// A click is not typing, so messages go directly to m_dialogs here instead of through m_typing.
void CalculationPage::MultiplierModeChosen(int id) {
  m_doc.MultiplyNodeDemands = id == 0;
  ChangeDemandMultiplier(m_doc, m_dialogs);
  ClearReport();
  RefreshAnalysis();
}

// --- Showing the document ----------------------------------------------------------------

void CalculationPage::ShowMultiplier(const QString& text) { m_edMnoznik->setText(text); }

// Rows 0 and 1 form a two-line heading, such as "Liczba" over "węzłów", with "Suma" over
// "rozbiorów" in the last column; row 2 takes the values from the document. Whether the report
// list is visible is left to the callers.
void CalculationPage::RefreshAnalysis() {
  static constexpr std::array<const char*, 5> kCounted = {"źródeł", "odcinków", "węzłów", "oczek",
                                                          "rozbiorów"};
  for (int c = 0; c < 5; ++c) {
    m_gridOsie->item(0, c)->setText(Q(c < 4 ? "Liczba" : "Suma"));
    m_gridOsie->item(1, c)->setText(Q(kCounted[static_cast<std::size_t>(c)]));
    m_gridOsie->item(2, c)->setText(Q(m_doc.analysis.GridOsie[2][static_cast<std::size_t>(c)]));
  }
  m_listBoxAnalizaDanych->clear();
  for (const std::string& line : m_doc.analysisReport) m_listBoxAnalizaDanych->addItem(Q(line));
}

// Fills the list and both labels but does not show or hide the list, so callers set its visibility
// themselves.
void CalculationPage::RefreshResultsReport() {
  m_listBoxWyni->clear();
  for (const std::string& line : m_doc.resultsReport) m_listBoxWyni->addItem(Q(line));
  m_laRaport1->setText(Q(m_doc.calc.Report1));
  m_laRaport2->setText(Q(m_doc.calc.Report2));
}

// A control state without a value leaves its button as it was, so the analysis changes only what
// it decided on. Indexes 0, 1 and 2 of m_buVariant are variants 1, 2 and 3.
void CalculationPage::ApplyAnalysisControls(const AnalysisControls& c) {
  SetOptional(m_buDrukDanych, c.draftPrint);
  SetOptional(m_buRozklad, c.distributions);
  SetOptional(m_buDruWyni, c.resultsPrint);
  SetOptional(m_buLiCi, c.pressureLines);
  SetOptional(m_buVariant[1], c.variant2);
  SetOptional(m_buVariant[2], c.variant3);
  SetOptional(m_buSchemat, c.schematic);
  SetOptional(m_buVariant[0], c.calculate);
  if (c.multiplierLabels) {
    for (QLabel* label : m_laMulti) label->setVisible(*c.multiplierLabels);
  }
}

void CalculationPage::ApplyRunControls(const RunControls& c) {
  SetOptional(m_buRozklad, c.distributions);
  SetOptional(m_buLiCi, c.pressureLines);
  SetOptional(m_buDruWyni, c.resultsPrint);
  SetOptional(m_buVariant[1], c.variant2);
  SetOptional(m_buVariant[2], c.variant3);
  // The label number counts from 1, so 2 writes to m_laMulti[1]. A number outside 1 to 3 leaves
  // the labels alone, and those of other variants keep their texts.
  if (c.multiplierLabel >= 1 && c.multiplierLabel <= 3) {
    QLabel* label = m_laMulti[static_cast<std::size_t>(c.multiplierLabel - 1)];
    label->setText(Q(c.multiplierText));
    label->show();
  }
  RefreshResultsReport();
  m_listBoxWyni->setVisible(c.showResultsReport);
}

// The extent is stored as well as shown, because Calculate and ShowHeldResults read it later.
void CalculationPage::ApplyExtent(const NetworkExtent& extent) {
  m_extent = extent;
  m_buSchemat->setEnabled(!extent.SchematicUnavailable);
}

// The document is emptied first, since RefreshResultsReport copies from it and would otherwise
// bring the old lines back.
void CalculationPage::ClearReport() {
  m_doc.resultsReport.clear();
  m_doc.calc.Report1.clear();
  m_doc.calc.Report2.clear();
  RefreshResultsReport();
  m_listBoxWyni->hide();
  DisableResultViews();
  ShowResultColumns(m_doc, false);
  m_host.HideResults();
}

// With no results to show, only the widgets are cleared. ClearReport would not do here, as it also
// erases the report held in the document.
void CalculationPage::ShowHeldResults() {
  m_coMulti->button(m_doc.MultiplyNodeDemands ? 0 : 1)->setChecked(true);
  if (!m_doc.flags.ResultsShown) {
    ClearReportLabels();
    ClearResultsList();
    DisableResultViews();
    return;
  }
  // As the calculation that left them enabled them.
  RefreshResultsReport();
  m_listBoxWyni->setVisible(!m_doc.resultsReport.empty());
  m_buLiCi->setEnabled(true);
  m_buDruWyni->setEnabled(true);
  // The distributions are drawn on the schematic, so this button also depends on the extent,
  // unlike the two above.
  m_buRozklad->setEnabled(!m_extent.SchematicUnavailable);
}

void CalculationPage::ClearReportLabels() {
  m_laRaport1->clear();
  m_laRaport2->clear();
}

void CalculationPage::DisableResultViews() {
  for (QPushButton* b : {m_buRozklad, m_buLiCi, m_buDruWyni}) b->setEnabled(false);
}

// Works on the widget alone; m_doc.resultsReport stays, and RefreshResultsReport can fill the list
// from it again.
void CalculationPage::ClearResultsList() {
  m_listBoxWyni->clear();
  m_listBoxWyni->hide();
}

void CalculationPage::ClearAnalysisList() {
  m_listBoxAnalizaDanych->clear();
  m_listBoxAnalizaDanych->hide();
}

}  // namespace telva::pages
