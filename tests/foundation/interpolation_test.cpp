#include "foundation/interpolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Test polynomials of degree 1..3 (index = degree).
double poly(int degree, double x) {
  switch (degree) {
    case 1: return 2.0 - 0.5 * x;
    case 2: return 1.0 + 0.3 * x - 0.7 * x * x;
    default: return -1.0 + 0.2 * x + 0.4 * x * x - 0.15 * x * x * x;
  }
}

// Naive Lagrange value through the given 0-based nodes: the reference for
// which window an order uses.
double lagrange_ref(const std::vector<double>& g, const std::vector<double>& v,
                    std::vector<int> nodes, double x) {
  double sum = 0.0;
  for (int i : nodes) {
    double l = 1.0;
    for (int j : nodes) {
      if (j != i) l *= (x - g[j]) / (g[i] - g[j]);
    }
    sum += l * v[i];
  }
  return sum;
}

// A non-uniform ascending grid and the same stored descending.
const std::vector<double> kGrid = {0.0, 0.5, 1.5, 3.0, 3.5, 5.0};
std::vector<double> reversed(std::vector<double> v) { return {v.rbegin(), v.rend()}; }

TEST(Interpolation, SearchFindsIntervalsAndBreaksTiesByDirection) {
  const double up[] = {0, 1, 2, 3, 4};
  const double down[] = {4, 3, 2, 1, 0};
  struct Case {
    double x;
    unsigned up, down;
  };
  const Case cases[] = {
      {-1, 0, 3}, {0, 0, 3}, {0.5, 0, 3}, {2, 2, 1}, {2.5, 2, 1},
      {1, 1, 2},  {4, 3, 0}, {9, 3, 0},   {3.999, 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(interp_search(up, 5, c.x), c.up) << c.x;
    EXPECT_EQ(interp_search(down, 5, c.x), c.down) << c.x;
  }
  // NaN and one-node grids stay inside the table.
  EXPECT_LE(interp_search(up, 5, kNaN), 3u);
  EXPECT_EQ(interp_search(up, 1, 3.0), 0u);
  EXPECT_EQ(interp_clamp(7.0, up, 5), 4.0);
  EXPECT_EQ(interp_clamp(-7.0, down, 5), 0.0);
  EXPECT_EQ(interp_clamp(7.0, down, 5), 4.0);
  EXPECT_EQ(interp_clamp(2.5, down, 5), 2.5);
}

TEST(Interpolation, OneDimensionalPolynomialsAreReproducedByTheirOrder) {
  const std::vector<double> xs = {0.0, 0.2, 0.5, 1.0, 2.2, 3.0, 3.2, 4.9, 5.0};
  for (int degree = 1; degree <= 3; ++degree) {
    auto f = [degree](double x) { return poly(degree, x); };
    std::vector<double> v;
    for (double g : kGrid) v.push_back(f(g));
    const std::vector<double> gd = reversed(kGrid);
    const std::vector<double> vd = reversed(v);
    for (int order = degree; order <= 3; ++order) {
      for (double x : xs) {
        for (int flag : {0, 1}) {
          EXPECT_NEAR(interp_1d(kGrid.data(), v.data(), 6, x, flag, order), f(x), 1e-12)
              << "degree " << degree << " order " << order << " x " << x;
          EXPECT_NEAR(interp_1d(gd.data(), vd.data(), 6, x, flag, order), f(x), 1e-12)
              << "descending, degree " << degree << " order " << order << " x " << x;
        }
      }
      // Beyond both ends: flag 1 continues the polynomial, flag 0 holds the
      // end node's value exactly.
      for (double x : {-1.5, 6.5}) {
        EXPECT_NEAR(interp_1d(kGrid.data(), v.data(), 6, x, 1, order), f(x), 1e-11)
            << "degree " << degree << " order " << order << " x " << x;
        const double end = x < 0 ? v.front() : v.back();
        EXPECT_EQ(interp_1d(kGrid.data(), v.data(), 6, x, 0, order), end);
        EXPECT_EQ(interp_1d(gd.data(), vd.data(), 6, x, 0, order), end);
      }
    }
  }
}

TEST(Interpolation, WindowsFollowTheIntervalAndSlideAtTheEnds) {
  // Values that no low-order polynomial fits, so every window gives its own
  // answer.
  const std::vector<double> v = {1.0, -2.0, 4.0, 0.5, 3.0, -1.0};
  struct Case {
    double x;
    int order;
    std::vector<int> nodes;
  };
  const Case cases[] = {
      {0.3, 1, {0, 1}},        {0.3, 2, {0, 1, 2}},      {0.3, 3, {0, 1, 2, 3}},
      {2.0, 2, {2, 3, 4}},     {2.0, 3, {1, 2, 3, 4}},   {4.0, 2, {3, 4, 5}},
      {4.0, 3, {2, 3, 4, 5}},  {3.2, 3, {2, 3, 4, 5}},   {-1.0, 3, {0, 1, 2, 3}},
      {-1.0, 2, {0, 1, 2}},    {7.0, 2, {3, 4, 5}},      {7.0, 1, {4, 5}},
      {7.0, 3, {2, 3, 4, 5}},
      {-1.0, 1, {0, 1}},       {1.0, 0, {1, 2}},         {1.0, -2, {1, 2}},
      {1.0, 7, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(interp_1d(kGrid.data(), v.data(), 6, c.x, 1, c.order),
                lagrange_ref(kGrid, v, c.nodes, c.x), 1e-12)
        << "x " << c.x << " order " << c.order;
  }
  // Order 3 on a three-node grid is order 2 through all three nodes.
  EXPECT_NEAR(interp_1d(kGrid.data(), v.data(), 3, 0.7, 1, 3),
              lagrange_ref(kGrid, v, {0, 1, 2}, 0.7), 1e-12);
}

TEST(Interpolation, DescendingStorageChangesOnlyTheOrderTwoWindow) {
  const std::vector<double> v = {1.0, -2.0, 4.0, 0.5, 3.0, -1.0};
  const std::vector<double> gd = reversed(kGrid);
  const std::vector<double> vd = reversed(v);
  for (double x : {0.3, 1.0, 2.0, 3.2, 4.5}) {
    for (int order : {1, 3}) {
      EXPECT_NEAR(interp_1d(gd.data(), vd.data(), 6, x, 1, order),
                  interp_1d(kGrid.data(), v.data(), 6, x, 1, order), 1e-12)
          << x << " " << order;
    }
  }
  // Stored descending (5, 3.5, 3, 1.5, 0.5, 0), x = 2.0 lies in the interval
  // of stored nodes 2 and 3; order 2 adds the node after it in storage (0.5):
  // ascending nodes 1, 2, 3, where ascending storage uses nodes 2, 3, 4.
  EXPECT_NEAR(interp_1d(gd.data(), vd.data(), 6, 2.0, 1, 2), lagrange_ref(kGrid, v, {1, 2, 3}, 2.0),
              1e-12);
  EXPECT_NE(interp_1d(gd.data(), vd.data(), 6, 2.0, 1, 2),
            interp_1d(kGrid.data(), v.data(), 6, 2.0, 1, 2));
}

TEST(Interpolation, NodesAreHitExactly) {
  const std::vector<double> v = {0.1, 0.7, -0.3, 0.9, 1.3, -0.2};
  for (size_t i = 0; i < kGrid.size(); ++i) {
    for (int order = 1; order <= 3; ++order) {
      for (int flag : {0, 1}) {
        const double got = interp_1d(kGrid.data(), v.data(), 6, kGrid[i], flag, order);
        if (order == 1) {
          EXPECT_NEAR(got, v[i], 1e-15);
        } else {
          EXPECT_EQ(got, v[i]);
        }
      }
    }
  }
}

TEST(Interpolation, LinearBeyondTheEndsAndUnsortedPairs) {
  const double g[] = {1, 2, 4};
  const double v[] = {10, 20, 0};
  EXPECT_DOUBLE_EQ(interp_linear(g, v, 3, 5.0, 1), -10.0);
  EXPECT_DOUBLE_EQ(interp_linear(g, v, 3, 0.0, 1), 0.0);
  EXPECT_DOUBLE_EQ(interp_linear(g, v, 3, 5.0, 0), 0.0);
  EXPECT_DOUBLE_EQ(interp_linear(g, v, 3, 0.0, 0), 10.0);
  EXPECT_DOUBLE_EQ(interp_linear(g, v, 3, 3.0, 0), 10.0);

  const double xs[] = {4, 1, 2};
  const double ys[] = {0, 10, 20};
  for (double x : {0.0, 1.5, 3.0, 5.0}) {
    for (int flag : {0, 1}) {
      EXPECT_DOUBLE_EQ(interp_linear_unsorted(xs, ys, 3, x, flag), interp_linear(g, v, 3, x, flag));
    }
  }
  EXPECT_EQ(xs[0], 4);
  EXPECT_EQ(ys[0], 0);
  EXPECT_EQ(xs[1], 1);
  EXPECT_EQ(interp_linear_unsorted(xs, ys, 0, 1.0, 1), 0.0);
}

TEST(Interpolation, OneNodeAxesAreConstantAndEmptyTablesAnswerZero) {
  const double g[] = {2.0};
  const double v[] = {7.5};
  for (int order = 1; order <= 3; ++order) {
    for (int flag : {0, 1}) {
      EXPECT_EQ(interp_1d(g, v, 1, -3.0, flag, order), 7.5);
      EXPECT_EQ(interp_1d(g, v, 0, -3.0, flag, order), 0.0);
    }
  }
  EXPECT_EQ(interp_derivative(g, v, 1, 1.0, 0.1), 0.0);
  // 2-D with a one-node second axis: the first axis alone.
  const double gx[] = {0, 1, 2};
  const double t[] = {0, 10, 40};
  for (int order = 1; order <= 3; ++order) {
    EXPECT_NEAR(interp_2d(gx, g, t, 3, 1, 0.5, 9.0, 1, 1, order, order),
                interp_1d(gx, t, 3, 0.5, 1, order), 1e-12);
    EXPECT_NEAR(interp_2d(g, gx, t, 1, 3, 9.0, 1.5, 1, 0, order, 1),
                interp_1d(gx, t, 3, 1.5, 0, 1), 1e-12);
    EXPECT_NEAR(interp_3d(gx, g, g, t, 3, 1, 1, 1.5, 9.0, -9.0, 1, 1, 1, order, 1, 1),
                interp_1d(gx, t, 3, 1.5, 1, order), 1e-12);
    EXPECT_EQ(interp_2d(gx, g, t, 3, 0, 0.5, 9.0, 1, 1, order, order), 0.0);
    EXPECT_EQ(interp_3d(gx, g, g, t, 3, 1, 0, 0.5, 9.0, 1.0, 1, 1, 1, order, 1, 1), 0.0);
  }
  EXPECT_EQ(interp_linear(g, v, 0, 1.0, 0), 0.0);
}

// Separable test function: polynomials of the given degrees along each axis.
double sep2(int dx, int dy, double x, double y) { return poly(dx, x) * poly(dy, 0.5 * y); }

TEST(Interpolation, TwoDimensionalMixedOrders) {
  const std::vector<double> gx = {0.0, 1.0, 2.5, 3.0, 4.0};
  const std::vector<double> gy = {10.0, 8.0, 5.0, 4.0, 1.0};  // descending
  const int nx = 5, ny = 5;
  const double xs[] = {0.4, 1.0, 2.7, -1.0, 4.5};
  const double ys[] = {9.0, 5.0, 3.3, 11.0, 0.0};
  for (int ox = 1; ox <= 3; ++ox) {
    for (int oy = 1; oy <= 3; ++oy) {
      std::vector<double> t(nx * ny);
      for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) t[i + nx * j] = sep2(ox, oy, gx[i], gy[j]);
      }
      for (double x : xs) {
        for (double y : ys) {
          EXPECT_NEAR(interp_2d(gx.data(), gy.data(), t.data(), nx, ny, x, y, 1, 1, ox, oy),
                      sep2(ox, oy, x, y), 1e-11)
              << "orders " << ox << oy << " at " << x << "," << y;
          // Held inside the grid on both axes with flag 0.
          const double cx = std::min(std::max(x, 0.0), 4.0);
          const double cy = std::min(std::max(y, 1.0), 10.0);
          EXPECT_NEAR(interp_2d(gx.data(), gy.data(), t.data(), nx, ny, x, y, 0, 0, ox, oy),
                      sep2(ox, oy, cx, cy), 1e-11);
        }
      }
    }
  }
}

