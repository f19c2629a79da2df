/*
 * Shows the network table with a toolbar above it and a status bar of hints below. Toolbar buttons
 * are told apart by object name in ToolClicked, which checks the current row and runs a document
 * command; the outcome goes through Apply, which updates the table and has the host hide the
 * results. Moving between cells passes a select rule that finishes the cell being left and may
 * refuse the move. The ellipsis button opens modal editors for demands and local losses, and
 * SubEditorClosed then records their changes as one history step and refreshes the table.
 */
#include "ui/pages/NetworkTablePage.h"

#include "hydraulics/LocalLossEditing.h"
#include "model/CellRules.h"
#include "model/EditingTools.h"
#include "model/Tables.h"
#include "reports/PumpChart.h"
#include "ui/GridModel.h"
#include "ui/GridView.h"
#include "ui/Opory.h"
#include "ui/Placement.h"
#include "ui/PodglOpoM.h"
#include "ui/Przylacza.h"
#include "ui/pages/Controls.h"
#include "ui/pages/TableRows.h"

#include <QEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <string_view>

namespace telva {

// The position in the list is the column number: the first text belongs to the margin, column 0,
// and the text at index 13 to the local losses. A column added or moved in the grid needs the same
// change here and in the samples passed to FitColumns.
std::vector<QString> GridColumnHints() {
  using pages::Q;
  return {
      Q("Margines tabeli. Wskazuje aktualny wiersz. Służy również do przemieszczania wierszy "
        "metodą \"przesuń-upuść\""),
      Q("Unikalny numer odcinka. Liczba całkowita nie większa od 99999."),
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
      // Another liquid is calculated in metres of its own column.
      Q("Rzędna ciśnienia dla węzła końcowego liczona od przyjętego zera [mH2O; dla innej "
        "cieczy m sł. cieczy]"),
      Q("Ciśnienie nad terenem w węźle początkowym [m H2O; dla innej cieczy m sł. cieczy]"),
      Q("Ciśnienie nad terenem w węźle końcowym [m H2O; dla innej cieczy m sł. cieczy]"),
      Q("Numer odcinka"),
  };
}

}  // namespace telva

