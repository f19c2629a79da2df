#include "model/TextGrid.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace telva
