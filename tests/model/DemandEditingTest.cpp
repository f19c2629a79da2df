/*
 * Checks the editing of demand lists, which are trees of entries with a name, a flow, a multiplier
 * and child entries. One level of the tree is edited at a time as a table of texts:
 * LoadDemandTable fills it, the edit and row functions change it, and DemandTableEntries and
 * DemandTableSum read it back. The sum then goes into the cell that the list belongs to, a network
 * cell for level 1 or the flow cell of the row above for a lower level, and the list is attached
 * to that cell as a record. Children travel with their row as such records. Answers to questions
 * are queued with Prepare before the call that asks.
 */
#include "model/DemandEditing.h"

#include "model/NumberText.h"
#include "model/Tables.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace telva {
namespace {

using test::ScriptedDialogs;

// A table of rows (name, flow, multiplier) as the user typed them.
TextGrid Table(int level, std::initializer_list<std::array<std::string, 3>> rows) {
  TextGrid table = MakeDemandTable(level);
  // Row 0 holds the headings, so the table is one row longer than the list and the data start at
  // row 1.
  table.SetRowCount(static_cast<int>(rows.size()) + 1);
  int row = 1;
  for (const auto& cells : rows) {
    table.SetText(row, DemandTable::Lp, IntText(row));
    // The texts go in without EditDemandCell, so a test can place unreadable ones without a
    // dialog.
    table.SetText(row, DemandTable::Name, cells[0]);
    table.SetText(row, DemandTable::Flow, cells[1]);
    table.SetText(row, DemandTable::Multiplier, cells[2]);
    ++row;
  }
  return table;
}

// Reads the row numbers as shown, without the heading row, to check that they run on without gaps
// after rows are inserted or deleted.
std::vector<std::string> Lps(const TextGrid& table) {
  std::vector<std::string> lps;
  for (int r = 1; r < table.RowCount(); ++r) lps.push_back(table.Text(r, DemandTable::Lp));
  return lps;
}

TPrzylacze Entry(std::string name, double flow, double multiplier,
                 std::vector<TPrzylacze> children = {}) {
  return TPrzylacze{std::move(name), flow, multiplier, std::move(children)};
}

// A network table whose row 1 has a segment demand cell.
Document DocWithDemand(const std::string& text) {
  Document doc = NewDocument();
  doc.grid.SetText(1, Grid::Number, "5");
  doc.grid.SetText(1, Grid::SegmentName, "ul. Ogrodowa");
  doc.grid.SetText(1, Grid::StartNode, "A");
  doc.grid.SetText(1, Grid::EndNode, "B");
  doc.grid.SetText(1, Grid::SegmentDemand, text);
  // The flags are set last, to the state after a finished calculation with nothing left to save. A
  // test can then see which of them an insertion or an edit turns over.
  doc.flags = StateFlags{};
  doc.flags.ResultsShown = true;
  doc.flags.AnalysisStale = false;
  return doc;
}

TEST(DemandTexts, LevelsDifferOnlyWhereTheEditorsDo) {
  EXPECT_EQ(DemandTexts(1, Grid::SegmentDemand).insertButton, "&Wstaw sumę do odcinka");
  EXPECT_EQ(DemandTexts(1, Grid::NodeDemand).insertButton, "&Wstaw sumę do węzła");
  EXPECT_EQ(DemandTexts(1, Grid::NodeDemand).insertHint,
            "Sumuje i wstawia sumę do węzła wymienionego w tytule");
  EXPECT_EQ(DemandTexts(2, 0).insertButton, "&Wstaw sumę do przyłącza");
  EXPECT_EQ(DemandTexts(2, 0).replaceQuestion, "Czy zastąpić poprzednią liczbę ");
  EXPECT_EQ(DemandTexts(3, 0).replaceQuestion, "Czy zastąpić poprzednią liczbę ");
  EXPECT_EQ(DemandTexts(4, 0).nameHeading, "Identyfikator licznika (nr mieszkania, nazwisko)");
  // Level 4 is the deepest, so it offers no way further down.
  EXPECT_FALSE(DemandTexts(4, 0).nextLevel);
  EXPECT_TRUE(DemandTexts(3, 0).nextLevel);
  EXPECT_FALSE(DemandTexts(1, 0).nameSuggestion);
  EXPECT_EQ(DemandTexts(1, 0).flowHeading, "Strumień");
  // The space at the end belongs to the text at level 2 and is absent at level 1; both are checked
  // exactly.
  EXPECT_EQ(DemandTexts(2, 0).flowHeading, "Strumień ");

  const Document doc = DocWithDemand("0");
  // For a segment the caption is put together from the number, the name and both nodes of the row.
  // For a node demand it names the end node only, since that is the node the row describes.
  EXPECT_EQ(DemandCaption(doc.grid, 1, Grid::SegmentDemand),
            "Przyłącza do odcinka: 5 ul. Ogrodowa (A - B)");
  EXPECT_EQ(DemandCaption(doc.grid, 1, Grid::NodeDemand), "Przyłącza do węzła: B");
  EXPECT_EQ(DemandCaption(3, "Dom 7"), "Odgałęzienia od: Dom 7 (Trzeci poziom rozgałęzień)");
  // The caption adds a space of its own before the unit, so a unit that begins with one gives two.
  EXPECT_EQ(DemandSumCaption({1.0, " l/s"}), "Suma strumieni  l/s:");
}

TEST(DemandTable, LoadsEntriesWithTheirChildrenOrOneSuggestedRow) {
  const DemandEditorState state{2.5, "m3/h"};
  TextGrid table = MakeDemandTable(2);
  // Without a list the table gets one row to start from: the suggested name, an empty flow and the
  // last multiplier used, 2.5.
  LoadDemandTable(table, nullptr, "Dom 7", state);
  ASSERT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.Text(1, DemandTable::Lp), "1");
  EXPECT_EQ(table.Text(1, DemandTable::Name), "Dom 7");
  EXPECT_EQ(table.Text(1, DemandTable::Flow), "");
  EXPECT_EQ(table.Text(1, DemandTable::Multiplier), "2.5");

