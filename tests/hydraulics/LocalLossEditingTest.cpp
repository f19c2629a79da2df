/*
 * Exercises the editing of a segment's local losses, from the text typed into a field to the list
 * stored with the table row. Parameters and counts go into a list of fittings, where for several
 * kinds the count is derived from the parameters and decides whether the fitting is declared.
 * Committing the list writes the piece count into the cell and keeps the record only if there are
 * pieces. The preview turns the same list into lines of text, and may correct tee patterns in it
 * on the way.
 */
#include "hydraulics/LocalLossEditing.h"

#include "hydraulics/LocalLosses.h"
#include "model/Tables.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCases.h"

#include <gtest/gtest.h>

namespace telva {
namespace {

using test::ScriptedDialogs;

// The key is the position in Items and is not checked, so it must lie within the list.
TMOpor& At(TMOporList& list, int key) { return list.Items[static_cast<std::size_t>(key)]; }

struct ParamCase {
  const char* label;
  int key;
  double param1;
  double param2;
  std::int32_t count;
};

class LossCountRule : public ::testing::TestWithParam<ParamCase> {};

// Both parameters go through SetLossParam, and the count left after the second call is the one
// that matters. The panel has to agree with it: declared exactly when the count is above zero.
TEST_P(LossCountRule, CountFollowsFromTheParameters) {
  const ParamCase& c = GetParam();
  TMOporList list = NewLocalLossList();
  SetLossParam(list, c.key, 1, c.param1);
  SetLossParam(list, c.key, 2, c.param2);
  EXPECT_EQ(list.Items[static_cast<std::size_t>(c.key)].Count, c.count);
  EXPECT_EQ(LossPanelDeclared(list, c.key), c.count > 0);
}

// The cones and the diffuser (keys 0, 1 and 3) need both values: 150 with 200 gives 1, but 150
// with 0 gives 0, while a pair of negative values still gives 1. The other keys here go by the
// first parameter alone and want it positive, so a second parameter of 5 does not help key 19.
INSTANTIATE_TEST_SUITE_P(Keys, LossCountRule,
                         ::testing::Values(ParamCase{"ConeWithBoth", 0, 150, 200, 1},
                                           ParamCase{"ConeWithoutLength", 0, 150, 0, 0},
                                           ParamCase{"EndConeWithoutDiameter", 1, 0, 200, 0},
                                           ParamCase{"DiffuserBothNegative", 3, -1, -1, 1},
                                           ParamCase{"ContractionDiameterOnly", 2, 150, 0, 1},
                                           ParamCase{"ContractionNegative", 2, -150, 0, 0},
                                           ParamCase{"ExpansionAtEnd", 4, 200, 0, 1},
                                           ParamCase{"ExpansionAtStart", 5, 80, 0, 1},
                                           ParamCase{"Orifice", 9, 50, 0, 1},
                                           ParamCase{"FreeZeta", 19, 0.7, 0, 1},
                                           ParamCase{"FreeZetaZero", 19, 0, 5, 0}),
                         test::CaseName<ParamCase>);

TEST(LossInputs, NumbersAndCountsFollowTheCellRules) {
  ScriptedDialogs dialogs;
  // A comma is taken as the decimal sign, and an empty field is 0 without a message. Text that
  // cannot be read also gives 0, but with a dialog; the four dialogs are compared at the end in
  // the order of the calls.
  EXPECT_EQ(ReadLossReal("1,5", dialogs), 1.5);
  EXPECT_EQ(ReadLossReal("", dialogs), 0.0);
  EXPECT_EQ(ReadLossReal("1.5x", dialogs), 0.0);
  EXPECT_EQ(ReadLossCount("3", dialogs), 3);
  EXPECT_EQ(ReadLossCount("", dialogs), 0);
  EXPECT_EQ(ReadLossCount("9999", dialogs), 9999);
  EXPECT_EQ(ReadLossCount("10000", dialogs), 0);
  EXPECT_EQ(ReadLossCount("-1", dialogs), 0);
  EXPECT_EQ(ReadLossCount("1.5", dialogs), 0);
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"Błąd w zapisie liczby: 1.5x",
                                      "Liczba sztuk ma być liczbą całkowitą od 0 do 9999: 10000",
                                      "Liczba sztuk ma być liczbą całkowitą od 0 do 9999: -1",
                                      "Błąd w zapisie liczby całkowitej: 1.5"}));
  // Zero is shown as an empty field. The second argument is the number of significant digits, not
  // of decimals: 1.23456789 with 8 becomes 1.2345679.
  EXPECT_EQ(LossInputText(0.0, 8), "");
  EXPECT_EQ(LossInputText(1.23456789, 8), "1.2345679");
  EXPECT_EQ(LossInputText(0.456789, 4), "0.4568");
  EXPECT_EQ(LossCountText(0), "");
  EXPECT_EQ(LossCountText(2), "2");
}