TEST(Interpolation, TwoDimensionalNodeRowUsesTheOneDimensionalPolynomial) {
  // x on node 2, y between nodes: the cubic along y through that row, whatever
  // the other rows hold.
  const double gx[] = {0, 1, 2, 3};
  const double gy[] = {0, 1, 2, 3, 4};
  double t[20];
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 4; ++i) t[i + 4 * j] = (i == 2) ? poly(3, gy[j]) : 100.0 * (i + 1) * j;
  }
  EXPECT_NEAR(interp_2d(gx, gy, t, 4, 5, 2.0, 1.3, 1, 1, 3, 3), poly(3, 1.3), 1e-12);
  EXPECT_NEAR(interp_2d(gx, gy, t, 4, 5, 2.0, 3.7, 1, 1, 2, 3), poly(3, 3.7), 1e-12);
  // x and y both on nodes: the stored value, untouched by arithmetic.
  EXPECT_EQ(interp_2d(gx, gy, t, 4, 5, 1.0, 3.0, 1, 1, 3, 2), t[1 + 4 * 3]);
}

TEST(Interpolation, BilinearReproducesBilinearFunctions) {
  const double gx[] = {-1, 0, 2};
  const double gy[] = {5, 3, 0};
  auto f = [](double x, double y) { return 1.0 + 2.0 * x - 0.5 * y + 0.25 * x * y; };
  double t[9];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) t[i + 3 * j] = f(gx[i], gy[j]);
  }
  for (double x : {-2.0, -0.5, 1.0, 3.0}) {
    for (double y : {6.0, 4.0, 1.0, -1.0}) {
      EXPECT_NEAR(interp_bilinear(gx, gy, t, 3, 3, x, y, 1, 1), f(x, y), 1e-12);
      EXPECT_NEAR(interp_2d(gx, gy, t, 3, 3, x, y, 1, 1, 0, -4), f(x, y), 1e-12);
      const double cx = std::min(std::max(x, -1.0), 2.0);
      EXPECT_NEAR(interp_bilinear(gx, gy, t, 3, 3, x, y, 0, 1), f(cx, y), 1e-12);
    }
  }
}

