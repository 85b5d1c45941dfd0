// Batch runs whose options must be honoured or refused, each run as the
// program TARN in a child process without a display:
// - the LQR switch over a generated gain table of the F-16 (1000 .. 7000 m,
//   150 .. 250 m/s): on the table's own grid every closed-loop ("FCS") row
//   differs from the open-loop row of its condition, a condition above the
//   table flies on the gains of the table's nearest edge and its results
//   say so, and the gain file is read once per run;
// - the pilot model and the augmentation on all three axes at one
//   condition: the closed loop's root at zero is neutral, not unstable,
//   while the open loop's divergent pitch root is still named with its
//   time to double;
// - every pilot without augmentation at one condition: the closed loop's
//   divergent pitch oscillation is shown and named the largest;
// - option combinations the run cannot honour and values that are not
//   whole values of their field end with exit code 2 and a one-line reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "simulation/lqr_control.h"
#include "tests/app/batch_process.h"
#include "tests/simulation/lqr_test_support.h"
#include "tests/support/test_support.h"

namespace {

using tarn_batch_test::RUN;
using tarn_batch_test::run_batch;

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";
const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";

// A batch file: altitudes, airspeeds, aileron, airspeed type, aero set,
// LQR flag, pilot, SAS and actuator switches, output.
struct BATCH {
  std::string altitudes = "3000 3000 0";
  std::string airspeeds = "180 180 0";
  std::string aero_set = "0";
  std::string lqr = "0";
  std::string pilot = "0 0 0";
  std::string sas = "0 0 0";
  std::string output = "out/res.txt";
  std::string Text() const {
    return "# batch file of a closed-loop test\n" + altitudes + "\n" + airspeeds + "\n10\n0\n" + aero_set + "\n" + lqr +
           "\n" + pilot + "\n" + sas + "\n0 0 0\n" + output + "\n";
  }
};

std::string last_line(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// One row of a mode table of a results file.
struct ROW {
  double h = 0, tas = 0, re = 0, im = 0;
};
using CONDITION = std::pair<double, double>;  // H [m], TAS [m/s]

// The mode tables of one part of a results file ("Main results" or "FCS
// results"): rows by mode title and condition.
using PART = std::map<std::string, std::map<CONDITION, ROW>>;

PART mode_rows(const std::string& part) {
  static const std::set<std::string> kModes = {"PHUGOID", "SHORT PERIOD", "DUTCH ROLL", "ROLL", "SPIRAL",
                                               "ROLL - SPIRAL"};
  PART rows;
  std::istringstream in(part);
  std::string line, mode;
  while (std::getline(in, line)) {
    std::string title = line;
    title.erase(0, title.find_first_not_of(" \t"));
    if (kModes.count(title)) mode = title;
    ROW r;
    double mach = 0, eas = 0, ias = 0;
    if (!mode.empty() && std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &r.h, &mach, &r.tas, &eas, &ias,
                                     &r.re, &r.im) == 7)
      rows[mode][{r.h, r.tas}] = r;
  }
  return rows;
}

std::string section(const std::string& text, const std::string& from, const std::string& to) {
  const size_t a = text.find(from);
  if (a == std::string::npos) return "";
  const size_t b = text.find(to, a + from.size());
  return text.substr(a + from.size(), b == std::string::npos ? std::string::npos : b - a - from.size());
}

// The conditions of a part (every mode).
std::set<CONDITION> conditions(const PART& part) {
  std::set<CONDITION> c;
  for (const auto& mode : part)
    for (const auto& row : mode.second) c.insert(row.first);
  return c;
}

// Every closed-loop row differs from the open-loop row of its mode and
// condition; returns how many pairs were compared.
int expect_every_fcs_row_moved(const PART& open, const PART& closed) {
  int compared = 0;
  for (const auto& mode : closed) {
    const auto o = open.find(mode.first);
    if (o == open.end()) continue;
    for (const auto& row : mode.second) {
      const auto same = o->second.find(row.first);
      if (same == o->second.end()) continue;
      ++compared;
      EXPECT_FALSE(row.second.re == same->second.re && row.second.im == same->second.im)
          << mode.first << " at " << row.first.first << " m, " << row.first.second << " m/s: " << row.second.re
          << " " << row.second.im;
    }
  }
  return compared;
}

class BatchClosedLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    home_ = tarn_test::make_temp_dir("closed_home");
    work_ = tarn_test::make_temp_dir("closed_work");
    ASSERT_EQ(mkdir((work_ + "/out").c_str(), 0755), 0);
  }

  // A copy of the F-16 sample whose controls name the gain file gains.out
  // of the working folder.
  void CopyF16WithGainFile() {
    std::filesystem::copy(kF16, work_ + "/f16", std::filesystem::copy_options::recursive);
    const std::string controls = work_ + "/f16/controls.cfg";
    std::string text = tarn_test::read_file(controls);
    const std::string head = "#  LQR FCS matrices filename\n#\n";
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos);
    const size_t start = at + head.size();
    const size_t end = text.find('\n', start);
    text.replace(start, end == std::string::npos ? std::string::npos : end - start, GainFile());
    ASSERT_TRUE(tarn_test::write_file(controls, text));
  }

  std::string GainFile() const { return work_ + "/gains.out"; }

  // A designed 3 x 3 table over 1000 .. 7000 m and 150 .. 250 m/s: rate
  // dampers on all three axes (the surfaces deflect against the body rate)
  // and a pitch-attitude gain, stronger towards the table's top corner.
  void WriteGainTable() {
    auto lqr = lqr_test::make_regulator();
    const std::vector<double> H = {1000.0, 4000.0, 7000.0}, V = {150.0, 200.0, 250.0};
    lqr_test::fill_grid(*lqr, H, V);
    for (int32_t i = 0; i < lqr->n_H; ++i)
      for (int32_t j = 0; j < lqr->n_Vel; ++j) {
        FCS_OUT& o = lqr->Tab_Out[i * lqr->n_Vel + j];
        const double scale = 1.0 + 0.2 * i + 0.1 * j;
        for (double& k : o.K) k = 0.0;
        o.K[kLqrElevator + kLqrControls * kLqrQ] = -6.0 * scale;
        o.K[kLqrElevator + kLqrControls * kLqrTheta] = -3.0 * scale;
        o.K[kLqrAileron + kLqrControls * kLqrP] = -2.0 * scale;
        o.K[kLqrRudder + kLqrControls * kLqrR] = -15.0 * scale;
      }
    // The writer puts its matrices file into the current folder.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(work_.c_str()), 0);
    testing::internal::CaptureStdout();
    const int32_t written = lqr->Fcs_Write(GainFile().c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(chdir(here), 0);
    ASSERT_EQ(written, 0);
  }

  RUN Run(const BATCH& b, const std::string& data) {
    EXPECT_TRUE(tarn_test::write_file(work_ + "/run.txt", b.Text()));
    return run_batch({"Closed loop", data, "1", work_ + "/run.txt"}, work_, home_);
  }
  // The F-16 over the grid ("min max step" lines) with the pilot model and
  // the augmentation on all three axes: the results file's text and its
  // closed-loop parts (mode tables and the roots they do not show).
  void RunAllSixChannels(const std::string& altitudes, const std::string& airspeeds, std::string& text,
                         std::string& closed) {
    std::filesystem::copy(kF16, work_ + "/f16", std::filesystem::copy_options::recursive);
    BATCH b;
    b.altitudes = altitudes;
    b.airspeeds = airspeeds;
    b.pilot = "1 1 1";
    b.sas = "1 1 1";
    b.output = "out/six.txt";
    const RUN run = Run(b, work_ + "/f16/");
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.code, 0) << run.err;
    text = tarn_test::read_file(work_ + "/out/six.txt");
    closed = section(text, "\tFCS results\n", "\tTrim results\n") +
             section(text, "\tFCS unidentified and unstable roots\n", "\n\tConditions");
  }

  std::string home_, work_;
};

