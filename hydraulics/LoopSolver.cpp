#include "hydraulics/LoopSolver.h"

#include "model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

namespace telva {

namespace {

constexpr long double kConverged = 1e-10L;   // [m H2O]
constexpr long double kDiverged = 1e30L;     // [m H2O]
constexpr long double kPivotLimit = 1e-30L;  // a smaller pivot is a singular matrix

std::size_t At(int index) { return static_cast<std::size_t>(index); }

}  // namespace

LoopSystem::LoopSystem(const NetworkStructure& net) : m_size(net.LoopCount()) {
  // Segment -> the loops it lies in, with its sign in each.
  struct Membership {
    int loop;
    signed char sign;
  };
  std::vector<std::vector<Membership>> loopsOf(net.segments.size());
  for (int i = 0; i < m_size; ++i) {
    for (const NetLoopElement& e : net.loops[At(i)].Elements) {
      loopsOf[At(e.Segment)].push_back({i, static_cast<signed char>(e.Sign)});
    }
  }
  // Every pair of loops sharing a segment gives an entry of the lower triangle; the pattern
  // is the distinct entries plus the diagonal.
  auto key = [](int row, int col) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32U) |
           static_cast<std::uint32_t>(row);
  };
  std::unordered_set<std::uint64_t> distinct;
  for (int i = 0; i < m_size; ++i) distinct.insert(key(i, i));
  std::size_t pairCount = 0;
  for (const std::vector<Membership>& loops : loopsOf) {
    for (std::size_t a = 0; a < loops.size(); ++a) {
      for (std::size_t b = a; b < loops.size(); ++b) {
        distinct.insert(
            key(std::max(loops[a].loop, loops[b].loop), std::min(loops[a].loop, loops[b].loop)));
      }
    }
    pairCount += loops.size() * (loops.size() + 1) / 2;
  }
  std::vector<Eigen::Triplet<long double, int>> triplets;
  triplets.reserve(distinct.size());
  for (std::uint64_t k : distinct) {
    triplets.emplace_back(static_cast<int>(k & 0xFFFFFFFFU), static_cast<int>(k >> 32U), 1.0L);
  }
  distinct = {};
  m_matrix.resize(m_size, m_size);
  m_matrix.setFromTriplets(triplets.begin(), triplets.end());
  m_matrix.makeCompressed();
  triplets = {};
  auto position = [this](int row, int col) {
    const int* begin = m_matrix.innerIndexPtr() + m_matrix.outerIndexPtr()[col];
    const int* end = m_matrix.innerIndexPtr() + m_matrix.outerIndexPtr()[col + 1];
    return static_cast<int>(std::lower_bound(begin, end, row) - m_matrix.innerIndexPtr());
  };
  // Where each pair of a segment's loops adds its term, and with which sign.
  m_pairPosition.reserve(pairCount);
  m_pairSign.reserve(pairCount);
  for (std::size_t s = 0; s < loopsOf.size(); ++s) {
    const std::vector<Membership>& loops = loopsOf[s];
    if (loops.empty()) continue;
    m_segments.push_back(static_cast<int>(s));
    m_pairStart.push_back(static_cast<int>(m_pairPosition.size()));
    for (std::size_t a = 0; a < loops.size(); ++a) {
      for (std::size_t b = a; b < loops.size(); ++b) {
        m_pairPosition.push_back(position(std::max(loops[a].loop, loops[b].loop),
                                          std::min(loops[a].loop, loops[b].loop)));
        m_pairSign.push_back(static_cast<signed char>(loops[a].sign * loops[b].sign));
      }
    }
  }
  m_pairStart.push_back(static_cast<int>(m_pairPosition.size()));
  m_diagonal.reserve(At(m_size));
  for (int i = 0; i < m_size; ++i) m_diagonal.push_back(position(i, i));

  m_loopStart.push_back(0);
  for (const NetLoop& loop : net.loops) {
    for (const NetLoopElement& e : loop.Elements) {
      m_elementSegment.push_back(e.Segment);
      m_elementSign.push_back(static_cast<signed char>(e.Sign));
    }
    m_loopStart.push_back(static_cast<int>(m_elementSegment.size()));
  }
  m_memberSegments = m_segments;
  m_segmentSum.assign(net.segments.size(), 0.0L);
  if (m_size > 0) {
    m_ldlt.analyzePattern(m_matrix);
    m_matrixD = m_matrix.cast<double>();
    m_ldltD.analyzePattern(m_matrixD);
  }
}

