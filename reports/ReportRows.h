// What the results report says, row by row, whatever its layout: the one derivation of the
// values that the text file and the printed page both lay out. Also the pieces the data
// printout and the pipe summary share with it: unit texts, local-loss descriptions, pump
// points and connection trees.
#pragma once

#include "model/Document.h"

#include <string>
#include <vector>

namespace telva {

// A segment of the network table as the report writes it, in table order.
struct ReportSegmentRow {
  int row = 0;  // the row of the network table
  const NetSegment* segment = nullptr;
  const NetNode* start = nullptr;
  const NetNode* end = nullptr;
  std::string name;  // column 2, trimmed
  // Q²·(r − ρ/1000·k²·b): the loss of the pipe itself [m H2O].
  double delta = 0.0;
  bool hasPump = false;
  // (a − k²·b·Q²)·ρ/1000: the pump head at the operating point [m H2O].
  double pumpHead = 0.0;
  // H − T of the end node [m H2O].
  double headAboveTerrain = 0.0;
  // False in a part of the network without a source: its results are left out.
  bool calculated = true;
};

// Every row of the network table whose segment is in the structure of the last calculation,
// in table order; a withdrawn row is left out. The segment of a row is the first one of its
// number met depth first from the sources in RootList order.
std::vector<ReportSegmentRow> ReportSegmentRows(const Document& doc);

// A source of the start-node block.
struct ReportSourceRow {
  const NetNode* node = nullptr;
  // The number of its first outgoing segment; empty when it has none (its first child is its
  // own pseudo-segment).
  std::string number;
  // False for the start node of a part that no source feeds: it has no level, terrain or
  // place of its own (the analysis gave it 0), so none is written.
  bool source = true;
};

std::vector<ReportSourceRow> ReportSources(const Document& doc);

// The result messages under "Uwaga!": each distinct message once, where it first occurs,
// followed by " (N razy)" when the list holds it N > 1 times.
std::vector<std::string> ReportMessages(const Document& doc);

// The length percentage and the demand multiplier as both forms of the report write them:
// general with 8 significant digits (12.5, 1.25, 2), halves to even.
std::string ReportFactorText(double value);

// A flow unit's text ("?" for a code that names none: a pump read with a foreign unit), in
// brackets, with a leading blank.
std::string UnitName(int unit);
std::string BracketUnit(int unit);

// ", mnożnik=" and the multiplier of the current variant for variants 2 and 3, else empty.
std::string MultiplierText(const Document& doc);

// The two forms of a local-loss description.
enum class ReportForm { Text, Print };

// The line of one local loss (with Count > 0) in the form's wording. The text form ends with
// its coefficient; the print form's coefficient stands in a column of its own
// (LocalLossCoefficient). Empty for a kind the report does not know.
std::string LocalLossDescription(const TMOpor& loss, int networkUnit, ReportForm form);
// "z=" and Zeta with 4 decimals; empty for a device, which has none.
std::string LocalLossCoefficient(const TMOpor& loss);
// The losses of a list that the block lists: Count above 0.
std::vector<const TMOpor*> ListedLocalLosses(const TMOporList& list);

// One entry of a connection tree, flattened depth first: level 1..4, position in its list.
struct ConnectionLine {
  int level = 1;
  int position = 1;
  const TPrzylacze* entry = nullptr;
};
std::vector<ConnectionLine> ConnectionLines(const std::vector<TPrzylacze>& items);

// The points of a pump's characteristic that it holds (PointCount within capacity).
int PumpPoints(const TPompa& pump);

// The pump name a block shows: none when empty or "jest".
bool PumpNameShown(const TPompa& pump);

}  // namespace telva