  const std::vector<TPrzylacze> source = {Entry("a", 0.123456789, 3, {Entry("m", 1, 1)}),
                                          Entry("b", 2, 1)};
  // The same table is loaded again, so the suggested row has to go: two entries and the heading
  // make three rows. The name is used only when there is no list.
  LoadDemandTable(table, &source, "ignored", state);
  ASSERT_EQ(table.RowCount(), 3);
  // The flow is written with eight significant digits, so 0.123456789 is rounded in the table.
  EXPECT_EQ(table.Text(1, DemandTable::Flow), "0.12345679");
  EXPECT_EQ(table.Text(2, DemandTable::Name), "b");
  ASSERT_NE(table.Record<TPrzylaczeList>(1, DemandTable::Flow), nullptr);
  EXPECT_EQ(table.Record<TPrzylaczeList>(1, DemandTable::Flow)->Items, source[0].Children);
  // An entry without children gets no record at all, not an empty list, so the presence of a
  // record means that there are branches below.
  EXPECT_EQ(table.Record<TPrzylaczeList>(2, DemandTable::Flow), nullptr);
  // The rows carry copies: the source is not touched by editing the table.
  table.SetRecord(1, DemandTable::Flow, std::monostate{});
  EXPECT_EQ(source[0].Children.size(), 1u);
}

TEST(DemandTable, SumReadsCellsByTheRealRuleAndUnreadableCellsCountZero) {
  const TextGrid table = Table(
      1,
      {{"a", "0.5", "4"}, {"b", "0,5", "2"}, {"c", ".5", ""}, {"d", "x", "3"}, {"e", "0.5", "1"}});
  // The rows give 0.5 * 4 = 2, 0.5 * 2 = 1, 0 for the empty multiplier, 0 for the flow x and 0.5 *
  // 1 = 0.5, in all 3.5. A decimal comma and a missing leading zero are both readable.
  EXPECT_DOUBLE_EQ(DemandTableSum(table), 3.5);
  const std::vector<TPrzylacze> entries = DemandTableEntries(table);
  // Rows that add nothing to the sum still become entries, so no name is lost when the list is
  // stored.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[1].Flow, 0.5);
  EXPECT_EQ(entries[2].Multiplier, 0.0);
  EXPECT_EQ(entries[3].Flow, 0.0);
}

TEST(DemandTable, EditingAMultiplierMakesItTheLastOneAndMarksTheDocument) {
  Document doc = DocWithDemand("0");
  DemandEditorState state;
  TextGrid table = MakeDemandTable(1);
  ScriptedDialogs dialogs;
  EditDemandCell(doc, state, table, 1, DemandTable::Multiplier, "2", dialogs);
  EXPECT_EQ(state.LastMultiplier, 2.0);
  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
  // The unreadable text stays in the cell, but the remembered multiplier remains the last readable
  // one. Otherwise the next new row would start with a bad number.
  EditDemandCell(doc, state, table, 1, DemandTable::Multiplier, "2x", dialogs);
  EXPECT_EQ(state.LastMultiplier, 2.0);
  EXPECT_EQ(table.Text(1, DemandTable::Multiplier), "2x");
  EditDemandCell(doc, state, table, 1, DemandTable::Flow, "1,5", dialogs);
  EditDemandCell(doc, state, table, 1, DemandTable::Name, "x", dialogs);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Błąd w zapisie liczby: 2x"});
  // A copied grid is independent: the row added to the original below must not appear in the copy,
  // which keeps its heading and one row.
  const TextGrid after = table;
  InsertDemandRowAtEnd(table, "", state);
  EXPECT_EQ(table.Text(2, DemandTable::Multiplier), "2");
  EXPECT_EQ(after.RowCount(), 2);
}

