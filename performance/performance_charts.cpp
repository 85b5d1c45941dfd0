// Descriptions of the four performance charts: climb, operating envelope,
// range and endurance, take-off and landing.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/interpolation.h"
#include "performance/perf_data.h"
#include "performance/performance_calc.h"

namespace {

// Converts the ceiling from metres to kilometres with three decimals in a six-wide field, so 7250
// m reads "Theoretical ceiling:  7.250 [km]".
std::string ceiling_caption(double ceiling_m) {
  char text[64];
  std::snprintf(text, sizeof text, "Theoretical ceiling: %6.3f [km]", ceiling_m / 1000);
  return text;
}

}  // namespace

// Draws one curve per grid altitude: speed against climb rate (climbChart 0) or climb angle (1).
// Any other value gives a cleared chart and, unlike RangeChart, leaves climbChart as it is.
PERF_CHART PERFORMANCE_CALC::ClimbChart() const {
  PERF_CHART chart;
  if (climbChart != 0 && climbChart != 1) {
    chart.kind = PERF_CHART::CLEAR;
    return chart;
  }
  const std::vector<std::vector<double>>& q = climbChart == 0 ? dClimbR : dGamma;
  chart.kind = PERF_CHART::CURVES;
  chart.upper_caption = climbChart == 0 ? "Climb rate" : "Climb angle";
  chart.x_caption = "V[m/s]";
  chart.y_caption = climbChart == 0 ? "w[m/s]" : "Angle[deg]";
  chart.lower_caption = ceiling_caption(data ? data->dCeiling : 0);
  double xmax = -HUGE_VAL;
  for (int j = 0; j < nAltitudes; ++j) {
    chart.curves.push_back(perf_curve(dVel[j], q[j], altitude_curve_colour(j), altitude_legend(dAlt_km[j]),
                                      altitude_curve_stipple(j)));
    // The right edge is the largest speed, over all altitudes, at which the curve reaches -2, the
    // chart's lower edge. q is the abscissa of the interpolation and dVel the value it finds.
    xmax = std::max(xmax, interp_1d(q[j].data(), dVel[j].data(), nCL, -2.0, 1, 1));
  }
  // Without altitudes no curve was added and dVel[0] does not exist, so the frame keeps its
  // defaults.
  if (nAltitudes < 1) return chart;
  const double xmin = values_min(dVel[0]);
  const double width = xmax - xmin;
  // Pads 20% on the left and 25% on the right of the speed span: xmin 30 and xmax 90 give a frame
  // from 18 to 105 m/s.
  chart.x_from = xmin - 0.2 * width;
  chart.x_to = xmax + 0.25 * width;
  chart.y_from = -2;
  // The top comes from the lowest grid altitude's curve alone.
  chart.y_to = 1.2 * values_max(q[0]);
  return chart;
}

PERF_CHART PERFORMANCE_CALC::EnvelopeChart() const {
  PERF_CHART chart;
  // Cleared for a chart code other than 2 or 3, and also with no altitude, since dAlt_km.back()
  // and dVW0.back() below need at least one.
  if ((envelopeChart != 2 && envelopeChart != 3) || nAltitudes < 1) {
    chart.kind = PERF_CHART::CLEAR;
    return chart;
  }
  chart.kind = PERF_CHART::CURVES;
  chart.upper_caption = "Operating envelope";
  chart.y_caption = "H[km]";
  chart.lower_caption = ceiling_caption(data ? data->dCeiling : 0);
  chart.y_from = 0;
  // The altitude grid ends at the ceiling, so the frame reaches 10% above it.
  chart.y_to = 1.1 * dAlt_km.back();
  if (envelopeChart == 2) {
    chart.x_caption = "w[m/s], Angle[deg]";
    chart.x_from = 0;
    // Climb rate and climb angle share one horizontal axis, so its scale follows the larger of the
    // two peaks, with 40% to spare.
    chart.x_to = 1.4 * std::max(values_max(dGmax), values_max(dWmax));
    chart.curves.push_back(perf_curve(dWmax, dAlt_km, 1, "w[m/s]"));
    chart.curves.push_back(perf_curve(dGmax, dAlt_km, 2, "gamma[deg]"));
    return chart;
  }
  chart.x_caption = "V[m/s], t[min]";
  chart.x_from = 0;
  chart.x_to = 1.4 * values_max(dVW0);
  // Vmax: the climb rate falls to 0; Vmin: the stall speed at CLmax, or the
  // climb rate's zero on the slow side where the aircraft cannot climb at CLmax.
  chart.curves.push_back(perf_curve(dVW0, dAlt_km, 1, "Vmax (w=0)[m/s]"));
  chart.curves.push_back(perf_curve(dVVmin, dAlt_km, 2, "Vmin (CLmax or w=0)[m/s]"));
  // dVmaxBeyondFrom stays -1 unless some grid altitude's fastest level speed lies beyond the data.
  // Only then is that span of altitudes added to the caption, in km.
  if (dVmaxBeyondFrom >= 0) {
    char note[96];
    std::snprintf(note, sizeof note, "   Vmax beyond the data at H = %.1f .. %.1f km", dVmaxBeyondFrom / 1000,
                  dVmaxBeyondTo / 1000);
    chart.lower_caption += note;
  }
  chart.curves.push_back(perf_curve(dVWmax, dAlt_km, 3, "Vw[m/s]"));
  chart.curves.push_back(perf_curve(dVG, dAlt_km, 4, "Vgamma[m/s]"));
  chart.curves.push_back(perf_curve(dTH_min, dAlt_km, 5, "tH [min]"));
  // The ceiling's line has no row of its own: its name stands above it.
  const double top = dAlt_km.back();
  // Draws a horizontal line at the top altitude, from speed 0 to the fastest level speed there.
  // Its empty name keeps it out of the legend, and the label set below is drawn above it instead,
  // halfway along and 3% higher.
  PERF_CURVE ceiling = perf_curve({0.0, dVW0.back()}, {top, top}, 2, "", 0xF00F, 1.5f);
  ceiling.label = "Theoretical ceiling";
  ceiling.label_x = 0.5 * dVW0.back();
  ceiling.label_y = 1.03 * top;
  chart.curves.push_back(ceiling);
  return chart;
}

