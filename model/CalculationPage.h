// Turning to the "Obliczenia" page: the node records, the validation of the three tables,
// the preliminary analysis and the extent of the schematic.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/PreliminaryAnalysis.h"

#include <cstdint>

namespace telva {

// The sources' positions, and for every row that is not withdrawn its end node's position and
// its start-node record's position.
NetworkExtent ComputeNetworkExtent(const Document& doc);
// The schematic's view window back to the whole extent (after an analysis, new data, or
// "Przywróć pierwotną skalę"); returns it.
NetworkExtent ResetSchematicView(Document& doc);

struct CalculationPageOutcome {
  AnalysisControls controls;  // what the analysis set, when it ran
  bool analysed = false;
  NetworkExtent extent;  // when it was recomputed
  bool extentComputed = false;
  bool showAnalysisReport = false;  // ListBoxAnalizaDanych holds lines
  // The results were hidden: the results list emptied, the labels cleared, "Rozkłady",
  // "Rzędne linii ciśnień" and "Wydruk tabeli wyników..." disabled.
  bool resultsCleared = false;
};

// What turning to the page does: node records rebuilt when stale, the network table, the
// sources and the pipe catalogue validated, the analysis run when the data changed.
// Impossible settings (ImpossibleSettingsMessage) are reported instead: the analysis counts
// as failed and runs again once they are mended.
CalculationPageOutcome EnterCalculationPage(Document& doc, Dialogs& dialogs);

// After the demand multiplier or its mode changed: the flows of an existing structure are
// summed again (else the analysis runs), the calculation report is cleared.
void ChangeDemandMultiplier(Document& doc, Dialogs& dialogs);

}  // namespace telva
