// The pump catalogue as the page edits it and the pump lists of the segments as the selection
// dialogs change them.
#include "files/PumpCatalogue.h"

#include "hydraulics/Pumps.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telva {
namespace {

// FitCharacteristic comes last because it works from the two points set before it.
TPompa Named(const std::string& name) {
  TPompa pump;
  pump.Name = name;
  pump.Q[0] = 10;
  pump.H[0] = 50;
  pump.Q[1] = 20;
  pump.H[1] = 40;
  FitCharacteristic(pump);
  return pump;
}

// A document with one segment between A and B. With count 0 the pump cell gets no record at all,
// which the dialogs treat differently from a record holding an empty list. The names array limits
// count to 3.
Document WithPumps(int count) {
  Document doc = NewDocument();
  test::SetRows(doc.grid, {test::NetRow("1", "A", "B")});
  if (count > 0) {
    TPompaList list;
    const char* names[] = {"P1", "P2", "P3"};
    for (int i = 0; i < count; ++i) list.Variants.push_back(Named(names[i]));
    doc.grid.SetRecord(1, Grid::Pump, list);
  }
  return doc;
}

// One dialog state: variant 1 to 3 picks the first, second or third pump dialog, and pumps is what
// WithPumps puts in the segment. Where unexpected is set, the fields after it are fillers that the
// test does not look at.
struct StateCase {
  const char* label;
  int pumps;
  int variant;
  bool unexpected;
  const char* cell;  // nullptr: not written
  bool next;
  bool remove;
  const char* status;
};

class PumpDialogRefresh : public ::testing::TestWithParam<StateCase> {};

TEST_P(PumpDialogRefresh, ShowsTheRowsPumps) {
  const StateCase& c = GetParam();
  const Document doc = WithPumps(c.pumps);
  const PumpDialogView view = PumpDialogState(doc, 1, c.variant);
  EXPECT_EQ(view.unexpected, c.unexpected);
  if (c.unexpected) return;
  EXPECT_EQ(view.cell.has_value(), c.cell != nullptr);
  if (c.cell != nullptr && view.cell) {
    EXPECT_EQ(*view.cell, c.cell);
  }
  EXPECT_EQ(view.nextEnabled, c.next);
  EXPECT_EQ(view.removeEnabled, c.remove);
  EXPECT_EQ(view.status, c.status);
}

constexpr const char* kOne = "W odcinku zadeklarowano jedną pompę: P1";
constexpr const char* kTwo = "W odcinku zadeklarowano dwie pompy: P1, P2";
constexpr const char* kThree = "W odcinku zadeklarowano trzy pompy: P1, P2, P3";

// The rows follow from comparing pumps with variant. A state is unexpected when a pump before this
// dialog's own is missing: variant 2 with 0 pumps, variant 3 with 1. Remove is enabled just when
// pumps equals variant, so the last pump goes first. Next needs this dialog's pump to exist and a
// further dialog to follow, so variant 3 has it off even with three pumps.
INSTANTIATE_TEST_SUITE_P(
    Cases, PumpDialogRefresh,
    ::testing::Values(StateCase{"FirstNoList", 0, 1, false, "-", false, false,
                                "Nie ma pompy w odcinku."},
                      StateCase{"FirstOne", 1, 1, false, "P1", true, true, kOne},
                      StateCase{"FirstTwo", 2, 1, false, "P1, P2", true, false, kTwo},
                      StateCase{"FirstThree", 3, 1, false, "P1, P2, P3", true, false, kThree},
                      StateCase{"SecondNoList", 0, 2, true, nullptr, false, false, ""},
                      StateCase{"SecondOne", 1, 2, false, "P1", false, false, kOne},
                      StateCase{"SecondTwo", 2, 2, false, "P1, P2", true, true, kTwo},
                      StateCase{"SecondThree", 3, 2, false, "P1, P2, P3", true, false, kThree},
                      StateCase{"ThirdOne", 1, 3, true, nullptr, false, false, ""},
                      StateCase{"ThirdTwo", 2, 3, false, nullptr, false, false, kTwo},
                      StateCase{"ThirdThree", 3, 3, false, nullptr, false, true, kThree}),
    test::CaseName<StateCase>);

TEST(PumpDialogRefresh, AnEmptyListIsUnexpectedInEveryDialog) {
  Document doc = WithPumps(0);
  // FirstNoList above accepts a segment without a record; the same dialog rejects a record whose
  // list is empty, so the two must not be mixed up.
  doc.grid.SetRecord(1, Grid::Pump, TPompaList{});
  for (int variant = 1; variant <= 3; ++variant) {
    EXPECT_TRUE(PumpDialogState(doc, 1, variant).unexpected) << variant;
  }
}

// One insertion or removal at position variant; after holds the names expected then, which for a
// refused change are those it started with.
struct ChangeCase {
  const char* label;
  int pumps;
  int variant;
  bool insert;  // else remove
  bool changed;
  std::vector<std::string> after;
};

class SegmentPumpChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SegmentPumpChange, ListGrowsFromTheFirstAndShrinksFromTheLast) {
  const ChangeCase& c = GetParam();
  Document doc = WithPumps(c.pumps);
  // Shown results and a fresh analysis are the starting point, so that a change has both flags to
  // turn and a refusal visibly leaves them.
  ShowResultColumns(doc, true);
  doc.flags.AnalysisStale = false;
  const bool changed = c.insert ? InsertSegmentPump(doc, 1, c.variant, Named("N"))
                                : RemoveSegmentPump(doc, 1, c.variant);
  EXPECT_EQ(changed, c.changed);
  std::vector<std::string> names;
  // Without a record the pointer is null and names stays empty, so this cannot tell a released
  // record from an empty list; RemovingTheFirstReleasesTheList looks at that.
  if (const auto* list = doc.grid.Record<TPompaList>(1, Grid::Pump)) {
    for (const TPompa& p : list->Variants) names.push_back(p.Name);
  }
  EXPECT_EQ(names, c.after);
  // A change is an edit: the analysis must be made again and the results are hidden.
  EXPECT_EQ(doc.flags.DataModified, c.changed);
  EXPECT_EQ(doc.flags.AnalysisStale, c.changed);
  EXPECT_EQ(doc.flags.ResultsShown, !c.changed);
}

