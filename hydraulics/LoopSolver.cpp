#include "hydraulics/LoopSolver.h"

#include "hydraulics/FactorSolve.h"
#include "hydraulics/WorkerPool.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <numeric>
#include <system_error>

namespace telva {

namespace {

constexpr long double kConverged = 1e-10L;  // [m H2O]
// Loop elements from which the corrections are worth sharing out among the workers.
constexpr std::size_t kParallelCorrection = 200'000;
constexpr long double kDiverged = 1e30L;     // [m H2O]
constexpr long double kPivotLimit = 1e-30L;  // a smaller pivot is a singular matrix
// Refinement steps a new factor needs, and the cost of a factorisation of the loop matrix
// and of the node system in such steps.
constexpr int kFreshSteps = 1;
constexpr int kFactorisationInSteps = 20;
constexpr int kNodeFactorisationInSteps = 6;
// Relative accuracy of a Newton step per metre of the largest residual.
constexpr long double kStepAccuracyPerMetre = 1e-3L;
// A step asked for no finer relative accuracy than this is solved in double: its conjugate
// gradients get there in double, at a fraction of the cost of extended precision.
constexpr long double kDoubleStepAccuracy = 1e-12L;
constexpr const char* kLoopMatrixTooLargeText =
    "Brak rozwiązania: oczka sieci mają zbyt wiele wspólnych odcinków, by ich układ równań "
    "zmieścił się w pamięci.";

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// Work started on a thread of its own, or done at once where no thread can be had (the future
// is then not valid).
template <typename Work>
std::future<void> Beside(const Work& work) {
  try {
    return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    work();
    return {};
  }
}

}  // namespace

LoopSystem::LoopSystem(const NetworkStructure& net, bool nodeSystem)
    : m_size(net.LoopCount()), m_net(&net) {
  // Compact indices of the loop segments, in segment order.
  std::vector<int> compact(net.segments.size(), -1);
  for (const NetLoop& loop : net.loops) {
    for (const NetLoopElement& e : loop.Elements) compact[At(e.Segment)] = 0;
  }
  for (std::size_t s = 0; s < compact.size(); ++s) {
    if (compact[s] < 0) continue;
    compact[s] = static_cast<int>(m_members.size());
    m_members.push_back(static_cast<int>(s));
  }
  const std::size_t members = m_members.size();
  m_memberEndNode.reserve(members);
  for (int s : m_members) m_memberEndNode.push_back(net.segments[At(s)].EndNode);

  BuildElements(&compact);
  std::vector<int> loopCount(members, 0);
  for (int c : m_elementMember) ++loopCount[At(c)];
  // The parts of the corrections and the tree paths need nothing of the node system: they are
  // made beside it.
  auto correctOrder = [this, members, &loopCount] { BuildCorrectParts(loopCount, members); };
  auto treePaths = [this, &net, &compact] {
    ParentTable parents(net);
    BuildTreePaths(net, compact, parents);
  };
  std::future<void> ordering = Beside(correctOrder);
  std::future<void> paths = Beside(treePaths);
  // Where the loops of each segment start in the transposed incidence.
  m_memberStart.assign(members + 1, 0);
  for (std::size_t c = 0; c < members; ++c) m_memberStart[c + 1] = m_memberStart[c] + loopCount[c];

  m_flow.assign(members, 0.0);
  m_resistance.assign(members, 0.0);
  m_weight.assign(members, 0.0L);
  m_weightD.assign(members, 0.0);
  m_segmentSum.setZero(static_cast<Eigen::Index>(members));
  m_segmentSumD.setZero(static_cast<Eigen::Index>(members));
  m_parents.emplace(net);
  if (nodeSystem) BuildNodes(net, compact);
  m_parents.reset();
  // Segments with a pump in some variant, found in segment order.
  std::vector<bool> pumped(net.segments.size(), false);
  bool anyPump = false;
  for (std::size_t s = 0; s < net.segments.size(); ++s) {
    const auto& pumps = net.segments[s].PumpVariant;
    pumped[s] = std::any_of(pumps.begin(), pumps.end(), [](int p) { return p != kNone; });
    anyPump = anyPump || pumped[s];
  }
  for (int i = 0; anyPump && i < m_size; ++i) {
    for (const NetLoopElement& e : net.loops[At(i)].Elements) {
      if (pumped[At(e.Segment)]) m_pumpElements.push_back({i, e.Segment, e.Sign});
    }
  }
  if (ordering.valid()) ordering.get();
  if (paths.valid()) paths.get();
  // Products along the tree paths need no transposed incidence: only a loop matrix does,
  // which the node system mostly spares; it is made when that matrix is first needed. Nor
  // do they, or the corrections by sign, need the elements by loop: the loop matrix takes
  // them from the network again.
  if (m_treePaths) {
    std::vector<int>().swap(m_memberLoop);
    std::vector<signed char>().swap(m_memberSign);
    if (!m_correctInOrder) {
      std::vector<int>().swap(m_elementMember);
      std::vector<signed char>().swap(m_elementSign);
    }
  } else if (m_memberLoop.size() != m_elementMember.size()) {
    BuildTransposed();
  }
}

void LoopSystem::BuildElements(const std::vector<int>* compact) {
  // The compact index of a segment: its position among the loop segments, which are in
  // segment order.
  auto compactOf = [this, compact](int segment) {
    if (compact != nullptr) return (*compact)[At(segment)];
    return static_cast<int>(std::lower_bound(m_members.begin(), m_members.end(), segment) -
                            m_members.begin());
  };
  m_elementCount = 0;
  for (const NetLoop& loop : m_net->loops) m_elementCount += loop.Elements.size();
  m_elementMember.clear();
  m_elementSign.clear();
  m_loopStart.clear();
  m_elementMember.reserve(m_elementCount);
  m_elementSign.reserve(m_elementCount);
  m_loopStart.reserve(At(m_size) + 1);
  m_loopStart.push_back(0);
  for (const NetLoop& loop : m_net->loops) {
    for (const NetLoopElement& e : loop.Elements) {
      m_elementMember.push_back(compactOf(e.Segment));
      m_elementSign.push_back(static_cast<signed char>(e.Sign));
    }
    m_loopStart.push_back(static_cast<int>(m_elementMember.size()));
  }
}

void LoopSystem::BuildTransposed() {
  m_memberLoop.resize(m_elementMember.size());
  m_memberSign.resize(m_elementMember.size());
  std::vector<int> fill(m_memberStart.begin(), m_memberStart.end() - 1);
  for (int i = 0; i < m_size; ++i) {
    for (int k = m_loopStart[At(i)]; k < m_loopStart[At(i + 1)]; ++k) {
      const std::size_t slot = At(fill[At(m_elementMember[At(k)])]++);
      m_memberLoop[slot] = i;
      m_memberSign[slot] = m_elementSign[At(k)];
    }
  }
}

void LoopSystem::BuildCorrectParts(const std::vector<int>& loopCount, std::size_t members) {
  // Consecutive ranges of the loop segments, of about equal numbers of elements.
  std::vector<unsigned char> partOf(members, 0);
  const long long elements = static_cast<long long>(m_elementMember.size());
  m_correctParts.resize(kCorrectParts);
  long long before = 0;
  for (std::size_t c = 0; c < members; ++c) {
    partOf[c] = static_cast<unsigned char>(std::min<long long>(
        kCorrectParts - 1,
        before * static_cast<long long>(kCorrectParts) / std::max(1LL, elements)));
    before += loopCount[c];
  }
  for (CorrectionPart& part : m_correctParts) {
    part.start.reserve(At(m_size) + 1);
    part.split.reserve(At(m_size));
    part.start.push_back(0);
  }
  for (std::size_t c = 0; c < members; ++c)
    m_correctParts[partOf[c]].entries += static_cast<std::size_t>(loopCount[c]);
  // A loop whose order counts (a segment twice, or a sign not ±1) keeps its elements in order,
  // by their index; any other has its segments by sign, those with +1 first.
  std::vector<bool> inOrder(At(m_size), false);
  std::vector<int> seen(members, -1);
  for (int i = 0; i < m_size; ++i) {
    for (int k = m_loopStart[At(i)]; k < m_loopStart[At(i + 1)]; ++k) {
      const int sign = m_elementSign[At(k)];
      if (seen[At(m_elementMember[At(k)])] == i || (sign != 1 && sign != -1)) inOrder[At(i)] = true;
      seen[At(m_elementMember[At(k)])] = i;
    }
    m_correctInOrder = m_correctInOrder || inOrder[At(i)];
  }
  // The ranges' first and last segments: partOf rises with the segment.
  std::vector<std::size_t> last(kCorrectParts, 0);
  for (std::size_t c = members; c-- > 0;) m_correctParts[partOf[c]].first = static_cast<int>(c);
  for (std::size_t c = 0; c < members; ++c) last[partOf[c]] = c;
  bool narrow = !m_correctInOrder;
  for (std::size_t p = 0; p < kCorrectParts; ++p) {
    const CorrectionPart& part = m_correctParts[p];
    if (part.entries > 0 && last[p] - static_cast<std::size_t>(part.first) > 0xFFFF) narrow = false;
  }
  m_correctNarrow = narrow;
  for (CorrectionPart& part : m_correctParts) {
    if (narrow)
      part.offset.reserve(part.entries);
    else
      part.entry.reserve(part.entries);
  }
  auto push = [this, narrow, &partOf](int c) {
    CorrectionPart& part = m_correctParts[partOf[At(c)]];
    if (narrow)
      part.offset.push_back(static_cast<std::uint16_t>(c - part.first));
    else
      part.entry.push_back(c);
  };
  auto size = [narrow](const CorrectionPart& part) {
    return static_cast<int>(narrow ? part.offset.size() : part.entry.size());
  };
  for (int i = 0; i < m_size; ++i) {
    const int begin = m_loopStart[At(i)];
    const int end = m_loopStart[At(i + 1)];
    if (inOrder[At(i)]) {
      for (int k = begin; k < end; ++k)
        m_correctParts[partOf[At(m_elementMember[At(k)])]].entry.push_back(k);
      for (CorrectionPart& part : m_correctParts) part.split.push_back(-1);
    } else {
      for (int k = begin; k < end; ++k) {
        if (m_elementSign[At(k)] > 0) push(m_elementMember[At(k)]);
      }
      for (CorrectionPart& part : m_correctParts) part.split.push_back(size(part));
      for (int k = begin; k < end; ++k) {
        if (m_elementSign[At(k)] < 0) push(m_elementMember[At(k)]);
      }
    }
    for (CorrectionPart& part : m_correctParts) part.start.push_back(size(part));
  }
}

bool LoopSystem::BuildPattern() {
  if (m_patternBuilt) return !m_tooLarge;
  m_patternBuilt = true;
  if (m_elementMember.size() != m_elementCount) BuildElements(nullptr);
  if (m_memberLoop.size() != m_elementMember.size()) BuildTransposed();
  m_elementSlot.resize(m_elementMember.size());
  std::vector<int> fill(m_memberStart.begin(), m_memberStart.end() - 1);
  for (int i = 0; i < m_size; ++i) {
    for (int k = m_loopStart[At(i)]; k < m_loopStart[At(i + 1)]; ++k)
      m_elementSlot[At(k)] = fill[At(m_elementMember[At(k)])]++;
  }
  // Column j of the lower triangle holds the loops i >= j that share a segment with loop j:
  // for each element of loop j, the loops of its segment from j on.
  std::vector<int> mark(At(m_size), -1);
  std::vector<int> rows;
  std::vector<int> outer(At(m_size) + 1, 0);
  std::vector<int> inner;
  for (int j = 0; j < m_size; ++j) {
    rows.clear();
    for (int k = m_loopStart[At(j)]; k < m_loopStart[At(j + 1)]; ++k) {
      const int end = m_memberStart[At(m_elementMember[At(k)]) + 1];
      for (int p = m_elementSlot[At(k)]; p < end; ++p) {
        const int i = m_memberLoop[At(p)];
        if (mark[At(i)] == j) continue;
        mark[At(i)] = j;
        rows.push_back(i);
      }
    }
    if (mark[At(j)] != j) rows.push_back(j);  // a loop without elements still has a pivot
    std::sort(rows.begin(), rows.end());
    inner.insert(inner.end(), rows.begin(), rows.end());
    outer[At(j) + 1] = static_cast<int>(inner.size());
    if (static_cast<long long>(inner.size()) > kMaxLoopMatrixEntries / 2) {
      m_tooLarge = true;
      return false;
    }
  }
  m_matrix.resize(m_size, m_size);
  m_matrix.resizeNonZeros(static_cast<Eigen::Index>(inner.size()));
  std::copy(outer.begin(), outer.end(), m_matrix.outerIndexPtr());
  std::copy(inner.begin(), inner.end(), m_matrix.innerIndexPtr());
  std::fill(m_matrix.valuePtr(), m_matrix.valuePtr() + inner.size(), 0.0L);
  m_diagonal.reserve(At(m_size));
  for (int j = 0; j < m_size; ++j) m_diagonal.push_back(outer[At(j)]);  // rows ascend from j
  m_where.assign(At(m_size), 0);

  if (m_size > 0) {
    m_matrixD = m_matrix.cast<double>();
    m_ldltD.analyzePattern(m_matrixD);
    const long long factor = m_ldltD.AnalysedNonZeros();
    if (static_cast<long long>(inner.size()) + factor > kMaxLoopMatrixEntries) {
      m_tooLarge = true;
      m_matrix = Matrix();
      m_matrixD = MatrixD();
      return false;
    }
  }
  return true;
}

int LoopSystem::ParentOf(int segment) const { return (*m_parents)(segment); }

void LoopSystem::BuildTreePaths(const NetworkStructure& net, const std::vector<int>& compact,
                                ParentTable& parents) {
  // Each loop of the generated network is the path from its closing segment up the tree,
  // less the path from the opposite segment up (both up to where they meet, or to their
  // roots when the loop links two sources: then the opposite path stops below its root).
  // Checked loop by loop against the elements; any other loop keeps the element sums.
  const std::size_t segmentCount = net.segments.size();
  auto parentOf = [&parents](int s) { return parents(s); };
  // Depths in the trees (1 for a root segment), each found once; -1 where the parents do not
  // end at a root.
  std::vector<int> segmentDepth(segmentCount, 0);
  std::vector<int> upward;
  auto depthOf = [&](int s) {
    upward.clear();
    int u = s;
    while (u != kNone && segmentDepth[At(u)] == 0) {
      if (upward.size() == segmentCount) return -1;
      upward.push_back(u);
      u = parentOf(u);
    }
    int d = u == kNone ? 0 : segmentDepth[At(u)];
    if (d < 0) return -1;
    for (auto it = upward.rbegin(); it != upward.rend(); ++it) segmentDepth[At(*it)] = ++d;
    return segmentDepth[At(s)];
  };
  std::vector<int> value(segmentCount, 0);
  std::vector<int> touched;
  std::vector<int> rootOther(At(m_size), kNone);
  for (int i = 0; i < m_size; ++i) {
    const NetLoop& loop = net.loops[At(i)];
    if (loop.Closing == kNone || loop.Opposite == kNone) return;
    touched.clear();
    // Both paths up to where they meet (above it they would cancel), or to their roots.
    int closing = loop.Closing;
    int opposite = loop.Opposite;
    int closingDepth = depthOf(closing);
    int oppositeDepth = depthOf(opposite);
    if (closingDepth < 0 || oppositeDepth < 0) return;
    int oppositeTop = kNone;
    auto upClosing = [&] {
      ++value[At(closing)];
      touched.push_back(closing);
      closing = parentOf(closing);
      --closingDepth;
    };
    auto upOpposite = [&] {
      --value[At(opposite)];
      touched.push_back(opposite);
      oppositeTop = opposite;
      opposite = parentOf(opposite);
      --oppositeDepth;
    };
    while (closingDepth > oppositeDepth) upClosing();
    while (oppositeDepth > closingDepth) upOpposite();
    while (closing != opposite) {
      upClosing();
      upOpposite();
    }
    if (closing == kNone && oppositeTop != kNone) {
      rootOther[At(i)] = oppositeTop;
      ++value[At(oppositeTop)];
    }
    bool matches = true;
    std::size_t count = 0;
    for (const NetLoopElement& e : loop.Elements) {
      matches = matches && value[At(e.Segment)] == e.Sign;
      value[At(e.Segment)] = 2;  // a repeated element no longer matches
      ++count;
    }
    for (int s : touched) {
      if (value[At(s)] == 1 || value[At(s)] == -1) matches = false;  // a member left out
      value[At(s)] = 0;
    }
    if (!matches || count != loop.Elements.size()) return;
  }

  // The tree of all segments on those paths: loop segments keep their compact index, the
  // others (above the meeting points) follow.
  std::vector<int> index(compact);
  std::vector<int> tree(m_members);
  auto add = [&](int s) {
    if (index[At(s)] < 0) {
      index[At(s)] = static_cast<int>(tree.size());
      tree.push_back(s);
    }
    return index[At(s)];
  };
  m_treeClosing.resize(At(m_size));
  m_treeOpposite.resize(At(m_size));
  m_treeRoot.assign(At(m_size), -1);
  for (int i = 0; i < m_size; ++i) {
    const NetLoop& loop = net.loops[At(i)];
    m_treeClosing[At(i)] = add(loop.Closing);
    m_treeOpposite[At(i)] = add(loop.Opposite);
    if (rootOther[At(i)] != kNone) m_treeRoot[At(i)] = add(rootOther[At(i)]);
  }
  for (std::size_t t = 0; t < tree.size(); ++t) {
    const int p = parentOf(tree[t]);
    if (p != kNone) add(p);
  }
  std::vector<int> treeParent(tree.size(), -1);
  for (std::size_t t = 0; t < tree.size(); ++t) {
    const int p = parentOf(tree[t]);
    if (p != kNone) treeParent[t] = index[At(p)];
  }
  // Parents before children, by depth.
  std::vector<int> depth(tree.size(), -1);
  for (std::size_t t = 0; t < tree.size(); ++t) {
    std::vector<int> chain;
    int u = static_cast<int>(t);
    while (u >= 0 && depth[At(u)] < 0) {
      chain.push_back(u);
      u = treeParent[At(u)];
    }
    int d = u >= 0 ? depth[At(u)] : -1;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) depth[At(*it)] = ++d;
  }
  // Renumbered by depth, so that every parent comes before its children and the sums run
  // straight through the arrays.
  std::vector<int> byDepth(tree.size());
  std::iota(byDepth.begin(), byDepth.end(), 0);
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [&](int x, int y) { return depth[At(x)] < depth[At(y)]; });
  std::vector<int> renumbered(tree.size());
  for (std::size_t k = 0; k < byDepth.size(); ++k) renumbered[At(byDepth[k])] = static_cast<int>(k);
  m_treeParent.assign(tree.size(), -1);
  m_treeMember.assign(tree.size(), -1);
  for (std::size_t t = 0; t < tree.size(); ++t) {
    const std::size_t k = At(renumbered[t]);
    if (treeParent[t] >= 0) m_treeParent[k] = renumbered[At(treeParent[t])];
    if (t < m_members.size()) m_treeMember[k] = static_cast<int>(t);
  }
  m_memberTree.assign(renumbered.begin(),
                      renumbered.begin() + static_cast<std::ptrdiff_t>(m_members.size()));
  for (int i = 0; i < m_size; ++i) {
    m_treeClosing[At(i)] = renumbered[At(m_treeClosing[At(i)])];
    m_treeOpposite[At(i)] = renumbered[At(m_treeOpposite[At(i)])];
    if (m_treeRoot[At(i)] >= 0) m_treeRoot[At(i)] = renumbered[At(m_treeRoot[At(i)])];
  }
  m_treeSum.assign(tree.size(), 0.0L);
  m_treeSumD.assign(tree.size(), 0.0);
  m_treePaths = true;
}

