// The first flight's keys headless: the F-16 sample trimmed at 1000 m and
// 150 m/s with the first flight's channels ("first-flight"), flown pass by
// pass at the keys' rate (0.02 of stick or pedal per 30-ms pass):
// - a roll or pedal key held and let go, two taps of a roll key, or the
//   stick held fully over leaves the aircraft at a new steady bank and turn,
//   the angle of attack inside the data, for a minute; centring the stick
//   and pedals (keypad 5) brings the wings level;
// - the stick held back 2 s and let go is a climb the trimmed thrust cannot
//   hold: the flight ends at the data's angle of attack within about a
//   minute unless the nose is lowered (keypad 5 at 30 s levels it off) or
//   the throttle opened (full throttle holds the climb for minutes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "tests/simulation/sample_run.h"

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;

constexpr double kDeg = 57.29577951308232;
constexpr double kPass_s = 0.03;   // one pass of the program's loop
constexpr float kKeyStep = 0.02f;  // stick or pedal per pass of a held key
// The angle of attack the F-16 sample's tables cover [deg].
constexpr double kAlphaMin_deg = -10, kAlphaMax_deg = 45;

int passes_for(double seconds) { return static_cast<int>(std::lround(seconds / kPass_s)); }

enum AXIS { PITCH, ROLL, PEDAL };

struct FLIGHT {
  AIRCRAFT data = sample_run::load("f16/");
  std::unique_ptr<QuietRun> run;
  double alpha_min = 1e9, alpha_max = -1e9;
  bool ended = false;

  bool Start() {
    if (!data) return false;
    ACF_RUN_OPTIONS o;
    o.dAltitude = 1000.0;
    o.dAirspeed = 150.0;
    o.dHeading = 90.0;
    o.dStep = kPass_s;
    o.iTrimOnInit = 1;
    if (acf_switch_channels("first-flight", o.iLoop) != 0) return false;
    run.reset(new QuietRun(&data->Airplane, o));
    return run->Initialize() == 0;
  }
  ACF_INPUT& in() { return run->in(); }
  const ACF_OUTPUT& out() { return run->out(); }
  float& Control(AXIS axis) {
    return axis == PITCH ? in().fStickPitch : axis == ROLL ? in().fStickRoll : in().fPedal;
  }
  // One pass; false once the flight has ended.
  bool Pass() {
    if (ended) return false;
    run->Pass(PHASE_FLY);
    if (out().iStatus < 0) {
      ended = true;
      return false;
    }
    alpha_min = std::min(alpha_min, out().dAlpha);
    alpha_max = std::max(alpha_max, out().dAlpha);
    return true;
  }
  // A key held for the passes given (sign: which way).
  void Hold(AXIS axis, int sign, int passes) {
    for (int k = 0; k < passes; ++k) {
      float& c = Control(axis);
      c = std::max(-1.0f, std::min(1.0f, c + sign * kKeyStep));
      if (!Pass()) return;
    }
  }
  void Fly(double seconds) {
    const double end = out().dTime + seconds;
    while (out().dTime < end && Pass()) {
    }
  }
  void Centre() { in().fStickPitch = in().fStickRoll = in().fPedal = 0.0f; }
};

