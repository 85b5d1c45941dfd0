// Drag polar, lift-to-drag factors and trim characteristics.
#include "performance/aero_characteristics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/interpolation.h"
#include "foundation/scalar_helpers.h"
#include "performance/perf_data.h"
#include "foundation/units.h"

namespace {

using units::kPi;
constexpr int kFirstColour = 9;   // light blue
constexpr int kSecondColour = 12; // light red

// The curve through n points of two arrays (none when either is missing).
PERF_CURVE curve(const double* x, const double* y, int n, int colour, const std::string& legend = "") {
  // If either array is null or n is below 1, the curve is empty.
  const bool some = x && y && n > 0;
  return perf_curve(some ? std::vector<double>(x, x + n) : std::vector<double>(),
                    some ? std::vector<double>(y, y + n) : std::vector<double>(), colour, legend);
}

// For example, "K" and 10 give "K/10  ".
std::string factor_legend(const char* letter, int divisor) {
  char text[32];
  std::snprintf(text, sizeof text, "%s/%d  ", letter, divisor);
  return text;
}

// Pairs sorted by their first value, for linear lookups (extrapolated) of
// the second; an empty list answers 0.
class SORTED_PAIRS {
 public:
  SORTED_PAIRS(const double* xs, const double* ys, int n) {
    if (n < 1) return;
    x_.assign(xs, xs + n);
    y_.assign(ys, ys + n);
    // The two arrays are sorted as pairs, so each y stays with its x.
    bubble_sort_pairs(x_.data(), y_.data(), n);
  }
  double At(double x) const {
    return x_.empty() ? 0.0 : interp_linear(x_.data(), y_.data(), static_cast<int>(x_.size()), x, 1);
  }

 private:
  std::vector<double> x_, y_;
};

// A trim lift coefficient within the data's [low, high], the ends taken
// with the rounding of the trim's own formula.
bool within_data(double cl, double low, double high) {
  constexpr double kRounding = 1e-9;
  // The tolerance is relative to each end. A high of 1.5 accepts up to 1.5 + 1.5e-9.
  return cl <= high + kRounding * std::fabs(high) && cl >= low - kRounding * std::fabs(low);
}

// The points of the trim arrays that are flown (x and y from the same index).
PERF_CURVE flown_curve(const std::vector<double>& x, const double* y, const std::vector<int>& flown, int colour,
                       const std::string& legend = "") {
  std::vector<double> xs, ys;
  // The loop stops at the shorter of the two index lists.
  for (size_t i = 0; i < flown.size() && i < x.size(); ++i) {
    if (!flown[i]) continue;
    xs.push_back(x[i]);
    ys.push_back(y[i]);
  }
  return perf_curve(xs, ys, colour, legend);
}

// y from min(0, 1.2 min) to 1.2 max over the charted points of every
// curve; 0 to 1 when none is charted.
void trim_y_range(PERF_CHART& c) {
  std::vector<double> all;
  for (const PERF_CURVE& k : c.curves) all.insert(all.end(), k.y.begin(), k.y.end());
  if (all.empty()) {
    c.y_from = 0, c.y_to = 1;
    return;
  }
  // For example, y values from -0.1 to 0.9 give an axis from -0.12 to 1.08. A minimum above zero
  // still starts the axis at 0.
  c.y_from = std::min(0.0, 1.2 * values_min(all)), c.y_to = 1.2 * values_max(all);
}

std::string trim_title(const char* head, double h_m) {
  char text[120];
  // For example, an h_m of 1500 gives "H = 1.50 [km]".
  std::snprintf(text, sizeof text, "%sH = %4.2f [km]", head, h_m / 1000);
  return text;
}

}  // namespace

// KEtrim and Vtrim2 hold two halves: K in the first kTrimPoints and E in the second, each half
// with its own copy of the speeds.
AERO_CHARACTERISTICS::AERO_CHARACTERISTICS()
    : V(kTrimPoints), CLtrim(kTrimPoints), CDtrim(kTrimPoints), AoAtrim(kTrimPoints), KEtrim(2 * kTrimPoints),
      Vtrim2(2 * kTrimPoints) {}

