// Turning to the calculation page with settings, numbers and coordinates no calculation can
// take.
#include "model/CalculationPage.h"
#include "model/Settings.h"

#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace telva {
namespace {

using test::NetRow;
using test::ScriptedDialogs;
using test::SetRows;

// One source and a chain of two segments; the node data are built as after a file is read.
Document Chain() {
  Document doc = NewDocument();
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  // Node A ends the first row and starts the second, and the first row starts at the source Z, so
  // the three nodes form one connected path.
  SetRows(doc.grid, {NetRow("1", "Z", "A", "300", "1", "90", "100", "0"),
                     NetRow("2", "A", "B", "200", "2", "80", "200", "50")});
  doc.flags.NodeDataStale = true;
  doc.flags.AnalysisStale = true;
  return doc;
}

// An empty message means that the settings are accepted. The second case shows how tight the
// limits are: a density of 1e-9 and a length of -99.999 % pass, while exactly 0 and exactly -100 %
// are refused. No case has more than one impossible value, so the table does not settle which
// message comes first when several are.
TEST(ImpossibleSettings, AreNamedWithTheirValue) {
  struct Case {
    double density, viscosity, lossLength;
    const char* message;
  };
  // Every ordered comparison with nan is false, so a check written as "refuse when density <= 0"
  // would let it through. The nan cases here and in the water test keep the checks in a form that
  // refuses it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {1000.0, 1.3e-3, 0.0, ""},
      {1e-9, 1e-12, -99.999, ""},
      {-1000.0, 1.3e-3, 0.0, "Gęstość cieczy musi być większa od zera: -1000"},
      {0.0, 1.3e-3, 0.0, "Gęstość cieczy musi być większa od zera: 0"},
      {nan, 1.3e-3, 0.0, "Gęstość cieczy musi być większa od zera: nan"},
      {1000.0, -1e-3, 0.0, "Lepkość cieczy musi być większa od zera: -0.001"},
      {1000.0, 0.0, 0.0, "Lepkość cieczy musi być większa od zera: 0"},
      {1000.0, 1.3e-3, -200.0,
       "Długość zastępująca opory miejscowe musi być większa od -100 %: -200 %"},
      {1000.0, 1.3e-3, -100.0,
       "Długość zastępująca opory miejscowe musi być większa od -100 %: -100 %"},
  };
  for (const Case& c : cases) {
    NetworkSettings s;
    s.Density = c.density;
    s.Viscosity = c.viscosity;
    s.LossLengthPercent = c.lossLength;
    EXPECT_EQ(ImpossibleSettingsMessage(s), c.message);
  }
}

TEST(ImpossibleSettings, WaterOutsideTheRangeOfItsFormulas) {
  struct Case {
    double temperature;
    const char* message;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0.0, ""},
      {100.0, ""},
      {-0.001, "Temperatura wody musi wynosić od 0 do 100 °C: -0.001 °C"},
      {100.1, "Temperatura wody musi wynosić od 0 do 100 °C: 100.1 °C"},
      {-300.0, "Temperatura wody musi wynosić od 0 do 100 °C: -300 °C"},
      {1000.0, "Temperatura wody musi wynosić od 0 do 100 °C: 1000 °C"},
      {nan, "Temperatura wody musi wynosić od 0 do 100 °C: nan °C"},
  };
  for (const Case& c : cases) {
    NetworkSettings s;
    s.Temperature = c.temperature;
    // The settings are applied before they are checked, with the impossible temperatures too, so
    // ApplySettings has to cope with nan and -300. It must also leave the temperature as given,
    // because the message quotes it.
    ApplySettings(s);
    EXPECT_EQ(ImpossibleSettingsMessage(s), c.message) << c.temperature;
    // Another liquid has no temperature of its own.
    s.Fluid = FluidKind::OtherLiquid;
    // Both values are valid, so only the temperature, still the one of the case, could bring up a
    // message.
    s.Density = 1000.0;
    s.Viscosity = 1e-3;
    EXPECT_EQ(ImpossibleSettingsMessage(s), "") << c.temperature;
  }
}