TEST_F(BatchClosedLoopTest, LqrRowsOnTheTablesOwnGridAreClosedLoopAndAboveItUseTheEdgeGains) {
  ASSERT_NO_FATAL_FAILURE(CopyF16WithGainFile());
  ASSERT_NO_FATAL_FAILURE(WriteGainTable());
  const std::string data = work_ + "/f16/";

  // The table's own grid: 3 altitudes x 3 airspeeds.
  BATCH grid;
  grid.altitudes = "1000 7000 3000";
  grid.airspeeds = "150 250 50";
  grid.lqr = "1";
  grid.output = "out/grid.txt";
  const RUN run = Run(grid, data);
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string text = tarn_test::read_file(work_ + "/out/grid.txt");
  const PART open = mode_rows(section(text, "Main results", "FCS results"));
  const PART closed = mode_rows(section(text, "FCS results", "Trim results"));
  std::set<CONDITION> all;
  for (double h : {1000.0, 4000.0, 7000.0})
    for (double v : {150.0, 200.0, 250.0}) all.insert({h, v});
  EXPECT_EQ(conditions(closed), all) << text;
  EXPECT_GE(expect_every_fcs_row_moved(open, closed), 9) << text;
  // Every condition lies on the table: none is marked.
  EXPECT_EQ(text.find("gain table"), std::string::npos) << text;
  // The gain file was read once, with the aircraft data.
  EXPECT_EQ(count_of(run.err, "LQR_CONTROL::Init  : " + GainFile()), 1) << run.err;
  EXPECT_EQ(count_of(run.err, "LQR_CONTROL::Fcs_Read_Out " + GainFile()), 1) << run.err;

  // A condition above the table flies on the gains of its top edge, and the
  // results name it.
  BATCH above;
  above.altitudes = "10000 10000 0";
  above.airspeeds = "200 200 0";
  above.lqr = "1";
  above.output = "out/above.txt";
  const RUN high = Run(above, data);
  ASSERT_TRUE(high.ended);
  ASSERT_EQ(high.code, 0) << high.err;
  const std::string high_text = tarn_test::read_file(work_ + "/out/above.txt");
  EXPECT_NE(high_text.find("\tFCS results\n\n\tH = 10000.00 m, TAS = 200.0 m/s: outside the gain table, gains of "
                           "its nearest edge\n"),
            std::string::npos)
      << high_text;
  const PART high_open = mode_rows(section(high_text, "Main results", "FCS results"));
  const PART high_closed = mode_rows(section(high_text, "FCS results", "Trim results"));
  EXPECT_EQ(conditions(high_closed), (std::set<CONDITION>{{10000.0, 200.0}})) << high_text;
  EXPECT_GE(expect_every_fcs_row_moved(high_open, high_closed), 1) << high_text;
  EXPECT_EQ(count_of(high.err, "LQR_CONTROL::Init  : " + GainFile()), 1) << high.err;
}

