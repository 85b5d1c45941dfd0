// A small-perturbation model of a trimmed aircraft worked out from its
// aerodynamic tables alone, for checking the roots the stability analysis
// reports: the tables are read from the data holder and interpolated with
// the foundation's linear lookups, the derivatives are the tables' slopes,
// and the longitudinal and lateral-directional 4x4 systems are the
// textbook body-axis equations about the centre of gravity (Stevens and
// Lewis; Etkin and Reid), written out here. Nothing of the simulation's
// force evaluation or linearisation is used.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "aircraft_data/aero_data.h"
#include "aircraft_data/tarn_data.h"
#include "aircraft_data/thrust_data.h"
#include "foundation/interpolation.h"
#include "foundation/units.h"
#include "linalg.h"

namespace small_perturbation {


// ISA troposphere (15 deg C, 101325 Pa at sea level).
struct ISA {
  double rho = 0.0;    // [kg/m^3]
  double sound = 0.0;  // [m/s]
};
inline ISA isa(double h) {
  constexpr double kR = 287.05287, kLapse = 0.0065, kT0 = 288.15, kP0 = 101325.0;
  const double t = kT0 - kLapse * h;
  const double p = kP0 * std::pow(t / kT0, units::kStandardGravity_m_s2 / (kR * kLapse));
  return {p / (kR * t), std::sqrt(1.4 * kR * t)};
}

// Value of a table at the flight-variable vector fv (codes of tab_data.h),
// linear in every axis as the data's tables are (order 1); an empty table
// is 0.
inline double lookup(const TAB_DATA* t, const double* fv) {
  if (!t || t->iDim == 0 || !t->dTab_Val) return 0.0;
  for (int a = 0; a < t->iDim; ++a) EXPECT_LE(t->iOrder[a], 1) << "a table of higher order";
  switch (t->iDim) {
    case 1:
      return interp_linear(t->dTab_X, t->dTab_Val, t->NX, fv[t->ParX], t->iExtr[0]);
    case 2:
      return interp_bilinear(t->dTab_X, t->dTab_Y, t->dTab_Val, t->NX, t->NY, fv[t->ParX],
                             fv[t->ParY], t->iExtr[0], t->iExtr[1]);
    default:
      return interp_trilinear(t->dTab_X, t->dTab_Y, t->dTab_Z, t->dTab_Val, t->NX, t->NY, t->NZ,
                              fv[t->ParX], fv[t->ParY], fv[t->ParZ], t->iExtr[0], t->iExtr[1],
                              t->iExtr[2]);
  }
}

// True when no axis of the table depends on the speed, density or altitude
// (codes 0..3): the coefficients then have no speed derivatives.
inline bool speed_free(const TAB_DATA* t) {
  if (!t || t->iDim == 0) return true;
  const int par[3] = {t->ParX, t->ParY, t->ParZ};
  for (int a = 0; a < t->iDim; ++a)
    if (par[a] >= FV_MACH && par[a] <= FV_ALT) return false;
  return true;
}

// Trim point of level flight, in body axes at the centre of gravity.
struct TRIM {
  double h = 0.0;       // altitude [m]
  double u = 0.0;       // [m/s]
  double w = 0.0;       // [m/s]
  double theta = 0.0;   // [rad]
  double de_deg = 0.0;  // elevator [deg]
  double thrust = 0.0;  // [N] along the body x axis through the data's origin
  double Speed() const { return std::sqrt(u * u + w * w); }
  double Alpha() const { return std::atan2(w, u); }
};

// Non-dimensional derivatives at the trim in body axes, per rad and per
// p b/(2V), q c/(2V), r b/(2V), alpha-dot c/(2V), about the data's moment
// reference (the origin of the mass data).
struct BODY_DERIVATIVES {
  double CX = 0, CZ = 0, Cm = 0;                    // values at the trim
  double CXa = 0, CZa = 0, Cma = 0;                 // alpha
  double CXq = 0, CZq = 0, Cmq = 0;                 // pitch rate
  double CXad = 0, CZad = 0, Cmad = 0;              // alpha-dot
  double CYb = 0, Clb = 0, Cnb = 0;                 // sideslip
  double CYp = 0, Clp = 0, Cnp = 0;                 // roll rate
  double CYr = 0, Clr = 0, Cnr = 0;                 // yaw rate
};

// The data's build-up at the trim (no sideslip, no rates, ailerons and
// rudder neutral, no flaps, air brake, gear or ground effect; the sample
// sets carry none) and the slopes of its tables. Coefficient codes of the
// set: Cx drag-like (aft positive) and Cz lift-like (up positive), so the
// body forces are CX = -Cx, CZ = -(Cz + CzdDh de) plus the rate terms
// CxdQ qbar, CzdQ qbar added to CX and CZ; moments as usual. A set in
// velocity axes gives the same sums in the wind axes, turned into body axes
// by the wind-to-body rotation through alpha and beta.
inline BODY_DERIVATIVES body_derivatives(const AERO_SET& set, const TRIM& trim, double mach,
                                         double rho) {
  TAB_DATA* const* tab = set.AeroData.AeroChar;
  // Alfa_max feeds only the flap lift, which the samples do not carry.
  for (int id = AC_Alfa_max + 1; id < AC_COUNT; ++id)
    EXPECT_TRUE(speed_free(tab[id])) << "table " << id << " depends on the speed";
  const double alpha = trim.Alpha(), de = trim.de_deg;
  // Flight-variable vector at alpha (deg) and sideslip beta (rad).
  auto vars = [&](double a, double b, double* fv) {
    std::fill(fv, fv + kFlightVarCount, 0.0);
    fv[FV_MACH] = mach;
    fv[FV_TAS] = trim.Speed();
    fv[FV_RHO] = rho;
    fv[FV_ALT] = trim.h;
    fv[FV_ALPHA_RAD] = a;
    fv[FV_ALPHA_DEG] = a / units::kDegToRad;
    fv[FV_BETA_RAD] = b;
    fv[FV_BETA_DEG] = b / units::kDegToRad;
    fv[FV_DH_DEG] = de;
    fv[FV_DH_RAD] = de * units::kDegToRad;
  };
  double fv[kFlightVarCount];
  auto at = [&](int id, double a, double b = 0.0) {
    vars(a, b, fv);
    return lookup(tab[id], fv);
  };
  // Slope over alpha (per rad): the tables are linear between their nodes,
  // so a small central difference inside the cell is the cell's slope.
  constexpr double kDa = 1e-5;
  auto slope = [&](int id) { return (at(id, alpha + kDa) - at(id, alpha - kDa)) / (2.0 * kDa); };

  // Axis-system sums (wind axes for a velocity-axis set).
  const double de_rad = de * units::kDegToRad;
  const double cx = -at(AC_Cx, alpha), cz = -(at(AC_Cz, alpha) + at(AC_CzdDh, alpha) * de_rad);
  const double cm = at(AC_Cm, alpha) + at(AC_CmdDh, alpha) * de_rad;
  const double cx_a = -slope(AC_Cx), cz_a = -(slope(AC_Cz) + slope(AC_CzdDh) * de_rad);
  const double cm_a = slope(AC_Cm) + slope(AC_CmdDh) * de_rad;
  const double cx_q = at(AC_CxdQ, alpha), cz_q = at(AC_CzdQ, alpha), cm_q = at(AC_CmdQ, alpha);
  // Alpha-dot terms: the tables are the derivatives of the x and z forces
  // and the pitching moment with alpha-dot c/(2V), signs as stored.
  const double cx_ad = at(AC_Cxda_prim, alpha), cz_ad = at(AC_Czda_prim, alpha);
  const double cm_ad = at(AC_Cmda_prim, alpha);
  // Sideslip: C(beta) = table(alpha, beta) beta, whose slope at beta = 0 is
  // the table's value there.
  const double cy_b = at(AC_CydBeta, alpha), cl_b = at(AC_CldBeta, alpha);
  const double cn_b = at(AC_CndBeta, alpha);
  const double cy_p = at(AC_CydP, alpha), cy_r = at(AC_CydR, alpha);
  const double cl_p = at(AC_CldP, alpha), cl_r = at(AC_CldR, alpha);
  const double cn_p = at(AC_CndP, alpha), cn_r = at(AC_CndR, alpha);

  BODY_DERIVATIVES d;
  if (set.AxisSystem == 0) {
    d.CX = cx, d.CZ = cz, d.Cm = cm;
    d.CXa = cx_a, d.CZa = cz_a, d.Cma = cm_a;
    d.CXq = cx_q, d.CZq = cz_q, d.Cmq = cm_q;
    d.CXad = cx_ad, d.CZad = cz_ad, d.Cmad = cm_ad;
    d.CYb = cy_b, d.Clb = cl_b, d.Cnb = cn_b;
    d.CYp = cy_p, d.Clp = cl_p, d.Cnp = cn_p;
    d.CYr = cy_r, d.Clr = cl_r, d.Cnr = cn_r;
    return d;
  }
  // Wind axes to body axes. At beta = 0 the x-z plane turns by alpha:
  // X_b = cos a X_w - sin a Z_w, Z_b = sin a X_w + cos a Z_w; the wind axes
  // turn with alpha, hence the extra terms of the alpha slopes. Sideslip
  // turns the x-y plane: Y_b = cos b Y_w + sin b X_w and, for the moments,
  // L = cos b L_w - sin b M_w, then the x-z turn of L and N.
  const double ca = std::cos(alpha), sa = std::sin(alpha);
  d.CX = ca * cx - sa * cz;
  d.CZ = sa * cx + ca * cz;
  d.Cm = cm;
  d.CXa = ca * cx_a - sa * cx - sa * cz_a - ca * cz;
  d.CZa = sa * cx_a + ca * cx + ca * cz_a - sa * cz;
  d.Cma = cm_a;
  d.CXq = ca * cx_q - sa * cz_q;
  d.CZq = sa * cx_q + ca * cz_q;
  d.Cmq = cm_q;
  d.CXad = ca * cx_ad - sa * cz_ad;
  d.CZad = sa * cx_ad + ca * cz_ad;
  d.Cmad = cm_ad;
  d.CYb = cy_b + cx;
  d.Clb = ca * (cl_b - cm) - sa * cn_b;
  d.Cnb = sa * (cl_b - cm) + ca * cn_b;
  d.CYp = cy_p;
  d.Clp = ca * cl_p - sa * cn_p;
  d.Cnp = sa * cl_p + ca * cn_p;
  d.CYr = cy_r;
  d.Clr = ca * cl_r - sa * cn_r;
  d.Cnr = sa * cl_r + ca * cn_r;
  return d;
}

// Mass data about the centre of gravity; x_ref is the data's moment
// reference (the origin) seen from the c.g. [m, forward positive].
struct MASS {
  double m = 0, Ix = 0, Iy = 0, Iz = 0, Ixz = 0;  // Ixz = +integral(xz dm)
  double x_ref = 0;
};

struct ROOTS {
  std::vector<std::complex<double>> lon, lat;  // four each
};

// Eigenvalues of a 4x4 matrix (row-major).
inline std::vector<std::complex<double>> eigenvalues4(const double a[4][4]) {
  alglib::real_2d_array m;
  m.setlength(4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = a[i][j];
  alglib::real_1d_array wr, wi;
  alglib::real_2d_array vl, vr;
  const bool ok = alglib::rmatrixevd(m, 4, 0, wr, wi, vl, vr);
  EXPECT_TRUE(ok);
  std::vector<std::complex<double>> out;
  for (int i = 0; i < 4; ++i) out.emplace_back(ok ? wr[i] : 0.0, ok ? wi[i] : 0.0);
  return out;
}

// Dimensional derivatives and the two 4x4 systems. Body axes at the c.g.,
// states (u, w, q, theta) and (v, p, r, phi); level trim, wings level.
//   m (u' + q w - r v) = X - m g sin(theta)
//   m (v' + r u - p w) = Y + m g cos(theta) sin(phi)
//   m (w' + p v - q u) = Z + m g cos(theta) cos(phi)
//   Iy q' = M;  Ix p' - Ixz r' = L;  Iz r' - Ixz p' = N
//   theta' = q cos(phi) - r sin(phi);  phi' = p + tan(theta) (q sin(phi) + r cos(phi))
// The aerodynamic loads act at the moment reference, whose velocity is
// v_cg + omega x r (r from the c.g. to the reference, along x): they see
// w - q x_ref and v + r x_ref, and their moment about the c.g. gains
// r x F: M - x_ref Z, N + x_ref Y. The thrust T(V) acts along the body x
// axis through the reference: dT/dV at the held throttle enters X_u, X_w.
inline ROOTS roots(const BODY_DERIVATIVES& c, const MASS& ms, const TRIM& t, double rho,
                   double S, double b, double cbar, double dT_dV, double out_a_lon[4][4] = nullptr,
                   double out_a_lat[4][4] = nullptr) {
  const double V = t.Speed(), u0 = t.u, w0 = t.w, m = ms.m;
  const double qs = 0.5 * rho * V * V * S;
  const double ku = -w0 / (V * V), kw = u0 / (V * V);  // d alpha / du, d alpha / dw
  const double kq = cbar / (2.0 * V), kb = b / (2.0 * V);
  // Forces and moments at the reference, per state of the reference's motion.
  const double Xu = rho * u0 * S * c.CX + qs * c.CXa * ku + dT_dV * u0 / V;
  const double Xw = rho * w0 * S * c.CX + qs * c.CXa * kw + dT_dV * w0 / V;
  const double Zu = rho * u0 * S * c.CZ + qs * c.CZa * ku;
  const double Zw = rho * w0 * S * c.CZ + qs * c.CZa * kw;
  const double Mu = (rho * u0 * S * c.Cm + qs * c.Cma * ku) * cbar;
  const double Mw = (rho * w0 * S * c.Cm + qs * c.Cma * kw) * cbar;
  double Xq = qs * c.CXq * kq, Zq = qs * c.CZq * kq, Mq = qs * c.Cmq * kq * cbar;
  // Alpha-dot = (u w' - w u')/V^2: the w' term (the u' term, w/u times
  // smaller, is left out).
  const double Xwd = qs * c.CXad * kq * kw, Zwd = qs * c.CZad * kq * kw;
  const double Mwd = qs * c.Cmad * kq * kw * cbar;
  const double Yv = qs * c.CYb / V, Lv = qs * c.Clb * b / V, Nv = qs * c.Cnb * b / V;
  double Yp = qs * c.CYp * kb, Lp = qs * c.Clp * kb * b, Np = qs * c.Cnp * kb * b;
  double Yr = qs * c.CYr * kb, Lr = qs * c.Clr * kb * b, Nr = qs * c.Cnr * kb * b;
  // Motion of the reference: w_ref = w - q x_ref, v_ref = v + r x_ref.
  const double x = ms.x_ref;
  Xq -= x * Xw;
  Zq -= x * Zw;
  Mq -= x * Mw;
  Yr += x * Yv;
  Lr += x * Lv;
  Nr += x * Nv;
  // Moments about the c.g.: M_cg = M - x Z, N_cg = N + x Y (per state).
  const double Mu_cg = Mu - x * Zu, Mw_cg = Mw - x * Zw, Mq_cg = Mq - x * Zq;
  const double Mwd_cg = Mwd - x * Zwd;
  const double Nv_cg = Nv + x * Yv, Np_cg = Np + x * Yp, Nr_cg = Nr + x * Yr;

  const double ct = std::cos(t.theta), st = std::sin(t.theta);
  // Longitudinal: E x' = K x with
  //   E = [m -Xwd 0 0; 0 m-Zwd 0 0; 0 -Mwd Iy 0; 0 0 0 1].
  const double K_lon[4][4] = {{Xu, Xw, Xq - m * w0, -m * units::kStandardGravity_m_s2 * ct},
                              {Zu, Zw, Zq + m * u0, -m * units::kStandardGravity_m_s2 * st},
                              {Mu_cg, Mw_cg, Mq_cg, 0.0},
                              {0.0, 0.0, 1.0, 0.0}};
  double A_lon[4][4];
  for (int j = 0; j < 4; ++j) {
    const double wdot = K_lon[1][j] / (m - Zwd);
    A_lon[1][j] = wdot;
    A_lon[0][j] = (K_lon[0][j] + Xwd * wdot) / m;
    A_lon[2][j] = (K_lon[2][j] + Mwd_cg * wdot) / ms.Iy;
    A_lon[3][j] = K_lon[3][j];
  }
  // Lateral: E = [m 0 0 0; 0 Ix -Ixz 0; 0 -Ixz Iz 0; 0 0 0 1].
  const double K_lat[4][4] = {{Yv, Yp + m * w0, Yr - m * u0, m * units::kStandardGravity_m_s2 * ct},
                              {Lv, Lp, Lr, 0.0},
                              {Nv_cg, Np_cg, Nr_cg, 0.0},
                              {0.0, 1.0, st / ct, 0.0}};
  const double det = ms.Ix * ms.Iz - ms.Ixz * ms.Ixz;
  double A_lat[4][4];
  for (int j = 0; j < 4; ++j) {
    A_lat[0][j] = K_lat[0][j] / m;
    A_lat[1][j] = (ms.Iz * K_lat[1][j] + ms.Ixz * K_lat[2][j]) / det;
    A_lat[2][j] = (ms.Ixz * K_lat[1][j] + ms.Ix * K_lat[2][j]) / det;
    A_lat[3][j] = K_lat[3][j];
  }
  if (out_a_lon)
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) out_a_lon[i][j] = A_lon[i][j];
  if (out_a_lat)
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) out_a_lat[i][j] = A_lat[i][j];
  return {eigenvalues4(A_lon), eigenvalues4(A_lat)};
}

}  // namespace small_perturbation
