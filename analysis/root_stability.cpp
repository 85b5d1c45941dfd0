// Stability of one root against the neutral band of its condition.
#include "analysis/root_stability.h"

#include <cmath>
#include <limits>

double neutral_band(const double* re, const double* im, int n) {
  double largest = 0.0;
  // Only finite roots size the band: an infinite one would make every
  // root of the condition neutral.
  for (int k = 0; k < n; ++k) {
    const double magnitude = std::hypot(re[k], im[k]);
    if (std::isfinite(magnitude) && magnitude > largest) largest = magnitude;
  }
  return kNeutralRootTolerance * largest;
}

ROOT_STABILITY root_stability(const EIGEN_RESULT& e, int j) {
  if (j < 0 || j >= EIGEN_RESULT::kN) return ROOT_NEUTRAL;
  const double re = e.dRe[j];
  // A root whose size is not finite is never neutral: nothing shows it as
  // harmless (one that is not a number counts as unstable).
  if (!std::isfinite(std::hypot(re, e.dIm[j]))) return re < 0.0 ? ROOT_STABLE : ROOT_UNSTABLE;
  if (!(std::fabs(re) > neutral_band(e.dRe, e.dIm, EIGEN_RESULT::kN))) return ROOT_NEUTRAL;
  return re > 0.0 ? ROOT_UNSTABLE : ROOT_STABLE;
}

double root_time_to_half(const EIGEN_RESULT& e, int j) {
  if (root_neutral(e, j)) return std::numeric_limits<double>::infinity();
  return e.dTHalf[j];
}
