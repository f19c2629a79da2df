/*
 * Drives the undo history of a document through edits, calculations, saves and checks, and
 * compares the tables with full copies taken earlier. Chain builds the tables and resets the
 * history, Type makes an edit and commits it as a step, and Calculate writes results that are
 * absorbed without becoming a step. The tests turn on that difference between Commit and Absorb,
 * and on when results may be shown again after Undo or Redo. An empty DocumentDifference means
 * that two documents match.
 */
#include "model/History.h"

#include "model/Document.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/DocumentCompare.h"
#include "tests/support/TestCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telva {
namespace {

using test::DocumentDifference;
using test::NetRow;
using test::SetRows;

// `count` segments in a chain, each row with a record, the history started.
Document Chain(int count) {
  Document doc = NewDocument();
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= count; ++i)
    rows.push_back(NetRow(std::to_string(i), "W" + std::to_string(i - 1), "W" + std::to_string(i)));
  SetRows(doc.grid, rows);
  // Every seventh row is withdrawn, so the short chains have records with the flag off and the
  // chain of 2000 rows has 285 with it on.
  for (int r = 1; r <= count; ++r) doc.grid.SetRecord(r, Grid::Number, TWycof{r % 7 == 0});
  doc.counts.SegmentRowCount = count;
  // The reset comes last so that rows, records and counts belong to the starting state and not to
  // the first step.
  doc.history.Reset(doc);
  return doc;
}

// What a calculation leaves: results in every row, the analysis fresh, the results shown.
void Calculate(Document& doc, const std::string& flow) {
  ShowResultColumns(doc, true);
  for (int r = 1; r < doc.grid.RowCount(); ++r) doc.grid.SetText(r, Grid::Flow, flow);
  doc.flags.AnalysisStale = false;
  // Absorb takes the results into the current state, so the next Commit does not see them as an
  // edit.
  doc.history.Absorb(doc);
}

void Type(Document& doc, int row, int col, const std::string& text) {
  doc.grid.SetText(row, col, text);
  doc.flags.DataModified = true;
  InvalidateResults(doc);
  // A failed ASSERT leaves this helper and not the test that called it.
  ASSERT_TRUE(doc.history.Commit(doc));
}

TEST(History, UndoingAnEditMadeAfterACalculationShowsItsResultsAgain) {
  Document doc = Chain(5);
  Calculate(doc, "1.5");
  EXPECT_FALSE(doc.history.CanUndo());  // results are no step
  const Document calculated = doc;
  Type(doc, 2, Grid::Length, "250");
  EXPECT_FALSE(doc.flags.ResultsShown);
  // The edit lies on top of the calculation, so undoing it returns to the very tables the results
  // were computed from and they hold again.
  doc.history.Undo(doc);
  EXPECT_EQ(DocumentDifference(doc, calculated), "");
  EXPECT_TRUE(doc.flags.ResultsShown);
  EXPECT_EQ(doc.grid.ColCount(), Grid::kFullColCount);
}

TEST(History, UndoingPastACalculationLeavesTheAnalysisStaleAndTheResultsHidden) {
  Document doc = Chain(5);
  Calculate(doc, "1.5");
  Type(doc, 2, Grid::Length, "250");
  Calculate(doc, "2.5");  // results of the edited tables
  EXPECT_FALSE(doc.history.CanRedo());
  // The flows of "2.5" belong to length 250. Going back to 100 leaves no results that fit, so the
  // analysis turns stale; the returned place names the cell the step changed.
  const std::optional<StepPlace> place = doc.history.Undo(doc);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->page, Page::NetworkTable);
  EXPECT_EQ(place->row, 2);
  EXPECT_EQ(place->col, Grid::Length);
  EXPECT_EQ(doc.grid.Text(2, Grid::Length), "100");
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
  EXPECT_EQ(doc.grid.ColCount(), Grid::kInputColCount);
  doc.history.Redo(doc);
  EXPECT_EQ(doc.grid.Text(2, Grid::Length), "250");
  // Redo brings back the typed length but not the standing of the results calculated for it.
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
}

