// Energy of flights under hostile input: the stick held full forward, full
// back and full to either side for 10 s from a trimmed start, on both
// samples, bare and with the channels of the first flight, flown headless
// through the driver. On every pass the specific energy h + V^2/2g may grow
// by no more than the thrust's work per weight; a flight that leaves the
// angle of attack its aerodynamic data cover ends at that pass with its own
// status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "simulation/acf_driver.h"
#include "simulation/flight_status.h"
#include "tests/simulation/sample_run.h"

namespace {

constexpr double kG = 9.80665;
constexpr double kStep_s = 0.02;
constexpr double kHold_s = 10.0;
constexpr double kFirstReport_s = 0.5;  // the status checks report from then on
// What a pass may gain beyond the thrust's work per weight [m]: the
// trapezoidal estimate of that work and the exchange with the rotation's
// kinetic energy, which the specific energy leaves out. 0.02 m per pass is
// a climb of 1 m/s that no thrust pays for.
constexpr double kTolerance_m = 0.02;

struct SAMPLE {
  const char* folder;
  double airspeed;  // trimmed start at 1000 m [m/s]
  // The range of angle of attack its tables cover [deg] (data/README.md).
  double alpha_min, alpha_max;
};

const SAMPLE kF16 = {"f16/", 150.0, -10.0, 45.0};
const SAMPLE kLight = {"light/", 67.0, -5.0, 15.0};

struct INPUT {
  const char* name;
  float pitch, roll;
};

const INPUT kInputs[] = {{"stick full forward", -1.0f, 0.0f},
                         {"stick full back", 1.0f, 0.0f},
                         {"stick full left", 0.0f, -1.0f},
                         {"stick full right", 0.0f, 1.0f}};

struct OUTCOME {
  double worst_gain_m = -1e9;  // largest (energy gain - thrust work) of a pass
  double flown_s = 0.0;
  int32_t status = 0;
  std::string message;
};

OUTCOME fly(const SAMPLE& sample, bool channels, const INPUT& input) {
  OUTCOME r;
  sample_run::AIRCRAFT data = sample_run::load(sample.folder);
  EXPECT_TRUE(data) << sample.folder;
  if (!data) return r;
  ACF_RUN_OPTIONS o;
  o.dAltitude = 1000.0;
  o.dAirspeed = sample.airspeed;
  o.iTrimOnInit = 1;
  o.dStep = kStep_s;
  if (channels) {
    EXPECT_EQ(acf_switch_channels("first-flight", o.iLoop), 0);
  }
  sample_run::QuietRun run(&data->Airplane, o);
  run.driver->acf.KeepCrashState(true);
  EXPECT_EQ(run.Initialize(), 0) << sample.folder;
  const ACF_OUTPUT& out = run.out();
  auto energy = [&] { return out.dAltitude + out.dTAS * out.dTAS / (2.0 * kG); };
  auto thrust_power = [&] { return out.dThrust * out.dU / (out.dMass * kG); };  // along body x
  double e0 = energy(), p0 = thrust_power();
  const int passes = static_cast<int>(std::lround(kHold_s / kStep_s));
  for (int k = 0; k < passes; ++k) {
    run.in().fStickPitch = input.pitch;
    run.in().fStickRoll = input.roll;
    run.Pass(PHASE_FLY);
    r.flown_s = out.dTime;
    r.status = out.iStatus;
    if (out.iStatus < 0) {
      r.message = out.cMessage;
      // The pass that ends the flight is the first beyond the limit.
      if (out.iStatus == -FLIGHT_ALPHA_OUTSIDE_DATA) {
        EXPECT_TRUE(out.dAlpha < sample.alpha_min || out.dAlpha > sample.alpha_max) << out.dAlpha;
      }
      break;
    }
    const double e1 = energy(), p1 = thrust_power();
    const double gain = (e1 - e0) - 0.5 * (p0 + p1) * kStep_s;
    r.worst_gain_m = std::max(r.worst_gain_m, gain);
    if (out.dTime >= kFirstReport_s) {
      EXPECT_GE(out.dAlpha, sample.alpha_min) << "still flying at " << out.dTime << " s";
      EXPECT_LE(out.dAlpha, sample.alpha_max) << "still flying at " << out.dTime << " s";
    }
    e0 = e1;
    p0 = p1;
  }
  return r;
}

TEST(FlightEnergy, HostileInputsGainNoEnergyBeyondThrustAndEndNamedAtTheDataEdge) {
  int ended_at_edge = 0;
  for (const SAMPLE* sample : {&kF16, &kLight}) {
    for (bool channels : {false, true}) {
      for (const INPUT& input : kInputs) {
        const std::string name = std::string(sample->folder) + (channels ? " first-flight " : " bare ") + input.name;
        const OUTCOME r = fly(*sample, channels, input);
        EXPECT_LE(r.worst_gain_m, kTolerance_m) << name;
        // A flight either flies the 10 s or ends with a status of its own,
        // never a numerical failure.
        if (r.status < 0) {
          EXPECT_NE(r.status, -1) << name << ": " << r.message;
          EXPECT_EQ(r.message.find("numerical"), std::string::npos) << name << ": " << r.message;
          EXPECT_FALSE(r.message.empty()) << name;
          if (r.status == -FLIGHT_ALPHA_OUTSIDE_DATA) ++ended_at_edge;
        } else {
          EXPECT_GE(r.flown_s, kHold_s - kStep_s) << name;
        }
        RecordProperty(name + " worst_gain_m", std::to_string(r.worst_gain_m));
        RecordProperty(name + " end", r.status < 0 ? r.message : "flying after 10 s");
      }
    }
  }
  // Full forward stick takes both samples out of their data.
  EXPECT_GE(ended_at_edge, 4);
}

// The first flight's full forward stick of the F-16, as measured before the
// flight ended at the data's edge: the pass after -10 deg ends it, long
// before the speed could grow.
TEST(FlightEnergy, F16FullForwardStickEndsAtMinusTenDegrees) {
  const OUTCOME r = fly(kF16, false, kInputs[0]);
  EXPECT_EQ(r.status, -FLIGHT_ALPHA_OUTSIDE_DATA) << r.message;
  EXPECT_NE(r.message.find("outside the aerodynamic data (-10..45 deg)"), std::string::npos) << r.message;
  EXPECT_LT(r.flown_s, 1.0);
}

}  // namespace
