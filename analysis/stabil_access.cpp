// Selection of one mode's eigenvalue per valid flight condition.
#include "analysis/stabil_access.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/root_stability.h"
#include "foundation/units.h"

void STB_RES_MAN::collect_mode_points(int32_t mode, const STAB_POINT* points, int32_t count, STB_CHART_POINT* out,
                                      int32_t& found) {
  found = 0;
  if (count < 1 || !points || !out) return;
  for (int32_t i = 0; i < count; ++i) {
    const STAB_POINT& p = points[i];
    if (p.iTrimFail != 0) continue;
    const EIGEN_RESULT& e = p.Eigen;
    const int j = stab_mode_row_root(p, mode);
    if (j < 0) continue;
    STB_CHART_POINT& c = out[found++];
    c.dUFreq = e.dUFreq[j];
    c.dDampR = e.dDampR[j];
    c.dPeriod = e.dPeriod[j];
    c.dTHalf = e.dTHalf[j];
    c.iFlag = 0;
    c.iMode = mode;
    c.dRe = e.dRe[j];
    c.dIm = std::fabs(e.dIm[j]);  // a pair by its member with Im > 0
    c.dThrust = p.dThrust;
    c.dAlpha = p.dAlpha;
    c.dElev = p.dElev;
    c.dPath = p.dPath;
    c.dNAlpha = p.dNAlpha;
    c.dTAS = p.dTAS;
    c.dEAS = p.dEAS;
    c.dIAS = p.dIAS;
    c.dH = p.dH;
    c.dMach = p.dMach;
    c.dTR = p.Roll.dTR;
  }
}

int stab_mode_row_root(const STAB_POINT& p, int32_t mode) {
  for (int j = 0; j < EIGEN_RESULT::kN; ++j)
    if (p.Eigen.iMode[j] == mode) return j;
  return -1;
}

namespace {

// Roots j and k form a complex conjugate pair (equal to rounding).
bool conjugates(const EIGEN_RESULT& e, int j, int k) {
  if (j == k || e.dIm[j] == 0.0) return false;
  const double scale = 1e-9 * (1.0 + std::fabs(e.dRe[j]) + std::fabs(e.dIm[j]));
  return std::fabs(e.dRe[j] - e.dRe[k]) <= scale && std::fabs(e.dIm[j] + e.dIm[k]) <= scale;
}

}  // namespace

bool stab_root_shown(const STAB_POINT& p, int j) {
  const EIGEN_RESULT& e = p.Eigen;
  if (j < 0 || j >= EIGEN_RESULT::kN) return false;
  const int32_t mode = e.iMode[j];
  if (mode <= MODE_UNIDENTIFIED || mode >= MODE_COUNT) return false;
  const int row = stab_mode_row_root(p, mode);
  return row == j || conjugates(e, row, j);
}

namespace {
constexpr double kLn2 = 0.6931471805599453;
}  // namespace

int32_t stab_listed_mode(const STAB_POINT& p, int j) {
  return stab_root_shown(p, j) ? p.Eigen.iMode[j] : MODE_UNIDENTIFIED;
}

const char* stab_root_kind_name(int32_t kind) {
  return kind == kChannelRootCode ? "channel root" : mode_long_name(kind);
}

STAB_ROOT stab_channel_root(const STAB_POINT& p, int c) {
  const EIGEN_RESULT& e = p.Eigen;
  STAB_ROOT r;
  if (c < 0 || c >= e.nChannel || c >= EIGEN_RESULT::kChannelMax) return r;
  r.dRe = e.dChannelRe[c];
  r.dIm = e.dChannelIm[c];
  r.dUFreq = std::hypot(r.dRe, r.dIm);
  r.dPeriod = r.dIm != 0.0 ? units::kTwoPi / std::fabs(r.dIm) : 0.0;
  // Neutral, stable or unstable as the point's own roots are judged.
  const double band = neutral_band(e.dRe, e.dIm, EIGEN_RESULT::kN);
  const bool neutral = std::isfinite(r.dUFreq) && !(std::fabs(r.dRe) > band);
  r.dDampR = neutral || r.dUFreq == 0.0 ? 0.0 : -r.dRe / r.dUFreq;
  r.dTHalf = neutral ? HUGE_VAL : -kLn2 / r.dRe;
  r.bUnstable = !neutral && !(r.dRe < 0.0);
  r.iMode = e.iChannelAircraft[c] != 0 ? MODE_UNIDENTIFIED : kChannelRootCode;
  return r;
}

int stab_other_roots(const STAB_POINT& p, int* index) {
  const EIGEN_RESULT& e = p.Eigen;
  bool candidate[EIGEN_RESULT::kN];
  const bool once = e.iClosedLoop != 0;
  for (int j = 0; j < EIGEN_RESULT::kN; ++j)
    candidate[j] = !stab_root_shown(p, j) || (!once && root_unstable(e, j));
  int n = 0;
  for (int j = 0; j < EIGEN_RESULT::kN; ++j) {
    if (!candidate[j]) continue;
    // A pair is listed once, by its member with Im > 0.
    bool partner = false;
    if (e.dIm[j] < 0.0)
      for (int k = 0; k < EIGEN_RESULT::kN && !partner; ++k) partner = candidate[k] && conjugates(e, j, k);
    if (!partner) index[n++] = j;
  }
  return n;
}

