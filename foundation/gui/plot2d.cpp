// Plot2D: views, zoom and pan, tick formats and the whole-chart drawing.
#include "foundation/gui/plot2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Plot2D keeps a stored view for each axis and rebuilds the current view from it on every Draw.
// The free helpers hold the rules. chart_stored_range widens flat spans, chart_zoom_pan applies
// the owner's zoom and pan counters, and chart_tick_format turns the current view into tick steps
// and label formats. AutoRange and AutoRangeJoined set stored and current views from the data,
// skipping points that are not finite. Draw then calls ApplyZoom, paints the frame, axes, curves
// and zero lines through WYKRES, and requests a redraw. DrawLegend is meant to follow once the
// picture is finished.
constexpr double kMinSpan = 1e-6;      // narrower stored views are widened
constexpr double kZoomFactor = 0.9;    // one zoom-in step keeps 90 % of the range
constexpr double kViewStep = 0.05;     // pan step and half the zoom-in change

void copy_caption(char* dst, const char* text) {
  std::snprintf(dst, Plot2D::kCaptionSize, "%s", text ? text : "");
}

}  // namespace

CHART_TICK_FORMAT chart_tick_format(double min, double range, bool x_axis) {
  CHART_TICK_FORMAT f;
  if (!std::isfinite(range) || !(range > 0) || !std::isfinite(min)) return f;
  // Step is the power of ten at or below 0.9 of the range. For example, range 25 gives log10(22.5)
  // ≈ 1.35, so the step is 10 with 0 decimals.
  double step = std::pow(10.0, std::floor(std::log10(0.9 * range)));
  // A step of 0.01 gives 2 decimals; any step of 1 or more gives 0.
  int decimals = static_cast<int>(std::trunc(std::max(-std::log10(step), 0.0)));
  // Continuing range 25: it is under 30, so x takes step 2 and y takes step 5. Decimals stay at 0
  // because the range exceeds 10.
  if (range < 3 * step) {
    step *= x_axis ? 0.2 : 0.5;
    if (range <= 10) decimals += 1;
  }
  // Extent is the magnitude of whichever view end lies furthest from zero, as -min covers a
  // negative start. An extent of 123 adds 2 integer digits, so the width with 0 decimals is 4.
  const double extent = std::max(min + range, -min);
  const double digits = extent > 0 ? std::max(std::log10(extent), 0.0) : 0.0;
  f.step = step;
  f.decimals = decimals;
  f.width = decimals + static_cast<int>(std::trunc(digits)) + 2;
  return f;
}

bool chart_flat_span(double a, double b, double floor) {
  const double span = std::fabs(b - a);
  // The second test is relative. Ends 55 and 55 + 1e-8 differ by 1e-8, which is under 1e-9 × 55,
  // so they count as flat.
  return span < floor || span <= kChartFlatShare * std::max(std::fabs(a), std::fabs(b));
}

void chart_stored_range(double a, double b, double* min, double* range) {
  const double hi = std::max(a, b), lo = std::min(a, b);
  // A flat pair is widened by a tenth of each end's magnitude. Both ends at 50 give min 45 and
  // range 10.
  if (chart_flat_span(lo, hi, kMinSpan)) {
    *min = lo - 0.1 * std::fabs(lo);
    *range = (hi + 0.1 * std::fabs(hi)) - *min;
  } else {
    *min = lo;
    *range = hi - lo;
  }
}

void chart_zoom_pan(double stored_min, double stored_range, int zoom, int pan, double* min, double* range) {
  double lo = stored_min, r = stored_range;
  // The counters are clamped so the loops below never run more than kChartMaxViewSteps times.
  const int k = std::max(-kChartMaxViewSteps, std::min(zoom, kChartMaxViewSteps));
  // Each zoom-in step moves the start by 5 % and keeps 90 % of the range, trimming 5 % from each
  // side. A stored view of 0..100 with zoom 1 becomes 5..95.
  for (int i = 0; i < k; ++i) {
    lo += kViewStep * r;
    r *= kZoomFactor;
  }
  // A zoom-out step undoes one zoom-in exactly. The range is restored first, then the start moves
  // back by 5 % of the restored range.
  for (int i = 0; i < -k; ++i) {
    r /= kZoomFactor;
    lo -= kViewStep * r;
  }
  const int p = std::max(-kChartMaxViewSteps, std::min(pan, kChartMaxViewSteps));
  // The pan is measured on the zoomed range. A positive count moves the view toward larger values.
  lo += p * kViewStep * r;
  *min = lo;
  *range = r;
}

