// Gain scheduling over altitude and true airspeed (bilinear in the gain
// table, or a fitted bivariate polynomial of degree 5; held at the nearest
// edge outside the table's envelope) and the feedback law
// u = -K (x - X_ref) with every deflection limited to +-30 deg. Control runs
// once per simulation pass: it allocates nothing and prints nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <vector>

#include "foundation/paths.h"
#include "foundation/text_io_locale.h"
#include "simulation/lqr_control.h"

namespace {

constexpr int kPolyDegree = 5;
// Size of the permutation work space of the fit's solve, one entry per unknown coefficient.
constexpr int kPolyPerm = kLqrPolyTerms;
// Pivot tolerance of that solve; a smaller pivot reports the normal equations as singular.
constexpr double kPolyTol = 1e-15;
// Condition of the gain comparison diagnostic.
constexpr double kCompareAltitude_m = 6001.5;
// The airspeeds at which CompareGains prints the bilinear table gains before the polynomial
// comparison.
constexpr double kCompareAirspeeds_m_s[3] = {180.0, 190.0, 200.0};

// The 21 basis terms at (x, y), by total degree and, within a degree, by
// rising power of x: 1, y, x, y^2, x y, x^2, y^3, ...
void poly_terms(double x, double y, double* terms) {
  // The powers are built once by repeated products, so each basis term below costs a single
  // multiply.
  double xp[kPolyDegree + 1], yp[kPolyDegree + 1];
  xp[0] = yp[0] = 1.0;
  for (int k = 1; k <= kPolyDegree; ++k) {
    xp[k] = xp[k - 1] * x;
    yp[k] = yp[k - 1] * y;
  }
  int t = 0;
  for (int d = 0; d <= kPolyDegree; ++d)
    for (int p = 0; p <= d; ++p) terms[t++] = xp[p] * yp[d - p];
}

// Index of the cell of value v on an ascending axis of n >= 2 nodes and the
// fraction inside it; the top node belongs to the last cell.
void axis_cell(const double* axis, int32_t n, double v, int32_t& i, double& f) {
  i = 0;
  f = 0.0;
  if (n < 2) return;
  // Searching down from the second-to-last node gives the top node to the last cell. A value below
  // axis[0], or NaN, matches nothing and stays in cell 0 with a fraction below 0 or NaN, and a
  // value above the top gives a fraction above 1. Example: axis {0, 1000, 2000} with v = 2000
  // gives i = 1, f = 1, and v = 1500 gives i = 1, f = 0.5.
  for (int32_t k = n - 2; k >= 0; --k) {
    if (v >= axis[k]) {
      i = k;
      break;
    }
  }
  double span = axis[i + 1] - axis[i];
  // A repeated node (zero span) puts the value on the lower node of its cell.
  f = span > 0.0 ? (v - axis[i]) / span : 0.0;
}

void print_gains(const char* title, const double* K) {
  std::printf("\n%s\n", title);
  for (int i = 0; i < kLqrControls; ++i) {
    // K is column-major with kLqrControls rows, so each printed line is one control's row across
    // all states.
    for (int j = 0; j < kLqrStates; ++j) std::printf("%12.6f", K[i + kLqrControls * j]);
    std::printf("\n");
  }
}

// One Matlab file of the comparison: the airspeeds, then one vector per gain.
bool write_m_file(const char* path, const char* prefix, const std::vector<double>& speeds,
                  const std::vector<double>& gains) {
  // save_file_whole hands the open file to the lambda and returns an empty message on success,
  // which is the only case counted as written.
  const std::string why = save_file_whole(path, [&](FILE* f) {
    std::fprintf(f, "\n%s = [\n", "vv");
    for (double v : speeds) std::fprintf(f, "%12.6f", v);
    std::fprintf(f, " ;\n");
    std::fprintf(f, " ];\n");
    const size_t n = speeds.size();
    for (int g = 0; g < kLqrGains; ++g) {
      char name[16];
      std::snprintf(name, sizeof name, "%s%d", prefix, g);
      std::fprintf(f, "\n%s = [\n", name);
      // gains holds one block of kLqrGains values per airspeed, so each vector gathers gain g
      // across the speeds.
      for (size_t k = 0; k < n; ++k) std::fprintf(f, "%12.6f", gains[k * kLqrGains + g]);
      std::fprintf(f, " ];\n");
    }
  });
  if (why.empty()) return true;
  std::cout << "LQR_CONTROL::CompareGains  ERROR! Cannot write file: " << path << " (" << why << ")" << std::endl;
  return false;
}

}  // namespace

