#include "hydraulics/NodePreconditioner.h"

#include "hydraulics/FactorSolve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace telva {

namespace {

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// A weight this far below the largest counts as this much: a segment without flow joins its
// nodes firmly but not rigidly.
constexpr double kSmallestWeightShare = 1e-10;

int Find(std::vector<int>& parent, int x) {
  while (parent[At(x)] != x) {
    parent[At(x)] = parent[At(parent[At(x)])];
    x = parent[At(x)];
  }
  return x;
}

}  // namespace

NodePreconditioner::NodePreconditioner(
    std::vector<Edge> edges, std::vector<int> closing, std::vector<signed char> closingSign,
    std::vector<int> readOrder, int nodeCount, const std::vector<int>& loopStart,
    const std::vector<int>& elementMember, const std::vector<signed char>& elementSign,
    const std::vector<int>& memberStart, const std::vector<int>& memberLoop,
    const std::vector<signed char>& memberSign)
    : m_edges(std::move(edges)),
      m_closing(std::move(closing)),
      m_closingSign(std::move(closingSign)) {
  const std::size_t loops = m_closing.size();
  // Node nodeCount stands for the common start of the root segments.
  auto node = [nodeCount](int n) { return n < 0 ? nodeCount : n; };
  // Each loop read once, off a segment of its own, or of loops read before it only, the
  // segment in the loop once with a sign ±1; no segment read twice.
  if (readOrder.size() != loops) return;
  std::vector<int> readAt(loops, -1);
  for (std::size_t k = 0; k < readOrder.size(); ++k) {
    const int i = readOrder[k];
    if (i < 0 || At(i) >= loops || readAt[At(i)] >= 0) return;
    readAt[At(i)] = static_cast<int>(k);
  }
  std::vector<bool> read(m_edges.size(), false);
  m_sharedStart.push_back(0);
  for (int i : readOrder) {
    const int c = m_closing[At(i)];
    if (c < 0 || At(c) >= m_edges.size() || read[At(c)] || m_edges[At(c)].from == kOutside) return;
    read[At(c)] = true;
    int inLoop = 0;
    const std::size_t before = m_sharedLoop.size();
    for (int p = memberStart[At(c)]; p < memberStart[At(c) + 1]; ++p) {
      const int j = memberLoop[At(p)];
      if (j == i) {
        ++inLoop;
        if (memberSign[At(p)] != m_closingSign[At(i)]) return;
        continue;
      }
      if (readAt[At(j)] > readAt[At(i)]) return;
      m_sharedLoop.push_back(j);
      m_sharedSign.push_back(memberSign[At(p)]);
    }
    if (inLoop != 1 || (m_closingSign[At(i)] != 1 && m_closingSign[At(i)] != -1)) return;
    if (m_sharedLoop.size() > before) {
      m_shared.push_back(i);
      m_sharedStart.push_back(static_cast<int>(m_sharedLoop.size()));
    }
  }
  // Every loop closed over the nodes: Σ sign·(end − start) = 0.
  std::vector<int> balance(At(nodeCount) + 1, 0);
  for (std::size_t i = 0; i < loops; ++i) {
    for (int k = loopStart[i]; k < loopStart[i + 1]; ++k) {
      const Edge& e = m_edges[At(elementMember[At(k)])];
      if (e.from == kOutside) continue;
      balance[At(node(e.to))] += elementSign[At(k)];
      balance[At(node(e.from))] -= elementSign[At(k)];
    }
    for (int k = loopStart[i]; k < loopStart[i + 1]; ++k) {
      const Edge& e = m_edges[At(elementMember[At(k)])];
      if (e.from == kOutside) continue;
      if (balance[At(node(e.to))] != 0 || balance[At(node(e.from))] != 0) return;
    }
  }
  // One node of every connected part is held at potential 0; the others are numbered.
  std::vector<int> parent(At(nodeCount) + 1);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<bool> present(At(nodeCount) + 1, false);
  for (const Edge& e : m_edges) {
    if (e.from == kOutside) continue;
    present[At(node(e.from))] = present[At(node(e.to))] = true;
    parent[At(Find(parent, node(e.from)))] = Find(parent, node(e.to));
  }
  std::vector<int> row(At(nodeCount) + 1, -1);
  std::vector<bool> grounded(At(nodeCount) + 1, false);
  // The sources' common start first, so that it is the one held where it takes part.
  std::vector<int> order(At(nodeCount) + 1);
  order[0] = nodeCount;
  std::iota(order.begin() + 1, order.end(), 0);
  for (int n : order) {
    if (!present[At(n)]) continue;
    const int root = Find(parent, n);
    if (!grounded[At(root)]) {
      grounded[At(root)] = true;
      continue;
    }
    row[At(n)] = m_size++;
  }
  // From here on an edge's ends are rows, -1 for a node held at 0; outside edges keep
  // their mark.
  for (Edge& e : m_edges) {
    if (e.from == kOutside) continue;
    e.from = row[At(node(e.from))];
    e.to = row[At(node(e.to))];
  }

  // Pattern of the lower triangle: the diagonal and one entry per joined pair of rows.
  auto key = [](int r, int c) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c)) << 32U) |
           static_cast<std::uint32_t>(r);
  };
  std::vector<std::uint64_t> entries;
  for (int r = 0; r < m_size; ++r) entries.push_back(key(r, r));
  for (const Edge& e : m_edges) {
    if (e.from >= 0 && e.to >= 0 && e.from != e.to)
      entries.push_back(key(std::max(e.from, e.to), std::min(e.from, e.to)));
  }
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  m_matrix.resize(m_size, m_size);
  m_matrix.resizeNonZeros(static_cast<Eigen::Index>(entries.size()));
  int* outer = m_matrix.outerIndexPtr();
  int* inner = m_matrix.innerIndexPtr();
  std::fill(outer, outer + m_size + 1, 0);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    inner[k] = static_cast<int>(entries[k] & 0xFFFFFFFFU);
    ++outer[(entries[k] >> 32U) + 1];
  }
  for (int c = 0; c < m_size; ++c) outer[c + 1] += outer[c];
  std::fill(m_matrix.valuePtr(), m_matrix.valuePtr() + entries.size(), 0.0);
  auto position = [&](int r, int c) {
    if (r < 0 || c < 0) return -1;  // a node held at 0, or an outside edge
    if (r < c) std::swap(r, c);
    return static_cast<int>(std::lower_bound(inner + outer[c], inner + outer[c + 1], r) - inner);
  };
  for (const Edge& e : m_edges) {
    m_positionFrom.push_back(position(e.from, e.from));
    m_positionTo.push_back(position(e.to, e.to));
    m_positionPair.push_back(e.from != e.to ? position(e.from, e.to) : -1);
    if (e.from == kOutside) m_positionFrom.back() = m_positionTo.back() = -1;
  }
  m_conductance.assign(m_edges.size(), 0.0);
  m_nodeWork.assign(At(m_size), 0.0);
  if (m_size > 0) m_ldlt.analyzePattern(m_matrix);
  // The ends of the loops' own segments as rows in the factor's order.
  const int* factorRow = m_size > 0 ? m_ldlt.permutationP().indices().data() : nullptr;
  for (int c : m_closing) {
    const Edge& e = m_edges[At(c)];
    m_closingTo.push_back(e.to >= 0 ? factorRow[e.to] : -1);
    m_closingFrom.push_back(e.from >= 0 ? factorRow[e.from] : -1);
  }
  m_edgeWork.assign(m_closing.size(), 0.0);
  if (!m_shared.empty()) m_loopWork.assign(m_closing.size(), 0.0);
  m_usable = true;
}

