// POWER: spool lags and snapping, thrust from the characteristic, the
// thrust-setting inversion, per-engine throttles and the refused engine
// counts.
#include "simulation/power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Thrust characteristic over Mach {0, 1} x altitude {0, 10000} m:
// T = 50000 - 3 * h + 10000 * Mach (bilinear is exact for it).
double table_thrust(double mach, double h) { return 50000.0 - 3.0 * h + 10000.0 * mach; }

struct AIRCRAFT {
  TARN_DATA tarn;
  AIRPLANE_DATA& a = tarn.Airplane;
  explicit AIRCRAFT(int engines, int degree = 1, int status = 1) {
    a.Status = status;
    a.NEng = engines;
    a.Engines = new ENGINE_DATA[engines > 0 ? engines : 1];
    for (int i = 0; i < engines; ++i) {
      ENGINE_DATA& e = a.Engines[i];
      e.x = -3.0;
      e.y = 1.5 * i;
      e.alfa = 2.0;
      e.Ix1 = 1.0 + i;
      e.Ix2 = 0.5;
      e.Om1max = 800.0 + 10 * i;
      e.Om2max = 1200.0;
      e.T1max = 1.5;
      e.T2max = 2.0;
    }
    const double mach[2] = {0.0, 1.0}, alt[2] = {0.0, 10000.0};
    double v[4];
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) v[i + 2 * j] = table_thrust(mach[i], alt[j]);
    a.Thrust->SetTable(2, 2, mach, alt, v);
    a.Thrust->iDegree = degree;
  }
};

POWER_INPUT input_at(AIRPLANE_DATA* a, double mach, double h, double dt, double trim) {
  POWER_INPUT in;
  in.pAirplane = a;
  in.dMach = mach;
  in.dTAS = mach * 340.0;
  in.dDensity = 1.0;
  in.dAltitude = h;
  in.dStep = dt;
  in.dTrimThrust = trim;
  return in;
}

TEST(Power, ZeroStepJumpsToTheTarget) {
  for (int degree : {1, 2, 3}) {
    SCOPED_TRACE(degree);
    AIRCRAFT ac(1, degree);
    POWER p;
    POWER_INPUT in = input_at(&ac.a, 0.4, 2000.0, 0.0, 0.0);
    POWER_OUTPUT out;
    ac.a.Status = 3;  // engines present, no trim inversion
    ASSERT_EQ(p.Init(in, out), 0);
    in.dThrottle[0] = 0.7;
    p.Step(in, out);
    const double r = std::pow(0.7, degree);
    EXPECT_DOUBLE_EQ(out.Engine[0].dOm1, 800.0 * r);
    EXPECT_DOUBLE_EQ(out.Engine[0].dOm2, 1200.0 * r);
    EXPECT_NEAR(out.Engine[0].dThrust, r * table_thrust(0.4, 2000.0), 1e-9);
    EXPECT_NEAR(out.dThrustFull, table_thrust(0.4, 2000.0), 1e-9);
  }
}

TEST(Power, SpoolsFollowFirstOrderLagsAndSnap) {
  AIRCRAFT ac(1);
  ac.a.Status = 3;
  POWER p;
  POWER_INPUT in = input_at(&ac.a, 0.0, 0.0, 0.1, 0.0);
  POWER_OUTPUT out;
  ASSERT_EQ(p.Init(in, out), 0);
  EXPECT_EQ(out.Engine[0].dOm2, 0.0);
  in.dThrottle[0] = 1.0;
  // Implicit lag step: after n steps from rest omega = g (1 - (T/(dt+T))^n).
  const double dt = 0.1, T1 = 1.5, T2 = 2.0, g1 = 800.0, g2 = 1200.0;
  int n = 0;
  for (; n < 20; ++n) p.Step(in, out);
  EXPECT_NEAR(out.Engine[0].dOm1, g1 * (1 - std::pow(T1 / (dt + T1), n)), 1e-9);
  EXPECT_NEAR(out.Engine[0].dOm2, g2 * (1 - std::pow(T2 / (dt + T2), n)), 1e-9);
  EXPECT_NEAR(out.Engine[0].dThrust, out.Engine[0].dOm2 / g2 * table_thrust(0, 0), 1e-6);
  // Close to the target the spools snap onto it.
  for (; n < 2000 && out.Engine[0].dOm2 != g2; ++n) p.Step(in, out);
  EXPECT_EQ(out.Engine[0].dOm1, g1);
  EXPECT_EQ(out.Engine[0].dOm2, g2);
  // The step before the snap was still 0.001 rad/s or more short of the
  // target; the snapping step would have left less than that.
  const double before = g2 * (1 - std::pow(T2 / (dt + T2), n - 1));
  EXPECT_GE(g2 - before, 0.001);
  EXPECT_LT((g2 - before) * T2 / (dt + T2), 0.001);
  // Throttle 1, degree 1, settled spool 2: the table thrust.
  EXPECT_NEAR(out.Engine[0].dThrust, table_thrust(0.0, 0.0), 1e-9);
}

