// The simulation executive: phase table, countdown, failure codes, the
// model and engine lifetimes through the factory seam, the crash pass,
// input conversion and clamps, the ground-start rule, the frame step, the
// terrain plane, the idle output and the standard-error lines.
#include "simulation/acf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/geodesy.h"
#include "simulation/acf_buffer.h"
#include "simulation/acf_driver.h"
#include "foundation/units.h"

namespace {

using units::kPi;
// kNaN and kInf feed the input tests. A non-finite latitude, longitude, speed, heading, roll,
// temperature, real time or flight-test angle leaves the previous value in place, while an
// infinite altitude is clamped to 220000 m like any value above the top.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ------------------------------------------------------------ test doubles

struct MODEL_LOG {
  // Counts each call the executive makes on a FAKE_MODEL. Tests compare created with destroyed to
  // show that every model built in a run was deleted again.
  int created = 0;
  int destroyed = 0;
  int inits = 0;
  int resets = 0;
  int reads = 0;
  // The phase passed to each Step call, in call order. Its size also numbers the calls for
  // crash_at_step, so HOLD passes count as steps too.
  std::vector<int32_t> steps;
  int writes = 0;
};

// One set of switches, held by reference by every fake that FAKE_FACTORY builds, so a test changes
// the fakes' behaviour by editing factory.settings before running passes.
struct FAKE_SETTINGS {
  int32_t init_result = 0;        // what Init returns
  bool throw_in_init = false;
  bool throw_in_step = false;
  // Compared with the number of Step calls made so far: 3 means the third call sets the code. -1
  // never matches because the count starts at 1.
  int crash_at_step = -1;         // Step number (1-based) that reports a crash
  // The tests show the two kinds of code. -9 ends the flight and deletes the model, while 101
  // (AWarningKeepsTheModelFlying) is reported with the model still flying.
  int32_t crash_code = -9;
  const char* crash_message = "CRASH - Ground impact !";
  int32_t engine_init_result = 0;
  bool create_model = true;
  bool create_engines = true;
};

// Stands in for the dynamic model. It keeps the buffer pointer from Init so that Step can write a
// status and message into it, and it keeps its own clock, which only FLY passes advance.
class FAKE_MODEL : public ACF_MODEL {
 public:
  FAKE_MODEL(MODEL_LOG& log, const FAKE_SETTINGS& settings) : log_(log), settings_(settings) {
    ++log_.created;
  }
  ~FAKE_MODEL() override { ++log_.destroyed; }
  // buffer_ is stored before the optional throw. The airspeed copy into dTAS is what lets the
  // analysis test expect 90 in the stability record.
  int32_t Init(ACF_BUFFER& buffer) override {
    ++log_.inits;
    buffer_ = &buffer;
    if (settings_.throw_in_init) throw std::runtime_error("data folder unreadable");
    buffer.Model.dTAS = buffer.Start.dAirspeed;
    return settings_.init_result;
  }
  // Tests expect exactly one reset, on the first FLY pass after INITIALIZE. A FLY pass after HOLD
  // does not reset.
  void ResetTime() override {
    ++log_.resets;
    time_ = 0.0;
  }
  int32_t ReadBuffer(ACF_BUFFER&) override {
    ++log_.reads;
    return 0;
  }
  // The phase is logged before the throw, so a throwing step still counts. Time advances only in
  // FLY: four FLY passes at 0.02 s give 0.08 s, three HOLD passes keep 0.08 s, and the next FLY
  // pass gives 0.10 s.
  void Step(int32_t phase) override {
    log_.steps.push_back(phase);
    if (settings_.throw_in_step) throw std::runtime_error("singular mass matrix");
    if (phase == PHASE_FLY) time_ += buffer_->dFrameStep;
    // The code and message are written into the buffer, where the executive reads them after Step
    // returns.
    if (static_cast<int>(log_.steps.size()) == settings_.crash_at_step) {
      buffer_->iStatus = settings_.crash_code;
      buffer_->SetMessage(settings_.crash_message);
    }
  }
  // Publishes the fake clock as the model time, which tests read back as out.dTime.
  void WriteBuffer(ACF_BUFFER& buffer) override {
    ++log_.writes;
    buffer.Model.dTime = time_;
  }

 private:
  MODEL_LOG& log_;
  const FAKE_SETTINGS& settings_;
  // Null until Init runs. Step dereferences it, so Step before Init would fail; the executive
  // calls Init on the building pass first.
  ACF_BUFFER* buffer_ = nullptr;
  double time_ = 0.0;
};

struct ENGINE_LOG {
  int created = 0;
  int destroyed = 0;
  int inits = 0;
  int steps = 0;
  double last_throttle = 0.0;
};

// Stands in for the engine set. Init reports two engines and thrust 1234 for engine 1 so tests can
// see engine output reach the buffer. Init and Step both record engine 0's throttle.
class FAKE_ENGINES : public ACF_ENGINES {
 public:
  FAKE_ENGINES(ENGINE_LOG& log, const FAKE_SETTINGS& settings) : log_(log), settings_(settings) {
    ++log_.created;
  }
  ~FAKE_ENGINES() override { ++log_.destroyed; }
  int32_t Init(POWER_INPUT& in, POWER_OUTPUT& out) override {
    ++log_.inits;
    // iNEng 2 and Engine[1].dThrust 1234 are the values TenCountdownPasses expects in the
    // executive's buffer after the build.
    out.iNEng = 2;
    out.iStatus = 1;
    out.Engine[1].dThrust = 1234.0;
    log_.last_throttle = in.dThrottle[0];
    return settings_.engine_init_result;
  }
  int32_t Step(POWER_INPUT& in, POWER_OUTPUT&) override {
    ++log_.steps;
    log_.last_throttle = in.dThrottle[0];
    // Step always reports 1, so no engine failure arises during flight.
    return 1;
  }

