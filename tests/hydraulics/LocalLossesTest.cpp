/*
 * Checks the coefficient ζ that LocalLossCoefficient stores in a TMOpor record, and the table
 * lookups and device unit codes used for such fittings. A test builds a record with Fitting,
 * describes the segment with Pipe and passes both to Evaluation::Run, which turns the Pipe into a
 * LocalLossInput and returns the record's Zeta. Dialogs and report lines gather in the Evaluation
 * over successive runs, so a test can play the first and later passes on one object and compare
 * what each showed. Tables of cases feed the parameterised tests, while tees, gate valves,
 * orifices, zero counts and lookups have tests of their own.
 */
#include "hydraulics/LocalLosses.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace telva {
namespace {

using test::ScriptedDialogs;

// The segment a fitting sits in. Defaults: d = 100 mm, transitional flow, m3/h network of water.
struct Pipe {
  // In mm, the unit of Param1 wherever a case gives a neighbouring pipe or an orifice, so 150
  // against this 100 means a wider neighbour.
  double d = 100.0;
  // Above 40000, where the elbow factor is no longer plainly 64·λ, and below 100000, from where
  // the orifice value stops changing with Re. Cases that need either range set their own Re.
  double re = 50000.0;
  double lambda = 0.02;
  // The elbow cases take 0.001 as smooth and 0.002 as rough, so this default is on the smooth
  // side.
  double eps = 0.0005;
  // Differs from qEnd on purpose of the tee cases: a diverging tee reads this ratio and a
  // converging one qEnd, so a mix-up changes the result.
  double qStart = 0.5;
  double qEnd = 0.3;
  // Mass flow in kg/s for one network flow unit, which makes it depend on density: 998/3600 for
  // m3/h at ρ 998, 0.998 for l/s, 998/60000 for l/min. A case that changes density has to change
  // this with it.
  double flowFactor = 1000.0 / 3600.0;
  double density = 1000.0;
  // Density of the liquid in whose column heads are measured. 500 hPa is about 5.099 m at 1000 but
  // 5.998 m at 850, so it alters device results even where the nominal flow in m3/h stays the
  // same.
  double column = 1000.0;  // ColumnDensity
};

// The label is passed apart from the Pipe because it belongs to the document; it supplies the
// segment name for messages, while the numbers come from the Pipe.
LocalLossInput InputFor(const Pipe& pipe, bool firstPass, const LazySegmentLabel& label) {
  LocalLossInput in{label};
  in.d = pipe.d;
  in.eps = pipe.eps;
  in.re = pipe.re;
  in.lambda = pipe.lambda;
  in.teeRatioStart = pipe.qStart;
  in.teeRatioEnd = pipe.qEnd;
  in.firstPass = firstPass;
  in.flowFactor = pipe.flowFactor;
  in.density = pipe.density;
  in.columnDensity = pipe.column;
  return in;
}

// Row 1 of the network table is labelled "7 (A - B)" in the messages.
Document LabelledDocument() {
  Document doc = NewDocument();
  test::SetRows(doc.grid, {test::NetRow("7", "A", "B")});
  return doc;
}

// One fitting evaluated as the calculation does, with what it showed and reported.
struct Evaluation {
  ScriptedDialogs dialogs;
  std::vector<std::string> report;
  // Has to stay declared before label: members are initialised in declaration order, and label is
  // built from this document.
  Document doc = LabelledDocument();
  LazySegmentLabel label{doc, 1};

  Evaluation() = default;
  // No copy can exist, so a label never ends up in an object other than the one whose doc it was
  // built from.
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

  // Lines already written in the run, when `once` is set.
  std::set<std::string> written;
  // While false, Run passes a null pointer instead of the set and a repeated line is reported at
  // every evaluation. When true, successive runs share the set and the line appears once.
  bool once = false;