void LoopSystem::BuildNodes(const NetworkStructure& net, const std::vector<int>& compact) {
  // Records of one node are one node of the network: the smallest record of the ring.
  std::vector<int> physical(net.nodes.size(), -1);
  auto physicalOf = [&](int record) {
    if (physical[At(record)] < 0) {
      int smallest = record;
      int r = record;
      for (int k = 0; k < net.nodes[At(record)].CopyCount; ++k) {
        smallest = std::min(smallest, r);
        r = net.nodes[At(r)].NextCopy;
        if (r == kNone) return -1;
      }
      r = record;
      for (int k = 0; k < net.nodes[At(record)].CopyCount; ++k) {
        physical[At(r)] = smallest;
        r = net.nodes[At(r)].NextCopy;
      }
    }
    return physical[At(record)];
  };
  // The sources' nodes are one node with the common start of the root segments: a loop
  // between two sources is closed by their levels. Root segments have no resistance: they
  // stay out of the node system.
  std::vector<bool> source(net.nodes.size(), false);
  for (int root : net.roots) {
    const int end = net.segments[At(root)].EndNode;
    if (end == kNone || physicalOf(end) < 0) return;
    source[At(physicalOf(end))] = true;
  }
  auto nodeOf = [&](int record) {
    const int p = physicalOf(record);
    return p >= 0 && source[At(p)] ? NodePreconditioner::kCommon : p;
  };
  std::vector<NodePreconditioner::Edge> edges(m_members.size());
  for (std::size_t c = 0; c < m_members.size(); ++c) {
    const NetSegment& seg = net.segments[At(m_members[c])];
    if (seg.EndNode == kNone) return;
    const int parent = ParentOf(m_members[c]);
    if (parent == kNone) {
      edges[c] = {NodePreconditioner::kOutside, NodePreconditioner::kOutside};
      continue;
    }
    edges[c] = {nodeOf(net.segments[At(parent)].EndNode), nodeOf(seg.EndNode)};
    if (physicalOf(seg.EndNode) < 0 || physicalOf(net.segments[At(parent)].EndNode) < 0) return;
  }
  // Each loop is read off a segment of its own: its closing segment, or another segment in
  // no other loop.
  std::vector<int> closing(At(m_size), -1);
  std::vector<signed char> sign(At(m_size), 1);
  std::vector<int> order;
  order.reserve(At(m_size));
  auto inside = [&](int c) { return edges[At(c)].from != NodePreconditioner::kOutside; };
  auto own = [&](int c) {
    return m_memberStart[At(c) + 1] - m_memberStart[At(c)] == 1 && inside(c);
  };
  for (int i = 0; i < m_size; ++i) {
    const int s = net.loops[At(i)].Closing;
    const int preferred = s == kNone ? -1 : compact[At(s)];
    for (int k = m_loopStart[At(i)]; k < m_loopStart[At(i + 1)]; ++k) {
      const int c = m_elementMember[At(k)];
      if (!own(c) || (closing[At(i)] >= 0 && c != preferred)) continue;
      closing[At(i)] = c;
      sign[At(i)] = m_elementSign[At(k)];
    }
    if (closing[At(i)] >= 0) order.push_back(i);
  }
  // A loop without a segment of its own is read off a segment that is its own once the loops
  // read before are taken away: each such segment lies in one loop not yet read, and the
  // loops read before it are subtracted (a triangular system over those segments).
  if (order.size() < At(m_size)) {
    if (m_memberLoop.size() != m_elementMember.size()) BuildTransposed();
    std::vector<int> open(m_members.size(), 0);  // loops of each segment not yet read
    for (std::size_t c = 0; c < m_members.size(); ++c)
      open[c] = m_memberStart[c + 1] - m_memberStart[c];
    std::vector<int> ready;
    auto take = [&](int i) {
      for (int k = m_loopStart[At(i)]; k < m_loopStart[At(i + 1)]; ++k) {
        const int c = m_elementMember[At(k)];
        if (--open[At(c)] == 1 && inside(c)) ready.push_back(c);
      }
    };
    for (int i : order) take(i);
    while (!ready.empty()) {
      const int c = ready.back();
      ready.pop_back();
      if (open[At(c)] != 1) continue;
      int loop = -1;
      signed char loopSign = 1;
      for (int p = m_memberStart[At(c)]; p < m_memberStart[At(c) + 1]; ++p) {
        if (closing[At(m_memberLoop[At(p)])] < 0) {
          loop = m_memberLoop[At(p)];
          loopSign = m_memberSign[At(p)];
        }
      }
      if (loop < 0 || (loopSign != 1 && loopSign != -1)) continue;
      closing[At(loop)] = c;
      sign[At(loop)] = loopSign;
      order.push_back(loop);
      take(loop);
    }
    if (order.size() < At(m_size)) return;
  }
  // The node system reads the loops of the closing segments alone: unless the whole transposed
  // incidence was needed above, just their part of it is made, in the same order.
  std::vector<int> closingStart;
  std::vector<int> closingLoop;
  std::vector<signed char> closingSign;
  const bool whole = m_memberLoop.size() == m_elementMember.size();
  if (!whole) {
    std::vector<bool> isClosing(m_members.size(), false);
    for (int c : closing) {
      if (c >= 0) isClosing[At(c)] = true;
    }
    closingStart.assign(m_members.size() + 1, 0);
    for (std::size_t c = 0; c < m_members.size(); ++c) {
      closingStart[c + 1] =
          closingStart[c] + (isClosing[c] ? m_memberStart[c + 1] - m_memberStart[c] : 0);
    }
    closingLoop.resize(At(closingStart.back()));
    closingSign.resize(At(closingStart.back()));
    std::vector<int> fill(closingStart.begin(), closingStart.end() - 1);
    for (int i = 0; i < m_size; ++i) {
      for (int k = m_loopStart[At(i)]; k < m_loopStart[At(i + 1)]; ++k) {
        const int c = m_elementMember[At(k)];
        if (!isClosing[At(c)]) continue;
        const std::size_t slot = At(fill[At(c)]++);
        closingLoop[slot] = i;
        closingSign[slot] = m_elementSign[At(k)];
      }
    }
  }
  auto nodes = std::make_unique<NodePreconditioner>(
      std::move(edges), std::move(closing), std::move(sign), std::move(order),
      static_cast<int>(net.nodes.size()), m_loopStart, m_elementMember, m_elementSign,
      whole ? m_memberStart : closingStart, whole ? m_memberLoop : closingLoop,
      whole ? m_memberSign : closingSign);
  if (nodes->Usable()) m_nodes = std::move(nodes);
}

