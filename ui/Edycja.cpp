/*
 * Builds the main window around one document and carries commands between its pages, tool windows
 * and files. A command changes m_doc through a function of the model or files, records the change
 * as a history step with CommitStep, refreshes the views and, where the refresh or a check changed
 * something more, adds that to the last step with Absorb. The event filter records steps for
 * ordinary typing and clicking. Page turns made by the user run validation and the pages' own
 * actions; ShowPage turns a page without them.
 */
#include "ui/Edycja.h"

#include "files/Catalogues.h"
#include "files/CommandLine.h"
#include "files/DataCommands.h"
#include "files/EpanetInp.h"
#include "files/Gradex.h"
#include "files/PriceList.h"
#include "model/CellText.h"
#include "model/Tables.h"
#include "model/Validation.h"
#include "ui/Autor.h"
#include "ui/DoborEkon.h"
#include "ui/EdycjaGrupowa.h"
#include "ui/GridModel.h"
#include "ui/GridView.h"
#include "ui/Mikrorejon.h"
#include "ui/Placement.h"
#include "ui/Pomoc.h"
#include "ui/SzukajWezel.h"
#include "ui/UCoDruko.h"
#include "ui/UPomp.h"
#include "ui/UPunktPracy.h"
#include "ui/Upiezo.h"
#include "ui/Uschemat.h"
#include "ui/UstawTrybL.h"
#include "ui/pages/Controls.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

namespace telva {

namespace {

using pages::Q;

constexpr int kNoticeMilliseconds = 7000;
constexpr const char* kWindowCaption = "TELVA  14.1";
constexpr int kSchematicHelpContext = 130;
constexpr int kPiezoHelpContext = 140;

}  // namespace

// --- Start-up ----------------------------------------------------------------------------

TEd::TEd(Dialogs& dialogs, FileChooser& files, QWidget* parent)
    : QMainWindow(parent), m_doc(NewDocument()), m_dialogs(dialogs), m_files(files) {
  setObjectName("Ed");
  setWindowTitle(Q(kWindowCaption));

  // The current-row marks of the catalogue and the sources; the network table has its own.
  m_doc.rurGrid.SetText(1, RurGrid::Margin, "*");
  m_doc.zrodlaGrid.SetText(1, ZrodlaGrid::Margin, "*");

  // The pages are made without a parent; the tab widget takes them over in addTab, which is why
  // deleting m_pages in the destructor deletes them too.
  m_titlePage = new pages::TitlePage;
  m_pipePage = new pages::PipeCataloguePage(m_doc, m_dialogs, *this);
  m_pumpPage = new pages::PumpCataloguePage(m_doc, m_dialogs, *this);
  m_dataPage = new pages::DataPage(m_doc, m_dialogs, m_validation, *this);
  m_networkPage = new pages::NetworkTablePage(m_doc, m_dialogs, *this);
  m_routePage = new pages::RoutePage(m_doc, m_dialogs);
  m_calculationPage = new pages::CalculationPage(m_doc, m_validation, *this);
  connect(m_titlePage, &pages::TitlePage::GuideToggled, this, &TEd::GuideToggled);
  connect(m_titlePage, &pages::TitlePage::QuitClicked, this, &QWidget::close);
  connect(m_calculationPage, &pages::CalculationPage::QuitClicked, this, &QWidget::close);

  m_pages = new QTabWidget(this);
  m_pages->setObjectName("Strony");
  // The order of the tabs must match the values of Page and the entries of kPageHelpContexts,
  // because tab indexes are cast to one and used to look up the other.
  m_pages->addTab(m_titlePage, Q("Strona tytułowa"));
  m_pages->addTab(m_pipePage, Q("Katalog rur"));
  m_pages->addTab(m_pumpPage, Q("Katalog pomp"));
  m_pages->addTab(m_dataPage, Q("Dane cz.I"));
  m_pages->addTab(m_networkPage, Q("Tabela opisu sieci"));
  m_pages->addTab(m_routePage, Q("Moja trasa"));
  m_pages->addTab(m_calculationPage, Q("Obliczenia"));
  setCentralWidget(m_pages);
  m_help = new HelpWindow(this);
  m_schemat = new TSchemat(
      m_doc, m_dialogs, [this](int context) { OpenHelp(context); }, this);
  m_punktPracy = new TPunktPracy(this);
  for (int variant = 1; variant <= kVariantCount; ++variant) {
    auto* form = new TPompForm(m_doc, m_dialogs, variant, this);
    // A pump form changes the document directly, so the network page is told to bring its result
    // columns and texts into line.
    form->tableChanged = [this] {
      m_networkPage->SyncResultColumns();
      m_networkPage->Model()->RefreshTexts();
    };
    m_pompForms[static_cast<std::size_t>(variant - 1)] = form;
  }
  // The forms are chained in the order of the variants, first to second to third; ChoosePumps
  // opens the first one.
  m_pompForms[0]->SetNext(m_pompForms[1]);
  m_pompForms[1]->SetNext(m_pompForms[2]);
  m_piezo = new TFormPiezo(
      m_doc, m_dialogs, [this](int context) { OpenHelp(context); },
      [this] { return m_calculationPage->LineColourItems(); }, this);
  // The file name is passed as a function, so the chooser gets the data file that is current when
  // it asks and not the empty one of start-up.
  m_coDruko = new TFcodruko(
      m_doc, m_dialogs, m_files, [this] { return m_lastDataFile; }, this);
  m_ustawTrybL = new TUstawTrybLiczL(this);
  m_mikrorejon = new TFMikrorejon(m_doc, m_dialogs, this);
  m_doborEkon = new TFDoborEkon(m_doc, m_dialogs, this);
  m_doborEkon->designWritten = [this](const std::vector<std::string>& lines) {
    LeastCostDesignWritten(lines);
  };
  m_edycjaGrupy = new TEdycjaGrupy(m_doc, m_dialogs, this);
  m_edycjaGrupy->applied = [this](const GroupEditOutcome& outcome) { GroupEditApplied(outcome); };
  m_edycjaGrupy->roughnessText = [this] { return m_dataPage->RoughnessText(); };
  m_szukajWezel = new TFSzukajwezel(m_dialogs, this);
  m_autor = new TFAutor(this);
  // F1 in the other windows opens the help of what they show.
  const auto helpKey = [this](QWidget* window, int context) {
    BindHelpKey(window, [this, context] { OpenHelp(context); });
  };
  for (TPompForm* form : m_pompForms) helpKey(form, kPageHelpContexts[2]);
  helpKey(m_punktPracy, kPageHelpContexts[2]);
  helpKey(m_schemat, kSchematicHelpContext);
  helpKey(m_piezo, kPiezoHelpContext);
  helpKey(m_coDruko, kPageHelpContexts[6]);
  for (QWidget* tool : std::initializer_list<QWidget*>{m_ustawTrybL, m_mikrorejon, m_edycjaGrupy,
                                                       m_szukajWezel, m_autor}) {
    helpKey(tool, kMenuHelpContext);
  }
  for (int i = 0; i < m_pages->count(); ++i) {
    m_pages->widget(i)->setWhatsThis(HelpPopupText(kPageHelpContexts[static_cast<std::size_t>(i)]));
  }
  // Ctrl+PgDn and Ctrl+PgUp turn the pages from wherever the keyboard is, a table's cell
  // included.
  const auto turn = [this](int step) {
    // Adding the count keeps the left side from going negative, as % would then give a negative
    // page: with seven tabs, one step back from 0 is (0 - 1 + 7) % 7 = 6, and one step on from 6
    // is 14 % 7 = 0.
    const int count = m_pages->count();
    TurnToPage(static_cast<Page>((m_pages->currentIndex() + step + count) % count));
  };
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this), &QShortcut::activated,
          this, [turn] { turn(1); });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this), &QShortcut::activated, this,
          [turn] { turn(-1); });
  // F1 opens the help of the page shown; Shift+F1 the popup texts.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
          [this] { OpenHelp(kPageHelpContexts[static_cast<std::size_t>(m_page)]); });
  connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this), &QShortcut::activated, this,
          [] { QWhatsThis::enterWhatsThisMode(); });
  // Needs the network page, whose toolbar takes the undo and redo actions, and must come before
  // SetTableMenusVisible, which works on the menus made here.
  BuildMenus();

  // The panel belongs to no layout: it floats over the window's lower edge, where ShowNotice
  // places it by hand.
  m_panelInformacji = new QLabel(this);
  m_panelInformacji->setObjectName("PanelInformacji");
  m_panelInformacji->setAutoFillBackground(true);
  QPalette tip = m_panelInformacji->palette();
  // The tooltip colours are copied into the ordinary window roles, so the panel follows the
  // desktop's theme.
  tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
  m_panelInformacji->setPalette(tip);
  m_panelInformacji->setFrameShape(QFrame::Panel);
  m_panelInformacji->hide();
  m_timerHint = new QTimer(this);
  m_timerHint->setObjectName("TimerHint");
  m_timerHint->setSingleShot(true);
  connect(m_timerHint, &QTimer::timeout, m_panelInformacji, &QWidget::hide);

  // What is wrong with a text being typed shows in the notice panel until it is left.
  const auto notice = [this](const std::string& text) {
    if (text.empty()) {
      m_panelInformacji->hide();
    } else {
      ShowNotice(text);
    }
  };
  for (TypingDialogs* typing :
       {&m_networkPage->Model()->TypingMessages(), &m_dataPage->Model()->TypingMessages(),
        &m_pipePage->Model()->TypingMessages(), &m_dataPage->TypingMessages(),
        &m_calculationPage->TypingMessages(), &m_routePage->TypingMessages()}) {
    typing->showBeside = notice;
  }

  // A fault told once is told again after its table changed.
  for (GridModel* model : {m_networkPage->Model(), m_dataPage->Model(), m_pipePage->Model()})
    connect(model, &GridModel::CellEdited, this, [this] { m_validation.Forget(); });

  RefreshSettings(ApplySettings(m_doc.settings));
  SetTableMenusVisible(false, false);
  // The flags are cleared after the pages have been filled, so that nothing marked during the
  // filling makes closeEvent ask about a document nobody has touched.
  m_doc.flags.NodeDataStale = false;
  m_doc.flags.DataModified = false;
  m_doc.flags.PipeCatalogueModified = false;
  m_doc.flags.PumpCatalogueModified = false;
  m_calculationPage->RefreshAnalysis();
  // Connected late on purpose of order: adding the first tab already changes the current index,
  // and PageChanged needs the pages, menus and tool windows to exist.
  connect(m_pages, &QTabWidget::currentChanged, this, &TEd::PageChanged);
  connect(qApp, &QApplication::focusChanged, this, &TEd::FocusChanged);
  // The history starts from the finished initial state, so the set-up above cannot be undone.
  m_doc.history.Reset(m_doc);
  UpdateHistoryActions();
  // Installed on the application, so the filter sees the events of the other windows' widgets as
  // well, not just those of the main window.
  qApp->installEventFilter(this);
  // The status bar is there from the start: a message later does not shift the pages.
  statusBar()->setSizeGripEnabled(true);
  resize(1000, 680);
}

