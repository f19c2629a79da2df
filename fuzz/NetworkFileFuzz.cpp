// Fuzzes the network data file reader with arbitrary bytes, in replace and append mode, and
// checks the round trip: what was read, written and read again writes the same lines.
#include "files/NetworkFile.h"
#include "files/TextFile.h"
#include "fuzz/FuzzInput.h"
#include "hydraulics/Pumps.h"
#include "model/CellText.h"
#include "model/Document.h"
#include "model/NumberText.h"
#include "model/Tables.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using telva::fuzz::Check;

// Counts and table sizes agree after any read.
void CheckShape(const telva::Document& doc) {
  Check(doc.counts.SourceCount >= 0 && doc.counts.SegmentRowCount >= 0);
  Check(doc.zrodlaGrid.RowCount() >= 2 && doc.grid.RowCount() >= 2);
  Check(doc.counts.SourceCount <= doc.zrodlaGrid.RowCount() - 1);
  Check(doc.counts.SegmentRowCount <= doc.grid.RowCount() - 1);
}

// The points of a pump written with 5 decimals still give the same number of valid points
// (a flow rounded to 0, or distinct flows rounded to one, would not).
bool KeepsItsPoints(const telva::TPompa& pump) {
  telva::TPompa rounded;
  const int written = std::max(pump.PointCount, 1);
  for (std::size_t i = 0; i < static_cast<std::size_t>(written); ++i) {
    telva::StrToReal(telva::FormatField(pump.Q[i], 20, 5), rounded.Q[i]);
    telva::StrToReal(telva::FormatField(pump.H[i], 20, 5), rounded.H[i]);
  }
  telva::FitCharacteristic(rounded);
  return rounded.PointCount == pump.PointCount;
}

// What the format itself cannot carry back: a diameter name holding the "/" that separates
// Vmax, pump points below the 5 decimals they are stored with, and piece counts too wide for
// their fields.
bool Representable(const telva::Document& doc) {
  for (int r = 1; r <= doc.counts.SegmentRowCount; ++r) {
    const std::string& diameterCell = doc.grid.Text(r, telva::Grid::Diameter);
    std::string name;
    double vmax = 1.0;
    telva::CellDiameter(diameterCell, name, vmax);
    if (telva::DiameterCellText(name, vmax, doc.settings.SizingCriterion,
                                telva::kVmaxPaddingFile) != diameterCell) {
      return false;
    }
    if (const auto* pumps = doc.grid.Record<telva::TPompaList>(r, telva::Grid::Pump)) {
      for (const telva::TPompa& pump : pumps->Variants) {
        if (!KeepsItsPoints(pump)) return false;
      }
    }
    const auto* losses = doc.grid.Record<telva::TMOporList>(r, telva::Grid::LocalLosses);
    if (losses == nullptr) continue;
    long long pieces = 0;
    for (const telva::TMOpor& item : losses->Items) {
      if (item.Count >= 1000000000) return false;  // would run into Param2
      if (item.Count >= 1) pieces += item.Count;
    }
    if (pieces > INT_MAX) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines = telva::fuzz::InputLines(data, size);
  telva::SilentDialogs quiet;

  // Replace, then append the same file to what was read.
  telva::Document doc = telva::NewDocument();
  telva::ReadNetworkLines(doc, lines, true, quiet);
  CheckShape(doc);
  telva::Document appended = doc;
  telva::ReadNetworkLines(appended, lines, false, quiet);
  CheckShape(appended);
  Check(appended.counts.SegmentRowCount >= doc.counts.SegmentRowCount);

  // Bytes that are not UTF-8 at all must not trip the reader either.
  telva::Document raw = telva::NewDocument();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  telva::ReadNetworkLines(raw, telva::SplitLines(bytes), true, quiet);
  CheckShape(raw);

  std::vector<std::string> first;
  if (!telva::NetworkFileLines(doc, first, quiet)) return 0;  // a source cell out of range
  if (!Representable(doc)) return 0;
  telva::Document back = telva::NewDocument();
  Check(telva::ReadNetworkLines(back, first, true, quiet));
  std::vector<std::string> second;
  Check(telva::NetworkFileLines(back, second, quiet));
  Check(second == first);
  return 0;
}
