/*
 * Runs the dialog in which the partial demands behind one flow value are listed, summed and handed
 * back. OpenForGrid starts from a cell of the document's grid, OpenForParent from the Flow cell of
 * a row in another such dialog; both remember the target and let Load fill m_table, which the
 * model shows and the buttons change. The ellipsis in the Flow column opens the next level modally
 * for that row. InsertSumClick passes the table to the target, grid or parent, and closes the
 * dialog, so results climb one level at a time.
 */
#include "ui/Przylacza.h"

#include "model/Settings.h"
#include "model/Tables.h"
#include "ui/GridModel.h"
#include "ui/GridView.h"
#include "ui/Placement.h"
#include "ui/Pomoc.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace telva {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Indexed by level - 1, so the level must lie between 1 and 4.
constexpr std::array<const char*, 4> kObjectNames = {"PrzylaczaForm1", "PrzylaczaNastForm2",
                                                     "NastNastForm3", "LicznikiForm4"};

// The name column keeps its commas; the numbers turn a typed comma into a point.
class DemandCellDelegate : public CellDelegate {
public:
  explicit DemandCellDelegate(TableView* view) : CellDelegate(view), m_view(view) {}

  // Only the Name column gets its own editor, which passes the text on unchanged; the other
  // columns use the base class. textEdited fires for typing but not for setText, so filling the
  // editor with the cell's present text does not write it back.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    if (index.column() != DemandTable::Name)
      return CellDelegate::createEditor(parent, option, index);
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    GridModel* model = m_view->Model();
    // The lambda can outlive the cell: a persistent index follows its row when rows move and turns
    // invalid when the row goes, and then the typing is dropped.
    const QPersistentModelIndex cell(index);
    connect(editor, &QLineEdit::textEdited, editor, [model, cell](const QString& text) {
      // Model rows count from 0 and table rows from 1, because row 0 of the table holds the
      // headings.
      if (cell.isValid()) model->Edit(cell.row() + 1, cell.column(), text.toStdString());
    });
    return editor;
  }

private:
  TableView* m_view;
};

}  // namespace

