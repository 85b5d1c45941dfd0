// Control devices: stick shaping and lag, gearing limits, the inversion
// deflection -> stick, flight-test signals and the CONTROLS step.
#include "simulation/controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_buffer.h"
#include "foundation/units.h"

namespace {

using units::kPi;

// Sine-corrected stick, written from the law itself.
double shaped(double u, double k) { return u - k * std::sin(kPi * u); }

// Fills a CONTROL_GEARING with gain A, offset B, lag time tau and sine correction k, then hands it
// to the device. The Gearing test shows the device then holds tau and k and derives its travel
// limits from A and B.
void set_gearing(CTRL_DEVICE& d, double A, double B, double tau, double k) {
  CONTROL_GEARING g;
  g.A = A;
  g.B = B;
  g.Delay = tau;
  g.SinCorr = k;
  d.SetGearing(g);
}

struct LawCase {
  double A, B, k, u;
};

// Without lag the deflection is A (u - k sin(pi u)) + B, kept in dDeflection, with the shaped
// stick kept in dStick. For example, A 25, B -2, k 0.2 and u 0.5 give 25 * 0.3 - 2 = 5.5.
TEST(StickLaw, ShapingWithoutLag) {
  const LawCase cases[] = {
      {25.0, -2.0, 0.0, 0.5},  {25.0, -2.0, 0.0, -0.8}, {25.0, -2.0, 0.2, 0.5},
      {25.0, -2.0, 0.2, -0.3}, {-30.0, 1.0, 0.3, 0.7},  {20.0, 0.0, 0.25, 0.0},
      {20.0, 0.0, 0.25, 1.0},  {20.0, 0.0, 0.25, -1.0}, {20.0, 3.0, 0.1, 1.0},
  };
  for (const LawCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "k=" << c.k << " u=" << c.u);
    ELEVATOR d;
    set_gearing(d, c.A, c.B, 0.0, c.k);
    const double expected = c.A * shaped(c.u, c.k) + c.B;
    EXPECT_NEAR(d.StickLawLagged(c.u, 0.02), expected, 1e-12);
    EXPECT_NEAR(d.dDeflection, expected, 1e-12);
    // Neutral and full travel are where sin(pi u) vanishes: the correction
    // leaves them alone.
    if (c.u == 0.0 || std::fabs(c.u) == 1.0) {
      EXPECT_NEAR(d.dStick, c.u, 1e-12);
    }
    if (c.k == 0.0) {
      EXPECT_EQ(d.dStick, c.u);
    }
  }
}

// The target is 0.6 - 0.15 sin(0.6 pi), about 0.457, and each step shrinks the gap by tau/(tau +
// dt) = 0.5/0.52. The stick is set to the target once it lies within 0.01 of it, which the closed
// form reaches at step 98, inside the 400 allowed.
TEST(StickLaw, FirstOrderLagThenSnap) {
  const double tau = 0.5, dt = 0.02, k = 0.15, u = 0.6;
  RUDDER d;
  set_gearing(d, 10.0, 0.0, tau, k);
  const double target = shaped(u, k);
  const double ratio = tau / (tau + dt);
  bool snapped = false;
  for (int n = 1; n <= 400; ++n) {
    const double delta = d.StickLawLagged(u, dt);
    // Backward-Euler lag from 0: x_n = x* (1 - ratio^n), snapped within 0.01.
    double x = target * (1.0 - std::pow(ratio, n));
    if (std::fabs(x - target) < 0.01) x = target;
    ASSERT_NEAR(d.dStick, x, 1e-12) << "step " << n;
    ASSERT_NEAR(delta, 10.0 * x, 1e-11);
    if (x == target) {
      EXPECT_EQ(d.dStick, target);
      snapped = true;
      break;
    }
  }
  EXPECT_TRUE(snapped);
}