TEST(History, ResultsChangedWithAStepAreHiddenWhenTheStepIsUndone) {
  Document doc = Chain(5);
  doc.network.segments.resize(5);
  for (NetSegment& s : doc.network.segments) s.Flow = 1.5;
  doc.resultsReport = {"Przeciążona pompa w odcinku 3"};
  Calculate(doc, "1.5");
  // Another way of multiplying the demands: the flows of the structure summed again.
  doc.MultiplyNodeDemands = false;
  for (NetSegment& s : doc.network.segments) s.Flow = 0.7;
  doc.resultsReport.clear();
  ShowResultColumns(doc, false);
  ASSERT_TRUE(doc.history.Commit(doc));
  doc.history.Undo(doc);
  EXPECT_TRUE(doc.MultiplyNodeDemands);
  // The step began with results on show, yet the flows were summed again for the other setting, so
  // going back must not present them as valid.
  EXPECT_FALSE(doc.flags.ResultsShown);
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_EQ(doc.grid.ColCount(), Grid::kInputColCount);
}

TEST(History, DataModifiedSaysWhetherTheTablesDifferFromTheSavedFile) {
  Document doc = Chain(3);
  Type(doc, 1, Grid::Length, "10");
  Type(doc, 1, Grid::Length, "20");
  doc.flags.DataModified = false;         // saved
  // The cleared flag makes the state after two steps the saved one. With one or no step left the
  // tables differ from the file, and two redos lead back to a cleared flag.
  EXPECT_FALSE(doc.history.Commit(doc));  // a save is no step
  EXPECT_EQ(doc.history.UndoCount(), 2);
  doc.history.Undo(doc);
  EXPECT_TRUE(doc.flags.DataModified);
  doc.history.Undo(doc);
  EXPECT_TRUE(doc.flags.DataModified);  // the file holds "20", not the state read
  doc.history.Redo(doc);
  doc.history.Redo(doc);
  EXPECT_FALSE(doc.flags.DataModified);
  EXPECT_EQ(doc.grid.Text(1, Grid::Length), "20");
}

TEST(History, RowsACheckRemovesAfterAStepAreUndoneWithIt) {
  Document doc = Chain(4);
  const Document before = doc;
  doc.grid.InsertRow(5);
  doc.grid.SetText(5, Grid::Number, "5");
  ASSERT_TRUE(doc.history.Commit(doc));
  // A check run on leaving the table removes a row and sets the counts.
  doc.grid.RemoveRow(2);
  doc.counts.SegmentRowCount = 4;
  doc.errors.NetworkErrors = true;
  // Absorb joins the removal, the count and the error flag to the step just made, so one undo
  // takes out row 5 and also brings back the old row 2.
  doc.history.Absorb(doc);
  EXPECT_EQ(doc.history.UndoCount(), 1);
  doc.history.Undo(doc);
  EXPECT_EQ(DocumentDifference(doc, before), "");
}

TEST(History, OnlyChangedDataIsAStep) {
  Document doc = Chain(3);
  EXPECT_FALSE(doc.history.Commit(doc));
  doc.grid.SetText(2, Grid::Margin, "*");  // the current-row mark
  doc.flags.AnalysisStale = false;
  doc.counts.PipeCount = 9;
  // The mark, the analysis flag and the pipe count all differ from the starting state by now, and
  // even together they are not data to undo.
  EXPECT_FALSE(doc.history.Commit(doc));
  EXPECT_FALSE(doc.history.CanUndo());
  // A copy of the document is a new document without the steps.
  Type(doc, 1, Grid::Length, "7");
  const Document copy = doc;
  EXPECT_FALSE(copy.history.CanUndo());
  EXPECT_TRUE(doc.history.CanUndo());
}

TEST(History, ManyCellsWrittenByOneCommandAreOneStep) {
  Document doc = Chain(30);
  Type(doc, 1, Grid::Length, "10");  // pending before the command: a step of its own
  doc.grid.SetText(2, Grid::Length, "20");
  // The copy is taken with the "20" still uncommitted, because undoing the command has to stop
  // exactly there.
  const Document before = doc;
  EXPECT_TRUE(RecordStep(doc, [&doc] {
    for (int r = 1; r <= 30; r += 2) doc.grid.SetText(r, Grid::Diameter, "160");
  }));
  // One step is the typed "10", one the waiting "20" that RecordStep commits first, and one the 15
  // diameters written in odd rows.
  EXPECT_EQ(doc.history.UndoCount(), 3);
  doc.history.Undo(doc);
  EXPECT_EQ(DocumentDifference(doc, before), "");
}