TEd::~TEd() {
  // Qt would drop the filter and the connections by itself, but only in the base class
  // destructors, after this class's members are gone. Deleting the pages moves the focus and sends
  // events, which must no longer reach this object.
  qApp->removeEventFilter(this);
  disconnect(qApp, nullptr, this, nullptr);
  // Pages going away turn no page.
  disconnect(m_pages, nullptr, this, nullptr);
  // The pages, with the views and models over the document's tables, go before the document.
  delete m_pages;
}

void TEd::OpenCommandLine(const std::vector<std::string>& args) {
  const CommandLineOutcome outcome = OpenCommandLineFiles(m_doc, args, m_dialogs);
  // The files read are those the file commands offer next, in their own folders.
  const auto absolute = [](const std::string& path) {
    // Command-line paths may be relative to the working directory; made absolute, they keep
    // pointing to the same file if that directory changes.
    return QFileInfo(Q(path)).absoluteFilePath().toStdString();
  };
  if (outcome.pipeFile) m_lastPipeFile = absolute(*outcome.pipeFile);
  if (outcome.pumpFile) m_lastPumpFile = absolute(*outcome.pumpFile);
  if (outcome.priceFile) m_lastPriceFile = absolute(*outcome.priceFile);
  if (outcome.dataFile) m_lastDataFile = absolute(*outcome.dataFile);
  RefreshTables();
  m_routePage->Refresh();
  if (outcome.settings) RefreshSettings(*outcome.settings);
  if (outcome.caption) setWindowTitle(Q(*outcome.caption));
  if (outcome.showFirstPump) m_pumpPage->ShowPump(0);
  if (outcome.page) ShowPage(*outcome.page);
  HideResults();
  // The files opened at start are the starting point of the history: undo does not go back to the
  // empty document.
  m_doc.history.Reset(m_doc);
  UpdateHistoryActions();
}

