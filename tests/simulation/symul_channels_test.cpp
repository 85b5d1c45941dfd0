// The control channels inside the aircraft model, flown with the light
// sample aircraft through the executive: the channel states after the rigid
// body, inert channels and pass-through deflections with every switch off,
// the proportional pitch augmentation and its authority, the regulator's
// failure report, and the control laws' independence of the number of
// evaluations: repeated evaluations at one state agree exactly, and the
// integrated response converges at fourth order as the substeps are halved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/units.h"
#include "simulation/actuator.h"
#include "simulation/control_channels.h"
#include "simulation/controls.h"
#include "simulation/lqr_control.h"
#include "simulation/pilot_model.h"
#include "simulation/state.h"
#include "simulation/symul.h"
#include "simulation/acf.h"
#include "tests/simulation/lqr_test_support.h"
#include "tests/simulation/sample_run.h"

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;
using sample_run::load;
using sample_run::light_cruise;

using units::kRadToDeg;

// The light aircraft with augmentation and pilot gains, flown with the
// given switches on.
struct FLIGHT {
  AIRCRAFT aircraft;
  std::unique_ptr<QuietRun> run;
  SYMUL* model = nullptr;

  explicit FLIGHT(const std::vector<int>& switches,
                  const std::function<void(FCS_PARAMS&)>& tune = nullptr,
                  const std::function<void(ACF_INPUT&)>& input = nullptr) {
    aircraft = load("light/");
    if (!aircraft) return;
    FCS_PARAMS& fcs = aircraft->Airplane.FCS;
    fcs.SAS.K_q = 0.3;
    fcs.SAS.K_p = 0.2;
    fcs.SAS.Tau_p = 0.1;
    fcs.SAS.K_r = 0.3;
    fcs.SAS.Tau_r = 0.2;
    fcs.SAS.Range_E = fcs.SAS.Range_A = fcs.SAS.Range_R = 20.0;
    for (PILOT_MODEL_AXIS* p : {&fcs.Pilot.Pitch, &fcs.Pilot.Roll, &fcs.Pilot.Yaw}) p->K_2 = 0.5;
    if (tune) tune(fcs);
    run.reset(new QuietRun(&aircraft->Airplane, light_cruise()));
    for (int s : switches) run->in().iLoop[s] = 1;
    if (input) input(run->in());
    if (run->Initialize() != 0) return;
    model = dynamic_cast<SYMUL*>(run->driver->acf.Model());
  }
  std::vector<double> Evaluate(const std::vector<double>& s, double t) {
    std::vector<double> d(s.size(), 0.0);
    model->Derivatives(d.data(), s.data(), static_cast<int>(s.size()), t);
    return d;
  }
  std::vector<double> State() const {
    return std::vector<double>(model->State->state, model->State->state + model->State->NStates);
  }
  double Base(int axis) const {
    const CONTROLS& c = *model->Ctrl;
    return axis == 0 ? c.dElevator : (axis == 1 ? c.dAileron : c.dRudder);
  }
};

const std::vector<int> kEveryLaw = {LOOP_SAS_E, LOOP_SAS_A, LOOP_SAS_R,
                                    LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R};

TEST(SymulChannels, ChannelStatesFollowTheRigidBodyInTheirOrder) {
  FLIGHT f({});
  ASSERT_NE(f.model, nullptr);
  SYMUL& m = *f.model;
  EXPECT_EQ(m.State->NStates, 32);
  EXPECT_EQ(SYMUL::kRigidStates + SYMUL::kChannelStates, 32);
  for (int e : m.iChannelExists) EXPECT_EQ(e, 1);
  for (int a = 0; a < SYMUL::AXIS_COUNT; ++a) EXPECT_EQ(m.Actuator[a]->Index[0], 12 + a);
  EXPECT_FALSE(m.Sas[SYMUL::AXIS_ELEVATOR]->HasState());
  EXPECT_EQ(m.Sas[SYMUL::AXIS_AILERON]->Index[0], 15);
  EXPECT_EQ(m.Sas[SYMUL::AXIS_RUDDER]->Index[0], 16);
  EXPECT_EQ(m.Sas[SYMUL::AXIS_ELEVATOR]->Fed, STATE::Q);
  EXPECT_EQ(m.Sas[SYMUL::AXIS_AILERON]->Fed, STATE::P);
  EXPECT_EQ(m.Sas[SYMUL::AXIS_RUDDER]->Fed, STATE::R);
  const int held[3] = {STATE::THETA, STATE::PHI, STATE::V};
  for (int a = 0; a < SYMUL::AXIS_COUNT; ++a) {
    EXPECT_EQ(m.Pilot[a]->Controlled, held[a]);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(m.Pilot[a]->Index[k], 17 + 5 * a + k);
  }
  // The pilots hold the trimmed state and attitude as their reference.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m.Pilot[0]->Reference[i], m.TrimState[i]) << i;
  EXPECT_NEAR(m.Pilot[0]->RefAttitude[1], m.dTrimTheta, 1e-12);
}

