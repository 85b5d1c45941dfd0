// Plot2D: a WYKRES chart that remembers what a chart needs between
// pictures: four captions, a stored ("default") view and a current view of
// both axes, tick steps with label formats, zoom and pan step counters,
// colours and the two zero lines. Plot2D::Draw turns the stored view and the
// counters into the current view and paints the whole picture; owners then
// add texts and a legend. Used by the flying-qualities criteria charts, the
// stability tab and the Performance program's charts.
//
// Captions belong to the chart: cXcom, cYcom and cLUp are character
// buffers inside the object, cLLo (the note under the plot, which is never
// cut) a string of its own. Owners copy their texts in (SetXCaption and
// kin, SetTexts, or a bounded copy of their own); the chart never keeps a
// pointer to an owner's text and nothing of it is released separately.
#pragma once

#include <string>

#include "foundation/gui/wykres.h"

// Tick step, label decimals and label width for a view starting at min and
// extending over range, by the charts' common rule. The x and y axes differ
// only where the range is under three steps (x takes a fifth of the step,
// y a half). A range that is not finite and positive gives step 0 (no ticks),
// 0 decimals and width 2.
struct CHART_TICK_FORMAT {
  double step = 0;
  int decimals = 0;
  int width = 2;
};
CHART_TICK_FORMAT chart_tick_format(double min, double range, bool x_axis);

// Whether the ends of an axis' data differ by rounding alone: by less than
// `floor`, or by no more than kChartFlatShare of the larger end's
// magnitude (54.99999999999999 and 55.00000000000001 are one airspeed).
// Such an axis is widened as a flat one; a span the tick labels could show
// is not. Ends in either order.
constexpr double kChartFlatShare = 1e-9;
bool chart_flat_span(double a, double b, double floor = 0);

// Stored view of one axis from two ends in either order: (min, range).
// A span under 1e-6, or flat by chart_flat_span, is widened by 10 % of
// each end's magnitude.
void chart_stored_range(double a, double b, double* min, double* range);

// The current view of one axis from the stored one: k zoom steps (negative:
// zoom out) of 10 % about the centre, then p pan steps of 5 % of the zoomed
// range. Counts beyond kChartMaxViewSteps act as kChartMaxViewSteps.
constexpr int kChartMaxViewSteps = 1000;
void chart_zoom_pan(double stored_min, double stored_range, int zoom, int pan, double* min, double* range);

// Legend box of Plot2D::DrawLegend: right edge on the plot's right edge,
// 40 + 7.5 units per character of the longest name wide, or wider to the
// left where the names as drawn (text_width: the widest, in logical units,
// starting 50 units into the box) need it.
CHART_LEGEND_BOX plot2d_legend_box(const CHART_AREA& area, int n, int longest, float text_width = 0);

class Plot2D : public WYKRES {
 public:
  static constexpr int kCaptionSize = 80;

  Plot2D(int x, int y, int w, int h, const char* label = nullptr);
  ~Plot2D() override;

  // Captions cleared; views, steps, label formats and counters zero; white
  // background, black text and axes, plain solid zero lines of width 1, on.
  void InitTables();
  void SetXRange(double a, double b);
  void SetYRange(double a, double b);
  void SetZeroLines(int on);
  void SetStyle(int axis_colour, float zero_line_width, int text_colour, int background_colour,
                int zero_line_stipple, int zero_line_style);
  // Copies the four captions (X, Y, upper, lower; a null text leaves its
  // caption empty), then SetStyle with the six values.
  void SetTexts(const char* const texts[4], int axis_colour, float zero_line_width, int text_colour,
                int background_colour, int zero_line_stipple, int zero_line_style);
  // Copy one caption (cut to 79 characters, but for the lower caption,
  // which keeps its whole text; null clears it).
  void SetXCaption(const char* text);
  void SetYCaption(const char* text);
  void SetUpperCaption(const char* text);
  void SetLowerCaption(const char* text);
  void SetBackground(int colour);
  void ResetBackground();

  void ComputeTicks();
  void ResetView();
  void ApplyZoom();

  // The whole chart: curve i is the counts[i] points that follow those of
  // the curves before it in x and y, drawn as a plain line (styles, when
  // given, are not used) with colours[i], widths[i] and stipples[i]; then
  // the zero lines. Then requests the toolkit's redraw.
  void Draw(const double* x, const double* y, int curves, const int* counts, const int* colours,
            const float* widths, const int* stipples, const int* styles = nullptr);
  void DrawCurve(const double* x, const double* y, int n, int colour, float width, int stipple, int style);
  using WYKRES::DrawCurve;
  // A region boundary: drawn as DrawCurve draws, but its points beyond the
  // view are not counted or marked (they are no data).
  void DrawBoundary(const double* x, const double* y, int n, int colour, float width, int stipple, int style);
  // The legend in the box of plot2d_legend_box, placed as WYKRES::DrawLegend
  // places its own (clear of every curve, when the picture is finished).
  void DrawLegend(int n, const int* colours, const int* stipples, const int* markers, const char* const* names);
  // Stored and current views from the data with 5 % room on every side.
  void AutoRange(const double* const* x, const double* const* y, int curves, const int* counts);
  void AutoRangeJoined(const double* x, const double* y, int curves, const int* counts);

  static double MaxOf(const double* v, int n);
  static double MinOf(const double* v, int n);

  double x_min = 0, y_min = 0;        // current view
  double x_step = 0, y_step = 0;
  double x_range = 0, y_range = 0;
  double stored_x_min = 0, stored_y_min = 0;  // default view
  double stored_x_range = 0, stored_y_range = 0;
  char cXcom[kCaptionSize] = {};  // X caption, bottom right
  char cYcom[kCaptionSize] = {};  // Y caption, top left
  char cLUp[kCaptionSize] = {};   // upper caption, centred above the plot
  std::string cLLo;               // lower caption, under the plot
  int zoom_x = 0, zoom_y = 0;     // zoom-in steps (negative: out), owner's
  int pan_x = 0, pan_y = 0;       // pan steps after the zoom, owner's
  int x_decimals = 0, y_decimals = 0;
  int x_label_width = 0, y_label_width = 0;
  int plot_background = 15;
  int zero_line_stipple = 0xFFFF;
  int text_colour = 0;
  int plot_axis_colour = 0;       // also the zero lines' colour
  int zero_line_style = 0;
  float zero_line_width = 1.0f;
  int zero_lines = 1;

 private:
  void UpdateRange(const double* x, const double* y, int n, bool* any, double* lo_x, double* hi_x,
                   double* lo_y, double* hi_y);
  void SetAutoView(bool any, double lo_x, double hi_x, double lo_y, double hi_y);
};
