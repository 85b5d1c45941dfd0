// The pilot channel on its own: state indices and coefficients, the
// derivative laws against the transfer function written out in the test, an
// inert channel when off, holding a variable at its reference in a closed
// loop with a simple plant, guards for zero lag and delay times, and the end
// of the program for a base state count other than 12.
#include "simulation/pilot_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "simulation/white_noise.h"

namespace {

constexpr int kBase = 12;
constexpr int kStates = kBase + 5;
constexpr int kV = 1, kPhi = 9, kTheta = 10, kU = 0;

PILOT_PAR params(double k, double tau1, double tau2, double tau3, double t, double omega,
                 double zeta, double w) {
  PILOT_PAR p;
  p.Set(k, tau1, tau2, tau3, t, omega, zeta, w);
  return p;
}

// A quiet pilot channel (the traced allocations are swallowed).
struct CHANNEL {
  PILOT_MODEL m;
  explicit CHANNEL(int controlled, const PILOT_PAR& p, int running0 = 0) {
    testing::internal::CaptureStderr();
    int running = running0;
    m.Init(kBase, running, controlled, p);
    testing::internal::GetCapturedStderr();
  }
};

TEST(PilotModel, InitTakesFiveIndicesAndFormsTheCoefficients) {
  struct Case {
    double k, tau1, tau2, tau3;
    int running;
  };
  const Case cases[] = {
      {1.0, 0.1, 0.2, 0.5, 0}, {2.5, 0.3, 0.05, 0.0, 5}, {0.0, 1.0, 1.0, 1.0, 10}};
  for (const Case& c : cases) {
    PILOT_MODEL m;
    int running = c.running;
    testing::internal::CaptureStderr();
    m.Init(kBase, running, kTheta, params(c.k, c.tau1, c.tau2, c.tau3, 0.05, 3.2, 4.43, 0.5));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(running, c.running + 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.Index[i], kBase + c.running + i);
    const double t12 = c.tau1 * c.tau2;
    EXPECT_DOUBLE_EQ(m.a0, 1.0 / t12);
    EXPECT_DOUBLE_EQ(m.a1, (c.tau1 + c.tau2) / t12);
    EXPECT_DOUBLE_EQ(m.b0, c.k / t12);
    EXPECT_DOUBLE_EQ(m.b1, c.k * c.tau3 / t12);
    EXPECT_EQ(m.On, 0);
    EXPECT_EQ(m.NBase, 12);
    EXPECT_EQ(m.NOwn, 5);
    ASSERT_NE(m.Par, nullptr);
    EXPECT_DOUBLE_EQ(m.Par->Tau2, c.tau2);
    ASSERT_NE(m.WhiteNoise, nullptr);
    EXPECT_DOUBLE_EQ(m.WhiteNoise->StartTime, 0.0);
  }
}

TEST(PilotModelDeathTest, ABaseCountOtherThanTwelveEndsTheProgramWithFailure) {
  const PILOT_PAR p = params(1.0, 0.1, 0.1, 0.5, 0.05, 3.2, 4.43, 0.0);
  for (int base : {11, 13, 0}) {
    EXPECT_EXIT(
        {
          PILOT_MODEL m;
          int running = 0;
          m.Init(base, running, kTheta, p);
        },
        testing::ExitedWithCode(EXIT_FAILURE), "needs 12 base states");
  }
}

TEST(PilotModel, OffChannelHasZeroDerivativesAndLeavesTheCommand) {
  CHANNEL c(kTheta, params(1.0, 0.1, 0.1, 0.5, 0.05, 3.2, 4.43, 0.5));
  std::vector<double> s(kStates, 0.3), d(kStates, 7.0);
  c.m.Derivatives(d.data(), s.data(), 0.1);
  for (int i = 12; i < kStates; ++i) EXPECT_EQ(d[i], 0.0) << i;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(d[i], 7.0) << i;  // not its business
  double u = 0.25;
  c.m.Output(u, s.data());
  EXPECT_EQ(u, 0.25);
}

TEST(PilotModel, DerivativesFollowDelayLeadLagAndRemnantLaws) {
  const double K = 1.7, t1 = 0.15, t2 = 0.4, t3 = 0.6, T = 0.08, om = 3.2, ze = 4.43, W = 0.5;
  struct Case {
    const char* name;
    int controlled;
    double value;      // current value of the held variable
    double reference;  // what the reference holds for it
    bool attitude;     // compared through the attitude argument
  };
  const Case cases[] = {
      {"pitch angle", kTheta, 0.05, 0.12, true},
      {"roll angle", kPhi, -0.3, 0.1, true},
      {"lateral velocity held at 0", kV, 2.5, 0.0, false},
      {"other state: its reference value", kU, 51.0, 55.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHANNEL ch(c.controlled, params(K, t1, t2, t3, T, om, ze, W));
    std::vector<double> s(kStates, 0.0);
    // Reference: the state 55 m/s, v = 4 (ignored), attitude of the case.
    s[kU] = 55.0;
    s[kV] = 4.0;
    const double ref_att[3] = {c.controlled == kPhi ? c.reference : 0.0,
                               c.controlled == kTheta ? c.reference : 0.0, 0.0};
    ch.m.SetReference(s.data(), ref_att[0], ref_att[1], ref_att[2]);
    ch.m.On = 1;
    // Current state: the held variable moved; own states set.
    const double x[5] = {0.01, -0.02, 0.003, 0.04, 0.2};
    for (int k = 0; k < 5; ++k) s[ch.m.Index[k]] = x[k];
    double attitude[3] = {0.0, 0.0, 0.0};
    if (c.attitude) {
      attitude[c.controlled - kPhi] = c.value;
      s[c.controlled] = 9.0;  // the earth-axes angle of the state is not compared
    } else {
      s[c.controlled] = c.value;
    }
    const double t = 0.0123;
    std::vector<double> d(kStates, 0.0);
    ch.m.Derivatives(d.data(), s.data(), t, attitude);

    WHITE_NOISE noise;
    const double n = noise.Value(t);
    // The lateral velocity's error is v itself (held through the rudder,
    // whose positive deflection raises v).
    const double e = c.controlled == kV ? c.value : c.reference - c.value;
    const double ed = x[4] - e;
    const double t12 = t1 * t2;
    EXPECT_NEAR(d[ch.m.Index[4]], (2.0 / T) * (2.0 * e - x[4]), 1e-12);
    EXPECT_NEAR(d[ch.m.Index[0]], -(t1 + t2) / t12 * x[0] + x[1] + K * t3 / t12 * ed, 1e-12);
    EXPECT_NEAR(d[ch.m.Index[1]], K / t12 * ed - x[0] / t12, 1e-12);
    EXPECT_NEAR(d[ch.m.Index[2]], x[3], 1e-15);
    EXPECT_NEAR(d[ch.m.Index[3]], -ze * x[3] - om * om * x[2] + W * n, 1e-12);
    double u = 0.1;
    ch.m.Output(u, s.data());
    EXPECT_NEAR(u, 0.1 - x[0] - x[2], 1e-15);
  }
}

TEST(PilotModel, SetReferenceZeroesOwnStatesAndKeepsTheBaseStates) {
  CHANNEL ch(kTheta, params(1.0, 0.1, 0.1, 0.5, 0.05, 3.2, 4.43, 0.0), 5);
  std::vector<double> s(kStates + 5, 1.5);
  for (int i = 0; i < 12; ++i) s[i] = i * 0.5;
  ch.m.SetReference(s.data(), 0.1, 0.2, 0.3);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(ch.m.Reference[i], i * 0.5);
  EXPECT_EQ(ch.m.RefAttitude[0], 0.1);
  EXPECT_EQ(ch.m.RefAttitude[1], 0.2);
  EXPECT_EQ(ch.m.RefAttitude[2], 0.3);
  for (int i = 12; i < 17; ++i) EXPECT_EQ(s[i], 1.5);  // another channel's states
  for (int i = 17; i < 22; ++i) EXPECT_EQ(s[i], 0.0);
}

// Plant of the closed-loop tests: the held variable y changes at -g times
// the command, the command being the pilot's correction alone (g > 0 for
// the attitudes: a positive elevator or aileron lowers them; g < 0 for
// the lateral velocity: a positive rudder raises it).
struct LOOP {
  CHANNEL ch;
  int y_index;
  double g;
  LOOP(int y, const PILOT_PAR& p, double gain) : ch(y, p), y_index(y), g(gain) {}
  void Rhs(const std::vector<double>& s, std::vector<double>& d, double t) {
    const double attitude[3] = {s[kPhi], s[kTheta], s[11]};
    ch.m.Derivatives(d.data(), s.data(), t, attitude);
    double u = 0.0;
    ch.m.Output(u, s.data());
    d[y_index] = -g * u;
  }
  // Classic fourth-order Runge-Kutta over the duration.
  void Fly(std::vector<double>& s, double duration, double h) {
    std::vector<double> k1(kStates), k2(kStates), k3(kStates), k4(kStates), y(kStates);
    const int steps = static_cast<int>(std::lround(duration / h));
    for (int n = 0; n < steps; ++n) {
      const double t = n * h;
      Rhs(s, k1, t);
      for (int i = 0; i < kStates; ++i) y[i] = s[i] + 0.5 * h * k1[i];
      Rhs(y, k2, t + 0.5 * h);
      for (int i = 0; i < kStates; ++i) y[i] = s[i] + 0.5 * h * k2[i];
      Rhs(y, k3, t + 0.5 * h);
      for (int i = 0; i < kStates; ++i) y[i] = s[i] + h * k3[i];
      Rhs(y, k4, t + h);
      for (int i = 0; i < kStates; ++i) s[i] += h / 6.0 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
    }
  }
};

TEST(PilotModel, ClosedLoopDrivesTheHeldVariableToItsReference) {
  struct Case {
    const char* name;
    int held;
    double at_switch_on;  // value when the reference is taken
    double disturbed;     // value after the disturbance
    double target;
    PILOT_PAR p;
  };
  const Case cases[] = {
      {"lateral velocity from 3 m/s", kV, 3.0, 3.0, 0.0,
       params(1.0, 0.1, 0.1, 0.5, 0.05, 3.2, 4.43, 0.0)},
      {"lateral velocity from -8 m/s", kV, -8.0, -6.0, 0.0,
       params(2.0, 0.2, 0.1, 0.4, 0.1, 3.2, 4.43, 0.0)},
      {"pitch angle back to 0.1 rad", kTheta, 0.1, 0.25, 0.1,
       params(1.0, 0.1, 0.1, 0.5, 0.05, 3.2, 4.43, 0.0)},
      {"roll angle, no delay, no lag", kPhi, -0.2, 0.3, -0.2,
       params(1.5, 0.0, 0.0, 0.5, 0.0, 3.2, 4.43, 0.0)},
      {"lateral velocity, one lag time 0", kV, 1.0, 1.0, 0.0,
       params(1.0, 0.0, 0.2, 0.0, 0.05, 3.2, 4.43, 0.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LOOP loop(c.held, c.p, c.held == kV ? -1.0 : 1.0);
    std::vector<double> s(kStates, 0.0);
    s[c.held] = c.at_switch_on;
    loop.ch.m.SetReference(s.data(), s[kPhi], s[kTheta], s[11]);
    loop.ch.m.On = 1;
    s[c.held] = c.disturbed;
    loop.Fly(s, 20.0, 0.002);
    for (double x : s) ASSERT_TRUE(std::isfinite(x));
    EXPECT_NEAR(s[c.held], c.target, 1e-4 * std::fabs(c.disturbed - c.target) + 1e-12);
  }
}

TEST(PilotModel, ZeroDelayAndLagTimesGiveTheStaticGain) {
  // tau1 = tau2 = T = 0: the correction is K times the undelayed error.
  CHANNEL ch(kV, params(2.0, 0.0, 0.0, 0.5, 0.0, 3.2, 4.43, 0.0));
  EXPECT_FALSE(ch.m.HasLag());
  EXPECT_FALSE(ch.m.HasDelay());
  std::vector<double> s(kStates, 0.0), d(kStates, 1.0);
  ch.m.SetReference(s.data(), 0.0, 0.0, 0.0);
  ch.m.On = 1;
  s[kV] = 1.5;
  ch.m.Derivatives(d.data(), s.data(), 0.0);
  for (int k : {0, 1, 4}) EXPECT_EQ(d[ch.m.Index[k]], 0.0);
  double u = 0.0;
  ch.m.Output(u, s.data());
  EXPECT_DOUBLE_EQ(u, -2.0 * 1.5);  // the lateral velocity's error is v itself
}

TEST(PilotModel, AttitudeErrorIsTakenTheShortWayRound) {
  CHANNEL ch(kPhi, params(1.0, 0.1, 0.1, 0.5, 0.05, 3.2, 4.43, 0.0));
  std::vector<double> s(kStates, 0.0);
  const double pi = 3.14159265358979323846;
  ch.m.SetReference(s.data(), pi - 0.1, 0.0, 0.0);
  const double attitude[3] = {-pi + 0.05, 0.0, 0.0};
  EXPECT_NEAR(ch.m.Error(s.data(), attitude), -0.15, 1e-12);
}

TEST(PilotPar, DefaultsAndCopy) {
  PILOT_PAR a;
  a.Defaults();
  const double expected[8] = {0.5, 0.1, 0.1, 0.5, 0.05, 3.2, 4.43, 0.5};
  const double got[8] = {a.K, a.Tau1, a.Tau2, a.Tau3, a.T, a.Omega, a.Zeta, a.W};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], expected[i]) << i;
  PILOT_PAR b;
  b.Copy(a);
  EXPECT_EQ(b.Zeta, 4.43);
  EXPECT_EQ(b.T, 0.05);
}

}  // namespace
