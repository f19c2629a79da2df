// The calculation as the user starts it: the calculation page entered, the current variant
// calculated with the settings' demand multiplier, and its results shown.
#pragma once

#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/Document.h"
#include "model/Settings.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace telva::test {

// Fails the test (fatally, in the caller's scope too) when the analysis fails or no results
// are shown.
inline void CalculateShown(Document& doc) {
  ScriptedDialogs dialogs;
  EnterCalculationPage(doc, dialogs);
  ASSERT_FALSE(doc.analysis.AnalysisFailed) << testing::PrintToString(doc.analysisReport);
  CalculateVariant(doc, doc.CurrentVariant, SettingText(doc.settings.DemandMultiplier), dialogs);
  ASSERT_TRUE(doc.flags.ResultsShown) << doc.calc.Report1;
}

}  // namespace telva::test
