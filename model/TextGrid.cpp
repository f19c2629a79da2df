/*
 * Stores a table as rows, where a row is one packed block of texts plus a chain of records with a
 * bit mask of their columns. Text writes go through PackedTexts, which shifts characters and end
 * positions inside the block or moves to a larger one. Record access counts the mask bits below a
 * column to find its link in the chain, so mask and chain must change together. Whole rows are
 * inserted, moved and replaced as values. A row with a block must have exactly the grid's stored
 * column count, which SetColCount and FitRows restore after a change of width.
 */
#include "model/TextGrid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>

namespace telva {

// SetSeveral and FitRows use local arrays of kMaxCols entries, so no grid row may be wider than
// that.
static_assert(static_cast<std::size_t>(TextGrid::kMaxColCount) <= PackedTexts::kMaxCols);

// The words are zeroed, so every end is 0 and every text starts out empty. Characters are rounded
// up to whole words: 3 columns with room for 5 characters take 2 + 3 + 2 = 7 words.
std::unique_ptr<std::uint32_t[]> PackedTexts::MakeBlock(std::size_t colCount, std::size_t room) {
  assert(colCount > 0 && colCount <= UINT32_MAX && room <= UINT32_MAX);
  auto block = std::make_unique<std::uint32_t[]>(2 + colCount + (room + 3) / 4);
  block[0] = static_cast<std::uint32_t>(colCount);
  block[1] = static_cast<std::uint32_t>(room);
  return block;
}

PackedTexts::PackedTexts(const PackedTexts& other) {
  if (!other.m_block) return;
  // The room is the used length, so the first longer text set in the copy makes a new block.
  m_block = MakeBlock(other.Cols(), other.Used());
  std::copy_n(other.Ends(), other.Cols(), Ends());
  std::copy_n(other.Chars(), other.Used(), Chars());
}

// Replaces one text and shifts what follows. With "ab", "cde", "f" the ends are 2, 5, 6; setting
// column 1 to "x" gives a new length of 6 - 3 + 1 = 4, moves "f" from 5 to 3 and leaves the ends
// 2, 3, 4.
void PackedTexts::Set(std::size_t colCount, std::size_t col, std::string_view text) {
  assert(col < colCount);
  assert(!Inside(text));
  if (!m_block) {
    // An empty text changes nothing in a row without a block, so none is made.
    if (text.empty()) return;
    m_block = MakeBlock(colCount, text.size());
  }
  assert(Cols() == colCount);
  std::uint32_t* ends = Ends();
  const std::size_t start = col == 0 ? 0 : ends[col - 1];
  const std::size_t end = ends[col];
  const std::size_t used = Used();
  const std::size_t newUsed = used - (end - start) + text.size();
  if (newUsed > Room()) {
    // Half as much room again: the texts of a row may be set one after another.
    std::unique_ptr<std::uint32_t[]> bigger =
        MakeBlock(colCount, std::max(newUsed, Room() * 3 / 2));
    // The old ends are copied unchanged and corrected by the shift at the end, as in the case
    // without growth. The old block must live until the characters on both sides of the replaced
    // text are copied.
    std::copy_n(ends, colCount, bigger.get() + 2);
    char* chars = reinterpret_cast<char*>(bigger.get() + 2 + colCount);
    std::copy_n(Chars(), start, chars);
    std::copy_n(Chars() + end, used - end, chars + start + text.size());
    m_block = std::move(bigger);
    ends = Ends();
  } else if (text.size() != end - start) {
    // The tail moves before the new text is written, since a longer text would overwrite its
    // beginning. Old and new places may overlap, hence memmove.
    std::memmove(Chars() + start + text.size(), Chars() + end, used - end);
  }
  std::copy_n(text.data(), text.size(), Chars() + start);
  if (text.size() == end - start) return;
  // The texts after it move by the difference (modulo 2^32, which the ends add up right).
  const auto shift = static_cast<std::uint32_t>(text.size() - (end - start));
  for (std::size_t k = col; k < colCount; ++k) ends[k] += shift;
}

// Works out all new ends first, then moves the characters once. With "ab", "cde", "f", setting
// column 0 to "abcd" and column 2 to "" gives a shift of 2, one kept run of 3 characters going
// from 2 to 4, then a shift of 1, and the new ends 4, 7, 7.
void PackedTexts::SetSeveral(std::size_t colCount, std::span<const ColumnText> texts) {
  assert(colCount <= kMaxCols);
  assert(std::none_of(texts.begin(), texts.end(),
                      [this](const ColumnText& t) { return Inside(t.text); }));
  if (texts.empty()) return;
  if (!m_block) {
    std::size_t length = 0;
    for (const ColumnText& t : texts) length += t.text.size();
    if (length == 0) return;
    m_block = MakeBlock(colCount, length);
  }
  assert(Cols() == colCount);
  // The new ends; the texts kept between the given ones go in runs, each moved by the
  // difference in length of the given texts before it (modulo 2^32, as in Set).
  struct Run {
    std::size_t from, to, length;
  };
  // The given columns split the row into at most one more kept run than there are given columns.
  std::array<Run, kMaxCols + 1> runs;
  std::size_t runCount = 0;
  const std::uint32_t* ends = Ends();
  std::array<std::uint32_t, kMaxCols> newEnds;
  std::uint32_t shift = 0;
  std::size_t used = Used();  // the new length, counted without wrapping
  std::size_t c = 0;
  const auto keep = [&](std::size_t upTo) {  // columns c..upTo-1 kept
    if (c == upTo) return;
    const std::size_t from = c == 0 ? 0 : ends[c - 1];
    for (; c < upTo; ++c) newEnds[c] = ends[c] + shift;
    const std::size_t length = ends[upTo - 1] - from;
    // The cast drops the carry of a shift that stands for a negative number: from 5 with a shift
    // of 2^32 - 2 the run goes to 3. Runs without characters are left out.
    if (length != 0) runs[runCount++] = {from, static_cast<std::uint32_t>(from + shift), length};
  };
  for (const ColumnText& t : texts) {
    const auto col = static_cast<std::size_t>(t.col);
    assert(col >= c && col < colCount);  // in increasing order, each once
    keep(col);
    const std::uint32_t start = col == 0 ? 0 : ends[col - 1];
    // Counts this text's difference before its own end is set, so the end and all later columns
    // move by it.
    shift += static_cast<std::uint32_t>(t.text.size()) - (ends[col] - start);
    used = used - (ends[col] - start) + t.text.size();
    newEnds[col] = ends[col] + shift;
    c = col + 1;
  }
  keep(colCount);
  assert(used == newEnds[colCount - 1]);
  const auto newStart = [&newEnds](std::size_t col) -> std::size_t {
    return col == 0 ? 0 : newEnds[col - 1];
  };
  char* chars = Chars();
  // The old block stays intact while the new one is filled, so here the order of the copies does
  // not matter.
  if (used > Room()) {
    std::unique_ptr<std::uint32_t[]> bigger = MakeBlock(colCount, std::max(used, Room() * 3 / 2));
    char* to = reinterpret_cast<char*>(bigger.get() + 2 + colCount);
    for (std::size_t k = 0; k < runCount; ++k)
      std::copy_n(chars + runs[k].from, runs[k].length, to + runs[k].to);
    for (const ColumnText& t : texts)
      std::copy_n(t.text.data(), t.text.size(), to + newStart(static_cast<std::size_t>(t.col)));
    std::copy_n(newEnds.data(), colCount, bigger.get() + 2);
    m_block = std::move(bigger);
    return;
  }
  // Runs moving left go in column order, runs moving right in reverse order, so that each
  // moves before anything is written over it.
  for (std::size_t k = 0; k < runCount; ++k) {
    if (runs[k].to < runs[k].from)
      std::memmove(chars + runs[k].to, chars + runs[k].from, runs[k].length);
  }
  for (std::size_t k = runCount; k-- > 0;) {
    if (runs[k].to > runs[k].from)
      std::memmove(chars + runs[k].to, chars + runs[k].from, runs[k].length);
  }
  // The given texts come last: until the runs have moved, the places these texts go to may still
  // hold kept characters.
  for (const ColumnText& t : texts)
    std::copy_n(t.text.data(), t.text.size(), chars + newStart(static_cast<std::size_t>(t.col)));
  std::copy_n(newEnds.data(), colCount, Ends());
}

// Calls textOf twice for a column, once to measure and once to copy, so it must give the same text
// both times. The old block is freed before the copying, so the texts must not lie in it.
template <typename TextOf>
void PackedTexts::AssignTexts(std::size_t colCount, std::size_t given, TextOf textOf) {
  std::size_t length = 0;
  for (std::size_t c = 0; c < given; ++c) length += textOf(c).size();
  if (length == 0) {
    m_block.reset();
    return;
  }
  // Room for four more characters a column: a row read from a file gets its result texts
  // later, and a block grown then would leave its old place free among the rows' records.
  m_block = MakeBlock(colCount, length + 4 * colCount);
  std::uint32_t* ends = Ends();
  char* chars = Chars();
  std::size_t at = 0;
  for (std::size_t c = 0; c < colCount; ++c) {
    if (c < given) {
      const std::string_view text = textOf(c);
      std::copy_n(text.data(), text.size(), chars + at);
      at += text.size();
    }
    // Columns past the given ones repeat the last end, which makes them empty.
    ends[c] = static_cast<std::uint32_t>(at);
  }
}

void PackedTexts::Assign(std::size_t colCount, const std::vector<Cell>& cells) {
  AssignTexts(colCount, std::min(cells.size(), colCount),
              [&cells](std::size_t c) { return std::string_view(cells[c].text); });
}

void PackedTexts::Assign(std::size_t colCount, std::span<const std::string_view> texts) {
  AssignTexts(colCount, std::min(texts.size(), colCount),
              [texts](std::size_t c) { return texts[c]; });
}

// Needed because the characters start right after the ends, so more columns push them along. A row
// without a block needs nothing, as its texts are empty at any width.
void PackedTexts::Widen(std::size_t colCount) {
  if (!m_block) return;
  assert(colCount >= Cols());
  std::unique_ptr<std::uint32_t[]> wider = MakeBlock(colCount, Used());
  std::uint32_t* ends = wider.get() + 2;
  std::copy_n(Ends(), Cols(), ends);
  std::fill(ends + Cols(), ends + colCount, static_cast<std::uint32_t>(Used()));
  std::copy_n(Chars(), Used(), reinterpret_cast<char*>(ends + colCount));
  m_block = std::move(wider);
}

// The first test settles identical blocks quickly. Failing it proves nothing, since the rows may
// differ only before firstCol or in trailing empty columns, so the columns are then compared one
// by one.
bool PackedTexts::SameTexts(const PackedTexts& other, std::size_t firstCol) const {
  if (m_block && other.m_block && Cols() == other.Cols() && Used() == other.Used() &&
      std::equal(Ends(), Ends() + Cols(), other.Ends()) &&
      std::equal(Chars(), Chars() + Used(), other.Chars())) {
    return true;
  }
  const std::size_t cols = std::max(HeldCols(), other.HeldCols());
  for (std::size_t c = firstCol; c < cols; ++c) {
    const std::string_view a = c < HeldCols() ? View(c) : std::string_view();
    const std::string_view b = c < other.HeldCols() ? other.View(c) : std::string_view();
    if (a != b) return false;
  }
  return true;
}

namespace {

// Heap bytes a record holds beyond its node, roughly.
struct RecordHeapBytes {
  std::size_t operator()(const TMOporList& list) const {
    return list.Items.capacity() * sizeof(TMOpor);
  }
  std::size_t operator()(const TPompaList& list) const {
    std::size_t bytes = list.Variants.capacity() * sizeof(TPompa);
    for (const TPompa& pump : list.Variants) bytes += pump.Name.capacity();
    return bytes;
  }
  std::size_t operator()(const TPrzylaczeList& list) const { return Of(list.Items); }
  // Follows the children down through every level, adding the array and the name of each item.
  static std::size_t Of(const std::vector<TPrzylacze>& items) {
    std::size_t bytes = items.capacity() * sizeof(TPrzylacze);
    for (const TPrzylacze& item : items) bytes += item.Name.capacity() + Of(item.Children);
    return bytes;
  }
  // Taken by the record types without an overload above, which count as holding nothing beyond
  // their node.
  template <typename Plain>
  std::size_t operator()(const Plain&) const {
    return 0;
  }
};

}  // namespace

// Equal masks mean that the nth nodes of both chains belong to the same column, so the chains can
// be walked side by side. firstCol limits the texts only: records are compared in all columns.
bool TextGrid::SameRow(const StoredRow& a, const StoredRow& b, int firstCol) {
  if (a.recordColumns != b.recordColumns) return false;
  if (!a.texts.SameTexts(b.texts, static_cast<std::size_t>(firstCol))) return false;
  const CellRecordNode* m = a.records.get();
  const CellRecordNode* n = b.records.get();
  for (; m != nullptr && n != nullptr; m = m->next.get(), n = n->next.get()) {
    if (!(m->record == n->record)) return false;
  }
  return m == nullptr && n == nullptr;
}

// Rows that SameRow finds equal get the same hash, but the reverse does not hold: the contents of
// records are not hashed, only their columns. The end byte keeps "ab", "" apart from "a", "b".
std::uint64_t TextGrid::RowHash(const StoredRow& row, int firstCol) {
  // FNV-1a over the texts, each ended by a byte no UTF-8 text holds.
  std::uint64_t hash = 14695981039346656037ull ^ row.recordColumns;
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  // Trailing empty texts hash as a row without them, as SameTexts compares.
  std::size_t last = row.texts.HeldCols();
  while (last > static_cast<std::size_t>(firstCol) && row.texts.View(last - 1).empty()) --last;
  for (std::size_t c = static_cast<std::size_t>(firstCol); c < last; ++c) {
    for (const char ch : row.texts.View(c)) mix(static_cast<unsigned char>(ch));
    mix(0xFF);
  }
  return hash;
}

std::size_t TextGrid::RowHeapBytes(const StoredRow& row) {
  std::size_t bytes = row.texts.HeapBytes();
  for (const CellRecordNode* n = row.records.get(); n != nullptr; n = n->next.get())
    bytes += sizeof(CellRecordNode) + std::visit(RecordHeapBytes{}, n->record);
  return bytes;
}

void TextGrid::ReplaceRows(int at, int removeCount, std::span<const StoredRow> rows) {
  SpliceRows(at, removeCount, rows.begin(), rows.end());
}

void TextGrid::ReplaceRows(int at, int removeCount, std::vector<StoredRow>&& rows) {
  SpliceRows(at, removeCount, std::make_move_iterator(rows.begin()),
             std::make_move_iterator(rows.end()));
  // Moving from the elements leaves emptied rows in the vector, which are dropped here.
  rows.clear();
}

// The incoming rows must not lie in this grid, because erasing and inserting move its own rows
// while they are being read.
template <typename It>
void TextGrid::SpliceRows(int at, int removeCount, It begin, It end) {
  assert(at >= 0 && removeCount >= 0 && at + removeCount <= RowCount());
  const auto count = static_cast<std::size_t>(std::distance(begin, end));
  const auto first = m_rows.begin() + at;
  if (count == static_cast<std::size_t>(removeCount)) {
    // As many rows as before: replaced where they stand, the rows after them left alone.
    std::copy(begin, end, first);
  } else {
    m_rows.erase(first, first + removeCount);
    // The position is taken anew, as the erase has invalidated the earlier iterator.
    m_rows.insert(m_rows.begin() + at, begin, end);
  }
  FitRows(at, count);
}

void TextGrid::FitRows(int at, std::size_t count) {
  // A row kept from a table of another width gets the columns this one holds.
  const auto stored = static_cast<std::size_t>(m_storedColCount);
  for (std::size_t r = static_cast<std::size_t>(at); r < static_cast<std::size_t>(at) + count;
       ++r) {
    StoredRow& row = m_rows[r];
    const std::size_t held = row.texts.HeldCols();
    if (held == 0 || held == stored) continue;
    if (held < stored) {
      row.texts.Widen(stored);
      continue;
    }
    // Taken out of the row first: the views below point into this block, and Assign replaces the
    // block of row.texts.
    const PackedTexts wide = std::move(row.texts);
    std::array<std::string_view, PackedTexts::kMaxCols> texts;
    for (std::size_t c = 0; c < stored; ++c) texts[c] = wide.View(c);
    row.texts.Assign(stored, std::span<const std::string_view>(texts.data(), stored));
    // Bits 0 to stored - 1, so 15 columns keep bits 0 to 14. A shift by 64 would be undefined,
    // hence the separate case.
    const std::uint64_t kept = stored >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << stored) - 1;
    // The records of the columns cut away are the last of the chain.
    std::unique_ptr<CellRecordNode>* link = &row.records;
    // Steps past one record for each kept bit, clearing the lowest bit each time. With records in
    // columns 2, 13 and 18 and 15 stored columns it takes two steps, and the reset then frees the
    // record of column 18.
    for (std::uint64_t bits = row.recordColumns & kept; bits != 0; bits &= bits - 1)
      link = &(*link)->next;
    link->reset();
    row.recordColumns &= kept;
  }
}