TEST(ImpossibleSettings, StopTheAnalysisUntilTheyAreMended) {
  Document doc = Chain();
  doc.settings.Fluid = FluidKind::OtherLiquid;
  doc.settings.Density = -1000.0;
  ScriptedDialogs dialogs;
  CalculationPageOutcome page = EnterCalculationPage(doc, dialogs);
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{"Gęstość cieczy musi być większa od zera: -1000"});
  EXPECT_TRUE(doc.analysis.AnalysisFailed);
  EXPECT_EQ(page.controls.calculate, false);
  // An empty network shows that the refusal came before anything was built from the tables.
  EXPECT_TRUE(doc.network.Empty());
  EXPECT_FALSE(doc.flags.ResultsShown);

  // Only the density changes between the two visits. The test does not mark the analysis stale
  // again, so the failed visit must leave the document in a state from which the next visit
  // analyses it anew.
  doc.settings.Density = 850.0;
  // A fresh object drops the text of the first visit, so the check below sees only what the second
  // one shows.
  dialogs = ScriptedDialogs();
  page = EnterCalculationPage(doc, dialogs);
  EXPECT_TRUE(dialogs.Texts().empty()) << testing::PrintToString(dialogs.Texts());
  EXPECT_TRUE(page.analysed);
  EXPECT_FALSE(doc.analysis.AnalysisFailed) << testing::PrintToString(doc.analysisReport);
  EXPECT_EQ(page.controls.calculate, true);
}

TEST(RepeatedSegmentNumbers, AreRefusedBeforeTheAnalysis) {
  struct Case {
    const char* second;  // the number of the second row
    bool withdrawn;      // the second row is withdrawn
    bool refused;
  };
  // Here 1 and 01 clash, although DuplicateNumberRow, which compares texts, lets 7 and 07 stand
  // side by side in the table. A pair accepted while typing can therefore still be refused here.
  const Case cases[] = {
      {"1", false, true},
      {"01", false, true},  // the same number in the results
      {"1", true, false},   // a withdrawn row stands in for the other
      {"2", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.second) + (c.withdrawn ? " withdrawn" : ""));
    Document doc = Chain();
    doc.grid.SetText(2, Grid::Number, c.second);
    // The withdrawal is a record on the number cell and leaves its text alone, so both rows still
    // read 1 and only the record tells them apart.
    if (c.withdrawn) doc.grid.EnsureRecord<TWycof>(2, Grid::Number).Withdrawn = true;
    ScriptedDialogs dialogs;
    EnterCalculationPage(doc, dialogs);
    EXPECT_EQ(doc.analysis.AnalysisFailed, c.refused) << testing::PrintToString(doc.analysisReport);
    if (c.refused) {
      EXPECT_EQ(dialogs.Texts(),
                std::vector<std::string>{"W wierszach 1 , 2 powtarzają się numery odcinka."});
      // The dialog names the rows, while the report ends with the general verdict.
      EXPECT_EQ(doc.analysisReport.back(), "Były błędy formalne.");
    } else {
      EXPECT_TRUE(dialogs.Texts().empty()) << testing::PrintToString(dialogs.Texts());
    }
  }
}

TEST(EmptyNetworkTable, IsNamedInTheReport) {
  Document doc = NewDocument();
  // The source is filled in so that the missing segments are the only thing to complain about.
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", "0", "0"}});
  doc.flags.AnalysisStale = true;
  ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  EXPECT_TRUE(doc.analysis.AnalysisFailed);
  EXPECT_EQ(doc.analysisReport,
            std::vector<std::string>{"Tabela Opisu Sieci nie zawiera żadnego odcinka."});
}

TEST(NetworkExtent, SpansTheWhole32BitRange) {
  constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
  Document doc = NewDocument();
  // The lowest X stands in the source table and the highest in the network table, so the extent is
  // right only if both tables are searched.
  SetRows(doc.zrodlaGrid, {{"Z", "150", "100", std::to_string(kLow), "0"}});
  SetRows(doc.grid, {NetRow("1", "Z", "A", "300", "1", "90", std::to_string(kHigh), "3")});
  // ComputeNetworkExtent is called directly, without EnterCalculationPage, so the test sets the
  // row counts itself.
  doc.counts.SourceCount = 1;
  doc.counts.SegmentRowCount = 1;
  const NetworkExtent e = ComputeNetworkExtent(doc);
  EXPECT_EQ(e.XMin, kLow);
  EXPECT_EQ(e.XMax, kHigh);
  // The span is 2147483647 - (-2147483648) = 4294967295, which does not fit in 32 bits. The
  // expected value is widened before the subtraction for the same reason.
  EXPECT_EQ(e.XSpan(), std::int64_t{kHigh} - kLow);
  EXPECT_FALSE(e.SchematicUnavailable);
}

}  // namespace
}  // namespace telva
