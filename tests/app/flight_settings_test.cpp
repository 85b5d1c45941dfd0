// Configuration into the simulation input (initial conditions, environment,
// flight test) and the flight record driven pass by pass by the commanded
// and reported phases.
#include "app/flight_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/tarn_config.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "simulation/acf_records.h"
#include "tests/support/test_support.h"

namespace {

// Each component carries the value's sign, and hundredths are of a second, so one degree is 360000
// of them. The case {0, -30, 0, 0} gives -0.5, so the sign is kept even when the degrees are zero.
TEST(FlightSettings, DegreesMinutesSecondsAndHundredthsKeepEachSign) {
  struct Case {
    int d, m, s, h;
    double deg;
  };
  const Case cases[] = {
      {-52, -30, 0, 0, -52.5},
      {52, 13, 30, 50, 52 + 13 / 60.0 + 30 / 3600.0 + 50 / 360000.0},
      {0, -30, 0, 0, -0.5},
      {0, 0, 0, 0, 0},
      {-179, -59, -59, -99, -(179 + 59 / 60.0 + 59 / 3600.0 + 99 / 360000.0)},
  };
  // The degrees and minutes are streamed on failure to tell the cases apart.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(dms_to_degrees(c.d, c.m, c.s, c.h), c.deg) << c.d << " " << c.m;
}

// What a start field must hold: one finite number, blanks around it
// allowed; the refusal names the field and quotes its text.
TEST(FlightSettings, AStartFieldHoldsOneFiniteNumberOrTheStartIsRefused) {
  struct Case {
    const char* text;
    bool number;
  };
  // Blanks around the number are taken, but an inner blank ("3 000") is not. "1e999" overflows the
  // double, so it is refused like "inf". "1e" and "-" are incomplete numbers.
  const Case cases[] = {{"3000", true}, {" 12.5 ", true}, {"-5", true},    {"1e3", true},   {"0", true},
                        {"++", false},  {"", false},      {"1e", false},   {"1x", false},   {"-", false},
                        {"inf", false}, {"nan", false},   {"1e999", false}, {"3 000", false}, {"12..5", false}};
  // Without bounds, start_field_refusal returns an empty string exactly when field_holds_number
  // accepts the text.
  for (const Case& c : cases) {
    EXPECT_EQ(field_holds_number(c.text), c.number) << '"' << c.text << '"';
    EXPECT_EQ(start_field_refusal("Altitude AGL [m]:", c.text).empty(), c.number) << '"' << c.text << '"';
  }
  EXPECT_FALSE(field_holds_number(nullptr));
  // The refusal quotes the label without its trailing colon. An empty field is said to hold
  // "nothing" rather than being quoted.
  EXPECT_EQ(start_field_refusal("Altitude AGL [m]:", "++"),
            "Start refused: the field \"Altitude AGL [m]\" holds \"++\", which is not a number");
  EXPECT_EQ(start_field_refusal("Airspeed [m/s]:", ""),
            "Start refused: the field \"Airspeed [m/s]\" holds nothing, which is not a number");

  // With the field's bounds: a number outside them is refused as well,
  // and the refusal names them; the bounds themselves are taken.
  struct Bounded {
    const char* text;
    bool taken;
  };
  // Both bounds are inclusive: "0" and "2.2e5" (= 220000) are taken, while "-0.001" and "220000.5"
  // just outside are refused.
  const Bounded bounded[] = {{"0", true},  {"220000", true}, {"2.2e5", true}, {" 1000 ", true},
                             {"-5", false}, {"-0.001", false}, {"220000.5", false}, {"1e6", false}};
  for (const Bounded& b : bounded)
    EXPECT_EQ(start_field_refusal("Altitude AGL [m]:", b.text, 0, 220000).empty(), b.taken) << '"' << b.text << '"';
  EXPECT_EQ(start_field_refusal("Altitude AGL [m]:", "-5", 0, 220000),
            "Start refused: the field \"Altitude AGL [m]\" holds \"-5\", which is not within 0 to 220000");
  // number_field_fault gives the same wording without the "Start refused: " prefix, so several
  // faults can be joined under one prefix.
  EXPECT_EQ(number_field_fault("Airspeed [m/s]:", "1e", 0, 10000),
            "the field \"Airspeed [m/s]\" holds \"1e\", which is not a number");

  // Both start fields wrong: both named, in the order given; good ones not.
  const std::string altitude = number_field_fault("Altitude AGL [m]:", "x", 0, 220000);
  const std::string airspeed = number_field_fault("Airspeed [m/s]:", "-3", 0, 10000);
  // start_refusal skips empty faults, joins the rest with "; " after a single prefix, and returns
  // an empty string when every fault is empty.
  EXPECT_EQ(start_refusal({altitude, airspeed}),
            "Start refused: the field \"Altitude AGL [m]\" holds \"x\", which is not a number; the field "
            "\"Airspeed [m/s]\" holds \"-3\", which is not within 0 to 10000");
  EXPECT_EQ(start_refusal({"", airspeed}), "Start refused: " + airspeed);
  EXPECT_EQ(start_refusal({"", ""}), "");
}

TEST(FlightSettings, InitialConditionsGoIntoTheInput) {
  // The degree and minute parts carry the same sign: -52 deg -30 min gives -52.5. On longitude, 36
  // s is 36/3600 = 0.01 deg, giving 21.01.
  TARN_config c;
  c.Latitude_deg = -52;
  c.Latitude_min = -30;
  c.Longitude_deg = 21;
  c.Longitude_sec = 36;
  c.Altitude = 1234;
  c.Airspeed0 = 156;
  c.Heading = -45;
  c.Path = 3;
  c.Roll = -10;
  c.FreezeTime = 7;
  c.EngineON = 1;
  c.TrimOnInit = 0;
  struct Case {
    int fuel, payload, fuel_state, payload_state;
  };
  // Fuel and payload choices map the same way, index i to state 2 - i: 0 gives 2, 1 gives 1, 2
  // gives 0.
  const Case cases[] = {{0, 0, 2, 2}, {1, 2, 1, 0}, {2, 1, 0, 1}};
  for (const Case& k : cases) {
    ACF_INPUT in;
    // bCasFlag is set beforehand so the test shows that the conversion clears it to 0.
    in.bCasFlag = 1;
    initial_conditions_to_input(c, k.fuel, k.payload, in);
    EXPECT_DOUBLE_EQ(in.dLatitude, -52.5);
    EXPECT_DOUBLE_EQ(in.dLongitude, 21.01);
    EXPECT_EQ(in.dAltitude, 1234);
    EXPECT_EQ(in.dAirspeed, 156);
    EXPECT_EQ(in.dHeading, -45);
    EXPECT_EQ(in.dPath, 3);
    EXPECT_EQ(in.dRoll, -10);
    EXPECT_EQ(in.dFreezeTime, 7);
    EXPECT_EQ(in.bEngineOn, 1);
    EXPECT_EQ(in.bTrimOnInit, 0);
    EXPECT_EQ(in.bCasFlag, 0);
    EXPECT_EQ(in.iFuelState, k.fuel_state);
    EXPECT_EQ(in.iPayloadState, k.payload_state);
  }
}

TEST(FlightSettings, EnvironmentGoesIntoTheInput) {
  TARN_config c;
  c.Temperature = -12.5;
  c.Pressure = 99000;
  c.WindCourse = 270;
  c.WindHorizSpeed = -8;
  c.WindVertSpeed = 2;
  // All four parts of the shear latitude are negative, so they add up to -(52 + 13/60 + 30/3600 +
  // 50/360000).
  c.Latitude_deg_WS = -52;
  c.Latitude_min_WS = -13;
  c.Latitude_sec_WS = -30;
  c.Latitude_hdr_WS = -50;
  c.Longitude_deg_WS = 14;
  c.WS_bottom = 30;
  c.WS_height = 0;  // below the window's slider: handed on as it is
  c.WS_rootSpeed = 20;
  c.WS_diameter = 900;
  c.WS_flag = 1;
  c.Turbulence = 3;
  c.RCR = 2;
  ACF_INPUT in;
  environment_to_input(c, in);
  // The float fields are compared exactly with float literals, because both values convert exactly
  // from the double settings.
  EXPECT_EQ(in.fTemperature, -12.5f);
  EXPECT_EQ(in.fPressure, 99000.0f);
  EXPECT_EQ(in.dWindCourse, 270);
  EXPECT_EQ(in.dWindHorizSpeed, -8);
  EXPECT_EQ(in.dWindVertSpeed, 2);
  EXPECT_DOUBLE_EQ(in.dWsLatitude, -(52 + 13 / 60.0 + 30 / 3600.0 + 50 / 360000.0));
  EXPECT_DOUBLE_EQ(in.dWsLongitude, 14);
  EXPECT_EQ(in.dWsBottom, 30);
  EXPECT_EQ(in.dWsHeight, 0);
  EXPECT_EQ(in.dWsRootSpeed, 20);
  EXPECT_EQ(in.dWsDiameter, 900);
  EXPECT_EQ(in.bWsOn, 1);
  EXPECT_EQ(in.bTurbulence, 3);
  EXPECT_EQ(in.bRunwayState, 2);
}

TEST(FlightSettings, OnlyTheSelectedSurfacesTestRecordChanges) {
  TARN_config c;
  FLIGHT_TEST_BLOCK block;
  ACF_INPUT in;
  // Ailerons first, then the elevator with other values.
  c.StartCtrlTime = 2;
  c.StepCtrlTime = 0.5;
  c.CtrlValue = 4;
  // The arguments after the config are the surface and the test type; surface 1 lands in the
  // aileron slot with type 2. The block keeps each surface's settings between calls.
  test_flight_to_input(c, 1, 2, block, in);
  c.StartCtrlTime = 3;
  c.StepCtrlTime = 1;
  c.CtrlValue = -6;
  // Surface 0 is the elevator. This call takes the new values, while the aileron keeps 2, 0.5 and
  // 4 from the call before.
  test_flight_to_input(c, 0, 1, block, in);
  const TEST_CONTROL_INPUT& e = in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_ELEVATOR];
  const TEST_CONTROL_INPUT& a = in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_AILERON];
  const TEST_CONTROL_INPUT& r = in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_RUDDER];
  EXPECT_EQ(e.dStartTime, 3);
  EXPECT_EQ(e.dStepTime, 1);
  EXPECT_EQ(e.dValue, -6);
  EXPECT_EQ(e.iType, 1);
  EXPECT_EQ(a.dStartTime, 2);
  EXPECT_EQ(a.dStepTime, 0.5);
  EXPECT_EQ(a.dValue, 4);
  EXPECT_EQ(a.iType, 2);
  EXPECT_EQ(r.dStartTime, 0);  // never selected
  EXPECT_EQ(r.dValue, 0);
  // iChannel is 0 after the call that selected surface 0.
  EXPECT_EQ(in.Test.iChannel, 0);
  // Choosing the rudder takes the current values (-6), and the aileron still holds 4 from its own
  // call.
  test_flight_to_input(c, 2, 0, block, in);
  EXPECT_EQ(in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_RUDDER].dValue, -6);
  EXPECT_EQ(in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_AILERON].dValue, 4);
}

