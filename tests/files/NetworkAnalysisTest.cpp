// The analysis and the calculation of the networks kept in files, of every generation.
#include "files/NetworkFile.h"
#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"

#include "tests/model/StructureCheck.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace telva {
namespace {

class NetworkFromFile : public testing::TestWithParam<const char*> {};

TEST_P(NetworkFromFile, AnalysesIntoAConsistentStructureAndCalculates) {
  Document doc = NewDocument();
  SilentDialogs dialogs;
  ASSERT_TRUE(ReadNetworkFile(doc, std::string(TELVA_TEST_DATA) + "/" + GetParam(), true, dialogs));
  // Reading fills the document, ApplySettings takes the settings just read, and only then is the
  // page entered that runs the analysis.
  ApplySettings(doc.settings);
  const CalculationPageOutcome page = EnterCalculationPage(doc, dialogs);
  // ASSERT stops the test here, because the structure and the results below mean something only
  // after an analysis that succeeded.
  ASSERT_FALSE(doc.analysis.AnalysisFailed) << testing::PrintToString(doc.analysisReport);
  EXPECT_EQ(page.controls.calculate, true);
  test::ExpectConsistent(doc.network);
  EXPECT_GT(doc.network.NodeCount, 2);
  CalculateVariant(doc, 1, "1", dialogs);
  EXPECT_TRUE(doc.flags.ResultsShown) << doc.calc.Report1 << " " << doc.calc.Report2;
  EXPECT_EQ(doc.calc.Report1, "Koniec obliczeń");
}

INSTANTIATE_TEST_SUITE_P(Generations, NetworkFromFile,
                         testing::Values("siec-dos.tlv", "siec-10.tlv", "siec-11.tlv",
                                         "siec-12.tlv", "siec-12-trasa-w-srodku.tlv"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           // GoogleTest takes no hyphens or dots in a parameter name, so the name
                           // is cut at the first dot and hyphens become underscores: siec-12.tlv
                           // gives siec_12.
                           std::string name = param.param;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace telva
