#include "hydraulics/Friction.h"

#include "hydraulics/WorkerPool.h"

#include <array>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace telva {

namespace {

// Colebrook–White in natural logarithms: 0.8686 ≈ 2/ln 10.
double Colebrook(double lambda, double eps, double re) {
  const double root = std::sqrt(lambda);
  return 1.0 / root + 0.8686 * std::log(2.51 / (re * root) + eps / 3.71);
}

double Fail(RunState& run) {
  run.StopText = kFrictionStopText;
  run.StopFlag = true;
  return kFrictionFallback;
}

// The false position of one (ε, Re) from Re 10 on: the bracket [λA, λB] with F at its ends.
// The single and the interleaved solutions take the same steps through these functions, so
// they give the same λ bit for bit. The defaults are a harmless bracket for an idle lane.
struct Bracket {
  double eps = 0.0;
  double reUsed = 1e5;
  double lambdaA = 0.01;
  double lambdaB = 0.09;
  double fA = 1.0;
  double fB = -1.0;
  int iterations = 0;
};

Bracket StartBracket(double eps, double re) {
  Bracket b;
  b.eps = eps;
  b.reUsed = re < kLaminarReynolds ? kLaminarReynolds : re;
  b.lambdaA = eps < 0.001 ? 0.007 : 0.01;
  b.lambdaB = 0.09;
  b.fA = Colebrook(b.lambdaA, eps, b.reUsed);
  b.fB = Colebrook(b.lambdaB, eps, b.reUsed);
  return b;
}

// Counts the step; false when it may not be taken: beyond the cap, or no secant through
// equal F values. Without a sign change in the bracket the step extrapolates.
bool MayStep(Bracket& b) { return ++b.iterations <= kFrictionIterationCap && b.fA != b.fB; }

// Where the secant through both ends crosses zero.
double Secant(const Bracket& b) { return (b.lambdaB * b.fA - b.lambdaA * b.fB) / (b.fA - b.fB); }

// A step must stay where F is defined.
bool Defined(double lambda) { return std::isfinite(lambda) && lambda > 0.0; }

enum class Step { Going, Root, Failed };

// Takes F(λ) of the new λ into the bracket.
Step Accept(Bracket& b, double lambda, double f) {
  if (!std::isfinite(f)) return Step::Failed;
  if (f * b.fA > 0.0) {
    b.lambdaA = lambda;
    b.fA = f;
  } else {
    b.lambdaB = lambda;
    b.fB = f;
  }
  return std::fabs(f) < kFrictionTolerance ? Step::Root : Step::Going;
}

// λ of a root, raised to the laminar bound.
double AtLeastLaminar(double lambda, double re) {
  return re < kLaminarReynolds && 64.0 / re > lambda ? 64.0 / re : lambda;
}

// λ of FrictionFactor; false when it finds none.
bool SolveFriction(double eps, double re, double& result) {
  if (re < kMinReynolds) {
    result = kNoFlowFriction;
    return true;
  }
  Bracket b = StartBracket(eps, re);
  for (;;) {
    if (!MayStep(b)) return false;
    const double lambda = Secant(b);
    if (!Defined(lambda)) return false;
    switch (Accept(b, lambda, Colebrook(lambda, eps, b.reUsed))) {
      case Step::Going: break;
      case Step::Root: result = AtLeastLaminar(lambda, re); return true;
      case Step::Failed: return false;
    }
  }
}

}  // namespace

double FrictionFactor(double eps, double re, RunState& run) {
  double lambda = 0.0;
  return SolveFriction(eps, re, lambda) ? lambda : Fail(run);
}

std::string FrictionStopText(const std::string& segmentLabel) {
  std::string text = kFrictionStopText;
  text.pop_back();  // the full stop goes after the segment
  return text + " w odcinku " + segmentLabel + ".";
}

double SegmentFrictionFactor(CalcContext& calc, int segment, double eps, double re,
                             const LazySegmentLabel& label) {
  return MemoFrictionFactor(SegmentFrictionMemo(calc.run, calc.net().segments.size(), segment), eps,
                            re, calc.run, label);
}