// The lines of text holding what.
std::vector<std::string> lines_with(const std::string& text, const std::string& what) {
  std::vector<std::string> found;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.find(what) != std::string::npos) found.push_back(line);
  return found;
}

TEST_F(BatchClosedLoopTest, PilotAndSasOnEveryAxisCallNoRootAtZeroUnstable) {
  std::string text, closed;
  ASSERT_NO_FATAL_FAILURE(RunAllSixChannels("1000 1000 0", "150 150 0", text, closed));
  ASSERT_FALSE(closed.empty()) << text;
  // The closed loop holds a root at zero: shown, in its time column, as
  // neutral, and neither listed nor counted as unstable.
  const std::vector<std::string> neutral = lines_with(closed, " neutral ");
  ASSERT_FALSE(neutral.empty()) << closed;
  for (const std::string& line : neutral) {
    ROW r;
    double mach = 0, eas = 0, ias = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &r.h, &mach, &r.tas, &eas, &ias, &r.re, &r.im),
              7)
        << line;
    EXPECT_EQ(std::fabs(r.re), 0.0) << line;
  }
  // Any closed-loop root still called unstable is a real divergence, named
  // with its time to double.
  for (const std::string& line : lines_with(closed, "UNSTABLE")) {
    ROW r;
    double mach = 0, eas = 0, ias = 0, doubling = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &r.h, &mach, &r.tas, &eas, &ias, &r.re, &r.im),
              7);
    EXPECT_GT(r.re, 0.0) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + line.find(" UNSTABLE, doubles in "), " UNSTABLE, doubles in %lf", &doubling),
              1);
    EXPECT_LT(doubling, 1e6) << line;
  }
  for (const std::string& line : lines_with(closed, "unstable root at"))
    EXPECT_EQ(line.find("+0.0000"), std::string::npos) << line;

  // Open loop, the bare F-16 diverges in pitch there: that root is still
  // named, with ln 2/Re as its time to double, and counted.
  const std::string open = section(text, "\tUnidentified and unstable roots\n", "\tFCS unidentified");
  const std::vector<std::string> unstable = lines_with(open, " UNSTABLE, doubles in ");
  ASSERT_FALSE(unstable.empty()) << open;
  for (const std::string& line : unstable) {
    ROW r;
    double mach = 0, eas = 0, ias = 0, doubling = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &r.h, &mach, &r.tas, &eas, &ias, &r.re, &r.im),
              7);
    ASSERT_EQ(std::sscanf(line.c_str() + line.find(" UNSTABLE, doubles in "), " UNSTABLE, doubles in %lf", &doubling),
              1);
    EXPECT_GT(r.re, 0.01) << line;
    EXPECT_NEAR(doubling, std::log(2.0) / r.re, 0.006 + 1e-4 * doubling) << line;
  }
  EXPECT_NE(open.find("\tunstable root at 1 of 1 conditions (largest +"), std::string::npos) << open;
}

