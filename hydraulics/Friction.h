// Darcy friction factor of a pipe (Colebrook–White), the flow quantities it depends on, and
// the unit-loss limit of diameter selection.
#pragma once

#include "hydraulics/RunState.h"

#include <numbers>
#include <span>
#include <string>

namespace telva {

class WorkerPool;

// Below this Reynolds number a segment counts as without flow: λ = kNoFlowFriction.
inline constexpr double kMinReynolds = 10.0;
inline constexpr double kNoFlowFriction = 6.4;
// Laminar range: Colebrook–White is solved at this Reynolds number, and 64/Re is the lower
// bound of λ below it.
inline constexpr double kLaminarReynolds = 2300.0;
// The false-position iteration: stops at |F(λ)| below the tolerance, gives up after the cap.
inline constexpr double kFrictionTolerance = 0.001;
inline constexpr int kFrictionIterationCap = 1000;
// λ returned when no solution was found (the run is stopped then).
inline constexpr double kFrictionFallback = 0.01;
inline constexpr const char* kFrictionStopText = "Lambda zgłasza brak rozwiązania.";

// The stop text naming the segment (SegmentLabel) whose friction factor was not found.
std::string FrictionStopText(const std::string& segmentLabel);

// Flow cross-section A = π·10⁻⁶·d²/4 [m2] of an inside diameter d [mm].
inline double FlowArea(double d) { return std::numbers::pi * 1e-6 * d * d / 4.0; }
// Velocity G/(ρ·A) [m/s] of a mass flow G [kg/s] in a pipe of inside diameter d [mm].
inline double FlowVelocity(double g, double d, double density) {
  return g / (density * FlowArea(d));
}
// Reynolds number G·(d/1000)/(A·μ) of a mass flow G [kg/s], d [mm], dynamic viscosity μ
// [Pa·s].
inline double ReynoldsNumber(double g, double d, double viscosity) {
  return g * (d / 1000.0) / (FlowArea(d) * viscosity);
}

// Darcy friction factor λ for the relative roughness ε = k/d and the Reynolds number: 6.4
// below Re 10; otherwise the root of the Colebrook–White equation
//   F(λ) = 1/√λ + 0.8686·ln(2.51/(Re'·√λ) + ε/3.71),  Re' = max(Re, 2300),
// found by false position from the bracket [0.007 (ε < 0.001) or 0.01, 0.09] until
// |F| < 0.001, and raised to 64/Re below Re 2300. When no root is found within 1000
// iterations, or the iteration cannot go on (no secant through equal F values, a step to a
// λ where F is undefined), the run is stopped with kFrictionStopText and 0.01 is returned.
double FrictionFactor(double eps, double re, RunState& run);

// FrictionFactor of a segment (index into the network's segments) through its memo in the
// run state: the same λ, and the same stop when no root is found, with the stop text naming
// the segment by `label` (FrictionStopText); such an evaluation is not remembered, so it fails
// again on the same ε and Re.
double SegmentFrictionFactor(CalcContext& calc, int segment, double eps, double re,
                             const LazySegmentLabel& label);
// The same through the given memo.
double MemoFrictionFactor(FrictionMemo& memo, double eps, double re, RunState& run,
                          const LazySegmentLabel& label);
// The same without a run: false, with nothing remembered, where MemoFrictionFactor would stop
// the run.
bool FoundFrictionFactor(FrictionMemo& memo, double eps, double re, double& lambda);

// One friction factor to find: ε and Re in; λ out, when `solved`.
struct FrictionJob {
  double eps = 0.0;
  double re = 0.0;
  double lambda = 0.0;
  bool solved = false;  // FrictionFactor found λ (it would have stopped the run otherwise)
};

// FrictionFactor of every job, bit for bit, without touching a run. The iterations of
// several jobs are interleaved so that their latencies overlap: many jobs take about half
// the time they take one by one.
void SolveFrictionFactors(std::span<FrictionJob> jobs);
// The same in chunks over the workers, where there are enough jobs.
void SolveFrictionFactors(std::span<FrictionJob> jobs, WorkerPool* workers);

// Limit J [m H2O per 1000 m] of the unit pressure loss for a mass flow G [kg/s]: 10 up to
// 72 kg/s, falling linearly to 5 at 144 kg/s, 5 up to 385.8 kg/s, falling linearly to 3.5 at
// 480 kg/s, 3.5 above.
double AllowedUnitLoss(double g);

}  // namespace telva
