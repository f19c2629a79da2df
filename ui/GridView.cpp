/*
 * Shows a GridModel as an editable table with a fixed first column, and controls where the cursor
 * may go and how an edit ends. A cursor move passes the guarded selection model, which asks the
 * table's rule; once accepted, currentChanged records the cell in m_lastRow and m_lastCol, from
 * which the highlight, the margin mark and the ellipsis button are drawn. The cell editor sends
 * each keystroke straight to GridModel::Edit, so closing it only has to release the held messages
 * or, on Escape, write the old text back. Model rows count from 0 and grid rows from 1, so the
 * code converts with row + 1 and row - 1 wherever the two meet.
 */
#include "ui/GridView.h"

#include "model/CellRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace telva {

namespace {

constexpr int kRowHeight = 20;      // default row height of the tables
constexpr int kHeadingHeight = 40;  // heading row of two lines
constexpr int kMarginWidth = 10;    // column 0

}  // namespace

// --- CommaLineEdit ---------------------------------------------------------------------

void CommaLineEdit::keyPressEvent(QKeyEvent* event) {
  // The typed text is tested rather than the key code, so whichever key yields a comma is covered.
  // Pasted text does not come this way and keeps its commas.
  if (event->text() == QStringLiteral(",")) {
    QKeyEvent point(event->type(), Qt::Key_Period, event->modifiers(), QStringLiteral("."),
                    event->isAutoRepeat(), static_cast<ushort>(event->count()));
    QLineEdit::keyPressEvent(&point);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// --- TwoLineHeader ---------------------------------------------------------------------

TwoLineHeader::TwoLineHeader(HeadingLayout layout, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_layout(layout) {
  setSectionsClickable(false);
  setHighlightSections(false);
  // Qt raises a narrower section to the minimum size, so without this the margin column could not
  // be 10 pixels wide.
  setMinimumSectionSize(kMarginWidth);
  setFixedHeight(kHeadingHeight);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TwoLineHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = rect;
  option.section = logicalIndex;
  // CE_HeaderSection draws only the background and frame; the text is drawn below, because the two
  // lines need places of their own.
  style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

  const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
  // "Flow\nl/s" gives 4, hence "Flow" and "l/s". Without a newline the result is -1, the whole
  // text is the first line and the second stays empty.
  const int newline = static_cast<int>(text.indexOf('\n'));
  const QString first = newline < 0 ? text : text.left(newline);
  const QString second = newline < 0 ? QString() : text.mid(newline + 1);
  painter->save();
  painter->setPen(palette().color(QPalette::ButtonText));
  // Long headings are cut one pixel inside the section, so they do not run over the neighbour's
  // frame.
  painter->setClipRect(rect.adjusted(1, 0, -1, 0));
  const int lineHeight = painter->fontMetrics().height();
  if (m_layout == HeadingLayout::Halves) {
    // At the height of 40 the second line starts 20 pixels down; a heading of one line is centred
    // over the full height instead.
    const int half = rect.height() / 2;
    if (newline < 0) {
      painter->drawText(QRect(rect.left() + 1, rect.top(), rect.width() - 1, rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, first);
    } else {
      painter->drawText(QRect(rect.left() + 1, rect.top() + 2, rect.width() - 1, half - 2),
                        Qt::AlignLeft | Qt::AlignTop, first);
      painter->drawText(QRect(rect.left() + 1, rect.top() + half, rect.width() - 1, half),
                        Qt::AlignLeft | Qt::AlignTop, second);
    }
  } else {
    // Here the lines keep to the edges: the first starts 5 pixels from the top, the second ends
    // about 5 above the bottom, and a single line stays at the top.
    constexpr int kInset = 5;
    painter->drawText(
        QRect(rect.left() + kInset, rect.top() + kInset, rect.width() - kInset, lineHeight),
        Qt::AlignLeft | Qt::AlignTop, first);
    if (newline >= 0) {
      painter->drawText(QRect(rect.left() + kInset, rect.bottom() - kInset - lineHeight,
                              rect.width() - kInset, lineHeight),
                        Qt::AlignLeft | Qt::AlignTop, second);
    }
  }
  // The painter is shared by the sections, so the pen and the clip must not reach the next one.
  painter->restore();
}

// --- GuardedSelectionModel -------------------------------------------------------------

void GuardedSelectionModel::setCurrentIndex(const QModelIndex& index,
                                            QItemSelectionModel::SelectionFlags command) {
  // The rule is asked only about a real change to a valid cell. Clearing the current cell, setting
  // the same one again and moves made under `bypass` go through unasked.
  if (!bypass && index.isValid() && index != currentIndex() && allowMove &&
      !allowMove(currentIndex(), index)) {
    return;
  }
  QItemSelectionModel::setCurrentIndex(index, command);
}

void GuardedSelectionModel::select(const QItemSelection& selection,
                                   QItemSelectionModel::SelectionFlags command) {
  // After a refused move the view still selects the cell it was sent to: only the current
  // cell may be selected.
  if (!bypass && (command & QItemSelectionModel::Select) && !selection.isEmpty() &&
      currentIndex().isValid() && !selection.contains(currentIndex())) {
    // The whole command is dropped, its clearing part too, so the old selection stays on the
    // current cell. Commands that only clear do not get here.
    return;
  }
  QItemSelectionModel::select(selection, command);
}

// --- CellDelegate ----------------------------------------------------------------------

CellDelegate::CellDelegate(TableView* view) : QStyledItemDelegate(view), m_view(view) {}

// The editor writes through to the grid while the user types, instead of only when it closes. The
// grid therefore always holds the text as typed so far, even a faulty one.
QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
  GridModel* model = m_view->Model();
  // A comma typed into a numeric cell becomes a point; names and free texts keep theirs.
  const std::optional<TableKind> kind = model->Kind();
  // A grid without editing rules counts as numeric, so commas become points there as well.
  const CellRule rule = kind ? ColumnRule(*kind, index.column()) : CellRule::Real;
  const bool numeric =
      rule == CellRule::Real || rule == CellRule::Int || rule == CellRule::Diameter;
  QLineEdit* editor = numeric ? new CommaLineEdit(parent) : new QLineEdit(parent);
  editor->setFrame(false);
  // Must come before the first keystroke, which already overwrites the stored text that Escape has
  // to bring back.
  m_view->EditStarted(index);
  // Edit may add or remove columns or reset the model. The persistent index follows such changes
  // or turns invalid, and keystrokes for a cell that is gone are then ignored. textEdited reports
  // only the user's changes, so setText in setEditorData does not come back here.
  const QPersistentModelIndex cell(index);
  // Every keystroke is checked at once by the column's rule.
  connect(editor, &QLineEdit::textEdited, editor, [model, cell](const QString& text) {
    if (cell.isValid()) model->Edit(cell.row() + 1, cell.column(), text.toStdString());
  });
  return editor;
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
  // A message box about the text being typed takes the focus: the cell stays open with its
  // text, and the keyboard comes back to it when the box is answered.
  if (event->type() == QEvent::FocusOut &&
      qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr) {
    // The base class would take the lost focus as the end of the edit, commit the text and close
    // the editor.
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter with a text at fault shows what is wrong with it; the cell stays open.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        m_view->Model()->TypingMessages().HasPending()) {
      // The key is swallowed, so the base class does not see it and cannot commit and close.
      m_view->Model()->TypingMessages().FlushLater();
      return true;
    }
    // The sub-editor of the cell, from the keyboard.
    if (m_view->IsSubEditorKey(*key)) {
      auto* editor = qobject_cast<QWidget*>(object);
      if (editor != nullptr) {
        // Commit before close: the text must be stored while the editor still exists. NoHint makes
        // the view neither open another cell nor report Enter.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      }
      m_view->OpenSubEditor();
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // The cast holds because createEditor makes nothing but QLineEdit and its subclass.
  auto* line = static_cast<QLineEdit*>(editor);
  const QString text = index.data(Qt::EditRole).toString();
  // The view refreshes an open editor after each checked keystroke: keep its cursor.
  if (line->text() != text) line->setText(text);
}

// Margin cells are drawn by the view, shown result cells by hand, and the others by Qt. The margin
// branch returns early because PaintMarginCell adds the strike of a withdrawn segment itself.
void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  const GridModel* model = m_view->Model();
  const int row = index.row() + 1;
  const int col = index.column();
  if (col == 0 && model->HasMargin()) {
    m_view->PaintMarginCell(painter, option.rect, row);
    return;
  }
  // Result cells have no ItemIsEnabled flag, so Qt's own painting would show them greyed out.
  const bool result = model->IsResultColumn(col) && m_view->resultsShown && m_view->resultsShown();
  if (result) {
    const QPalette& palette = option.palette;
    QColor background = palette.color(QPalette::Button);
    QColor foreground = Qt::black;
    if (row == m_view->LastRow()) {
      background = palette.color(QPalette::Active, QPalette::Highlight);
      foreground = Qt::white;
    }
    painter->fillRect(option.rect, background);
    painter->setPen(foreground);
    painter->drawText(option.rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data().toString());
  } else {
    QStyledItemDelegate::paint(painter, option, index);
  }
  // Drawn last, so that the line lies over the background and the text.
  m_view->PaintWithdrawnStrike(painter, option.rect, row);
}

// --- MarginStrip -----------------------------------------------------------------------

namespace {

// The heading cell above the margin strip: an empty heading that stays in place too.
class MarginCap : public QWidget {
public:
  explicit MarginCap(QHeaderView* header) : QWidget(header), m_header(header) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse events fall through to the header beneath, so dragging the column border and the
    // heading's hint work under the cap too.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOptionHeader option;
    option.initFrom(m_header);
    option.rect = rect();
    option.orientation = Qt::Horizontal;
    option.position = QStyleOptionHeader::Beginning;
    style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, m_header);
  }

private:
  QHeaderView* m_header;
};

}  // namespace

// As a child of the viewport the strip, placed at its origin, shares its vertical coordinates, so
// a mouse y can go to rowAt unchanged.
MarginStrip::MarginStrip(TableView* view)
    : QWidget(view->viewport()), m_view(view), m_cap(new MarginCap(view->horizontalHeader())) {
  setObjectName("MarginStrip");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

// Needed after every scroll or change of geometry: scrolling the viewport moves its child widgets
// along, and the strip has to return to the left edge.
void MarginStrip::Place() {
  const int width = m_view->columnWidth(0);
  setGeometry(0, 0, width, m_view->viewport()->height());
  m_cap->setGeometry(0, 0, width, m_view->horizontalHeader()->height());
  // Where the table is not scrolled the margin column lies under the strip as it is.
  m_cap->setVisible(m_view->horizontalScrollBar()->value() > 0);
  raise();
  m_cap->raise();
  update();
}

void MarginStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int rows = m_view->model()->rowCount();
  const QColor grid = QColor::fromRgba(
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, m_view)));
  painter.fillRect(rect(), m_view->viewport()->palette().color(QPalette::Base));
  // rowAt gives -1 when no row lies at the top, as in an empty table; the loop then starts at 0.
  const int first = std::max(0, m_view->rowAt(0));
  for (int r = first; r < rows; ++r) {
    const int top = m_view->rowViewportPosition(r);
    if (top >= height()) break;
    const int h = m_view->rowHeight(r);
    // The table draws its grid lines at the right and bottom edges of each cell.
    const QRect cell(0, top, width() - 1, h - 1);
    m_view->PaintMarginCell(&painter, cell, r + 1);
    painter.setPen(grid);
    painter.drawLine(cell.right() + 1, top, cell.right() + 1, top + h - 1);
    painter.drawLine(0, top + h - 1, cell.right() + 1, top + h - 1);
  }
}