// --- Menus -------------------------------------------------------------------------------

void TEd::BuildMenus() {
  QMenuBar* bar = menuBar();
  // Passing this as the receiver ties each connection to the window's life. The action is returned
  // for the callers that go on to set it up, as undo and redo do.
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
  add(file, "Odczyt cennika rur z pliku (*.cen)", [this] { ReadPriceListClick(); });
  add(file, "Odczyt danych z pliku (*.tlv)", [this] { OpenDataClick(); });
  add(file, "Dołączanie danych z pliku (*.tlv)", [this] { AppendDataClick(); });
  QMenu* gradex = file->addMenu(Q("Import danych z GRADEX (*.grx)"));
  add(
      gradex, "Nowe dane z GRADEX", [this] { ImportGradexClick(false); },
      QKeySequence(Qt::CTRL | Qt::Key_I));
  add(
      gradex, "Poprawa i dołączanie", [this] { ImportGradexClick(true); },
      QKeySequence(Qt::CTRL | Qt::Key_P));
  add(file, "Import z EPANET (*.inp)...", [this] { ImportEpanetClick(); });
  file->addSeparator();
  add(file, "Zapis katalogu &rur do pliku", [this] { WritePipeCatalogueClick(); });
  add(file, "Zapis katalogu &pomp do pliku", [this] { WritePumpCatalogueClick(); });
  add(file, "Zapis cennika rur do pliku", [this] { WritePriceListClick(); });
  add(
      file, "Zapis &danych do pliku", [this] { SaveDataClick(); },
      QKeySequence(Qt::CTRL | Qt::Key_S));
  add(file, "Eksport do EPANET (*.inp)...", [this] { ExportEpanetClick(); });
  file->addSeparator();
  add(file, "Koniec pracy", [this] { close(); });

  m_menuEdit = bar->addMenu(Q("&Edycja"));
  m_menuEdit->setObjectName("Edycja1");
  m_undo = add(
      m_menuEdit, "Cofnij", [this] { UndoClick(); }, QKeySequence(Qt::CTRL | Qt::Key_Z));
  m_redo = add(m_menuEdit, "Ponów", [this] { RedoClick(); });
  // Both key sequences stay attached to the action; HistoryKeyPassesEdit looks through the whole
  // list, so either one works from a line edit.
  m_redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  m_undo->setObjectName("Cofnij");
  m_redo->setObjectName("Ponow");
  m_undo->setIconText(Q("↶"));
  m_redo->setIconText(Q("↷"));
  m_undo->setToolTip(Q("Cofnij (Ctrl+Z)"));
  m_redo->setToolTip(Q("Ponów (Ctrl+Y)"));
  // The menu shows on one page; the keys work on every page.
  addAction(m_undo);
  addAction(m_redo);
  QToolBar* toolbar = m_networkPage->Toolbar();
  // The toolbar shows the same action objects as the menu, so enabling or disabling one changes
  // both places.
  toolbar->addSeparator();
  toolbar->addAction(m_undo);
  toolbar->addAction(m_redo);
  m_menuEdit->addSeparator();
  add(m_menuEdit, "Edytuj grupę odcinków ", [this] { GroupEditClick(); });
  add(
      m_menuEdit, "&Kopiuj wskazany wiersz", [this] { m_networkPage->CopyRow(); },
      QKeySequence(Qt::CTRL | Qt::Key_C));
  add(
      m_menuEdit, "Wyp&ełnij wskazany wiersz", [this] { m_networkPage->FillRow(); },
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
  add(m_menuTools, "Dobór ekonomiczny średnic...", [this] { LeastCostClick(); });

  QMenu* help = bar->addMenu(Q("Pomoc"));
  help->setObjectName("Pomoc1");
  add(help, "Spis treści", [this] { OpenHelp(kHelpContents); });
  add(help, "Kontakt z autorem programu", [this] { m_autor->exec(); });
}

void TEd::SetTableMenusVisible(bool edit, bool toolsAndSearch) {
  // Hidden menus keep no shortcuts (Ctrl+C and Ctrl+V stay with the cell editors).
  auto show = [this](QMenu* menu, bool visible) {
    menu->menuAction()->setVisible(visible);
    for (QAction* action : menu->actions()) {
      // Undo and redo are left out because their state depends on the history and not on the page;
      // UpdateHistoryActions sets it at the end.
      if (action != m_undo && action != m_redo) action->setEnabled(visible);
    }
  };
  show(m_menuEdit, edit);
  show(m_menuTools, toolsAndSearch);
  show(m_menuSearch, toolsAndSearch);
  UpdateHistoryActions();
}

// --- Undo and redo -----------------------------------------------------------------------

void TEd::CommitStep() {
  // Called freely, also when nothing may have changed: the history compares the document with its
  // last state and adds a step only for a difference.
  m_doc.history.Commit(m_doc);
  UpdateHistoryActions();
}

void TEd::UpdateHistoryActions() {
  // The actions exist only after BuildMenus.
  if (m_undo == nullptr) return;
  m_undo->setEnabled(m_doc.history.CanUndo());
  m_redo->setEnabled(m_doc.history.CanRedo());
}

// Tells whether a change can be recorded without cutting an edit in half. An open modal window is
// never a quiet point, and no focus always is. For a mouse press the point is quiet if it lands
// outside the focused control, since a click within it may just move the cursor. Otherwise it is
// quiet unless the focus is in a control where text is typed, an editable combo box included.
bool TEd::AtQuietPoint(const QObject* pressed) const {
  if (QApplication::activeModalWidget() != nullptr) return false;
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return true;
  if (pressed != nullptr) {
    const auto* widget = qobject_cast<const QWidget*>(pressed);
    return widget == nullptr || (widget != focus && !focus->isAncestorOf(widget));
  }
  const auto* combo = qobject_cast<const QComboBox*>(focus);
  return qobject_cast<QLineEdit*>(focus) == nullptr &&
         qobject_cast<QAbstractSpinBox*>(focus) == nullptr &&
         qobject_cast<QTextEdit*>(focus) == nullptr &&
         qobject_cast<QPlainTextEdit*>(focus) == nullptr &&
         (combo == nullptr || !combo->isEditable());
}

bool TEd::eventFilter(QObject* watched, QEvent* event) {
  // A user action starts at a press and ends after its release: what changed before it is
  // a step of its own, and so is what it changed (the typing of a cell ends in GridModel).
  const QEvent::Type type = event->type();
  // ShortcutOverride counts as a press because a key that triggers a shortcut may never arrive as
  // a KeyPress; the earlier changes must be recorded before the shortcut's command makes its own.
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::KeyPress ||
                     type == QEvent::ShortcutOverride;
  // A modal window closing unblocks this one: what its caller then does is a step.
  const bool release = type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease ||
                       (type == QEvent::WindowUnblocked && watched == this);
  // The widgets an input event reaches (the parents of a widget that ignores it too) each
  // pass here; the compare finds nothing changed after the first.
  if ((press || release) && watched->isWidgetType()) {
    // A mouse press is judged by the widget it hits. A key goes to the focused control itself, so
    // there the kind of that control decides.
    if (press && AtQuietPoint(type == QEvent::MouseButtonPress ? watched : nullptr)) {
      CommitStep();
    }
    // The commit is queued so that it runs after the slots the release triggers, and the flag
    // keeps one release passing through several widgets from queuing several commits. If the slot
    // opens a modal window, the call runs inside that window's loop and finds no quiet point; the
    // WindowUnblocked event then queues another.
    if (release && !m_commitPosted) {
      m_commitPosted = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            // Cleared before the commit, so that a release arriving from now on can queue its own.
            m_commitPosted = false;
            if (AtQuietPoint(nullptr)) {
              CommitStep();
            } else {
              UpdateHistoryActions();
            }
          },
          Qt::QueuedConnection);
    }
  }
  // Ctrl+Z in a line edit undoes its typing; with none left to undo, it undoes the
  // document's last step (a cell editor opened by Tab holds nothing typed yet).
  if (type == QEvent::ShortcutOverride && HistoryKeyPassesEdit(static_cast<QKeyEvent*>(event)))
    return true;
  return QMainWindow::eventFilter(watched, event);
}

