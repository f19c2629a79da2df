#include "ui/Edycja.h"

#include "files/Catalogues.h"
#include "files/CommandLine.h"
#include "files/DataCommands.h"
#include "files/Gradex.h"
#include "hydraulics/CalculationRun.h"
#include "model/CellRules.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Route.h"
#include "model/RowReversal.h"
#include "model/TableCommands.h"
#include "model/Validation.h"
#include "ui/Autor.h"
#include "ui/EdycjaGrupowa.h"
#include "ui/GridModel.h"
#include "ui/GridView.h"
#include "ui/Mikrorejon.h"
#include "ui/Pomoc.h"
#include "ui/SzukajWezel.h"
#include "ui/UstawTrybL.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace telva {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(const char* text) { return QString::fromUtf8(text); }
std::string S(const QString& text) { return text.toStdString(); }

constexpr int kNoticeMilliseconds = 7000;
constexpr const char* kWindowCaption = "TELVA  14.1";

// "Opis " + "mojej trasy" in double quotation marks + ". Szczegóły w przewodniku."
constexpr const char* kRouteHint = "Opis \"mojej trasy\". Szczegóły w przewodniku.";

QPushButton* Button(const char* caption, const char* name, const char* hint, QWidget* parent) {
  auto* button = new QPushButton(Q(caption), parent);
  button->setObjectName(Q(name));
  if (hint != nullptr) button->setToolTip(Q(hint));
  return button;
}

QLineEdit* Edit(const char* name, const char* hint, QWidget* parent, bool commaToPoint) {
  QLineEdit* edit = commaToPoint ? new CommaLineEdit(parent) : new QLineEdit(parent);
  edit->setObjectName(Q(name));
  if (hint != nullptr) edit->setToolTip(Q(hint));
  return edit;
}

void SetOptional(QWidget* widget, const std::optional<bool>& enabled) {
  if (enabled) widget->setEnabled(*enabled);
}

// The title page's picture: a small looped network between a reservoir and its consumers.
QPixmap TitlePicture() {
  QPixmap picture(360, 220);
  picture.fill(QColor(0xEE, 0xF4, 0xFB));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const std::array<QPointF, 7> nodes = {QPointF(40, 60),   QPointF(140, 60),  QPointF(250, 50),
                                        QPointF(320, 120), QPointF(240, 170), QPointF(130, 160),
                                        QPointF(190, 110)};
  const std::array<std::pair<int, int>, 9> pipes = {
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}, {1, 6}, {6, 4}, {6, 2}}};
  p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 4, Qt::SolidLine, Qt::RoundCap));
  for (const auto& [a, b] : pipes) {
    p.drawLine(nodes[static_cast<std::size_t>(a)], nodes[static_cast<std::size_t>(b)]);
  }
  p.setPen(QPen(Qt::black, 1.5));
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    p.setBrush(i % 2 == 0 ? QColor(0xF2, 0xB1, 0x34) : QColor(0x5B, 0xB5, 0x5B));
    p.drawEllipse(nodes[i], 7, 7);
  }
  // The reservoir feeding the network.
  p.setBrush(QColor(0x7F, 0xC4, 0xF0));
  p.drawRect(QRectF(18, 30, 44, 30));
  p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 2));
  p.drawLine(QPointF(20, 40), QPointF(60, 40));
  return picture;
}

}  // namespace

std::vector<QString> GridColumnHints() {
  return {
      Q("Margines tabeli. Wskazuje aktualny wiersz. Służy również do przemieszczania wierszy "
        "metodą \"przesuń-upuść\""),
      Q("Unikalny numer odcinka. Liczba całkowita nie większa od 9999."),
      Q("Dowolna nazwa, która pokaże się na schemacie i w wydrukach. Można nie podawać."),
      Q("Nazwa (do 16 znaków) węzła początkowego. W węźle początkowym ciecz wpływa do "
        "odcinka."),
      Q("Nazwa (do 16 znaków) węzła końcowego. W węźle końcowym ciecz wypływa z odcinka."),
      Q("Średnica nominalna (nazwa do 16 znaków np.100a).Jeżeli ma być dobierana wpisać 0 lub "
        "0/<Vmax> (patrz przewodnik)."),
      Q("Całkowita długość odcinka"),
      Q("Rozbiór czyli pobór wody rozłożony na odcinku. Kliknij wielokropek, żeby uruchomić "
        "edytor przyłączy"),
      Q("Rozbiór czyli pobór wody z sieci w węźle końcowym odcinka"),
      Q("Rzędna terenu dla węzła końcowego liczona od przyjętego zera [m]"),
      Q("Współrzędna pozioma węzła końcowego na schemacie sieci (wzrasta w prawo)"),
      Q("Współrzędna pionowa węzła końcowego na schemacie sieci (wzrasta do góry)"),
      Q("Chropowatość wewnętrznej ściany rury"),
      Q("Liczba sztuk oporów / Suma Z / Strata na urządzeniu. Kliknij wielokropek, żeby "
        "uruchomić edytor oporów miejscowych"),
      Q("Nazwa pompy, a po obliczeniach wysokość podnoszenia. Kliknij wielokropek w celu "
        "doboru pomp"),
      Q("Strumień w odcinku"),
      Q("Prędkość wody w odcinku"),
      Q("Strata ciśnienia przypadająca na 1000 m[mH2O/1000m]"),
      Q("Rzędna ciśnienia dla węzła końcowego liczona od przyjętego zera [mH2O]"),
      Q("Ciśnienie nad terenem w węźle początkowym [m H2O]"),
      Q("Ciśnienie nad terenem w węźle końcowym [m H2O]"),
      Q("Numer odcinka"),
  };
}

// --- Start-up ----------------------------------------------------------------------------

TEd::TEd(Dialogs& dialogs, FileChooser& files, QWidget* parent)
    : QMainWindow(parent), m_doc(NewDocument()), m_dialogs(dialogs), m_files(files) {
  setObjectName("Ed");
  setWindowTitle(Q(kWindowCaption));

  // The current-row marks of the catalogue and the sources; the network table has its own.
  m_doc.rurGrid.SetText(1, RurGrid::Margin, "*");
  m_doc.zrodlaGrid.SetText(1, ZrodlaGrid::Margin, "*");

  m_gridModel = new GridModel(m_doc, m_dialogs, TableKind::Network, m_doc.grid, this);
  m_sourceModel = new GridModel(m_doc, m_dialogs, TableKind::Sources, m_doc.zrodlaGrid, this);
  m_pipeModel = new GridModel(m_doc, m_dialogs, TableKind::PipeCatalogue, m_doc.rurGrid, this);
  m_pumpModel = new GridModel(m_doc, m_dialogs, std::nullopt, m_doc.pompgrid, this);

  m_pages = new QTabWidget(this);
  m_pages->setObjectName("Strony");
  m_pages->addTab(BuildTitlePage(), Q("Strona tytułowa"));
  m_pages->addTab(BuildPipePage(), Q("Katalog rur"));
  m_pages->addTab(BuildPumpPage(), Q("Katalog pomp"));
  m_pages->addTab(BuildDataPage(), Q("Dane cz.I"));
  m_pages->addTab(BuildNetworkPage(), Q("Tabela opisu sieci"));
  m_pages->addTab(BuildRoutePage(), Q("Moja trasa"));
  m_pages->addTab(BuildCalculationPage(), Q("Obliczenia"));
  setCentralWidget(m_pages);
  m_help = new HelpWindow(this);
  m_ustawTrybL = new TUstawTrybLiczL(this);
  m_mikrorejon = new TFMikrorejon(m_doc, m_dialogs, this);
  m_edycjaGrupy = new TEdycjaGrupy(m_doc, m_dialogs, this);
  m_edycjaGrupy->applied = [this](const GroupEditOutcome& outcome) { GroupEditApplied(outcome); };
  m_edycjaGrupy->roughnessText = [this] { return S(m_edChro->text()); };
  m_szukajWezel = new TFSzukajwezel(m_dialogs, this);
  m_autor = new TFAutor(this);
  for (int i = 0; i < m_pages->count(); ++i) {
    m_pages->widget(i)->setWhatsThis(HelpPopupText(kPageHelpContexts[static_cast<std::size_t>(i)]));
  }
  // F1 opens the help of the page shown; Shift+F1 the popup texts.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
          [this] { OpenHelp(kPageHelpContexts[static_cast<std::size_t>(m_page)]); });
  connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this), &QShortcut::activated, this,
          [] { QWhatsThis::enterWhatsThisMode(); });
  BuildMenus();
  ConnectTableRules();

  m_panelInformacji = new QLabel(this);
  m_panelInformacji->setObjectName("PanelInformacji");
  m_panelInformacji->setAutoFillBackground(true);
  QPalette tip = m_panelInformacji->palette();
  tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
  m_panelInformacji->setPalette(tip);
  m_panelInformacji->setFrameShape(QFrame::Panel);
  m_panelInformacji->hide();
  m_timerHint = new QTimer(this);
  m_timerHint->setObjectName("TimerHint");
  m_timerHint->setSingleShot(true);
  connect(m_timerHint, &QTimer::timeout, m_panelInformacji, &QWidget::hide);

  RefreshSettings(ApplySettings(m_doc.settings));
  SetTableMenusVisible(false, false);
  m_listBoxWyni->hide();
  m_listBoxAnalizaDanych->hide();
  m_doc.flags.NodeDataStale = false;
  m_doc.flags.DataModified = false;
  m_doc.flags.PipeCatalogueModified = false;
  m_doc.flags.PumpCatalogueModified = false;
  RefreshAnalysis();
  connect(m_pages, &QTabWidget::currentChanged, this, &TEd::PageChanged);
  connect(qApp, &QApplication::focusChanged, this, &TEd::FocusChanged);
  resize(1000, 680);
}