void MarginStrip::mousePressEvent(QMouseEvent* event) {
  // Only the left button starts a row drag. Accepting the event keeps it from going on to the
  // viewport below.
  if (event->button() == Qt::LeftButton) m_view->MarginPressed(event->position().toPoint().y());
  event->accept();
}

void MarginStrip::mouseMoveEvent(QMouseEvent* event) {
  // The strip stands for column 0 wherever the table is scrolled.
  const QPoint pos = event->position().toPoint();
  m_view->ShowMarginHint(pos.x(), m_view->rowAt(pos.y()) < 0);
  event->accept();
}

void MarginStrip::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed, so it arrives here even when the mouse
  // has left the strip.
  m_view->MarginReleased(event->position().toPoint().y());
  event->accept();
}

// --- TableView -------------------------------------------------------------------------

TableView::TableView(GridModel* model, HeadingLayout layout, QWidget* parent)
    : QTableView(parent),
      m_model(model),
      m_ellipsis(new QToolButton(viewport())),
      m_layout(layout) {
  setHorizontalHeader(new TwoLineHeader(layout, this));
  setModel(model);
  // setModel installs a selection model of its own, so the guarded one has to be set after it;
  // another setModel later would put the guard out of use.
  m_selection = new GuardedSelectionModel(model, this);
  setSelectionModel(m_selection);
  m_selection->allowMove = [this](const QModelIndex& from, const QModelIndex& to) {
    return AllowMove(from, to);
  };
  setItemDelegate(new CellDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(true);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  if (model->HasMargin()) {
    setColumnWidth(0, kMarginWidth);
    m_margin = new MarginStrip(this);
    // Scrolled by pixels, the table's columns pass under the margin as under a fixed column.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  }

  m_ellipsis->setText(QStringLiteral("..."));
  m_ellipsis->setToolTip(QStringLiteral("Do podedytora"));
  // A click on the button must not take the focus from the table or from an open cell editor.
  m_ellipsis->setFocusPolicy(Qt::NoFocus);
  m_ellipsis->hide();
  connect(m_ellipsis, &QToolButton::clicked, this,
          [this] { emit EllipsisClicked(m_lastRow, m_lastCol); });

  // Without tracking, moves are reported only while a button is held, and the hints would not
  // follow the mouse.
  viewport()->setMouseTracking(true);
  viewport()->installEventFilter(this);
  horizontalHeader()->setMouseTracking(true);
  horizontalHeader()->installEventFilter(this);
  // A changed column width shifts the cells, and the button has to move with its cell.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceEllipsis(); });
  // Columns that appear (the results) get their fitted widths; a heading that grows (a new
  // flow unit) widens its column.
  connect(model, &QAbstractItemModel::columnsInserted, this,
          [this](const QModelIndex&, int from, int to) {
            // No samples means FitColumns has not set any widths yet, so there is nothing to keep
            // up.
            if (m_samples.empty()) return;
            for (int c = from; c <= to; ++c) setColumnWidth(c, FittedWidth(c));
          });
  connect(model, &QAbstractItemModel::headerDataChanged, this,
          [this](Qt::Orientation, int from, int to) {
            if (m_samples.empty()) return;
            const int first = m_model->HasMargin() ? 1 : 0;
            for (int c = std::max(from, first); c <= to && c < m_model->columnCount(); ++c) {
              // Columns only grow here; a width the user has made larger stays.
              const int fitted = FittedWidth(c);
              if (columnWidth(c) < fitted) setColumnWidth(c, fitted);
            }
          });
  // A reset closes the cell editor; its focus stays in the table, which is no leaving of it.
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && viewport()->isAncestorOf(focus)) setFocus();
  });
}