// A zero time step or a zero lag time skips the lag and gives the shaped law at once.
TEST(StickLaw, ZeroStepOrZeroLagFollowsAtOnce) {
  AILERONS a;
  set_gearing(a, 20.0, 0.0, 0.8, 0.1);
  EXPECT_NEAR(a.StickLawLagged(0.4, 0.0), 20.0 * shaped(0.4, 0.1), 1e-12);
  AILERONS b;
  set_gearing(b, 20.0, 0.0, 0.0, 0.1);
  EXPECT_NEAR(b.StickLawLagged(-0.4, 0.05), 20.0 * shaped(-0.4, 0.1), 1e-12);
  // Not clamped to the limits.
  EXPECT_NEAR(b.StickLawLagged(1.5, 0.0), 20.0 * shaped(1.5, 0.1), 1e-12);
  // The law is not clamped: 1.5 shapes to 1.5 + 0.1 = 1.6 and gives 32, above dUpper of 20.
  EXPECT_GT(b.dDeflection, b.dUpper);
}

// A negative lag time (which no reader takes) is no lag: the deflection
// follows the corrected input at once and stays finite, also where the
// time step plus the lag would be zero.
TEST(StickLaw, NegativeLagFollowsAtOnce) {
  const double dt = 0.02;
  // Here -dt makes tau + dt exactly zero, -0.0005 leaves a small positive sum, and -1 gives a
  // negative one.
  const double lags[] = {-dt, -0.0005, -1.0};
  for (double tau : lags) {
    SCOPED_TRACE(tau);
    ELEVATOR d;
    set_gearing(d, -25.0, 1.0, tau, 0.2);
    for (double u : {0.3, -0.7, 0.5}) {
      const double delta = d.StickLawLagged(u, dt);
      EXPECT_TRUE(std::isfinite(delta));
      EXPECT_NEAR(d.dStick, shaped(u, 0.2), 1e-12);
      EXPECT_NEAR(delta, -25.0 * shaped(u, 0.2) + 1.0, 1e-12);
    }
  }
}

// The limits are B - |A| and B + |A|, so the sign of A does not matter and a zero gain pins both
// at B. Both 25 and -25 with B -2 give -27 and 23.
TEST(Gearing, LimitsForEitherSign) {
  struct { double A, B, lower, upper; } cases[] = {
      {25.0, -2.0, -27.0, 23.0}, {-25.0, -2.0, -27.0, 23.0}, {0.0, 4.0, 4.0, 4.0}};
  for (const auto& c : cases) {
    ELEVATOR d;
    set_gearing(d, c.A, c.B, 0.1, 0.2);
    EXPECT_EQ(d.dLower, c.lower);
    EXPECT_EQ(d.dUpper, c.upper);
    EXPECT_EQ(d.dDelay, 0.1);
    EXPECT_EQ(d.dSinCorr, 0.2);
  }
}

struct Gear {
  double A, B, k;
};

// StickFromDeflection solves A (x - k sin(pi x)) + B = delta for x and keeps the result in
// dFoundStick. Each gearing, including a negative correction, is checked at 201 even steps from
// dLower to dUpper inclusive, and every stick found must stay within full travel.
TEST(Inversion, RoundTripOverTheWholeTravel) {
  const Gear gears[] = {{25.0, -2.0, 0.2}, {-30.0, 1.0, 0.3}, {20.0, 0.0, 0.0}, {15.0, 5.0, -0.25}};
  for (const Gear& g : gears) {
    ELEVATOR d;
    set_gearing(d, g.A, g.B, 0.3, g.k);
    for (int j = 0; j <= 200; ++j) {
      const double delta = d.dLower + (d.dUpper - d.dLower) * j / 200.0;
      SCOPED_TRACE(testing::Message() << "A=" << g.A << " k=" << g.k << " delta=" << delta);
      const double x = d.StickFromDeflection(delta);
      // The law written out again, and the device's own forward law.
      EXPECT_NEAR(g.A * shaped(x, g.k) + g.B, delta, 1e-10);
      EXPECT_LE(std::fabs(x), 1.0 + 1e-9);
      EXPECT_EQ(d.dFoundStick, x);
      ELEVATOR forward;
      set_gearing(forward, g.A, g.B, 0.0, g.k);
      EXPECT_NEAR(forward.StickLawLagged(x, 0.0), delta, 1e-10);
    }
  }
}

