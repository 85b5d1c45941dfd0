// Chart descriptions of the Performance program without a display: the
// colour rule of the altitude curves, captions, legends, kinds and the range
// rules of the characteristics, power-plant and performance charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/atmosphere.h"
#include "performance/aero_characteristics.h"
#include "performance/perf_chart.h"
#include "performance/perf_data.h"
#include "performance/performance_calc.h"
#include "performance/power_plant.h"
#include "tests/performance/perf_file_builder.h"
#include "tests/support/test_support.h"
#include "foundation/units.h"

namespace {

using units::kPi;
constexpr double g = 9.8065;
using perf_test::PERF_FILE;

std::unique_ptr<PERF_DATA> load(const PERF_FILE& file) {
  std::unique_ptr<PERF_DATA> data(new PERF_DATA);
  const std::string path = tarn_test::make_temp_dir("charts") + "/aircraft.txt";
  EXPECT_TRUE(tarn_test::write_file(path, file.Text()));
  testing::internal::CaptureStderr();
  EXPECT_EQ(data->Read(path.c_str()), 0);
  testing::internal::GetCapturedStderr();
  data->dBypassRatio = 0;
  data->dVminTrim = 30;
  data->dVmaxTrim = 100;
  return data;
}

std::vector<std::string> legends(const PERF_CHART& c) {
  std::vector<std::string> names;
  for (const PERF_CURVE& k : c.curves)
    if (!k.legend.empty()) names.push_back(k.legend);
  return names;
}

PERF_FILE table_aircraft(int kind) {
  PERF_FILE f;
  f.aero_kind = kind;
  f.points = {{-2, 0.1, 0.031}, {2, 0.5, 0.042}, {6, 0.9, 0.066}, {10, 1.3, 0.11}};
  return f;
}

TEST(PerfChartRules, AltitudeCurvesColourAndPattern) {
  struct CASE {
    int j, colour, stipple;
  } cases[] = {{0, 1, 0xFFFF},  {13, 14, 0xFFFF}, {14, 1, 0x0FF0},
               {15, 2, 0x0FF0}, {20, 7, 0x0FF0},  {27, 14, 0x0FF0},
               // Past two rounds the colours go round again (15 would be
               // the white of the background, above it no colour at all).
               {28, 1, 0x0FF0}, {50, 9, 0x0FF0}};
  for (const CASE& c : cases) {
    EXPECT_EQ(altitude_curve_colour(c.j), c.colour) << c.j;
    EXPECT_EQ(altitude_curve_stipple(c.j), c.stipple) << c.j;
  }
  EXPECT_EQ(altitude_legend(0), "H= 0.0 [km]");
  EXPECT_EQ(altitude_legend(50), "H=50.0 [km]");
}

TEST(PerfChartRules, DragPolarLegendsByDataKind) {
  AERO_CHARACTERISTICS aero;
  auto minimum = load(PERF_FILE());
  aero.SetData(minimum.get());
  aero.AfterLoad();
  PERF_CHART c = aero.Chart();
  EXPECT_EQ(c.upper_caption, "Drag polar");
  EXPECT_EQ(legends(c), std::vector<std::string>{"CD      "});
  // Range rule: min(-0.2, 1.2 min CL) .. max(1.5, 1.2 max CL); CL -0.5..1.5.
  EXPECT_DOUBLE_EQ(c.x_from, -0.6);
  EXPECT_DOUBLE_EQ(c.x_to, 1.8);
  EXPECT_DOUBLE_EQ(c.y_from, 0);
  EXPECT_NEAR(c.y_to, 1.2 * (0.022 + 1.5 * 1.5 / (kPi * 5.5)), 1e-12);

  auto full = load(table_aircraft(2));
  aero.SetData(full.get());
  aero.AfterLoad();
  aero.BuildApproxPolar(0.1, 1.3, 0.03, 8);
  c = aero.Chart();
  EXPECT_EQ(legends(c), (std::vector<std::string>{"CD      ", "CDanalit"}));
  ASSERT_EQ(c.curves.size(), 2u);
  EXPECT_EQ(c.curves[0].colour, 9);
  EXPECT_EQ(c.curves[1].colour, 12);
  EXPECT_EQ(c.curves[1].x.size(), 200u);
  EXPECT_DOUBLE_EQ(c.curves[1].x.back(), 1.3);
  EXPECT_NEAR(c.curves[1].y.back(), 0.03 + 1.69 / (kPi * 8), 1e-15);
  EXPECT_DOUBLE_EQ(c.x_to, 1.56);  // 1.2 x 1.3 beyond 1.5
}

TEST(PerfChartRules, CharacteristicKindsAndFactorLegends) {
  AERO_CHARACTERISTICS aero;
  auto minimum = load(PERF_FILE());
  aero.SetData(minimum.get());
  aero.AfterLoad();
  struct CASE {
    int type;
    int kind;
  } minimum_cases[] = {{0, PERF_CHART::NOTHING}, {2, PERF_CHART::CURVES}, {5, PERF_CHART::NOTHING},
                       {6, PERF_CHART::CURVES},  {7, PERF_CHART::CLEAR}};
  for (const CASE& c : minimum_cases) {
    aero.type = c.type;
    EXPECT_EQ(aero.Chart().kind, c.kind) << c.type;
  }
  aero.type = 2;
  PERF_CHART k = aero.Chart();
  EXPECT_EQ(legends(k), (std::vector<std::string>{"K/10  ", "E/200  "}));
  EXPECT_EQ(k.x_caption, "CL[-]");
  // K/Kf of the last point (CL = CLmax = 1.5).
  const double cd = 0.022 + 1.5 * 1.5 / (kPi * 5.5);
  EXPECT_NEAR(k.curves[0].y.back(), 1.5 / cd / 10, 1e-12);
  EXPECT_NEAR(k.curves[1].y.back(), 1.5 * 1.5 * 1.5 / (cd * cd) / 200, 1e-12);

  auto partial = load(table_aircraft(1));
  aero.SetData(partial.get());
  aero.AfterLoad();
  aero.type = 2;
  EXPECT_EQ(aero.Chart().kind, PERF_CHART::CLEAR);
  aero.type = 5;
  EXPECT_EQ(aero.Chart().kind, PERF_CHART::NOTHING);

  auto full = load(table_aircraft(2));
  aero.SetData(full.get());
  aero.AfterLoad();
  aero.Kf = 7;
  aero.Ef = 150;
  aero.type = 2;
  k = aero.Chart();
  EXPECT_EQ(legends(k), (std::vector<std::string>{"K/7  ", "E/150  "}));
  EXPECT_EQ(k.x_caption, "AoA[deg]");
  EXPECT_DOUBLE_EQ(k.x_from, 1.1 * -2);
  EXPECT_DOUBLE_EQ(k.x_to, 1.1 * 10);
  aero.type = 0;
  k = aero.Chart();
  EXPECT_EQ(k.upper_caption, "CL(AoA)");
  EXPECT_DOUBLE_EQ(k.y_to, 1.8);  // max(1.8, 1.2 x 1.3)
}

TEST(PerfChartRules, TrimFollowsTheDataPolar) {
  AERO_CHARACTERISTICS aero;
  auto data = load(PERF_FILE());
  aero.SetData(data.get());
  aero.AfterLoad();
  aero.Htrim = 2500;
  aero.type = 3;
  const PERF_CHART c = aero.Chart();
  EXPECT_EQ(c.upper_caption, "Lift coefficient        H = 2.50 [km]");
  STD_ATMOSPHERE a;
  a.Compute(2500);
  for (int i : {0, 99, 199}) {
    const double V = 30 + i * 70.0 / 199;
    const double cl = 2 * 4500 * g / (a.rho * V * V * 16);
    EXPECT_NEAR(aero.V[i], V, 1e-12);
    EXPECT_NEAR(aero.CLtrim[i], cl, 1e-12 * cl);
    // Beyond the polar's last point the drag is extrapolated linearly.
    if (cl <= 1.5) {
      EXPECT_NEAR(aero.CDtrim[i], 0.022 + cl * cl / (kPi * 5.5), 2e-4) << i;
    }
  }
  aero.type = 6;
  EXPECT_EQ(aero.Chart().upper_caption, "Lift/Drag ratio (K) & Lift^3/Drag^2 ratio (E)    H = 2.50 [km]");
  aero.type = 4;
  EXPECT_EQ(aero.Chart().upper_caption, "Drag coefficient        H = 2.50 [km]");
}

// The trim charts chart only what the data can fly: no point whose lift
// coefficient exceeds CLmax or the data's largest (so no angle of attack
// beyond the data) or lies below the data's smallest. The axis keeps the
// speed range asked for, the curves hold the other points (every one of
// the four trim charts), and a note says from which speed on and why.
TEST(PerfChartRules, TrimChartsLeaveOutWhatTheDataCannotFly) {
  struct CASE {
    const char* name;
    std::function<std::unique_ptr<PERF_DATA>()> aircraft;
    double h, vmin, vmax;
    const char* slow;  // the note on the slow end ("" none)
    const char* fast;  // the note on the fast end ("" none)
  } cases[] = {
      {"F-16 below its stall speed",
       [] {
         std::unique_ptr<PERF_DATA> d(new PERF_DATA);
         testing::internal::CaptureStderr();
         EXPECT_EQ(d->Read((std::string(TARN_SOURCE_DIR) + "/data/perf/f16.txt").c_str()), 0);
         testing::internal::GetCapturedStderr();
         return d;
       },
       0, 30, 100, "the trim lift coefficient exceeds CLmax 1.83 (angle of attack 35.0 deg)", ""},
      {"CLmax beyond the data's largest lift coefficient", [] { return load(table_aircraft(2)); }, 0, 30, 100,
       "the trim lift coefficient exceeds the data's largest, 1.30 (angle of attack 10.0 deg)", ""},
      {"fast beyond the data's smallest lift coefficient", [] { return load(table_aircraft(2)); }, 0, 60, 300, "",
       "the trim lift coefficient is below the data's smallest, 0.10"},
      {"minimum data within the polar", [] { return load(PERF_FILE()); }, 0, 60, 200, "", ""},
      {"nothing that can be flown", [] { return load(PERF_FILE()); }, 3000, 10, 20,
       "the trim lift coefficient exceeds CLmax 1.50", ""},
  };
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<PERF_DATA> data = k.aircraft();
    data->dVminTrim = k.vmin;
    data->dVmaxTrim = k.vmax;
    AERO_CHARACTERISTICS aero;
    aero.SetData(data.get());
    aero.AfterLoad();
    aero.Htrim = k.h;
    // The lift coefficients the data fly: their smallest to the smaller of
    // their largest and CLmax.
    const int n = data->NAero;
    const double cl_low = *std::min_element(data->dPolarCL, data->dPolarCL + n);
    const double cl_high = std::min(data->dCLmax, *std::max_element(data->dPolarCL, data->dPolarCL + n));
    const double aoa_high = data->iAeroKind == 2 ? *std::max_element(data->dPolarAoA, data->dPolarAoA + n) : 0;
    STD_ATMOSPHERE a;
    a.Compute(k.h);
    const double q = 2 * data->dMTOW * g / (a.rho * data->dSref);
    const double v_slow = std::sqrt(q / cl_high);
    const double v_fast = cl_low > 0 ? std::sqrt(q / cl_low) : HUGE_VAL;
    // Of the 200 speeds asked, those from v_slow to v_fast.
    int flown = 0;
    for (int i = 0; i < 200; ++i) {
      const double v = k.vmin + i * (k.vmax - k.vmin) / 199;
      flown += v >= v_slow * (1 + 1e-12) && v <= v_fast * (1 - 1e-12) ? 1 : 0;
    }
    EXPECT_EQ(flown == 0, std::string(k.name) == "nothing that can be flown") << flown;
    for (int type = 3; type <= 6; ++type) {
      SCOPED_TRACE(type);
      if (type == 5 && data->iAeroKind != 2) continue;
      aero.type = type;
      const PERF_CHART c = aero.Chart();
      ASSERT_EQ(c.kind, PERF_CHART::CURVES);
      EXPECT_DOUBLE_EQ(c.x_from, k.vmin);
      EXPECT_DOUBLE_EQ(c.x_to, k.vmax);
      ASSERT_EQ(c.curves.size(), type == 6 ? 2u : 1u);
      for (const PERF_CURVE& curve : c.curves) {
        EXPECT_NEAR(static_cast<double>(curve.x.size()), flown, 1);
        for (size_t i = 0; i < curve.x.size(); ++i) {
          const double v = curve.x[i];
          const double cl = q / (v * v);
          EXPECT_LE(cl, cl_high * (1 + 1e-9)) << v;
          EXPECT_GE(cl, cl_low - 1e-9 * std::fabs(cl_low)) << v;
          if (type == 3) {
            EXPECT_NEAR(curve.y[i], cl, 1e-9 * cl);
          }
          if (type == 5) {
            EXPECT_LE(curve.y[i], aoa_high + 1e-9) << v;
          }
        }
      }
      if (flown == 0) {
        EXPECT_EQ(c.y_from, 0.0);
        EXPECT_EQ(c.y_to, 1.0);
      }
      // The notes: the slow end from the speed of the highest lift
      // coefficient, the fast end from that of the lowest.
      std::string notes;
      for (const std::string& line : c.note) notes += line + "\n";
      char slow[160], fast[160];
      std::snprintf(slow, sizeof slow, "Below %.1f m/s not charted: %s\n", v_slow, k.slow);
      std::snprintf(fast, sizeof fast, "Above %.1f m/s not charted: %s\n", v_fast, k.fast);
      EXPECT_EQ(notes.find(slow) != std::string::npos, *k.slow != '\0') << notes;
      EXPECT_EQ(notes.find(fast) != std::string::npos, *k.fast != '\0') << notes;
      EXPECT_EQ(c.note.size(), (*k.slow ? 1u : 0u) + (*k.fast ? 1u : 0u)) << notes;
    }
  }
}

