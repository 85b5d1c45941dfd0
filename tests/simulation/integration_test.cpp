// Integrators against closed forms: exactness for constant acceleration,
// the order of convergence on y' = -y, the implicit step on a linear
// system; the rate limits and the low-speed ground repair.
#include "simulation/integration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// y0' = y1, y1' = a: uniformly accelerated motion.
struct ConstantAcceleration {
  double a = 0.0;
  int calls = 0;
  void operator()(double* d, const double* s, int, double) {
    ++calls;
    d[0] = s[1];
    d[1] = a;
  }
};

// y' = -y.
struct Decay {
  void operator()(double* d, const double* s, int n, double) {
    for (int j = 0; j < n; ++j) d[j] = -s[j];
  }
};

// y' = A y with a fixed 2x2 matrix.
struct Linear2 {
  double A[2][2] = {{-3.0, 1.0}, {0.5, -2.0}};
  void operator()(double* d, const double* s, int, double) {
    d[0] = A[0][0] * s[0] + A[0][1] * s[1];
    d[1] = A[1][0] * s[0] + A[1][1] * s[1];
  }
};

template <class Step>
double decay_error(Step step, double h) {
  Decay f;
  INTEGRATION_WORK w;
  double y = 1.0, d = 0.0, out = 0.0;
  const int steps = static_cast<int>(std::lround(1.0 / h));
  for (int k = 0; k < steps; ++k) {
    step(f, &y, &d, &out, 1, h, k * h, w);
    y = out;
  }
  return std::fabs(y - std::exp(-1.0));
}

TEST(RungeKuttaGill, ExactForConstantAcceleration) {
  struct Case {
    double y0, v0, a, h;
  };
  const Case cases[] = {{0.0, 0.0, 9.80665, 0.02}, {100.0, -3.0, -2.5, 0.1}, {5.0, 70.0, 0.0, 1.0}};
  for (const Case& c : cases) {
    ConstantAcceleration f;
    f.a = c.a;
    INTEGRATION_WORK w;
    double y[2] = {c.y0, c.v0}, d[2], out[2];
    runge_kutta_gill(f, y, d, out, 2, c.h, 0.0, w);
    EXPECT_EQ(f.calls, 4);
    // Exact but for the rounding of the written coefficients, whose
    // weights sum to 1 within 2e-9.
    const double dy = std::fabs(c.v0) * c.h + std::fabs(c.a) * c.h * c.h;
    const double dv = std::fabs(c.a) * c.h;
    EXPECT_NEAR(out[0], c.y0 + c.v0 * c.h + 0.5 * c.a * c.h * c.h, 2e-9 * dy + 1e-13 * std::fabs(c.y0));
    EXPECT_NEAR(out[1], c.v0 + c.a * c.h, 2e-9 * dv + 1e-13 * std::fabs(c.v0));
  }
}

TEST(RungeKuttaGill, FourthOrderOnExponentialDecay) {
  auto rkg = [](Decay& f, const double* y, double* d, double* out, int n, double h, double t,
                INTEGRATION_WORK& w) { runge_kutta_gill(f, y, d, out, n, h, t, w); };
  // Steps large enough that the truncation error dominates the rounding of
  // the written coefficients (about 1e-9).
  const double e1 = decay_error(rkg, 0.2);
  const double e2 = decay_error(rkg, 0.1);
  const double e3 = decay_error(rkg, 0.05);
  EXPECT_LT(e1, 1e-5);
  // 2^4 = 16, approached from above as h shrinks (17.4 and 17.2 here).
  EXPECT_NEAR(e1 / e2, 16.0, 1.5);
  EXPECT_NEAR(e2 / e3, 16.0, 1.5);
}

TEST(RungeKutta3, ThirdOrderOnExponentialDecay) {
  auto rk3 = [](Decay& f, const double* y, double* d, double* out, int n, double h, double t,
                INTEGRATION_WORK& w) { runge_kutta3(f, y, d, out, n, h, t, w); };
  const double e1 = decay_error(rk3, 0.1);
  const double e2 = decay_error(rk3, 0.05);
  EXPECT_NEAR(e1 / e2, 8.0, 0.8);
}

