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
#include "performance/aero_characteristics.h"
#include "performance/perf_data.h"
#include "performance/performance_calc.h"
#include "performance/power_plant.h"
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
  // A file of data/perf/, or any other by its full path.
  explicit COMPUTED(const std::string& file) {
    testing::internal::CaptureStderr();
    const std::string path = file[0] == '/' ? file : kData + "perf/" + file;
    EXPECT_EQ(data->Read(path.c_str()), 0) << file;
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

// ------------------------------------------------------- the F-16's file edited

std::string f16_text() { return tarn_test::read_file(kData + "perf/f16.txt"); }

// The text with the first `from` replaced by `to` (the test fails when the
// F-16's file no longer holds `from`).
std::string edited(const std::string& from, const std::string& to) {
  std::string text = f16_text();
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string number(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// Everything a chart shows, as text: captions, frame, curves point by
// point, legends and notes.
std::string chart_text(const PERF_CHART& c) {
  std::string t = std::to_string(c.kind) + "|" + c.x_caption + "|" + c.y_caption + "|" + c.upper_caption + "|" +
                  c.lower_caption + "|" + number(c.x_from) + " " + number(c.x_to) + " " + number(c.y_from) + " " +
                  number(c.y_to) + "\n";
  for (const PERF_CURVE& curve : c.curves) {
    t += curve.legend + " " + std::to_string(curve.colour) + " " + std::to_string(curve.stipple) + ":";
    for (size_t i = 0; i < curve.x.size() && i < curve.y.size(); ++i) t += " " + number(curve.x[i]) + "," + number(curve.y[i]);
    t += "\n";
  }
  for (const std::string& line : c.note) t += line + "\n";
  return t;
}

// What the Performance program shows of a file: the data as it writes them
// back, every chart of the three objects and the results report.
std::string everything_shown(const std::string& path) {
  COMPUTED c(path);
  std::unique_ptr<AERO_CHARACTERISTICS> aero(new AERO_CHARACTERISTICS);
  std::unique_ptr<POWER_PLANT> power(new POWER_PLANT);
  const std::string dir = tarn_test::make_temp_dir("shown") + "/";
  std::string shown;
  testing::internal::CaptureStderr();
  aero->SetData(c.data.get());
  aero->AfterLoad();
  for (int type = 0; type <= 6; ++type) {
    aero->type = type;
    shown += "aero " + std::to_string(type) + "\n" + chart_text(aero->Chart());
  }
  power->SetData(c.data.get());
  power->Compute();
  for (int type = 0; type <= 2; ++type) {
    power->type = type;
    shown += "power " + std::to_string(type) + "\n" + chart_text(power->Chart());
  }
  for (unsigned kind = 0; kind <= 7; ++kind) {
    c.calc->SetChart(kind);
    shown += "chart " + std::to_string(kind) + "\n" + chart_text(c.calc->ClimbChart()) +
             chart_text(c.calc->EnvelopeChart()) + chart_text(c.calc->RangeChart()) +
             chart_text(c.calc->TakeOffLandingChart());
  }
  FILE* f = std::fopen((dir + "perf.out").c_str(), "w");
  EXPECT_NE(f, nullptr);
  if (f) {
    c.calc->WriteReport(f);
    c.data->Write(f);
    std::fclose(f);
  }
  aero.reset();
  power.reset();
  testing::internal::GetCapturedStderr();
  return shown + tarn_test::read_file(dir + "perf.out");
}

// The values of a row may stand on several lines, as line ends are white
// space between numbers: the F-16's file with a power row, a polar point,
// the lift coefficients, the counts, the altitudes and an SFC row each over
// two lines (a blank line between or not) shows exactly what the sample
// shows.
TEST(PerfSamples, F16RowsOverTwoLinesShowTheSameDataChartsAndReport) {
  struct CASE {
    const char* what;
    const char* from;
    const char* to;
  } cases[] = {
      {"power row 1 after three values", "  56.403    56.403    56.092    56.226",
       "  56.403    56.403    56.092\n    56.226"},
      {"power row 4 after one value", "  17.570    17.971", "  17.570  \n\n  17.971"},
      {"polar point 1", " 35.00\t  1.83\t1.08411", " 35.00\n\t  1.83\t1.08411"},
      {"lift coefficients", "  1.83   0.50   2.19   2.19", "  1.83   0.50\n   2.19   2.19"},
      {"NPar and NAlt", "6 6\t\t# NPar", "6\n6\t\t# NPar"},
      {"altitudes", "   6.096     9.144", "   6.096\n     9.144"},
      {"SFC row", "0.600  0.7362", "0.600\n  0.7362"},
  };
  const std::string sample = everything_shown(kData + "perf/f16.txt");
  ASSERT_NE(sample.find("Theoretical ceiling"), std::string::npos);
  const std::string dir = tarn_test::make_temp_dir("rows_over_lines") + "/";
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "f16.txt";
    ASSERT_TRUE(tarn_test::write_file(path, edited(c.from, c.to)));
    EXPECT_TRUE(everything_shown(path) == sample) << "the edited file shows other data";
  }
}

// The file holds exactly the numbers its value lines and counts give: a
// count short of its rows, a number too many on a row or a value line, and
// a row more than its count are refused at their line, with what was
// expected, and the Performance program gets no data.
TEST(PerfSamples, F16RowsThatDoNotMatchTheirCountsAreRefusedAtTheirLine) {
  struct CASE {
    const char* what;
    const char* from;
    const char* to;
    const char* reason;  // after "Wrong data file <path> "
  } cases[] = {
      {"NPar 5 with rows of six values", "6 6\t\t# NPar", "5 6\t\t# NPar",
       "(line 76): 1st parameter values does not end with its line: line 76 holds another number after its 5 "
       "values (a value missing or one too many; NPar 5 gives 5 values)"},
      {"NAlt 5 with six altitudes", "6 6\t\t# NPar", "6 5\t\t# NPar",
       "(line 77): altitudes [km] does not end with its line: line 77 holds another number after its 5 values (a "
       "value missing or one too many; NAlt 5 gives 5 values)"},
      {"a 7th number on a power row", "  40.701    40.701    41.422    43.766    45.265    43.806  \n",
       "  40.701    40.701    41.422    43.766    45.265    43.806    44.1\n",
       "(line 80): thrust or power of altitude 2 does not end with its line: line 80 holds another number after "
       "its 6 values (a value missing or one too many; NPar 6 and NAlt 6 give 6 rows of 6 values)"},
      {"a power row short of a value", "  27.579    28.082    29.403    31.538    34.474    35.808  \n",
       "  27.579    28.082    29.403    31.538    34.474\n",
       "(line 81): thrust or power of altitude 3 does not end with its line: line 82 holds another number after "
       "its 6 values (a value missing or one too many; NPar 6 and NAlt 6 give 6 rows of 6 values)"},
      {"the last power row short of a value", "   6.228     6.228     6.939     7.384     8.585    10.275  \n",
       "   6.228     6.228     6.939     7.384     8.585\n",
       "(line 84): thrust or power of altitude 6: the line holds 5 of its 6 values (NPar 6 and NAlt 6 give 6 rows "
       "of 6 values)"},
      {"a power row more than NAlt", "   6.228     6.228     6.939     7.384     8.585    10.275  \n",
       "   6.228     6.228     6.939     7.384     8.585    10.275  \n   5.1  5.1  5.1  5.1  5.1  5.1\n",
       "(line 85): SFC status does not end with its line: line 85 holds another number after its 1 value (a value "
       "missing or one too many; it follows the power table's 6 rows of NAlt)"},
      {"an extra CLmax number", "  1.83   0.50   2.19   2.19\t#", "  1.83   0.50   2.19   2.19   2.5\t#",
       "(line 12): CLmax, CLg, CLmax(take-off) and CLmax(landing) does not end with its line: line 12 holds "
       "another number after its 4 values (a value missing or one too many)"},
      {"a polar point more than the count", "51\t\t\t\t\t\t\t# Number", "50\t\t\t\t\t\t\t# Number",
       "(line 66): power plant type does not end with its line: line 66 holds another number after its 1 value (a "
       "value missing or one too many; it follows the 50 polar points of their count)"},
      {"an SFC row more than the count", "2\n# P[%] SFC", "1\n# P[%] SFC",
       "(line 92): 0.900 stands after the file's last value: the file holds 2 numbers more than its value lines "
       "and counts give (51 polar points, NPar 6 x NAlt 6 power values, 1 SFC row)"},
  };
  const std::string dir = tarn_test::make_temp_dir("rows_refused") + "/";
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "f16.txt";
    ASSERT_TRUE(tarn_test::write_file(path, edited(c.from, c.to)));
    PERF_DATA data;
    testing::internal::CaptureStderr();
    EXPECT_EQ(data.Read(path.c_str()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string expected = "Wrong data file " + path + " " + c.reason;
    EXPECT_EQ(std::string(data.cReadError), expected);
    EXPECT_NE(err.find(expected + "\n"), std::string::npos) << err;
    EXPECT_EQ(data.iUsable, 0);
    EXPECT_EQ(data.nPolar, 0);
  }
}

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