TEST(DemandTable, InsertBetweenMovesRowsWithTheirChildrenAndRenumbers) {
  const DemandEditorState state{3, ""};
  TextGrid table = Table(2, {{"a", "1", "1"}, {"b", "2", "1"}, {"c", "3", "1"}});
  // The children hang on row b, the one that the insertion pushes down, to show that records move
  // together with the texts.
  table.SetRecord(2, DemandTable::Flow, TPrzylaczeList{{Entry("m", 1, 2)}});
  // The result is the number of the new row. It takes place 2 with the suggested name and the
  // multiplier 3 from the state, and must not inherit the children that were there; b and its
  // record move to row 3.
  EXPECT_EQ(InsertDemandRowBetween(table, 2, "Dom", state), 2);
  EXPECT_EQ(Lps(table), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(table.Text(2, DemandTable::Name), "Dom");
  EXPECT_EQ(table.Text(2, DemandTable::Flow), "");
  EXPECT_EQ(table.Text(2, DemandTable::Multiplier), "3");
  EXPECT_FALSE(table.HasRecord(2, DemandTable::Flow));
  EXPECT_EQ(table.Text(3, DemandTable::Name), "b");
  EXPECT_TRUE(table.HasRecord(3, DemandTable::Flow));
  EXPECT_EQ(InsertDemandRowAtEnd(table, "", state), 5);
  EXPECT_EQ(table.Text(5, DemandTable::Lp), "5");
}

TEST(DemandTable, DeleteRowAsksAndKeepsTheOnlyRowEmptied) {
  const DemandEditorState state{4, ""};
  TextGrid table = Table(1, {{"a", "1", "1"}, {"b", "2", "1"}, {"c", "3", "1"}});
  table.SetRecord(3, DemandTable::Flow, TPrzylaczeList{{Entry("m", 1, 2)}});
  ScriptedDialogs dialogs;
  dialogs.Prepare(Answer::No);
  // Zero means that the user said no and nothing changed. Any other result is the row that becomes
  // current.
  EXPECT_EQ(DeleteDemandRow(table, 2, state, dialogs), 0);
  EXPECT_EQ(table.RowCount(), 4);
  dialogs.Prepare(Answer::Yes);
  // Row c moves up from 3 to 2 together with its children and is renumbered. Row 2 still exists,
  // so it stays current.
  EXPECT_EQ(DeleteDemandRow(table, 2, state, dialogs), 2);
  EXPECT_EQ(table.Text(2, DemandTable::Name), "c");
  EXPECT_TRUE(table.HasRecord(2, DemandTable::Flow));
  EXPECT_EQ(Lps(table), (std::vector<std::string>{"1", "2"}));
  // The last row removed: the row above becomes current.
  dialogs.Prepare(Answer::Yes);
  EXPECT_EQ(DeleteDemandRow(table, 2, state, dialogs), 1);
  dialogs.Prepare(Answer::Yes);
  // The table never loses its last data row. Deleting it leaves an empty row with the multiplier
  // from the state, so there is still a row to type in and the sum is 0.
  EXPECT_EQ(DeleteDemandRow(table, 1, state, dialogs), 1);
  ASSERT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.Text(1, DemandTable::Name), "");
  EXPECT_EQ(table.Text(1, DemandTable::Multiplier), "4");
  EXPECT_EQ(DemandTableSum(table), 0.0);
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"Czy skasować wiersz nr 2 ?", "Czy skasować wiersz nr 2 ?",
                                      "Czy skasować wiersz nr 2 ?", "Czy skasować wiersz nr 1 ?"}));

  table = Table(3, {{"a", "1", "1"}, {"b", "2", "1"}});
  // The questions of the deletions are dropped here.
  dialogs.Clear();
  dialogs.Prepare(Answer::No);
  EXPECT_EQ(ClearDemandTable(table, 3, state, dialogs), 0);
  EXPECT_EQ(table.RowCount(), 3);
  dialogs.Prepare(Answer::Yes);
  // As with the single row, clearing leaves the heading and one fresh row, which becomes current.
  EXPECT_EQ(ClearDemandTable(table, 3, state, dialogs), 1);
  EXPECT_EQ(table.RowCount(), 2);
  EXPECT_EQ(dialogs.Texts().back(), "Czy skasować wszystkie odgalęzienia ?");
}