 private:
  ENGINE_LOG& log_;
  const FAKE_SETTINGS& settings_;
};

// Owns the settings and both logs. The fakes keep references to them, so each test declares the
// factory before its Driver or ACF, and the factory outlives every model and engine set it hands
// out.
class FAKE_FACTORY : public ACF_MODEL_FACTORY {
 public:
  FAKE_SETTINGS settings;
  MODEL_LOG model_log;
  ENGINE_LOG engine_log;
  ACF_MODEL* CreateModel(ACF_BUFFER&) override {
    // A null model is the "no model" case, which the executive refuses as a failed Symul
    // initialization.
    if (!settings.create_model) return nullptr;
    // The tagged form of new. StandardErrorLinesOfARun expects an allocation trace naming SYMUL
    // for this object.
    return new ("SYMUL") FAKE_MODEL(model_log, settings);
  }
  ACF_ENGINES* CreateEngines() override {
    if (!settings.create_engines) return nullptr;
    return new FAKE_ENGINES(engine_log, settings);
  }
};

// Records the executive's state at the moment AnalyseStability runs. Copying dTAS into Stab shows
// whether the output record was already written when the analysis was called.
class RECORDING_ANALYSIS : public ACF_ANALYSIS {
 public:
  int calls = 0;
  bool model_present = false;
  int32_t engine_count = 0;
  void AnalyseStability(ACF& executive, ACF_INPUT&, ACF_OUTPUT& output) override {
    ++calls;
    model_present = executive.Model() != nullptr;
    engine_count = executive.Buffer().iNEng;
    output.Stab.dTAS = output.dTAS;
  }
};

// A driver: owns the records, calls UpdateTerrain and Step like the
// application does, with a synthetic clock of 0.02 s per pass.
class Driver {
 public:
  // The start point is 51.25 deg N, 17.5 deg E, 1200 m, 90 m/s, heading 30 deg, on a 15 deg C,
  // 101325 Pa day. AcfOutput expects these values echoed in the idle output, and both records
  // start in IDLE.
  explicit Driver(ACF_MODEL_FACTORY* factory) : acf(factory) {
    in.dLatitude = 51.25;
    in.dLongitude = 17.5;
    in.dAltitude = 1200.0;
    in.dAirspeed = 90.0;
    in.dHeading = 30.0;
    in.fTemperature = 15.0f;
    in.fPressure = 101325.0f;
    in.uPhase = PHASE_IDLE;
    out.iPhase = PHASE_IDLE;
  }
  // The clock advances 0.02 s per pass, so the frame step derived from dRealTime is 0.02. Terrain
  // runs before Step so the build sees a fresh ground record; terrain = false leaves no
  // intersection, the -11 failure case.
  int32_t Pass(int32_t phase, bool terrain = true) {
    in.uPhase = static_cast<uint16_t>(phase);
    clock += 0.02;
    in.dRealTime = clock;
    if (terrain) acf.UpdateTerrain(&in, &out);
    return acf.Step(&in, &out);
  }
  // Commands a phase n times; returns the result of the last pass.
  int32_t Passes(int32_t phase, int n, bool terrain = true) {
    // r starts at 0, so n = 0 makes no pass and returns 0.
    int32_t r = 0;
    for (int k = 0; k < n; ++k) r = Pass(phase, terrain);
    return r;
  }
  ACF acf;
  ACF_INPUT in;
  ACF_OUTPUT out;
  double clock = 0.0;
};

// Silences the executive's trace lines in tests that do not read them.
class QuietStderr {
 public:
  // Capture starts on construction and the text is dropped on destruction. The capture therefore
  // covers the object's scope, which is why tests that read stderr themselves create it only after
  // their own capture has ended.
  QuietStderr() { testing::internal::CaptureStderr(); }
  ~QuietStderr() { testing::internal::GetCapturedStderr(); }
};

// ------------------------------------------------------------ phase table

TEST(AcfPhaseTable, EveryRowOfTheTable) {
  // One case of ACF::NextPhase: the current phase, the commanded phase, and the phase that should
  // result.
  struct Row {
    int32_t current, commanded, expected;
  };
  // Codes: 1000 IDLE, 1001 INITIALIZE, 1002 FLY, 1003 STOP, 1004 HOLD. From IDLE, FLY and
  // INITIALIZE both lead to INITIALIZE. IDLE or INITIALIZE commanded during FLY or HOLD gives
  // STOP, and STOP returns to IDLE. Unknown commands pass through from IDLE and STOP, INITIALIZE
  // maps 0 to FLY, a current of -1 goes to IDLE, and 42 takes the command.
  const Row rows[] = {
      {1000, 1001, 1001}, {1000, 1002, 1001}, {1000, 1003, 1000}, {1000, 1004, 1000},
      {1000, 1000, 1000}, {1000, 7, 7},
      {1001, 1000, 1003}, {1001, 1003, 1003}, {1001, 1001, 1001}, {1001, 1002, 1002},
      {1001, 1004, 1002}, {1001, 0, 1002},
      {1002, 1000, 1003}, {1002, 1001, 1003}, {1002, 1002, 1002}, {1002, 1004, 1004},
      {1002, 1003, 1003}, {1004, 1000, 1003}, {1004, 1001, 1003}, {1004, 1002, 1002},
      {1004, 1003, 1003},
      {1003, 1001, 1000}, {1003, 1002, 1000}, {1003, 1004, 1000}, {1003, 1000, 1000},
      {1003, 1003, 1003}, {1003, 55, 55},
      {-1, 1002, 1000}, {-1, 1001, 1000},
      {42, 1002, 1002}, {42, 1000, 1000},
  };
  // NextPhase is static, so the table is checked without building an executive.
  for (const Row& r : rows)
    EXPECT_EQ(ACF::NextPhase(r.current, r.commanded), r.expected)
        << "current " << r.current << " commanded " << r.commanded;
}

// ------------------------------------------------------------ countdown, phases

TEST(AcfExecutive, TenCountdownPassesThenTheModelIsBuiltAndReports1001) {
  FAKE_FACTORY f;
  QuietStderr quiet;
  Driver d(&f);
  // A first IDLE pass binds the records before INITIALIZE is commanded.
  d.Pass(PHASE_IDLE);
  // Ten INITIALIZE passes only count down. The output stays IDLE and nothing is built.
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(d.Pass(PHASE_INITIALIZE), 0);
    EXPECT_EQ(d.out.iPhase, PHASE_IDLE) << "countdown pass " << k;
    EXPECT_EQ(f.model_log.created, 0) << "countdown pass " << k;
  }
  // The eleventh INITIALIZE pass builds and initializes the model and reports INITIALIZE.
  EXPECT_EQ(d.Pass(PHASE_INITIALIZE), 0);
  EXPECT_EQ(d.out.iPhase, PHASE_INITIALIZE);
  EXPECT_EQ(f.model_log.created, 1);
  EXPECT_EQ(f.model_log.inits, 1);
  // The probe engine set is deleted again, the second one stays.
  EXPECT_EQ(f.engine_log.created, 2);
  // Two engine sets are created and one is deleted, leaving exactly one in use.
  EXPECT_EQ(f.engine_log.destroyed, 1);
  EXPECT_EQ(d.acf.Buffer().iNEng, 2);
  EXPECT_DOUBLE_EQ(d.acf.Buffer().Engine[1].dThrust, 1234.0);

  // INITIALIZE held: the model stays frozen and is not built again.
  d.Passes(PHASE_INITIALIZE, 5);
  EXPECT_EQ(d.out.iPhase, PHASE_INITIALIZE);
  EXPECT_EQ(f.model_log.created, 1);
  // A held INITIALIZE never steps the model.
  EXPECT_TRUE(f.model_log.steps.empty());
}