TEST(FirstFlightKeys, RollAndPedalKeysLetGoSettleAndKeypadFiveLevelsTheWings) {
  const struct {
    const char* name;
    AXIS axis;
    int sign;
    int passes;  // per press
    int presses;
    double bank_deg;  // the steady bank that follows, about
  } cases[] = {
      {"Left 0.5 s", ROLL, -1, passes_for(0.5), 1, -5.0},
      {"Right 0.5 s", ROLL, 1, passes_for(0.5), 1, 5.0},
      {"left Ctrl 0.5 s", PEDAL, -1, passes_for(0.5), 1, -1.3},
      {"left Alt 0.5 s", PEDAL, 1, passes_for(0.5), 1, 1.3},
      {"Left tapped twice", ROLL, -1, 1, 2, -0.5},
      {"Left held 2 s: full stick", ROLL, -1, passes_for(2.0), 1, -30.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FLIGHT f;
    ASSERT_TRUE(f.Start()) << (f.run ? f.out().cMessage : "not read");
    const double theta_trim = f.out().dTheta;
    f.Fly(1.0);
    for (int p = 0; p < c.presses; ++p) {
      f.Hold(c.axis, c.sign, c.passes);
      f.Fly(0.2);
    }
    // A minute without keys: still flying, in a steady turn.
    f.Fly(50.0);
    const double bank_50 = f.out().dPhi * kDeg;
    double p_late = 0.0;
    const double t_late = f.out().dTime;
    while (f.out().dTime < t_late + 10.0 && f.Pass()) p_late = std::max(p_late, std::fabs(f.out().dP) * kDeg);
    ASSERT_FALSE(f.ended) << f.out().cMessage << " at " << f.out().dTime << " s";
    EXPECT_NEAR(f.out().dPhi * kDeg, c.bank_deg, 0.25 * std::fabs(c.bank_deg) + 0.3);
    EXPECT_NEAR(f.out().dPhi * kDeg, bank_50, 0.2);  // steady
    EXPECT_LT(p_late, 0.2);                          // roll rate [deg/s]
    EXPECT_GT(f.alpha_min, kAlphaMin_deg);
    EXPECT_LT(f.alpha_max, kAlphaMax_deg);
    if (c.axis == PEDAL) {
      EXPECT_GT(std::fabs(f.out().dBeta), 1.0);  // a steady sideslip
    }

    // Keypad 5: the wings level and the trim attitude back within 10 s.
    f.Centre();
    f.Fly(10.0);
    ASSERT_FALSE(f.ended) << f.out().cMessage;
    EXPECT_LT(std::fabs(f.out().dPhi) * kDeg, 1.0);
    EXPECT_LT(std::fabs(f.out().dP) * kDeg, 0.5);
    EXPECT_LT(std::fabs(f.out().dR) * kDeg, 0.5);
    EXPECT_NEAR(f.out().dTheta, theta_trim, 0.5 / kDeg);
  }
}

TEST(FirstFlightKeys, StickHeldBackIsAClimbTheTrimmedThrustCannotHold) {
  enum THEN { NOTHING, KEYPAD_5_AT_30_S, FULL_THROTTLE };
  for (THEN then : {NOTHING, KEYPAD_5_AT_30_S, FULL_THROTTLE}) {
    SCOPED_TRACE(then == NOTHING ? "let go" : then == KEYPAD_5_AT_30_S ? "keypad 5 at 30 s" : "full throttle");
    FLIGHT f;
    ASSERT_TRUE(f.Start()) << (f.run ? f.out().cMessage : "not read");
    f.Fly(1.0);
    f.Hold(PITCH, 1, 48);  // Down held until the stick reads 0.96
    EXPECT_NEAR(f.in().fStickPitch, 0.96, 1e-5);
    const double t0 = f.out().dTime;
    double v_min = 1e9;
    while (!f.ended && f.out().dTime < t0 + (then == FULL_THROTTLE ? 150.0 : 120.0)) {
      const double t = f.out().dTime - t0;
      if (then == KEYPAD_5_AT_30_S && t >= 30.0) f.Centre();
      if (then == FULL_THROTTLE) f.in().fThrottle = std::min(1.0f, f.in().fThrottle + 0.1f * float(kPass_s));
      if (!f.Pass()) break;
      v_min = std::min(v_min, f.out().dTAS);
      if (t > 20.0 && t < 25.0) {
        EXPECT_NEAR(f.out().dTheta * kDeg, 20.0, 1.5);  // the held climb attitude
      }
    }
    const double ended_at = f.out().dTime - t0;
    RecordProperty(std::string(then == NOTHING ? "let_go" : then == KEYPAD_5_AT_30_S ? "keypad5" : "throttle") +
                       "_end_s",
                   std::to_string(ended_at));
    if (then == NOTHING) {
      // The speed runs down and the angle of attack up until the flight
      // ends at the data's edge, within about a minute.
      ASSERT_TRUE(f.ended);
      EXPECT_NE(std::string(f.out().cMessage).find("outside the aerodynamic data"), std::string::npos)
          << f.out().cMessage;
      EXPECT_GT(ended_at, 40.0);
      EXPECT_LT(ended_at, 70.0);
      EXPECT_LT(v_min, 70.0);
    } else if (then == KEYPAD_5_AT_30_S) {
      // Lowered in time, the nose comes down and the F-16 flies on.
      ASSERT_FALSE(f.ended) << f.out().cMessage << " at " << ended_at << " s";
      EXPECT_LT(f.alpha_max, 25.0);
      EXPECT_GT(f.out().dTAS, 100.0);
      EXPECT_LT(std::fabs(f.out().dPath), 3.0);
    } else {
      // Full throttle keeps the climb, fast, for minutes.
      ASSERT_FALSE(f.ended) << f.out().cMessage << " at " << ended_at << " s";
      EXPECT_GT(v_min, 130.0);
      EXPECT_GT(f.out().dAltitude, 8000.0);
    }
  }
}

}  // namespace