TEST(Interpolation, ThreeDimensionalEveryExactHitPattern) {
  const double gx[] = {0, 1, 2, 3};
  const double gy[] = {0, 0.5, 1.5, 2.0, 3.0};
  const double gz[] = {4, 3, 2, 1};  // descending
  const int nx = 4, ny = 5, nz = 4;
  const int ox = 2, oy = 1, oz = 3;
  auto f = [](double x, double y, double z) { return poly(2, x) * poly(1, y) * poly(3, z); };
  std::vector<double> t(nx * ny * nz);
  for (int k = 0; k < nz; ++k) {
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) t[i + nx * (j + ny * k)] = f(gx[i], gy[j], gz[k]);
    }
  }
  // For each axis: an argument on a node or between nodes; all 8 patterns.
  const double on[] = {2.0, 1.5, 3.0};
  const double off[] = {1.3, 2.2, 1.6};
  for (int pattern = 0; pattern < 8; ++pattern) {
    const double x = (pattern & 1) ? on[0] : off[0];
    const double y = (pattern & 2) ? on[1] : off[1];
    const double z = (pattern & 4) ? on[2] : off[2];
    EXPECT_NEAR(interp_3d(gx, gy, gz, t.data(), nx, ny, nz, x, y, z, 1, 1, 1, ox, oy, oz),
                f(x, y, z), 1e-12)
        << "pattern " << pattern;
    // Each order mix that covers the degrees reproduces the function too.
    EXPECT_NEAR(interp_3d(gx, gy, gz, t.data(), nx, ny, nz, x, y, z, 1, 1, 1, 3, 2, 3),
                f(x, y, z), 1e-12)
        << "pattern " << pattern;
  }
  // Beyond the grid: extrapolated with flags 1, held with flags 0.
  EXPECT_NEAR(interp_3d(gx, gy, gz, t.data(), nx, ny, nz, 3.5, -0.5, 4.5, 1, 1, 1, ox, oy, oz),
              f(3.5, -0.5, 4.5), 1e-11);
  EXPECT_NEAR(interp_3d(gx, gy, gz, t.data(), nx, ny, nz, 3.5, -0.5, 4.5, 0, 0, 0, ox, oy, oz),
              f(3.0, 0.0, 4.0), 1e-12);
}