TEST(LossPanels, ElbowPanelsCountWhenARowHasAllThreeValues) {
  // From 10 to 12 the panel number is not an item key: one elbow panel covers several keys. Panel
  // 11 becomes declared through item 13, once that has its R/d, its angle and a count.
  TMOporList list = NewLocalLossList();
  EXPECT_FALSE(LossPanelDeclared(list, 11));  // α = 90 of a new list alone does not count
  SetLossParam(list, 13, 1, 1.5);
  EXPECT_FALSE(LossPanelDeclared(list, 11));
  SetLossCount(list, 13, 2);
  EXPECT_TRUE(LossPanelDeclared(list, 11));
  // Item 11 gets parameters but no count, so it adds nothing to the cell: 2 of item 13, 2 of item
  // 10 and 1 of item 12 make 5.
  for (int key : {10, 11, 12}) {
    SetLossParam(list, key, 1, 1.0);
    SetLossParam(list, key, 2, 45.0);
  }
  SetLossCount(list, 10, 2);
  SetLossCount(list, 12, 1);
  EXPECT_TRUE(LossPanelDeclared(list, 10));
  EXPECT_EQ(LocalLossCellText(list), "5 szt");
  EXPECT_EQ(LossPanelKeys(10), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(LossPanelKeys(12), (std::vector<int>{15, 16}));
}

TEST(LossPanels, GateValveWarnsOutsideItsRangeAndStillCounts) {
  TMOporList list = NewLocalLossList();
  // The opening 1.2 is out of range, yet with one piece the valve still counts. An opening of 0 is
  // out of range too, but there the panel is no longer declared, even though a piece was entered.
  SetLossParam(list, 17, 1, 1.2);
  EXPECT_FALSE(GateValveOutOfRange(list));  // no pieces yet
  SetLossCount(list, 17, 1);
  EXPECT_TRUE(GateValveOutOfRange(list));
  EXPECT_TRUE(LossPanelDeclared(list, 17));
  EXPECT_EQ(LocalLossPieceCount(list), 1);
  SetLossParam(list, 17, 1, 0.25);
  EXPECT_FALSE(GateValveOutOfRange(list));
  SetLossParam(list, 17, 1, 0.0);
  EXPECT_TRUE(GateValveOutOfRange(list));
  EXPECT_FALSE(LossPanelDeclared(list, 17));
}

TEST(LossDevice, UnitCodeFromTheListsWhenDeclared) {
  TMOporList list = NewLocalLossList();
  SetLossParam(list, 20, 1, 5.0);
  // The arguments are positions in two lists counted from 0, and the code is 10·(flow + 1) +
  // (pressure + 1): positions 1 and 5 give 62. Count holds this code for the device, which is why
  // 62 still makes a single piece. While the nominal flow is missing, the code stays 0.
  SetDeviceUnits(list, 1, 5);
  EXPECT_EQ(At(list, 20).Count, 0);  // no flow yet
  SetLossParam(list, 20, 2, 2.0);
  SetDeviceUnits(list, 1, 5);  // hPa, l/s
  EXPECT_EQ(At(list, 20).Count, 62);
  EXPECT_EQ(LocalLossPieceCount(list), 1);
  SetDeviceUnits(list, 0, 0);  // m słupa, kg/h
  EXPECT_EQ(At(list, 20).Count, 11);

  // A declared code decides both positions, and the network's unit is then ignored. Codes 0 and 3
  // carry no flow unit, so the flow position comes from the network's unit, 6 giving position 5.
  EXPECT_EQ(DeviceListsForCode(62, 5), (DeviceListIndices{1, 5}));
  EXPECT_EQ(DeviceListsForCode(0, 6), (DeviceListIndices{0, 5}));
  EXPECT_EQ(DeviceListsForCode(3, 2), (DeviceListIndices{0, 1}));
  // The network's l/min is not in the device's list.
  EXPECT_EQ(DeviceListsForCode(0, 8), (DeviceListIndices{0, 4}));
  // A code that names no unit is shown as an undeclared one.
  EXPECT_EQ(DeviceListsForCode(95, 3), (DeviceListIndices{0, 2}));
}

TEST(LossTees, PicturePositionsAndClearing) {
  // The picture is split into bands of 60: 0 to 59 is pattern 1, 60 to 119 pattern 2, and from 120
  // pattern 3. Position 90 below therefore stores 2.
  EXPECT_EQ(TeePatternAt(0), 1);
  EXPECT_EQ(TeePatternAt(59), 1);
  EXPECT_EQ(TeePatternAt(60), 2);
  EXPECT_EQ(TeePatternAt(119), 2);
  EXPECT_EQ(TeePatternAt(120), 3);
  TMOporList list = NewLocalLossList();
  // The result tells whether there was a tee to clear, so a new list gives false.
  EXPECT_FALSE(ClearTee(list, 7));
  SelectTeePattern(list, 7, TeePatternAt(90));
  EXPECT_EQ(At(list, 7).Count, 1);
  EXPECT_EQ(At(list, 7).Param2, 2.0);
  EXPECT_TRUE(LossPanelDeclared(list, 7));
  EXPECT_TRUE(ClearTee(list, 7));
  EXPECT_EQ(At(list, 7).Count, 0);
  EXPECT_EQ(At(list, 7).Param2, 0.0);
}

TEST(LossCommit, RowKeepsAListOnlyWithPiecesAndItsCellIsRewritten) {
  Document doc = NewDocument();
  // The row has text but no stored list. The working list starts as a new one, so the cell's "2
  // szt" is not read back into it.
  doc.grid.SetText(1, Grid::LocalLosses, "2 szt Z=1.30");
  TMOporList list = LocalLossWorkingList(doc, 1);
  EXPECT_EQ(list, NewLocalLossList());
  SetLossCount(list, 8, 2);
  CommitLocalLosses(doc, 1, list);
  EXPECT_EQ(doc.grid.Text(1, Grid::LocalLosses), "2 szt");
  ASSERT_NE(doc.grid.Record<TMOporList>(1, Grid::LocalLosses), nullptr);
  EXPECT_EQ(LocalLossWorkingList(doc, 1), list);
  // With no pieces left the record is removed, while the cell is still rewritten, as "0 szt".
  SetLossCount(list, 8, 0);
  CommitLocalLosses(doc, 1, list);
  EXPECT_EQ(doc.grid.Text(1, Grid::LocalLosses), "0 szt");
  EXPECT_FALSE(doc.grid.HasRecord(1, Grid::LocalLosses));
}

TEST(LossPreview, LinesOfEveryKindInKeyOrder) {
  TMOporList list = NewLocalLossList();
  // Writes the fields directly, past SetLossParam, so counts and patterns can be set that the
  // editing rules would not produce.
  auto set = [&](int key, double p1, double p2, std::int32_t count, double zeta = 0.0) {
    TMOpor& item = At(list, key);
    item.Param1 = p1;
    item.Param2 = p2;
    item.Count = count;
    item.Zeta = zeta;
  };
  set(0, 150, 200, 1, 0.0123456789);
  set(1, 80, 100, 1);
  set(2, 150, 0, 1);
  set(3, 200, 30, 1);
  set(4, 200, 0, 1);
  set(5, 80, 0, 1);
  set(6, 0, 0.5, 1);  // pattern below 1 becomes 1
  set(7, 0, 7, 1);    // pattern above 3 becomes 2
  set(8, 0, 0, 3, 1.3);
  set(9, 50, 0, 1);
  set(10, 1.5, 90, 2);
  set(13, 1, 90, 1);
  set(15, 2, 45, 1);
  set(17, 0.45, 0, 2, 8.65);
  set(18, 0, 0, 1);
  set(19, 0.7, 0, 1, 0.7);
  set(20, 0.5, 12, 62, 3.0);
  // Keys left at count 0, such as 11 and 14, give no line. A coefficient other than 0 is appended
  // as z with four decimals, so 0.0123456789 shows as 0.0123; the device's line leaves out its
  // coefficient.
  const std::vector<std::string> lines = LocalLossPreviewLines(list);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Konfuzor na początku odcinka, D[mm]=150  L[mm]=200 z=0.0123",
                       "Konfuzor na końcu odcinka, d[mm]=80  L[mm]=100",
                       "Zwężenie nagłe na początku odcinka, D[mm]=150",
                       "Dyfuzor na końcu odcinka, D[mm]=200  alfa=30",
                       "Rozszerzenie nagłe na końcu odcinka, D[mm]=200",
                       "Rozszerzenie nagłe na początku odcinka, d[mm]=80",
                       "Trójnik rozbieżny (przelot główny) na początku odcinka",
                       "Trójnik zbieżny (dopływ z boku) na końcu odcinka",
                       "Trójnik zaślepiony, sztuk=3 z=1.3000",
                       "Kryza ostrokrawędziowa, d[mm]=50",
                       "Kolano gięte,  R/d=1.5  alfa=90  sztuk=2",
                       "Kolano 3-segm. R/d=1  alfa=90  sztuk=1",
                       "Kolano 2 lub 1-segm. R/d=2  alfa=45  sztuk=1",
                       "Zasuwa całkowicie lub częściowo otwarta, H/d=0.45  szt=2 z=8.6500",
                       "Zawór grzybkowy całkowicie otwarty, sztuk=1",
                       "INNY z=0.7000",
                       "URZĄDZENIE, DeltaP [m]=0.5  przy strumieniu= 12",
                   }));
  // The preview takes the list by reference and writes the corrected patterns back into it.
  EXPECT_EQ(At(list, 6).Param2, 1.0);
  EXPECT_EQ(At(list, 7).Param2, 2.0);
}

