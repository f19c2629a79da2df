/*
 * Runs the table commands on a five-row network and checks what each one leaves behind: cell
 * texts, the records attached to cells, the row counts, the state flags and the current row it
 * returns. Records must travel with their row when rows are inserted, deleted, moved or filled, so
 * the fixture gives every row a demand equal to its number. Commands that ask or refuse do so
 * through scripted dialogs, whose answers are prepared before the call and whose texts are
 * compared after it.
 */
#include "model/TableCommands.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telva {
namespace {

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

using test::CaseName;

// Five segments 1..5 in a chain; row r carries a demand tree with flow r in column 7 and,
// on row 3, a pump and a local-loss list.
Document FiveRows() {
  Document doc = NewDocument();
  SetRows(doc.grid, {NetRow("1", "Z", "A"), NetRow("2", "A", "B"), NetRow("3", "B", "C"),
                     NetRow("4", "C", "D"), NetRow("5", "D", "E")});
  for (int r = 1; r <= 5; ++r) {
    // The flow equals the original row number, so a record left behind or attached to the wrong
    // row shows up as a mismatch between number and demand.
    doc.grid.SetRecord(r, Grid::SegmentDemand,
                       TPrzylaczeList{{TPrzylacze{"P", static_cast<double>(r), 1.0, {}}}});
  }
  TPompaList pumps;
  pumps.Variants.push_back(TPompa{.Name = "P1", .CoefA = 30.0});
  doc.grid.SetRecord(3, Grid::Pump, pumps);
  TMOporList losses = NewLocalLossList();
  losses.Items[3].Count = 2;
  losses.Items[3].Param1 = 150.0;
  // A value other than 0, so that the fill test can tell a copied coefficient from one that was
  // reset.
  losses.Items[3].Zeta = 0.7;
  losses.Items[5].Param1 = 99.0;  // no pieces: not copied by a fill
  doc.grid.SetRecord(3, Grid::LocalLosses, losses);
  // The star in the margin marks the current row, here row 3; the tests follow where it goes after
  // each command.
  doc.grid.SetText(3, Grid::Margin, "*");
  // The count is kept apart from the grid's own row count, which also includes the heading row;
  // commands must step both.
  doc.counts.SegmentRowCount = 5;
  // A new document starts with AnalysisStale set. It is cleared here so that a command which sets
  // it can be seen to do so.
  doc.flags = StateFlags{.AnalysisStale = false};
  return doc;
}

// Flow of the first demand in the row, or -1 when the row has no record or an empty list; no row
// of the fixture has a negative demand.
double DemandOf(const Document& doc, int row) {
  const auto* tree = doc.grid.Record<TPrzylaczeList>(row, Grid::SegmentDemand);
  return tree == nullptr || tree->Items.empty() ? -1.0 : tree->Items[0].Flow;
}

// Segment numbers from top to bottom, so that one comparison shows both the order and the length
// of the table. A new row appears as an empty string.
std::vector<std::string> Numbers(const Document& doc) {
  std::vector<std::string> numbers;
  for (int r = 1; r < doc.grid.RowCount(); ++r) numbers.push_back(doc.grid.Text(r, Grid::Number));
  return numbers;
}

// What a fresh network row must hold. The loop relies on the columns from SegmentDemand to Y lying
// next to each other. The roughness is not fixed: it is the text the caller handed to the command.
void ExpectNewSegmentRow(const Document& doc, int row, const std::string& roughness) {
  for (int c = Grid::SegmentDemand; c <= Grid::Y; ++c) EXPECT_EQ(doc.grid.Text(row, c), "0") << c;
  EXPECT_EQ(doc.grid.Text(row, Grid::Roughness), roughness);
  EXPECT_EQ(doc.grid.Text(row, Grid::LocalLosses), "0 szt");
  EXPECT_EQ(doc.grid.Text(row, Grid::Pump), "-");
  EXPECT_EQ(doc.grid.Text(row, Grid::Number), "");
}

TEST(InsertRow, AtEndWritesEachTablesDefaults) {
  Document doc = FiveRows();
  CommandOutcome out = InsertRowAtEnd(doc, TableKind::Network, "0.25");
  // Heading, the five rows and the new one.
  EXPECT_EQ(doc.grid.RowCount(), 7);
  EXPECT_EQ(doc.counts.SegmentRowCount, 6);
  EXPECT_EQ(out.currentRow, 6);
  EXPECT_EQ(out.currentCol, 1);
  EXPECT_TRUE(out.focusTable);
  ExpectNewSegmentRow(doc, 6, "0.25");
  EXPECT_FALSE(doc.flags.DataModified);  // an empty row is no data

  out = InsertRowAtEnd(doc, TableKind::Sources, "");
  EXPECT_EQ(doc.counts.SourceCount, 2);
  for (int c = ZrodlaGrid::Terrain; c <= ZrodlaGrid::Y; ++c)
    EXPECT_EQ(doc.zrodlaGrid.Text(2, c), "0");
  // The numeric source columns start at 0, but the surface level stays empty.
  EXPECT_EQ(doc.zrodlaGrid.Text(2, ZrodlaGrid::Surface), "");

  out = InsertRowAtEnd(doc, TableKind::PipeCatalogue, "");
  EXPECT_EQ(doc.counts.PipeCount, 2);
  for (int c = 0; c < RurGrid::kColCount; ++c) EXPECT_EQ(doc.rurGrid.Text(2, c), "");
}

TEST(InsertRow, BetweenOnRowThreeOfFiveMovesRecordsDown) {
  Document doc = FiveRows();
  const CommandOutcome out = InsertRowBetween(doc, TableKind::Network, 3, "0.1");
  // The new row takes position 3 and the old rows 3 to 5 become 4 to 6.
  EXPECT_EQ(Numbers(doc), (std::vector<std::string>{"1", "2", "", "3", "4", "5"}));
  EXPECT_EQ(doc.counts.SegmentRowCount, 6);
  EXPECT_EQ(out.currentRow, 3);
  EXPECT_EQ(out.currentCol, 1);
  ExpectNewSegmentRow(doc, 3, "0.1");
  // The new row must not inherit the records of the row it pushed down.
  EXPECT_FALSE(doc.grid.HasRecord(3, Grid::SegmentDemand));
  EXPECT_FALSE(doc.grid.HasRecord(3, Grid::Pump));
  // The mark stays at position 3, now the new row, and does not follow old row 3.
  EXPECT_EQ(doc.grid.Text(3, Grid::Margin), "*");
  EXPECT_EQ(doc.grid.Text(4, Grid::Margin), "");
  // Row 4 carries demand 3, row 5 demand 4 and row 6 demand 5.
  for (int r = 4; r <= 6; ++r) EXPECT_EQ(DemandOf(doc, r), r - 1) << r;
  EXPECT_NE(doc.grid.Record<TPompaList>(4, Grid::Pump), nullptr);
  EXPECT_NE(doc.grid.Record<TMOporList>(4, Grid::LocalLosses), nullptr);
}

// One deletion: the table is first cut to `rows` data rows, then `row` is deleted. `numbersLeft`
// lists the numbers that remain and `current` is the row that must be current and marked
// afterwards.
struct DeleteCase {
  const char* name;
  int rows;
  int row;
  std::vector<std::string> numbersLeft;
  int current;
};

class DeleteGridRow : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteGridRow, RemovesTheRowWithItsRecords) {
  const DeleteCase& c = GetParam();
  Document doc = FiveRows();
  // One more than the data rows, for the heading.
  doc.grid.SetRowCount(c.rows + 1);
  doc.counts.SegmentRowCount = c.rows;
  ScriptedDialogs dialogs;
  dialogs.Prepare(Answer::Yes);
  const CommandOutcome out = DeleteRow(doc, TableKind::Network, c.row, "0.3", dialogs);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Czy skasować wskazany wiersz?"});
  EXPECT_EQ(Numbers(doc), c.numbersLeft);
  EXPECT_EQ(out.currentRow, c.current);
  EXPECT_EQ(doc.grid.Text(c.current, Grid::Margin), "*");
  EXPECT_EQ(doc.counts.SegmentRowCount, c.rows == 1 ? 0 : c.rows - 1);
  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_TRUE(doc.flags.AnalysisStale);
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    // The leading zero lets std::stoi read an empty number as 0 instead of throwing; "4" becomes
    // "04", still 4. Number 0 then stands for a row that must have no demand record.
    const int number = std::stoi("0" + doc.grid.Text(r, Grid::Number));
    EXPECT_EQ(DemandOf(doc, r), number == 0 ? -1.0 : number) << r;
  }
  if (c.rows == 1) ExpectNewSegmentRow(doc, 1, "0.3");
}