TEST(AcfExecutive, FlyFromIdleWithoutModelIsRefused) {
  FAKE_FACTORY f;
  testing::internal::CaptureStderr();
  Driver d(&f);
  d.Pass(PHASE_IDLE);
  // Per the phase table, the first FLY command from IDLE runs as INITIALIZE, which on this pass
  // only starts the countdown.
  EXPECT_EQ(d.Pass(PHASE_FLY), 0);  // one INITIALIZE pass (countdown only)
  EXPECT_EQ(d.acf.CurrentPhase(), PHASE_INITIALIZE);
  for (int k = 0; k < 3; ++k) {
    // Later FLY commands move the executive to FLY, but with no model each of them returns -1 and
    // the output stays IDLE.
    EXPECT_EQ(d.Pass(PHASE_FLY), -1);
    EXPECT_EQ(d.acf.CurrentPhase(), PHASE_FLY);
    EXPECT_EQ(d.out.iPhase, PHASE_IDLE);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line =
      "ACF Dynamic Model - FLY phase command without INITIALIZATION phase verification\n";
  ASSERT_NE(err.find(line), std::string::npos) << err;
  // find and rfind agree only if the line appears once, which shows it is written on entering FLY
  // and not on every refused pass.
  EXPECT_EQ(err.find(line), err.rfind(line)) << "written on entry only";
  EXPECT_EQ(f.model_log.created, 0);
}

TEST(AcfExecutive, MissingRecordsAreRefused) {
  FAKE_FACTORY f;
  QuietStderr quiet;
  ACF acf(&f);
  ACF_INPUT in;
  in.uPhase = PHASE_IDLE;
  ACF_OUTPUT out;
  // A null input or output record is refused with -1 without counting as a pass. A null input to
  // UpdateTerrain returns 0.
  EXPECT_EQ(acf.Step(nullptr, &out), -1);
  EXPECT_EQ(acf.Step(&in, nullptr), -1);
  EXPECT_EQ(acf.UpdateTerrain(nullptr, &out), 0);
  EXPECT_EQ(acf.Step(&in, &out), 0);  // still the first pass: buffers bound now
  EXPECT_EQ(out.iPhase, PHASE_IDLE);
}

TEST(AcfExecutive, HoldOrStopFromIdleStayIdle) {
  FAKE_FACTORY f;
  QuietStderr quiet;
  Driver d(&f);
  // HOLD and STOP have no effect from IDLE, and no model is built.
  for (int32_t phase : {PHASE_HOLD, PHASE_STOP, PHASE_HOLD, PHASE_IDLE}) {
    EXPECT_EQ(d.Pass(phase), 0);
    EXPECT_EQ(d.acf.CurrentPhase(), PHASE_IDLE) << "commanded " << phase;
    EXPECT_EQ(d.out.iPhase, PHASE_IDLE);
  }
  EXPECT_EQ(f.model_log.created, 0);
}

TEST(AcfExecutive, InitializeDuringFlyGoesThroughStopAndIdle) {
  FAKE_FACTORY f;
  QuietStderr quiet;
  Driver d(&f);
  d.Passes(PHASE_INITIALIZE, 11);
  ASSERT_EQ(d.out.iPhase, PHASE_INITIALIZE);
  d.Passes(PHASE_FLY, 3);
  ASSERT_EQ(d.out.iPhase, PHASE_FLY);

  // From FLY, INITIALIZE takes three passes: STOP, then IDLE, then INITIALIZE.
  const int32_t expected[] = {PHASE_STOP, PHASE_IDLE, PHASE_INITIALIZE};
  for (int32_t phase : expected) {
    d.Pass(PHASE_INITIALIZE);
    EXPECT_EQ(d.acf.CurrentPhase(), phase);
  }
  // STOP deletes the model, and every engine set is deleted along with it.
  EXPECT_EQ(f.model_log.destroyed, 1);  // deleted by STOP
  EXPECT_EQ(f.engine_log.created, f.engine_log.destroyed);
  EXPECT_EQ(d.acf.Countdown(), 9);      // IDLE reloaded it; one INITIALIZE pass used
}

TEST(AcfExecutive, FirstFlyPassResetsModelTimeAndHoldKeepsIt) {
  FAKE_FACTORY f;
  QuietStderr quiet;
  Driver d(&f);
  d.Passes(PHASE_INITIALIZE, 11);
  d.Passes(PHASE_FLY, 4);
  EXPECT_EQ(f.model_log.resets, 1);
  EXPECT_NEAR(d.out.dTime, 4 * 0.02, 1e-12);
  d.Passes(PHASE_HOLD, 3);
  EXPECT_EQ(d.out.iPhase, PHASE_HOLD);
  EXPECT_NEAR(d.out.dTime, 4 * 0.02, 1e-12);
  d.Pass(PHASE_FLY);
  EXPECT_NEAR(d.out.dTime, 5 * 0.02, 1e-12);
  EXPECT_EQ(f.model_log.resets, 1);
  // Four FLY steps, three HOLD steps, then one FLY step. The engines step on all eight passes,
  // HOLD included.
  const std::vector<int32_t> steps = {1002, 1002, 1002, 1002, 1004, 1004, 1004, 1002};
  EXPECT_EQ(f.model_log.steps, steps);
  EXPECT_EQ(f.engine_log.steps, 8);
}

TEST(AcfExecutive, ThrottleReachesTheEnginesUnconverted) {
  FAKE_FACTORY f;
  QuietStderr quiet;
  Driver d(&f);
  d.Passes(PHASE_INITIALIZE, 11);
  // 0.75 is exact as both float and double, so an exact comparison shows no conversion was applied
  // to the throttle.
  d.in.fThrottle = 0.75f;
  d.Pass(PHASE_FLY);
  EXPECT_DOUBLE_EQ(f.engine_log.last_throttle, 0.75);
}

// ------------------------------------------------------------ failures

TEST(AcfExecutive, RepeatedFailuresGiveTheirStatusCodes) {
  struct Case {
    const char* name;
    bool terrain;            // the driver runs the terrain emulation
    int32_t init_result;
    int32_t expected_code;
    const char* expected_message;
  };
  // Both cases expect the same pattern: after the countdown, 1000 failing build passes leave the
  // status at 0. The 1001st failure sets -12 (model cannot find data) or -11 (no terrain
  // intersection) with its message.
  const Case cases[] = {
      {"model fails, terrain good", true, -3, -12,
       "INITIALIZATION problem - cannot find data files"},
      {"no terrain intersection", false, 0, -11, "Intersection problem in INIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FAKE_FACTORY f;
    f.settings.init_result = c.init_result;
    QuietStderr quiet;
    Driver d(&f);
    // Ten countdown passes, then 1000 failing build attempts, each counted by FailedInits.
    d.Passes(PHASE_INITIALIZE, 10, c.terrain);
    d.Passes(PHASE_INITIALIZE, 1000, c.terrain);
    EXPECT_EQ(d.acf.FailedInits(), 1000);
    EXPECT_EQ(d.out.iStatus, 0);
    EXPECT_EQ(d.out.iPhase, PHASE_IDLE);
    d.Pass(PHASE_INITIALIZE, c.terrain);
    EXPECT_EQ(d.out.iStatus, c.expected_code);
    EXPECT_STREQ(d.out.cMessage, c.expected_message);
    // Once set, the code stays on later failing passes.
    d.Pass(PHASE_INITIALIZE, c.terrain);
    EXPECT_EQ(d.out.iStatus, c.expected_code);
    EXPECT_EQ(f.model_log.created, f.model_log.destroyed);
    EXPECT_EQ(f.engine_log.created, f.engine_log.destroyed);
    // STOP then IDLE clears the failure code.
    d.Pass(PHASE_STOP, c.terrain);  // INITIALIZE -> STOP
    d.Pass(PHASE_IDLE, c.terrain);
    EXPECT_EQ(d.out.iStatus, 0);
  }
}

TEST(AcfExecutive, FailedModelOrEnginesAreDeletedAndRetried) {
  // expected_result is Step's return on the building pass. It is 0 when only the engines fail, yet
  // both model and engines are still deleted.
  struct Case {
    const char* name;
    FAKE_SETTINGS settings;
    int32_t expected_result;
    std::vector<std::string> expected_lines;
  };
  FAKE_SETTINGS model_fails;
  model_fails.init_result = -2;
  FAKE_SETTINGS engines_fail;
  engines_fail.engine_init_result = -1;
  FAKE_SETTINGS model_throws;
  model_throws.throw_in_init = true;
  FAKE_SETTINGS no_model;
  no_model.create_model = false;
  const Case cases[] = {
      {"model fails", model_fails, -2, {"ACF Dynamic Model - INITIALIZATION of Symul failed\n"}},
      {"engines fail", engines_fail, 0, {"ACF Dynamic Model - INITIALIZATION of Power failed\n"}},
      {"model throws", model_throws, -1,
       {"ACF Dynamic Model - data folder unreadable\n",
        "ACF Dynamic Model - INITIALIZATION of Symul failed\n"}},
      {"no model", no_model, -1, {"ACF Dynamic Model - INITIALIZATION of Symul failed\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FAKE_FACTORY f;
    f.settings = c.settings;
    testing::internal::CaptureStderr();
    Driver d(&f);
    d.Passes(PHASE_INITIALIZE, 10);
    // Drops the countdown's lines so that err holds only the building pass.
    std::string err = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.Pass(PHASE_INITIALIZE), c.expected_result);
    err = testing::internal::GetCapturedStderr();
    // at carries forward, so the lines must appear in the listed order. Once a line is missing, at
    // stays npos and every later search fails as well.
    size_t at = 0;
    for (const std::string& line : c.expected_lines) {
      at = err.find(line, at);
      EXPECT_NE(at, std::string::npos) << line << " in order in\n" << err;
    }
    EXPECT_EQ(d.out.iPhase, PHASE_IDLE);
    EXPECT_EQ(d.acf.Model(), nullptr);
    EXPECT_EQ(d.acf.Engines(), nullptr);
    EXPECT_EQ(f.model_log.created, f.model_log.destroyed);
    EXPECT_EQ(f.engine_log.created, f.engine_log.destroyed);
    const int built = f.model_log.created;
    QuietStderr quiet;
    // The retry builds again unless the factory refuses to create a model. FailedInits then counts
    // both failed passes, 2.
    d.Pass(PHASE_INITIALIZE);  // retried on the next pass
    if (c.settings.create_model) {
      EXPECT_EQ(f.model_log.created, built + 1);
    }
    EXPECT_EQ(d.acf.FailedInits(), 2);
  }
}

TEST(AcfExecutive, CrashPassWritesIdleOutputAndIdleClearsTheCodeOnly) {
  FAKE_FACTORY f;
  f.settings.crash_at_step = 3;
  QuietStderr quiet;
  Driver d(&f);
  // Eleven passes build the model. The crash is set on the third Step call, which is the third FLY
  // pass.
  d.Passes(PHASE_INITIALIZE, 11);
  EXPECT_EQ(d.Pass(PHASE_FLY), 0);
  EXPECT_EQ(d.Pass(PHASE_FLY), 0);
  // The crash pass returns -1 and deletes the model and engines, then writes the idle output.
  EXPECT_EQ(d.Pass(PHASE_FLY), -1);  // the crash pass
  EXPECT_EQ(d.out.iStatus, -9);
  EXPECT_STREQ(d.out.cMessage, "CRASH - Ground impact !");
  EXPECT_EQ(d.acf.Model(), nullptr);
  EXPECT_EQ(d.acf.Engines(), nullptr);
  // Written without a model: the start point at 5000 m, 1 g.
  EXPECT_DOUBLE_EQ(d.out.dEyeHeight, 5000.0);
  EXPECT_EQ(d.out.iCollisionPoint, -1);
  EXPECT_DOUBLE_EQ(d.out.LoadFactor.z, 1.0);

  // An IDLE command during FLY goes to STOP first, keeping the -9 code. The IDLE pass that follows
  // clears the code but leaves the message.
  d.Pass(PHASE_IDLE);  // FLY -> STOP
  EXPECT_EQ(d.out.iPhase, PHASE_STOP);
  EXPECT_EQ(d.out.iStatus, -9);
  d.Pass(PHASE_IDLE);
  EXPECT_EQ(d.out.iPhase, PHASE_IDLE);
  EXPECT_EQ(d.out.iStatus, 0);
  EXPECT_STREQ(d.out.cMessage, "CRASH - Ground impact !");
}

TEST(AcfExecutive, AWarningKeepsTheModelFlying) {
  FAKE_FACTORY f;
  f.settings.crash_at_step = 2;
  f.settings.crash_code = 101;
  f.settings.crash_message = "WARNING - Bottom of V-tail collision !";
  QuietStderr quiet;
  Driver d(&f);
  d.Passes(PHASE_INITIALIZE, 11);
  d.Pass(PHASE_FLY);
  // A positive code of 101 on the second step still returns 0, keeps the model and stays in FLY.
  EXPECT_EQ(d.Pass(PHASE_FLY), 0);
  EXPECT_EQ(d.out.iStatus, 101);
  EXPECT_STREQ(d.out.cMessage, "WARNING - Bottom of V-tail collision !");
  EXPECT_NE(d.acf.Model(), nullptr);
  EXPECT_EQ(d.out.iPhase, PHASE_FLY);
  EXPECT_EQ(f.model_log.destroyed, 0);
}

TEST(AcfExecutive, ModelThrowingDuringFlightEndsTheFlight) {
  FAKE_FACTORY f;
  f.settings.throw_in_step = true;
  testing::internal::CaptureStderr();
  Driver d(&f);
  d.Passes(PHASE_INITIALIZE, 11);
  // An exception from Step is caught. The status becomes -1, the message is "Model failure - "
  // plus the exception text, the same text goes to stderr with the executive's prefix, and the
  // model is deleted.
  EXPECT_EQ(d.Pass(PHASE_FLY), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(d.out.iStatus, -1);
  EXPECT_STREQ(d.out.cMessage, "Model failure - singular mass matrix");
  EXPECT_NE(err.find("ACF Dynamic Model - Model failure - singular mass matrix\n"),
            std::string::npos);
  EXPECT_EQ(d.acf.Model(), nullptr);
  EXPECT_EQ(f.model_log.destroyed, 1);
}

TEST(AcfExecutive, AnalysisRunsAfterASuccessfulBuildWhenAsked) {
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    FAKE_FACTORY f;
    RECORDING_ANALYSIS analysis;
    QuietStderr quiet;
    Driver d(&f);
    d.acf.SetAnalysis(&analysis);
    d.in.iAnalysis = flag;
    d.Passes(PHASE_INITIALIZE, 11);
    // Three held INITIALIZE passes after the build: with flag 1, calls stays at 1, so the analysis
    // runs only on the building pass.
    d.Passes(PHASE_INITIALIZE, 3);
    EXPECT_EQ(analysis.calls, flag);
    if (flag) {
      EXPECT_TRUE(analysis.model_present);
      EXPECT_EQ(analysis.engine_count, 1);   // engine results cleared before the analysis
      EXPECT_DOUBLE_EQ(d.out.Stab.dTAS, 90.0);  // the output was written before it
    }
  }
}

// ------------------------------------------------------------ standard error

TEST(AcfExecutive, StandardErrorLinesOfARun) {
  FAKE_FACTORY f;
  testing::internal::CaptureStderr();
  {
    Driver d(&f);
    d.Pass(PHASE_IDLE);
    d.Passes(PHASE_INITIALIZE, 11);
    d.Pass(PHASE_FLY);
    d.Pass(PHASE_STOP);
    d.Pass(PHASE_IDLE);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  // Strip the allocation traces (addresses vary).
  std::string lines;
  // Splits err into lines, each with its newline. A final line without a newline runs to the end
  // of the text. Lines starting with MEMFUN: are dropped, and rfind(prefix, 0) == 0 is the "starts
  // with" test.
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size() - 1;
    const std::string line = err.substr(start, end - start + 1);
    if (line.rfind("MEMFUN:", 0) != 0) lines += line;
    start = end + 1;
  }
  EXPECT_EQ(lines,
            "ACF - Successfull creation \n"
            "ACF Dynamic Model - Initialization of internal buffers - OK\n"
            "ACF Dynamic Model - INITIALIZE phase - OK\n"
            "ACF Dynamic Model - FLY phase (INITIALIZATION successfull)\n"
            "ACF Dynamic Model - STOP phase - OK\n"
            "ACF Dynamic Model - IDLE phase - OK\n");
  EXPECT_NE(err.find("MEMFUN: object SYMUL allocated, address: "), std::string::npos);
}

TEST(AcfExecutive, NoIntersectionMessageOnFirstAndEveryHundredthPass) {
  FAKE_FACTORY f;
  testing::internal::CaptureStderr();
  Driver d(&f);
  // Terrain is off, so every build attempt lacks an intersection. The first 10 passes are the
  // countdown, and the next 201 each fail.
  d.Passes(PHASE_INITIALIZE, 10, false);
  d.Passes(PHASE_INITIALIZE, 201, false);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "ACF Dynamic Model - INITIALIZATION failed - no intersection\n";
  int count = 0;
  for (size_t at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) ++count;
  // The message is written on failures 1, 101 and 201, which gives 3.
  EXPECT_EQ(count, 3);  // passes 1, 101, 201
  EXPECT_EQ(f.model_log.created, 0);
}

TEST(AcfReadBuffer, StartPositionCheckAndItsWarning) {
  ACF_INPUT in;
  ACF_OUTPUT out;
  ACF_BUFFER b;
  // Binds the records. The test then sets the start point in radians and commands INITIALIZE, the
  // only phase that checks the intersection.
  b.Init(&in, &out);
  b.Start.dLatitude = 0.5;
  b.Start.dLongitude = 0.25;
  b.iCommandedPhase = PHASE_INITIALIZE;

  // Places the ground point at a geodetic latitude and longitude in radians and a height in
  // metres, converted to ECEF, and marks the record valid.
  auto ground_at = [&](double lat, double lon, double h) {
    VECTOR3 geo;
    geo.Set(lat, lon, h);
    geodetic_to_ecef(geo, b.Terrain.GroundPoint);
    b.Terrain.iValid = 1;
  };
  // Good: within 2e-6 rad and above -4 m.
  ground_at(0.5 + 1.5e-6, 0.25 - 1.5e-6, 1.5);
  // A point within 2e-6 rad and at 1.5 m passes, and the terrain height 1.5 m is read back from
  // the ECEF point.
  EXPECT_EQ(ACF::READ_BUFFER(b), 0);
  EXPECT_NEAR(b.Terrain.dTerrainHeight, 1.5, 1e-6);
  // Invalid ground record.
  b.Terrain.iValid = 0;
  EXPECT_EQ(ACF::READ_BUFFER(b), -1);

  // Too far off: warned on the first failure with the values.
  ground_at(0.5 + 1e-5, 0.25, -10.0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ACF::READ_BUFFER(b), -1);
  std::string err = testing::internal::GetCapturedStderr();
  char expected[512];
  std::snprintf(expected, sizeof expected,
                "WARNING: ACF::READ_BUFFER Intersection error on init\n"
                "Latt: VDS %f Buf %f err %f (%f m)\n"
                "Long: VDS %f Buf %f err %f (%f m)\n"
                "VDS intersection Altitude: %f \n",
                0.5 + 1e-5, 0.5, 1e-5, 1e-5 * 6350000.0, 0.25, 0.25, 0.0, 0.0, -10.0);
  EXPECT_EQ(err, expected);
  // Then quiet for 99 failures, warned again on the 100th.
  testing::internal::CaptureStderr();
  // After the warned failure, the next 99 failures are quiet and the 100th warns again.
  for (int k = 0; k < 99; ++k) EXPECT_EQ(ACF::READ_BUFFER(b), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ACF::READ_BUFFER(b), -1);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("WARNING: ACF::READ_BUFFER Intersection error on init\n", 0), 0u);
  // Any other commanded phase counts as good.
  b.iCommandedPhase = PHASE_FLY;
  EXPECT_EQ(ACF::READ_BUFFER(b), 0);
}

// ------------------------------------------------------------ input conversion

class BufferInput : public ::testing::Test {
 protected:
  // Base input with finite start values. The clamp loop calls SetUp again so each case starts from
  // this input and a freshly bound buffer.
  void SetUp() override {
    buffer.Init(&in, &out);
    in.dLatitude = 10.0;
    in.dLongitude = -20.0;
    in.dAltitude = 500.0;
    in.dAirspeed = 100.0;
    in.dHeading = 90.0;
  }
  ACF_INPUT in;
  ACF_OUTPUT out;
  ACF_BUFFER buffer;
};

TEST_F(BufferInput, ConversionsAndClamps) {
  in.dRoll = 30.0;
  in.dPath = -3.0;
  in.fTemperature = 20.0f;
  in.fPressure = 99000.0f;
  buffer.ReadInput();
  // Latitude, longitude, heading, roll and path angle go from degrees to radians, and heading is
  // also kept in degrees. Temperature goes from Celsius to Kelvin (20 gives 293.15), and pressure
  // is copied as it stands.
  EXPECT_DOUBLE_EQ(buffer.Start.dLatitude, 10.0 * kPi / 180.0);
  EXPECT_DOUBLE_EQ(buffer.Start.dLongitude, -20.0 * kPi / 180.0);
  EXPECT_DOUBLE_EQ(buffer.Start.dHeadingDeg, 90.0);
  EXPECT_DOUBLE_EQ(buffer.Start.dHeading, kPi / 2.0);
  EXPECT_DOUBLE_EQ(buffer.Start.dRoll, kPi / 6.0);
  EXPECT_DOUBLE_EQ(buffer.Start.dPath, -3.0 * kPi / 180.0);
  EXPECT_DOUBLE_EQ(buffer.Start.dSeaTemperature, 293.15);
  EXPECT_DOUBLE_EQ(buffer.Start.dSeaPressure, 99000.0);

  // Pointers to members let one loop set any input field and read any start field. The limits
  // shown are altitude at most 220000 m, airspeed 0 to 5000 m/s and freeze time 0 to 60 s.
  struct Clamp {
    const char* name;
    double ACF_INPUT::*field;
    double value;
    double ACF_START::*target;
    double expected;
  };
  const Clamp clamps[] = {
      {"altitude above the top", &ACF_INPUT::dAltitude, 300000.0, &ACF_START::dAltitude, 220000.0},
      {"infinite altitude", &ACF_INPUT::dAltitude, kInf, &ACF_START::dAltitude, 220000.0},
      {"negative airspeed", &ACF_INPUT::dAirspeed, -10.0, &ACF_START::dAirspeed, 0.0},
      {"airspeed above the top", &ACF_INPUT::dAirspeed, 6000.0, &ACF_START::dAirspeed, 5000.0},
      {"freezing time", &ACF_INPUT::dFreezeTime, 100.0, &ACF_START::dFreezeTime, 60.0},
      {"negative freezing time", &ACF_INPUT::dFreezeTime, -1.0, &ACF_START::dFreezeTime, 0.0},
  };
  for (const Clamp& c : clamps) {
    SetUp();
    in.*c.field = c.value;
    buffer.ReadInput();
    EXPECT_DOUBLE_EQ(buffer.Start.*c.target, c.expected) << c.name;
  }
}

TEST_F(BufferInput, ControlsClampAndNaNKeepsTheLastValue) {
  struct Control {
    const char* name;
    float ACF_INPUT::*field;
    double ACF_CONTROLS_IN::*target;
    float value;
    double expected;
  };
  // Sticks and trims are clamped to -1..1, and brakes, air brake, gear and flaps to 0..1. After
  // each value, NaN is fed in and must leave that value unchanged.
  const Control controls[] = {
      {"pitch stick", &ACF_INPUT::fStickPitch, &ACF_CONTROLS_IN::dStickPitch, 1.5f, 1.0},
      {"roll stick", &ACF_INPUT::fStickRoll, &ACF_CONTROLS_IN::dStickRoll, -2.0f, -1.0},
      {"pedal", &ACF_INPUT::fPedal, &ACF_CONTROLS_IN::dPedal, 0.25f, 0.25},
      {"pitch trim", &ACF_INPUT::fTrimPitch, &ACF_CONTROLS_IN::dTrimPitch, -3.0f, -1.0},
      {"roll trim", &ACF_INPUT::fTrimRoll, &ACF_CONTROLS_IN::dTrimRoll, 3.0f, 1.0},
      {"left brake", &ACF_INPUT::fBrakeLeft, &ACF_CONTROLS_IN::dBrakeLeft, -0.5f, 0.0},
      {"right brake", &ACF_INPUT::fBrakeRight, &ACF_CONTROLS_IN::dBrakeRight, 1.5f, 1.0},
      {"air brake", &ACF_INPUT::fAirBrake, &ACF_CONTROLS_IN::dAirBrake, 2.0f, 1.0},
      {"gear", &ACF_INPUT::fGear, &ACF_CONTROLS_IN::dGear, 0.5f, 0.5},
      {"flaps", &ACF_INPUT::fFlaps, &ACF_CONTROLS_IN::dFlaps, -1.0f, 0.0},
  };
  for (const Control& c : controls) {
    in.*c.field = c.value;
    buffer.ReadInput();
    EXPECT_DOUBLE_EQ(buffer.Ctrl.*c.target, c.expected) << c.name;
    in.*c.field = std::numeric_limits<float>::quiet_NaN();
    buffer.ReadInput();
    EXPECT_DOUBLE_EQ(buffer.Ctrl.*c.target, c.expected) << c.name << " after NaN";
  }
}

TEST_F(BufferInput, NonFiniteStartValuesLeaveThePreviousValues) {
  buffer.ReadInput();
  // Snapshot of the start values from finite input. Every non-finite field below must leave its
  // field exactly as in this copy.
  const ACF_START before = buffer.Start;
  in.dLatitude = kNaN;
  in.dLongitude = kInf;
  in.dAltitude = kNaN;
  in.dAirspeed = kNaN;
  in.dHeading = -kInf;
  in.dRoll = kNaN;
  in.fTemperature = std::numeric_limits<float>::infinity();
  buffer.ReadInput();
  EXPECT_DOUBLE_EQ(buffer.Start.dLatitude, before.dLatitude);
  EXPECT_DOUBLE_EQ(buffer.Start.dLongitude, before.dLongitude);
  EXPECT_DOUBLE_EQ(buffer.Start.dAltitude, before.dAltitude);
  EXPECT_DOUBLE_EQ(buffer.Start.dAirspeed, before.dAirspeed);
  EXPECT_DOUBLE_EQ(buffer.Start.dHeading, before.dHeading);
  EXPECT_DOUBLE_EQ(buffer.Start.dHeadingDeg, before.dHeadingDeg);
  EXPECT_DOUBLE_EQ(buffer.Start.dRoll, before.dRoll);
  EXPECT_DOUBLE_EQ(buffer.Start.dSeaTemperature, before.dSeaTemperature);
}

TEST_F(BufferInput, GroundStartRule) {
  AIRPLANE_DATA with_wheels;
  // with_wheels has NWheels = 3, and without_wheels is left as constructed.
  with_wheels.NWheels = 3;
  AIRPLANE_DATA without_wheels;
  struct Case {
    const char* name;
    double altitude, airspeed;
    AIRPLANE_DATA* aircraft;
    uint8_t trim_on_init;
    double expected_altitude, expected_airspeed;
    int32_t expected_airborne;
  };
  // With wheels, a start at 1 m or lower and 70 m/s or slower is put on the ground at 0 m, 0 m/s
  // and not airborne. In the other low cases, 0.5 m and 2 m are raised to 3 m and flagged
  // airborne. Trim on init lifts 0 m/s to 5 m/s, and the 800 m case is left unchanged.
  const Case cases[] = {
      {"low and slow with wheels", 0.5, 60.0, &with_wheels, 0, 0.0, 0.0, 0},
      {"at the limits with wheels", 1.0, 70.0, &with_wheels, 1, 0.0, 0.0, 0},
      {"too fast for the ground", 0.5, 80.0, &with_wheels, 0, 3.0, 80.0, 1},
      {"no wheels", 0.5, 60.0, &without_wheels, 0, 3.0, 60.0, 1},
      {"no aircraft", 0.5, 60.0, nullptr, 0, 3.0, 60.0, 1},
      {"trim needs 5 m/s", 2.0, 0.0, &without_wheels, 1, 3.0, 5.0, 1},
      {"no trim, slow start kept", 2.0, 0.0, &without_wheels, 0, 3.0, 0.0, 1},
      {"high start untouched", 800.0, 120.0, &with_wheels, 1, 800.0, 120.0, 1},
  };
  for (const Case& c : cases) {
    in.dAltitude = c.altitude;
    in.dAirspeed = c.airspeed;
    in.pAirplane = c.aircraft;
    in.bTrimOnInit = c.trim_on_init;
    buffer.ReadInput();
    EXPECT_DOUBLE_EQ(buffer.Start.dAltitude, c.expected_altitude) << c.name;
    EXPECT_DOUBLE_EQ(buffer.Start.dAirspeed, c.expected_airspeed) << c.name;
    EXPECT_EQ(buffer.Start.iAirborne, c.expected_airborne) << c.name;
  }
}

TEST_F(BufferInput, FrameStepFromTheDriversClock) {
  struct Tick {
    double real_time;
    double expected_step;
  };
  // The step is the real-time difference, limited to 0.001..0.1 s. 10 s from 0 gives 0.1, an equal
  // time gives 0.001, and NaN keeps 15.0 so the next value 15.02 gives 0.02. Going back from 15.02
  // to 14.0 gives 0.001.
  const Tick ticks[] = {
      {10.0, 0.1},     // first pass after 0: a long pause
      {10.05, 0.05},
      {10.05, 0.001},  // the same real time twice
      {15.0, 0.1},     // a pause of several seconds
      {kNaN, 0.1},     // NaN keeps the previous real time and step
      {15.02, 0.02},
      {14.0, 0.001},   // a clock going back
  };
  for (const Tick& t : ticks) {
    in.dRealTime = t.real_time;
    buffer.ReadInput();
    EXPECT_NEAR(buffer.dFrameStep, t.expected_step, 1e-9) << "t = " << t.real_time;
  }
}

TEST_F(BufferInput, SwitchesRunwayAndFlightTestBlock) {
  // Alternating flags show each loop switch is copied to its own slot.
  for (int k = 0; k < LOOP_COUNT; ++k) in.iLoop[k] = k % 2;
  in.bRunwayState = 7;
  in.dAilStep = 12.5;
  in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_RUDDER].dValue = 4.0;
  in.Test.dTheta = 2.0;
  in.Test.iChannel = 2;
  buffer.ReadInput();
  for (int k = 0; k < LOOP_COUNT; ++k) EXPECT_EQ(buffer.iLoop[k], k % 2) << k;
  // The test expects a runway state of 7 in the input to be read as 2.
  EXPECT_EQ(buffer.iRunwayState, 2);
  EXPECT_DOUBLE_EQ(buffer.Linear.dAilStep, 12.5);
  EXPECT_DOUBLE_EQ(buffer.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_RUDDER].dValue, 4.0);
  EXPECT_DOUBLE_EQ(buffer.Test.dTheta, 2.0);
  EXPECT_EQ(buffer.Test.iChannel, 2);
  in.Test.dTheta = kNaN;
  buffer.ReadInput();
  // As with the other inputs, NaN in the flight-test block leaves the previous angle.
  EXPECT_DOUBLE_EQ(buffer.Test.dTheta, 2.0);
}