void AERO_CHARACTERISTICS::ComputeKE() {
  // Without data or a lift or drag polar, every array is emptied. A negative NAero counts as 0.
  const int n = data && data->dPolarCL && data->dPolarCD ? std::max(0, data->NAero) : 0;
  K.assign(n, 0.0);
  E.assign(n, 0.0);
  KE.assign(2 * n, 0.0);
  KEx.assign(2 * n, 0.0);
  for (int i = 0; i < n; ++i) {
    const double cl = data->dPolarCL[i], cd = data->dPolarCD[i];
    K[i] = cl / cd;
    // K is CL/CD and E is CL³/CD². For example, CL 0.5 and CD 0.05 give K = 10 and E = 0.125 /
    // 0.0025 = 50.
    E[i] = cl * cl * cl / (cd * cd);
  }
}

void AERO_CHARACTERISTICS::ScaleKE() {
  const int n = static_cast<int>(K.size());
  for (int i = 0; i < n; ++i) {
    // The ratios are divided by Kf and Ef so that both fit on one axis. For example, a K of 10
    // with Kf 10 is charted as 1.
    KE[i] = K[i] / static_cast<double>(Kf);
    KE[i + n] = E[i] / static_cast<double>(Ef);
    // The x axis is CL for kind 0, or the angle of attack for kind 2 when that array exists. Any
    // other kind keeps the zeros set by ComputeKE.
    if (data->iAeroKind == 0) {
      KEx[i] = KEx[i + n] = data->dPolarCL[i];
    } else if (data->iAeroKind == 2 && data->dPolarAoA) {
      KEx[i] = KEx[i + n] = data->dPolarAoA[i];
    }
  }
}

void AERO_CHARACTERISTICS::AfterLoad() {
  ComputeKE();
  ScaleKE();
  // After a load, the drag polar chart is selected.
  type = 1;
}

void AERO_CHARACTERISTICS::BuildApproxPolar(double CLmin, double CLmax, double CD0, double ARe) {
  for (int i = 0; i < kApproxPoints; ++i) {
    CLapprox[i] = CLmin + i * (CLmax - CLmin) / (kApproxPoints - 1);
    CDapprox[i] = CLapprox[i] * CLapprox[i] / (kPi * ARe) + CD0;
  }
}

void AERO_CHARACTERISTICS::ComputeTrim() {
  // The air density at the trim altitude enters every trim lift coefficient below.
  data->atmosphere.Compute(Htrim);
  const double rho = data->atmosphere.rho;
  const int n = nTrim;
  const int points = data->dPolarCL && data->dPolarCD ? data->NAero : 0;
  const bool with_aoa = data->iAeroKind == 2 && data->dPolarAoA;
  // The polar sorted by CL once for the whole speed range.
  const SORTED_PAIRS drag(data->dPolarCL, data->dPolarCD, points);
  // Without angle-of-attack data this lookup is empty, and it is read only when with_aoa is true.
  const SORTED_PAIRS aoa(data->dPolarCL, data->dPolarAoA, with_aoa ? points : 0);
  const double cl_low = TrimLowestCL(), cl_high = TrimHighestCL();
  trimFlown.assign(n, 0);
  for (int i = 0; i < n; ++i) {
    // The speeds are evenly spaced from dVminTrim to dVmaxTrim. For example, 20 to 60 m/s with n =
    // 5 gives 20, 30, 40, 50 and 60.
    V[i] = data->dVminTrim + i * (data->dVmaxTrim - data->dVminTrim) / (n - 1);
    // Level flight at maximum take-off weight needs CL = 2mg/(ρV²S). For example, 1000 kg, ρ
    // 1.225, 50 m/s and 10 m² give 19620/30625 ≈ 0.64.
    CLtrim[i] = 2 * data->dMTOW * kPerfGravity_m_s2 / (V[i] * (rho * V[i]) * data->dSref);
    CDtrim[i] = drag.At(CLtrim[i]);
    // These are the same K and E ratios and scale factors as the polar chart, taken at each trim
    // point. K goes in the first n slots and E in the next n.
    KEtrim[i] = CLtrim[i] / CDtrim[i] / Kf;
    KEtrim[i + n] = CLtrim[i] * CLtrim[i] * CLtrim[i] / (CDtrim[i] * CDtrim[i]) / Ef;
    Vtrim2[i] = Vtrim2[i + n] = V[i];
    if (with_aoa) AoAtrim[i] = aoa.At(CLtrim[i]);
    // Only points whose trim CL lies within the data's range are charted. The others are reported
    // by TrimNotes.
    trimFlown[i] = within_data(CLtrim[i], cl_low, cl_high) ? 1 : 0;
  }
}

