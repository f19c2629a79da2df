// The state of one calculation run, shared by its stages: each stage that fails sets the
// stop flag and text, and the run reports them.
#pragma once

#include "model/Dialogs.h"
#include "model/Document.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace telva {

inline constexpr int kMaxPasses = 100;

// A dense solve of J·x = b (status 0 solved, 2 singular): the reference the tests and the
// benchmarks compare the sparse solve with.
using ReferenceSolve = int (*)(std::vector<std::vector<long double>> j, std::vector<long double> b,
                               std::vector<long double>& x);

// The last friction factors of one segment in a run: λ by (ε, Re) of evaluations that found
// a root, the oldest overwritten first. λ depends on ε and Re alone, so a key equal to both
// (==) gives the stored λ exactly; an empty entry's NaN key never matches, nor does a NaN
// argument, and ±0 give the same λ.
class FrictionMemo {
public:
  static constexpr std::size_t kEntries = 8;
  static_assert(kEntries % 2 == 0, "Find compares two entries at a time");

  FrictionMemo() {
    m_re.fill(std::numeric_limits<double>::quiet_NaN());
    m_eps.fill(std::numeric_limits<double>::quiet_NaN());
  }

  // The λ stored for this ε and Re, or null. All entries are compared at once: which one
  // matches, if any, is too hard to guess for a branch.
  const double* Find(double eps, double re) const {
#if defined(__SSE2__)
    const __m128d r = _mm_set1_pd(re);
    const __m128d e = _mm_set1_pd(eps);
    unsigned found = 0;
    for (std::size_t i = 0; i < kEntries; i += 2) {
      const __m128d same = _mm_and_pd(_mm_cmpeq_pd(_mm_loadu_pd(&m_re[i]), r),
                                      _mm_cmpeq_pd(_mm_loadu_pd(&m_eps[i]), e));
      found |= static_cast<unsigned>(_mm_movemask_pd(same)) << i;
    }
    return found != 0 ? &m_lambda[static_cast<std::size_t>(__builtin_ctz(found))] : nullptr;
#else
    for (std::size_t i = 0; i < kEntries; ++i) {
      if (m_re[i] == re && m_eps[i] == eps) return &m_lambda[i];
    }
    return nullptr;
#endif
  }
  void Store(double eps, double re, double lambda) {
    m_re[m_next] = re;
    m_eps[m_next] = eps;
    m_lambda[m_next] = lambda;
    m_next = (m_next + 1) % kEntries;
  }

private:
  std::array<double, kEntries> m_re;
  std::array<double, kEntries> m_eps;
  std::array<double, kEntries> m_lambda{};
  std::size_t m_next = 0;  // the entry the next Store overwrites
};

struct RunState {
  bool StopFlag = false;
  std::string StopText;
  int PassNumber = 0;  // outer pass, 1..100
  int Variant = 1;     // the variant being calculated, 1..3
  // Until the first residual evaluation of the run has tested every loop for a zero total
  // resistance.
  bool FirstCall = true;
  bool Changed = false;    // the solver corrected a loop flow in this pass
  int NewtonSteps = 0;     // Newton iterations of the whole run
  int Factorisations = 0;  // of the loop matrix in the whole run
  // When set, every Newton step is solved by it instead of the sparse factorisation.
  ReferenceSolve referenceSolve = nullptr;
  // When set (and no referenceSolve), every Newton step is solved by a new extended-precision
  // factor of the assembled loop matrix, without refinement: the plain path the tests check
  // the others against where the dense elimination would take too long.
  bool referenceFactor = false;
  // By segment index (SegmentFrictionMemo): unchanged flows give the same λ without the
  // iteration.
  std::vector<FrictionMemo> frictionMemos;
  // By node: its NodeInflow in the pass inflowPass (0: none yet), for the tee ratios.
  std::vector<double> inflow;
  std::vector<int> inflowPass;
  // By node: the RingInflow of its ring in the pass ringInflowPass (0: none yet).
  std::vector<double> ringInflow;
  std::vector<int> ringInflowPass;
  // Lines of the results report that a pass would repeat, written once (LocalLossOutput).
  std::set<std::string> writtenLines;
};

class WorkerPool;

// What a calculation stage works on.
struct CalcContext {
  Document& doc;
  RunState& run;
  Dialogs& dialogs;
  WorkerPool* workers = nullptr;  // the run's threads, if any

  NetworkStructure& net() { return doc.network; }
  const NetworkSettings& settings() const { return doc.settings; }
};

// The friction memo of a segment of a network of `segmentCount` segments; the memos are
// made on first use.
inline FrictionMemo& SegmentFrictionMemo(RunState& run, std::size_t segmentCount, int segment) {
  if (run.frictionMemos.size() < segmentCount) run.frictionMemos.resize(segmentCount);
  assert(segment >= 0 && static_cast<std::size_t>(segment) < segmentCount);
  return run.frictionMemos[static_cast<std::size_t>(segment)];
}

// Names a segment in calculation messages: number, " (", start node, " - ", end node, ")"
// as the texts of columns 1, 3 and 4 of its row.
std::string SegmentLabel(const Document& doc, int row);

// SegmentLabel of a row, built on first use: only messages need it, and most passes show
// none. The document must outlive it and keep the row's texts meanwhile.
class LazySegmentLabel {
public:
  LazySegmentLabel(const Document& doc, int row) : m_doc(&doc), m_row(row) {}

  const std::string& Text() const {
    if (!m_text) m_text = SegmentLabel(*m_doc, m_row);
    return *m_text;
  }

private:
  const Document* m_doc;
  int m_row;
  mutable std::optional<std::string> m_text;
};

// Factor [kg/s per unit] of a pump's own flow unit; 0 when the unit is not a flow unit.
double PumpFlowFactor(const TPompa& pump, double density);

}  // namespace telva
