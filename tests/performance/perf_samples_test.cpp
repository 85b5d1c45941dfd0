// The sample performance data files in data/perf/: exactly what the sample
// aircraft give through the performance data file's writer, usable by the
// Performance program, with a drag polar of positive terms whose effective
// aspect ratio is that of a real wing, and figures of the light sample that
// data/README.md compares with the type's published ones.
#include "performance/perf_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "foundation/atmosphere.h"
#include "performance/perf_data.h"
#include "performance/performance_calc.h"
#include "tests/support/test_support.h"
#include "foundation/units.h"

namespace {

const std::string kData = std::string(TARN_SOURCE_DIR) + "/data/";

TEST(PerfSamples, CommittedFilesAreTheWritersOutput) {
  const std::string out = tarn_test::make_temp_dir("perf_samples") + "/";
  for (const PERF_SAMPLE& s : kPerfSamples) {
    testing::internal::CaptureStderr();
    const int r = write_perf_sample(kData + s.aircraft, s, out + s.file);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(r, 0) << s.aircraft << "\n" << err;
    const std::string made = tarn_test::read_file(out + s.file);
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(made == tarn_test::read_file(kData + "perf/" + s.file))
        << s.file << " differs from what make_perf_samples writes";
  }
}

TEST(PerfSamples, FilesLoadAsUsableData) {
  struct CASE {
    const char* file;
    int plant;
  } cases[] = {{"f16.txt", PERF_DATA_BASE::PLANT_JET}, {"light.txt", PERF_DATA_BASE::PLANT_PROPELLER}};
  for (const CASE& c : cases) {
    PERF_DATA data;
    testing::internal::CaptureStderr();
    const int r = data.Read((kData + "perf/" + c.file).c_str());
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(r, 0) << c.file;
    EXPECT_EQ(data.iUsable, 1) << c.file << ": " << data.cLoadError;
    EXPECT_EQ(data.iPlantType, c.plant) << c.file;
    EXPECT_GT(data.dMTOW, data.dMFuel) << c.file;
    EXPECT_GT(data.dMFuel, 0) << c.file;
    EXPECT_GT(data.SFC(0.7), 0) << c.file;
    EXPECT_GT(data.AvailablePower(0, 50), 0) << c.file;
  }
}

// A sample file loaded and computed with the program's start-up settings.
struct COMPUTED {
  std::unique_ptr<PERF_DATA> data{new PERF_DATA};
  std::unique_ptr<PERFORMANCE_CALC> calc{new PERFORMANCE_CALC};
  explicit COMPUTED(const std::string& file) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(data->Read((kData + "perf/" + file).c_str()), 0) << file;
    data->dBypassRatio = 0;  // the program's start-up setting
    calc->SetData(data.get());
    calc->Compute();
    testing::internal::GetCapturedStderr();
  }
  ~COMPUTED() {
    testing::internal::CaptureStderr();
    calc.reset();
    testing::internal::GetCapturedStderr();
  }
};

// Geometric aspect ratio b^2 / S of a sample's first aerodynamic set.
double aspect_ratio(const std::string& folder) {
  std::unique_ptr<TARN_DATA> d(new TARN_DATA);
  testing::internal::CaptureStderr();
  const int r = d->ReadTxt((kData + folder).c_str());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, 0) << folder;
  const AERO_SET& s = d->Airplane.Aero[0];
  const double ar = s.B * s.B / s.S;
  testing::internal::CaptureStderr();
  d.reset();
  testing::internal::GetCapturedStderr();
  return ar;
}

