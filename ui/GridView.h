// The table views of the main window over GridModel: the two-line heading row, the margin
// column with the current-row mark, result columns drawn highlighted, withdrawn rows struck
// through in red, the column hints, the selection rules asked before the current cell moves,
// and the ellipsis button over the cells that open a sub-editor. Rows have one fixed height,
// so the view stays fluid at ten thousand rows.
#pragma once

#include "ui/GridModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

#include <functional>
#include <vector>

namespace telva {

// A line edit in which a typed comma becomes a point (the decimal separator everywhere).
class CommaLineEdit : public QLineEdit {
  Q_OBJECT

public:
  using QLineEdit::QLineEdit;

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// How the heading texts are placed in their cells.
enum class HeadingLayout {
  Halves,  // network table: line 1 in the upper half, line 2 in the lower, 1 px from the left
  Insets,  // sources table: 5 px from the left, the top and the bottom
};

class TwoLineHeader : public QHeaderView {
  Q_OBJECT

public:
  TwoLineHeader(HeadingLayout layout, QWidget* parent);

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
  HeadingLayout m_layout;
};

// Asks before the current cell moves; a refused move leaves current cell and selection.
class GuardedSelectionModel : public QItemSelectionModel {
  Q_OBJECT

public:
  using QItemSelectionModel::QItemSelectionModel;

  // Called with the cell being left and the cell about to be selected; false refuses.
  std::function<bool(const QModelIndex& from, const QModelIndex& to)> allowMove;
  // While set, moves are made without asking (the window places the cursor itself).
  bool bypass = false;

  void setCurrentIndex(const QModelIndex& index,
                       QItemSelectionModel::SelectionFlags command) override;
  void select(const QItemSelection& selection,
              QItemSelectionModel::SelectionFlags command) override;
  using QItemSelectionModel::select;
};

class TableView;

// The margin column kept in view over the left edge of the table however far the table is
// scrolled to the right, like a grid's fixed column: it marks the current row and is the
// handle by which rows are dragged.
class MarginStrip : public QWidget {
  Q_OBJECT

public:
  explicit MarginStrip(TableView* view);

  // Over the left edge of the table's rows and of its heading.
  void Place();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TableView* m_view;
  QWidget* m_cap;
};

class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  explicit CellDelegate(TableView* view);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

protected:
  bool eventFilter(QObject* object, QEvent* event) override;

private:
  TableView* m_view;
};

class TableView : public QTableView {
  Q_OBJECT

public:
  TableView(GridModel* model, HeadingLayout layout, QWidget* parent = nullptr);

  GridModel* Model() const { return m_model; }

  // The cell most recently selected, in grid coordinates; its row is the current row.
  int LastRow() const { return m_lastRow; }
  int LastCol() const { return m_lastCol; }

  // The rule run before the current cell moves from (fromRow, fromCol) to (toRow, toCol),
  // grid coordinates; false refuses the move.
  using SelectRule = std::function<bool(int fromRow, int fromCol, int toRow, int toCol)>;
  void SetSelectRule(SelectRule rule) { m_selectRule = std::move(rule); }

  // Hints by column shown in the status bar while the pointer is over the table.
  void SetColumnHints(std::vector<QString> hints) { m_hints = std::move(hints); }
  // Columns over whose current cell the ellipsis button stands.
  void SetEllipsisColumns(std::vector<int> columns);
  QToolButton* EllipsisButton() const { return m_ellipsis; }

  // Column widths that fit each column's heading lines and `samples[c]`, the widest text
  // column c holds (empty: the heading alone). Columns added later (the results) are fitted
  // when they appear; the last column takes what is left of the table's width.
  void FitColumns(std::vector<QString> samples);
  // The width of `count` characters of a name, as the widest names of the tables need.
  int NameWidth(int count) const;

  // Makes (row, col) current without running the selection rule (clamped to the table).
  void SetCurrentCell(int row, int col);
  // After the model was reset: the current cell placed again at LastCell.
  void RestoreCurrentCell();

  // F4 or Alt+Down over a cell of an ellipsis column: opens the cell's sub-editor.
  bool IsSubEditorKey(const QKeyEvent& event) const;
  // Opens the sub-editor of the current cell as the ellipsis button does, once the key
  // being handled is over.
  void OpenSubEditor();

  // The results are drawn highlighted while shown.
  std::function<bool()> resultsShown;

  // The strip that keeps the margin column in view; null for a table without a margin.
  MarginStrip* Margin() const { return m_margin; }
  // Draws the margin cell of a grid row: the current row highlighted with its "*" (the only
  // one, whatever the stored texts say), a withdrawn row struck through.
  void PaintMarginCell(QPainter* painter, const QRect& rect, int row) const;
  // Strikes a withdrawn row's cell through in red.
  void PaintWithdrawnStrike(QPainter* painter, const QRect& rect, int row) const;

signals:
  void HintChanged(const QString& text);
  void EnterPressed();
  void CurrentCellChanged(int row, int col);
  void EllipsisClicked(int row, int col);
  // A row was dragged by its margin from one grid row and dropped on another.
  void RowDragged(int fromRow, int toRow);

public:
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void updateGeometries() override;

private:
  friend class MarginStrip;
  // Dragging by the margin, in viewport coordinates.
  void MarginPressed(int y);
  bool MarginReleased(int y);
  void PlaceMargin();
  int FittedWidth(int col) const;
  bool AllowMove(const QModelIndex& from, const QModelIndex& to);
  void PlaceEllipsis();
  bool IsEllipsisColumn(int col) const;
  void ShowHintAt(int x, bool belowRows);
  void ShowMarginHint(int x, bool belowRows);
  // A cell editor opened on `index`, and closed with `hint`.
  void EditStarted(const QModelIndex& index);
  void EditEnded(QAbstractItemDelegate::EndEditHint hint);

  friend class CellDelegate;

  GridModel* m_model;
  GuardedSelectionModel* m_selection;
  SelectRule m_selectRule;
  std::vector<QString> m_hints;
  std::vector<int> m_ellipsisColumns;
  QToolButton* m_ellipsis;
  int m_lastRow = 1;
  int m_lastCol = 1;
  bool m_enterAfterEdit = false;
  MarginStrip* m_margin = nullptr;
  std::vector<QString> m_samples;
  HeadingLayout m_layout;
  int m_dragRow = 0;  // the grid row pressed in the margin, 0 when none
  // The cell being edited and its text before the edit.
  QPersistentModelIndex m_editCell;
  QString m_editOriginal;
};

}  // namespace telva
