// Trim of airborne starts: wings-level trims of both samples at several
// altitudes and airspeeds hold their flight, a banked trim turns at
// g tan(phi)/V with 1/cos(phi) g, an elevator too weak to balance fails,
// a glider trims its pitch angle, and a ground start settles in its
// SYMUL::kGroundSettlingSteps steps. The trace names each step of the trim with its values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_buffer.h"
#include "simulation/aerodynamics.h"
#include "simulation/controls.h"
#include "simulation/state.h"
#include "simulation/symul.h"
#include "simulation/thrust.h"
#include "tests/simulation/sample_run.h"
#include "foundation/units.h"

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;
using sample_run::load;

using units::kPi;
constexpr double kG = 9.80665;

// Sum of |residuals| of the model's trim state, recomputed with the trim's
// scaling.
double trim_residual(SYMUL& model) {
  double r[6];
  model.iTrimMode = SYMUL::TRIM_RUNNING;
  model.ForcesMoments(model.TrimState, r, 0.0);
  model.iTrimMode = SYMUL::TRIM_DONE;
  double sum = 0.0;
  for (double v : r) sum += std::fabs(v);
  return sum;
}

// The options of an airborne start trimmed on initialisation.
ACF_RUN_OPTIONS trimmed_start(double altitude, double airspeed, double roll_deg = 0.0) {
  ACF_RUN_OPTIONS o;
  o.dAltitude = altitude;
  o.dAirspeed = airspeed;
  o.dRoll = roll_deg;
  o.iTrimOnInit = 1;
  return o;
}

TEST(Trim, WingsLevelTrimsHoldAltitudeAndAirspeed) {
  struct Case {
    const char* aircraft;
    double altitude, airspeed;
    double gear;
  };
  const Case cases[] = {
      {"f16/", 0.0, 153.0, 0.0},    {"f16/", 3000.0, 180.0, 0.0}, {"f16/", 9000.0, 250.0, 0.0},
      {"light/", 300.0, 50.0, 1.0}, {"light/", 1500.0, 60.0, 1.0}, {"light/", 3000.0, 55.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.aircraft) + " H " + std::to_string(c.altitude) + " V " +
                 std::to_string(c.airspeed));
    AIRCRAFT data = load(c.aircraft);
    ASSERT_TRUE(data);
    ACF_RUN_OPTIONS o;
    o.dAltitude = c.altitude;
    o.dAirspeed = c.airspeed;
    o.dGear = c.gear;
    o.iTrimOnInit = 1;
    o.dFreezeTime = 0.0;
    QuietRun run(&data->Airplane, o);
    ASSERT_EQ(run.Initialize(), 0);
    const std::string err = run.Err();
    EXPECT_EQ(run.driver->acf.Buffer().iTrimFail, 0);
    EXPECT_EQ(err.find("Equilibrium Equations solving problem"), std::string::npos);
    SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
    ASSERT_NE(model, nullptr);
    // The trimmed state balances forces and moments.
    EXPECT_LE(trim_residual(*model), 0.001);
    const double h0 = run.out().dAltitude;
    const double v0 = run.out().dTAS;
    EXPECT_NEAR(v0, c.airspeed, 1e-6);
    for (int k = 0; k < 500; ++k) {
      run.Pass(PHASE_FLY);
      ASSERT_EQ(run.out().iStatus, 0) << run.out().cMessage;
    }
    EXPECT_NEAR(run.out().dTime, 10.0, 1e-9);
    EXPECT_NEAR(run.out().dAltitude, h0, 1.0);
    EXPECT_NEAR(run.out().dTAS, v0, 0.1);
  }
}

