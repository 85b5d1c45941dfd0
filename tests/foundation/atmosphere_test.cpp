#include "foundation/atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Relative closeness.
::testing::AssertionResult RelNear(double got, double want, double rel) {
  if (std::fabs(got - want) <= rel * std::fabs(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " vs " << want << " (relative "
                                       << (got - want) / want << ", allowed " << rel << ")";
}

TEST(StdAtmosphere, NewObjectHoldsTheSeaLevelState) {
  STD_ATMOSPHERE atm;
  EXPECT_EQ(atm.T, 288.15);
  EXPECT_EQ(atm.p, 101325.0);
  EXPECT_DOUBLE_EQ(atm.rho, 101325.0 / (287.1 * 288.15));
  EXPECT_DOUBLE_EQ(atm.a, std::sqrt(1.4 * 287.1 * 288.15));
  EXPECT_EQ(atm.R, 287.1);
  EXPECT_EQ(atm.H_tropo, 11000.0);
  EXPECT_EQ(atm.dT_sl, 0.0);
}

TEST(StdAtmosphere, SeaLevelEvaluation) {
  STD_ATMOSPHERE atm;
  atm.Compute(0.0);
  EXPECT_EQ(atm.T, 288.15);
  EXPECT_DOUBLE_EQ(atm.p, 101325.0);
  EXPECT_DOUBLE_EQ(atm.rho, 1.2247989235549592);
  EXPECT_DOUBLE_EQ(atm.a, 340.3219225968259);
  EXPECT_DOUBLE_EQ(atm.mu, 1.7894e-5);
  EXPECT_DOUBLE_EQ(atm.nu, 1.7894e-5 / 1.2247989235549592);
}

TEST(StdAtmosphere, LayerBasesFollowFromTheLapseRates) {
  // Base values derived with R = 287.1 (six significant figures).
  struct Row {
    double H, T, p;
  };
  const Row rows[] = {
      {0, 288.15, 101325},     {11000, 216.65, 22637.61}, {20000, 216.65, 5477.50},
      {32000, 228.65, 868.694}, {47000, 270.65, 111.030},  {51000, 270.65, 67.0190},
      {71000, 214.65, 3.96299}, {84852, 186.946, 0.374148},
  };
  STD_ATMOSPHERE atm;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(atm.H_base[i], rows[i].H);
    EXPECT_TRUE(RelNear(atm.T_base[i], rows[i].T, 3e-6)) << i;
    EXPECT_TRUE(RelNear(atm.p_base[i], rows[i].p, 3e-6)) << i;
    // The same state from an evaluation at the base's geometric altitude.
    atm.Compute(atm.GeometricAltitude(rows[i].H));
    EXPECT_NEAR(atm.H, rows[i].H, 1e-7);
    EXPECT_TRUE(RelNear(atm.T, rows[i].T, 3e-6)) << i;
    EXPECT_TRUE(RelNear(atm.p, rows[i].p, 3e-6)) << i;
  }
  EXPECT_EQ(atm.T_upper[0], atm.T_base[7]);
  EXPECT_EQ(atm.p_upper[0], atm.p_base[7]);
}

TEST(StdAtmosphere, AgreesWithThePublished1976Atmosphere) {
  // U.S. Standard Atmosphere 1976 at 0, 11 and 20 km geopotential altitude.
  // The published tables use R = 287.05287 J/(kg K); this model uses 287.1,
  // 1.64e-4 larger. Temperatures do not depend on R. Pressure ratios are
  // exp(-(g0/R) * integral of dH/T), so their relative error is 1.64e-4 times
  // ln(p0/p): 2.5e-4 at 11 km, 4.8e-4 at 20 km. Density p/(R T) carries the
  // pressure error minus 1.64e-4, and the speed of sound sqrt(kappa R T) half
  // of it (8.2e-5). Hence 5e-4 for pressure and density, 1e-4 for the speed
  // of sound, and a tight bound for temperature.
  struct Published {
    double H_km, T, p, rho, a;
  };
  const Published rows[] = {
      {0, 288.15, 101325.0, 1.2250, 340.294},
      {11, 216.65, 22632.06, 0.36392, 295.070},
      {20, 216.65, 5474.889, 0.088035, 295.070},
  };
  STD_ATMOSPHERE atm;
  for (const Published& row : rows) {
    atm.Compute(atm.GeometricAltitude(row.H_km * 1000.0));
    EXPECT_NEAR(atm.T, row.T, 1e-9) << row.H_km;
    EXPECT_TRUE(RelNear(atm.p, row.p, 5e-4)) << row.H_km;
    EXPECT_TRUE(RelNear(atm.rho, row.rho, 5e-4)) << row.H_km;
    EXPECT_TRUE(RelNear(atm.a, row.a, 1e-4)) << row.H_km;
  }
  // 11 km geopotential is 11019.07 m geometric; the pressure there is that of
  // R = 287.1 (22637.61 Pa), not the published 22632 Pa.
  atm.Compute(11019.07);
  EXPECT_NEAR(atm.T, 216.65, 1e-3);
  EXPECT_NEAR(atm.p, 22637.61, 0.1);
  EXPECT_TRUE(RelNear(atm.mu, 1.7894e-5 * std::pow(216.65 / 288.15, 0.8), 1e-6));
}

TEST(StdAtmosphere, UpperTableIsInterpolatedAndHeldAbove220km) {
  STD_ATMOSPHERE atm;
  atm.Compute(atm.GeometricAltitude(95000.0));
  EXPECT_NEAR(atm.T, 220.0, 1e-9);
  EXPECT_NEAR(atm.p, 0.5 * (0.239980266 + 0.079993422), 1e-12);
  for (double H : {220000.0, 250000.0, 1e6}) {
    atm.Compute(atm.GeometricAltitude(H));
    EXPECT_NEAR(atm.T, 906.6, 1e-9) << H;
    EXPECT_NEAR(atm.p, 1.86651318e-5, 1e-15) << H;
  }
  // Within the layers above 20 km: 32000 to 47000 m has lapse 0.0028 K/m.
  atm.Compute(atm.GeometricAltitude(40000.0));
  EXPECT_NEAR(atm.T, 228.65 + 0.0028 * 8000.0, 1e-9);
  EXPECT_TRUE(RelNear(atm.p, atm.p_base[3] * std::pow(atm.T / 228.65, -9.80665 / (287.1 * 0.0028)),
                      1e-12));
}

TEST(StdAtmosphere, NonStandardDayMovesTheTroposphereOnly) {
  STD_ATMOSPHERE atm;
  atm.Compute(atm.GeometricAltitude(20000.0 + 1.0));
  const double p_above_standard = atm.p;

  EXPECT_NEAR(atm.SetConditions(0.0, 298.15, 101325.0), (298.15 - 216.65) / 0.0065, 1e-9);
  EXPECT_NEAR(atm.H_tropo, 12538.46, 0.01);
  EXPECT_NEAR(atm.dT_sl, 10.0, 1e-12);
  EXPECT_NEAR(atm.dp_sl, 0.0, 1e-9);
  atm.Compute(0.0);
  EXPECT_NEAR(atm.T, 298.15, 1e-12);
  EXPECT_NEAR(atm.p, 101325.0, 1e-9);
  atm.Compute(atm.GeometricAltitude(12000.0));
  EXPECT_NEAR(atm.T, 298.15 - 0.0065 * 12000.0, 1e-9);
  atm.Compute(atm.GeometricAltitude(13000.0));
  EXPECT_EQ(atm.T, 216.65);
  // Just below 20 km the pressure follows the warm day; just above it keeps
  // its standard value, so it jumps at 20 km.
  atm.Compute(atm.GeometricAltitude(20000.0));
  const double p_below = atm.p;
  atm.Compute(atm.GeometricAltitude(20000.0 + 1.0));
  EXPECT_DOUBLE_EQ(atm.p, p_above_standard);
  EXPECT_GT(p_below, 1.05 * p_above_standard);

  // Measured at altitude (the standard state at 1000 m geopotential): the
  // standard sea-level values are reconstructed, and the offsets are relative
  // to the previous call.
  STD_ATMOSPHERE standard;
  standard.Compute(standard.GeometricAltitude(1000.0));
  const double T_sl_before = atm.T_sl;
  atm.SetConditions(1000.0, standard.T, standard.p);
  EXPECT_NEAR(atm.T_sl, 288.15, 1e-9);
  EXPECT_NEAR(atm.p_sl, 101325.0, 1e-8);
  EXPECT_NEAR(atm.dT_sl, 288.15 - T_sl_before, 1e-9);
  EXPECT_NEAR(atm.H_tropo, 11000.0, 1e-8);
}

TEST(StdAtmosphere, AltitudeForDensity) {
  STD_ATMOSPHERE atm;
  atm.Compute(4000.0);
  const double rho4000 = atm.rho;
  STD_ATMOSPHERE other;
  const double h = other.AltitudeForDensity(rho4000, 0.0);
  EXPECT_NEAR(h, 4000.0, 1e-6);
  EXPECT_NEAR(other.rho, rho4000, 1e-12);
  // From above, into the isothermal layer.
  atm.Compute(15000.0);
  EXPECT_NEAR(other.AltitudeForDensity(atm.rho, 30000.0), 15000.0, 1e-6);
}

TEST(StdAtmosphere, TableHelpersInBothDirections) {
  STD_ATMOSPHERE atm;
  const double up[] = {0, 10, 20, 30};
  const double down[] = {30, 20, 10, 0};
  const double v[] = {1, 2, 4, 8};
  struct Case {
    double x;
    int up, down;
  };
  const Case cases[] = {{-5, 0, 2}, {0, 0, 2}, {10, 1, 2}, {15, 1, 1}, {30, 2, 0}, {40, 2, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(atm.FindInterval(up, 4, c.x), c.up) << c.x;
    EXPECT_EQ(atm.FindInterval(down, 4, c.x), c.down) << c.x;
  }
  EXPECT_EQ(atm.ClampToTable(down, 4, 45.0), 30.0);
  EXPECT_EQ(atm.ClampToTable(down, 4, -1.0), 0.0);
  EXPECT_DOUBLE_EQ(atm.TableValue(up, v, 4, 15.0, 0), 3.0);
  EXPECT_DOUBLE_EQ(atm.TableValue(up, v, 4, 40.0, 0), 8.0);
  EXPECT_DOUBLE_EQ(atm.TableValue(up, v, 4, 40.0, 1), 12.0);
}

}  // namespace