// An insertion overwrites the pump at its position or appends right after the last one, and is
// refused if that would leave a gap: position 2 of 3 pumps gives P1, N, P3, while position 2 of
// none changes nothing. A removal works on the last pump alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentPumpChange,
    ::testing::Values(
        ChangeCase{"InsertFirstIntoNone", 0, 1, true, true, {"N"}},
        ChangeCase{"InsertFirstOverwritesOnlyTheFirst", 3, 1, true, true, {"N", "P2", "P3"}},
        ChangeCase{"InsertSecondAppends", 1, 2, true, true, {"P1", "N"}},
        ChangeCase{"InsertSecondOverwrites", 3, 2, true, true, {"P1", "N", "P3"}},
        ChangeCase{"InsertThirdAppends", 2, 3, true, true, {"P1", "P2", "N"}},
        ChangeCase{"InsertThirdOverwrites", 3, 3, true, true, {"P1", "P2", "N"}},
        ChangeCase{"NoGapForTheSecond", 0, 2, true, false, {}},
        ChangeCase{"NoGapForTheThird", 1, 3, true, false, {"P1"}},
        ChangeCase{"RemoveTheOnlyPump", 1, 1, false, true, {}},
        ChangeCase{"FirstStaysWhileASecondExists", 2, 1, false, false, {"P1", "P2"}},
        ChangeCase{"RemoveSecondOfTwo", 2, 2, false, true, {"P1"}},
        ChangeCase{"SecondStaysWhileAThirdExists", 3, 2, false, false, {"P1", "P2", "P3"}},
        ChangeCase{"RemoveThird", 3, 3, false, true, {"P1", "P2"}},
        ChangeCase{"NothingToRemove", 0, 1, false, false, {}}),
    test::CaseName<ChangeCase>);

TEST(SegmentPumpChange, RemovingTheFirstReleasesTheList) {
  Document doc = WithPumps(1);
  ASSERT_TRUE(RemoveSegmentPump(doc, 1, 1));
  EXPECT_FALSE(doc.grid.HasRecord(1, Grid::Pump));
}

// GoogleTest builds a new fixture for each test, so no points or pumps carry over. Point fills one
// row: flow in column 0, head in column 1.
class CatalogueEdit : public ::testing::Test {
protected:
  void Point(int row, const std::string& q, const std::string& h) {
    doc.pompgrid.SetText(row, 0, q);
    doc.pompgrid.SetText(row, 1, h);
  }
  Document doc = NewDocument();
  test::ScriptedDialogs dialogs;
};

TEST_F(CatalogueEdit, RowsMovedTogetherAndFittedAsWithoutGaps) {
  Point(2, "10", "50");
  Point(6, "20", "40");
  Point(10, "30", "20");
  ASSERT_TRUE(AddPumpToCatalogue(doc, "P", 1, dialogs));
  const TPompa& pump = doc.pumps.back().pump;
  EXPECT_EQ(pump.PointCount, 3);
  // The fit is by least squares to H = A - B*Q^2. With Q^2 of 100, 400 and 900 against heads 50,
  // 40 and 20, the slope is -12333.3 / 326666.7 = -0.0377551, and A = 36.6667 + 0.0377551 *
  // 466.667 = 54.2857.
  EXPECT_NEAR(pump.CoefA, 54.2857, 1e-4);
  EXPECT_NEAR(pump.CoefB, 0.0377551, 1e-7);
  EXPECT_EQ(pump.FlowUnit, 5);
  EXPECT_TRUE(doc.flags.PumpCatalogueModified);
  EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(CatalogueEdit, PointNoPumpHasIsRefused) {
  // 1e308 m3/h once fitted to a pump of no head at all.
  Point(1, "10", "50");
  Point(2, "1e308", "40");
  Point(3, "30", "-20000");
  EXPECT_FALSE(AddPumpToCatalogue(doc, "P", 1, dialogs));
  // Both bad points are told, in row order, and the good first one is not. The minus sign does not
  // bring -20000 under the head limit.
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{
                "Punkt 2 charakterystyki pompy: 1e308 40 (strumień większy niż 10000 m3/s)",
                "Punkt 3 charakterystyki pompy: 30 -20000 (wysokość podnoszenia większa niż "
                "10000 m)"}));
  EXPECT_EQ(doc.PumpCount(), 0);
  EXPECT_FALSE(doc.flags.PumpCatalogueModified);
}

TEST_F(CatalogueEdit, RemovingMarksTheCatalogueModified) {
  doc.pumps.push_back({"A", Named("A")});
  doc.pumps.push_back({"B", Named("B")});
  // Indices count from 0, so with two pumps 2 is one past the end; a refused index must leave the
  // flag alone.
  EXPECT_FALSE(RemovePumpFromCatalogue(doc, 2));
  EXPECT_FALSE(RemovePumpFromCatalogue(doc, -1));
  EXPECT_FALSE(doc.flags.PumpCatalogueModified);
  ASSERT_TRUE(RemovePumpFromCatalogue(doc, 0));
  ASSERT_EQ(doc.PumpCount(), 1);
  EXPECT_EQ(doc.pumps[0].name, "B");
  EXPECT_TRUE(doc.flags.PumpCatalogueModified);
}

}  // namespace
}  // namespace telva