template <typename Scalar, typename Term, typename Store>
void LoopSystem::PathSums(std::vector<Scalar>& perSegment, const Term& term,
                          const Store& store) const {
  // Σ of term(t, perSegment[t]) from each tree segment up to its root; a loop is its closing
  // path less its opposite path, which stops below the other source's root (a root keeps
  // its own term).
  for (std::size_t t = 0; t < perSegment.size(); ++t) {
    const int p = m_treeParent[t];
    const Scalar own = term(t, perSegment[t]);
    perSegment[t] = p >= 0 ? own + perSegment[At(p)] : own;
  }
  for (int i = 0; i < m_size; ++i) {
    Scalar sum = perSegment[At(m_treeClosing[At(i)])] - perSegment[At(m_treeOpposite[At(i)])];
    if (m_treeRoot[At(i)] >= 0) sum += perSegment[At(m_treeRoot[At(i)])];
    store(i, sum);
  }
}

void LoopSystem::Load(const NetworkStructure& net) {
  for (std::size_t c = 0; c < m_members.size(); ++c) {
    const NetSegment& seg = net.segments[At(m_members[c])];
    m_flow[c] = seg.Flow;
    m_resistance[c] = seg.Resistance;
  }
}

void LoopSystem::Residuals(const NetworkStructure& net, std::vector<long double>& residuals) const {
  // sgn(Q)·r·Q² once per segment; a sign of ±1 changes no rounding.
  auto term = [this](std::size_t c) {
    const auto q = static_cast<long double>(m_flow[c]);
    return (q >= 0 ? 1 : -1) * static_cast<long double>(m_resistance[c]) * q * q;
  };
  residuals.resize(At(m_size));
  if (m_treePaths) {
    std::vector<long double>& head = m_treeSum;
    std::fill(head.begin(), head.end(), 0.0L);
    for (std::size_t c = 0; c < m_members.size(); ++c) head[At(m_memberTree[c])] = term(c);
    PathSums(
        head, [](std::size_t, long double own) { return own; },
        [&residuals](int i, long double loopSum) { residuals[At(i)] = loopSum; });
    for (int i = 0; i < m_size; ++i)
      residuals[At(i)] += static_cast<long double>(net.loops[At(i)].HeadTerm);
    return;
  }
  VectorL& head = m_segmentSum;
  for (std::size_t c = 0; c < m_members.size(); ++c) head[static_cast<Eigen::Index>(c)] = term(c);
  for (int i = 0; i < m_size; ++i) {
    long double r = static_cast<long double>(net.loops[At(i)].HeadTerm);
    for (int k = m_loopStart[At(i)]; k < m_loopStart[At(i + 1)]; ++k)
      r += m_elementSign[At(k)] * head[m_elementMember[At(k)]];
    residuals[At(i)] = r;
  }
}