TEd::~TEd() {
  disconnect(qApp, nullptr, this, nullptr);
  // The views and models over the document's tables go before the document.
  delete m_pages;
  for (GridModel* model : {m_gridModel, m_sourceModel, m_pipeModel, m_pumpModel}) delete model;
}

void TEd::OpenCommandLine(const std::vector<std::string>& args) {
  const CommandLineOutcome outcome = OpenCommandLineFiles(m_doc, args, m_dialogs);
  RefreshTables();
  RefreshRoute();
  if (outcome.settings) RefreshSettings(*outcome.settings);
  if (outcome.caption) setWindowTitle(Q(*outcome.caption));
  if (outcome.showFirstPump) ShowPump(0);
  if (outcome.page) ShowPage(*outcome.page);
  HideResults();
}

// --- Pages -------------------------------------------------------------------------------

QWidget* TEd::BuildTitlePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* name = new QLabel(Q("TELVA"), page);
  name->setObjectName("LaTelva");
  QFont big(QStringLiteral("Arial"), 48, QFont::Bold);
  name->setFont(big);
  name->setStyleSheet("color: #1f5fa8;");
  auto* line1 = new QLabel(Q(" Dobór średnic i symulacja "), page);
  auto* line2 = new QLabel(Q(" sieci  wodociągowych"), page);
  QFont titleFont(QStringLiteral("Arial"), 20, QFont::Bold);
  line1->setFont(titleFont);
  line2->setFont(titleFont);
  auto* picture = new QLabel(page);
  picture->setObjectName("Image1");
  picture->setPixmap(TitlePicture());

  auto* guide = new QPushButton(Q("Przewodnik"), page);
  guide->setObjectName("SBPrzewodnik");
  guide->setCheckable(true);
  guide->setToolTip(Q("Do każdej zakładki dołącza objaśnienia"));
  connect(guide, &QPushButton::toggled, this, &TEd::GuideToggled);
  auto* quit = Button("Koniec pracy", "BuKoniec", "Wyjście do WINDOWS", page);
  connect(quit, &QPushButton::clicked, this, &QWidget::close);

  auto* top = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(line1);
  texts->addWidget(line2);
  texts->addStretch();
  top->addLayout(texts);
  top->addStretch();
  top->addWidget(picture, 0, Qt::AlignTop);
  layout->addLayout(top);
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(guide);
  buttons->addStretch();
  buttons->addWidget(quit);
  layout->addLayout(buttons);
  auto* panel = new QLabel(Q("TELVA 14.1 — dobór średnic i symulacja przepływów w sieciach "
                             "wodociągowych z pętlami"),
                           page);
  panel->setObjectName("Panel1");
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  layout->addWidget(panel);
  return page;
}

QWidget* TEd::BuildPipePage() {
  auto* page = new QWidget;
  m_pipes = new TableView(m_pipeModel, HeadingLayout::Halves, page);
  m_pipes->setObjectName("RurGrid");
  m_pipes->horizontalHeader()->setFixedHeight(24);
  m_pipes->setColumnWidth(RurGrid::Dn, 130);
  m_pipes->setColumnWidth(RurGrid::OutsideDiameter, 90);
  m_pipes->setColumnWidth(RurGrid::WallThickness, 90);
  m_pipes->setMinimumWidth(360);

  auto* atEnd = Button("Wstaw nowy wiersz na &koniec tabeli", "BuWstawRurK",
                       "Przygotowuje pusty wiersz do wypełnienia", page);
  auto* between = Button("Wstaw nowy wiersz &między wiersze  ", "BuWstawRurM",
                         "Przygotowuje pusty wiersz do wypełnienia", page);
  auto* remove = Button("Kasuj wskazany wiersz                      ", "BuKasujRur",
                        "Usuwa wiersz z tabeli", page);
  connect(atEnd, &QPushButton::clicked, this, &TEd::InsertRowAtEnd);
  connect(between, &QPushButton::clicked, this, &TEd::InsertRowBetweenClick);
  connect(remove, &QPushButton::clicked, this, &TEd::DeleteRowClick);
  auto* note = new QPlainTextEdit(page);
  note->setObjectName("Memo1");
  note->setReadOnly(true);
  note->setPlainText(
      Q("Dn - średnica nominalna (nazwa o długości do 16 znaków)\n"
        "Dzew - średnica zewnętrzna\n"
        "gru - grubość ściany rury "));
  note->setMaximumHeight(70);

  auto* side = new QVBoxLayout;
  side->addWidget(atEnd);
  side->addWidget(between);
  side->addWidget(remove);
  side->addSpacing(20);
  side->addWidget(new QLabel(Q("Lewy margines tabeli służy do przemieszczania wierszy"), page));
  side->addWidget(new QLabel(Q("metodą 'ciągnij i upuść'."), page));
  side->addSpacing(20);
  side->addWidget(note);
  side->addStretch();
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(m_pipes);
  layout->addLayout(side);
  layout->addStretch();
  return page;
}

QWidget* TEd::BuildPumpPage() {
  auto* page = new QWidget;
  auto* group = new QGroupBox(Q("DANE  POMPY"), page);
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
  m_pumpGrid = new TableView(m_pumpModel, HeadingLayout::Halves, group);
  m_pumpGrid->setObjectName("Pompgrid");
  m_pumpGrid->horizontalHeader()->setFixedHeight(24);
  m_pumpGrid->setColumnWidth(0, 100);
  m_pumpGrid->setColumnWidth(1, 100);
  m_pumpGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_pumpGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_pumpGrid->setFixedSize(200 + 2 * m_pumpGrid->frameWidth() + 1,
                           24 + 10 * 20 + 2 * m_pumpGrid->frameWidth() + 1);
  m_bbDodajPompe = new QToolButton(group);
  m_bbDodajPompe->setObjectName("BBDodajPompe");
  m_bbDodajPompe->setText(Q("→"));
  m_bbDodajPompe->setToolTip(Q("Umieść pompę w katalogu"));
  m_bbDodajPompe->setEnabled(false);
  connect(m_bbDodajPompe, &QToolButton::clicked, this,
          [this] { NotYetAvailable("Umieść pompę w katalogu"); });
  auto* form = new QFormLayout(group);
  form->addRow(Q("Typ lub nazwa:"), m_edTyp);
  form->addRow(Q("Jednostka strumienia:"), m_cbJedGPom);
  form->addRow(Q("Charakterystyka:"), m_pumpGrid);

  m_listBoxPomp = new QListWidget(page);
  m_listBoxPomp->setObjectName("ListBoxPomp");
  connect(m_listBoxPomp, &QListWidget::currentRowChanged, this, &TEd::ShowPump);
  auto* removePump =
      Button("Usuń z katalogu", "BuUsunPompe", "Wskazaną pompę usuń z katalogu", page);
  auto* chart = Button("Wykres", "BuWykres", "Pokaż charakterystykę wskazanej pompy", page);
  connect(removePump, &QPushButton::clicked, this, [this] { NotYetAvailable("Usuń z katalogu"); });
  connect(chart, &QPushButton::clicked, this, [this] { NotYetAvailable("Wykres"); });

  auto* catalogue = new QVBoxLayout;
  catalogue->addWidget(new QLabel(Q("Katalog"), page));
  catalogue->addWidget(m_listBoxPomp);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(removePump);
  buttons->addWidget(chart);
  catalogue->addLayout(buttons);
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(group, 0, Qt::AlignTop);
  layout->addWidget(m_bbDodajPompe, 0, Qt::AlignVCenter);
  layout->addLayout(catalogue);
  layout->addStretch();
  return page;
}