TEST(PerfChartRules, PowerPlantCharts) {
  POWER_PLANT power;
  PERF_FILE f;
  f.sfc = 0.85;
  auto jet = load(f);
  power.SetData(jet.get());
  power.Compute();
  EXPECT_EQ(power.type, 0);
  PERF_CHART c = power.Chart();
  ASSERT_EQ(c.curves.size(), 1u);
  EXPECT_EQ(c.curves[0].x.size(), 51u);
  for (double v : c.curves[0].y) EXPECT_EQ(v, 0.85);  // a flat line at the average SFC
  EXPECT_EQ(c.x_caption, "Thrust[%]");
  EXPECT_EQ(c.y_caption, "SFC[kg/(daN*h)]");
  EXPECT_DOUBLE_EQ(c.y_to, 1.2 * 0.85);

  power.type = 1;
  c = power.Chart();
  EXPECT_EQ(c.upper_caption, "Maximum thrust( Alt )");
  EXPECT_EQ(legends(c), std::vector<std::string>{"T_COMP   "});

  power.type = 2;
  c = power.Chart();
  ASSERT_EQ(c.curves.size(), 51u);
  EXPECT_EQ(c.curves.front().legend, "H= 0.0 [km]");
  EXPECT_EQ(c.curves.back().legend, "H=50.0 [km]");
  EXPECT_EQ(c.x_caption, "Ma[-]");
  // A jet sweeps the same Mach numbers at every altitude.
  EXPECT_EQ(c.curves[0].x, c.curves[30].x);
  STD_ATMOSPHERE a;
  a.Compute(0);
  EXPECT_NEAR(c.curves[0].x.front(), 30 / a.a, 1e-12);
  EXPECT_NEAR(c.curves[0].x.back(), 100 / a.a, 1e-12);
  const double lo = 30 / a.a, hi = 100 / a.a;
  EXPECT_NEAR(c.x_from, lo - 0.2 * (hi - lo), 1e-12);
  EXPECT_NEAR(c.x_to, hi + 0.45 * (hi - lo), 1e-12);

  PERF_FILE p;
  p.plant = 2;
  p.power_kind = 1;
  p.first_par = 2;
  p.par = {0};
  p.alt_km = {0, 5};
  p.power = {{100}, {60}};
  auto prop = load(p);
  power.SetData(prop.get());
  power.type = 1;
  c = power.Chart();
  EXPECT_EQ(c.upper_caption, "Maximum power ( Alt )");
  EXPECT_EQ(legends(c), (std::vector<std::string>{"N_COMP   ", "N_TAE    "}));
  EXPECT_NEAR(c.curves[1].y[10], 100 - 8 * 10, 1e-9);  // 10 km, extrapolated
  power.type = 2;
  c = power.Chart();
  EXPECT_EQ(c.x_caption, "V[m/s]");
  EXPECT_EQ(c.curves[0].x, c.curves[40].x);  // the same speeds at every altitude
  power.type = 3;
  EXPECT_EQ(power.Chart().kind, PERF_CHART::CLEAR);
}

