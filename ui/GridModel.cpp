#include "ui/GridModel.h"

#include "model/CellRules.h"
#include "model/CellText.h"

#include <QColor>

#include <utility>

namespace telva {

std::string_view ShownDiameterText(std::string_view text) {
  // The calculation and the file reader push a Vmax of the unit-loss criterion out of the
  // visible width with a run of blanks; a wider column must not bring it back into view.
  const std::size_t run = text.find(std::string(kVmaxPaddingFile, ' '));
  if (run == std::string_view::npos) return text;
  const std::size_t slash = text.find_first_not_of(' ', run);
  if (slash == std::string_view::npos || text[slash] != '/') return text;
  return text.substr(0, run);
}

GridModel::GridModel(Document& doc, Dialogs& dialogs, std::optional<TableKind> kind, TextGrid& grid,
                     QObject* parent)
    : QAbstractTableModel(parent),
      m_doc(doc),
      m_typing(dialogs),
      m_kind(kind),
      m_grid(grid),
      m_rows(grid.RowCount() - 1),
      m_cols(grid.ColCount()) {}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1;
  if (role == Qt::BackgroundRole) {
    // The cell whose text the last check found at fault, until its text is right again.
    if (row == m_faultyRow && index.column() == m_faultyCol) return QColor(255, 205, 205);
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  if (row >= m_grid.RowCount() || index.column() >= m_grid.StoredColCount()) return {};
  const std::string_view text = m_grid.TextView(row, index.column());
  if (role == Qt::DisplayRole && m_kind == TableKind::Network && index.column() == Grid::Diameter)
    return QString::fromUtf8(ShownDiameterText(text));
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const int row = index.row() + 1;
  const std::string text = value.toString().toStdString();
  // The editor reports every keystroke; committing the text already stored changes nothing.
  if (m_grid.Text(row, index.column()) != text) Edit(row, index.column(), text);
  // The edit of the cell is finished: one step of the history.
  m_doc.history.Commit(m_doc);
  return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= m_grid.StoredColCount()) return {};
  return QString::fromStdString(m_grid.Text(0, section));
}

bool GridModel::IsResultColumn(int col) const {
  return m_kind == TableKind::Network && col >= Grid::Flow && col <= Grid::EndPressure;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // The margin only marks the current row; result cells cannot be selected.
  if ((HasMargin() && index.column() == 0) || IsResultColumn(index.column()))
    return Qt::ItemNeverHasChildren;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

void GridModel::Edit(int row, int col, const std::string& text) {
  m_typing.BeginCheck();
  if (!m_kind || (m_kind == TableKind::Network && col > Grid::Pump)) {
    m_grid.SetText(row, col, text);
  } else {
    EditCell(m_doc, *m_kind, row, col, text, m_typing);
  }
  const QModelIndex cell = index(row - 1, col);
  emit dataChanged(cell, cell);
  SyncColumns();
  // The window's own checks of the cell say their part before the text is judged.
  emit CellEdited(row, col);
  if (m_typing.HasPending()) {
    MarkFaultyCell(row, col);
  } else if (m_faultyRow == row && m_faultyCol == col) {
    MarkFaultyCell(0, 0);
  }
  m_typing.EndCheck();
}

void GridModel::MarkFaultyCell(int row, int col) {
  const int oldRow = m_faultyRow;
  const int oldCol = m_faultyCol;
  m_faultyRow = row;
  m_faultyCol = col;
  for (const auto& [r, c] : {std::pair{oldRow, oldCol}, std::pair{row, col}}) {
    if (r >= 1 && r <= m_rows && c < m_cols) emit dataChanged(index(r - 1, c), index(r - 1, c));
  }
}

void GridModel::Refresh() {
  beginResetModel();
  // Rows may have moved: the mark of a faulty cell would stand on another cell.
  m_faultyRow = 0;
  m_faultyCol = 0;
  m_rows = m_grid.RowCount() - 1;
  m_cols = m_grid.ColCount();
  endResetModel();
}

void GridModel::RefreshTexts() {
  if (m_rows > 0 && m_cols > 0) emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
  emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

void GridModel::SyncColumns() {
  const int rows = m_grid.RowCount() - 1;
  // A changed row count costs a full reset, while columns come and go at the right end: going from
  // 21 to 15 removes 15 to 20.
  if (rows != m_rows) {
    Refresh();
    return;
  }
  const int cols = m_grid.ColCount();
  if (cols < m_cols) {
    beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
    m_cols = cols;
    endRemoveColumns();
  } else if (cols > m_cols) {
    beginInsertColumns(QModelIndex(), m_cols, cols - 1);
    m_cols = cols;
    endInsertColumns();
  }
}

void GridModel::RefreshRows(int firstRow, int lastRow) {
  if (m_cols == 0) return;
  for (int row : {firstRow, lastRow}) {
    // Row 0 and rows past the end are skipped, so a stale row number does no harm.
    if (row >= 1 && row <= m_rows) emit dataChanged(index(row - 1, 0), index(row - 1, m_cols - 1));
  }
}

}  // namespace telva