TEST(FlightSettings, TestTypeGivesTheSwitchesAndTheDisturbancesGoAcross) {
  struct Case {
    int type, single_step, disturbance;
  };
  // iControlTest is the type's parity, and iDisturbance is 1 from type 2 upward; type 4 gives 0
  // and 1.
  const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    TARN_config c;
    c.TestType = k.type;
    // TestONflag is set to the type's parity, and iTestOn follows it.
    c.TestONflag = k.type % 2;
    c.Alpha = 1;
    c.Beta = 2;
    c.Airspeed = 3;
    c.RollRate = 4;
    c.PitchRate = 5;
    c.YawRate = 6;
    c.Phi = 7;
    c.Theta = 8;
    FLIGHT_TEST_BLOCK block;
    ACF_INPUT in;
    test_flight_to_input(c, 0, 0, block, in);
    EXPECT_EQ(in.Test.iControlTest, k.single_step);
    EXPECT_EQ(in.Test.iDisturbance, k.disturbance);
    EXPECT_EQ(in.iTestOn, k.type % 2);
    const double got[] = {in.Test.dAlpha,     in.Test.dBeta,    in.Test.dAirspeed, in.Test.dRollRate,
                          in.Test.dPitchRate, in.Test.dYawRate, in.Test.dPhi,      in.Test.dTheta};
    // The eight disturbance values 1 to 8 are copied unchanged, whatever the test type.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], i + 1) << i;
  }
}