// Serves both the delegate and the strip, so the margin looks the same scrolled or not. `row` is a
// grid row, comparable with m_lastRow.
void TableView::PaintMarginCell(QPainter* painter, const QRect& rect, int row) const {
  const QPalette& palette = this->palette();
  const bool current = row == m_lastRow;
  painter->fillRect(rect, current ? palette.color(QPalette::Active, QPalette::Highlight)
                                  : palette.color(QPalette::Button));
  if (current) {
    painter->setPen(Qt::white);
    painter->drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("*"));
  }
  PaintWithdrawnStrike(painter, rect, row);
}

void TableView::PaintWithdrawnStrike(QPainter* painter, const QRect& rect, int row) const {
  // The grid may already have lost rows that the model still shows until its next refresh, so the
  // row is checked before the segment is read.
  if (m_model->Kind() != TableKind::Network || row >= m_model->Table().RowCount() ||
      !SegmentIsWithdrawn(m_model->Table(), row)) {
    return;
  }
  painter->save();
  painter->setPen(QPen(Qt::red, 1));
  const int middle = rect.top() + rect.height() / 2;
  painter->drawLine(rect.left(), middle, rect.right(), middle);
  painter->restore();
}

void TableView::MarginPressed(int y) {
  const int row = rowAt(y);
  // 0 stands for no drag, which grid rows, starting at 1, leave free. A press below the last row
  // starts none.
  m_dragRow = row < 0 ? 0 : row + 1;
}

