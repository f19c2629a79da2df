// Gaussian elimination with partial pivoting, as the loop solver's reference: the sparse
// solve must agree with it.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

namespace telva::test {

// Status 0 solved, 1 no equations, 2 singular (a pivot below 1e-30).
inline int SolveDense(std::vector<std::vector<long double>> j, std::vector<long double> b,
                      std::vector<long double>& x) {
  const std::size_t n = b.size();
  constexpr long double kTiny = 1e-30L;
  if (n < 1) return 1;
  x.assign(n, 0.0L);
  if (n == 1) {
    if (std::fabs(j[0][0]) < kTiny) return 2;
    x[0] = b[0] / j[0][0];
    return 0;
  }
  for (std::size_t k = 0; k + 1 < n; ++k) {
    std::size_t pivot = k;
    for (std::size_t r = k + 1; r < n; ++r) {
      if (std::fabs(j[r][k]) > std::fabs(j[pivot][k])) pivot = r;
    }
    if (pivot == k && std::fabs(j[k][k]) < kTiny) return 2;
    if (pivot != k) {
      std::swap(j[pivot], j[k]);
      std::swap(b[pivot], b[k]);
    }
    for (std::size_t r = k + 1; r < n; ++r) {
      if (!(std::fabs(j[r][k]) > kTiny)) continue;
      const long double w = -j[r][k] / j[k][k];
      for (std::size_t c = 0; c < n; ++c) j[r][c] += w * j[k][c];
      b[r] += w * b[k];
    }
  }
  if (std::fabs(j[n - 1][n - 1]) < kTiny) return 2;
  for (std::size_t k = n; k-- > 0;) {
    long double sum = b[k];
    for (std::size_t c = k + 1; c < n; ++c) sum -= j[k][c] * x[c];
    x[k] = sum / j[k][k];
  }
  return 0;
}

}  // namespace telva::test