long double LoopSystem::MeanDiagonal() const {
  if (m_size == 0) return 0.0L;
  long double trace = 0.0L;
  for (std::size_t c = 0; c < m_members.size(); ++c) {
    trace += (m_memberStart[c + 1] - m_memberStart[c]) * 2.0L *
             static_cast<long double>(m_resistance[c]) *
             std::fabs(static_cast<long double>(m_flow[c]));
  }
  return trace / m_size;
}

void LoopSystem::CorrectPart(const std::vector<long double>& x, std::size_t p) {
  const CorrectionPart& part = m_correctParts[p];
  if (m_correctNarrow)
    CorrectPartBy(x, p, part.offset, part.first);
  else
    CorrectPartBy(x, p, part.entry, 0);
}

template <typename Entry>
void LoopSystem::CorrectPartBy(const std::vector<long double>& x, std::size_t p,
                               const std::vector<Entry>& entry, int base) {
  // sign·x is x or −x exactly. Within a loop each segment takes its correction once, so the
  // order of its elements changes nothing: by sign, the additions need no product.
  const CorrectionPart& part = m_correctParts[p];
  for (int i = 0; i < m_size; ++i) {
    const int begin = part.start[At(i)];
    const int end = part.start[At(i + 1)];
    if (begin == end) continue;
    const long double xi = x[At(i)];
    const int split = part.split[At(i)];
    if (split < 0) {
      for (int k = begin; k < end; ++k) {
        const std::size_t element = At(base + static_cast<int>(entry[At(k)]));
        double& q = m_flow[At(m_elementMember[element])];
        q = static_cast<double>(static_cast<long double>(q) + m_elementSign[element] * xi);
      }
      continue;
    }
    for (int k = begin; k < split; ++k) {
      double& q = m_flow[At(base + static_cast<int>(entry[At(k)]))];
      q = static_cast<double>(static_cast<long double>(q) + xi);
    }
    for (int k = split; k < end; ++k) {
      double& q = m_flow[At(base + static_cast<int>(entry[At(k)]))];
      q = static_cast<double>(static_cast<long double>(q) - xi);
    }
  }
}