bool NodePreconditioner::Factorise(const std::vector<long double>& weight) {
  double largest = 0.0;
  for (long double w : weight) largest = std::max(largest, static_cast<double>(w));
  if (!(largest > 0.0) || !std::isfinite(largest)) return false;
  const double smallest = kSmallestWeightShare * largest;
  double* values = m_matrix.valuePtr();
  std::fill(values, values + m_matrix.nonZeros(), 0.0);
  for (std::size_t c = 0; c < m_edges.size(); ++c) {
    if (m_edges[c].from == kOutside) continue;
    const double k = 1.0 / std::max(static_cast<double>(weight[c]), smallest);
    m_conductance[c] = k;
    if (m_positionFrom[c] >= 0) values[m_positionFrom[c]] += k;
    if (m_positionTo[c] >= 0) values[m_positionTo[c]] += k;
    if (m_positionPair[c] >= 0) values[m_positionPair[c]] -= k;
  }
  if (m_size == 0) return true;
  m_ldlt.factorize(m_matrix);
  return m_ldlt.info() == Eigen::Success;
}

void NodePreconditioner::Solve(const Eigen::Matrix<long double, Eigen::Dynamic, 1>& b,
                               Eigen::Matrix<long double, Eigen::Dynamic, 1>& x) const {
  SolveIn(b, x);
}

