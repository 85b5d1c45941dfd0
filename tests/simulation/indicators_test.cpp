#include "simulation/indicators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Standard day, computed here from the textbook layer formulas with the
// gas constant the atmosphere uses.
constexpr double kR = 287.1;
constexpr double kG0 = 9.80665;
constexpr double kEarthRadius = 6356766.0;
constexpr double kT0 = 288.15;
constexpr double kP0 = 101325.0;
constexpr double kLapse = -0.0065;
constexpr double kGamma = 1.4;

struct Air {
  double T, p, rho, a;
};

double Geopotential(double h) { return kEarthRadius * h / (kEarthRadius + h); }

Air StandardDay(double h) {
  const double H = Geopotential(h);
  Air air{};
  if (H <= 11000.0) {
    air.T = kT0 + kLapse * H;
    air.p = kP0 * std::pow(air.T / kT0, -kG0 / (kLapse * kR));
  } else {
    const double T11 = kT0 + kLapse * 11000.0;
    const double p11 = kP0 * std::pow(T11 / kT0, -kG0 / (kLapse * kR));
    air.T = T11;
    air.p = p11 * std::exp(-kG0 * (H - 11000.0) / (kR * T11));
  }
  air.rho = air.p / (kR * air.T);
  air.a = std::sqrt(kGamma * kR * air.T);
  return air;
}

const Air kSeaLevel = StandardDay(0.0);

// Calibrated airspeed: the sea-level airspeed whose subsonic impact pressure
// equals the one measured.
double TextbookCas(double tas, const Air& air) {
  const double mach = tas / air.a;
  const double qc = air.p * (std::pow(1.0 + 0.2 * mach * mach, 3.5) - 1.0);
  return kSeaLevel.a * std::sqrt(5.0 * (std::pow(qc / kSeaLevel.p + 1.0, 2.0 / 7.0) - 1.0));
}

TEST(Indicators, SeaLevelConstantsAreTheStandardDay) {
  INDICATORS ind;
  EXPECT_NEAR(ind.T0, kT0, 1e-12);
  EXPECT_NEAR(ind.p0, kP0, 1e-9);
  EXPECT_NEAR(ind.rho0, kP0 / (kR * kT0), 1e-12);
  EXPECT_NEAR(ind.a0, std::sqrt(kGamma * kR * kT0), 1e-9);
  EXPECT_DOUBLE_EQ(ind.g, 9.8065);
  EXPECT_DOUBLE_EQ(ind.R, 287.1);
}

TEST(Indicators, AirspeedsAgainstTheStandardAtmosphere) {
  const double altitudes[] = {0.0, 5000.0, 15000.0};
  const double speeds[] = {50.0, 250.0};
  for (double h : altitudes) {
    const Air air = StandardDay(h);
    for (double V : speeds) {
      SCOPED_TRACE(testing::Message() << "h = " << h << " V = " << V);
      INDICATORS ind;
      const double eas = V * std::sqrt(air.rho / kSeaLevel.rho);
      const double cas = TextbookCas(V, air);
      EXPECT_NEAR(ind.Mach(V, h), V / air.a, 1e-6 * V / air.a);
      EXPECT_NEAR(ind.EAS(V, h), eas, 1e-5 * eas);
      EXPECT_NEAR(ind.CAS(V, h), cas, 1e-5 * cas);
      EXPECT_NEAR(ind.CAS(V, air.p, air.rho), cas, 1e-9 * cas);
      EXPECT_NEAR(ind.TasFromCas(cas, air.p, air.rho), V, 1e-9 * V);
      // Flow straight into the probe: the indicated airspeed is the calibrated one.
      EXPECT_NEAR(ind.IAS(VECTOR3{V, 0.0, 0.0}, air.p, air.rho), cas, 1e-9 * cas);
      // Compressibility: the calibrated airspeed lies above the equivalent one.
      EXPECT_GT(ind.CAS(V, h), eas);
    }
  }
}

TEST(Indicators, SeaLevelAirspeedsAgree) {
  INDICATORS ind;
  for (double V : {10.0, 100.0, 300.0}) {
    EXPECT_NEAR(ind.CAS(V, 0.0), V, 1e-9 * V);
    EXPECT_NEAR(ind.EAS(V, 0.0), V, 1e-12 * V);
    EXPECT_NEAR(ind.TasFromCas(V, ind.p0, ind.rho0), V, 1e-9 * V);
  }
  EXPECT_NEAR(ind.PressureAltitude(ind.p0), 0.0, 1e-9);
}

TEST(Indicators, TasFromCasInvertsCasOnOtherDays) {
  INDICATORS ind;
  struct Case {
    double p, rho, V;
  };
  const Case cases[] = {{90000.0, 1.0, 80.0}, {30000.0, 0.5, 220.0}, {5000.0, 0.09, 400.0}};
  for (const Case& c : cases) {
    const double cas = ind.CAS(c.V, c.p, c.rho);
    EXPECT_NEAR(ind.TasFromCas(cas, c.p, c.rho), c.V, 1e-9 * c.V) << c.p;
  }
}