long double LoopSystem::MeanDiagonal(const NetworkStructure& net) const {
  if (m_size == 0) return 0.0L;
  long double trace = 0.0L;
  for (int s : m_elementSegment) {
    const NetSegment& seg = net.segments[At(s)];
    trace += 2.0L * static_cast<long double>(seg.Resistance) *
             std::fabs(static_cast<long double>(seg.Flow));
  }
  return trace / m_size;
}

void LoopSystem::Multiply(const std::vector<long double>& weights, const VectorL& x,
                          VectorL& y) const {
  for (int s : m_memberSegments) m_segmentSum[At(s)] = 0.0L;
  for (int i = 0; i < m_size; ++i) {
    for (int k = m_loopStart[At(i)]; k < m_loopStart[At(i + 1)]; ++k) {
      m_segmentSum[At(m_elementSegment[At(k)])] += m_elementSign[At(k)] * x[i];
    }
  }
  for (int i = 0; i < m_size; ++i) {
    long double sum = 0.0L;
    for (int k = m_loopStart[At(i)]; k < m_loopStart[At(i + 1)]; ++k) {
      const int s = m_elementSegment[At(k)];
      sum += m_elementSign[At(k)] * weights[At(s)] * m_segmentSum[At(s)];
    }
    y[i] = sum;
  }
}

bool LoopSystem::Factorise(const std::vector<long double>& weights) {
  double* values = m_matrixD.valuePtr();
  std::fill(values, values + m_matrixD.nonZeros(), 0.0);
  for (std::size_t k = 0; k < m_segments.size(); ++k) {
    const double w = static_cast<double>(weights[At(m_segments[k])]);
    for (int p = m_pairStart[k]; p < m_pairStart[k + 1]; ++p)
      values[m_pairPosition[At(p)]] += m_pairSign[At(p)] * w;
  }
  m_ldltD.factorize(m_matrixD);
  ++m_factorisations;
  m_haveFactor = false;
  if (m_ldltD.info() != Eigen::Success) return false;
  const auto& pivots = m_ldltD.vectorD();
  for (Eigen::Index k = 0; k < pivots.size(); ++k) {
    if (!(std::fabs(pivots[k]) >= static_cast<double>(kPivotLimit))) return false;
  }
  m_haveFactor = true;
  return true;
}

bool LoopSystem::Refine(const std::vector<long double>& weights, const VectorL& b, VectorL& x,
                        int maxSteps) const {
  VectorL r(m_size);
  VectorL jx(m_size);
  x = m_ldltD.solve(b.cast<double>()).cast<long double>();
  long double previous = std::numeric_limits<long double>::infinity();
  for (int step = 0; step < maxSteps; ++step) {
    Multiply(weights, x, jx);
    r = b - jx;
    const VectorL delta = m_ldltD.solve(r.cast<double>()).cast<long double>();
    const long double change = delta.cwiseAbs().maxCoeff();
    const long double size = x.cwiseAbs().maxCoeff();
    if (!std::isfinite(change) || !std::isfinite(size)) return false;
    x += delta;
    // Converged to extended precision, or as far as the matrix's condition lets it.
    if (change <= 1e-16L * size) return true;
    if (change > 0.5L * previous) return change <= 1e-12L * size;
    previous = change;
  }
  return false;
}

