// The chart panel: widget tree and layout, default view from the curves,
// button polling and the chart picture.
#include "foundation/gui/graph2d.h"

#include <FL/Enumerations.H>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/gui/button_latch.h"
#include "foundation/gui/plot2d.h"

namespace {

constexpr int kLabelSize = 12;
constexpr Fl_Color kToggleColour = 47;
constexpr double kViewStep = 0.05;   // pan step, half the zoom-in change
constexpr double kZoomFactor = 0.9;  // one zoom-in step keeps 90 % of the range
// Data whose ends differ by less than this, or by rounding alone
// (chart_flat_span), are widened as flat, on either axis.
constexpr double kFlatSpan = 1e-10;
// Room at each side of an x view fitted to curves drawn with markers, as a
// share of the data's span: the outer markers stand whole inside the frame
// (half a marker is under 1 % of the plot's width).
constexpr double kMarkerRoom = 0.02;
// The picture of a chart without curves: the light grey a chart shows
// before it was ever drawn.
constexpr int kEmptyFrameColour = 7;

Fl_Button* make_button(int x, int y, int w, int h, const char* label, const char* tip = nullptr) {
  Fl_Button* b = new Fl_Button(x, y, w, h, label);
  b->labelsize(kLabelSize);
  if (tip) b->tooltip(tip);
  return b;
}

Fl_Button* make_toggle(int x, int y, int w, int h, const char* label) {
  Fl_Button* b = make_button(x, y, w, h, label);
  b->type(FL_TOGGLE_BUTTON);
  b->value(1);
  b->selection_color(kToggleColour);
  return b;
}

void place(Fl_Widget* w, const GRAPH2D_RECT& r) {
  if (!w) return;
  const int rw = std::max(r.w, 0), rh = std::max(r.h, 0);
  if (w->x() != r.x || w->y() != r.y || w->w() != rw || w->h() != rh) w->resize(r.x, r.y, rw, rh);
}

// A view button down, or clicked quickly between two passes (the latch);
// a toggle, on.
bool held(const Fl_Button* b) { return button_latch::pressed(b); }

// Widens a flat span by 10 % of each end's magnitude (at least 0.01).
void widen(double* lo, double* hi) {
  *lo -= 0.1 * std::max(std::fabs(*lo), 0.1);
  *hi += 0.1 * std::max(std::fabs(*hi), 0.1);
}

// One pan step of a view (its low end v_min, its range) over the data
// between lo and hi, toward the high or the low values. A view narrower than
// the data stays within them; one wider than the data keeps them all in
// sight (the default view, with its room around the data, is of this kind).
// A step never moves the view against its direction: at the limit it stays.
double pan_limit_high(double range, double lo, double hi) { return std::max(hi - range, lo); }
double pan_limit_low(double range, double lo, double hi) { return std::min(lo, hi - range); }
// The extent a pan keeps to: the data's, widened to the edge of the fitted
// (stored) view where that view covers the data's edge and reaches beyond
// it (the room it leaves around them).
double pan_extent_low(double data_lo, double stored_min, double stored_range) {
  return stored_min < data_lo && stored_min + stored_range > data_lo ? stored_min : data_lo;
}
double pan_extent_high(double data_hi, double stored_min, double stored_range) {
  const double top = stored_min + stored_range;
  return top > data_hi && stored_min < data_hi ? top : data_hi;
}
double pan_toward_high(double v_min, double range, double lo, double hi) {
  return std::max(v_min, std::min(v_min + kViewStep * range, pan_limit_high(range, lo, hi)));
}
double pan_toward_low(double v_min, double range, double lo, double hi) {
  return std::min(v_min, std::max(v_min - kViewStep * range, pan_limit_low(range, lo, hi)));
}

// Extremes of the finite points of curves. With a window, only points whose
// x lies in it count, and each curve's first point.
struct DATA_EXTREMES {
  bool any = false;
  double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0;
  void Add(const double* x, const double* y, int n, const double* window) {
    for (int k = 0; k < n; ++k) {
      if (!std::isfinite(x[k]) || !std::isfinite(y[k])) continue;
      if (window && k > 0 && !(x[k] >= window[0] && x[k] <= window[1])) continue;
      if (!any) {
        x_lo = x_hi = x[k];
        y_lo = y_hi = y[k];
        any = true;
        continue;
      }
      x_lo = std::min(x_lo, x[k]);
      x_hi = std::max(x_hi, x[k]);
      y_lo = std::min(y_lo, y[k]);
      y_hi = std::max(y_hi, y[k]);
    }
  }
};

}  // namespace