TEST(Trim, F16AtSeaLevelAnd153MetresPerSecond) {
  AIRCRAFT f16 = load("f16/");
  ASSERT_TRUE(f16);
  QuietRun run(&f16->Airplane, trimmed_start(0.0, 153.0));
  ASSERT_EQ(run.Initialize(), 0);
  // Level flight: the path angle is 0 and the pitch angle the angle of attack.
  EXPECT_NEAR(run.out().dPath, 0.0, 1e-9);
  EXPECT_NEAR(run.out().dTheta * 180.0 / kPi, run.out().dAlpha, 1e-9);
  EXPECT_GT(run.out().dAlpha, 0.0);
  EXPECT_GT(run.out().dThrust, 0.0);
  EXPECT_NEAR(run.out().dBeta, 0.0, 1e-12);
  // Lift balances the weight: 1 g at the pilot, tilted by the pitch angle.
  const VECTOR3& n = run.out().LoadFactor;
  EXPECT_NEAR(std::sqrt(n.Dot(n)), 1.0, 1e-6);
  EXPECT_NEAR(n.z, std::cos(run.out().dTheta), 1e-6);
  // The trimmed thrust is the engine law's at the trimmed throttle: the
  // characteristic at (Mach, altitude) times the throttle to the
  // characteristic's degree (the spools at their steady speed).
  THRUST_DATA* table = f16->Airplane.Thrust;
  ASSERT_NE(table, nullptr);
  const double flight[5] = {run.out().dMach, run.out().dTAS, run.out().dDensity, run.out().dAltitude, 0.0};
  const int degree = table->iDegree < 1 ? 1 : table->iDegree;
  const double law = std::pow(static_cast<double>(run.in().fThrottle), degree) *
                     table->Value(flight[table->ParX], flight[table->ParY]);
  EXPECT_NEAR(run.out().dThrust, law, 1e-5 * law);
  // Thrust balances drag: the trimmed thrust lies within the
  // characteristic (throttle in (0, 1)).
  EXPECT_GT(run.in().fThrottle, 0.0f);
  EXPECT_LT(run.in().fThrottle, 1.0f);
}

