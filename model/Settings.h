// The network's settings: texts, flow unit, fluid and sizing criterion; the flow units and
// the properties of water.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace telva {

inline constexpr int kFlowUnitCount = 8;
inline constexpr int kFirstVolumetricUnit = 4;  // pump characteristics use units 4..8

struct FlowUnitInfo {
  const char* name;     // in the unit list
  const char* heading;  // in the column headings of the tables
};

// Units 1..8 at indices 0..7.
inline constexpr std::array<FlowUnitInfo, kFlowUnitCount> kFlowUnits = {{
    {"kg/h", "kg/h"},
    {"t/h", " t/h"},
    {"kg/s", "kg/s"},
    {"l/h", " l/h"},
    {"m3/h", "m3/h"},
    {"l/s", " l/s"},
    {"m3/s", "m3/s"},
    {"l/min", "l/min"},
}};

const FlowUnitInfo& FlowUnitOf(int unit);

// Factor [kg/s per unit] that converts a flow in `unit` (1..8) into kg/s; the volumetric
// units use the liquid density [kg/m3].
double FlowFactorOf(int unit, double density);

enum class FluidKind : std::uint8_t { Water = 1, OtherLiquid = 2 };

struct NetworkSettings {
  // Object and calculation texts as stored in the data file: ObjectText, "~", CalcText
  // once either edit was changed; a file may hold a text without "~".
  std::string CombinedText;
  std::string ObjectText;
  std::string CalcText;
  std::uint8_t FileVersion = 1;  // version of the last data file read
  std::uint8_t FlowUnit = 5;     // m3/h
  double FlowFactor = 1000.0 / 3600.0;
  double DefaultRoughness = 0.1;   // [mm]
  double LossLengthPercent = 0.0;  // [%] added to every segment length for local losses
  double DemandMultiplier = 1.0;   // for the further variants
  FluidKind Fluid = FluidKind::Water;
  double Temperature = 10.0;  // [°C], water only
  double Density = 1000.0;    // [kg/m3]
  double Viscosity;           // [Pa·s]
  // true: diameters selected by unit pressure loss, false: by velocity.
  bool SizingCriterion = true;

  NetworkSettings();
  bool operator==(const NetworkSettings&) const = default;
};

// Density [kg/m3] of the column in which heads, pressures and losses are calculated. Water:
// 1000, so that a metre of the column is 1 m H2O = 9806.65 Pa (the few hundredths of a per
// cent by which real water is lighter are neglected). Another liquid: its own density, so that
// its column is what its levels, terrain, pump heads and pressures above terrain are measured
// in.
inline double ColumnDensity(const NetworkSettings& settings) {
  return settings.Fluid == FluidKind::OtherLiquid ? settings.Density : 1000.0;
}
// Whether the column is not water's: pressures are then in metres of the liquid's column.
inline bool LiquidColumn(const NetworkSettings& settings) {
  return ColumnDensity(settings) != 1000.0;
}
// The unit of a pressure in the column: "m H2O", or "m sł. cieczy" for another liquid.
inline const char* ColumnUnitName(const NetworkSettings& settings) {
  return LiquidColumn(settings) ? "m sł. cieczy" : "m H2O";
}

// Stores the unit and recomputes FlowFactor.
void SetFlowUnit(NetworkSettings& settings, int unit);
// Recomputes FlowFactor from FlowUnit and Density.
void UpdateFlowFactor(NetworkSettings& settings);

struct WaterState {
  double density;    // [kg/m3]
  double viscosity;  // [Pa·s]
};

// The range of t [°C] in which the formulas of WaterProperties hold for liquid water.
inline constexpr double kWaterTemperatureMin = 0.0;
inline constexpr double kWaterTemperatureMax = 100.0;

// Density of liquid water on the saturation line and its dynamic viscosity at t [°C].
WaterState WaterProperties(double temperature);
// Saturation pressure [bar] of water at t [°C] (0 at or below 0 °C, 226 at or above 374 °C).
double SaturationPressure(double temperature);

// Splits at the first "~"; without one, all of it is the object text.
void SplitCombinedText(std::string_view combined, std::string& objectText, std::string& calcText);
// After an edit of the object or calculation text: CombinedText = ObjectText "~" CalcText.
void SetTitleTexts(NetworkSettings& settings, std::string objectText, std::string calcText);

// What the settings page shows: the texts of its edits and labels.
struct SettingsView {
  std::string objectText;
  std::string calcText;
  int flowUnitIndex = 4;  // position in the unit list (FlowUnit - 1)
  std::string roughness;
  std::string lossLength;
  std::string multiplier;
  std::string multiplierLabel;  // beside the three variant buttons
  int fluidIndex = 0;           // position in the fluid radio group
  std::string temperature;
  std::string density;
  std::string viscosity;
  std::string densityLabel;
  std::string viscosityLabel;
  bool propertiesReadOnly = true;  // density and viscosity computed from the temperature
  bool temperatureEnabled = true;
  int criterionIndex = 0;  // 0 unit pressure loss, 1 velocity
};

// Applies the settings as the settings page does: the combined text split into the object
// and calculation texts, water properties from the temperature,
// the edit texts (4 significant digits, the viscosity in exponent form with 3), and the
// values parsed back from those texts, so the settings in use are the rounded ones; then
// FlowFactor from the rounded density.
SettingsView ApplySettings(NetworkSettings& settings);

// The message refusing settings no liquid can have: a water temperature outside the range of
// the water formulas, density or viscosity not above 0, or a share of the length for local
// losses of -100 % or less (a negative total length). Empty when the settings are possible. Checked
// before an analysis and when the page "Dane cz.I" leaves one of those edits.
std::string ImpossibleSettingsMessage(const NetworkSettings& settings);

// Text of a real setting in its edit.
std::string SettingText(double value);
std::string ViscosityText(double value);

}  // namespace telva
