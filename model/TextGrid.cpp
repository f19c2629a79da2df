#include "model/TextGrid.h"

#include <algorithm>

namespace telva {

TextGrid::StoredRow::StoredRow(const StoredRow& other) : texts(other.texts) {
  std::unique_ptr<CellRecordNode>* tail = &records;
  for (const CellRecordNode* n = other.records.get(); n != nullptr; n = n->next.get()) {
    *tail = MakeRecordNode(n->record, n->col);
    tail = &(*tail)->next;
  }
}

TextGrid::TextGrid(int rowCount, int colCount) : m_colCount(colCount), m_storedColCount(colCount) {
  SetRowCount(rowCount);
}

void TextGrid::SetRowCount(int rowCount) {
  assert(rowCount >= 0);
  m_rows.resize(static_cast<std::size_t>(rowCount),
                StoredRow(static_cast<std::size_t>(m_storedColCount)));
}

void TextGrid::SetColCount(int colCount) {
  assert(colCount >= 0);
  m_colCount = colCount;
  if (colCount <= m_storedColCount) return;
  m_storedColCount = colCount;
  for (StoredRow& row : m_rows) row.texts.resize(static_cast<std::size_t>(colCount));
}

const CellRecordNode* TextGrid::FindRecord(int row, int col) const {
  assert(col >= 0 && col < m_storedColCount);
  for (const CellRecordNode* n = m_rows[Index(row)].records.get(); n != nullptr && n->col <= col;
       n = n->next.get()) {
    if (n->col == col) return n;
  }
  return nullptr;
}

CellRecordNode* TextGrid::FindRecord(int row, int col) {
  assert(col >= 0 && col < m_storedColCount);
  for (CellRecordNode* n = m_rows[Index(row)].records.get(); n != nullptr && n->col <= col;
       n = n->next.get()) {
    if (n->col == col) return n;
  }
  return nullptr;
}

CellRecord& TextGrid::RecordSlot(int row, int col) {
  assert(col >= 0 && col < m_storedColCount);
  std::unique_ptr<CellRecordNode>* link = &m_rows[Index(row)].records;
  while (*link && (*link)->col < col) link = &(*link)->next;
  if (!*link || (*link)->col != col) {
    auto node = std::make_unique<CellRecordNode>();
    node->col = col;
    node->next = std::move(*link);
    *link = std::move(node);
  }
  return (*link)->record;
}

void TextGrid::SetRecord(int row, int col, CellRecord record) {
  if (std::holds_alternative<std::monostate>(record)) {
    ClearRecord(row, col);
  } else {
    RecordSlot(row, col) = std::move(record);
  }
}

void TextGrid::ClearRecord(int row, int col) {
  assert(col >= 0 && col < m_storedColCount);
  std::unique_ptr<CellRecordNode>* link = &m_rows[Index(row)].records;
  while (*link && (*link)->col < col) link = &(*link)->next;
  if (*link && (*link)->col == col) *link = std::move((*link)->next);
}

Cell TextGrid::CellAt(int row, int col) const {
  Cell cell{TextAt(row, col), {}};
  if (const CellRecordNode* node = FindRecord(row, col)) cell.record = node->record;
  return cell;
}

TextGrid::Row TextGrid::RowAt(int row) const {
  const StoredRow& stored = m_rows[Index(row)];
  Row cells(stored.texts.size());
  for (std::size_t c = 0; c < cells.size(); ++c) cells[c].text = stored.texts[c];
  for (const CellRecordNode* n = stored.records.get(); n != nullptr; n = n->next.get())
    cells[static_cast<std::size_t>(n->col)].record = n->record;
  return cells;
}

void TextGrid::InsertRow(int row) {
  assert(row >= 0 && row <= RowCount());
  m_rows.insert(m_rows.begin() + row, StoredRow(static_cast<std::size_t>(m_storedColCount)));
}

void TextGrid::RemoveRow(int row) {
  m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(Index(row)));
}

void TextGrid::MoveRow(int from, int to) {
  std::size_t f = Index(from);
  std::size_t t = Index(to);
  if (f < t) {
    std::rotate(m_rows.begin() + static_cast<std::ptrdiff_t>(f),
                m_rows.begin() + static_cast<std::ptrdiff_t>(f) + 1,
                m_rows.begin() + static_cast<std::ptrdiff_t>(t) + 1);
  } else if (f > t) {
    std::rotate(m_rows.begin() + static_cast<std::ptrdiff_t>(t),
                m_rows.begin() + static_cast<std::ptrdiff_t>(f),
                m_rows.begin() + static_cast<std::ptrdiff_t>(f) + 1);
  }
}

void TextGrid::CopyRow(int from, int to) {
  if (from == to) return;
  m_rows[Index(to)] = m_rows[Index(from)];
}

void TextGrid::ClearRow(int row) {
  StoredRow& stored = m_rows[Index(row)];
  for (std::string& text : stored.texts) std::string().swap(text);
  stored.records.reset();
}

void TextGrid::SetRow(int row, Row cells) {
  // Room for the stored columns exactly: growing by resize alone would leave a third more.
  const auto stored = static_cast<std::size_t>(m_storedColCount);
  const std::size_t given = std::min(cells.size(), stored);
  StoredRow replacement;
  replacement.texts.reserve(stored);
  for (std::size_t c = 0; c < given; ++c) replacement.texts.push_back(std::move(cells[c].text));
  replacement.texts.resize(stored);
  // The cells' records join the chain as they are, in column order.
  std::unique_ptr<CellRecordNode>* tail = &replacement.records;
  for (std::size_t c = 0; c < given; ++c) {
    std::unique_ptr<CellRecordNode>& node = cells[c].record.m_node;
    if (!node) continue;
    node->col = static_cast<int>(c);
    node->next.reset();
    *tail = std::move(node);
    tail = &(*tail)->next;
  }
  m_rows[Index(row)] = std::move(replacement);
}

}  // namespace telva