TEST(DemandSumInsertion, IntoAnEmptyCellAsksNothing) {
  Document doc = DocWithDemand("0");
  const TextGrid table = Table(1, {{"a", "0.5", "4"}, {"b", "0.5", "2"}, {"c", "0.5", "1"}});
  ScriptedDialogs dialogs;
  // The 0 in the cell counts as no earlier number, so there is nothing to ask about. The new value
  // is 0.5 * 4 + 0.5 * 2 + 0.5 * 1 = 3.5.
  EXPECT_EQ(InsertDemandSumIntoGrid(doc, table, 1, Grid::SegmentDemand, dialogs),
            SumInsertion::Replaced);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(doc.grid.Text(1, Grid::SegmentDemand), "3.5");
  const auto* list = doc.grid.Record<TPrzylaczeList>(1, Grid::SegmentDemand);
  ASSERT_NE(list, nullptr);
  // The entries are stored beside the number, so the cell keeps both the sum and the rows it was
  // made from.
  EXPECT_EQ(list->Items, DemandTableEntries(table));
  EXPECT_TRUE(doc.flags.DataModified);
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.ResultsShown);
  // A segment demand concerns its segment alone, so the node data stay valid.
  EXPECT_FALSE(doc.flags.NodeDataStale);
  // The node demand is end-node data.
  EXPECT_EQ(InsertDemandSumIntoGrid(doc, table, 1, Grid::NodeDemand, dialogs),
            SumInsertion::Replaced);
  EXPECT_EQ(doc.grid.Text(1, Grid::NodeDemand), "3.5");
  EXPECT_TRUE(doc.flags.NodeDataStale);
}

struct ReplaceCase {
  const char* label;
  std::string old;
  Answer answer;
  SumInsertion result;
  std::string textAfter;
  // True when the cell should end up with the entries of the table, false when it keeps its old
  // list. The same value is expected of DataModified, since a refused replacement changes nothing.
  bool newList;
};

class DemandReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(DemandReplace, DifferentNumberIsReplacedOnlyAfterTheQuestion) {
  const ReplaceCase& c = GetParam();
  Document doc = DocWithDemand(c.old);
  const TPrzylaczeList oldList{{Entry("stary", 2, 1)}};
  doc.grid.SetRecord(1, Grid::SegmentDemand, oldList);
  const TextGrid table = Table(1, {{"a", "0.5", "4"}, {"b", "0.5", "2"}, {"c", "0.5", "1"}});
  ScriptedDialogs dialogs;
  dialogs.Prepare(c.answer);
  EXPECT_EQ(InsertDemandSumIntoGrid(doc, table, 1, Grid::SegmentDemand, dialogs), c.result);
  // The question quotes the old number exactly as it stands in the cell, so 3.5000036 is not
  // rounded to look like the sum.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Czy zastąpić poprzednią liczbę " + c.old +
                                                      " sumą poborów 3.5 ?"});
  EXPECT_EQ(doc.grid.Text(1, Grid::SegmentDemand), c.textAfter);
  const auto* list = doc.grid.Record<TPrzylaczeList>(1, Grid::SegmentDemand);
  ASSERT_NE(list, nullptr);
  // Number and list change together or not at all; otherwise the cell would show a sum that its
  // list does not give. No and Cancel leave the same document behind and differ only in the result
  // returned.
  EXPECT_EQ(*list, c.newList ? TPrzylaczeList{DemandTableEntries(table)} : oldList);
  EXPECT_EQ(doc.flags.DataModified, c.newList);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DemandReplace,
    ::testing::Values(ReplaceCase{"Yes", "2", Answer::Yes, SumInsertion::Replaced, "3.5", true},
                      ReplaceCase{"No", "2", Answer::No, SumInsertion::Kept, "2", false},
                      ReplaceCase{"Cancel", "2", Answer::Cancel, SumInsertion::Cancelled, "2",
                                  false},
                      // Just outside a millionth of the sum.
                      ReplaceCase{"JustOutside", "3.5000036", Answer::No, SumInsertion::Kept,
                                  "3.5000036", false}),
    test::CaseName<ReplaceCase>);

