/*
 * Runs the table editing commands on small documents: computing a segment's length, spreading a
 * micro-region's demand, editing groups of segments and searching for nodes. A test fills the
 * grid, sets the row count by hand, calls the command with a ScriptedDialogs object and then
 * compares the cell texts, the modified flag and the messages shown. Rows and segment numbers are
 * separate things here: commands that select by number are given texts, while the grid is read by
 * row. Refused commands have to leave the cells as they were, so the starting texts are chosen to
 * make an unwanted write visible.
 */
#include "model/EditingTools.h"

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

// W1 ends row 1 at X 0, Y 0, T 100; row 2 runs from W1 to W2.
Document LengthNetwork(const std::string& x, const std::string& y, const std::string& t) {
  Document doc = NewDocument();
  // The old length "7" differs from the lengths the cases compute, so finding it again shows that
  // nothing was written.
  SetRows(doc.grid, {NetRow("1", "Z", "W1", "10", "0", "100", "0", "0"),
                     NetRow("2", "W1", "W2", "7", "0", t, x, y)});
  // SetRows fills the grid and nothing else, so the count has to be brought in line with the two
  // rows.
  doc.counts.SegmentRowCount = 2;
  return doc;
}

// `length` is the text expected in row 2 after the call, which for a refused computation is the
// old "7".
struct LengthCase {
  const char* name;
  const char* x;
  const char* y;
  const char* t;
  LengthResult result;
  const char* length;
};

class SegmentLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SegmentLength, FromTheStartNodesData) {
  const LengthCase& c = GetParam();
  Document doc = LengthNetwork(c.x, c.y, c.t);
  ScriptedDialogs dialogs;
  EXPECT_EQ(ComputeSegmentLength(doc, 2, dialogs), c.result);
  EXPECT_EQ(doc.grid.Text(2, Grid::Length), c.length);
  EXPECT_EQ(dialogs.shown().empty(), c.result == LengthResult::Written);
  // The cases end in Written or Overflow. Written is silent and marks the document modified;
  // Overflow shows a dialog and leaves both the flag and the old length alone.
  EXPECT_EQ(doc.flags.DataModified, c.result != LengthResult::Overflow);
}

// With terrain 110 against 100 the length is the root of 900 + 1600 + 100 = 2600, so 50.99. An
// empty Y gives a plain "0" instead of an error. 46340 squared is 2147395600 and still fits 32
// bits; twice 40000 squared is 3200000000 and does not. In the last case the difference itself,
// 2147483648, is one more than a signed 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentLength,
    ::testing::Values(
        LengthCase{"Plane", "30", "40", "100", LengthResult::Written, "50.00"},
        LengthCase{"WithTerrain", "30", "40", "110", LengthResult::Written, "50.99"},
        LengthCase{"EmptyY", "30", "", "100", LengthResult::Written, "0"},
        LengthCase{"LargestSquareSum", "46340", "0", "100", LengthResult::Written, "46340.00"},
        LengthCase{"SquaresBeyond32Bits", "40000", "40000", "100", LengthResult::Overflow, "7"},
        LengthCase{"DifferenceBeyond32Bits", "-2147483648", "0", "100", LengthResult::Overflow,
                   "7"}),
    CaseName<LengthCase>);

// W2 lies at X 3, Y 4 and terrain 5, the source at X 0, Y 0 and the same terrain, so the length is
// the root of 9 + 16. The name W0 stands in no row as an end node, which makes the source table
// the place it is found.
TEST(SegmentLength, StartNodeFromASourceOrNowhere) {
  Document doc = LengthNetwork("3", "4", "5");
  SetRows(doc.zrodlaGrid, {{"W0", "150", "5", "0", "0"}});
  doc.grid.SetText(2, Grid::StartNode, "W0");
  ScriptedDialogs dialogs;
  ComputeSegmentLength(doc, 2, dialogs);
  EXPECT_EQ(doc.grid.Text(2, Grid::Length), "5.00");
  doc.grid.SetText(2, Grid::StartNode, "Q");
  EXPECT_EQ(ComputeSegmentLength(doc, 2, dialogs), LengthResult::NodeUnknown);
  // An unknown start node empties the old length, unlike an overflow, which keeps it.
  EXPECT_EQ(doc.grid.Text(2, Grid::Length), "");
  // Both calls share one dialogs object, so a single text also proves that the first call was
  // silent.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"brak danych dla węzła Q"});
}

