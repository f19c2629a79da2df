// A table of text cells with optional records: rows × columns, row 0 the headings and
// column 0 the margin, so column numbers in code are the numbers users see. Records are
// values: moving, copying or removing a row moves, copies or frees its records.
#pragma once

#include "model/Records.h"

#include <cassert>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace telva {

using CellRecord = std::variant<std::monostate, TWycof, TkierunekOdcinka, TdaneNWP,
                                TdodatkoweDaneNWK, TPrzylaczeList, TMOporList, TPompaList>;

// A cell's record, kept apart from the cell: most cells have none, and a table of ten
// thousand rows holds a quarter of a million cells. A value like the record itself: copying
// copies it, no record compares equal to std::monostate.
class CellRecordBox {
public:
  CellRecordBox() = default;
  CellRecordBox(const CellRecordBox& other)
      : m_record(other.m_record ? std::make_unique<CellRecord>(*other.m_record) : nullptr) {}
  CellRecordBox(CellRecordBox&&) noexcept = default;
  CellRecordBox& operator=(const CellRecordBox& other) {
    if (this != &other) *this = CellRecordBox(other);
    return *this;
  }
  CellRecordBox& operator=(CellRecordBox&&) noexcept = default;
  CellRecordBox& operator=(CellRecord record) {
    if (std::holds_alternative<std::monostate>(record)) {
      m_record.reset();
    } else if (m_record) {
      *m_record = std::move(record);
    } else {
      m_record = std::make_unique<CellRecord>(std::move(record));
    }
    return *this;
  }

  bool Empty() const { return m_record == nullptr; }
  // The record of type T, or null.
  template <typename T>
  const T* Get() const {
    return m_record ? std::get_if<T>(m_record.get()) : nullptr;
  }
  template <typename T>
  T* Get() {
    return m_record ? std::get_if<T>(m_record.get()) : nullptr;
  }
  bool operator==(const CellRecordBox& other) const {
    if (!m_record || !other.m_record) return Empty() && other.Empty();
    return *m_record == *other.m_record;
  }

private:
  std::unique_ptr<CellRecord> m_record;  // null: no record
};

struct Cell {
  std::string text;
  CellRecordBox record;
  bool operator==(const Cell&) const = default;
};

class TextGrid {
public:
  using Row = std::vector<Cell>;

  TextGrid() = default;
  TextGrid(int rowCount, int colCount);

  int RowCount() const { return static_cast<int>(m_rows.size()); }
  // Columns shown, including the margin.
  int ColCount() const { return m_colCount; }

  // Row count including the heading row; new rows are empty, removed rows are freed.
  void SetRowCount(int rowCount);
  // Columns shown, including the margin. Columns hidden by a smaller count keep their
  // cells and can still be read and written; showing them again shows those cells.
  void SetColCount(int colCount);
  // Columns held, shown or hidden.
  int StoredColCount() const { return m_storedColCount; }

  // Cells of different rows may be read and written from different threads at once (the
  // results of a calculation are written in parts), as long as no row is added or removed.
  const std::string& Text(int row, int col) const { return At(row, col).text; }
  void SetText(int row, int col, std::string text) { At(row, col).text = std::move(text); }

  // The record of type T in the cell, or null.
  template <typename T>
  const T* Record(int row, int col) const {
    return At(row, col).record.template Get<T>();
  }
  template <typename T>
  T* Record(int row, int col) {
    return At(row, col).record.template Get<T>();
  }
  // The record of type T, created with its defaults when the cell has none of that type.
  template <typename T>
  T& EnsureRecord(int row, int col) {
    CellRecordBox& r = At(row, col).record;
    if (r.Get<T>() == nullptr) r = T{};
    return *r.Get<T>();
  }
  void SetRecord(int row, int col, CellRecord record) { At(row, col).record = std::move(record); }
  void ClearRecord(int row, int col) { At(row, col).record = std::monostate{}; }
  bool HasRecord(int row, int col) const { return !At(row, col).record.Empty(); }

  const Cell& CellAt(int row, int col) const { return At(row, col); }
  const Row& RowAt(int row) const { return m_rows[Index(row)]; }

  // Inserts an empty row before `row` (row == RowCount() appends).
  void InsertRow(int row);
  // Removes the row: later rows move up with their records.
  void RemoveRow(int row);
  // Moves row `from` to position `to`, the rows between shifting by one.
  void MoveRow(int from, int to);
  // Replaces row `to` with a copy of row `from` (texts and records).
  void CopyRow(int from, int to);
  // Empties every text and frees every record of the row.
  void ClearRow(int row);
  // Replaces a whole row; the given row is resized to the grid's stored column count.
  void SetRow(int row, Row cells);
  // Removes every row for which keep(row) is false, keeping the order of the others; one
  // pass, so removing many rows of a large table stays linear.
  template <typename Keep>
  void RemoveRowsIf(int firstRow, Keep keep);

private:
  std::size_t Index(int row) const {
    assert(row >= 0 && row < RowCount());
    return static_cast<std::size_t>(row);
  }
  Cell& At(int row, int col) {
    assert(col >= 0 && col < m_storedColCount);
    return m_rows[Index(row)][static_cast<std::size_t>(col)];
  }
  const Cell& At(int row, int col) const {
    assert(col >= 0 && col < m_storedColCount);
    return m_rows[Index(row)][static_cast<std::size_t>(col)];
  }

  std::vector<Row> m_rows;
  int m_colCount = 0;
  int m_storedColCount = 0;
};

template <typename Keep>
void TextGrid::RemoveRowsIf(int firstRow, Keep keep) {
  std::size_t write = static_cast<std::size_t>(firstRow);
  for (std::size_t read = write; read < m_rows.size(); ++read) {
    if (!keep(static_cast<int>(read))) continue;
    if (read != write) m_rows[write] = std::move(m_rows[read]);
    ++write;
  }
  m_rows.resize(write);
}

}  // namespace telva
