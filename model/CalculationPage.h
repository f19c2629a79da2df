// Turning to the "Obliczenia" page: the node records, the validation of the three tables,
// the preliminary analysis and the extent of the schematic.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/PreliminaryAnalysis.h"

#include <cstdint>

namespace telva {

// Bounding box of the node coordinates of the schematic.
struct NetworkExtent {
  std::int32_t XMin = 0;
  std::int32_t XMax = 0;
  std::int32_t YMin = 0;
  std::int32_t YMax = 0;
  // The coordinates span too little for a schematic (both spans at most 5).
  bool SchematicUnavailable = false;
};

// The sources' positions, and for every row that is not withdrawn its end node's position and
// its start-node record's position.
NetworkExtent ComputeNetworkExtent(const Document& doc);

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
CalculationPageOutcome EnterCalculationPage(Document& doc, Dialogs& dialogs);

// After the demand multiplier or its mode changed: the flows of an existing structure are
// summed again (else the analysis runs), the calculation report is cleared.
void ChangeDemandMultiplier(Document& doc, Dialogs& dialogs);

}  // namespace telva