void LoopSystem::Correct(const std::vector<long double>& x, NetworkStructure& net,
                         WorkerPool* workers) {
  // Each part holds segments of its own, each taking its loops' corrections in their order:
  // the parts may be summed in any order, or at once by the workers.
  if (workers != nullptr && m_elementCount >= kParallelCorrection) {
    workers->ForChunks(m_correctParts.size(), 1, [this, &x](std::size_t begin, std::size_t end) {
      for (std::size_t p = begin; p < end; ++p) CorrectPart(x, p);
    });
  } else {
    for (std::size_t p = 0; p < m_correctParts.size(); ++p) CorrectPart(x, p);
  }
  for (std::size_t c = 0; c < m_members.size(); ++c) {
    net.segments[At(m_members[c])].Flow = m_flow[c];
    net.nodes[At(m_memberEndNode[c])].Inflow = m_flow[c];
  }
}

void LoopSystem::Multiply(const VectorL& x, VectorL& y) const {
  MultiplyBy(m_weight, m_treeSum, m_segmentSum, x, y);
}

void LoopSystem::Multiply(const VectorD& x, VectorD& y) const {
  MultiplyBy(m_weightD, m_treeSumD, m_segmentSumD, x, y);
}

template <typename Scalar>
void LoopSystem::MultiplyBy(const std::vector<Scalar>& weight, std::vector<Scalar>& treeSum,
                            Vector<Scalar>& segmentSum, const Vector<Scalar>& x,
                            Vector<Scalar>& y) const {
  if (m_treePaths) {
    // C·x: each loop's flow enters at its closing segment and leaves at its opposite one,
    // summed up the tree; then Cᵀ of the weighted sums along the paths.
    std::vector<Scalar>& sum = treeSum;
    std::fill(sum.begin(), sum.end(), Scalar(0));
    for (int i = 0; i < m_size; ++i) {
      sum[At(m_treeClosing[At(i)])] += x[i];
      sum[At(m_treeOpposite[At(i)])] -= x[i];
      if (m_treeRoot[At(i)] >= 0) sum[At(m_treeRoot[At(i)])] += x[i];
    }
    for (std::size_t t = sum.size(); t-- > 0;) {
      const int p = m_treeParent[t];
      if (p >= 0) sum[At(p)] += sum[t];
    }
    PathSums(
        sum,
        [this, &weight](std::size_t t, Scalar flow) {
          const int c = m_treeMember[t];
          return c >= 0 ? weight[At(c)] * flow : Scalar(0);
        },
        [&y](int i, Scalar loopSum) { y[i] = loopSum; });
    return;
  }
  for (std::size_t c = 0; c < m_members.size(); ++c) {
    Scalar sum = 0;
    for (int k = m_memberStart[c]; k < m_memberStart[c + 1]; ++k)
      sum += m_memberSign[At(k)] * x[m_memberLoop[At(k)]];
    segmentSum[static_cast<Eigen::Index>(c)] = weight[c] * sum;
  }
  for (int i = 0; i < m_size; ++i) {
    Scalar sum = 0;
    for (int k = m_loopStart[At(i)]; k < m_loopStart[At(i + 1)]; ++k)
      sum += m_elementSign[At(k)] * segmentSum[m_elementMember[At(k)]];
    y[i] = sum;
  }
}