void LQR_CONTROL::FindCell(double H, double V, int32_t& i, double& fH, int32_t& j,
                           double& fV) const {
  // A null axis is searched as an empty one, which yields cell 0 with fraction 0.
  axis_cell(H_env, H_env ? n_H : 0, H, i, fH);
  axis_cell(V_env, V_env ? n_Vel : 0, V, j, fV);
}

namespace {

// A fraction within kLqrNodeTolerance of a grid line is on it.
double snapped(double f) {
  // Snapping gives exact zero weight to the row or column beyond a grid line, so an undesigned
  // neighbour there does not reject a point lying on the line.
  if (f < kLqrNodeTolerance) return 0.0;
  if (f > 1.0 - kLqrNodeTolerance) return 1.0;
  return f;
}

}  // namespace

int32_t LQR_CONTROL::CheckLookup(double H, double V, double hLo, double hHi, double vLo, double vHi, int32_t& c,
                                 double w[4]) const {
  if (!HasGainTable() || n_H < 2 || n_Vel < 2) return kLqrNoTable;
  // The negated test also rejects NaN, because every comparison with NaN is false.
  if (!(H >= hLo && H <= hHi)) return kLqrAltitudeOutside;
  if (!(V >= vLo && V <= vHi)) return kLqrAirspeedOutside;
  int32_t i, j;
  double fH, fV;
  FindCell(H, V, i, fH, j, fV);
  fH = snapped(fH);
  fV = snapped(fV);
  // The table is altitude-major: point (i, j) is at i * n_Vel + j, so +1 steps the airspeed and
  // +n_Vel steps the altitude.
  c = i * n_Vel + j;
  // Bilinear weights of the corners (i, j), (i, j+1), (i+1, j) and (i+1, j+1), which sum to 1. For
  // example, fH = 0.25 and fV = 0.5 give 0.375, 0.125, 0.375 and 0.125.
  w[0] = (1.0 - fH) * (1.0 - fV);
  w[1] = (1.0 - fH) * fV;
  w[2] = (1.0 - fV) * fH;
  w[3] = fH * fV;
  // Only designed points carry gains; a corner of no weight takes no part.
  const int32_t corners[4] = {c, c + 1, c + n_Vel, c + n_Vel + 1};
  for (int k = 0; k < 4; ++k)
    if (w[k] != 0.0 && Tab_Out[corners[k]].iFlag != 1) return kLqrCornerNotDesigned;
  return 0;
}

int32_t LQR_CONTROL::TableGains(double* Kout, double H, double V) const {
  int32_t c = 0;
  double w[4];
  // The bounds here are the design envelope H_min..H_max and V_min..V_max, not the axis end nodes
  // that PolyGains uses.
  const int32_t status = CheckLookup(H, V, H_min, H_max, V_min, V_max, c, w);
  if (status != 0) return status;
  const FCS_OUT* corner[4] = {&Tab_Out[c], &Tab_Out[c + 1], &Tab_Out[c + n_Vel], &Tab_Out[c + n_Vel + 1]};
  for (int g = 0; g < kLqrGains; ++g) {
    double k = 0.0;
    for (int n = 0; n < 4; ++n)
      if (w[n] != 0.0) k += w[n] * corner[n]->K[g];
    Kout[g] = k;
  }
  return 0;
}

int32_t LQR_CONTROL::PolyGains(double* Kout, double H, double V) const {
  if (!HasGainTable() || n_H < 2 || n_Vel < 2) return kLqrNoTable;
  const double hLo = H_env[0], hHi = H_env[n_H - 1];
  const double vLo = V_env[0], vHi = V_env[n_Vel - 1];
  int32_t c = 0;
  double w[4];
  // The bilinear check still runs, so the polynomial is evaluated only where the weighted corners
  // of the cell were designed.
  const int32_t status = CheckLookup(H, V, hLo, hHi, vLo, vHi, c, w);
  if (status != 0) return status;
  // Altitude and airspeed are mapped onto [0, 1] between the axis end nodes before the basis is
  // built.
  const double x = (H - hLo) / (hHi - hLo);
  const double y = (V - vLo) / (vHi - vLo);
  double terms[kLqrPolyTerms];
  poly_terms(x, y, terms);
  for (int g = 0; g < kLqrGains; ++g) {
    double s = 0.0;
    // B_poly holds kLqrPolyTerms coefficients per gain, with gain g in column g.
    for (int t = 0; t < kLqrPolyTerms; ++t) s += B_poly[t + kLqrPolyTerms * g] * terms[t];
    Kout[g] = s;
  }
  return 0;
}