TEST(Interpolation, TrilinearReproducesTrilinearFunctions) {
  const double gx[] = {0, 1, 3};
  const double gy[] = {2, 1};
  const double gz[] = {0, 2, 5};
  auto f = [](double x, double y, double z) {
    return 1 + x - 2 * y + 0.5 * z + 0.1 * x * y - 0.2 * y * z + 0.3 * x * z + 0.05 * x * y * z;
  };
  double t[18];
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 3; ++i) t[i + 3 * (j + 2 * k)] = f(gx[i], gy[j], gz[k]);
    }
  }
  for (double x : {0.5, 2.0, 4.0}) {
    for (double z : {-1.0, 1.0, 4.0}) {
      EXPECT_NEAR(interp_trilinear(gx, gy, gz, t, 3, 2, 3, x, 1.5, z, 1, 1, 1), f(x, 1.5, z),
                  1e-12);
      EXPECT_NEAR(interp_3d(gx, gy, gz, t, 3, 2, 3, x, 1.5, z, 1, 1, 1, 1, 1, 1), f(x, 1.5, z),
                  1e-12);
    }
  }
  const double cz = 5.0;
  EXPECT_NEAR(interp_trilinear(gx, gy, gz, t, 3, 2, 3, 1.0, 1.5, 9.0, 1, 1, 0), f(1.0, 1.5, cz),
              1e-12);
}