TEST(SymulChannels, EverySwitchOffLeavesChannelsInertAndDeflectionsAsCommanded) {
  FLIGHT f({});
  ASSERT_NE(f.model, nullptr);
  SYMUL& m = *f.model;
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(m.Actuator[a]->On, 0);
    EXPECT_EQ(m.Sas[a]->On, 0);
    EXPECT_EQ(m.Pilot[a]->On, 0);
  }
  std::vector<double> s = f.State();
  s[STATE::Q] += 0.05;
  s[STATE::P] -= 0.05;
  for (int i = 12; i < 32; ++i) s[i] = 0.01 * (i - 11);  // channel states away from 0
  std::vector<double> d = f.Evaluate(s, 0.01);
  for (int i = 12; i < 32; ++i) EXPECT_EQ(d[i], 0.0) << i;
  for (int a = 0; a < 3; ++a) EXPECT_EQ(m.dCommand[a], f.Base(a)) << a;

  // After the first substep the actuators are on whatever their switches
  // say; the other channels stay inert.
  f.run->Pass(PHASE_FLY);
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(m.Actuator[a]->On, 1);
    EXPECT_EQ(m.Sas[a]->On, 0);
    EXPECT_EQ(m.Pilot[a]->On, 0);
  }
  d = f.Evaluate(s, 0.03);
  for (int i = 15; i < 32; ++i) EXPECT_EQ(d[i], 0.0) << i;
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(m.dCommand[a], f.Base(a)) << a;
    const ACTUATOR& act = *m.Actuator[a];
    EXPECT_NEAR(d[12 + a], (act.K * f.Base(a) / kRadToDeg - s[12 + a]) / act.T, 1e-9) << a;
  }
  f.run->Pass(PHASE_FLY);
  EXPECT_EQ(f.run->out().dElevator, m.dCommand[SYMUL::AXIS_ELEVATOR]);
  EXPECT_EQ(f.run->out().dRudder, m.dCommand[SYMUL::AXIS_RUDDER]);
}