TEST(DemandSumInsertion, NumberWithinAMillionthOfTheSumIsReplacedWithoutAQuestion) {
  // The tolerance is relative: a millionth of 3.5 is 0.0000035. Both inexact numbers here are off
  // by 0.0000034 and count as equal, while 3.5000036 in the cases above is off by 0.0000036 and
  // brings up the question.
  for (const char* old : {"3.5", "3.5000034", "3.4999966"}) {
    Document doc = DocWithDemand(old);
    const TextGrid table = Table(1, {{"a", "0.5", "4"}, {"b", "0.5", "2"}, {"c", "0.5", "1"}});
    ScriptedDialogs dialogs;
    EXPECT_EQ(InsertDemandSumIntoGrid(doc, table, 1, Grid::SegmentDemand, dialogs),
              SumInsertion::Replaced)
        << old;
    EXPECT_TRUE(dialogs.shown().empty()) << old;
    // The cell takes the text of the sum even when the old number was merely close to it.
    EXPECT_EQ(doc.grid.Text(1, Grid::SegmentDemand), "3.5");
  }
}

TEST(DemandSumInsertion, SumOfZeroRemovesTheListAndKeepsTheNumber) {
  Document doc = DocWithDemand("2");
  doc.grid.SetRecord(1, Grid::SegmentDemand, TPrzylaczeList{{Entry("stary", 2, 1)}});
  // The empty flow counts as 0, so the sum is 0 * 1 = 0. That is taken as a list given up: its
  // record goes, while the number 2 stays as one typed by hand, and no question is asked.
  const TextGrid table = Table(1, {{"", "", "1"}});
  ScriptedDialogs dialogs;
  EXPECT_EQ(InsertDemandSumIntoGrid(doc, table, 1, Grid::SegmentDemand, dialogs),
            SumInsertion::ListRemoved);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(doc.grid.Text(1, Grid::SegmentDemand), "2");
  EXPECT_FALSE(doc.grid.HasRecord(1, Grid::SegmentDemand));
  EXPECT_TRUE(doc.flags.DataModified);
}

TEST(DemandSumInsertion, SumThatIsNoFiniteNumberIsRefused) {
  Document doc = DocWithDemand("2");
  // Both cells are readable, but 1e308 * 10 exceeds the largest double and becomes infinite. The
  // refusal has to come before the cell or the flags are touched.
  const TextGrid table = Table(1, {{"a", "1e308", "10"}});
  ScriptedDialogs dialogs;
  EXPECT_EQ(InsertDemandSumIntoGrid(doc, table, 1, Grid::SegmentDemand, dialogs),
            SumInsertion::Refused);
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Suma poborów jest za duża i nie zostanie wstawiona."});
  EXPECT_EQ(doc.grid.Text(1, Grid::SegmentDemand), "2");
  EXPECT_FALSE(doc.flags.DataModified);
}

TEST(DemandSumInsertion, LowerLevelWritesTheSumAndMultiplierOneIntoTheRowAbove) {
  TextGrid above = Table(1, {{"Dom 7", "1", "3"}, {"Dom 9", "1", "1"}});
  const TextGrid branches = Table(2, {{"a", "2", "2"}, {"b", "1", "2"}});
  ScriptedDialogs dialogs;
  dialogs.Prepare(Answer::Yes);
  // The branches give 2 * 2 + 1 * 2 = 6, which differs from the 1 already in the row of Dom 7, so
  // the question is asked.
  EXPECT_EQ(InsertDemandSum(branches, 2, above, 1, DemandTable::Flow, dialogs),
            SumInsertion::Replaced);
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Czy zastąpić poprzednią liczbę 1 sumą poborów 6 ?"});
  EXPECT_EQ(above.Text(1, DemandTable::Flow), "6");
  // The multiplier drops from 3 to 1 because the 6 is already the whole demand of the branches.
  // With the old multiplier it would count as 18.
  EXPECT_EQ(above.Text(1, DemandTable::Multiplier), "1");
  ASSERT_NE(above.Record<TPrzylaczeList>(1, DemandTable::Flow), nullptr);
  EXPECT_EQ(above.Record<TPrzylaczeList>(1, DemandTable::Flow)->Items.size(), 2u);
  // The changed row and the untouched Dom 9 add up to 6 * 1 + 1 * 1 = 7.
  EXPECT_DOUBLE_EQ(DemandTableSum(above), 7.0);
  // The entries going up carry the trees below them.
  const std::vector<TPrzylacze> entries = DemandTableEntries(above);
  EXPECT_EQ(entries[0].Children, DemandTableEntries(branches));
}

}  // namespace
}  // namespace telva
