// Roll response of the one-degree-of-freedom roll model against its closed
// forms: p(t) = p_ss (1 - e^(-t/tau)), phi(t) = p_ss (t - tau (1 - e^(-t/tau))),
// tau = -Ix/L_p, p_ss = -L_da da/L_p; the table times, the default and
// negative aileron steps, a zero aileron derivative, the bounded search
// when the roll damping is zero, and the table search step by step against
// the direct formula.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/roll_response.h"
#include "foundation/units.h"
#include "tests/support/test_support.h"

namespace {

using units::kPi;
using units::kRadToDeg;

struct ROLL_CASE {
  const char* name;
  double cl_da, clp, sref, span, v, ix, rho, step_deg;
};

struct CLOSED_FORM {
  double tau, p_ss;  // [s], [rad/s]
  double p(double t) const { return p_ss * (1.0 - std::exp(-t / tau)); }
  double phi(double t) const { return p_ss * (t - tau * (1.0 - std::exp(-t / tau))); }
  // First time the bank passes phi_deg (bisection on the closed form).
  double time_to(double phi_deg) const {
    double lo = 0.0, hi = 1.0;
    while (phi(hi) * kRadToDeg < phi_deg) hi *= 2.0;
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      (phi(mid) * kRadToDeg < phi_deg ? lo : hi) = mid;
    }
    return hi;
  }
};

CLOSED_FORM closed_form(const ROLL_CASE& c) {
  const double step = c.step_deg == 0.0 ? 30.0 : std::fabs(c.step_deg);
  const double qsb = 0.5 * c.rho * c.v * c.v * c.sref * c.span;
  const double l_p = qsb * 0.5 * c.clp * c.span / c.v;
  const double l_da = qsb * std::fabs(c.cl_da);
  CLOSED_FORM f;
  f.tau = -c.ix / l_p;
  f.p_ss = -l_da * (step / kRadToDeg) / l_p;  // positive bank
  return f;
}

const ROLL_CASE kCases[] = {
    {"light aircraft", 0.08, -0.45, 16.2, 10.9, 55.0, 1285.0, 1.058, 10.0},
    {"fighter", -0.06, -0.3, 27.87, 9.14, 180.0, 12875.0, 0.9, 20.0},
    {"default step of 30 degrees", 0.08, -0.45, 16.2, 10.9, 55.0, 1285.0, 1.058, 0.0},
    {"negative step", 0.08, -0.45, 16.2, 10.9, 55.0, 1285.0, 1.058, -10.0},
};

TEST(RollResponse, AgreesWithTheFirstOrderClosedForms) {
  for (const ROLL_CASE& c : kCases) {
    SCOPED_TRACE(c.name);
    double in[8] = {c.cl_da, c.clp, c.sref, c.span, c.v, c.ix, c.rho, c.step_deg};
    ROLL_RESULT r;
    roll_response_compute(in, r);
    const CLOSED_FORM f = closed_form(c);
    EXPECT_EQ(in[7], c.step_deg == 0.0 ? 30.0 : c.step_deg);
    EXPECT_NEAR(r.dTR, f.tau, 1e-12 * f.tau);
    EXPECT_NEAR(r.dOmxConst, f.p_ss * kRadToDeg, 1e-9 * f.p_ss * kRadToDeg);
    EXPECT_NEAR(r.dOmxTR, f.p(f.tau) * kRadToDeg, 1e-9 * f.p_ss * kRadToDeg);
    EXPECT_NEAR(r.dOmxDotTR, f.p_ss / f.tau * std::exp(-1.0) * kRadToDeg, 1e-9 * f.p_ss * kRadToDeg);
    // Table: the bank angles and the first times they are passed.
    const double angles[4] = {30, 45, 60, 90};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(r.dPhiTab[i], angles[i]);
      const double t = f.time_to(angles[i]);
      EXPECT_NEAR(r.dTimeTab[i], t, 0.05 + 1e-3 * t) << angles[i];
      EXPECT_NEAR(r.dOmxTab[i], f.p(r.dTimeTab[i]) * kRadToDeg, 1e-6 * f.p_ss * kRadToDeg);
    }
    // History: every 0.05 s up to the first sample beyond 90 degrees.
    ASSERT_GT(r.iCount, 1);
    ASSERT_LE(r.iCount, ROLL_RESULT::kSamples);
    for (int k = 0; k < r.iCount; ++k) {
      const double t = 0.05 * (k + 1);
      EXPECT_NEAR(r.dT[k], t, 1e-12);
      // A third-order Runge-Kutta step multiplies the transient of
      // p' = -(p - p_ss)/tau by 1 + z + z^2/2 + z^3/6, z = -h/tau.
      const double z = -0.05 / f.tau;
      const double growth = 1.0 + z + z * z / 2.0 + z * z * z / 6.0;
      EXPECT_NEAR(r.dOmx[k], f.p_ss * (1.0 - std::pow(growth, k + 1)) * kRadToDeg,
                  1e-9 * f.p_ss * kRadToDeg) << k;
      EXPECT_NEAR(r.dOmx[k], f.p(t) * kRadToDeg, 0.01 * f.p_ss * kRadToDeg) << k;
      EXPECT_NEAR(r.dPhi[k], f.phi(t) * kRadToDeg, 0.05 + 0.01 * f.phi(t) * kRadToDeg) << k;
      EXPECT_NEAR(r.dOmxDot[k], f.p_ss / f.tau * std::exp(-t / f.tau) * kRadToDeg,
                  1e-9 * f.p_ss / f.tau * kRadToDeg);
      if (k + 1 < r.iCount) {
        EXPECT_LE(r.dPhi[k], 90.0);
      }
    }
    EXPECT_GT(r.dPhi[r.iCount - 1], 90.0);
  }
}

