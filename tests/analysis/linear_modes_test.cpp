// The linear model of the trimmed sample aircraft: the engines' thrust
// follows the perturbed flight condition at the held throttle (checked
// against the thrust table's own slope), the descriptor form E x' = K x
// against the explicit one (E^-1 K = A), and the recognised roots against
// the phugoid the nonlinear model flies after an elevator doublet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "analysis/eigen_analysis.h"
#include "analysis/root_stability.h"
#include "simulation/acf_buffer.h"
#include "simulation/lqr_matrix.h"
#include "simulation/state.h"
#include "simulation/thrust.h"
#include "tests/analysis/analysed_run.h"

namespace {

using analysed_run::RUN;

constexpr double kF16Mac_m = 3.450336;  // the F-16 sample's mean chord
constexpr double kF16RefXcg = 0.35;     // its data's moment reference [cbar]

// Loads the F-16 sample and moves its one mass element (the c.g.) to xcg
// (fraction of the chord, aft positive) in this copy of the data.
void load_f16_at(RUN& r, double xcg) {
  r.data = sample_run::load("f16/");
  ASSERT_TRUE(r.data);
  ASSERT_GE(r.data->Airplane.NConfig, 1);
  r.data->Airplane.Masses[0].x = (kF16RefXcg - xcg) * kF16Mac_m;
}

// The model's open-loop linear model with the engine law on or off (off:
// the power unit is hidden for the linearisation, thrust held).
ACF_LINEAR_BLOCK linearise(RUN& r, bool engine_law) {
  SYMUL* m = r.model();
  int32_t& status = r.data->Airplane.Status;
  const int32_t kept = status;
  if (!engine_law) status = 0;
  m->Linearize();
  status = kept;
  return m->Buffer->Linear;
}

EIGEN_RESULT eigen(const ACF_LINEAR_BLOCK& b) {
  LINEAR_MODEL lm;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) lm.dA[i][j] = b.dAol[i][j];
    lm.dX0[i] = b.dX0ol[i];
  }
  lm.dMAC = b.dMAC;
  lm.dSpan = b.dSpan;
  lm.dLD = b.dCLCD;
  EIGEN_RESULT e;
  testing::internal::CaptureStdout();
  const bool ok = lm.Eigenvalues(e);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ok);
  return e;
}

void print_roots(const char* title, const EIGEN_RESULT& e) {
  std::printf("%s\n", title);
  for (int k = 0; k < 8; ++k)
    std::printf("  %d %+10.5f %+10.5fi  (%d) %s\n", k, e.dRe[k], e.dIm[k], e.iMode[k],
                mode_long_name(e.iMode[k]));
}

// Thrust derivative dT/dV [N s/m] at the trim from the characteristic
// itself: the table's slope along Mach (or airspeed) at the trim altitude,
// times the trimmed thrust over the table thrust (the held spool speed).
double table_thrust_slope(TARN_DATA& d, double trim_thrust, double v, double mach,
                          double rho, double h) {
  THRUST_DATA* t = d.Airplane.Thrust;
  const double a = v / mach;
  auto at = [&](double dv) {
    const double f[5] = {(v + dv) / a, v + dv, rho, h, 0.0};
    return t->Value(f[t->ParX], f[t->ParY]);
  };
  const double dv = 0.01;
  return trim_thrust / at(0.0) * (at(dv) - at(-dv)) / (2.0 * dv);
}

struct THRUST_CASE {
  const char* aircraft;
  double h, v;
};

