#include "model/TextGrid.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace telva {
namespace {

// A grid of rows "r1".."r4" in column 1, each row with a record telling its origin.
TextGrid NumberedGrid() {
  TextGrid grid(5, 3);
  for (int r = 1; r < 5; ++r) {
    grid.SetText(r, 1, "r" + std::to_string(r));
    grid.SetRecord(r, 2, TkierunekOdcinka{r, "k" + std::to_string(r)});
  }
  return grid;
}

std::string Column1(const TextGrid& grid) {
  std::string out;
  for (int r = 1; r < grid.RowCount(); ++r) out += grid.Text(r, 1) + " ";
  return out;
}

TEST(TextGrid, RowsMoveWithTheirRecords) {
  TextGrid grid = NumberedGrid();
  grid.MoveRow(1, 3);
  EXPECT_EQ(Column1(grid), "r2 r3 r1 r4 ");
  ASSERT_NE(grid.Record<TkierunekOdcinka>(3, 2), nullptr);
  EXPECT_EQ(grid.Record<TkierunekOdcinka>(3, 2)->EnteredKey, "k1");

  grid.MoveRow(4, 1);
  EXPECT_EQ(Column1(grid), "r4 r2 r3 r1 ");
  EXPECT_EQ(grid.Record<TkierunekOdcinka>(1, 2)->EnteredKey, "k4");
}

TEST(TextGrid, InsertRemoveAndClearKeepRecordsWithTheirRows) {
  TextGrid grid = NumberedGrid();
  grid.InsertRow(2);
  EXPECT_EQ(Column1(grid), "r1  r2 r3 r4 ");
  EXPECT_FALSE(grid.HasRecord(2, 2));
  EXPECT_EQ(grid.Record<TkierunekOdcinka>(3, 2)->EnteredKey, "k2");

  grid.RemoveRow(1);
  EXPECT_EQ(Column1(grid), " r2 r3 r4 ");
  EXPECT_EQ(grid.Record<TkierunekOdcinka>(2, 2)->EnteredKey, "k2");

  grid.ClearRow(2);
  EXPECT_EQ(grid.Text(2, 1), "");
  EXPECT_FALSE(grid.HasRecord(2, 2));
}

TEST(TextGrid, CopiedRowOwnsItsOwnRecords) {
  TextGrid grid = NumberedGrid();
  grid.SetRecord(1, 1, TPompaList{{TPompa{"P1"}}});
  grid.CopyRow(1, 4);
  EXPECT_EQ(grid.RowAt(4), grid.RowAt(1));
  grid.Record<TPompaList>(4, 1)->Variants[0].Name = "zmieniona";
  EXPECT_EQ(grid.Record<TPompaList>(1, 1)->Variants[0].Name, "P1");
}

TEST(TextGrid, HiddenColumnsKeepTheirCells) {
  TextGrid grid(2, 22);
  grid.SetText(1, 15, "12.5");
  grid.SetColCount(15);
  EXPECT_EQ(grid.ColCount(), 15);
  EXPECT_EQ(grid.Text(1, 15), "12.5");
  grid.InsertRow(2);
  grid.SetText(2, 21, "7");  // rows added while hidden hold the hidden columns too
  grid.SetColCount(22);
  EXPECT_EQ(grid.Text(1, 15), "12.5");
  EXPECT_EQ(grid.Text(2, 21), "7");
}

TEST(TextGrid, RemoveRowsIfKeepsOrder) {
  TextGrid grid = NumberedGrid();
  grid.RemoveRowsIf(1, [](int r) { return r % 2 == 0; });
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(Column1(grid), "r2 r4 ");
  EXPECT_EQ(grid.Record<TkierunekOdcinka>(2, 2)->EnteredKey, "k4");
}

// The texts of a row lie one after another: every change of one, longer, shorter or empty,
// leaves the others as they were. Checked against a plain table of strings, by copy and by
// view.
TEST(TextGrid, TextsOfARowStayApartWhateverTheirLengths) {
  constexpr unsigned kSeed = 20261225;
  RecordProperty("seed", std::to_string(kSeed));
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937 random(kSeed);
  const std::vector<std::string> samples = {
      "", "0", "-", "12.5", "ul. Żółtej Łąki 17", " ", "0 szt", "żółć", std::string(300, 'x')};
  TextGrid grid(3, 6);
  std::vector<std::vector<std::string>> expected(3, std::vector<std::string>(6));
  const auto check = [&] {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < grid.StoredColCount(); ++c) {
        const std::string& want =
            expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        ASSERT_EQ(grid.Text(r, c), want) << r << "," << c;
        ASSERT_EQ(grid.TextView(r, c), want) << r << "," << c;
      }
    }
  };
  for (int step = 0; step < 400; ++step) {
    const int r = static_cast<int>(random() % 3);
    const int c = static_cast<int>(random() % 6);
    const std::string& text = samples[random() % samples.size()];
    grid.SetText(r, c, text);
    expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = text;
    check();
  }
  // New columns are empty, the old keep their texts.
  grid.SetColCount(9);
  for (auto& row : expected) row.resize(9);
  check();
  grid.SetText(1, 8, "ostatnia");
  expected[1][8] = "ostatnia";
  check();
  // A row set from fewer cells than the grid holds is filled with empty texts, from more
  // cells it is cut.
  grid.SetRow(2, {Cell{"a", {}}, Cell{"bb", {}}});
  expected[2] = {"a", "bb", "", "", "", "", "", "", ""};
  check();
  grid.SetRow(0, TextGrid::Row(12, Cell{"z", {}}));
  expected[0] = std::vector<std::string>(9, "z");
  check();
  EXPECT_EQ(grid.RowAt(0).size(), 9u);
  grid.ClearRow(1);
  expected[1] = std::vector<std::string>(9);
  check();
}