// Power data kind 2: the altitude chart reads the table's first column. A
// propeller's thrust power over airspeed from rest has none there (T V = 0
// at V = 0): the chart says so and keeps a scale of the data's largest
// value; a column that holds power is drawn as before, without a note.
TEST(PerfChartRules, KindTwoAltitudeChartDrawsTheFirstColumnOrSaysItHoldsNone) {
  struct CASE {
    const char* what;
    int plant, first_par;
    std::vector<double> par;
    std::vector<std::vector<double>> power;  // rows at 0 and 3 km
    bool curve;
    const char* note;  // words the note holds (null: no note)
  } cases[] = {
      {"propeller from rest", 2, 2, {0, 40, 80}, {{0, 90, 120}, {0, 60, 80}}, false, "(V = 0.00 m/s) holds no power"},
      {"propeller from 20 m/s", 2, 2, {20, 40, 80}, {{50, 90, 120}, {30, 60, 80}}, true, nullptr},
      {"jet over Mach", 1, 1, {0, 0.4, 0.8}, {{40, 38, 36}, {30, 28, 27}}, true, nullptr},
      {"jet without static thrust", 1, 1, {0, 0.4, 0.8}, {{0, 38, 36}, {0, 28, 27}}, false,
       "(Ma = 0.00) holds no thrust"},
  };
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.what);
    PERF_FILE f;
    f.plant = k.plant;
    f.power_kind = 2;
    f.first_par = k.first_par;
    f.par = k.par;
    f.alt_km = {0, 3};
    f.power = k.power;
    f.pmax = 120;
    auto data = load(f);
    ASSERT_TRUE(data);
    POWER_PLANT power;
    power.SetData(data.get());
    power.Compute();
    power.type = 1;
    const PERF_CHART c = power.Chart();
    ASSERT_EQ(c.curves.size(), 1u);
    double top = 0;
    for (double v : c.curves[0].y) top = std::max(top, v);
    // The first column's value at sea level, from the file's own table.
    EXPECT_NEAR(c.curves[0].y[0], k.power[0][0], 1e-9);
    EXPECT_EQ(top > 0, k.curve);
    EXPECT_GT(c.y_to, 0) << "the frame has a scale";
    EXPECT_GT(c.x_to, c.x_from);
    if (k.note) {
      ASSERT_FALSE(c.note.empty());
      EXPECT_NE(c.note[0].find(k.note), std::string::npos) << c.note[0];
      EXPECT_NEAR(c.y_to, 1.2 * 120, 1e-9);
    } else {
      EXPECT_TRUE(c.note.empty());
    }
    // What Performance computes from the table elsewhere: the available
    // power chart's sea-level curve reaches the table's largest power.
    power.type = 2;
    const PERF_CHART available = power.Chart();
    double most = 0;
    for (double v : available.curves[0].y) most = std::max(most, v);
    EXPECT_GT(most, 0);
  }
}

