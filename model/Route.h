// "Moja trasa": a route of nodes joined by segments, for the piezometric charts.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <string>

namespace telva {

// True when the name is the start or end node of a row of the network table; else, with
// `report`, tells the user there is no such node.
bool RouteHasNode(const Document& doc, const std::string& name, bool report, Dialogs& dialogs);

// Finds the row that joins nodes a and b in either direction (the last such row wins) and
// gives its length [m]. False, with `report` a message, when no row joins them or the
// joining row is withdrawn.
bool RouteSegment(const Document& doc, const std::string& a, const std::string& b, double& length,
                  bool report, Dialogs& dialogs);

// Appends the typed node to the route when it exists and is joined to the last route node
// by a segment that is not withdrawn. Nothing happens while the network table has fewer
// than two data rows. True when the node was added (the caller clears the edit).
bool AddRouteNode(Document& doc, const std::string& typed, Dialogs& dialogs);

}  // namespace telva
