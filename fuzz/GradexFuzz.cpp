// Fuzzes the GRADEX import with arbitrary bytes as a .grx file: new data, then the same lines
// again in correction mode, which must leave the tables as they were whenever the segment
// keys are unique; then a correction onto rows with reversed and missing records, and the
// export of the result.
#include "files/Gradex.h"
#include "files/TextFile.h"
#include "fuzz/FuzzInput.h"
#include "model/CellText.h"
#include "model/Tables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using telva::fuzz::Check;

using namespace telva;

bool SameGrid(const TextGrid& a, const TextGrid& b) {
  if (a.RowCount() != b.RowCount() || a.ColCount() != b.ColCount()) return false;
  for (int r = 0; r < a.RowCount(); ++r) {
    if (a.RowAt(r) != b.RowAt(r)) return false;
  }
  return true;
}

bool KeysUnique(const TextGrid& grid) {
  std::set<std::string> keys;
  for (int r = 1; r < grid.RowCount(); ++r) {
    const auto* dir = grid.Record<TkierunekOdcinka>(r, Grid::SegmentName);
    if (dir != nullptr && !keys.insert(TrimSpaces(dir->EnteredKey)).second) return false;
  }
  return true;
}

void CheckImported(const Document& doc) {
  const TextGrid& g = doc.grid;
  const int rows = doc.counts.SegmentRowCount;
  Check(rows == g.RowCount() - 1 || (rows == 0 && g.RowCount() == 2));
  for (int r = 1; r <= rows; ++r) {
    Check(g.Record<TkierunekOdcinka>(r, Grid::SegmentName) != nullptr);
    Check(g.Record<TdaneNWP>(r, Grid::StartNode) != nullptr);
    Check(g.Record<TdodatkoweDaneNWK>(r, Grid::EndNode) != nullptr);
  }
  Check(doc.counts.PipeCount >= 0 && doc.counts.PipeCount < doc.rurGrid.RowCount());
  Check(!doc.flags.ResultsShown && doc.flags.AnalysisStale);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines = telva::fuzz::InputLines(data, size);
  SilentDialogs silent;

  Document doc = NewDocument();
  const bool ok = ImportGradexLines(doc, lines, GradexMode::NewData, silent);
  CheckImported(doc);

  if (KeysUnique(doc.grid)) {
    Document again = doc;
    Check(ImportGradexLines(again, lines, GradexMode::Correction, silent) == ok);
    Check(SameGrid(again.grid, doc.grid));
    Check(SameGrid(again.rurGrid, doc.rurGrid));
    Check(SameGrid(again.zrodlaGrid, doc.zrodlaGrid));
    Check(again.counts.SegmentRowCount == doc.counts.SegmentRowCount);
    Check(again.counts.PipeCount == doc.counts.PipeCount);
  }

  // Rows reversed here, and rows that lost their records, corrected by the same lines.
  Document edited = doc;
  for (int r = 1; r < edited.grid.RowCount(); ++r) {
    if (r % 3 == 1) {
      if (auto* dir = edited.grid.Record<TkierunekOdcinka>(r, Grid::SegmentName)) dir->Sign = -1;
    } else if (r % 3 == 2) {
      edited.grid.ClearRecord(r, Grid::StartNode);
      edited.grid.ClearRecord(r, Grid::EndNode);
    }
  }
  ImportGradexLines(edited, lines, GradexMode::Correction, silent);
  Check(edited.counts.SegmentRowCount <= edited.grid.RowCount() - 1);

  ShowResultColumns(edited, true);
  const std::vector<std::string> exported = GradexExportLines(edited, -1.5, 2.5);
  Check(exported.size() == static_cast<std::size_t>(edited.grid.RowCount()));
  return 0;
}