// The row that moves up becomes current, except after the last row, where the one above does:
// deleting row 5 of 5 gives 4. The table never loses its only row: that one is emptied to the
// new-row texts and stays current, while the count drops to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteGridRow,
    ::testing::Values(DeleteCase{"Middle", 5, 3, {"1", "2", "4", "5"}, 3},
                      DeleteCase{"LastRowMakesTheRowAboveCurrent", 5, 5, {"1", "2", "3", "4"}, 4},
                      DeleteCase{"FirstRow", 5, 1, {"2", "3", "4", "5"}, 1},
                      DeleteCase{"OnlyRowLeavesNewRowTexts", 1, 1, {""}, 1}),
    CaseName<DeleteCase>);

TEST(DeleteRow, AnswerNoChangesNothing) {
  Document doc = FiveRows();
  const Document before = doc;
  ScriptedDialogs dialogs;
  dialogs.Prepare(Answer::No);
  EXPECT_FALSE(DeleteRow(doc, TableKind::Network, 2, "0.1", dialogs).tableChanged);
  EXPECT_EQ(Numbers(doc), Numbers(before));
  EXPECT_FALSE(doc.flags.DataModified);
}

TEST(DeleteRow, SourcesAndPipesByTheirRules) {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "5", "6"}});
  doc.counts.SourceCount = 1;
  ScriptedDialogs dialogs;
  dialogs.Prepare(Answer::Yes);
  DeleteRow(doc, TableKind::Sources, 1, "", dialogs);
  EXPECT_EQ(doc.counts.SourceCount, 0);
  EXPECT_EQ(doc.zrodlaGrid.Text(1, ZrodlaGrid::Name), "");
  for (int c = ZrodlaGrid::Terrain; c <= ZrodlaGrid::Y; ++c)
    EXPECT_EQ(doc.zrodlaGrid.Text(1, c), "0");
  EXPECT_TRUE(doc.flags.DataModified);

  SetRows(doc.rurGrid, {{"100", "110", "5"}, {"150", "160", "6"}});
  doc.counts.PipeCount = 2;
  // Flags are cleared before each deletion, so that each check sees the effect of that deletion
  // alone.
  doc.flags = StateFlags{};
  DeleteRow(doc, TableKind::PipeCatalogue, 1, "", dialogs);  // no question
  EXPECT_EQ(doc.rurGrid.Text(1, RurGrid::Dn), "150");
  EXPECT_TRUE(doc.flags.PipeCatalogueModified);
  doc.flags = StateFlags{};
  DeleteRow(doc, TableKind::PipeCatalogue, 1, "", dialogs);
  EXPECT_EQ(doc.counts.PipeCount, 0);
  EXPECT_FALSE(doc.flags.PipeCatalogueModified);  // nothing remains to be saved
  // Only the source deletion asked; neither pipe deletion did.
  EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST(ClearNetworkTable, AsksOnlyWithCountedRows) {
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  // No rows are counted in a new document, so the command returns without asking, although the
  // table does hold one empty row.
  EXPECT_FALSE(ClearNetworkTable(doc, "0.1", dialogs).tableChanged);
  EXPECT_TRUE(dialogs.shown().empty());

  doc = FiveRows();
  doc.route.push_back({"A", {}});
  dialogs.Prepare(Answer::No);
  EXPECT_FALSE(ClearNetworkTable(doc, "0.1", dialogs).tableChanged);
  EXPECT_EQ(doc.grid.RowCount(), 6);

  dialogs.Prepare(Answer::Yes);
  const CommandOutcome out = ClearNetworkTable(doc, "0.4", dialogs);
  EXPECT_EQ(dialogs.Texts().back(), "Czy na pewno chcesz wyzerować całą Tabelę Opisu Sieci?");
  // The heading and one fresh row remain; the table is never left without a data row.
  EXPECT_EQ(doc.grid.RowCount(), 2);
  ExpectNewSegmentRow(doc, 1, "0.4");
  EXPECT_EQ(doc.grid.Text(1, Grid::Margin), "*");
  EXPECT_FALSE(doc.grid.HasRecord(1, Grid::SegmentDemand));
  EXPECT_EQ(doc.counts.SegmentRowCount, 0);
  EXPECT_EQ(out.currentRow, 1);
  // Clearing the table does not touch the route, even though its nodes are no longer in any row.
  EXPECT_EQ(doc.RouteNodeCount(), 1);
  EXPECT_TRUE(doc.flags.AnalysisStale);
}

