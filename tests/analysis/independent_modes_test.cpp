// The roots the stability analysis reports for the trimmed sample aircraft
// against a linear model worked out independently in the test
// (small_perturbation.h): the derivatives from the aerodynamic tables as
// loaded and the textbook small-perturbation equations, so that a fault in
// the model's forces, its equations of motion or its linearisation shows
// as a wrong root instead of cancelling.
//
// Like with like: the analysed model has the eight rigid-body states u, v,
// w, p, q, r, theta, phi (no height, so no density gradient in its
// phugoid, and none here), the engines follow the airspeed at the held
// throttle (dT/dV from the thrust table here), the deflections are held,
// and the headless driver runs without gyroscopic moments and with
// standard gravity. Only the trim point (attitude, elevator, thrust) is
// taken from the model's trim, and it is checked against this test's own
// force and moment balance first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "simulation/controls.h"
#include "simulation/stab_records.h"
#include "simulation/state.h"
#include "simulation/thrust.h"
#include "tests/analysis/analysed_run.h"
#include "tests/analysis/small_perturbation.h"

namespace {

namespace sp = small_perturbation;
using analysed_run::RUN;
using cplx = std::complex<double>;

struct CONDITION {
  const char* name;
  const char* aircraft;
  double xcg;  // c.g. [fraction of the chord] of the F-16; 0 keeps the data's
  double h;    // [m]
  double v;    // true airspeed [m/s]
  bool thrust_law_seen;  // the phugoid moves out of its bound with the thrust held
};

// The light sample at its source's flight condition (5000 ft, 220.1 ft/s);
// the F-16 with the c.g. 0.05 chord ahead of its data's 0.35, where the
// short period is a pair and all five modes exist.
const CONDITION kConditions[] = {
    {"light sample in level cruise", "light/", 0.0, 1524.0, 67.09, true},
    {"F-16 at xcg 0.30", "f16/", 0.30, 0.0, 153.0, false},
};

constexpr double kF16RefXcg = 0.35;  // the F-16 data's moment reference [chord]

struct MODE_TOLERANCE {
  int code;
  double relative;
};
// Short period, Dutch roll and roll within 3 %, phugoid and spiral within
// 10 %, never tighter than 0.002 1/s for roots near zero.
const MODE_TOLERANCE kModes[] = {
    {MODE_SHORT_PERIOD, 0.03}, {MODE_PHUGOID, 0.10}, {MODE_DUTCH_ROLL, 0.03},
    {MODE_ROLL, 0.03},         {MODE_SPIRAL, 0.10},
};
constexpr double kFloor = 0.002;  // [1/s]

// Root a within the bound around b: as a whole relative to |b|, and its
// real part (the damping, which a root of the right size may still get
// wrong) relative to |Re b|, neither bound below the floor.
bool within(cplx a, cplx b, double relative) {
  return std::abs(a - b) <= std::max(relative * std::abs(b), kFloor) &&
         std::fabs(a.real() - b.real()) <= std::max(relative * std::fabs(b.real()), kFloor);
}

// Independent roots of the five modes, by the classical split: the faster
// longitudinal pair is the short period, the slower the phugoid; the
// lateral pair is the Dutch roll, the faster real root the roll, the
// slower the spiral. Complex roots as the member with Im > 0.
struct MODE_ROOTS {
  cplx root[MODE_COUNT];
  bool found[MODE_COUNT] = {};
};

MODE_ROOTS classify(const sp::ROOTS& r) {
  MODE_ROOTS m;
  std::vector<cplx> pairs, reals;
  for (const cplx& l : r.lon)
    if (l.imag() > 0.0) pairs.push_back(l);
  if (pairs.size() == 2) {
    std::sort(pairs.begin(), pairs.end(), [](cplx a, cplx b) { return std::abs(a) > std::abs(b); });
    m.root[MODE_SHORT_PERIOD] = pairs[0];
    m.root[MODE_PHUGOID] = pairs[1];
    m.found[MODE_SHORT_PERIOD] = m.found[MODE_PHUGOID] = true;
  }
  pairs.clear();
  for (const cplx& l : r.lat) {
    if (l.imag() > 0.0) pairs.push_back(l);
    if (l.imag() == 0.0) reals.push_back(l);
  }
  if (pairs.size() == 1 && reals.size() == 2) {
    std::sort(reals.begin(), reals.end(), [](cplx a, cplx b) { return std::abs(a) > std::abs(b); });
    m.root[MODE_DUTCH_ROLL] = pairs[0];
    m.root[MODE_ROLL] = reals[0];
    m.root[MODE_SPIRAL] = reals[1];
    m.found[MODE_DUTCH_ROLL] = m.found[MODE_ROLL] = m.found[MODE_SPIRAL] = true;
  }
  return m;
}

// The analysis' root of a mode: its first root with Im >= 0; -1 if none.
int reported(const EIGEN_RESULT& e, int code) {
  for (int k = 0; k < 8; ++k)
    if (e.iMode[k] == code && e.dIm[k] >= 0.0) return k;
  return -1;
}

// Table lookup of the thrust characteristic (X held inside its grid, Y
// extrapolated, linear in both) at Mach, speed, density and altitude.
double table_thrust(const THRUST_DATA& t, double mach, double v, double rho, double h) {
  const double fv[4] = {mach, v, rho, h};
  EXPECT_TRUE(t.iDim == 2 && t.ParX >= 0 && t.ParX < 4 && t.ParY >= 0 && t.ParY < 4);
  return interp_bilinear(t.dTab_X, t.dTab_Y, t.dTab_Val, t.NX, t.NY, fv[t.ParX], fv[t.ParY], 0, 1);
}

TEST(IndependentModes, ReportedRootsAgreeWithTheTextbookLinearModel) {
  std::printf("%-30s %-13s %-24s %-24s %8s %8s\n", "condition", "mode", "analysis",
              "independent", "|dl|/|l|", "dRe/Re");
  for (const CONDITION& c : kConditions) {
    SCOPED_TRACE(c.name);
    RUN r;
    r.data = sample_run::load(c.aircraft);
    ASSERT_TRUE(r.data);
    AIRPLANE_DATA& ac = r.data->Airplane;
    ASSERT_EQ(ac.NConfig, 1);  // one element: its inertias are about the c.g.
    const double cbar = ac.Aero[0].MAC;
    if (c.xcg > 0.0) ac.Masses[0].x = (kF16RefXcg - c.xcg) * cbar;
    ASSERT_EQ(r.Start(c.aircraft, c.h, c.v, 1), 0) << r.out;
    ASSERT_EQ(r.in().iGyroOn, 0);
    ASSERT_EQ(r.in().iGravityType, 0);
    const EIGEN_RESULT& e = r.result().Stab.Eigen;

    // The trim point of the model.
    SYMUL* m = r.model();
    ASSERT_NE(m, nullptr);
    const STATE& st = *m->State;
    sp::TRIM t;
    // The driver's start altitude is the height above its terrain plane,
    // and an airborne start is raised to the lowest airborne height of 3 m
    // (the F-16 "at sea level" flies there): the flight condition is the
    // model's own altitude.
    t.h = st.Altitude;
    EXPECT_NEAR(st.HeightAGL, std::max(c.h, 3.0), 1e-6);
    t.u = st.state[STATE::U];
    t.w = st.state[STATE::W];
    t.theta = st.EulerLocal.y;
    t.de_deg = m->Ctrl->dElevator;
    t.thrust = m->Thrust->Total();
    // Level, wings level, no sideslip, no rates, lateral controls neutral.
    EXPECT_NEAR(t.Speed(), c.v, 1e-3 * c.v);
    EXPECT_NEAR(t.theta, t.Alpha(), 1e-4);
    for (int k : {STATE::V, STATE::P, STATE::Q, STATE::R}) EXPECT_NEAR(st.state[k], 0.0, 1e-6) << k;
    EXPECT_NEAR(st.EulerLocal.x, 0.0, 1e-6);
    EXPECT_NEAR(m->Ctrl->dAileron, 0.0, 1e-6);
    EXPECT_NEAR(m->Ctrl->dRudder, 0.0, 1e-6);

    const AERO_SET& set = ac.Aero[0];
    const sp::ISA air = sp::isa(t.h);
    // The program's gas constant 287.1 against the standard 287.053.
    EXPECT_NEAR(st.AirDensity, air.rho, 3e-4 * air.rho);
    EXPECT_NEAR(st.SoundSpeed, air.sound, 1e-4 * air.sound);
    const double V = t.Speed(), mach = V / air.sound;
    const sp::BODY_DERIVATIVES d = sp::body_derivatives(set, t, mach, air.rho);
    sp::MASS ms;
    const MASS_ELEMENT& me = ac.Masses[0];
    ms.m = me.M;
    ms.Ix = me.Ix, ms.Iy = me.Iy, ms.Iz = me.Iz, ms.Ixz = me.Ixz;
    ms.x_ref = -me.x;
    ASSERT_EQ(me.y, 0.0);
    ASSERT_EQ(me.z, 0.0);

    // The engine pushes along the body x axis through the origin.
    ASSERT_EQ(ac.Status, 1);
    ASSERT_EQ(ac.NEng, 1);
    const ENGINE_DATA& eng = ac.Engines[0];
    ASSERT_TRUE(eng.x == 0.0 && eng.y == 0.0 && eng.z == 0.0 && eng.alfa == 0.0 && eng.beta == 0.0);
    ASSERT_GT(t.thrust, 0.0);
    // Thrust at the held throttle: the trim thrust times the table's
    // relative change with the airspeed (Mach at the trim's speed of sound).
    const THRUST_DATA& thr = *ac.Thrust;
    const double dv = 0.01;
    const double t0 = table_thrust(thr, mach, V, air.rho, t.h);
    const double dT_dV = t.thrust / t0 *
                         (table_thrust(thr, (V + dv) / air.sound, V + dv, air.rho, t.h) -
                          table_thrust(thr, (V - dv) / air.sound, V - dv, air.rho, t.h)) /
                         (2.0 * dv);

    // The trim against this test's own balance: forces along the body axes
    // and the pitching moment about the c.g.
    const double qs = 0.5 * air.rho * V * V * set.S, W = ms.m * units::kStandardGravity_m_s2;
    const double X = qs * d.CX + t.thrust - W * std::sin(t.theta);
    const double Z = qs * d.CZ + W * std::cos(t.theta);
    const double M = qs * cbar * d.Cm - ms.x_ref * qs * d.CZ;
    EXPECT_NEAR(X / W, 0.0, 5e-4);
    EXPECT_NEAR(Z / W, 0.0, 5e-4);
    EXPECT_NEAR(M / (W * cbar), 0.0, 1e-6);

    const sp::ROOTS roots = sp::roots(d, ms, t, air.rho, set.S, set.B, cbar, dT_dV);
    const MODE_ROOTS ind = classify(roots);
    for (const MODE_TOLERANCE& mt : kModes) {
      SCOPED_TRACE(mode_long_name(mt.code));
      ASSERT_TRUE(ind.found[mt.code]) << "the independent model has no such root";
      const int k = reported(e, mt.code);
      ASSERT_GE(k, 0) << "the analysis recognised no such root";
      const cplx a(e.dRe[k], e.dIm[k]), b = ind.root[mt.code];
      const double diff = std::abs(a - b);
      std::printf("%-30s %-13s %+10.5f %+10.5fi %+10.5f %+10.5fi %7.3f%% %7.3f%%\n", c.name,
                  mode_long_name(mt.code), a.real(), a.imag(), b.real(), b.imag(),
                  100.0 * diff / std::abs(b), 100.0 * (a.real() - b.real()) / std::fabs(b.real()));
      EXPECT_TRUE(within(a, b, mt.relative)) << a << " against " << b;
    }

    // The comparison sees the engine law: the light sample's thrust falls
    // with the airspeed, and a model holding it flies another phugoid.
    const MODE_ROOTS held = classify(sp::roots(d, ms, t, air.rho, set.S, set.B, cbar, 0.0));
    const int ph = reported(e, MODE_PHUGOID);
    ASSERT_TRUE(held.found[MODE_PHUGOID]);
    EXPECT_EQ(within(cplx(e.dRe[ph], e.dIm[ph]), held.root[MODE_PHUGOID], 0.10), !c.thrust_law_seen)
        << "thrust held: " << held.root[MODE_PHUGOID];
  }
}

}  // namespace
