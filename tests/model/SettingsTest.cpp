/*
 * Checks how settings become the numbers the calculation uses and the texts the user sees.
 * ApplySettings rounds the settings it is given in place, settles density and viscosity by the
 * kind of fluid, and returns the texts for display; the flow factor follows from the unit and the
 * density. The last tests check the tables and headings that a new document starts with.
 */
#include "model/Document.h"
#include "model/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace telva {
namespace {

TEST(WaterProperties, CheckValues) {
  struct Case {
    double t, density;
  };
  for (const Case c : {Case{10.0, 999.75}, Case{20.0, 998.28}, Case{100.0, 958.12}}) {
    EXPECT_NEAR(WaterProperties(c.t).density, c.density, 0.005) << c.t << " °C";
  }
  EXPECT_NEAR(WaterProperties(10.0).viscosity, 0.0012995, 5e-8);
  // Both compared exactly: below freezing the pressure is 0, and at 400 it is 226, with no
  // tolerance as at 100.
  EXPECT_EQ(SaturationPressure(-5.0), 0.0);
  EXPECT_EQ(SaturationPressure(400.0), 226.0);
  EXPECT_NEAR(SaturationPressure(100.0), 1.013, 0.005);  // boiling at atmospheric pressure
}

TEST(FlowUnits, FactorPerUnit) {
  const double rho = 999.7;
  // Each factor turns a number in that unit into kg/s. The first three are mass units and do not
  // depend on density: 1 t/h is 1000 / 3600 = 0.278 kg/s. The others are volumes and carry rho:
  // 60000 l/min is 1 m3/s, hence rho / 60000.
  const double expected[] = {1.0 / 3600, 1000.0 / 3600, 1.0, rho / 3600000,
                             rho / 3600, rho / 1000,    rho, rho / 60000};
  for (int unit = 1; unit <= kFlowUnitCount; ++unit) {
    // Unit numbers start at 1, the array at 0.
    EXPECT_DOUBLE_EQ(FlowFactorOf(unit, rho), expected[unit - 1]) << FlowUnitOf(unit).name;
  }
  EXPECT_STREQ(FlowUnitOf(2).heading, " t/h");
  EXPECT_STREQ(FlowUnitOf(8).name, "l/min");
}

TEST(ApplySettings, StartUpHoldsTheRoundedWaterValues) {
  Document doc = NewDocument();
  const NetworkSettings& s = doc.settings;
  EXPECT_EQ(s.Density, 999.7);
  EXPECT_EQ(s.Viscosity, 0.0013);
  EXPECT_DOUBLE_EQ(s.FlowFactor, 999.7 / 3600);
  EXPECT_EQ(s.FlowUnit, 5);
  EXPECT_EQ(s.DefaultRoughness, 0.1);

  const SettingsView view = ApplySettings(doc.settings);
  EXPECT_EQ(view.density, "999.7");
  EXPECT_EQ(view.viscosity, "1.30E-3");
  EXPECT_EQ(view.temperature, "10");
  EXPECT_EQ(view.roughness, "0.1");
  EXPECT_EQ(view.multiplierLabel, "(1)");
  EXPECT_EQ(view.densityLabel, "Gęstość wody [kg/m3]");
  EXPECT_EQ(view.viscosityLabel, "Lepkość wody [Pa*s]");
  EXPECT_TRUE(view.propertiesReadOnly);
}

TEST(ApplySettings, RoundsRealSettingsToFourDigits) {
  NetworkSettings s;
  s.DefaultRoughness = 0.123456;
  s.DemandMultiplier = 1.23456;
  s.LossLengthPercent = 12.3456;
  ApplySettings(s);
  // Four significant digits, not four decimals: 1.23456 becomes 1.235 and 12.3456 becomes 12.35.
  // The caller's settings are changed, not just the view.
  EXPECT_EQ(s.DefaultRoughness, 0.1235);
  EXPECT_EQ(s.DemandMultiplier, 1.235);
  EXPECT_EQ(s.LossLengthPercent, 12.35);
}

TEST(ApplySettings, OtherLiquidKeepsTypedDensityAndIgnoresTemperature) {
  NetworkSettings s;
  s.Fluid = FluidKind::OtherLiquid;
  // For water, 80 degrees would give another density; here the typed 850 must stay.
  s.Temperature = 80.0;
  s.Density = 850.0;
  s.Viscosity = 0.004;
  SetFlowUnit(s, 6);
  const SettingsView view = ApplySettings(s);
  EXPECT_EQ(s.Density, 850.0);
  EXPECT_EQ(s.Viscosity, 0.004);
  // Unit 6 is l/s, so the factor is 850 / 1000.
  EXPECT_DOUBLE_EQ(s.FlowFactor, 0.85);
  EXPECT_EQ(view.densityLabel, "Gęstość cieczy [kg/m3]");
  EXPECT_EQ(view.viscosityLabel, "Lepkość cieczy [Pa*s]");
  EXPECT_FALSE(view.propertiesReadOnly);
  EXPECT_FALSE(view.temperatureEnabled);
}

TEST(ApplySettings, SplitsCombinedTextAtFirstTilde) {
  struct Case {
    const char* combined;
    const char* object;
    const char* calc;
  };
  // Only the first tilde separates: a second one belongs to the calculation text, and without a
  // tilde the whole text is the object.
  for (const Case c : {Case{"Osiedle Zielone~wariant A~2", "Osiedle Zielone", "wariant A~2"},
                       Case{"Bez tyldy", "Bez tyldy", ""},
                       Case{"~tylko obliczenie", "", "tylko obliczenie"}, Case{"", "", ""}}) {
    NetworkSettings s;
    s.CombinedText = c.combined;
    const SettingsView view = ApplySettings(s);
    EXPECT_EQ(view.objectText, c.object) << c.combined;
    EXPECT_EQ(view.calcText, c.calc) << c.combined;
  }
  NetworkSettings s;
  SetTitleTexts(s, "Obiekt", "Obliczenie 1");
  EXPECT_EQ(s.CombinedText, "Obiekt~Obliczenie 1");
}

TEST(FlowUnits, SwitchingUnitKeepsNumbersAndChangesFactor) {
  Document doc = NewDocument();
  doc.grid.SetText(1, Grid::NodeDemand, "10");
  SetFlowUnit(doc.settings, 6);
  // The typed 10 is not converted: it was 10 m3/h and now means 10 l/s.
  EXPECT_EQ(doc.grid.Text(1, Grid::NodeDemand), "10");
  EXPECT_DOUBLE_EQ(doc.settings.FlowFactor, doc.settings.Density / 1000);
}

TEST(NewDocument, EachTableHasOneRowWithTheNewRowTexts) {
  const Document doc = NewDocument();
  // Row 0 holds the headings, so two rows mean one data row.
  ASSERT_EQ(doc.grid.RowCount(), 2);
  ASSERT_EQ(doc.grid.ColCount(), Grid::kInputColCount);
  const char* row1[] = {"*", "", "", "", "", "", "", "0", "0", "0", "0", "0", "0.1", "0 szt", "-"};
  for (int c = 0; c < Grid::kInputColCount; ++c)
    EXPECT_EQ(doc.grid.Text(1, c), row1[c]) << "kolumna " << c;

  ASSERT_EQ(doc.zrodlaGrid.RowCount(), 2);
  const char* source1[] = {"", "", "", "0", "0", "0"};
  for (int c = 0; c < ZrodlaGrid::kColCount; ++c)
    EXPECT_EQ(doc.zrodlaGrid.Text(1, c), source1[c]) << "kolumna " << c;

  ASSERT_EQ(doc.rurGrid.RowCount(), 2);
  EXPECT_EQ(doc.rurGrid.Text(0, 1), "  Dn");
  EXPECT_EQ(doc.pompgrid.Text(0, 0), " Q [m3/h]");
  EXPECT_EQ(doc.pompgrid.Text(0, 1), " H [m]");
  EXPECT_EQ(doc.pompgrid.RowCount(), 11);
  // A new document has yet to be analysed, but has nothing to save.
  EXPECT_TRUE(doc.flags.AnalysisStale);
  EXPECT_FALSE(doc.flags.DataModified);
}

TEST(NewDocument, HeadingsFollowUnitAndCriterion) {
  Document doc = NewDocument();
  EXPECT_EQ(doc.grid.Text(0, Grid::Diameter), " Dn");
  EXPECT_EQ(doc.grid.Text(0, Grid::SegmentDemand), "R. odcinkowy\nm3/h");
  SetFlowUnit(doc.settings, 6);
  doc.settings.SizingCriterion = false;
  // Headings are texts stored in row 0, so they are written again here after the unit and the
  // criterion have changed.
  SetGridHeadings(doc.grid, doc.settings);
  ShowResultColumns(doc, true);
  EXPECT_EQ(doc.grid.ColCount(), Grid::kFullColCount);
  EXPECT_EQ(doc.grid.Text(0, Grid::Diameter), "Dn/Vmax");
  EXPECT_EQ(doc.grid.Text(0, Grid::NodeDemand), "R. węzłowy w węźle końcowym\n l/s");
  EXPECT_EQ(doc.grid.Text(0, Grid::Flow), "Strumień\n l/s");
  EXPECT_EQ(doc.grid.Text(0, Grid::NumberRepeated), "Nr\nodcinka");
}

}  // namespace
}  // namespace telva
