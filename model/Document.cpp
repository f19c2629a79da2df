/*
 * Creates the starting document and keeps the analysis and result flags in step with the columns
 * that the network table shows.
 */
#include "model/Document.h"

namespace telva {

std::string DataFileCaption(const std::string& path) {
  return std::string(kProgramName) + " " + kProgramVersion + " - " + path;
}

Document NewDocument() {
  Document doc;
  ApplySettings(doc.settings);
  // The member initialiser built this table before ApplySettings ran, so it is built again from
  // the applied settings.
  doc.grid = MakeGrid(doc.settings);
  return doc;
}

bool SegmentIsWithdrawn(const TextGrid& grid, int row) {
  const TWycof* mark = grid.Record<TWycof>(row, Grid::Number);
  return mark != nullptr && mark->Withdrawn;
}

void ShowResultColumns(Document& doc, bool shown) {
  doc.flags.ResultsShown = shown;
  doc.grid.SetColCount(shown ? Grid::kFullColCount : Grid::kInputColCount);
}

void InvalidateResults(Document& doc) {
  doc.flags.AnalysisStale = true;
  ShowResultColumns(doc, false);
}

}  // namespace telva
