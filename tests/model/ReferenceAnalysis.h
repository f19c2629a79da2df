// The analysis with a restart from the first row after every reversal, for comparison.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"
#include "model/PreliminaryAnalysis.h"

namespace telva::reference {

// The preliminary analysis as it was: the same contract as telva::PreliminaryAnalysis.
AnalysisControls PreliminaryAnalysis(Document& doc, Dialogs& dialogs,
                                     bool schematicUnavailable = false);

}  // namespace telva::reference