// Pressed on grid row 3 and released on row 5, it emits RowDragged(3, 5). A release on the same
// row or below the rows returns false, and the caller treats it as an ordinary release.
bool TableView::MarginReleased(int y) {
  const int from = m_dragRow;
  m_dragRow = 0;
  const int row = rowAt(y);
  if (from == 0 || row < 0 || row + 1 == from) return false;
  emit RowDragged(from, row + 1);
  return true;
}

void TableView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // Forgets a drag whose release did not arrive.
  m_dragRow = 0;
  if (m_model->HasMargin() && event->button() == Qt::LeftButton && index.isValid() &&
      index.column() == 0) {
    MarginPressed(event->position().toPoint().y());
  }
  QTableView::mousePressEvent(event);
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
  if (m_dragRow != 0 && MarginReleased(event->position().toPoint().y())) {
    event->accept();
    return;
  }
  QTableView::mouseReleaseEvent(event);
}

void TableView::updateGeometries() {
  QTableView::updateGeometries();
  // The base class has just laid out the headers and the viewport, from which the strip takes its
  // size.
  PlaceMargin();
}

void TableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTableView::scrollTo(index, hint);
  // A cell is not in view while it lies under the margin strip.
  if (m_margin == nullptr || !index.isValid() || index.column() == 0) return;
  // With a margin of 10 and the column at x = 0, 10 pixels are covered; moving the bar from 50 to
  // 40 puts the column at x = 10, just right of the strip. This counts in pixels and so relies on
  // ScrollPerPixel.
  const int hidden = columnWidth(0) - columnViewportPosition(index.column());
  if (hidden > 0 && horizontalScrollBar()->value() > 0) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
  }
}