// The trim's trace: each step with its six values ("%f " each) in order,
// and the solution block naming the trimmed thrust, sideslip, angle of
// attack and deflections that the output record reports.
TEST(Trim, TheTraceNamesEachStepWithItsValues) {
  AIRCRAFT f16 = load("f16/");
  ASSERT_TRUE(f16);
  QuietRun run(&f16->Airplane, trimmed_start(2000.0, 170.0));
  ASSERT_EQ(run.Initialize(), 0);
  const std::string& err = run.Err();
  const std::string six = "(-?[0-9]+\\.[0-9]{6} ){6}\n";
  const std::regex steps("simple solution: " + six + " before Newton \n" +
                         "  Newt initial solution thr,dh,dl,dv,Beta,theta:\n  " + six +
                         "  Newt initial residuals:\n  " + six + "  Final residuals:\n  " + six +
                         "ACF Dynamic Model - Equilibrium Solution: \n"
                         "  Thrust, Beta, Pitch angle\n"
                         "  (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)\n"
                         "  Controls deflection \\(elevator, ailerones, rudder\\)\n"
                         "  (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) \n"
                         "po equ \n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(err, m, steps)) << err;
  const size_t first = 5;  // the groups after the four lines of six values
  EXPECT_NEAR(std::stod(m[first]), run.out().dThrust, 1e-6 + 1e-9 * run.out().dThrust);
  EXPECT_NEAR(std::stod(m[first + 1]), run.out().dBeta, 1e-6);
  EXPECT_NEAR(std::stod(m[first + 2]), run.out().dAlpha, 1e-6);
  EXPECT_NEAR(std::stod(m[first + 3]), run.out().dElevator, 1e-6);
  EXPECT_NEAR(std::stod(m[first + 4]), run.out().dAileron, 1e-6);
  EXPECT_NEAR(std::stod(m[first + 5]), run.out().dRudder, 1e-6);
}

// The six values of a trace line are written as printf's "%f " writes
// them: the first guess of several conditions of both samples (values of
// every size and sign, zeros among them) against the same values formatted
// by printf.
TEST(Trim, TraceValuesAreWrittenAsPrintfWritesThem) {
  for (const char* aircraft : {"f16/", "light/"}) {
    SCOPED_TRACE(aircraft);
    AIRCRAFT data = load(aircraft);
    ASSERT_TRUE(data);
    QuietRun run(&data->Airplane, trimmed_start(1000.0, std::string(aircraft) == "f16/" ? 150.0 : 50.0));
    ASSERT_EQ(run.Initialize(), 0);
    SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
    ASSERT_NE(model, nullptr);
    for (const double airspeed : {40.0, 55.5, 123.456, 310.0}) {
      model->Start->dAirspeed = airspeed;
      double x[6];
      testing::internal::CaptureStderr();
      model->SimpleSolution(x);
      const std::string trace = testing::internal::GetCapturedStderr();
      std::string expected = "simple solution: ";
      for (double v : x) {
        char text[400];
        std::snprintf(text, sizeof text, "%f ", v);
        expected += text;
      }
      EXPECT_EQ(trace, expected + "\n");
    }
  }
}

// The residuals of a set of unknowns do not depend on what was evaluated
// before it: the trim reuses conversions while their inputs stay the same,
// and every unknown (level and banked) reaches them.
TEST(Trim, ResidualsDoNotDependOnTheEvaluationBefore) {
  for (const double roll_deg : {0.0, 30.0}) {
    SCOPED_TRACE(roll_deg);
    AIRCRAFT f16 = load("f16/");
    ASSERT_TRUE(f16);
    QuietRun run(&f16->Airplane, trimmed_start(2000.0, 170.0, roll_deg));
    ASSERT_EQ(run.Initialize(), 0);
    SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
    ASSERT_NE(model, nullptr);
    const double b[6] = {9000.0, -1.0, 0.5, -0.5, 0.02, 5.0};
    double a[6] = {8000.0, -2.0, 1.0, 1.0, 0.05, 3.0};
    double c[6] = {7000.0, 0.5, -1.0, 2.0, -0.04, 8.0};
    double after_a[6], after_c[6], other[6];
    model->iTrimMode = SYMUL::TRIM_RUNNING;
    // Each unknown of b alone differs from a and c in the evaluation before.
    for (int k = 0; k < 6; ++k) {
      double a_k[6], c_k[6];
      std::copy(b, b + 6, a_k);
      std::copy(b, b + 6, c_k);
      a_k[k] = a[k];
      c_k[k] = c[k];
      model->TrimResiduals(a_k, other);
      model->TrimResiduals(b, after_a);
      model->TrimResiduals(c_k, other);
      model->TrimResiduals(b, after_c);
      for (int i = 0; i < 6; ++i) EXPECT_EQ(after_a[i], after_c[i]) << "unknown " << k << " residual " << i;
      bool moved = false;
      for (int i = 0; i < 6; ++i) moved = moved || other[i] != after_c[i];
      EXPECT_TRUE(moved) << "unknown " << k << " changes no residual";
    }
    model->iTrimMode = SYMUL::TRIM_DONE;
  }
}

// The trim reuses the residuals of an evaluation repeated at the same
// unknowns and the unpacked state of one where only the thrust or a
// deflection moved. Trimming again with that reuse and without it gives the
// same solution bit for bit, level and banked, for both samples, from the
// trim's own start and through Newton from a start of its own.
TEST(Trim, ReusingEvaluationsGivesTheSolutionOfFreshOnes) {
  struct Case {
    const char* aircraft;
    double altitude, airspeed, roll_deg;
  };
  const Case cases[] = {{"f16/", 2000.0, 170.0, 0.0},
                        {"f16/", 6000.0, 220.0, 30.0},
                        {"light/", 1500.0, 60.0, 0.0},
                        {"light/", 1000.0, 55.0, 20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.aircraft) + " roll " + std::to_string(c.roll_deg));
    AIRCRAFT data = load(c.aircraft);
    ASSERT_TRUE(data);
    ACF_RUN_OPTIONS o = trimmed_start(c.altitude, c.airspeed, c.roll_deg);
    o.dGear = std::string(c.aircraft) == "light/" ? 1.0 : 0.0;
    QuietRun run(&data->Airplane, o);
    ASSERT_EQ(run.Initialize(), 0);
    SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
    ASSERT_NE(model, nullptr);
    const int n = model->State->NStates;

    struct Result {
      std::vector<double> s, d;
      double deflections[3], thrust;
      double x[6];
      int ierr;
    };
    auto trim = [&](int reuse) {
      Result r;
      model->iTrimReuse = reuse;
      r.s.assign(static_cast<size_t>(n), 0.0);
      r.d.assign(static_cast<size_t>(n), 1.0);
      testing::internal::CaptureStderr();
      model->Equilibrium(r.s.data(), r.d.data());
      r.deflections[0] = model->Ctrl->dElevator;
      r.deflections[1] = model->Ctrl->dAileron;
      r.deflections[2] = model->Ctrl->dRudder;
      r.thrust = model->Thrust->Total();
      // Newton alone from a start away from the solution.
      const double start[6] = {0.5 * r.thrust, 0.0, 0.0, 0.0, 0.0, 2.0};
      std::copy(start, start + 6, r.x);
      model->iTrimMode = SYMUL::TRIM_RUNNING;
      r.ierr = model->Newton(r.x, 6, 0.75);
      model->iTrimMode = SYMUL::TRIM_DONE;
      testing::internal::GetCapturedStderr();
      return r;
    };
    const Result reused = trim(1);
    const Result fresh = trim(0);
    model->iTrimReuse = 1;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(reused.s[static_cast<size_t>(i)], fresh.s[static_cast<size_t>(i)]) << "state " << i;
      EXPECT_EQ(reused.d[static_cast<size_t>(i)], fresh.d[static_cast<size_t>(i)]) << "derivative " << i;
    }
    for (int a = 0; a < 3; ++a) EXPECT_EQ(reused.deflections[a], fresh.deflections[a]) << a;
    EXPECT_EQ(reused.thrust, fresh.thrust);
    EXPECT_EQ(reused.ierr, fresh.ierr);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(reused.x[k], fresh.x[k]) << "unknown " << k;
    // The trim found is the one of the initialisation.
    for (int i = 0; i < SYMUL::kRigidStates; ++i)
      EXPECT_EQ(reused.s[static_cast<size_t>(i)], model->TrimState[i]) << "state " << i;
  }
}

