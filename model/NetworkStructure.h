// The network as the calculation sees it: one spanning tree per source, copies of nodes
// reached by more than one segment, and the loops that close the network. Rebuilt from the
// tables by the preliminary analysis, never edited by hand. Records refer to each other by
// index into the vectors of the structure.
#pragma once

#include "model/Records.h"
#include "model/Tables.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace telva {

inline constexpr int kNone = -1;
// Numbers of root segments: a source, and a provisional root (a start node reached from no
// source yet); both above every segment number of the table (kMaxSegmentNumber).
inline constexpr std::int32_t kSourceRootNumber = 111111;
inline constexpr std::int32_t kProvisionalRootNumber = 100000;
static_assert(kProvisionalRootNumber > kMaxSegmentNumber && kSourceRootNumber > kMaxSegmentNumber);
// Summation states of NetSegment::Flow and NetNode::Inflow.
inline constexpr double kNotSummed = 99999.0;
inline constexpr double kBeingSummed = 100999.0;
inline constexpr double kReachedAgain = 200999.0;

// The fields a calculation pass reads and writes for most segments come first, in one cache
// line: the passes reach the segments in the trees' order, far apart in memory.
struct alignas(64) NetSegment {
  double Flow = kNotSummed;  // [FlowUnit] while generating
  double Resistance = 0.0;
  double UnitLoss = 0.0;  // [m H2O / 1000 m]
  double Velocity = 0.0;  // [m/s]
  double LocalLossSum = 0.0;
  double DeviceCoefficient = 0.0;
  double InsideDiameter = 0.0;  // [mm]
  std::int32_t Row = -1;        // row of the network table; -1 for root segments
  int Pump = kNone;             // index into NetworkStructure::pumps of the variant calculated
  double Length = 0.0;          // [m]
  double Roughness = 0.0;       // [mm]
  double TeeRatioStart = 0.0;
  double TeeRatioEnd = 0.0;
  double Vmax = 1.0;
  double SegmentDemand = 0.0;  // [FlowUnit]
  std::array<int, kVariantCount> PumpVariant{kNone, kNone, kNone};
  std::int32_t Number = 0;
  std::string DnName;  // "0": to be selected
  bool IsLast = true;
  bool Marked = false;  // source roots: a loop was already closed through this source
  int EndNode = kNone;
  // Next sibling; for the last sibling the parent segment; none for root segments.
  int Next = kNone;

  bool IsRoot() const { return Number >= kProvisionalRootNumber; }
};

struct NetNode {
  std::string Name;
  std::int32_t CopyCount = 1;
  double StaticHead = 0.0;
  double Distance = 0.0;  // [m] from the source along the tree
  double Terrain = 0.0;   // [m]
  double SourceLevel = 0.0;
  std::array<double, kVariantCount> HeadVariant{};
  double NodeDemand = 0.0;  // [FlowUnit]
  int NextCopy = kNone;     // ring of the records of one node
  double Inflow = kNotSummed;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t TreeIndex = 0;  // 1-based position of the node's tree among the roots
  bool IsLeaf = true;
  // First outgoing segment; for a leaf, its incoming segment.
  int FirstChild = kNone;
};

struct NetLoopElement {
  int Segment = kNone;
  int Sign = 1;
};

struct NetLoop {
  // The segment that closed the loop (+1) and the segment that already ended in its end
  // node (-1); the elements are completed from them for each variant.
  int Closing = kNone;
  int Opposite = kNone;
  std::vector<NetLoopElement> Elements;
  double HeadTerm = 0.0;
  double LevelDifference = 0.0;
};

struct NetworkStructure {
  std::vector<NetSegment> segments;
  std::vector<NetNode> nodes;
  std::vector<NetLoop> loops;  // LoopList
  std::vector<TPompa> pumps;   // the pumps the segments refer to
  std::vector<int> roots;      // RootList: root segments in order
  std::int32_t NodeCount = 0;  // distinct nodes

  int LoopCount() const { return static_cast<int>(loops.size()); }
  bool Empty() const { return segments.empty(); }

  int AddSegment(NetSegment segment);
  int AddNode(NetNode node);

  // The segment that flows into this segment's start node; none for a root segment.
  int FindParent(int segment) const;
  // Attaches the segment as the last outgoing segment of the node; `lastChild`, when it is
  // the node's last outgoing segment now, saves walking its siblings.
  void AddChild(int node, int segment, int lastChild = kNone);
  // The last outgoing segment of a node that has some, by the same hint.
  int LastChild(int node, int hint = kNone) const;
  // The outgoing segments of a node in sibling order.
  template <typename Visit>
  void ForEachChild(int node, Visit visit) const;
  // The incoming segment of a node record: the parent of its first child, or for a leaf
  // its FirstChild.
  int IncomingSegment(int node) const;
  // Inserts a new record into the ring of `node` and raises CopyCount in every record.
  void AddCopy(int node, int copy);
  // The same, leaving CopyCount to the caller, who counts the ring once it is complete.
  void LinkCopy(int node, int copy);
  // Calls visit(segment, startNode) for every segment below the node, depth first in sibling
  // order: a segment before the segments below it. A visit returning false ends the walk.
  template <typename Visit>
  void ForEachSegmentBelow(int node, Visit visit) const;
};

// NetworkStructure::FindParent by table, for a structure that does not change while the
// table lives: the siblings of a chain share their parent, found once for the whole chain.
class ParentTable {
public:
  explicit ParentTable(const NetworkStructure& net)
      : m_net(net), m_parent(net.segments.size(), kUnknown) {}
  int operator()(int segment);

private:
  static constexpr int kUnknown = -2;
  const NetworkStructure& m_net;
  std::vector<int> m_parent;  // by segment; kUnknown until found
};

template <typename Visit>
void NetworkStructure::ForEachChild(int node, Visit visit) const {
  const NetNode& n = nodes[static_cast<std::size_t>(node)];
  if (n.IsLeaf) return;
  for (int s = n.FirstChild; s != kNone;) {
    const NetSegment& seg = segments[static_cast<std::size_t>(s)];
    visit(s);
    if (seg.IsLast) break;
    s = seg.Next;
  }
}

template <typename Visit>
void NetworkStructure::ForEachSegmentBelow(int node, Visit visit) const {
  struct Resume {
    int segment;
    int parent;
  };
  std::vector<Resume> pending;
  const NetNode& top = nodes[static_cast<std::size_t>(node)];
  int cur = top.IsLeaf ? kNone : top.FirstChild;
  int parent = node;
  while (cur != kNone || !pending.empty()) {
    if (cur == kNone) {
      cur = pending.back().segment;
      parent = pending.back().parent;
      pending.pop_back();
      continue;
    }
    const NetSegment& seg = segments[static_cast<std::size_t>(cur)];
    const int sibling = seg.IsLast ? kNone : seg.Next;
    if constexpr (std::is_void_v<decltype(visit(cur, parent))>) {
      visit(cur, parent);
    } else {
      if (!visit(cur, parent)) return;
    }
    if (seg.EndNode != kNone && !nodes[static_cast<std::size_t>(seg.EndNode)].IsLeaf) {
      pending.push_back({sibling, parent});
      parent = seg.EndNode;
      cur = nodes[static_cast<std::size_t>(seg.EndNode)].FirstChild;
      continue;
    }
    cur = sibling;
  }
}

}  // namespace telva