GRAPH2D_LAYOUT graph2d_layout(int fx, int fy, int w, int h) {
  GRAPH2D_LAYOUT l;
  const int fw = w - 50, fh = h - 50;
  l.frame = {fx, fy, fw, fh};
  l.chart = {fx + 2, fy + 2, fw - 4, fh - 4};
  const int r = fy + fh + 5;
  l.pan_left = {fx + 5, r, 30, 30};
  l.x_grid = {fx + 55, r, 108, 30};
  l.zoom_x_in = {fx + (fw - 50) / 2 - 100, r, 30, 30};
  l.zoom_x_out = {fx + (fw - 50) / 2 - 40, r, 30, 30};
  l.y_grid = {fx + fw - 331, r, 108, 30};
  l.pan_right = {fx + fw - 203, r, 30, 30};
  l.legend = {fx + fw - 156, r, 70, 30};
  l.default_view = {fx + fw - 73, r, 108, 30};
  const int c = fx + fw + 5;
  l.pan_up = {c, fy + 5, 30, 30};
  l.zoom_y_in = {c, r - fh / 2 - 35, 30, 30};
  l.zoom_y_out = {c, r - fh / 2 + 35, 30, 30};
  l.pan_down = {c, fy + fh - 35, 30, 30};
  return l;
}

// ------------------------------------------------------------ the widget

Graph2D_group::Graph2D_group(int x, int y, int w, int h, const char* label) : Fl_Group(0, 0, w, h, label) {
  box(FL_ENGRAVED_BOX);
  // The label names the panel; drawn above it, it would land on whatever
  // lies there (a tab header, the menu bar).
  labeltype(FL_NO_LABEL);
  pan_right = make_button(652, 511, 30, 30, "@+3->");
  pan_left = make_button(12, 511, 30, 30, "@+3<-");
  zoom_x_out = make_button(347, 511, 30, 30, "@line", "Zoom X down");
  zoom_x_out->labeltype(FL_ENGRAVED_LABEL);
  zoom_x_in = make_button(295, 511, 30, 30, "@8+", "Zoom X up");
  pan_up = make_button(871, 17, 30, 30, "@+32<-");
  pan_down = make_button(871, 460, 30, 30, "@+38<-");
  zoom_y_in = make_button(871, 230, 30, 30, "@8+", "Zoom Y up");
  zoom_y_out = make_button(871, 280, 30, 30, "@line", "Zoom Y down");
  zoom_y_out->labeltype(FL_ENGRAVED_LABEL);
  default_button = make_button(800, 511, 100, 30, "Default");
  legend_button = make_toggle(706, 511, 80, 30, "Legend");
  x_grid_button = make_toggle(96, 511, 108, 30, "X axis grid");
  y_grid_button = make_toggle(464, 511, 108, 30, "Y axis grid");
  frame = new Fl_Group(7, 7, 859, 495);
  frame->box(FL_DOWN_BOX);
  chart = new WYKRES(12, 11, 849, 488, "Graph");
  chart->labelsize(kLabelSize);
  chart->end();
  frame->resizable(chart);
  frame->end();
  resizable(frame);
  end();
  position(x, y);
}

Graph2D_group::~Graph2D_group() = default;

void Graph2D_group::Layout() {
  const GRAPH2D_LAYOUT l = graph2d_layout(frame->x(), frame->y(), w(), h());
  place(frame, l.frame);
  place(chart, l.chart);
  place(pan_left, l.pan_left);
  place(x_grid_button, l.x_grid);
  place(zoom_x_in, l.zoom_x_in);
  place(zoom_x_out, l.zoom_x_out);
  place(y_grid_button, l.y_grid);
  place(pan_right, l.pan_right);
  place(legend_button, l.legend);
  place(default_button, l.default_view);
  place(pan_up, l.pan_up);
  place(zoom_y_in, l.zoom_y_in);
  place(zoom_y_out, l.zoom_y_out);
  place(pan_down, l.pan_down);
}

void Graph2D_group::draw() {
  Layout();
  Fl_Group::draw();
}

// --------------------------------------------------------- the chart data

GRAPH2D_CLASS::GRAPH2D_CLASS(int x, int y, int w, int h, const char* label) : Graph2D_group(x, y, w, h, label) {}

GRAPH2D_CLASS::~GRAPH2D_CLASS() = default;