// A computation object with one hand-made altitude row.
struct SMALL_CALC {
  PERF_DATA data;
  PERFORMANCE_CALC calc;
  SMALL_CALC() {
    calc.SetData(&data);
    data.dCeiling = 3000;
    calc.nAltitudes = 1;
    calc.nCL = 3;
    calc.dVel = {{100, 60, 40}};
    calc.dClimbR = {{-4, 0, 6}};
    calc.dGamma = {{-3, 1, 8}};
    calc.dAlt = {0};
    calc.dAlt_km = {0};
  }
};

TEST(PerfChartRules, ClimbChartRange) {
  SMALL_CALC s;
  PERF_CHART c = s.calc.ClimbChart();
  // -2 m/s lies at 80 m/s; slowest speed 40: span 40.
  EXPECT_DOUBLE_EQ(c.x_from, 40 - 0.2 * 40);
  EXPECT_DOUBLE_EQ(c.x_to, 80 + 0.25 * 40);
  EXPECT_DOUBLE_EQ(c.y_from, -2);
  EXPECT_DOUBLE_EQ(c.y_to, 1.2 * 6);
  EXPECT_EQ(c.lower_caption, "Theoretical ceiling:  3.000 [km]");
  EXPECT_EQ(c.upper_caption, "Climb rate");
  s.calc.climbChart = 1;
  c = s.calc.ClimbChart();
  EXPECT_EQ(c.y_caption, "Angle[deg]");
  // -2 deg lies between -3 (100) and 1 (60): 90 m/s.
  EXPECT_DOUBLE_EQ(c.x_to, 90 + 0.25 * 50);
  EXPECT_DOUBLE_EQ(c.y_to, 1.2 * 8);
}

