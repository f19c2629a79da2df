#include "model/TextGrid.h"

#include <algorithm>

namespace telva {

TextGrid::TextGrid(int rowCount, int colCount) : m_colCount(colCount), m_storedColCount(colCount) {
  SetRowCount(rowCount);
}

void TextGrid::SetRowCount(int rowCount) {
  assert(rowCount >= 0);
  m_rows.resize(static_cast<std::size_t>(rowCount),
                Row(static_cast<std::size_t>(m_storedColCount)));
}

void TextGrid::SetColCount(int colCount) {
  assert(colCount >= 0);
  m_colCount = colCount;
  if (colCount <= m_storedColCount) return;
  m_storedColCount = colCount;
  for (Row& row : m_rows) row.resize(static_cast<std::size_t>(colCount));
}

void TextGrid::InsertRow(int row) {
  assert(row >= 0 && row <= RowCount());
  m_rows.insert(m_rows.begin() + row, Row(static_cast<std::size_t>(m_storedColCount)));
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
  for (Cell& cell : m_rows[Index(row)]) cell = Cell{};
}

void TextGrid::SetRow(int row, Row cells) {
  // Room for the stored columns exactly: growing by resize alone would leave a third more.
  const auto stored = static_cast<std::size_t>(m_storedColCount);
  if (cells.capacity() < stored) cells.reserve(stored);
  cells.resize(stored);
  m_rows[Index(row)] = std::move(cells);
}

}  // namespace telva
