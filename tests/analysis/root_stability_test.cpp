// Stability of a root: the neutral band around Re = 0, the judgement at
// its edges, and what the results file, the grid summary and the one-point
// report make of a root at zero.
#include "analysis/root_stability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "analysis/stability_analysis.h"
#include "analysis/stabil_out_data.h"
#include "tests/criteria_charts/stab_fixture.h"
#include "tests/support/test_support.h"

namespace {

using stab_fixture::point;
using stab_fixture::ROOT;

// The roots of a closed-loop condition: the largest root is the short
// period, |-3 + 4i| = 5 1/s, so the neutral band is 5e-8 1/s wide each side.
std::vector<ROOT> roots_with_spiral(double spiral_re) {
  return {{MODE_PHUGOID, -0.02, 0.15},
          {MODE_SHORT_PERIOD, -3.0, 4.0},
          {MODE_DUTCH_ROLL, -0.8, 2.5},
          {MODE_ROLL, -2.5, 0},
          {MODE_SPIRAL, spiral_re, 0}};
}
constexpr int kSpiral = 7;  // index of the spiral root in the point

TEST(RootStability, BandAroundZeroScalesWithTheLargestRoot) {
  const double band = kNeutralRootTolerance * 5.0;
  struct CASE {
    const char* what;
    double re;
    ROOT_STABILITY expected;
  };
  const std::vector<CASE> cases = {
      {"exactly zero", 0.0, ROOT_NEUTRAL},
      {"minus zero", -0.0, ROOT_NEUTRAL},
      {"the closed loop's rounding", 3.7e-15, ROOT_NEUTRAL},
      {"its negative", -3.7e-15, ROOT_NEUTRAL},
      {"just inside the band", 0.99 * band, ROOT_NEUTRAL},
      {"on the band's edge", band, ROOT_NEUTRAL},
      {"just outside the band", 1.01 * band, ROOT_UNSTABLE},
      {"just outside, negative", -1.01 * band, ROOT_STABLE},
      {"a slow spiral divergence (doubles in 11.5 min)", 1e-3, ROOT_UNSTABLE},
      {"a stable spiral", -1e-3, ROOT_STABLE},
      // A root whose size is not finite is never neutral.
      {"not a number", std::nan(""), ROOT_UNSTABLE},
      {"infinite", std::numeric_limits<double>::infinity(), ROOT_UNSTABLE},
      {"minus infinite", -std::numeric_limits<double>::infinity(), ROOT_STABLE},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const STAB_POINT p = point(150, 1000, roots_with_spiral(c.re));
    ASSERT_EQ(p.Eigen.iMode[kSpiral], MODE_SPIRAL) << "fixture order";
    EXPECT_EQ(root_stability(p.Eigen, kSpiral), c.expected);
    EXPECT_EQ(root_unstable(p.Eigen, kSpiral), c.expected == ROOT_UNSTABLE);
    EXPECT_EQ(root_neutral(p.Eigen, kSpiral), c.expected == ROOT_NEUTRAL);
    // The other roots keep their verdict whatever the spiral does.
    EXPECT_EQ(root_stability(p.Eigen, 2), ROOT_STABLE);
  }
  // The band follows the largest root: the same real part is neutral among
  // fast roots and unstable among slow ones.
  const double re = 2e-8;
  EXPECT_EQ(root_stability(point(150, 1000, roots_with_spiral(re)).Eigen, kSpiral), ROOT_NEUTRAL);
  EXPECT_EQ(root_stability(point(150, 1000, {{MODE_PHUGOID, -0.02, 0.15}, {MODE_SPIRAL, re, 0}}).Eigen, 2),
            ROOT_UNSTABLE);
  // An infinite root leaves the band of the finite ones: a slow divergence
  // beside it is still unstable, a stable root still stable.
  const STAB_POINT beside_inf = point(
      150, 1000,
      {{MODE_PHUGOID, -0.02, 0.15}, {MODE_SHORT_PERIOD, std::numeric_limits<double>::infinity(), 0}, {MODE_SPIRAL, 1e-3, 0}});
  EXPECT_EQ(root_stability(beside_inf.Eigen, 3), ROOT_UNSTABLE);  // the spiral
  EXPECT_EQ(root_stability(beside_inf.Eigen, 2), ROOT_UNSTABLE);  // the infinite root
  EXPECT_EQ(root_stability(beside_inf.Eigen, 0), ROOT_STABLE);    // the phugoid
  EXPECT_DOUBLE_EQ(neutral_band(beside_inf.Eigen.dRe, beside_inf.Eigen.dIm, EIGEN_RESULT::kN),
                   kNeutralRootTolerance * std::hypot(-0.02, 0.15));
  // Indices out of range call nothing unstable.
  const STAB_POINT p = point(150, 1000, roots_with_spiral(0.5));
  EXPECT_EQ(root_stability(p.Eigen, -1), ROOT_NEUTRAL);
  EXPECT_EQ(root_stability(p.Eigen, EIGEN_RESULT::kN), ROOT_NEUTRAL);
}

TEST(RootStability, TimeToHalfOfANeutralRootIsInfinite) {
  const STAB_POINT neutral = point(150, 1000, roots_with_spiral(3.7e-15));
  EXPECT_EQ(root_time_to_half(neutral.Eigen, kSpiral), std::numeric_limits<double>::infinity());
  const STAB_POINT unstable = point(150, 1000, roots_with_spiral(0.01));
  EXPECT_DOUBLE_EQ(root_time_to_half(unstable.Eigen, kSpiral), -std::log(2.0) / 0.01);
  EXPECT_DOUBLE_EQ(root_time_to_half(unstable.Eigen, 2), -std::log(2.0) / -3.0);
}

// The text results file of one condition with a spiral root at re.
std::string results_text(double re) {
  const std::vector<STAB_POINT> points = {point(150, 1000, roots_with_spiral(re))};
  StabilOutData group;
  STABIL_OUT_STRUCT data;
  testing::internal::CaptureStderr();
  EXPECT_EQ(group.Update(data, points.data(), 1, 1, points.data(), 1, 1, 1), 1);
  testing::internal::GetCapturedStderr();
  const std::string path = tarn_test::make_temp_dir("root_stability") + "/res.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  EXPECT_NE(f, nullptr);
  if (!f) return "";
  group.WriteToTXT(data, f);
  std::fclose(f);
  return tarn_test::read_file(path);
}

// The line of the spiral table of a part of the results file.
std::string spiral_row(const std::string& text, const std::string& part) {
  const size_t at = text.find("\tSPIRAL\n", text.find(part));
  if (at == std::string::npos) return "";
  const size_t rule = text.find("---\n", at);
  const size_t start = rule + 4;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(RootStability, ResultsFileShowsARootAtZeroAsNeutralInItsTimeColumn) {
  const std::string neutral = results_text(3.7e-15);
  // No unstable line, no count of unstable conditions, in either part.
  EXPECT_EQ(neutral.find("UNSTABLE"), std::string::npos) << neutral;
  EXPECT_EQ(neutral.find("unstable root at"), std::string::npos) << neutral;
  // The spiral row keeps its columns: the time column reads "neutral" in
  // its twelve places, the row as long as an ordinary one.
  const std::string stable = results_text(-0.05);
  for (const char* part : {"Main results", "FCS results"}) {
    SCOPED_TRACE(part);
    const std::string row = spiral_row(neutral, part);
    const std::string usual = spiral_row(stable, part);
    ASSERT_FALSE(row.empty()) << neutral;
    EXPECT_EQ(row.size(), usual.size()) << row << "\n" << usual;
    EXPECT_NE(row.find("      neutral     "), std::string::npos) << row;
    double h = 0, mach = 0, tas = 0, eas = 0, ias = 0, r = 1, im = 1;
    EXPECT_EQ(std::sscanf(row.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &h, &mach, &tas, &eas, &ias, &r, &im), 7);
    EXPECT_EQ(r, 0.0);
  }

  // An unstable spiral is still named with its time to double and counted.
  const std::string unstable = results_text(0.01);
  char doubles[64];
  std::snprintf(doubles, sizeof doubles, " spiral UNSTABLE, doubles in %.2f s\n", std::log(2.0) / 0.01);
  EXPECT_NE(unstable.find(doubles), std::string::npos) << unstable;
  EXPECT_NE(unstable.find("\tunstable root at 1 of 1 conditions (largest +0.0100 1/s, spiral, doubles in 69 s)\n"),
            std::string::npos)
      << unstable;
}

TEST(RootStability, OnePointReportGivesANeutralRootNoTimeToHalf) {
  const STAB_POINT p = point(150, 1000, roots_with_spiral(3.7e-15));
  const std::string path = tarn_test::make_temp_dir("root_stability_report") + "/stab.out";
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  const double a[64] = {};
  STABILITY_ANALYSIS::WriteReport(f, 1, 150, 1000, a, 8, true, p.Eigen);
  std::fclose(f);
  const std::string text = tarn_test::read_file(path);
  // Period 0 (a real root), T1/2 infinite in the column's six places.
  EXPECT_NE(text.find("\n7     0.00000    0.00000 - (5) spiral        0.000    inf  0.0000 "), std::string::npos)
      << text;
  EXPECT_EQ(text.find("186877"), std::string::npos) << text;
}

}  // namespace