double MemoFrictionFactor(FrictionMemo& memo, double eps, double re, RunState& run,
                          const LazySegmentLabel& label) {
  double lambda = 0.0;
  if (!FoundFrictionFactor(memo, eps, re, lambda)) {
    Fail(run);
    run.StopText = FrictionStopText(label.Text());
    return kFrictionFallback;
  }
  return lambda;
}

bool FoundFrictionFactor(FrictionMemo& memo, double eps, double re, double& lambda) {
  if (const double* known = memo.Find(eps, re)) {
    lambda = *known;
    return true;
  }
  if (!SolveFriction(eps, re, lambda)) return false;
  memo.Store(eps, re, lambda);
  return true;
}

#if defined(__SSE2__)

namespace {

// The false positions of up to kLanes jobs at once, two lanes to a register: secants, square
// roots, quotients, products and sums are exactly rounded in both forms, so each lane takes
// the steps of SolveFriction and ends with its λ bit for bit; the logarithm stays the
// library's own. A lane decides nothing by a branch until it ends, so the lanes do not wait on
// each other's guesses.
class FrictionLanes {
public:
  static constexpr std::size_t kLanes = 16;

  explicit FrictionLanes(std::span<FrictionJob> jobs) : m_jobs(jobs) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) Take(lane);
  }

  void Run() {
    while (m_busy != 0) Round();
  }

