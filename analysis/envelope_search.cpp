#include "analysis/envelope_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using S = ENVELOPE_SEARCH;

constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;

void copy_limit(const TRIM_POINT& t, ENVELOPE_POINT* row) {
  row->dTAS = t.dTAS;
  row->dEAS = t.dEAS;
  row->dIAS = t.dIAS;
  row->dMach = t.dMach;
  row->dH = t.dH;
  // The trim state's body velocities give the angle of attack.
  const double u = t.dX0[LIN_U], w = t.dX0[LIN_W];
  row->dAlpha = (u == 0.0 && w == 0.0) ? 0.0 : std::atan2(w, u) * kDegPerRad;
}

// One trim of a search and what it gave.
struct TRIAL {
  double V;
  int32_t status;
  TRIM_POINT point;
};

// The trims of one search at one altitude, all of them remembered: the
// band's edges are bracketed from whatever speeds were tried.
class SPEED_SEARCH {
 public:
  SPEED_SEARCH(TRIM_SOURCE& s, int aero_set, double altitude) : source_(s), set_(aero_set), H_(altitude) {}

  const TRIAL& Trim(double V) {
    if (!trials_.empty()) source_.Poll();
    TRIAL t{V, 0, TRIM_POINT()};
    t.status = source_.TrimPoint(V, H_, set_, &t.point);
    trials_.push_back(t);
    return trials_.back();
  }
  int Count() const { return static_cast<int>(trials_.size()); }
  bool Spent() const { return Count() >= S::kMaxTrims; }

  // Whether the excess thrust grows with the speed at V (one more trim a
  // little faster; a failed trim there counts as falling).
  bool ExcessRises(const TRIAL& at) {
    const TRIM_POINT here = at.point;
    const TRIAL& t = Trim(at.V + S::kSlopeProbe_m_s);
    return t.status >= 0 && t.point.dThrustExcess > here.dThrustExcess;
  }

  // Between a speed that failed to trim and one short of thrust: halves the
  // interval towards the larger excess thrust until a trim with thrust to
  // spare turns up (true, its speed in *found) or the interval is spent.
  bool HalveBetween(double v_fail, double v_short, double* found) {
    double lo = std::min(v_fail, v_short), hi = std::max(v_fail, v_short);
    const bool fail_low = v_fail < v_short;
    while (hi - lo > S::kSmallestStep_m_s && !Spent()) {
      const double mid = 0.5 * (lo + hi);
      const TRIAL t = Trim(mid);
      if (t.status == 1) {
        *found = mid;
        return true;
      }
      bool go_up;
      if (t.status < 0)
        go_up = fail_low;
      else
        go_up = ExcessRises(t);
      if (trials_.back().status == 1) {
        *found = trials_.back().V;
        return true;
      }
      (go_up ? lo : hi) = mid;
    }
    return false;
  }

  // Upward from speed V in steps, following the excess thrust past its
  // largest value: true with a speed of thrust to spare in *found.
  bool ScanForBand(double V, double* found) {
    const double step = std::max(S::kScanStep_m_s, S::kScanStepFactor * V);
    bool trimmed = false;
    double best = -HUGE_VAL, best_v = V;
    int falling = 0;
    for (; V < S::kHighestSpeed_m_s && !Spent(); V += step) {
      const TRIAL t = Trim(V);
      if (t.status == 1) {
        *found = V;
        return true;
      }
      if (t.status < 0) {
        if (trimmed) break;  // failed again above the trimmed speeds
        continue;
      }
      trimmed = true;
      if (t.point.dThrustExcess > best) {
        best = t.point.dThrustExcess;
        best_v = V;
        falling = 0;
      } else if (++falling >= 2) {
        break;
      }
    }
    if (!trimmed) return false;
    // The largest excess lies within a step of best_v: golden-section search.
    const double r = 0.5 * (std::sqrt(5.0) - 1.0);
    double a = best_v - step, b = best_v + step;
    while (b - a > S::kSmallestStep_m_s && !Spent()) {
      const double x1 = b - r * (b - a), x2 = a + r * (b - a);
      const TRIAL t1 = Trim(x1);
      if (t1.status == 1) {
        *found = x1;
        return true;
      }
      const TRIAL t2 = Trim(x2);
      if (t2.status == 1) {
        *found = x2;
        return true;
      }
      const double e1 = t1.status >= 0 ? t1.point.dThrustExcess : -HUGE_VAL;
      const double e2 = t2.status >= 0 ? t2.point.dThrustExcess : -HUGE_VAL;
      if (e1 >= e2)
        b = x2;
      else
        a = x1;
    }
    return false;
  }

