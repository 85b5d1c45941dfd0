// The envelope of the sample aircraft through their own executive: a band
// of trimmed airspeeds at several altitudes, the same from any start speed,
// closed at a ceiling where the best-speed trim runs out of thrust, with
// the sea-level minimum speed at the stall speed of the sample's lift
// table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/thrust_data.h"
#include "analysis/envelope_out_data.h"
#include "analysis/envelope_search.h"
#include "analysis/envelope_trim.h"
#include "foundation/atmosphere.h"
#include "foundation/units.h"
#include "tests/analysis/analysis_sample.h"
#include "tests/support/test_support.h"

namespace {

constexpr double g = 9.80665;

// Share of the weight carried by the air at the maximum angle of attack of
// the first set, as a lift coefficient: with the thrust along the body x
// axis balancing the drag, L + T sin(alpha) = W and T cos(alpha) = D give
// CL + CD tan(alpha).
double cl_max(AIRPLANE_DATA& a, double mach) {
  double lift_only = 0, with_thrust = 0;
  analysis_sample::lift_at_alpha_max(a, mach, &lift_only, &with_thrust);
  return with_thrust;
}

// Largest excess thrust over level-flight trims at H [N]: trims every
// `dv` m/s over [v1, v2], then the vertex of the parabola through the best
// trim and its neighbours.
double best_excess(TRIM_SOURCE& source, double H, double v1, double v2, double dv) {
  std::vector<double> e;
  for (double v = v1; v <= v2 + 1e-9; v += dv) {
    TRIM_POINT p;
    const int32_t s = source.TrimPoint(v, H, 0, &p);
    e.push_back(s >= 0 ? p.dThrustExcess : -1e30);
  }
  const size_t k = static_cast<size_t>(std::max_element(e.begin(), e.end()) - e.begin());
  if (k == 0 || k + 1 == e.size() || e[k - 1] < -1e29 || e[k + 1] < -1e29) return e[k];
  const double a = e[k - 1], b = e[k], c = e[k + 1];
  const double den = a - 2 * b + c;
  return den < 0 ? b - (c - a) * (c - a) / (8 * den) : b;
}

// The same band from any start speed: from rest, from just below and just
// above the minimum speed and from just below the maximum.
TEST(EnvelopeSample, SameLimitsFromAnyStartSpeed) {
  const struct {
    const char* folder;
    double H[3];
  } samples[] = {{"light/", {0.0, 3500.0, 6500.0}}, {"f16/", {0.0, 6000.0, 12000.0}}};
  for (const auto& sample : samples) {
    auto data = analysis_sample::load(sample.folder);
    ASSERT_TRUE(data);
    analysis_sample::RUNNER run(*data);
    for (double H : sample.H) {
      ENVELOPE_POINT lo, hi;
      ASSERT_EQ(analysis_sample::quiet([&] { return find_speed_limits(*run.runner, &lo, &hi, H, 0.0, 0); }), 1)
          << sample.folder << H;
      for (double start : {lo.dTAS - 0.05, lo.dTAS + 0.5, hi.dTAS - 1.0}) {
        SCOPED_TRACE(testing::Message() << sample.folder << " H " << H << " start " << start);
        ENVELOPE_POINT lo2, hi2;
        ASSERT_EQ(
            analysis_sample::quiet([&] { return find_speed_limits(*run.runner, &lo2, &hi2, H, start, 0); }), 1);
        EXPECT_NEAR(lo2.dTAS, lo.dTAS, 0.2);
        EXPECT_NEAR(hi2.dTAS, hi.dTAS, 0.2);
      }
    }
  }
}

// The Mach limit of the samples' data is the last Mach node of their thrust
// tables (their coefficient tables have no Mach axis); the F-16's sea-level
// maximum speed already lies beyond it.
TEST(EnvelopeSample, DataMachLimitIsTheThrustTablesLastNode) {
  for (const char* folder : {"light/", "f16/"}) {
    SCOPED_TRACE(folder);
    auto data = analysis_sample::load(folder);
    ASSERT_TRUE(data);
    const THRUST_DATA& t = *data->Airplane.Thrust;
    ASSERT_EQ(t.ParX, FV_MACH);
    EXPECT_DOUBLE_EQ(data_mach_limit(&data->Airplane, 0), t.dTab_X[t.NX - 1]);
  }
  auto f16 = analysis_sample::load("f16/");
  analysis_sample::RUNNER run(*f16);
  ENVELOPE_POINT lo, hi;
  ASSERT_EQ(analysis_sample::quiet([&] { return find_speed_limits(*run.runner, &lo, &hi, 0.0, 0.0, 0); }), 1);
  EXPECT_GT(hi.dMach, data_mach_limit(&f16->Airplane, 0));
}

// Each envelope row carries the angle of attack of its trim: at the
// minimum speed the sample's alpha limit, at the maximum speed the angle
// whose lift carries the weight. The samples' aero tables end at the last
// angle-of-attack node named in data/README.md, which no trim of theirs
// passes; a set whose limit lies beyond it gives minimum-speed rows beyond
// the data, and the results file says so on those rows.
TEST(EnvelopeSample, RowsCarryTheTrimAngleOfAttackAndTheDataLimit) {
  const struct {
    const char* folder;
    double last_alpha_node;  // deg
  } samples[] = {{"light/", 15.0}, {"f16/", 45.0}};
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample.folder);
    auto data = analysis_sample::load(sample.folder);
    ASSERT_TRUE(data);
    AIRPLANE_DATA& a = data->Airplane;
    EXPECT_DOUBLE_EQ(data_alpha_limit(&a, 0), sample.last_alpha_node);
    double v[kFlightVarCount] = {};
    const double alpha_max = a.Aero[0].AeroData.AeroChar[AC_Alfa_max]->Value(v) * units::kRadToDeg;
    analysis_sample::RUNNER run(*data);
    ENVELOPE_POINT lo, hi;
    ASSERT_EQ(analysis_sample::quiet([&] { return find_speed_limits(*run.runner, &lo, &hi, 0.0, 0.0, 0); }), 1);
    // The minimum speed trims just inside the alpha limit (within the
    // search's last speed step).
    EXPECT_LE(lo.dAlpha, alpha_max + 1e-6);
    EXPECT_GT(lo.dAlpha, alpha_max - 0.5);
    EXPECT_LE(lo.dAlpha, data_alpha_limit(&a, 0));
    if (std::string(sample.folder) == "light/") {
      // At the maximum speed the sample's linear lift and pitching moment
      // (data/README.md: CL = 0.307 + 4.41 alpha + 0.43 de, Cm = 0.04 -
      // 0.613 alpha - 1.122 de, per rad) trimmed, Cm = 0, carry the weight
      // (the thrust lies within two degrees of the velocity).
      STD_ATMOSPHERE atm;
      atm.Compute(10.0);
      const double q = 0.5 * atm.rho * hi.dTAS * hi.dTAS;
      const double cl = a.Masses[0].M * g / (q * a.Aero[0].S);
      const double de_per_alpha = -0.613 / 1.122, de0 = 0.04 / 1.122;
      const double alpha = (cl - 0.307 - 0.43 * de0) / (4.41 + 0.43 * de_per_alpha);
      EXPECT_NEAR(hi.dAlpha, alpha * units::kRadToDeg, 0.05);
    }
  }

  // The light sample with its alpha limit raised to 18 deg, beyond its
  // tables' last node: a trim beyond the data is a failed trim, so the
  // envelope ends where the data end and no row lies beyond them.
  auto data = analysis_sample::load("light/");
  ASSERT_TRUE(data);
  AIRPLANE_DATA& a = data->Airplane;
  TAB_DATA& limit = *a.Aero[0].AeroData.AeroChar[AC_Alfa_max];
  const int cells = std::max(limit.NX, 1) * std::max(limit.NY, 1) * std::max(limit.NZ, 1);
  for (int i = 0; i < cells; ++i) limit.dTab_Val[i] = 18.0 / units::kRadToDeg;
  analysis_sample::RUNNER run(*data);
  const ENVELOPE_FILL f = analysis_sample::quiet([&] { return fill_envelope(*run.runner, 2000.0, 0, 0); });
  ASSERT_GE(f.levels, 2);
  const double table_end = data_alpha_limit(&a, 0);
  ASSERT_DOUBLE_EQ(table_end, 15.0);
  EXPECT_LE(f.vmin[0].dAlpha, table_end);
  EXPECT_GT(f.vmin[0].dAlpha, table_end - 1.0);
  EXPECT_LT(f.vmax[0].dAlpha, table_end);
  EnvelopeOutData out;
  ENVELOPE_OUT_STRUCT env;
  ASSERT_EQ(out.Update(env, f.vmin.data(), f.vmax.data(), f.levels, f.ceiling, 0.0, table_end), 1);
  const std::string file = tarn_test::make_temp_dir("envelope_alpha") + "/envelope.txt";
  std::FILE* fp = std::fopen(file.c_str(), "w");
  ASSERT_NE(fp, nullptr);
  out.WriteToTXT(env, fp);
  std::fclose(fp);
  const std::string text = tarn_test::read_file(file);
  int noted = 0;
  for (size_t p = text.find("   beyond the data (alpha > 15.0 deg)\n"); p != std::string::npos;
       p = text.find("   beyond the data (alpha > 15.0 deg)\n", p + 1))
    ++noted;
  int beyond = 0;
  for (int i = 0; i < f.levels; ++i) beyond += f.vmin[i].dAlpha > table_end ? 1 : 0;
  EXPECT_EQ(beyond, 0);
  EXPECT_EQ(noted, 0) << text;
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

    // The top is closed: at the ceiling the band has all but vanished.
    const ENVELOPE_POINT& top_lo = f.vmin[f.levels];
    const ENVELOPE_POINT& top_hi = f.vmax[f.levels];
    EXPECT_DOUBLE_EQ(top_lo.dH, f.ceiling);
    EXPECT_LT(top_hi.dTAS - top_lo.dTAS, 0.1 * top_lo.dTAS);
    EXPECT_DOUBLE_EQ(f.vmin.back().dH, f.ceiling);

    if (std::string(folder) != "light/") continue;
    // The light aircraft's ceiling: where the excess thrust of the best-speed
    // trim changes sign, by the secant through two altitudes around it.
    double h1 = 6000.0, h2 = 8000.0;
    double e1 = analysis_sample::quiet([&] { return best_excess(*run.runner, h1, 35.0, 70.0, 1.5); });
    double e2 = analysis_sample::quiet([&] { return best_excess(*run.runner, h2, 35.0, 70.0, 1.5); });
    ASSERT_GT(e1, 0.0);
    ASSERT_LT(e2, 0.0);
    for (int i = 0; i < 2; ++i) {
      const double h = h1 - e1 * (h2 - h1) / (e2 - e1);
      const double e = analysis_sample::quiet([&] { return best_excess(*run.runner, h, 35.0, 70.0, 1.0); });
      (e > 0 ? h1 : h2) = h;
      (e > 0 ? e1 : e2) = e;
    }
    const double sign_change = h1 - e1 * (h2 - h1) / (e2 - e1);
    EXPECT_NEAR(f.ceiling, sign_change, 0.02 * sign_change);
  }
}

}  // namespace
