// The speed-limit search and the envelope column against an aircraft whose
// trim status has a closed form: no trim below the stall speed, thrust to
// spare while the parabolic-polar drag is below the available thrust.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/envelope_search.h"
#include "tests/analysis/model_trim_source.h"

namespace {

using model_trim_source::MODEL_SOURCE;
using model_trim_source::kScaleHeight;
constexpr double g = model_trim_source::g;

TEST(SpeedLimits, FindsStallAndThrustLimitedSpeeds) {
  for (double H : {0.0, 2000.0, 4000.0}) {
    SCOPED_TRACE(H);
    MODEL_SOURCE m;
    ENVELOPE_POINT lo, hi;
    ASSERT_EQ(find_speed_limits(m, &lo, &hi, H, 0.0, 0), 1);
    ASSERT_DOUBLE_EQ(m.vmin(H), m.stall(H));  // stall-limited at these altitudes
    EXPECT_NEAR(lo.dTAS, m.stall(H), 0.2);
    EXPECT_NEAR(hi.dTAS, m.vmax(H), 0.2);
    EXPECT_LT(lo.dTAS, hi.dTAS);
    EXPECT_DOUBLE_EQ(lo.dH, std::max(H, 10.0));
    EXPECT_GT(m.polls, 0);
  }
}

// From any start speed the same band: below it, inside it, just above its
// lower edge and just below its upper edge, at altitudes up to a few metres
// under the ceiling where the band is a few m/s wide and lies above a
// region short of thrust (the back side of the drag curve).
TEST(SpeedLimits, SameBandFromAnyStartSpeed) {
  MODEL_SOURCE probe;
  const double top = probe.ceiling();
  for (double H : {0.0, 3000.0, top - 300.0, top - 20.0, top - 2.0}) {
    const double lo_ref = probe.vmin(H), hi_ref = probe.vmax(H);
    for (double start : {0.0, lo_ref - 0.05, lo_ref + 0.5, hi_ref - 1.0, 2.0 * hi_ref}) {
      SCOPED_TRACE(testing::Message() << "H " << H << " start " << start);
      MODEL_SOURCE m;
      ENVELOPE_POINT lo, hi;
      ASSERT_EQ(find_speed_limits(m, &lo, &hi, H, start, 0), 1);
      EXPECT_NEAR(lo.dTAS, lo_ref, 0.2);
      EXPECT_NEAR(hi.dTAS, hi_ref, 0.2);
      EXPECT_LT(m.speeds.size(), static_cast<size_t>(ENVELOPE_SEARCH::kMaxTrims));
    }
  }
  // Above the ceiling nothing, from any start.
  for (double start : {0.0, 40.0, 80.0, 300.0}) {
    MODEL_SOURCE m;
    ENVELOPE_POINT lo, hi;
    EXPECT_EQ(find_speed_limits(m, &lo, &hi, top + 5.0, start, 0), -1) << start;
  }
}

// A walk that steps from "not trimmed" straight to "short of thrust" over a
// band narrower than its step halves the interval between them.
TEST(SpeedLimits, JumpOverANarrowBandIsHalved) {
  MODEL_SOURCE m;
  m.cl_max = 0.8;  // stall just below the best-speed: no back-side region
  const double H = m.ceiling() - 5.0;
  ASSERT_LT(m.vmax(H) - m.vmin(H), 7.5);
  // The first two trims from a start 5 m/s below the stall: -1, then 0.
  const double start = m.stall(H) - 5.0;
  ENVELOPE_POINT lo, hi;
  ASSERT_EQ(find_speed_limits(m, &lo, &hi, H, start, 0), 1);
  ASSERT_GE(m.statuses.size(), 2u);
  EXPECT_EQ(m.statuses[0], -1);
  EXPECT_EQ(m.statuses[1], 0);
  EXPECT_NEAR(lo.dTAS, m.vmin(H), 0.2);
  EXPECT_NEAR(hi.dTAS, m.vmax(H), 0.2);
}

TEST(SpeedLimits, FirstStepsFollowStartSpeedAndFirstStatus) {
  const struct {
    double start, H;
    double first, second;  // speeds of the first two trims
  } cases[] = {
      {0.0, 0.0, 15.0, 22.5},     // start below 15: 15, failed (stall ~26), upward by 7.5
      {8.0, 0.0, 15.0, 22.5},
      {60.0, 0.0, 60.0, 45.0},    // trimmed: downward by 15
      {120.0, 0.0, 120.0, 105.0}, // short of thrust (vmax ~ 100): downward as well
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    MODEL_SOURCE m;
    ENVELOPE_POINT lo, hi;
    find_speed_limits(m, &lo, &hi, c.H, c.start, 0);
    ASSERT_GE(m.speeds.size(), 2u);
    EXPECT_DOUBLE_EQ(m.speeds[0], c.first);
    EXPECT_DOUBLE_EQ(m.speeds[1], c.second);
  }
}

TEST(SpeedLimits, NoEquilibriumLeavesRowsUntouched) {
  MODEL_SOURCE m;
  m.thrust0 = 100.0;  // never enough thrust
  ENVELOPE_POINT lo, hi;
  lo.dTAS = hi.dTAS = 123.0;
  EXPECT_EQ(find_speed_limits(m, &lo, &hi, 0.0, 0.0, 0), -1);
  EXPECT_EQ(lo.dTAS, 123.0);
  EXPECT_EQ(hi.dTAS, 123.0);
}

TEST(SpeedLimits, UnlimitedThrustEndsAsVmaxProblemWithBoundedTrims) {
  MODEL_SOURCE m;
  m.unlimited = true;
  ENVELOPE_POINT lo, hi;
  EXPECT_EQ(find_speed_limits(m, &lo, &hi, 0.0, 0.0, 0), 0);
  EXPECT_EQ(hi.dTAS, lo.dTAS);
  EXPECT_EQ(hi.dH, lo.dH);
  EXPECT_NEAR(lo.dTAS, m.stall(0.0), 0.2);
  EXPECT_LT(m.speeds.size(), static_cast<size_t>(2 * ENVELOPE_SEARCH::kMaxTrims));
  for (double v : m.speeds) EXPECT_LE(v, 2 * ENVELOPE_SEARCH::kVmaxCeiling_m_s);
}

TEST(EnvelopeFill, AltitudeStepOutsideOneMetreAndTheTopIsRefused) {
  const struct {
    double step;
    bool taken;
  } cases[] = {{0.5, false},    {0.0, false},     {-500.0, false}, {std::numeric_limits<double>::quiet_NaN(), false},
               {20000.5, false}, {1.0, true},      {500.0, true},   {20000.0, true}};
  for (const auto& c : cases) EXPECT_EQ(envelope_step_ok(c.step), c.taken) << c.step;

  // A refused step searches nothing and fills nothing.
  MODEL_SOURCE m;
  const ENVELOPE_FILL f = fill_envelope(m, 0.5, 1, 0);
  EXPECT_EQ(f.levels, 0);
  EXPECT_TRUE(f.vmin.empty());
  EXPECT_TRUE(m.speeds.empty());
}

TEST(EnvelopeFill, ClosesAtTheoreticalCeiling) {
  MODEL_SOURCE m;
  // Ceiling where the available thrust equals the least drag 2 W sqrt(CD0 k).
  const double sigma = 2 * m.mass * g * std::sqrt(m.cd0 * m.k) / m.thrust0;
  const double ceiling = -kScaleHeight * std::log(sigma);
  std::vector<std::string> texts;
  const ENVELOPE_FILL f = fill_envelope(m, 500.0, 1, 0, [&](const char* t, int) { texts.emplace_back(t); });
  ASSERT_EQ(f.vmin.size(), static_cast<size_t>(f.levels) + 2);
  EXPECT_EQ(f.levels, static_cast<int>(ceiling / 500.0) + 1);
  for (int i = 0; i < f.levels; ++i) {
    EXPECT_DOUBLE_EQ(f.vmin[i].dH, std::max(500.0 * i, 10.0));
    EXPECT_LT(f.vmin[i].dTAS, f.vmax[i].dTAS);
  }
  // The two curves meet in the closing row.
  const ENVELOPE_POINT& a = f.vmin.back();
  const ENVELOPE_POINT& b = f.vmax.back();
  EXPECT_DOUBLE_EQ(a.dTAS, b.dTAS);
  EXPECT_DOUBLE_EQ(a.dTAS, 0.5 * (f.vmin[f.levels].dTAS + f.vmax[f.levels].dTAS));
  EXPECT_NEAR(f.ceiling, ceiling, 0.03 * ceiling);
  EXPECT_GT(f.ceiling, 500.0 * (f.levels - 1));
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "");
  EXPECT_EQ(texts[1], "Computed 2 %");  // (0 + 1) * 100 / 40
  EXPECT_EQ(texts.back().rfind("Refining ", 0), 0u);
}

TEST(EnvelopeFill, WithoutRefiningStopsAtLastFoundLevel) {
  MODEL_SOURCE m;
  const ENVELOPE_FILL f = fill_envelope(m, 1000.0, 0, 0);
  ASSERT_GT(f.levels, 0);
  EXPECT_EQ(f.vmin.size(), static_cast<size_t>(f.levels));
  // The next level up has no trimmed band.
  MODEL_SOURCE probe;
  ENVELOPE_POINT lo, hi;
  EXPECT_NE(find_speed_limits(probe, &lo, &hi, 1000.0 * f.levels, f.vmin.back().dTAS, 0), 1);
}

}  // namespace
