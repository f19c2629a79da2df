/*
 * Backs the composite cells of the network table: it builds a segment's local-loss list, looks up
 * entries, pumps and variants, and turns these records into cell text. A cell first gets a text
 * made from its record alone. After a calculation, the result functions write a new text from
 * computed numbers. The local-loss result also takes its piece count from the old cell text, so
 * that text must still begin with the count. The functions keep no state.
 */
#include "model/Records.h"

#include "model/NumberText.h"

namespace telva {

namespace {
// Result texts of cells: fixed form with at most 8 significant digits.
constexpr int kCellPrecision = 8;
}  // namespace

TMOporList::TMOporList() : Items(kLocalLossKindCount) {
  for (std::size_t i = 0; i < Items.size(); ++i) {
    TMOpor& item = Items[i];
    item.Kind = kLocalLossKinds[i];
    if (item.Kind == 11 || item.Kind == 12) item.Param2 = 90.0;
  }
}

TMOporList NewLocalLossList() { return TMOporList{}; }

std::string LocalLossKey(int index) { return IntText(index); }

int LocalLossIndexOfKind(std::uint8_t kind) {
  for (int i = 0; i < kLocalLossKindCount; ++i) {
    if (kLocalLossKinds[static_cast<std::size_t>(i)] == kind) return i;
  }
  return -1;
}

double DemandSum(const std::vector<TPrzylacze>& items) {
  double sum = 0.0;
  for (const TPrzylacze& item : items) sum += item.Flow * item.Multiplier;
  return sum;
}

const TPompa* PumpForVariant(const TPompaList& list, int variant) {
  if (list.Variants.empty() || variant < 1) return nullptr;
  std::size_t index = static_cast<std::size_t>(variant) - 1;
  // A missing variant falls back to the last pump: with two pumps, variant 3 gives index 2, which
  // is lowered to 1.
  if (index >= list.Variants.size()) index = list.Variants.size() - 1;
  return &list.Variants[index];
}

int VariantIndex(const std::string& key) {
  for (int i = 0; i < kVariantCount; ++i) {
    if (key == kVariantNames[static_cast<std::size_t>(i)]) return i;
  }
  return -1;
}

int LocalLossPieceCount(const TMOporList& list) {
  int pieces = 0;
  for (int i = 0; i < kDeviceLossKey; ++i) pieces += list.Items[static_cast<std::size_t>(i)].Count;
  // With 4 pieces over keys 0 to 19 and a device Count of 3, the result is 5, not 7.
  if (list.Items[kDeviceLossKey].Count > 0) ++pieces;
  return pieces;
}

std::string LocalLossCellText(const TMOporList& list) {
  return IntText(LocalLossPieceCount(list)) + " szt";
}

std::string LocalLossResultText(const std::string& cellText, double zetaSum, bool hasDeviceLoss,
                                double deviceLoss) {
  // "4 szt" and an earlier result starting "4 szt Z=" both leave "4 ", so repeated calculations do
  // not pile up results. Without "szt" the whole text is kept.
  std::string text = cellText.substr(0, cellText.find("szt"));
  text += "szt Z=" + FormatFixed(zetaSum, kCellPrecision, 2);
  if (hasDeviceLoss) text += " U=" + FormatFixed(deviceLoss, kCellPrecision, 2) + "m";
  return text;
}

std::string PumpCellText(const TPompaList& list) {
  if (list.Variants.empty()) return "-";
  std::string text;
  for (const TPompa& pump : list.Variants) {
    if (!text.empty()) text += ", ";
    text += pump.Name.empty() ? std::string("jest") : pump.Name;
  }
  return text;
}

std::string PumpResultText(double liftHeight) {
  return FormatFixed(liftHeight, kCellPrecision, 1) + "m";
}

}  // namespace telva