namespace telva::pages {

NetworkTablePage::NetworkTablePage(Document& doc, Dialogs& dialogs, PageHost& host, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_dialogs(dialogs), m_host(host) {
  m_model = new GridModel(m_doc, m_dialogs, TableKind::Network, m_doc.grid, this);
  m_toolbar = new QToolBar(this);
  m_toolbar->setObjectName("ToolBar1");
  struct Tool {
    // Serves as the button's object name and as the key compared in ToolClicked.
    // ShowLocalLossPreview also finds "Button12" by it, so a name changed here must be changed
    // there too.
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
    auto* button = new QToolButton(m_toolbar);
    button->setObjectName(Q(tool.name));
    button->setText(Q(tool.caption));
    button->setToolTip(Q(tool.hint));
    button->setMinimumWidth(28);
    m_toolbar->addWidget(button);
    // Connected directly, past ToolClicked, which does nothing without a valid current row; adding
    // a row at the end needs none. The string_view makes this a comparison of characters, not of
    // pointers.
    if (std::string_view(tool.name) == "SBWstawnaK") {
      connect(button, &QToolButton::clicked, this, &NetworkTablePage::InsertRowAtEnd);
    } else {
      const std::string name = tool.name;
      connect(button, &QToolButton::clicked, this, [this, name] { ToolClicked(name); });
    }
  }
  // Lets eventFilter see the mouse reaching the toolbar, where a column hint no longer applies.
  m_toolbar->installEventFilter(this);

  m_grid = new TableView(m_model, HeadingLayout::Halves, this);
  m_grid->setObjectName("Grid");
  m_grid->SetColumnHints(GridColumnHints());
  // These are the columns handled in EllipsisClicked; one listed only here would get a button that
  // does nothing.
  m_grid->SetEllipsisColumns(
      {Grid::SegmentDemand, Grid::NodeDemand, Grid::LocalLosses, Grid::Pump});
  m_grid->EllipsisButton()->setObjectName("BBElip1");
  // Widths for the widest texts the columns hold: names of 16 characters, pump names of
  // 25, the local-loss result, numbers of the table's formats.
  const QString name(kMaxNameLength, QLatin1Char('N'));
  const QString number = QStringLiteral("-99999.99");
  const QString coordinate = QStringLiteral("-2147483648");
  // One sample for each of the columns 0 to 21, in the same order as the hints.
  m_grid->FitColumns({QString(),
                      QStringLiteral("99999"),
                      name,
                      name,
                      name,
                      name,
                      number,
                      number,
                      number,
                      number,
                      coordinate,
                      coordinate,
                      number,
                      QStringLiteral("99 szt Z=999.99 U=99.99m"),
                      QString(25, QLatin1Char('N')),
                      number,
                      number,
                      number,
                      number,
                      number,
                      number,
                      QStringLiteral("9999")});
  m_staHint = new QStatusBar(this);
  m_staHint->setObjectName("StaHint");
  m_staHint->setSizeGripEnabled(false);
  connect(m_grid, &TableView::HintChanged, this, [this](const QString& hint) {
    if (hint.isEmpty()) {
      m_staHint->clearMessage();
    } else {
      m_staHint->showMessage(hint);
    }
  });
  connect(m_grid, &TableView::EllipsisClicked, this, &NetworkTablePage::EllipsisClicked);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_toolbar);
  layout->addWidget(m_grid, 1);
  layout->addWidget(m_staHint);

  m_opory = std::make_unique<TOporyForm>(m_doc, m_dialogs);
  m_podglOpoM = std::make_unique<TFpodglOpoM>();
  // Built from the deepest level up, so that the next deeper editor exists when SetNext receives
  // its pointer. Level n is stored at index n - 1, which makes m_przylacza[level] the editor one
  // level deeper: with four levels, level 4 goes to index 3 without a successor, and level 3 is
  // then linked to index 3.
  for (int level = kDemandTreeMaxLevels; level >= 1; --level) {
    // The shared state is a member declared before the array of editors, so it is destroyed after
    // them.
    auto form = std::make_unique<TPrzylaczaForm>(level, m_doc, m_dialogs, m_demandState);
    if (level < kDemandTreeMaxLevels)
      form->SetNext(m_przylacza[static_cast<std::size_t>(level)].get());
    m_przylacza[static_cast<std::size_t>(level - 1)] = std::move(form);
  }
  for (auto& form : m_przylacza) form->openHelp = [this](int context) { m_host.OpenHelp(context); };
  m_opory->openHelp = [this](int context) { m_host.OpenHelp(context); };

  // The table's rules.
  m_grid->resultsShown = [this] { return m_doc.flags.ResultsShown; };
  connect(m_grid, &TableView::EnterPressed, this, &NetworkTablePage::InsertRowAtEnd);
  MoveRowsByMargin(m_grid, m_doc, [this](const CommandOutcome& outcome) { Apply(outcome); });
  connect(m_grid, &TableView::CurrentCellChanged, this, &NetworkTablePage::CellEntered);
  // Decides on each move of the current cell. The target is looked at first, so a move into a
  // result column is refused before the cell being left is processed.
  m_grid->SetSelectRule([this](int fromRow, int fromCol, int toRow, int toCol) {
    if (toCol >= Grid::Flow && toCol <= Grid::EndPressure) return false;
    // The cell being left may no longer exist, or may lie in a column that the grid does not
    // store; there is nothing to finish then, and the move is allowed.
    if (fromRow >= m_doc.grid.RowCount() || fromCol >= m_doc.grid.StoredColCount()) return true;
    const bool allowed = LeaveGridCell(m_doc, fromRow, fromCol, toRow, m_dialogs);
    // Done before the answer is returned, so that the display follows the document even when the
    // move is refused.
    m_model->SyncColumns();
    m_model->RefreshTexts();
    m_host.SourceTextsChanged();
    return allowed;
  });
  connect(m_model, &GridModel::CellEdited, this, [this] { m_host.HideResults(); });
  m_grid->SetCurrentCell(1, 1);
}

// The view goes before the model it shows.
NetworkTablePage::~NetworkTablePage() { delete m_grid; }

// The document's result columns are set first, because the model takes its columns from them; only
// then is the current cell restored.
void NetworkTablePage::Entered() {
  ShowResultColumns(m_doc, m_doc.flags.ResultsShown);
  m_model->SyncColumns();
  m_grid->RestoreCurrentCell();
  // The last column lies to the right of the result columns, which the select rule does not let
  // the user enter. The row stays the same.
  if (m_doc.flags.ResultsShown) m_grid->SetCurrentCell(m_grid->LastRow(), Grid::kFullColCount - 1);
  m_grid->setFocus();
}

void NetworkTablePage::SyncResultColumns() {
  m_model->SyncColumns();
  // The cells are painted on the viewport of the scroll area, so it is the viewport that has to be
  // redrawn. Unlike Entered, this leaves the current cell and the focus alone.
  m_grid->viewport()->update();
}

void NetworkTablePage::Apply(const CommandOutcome& outcome, bool select) {
  ApplyTableOutcome(m_grid, outcome, select);
  m_host.HideResults();
}

void NetworkTablePage::ShowHint(const QString& text) { m_staHint->showMessage(text); }

bool NetworkTablePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_toolbar &&
      (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)) {
    m_staHint->clearMessage();
  }
  // The event is passed on after the hint is cleared, so the toolbar still handles it as usual.
  return QWidget::eventFilter(watched, event);
}

