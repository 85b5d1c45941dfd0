// Artificial horizon geometry without a display: rotation sense, the
// half-disc filter, ladder and horizon positions, the symbol, pointer and
// corner masks in pixels.
#include "foundation/units.h"
#include "panels/art_horizon_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using units::kPi;
using units::kDegToRad;

// horizon_rotate and rotate_2d turn a point in opposite senses. For (1, 0) at 30°, horizon_rotate
// gives (0.866, 0.5) and rotate_2d gives (0.866, −0.5). The zero-roll case must leave (1, 1)
// unchanged.
TEST(HorizonGeometry, PositiveRollTurnsCounterClockwise) {
  struct CASE {
    double u, v, roll;
  } const cases[] = {{1, 0, 30 * kDegToRad}, {0, 1, 90 * kDegToRad}, {0.3, -0.4, -45 * kDegToRad}, {1, 1, 0}};
  for (const auto& c : cases) {
    const HORIZON_POINT p = horizon_rotate(HORIZON_POINT{c.u, c.v}, c.roll);
    // A counter-clockwise turn by roll (v upward): the polar angle grows by roll.
    const double r = std::hypot(c.u, c.v), a = std::atan2(c.v, c.u) + c.roll;
    EXPECT_NEAR(p.u, r * std::cos(a), 1e-12);
    EXPECT_NEAR(p.v, r * std::sin(a), 1e-12);
    // These are copies, because rotate_2d turns the two coordinates it is given in place.
    double p2 = c.u, q2 = c.v;
    rotate_2d(p2, q2, c.roll);  // the same turn in the other sense
    EXPECT_NEAR(p2, r * std::cos(std::atan2(c.v, c.u) - c.roll), 1e-12);
    EXPECT_NEAR(q2, r * std::sin(std::atan2(c.v, c.u) - c.roll), 1e-12);
  }
}