TextGrid::StoredRow::StoredRow(const StoredRow& other)
    : texts(other.texts), recordColumns(other.recordColumns) {
  // Points at the link to fill next, so the copies keep the column order that the copied mask
  // describes.
  std::unique_ptr<CellRecordNode>* tail = &records;
  for (const CellRecordNode* n = other.records.get(); n != nullptr; n = n->next.get()) {
    *tail = MakeRecordNode(n->record);
    tail = &(*tail)->next;
  }
}

TextGrid::TextGrid(int rowCount, int colCount) : m_colCount(colCount), m_storedColCount(colCount) {
  assert(colCount <= kMaxColCount);
  SetRowCount(rowCount);
}

void TextGrid::SetRowCount(int rowCount) {
  assert(rowCount >= 0);
  m_rows.resize(static_cast<std::size_t>(rowCount));
}

// The stored count only grows. Going from 22 columns to 15 and back changes just the shown count
// and touches no row.
void TextGrid::SetColCount(int colCount) {
  assert(colCount >= 0);
  m_colCount = colCount;
  if (colCount <= m_storedColCount) return;
  assert(colCount <= kMaxColCount);
  m_storedColCount = colCount;
  // Rows that have a block must be widened at once, since Set and SetSeveral require its column
  // count to equal the stored one.
  for (StoredRow& row : m_rows) row.texts.Widen(static_cast<std::size_t>(colCount));
}

