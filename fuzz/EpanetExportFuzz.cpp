// Fuzzes the EPANET export with networks read from arbitrary bytes as a data file: after the
// analysis and a calculation, a network the export takes is imported again whole, with its
// segment numbers and, for names without control characters (which a text line does not
// carry), its node names.
#include "files/EpanetInp.h"
#include "files/NetworkFile.h"
#include "fuzz/FuzzInput.h"
#include "hydraulics/CalculationRun.h"
#include "model/CalculationPage.h"
#include "model/CellText.h"
#include "model/Tables.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using telva::fuzz::Check;
using namespace telva;

bool HasControl(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

std::string Key(const TextGrid& grid, int r, bool withNames) {
  std::string key = CellName(grid.Text(r, Grid::Number));
  if (withNames)
    key +=
        ":" + CellName(grid.Text(r, Grid::StartNode)) + ">" + CellName(grid.Text(r, Grid::EndNode));
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines = telva::fuzz::InputLines(data, size);
  SilentDialogs silent;
  Document doc = NewDocument();
  ReadNetworkLines(doc, lines, true, silent);
  ApplySettings(doc.settings);
  EnterCalculationPage(doc, silent);
  if (doc.analysis.AnalysisFailed) return 0;
  CalculateVariant(doc, 1, SettingText(doc.settings.DemandMultiplier), silent);

  std::vector<std::string> inp, notes;
  std::string refusal;
  if (!EpanetInpLines(doc, inp, notes, refusal)) {
    Check(!refusal.empty());
    return 0;
  }
  std::string text;
  for (const std::string& line : inp) text += line + "\r\n";
  Document again = NewDocument();
  std::vector<std::string> report;
  Check(ImportEpanetText(again, text, report));
  // Repeated segment numbers come back renumbered: the rows are counted then.
  std::set<std::string> numbers;
  bool repeated = false;
  for (int r = 1; r < doc.grid.RowCount(); ++r)
    repeated = repeated || !numbers.insert(CellName(doc.grid.Text(r, Grid::Number))).second;
  bool controls = false;
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    controls = controls || HasControl(doc.grid.Text(r, Grid::StartNode)) ||
               HasControl(doc.grid.Text(r, Grid::EndNode));
  }
  std::set<std::string> exported, imported;
  int exportedRows = 0;
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    if (SegmentIsWithdrawn(doc.grid, r) || CellName(doc.grid.Text(r, Grid::StartNode)).empty() ||
        CellName(doc.grid.Text(r, Grid::EndNode)).empty())
      continue;
    exported.insert(Key(doc.grid, r, !controls));
    ++exportedRows;
  }
  // Parts cut off from every source are left out, as EPANET cannot calculate them.
  int unfed = 0;
  for (const std::string& note : notes) {
    const std::string prefix = "Odcinki bez połączenia ze źródłem (";
    if (note.rfind(prefix, 0) == 0) unfed = std::stoi(note.substr(prefix.size()));
  }
  Check(again.counts.SegmentRowCount == exportedRows - unfed);
  for (int r = 1; r < again.grid.RowCount(); ++r) imported.insert(Key(again.grid, r, !controls));
  if (!repeated && unfed == 0) Check(imported == exported);
  return 0;
}
