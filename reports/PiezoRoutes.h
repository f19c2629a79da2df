// The routes of the piezometric charts: every route of the network structure left by the
// last calculation, found by the walk that also draws them, and "Moja trasa".
#pragma once

#include "model/Document.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace telva {

// One item of the route list (ListBoxTras).
struct Ttrasa {
  int FirstSegment = kNone;  // the route's first segment, out of the start node
  int FirstNode = kNone;     // the node that segment leads to
  int StartNode = kNone;
  std::string StartName, EndName;
  bool IsMyRoute = false;    // "Moja trasa": the other fields are not used
  double RouteLength = 0.0;  // [m] from the start node to the farthest node drawn
};

struct RouteList {
  std::vector<Ttrasa> routes;
  std::vector<std::string> texts;  // the items shown, one per route
  // The largest RouteLength, never 0 (0 becomes 0.001): the common horizontal scale.
  double LongestRoute = 0.001;
};

inline constexpr const char* kMyRouteItem = "Moja trasa";

// Every route, "Moja trasa" first when it has at least two nodes; items read
// StartName " - " EndName " / " the segment name of the first segment's row.
RouteList CollectRoutes(const Document& doc);

// Where the walk of a route starts: the route's start node and the node its first segment
// leads to.
struct RouteStart {
  int startNode = kNone;
  int firstNode = kNone;
};

struct WalkResult {
  bool completed = false;  // the route was found and walked to its end
  std::string startName, endName;
  double routeLength = 0.0;        // [m]
  std::optional<RouteStart> next;  // the next route found
};

// A piece X→Y of a route; `secondLine`: it is a side branch after the route's end was reached
// (darker fill, names on the second label line).
using PieceVisit = std::function<void(int from, int to, bool secondLine)>;

// The walk of one route from `start`: the route runs from the start node through its first
// node and then along the first outgoing segment of every node to a leaf; every segment from
// a node of the route straight to a leaf is a side branch, visited after the end was reached;
// a branch that goes on beyond one segment is left for a route of its own, and the first of
// them (deepest first, then in depth-first order of the tree) is the next route. Without
// `visit` it only measures. Iterative: a chain of any length keeps the stack flat.
WalkResult WalkRoute(const NetworkStructure& net, RouteStart start, const PieceVisit& visit = {});

// The node record of the structure named `name`: the first found by a depth-first search of
// the source trees in the order of the structure; none when no record carries it.
int FindNodeByName(const NetworkStructure& net, const std::string& name);

}  // namespace telva
