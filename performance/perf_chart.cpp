// Chart description shared by the Performance program's charts.
#include "performance/perf_chart.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kSolidCurves = 14;       // altitudes 0..13 get solid lines
constexpr int kDashedPattern = 0x0FF0;
constexpr int kSolidPattern = 0xFFFF;
}  // namespace

int PERF_CHART::LegendCount() const {
  int n = 0;
  for (const PERF_CURVE& c : curves)
    if (!c.legend.empty()) ++n;
  return n;
}

PERF_CURVE perf_curve(const std::vector<double>& x, const std::vector<double>& y, int colour,
                      const std::string& legend, int stipple, float width) {
  PERF_CURVE c;
  c.x = x;
  c.y = y;
  c.colour = colour;
  c.stipple = stipple;
  c.width = width;
  c.legend = legend;
  return c;
}

// Past the first two rounds the colours go round again (a colour above 14
// would be the white of the background, or none); the chart gives those
// curves patterns of their own (chart_distinct_stipples).
int altitude_curve_colour(int j) { return j < 0 ? 1 : j % kSolidCurves + 1; }

int altitude_curve_stipple(int j) { return j < kSolidCurves ? kSolidPattern : kDashedPattern; }

std::string altitude_legend(double altitude_km) {
  char text[40];
  std::snprintf(text, sizeof text, "H=%4.1f [km]", altitude_km);
  return text;
}

double values_min(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

double values_max(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }
