// Drag polar fit and range and endurance by the three methods, against the
// parabolic polar the fixture tabulates and the Breguet integrals of that
// polar worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "aircraft_data/tarn_data.h"
#include "analysis/drag_polar.h"
#include "foundation/atmosphere.h"
#include "tests/analysis/polar_fixture.h"

namespace {

using polar_fixture::kPi;
using polar_fixture::POLAR_SHAPE;

constexpr double g = 9.80665;
const POLAR_SHAPE kClean{0.025, 7.5};
const POLAR_SHAPE kDirty{0.040, 6.0};

struct Aircraft {
  std::unique_ptr<TARN_DATA> data = std::make_unique<TARN_DATA>();
  AIRPLANE_DATA& a() { return data->Airplane; }
};

TEST(DragPolar, FitRecoversParabolaInEitherAxisSystem) {
  for (int axis : {1, 0}) {
    SCOPED_TRACE(axis);
    Aircraft ac;
    polar_fixture::fill_set(ac.a(), 0, kClean, axis);
    polar_fixture::set_range_inputs(ac.a(), 1200, 150, 10, 0.3, 0);
    POLAR_DATA polar;
    EXPECT_EQ(polar.Build(&ac.a(), 1, 1000.0), 0);
    EXPECT_NEAR(polar.dCD0, kClean.cd0, 1e-6);
    EXPECT_NEAR(polar.dARe, kClean.aspect_e, 1e-6);
    ASSERT_EQ(polar.iNoPoints, POLAR_DATA::kPoints);
    // Points from 13 deg down to -2 deg, lift descending; the zero-lift
    // point at 0 deg (its Mach iteration uses the smallest lift) is finite.
    for (int i = 0; i < POLAR_DATA::kPoints; ++i) {
      const double cl = polar_fixture::lift(13.0 - 0.5 * i);
      EXPECT_NEAR(polar.dCL[i], cl, 1e-12);
      EXPECT_NEAR(polar.dCD[i], polar_fixture::drag(kClean, cl), 1e-12);
    }
    STD_ATMOSPHERE atm;
    atm.Compute(1000.0);
    EXPECT_DOUBLE_EQ(polar.dRhoH, atm.rho);
    EXPECT_EQ(polar.iEngine, 2);
    EXPECT_DOUBLE_EQ(polar.dFuel, 150 * 0.9);
  }
}

TEST(DragPolar, SetTwoSelectsSecondSetAndOthersTheFirst) {
  Aircraft ac;
  polar_fixture::fill_set(ac.a(), 0, kClean, 1);
  polar_fixture::fill_set(ac.a(), 1, kDirty, 1);
  polar_fixture::set_range_inputs(ac.a(), 1200, 150, 10, 0.3, 0);
  const struct {
    int set;
    double cd0;
  } cases[] = {{1, kClean.cd0}, {2, kDirty.cd0}, {0, kClean.cd0}, {3, kClean.cd0}};
  for (const auto& c : cases) {
    POLAR_DATA polar;
    polar.Build(&ac.a(), c.set, 0.0);
    EXPECT_NEAR(polar.dCD0, c.cd0, 1e-9) << "set " << c.set;
  }
}

TEST(DragPolar, BuildLeavesInterpolationOptionsAsFound) {
  Aircraft ac;
  polar_fixture::fill_set(ac.a(), 0, kClean, 1);
  polar_fixture::set_range_inputs(ac.a(), 1200, 150, 10, 0.3, 0);
  for (int i = 0; i < 20; ++i) ac.a().Aero[0].Interp.Opt[i] = 1;
  POLAR_DATA polar;
  polar.Build(&ac.a(), 1, 0.0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ac.a().Aero[0].Interp.Opt[i], 1) << i;
  EXPECT_NE(ac.a().Aero[0].AeroData.AeroChar[AC_Cz]->iExtr[0], 0);
}

// Breguet integrals of the parabolic polar, from the fuel flow of a jet
// (SFC per thrust, kg/(daN h)) or a propeller (SFC per shaft power, kg/(kW h),
// efficiency 0.8).
struct Breguet {
  double range[3];  // [km]: CL const, V const, V const
  double endur[3];  // [h]
};

Breguet breguet(const POLAR_SHAPE& p, bool jet, double sfc, double m0, double m1, double rho, double V,
                double S) {
  const double k = 1.0 / (kPi * p.aspect_e);
  const double cl = 2.0 * m0 * g / (rho * S * V * V);
  const double cd = p.cd0 + k * cl * cl;
  const double qS = 0.5 * rho * V * V * S;
  // Integral of dm / D(m) at constant airspeed, D = qS CD0 + k (m g)^2 / qS.
  const double a = qS * p.cd0, b = k * g * g / qS;
  const double int_dm_over_drag = (std::atan(m0 * std::sqrt(b / a)) - std::atan(m1 * std::sqrt(b / a))) /
                                  std::sqrt(a * b);
  Breguet r{};
  if (jet) {
    const double ct = sfc / (10.0 * 3600.0);  // kg/(N s)
    r.endur[0] = cl / cd / (ct * g) * std::log(m0 / m1) / 3600.0;
    r.range[0] = 2.0 * std::sqrt(2.0 * cl / (rho * S * g)) * (std::sqrt(m0) - std::sqrt(m1)) / (ct * cd) / 1000.0;
    r.endur[1] = int_dm_over_drag / ct / 3600.0;
  } else {
    const double cp = sfc / (1000.0 * 3600.0);  // kg/(W s)
    const double eta = 0.8;
    r.range[0] = eta / (cp * g) * cl / cd * std::log(m0 / m1) / 1000.0;
    r.endur[0] = eta / cp * std::pow(cl, 1.5) / cd * std::sqrt(rho * S / 2.0) * std::pow(g, -1.5) * 2.0 *
                 (1.0 / std::sqrt(m1) - 1.0 / std::sqrt(m0)) / 3600.0;
    r.endur[1] = eta / (cp * V) * int_dm_over_drag / 3600.0;
  }
  r.range[1] = V * r.endur[1] * 3.6;
  r.endur[2] = r.endur[1];
  r.range[2] = r.range[1];
  return r;
}

TEST(RangeEndurance, ThreeMethodsMatchBreguetForParabolicPolar) {
  const struct {
    int engine_type;
    double m0, fuel, sfc, H, V;
  } cases[] = {
      {0, 1200, 180, 0.30, 1500, 60},   // turbo prop
      {2, 1200, 300, 0.25, 0, 45},      // piston prop, slow
      {1, 9000, 2500, 0.80, 6000, 180}, // turbo jet
      {3, 9000, 1000, 0.60, 9000, 240}, // turbo fan, low lift
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.engine_type);
    Aircraft ac;
    polar_fixture::fill_set(ac.a(), 0, kClean, 1);
    polar_fixture::set_range_inputs(ac.a(), c.m0, c.fuel, 0.0, c.sfc, c.engine_type);
    POLAR_DATA polar;
    ASSERT_EQ(polar.Build(&ac.a(), 1, c.H), 0);
    ASSERT_EQ(polar.RangeEndurance(polar.dRhoH, c.V), 0);
    const Breguet b = breguet(kClean, c.engine_type % 2 == 1, c.sfc, c.m0, c.m0 - c.fuel, polar.dRhoH, c.V,
                              polar_fixture::kArea_m2);
    // The closed form of the fitted polar is exact; the other two read the
    // 31 points by linear interpolation, whose chords lie a little above
    // the parabola.
    EXPECT_NEAR(polar.dRangeV1, b.range[1], 1e-8 * b.range[1]);
    EXPECT_NEAR(polar.dEndurV1, b.endur[1], 1e-8 * b.endur[1]);
    EXPECT_NEAR(polar.dRangeCL, b.range[0], 2e-3 * b.range[0]);
    EXPECT_NEAR(polar.dEndurCL, b.endur[0], 2e-3 * b.endur[0]);
    EXPECT_NEAR(polar.dRangeV2, b.range[2], 2e-3 * b.range[2]);
    EXPECT_NEAR(polar.dEndurV2, b.endur[2], 2e-3 * b.endur[2]);
    EXPECT_GT(polar.dRangeV1, 0.0);
  }
}