TEST(Inversion, LaggedLawContinuesWithoutJump) {
  // After an inversion the lag holds the surface where the inversion put it
  // when the stick found is applied, even with a slow lag.
  ELEVATOR d;
  set_gearing(d, 25.0, -2.0, 0.5, 0.25);
  // The inversion leaves the lag at the stick it found, so a slow 0.5 s lag fed that same stick
  // holds 9.0 from the first step.
  const double x = d.StickFromDeflection(9.0);
  for (int n = 0; n < 5; ++n) EXPECT_NEAR(d.StickLawLagged(x, 0.02), 9.0, 1e-10);
}

// With zero gain no stick moves the surface: the stick found is neutral and the deflection stays
// at the offset 3, whatever delta is asked for.
TEST(Inversion, ZeroGainGivesNeutralStick) {
  RUDDER d;
  set_gearing(d, 0.0, 3.0, 0.1, 0.2);
  for (double delta : {3.0, 7.0, -1.0}) {
    const double x = d.StickFromDeflection(delta);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(d.dDeflection, 3.0);
    EXPECT_FALSE(std::isnan(d.dStick));
  }
}

struct SignalCase {
  int type;
  double t;
  double expected_offset;  // in units of the amplitude
};

// With t0 2 and T 1.5, a step is 1 from 2 on, and a single step is 1 on [2, 3.5) and 0 after. A
// doublet is 1 on [2, 3.5), -1 on [3.5, 5) and 0 from 5. Offsets are added to the deflection set
// by inversion, so a single step at 2.5 gives -3 + 4 = 1.
TEST(TestSignals, StepSingleStepAndDoublet) {
  const double t0 = 2.0, T = 1.5, amp = 4.0, base = -3.0;
  const SignalCase cases[] = {
      {CTRL_DEVICE::TEST_STEP, 1.9, 0},        {CTRL_DEVICE::TEST_STEP, 2.0, 1},
      {CTRL_DEVICE::TEST_STEP, 3.6, 1},        {CTRL_DEVICE::TEST_STEP, 5000.0, 1},
      {CTRL_DEVICE::TEST_SINGLE_STEP, 1.9, 0}, {CTRL_DEVICE::TEST_SINGLE_STEP, 2.0, 1},
      {CTRL_DEVICE::TEST_SINGLE_STEP, 3.4, 1}, {CTRL_DEVICE::TEST_SINGLE_STEP, 3.5, 0},
      {CTRL_DEVICE::TEST_SINGLE_STEP, 9.0, 0}, {CTRL_DEVICE::TEST_DOUBLE_STEP, 1.0, 0},
      {CTRL_DEVICE::TEST_DOUBLE_STEP, 2.5, 1}, {CTRL_DEVICE::TEST_DOUBLE_STEP, 3.5, -1},
      {CTRL_DEVICE::TEST_DOUBLE_STEP, 4.9, -1}, {CTRL_DEVICE::TEST_DOUBLE_STEP, 5.0, 0},
      {CTRL_DEVICE::TEST_DOUBLE_STEP, 7.0, 0},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " t=" << c.t);
    ELEVATOR d;
    set_gearing(d, 25.0, 0.0, 0.0, 0.1);
    d.StickFromDeflection(base);  // the trimmed deflection
    TEST_CONTROL_INPUT s;
    s.dStartTime = t0;
    s.dStepTime = T;
    s.dValue = amp;
    s.iType = c.type;
    EXPECT_NEAR(d.TestInput(s, c.t), base + c.expected_offset * amp, 1e-12);
  }
}

// The first TestInput takes the base 2, and the later inversion to 3 moves only dDeflection. So
// once the single step ends at 1.0 the output is 2, not 3, and an unknown type returns
// dDeflection, now 3.
TEST(TestSignals, BaseTakenOnceAndUnknownTypeKeepsDeflection) {
  ELEVATOR d;
  set_gearing(d, 25.0, 0.0, 0.0, 0.0);
  d.StickFromDeflection(2.0);
  TEST_CONTROL_INPUT s;
  s.dStartTime = 0.0;
  s.dStepTime = 1.0;
  s.dValue = 1.0;
  s.iType = CTRL_DEVICE::TEST_SINGLE_STEP;
  EXPECT_NEAR(d.TestInput(s, 0.5), 3.0, 1e-12);
  d.StickFromDeflection(3.0);  // later inversions move the target, not the base
  EXPECT_NEAR(d.TestInput(s, 1.5), 2.0, 1e-12);
  s.iType = 7;
  EXPECT_EQ(d.TestInput(s, 0.5), d.dDeflection);
}

