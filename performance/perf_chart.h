// PERF_CHART: one chart of the Performance program as plain data - captions,
// axis ranges, curves with their palette colours, line patterns and widths,
// and the legend - made by the aerodynamic, power-plant and computation
// objects without a display and painted onto a Plot2D by perf_draw_chart
// (performance/gui/). Colours are palette indices (0 black ... 15 white);
// an index above 15 keeps the colour in force when painted.
#pragma once

#include <string>
#include <vector>

struct PERF_CURVE {
  std::vector<double> x, y;
  int colour = 0;
  int stipple = 0xFFFF;  // 16-bit line pattern; 0xFFFF solid
  float width = 2.0f;
  std::string legend;    // legend text; empty: not in the legend
  // A line named beside it instead (empty: none): its text, wanted at
  // (label_x, label_y), on that side of the line; where the line has no
  // room beside it, a legend row of the line names it.
  std::string label;
  double label_x = 0, label_y = 0;
};

struct PERF_CHART {
  // NOTHING: the chart is left as it is; CLEAR: cleared to white only;
  // CURVES: axes, captions, curves and legend.
  enum Kind { NOTHING = 0, CLEAR = 1, CURVES = 2 };
  int kind = NOTHING;
  std::string x_caption, y_caption, upper_caption, lower_caption;
  int zero_lines = 1;
  double x_from = 0, x_to = 1, y_from = 0, y_to = 1;
  std::vector<PERF_CURVE> curves;
  // A note inside the frame, its lines from the top (empty: none).
  std::vector<std::string> note;

  // Number of curves that carry a legend text.
  int LegendCount() const;
};

// A curve through the points (x[i], y[i]) with its colour, legend (empty:
// not in the legend), line pattern and width.
PERF_CURVE perf_curve(const std::vector<double>& x, const std::vector<double>& y, int colour,
                      const std::string& legend = "", int stipple = 0xFFFF, float width = 2.0f);

// Colour and line pattern of the curve of grid altitude j: colours 1, 2, ...
// solid up to j = 13, then colours 1, 2, ... again with the pattern 0x0FF0,
// and so on round (the chart tells the later rounds apart by their dash).
int altitude_curve_colour(int j);
int altitude_curve_stipple(int j);
// Legend of a grid altitude: "H=%4.1f [km]".
std::string altitude_legend(double altitude_km);

// Smallest and largest of the values (0 and 0 for none).
double values_min(const std::vector<double>& v);
double values_max(const std::vector<double>& v);
