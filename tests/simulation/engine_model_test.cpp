// POWER_TABLE: thrust of the four engine types against the engine laws
// with the standard-atmosphere density ratio worked out here, the table
// grid, and the hand-over to the thrust characteristic.
#include "simulation/engine_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Troposphere of the standard atmosphere: density ratio and speed of sound
// at geometric altitude h [m].
struct ISA {
  double sigma;
  double a;
};
ISA isa(double h) {
  const double r0 = 6356766.0;
  const double H = r0 * h / (r0 + h);  // geopotential altitude
  const double T = 288.15 - 0.0065 * H;
  const double R = 287.05287;
  return {std::pow(T / 288.15, 9.80665 / (R * 0.0065) - 1.0), std::sqrt(1.4 * R * T)};
}

constexpr double kTmax = 24000.0;  // N
constexpr double kPmax = 850.0;    // kW
constexpr double kN = 0.8;         // altitude thrust factor
constexpr double kF = 0.12;        // altitude power factor

POWER_TABLE& engine(POWER_TABLE& t, int type, double bpr = 0.0) {
  t.Build(0, 100, 100, 0, 0.05, 0.05, type, kTmax, kPmax, bpr, kF, kN);
  return t;
}

}  // namespace

TEST(EngineModel, ThrustOfEveryTypeFollowsItsLaw) {
  struct CASE {
    const char* name;
    int type;
    double bpr;
    double h, ma;
  };
  const CASE cases[] = {
      {"turbo jet, static sea level", ENGINE_TURBO_JET, 0, 0, 0},
      {"turbo jet, 8 km Ma 0.8", ENGINE_TURBO_JET, 0, 8000, 0.8},
      {"unknown type flies as a jet", 7, 0, 3000, 0.5},
      {"turbo prop, static sea level", ENGINE_TURBO_PROP, 0, 0, 0},
      {"turbo prop, 5 km Ma 0.4", ENGINE_TURBO_PROP, 0, 5000, 0.4},
      {"piston, sea level Ma 0.2", ENGINE_PISTON_PROP, 0, 0, 0.2},
      {"piston, 3 km Ma 0.25", ENGINE_PISTON_PROP, 0, 3000, 0.25},
      {"turbo fan BPR 4.5, 6 km Ma 0.7", ENGINE_TURBO_FAN, 4.5, 6000, 0.7},
      {"turbo fan BPR 12, sea level Ma 0.3", ENGINE_TURBO_FAN, 12, 0, 0.3},
      {"turbo fan BPR 0, 2 km Ma 0.6", ENGINE_TURBO_FAN, 0, 2000, 0.6},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    POWER_TABLE t;
    engine(t, c.type, c.bpr);
    const ISA s = isa(c.h);
    const double V = std::max(10.0, s.a * c.ma);
    double want = 0;
    switch (c.type) {
      case ENGINE_TURBO_PROP: want = 1000 * kPmax * std::pow(s.sigma, kN) * 0.8 / V; break;
      case ENGINE_PISTON_PROP: want = 1000 * kPmax * (s.sigma - kF) / (1 - kF) * 0.8 / V; break;
      case ENGINE_TURBO_FAN: {
        // Mach lapse 0.3 at BPR 1 rising to 0.65 at BPR 8, flat beyond.
        const double lapse = c.bpr >= 8 ? 0.65 : 0.3 + (c.bpr - 1) * 0.35 / 7;
        want = kTmax * std::pow(s.sigma, kN) * (1 - lapse * c.ma);
        break;
      }
      default: want = kTmax * std::pow(s.sigma, kN) * (1 - 0.605 * c.ma + 0.725 * c.ma * c.ma);
    }
    EXPECT_NEAR(t.Value(c.h, c.ma), want, 1e-3 * want);
  }

  // The two sea-level static figures exactly.
  POWER_TABLE jet, prop;
  EXPECT_DOUBLE_EQ(engine(jet, ENGINE_TURBO_JET).Value(0, 0), kTmax);
  EXPECT_DOUBLE_EQ(engine(prop, ENGINE_TURBO_PROP).Value(0, 0), 1000 * kPmax * 0.8 / 10);
}

TEST(EngineModel, PistonPowerRunsOutWhereSigmaEqualsTheFactor) {
  POWER_TABLE t;
  STD_ATMOSPHERE atm;
  atm.Compute(0);
  const double rho0 = atm.rho;
  atm.Compute(6000);
  const double f = atm.rho / rho0;  // the factor equals sigma at 6 km
  t.Build(0, 100, 100, 0, 0.05, 0.05, ENGINE_PISTON_PROP, 0, kPmax, 0, f, 0);
  EXPECT_NEAR(t.Value(6000, 0.2), 0.0, 1e-9);
  EXPECT_GT(t.Value(5000, 0.2), 1000.0);
  // Higher up the model would give negative power: no thrust at all.
  EXPECT_EQ(t.Value(9000, 0.2), 0.0);
  // A factor of 1 or more leaves no power anywhere.
  t.Build(0, 100, 100, 0, 0.05, 0.05, ENGINE_PISTON_PROP, 0, kPmax, 0, 1.0, 0);
  EXPECT_EQ(t.Value(0, 0.2), 0.0);
  // A turbo fan past the Mach number where its lapse law reaches zero.
  t.Build(0, 100, 100, 0, 0.05, 0.05, ENGINE_TURBO_FAN, kTmax, 0, 8, 0, kN);
  EXPECT_EQ(t.Value(0, 1.0 / 0.65 + 0.1), 0.0);
}