int32_t LQR_CONTROL::ScheduledGains(double* Kout, double H, double V) const {
  if (!HasGainTable() || n_H < 2 || n_Vel < 2) return kLqrNoTable;
  // NaN gets its own status before clamping, because std::min and std::max would pass it through
  // unchanged.
  if (std::isnan(H)) return kLqrAltitudeOutside;
  if (std::isnan(V)) return kLqrAirspeedOutside;
  const bool poly = iPolyMode != 0;
  const double hLo = poly ? H_env[0] : H_min, hHi = poly ? H_env[n_H - 1] : H_max;
  const double vLo = poly ? V_env[0] : V_min, vHi = poly ? V_env[n_Vel - 1] : V_max;
  // Clamping holds the gains at the nearest envelope edge, and the lookup then runs on the clamped
  // point.
  const double h = std::min(std::max(H, hLo), hHi);
  const double v = std::min(std::max(V, vLo), vHi);
  const int32_t status = poly ? PolyGains(Kout, h, v) : TableGains(Kout, h, v);
  if (status != 0) return status;
  // Checks whether clamping moved the point by more than kLqrEdgeTolerance times the range on
  // either axis. For example, a range of 0 to 10000 m and H = 10050 m is a move of 0.005 of the
  // range. Kout is filled in both cases.
  const bool on_table = std::fabs(h - H) <= kLqrEdgeTolerance * (hHi - hLo) &&
                        std::fabs(v - V) <= kLqrEdgeTolerance * (vHi - vLo);
  return on_table ? 0 : kLqrGainsAtEdge;
}

int32_t LQR_CONTROL::FitPolynomial() {
  std::cout << "H_min=" << H_min << "   H_max=" << H_max << "   V_min=" << V_min
            << "   V_max=" << V_max << std::endl;
  // Both sums restart from zero on every call and stay zero when there is nothing to fit.
  for (double& a : A_poly) a = 0.0;
  for (double& b : B_poly) b = 0.0;
  if (!HasGainTable() || !(H_max > H_min) || !(V_max > V_min)) {
    std::cout << "LQR_CONTROL::FitPolynomial  ERROR! No gain table to fit" << std::endl;
    return 1;
  }
  double terms[kLqrPolyTerms];
  for (int32_t i = 0; i < n_H; ++i) {
    for (int32_t j = 0; j < n_Vel; ++j) {
      const FCS_OUT& point = Tab_Out[i * n_Vel + j];
      // Only designed points enter the least-squares fit.
      if (point.iFlag != 1) continue;
      // The nodes are scaled over the envelope, so the powers up to the fifth stay of order one
      // instead of being raised from raw metres and metres per second.
      poly_terms((H_env[i] - H_min) / (H_max - H_min), (V_env[j] - V_min) / (V_max - V_min), terms);
      for (int a = 0; a < kLqrPolyTerms; ++a) {
        for (int t = 0; t < kLqrPolyTerms; ++t)
          A_poly[a + kLqrPolyTerms * t] += terms[a] * terms[t];
        for (int g = 0; g < kLqrGains; ++g) B_poly[a + kLqrPolyTerms * g] += point.K[g] * terms[a];
      }
    }
  }
  {
    C_NUMERIC_SCOPE numeric;
    std::printf("\n%s\n", "A_poly");
    for (int a = 0; a < kLqrPolyTerms; ++a) {
      for (int t = 0; t < kLqrPolyTerms; ++t) std::printf(" %4.1f", A_poly[a + kLqrPolyTerms * t]);
      std::printf("\n");
    }
  }
  int perm[kPolyPerm];
  // Solves A_poly C = B_poly for all gains at once; B_poly then holds the coefficients and A_poly
  // is left reduced. Too few designed points, or points that do not span the 21 terms, make the
  // system singular.
  if (GEN_SOLV_FULLPVT(B_poly, A_poly, perm, kLqrPolyTerms, kLqrGains, kPolyTol) != 0) {
    // With zeroed coefficients, a later successful PolyGains lookup yields zero gains rather than
    // a partial solution.
    for (double& b : B_poly) b = 0.0;
    std::cout << "LQR_CONTROL::FitPolynomial  ERROR! Too few designed points for the fit"
              << std::endl;
    return 1;
  }
  return 0;
}

