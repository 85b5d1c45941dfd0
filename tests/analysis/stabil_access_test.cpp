// Selection of mode points from a row of analysed flight conditions.
#include "analysis/stabil_access.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/units.h"
#include "tests/criteria_charts/stab_fixture.h"

namespace {

using stab_fixture::point;

TEST(CollectModePoints, TakesTheFirstRootOfTheModeFromEveryValidPoint) {
  std::vector<STAB_POINT> row = {
      point(50, 500, {{MODE_PHUGOID, -0.02, 0.2}, {MODE_SHORT_PERIOD, -2, 3}}),
      point(60, 500, {{MODE_SHORT_PERIOD, -2, 3}}),                     // no phugoid
      point(70, 500, {{MODE_PHUGOID, -0.03, 0.25}}),                    // trim failed below
      point(80, 500, {{MODE_ROLL, -4, 0}, {MODE_PHUGOID, 0.01, 0.15}}), // unstable phugoid at index 1
  };
  row[2].iTrimFail = 1;
  row[3].dThrust = 1234;
  row[3].dAlpha = 3.5;
  row[3].dElev = -1.5;
  row[3].dPath = 2;
  row[3].dNAlpha = 17;
  row[3].Roll.dTR = 0.6;
  std::vector<STB_CHART_POINT> out(row.size());
  int32_t found = -1;
  STB_RES_MAN::collect_mode_points(MODE_PHUGOID, row.data(), static_cast<int32_t>(row.size()), out.data(), found);
  ASSERT_EQ(found, 2);
  EXPECT_DOUBLE_EQ(out[0].dTAS, 50);
  EXPECT_DOUBLE_EQ(out[1].dTAS, 80);
  // Closed forms of the second selection: lambda = 0.01 + 0.15 i.
  const double mag = std::hypot(0.01, 0.15);
  EXPECT_DOUBLE_EQ(out[1].dUFreq, mag);
  EXPECT_DOUBLE_EQ(out[1].dDampR, -0.01 / mag);
  EXPECT_DOUBLE_EQ(out[1].dPeriod, 2 * M_PI / 0.15);
  EXPECT_DOUBLE_EQ(out[1].dTHalf, -std::log(2.0) / 0.01);
  EXPECT_DOUBLE_EQ(out[1].dRe, 0.01);
  EXPECT_DOUBLE_EQ(out[1].dIm, 0.15);
  EXPECT_EQ(out[1].iMode, MODE_PHUGOID);
  EXPECT_EQ(out[1].iFlag, 0);
  EXPECT_DOUBLE_EQ(out[1].dThrust, 1234);
  EXPECT_DOUBLE_EQ(out[1].dAlpha, 3.5);
  EXPECT_DOUBLE_EQ(out[1].dElev, -1.5);
  EXPECT_DOUBLE_EQ(out[1].dPath, 2);
  EXPECT_DOUBLE_EQ(out[1].dNAlpha, 17);
  EXPECT_DOUBLE_EQ(out[1].dEAS, 0.9 * 80);
  EXPECT_DOUBLE_EQ(out[1].dIAS, 0.91 * 80);
  EXPECT_DOUBLE_EQ(out[1].dMach, 80 / 340.0);
  EXPECT_DOUBLE_EQ(out[1].dH, 500);
  EXPECT_DOUBLE_EQ(out[1].dTR, 0.6);
}

TEST(CollectModePoints, APairIsShownByItsMemberWithPositiveImaginaryPart) {
  // The open loop gives each pair's +Im member first; the closed loop may
  // choose the -Im member first: every mode row shows |Im|.
  struct CASE {
    int mode;
    double im_first;
    double expected;
  } cases[] = {{MODE_PHUGOID, -0.2, 0.2}, {MODE_PHUGOID, 0.2, 0.2}, {MODE_DUTCH_ROLL, -1.5, 1.5},
               {MODE_SHORT_PERIOD, 2.5, 2.5}, {MODE_SHORT_PERIOD, -8.3, 8.3}};
  for (const CASE& c : cases) {
    STAB_POINT p;
    stab_fixture::set_root(p.Eigen, 0, c.mode, -0.1, c.im_first);
    stab_fixture::set_root(p.Eigen, 1, c.mode, -0.1, -c.im_first);
    STB_CHART_POINT out;
    int32_t found = 0;
    STB_RES_MAN::collect_mode_points(c.mode, &p, 1, &out, found);
    ASSERT_EQ(found, 1);
    EXPECT_DOUBLE_EQ(out.dIm, c.expected) << c.mode;
  }
}

TEST(CollectModePoints, TwoRealRootsOfOneCodeGiveTheFirst) {
  STAB_POINT p = point(90, 0, {{MODE_ROLL, -3, 0}, {MODE_ROLL, -7, 0}});
  STB_CHART_POINT out[1];
  int32_t found = 0;
  STB_RES_MAN::collect_mode_points(MODE_ROLL, &p, 1, out, found);
  ASSERT_EQ(found, 1);
  EXPECT_DOUBLE_EQ(out[0].dRe, -3);
  EXPECT_DOUBLE_EQ(out[0].dTHalf, std::log(2.0) / 3);
  EXPECT_DOUBLE_EQ(out[0].dPeriod, 0);
}

TEST(CollectModePoints, EmptyAndFailedRowsFindNothingAndLeaveTheBufferAlone) {
  std::vector<STAB_POINT> row = {point(50, 0, {{MODE_SPIRAL, 0.01, 0}}), point(60, 0, {{MODE_SPIRAL, 0.02, 0}})};
  for (STAB_POINT& p : row) p.iTrimFail = -1;
  struct CASE {
    const STAB_POINT* points;
    int32_t count;
  } cases[] = {{row.data(), 2}, {row.data(), 0}, {row.data(), -3}, {nullptr, 0}};
  for (const CASE& c : cases) {
    STB_CHART_POINT out[2];
    out[0].dTAS = out[1].dTAS = 777;
    int32_t found = 99;
    STB_RES_MAN::collect_mode_points(MODE_SPIRAL, c.points, c.count, out, found);
    EXPECT_EQ(found, 0) << c.count;
    EXPECT_EQ(out[0].dTAS, 777) << c.count;
    EXPECT_EQ(out[1].dTAS, 777) << c.count;
  }
  // A mode that no point carries.
  row[0].iTrimFail = row[1].iTrimFail = 0;
  STB_CHART_POINT out[2];
  int32_t found = 5;
  STB_RES_MAN::collect_mode_points(MODE_ROLL_SPIRAL, row.data(), 2, out, found);
  EXPECT_EQ(found, 0);
}

}  // namespace