Document MicroRegion(std::vector<std::string> lengths) {
  Document doc = NewDocument();
  // Row 0 carries no segment; the length at index r - 1 therefore belongs to row r.
  doc.grid.SetRowCount(static_cast<int>(lengths.size()) + 1);
  for (int r = 1; r <= static_cast<int>(lengths.size()); ++r) {
    doc.grid.SetText(r, Grid::Number, std::to_string(r));
    doc.grid.SetText(r, Grid::Length, lengths[static_cast<std::size_t>(r - 1)]);
    doc.grid.SetText(r, Grid::SegmentDemand, "0");
  }
  doc.counts.SegmentRowCount = static_cast<int>(lengths.size());
  return doc;
}

TEST(MicroRegion, DemandSpreadByLength) {
  Document doc = MicroRegion({"100", "50", "0", "50"});
  // This record shares the cell that the command writes to, so that the test can see whether it
  // outlives the new text.
  doc.grid.SetRecord(2, Grid::SegmentDemand, TPrzylaczeList{{TPrzylacze{"P", 1.0, 1.0, {}}}});
  doc.grid.SetRecord(3, Grid::Number, TWycof{true});  // withdrawn rows count too
  ScriptedDialogs dialogs;
  EXPECT_TRUE(DistributeMicroRegionDemand(doc, 12.0, dialogs));
  // The lengths add up to 200, so row 1 gets 12 * 100 / 200 = 6.00. Row 3 with length 0 gets
  // "0.00" in place of its "0", and row 3 being withdrawn does not take its length out of the sum.
  const std::vector<std::string> expected = {"6.00", "3.00", "0.00", "3.00"};
  for (int r = 1; r <= 4; ++r)
    EXPECT_EQ(doc.grid.Text(r, Grid::SegmentDemand), expected[static_cast<std::size_t>(r - 1)]);
  EXPECT_TRUE(doc.grid.HasRecord(2, Grid::SegmentDemand));
  EXPECT_EQ(
      dialogs.Texts(),
      std::vector<std::string>{"Obliczone pobory odcinkowe zostały wpisane do Tabeli Opisu Sieci"});
  EXPECT_TRUE(doc.flags.DataModified);
}

// One list has a length that is no number, the other adds up to 0 and leaves nothing to divide by.
// Both must return false before the first demand is written, even though "100" in row 1 is usable.
TEST(MicroRegion, BadOrZeroLengthsChangeNothing) {
  for (const std::vector<std::string>& lengths :
       {std::vector<std::string>{"100", "x5", "50"}, std::vector<std::string>{"0", "", "-"}}) {
    Document doc = MicroRegion(lengths);
    ScriptedDialogs dialogs;
    EXPECT_FALSE(DistributeMicroRegionDemand(doc, 12.0, dialogs));
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(doc.grid.Text(r, Grid::SegmentDemand), "0");
    EXPECT_EQ(dialogs.Texts().back(), "Najpierw proszę wypełnić Tabelę Opisu Sieci");
    // The unreadable "x5" brings one more message ahead of the common last one; empty and "-"
    // lengths count as 0 without a message.
    EXPECT_EQ(dialogs.Texts().size(), lengths[1] == "x5" ? 2u : 1u);
    EXPECT_FALSE(doc.flags.DataModified);
  }
}