TEST(Power, SetThrustThenSpoolReproducesTheThrust) {
  struct {
    int engines, degree;
    double total, mach, h;
  } cases[] = {{1, 1, 30000.0, 0.3, 1000.0},
               {2, 3, 52000.0, 0.6, 4000.0},
               {4, 2, 9000.0, 0.1, 9000.0},
               {3, 3, 200000.0, 0.5, 0.0}};  // beyond full thrust: throttle above 1
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.engines << " " << c.degree << " " << c.total);
    AIRCRAFT ac(c.engines, c.degree);
    POWER p;
    POWER_INPUT in = input_at(&ac.a, c.mach, c.h, 0.0, c.total);
    POWER_OUTPUT out;
    ASSERT_EQ(p.Init(in, out), 0);
    const double c_rel = c.total / c.engines / table_thrust(c.mach, c.h);
    for (int i = 0; i < c.engines; ++i) {
      EXPECT_NEAR(out.Engine[i].dThrust, c.total / c.engines, 1e-6) << i;
      EXPECT_NEAR(in.dThrottle[i], std::pow(c_rel, 1.0 / c.degree), 1e-12) << i;
      EXPECT_EQ(out.dThrottle[i], in.dThrottle[i]) << i;
    }
    EXPECT_NEAR(p.TotalThrust(), c.total, 1e-6);
    EXPECT_EQ(out.iNEng, c.engines);
    EXPECT_EQ(out.iStatus, 1);
    // Stepping again with zero step and the written throttles holds it.
    p.Step(in, out);
    EXPECT_NEAR(p.TotalThrust(), c.total, 1e-6);
  }
}

TEST(Power, EveryEngineRunsOnItsOwnThrottle) {
  AIRCRAFT ac(3);
  ac.a.Status = 3;
  POWER p;
  POWER_INPUT in = input_at(&ac.a, 0.2, 500.0, 0.0, 0.0);
  POWER_OUTPUT out;
  ASSERT_EQ(p.Init(in, out), 0);
  const double throttle[3] = {1.0, 0.5, 0.0};
  for (int i = 0; i < 3; ++i) in.dThrottle[i] = throttle[i];
  p.Step(in, out);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(out.Engine[i].dThrust, throttle[i] * table_thrust(0.2, 500.0), 1e-9) << i;
  // A NaN throttle keeps the engine's last setting.
  in.dThrottle[1] = NAN;
  p.Step(in, out);
  EXPECT_NEAR(out.Engine[1].dThrust, 0.5 * table_thrust(0.2, 500.0), 1e-9);
  // Geometry and inertias travel with the records.
  EXPECT_EQ(out.Engine[2].y, 3.0);
  EXPECT_EQ(out.Engine[1].alfa, 2.0);
  EXPECT_EQ(out.Engine[1].dIx1, 2.0);
}

TEST(Power, ACharacteristicOverTheRunningTotalSeesTheEnginesBefore) {
  // Thrust over Mach and the running total of the table thrusts of the
  // engines before: T = 30000 + 5000 Mach - 0.25 total (bilinear is exact).
  auto thrust = [](double mach, double total) { return 30000.0 + 5000.0 * mach - 0.25 * total; };
  for (const bool over_total : {true, false}) {
    SCOPED_TRACE(over_total);
    AIRCRAFT ac(3);
    ac.a.Status = 3;
    if (over_total) {
      const double mach[2] = {0.0, 1.0}, total[2] = {0.0, 200000.0};
      double v[4];
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) v[i + 2 * j] = thrust(mach[i], total[j]);
      const int par[3] = {POWER::FV_POWER_MACH, POWER::FV_POWER_TOTAL, FV_NONE};
      ac.a.Thrust->Set(2, par, v, 1.0, mach, 2, total, 2, nullptr, 0);
      ac.a.Thrust->iDegree = 1;
    }
    POWER p;
    POWER_INPUT in = input_at(&ac.a, 0.4, 2000.0, 0.0, 0.0);
    POWER_OUTPUT out;
    ASSERT_EQ(p.Init(in, out), 0);
    const double throttle[3] = {1.0, 0.5, 0.8};
    for (int i = 0; i < 3; ++i) in.dThrottle[i] = throttle[i];
    p.Step(in, out);
    double total = 0.0;
    for (int i = 0; i < 3; ++i) {
      const double table = over_total ? thrust(0.4, total) : table_thrust(0.4, 2000.0);
      EXPECT_NEAR(out.Engine[i].dThrust, throttle[i] * table, 1e-8) << i;
      total += table;
    }
    EXPECT_NEAR(p.dFlight[POWER::FV_POWER_TOTAL], total, 1e-7);
  }
}