// The other-roots list is the complement of the mode rows (plus the unstable
// roots): a root whose mode code an earlier root already has is listed, a
// pair once by its +Im member, a conjugate missing from the eight leaves its
// member standing alone.
TEST(StabOtherRoots, ListsEveryRootNoModeRowShows) {
  using stab_fixture::set_root;
  struct R {
    int mode;
    double re, im;
  };
  struct CASE {
    const char* name;
    std::vector<R> roots;  // exactly eight, in order
    std::vector<int> listed;
  };
  const R sp_p{MODE_SHORT_PERIOD, -1, 1.5}, sp_m{MODE_SHORT_PERIOD, -1, -1.5};
  const R ph_p{MODE_PHUGOID, -0.005, 0.07}, ph_m{MODE_PHUGOID, -0.005, -0.07};
  const R dr_p{MODE_DUTCH_ROLL, -0.4, 3.3}, dr_m{MODE_DUTCH_ROLL, -0.4, -3.3};
  const R roll{MODE_ROLL, -3.1, 0}, spiral{MODE_SPIRAL, -0.01, 0};
  const CASE cases[] = {
      {"all five modes", {sp_p, sp_m, ph_p, ph_m, dr_p, dr_m, roll, spiral}, {}},
      {"second Dutch roll root, conjugate not among the eight",
       {sp_p, sp_m, ph_p, ph_m, dr_p, dr_m, {MODE_DUTCH_ROLL, -11.6, 3.96}, spiral},
       {6}},
      {"second Dutch roll pair, -Im first",
       {sp_p, sp_m, ph_p, ph_m, dr_p, dr_m, {MODE_DUTCH_ROLL, -9, -2}, {MODE_DUTCH_ROLL, -9, 2}},
       {7}},
      {"lone -Im root of a taken code",
       {sp_p, sp_m, ph_p, ph_m, dr_p, dr_m, {MODE_SHORT_PERIOD, -7, -1}, roll},
       {6}},
      {"second real root of the roll code",
       {sp_p, sp_m, ph_p, ph_m, dr_p, dr_m, roll, {MODE_ROLL, -12, 0}},
       {7}},
      {"mode pair stored -Im first is shown",
       {sp_m, sp_p, ph_p, ph_m, dr_m, dr_p, roll, spiral},
       {}},
      {"unidentified pair once, unstable spiral though shown",
       {sp_p, sp_m, {MODE_UNIDENTIFIED, -0.2, 0.5}, {MODE_UNIDENTIFIED, -0.2, -0.5}, dr_p, dr_m, roll,
        {MODE_SPIRAL, 0.02, 0}},
       {2, 7}},
      {"unstable phugoid pair once",
       {sp_p, sp_m, {MODE_PHUGOID, 0.01, 0.1}, {MODE_PHUGOID, 0.01, -0.1}, dr_p, dr_m, roll, spiral},
       {2}},
  };
  for (const CASE& c : cases) {
    ASSERT_EQ(c.roots.size(), 8u) << c.name;
    STAB_POINT p;
    for (int j = 0; j < 8; ++j) set_root(p.Eigen, j, c.roots[j].mode, c.roots[j].re, c.roots[j].im);
    int index[8];
    const int n = stab_other_roots(p, index);
    EXPECT_EQ(std::vector<int>(index, index + n), c.listed) << c.name;
    // No root falls through: each is the chosen root of its mode's row (or
    // that root's conjugate), or is listed, or is a listed root's conjugate.
    for (int j = 0; j < 8; ++j) {
      const R& z = c.roots[j];
      bool seen = false;
      for (int k = 0; k < n; ++k)
        seen = seen || (c.roots[index[k]].re == z.re && std::fabs(c.roots[index[k]].im) == std::fabs(z.im));
      if (z.mode > 0) {
        STB_CHART_POINT row;
        int32_t found = 0;
        STB_RES_MAN::collect_mode_points(z.mode, &p, 1, &row, found);
        ASSERT_EQ(found, 1) << c.name;
        seen = seen || (row.dRe == z.re && std::fabs(row.dIm) == std::fabs(z.im));
      }
      EXPECT_TRUE(seen) << c.name << ": root " << j;
    }
  }
}