// A line edit claims the undo and redo keys by accepting ShortcutOverride, which keeps the
// window's action from firing. A true result makes the filter withhold that event, so the action
// runs instead. This happens only in the main window, with no modal window open, and when the
// action is enabled while the edit has nothing of its own to undo or redo.
bool TEd::HistoryKeyPassesEdit(const QKeyEvent* key) const {
  const auto* edit = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
  if (edit == nullptr || edit->window() != this || QApplication::activeModalWidget() != nullptr)
    return false;
  const QKeySequence pressed(key->keyCombination());
  const auto matches = [&pressed](const QAction* action) {
    return action->isEnabled() && action->shortcuts().contains(pressed);
  };
  return (matches(m_undo) && !edit->isUndoAvailable()) ||
         (matches(m_redo) && !edit->isRedoAvailable());
}

// A cell's editor is a child of the view's viewport. Moving the focus to the view takes it from
// the editor, and Qt's item editing then stores the text and closes the editor, so the typed text
// is in the document before the history looks at it.
void TEd::FinishCellEdit() {
  QWidget* focus = QApplication::focusWidget();
  for (TableView* view : {GridView(), SourceView(), PipeView(), m_pumpPage->View()}) {
    if (focus != nullptr && view->viewport()->isAncestorOf(focus)) view->setFocus();
  }
}

// The order matters: the open cell is finished and committed first, so that its change is the step
// taken back. A history that held a step but returns no place has refused it, and the user is
// told; with nothing held the command stays silent.
void TEd::UndoClick() {
  FinishCellEdit();
  m_doc.history.Commit(m_doc);
  const bool held = m_doc.history.CanUndo();
  const std::optional<StepPlace> place = m_doc.history.Undo(m_doc);
  if (held && !place) RefuseHistory();
  ShowHistoryPlace(place);
}

// Follows the same order as undo. A pending change committed here counts as a new step, so whether
// there is anything to redo is asked only afterwards.
void TEd::RedoClick() {
  FinishCellEdit();
  m_doc.history.Commit(m_doc);
  const bool held = m_doc.history.CanRedo();
  const std::optional<StepPlace> place = m_doc.history.Redo(m_doc);
  if (held && !place) RefuseHistory();
  ShowHistoryPlace(place);
}

void TEd::RefuseHistory() {
  m_dialogs.Information(
      "Tej zmiany nie można cofnąć ani ponowić: tabele nie mają już wierszy, które zapamiętano. "
      "Tabele pozostają bez zmian, a historia zmian zaczyna się od tego miejsca.");
}

// Brings the whole window into line with the restored document: tables, route, pumps, settings and
// results, then the page and cell where the step was made. Without a place nothing was restored,
// so only the actions' states are refreshed.
void TEd::ShowHistoryPlace(const std::optional<StepPlace>& place) {
  UpdateHistoryActions();
  if (!place) return;
  RefreshTables();
  m_routePage->Refresh();
  m_pumpPage->Refresh();
  // ApplySettings works on a copy, so it cannot change the settings that the history has just
  // restored.
  NetworkSettings shown = m_doc.settings;
  RefreshSettings(ApplySettings(shown));
  m_calculationPage->ShowHeldResults();
  HideResults();
  if (place->page) ShowPage(*place->page);
  // The page calculates the structure of the tables it shows: analysed again, as on turning
  // to it, before its buttons can calculate.
  if (m_page == Page::Calculation && m_doc.flags.AnalysisStale) {
    m_calculationPage->Entered();
    // The analysis may change the document, and as part of showing the step it must not become a
    // step of its own, which would cut off redo.
    m_doc.history.Absorb(m_doc);
    UpdateHistoryActions();
  }
  if (!place->page) return;
  const bool networkTable = *place->page == Page::NetworkTable;
  // ShowPage leaves the menus alone, so they are set here to suit the page.
  SetTableMenusVisible(networkTable, networkTable);
  TableView* view = nullptr;
  switch (*place->page) {
    case Page::NetworkTable: view = GridView(); break;
    case Page::DataI: view = SourceView(); break;
    case Page::PipeCatalogue: view = PipeView(); break;
    case Page::PumpCatalogue: view = m_pumpPage->View(); break;
    default: break;
  }
  if (view == nullptr) return;
  // Row 0 holds the headings, so a place without a positive row leaves the current cell where it
  // was.
  if (place->row > 0) view->SetCurrentCell(place->row, place->col);
  view->setFocus();
}