TEST(ImplicitStep, SolvesTheLinearisedSystemOfALinearModel) {
  // For y' = A y: (I/h - 0.55 A) delta = A y, written out with Cramer's rule.
  Linear2 f;
  INTEGRATION_WORK w;
  const double h = 0.02;
  const double y[2] = {1.0, -2.0};
  double fd[2], out[2], jac[4];
  ASSERT_EQ(implicit_step(f, y, fd, out, 2, h, 0.0, w, jac), 0);
  const double m00 = 1.0 / h - 0.55 * f.A[0][0], m01 = -0.55 * f.A[0][1];
  const double m10 = -0.55 * f.A[1][0], m11 = 1.0 / h - 0.55 * f.A[1][1];
  const double r0 = f.A[0][0] * y[0] + f.A[0][1] * y[1];
  const double r1 = f.A[1][0] * y[0] + f.A[1][1] * y[1];
  const double det = m00 * m11 - m01 * m10;
  EXPECT_NEAR(out[0], y[0] + (r0 * m11 - m01 * r1) / det, 1e-9);
  EXPECT_NEAR(out[1], y[1] + (m00 * r1 - m10 * r0) / det, 1e-9);
  // The Jacobian kept row-major, and the derivatives left at the result.
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(jac[k * 2 + i], f.A[k][i], 1e-6);
  EXPECT_NEAR(fd[0], f.A[0][0] * out[0] + f.A[0][1] * out[1], 1e-12);
}

TEST(ImplicitStep, SettlesAStiffSystemThatExplicitStepsCannot) {
  // y' = -1000 (y - 1): an explicit step of 0.02 s diverges, the implicit
  // step contracts towards 1 by the factor 1 - h lambda / (1 - 0.55 h lambda).
  struct Stiff {
    void operator()(double* d, const double* s, int, double) { d[0] = -1000.0 * (s[0] - 1.0); }
  } f;
  INTEGRATION_WORK w;
  double y = 0.0, d = 0.0, out = 0.0;
  const double h = 0.02, lambda = -1000.0;
  const double factor = 1.0 - (-h * lambda) / (1.0 - 0.55 * h * lambda);
  for (int k = 0; k < 50; ++k) {
    const double before = y;
    ASSERT_EQ(implicit_step(f, &y, &d, &out, 1, h, 0.0, w), 0);
    EXPECT_NEAR(out - 1.0, (before - 1.0) * factor, 1e-6);
    y = out;
  }
  EXPECT_NEAR(y, 1.0, 1e-3);
}

TEST(ImplicitStep, ExtraPerturbationBracketsEveryColumn) {
  struct Recorder {
    std::vector<int> perturbed, restored;
    void Perturb(int i, double delta) {
      perturbed.push_back(i);
      EXPECT_DOUBLE_EQ(delta, 1e-6);
    }
    void Restore(int i) { restored.push_back(i); }
  } extra;
  Linear2 f;
  INTEGRATION_WORK w;
  double y[2] = {0.5, 0.25}, fd[2], out[2];
  implicit_step(f, y, fd, out, 2, 0.01, 0.0, w, nullptr, &extra);
  EXPECT_EQ(extra.perturbed, (std::vector<int>{0, 1}));
  EXPECT_EQ(extra.restored, (std::vector<int>{0, 1}));
}