TEST(ChannelRoot, CharacteristicsAndStabilityAsThePointsOwnRoots) {
  STAB_POINT p;
  stab_fixture::set_root(p.Eigen, 0, MODE_SHORT_PERIOD, -2.0, 4.0);  // largest |lambda| of the eight
  struct CASE {
    double re, im;
    double ufreq, dampr, period, thalf;
    bool unstable;
  } cases[] = {
      // The remnant filter s^2 + 4.43 s + 10.24.
      {-2.215, 2.3095, std::hypot(2.215, 2.3095), 2.215 / std::hypot(2.215, 2.3095), units::kTwoPi / 2.3095,
       std::log(2.0) / 2.215, false},
      {1e-15, 0.0, 1e-15, 0.0, 0.0, HUGE_VAL, false},  // a frozen state: neutral
      {0.05, 0.0, 0.05, -1.0, 0.0, -std::log(2.0) / 0.05, true},
  };
  p.Eigen.nChannel = 3;
  for (int c = 0; c < 3; ++c) {
    p.Eigen.dChannelRe[c] = cases[c].re;
    p.Eigen.dChannelIm[c] = cases[c].im;
  }
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const STAB_ROOT r = stab_channel_root(p, c);
    EXPECT_EQ(r.dRe, cases[c].re);
    EXPECT_EQ(r.dIm, cases[c].im);
    EXPECT_NEAR(r.dUFreq, cases[c].ufreq, 1e-12);
    EXPECT_NEAR(r.dDampR, cases[c].dampr, 1e-12);
    EXPECT_NEAR(r.dPeriod, cases[c].period, 1e-12);
    if (std::isinf(cases[c].thalf)) {
      EXPECT_TRUE(std::isinf(r.dTHalf));
    } else {
      EXPECT_NEAR(r.dTHalf, cases[c].thalf, 1e-9);
    }
    EXPECT_EQ(r.bUnstable, cases[c].unstable);
  }
  // Out of range: nothing.
  EXPECT_EQ(stab_channel_root(p, 3).dUFreq, 0.0);
  EXPECT_EQ(stab_channel_root(p, -1).dUFreq, 0.0);
}

