// The unit conversions of foundation/units.h against their definitions.
#include "foundation/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Units, AnglesAreTheInverseOfEachOtherAndMatchPi) {
  EXPECT_DOUBLE_EQ(180.0 * units::kDegToRad, std::acos(-1.0));
  EXPECT_DOUBLE_EQ(units::kRadToDeg * std::acos(-1.0), 180.0);
  EXPECT_NEAR(units::kDegToRad * units::kRadToDeg, 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(std::sin(30.0 * units::kDegToRad), 0.5);
}

TEST(Units, EnglishUnitsFromTheirDefinitions) {
  // 1 lbf = 1 lbm x standard gravity; 1 slug = 1 lbf s^2/ft.
  EXPECT_NEAR(units::kLbf_N, 4.4482216152605, 1e-13);
  EXPECT_NEAR(units::kSlug_kg, 4.4482216152605 / 0.3048, 1e-12);
  // 1 hp = 550 ft lbf/s.
  EXPECT_NEAR(units::kHp_W, 550.0 * units::kFt_m * units::kLbf_N, 1e-9);
  // 1 knot = 1 nautical mile (1852 m) per hour.
  EXPECT_NEAR(units::kKnot_m_s * 3600.0, 1852.0, 1e-9);
  EXPECT_NEAR(units::kKnot_m_s * units::kKnotsPerMs, 1.0, 1e-15);
}

TEST(Units, TheTwoGravitiesDifferInTheirLastDigit) {
  EXPECT_EQ(units::kStandardGravity_m_s2, 9.80665);
  EXPECT_NEAR(units::kStandardGravity_m_s2 - units::kPerfGravity_m_s2, 0.00015, 1e-12);
}

}  // namespace
