// Performance data of the Performance program without a display: the polar
// built after a read, the files refused as unusable, and the engine model
// against its closed forms.
#include "performance/perf_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/drag_polar.h"
#include "tests/performance/perf_file_builder.h"
#include "tests/support/test_support.h"
#include "foundation/units.h"

namespace {

using units::kPi;
using perf_test::PERF_FILE;

// Reads the file into data; the read's own trace is kept off the output.
int load(PERF_DATA& data, const PERF_FILE& file, const std::string& name = "aircraft.txt") {
  const std::string path = tarn_test::make_temp_dir("perf") + "/" + name;
  EXPECT_TRUE(tarn_test::write_file(path, file.Text()));
  testing::internal::CaptureStderr();
  const int r = data.Read(path.c_str());
  testing::internal::GetCapturedStderr();
  return r;
}

// Density ratio of the standard troposphere at geometric altitude h [m],
// from the textbook constants (not the program's atmosphere).
double troposphere_sigma(double h) {
  const double r0 = 6356766.0, g0 = 9.80665, R = 287.05287, L = 0.0065, T0 = 288.15;
  const double H = r0 * h / (r0 + h);
  const double T = T0 - L * H;
  const double p_ratio = std::pow(T / T0, g0 / (R * L));
  return p_ratio * T0 / T;
}

TEST(PerfDataPolar, MinimumAeroDataGivesTheParabolicPolar) {
  struct CASE {
    double clmax;
    int count;
    double second_last;  // CL of the point before the last (unused for one point)
  } cases[] = {{1.5, 41, 1.45}, {1.52, 41, 1.45}, {0.04, 11, -0.05}};
  for (const CASE& c : cases) {
    PERF_FILE file;
    file.clmax = c.clmax;
    file.cd0 = "0.02";
    file.are = "6";
    PERF_DATA data;
    ASSERT_EQ(load(data, file), 0);
    ASSERT_EQ(data.iUsable, 1) << c.clmax << " " << data.cLoadError;
    ASSERT_EQ(data.NAero, c.count) << c.clmax;
    ASSERT_EQ(data.nPolar, c.count);
    EXPECT_EQ(data.dViewCL, data.dPolarCL);
    EXPECT_EQ(data.dViewCD, data.dPolarCD);
    EXPECT_EQ(data.dPolarCL[c.count - 1], c.clmax);
    if (c.count > 1) {
      EXPECT_NEAR(data.dPolarCL[c.count - 2], c.second_last, 1e-12) << c.clmax;
    }
    for (int i = 0; i < c.count; ++i) {
      if (i < c.count - 1) {
        EXPECT_NEAR(data.dPolarCL[i], -0.5 + 0.05 * i, 1e-12);
      }
      const double cl = data.dPolarCL[i];
      EXPECT_NEAR(data.dPolarCD[i], 0.02 + cl * cl / (kPi * 6.0), 1e-15);
    }
  }
}

TEST(PerfDataPolar, PointsOnAParabolaGiveItsDragAndAspectRatio) {
  const double cd0 = 0.0243, are = 7.25;
  for (int kind : {1, 2}) {
    PERF_FILE file;
    file.aero_kind = kind;
    file.cd0 = "0.5";  // the file's values are replaced
    file.are = "1";
    for (int i = 0; i < 12; ++i) {
      const double cl = -0.3 + 0.15 * i;
      file.points.push_back({-4.0 + 1.5 * i, cl, cd0 + cl * cl / (kPi * are)});
    }
    PERF_DATA data;
    ASSERT_EQ(load(data, file), 0);
    ASSERT_EQ(data.iUsable, 1) << data.cLoadError;
    EXPECT_NEAR(data.dCD0, cd0, 1e-12) << kind;
    EXPECT_NEAR(data.dARe, are, 1e-9) << kind;
    EXPECT_EQ(data.nPolar, 12);
    EXPECT_EQ(data.dViewCL, data.dPolarCL);
  }
}

TEST(PerfDataPolar, AFitWithFallingDragKeepsTheFirstEstimates) {
  PERF_FILE file;
  file.aero_kind = 2;
  file.points = {{0, 0.0, 0.05}, {4, 0.5, 0.045}, {8, 1.0, 0.03}};
  PERF_DATA data;
  ASSERT_EQ(load(data, file), 0);
  ASSERT_EQ(data.iUsable, 1) << data.cLoadError;
  // Smallest drag, and the middle point (index 3 / 2 = 1) for the aspect ratio.
  EXPECT_DOUBLE_EQ(data.dCD0, 0.03);
  EXPECT_NEAR(data.dARe, 0.25 / (0.045 - 0.03) / kPi, 1e-12);
}

// A file is refused either by the reader (a value outside its rule: read 1,
// cReadError) or after the read as unusable (read 0, cLoadError); either
// way with one reason and no polar.
TEST(PerfDataPolar, UnusableFilesAreRefusedWithOneReason) {
  struct CASE {
    const char* what;
    void (*change)(PERF_FILE&);
    int read;
    const char* reason;
  } cases[] = {
      {"kind 0 with more points than allowed", [](PERF_FILE& f) { f.clmax = 1e6; }, 0, "CLmax = 1e+06"},
      {"kind 0 without a point", [](PERF_FILE& f) { f.clmax = -0.6; }, 1, "CLmax is -0.6"},
      {"kind 0 with CLmax nan", [](PERF_FILE& f) { f.clmax = NAN; }, 1, "CLmax is nan"},
      {"one table point", [](PERF_FILE& f) { f.aero_kind = 1, f.points = {{0, 0.3, 0.03}}; }, 0, "at least 2"},
      {"unknown plant", [](PERF_FILE& f) { f.plant = 3; }, 1,
       "(line 11): power plant type is 3: it must be 1 (jet) or 2 (propeller)"},
      {"zero CD0", [](PERF_FILE& f) { f.cd0 = "0"; }, 1, "CD0 is 0"},
      {"negative ARe", [](PERF_FILE& f) { f.are = "-4"; }, 1, "ARe is -4"},
      {"ARe not a number", [](PERF_FILE& f) { f.are = "nan"; }, 1, "ARe is nan"},
      {"drag inf in the polar",
       [](PERF_FILE& f) { f.aero_kind = 2, f.points = {{0, 0.2, 0.03}, {5, 0.6, INFINITY}, {9, 1.0, 0.06}}; },
       1, "CD of polar point 2 is inf"},
      {"flat table polar",
       [](PERF_FILE& f) { f.aero_kind = 2, f.points = {{0, 0.2, 0.03}, {5, 0.6, 0.03}, {9, 1.0, 0.03}}; },
       0, "ARe"},
  };
  for (const CASE& c : cases) {
    PERF_FILE file;
    c.change(file);
    PERF_DATA data;
    ASSERT_EQ(load(data, file), c.read) << c.what;
    EXPECT_EQ(data.iUsable, 0) << c.what;
    const std::string reason = c.read == 0 ? data.cLoadError : data.cReadError;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    EXPECT_EQ(data.nPolar, 0) << c.what;
    EXPECT_TRUE(tarn_test::ui().entries.empty()) << c.what;
  }
}

// A jet of power data kind 0 with Tmax 20 kN.
PERF_FILE jet_file() {
  PERF_FILE f;
  f.plant = 1;
  f.pmax = 20;
  return f;
}

TEST(PerfDataEngine, JetStaticThrustFollowsTheDensityRatio) {
  PERF_DATA data;
  ASSERT_EQ(load(data, jet_file()), 0);
  for (double h : {0.0, 3000.0, 11000.0}) {
    const double expected = 1000.0 * 20.0 * std::pow(troposphere_sigma(h), 0.85);
    EXPECT_NEAR(data.MaxPowerModel(h), expected, 1e-3 * expected) << h;
    EXPECT_NEAR(data.AvailablePower(h, 0.0), expected, 1e-3 * expected) << h;
  }
}

TEST(PerfDataEngine, JetSpeedLaws) {
  PERF_DATA data;
  ASSERT_EQ(load(data, jet_file()), 0);
  const double h = 2000.0;
  const double x0 = data.MaxPowerModel(h);
  const double a = data.atmosphere.a;
  struct CASE {
    double bypass, mach, factor;
  } cases[] = {
      {0.0, 0.5, 0.87875},                    // axial-flow turbojet
      {0.0, 0.8, 1 - 0.605 * 0.8 + 0.725 * 0.64},
      {1.0, 0.5, 1 - 0.3 * 0.5},
      {5.0, 0.4, 1 - 0.5 * 0.4},              // k = 0.3 + 0.05 (5 - 1)
      {8.0, 0.5, 1 - 0.65 * 0.5},
      {12.0, 0.5, 1 - 0.65 * 0.5},
      {0.5, 0.5, 1 - 0.275 * 0.5},            // extrapolated below 1
  };
  for (const CASE& c : cases) {
    data.dBypassRatio = c.bypass;
    EXPECT_NEAR(data.AvailablePower(h, c.mach * a), x0 * c.factor, 1e-9 * x0) << c.bypass << " " << c.mach;
  }
}

TEST(PerfDataEngine, PropellerModelAndEfficiency) {
  PERF_FILE f;
  f.plant = 2;
  f.pmax = 150;
  PERF_DATA data;
  ASSERT_EQ(load(data, f), 0);
  data.dEngineFactor = 0.12;
  for (double h : {0.0, 2500.0, 6000.0}) {
    const double sigma = troposphere_sigma(h);
    const double expected = 150e3 * (sigma - 0.12) / (1 - 0.12);
    EXPECT_NEAR(data.MaxPowerModel(h), expected, 2e-3 * 150e3) << h;
    for (double v : {0.0, 40.0, 71.76}) {
      const double eta = (-0.0084 * v * v + 1.2055 * v + 43.455) / 100;
      EXPECT_NEAR(data.AvailablePower(h, v), data.MaxPowerModel(h) * eta, 1e-6) << h << " " << v;
    }
  }
  EXPECT_DOUBLE_EQ(data.PropEfficiency(0), 0.43455);
  EXPECT_GT(data.PropEfficiency(71.76), data.PropEfficiency(70.0));
  EXPECT_GT(data.PropEfficiency(71.76), data.PropEfficiency(73.5));
}

TEST(PerfDataEngine, PowerTables) {
  // Propeller, power kind 1: altitudes given out of order; 100 kW at 0 km,
  // 80 at 2 km, 50 at 5 km.
  PERF_FILE f;
  f.plant = 2;
  f.power_kind = 1;
  f.first_par = 2;
  f.par = {0};
  f.alt_km = {2, 0, 5};
  f.power = {{80}, {100}, {50}};
  PERF_DATA data;
  ASSERT_EQ(load(data, f), 0);
  ASSERT_EQ(data.iUsable, 1);
  struct CASE {
    double h, kw;
  } altitudes[] = {{0, 100}, {1000, 90}, {3500, 65}, {7000, 30}};  // 7 km: extrapolated
  for (const CASE& c : altitudes) {
    EXPECT_NEAR(data.MaxPower(c.h), 1000 * c.kw, 1e-9) << c.h;
    const double v = 50.0;
    const double eta = (-0.0084 * v * v + 1.2055 * v + 43.455) / 100;
    EXPECT_NEAR(data.AvailablePower(c.h, v), 1000 * c.kw * eta, 1e-9) << c.h;
  }

  // Power kind 2 over speed: bilinear, no efficiency, speed held at the
  // table's ends, altitude extrapolated.
  PERF_FILE t;
  t.plant = 2;
  t.power_kind = 2;
  t.first_par = 2;
  t.par = {20, 60};
  t.alt_km = {0, 4};
  t.power = {{100, 140}, {60, 80}};
  PERF_DATA table;
  ASSERT_EQ(load(table, t), 0);
  struct POINT {
    double h, v, kw;
  } points[] = {
      {0, 40, 120},     {2000, 20, 80}, {2000, 40, 95},
      {0, 90, 140},     // speed held at 60
      {0, 5, 100},      // speed held at 20
      {8000, 20, 20},   // 100 + (60 - 100) * 2
      {8000, 60, 20},   // 140 + (80 - 140) * 2
  };
  for (const POINT& p : points)
    EXPECT_NEAR(table.AvailablePower(p.h, p.v), 1000 * p.kw, 1e-9) << p.h << " " << p.v;
  // The table holds thrust power: the fuel burns for shaft power = thrust
  // power / 0.8, the one efficiency TARN's range computation uses too, and
  // the engine's rating (the take-off's static thrust) is that shaft power.
  EXPECT_EQ(table.PropEfficiency(30), 0.8);
  EXPECT_EQ(table.PropEfficiency(30), POLAR_DATA::kPropEfficiency);
  EXPECT_DOUBLE_EQ(table.RatedShaftPower(), table.dPmax / 0.8);
  EXPECT_DOUBLE_EQ(data.RatedShaftPower(), data.dPmax);
  EXPECT_EQ(table.MaxPower(1000), 0.0);

  // A jet's kind-2 table is over Mach number, whatever the file says.
  t.plant = 1;
  t.first_par = 2;
  t.par = {0.2, 0.6};
  PERF_DATA jet;
  ASSERT_EQ(load(jet, t), 0);
  jet.atmosphere.Compute(0);
  const double a0 = jet.atmosphere.a;
  EXPECT_NEAR(jet.AvailablePower(0, 0.4 * a0), 120e3, 1e-6);
}

// Beyond the altitude or speed where a model's or a table's power or thrust
// reaches zero the engine gives nothing, never a negative figure: the
// propeller model above sigma = c, a by-pass jet's speed law beyond 1/k, and
// tables extrapolated past their last altitude. Just short of the zero the
// figures are those of the formulas.
TEST(PerfDataEngine, PowerAndThrustNeverFallBelowZero) {
  PERF_FILE prop;
  prop.plant = 2;
  prop.pmax = 150;
  PERF_FILE column = prop;  // kind 1: 100 kW at 0 km, 50 at 5 km -> 0 at 10 km
  column.power_kind = 1, column.first_par = 2, column.par = {0}, column.alt_km = {0, 5};
  column.power = {{100}, {50}};
  PERF_FILE grid = prop;  // kind 2 over speed: 0 at 10 km for both speeds
  grid.power_kind = 2, grid.first_par = 2, grid.par = {20, 60}, grid.alt_km = {0, 4};
  grid.power = {{100, 140}, {60, 84}};
  struct CASE {
    const char* what;
    PERF_FILE file;
    double bypass;
    double h, mach;   // where the figure is taken
    double expected;  // [W] or [N]; < 0: only "above zero"
  };
  const CASE cases[] = {
      {"propeller model below sigma = c", prop, 0, 9000, 0.15, -1},
      {"propeller model above sigma = c", prop, 0, 20000, 0.15, 0},
      {"by-pass jet below 1/k", jet_file(), 1.0, 3000, 3.0, -1},
      {"by-pass jet beyond 1/k", jet_file(), 1.0, 3000, 3.5, 0},
      {"column table short of its zero", column, 0, 9000, 0.15, -1},
      {"column table beyond its zero", column, 0, 15000, 0.15, 0},
      {"column table at 50 km", column, 0, 50000, 0.15, 0},
      {"grid table beyond its zero", grid, 0, 12000, 0.15, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    PERF_DATA data;
    ASSERT_EQ(load(data, c.file), 0);
    data.dEngineFactor = 0.2;
    data.dBypassRatio = c.bypass;
    data.atmosphere.Compute(c.h);
    const double v = c.mach * data.atmosphere.a;
    const double available = data.AvailablePower(c.h, v);
    if (c.expected < 0) {
      EXPECT_GT(available, 0.0);
    } else {
      EXPECT_EQ(available, c.expected);
    }
    EXPECT_GE(data.MaxPower(c.h), 0.0);
    EXPECT_GE(data.MaxPowerModel(c.h), 0.0);
  }
}

TEST(PerfDataEngine, SpecificFuelConsumption) {
  PERF_FILE f;
  f.sfc = 0.85;
  PERF_DATA average;
  ASSERT_EQ(load(average, f), 0);
  for (double x : {0.0, 0.5, 1.0}) EXPECT_EQ(average.SFC(x), 0.85);

  f.sfc_status = 2;
  f.sfc_rows = {{0.4, 0.32}, {0.7, 0.28}, {1.0, 0.30}};
  PERF_DATA table;
  ASSERT_EQ(load(table, f), 0);
  struct CASE {
    double x, sfc;
  } cases[] = {{0.4, 0.32}, {0.55, 0.30}, {0.85, 0.29}, {0.1, 0.36}, {1.3, 0.32}};
  for (const CASE& c : cases) EXPECT_NEAR(table.SFC(c.x), c.sfc, 1e-12) << c.x;
}

TEST(PerfDataEngine, SettingsStartAtTheirDefaults) {
  PERF_DATA data;
  EXPECT_EQ(data.dEngineFactor, 0.2);
  EXPECT_EQ(data.dHmax, 50000);
  EXPECT_EQ(data.dHstep, 1000);
  EXPECT_EQ(data.dAltRE, 4000);
  EXPECT_EQ(data.dFuelReserve, 0.1);
  EXPECT_EQ(data.dMuRoll, 0.03);
  EXPECT_EQ(data.dThrustTO, 0.9);
  EXPECT_EQ(data.dMuBrake, 0.25);
  EXPECT_EQ(data.dBypassRatio, 1.0);
  EXPECT_EQ(data.iUsable, 0);
  EXPECT_NEAR(data.atmosphere.rho, 1.225, 1e-3);
}

}  // namespace

namespace {

// The range-and-endurance altitude of the command line: one whole number
// within the altitudes the program analyses, else refused in one line
// naming the text, the default kept.
TEST(PerfDataRangeAltitude, CommandLineAltitudeIsReadWholeAndChecked) {
  struct CASE {
    const char* text;
    double taken;         // NAN: refused
    const char* refusal;  // the whole line
  };
  const double kRefused = NAN;
  const CASE cases[] = {
      {"6000", 6000, ""},
      {"0", 0, ""},
      {"50000", 50000, ""},
      {"1.25e3", 1250, ""},
      {"nan", kRefused,
       "Range and endurance altitude \"nan\" refused: not a number of metres from 0 to 50000 [m]; 4000 [m] kept"},
      {"abc", kRefused,
       "Range and endurance altitude \"abc\" refused: not a number of metres from 0 to 50000 [m]; 4000 [m] kept"},
      {"", kRefused,
       "Range and endurance altitude \"\" refused: not a number of metres from 0 to 50000 [m]; 4000 [m] kept"},
      {"6000m", kRefused,
       "Range and endurance altitude \"6000m\" refused: not a number of metres from 0 to 50000 [m]; 4000 [m] kept"},
      {"inf", kRefused,
       "Range and endurance altitude \"inf\" refused: not a number of metres from 0 to 50000 [m]; 4000 [m] kept"},
      {"1e400", kRefused,
       "Range and endurance altitude \"1e400\" refused: not a number of metres from 0 to 50000 [m]; 4000 [m] kept"},
      {"-100", kRefused,
       "Range and endurance altitude \"-100\" refused: it lies outside the altitudes analysed, 0 to 50000 [m]; "
       "4000 [m] kept"},
      {"60000", kRefused,
       "Range and endurance altitude \"60000\" refused: it lies outside the altitudes analysed, 0 to 50000 [m]; "
       "4000 [m] kept"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.text);
    PERF_DATA data;
    const std::string refusal = data.SetRangeAltitude(c.text);
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(data.dAltRE, std::isnan(c.taken) ? 4000.0 : c.taken);
  }
}

}  // namespace