// The trim's residuals are the force and moment sums ForcesMoments forms
// at the same state, thrust and deflections after a full unpack, bit for
// bit: level and banked, both samples, at the trim and away from it.
TEST(Trim, ResidualsAreTheLoadsOfAFullUnpack) {
  struct Case {
    const char* aircraft;
    double altitude, airspeed, roll_deg, gear;
  };
  const Case cases[] = {{"f16/", 2000.0, 170.0, 0.0, 0.0},
                        {"f16/", 8000.0, 250.0, 45.0, 0.0},
                        {"light/", 1500.0, 60.0, 0.0, 1.0},
                        {"light/", 20.0, 45.0, -15.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.aircraft) + " roll " + std::to_string(c.roll_deg));
    AIRCRAFT data = load(c.aircraft);
    ASSERT_TRUE(data);
    ACF_RUN_OPTIONS o = trimmed_start(c.altitude, c.airspeed, c.roll_deg);
    o.dGear = c.gear;
    QuietRun run(&data->Airplane, o);
    ASSERT_EQ(run.Initialize(), 0);
    SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
    ASSERT_NE(model, nullptr);
    const int n = model->State->NStates;
    const double thrust = model->Thrust->Total();
    const double de = model->Ctrl->dElevator;
    const double turn = c.roll_deg == 0.0 ? 0.5 : 0.03;
    const double xs[][6] = {{thrust, de, 0.0, 0.0, 0.0, 4.0},
                            {0.8 * thrust, de - 2.0, 1.5, -1.0, turn, 7.5},
                            {1.3 * thrust + 10.0, 3.0, -0.5, 2.0, -turn, -2.0}};
    testing::internal::CaptureStderr();
    model->iTrimMode = SYMUL::TRIM_RUNNING;
    for (const auto& x : xs) {
      double trim[6], full[6];
      model->TrimResiduals(x, trim);
      const std::vector<double> s(model->TrimEvaluationState(), model->TrimEvaluationState() + n);
      model->ForcesMoments(s.data(), full, 0.0);
      for (int i = 0; i < 6; ++i) EXPECT_EQ(trim[i], full[i]) << "residual " << i;
    }
    model->iTrimMode = SYMUL::TRIM_DONE;
    testing::internal::GetCapturedStderr();
  }
}

