/*
 * Checks what happens around a single table cell: which rule its column has, what an edit does to
 * the document and what leaving the cell sets off. EditCell stores the typed text even when it
 * breaks the rule, reports it and marks the results as out of date. LeaveGridCell acts when the
 * cursor moves on: it refuses to leave a repeated segment number, and it keeps the node data equal
 * in the rows that end in the same node and in the source of that name. ScriptedDialogs records
 * the texts shown, so the tests can check the wording as well as the silence.
 */
#include "model/CellRules.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace telva {
namespace {

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

TEST(ColumnRule, EachTableColumn) {
  // Entry c is the rule of column c, so the list follows the column order. It must have at least
  // Grid::kFullColCount entries, because the loop below would otherwise read past its end; a new
  // column needs an entry here.
  const CellRule net[] = {CellRule::None, CellRule::Int,      CellRule::None, CellRule::Name,
                          CellRule::Name, CellRule::Diameter, CellRule::Real, CellRule::Real,
                          CellRule::Real, CellRule::Real,     CellRule::Int,  CellRule::Int,
                          CellRule::Real, CellRule::None,     CellRule::None, CellRule::None,
                          CellRule::None, CellRule::None,     CellRule::None, CellRule::None,
                          CellRule::None, CellRule::None};
  for (int c = 0; c < Grid::kFullColCount; ++c)
    EXPECT_EQ(ColumnRule(TableKind::Network, c), net[c]) << c;
  const CellRule src[] = {CellRule::None, CellRule::Name, CellRule::Real,
                          CellRule::Real, CellRule::Int,  CellRule::Int};
  for (int c = 0; c < ZrodlaGrid::kColCount; ++c)
    EXPECT_EQ(ColumnRule(TableKind::Sources, c), src[c]) << c;
  const CellRule pipe[] = {CellRule::None, CellRule::Name, CellRule::Real, CellRule::Real,
                           CellRule::Real};
  for (int c = 0; c < RurGrid::kColCount; ++c)
    EXPECT_EQ(ColumnRule(TableKind::PipeCatalogue, c), pipe[c]) << c;
}

TEST(EditCell, FlagsEachEditSets) {
  struct Case {
    const char* name;
    TableKind table;
    int col;
    bool dataModified, nodeDataStale, pipeModified;
  };
  // Node names, node demand, terrain and coordinates make the node data stale, while values of the
  // segment itself, such as diameter or roughness, do not. A catalogue edit raises its own flag
  // instead of DataModified, yet it still makes the analysis stale.
  const Case cases[] = {
      {"number", TableKind::Network, 1, true, false, false},
      {"start", TableKind::Network, 3, true, true, false},
      {"end", TableKind::Network, 4, true, true, false},
      {"diameter", TableKind::Network, 5, true, false, false},
      {"segment demand", TableKind::Network, 7, true, false, false},
      {"node demand", TableKind::Network, 8, true, true, false},
      {"terrain", TableKind::Network, 9, true, true, false},
      {"x", TableKind::Network, 10, true, true, false},
      {"y", TableKind::Network, 11, true, true, false},
      {"roughness", TableKind::Network, 12, true, false, false},
      {"source", TableKind::Sources, 2, true, false, false},
      {"pipe", TableKind::PipeCatalogue, 2, false, false, true},
  };
  for (const Case& c : cases) {
    Document doc = NewDocument();
    // The flag starts lowered and the result columns start open, so the checks below prove that
    // the edit itself raised the one and closed the others.
    doc.flags.AnalysisStale = false;
    ShowResultColumns(doc, true);
    ScriptedDialogs dialogs;
    // The text 5 satisfies the rule of every column in the list, so one text serves all cases and
    // no dialog may appear.
    EditCell(doc, c.table, 1, c.col, "5", dialogs);
    EXPECT_TRUE(dialogs.shown().empty()) << c.name;
    EXPECT_TRUE(doc.flags.AnalysisStale) << c.name;
    EXPECT_FALSE(doc.flags.ResultsShown) << c.name;
    EXPECT_EQ(doc.grid.ColCount(), Grid::kInputColCount) << c.name;
    EXPECT_EQ(doc.flags.DataModified, c.dataModified) << c.name;
    EXPECT_EQ(doc.flags.NodeDataStale, c.nodeDataStale) << c.name;
    EXPECT_EQ(doc.flags.PipeCatalogueModified, c.pipeModified) << c.name;
  }
}

TEST(EditCell, KeepsTheTypedTextAndReportsIt) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  // A leading space and a decimal comma are accepted in a real number. The same comma is refused
  // in the X column below, which takes whole numbers.
  EditCell(doc, TableKind::Network, 1, Grid::Length, " 12,5", dialogs);
  EXPECT_TRUE(dialogs.shown().empty());
  EditCell(doc, TableKind::Network, 1, Grid::X, "1,5", dialogs);
  // The name has 17 characters, one more than allowed.
  EditCell(doc, TableKind::Network, 1, Grid::EndNode, "Węzeł_żółty_12345", dialogs);
  // The message quotes only the part after the slash: the two parts of a diameter are checked
  // separately, and 0 passes.
  EditCell(doc, TableKind::Network, 1, Grid::Diameter, "0/szybko", dialogs);
  // This column has no rule, so a text that merely contains a number brings up nothing.
  EditCell(doc, TableKind::Network, 1, Grid::SegmentName, "cokolwiek 1,5", dialogs);
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{
                "Błąd w zapisie liczby całkowitej: 1,5",
                "Przekroczenie maksymalnej długości nazwy (do 16 znaków): Węzeł_żółty_12345",
                "Błąd w zapisie liczby: szybko",
            }));
  EXPECT_EQ(doc.grid.Text(1, Grid::Length), " 12,5");
  EXPECT_EQ(doc.grid.Text(1, Grid::X), "1,5");
  EXPECT_EQ(doc.grid.Text(1, Grid::EndNode), "Węzeł_żółty_12345");
}

TEST(CheckDuplicateNumber, NumbersCompareAsTexts) {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("7", "A", "B"), NetRow("07", "B", "C"), NetRow(" 7 ", "C", "D"),
                     NetRow("", "D", "E")});
  ScriptedDialogs dialogs;
  // 7 and 07 differ as texts, so row 2 has no duplicate. Zero can stand for "none" because the
  // data rows are counted from 1.
  EXPECT_EQ(DuplicateNumberRow(doc, 2), 0);
  EXPECT_TRUE(LeaveGridCell(doc, 2, Grid::Number, 3, dialogs));
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(doc.grid.Text(3, Grid::Margin), "*");
  EXPECT_EQ(doc.grid.Text(2, Grid::Margin), "");

  // Spaces around the number do not count, so " 7 " in row 3 repeats the 7 of row 1. The result
  // false tells the caller to keep the cursor where it is, and the star in the margin stays with
  // it.
  EXPECT_FALSE(LeaveGridCell(doc, 3, Grid::Number, 4, dialogs));
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"W wierszach 1 , 3 powtarzają się numery odcinka."});
  EXPECT_EQ(doc.grid.Text(3, Grid::Margin), "*");  // the move was refused
  EXPECT_EQ(doc.grid.Text(4, Grid::Margin), "");
  EXPECT_EQ(DuplicateNumberRow(doc, 4), 0);  // an empty number is never a duplicate
}

// Four rows ending in node W, and a source named W.
Document FourRowsEndingInW() {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "A", "W", "100", "2", "110", "5", "6"),
                     NetRow("2", "B", "W", "100", "2", "110", "5", "6"),
                     NetRow("3", "C", "W", "100", "2", "110", "5", "6"),
                     NetRow("4", "D", "W", "100", "2", "110", "5", "6"),
                     NetRow("5", "W", "E", "100", "1", "90", "8", "9")});
  // W starts with the same terrain and coordinates as the rows that end in it. V differs, which
  // shows whether a change strays to the wrong source. Row 5 only starts in W, so its own data
  // belong to node E and must not change either.
  SetRows(doc.zrodlaGrid, {{"W", "150", "110", "5", "6"}, {"V", "150", "100", "1", "1"}});
  return doc;
}