TEST(MoveTableRow, RecordsAndMarkMoveWithTheRow) {
  Document doc = FiveRows();
  const CommandOutcome out = MoveTableRow(doc, TableKind::Network, 3, 1);
  // Row 3 goes to the top and rows 1 and 2 each move down by one; rows 4 and 5 keep their places.
  EXPECT_EQ(Numbers(doc), (std::vector<std::string>{"3", "1", "2", "4", "5"}));
  EXPECT_EQ(DemandOf(doc, 1), 3.0);
  EXPECT_NE(doc.grid.Record<TPompaList>(1, Grid::Pump), nullptr);
  EXPECT_EQ(out.currentRow, 1);
  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_TRUE(doc.flags.AnalysisStale);

  Document sources = NewDocument();
  SetRows(sources.zrodlaGrid, {{"Z1"}, {"Z2"}});
  MoveTableRow(sources, TableKind::Sources, 1, 2);
  EXPECT_EQ(sources.zrodlaGrid.Text(2, ZrodlaGrid::Name), "Z1");
  // Unlike a move in the network table, moving a source row leaves this flag alone.
  EXPECT_FALSE(sources.flags.DataModified);
}

TEST(FillRow, TakesTheRowAsItWasWhenCopied) {
  Document doc = FiveRows();
  RowClipboard clipboard;
  ScriptedDialogs dialogs;
  EXPECT_FALSE(FillGridRow(doc, 1, clipboard, dialogs).tableChanged);  // nothing copied yet
  CopyGridRow(doc, 3, clipboard);
  // The source row is edited, then deleted.
  doc.grid.SetText(3, Grid::Length, "999");
  // Changing the records in place, not replacing them, shows that the clipboard holds its own
  // copies: a shared record would bring 1.0 and 7 into the filled row.
  doc.grid.Record<TPompaList>(3, Grid::Pump)->Variants[0].CoefA = 1.0;
  doc.grid.Record<TMOporList>(3, Grid::LocalLosses)->Items[3].Count = 7;
  doc.grid.RemoveRow(3);
  // After the removal four rows remain, so the appended row is row 5 and is empty, as a fill
  // requires.
  InsertRowAtEnd(doc, TableKind::Network, "0.1");

  EXPECT_TRUE(FillGridRow(doc, 5, clipboard, dialogs).tableChanged);
  EXPECT_TRUE(dialogs.shown().empty());  // row 3 is gone: no repeated number
  EXPECT_EQ(doc.grid.Text(5, Grid::Number), "3");
  // The length at the time of copying, not the 999 typed later.
  EXPECT_EQ(doc.grid.Text(5, Grid::Length), "100");
  EXPECT_EQ(doc.grid.Record<TPompaList>(5, Grid::Pump)->Variants[0].CoefA, 30.0);
  const TMOporList& losses = *doc.grid.Record<TMOporList>(5, Grid::LocalLosses);
  EXPECT_EQ(losses.Items[3].Count, 2);
  EXPECT_EQ(losses.Items[3].Param1, 150.0);
  EXPECT_EQ(losses.Items[3].Zeta, 0.0);    // coefficients are computed again
  EXPECT_EQ(losses.Items[5].Param1, 0.0);  // a kind without pieces is not copied
  EXPECT_EQ(DemandOf(doc, 5), 3.0);
  EXPECT_TRUE(doc.flags.DataModified);

  // The filled row's records are its own.
  doc.grid.Record<TPompaList>(5, Grid::Pump)->Variants[0].CoefA = 5.0;
  ASSERT_NE((*clipboard.cells)[Grid::Pump].record.Get<TPompaList>(), nullptr);
  EXPECT_EQ((*clipboard.cells)[Grid::Pump].record.Get<TPompaList>()->Variants[0].CoefA, 30.0);
}

