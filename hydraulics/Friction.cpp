#include "hydraulics/Friction.h"

#include <array>
#include <cmath>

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

constexpr std::size_t kLanes = 16;
using Lanes = std::array<double, kLanes>;

// Colebrook of every lane, two at a time where the processor allows: square roots,
// quotients, products and sums are exactly rounded in both forms, so each lane gets the
// very value Colebrook gives; the logarithm stays the library's own.
void ColebrookLanes(const Lanes& lambda, const Lanes& eps, const Lanes& re, Lanes& f) {
  Lanes root;
  Lanes argument;
#if defined(__SSE2__)
  for (std::size_t i = 0; i < kLanes; i += 2) {
    const __m128d r = _mm_sqrt_pd(_mm_loadu_pd(&lambda[i]));
    _mm_storeu_pd(&root[i], r);
    const __m128d friction = _mm_div_pd(_mm_set1_pd(2.51), _mm_mul_pd(_mm_loadu_pd(&re[i]), r));
    const __m128d roughness = _mm_div_pd(_mm_loadu_pd(&eps[i]), _mm_set1_pd(3.71));
    _mm_storeu_pd(&argument[i], _mm_add_pd(friction, roughness));
  }
#else
  for (std::size_t i = 0; i < kLanes; ++i) {
    root[i] = std::sqrt(lambda[i]);
    argument[i] = 2.51 / (re[i] * root[i]) + eps[i] / 3.71;
  }
#endif
  Lanes logarithm;
  for (std::size_t i = 0; i < kLanes; ++i) logarithm[i] = std::log(argument[i]);
#if defined(__SSE2__)
  for (std::size_t i = 0; i < kLanes; i += 2) {
    const __m128d inverse = _mm_div_pd(_mm_set1_pd(1.0), _mm_loadu_pd(&root[i]));
    const __m128d scaled = _mm_mul_pd(_mm_set1_pd(0.8686), _mm_loadu_pd(&logarithm[i]));
    _mm_storeu_pd(&f[i], _mm_add_pd(inverse, scaled));
  }
#else
  for (std::size_t i = 0; i < kLanes; ++i) f[i] = 1.0 / root[i] + 0.8686 * logarithm[i];
#endif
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

double SegmentFrictionFactor(CalcContext& calc, int segment, double eps, double re) {
  FrictionMemo& memo = SegmentFrictionMemo(calc.run, calc.net().segments.size(), segment);
  if (const double* known = memo.Find(eps, re)) return *known;
  double lambda = 0.0;
  if (!SolveFriction(eps, re, lambda)) return Fail(calc.run);
  memo.Store(eps, re, lambda);
  return lambda;
}

void SolveFrictionFactors(std::span<FrictionJob> jobs) {
  // Each round takes one step in every lane; a finished lane takes the next job.
  std::array<Bracket, kLanes> lanes{};
  std::array<FrictionJob*, kLanes> laneJob{};
  std::array<double, kLanes> lambda{};
  std::array<double, kLanes> at{};
  std::array<double, kLanes> eps{};
  std::array<double, kLanes> reUsed{};
  std::array<double, kLanes> f{};
  std::size_t next = 0;
  std::size_t busy = 0;
  const auto take = [&](std::size_t lane) {
    laneJob[lane] = nullptr;
    lanes[lane] = Bracket{};
    while (next < jobs.size()) {
      FrictionJob& job = jobs[next++];
      job.solved = false;
      if (job.re < kMinReynolds) {
        job.lambda = kNoFlowFriction;
        job.solved = true;
        continue;
      }
      laneJob[lane] = &job;
      lanes[lane] = StartBracket(job.eps, job.re);
      ++busy;
      return;
    }
  };
  for (std::size_t lane = 0; lane < kLanes; ++lane) take(lane);
  while (busy > 0) {
    // The steps of all lanes first, so that their latencies overlap; an idle lane or a
    // step that may not be taken is computed on harmless values and then ignored.
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      lambda[lane] = Secant(lanes[lane]);
      at[lane] = Defined(lambda[lane]) ? lambda[lane] : lanes[lane].lambdaB;
      eps[lane] = lanes[lane].eps;
      reUsed[lane] = lanes[lane].reUsed;
    }
    ColebrookLanes(at, eps, reUsed, f);
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      FrictionJob* job = laneJob[lane];
      if (job == nullptr) continue;
      Bracket& b = lanes[lane];
      Step step = Step::Failed;
      if (MayStep(b) && Defined(lambda[lane])) step = Accept(b, lambda[lane], f[lane]);
      if (step == Step::Going) continue;
      if (step == Step::Root) {
        job->lambda = AtLeastLaminar(lambda[lane], job->re);
        job->solved = true;
      }
      --busy;
      take(lane);
    }
  }
}

double AllowedUnitLoss(double g) {
  if (g <= 72.0) return 10.0;
  if (g <= 144.0) return 15.0 - 0.0694 * g;
  if (g <= 385.8) return 5.0;
  if (g <= 480.0) return 11.147 - 0.01593 * g;
  return 3.5;
}

}  // namespace telva
