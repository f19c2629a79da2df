#include "hydraulics/Friction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace telva {
namespace {

// 1/√λ of the Colebrook–White equation x = −0.8686·ln(2.51·x/Re + ε/3.71), solved by
// fixed-point iteration to 1e-12: a method independent of the false position under test.
double ColebrookRootX(double eps, double re) {
  double x = 7.0;
  for (int i = 0; i < 10000; ++i) {
    const double next = -0.8686 * std::log(2.51 * x / re + eps / 3.71);
    if (std::fabs(next - x) < 1e-12) return next;
    x = next;
  }
  ADD_FAILURE() << "the oracle did not converge";
  return x;
}

// F rises in x = 1/√λ with slope at least 1, so |F| < 0.001 puts x within 0.001 of the root.
constexpr double kRootXTolerance = 0.001;

struct ColebrookCase {
  const char* name;
  double eps;
  double re;
};

class FrictionColebrook : public ::testing::TestWithParam<ColebrookCase> {};

TEST_P(FrictionColebrook, WithinTheToleranceOfTheRoot) {
  const ColebrookCase& c = GetParam();
  RunState run;
  const double lambda = FrictionFactor(c.eps, c.re, run);
  EXPECT_FALSE(run.StopFlag);
  EXPECT_EQ(run.StopText, "");
  EXPECT_NEAR(1.0 / std::sqrt(lambda), ColebrookRootX(c.eps, c.re), kRootXTolerance);
}

INSTANTIATE_TEST_SUITE_P(Turbulent, FrictionColebrook,
                         ::testing::Values(ColebrookCase{"Smooth", 1e-5, 1e5},
                                           ColebrookCase{"BelowTheBracketSwitch", 9.99e-4, 1e6},
                                           ColebrookCase{"AtTheBracketSwitch", 1e-3, 1e6},
                                           ColebrookCase{"Rough", 0.01, 1e7},
                                           ColebrookCase{"VeryRough", 0.05, 1e5},
                                           ColebrookCase{"AtTheLaminarBound", 1e-4, 2300},
                                           ColebrookCase{"LowTurbulent", 1e-4, 5000},
                                           ColebrookCase{"HighestReynolds", 1e-5, 1e8}),
                         [](const ::testing::TestParamInfo<ColebrookCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(FrictionFactor, BelowReynolds10IsTheNoFlowValue) {
  for (double re : {0.0, 5.0, 9.999}) {
    RunState run;
    EXPECT_EQ(FrictionFactor(1e-3, re, run), 6.4) << re;
    EXPECT_FALSE(run.StopFlag);
  }
  // From 10 on the laminar bound 64/Re takes over, and at 10 it is 6.4 too.
  RunState run;
  EXPECT_DOUBLE_EQ(FrictionFactor(1e-3, 10.0, run), 6.4);
  EXPECT_DOUBLE_EQ(FrictionFactor(1e-3, 100.0, run), 0.64);
}

TEST(FrictionFactor, LaminarRangeIsTheLargerOf64OverReAndColebrookAt2300) {
  RunState run;
  // Smooth: Colebrook at 2300 gives about 0.047, less than 64/1000.
  EXPECT_DOUBLE_EQ(FrictionFactor(1e-4, 1000.0, run), 0.064);
  // Very rough: Colebrook at 2300 gives about 0.081, more than 64/1000.
  const double rough = FrictionFactor(0.05, 1000.0, run);
  EXPECT_GT(rough, 0.064);
  EXPECT_NEAR(1.0 / std::sqrt(rough), ColebrookRootX(0.05, 2300.0), kRootXTolerance);
  // Just below 2300 the equation is solved at 2300 itself.
  EXPECT_EQ(FrictionFactor(1e-4, 2299.0, run), FrictionFactor(1e-4, 2300.0, run));
  EXPECT_FALSE(run.StopFlag);
}

TEST(FrictionFactor, NoSolutionStopsTheRunWithTheFallback) {
  struct Case {
    const char* name;
    double eps, re;
  };
  const Case cases[] = {
      // F stays positive for every λ: the false position wanders upwards until the cap.
      {"no root", 10.0, 1e5},
      // The root lies below the bracket: the extrapolated step reaches λ ≤ 0.
      {"step out of the domain", 0.0, 1e8},
      // ε/3.71 = 1: F tends to 0 so slowly that 1000 iterations are not enough.
      {"root at infinity", 3.71, 1e5},
  };
  for (const Case& c : cases) {
    RunState run;
    const double lambda = FrictionFactor(c.eps, c.re, run);
    EXPECT_EQ(lambda, 0.01) << c.name;
    EXPECT_TRUE(run.StopFlag) << c.name;
    EXPECT_EQ(run.StopText, "Lambda zgłasza brak rozwiązania.") << c.name;
  }
}

TEST(FlowQuantities, VelocityAndReynoldsOfOnePipe) {
  // 10 kg/s of a liquid of 1000 kg/m3 and 1 mPa·s in d = 100 mm: v = Q/A with
  // Q = 0.01 m3/s and A = π·0.1²/4, Re = ρ·v·D/μ.
  const double area = std::numbers::pi * 0.1 * 0.1 / 4.0;
  const double v = 0.01 / area;
  EXPECT_NEAR(FlowArea(100.0), area, 1e-15);
  EXPECT_NEAR(FlowVelocity(10.0, 100.0, 1000.0), v, 1e-12);
  EXPECT_NEAR(v, 1.2732395447, 1e-9);
  EXPECT_NEAR(ReynoldsNumber(10.0, 100.0, 1e-3), 1000.0 * v * 0.1 / 1e-3, 1e-7);
  EXPECT_EQ(ReynoldsNumber(0.0, 100.0, 1e-3), 0.0);
}

TEST(AllowedUnitLoss, PiecewiseLimit) {
  struct Case {
    const char* name;
    double g, j;
  };
  const Case cases[] = {
      {"no flow", 0.0, 10.0},
      {"end of the first step", 72.0, 10.0},
      {"first slope", 100.0, 15.0 - 6.94},
      {"end of the first slope", 144.0, 15.0 - 9.9936},
      {"second step", 144.5, 5.0},
      {"end of the second step", 385.8, 5.0},
      {"second slope", 400.0, 11.147 - 6.372},
      {"end of the second slope", 480.0, 11.147 - 7.6464},
      {"above", 1000.0, 3.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(AllowedUnitLoss(c.g), c.j, 1e-12) << c.name;
}

}  // namespace
}  // namespace telva
