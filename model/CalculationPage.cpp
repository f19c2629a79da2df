/*
 * Prepares the calculation page from the edited tables. Entering it goes from the settings check
 * through the node records and table validation to the preliminary analysis, which runs only while
 * AnalysisStale is set. A changed demand multiplier takes a shorter way, summing the flows again
 * on the existing structure and falling back to the full analysis when that fails. Both ways clear
 * the old reports and hide the result columns, since these no longer match the data.
 */
#include "model/CalculationPage.h"

#include "model/CellText.h"
#include "model/NetworkGeneration.h"
#include "model/NumberText.h"
#include "model/Validation.h"

#include <algorithm>
#include <string>

namespace telva {

NetworkExtent ComputeNetworkExtent(const Document& doc) {
  constexpr std::int32_t kStart = 100000000;
  // The minima start high and the maxima low, so that the first point sets all four; without any
  // point they stay inverted.
  NetworkExtent e{kStart, -kStart, kStart, -kStart, false};
  auto widen = [&e](std::int32_t x, std::int32_t y) {
    e.XMin = std::min(e.XMin, x);
    e.XMax = std::max(e.XMax, x);
    e.YMin = std::min(e.YMin, y);
    e.YMax = std::max(e.YMax, y);
  };
  const TextGrid& sources = doc.zrodlaGrid;
  // Held to the grid's last row, so a count larger than the table reads nothing beyond it.
  for (int r = 1; r <= std::min(doc.counts.SourceCount, sources.RowCount() - 1); ++r) {
    widen(CellInt(sources.TextView(r, ZrodlaGrid::X)), CellInt(sources.TextView(r, ZrodlaGrid::Y)));
  }
  const TextGrid& grid = doc.grid;
  for (int r = 1; r <= std::min(doc.counts.SegmentRowCount, grid.RowCount() - 1); ++r) {
    if (SegmentIsWithdrawn(grid, r)) continue;
    widen(CellInt(grid.TextView(r, Grid::X)), CellInt(grid.TextView(r, Grid::Y)));
    if (const TdaneNWP* start = grid.Record<TdaneNWP>(r, Grid::StartNode))
      widen(start->X, start->Y);
  }
  // Both spans must be small: 3 by 200 can still be drawn, 3 by 5 cannot.
  e.SchematicUnavailable = e.XSpan() <= 5 && e.YSpan() <= 5;
  return e;
}

NetworkExtent ResetSchematicView(Document& doc) {
  doc.schematic.View = ComputeNetworkExtent(doc);
  return doc.schematic.View;
}

CalculationPageOutcome EnterCalculationPage(Document& doc, Dialogs& dialogs) {
  CalculationPageOutcome outcome;
  // The report lists what this check of the tables finds; a table left on another page
  // reported its rows there already, and they are found again now.
  doc.analysisReport.clear();
  if (const std::string fault = ImpossibleSettingsMessage(doc.settings); !fault.empty()) {
    dialogs.Information(fault);
    doc.analysis.AnalysisFailed = true;
    doc.flags.AnalysisStale = true;
    // Dropping the structure also keeps ChangeDemandMultiplier from summing flows on it; it finds
    // the network empty and runs the analysis.
    doc.network = NetworkStructure{};
    doc.resultsReport.clear();
    doc.calc.Report1.clear();
    doc.calc.Report2.clear();
    ShowResultColumns(doc, false);
    outcome.resultsCleared = true;
    AnalysisControls& c = outcome.controls;
    c.distributions = c.resultsPrint = c.pressureLines = false;
    c.variant2 = c.variant3 = c.multiplierLabels = false;
    c.calculate = false;
    outcome.showAnalysisReport = !doc.analysisReport.empty();
    return outcome;
  }
  // Must come before the extent, which reads positions from the start-node records.
  RefreshNodeObjects(doc);
  ValidateCalculationTables(doc, dialogs);
  if (doc.flags.AnalysisStale) {
    outcome.extent = ComputeNetworkExtent(doc);
    outcome.controls = PreliminaryAnalysis(doc, dialogs, outcome.extent.SchematicUnavailable);
    outcome.analysed = true;
  }
  outcome.showAnalysisReport = !doc.analysisReport.empty();
  if (doc.flags.AnalysisStale) {
    // The extent is that of the tables as the analysis left them.
    if (outcome.controls.tableChanged) {
      outcome.extent = ResetSchematicView(doc);
    } else {
      doc.schematic.View = outcome.extent;
    }
    outcome.extentComputed = true;
    // Cleared whether or not the analysis failed, so turning to the page again repeats it only
    // after something sets the flag anew.
    doc.flags.AnalysisStale = false;
    doc.resultsReport.clear();
    doc.calc.Report1.clear();
    doc.calc.Report2.clear();
    ShowResultColumns(doc, false);
    outcome.resultsCleared = true;
  }
  return outcome;
}

void ChangeDemandMultiplier(Document& doc, Dialogs& dialogs) {
  doc.flags.AnalysisStale = true;
  doc.flags.DataModified = true;
  doc.resultsReport.clear();
  doc.calc.Report1.clear();
  doc.calc.Report2.clear();
  ShowResultColumns(doc, false);
  bool summed = false;
  if (!doc.network.Empty()) {
    ResetFlows(doc.network);
    // Reset so that the test below sees only what this summation asks for. AnalysisFailed is left
    // as it stands here.
    doc.analysis.RestartNeeded = false;
    SumAllFlows(doc, dialogs);
    summed = !doc.analysis.RestartNeeded && !doc.analysis.AnalysisFailed;
    if (summed) doc.analysis.GridOsie[2][4] = FormatGeneral(doc.analysis.TotalDemand, 8);
  }
  if (!summed) {
    // A summation that had to turn a row leaves the structure behind the table.
    doc.network = NetworkStructure{};
    // The extent serves only for the flag here: the returned controls are not used and the
    // schematic's view keeps its window.
    PreliminaryAnalysis(doc, dialogs, ComputeNetworkExtent(doc).SchematicUnavailable);
  }
  doc.flags.AnalysisStale = false;
}

}  // namespace telva
