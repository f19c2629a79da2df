#include "hydraulics/LocalLosses.h"

#include "model/Settings.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

namespace telva {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// A tee coefficient of exactly 0 is kept just above zero.
constexpr double kTeeFloor = 1e-12;
// An orifice as wide as the pipe.
constexpr double kOpenOrifice = 1e-6;
// Metres of a column per hPa, times the column's density [kg/m3]: 100 Pa / 9.80665 m/s².
constexpr double kHectopascalFactor = 10.197162129779282;

constexpr std::string_view kSkippedPrevious =
    "poprzedniego odcinka i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" "
    "zostanie pominięte.";
constexpr std::string_view kSkippedNext =
    "następnego odcinka i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" "
    "zostanie pominięte.";

// Converging tee, symmetrical pattern: q → ζ.
constexpr std::array<double, 10> kConvergingQ = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
constexpr std::array<double, 10> kConvergingZeta = {1.73, 1.52, 1.37, 1.28, 1.25,
                                                    1.28, 1.37, 1.52, 1.73, 2.0};

// Gate valve: H/d → ζ.
constexpr std::array<double, 9> kGateHd = {0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
constexpr std::array<double, 9> kGateZeta = {30.0, 22.0, 12.0, 5.3, 2.8, 1.5, 0.8, 0.3, 0.15};

// Globe valve: pipe diameter [mm] → ζ.
constexpr std::array<double, 10> kGlobeD = {13, 20, 40, 80, 100, 150, 200, 250, 300, 350};
constexpr std::array<double, 10> kGlobeZeta = {10.8, 8.0, 4.9, 4.0, 4.1, 4.4, 4.7, 5.1, 5.4, 5.5};

// Sharp-edged orifice: the friction part ζφ·100 over the area ratio n and Re, and the
// Reynolds correction ε_Re·100 over Re.
constexpr Interp2Table kOrificeTable = {
    {0.0, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0},
    {100, 200, 400, 1000, 2000, 4000, 10000, 20000, 100000},
    {{
        {89, 69, 64, 39, 30, 22, 15, 11, 4},
        {85, 67, 57, 36, 26, 20, 13, 9, 3},
        {75, 57, 43, 30, 22, 17, 10, 7, 2},
        {57, 40, 28, 19, 14, 10, 6, 4, 2},
        {34, 19, 12, 7, 5, 3, 2, 1, 1},
        {19, 10, 6, 3, 2, 1, 1, 0, 0},
        {11, 6, 3, 2, 1, 0, 0, 0, 0},
        {6, 3, 2, 1, 0, 0, 0, 0, 0},
        {3, 1, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
    }},
};
constexpr std::array<double, 9> kOrificeRe = {100,  200,   400,   1000,  2000,
                                              4000, 10000, 20000, 100000};
constexpr std::array<double, 9> kOrificeReFactor = {40, 42, 46, 53, 59, 64, 74, 81, 94};

// Segmented elbows of 90° and more: R/d → B, three segments and two segments.
constexpr std::array<double, 9> kThreeSegmentRd = {0, 0.49, 0.98, 1.47, 1.9, 2.5, 5.0, 7.5, 10.0};
constexpr std::array<double, 9> kThreeSegmentB = {1.1,  0.75, 0.45, 0.34, 0.15,
                                                  0.12, 0.1,  0.12, 0.14};
constexpr std::array<double, 9> kTwoSegmentRd = {0, 0.37, 0.75, 1.12, 1.5, 1.97, 3.74, 5.6, 7.46};
constexpr std::array<double, 9> kTwoSegmentB = {1.1, 0.92, 0.7, 0.58, 0.4, 0.3, 0.16, 0.19, 0.2};

// Caption of a fitting kind, as the editor shows it.
std::string_view Caption(std::uint8_t kind) {
  switch (kind) {
    case 3: return "Konfuzor zlokalizowany na początku odcinka";
    case 33: return "Konfuzor zlokalizowany na końcu odcinka";
    case 4: return "Zwężenie nagłe na początku odcinka";
    case 5: return "Dyfuzor zlokalizowany na końcu odcinka";
    case 6: return "Rozszerzenie nagłe na końcu odcinka";
    case 66: return "Rozszerzenie nagłe na początku odcinka";
    case 1: return "Trójnik rozbieżny na początku odcinka";
    case 2: return "Trójnik zbieżny na końcu odcinka";
    case 22: return "Trójniki zaślepione";
    case 7: return "Kryza ostrokrawędziowa";
    case 8:
    case 9:
    case 10: return "Kolano gięte";
    case 11:
    case 12: return "Kolano 3-segmentowe, 90 stopni";
    case 13:
    case 14: return "Kolano 2 lub 1-segmentowe (dla alfa<60 jeden segment)";
    case 15: return "Zasuwa całkowicie lub częściowo otwarta";
    case 16: return "Zawór grzybkowy całkowicie otwarty";
    case 20: return "Opór miejscowy nie ujęty w powyższym spisie";
    default: return {};
  }
}

// Shows first + the segment's label + middle + last, in the first pass only; the text is
// built only then.
void FirstPassDialog(const LocalLossInput& in, LocalLossOutput& out, std::string_view first,
                     std::string_view middle, std::string_view last = {}) {
  if (!in.firstPass) return;
  std::string text(first);
  text += in.label.Text();
  text += middle;
  text += last;
  out.dialogs.Information(text);
}

// Cone at the start (kind 3): Param1 D of the previous segment, Param2 L [mm].
double ConeAtStart(const TMOpor& r, const LocalLossInput& in, LocalLossOutput& out) {
  const double bigD = r.Param1;
  const double length = r.Param2;
  if (!(bigD > in.d)) {
    FirstPassDialog(in, out, "Dla konfuzora na pocz. odcinka ", " podano za małą średnicę ",
                    kSkippedPrevious);
    return 0.0;
  }
  const double x = in.d / bigD;
  // θ = atan((D − d)/L) [°]; a cone of zero length is a step of 90°.
  const double theta = length == 0.0 ? 90.0 : std::atan((bigD - in.d) / length) * kDegreesPerRadian;
  return (1.0 - x * x) * theta / 360.0;
}

// Cone at the end (kind 33): Param1 d' of the next segment, Param2 L [mm].
double ConeAtEnd(const TMOpor& r, const LocalLossInput& in, LocalLossOutput& out) {
  const double next = r.Param1;
  const double length = r.Param2;
  if (!(next < in.d)) {
    FirstPassDialog(in, out, "Dla konfuzora na końcu odcinka ", " podano za dużą średnicę ",
                    kSkippedNext);
    return 0.0;
  }
  const double ratio = next / in.d;
  const double n = ratio * ratio;
  return in.lambda * length / (4.0 * in.d) * (1.0 / n + 1.0 / (n * n) + 1.0 / (n * n * n));
}

// Sudden contraction at the start (kind 4): Param1 D of the previous segment.
double ContractionAtStart(const TMOpor& r, const LocalLossInput& in, LocalLossOutput& out) {
  const double bigD = r.Param1;
  if (!(bigD > in.d)) {
    FirstPassDialog(in, out, "Dla nagłego zwężenia na pocz. odcinka ", " podano za małą średnicę ",
                    kSkippedPrevious);
    return 0.0;
  }
  const double x = in.d / bigD;
  return 0.5 * (1.0 - x * x);
}

// Diffuser at the end (kind 5): Param1 D of the next segment, Param2 the cone angle α [°],
// taken as at most 40°.
double DiffuserAtEnd(const TMOpor& r, const LocalLossInput& in, LocalLossOutput& out) {
  const double bigD = r.Param1;
  if (!(bigD > in.d)) {
    FirstPassDialog(in, out, "Dla dyfuzora na końcu odcinka ", " podano za małą średnicę ",
                    kSkippedNext);
    return 0.0;
  }
  const double x = in.d / bigD;
  const double alpha = std::min(r.Param2, 40.0);
  const double t = std::tan(alpha / 2.0 * kRadiansPerDegree);
  const double area = 1.0 - x * x;
  return 3.2 * std::pow(t, 1.25) * area * area;
}

// Adds the line to the results report, once in a run where the output keeps the lines written.
void ReportLine(LocalLossOutput& out, std::string line) {
  if (out.written != nullptr && !out.written->insert(line).second) return;
  out.resultsReport.push_back(std::move(line));
}

// Sudden expansion at the end (kind 6): Param1 D of the next segment. Borda–Carnot referred
// to the segment's own (upstream, faster) velocity: (1 − (d/D)²)². A "next segment" no wider
// than this one is no expansion: nothing is computed.
double ExpansionAtEnd(const TMOpor& r, const LocalLossInput& in, LocalLossOutput& out) {
  const double bigD = r.Param1;
  if (!(bigD > in.d)) {
    FirstPassDialog(in, out, "Dla nagłego rozszerzenia na końcu odcinka ",
                    " podano za małą średnicę ", kSkippedNext);
    return 0.0;
  }
  const double s = 1.0 - (in.d / bigD) * (in.d / bigD);
  return s * s;
}

// Sudden expansion at the start (kind 66): Param1 d' of the previous, narrower segment.
// Borda–Carnot is (v' − v)²/2g; referred to the segment's own velocity v, as every other
// coefficient is, ζ = ((d/d')² − 1)² (50 mm into 100 mm: 9). A previous segment no narrower
// than this one makes no expansion: nothing is computed.
double ExpansionAtStart(const TMOpor& r, const LocalLossInput& in, LocalLossOutput& out) {
  const double small = r.Param1;
  if (!(small > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  if (!(small < in.d)) {
    FirstPassDialog(in, out, "Dla nagłego rozszerzenia na pocz. odcinka ",
                    " podano za dużą średnicę ", kSkippedPrevious);
    return 0.0;
  }
  const double ratio = in.d / small;
  const double s = ratio * ratio - 1.0;
  return s * s;
}

// Tees (kind 1 diverging at the start, kind 2 converging at the end). Param2 is the pattern:
// 1 main passage, 2 branch, otherwise symmetrical; it is corrected in the record.
double Tee(TMOpor& r, const LocalLossInput& in, LocalLossOutput& out) {
  const bool diverging = r.Kind == 1;
  if (r.Param2 < 1.0) r.Param2 = 1.0;
  if (r.Param2 > 3.0) r.Param2 = 2.0;
  const double q = diverging ? in.teeRatioStart : in.teeRatioEnd;
  if (!(q > 0.0 && q <= 1.0)) {
    ReportLine(out, (diverging ? "Nie policzono trójnika rozbieżnego w odcinku "
                               : "Nie policzono trójnika zbieżnego w odcinku ") +
                        in.label.Text());
    return 0.0;
  }
  const int pattern = r.Param2 == 1.0 ? 1 : r.Param2 == 2.0 ? 2 : 3;
  const double rest = 1.0 - q;
  double zeta = 0.0;
  if (diverging) {
    zeta = pattern == 1 ? 0.4 * rest * rest : 1.0 + 0.4 * q * q;
  } else if (pattern == 1) {
    zeta = 1.55 * rest - rest * rest;
  } else if (pattern == 2) {
    zeta = 0.6 * ((1.0 + q) * (1.0 + q) - 2.0 * rest);
  } else {
    zeta = LinearLookup(kConvergingQ, kConvergingZeta, q);
  }
  return zeta == 0.0 ? kTeeFloor : zeta;
}

// Sharp-edged orifice (kind 7): Param1 the orifice diameter d0 [mm].
double Orifice(const TMOpor& r, const LocalLossInput& in, LocalLossOutput& out) {
  const double m = std::min(r.Param1 / in.d, 1.0);
  if (m == 1.0) return kOpenOrifice;
  const double n = m * m;
  const double tau = 1.0 + 0.707 * std::sqrt(1.0 - n);
  double friction = 0.0;
  double reFactor = 1.0;
  if (in.re < 100000.0) {
    friction = Interp2(kOrificeTable, n, in.re, out.dialogs) / 100.0;
    reFactor = LinearLookup(kOrificeRe, kOrificeReFactor, in.re) / 100.0;
  }
  const double contraction = tau - n;
  return (friction + reFactor * contraction * contraction) / (n * n);
}

// Roughness and Reynolds factor k of the elbows.
double ElbowFactor(double rd, const LocalLossInput& in) {
  if (in.re <= 40000.0) return 64.0 * in.lambda;
  const bool gentle = rd > 1.5;
  if (in.eps <= 0.001) {
    const double rough = 1.0 + 1e6 * in.eps * in.eps;
    if (in.re > 200000.0) return gentle ? rough : 1.0 + 1000.0 * in.eps;
    return gentle ? 64.0 * in.lambda * rough : 64.0 * in.lambda;
  }
  return in.re > 200000.0 ? 2.0 : 128.0 * in.lambda;
}

// Bent elbow (kinds 8..10): Param1 R/d, Param2 α [°].
double BentElbow(const TMOpor& r, const LocalLossInput& in) {
  const double rd = r.Param1;
  const double alpha = r.Param2;
  if (!(rd * alpha > 0.0)) return 0.0;
  double a = 1.0;
  if (alpha < 70.0) {
    a = 0.9 * std::sin(alpha * kRadiansPerDegree);
  } else if (alpha >= 100.0) {
    a = 0.7 + 0.35 * alpha / 90.0;
  }
  return 0.21 * a * ElbowFactor(rd, in) / std::sqrt(rd);
}

// Segmented elbow (kinds 11, 12 three segments; 13, 14 two or one): Param1 R/d, Param2 α [°].
double SegmentedElbow(const TMOpor& r, const LocalLossInput& in) {
  const double rd = r.Param1;
  const double alpha = r.Param2;
  if (!(rd * alpha > 0.0)) return 0.0;
  double b = 0.11;
  if (alpha > 45.0 && alpha < 60.0) {
    b = 0.15;
  } else if (alpha >= 90.0) {
    const bool three = r.Kind == 11 || r.Kind == 12;
    const std::span<const double> xs =
        three ? std::span<const double>(kThreeSegmentRd) : std::span<const double>(kTwoSegmentRd);
    const std::span<const double> ys =
        three ? std::span<const double>(kThreeSegmentB) : std::span<const double>(kTwoSegmentB);
    b = rd >= xs.back() ? ys.back() : LinearLookup(xs, ys, rd);
  }
  return ElbowFactor(rd, in) * b;
}

// Gate valve (kind 15): Param1 the opening H/d. A closed valve (H/d = 0) keeps the table's
// 30 of a nearly closed one, so it still passes flow: the report says the segment should be
// withdrawn instead.
double GateValve(const TMOpor& r, const LocalLossInput& in, LocalLossOutput& out) {
  const double hd = r.Param1;
  if (hd <= 0.0) {
    ReportLine(out, "Zamknięta zasuwa w odcinku " + in.label.Text() +
                        ": odcinek należy czasowo wycofać (liczono Z = 30).");
  }
  if (hd <= 0.25) return 30.0;
  if (hd > 1.0) return 0.15;
  return LinearLookup(kGateHd, kGateZeta, hd);
}

// Globe valve (kind 16), by the pipe diameter.
double GlobeValve(const LocalLossInput& in) {
  if (in.d <= 13.0) return 10.8;
  if (in.d >= 350.0) return 5.5;
  return LinearLookup(kGlobeD, kGlobeZeta, in.d);
}

// Device (kind 21): Param1 ΔP at the nominal flow Param2, units from the code in Count.
// Empty when the units are unknown.
std::optional<double> Device(const TMOpor& r, const LocalLossInput& in) {
  const std::optional<DeviceUnits> units = DecodeDeviceUnitCode(r.Count);
  if (!units) return std::nullopt;
  assert(units->flowUnit == 0 || in.flowFactor > 0.0);
  const double pressure = units->pressureUnit == 2 ? kHectopascalFactor / in.columnDensity : 1.0;
  // Nominal flow in the network's unit.
  const double qn = units->flowUnit == 0
                        ? r.Param2
                        : FlowFactorOf(units->flowUnit, in.density) * r.Param2 / in.flowFactor;
  return pressure * r.Param1 / (qn * qn);
}

}  // namespace

double LinearLookup(std::span<const double> xs, std::span<const double> ys, double x) {
  assert(xs.size() == ys.size() && xs.size() >= 2);
  std::size_t i = 1;
  while (i + 1 < xs.size() && x > xs[i]) ++i;
  return ((xs[i] - x) * ys[i - 1] + (x - xs[i - 1]) * ys[i]) / (xs[i] - xs[i - 1]);
}

double Interp2(const Interp2Table& table, double x, double y, Dialogs& dialogs) {
  const auto& xs = table.first;
  const auto& ys = table.second;
  if (!(x >= xs.front() && x <= xs.back() && y >= ys.front() && y <= ys.back())) {
    dialogs.Information("Procedura interp2 zgłasza wyjście poza zakres interpolacji");
    return 0.0;
  }
  std::size_t i = 1;
  while (i + 1 < xs.size() && x > xs[i]) ++i;
  std::size_t j = 1;
  while (j + 1 < ys.size() && y > ys[j]) ++j;
  const auto alongFirst = [&](std::size_t col) {
    return ((xs[i] - x) * table.cells[i - 1][col] + (x - xs[i - 1]) * table.cells[i][col]) /
           (xs[i] - xs[i - 1]);
  };
  const double low = alongFirst(j - 1);
  const double high = alongFirst(j);
  return ((ys[j] - y) * low + (y - ys[j - 1]) * high) / (ys[j] - ys[j - 1]);
}

std::int32_t DeviceUnitCode(int pressureUnit, int flowUnit) {
  assert(pressureUnit >= 1 && pressureUnit <= 2 && flowUnit >= 1 && flowUnit <= 7);
  return pressureUnit + 10 * flowUnit;
}

std::optional<DeviceUnits> DecodeDeviceUnitCode(std::int32_t code) {
  if (code <= 10) return DeviceUnits{1, 0};
  // ⌈u/10⌉ − 1 for u > 10.
  const int flow = (code - 1) / 10;
  const int pressure = code - 10 * flow;
  if (flow > 7 || pressure > 2) return std::nullopt;
  return DeviceUnits{pressure, flow};
}

void LocalLossCoefficient(TMOpor& record, const LocalLossInput& input, LocalLossOutput& output) {
  if (record.Count == 0) {
    record.Zeta = 0.0;
    return;
  }
  std::optional<double> zeta;
  switch (record.Kind) {
    case 3: zeta = ConeAtStart(record, input, output); break;
    case 33: zeta = ConeAtEnd(record, input, output); break;
    case 4: zeta = ContractionAtStart(record, input, output); break;
    case 5: zeta = DiffuserAtEnd(record, input, output); break;
    case 6: zeta = ExpansionAtEnd(record, input, output); break;
    case 66: zeta = ExpansionAtStart(record, input, output); break;
    case 1:
    case 2: zeta = Tee(record, input, output); break;
    case 22: zeta = 1.3; break;
    case 7: zeta = Orifice(record, input, output); break;
    case 8:
    case 9:
    case 10: zeta = BentElbow(record, input); break;
    case 11:
    case 12:
    case 13:
    case 14: zeta = SegmentedElbow(record, input); break;
    case 15: zeta = GateValve(record, input, output); break;
    case 16: zeta = GlobeValve(input); break;
    case 20: zeta = record.Param1; break;
    case 21: zeta = Device(record, input); break;
    default: zeta = 0.0; break;  // not a fitting kind: no loss
  }
  if (zeta && std::isfinite(*zeta)) {
    record.Zeta = *zeta;
    return;
  }
  // Data from which no coefficient follows (a zero diameter, an unknown device unit, a zero
  // nominal flow, ...): the fitting is left out rather than spoiling the resistance.
  record.Zeta = 0.0;
  if (record.Kind == 21) {
    FirstPassDialog(input, output, "Dla urządzenia w odcinku ",
                    " podano błędną jednostkę lub zerowy strumień znamionowy i dlatego "
                    "obliczenie straty ciśnienia na urządzeniu zostanie pominięte.");
  } else if (input.firstPass) {
    std::string first = "Dla oporu miejscowego \"";
    first += Caption(record.Kind);
    first += "\" w odcinku ";
    FirstPassDialog(input, output, first,
                    " podano błędne dane i dlatego obliczenie współczynnika miejscowej "
                    "straty ciśnienia \"Z\" zostanie pominięte.");
  }
}

}  // namespace telva