TEST(Interpolation, DerivativeInverseAndCubic) {
  const double g[] = {0, 1, 3};
  const double v[] = {0, 2, 3};
  EXPECT_NEAR(interp_derivative(g, v, 3, 0.5, 0.01), 2.0, 1e-12);
  EXPECT_NEAR(interp_derivative(g, v, 3, 5.0, 0.1), 0.5, 1e-12);
  EXPECT_NEAR(interp_derivative(g, v, 3, -5.0, 0.1), 2.0, 1e-12);

  EXPECT_NEAR(interp_inverse(g, v, 3, 0.0, 3.0, 2.5), 2.0, 1e-9);
  EXPECT_NEAR(interp_inverse(g, v, 3, 0.0, 3.0, 1.0), 0.5, 1e-9);
  // No crossing: converges to b.
  EXPECT_NEAR(interp_inverse(g, v, 3, 0.0, 3.0, 10.0), 3.0, 1e-9);
  // Brackets that cannot shrink end instead of looping.
  EXPECT_TRUE(std::isnan(interp_inverse(g, v, 3, 0.0, kNaN, 1.0)));
  EXPECT_EQ(interp_inverse(g, v, 3, 0.0, kInf, 1.0), kInf);
  EXPECT_NEAR(interp_inverse(g, v, 3, 1e12, 1e12 + 0.001, 1.0), 1e12, 1.0);

  const double xs[] = {-1, 0.5, 2, 3};
  double ys[4];
  for (int k = 0; k < 4; ++k) ys[k] = poly(3, xs[k]);
  for (double x : {-2.0, 0.0, 1.0, 2.5, 4.0}) {
    EXPECT_NEAR(cubic_through_points(x, xs, ys), poly(3, x), 1e-12) << x;
  }
}

TEST(Interpolation, LocateWindowWritesBackTheOrderUsed) {
  const double g[] = {0, 1, 2, 3};
  int order = 5;
  int start = 0;
  EXPECT_EQ(LOCATE_WINDOW(1.5, g, &order, 4, &start), 0);
  EXPECT_EQ(order, 3);
  EXPECT_EQ(start, 1);
  order = 2;
  EXPECT_EQ(LOCATE_WINDOW(2.0, g, &order, 4, &start), 1);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(LOCATE_WINDOW(kNaN, g, &order, 4, &start), 0);
  EXPECT_GE(start, 1);
  EXPECT_LE(start + order, 4);
  EXPECT_EQ(LOCATE_WINDOW(9.0, g, &order, 1, &start), 1);
  EXPECT_EQ(start, 1);
  // The interpolating layer hands LOCATE_WINDOW a copy of the order and
  // accepts orders beyond its buffers by reducing them.
  std::vector<double> big(40), vals(40);
  for (int i = 0; i < 40; ++i) {
    big[i] = i;
    vals[i] = 3.0 * i - 1.0;
  }
  EXPECT_NEAR(LAGRANGE_INTERP1(10.5, big.data(), vals.data(), 30, 40), 30.5, 1e-6);
}

// ---------------------------------------------------------------------------
// Hostile input: NaN and infinite arguments and nodes, grids out of order.
// The arrays are vectors of exactly the table's size, so a read past them
// is a heap-buffer-overflow under AddressSanitizer.

// One axis of a test table: its nodes and the name shown on failure.
struct AXIS {
  const char* name;
  std::vector<double> nodes;
};

const AXIS kUp = {"ascending", {0.0, 1.0, 2.5, 4.0}};
const AXIS kDown = {"descending", {4.0, 2.5, 1.0, 0.0}};

// Values of a linear function on the tensor grid (x fastest): every order
// reproduces it, so the clamped answers are known in closed form.
double plane(double x, double y, double z) { return 1.0 + 2.0 * x - 0.5 * y + 0.25 * z; }

std::vector<double> table_of(const AXIS& ax, const AXIS& ay, const AXIS& az, int dim) {
  const size_t ny = dim >= 2 ? ay.nodes.size() : 1;
  const size_t nz = dim == 3 ? az.nodes.size() : 1;
  std::vector<double> t;
  for (size_t k = 0; k < nz; ++k)
    for (size_t j = 0; j < ny; ++j)
      for (double x : ax.nodes)
        t.push_back(plane(x, dim >= 2 ? ay.nodes[j] : 0.0, dim == 3 ? az.nodes[k] : 0.0));
  return t;
}

