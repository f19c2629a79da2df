// The loop equations and their Newton solution over the loop-flow corrections.
#pragma once

#include "hydraulics/RunState.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <vector>

namespace telva {

// Newton steps allowed in one call of the solver before the run stops.
inline constexpr int kMaxNewtonSteps = 500;

// The linear system of one Newton step, J·ΔQ = −R, with
// J[i][j] = 2·Σ over the segments m in loops i and j of s_i(m)·s_j(m)·r_m·|Q_m|.
// The loop incidence and the sparsity pattern are built once per run; each step refills
// the values and refactorises.
class LoopSystem {
public:
  explicit LoopSystem(const NetworkStructure& net);

  int Size() const { return m_size; }
  // The mean diagonal of J for the current resistances and flows.
  long double MeanDiagonal(const NetworkStructure& net) const;
  // Solves (J/d)·x = b for the current resistances and flows to extended precision. A
  // factorisation (in double) of an earlier J serves while iterative refinement with the
  // exact J converges fast; otherwise J is factorised anew. False when a pivot of a new
  // factor is below 1e-30 (a singular matrix).
  bool SolveStep(const NetworkStructure& net, long double d, const std::vector<long double>& b,
                 std::vector<long double>& x);
  int Factorisations() const { return m_factorisations; }

  // Fills J for the current resistances and flows; returns the mean diagonal.
  long double Assemble(const NetworkStructure& net);
  // Divides J by d.
  void Scale(long double d);
  // Factorises the assembled J in extended precision and solves J·x = b. False when a pivot
  // of the factor is below 1e-30.
  bool Solve(const std::vector<long double>& b, std::vector<long double>& x);
  // J as a dense matrix (the tests' and benchmarks' reference solve).
  std::vector<std::vector<long double>> Dense() const;
  // Non-zero entries of the lower triangle.
  Eigen::Index NonZeros() const { return m_matrix.nonZeros(); }

private:
  using Matrix = Eigen::SparseMatrix<long double, Eigen::ColMajor, int>;
  using MatrixD = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
  using VectorL = Eigen::Matrix<long double, Eigen::Dynamic, 1>;

  // y = (J/d)·x from the loop elements, without the matrix.
  void Multiply(const std::vector<long double>& weights, const VectorL& x, VectorL& y) const;
  // Fills and factorises the double matrix from the segments' weights 2·r·|Q|/d.
  bool Factorise(const std::vector<long double>& weights);
  // Refinement with the current double factor; true when it reached extended precision.
  bool Refine(const std::vector<long double>& weights, const VectorL& b, VectorL& x,
              int maxSteps) const;

  int m_size = 0;
  Matrix m_matrix;  // lower triangle
  Eigen::SimplicialLDLT<Matrix, Eigen::Lower, Eigen::AMDOrdering<int>> m_ldlt;
  MatrixD m_matrixD;  // the same pattern in double
  Eigen::SimplicialLDLT<MatrixD, Eigen::Lower, Eigen::AMDOrdering<int>> m_ldltD;
  bool m_haveFactor = false;
  int m_factorisations = 0;
  // Loop elements by loop (CSR): segment and sign.
  std::vector<int> m_loopStart;
  std::vector<int> m_elementSegment;
  std::vector<signed char> m_elementSign;
  std::vector<int> m_memberSegments;              // segments in at least one loop
  mutable std::vector<long double> m_segmentSum;  // workspace of Multiply, by segment
  // For every segment in a loop: its index and where its pairs of loops start in m_pairs.
  std::vector<int> m_segments;
  std::vector<int> m_pairStart;
  // Value position in m_matrix and the product of the two signs, per pair of loops.
  std::vector<int> m_pairPosition;
  std::vector<signed char> m_pairSign;
  std::vector<int> m_diagonal;  // value position of J[i][i]
};

// R[i] = HeadTerm + Σ over the elements s·sgn(Q)·r·Q² (sgn(0) = +1) [m H2O].
void LoopResiduals(const NetworkStructure& net, std::vector<long double>& residuals);

// HeadTerm of every loop from its level difference and the pumps of the variant.
void SetLoopConstants(CalcContext& calc);

// Newton's method over the loop flows for the current resistances, until every residual is
// at most 1e-10 m H2O, or the run stops (short circuit, divergence, singular matrix, step
// cap, a value that is not finite). Sets the changed flag when it corrects a flow.
void SolveLoops(CalcContext& calc, LoopSystem& system);

}  // namespace telva