void GRAPH2D_CLASS::SetCurves(const int* point_counts, int curves, const double* const* x,
                              const double* const* y, int fixed_x, double x_from, double x_to) {
  counts = point_counts;
  curve_count = curves;
  x_arrays = x;
  y_arrays = y;
  if (!point_counts || !x || !y) curves = 0;
  auto has_points = [&](int i) { return point_counts[i] > 0 && x[i] && y[i]; };

  // The view fits every point with finite coordinates; a point without
  // them has no place on the chart and takes no part.
  DATA_EXTREMES all;
  for (int i = 0; i < curves; ++i) {
    if (has_points(i)) all.Add(x[i], y[i], point_counts[i], nullptr);
  }
  if (!all.any) {
    data_present = 0;
    return;
  }
  data_x_min = all.x_lo, data_x_max = all.x_hi, data_y_min = all.y_lo, data_y_max = all.y_hi;
  if (chart_flat_span(data_x_min, data_x_max, kFlatSpan)) widen(&data_x_min, &data_x_max);
  if (fixed_x) {
    data_x_min = std::min(x_from, x_to);
    data_x_max = std::max(x_from, x_to);
    if (chart_flat_span(data_x_min, data_x_max, kFlatSpan)) widen(&data_x_min, &data_x_max);
    // y over the points inside the window and each curve's first point.
    DATA_EXTREMES window;
    const double window_x[2] = {data_x_min, data_x_max};
    for (int i = 0; i < curves; ++i) {
      if (has_points(i)) window.Add(x[i], y[i], point_counts[i], window_x);
    }
    if (window.any) data_y_min = window.y_lo, data_y_max = window.y_hi;
  }
  stored_x_min = data_x_min;
  stored_x_range = data_x_max - data_x_min;
  if (chart_flat_span(data_y_min, data_y_max, kFlatSpan)) widen(&data_y_min, &data_y_max);
  x_min = stored_x_min;
  x_range = stored_x_range;
  const double d = data_y_max - data_y_min;
  y_range = stored_y_range = 1.1 * d;
  y_min = stored_y_min = data_y_min - 0.05 * d;
  ComputeTicks();
  data_present = 1;
  axis_colour = 0;
  text_colour = 0;
  // The x view of the points themselves gets room for their markers once
  // the styles are known (the first picture); a given window stays as given.
  marker_room_due_ = fixed_x == 0;
}

void GRAPH2D_CLASS::MakeMarkerRoom() {
  if (!marker_room_due_) return;
  marker_room_due_ = false;
  bool markers = false;
  for (int i = 0; styles && counts && i < curve_count; ++i) markers = markers || (counts[i] > 0 && styles[i] % 10 > 0);
  if (!markers) return;
  const bool at_default = x_min == stored_x_min && x_range == stored_x_range;
  const double room = kMarkerRoom * stored_x_range;
  stored_x_min -= room;
  stored_x_range += 2 * room;
  if (at_default) {
    x_min = stored_x_min;
    x_range = stored_x_range;
  }
  ComputeTicks();
}

void GRAPH2D_CLASS::ApplyButtons() {
  if (held(zoom_x_in)) {
    x_min += kViewStep * x_range;
    x_range *= kZoomFactor;
  }
  if (held(zoom_x_out)) {
    x_range /= kZoomFactor;
    x_min -= kViewStep * x_range;
  }
  if (held(zoom_y_in)) {
    y_min += kViewStep * y_range;
    y_range *= kZoomFactor;
  }
  if (held(zoom_y_out)) {
    y_range /= kZoomFactor;
    y_min -= kViewStep * y_range;
  }
  // The pans keep to the data with the room the fitted view leaves around
  // them (for the outer markers, and the 5 % above and below).
  const double x_lo = pan_extent_low(data_x_min, stored_x_min, stored_x_range);
  const double x_hi = pan_extent_high(data_x_max, stored_x_min, stored_x_range);
  const double y_lo = pan_extent_low(data_y_min, stored_y_min, stored_y_range);
  const double y_hi = pan_extent_high(data_y_max, stored_y_min, stored_y_range);
  if (held(pan_up)) y_min = pan_toward_high(y_min, y_range, y_lo, y_hi);
  if (held(pan_down)) y_min = pan_toward_low(y_min, y_range, y_lo, y_hi);
  if (held(pan_left)) x_min = pan_toward_low(x_min, x_range, x_lo, x_hi);
  if (held(pan_right)) x_min = pan_toward_high(x_min, x_range, x_lo, x_hi);
  if (held(default_button)) {
    x_min = stored_x_min;
    x_range = stored_x_range;
    y_min = stored_y_min;
    y_range = stored_y_range;
  }
  ComputeTicks();
  if (chart) {
    chart->x_grid = held(x_grid_button) ? 1 : 0;
    chart->y_grid = held(y_grid_button) ? 1 : 0;
  }
}

void GRAPH2D_CLASS::Blank() {
  if (!chart) return;
  // A chart that is not shown yet has no picture to clear; it starts empty.
  chart->BeginFrame(kEmptyFrameColour);
  chart->redraw();
}

