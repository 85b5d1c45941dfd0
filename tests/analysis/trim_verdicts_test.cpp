// Every trim the program reports is one the aircraft can fly: trims that
// must fail (an analysed point and flight starts) fail with a line naming
// the bound they broke, trims that must hold (the book's F-16 trims, the
// light sample's cruise, a 60 degree turn) hold the asked path, roll and
// speed inside the data and travels, and an analysed trim the engine cannot
// hold is kept with its thrust mark.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>

#include "analysis/analysis_engine.h"
#include "simulation/acf.h"
#include "simulation/acf_buffer.h"
#include "simulation/symul.h"
#include "simulation/trim_acceptance.h"
#include "tests/simulation/sample_run.h"
#include "tests/support/test_support.h"

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;
using sample_run::load;

constexpr double kFoot_m = 0.3048;
constexpr double kRadToDeg = 57.29577951308232;

enum ROUTE { ANALYSED_POINT, FLIGHT_START };

struct TRIM_CASE {
  const char* name;
  ROUTE route;
  const char* aircraft;
  double altitude, airspeed, roll_deg;
  const char* reason;  // regular expression of the failure line; null: the trim holds
  double path_deg = 0.0;  // the path asked of a flight start
};

const TRIM_CASE kCases[] = {
    // Must fail.
    {"F-16 analysed at -1000 m and 38 m/s", ANALYSED_POINT, "f16/", -1000.0, 38.0, 0.0,
     "trim failed: (angle of attack|elevator) [-0-9.]+ deg (outside|beyond)"},
    {"F-16 analysed at 30000 m and 5 m/s", ANALYSED_POINT, "f16/", 30000.0, 5.0, 0.0, "trim failed: "},
    {"F-16 started at 30000 m and 5 m/s", FLIGHT_START, "f16/", 30000.0, 5.0, 0.0, "^trim failed: "},
    {"F-16 analysed at 30000 m and 112 m/s", ANALYSED_POINT, "f16/", 30000.0, 112.0, 0.0,
     "trim failed: angle of attack [0-9.]+ deg( \\(past a half turn\\))? outside the data's -10 \\.\\. 45 deg"},
    {"F-16 started at 30000 m and 112 m/s", FLIGHT_START, "f16/", 30000.0, 112.0, 0.0,
     "^trim failed: angle of attack [0-9.]+ deg( \\(past a half turn\\))? outside the data's -10 \\.\\. 45 deg$"},
    {"light sample started at 1000 m and 150 m/s", FLIGHT_START, "light/", 1000.0, 150.0, 0.0,
     "^level flight not possible: needs [0-9]+ N \\(throttle [0-9]+ %\\), the engine gives [0-9]+ N$"},
    // A descent steeper than the drag holds needs a thrust below zero: the
    // words name the path asked, not level flight.
    {"F-16 started on a -9.6 degree path at 3000 m and 150 m/s", FLIGHT_START, "f16/", 3000.0, 150.0, 0.0,
     "^flight on a -9\\.6 deg path not possible: needs -[0-9]+ N, the engine gives [0-9]+ N$", -9.6},
    {"light sample started on a 20 degree climb at 1000 m and 55 m/s", FLIGHT_START, "light/", 1000.0, 55.0, 0.0,
     "^flight on a 20\\.0 deg path not possible: needs [0-9]+ N \\(throttle [0-9]+ %\\), the engine gives [0-9]+ N$",
     20.0},
    // Near the vertical the trim pitches past it: the refusal still names
    // the path asked, not a roll angle of 180 degrees.
    {"F-16 started on a -89.9 degree path at 93.3 m and 143 m/s", FLIGHT_START, "f16/", 93.3, 143.0, 0.0,
     "^flight on a -89\\.9 deg path not possible: needs -?[0-9]+ N( \\(throttle [0-9]+ %\\))?, the engine gives [0-9]+ N$",
     -89.9},
    {"F-16 started on a -90 degree path at 93.3 m and 143 m/s", FLIGHT_START, "f16/", 93.3, 143.0, 0.0,
     "^flight on a -90\\.0 deg path not possible: needs -?[0-9]+ N( \\(throttle [0-9]+ %\\))?, the engine gives [0-9]+ N$",
     -90.0},
    // Must hold: the book's sea-level trims, the light sample's cruise, a turn.
    {"F-16 started at 300 ft/s", FLIGHT_START, "f16/", 0.0, 300.0 * kFoot_m, 0.0, nullptr},
    {"F-16 started at 500 ft/s", FLIGHT_START, "f16/", 0.0, 500.0 * kFoot_m, 0.0, nullptr},
    {"F-16 started at 700 ft/s", FLIGHT_START, "f16/", 0.0, 700.0 * kFoot_m, 0.0, nullptr},
    {"F-16 analysed at 500 ft/s", ANALYSED_POINT, "f16/", 0.0, 500.0 * kFoot_m, 0.0, nullptr},
    {"light sample cruise", FLIGHT_START, "light/", 1000.0, 55.0, 0.0, nullptr},
    {"light sample started on a -3 degree path", FLIGHT_START, "light/", 1000.0, 55.0, 0.0, nullptr, -3.0},
    {"light sample analysed cruise", ANALYSED_POINT, "light/", 1000.0, 55.0, 0.0, nullptr},
    {"F-16 started in a 60 degree turn", FLIGHT_START, "f16/", 3000.0, 200.0, 60.0, nullptr},
};