// Not const: an unknown chart code clears the chart and resets rangeChart to 4, so the next call
// draws the range chart.
PERF_CHART PERFORMANCE_CALC::RangeChart() {
  PERF_CHART chart;
  if (rangeChart != 4 && rangeChart != 5) {
    chart.kind = PERF_CHART::CLEAR;
    rangeChart = 4;
    return chart;
  }
  static const char* const kMethodNames[kMethods] = {"CL = const.", "V = const. (simpl.)", "V = const."};
  const bool range = rangeChart == 4;
  char title[64];
  std::snprintf(title, sizeof title, range ? "Range at %4.3f [km]" : "Endurance at %4.3f [km]",
                (data ? data->dAltRE : 0) / 1000);
  chart.kind = PERF_CHART::CURVES;
  chart.upper_caption = title;
  chart.x_caption = "V [m/s]";
  chart.y_caption = range ? "R [km]" : "E [h]";
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  // Draws one curve per method, never more than the kMethodNames entries even if nMethods is
  // larger.
  for (int k = 0; k < nMethods && k < kMethods; ++k) {
    const std::vector<double>& y = range ? dRange[k] : dEndur[k];
    chart.curves.push_back(perf_curve(dVER, y, k + 1, kMethodNames[k]));
    lo = std::min(lo, values_min(y));
    hi = std::max(hi, values_max(y));
  }
  chart.x_from = 0.9 * values_min(dVER);
  chart.x_to = 1.1 * values_max(dVER);
  // The vertical span always includes 0: values from 120 to 900 km give a frame from 0 to 1080.
  chart.y_from = 0.8 * std::min(0.0, lo);
  chart.y_to = 1.2 * std::max(0.0, hi);
  return chart;
}

// Draws distance against height, one curve per phase. An unknown chart code clears the chart and
// resets takeOffChart to 6, take-off.
PERF_CHART PERFORMANCE_CALC::TakeOffLandingChart() {
  PERF_CHART chart;
  if (takeOffChart != 6 && takeOffChart != 7) {
    chart.kind = PERF_CHART::CLEAR;
    takeOffChart = 6;
    return chart;
  }
  const bool takeoff = takeOffChart == 6;
  static const char* const kTakeOff[kPhases] = {"ST    ", "SR    ", "STR   ", "SC    "};
  static const char* const kLanding[kPhases] = {"SA    ", "SF    ", "SFR   ", "SBR    "};
  chart.kind = PERF_CHART::CURVES;
  chart.zero_lines = 0;
  chart.upper_caption = takeoff ? "Take-off" : "Landing";
  chart.x_caption = "Distance [m]";
  chart.y_caption = "H [m]";
  const std::vector<double>* s = takeoff ? dSStart : dSLand;
  const std::vector<double>* h = takeoff ? dHStart : dHLand;
  for (int k = 0; k < kPhases; ++k)
    chart.curves.push_back(perf_curve(s[k], h[k], k + 1, takeoff ? kTakeOff[k] : kLanding[k]));
  const std::vector<double>& last = s[kPhases - 1];
  chart.x_from = 0;
  // The frame ends 10% beyond the last point of the last phase, or at 0 when that phase is empty.
  chart.x_to = 1.1 * (last.empty() ? 0.0 : last.back());
  chart.y_from = -1;
  // Heights run from just below the ground to 40% above the obstacle height.
  chart.y_to = 1.4 * hObstacle;
  return chart;
}