TEST(LinearModel, ThrustFollowsTheEngineLawAtTheHeldThrottle) {
  for (const THRUST_CASE& c : {THRUST_CASE{"f16/", 0.0, 153.0}, THRUST_CASE{"light/", 1000.0, 55.0}}) {
    SCOPED_TRACE(c.aircraft);
    RUN r;
    ASSERT_EQ(r.Start(c.aircraft, c.h, c.v, 0), 0);
    SYMUL* m = r.model();
    ASSERT_NE(m, nullptr);
    const double thrust = m->Thrust->Total();
    ASSERT_GT(thrust, 0.0);
    const ACF_LINEAR_BLOCK held = linearise(r, false);
    const ACF_LINEAR_BLOCK law = linearise(r, true);
    // The thrust is back where the trim left it.
    EXPECT_EQ(m->Thrust->Total(), thrust);
    EXPECT_EQ(m->ThrustLaw.iOn, 0);
    const STATE& st = *m->State;
    const double u = st.state[STATE::U], w = st.state[STATE::W];
    const double v = std::sqrt(u * u + w * w);
    const double mach = v / st.SoundSpeed;
    const double dtdv = table_thrust_slope(*r.data, thrust, v, mach, st.AirDensity, st.Altitude);
    // The light sample's propeller below its design speed Vd = 80 m/s has
    // the efficiency 0.8 (V/Vd)(2 - V/Vd) at rated power P, so its thrust
    // 0.8 P/Vd (2 - V/Vd) falls linearly from the static thrust, which the
    // table holds exactly between its nodes: dT/dV = -T/(2 Vd - V). The
    // F-16's jet thrust is nearly flat in Mach at sea level.
    if (std::string(c.aircraft) == "light/") {
      const double vd = 80.0;
      ASSERT_LT(v, vd);
      EXPECT_NEAR(dtdv, -thrust / (2.0 * vd - v), 0.01 * thrust / (2.0 * vd - v));
    }
    // The engine pushes along the body x axis through the c.g.: only X_u
    // and X_w change, by dT/dV u/V and dT/dV w/V over the mass.
    const double mass = r.data->Airplane.Masses[0].M;
    const double tol = 0.02 * std::fabs(dtdv / mass) + 1e-7;
    EXPECT_NEAR(law.dAol[LIN_U][LIN_U] - held.dAol[LIN_U][LIN_U], dtdv * u / v / mass, tol);
    EXPECT_NEAR(law.dAol[LIN_U][LIN_W] - held.dAol[LIN_U][LIN_W], dtdv * w / v / mass, tol);
    for (int row = 1; row < 8; ++row)
      EXPECT_NEAR(law.dAol[row][LIN_U], held.dAol[row][LIN_U], 1e-6 * (1.0 + std::fabs(held.dAol[row][LIN_U])))
          << "row " << row;
  }
}

TEST(LinearModel, DescriptorFormGivesTheExplicitModel) {
  for (const THRUST_CASE& c : {THRUST_CASE{"f16/", 0.0, 153.0}, THRUST_CASE{"light/", 1000.0, 55.0}}) {
    SCOPED_TRACE(c.aircraft);
    RUN r;
    ASSERT_EQ(r.Start(c.aircraft, c.h, c.v, 0), 0);
    SYMUL* m = r.model();
    ASSERT_NE(m, nullptr);
    const std::vector<double> s0(m->State->state, m->State->state + m->State->NStates);
    m->Linearize();
    const ACF_LINEAR_BLOCK a = m->Buffer->Linear;
    m->LinearizeDescriptor();
    const ACF_LINEAR_BLOCK& d = m->Buffer->Linear;
    EXPECT_EQ(std::vector<double>(m->State->state, m->State->state + m->State->NStates), s0);
    // E x' = K x: E's rigid block is the mass matrix (mass on the diagonal
    // of the force rows), 1 for theta and phi.
    const double mass = r.data->Airplane.Masses[0].M;
    EXPECT_NEAR(d.dE[LIN_U][LIN_U], mass, 1e-9 * mass);
    EXPECT_EQ(d.dE[LIN_THETA][LIN_THETA], 1.0);
    EXPECT_EQ(d.dE[LIN_PHI][LIN_PHI], 1.0);
    EXPECT_EQ(d.dE[LIN_THETA][LIN_U], 0.0);
    // E A = K, column by column (A = E^-1 K).
    for (int i = 0; i < 8; ++i) {
      double scale = 0.0;
      for (int j = 0; j < 8; ++j) scale = std::max(scale, std::fabs(d.dK[i][j]));
      for (int j = 0; j < 8; ++j) {
        double ea = 0.0;
        for (int k = 0; k < 8; ++k) ea += d.dE[i][k] * a.dAol[k][j];
        EXPECT_NEAR(ea, d.dK[i][j], 1e-5 * scale + 1e-9) << "row " << i << " col " << j;
      }
    }
    // The gravity terms of the theta column: -W cos(theta) in X.
    const double theta = a.dX0ol[LIN_THETA];
    EXPECT_NEAR(d.dK[LIN_U][LIN_THETA], -mass * m->State->g0 * std::cos(theta), 0.02 * mass * 9.81);
    EXPECT_EQ(std::memcmp(d.dX0ol, a.dX0ol, sizeof a.dX0ol), 0);
    EXPECT_NEAR(d.dNAlpha, a.dNAlpha, 1e-9 * std::fabs(a.dNAlpha));
  }
}