template <typename Scalar, typename Weight>
void LoopSystem::Fill(Scalar* values, const Weight& weight) const {
  const int* outer = m_matrix.outerIndexPtr();
  const int* inner = m_matrix.innerIndexPtr();
  std::fill(values, values + outer[m_size], Scalar(0));
  std::vector<Scalar> w(m_members.size());
  for (std::size_t c = 0; c < m_members.size(); ++c) w[c] = weight(c);
  for (int j = 0; j < m_size; ++j) {
    for (int p = outer[j]; p < outer[j + 1]; ++p) m_where[At(inner[p])] = p;
    for (int k = m_loopStart[At(j)]; k < m_loopStart[At(j + 1)]; ++k) {
      const int c = m_elementMember[At(k)];
      const Scalar term = m_elementSign[At(k)] * w[At(c)];
      const int end = m_memberStart[At(c) + 1];
      for (int p = m_elementSlot[At(k)]; p < end; ++p)
        values[m_where[At(m_memberLoop[At(p)])]] += m_memberSign[At(p)] * term;
    }
  }
}

bool LoopSystem::Factorise() {
  if (!BuildPattern()) return false;
  Fill(m_matrixD.valuePtr(), [this](std::size_t c) { return static_cast<double>(m_weight[c]); });
  m_ldltD.factorize(m_matrixD);
  ++m_factorisations;
  m_loopUse.have = false;
  if (m_ldltD.info() != Eigen::Success) return false;
  const auto& pivots = m_ldltD.vectorD();
  for (Eigen::Index k = 0; k < pivots.size(); ++k) {
    if (!(std::fabs(pivots[k]) >= static_cast<double>(kPivotLimit))) return false;
  }
  m_loopUse.have = true;
  return true;
}

template <typename Scalar>
void LoopSystem::FactorSolve(const Vector<Scalar>& b, Vector<Scalar>& x) const {
  const auto& order = m_ldltD.permutationP().indices();
  std::vector<double>& y = m_factorWork;
  y.resize(At(m_size));
  for (int i = 0; i < m_size; ++i) y[At(order[i])] = static_cast<double>(b[i]);
  SolveFactoredInPlace(m_ldltD, y);
  for (int i = 0; i < m_size; ++i) x[i] = static_cast<Scalar>(y[At(order[i])]);
}