void GRAPH2D_CLASS::Redraw() {
  if (!chart) return;
  if (!data_present) {
    // The curves drawn last are gone: none of them stays on the screen.
    Blank();
    return;
  }
  MakeMarkerRoom();
  ApplyButtons();
  chart->BeginFrame(15);
  chart->x_log = x_log;
  chart->y_log = y_log;
  chart->DrawAxes(x_min, y_min, x_step, y_step, x_range, y_range, x_caption,
                  y_caption, upper_caption, lower_caption, x_decimals, y_decimals, x_label_width, y_label_width,
                  axis_colour, text_colour);
  if (!counts || !x_arrays || !y_arrays) return;
  // With a legend, a curve that repeats the colour, dash and marker of a
  // curve of another name (more curves than the palette has colours) is
  // drawn, and shown in its row, with a dash pattern of its own.
  const bool named = curve_count > 1 || (curve_count == 1 && name_one_curve);
  const bool legend = named && held(legend_button) && colours && stipples && styles && names;
  std::vector<int> drawn_stipples(static_cast<size_t>(std::max(0, curve_count)), 0xFFFF);
  if (stipples) drawn_stipples.assign(stipples, stipples + std::max(0, curve_count));
  if (legend) {
    std::vector<int> curve_colours(colours, colours + curve_count), curve_markers, line_stipples;
    std::vector<std::string> curve_names;
    for (int i = 0; i < curve_count; ++i) {
      curve_markers.push_back(styles[i] > 0 ? styles[i] % 10 : 0);
      line_stipples.push_back(styles[i] < 10 ? stipples[i] : 0);
      curve_names.push_back(names[i] ? names[i] : "");
    }
    const std::vector<int> distinct = chart_distinct_stipples(curve_colours, line_stipples, curve_markers, curve_names);
    for (int i = 0; i < curve_count; ++i)
      if (line_stipples[static_cast<size_t>(i)] != 0) drawn_stipples[static_cast<size_t>(i)] = distinct[static_cast<size_t>(i)];
  }
  for (int i = 0; i < curve_count; ++i) {
    if (counts[i] <= 0 || !x_arrays[i] || !y_arrays[i]) continue;
    chart->DrawCurve(counts[i], x_arrays[i], y_arrays[i], colours ? colours[i] : 0,
                     drawn_stipples[static_cast<size_t>(i)], styles ? styles[i] : 0, 1.0f);
  }
  if (legend) {
    // A row shows its curve as drawn: the marker of the style's units digit,
    // and no sample line for a style of markers only (stipple 0). Curves
    // that show nothing in the view get no row.
    std::vector<int> row_colours, markers, row_stipples;
    std::vector<const char*> row_names;
    for (int i = 0; i < curve_count; ++i) {
      if (counts[i] <= 0 || !x_arrays[i] || !y_arrays[i] ||
          !chart->CurveShows(counts[i], x_arrays[i], y_arrays[i], styles[i])) {
        continue;
      }
      row_colours.push_back(colours[i]);
      markers.push_back(styles[i] > 0 ? styles[i] % 10 : 0);
      row_stipples.push_back(styles[i] < 10 ? drawn_stipples[static_cast<size_t>(i)] : 0);
      row_names.push_back(names[i]);
    }
    if (!row_names.empty()) {
      chart->DrawLegend(static_cast<int>(row_names.size()), row_colours.data(), row_stipples.data(),
                        markers.data(), row_names.data());
    }
  }
}

void GRAPH2D_CLASS::ComputeTicks() {
  const CHART_TICK_FORMAT fx = chart_tick_format(x_min, x_range, true);
  const CHART_TICK_FORMAT fy = chart_tick_format(y_min, y_range, false);
  x_step = fx.step;
  x_decimals = fx.decimals;
  x_label_width = fx.width;
  y_step = fy.step;
  y_decimals = fy.decimals;
  y_label_width = fy.width;
}

void GRAPH2D_CLASS::RestoreRange() {
  x_min = stored_x_min;
  x_range = stored_x_range;
  y_min = stored_y_min;
  y_range = stored_y_range;
  ComputeTicks();
}

void GRAPH2D_CLASS::SetRange(double xmin, double ymin, double xrange, double yrange) {
  x_min = stored_x_min = xmin;
  y_min = stored_y_min = ymin;
  x_range = stored_x_range = xrange;
  y_range = stored_y_range = yrange;
  marker_room_due_ = false;
  ComputeTicks();
}

// ------------------------------------------------------- the chart window

GRAPH2D_WINDOW::GRAPH2D_WINDOW() {
  window = new Fl_Double_Window(925, 659, "Graph 2D");
  graph = new Graph2D_group(0, 0, 925, 659);
  window->end();
  window->resizable(graph);
  window->set_modal();
}

GRAPH2D_WINDOW::~GRAPH2D_WINDOW() { delete window; }

void GRAPH2D_WINDOW::show() { window->show(); }
void GRAPH2D_WINDOW::show(int argc, char** argv) { window->show(argc, argv); }
void GRAPH2D_WINDOW::hide() { window->hide(); }

GRAPH2D_WINDOW* make_graph2d_window() { return new GRAPH2D_WINDOW(); }