int32_t LQR_CONTROL::Control(double& elevator, double& aileron, double& rudder, double H, double V,
                             const double rates[6], double theta, double phi) {
  // K is rewritten on every call.
  const int32_t status = ScheduledGains(K, H, V);
  // A negative status leaves the three outputs untouched; any other status still drives the
  // surfaces and is returned.
  if (status < 0) return -1;
  double e[kLqrStates];
  // The first six state entries are the rates; the two attitude angles fill their own slots in the
  // error vector.
  for (int k = 0; k < 6; ++k) e[k] = rates[k] - X_ref[k];
  e[kLqrTheta] = theta - X_ref[kLqrTheta];
  e[kLqrPhi] = phi - X_ref[kLqrPhi];
  double out[kLqrControls];
  for (int i = 0; i < kLqrControls; ++i) {
    double s = 0.0;
    for (int j = 0; j < kLqrStates; ++j) s += K[i + kLqrControls * j] * e[j];
    // The law is u = -s, clamped to the limit. With a limit of 30, s = 45 gives -30 and s = -10
    // gives 10.
    if (s > kLqrDeflectionLimit_deg)
      out[i] = -kLqrDeflectionLimit_deg;
    else if (s < -kLqrDeflectionLimit_deg)
      out[i] = kLqrDeflectionLimit_deg;
    else
      out[i] = -s;
  }
  elevator = out[kLqrElevator];
  aileron = out[kLqrAileron];
  rudder = out[kLqrRudder];
  return status;
}

int32_t LQR_CONTROL::Control(double& elevator, double& aileron, double& rudder, double H, double V,
                             const double state[12]) {
  // In the twelve-element state, entry 10 is passed as theta and entry 9 as phi.
  return Control(elevator, aileron, rudder, H, V, state, state[10], state[9]);
}

int32_t LQR_CONTROL::CompareGains() {
  C_NUMERIC_SCOPE numeric;
  double gains[kLqrGains];
  for (double V : kCompareAirspeeds_m_s) {
    char title[40];
    std::snprintf(title, sizeof title, "Matrix K_p(V=%.1f)", V);
    // Prints the bilinear gains at the fixed altitude for each comparison airspeed, or the lookup
    // status when there are none.
    int32_t status = TableGains(gains, kCompareAltitude_m, V);
    if (status == 0) {
      print_gains(title, gains);
    } else {
      std::printf("\n%s\n no gains (%d)\n", title, static_cast<int>(status));
    }
  }
  // Refits B_poly before the polynomial gains are evaluated; a failed fit leaves zero
  // coefficients.
  FitPolynomial();
  std::cout << "n_Vel=" << n_Vel << std::endl;

  const int32_t nv = V_env ? n_Vel : 0;
  std::vector<double> speeds(nv), poly(static_cast<size_t>(nv) * kLqrGains),
      table(static_cast<size_t>(nv) * kLqrGains);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int32_t j = 0; j < nv; ++j) {
    speeds[j] = V_env[j];
    double* kp = &poly[static_cast<size_t>(j) * kLqrGains];
    double* kt = &table[static_cast<size_t>(j) * kLqrGains];
    char title[64];
    std::snprintf(title, sizeof title, "V=%10.4f   Matrix K_pPoly(V)", V_env[j]);
    if (PolyGains(kp, kCompareAltitude_m, V_env[j]) == 0) {
      print_gains(title, kp);
    } else {
      // NaN marks an airspeed with no gains in the written vectors.
      for (int g = 0; g < kLqrGains; ++g) kp[g] = nan;
      std::printf("\n%s\n no gains\n", title);
    }
    if (TableGains(kt, kCompareAltitude_m, V_env[j]) != 0)
      for (int g = 0; g < kLqrGains; ++g) kt[g] = nan;
  }
  bool ok = write_m_file("kk.m", "kk", speeds, poly);
  // The second file is written even when the first failed, because the call comes before the &&.
  ok = write_m_file("kp.m", "kp", speeds, table) && ok;
  return ok ? 0 : 1;
}