int first_root(const EIGEN_RESULT& e, int code) {
  for (int k = 0; k < 8; ++k)
    if (e.iMode[k] == code) return k;
  return -1;
}

// The engine law moves the phugoid's real part by half the change of X_u
// (2 zeta omega = -X_u of the classical two-state phugoid); the other
// modes stay.
TEST(LinearModel, EngineLawMovesThePhugoidDampingByHalfTheThrustDerivative) {
  RUN r;
  ASSERT_EQ(r.Start("light/", 1500.0, 55.0, 0), 0);
  const ACF_LINEAR_BLOCK held = linearise(r, false);
  const ACF_LINEAR_BLOCK law = linearise(r, true);
  const EIGEN_RESULT eh = eigen(held), el = eigen(law);
  print_roots("light 1500 m 55 m/s, thrust held", eh);
  print_roots("light 1500 m 55 m/s, engine law", el);
  const int ph = first_root(eh, MODE_PHUGOID), pl = first_root(el, MODE_PHUGOID);
  ASSERT_GE(ph, 0);
  ASSERT_GE(pl, 0);
  const double dxu = law.dAol[LIN_U][LIN_U] - held.dAol[LIN_U][LIN_U];
  ASSERT_LT(dxu, 0.0);
  EXPECT_NEAR(el.dRe[pl] - eh.dRe[ph], 0.5 * dxu, 0.15 * std::fabs(dxu));
  EXPECT_GT(el.dDampR[pl], 1.3 * eh.dDampR[ph]);
  for (int code : {MODE_SHORT_PERIOD, MODE_DUTCH_ROLL, MODE_ROLL}) {
    const int a = first_root(eh, code), b = first_root(el, code);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NEAR(el.dRe[b], eh.dRe[a], 0.01 * std::fabs(eh.dRe[a])) << code;
  }
}

// The F-16 at 153 m/s at sea level: with the c.g. at the data's 0.35 cbar
// the pitch motion splits into a divergent and a fast real root (no short
// period); at 0.30 cbar all five modes exist.
TEST(LinearModel, F16RootsAtSeaLevelAnd153MetresPerSecond) {
  for (double xcg : {0.35, 0.30}) {
    RUN r;
    load_f16_at(r, xcg);
    ASSERT_EQ(r.Start("f16/", 0.0, 153.0, 0), 0);
    const EIGEN_RESULT held = eigen(linearise(r, false));
    const EIGEN_RESULT e = eigen(linearise(r, true));
    char title[80];
    std::snprintf(title, sizeof title, "F-16 xcg %.2f, thrust held", xcg);
    print_roots(title, held);
    std::snprintf(title, sizeof title, "F-16 xcg %.2f, engine law", xcg);
    print_roots(title, e);
    int unstable = 0;
    for (int k = 0; k < 8; ++k) unstable += root_unstable(e, k) ? 1 : 0;
    if (xcg > 0.32) {
      EXPECT_EQ(unstable, 1);
      EXPECT_EQ(first_root(e, MODE_SHORT_PERIOD), -1);
    } else {
      EXPECT_EQ(unstable, 0);
      for (int code = MODE_PHUGOID; code <= MODE_SPIRAL; ++code)
        EXPECT_GE(first_root(e, code), 0) << code;
    }
  }
}

// Phugoid of a flown airspeed history: the extremes after the doublet give
// the damped period (twice the mean spacing of successive extremes) and,
// from the half peak-to-trough swings (which cancel a slow drift of the
// mean), the real part as the slope of their logarithm over time.
struct FLOWN_PHUGOID {
  double period = 0.0;  // [s]
  double sigma = 0.0;   // [1/s]
  int extremes = 0;
  double Damping() const {
    const double wd = 2.0 * 3.14159265358979323846 / period;
    return -sigma / std::sqrt(sigma * sigma + wd * wd);
  }
};