// Looks the table of dimension dim up at (x, y, z) with one flag and one
// order on every axis.
double lookup(int dim, const AXIS& ax, const AXIS& ay, const AXIS& az, const std::vector<double>& t,
              double x, double y, double z, int flag, int order) {
  const int nx = static_cast<int>(ax.nodes.size());
  const int ny = static_cast<int>(ay.nodes.size());
  const int nz = static_cast<int>(az.nodes.size());
  switch (dim) {
    case 1: return interp_1d(ax.nodes.data(), t.data(), nx, x, flag, order);
    case 2:
      return interp_2d(ax.nodes.data(), ay.nodes.data(), t.data(), nx, ny, x, y, flag, flag, order,
                       order);
    default:
      return interp_3d(ax.nodes.data(), ay.nodes.data(), az.nodes.data(), t.data(), nx, ny, nz, x,
                       y, z, flag, flag, flag, order, order, order);
  }
}

// The end of a grid that an argument of the given sign is held at.
double held_at(const AXIS& a, double sign) {
  const double lo = std::min(a.nodes.front(), a.nodes.back());
  const double hi = std::max(a.nodes.front(), a.nodes.back());
  return sign > 0 ? hi : lo;
}

TEST(InterpolationHostile, NanArgumentsAnswerNanOnEveryAxisDirectionAndOrder) {
  const AXIS* axes[] = {&kUp, &kDown};
  for (int dim = 1; dim <= 3; ++dim) {
    for (const AXIS* a : axes) {
      const std::vector<double> t = table_of(*a, *a, *a, dim);
      for (int axis = 0; axis < dim; ++axis) {
        double arg[3] = {1.7, 0.4, 3.1};
        arg[axis] = kNaN;
        for (int flag : {0, 1}) {
          for (int order : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << dim << "-D " << a->name << " NaN on axis " << axis
                                            << " flag " << flag << " order " << order);
            EXPECT_TRUE(std::isnan(lookup(dim, *a, *a, *a, t, arg[0], arg[1], arg[2], flag, order)));
          }
        }
      }
    }
  }
  // The one-dimensional linear operations answer alike.
  for (const AXIS* a : {&kUp, &kDown}) {
    const std::vector<double> t = table_of(*a, *a, *a, 1);
    for (int flag : {0, 1}) {
      EXPECT_TRUE(std::isnan(interp_linear(a->nodes.data(), t.data(), 4, kNaN, flag))) << a->name;
      EXPECT_TRUE(std::isnan(interp_linear_unsorted(a->nodes.data(), t.data(), 4, kNaN, flag)));
      EXPECT_TRUE(std::isnan(interp_bilinear(a->nodes.data(), a->nodes.data(),
                                             table_of(*a, *a, *a, 2).data(), 4, 4, 1.0, kNaN, flag,
                                             flag)));
      EXPECT_TRUE(std::isnan(interp_trilinear(a->nodes.data(), a->nodes.data(), a->nodes.data(),
                                              table_of(*a, *a, *a, 3).data(), 4, 4, 4, kNaN, 1.0,
                                              1.0, flag, flag, flag)));
    }
  }
}

TEST(InterpolationHostile, InfiniteArgumentsAreHeldAtTheEndNodeOrExtrapolateToNoFiniteValue) {
  const AXIS* axes[] = {&kUp, &kDown};
  for (int dim = 1; dim <= 3; ++dim) {
    for (const AXIS* a : axes) {
      const std::vector<double> t = table_of(*a, *a, *a, dim);
      for (int axis = 0; axis < dim; ++axis) {
        for (double sign : {1.0, -1.0}) {
          double arg[3] = {1.7, 0.4, 3.1};
          arg[axis] = sign * kInf;
          double held[3] = {arg[0], arg[1], arg[2]};
          held[axis] = held_at(*a, sign);
          const double expected = plane(held[0], dim >= 2 ? held[1] : 0.0, dim == 3 ? held[2] : 0.0);
          for (int order : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << dim << "-D " << a->name << " " << sign * kInf
                                            << " on axis " << axis << " order " << order);
            EXPECT_NEAR(lookup(dim, *a, *a, *a, t, arg[0], arg[1], arg[2], 0, order), expected,
                        1e-12);
            EXPECT_FALSE(
                std::isfinite(lookup(dim, *a, *a, *a, t, arg[0], arg[1], arg[2], 1, order)));
          }
        }
      }
    }
  }
}