double AERO_CHARACTERISTICS::TrimLowestCL() const {
  const int n = data && data->dPolarCL ? data->NAero : 0;
  return n > 0 ? array_min(data->dPolarCL, n) : 0.0;
}

double AERO_CHARACTERISTICS::TrimHighestCL() const {
  const int n = data && data->dPolarCL ? data->NAero : 0;
  if (n < 1) return 0.0;
  return std::min(array_max(data->dPolarCL, n), data->dCLmax);
}

std::vector<std::string> AERO_CHARACTERISTICS::TrimNotes() const {
  std::vector<std::string> notes;
  if (!sTrimRangeNote.empty()) notes.push_back(sTrimRangeNote);
  const int n = std::min(nTrim, static_cast<int>(trimFlown.size()));
  bool slow = false, fast = false;
  const double cl_low = TrimLowestCL(), cl_high = TrimHighestCL();
  for (int i = 0; i < n; ++i) {
    // An uncharted point above the highest CL is too slow, because a lower speed needs more lift.
    // An uncharted point below the lowest CL is too fast.
    if (trimFlown[i]) continue;
    (CLtrim[i] > cl_high ? slow : fast) = true;
  }
  data->atmosphere.Compute(Htrim);
  // 2mg/(ρS), from which the speed for a given CL is sqrt(this / CL).
  const double weight_per_pressure = 2 * data->dMTOW * kPerfGravity_m_s2 / (data->atmosphere.rho * data->dSref);
  char text[200];
  if (slow) {
    // The speed at which the trim reaches the highest lift coefficient.
    const double v = std::sqrt(weight_per_pressure / cl_high);
    const int points = data->dPolarCL ? data->NAero : 0;
    // The limit is named CLmax when dCLmax, and not the data's largest CL, sets cl_high.
    const bool stall = points < 1 || data->dCLmax <= array_max(data->dPolarCL, points);
    int k = std::snprintf(text, sizeof text, "Below %.1f m/s not charted: the trim lift coefficient exceeds %s %.2f", v,
                          stall ? "CLmax" : "the data's largest,", cl_high);
    // The angle is appended only if the first text was written whole.
    if (data->iAeroKind == 2 && data->dPolarAoA && k > 0 && k < static_cast<int>(sizeof text)) {
      const SORTED_PAIRS aoa(data->dPolarCL, data->dPolarAoA, points);
      std::snprintf(text + k, sizeof text - k, " (angle of attack %.1f deg)", aoa.At(cl_high));
    }
    notes.push_back(text);
  }
  // (A trim lift coefficient is positive: below the data's smallest only
  // where that is positive too.)
  if (fast && cl_low > 0) {
    std::snprintf(text, sizeof text, "Above %.1f m/s not charted: the trim lift coefficient is below the data's "
                  "smallest, %.2f", std::sqrt(weight_per_pressure / cl_low), cl_low);
    notes.push_back(text);
  }
  return notes;
}