QWidget* TEd::BuildDataPage() {
  auto* page = new QWidget;
  auto* settings = new QGroupBox(page);
  m_edObiekt = Edit("EdObiekt", "Dowolny tekst ", settings, false);
  m_edObliczenie =
      Edit("Edobliczenie", "Numer lub nazwa obliczenia lub dowolny tekst", settings, false);
  m_cbJnp = new QComboBox(settings);
  m_cbJnp->setObjectName("CBjnp");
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

  auto* sourcesBox = new QGroupBox(Q("OPIS  ŹRÓDEŁ"), page);
  m_sources = new TableView(m_sourceModel, HeadingLayout::Insets, sourcesBox);
  m_sources->setObjectName("ZrodlaGrid");
  m_sources->setColumnWidth(ZrodlaGrid::Name, 130);
  for (int c = ZrodlaGrid::Surface; c <= ZrodlaGrid::Y; ++c) m_sources->setColumnWidth(c, 100);
  m_sources->setMinimumWidth(560);
  auto* atEnd = Button("na &koniec", "BuZrodlaK", "Wstaw nowy wiersz na koniec tabeli", sourcesBox);
  auto* between = Button("&między", "BuZrodlaM", "Wstaw nowy wiersz między wiersze", sourcesBox);
  auto* remove = Button("Kasuj  ", "BuZrodlaKasuj", "Kasuj wskazany wiersz", sourcesBox);
  connect(atEnd, &QPushButton::clicked, this, &TEd::InsertRowAtEnd);
  connect(between, &QPushButton::clicked, this, &TEd::InsertRowBetweenClick);
  connect(remove, &QPushButton::clicked, this, &TEd::DeleteRowClick);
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

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(settings);
  layout->addWidget(sourcesBox, 1);

  connect(m_edObiekt, &QLineEdit::textEdited, this, &TEd::TitleTextEdited);
  connect(m_edObliczenie, &QLineEdit::textEdited, this, &TEd::TitleTextEdited);
  connect(m_cbJnp, &QComboBox::activated, this, &TEd::FlowUnitChosen);
  connect(m_edChro, &QLineEdit::textEdited, this, &TEd::RoughnessEdited);
  connect(m_edDLz, &QLineEdit::textEdited, this, &TEd::LossLengthEdited);
  connect(m_fluid, &QButtonGroup::idClicked, this, &TEd::FluidChosen);
  connect(m_edT, &QLineEdit::textEdited, this, &TEd::TemperatureEdited);
  connect(m_edGe, &QLineEdit::textEdited, this, &TEd::DensityEdited);
  connect(m_edLe, &QLineEdit::textEdited, this, &TEd::ViscosityEdited);
  connect(m_edT, &QLineEdit::editingFinished, this, &TEd::PropertiesLeft);
  connect(m_edGe, &QLineEdit::editingFinished, this, &TEd::PropertiesLeft);
  connect(m_criterion, &QButtonGroup::idClicked, this, &TEd::CriterionChosen);
  return page;
}

QWidget* TEd::BuildNetworkPage() {
  auto* page = new QWidget;
  auto* toolbar = new QToolBar(page);
  toolbar->setObjectName("ToolBar1");
  struct Tool {
    const char* name;
    const char* caption;
    const char* hint;
  };
  // Buttons without a caption of their own show a symbol.
  static constexpr std::array<Tool, 14> kTools = {{
      {"Button1", "⤓", "Do ostatniego wiersza"},
      {"Button2", "⤒", "Do pierwszego wiersza"},
      {"Button3", "⇤", "Do pierwszej kolumny"},
      {"Button4", "⇥", "Do ostatniej kolumny"},
      {"SBWstawnaK", "&k", "Wstaw nowy wiersz na koniec tabeli"},
      {"SBWstawM", "&m", "Wstaw nowy wiersz między wiersze"},
      {"Button8", "±", "Czasowo usuń / Przywróć wiersz"},
      {"Button9", "⇄", "Zmień kierunek odcinka aktualnego"},
      {"Bu13", "⇆−", "Zmień kierunki wszystkim ujemnym"},
      {"Button7", "✕", "Kasuj wskazany wiersz"},
      {"BuDn0", "Dn=0", "Wyzeruj średnice we wszystkich odcinkach."},
      {"Button10", "⌧", "Kasuj całą tabelę"},
      {"Button12", "ζ", "Podgląd oporów miejscowych"},
      {"Button11", "P(Q)", "Charakterystyka pompy"},
  }};
  for (const Tool& tool : kTools) {
    auto* button = new QToolButton(toolbar);
    button->setObjectName(Q(tool.name));
    button->setText(Q(tool.caption));
    button->setToolTip(Q(tool.hint));
    button->setMinimumWidth(28);
    toolbar->addWidget(button);
    if (std::string_view(tool.name) == "SBWstawnaK") {
      connect(button, &QToolButton::clicked, this, &TEd::InsertRowAtEnd);
    } else {
      const std::string name = tool.name;
      connect(button, &QToolButton::clicked, this, [this, name] { ToolClicked(name); });
    }
  }
  toolbar->installEventFilter(this);
  m_toolbar = toolbar;

  m_grid = new TableView(m_gridModel, HeadingLayout::Halves, page);
  m_grid->setObjectName("Grid");
  m_grid->SetColumnHints(GridColumnHints());
  m_grid->SetEllipsisColumns(
      {Grid::SegmentDemand, Grid::NodeDemand, Grid::LocalLosses, Grid::Pump});
  m_grid->EllipsisButton()->setObjectName("BBElip1");
  static constexpr std::array<int, Grid::kFullColCount> kWidths = {
      10, 56, 80, 90, 90, 64, 80, 84, 120, 84, 50, 50, 84, 110, 64, 80, 64, 64, 64, 70, 70, 56};
  for (int c = 0; c < Grid::kFullColCount; ++c) {
    m_grid->setColumnWidth(c, kWidths[static_cast<std::size_t>(c)]);
  }
  m_staHint = new QStatusBar(page);
  m_staHint->setObjectName("StaHint");
  m_staHint->setSizeGripEnabled(false);
  connect(m_grid, &TableView::HintChanged, this, [this](const QString& hint) {
    if (hint.isEmpty()) {
      m_staHint->clearMessage();
    } else {
      m_staHint->showMessage(hint);
    }
  });
  connect(m_grid, &TableView::EllipsisClicked, this, &TEd::EllipsisClicked);

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(toolbar);
  layout->addWidget(m_grid, 1);
  layout->addWidget(m_staHint);
  return page;
}

