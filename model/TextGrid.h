// A table of text cells with optional records: rows × columns, row 0 the headings and
// column 0 the margin, so column numbers in code are the numbers users see. Records are
// values: moving, copying or removing a row moves, copies or frees its records. A row holds
// its texts packed one after another (a table of ten thousand rows has a quarter of a
// million cells, most of a few characters), so a text is handed out as a copy, or as a view
// for a reader that only looks at it.
#pragma once

#include "model/Records.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace telva {

using CellRecord = std::variant<std::monostate, TWycof, TkierunekOdcinka, TdaneNWP,
                                TdodatkoweDaneNWK, TPrzylaczeList, TMOporList, TPompaList>;

// A record in a row. The records of a row form a chain in column order, and a mask tells
// the columns that have one: a row holds one pointer and one mask however many columns it
// has, most cells have no record (a table of ten thousand rows holds a quarter of a million
// cells), and a record stays where it is while others of its row come and go.
struct CellRecordNode {
  CellRecord record;
  std::unique_ptr<CellRecordNode> next;
};

inline std::unique_ptr<CellRecordNode> MakeRecordNode(CellRecord record) {
  auto node = std::make_unique<CellRecordNode>();
  node->record = std::move(record);
  return node;
}

// A cell's record apart from its table (a cell handed out or taken in). A value like the
// record itself: copying copies it, no record compares equal to std::monostate.
class CellRecordBox {
public:
  CellRecordBox() = default;
  CellRecordBox(const CellRecordBox& other) {
    if (other.m_node) m_node = MakeRecordNode(other.m_node->record);
  }
  CellRecordBox(CellRecordBox&&) noexcept = default;
  CellRecordBox& operator=(const CellRecordBox& other) {
    if (this != &other) *this = CellRecordBox(other);
    return *this;
  }
  CellRecordBox& operator=(CellRecordBox&&) noexcept = default;
  CellRecordBox& operator=(CellRecord record) {
    if (std::holds_alternative<std::monostate>(record)) {
      m_node.reset();
    } else if (m_node) {
      m_node->record = std::move(record);
    } else {
      m_node = MakeRecordNode(std::move(record));
    }
    return *this;
  }

  bool Empty() const { return m_node == nullptr; }
  // The record of type T, or null.
  template <typename T>
  const T* Get() const {
    return m_node ? std::get_if<T>(&m_node->record) : nullptr;
  }
  template <typename T>
  T* Get() {
    return m_node ? std::get_if<T>(&m_node->record) : nullptr;
  }
  bool operator==(const CellRecordBox& other) const {
    if (!m_node || !other.m_node) return Empty() && other.Empty();
    return m_node->record == other.m_node->record;
  }

private:
  friend class TextGrid;
  std::unique_ptr<CellRecordNode> m_node;  // null: no record; its next unused
};

// A cell as the tables hand it out and take it in.
struct Cell {
  std::string text;
  CellRecordBox record;
  bool operator==(const Cell&) const = default;
};

// The new text of one column, for setting several columns of a row at once.
struct ColumnText {
  int col;
  std::string_view text;
};

// The texts of one row's columns, packed in one block of 32-bit words: the column count,
// the room for characters, the end of each text (text c starts where text c - 1 ends, column
// 0 at 0), then the characters. No block while every text is empty.
class PackedTexts {
public:
  PackedTexts() = default;
  PackedTexts(const PackedTexts& other);  // a copy has no spare room
  PackedTexts(PackedTexts&&) noexcept = default;
  PackedTexts& operator=(const PackedTexts& other) {
    if (this != &other) *this = PackedTexts(other);
    return *this;
  }
  PackedTexts& operator=(PackedTexts&&) noexcept = default;

  // The text of a column; valid until the row changes.
  std::string_view View(std::size_t col) const {
    if (!m_block) return {};
    assert(col < Cols());
    const std::size_t start = col == 0 ? 0 : Ends()[col - 1];
    return {Chars() + start, Ends()[col] - start};
  }
  // Replaces the text of a column of a row of `colCount` columns.
  void Set(std::size_t colCount, std::size_t col, std::string_view text);
  // Replaces the texts of several columns (in increasing column order, each once) in one
  // rewrite of the block, in place while it has room. The texts must not lie in this block.
  void SetSeveral(std::size_t colCount, std::span<const ColumnText> texts);
  // The texts of the cells, cut or filled with empty texts to `colCount` columns.
  void Assign(std::size_t colCount, const std::vector<Cell>& cells);
  void Assign(std::size_t colCount, std::span<const std::string_view> texts);
  // Gives the row `colCount` columns, more than it had; the new ones are empty.
  void Widen(std::size_t colCount);
  void Clear() { m_block.reset(); }
  // Columns the block holds; 0 without a block (every text empty).
  std::size_t HeldCols() const { return m_block ? Cols() : 0; }
  // Heap bytes of the block.
  std::size_t HeapBytes() const {
    return m_block ? (2 + Cols() + (Room() + 3) / 4) * sizeof(std::uint32_t) : 0;
  }
  // Same texts as `other` from column `firstCol` on; a column beyond a row's block is empty.
  bool SameTexts(const PackedTexts& other, std::size_t firstCol) const;