TEST(Trim, BankedTrimTurnsAtTheRateOfACoordinatedTurn) {
  struct Case {
    const char* aircraft;
    double altitude, airspeed, roll_deg;
  };
  const Case cases[] = {{"f16/", 3000.0, 200.0, 30.0}, {"light/", 1000.0, 55.0, 30.0},
                        {"light/", 1000.0, 55.0, -20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.aircraft) + " roll " + std::to_string(c.roll_deg));
    AIRCRAFT data = load(c.aircraft);
    ASSERT_TRUE(data);
    ACF_RUN_OPTIONS o;
    o.dAltitude = c.altitude;
    o.dAirspeed = c.airspeed;
    o.dRoll = c.roll_deg;
    o.dGear = 1.0;
    o.iTrimOnInit = 1;
    QuietRun run(&data->Airplane, o);
    ASSERT_EQ(run.Initialize(), 0);
    EXPECT_EQ(run.driver->acf.Buffer().iTrimFail, 0);
    EXPECT_NE(run.Err().find("  Thrust, Omega, Pitch angle\n"), std::string::npos);
    const double phi = c.roll_deg * kPi / 180.0;
    const ACF_OUTPUT& out = run.out();
    const double omega = std::sqrt(out.dP * out.dP + out.dQ * out.dQ + out.dR * out.dR);
    // The trim's own gravity; the turn rate sign follows the bank.
    const double expected = kG * std::tan(std::fabs(phi)) / c.airspeed;
    EXPECT_NEAR(omega, expected, 0.01 * expected);
    EXPECT_GT(out.dR * phi, 0.0);
    EXPECT_NEAR(std::sqrt(out.LoadFactor.Dot(out.LoadFactor)), 1.0 / std::cos(phi),
                0.01 / std::cos(phi));
    EXPECT_NEAR(out.dPhi, phi, 1e-9);
  }
}