// Any unstable root of a closed-loop point counts, whichever kind: a mode
// row's root, a second root of a mode's code, an aircraft root no mode
// place took, or a channel root. A neutral root (zero within the point's
// rounding) does not. The note names the largest with its kind as the
// lists name it.
TEST(GridSummary, CountsEveryUnstableRootOfTheClosedLoopAndNamesTheLargestsKind) {
  using stab_fixture::set_root;
  struct EXTRA {
    double re, im;
    int aircraft;  // 1: the aircraft's root no mode place took; 0: a channel root
  };
  struct CASE {
    const char* name;
    int mode7;   // code of root 7 (a real root)
    double re7;  // and its real part
    std::vector<EXTRA> extra;
    bool unstable;
    double largest;
    const char* kind;
  };
  const CASE cases[] = {
      {"all stable, stable channel roots", MODE_SPIRAL, -0.01, {{-2.215, 2.3095, 0}, {-20.0, 0.0, 0}}, false, 0.0, ""},
      {"unstable channel root", MODE_SPIRAL, -0.01, {{-2.215, 2.3095, 0}, {9.1767, 38.3642, 0}}, true, 9.1767,
       "channel root"},
      {"channel root beats an unidentified aircraft root", MODE_SPIRAL, -0.01, {{1.3068, 22.75, 1}, {2.9552, 26.59, 0}},
       true, 2.9552, "channel root"},
      {"unidentified aircraft root beats a channel root", MODE_SPIRAL, -0.01, {{1.3068, 22.75, 1}, {0.5, 3.0, 0}}, true,
       1.3068, "unidentified"},
      {"unstable mode row beats a channel root", MODE_SPIRAL, 0.8, {{0.5, 3.0, 0}}, true, 0.8, "spiral"},
      {"second root of a mode's code is unidentified", MODE_ROLL, 0.7, {{0.5, 3.0, 0}}, true, 0.7, "unidentified"},
      {"neutral channel root", MODE_SPIRAL, -0.01, {{1e-15, 0.0, 0}}, false, 0.0, ""},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    STAB_POINT p;
    EIGEN_RESULT& e = p.Eigen;
    set_root(e, 0, MODE_SHORT_PERIOD, -2.0, 4.0);
    set_root(e, 1, MODE_SHORT_PERIOD, -2.0, -4.0);
    set_root(e, 2, MODE_PHUGOID, -0.005, 0.07);
    set_root(e, 3, MODE_PHUGOID, -0.005, -0.07);
    set_root(e, 4, MODE_DUTCH_ROLL, -0.4, 3.3);
    set_root(e, 5, MODE_DUTCH_ROLL, -0.4, -3.3);
    set_root(e, 6, MODE_ROLL, -3.1, 0.0);
    set_root(e, 7, c.mode7, c.re7, 0.0);
    e.iClosedLoop = 1;
    e.nChannel = static_cast<int32_t>(c.extra.size());
    for (size_t k = 0; k < c.extra.size(); ++k) {
      e.dChannelRe[k] = c.extra[k].re;
      e.dChannelIm[k] = c.extra[k].im;
      e.iChannelAircraft[k] = c.extra[k].aircraft;
    }
    // A second condition whose trim failed counts among those asked only.
    std::vector<STAB_POINT> points{p, STAB_POINT()};
    points[1].iTrimFail = 1;
    const STAB_GRID_SUMMARY s = stab_grid_summary(points.data(), 2);
    EXPECT_EQ(s.iAsked, 2);
    EXPECT_EQ(s.iValid, 1);
    EXPECT_EQ(s.iUnstable, c.unstable ? 1 : 0);
    const std::string notes = stab_grid_notes(s, 0);
    if (!c.unstable) {
      EXPECT_EQ(notes.find("unstable root at"), std::string::npos) << notes;
      continue;
    }
    EXPECT_DOUBLE_EQ(s.dMaxRe, c.largest);
    EXPECT_STREQ(stab_root_kind_name(s.iMaxReMode), c.kind);
    char line[160];
    std::snprintf(line, sizeof line, "unstable root at 1 of 2 conditions (largest %s 1/s, %s, doubles in %s s)\n",
                  stab_rate_text(c.largest).c_str(), c.kind, stab_doubling_time_text(std::log(2.0) / c.largest).c_str());
    EXPECT_NE(notes.find(line), std::string::npos) << notes;
    // A chart of one mode notes the same.
    EXPECT_NE(stab_grid_notes(s, MODE_PHUGOID).find(line), std::string::npos);
  }
}

