#include "hydraulics/Friction.h"
#include "hydraulics/WorkerPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// ε and Re over the whole range, with no flow, the laminar range and the failures among
// them, then typical pipes: more jobs than are solved at once, of very different lengths.
std::vector<FrictionJob> SweepJobs() {
  std::vector<FrictionJob> jobs;
  for (double eps : {0.0, 1e-5, 3e-4, 9.99e-4, 1e-3, 0.02, 0.05, 3.71, 10.0}) {
    for (double re : {0.0, 5.0, 10.0, 1000.0, 2299.0, 2300.0, 5000.0, 1e5, 1e6, 1e8})
      jobs.push_back({eps, re});
  }
  std::mt19937 random(7);
  std::uniform_real_distribution<double> logEps(std::log(1e-4), std::log(2e-3));
  std::uniform_real_distribution<double> logRe(std::log(1e3), std::log(1e6));
  for (int i = 0; i < 200; ++i) jobs.push_back({std::exp(logEps(random)), std::exp(logRe(random))});
  return jobs;
}

TEST(SolveFrictionFactors, BitForBitAsOneByOne) {
  std::vector<FrictionJob> jobs = SweepJobs();
  SolveFrictionFactors(jobs);
  for (const FrictionJob& job : jobs) {
    RunState run;
    const double lambda = FrictionFactor(job.eps, job.re, run);
    EXPECT_EQ(job.solved, !run.StopFlag) << "ε " << job.eps << ", Re " << job.re;
    if (job.solved) {
      EXPECT_EQ(job.lambda, lambda) << "ε " << job.eps << ", Re " << job.re;
    }
  }
}

// Over a pool's workers, in chunks of a few hundred, the jobs come out as one by one.
TEST(SolveFrictionFactors, OverWorkersAsInOneLoop) {
  std::vector<FrictionJob> alone = SweepJobs();
  while (alone.size() < 2000) {
    const std::vector<FrictionJob> more = SweepJobs();
    alone.insert(alone.end(), more.begin(), more.end());
  }
  std::vector<FrictionJob> shared = alone;
  SolveFrictionFactors(alone);
  WorkerPool workers(3);
  SolveFrictionFactors(shared, &workers);
  for (std::size_t i = 0; i < alone.size(); ++i) {
    EXPECT_EQ(shared[i].solved, alone[i].solved) << i;
    if (alone[i].solved) {
      EXPECT_EQ(shared[i].lambda, alone[i].lambda) << i;
    }
  }
}

// The memo of segment 0 of a one-segment network.
struct MemoFixture {
  Document doc;
  RunState run;
  SilentDialogs dialogs;
  CalcContext calc{doc, run, dialogs};

  MemoFixture() {
    doc.network.segments.resize(1);
    doc.grid.SetRowCount(2);
    doc.grid.SetText(1, Grid::Number, "7");
    doc.grid.SetText(1, Grid::StartNode, "X");
    doc.grid.SetText(1, Grid::EndNode, "Y");
  }
  MemoFixture(const MemoFixture&) = delete;
  MemoFixture& operator=(const MemoFixture&) = delete;
};

TEST(SegmentFrictionFactor, GivesWhatAnEvaluationGives) {
  // More keys than the memo holds, each asked twice in a row and again after all the others;
  // pairs share Re or ε, so that a memo matching on one of them alone would show.
  std::vector<std::pair<double, double>> keys;
  for (int i = 0; i < 12; ++i) {
    keys.emplace_back(1e-3, 1e4 * (i + 1));
    keys.emplace_back(2e-3, 1e4 * (i + 1));
  }
  MemoFixture f;
  const LazySegmentLabel label(f.doc, 1);
  for (int round = 0; round < 2; ++round) {
    for (const auto& [eps, re] : keys) {
      RunState alone;
      const double lambda = FrictionFactor(eps, re, alone);
      for (int twice = 0; twice < 2; ++twice)
        EXPECT_EQ(SegmentFrictionFactor(f.calc, 0, eps, re, label), lambda) << eps << " " << re;
    }
  }
  EXPECT_FALSE(f.run.StopFlag);
}

TEST(SegmentFrictionFactor, FailureIsNotRemembered) {
  MemoFixture f;
  const LazySegmentLabel label(f.doc, 1);
  for (int call = 1; call <= 2; ++call) {
    f.run.StopFlag = false;
    f.run.StopText.clear();
    EXPECT_EQ(SegmentFrictionFactor(f.calc, 0, 10.0, 1e5, label), 0.01) << call;
    EXPECT_TRUE(f.run.StopFlag) << call;
    EXPECT_EQ(f.run.StopText, "Lambda zgłasza brak rozwiązania w odcinku 7 (X - Y).") << call;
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