// Several texts of a row set at once give what setting them one by one gives, whether the
// row has room for them (a row as read), has none (a copy) or has no texts yet; the texts
// kept move left and right past the new ones.
TEST(TextGrid, SeveralTextsAtOnceAsOneByOne) {
  constexpr unsigned kSeed = 20261226;
  RecordProperty("seed", std::to_string(kSeed));
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937 random(kSeed);
  const std::vector<std::string> samples = {
      "", "0", "-", "12.5", "ul. Żółtej Łąki 17", "0szt Z=0.00", std::string(120, 'x')};
  constexpr int kCols = 8;
  TextGrid atOnce(4, kCols);
  TextGrid oneByOne(4, kCols);
  const auto randomRow = [&] {
    TextGrid::Row cells(kCols);
    for (Cell& cell : cells) cell.text = samples[random() % samples.size()];
    return cells;
  };
  for (int step = 0; step < 300; ++step) {
    const int r = static_cast<int>(random() % 4);
    switch (random() % 4) {
      case 0: {  // a row as read, with room to spare
        const TextGrid::Row cells = randomRow();
        atOnce.SetRow(r, cells);
        oneByOne.SetRow(r, cells);
        break;
      }
      case 1:  // a copy, without room
        atOnce.CopyRow((r + 1) % 4, r);
        oneByOne.CopyRow((r + 1) % 4, r);
        break;
      default: {
        std::vector<std::string> texts;
        std::vector<int> cols;
        for (int c = 0; c < kCols; ++c) {
          if (random() % 2 == 0) continue;
          cols.push_back(c);
          texts.push_back(samples[random() % samples.size()]);
        }
        std::vector<ColumnText> given;
        for (std::size_t k = 0; k < cols.size(); ++k) given.push_back({cols[k], texts[k]});
        atOnce.SetTexts(r, given);
        for (const ColumnText& t : given) oneByOne.SetText(r, t.col, t.text);
        break;
      }
    }
    if (step % 37 == 0) {
      atOnce.ClearRow(r);
      oneByOne.ClearRow(r);
    }
    for (int row = 0; row < 4; ++row) {
      for (int c = 0; c < kCols; ++c)
        ASSERT_EQ(atOnce.Text(row, c), oneByOne.Text(row, c)) << step << ": " << row << "," << c;
    }
  }
}