// Builds the widgets once; the dialog has no target until OpenForGrid or OpenForParent is called,
// and either may be called again for another row.
TPrzylaczaForm::TPrzylaczaForm(int level, Document& doc, Dialogs& dialogs, DemandEditorState& state,
                               QWidget* parent)
    : QDialog(parent),
      m_level(level),
      m_doc(doc),
      m_dialogs(dialogs),
      m_state(state),
      m_table(MakeDemandTable(level)) {
  ShowHeadings();
  setObjectName(kObjectNames[static_cast<std::size_t>(level - 1)]);
  setModal(true);
  // The real grid column is not known yet, so the segment texts stand in; OpenForGrid sets the
  // insert button again for its column.
  const DemandLevelTexts texts = DemandTexts(level, Grid::SegmentDemand);

  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName("ToolBar1");
  struct Tool {
    const char* name;
    const char* caption;
    const char* hint;
    void (TPrzylaczaForm::*click)();
  };
  static constexpr std::array<Tool, 4> kTools = {{
      {"SBWstawnaK", "&k", "Wstaw nowy wiersz na koniec tabeli (Enter)",
       &TPrzylaczaForm::InsertAtEndClick},
      {"SBWstawM", "&m", "Wstaw nowy wiersz między wiersze", &TPrzylaczaForm::InsertBetweenClick},
      {"SBKasujWiersz", "✕", "Kasuj wskazany wiersz", &TPrzylaczaForm::DeleteRowClick},
      {"SBKasujWszystko", "⌧", "Kasuj całą tabelę", &TPrzylaczaForm::DeleteAllClick},
  }};
  for (const Tool& tool : kTools) {
    auto* button = new QToolButton(toolbar);
    button->setObjectName(tool.name);
    button->setText(QString::fromUtf8(tool.caption));
    button->setToolTip(QString::fromUtf8(tool.hint));
    button->setMinimumWidth(28);
    toolbar->addWidget(button);
    connect(button, &QToolButton::clicked, this, tool.click);
  }

  m_model = new GridModel(doc, dialogs, std::nullopt, m_table, this);
  m_view = new TableView(m_model, HeadingLayout::Halves, this);
  m_view->setObjectName("StringGrid1");
  m_view->setItemDelegate(new DemandCellDelegate(m_view));
  for (int c = 0; c < DemandTable::kColCount; ++c)
    m_view->setColumnWidth(c, kDemandColumnWidths[c]);
  m_view->horizontalHeader()->setFixedHeight(34);
  // "Lp" is written by the editor, never typed.
  m_view->SetSelectRule([](int, int, int, int toCol) { return toCol != DemandTable::Lp; });
  if (texts.nextLevel) m_view->SetEllipsisColumns({DemandTable::Flow});
  connect(m_view, &TableView::EllipsisClicked, this, [this](int row, int) { OpenNextLevel(row); });
  connect(m_view, &TableView::EnterPressed, this, &TPrzylaczaForm::InsertAtEndClick);
  connect(m_model, &GridModel::CellEdited, this, &TPrzylaczaForm::CellEdited);

  m_insert = new QPushButton(Q(texts.insertButton), this);
  m_insert->setObjectName("BuWstaw");
  m_insert->setToolTip(Q(texts.insertHint));
  // QDialog would otherwise let Enter press one of its push buttons, while in this dialog Enter
  // appends a row.
  m_insert->setAutoDefault(false);
  connect(m_insert, &QPushButton::clicked, this, &TPrzylaczaForm::InsertSumClick);
  m_cancel = new QPushButton(QString::fromUtf8("&Anuluj zmiany"), this);
  m_cancel->setObjectName("BuAnuluj");
  m_cancel->setToolTip(QString::fromUtf8("Anuluje wprowadzone zmiany"));
  m_cancel->setAutoDefault(false);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  m_sumCaption = new QLabel(this);
  m_sumCaption->setObjectName("LaSumaOpis");
  m_sum = new QLabel(QStringLiteral("0"), this);
  m_sum->setObjectName("LaSuma");
  QFont bold = m_sum->font();
  bold.setBold(true);
  m_sum->setFont(bold);
  m_sum->setStyleSheet(QStringLiteral("color: red;"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_insert);
  buttons->addWidget(m_cancel);
  // Without name suggestion m_suggest is not created here, so SuggestedName has to check it for
  // null.
  if (texts.nameSuggestion) {
    m_suggest = new QCheckBox(QString::fromUtf8("Podpowiadanie nazw"), this);
    m_suggest->setObjectName("CBPodpowiadanie");
    m_suggest->setToolTip(QString::fromUtf8("Wpisuje poprzednią nazwę do kolumny Nazwa"));
    m_suggest->setChecked(true);
    buttons->addWidget(m_suggest);
  } else {
    auto* help = new QPushButton(QStringLiteral("Pomoc"), this);
    help->setObjectName("BuPomoc");
    help->setAutoDefault(false);
    // openHelp is tested at the click, so it can be assigned after construction or left empty.
    connect(help, &QPushButton::clicked, this, [this] {
      if (openHelp) openHelp(kDemandHelpContext);
    });
    buttons->addWidget(help);
  }
  buttons->addStretch();
  auto* sums = new QVBoxLayout;
  sums->addWidget(m_sumCaption);
  sums->addWidget(m_sum);
  buttons->addLayout(sums);

  BindHelpKey(this, [this] {
    if (openHelp) openHelp(kDemandHelpContext);
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(toolbar);
  layout->addWidget(m_view, 1);
  layout->addLayout(buttons);
  int width = 0;
  for (int w : kDemandColumnWidths) width += w;
  m_view->setMinimumWidth(width + 24);
  resize(width + 80, 340);
}

// Left to QDialog, the child widgets would be deleted only after the members, when m_table no
// longer exists.
TPrzylaczaForm::~TPrzylaczaForm() {
  // The table goes with this object's members: its view and model first.
  delete m_view;
  delete m_model;
}

// Prepares the dialog without showing it. A null m_parent is what later sends the sum to the grid.
// The unit text is set before Load, which builds the sum caption from m_state. A cell without a
// list loads as a null source.
void TPrzylaczaForm::OpenForGrid(int row, int col) {
  m_parent = nullptr;
  m_targetRow = row;
  m_targetCol = col;
  m_state.UnitText = FlowUnitOf(m_doc.settings.FlowUnit).heading;
  setWindowTitle(Q(DemandCaption(m_doc.grid, row, col)));
  const DemandLevelTexts texts = DemandTexts(1, col);
  m_insert->setText(Q(texts.insertButton));
  m_insert->setToolTip(Q(texts.insertHint));
  const auto* list = m_doc.grid.Record<TPrzylaczeList>(row, col);
  Load(list != nullptr ? &list->Items : nullptr, std::string());
}

// The parent's m_parentName must already hold the name of parentRow, as the caption and the
// suggested name come from it. m_parent is set before SuggestedName is called, which returns
// nothing without it.
void TPrzylaczaForm::OpenForParent(TPrzylaczaForm& parent, int parentRow) {
  m_parent = &parent;
  m_targetRow = parentRow;
  m_targetCol = DemandTable::Flow;
  setWindowTitle(Q(DemandCaption(m_level, parent.m_parentName)));
  const auto* list = parent.m_table.Record<TPrzylaczeList>(parentRow, DemandTable::Flow);
  Load(list != nullptr ? &list->Items : nullptr, SuggestedName());
  // Below the name cell of the parent's current row.
  TableView* view = parent.m_view;
  // Where there is no room below, above the cell: the parent's row stays in view.
  const QRect cell = view->visualRect(view->model()->index(parentRow - 1, DemandTable::Name));
  // The gap counts from the top of the cell, so two row heights keep the cell and the row under it
  // clear: with rows 24 high, a cell at 100 asks for 148.
  PlaceWindowByCell(this, view->viewport(), cell, 2 * view->rowHeight(parentRow - 1));
}

// Replaces the whole table, so source must not point into m_table itself; the callers pass lists
// of the grid or of the parent's table. The new table brings plain headings, hence ShowHeadings
// again, and the model is refreshed before a cell is made current.
void TPrzylaczaForm::Load(const std::vector<TPrzylacze>* source, const std::string& suggestedName) {
  m_view->EllipsisButton()->hide();
  m_table = MakeDemandTable(m_level);
  ShowHeadings();
  LoadDemandTable(m_table, source, suggestedName, m_state);
  m_model->Refresh();
  m_sumCaption->setText(Q(DemandSumCaption(m_state)));
  UpdateSum();
  MakeCurrent(1, DemandTable::Name);
}

void TPrzylaczaForm::ShowHeadings() {
  // The meters' long name heading is shown on two lines within its column.
  std::string name = m_table.Text(0, DemandTable::Name);
  const std::size_t bracket = name.find(" (");
  // The line break takes the place of the space, so "Abc (def)" becomes "Abc" above "(def)". A
  // heading without " (" stays as it is, and a second call changes nothing.
  if (bracket != std::string::npos) name[bracket] = '\n';
  m_table.SetText(0, DemandTable::Name, name);
}

// Read anew for each load and each inserted row, so switching the box affects the next row, not
// those already there. Opened from the grid there is no parent and the name is empty.
std::string TPrzylaczaForm::SuggestedName() const {
  if (m_suggest == nullptr || !m_suggest->isChecked() || m_parent == nullptr) return {};
  return m_parent->m_parentName;
}

void TPrzylaczaForm::MakeCurrent(int row, int col) {
  m_view->SetCurrentCell(row, col);
  m_view->setFocus();
}

// The model has already stored the typed text, so it is read back from the table and handed to
// EditDemandCell. The sum is renewed just for the two columns tested here.
void TPrzylaczaForm::CellEdited(int row, int col) {
  EditDemandCell(m_doc, m_state, m_table, row, col, m_table.Text(row, col),
                 m_model->TypingMessages());
  if (col == DemandTable::Flow || col == DemandTable::Multiplier) UpdateSum();
}

void TPrzylaczaForm::UpdateSum() { m_sum->setText(Q(DemandNumberText(DemandTableSum(m_table)))); }

void TPrzylaczaForm::InsertAtEndClick() {
  const int row = InsertDemandRowAtEnd(m_table, SuggestedName(), m_state);
  m_model->Refresh();
  MakeCurrent(row, DemandTable::Name);
}

void TPrzylaczaForm::InsertBetweenClick() {
  // The view's last row may be outside the table, so it is brought into the data rows: with
  // RowCount 4 these are 1 to 3. This needs at least one row under the headings.
  const int row = std::clamp(m_view->LastRow(), 1, m_table.RowCount() - 1);
  InsertDemandRowBetween(m_table, row, SuggestedName(), m_state);
  m_model->Refresh();
  MakeCurrent(row, DemandTable::Name);
  UpdateSum();
}

void TPrzylaczaForm::DeleteRowClick() {
  const int row = std::clamp(m_view->LastRow(), 1, m_table.RowCount() - 1);
  const int col = m_view->LastCol();
  const int current = DeleteDemandRow(m_table, row, m_state, m_dialogs);
  // Zero means no row was deleted, so the view keeps its place; otherwise it is the row to make
  // current, in the column used before.
  if (current == 0) return;
  m_model->Refresh();
  MakeCurrent(current, col);
  UpdateSum();
}

void TPrzylaczaForm::DeleteAllClick() {
  if (ClearDemandTable(m_table, m_level, m_state, m_dialogs) == 0) return;
  m_model->Refresh();
  MakeCurrent(1, DemandTable::Name);
  UpdateSum();
}

void TPrzylaczaForm::InsertSumClick() {
  SumInsertion result;
  if (m_parent == nullptr) {
    result = InsertDemandSumIntoGrid(m_doc, m_table, m_targetRow, m_targetCol, m_dialogs);
  } else {
    result =
        InsertDemandSum(m_table, m_level, m_parent->m_table, m_targetRow, m_targetCol, m_dialogs);
  }
  // The dialog stays open with its table as it was edited, so the user can go on or cancel.
  if (result == SumInsertion::Cancelled || result == SumInsertion::Refused) return;
  if (m_parent != nullptr) {
    // The parent's Flow cell has just received the sum, so its texts and its own total are renewed
    // before this dialog closes.
    m_parent->m_model->RefreshTexts();
    m_parent->UpdateSum();
    m_parent->m_view->setFocus();
  }
  accept();
}

void TPrzylaczaForm::OpenNextLevel(int row) {
  if (m_next == nullptr || row < 1 || row >= m_table.RowCount()) return;
  // The name must be stored before OpenForParent, which reads it through the parent reference.
  // exec then holds this level until the next one closes.
  m_parentName = m_table.Text(row, DemandTable::Name);
  m_next->OpenForParent(*this, row);
  m_next->exec();
}

}  // namespace telva