// ------------------------------------------------------------- recording

class RecordingPasses : public testing::Test {
 protected:
  void SetUp() override {
    // The output folder lies under a fresh temp dir and is not created here; a later test shows
    // the passes make it.
    out_dir = tarn_test::make_temp_dir("rec") + "/out/";
    std::snprintf(config.OUTdir, sizeof config.OUTdir, "%s", out_dir.c_str());
    std::snprintf(config.PathFileName, sizeof config.PathFileName, "%sflight.txt", out_dir.c_str());
    // The recording window runs from 1 s to 3 s of model time.
    config.StartRecordingTime = 1;
    config.EndRecordingTime = 3;
    config.MaxNumberOfRows = 30000;
    // The csv name is derived from the record file: flight.txt in OUTdir gives flight.csv beside
    // it.
    csv = record_csv_name(config);
  }
  // One pass: commanded phase, reported phase and status, model time.
  void Pass(FLIGHT_RECORD& record, int commanded, int reported, int status, double time) {
    // The commanded phase goes both into the input and as an argument, while the reported phase,
    // status and time go into the output.
    input.uPhase = static_cast<uint16_t>(commanded);
    output.iPhase = reported;
    output.iStatus = status;
    output.dTime = time;
    flight_record_pass(record, config, commanded, input, output, time, csv);
  }
  // INITIALIZE twice, FLY at model times 0, 0.5, ..., 4, then end.
  void Flight(FLIGHT_RECORD& record, bool stop) {
    // One IDLE pass, then INITIALIZE commanded while IDLE is still reported, then reported. FLY
    // runs at nine times, 0 to 4 in 0.5 s steps; STOP is optional; last, IDLE is commanded while
    // STOP is reported.
    Pass(record, PHASE_IDLE, PHASE_IDLE, 0, 0);
    Pass(record, PHASE_INITIALIZE, PHASE_IDLE, 0, 0);
    Pass(record, PHASE_INITIALIZE, PHASE_INITIALIZE, 0, 0);
    for (int k = 0; k <= 8; ++k) Pass(record, PHASE_FLY, PHASE_FLY, 0, 0.5 * k);
    if (stop) Pass(record, PHASE_STOP, PHASE_FLY, 0, 4);
    Pass(record, PHASE_IDLE, PHASE_STOP, 0, 4);
  }
  std::vector<double> Times(const FLIGHT_RECORD& record) {
    std::vector<double> t;
    // Column 0 of each row is the model time.
    for (int r = 0; r < record.iRows; ++r) t.push_back(record.Value(0, r));
    return t;
  }
  size_t Lines(const std::string& path) {
    const std::string text = tarn_test::read_file(path);
    // Newlines are counted, so a header and five rows make 6.
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  }

