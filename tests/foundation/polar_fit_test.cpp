#include "foundation/polar_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PolarFit, ExactParabolasAreRecovered) {
  const std::vector<double> cl = {-0.4, 0.0, 0.3, 0.7, 1.1, 1.4};
  std::vector<double> cd2, cd3;
  for (double x : cl) {
    cd2.push_back(0.02 + 0.05 * x * x);
    cd3.push_back(0.1 - 0.3 * x + 2.0 * x * x);
  }
  double c2[2] = {};
  int status = -99;
  least_squares_fit2(cl.data(), cd2.data(), 6, c2, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(c2[0], 0.02, 1e-14);
  EXPECT_NEAR(c2[1], 0.05, 1e-14);

  double c3[3] = {};
  status = -99;
  least_squares_fit3(cl.data(), cd3.data(), 6, c3, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(c3[0], 0.1, 1e-13);
  EXPECT_NEAR(c3[1], -0.3, 1e-13);
  EXPECT_NEAR(c3[2], 2.0, 1e-13);

  // The Fortran-style twins give the same answer.
  double t3[3] = {};
  const int n = 6;
  LSQ_FIT3(cl.data(), cd3.data(), &n, t3, &status);
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(t3[i], c3[i]);
}

TEST(PolarFit, LeastSquaresOfScatteredPoints) {
  // x^2 is 0 for the first two points and 1 for the last two, so the fit
  // passes through the two group means: c1 = 2, c1 + c2 = 4.
  const double x[] = {0, 0, 1, -1};
  const double y[] = {1, 3, 2, 6};
  double c[2];
  int status = -1;
  least_squares_fit2(x, y, 4, c, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(c[0], 2.0, 1e-14);
  EXPECT_NEAR(c[1], 2.0, 1e-14);
  // Straight line through three points by the quadratic fit: (0,0), (1,1),
  // (2,2) give c = (0, 1, 0).
  const double lx[] = {0, 1, 2};
  double c3[3];
  least_squares_fit3(lx, lx, 3, c3, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(c3[0], 0.0, 1e-14);
  EXPECT_NEAR(c3[1], 1.0, 1e-14);
  EXPECT_NEAR(c3[2], 0.0, 1e-14);
}

TEST(PolarFit, SingularPointSetsReportTheZeroPivot) {
  // Only x = +-1: x^2 is the same everywhere, the second pivot vanishes and
  // the coefficient array keeps the right-hand side (sum y, sum y x^2).
  const double x[] = {1, -1};
  const double y[] = {3, 5};
  double c[2] = {};
  int status = 0;
  least_squares_fit2(x, y, 2, c, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(c[0], 8.0);
  EXPECT_EQ(c[1], 8.0);

  status = 0;
  least_squares_fit2(x, y, 0, c, &status);
  EXPECT_EQ(status, 1);

  // One abscissa for the quadratic: rank one, exactly (powers of two).
  const double x3[] = {2, 2, 2, 2};
  const double y3[] = {1, 2, 3, 4};
  double c3[3];
  least_squares_fit3(x3, y3, 4, c3, &status);
  EXPECT_EQ(status, 2);
}

TEST(PolarFit, BasisFunctions) {
  const double x = 3.0;
  const int k1 = 1, k2 = 2, k3 = 3;
  EXPECT_EQ(LSQ_BASIS2(&x, &k1), 1.0);
  EXPECT_EQ(LSQ_BASIS2(&x, &k2), 9.0);
  EXPECT_EQ(LSQ_BASIS3(&x, &k1), 1.0);
  EXPECT_EQ(LSQ_BASIS3(&x, &k2), 3.0);
  EXPECT_EQ(LSQ_BASIS3(&x, &k3), 9.0);
}

}  // namespace