TEST(RangeEndurance, SimpsonRuleAgreesWithFineQuadrature) {
  Aircraft ac;
  polar_fixture::fill_set(ac.a(), 0, kClean, 1);
  polar_fixture::set_range_inputs(ac.a(), 1000, 200, 0, 0.3, 1);
  POLAR_DATA polar;
  polar.Build(&ac.a(), 1, 0.0);
  polar.dRhoH = 1.225;
  polar.dVel = 70.0;
  // SpecificRange(m) = (CL/CD)/(m g SFC) with CD read from the polar;
  // Simpson with 2n = 200 against 200000 midpoints.
  const double a = 800.0, b = 1000.0;
  double reference = 0.0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    const double m = a + (i + 0.5) * (b - a) / n;
    const double cl = 2.0 * m * g / (polar.dRhoH * polar.dS * polar.dVel * polar.dVel);
    const double cd = polar.PolarCD(cl);
    reference += cl / cd / (m * g * 0.3) * (b - a) / n;
  }
  EXPECT_NEAR(polar.IntegrateSpecificRange(a, b, 100), reference, 1e-7 * reference);
}

TEST(RangeEndurance, NoUsableFuelGivesZeros) {
  for (int engine : {0, 1}) {
    Aircraft ac;
    polar_fixture::fill_set(ac.a(), 0, kClean, 1);
    polar_fixture::set_range_inputs(ac.a(), 1200, 0.0, 10, 0.3, engine);
    POLAR_DATA polar;
    polar.Build(&ac.a(), 1, 0.0);
    polar.dRangeCL = polar.dEndurV2 = 99.0;
    EXPECT_EQ(polar.RangeEndurance(polar.dRhoH, 60.0), 0);
    for (double v : {polar.dRangeCL, polar.dRangeV1, polar.dRangeV2, polar.dEndurCL, polar.dEndurV1,
                     polar.dEndurV2})
      EXPECT_EQ(v, 0.0);
  }
}