void TableView::PlaceMargin() {
  if (m_margin != nullptr) m_margin->Place();
}

// Measures in the table's font the room for `count` capital N's, a wide letter.
int TableView::NameWidth(int count) const {
  return fontMetrics().horizontalAdvance(QString(count, QLatin1Char('N')));
}

// The widest of the heading's lines and the sample text decides. In the Halves layout heading
// lines of 30 and 22 pixels need 36, a sample of 40 needs 48, and the result is 48.
int TableView::FittedWidth(int col) const {
  // The heading's insets: 1 px and the frame in the network table, 5 px each side in the
  // sources table; a cell's text stands a few pixels from its edges.
  const int headingInsets = m_layout == HeadingLayout::Halves ? 6 : 12;
  constexpr int kCellInsets = 8;
  const QFontMetrics heading(horizontalHeader()->font());
  int width = 0;
  const QString text = m_model->headerData(col, Qt::Horizontal).toString();
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    width = std::max(width, heading.horizontalAdvance(line) + headingInsets);
  }
  const auto index = static_cast<std::size_t>(col);
  // Columns past the end of the samples, or with an empty one, are fitted to their heading alone.
  if (index < m_samples.size() && !m_samples[index].isEmpty()) {
    width = std::max(width, fontMetrics().horizontalAdvance(m_samples[index]) + kCellInsets);
  }
  return width;
}

void TableView::FitColumns(std::vector<QString> samples) {
  // The stored samples also switch on the handlers that fit inserted columns and grown headings.
  m_samples = std::move(samples);
  const int first = m_model->HasMargin() ? 1 : 0;
  for (int c = first; c < m_model->columnCount(); ++c) setColumnWidth(c, FittedWidth(c));
  horizontalHeader()->setStretchLastSection(true);
}

void TableView::SetEllipsisColumns(std::vector<int> columns) {
  m_ellipsisColumns = std::move(columns);
  PlaceEllipsis();
}

// Takes grid coordinates and forces them into the table: row 12 of 8 becomes 8, and column 0
// becomes 1 where there is a margin. An empty table leaves everything as it was.
void TableView::SetCurrentCell(int row, int col) {
  const int rows = m_model->rowCount();
  const int cols = m_model->columnCount();
  const int firstCol = m_model->HasMargin() ? 1 : 0;
  if (rows == 0 || cols <= firstCol) return;
  row = std::clamp(row, 1, rows);
  col = std::clamp(col, firstCol, cols - 1);
  // Moves made by the program skip the selection rule. The flag covers both the new current cell
  // and its selection, and is taken back at once so that the user's moves are checked again.
  m_selection->bypass = true;
  setCurrentIndex(m_model->index(row - 1, col));
  m_selection->bypass = false;
  // currentChanged does not run when the cell is already current, so the fields are set here as
  // well.
  m_lastRow = row;
  m_lastCol = col;
  PlaceEllipsis();
  viewport()->update();
}