CHART_LEGEND_BOX plot2d_legend_box(const CHART_AREA& area, int n, int longest, float text_width) {
  CHART_LEGEND_BOX b;
  // Names start 50 units into the box; they keep 5 units from its frame.
  const float width = std::max(40 + 7.5f * longest, 55 + text_width);
  b.right = area.right;
  b.left = area.right - width;
  b.top = area.top - 20;
  // The box reaches 15 units lower for each legend row, starting 30 units below the plot top.
  b.bottom = area.top - 30 - 15.0f * n;
  b.first_row_y = area.top - 30;
  b.line_x0 = b.left + 10;
  b.line_x1 = b.left + 40;
  b.marker_x = b.left + 25;
  b.text_dy = 7;
  return b;
}

Plot2D::Plot2D(int x, int y, int w, int h, const char* label) : WYKRES(x, y, w, h, label) { InitTables(); }

Plot2D::~Plot2D() = default;

void Plot2D::InitTables() {
  cXcom[0] = cYcom[0] = cLUp[0] = '\0';
  cLLo.clear();
  x_min = y_min = x_step = y_step = x_range = y_range = 0;
  stored_x_min = stored_y_min = stored_x_range = stored_y_range = 0;
  zoom_x = zoom_y = pan_x = pan_y = 0;
  x_decimals = y_decimals = x_label_width = y_label_width = 0;
  plot_background = 15;
  zero_line_stipple = 0xFFFF;
  text_colour = 0;
  plot_axis_colour = 0;
  zero_line_style = 0;
  zero_line_width = 1.0f;
  zero_lines = 1;
}

void Plot2D::SetXRange(double a, double b) { chart_stored_range(a, b, &stored_x_min, &stored_x_range); }
void Plot2D::SetYRange(double a, double b) { chart_stored_range(a, b, &stored_y_min, &stored_y_range); }
void Plot2D::SetZeroLines(int on) { zero_lines = on ? 1 : 0; }

void Plot2D::SetStyle(int axis_colour, float line_width, int text, int background, int stipple, int style) {
  plot_axis_colour = axis_colour;
  zero_line_width = line_width;
  text_colour = text;
  plot_background = background;
  zero_line_stipple = stipple;
  zero_line_style = style;
}

void Plot2D::SetTexts(const char* const texts[4], int axis_colour, float line_width, int text, int background,
                      int stipple, int style) {
  if (texts) {
    SetXCaption(texts[0]);
    SetYCaption(texts[1]);
    SetUpperCaption(texts[2]);
    SetLowerCaption(texts[3]);
  }
  SetStyle(axis_colour, line_width, text, background, stipple, style);
}

void Plot2D::SetXCaption(const char* text) { copy_caption(cXcom, text); }
void Plot2D::SetYCaption(const char* text) { copy_caption(cYcom, text); }
void Plot2D::SetUpperCaption(const char* text) { copy_caption(cLUp, text); }
void Plot2D::SetLowerCaption(const char* text) { cLLo = text ? text : ""; }
void Plot2D::SetBackground(int colour) { plot_background = colour; }
void Plot2D::ResetBackground() { plot_background = 15; }

void Plot2D::ComputeTicks() {
  const CHART_TICK_FORMAT fx = chart_tick_format(x_min, x_range, true);
  const CHART_TICK_FORMAT fy = chart_tick_format(y_min, y_range, false);
  x_step = fx.step;
  x_decimals = fx.decimals;
  x_label_width = fx.width;
  y_step = fy.step;
  y_decimals = fy.decimals;
  y_label_width = fy.width;
}

void Plot2D::ResetView() {
  x_min = stored_x_min;
  x_range = stored_x_range;
  y_min = stored_y_min;
  y_range = stored_y_range;
  ComputeTicks();
}

void Plot2D::ApplyZoom() {
  // The current view is rebuilt from the stored one each time. The zoom and pan fields are
  // therefore absolute step counts, not increments.
  ResetView();
  chart_zoom_pan(stored_x_min, stored_x_range, zoom_x, pan_x, &x_min, &x_range);
  chart_zoom_pan(stored_y_min, stored_y_range, zoom_y, pan_y, &y_min, &y_range);
  ComputeTicks();
}