TEST(PropagateEndNodeData, ChangesAllRowsEndingInTheNodeAndItsSource) {
  Document doc = FourRowsEndingInW();
  doc.flags = StateFlags{};
  ScriptedDialogs dialogs;
  // SetText bypasses EditCell, so the flags checked below were raised by LeaveGridCell. The new
  // row equals the old one: a move within the row is enough to spread the value.
  doc.grid.SetText(3, Grid::Terrain, "112.5");
  EXPECT_TRUE(LeaveGridCell(doc, 3, Grid::Terrain, 3, dialogs));
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(doc.grid.Text(r, Grid::Terrain), "112.5") << r;
  EXPECT_EQ(doc.grid.Text(5, Grid::Terrain), "90");
  EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Terrain), "112.5");
  EXPECT_EQ(doc.zrodlaGrid.Text(2, ZrodlaGrid::Terrain), "100");
  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_TRUE(doc.flags.NodeDataStale);

  // The demand goes to the rows but never to the source.
  doc.grid.SetText(1, Grid::NodeDemand, "4");
  PropagateEndNodeData(doc, 1, Grid::NodeDemand);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(doc.grid.Text(r, Grid::NodeDemand), "4") << r;
  // The source table has no demand column, so its surface level must not be taken for one.
  EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Surface), "150");

  doc.grid.SetText(2, Grid::X, "50");
  PropagateEndNodeData(doc, 2, Grid::X);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(doc.grid.Text(r, Grid::X), "50") << r;
  EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::X), "50");
}

// Both end nodes and the source name are empty and would match as texts. Without a separate test
// for the empty name, the 77 would spread to row 2 and to the source.
TEST(PropagateEndNodeData, RowWithoutEndNodeTouchesNothing) {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "A", ""), NetRow("2", "B", "")});
  SetRows(doc.zrodlaGrid, {{"", ""}});
  doc.grid.SetText(1, Grid::Terrain, "77");
  PropagateEndNodeData(doc, 1, Grid::Terrain);
  EXPECT_EQ(doc.grid.Text(2, Grid::Terrain), "0");
  EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Terrain), "0");
}

TEST(TakeEndNodeData, FromSourceThenFromAnotherRow) {
  Document doc = FourRowsEndingInW();
  ScriptedDialogs dialogs;
  // A new row ending in the source node V takes the source's data and a zero demand.
  SetRows(doc.grid, {NetRow("1", "A", "V", "100", "3", "1", "2", "3")});
  // No other row ends in V, so the data come from the source: terrain goes from 1 to 100, X from 2
  // to 1, Y from 3 to 1 and the demand from 3 to 0.
  EXPECT_TRUE(LeaveGridCell(doc, 1, Grid::EndNode, 1, dialogs));
  EXPECT_EQ(doc.grid.Text(1, Grid::Terrain), "100");
  EXPECT_EQ(doc.grid.Text(1, Grid::X), "1");
  EXPECT_EQ(doc.grid.Text(1, Grid::Y), "1");
  EXPECT_EQ(doc.grid.Text(1, Grid::NodeDemand), "0");

  // A row ending in W takes the data of the first other row ending in W.
  doc = FourRowsEndingInW();
  doc.grid.SetText(4, Grid::NodeDemand, "9");
  doc.grid.SetText(1, Grid::Terrain, "111");
  // Rows 2 and 3 and the source W all still have terrain 110. The result 111 shows that the first
  // matching row wins and that a row is preferred to the source. The demand of that row replaces
  // the 9.
  TakeEndNodeData(doc, 4);
  EXPECT_EQ(doc.grid.Text(4, Grid::Terrain), "111");
  EXPECT_EQ(doc.grid.Text(4, Grid::NodeDemand), "2");
}

TEST(LeaveGridCell, NumberRepeatedWhileResultsShown) {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("12", "A", "B")});
  ShowResultColumns(doc, true);
  ScriptedDialogs dialogs;
  // After the cursor leaves this column, it has to show the row's own number.
  EXPECT_TRUE(LeaveGridCell(doc, 1, Grid::NumberRepeated, 1, dialogs));
  EXPECT_EQ(doc.grid.Text(1, Grid::NumberRepeated), "12");
}

}  // namespace
}  // namespace telva