  // The highest speed below V (lowest above, up > 0) that was tried without
  // thrust to spare; false when there is none.
  bool Outside(double V, int up, double* out) const {
    bool any = false;
    for (const TRIAL& t : trials_) {
      if (t.status == 1) continue;
      if (up > 0 ? t.V <= V : t.V >= V) continue;
      if (!any || (up > 0 ? t.V < *out : t.V > *out)) *out = t.V;
      any = true;
    }
    return any;
  }

  // Halves [inside, outside] down to the smallest step; returns the trim of
  // the last speed with thrust to spare.
  TRIM_POINT Edge(double inside, double outside, TRIM_POINT in_point) {
    while (std::fabs(outside - inside) > S::kSmallestStep_m_s && !Spent()) {
      const double mid = 0.5 * (inside + outside);
      const TRIAL t = Trim(mid);
      if (t.status == 1) {
        inside = mid;
        in_point = t.point;
      } else {
        outside = mid;
      }
    }
    return in_point;
  }

  // The lowest (up < 0) or highest (up > 0) speed tried with thrust to
  // spare; there is one once the band is found.
  const TRIAL& Inside(int up) const {
    const TRIAL* best = nullptr;
    for (const TRIAL& t : trials_)
      if (t.status == 1 && (best == nullptr || (up > 0 ? t.V > best->V : t.V < best->V))) best = &t;
    return *best;
  }

 private:
  TRIM_SOURCE& source_;
  int set_;
  double H_;
  std::vector<TRIAL> trials_;
};

}  // namespace

int32_t find_speed_limits(TRIM_SOURCE& source, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H,
                          double start_speed, int set) {
  SPEED_SEARCH search(source, set, H);
  double V = std::max(start_speed, S::kLowestStart_m_s);
  if (!std::isfinite(V)) V = S::kLowestStart_m_s;
  const double step = std::min(S::kLargestStep_m_s, V * S::kStartStepFactor);
  TRIAL t = search.Trim(V);

  // 1. A speed inside the band. Walk down from a start that trims (up from
  // one that does not); a step from "not trimmed" to "short of thrust" (or
  // back) may have jumped over the band, so the interval is halved before
  // the walk gives up; last, a scan upward from the lowest trimmed speed
  // follows the excess thrust to its largest value.
  bool found = t.status == 1;
  double v_in = V;
  const int d = t.status >= 0 ? -1 : 1;
  double lowest_trimmed = t.status >= 0 ? V : HUGE_VAL;
  double highest_failed = t.status < 0 ? V : -HUGE_VAL;
  while (!found && !search.Spent()) {
    const TRIAL previous = t;
    V += d * step;
    if (V < S::kLowestSpeed_m_s || V >= S::kHighestSpeed_m_s) break;
    t = search.Trim(V);
    if (t.status == 1) {
      found = true;
      v_in = V;
      break;
    }
    if (t.status >= 0) lowest_trimmed = std::min(lowest_trimmed, V);
    else highest_failed = std::max(highest_failed, V);
    if ((t.status < 0) != (previous.status < 0)) {
      const double v_fail = t.status < 0 ? t.V : previous.V;
      const double v_short = t.status < 0 ? previous.V : t.V;
      found = search.HalveBetween(v_fail, v_short, &v_in);
      break;
    }
  }
  if (!found) {
    double from = lowest_trimmed;
    if (!std::isfinite(from)) from = std::isfinite(highest_failed) ? highest_failed : V;
    found = search.ScanForBand(from, &v_in);
  }
  if (!found) {
    std::fprintf(stderr, "No equilibrium for H = %f\n", H);
    return -1;
  }

  // 2. Minimum speed: between the lowest speed with thrust to spare and the
  // highest speed tried below it without (walked down to when there is
  // none).
  TRIAL low = search.Inside(-1);
  double below = 0.0;
  if (!search.Outside(low.V, -1, &below)) {
    double v = low.V;
    while (!search.Spent()) {
      v -= step;
      if (v < S::kLowestSpeed_m_s) break;
      if (search.Trim(v).status != 1) break;
    }
    low = search.Inside(-1);
    if (!search.Outside(low.V, -1, &below)) below = std::max(v, 0.0);
  }
  copy_limit(search.Edge(low.V, below, low.point), vmin);

  // 3. Maximum speed: up from the band in steps of half its lowest speed
  // until the thrust runs short, then halved down to the edge.
  TRIAL high = search.Inside(1);
  double above = 0.0;
  if (!search.Outside(high.V, 1, &above)) {
    const double up = S::kStartStepFactor * low.V;
    double v = high.V;
    bool bounded_out = false;
    for (;;) {
      v += up;
      if (v > S::kVmaxCeiling_m_s || search.Spent()) {
        bounded_out = true;
        break;
      }
      if (search.Trim(v).status != 1) break;
    }
    if (bounded_out) {
      std::fprintf(stderr, "Problem with Vmax for H = %f\n", H);
      *vmax = *vmin;
      return 0;
    }
    high = search.Inside(1);
    search.Outside(high.V, 1, &above);
  }
  copy_limit(search.Edge(high.V, above, high.point), vmax);
  return 1;
}