  // The most columns a row holds.
  static constexpr std::size_t kMaxCols = 64;

private:
  std::size_t Cols() const { return m_block[0]; }
  std::size_t Room() const { return m_block[1]; }
  std::uint32_t* Ends() const { return m_block.get() + 2; }
  char* Chars() const { return reinterpret_cast<char*>(m_block.get() + 2 + Cols()); }
  std::size_t Used() const { return Cols() == 0 ? 0 : Ends()[Cols() - 1]; }
  // A block of `colCount` empty texts with room for `room` characters.
  static std::unique_ptr<std::uint32_t[]> MakeBlock(std::size_t colCount, std::size_t room);
  // Whether a text lies in this row's own characters: a view of the row, which a write of
  // the row moves or frees while it reads it.
  bool Inside(std::string_view text) const {
    if (!m_block || text.empty()) return false;
    const char* chars = Chars();
    return !std::less<const char*>()(text.data(), chars) &&
           std::less<const char*>()(text.data(), chars + Room());
  }
  // Assign of the first `given` texts, textOf(c) the text of column c.
  template <typename TextOf>
  void AssignTexts(std::size_t colCount, std::size_t given, TextOf textOf);

  std::unique_ptr<std::uint32_t[]> m_block;
};

class TextGrid {
public:
  using Row = std::vector<Cell>;
  // The most columns a grid holds: one bit each in a row's mask of records.
  static constexpr int kMaxColCount = 64;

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
  std::string Text(int row, int col) const;
  // The text without a copy, valid until its row changes: never hand it to a write of the
  // same row.
  std::string_view TextView(int row, int col) const {
    assert(col >= 0 && col < m_storedColCount);
    return m_rows[Index(row)].texts.View(static_cast<std::size_t>(col));
  }
  void SetText(int row, int col, std::string_view text);
  // Several texts of one row at once, in increasing column order and each column once: one
  // rewrite of the row, where SetText column by column moves the rest of the row each time.
  // The texts must not be views into the grid.
  void SetTexts(int row, std::span<const ColumnText> texts);

  // The record of type T in the cell, or null.
  template <typename T>
  const T* Record(int row, int col) const {
    const CellRecordNode* node = FindRecord(row, col);
    return node ? std::get_if<T>(&node->record) : nullptr;
  }
  template <typename T>
  T* Record(int row, int col) {
    CellRecordNode* node = FindRecord(row, col);
    return node ? std::get_if<T>(&node->record) : nullptr;
  }
  // The record of type T, created with its defaults when the cell has none of that type.
  template <typename T>
  T& EnsureRecord(int row, int col) {
    CellRecord& r = RecordSlot(row, col);
    if (!std::holds_alternative<T>(r)) r = T{};
    return std::get<T>(r);
  }
  void SetRecord(int row, int col, CellRecord record);
  void ClearRecord(int row, int col);
  bool HasRecord(int row, int col) const { return FindRecord(row, col) != nullptr; }

  // Copies of a cell and of a whole row (the stored column count of cells).
  Cell CellAt(int row, int col) const;
  Row RowAt(int row) const;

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
  // Replaces a whole row; the given row is cut or filled to the grid's stored column count.
  void SetRow(int row, Row cells);
  // The same from texts and records by column (std::monostate for none), without cells
  // made for them: the records are moved in.
  void SetRow(int row, std::span<const std::string_view> texts, std::span<CellRecord> records);
  // Removes every row for which keep(row) is false, keeping the order of the others; one
  // pass, so removing many rows of a large table stays linear.
  template <typename Keep>
  void RemoveRowsIf(int firstRow, Keep keep);

  // A row as held: the texts of its stored columns, the chain of its records and the mask
  // of the columns that have one (bit c for column c).
  struct StoredRow {
    PackedTexts texts;
    std::unique_ptr<CellRecordNode> records;
    std::uint64_t recordColumns = 0;

    StoredRow() = default;
    StoredRow(const StoredRow& other);
    StoredRow(StoredRow&&) noexcept = default;
    StoredRow& operator=(const StoredRow& other) {
      if (this != &other) *this = StoredRow(other);
      return *this;
    }
    StoredRow& operator=(StoredRow&&) noexcept = default;
  };

  // Rows apart from the table, for a history of changes that keeps the rows a change took
  // away or brought.
  const StoredRow& StoredRowAt(int row) const { return m_rows[Index(row)]; }
  // Whether two rows hold the same texts from column `firstCol` on and the same records.
  static bool SameRow(const StoredRow& a, const StoredRow& b, int firstCol);
  // A hash of the texts SameRow compares and of the columns that have records.
  static std::uint64_t RowHash(const StoredRow& row, int firstCol);
  // Heap bytes of a row: its block of texts and its records, roughly.
  static std::size_t RowHeapBytes(const StoredRow& row);
  // Replaces `removeCount` rows from `at` with copies of `rows`, given the stored columns.
  void ReplaceRows(int at, int removeCount, std::span<const StoredRow> rows);
  // The same with the rows moved in; `rows` is left empty.
  void ReplaceRows(int at, int removeCount, std::vector<StoredRow>&& rows);

private:
  template <typename It>
  void SpliceRows(int at, int removeCount, It begin, It end);
  // Gives the `count` rows from `at` the stored columns.
  void FitRows(int at, std::size_t count);
  std::size_t Index(int row) const {
    assert(row >= 0 && row < RowCount());
    return static_cast<std::size_t>(row);
  }
  const CellRecordNode* FindRecord(int row, int col) const;
  CellRecordNode* FindRecord(int row, int col);
  // The link of the chain that holds (or would hold) the record of the column.
  static std::unique_ptr<CellRecordNode>* RecordLink(StoredRow& row, int col);
  // The cell's record, a new std::monostate one in its place of the chain when it has none.
  CellRecord& RecordSlot(int row, int col);

  std::vector<StoredRow> m_rows;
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
