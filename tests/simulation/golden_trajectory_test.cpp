// Golden trajectories: the F-16 and the light sample, trimmed, flown 60 s
// with a small elevator doublet, against files recorded from an earlier
// build of the model on the same sample data. Every state of every fifth
// pass agrees within 1e-9 relative or 1e-9 absolute (whichever is larger),
// and the CSV rows of the headless driver agree to their printed digits
// (a difference of one unit in the last digit is a rounding flip).
//
// To record the files anew (only when the model's results are meant to
// change): TARN_RECORD_GOLDEN=1 ctest -R golden_trajectory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "simulation/acf_driver.h"
#include "simulation/state.h"
#include "simulation/symul.h"
#include "tests/simulation/sample_run.h"

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;
using sample_run::load;

struct GOLDEN_CASE {
  const char* name;      // file name stem
  const char* aircraft;  // data folder
  double altitude, airspeed, gear;
};

constexpr double kStep_s = 0.02;
constexpr int kPasses = 3000;  // 60 s
constexpr int kEvery = 10;     // passes between recorded rows
// Elevator doublet on the trimmed stick: +a for 1 s from 5 s, -a for 1 s.
constexpr double kDoubletStart_s = 5.0;
constexpr double kDoubletStick = 0.02;

std::string golden_path(const GOLDEN_CASE& c, const char* kind) {
  return std::string(TARN_SOURCE_DIR) + "/tests/fixtures/golden/" + c.name + "_" + kind + ".txt";
}

struct RUN_RESULT {
  std::string states;  // one line per recorded pass: time and every state, %.17g
  std::string csv;     // the headless driver's header and rows of the recorded passes
  int flown = 0;
};

RUN_RESULT fly(const GOLDEN_CASE& c) {
  RUN_RESULT r;
  AIRCRAFT data = load(c.aircraft);
  if (!data) return r;
  ACF_RUN_OPTIONS o;
  o.dAltitude = c.altitude;
  o.dAirspeed = c.airspeed;
  o.dGear = c.gear;
  o.dStep = kStep_s;
  o.iTrimOnInit = 1;
  QuietRun run(&data->Airplane, o);
  if (run.Initialize() != 0) return r;
  ACF_DRIVER& driver = *run.driver;
  SYMUL* model = dynamic_cast<SYMUL*>(driver.acf.Model());
  if (!model) return r;
  // The driver starts with the trimmed position in the pitch trim and the
  // stick centred. The recorded flights hold it on the stick instead, with
  // the doublet added to it in single precision: the same deflection, but
  // the sum rounds differently, so the trim goes back onto the stick here.
  const float trimmed = driver.in.fStickPitch + driver.in.fTrimPitch;
  driver.in.fTrimPitch = 0.0f;

  char* text = nullptr;
  size_t size = 0;
  FILE* csv = open_memstream(&text, &size);
  acf_csv_header(csv);
  std::ostringstream states;
  char line[64];
  for (int k = 0; k < kPasses; ++k) {
    const double t = (k + 1) * kStep_s;
    double stick = 0.0;
    if (t >= kDoubletStart_s && t < kDoubletStart_s + 1.0) stick = kDoubletStick;
    if (t >= kDoubletStart_s + 1.0 && t < kDoubletStart_s + 2.0) stick = -kDoubletStick;
    driver.in.fStickPitch = trimmed + static_cast<float>(stick);
    run.Pass(PHASE_FLY);
    ++r.flown;
    if ((k + 1) % kEvery == 0) {
      std::snprintf(line, sizeof line, "%.17g", model->State->Time);
      states << line;
      for (int i = 0; i < model->State->NStates; ++i) {
        std::snprintf(line, sizeof line, " %.17g", model->State->state[i]);
        states << line;
      }
      states << '\n';
      acf_csv_row(csv, driver.out);
    }
    if (driver.out.iStatus < 0) break;
  }
  std::fclose(csv);
  r.csv.assign(text, size);
  std::free(text);
  r.states = states.str();
  return r;
}