TEST(ImplicitStep, SingularSystemLeavesTheState) {
  // J = 0 and 1/h below the pivot tolerance 1e-15.
  const double h = 1e20;
  struct Singular {
    void operator()(double* d, const double*, int, double) { d[0] = 3.0; }
  } f;
  INTEGRATION_WORK w;
  double y = 2.0, d = 0.0, out = 0.0;
  testing::internal::CaptureStderr();
  EXPECT_NE(implicit_step(f, &y, &d, &out, 1, h, 0.0, w), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_DOUBLE_EQ(out, 2.0);
}

TEST(StateRepairs, BodyRatesAreLimitedTo6RadPerSecond) {
  double s[6] = {50.0, 1.0, 2.0, 7.0, -8.0, 5.5};
  clamp_body_rates(s);
  EXPECT_DOUBLE_EQ(s[3], 6.0);
  EXPECT_DOUBLE_EQ(s[4], -6.0);
  EXPECT_DOUBLE_EQ(s[5], 5.5);
  EXPECT_DOUBLE_EQ(s[0], 50.0);
}

TEST(StateRepairs, GroundRepairTable) {
  struct Case {
    const char* name;
    std::vector<double> distances;
    double s[6];
    int expected_flag;
    double expected[6];
  };
  const Case cases[] = {
      {"at rest on the wheels", {5.0, -0.02, -0.03}, {0.0005, 0.0002, 0.0001, 0.001, -0.0015, 0.003},
       1, {0.0, 0.0, 0.0001, 0.0, 0.0, 0.003}},
      {"creeping: v cleared, u kept", {5.0, -0.02, -0.03}, {0.005, 0.002, 0.0, 0.0, 0.0, 0.0},
       1, {0.005, 0.0, 0.0, 0.0, 0.0, 0.0}},
      {"rolling: nothing cleared", {5.0, -0.02, -0.03}, {10.0, 0.1, 0.0, 0.001, 0.0, 0.0},
       1, {10.0, 0.1, 0.0, 0.001, 0.0, 0.0}},
      {"one wheel in the air: no clamps", {-1.0, -0.02, 0.005}, {0.0005, 0.0002, 0.0, 0.001, 0.0, 0.0},
       1, {0.0005, 0.0002, 0.0, 0.001, 0.0, 0.0}},
      {"first wheel is not consulted", {-1.0, 0.5, 0.6}, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
       0, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
      {"single wheel: no flag, always clamped", {0.3}, {0.0005, 0.0002, 0.0, 0.001, 0.0, 0.0},
       0, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    double s[6];
    for (int j = 0; j < 6; ++j) s[j] = c.s[j];
    EXPECT_EQ(ground_repair(s, c.distances.data(), static_cast<int>(c.distances.size())),
              c.expected_flag)
        << c.name;
    for (int j = 0; j < 6; ++j) EXPECT_DOUBLE_EQ(s[j], c.expected[j]) << c.name << " s[" << j << "]";
  }
}

TEST(StateRepairs, CountNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[5] = {1.0, nan, 3.0, nan, std::numeric_limits<double>::infinity()};
  EXPECT_EQ(count_nan(values, 5), 2);
  EXPECT_EQ(count_nan(values, 1), 0);
}

// any_nan against a plain element-by-element test, for every length up to
// nine and a NaN, an infinity or both at every position.
TEST(StateRepairs, AnyNaNFindsEveryNaNAndNoInfinity) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double specials[] = {nan, inf, -inf, -nan};
  for (int n = 0; n <= 9; ++n) {
    std::vector<double> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) values[static_cast<size_t>(i)] = 1.5 * i - 4.0;
    EXPECT_FALSE(any_nan(values.data(), n)) << n;
    for (int at = 0; at < n; ++at) {
      for (double special : specials) {
        std::vector<double> v = values;
        v[static_cast<size_t>(at)] = special;
        bool expected = false;
        for (double x : v) expected = expected || std::isnan(x);
        EXPECT_EQ(any_nan(v.data(), n), expected) << n << " " << at << " " << special;
        // An infinity elsewhere does not hide the NaN, nor make one.
        v[static_cast<size_t>(n - 1 - at)] = inf;
        expected = false;
        for (double x : v) expected = expected || std::isnan(x);
        EXPECT_EQ(any_nan(v.data(), n), expected) << n << " " << at << " " << special;
      }
    }
  }
}

}  // namespace