template <typename Scalar>
bool LoopSystem::Refine(const Vector<Scalar>& b, Vector<Scalar>& x, bool byNodes, bool freshFactor,
                        int& steps) const {
  using Vec = Vector<Scalar>;
  auto precondition = [&](const Vec& v, Vec& out) {
    if (byNodes) {
      m_nodes->Solve(v, out);
    } else {
      FactorSolve(v, out);
    }
  };
  // Conjugate gradients on (J/d)·x = b with the exact product, preconditioned by the double
  // factor: with a new factor this is iterative refinement to the precision of Scalar; with an
  // older one it also absorbs the few segments whose weights changed much.
  x.setZero(m_size);
  Vec residual = b;
  Vec z(m_size);
  precondition(residual, z);
  Vec direction = z;
  Vec product(m_size);
  Scalar rz = residual.dot(z);
  // Corrections far below the last bit of the flows they are added to change nothing.
  const long double flowFloor = 1e-19L * static_cast<long double>(m_flowScale);
  const int maxSteps = freshFactor ? 12 : 25;
  long double first = 0.0L;
  long double best = std::numeric_limits<long double>::infinity();
  int stalled = 0;
  for (int step = 0;; ++step) {
    steps = step;
    Multiply(direction, product);
    Scalar curvature = 0;
    for (Eigen::Index i = 0; i < m_size; ++i) curvature += direction[i] * product[i];
    if (!(curvature > 0.0L) || !std::isfinite(curvature)) return false;
    const Scalar alpha = rz / curvature;
    Scalar size = 0;
    bool finite = true;
    for (Eigen::Index i = 0; i < m_size; ++i) {
      x[i] += alpha * direction[i];
      residual[i] -= alpha * product[i];
      finite = finite && std::isfinite(x[i]);
      size = std::max(size, std::fabs(x[i]));
    }
    precondition(residual, z);
    // z estimates the error of x.
    Scalar error = 0;
    Scalar rzNext = 0;
    for (Eigen::Index i = 0; i < m_size; ++i) {
      finite = finite && std::isfinite(z[i]);
      error = std::max(error, std::fabs(z[i]));
      rzNext += residual[i] * z[i];
    }
    if (!finite) return false;
    const long double enough = std::max(m_accuracy * static_cast<long double>(size), flowFloor);
    if (error <= enough) return true;
    // Stalled: as far as the matrix's condition lets a new factor go.
    const bool conditionLimit = freshFactor && error <= 1e-12L * size;
    if (step == 0) first = error;
    if (error < 0.5L * best) {
      best = error;
      stalled = 0;
    } else if (++stalled == 3) {
      return conditionLimit;
    }
    if (step == maxSteps) return conditionLimit;
    // An older factor is given up when a new one would be cheaper than the steps it still
    // needs at its rate of convergence.
    if (!freshFactor && step >= 1) {
      const long double rate = std::pow(error / first, 1.0L / step);
      if (!(rate < 1.0L) || std::log(enough / error) / std::log(rate) > 15.0L) return false;
    }
    const Scalar beta = rzNext / rz;
    for (Eigen::Index i = 0; i < m_size; ++i) direction[i] = z[i] + beta * direction[i];
    rz = rzNext;
  }
}

bool LoopSystem::RefineStep(const std::vector<long double>& b, bool byNodes, bool freshFactor,
                            int& steps) {
  if (m_stepInDouble) {
    for (int i = 0; i < m_size; ++i) m_rhsD[i] = static_cast<double>(b[At(i)]);
    m_solvedInDouble = Refine(m_rhsD, m_solutionD, byNodes, freshFactor, steps);
    // An older factor that does not serve is replaced; a new one that double does not take
    // far enough is used in extended precision.
    if (m_solvedInDouble || !freshFactor) return m_solvedInDouble;
  }
  m_solvedInDouble = false;
  const Eigen::Map<const VectorL> rhs(b.data(), m_size);
  return Refine<long double>(rhs, m_solution, byNodes, freshFactor, steps);
}

bool LoopSystem::SolveStep(long double d, const std::vector<long double>& b,
                           std::vector<long double>& x, long double accuracy) {
  if (m_size == 0) return false;
  m_accuracy = std::max(accuracy, 1e-16L);
  m_stepInDouble = m_accuracy >= kDoubleStepAccuracy;
  m_flowScale = 0.0;
  for (std::size_t c = 0; c < m_members.size(); ++c) {
    m_weight[c] = 2.0L * static_cast<long double>(m_resistance[c]) *
                  std::fabs(static_cast<long double>(m_flow[c])) / d;
    if (m_stepInDouble) m_weightD[c] = static_cast<double>(m_weight[c]);
    m_flowScale = std::max(m_flowScale, std::fabs(m_flow[c]));
  }
  m_solution.resize(m_size);
  m_solutionD.resize(m_size);
  m_rhsD.resize(m_size);
  int steps = 0;
  // An earlier factor first; a new one when it no longer serves. Steps beyond what a new
  // factor would need add up; once they have cost about as much as a factorisation, the
  // next step factorises anew.
  auto reuse = [&](FactorUse& use, bool byNodes, int cost) {
    if (!use.have || !RefineStep(b, byNodes, false, steps)) return false;
    use.excessSteps += std::max(0, steps - kFreshSteps);
    if (use.excessSteps > cost) use.have = false;
    return true;
  };
  bool solved = false;
  if (m_nodes) {
    solved = reuse(m_nodeUse, true, kNodeFactorisationInSteps);
    if (!solved) {
      ++m_nodeFactorisations;
      m_nodeUse = {m_nodes->Factorise(m_weight), 0};
      solved = m_nodeUse.have && RefineStep(b, true, true, steps);
    }
  }
  if (!solved) solved = reuse(m_loopUse, false, kFactorisationInSteps);
  if (!solved) {
    if (!Factorise()) return false;
    m_loopUse.excessSteps = 0;
    solved = RefineStep(b, false, true, steps);
  }
  if (!solved) {
    // The double factor is too coarse for this matrix: the extended one.
    if (!BuildPattern()) return false;
    m_loopUse.have = false;
    Fill(m_matrix.valuePtr(), [this](std::size_t c) { return m_weight[c]; });
    return Solve(b, x);
  }
  if (m_solvedInDouble) {
    ++m_doubleSteps;
    x.assign(m_solutionD.data(), m_solutionD.data() + m_size);
  } else {
    x.assign(m_solution.data(), m_solution.data() + m_size);
  }
  return true;
}

long double LoopSystem::Assemble(const NetworkStructure& net) {
  if (!BuildPattern()) return 0.0L;
  Fill(m_matrix.valuePtr(), [&](std::size_t c) {
    const NetSegment& seg = net.segments[At(m_members[c])];
    return 2.0L * static_cast<long double>(seg.Resistance) *
           std::fabs(static_cast<long double>(seg.Flow));
  });
  long double trace = 0.0L;
  for (int position : m_diagonal) trace += m_matrix.valuePtr()[position];
  return m_size > 0 ? trace / m_size : 0.0L;
}

void LoopSystem::Scale(long double d) {
  long double* values = m_matrix.valuePtr();
  for (Eigen::Index k = 0; k < m_matrix.nonZeros(); ++k) values[k] /= d;
}