// The search's rate, taken directly from its formula at every step (one
// exponential per step), as the reference for the search the analysis runs.
struct REFERENCE_TABLE {
  double time[4], rate[4];
  int coarse_passes = 0;  // angles passed with the 0.05 s step
};

REFERENCE_TABLE reference_table(const ROLL_RESPONSE& roll) {
  const double angles[4] = {30, 45, 60, 90};
  REFERENCE_TABLE ref;
  for (int i = 0; i < 4; ++i) {
    ref.time[i] = ROLL_RESPONSE::kNeverReached_s;
    ref.rate[i] = 0.0;
  }
  const double p_ss = -roll.dLda * roll.dDa / roll.dLp;
  double t = 0.0, phi = 0.0, step = 1e-4, previous = 0.0;
  for (int i = 0; i < 4 && t < ROLL_RESPONSE::kSearchLimit_s;) {
    t += step;
    const double p = p_ss * (1.0 - std::exp(roll.dLp * t / roll.dIx));
    phi += step * p * kRadToDeg;
    if (phi > angles[i]) {
      ref.rate[i] = p * kRadToDeg;
      ref.time[i] = t;
      ref.coarse_passes += step == 0.05 ? 1 : 0;
      ++i;
    }
    if (std::fabs(p - previous) < 1e-6) step = 0.05;
    previous = p;
  }
  return ref;
}

// The table search passes the same steps as the direct formula: the same
// times and the same rates up to a few roundings, also when the steady
// rate (and the coarse step) comes before the angles are passed, and when
// the search ends on its bound with angles never passed.
TEST(RollResponse, TableSearchFollowsTheDirectFormulaStepByStep) {
  const ROLL_CASE cases[] = {
      kCases[0],
      kCases[1],
      {"steady long before 90 degrees", 0.08, -0.45, 16.2, 10.9, 55.0, 1285.0, 1.058, 3.0},
      {"90 degrees beyond the bound", 0.08, -0.45, 16.2, 10.9, 55.0, 1285.0, 1.058, 2.0},
      {"slow roll, large inertia", 0.02, -0.6, 50.0, 18.0, 80.0, 60000.0, 0.5, 5.0},
  };
  int coarse = 0, bounded = 0;
  for (const ROLL_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    ROLL_RESPONSE roll;
    roll.SetUp(c.cl_da, c.clp, c.sref, c.span, c.v, c.ix, c.rho, c.step_deg);
    ROLL_RESULT r;
    roll.Summary(r);
    roll.Table(r);
    const REFERENCE_TABLE ref = reference_table(roll);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(r.dTimeTab[i], ref.time[i]) << r.dPhiTab[i];
      EXPECT_NEAR(r.dOmxTab[i], ref.rate[i], 1e-11 * std::fabs(ref.rate[i])) << r.dPhiTab[i];
    }
    coarse += ref.coarse_passes > 0 ? 1 : 0;
    bounded += ref.time[3] == ROLL_RESPONSE::kNeverReached_s ? 1 : 0;
  }
  EXPECT_GE(coarse, 2) << "cases passing angles with the coarse step";
  EXPECT_GE(bounded, 1) << "a case ending on the search's bound";
}

TEST(RollResponse, NegativeStepEqualsItsMagnitude) {
  const ROLL_CASE& plus = kCases[0];
  const ROLL_CASE& minus = kCases[3];
  double a[8] = {plus.cl_da, plus.clp, plus.sref, plus.span, plus.v, plus.ix, plus.rho, plus.step_deg};
  double b[8] = {minus.cl_da, minus.clp, minus.sref, minus.span, minus.v, minus.ix, minus.rho, minus.step_deg};
  ROLL_RESULT ra, rb;
  roll_response_compute(a, ra);
  roll_response_compute(b, rb);
  EXPECT_EQ(ra.iCount, rb.iCount);
  EXPECT_EQ(ra.dPhi[ra.iCount - 1], rb.dPhi[rb.iCount - 1]);
  EXPECT_EQ(ra.dTimeTab[3], rb.dTimeTab[3]);
}

