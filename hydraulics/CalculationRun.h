// A calculation run of one variant: passes of resistances and loop solutions until they
// agree, then heads and results.
#pragma once

#include "hydraulics/RunState.h"

#include <optional>
#include <string>

namespace telva {

// The second label of a finished run: where the window shows the results.
inline constexpr const char* kResultsInTableLabel = "Wyniki można oglądnąć w Tabeli Opisu Sieci";

// The controls of the calculation page a run sets; an empty value leaves a control as it is.
struct RunControls {
  std::optional<bool> distributions;  // BuRozklad "Rozkłady"
  std::optional<bool> pressureLines;  // BuLiCi "Rzędne linii ciśnień"
  std::optional<bool> resultsPrint;   // BuDruWyni "Wydruk tabeli wyników..."
  std::optional<bool> variant2;       // BuKolejneObli2
  std::optional<bool> variant3;       // BuKolejneObli3
  int multiplierLabel = 0;            // 1..3: the multiplier label of that variant is shown
  std::string multiplierText;         // its text, "(" + multiplier + ")"
  bool showResultsReport = false;     // ListBoxWyni holds lines
};

struct RunSummary {
  bool finished = false;  // heads and results were written
  RunState state;
  int nodeFactorisations = 0;  // of the node system that preconditions the Newton steps
  int doubleSteps = 0;         // Newton steps solved in double (LoopSystem::DoubleSteps)
  int cyclePeriod = 0;         // of the passes found to repeat, 0: none
  int skippedPasses = 0;       // passes of that cycle not computed
  // The passes ended on flows that changed by round-off only, without settling further.
  bool roundOffEnd = false;
};

// How a run solves its Newton steps (the reference paths are for the tests and benchmarks).
struct RunOptions {
  bool schematicAvailable = true;  // the distributions button may be enabled
  ReferenceSolve referenceSolve = nullptr;
  bool referenceFactor = false;  // RunState::referenceFactor
  bool nodeSystem = true;        // the node system may serve the Newton steps
  // Passes that repeat earlier ones are not computed again (PassCycles); the tests compare
  // with a run of every pass.
  bool skipCycles = true;
  // With skipCycles: flows that alternate between two states within round-off skip the
  // passes of that alternation too (PassCycles); the tests compare with a run of every pass.
  bool alternationEnd = true;
  // The passes end once their flows change by round-off only and no longer settle; the tests
  // compare with a run of every pass.
  bool roundOffEnd = true;
  int maxPasses = kMaxPasses;  // the tests try the end of the last pass on short runs
};

// The whole run of a variant on the structure of the last analysis. Labels go into
// doc.calc.Report1/Report2.
RunSummary RunCalculation(Document& doc, int variant, Dialogs& dialogs, RunControls& controls,
                          const RunOptions& options);
RunSummary RunCalculation(Document& doc, int variant, Dialogs& dialogs, RunControls& controls,
                          bool schematicAvailable = true, ReferenceSolve referenceSolve = nullptr);

// What the three calculation buttons do around the run: the results report and labels
// cleared, the variant set, the run, the next variant's button and the multiplier label.
// `multiplierText` is the text of the multiplier edit.
RunControls CalculateVariant(Document& doc, int variant, const std::string& multiplierText,
                             Dialogs& dialogs, bool schematicAvailable = true);

}  // namespace telva
