// TARN and Performance on the same sample aircraft: TARN's envelope search
// (level trims of the full model) against Performance's point-mass
// computation on the performance data file that TARN writes for it. Where
// the two models differ the test computes the difference and shows that it
// accounts for the gap:
// - minimum speed: TARN's is the lowest level trim at the angle-of-attack
//   limit, where the thrust (along the body axis) carries part of the
//   weight, V^2 = 2 W / (rho S (CL + CD tan alpha)); Performance's is the
//   lift-only stall speed V^2 = 2 W / (rho S CLmax) while it still climbs
//   at CLmax. Where it does not, both are where the thrust meets the drag
//   on the slow side: Performance's with the weight on the lift alone,
//   TARN's with the thrust inclined by the trim's alpha,
//   q S CL = W - T sin(alpha) and q S CD = T cos(alpha);
// - maximum speed: both balance the same thrust table against the drag,
//   TARN's of the trimmed aircraft, Performance's of its drag polar; the
//   speeds differ as the square root of the two drag coefficients;
// - range and endurance of a propeller: Performance's propeller efficiency
//   against TARN's 0.8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "aircraft_data/perf_data.h"
#include "aircraft_data/thrust_data.h"
#include "analysis/drag_polar.h"
#include "analysis/envelope_search.h"
#include "foundation/atmosphere.h"
#include "performance/perf_data.h"
#include "performance/performance_calc.h"
#include "tests/analysis/analysis_sample.h"
#include "tests/support/test_support.h"

