// Whole-document comparison for the tests of undo and redo: every part a step may change —
// the four tables (rows, columns shown, texts, records), settings, pumps, route, counts,
// flags, validation flags and the memory of displaced end nodes.
#pragma once

#include "model/Document.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace telva::test {

// The first difference between two tables, "" when none. Column 0 of a table with a margin
// only marks the current row and is not compared.
inline std::string TableDifference(const TextGrid& a, const TextGrid& b, int firstCol) {
  std::ostringstream out;
  if (a.RowCount() != b.RowCount()) {
    out << "rows " << a.RowCount() << " / " << b.RowCount();
    return out.str();
  }
  if (a.ColCount() != b.ColCount()) {
    out << "columns shown " << a.ColCount() << " / " << b.ColCount();
    return out.str();
  }
  const int cols = std::max(a.StoredColCount(), b.StoredColCount());
  for (int r = 0; r < a.RowCount(); ++r) {
    for (int c = firstCol; c < cols; ++c) {
      const std::string x = c < a.StoredColCount() ? a.Text(r, c) : "";
      const std::string y = c < b.StoredColCount() ? b.Text(r, c) : "";
      const bool recordsSame = c < a.StoredColCount() && c < b.StoredColCount()
                                   ? a.CellAt(r, c).record == b.CellAt(r, c).record
                                   : true;
      if (x != y || !recordsSame) {
        out << "cell " << r << "," << c << ": \"" << x << "\" / \"" << y << "\""
            << (recordsSame ? "" : " (records differ)");
        return out.str();
      }
    }
  }
  return {};
}

// The first difference between two documents, "" when none.
inline std::string DocumentDifference(const Document& a, const Document& b) {
  const struct {
    const char* name;
    const TextGrid Document::*grid;
    int firstCol;
  } tables[] = {{"grid", &Document::grid, 1},
                {"zrodlaGrid", &Document::zrodlaGrid, 1},
                {"rurGrid", &Document::rurGrid, 1},
                {"pompgrid", &Document::pompgrid, 0}};
  for (const auto& t : tables) {
    const std::string d = TableDifference(a.*t.grid, b.*t.grid, t.firstCol);
    if (!d.empty()) return std::string(t.name) + ": " + d;
  }
  if (!(a.settings == b.settings)) return "settings";
  if (!(a.pumps == b.pumps)) return "pumps";
  if (a.pumpUnit != b.pumpUnit) return "pumpUnit";
  if (!(a.route == b.route)) return "route";
  if (a.MultiplyNodeDemands != b.MultiplyNodeDemands) return "MultiplyNodeDemands";
  if (!(a.counts == b.counts)) return "counts";
  const StateFlags& f = a.flags;
  const StateFlags& g = b.flags;
  if (f.DataModified != g.DataModified) return "DataModified";
  if (f.AnalysisStale != g.AnalysisStale) return "AnalysisStale";
  if (f.ResultsShown != g.ResultsShown) return "ResultsShown";
  if (!(f == g)) return "other flags";
  if (!(a.errors == b.errors)) return "validation flags";
  if (!(a.displaced == b.displaced)) return "displaced end nodes";
  return {};
}

}  // namespace telva::test
