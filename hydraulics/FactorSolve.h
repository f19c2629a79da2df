// Solving with a sparse L·D·Lᵀ factor in place, without the temporaries of the general solve.
#pragma once

#include <Eigen/SparseCholesky>

#include <cstddef>
#include <vector>

namespace telva {

// y holds the right-hand side on entry, in the factor's (permuted) order, and the solution
// on return. P·A·Pᵀ = L·D·Lᵀ, L unit lower triangular with its strict lower part by columns.
template <typename Ldlt>
void SolveFactoredInPlace(const Ldlt& ldlt, std::vector<double>& y) {
  const auto& l = ldlt.matrixL().nestedExpression();
  const int* start = l.outerIndexPtr();
  const int* row = l.innerIndexPtr();
  const double* value = l.valuePtr();
  const auto& pivots = ldlt.vectorD();
  const int n = static_cast<int>(y.size());
  auto at = [](int i) { return static_cast<std::size_t>(i); };
  for (int j = 0; j < n; ++j) {
    const double yj = y[at(j)];
    if (yj == 0.0) continue;
    // The rows of a column are distinct: four at a time are read before any is written.
    int p = start[j];
    for (; p + 4 <= start[j + 1]; p += 4) {
      double sum[4];
      for (int k = 0; k < 4; ++k) sum[k] = y[at(row[p + k])] - value[p + k] * yj;
      for (int k = 0; k < 4; ++k) y[at(row[p + k])] = sum[k];
    }
    for (; p < start[j + 1]; ++p) y[at(row[p])] -= value[p] * yj;
  }
  for (int j = 0; j < n; ++j) y[at(j)] /= pivots[j];
  for (int j = n - 1; j >= 0; --j) {
    // Four partial sums: the column's products do not wait for each other.
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    int p = start[j];
    for (; p + 4 <= start[j + 1]; p += 4) {
      for (int k = 0; k < 4; ++k) sum[k] += value[p + k] * y[at(row[p + k])];
    }
    for (; p < start[j + 1]; ++p) sum[0] += value[p] * y[at(row[p])];
    y[at(j)] -= (sum[0] + sum[1]) + (sum[2] + sum[3]);
  }
}

}  // namespace telva