TEST(Power, GuardsAgainstDegreeZeroAndAnEmptyTable) {
  {
    // Degree 0 would make every throttle full thrust: it counts as 1.
    AIRCRAFT ac(1, 0);
    ac.a.Status = 3;
    POWER p;
    POWER_INPUT in = input_at(&ac.a, 0.0, 0.0, 0.0, 0.0);
    POWER_OUTPUT out;
    ASSERT_EQ(p.Init(in, out), 0);
    in.dThrottle[0] = 0.25;
    p.Step(in, out);
    EXPECT_NEAR(out.Engine[0].dThrust, 0.25 * table_thrust(0, 0), 1e-9);
  }
  {
    // No thrust in the table: the inversion leaves the engines idle.
    AIRCRAFT ac(2);
    ac.a.Thrust->DeleteTabs();
    POWER p;
    POWER_INPUT in = input_at(&ac.a, 0.3, 100.0, 0.0, 20000.0);
    POWER_OUTPUT out;
    ASSERT_EQ(p.Init(in, out), 0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(in.dThrottle[i], 0.0);
      EXPECT_EQ(out.Engine[i].dThrust, 0.0);
      EXPECT_FALSE(std::isnan(out.Engine[i].dOm1));
    }
  }
  {
    // A negative trim thrust also gives idle engines, not a NaN throttle.
    AIRCRAFT ac(1, 3);
    POWER p;
    POWER_INPUT in = input_at(&ac.a, 0.3, 100.0, 0.0, -500.0);
    POWER_OUTPUT out;
    ASSERT_EQ(p.Init(in, out), 0);
    EXPECT_EQ(in.dThrottle[0], 0.0);
    EXPECT_EQ(out.Engine[0].dThrust, 0.0);
  }
}

TEST(Power, NoPowerUnitGivesNoEngines) {
  AIRCRAFT ac(2, 1, 0);
  POWER p;
  POWER_INPUT in = input_at(&ac.a, 0.3, 100.0, 0.02, 10000.0);
  POWER_OUTPUT out;
  ASSERT_EQ(p.Init(in, out), 0);
  EXPECT_EQ(out.iNEng, 0);
  EXPECT_EQ(out.iStatus, 0);
  EXPECT_EQ(p.Step(in, out), 0);
  EXPECT_EQ(p.TotalThrust(), 0.0);
}

TEST(Power, EngineCountOutsideOneToTwelveIsRefused) {
  for (int n : {0, 13, -1}) {
    SCOPED_TRACE(n);
    AIRCRAFT ac(n > 0 ? n : 0);
    ac.a.NEng = n;
    POWER p;
    POWER_INPUT in = input_at(&ac.a, 0.3, 100.0, 0.0, 0.0);
    POWER_OUTPUT out;
    testing::internal::CaptureStderr();
    EXPECT_EQ(p.Init(in, out), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Wrong number of engines (should be 1-12): " + std::to_string(n) + " \n");
  }
}

TEST(Power, TheExecutiveHandsTheLeverToEveryEngine) {
  auto buffer = std::make_unique<ACF_BUFFER>();
  buffer->Ctrl.dThrottle = 0.65;
  POWER_INPUT in;
  buffer->FillPowerInput(in);
  for (int i = 0; i < kMaxEngines; ++i) EXPECT_EQ(in.dThrottle[i], 0.65) << i;

  // Three engines stepped from that input all run at the lever's setting.
  AIRCRAFT ac(3);
  ac.a.Status = 3;
  POWER p;
  POWER_INPUT init = input_at(&ac.a, 0.0, 0.0, 0.0, 0.0);
  POWER_OUTPUT out;
  ASSERT_EQ(p.Init(init, out), 0);
  in.pAirplane = &ac.a;
  p.Step(in, out);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(out.Engine[i].dThrust, 0.65 * table_thrust(in.dMach, in.dAltitude), 1e-9) << i;
}

}  // namespace