TEST(FillRow, RefusalAndRepeatedNumber) {
  Document doc = FiveRows();
  RowClipboard clipboard;
  CopyGridRow(doc, 2, clipboard);
  ScriptedDialogs dialogs;
  const Document before = doc;
  // Row 4 already has a number, so it is not empty: the fill is refused with one message and the
  // row stays equal to its earlier copy.
  EXPECT_FALSE(FillGridRow(doc, 4, clipboard, dialogs).tableChanged);
  ASSERT_EQ(dialogs.Texts().size(), 1u);
  EXPECT_NE(dialogs.Texts()[0].find("pusty wiersz.\rW celu"), std::string::npos);
  EXPECT_EQ(doc.grid.RowAt(4), before.grid.RowAt(4));

  dialogs.Clear();
  // Emptying the number is enough for the row to count as empty, although its other cells are
  // still filled.
  doc.grid.SetText(4, Grid::Number, "");
  FillGridRow(doc, 4, clipboard, dialogs);
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"W wierszach 2 , 4 powtarzają się numery odcinka!"});
  // Changes the filled row's demand; row 2, the source of the copy, must keep its own.
  doc.grid.Record<TPrzylaczeList>(4, Grid::SegmentDemand)->Items[0].Flow = 77.0;
  EXPECT_EQ(DemandOf(doc, 2), 2.0);
}