std::string TextGrid::Text(int row, int col) const {
  assert(col >= 0 && col < m_storedColCount);
  return std::string(TextView(row, col));
}

void TextGrid::SetText(int row, int col, std::string_view text) {
  assert(col >= 0 && col < m_storedColCount);
  // Passes the stored count, not the shown one, so writing to a hidden column works and a new
  // block gets the full width.
  m_rows[Index(row)].texts.Set(static_cast<std::size_t>(m_storedColCount),
                               static_cast<std::size_t>(col), text);
}

void TextGrid::SetTexts(int row, std::span<const ColumnText> texts) {
  assert(std::all_of(texts.begin(), texts.end(), [this](const ColumnText& t) {
    return t.col >= 0 && t.col < m_storedColCount;
  }));
  m_rows[Index(row)].texts.SetSeveral(static_cast<std::size_t>(m_storedColCount), texts);
}

// With records in columns 5, 7 and 13, column 13 has two bits below it, so two steps lead to its
// link. Column 8 leads to the same link, which is where a record for it would be inserted. The
// mask therefore has to be tested to know whether the record found belongs to the column.
std::unique_ptr<CellRecordNode>* TextGrid::RecordLink(StoredRow& row, int col) {
  // As many records come before it as the mask has bits below the column's (counted as they
  // are passed: a count of bits is a library call where the processor is not assumed to
  // have the instruction).
  std::unique_ptr<CellRecordNode>* link = &row.records;
  for (std::uint64_t below = row.recordColumns & ((std::uint64_t{1} << col) - 1); below != 0;
       below &= below - 1)
    link = &(*link)->next;
  return link;
}

