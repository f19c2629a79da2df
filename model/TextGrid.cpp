#include "model/TextGrid.h"

#include <algorithm>

namespace telva {

TextGrid::StoredRow::StoredRow(const StoredRow& other) : chars(other.chars), ends(other.ends) {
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
  for (StoredRow& row : m_rows) {
    row.ends.resize(static_cast<std::size_t>(colCount),
                    static_cast<std::uint32_t>(row.chars.size()));
  }
}

std::string TextGrid::Text(int row, int col) const {
  assert(col >= 0 && col < m_storedColCount);
  const StoredRow& r = m_rows[Index(row)];
  const auto c = static_cast<std::size_t>(col);
  const std::size_t start = TextStart(r, c);
  return r.chars.substr(start, r.ends[c] - start);
}

void TextGrid::SetText(int row, int col, std::string_view text) {
  assert(col >= 0 && col < m_storedColCount);
  StoredRow& r = m_rows[Index(row)];
  const auto c = static_cast<std::size_t>(col);
  const std::size_t start = TextStart(r, c);
  const std::size_t oldSize = r.ends[c] - start;
  r.chars.replace(start, oldSize, text);
  assert(r.chars.size() <= UINT32_MAX);
  if (text.size() == oldSize) return;
  // The texts after it move by the difference (modulo 2^32, which the ends add up right).
  const auto shift = static_cast<std::uint32_t>(text.size() - oldSize);
  for (std::size_t k = c; k < r.ends.size(); ++k) r.ends[k] += shift;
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
  Cell cell{Text(row, col), {}};
  if (const CellRecordNode* node = FindRecord(row, col)) cell.record = node->record;
  return cell;
}

TextGrid::Row TextGrid::RowAt(int row) const {
  const StoredRow& stored = m_rows[Index(row)];
  Row cells(stored.ends.size());
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const std::size_t start = TextStart(stored, c);
    cells[c].text = stored.chars.substr(start, stored.ends[c] - start);
  }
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
  std::string().swap(stored.chars);
  std::fill(stored.ends.begin(), stored.ends.end(), 0);
  stored.records.reset();
}

void TextGrid::SetRow(int row, Row cells) {
  const auto stored = static_cast<std::size_t>(m_storedColCount);
  const std::size_t given = std::min(cells.size(), stored);
  // Room for the texts given exactly.
  std::size_t length = 0;
  for (std::size_t c = 0; c < given; ++c) length += cells[c].text.size();
  assert(length <= UINT32_MAX);
  StoredRow replacement(stored);
  replacement.chars.reserve(length);
  for (std::size_t c = 0; c < given; ++c) {
    replacement.chars += cells[c].text;
    replacement.ends[c] = static_cast<std::uint32_t>(replacement.chars.size());
  }
  for (std::size_t c = given; c < stored; ++c)
    replacement.ends[c] = static_cast<std::uint32_t>(length);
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