TEST(Withdraw, TogglesTheMark) {
  Document doc = FiveRows();
  EXPECT_TRUE(ToggleWithdrawn(doc, 2).redrawRow);
  EXPECT_TRUE(SegmentIsWithdrawn(doc.grid, 2));
  EXPECT_TRUE(doc.flags.DataModified);
  ToggleWithdrawn(doc, 2);
  EXPECT_FALSE(SegmentIsWithdrawn(doc.grid, 2));
}

TEST(ReverseNegatives, OnlyRowsWithANegativeFlow) {
  Document doc = FiveRows();
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ReverseNegativeRows(doc, dialogs).tableChanged);  // no calculation done
  EXPECT_FALSE(doc.flags.DataModified);
  EXPECT_EQ(doc.grid.Text(2, Grid::StartNode), "A");

  // One row for each case: a negative flow is reversed, a positive one is not, and a lone "-" is
  // no number and must not be taken for a negative one.
  doc.grid.SetText(2, Grid::Flow, "-1.5");
  doc.grid.SetText(4, Grid::Flow, "2");
  doc.grid.SetText(5, Grid::Flow, "-");
  ReverseNegativeRows(doc, dialogs);
  EXPECT_EQ(doc.grid.Text(2, Grid::StartNode), "B");
  EXPECT_EQ(doc.grid.Text(2, Grid::EndNode), "A");
  EXPECT_EQ(doc.grid.Text(4, Grid::StartNode), "C");
  EXPECT_EQ(doc.grid.Text(5, Grid::StartNode), "D");
  EXPECT_TRUE(doc.flags.DataModified);
  ReverseNegativeRows(doc, dialogs);  // the flows stay: reversed back
  EXPECT_EQ(doc.grid.Text(2, Grid::StartNode), "A");
}

// A diameter text before and after the reset. `byUnitLoss` goes into SizingCriterion: true sizes
// by unit loss, false by velocity, where the text also carries Vmax after a slash.
struct ResetCase {
  const char* name;
  bool byUnitLoss;
  const char* before;
  const char* after;
};