std::vector<std::vector<std::string>> split_rows(const std::string& text, char separator) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream fs(line);
    while (std::getline(fs, field, separator)) {
      if (!field.empty()) fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// One unit of the last printed digit of a fixed-point field ("12.3456" ->
// 1e-4; no point -> 1).
double last_digit_unit(const std::string& field) {
  const size_t point = field.find('.');
  if (point == std::string::npos) return 1.0;
  return std::pow(10.0, -static_cast<double>(field.size() - point - 1));
}

const GOLDEN_CASE kCases[] = {
    {"f16_doublet", "f16/", 5000.0, 150.0, 0.0},
    {"light_doublet", "light/", 1000.0, 55.0, 1.0},
};

}  // namespace

TEST(GoldenTrajectory, StatesAndCsvRowsMatchTheRecordedFlights) {
  const bool record = std::getenv("TARN_RECORD_GOLDEN") != nullptr;
  for (const GOLDEN_CASE& c : kCases) {
    SCOPED_TRACE(c.name);
    const RUN_RESULT r = fly(c);
    ASSERT_EQ(r.flown, kPasses) << "the flight was not built or ended early";
    if (record) {
      std::ofstream(golden_path(c, "states")) << r.states;
      std::ofstream(golden_path(c, "csv")) << r.csv;
      continue;
    }
    const auto want = split_rows(read_file(golden_path(c, "states")), ' ');
    const auto got = split_rows(r.states, ' ');
    ASSERT_EQ(got.size(), static_cast<size_t>(kPasses / kEvery));
    ASSERT_EQ(want.size(), got.size()) << golden_path(c, "states");
    int worst_row = -1;
    double worst = 0.0;
    for (size_t row = 0; row < got.size(); ++row) {
      ASSERT_EQ(want[row].size(), got[row].size()) << "row " << row;
      for (size_t i = 0; i < got[row].size(); ++i) {
        const double a = std::strtod(want[row][i].c_str(), nullptr);
        const double b = std::strtod(got[row][i].c_str(), nullptr);
        const double allowed = std::max(1e-9 * std::fabs(a), 1e-9);
        const double ratio = std::fabs(a - b) / allowed;
        if (ratio > worst) {
          worst = ratio;
          worst_row = static_cast<int>(row);
        }
        EXPECT_LE(std::fabs(a - b), allowed) << "row " << row << " state " << i;
      }
    }
    RecordProperty(std::string(c.name) + "_worst", std::to_string(worst));
    std::printf("%s: largest state difference %.3g of the allowed one (row %d)\n", c.name,
                worst, worst_row);

    const auto want_csv = split_rows(read_file(golden_path(c, "csv")), ',');
    const auto got_csv = split_rows(r.csv, ',');
    ASSERT_EQ(want_csv.size(), got_csv.size()) << golden_path(c, "csv");
    ASSERT_FALSE(got_csv.empty());
    EXPECT_EQ(want_csv[0], got_csv[0]);  // header
    int flips = 0;
    for (size_t row = 1; row < got_csv.size(); ++row) {
      ASSERT_EQ(want_csv[row].size(), got_csv[row].size()) << "row " << row;
      for (size_t i = 0; i < got_csv[row].size(); ++i) {
        const std::string& a = want_csv[row][i];
        const std::string& b = got_csv[row][i];
        if (a == b) continue;
        // Only a flip of the last digit: same layout, one unit apart.
        const double unit = last_digit_unit(a);
        EXPECT_EQ(last_digit_unit(b), unit) << "row " << row << " field " << i;
        EXPECT_LE(std::fabs(std::strtod(a.c_str(), nullptr) - std::strtod(b.c_str(), nullptr)),
                  1.5 * unit)
            << "row " << row << " field " << i << ": " << a << " / " << b;
        ++flips;
      }
    }
    std::printf("%s: %d CSV fields differ in their last digit\n", c.name, flips);
  }
}