// The last cell is still known after a model reset has cleared the current index; the clamping
// copes with a table that has shrunk.
void TableView::RestoreCurrentCell() { SetCurrentCell(m_lastRow, m_lastCol); }

// Compares with the remembered cell instead of the current index, which is invalid after a reset.
// Going back to that cell needs no permission, and without a rule every move is allowed.
bool TableView::AllowMove(const QModelIndex&, const QModelIndex& to) {
  const int toRow = to.row() + 1;
  const int toCol = to.column();
  if (toRow == m_lastRow && toCol == m_lastCol) return true;
  return !m_selectRule || m_selectRule(m_lastRow, m_lastCol, toRow, toCol);
}

void TableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  m_ellipsis->hide();
  // Losing the current cell keeps m_lastRow and m_lastCol, which RestoreCurrentCell relies on.
  if (!current.isValid()) return;
  // Kept because both rows must be redrawn: the old one loses the highlight, the new one gains it.
  // The fields change before RefreshRows, as the painting reads them.
  const int oldRow = m_lastRow;
  m_lastRow = current.row() + 1;
  m_lastCol = current.column();
  m_model->RefreshRows(oldRow, m_lastRow);
  if (m_margin != nullptr) m_margin->update();
  PlaceEllipsis();
  // Emitted last, when the fields and the button already match the new cell.
  emit CurrentCellChanged(m_lastRow, m_lastCol);
}

void TableView::PlaceEllipsis() {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || std::find(m_ellipsisColumns.begin(), m_ellipsisColumns.end(),
                                      current.column()) == m_ellipsisColumns.end()) {
    m_ellipsis->hide();
    return;
  }
  const QRect cell = visualRect(current);
  const int height = rowHeight(current.row());
  // A cell from x = 100 to 159 in a row 20 high gets a button 18 wide at x = 140, which leaves 2
  // pixels free at the right edge.
  m_ellipsis->setGeometry(cell.right() + 1 - height, cell.top(), height - 2, height);
  m_ellipsis->show();
  m_ellipsis->raise();
}

void TableView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // The base class has moved the strip along with the contents; this puts it back.
  PlaceMargin();
  if (m_ellipsis->isVisible()) PlaceEllipsis();
}

void TableView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  if (m_ellipsis->isVisible()) PlaceEllipsis();
}

// F4 alone or Alt+Down, with exactly these modifiers, and only in a column that has a sub-editor;
// elsewhere the keys keep their usual meaning.
bool TableView::IsSubEditorKey(const QKeyEvent& event) const {
  const bool key = (event.key() == Qt::Key_F4 && event.modifiers() == Qt::NoModifier) ||
                   (event.key() == Qt::Key_Down && event.modifiers() == Qt::AltModifier);
  const QModelIndex current = currentIndex();
  return key && current.isValid() &&
         std::find(m_ellipsisColumns.begin(), m_ellipsisColumns.end(), current.column()) !=
             m_ellipsisColumns.end();
}

void TableView::OpenSubEditor() {
  // As the ellipsis button's click: after the key's handling, the sub-editor being modal.
  QTimer::singleShot(0, this, [this] {
    // Checked again because the cursor may have moved before the timer fires.
    if (IsEllipsisColumn(m_lastCol)) emit EllipsisClicked(m_lastRow, m_lastCol);
  });
}

bool TableView::IsEllipsisColumn(int col) const {
  return std::find(m_ellipsisColumns.begin(), m_ellipsisColumns.end(), col) !=
         m_ellipsisColumns.end();
}

// Keeps the cell and its text for EditEnded. The grid cannot supply the old text later, since
// typing overwrites it.
void TableView::EditStarted(const QModelIndex& index) {
  m_editCell = index;
  m_editOriginal = index.data(Qt::EditRole).toString();
}