// The closed loop with all six channels over the grid of `make run`: its
// matrices hold roots at zero, whose imaginary parts the solver leaves as
// rounding (a few 1e-15 1/s). No root is listed with a period its printed
// imaginary part does not give: a row whose Im reads 0.0000 has no period,
// any other a period within the rounding of 2 pi/|Im|; and a root at zero
// (its time column "neutral") is undamped.
TEST_F(BatchClosedLoopTest, AllSixChannelsOverTheMakeRunGridListNoPeriodOfRounding) {
  std::string text, closed;
  ASSERT_NO_FATAL_FAILURE(RunAllSixChannels("1000 7000 3000", "150 250 50", text, closed));
  constexpr double kTwoPi = 6.283185307179586;
  constexpr double kHalfDigit = 0.00005;  // the rounding of a "%10.4lf" column
  std::istringstream in(closed);
  std::string line;
  int roots = 0, neutral = 0;
  while (std::getline(in, line)) {
    double h, mach, tas, eas, ias, re, im, ufreq, damping, period;
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &h, &mach, &tas, &eas, &ias, &re, &im,
                    &ufreq, &damping, &period) != 10)
      continue;
    ++roots;
    if (std::fabs(im) < kHalfDigit) {
      EXPECT_EQ(period, 0.0) << line;
    } else {
      EXPECT_GE(period, kTwoPi / (std::fabs(im) + kHalfDigit) - kHalfDigit) << line;
      EXPECT_LE(period, kTwoPi / (std::fabs(im) - kHalfDigit) + kHalfDigit) << line;
    }
    if (line.find(" neutral ") != std::string::npos) {
      ++neutral;
      EXPECT_EQ(damping, 0.0) << line;
    }
  }
  EXPECT_GE(roots, 9 * 3) << closed;  // a mode row or more for each of the 9 conditions
  EXPECT_GT(neutral, 0) << closed;    // the roots at zero are there
}

// Every pilot on and no augmentation at 1000 m and 250 m/s: the closed
// loop's pitch oscillation +1.0996 +- 7.6992i diverges (doubling in 0.63 s).
// The results show it, as the short period or as an unstable root no mode
// claimed, and the unstable note names it or a larger real part.
TEST_F(BatchClosedLoopTest, EveryPilotWithoutAugmentationShowsTheDivergentPitchOscillation) {
  std::filesystem::copy(kF16, work_ + "/f16", std::filesystem::copy_options::recursive);
  BATCH b;
  b.altitudes = "1000 1000 0";
  b.airspeeds = "250 250 0";
  b.pilot = "1 1 1";
  b.output = "out/pilots.txt";
  const RUN run = Run(b, work_ + "/f16/");
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string text = tarn_test::read_file(work_ + "/out/pilots.txt");
  const std::string list = section(text, "\tFCS unidentified and unstable roots\n", "\n\tConditions");
  const PART closed = mode_rows(section(text, "\tFCS results\n", "\tTrim results\n"));
  const CONDITION at = {1000.0, 250.0};
  auto is_root = [](double re, double im) { return std::fabs(re - 1.0996) < 1e-4 && std::fabs(im - 7.6992) < 1e-4; };

  bool as_short_period = false;
  const auto sp = closed.find("SHORT PERIOD");
  if (sp != closed.end() && sp->second.count(at)) as_short_period = is_root(sp->second.at(at).re, sp->second.at(at).im);
  int listed = 0;
  for (const std::string& line : lines_with(list, " UNSTABLE, doubles in ")) {
    ROW r;
    double mach = 0, eas = 0, ias = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &r.h, &mach, &r.tas, &eas, &ias, &r.re, &r.im) != 7)
      continue;
    if (is_root(r.re, r.im) && line.find(" unidentified ") != std::string::npos) ++listed;
  }
  EXPECT_EQ((as_short_period ? 1 : 0) + listed, 1) << text;

  const size_t note = list.find("\tunstable root at 1 of 1 conditions (largest +");
  ASSERT_NE(note, std::string::npos) << list;
  double largest = 0.0;
  ASSERT_EQ(std::sscanf(list.c_str() + note, "\tunstable root at 1 of 1 conditions (largest %lf", &largest), 1);
  EXPECT_GE(largest, 1.0996 - 0.5e-4) << list;
}