TEST(RollResponse, WithoutRollingMomentNothingIsReached) {
  double in[8] = {0.0, -0.45, 16.2, 10.9, 55.0, 1285.0, 1.058, 10.0};
  ROLL_RESULT r;
  roll_response_compute(in, r);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.dTimeTab[i], 1000000.0);
    EXPECT_EQ(r.dOmxTab[i], 0.0);
  }
  EXPECT_EQ(r.iCount, ROLL_RESULT::kSamples);
  EXPECT_EQ(r.dPhi[ROLL_RESULT::kSamples - 1], 0.0);
  EXPECT_NEAR(r.dT[ROLL_RESULT::kSamples - 1], 50.0, 1e-9);
}

TEST(RollResponse, ZeroDampingEndsTheSearchWithEntriesNeverReached) {
  // L_p = 0: the closed form is undefined; the search ends on its bound.
  double in[8] = {0.08, 0.0, 16.2, 10.9, 55.0, 1285.0, 1.058, 10.0};
  ROLL_RESULT r;
  roll_response_compute(in, r);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.dTimeTab[i], 1000000.0);
  // Without damping the aileron moment accelerates the roll uniformly,
  // phi = a t^2 / 2 with a = L_da da / Ix (third-order Runge-Kutta is exact
  // for it): the history stops at the first sample past 90 deg, no later.
  using units::kPi;
  const double qsb = 0.5 * in[6] * in[4] * in[4] * in[2] * in[3];
  const double accel = qsb * std::fabs(in[0]) * std::fabs(in[7]) * kPi / 180.0 / in[5];
  int expected = 1;
  while (0.5 * accel * (0.05 * expected) * (0.05 * expected) <= kPi / 2.0) ++expected;
  ASSERT_LT(expected, ROLL_RESULT::kSamples);
  EXPECT_EQ(r.iCount, expected);
  EXPECT_GT(r.dPhi[r.iCount - 1], 90.0);
  EXPECT_LE(r.dPhi[r.iCount - 2], 90.0);
}

TEST(RollResponse, SteepResponseEndsTheHistoryEarly) {
  double in[8] = {0.5, -0.05, 16.2, 10.9, 55.0, 100.0, 1.058, 30.0};
  ROLL_RESULT r;
  roll_response_compute(in, r);
  EXPECT_LT(r.iCount, 10);
  EXPECT_GT(r.dPhi[r.iCount - 1], 90.0);
}

// The result is written whole: a record that held an earlier, longer
// history ends up as a fresh one does (samples past the count cleared).
TEST(RollResponse, ReusedResultEqualsAFreshOne) {
  double slow[8] = {0.08, -0.45, 16.2, 10.9, 55.0, 1285.0, 1.058, 10.0};
  double steep[8] = {0.5, -0.05, 16.2, 10.9, 55.0, 100.0, 1.058, 30.0};
  ROLL_RESULT reused;
  roll_response_compute(slow, reused);
  const int earlier = reused.iCount;
  roll_response_compute(steep, reused);
  ROLL_RESULT fresh;
  roll_response_compute(steep, fresh);
  ASSERT_LT(fresh.iCount, earlier);
  EXPECT_EQ(reused.iCount, fresh.iCount);
  EXPECT_EQ(reused.dTR, fresh.dTR);
  for (int i = 0; i < ROLL_RESULT::kAngles; ++i) {
    EXPECT_EQ(reused.dTimeTab[i], fresh.dTimeTab[i]);
    EXPECT_EQ(reused.dOmxTab[i], fresh.dOmxTab[i]);
  }
  for (int k = 0; k < ROLL_RESULT::kSamples; ++k) {
    const bool kept = k < fresh.iCount;
    ASSERT_EQ(reused.dT[k], kept ? fresh.dT[k] : 0.0) << k;
    ASSERT_EQ(reused.dPhi[k], kept ? fresh.dPhi[k] : 0.0) << k;
    ASSERT_EQ(reused.dOmx[k], kept ? fresh.dOmx[k] : 0.0) << k;
    ASSERT_EQ(reused.dOmxDot[k], kept ? fresh.dOmxDot[k] : 0.0) << k;
  }
}

TEST(RollResponse, ReportSectionShowsTheStepAsUsed) {
  double in[8] = {0.08, -0.45, 16.2, 10.9, 55.0, 1285.0, 1.058, 0.0};
  ROLL_RESULT r;
  roll_response_compute(in, r);
  const std::string path = tarn_test::make_temp_dir("roll") + "/section.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  roll_response_report(f, 55.0, 1200.0, in[7], r);
  std::fclose(f);
  const std::string text = tarn_test::read_file(path);
  EXPECT_EQ(text.find("\n Roll response analysis results for V =   55.0 [m/s], H = 1200.0 [m]\n\n"), 0u);
  EXPECT_NE(text.find("(Delta_L =   30.0 [deg]):\n"), std::string::npos);
  char line[64];
  std::snprintf(line, sizeof line, "\n%7.3f %7.3f %7.3f %7.3f \n\n", r.dT[r.iCount - 1],
                r.dPhi[r.iCount - 1], r.dOmx[r.iCount - 1], r.dOmxDot[r.iCount - 1]);
  EXPECT_EQ(text.substr(text.size() - std::string(line).size()), line);
}

}  // namespace