const CellRecordNode* TextGrid::FindRecord(int row, int col) const {
  // The walk of the other overload, which changes nothing.
  return const_cast<TextGrid*>(this)->FindRecord(row, col);
}

CellRecordNode* TextGrid::FindRecord(int row, int col) {
  assert(col >= 0 && col < m_storedColCount);
  StoredRow& r = m_rows[Index(row)];
  if ((r.recordColumns >> col & 1) == 0) return nullptr;
  return RecordLink(r, col)->get();
}

// The reference stays good while other records of the row come and go, because nodes are linked
// and not moved.
CellRecord& TextGrid::RecordSlot(int row, int col) {
  assert(col >= 0 && col < m_storedColCount);
  StoredRow& r = m_rows[Index(row)];
  std::unique_ptr<CellRecordNode>* link = RecordLink(r, col);
  if ((r.recordColumns >> col & 1) == 0) {
    auto node = std::make_unique<CellRecordNode>();
    // The new node takes over the rest of the chain before it is hung into the link; the other way
    // round the later records would be lost.
    node->next = std::move(*link);
    *link = std::move(node);
    r.recordColumns |= std::uint64_t{1} << col;
  }
  return (*link)->record;
}

void TextGrid::SetRecord(int row, int col, CellRecord record) {
  // An empty record is removed instead of stored, so a set bit goes on meaning that the cell has a
  // record.
  if (std::holds_alternative<std::monostate>(record)) {
    ClearRecord(row, col);
  } else {
    RecordSlot(row, col) = std::move(record);
  }
}