void NetworkTablePage::InsertRowAtEnd() {
  // This page has no edit for the default roughness, so the text for the new row is asked from the
  // host.
  Apply(telva::InsertRowAtEnd(m_doc, TableKind::Network, m_host.DefaultRoughnessText()), true);
}

void NetworkTablePage::InsertRowBetween() {
  Apply(telva::InsertRowBetween(m_doc, TableKind::Network, m_grid->LastRow(),
                                m_host.DefaultRoughnessText()));
}

void NetworkTablePage::DeleteRow() {
  Apply(telva::DeleteRow(m_doc, TableKind::Network, m_grid->LastRow(),
                         m_host.DefaultRoughnessText(), m_dialogs));
}

void NetworkTablePage::ToolClicked(const std::string& name) {
  const int row = m_grid->LastRow();
  const int col = m_grid->LastCol();
  // Row 0 holds the headings, so with a RowCount of 5 the valid rows are 1 to 4. The commands
  // below take the row as already checked.
  if (row < 1 || row >= m_doc.grid.RowCount()) return;
  if (name == "Button1" || name == "Button2" || name == "Button3" || name == "Button4") {
    // Only the four jump names get here, so the last branch can stand for Button4 without a test.
    const GridJump jump = name == "Button1"   ? GridJump::LastRow
                          : name == "Button2" ? GridJump::FirstRow
                          : name == "Button3" ? GridJump::FirstColumn
                                              : GridJump::LastColumn;
    Apply(NavigateGrid(m_doc, jump, row, col), true);
  } else if (name == "SBWstawM") {
    InsertRowBetween();
  } else if (name == "Button7") {
    DeleteRow();
  } else if (name == "Button8") {
    Apply(ToggleWithdrawn(m_doc, row));
  } else if (name == "Button9") {
    Apply(ReverseCurrentRow(m_doc, row, m_dialogs));
  } else if (name == "Bu13") {
    Apply(ReverseNegativeRows(m_doc, m_dialogs));
  } else if (name == "BuDn0") {
    Apply(ResetDiameters(m_doc, m_dialogs));
  } else if (name == "Button10") {
    Apply(ClearNetworkTable(m_doc, m_host.DefaultRoughnessText(), m_dialogs));
  } else if (name == "Button12") {
    // The check runs first and is given the dialogs; the preview opens only if it returns true.
    // The pump chart below follows the same pattern.
    if (LocalLossPreviewAvailable(m_doc, row, m_dialogs)) ShowLocalLossPreview(row);
  } else if (name == "Button11") {
    if (PumpChartAvailable(m_doc, row, m_dialogs))
      m_host.ShowPumpChart(SegmentPumpSubject(m_doc, row));
  }
}