// ---------------------------------------------------------------- CONTROLS

class ControlsFixture : public testing::Test {
 protected:
  void SetUp() override {
    // Gearings are given in the order A, B, lag, correction. Zero lags make Init and Step follow
    // the shaped law at once, and the rudder's zero correction makes its law linear.
    airplane_.Elevator = {25.0, -1.0, 0.0, 0.2};
    airplane_.Ailerons = {20.0, 0.0, 0.0, 0.1};
    airplane_.Rudder = {-30.0, 0.5, 0.0, 0.0};
  }
  AIRPLANE_DATA airplane_;
  CONTROLS controls_;
};

// Stick and trim add (0.3 + 0.1 = 0.4 and -0.5 + 0.05 = -0.45), while the pedal, levers and
// ground-effect flag pass through. The rudder gives -30 * 0.25 + 0.5 = -7, and the limits are B -+
// |A|: -26 for the elevator and 30.5 for the rudder.
TEST_F(ControlsFixture, StepShapesSticksAndCopiesLevers) {
  CONTROLS_INPUT in;
  in.dPitchStick = 0.3;
  in.dPitchTrim = 0.1;
  in.dRollStick = -0.5;
  in.dRollTrim = 0.05;
  in.dPedal = 0.25;
  in.dFlaps = 0.5;
  in.dAirBrake = 0.2;
  in.dGear = 1.0;
  in.iGroundEffect = 0;
  EXPECT_EQ(controls_.Init(airplane_, in), 0);
  EXPECT_NEAR(controls_.dElevatorInput, 0.4, 1e-15);
  EXPECT_NEAR(controls_.dAileronInput, -0.45, 1e-15);
  EXPECT_EQ(controls_.dRudderInput, 0.25);
  EXPECT_NEAR(controls_.dElevator, 25.0 * shaped(0.4, 0.2) - 1.0, 1e-12);
  EXPECT_NEAR(controls_.dAileron, 20.0 * shaped(-0.45, 0.1), 1e-12);
  EXPECT_NEAR(controls_.dRudder, -30.0 * 0.25 + 0.5, 1e-12);
  EXPECT_EQ(controls_.dFlaps, 0.5);
  EXPECT_EQ(controls_.dAirBrake, 0.2);
  EXPECT_EQ(controls_.dGear, 1.0);
  EXPECT_EQ(controls_.iGroundEffect, 0);
  EXPECT_EQ(controls_.Elevator->dLower, -26.0);
  EXPECT_EQ(controls_.Rudder->dUpper, 30.5);
}

TEST_F(ControlsFixture, SetDeflectionsGivesConsistentInputs) {
  CONTROLS_INPUT in;
  controls_.Init(airplane_, in);
  // SetDeflections sets the surfaces exactly and derives each input by inversion. For the linear
  // rudder that input is (0.5 - 10)/30, about -0.317.
  controls_.SetDeflections(4.0, -6.0, 10.0);
  EXPECT_EQ(controls_.dElevator, 4.0);
  EXPECT_NEAR(25.0 * shaped(controls_.dElevatorInput, 0.2) - 1.0, 4.0, 1e-10);
  EXPECT_NEAR(20.0 * shaped(controls_.dAileronInput, 0.1), -6.0, 1e-10);
  EXPECT_NEAR(-30.0 * controls_.dRudderInput + 0.5, 10.0, 1e-10);
}

// The test below compares each channel constant with the surface order elevator 0, aileron 1,
// rudder 2, and the signal slots are elevator 0, rudder 1, ailerons 2.
struct ChannelCase {
  int channel;
  int signal;  // slot of Test[] that drives it
};