FLOWN_PHUGOID fit_phugoid(const std::vector<double>& t, const std::vector<double>& v) {
  std::vector<double> te, ve;
  for (size_t k = 1; k + 1 < v.size(); ++k) {
    const bool peak = v[k] > v[k - 1] && v[k] >= v[k + 1];
    const bool trough = v[k] < v[k - 1] && v[k] <= v[k + 1];
    // Keep alternating extremes only (a flat top gives one).
    if ((peak || trough) && (ve.empty() || (peak == (v[k] > ve.back())))) {
      te.push_back(t[k]);
      ve.push_back(v[k]);
    }
  }
  FLOWN_PHUGOID f;
  f.extremes = static_cast<int>(te.size());
  if (te.size() < 4) return f;
  f.period = 2.0 * (te.back() - te.front()) / static_cast<double>(te.size() - 1);
  // Least-squares slope of ln(half swing) over the swing's mid time.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const int n = static_cast<int>(te.size()) - 1;
  for (int k = 0; k < n; ++k) {
    const double x = 0.5 * (te[k] + te[k + 1]);
    const double y = std::log(0.5 * std::fabs(ve[k + 1] - ve[k]));
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  f.sigma = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  return f;
}

// (dρ/dh)/ρ [1/m] of the ISA troposphere (15 °C at sea level).
double density_gradient(double h, double g) {
  constexpr double kLapse_K_m = 0.0065, kR = 287.1, kT0_K = 288.15;
  return -(g / (kR * kLapse_K_m) - 1.0) * kLapse_K_m / (kT0_K - kLapse_K_m * h);
}

// The phugoid of the eight-state model extended by the height h, worked
// out here: the air density (ISA troposphere, dρ/dh / ρ = -(g/(R L) - 1) L / T)
// scales the aerodynamic loads of the trim, which balance weight and thrust,
// and the thrust follows the table's lapse with height; the loads go
// through the descriptor's mass matrix E; h' = sin θ u - cos θ w + V θ.
// Returns the slowest oscillatory root.
std::complex<double> phugoid_with_height(RUN& r, double h) {
  SYMUL* m = r.model();
  m->Linearize();
  const ACF_LINEAR_BLOCK a = m->Buffer->Linear;
  m->LinearizeDescriptor();
  const ACF_LINEAR_BLOCK d = m->Buffer->Linear;
  const STATE& st = *m->State;
  const double mass = r.data->Airplane.Masses[0].M;
  const double xcg = r.data->Airplane.Masses[0].x;
  const double g = st.g0, theta = a.dX0ol[LIN_THETA];
  const double thrust = m->Thrust->Total();
  const double drho = density_gradient(h, g);
  // Thrust lapse at the trim Mach from the table.
  THRUST_DATA* t = r.data->Airplane.Thrust;
  const double u0 = a.dX0ol[LIN_U], w0 = a.dX0ol[LIN_W];
  const double v = std::sqrt(u0 * u0 + w0 * w0), mach = v / st.SoundSpeed;
  auto table = [&](double hh) {
    const double f[5] = {mach, v, st.AirDensity, hh, 0.0};
    return t->Value(f[t->ParX], f[t->ParY]);
  };
  const double dtdh = thrust / table(h) * (table(h + 1.0) - table(h - 1.0)) / 2.0;
  // Trim loads: aerodynamic X, Z and pitching moment about the origin.
  const double xa = mass * g * std::sin(theta) - thrust;
  const double za = -mass * g * std::cos(theta);
  const double ma = xcg * mass * g * std::cos(theta);
  double loads[6] = {drho * xa + dtdh, 0.0, drho * za, 0.0, drho * ma, 0.0};
  // Column h: E^-1 loads over the six rigid rows (Gauss elimination).
  double e[6][7];
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) e[i][j] = d.dE[i][j];
    e[i][6] = loads[i];
  }
  for (int c = 0; c < 6; ++c) {
    int p = c;
    for (int i = c + 1; i < 6; ++i)
      if (std::fabs(e[i][c]) > std::fabs(e[p][c])) p = i;
    for (int j = 0; j < 7; ++j) std::swap(e[c][j], e[p][j]);
    for (int i = 0; i < 6; ++i) {
      if (i == c) continue;
      const double f = e[i][c] / e[c][c];
      for (int j = c; j < 7; ++j) e[i][j] -= f * e[c][j];
    }
  }
  constexpr int n = 9;
  std::vector<double> big(n * n, 0.0);  // column-major
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) big[i + n * j] = a.dAol[i][j];
  for (int i = 0; i < 6; ++i) big[i + n * 8] = e[i][6] / e[i][i];
  big[8 + n * LIN_U] = std::sin(theta);
  big[8 + n * LIN_W] = -std::cos(theta);
  big[8 + n * LIN_THETA] = u0 * std::cos(theta) + w0 * std::sin(theta);
  std::vector<double> re(n), im(n), vr(n * n), vi(n * n);
  testing::internal::CaptureStdout();
  const int failed = EIGEN_MAT(big.data(), n, re.data(), im.data(), vr.data(), vi.data());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(failed, 0);
  std::complex<double> slowest(0.0, 0.0);
  for (int i = 0; i < n; ++i)
    if (im[i] > 1e-3 && (slowest.imag() == 0.0 || im[i] < slowest.imag())) slowest = {re[i], im[i]};
  return slowest;
}

