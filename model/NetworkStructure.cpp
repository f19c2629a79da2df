#include "model/NetworkStructure.h"

#include <cassert>

namespace telva {

namespace {
std::size_t At(int index) {
  assert(index >= 0);
  return static_cast<std::size_t>(index);
}
}  // namespace

int NetworkStructure::AddSegment(NetSegment segment) {
  segments.push_back(std::move(segment));
  return static_cast<int>(segments.size()) - 1;
}

int NetworkStructure::AddNode(NetNode node) {
  nodes.push_back(std::move(node));
  const int index = static_cast<int>(nodes.size()) - 1;
  // A lone record is a ring of one, so ring walks need no end test.
  if (nodes.back().NextCopy == kNone) nodes.back().NextCopy = index;
  return index;
}

int NetworkStructure::FindParent(int segment) const {
  if (segments[At(segment)].IsRoot()) return kNone;
  int s = segment;
  while (!segments[At(s)].IsLast) s = segments[At(s)].Next;
  return segments[At(s)].Next;
}

int ParentTable::operator()(int segment) {
  const std::vector<NetSegment>& segments = m_net.segments;
  // A root has none, though a chain it is in may have one.
  if (segments[At(segment)].IsRoot()) return kNone;
  int& known = m_parent[At(segment)];
  if (known != kUnknown) return known;
  // Along the chain to its last sibling, or to a sibling whose parent is known already.
  int s = segment;
  while (!segments[At(s)].IsLast && m_parent[At(segments[At(s)].Next)] == kUnknown)
    s = segments[At(s)].Next;
  const int parent =
      segments[At(s)].IsLast ? segments[At(s)].Next : m_parent[At(segments[At(s)].Next)];
  // With siblings 4, 5, 6 under parent 2, asking for 5 stores 2 for 5 and 6; asking for 4 later
  // stops at once, because 5 is known.
  for (int t = segment;; t = segments[At(t)].Next) {
    m_parent[At(t)] = parent;
    if (t == s) break;
  }
  return parent;
}

int NetworkStructure::LastChild(int node, int hint) const {
  // The last outgoing segment leads on to the node's incoming segment, which ends in the node:
  // a hint that does so is the node's last outgoing segment.
  if (hint >= 0 && At(hint) < segments.size()) {
    const NetSegment& h = segments[At(hint)];
    if (h.IsLast && h.Next >= 0 && At(h.Next) < segments.size() &&
        segments[At(h.Next)].EndNode == node)
      return hint;
  }
  int last = nodes[At(node)].FirstChild;
  while (!segments[At(last)].IsLast) last = segments[At(last)].Next;
  return last;
}

void NetworkStructure::AddChild(int node, int segment, int lastChild) {
  NetNode& n = nodes[At(node)];
  NetSegment& added = segments[At(segment)];
  if (n.IsLeaf) {
    // The leaf's FirstChild was its incoming segment: it becomes the parent of the child.
    added.Next = n.FirstChild;
    added.IsLast = true;
    n.FirstChild = segment;
    n.IsLeaf = false;
    return;
  }
  const int last = LastChild(node, lastChild);
  added.Next = segments[At(last)].Next;
  added.IsLast = true;
  segments[At(last)].IsLast = false;
  segments[At(last)].Next = segment;
}

int NetworkStructure::IncomingSegment(int node) const {
  const NetNode& n = nodes[At(node)];
  if (n.IsLeaf || n.FirstChild == kNone) return n.FirstChild;
  return FindParent(n.FirstChild);
}

void NetworkStructure::LinkCopy(int node, int copy) {
  NetNode& n = nodes[At(node)];
  nodes[At(copy)].NextCopy = n.NextCopy;
  n.NextCopy = copy;
}

void NetworkStructure::AddCopy(int node, int copy) {
  const std::int32_t count = nodes[At(node)].CopyCount + 1;
  LinkCopy(node, copy);
  int r = node;
  do {
    nodes[At(r)].CopyCount = count;
    r = nodes[At(r)].NextCopy;
  } while (r != node);
}

}  // namespace telva