// With every test flag set, only the chosen channel follows its single step of 5, which starts at
// 1.0 and lasts 0.5 s. That gives offsets 0, 5 and 0 at the three times. The other surfaces hold
// their trim, and the 0.9 pilot inputs are ignored.
TEST_F(ControlsFixture, TestDrivesOneChannelOthersHold) {
  const ChannelCase cases[] = {{CONTROLS_INPUT::CHANNEL_ELEVATOR, 0},
                               {CONTROLS_INPUT::CHANNEL_AILERONS, 2},
                               {CONTROLS_INPUT::CHANNEL_RUDDER, 1}};
  const double trimmed[3] = {2.0, -1.5, 3.0};  // elevator, aileron, rudder
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "channel " << c.channel);
    CONTROLS ctl;
    CONTROLS_INPUT in;
    ctl.Init(airplane_, in);
    ctl.SetDeflections(trimmed[0], trimmed[1], trimmed[2]);
    in.iFlying = 1;
    in.iTestOn = 1;
    in.iTestControl = 1;
    in.iTestChannel = c.channel;
    in.dPitchStick = 0.9;  // pilot inputs that a test must not apply
    in.dRollStick = 0.9;
    in.dPedal = 0.9;
    in.Test[c.signal].dStartTime = 1.0;
    in.Test[c.signal].dStepTime = 0.5;
    in.Test[c.signal].dValue = 5.0;
    in.Test[c.signal].iType = CTRL_DEVICE::TEST_SINGLE_STEP;

    const double times[] = {0.5, 1.2, 1.6};
    const double offsets[] = {0.0, 5.0, 0.0};
    for (int n = 0; n < 3; ++n) {
      in.dTime = times[n];
      in.dStep = 0.02;
      ctl.Step(in);
      const double got[3] = {ctl.dElevator, ctl.dAileron, ctl.dRudder};
      for (int ch = 0; ch < 3; ++ch) {
        const double expected = trimmed[ch] + (ch == c.channel ? offsets[n] : 0.0);
        EXPECT_NEAR(got[ch], expected, 1e-12) << "t=" << times[n] << " surface " << ch;
      }
      // Inputs follow the surfaces by inversion.
      EXPECT_NEAR(25.0 * shaped(ctl.dElevatorInput, 0.2) - 1.0, ctl.dElevator, 1e-10);
      EXPECT_NEAR(20.0 * shaped(ctl.dAileronInput, 0.1), ctl.dAileron, 1e-10);
      EXPECT_NEAR(-30.0 * ctl.dRudderInput + 0.5, ctl.dRudder, 1e-10);
    }
  }
}

// Setting any one of flying, test on or test control to 0 turns the test off. The pilot stick then
// sets the elevator, overriding the 2 put there by SetDeflections.
TEST_F(ControlsFixture, TestInactiveUnlessFlyingSwitchedAndOnASurface) {
  struct { int flying, on, control, channel; } cases[] = {
      {0, 1, 1, 0}, {1, 0, 1, 0}, {1, 1, 0, 0}};
  for (const auto& c : cases) {
    CONTROLS ctl;
    CONTROLS_INPUT in;
    ctl.Init(airplane_, in);
    ctl.SetDeflections(2.0, 0.0, 0.0);
    in.iFlying = c.flying;
    in.iTestOn = c.on;
    in.iTestControl = c.control;
    in.iTestChannel = c.channel;
    in.Test[0] = {0.0, 10.0, 5.0, CTRL_DEVICE::TEST_STEP};
    in.dTime = 1.0;
    in.dPitchStick = 0.3;
    ctl.Step(in);
    EXPECT_NEAR(ctl.dElevator, 25.0 * shaped(0.3, 0.2) - 1.0, 1e-12);
    EXPECT_EQ(ctl.dElevatorInput, 0.3);
  }
  // An unknown channel changes no surface, and the inputs come from inversion.
  CONTROLS ctl;
  CONTROLS_INPUT in;
  ctl.Init(airplane_, in);
  ctl.SetDeflections(2.0, -1.0, 1.0);
  in.iFlying = in.iTestOn = in.iTestControl = 1;
  // Channel 5 matches no surface: all three hold their set deflections, the 0.8 stick is ignored,
  // and the inputs still come from inversion.
  in.iTestChannel = 5;
  in.dPitchStick = 0.8;
  ctl.Step(in);
  EXPECT_EQ(ctl.dElevator, 2.0);
  EXPECT_EQ(ctl.dAileron, -1.0);
  EXPECT_EQ(ctl.dRudder, 1.0);
  EXPECT_NEAR(25.0 * shaped(ctl.dElevatorInput, 0.2) - 1.0, 2.0, 1e-10);
}

TEST_F(ControlsFixture, ResetClearsHistory) {
  CONTROLS_INPUT in;
  in.dPitchStick = 0.5;
  in.iGroundEffect = 0;
  controls_.Init(airplane_, in);
  // Reset zeroes the surfaces, the inputs and the device stick, and sets the ground-effect flag
  // back to 1 after Init copied 0.
  controls_.Reset();
  EXPECT_EQ(controls_.dElevator, 0.0);
  EXPECT_EQ(controls_.dElevatorInput, 0.0);
  EXPECT_EQ(controls_.Elevator->dStick, 0.0);
  EXPECT_EQ(controls_.iGroundEffect, 1);
}

TEST_F(ControlsFixture, ReadsTheExecutiveBuffer) {
  std::unique_ptr<ACF_BUFFER> buffer(new ACF_BUFFER);
  EXPECT_EQ(controls_.Init(*buffer), -1);  // no aircraft named

  buffer->pAirplane = &airplane_;
  buffer->Ctrl.dStickPitch = 0.2;
  buffer->Ctrl.dTrimPitch = -0.05;
  buffer->Ctrl.dStickRoll = 0.1;
  buffer->Ctrl.dTrimRoll = 0.3;
  buffer->Ctrl.dPedal = -0.4;
  buffer->Ctrl.dFlaps = 0.5;
  buffer->Ctrl.dAirBrake = 0.25;
  buffer->Ctrl.dGear = 0.8;
  buffer->iGroundEffect = 1;
  buffer->iCommandedPhase = PHASE_INITIALIZE;
  buffer->iTestOn = 1;
  buffer->Test.iControlTest = 1;
  buffer->Test.iChannel = CONTROLS_INPUT::CHANNEL_RUDDER;
  // The rudder slot holds start 1 s, length 2 s and value -4, so the single step is on from 1 to 3
  // s.
  buffer->Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_RUDDER] = {1.0, 2.0, -4.0, CTRL_DEVICE::TEST_SINGLE_STEP};
  ASSERT_EQ(controls_.Init(*buffer), 0);
  // Not flying: the pilot's positions rule.
  EXPECT_NEAR(controls_.dElevatorInput, 0.15, 1e-15);
  EXPECT_NEAR(controls_.dAileronInput, 0.4, 1e-15);
  EXPECT_NEAR(controls_.dRudder, -30.0 * -0.4 + 0.5, 1e-12);
  EXPECT_EQ(controls_.dFlaps, 0.5);
  EXPECT_EQ(controls_.dAirBrake, 0.25);
  EXPECT_EQ(controls_.dGear, 0.8);

  const double rudder = controls_.dRudder;
  // Passing the current deflections through inversion fixes the base that the rudder signal is
  // added to.
  controls_.SetDeflections(controls_.dElevator, controls_.dAileron, rudder);
  buffer->iCommandedPhase = PHASE_FLY;
  buffer->Model.dTime = 1.5;
  buffer->dFrameStep = 0.02;
  // In the fly phase at 1.5 s the step is on and moves the rudder by -4. At 3.0 s it has ended and
  // the rudder returns to its base.
  controls_.Step(*buffer);
  EXPECT_NEAR(controls_.dRudder, rudder - 4.0, 1e-12);
  buffer->Model.dTime = 3.0;
  controls_.Step(*buffer);
  EXPECT_NEAR(controls_.dRudder, rudder, 1e-12);
}

}  // namespace