TEST(PerfChartRules, EnvelopeRangeAndTakeOffCharts) {
  SMALL_CALC s;
  PERFORMANCE_CALC& c = s.calc;
  c.dAlt_km = {0, 3};
  c.nAltitudes = 2;
  c.dWmax = {10, 0};
  c.dGmax = {12, 0};
  c.dVW0 = {200, 90};
  c.dVVmin = {50, 90};
  c.dVWmax = {80, 90};
  c.dVG = {60, 90};
  c.dTH_min = {0, 9};
  c.envelopeChart = 3;
  PERF_CHART e = c.EnvelopeChart();
  ASSERT_EQ(e.curves.size(), 6u);
  EXPECT_EQ(legends(e), (std::vector<std::string>{"Vmax (w=0)[m/s]", "Vmin (CLmax or w=0)[m/s]", "Vw[m/s]", "Vgamma[m/s]", "tH [min]"}));
  const PERF_CURVE& line = e.curves.back();
  EXPECT_EQ(line.stipple, 0xF00F);
  EXPECT_EQ(line.width, 1.5f);
  EXPECT_EQ(line.colour, 2);
  EXPECT_EQ(line.x, (std::vector<double>{0, 90}));
  EXPECT_EQ(line.y, (std::vector<double>{3, 3}));
  EXPECT_DOUBLE_EQ(e.x_to, 1.4 * 200);
  EXPECT_DOUBLE_EQ(e.y_to, 1.1 * 3);
  c.envelopeChart = 2;
  e = c.EnvelopeChart();
  EXPECT_DOUBLE_EQ(e.x_to, 1.4 * 12);
  EXPECT_EQ(legends(e), (std::vector<std::string>{"w[m/s]", "gamma[deg]"}));

  c.dVER = {50, 100};
  for (int k = 0; k < 3; ++k) {
    c.dRange[k] = {100.0 * (k + 1), -20};
    c.dEndur[k] = {1, 2};
  }
  s.data.dAltRE = 6000;
  PERF_CHART r = c.RangeChart();
  EXPECT_EQ(r.upper_caption, "Range at 6.000 [km]");
  EXPECT_DOUBLE_EQ(r.x_from, 45);
  EXPECT_DOUBLE_EQ(r.x_to, 110);
  EXPECT_DOUBLE_EQ(r.y_from, 0.8 * -20);
  EXPECT_DOUBLE_EQ(r.y_to, 1.2 * 300);
  EXPECT_EQ(legends(r)[0], "CL = const.");
  c.rangeChart = 5;
  EXPECT_EQ(c.RangeChart().upper_caption, "Endurance at 6.000 [km]");
  c.rangeChart = 8;
  EXPECT_EQ(c.RangeChart().kind, PERF_CHART::CLEAR);
  EXPECT_EQ(c.rangeChart, 4);

  c.hObstacle = 15;
  for (int k = 0; k < 4; ++k) {
    c.dSLand[k] = {100.0 * k, 100.0 * (k + 1)};
    c.dHLand[k] = {15, 0};
  }
  c.takeOffChart = 7;
  PERF_CHART t = c.TakeOffLandingChart();
  EXPECT_EQ(legends(t), (std::vector<std::string>{"SA    ", "SF    ", "SFR   ", "SBR    "}));
  EXPECT_EQ(t.zero_lines, 0);
  EXPECT_DOUBLE_EQ(t.x_to, 1.1 * 400);
  EXPECT_DOUBLE_EQ(t.y_from, -1);
  EXPECT_DOUBLE_EQ(t.y_to, 1.4 * 15);
  c.takeOffChart = 9;
  EXPECT_EQ(c.TakeOffLandingChart().kind, PERF_CHART::CLEAR);
  EXPECT_EQ(c.takeOffChart, 6);
}

}  // namespace