// --- Tables ------------------------------------------------------------------------------

void TEd::TableLeft(TableView* view) {
  GridModel* model = view->Model();
  // A table model without a kind has no validation to run.
  if (!model->Kind()) return;
  // Recording is on only for the length of this check; other checks that use m_validation run with
  // it off.
  m_validation.recording = true;
  const TableValidation validation = ValidateTable(m_doc, *model->Kind(), m_validation);
  m_validation.recording = false;
  model->Refresh();
  view->RestoreCurrentCell();
  // The button stands beside a cell, and after rows were removed it might be left beside the wrong
  // one.
  if (validation.rowsRemoved) view->EllipsisButton()->hide();
  // Texts of the network table are refreshed too when the sources were the table checked.
  if (*model->Kind() == TableKind::Sources) NetworkTextsChanged();
}

// Finds the table the focus has just left and validates it. Moves to or from no widget, as when
// the program loses the focus, and moves into another window are ignored, so looking something up
// elsewhere does not check a half-filled table.
void TEd::FocusChanged(QWidget* old, QWidget* now) {
  if (old == nullptr || now == nullptr || now->window() != this) return;
  // Typing in the control left is finished.
  if (QApplication::activeModalWidget() == nullptr) CommitStep();
  for (TableView* view : {GridView(), SourceView(), PipeView()}) {
    const bool inside = now == view || view->isAncestorOf(now);
    // Coming back into the table ends the exemption set by a page turn, so that leaving it again
    // is checked as usual.
    if (inside && view == m_tableLeftByPage) m_tableLeftByPage = nullptr;
    if ((old == view || view->isAncestorOf(old)) && !inside) {
      // Turning the page validated it already.
      if (view == m_tableLeftByPage) {
        m_tableLeftByPage = nullptr;
        continue;
      }
      TableLeft(view);
      // What the check removed or set belongs to the last step.
      m_doc.history.Absorb(m_doc);
    }
  }
}

// --- The editing tools -------------------------------------------------------------------

void TEd::LengthModeClick() {
  // Opened at one place every time: centred over the main window.
  m_ustawTrybL->adjustSize();
  // Sized first, because centring needs the final size of the window.
  PlaceWindow(m_ustawTrybL, this);
  m_ustawTrybL->exec();
  m_networkPage->SetLengthFromCoordinates(m_ustawTrybL->LengthFromCoordinates());
  m_dialogs.Information(LengthModeMessage(m_ustawTrybL->LengthFromCoordinates()));
}

void TEd::MicroRegionClick() {
  // The dialog writes to the document while it is open, so one commit after it closes makes its
  // whole work a single step.
  m_mikrorejon->exec();
  CommitStep();
  NetworkTextsChanged();
  HideResults();
}

void TEd::LeastCostClick() {
  m_doborEkon->exec();
  // What the checks of a search's analysis changed, when no design was written.
  CommitStep();
  NetworkTextsChanged();
  HideResults();
}

void TEd::LeastCostDesignWritten(const std::vector<std::string>& lines) {
  // The diameters written and the checks of the analysis before the search: one step; the
  // calculation of the design is taken in without a step of its own.
  CommitStep();
  NetworkTextsChanged();
  m_calculationPage->CalculateDesign(lines);
  HideResults();
  UpdateHistoryActions();
}

void TEd::GroupEditClick() {
  m_edycjaGrupy->ClearChangeList();
  // Shown without blocking, so the table stays usable beside it; its changes arrive through the
  // applied callback in GroupEditApplied.
  m_edycjaGrupy->show();
  m_edycjaGrupy->raise();
}

void TEd::GroupEditApplied(const GroupEditOutcome& outcome) {
  // The window stays open: each change applied is a step.
  CommitStep();
  if (!outcome.applied) return;
  CommandOutcome shown{.tableChanged = true};
  // With the table emptied, the old current cell may be gone, so the cursor goes to the first
  // cell.
  if (outcome.tableEmptied) {
    shown.currentRow = 1;
    shown.currentCol = 1;
    shown.focusTable = true;
  }
  m_networkPage->Apply(shown);
}

void TEd::SearchNodeClick(NodeColumn column) {
  if (m_page != Page::NetworkTable) return;
  m_szukajWezel->Edit()->setText(Q(m_szukajWezel->SearchName()));
  if (m_szukajWezel->exec() != QDialog::Accepted) return;
  TableView* grid = GridView();
  // Searching starts from the current row, and a hit becomes the current row, so repeating the
  // search goes on from there. A row that is not positive means that nothing was found.
  const int row =
      FindNodeBelow(m_doc, column, m_szukajWezel->SearchName(), grid->LastRow(), m_dialogs);
  if (row > 0) {
    m_networkPage->Apply({.currentRow = row, .currentCol = grid->LastCol(), .focusTable = true},
                         true);
  }
}

void TEd::OpenSchematic(bool colourMode) { m_schemat->Open(colourMode); }
void TEd::OpenPiezo() { m_piezo->Open(); }

void TEd::OpenReportChooser() { m_coDruko->Open(); }

void TEd::PrintDataTable() { m_coDruko->PrintDataClick(); }

// --- Pages -------------------------------------------------------------------------------

void TEd::TurnToPage(Page page) { m_pages->setCurrentIndex(static_cast<int>(page)); }

// Turns the page for a command. The flag makes PageChanged take note of the new page and return,
// so there is no commit, validation or Entered action and the caller decides about menus and
// focus. m_page is set here as well, because the tab widget sends no signal when the page is
// already current.
void TEd::ShowPage(Page page) {
  m_commandShowsPage = true;
  m_pages->setCurrentIndex(static_cast<int>(page));
  m_page = page;
  m_commandShowsPage = false;
}