double clamp_altitude_step(double step) {
  if (!(step >= S::kLowestStepH_m)) return S::kLowestStepH_m;  // also a non-number
  return std::min(step, S::kLargestStepH_m);
}

ENVELOPE_FILL fill_envelope_levels(const SPEED_LIMITS& search, double step, int refine,
                                   const ENVELOPE_PROGRESS& progress) {
  ENVELOPE_FILL fill;
  const int levels = static_cast<int>(S::kTopAltitude_m) / static_cast<int>(step);
  fill.vmin.reserve(static_cast<size_t>(levels) + 3);
  fill.vmax.reserve(static_cast<size_t>(levels) + 3);
  char text[64];
  if (progress) progress("", 0);

  ENVELOPE_POINT lo, hi;      // the rows of the last search
  ENVELOPE_POINT lo_ok, hi_ok;  // the rows of the last search that found both limits
  bool any = false;
  double last_tried = 0.0;
  for (int i = 0; i <= levels; ++i) {
    const double H = i * step;
    last_tried = H;
    const double start = fill.vmin.empty() ? 0.0 : fill.vmin.back().dTAS;
    if (search(&lo, &hi, H, start) != 1) break;
    lo_ok = lo;
    hi_ok = hi;
    any = true;
    fill.vmin.push_back(lo);
    fill.vmax.push_back(hi);
    const int done = static_cast<int>((i + 1) * 100.0 / levels);
    std::snprintf(text, sizeof text, "Computed %d %%", done);
    if (progress) progress(text, done);
  }
  fill.levels = static_cast<int>(fill.vmin.size());

  if (refine) {
    // Halves the altitude step, turning at every change between "band
    // found" and "none", until the step is down to a metre and the last
    // altitude tried had its band.
    const double start = fill.vmin.empty() ? 0.0 : fill.vmin.back().dTAS;
    double h = step / 2.0;
    int f = -1;
    double H = last_tried;
    for (int attempt = 1; attempt <= S::kRefineAttempts && (h > S::kRefineStep_m || f == -1); ++attempt) {
      H += f * h;
      const int32_t r = search(&lo, &hi, H, start);
      if (r == 1) {
        lo_ok = lo;
        hi_ok = hi;
        any = true;
      }
      std::snprintf(text, sizeof text, "Refining %d %%", attempt);
      if (progress) progress(text, attempt);
      const int nf = r == 1 ? 1 : -1;
      if (nf != f) h *= 0.5;
      f = nf;
    }
    if (any) {
      // The band at the ceiling, then a row of its mean speeds in both
      // tables: the two curves meet at the ceiling.
      fill.vmin.push_back(lo_ok);
      fill.vmax.push_back(hi_ok);
      ENVELOPE_POINT mid_lo = lo_ok, mid_hi = hi_ok;
      for (ENVELOPE_POINT* m : {&mid_lo, &mid_hi}) {
        m->dTAS = 0.5 * (lo_ok.dTAS + hi_ok.dTAS);
        m->dEAS = 0.5 * (lo_ok.dEAS + hi_ok.dEAS);
        m->dIAS = 0.5 * (lo_ok.dIAS + hi_ok.dIAS);
        m->dMach = 0.5 * (lo_ok.dMach + hi_ok.dMach);
        m->dAlpha = 0.5 * (lo_ok.dAlpha + hi_ok.dAlpha);
      }
      fill.vmin.push_back(mid_lo);
      fill.vmax.push_back(mid_hi);
    }
  }
  fill.ceiling = any ? lo_ok.dH : 0.0;
  return fill;
}

ENVELOPE_FILL fill_envelope(TRIM_SOURCE& source, double step, int refine, int set,
                            const ENVELOPE_PROGRESS& progress) {
  const SPEED_LIMITS search = [&source, set](ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H,
                                             double start) {
    return find_speed_limits(source, vmin, vmax, H, start, set);
  };
  return fill_envelope_levels(search, clamp_altitude_step(step), refine, progress);
}
