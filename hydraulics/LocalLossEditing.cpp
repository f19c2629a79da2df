/*
 * Holds the rules behind the local-loss editor and its preview, working on a TMOporList whose
 * records are indexed by key. An edit starts with LocalLossWorkingList, which gives a copy of the
 * row's list; typed text goes through the Read functions, and the setters store the values and
 * derive the counts. CommitLocalLosses then puts the list back into the document. Count is the
 * shared signal: zero means not declared, and for the device a positive Count is its unit code
 * rather than a number of pieces. Building the preview can also change the list, because tee
 * patterns are corrected in place.
 */
#include "hydraulics/LocalLossEditing.h"

#include "hydraulics/LocalLosses.h"
#include "model/CellText.h"
#include "model/NumberText.h"
#include "model/Tables.h"

#include <cassert>

namespace telva {
namespace {

[[maybe_unused]] constexpr int kTeeStartKey = 6;  // checked by the asserts only
[[maybe_unused]] constexpr int kTeeEndKey = 7;
constexpr int kGateValveKey = 17;
// Significant digits of the parameters in the preview and of the inputs.
constexpr int kDigits = 8;

// The key must lie in 0..kLocalLossKindCount-1; only the assert checks it, so callers have to
// guarantee the range.
TMOpor& Item(TMOporList& list, int key) {
  assert(key >= 0 && key < kLocalLossKindCount);
  return list.Items[static_cast<std::size_t>(key)];
}

const TMOpor& Item(const TMOporList& list, int key) {
  assert(key >= 0 && key < kLocalLossKindCount);
  return list.Items[static_cast<std::size_t>(key)];
}

// Count of the kinds whose count follows from their parameters.
void Recount(TMOpor& item, int key) {
  switch (key) {
    case 0:
    case 1:
    case 3: item.Count = item.Param1 * item.Param2 > 0.0 ? 1 : 0; break;
    case 2:
    case 4:
    case 5:
    case 9:
    case 19: item.Count = item.Param1 > 0.0 ? 1 : 0; break;
    // Kinds with a typed count, the tees and the device keep their Count here; SetLossCount,
    // SelectTeePattern and SetDeviceUnits set those.
    default: break;
  }
}

std::string G(double value) { return FormatGeneral(value, kDigits); }

// The tee's pattern as the calculation reads it, stored back.
int NormalisedPattern(TMOpor& item) {
  // The limits are applied before the choice: 0 becomes 1 and 5 becomes 2, while 3 stays. A
  // fraction such as 1.5 passes both limits, equals neither 1 nor 2, and so reads as the
  // symmetrical pattern 3.
  if (item.Param2 < 1.0) item.Param2 = 1.0;
  if (item.Param2 > 3.0) item.Param2 = 2.0;
  return item.Param2 == 1.0 ? 1 : item.Param2 == 2.0 ? 2 : 3;
}

std::string TeeLine(TMOpor& item) {
  const int pattern = NormalisedPattern(item);
  const bool diverging = item.Kind == 1;
  const char* name = pattern == 1   ? "przelot główny"
                     : pattern == 2 ? (diverging ? "odgałęzienie" : "dopływ z boku")
                                    : "symetryczny";
  return std::string(diverging ? "Trójnik rozbieżny (" : "Trójnik zbieżny (") + name +
         (diverging ? ") na początku odcinka" : ") na końcu odcinka");
}

std::string PreviewLine(TMOpor& item) {
  const std::string p1 = G(item.Param1);
  const std::string p2 = G(item.Param2);
  const std::string count = IntText(item.Count);
  // Kind numbers differ from list keys: the gate valve is key 17 but kind 15.
  switch (item.Kind) {
    case 1:
    case 2: return TeeLine(item);
    case 3: return "Konfuzor na początku odcinka, D[mm]=" + p1 + "  L[mm]=" + p2;
    case 33: return "Konfuzor na końcu odcinka, d[mm]=" + p1 + "  L[mm]=" + p2;
    case 4: return "Zwężenie nagłe na początku odcinka, D[mm]=" + p1;
    case 5: return "Dyfuzor na końcu odcinka, D[mm]=" + p1 + "  alfa=" + p2;
    case 6: return "Rozszerzenie nagłe na końcu odcinka, D[mm]=" + p1;
    case 66: return "Rozszerzenie nagłe na początku odcinka, d[mm]=" + p1;
    case 7: return "Kryza ostrokrawędziowa, d[mm]=" + p1;
    case 8:
    case 9:
    case 10: return "Kolano gięte,  R/d=" + p1 + "  alfa=" + p2 + "  sztuk=" + count;
    case 11:
    case 12: return "Kolano 3-segm. R/d=" + p1 + "  alfa=" + p2 + "  sztuk=" + count;
    case 13:
    case 14: return "Kolano 2 lub 1-segm. R/d=" + p1 + "  alfa=" + p2 + "  sztuk=" + count;
    case 15: return "Zasuwa całkowicie lub częściowo otwarta, H/d=" + p1 + "  szt=" + count;
    case 16: return "Zawór grzybkowy całkowicie otwarty, sztuk=" + count;
    case 22: return "Trójnik zaślepiony, sztuk=" + count;
    case 20: return "INNY z=" + FormatFixed(item.Param1, kDigits, 4);
    // No number of pieces is shown, because the device's Count holds its unit code.
    case 21: return "URZĄDZENIE, DeltaP [m]=" + p1 + "  przy strumieniu= " + p2;
    default: return {};
  }
}

}  // namespace

std::vector<int> LossPanelKeys(int panel) {
  switch (panel) {
    case 10: return {10, 11, 12};
    case 11: return {13, 14};
    case 12: return {15, 16};
    // Every other panel number is itself the record key, so panel 17 edits key 17.
    default: return {panel};
  }
}

std::string_view LossPanelCaption(int panel) {
  switch (panel) {
    case 0: return "Konfuzor zlokalizowany na początku odcinka";
    case 1: return "Konfuzor zlokalizowany na końcu odcinka";
    case 2: return "Zwężenie nagłe na początku odcinka";
    case 3: return "Dyfuzor zlokalizowany na końcu odcinka";
    case 4: return "Rozszerzenie nagłe na końcu odcinka";
    case 5: return "Rozszerzenie nagłe na początku odcinka";
    case 6: return "Trójnik rozbieżny na początku odcinka";
    case 7: return "Trójnik zbieżny na końcu odcinka";
    case 8: return "Trójniki zaślepione";
    case 9: return "Kryza ostrokrawędziowa";
    case 10: return "Kolano gięte";
    case 11: return "Kolano 3-segmentowe, 90 stopni";
    case 12: return "Kolano 2 lub 1-segmentowe (dla alfa<60 jeden segment)";
    case 17: return "Zasuwa całkowicie lub częściowo otwarta ";
    case 18: return "Zawór grzybkowy całkowicie otwarty";
    case 19: return "Opór miejscowy nie ujęty w powyższym spisie";
    case 20: return "URZĄDZENIE o znanych wielkościach znamionowych:";
    default: return {};
  }
}

double ReadLossReal(std::string_view text, Dialogs& dialogs) {
  double value = 0.0;
  ParseReal(text, value, dialogs);
  return value;
}

std::int32_t ReadLossCount(std::string_view text, Dialogs& dialogs) {
  std::int32_t count = 0;
  if (!ParseInt(text, count, dialogs)) return 0;
  // Both ends are allowed: 0 and 9999 pass, while -1 and 10000 are reported and give 0.
  if (count < 0 || count > kMaxLossCount) {
    dialogs.Information("Liczba sztuk ma być liczbą całkowitą od 0 do 9999: " + TrimSpaces(text));
    return 0;
  }
  return count;
}

std::string LossInputText(double value, int digits) {
  return value != 0.0 ? FormatGeneral(value, digits) : std::string();
}

std::string LossCountText(std::int32_t count) {
  return count != 0 ? IntText(count) : std::string();
}

std::string LossZetaText(const TMOpor& record) { return "Z=" + G(record.Zeta); }

// Any field other than 1 goes to Param2. The value must be stored before Recount reads it: for key
// 0 with Param1 200, Param2 0 gives count 0 and Param2 50 gives count 1.
void SetLossParam(TMOporList& list, int key, int field, double value) {
  TMOpor& item = Item(list, key);
  (field == 1 ? item.Param1 : item.Param2) = value;
  Recount(item, key);
}

void SetLossCount(TMOporList& list, int key, std::int32_t count) { Item(list, key).Count = count; }

bool GateValveOutOfRange(const TMOporList& list) {
  const TMOpor& valve = Item(list, kGateValveKey);
  // The limits 0.25 and 1 themselves are accepted. The calculation does not refuse values outside
  // them; it uses 30 below and 0.15 above.
  return valve.Count > 0 && (valve.Param1 < 0.25 || valve.Param1 > 1.0);
}

// Call this after the device's parameters are stored, since Recount skips key 20. List indices
// start at 0 and units at 1, so indices 1 and 4 give units 2 and 5 and the code 2 + 10·5 = 52.
void SetDeviceUnits(TMOporList& list, int pressureIndex, int flowIndex) {
  TMOpor& device = Item(list, kDeviceLossKey);
  device.Count =
      device.Param1 * device.Param2 > 0.0 ? DeviceUnitCode(pressureIndex + 1, flowIndex + 1) : 0;
}

DeviceListIndices DeviceListsForCode(std::int32_t code, int networkFlowUnit) {
  const std::optional<DeviceUnits> units = DecodeDeviceUnitCode(code);
  DeviceListIndices indices;
  // Code 52 decodes to pressure unit 2 and flow unit 5, hence indices 1 and 4. Codes up to 10
  // carry flow unit 0, and an undecodable code such as 83 gives no units; both fall back to the
  // network's flow unit.
  if (units && units->flowUnit != 0) {
    indices.pressureIndex = units->pressureUnit - 1;
    indices.flowIndex = units->flowUnit - 1;
  } else if (networkFlowUnit >= 1 && networkFlowUnit <= 7) {
    indices.flowIndex = networkFlowUnit - 1;
  }
  return indices;
}

int TeePatternAt(int x) { return x <= 59 ? 1 : x > 119 ? 3 : 2; }

void SelectTeePattern(TMOporList& list, int key, int pattern) {
  assert(key == kTeeStartKey || key == kTeeEndKey);
  TMOpor& tee = Item(list, key);
  tee.Count = 1;
  tee.Param2 = pattern;
}

bool ClearTee(TMOporList& list, int key) {
  assert(key == kTeeStartKey || key == kTeeEndKey);
  TMOpor& tee = Item(list, key);
  // Read before the reset, otherwise the result would be false each time. With Count 0 the preview
  // and the coefficient calculation skip the tee, so pattern 0 is not corrected to 1 there.
  const bool declared = tee.Count > 0;
  tee.Count = 0;
  tee.Param2 = 0.0;
  return declared;
}

bool LossPanelDeclared(const TMOporList& list, int panel) {
  // The elbow panels must be handled before the panel number is used as a key: key 11, for
  // example, is a row of panel 10, not of panel 11.
  if (panel >= 10 && panel <= 12) {
    for (int key : LossPanelKeys(panel)) {
      const TMOpor& elbow = Item(list, key);
      if (elbow.Param1 * elbow.Param2 * elbow.Count > 0.0) return true;
    }
    return false;
  }
  const TMOpor& item = Item(list, panel);
  if (panel == kGateValveKey) return item.Count * item.Param1 > 0.0;
  return item.Count > 0;
}

TMOporList LocalLossWorkingList(const Document& doc, int row) {
  const TMOporList* list = doc.grid.Record<TMOporList>(row, Grid::LocalLosses);
  // Returned by value, so edits do not reach the document until CommitLocalLosses.
  return list != nullptr ? *list : NewLocalLossList();
}

void CommitLocalLosses(Document& doc, int row, TMOporList list) {
  // Counted before the list is moved into the grid. With no pieces the cell reads "0 szt" and the
  // record is removed.
  const int pieces = LocalLossPieceCount(list);
  doc.grid.SetText(row, Grid::LocalLosses, IntText(pieces) + " szt");
  if (pieces == 0) {
    doc.grid.ClearRecord(row, Grid::LocalLosses);
  } else {
    doc.grid.SetRecord(row, Grid::LocalLosses, std::move(list));
  }
}

std::string LocalLossPreviewCaption(const TextGrid& grid, int row) {
  return "Opory miejscowe w odcinku " + grid.Text(row, Grid::Number) + " (" +
         grid.Text(row, Grid::StartNode) + " - " + grid.Text(row, Grid::EndNode) + ")";
}

std::vector<std::string> LocalLossPreviewLines(TMOporList& list) {
  std::vector<std::string> lines;
  for (TMOpor& item : list.Items) {
    if (item.Count <= 0) continue;
    std::string line = PreviewLine(item);
    // Zeta is left out for kind 20, whose line already shows the coefficient from Param1, and for
    // the device, where it is ΔP divided by the squared nominal flow rather than a plain
    // coefficient.
    if (item.Zeta > 0.0 && item.Kind != 21 && item.Kind != 20)
      line += " z=" + FormatFixed(item.Zeta, kDigits, 4);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace telva
