// Batch runs with each setting of the batch parameter file away from its
// default: the second aero data set, calibrated airspeeds, and every pilot,
// stability-augmentation and actuator switch alone. Each run of the F-16
// sample over one grid point (3000 m, 180 m/s) must show in its results
// file that the analysis used the setting.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

namespace {

using tarn_batch_test::RUN;
using tarn_batch_test::run_batch;

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";
constexpr double kAltitude_m = 3000;
constexpr double kAirspeed_m_s = 180;

// The batch file's value lines after the grid.
struct SETTINGS {
  int airspeed_type = 0;  // 0 TAS, 1 CAS
  int aero_set = 0;
  int pilot[3] = {};
  int sas[3] = {};
  int actuator[3] = {};
};

std::string triple(const int* v) {
  return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
}

std::string batch_text(const SETTINGS& s) {
  std::ostringstream t;
  t << "# invented batch run\n"
    << kAltitude_m << " " << kAltitude_m << " 0\n"
    << kAirspeed_m_s << " " << kAirspeed_m_s << " 0\n"
    << "10\n"
    << s.airspeed_type << "\n"
    << s.aero_set << "\n"
    << "0\n"
    << triple(s.pilot) << "\n"
    << triple(s.sas) << "\n"
    << triple(s.actuator) << "\n"
    << "out/res.txt\n";
  return t.str();
}

// One row of a mode table: H, Mach, TAS, EAS, IAS, Re, Im.
struct MODE_ROW {
  double h = 0, mach = 0, tas = 0, eas = 0, ias = 0, re = 0, im = 0;
};

// What a results file says: the set named, the open-loop PHUGOID row and
// whether a closed-loop ("FCS results") part follows.
struct RESULTS {
  std::string set_name;
  bool has_phugoid = false;
  MODE_ROW phugoid;
  bool closed_loop = false;
};

RESULTS parse(const std::string& text) {
  RESULTS r;
  std::istringstream in(text);
  std::string line;
  bool in_phugoid = false;
  while (std::getline(in, line)) {
    const std::string head = "Results for: \"";
    const size_t at = line.find(head);
    if (at != std::string::npos && r.set_name.empty()) {
      const size_t end = line.find('"', at + head.size());
      r.set_name = line.substr(at + head.size(), end - at - head.size());
    }
    if (line.find("FCS results") != std::string::npos) r.closed_loop = true;
    if (line.find("\tPHUGOID") != std::string::npos && !r.has_phugoid && !r.closed_loop) in_phugoid = true;
    MODE_ROW m;
    if (in_phugoid &&
        std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &m.h, &m.mach, &m.tas, &m.eas, &m.ias, &m.re,
                    &m.im) == 7) {
      r.phugoid = m;
      r.has_phugoid = true;
      in_phugoid = false;
    }
  }
  return r;
}

// International standard atmosphere density ratio below 11 km.
double isa_sigma(double h_m) {
  const double t_ratio = (288.15 - 0.0065 * h_m) / 288.15;
  return std::pow(t_ratio, 9.80665 / (287.05287 * 0.0065) - 1.0);
}

struct CASE {
  const char* name;
  SETTINGS settings;
  // Checks of the run's results against the default run's.
  std::function<void(const RESULTS& run, const RESULTS& defaults)> check;
};
void PrintTo(const CASE& c, std::ostream* os) { *os << c.name; }

// The closed loop was analysed: the switch reached the analysis.
void closed_loop_analysed(const RESULTS& run, const RESULTS& defaults) {
  EXPECT_FALSE(defaults.closed_loop);
  EXPECT_TRUE(run.closed_loop);
  EXPECT_EQ(run.set_name, defaults.set_name);
}

SETTINGS with_pilot(int i) {
  SETTINGS s;
  s.pilot[i] = 1;
  return s;
}
SETTINGS with_sas(int i) {
  SETTINGS s;
  s.sas[i] = 1;
  return s;
}
SETTINGS with_actuator(int i) {
  SETTINGS s;
  s.actuator[i] = 1;
  return s;
}

class BatchSettings : public testing::TestWithParam<CASE> {
 protected:
  // Runs the batch file in a fresh working folder; the results text.
  static std::string Run(const SETTINGS& s) {
    const std::string home = tarn_test::make_temp_dir("settings_home");
    const std::string work = tarn_test::make_temp_dir("settings_work");
    EXPECT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
    const std::string file = work + "/run.txt";
    EXPECT_TRUE(tarn_test::write_file(file, batch_text(s)));
    const RUN run = run_batch({"F16", kF16, "1", file}, work, home);
    EXPECT_TRUE(run.ended) << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
    return tarn_test::read_file(work + "/out/res.txt");
  }
};

TEST_P(BatchSettings, TheAnalysisUsesTheSetting) {
  const RESULTS defaults = parse(Run(SETTINGS()));
  ASSERT_TRUE(defaults.has_phugoid);
  EXPECT_NEAR(defaults.phugoid.tas, kAirspeed_m_s, 0.05);
  const std::string text = Run(GetParam().settings);
  const RESULTS run = parse(text);
  ASSERT_TRUE(run.has_phugoid) << text;
  GetParam().check(run, defaults);
}

const CASE kCases[] = {
    {"SecondAeroSet",
     [] {
       SETTINGS s;
       s.aero_set = 1;
       return s;
     }(),
     [](const RESULTS& run, const RESULTS& defaults) {
       // The results are the second set's, under its own name, and its
       // tables give another phugoid.
       EXPECT_NE(run.set_name, defaults.set_name);
       EXPECT_FALSE(run.set_name.empty());
       EXPECT_NE(run.phugoid.re, defaults.phugoid.re);
       EXPECT_FALSE(run.closed_loop);
     }},
    {"CalibratedAirspeed",
     [] {
       SETTINGS s;
       s.airspeed_type = 1;
       return s;
     }(),
     [](const RESULTS& run, const RESULTS&) {
       // 180 m/s is the indicated (calibrated) speed; the true airspeed is
       // higher by about 1/sqrt(sigma) at 3000 m, and EAS = TAS sqrt(sigma).
       EXPECT_NEAR(run.phugoid.ias, kAirspeed_m_s, 0.5);
       const double root_sigma = std::sqrt(isa_sigma(kAltitude_m));
       EXPECT_GT(run.phugoid.tas, kAirspeed_m_s + 10);
       EXPECT_NEAR(run.phugoid.eas, run.phugoid.tas * root_sigma, 0.01 * run.phugoid.eas);
       EXPECT_NEAR(run.phugoid.tas, kAirspeed_m_s / root_sigma, 0.03 * run.phugoid.tas);
     }},
    {"PilotPitch", with_pilot(0), closed_loop_analysed},
    {"PilotRoll", with_pilot(1), closed_loop_analysed},
    {"PilotYaw", with_pilot(2), closed_loop_analysed},
    {"SasPitch", with_sas(0), closed_loop_analysed},
    {"SasRoll", with_sas(1), closed_loop_analysed},
    {"SasYaw", with_sas(2), closed_loop_analysed},
    {"ActuatorPitch", with_actuator(0), closed_loop_analysed},
    {"ActuatorRoll", with_actuator(1), closed_loop_analysed},
    {"ActuatorYaw", with_actuator(2), closed_loop_analysed},
};

INSTANTIATE_TEST_SUITE_P(Each, BatchSettings, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CASE>& info) { return std::string(info.param.name); });

}  // namespace