  // Evaluates `record` in place; Zeta starts from a stale value that must be overwritten.
  double Run(TMOpor& record, const Pipe& pipe = {}, bool firstPass = true) {
    record.Zeta = 987.0;
    // The output refers to the members of this Evaluation, so messages of a second Run are added
    // to those of the first. Tests that look at one pass alone call dialogs.Clear() in between.
    LocalLossOutput out{dialogs, report, once ? &written : nullptr};
    LocalLossCoefficient(record, InputFor(pipe, firstPass, label), out);
    return record.Zeta;
  }
};

// Count does not scale ζ: the cases with 2 or 3 pieces still expect the value of one. Zero
// switches the fitting off, and for kind 21 the field carries the unit code instead of a number of
// pieces.
TMOpor Fitting(std::uint8_t kind, double param1, double param2, std::int32_t count = 1) {
  TMOpor r;
  r.Kind = kind;
  r.Param1 = param1;
  r.Param2 = param2;
  r.Count = count;
  return r;
}

// ---- Each kind's formula on values worked out by hand ----

struct FormulaCase {
  const char* name;
  std::uint8_t kind;
  // Its meaning goes with the kind: neighbouring or orifice diameter, R/d of an elbow, H/d of a
  // gate valve, the coefficient itself for kind 20, the pressure drop for kind 21.
  double param1;
  double param2;
  double expected;  // ζ of one piece
  std::int32_t count = 1;
  // Left out, it is the default Pipe; a designated initialiser such as {.re = 1e6} changes one
  // field and keeps the other defaults.
  Pipe pipe = {};
};

class LocalLossFormula : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(LocalLossFormula, GivesTheHandValueWithoutMessages) {
  const FormulaCase& c = GetParam();
  TMOpor record = Fitting(c.kind, c.param1, c.param2, c.count);
  Evaluation e;
  const double zeta = e.Run(record, c.pipe);
  // The tolerance is relative, and std::abs keeps it positive for the negative side inflow of
  // −0.354. Where 0 is expected the tolerance is 0 too, so those cases demand an exact zero.
  EXPECT_NEAR(zeta, c.expected, 1e-12 * std::abs(c.expected));
  EXPECT_TRUE(e.dialogs.shown().empty());
  EXPECT_TRUE(e.report.empty());
}

// Elbow factor k: 64·λ = 1.28 at Re ≤ 40000 with λ = 0.02; 1.6 with λ = 0.025.
constexpr Pipe kLowRe{.re = 40000.0};
// Re stays within the 40000 limit, so k follows from λ alone and each segmented value is simply
// 1.6·B, e.g. 1.6·0.15 = 0.24 at 50°.
constexpr Pipe kSegmentedRe{.re = 30000.0, .lambda = 0.025};

const FormulaCase kFormulaCases[] = {
    // θ = atan(50/200) = 14.0362434679°, (1 − (2/3)²)·θ/360.
    {"ConeAtStart", 3, 150, 200, 0.021660869549269258},
    {"ConeAtStartOfZeroLengthIsNinetyDegrees", 3, 150, 0, 5.0 / 9.0 * 90.0 / 360.0},
    // n = 0.64: 0.02·150/400·(1/n + 1/n² + 1/n³).
    {"ConeAtEnd", 33, 80, 150, 0.0586395263671875},
    {"SuddenContractionAtStart", 4, 200, 0, 0.375},
    // 3.2·tan(10°)^1.25·(5/9)².
    {"Diffuser20Degrees", 5, 150, 20, 0.11285048552506953},
    {"Diffuser40Degrees", 5, 150, 40, 0.27921407266049464},
    {"Diffuser60DegreesAs40", 5, 150, 60, 0.27921407266049464},
    {"SuddenExpansionAtEnd", 6, 200, 0, 0.5625},
    // From 50 mm into this 100 mm: (v' − v)²/2g = ((d/d')² − 1)²·v²/2g.
    {"SuddenExpansionAtStart", 66, 50, 0, 9.0},
    {"SuddenExpansionAtStartFrom80", 66, 80, 0, 0.31640625},
    // Diverging tees use the start ratio 0.5, converging ones the end ratio 0.3.
    {"DivergingMainPassage", 1, 0, 1, 0.1},
    {"DivergingBranch", 1, 0, 2, 1.1},
    {"DivergingSymmetrical", 1, 0, 3, 1.1},
    {"ConvergingMainPassage", 2, 0, 1, 0.595},
    {"ConvergingSideInflow", 2, 0, 2, 0.174},
    {"ConvergingSideInflowNegative", 2, 0, 2, -0.354, 1, {.qEnd = 0.1}},
    {"ConvergingSymmetricalAtPoint", 2, 0, 3, 1.37},
    {"ConvergingSymmetricalBetween", 2, 0, 3, 1.265, 1, {.qEnd = 0.45}},
    {"ConvergingSymmetricalBelowTable", 2, 0, 3, 1.835, 1, {.qEnd = 0.05}},
    {"ConvergingSymmetricalAtEnd", 2, 0, 3, 2.0, 1, {.qEnd = 1.0}},
    {"BlindTeesPerPiece", 22, 0, 0, 1.3, 3},
    // m = 0.5, n = 0.25, τ = 1 + 0.707·√0.75.
    {"OrificeTurbulent", 7, 50, 0, 29.692907051414359, 1, {.re = 1e6}},
    {"OrificeAt100000", 7, 50, 0, 29.692907051414359, 1, {.re = 100000.0}},
    // ζφ = (36 + 30)/2 / 100, ε_Re = 0.53.
    {"OrificeAtTableColumn", 7, 50, 0, 21.017240737249612, 1, {.re = 1000.0}},
    // ζφ = 0.285, ε_Re = 0.56.
    {"OrificeBetweenColumns", 7, 50, 0, 21.18802794879204, 1, {.re = 1500.0}},
    // n = 0.64 between rows 0.6 and 0.7, Re 3000: ζφ = 0.011, ε_Re = 0.615.
    {"OrificeBetweenRowsAndColumns", 7, 80, 0, 0.95021076318359354, 1, {.re = 3000.0}},
    {"OrificeAsWideAsPipe", 7, 100, 0, 1e-6},
    {"OrificeWiderThanPipe", 7, 120, 0, 1e-6},
    // Bent elbows at 90° (A = 1) and R/d = 4: 0.21·k/2; the branches of k.
    {"BentElbowLowRe", 8, 4, 90, 0.1344, 1, kLowRe},
    {"BentElbowSmoothGentle", 9, 4, 90, 0.2688, 1, {.re = 100000.0, .eps = 0.001}},
    {"BentElbowSmoothSharp", 10, 1.5, 90, 0.21947428095337276, 1, {.re = 100000.0, .eps = 0.001}},
    {"BentElbowSmoothGentleTurbulent", 8, 4, 90, 0.13125, 1, {.re = 300000.0}},
    {"BentElbowSmoothSharpTurbulent", 8, 1, 90, 0.315, 1, {.re = 300000.0}},
    {"BentElbowSmoothAt200000", 8, 1, 90, 0.2688, 1, {.re = 200000.0}},
    {"BentElbowRough", 8, 1, 90, 0.5376, 1, {.re = 100000.0, .eps = 0.002}},
    {"BentElbowRoughTurbulent", 8, 1, 90, 0.42, 1, {.re = 300000.0, .eps = 0.002}},
    // The angle factor A.
    {"BentElbow30Degrees", 8, 4, 30, 0.06048, 1, kLowRe},
    {"BentElbow60Degrees", 9, 4, 60, 0.10475443284176569, 1, kLowRe},
    {"BentElbow70Degrees", 10, 4, 70, 0.1344, 1, kLowRe},
    {"BentElbow99Degrees", 8, 4, 99, 0.1344, 1, kLowRe},
    {"BentElbow100Degrees", 8, 4, 100, 0.14634666666666665, 1, kLowRe},
    {"BentElbowWithoutRadius", 8, 0, 90, 0.0},
    {"BentElbowWithoutAngle", 8, 2, 0, 0.0},
    // Segmented elbows: k = 1.6 times B.
    {"ThreeSegments50DegreesSmallRadius", 11, 0.5, 50, 0.24, 1, kSegmentedRe},
    {"ThreeSegments50DegreesLargeRadius", 12, 20, 50, 0.24, 1, kSegmentedRe},
    {"TwoSegments50Degrees", 13, 3, 50, 0.24, 1, kSegmentedRe},
    {"TwoSegments50DegreesTinyRadius", 14, 0.1, 50, 0.24, 1, kSegmentedRe},
    {"ThreeSegments45Degrees", 11, 1, 45, 0.176, 1, kSegmentedRe},
    {"TwoSegments60Degrees", 13, 1, 60, 0.176, 1, kSegmentedRe},
    {"TwoSegments89Degrees", 14, 1, 89, 0.176, 1, kSegmentedRe},
    {"ThreeSegments90AtPoint", 11, 0.98, 90, 1.6 * 0.45, 1, kSegmentedRe},
    // B = 0.45 + (0.22/0.49)·(0.34 − 0.45).
    {"ThreeSegments90Between", 12, 1.2, 90, 1.6 * 0.40061224489795921, 1, kSegmentedRe},
    {"ThreeSegments120AtLastPoint", 11, 10, 120, 1.6 * 0.14, 1, kSegmentedRe},
    {"ThreeSegments90BeyondTable", 11, 15, 90, 1.6 * 0.14, 1, kSegmentedRe},
    // B = 0.7 + (0.25/0.37)·(0.58 − 0.7).
    {"TwoSegments90Between", 13, 1.0, 90, 1.6 * 0.61891891891891893, 1, kSegmentedRe},
    {"TwoSegments90AtLastPoint", 14, 7.46, 90, 1.6 * 0.2, 1, kSegmentedRe},
    {"TwoSegments90BeyondTable", 14, 12, 90, 1.6 * 0.2, 1, kSegmentedRe},
    {"SegmentedElbowWithoutRadius", 11, 0, 90, 0.0},
    // Gate valve by H/d.
    {"GateValve045", 15, 0.45, 0, 8.65, 2},
    {"GateValveAtFirstPoint", 15, 0.25, 0, 30.0},
    {"GateValveNearlyClosed", 15, 0.1, 0, 30.0},
    {"GateValveJustOpen", 15, 0.26, 0, 28.4},
    {"GateValveAtPoint", 15, 0.3, 0, 22.0},
    {"GateValve095", 15, 0.95, 0, 0.225},
    {"GateValveAtLastPoint", 15, 1.0, 0, 0.15},
    {"GateValveBeyondTable", 15, 1.5, 0, 0.15},
    // Globe valve by the pipe diameter.
    {"GlobeValve90", 16, 0, 0, 4.05, 1, {.d = 90.0}},
    {"GlobeValveAtFirstPoint", 16, 0, 0, 10.8, 1, {.d = 13.0}},
    {"GlobeValveBelowTable", 16, 0, 0, 10.8, 1, {.d = 10.0}},
    {"GlobeValveBetween", 16, 0, 0, 9.4, 1, {.d = 16.5}},
    {"GlobeValveAtPoint", 16, 0, 0, 5.4, 1, {.d = 300.0}},
    {"GlobeValveAtLastPoint", 16, 0, 0, 5.5, 1, {.d = 350.0}},
    {"GlobeValveBeyondTable", 16, 0, 0, 5.5, 1, {.d = 400.0}},
    {"FreeCoefficient", 20, 2.7, 0, 2.7},
    // Device: Count is the unit code. "hPa" + "l/s" (62) in an m3/h network: Qn = 7.2 m3/h,
    // 500·10.197162129779282/1000/7.2².
    {"DeviceHectopascalLitresPerSecond", 21, 500, 2, 0.098352258196173645, 62},
    // The same at ρ 998 in water's column: hPa is 10.197162129779282/1000 m H2O, Qn is still
    // 7.2 m3/h.
    {"DeviceHectopascalOtherDensity",
     21,
     500,
     2,
     0.098352258196173645,
     62,
     {.flowFactor = 998.0 / 3600.0, .density = 998.0}},
    // In the column of a liquid of ρ 850: 500·10.197162129779282/850/7.2².
    {"DeviceHectopascalLiquidColumn",
     21,
     500,
     2,
     0.11570853905432193,
     62,
     {.flowFactor = 850.0 / 3600.0, .density = 850.0, .column = 850.0}},
    {"DeviceMetresInNetworkUnit", 21, 3, 10, 0.03, 5},
    // kg/h in an m3/h network of ρ 998: Qn = 250/998 m3/h.
    {"DeviceMetresKilogramsPerHour",
     21,
     3,
     250,
     47.808191999999991,
     11,
     {.flowFactor = 998.0 / 3600.0, .density = 998.0}},
    // 36 m3/h in an l/s network: Qn = 10 l/s.
    {"DeviceCubicMetresPerHourInLitresPerSecondNetwork",
     21,
     2,
     36,
     0.02,
     51,
     {.flowFactor = 0.998, .density = 998.0}},
    // A code of 10 or less in an l/min network: the network's own unit.
    {"DeviceNetworkUnitLitresPerMinute",
     21,
     4,
     20,
     0.01,
     1,
     {.flowFactor = 998.0 / 60000.0, .density = 998.0}},
};

// The lambda turns the case's name into the last part of the test's name. gtest refuses duplicates
// and characters other than letters, digits and underscores, so a new case needs a name of that
// form that is unique in its table.
INSTANTIATE_TEST_SUITE_P(Kinds, LocalLossFormula, ::testing::ValuesIn(kFormulaCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Works from the meaning of the coefficient, loss = coefficient·Q², rather than from a stored
// value: 500 hPa is 50000 Pa, divided by 9806.65 Pa per metre of water about 5.0986 m, and
// 5.0986/7.2² gives the 0.09835 of the formula table.
TEST(LocalLossDevice, LosesItsPressureDropAtTheNominalFlow) {
  // 500 hPa at 2 l/s, network in m3/h: at Q = 7.2 m3/h the loss is 500 hPa in metres of water.
  TMOpor record = Fitting(21, 500, 2, DeviceUnitCode(2, 6));
  Evaluation e;
  const double coefficient = e.Run(record);
  EXPECT_NEAR(coefficient * 7.2 * 7.2, 500.0 * 100.0 / 9806.65, 1e-12);
}

// ---- Pass-1 dialogs about wrong diameters ----

struct WrongDiameterCase {
  const char* name;
  std::uint8_t kind;
  // Diameter of the neighbouring segment, judged against the 100 mm of the default Pipe.
  double param1;
  double param2;
  // The whole message, compared character for character, including the segment label from
  // LabelledDocument.
  const char* text;
};

class LocalLossWrongDiameter : public ::testing::TestWithParam<WrongDiameterCase> {};

TEST_P(LocalLossWrongDiameter, GivesZeroWithADialogInThePassOneOnly) {
  const WrongDiameterCase& c = GetParam();
  TMOpor record = Fitting(c.kind, c.param1, c.param2);
  Evaluation e;
  EXPECT_EQ(e.Run(record, {}, true), 0.0);
  // An ASSERT, since the next lines read element 0 and must not run on an empty list.
  ASSERT_EQ(e.dialogs.shown().size(), 1u);
  EXPECT_EQ(e.dialogs.shown()[0].kind, ScriptedDialogs::Kind::Information);
  EXPECT_EQ(e.dialogs.shown()[0].text, c.text);

  e.dialogs.Clear();
  // The same record goes through a later pass. Run has set Zeta back to 987, so this 0 was written
  // anew and is not left from the first pass.
  EXPECT_EQ(e.Run(record, {}, false), 0.0);
  EXPECT_TRUE(e.dialogs.shown().empty());
  EXPECT_TRUE(e.report.empty());
}

// Kinds 3 and 4 need a previous pipe wider than 100 mm, kind 66 a narrower one; kinds 5 and 6 need
// a wider next pipe, kind 33 a narrower one. Equal diameters count as wrong in the cases for 3,
// 33, 5 and 66. A zero diameter is caught here for kind 6 because it is too small, whereas for 33
// and 66 it passes as narrower and belongs to the no-coefficient cases below.
const WrongDiameterCase kWrongDiameterCases[] = {
    {"ConeAtStartEqualDiameters", 3, 100, 200,
     "Dla konfuzora na pocz. odcinka 7 (A - B) podano za małą średnicę poprzedniego odcinka i "
     "dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" zostanie pominięte."},
    {"ConeAtEndEqualDiameters", 33, 100, 200,
     "Dla konfuzora na końcu odcinka 7 (A - B) podano za dużą średnicę następnego odcinka i "
     "dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" zostanie pominięte."},
    {"ContractionFromSmallerPipe", 4, 80, 0,
     "Dla nagłego zwężenia na pocz. odcinka 7 (A - B) podano za małą średnicę poprzedniego "
     "odcinka i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" zostanie "
     "pominięte."},
    {"DiffuserEqualDiameters", 5, 100, 20,
     "Dla dyfuzora na końcu odcinka 7 (A - B) podano za małą średnicę następnego odcinka i "
     "dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" zostanie pominięte."},
    // An "expansion" into a narrower pipe or from a wider one is none.
    {"ExpansionAtEndIntoNarrowerPipe", 6, 50, 0,
     "Dla nagłego rozszerzenia na końcu odcinka 7 (A - B) podano za małą średnicę następnego "
     "odcinka i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" zostanie "
     "pominięte."},
    {"ExpansionAtEndIntoNothing", 6, 0, 0,
     "Dla nagłego rozszerzenia na końcu odcinka 7 (A - B) podano za małą średnicę następnego "
     "odcinka i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" zostanie "
     "pominięte."},
    {"ExpansionAtStartFromWiderPipe", 66, 150, 0,
     "Dla nagłego rozszerzenia na pocz. odcinka 7 (A - B) podano za dużą średnicę poprzedniego "
     "odcinka i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" zostanie "
     "pominięte."},
    {"ExpansionAtStartFromEqualPipe", 66, 100, 0,
     "Dla nagłego rozszerzenia na pocz. odcinka 7 (A - B) podano za dużą średnicę poprzedniego "
     "odcinka i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" zostanie "
     "pominięte."},
};

INSTANTIATE_TEST_SUITE_P(Kinds, LocalLossWrongDiameter, ::testing::ValuesIn(kWrongDiameterCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- Data from which no coefficient follows: 0 and a dialog in the first pass, never NaN ----

struct NoCoefficientCase {
  const char* name;
  std::uint8_t kind;
  double param1;
  double param2;
  // The unit code for the devices; 1 elsewhere, because 0 would skip the evaluation and its
  // dialog.
  std::int32_t count;
  const char* text;
};

class LocalLossNoCoefficient : public ::testing::TestWithParam<NoCoefficientCase> {};

TEST_P(LocalLossNoCoefficient, GivesZeroWithADialogInThePassOneOnly) {
  const NoCoefficientCase& c = GetParam();
  TMOpor record = Fitting(c.kind, c.param1, c.param2, c.count);
  Evaluation e;
  // Lies in the range where the orifice value does not vary with Re, as the equal results at
  // 100000 and 1e6 show.
  const Pipe turbulent{.re = 1e6};
  EXPECT_EQ(e.Run(record, turbulent, true), 0.0);
  // Comparing the complete list also proves that one dialog came up and no second one followed.
  EXPECT_EQ(e.dialogs.Texts(), std::vector<std::string>{c.text});

  e.dialogs.Clear();
  EXPECT_EQ(e.Run(record, turbulent, false), 0.0);
  EXPECT_TRUE(e.dialogs.shown().empty());
  EXPECT_TRUE(e.report.empty());
}

// One text serves both device errors, an unknown unit code and a zero nominal flow, so a case
// passes whichever of the two the code reports.
constexpr const char* kDeviceText =
    "Dla urządzenia w odcinku 7 (A - B) podano błędną jednostkę lub zerowy strumień znamionowy "
    "i dlatego obliczenie straty ciśnienia na urządzeniu zostanie pominięte.";

// Device codes read as 10·flow + pressure: 81 and 82 have flow unit 8, 13 has pressure unit 3, 70
// has pressure digit 0. In the others the formula itself breaks down: division by a zero diameter;
// (100/1e-200)² beyond the range of double; a negative tangent raised to 1.25; the root of a
// negative R/d. An elbow with R/d of exactly 0 is different: the formula table expects 0 from it
// without a dialog.
const NoCoefficientCase kNoCoefficientCases[] = {
    {"DeviceFlowUnitBeyondList", 21, 500, 2, 81, kDeviceText},
    {"DeviceFlowUnitEight", 21, 500, 2, 82, kDeviceText},
    {"DevicePressureUnitThree", 21, 500, 2, 13, kDeviceText},
    {"DevicePressureUnitTen", 21, 500, 2, 70, kDeviceText},
    {"DeviceZeroNominalFlow", 21, 500, 0, 62, kDeviceText},
    {"DeviceZeroNominalFlowNetworkUnit", 21, 3, 0, 5, kDeviceText},
    {"DeviceNothingGiven", 21, 0, 0, 5, kDeviceText},
    {"ConeAtEndIntoNothing", 33, 0, 100, 1,
     "Dla oporu miejscowego \"Konfuzor zlokalizowany na końcu odcinka\" w odcinku 7 (A - B) "
     "podano błędne dane i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" "
     "zostanie pominięte."},
    {"ExpansionFromNothing", 66, 0, 0, 1,
     "Dla oporu miejscowego \"Rozszerzenie nagłe na początku odcinka\" w odcinku 7 (A - B) "
     "podano błędne dane i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" "
     "zostanie pominięte."},
    {"ExpansionFromATinyPipe", 66, 1e-200, 0, 1,
     "Dla oporu miejscowego \"Rozszerzenie nagłe na początku odcinka\" w odcinku 7 (A - B) "
     "podano błędne dane i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" "
     "zostanie pominięte."},
    {"DiffuserNegativeAngle", 5, 150, -20, 1,
     "Dla oporu miejscowego \"Dyfuzor zlokalizowany na końcu odcinka\" w odcinku 7 (A - B) "
     "podano błędne dane i dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" "
     "zostanie pominięte."},
    {"ClosedOrifice", 7, 0, 0, 1,
     "Dla oporu miejscowego \"Kryza ostrokrawędziowa\" w odcinku 7 (A - B) podano błędne dane i "
     "dlatego obliczenie współczynnika miejscowej straty ciśnienia \"Z\" zostanie pominięte."},
    {"BentElbowNegativeRadiusAndAngle", 8, -1, -90, 1,
     "Dla oporu miejscowego \"Kolano gięte\" w odcinku 7 (A - B) podano błędne dane i dlatego "
     "obliczenie współczynnika miejscowej straty ciśnienia \"Z\" zostanie pominięte."},
};

INSTANTIATE_TEST_SUITE_P(Kinds, LocalLossNoCoefficient, ::testing::ValuesIn(kNoCoefficientCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- Tees ----

TEST(LocalLossTee, RatioOutsideRangeAddsItsLineAtEveryEvaluation) {
  struct Case {
    std::uint8_t kind;
    double ratio;
    const char* line;
  };
  // The accepted range is 0 < q ≤ 1: zero is refused here, while a ratio of exactly 1 is evaluated
  // in MainPassageAtFullRatioIsKeptAboveZero.
  const Case cases[] = {
      {1, -1.0, "Nie policzono trójnika rozbieżnego w odcinku 7 (A - B)"},
      {1, 0.0, "Nie policzono trójnika rozbieżnego w odcinku 7 (A - B)"},
      {1, 1.2, "Nie policzono trójnika rozbieżnego w odcinku 7 (A - B)"},
      {2, -1.0, "Nie policzono trójnika zbieżnego w odcinku 7 (A - B)"},
      {2, 0.0, "Nie policzono trójnika zbieżnego w odcinku 7 (A - B)"},
      {2, 1.2, "Nie policzono trójnika zbieżnego w odcinku 7 (A - B)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " q = " + std::to_string(c.ratio));
    // Only the ratio of the tee's own end is looked at.
    Pipe pipe;
    (c.kind == 1 ? pipe.qStart : pipe.qEnd) = c.ratio;
    TMOpor record = Fitting(c.kind, 0, 1);
    Evaluation e;
    EXPECT_EQ(e.Run(record, pipe, true), 0.0);
    EXPECT_EQ(e.Run(record, pipe, false), 0.0);
    // Two runs, two lines: unlike the dialogs about diameters, this line does not depend on
    // firstPass, and with once left false nothing holds back the repeat.
    EXPECT_EQ(e.report, (std::vector<std::string>{c.line, c.line}));
    EXPECT_TRUE(e.dialogs.shown().empty());
  }
}

// Counterpart of the test above with once set: the set outlives the single Run, so three passes
// leave one line while each still returns 0.
TEST(LocalLossTee, ARunWritesItsRepeatedLineOnce) {
  TMOpor record = Fitting(1, 0, 1);
  Evaluation e;
  e.once = true;
  const Pipe noRatio{.qStart = -1.0};
  for (int pass = 1; pass <= 3; ++pass) EXPECT_EQ(e.Run(record, noRatio, pass == 1), 0.0);
  EXPECT_EQ(e.report,
            std::vector<std::string>{"Nie policzono trójnika rozbieżnego w odcinku 7 (A - B)"});
}

TEST(LocalLossTee, MainPassageAtFullRatioIsKeptAboveZero) {
  for (const std::uint8_t kind : {std::uint8_t{1}, std::uint8_t{2}}) {
    TMOpor record = Fitting(kind, 0, 1);
    Evaluation e;
    // Compared exactly: 1e-12 is the lower limit given to a passage without loss, which keeps it
    // distinct from the plain 0 of a refused ratio. The kind is printed as int because a uint8_t
    // would come out as a character.
    EXPECT_EQ(e.Run(record, {.qStart = 1.0, .qEnd = 1.0}), 1e-12) << int{kind};
  }
}

// The correction is written back to Param2, so the record itself changes. Values below 1 become 1
// and values above 3 become 2; between them nothing is rounded, so 2.5 stays 2.5 and is evaluated
// as neither 1 nor 2, giving the symmetrical 1.37.
TEST(LocalLossTee, PatternIsCorrectedInTheRecord) {
  // Converging tee at q = 0.3: pattern 1 → 0.595, 2 → 0.174, other → 1.37.
  struct Case {
    double param2;
    double stored;
    double zeta;
  };
  const Case cases[] = {
      {-2.0, 1.0, 0.595}, {0.0, 1.0, 0.595}, {0.5, 1.0, 0.595},
      {1.0, 1.0, 0.595},  {2.0, 2.0, 0.174}, {2.5, 2.5, 1.37},
      {3.0, 3.0, 1.37},   {3.5, 2.0, 0.174}, {90.0, 2.0, 0.174},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param2);
    TMOpor record = Fitting(2, 0, c.param2);
    Evaluation e;
    EXPECT_NEAR(e.Run(record), c.zeta, 1e-12);
    EXPECT_EQ(record.Param2, c.stored);
  }
}

// ---- A closed gate valve ----

TEST(LocalLossGateValve, ClosedKeepsThirtyAndSaysTheSegmentShouldBeWithdrawn) {
  const std::string line =
      "Zamknięta zasuwa w odcinku 7 (A - B): odcinek należy czasowo wycofać (liczono Z = 30).";
  // Only H/d = 0 counts as closed. Its coefficient is the same 30 that the table gives for small
  // openings, so the report line is the sole sign of the difference.
  TMOpor closed = Fitting(15, 0.0, 0);
  Evaluation e;
  e.once = true;
  EXPECT_EQ(e.Run(closed, {}, true), 30.0);
  EXPECT_EQ(e.Run(closed, {}, false), 30.0);
  EXPECT_EQ(e.report, std::vector<std::string>{line});
  EXPECT_TRUE(e.dialogs.shown().empty());
  // A valve nearly closed is no closed one.
  TMOpor nearly = Fitting(15, 0.1, 0);
  // A fresh Evaluation with once left false, so a line written for the nearly closed valve could
  // not be hidden by the one already reported.
  Evaluation open;
  EXPECT_EQ(open.Run(nearly), 30.0);
  EXPECT_TRUE(open.report.empty());
}

// ---- Orifice below the table of Re ----

TEST(LocalLossOrifice, BelowRe100ShowsTheInterp2DialogAtEveryEvaluation) {
  // ζφ = 0 outside the table; ε_Re extended below Re 100: 0.40 − 50·0.0002 = 0.39.
  TMOpor record = Fitting(7, 50, 0);
  Evaluation e;
  const double tau = 1.0 + 0.707 * std::sqrt(0.75);
  // (ζφ + ε_Re·(τ − n)²)/n² with n = 0.25 and ζφ = 0: 0.39 times the turbulent 29.693, about
  // 11.58.
  const double expected = 0.39 * (tau - 0.25) * (tau - 0.25) / (0.25 * 0.25);
  EXPECT_NEAR(e.Run(record, {.re = 50.0}, true), expected, 1e-12);
  EXPECT_NEAR(e.Run(record, {.re = 50.0}, false), expected, 1e-12);
  const std::string text = "Procedura interp2 zgłasza wyjście poza zakres interpolacji";
  // Two evaluations, two dialogs: the message comes from the table lookup, which is not limited to
  // the first pass.
  EXPECT_EQ(e.dialogs.Texts(), (std::vector<std::string>{text, text}));
}

// ---- Count 0 ----

TEST(LocalLossCount, ZeroCountGivesZeroAndDoesNothingElse) {
  // Count is left as the new list gives it, so the test relies on new records having Count 0. Only
  // the parameters are overwritten.
  TMOporList list = NewLocalLossList();
  for (TMOpor& record : list.Items) {
    SCOPED_TRACE(int{record.Kind});
    record.Param1 = 0.0;  // data that would give a message if evaluated
    record.Param2 = 0.0;
    const TMOpor before = record;
    Evaluation e;
    // The ratios would bring a report line from a tee and the zero flow factor would spoil a
    // device's nominal flow, so silence shows that the evaluation stopped before using them.
    EXPECT_EQ(e.Run(record, {.qStart = -1.0, .qEnd = -1.0, .flowFactor = 0.0}), 0.0);
    // An evaluated tee would have had its pattern 0 replaced by 1.
    EXPECT_EQ(record.Param2, before.Param2);
    EXPECT_TRUE(e.dialogs.shown().empty());
    EXPECT_TRUE(e.report.empty());
  }
}

// ---- Lookups ----

TEST(LinearLookup, InterpolatesInsideAndExtendsTheEndSegments) {
  const double xs[] = {1.0, 2.0, 4.0};
  const double ys[] = {10.0, 20.0, 0.0};
  struct Case {
    double x;
    double y;
  };
  // Beyond the ends the nearest segment's slope continues: x = 0 gives 10 − 10 = 0, and x = 5
  // gives 0 − 10 = −10 from the slope (0 − 20)/2. There is no clamping and no message, in contrast
  // to Interp2.
  const Case cases[] = {{0.0, 0.0},  {1.0, 10.0}, {1.5, 15.0}, {2.0, 20.0},
                        {3.0, 10.0}, {4.0, 0.0},  {5.0, -10.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LinearLookup(xs, ys, c.x), c.y) << c.x;
}

// cells = a·b + a + b with a = 10·first and b = second/100: bilinear interpolation reproduces
// the function exactly between the points.
Interp2Table ProductTable() {
  Interp2Table t{{0.0, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0},
                 {100, 200, 400, 1000, 2000, 4000, 10000, 20000, 100000},
                 {}};
  for (std::size_t i = 0; i < t.first.size(); ++i) {
    for (std::size_t j = 0; j < t.second.size(); ++j) {
      // Rounded, not cast alone: a product of a decimal fraction may land just under its integer,
      // and truncation would then lower the cell by one.
      const int a = static_cast<int>(std::lround(10.0 * t.first[i]));
      const int b = static_cast<int>(std::lround(t.second[j] / 100.0));
      // Row follows first, column follows second: 0.3 and 400 give a = 3, b = 4 and a cell of 12 +
      // 3 + 4 = 19.
      t.cells[i][j] = a * b + a + b;
    }
  }
  return t;
}

TEST(Interp2, InterpolatesAlongBothAxes) {
  const Interp2Table table = ProductTable();
  // The same function without rounding, for points between the cells: (0.25, 1500) gives a = 2.5,
  // b = 15 and 37.5 + 17.5 = 55.
  const auto f = [](double x, double y) {
    const double a = 10.0 * x;
    const double b = y / 100.0;
    return a * b + a + b;
  };
  struct Case {
    double x;
    double y;
  };
  // The four corners are included because the limits of both axes belong to the table and must
  // give neither 0 nor a dialog.
  const Case cases[] = {{0.0, 100.0},  {1.0, 100000.0}, {0.0, 100000.0},
                        {1.0, 100.0},  {0.25, 1500.0},  {0.64, 3000.0},
                        {0.05, 150.0}, {0.95, 60000.0}, {0.3, 400.0}};
  ScriptedDialogs dialogs;
  for (const Case& c : cases) {
    EXPECT_NEAR(Interp2(table, c.x, c.y, dialogs), f(c.x, c.y), 1e-9) << c.x << " " << c.y;
  }
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(Interp2, OutsideEitherAxisGivesZeroWithADialogEachTime) {
  const Interp2Table table = ProductTable();
  struct Case {
    double x;
    double y;
  };
  // (-1, 0) is outside on both axes and still gives a single dialog. NaN fails every ordered
  // comparison, so a range check written only as "below the first or above the last" would let it
  // through.
  const Case cases[] = {{-0.01, 1000.0}, {1.01, 1000.0}, {0.5, 99.0},
                        {0.5, 100001.0}, {-1.0, 0.0},    {std::nan(""), 1000.0}};
  for (const Case& c : cases) {
    // New for each case, so one dialog per call is checked and not a running total.
    ScriptedDialogs dialogs;
    EXPECT_EQ(Interp2(table, c.x, c.y, dialogs), 0.0) << c.x << " " << c.y;
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{
                                   "Procedura interp2 zgłasza wyjście poza zakres interpolacji"});
  }
}

// ---- Device unit codes ----

TEST(DeviceUnitCode, HectopascalAndLitresPerSecondIs62) { EXPECT_EQ(DeviceUnitCode(2, 6), 62); }

// The pairs give codes from 11 to 72, all above 10, so none collides with the codes that stand for
// the network's own unit.
TEST(DeviceUnitCode, EveryPairDecodesBack) {
  for (int pressure = 1; pressure <= 2; ++pressure) {
    for (int flow = 1; flow <= 7; ++flow) {
      const std::int32_t code = DeviceUnitCode(pressure, flow);
      // Decoding yields an optional; an empty one compares unequal to the pair, so a refused code
      // fails here as well.
      EXPECT_EQ(DecodeDeviceUnitCode(code), (DeviceUnits{pressure, flow})) << code;
    }
  }
}

TEST(DeviceUnitCode, DecodesTheNetworkUnitAndRefusesUnknownUnits) {
  // Codes up to 10, negative ones included, mean metres and flow unit 0, the network's own. That
  // is how a device with code 5, 3 m and a nominal flow of 10 gets 3/10² = 0.03.
  for (const std::int32_t code : {-3, 0, 1, 10}) {
    EXPECT_EQ(DecodeDeviceUnitCode(code), (DeviceUnits{1, 0})) << code;
  }
  // Refused either for the pressure digit, which must be 1 or 2 (13, 19, 20, 70), or for a flow
  // unit above 7 (80, 81, 100, 1000).
  for (const std::int32_t code : {13, 19, 20, 70, 80, 81, 100, 1000}) {
    EXPECT_FALSE(DecodeDeviceUnitCode(code).has_value()) << code;
  }
}

}  // namespace
}  // namespace telva