// The records of a row keep their columns whatever order they come in, and a record stays
// where it is while others of its row come and go.
TEST(TextGrid, RecordsKeepTheirColumnsAndPlaces) {
  TextGrid grid(2, 8);
  grid.SetRecord(1, 5, TdodatkoweDaneNWK{5.0, 5.5});
  grid.SetRecord(1, 1, TWycof{true});
  TdaneNWP& start = grid.EnsureRecord<TdaneNWP>(1, 3);
  start.X = 33;
  grid.SetRecord(1, 2, TkierunekOdcinka{-1, "A-B"});
  grid.SetRecord(1, 4, TdodatkoweDaneNWK{4.0, 4.5});
  grid.ClearRecord(1, 1);
  grid.SetRecord(1, 5, std::monostate{});  // no record
  grid.ClearRecord(1, 6);                  // none there: nothing happens
  EXPECT_EQ(&start, grid.Record<TdaneNWP>(1, 3));
  EXPECT_EQ(start.X, 33);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(grid.HasRecord(1, c), c >= 2 && c <= 4) << c;
  EXPECT_EQ(grid.Record<TWycof>(1, 2), nullptr);  // a record of another type
  EXPECT_EQ(grid.Record<TkierunekOdcinka>(1, 2)->EnteredKey, "A-B");
  EXPECT_EQ(grid.Record<TdodatkoweDaneNWK>(1, 4)->YExact, 4.5);
  // Asking for another type replaces the record.
  grid.EnsureRecord<TWycof>(1, 4).Withdrawn = true;
  EXPECT_EQ(grid.Record<TdodatkoweDaneNWK>(1, 4), nullptr);
  EXPECT_TRUE(grid.Record<TWycof>(1, 4)->Withdrawn);

  const TextGrid::Row row = grid.RowAt(1);
  EXPECT_TRUE(row[5].record.Empty());
  EXPECT_EQ(row[3].record.Get<TdaneNWP>()->X, 33);
  EXPECT_EQ(grid.CellAt(1, 2), row[2]);
  grid.SetRow(0, row);
  EXPECT_EQ(grid.RowAt(0), row);
  grid.ClearRecord(0, 3);
  EXPECT_FALSE(grid.HasRecord(0, 3));
  EXPECT_TRUE(grid.HasRecord(1, 3));

  // The first and the last column a grid can hold.
  TextGrid wide(1, TextGrid::kMaxColCount);
  const int last = TextGrid::kMaxColCount - 1;
  wide.SetRecord(0, last, TWycof{true});
  wide.SetRecord(0, 0, TkierunekOdcinka{1, "pierwsza"});
  EXPECT_TRUE(wide.Record<TWycof>(0, last)->Withdrawn);
  EXPECT_EQ(wide.Record<TkierunekOdcinka>(0, 0)->EnteredKey, "pierwsza");
  EXPECT_FALSE(wide.RowAt(0)[static_cast<std::size_t>(last)].record.Empty());
  wide.ClearRecord(0, 0);
  EXPECT_TRUE(wide.Record<TWycof>(0, last)->Withdrawn);
}

// A row put in from texts and records by column is the row put in from the same cells: cut
// or filled to the stored columns, the records in their columns, none for std::monostate.
TEST(TextGrid, RowFromTextsAndRecordsIsTheRowFromCells) {
  TextGrid grid(3, 8);
  grid.SetColCount(5);  // hidden columns are stored too
  grid.SetRecord(1, 6, TWycof{true});
  const std::vector<std::string> texts = {"", "12", "Żółw-1", "", "0.125", "x", "", "7", "cut"};
  const std::vector<CellRecord> records = {std::monostate{},
                                           TWycof{true},
                                           TkierunekOdcinka{-1, "A-B"},
                                           std::monostate{},
                                           TdaneNWP{1, 2, 1.5, 2.5, 100.0, 0.25},
                                           std::monostate{},
                                           std::monostate{},
                                           TdodatkoweDaneNWK{7.0, 7.5},
                                           TWycof{false}};
  for (std::size_t given : {std::size_t{0}, std::size_t{3}, std::size_t{8}, std::size_t{9}}) {
    SCOPED_TRACE(given);
    TextGrid::Row cells(given);
    std::vector<std::string_view> views;
    std::vector<CellRecord> moved;
    for (std::size_t c = 0; c < given; ++c) {
      cells[c].text = texts[c];
      cells[c].record = records[c];
      views.emplace_back(texts[c]);
      moved.push_back(records[c]);
    }
    grid.SetRow(2, cells);
    grid.SetRow(1, views, moved);
    EXPECT_EQ(grid.RowAt(1), grid.RowAt(2));
    for (int c = 0; c < grid.StoredColCount(); ++c) {
      EXPECT_EQ(grid.TextView(1, c), grid.TextView(2, c)) << c;
      EXPECT_EQ(grid.HasRecord(1, c), grid.HasRecord(2, c)) << c;
    }
  }
  EXPECT_EQ(grid.Record<TkierunekOdcinka>(1, 2)->EnteredKey, "A-B");
  EXPECT_EQ(grid.Record<TdodatkoweDaneNWK>(1, 7)->YExact, 7.5);
  // Texts and records of a shorter row go only as far as given.
  grid.SetRow(1, std::vector<std::string_view>{"a"}, std::span<CellRecord>{});
  EXPECT_EQ(grid.TextView(1, 0), "a");
  for (int c = 0; c < grid.StoredColCount(); ++c) EXPECT_FALSE(grid.HasRecord(1, c)) << c;
}

}  // namespace
}  // namespace telva
