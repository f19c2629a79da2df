/*
 * Keeps the network's settings consistent and turns them into the texts of the settings page.
 * ApplySettings is the main path: it formats each number, reads the text back into the settings,
 * and derives density, viscosity and the flow factor from the rounded values. The water formulas
 * feed it when the fluid is water; for another liquid the stored density and viscosity are used.
 * FlowFactor is stored rather than computed on demand, so a change of unit or density has to be
 * followed by UpdateFlowFactor.
 */
#include "model/Settings.h"

#include "model/NumberText.h"

#include <cassert>
#include <cmath>

namespace telva {

NetworkSettings::NetworkSettings() : Viscosity(WaterProperties(10.0).viscosity) {}

const FlowUnitInfo& FlowUnitOf(int unit) {
  // The unit must be 1..8, because the array access below does no range check of its own.
  assert(unit >= 1 && unit <= kFlowUnitCount);
  return kFlowUnits[static_cast<std::size_t>(unit - 1)];
}

// Units 1..3 are mass flows and ignore the density; units 4..8 are volumes and scale with it. For
// m3/h at 1000 kg/m3 the factor is 1000 / 3600 = 0.2778 kg/s.
double FlowFactorOf(int unit, double density) {
  switch (unit) {
    case 1: return 1.0 / 3600.0;
    case 2: return 1000.0 / 3600.0;
    case 3: return 1.0;
    case 4: return density / 3600000.0;
    case 5: return density / 3600.0;
    case 6: return density / 1000.0;
    case 7: return density;
    case 8: return density / 60000.0;
    default: assert(false && "flow unit outside 1..8"); return 0.0;
  }
}

void SetFlowUnit(NetworkSettings& settings, int unit) {
  assert(unit >= 1 && unit <= kFlowUnitCount);
  settings.FlowUnit = static_cast<std::uint8_t>(unit);
  // Comes after the unit is stored, since the factor is computed from settings.FlowUnit.
  UpdateFlowFactor(settings);
}

void UpdateFlowFactor(NetworkSettings& settings) {
  settings.FlowFactor = FlowFactorOf(settings.FlowUnit, settings.Density);
}

double SaturationPressure(double t) {
  if (t <= 0.0) return 0.0;
  // This limit also keeps the base of the power below positive: 1 / theta - 0.95 would turn
  // negative from about 408 °C.
  if (t >= 374.0) return 226.0;
  // Chebyshev series of the saturation line over a transformed reciprocal temperature.
  static constexpr double kC[12] = {-4.0596821,    5.1322555,     -1.1842407,    0.11779592,
                                    -0.005157642,  -0.0014689537, 0.00053622818, 0.00012455399,
                                    -4.9154288e-5, 4.6302565e-5,  1.5301334e-5,  -2.095453e-5};
  const double theta = (t + 273.15) / 647.3;
  const double x = (2.0 * std::pow(1.0 / theta - 0.95, 0.4) - 1.45220717) / (-0.84878953);
  double tPrev = 1.0;
  double tCur = x;
  double s = kC[0] * tPrev + kC[1] * tCur;
  // Each step makes the next Chebyshev polynomial from the two before it, T(k) = 2x T(k-1) -
  // T(k-2). At 100 °C x is about -0.43 and the sum about -5.386, which gives 221.2 * exp(-5.386),
  // or 1.013 bar.
  for (int k = 2; k < 12; ++k) {
    const double tNext = 2.0 * x * tCur - tPrev;
    s += kC[k] * tNext;
    tPrev = tCur;
    tCur = tNext;
  }
  return 221.2 * std::exp(s);
}

// The temperature is not checked here; ImpossibleSettingsMessage refuses water outside 0..100 °C.
// The saturation pressure enters the density through beta, while the viscosity depends on the
// temperature alone.
WaterState WaterProperties(double t) {
  const double ps = SaturationPressure(t);
  const double th = (t + 273.15) / 647.3;
  const double beta = ps / 225.56;
  const double th2 = th * th;
  const double y = 1.0 - 0.8438375405 * th2 - 0.0005362162162 / std::pow(th, 6);
  const double z =
      std::pow(y + std::sqrt(1.72 * y * y - 0.14684556978 * th + 0.0995171774 * beta), -1.0 / 3.4);
  const double b2 = beta * beta;
  // Specific volume [m3/kg] of liquid water at the saturation pressure.
  const double v = 0.00317 * (0.39720752362368849788 * z + 0.00152241179 * th - 0.02616571843 +
                              0.02284279054 * th2 + 242.1647003 * std::pow(0.65371543 - th, 10) +
                              1.269716088e-10 / (std::pow(th, 19) + 1.15e-6) -
                              (2.074838328e-7 + 4.3480407e-8 * beta + 3.317131494e-9 * b2) /
                                  (std::pow(th, 11) + 1.5108e-5) -
                              12.93441934 * std::pow(th, 18) * (th2 + 0.14188) *
                                  (0.0002995284926 - 3.0 / std::pow(beta + 7.002753165, 4)) +
                              3.0 * 1.308119072e-5 * (0.204 - th) * b2 +
                              4.0 * 6.047626338e-14 * b2 * beta / std::pow(th, 20) -
                              3.0 * 3.45815825e-5 * std::pow(th, 19) * b2);
  WaterState w;
  w.density = 1.0 / v;
  w.viscosity = 1e-7 * std::exp(570.584 / (t + 133.15) + 5.4864);
  return w;
}

// Later tildes stay in the calculation text: "A~B~C" gives "A" and "B~C". `combined` must not view
// either output string, as the first assignment would change it before the second reads it.
void SplitCombinedText(std::string_view combined, std::string& objectText, std::string& calcText) {
  const std::size_t tilde = combined.find('~');
  if (tilde == std::string_view::npos) {
    objectText.assign(combined);
    calcText.clear();
  } else {
    objectText.assign(combined.substr(0, tilde));
    calcText.assign(combined.substr(tilde + 1));
  }
}

void SetTitleTexts(NetworkSettings& settings, std::string objectText, std::string calcText) {
  settings.ObjectText = std::move(objectText);
  settings.CalcText = std::move(calcText);
  // Built from the members, because the parameters have been moved from.
  settings.CombinedText = settings.ObjectText + "~" + settings.CalcText;
}

std::string SettingText(double value) { return FormatGeneral(value, 4); }

// Checks run in a fixed order and the first failure is the one reported. The temperature limits
// are inclusive and ignored for another liquid.
std::string ImpossibleSettingsMessage(const NetworkSettings& s) {
  // Written so that a value that is no number is refused too.
  if (s.Fluid == FluidKind::Water &&
      !(s.Temperature >= kWaterTemperatureMin && s.Temperature <= kWaterTemperatureMax)) {
    return "Temperatura wody musi wynosić od 0 do 100 °C: " + FormatGeneral(s.Temperature, 8) +
           " °C";
  }
  if (!(s.Density > 0.0))
    return "Gęstość cieczy musi być większa od zera: " + FormatGeneral(s.Density, 8);
  if (!(s.Viscosity > 0.0))
    return "Lepkość cieczy musi być większa od zera: " + FormatGeneral(s.Viscosity, 8);
  // At exactly -100 % a 100 m segment would have length 0, so that value is refused as well.
  if (!(s.LossLengthPercent > -100.0)) {
    return "Długość zastępująca opory miejscowe musi być większa od -100 %: " +
           FormatGeneral(s.LossLengthPercent, 8) + " %";
  }
  return {};
}

std::string ViscosityText(double value) { return FormatExponent(value, 3, 1); }

namespace {

// The value the settings hold once its text was shown in the edit and read back.
double ShownValue(const std::string& text, double value) {
  StrToReal(text, value);
  return value;
}

}  // namespace

SettingsView ApplySettings(NetworkSettings& s) {
  SettingsView view;
  SplitCombinedText(s.CombinedText, s.ObjectText, s.CalcText);
  view.objectText = s.ObjectText;
  view.calcText = s.CalcText;
  view.flowUnitIndex = s.FlowUnit - 1;

  view.roughness = SettingText(s.DefaultRoughness);
  s.DefaultRoughness = ShownValue(view.roughness, s.DefaultRoughness);
  view.lossLength = SettingText(s.LossLengthPercent);
  s.LossLengthPercent = ShownValue(view.lossLength, s.LossLengthPercent);
  view.multiplier = SettingText(s.DemandMultiplier);
  s.DemandMultiplier = ShownValue(view.multiplier, s.DemandMultiplier);
  view.multiplierLabel = "(" + view.multiplier + ")";

  const bool water = s.Fluid == FluidKind::Water;
  view.fluidIndex = water ? 0 : 1;
  view.temperatureEnabled = water;
  view.propertiesReadOnly = water;
  view.densityLabel = water ? "Gęstość wody [kg/m3]" : "Gęstość cieczy [kg/m3]";
  view.viscosityLabel = water ? "Lepkość wody [Pa*s]" : "Lepkość cieczy [Pa*s]";
  view.temperature = SettingText(s.Temperature);
  // Rounded before the water formulas run, so that density and viscosity belong to the temperature
  // shown.
  s.Temperature = ShownValue(view.temperature, s.Temperature);
  if (water) {
    const WaterState w = WaterProperties(s.Temperature);
    s.Density = w.density;
    s.Viscosity = w.viscosity;
  }
  view.density = SettingText(s.Density);
  s.Density = ShownValue(view.density, s.Density);
  view.viscosity = ViscosityText(s.Viscosity);
  s.Viscosity = ShownValue(view.viscosity, s.Viscosity);

  view.criterionIndex = s.SizingCriterion ? 0 : 1;
  // Must follow the rounding of the density: 998.23 becomes 998.2, and the m3/h factor is then
  // 998.2 / 3600.
  UpdateFlowFactor(s);
  return view;
}

}  // namespace telva