// A step integrates the rigid body and the channels that are on; the
// states of the channels that are off stay exactly as they were.
TEST(SymulChannels, StepsMoveOnlyTheStatesOfChannelsThatAreOn) {
  struct Case {
    const char* name;
    std::vector<int> switches;
    int moving;  // one past the last state that can move
  };
  const Case cases[] = {
      {"actuators only", {}, 15},
      {"roll augmentation (a lag)", {LOOP_SAS_A}, 16},
      {"yaw augmentation", {LOOP_SAS_R}, 17},
      {"pitch augmentation (no state)", {LOOP_SAS_E}, 15},
      {"roll pilot", {LOOP_PILOT_A}, 27},
      {"every law", kEveryLaw, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FLIGHT f(c.switches);
    ASSERT_NE(f.model, nullptr);
    SYMUL& m = *f.model;
    f.run->Pass(PHASE_FLY);  // the actuators switch on with the first substep
    EXPECT_EQ(m.MovingStates(), c.moving);
    // Off channels: odd values that no law would leave alone.
    for (int i = c.moving; i < m.State->NStates; ++i) m.State->state[i] = 0.01 * (i - 11);
    const std::vector<double> before = f.State();
    f.run->Pass(PHASE_FLY);
    const std::vector<double> after = f.State();
    for (int i = c.moving; i < m.State->NStates; ++i) EXPECT_EQ(after[i], before[i]) << i;
    bool moved = false;
    for (int i = 0; i < SYMUL::kRigidStates; ++i) moved = moved || after[i] != before[i];
    EXPECT_TRUE(moved);
  }
}

TEST(SymulChannels, PitchAugmentationAddsKTimesQWithinItsAuthority) {
  // Elevator gearing A = -25 deg, authority 5 %: at most 1.25 deg.
  FLIGHT f({LOOP_SAS_E}, [](FCS_PARAMS& p) {
    p.SAS.K_q = 0.5;
    p.SAS.Range_E = 5.0;
  });
  ASSERT_NE(f.model, nullptr);
  SYMUL& m = *f.model;
  EXPECT_EQ(m.Sas[0]->On, 1);
  const double limit = 25.0 * 5.0 / 100.0;
  for (double q : {0.002, -0.01, 0.1, -0.2}) {
    SCOPED_TRACE(q);
    std::vector<double> s = f.State();
    s[STATE::Q] = q;
    f.Evaluate(s, 0.0);
    const double increment = std::max(-limit, std::min(limit, kRadToDeg * 0.5 * q));
    EXPECT_NEAR(m.dCommand[0] - f.Base(0), increment, 1e-9);
    EXPECT_EQ(m.dCommand[1], f.Base(1));
  }
  // The closed loop sees the whole gain: d command / dq = K (in degrees).
  std::vector<double> s = f.State();
  s[STATE::Q] = 0.0;
  s[STATE::Q] += 1e-4;
  f.Evaluate(s, 0.0);
  const double up = m.dCommand[0];
  s[STATE::Q] -= 2e-4;
  f.Evaluate(s, 0.0);
  EXPECT_NEAR((up - m.dCommand[0]) / 2e-4, kRadToDeg * 0.5, 1e-6);
}

TEST(SymulChannels, RegulatorWithoutGainsReportsOncePerPassAndLeavesThePilotsDeflections) {
  std::unique_ptr<LQR_CONTROL> lqr(new ("LQR_CONTROL", 0) LQR_CONTROL());
  testing::internal::CaptureStdout();
  FLIGHT f({LOOP_LQR}, nullptr, [&](ACF_INPUT& in) {
    in.pLqr = lqr.get();
    in.iLqrState = 1;  // the driver believes the tables are loaded
  });
  testing::internal::GetCapturedStdout();
  ASSERT_NE(f.model, nullptr);
  SYMUL& m = *f.model;
  ASSERT_EQ(m.iLqrReady, 1);
  ASSERT_EQ(m.iLqrRefSet, 1);
  const int passes = 3;
  testing::internal::CaptureStdout();
  for (int k = 0; k < passes; ++k) f.run->Pass(PHASE_FLY);
  const std::string out = testing::internal::GetCapturedStdout();
  int states = 0;
  for (size_t at = 0; (at = out.find(" lqr state -1\n", at)) != std::string::npos; ++at) ++states;
  EXPECT_EQ(states, passes) << out;
  // Altitude and speed of the reporting evaluation: near the start's 1001.5 m
  // above the ellipsoid and 55 m/s.
  const std::regex where(" H (-?[0-9]+\\.[0-9]{6}) V ([0-9]+\\.[0-9]{6}) \n");
  int reports = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), where); it != std::sregex_iterator();
       ++it, ++reports) {
    EXPECT_NEAR(std::stod((*it)[1]), 1001.5, 5.0);
    EXPECT_NEAR(std::stod((*it)[2]), 55.0, 2.0);
  }
  EXPECT_EQ(reports, passes) << out;
  // The law found no gains; the tables still count as loaded, so the next
  // condition does not read the gain file again.
  EXPECT_EQ(f.run->out().iLqrLawState, 0);
  EXPECT_EQ(f.run->out().iLqrState, 1);
  for (int a = 0; a < 3; ++a) EXPECT_EQ(m.dCommand[a], f.Base(a));
  EXPECT_EQ(f.run->out().dElevator, f.Base(0));
}

// The gain table's altitudes are those the analyses are asked for, heights
// above their terrain plane: the law looks its gains up there, not at the
// model's altitude above the ellipsoid.
TEST(SymulChannels, RegulatorLooksItsGainsUpAtTheAskedAltitude) {
  std::unique_ptr<LQR_CONTROL> lqr(new ("LQR_CONTROL", 0) LQR_CONTROL());
  lqr_test::fill_grid(*lqr, {0.0, 2000.0}, {40.0, 70.0});
  FLIGHT f({LOOP_LQR}, nullptr, [&](ACF_INPUT& in) {
    in.pLqr = lqr.get();
    in.iLqrState = 1;
  });
  ASSERT_NE(f.model, nullptr);
  SYMUL& m = *f.model;
  ASSERT_EQ(m.iLqrRefSet, 1);
  const double asked = light_cruise().dAltitude;
  ASSERT_GT(asked, 0.0);
  ASSERT_LT(asked, 2000.0);
  std::vector<double> s = f.State();
  s[STATE::Q] += 0.01;
  f.Evaluate(s, 0.0);
  const double speed = std::sqrt(s[STATE::U] * s[STATE::U] + s[STATE::V] * s[STATE::V] + s[STATE::W] * s[STATE::W]);
  EXPECT_NEAR(m.State->Altitude, asked + ACF::kTerrainPlaneHeight_m, 1e-6);
  for (int g = 0; g < kLqrGains; ++g) EXPECT_NEAR(lqr->K[g], lqr_test::bilinear_gain(g, asked, speed), 1e-9) << g;
  f.run->Pass(PHASE_FLY);
  EXPECT_EQ(f.run->out().iLqrLawState, 1);  // the table's own gains
}