void TextGrid::ClearRecord(int row, int col) {
  assert(col >= 0 && col < m_storedColCount);
  StoredRow& r = m_rows[Index(row)];
  if ((r.recordColumns >> col & 1) == 0) return;
  // The move detaches the rest of the chain from the node before the node is freed, so the later
  // records survive.
  std::unique_ptr<CellRecordNode>* link = RecordLink(r, col);
  *link = std::move((*link)->next);
  r.recordColumns &= ~(std::uint64_t{1} << col);
}

Cell TextGrid::CellAt(int row, int col) const {
  Cell cell{Text(row, col), {}};
  if (const CellRecordNode* node = FindRecord(row, col)) cell.record = node->record;
  return cell;
}

// The chain is in column order, so each node belongs to the lowest bit left in the mask. With bits
// 5 and 13 the first node goes to cell 5, that bit is cleared, and the second goes to cell 13.
TextGrid::Row TextGrid::RowAt(int row) const {
  const StoredRow& stored = m_rows[Index(row)];
  Row cells(static_cast<std::size_t>(m_storedColCount));
  for (std::size_t c = 0; c < cells.size(); ++c) cells[c].text = stored.texts.View(c);
  std::uint64_t columns = stored.recordColumns;
  for (const CellRecordNode* n = stored.records.get(); n != nullptr; n = n->next.get()) {
    cells[static_cast<std::size_t>(std::countr_zero(columns))].record = n->record;
    columns &= columns - 1;
  }
  return cells;
}