// Segments 1..9 and 12 in one chain.
Document GroupNetwork() {
  Document doc = NewDocument();
  // Rows 1 to 7 carry their own number and row 8 carries number 12, so a mix-up of row and number
  // shows in the last row.
  SetRows(doc.grid, {NetRow("1", "A", "B"), NetRow("2", "B", "C"), NetRow("3", "C", "D"),
                     NetRow("4", "D", "E"), NetRow("5", "E", "F"), NetRow("6", "F", "G"),
                     NetRow("7", "G", "H"), NetRow("12", "H", "I")});
  doc.counts.SegmentRowCount = 8;
  return doc;
}

// `changed` lists the segment numbers as texts in the order the command reports them, repeats
// included.
struct SelectionCase {
  const char* name;
  const char* selection;
  std::vector<std::string> changed;
};

class GroupSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(GroupSelection, SelectsInItemOrderAndRowOrder) {
  const SelectionCase& c = GetParam();
  Document doc = GroupNetwork();
  ScriptedDialogs dialogs;
  // A roughness change keeps every row in place, so the reported list depends on the selection
  // alone.
  GroupEditRequest request{.selection = c.selection, .changeRoughness = true, .roughness = "1"};
  const GroupEditOutcome out = ApplyGroupEdit(doc, request, "0.1", dialogs);
  // A selection that matches no row, such as "012", still counts as applied and shows no message.
  EXPECT_TRUE(out.applied);
  EXPECT_EQ(out.changed, c.changed);
  EXPECT_TRUE(dialogs.shown().empty());
}

// Single items are compared as text, so "012" misses segment 12, while range bounds are read as
// integers and "011-013" finds it. Bounds may stand in either order. An open "6-" at the end
// selects 6 and not the rows after it. "12, 1-2, 9" comes out in the order of the table, with 9
// dropped because no row carries it.
INSTANTIATE_TEST_SUITE_P(Cases, GroupSelection,
                         ::testing::Values(SelectionCase{"Downwards", "5-3", {"3", "4", "5"}},
                                           SelectionCase{"Upwards", " 2 - 4 ", {"2", "3", "4"}},
                                           SelectionCase{"NumberTwice", "7,7", {"7", "7"}},
                                           SelectionCase{"LeadingZeroIsAnotherNumber", "012", {}},
                                           SelectionCase{
                                               "LeadingZeroInARangeBound", "011-013", {"12"}},
                                           SelectionCase{"OpenEndAtTheEnd", "1, 6-", {"1", "6"}},
                                           SelectionCase{"Mixed", "12, 1-2, 9", {"1", "2", "12"}},
                                           SelectionCase{"EqualBounds", "4-4", {"4"}}),
                         CaseName<SelectionCase>);

TEST(GroupEdit, WithdrawTwiceLeavesTheSegmentAsItWas) {
  Document doc = GroupNetwork();
  ScriptedDialogs dialogs;
  // A number listed twice is edited twice, so the two toggles cancel out; the single toggle below
  // then withdraws the segment.
  ApplyGroupEdit(doc, {.selection = "7,7", .toggleWithdrawn = true}, "0.1", dialogs);
  EXPECT_FALSE(SegmentIsWithdrawn(doc.grid, 7));
  ApplyGroupEdit(doc, {.selection = "7", .toggleWithdrawn = true}, "0.1", dialogs);
  EXPECT_TRUE(SegmentIsWithdrawn(doc.grid, 7));
}

struct RefusedCase {
  const char* name;
  const char* selection;
  const char* message;
};

class GroupSelectionRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(GroupSelectionRefused, ReportedAndNothingChanges) {
  const RefusedCase& c = GetParam();
  Document doc = GroupNetwork();
  const Document before = doc;
  ScriptedDialogs dialogs;
  // Removing rows makes a partial edit visible: in "1, 3-4.5" the valid first item would already
  // have cost row 1 if items were applied before the whole selection was read.
  const GroupEditOutcome out =
      ApplyGroupEdit(doc, {.selection = c.selection, .removeRows = true}, "0.1", dialogs);
  EXPECT_FALSE(out.applied);
  EXPECT_TRUE(out.changed.empty());
  ASSERT_EQ(dialogs.Texts().size(), 1u);
  EXPECT_EQ(dialogs.Texts()[0], c.message);
  for (int r = 1; r < before.grid.RowCount(); ++r)
    EXPECT_EQ(doc.grid.RowAt(r), before.grid.RowAt(r));
  EXPECT_FALSE(doc.flags.DataModified);
}

// "6-" is refused here because another item follows it. 99999999999 does not fit 32 bits and is
// reported as a bad bound, while both bounds of "2000000000-1" fit and the number of segments
// covered is what exceeds 99999.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupSelectionRefused,
    ::testing::Values(
        RefusedCase{"BoundNotAnInteger", "1, 3-4.5",
                    "Błąd w zakresie \"3-4.5\": granice zakresu muszą być liczbami "
                    "całkowitymi. Nie dokonano żadnych zmian."},
        RefusedCase{"MissingStartBound", "-5",
                    "Błąd w zakresie \"-5\": granice zakresu muszą być liczbami całkowitymi. "
                    "Nie dokonano żadnych zmian."},
        RefusedCase{"OpenEndBeforeAnotherItem", "6-, 1",
                    "Błąd w zakresie \"6-\": granice zakresu muszą być liczbami całkowitymi. "
                    "Nie dokonano żadnych zmian."},
        RefusedCase{"BoundBeyond32Bits", "1-99999999999",
                    "Błąd w zakresie \"1-99999999999\": granice zakresu muszą być liczbami "
                    "całkowitymi. Nie dokonano żadnych zmian."},
        RefusedCase{"RangeTooLong", "1, 2000000000-1",
                    "Zakres \"2000000000-1\" jest zbyt długi: obejmuje więcej niż 99999 numerów "
                    "odcinków. Nie dokonano żadnych zmian."}),
    CaseName<RefusedCase>);

TEST(GroupEdit, ChangesInTheirOrder) {
  Document doc = GroupNetwork();
  TMOporList losses = NewLocalLossList();
  losses.Items[2].Count = 3;
  losses.Items[2].Zeta = 0.5;
  // Row 8 carries number 12, which is how `lossesFrom` refers to it below.
  doc.grid.SetRecord(8, Grid::LocalLosses, losses);
  doc.grid.SetText(8, Grid::LocalLosses, "3 szt");
  doc.settings.SizingCriterion = true;
  ScriptedDialogs dialogs;
  GroupEditRequest request{.selection = "1-2",
                           .changeDiameter = true,
                           .diameter = "150/1.5",
                           .changeLocalLosses = true,
                           .lossesFrom = "12"};
  ApplyGroupEdit(doc, request, "0.1", dialogs);
  // With the sizing criterion on, the diameter is padded with 25 spaces ahead of the slash.
  EXPECT_EQ(doc.grid.Text(1, Grid::Diameter), "150" + std::string(25, ' ') + "/1.5");
  EXPECT_EQ(doc.grid.Text(3, Grid::Diameter), "100");
  EXPECT_EQ(doc.grid.Text(2, Grid::LocalLosses), "3 szt");
  const TMOporList* copied = doc.grid.Record<TMOporList>(2, Grid::LocalLosses);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Items[2].Count, 3);
  // The copied list takes over the count of 3 but not the 0.5 entered for the source segment.
  EXPECT_EQ(copied->Items[2].Zeta, 0.0);

  // Velocity criterion; a reference number no row carries empties column 13.
  doc.settings.SizingCriterion = false;
  request.diameter = "I200";
  request.lossesFrom = "99";
  ApplyGroupEdit(doc, request, "0.1", dialogs);
  // A diameter given without a slash gets "/1.0" added, here without padding.
  EXPECT_EQ(doc.grid.Text(1, Grid::Diameter), "I200/1.0");
  EXPECT_EQ(doc.grid.Text(1, Grid::LocalLosses), "");
  EXPECT_NE(doc.grid.Record<TMOporList>(2, Grid::LocalLosses), nullptr);  // its own list stays
}

