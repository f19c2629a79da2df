/*
 * Builds a route one node at a time by searching the rows of the network table. A typed node must
 * first be found in the table, then be joined by a row to the last route node, and only then is it
 * appended with that row's length. Names go through CellName on both sides before they are
 * compared. The route and the modified flag change only after both checks pass.
 */
#include "model/Route.h"

#include "model/CellText.h"

namespace telva {

bool RouteHasNode(const Document& doc, const std::string& name, bool report, Dialogs& dialogs) {
  const std::string wanted = CellName(name);
  const TextGrid& grid = doc.grid;
  for (int r = 1; r < grid.RowCount(); ++r) {
    if (CellName(grid.Text(r, Grid::StartNode)) == wanted ||
        CellName(grid.Text(r, Grid::EndNode)) == wanted) {
      return true;
    }
  }
  if (report) dialogs.Information("\"Moja trasa\" sygnalizuje: Nie ma takiego węzła!");
  return false;
}

bool RouteSegment(const Document& doc, const std::string& a, const std::string& b, double& length,
                  bool report, Dialogs& dialogs) {
  const std::string na = CellName(a);
  const std::string nb = CellName(b);
  const TextGrid& grid = doc.grid;
  bool found = false;
  bool withdrawn = false;
  // The search goes on after a match, so length and withdrawn mark both come from the last
  // matching row; an earlier withdrawn duplicate does not block a later active one.
  for (int r = 1; r < grid.RowCount(); ++r) {
    const std::string start = CellName(grid.Text(r, Grid::StartNode));
    const std::string end = CellName(grid.Text(r, Grid::EndNode));
    if ((start == na && end == nb) || (start == nb && end == na)) {
      found = true;
      length = CellReal(grid.Text(r, Grid::Length), length);
      withdrawn = SegmentIsWithdrawn(grid, r);
    }
  }
  if (!found) {
    if (report) {
      dialogs.Information("\"Moja trasa\" sygnalizuje: Nie ma takiego odcinka: (" + na + " - " +
                          nb + ")");
    }
    return false;
  }
  if (withdrawn && report) {
    dialogs.Information("Odcinek (" + na + " - " + nb + ") czasowo wycofany");
    return false;
  }
  return true;
}

bool AddRouteNode(Document& doc, const std::string& typed, Dialogs& dialogs) {
  // Row 0 holds the headings, so it is not counted as data.
  if (doc.grid.RowCount() - 1 < 2) return false;
  const std::string name = CellName(typed);
  if (!RouteHasNode(doc, name, true, dialogs)) return false;
  double length = 0.0;
  // The first node has no predecessor, skips this check and keeps length 0.
  if (!doc.route.empty() && !RouteSegment(doc, doc.route.back().node, name, length, true, dialogs))
    return false;
  doc.route.push_back({name, TMojaTr{length}});
  doc.flags.DataModified = true;
  return true;
}

}  // namespace telva
