/*
 * Checks the default list of local losses, the sum of demands, and the texts that cells show for
 * losses and pumps. Each test builds its own records, so none depends on another.
 */
#include "model/Records.h"

#include <gtest/gtest.h>

namespace telva {
namespace {

// The position in Items is the key, and it does not follow the kind: 33 comes right after 3, and
// kind 11 sits at 13.
TEST(LocalLossList, NewListHoldsAll21KindsInKeyOrder) {
  const TMOporList list = NewLocalLossList();
  const std::uint8_t expected[] = {3, 33, 4,  5,  6,  66, 1,  2,  22, 7, 8,
                                   9, 10, 11, 12, 13, 14, 15, 16, 20, 21};
  for (int i = 0; i < kLocalLossKindCount; ++i) {
    const TMOpor& item = list.Items[static_cast<std::size_t>(i)];
    EXPECT_EQ(item.Kind, expected[i]) << "key " << LocalLossKey(i);
    EXPECT_EQ(item.Param2, (item.Kind == 11 || item.Kind == 12) ? 90.0 : 0.0)
        << "kind " << int(item.Kind);
    EXPECT_EQ(item.Param1, 0.0);
    EXPECT_EQ(item.Count, 0);
  }
  EXPECT_EQ(LocalLossIndexOfKind(11), 13);
  EXPECT_EQ(LocalLossIndexOfKind(12), 14);
  EXPECT_EQ(LocalLossIndexOfKind(21), kDeviceLossKey);
  EXPECT_EQ(LocalLossIndexOfKind(99), -1);
}

TEST(LocalLossList, DeviceCountsAsOnePiece) {
  TMOporList list = NewLocalLossList();
  EXPECT_EQ(LocalLossCellText(list), "0 szt");
  list.Items[kDeviceLossKey].Count = 3;
  list.Items[2].Count = 2;
  // The device has a count of 3 but adds 1, and the other kind adds 2; a plain sum would be 5.
  EXPECT_EQ(LocalLossCellText(list), "3 szt");
  list.Items[19].Count = 1;
  EXPECT_EQ(LocalLossPieceCount(list), 4);
}

TEST(LocalLossList, ResultText) {
  EXPECT_EQ(LocalLossResultText("3 szt", 1.255, false, 0.0), "3 szt Z=1.26");  // halves to even
  EXPECT_EQ(LocalLossResultText("3 szt", 4.5, true, 2.345), "3 szt Z=4.50 U=2.34m");
  // A cell already holding results is rebuilt, not extended.
  EXPECT_EQ(LocalLossResultText("3 szt Z=4.50 U=2.35m", 1.0, false, 0.0), "3 szt Z=1.00");
}

// Variants count from 1, and a number past the end gives the last pump. An empty list gives null,
// so callers must check before use.
TEST(PumpList, CellTextAndVariantLookup) {
  TPompaList list;
  EXPECT_EQ(PumpCellText(list), "-");
  EXPECT_EQ(PumpForVariant(list, 1), nullptr);
  list.Variants = {TPompa{"P-100"}, TPompa{"P-200"}};
  EXPECT_EQ(PumpCellText(list), "P-100, P-200");
  EXPECT_EQ(PumpForVariant(list, 1)->Name, "P-100");
  EXPECT_EQ(PumpForVariant(list, 2)->Name, "P-200");
  EXPECT_EQ(PumpForVariant(list, 3)->Name, "P-200");
  list.Variants = {TPompa{}};
  EXPECT_EQ(PumpCellText(list), "jest");
  EXPECT_EQ(PumpResultText(12.34), "12.3m");
  EXPECT_EQ(VariantIndex("Drugi wariant"), 1);
  EXPECT_EQ(VariantIndex("drugi wariant"), -1);
}

// 0.5 * 4 + 1.25 * 2 = 4.5. The nested item, worth 81, is not added.
TEST(DemandTree, SumIsFlowTimesMultiplier) {
  std::vector<TPrzylacze> items = {{"a", 0.5, 4.0, {}}, {"b", 1.25, 2.0, {{"m", 9.0, 9.0, {}}}}};
  EXPECT_DOUBLE_EQ(DemandSum(items), 4.5);
}

}  // namespace
}  // namespace telva