void Plot2D::Draw(const double* x, const double* y, int curves, const int* counts, const int* colours,
                  const float* widths, const int* stipples, const int* /*styles*/) {
  ApplyZoom();
  // Shown here when it can be: a chart inside a window or group that is not
  // shown stays hidden and draws nothing.
  if (!shown() && (!window() || window()->shown()) && (!parent() || parent()->visible_r())) show();
  if (!shown()) return;
  BeginFrame(plot_background);
  DrawAxes(x_min, y_min, x_step, y_step, x_range, y_range, cXcom, cYcom,
           cLUp, cLLo.c_str(), x_decimals, y_decimals, x_label_width, y_label_width, plot_axis_colour, text_colour);
  // Curves are drawn only when all six arrays are given. Their points lie one after another in x
  // and y, and a negative count counts as zero so later offsets stay right.
  if (x && y && counts && colours && widths && stipples) {
    long offset = 0;
    for (int i = 0; i < curves; ++i) {
      const int n = std::max(counts[i], 0);
      DrawBoundaryPoints(n, x + offset, y + offset, colours[i], stipples[i], 0, widths[i]);
      offset += n;
    }
  }
  if (zero_lines) {
    // The zero lines run along y = 0 and x = 0 across the whole current view. They are drawn after
    // the curves, on top of them.
    const double hx[2] = {x_min, x_min + x_range}, hy[2] = {0, 0};
    const double vx[2] = {0, 0}, vy[2] = {y_min, y_min + y_range};
    DrawCurvePoints(2, hx, hy, plot_axis_colour, zero_line_stipple, zero_line_style, zero_line_width, false);
    DrawCurvePoints(2, vx, vy, plot_axis_colour, zero_line_stipple, zero_line_style, zero_line_width, false);
  }
  redraw();
}

void Plot2D::DrawCurve(const double* x, const double* y, int n, int colour, float width, int stipple, int style) {
  WYKRES::DrawCurve(n, x, y, colour, stipple, style, width);
}

void Plot2D::DrawBoundary(const double* x, const double* y, int n, int colour, float width, int stipple,
                          int style) {
  DrawBoundaryPoints(n, x, y, colour, stipple, style, width);
}

void Plot2D::DrawLegend(int n, const int* colours, const int* stipples, const int* markers,
                        const char* const* names) {
  // A chart that is not shown draws no legend.
  if (n <= 0 || !names || !shown()) return;
  DrawLegendBox(plot2d_legend_box(PlotArea(), n, chart_longest_name(n, names), LegendTextWidth(n, names)), n,
                colours, stipples, markers, names);
}

double Plot2D::MaxOf(const double* v, int n) {
  if (!v || n <= 0) return 0;
  return *std::max_element(v, v + n);
}

double Plot2D::MinOf(const double* v, int n) {
  if (!v || n <= 0) return 0;
  return *std::min_element(v, v + n);
}

void Plot2D::UpdateRange(const double* x, const double* y, int n, bool* any, double* lo_x, double* hi_x,
                         double* lo_y, double* hi_y) {
  if (!x || !y) return;
  for (int i = 0; i < n; ++i) {
    // Only points with finite coordinates have a place on the chart.
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    // The first finite point sets all four bounds; later points only widen them.
    if (!*any) {
      *lo_x = *hi_x = x[i];
      *lo_y = *hi_y = y[i];
      *any = true;
      continue;
    }
    *lo_x = std::min(*lo_x, x[i]);
    *hi_x = std::max(*hi_x, x[i]);
    *lo_y = std::min(*lo_y, y[i]);
    *hi_y = std::max(*hi_y, y[i]);
  }
}

void Plot2D::SetAutoView(bool any, double lo_x, double hi_x, double lo_y, double hi_y) {
  if (!any) return;
  auto axis = [](double lo, double hi, double* stored_min, double* stored_range, double* min, double* range) {
    const double d = hi - lo;
    // Data spanning 0.001 or less gets a fixed margin of 0.05. Otherwise x data from 0 to 10 gets
    // margin 0.5, giving stored min -0.5 and range 11.
    const double margin = d <= 0.001 ? 0.05 : 0.05 * d;
    *stored_min = lo - margin;
    *stored_range = d + 2 * margin;
    *min = *stored_min;
    *range = *stored_range;
  };
  // Ticks are not recomputed here; the next Draw does that through ApplyZoom.
  axis(lo_x, hi_x, &stored_x_min, &stored_x_range, &x_min, &x_range);
  axis(lo_y, hi_y, &stored_y_min, &stored_y_range, &y_min, &y_range);
}

void Plot2D::AutoRange(const double* const* x, const double* const* y, int curves, const int* counts) {
  if (!x || !y || !counts) return;
  bool any = false;
  double lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
  // Each curve has its own x and y arrays. A negative count adds no points, and with no finite
  // point at all the views stay as they were.
  for (int i = 0; i < curves; ++i) UpdateRange(x[i], y[i], counts[i], &any, &lo_x, &hi_x, &lo_y, &hi_y);
  SetAutoView(any, lo_x, hi_x, lo_y, hi_y);
}

void Plot2D::AutoRangeJoined(const double* x, const double* y, int curves, const int* counts) {
  if (!x || !y || !counts) return;
  bool any = false;
  double lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
  long offset = 0;
  for (int i = 0; i < curves; ++i) {
    const int n = std::max(counts[i], 0);
    UpdateRange(x + offset, y + offset, n, &any, &lo_x, &hi_x, &lo_y, &hi_y);
    offset += n;
  }
  SetAutoView(any, lo_x, hi_x, lo_y, hi_y);
}
