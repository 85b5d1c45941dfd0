// The computation object without a display: the lift-coefficient list, the
// climb point, the ceiling and the altitude grid, the time to climb, the
// peak argument, range and endurance, take-off and landing, against closed
// forms computed here with g = 9.8065 and the parabolic polar.
#include "performance/performance_calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/atmosphere.h"
#include "performance/perf_data.h"
#include "tests/performance/perf_file_builder.h"
#include "tests/support/test_support.h"
#include "foundation/units.h"

namespace {

using units::kPi;
constexpr double g = 9.8065;
using perf_test::PERF_FILE;

double density(double h) {
  STD_ATMOSPHERE a;
  a.Compute(h);
  return a.rho;
}

double sound_speed(double h) {
  STD_ATMOSPHERE a;
  a.Compute(h);
  return a.a;
}

// Loaded data and a computation object bound to it.
struct CASE_DATA {
  std::unique_ptr<PERF_DATA> data{new PERF_DATA};
  std::unique_ptr<PERFORMANCE_CALC> calc{new PERFORMANCE_CALC};
  std::string err;  // standard error of the last Run
  explicit CASE_DATA(const PERF_FILE& file) {
    const std::string path = tarn_test::make_temp_dir("calc") + "/aircraft.txt";
    EXPECT_TRUE(tarn_test::write_file(path, file.Text()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(data->Read(path.c_str()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(data->iUsable, 1) << data->cLoadError;
    data->dBypassRatio = 0;  // the program's start-up setting: axial-flow turbojet
    calc->SetData(data.get());
  }
  ~CASE_DATA() {
    testing::internal::CaptureStderr();
    calc.reset();
    testing::internal::GetCapturedStderr();
  }
  void Run() {
    testing::internal::CaptureStderr();
    calc->Compute();
    err = testing::internal::GetCapturedStderr();
  }
};

// Invented jet trainer with the parabolic polar of minimum aero data.
PERF_FILE jet(double tmax_kN = 15, double mtow = 4500) {
  PERF_FILE f;
  f.plant = 1;
  f.pmax = tmax_kN;
  f.mtow = mtow;
  f.mfuel = 1000;
  f.sfc = 0.9;
  return f;
}

// The jet above with its thrust from a table over altitude, falling from
// tmax at sea level to 0 at 20 km: at sea level the same engine, but its
// climb ends below 20 km. (With the altitude model, the axial-flow law's
// thrust grows with the square of a Mach number that the smallest lift
// coefficients push far beyond any ceiling: a strong jet climbs at every
// altitude the ceiling search tries, and has no ceiling.)
PERF_FILE jet_with_ceiling(double tmax_kN, double mtow = 4500) {
  PERF_FILE f = jet(tmax_kN, mtow);
  f.power_kind = 1;
  f.first_par = 1;
  f.par = {0};
  f.alt_km = {0, 20};
  f.power = {{tmax_kN}, {0}};
  return f;
}

// Invented light propeller aircraft, parabolic polar.
PERF_FILE prop() {
  PERF_FILE f;
  f.plant = 2;
  f.pmax = 120;
  f.mtow = 1100;
  f.mfuel = 150;
  f.S = 15;
  f.sfc = 0.28;
  f.clmax = 1.4;
  f.clg = 0.45;
  f.clto = 1.7;
  f.cll = 1.9;
  f.cd0 = "0.03";
  f.are = "7";
  return f;
}

// The propeller above with a power table over speed that gives far more
// power at lift-off (400 kW) than the 120 kW the static thrust estimate
// 2 P / 75 starts from.
PERF_FILE strong_prop() {
  PERF_FILE f = prop();
  f.pmax = 10;
  f.power_kind = 2;
  f.first_par = 2;
  f.par = {0, 100};
  f.alt_km = {0, 10};
  f.power = {{400, 400}, {150, 150}};
  return f;
}

double parabola_cd(double cl, double cd0, double are) { return cd0 + cl * cl / (kPi * are); }

TEST(PerfCalcClimb, LiftCoefficientListIsCountedByAddition) {
  struct CASE {
    double clmax;
    int count;
  } cases[] = {{1.5, 29}, {1.2, 23}, {2.0, 39}};
  for (const CASE& c : cases) {
    PERF_DATA data;
    PERFORMANCE_CALC calc;
    calc.SetData(&data);
    calc.BuildCLList(c.clmax);
    ASSERT_EQ(calc.nCL, c.count) << c.clmax;
    EXPECT_EQ(calc.dCL.back(), c.clmax);
    for (int j = 0; j < c.count - 1; ++j) EXPECT_NEAR(calc.dCL[j], 0.05 * (j + 1), 1e-12);
  }
  PERF_DATA data;
  PERFORMANCE_CALC calc;
  calc.SetData(&data);
  calc.BuildCLList(1.5);
  EXPECT_NEAR(calc.dCL[27], 1.40, 1e-12);  // 1.45 falls away
}

TEST(PerfCalcClimb, ClimbPointAgainstThePointMassEquation) {
  for (int plant : {1, 2}) {
    CASE_DATA d(plant == 1 ? jet() : prop());
    const double m = d.data->dMTOW, S = d.data->dSref;
    const double cd0 = d.data->dCD0, are = d.data->dARe;
    for (double H : {0.0, 3000.0, 8000.0}) {
      for (double CL : {0.3, 0.8, 1.2}) {
        const double rho = density(H), sigma = rho / density(0);
        const double V = std::sqrt(2 * m * g / (S * rho * CL));
        double X;
        if (plant == 1) {
          const double M = V / sound_speed(H);
          X = 1000 * 15 * std::pow(sigma, 0.85) * (1 - 0.605 * M + 0.725 * M * M) * V;
        } else {
          const double eta = (-0.0084 * V * V + 1.2055 * V + 43.455) / 100;
          X = 1000 * 120 * (sigma - 0.2) / (1 - 0.2) * eta;
        }
        const double D = 0.5 * rho * V * V * S * parabola_cd(CL, cd0, are);
        const double w = (X - D * V) / (m * g);
        double v, climb, gamma;
        d.calc->ClimbPoint(CL, H, &v, &climb, &gamma);
        EXPECT_NEAR(v, V, 1e-9 * V) << plant << " " << H << " " << CL;
        EXPECT_NEAR(climb, w, 1e-9 * std::fabs(w) + 1e-9) << plant << " " << H << " " << CL;
        EXPECT_NEAR(gamma, std::asin(w / V) * 180 / kPi, 1e-9) << plant << " " << H << " " << CL;
      }
    }
  }
}

TEST(PerfCalcClimb, CeilingOfAThrustFallingLinearlyWithAltitude) {
  // Thrust independent of speed, T0 (1 - H/H0): the rate of climb at CL is
  // V (T - W CD/CL)/W, so the largest one changes sign where T = W / Kmax,
  // Kmax the best CL/CD of the lift-coefficient list.
  const double T0_kN = 20, H0 = 12000;
  PERF_FILE f = jet();
  f.power_kind = 2;
  f.first_par = 1;
  f.par = {0, 3};
  f.alt_km = {0, H0 / 1000};
  f.power = {{T0_kN, T0_kN}, {0, 0}};
  CASE_DATA d(f);
  const double W = 4500 * g;
  double kmax = 0;
  std::vector<double> list;
  for (int j = 1; j < 29; ++j) list.push_back(0.05 * j);
  list.push_back(1.5);
  for (double cl : list) kmax = std::max(kmax, cl / parabola_cd(cl, 0.022, 5.5));
  const double expected = H0 * (1 - W / (kmax * T0_kN * 1000));
  ASSERT_GT(expected, 5000);  // found only after the first tries fail
  d.Run();
  ASSERT_EQ(d.calc->climbValid, 1) << d.err;
  EXPECT_NEAR(d.data->dCeiling, expected, 1e-5);
  EXPECT_NE(d.err.find("\nTheoretical ceiling computation OK!\n\n"), std::string::npos);
  // The last grid altitude is the ceiling; the four speeds meet there.
  const int last = d.calc->nAltitudes - 1;
  EXPECT_EQ(d.calc->dAlt[last], d.data->dCeiling);
  EXPECT_EQ(d.calc->dVW0[last], d.calc->dVVmin[last]);
  EXPECT_EQ(d.calc->dVW0[last], d.calc->dVWmax[last]);
  EXPECT_EQ(d.calc->dVW0[last], d.calc->dVG[last]);
}

TEST(PerfCalcClimb, ASingleLiftCoefficientStopsTheStage) {
  PERF_FILE f = jet();
  f.clmax = 0.08;
  CASE_DATA d(f);
  d.Run();
  EXPECT_EQ(d.calc->nCL, 1);
  EXPECT_EQ(d.calc->climbValid, 0);
  EXPECT_EQ(d.calc->resultsValid, 0);
  EXPECT_NE(std::string(d.calc->cStatus).find("fewer than two lift coefficients"), std::string::npos);
}

TEST(PerfCalcClimb, AltitudeGrid) {
  PERF_DATA data;
  PERFORMANCE_CALC calc;
  calc.SetData(&data);
  calc.BuildAltitudeGrid(7000);
  const std::vector<double> expected = {0, 1000, 2000, 3000, 4000, 5000, 6000, 6500, 6750, 6875, 7000};
  EXPECT_EQ(calc.dAlt, expected);
  EXPECT_EQ(calc.nAltitudes, 11);
  // Below one step the grid still starts at the lowest altitude.
  calc.BuildAltitudeGrid(600);
  EXPECT_EQ(calc.dAlt, (std::vector<double>{0, 300, 450, 525, 600}));
}

TEST(PerfCalcClimb, NoClimbAtTheLowestAltitudeStopsEveryStage) {
  CASE_DATA d(jet(0.5));
  d.Run();
  EXPECT_EQ(d.calc->climbValid, 0);
  EXPECT_EQ(d.calc->rangeValid, 0);
  EXPECT_EQ(d.calc->takeOffValid, 0);
  EXPECT_EQ(d.calc->resultsValid, 0);
  EXPECT_EQ(d.calc->nAltitudes, 0);
  EXPECT_NE(std::string(d.calc->cStatus).find("No positive climb rate"), std::string::npos);
  EXPECT_EQ(d.err.find("Theoretical ceiling computation"), std::string::npos);  // no 53 km search
  const std::string path = tarn_test::make_temp_dir("report") + "/perf.out";
  FILE* f = std::fopen(path.c_str(), "w");
  d.calc->WriteReport(f);
  std::fclose(f);
  const std::string report = tarn_test::read_file(path);
  EXPECT_NE(report.find("Climb and operating envelope: computation failed\n"), std::string::npos);
  EXPECT_NE(report.find("Range and Endurance: computation failed\n"), std::string::npos);
  EXPECT_NE(report.find("Take-off and Landing: computation failed\n"), std::string::npos);
}

// A jet whose thrust table holds one point: its thrust is the same at every
// altitude, so the ceiling search finds no change of sign.
PERF_FILE held_thrust() {
  PERF_FILE f = jet();
  f.power_kind = 2;
  f.first_par = 1;
  f.par = {0};
  f.alt_km = {0};
  f.power = {{15}};
  return f;
}

// A thrust that does not fall with altitude (a table of one point) keeps
// the climb rate's sign at every altitude: the ceiling search finds no
// change of sign in any of its tries. That is said, in the status and the
// report, and nothing that stands on a ceiling is computed - no 53 km
// ceiling, no climb table, envelope, range or take-off.
TEST(PerfCalcClimb, AFailedCeilingSearchIsSaidAndStopsEveryStage) {
  CASE_DATA d(held_thrust());
  d.Run();
  EXPECT_NE(d.err.find("Theoretical ceiling computation error!"), std::string::npos);
  EXPECT_EQ(d.calc->climbValid, 0);
  EXPECT_EQ(d.calc->rangeValid, 0);
  EXPECT_EQ(d.calc->takeOffValid, 0);
  EXPECT_EQ(d.calc->resultsValid, 0);
  EXPECT_EQ(d.calc->nAltitudes, 0);
  EXPECT_LT(d.data->dCeiling, 50000.0);  // the middle of the last try is no ceiling
  const std::string status = d.calc->cStatus;
  EXPECT_EQ(status.rfind("Theoretical ceiling search failed", 0), 0u) << status;
  EXPECT_NE(status.find("53000 m"), std::string::npos) << status;
  const std::string path = tarn_test::make_temp_dir("report") + "/perf.out";
  FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  d.calc->WriteReport(out);
  std::fclose(out);
  const std::string report = tarn_test::read_file(path);
  EXPECT_EQ(report.find("Theoretical ceiling           [km]"), std::string::npos) << report;
  EXPECT_NE(report.find("Climb and operating envelope: computation failed\n" + status + "\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("Range and Endurance: computation failed\n"), std::string::npos);
  EXPECT_NE(report.find("Take-off and Landing: computation failed\n"), std::string::npos);
}

// The report of a computed case, as the program writes it.
std::string report_of(CASE_DATA& d) {
  const std::string path = tarn_test::make_temp_dir("stage_report") + "/perf.out";
  FILE* out = std::fopen(path.c_str(), "w");
  EXPECT_NE(out, nullptr);
  if (!out) return "";
  d.calc->WriteReport(out);
  std::fclose(out);
  return tarn_test::read_file(path);
}

// Every stage that is not done says why in the report, under its own
// heading, and the status line gives the first reason: the climb stage's
// when it failed (the later stages failed for it), else the range's and the
// take-off's. Each case is one way a stage can fail.
TEST(PerfCalcReport, EveryStageLeftUndoneSaysWhy) {
  const std::string kClimbFailed = "Climb and operating envelope: computation failed\n";
  const std::string kRangeFailed = "Range and Endurance: computation failed\n";
  const std::string kTakeOffFailed = "Take-off and Landing: computation failed\n";
  const std::string kRangeWithoutClimb =
      "Range and endurance not computed: the climb stage, which gives their lift coefficients and the ceiling, "
      "failed\n";
  const std::string kTakeOffWithoutClimb =
      "Take-off and landing not computed: the climb stage, which gives the take-off climb and approach angles, "
      "failed\n";
  // A thrust table that falls to a tenth at 1 and 2 km and recovers above:
  // the search ends where the climb rate falls to 0 high above them.
  PERF_FILE dip = jet(15);
  dip.power_kind = 1;
  dip.first_par = 1;
  dip.par = {0};
  dip.alt_km = {0, 1, 2, 3, 20};
  dip.power = {{15}, {1.5}, {1.5}, {15}, {0}};
  struct CASE {
    const char* name;
    PERF_FILE file;
    std::function<void(PERF_DATA&)> after_read;
    // Expected reason lines in the report, each under its stage ("" when
    // the stage is done); and the status line.
    std::string climb, range, take_off, status;
  } cases[] = {
      {"ceiling search without a change of sign", held_thrust(), nullptr,
       kClimbFailed +
           "Theoretical ceiling search failed (the climb rate does not fall to 0 below 53000 m): climb and "
           "performance not computed\n",
       kRangeFailed + kRangeWithoutClimb, kTakeOffFailed + kTakeOffWithoutClimb,
       "Theoretical ceiling search failed (the climb rate does not fall to 0 below 53000 m): climb and performance "
       "not computed"},
      {"no climb at the lowest altitude", jet(0.5), nullptr,
       kClimbFailed +
           "No positive climb rate at the lowest altitude: no ceiling, climb and performance not computed\n",
       kRangeFailed + kRangeWithoutClimb, kTakeOffFailed + kTakeOffWithoutClimb,
       "No positive climb rate at the lowest altitude: no ceiling, climb and performance not computed"},
      {"climb rate not positive below the ceiling found", dip, nullptr,
       kClimbFailed + "Theoretical ceiling search failed (the climb rate is ", kRangeFailed + kRangeWithoutClimb,
       kTakeOffFailed + kTakeOffWithoutClimb, "Theoretical ceiling search failed (the climb rate is "},
      {"range above the ceiling", jet_with_ceiling(25), [](PERF_DATA& p) { p.dAltRE = 19000; }, "",
       "Range and endurance not computed: level flight is not possible at 19000 m, above the theoretical ceiling "
       "of ",
       "", "Range and endurance not computed: level flight is not possible at 19000 m"},
      // All the fuel burnt leaves no mass: neither the cruise nor the landing
      // has a finite result, and the status gives both reasons.
      {"range and landing without a finite result", jet_with_ceiling(25),
       [](PERF_DATA& p) { p.dMFuel = p.dMTOW / 0.9; }, "",
       kRangeFailed +
           "Range and endurance not computed: the endurance by the constant lift method at CL 0.05 is not finite\n",
       kTakeOffFailed + "Take-off and landing not computed: a landing phase has no finite result\n",
       "Range and endurance not computed: the endurance by the constant lift method at CL 0.05 is not finite; "
       "Take-off and landing not computed: a landing phase has no finite result"},
      {"propeller take-off", strong_prop(), nullptr, "", "",
       kTakeOffFailed +
           "Take-off and landing not computed: the thrust at lift-off exceeds the static thrust estimate\n",
       "Take-off and landing not computed: the thrust at lift-off exceeds the static thrust estimate"},
  };
  for (CASE& c : cases) {
    SCOPED_TRACE(c.name);
    CASE_DATA d(c.file);
    if (c.after_read) c.after_read(*d.data);
    d.Run();
    EXPECT_EQ(d.calc->climbValid, c.climb.empty());
    EXPECT_EQ(d.calc->rangeValid, c.range.empty());
    EXPECT_EQ(d.calc->takeOffValid, c.take_off.empty());
    EXPECT_EQ(std::string(d.calc->cStatus).rfind(c.status, 0), 0u) << d.calc->cStatus;
    const std::string report = report_of(d);
    // Each stage's reason stands under its own heading, before the next one.
    const size_t range_head = report.find("\tRange and Endurance at H =");
    const size_t take_off_head = report.find("\tTake-off and Landing\n");
    ASSERT_NE(range_head, std::string::npos) << report;
    ASSERT_NE(take_off_head, std::string::npos) << report;
    const std::string parts[3] = {report.substr(0, range_head), report.substr(range_head, take_off_head - range_head),
                                  report.substr(take_off_head)};
    if (c.name == std::string("climb rate not positive below the ceiling found")) {
      // The first grid altitude whose largest climb rate is not positive.
      char said[120];
      std::snprintf(said, sizeof said, "the climb rate is %.2f m/s at 1000 m, below the ",
                    d.calc->MaxClimbRate(1000));
      EXPECT_LE(d.calc->MaxClimbRate(1000), 0.0);
      EXPECT_GT(d.calc->MaxClimbRate(0), 0.0);
      EXPECT_NE(report.find(said), std::string::npos) << report;
    }
    const std::string* reasons[3] = {&c.climb, &c.range, &c.take_off};
    const char* const done[3] = {"Theoretical ceiling           [km]", "Max Range", "Height of obstacle"};
    for (int k = 0; k < 3; ++k) {
      if (reasons[k]->empty()) {
        EXPECT_NE(parts[k].find(done[k]), std::string::npos) << parts[k];
        EXPECT_EQ(parts[k].find("not computed"), std::string::npos) << parts[k];
      } else {
        EXPECT_NE(parts[k].find(*reasons[k]), std::string::npos) << parts[k];
        EXPECT_EQ(parts[k].find(done[k]), std::string::npos) << parts[k];
      }
    }
  }
}

// A thrust above the weight: where the climb rate exceeds the speed the
// path can be vertical, so the climb angle is 90 deg - a number, charted
// and reported, and the take-off climbs at its angle.
TEST(PerfCalcClimb, WhereTheClimbRateExceedsTheSpeedTheClimbAngleIsVertical) {
  CASE_DATA d(jet_with_ceiling(60));
  d.Run();
  ASSERT_EQ(d.calc->climbValid, 1) << d.calc->cStatus;
  int vertical = 0;
  for (int i = 0; i < d.calc->nAltitudes; ++i) {
    for (int k = 0; k < d.calc->nCL; ++k) {
      const double v = d.calc->dVel[i][k], w = d.calc->dClimbR[i][k], gamma = d.calc->dGamma[i][k];
      ASSERT_TRUE(std::isfinite(gamma)) << i << " " << k;
      if (w >= v) {
        EXPECT_EQ(gamma, 90.0);
        ++vertical;
      } else {
        EXPECT_NEAR(gamma, std::asin(w / v) * 180 / kPi, 1e-9);
      }
    }
  }
  EXPECT_GT(vertical, 10);
  EXPECT_EQ(d.calc->dGmax[0], 90.0);
  EXPECT_EQ(d.calc->takeOffValid, 1) << d.calc->cStatus;
  EXPECT_NE(report_of(d).find("Max climb angle              [deg] |   90.00\n"), std::string::npos);
}

TEST(PerfCalcClimb, TimeToClimbUnderALinearlyFallingClimbRate) {
  // w(h) = w0 (1 - h/H): t(h) = (H/w0) ln(H/(H - h)).
  PERF_DATA data;
  data.dCeiling = 1e9;
  PERFORMANCE_CALC calc;
  calc.SetData(&data);
  const double w0 = 12, H = 9000;
  calc.dAlt = {0, H};
  calc.dWmax = {w0, 0};
  for (double h : {1000.0, 4500.0, 7200.0}) {
    const double t = H / w0 * std::log(H / (H - h));
    EXPECT_NEAR(calc.TimeToClimb(0, h, 200, 0), t, 1e-4) << h;
  }
  EXPECT_EQ(calc.TimeToClimb(0, 4500, 10, 1), 0.0);
  calc.ttcFlag = 0;
  data.dCeiling = 4500;
  EXPECT_EQ(calc.ClimbTimeIntegrand(4500), 1e6);
}

TEST(PerfCalcEnvelope, PeakArgument) {
  std::vector<double> p, q;
  for (int i = 0; i <= 14; ++i) {
    p.push_back(0.5 * i);
    q.push_back(5 - (0.5 * i - 3) * (0.5 * i - 3));
  }
  EXPECT_NEAR(PERFORMANCE_CALC::PeakArgument(p.data(), q.data(), 15), 3.0, 1e-9);
  // Descending abscissae as the speed lists have them.
  std::vector<double> rp(p.rbegin(), p.rend()), rq(q.rbegin(), q.rend());
  EXPECT_NEAR(PERFORMANCE_CALC::PeakArgument(rp.data(), rq.data(), 15), 3.0, 1e-9);
  // Samples that miss the peak: the zero of the central slopes is still 3.
  std::vector<double> p7, q7;
  for (int i = 0; i <= 10; ++i) {
    p7.push_back(0.7 * i);
    q7.push_back(5 - (0.7 * i - 3) * (0.7 * i - 3));
  }
  EXPECT_NEAR(PERFORMANCE_CALC::PeakArgument(p7.data(), q7.data(), 11), 3.0, 1e-9);
  // A wiggle away from the largest value does not move the peak there.
  const double wp[6] = {1, 2, 3, 4, 5, 6}, wq[6] = {1, 2, 1.5, 1.4, 4, 5};
  EXPECT_EQ(PERFORMANCE_CALC::PeakArgument(wp, wq, 6), 6.0);
  // No slope change: the abscissa of the largest value.
  const double mp[4] = {1, 2, 3, 4}, mq[4] = {1, 4, 9, 16};
  EXPECT_EQ(PERFORMANCE_CALC::PeakArgument(mp, mq, 4), 4.0);
  EXPECT_EQ(PERFORMANCE_CALC::PeakArgument(mp, mq, 1), 1.0);
}

TEST(PerfCalcEnvelope, StallSpeedWhereTheClimbAtCLmaxIsPositive) {
  CASE_DATA d(jet());
  d.Run();
  ASSERT_EQ(d.calc->climbValid, 1);
  int checked = 0;
  for (int i = 0; i + 1 < d.calc->nAltitudes; ++i) {
    if (!(d.calc->dClimbR[i].back() > 0)) continue;
    const double vs = std::sqrt(2 * 4500 * g / (density(d.calc->dAlt[i]) * 16 * 1.5));
    EXPECT_NEAR(d.calc->dVVmin[i], vs, 1e-9 * vs) << i;
    ++checked;
  }
  EXPECT_GT(checked, 3);
}

// Range and endurance of method 0 against the Breguet forms in SI.
TEST(PerfCalcRange, ConstantLiftAgainstBreguet) {
  for (int plant : {1, 2}) {
    CASE_DATA d(plant == 1 ? jet() : prop());
    d.Run();
    ASSERT_EQ(d.calc->rangeValid, 1) << d.err;
    const PERF_DATA& p = *d.data;
    const double rho = density(p.dAltRE), S = p.dSref, c = p.dSFCavg;
    const double W0 = p.dMTOW * g, W1 = (p.dMTOW - 0.9 * p.dMFuel) * g;
    for (int i = 0; i < d.calc->nCL; ++i) {
      const double CL = d.calc->dCL[i], CD = parabola_cd(CL, p.dCD0, p.dARe);
      double E_h, R_km;
      if (plant == 1) {
        const double ct = c * g / 36000;  // 1/s
        E_h = (1 / ct) * (CL / CD) * std::log(W0 / W1) / 3600;
        R_km = (2 / ct) * std::sqrt(2 / (rho * S)) * (std::sqrt(CL) / CD) * (std::sqrt(W0) - std::sqrt(W1)) / 1000;
      } else {
        const double cp = c * g / 3.6e6;  // 1/m
        const double V = std::sqrt(2 * W0 / (CL * S * rho));
        const double eta = (-0.0084 * V * V + 1.2055 * V + 43.455) / 100;
        R_km = (eta / cp) * (CL / CD) * std::log(W0 / W1) / 1000;
        E_h = (eta / cp) * (std::pow(CL, 1.5) / CD) * std::sqrt(2 * rho * S) * (1 / std::sqrt(W1) - 1 / std::sqrt(W0)) /
              3600;
      }
      // (A propeller's efficiency polynomial turns negative at the fastest speeds.)
      EXPECT_NEAR(d.calc->dEndur[0][i], E_h, 1e-9 * std::fabs(E_h)) << plant << " " << CL;
      EXPECT_NEAR(d.calc->dRange[0][i], R_km, 1e-9 * std::fabs(R_km)) << plant << " " << CL;
    }
  }
}

TEST(PerfCalcRange, ConstantSpeedMethodsAgreeOnAParabolicPolar) {
  for (int plant : {1, 2}) {
    CASE_DATA d(plant == 1 ? jet() : prop());
    d.Run();
    ASSERT_EQ(d.calc->rangeValid, 1);
    for (int i = 0; i < d.calc->nCL; ++i) {
      const double e1 = d.calc->dEndur[1][i], e2 = d.calc->dEndur[2][i];
      EXPECT_NEAR(e2, e1, 5e-3 * std::fabs(e1)) << plant << " " << i;
      EXPECT_NEAR(d.calc->dRange[2][i], d.calc->dRange[1][i], 5e-3 * std::fabs(d.calc->dRange[1][i]));
      EXPECT_NEAR(d.calc->dRange[1][i], 3.6 * d.calc->dVER[i] * e1, 1e-9 * std::fabs(e1) * d.calc->dVER[i]);
    }
  }
}

TEST(PerfCalcRange, AFullReserveBurnsNothing) {
  for (int plant : {1, 2}) {
    CASE_DATA d(plant == 1 ? jet() : prop());
    d.Run();
    d.data->dFuelReserve = 1;
    d.calc->ComputeRangeEndurance();
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < d.calc->nCL; ++i) {
        EXPECT_EQ(d.calc->dEndur[k][i], 0.0) << plant << " " << k;
        EXPECT_EQ(d.calc->dRange[k][i], 0.0) << plant << " " << k;
      }
  }
}

// An aircraft without fuel is read and computed: climb and take-off as
// ever, range and endurance 0, and the status and the report say why.
TEST(PerfCalcRange, ZeroFuelMassGivesNoRangeAndSaysSo) {
  for (int plant : {1, 2}) {
    SCOPED_TRACE(plant);
    PERF_FILE file = plant == 1 ? jet() : prop();
    file.mfuel = 0;
    CASE_DATA d(file);
    d.Run();
    EXPECT_EQ(d.calc->climbValid, 1);
    EXPECT_EQ(d.calc->rangeValid, 1);
    EXPECT_EQ(d.calc->takeOffValid, 1);
    ASSERT_GT(d.calc->nCL, 0);
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < d.calc->nCL; ++i) {
        EXPECT_EQ(d.calc->dEndur[k][i], 0.0) << k;
        EXPECT_EQ(d.calc->dRange[k][i], 0.0) << k;
      }
    EXPECT_STREQ(d.calc->cStatus, PERFORMANCE_CALC::kNoFuel);
    const std::string path = tarn_test::make_temp_dir("no_fuel") + "/perf.out";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    d.calc->WriteReport(f);
    std::fclose(f);
    const std::string report = tarn_test::read_file(path);
    EXPECT_NE(report.find(std::string(PERFORMANCE_CALC::kNoFuel) + "\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Max Range"), std::string::npos) << report;
  }
}

TEST(PerfCalcTakeOff, JetGroundRollIntegratesTheEquationOfMotion) {
  CASE_DATA d(jet_with_ceiling(25));
  d.Run();
  ASSERT_EQ(d.calc->takeOffValid, 1) << d.err << d.calc->cStatus;
  const double m = 4500, S = 16, mu = 0.03, rho0 = density(0);
  const double A = 0.9 * 25000 - mu * m * g;
  const double K = 0.5 * rho0 * S * (parabola_cd(0.4, 0.022, 5.5) - mu * 0.4);
  const double VLOF = 1.15 * std::sqrt(2 * m * g / (S * rho0 * 1.8));
  // m dV/dt = A - K V^2: dt = m dV / F, ds = V dt; Simpson over V.
  const int n = 20000;
  const double h = VLOF / n;
  double s = 0, t = 0;
  for (int i = 0; i <= n; ++i) {
    const double V = i * h;
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    const double F = A - K * V * V;
    t += w * m / F;
    s += w * m * V / F;
  }
  t *= h / 3;
  s *= h / 3;
  EXPECT_NEAR(d.calc->dSStart[0][1], s, 1e-6 * s);
  EXPECT_NEAR(d.calc->dTStart[0][1], t, 1e-6 * t);
}

TEST(PerfCalcTakeOff, PhasesRunOnContinuouslyAndTheTransitionEndsAtTheClimbAngle) {
  for (int plant : {1, 2}) {
    CASE_DATA d(plant == 1 ? jet_with_ceiling(25) : prop());
    d.Run();
    ASSERT_EQ(d.calc->takeOffValid, 1) << plant << " " << d.calc->cStatus;
    PERFORMANCE_CALC& c = *d.calc;
    for (const auto* side : {c.dSStart, c.dTStart, c.dHStart, c.dSLand, c.dTLand, c.dHLand})
      for (int k = 1; k < 4; ++k) EXPECT_DOUBLE_EQ(side[k].front(), side[k - 1].back()) << plant << " " << k;
    EXPECT_EQ(c.dSStart[0].front(), 0.0);
    EXPECT_EQ(c.dHLand[0].front(), c.hObstacle);
    EXPECT_NEAR(c.dHLand[1].back(), 0.0, 1e-9);
    EXPECT_EQ(c.dHStart[3].back(), c.hObstacle);
    ASSERT_EQ(c.dSStart[2].size(), 29u);
    ASSERT_EQ(c.dSLand[1].size(), 19u);
    // The last chord of the transition climbs at gamma2 (the sea-level climb
    // angle at V2 = 1.3 Vs).
    const double V2 = 1.3 * std::sqrt(2 * d.data->dMTOW * g / (d.data->dSref * density(0) * d.data->dCLmaxTO));
    double gamma_deg;
    // gamma2 lies between the two list points around V2; check the chord
    // against the interpolated table value.
    const std::vector<double>& vel = c.dVel[0];
    const std::vector<double>& gam = c.dGamma[0];
    size_t k = 0;
    while (k + 1 < vel.size() && !((vel[k] - V2) * (vel[k + 1] - V2) <= 0)) ++k;
    ASSERT_LT(k + 1, vel.size());
    gamma_deg = gam[k] + (gam[k + 1] - gam[k]) * (V2 - vel[k]) / (vel[k + 1] - vel[k]);
    const auto& s = c.dSStart[2];
    const auto& hgt = c.dHStart[2];
    const double last = std::atan2(hgt[28] - hgt[27], s[28] - s[27]);
    EXPECT_NEAR(last, gamma_deg * kPi / 180, 1e-9) << plant;
    // Landing times: the report's total is the sum of the phase durations.
    double sum = 0;
    for (int q = 0; q < 4; ++q) sum += c.dTLand[q].back() - c.dTLand[q].front();
    EXPECT_NEAR(sum, c.dTLand[3].back(), 1e-9);
  }
}

TEST(PerfCalcTakeOff, LightAndHeavyCategories) {
  struct CASE {
    int plant;
    double mtow;
    double obstacle, flare;
  } cases[] = {{1, 5700, 50, 5}, {1, 5700.1, 500, 30}, {2, 5700, 15, 5}, {2, 5700.1, 500, 30}};
  for (const CASE& k : cases) {
    PERF_FILE f = k.plant == 1 ? jet_with_ceiling(60, k.mtow) : prop();
    f.mtow = k.mtow;
    f.S = 30;
    if (k.plant == 2) f.pmax = 2000;
    CASE_DATA d(f);
    d.Run();
    ASSERT_EQ(d.calc->takeOffValid, 1) << k.plant << " " << k.mtow << " " << d.calc->cStatus;
    EXPECT_EQ(d.calc->hObstacle, k.obstacle) << k.plant << " " << k.mtow;
    EXPECT_EQ(d.calc->hFlare, k.flare) << k.plant << " " << k.mtow;
  }
}

TEST(PerfCalcTakeOff, BrakingWithoutAerodynamicResistance) {
  PERF_FILE f = jet_with_ceiling(25);
  f.clg = 0.5;
  CASE_DATA d(f);
  d.Run();
  ASSERT_EQ(d.calc->takeOffValid, 1);
  // mu_b CLg equal to CDg: Kb is exactly 0.
  d.data->dMuBrake = 2 * d.calc->PolarCD(0.5);
  d.calc->ComputeLanding();
  ASSERT_EQ(d.calc->takeOffValid, 1);
  const double VTD = 1.15 * std::sqrt(2 * 4500 * g / (16 * density(0) * 2.1));
  const double mub = d.data->dMuBrake;
  EXPECT_NEAR(d.calc->dSLand[3][1] - d.calc->dSLand[3][0], VTD * VTD / (2 * mub * g), 1e-9 * VTD * VTD);
  EXPECT_NEAR(d.calc->dTLand[3][1] - d.calc->dTLand[3][0], VTD / (mub * g), 1e-9 * VTD);
  // Drag above the braking's lift relief (Kb > 0): shorter; below (Kb < 0): longer.
  for (double mub2 : {0.05, 0.25}) {
    d.data->dMuBrake = mub2;
    d.calc->ComputeLanding();
    const double run = d.calc->dSLand[3][1] - d.calc->dSLand[3][0];
    if (d.calc->PolarCD(0.5) > mub2 * 0.5)
      EXPECT_LT(run, VTD * VTD / (2 * mub2 * g));
    else
      EXPECT_GT(run, VTD * VTD / (2 * mub2 * g));
  }
}

TEST(PerfCalcTakeOff, PropellerThrustBeyondTheStaticEstimateFailsTheStage) {
  CASE_DATA d(strong_prop());
  d.Run();
  EXPECT_EQ(d.calc->climbValid, 1);
  EXPECT_EQ(d.calc->rangeValid, 1);
  EXPECT_EQ(d.calc->takeOffValid, 0);
  EXPECT_EQ(d.calc->resultsValid, 0);
  EXPECT_NE(d.err.find("TAKE-OFF computation error\n"), std::string::npos);
  EXPECT_TRUE(d.calc->dSLand[0].empty());
}

// Simpson integration over the speed of a run with m dV/dt = F(V) from V0 to
// V1: the distance (integrand m V / F) and the time (m / F).
template <class FORCE>
void run_by_speed(double m, double V0, double V1, FORCE F, double* s, double* t) {
  const int n = 20000;
  const double h = (V1 - V0) / n;
  double ss = 0, tt = 0;
  for (int i = 0; i <= n; ++i) {
    const double V = V0 + i * h;
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    ss += w * m * V / F(V);
    tt += w * m / F(V);
  }
  *s = std::fabs(ss * h / 3);
  *t = std::fabs(tt * h / 3);
}

// The ground roll of a jet whose run's lift relieves more friction than its
// drag adds (K = rho S (CDg - mu CLg) / 2 < 0): the force grows with the
// speed and the aircraft lifts off. A force that falls to 0 before the
// lift-off speed (A - K VLOF^2 <= 0) is refused.
TEST(PerfCalcTakeOff, JetGroundRollWithNegativeKAndARefusedOne) {
  {
    CASE_DATA d(jet(6));
    d.data->dMuRoll = 0.12;
    d.Run();
    ASSERT_EQ(d.calc->climbValid, 1);
    ASSERT_EQ(d.calc->takeOffValid, 1) << d.calc->cStatus;
    EXPECT_STREQ(d.calc->cStatus, "");
    const double m = 4500, S = 16, mu = 0.12, rho0 = density(0);
    const double A = 0.9 * 6000 - mu * m * g;
    const double K = 0.5 * rho0 * S * (parabola_cd(0.4, 0.022, 5.5) - mu * 0.4);
    ASSERT_LT(K, 0.0);
    ASSERT_GT(A, 0.0);
    const double VLOF = 1.15 * std::sqrt(2 * m * g / (S * rho0 * 1.8));
    double s, t;
    run_by_speed(m, 0, VLOF, [&](double V) { return A - K * V * V; }, &s, &t);
    EXPECT_NEAR(d.calc->dSStart[0][1], s, 1e-6 * s);
    EXPECT_NEAR(d.calc->dTStart[0][1], t, 1e-6 * t);
  }
  {
    // High ground-run lift coefficient: the drag of the run eats the thrust.
    PERF_FILE f = jet(4.5);
    f.clg = 1.5;
    CASE_DATA d(f);
    d.Run();
    ASSERT_EQ(d.calc->climbValid, 1);
    const double m = 4500, S = 16, rho0 = density(0);
    const double A = 0.9 * 4500 - 0.03 * m * g;
    const double K = 0.5 * rho0 * S * (parabola_cd(1.5, 0.022, 5.5) - 0.03 * 1.5);
    const double VLOF = 1.15 * std::sqrt(2 * m * g / (S * rho0 * 1.8));
    ASSERT_LE(A - K * VLOF * VLOF, 0.0);
    EXPECT_EQ(d.calc->takeOffValid, 0);
    EXPECT_NE(std::string(d.calc->cStatus).find("does not reach the lift-off speed"), std::string::npos)
        << d.calc->cStatus;
  }
}

// Every phase of the take-off and the landing of both power-plant types
// against the equation of motion of the phase, integrated here, or the
// geometry of its path.
TEST(PerfCalcTakeOff, EveryPhaseAgainstItsEquationOfMotion) {
  for (int plant : {1, 2}) {
    SCOPED_TRACE(plant);
    CASE_DATA d(plant == 1 ? jet_with_ceiling(25) : prop());
    d.Run();
    ASSERT_EQ(d.calc->takeOffValid, 1) << d.calc->cStatus;
    PERFORMANCE_CALC& c = *d.calc;
    PERF_DATA& p = *d.data;
    const double m = p.dMTOW, S = p.dSref, rho0 = density(0);
    const double cd0 = p.dCD0, are = p.dARe;
    const double Vs = std::sqrt(2 * m * g / (S * rho0 * p.dCLmaxTO));
    const double VLOF = 1.15 * Vs, V2 = 1.3 * Vs, Vm = 0.5 * (VLOF + V2);
    const double CDg = parabola_cd(p.dCLg, cd0, are);
    auto phase = [](const std::vector<double>& v) { return v.back() - v.front(); };

    // Ground roll: the run's force from the static value to lift-off.
    std::function<double(double)> F;
    double s, t;
    if (plant == 1) {
      const double A = p.dThrustTO * 1000 * p.dPmax - p.dMuRoll * m * g;
      const double K = 0.5 * rho0 * S * (CDg - p.dMuRoll * p.dCLg);
      F = [=](double V) { return A - K * V * V; };
    } else {
      // Static thrust 2 P / 75 per watt; the net force falls with V^2 to the
      // thrust less the drag at lift-off.
      const double A = 2.0 / 75.0 * 1000 * p.dPmax - p.dMuRoll * m * g;
      const double B = p.AvailablePower(0, VLOF) / VLOF - 0.5 * rho0 * VLOF * VLOF * S * CDg;
      F = [=](double V) { return A - (A - B) * V * V / (VLOF * VLOF); };
    }
    run_by_speed(m, 0, VLOF, F, &s, &t);
    EXPECT_NEAR(phase(c.dSStart[0]), s, 1e-6 * s);
    EXPECT_NEAR(phase(c.dTStart[0]), t, 1e-6 * t);

    // Rotation: from VLOF to V2 with the thrust less the drag at their mean.
    const double Tm = plant == 1 ? p.dThrustTO * p.AvailablePower(0, Vm) : p.AvailablePower(0, Vm) / Vm;
    const double CLm = 2 * m * g / (S * rho0 * Vm * Vm);
    const double Fm = Tm - 0.5 * rho0 * S * Vm * Vm * parabola_cd(CLm, cd0, are);
    run_by_speed(m, VLOF, V2, [=](double) { return Fm; }, &s, &t);
    EXPECT_NEAR(phase(c.dSStart[1]), s, 1e-3 * s);  // the polar view is the sampled parabola
    EXPECT_NEAR(phase(c.dTStart[1]), t, 1e-3 * t);

    // Transition: an arc of radius V2^2 / (g (0.9 (V2/Vs)^2 - 1)) up to the
    // climb angle; its chords follow the arc within a chord's slope step.
    const double R = V2 * V2 / (g * (0.9 * V2 * V2 / (Vs * Vs) - 1));
    const double gamma2 = std::atan2(c.dHStart[2][28] - c.dHStart[2][27], c.dSStart[2][28] - c.dSStart[2][27]);
    ASSERT_GT(gamma2, 0.0);
    // Each chord climbs at the angle of its upper end: the height gains a
    // relative 1/28 over the arc's, the distance far less.
    const double tol = gamma2 / 28;
    EXPECT_NEAR(phase(c.dSStart[2]), R * std::sin(gamma2), tol * R * std::sin(gamma2) + 1e-9);
    EXPECT_NEAR(phase(c.dHStart[2]), R * (1 - std::cos(gamma2)), 1.2 / 28 * R * (1 - std::cos(gamma2)));
    EXPECT_GT(phase(c.dHStart[2]), R * (1 - std::cos(gamma2)));
    EXPECT_NEAR(phase(c.dTStart[2]), R * std::sin(gamma2) / V2, tol * R * std::sin(gamma2) / V2 + 1e-9);

    // Climb to the obstacle: a straight path at gamma2 flown at V2.
    const double dh = c.hObstacle - c.dHStart[3].front();
    EXPECT_NEAR(phase(c.dHStart[3]), dh, 1e-9);
    // (negative when the transition already ends above the obstacle)
    EXPECT_NEAR(phase(c.dSStart[3]), dh / std::tan(gamma2), 1e-6 * std::fabs(dh / std::tan(gamma2)));
    EXPECT_NEAR(phase(c.dTStart[3]), dh / std::sin(gamma2) / V2, 1e-6 * std::fabs(dh / std::sin(gamma2) / V2));

    // Landing at the landing mass.
    const double mL = m - 0.9 * p.dMFuel;
    const double VsL = std::sqrt(2 * m * g / (S * rho0 * p.dCLmaxL));
    const double VA = 1.3 * VsL, VTD = 1.15 * VsL;
    double gv = 0;  // the sea-level climb angle at VA, interpolated in the table
    {
      const std::vector<double>& v = c.dVel[0];
      const std::vector<double>& a = c.dGamma[0];
      size_t k = 0;
      while (k + 2 < v.size() && !((v[k] - VA) * (v[k + 1] - VA) <= 0)) ++k;
      gv = (a[k] + (a[k + 1] - a[k]) * (VA - v[k]) / (v[k + 1] - v[k])) * kPi / 180;
    }
    ASSERT_GT(gv, 0.0);
    // Approach: a straight glide from the obstacle to the flare height.
    const double SA = (c.hObstacle - c.hFlare) / std::tan(gv);
    EXPECT_NEAR(phase(c.dSLand[0]), SA, 1e-6 * SA);
    EXPECT_NEAR(phase(c.dTLand[0]), SA / VA, 1e-6 * SA / VA);
    // Flare: an arc tangent to the glide, of radius hFlare / (1 - cos gammaA),
    // flown at the mean of VA and VTD.
    const double Rf = c.hFlare / (1 - std::cos(gv));
    EXPECT_NEAR(phase(c.dSLand[1]), Rf * std::sin(gv), 1e-6 * Rf * std::sin(gv));
    EXPECT_NEAR(phase(c.dHLand[1]), -c.hFlare, 1e-6 * c.hFlare);
    EXPECT_NEAR(phase(c.dTLand[1]), 2 * Rf * std::sin(gv) / (VA + VTD), 1e-6 * Rf * std::sin(gv) / VA);
    // Free roll: decelerated by the drag W / K at the mean CL/CD of the
    // approach and the touch-down.
    const double CLA = 2 * mL * g / (S * rho0 * VA * VA), CLT = 2 * mL * g / (S * rho0 * VTD * VTD);
    const double Km = 0.5 * (CLA / parabola_cd(CLA, cd0, are) + CLT / parabola_cd(CLT, cd0, are));
    run_by_speed(1.0, VA, VTD, [=](double) { return -g / Km; }, &s, &t);
    EXPECT_NEAR(phase(c.dSLand[2]), s, 1e-3 * s);  // the polar view is the sampled parabola
    EXPECT_NEAR(phase(c.dTLand[2]), t, 1e-3 * t);
    // Braking from VTD to rest: m dV/dt = -(mu_b mL g + Kb V^2); here Kb < 0
    // (the braking's lift relief exceeds the drag).
    const double Kb = 0.5 * rho0 * S * (CDg - p.dMuBrake * p.dCLg);
    const double F0 = p.dMuBrake * mL * g;
    EXPECT_LT(Kb, 0.0);
    run_by_speed(mL, VTD, 0, [=](double V) { return -(F0 + Kb * V * V); }, &s, &t);
    EXPECT_NEAR(phase(c.dSLand[3]), s, 1e-6 * s);
    EXPECT_NEAR(phase(c.dTLand[3]), t, 1e-6 * t);
  }
}

// The fastest level speed lies beyond the lift-coefficient list when the
// aircraft still climbs at its smallest entry: with a thrust independent of
// speed, where T = q S CD0 + k W^2 / (q S). Mach 1.26 is beyond the thrust
// table's nodes, and the report says so next to the value.
TEST(PerfCalcEnvelope, MaximumSpeedBeyondTheListAndItsNote) {
  const double T_kN = 40;
  PERF_FILE f = jet();
  f.power_kind = 2;
  f.first_par = 1;
  f.par = {0, 0.5};
  f.alt_km = {0, 20};
  f.power = {{T_kN, T_kN}, {0.1 * T_kN, 0.1 * T_kN}};
  CASE_DATA d(f);
  d.Run();
  ASSERT_EQ(d.calc->climbValid, 1) << d.calc->cStatus;
  ASSERT_GT(d.calc->dClimbR[0][0], 0.0);  // still climbing at CL 0.05
  const double W = 4500 * g, T = 1000 * T_kN, k = 1 / (kPi * 5.5), cd0 = 0.022;
  const double qS = (T + std::sqrt(T * T - 4 * cd0 * k * W * W)) / (2 * cd0);
  const double V = std::sqrt(2 * qS / (density(0) * 16));
  EXPECT_GT(d.calc->dVW0[0], d.calc->dVel[0][0] * 1.2);
  EXPECT_NEAR(d.calc->dVW0[0], V, 3e-3 * V);
  double v, w, gamma;
  d.calc->ClimbPoint(2 * W / (density(0) * 16 * d.calc->dVW0[0] * d.calc->dVW0[0]), 0, &v, &w, &gamma);
  EXPECT_NEAR(w, 0.0, 1e-6);

  const std::string path = tarn_test::make_temp_dir("beyond") + "/perf.out";
  FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  d.calc->WriteReport(out);
  std::fclose(out);
  const std::string report = tarn_test::read_file(path);
  const size_t at = report.find("Max. velocity (H=0)");
  ASSERT_NE(at, std::string::npos);
  const std::string line = report.substr(at, report.find('\n', at) - at);
  // The table is held at its last Mach number, as the thrust is computed.
  char expected[96];
  std::snprintf(expected, sizeof expected, "beyond the data: thrust table held at Mach 0.50 for Mach %.2f",
                V / sound_speed(0));
  EXPECT_NE(line.find(expected), std::string::npos) << line;
  // Within the data, no note.
  const size_t min_at = report.find("Min. velocity (H=0)");
  EXPECT_EQ(report.substr(min_at, report.find('\n', min_at) - min_at).find("beyond"), std::string::npos);
  // The envelope chart names the altitudes whose maximum is beyond the data.
  EXPECT_EQ(d.calc->dVmaxBeyondFrom, 0.0);
  EXPECT_NE(d.calc->EnvelopeChart().lower_caption.find("Vmax beyond the data"), std::string::npos);
}

TEST(PerfCalcTables, FreeTablesTracesEveryTableOnce) {
  CASE_DATA d(jet());
  d.Run();
  ASSERT_EQ(d.calc->resultsValid, 1);
  testing::internal::CaptureStderr();
  d.calc->FreeTables();
  const std::string err = testing::internal::GetCapturedStderr();
  const char* names[] = {"dClimbR", "dGamma", "dVel", "dCL", "dAlt", "dAlt_km", "dWmax", "dGmax",
                         "dVW0", "dVWmax", "dVVmin", "dVG", "dTH", "dTH_min", "dVER", "dEndur",
                         "dRange", "dSStart", "dSLand", "dHStart", "dHLand", "dTStart", "dTLand"};
  size_t at = 0;
  for (const char* name : names) {
    const std::string line = std::string(" Delete tab: ") + name + " address = ";
    const size_t found = err.find(line, at);
    ASSERT_NE(found, std::string::npos) << name;
    at = found + line.size();
  }
  EXPECT_EQ(d.calc->resultsValid, 0);
  // A second run after the release, and one more over it, both complete.
  d.Run();
  d.Run();
  EXPECT_EQ(d.calc->resultsValid, 1);
}

TEST(PerfCalcTables, SetChartTakesOnlyItsKinds) {
  PERFORMANCE_CALC c;
  struct CASE {
    unsigned t;
    int climb, envelope, range, takeoff;
  } cases[] = {{1, 1, 3, 4, 6}, {2, 1, 2, 4, 6}, {5, 1, 2, 5, 6}, {7, 1, 2, 5, 7}, {8, 1, 2, 5, 7}, {0, 0, 2, 5, 7}};
  for (const CASE& k : cases) {
    c.SetChart(k.t);
    EXPECT_EQ(c.climbChart, k.climb) << k.t;
    EXPECT_EQ(c.envelopeChart, k.envelope) << k.t;
    EXPECT_EQ(c.rangeChart, k.range) << k.t;
    EXPECT_EQ(c.takeOffChart, k.takeoff) << k.t;
  }
}

}  // namespace