QWidget* TEd::BuildRoutePage() {
  auto* page = new QWidget;
  m_lbMojaTrasa = new QListWidget(page);
  m_lbMojaTrasa->setObjectName("LBMojaTrasa");
  m_lbMojaTrasa->setToolTip(Q(kRouteHint));
  // Ten columns: the nodes run down each column, then on to the next.
  m_lbMojaTrasa->setFlow(QListView::TopToBottom);
  m_lbMojaTrasa->setWrapping(true);
  m_lbMojaTrasa->setResizeMode(QListView::Adjust);
  m_lbMojaTrasa->setGridSize(QSize(90, 20));
  m_lbMojaTrasa->setMinimumWidth(10 * 90 + 8);

  auto* arrow = new QToolButton(page);
  arrow->setObjectName("MojaTrasaArrow");
  arrow->setArrowType(Qt::UpArrow);
  arrow->setToolTip(Q("Dołącz węzeł do trasy"));
  auto* redPanel = new QFrame(page);
  redPanel->setObjectName("Panel2");
  redPanel->setStyleSheet("QFrame#Panel2 { background: #d01010; }");
  m_edTempWez = Edit("EdTempWez", "Tu wpisz nazwę węzła", redPanel, false);
  redPanel->setFixedWidth(220);
  auto* redLayout = new QHBoxLayout(redPanel);
  redLayout->addWidget(m_edTempWez);
  auto* removeLast = Button("Kasuj ostatni węzeł", "BuKasujOstatni", nullptr, page);
  auto* removeAll = Button("Kasuj całą trasę", "BuKasujTrase", nullptr, page);
  connect(arrow, &QToolButton::clicked, this, &TEd::AddRouteNodeClick);
  connect(m_edTempWez, &QLineEdit::returnPressed, this, &TEd::AddRouteNodeClick);
  connect(removeLast, &QPushButton::clicked, this, &TEd::DeleteLastRouteNodeClick);
  connect(removeAll, &QPushButton::clicked, this, &TEd::DeleteRouteClick);

  auto* controls = new QHBoxLayout;
  controls->addWidget(arrow);
  controls->addWidget(redPanel);
  controls->addWidget(removeLast);
  controls->addWidget(removeAll);
  controls->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(m_lbMojaTrasa, 1);
  layout->addLayout(controls);
  return page;
}

QWidget* TEd::BuildCalculationPage() {
  auto* page = new QWidget;

  auto* analysis = new QGroupBox(Q("Raport z wstępnej analizy danych"), page);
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
  m_gridOsie->verticalHeader()->setMinimumSectionSize(20);
  for (int c = 0; c < 4; ++c) m_gridOsie->setColumnWidth(c, 70);
  m_gridOsie->setColumnWidth(4, 120);
  m_gridOsie->setRowHeight(0, 22);
  m_gridOsie->setRowHeight(1, 22);
  m_gridOsie->setRowHeight(2, 28);
  m_gridOsie->setFixedSize(120 + 4 * 70 + 2 * m_gridOsie->frameWidth(),
                           28 + 2 * 22 + 2 * m_gridOsie->frameWidth());
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 5; ++c) m_gridOsie->setItem(r, c, new QTableWidgetItem);
  }
  m_listBoxAnalizaDanych = new QListWidget(analysis);
  m_listBoxAnalizaDanych->setObjectName("ListBoxAnalizaDanych");
  m_buSchemat = Button("Schemat", "BuSchemat", "Schemat w wersji czarno-białej", analysis);
  m_buDrukDanych = Button("Roboczy wydruk danych...", "BuDrukDanych", "Drukuje dane", analysis);
  m_buSchemat->setEnabled(false);
  m_buDrukDanych->setEnabled(false);
  connect(m_buSchemat, &QPushButton::clicked, this, [this] { NotYetAvailable("Schemat"); });
  connect(m_buDrukDanych, &QPushButton::clicked, this,
          [this] { NotYetAvailable("Roboczy wydruk danych"); });
  auto* analysisLayout = new QGridLayout(analysis);
  analysisLayout->addWidget(m_gridOsie, 0, 0);
  auto* analysisButtons = new QVBoxLayout;
  analysisButtons->addWidget(m_buSchemat);
  analysisButtons->addWidget(m_buDrukDanych);
  analysisButtons->addStretch();
  analysisLayout->addLayout(analysisButtons, 0, 1);
  analysisLayout->addWidget(m_listBoxAnalizaDanych, 1, 0, 1, 2);

  auto* calculation = new QGroupBox(Q("Obliczenia"), page);
  m_edMnoznik = Edit("Edmnoznik", "Przez tę liczbę zostaną przemnożone wszystkie rozbiory",
                     calculation, true);
  m_edMnoznik->setMaximumWidth(90);
  auto* modeBox = new QGroupBox(calculation);
  modeBox->setObjectName("RadioCoMulti");
  m_coMulti = new QButtonGroup(this);
  auto* modeLayout = new QVBoxLayout(modeBox);
  int id = 0;
  for (const char* item :
       {"mnożyć rozbiory odcinkowe i węzłowe", "mnożyć tylko rozbiory odcinkowe"}) {
    auto* radio = new QRadioButton(Q(item), modeBox);
    m_coMulti->addButton(radio, id++);
    modeLayout->addWidget(radio);
  }
  m_coMulti->button(m_doc.MultiplyNodeDemands ? 0 : 1)->setChecked(true);
  struct VariantControls {
    const char* caption;
    const char* name;
    const char* hint;
    const char* labelName;
    const char* labelHint;
    const char* colourName;
    const char* colourHint;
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
  calcLayout->addWidget(m_edMnoznik, 0, 1);
  calcLayout->addWidget(modeBox, 0, 2, 1, 2);
  for (std::size_t v = 0; v < kVariants.size(); ++v) {
    const VariantControls& c = kVariants[v];
    m_buVariant[v] = Button(c.caption, c.name, c.hint, calculation);
    m_buVariant[v]->setEnabled(false);
    m_laMulti[v] = new QLabel(calculation);
    m_laMulti[v]->setObjectName(Q(c.labelName));
    m_laMulti[v]->setToolTip(Q(c.labelHint));
    m_laMulti[v]->hide();
    m_cbKolorLi[v] = new QComboBox(calculation);
    m_cbKolorLi[v]->setObjectName(Q(c.colourName));
    m_cbKolorLi[v]->setToolTip(Q(c.colourHint));
    for (const char* colour : {"niebieski", "zielony", "czarny", "czerwony", "żółty"}) {
      m_cbKolorLi[v]->addItem(Q(colour));
    }
    m_cbKolorLi[v]->setCurrentIndex(c.colour);
    const int row = static_cast<int>(v) + 1;
    calcLayout->addWidget(m_buVariant[v], row, 0);
    calcLayout->addWidget(m_laMulti[v], row, 1);
    calcLayout->addWidget(m_cbKolorLi[v], row, 2);
    const int variant = row;
    connect(m_buVariant[v], &QPushButton::clicked, this,
            [this, variant] { CalculateClick(variant); });
  }
  connect(m_edMnoznik, &QLineEdit::textEdited, this, &TEd::MultiplierEdited);
  connect(m_coMulti, &QButtonGroup::idClicked, this, &TEd::MultiplierModeChosen);

  auto* results = new QGroupBox(Q("Raport z przebiegu obliczeń i wyniki"), page);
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
  for (QPushButton* b : {m_buRozklad, m_buLiCi, m_buDruWyni}) {
    b->setEnabled(false);
    const QString caption = b->text();
    connect(b, &QPushButton::clicked, this, [this, caption] { NotYetAvailable(caption); });
  }
  connect(quit, &QPushButton::clicked, this, &QWidget::close);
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
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(results, 1);
  return page;
}

