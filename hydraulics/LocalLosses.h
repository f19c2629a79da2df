// Loss coefficients of the fittings of a segment, referred to the velocity in the segment.
#pragma once

#include "hydraulics/RunState.h"
#include "model/Dialogs.h"
#include "model/Records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace telva {

// What the coefficient of a fitting depends on.
struct LocalLossInput {
  const LazySegmentLabel& label;  // of the segment
  double d = 0.0;                 // inside diameter [mm]
  double eps = 0.0;               // relative roughness k/d
  double re = 0.0;                // Reynolds number
  double lambda = 0.0;
  double teeRatioStart = -1.0;
  double teeRatioEnd = -1.0;
  bool firstPass = false;   // dialogs about wrong data are shown in the first pass only
  double flowFactor = 0.0;  // the network's flow unit into kg/s
  double density = 1000.0;  // [kg/m3]
  // Of the column the losses are calculated in (ColumnDensity): a device's hPa become metres
  // of it.
  double columnDensity = 1000.0;
};

// Where the messages of a coefficient go: dialogs, and lines for the results report.
struct LocalLossOutput {
  Dialogs& dialogs;
  std::vector<std::string>& resultsReport;  // ListBoxWyni
  // The lines already written in this run: a line that every pass would repeat is written
  // once. Null: every line is written.
  std::set<std::string>* written = nullptr;
};

// Stores ζ of the record in its Zeta (0 with Count 0, and then nothing else happens); for the
// device (kind 21) its resistance coefficient, so that its loss is ΔP·(Q/Qn)² [m H2O] with Q in
// the network's unit [m of the column]. A tee's pattern in Param2 is corrected in the record (below
// 1 → 1, above 3 → 2). A coefficient that cannot be computed from the data (wrong diameters,
// unknown device unit, zero nominal flow, any result that is not finite) is 0, with a dialog in the
// first pass.
void LocalLossCoefficient(TMOpor& record, const LocalLossInput& input, LocalLossOutput& output);

// Linear interpolation in a table of ascending points xs → ys (at least two): the bracket is
// the first segment whose upper point is not below x. Below the second point the line through
// the first two points is used; beyond the last point the line through the last two.
double LinearLookup(std::span<const double> xs, std::span<const double> ys, double x);

// Two-dimensional table with integer cells: 10 points on the first axis, 9 on the second.
inline constexpr int kInterp2FirstCount = 10;
inline constexpr int kInterp2SecondCount = 9;
struct Interp2Table {
  std::array<double, kInterp2FirstCount> first;
  std::array<double, kInterp2SecondCount> second;
  std::array<std::array<int, kInterp2SecondCount>, kInterp2FirstCount> cells;  // [first][second]
};

// Bilinear interpolation (along the first axis at both bracketing points of the second, then
// along the second). An argument outside its axis gives 0 and the dialog "Procedura interp2
// zgłasza wyjście poza zakres interpolacji", every time.
double Interp2(const Interp2Table& table, double x, double y, Dialogs& dialogs);

// Units of a device loss: pressure 1 "m słupa", 2 "hPa"; flow 1..7 ("kg/h" .. "m3/s"), or 0 for
// the network's own flow unit.
struct DeviceUnits {
  int pressureUnit = 1;
  int flowUnit = 0;
  bool operator==(const DeviceUnits&) const = default;
};

// The unit code kept in the device's Count: pressureUnit + 10·flowUnit (pressure 1..2, flow 1..7),
// so "hPa" and "l/s" give 62.
std::int32_t DeviceUnitCode(int pressureUnit, int flowUnit);
// A code of 10 or less is metres of column in the network's flow unit; otherwise the flow unit
// is ⌈u/10⌉ − 1 and the pressure unit u − 10·flow. Empty when either is out of range.
std::optional<DeviceUnits> DecodeDeviceUnitCode(std::int32_t code);

}  // namespace telva