PERF_CHART AERO_CHARACTERISTICS::Chart() {
  PERF_CHART c;
  // A type below 0 gives NOTHING. Missing data, or a type above 6, gives CLEAR.
  if (!data || type < 0 || type > 6) {
    c.kind = type < 0 ? PERF_CHART::NOTHING : PERF_CHART::CLEAR;
    return c;
  }
  const int kind = data->iAeroKind;
  const int n = data->dPolarCL && data->dPolarCD ? data->NAero : 0;
  const double* cl = data->dPolarCL;
  const double* cd = data->dPolarCD;
  const double* aoa = data->dPolarAoA;
  c.kind = PERF_CHART::CURVES;
  switch (type) {
    case 0: {
      // Kind 0 data has no angle-of-attack axis.
      if (kind == 0 || !aoa || n < 1) {
        c.kind = PERF_CHART::NOTHING;
        return c;
      }
      c.curves.push_back(curve(aoa, cl, n, kFirstColour));
      c.upper_caption = "CL(AoA)";
      c.x_caption = "AoA[deg]";
      c.y_caption = "CL";
      const double xmin = values_min(c.curves[0].x), xmax = values_max(c.curves[0].x);
      const double ymin = values_min(c.curves[0].y), ymax = values_max(c.curves[0].y);
      c.x_from = 1.1 * xmin, c.x_to = 1.1 * xmax;
      // The lift axis reaches at least 1.8.
      c.y_from = std::min(0.0, 1.2 * ymin), c.y_to = std::max(1.8, 1.2 * ymax);
      return c;
    }
    case 1: {
      c.curves.push_back(curve(cl, cd, n, kFirstColour, "CD      "));
      // The analytic polar is taken from the arrays that BuildApproxPolar last filled.
      if (kind != 0) c.curves.push_back(curve(CLapprox, CDapprox, kApproxPoints, kSecondColour, "CDanalit"));
      c.upper_caption = "Drag polar";
      c.x_caption = "CL";
      c.y_caption = "CD";
      const double xmin = values_min(c.curves[0].x), xmax = values_max(c.curves[0].x);
      const double ymin = values_min(c.curves[0].y), ymax = values_max(c.curves[0].y);
      c.x_from = std::min(-0.2, 1.2 * xmin), c.x_to = std::max(1.5, 1.2 * xmax);
      c.y_from = std::min(0.0, 1.2 * ymin), c.y_to = std::max(0.1, 1.2 * ymax);
      return c;
    }
    case 2: {
      // For kind 1, the ratio chart clears the plot.
      if (kind == 1) {
        c.kind = PERF_CHART::CLEAR;
        return c;
      }
      // The ratios are rescaled here so that the current Kf and Ef apply.
      ScaleKE();
      const int m = static_cast<int>(K.size());
      // Both curves share the same x values, stored twice in KEx.
      c.curves.push_back(curve(KEx.data(), KE.data(), m, kFirstColour, factor_legend("K", Kf)));
      c.curves.push_back(curve(KEx.data() + m, KE.data() + m, m, kSecondColour, factor_legend("E", Ef)));
      c.upper_caption = "Lift/Drag ratio (K) & Lift^3/Drag^2 ratio (E)";
      c.x_caption = kind == 0 ? "CL[-]" : "AoA[deg]";
      c.y_caption = "K, E";
      const std::vector<double>& x = c.curves[0].x;
      c.x_from = 1.1 * values_min(x), c.x_to = 1.1 * values_max(x);
      c.y_from = std::min(0.0, 1.2 * values_min(KE)), c.y_to = std::max(0.1, 1.2 * values_max(KE));
      return c;
    }
    default:
      break;
  }
  // Trim charts, types 3 to 6.
  if (type == 5 && kind != 2) {
    c.kind = PERF_CHART::NOTHING;
    return c;
  }
  // The trim is recomputed on every request, so the chart follows the current Htrim and speed
  // range.
  ComputeTrim();
  c.x_caption = "V[m/s]";
  // The axis spans the speed range asked for; the curves hold the flown
  // points only, and the notes say what is left out.
  c.x_from = values_min(V), c.x_to = values_max(V);
  c.note = TrimNotes();
  const std::vector<double>* y = nullptr;
  if (type == 3) {
    c.upper_caption = trim_title("Lift coefficient        ", Htrim);
    c.y_caption = "CL";
    y = &CLtrim;
  } else if (type == 4) {
    c.upper_caption = trim_title("Drag coefficient        ", Htrim);
    c.y_caption = "CD";
    y = &CDtrim;
  } else if (type == 5) {
    c.upper_caption = trim_title("Angle of attack        ", Htrim);
    c.y_caption = "AoA";
    y = &AoAtrim;
  }
  if (y) {
    c.curves.push_back(flown_curve(V, y->data(), trimFlown, kFirstColour));
    trim_y_range(c);
    return c;
  }
  c.upper_caption = trim_title("Lift/Drag ratio (K) & Lift^3/Drag^2 ratio (E)    ", Htrim);
  c.y_caption = "K, E";
  c.curves.push_back(flown_curve(V, KEtrim.data(), trimFlown, kFirstColour, factor_legend("K", Kf)));
  c.curves.push_back(flown_curve(V, KEtrim.data() + nTrim, trimFlown, kSecondColour, factor_legend("E", Ef)));
  trim_y_range(c);
  return c;
}