void TEd::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto add = [this](QMenu* menu, const char* caption, auto slot,
                    QKeySequence shortcut = QKeySequence()) {
    QAction* action = menu->addAction(Q(caption));
    action->setShortcut(shortcut);
    action->setWhatsThis(HelpPopupText(kMenuHelpContext));
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  QMenu* file = bar->addMenu(Q("&Plik"));
  file->setObjectName("Plik1");
  add(file, "Odczyt katalogu r&ur z pliku (*.rur)", [this] { ReadPipeCatalogueClick(); });
  add(file, "Odczyt katalogu p&omp z pliku (*.pmp)", [this] { ReadPumpCatalogueClick(); });
  add(file, "Odczyt danych z pliku (*.tlv)", [this] { OpenDataClick(); });
  add(file, "Dołączanie danych z pliku (*.tlv)", [this] { AppendDataClick(); });
  QMenu* gradex = file->addMenu(Q("Import danych z GRADEX (*.grx)"));
  add(
      gradex, "Nowe dane z GRADEX", [this] { ImportGradexClick(false); },
      QKeySequence(Qt::CTRL | Qt::Key_I));
  add(
      gradex, "Poprawa i dołączanie", [this] { ImportGradexClick(true); },
      QKeySequence(Qt::CTRL | Qt::Key_P));
  file->addSeparator();
  add(file, "Zapis katalogu &rur do pliku", [this] { WritePipeCatalogueClick(); });
  add(file, "Zapis katalogu &pomp do pliku", [this] { WritePumpCatalogueClick(); });
  add(
      file, "Zapis &danych do pliku", [this] { SaveDataClick(); },
      QKeySequence(Qt::CTRL | Qt::Key_S));
  file->addSeparator();
  add(file, "Koniec pracy", [this] { close(); });

  m_menuEdit = bar->addMenu(Q("&Edycja"));
  m_menuEdit->setObjectName("Edycja1");
  add(m_menuEdit, "Edytuj grupę odcinków ", [this] { GroupEditClick(); });
  add(
      m_menuEdit, "&Kopiuj wskazany wiersz", [this] { CopyRowClick(); },
      QKeySequence(Qt::CTRL | Qt::Key_C));
  add(
      m_menuEdit, "Wyp&ełnij wskazany wiersz", [this] { FillRowClick(); },
      QKeySequence(Qt::CTRL | Qt::Key_V));

  m_menuSearch = bar->addMenu(Q("Szukaj"));
  m_menuSearch->setObjectName("Szukaj1");
  add(
      m_menuSearch, "Szukaj węzła w kolumnie węzłów końcowych...",
      [this] { SearchNodeClick(NodeColumn::End); }, QKeySequence(Qt::CTRL | Qt::Key_W));
  add(
      m_menuSearch, "Szukaj węzła w kolumnie węzłów początkowych...",
      [this] { SearchNodeClick(NodeColumn::Start); },
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));

  m_menuTools = bar->addMenu(Q("&Narzędzia"));
  m_menuTools->setObjectName("Narzedzia1");
  add(m_menuTools, "&Obliczanie długości odcinka...", [this] { LengthModeClick(); });
  add(m_menuTools, "Obliczanie rozbiorów mikrorejonu...", [this] { MicroRegionClick(); });

  QMenu* help = bar->addMenu(Q("Pomoc"));
  help->setObjectName("Pomoc1");
  add(help, "Spis treści", [this] { OpenHelp(kHelpContents); });
  add(help, "Kontakt z autorem programu", [this] { m_autor->exec(); });
}

void TEd::SetTableMenusVisible(bool edit, bool toolsAndSearch) {
  // Hidden menus keep no shortcuts (Ctrl+C and Ctrl+V stay with the cell editors).
  auto show = [](QMenu* menu, bool visible) {
    menu->menuAction()->setVisible(visible);
    for (QAction* action : menu->actions()) action->setEnabled(visible);
  };
  show(m_menuEdit, edit);
  show(m_menuTools, toolsAndSearch);
  show(m_menuSearch, toolsAndSearch);
}

// --- Tables ------------------------------------------------------------------------------

void TEd::ConnectTableRules() {
  auto resultsShown = [this] { return m_doc.flags.ResultsShown; };
  for (TableView* view : {m_grid, m_sources, m_pipes, m_pumpGrid}) {
    view->resultsShown = resultsShown;
    connect(view, &TableView::EnterPressed, this, &TEd::InsertRowAtEnd);
  }
  for (TableView* view : {m_grid, m_sources, m_pipes}) view->viewport()->installEventFilter(this);
  connect(m_grid, &TableView::CurrentCellChanged, this, &TEd::GridCellEntered);
  m_grid->SetSelectRule([this](int fromRow, int fromCol, int toRow, int toCol) {
    if (toCol >= Grid::Flow && toCol <= Grid::EndPressure) return false;
    if (fromRow >= m_doc.grid.RowCount() || fromCol >= m_doc.grid.StoredColCount()) return true;
    const bool allowed = LeaveGridCell(m_doc, fromRow, fromCol, toRow, m_dialogs);
    m_gridModel->SyncColumns();
    m_gridModel->RefreshTexts();
    m_sourceModel->RefreshTexts();
    return allowed;
  });
  m_sources->SetSelectRule([this](int fromRow, int fromCol, int toRow, int) {
    if (fromRow >= m_doc.zrodlaGrid.RowCount()) return true;
    LeaveSourceCell(m_doc, fromRow, fromCol, toRow);
    m_sourceModel->RefreshTexts();
    HideResults();
    return true;
  });
  m_pipes->SetSelectRule([this](int fromRow, int, int toRow, int) {
    if (fromRow < m_doc.rurGrid.RowCount()) LeavePipeCell(m_doc, fromRow, toRow);
    m_pipeModel->RefreshTexts();
    return true;
  });
  for (GridModel* model : {m_gridModel, m_sourceModel, m_pipeModel}) {
    connect(model, &GridModel::CellEdited, this, [this] { HideResults(); });
  }
  m_grid->SetCurrentCell(1, 1);
  m_sources->SetCurrentCell(1, 1);
  m_pipes->SetCurrentCell(1, 1);
}

void TEd::TableLeft(TableView* view) {
  GridModel* model = view->Model();
  if (!model->Kind()) return;
  const TableValidation validation = ValidateTable(m_doc, *model->Kind(), m_dialogs);
  model->Refresh();
  view->RestoreCurrentCell();
  if (validation.rowsRemoved) view->EllipsisButton()->hide();
  if (*model->Kind() == TableKind::Sources) m_gridModel->RefreshTexts();
}

void TEd::FocusChanged(QWidget* old, QWidget* now) {
  if (old == nullptr || now == nullptr || now->window() != this) return;
  for (TableView* view : {m_grid, m_sources, m_pipes}) {
    if ((old == view || view->isAncestorOf(old)) && now != view && !view->isAncestorOf(now)) {
      TableLeft(view);
    }
  }
}

TableView* TEd::PageTableView() const {
  switch (m_page) {
    case Page::PipeCatalogue: return m_pipes;
    case Page::DataI: return m_sources;
    case Page::NetworkTable: return m_grid;
    default: return nullptr;
  }
}

void TEd::ApplyOutcome(TableView* view, const CommandOutcome& outcome, bool select) {
  if (outcome.tableChanged) view->Model()->Refresh();
  const int row = outcome.currentRow > 0 ? outcome.currentRow : view->LastRow();
  const int col = outcome.currentCol > 0 ? outcome.currentCol : view->LastCol();
  if (outcome.focusTable) view->setFocus();
  if (select) {
    // Through the selection machinery: the rules of the cell left run and move the mark.
    view->RestoreCurrentCell();
    view->setCurrentIndex(view->Model()->index(row - 1, col));
  } else {
    view->SetCurrentCell(row, col);
  }
  if (view == m_grid) HideResults();
  view->viewport()->update();
}

void TEd::InsertRowAtEnd() {
  // Insert at the end of the table of the page shown; the other pages have none.
  TableView* view = PageTableView();
  if (view == nullptr) return;
  const CommandOutcome outcome =
      telva::InsertRowAtEnd(m_doc, *view->Model()->Kind(), S(m_edChro->text()));
  ApplyOutcome(view, outcome, true);
}

void TEd::InsertRowBetweenClick() {
  TableView* view = PageTableView();
  if (view == nullptr) return;
  ApplyOutcome(
      view, InsertRowBetween(m_doc, *view->Model()->Kind(), view->LastRow(), S(m_edChro->text())));
}

void TEd::DeleteRowClick() {
  TableView* view = PageTableView();
  if (view == nullptr) return;
  ApplyOutcome(view, DeleteRow(m_doc, *view->Model()->Kind(), view->LastRow(), S(m_edChro->text()),
                               m_dialogs));
}