TEST(InterpolationHostile, SearchStaysInsideTheGridWhateverTheNodesAndArgument) {
  const std::vector<AXIS> grids = {
      kUp,
      kDown,
      {"NaN first", {kNaN, 1.0, 2.0, 3.0}},
      {"NaN inside", {0.0, kNaN, 2.0, 3.0}},
      {"NaN last", {0.0, 1.0, 2.0, kNaN}},
      {"NaN last, descending", {3.0, 2.0, 1.0, kNaN}},
      {"all NaN", {kNaN, kNaN, kNaN, kNaN}},
      {"+inf last", {0.0, 1.0, 2.0, kInf}},
      {"-inf first, descending", {3.0, 2.0, 1.0, -kInf}},
      {"zigzag", {0.0, 3.0, 1.0, 2.0}},
      {"zigzag down", {3.0, 0.0, 2.0, 1.0}},
      {"repeated", {1.0, 1.0, 1.0, 1.0}},
      {"two nodes NaN", {kNaN, 1.0}},
  };
  const double args[] = {kNaN, kInf, -kInf, -1.0, 0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 9.0};
  for (const AXIS& g : grids) {
    const int n = static_cast<int>(g.nodes.size());
    for (double x : args) {
      SCOPED_TRACE(testing::Message() << g.name << " x = " << x);
      EXPECT_LE(interp_search(g.nodes.data(), n, x), static_cast<unsigned>(n - 2));
      int order = 3;
      int start = 0;
      LOCATE_WINDOW(x, g.nodes.data(), &order, n, &start);
      EXPECT_GE(start, 1);
      EXPECT_LE(start, n);
    }
  }
}

TEST(InterpolationHostile, LookupsOnBrokenGridsReadNothingOutsideTheirArrays) {
  // The answers on such grids mean nothing; what counts is that every front
  // end finishes without reading past the vectors (AddressSanitizer), and
  // that a NaN argument still answers NaN.
  const std::vector<AXIS> grids = {
      {"NaN last", {0.0, 1.0, 2.0, kNaN}},
      {"NaN first", {kNaN, 3.0, 2.0, 1.0}},
      {"+inf last", {0.0, 1.0, 2.0, kInf}},
      {"zigzag", {0.0, 3.0, 1.0, 2.0}},
      {"descending", {3.0, 2.0, 1.0, 0.0}},
  };
  const double args[] = {kNaN, kInf, -kInf, -1.0, 0.5, 1.5, 2.5, 9.0};
  for (const AXIS& g : grids) {
    for (int dim = 1; dim <= 3; ++dim) {
      const std::vector<double> t(static_cast<size_t>(std::pow(4.0, dim)), 1.0);
      for (double x : args) {
        for (int flag : {0, 1}) {
          for (int order : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << g.name << " " << dim << "-D x = " << x << " flag "
                                            << flag << " order " << order);
            const double r = lookup(dim, g, g, g, t, x, x, x, flag, order);
            if (std::isnan(x)) {
              EXPECT_TRUE(std::isnan(r));
            }
          }
        }
      }
    }
  }
}

}  // namespace