TEST(LossPreview, TeePatternsAndTheCaption) {
  TMOporList list = NewLocalLossList();
  At(list, 6).Count = 1;
  At(list, 6).Param2 = 3;
  At(list, 7).Count = 1;
  At(list, 7).Param2 = 1.5;  // neither 1 nor 2: symmetrical
  EXPECT_EQ(LocalLossPreviewLines(list),
            (std::vector<std::string>{"Trójnik rozbieżny (symetryczny) na początku odcinka",
                                      "Trójnik zbieżny (symetryczny) na końcu odcinka"}));
  Document doc = NewDocument();
  doc.grid.SetText(1, Grid::Number, "12");
  doc.grid.SetText(1, Grid::SegmentName, "ul. Ogrodowa");
  doc.grid.SetText(1, Grid::StartNode, "Lipowa");
  doc.grid.SetText(1, Grid::EndNode, "Ogrodowa");
  // The caption leaves out the segment's own name, and SegmentTitle includes it.
  EXPECT_EQ(LocalLossPreviewCaption(doc.grid, 1),
            "Opory miejscowe w odcinku 12 (Lipowa - Ogrodowa)");
  EXPECT_EQ(SegmentTitle(doc.grid, 1), "12 ul. Ogrodowa (Lipowa - Ogrodowa)");
}

}  // namespace
}  // namespace telva
