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
  // Fills J for the current resistances and flows; returns the mean diagonal.
  long double Assemble(const NetworkStructure& net);
  // Divides J by d.
  void Scale(long double d);
  // Factorises J and solves J·x = b. False when a pivot of the factor is below 1e-30.
  bool Solve(const std::vector<long double>& b, std::vector<long double>& x);
  // J as a dense matrix (the tests' and benchmarks' reference solve).
  std::vector<std::vector<long double>> Dense() const;
  // Non-zero entries of the lower triangle.
  Eigen::Index NonZeros() const { return m_matrix.nonZeros(); }

private:
  using Matrix = Eigen::SparseMatrix<long double, Eigen::ColMajor, int>;

  int m_size = 0;
  Matrix m_matrix;  // lower triangle
  Eigen::SimplicialLDLT<Matrix, Eigen::Lower, Eigen::AMDOrdering<int>> m_ldlt;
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