TEST(Trim, AnElevatorTooWeakToBalanceIsAFailedTrim) {
  AIRCRAFT f16 = load("f16/");
  ASSERT_TRUE(f16);
  // An elevator a thousand times weaker would need hundreds of degrees: no
  // attempt finds an equilibrium.
  TAB_DATA* cmdh = f16->Airplane.Aero[0].AeroData.AeroChar[AC_CmdDh];
  ASSERT_NE(cmdh, nullptr);
  const int n = cmdh->NX * (cmdh->NY > 0 ? cmdh->NY : 1) * (cmdh->NZ > 0 ? cmdh->NZ : 1);
  for (int i = 0; i < n; ++i) cmdh->dTab_Val[i] *= 0.001;
  // The set's Cm(alpha, elevator) holds the rest of the elevator's moment
  // beyond CmdDh's zero-deflection slope: keep only its zero-deflection row.
  TAB_DATA* cm = f16->Airplane.Aero[0].AeroData.AeroChar[AC_Cm];
  ASSERT_NE(cm, nullptr);
  ASSERT_GT(cm->NY, 1);
  int zero = -1;
  for (int j = 0; j < cm->NY; ++j)
    if (cm->dTab_Y[j] == 0.0) zero = j;
  ASSERT_GE(zero, 0);
  for (int j = 0; j < cm->NY; ++j)
    for (int i = 0; i < cm->NX; ++i) cm->dTab_Val[j * cm->NX + i] = cm->dTab_Val[zero * cm->NX + i];
  ACF_RUN_OPTIONS o;
  o.dAltitude = 3000.0;
  o.dAirspeed = 160.0;
  o.iTrimOnInit = 1;
  QuietRun run(&f16->Airplane, o);
  // The flight does not start: the model is not built.
  ASSERT_EQ(run.Initialize(), -1);
  const std::string err = run.Err();
  EXPECT_EQ(run.driver->acf.Buffer().iTrimFail, 1);
  EXPECT_NE(err.find("Newton - null iteration: ierr = 0 res = "), std::string::npos) << err;
  EXPECT_NE(err.find("Equilibrium Equations solving problem: \n"), std::string::npos);
  EXPECT_NE(err.find("Newton - fifth iteration: "), std::string::npos);
  EXPECT_TRUE(std::regex_search(run.out().cMessage,
                                std::regex("^trim failed: force and moment residuals [0-9.e+]+ beyond the "
                                           "tolerance of 0.001$")))
      << run.out().cMessage;
  EXPECT_TRUE(std::isfinite(run.out().dElevator));
  EXPECT_TRUE(std::isfinite(run.out().dAlpha));
}

TEST(Trim, GliderTrimsItsPitchAngleWithoutThrust) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  light->Airplane.Status = 0;  // no power unit
  ACF_RUN_OPTIONS o;
  o.dAltitude = 1500.0;
  o.dAirspeed = 45.0;
  o.dPath = -6.0;
  o.dGear = 1.0;
  o.iTrimOnInit = 1;
  QuietRun run(&light->Airplane, o);
  ASSERT_EQ(run.Initialize(), 0) << run.out().cMessage;
  const std::string err = run.Err();
  EXPECT_NE(err.find("  Alpha, Beta, Pitch angle\n"), std::string::npos);
  EXPECT_EQ(run.driver->acf.Buffer().iTrimFail, 0) << err;
  EXPECT_DOUBLE_EQ(run.out().dThrust, 0.0);
  SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
  ASSERT_NE(model, nullptr);
  EXPECT_LE(trim_residual(*model), 0.001);
  // A steady glide: tan(-gamma) = D / L of the trimmed state.
  const double lift_to_drag = model->Aero->Out.dLiftToDrag;
  ASSERT_GT(lift_to_drag, 1.0);
  const double gamma_deg = -std::atan(1.0 / lift_to_drag) * 180.0 / kPi;
  EXPECT_NEAR(run.out().dPath, gamma_deg, 0.01);
  const double sink = run.out().dVerticalSpeed;
  EXPECT_NEAR(sink, 45.0 * std::sin(gamma_deg * kPi / 180.0), 0.01);
  for (int k = 0; k < 250; ++k) run.Pass(PHASE_FLY);
  EXPECT_EQ(run.out().iStatus, 0);
  EXPECT_NEAR(run.out().dVerticalSpeed, sink, 0.05);
}

TEST(Trim, GroundStartRunsTheSettlingStepsAndRestsOnTheWheels) {
  AIRCRAFT f16 = load("f16/");
  ASSERT_TRUE(f16);
  ACF_RUN_OPTIONS o;
  o.dAltitude = 0.0;
  o.dAirspeed = 30.0;
  o.dHeading = 200.0;
  o.dGear = 1.0;
  o.iTrimOnInit = 1;
  QuietRun run(&f16->Airplane, o);
  ASSERT_EQ(run.Initialize(), 0);
  SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
  ASSERT_NE(model, nullptr);
  // The settling steps are recorded at 0, 0.1, ..., 99.9.
  EXPECT_NEAR(model->HistTime[0], 0.1 * (SYMUL::kGroundSettlingSteps - 1), 1e-9);
  const ACF_OUTPUT& out = run.out();
  for (double v : {out.dU, out.dV, out.dW, out.dP, out.dQ, out.dR}) EXPECT_DOUBLE_EQ(v, 0.0);
  EXPECT_NEAR(out.dPhi, 0.0, 1e-9);
  EXPECT_NEAR(out.dHeading, 200.0, 1e-4);
  EXPECT_EQ(out.iOnGround, 1);
  EXPECT_EQ(out.iStatus, 0);
  EXPECT_EQ(run.driver->acf.Buffer().Start.iAirborne, 0);
}

