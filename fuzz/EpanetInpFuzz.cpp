// Fuzzes the EPANET import with arbitrary bytes as an .inp file. A file that is taken over
// gives tables the validation accepts as they are, with every row's node records; when the
// result can be exported without a calculation, that export imports again with the same
// segments and no report line but those on EPANET's solver settings.
#include "files/EpanetInp.h"
#include "fuzz/FuzzInput.h"
#include "model/CellText.h"
#include "model/Tables.h"
#include "model/Utf8.h"
#include "model/Validation.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using telva::fuzz::Check;
using namespace telva;

void CheckImported(const Document& doc) {
  const TextGrid& g = doc.grid;
  Check(doc.counts.SegmentRowCount == g.RowCount() - 1 && doc.counts.SegmentRowCount >= 1);
  Check(doc.counts.PipeCount == doc.rurGrid.RowCount() - 1);
  Check(!doc.flags.ResultsShown && doc.flags.AnalysisStale && doc.route.empty());
  std::set<std::string> numbers;
  for (int r = 1; r < g.RowCount(); ++r) {
    Check(ValidateRow(g, r).status == RowStatus::Valid);
    Check(numbers.insert(g.Text(r, Grid::Number)).second);
    const std::string& start = g.Text(r, Grid::StartNode);
    const std::string& end = g.Text(r, Grid::EndNode);
    Check(!start.empty() && !end.empty() && start != end);
    Check(CellName(start) == start && CellName(end) == end);
    Check(g.Record<TkierunekOdcinka>(r, Grid::SegmentName) != nullptr);
    Check(g.Record<TdaneNWP>(r, Grid::StartNode) != nullptr);
    Check(g.Record<TdodatkoweDaneNWK>(r, Grid::EndNode) != nullptr);
  }
  for (int r = 1; r <= doc.counts.SourceCount; ++r)
    Check(ValidateRow(doc.zrodlaGrid, r).status == RowStatus::Valid);
  for (int r = 1; r <= doc.counts.PipeCount; ++r)
    Check(ValidateRow(doc.rurGrid, r).status == RowStatus::Valid);
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Document doc = NewDocument();
  const Document before = doc;
  std::vector<std::string> report;
  if (!ImportEpanetText(doc, bytes, report)) {
    // A refused file leaves the document as it was.
    Check(!report.empty());
    Check(doc.grid.RowCount() == before.grid.RowCount());
    return 0;
  }
  CheckImported(doc);

  std::vector<std::string> lines, notes;
  std::string refusal;
  if (!EpanetInpLines(doc, lines, notes, refusal)) return 0;
  Document again = NewDocument();
  std::vector<std::string> second;
  Check(ImportEpanetText(again, Join(lines), second));
  // Only the solver settings of the export (Trials, Accuracy) are not taken over; pumps are
  // described as EPANET holds them.
  int options = 0;
  for (const std::string& line : second) {
    const bool option = line.rfind("opcje EPANET [OPTIONS]: 2 wiersze (", 0) == 0;
    options += option ? 1 : 0;
    Check(option || line.find(": pompa ") != std::string::npos ||
          line.rfind("Pompy dopasowano", 0) == 0 ||
          line.rfind("Przeliczenia w punktach pracy nie wykonano", 0) == 0);
  }
  Check(options == 1);
  CheckImported(again);
  // Every segment not withdrawn, but those the export left out for want of a source.
  int kept = 0;
  for (int r = 1; r < doc.grid.RowCount(); ++r) kept += SegmentIsWithdrawn(doc.grid, r) ? 0 : 1;
  for (const std::string& note : notes) {
    const std::string unfed = "Odcinki bez połączenia ze źródłem (";
    if (note.rfind(unfed, 0) == 0) kept -= std::stoi(note.substr(unfed.size()));
  }
  Check(again.counts.SegmentRowCount == kept);
  for (int r = 1; r < again.grid.RowCount(); ++r) {
    // The same segment between the same nodes, found by its number.
    bool found = false;
    for (int o = 1; o < doc.grid.RowCount() && !found; ++o) {
      found = doc.grid.Text(o, Grid::Number) == again.grid.Text(r, Grid::Number) &&
              doc.grid.Text(o, Grid::StartNode) == again.grid.Text(r, Grid::StartNode) &&
              doc.grid.Text(o, Grid::EndNode) == again.grid.Text(r, Grid::EndNode) &&
              doc.grid.Text(o, Grid::Diameter) == again.grid.Text(r, Grid::Diameter);
    }
    Check(found);
  }
  return 0;
}
