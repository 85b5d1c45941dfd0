/*
 * Out-of-line helpers of the integrators: growing the shared work arrays, the body-rate clamp, the
 * exact NaN count that follows any_nan's screen, and the low-speed ground repair. None keeps state
 * of its own; each works on the arrays it is given.
 */
#include "simulation/integration.h"

#include "foundation/scalar_helpers.h"

namespace {

constexpr double kContactDistance_m = 0.01;
constexpr double kStillSpeed_m_s = 0.01;
constexpr double kStoppedSpeed_m_s = 0.001;
constexpr double kStillRate_rad_s = 0.002;

}  // namespace

void INTEGRATION_WORK::Resize(int count) {
  // An unchanged count returns at once, and a negative count is taken as 0.
  if (count == n) return;
  n = count < 0 ? 0 : count;
  const size_t size = static_cast<size_t>(n);
  // Arrays large enough already are kept: a step over fewer states than
  // the last one allocates nothing.
  if (q.size() >= size) return;
  q.assign(size, 0.0);
  s1.assign(size, 0.0);
  k1.assign(size, 0.0);
  k2.assign(size, 0.0);
  f_plus.assign(size, 0.0);
  delta.assign(size, 0.0);
  matrix.assign(size * size, 0.0);
  perm.assign(size, 0);
}

void clamp_body_rates(double* s) {
  for (int j = 3; j < 6; ++j) s[j] = clamp_d(-kMaxBodyRate_rad_s, kMaxBodyRate_rad_s, s[j]);
}

int count_nan(const double* values, int n) {
  int count = 0;
  for (int j = 0; j < n; ++j)
    if (std::isnan(values[j])) ++count;
  return count;
}

int ground_repair(double* s, const double* distances, int count) {
  int on_ground = 0;
  bool all_below = true;
  // The loop starts at 1, so the first wheel is never consulted. With count 1 the loop is empty:
  // all_below stays true and on_ground stays 0.
  for (int k = 1; k < count; ++k) {
    if (distances[k] < kContactDistance_m) on_ground = 1;
    if (!(distances[k] < 0.0)) all_below = false;
  }
  if (!all_below) return on_ground;
  const double speed = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  // Only u, v and w count toward the speed. Below 0.01 m/s v is zeroed, and u only below 0.001
  // m/s.
  if (speed < kStillSpeed_m_s) {
    s[1] = 0.0;
    if (speed < kStoppedSpeed_m_s) s[0] = 0.0;
    for (int j = 3; j < 6; ++j)
      if (std::fabs(s[j]) < kStillRate_rad_s) s[j] = 0.0;
  }
  return on_ground;
}