// The note's largest root keeps at least two significant figures and its
// time to double two, at any speed of divergence: four decimals from 0.001
// 1/s up (+19.7497 1/s doubles in 0.035 s, not 0.0 s; a slow one 690 s,
// not 693.1 s nor 6.9e+02 s; a time that rounds up to the next decade
// (9.96 s) reads 10 s). A slower divergence never reads as neutral
// (+0.0000044, not +0.0000), and sizes no column could hold take the
// exponent form; the note is never cut.
TEST(GridSummary, TheNotesLargestRootAndTimeToDoubleKeepTheirSignificantFigures) {
  struct CASE {
    double re;  // the only unstable root, a channel root [1/s]
    const char* largest;
    const char* doubles;
  } const cases[] = {
      {19.7497, "+19.7497", "0.035"},
      {19.75, "+19.7500", "0.035"},
      {70.0, "+70.0000", "0.0099"},
      {std::log(2.0) / 0.0996, "+6.9593", "0.10"},
      {0.99, "+0.9900", "0.70"},
      {0.7, "+0.7000", "0.99"},
      {0.1118, "+0.1118", "6.2"},
      {std::log(2.0) / 9.96, "+0.0696", "10"},
      {0.0693, "+0.0693", "10"},
      {0.01, "+0.0100", "69"},
      {0.001, "+0.0010", "690"},
      {0.0001, "+0.00010", "6900"},
      {4.4e-6, "+0.0000044", "160000"},
      {3.57e296, "+3.6e+296", "1.9e-297"},
      {1e10, "+1.0e+10", "6.9e-11"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.re);
    STAB_POINT p = stab_fixture::grid(1, 1)[0];
    EIGEN_RESULT& e = p.Eigen;
    for (int j = 0; j < EIGEN_RESULT::kN; ++j) e.dRe[j] = -std::fabs(e.dRe[j]) - 0.1;
    e.iClosedLoop = 1;
    e.nChannel = 1;
    e.dChannelRe[0] = c.re;
    e.dChannelIm[0] = 0.0;
    e.iChannelAircraft[0] = 0;
    const STAB_GRID_SUMMARY s = stab_grid_summary(&p, 1);
    ASSERT_EQ(s.iUnstable, 1);
    const std::string line = std::string("unstable root at 1 of 1 conditions (largest ") + c.largest +
                             " 1/s, channel root, doubles in " + c.doubles + " s)\n";
    EXPECT_NE(stab_grid_notes(s, 0).find(line), std::string::npos) << stab_grid_notes(s, 0);
  }
}