TEST_F(BufferInput, StringsAreCopiedBoundedAndTerminated) {
  // With no terminator in the source, the copy must stop at the buffer size minus one and still be
  // terminated.
  std::memset(in.cDataDir, 'x', sizeof in.cDataDir);  // no terminator
  std::snprintf(in.cLqrFile, sizeof in.cLqrFile, "%s", "fcs/LQRmatrices.out");
  buffer.ReadInput();
  EXPECT_EQ(std::strlen(buffer.cDataDir), sizeof buffer.cDataDir - 1);
  EXPECT_STREQ(buffer.cLqrFile, "fcs/LQRmatrices.out");
}

// ------------------------------------------------------------ output

// WGS-84 position of a geodetic point, written out here.
VECTOR3 wgs84(double lat, double lon, double h) {
  // Closed-form WGS-84 conversion, independent of the geodesy module. n is the prime-vertical
  // radius of curvature at the given latitude.
  const double a = 6378137.0;
  const double e2 = 0.00669437999014133;
  const double n = a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
  VECTOR3 v;
  v.Set((n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
        (n * (1.0 - e2) + h) * std::sin(lat));
  return v;
}

TEST(AcfOutput, BeforeTheFirstInitializeTheStartPointIsShownAt5000m) {
  FAKE_FACTORY f;
  QuietStderr quiet;
  Driver d(&f);
  // One IDLE pass, before any INITIALIZE, writes the idle output.
  d.Pass(PHASE_IDLE);
  const double lat = 51.25 * kPi / 180.0;
  const double lon = 17.5 * kPi / 180.0;
  // With no model, the eye and centre of gravity both sit at the start latitude and longitude but
  // at 5000 m, and local down is the negated ellipsoid normal.
  const VECTOR3 eye = wgs84(lat, lon, 5000.0);
  EXPECT_NEAR(d.out.EyeEcef.x, eye.x, 1e-6);
  EXPECT_NEAR(d.out.EyeEcef.y, eye.y, 1e-6);
  EXPECT_NEAR(d.out.EyeEcef.z, eye.z, 1e-6);
  EXPECT_TRUE(d.out.CgEcef.Equals(d.out.EyeEcef));
  EXPECT_NEAR(d.out.LocalDown.x, -std::cos(lat) * std::cos(lon), 1e-15);
  EXPECT_NEAR(d.out.LocalDown.z, -std::sin(lat), 1e-15);
  EXPECT_DOUBLE_EQ(d.out.dEyeLatitude, 51.25);
  EXPECT_DOUBLE_EQ(d.out.dEyeLongitude, 17.5);
  EXPECT_DOUBLE_EQ(d.out.dEyeHeight, 5000.0);
  EXPECT_DOUBLE_EQ(d.out.dLatitude, 51.25);
  EXPECT_DOUBLE_EQ(d.out.dAltitude, 1200.0);
  // The commanded altitude is reported as the altitude and also as the height above ground.
  EXPECT_DOUBLE_EQ(d.out.dHeightAboveGround, 1200.0);
  EXPECT_DOUBLE_EQ(d.out.dU, 90.0);
  EXPECT_DOUBLE_EQ(d.out.dTAS, 90.0);
  EXPECT_DOUBLE_EQ(d.out.dHorizGroundSpeed, 90.0);
  EXPECT_DOUBLE_EQ(d.out.dPsi, 30.0 * kPi / 180.0);
  EXPECT_DOUBLE_EQ(d.out.dHeading, 30.0);
  EXPECT_DOUBLE_EQ(d.out.dTrack, 30.0);
  EXPECT_EQ(d.out.iCollisionPoint, -1);
  EXPECT_DOUBLE_EQ(d.out.LoadFactor.x, 0.0);
  EXPECT_DOUBLE_EQ(d.out.LoadFactor.z, 1.0);
  // IDLE computed the sea-level day: 15 deg C, 101325 Pa.
  EXPECT_NEAR(d.out.dTemperature, 288.15, 1e-9);
  // The speed of sound is sqrt(1.4 * 287.1 * 288.15), about 340.3 m/s, so 90 m/s gives Mach about
  // 0.2645.
  EXPECT_NEAR(d.out.dSoundSpeed, std::sqrt(1.4 * 287.1 * 288.15), 1e-6);
  EXPECT_NEAR(d.out.dMach, 90.0 / std::sqrt(1.4 * 287.1 * 288.15), 1e-9);
  EXPECT_EQ(d.out.iPhase, PHASE_IDLE);
  EXPECT_DOUBLE_EQ(d.out.WindNed.x, 0.0);
}

TEST(AcfOutput, LoadFactorIsLimitedToMagnitude100) {
  struct Case {
    VECTOR3 n, expected;
  };
  auto v = [](double x, double y, double z) {
    VECTOR3 r;
    r.Set(x, y, z);
    return r;
  };
  // Vectors longer than 100 are scaled to length 100 with their direction kept. (0,0,250) becomes
  // (0,0,100), and (120,0,160), of length 200, becomes (60,0,80).
  const Case cases[] = {
      {v(0, 0, 250), v(0, 0, 100)},
      {v(0, 0, 1), v(0, 0, 1)},
      {v(60, 0, 80), v(60, 0, 80)},
      {v(120, 0, 160), v(60, 0, 80)},
  };
  for (const Case& c : cases) {
    ACF_INPUT in;
    ACF_OUTPUT out;
    ACF_BUFFER b;
    b.Init(&in, &out);
    b.Model.LoadFactor = c.n;
    b.WriteOutput();
    EXPECT_NEAR(out.LoadFactor.x, c.expected.x, 1e-12);
    EXPECT_NEAR(out.LoadFactor.y, c.expected.y, 1e-12);
    EXPECT_NEAR(out.LoadFactor.z, c.expected.z, 1e-12);
    // The buffer's own load factor is limited too, not just the copy in the output.
    EXPECT_TRUE(b.Model.LoadFactor.Equals(out.LoadFactor));
  }
}

TEST(AcfOutput, ModelValuesConvertedAndHistoryKept) {
  ACF_INPUT in;
  ACF_OUTPUT out;
  ACF_BUFFER b;
  b.Init(&in, &out);
  b.Model.dTime = 3.5;
  b.Model.dLatitude = kPi / 4.0;
  b.Model.dLongitude = -kPi / 2.0;
  // pi/36 rad is 5 deg and -pi/90 rad is -2 deg, as the output expects.
  b.Model.dAlpha = kPi / 36.0;
  b.Model.dBeta = -kPi / 90.0;
  b.Model.dAltitude = 1500.0;
  b.Model.dTAS = 120.0;
  b.Model.dMach = 0.36;
  b.Model.WindNed.Set(1.0, 2.0, 3.0);
  b.dThrust = 4200.0;
  b.dDensity = 1.05;
  b.iStatus = 100;
  b.SetMessage("WARNING - Critical value of Angle of Attack was exceeded !");
  b.WriteOutput();
  EXPECT_DOUBLE_EQ(out.dTime, 3.5);
  EXPECT_DOUBLE_EQ(out.dLatitude, 45.0);
  EXPECT_DOUBLE_EQ(out.dLongitude, -90.0);
  EXPECT_NEAR(out.dAlpha, 5.0, 1e-12);
  EXPECT_NEAR(out.dBeta, -2.0, 1e-12);
  EXPECT_DOUBLE_EQ(out.dThrust, 4200.0);
  EXPECT_DOUBLE_EQ(out.WindNed.y, 2.0);
  EXPECT_EQ(out.iStatus, 100);
  EXPECT_STREQ(out.cMessage, "WARNING - Critical value of Angle of Attack was exceeded !");
  EXPECT_DOUBLE_EQ(b.History.dTime, 3.5);
  EXPECT_DOUBLE_EQ(b.History.dAltitude, 1500.0);
  EXPECT_DOUBLE_EQ(b.History.dDensity, 1.05);
  EXPECT_DOUBLE_EQ(b.History.dMach, 0.36);
  // The feedback law's state shows only while the LQR loop is on, apart
  // from the tables' loaded state.
  b.iLqrState = 1;
  b.iLqrLaw = 2;
  b.WriteOutput();
  EXPECT_EQ(out.iLqrLawState, 0);
  EXPECT_EQ(out.iLqrState, 1);
  b.iLoop[LOOP_LQR] = 1;
  b.WriteOutput();
  EXPECT_EQ(out.iLqrLawState, 2);
  b.iLqrLaw = 0;
  b.WriteOutput();
  EXPECT_EQ(out.iLqrLawState, 0);
  EXPECT_EQ(out.iLqrState, 1);
}

// ------------------------------------------------------------ terrain

TEST(AcfTerrain, PlaneIs1point5mBelowTheEyePointAndTestsTheCollisionPoint) {
  struct Case {
    const char* name;
    double point_height;  // of the collision point above the ellipsoid [m]
    int32_t expected_below;
  };
  // The ground is placed at 1.5 m, so a collision point at 1.6 m is above it and one at 1.4 m is
  // below.
  const Case cases[] = {{"high above", 800.0, 0}, {"just above", 1.6, 0}, {"below", 1.4, 1}};
  const double lat = 0.7;
  const double lon = -1.2;
  FAKE_FACTORY f;
  testing::internal::CaptureStderr();
  ACF acf(&f);
  // Drops the executive's creation line.
  testing::internal::GetCapturedStderr();
  for (const Case& c : cases) {
    ACF_INPUT in;
    ACF_OUTPUT out;
    out.dEyeLatitude = lat * 180.0 / kPi;
    out.dEyeLongitude = lon * 180.0 / kPi;
    out.dEyeHeight = 900.0;
    out.CgEcef = wgs84(lat, lon, c.point_height);
    out.iCollisionPoint = 3;
    // UpdateTerrain returns 1 and places the ground at the eye's latitude and longitude, at a
    // height of 1.5 m. It fills the input in both ECEF and geodetic form and copies the collision
    // point number.
    EXPECT_EQ(acf.UpdateTerrain(&in, &out), 1) << c.name;
    const VECTOR3 ground = wgs84(lat, lon, 1.5);
    EXPECT_NEAR(in.GroundPoint.x, ground.x, 1e-5) << c.name;
    EXPECT_NEAR(in.GroundPoint.y, ground.y, 1e-5) << c.name;
    EXPECT_NEAR(in.GroundPoint.z, ground.z, 1e-5) << c.name;
    // Normal: local up = the outward ellipsoid normal.
    EXPECT_NEAR(in.GroundNormal.x, std::cos(lat) * std::cos(lon), 1e-12);
    EXPECT_NEAR(in.GroundNormal.y, std::cos(lat) * std::sin(lon), 1e-12);
    EXPECT_NEAR(in.GroundNormal.z, std::sin(lat), 1e-12);
    EXPECT_EQ(in.bGroundValid, 1);
    EXPECT_EQ(in.iBelowGround, c.expected_below) << c.name;
    EXPECT_EQ(in.iPointNumber, 3);
    EXPECT_NEAR(in.dGroundLatitude, lat * 180.0 / kPi, 1e-9);
    EXPECT_NEAR(in.dGroundLongitude, lon * 180.0 / kPi, 1e-9);
    EXPECT_NEAR(in.dGroundHeight, 1.5, 1e-6);
    // In the local frame the normal points along -z, so local z is taken as down.
    EXPECT_NEAR(in.GroundNormalLocal.x, 0.0, 1e-12);
    EXPECT_NEAR(in.GroundNormalLocal.z, -1.0, 1e-12);
    EXPECT_EQ(in.bGroundValidLocal, 1);
    // The eye point was rebuilt from its geodetic position.
    const VECTOR3 eye = wgs84(lat, lon, 900.0);
    EXPECT_NEAR(out.EyeEcef.z, eye.z, 1e-5);
  }
}

TEST(AcfTerrain, ReadInputRebuildsTheEcefGroundFromTheGeodeticForm) {
  ACF_INPUT in;
  ACF_OUTPUT out;
  ACF_BUFFER b;
  b.Init(&in, &out);
  // The geodetic ground form written into the input. ReadInput rebuilds the ECEF point and the
  // ellipsoid normal from it.
  in.dGroundLatitude = 40.0;
  in.dGroundLongitude = 10.0;
  in.dGroundHeight = 1.5;
  in.GroundNormalLocal.Set(0.0, 0.0, -1.0);
  in.bGroundValidLocal = 1;
  b.ReadInput();
  const double lat = 40.0 * kPi / 180.0;
  const double lon = 10.0 * kPi / 180.0;
  const VECTOR3 ground = wgs84(lat, lon, 1.5);
  EXPECT_NEAR(b.Terrain.GroundPoint.x, ground.x, 1e-5);
  EXPECT_NEAR(b.Terrain.GroundPoint.z, ground.z, 1e-5);
  EXPECT_NEAR(b.Terrain.GroundNormal.z, std::sin(lat), 1e-12);
  EXPECT_EQ(b.Terrain.iValid, 1);
  // An external source hands its ECEF record over as it stands.
  in.bExternalTerrain = 1;
  in.GroundPoint.Set(1.0, 2.0, 3.0);
  in.bGroundValid = 0;
  b.ReadInput();
  EXPECT_DOUBLE_EQ(b.Terrain.GroundPoint.y, 2.0);
  EXPECT_EQ(b.Terrain.iValid, 0);
}

// ------------------------------------------------------------ records

TEST(StabRecords, ModeNames) {
  struct Row {
    int32_t code;
    const char* long_name;
    const char* short_name;
  };
  // Codes 1 to 6 have names, and anything else, 0, 7 or -3, is unidentified. Short names are
  // padded with spaces to 7 characters.
  const Row rows[] = {{0, "unidentified", "unident"}, {1, "phugoid", "phugoid"},
                      {2, "short period", "short  "}, {3, "Dutch roll", "Dutch  "},
                      {4, "roll", "roll   "},         {5, "spiral", "spiral "},
                      {6, "roll-spiral", "spiroll"},  {7, "unidentified", "unident"},
                      {-3, "unidentified", "unident"}};
  for (const Row& r : rows) {
    EXPECT_STREQ(mode_long_name(r.code), r.long_name) << r.code;
    EXPECT_STREQ(mode_short_name(r.code), r.short_name) << r.code;
    EXPECT_EQ(std::strlen(mode_short_name(r.code)), 7u);
  }
}

// ------------------------------------------------------------ driver

TEST(AcfDriver, InitializesFliesAndWritesOneCsvRowPerPass) {
  FAKE_FACTORY f;
  // The sixth Step call crashes. Building the model steps nothing, so this is the sixth FLY pass.
  f.settings.crash_at_step = 6;
  QuietStderr quiet;
  ACF_RUN_OPTIONS o;
  o.dStep = 0.03;
  ACF_DRIVER driver(nullptr, o, &f);
  // Initialize runs the countdown and the building pass, leaving the driver in INITIALIZE.
  ASSERT_EQ(driver.Initialize(), 0);
  EXPECT_EQ(driver.out.iPhase, PHASE_INITIALIZE);
  FILE* csv = std::tmpfile();
  ASSERT_NE(csv, nullptr);
  acf_csv_header(csv);
  // The sixth pass crashes: the flight stops there.
  EXPECT_EQ(driver.Fly(10, csv), 6);
  std::rewind(csv);
  std::vector<std::string> lines;
  char line[1024];
  while (std::fgets(line, sizeof line, csv)) lines.push_back(line);
  std::fclose(csv);
  // One header line plus six data rows, each with as many columns as the header.
  ASSERT_EQ(lines.size(), 7u);
  // The column count is the number of commas plus one.
  auto columns = [](const std::string& l) { return std::count(l.begin(), l.end(), ',') + 1; };
  for (size_t k = 1; k < lines.size(); ++k) EXPECT_EQ(columns(lines[k]), columns(lines[0])) << k;
  EXPECT_EQ(lines[0].rfind("time_s,phase,status,", 0), 0u);
  // The first row is at 0.03 s, the configured step, in FLY with status 0. The last row carries
  // the -9 crash code.
  EXPECT_EQ(lines[1].rfind("0.0300,1002,0,", 0), 0u) << lines[1];
  EXPECT_NE(lines[6].find(",1002,-9,"), std::string::npos) << lines[6];
  // The driver keeps the input's real time on its own clock.
  EXPECT_DOUBLE_EQ(driver.in.dRealTime, driver.dClock);
}

TEST(AcfDriver, ReportsAModelThatIsNeverBuilt) {
  FAKE_FACTORY f;
  f.settings.init_result = -4;
  QuietStderr quiet;
  ACF_DRIVER driver(nullptr, ACF_RUN_OPTIONS(), &f);
  // Every build attempt returns -4, so Initialize gives up and returns -1.
  EXPECT_EQ(driver.Initialize(), -1);
  // Of kMaxInitPasses passes, kCountdown are only countdown, and each of the others builds a model
  // that fails.
  EXPECT_EQ(f.model_log.created, ACF_DRIVER::kMaxInitPasses - ACF::kCountdown);
}

}  // namespace