STAB_GRID_SUMMARY stab_grid_summary(const STAB_POINT* points, int64_t count) {
  STAB_GRID_SUMMARY s;
  if (!points) return s;
  for (int64_t i = 0; i < count; ++i) {
    const STAB_POINT& p = points[i];
    ++s.iAsked;
    if (p.iTrimFail != 0) {
      ++s.iTrimFailed;
      continue;
    }
    ++s.iValid;
    const EIGEN_RESULT& e = p.Eigen;
    bool has[MODE_COUNT] = {};
    bool unstable = false;
    for (int j = 0; j < EIGEN_RESULT::kN; ++j) {
      const int32_t m = e.iMode[j] >= 0 && e.iMode[j] < MODE_COUNT ? e.iMode[j] : MODE_UNIDENTIFIED;
      has[m] = true;
      if (root_unstable(e, j)) {
        unstable = true;
        if (e.dRe[j] > s.dMaxRe) {
          s.dMaxRe = e.dRe[j];
          // Named as the lists of roots name it: a second root of a mode
          // already shown is unidentified.
          s.iMaxReMode = stab_listed_mode(p, j);
        }
      }
    }
    // The closed loop's other roots: the aircraft's that no place took and
    // the channels'. Any unstable root of the closed-loop matrix is a loop
    // that diverges, whichever states lead it.
    for (int c = 0; c < e.nChannel && c < EIGEN_RESULT::kChannelMax; ++c) {
      const STAB_ROOT r = stab_channel_root(p, c);
      if (r.iMode == MODE_UNIDENTIFIED) has[MODE_UNIDENTIFIED] = true;
      if (!r.bUnstable) continue;
      unstable = true;
      if (r.dRe > s.dMaxRe) {
        s.dMaxRe = r.dRe;
        s.iMaxReMode = r.iMode;
      }
    }
    for (int m = 0; m < MODE_COUNT; ++m) s.iWithMode[m] += has[m] ? 1 : 0;
    s.iUnstable += unstable ? 1 : 0;
  }
  return s;
}

namespace {

// A positive finite number in two significant figures: plain decimals from
// 1e-7 to below 1e9 ("0.0000044", "0.70", "69", "160000"), beyond that the
// exponent form ("3.6e+296"), so that no figure runs to hundreds of digits.
std::string two_figures(double v) {
  // Rounded to two figures by the C library ("6.9e+01"), then written out
  // without the exponent.
  char mantissa[32];
  std::snprintf(mantissa, sizeof mantissa, "%.1e", v);
  const int exponent = std::atoi(mantissa + 4);
  if (exponent < -7 || exponent > 8) return mantissa;
  const char digits[2] = {mantissa[0], mantissa[2]};
  std::string out;
  if (exponent < 0) {
    out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits[0] + digits[1];
  } else if (exponent == 0) {
    out = std::string(1, digits[0]) + "." + digits[1];
  } else {
    out = std::string(1, digits[0]) + digits[1] + std::string(static_cast<size_t>(exponent - 1), '0');
  }
  return out;
}

// printf into a string of any length: a note is never cut.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace

std::string stab_doubling_time_text(double seconds) {
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return formatted("%g", seconds);
  return two_figures(seconds);
}

std::string stab_rate_text(double per_s) {
  if (!std::isfinite(per_s) || per_s == 0.0) return formatted("%+g", per_s);
  // Four decimals give at least two significant figures from 0.001 1/s up;
  // below and far above, two figures as the time to double.
  const double size = std::fabs(per_s);
  if (size >= 1e-3 && size < 1e6) return formatted("%+.4f", per_s);
  return (per_s < 0.0 ? "-" : "+") + two_figures(size);
}

std::string stab_grid_notes(const STAB_GRID_SUMMARY& s, int32_t mode) {
  std::string text;
  if (s.iTrimFailed > 0) text += formatted("%d of %d conditions did not trim\n", s.iTrimFailed, s.iAsked);
  if (s.iValid == 0) return text;
  for (int32_t m = MODE_PHUGOID; m < MODE_COUNT; ++m) {
    if (mode != 0 && m != mode) continue;
    // The coupled roll-spiral is an exception, not a mode every condition has.
    if (mode == 0 && m == MODE_ROLL_SPIRAL) continue;
    const int32_t missing = s.iValid - s.iWithMode[m];
    if (missing <= 0) continue;
    text += formatted("%s not identified at %d of %d conditions\n", mode_long_name(m), missing, s.iAsked);
  }
  if (s.iWithMode[MODE_UNIDENTIFIED] > 0 && mode == 0) {
    text += formatted("roots no mode claimed at %d of %d conditions\n", s.iWithMode[MODE_UNIDENTIFIED], s.iAsked);
  }
  if (s.iUnstable > 0) {
    // The largest root in at least two significant figures: a slow
    // divergence never reads as a neutral +0.0000.
    text += formatted("unstable root at %d of %d conditions (largest %s 1/s, %s, doubles in %s s)\n", s.iUnstable,
                      s.iAsked, stab_rate_text(s.dMaxRe).c_str(), stab_root_kind_name(s.iMaxReMode),
                      stab_doubling_time_text(0.6931471805599453 / s.dMaxRe).c_str());
  }
  return text;
}