struct FLIGHT_CASE {
  const char* name;
  const char* aircraft;
  double xcg;  // F-16 c.g. [cbar]; 0 keeps the data's
  double h, v;
  double doublet_deg;
  double seconds;
};

// The trimmed aircraft flies an elevator doublet; the phugoid it flies is
// the phugoid its linear model names: period within 5 %, damping ratio
// within 20 %. The light sample's thrust falls with airspeed (constant
// power), which the linear model must carry to get the damping. For the
// F-16 the eight-state model (no height state) leaves out the phugoid's
// height swing through the air density and the thrust lapse, which shorten
// its period by 5-6 % and lower its damping by a fifth; there the flight is
// compared with the linear model extended by the height (worked out above)
// and the eight-state phugoid with that model within the bounds of the
// density-gradient effect.
TEST(LinearModel, FlownPhugoidIsTheLinearModelsPhugoid) {
  const FLIGHT_CASE cases[] = {
      {"light sample in cruise", "light/", 0.0, 1500.0, 55.0, 2.0, 160.0},
      // High enough for the phugoid's height swing.
      {"F-16 at xcg 0.30", "f16/", 0.30, 2000.0, 153.0, 1.0, 300.0},
  };
  for (const FLIGHT_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    RUN r;
    if (c.xcg > 0.0) load_f16_at(r, c.xcg);
    ASSERT_EQ(r.Start(c.aircraft, c.h, c.v, 1), 0);
    const EIGEN_RESULT& e = r.result().Stab.Eigen;
    int ph = -1;
    for (int k = 0; k < 8 && ph < 0; ++k)
      if (e.iMode[k] == MODE_PHUGOID) ph = k;
    ASSERT_GE(ph, 0);
    const double eight_period = e.dPeriod[ph];
    const double eight_damping = e.dDampR[ph];
    const std::complex<double> l = phugoid_with_height(r, c.h);
    ASSERT_GT(l.imag(), 0.0);
    const double height_period = 2.0 * 3.14159265358979323846 / l.imag();
    const double height_damping = -l.real() / std::abs(l);
    const bool with_height = c.xcg > 0.0;
    const double linear_period = with_height ? height_period : eight_period;
    const double linear_damping = with_height ? height_damping : eight_damping;

    ACF_INPUT& in = r.in();
    in.iTestOn = 1;
    in.Test.iControlTest = 1;
    in.Test.iChannel = 0;
    TEST_CONTROL_INPUT& doublet = in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_ELEVATOR];
    doublet.dStartTime = 2.0;
    doublet.dStepTime = 1.0;
    doublet.dValue = c.doublet_deg;
    doublet.iType = 2;
    std::vector<double> t, v;
    const int passes = static_cast<int>(c.seconds / 0.02);
    for (int k = 0; k < passes; ++k) {
      r.run->Pass(PHASE_FLY);
      const ACF_OUTPUT& out = r.result();
      ASSERT_EQ(out.iStatus, 0) << out.cMessage;
      // From two seconds after the doublet on: the short period has died out.
      if (out.dTime > 8.0) {
        t.push_back(out.dTime);
        v.push_back(out.dTAS);
      }
    }
    const FLOWN_PHUGOID f = fit_phugoid(t, v);
    ASSERT_GE(f.extremes, 5);
    std::printf("%s: phugoid flown T %.2f s zeta %.4f; linear T %.2f s zeta %.4f, with the "
                "height T %.2f s zeta %.4f\n",
                c.name, f.period, f.Damping(), eight_period, eight_damping, height_period,
                height_damping);
    EXPECT_NEAR(f.period, linear_period, 0.05 * linear_period);
    EXPECT_NEAR(f.Damping(), linear_damping, 0.2 * std::fabs(linear_damping));
    // The height swing adds the density gradient to Lanchester's balance:
    // lift changes by 2u/V + (dρ/dh)/ρ h, so omega^2 = 2 g^2/V^2 - g (dρ/dh)/ρ,
    // and the eight-state period is longer by sqrt(1 + |ρ'/ρ| V^2 / (2g)).
    const double g = 9.80665;
    const double ratio = std::sqrt(1.0 - density_gradient(c.h, g) * c.v * c.v / (2.0 * g));
    EXPECT_NEAR(eight_period / height_period, ratio, 0.02);
  }
}

}  // namespace