TEST(Indicators, IndicatedAirspeedLimitsTheFlowAngles) {
  INDICATORS ind;
  const Air air = StandardDay(2000.0);
  const double t15 = std::tan(15.0 * M_PI / 180.0);
  struct Case {
    VECTOR3 body;
    double seen;  // speed the probe reports
  };
  const double u = 100.0;
  const Case cases[] = {
      // within 15 degrees: the whole velocity counts
      {{u, 10.0, -20.0}, std::sqrt(u * u + 100.0 + 400.0)},
      // side flow beyond 15 degrees is cut to tan 15 deg * u
      {{u, 60.0, 0.0}, u * std::sqrt(1.0 + t15 * t15)},
      {{u, -60.0, 45.0}, u * std::sqrt(1.0 + 2.0 * t15 * t15)},
      // reverse flow: nothing
      {{-30.0, 5.0, 5.0}, 0.0},
  };
  for (const Case& c : cases) {
    const double want = TextbookCas(c.seen, air);
    EXPECT_NEAR(ind.IAS(c.body, air.p, air.rho), want, 1e-9 * (want + 1.0))
        << c.body.x << " " << c.body.y << " " << c.body.z;
  }
}

// One indicator record asked again and again, with repeats, with arguments
// that differ in one place only, and after its sea-level constants change,
// answers exactly as a fresh record does.
TEST(Indicators, RepeatedCalibratedAirspeedsEqualFreshOnes) {
  const Air low = StandardDay(1000.0), high = StandardDay(9000.0);
  struct Call {
    double V, p, rho;
  };
  const Call calls[] = {{120.0, low.p, low.rho},   {120.0, low.p, low.rho},
                        {120.0, high.p, low.rho},  {120.0, high.p, high.rho},
                        {120.0, high.p, high.rho}, {-120.0, high.p, high.rho},
                        {0.0, low.p, low.rho},     {-0.0, low.p, low.rho},
                        {250.5, low.p, low.rho},   {120.0, low.p, low.rho}};
  INDICATORS kept;
  for (const Call& c : calls) {
    INDICATORS fresh;
    EXPECT_EQ(kept.CAS(c.V, c.p, c.rho), fresh.CAS(c.V, c.p, c.rho))
        << c.V << " " << c.p << " " << c.rho;
  }
  // Another sea-level day: the same arguments give that day's answer.
  const double before = kept.CAS(150.0, low.p, low.rho);
  kept.Atmosphere.SetConditions(0.0, 288.15 + 20.0, 101325.0 - 2000.0);
  kept.RecomputeConstants();
  INDICATORS other;
  other.Atmosphere.SetConditions(0.0, 288.15 + 20.0, 101325.0 - 2000.0);
  other.RecomputeConstants();
  const double after = kept.CAS(150.0, low.p, low.rho);
  EXPECT_EQ(after, other.CAS(150.0, low.p, low.rho));
  EXPECT_NE(after, before);
  // So do the indicated airspeeds, which go through the same formula.
  const VECTOR3 body{140.0, 5.0, 12.0};
  EXPECT_EQ(kept.IAS(body, high.p, high.rho), other.IAS(body, high.p, high.rho));
}

TEST(Indicators, NoAirGivesNoAirspeed) {
  INDICATORS ind;
  EXPECT_EQ(ind.CAS(100.0, 0.0, 1.0), 0.0);
  EXPECT_EQ(ind.CAS(100.0, 1000.0, 0.0), 0.0);
  EXPECT_EQ(ind.TasFromCas(100.0, -1.0, 1.0), 0.0);
  EXPECT_TRUE(std::isnan(ind.PressureAltitude(0.0)));
}

TEST(Indicators, PressureAltitudeOfTheStandardDay) {
  INDICATORS ind;
  // In the troposphere the pressure altitude is the geopotential altitude
  // (up to the small difference between 9.8065 and 9.80665).
  for (double h : {0.0, 3000.0, 9000.0}) {
    const double H = Geopotential(h);
    EXPECT_NEAR(ind.PressureAltitude(StandardDay(h).p), H, 1e-4 * H + 1e-9) << h;
  }
  // Higher up it stays within the difference between geometric and
  // geopotential altitude of the geometric one.
  for (double h : {15000.0, 30000.0}) {
    ind.Atmosphere.Compute(h);
    const double got = ind.PressureAltitude(ind.Atmosphere.p);
    EXPECT_NEAR(got, h, h - Geopotential(h)) << h;
  }
}

TEST(Indicators, PressureAltitudeIsMonotoneAndNearlyContinuous) {
  INDICATORS ind;
  double previous = -1e9;
  for (double h = 0.0; h <= 40000.0; h += 250.0) {
    ind.Atmosphere.Compute(h);
    const double H = ind.PressureAltitude(ind.Atmosphere.p);
    EXPECT_GT(H, previous) << h;
    previous = H;
  }
  // Across 11000 m the jump is the difference between geometric and
  // geopotential altitude. The middle layer is taken isothermal up to
  // 25000 m, where the standard day warms by 1 K/km above 20000 m
  // (geopotential): the jump at 25000 m adds the height that warming is worth.
  const double warming = 0.001 * 5000.0 * 5000.0 / 2.0 / 216.65;
  struct Level {
    double h, allowed;
  };
  const Level levels[] = {{11000.0, 11000.0 - Geopotential(11000.0)},
                          {25000.0, 25000.0 - Geopotential(25000.0) + warming}};
  for (const Level& level : levels) {
    ind.Atmosphere.Compute(level.h);
    const double p = ind.Atmosphere.p;
    const double below = ind.PressureAltitude(p * (1.0 + 1e-12));
    const double above = ind.PressureAltitude(p * (1.0 - 1e-12));
    EXPECT_LE(std::fabs(above - below), level.allowed) << level.h;
  }
}

}  // namespace
