#include "reports/PiezoRoutes.h"

#include "model/CellText.h"

#include <algorithm>

namespace telva {

namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// The node a segment starts from; none for a root segment.
int StartOf(const NetworkStructure& net, int segment) {
  const int parent = net.FindParent(segment);
  return parent == kNone ? kNone : net.segments[At(parent)].EndNode;
}

// One level of the walk: node X and the outgoing segment X→Y being handled.
struct Frame {
  int node;
  int segment;
  bool childDone;  // Y has been walked (or passed over): the steps after it remain
};

}  // namespace

// Each stack frame holds a node and the outgoing segment in hand, so the frame moves from sibling
// to sibling and is popped after the last one. An invalid start, a leaf start node or a first node
// that does not hang from it returns a result with `completed` false.
WalkResult WalkRoute(const NetworkStructure& net, RouteStart start, const PieceVisit& visit) {
  WalkResult result;
  const int s = start.startNode;
  const int c = start.firstNode;
  if (s == kNone || c == kNone || net.nodes[At(s)].IsLeaf) return result;
  const int first = net.IncomingSegment(c);
  if (first == kNone || StartOf(net, first) != s) return result;

  // Before S→C nothing the walk does lasts (the next route found is forgotten at S→C), so it
  // starts there, with the levels above S waiting to go on with their next segments.
  std::vector<Frame> stack;
  for (int node = s;;) {
    const int in = net.IncomingSegment(node);
    if (in == kNone || net.segments[At(in)].IsRoot()) break;
    const int parent = StartOf(net, in);
    if (parent == kNone) break;
    // These levels count as already walked, so once the route is done the loop goes straight on to
    // their following siblings in search of the next route.
    stack.push_back({parent, in, true});
    node = parent;
  }
  // The climb collected the levels from the bottom up, while the stack needs the one nearest the
  // source at the bottom.
  std::reverse(stack.begin(), stack.end());
  stack.push_back({s, first, false});

  bool inRoute = false;
  bool skip = false;
  bool secondLine = false;
  const double startDistance = net.nodes[At(s)].Distance;
  while (!stack.empty()) {
    if (result.completed && result.next) break;  // nothing later changes anything
    Frame& f = stack.back();
    const NetSegment& seg = net.segments[At(f.segment)];
    const int x = f.node;
    const int y = seg.EndNode;
    const bool routeSegment = x == s && y == c;
    if (!f.childDone) {
      if (routeSegment) {
        inRoute = true;
        secondLine = false;
        skip = false;
        result.next.reset();
      }
      if (inRoute && !skip) {
        if (visit) {
          visit(x, y, secondLine);
        }
        result.routeLength =
            std::max(result.routeLength, net.nodes[At(y)].Distance - startDistance);
      }
      f.childDone = true;
      if (!skip) {
        const NetNode& yNode = net.nodes[At(y)];
        if (yNode.IsLeaf) {
          // The first leaf reached ends the main line; leaves met later are side branches and
          // leave the end name alone.
          if (inRoute && result.endName.empty()) {
            result.endName = yNode.Name;
            secondLine = true;
          }
        } else {
          // The push may move the frames in memory, so `f` must not be used after it.
          stack.push_back({y, yNode.FirstChild, false});
          continue;
        }
      }
    }
    // Y has been walked.
    skip = false;
    if (routeSegment) {
      result.startName = net.nodes[At(x)].Name;
      inRoute = false;
      result.completed = true;
      if (result.next) break;
    }
    if (seg.IsLast) {
      stack.pop_back();
      continue;
    }
    const int following = seg.Next;
    const int z = net.segments[At(following)].EndNode;
    f.segment = following;
    f.childDone = false;
    if (net.nodes[At(z)].IsLeaf) continue;
    if (!inRoute && result.next) continue;
    // Inside the route a longer branch is passed over and the first one met is kept as the next
    // start. If C leads to leaf A, leaf B and non-leaf D in that order, A ends the route, B is
    // visited as a side branch and {C, D} is the next start.
    if (inRoute) skip = true;
    if (!result.next) result.next = RouteStart{x, z};
  }
  return result;
}

RouteList CollectRoutes(const Document& doc) {
  RouteList list;
  list.LongestRoute = 0.0;
  if (doc.RouteNodeCount() > 1) {
    Ttrasa mine;
    mine.IsMyRoute = true;
    list.routes.push_back(mine);
    list.texts.push_back(kMyRouteItem);
  }
  const NetworkStructure& net = doc.network;
  const std::size_t limit = net.segments.size() + 1;
  for (int root : net.roots) {
    // A part of the network without a source has no heads to draw.
    if (net.segments[At(root)].Number == kProvisionalRootNumber) continue;
    const int rootNode = net.segments[At(root)].EndNode;
    if (rootNode == kNone || net.nodes[At(rootNode)].IsLeaf) continue;
    std::optional<RouteStart> next =
        RouteStart{rootNode, net.segments[At(net.nodes[At(rootNode)].FirstChild)].EndNode};
    // Each next route starts at a segment later in the depth-first order: the loop ends.
    for (std::size_t guard = 0; next && guard < limit; ++guard) {
      const WalkResult walk = WalkRoute(net, *next);
      if (!walk.completed) break;
      Ttrasa route;
      route.StartNode = next->startNode;
      route.FirstNode = next->firstNode;
      route.FirstSegment = net.IncomingSegment(next->firstNode);
      route.StartName = walk.startName;
      route.EndName = walk.endName;
      route.RouteLength = walk.routeLength;
      list.LongestRoute = std::max(list.LongestRoute, route.RouteLength);
      const int row = net.segments[At(route.FirstSegment)].Row;
      std::string segmentName;
      if (row > 0 && row < doc.grid.RowCount())
        segmentName = TrimSpaces(doc.grid.Text(row, Grid::SegmentName));
      // A segment without a name adds nothing after the route's ends.
      list.texts.push_back(route.StartName + " - " + route.EndName +
                           (segmentName.empty() ? std::string() : " / " + segmentName));
      list.routes.push_back(std::move(route));
      next = walk.next;
    }
  }
  if (list.LongestRoute == 0.0) list.LongestRoute = 0.001;
  return list;
}

int FindNodeByName(const NetworkStructure& net, const std::string& name) {
  for (int root : net.roots) {
    // The source node is compared separately because the search below it looks at the end nodes of
    // the segments under it.
    const int rootNode = net.segments[At(root)].EndNode;
    if (rootNode == kNone) continue;
    if (net.nodes[At(rootNode)].Name == name) return rootNode;
    int found = kNone;
    net.ForEachSegmentBelow(rootNode, [&](int s, int) {
      const int end = net.segments[At(s)].EndNode;
      if (net.nodes[At(end)].Name != name) return true;
      found = end;
      return false;
    });
    if (found != kNone) return found;
  }
  return kNone;
}

}  // namespace telva
