// The range command over an altitude grid: airspeeds spread over the
// envelope's limits (or the asked range clipped to them), range and
// endurance of the set's polar at each, no data where there is no band,
// refused inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "analysis/range_endur.h"
#include "foundation/atmosphere.h"
#include "tests/analysis/model_trim_source.h"
#include "tests/analysis/polar_fixture.h"

namespace {

using model_trim_source::MODEL_SOURCE;
using polar_fixture::kPi;
// Standard gravity, used by the endurance closed form below to turn masses into weights.
constexpr double g = 9.80665;

// Set 0 polar with k = 1/(pi*7.5); the dirty set's larger cd0 and smaller effective aspect ratio
// give different endurances, so the two-set test can tell the blocks apart.
const polar_fixture::POLAR_SHAPE kClean{0.025, 7.5};
const polar_fixture::POLAR_SHAPE kDirty{0.040, 6.0};

// Owns a heap TARN_DATA whose two sets are filled in velocity axes (axis 1), so the tables hold CL
// and CD directly; defaults are 1000 kg take-off mass and 200 kg fuel.
struct Fixture {
  std::unique_ptr<TARN_DATA> data = std::make_unique<TARN_DATA>();
  Fixture(double m0 = 1000.0, double fuel = 200.0) {
    polar_fixture::fill_set(data->Airplane, 0, kClean, 1);
    polar_fixture::fill_set(data->Airplane, 1, kDirty, 1);
    // Zero reserve makes the end mass m0 - fuel, which is the 800 kg the expected values use.
    polar_fixture::set_range_inputs(data->Airplane, m0, fuel, 0.0, 0.8, 1);  // jet
  }
};

// Endurance at constant airspeed of a jet on the parabolic polar [h].
double jet_endurance(const polar_fixture::POLAR_SHAPE& p, double m0, double m1, double rho, double V,
                     double sfc) {
  // Constant-speed jet: D = qS*cd0 + k*g^2*m^2/qS = a + b*m^2, so burning fuel at sfc*D gives the
  // time as the integral of dm/(a + b*m^2) from m1 to m0, an arctangent difference over sqrt(a*b).
  const double k = 1.0 / (kPi * p.aspect_e);
  const double qS = 0.5 * rho * V * V * polar_fixture::kArea_m2;
  const double a = qS * p.cd0, b = k * g * g / qS;
  const double integral = (std::atan(m0 * std::sqrt(b / a)) - std::atan(m1 * std::sqrt(b / a))) / std::sqrt(a * b);
  // Dividing by sfc/36000 converts the mass integral to seconds, and dividing by 3600 gives hours.
  return integral / (sfc / 36000.0) / 3600.0;
}

TEST(RangeCommand, EnvelopeSpeedsUpToTheCeiling) {
  Fixture f;
  MODEL_SOURCE m;
  RANGE_SETTINGS s;
  s.dHmin = 0.0;
  s.dHmax = 14000.0;
  s.dDH = 2000.0;
  s.iFromEnvelope = 1;
  RANGE_TABLE t;
  std::vector<int> percents;
  ASSERT_EQ(range_compute(m, &f.data->Airplane, s, &t, [&](int p) { percents.push_back(p); }), 0);
  // 0..14000 m every 2000 m gives 8 altitudes; rows are laid out for both sets even though only
  // set 0 is computed by default.
  ASSERT_EQ(t.iNoAlt, 8);
  ASSERT_EQ(t.iNoSpeeds, 31);
  ASSERT_EQ(t.rows.size(), 2u * 8 * 31);
  EXPECT_EQ(t.iSetDone[0], 1);
  EXPECT_EQ(t.iSetDone[1], 0);
  // Ceiling of the model near 11.7 km: altitudes 0..10 km computed.
  for (int j = 0; j < 8; ++j) {
    const double H = 2000.0 * j;
    SCOPED_TRACE(H);
    // Altitudes 12 and 14 km lie above the ceiling and must hold no data at any speed.
    if (j >= 6) {
      for (int k = 0; k < 31; ++k) EXPECT_EQ(t.Row(0, j, k)->iNoData, 1);
      continue;
    }
    EXPECT_NEAR(t.Row(0, j, 0)->dTAS, m.vmin(H), 0.3);
    EXPECT_NEAR(t.Row(0, j, 30)->dTAS, m.vmax(H), 0.3);
    STD_ATMOSPHERE atm;
    atm.Compute(H);
    for (int k = 0; k < 31; ++k) {
      const RANGE_POINT* r = t.Row(0, j, k);
      EXPECT_EQ(r->iNoData, 0);
      EXPECT_DOUBLE_EQ(r->dH, H);
      if (k > 0) {
        // Speeds must be evenly spread: each step is the vmin-to-vmax span divided by 30.
        const double spacing = (t.Row(0, j, 30)->dTAS - t.Row(0, j, 0)->dTAS) / 30;
        EXPECT_NEAR(r->dTAS - t.Row(0, j, k - 1)->dTAS, spacing, 1e-9);
      }
      EXPECT_NEAR(r->dMach, r->dTAS / atm.a, 1e-9);
      EXPECT_NEAR(r->dEAS, r->dTAS * std::sqrt(atm.rho / 1.225), 1e-3 * r->dTAS);
      const double e = jet_endurance(kClean, 1000.0, 800.0, atm.rho, r->dTAS, 0.8);
      // The relative tolerance of 1e-8 needs the polar sampled exactly, which the fixture gives by
      // having no Mach dependence.
      EXPECT_NEAR(r->dEndur[RANGE_V_CONST1], e, 1e-8 * e);
      // Range in km is 3.6 * TAS [m/s] times endurance [h].
      EXPECT_NEAR(r->dRange[RANGE_V_CONST1], 3.6 * r->dTAS * e, 1e-8 * 3.6 * r->dTAS * e);
    }
  }
  for (int j = 0; j < 8; ++j)
    for (int k = 0; k < 31; ++k) EXPECT_EQ(t.Row(1, j, k)->iNoData, 1);  // set not chosen
  // One progress call per computed altitude (0..10 km), each reporting j*100/8 truncated.
  ASSERT_EQ(percents.size(), 6u);
  EXPECT_EQ(percents.front(), 0);  // int(0 * 100 / 8): the first altitude's index
  EXPECT_EQ(percents.back(), 62);  // int(5 * 100 / 8)
}

TEST(RangeCommand, AskedSpeedsClippedToTheBand) {
  Fixture f;
  MODEL_SOURCE m;
  RANGE_SETTINGS s;
  s.dHmin = s.dHmax = 0.0;
  s.dDH = 0.0;
  s.dVmin = 10.0;  // below the stall speed (about 25.8 m/s)
  s.dVmax = 60.0;
  s.dDV = 5.0;
  // (60 - 10)/5 + 1 = 11 speeds.
  ASSERT_EQ(s.Speeds(), 11);
  RANGE_TABLE t;
  ASSERT_EQ(range_compute(m, &f.data->Airplane, s, &t), 0);
  ASSERT_EQ(t.iNoAlt, 1);
  // The asked 10 m/s is raised to the stall speed, while 60 m/s lies inside the band and is kept
  // as asked.
  EXPECT_NEAR(t.Row(0, 0, 0)->dTAS, m.stall(0.0), 0.2);
  EXPECT_DOUBLE_EQ(t.Row(0, 0, 10)->dTAS, 60.0);
}

TEST(RangeCommand, AskedSpeedsAboveTheBandLeaveTheAltitudeWithoutData) {
  Fixture f;
  MODEL_SOURCE m;
  RANGE_SETTINGS s;
  s.dHmin = s.dHmax = 0.0;
  s.dVmin = 400.0;  // far above the maximum speed of the model
  s.dVmax = 500.0;
  s.dDV = 50.0;
  RANGE_TABLE t;
  // Speeds outside the band are not an error: the call succeeds and the rows just carry no data.
  ASSERT_EQ(range_compute(m, &f.data->Airplane, s, &t), 0);
  ASSERT_EQ(t.iNoSpeeds, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(t.Row(0, 0, k)->iNoData, 1) << k;
}

TEST(RangeCommand, GridsBeyondTheLimitAreRefusedBeforeAnySearch) {
  Fixture f;
  MODEL_SOURCE m;
  RANGE_SETTINGS s;
  s.dHmin = 0.0;
  s.dHmax = 20000.0;
  // 20000/0.1 + 1 = 200001 altitudes exceeds the grid limit.
  s.dDH = 0.1;  // 200001 altitudes
  RANGE_TABLE t;
  EXPECT_EQ(range_compute(m, &f.data->Airplane, s, &t), -1);
  EXPECT_EQ(t.message, kPerfGridRefused);
  EXPECT_TRUE(t.rows.empty());
  // An empty speed log shows that the refusal happens before the model is ever searched.
  EXPECT_TRUE(m.speeds.empty());
}

TEST(RangeCommand, BothSetsFillBothBlocksWithTheirPolars) {
  Fixture f;
  MODEL_SOURCE m;
  RANGE_SETTINGS s;
  s.dHmin = s.dHmax = 1000.0;
  s.dVmin = s.dVmax = 50.0;
  // Two sets asked: each block uses its own polar at the same single altitude and airspeed.
  s.iSets = 2;
  RANGE_TABLE t;
  ASSERT_EQ(range_compute(m, &f.data->Airplane, s, &t), 0);
  EXPECT_EQ(t.iSetDone[0], 1);
  EXPECT_EQ(t.iSetDone[1], 1);
  STD_ATMOSPHERE atm;
  atm.Compute(1000.0);
  EXPECT_NEAR(t.Row(0, 0, 0)->dEndur[1], jet_endurance(kClean, 1000, 800, atm.rho, 50.0, 0.8), 1e-9);
  EXPECT_NEAR(t.Row(1, 0, 0)->dEndur[1], jet_endurance(kDirty, 1000, 800, atm.rho, 50.0, 0.8), 1e-9);
}

TEST(RangeCommand, RefusedInputsGiveMessageAndNoRows) {
  const struct {
    double m0, fuel, sfc;
  } cases[] = {{0.0, 0.0, 0.8}, {1000.0, 1000.0, 0.8}, {1000.0, 100.0, 0.0}};
  for (const auto& c : cases) {
    Fixture f(c.m0, c.fuel);
    f.data->Airplane.dSFC = c.sfc;
    MODEL_SOURCE m;
    RANGE_SETTINGS s;
    RANGE_TABLE t;
    EXPECT_EQ(range_compute(m, &f.data->Airplane, s, &t), -1);
    EXPECT_FALSE(t.message.empty());
    EXPECT_TRUE(m.speeds.empty());
    // No rows: the caller keeps the table it holds.
    EXPECT_TRUE(t.rows.empty());
  }
}

// The altitudes without a result, named in one line, and their rows: each
// holds its altitude and no data. A scripted search: both limits up to the
// set's ceiling, the band from 30 m/s to 100 - H/100 m/s.
TEST(RangeCommand, AltitudesWithoutAResultAreNamed) {
  // vmin/vmax are the asked speeds, sets the iSets value, ceiling the per-set height above which
  // the search finds no level flight, and said the expected gaps text.
  const struct {
    const char* what;
    double vmin, vmax;
    int sets;
    double ceiling[2];
    const char* said;
  } cases[] = {
      {"every altitude", 40, 60, 0, {5000, 5000}, ""},
      {"above the ceiling", 40, 60, 0, {2500, 5000},
       "No range and endurance: no level flight at H = 3000 m, none sought above (H = 4000 m)"},
      {"the top altitude", 40, 60, 0, {3500, 5000}, "No range and endurance: no level flight at H = 4000 m"},
      {"above the top speed", 95, 120, 0, {2500, 5000},
       "No range and endurance: no level flight at 95-120 m/s at H = 1000-2000 m, no level flight at H = 3000 m, "
       "none sought above (H = 4000 m)"},
      {"no altitude", 200, 300, 0, {2500, 5000},
       "No range and endurance at any altitude: no level flight at 200-300 m/s at H = 0-2000 m, no level flight "
       "at H = 3000 m, none sought above (H = 4000 m)"},
      {"the first of two sets", 40, 60, 2, {2500, 5000},
       "No range and endurance: 1st set: no level flight at H = 3000 m, none sought above (H = 4000 m)"},
      {"the second set chosen", 40, 60, 1, {5000, 1500},
       "No range and endurance: no level flight at H = 2000 m, none sought above (H = 3000-4000 m)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    RANGE_SETTINGS s;
    s.dHmin = 0;
    s.dHmax = 4000;
    s.dDH = 1000;
    s.dVmin = c.vmin;
    s.dVmax = c.vmax;
    s.dDV = 10;
    s.iSets = c.sets;
    const double* ceiling = c.ceiling;
    // Scripted search: above the set's ceiling it fails; otherwise the band's top falls by 10 m/s
    // per 1000 m, e.g. 90 m/s at 1000 m, so asking 95-120 m/s gets no data there.
    const RANGE_SPEED_LIMITS search = [ceiling](ENVELOPE_POINT* lo, ENVELOPE_POINT* hi, double H, double, int set) {
      if (H > ceiling[set]) return -1;
      lo->dTAS = 30;
      hi->dTAS = 100 - H / 100;
      lo->dH = hi->dH = H;
      return 1;
    };
    RANGE_TABLE t;
    // Same fill as range_compute but with the search injected, so the gaps come only from the
    // script.
    ASSERT_EQ(fill_range_levels(search, &f.data->Airplane, s, &t), 0);
    // Once an altitude fails the search, the messages show nothing is sought higher up; with iSets
    // 1 the second set's ceiling of 1500 m gives the gap from 2000 m.
    EXPECT_EQ(range_gaps_text(t, s), c.said);
    // Every row, with or without data, keeps its altitude; two blocks are checked only when both
    // sets were asked.
    for (int pass = 0; pass < (c.sets == 2 ? 2 : 1); ++pass)
      for (int j = 0; j < t.iNoAlt; ++j)
        for (int k = 0; k < t.iNoSpeeds; ++k) EXPECT_DOUBLE_EQ(t.Row(pass, j, k)->dH, 1000.0 * j);
  }
}

}  // namespace