class ResetDiameter : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ResetDiameter, KeepsVmaxForTheCriterion) {
  const ResetCase& c = GetParam();
  Document doc = FiveRows();
  doc.settings.SizingCriterion = c.byUnitLoss;
  doc.grid.SetText(1, Grid::Diameter, c.before);
  ScriptedDialogs dialogs;
  dialogs.Prepare(Answer::Yes);
  ResetDiameters(doc, dialogs);
  EXPECT_EQ(doc.grid.Text(1, Grid::Diameter), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetDiameter,
                         ::testing::Values(ResetCase{"Velocity", false, "100/1.5", "0/1.5"},
                                           ResetCase{"VelocityDefaultVmax", false, "100", "0/1.0"},
                                           ResetCase{"UnitLossVmaxOne", true, "100/1", "0"},
                                           ResetCase{"UnitLossOtherVmax", true, "100/2.5",
                                                     "0                           /2.5"},
                                           ResetCase{"CatalogueOnlyUpper", false, "I200/1.5",
                                                     "I200/1.5"},
                                           ResetCase{"CatalogueOnlyLower", true, "i200", "i200"}),
                         CaseName<ResetCase>);

TEST(ResetDiameters, WithdrawnRowsAndAnswerNo) {
  Document doc = FiveRows();
  // Row 2 is withdrawn, so the reset must pass over it while row 1 goes to 0.
  doc.grid.SetRecord(2, Grid::Number, TWycof{true});
  ScriptedDialogs dialogs;
  dialogs.Prepare(Answer::No);
  ResetDiameters(doc, dialogs);
  EXPECT_EQ(doc.grid.Text(1, Grid::Diameter), "100");
  EXPECT_FALSE(doc.flags.DataModified);
  dialogs.Prepare(Answer::Yes);
  ResetDiameters(doc, dialogs);
  EXPECT_EQ(doc.grid.Text(1, Grid::Diameter), "0");
  EXPECT_EQ(doc.grid.Text(2, Grid::Diameter), "100");
  EXPECT_TRUE(doc.flags.DataModified);
}

TEST(Navigate, KeepsTheOtherCoordinate) {
  Document doc = FiveRows();
  struct Case {
    GridJump jump;
    bool results;
    int row, col;
  };
  // Every jump starts from row 3, column 7, and changes just one of the two. Columns count from 0:
  // the last one is 14 while only the input columns are shown and 21 with the results.
  for (const Case& c :
       {Case{GridJump::LastRow, false, 5, 7}, Case{GridJump::FirstRow, false, 1, 7},
        Case{GridJump::FirstColumn, false, 3, 1}, Case{GridJump::LastColumn, false, 3, 14},
        Case{GridJump::LastColumn, true, 3, 21}}) {
    // The flag alone decides how far right the last column is; the grid itself is not widened
    // here.
    doc.flags.ResultsShown = c.results;
    const CommandOutcome out = NavigateGrid(doc, c.jump, 3, 7);
    EXPECT_EQ(out.currentRow, c.row) << static_cast<int>(c.jump);
    EXPECT_EQ(out.currentCol, c.col) << static_cast<int>(c.jump);
  }
}

TEST(Launchers, MessagesForRowsWithoutLossesOrPump) {
  Document doc = FiveRows();
  ScriptedDialogs dialogs;
  EXPECT_TRUE(LocalLossPreviewAvailable(doc, 3, dialogs));
  EXPECT_TRUE(PumpChartAvailable(doc, 3, dialogs));
  EXPECT_TRUE(dialogs.shown().empty());
  // Row 2 has neither record. Each refusal names the segment by its number and end nodes, not by
  // its row.
  EXPECT_FALSE(LocalLossPreviewAvailable(doc, 2, dialogs));
  EXPECT_FALSE(PumpChartAvailable(doc, 2, dialogs));
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"Nie zadeklarowano oporów miejscowych w odcinku 2 (A - B)",
                                      "Nie ma pompy w odcinku 2 (A - B)"}));
}

TEST(RouteCommands, DeleteLastAndWhole) {
  Document doc = FiveRows();
  // On an empty route both commands report no change and must not mark the document as modified.
  EXPECT_FALSE(DeleteLastRouteNode(doc));
  EXPECT_FALSE(DeleteRoute(doc));
  EXPECT_FALSE(doc.flags.DataModified);
  doc.route = {{"A", {}}, {"B", {100.0}}, {"C", {100.0}}};
  EXPECT_TRUE(DeleteLastRouteNode(doc));
  EXPECT_EQ(doc.RouteNodeCount(), 2);
  EXPECT_EQ(doc.route.back().node, "B");
  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_TRUE(DeleteRoute(doc));
  EXPECT_EQ(doc.RouteNodeCount(), 0);
}

}  // namespace
}  // namespace telva