// Searches started from a hint find the interval the plain search finds,
// whatever the hint (right, neighbouring, out of range, from another grid),
// on ascending and descending grids, at nodes, ends and beyond; the linear
// and bilinear values through them are the same bit for bit.
TEST(InterpolationHints, HintedSearchesAndValuesEqualThePlainOnes) {
  const std::vector<std::vector<double>> grids = {
      {-10, -5, 0, 2, 4, 8, 12, 16, 20, 25, 30, 45},
      {0.0, 0.4, 0.8, 0.9, 1.2},
      {5, 3, 1, -1},
      {1, 2}};
  std::vector<double> xs = {-20, -10, -7.5, -5, 0, 1e-12, 2, 3.999, 8, 29.99, 30, 45, 50,
                            0.4, 0.85, 1.2, 1.3, 4, 1.5, std::nan("")};
  int taken_from_hint = 0;
  for (const auto& g : grids) {
    const int n = static_cast<int>(g.size());
    for (double x : xs) {
      if (std::isnan(x)) continue;
      const unsigned want = interp_search(g.data(), n, x);
      for (unsigned start : {0u, 1u, 3u, 10u, 1000u, want, want + 1}) {
        unsigned hint = start;
        EXPECT_EQ(interp_search_from(g.data(), n, x, &hint), want) << x << " " << start;
        EXPECT_EQ(hint, want);
        if (start == want) ++taken_from_hint;
      }
    }
    std::vector<double> values(g.size()), table(g.size() * 5);
    for (size_t i = 0; i < g.size(); ++i) values[i] = std::sin(1.0 + static_cast<double>(i));
    for (size_t i = 0; i < table.size(); ++i) table[i] = std::cos(0.3 * static_cast<double>(i));
    const double gy[5] = {0.0, 0.1, 0.3, 0.35, 1.0};
    for (double x : xs) {
      for (int flag : {0, 1}) {
        unsigned hx = 7, hy = 2;
        const double a = interp_linear(g.data(), values.data(), n, x, flag);
        const double b = interp_linear_from(g.data(), values.data(), n, x, flag, &hx);
        if (std::isnan(a)) {
          EXPECT_TRUE(std::isnan(b));
        } else {
          EXPECT_EQ(a, b) << x;
        }
        for (double y : {-1.0, 0.0, 0.2, 0.35, 0.99, 1.0, 2.0}) {
          const double c = interp_bilinear(g.data(), gy, table.data(), n, 5, x, y, flag, flag);
          const double d =
              interp_bilinear_from(g.data(), gy, table.data(), n, 5, x, y, flag, flag, &hx, &hy);
          if (std::isnan(c)) {
            EXPECT_TRUE(std::isnan(d));
          } else {
            EXPECT_EQ(c, d) << x << " " << y;
          }
        }
      }
    }
  }
  EXPECT_GT(taken_from_hint, 40);
}

// ---------------------------------------------------------------------------
// The linear blend: a constant exactly constant, and within a few roundings
// of the straight line.

// Values with no short binary form, so a blend that rounds shows it.
double odd_value(int k) { return std::sin(0.7 + 1.3 * k) * 3.7 + 0.1 * k; }

TEST(InterpolationBlend, AConstantTableIsExactlyItsConstantInAndBeyondItsGrid) {
  const std::vector<double> gx = {-5.0, 15.0};  // a two-node line, as the samples' constants
  const std::vector<double> gy = {0.0, 0.35, 0.9, 1.4};
  const std::vector<double> gz = {30.0, -2.0, -30.0};
  const std::vector<double> xs = {-1e6, -40.0, -5.0, -4.999999, -1.0 / 3.0, 0.1, 5.0,
                                  7.3,  14.99, 15.0, 15.000001, 123.456, 1e6};
  for (double c : {-7.27, -1.7, 0.1, 1.0 / 3.0, 6.02e23, -1e-300}) {
    const std::vector<double> line(2, c), grid(2 * 4, c), block(2 * 4 * 3, c);
    for (double x : xs) {
      for (int flag : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "constant " << c << " x " << x << " flag " << flag);
        EXPECT_EQ(interp_linear(gx.data(), line.data(), 2, x, flag), c);
        EXPECT_EQ(interp_1d(gx.data(), line.data(), 2, x, flag, 1), c);
        const double y = 0.011 * x, z = -0.37 * x;  // in and beyond the other grids too
        EXPECT_EQ(interp_bilinear(gx.data(), gy.data(), grid.data(), 2, 4, x, y, flag, flag), c);
        EXPECT_EQ(interp_trilinear(gx.data(), gy.data(), gz.data(), block.data(), 2, 4, 3, x, y, z,
                                   flag, flag, flag),
                  c);
      }
    }
  }
}

TEST(InterpolationBlend, ABlendIsWithinAFewUlpOfTheStraightLine) {
  // The straight line through two nodes, in long double, at arguments
  // spread over the interval and beyond both ends. The blend's error is a
  // few roundings of the values' size (their difference carries theirs).
  const double g[] = {0.3, 1.7};
  for (int k = 0; k < 200; ++k) {
    const double v[] = {odd_value(k), odd_value(k + 1000)};
    for (int m = -20; m <= 120; ++m) {
      const double x = 0.3 + 1.4 * m / 100.0 + 1e-7 * k;
      const long double exact =
          v[0] + (static_cast<long double>(x) - g[0]) * (static_cast<long double>(v[1]) - v[0]) /
                     (static_cast<long double>(g[1]) - g[0]);
      const double got = interp_linear(g, v, 2, x, 1);
      const double scale = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(got)});
      EXPECT_NEAR(got, static_cast<double>(exact), 4.0 * scale * std::numeric_limits<double>::epsilon())
          << "k " << k << " x " << x;
    }
  }
}