bool LoopSystem::Solve(const std::vector<long double>& b, std::vector<long double>& x) {
  if (!BuildPattern()) return false;
  if (!m_ldltAnalysed) {
    m_ldlt.analyzePattern(m_matrix);
    m_ldltAnalysed = true;
  }
  m_ldlt.factorize(m_matrix);
  if (m_ldlt.info() != Eigen::Success) return false;
  const auto& pivots = m_ldlt.vectorD();
  for (Eigen::Index k = 0; k < pivots.size(); ++k) {
    if (!(std::fabs(pivots[k]) >= kPivotLimit)) return false;
  }
  const Eigen::Map<const VectorL> rhs(b.data(), m_size);
  const VectorL solution = m_ldlt.solve(rhs);
  x.assign(solution.data(), solution.data() + m_size);
  return true;
}

std::vector<std::vector<long double>> LoopSystem::Dense() {
  if (!BuildPattern()) return {};
  std::vector<std::vector<long double>> dense(At(m_size),
                                              std::vector<long double>(At(m_size), 0.0L));
  for (int col = 0; col < m_size; ++col) {
    for (Matrix::InnerIterator it(m_matrix, col); it; ++it) {
      dense[At(static_cast<int>(it.row()))][At(col)] = it.value();
      dense[At(col)][At(static_cast<int>(it.row()))] = it.value();
    }
  }
  return dense;
}

void LoopResiduals(const NetworkStructure& net, std::vector<long double>& residuals) {
  residuals.assign(net.loops.size(), 0.0L);
  for (std::size_t i = 0; i < net.loops.size(); ++i) {
    long double r = static_cast<long double>(net.loops[i].HeadTerm);
    for (const NetLoopElement& e : net.loops[i].Elements) {
      const NetSegment& seg = net.segments[At(e.Segment)];
      const auto q = static_cast<long double>(seg.Flow);
      r += e.Sign * (q >= 0 ? 1 : -1) * static_cast<long double>(seg.Resistance) * q * q;
    }
    residuals[i] = r;
  }
}

void SetLoopConstants(CalcContext& calc) {
  NetworkStructure& net = calc.net();
  const double rho = calc.settings().Density / ColumnDensity(calc.settings());
  const std::size_t v = At(calc.run.Variant - 1);
  for (NetLoop& loop : net.loops) {
    loop.HeadTerm = loop.LevelDifference;
    for (const NetLoopElement& e : loop.Elements) {
      NetSegment& seg = net.segments[At(e.Segment)];
      seg.Pump = seg.PumpVariant[v];
      if (seg.Pump != kNone) loop.HeadTerm -= e.Sign * net.pumps[At(seg.Pump)].CoefA * rho;
    }
  }
}

void SetLoopConstants(CalcContext& calc, const LoopSystem& system) {
  NetworkStructure& net = calc.net();
  const double rho = calc.settings().Density / ColumnDensity(calc.settings());
  const std::size_t v = At(calc.run.Variant - 1);
  for (int s : system.Members()) {
    NetSegment& seg = net.segments[At(s)];
    seg.Pump = seg.PumpVariant[v];
  }
  for (NetLoop& loop : net.loops) loop.HeadTerm = loop.LevelDifference;
  for (const LoopSystem::PumpElement& e : system.PumpElements()) {
    const NetSegment& seg = net.segments[At(e.segment)];
    if (seg.Pump != kNone)
      net.loops[At(e.loop)].HeadTerm -= e.sign * net.pumps[At(seg.Pump)].CoefA * rho;
  }
}

namespace {

void Stop(RunState& run, std::string text) {
  run.StopText = std::move(text);
  run.StopFlag = true;
}

// Loops whose segments have no resistance at all would take any flow: a short circuit.
bool ShortCircuit(CalcContext& calc) {
  const NetworkStructure& net = calc.net();
  for (const NetLoop& loop : net.loops) {
    long double sum = 0.0L;
    for (const NetLoopElement& e : loop.Elements)
      sum += static_cast<long double>(net.segments[At(e.Segment)].Resistance);
    if (std::fabs(sum) < kPivotLimit) {
      std::string text = "Zwarcie w oczku utworzonym przez odcinki o numerach:";
      for (const NetLoopElement& e : loop.Elements) {
        const NetSegment& seg = net.segments[At(e.Segment)];
        if (seg.Number != kSourceRootNumber) {
          text += ' ';
          text += IntText(seg.Number);
        }
      }
      Stop(calc.run, std::move(text));
      return true;
    }
  }
  return false;
}

}  // namespace

void SolveLoops(CalcContext& calc, LoopSystem& system) {
  NetworkStructure& net = calc.net();
  RunState& run = calc.run;
  std::vector<long double> residuals;
  std::vector<long double> corrections;
  system.Load(net);
  for (int step = 0;; ++step) {
    if (run.FirstCall) {
      if (ShortCircuit(calc)) return;
      run.FirstCall = false;
    }
    system.Residuals(net, residuals);
    long double largest = 0.0L;
    bool finite = true;
    for (long double r : residuals) {
      finite = finite && std::isfinite(r);
      largest = std::max(largest, std::fabs(r));
    }
    if (!finite) {
      Stop(run, "Obliczenia oczek dały wartość nieokreśloną. Brak rozwiązania.");
      return;
    }
    if (largest > kDiverged) {
      Stop(run, "Brak rozwiązania (1)");
      return;
    }
    if (largest <= kConverged) return;
    if (step == kMaxNewtonSteps) {
      Stop(run, "Brak zbieżności obliczeń oczek po " + IntText(kMaxNewtonSteps) +
                    " krokach metody Newtona.");
      return;
    }
    run.Changed = true;
    ++run.NewtonSteps;

    const long double d = system.MeanDiagonal();
    if (!(d != 0.0L) || !std::isfinite(d)) {
      Stop(run, "Brak rozwiązania(2).");
      return;
    }
    for (long double& r : residuals) r = -r / d;
    bool solved = false;
    if (run.referenceSolve != nullptr) {
      system.Assemble(net);
      system.Scale(d);
      solved = run.referenceSolve(system.Dense(), residuals, corrections) == 0;
    } else if (run.referenceFactor) {
      system.Assemble(net);
      system.Scale(d);
      solved = system.Solve(residuals, corrections);
    } else {
      // Far from the solution a step only as exact as the linear model it solves.
      solved = system.SolveStep(d, residuals, corrections,
                                std::clamp(kStepAccuracyPerMetre * largest, 1e-16L, 1e-2L));
    }
    if (!solved) {
      Stop(run, system.MatrixTooLarge() ? kLoopMatrixTooLargeText : "Brak rozwiązania(2).");
      return;
    }
    system.Correct(corrections, net, calc.workers);
  }
}

}  // namespace telva
