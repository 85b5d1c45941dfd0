#include "analysis/envelope_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using S = ENVELOPE_SEARCH;

void copy_limit(const TRIM_POINT& t, ENVELOPE_POINT* row) {
  row->dTAS = t.dTAS;
  row->dEAS = t.dEAS;
  row->dIAS = t.dIAS;
  row->dMach = t.dMach;
  row->dH = t.dH;
}

// Trims through the source, counting the trims of one search.
struct COUNTED_TRIM {
  COUNTED_TRIM(TRIM_SOURCE& s, int aero_set, double altitude) : source(s), set(aero_set), H(altitude) {}
  TRIM_SOURCE& source;
  int set;
  double H;
  TRIM_POINT point;
  int count = 0;

  int32_t operator()(double V) {
    ++count;
    point = TRIM_POINT();
    return source.TrimPoint(V, H, set, &point);
  }
};

}  // namespace

int32_t find_speed_limits(TRIM_SOURCE& source, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H,
                          double start_speed, int set) {
  COUNTED_TRIM trim(source, set, H);
  double V = std::max(start_speed, S::kLowestStart_m_s);
  if (!std::isfinite(V)) V = S::kLowestStart_m_s;
  double step = std::min(S::kLargestStep_m_s, V * S::kStartStepFactor);
  int32_t status = trim(V);
  int32_t previous = status;

  // Minimum speed: walk down from a trimmed start (up from a failed one)
  // and turn back with half the step wherever the status changes.
  int d = status >= 0 ? -1 : 1;
  if (step > S::kSmallestStep_m_s) {
    while (V >= S::kLowestSpeed_m_s && V < S::kHighestSpeed_m_s) {
      source.Poll();
      previous = status;
      V += d * step;
      status = trim(V);
      if (status == previous) continue;
      const int wanted = status == 1 ? -1 : 1;
      if (wanted == d) continue;
      step *= 0.5;
      if (step <= S::kSmallestStep_m_s) break;
      d = wanted;
    }
  }
  if (status != 1 && previous != 1) {
    std::fprintf(stderr, "No equilibrium for H = %f\n", H);
    return -1;
  }
  copy_limit(trim.point, vmin);
  const double v_low = V;

  // Maximum speed: from 1.5 Vmin, up while the aircraft trims with thrust to
  // spare (or fails to trim), down while it is short of thrust above Vmin.
  double vx = S::kVmaxStartFactor * v_low;
  step = v_low * S::kStartStepFactor;
  trim.count = 0;
  int32_t t = trim(vx);
  int32_t t_previous = t;
  d = (t == 1 || t == -1) ? 1 : -1;
  bool bounded_out = false;
  while (step > S::kSmallestStep_m_s) {
    if (vx > S::kVmaxCeiling_m_s || trim.count >= S::kMaxTrims) {
      bounded_out = true;
      break;
    }
    source.Poll();
    t_previous = t;
    vx += d * step;
    t = trim(vx);
    const int wanted = (t == 1 || t == -1 || (t == 0 && vx <= v_low)) ? 1 : -1;
    if (wanted == d) continue;
    step *= 0.5;
    if (step <= S::kSmallestStep_m_s) break;
    d = wanted;
  }
  copy_limit(trim.point, vmax);
  if (!bounded_out && (t == 1 || t_previous == 1)) return 1;
  std::fprintf(stderr, "Problem with Vmax for H = %f\n", H);
  *vmax = *vmin;
  return 0;
}

double clamp_altitude_step(double step) {
  if (!(step >= S::kLowestStepH_m)) return S::kLowestStepH_m;  // also a non-number
  return std::min(step, S::kLargestStepH_m);
}

ENVELOPE_FILL fill_envelope(TRIM_SOURCE& source, double step, int refine, int set,
                            const ENVELOPE_PROGRESS& progress) {
  ENVELOPE_FILL fill;
  step = clamp_altitude_step(step);
  const int levels = static_cast<int>(S::kTopAltitude_m) / static_cast<int>(step);
  fill.vmin.reserve(static_cast<size_t>(levels) + 3);
  fill.vmax.reserve(static_cast<size_t>(levels) + 3);
  char text[64];
  if (progress) progress("", 0);

  ENVELOPE_POINT lo, hi;  // the rows in hand after the last search
  double last_tried = 0.0;
  for (int i = 0; i <= levels; ++i) {
    const double H = i * step;
    last_tried = H;
    const double start = fill.vmin.empty() ? 0.0 : fill.vmin.back().dTAS;
    const int32_t r = find_speed_limits(source, &lo, &hi, H, start, set);
    if (r != 1) break;
    fill.vmin.push_back(lo);
    fill.vmax.push_back(hi);
    std::snprintf(text, sizeof text, "Computed %d %%", (i + 1) * 100 / levels);
    if (progress) progress(text, (i + 1) * 100 / levels);
  }
  fill.levels = static_cast<int>(fill.vmin.size());

  if (refine) {
    double h = step / 2.0;
    int f = -1;
    double H = last_tried;
    for (int attempt = 1; attempt <= S::kRefineAttempts && (h > 1.0 || f == -1); ++attempt) {
      H += f * h;
      const double start = lo.dTAS;
      const int32_t r = find_speed_limits(source, &lo, &hi, H, start, set);
      std::snprintf(text, sizeof text, "Refining %d %%", attempt);
      if (progress) progress(text, attempt);
      const int nf = r == 1 ? 1 : -1;
      if (nf != f) h *= 0.5;
      f = nf;
    }
    fill.vmin.push_back(lo);
    fill.vmax.push_back(hi);
    ENVELOPE_POINT mid_lo = lo, mid_hi = hi;
    for (ENVELOPE_POINT* m : {&mid_lo, &mid_hi}) {
      m->dTAS = 0.5 * (lo.dTAS + hi.dTAS);
      m->dEAS = 0.5 * (lo.dEAS + hi.dEAS);
      m->dIAS = 0.5 * (lo.dIAS + hi.dIAS);
      m->dMach = 0.5 * (lo.dMach + hi.dMach);
    }
    fill.vmin.push_back(mid_lo);
    fill.vmax.push_back(mid_hi);
  }
  fill.ceiling = lo.dH;
  return fill;
}
