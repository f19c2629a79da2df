// The preliminary analysis run when the calculation page is entered: the network structure
// built from the tables, its counts and report, and which buttons the page offers.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <optional>

namespace telva {

// Buttons and labels of the calculation page the analysis sets; an empty value leaves the
// control as it is.
struct AnalysisControls {
  std::optional<bool> draftPrint;        // "Roboczy wydruk danych..."
  std::optional<bool> distributions;     // "Rozkłady"
  std::optional<bool> resultsPrint;      // "Wydruk tabeli wyników..."
  std::optional<bool> pressureLines;     // "Rzędne linii ciśnień"
  std::optional<bool> variant2;          // "Drugi wariant obliczeń"
  std::optional<bool> variant3;          // "Trzeci wariant obliczeń"
  std::optional<bool> multiplierLabels;  // the three multiplier labels visible
  std::optional<bool> schematic;         // "Schemat"
  std::optional<bool> calculate;         // "Wykonaj obliczenia"
  // The analysis turned or withdrew rows of the network table.
  bool tableChanged = false;
};

// Runs the analysis over the validated tables (counts and error flags of the last
// validation). `schematicUnavailable`: the node coordinates span too little for a
// schematic. Reversals and withdrawals it makes stay in the table.
AnalysisControls PreliminaryAnalysis(Document& doc, Dialogs& dialogs,
                                     bool schematicUnavailable = false);

// Passes of generation allowed before the analysis gives up on directions that never settle.
int MaxGenerationPasses(const Document& doc);

}  // namespace telva