void NodePreconditioner::Solve(const Eigen::VectorXd& b, Eigen::VectorXd& x) const {
  SolveIn(b, x);
}

template <typename Scalar>
void NodePreconditioner::SolveIn(const Eigen::Matrix<Scalar, Eigen::Dynamic, 1>& b,
                                 Eigen::Matrix<Scalar, Eigen::Dynamic, 1>& x) const {
  // g on the segments the loops are read off, Cᵀ·g = b: each loop's segment carries what
  // the loops read after it, sharing the segment, left of its right-hand side.
  if (!m_shared.empty()) {
    for (std::size_t i = 0; i < m_closing.size(); ++i)
      m_loopWork[i] = static_cast<double>(b[static_cast<Eigen::Index>(i)]);
    for (std::size_t k = m_shared.size(); k-- > 0;) {
      const int i = m_shared[k];
      const double g = m_closingSign[At(i)] * m_loopWork[At(i)];
      for (int p = m_sharedStart[k]; p < m_sharedStart[k + 1]; ++p)
        m_loopWork[At(m_sharedLoop[At(p)])] -= m_sharedSign[At(p)] * g;
    }
  }
  // Node sums −A·W⁻¹·g, straight into the factor's order of rows (-1: a node held at 0).
  std::fill(m_nodeWork.begin(), m_nodeWork.end(), 0.0);
  for (std::size_t i = 0; i < m_closing.size(); ++i) {
    const double bi =
        m_shared.empty() ? static_cast<double>(b[static_cast<Eigen::Index>(i)]) : m_loopWork[i];
    const double g = m_closingSign[i] * bi;
    m_edgeWork[i] = g;
    const double t = m_conductance[At(m_closing[i])] * g;
    if (m_closingTo[i] >= 0) m_nodeWork[At(m_closingTo[i])] -= t;
    if (m_closingFrom[i] >= 0) m_nodeWork[At(m_closingFrom[i])] += t;
  }
  if (m_size > 0) SolveFactoredInPlace(m_ldlt, m_nodeWork);
  // δ = W⁻¹·(g + Aᵀ·p), read on the same segments.
  for (std::size_t i = 0; i < m_closing.size(); ++i) {
    const double pTo = m_closingTo[i] >= 0 ? m_nodeWork[At(m_closingTo[i])] : 0.0;
    const double pFrom = m_closingFrom[i] >= 0 ? m_nodeWork[At(m_closingFrom[i])] : 0.0;
    x[static_cast<Eigen::Index>(i)] = static_cast<Scalar>(
        m_closingSign[i] * m_conductance[At(m_closing[i])] * (m_edgeWork[i] + pTo - pFrom));
  }
  // C_S·x = δ_S: a loop read off a shared segment takes δ less the loops read before it.
  for (std::size_t k = 0; k < m_shared.size(); ++k) {
    const auto i = static_cast<Eigen::Index>(m_shared[k]);
    double rest = m_closingSign[At(m_shared[k])] * static_cast<double>(x[i]);
    for (int p = m_sharedStart[k]; p < m_sharedStart[k + 1]; ++p)
      rest -= m_sharedSign[At(p)] * static_cast<double>(x[m_sharedLoop[At(p)]]);
    x[i] = static_cast<Scalar>(m_closingSign[At(m_shared[k])] * rest);
  }
}

}  // namespace telva