TEST(History, ACalculationAfterAnUndoKeepsTheRedoAndACheckRemovingRowsDropsIt) {
  Document doc = Chain(5);
  Type(doc, 2, Grid::Length, "250");
  doc.history.Undo(doc);
  Calculate(doc, "1.5");  // the rows keep their places
  ASSERT_TRUE(doc.history.CanRedo());
  doc.history.Redo(doc);
  EXPECT_EQ(doc.grid.Text(2, Grid::Length), "250");
  // The redone step replaces row 2, so row 3 keeps its flow from the calculation.
  EXPECT_EQ(doc.grid.Text(3, Grid::Flow), "1.5");
  EXPECT_FALSE(doc.flags.ResultsShown);  // row 2 is back as it was, without results
  doc.history.Undo(doc);
  doc.grid.RemoveRow(4);
  // A removed row shifts the places of those below it, so the step waiting to be redone no longer
  // fits the table and is dropped.
  doc.history.Absorb(doc);
  EXPECT_FALSE(doc.history.CanRedo());
}

TEST(History, ANewStepAfterAnUndoDropsTheStepsToRedo) {
  Document doc = Chain(3);
  Type(doc, 1, Grid::Length, "10");
  doc.history.Undo(doc);
  ASSERT_TRUE(doc.history.CanRedo());
  Type(doc, 3, Grid::Length, "30");
  EXPECT_FALSE(doc.history.CanRedo());
  // With nothing to redo the call returns no place and changes no cell.
  EXPECT_FALSE(doc.history.Redo(doc).has_value());
  EXPECT_EQ(doc.grid.Text(1, Grid::Length), "100");
}

// A step keeps the rows it changed, however far apart, not the rows between them.
struct FarCase {
  // `change` is a plain function pointer, so the lambdas in the table below must not capture
  // anything.
  const char* label;
  void (*change)(TextGrid& grid);
};

const FarCase kFarCases[] = {
    {"RowMovedToTheEnd", [](TextGrid& g) { g.MoveRow(1, g.RowCount() - 1); }},
    {"RowMovedToTheTop", [](TextGrid& g) { g.MoveRow(g.RowCount() - 2, 1); }},
    {"ScatteredRowsRemoved",
     [](TextGrid& g) {
       g.RemoveRowsIf(1, [](int r) { return r != 3 && r != 1000 && r != 1990; });
     }},
    {"ScatteredCellsTyped",
     [](TextGrid& g) {
       for (int r : {2, 700, 1999}) g.SetText(r, Grid::Diameter, "150");
     }},
    {"RowsInsertedApart",
     [](TextGrid& g) {
       // The far row goes in first; the insertion at 10 then pushes it to 1501, so both shifts
       // have to be undone together.
       g.InsertRow(1500);
       g.InsertRow(10);
     }},
};

class FarChange : public ::testing::TestWithParam<FarCase> {};

TEST_P(FarChange, IsKeptInAFewRows) {
  Document doc = Chain(2000);
  const Document before = doc;
  GetParam().change(doc.grid);
  ASSERT_TRUE(doc.history.Commit(doc));
  const Document after = doc;
  // The average size of a row in the starting state is the measure: a step must stay below 12 such
  // rows, though the changes lie up to 2000 rows apart.
  const std::size_t oneRow = doc.history.BaselineBytes() / 2000;
  EXPECT_LT(doc.history.StepBytes(), 12 * oneRow);
  doc.history.Undo(doc);
  EXPECT_EQ(DocumentDifference(doc, before), "");
  doc.history.Redo(doc);
  EXPECT_EQ(DocumentDifference(doc, after), "");
}

INSTANTIATE_TEST_SUITE_P(History, FarChange, ::testing::ValuesIn(kFarCases),
                         test::CaseName<FarCase>);

}  // namespace
}  // namespace telva