TEST(PerfSamples, PolarHasPositiveTermsAndARealWingsAspectRatio) {
  for (const PERF_SAMPLE& s : kPerfSamples) {
    SCOPED_TRACE(s.file);
    COMPUTED c(s.file);
    const double geometric = aspect_ratio(s.aircraft);
    // What the file says (read without the program's own fit) ...
    PERF_DATA_BASE file;
    testing::internal::CaptureStderr();
    EXPECT_EQ(file.Read((kData + "perf/" + s.file).c_str()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_GT(file.dCD0, 0.0);
    EXPECT_GE(file.dARe, 0.6 * geometric);
    EXPECT_LE(file.dARe, 1.2 * geometric);
    // ... and what the program fits to its points.
    EXPECT_GT(c.data->dCD0, 0.0);
    EXPECT_GE(c.data->dARe, 0.6 * geometric);
    EXPECT_LE(c.data->dARe, 1.2 * geometric);
    // Take-off and landing are computed for both.
    EXPECT_EQ(c.calc->climbValid, 1);
    EXPECT_EQ(c.calc->rangeValid, 1);
    EXPECT_EQ(c.calc->takeOffValid, 1);
  }
}

// Range and endurance are cruise figures: above the theoretical ceiling no
// level flight is possible, so the F-16 at 20,000 m and 50,000 m gets none
// (not thousands of kilometres): the status and the report say why. Below
// the ceiling its range is there, and the light sample's too.
TEST(PerfSamples, AboveTheCeilingThereIsNoRangeAndTheReasonIsGiven) {
  struct CASE {
    const char* file;
    double altitude;      // [m]
    bool from_ceiling;    // the altitude counts from the sample's own ceiling
    bool cruise;
  };
  const CASE cases[] = {
      {"f16.txt", 20000, false, false},  {"f16.txt", 50000, false, false}, {"f16.txt", 4000, false, true},
      {"f16.txt", -100, true, true},     {"light.txt", 1000, true, false}, {"light.txt", 2000, false, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.altitude));
    COMPUTED sample(c.file);
    PERF_DATA& data = *sample.data;
    PERFORMANCE_CALC& calc = *sample.calc;
    ASSERT_EQ(calc.climbValid, 1);
    const double altitude = c.from_ceiling ? data.dCeiling + c.altitude : c.altitude;
    data.dAltRE = altitude;
    testing::internal::CaptureStderr();
    calc.Compute();
    testing::internal::GetCapturedStderr();
    const std::string report_path = tarn_test::make_temp_dir("ceiling_report") + "/perf.out";
    FILE* f = std::fopen(report_path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    calc.WriteReport(f);
    std::fclose(f);
    const std::string report = tarn_test::read_file(report_path);
    if (c.cruise) {
      EXPECT_EQ(calc.rangeValid, 1);
      EXPECT_GT(*std::max_element(calc.dRange[0].begin(), calc.dRange[0].end()), 0.0);
      EXPECT_NE(report.find("Max Range"), std::string::npos);
      EXPECT_EQ(std::string(calc.cRangeRefusal), "");
      continue;
    }
    char reason[200];
    std::snprintf(reason, sizeof reason,
                  "Range and endurance not computed: level flight is not possible at %.0f m, above the "
                  "theoretical ceiling of %.0f m",
                  altitude, data.dCeiling);
    EXPECT_EQ(calc.rangeValid, 0);
    EXPECT_EQ(std::string(calc.cStatus), reason);
    EXPECT_EQ(report.find("Max Range"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string(reason) + "\n"), std::string::npos) << report;
    // The other stages are still there.
    EXPECT_NE(report.find("Theoretical ceiling"), std::string::npos);
    EXPECT_EQ(calc.takeOffValid, 1);
  }
}

// The F-16's fuel never takes it below the F-16A's empty weight (about
// 15,590 lb) with its pilot.
TEST(PerfSamples, F16FuelLeavesTheEmptyMass) {
  PERF_DATA data;
  testing::internal::CaptureStderr();
  ASSERT_EQ(data.Read((kData + "perf/f16.txt").c_str()), 0);
  testing::internal::GetCapturedStderr();
  const double empty_kg = (15590.0 + 200.0) * 0.45359237;
  EXPECT_GE(data.dMTOW - data.dMFuel, empty_kg);
  EXPECT_GT(data.dMFuel, 0.5 * (data.dMTOW - empty_kg));
}

// The Cessna 182 through the Performance program: sea-level best climb,
// theoretical ceiling, endurance and range with the file's fuel (the
// type's published figures are quoted in data/README.md).
TEST(PerfSamples, LightSampleFliesLikeTheType) {
  COMPUTED c("light.txt");
  const PERF_DATA& p = *c.data;
  const PERFORMANCE_CALC& k = *c.calc;
  ASSERT_EQ(k.climbValid, 1);
  ASSERT_EQ(k.rangeValid, 1);
  ASSERT_GE(k.nAltitudes, 1);
  EXPECT_EQ(k.dAlt[0], 0.0);
  // Best rate of climb at sea level and the speed it is flown at.
  int best = 0;
  for (int i = 1; i < k.nCL; ++i)
    if (k.dClimbR[0][i] > k.dClimbR[0][best]) best = i;
  STD_ATMOSPHERE air;
  air.Compute(0.0);
  const double stall = std::sqrt(2 * p.dMTOW * 9.8065 / (air.rho * p.dSref * p.dCLmax));
  EXPECT_GE(k.dClimbR[0][best], 3.5);
  EXPECT_LE(k.dClimbR[0][best], 6.5);
  EXPECT_GE(k.dVel[0][best], 1.2 * stall);
  EXPECT_GE(p.dCeiling, 4500.0);
  EXPECT_LE(p.dCeiling, 7500.0);
  double endurance = 0, range = 0;
  for (int m = 0; m < PERFORMANCE_CALC::kMethods; ++m)
    for (int i = 0; i < k.nCL; ++i) {
      endurance = std::max(endurance, k.dEndur[m][i]);
      range = std::max(range, k.dRange[m][i]);
    }
  // Range and endurance burn fuel for shaft power = thrust power / 0.8: the
  // largest are the propeller's Breguet figures at the parabolic polar's
  // best lift-to-drag ratio and its minimum-power lift coefficient.
  using units::kPi;
  const double g = units::kPerfGravity_m_s2;
  air.Compute(p.dAltRE);
  const double m1 = p.dMTOW, m2 = p.dMTOW - (1 - p.dFuelReserve) * p.dMFuel;
  const double eta = PERF_DATA_BASE::kPropellerEfficiency, sfc = p.dSFCavg;
  const double cl_range = std::sqrt(p.dCD0 * kPi * p.dARe);
  const double breguet_range = 3600 * eta * cl_range / (2 * p.dCD0) * std::log(m1 / m2) / (sfc * g);
  const double cl_endurance = std::sqrt(3 * p.dCD0 * kPi * p.dARe);
  const double breguet_endurance = 2000 * eta * std::pow(cl_endurance, 1.5) / (4 * p.dCD0 * sfc * g) *
                                   std::sqrt(air.rho * p.dSref / (2 * g)) *
                                   (1 / std::sqrt(m2) - 1 / std::sqrt(m1));
  EXPECT_NEAR(range, breguet_range, 0.01 * breguet_range);
  EXPECT_NEAR(endurance, breguet_endurance, 0.01 * breguet_endurance);
  EXPECT_LT(range, 2000.0);
}

}  // namespace