void TextGrid::InsertRow(int row) {
  // Index is not used here because it would reject RowCount(), the position that appends.
  assert(row >= 0 && row <= RowCount());
  m_rows.insert(m_rows.begin() + row, StoredRow());
}

void TextGrid::RemoveRow(int row) {
  m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(Index(row)));
}

// Rotates just the span between the two rows. Moving 2 to 5 shifts rows 3, 4 and 5 up by one and
// puts the old row 2 at 5; moving 5 to 2 shifts rows 2, 3 and 4 down.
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
  stored.texts.Clear();
  stored.records.reset();
  // Chain and mask are emptied together: a bit left behind would send RecordLink through a null
  // link.
  stored.recordColumns = 0;
}

// Builds the new row aside and puts it in place at the end. Cells beyond the stored columns are
// dropped with their records, and missing ones become empty.
void TextGrid::SetRow(int row, Row cells) {
  const auto stored = static_cast<std::size_t>(m_storedColCount);
  const std::size_t given = std::min(cells.size(), stored);
  StoredRow replacement;
  replacement.texts.Assign(stored, cells);
  // The cells' records join the chain as they are, in column order.
  std::unique_ptr<CellRecordNode>* tail = &replacement.records;
  for (std::size_t c = 0; c < given; ++c) {
    // The node itself is taken over from the cell, so the record is neither copied nor moved in
    // memory.
    std::unique_ptr<CellRecordNode>& node = cells[c].record.m_node;
    if (!node) continue;
    node->next.reset();
    replacement.recordColumns |= std::uint64_t{1} << c;
    *tail = std::move(node);
    tail = &(*tail)->next;
  }
  m_rows[Index(row)] = std::move(replacement);
}

// Texts and records may differ in number: columns without a text are empty, columns without a
// record get none, and entries past the stored columns are ignored. The caller's records that are
// used are left moved from.
void TextGrid::SetRow(int row, std::span<const std::string_view> texts,
                      std::span<CellRecord> records) {
  const auto stored = static_cast<std::size_t>(m_storedColCount);
  StoredRow replacement;
  replacement.texts.Assign(stored, texts);
  std::unique_ptr<CellRecordNode>* tail = &replacement.records;
  for (std::size_t c = 0; c < std::min(records.size(), stored); ++c) {
    if (std::holds_alternative<std::monostate>(records[c])) continue;
    *tail = std::make_unique<CellRecordNode>();
    (*tail)->record = std::move(records[c]);
    replacement.recordColumns |= std::uint64_t{1} << c;
    tail = &(*tail)->next;
  }
  m_rows[Index(row)] = std::move(replacement);
}

}  // namespace telva
