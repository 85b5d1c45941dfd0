#include "foundation/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// Long double references: the error of a double result is measured against
// them, not against the library's double values.
double abs_error(double value, long double reference) {
  return static_cast<double>(std::fabs(static_cast<long double>(value) - reference));
}

// One ulp of values in [1/2, 1).
constexpr double kUlpOfHalf = 1.1102230246251565e-16;

TEST(SinCos, WithinAnUlpAbsoluteOverTheTableAndSmallAnglesRelatively) {
  std::mt19937_64 generator(7);
  std::uniform_real_distribution<double> wide(-8.0, 8.0);
  double worst = 0.0;
  for (int i = 0; i < 200000; ++i) {
    const double a = wide(generator);
    double s, c;
    sin_cos(a, &s, &c);
    worst = std::fmax(worst, abs_error(s, sinl(a)));
    worst = std::fmax(worst, abs_error(c, cosl(a)));
  }
  EXPECT_LE(worst, 1.05 * kUlpOfHalf);

  // Below the first node the sine keeps its relative precision (the series
  // alone), down to the smallest numbers.
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int e = 6; e <= 1070; e += 4) {
    const double a = std::ldexp(unit(generator), -e);
    double s, c;
    sin_cos(a, &s, &c);
    const long double r = sinl(a);
    EXPECT_LE(abs_error(s, r), 1e-16 * static_cast<double>(std::fabs(r))) << a;
    EXPECT_LE(abs_error(c, cosl(a)), kUlpOfHalf) << a;
  }
}

TEST(SinCos, NodesAndTheEdgesBetweenThemMatchTheLibrary) {
  // At a node (a multiple of 1/32) the table's own values come back.
  for (int k = -256; k <= 256; k += 7) {
    const double a = k / 32.0;
    double s, c;
    sin_cos(a, &s, &c);
    EXPECT_EQ(s, std::sin(a)) << a;
    EXPECT_EQ(c, std::cos(a)) << a;
  }
  // Half-way between nodes, where the remainder is largest, and at angles of
  // the flight (near 0, pi/2, pi and beyond the wrapped range).
  const double angles[] = {1.0 / 64,          -1.0 / 64,          3.0 / 64,   1.5707963267948966,
                           -1.5707963267948966, 3.141592653589793, -3.1415926, 6.2831853,
                           7.99,               -7.99};
  for (double a : angles) {
    double s, c;
    sin_cos(a, &s, &c);
    EXPECT_LE(abs_error(s, sinl(a)), 1.05 * kUlpOfHalf) << a;
    EXPECT_LE(abs_error(c, cosl(a)), 1.05 * kUlpOfHalf) << a;
    // sin^2 + cos^2 stays 1 to rounding.
    EXPECT_NEAR(s * s + c * c, 1.0, 4e-16) << a;
  }
}

TEST(SinCos, AnglesBeyondTheTableAndNonNumbersGoToTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const double angles[] = {8.5, -12.0, 1e6, -1e300};
  for (double a : angles) {
    double s, c;
    sin_cos(a, &s, &c);
    EXPECT_EQ(s, std::sin(a)) << a;
    EXPECT_EQ(c, std::cos(a)) << a;
  }
  for (double a : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
    double s = 0.0, c = 0.0;
    sin_cos(a, &s, &c);
    EXPECT_TRUE(std::isnan(s)) << a;
    EXPECT_TRUE(std::isnan(c)) << a;
  }
}

// |a - r| in ulps of the double nearest r.
double ulps_off(double a, long double r) {
  const double ref = static_cast<double>(r);
  return abs_error(a, r) / (std::nextafter(std::fabs(ref), 10.0) - std::fabs(ref));
}

TEST(ArcTan2, WithinTwoUlpsInEveryQuadrantWithTheSymmetriesExact) {
  std::mt19937_64 generator(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  double worst = 0.0;
  for (int i = 0; i < 200000; ++i) {
    // Both signs and ratios over many magnitudes.
    const double x = std::ldexp(unit(generator), (i % 41) - 20);
    const double y = std::ldexp(unit(generator), (i % 37) - 18);
    if (x == 0.0) continue;
    const double a = arc_tan2(y, x);
    worst = std::fmax(worst, ulps_off(a, atan2l(y, x)));
    // Odd in y exactly.
    EXPECT_EQ(arc_tan2(-y, x), -a);
  }
  EXPECT_LE(worst, 2.0);

  struct Case {
    double y, x;
  };
  // Nodes of the ratio, its ends, the diagonals, signed zeros on the x
  // axis, tiny and huge ratios.
  const Case cases[] = {{0.0, 1.0},    {-0.0, 1.0},   {0.0, -1.0},   {-0.0, -1.0},  {1.0, 1.0},
                        {-1.0, 1.0},   {1.0, -1.0},   {-1.0, -1.0},  {1.0, 32.0},   {3.0, -64.0},
                        {1e-300, 1.0}, {1.0, 1e-300}, {1.0, -1e-300}, {5e-324, 2.0}, {-7.0, 1e-3},
                        {0.3, -0.7},   {1e300, 1e-300}};
  for (const Case& c : cases) {
    const double a = arc_tan2(c.y, c.x);
    EXPECT_LE(ulps_off(a, atan2l(c.y, c.x)), 2.0) << c.y << " " << c.x;
    EXPECT_EQ(std::signbit(a), std::signbit(c.y)) << c.y << " " << c.x;
  }
  // The x axis to the left is +-pi as the library's.
  EXPECT_EQ(arc_tan2(0.0, -3.0), std::atan2(0.0, -3.0));
  EXPECT_EQ(arc_tan2(-0.0, -3.0), std::atan2(-0.0, -3.0));
}

TEST(ArcTan2, TheYAxisInfinitiesAndNonNumbersAreTheLibrarys) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double y, x;
  };
  const Case cases[] = {{1.0, 0.0}, {-1.0, 0.0},  {1.0, -0.0}, {0.0, 0.0},   {-0.0, -0.0},
                        {inf, 1.0}, {1.0, inf},   {1.0, -inf}, {-2.0, -inf}, {inf, inf},
                        {-inf, -inf}};
  for (const Case& c : cases) {
    EXPECT_EQ(arc_tan2(c.y, c.x), std::atan2(c.y, c.x)) << c.y << " " << c.x;
    EXPECT_EQ(std::signbit(arc_tan2(c.y, c.x)), std::signbit(std::atan2(c.y, c.x)));
  }
  EXPECT_TRUE(std::isnan(arc_tan2(nan, 1.0)));
  EXPECT_TRUE(std::isnan(arc_tan2(1.0, nan)));
}

}  // namespace
