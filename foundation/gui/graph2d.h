// The chart panel: the plotting area of every tab of the main program that
// shows curves. Graph2D_group is the widget, a WYKRES chart in a framed
// group with a row of buttons under it (pan left, X axis grid, zoom x in and
// out, Y axis grid, pan right, Legend, Default) and a column to its right
// (pan up, zoom y in and out, pan down). The buttons have no callbacks: the
// owner polls the panel, and GRAPH2D_CLASS::ApplyButtons reads which buttons
// are held down (the toolkit keeps a plain button's value at 1 while held).
//
// GRAPH2D_CLASS adds the data: the owner hands it arrays of curves (kept as
// pointers; the owner keeps them alive), it works out the default view, and
// each GRAPH2D_CLASS::Redraw applies the held buttons and paints axes,
// curves and legend; without curves it clears the picture to an empty
// frame. Owner protocol: set the captions, log flags, styles, colours,
// stipples and names; SetCurves when the data change; Redraw; then request
// the toolkit's redraw of the chart and of the panel.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>

#include "foundation/gui/wykres.h"
#include "foundation/memfun.h"

struct GRAPH2D_RECT {
  int x = 0, y = 0, w = 0, h = 0;
};

// Geometry of the panel's children for a panel of w x h whose frame has its
// top left corner at (fx, fy) (window coordinates).
struct GRAPH2D_LAYOUT {
  GRAPH2D_RECT frame, chart;
  GRAPH2D_RECT pan_left, x_grid, zoom_x_in, zoom_x_out, y_grid, pan_right, legend, default_view;
  GRAPH2D_RECT pan_up, zoom_y_in, zoom_y_out, pan_down;
};
GRAPH2D_LAYOUT graph2d_layout(int fx, int fy, int w, int h);

class Graph2D_group : public Fl_Group {
 public:
  Graph2D_group(int x, int y, int w, int h, const char* label = nullptr);
  ~Graph2D_group() override;
  // Lays the children out for the present size, then draws them.
  void draw() override;

  Fl_Button* pan_right = nullptr;
  Fl_Button* pan_left = nullptr;
  Fl_Button* zoom_x_out = nullptr;
  Fl_Button* zoom_x_in = nullptr;
  Fl_Button* pan_up = nullptr;
  Fl_Button* pan_down = nullptr;
  Fl_Button* zoom_y_in = nullptr;
  Fl_Button* zoom_y_out = nullptr;
  Fl_Button* default_button = nullptr;
  Fl_Button* legend_button = nullptr;   // toggle, initially on
  Fl_Button* x_grid_button = nullptr;   // toggle, initially on
  Fl_Button* y_grid_button = nullptr;   // toggle, initially on
  Fl_Group* frame = nullptr;
  WYKRES* chart = nullptr;

 private:
  void Layout();
};

class GRAPH2D_CLASS : public Graph2D_group, public MEMFUN {
 public:
  GRAPH2D_CLASS(int x, int y, int w, int h, const char* label = nullptr);
  ~GRAPH2D_CLASS() override;

  // Keeps the curve arrays (curve i: counts[i] points of x[i], y[i]) and sets
  // the default and current views: x fits the data (or [x_from, x_to] with
  // the fixed-x flag, the y extremes then taken from the points inside it
  // and each curve's first point), y gets 5 % room above and below.
  // Curves without points take no part. An axis whose data's ends differ
  // by rounding alone (chart_flat_span) or by less than 1e-10 is flat: it is
  // widened by 10 % of each end's magnitude (at least 0.01), so its points
  // stand in the middle. Where the curves are drawn with
  // markers, the first picture widens the fitted x view by a little room at
  // each side, so the outer markers stand whole inside the frame.
  void SetCurves(const int* counts, int curves, const double* const* x, const double* const* y, int fixed_x,
                 double x_from, double x_to);
  // Applies the held zoom, pan and Default buttons to the current view and
  // the grid toggles to the chart. A pan button moves the view the way its
  // arrow points at every zoom, or leaves it at the data's limit.
  void ApplyButtons();
  // Paints the chart: axes, curves and, with more than one curve and the
  // Legend toggle on, the legend, whose rows show each curve's marker and,
  // for styles that draw a line, its sample line. Without data (before the
  // first SetCurves, or after one whose curves hold no point) the chart is
  // cleared to the empty frame (Blank).
  void Redraw();
  // Clears the chart's picture to the empty frame, the light grey of a chart
  // never drawn, and asks for its paint; the data stay as they are. For
  // owners whose data are too few to draw.
  void Blank();
  void ComputeTicks();
  void RestoreRange();
  void SetRange(double x_min, double y_min, double x_range, double y_range);

  double x_min = 0, y_min = 0;                // current view
  double stored_x_min = 0, stored_y_min = 0;  // default view
  double x_step = 0, y_step = 0;
  double x_range = 0, stored_x_range = 0;
  double y_range = 0, stored_y_range = 0;
  double data_x_min = 0, data_x_max = 0, data_y_min = 0, data_y_max = 0;  // pan limits
  int x_label_width = 0, y_label_width = 0, x_decimals = 0, y_decimals = 0;
  int y_log = 0, x_log = 0;                    // handed to the chart before each picture
  const char* x_caption = nullptr;             // owner's texts
  const char* y_caption = nullptr;
  const char* upper_caption = nullptr;
  const char* lower_caption = nullptr;
  int axis_colour = 0, text_colour = 0;
  const double* const* x_arrays = nullptr;     // owner's arrays
  const double* const* y_arrays = nullptr;
  const int* counts = nullptr;
  int curve_count = 0;
  const int* styles = nullptr;                 // owner's per-curve settings
  const int* colours = nullptr;
  const int* stipples = nullptr;
  const char* const* names = nullptr;
  int data_present = 0;
  // A chart of one curve names it in a legend row too (the panel names
  // curves only where there are two or more otherwise).
  bool name_one_curve = false;

 private:
  // Widens the fitted x view for the markers of the curves, once after
  // SetCurves (the current view with it while it is the default one).
  void MakeMarkerRoom();
  bool marker_room_due_ = false;
};

// The stand-alone chart window "Graph 2D" (925 x 659, modal, resizable)
// holding a Graph2D_group over its whole area.
class GRAPH2D_WINDOW {
 public:
  GRAPH2D_WINDOW();
  ~GRAPH2D_WINDOW();
  GRAPH2D_WINDOW(const GRAPH2D_WINDOW&) = delete;
  GRAPH2D_WINDOW& operator=(const GRAPH2D_WINDOW&) = delete;
  void show();
  void show(int argc, char** argv);
  void hide();

  Fl_Double_Window* window = nullptr;
  Graph2D_group* graph = nullptr;
};
// A new chart window; the caller deletes it.
GRAPH2D_WINDOW* make_graph2d_window();