  TARN_config config;
  ACF_INPUT input;
  ACF_OUTPUT output;
  std::string out_dir, csv;
};

TEST_F(RecordingPasses, OnlySamplesInsideTheWindowAreHeldAndFilesWrittenAtStop) {
  config.RecordFlag = 1;
  FLIGHT_RECORD record(nullptr, &config);
  Flight(record, true);
  // Of the nine FLY samples, only those from 1 to 3 inclusive are held: five rows.
  EXPECT_EQ(Times(record), (std::vector<double>{1, 1.5, 2, 2.5, 3}));
  EXPECT_EQ(csv, out_dir + "flight.csv");
  EXPECT_EQ(Lines(out_dir + "flight.txt"), 6u);  // header and five rows
  EXPECT_EQ(Lines(csv), 6u);
}

TEST_F(RecordingPasses, WindowsAndStatusDecideWhatIsHeld) {
  struct Case {
    const char* name;
    double start, end;
    int status;
    size_t rows;
  };
  // A window of 0 to 500 holds all nine samples. An end before the start holds none, status 2
  // still records, and status -1 records nothing.
  const Case cases[] = {
      {"whole flight", 0, 500, 0, 9},
      {"end before start", 3, 1, 0, 0},
      {"a warning still records", 0, 500, 2, 9},
      {"after a crash nothing", 0, 500, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config.StartRecordingTime = c.start;
    config.EndRecordingTime = c.end;
    FLIGHT_RECORD record(nullptr, &config);
    // There is no STOP or IDLE pass, so only the rows held during FLY are counted, not any files.
    Pass(record, PHASE_INITIALIZE, PHASE_IDLE, 0, 0);
    for (int k = 0; k <= 8; ++k) Pass(record, PHASE_FLY, PHASE_FLY, c.status, 0.5 * k);
    EXPECT_EQ(static_cast<size_t>(record.iRows), c.rows);
  }
}

TEST_F(RecordingPasses, WithoutRecordingNoFileIsWrittenButTheRowsCanBeSaved) {
  config.RecordFlag = 0;
  FLIGHT_RECORD record(nullptr, &config);
  Flight(record, true);
  EXPECT_EQ(record.iRows, 5);
  struct stat st;
  // With recording off, neither the text file nor the csv exists after the flight.
  EXPECT_NE(stat((out_dir + "flight.txt").c_str(), &st), 0);
  EXPECT_NE(stat(csv.c_str(), &st), 0);
  EXPECT_EQ(stat(out_dir.c_str(), &st), 0);  // the output folder was made
  // SaveAs writes the text file and a csv sibling, with "saved.txt" giving "saved.csv".
  record.SaveAs((out_dir + "saved.txt").c_str());
  EXPECT_EQ(Lines(out_dir + "saved.txt"), 6u);
  EXPECT_EQ(Lines(out_dir + "saved.csv"), 6u);
}

TEST_F(RecordingPasses, AFlightEndedWithoutStopIsWrittenAtIdle) {
  config.RecordFlag = 1;
  FLIGHT_RECORD record(nullptr, &config);
  // Without a STOP command the flight ends on the pass that reports STOP while IDLE is commanded;
  // the files are written and closed there.
  Flight(record, false);
  EXPECT_EQ(record.iFilesOpen, 0);
  EXPECT_EQ(Lines(out_dir + "flight.txt"), 6u);
  EXPECT_EQ(Lines(csv), 6u);
}

TEST_F(RecordingPasses, ALoadedFileLeavesTheNextFlightItsFullCapacity) {
  config.StartRecordingTime = 0;
  config.EndRecordingTime = 500;
  // Capacity is capped at 200 rows; the first flight holds 100 rows (times 0 to 9.9).
  config.MaxNumberOfRows = 200;
  FLIGHT_RECORD record(nullptr, &config);
  Pass(record, PHASE_INITIALIZE, PHASE_IDLE, 0, 0);
  for (int k = 0; k < 100; ++k) Pass(record, PHASE_FLY, PHASE_FLY, 0, 0.1 * k);
  record.SaveAs((out_dir + "hundred.txt").c_str());
  // The tab is linked through pResults, and Load acts only while its iReplotRequest is set.
  ResultsGroup tab(0, 0, 1022, 711);
  record.pResults = &tab;
  tab.iReplotRequest = 1;  // a load acts on the tab's request
  ASSERT_TRUE(record.Load((out_dir + "hundred.txt").c_str()));
  // The load sizes the record to the file's 100 rows.
  ASSERT_EQ(record.iRowDim, 100);
  Pass(record, PHASE_INITIALIZE, PHASE_IDLE, 0, 0);
  Pass(record, PHASE_INITIALIZE, PHASE_INITIALIZE, 0, 0);
  for (int k = 0; k < 150; ++k) Pass(record, PHASE_FLY, PHASE_FLY, 0, 0.1 * k);
  // The next flight grows back to the configured 200 and holds 150 rows, more than the loaded 100.
  EXPECT_EQ(record.iRowDim, 200);
  EXPECT_EQ(record.iRows, 150);
}

}  // namespace