// A page turn by the user: pending typing is committed, the table left is validated, then the old
// page is told it is left before the new one is entered. What the checks change is absorbed, so
// undo takes back the user's edit together with its consequences.
void TEd::PageChanged(int index) {
  const Page old = m_page;
  m_page = static_cast<Page>(index);
  if (m_commandShowsPage) return;
  CommitStep();
  // The table the keyboard was in is left with its page: validated before the new page's
  // actions, which would otherwise tell its faults first.
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr) {
    for (TableView* view : {GridView(), SourceView(), PipeView()}) {
      if (focus != view && !view->isAncestorOf(focus)) continue;
      // Marks the table as checked already: the focus change that follows the turn would otherwise
      // validate it a second time.
      m_tableLeftByPage = view;
      TableLeft(view);
      m_doc.history.Absorb(m_doc);
    }
  }
  SetTableMenusVisible(m_page == Page::NetworkTable, m_page == Page::NetworkTable);
  // The group edit window works on the network table, so it does not stay open over other pages.
  if (old == Page::NetworkTable && m_page != Page::NetworkTable) m_edycjaGrupy->hide();
  if (old == Page::Calculation) m_calculationPage->Left();
  switch (m_page) {
    case Page::Title: break;
    case Page::PipeCatalogue: m_pipePage->Entered(); break;
    case Page::PumpCatalogue: m_pumpPage->Entered(); break;
    case Page::DataI: m_dataPage->Entered(); break;
    case Page::NetworkTable: m_networkPage->Entered(); break;
    case Page::Route: m_routePage->Entered(); break;
    case Page::Calculation: m_calculationPage->Entered(); break;
  }
  if (m_guideMode) OpenHelp(kPageHelpContexts[static_cast<std::size_t>(index)]);
  // The checks and the analysis of a page turn are no step.
  m_doc.history.Absorb(m_doc);
  UpdateHistoryActions();
}

// --- What the pages ask of the window ------------------------------------------------------

void TEd::RefreshTables() {
  for (GridModel* model :
       {m_networkPage->Model(), m_dataPage->Model(), m_pipePage->Model(), m_pumpPage->Model()}) {
    model->Refresh();
  }
  for (TableView* view : {GridView(), SourceView(), PipeView()}) {
    view->RestoreCurrentCell();
    // A table read from a file carries no current-row mark: "*" stands in the margin of the
    // current row and nowhere else.
    TextGrid& grid = view->Model()->Table();
    // Starts at 1 to leave the headings alone. Rows other than the current one are blanked, so a
    // mark that came from elsewhere disappears.
    for (int r = 1; r < grid.RowCount(); ++r) {
      grid.SetText(r, 0, r == view->LastRow() ? "*" : "");
    }
    view->Model()->RefreshTexts();
  }
}

void TEd::RefreshSettings(const SettingsView& view) {
  m_dataPage->ShowSettings(view);
  m_calculationPage->ShowMultiplier(Q(view.multiplier));
  // The headings depend on the settings, so they are set before the texts are refreshed.
  SetGridHeadings(m_doc.grid, m_doc.settings);
  NetworkTextsChanged();
}

void TEd::ShowPumpChart(const PumpChartSubject& subject) { m_punktPracy->Open(subject); }

void TEd::ChoosePumps(int row) {
  m_pompForms[0]->Open(
      row, Q("Wprowadzanie pompy z katalogu pomp do odcinka: " + SegmentTitle(m_doc.grid, row)));
  // Committed once the forms have closed, so the pumps chosen for the segment are undone together.
  CommitStep();
  // Back in the table; results invalidated by a dialog are hidden.
  HideResults();
  m_networkPage->Model()->RefreshTexts();
  GridView()->setFocus();
}

void TEd::HideResults() { m_networkPage->SyncResultColumns(); }

void TEd::ClearCalculationReport() { m_calculationPage->ClearReport(); }

void TEd::NetworkTextsChanged() { m_networkPage->Model()->RefreshTexts(); }

void TEd::SourceTextsChanged() { m_dataPage->Model()->RefreshTexts(); }

std::string TEd::DefaultRoughnessText() const { return m_dataPage->RoughnessText(); }

// --- Files -------------------------------------------------------------------------------

void TEd::ReadPipeCatalogueClick() {
  // The pattern of the file commands: ask, choose a path, run the command, commit, show. Refusing
  // the question or cancelling the chooser returns before anything has changed, and the path is
  // kept even if the reading fails, so the next chooser offers the same file.
  if (!ConfirmReadPipeCatalogue(m_doc, m_dialogs)) return;
  const auto path = m_files.Open(
      {kReadPipeCatalogueDialog.title, kReadPipeCatalogueDialog.filterIndex, m_lastPipeFile, ""});
  if (!path) return;
  m_lastPipeFile = *path;
  const CatalogueOutcome outcome = ReadPipeCatalogueCommand(m_doc, *path, m_dialogs);
  CommitStep();
  ApplyCatalogueOutcome(outcome);
}

void TEd::ReadPumpCatalogueClick() {
  const auto path = m_files.Open(
      {kReadPumpCatalogueDialog.title, kReadPumpCatalogueDialog.filterIndex, m_lastPumpFile, ""});
  if (!path) return;
  m_lastPumpFile = *path;
  const CatalogueOutcome outcome = ReadPumpCatalogueCommand(m_doc, *path, m_dialogs);
  CommitStep();
  ApplyCatalogueOutcome(outcome);
}

void TEd::WritePipeCatalogueClick() {
  const bool ready = PrepareWritePipeCatalogue(m_doc, m_dialogs);
  // The preparation may correct the table, so its changes are absorbed and shown even when it
  // reports that the catalogue cannot be written.
  m_doc.history.Absorb(m_doc);
  m_pipePage->Model()->Refresh();
  PipeView()->RestoreCurrentCell();
  if (!ready) return;
  const auto path =
      m_files.Save({kWritePipeCatalogueDialog.title, kWritePipeCatalogueDialog.filterIndex,
                    m_lastPipeFile, kWritePipeCatalogueDialog.defaultExtension});
  if (!path) return;
  m_lastPipeFile = *path;
  ApplyCatalogueOutcome(WritePipeCatalogueCommand(m_doc, *path, m_dialogs));
  m_doc.history.Absorb(m_doc);  // a save is no step
}

