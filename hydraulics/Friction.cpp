#include "hydraulics/Friction.h"

#include <cmath>
#include <numbers>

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

}  // namespace

double FlowArea(double d) { return std::numbers::pi * 1e-6 * d * d / 4.0; }

double FlowVelocity(double g, double d, double density) { return g / (density * FlowArea(d)); }

double ReynoldsNumber(double g, double d, double viscosity) {
  return g * (d / 1000.0) / (FlowArea(d) * viscosity);
}

double FrictionFactor(double eps, double re, RunState& run) {
  if (re < kMinReynolds) return kNoFlowFriction;
  const double reUsed = re < kLaminarReynolds ? kLaminarReynolds : re;
  double lambdaA = eps < 0.001 ? 0.007 : 0.01;
  double lambdaB = 0.09;
  double fA = Colebrook(lambdaA, eps, reUsed);
  double fB = Colebrook(lambdaB, eps, reUsed);
  double lambda = 0.0;
  double f = 0.0;
  int iterations = 0;
  do {
    if (++iterations > kFrictionIterationCap) return Fail(run);
    // Without a sign change in the bracket the step extrapolates; it must stay where F is
    // defined, and equal F values give no secant at all.
    if (fA == fB) return Fail(run);
    lambda = (lambdaB * fA - lambdaA * fB) / (fA - fB);
    if (!std::isfinite(lambda) || lambda <= 0.0) return Fail(run);
    f = Colebrook(lambda, eps, reUsed);
    if (!std::isfinite(f)) return Fail(run);
    if (f * fA > 0.0) {
      lambdaA = lambda;
      fA = f;
    } else {
      lambdaB = lambda;
      fB = f;
    }
  } while (!(std::fabs(f) < kFrictionTolerance));
  if (re < kLaminarReynolds && 64.0 / re > lambda) lambda = 64.0 / re;
  return lambda;
}

double AllowedUnitLoss(double g) {
  if (g <= 72.0) return 10.0;
  if (g <= 144.0) return 15.0 - 0.0694 * g;
  if (g <= 385.8) return 5.0;
  if (g <= 480.0) return 11.147 - 0.01593 * g;
  return 3.5;
}

}  // namespace telva