void TableView::keyPressEvent(QKeyEvent* event) {
  if (IsSubEditorKey(*event)) {
    event->accept();
    OpenSubEditor();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter pressed in a cell editor reaches the table too; the editor's commit acts on it
    // once (closeEditor). The view's own state cannot tell: hiding the result columns while
    // a cell is edited leaves the view out of its editing state with the editor still open.
    QWidget* focus = QApplication::focusWidget();
    const bool fromEditor = focus != nullptr && viewport()->isAncestorOf(focus);
    if (!fromEditor) emit EnterPressed();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Comes before the editor is closed and the cursor moves on, so the messages and the restored
  // text still concern the cell being left.
  EditEnded(hint);
  if (hint == QAbstractItemDelegate::EditNextItem ||
      hint == QAbstractItemDelegate::EditPreviousItem) {
    // Tab from a cell editor: the next cell is edited only if the selection rules let the
    // cursor move there; a refused move leaves the keyboard in the cell it stays on.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Finds the neighbour only; nothing moves until setCurrentIndex below, which passes the guard.
    const QModelIndex next = moveCursor(
        hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
    if (next.isValid()) {
      // Handlers of the cursor's move may change the model, so the target is held by a persistent
      // index.
      const QPersistentModelIndex target(next);
      selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
      // Being on the target shows that the move was not refused; the flag then keeps cells that
      // cannot be edited closed.
      if (currentIndex() == target && (target.flags() & Qt::ItemIsEditable)) edit(target);
    }
    if (m_ellipsis->isVisible()) m_ellipsis->raise();
    return;
  }
  QTableView::closeEditor(editor, hint);
  // Enter in the cell editor: the text is committed, then Enter acts as in the table.
  if (hint == QAbstractItemDelegate::SubmitModelCache) emit EnterPressed();
  if (m_ellipsis->isVisible()) m_ellipsis->raise();
}

void TableView::EditEnded(QAbstractItemDelegate::EndEditHint hint) {
  // Copied and cleared first, so that the stored cell is already free while the old text is
  // written back.
  const QPersistentModelIndex cell = m_editCell;
  m_editCell = QPersistentModelIndex();
  TypingDialogs& typing = m_model->TypingMessages();
  if (hint == QAbstractItemDelegate::RevertModelCache) {
    // Escape: the cell gets back the text it had before the edit.
    typing.Discard();
    // If the cell held 110 and the user typed 12, the grid holds 12 by now, and 110 has to go back
    // through Edit. An index made invalid by a reset or a removed column restores nothing.
    if (cell.isValid() && cell.data(Qt::EditRole).toString() != m_editOriginal)
      m_model->Edit(cell.row() + 1, cell.column(), m_editOriginal.toStdString());
    // Writing the old text back runs the column's check again, which may hold a new message;
    // Escape drops that one too.
    typing.Discard();
    return;
  }
  // The cell is left with a text at fault: now its message.
  typing.FlushLater();
}

void TableView::ShowMarginHint(int x, bool belowRows) {
  if (belowRows) {
    emit HintChanged(QString());
    return;
  }
  // On the column's edges the hint stays as it is: with a width of 10 only x from 1 to 8 sets it.
  // The first hint belongs to column 0.
  if (x <= 0 || x >= columnWidth(0) - 1 || m_hints.empty()) return;
  emit HintChanged(m_hints.front());
}

void TableView::ShowHintAt(int x, bool belowRows) {
  if (belowRows) {
    emit HintChanged(QString());
    return;
  }
  const int col = columnAt(x);
  // To the right of the last column the previous hint stays.
  if (col < 0) return;
  const int left = columnViewportPosition(col);
  // For a column at 100 that is 60 wide, x from 101 to 158 counts; on the borders between columns
  // the hint does not change.
  if (x <= left || x >= left + columnWidth(col) - 1) return;
  const auto index = static_cast<std::size_t>(col);
  // A column without a hint clears the one shown before.
  emit HintChanged(index < m_hints.size() ? m_hints[index] : QString());
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == horizontalHeader()) {
      // The top four pixels of the heading, y from 0 to 3, do not change the hint.
      if (pos.y() > 3) ShowHintAt(pos.x(), false);
    } else if (watched == viewport()) {
      ShowHintAt(pos.x(), rowAt(pos.y()) < 0);
    }
  }
  // The moves are only watched and then passed on, so the header and the table still handle them.
  return QTableView::eventFilter(watched, event);
}

}  // namespace telva