private:
  // The next job from Re 10 on into the lane; jobs below it are done on the way. An idle
  // lane keeps a harmless bracket.
  void Take(std::size_t lane) {
    m_job[lane] = nullptr;
    m_busy &= ~(1u << lane);
    Bracket b;
    while (m_next < m_jobs.size()) {
      FrictionJob& job = m_jobs[m_next++];
      job.solved = false;
      if (job.re < kMinReynolds) {
        job.lambda = kNoFlowFriction;
        job.solved = true;
        continue;
      }
      m_job[lane] = &job;
      m_busy |= 1u << lane;
      b = StartBracket(job.eps, job.re);
      break;
    }
    m_lambdaA[lane] = b.lambdaA;
    m_lambdaB[lane] = b.lambdaB;
    m_fA[lane] = b.fA;
    m_fB[lane] = b.fB;
    m_reUsed[lane] = b.reUsed;
    m_roughness[lane] = b.eps / 3.71;
    m_iterations[lane] = 0;
  }

  // One step in every lane (MayStep, Secant, Defined, Colebrook, Accept).
  void Round() {
    alignas(16) double argument[kLanes];
    alignas(16) double logarithm[kLanes];
    __m128d root[kLanes / 2];
    __m128d lambda[kLanes / 2];
    const __m128d zero = _mm_setzero_pd();
    const __m128d infinity = _mm_set1_pd(std::numeric_limits<double>::infinity());
    unsigned defined = 0;
    for (std::size_t i = 0; i < kLanes; i += 2) {
      const __m128d la = _mm_load_pd(&m_lambdaA[i]);
      const __m128d lb = _mm_load_pd(&m_lambdaB[i]);
      const __m128d fa = _mm_load_pd(&m_fA[i]);
      const __m128d fb = _mm_load_pd(&m_fB[i]);
      const __m128d secant =
          _mm_div_pd(_mm_sub_pd(_mm_mul_pd(lb, fa), _mm_mul_pd(la, fb)), _mm_sub_pd(fa, fb));
      // Defined, and a secant at all (fA ≠ fB): else F is taken at λB and then ignored.
      const __m128d ok =
          _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(secant, zero), _mm_cmplt_pd(secant, infinity)),
                     _mm_cmpneq_pd(fa, fb));
      defined |= static_cast<unsigned>(_mm_movemask_pd(ok)) << i;
      const __m128d at = _mm_or_pd(_mm_and_pd(ok, secant), _mm_andnot_pd(ok, lb));
      lambda[i / 2] = at;
      root[i / 2] = _mm_sqrt_pd(at);
      const __m128d friction =
          _mm_div_pd(_mm_set1_pd(2.51), _mm_mul_pd(_mm_load_pd(&m_reUsed[i]), root[i / 2]));
      _mm_store_pd(&argument[i], _mm_add_pd(friction, _mm_load_pd(&m_roughness[i])));
    }
    for (std::size_t i = 0; i < kLanes; ++i) logarithm[i] = std::log(argument[i]);
    const __m128d tolerance = _mm_set1_pd(kFrictionTolerance);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    unsigned finite = 0;
    unsigned close = 0;
    for (std::size_t i = 0; i < kLanes; i += 2) {
      const __m128d f = _mm_add_pd(_mm_div_pd(_mm_set1_pd(1.0), root[i / 2]),
                                   _mm_mul_pd(_mm_set1_pd(0.8686), _mm_load_pd(&logarithm[i])));
      const __m128d size = _mm_and_pd(f, magnitude);
      finite |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmplt_pd(size, infinity))) << i;
      close |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmplt_pd(size, tolerance))) << i;
      // The new λ replaces the end whose F has the same sign.
      const __m128d fa = _mm_load_pd(&m_fA[i]);
      const __m128d sideA = _mm_cmpgt_pd(_mm_mul_pd(f, fa), zero);
      const __m128d at = lambda[i / 2];
      _mm_store_pd(&m_lambdaA[i], _mm_or_pd(_mm_and_pd(sideA, at),
                                            _mm_andnot_pd(sideA, _mm_load_pd(&m_lambdaA[i]))));
      _mm_store_pd(&m_fA[i], _mm_or_pd(_mm_and_pd(sideA, f), _mm_andnot_pd(sideA, fa)));
      _mm_store_pd(&m_lambdaB[i], _mm_or_pd(_mm_andnot_pd(sideA, at),
                                            _mm_and_pd(sideA, _mm_load_pd(&m_lambdaB[i]))));
      _mm_store_pd(&m_fB[i],
                   _mm_or_pd(_mm_andnot_pd(sideA, f), _mm_and_pd(sideA, _mm_load_pd(&m_fB[i]))));
    }
    unsigned allowed = 0;
    for (std::size_t lane = 0; lane < kLanes; ++lane)
      allowed |= static_cast<unsigned>(++m_iterations[lane] <= kFrictionIterationCap) << lane;
    const unsigned going = allowed & defined & finite;
    unsigned ended = m_busy & ~(going & ~close);
    while (ended != 0) {
      const auto lane = static_cast<std::size_t>(__builtin_ctz(ended));
      ended &= ended - 1;
      FrictionJob& job = *m_job[lane];
      if ((going >> lane) & 1u) {
        alignas(16) double at[2];
        _mm_store_pd(at, lambda[lane / 2]);
        job.lambda = AtLeastLaminar(at[lane % 2], job.re);
        job.solved = true;
      }
      Take(lane);
    }
  }

  std::span<FrictionJob> m_jobs;
  std::size_t m_next = 0;
  unsigned m_busy = 0;  // lanes with a job, by bit
  FrictionJob* m_job[kLanes] = {};
  alignas(16) double m_lambdaA[kLanes];
  alignas(16) double m_lambdaB[kLanes];
  alignas(16) double m_fA[kLanes];
  alignas(16) double m_fB[kLanes];
  alignas(16) double m_reUsed[kLanes];
  alignas(16) double m_roughness[kLanes];  // ε/3.71
  int m_iterations[kLanes];
};

}  // namespace

void SolveFrictionFactors(std::span<FrictionJob> jobs) { FrictionLanes(jobs).Run(); }

#else

void SolveFrictionFactors(std::span<FrictionJob> jobs) {
  for (FrictionJob& job : jobs) job.solved = SolveFriction(job.eps, job.re, job.lambda);
}

#endif

void SolveFrictionFactors(std::span<FrictionJob> jobs, WorkerPool* workers) {
  // Chunks of a few hundred jobs: several to a worker, each far longer than taking it.
  constexpr std::size_t kChunk = 256;
  if (workers == nullptr || jobs.size() < 2 * kChunk) {
    SolveFrictionFactors(jobs);
    return;
  }
  workers->ForChunks(jobs.size(), kChunk, [jobs](std::size_t begin, std::size_t end) {
    SolveFrictionFactors(jobs.subspan(begin, end - begin));
  });
}

double AllowedUnitLoss(double g) {
  if (g <= 72.0) return 10.0;
  if (g <= 144.0) return 15.0 - 0.0694 * g;
  if (g <= 385.8) return 5.0;
  if (g <= 480.0) return 11.147 - 0.01593 * g;
  return 3.5;
}

}  // namespace telva
