// An inverse of the loop matrix J = Cᵀ·W·C through the nodes of the network: J·x = b is solved
// by the node equations (A·W⁻¹·Aᵀ)·p = −A·W⁻¹·g, with A the node-segment incidence and g put
// on one segment per loop such that Cᵀ·g = b; x is read off those segments (C_S·x = δ_S).
// Where every loop has a segment of its own (in no other loop) C_S is a diagonal of signs;
// otherwise the loops are read in an order in which each one's segment lies in no loop read
// after it, and C_S is triangular. The node system is as sparse as the network itself, far
// sparser than J; it serves as the preconditioner of the loop solver.
#pragma once

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <vector>

namespace telva {

class NodePreconditioner {
public:
  // The node that stands for the sources, and the mark of a segment outside the system.
  static constexpr int kCommon = -1;
  static constexpr int kOutside = -2;
  // One loop segment: its start and end node (network nodes, kCommon for the sources), or
  // kOutside twice for a segment that is left out (a root segment).
  struct Edge {
    int from = kCommon;
    int to = kCommon;
  };
  // Edges of the loop segments (by compact index), per loop the compact index and sign of
  // the segment it is read off, and the order of reading (each loop's segment in no loop
  // later in the order); the loop elements (CSR over loopStart) and the loops of each
  // segment (CSR over memberStart). Usable() tells whether they make a node system (the
  // segments distinct and in that order, every loop closed over the nodes).
  NodePreconditioner(std::vector<Edge> edges, std::vector<int> closing,
                     std::vector<signed char> closingSign, std::vector<int> order, int nodeCount,
                     const std::vector<int>& loopStart, const std::vector<int>& elementMember,
                     const std::vector<signed char>& elementSign,
                     const std::vector<int>& memberStart, const std::vector<int>& memberLoop,
                     const std::vector<signed char>& memberSign);

  bool Usable() const { return m_usable; }
  // Factorises the node system for the segment weights (2·r·|Q|/d); false when it fails.
  bool Factorise(const std::vector<long double>& weight);
  // x ≈ J⁻¹·b for the weights of the last factorisation.
  void Solve(const Eigen::Matrix<long double, Eigen::Dynamic, 1>& b,
             Eigen::Matrix<long double, Eigen::Dynamic, 1>& x) const;
  void Solve(const Eigen::VectorXd& b, Eigen::VectorXd& x) const;

private:
  using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

  template <typename Scalar>
  void SolveIn(const Eigen::Matrix<Scalar, Eigen::Dynamic, 1>& b,
               Eigen::Matrix<Scalar, Eigen::Dynamic, 1>& x) const;

  bool m_usable = false;
  std::vector<Edge> m_edges;   // ends as rows of the node system, -1 when grounded
  std::vector<int> m_closing;  // per loop
  std::vector<signed char> m_closingSign;
  // Loops read off a segment that other loops share, in their order, and per such loop the
  // other loops of its segment (CSR over m_sharedStart) with the segment's sign there.
  std::vector<int> m_shared;
  std::vector<int> m_sharedStart;
  std::vector<int> m_sharedLoop;
  std::vector<signed char> m_sharedSign;
  int m_size = 0;  // rows of the node system
  // Value positions of each edge's terms: (from, from), (to, to), and the pair.
  std::vector<int> m_positionFrom;
  std::vector<int> m_positionTo;
  std::vector<int> m_positionPair;
  std::vector<double> m_conductance;  // 1/w per edge, of the last factorisation
  // Per loop: the ends of its own segment as rows in the factor's order (-1: held at 0).
  std::vector<int> m_closingTo;
  std::vector<int> m_closingFrom;
  Matrix m_matrix;  // lower triangle
  Eigen::SimplicialLDLT<Matrix, Eigen::Lower, Eigen::AMDOrdering<int>> m_ldlt;
  mutable std::vector<double> m_edgeWork;  // g per loop
  mutable std::vector<double> m_loopWork;  // b less what the loops read later took of it
  mutable std::vector<double> m_nodeWork;  // in the factor's order of rows
};

}  // namespace telva
