// Tools around the network table: segment lengths from node coordinates, a micro-region's
// demand spread over the segments by length, the group edit of segments chosen by numbers
// and ranges, and the search for a node below the current row.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <optional>
#include <string>
#include <vector>

namespace telva {

// The notice shown after the length mode dialog closed.
std::string LengthModeMessage(bool lengthFromCoordinates);

enum class LengthResult {
  Written,      // column 6 holds the length (or "0" when an end-node cell is empty)
  NodeUnknown,  // the start node was found nowhere: column 6 emptied
  Overflow,     // squared coordinate differences beyond 32 bits: column 6 unchanged
};

// Column 6 of `row` entered while lengths are computed: L = √(ΔX² + ΔY² + ΔT²) [m] between
// the start node (its data from the first row ending there, else from the source of that
// name) and the row's end node; ΔX² + ΔY² summed as 32-bit integers, as the node positions
// are, ΔT² in floating point.
LengthResult ComputeSegmentLength(Document& doc, int row, Dialogs& dialogs);

// "Oblicz rozbiory odcinkowe": the total demand [FlowUnit] spread over rows 1..SegmentRowCount
// in proportion to their lengths, into column 7. False (table unchanged) when the lengths
// sum to 0 or one is not a number.
bool DistributeMicroRegionDemand(Document& doc, double total, Dialogs& dialogs);

// What the group edit window asks for.
struct GroupEditRequest {
  bool all = false;         // "Wszystkie"; otherwise the selection text below
  std::string selection{};  // "1, 3, 5-12, 182-530"
  bool removeRows = false;
  bool toggleWithdrawn = false;
  bool changeDiameter = false;
  std::string diameter{};  // a diameter cell text: name and optional "/Vmax"
  bool changeRoughness = false;
  std::string roughness{};
  bool changeLocalLosses = false;
  std::string lossesFrom{};  // the segment number whose local losses are taken
};

struct GroupEditOutcome {
  bool applied = false;                // false: the selection text was refused, nothing changed
  std::vector<std::string> changed{};  // the numbers of the rows changed, once per change
  bool tableEmptied = false;           // no row left: row 1 has the new-row texts and is current
};

// One item of a selection text: a number compared as text, or a range of two integers.
struct SelectionItem {
  std::string text{};  // the number item as written
  bool range = false;
  int first = 0, last = 0;  // the range bounds as written (first may exceed last)
};

// Reads a selection text (spaces ignored, items separated by ","). A range bound that is not
// an integer, or a range spanning more numbers than a segment may carry, is reported and
// gives none.
std::optional<std::vector<SelectionItem>> ParseSegmentSelection(const std::string& text,
                                                                Dialogs& dialogs);

// "Wprowadź zmiany": the changes applied to every row selected, once per selection, then the
// table validated. `roughnessEdit` is the text written into column 12 of a new row.
GroupEditOutcome ApplyGroupEdit(Document& doc, const GroupEditRequest& request,
                                const std::string& roughnessEdit, Dialogs& dialogs);

enum class NodeColumn { End, Start };

// The first row below `row` whose start or end node is `name`, or 0 after the not-found
// message.
int FindNodeBelow(const Document& doc, NodeColumn column, const std::string& name, int row,
                  Dialogs& dialogs);

}  // namespace telva