TEST(EngineModel, GridStepsAndPointCounts) {
  struct CASE {
    const char* name;
    double h0, h1, hs, m0, m1, ms;
    int nh, nma;
    double h_step, ma_step;
  };
  const CASE cases[] = {
      {"whole steps", 0, 12000, 500, 0, 1.0, 0.25, 25, 5, 500, 0.25},
      {"small steps raised", 0, 1000, 50, 0, 0.5, 0.01, 11, 11, 100, 0.05},
      {"range shorter than a step", 0, 50, 100, 0.2, 0.22, 0.05, 2, 2, 100, 0.05},
      {"empty range", 3000, 3000, 200, 0.5, 0.5, 0.1, 2, 2, 200, 0.1},
      {"reversed range", 5000, 1000, 1000, 0.8, 0.2, 0.2, 2, 2, 1000, 0.2},
      {"partial last step dropped", 100, 1050, 200, 0, 0.95, 0.2, 5, 5, 200, 0.2},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    POWER_TABLE t;
    t.Build(c.h0, c.h1, c.hs, c.m0, c.m1, c.ms, ENGINE_TURBO_JET, kTmax, 0, 0, 0, kN);
    ASSERT_EQ(t.NH, c.nh);
    ASSERT_EQ(t.NMa, c.nma);
    EXPECT_EQ(t.dHStep, c.h_step);
    EXPECT_EQ(t.dMaStep, c.ma_step);
    for (int i = 0; i < t.NH; ++i) EXPECT_DOUBLE_EQ(t.Tab_H[i], c.h0 + i * c.h_step);
    for (int j = 0; j < t.NMa; ++j) EXPECT_DOUBLE_EQ(t.Tab_Ma[j], c.m0 + j * c.ma_step);
    // Altitude-major values.
    for (int i = 0; i < t.NH; ++i) {
      for (int j = 0; j < t.NMa; ++j) {
        EXPECT_EQ(t.Tab_Val[i * t.NMa + j], t.Value(t.Tab_H[i], t.Tab_Ma[j]));
      }
    }
  }
}

TEST(EngineModel, HugeRangeIsCutAndReported) {
  POWER_TABLE t;
  CaptureStderr();
  t.Build(0, 1e9, 100, 0, 1, 0.05, ENGINE_TURBO_JET, kTmax, 0, 0, 0, kN);
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(t.NH, POWER_TABLE::kMaxNodes);
  EXPECT_EQ(t.NMa, 21);
  EXPECT_NE(err.find("POWER_TABLE:Build - Too many altitude points; cut to 4096"),
            std::string::npos);
}

TEST(EngineModel, ToTableHandsMachAndAltitudeToTheThrustData) {
  POWER_TABLE t;
  t.Build(0, 10000, 2500, 0, 0.9, 0.3, ENGINE_TURBO_FAN, kTmax, 0, 5, 0, kN);
  THRUST_DATA thrust;
  t.ToTable(thrust);
  EXPECT_EQ(thrust.iDim, 2);
  EXPECT_EQ(thrust.ParX, FV_MACH);
  EXPECT_EQ(thrust.ParY, FV_ALT);
  EXPECT_EQ(thrust.iDegree, 3);
  ASSERT_EQ(thrust.NX, 4);
  ASSERT_EQ(thrust.NY, 5);
  for (int i = 0; i < t.NH; ++i) {
    for (int j = 0; j < t.NMa; ++j) {
      EXPECT_DOUBLE_EQ(thrust.Value(t.Tab_Ma[j], t.Tab_H[i]), t.Value(t.Tab_H[i], t.Tab_Ma[j]));
    }
  }

  // Clear releases the three arrays with their traces; a cleared table
  // hands nothing over.
  CaptureStderr();
  t.Clear();
  const std::string trace = GetCapturedStderr();
  for (const char* name : {"Tab_Ma", "Tab_H", "Tab_Val"}) {
    EXPECT_NE(trace.find(std::string(" Delete tab: ") + name + " address = "), std::string::npos)
        << name;
  }
  EXPECT_EQ(t.Tab_Val, nullptr);
  t.ToTable(thrust);
  EXPECT_EQ(thrust.NX, 4);
}