namespace {

constexpr double g = 9.80665;
constexpr double kTolerance = 0.03;

STD_ATMOSPHERE air(double H) {
  STD_ATMOSPHERE a;
  a.Compute(std::max(H, 10.0));
  return a;
}

// The slowest level flight on Performance's polar and thrust at H where
// the thrust, inclined by alpha [deg] to the flight path, balances the
// drag: q S CL = W - T sin(alpha), q S CD(CL) = T cos(alpha); found by a
// scan up from a third of the lift-only stall speed and a bisection of the
// first sign change. 0 when there is none below 3 x that speed.
double slow_thrust_limited_speed(PERFORMANCE_CALC& calc, PERF_DATA& pd, double H, double W, double alpha_deg) {
  const double rho = air(H).rho, S = pd.dSref;
  const double a = alpha_deg * 3.14159265358979323846 / 180.0;
  auto excess = [&](double V) {
    const double T = pd.AvailablePower(H, V);
    const double q = 0.5 * rho * V * V;
    return T * std::cos(a) - q * S * calc.PolarCD((W - T * std::sin(a)) / (q * S));
  };
  const double v_stall = std::sqrt(2 * W / (rho * S * pd.dCLmax));
  double lo = v_stall / 3;
  for (double v = lo + 0.05; v < 3 * v_stall; v += 0.05) {
    if (excess(v) < 0) {
      lo = v;
      continue;
    }
    if (v == lo + 0.05 && excess(lo) >= 0) return 0.0;  // no slow side to find
    double hi = v;
    for (int k = 0; k < 40; ++k) (excess(0.5 * (lo + hi)) < 0 ? lo : hi) = 0.5 * (lo + hi);
    return 0.5 * (lo + hi);
  }
  return 0.0;
}


struct SAMPLE {
  const char* folder;
  int engine;  // AIRPLANE_DATA::ENGINE_*
  double sfc;  // kg/(kW h) or kg/(daN h)
};

TEST(EnvelopeCrossTool, TarnAndPerformanceAgreeOnBothSamples) {
  const SAMPLE samples[] = {{"light/", AIRPLANE_DATA::ENGINE_PISTON_PROP, 0.25},
                            {"f16/", AIRPLANE_DATA::ENGINE_TURBO_FAN, 0.8}};
  for (const SAMPLE& sample : samples) {
    SCOPED_TRACE(sample.folder);
    auto data = analysis_sample::load(sample.folder);
    ASSERT_TRUE(data);
    AIRPLANE_DATA& a = data->Airplane;
    // The trim's mass is the take-off mass; a fifth of it fuel, 10 % reserve.
    const double m = a.Masses[0].M;
    a.dMaxTOMass = m;
    a.dFuelMass = 0.2 * m;
    a.dFuelReserve = 10;
    a.dSFC = sample.sfc;
    a.iEngineType = sample.engine;

    // Performance on the data file TARN writes.
    TARN_PERF_DATA written;
    PERF_DATA pd;
    PERFORMANCE_CALC calc;
    const std::string path = tarn_test::make_temp_dir("cross_tool") + "/test.txt";
    analysis_sample::quiet([&] {
      written.SetFromAircraft(*data, 1);
      EXPECT_EQ(written.WriteFile(path.c_str()), 0);
      EXPECT_EQ(pd.Read(path.c_str()), 0);
      calc.SetData(&pd);
      calc.Compute();
      return 0;
    });
    ASSERT_EQ(pd.iUsable, 1) << pd.cLoadError;
    ASSERT_EQ(calc.climbValid, 1) << calc.cStatus;
    ASSERT_EQ(calc.rangeValid, 1) << calc.cStatus;
    ASSERT_NEAR(pd.dMTOW, m, 1e-6 * m);
    const double S = pd.dSref;

    analysis_sample::RUNNER run(*data);
    for (double H : {0.0, 3000.0, 5000.0}) {
      SCOPED_TRACE(H);
      ENVELOPE_POINT lo, hi;
      ASSERT_EQ(analysis_sample::quiet([&] { return find_speed_limits(*run.runner, &lo, &hi, H, 0.0, 0); }), 1);
      const int i = static_cast<int>(std::find(calc.dAlt.begin(), calc.dAlt.end(), H) - calc.dAlt.begin());
      ASSERT_LT(i, calc.nAltitudes);
      const STD_ATMOSPHERE at = air(H);
      const double W = m * g, rho = at.rho;

      // Minimum speed: each tool's own closed form, the two differing by the
      // thrust's share of lift at the angle-of-attack limit.
      double cl_only, cl_thrust;
      analysis_sample::lift_at_alpha_max(a, lo.dMach, &cl_only, &cl_thrust);
      const double v_trim = std::sqrt(2 * W / (rho * S * cl_thrust));
      const double v_stall = std::sqrt(2 * W / (rho * S * pd.dCLmax));
      EXPECT_NEAR(pd.dCLmax, cl_only, kTolerance * cl_only);
      if (calc.dClimbR[i].back() > 0) {
        // Both at the angle-of-attack limit (Performance still climbs at CLmax).
        EXPECT_NEAR(lo.dTAS, v_trim, kTolerance * v_trim);
        EXPECT_NEAR(calc.dVVmin[i], v_stall, kTolerance * v_stall);
      } else {
        // Both short of thrust on the slow side of the drag curve. Solved
        // here on the same polar and thrust: with the weight on the lift
        // alone (Performance's model) and with the thrust inclined by
        // TARN's trim alpha at its minimum speed (TARN's model); each tool
        // agrees with its own, so the thrust's share of lift accounts for
        // the gap between them.
        const double v_lift_only = slow_thrust_limited_speed(calc, pd, H, W, 0.0);
        const double v_inclined = slow_thrust_limited_speed(calc, pd, H, W, lo.dAlpha);
        ASSERT_GT(v_lift_only, 0.0);
        ASSERT_GT(v_inclined, 0.0);
        EXPECT_NEAR(calc.dVVmin[i], v_lift_only, kTolerance * v_lift_only);
        EXPECT_NEAR(lo.dTAS, v_inclined, kTolerance * v_inclined);
        EXPECT_NEAR(lo.dTAS / calc.dVVmin[i], v_inclined / v_lift_only, kTolerance * v_inclined / v_lift_only);
      }
      if (std::string(sample.folder) == "light/") {
        EXPECT_NEAR(calc.dVVmin[i], lo.dTAS, kTolerance * lo.dTAS);
      }

      // Maximum speed: the same thrust on both sides (the table's Mach held
      // inside its grid), so the speeds differ as sqrt(CD_TARN / CD_polar).
      const double thrust = a.Thrust->Value(hi.dMach, std::max(H, 10.0));
      if (sample.engine % 2 == 1) {
        EXPECT_NEAR(pd.AvailablePower(H, hi.dTAS), thrust, 0.01 * thrust);
        const double q = 0.5 * rho * hi.dTAS * hi.dTAS;
        const double cd_trim = thrust / (q * S);  // the trim's drag at its maximum speed
        const double cd_polar = calc.PolarCD(W / (q * S));
        const double v_expected = hi.dTAS * std::sqrt(cd_trim / cd_polar);
        EXPECT_NEAR(calc.dVW0[i], v_expected, kTolerance * v_expected)
            << "TARN " << hi.dTAS << " Performance " << calc.dVW0[i];
      } else {
        EXPECT_NEAR(calc.dVW0[i], hi.dTAS, kTolerance * hi.dTAS);
      }
    }

    // Ceiling: TARN's refined envelope against Performance's bisection.
    const double step = std::string(sample.folder) == "light/" ? 1000.0 : 4000.0;
    const ENVELOPE_FILL f = analysis_sample::quiet([&] { return fill_envelope(*run.runner, step, 1, 0); });
    EXPECT_NEAR(f.ceiling, pd.dCeiling, kTolerance * pd.dCeiling);

    // Range and endurance at equal lift coefficient (equal speed and mass),
    // fuel and reserve, at sea level and the two altitudes; a propeller's by
    // the ratio of the two efficiencies (1 with a thrust-power table).
    ASSERT_NEAR(pd.dMFuel, a.dFuelMass, 1e-3);  // the file's three decimals
    ASSERT_DOUBLE_EQ(pd.dFuelReserve, a.dFuelReserve / 100);
    for (double H : {0.0, 3000.0, 5000.0}) {
      SCOPED_TRACE(testing::Message() << "range and endurance at " << H << " m");
      pd.dAltRE = H;
      analysis_sample::quiet([&] {
        calc.RangeIfClimbValid();
        return 0;
      });
      ASSERT_EQ(calc.rangeValid, 1);
      POLAR_DATA polar;
      analysis_sample::quiet([&] { return polar.Build(&a, 1, H); });
      const double rho = air(H).rho;
      for (int k = 2; k < calc.nCL; k += 4) {
        SCOPED_TRACE(calc.dCL[k]);
        const double V = calc.dVER[k];
        ASSERT_EQ(polar.RangeEndurance(rho, V), 0);
        const double ratio = sample.engine % 2 == 1 ? 1.0 : pd.PropEfficiency(V) / POLAR_DATA::kPropEfficiency;
        EXPECT_NEAR(calc.dRange[0][k], ratio * polar.dRangeCL, kTolerance * ratio * polar.dRangeCL);
        EXPECT_NEAR(calc.dEndur[0][k], ratio * polar.dEndurCL, kTolerance * ratio * polar.dEndurCL);
        EXPECT_NEAR(calc.dRange[1][k], ratio * polar.dRangeV1, kTolerance * ratio * polar.dRangeV1);
        EXPECT_NEAR(calc.dEndur[1][k], ratio * polar.dEndurV1, kTolerance * ratio * polar.dEndurV1);
      }
    }
  }
}

}  // namespace
