// The rules of the local-loss editor and of its preview: which panel shows which kinds, how
// the counts follow from the typed values, the device's unit code, what the editor writes
// back into the network table, and the preview's lines. The windows only show them.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/Records.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telva {

// Counts are whole pieces that the data file and the report columns can hold.
inline constexpr std::int32_t kMaxLossCount = 9999;

// The panels of the editor from top to bottom, by their numbers (there are no Pa13..Pa16).
inline constexpr std::array<int, 17> kLossPanels = {0, 1,  2,  3,  4,  5,  6,  7, 8,
                                                    9, 10, 11, 12, 17, 18, 19, 20};

// Keys of the records a panel edits: one key, except the elbow grids (10: keys 10..12,
// 11: keys 13, 14, 12: keys 15, 16).
std::vector<int> LossPanelKeys(int panel);
// Caption of a panel (the tee panels' first line).
std::string_view LossPanelCaption(int panel);

// Real typed into an input: the cell rules (a comma is a point, an empty text is 0); a text
// that does not convert is reported and counts 0.
double ReadLossReal(std::string_view text, Dialogs& dialogs);
// Count typed into an input: an integer 0..9999; anything else is reported and counts 0.
std::int32_t ReadLossCount(std::string_view text, Dialogs& dialogs);

// Texts of the inputs when the editor opens: empty for 0, otherwise general with `digits`
// significant digits (8; H/d, the free coefficient and the device 4); counts as integers.
std::string LossInputText(double value, int digits);
std::string LossCountText(std::int32_t count);
// The "Z=" label of a panel's record: its coefficient of the last calculation.
std::string LossZetaText(const TMOpor& record);

// Stores a typed parameter (field 1 = Param1, 2 = Param2) and recomputes the count of the
// kinds whose count follows from their parameters: keys 0, 1, 3 count 1 when Param1·Param2 > 0,
// keys 2, 4, 5, 9, 19 when Param1 > 0. The device (key 20) is recomputed by SetDeviceUnits.
void SetLossParam(TMOporList& list, int key, int field, double value);
// Stores a typed count (keys 8, 17, 18 and the elbow rows 10..16).
void SetLossCount(TMOporList& list, int key, std::int32_t count);

// A gate valve (key 17) with pieces whose H/d lies outside 0.25..1.
bool GateValveOutOfRange(const TMOporList& list);
inline constexpr const char* kGateValveWarning = "H/d ma być w przedziale od 0.25 do 1";

// The device's unit code from the two unit lists (indices as in the editor: pressure
// 0 "m słupa", 1 "hPa"; flow 0..6 "kg/h" .. "m3/s") when ΔP·flow > 0, else 0 (not declared).
void SetDeviceUnits(TMOporList& list, int pressureIndex, int flowIndex);
// The list indices the editor shows for a device's unit code: the code's units, or for a
// code of 10 or less "m słupa" and the network's flow unit (m3/h when the network's unit is
// l/min, which the list does not offer).
struct DeviceListIndices {
  int pressureIndex = 0;
  int flowIndex = 4;
  bool operator==(const DeviceListIndices&) const = default;
};
DeviceListIndices DeviceListsForCode(std::int32_t code, int networkFlowUnit);

// Tee pictures (keys 6 and 7): three schematics side by side; x ≤ 59 is pattern 1, x > 119
// pattern 3, otherwise 2.
int TeePatternAt(int x);
// A schematic clicked: count 1 and that pattern.
void SelectTeePattern(TMOporList& list, int key, int pattern);
// The tee's panel clicked: count 0, pattern 0. True when the tee was declared before.
bool ClearTee(TMOporList& list, int key);

// A panel shown as declared (its fitting counts): elbows when any row has R/d·alfa·ile > 0,
// the gate valve when count·H/d > 0, the others when their count is above 0.
bool LossPanelDeclared(const TMOporList& list, int panel);

// The list the editor edits: a copy of the row's list, or a new one.
TMOporList LocalLossWorkingList(const Document& doc, int row);
// The editor closed: the row keeps the list when a piece is declared and loses it otherwise;
// its cell becomes "<n> szt". The state flags are not touched.
void CommitLocalLosses(Document& doc, int row, TMOporList list);

// Texts of the preview: caption "Opory miejscowe w odcinku <nr> (<start> - <end>)" and one
// line per kind with pieces, in key order. The tees' patterns are normalised in the list
// first (below 1 is 1, above 3 is 2), as the calculation does.
std::string LocalLossPreviewCaption(const TextGrid& grid, int row);
std::vector<std::string> LocalLossPreviewLines(TMOporList& list);

}  // namespace telva
