/*
 * Checks that FitCharacteristic turns a pump's table of flow and head points into the curve H =
 * CoefA - CoefB·Q². Each test fills a pump through PumpOf, fits it in place, then reads back the
 * coefficients, PointCount and the rewritten Q and H arrays.
 */
#include "hydraulics/Pumps.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace telva {
namespace {

// A pump with the given points in rows 1, 2, ... (a point {0, 0} is an empty row).
TPompa PumpOf(const std::vector<std::pair<double, double>>& points) {
  TPompa pump;
  for (std::size_t i = 0; i < points.size(); ++i) {
    pump.Q[i] = points[i].first;
    pump.H[i] = points[i].second;
  }
  return pump;
}

TEST(FitCharacteristic, LeastSquaresOfHeadOnFlowSquared) {
  TPompa pump = PumpOf({{10, 50}, {20, 40}, {30, 20}});
  FitCharacteristic(pump);
  EXPECT_EQ(pump.PointCount, 3);
  // With x = Q² the means are x = 466.67 and H = 36.67; the slope is -12333.3/326666.7 =
  // -0.0377551, so CoefA = 36.67 + 0.0377551·466.67.
  EXPECT_NEAR(pump.CoefA, 54.2857, 5e-5);
  EXPECT_NEAR(pump.CoefB, 0.0377551, 5e-8);

  // Empty rows between the points change nothing but the places of the points.
  TPompa gaps = PumpOf({{10, 50}, {0, 0}, {20, 40}, {0, 0}, {0, 0}, {30, 20}});
  FitCharacteristic(gaps);
  EXPECT_EQ(gaps.PointCount, 3);
  EXPECT_DOUBLE_EQ(gaps.CoefA, pump.CoefA);
  EXPECT_DOUBLE_EQ(gaps.CoefB, pump.CoefB);
  EXPECT_EQ(gaps.Q, pump.Q);
  EXPECT_EQ(gaps.H, pump.H);
}

TEST(FitCharacteristic, DegenerateCharacteristics) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    int count;
    double a, b;
  };
  // A single usable flow gives a constant head, taken from its first point and not averaged: 30,
  // not 27.5. A zero head on a positive flow counts in row 1 but is skipped in row 2.
  const Case cases[] = {
      {"reducer", {{5, -5}}, 1, -5, 0},
      {"flow must be positive", {{0, -5}}, 0, 0, 0},
      {"no points", {}, 0, 0, 0},
      {"two at one flow", {{12, 30}, {12, 25}}, 1, 30, 0},
      {"three at one flow", {{12, 30}, {12, 25}, {12, 20}}, 1, 30, 0},
      {"first point without head", {{10, 0}, {20, 40}, {30, 20}}, 1, 0, 0},
      {"invalid points skipped", {{0, 40}, {10, 0}, {15, 45}}, 1, 45, 0},
  };
  for (const Case& c : cases) {
    TPompa pump = PumpOf(c.points);
    FitCharacteristic(pump);
    EXPECT_EQ(pump.PointCount, c.count) << c.name;
    EXPECT_EQ(pump.CoefA, c.a) << c.name;
    EXPECT_EQ(pump.CoefB, c.b) << c.name;
  }
}

TEST(FitCharacteristic, CompactsAndClearsTheRest) {
  TPompa pump = PumpOf({{0, 10}, {8, 30}, {-1, 5}, {16, 24}});
  FitCharacteristic(pump);
  ASSERT_EQ(pump.PointCount, 2);
  EXPECT_EQ(pump.Q[0], 8);
  EXPECT_EQ(pump.H[1], 24);
  for (std::size_t i = 2; i < pump.Q.size(); ++i) {
    EXPECT_EQ(pump.Q[i], 0);
    EXPECT_EQ(pump.H[i], 0);
  }
  // Two points lie on the parabola exactly.
  EXPECT_NEAR(pump.CoefA - pump.CoefB * 64, 30, 1e-12);
  // Here 64 = 8² and 256 = 16², so CoefB = 6/192 = 0.03125 and CoefA = 32.
  EXPECT_NEAR(pump.CoefA - pump.CoefB * 256, 24, 1e-12);
}

}  // namespace
}  // namespace telva