TEST(Trim, GroundStartWithoutTwoUsableWheelsIsGuarded) {
  struct Case {
    const char* name;
    const char* folder;  // sample aircraft
    int wheels;          // wheel count left to the aircraft
    bool equal_x;        // the first two wheels at the same x
  };
  const Case cases[] = {{"one wheel", "light/", 1, false},
                        {"two wheels at equal x", "light/", 3, true},
                        {"F-16, two wheels at equal x", "f16/", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIRCRAFT light = load(c.folder);
    ASSERT_TRUE(light);
    AIRPLANE_DATA& a = light->Airplane;
    ASSERT_GE(a.NWheels, 3);
    const int kept = a.NWheels;
    a.NWheels = c.wheels;
    if (c.equal_x) a.Wheels[1].x = a.Wheels[0].x;
    ACF_RUN_OPTIONS o;
    o.dAltitude = 0.5;
    o.dAirspeed = 0.0;
    o.dGear = 1.0;
    {
      QuietRun run(&a, o);
      ASSERT_EQ(run.Initialize(), 0);
      // The ground start puts the lowest wheel on the ground (the reference
      // point at its depth), the aircraft level.
      // Neither wheel set carries the aircraft upright (a lone nose wheel;
      // the centre of mass outside the three wheels), so it tips over during
      // the settling and the height afterwards only shows that it stayed at
      // the ground: 20 s of free fall would take it about 2 km away. It
      // starts level with its lowest wheel on the ground, not sunk into it
      // (which threw it hundreds of metres up).
      const double fall = 0.5 * 9.80665 * 20.0 * 20.0;
      EXPECT_LT(std::fabs(run.out().dHeightAboveGround), 0.01 * fall) << run.out().dHeightAboveGround;
      for (double v : {run.out().dU, run.out().dAltitude, run.out().dTheta})
        EXPECT_TRUE(std::isfinite(v));
    }
    a.NWheels = kept;
  }
}

TEST(Trim, ATrimWithNaNIsAFailedTrimAndTheFlightDoesNotStart) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  TAB_DATA* cz = light->Airplane.Aero[0].AeroData.AeroChar[AC_Cz];
  ASSERT_NE(cz, nullptr);
  const int n = cz->NX * (cz->NY > 0 ? cz->NY : 1) * (cz->NZ > 0 ? cz->NZ : 1);
  for (int i = 0; i < n; ++i) cz->dTab_Val[i] = std::nan("");
  ACF_RUN_OPTIONS o;
  o.dAltitude = 1000.0;
  o.dAirspeed = 55.0;
  o.iTrimOnInit = 1;
  QuietRun run(&light->Airplane, o);
  // The flight does not start from it: no model, the start's finite values.
  ASSERT_EQ(run.Initialize(), -1);
  EXPECT_EQ(run.driver->acf.Buffer().iTrimFail, 1);
  EXPECT_EQ(run.driver->acf.Model(), nullptr);
  EXPECT_EQ(std::string(run.out().cMessage).rfind("trim failed: ", 0), 0u) << run.out().cMessage;
  EXPECT_TRUE(std::isfinite(run.out().dElevator));
  EXPECT_TRUE(std::isfinite(run.out().dThrust));
  EXPECT_DOUBLE_EQ(run.out().dTAS, 55.0);
}

}  // namespace