void TEd::ReadPriceListClick() {
  if (!ConfirmReadPriceList(m_doc, m_dialogs)) return;
  const auto path = m_files.Open({kReadPriceListTitle, 1, m_lastPriceFile, "", kPriceListFilter});
  if (!path) return;
  m_lastPriceFile = *path;
  // The price list command returns just success or failure, so the outcome is filled in by hand to
  // go through the same display as the catalogues.
  CatalogueOutcome outcome;
  outcome.success = ReadPriceListCommand(m_doc, *path, m_dialogs);
  outcome.page = Page::PipeCatalogue;
  outcome.hideTableMenus = true;
  outcome.focus = CatalogueFocus::PipeTable;
  CommitStep();
  ApplyCatalogueOutcome(outcome);
}

void TEd::WritePriceListClick() {
  const bool ready = PrepareWritePriceList(m_doc, m_dialogs);
  m_doc.history.Absorb(m_doc);
  m_pipePage->Model()->Refresh();
  PipeView()->RestoreCurrentCell();
  if (!ready) return;
  const auto path =
      m_files.Save({kWritePriceListTitle, 1, m_lastPriceFile, "cen", kPriceListFilter});
  if (!path) return;
  m_lastPriceFile = *path;
  const std::string notice = WritePriceListCommand(m_doc, *path, m_dialogs);
  // An empty notice means there is nothing to announce.
  if (!notice.empty()) ShowNotice(notice);
}

void TEd::WritePumpCatalogueClick() {
  if (!PrepareWritePumpCatalogue(m_doc, m_dialogs)) return;
  const auto path =
      m_files.Save({kWritePumpCatalogueDialog.title, kWritePumpCatalogueDialog.filterIndex,
                    m_lastPumpFile, kWritePumpCatalogueDialog.defaultExtension});
  if (!path) return;
  m_lastPumpFile = *path;
  ApplyCatalogueOutcome(WritePumpCatalogueCommand(m_doc, *path, m_dialogs));
  m_doc.history.Absorb(m_doc);
}

void TEd::OpenDataClick() {
  if (!ConfirmDataLoss(m_doc, m_dialogs)) return;
  const auto path = m_files.Open({kOpenDataTitle, kFilterData, m_lastDataFile, ""});
  if (!path) return;
  m_lastDataFile = *path;
  const DataFileResult result = OpenDataFile(m_doc, *path, m_page, m_dialogs);
  // A read that did not complete may still have changed the document, so that is recorded as a
  // step. After a completed one the history is reset, once the display and its analysis are
  // finished, so that they belong to the starting state.
  if (!result.done) CommitStep();
  ApplyDataFileResult(result);
  // Another document: its history starts here.
  if (result.done) m_doc.history.Reset(m_doc);
  UpdateHistoryActions();
}

void TEd::AppendDataClick() {
  const auto path = m_files.Open({kAppendDataTitle, kFilterData, m_lastDataFile, ""});
  if (!path) return;
  m_lastDataFile = *path;
  const DataFileResult result = AppendDataFile(m_doc, *path, m_page, m_dialogs);
  // Appending keeps the history: the rows added are one step, and what showing and analysing them
  // changes is absorbed into it.
  CommitStep();
  ApplyDataFileResult(result);
  m_doc.history.Absorb(m_doc);
}

void TEd::SaveDataClick() {
  const bool valid = ValidateForSave(m_doc, m_dialogs);
  m_doc.history.Absorb(m_doc);
  // The check before saving may change the tables, so they are refreshed whether or not it passed.
  RefreshTables();
  if (!valid) return;
  const auto path = m_files.Save({kSaveDataTitle, kFilterData, m_lastDataFile, kDataFileExtension});
  if (!path) return;
  m_lastDataFile = *path;
  const DataFileResult result = SaveDataFile(m_doc, *path, m_dialogs);
  m_doc.history.Absorb(m_doc);  // a save is no step
  if (!result.done) return;
  setWindowTitle(Q(result.caption));
  ShowNotice(result.notice);
}

void TEd::ImportGradexClick(bool correction) {
  const auto path =
      m_files.Open({"Import danych z programu GRADEX", kFilterGradex, m_lastGradexFile, ""});
  if (!path) return;
  m_lastGradexFile = *path;
  const GradexImportOutcome outcome = ImportGradexCommand(
      m_doc, *path, correction ? GradexMode::Correction : GradexMode::NewData, m_dialogs);
  // Committed before the result is shown, so the step holds the import; changes made while showing
  // it are absorbed afterwards.
  CommitStep();
  ApplyGradexOutcome(outcome);
  m_doc.history.Absorb(m_doc);
}

void TEd::ImportEpanetClick() {
  if (!ConfirmEpanetImport(m_doc, m_dialogs)) return;
  const auto path = m_files.Open({kEpanetImportTitle, kFilterEpanetOpen, m_lastEpanetFile, ""});
  if (!path) return;
  m_lastEpanetFile = *path;
  const EpanetImportOutcome outcome = ImportEpanetCommand(m_doc, *path, m_dialogs);
  CommitStep();
  ApplyEpanetOutcome(outcome);
  m_doc.history.Absorb(m_doc);
}

void TEd::ExportEpanetClick() {
  if (!PrepareEpanetExport(m_doc, m_dialogs)) return;
  const auto path =
      m_files.Save({kEpanetExportTitle, kFilterEpanetSave, m_lastEpanetFile, kEpanetExtension});
  if (!path) return;
  m_lastEpanetFile = *path;
  ExportEpanetCommand(m_doc, *path, m_dialogs);
}

// Tables, route and result columns are refreshed even for a failed command, since the document may
// have been changed in part; titles, settings and reports follow only a completed one. The
// remembered faults are dropped first because they belong to the former tables.
void TEd::ApplyDataFileResult(const DataFileResult& result) {
  m_validation.Forget();
  RefreshTables();
  m_routePage->Refresh();
  HideResults();
  if (!result.done) return;
  if (!result.caption.empty()) setWindowTitle(Q(result.caption));
  RefreshSettings(result.settingsView);
  m_calculationPage->ClearReportLabels();
  m_calculationPage->DisableResultViews();
  // The lists show what the document holds: the old file's report lines are gone.
  m_calculationPage->ClearResultsList();
  // The list is cleared only when no new analysis is coming; otherwise Analyse at the end takes
  // care of it.
  if (!result.refreshCalculation) m_calculationPage->ClearAnalysisList();
  // With the guide on, the help of the settings page the file filled.
  if (m_guideMode) OpenHelp(kPageHelpContexts[static_cast<std::size_t>(Page::DataI)]);
  if (result.page) {
    ShowPage(*result.page);
    SetTableMenusVisible(false, false);
    m_dataPage->FocusObject();
  }
  // Comes last, when the page, settings and tables already show the new document.
  if (result.refreshCalculation) m_calculationPage->Analyse();
}

// The outcome says which effects apply, so one function serves reading and writing of both
// catalogues and the price list. A failure still refreshes the tables but changes neither page,
// focus nor notice.
void TEd::ApplyCatalogueOutcome(const CatalogueOutcome& outcome) {
  m_validation.Forget();
  RefreshTables();
  HideResults();
  if (!outcome.success) return;
  if (outcome.page) ShowPage(*outcome.page);
  if (outcome.hideTableMenus) SetTableMenusVisible(false, false);
  if (outcome.focus == CatalogueFocus::PipeTable) PipeView()->setFocus();
  if (outcome.focus == CatalogueFocus::PumpGrid) m_pumpPage->View()->setFocus();
  if (outcome.showFirstPump) m_pumpPage->ShowPump(0);
  if (outcome.disableAddPump) m_pumpPage->DisableAddPump();
  // Context 0 means that the command has no help of its own, and help opens by itself only with
  // the guide on.
  if (outcome.helpContext != 0 && m_guideMode) OpenHelp(outcome.helpContext);
  if (!outcome.notice.empty()) ShowNotice(outcome.notice);
}

void TEd::ApplyGradexOutcome(const GradexImportOutcome& outcome) {
  m_validation.Forget();
  RefreshTables();
  m_routePage->Refresh();
  HideResults();
  if (!outcome.success) return;
  setWindowTitle(Q(outcome.caption));
  if (outcome.hideResultsList) m_calculationPage->ClearResultsList();
  if (outcome.hideAnalysisList) m_calculationPage->ClearAnalysisList();
  if (outcome.clearReportLabels) m_calculationPage->ClearReportLabels();
  if (outcome.disableResultViews) m_calculationPage->DisableResultViews();
  ShowPage(outcome.page);
  // Passing the Edit menu's present visibility leaves that menu as it was, while the tools and
  // search menus appear.
  if (outcome.showTableMenus) SetTableMenusVisible(m_menuEdit->menuAction()->isVisible(), true);
  if (m_guideMode) OpenHelp(outcome.helpContext);
}

void TEd::ApplyEpanetOutcome(const EpanetImportOutcome& outcome) {
  m_validation.Forget();
  if (!outcome.success) return;
  RefreshTables();
  m_routePage->Refresh();
  HideResults();
  setWindowTitle(Q(outcome.caption));
  // The import brings settings of its own, so the fields and the table's headings are updated
  // after the tables themselves.
  RefreshSettings(outcome.settingsView);
  m_calculationPage->ClearResultsList();
  m_calculationPage->ClearAnalysisList();
  m_calculationPage->ClearReportLabels();
  m_calculationPage->DisableResultViews();
  ShowPage(Page::NetworkTable);
  SetTableMenusVisible(m_menuEdit->menuAction()->isVisible(), true);
  if (m_guideMode) OpenHelp(kPageHelpContexts[static_cast<std::size_t>(Page::NetworkTable)]);
}

// --- Notice, help, closing -------------------------------------------------------------------

void TEd::ShowNotice(const std::string& text) {
  const QString caption = Q("  ") + Q(text);
  if (!m_panelInformacji->isVisible()) m_panelInformacji->raise();
  // A rough width, one point size per character: 38 letters and the two leading spaces at 9 points
  // give 40 × 9 = 360 pixels. It is cut to the window's width below.
  const int width = static_cast<int>(caption.size()) * m_panelInformacji->font().pointSize();
  const int height = m_panelInformacji->fontMetrics().height() + 10;
  m_panelInformacji->setText(caption);
  // Placed by the window's current height, so it has to be worked out for each notice.
  m_panelInformacji->setGeometry(0, this->height() - height, std::min(width, this->width()),
                                 height);
  // Starting a running timer restarts it, so a new notice gets its full 7 seconds even if it
  // replaces an older one.
  m_timerHint->start(kNoticeMilliseconds);
  m_panelInformacji->show();
}

void TEd::GuideToggled(bool down) {
  // The flag is read on page turns and after file commands, which then open the matching help;
  // switching the guide on opens the title page's help at once.
  m_guideMode = down;
  if (down) OpenHelp(kPageHelpContexts[static_cast<std::size_t>(Page::Title)]);
}

void TEd::OpenHelp(int context) { m_help->ShowContext(context); }

// The menu's last command and the pages' quit buttons come here through close. Each unsaved part
// has its own question, asked even after an earlier refusal, and a single "no" keeps the window
// open.
void TEd::closeEvent(QCloseEvent* event) {
  bool mayClose = true;
  if (m_doc.flags.DataModified &&
      !m_dialogs.AskYesNoDefaultNo(
          "Ostatnia wersja danych nie została zapamiętana! Czy może zniknąć?")) {
    mayClose = false;
  }
  // An edited catalogue whose rows are all blank is not worth a question, so the cells from Dn to
  // WallThickness are searched for any text. The search stops after the first row that has some.
  bool pipeRows = false;
  const TextGrid& pipes = m_doc.rurGrid;
  for (int r = 1; r < pipes.RowCount() && !pipeRows; ++r) {
    for (int c = RurGrid::Dn; c <= RurGrid::WallThickness; ++c) {
      if (!TrimSpaces(pipes.Text(r, c)).empty()) pipeRows = true;
    }
  }
  if (pipeRows && m_doc.flags.PipeCatalogueModified &&
      !m_dialogs.AskYesNoDefaultNo("Katalog rur nie został zapamiętany! Czy może zniknąć?")) {
    mayClose = false;
  }
  if (m_doc.flags.PumpCatalogueModified &&
      !m_dialogs.AskYesNoDefaultNo("Katalog pomp nie został zapamiętany! Czy może zniknąć?")) {
    mayClose = false;
  }
  // Likewise, a changed price list is asked about only while the table still holds a price.
  if (m_doc.flags.PriceListModified && !TablePrices(m_doc).empty() &&
      !m_dialogs.AskYesNoDefaultNo("Cennik rur nie został zapamiętany! Czy może zniknąć?")) {
    mayClose = false;
  }
  if (mayClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace telva
