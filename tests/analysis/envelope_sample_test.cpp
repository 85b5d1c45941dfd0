// The envelope of the sample aircraft through their own executive: a band
// of trimmed airspeeds at several altitudes, closed at a ceiling, with the
// sea-level minimum speed at the stall speed of the sample's lift table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/envelope_search.h"
#include "foundation/atmosphere.h"
#include "tests/analysis/analysis_sample.h"

namespace {

constexpr double g = 9.80665;

// Share of the weight carried by the air at the maximum angle of attack of
// the first set, as a lift coefficient: with the thrust along the body x
// axis balancing the drag, L + T sin(alpha) = W and T cos(alpha) = D give
// CL + CD tan(alpha) (coefficients in velocity axes, rotated from body axes
// where the set is given so).
double cl_max(AIRPLANE_DATA& a, double mach) {
  AERO_SET& set = a.Aero[0];
  double v[kFlightVarCount] = {};
  v[FV_MACH] = mach;
  const double alpha = set.AeroData.AeroChar[AC_Alfa_max]->Value(v);
  v[FV_ALPHA_RAD] = alpha;
  v[FV_ALPHA_DEG] = alpha * 180.0 / 3.14159265358979323846;
  const double cz = set.AeroData.AeroChar[AC_Cz]->Value(v);
  const double cx = set.AeroData.AeroChar[AC_Cx]->Value(v);
  const double cl = set.AxisSystem == 1 ? cz : cz * std::cos(alpha) - cx * std::sin(alpha);
  const double cd = set.AxisSystem == 1 ? cx : cx * std::cos(alpha) + cz * std::sin(alpha);
  return cl + cd * std::tan(alpha);
}

TEST(EnvelopeSample, BandsCloseAtCeilingAndStallSpeedAtSeaLevel) {
  for (const char* folder : {"light/", "f16/"}) {
    SCOPED_TRACE(folder);
    auto data = analysis_sample::load(folder);
    ASSERT_TRUE(data);
    analysis_sample::RUNNER run(*data);
    const double step = std::string(folder) == "light/" ? 500.0 : 2000.0;
    const ENVELOPE_FILL f = analysis_sample::quiet([&] { return fill_envelope(*run.runner, step, 1, 0); });
    ASSERT_GE(f.levels, 3);
    for (int i = 0; i < f.levels; ++i) {
      EXPECT_LT(f.vmin[i].dTAS, f.vmax[i].dTAS) << i;
    }
    // Closed: the last row is shared by both curves, at the ceiling, above
    // the last full level.
    ASSERT_EQ(f.vmin.size(), static_cast<size_t>(f.levels) + 2);
    EXPECT_DOUBLE_EQ(f.vmin.back().dTAS, f.vmax.back().dTAS);
    EXPECT_GT(f.ceiling, f.vmin[f.levels - 1].dH - step);
    EXPECT_LT(f.ceiling, f.vmin[f.levels - 1].dH + step);

    STD_ATMOSPHERE atm;
    atm.Compute(10.0);
    const double m = data->Airplane.Masses[0].M;
    const double S = data->Airplane.Aero[0].S;
    const double vs = std::sqrt(2 * m * g / (atm.rho * S * cl_max(data->Airplane, f.vmin[0].dMach)));
    EXPECT_NEAR(f.vmin[0].dTAS, vs, 0.05 * vs);
  }
}

}  // namespace