bool LoopSystem::SolveStep(const NetworkStructure& net, long double d,
                           const std::vector<long double>& b, std::vector<long double>& x) {
  if (m_size == 0) return false;
  std::vector<long double> weights(net.segments.size(), 0.0L);
  for (int s : m_memberSegments) {
    const NetSegment& seg = net.segments[At(s)];
    weights[At(s)] = 2.0L * static_cast<long double>(seg.Resistance) *
                     std::fabs(static_cast<long double>(seg.Flow)) / d;
  }
  const Eigen::Map<const VectorL> rhs(b.data(), m_size);
  VectorL solution(m_size);
  // An earlier factor first; a new one when it no longer serves.
  bool solved = m_haveFactor && Refine(weights, rhs, solution, 6);
  if (!solved) {
    if (!Factorise(weights)) return false;
    solved = Refine(weights, rhs, solution, 12);
  }
  if (!solved) {
    // The double factor is too coarse for this matrix: the extended one.
    m_haveFactor = false;
    Assemble(net);
    Scale(d);
    return Solve(b, x);
  }
  x.assign(solution.data(), solution.data() + m_size);
  return true;
}

long double LoopSystem::Assemble(const NetworkStructure& net) {
  long double* values = m_matrix.valuePtr();
  std::fill(values, values + m_matrix.nonZeros(), 0.0L);
  for (std::size_t k = 0; k < m_segments.size(); ++k) {
    const NetSegment& seg = net.segments[At(m_segments[k])];
    const long double w = 2.0L * static_cast<long double>(seg.Resistance) *
                          std::fabs(static_cast<long double>(seg.Flow));
    for (int p = m_pairStart[k]; p < m_pairStart[k + 1]; ++p)
      values[m_pairPosition[At(p)]] += m_pairSign[At(p)] * w;
  }
  long double trace = 0.0L;
  for (int position : m_diagonal) trace += values[position];
  return m_size > 0 ? trace / m_size : 0.0L;
}

void LoopSystem::Scale(long double d) {
  long double* values = m_matrix.valuePtr();
  for (Eigen::Index k = 0; k < m_matrix.nonZeros(); ++k) values[k] /= d;
}

bool LoopSystem::Solve(const std::vector<long double>& b, std::vector<long double>& x) {
  m_ldlt.factorize(m_matrix);
  if (m_ldlt.info() != Eigen::Success) return false;
  const auto& pivots = m_ldlt.vectorD();
  for (Eigen::Index k = 0; k < pivots.size(); ++k) {
    if (!(std::fabs(pivots[k]) >= kPivotLimit)) return false;
  }
  const Eigen::Map<const Eigen::Matrix<long double, Eigen::Dynamic, 1>> rhs(b.data(), m_size);
  const Eigen::Matrix<long double, Eigen::Dynamic, 1> solution = m_ldlt.solve(rhs);
  x.assign(solution.data(), solution.data() + m_size);
  return true;
}

std::vector<std::vector<long double>> LoopSystem::Dense() const {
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
  const double rho = calc.settings().Density / 1000.0;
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
        if (seg.Number != kSourceRootNumber) text += " " + IntText(seg.Number);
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
  for (int step = 0;; ++step) {
    if (run.FirstCall) {
      if (ShortCircuit(calc)) return;
      run.FirstCall = false;
    }
    LoopResiduals(net, residuals);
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
      Stop(run, "Brak rozwiazania (1)");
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

    const long double d = system.MeanDiagonal(net);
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
    } else {
      solved = system.SolveStep(net, d, residuals, corrections);
    }
    if (!solved) {
      Stop(run, "Brak rozwiązania(2).");
      return;
    }
    for (std::size_t i = 0; i < net.loops.size(); ++i) {
      for (const NetLoopElement& e : net.loops[i].Elements) {
        NetSegment& seg = net.segments[At(e.Segment)];
        seg.Flow =
            static_cast<double>(static_cast<long double>(seg.Flow) + e.Sign * corrections[i]);
        net.nodes[At(seg.EndNode)].Inflow = seg.Flow;
      }
    }
  }
}

}  // namespace telva