void TEd::ToolClicked(const std::string& name) {
  const int row = m_grid->LastRow();
  const int col = m_grid->LastCol();
  if (row < 1 || row >= m_doc.grid.RowCount()) return;
  if (name == "Button1" || name == "Button2" || name == "Button3" || name == "Button4") {
    const GridJump jump = name == "Button1"   ? GridJump::LastRow
                          : name == "Button2" ? GridJump::FirstRow
                          : name == "Button3" ? GridJump::FirstColumn
                                              : GridJump::LastColumn;
    ApplyOutcome(m_grid, NavigateGrid(m_doc, jump, row, col), true);
  } else if (name == "SBWstawM") {
    InsertRowBetweenClick();
  } else if (name == "Button7") {
    DeleteRowClick();
  } else if (name == "Button8") {
    ApplyOutcome(m_grid, ToggleWithdrawn(m_doc, row));
  } else if (name == "Button9") {
    ApplyOutcome(m_grid, ReverseCurrentRow(m_doc, row, m_dialogs));
  } else if (name == "Bu13") {
    ApplyOutcome(m_grid, ReverseNegativeRows(m_doc, m_dialogs));
  } else if (name == "BuDn0") {
    ApplyOutcome(m_grid, ResetDiameters(m_doc, m_dialogs));
  } else if (name == "Button10") {
    ApplyOutcome(m_grid, ClearNetworkTable(m_doc, S(m_edChro->text()), m_dialogs));
  } else if (name == "Button12") {
    // The preview window comes with the local-loss editor.
    if (LocalLossPreviewAvailable(m_doc, row, m_dialogs))
      NotYetAvailable("Podgląd oporów miejscowych");
  } else if (name == "Button11") {
    if (PumpChartAvailable(m_doc, row, m_dialogs)) NotYetAvailable("Charakterystyka pompy");
  }
}

void TEd::CopyRowClick() {
  const int row = m_grid->LastRow();
  if (row >= 1 && row < m_doc.grid.RowCount()) CopyGridRow(m_doc, row, m_clipboard);
}

void TEd::FillRowClick() {
  const int row = m_grid->LastRow();
  if (row < 1 || row >= m_doc.grid.RowCount()) return;
  ApplyOutcome(m_grid, FillGridRow(m_doc, row, m_clipboard, m_dialogs));
}

void TEd::LengthModeClick() {
  m_ustawTrybL->exec();
  m_lengthFromCoordinates = m_ustawTrybL->LengthFromCoordinates();
  m_dialogs.Information(LengthModeMessage(m_lengthFromCoordinates));
}

void TEd::GridCellEntered(int row, int col) {
  if (!m_lengthFromCoordinates || col != Grid::Length || row < 1 || row >= m_doc.grid.RowCount()) {
    return;
  }
  ComputeSegmentLength(m_doc, row, m_dialogs);
  m_gridModel->RefreshTexts();
  HideResults();
}

void TEd::MicroRegionClick() {
  m_mikrorejon->exec();
  m_gridModel->RefreshTexts();
  HideResults();
}

void TEd::GroupEditClick() {
  m_edycjaGrupy->ClearChangeList();
  m_edycjaGrupy->show();
  m_edycjaGrupy->raise();
}

void TEd::GroupEditApplied(const GroupEditOutcome& outcome) {
  if (!outcome.applied) return;
  CommandOutcome shown{.tableChanged = true};
  if (outcome.tableEmptied) {
    shown.currentRow = 1;
    shown.currentCol = 1;
    shown.focusTable = true;
  }
  ApplyOutcome(m_grid, shown);
}

void TEd::SearchNodeClick(NodeColumn column) {
  if (m_page != Page::NetworkTable) return;
  m_szukajWezel->Edit()->setText(Q(m_szukajWezel->SearchName()));
  if (m_szukajWezel->exec() != QDialog::Accepted) return;
  const int row =
      FindNodeBelow(m_doc, column, m_szukajWezel->SearchName(), m_grid->LastRow(), m_dialogs);
  if (row > 0) {
    ApplyOutcome(m_grid, {.currentRow = row, .currentCol = m_grid->LastCol(), .focusTable = true},
                 true);
  }
}

bool TEd::MarginDrag(TableView* view, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = view->indexAt(mouse->position().toPoint());
    m_dragView = nullptr;
    if (mouse->button() == Qt::LeftButton && index.isValid() && index.column() == 0) {
      m_dragView = view;
      m_dragRow = index.row() + 1;
    }
  } else if (event->type() == QEvent::MouseButtonRelease && m_dragView == view) {
    m_dragView = nullptr;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = view->indexAt(mouse->position().toPoint());
    if (!index.isValid() || index.row() + 1 == m_dragRow) return false;
    ApplyOutcome(view, MoveTableRow(m_doc, *view->Model()->Kind(), m_dragRow, index.row() + 1));
    return true;
  }
  return false;
}

void TEd::EllipsisClicked(int, int col) {
  const char* editor = col == Grid::LocalLosses ? "Edytor oporów miejscowych"
                       : col == Grid::Pump      ? "Dobór pomp"
                                                : "Edytor przyłączy";
  m_staHint->showMessage(Q(editor) + Q(" nie jest jeszcze dostępny w tej wersji programu."));
}

void TEd::NotYetAvailable(const QString& command) {
  const QString text = Q("Polecenie \"") + command.trimmed() +
                       Q("\" nie jest jeszcze dostępne w tej wersji programu.");
  if (m_page == Page::NetworkTable) {
    m_staHint->showMessage(text);
  } else {
    statusBar()->showMessage(text, kNoticeMilliseconds);
  }
}

// --- Pages -------------------------------------------------------------------------------

void TEd::TurnToPage(Page page) { m_pages->setCurrentIndex(static_cast<int>(page)); }

void TEd::ShowPage(Page page) {
  m_commandShowsPage = true;
  m_pages->setCurrentIndex(static_cast<int>(page));
  m_page = page;
  m_commandShowsPage = false;
}

void TEd::PageChanged(int index) {
  const Page old = m_page;
  m_page = static_cast<Page>(index);
  if (m_commandShowsPage) return;
  SetTableMenusVisible(m_page == Page::NetworkTable, m_page == Page::NetworkTable);
  if (old == Page::NetworkTable && m_page != Page::NetworkTable) m_edycjaGrupy->hide();
  if (old == Page::Calculation) {
    m_doc.analysisReport.clear();
    m_listBoxAnalizaDanych->clear();
    m_listBoxAnalizaDanych->hide();
  }
  switch (m_page) {
    case Page::Title: break;
    case Page::PipeCatalogue: m_pipes->setFocus(); break;
    case Page::PumpCatalogue: m_pumpGrid->setFocus(); break;
    case Page::DataI:
      ClearDisplacedEndNodes(m_doc);
      m_edObiekt->setFocus();
      break;
    case Page::NetworkTable:
      ShowResultColumns(m_doc, m_doc.flags.ResultsShown);
      m_gridModel->SyncColumns();
      m_grid->RestoreCurrentCell();
      if (m_doc.flags.ResultsShown)
        m_grid->SetCurrentCell(m_grid->LastRow(), Grid::kFullColCount - 1);
      m_grid->setFocus();
      break;
    case Page::Route: m_edTempWez->setFocus(); break;
    case Page::Calculation: EnterCalculation(); break;
  }
  if (m_guideMode) OpenHelp(kPageHelpContexts[static_cast<std::size_t>(index)]);
}

void TEd::EnterCalculation() {
  const CalculationPageOutcome outcome = EnterCalculationPage(m_doc, m_dialogs);
  if (outcome.analysed) ApplyAnalysisControls(outcome.controls);
  if (outcome.extentComputed) ApplyExtent(outcome.extent);
  if (outcome.resultsCleared) ClearCalculationReport();
  RefreshTables();
  RefreshAnalysis();
  m_listBoxAnalizaDanych->setVisible(outcome.showAnalysisReport);
}

// --- Refreshing the controls ---------------------------------------------------------------

void TEd::RefreshTables() {
  for (GridModel* model : {m_gridModel, m_sourceModel, m_pipeModel, m_pumpModel}) model->Refresh();
  for (TableView* view : {m_grid, m_sources, m_pipes}) {
    view->RestoreCurrentCell();
    // A table read from a file carries no current-row mark: "*" stands in the margin of the
    // current row and nowhere else.
    TextGrid& grid = view->Model()->Table();
    for (int r = 1; r < grid.RowCount(); ++r) {
      grid.SetText(r, 0, r == view->LastRow() ? "*" : "");
    }
    view->Model()->RefreshTexts();
  }
}