// One analysed point of the open-loop stability analysis; standard error
// comes back.
std::string analyse_point(AIRPLANE_DATA& aircraft, double altitude, double airspeed, STAB_POINT& point,
                          TRIM_POINT& trim) {
  const std::string folder = tarn_test::make_temp_dir("verdicts") + "/";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    std::unique_ptr<ANALYSIS_ENGINE> e(new ANALYSIS_ENGINE());
    e->pAirplane = &aircraft;
    e->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
    e->AnalysePoint(folder.c_str(), airspeed, altitude, 0, nullptr, 0);
    point = e->Stab;
    e->iAnalysisKind = ANALYSIS_ENGINE::KIND_TRIM;
    e->AnalysePoint(folder.c_str(), airspeed, altitude, 0, nullptr, 0);
    trim = e->Trim;
  }
  testing::internal::GetCapturedStdout();
  return testing::internal::GetCapturedStderr();
}

TEST(TrimVerdicts, TrimsThatMustFailSayWhyAndTrimsThatMustHoldHoldWhatWasAsked) {
  for (const TRIM_CASE& c : kCases) {
    SCOPED_TRACE(c.name);
    AIRCRAFT data = load(c.aircraft);
    ASSERT_TRUE(data);
    if (c.route == ANALYSED_POINT) {
      STAB_POINT point;
      TRIM_POINT trim;
      const std::string err = analyse_point(data->Airplane, c.altitude, c.airspeed, point, trim);
      if (c.reason) {
        EXPECT_EQ(point.iTrimFail, 1);
        EXPECT_EQ(trim.iTrimFail, 1);
        EXPECT_EQ(trim.iStatus, -1);
        EXPECT_TRUE(std::regex_search(err, std::regex(c.reason))) << err.substr(0, 4000);
        continue;
      }
      EXPECT_EQ(point.iTrimFail, 0);
      EXPECT_EQ(err.find("trim failed"), std::string::npos);
      EXPECT_NEAR(point.dPath, 0.0, kTrimAngleTolerance_deg);
      EXPECT_EQ(point.iThrustShort, 0);
      EXPECT_GT(point.dThrust, 0.0);
      EXPECT_LE(point.dThrust, point.dThrustGives);
      continue;
    }
    ACF_RUN_OPTIONS o;
    o.dAltitude = c.altitude;
    o.dAirspeed = c.airspeed;
    o.dRoll = c.roll_deg;
    o.dPath = c.path_deg;
    o.dGear = std::string(c.aircraft) == "light/" ? 1.0 : 0.0;
    o.iTrimOnInit = 1;
    QuietRun run(&data->Airplane, o);
    const int init = run.Initialize();
    const std::string err = run.Err();
    const ACF_OUTPUT& out = run.out();
    if (c.reason) {
      EXPECT_EQ(init, -1);
      EXPECT_EQ(run.driver->acf.Model(), nullptr);
      EXPECT_EQ(out.iStatus, ACF::kStatusTrimRefused);
      EXPECT_TRUE(std::regex_search(out.cMessage, std::regex(c.reason))) << out.cMessage;
      // The same line goes to the diagnostics.
      EXPECT_NE(err.find(out.cMessage), std::string::npos);
      continue;
    }
    ASSERT_EQ(init, 0) << out.cMessage;
    EXPECT_EQ(run.driver->acf.Buffer().iTrimFail, 0);
    EXPECT_EQ(out.iStatus, 0) << out.cMessage;
    // What was asked is what the state holds (the path from the vertical
    // speed: the output's path angle is pitch minus attack), inside the data
    // and the travels, with a thrust the engine gives.
    ASSERT_GT(out.dTAS, 0.0);
    EXPECT_NEAR(std::asin(out.dVerticalSpeed / out.dTAS) * kRadToDeg, c.path_deg, kTrimAngleTolerance_deg);
    EXPECT_NEAR(out.dPhi * kRadToDeg, c.roll_deg, 1e-6);
    EXPECT_NEAR(out.dTAS, c.airspeed, 1e-6 * c.airspeed);
    SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
    ASSERT_NE(model, nullptr);
    const TRIM_LIMITS limits = model->TrimLimits();
    EXPECT_GE(out.dAlpha, limits.dAlphaMin_deg);
    EXPECT_LE(out.dAlpha, limits.dAlphaMax_deg);
    EXPECT_GE(out.dElevator, limits.dTravelLower_deg[TRIM_AXIS_ELEVATOR]);
    EXPECT_LE(out.dElevator, limits.dTravelUpper_deg[TRIM_AXIS_ELEVATOR]);
    EXPECT_GT(out.dThrust, 0.0);
    EXPECT_LE(out.dThrust, run.driver->acf.Buffer().dTrimThrustGives);
  }
}

TEST(TrimVerdicts, AnAnalysedTrimTheEngineCannotHoldIsKeptAndMarked) {
  AIRCRAFT f16 = load("f16/");
  ASSERT_TRUE(f16);
  STAB_POINT point;
  TRIM_POINT trim;
  // Mach 1.3 at sea level: the drag is far above the engine's thrust.
  const std::string err = analyse_point(f16->Airplane, 0.0, 445.0, point, trim);
  EXPECT_EQ(point.iTrimFail, 0);
  EXPECT_EQ(point.iThrustShort, 1);
  EXPECT_EQ(trim.iThrustShort, 1);
  EXPECT_GT(point.dThrustGives, 0.0);
  EXPECT_GT(point.dThrust, point.dThrustGives);
  char line[128];
  describe_level_flight(point.dThrust, point.dThrustGives, line, sizeof line);
  EXPECT_NE(err.find(line), std::string::npos) << line;
  // The envelope search's status keeps reading the thrust excess.
  EXPECT_EQ(trim.iStatus, 0);
}

}  // namespace