// Options the run cannot honour and values that are not whole values of
// their field: exit code 2 before any analysis, and the reason as the one
// line on the error stream the run was started with.
TEST_F(BatchClosedLoopTest, OptionsThatCannotBeHonouredAreRefusedWithTheirReason) {
  struct CASE {
    const char* what;
    BATCH batch;
    std::string data;
    const char* reason;
  };
  auto with = [](void (*change)(BATCH&)) {
    BATCH b;
    change(b);
    return b;
  };
  const std::vector<CASE> cases = {
      {"LQR with both aero sets", with([](BATCH& b) { b.aero_set = "2", b.lqr = "1"; }), kF16,
       "aero data set 2 (both sets) cannot be combined with the LQR flag: both sets are analysed open loop only"},
      {"a SAS channel with both aero sets", with([](BATCH& b) { b.aero_set = "2", b.sas = "1 0 0"; }), kF16,
       "aero data set 2 (both sets) cannot be combined with SAS in the loop H"},
      {"the second set of a one-set aircraft", with([](BATCH& b) { b.aero_set = "1", b.airspeeds = "60 60 0"; }),
       kLight, "aero data set 1 (the second set) is asked for, but the aircraft has only one aerodynamic data set"},
      {"both sets of a one-set aircraft", with([](BATCH& b) { b.aero_set = "2", b.airspeeds = "60 60 0"; }), kLight,
       "aero data set 2 (both sets) is asked for, but the aircraft has only one aerodynamic data set"},
      {"aero set beyond 32 bits", with([](BATCH& b) { b.aero_set = "4294967296"; }), kF16,
       "aero data set 4294967296 is not one of 0 .. 2"},
      {"fractional LQR flag", with([](BATCH& b) { b.lqr = "1.5"; }), kF16, "LQR flag 1.5 is not one of 0 .. 1"},
      {"pilot flag with a tail", with([](BATCH& b) { b.pilot = "0 1x 0"; }), kF16,
       "pilot in the loop A 1x is not one of 0 .. 1"},
      {"altitude maximum less than a step under the minimum", with([](BATCH& b) { b.altitudes = "3000 2900 500"; }),
       kF16, "altitude maximum 2900 is below the minimum 3000"},
      {"airspeed maximum under the minimum", with([](BATCH& b) { b.airspeeds = "180 170 0"; }), kF16,
       "airspeed maximum 170 is below the minimum 180"},
      {"airspeed under the model's floor", with([](BATCH& b) { b.airspeeds = "3 3 0"; }), kF16,
       "airspeed minimum 3 is below 5 m/s, the lowest airspeed the model analyses"},
      {"altitude step 0 under a higher maximum", with([](BATCH& b) { b.altitudes = "1000 7000 0"; }), kF16,
       "altitude step 0 would analyse the minimum 1000 only, not up to 7000"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const RUN run = Run(c.batch, c.data);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 2) << run.err;
    const std::string line = last_line(run.terminal);
    EXPECT_EQ(line.rfind("TARN batch: the batch parameter file cannot be used: ", 0), 0u) << run.terminal;
    EXPECT_NE(line.find(c.reason), std::string::npos) << run.terminal;
    EXPECT_NE(tarn_test::read_file(home_ + "/.tarn/TARN.err").find(line), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(work_ + "/out/res.txt"));
    // No analysis ran.
    EXPECT_EQ(run.err.find("Initial values:"), std::string::npos);
  }
}

}  // namespace