// Inputs that make no range are refused with the Range tab's field named,
// as the performance data file's reader refuses them: the whole fuel mass
// must stay below the take-off mass whatever the reserve, although only
// the usable part is burnt.
TEST(RangeEndurance, RefusesNonPhysicalInputs) {
  const struct {
    const char* what;
    double m0, fuel, reserve, sfc;
    const char* said;
  } cases[] = {
      {"zero take-off mass", 0.0, 0.0, 0.0, 0.3, "Max TO mass (0 kg) refused: it must be positive"},
      {"negative take-off mass", -100.0, 10.0, 0.0, 0.3, "Max TO mass (-100 kg) refused: it must be positive"},
      {"fuel equal to mass", 1000.0, 1000.0, 0.0, 0.3,
       "Fuel mass (1000 kg) refused: it must be below the Max TO mass (1000 kg)"},
      {"fuel above mass", 1000.0, 1500.0, 0.0, 0.3,
       "Fuel mass (1500 kg) refused: it must be below the Max TO mass (1000 kg)"},
      {"fuel equal to mass, 10 % reserve", 9295.44, 9295.44, 10.0, 0.3,
       "Fuel mass (9295.44 kg) refused: it must be below the Max TO mass (9295.44 kg)"},
      {"fuel above mass, 10 % reserve", 9295.44, 10000.0, 10.0, 0.3,
       "Fuel mass (10000 kg) refused: it must be below the Max TO mass (9295.44 kg)"},
      {"fuel above mass, usable part well below it", 9295.44, 10000.0, 90.0, 0.3,
       "Fuel mass (10000 kg) refused: it must be below the Max TO mass (9295.44 kg)"},
      {"negative fuel", 1000.0, -1.0, 0.0, 0.3, "Fuel mass (-1 kg) refused: it must not be negative"},
      {"reserve above all the fuel", 1000.0, 500.0, 150.0, 0.3,
       "Fuel reserve [%] refused: it leaves -250 kg of usable fuel, which must be from 0 up to below the Max TO "
       "mass"},
      {"zero SFC", 1000.0, 100.0, 0.0, 0.0, "Current SFC (0) refused: it must be positive"},
      {"negative SFC", 1000.0, 100.0, 0.0, -0.2, "Current SFC (-0.2) refused: it must be positive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Aircraft ac;
    polar_fixture::fill_set(ac.a(), 0, kClean, 1);
    polar_fixture::set_range_inputs(ac.a(), c.m0, c.fuel, c.reserve, c.sfc, 1);
    POLAR_DATA polar;
    polar.Build(&ac.a(), 1, 0.0);
    char why[240] = "";
    EXPECT_EQ(polar.CheckInputs(why, sizeof why), -1);
    EXPECT_STREQ(why, c.said);
    EXPECT_EQ(polar.RangeEndurance(1.2, 60.0), -1);
    for (double v : {polar.dRangeCL, polar.dRangeV1, polar.dRangeV2, polar.dEndurCL, polar.dEndurV1,
                     polar.dEndurV2})
      EXPECT_EQ(v, 0.0);
  }
  // Just below the take-off mass the whole fuel is accepted.
  Aircraft ac;
  polar_fixture::fill_set(ac.a(), 0, kClean, 1);
  polar_fixture::set_range_inputs(ac.a(), 9295.44, 9295.0, 10.0, 0.3, 1);
  POLAR_DATA polar;
  polar.Build(&ac.a(), 1, 0.0);
  EXPECT_EQ(polar.CheckInputs(nullptr, 0), 0);
}

}  // namespace
