// The augmentation channel and the actuator on their own: state indices, the
// laws of each augmentation type, inert channels when off, exact zeros for
// tiny rates, zero time constants, and the authority limit of the
// augmentation increment.
#include "foundation/units.h"
#include "simulation/control_channels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/actuator.h"

namespace {

using units::kRadToDeg;
// Fed rate indices, all below the base index 12 given to Init, so a lag state at 12 or above never
// overlaps the signal it reads.
constexpr int kP = 3, kQ = 4, kR = 5;

TEST(SasChannel, OnlyLaggedTypesTakeAStateIndex) {
  struct Case {
    int type;
    int running0;
    int expected_states;
  };
  const Case cases[] = {{SAS_CHANNEL::PROPORTIONAL, 3, 0}, {SAS_CHANNEL::LAG, 3, 1},
                        {SAS_CHANNEL::PROPORTIONAL_LAG, 4, 1}, {7, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SAS_CHANNEL sas;
    int running = c.running0;
    sas.Init(c.type, 12, running, kQ, 0.8, 0.25);
    EXPECT_EQ(running, c.running0 + c.expected_states);
    EXPECT_EQ(sas.NStates, c.expected_states);
    EXPECT_EQ(sas.On, 0);
    EXPECT_EQ(sas.Fed, kQ);
    if (c.expected_states) {
      EXPECT_EQ(sas.Index[0], 12 + c.running0);
      EXPECT_DOUBLE_EQ(sas.c1, -1.0 / 0.25);
      EXPECT_DOUBLE_EQ(sas.c2, 0.8 / 0.25);
    } else {
      EXPECT_EQ(sas.Index, nullptr);
      EXPECT_DOUBLE_EQ(sas.c1, 0.8);
      EXPECT_DOUBLE_EQ(sas.c2, 0.0);
    }
  }
}

// With these numbers the proportional law gives 0.01 + 0.18 = 0.19, the lag adds its state for
// 0.06, and proportional-lag adds both for 0.24. The lagged rate is (0.18 - 0.05)/0.2 = 0.65.
TEST(SasChannel, LawsOfEachTypeWhenOnAndNothingWhenOff) {
  const double K = 0.6, T = 0.2, y = 0.3, x = 0.05, u0 = 0.01;
  struct Case {
    int type;
    double expected_u;      // closed forms of the three types
    double expected_rate;   // (K y - x) / T for the lagged types
  };
  const Case cases[] = {
      {SAS_CHANNEL::PROPORTIONAL, u0 + K * y, 0.0},
      {SAS_CHANNEL::LAG, u0 + x, (K * y - x) / T},
      {SAS_CHANNEL::PROPORTIONAL_LAG, u0 + K * y + x, (K * y - x) / T},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SAS_CHANNEL sas;
    int running = 0;
    sas.Init(c.type, 12, running, kP, K, T);
    // Index 12 holds the lag state, and the -9 fill shows which entries Derivatives writes.
    std::vector<double> s(13, 0.0), d(13, -9.0);
    s[kP] = y;
    if (sas.HasState()) s[sas.Index[0]] = x;
    // Off: nothing.
    double u = u0;
    sas.Output(u, s.data());
    EXPECT_EQ(u, u0);
    // When off, a lagged channel still writes an exact zero rate, which freezes its state.
    sas.Derivatives(d.data(), s.data());
    if (sas.HasState()) {
      EXPECT_EQ(d[sas.Index[0]], 0.0);
    }
    // On.
    sas.On = 1;
    sas.Output(u, s.data());
    EXPECT_NEAR(u, c.expected_u, 1e-15);
    d.assign(13, -9.0);
    sas.Derivatives(d.data(), s.data());
    if (sas.HasState()) {
      EXPECT_NEAR(d[sas.Index[0]], c.expected_rate, 1e-14);
    } else {
      for (double v : d) EXPECT_EQ(v, -9.0);  // no state, nothing written
    }
    // Reset zeroes the lag state only.
    sas.Reset(s.data());
    EXPECT_EQ(s[12], 0.0);
    EXPECT_EQ(s[kP], y);
  }
}

// The rate 1e-22 / 0.5 = 2e-22 comes out as an exact zero, and the fill of 1 shows the entry was
// written.
TEST(SasChannel, TinyRatesAreExactZerosAndZeroTimeConstantsFollowAtOnce) {
  SAS_CHANNEL lag;
  int running = 0;
  lag.Init(SAS_CHANNEL::LAG, 12, running, kR, 1.0, 0.5);
  lag.On = 1;
  std::vector<double> s(13, 0.0), d(13, 1.0);
  s[kR] = 1e-22;
  lag.Derivatives(d.data(), s.data());
  EXPECT_EQ(d[12], 0.0);

  struct Case {
    int type;
    double expected_increment;  // K y from the lag that has already settled
  };
  const double K = 0.4, y = 0.2;
  const Case cases[] = {{SAS_CHANNEL::LAG, K * y}, {SAS_CHANNEL::PROPORTIONAL_LAG, 2.0 * K * y}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SAS_CHANNEL sas;
    running = 0;
    // With T = 0 the state rate is zero, yet Output returns K y as if the lag had settled. That is
    // 0.08 for the lag and 0.16 for proportional-lag, which adds K y twice.
    sas.Init(c.type, 12, running, kR, K, 0.0);
    sas.On = 1;
    s.assign(13, 0.0);
    s[kR] = y;
    d.assign(13, 1.0);
    sas.Derivatives(d.data(), s.data());
    EXPECT_EQ(d[12], 0.0);
    double u = 0.0;
    sas.Output(u, s.data());
    EXPECT_NEAR(u, c.expected_increment, 1e-15);
  }
}

// The increment u - delta is first cut to |A| range / 100 degrees, then the total is cut to plus
// or minus |A| range degrees. With A 2 and range 10, 30.5 deg becomes 30.2 and then 20.
TEST(SasAuthority, IncrementIsCutToTheRangeOfTheSurfaceTravel) {
  struct Case {
    const char* name;
    double delta_deg, increment_deg, gain, range;
    double expected_deg;
  };
  // |A| range / 100: 25 * 5 / 100 = 1.25 deg.
  const Case cases[] = {
      {"inside", 2.0, 0.7, -25.0, 5.0, 2.7},
      {"above", 2.0, 3.0, -25.0, 5.0, 3.25},
      {"below", -1.0, -4.0, 25.0, 5.0, -2.25},
      {"zero range", 3.0, 1.0, 25.0, 0.0, 0.0},  // the second bound |A| 0 deg holds it at 0
      {"second bound |A| range deg", 30.0, 0.5, 2.0, 10.0, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The total command goes in as radians and the current deflection as degrees; the result is in
    // radians.
    const double u = (c.delta_deg + c.increment_deg) / kRadToDeg;
    EXPECT_NEAR(kRadToDeg * sas_authority_limit(u, c.delta_deg, c.gain, c.range), c.expected_deg,
                1e-12);
  }
}

// Reset takes degrees and stores radians, both in the state and in dCommand. When on, the rate is
// (gain * command - state)/T for the command given to Derivatives. When off, the rate is zero and
// Output leaves delta alone.
TEST(Actuator, FirstOrderLagAndItsZeroTimeConstant) {
  ACTUATOR act;
  int running = 2;
  act.Init(12, running, 1.2, 0.05);
  EXPECT_EQ(act.Index[0], 14);
  EXPECT_EQ(running, 3);
  std::vector<double> s(15, 0.0), d(15, 5.0);
  act.Reset(s.data(), 2.0, 3.0);
  EXPECT_NEAR(s[14], 2.0 / kRadToDeg, 1e-15);
  EXPECT_NEAR(act.dCommand, 3.0 / kRadToDeg, 1e-15);
  act.Derivatives(d.data(), s.data(), 0.1);
  EXPECT_EQ(d[14], 0.0);  // off
  double delta = 7.0;
  // Output gives the state in degrees; flag 1 clamps it to the limits, so a 30 deg state comes out
  // as 20.
  act.Output(delta, s.data(), -20.0, 20.0, 0);
  EXPECT_EQ(delta, 7.0);
  act.On = 1;
  act.Derivatives(d.data(), s.data(), 0.1);
  EXPECT_NEAR(d[14], (1.2 * 0.1 - s[14]) / 0.05, 1e-12);
  act.Output(delta, s.data(), -20.0, 20.0, 0);
  EXPECT_NEAR(delta, 2.0, 1e-12);
  s[14] = 30.0 / kRadToDeg;
  act.Output(delta, s.data(), -20.0, 20.0, 1);
  EXPECT_EQ(delta, 20.0);

  ACTUATOR direct;
  running = 0;
  // With T = 0, Output is gain * command directly: 0.5 * 0.2 rad, about 5.73 deg.
  direct.Init(12, running, 0.5, 0.0);
  direct.On = 1;
  direct.Derivatives(d.data(), s.data(), 0.2);
  EXPECT_EQ(d[12], 0.0);
  direct.Output(delta, s.data(), -20.0, 20.0, 0);
  EXPECT_NEAR(delta, 0.5 * 0.2 * kRadToDeg, 1e-12);
}

}  // namespace