void NetworkTablePage::CopyRow() {
  const int row = m_grid->LastRow();
  // The row goes into a member of the page, not into the system clipboard; FillRow reads the same
  // member, so a copied row can be used for several rows.
  if (row >= 1 && row < m_doc.grid.RowCount()) CopyGridRow(m_doc, row, m_clipboard);
}

void NetworkTablePage::FillRow() {
  const int row = m_grid->LastRow();
  if (row < 1 || row >= m_doc.grid.RowCount()) return;
  Apply(FillGridRow(m_doc, row, m_clipboard, m_dialogs));
}

// Runs at each change of the current cell, but acts only when the option is on and the cell
// entered is a length in a data row. The length is written to the document directly, so the model
// has to refresh its texts afterwards.
void NetworkTablePage::CellEntered(int row, int col) {
  if (!m_lengthFromCoordinates || col != Grid::Length || row < 1 || row >= m_doc.grid.RowCount()) {
    return;
  }
  ComputeSegmentLength(m_doc, row, m_dialogs);
  m_model->RefreshTexts();
  m_host.HideResults();
}

void NetworkTablePage::EllipsisClicked(int row, int col) {
  if (row < 1 || row >= m_doc.grid.RowCount()) return;
  switch (col) {
    case Grid::SegmentDemand:
    // Both demand columns share one editor; the column is passed on so that it knows which cell it
    // was opened for.
    case Grid::NodeDemand: OpenDemandEditor(row, col); break;
    case Grid::LocalLosses: OpenLocalLossEditor(row); break;
    case Grid::Pump: m_host.ChoosePumps(row); break;
    default: break;
  }
}

void NetworkTablePage::OpenLocalLossEditor(int row) {
  m_opory->setWindowTitle(Q("Opory miejscowe w odcinku: ") +
                          QString::fromStdString(SegmentTitle(m_doc.grid, row)));
  m_opory->Open(row);
  // exec returns only when the window is closed. Its result is not used, so the closing steps are
  // the same however the editor was left.
  m_opory->exec();
  SubEditorClosed();
}

void NetworkTablePage::OpenDemandEditor(int row, int col) {
  // Index 0 holds level 1, the editor opened from the table; the deeper ones are linked to it
  // through SetNext.
  TPrzylaczaForm* form = m_przylacza[0].get();
  form->OpenForGrid(row, col);
  // Below the demand cell, four rows down; where there is no room, above it.
  const QRect cell = m_grid->visualRect(m_model->index(row - 1, col));
  // Grid rows count from 1 below the headings and model rows from 0, hence row - 1: grid row 5 is
  // model row 4. The column number is the same in both. The window is placed before exec, which
  // blocks until it is closed.
  PlaceWindowByCell(form, m_grid->viewport(), cell, 4 * m_grid->rowHeight(row - 1));
  form->exec();
  SubEditorClosed();
}

void NetworkTablePage::ShowLocalLossPreview(int row) {
  auto* list = m_doc.grid.Record<TMOporList>(row, Grid::LocalLosses);
  // A cell without a record of local losses has nothing to preview.
  if (list == nullptr) return;
  m_podglOpoM->Fill(LocalLossPreviewCaption(m_doc.grid, row), *list);
  // Its right edge under the button's right edge, its top at the top of the table.
  QWidget* button = m_toolbar->findChild<QWidget*>(QStringLiteral("Button12"));
  // Pixels are counted from 0, so the right edge is at width - 1: a button 28 pixels wide that
  // starts at screen x 100 ends at 127.
  m_podglOpoM->PlaceAt(button->mapToGlobal(QPoint(button->width() - 1, 0)).x(),
                       m_grid->mapToGlobal(QPoint(0, 0)).y());
  m_podglOpoM->exec();
}

void NetworkTablePage::SubEditorClosed() {
  // What the editor changed is one step.
  m_doc.history.Commit(m_doc);
  m_model->RefreshTexts();
  // The flag tells whether the results still stand after the editor. If it is cleared, the host is
  // told to hide them as well; if it is still set, they stay on the screen.
  if (!m_doc.flags.ResultsShown) m_host.HideResults();
  m_grid->setFocus();
}

}  // namespace telva::pages