void TEd::RefreshSettings(const SettingsView& view) {
  m_edObiekt->setText(Q(view.objectText));
  m_edObliczenie->setText(Q(view.calcText));
  m_cbJnp->setCurrentIndex(view.flowUnitIndex);
  m_edChro->setText(Q(view.roughness));
  m_edDLz->setText(Q(view.lossLength));
  m_edMnoznik->setText(Q(view.multiplier));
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
  SetGridHeadings(m_doc.grid, m_doc.settings);
  m_gridModel->RefreshTexts();
}

void TEd::RefreshAnalysis() {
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

void TEd::RefreshResultsReport() {
  m_listBoxWyni->clear();
  for (const std::string& line : m_doc.resultsReport) m_listBoxWyni->addItem(Q(line));
  m_laRaport1->setText(Q(m_doc.calc.Report1));
  m_laRaport2->setText(Q(m_doc.calc.Report2));
}

void TEd::RefreshRoute() {
  m_lbMojaTrasa->clear();
  for (const RouteItem& item : m_doc.route) m_lbMojaTrasa->addItem(Q(item.node));
}

void TEd::ShowPump(int index) {
  TextGrid& grid = m_doc.pompgrid;
  for (int r = 1; r < grid.RowCount(); ++r) {
    grid.SetText(r, 0, "");
    grid.SetText(r, 1, "");
  }
  if (index < 0 || index >= m_doc.PumpCount()) {
    m_edTyp->setText(Q("--"));
    m_pumpModel->RefreshTexts();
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
  m_pumpModel->RefreshTexts();
}

void TEd::ApplyAnalysisControls(const AnalysisControls& c) {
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

void TEd::ApplyRunControls(const RunControls& c) {
  SetOptional(m_buRozklad, c.distributions);
  SetOptional(m_buLiCi, c.pressureLines);
  SetOptional(m_buDruWyni, c.resultsPrint);
  SetOptional(m_buVariant[1], c.variant2);
  SetOptional(m_buVariant[2], c.variant3);
  if (c.multiplierLabel >= 1 && c.multiplierLabel <= 3) {
    QLabel* label = m_laMulti[static_cast<std::size_t>(c.multiplierLabel - 1)];
    label->setText(Q(c.multiplierText));
    label->show();
  }
  RefreshResultsReport();
  m_listBoxWyni->setVisible(c.showResultsReport);
}

void TEd::ApplyExtent(const NetworkExtent& extent) {
  m_extent = extent;
  m_buSchemat->setEnabled(!extent.SchematicUnavailable);
}

void TEd::ClearCalculationReport() {
  m_doc.resultsReport.clear();
  m_doc.calc.Report1.clear();
  m_doc.calc.Report2.clear();
  RefreshResultsReport();
  m_listBoxWyni->hide();
  for (QPushButton* b : {m_buRozklad, m_buLiCi, m_buDruWyni}) b->setEnabled(false);
  ShowResultColumns(m_doc, false);
  HideResults();
}

void TEd::HideResults() {
  m_gridModel->SyncColumns();
  m_grid->viewport()->update();
}

// --- Settings ------------------------------------------------------------------------------

void TEd::SettingEdited(bool hideResults) {
  m_doc.flags.DataModified = true;
  m_doc.flags.AnalysisStale = true;
  if (hideResults) {
    ShowResultColumns(m_doc, false);
    HideResults();
  }
}

void TEd::TitleTextEdited() {
  SetTitleTexts(m_doc.settings, S(m_edObiekt->text()), S(m_edObliczenie->text()));
  SettingEdited(false);
}

void TEd::FlowUnitChosen(int index) {
  SetFlowUnit(m_doc.settings, index + 1);
  SettingEdited(true);
  SetGridHeadings(m_doc.grid, m_doc.settings);
  m_gridModel->RefreshTexts();
}

void TEd::RoughnessEdited(const QString& text) {
  ParseReal(S(text), m_doc.settings.DefaultRoughness, m_dialogs);
  SettingEdited(true);
  if (m_doc.counts.SegmentRowCount == 0) {
    m_doc.grid.SetText(1, Grid::Roughness, S(text));
    m_gridModel->RefreshTexts();
  }
}

void TEd::LossLengthEdited(const QString& text) {
  ParseReal(S(text), m_doc.settings.LossLengthPercent, m_dialogs);
  SettingEdited(false);
  ClearCalculationReport();
}

void TEd::FluidChosen(int id) {
  m_doc.settings.Fluid = id == 0 ? FluidKind::Water : FluidKind::OtherLiquid;
  SettingEdited(true);
  RefreshSettings(ApplySettings(m_doc.settings));
}

void TEd::TemperatureEdited(const QString& text) {
  ParseReal(S(text), m_doc.settings.Temperature, m_dialogs);
  SettingEdited(true);
}

void TEd::DensityEdited(const QString& text) {
  ParseReal(S(text), m_doc.settings.Density, m_dialogs);
  SettingEdited(true);
}

void TEd::ViscosityEdited(const QString& text) {
  ParseReal(S(text), m_doc.settings.Viscosity, m_dialogs);
  SettingEdited(true);
}

void TEd::PropertiesLeft() {
  // A message box taking the focus while the user types is no leaving of the edit.
  if (QApplication::activeModalWidget() != nullptr) return;
  RefreshSettings(ApplySettings(m_doc.settings));
}

void TEd::CriterionChosen(int id) {
  const bool byUnitLoss = id == 0;
  if (m_doc.settings.SizingCriterion == byUnitLoss) return;
  m_doc.settings.SizingCriterion = byUnitLoss;
  TextGrid& grid = m_doc.grid;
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
  m_gridModel->RefreshTexts();
}

void TEd::MultiplierEdited(const QString& text) {
  ParseReal(S(text), m_doc.settings.DemandMultiplier, m_dialogs);
  ChangeDemandMultiplier(m_doc, m_dialogs);
  ClearCalculationReport();
  RefreshAnalysis();
}

void TEd::MultiplierModeChosen(int id) {
  m_doc.MultiplyNodeDemands = id == 0;
  ChangeDemandMultiplier(m_doc, m_dialogs);
  ClearCalculationReport();
  RefreshAnalysis();
}

// --- Calculation -------------------------------------------------------------------------

void TEd::CalculateClick(int variant) {
  m_listBoxWyni->clear();
  m_listBoxWyni->hide();
  m_laRaport1->clear();
  m_laRaport2->clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const RunControls controls = CalculateVariant(m_doc, variant, S(m_edMnoznik->text()), m_dialogs,
                                                !m_extent.SchematicUnavailable);
  QApplication::restoreOverrideCursor();
  ApplyRunControls(controls);
  RefreshTables();
}

// --- Route -------------------------------------------------------------------------------

void TEd::AddRouteNodeClick() {
  if (AddRouteNode(m_doc, S(m_edTempWez->text()), m_dialogs)) m_edTempWez->clear();
  RefreshRoute();
  m_edTempWez->setFocus();
}

void TEd::DeleteLastRouteNodeClick() {
  if (DeleteLastRouteNode(m_doc)) RefreshRoute();
  m_edTempWez->setFocus();
}

void TEd::DeleteRouteClick() {
  if (DeleteRoute(m_doc)) RefreshRoute();
  m_edTempWez->setFocus();
}

// --- Files -------------------------------------------------------------------------------

void TEd::ReadPipeCatalogueClick() {
  if (!ConfirmReadPipeCatalogue(m_doc, m_dialogs)) return;
  const auto path = m_files.Open(
      {kReadPipeCatalogueDialog.title, kReadPipeCatalogueDialog.filterIndex, m_lastPipeFile, ""});
  if (!path) return;
  m_lastPipeFile = *path;
  ApplyCatalogueOutcome(ReadPipeCatalogueCommand(m_doc, *path, m_dialogs));
}

void TEd::ReadPumpCatalogueClick() {
  const auto path = m_files.Open(
      {kReadPumpCatalogueDialog.title, kReadPumpCatalogueDialog.filterIndex, m_lastPumpFile, ""});
  if (!path) return;
  m_lastPumpFile = *path;
  ApplyCatalogueOutcome(ReadPumpCatalogueCommand(m_doc, *path, m_dialogs));
}

void TEd::WritePipeCatalogueClick() {
  const bool ready = PrepareWritePipeCatalogue(m_doc, m_dialogs);
  m_pipeModel->Refresh();
  m_pipes->RestoreCurrentCell();
  if (!ready) return;
  const auto path =
      m_files.Save({kWritePipeCatalogueDialog.title, kWritePipeCatalogueDialog.filterIndex,
                    m_lastPipeFile, kWritePipeCatalogueDialog.defaultExtension});
  if (!path) return;
  m_lastPipeFile = *path;
  ApplyCatalogueOutcome(WritePipeCatalogueCommand(m_doc, *path, m_dialogs));
}

void TEd::WritePumpCatalogueClick() {
  if (!PrepareWritePumpCatalogue(m_doc, m_dialogs)) return;
  const auto path =
      m_files.Save({kWritePumpCatalogueDialog.title, kWritePumpCatalogueDialog.filterIndex,
                    m_lastPumpFile, kWritePumpCatalogueDialog.defaultExtension});
  if (!path) return;
  m_lastPumpFile = *path;
  ApplyCatalogueOutcome(WritePumpCatalogueCommand(m_doc, *path, m_dialogs));
}

void TEd::OpenDataClick() {
  if (!ConfirmDataLoss(m_doc, m_dialogs)) return;
  const auto path = m_files.Open({kOpenDataTitle, kFilterData, m_lastDataFile, ""});
  if (!path) return;
  m_lastDataFile = *path;
  ApplyDataFileResult(OpenDataFile(m_doc, *path, m_page, m_dialogs));
}

void TEd::AppendDataClick() {
  const auto path = m_files.Open({kAppendDataTitle, kFilterData, m_lastDataFile, ""});
  if (!path) return;
  m_lastDataFile = *path;
  ApplyDataFileResult(AppendDataFile(m_doc, *path, m_page, m_dialogs));
}

void TEd::SaveDataClick() {
  const bool valid = ValidateForSave(m_doc, m_dialogs);
  RefreshTables();
  if (!valid) return;
  const auto path = m_files.Save({kSaveDataTitle, kFilterData, m_lastDataFile, kDataFileExtension});
  if (!path) return;
  m_lastDataFile = *path;
  const DataFileResult result = SaveDataFile(m_doc, *path, m_dialogs);
  if (!result.done) return;
  setWindowTitle(Q(result.caption));
  ShowNotice(result.notice);
}

void TEd::ImportGradexClick(bool correction) {
  const auto path =
      m_files.Open({"Import danych z programu GRADEX", kFilterGradex, m_lastGradexFile, ""});
  if (!path) return;
  m_lastGradexFile = *path;
  ApplyGradexOutcome(ImportGradexCommand(
      m_doc, *path, correction ? GradexMode::Correction : GradexMode::NewData, m_dialogs));
}

void TEd::ApplyDataFileResult(const DataFileResult& result) {
  RefreshTables();
  RefreshRoute();
  HideResults();
  if (!result.done) return;
  if (!result.caption.empty()) setWindowTitle(Q(result.caption));
  RefreshSettings(result.settingsView);
  m_laRaport1->clear();
  m_laRaport2->clear();
  for (QPushButton* b : {m_buRozklad, m_buLiCi, m_buDruWyni}) b->setEnabled(false);
  if (result.page) {
    ShowPage(*result.page);
    SetTableMenusVisible(false, false);
    m_edObiekt->setFocus();
  }
  if (result.refreshCalculation) {
    const NetworkExtent extent = ComputeNetworkExtent(m_doc);
    ApplyAnalysisControls(PreliminaryAnalysis(m_doc, m_dialogs, extent.SchematicUnavailable));
    ApplyExtent(extent);
    RefreshTables();
    RefreshAnalysis();
    m_listBoxAnalizaDanych->setVisible(!m_doc.analysisReport.empty());
  }
}

void TEd::ApplyCatalogueOutcome(const CatalogueOutcome& outcome) {
  RefreshTables();
  HideResults();
  if (!outcome.success) return;
  if (outcome.page) ShowPage(*outcome.page);
  if (outcome.hideTableMenus) SetTableMenusVisible(false, false);
  if (outcome.focus == CatalogueFocus::PipeTable) m_pipes->setFocus();
  if (outcome.focus == CatalogueFocus::PumpGrid) m_pumpGrid->setFocus();
  if (outcome.showFirstPump) ShowPump(0);
  if (outcome.disableAddPump) m_bbDodajPompe->setEnabled(false);
  if (outcome.helpContext != 0 && m_guideMode) OpenHelp(outcome.helpContext);
  if (!outcome.notice.empty()) ShowNotice(outcome.notice);
}

void TEd::ApplyGradexOutcome(const GradexImportOutcome& outcome) {
  RefreshTables();
  RefreshRoute();
  HideResults();
  if (!outcome.success) return;
  setWindowTitle(Q(outcome.caption));
  if (outcome.hideResultsList) {
    m_listBoxWyni->clear();
    m_listBoxWyni->hide();
  }
  if (outcome.hideAnalysisList) {
    m_listBoxAnalizaDanych->clear();
    m_listBoxAnalizaDanych->hide();
  }
  if (outcome.clearReportLabels) {
    m_laRaport1->clear();
    m_laRaport2->clear();
  }
  if (outcome.disableResultViews) {
    for (QPushButton* b : {m_buRozklad, m_buLiCi, m_buDruWyni}) b->setEnabled(false);
  }
  ShowPage(outcome.page);
  if (outcome.showTableMenus) SetTableMenusVisible(m_menuEdit->menuAction()->isVisible(), true);
  if (m_guideMode) OpenHelp(outcome.helpContext);
}

bool TEd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    auto* view = qobject_cast<TableView*>(watched->parent());
    if (view != nullptr && (view == m_grid || view == m_sources || view == m_pipes) &&
        watched == view->viewport() && MarginDrag(view, event)) {
      return true;
    }
  }
  if (watched == m_toolbar &&
      (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)) {
    m_staHint->clearMessage();
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Notice, help, closing -------------------------------------------------------------------

void TEd::ShowNotice(const std::string& text) {
  const QString caption = Q("  ") + Q(text);
  if (!m_panelInformacji->isVisible()) m_panelInformacji->raise();
  const int width = static_cast<int>(caption.size()) * m_panelInformacji->font().pointSize();
  const int height = m_panelInformacji->fontMetrics().height() + 10;
  m_panelInformacji->setText(caption);
  m_panelInformacji->setGeometry(0, this->height() - height, std::min(width, this->width()),
                                 height);
  m_timerHint->start(kNoticeMilliseconds);
  m_panelInformacji->show();
}

void TEd::GuideToggled(bool down) {
  m_guideMode = down;
  if (down) OpenHelp(kPageHelpContexts[static_cast<std::size_t>(Page::Title)]);
}

void TEd::OpenHelp(int context) { m_help->ShowContext(context); }

void TEd::closeEvent(QCloseEvent* event) {
  bool mayClose = true;
  if (m_doc.flags.DataModified &&
      !m_dialogs.AskYesNo("Ostatnia wersja danych nie została zapamiętana! Czy może zniknąć?")) {
    mayClose = false;
  }
  bool pipeRows = false;
  const TextGrid& pipes = m_doc.rurGrid;
  for (int r = 1; r < pipes.RowCount() && !pipeRows; ++r) {
    for (int c = RurGrid::Dn; c <= RurGrid::WallThickness; ++c) {
      if (!TrimSpaces(pipes.Text(r, c)).empty()) pipeRows = true;
    }
  }
  if (pipeRows && m_doc.flags.PipeCatalogueModified &&
      !m_dialogs.AskYesNo("Katalog rur nie został zapamiętany! Czy może zniknąć?")) {
    mayClose = false;
  }
  if (m_doc.flags.PumpCatalogueModified &&
      !m_dialogs.AskYesNo("Katalog pomp nie został zapamiętany! Czy może zniknąć?")) {
    mayClose = false;
  }
  if (mayClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace telva