TEST(SymulChannels, RepeatedEvaluationsAtOneStateAgreeExactly) {
  FLIGHT f(kEveryLaw, [](FCS_PARAMS& p) {
    for (PILOT_MODEL_AXIS* a : {&p.Pilot.Pitch, &p.Pilot.Roll, &p.Pilot.Yaw}) a->W = 0.5;
  });
  ASSERT_NE(f.model, nullptr);
  SYMUL& m = *f.model;
  double* s0 = m.State->state;
  s0[STATE::Q] += 0.05;
  s0[STATE::P] += 0.1;
  s0[STATE::R] -= 0.05;
  s0[STATE::V] += 1.0;
  for (int k = 0; k < 5; ++k) f.run->Pass(PHASE_FLY);
  const std::vector<double> s = f.State();
  const double t = m.State->Time + 0.003;
  const double base[3] = {f.Base(0), f.Base(1), f.Base(2)};

  const std::vector<double> first = f.Evaluate(s, t);
  const double command[3] = {m.dCommand[0], m.dCommand[1], m.dCommand[2]};
  // The channels do act: the commands differ from the pilot's deflections.
  for (int a = 0; a < 3; ++a) EXPECT_GT(std::fabs(command[a] - base[a]), 1e-6) << a;
  for (int i = 15; i < 32; ++i) EXPECT_NE(first[i], 0.0) << i;

  for (int evaluations : {1, 12, 100}) {
    SCOPED_TRACE(evaluations);
    std::vector<double> d;
    for (int k = 0; k < evaluations; ++k) d = f.Evaluate(s, t);
    for (size_t i = 0; i < d.size(); ++i) ASSERT_EQ(d[i], first[i]) << i;
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(m.dCommand[a], command[a]) << a;
      EXPECT_EQ(f.Base(a), base[a]) << a;  // the pilot's deflections are never rewritten
    }
  }
}

// Root-mean-square difference of the velocities, rates and channel states.
double response_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0.0;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i >= STATE::X && i < SYMUL::kRigidStates) continue;  // positions and angles
    sum += (a[i] - b[i]) * (a[i] - b[i]);
    ++n;
  }
  return std::sqrt(sum / n);
}

TEST(SymulChannels, HalvedSubstepsConvergeAtFourthOrder) {
  // Gains small enough that no authority limit cuts in: a limit's corner
  // would spoil the smoothness that fourth order needs.
  std::vector<std::vector<double>> end;
  for (int substeps : {3, 6, 12}) {
    FLIGHT f(kEveryLaw, [](FCS_PARAMS& p) {
      p.SAS.Range_E = p.SAS.Range_A = p.SAS.Range_R = 100.0;
      for (PILOT_MODEL_AXIS* a : {&p.Pilot.Pitch, &p.Pilot.Roll, &p.Pilot.Yaw}) a->K_2 = 0.05;
    });
    ASSERT_NE(f.model, nullptr);
    SYMUL& m = *f.model;
    m.State->SubSteps = substeps;
    double* s = m.State->state;
    s[STATE::Q] += 0.05;
    s[STATE::P] += 0.1;
    s[STATE::R] -= 0.05;
    s[STATE::V] += 1.0;
    for (int k = 0; k < 10; ++k) f.run->Pass(PHASE_FLY);
    EXPECT_NEAR(m.State->Time, 0.2, 1e-9);
    end.push_back(f.State());
  }
  // The augmentation and pilot channels took part.
  double moved = 0.0;
  for (int i = 15; i < 32; ++i) moved = std::max(moved, std::fabs(end[2][static_cast<size_t>(i)]));
  EXPECT_GT(moved, 1e-4);
  const double coarse = response_difference(end[0], end[1]);
  const double fine = response_difference(end[1], end[2]);
  ASSERT_GT(fine, 0.0);
  const double ratio = coarse / fine;
  EXPECT_GT(ratio, 12.0) << coarse << " " << fine;
  EXPECT_LT(ratio, 20.0) << coarse << " " << fine;
}

}  // namespace
