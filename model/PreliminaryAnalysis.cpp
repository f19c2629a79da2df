/*
 * Decides whether a document can be analysed, generates its network when none is held, and returns
 * the state of the caller's controls. Formal errors, or a lack of sources or segment rows, set
 * AnalysisFailed, which gates every later step. The counts shown in GridOsie are filled in two
 * stages, before and after the network is built.
 */
#include "model/PreliminaryAnalysis.h"

#include "model/NetworkGeneration.h"
#include "model/NumberText.h"

namespace telva {

namespace {

void FillCountHeadings(AnalysisState& a, const Document& doc) {
  a.GridOsie[0] = {"Liczba", "Liczba", "Liczba", "Liczba", "Suma"};
  a.GridOsie[1] = {"źródeł", "odcinków", "węzłów", "oczek", "rozbiorów"};
  // The three zeros are placeholders that stay on show if the analysis fails.
  a.GridOsie[2] = {IntText(doc.counts.SourceCount), IntText(doc.counts.SegmentRowCount), " 0", " 0",
                   " 0"};
}

}  // namespace

// Grows with the table: 5 segment rows allow 15 passes, none still 10.
int MaxGenerationPasses(const Document& doc) { return doc.counts.SegmentRowCount + 10; }

AnalysisControls PreliminaryAnalysis(Document& doc, Dialogs& dialogs, bool schematicUnavailable) {
  AnalysisControls controls;
  AnalysisState& a = doc.analysis;
  FillCountHeadings(a, doc);

  const bool formalErrors = doc.errors.SourceErrors || doc.errors.NetworkErrors;
  if (formalErrors) doc.analysisReport.push_back("Były błędy formalne.");
  a.AnalysisFailed = formalErrors || doc.counts.SourceCount == 0 || doc.counts.SegmentRowCount == 0;
  controls.draftPrint = doc.counts.SourceCount > 0 || doc.counts.SegmentRowCount > 0;

  // Must precede the Empty() test below, which otherwise keeps the old network and skips
  // generation.
  if (doc.flags.AnalysisStale) doc.network = NetworkStructure{};
  if (doc.flags.AnalysisStale || a.AnalysisFailed) {
    controls.distributions = false;
    controls.resultsPrint = false;
    controls.pressureLines = false;
    controls.variant2 = false;
    controls.variant3 = false;
    controls.multiplierLabels = false;
    if (a.AnalysisFailed) {
      controls.schematic = false;
      controls.calculate = false;
    } else {
      controls.calculate = true;
      controls.schematic = !schematicUnavailable;
    }
  }

  if (!a.AnalysisFailed && doc.network.Empty()) {
    a.SumReversedRow = 0;
    const Generation generation = GenerateUntilSettled(doc, dialogs, MaxGenerationPasses(doc));
    a.Passes = generation.passes;
    controls.tableChanged = generation.tableChanged;
  }

  if (!a.AnalysisFailed) CompleteLoops(doc, doc.CurrentVariant);
  // Tested afresh because `a` refers into `doc`, which the calls above can modify.
  if (!a.AnalysisFailed) {
    NetworkStructure& net = doc.network;
    // 12 entries with 3 loops count as 9 nodes.
    net.NodeCount = static_cast<std::int32_t>(net.nodes.size()) - net.LoopCount();
    UpdateFlowFactor(doc.settings);
    a.GridOsie[2][2] = IntText(net.NodeCount);
    a.GridOsie[2][3] = IntText(net.LoopCount());
    a.GridOsie[2][4] =
        FormatGeneral(a.TotalDemand, 8) + " [" + FlowUnitOf(doc.settings.FlowUnit).name + "]";
  }
  // Also covers a network that was not stale, where the block above set nothing.
  controls.calculate = !a.AnalysisFailed;
  if (a.AnalysisFailed) {
    controls.distributions = false;
    controls.pressureLines = false;
    controls.resultsPrint = false;
  }
  return controls;
}

}  // namespace telva
