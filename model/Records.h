// Records attached to cells of the network description table and to list items, and the
// composite texts of the cells that show them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace telva {

// Withdrawn mark of a segment (column 1). A withdrawn row stays in the table but is skipped
// by network generation and stored with a negative length.
struct TWycof {
  bool Withdrawn = false;
  bool operator==(const TWycof&) const = default;
};

// Direction record of a segment (column 2).
struct TkierunekOdcinka {
  // +1 while the segment runs as first entered, -1 after an odd number of reversals.
  std::int32_t Sign = 1;
  // Trimmed start node, "-", trimmed end node, as they were when the record was created.
  std::string EnteredKey;
  bool operator==(const TkierunekOdcinka&) const = default;
};

// Data of the START node of a row (column 3).
struct TdaneNWP {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  double XExact = 0.0;
  double YExact = 0.0;
  double Terrain = 0.0;     // [m]
  double NodeDemand = 0.0;  // [FlowUnit]
  bool operator==(const TdaneNWP&) const = default;
};

// Exact position of the END node of a row (column 4).
struct TdodatkoweDaneNWK {
  double XExact = 0.0;
  double YExact = 0.0;
  bool operator==(const TdodatkoweDaneNWK&) const = default;
};

// Item record of "Moja trasa": length [m] of the segment from the previous route node
// (0 for the first node).
struct TMojaTr {
  double Length = 0.0;
  bool operator==(const TMojaTr&) const = default;
};

inline constexpr int kPumpPointCapacity = 10;

// One pump characteristic H = CoefA - CoefB * Q^2 (Q in the pump's own unit).
struct TPompa {
  std::string Name;    // at most 25 characters
  double CoefA = 0.0;  // [m]
  double CoefB = 0.0;
  std::int32_t PointCount = 0;  // valid points, 0..10
  std::int32_t FlowUnit = 5;    // volumetric unit 4..8 of Q
  // Points 1..10 are stored at indices 0..9; points beyond PointCount are 0.
  std::array<double, kPumpPointCapacity> Q{};
  std::array<double, kPumpPointCapacity> H{};  // [m]
  bool operator==(const TPompa&) const = default;
};

// One kind of local loss of a segment.
struct TMOpor {
  std::uint8_t Kind = 0;
  double Param1 = 0.0;
  double Param2 = 0.0;
  double Zeta = 0.0;  // coefficient of one piece, computed; never stored in files
  std::int32_t Count = 0;
  bool operator==(const TMOpor&) const = default;
};

inline constexpr int kLocalLossKindCount = 21;
// Kind codes in key order: the entry with key "i" has code kLocalLossKinds[i].
inline constexpr std::array<std::uint8_t, kLocalLossKindCount> kLocalLossKinds = {
    3, 33, 4, 5, 6, 66, 1, 2, 22, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21};
// Key of the loss on a device: counted as one piece whatever its Count, its loss enters
// as "U=" rather than as a coefficient.
inline constexpr int kDeviceLossKey = 20;

// The local losses of a segment (column 13): always all 21 kinds, keyed "0".."20". A new
// list has every field 0 except the kind codes and Param2 = 90 for the kinds 11 and 12
// (keys 13, 14). Held on the heap so that a table cell stays small.
struct TMOporList {
  TMOporList();
  std::vector<TMOpor> Items;  // kLocalLossKindCount entries, entry i under key "i"
  bool operator==(const TMOporList&) const = default;
};

TMOporList NewLocalLossList();
// Key text of entry `index` ("0".."20").
std::string LocalLossKey(int index);
// Index of the entry with the given kind code, or -1.
int LocalLossIndexOfKind(std::uint8_t kind);

// One connection, branch, sub-branch or meter of a demand tree.
struct TPrzylacze {
  std::string Name;
  double Flow = 0.0;  // [FlowUnit]
  double Multiplier = 0.0;
  // Entries of the next level, keyed by their 1-based position; empty when there are none.
  std::vector<TPrzylacze> Children;
  bool operator==(const TPrzylacze&) const = default;
};

inline constexpr int kDemandTreeMaxLevels = 4;

// A demand tree behind a demand cell (columns 7, 8): entries keyed "1", "2", ...
struct TPrzylaczeList {
  std::vector<TPrzylacze> Items;
  bool operator==(const TPrzylaczeList&) const = default;
};

// Σ Flow·Multiplier over one level.
double DemandSum(const std::vector<TPrzylacze>& items);

inline constexpr int kVariantCount = 3;
inline constexpr std::array<const char*, kVariantCount> kVariantNames = {
    "Pierwszy wariant", "Drugi wariant", "Trzeci wariant"};

// The pumps of a segment (column 14): one to three, entry k-1 under kVariantNames[k-1].
// Variant 2 exists only with variant 1, variant 3 only with variant 2.
struct TPompaList {
  std::vector<TPompa> Variants;
  bool operator==(const TPompaList&) const = default;
};

// The pump of variant k (1..3) or of the highest variant present below k; null when the
// list is empty.
const TPompa* PumpForVariant(const TPompaList& list, int variant);
// Position (0..2) of the variant named `key`, or -1.
int VariantIndex(const std::string& key);

// A segment to be appended while importing from GRADEX: joins two differently named nodes
// that lie at the same place.
struct TDodatko {
  std::string StartNode;  // at most 16 characters each
  std::string EndNode;
  std::string Diameter;
  std::string EndDemandText;
  std::string EndTerrainText;
  std::string EndXText;
  std::string EndYText;
  std::string StartXText;
  std::string StartYText;
  double StartXExact = 0.0;
  double StartYExact = 0.0;
  double StartTerrain = 0.0;
  double StartDemand = 0.0;
  double EndXExact = 0.0;
  double EndYExact = 0.0;
  bool operator==(const TDodatko&) const = default;
};

// --- Composite cell texts -----------------------------------------------------------

// Number of pieces shown in the local-loss cell: Σ Count over keys 0..19, plus 1 when
// the device kind has Count > 0.
int LocalLossPieceCount(const TMOporList& list);
// "<N> szt".
std::string LocalLossCellText(const TMOporList& list);
// The cell after a calculation: the part of `cellText` before "szt", "szt Z=" and the sum
// of Count·Zeta with 2 decimals, then " U=", the device loss [m] with 2 decimals and "m"
// when the segment has one.
std::string LocalLossResultText(const std::string& cellText, double zetaSum, bool hasDeviceLoss,
                                double deviceLoss);

// Pump cell: "-" without pumps, else the names of the variants joined by ", " ("jest"
// for a pump whose name the data do not give).
std::string PumpCellText(const TPompaList& list);
// The cell after a calculation: the lift height with 1 decimal and "m".
std::string PumpResultText(double liftHeight);

}  // namespace telva