// The two horizon endpoints, passed in one order and then the other, pick the ground half and the
// sky half. At pitch ±90° the whole disc lies on one side, so one call returns all
// kHorizonDiscPoints and the other returns none.
TEST(HorizonGeometry, HalfDiscsKeepTheirSideOfTheHorizon) {
  struct CASE {
    const char* what;
    double roll, pitch;
    // A -1 selects the looser check below: more than 90 points on each side, each point on its own
    // side of centre row 75.
    int ground_points, sky_points;  // -1: some but not all
  } const cases[] = {
      {"level", 0, 0, -1, -1},
      {"pitch +90: sky only", 0, 90 * kDegToRad, 0, kHorizonDiscPoints},
      {"pitch -90: ground only", 0, -90 * kDegToRad, kHorizonDiscPoints, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HORIZON_POINT p1, p2;
    horizon_line(c.roll, c.pitch, &p1, &p2);
    HORIZON_PIXEL ground[kHorizonDiscPoints], sky[kHorizonDiscPoints];
    const int g = horizon_half_disc_points(p1, p2, kHorizonDiscRadius, 75, 75, 75, 75, ground);
    const int s = horizon_half_disc_points(p2, p1, kHorizonDiscRadius, 75, 75, 75, 75, sky);
    if (c.ground_points >= 0) {
      EXPECT_EQ(g, c.ground_points);
      EXPECT_EQ(s, c.sky_points);
    } else {
      EXPECT_GT(g, 90);
      EXPECT_GT(s, 90);
      // Pixel y grows downward, so ground points lie at or below the centre row.
      for (int i = 0; i < g; ++i) EXPECT_GE(ground[i].y, 75.0 - 1e-9);  // ground below the centre
      for (int i = 0; i < s; ++i) EXPECT_LE(sky[i].y, 75.0 + 1e-9);
    }
  }
}

// With a 30° roll and no pitch, the horizon is v = u·tan 30° ≈ 0.577u through the centre. Every
// ground point, even at radius 0.92, must lie on or below it: at u = 0.5 no higher than v ≈ 0.289.
TEST(HorizonGeometry, RolledHalfDiscLiesBelowTheTurnedLine) {
  const double roll = 30 * kDegToRad;
  HORIZON_POINT p1, p2;
  horizon_line(roll, 0, &p1, &p2);
  HORIZON_PIXEL ground[kHorizonDiscPoints];
  const int g = horizon_half_disc_points(p1, p2, 0.92, 75, 75, 75, 75, ground);
  ASSERT_GT(g, 0);
  for (int i = 0; i < g; ++i) {
    // This maps pixels back to unit coordinates: subtract the centre 75, divide by 75, and flip y
    // so v grows upward.
    const double u = (ground[i].x - 75) / 75, v = (75 - ground[i].y) / 75;
    EXPECT_LE(v, u * std::tan(roll) + 1e-9);  // below the line v = u tan(roll)
  }
}

// sin 10° ≈ 0.1736, so the horizon lies 75 × 0.1736 ≈ 13.02 pixels below centre. The rung with
// offset 0.16 sits at v ≈ 0.16 − 0.1736 = −0.0136, about one pixel low. It spans ±0.18 in u, with
// its from end on the right.
TEST(HorizonGeometry, PitchTenDegreesMovesHorizonAndLadder) {
  const double pitch = 10 * kDegToRad;
  HORIZON_POINT p1, p2;
  horizon_line(0, pitch, &p1, &p2);
  const double horizon_y = horizon_to_pixel(p1).y;
  EXPECT_NEAR(horizon_y, 75 + 75 * std::sin(pitch), 1e-9);
  EXPECT_EQ(std::lround(horizon_y - 75), 13);
  const HORIZON_RUNG ten = horizon_rung(0.18, 0.16, 0, pitch);
  EXPECT_EQ(std::lround(horizon_to_pixel(ten.from).y - 75), 1);
  EXPECT_NEAR(horizon_to_pixel(ten.from).x, 75 + 75 * 0.18, 1e-9);
  EXPECT_NEAR(horizon_to_pixel(ten.to).x, 75 - 75 * 0.18, 1e-9);
  // The labels sit outside the rung ends: 0.03 beyond the right end and 0.17 beyond the left. The
  // left label is also 0.06 below the rung.
  EXPECT_NEAR(ten.label_right.u, 0.21, 1e-12);
  EXPECT_NEAR(ten.label_left.u, -0.35, 1e-12);
  EXPECT_NEAR(ten.label_left.v, 0.16 - std::sin(pitch) - 0.06, 1e-12);
}

// Angles run clockwise from straight up, so 30° puts the inner end at 0.7·(sin 30°, cos 30°) =
// (0.35, 0.606). At 0° the outer end is at row 75 − 67.5 = 7.5.
TEST(HorizonGeometry, TicksAreMeasuredFromTheTopClockwise) {
  HORIZON_POINT from, to;
  horizon_tick(0.7, 0.9, 30 * kDegToRad, &from, &to);
  EXPECT_NEAR(from.u, 0.7 * 0.5, 1e-12);
  EXPECT_NEAR(from.v, 0.7 * std::sqrt(3.0) / 2, 1e-12);
  EXPECT_NEAR(to.u, 0.9 * 0.5, 1e-12);
  horizon_tick(0.75, 0.9, 0, &from, &to);
  EXPECT_EQ(horizon_to_pixel(to).y, 75 - 0.9 * 75);
}

TEST(HorizonGeometry, SymbolAndPointerAtZeroAngles) {
  HORIZON_PIXEL left[4], right[4];
  horizon_symbol(0, 0, left, right);
  const double l[4][2] = {{22, 75}, {22, 79}, {45, 79}, {67, 75}};
  const double r[4][2] = {{127, 75}, {127, 79}, {105, 79}, {82, 75}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(left[i].x, l[i][0]);
    EXPECT_EQ(left[i].y, l[i][1]);
    EXPECT_EQ(right[i].x, r[i][0]);
    EXPECT_EQ(right[i].y, r[i][1]);
  }
  HORIZON_PIXEL pointer[3];
  horizon_bank_pointer(0, pointer);
  EXPECT_EQ(pointer[0].x, 75);  // the tip meets the fixed index's tip (75, 18)
  EXPECT_EQ(pointer[0].y, 18);
  horizon_bank_pointer(90 * kDegToRad, pointer);  // turned a quarter counter-clockwise: tip to the left
  // At 90° the tip lands at column 75 − 56.25 = 18.75, and the expectation truncates it to 18.
  EXPECT_EQ(pointer[0].x, std::trunc(75 - 0.75 * 75));
}

// Fans 0 to 3 start at the top-right, top-left, bottom-left and bottom-right corners. Points 2 to
// kHorizonFanPoints − 2 lie on the 67.5-pixel circle.
TEST(HorizonGeometry, CornerMasksReachFromTheCircleToTheCorners) {
  const double corners[4][2] = {{150, 0}, {0, 0}, {0, 150}, {150, 150}};
  for (int k = 0; k < 4; ++k) {
    HORIZON_PIXEL fan[kHorizonFanPoints];
    ASSERT_EQ(horizon_corner_fan(k, fan), kHorizonFanPoints);
    EXPECT_EQ(fan[0].x, corners[k][0]);
    EXPECT_EQ(fan[0].y, corners[k][1]);
    for (int i = 2; i < kHorizonFanPoints - 1; ++i)
      EXPECT_NEAR(std::hypot(fan[i].x - 75, fan[i].y - 75), 67.5, 1e-9);
    // Each arc spans a quarter circle (50 steps of pi/100).
    const double a0 = std::atan2(75 - fan[2].y, fan[2].x - 75);
    const double a1 = std::atan2(75 - fan[kHorizonFanPoints - 2].y, fan[kHorizonFanPoints - 2].x - 75);
    // remainder folds the difference into −π..π, so an arc crossing ±π still counts: from π to
    // −π/2 the raw −3π/2 becomes π/2.
    EXPECT_NEAR(std::remainder(a1 - a0, 2 * kPi), kPi / 2, 1e-9) << k;
  }
  // Each fan's arc ends where the next one's starts, all the way round.
  for (int k = 0; k < 4; ++k) {
    HORIZON_PIXEL fan[kHorizonFanPoints], next[kHorizonFanPoints];
    horizon_corner_fan(k, fan);
    // (k + 1) % 4 wraps fan 3 back to fan 0, so the four arcs must close the ring.
    horizon_corner_fan((k + 1) % 4, next);
    EXPECT_NEAR(fan[kHorizonFanPoints - 2].x, next[2].x, 1e-9) << k;
    EXPECT_NEAR(fan[kHorizonFanPoints - 2].y, next[2].y, 1e-9) << k;
  }
}

}  // namespace