TEST(GroupEdit, RemovingRowsLeavesTheOthersOrOneNewRow) {
  Document doc = GroupNetwork();
  ScriptedDialogs dialogs;
  GroupEditOutcome out =
      ApplyGroupEdit(doc, {.selection = "2-3", .removeRows = true}, "0.1", dialogs);
  EXPECT_FALSE(out.tableEmptied);
  EXPECT_EQ(doc.counts.SegmentRowCount, 6);
  // Eight rows less two leave six, and segment 4 moves up to row 2.
  EXPECT_EQ(doc.grid.Text(2, Grid::Number), "4");

  out = ApplyGroupEdit(doc, {.all = true, .removeRows = true}, "0.3", dialogs);
  EXPECT_TRUE(out.tableEmptied);
  EXPECT_EQ(out.changed.size(), 6u);
  // Row 0 and one fresh row remain, and the fresh row is not counted as a segment. Its roughness
  // is the text passed as the third argument, "0.3" in this call.
  EXPECT_EQ(doc.grid.RowCount(), 2);
  EXPECT_EQ(doc.counts.SegmentRowCount, 0);
  for (int c = Grid::SegmentDemand; c <= Grid::Y; ++c) EXPECT_EQ(doc.grid.Text(1, c), "0");
  EXPECT_EQ(doc.grid.Text(1, Grid::Roughness), "0.3");
  EXPECT_EQ(doc.grid.Text(1, Grid::LocalLosses), "0 szt");
  EXPECT_EQ(doc.grid.Text(1, Grid::Pump), "-");
  EXPECT_EQ(doc.grid.Text(1, Grid::Margin), "*");
}

TEST(NodeSearch, BelowTheCurrentRowOnly) {
  Document doc = GroupNetwork();
  doc.grid.SetText(5, Grid::EndNode, " C ");
  ScriptedDialogs dialogs;
  // The given row is itself left out of the search: from 0 the C in row 2 is found, from 2 the
  // next one in row 5, whose surrounding spaces are ignored.
  EXPECT_EQ(FindNodeBelow(doc, NodeColumn::End, "C", 0, dialogs), 2);
  EXPECT_EQ(FindNodeBelow(doc, NodeColumn::End, "C", 2, dialogs), 5);
  EXPECT_EQ(FindNodeBelow(doc, NodeColumn::Start, "C", 1, dialogs), 3);
  EXPECT_TRUE(dialogs.shown().empty());
  // The search does not wrap round to the top. It returns 0, which is no segment row, and names
  // the column and node in a message.
  EXPECT_EQ(FindNodeBelow(doc, NodeColumn::End, "I", 8, dialogs), 0);  // from the last row
  EXPECT_EQ(FindNodeBelow(doc, NodeColumn::Start, "A", 1, dialogs), 0);
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"W wierszach od aktualnie zaznaczonego do końca tabeli nie "
                                      "znaleziono węzła końcowego I",
                                      "W wierszach od aktualnie zaznaczonego do końca tabeli nie "
                                      "znaleziono węzła początkowego A"}));
}

TEST(LengthMode, Messages) {
  EXPECT_EQ(LengthModeMessage(false), "Program nie oblicza długości odcinków.");
  const std::string on = LengthModeMessage(true);
  // Searching backwards from position 0 can match at the very start alone, so this tests how the
  // text begins.
  EXPECT_EQ(on.rfind("Uwaga! W momencie każdorazowego uaktywnienia komórki w kolumnie \"L[m]\"", 0),
            0u);
  EXPECT_NE(on.find("do komórki.\n\rObliczenie"), std::string::npos);
}

}  // namespace
}  // namespace telva
