// WYKRES: the two-dimensional OpenGL chart widget of both programs. It draws
// a framed plot area with linear or base-10 logarithmic axes, ticks with
// numeric labels, optional dashed grids, four captions, clipped curves with
// colour, dash pattern, width and point markers, a legend box and free text
// at data coordinates. It keeps no curve data: every operation paints the
// arrays it is given.
//
// Coordinates: a logical space of 640 x 480 units, origin at the bottom left,
// x to the right and y upward, stretched over the whole widget. Text sizes
// are in pixels. Colours are indices of the 16-colour palette (0 black to 15
// white).
//
// The picture lives in an off-screen framebuffer the size of the widget.
// Owners draw outside the paint request (BeginFrame, DrawAxes, curves,
// legend, texts) and then call redraw(): the drawing operations only work
// out the layout and record the OpenGL drawing of the picture; no OpenGL
// call is made there. draw() (the toolkit's paint request, the widget's
// context current) creates or resizes the off-screen picture, paints what
// was recorded into it and presents it; saved pictures are read back from
// it after a paint request. Nothing is recorded while the widget is not
// shown; a picture recorded for the same size is painted again into a new
// off-screen picture (a new context), one recorded for another size is
// dropped and the owner draws it anew.
//
// The free functions below hold the chart's arithmetic (layout, tick walk,
// labels, clipping, marker shapes) and need no display.
#pragma once

#include <FL/Fl_Gl_Window.H>

#include <cmath>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/memfun.h"

// ---------------------------------------------------------------- palette

struct CHART_RGB {
  float r = 0, g = 0, b = 0;
};
// Palette entry of index (0 to 15); false (out untouched) for other indices.
bool chart_palette(int index, CHART_RGB* out);

// ----------------------------------------------------------------- layout

constexpr int kChartLogicalWidth = 640;
constexpr int kChartLogicalHeight = 480;
constexpr int kChartMarkerSize = 8;  // logical units

struct CHART_AREA {
  float left = 0, bottom = 0, right = 0, top = 0;
};

// Font size of ticks and captions in pixels: max(min(w, h) / 35, 12).
int chart_font_size(int widget_w, int widget_h);
// The plot area for a y label width (in characters) and a font size.
CHART_AREA chart_plot_area(int logical_w, int logical_h, int y_label_width, int font_size);

// One axis: how data values map onto logical units.
struct CHART_AXIS {
  int log = 0;        // non-zero: base-10 logarithmic
  double origin = 0;  // data value at the near edge
  double scale = 0;   // logical units per data unit (per decade when log)
  double edge = 0;    // near edge (left or bottom)
  double far_edge = 0;
  bool usable = true; // false: the range could not be scaled; nothing is placed
};

// Sets an axis for a view starting at min and extending over range between
// edge and far_edge. A range that is not finite and positive (or spans no
// decade on a log axis) leaves the axis unusable with scale 0.
CHART_AXIS chart_axis(int log, double min, double range, double edge, double far_edge);
// Logical position of a data value (not finite for values of zero or below
// on a log axis).
double chart_position(const CHART_AXIS& axis, double v);
// The same with the offset term truncated to a whole value (linear axes).
double chart_position_truncated(const CHART_AXIS& axis, double v);
// Whole-unit position used by markers: trunc(edge) + trunc(offset term).
// False when the value has no finite position that fits an int.
bool chart_marker_position(const CHART_AXIS& axis, double v, int* out);

// Tick labels: printf format "%<width>.<decimals>f" into a buffer of
// size bytes (bounded; widths and decimals are clamped to what a 30-character
// label can show).
const char* chart_format_label(char* buf, std::size_t size, double value, int width, int decimals);

struct CHART_MAJOR_TICK {
  int pos = 0;        // logical units along the axis
  double value = 0;   // label value
  int width = 0;      // label field width
  int decimals = 0;   // label decimals
  int prev_width = 0; // the width in force before this label (x label placement)
};
struct CHART_TICKS {
  std::vector<CHART_MAJOR_TICK> majors;  // only those inside the extent
  std::vector<int> minors;               // only those inside the extent
};
// Most major ticks an axis walks; a step finer than this draws no ticks.
constexpr int kChartMaxMajorTicks = 1000;
// The tick walk of one axis (min and step in data units; label width and
// decimals the caller's). False, and no ticks, when the axis is unusable or
// the step is zero, negative or not finite, or would need more than
// kChartMaxMajorTicks majors.
bool chart_ticks(const CHART_AXIS& axis, double min, double step, double range, int label_width,
                 int decimals, CHART_TICKS* out);

// Characters of the longest decade label of a logarithmic axis over the
// view (0 when the view spans no decade).
int chart_log_label_width(double min, double range);

// Horizontal position of an x tick label.
int chart_x_label_x(int pos, int prev_width, int width, int logical_w);

// Positions of the four captions (widths in logical units, as measured in
// the captions' font).
struct CHART_CAPTIONS {
  int x_x = 0, x_y = 0;          // X caption, bottom right
  int y_x = 0, y_y = 0;          // Y caption, top left
  int upper_x = 0, upper_y = 0;  // centred above the plot
  int lower_x = 0, lower_y = 0;  // bottom, between the plot's left edge and the X caption
};
CHART_CAPTIONS chart_caption_positions(const CHART_AREA& area, int logical_w, int logical_h, double width_x,
                                       double width_y, double width_upper, double width_lower);

// Clipping of one curve segment P-Q against the plot area, in whatever
// direction it runs. Moves P and Q onto the edges they cross and answers
// whether any part of the segment (longer than a point) lies inside.
struct CHART_POINT {
  double x = 0, y = 0;
};
bool chart_clip_segment(const CHART_AREA& area, CHART_POINT* p, CHART_POINT* q);

// How far (logical units) a position may lie beyond the plot area and still
// count as inside: a point on the view's own ends lands on the frame up to
// rounding, and is drawn there.
constexpr double kChartInsideTolerance = 1e-3;
// Whether logical position (x, y) lies inside the plot area, frame included,
// up to kChartInsideTolerance. False for positions that are not numbers.
bool chart_point_inside(const CHART_AREA& area, double x, double y);

// A rectangle in logical units; boxes that only touch do not intersect.
struct CHART_BOX {
  double left = 0, bottom = 0, right = 0, top = 0;
};
bool chart_boxes_intersect(const CHART_BOX& a, const CHART_BOX& b);
bool chart_box_inside(const CHART_BOX& inner, const CHART_AREA& area);

// The note of a chart that could not place some of its points:
// "1 point outside the axes", "5 points outside the axes".
std::string chart_outside_note(int points);

// Where a point outside the plot area is marked: the point of the area
// nearest to it (on the frame), and the unit direction from there out
// towards the point. False when the position is not a number.
bool chart_edge_mark(const CHART_AREA& area, double x, double y, CHART_POINT* at, CHART_POINT* out_dir);
// The filled triangle of an edge mark: apex at the frame, pointing out,
// base size units further in.
void chart_edge_triangle(const CHART_POINT& at, const CHART_POINT& dir, int size, CHART_POINT tri[3]);

// A straight piece of a drawn line (curve, region boundary, zero line) in
// logical units, which labels keep clear of.
struct CHART_SEGMENT {
  CHART_POINT a, b;
};

// Places a label box of the given size near where it is wanted (its lower
// left corner at want_x, want_y): the nearest position, searched on rings of
// growing distance, where the box lies inside the area and meets none of the
// taken boxes and none of the segments (judged on cells of a few units, so
// a line passing closer than a cell to the box counts as meeting it; the
// box is grown by line_room units for that test). When
// there is none, the wanted position moved inside the area. Answers whether
// a free position was found.
// When allowed is given, only boxes it accepts count as free (a region
// label keeps to its own region).
bool chart_place_label(const CHART_AREA& area, double want_x, double want_y, double w, double h,
                       const std::vector<CHART_BOX>& taken, CHART_BOX* out,
                       const std::vector<CHART_SEGMENT>& segments = {},
                       const std::function<bool(const CHART_BOX&)>& allowed = {}, double line_room = 1);

// Which side of a region boundary (a polyline, logical units) a point lies
// on: +1 left of the line's direction of travel, -1 right of it, 0 where
// the line does not face the point (beyond an end that is not extended, or
// on the line). The side is that of the nearest point of the line; at a
// corner, that of the corner's two segments together. An extended end goes
// on as a straight ray along its end segment; a closed line (last point on
// the first) has no ends.
int chart_boundary_side(const std::vector<CHART_POINT>& line, const CHART_POINT& p, bool extend_start = false,
                        bool extend_end = false);
// The free ends of region boundaries: those that meet no other boundary
// (nor the line's own other end) within reach. A boundary that ends on
// another closes a region there; a free end marks where the chart's line
// stops drawing, and the line is taken to go on beyond it.
struct CHART_FREE_ENDS {
  bool start = false, end = false;
};
std::vector<CHART_FREE_ENDS> chart_boundary_free_ends(const std::vector<std::vector<CHART_POINT>>& lines,
                                                      double reach);

// The lines of a text broken at spaces so that each is at most max_w wide
// as measured (a single word wider than that stays whole on its line); a
// number or a run of numbers and the unit after it ("25 s)", "140 m/s,",
// "0-40 m/s") are never parted, nor a name from the value it is given
// ("H = 17000 m", "phi = 60 deg").
std::vector<std::string> chart_wrap_lines(const std::vector<std::string>& lines, double max_w,
                                          const std::function<double(const std::string&)>& width);

// The lower caption (a chart's note under its plot) laid out in logical
// units. Where it fits its room (from the plot's left edge to 20 units short
// of the X caption, which starts at x_caption_x) it is the one line that
// chart_caption_positions places. A longer one is broken into lines
// (chart_wrap_lines: a number keeps its unit) no wider than the room from
// the chart's left margin (5) to that same place, so no line runs under the
// X caption; the lines start together, as near the middle of the caption's
// room as they can. The last line's baseline is 15 units up, or lower,
// down to the chart's bottom edge, as far as the tick labels' row needs;
// the lines stand one above the other, and the plot's bottom edge rises by
// what they need beyond that, the tick labels' row with it, so the labels
// stay clear of them. A note that would take more than a quarter of the chart's height is
// written smaller, down to kChartNoteFloorFontSize. Never cut: every word of
// the text is on a line. An empty or blank text gives no lines.
constexpr int kChartNoteFloorFontSize = 11;
struct CHART_TEXT_SIZE {
  double w = 0, ascent = 0, descent = 0;  // logical units
};
struct CHART_LOWER_CAPTION {
  std::vector<std::string> lines;
  int x = 0;            // where every line starts
  int first_y = 0;      // baseline of the first (top) line
  int line_step = 0;    // from one baseline down to the next
  int font_size = 0;    // pixels
  float plot_bottom = 0;  // the plot's bottom edge, raised where the lines need room
  CHART_BOX box;        // around the lines as drawn
};
// measure: the extent of a text at a font size (pixels); font_size: the
// chart's text size, that of the tick labels.
CHART_LOWER_CAPTION chart_lower_caption(const char* text, const CHART_AREA& area, int logical_h, int x_caption_x,
                                        int font_size,
                                        const std::function<CHART_TEXT_SIZE(const std::string&, int)>& measure);

// Outline of a point marker around (x, y) for marker size s.
struct CHART_MARKER_SHAPE {
  enum Kind { NONE = 0, LOOP = 1, LINES = 2 };
  int kind = NONE;
  int count = 0;              // vertices used
  CHART_POINT vertex[20];
  float line_width = 1;
};
CHART_MARKER_SHAPE chart_marker_shape(int marker, int x, int y, int size);

// Legend boxes (logical units); a row's sample line runs from line_x0 to
// line_x1 and its name starts 10 units right of line_x1. chart_legend_box:
// WYKRES::DrawLegend's box, 125 units left of the plot's right edge and
// 60 + 7.5 units per character of the longest name wide. Where the names as
// drawn (text_width: the widest, in logical units) would run past the box,
// it is made wide enough for them; a box that would reach past the plot's
// right edge is moved left to end on it.
struct CHART_LEGEND_BOX {
  float left = 0, top = 0, right = 0, bottom = 0;
  float first_row_y = 0;      // y of row 0; each next row 15 lower
  float line_x0 = 0, line_x1 = 0, marker_x = 0;
  int text_dy = 0;            // name baseline below the row's y
  // Set by chart_fit_legend: rows per column (0: one column of every row),
  // columns side by side (row i in column i / rows, the positions above
  // shifted right by column_width per column), and the rows shown; when
  // fewer than all, one more line below the columns names the rest.
  int rows = 0, columns = 1, shown = 0;
  float column_width = 0;
  // The line under the columns when rows are left out (set by the
  // legend's placement; empty: chart_legend_rest's short form).
  std::string rest;
  // Font size of the names and the distance between rows (smaller sizes
  // where the frame has no room for every row at the full size).
  int font_size = 14;
  float row_h = 15;
  // Names broken over lines, where the box is narrower than the names (one
  // column of every row, a row as tall as its lines); empty: one line a row.
  std::vector<std::vector<std::string>> name_lines;
};
// Where row i of a laid-out legend stands: the y of its sample line (its
// name's first line) and the x where the sample line starts.
float chart_legend_row_y(const CHART_LEGEND_BOX& box, int i);
float chart_legend_row_x0(const CHART_LEGEND_BOX& box, int i);
// The y of the line naming the rest (below the last row).
float chart_legend_rest_y(const CHART_LEGEND_BOX& box);
// The dash patterns of curves drawn with a legend, so that no two curves of
// different names show one sample: a curve whose colour, dash pattern and
// marker are those of an earlier curve of another name (a palette that runs
// out, more rows than a chart has styles) takes the first pattern of a
// short list (long dash, short dash, dash-dot, dots, ...) that no curve of
// another name shows in its colour and marker. Patterns are compared as
// drawn (a pattern turned is the same one); a pattern of 0 (markers alone)
// stays. Names are compared without their end blanks.
std::vector<int> chart_distinct_stipples(const std::vector<int>& colours, const std::vector<int>& stipples,
                                         const std::vector<int>& markers, const std::vector<std::string>& names);
// Longest of n names in characters (null names count 0).
int chart_longest_name(int n, const char* const* names);
CHART_LEGEND_BOX chart_legend_box(const CHART_AREA& area, int n, int longest, float text_width = 0);
// Fits a legend box of n rows (as made above, one column) into the plot
// area, kChartLegendInset units from its frame, so that it covers neither
// the frame nor the axis captions beyond it: as it is where the rows fit;
// else in columns, widening to the left over at most half the plot's width
// (at least one column); where those columns cannot hold every row, the
// last line of the box names the rows left out. Columns are filled top to
// bottom, left to right.
constexpr float kChartLegendInset = 4;
CHART_LEGEND_BOX chart_fit_legend(const CHART_AREA& area, const CHART_LEGEND_BOX& box, int n);
// The line that names the rows a fitted legend leaves out: "+k more: "
// with the first and last of them ("+k more" alone when it has no names).
std::string chart_legend_rest(int n, int shown, const char* const* names);
// A legend box of n rows (as made by chart_legend_box, one column) cut down
// to its first `shown` rows in one column, with the line that names the
// rest below them when shown is less than n (at least one row).
CHART_LEGEND_BOX chart_legend_rows(const CHART_LEGEND_BOX& box, int n, int shown);
// The same legend moved so that its box's lower left corner is at (left,
// bottom).
CHART_LEGEND_BOX chart_move_legend(const CHART_LEGEND_BOX& box, double left, double bottom);
// A legend of n rows laid out anew from the wanted box (its top, its right
// edge and the places of sample, marker and name within a column kept):
// the first `shown` rows (at least one) in `columns` columns of
// column_width each, filled top to bottom, left to right, and, when shown
// is less than n, one more line under them as wide as rest_width needs.
// The box is as wide as the columns or that line, whichever is wider.
CHART_LEGEND_BOX chart_legend_grid(const CHART_LEGEND_BOX& wanted, int n, int shown, int columns,
                                   float column_width, float rest_width);
// The wanted box of a legend given `more` rows below its last, as wide as
// `width` where that is wider (widened to the left, its right edge kept).
CHART_LEGEND_BOX chart_legend_more_rows(const CHART_LEGEND_BOX& wanted, int more, float width);
// The wanted box with its names at a smaller font size: rows nearer by the
// font's share, the name as far below its row's line by that share.
CHART_LEGEND_BOX chart_legend_font(const CHART_LEGEND_BOX& wanted, int font_size);
// A legend of every name in one column, each name on its own lines (a
// line's label as the chart writes it): the box as wide as the widest line
// measured by width needs, each row as tall as its lines.
CHART_LEGEND_BOX chart_legend_in_lines(const CHART_LEGEND_BOX& wanted,
                                       const std::vector<std::vector<std::string>>& name_lines,
                                       const std::function<double(const std::string&)>& width);
// The line naming the rows after the first `shown` of n, as wide as
// max_width at most as measured by width: every name ("+3 more: b, c, d"),
// else the first and last ("+3 more: b ... d"), else the count ("+3 more").
std::string chart_legend_rest_within(int n, int shown, const char* const* names, double max_width,
                                     const std::function<double(const std::string&)>& width);

// ----------------------------------------------------------------- widget

class WYKRES : public Fl_Gl_Window, public MEMFUN {
 public:
  WYKRES(int x, int y, int w, int h, const char* label = nullptr);
  ~WYKRES() override;

  // Scales, origins and plot area to zero; logical size 640 x 480, marker
  // size 8, linear axes.
  void Reset();
  // Paint request: creates the off-screen picture for the present size when
  // there is none (it starts light grey), paints into it what was recorded
  // since the last paint request (all of it into a new picture), then
  // presents it.
  void draw() override;
  // The toolkit's redraw, with the picture unbound first: a read-back leaves
  // it bound, and the toolkit selects the window's own buffers before it
  // calls draw().
  void flush() override;
  // Frees the picture with the widget's own context current before the
  // toolkit destroys the context.
  void hide() override;

  // Starts a chart picture cleared to the background colour.
  void BeginFrame(int colour);
  void SetColor(int colour);
  void SetRGB(float r, float g, float b);
  void UseColor(int colour);
  void SetClearColor(int colour);
  // Plot area and scales for the view (x min, y min, steps, ranges in data
  // units), then frame, ticks, grids, labels and captions.
  void DrawAxes(double x_min, double y_min, double x_step, double y_step, double x_range, double y_range,
                const char* x_caption, const char* y_caption, const char* upper_caption,
                const char* lower_caption, int x_decimals, int y_decimals, int x_label_width,
                int y_label_width, int axis_colour, int text_colour);
  // How the last DrawAxes laid out its lower caption (chart_lower_caption)
  // and where it wrote its X caption (empty box: none).
  const CHART_LOWER_CAPTION& LowerCaption() const { return lower_caption_; }
  CHART_BOX XCaptionBox() const { return x_caption_box_; }
  // One curve of n points; style < 10 draws the line, style % 10 adds markers.
  void DrawCurve(int n, const double* x, const double* y, int colour, int stipple, int style, float width);
  // The same for two vectors; n is the shorter length.
  void DrawCurveVector(const std::vector<double>& x, const std::vector<double>& y, int colour,
                       int stipple, int style, float width);
  void DrawMarkers(int marker, const double* x, const double* y, int n);
  void DrawMarkersVector(int marker, const std::vector<double>& x, const std::vector<double>& y, int n);
  // One marker at logical (x, y), only inside the plot area (its frame
  // line included).
  void DrawMarker(int marker, int x, int y);
  // Whether DrawMarker draws something of this marker at logical (x, y).
  bool MarkerDrawn(int marker, int x, int y) const;
  // Legend box, wanted at the top right of the plot area. It is placed when
  // the picture is finished, so that every curve of the picture counts,
  // also those drawn after it: where it is wanted when that covers no line,
  // point, mark or region boundary; else at the nearest place inside the
  // frame that covers none; else with every row in a box as narrow as the
  // names need (in one column or more; a name is broken only where a
  // line's label has lines of its own), at the full font size and then
  // smaller (to the window's text size, then to 11 px at the least, in
  // columns closer together); else with fewer rows at 11 px, in one or two
  // columns, the last line naming the rest (every name
  // where the box can be widened for them, else the first and last where
  // it holds them, else their count); failing all, in its smallest form
  // where it covers the least. Labels and notes keep clear of it; the
  // label of a line that finds no place beside it (taken by the legend, a
  // note, a curve or another label) becomes a row of the legend naming
  // that line (see PlaceLegends).
  void DrawLegend(int n, const int* colours, const int* stipples, const int* markers,
                  const char* const* names);
  // Whether a line whose label finds no place beside it is named by a
  // legend row (see PlaceLegends); on unless set off (a chart whose legend
  // is switched off).
  void SetLineRows(bool on) { line_rows_ = on; }
  // Whether a curve (as DrawCurve would draw it with this style, in the
  // view of the last DrawAxes) shows anything: a piece of its line inside
  // the plot area off the frame line, a marker drawn (a point inside the
  // plot area or on its frame line, where half the marker shows), or the
  // mark on the frame of a point beyond it (drawn in the curve's colour).
  // A curve that shows nothing gets no legend row.
  bool CurveShows(int n, const double* x, const double* y, int style = 0) const;
  // Text starting at a data point; size < 0: (widget width + height) / 80.
  void TextAt(const char* text, float x, float y, int colour, int font, int size);
  void TextLinesAt(int n, const char* const* texts, float x, float y, int colour, int font, int size);

  // Labels of regions of the chart, wanted at a data point (as TextAt and
  // TextLinesAt). They are laid out when the picture is finished, each at
  // the free place nearest to where it is wanted: inside the frame, clear of
  // the other labels, the placed points, the legend and the notes.
  // A region label is placed inside the region it names: on the same side
  // of every region boundary of the picture (DrawBoundaryPoints) as the
  // point where it is wanted. Where its region has no free place, it stands
  // on a ground of its own at the nearest place of its region that hides no
  // boundary, point, legend or other label; failing that it is left out.
  void LabelAt(const char* text, float x, float y, int colour, int font, int size);
  void LabelLinesAt(int n, const char* const* texts, float x, float y, int colour, int font, int size);
  // A region label whose region is named by a data point of its own
  // (region_x, region_y) rather than by where it is wanted: it stands on
  // the side of every boundary where that point lies, in the piece of the
  // plot that holds it, at the free place nearest to where it is wanted
  // (a wanted place beyond the view or in another region included). Where
  // that region has no room in the view, the label is left out.
  void RegionLabelLinesAt(int n, const char* const* texts, float x, float y, double region_x, double region_y,
                          int colour, int font, int size);
  // A region label (as LabelLinesAt) that names one direction of its
  // region: its box also keeps within the data limits given (x_lo to x_hi,
  // y_lo to y_hi; a limit that is not a number, or has no position on a
  // logarithmic axis, is open). Where that part of the region has no room
  // in the view, the label is left out.
  void LabelLinesWithin(int n, const char* const* texts, float x, float y, double x_lo, double x_hi, double y_lo,
                        double y_hi, int colour, int font, int size);
  // The label of a line: boundary number `boundary` of this picture (the
  // order of the DrawBoundaryPoints calls since BeginFrame, counted from 0).
  // It stands beside that line, a few units off it, on the side of the
  // line where it is wanted (the side its text names), at the free place
  // nearest to where it is wanted, clear of the other labels, the points,
  // the legend, the notes, and with room from every other line and curve
  // (so that it names no other); where it has no such place at its size,
  // it is written smaller, down to the size of the axes' numbers. Where a
  // line carries labels of different texts on one side, each keeps beside
  // the piece of the line where it is wanted (the run of the line up to a
  // corner of more than a few degrees). Where the line has no such place
  // in the view, the label is left out (and named by a legend row, see
  // PlaceLegends).
  void LineLabelLinesAt(int n, const char* const* texts, float x, float y, int boundary, int colour, int font,
                        int size);
  // The same for one row of n pieces, each in its own colour, kept
  // together: the row starts where the first piece is wanted.
  void LineLabelPiecesAt(int n, const char* const* pieces, const int* colours, float x, float y, int boundary,
                         int font, int size);
  // A note of several lines wanted at a data point (its first baseline), as
  // a label but bound to no region: measured, broken into shorter lines when
  // needed to find a place inside the frame clear of the legend, the points,
  // the curves (a few units from their strokes) and the other labels;
  // failing that, on a ground of its own that hides no curve, boundary,
  // point, legend, label or other note, then none but curves. Where the
  // frame has no such place, the labels under it are left out; a note never
  // covers the legend or another note while the frame has room for it.
  void NoteLinesAt(int n, const char* const* texts, float x, float y, int colour, int font, int size);
  // A note drawn inside the frame at its bottom left, one line per note
  // above the outside-points note; placed as the notes of NoteLinesAt are.
  void AddNote(const char* text);
  // Adds what waits for the end of the picture: the note on the points
  // that could not be placed, the notes, and the region labels, all placed
  // before any is drawn (a note may leave out labels it must stand over).
  // draw() and MakeCurrentTarget call it before painting.
  void FinishPicture();
  // Points of the curves of this picture that fall outside the plot area
  // (or have no position on a logarithmic axis).
  int OutsidePoints() const { return outside_points_; }
  // Boxes of the region labels and notes placed so far in this picture
  // (logical units); labels left out have none.
  const std::vector<CHART_BOX>& LabelBoxes() const { return label_boxes_; }
  // What was placed of each region label and note of this picture.
  struct PLACED_TEXT {
    std::vector<std::string> lines;  // as drawn (a note may be broken)
    CHART_POINT want;                // logical position it was wanted at
    CHART_BOX box;                   // empty when left out
    bool note = false;               // a note, bound to no region
    int line = -1;                   // a line's label: the line's boundary number
    bool ground = false;             // drawn on a ground of its own
    bool shown = false;              // false: left out
    bool in_legend = false;          // a line's label named by a legend row instead
    bool tag = false;                // the tag of a legend row (see PlaceLegends)
    int size = 0;                    // text size drawn [px]
  };
  const std::vector<PLACED_TEXT>& PlacedTexts() const { return placed_; }
  // Region boundary number `boundary` of this picture in logical units, as
  // labels and tags keep beside it (empty for an unknown number or one with
  // no line in the view's scales).
  std::vector<CHART_POINT> BoundaryLine(int boundary) const {
    if (boundary < 0 || static_cast<size_t>(boundary) >= boundary_lines_.size()) return {};
    return boundary_lines_[static_cast<size_t>(boundary)];
  }
  // Box of the outside-points note (empty when there is none).
  CHART_BOX OutsideNoteBox() const { return note_box_; }
  // Box of the legend of this picture (empty when there is none; the
  // legend is placed when the picture is finished).
  CHART_BOX LegendBox() const { return legend_box_; }
  // How the last legend was laid out in its box (chart_fit_legend).
  const CHART_LEGEND_BOX& LegendLayout() const { return legend_layout_; }
  // The rows the last legend of this picture lists, those shown and those
  // its last line names as the rest, in order.
  const std::vector<std::string>& LegendNames() const { return legend_names_; }
  // The samples of those rows, in the same order: colour, dash pattern,
  // marker and tag (empty: none; see PlaceLegends).
  struct LEGEND_SAMPLE {
    int colour = 0, stipple = 0xFFFF, marker = 0;
    std::string tag;
  };
  const std::vector<LEGEND_SAMPLE>& LegendSamples() const { return legend_samples_; }

  static int MinI(int a, int b) { return a < b ? a : b; }
  static int MaxI(int a, int b) { return a > b ? a : b; }
  static double MinD(double a, double b) { return a < b ? a : b; }
  static double MaxD(double a, double b) { return a > b ? a : b; }

  // For reading the picture back: brings it up to date (a paint request
  // through the toolkit; for a window that is shown but not mapped, such as
  // a chart on a hidden tab, painted here with its own context), then makes
  // the widget's context current with the off-screen picture bound and the
  // viewport over the whole widget. False (nothing made current) while not
  // shown.
  bool MakeCurrentTarget();

  // The axes of the last DrawAxes.
  CHART_AXIS XAxis() const;
  CHART_AXIS YAxis() const;
  CHART_AREA PlotArea() const { return CHART_AREA{plot_left, plot_bottom, plot_right, plot_top}; }

  int initial_w = 0, initial_h = 0;
  int logical_w = 0, logical_h = 0;
  float color[3] = {};        // current colour, red, green, blue (0 to 1)
  int marker_size = 0;        // logical units
  int axis_color = 0;         // set by DrawAxes; the legend's frame colour
  int background_color = 0;   // set by BeginFrame; the legend's fill colour
  int x_grid = 0, y_grid = 0; // non-zero: dashed grid lines of that axis
  double x_scale = 0, y_scale = 0;    // logical units per data unit (or decade)
  double x_origin = 0, y_origin = 0;  // data values at the left and bottom edges
  float plot_left = 0, plot_bottom = 0, plot_right = 0, plot_top = 0;
  int x_log = 0, y_log = 0;   // non-zero: base-10 logarithmic axis

 protected:
  // A legend wanted in the given box (one column, as chart_legend_box
  // makes it), placed when the picture is finished (see DrawLegend) and
  // drawn there: fill in the background colour, frame in the axis colour,
  // one row per curve (sample line, marker, name).
  void DrawLegendBox(const CHART_LEGEND_BOX& box, int n, const int* colours, const int* stipples,
                     const int* markers, const char* const* names);
  // Width of the widest of n legend names as drawn (at the legend's font
  // size unless given), in logical units.
  float LegendTextWidth(int n, const char* const* names, int font_size = 0);

 private:
  // Context current: creates the off-screen picture for the present size
  // when there is none; true when a new one was made.
  bool EnsureTarget();
  // Context current: paints what was recorded and is not yet in the
  // picture (all of it into a new picture).
  void PaintPicture();
  // The off-screen picture exists for this context and size and holds all
  // that was recorded.
  bool PictureCurrent() const;
  // The recording of the picture's OpenGL drawing, painted by PaintPicture.
  void Record(std::function<void()> op);
  void RecordVertices(unsigned mode, std::vector<CHART_POINT> vertices);
  void RecordStipple(bool on, unsigned short pattern);
  void RecordLineWidth(float width);
  // Deletes the picture (with its own context current when that is still
  // the widget's) and forgets it.
  void FreeTarget();
  void ApplyColor();
  // Text with its baseline starting at logical (x, y).
  void DrawText(const char* text, double x, double y, int font, int size);
  void DrawAxisTicks(const CHART_AXIS& axis, bool is_x, double min, double step, double range,
                     int label_width, int decimals, int font_size, int text_colour,
                     const CHART_BOX& keep_clear);
  // Text extent in logical units (width; ascent and descent of a line).
  void MeasureText(const char* text, int font, int size, double* w, double* ascent, double* descent);
  void ClipToPlot(bool on);
  void NewPictureState();
  void MarkOutside(double x, double y);
  void PaintNotes();
  void PaintLabels();
  // A legend waiting for the end of the picture, and its placing and
  // drawing.
  struct PENDING_LEGEND {
    CHART_LEGEND_BOX wanted;
    std::vector<int> colours, stipples, markers;
    std::vector<std::string> names;
    // Each name as its lines where it has lines of its own (a line's label
    // as the chart writes it); empty: one line each.
    std::vector<std::vector<std::string>> own_lines;
    // The boundary number a row names (-1: a curve's row) and its tag
    // (empty: none), where rows name lines.
    std::vector<int> row_lines;
    std::vector<std::string> tags;
  };
  // Where the waiting labels and notes stand when there is no legend (or
  // beside a legend's box): their boxes, how many of them show and how
  // many of those cover a line drawn.
  struct TEXT_ROOM {
    std::vector<CHART_BOX> labels, notes;
    int shown = 0, on_lines = 0;
    // The labels of lines that show: boundary number and text (its lines
    // joined by blanks).
    std::vector<std::pair<int, std::string>> line_labels;
    // The labels of lines drawn in the view that find no place at all (the
    // notes, the curves or the other labels took it), once each.
    std::vector<std::pair<int, std::string>> dropped_lines;
  };
  // Places and draws the waiting legends, leaving the texts their room
  // where the legend has room elsewhere (the notes' before the labels').
  // A line drawn in the view whose label finds no place beside it (taken
  // by a note, a curve, another label or the legend) is named by a row of
  // the (first) legend instead: its colour and stipple, the label's text;
  // that label is then not drawn. Rows naming lines come after the curves'
  // and only where the legend still shows every row of the curves: where
  // the frame has no place clear of every line for such a legend, it may
  // stand over region boundaries (never over a data curve, point, mark,
  // label or note) rather than leave a line unnamed. Where no legend was asked for, a legend of such
  // rows alone is made (while line rows are on). Rows that would look
  // alike for different names are told apart by tags (TagRows).
  void PlaceLegends(const TEXT_ROOM& room);
  CHART_LEGEND_BOX PlaceLegend(const PENDING_LEGEND& legend, const TEXT_ROOM& room);
  // The legend with a row more for each line given (boundary number and
  // the text of its label), its wanted box grown to hold them.
  PENDING_LEGEND LegendNamingLines(const PENDING_LEGEND& legend, const std::vector<std::pair<int, std::string>>& lines);
  // Tags the rows of a legend that name lines and share their sample
  // (colour, dash pattern, marker) with a row of another name, or name a
  // line that carries labels of other texts (a piece of it, or one side):
  // "A", "B", ... in row order. A tag is written in the middle of its row's
  // sample and beside the line (WantTags).
  void TagRows(PENDING_LEGEND* legend) const;
  // The tags of the rows a placed legend shows, each wanted beside its line
  // where the row's label was wanted, on the same side of the line; placed
  // with the labels (PlaceLineLabel).
  void WantTags(const CHART_LEGEND_BOX& box, const PENDING_LEGEND& legend);
  // Width of a tag's box (logical units) at a font size.
  float TagWidth(const std::string& tag, int font_size);
  // The room of the waiting labels and notes: they are placed as
  // FinishPicture places them (clear of a legend at *legend, if given), and
  // the picture's state is then put back as it was.
  TEXT_ROOM NoteRoom(const CHART_BOX* legend = nullptr);
  void PaintLegend(const CHART_LEGEND_BOX& box, const PENDING_LEGEND& legend);

 protected:
  // One curve; points outside the plot area are counted and marked on the
  // frame only when count is set (data, not region boundaries or zero lines).
  void DrawCurvePoints(int n, const double* x, const double* y, int colour, int stipple, int style, float width,
                       bool count);
  // A region boundary: drawn as a curve without counting its points, and
  // kept (whole, beyond the view too) as a line region labels keep to one
  // side of and notes keep clear of.
  void DrawBoundaryPoints(int n, const double* x, const double* y, int colour, int stipple, int style,
                          float width);

 private:
  struct PENDING_LABEL {
    std::vector<std::string> lines;
    double x = 0, y = 0;  // logical position of the first baseline
    int colour = 0, font = 0, size = 0;
    bool note = false;
    // The point that names a region label's region (logical; not a number:
    // where it is wanted).
    double region_x = NAN, region_y = NAN;
    int line = -1;  // a line's label: the line's boundary number
    // One row of pieces in their own colours (lines then holds the row).
    std::vector<std::string> pieces;
    std::vector<int> piece_colours;
    // Logical limits a region label's box keeps within (open: infinite).
    CHART_BOX within{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    // The tag of a legend row: one letter standing beside its line, on the
    // side of the row's label (the point region_x, region_y).
    bool tag = false;
  };
  // A placed label or note waiting to be drawn: what it draws, where.
  struct QUEUED_TEXT {
    PENDING_LABEL label;
    std::vector<std::string> lines;
    size_t placed = 0;  // its entry in placed_
    bool ground = false;
  };
  struct REGION_SIDES;
  void PlaceLabel(const PENDING_LABEL& l, const REGION_SIDES& sides);
  void PlaceLineLabel(const PENDING_LABEL& l);
  // Width, ascent and descent of a label's lines (logical units).
  void MeasureLabel(const PENDING_LABEL& l, double* widest, double* asc, double* desc);
  // The middle of a label's box where it is wanted.
  CHART_POINT LabelMiddle(const PENDING_LABEL& l);
  // The point that names the side of its line (a polyline without repeated
  // points) a line's label stands on and the piece of the line it names:
  // where it is wanted, or, where that lies on the line, the middle of its
  // box there; a tag's, its row's label's.
  CHART_POINT LabelSidePoint(const PENDING_LABEL& l, const std::vector<CHART_POINT>& line);
  void PlaceNote(const PENDING_LABEL& l);
  // Draws placed lines in a box (top line first), on a ground when asked.
  void DrawPlaced(const PENDING_LABEL& l, const std::vector<std::string>& lines, const CHART_BOX& box,
                  bool ground);
  // The boundaries' pieces inside the plot area.
  std::vector<CHART_SEGMENT> BoundarySegments() const;
  // Places a label or note: records it in placed_ and label_boxes_ and
  // queues its drawing.
  void Keep(const PENDING_LABEL& l, PLACED_TEXT placed);
  // Draws the queued labels and notes that are still shown.
  void DrawQueued();
  // Whether boundary number `line` has a piece inside the plot area.
  bool LineInView(int line) const;
  // Boxes a note keeps clear of: the legend and the other notes always
  // (except the one at skip, a box being placed again), the points (and the
  // marks on the frame of points beyond it) and the labels when asked;
  // labels and notes grown by gap.
  std::vector<CHART_BOX> KeptClear(bool points, bool labels, double gap, const CHART_BOX* skip = nullptr) const;
  // A note's box on a ground of its own, wanted with its lower left at
  // (want_x, the size's want_y), one of the sizes tried after the other at
  // each step: hiding no line (curve or boundary), point, legend, label or
  // other note; then with the labels under it left out; then the same two
  // over curves but no boundary; then over boundaries and points but no
  // label; then over labels too (left out). The legend and
  // the other notes (but skip) stay clear throughout. The index of the
  // size placed, or -1 when the frame has no room at all.
  struct NOTE_SIZE {
    double w = 0, h = 0, want_y = 0;
  };
  int PlaceNoteOnGround(double want_x, const std::vector<NOTE_SIZE>& sizes, const CHART_BOX* skip, CHART_BOX* out);
  // Leaves out the queued labels (not notes) that box covers.
  void LeaveOutUnder(const CHART_BOX& box);
  // Whether a box covers a queued label that may still be left out, and how
  // many.
  int QueuedLabelsUnder(const CHART_BOX& box) const;
  int outside_points_ = 0;
  int note_painted_for_ = 0;
  int notes_painted_ = 0;
  CHART_BOX note_box_{};
  CHART_BOX legend_box_{};
  CHART_LEGEND_BOX legend_layout_{};
  std::vector<std::string> legend_names_;
  std::vector<LEGEND_SAMPLE> legend_samples_;
  bool line_rows_ = true;
  // Lines carrying labels of different texts on one side (boundary
  // numbers): each of their labels keeps to the piece of the line where it
  // is wanted.
  std::set<int> parted_lines_;
  // Lines carrying labels of different texts, on any side.
  std::set<int> named_twice_lines_;
  // Labels of lines named by a legend row (boundary number and text): not
  // placed.
  std::vector<std::pair<int, std::string>> lines_in_legend_;
  std::vector<std::string> notes_;
  std::vector<PENDING_LABEL> pending_labels_;
  std::vector<CHART_BOX> label_boxes_;
  std::vector<CHART_BOX> taken_boxes_;  // placed points, legend, notes
  std::vector<CHART_BOX> point_boxes_;   // placed points
  std::vector<CHART_BOX> legend_boxes_;  // legends
  std::vector<PENDING_LEGEND> pending_legends_;  // not yet placed
  std::vector<CHART_BOX> edge_mark_boxes_;       // marks of points beyond the frame
  std::vector<QUEUED_TEXT> queued_;      // placed, not yet drawn
  std::vector<CHART_SEGMENT> drawn_segments_;  // the lines drawn inside the plot area
  std::vector<CHART_SEGMENT> data_segments_;   // those of them that are data curves
  // While set, a legend is placed clear of the data curves but not of the
  // region boundaries (see PlaceLegends).
  bool legend_over_boundaries_ = false;
  // Whole region boundaries, logical units, one per DrawBoundaryPoints call
  // (empty for one that has no line in this view's scales).
  std::vector<std::vector<CHART_POINT>> boundary_lines_;
  // How each boundary is drawn (palette colour, stipple), in the same order.
  std::vector<std::pair<int, int>> boundary_styles_;
  std::vector<PLACED_TEXT> placed_;
  std::set<std::pair<int, int>> edge_marks_;

  std::vector<std::function<void()>> ops_;  // the picture since BeginFrame
  size_t painted_ops_ = 0;                    // how many of them the picture holds
  int ops_w_ = 0, ops_h_ = 0;                 // the widget's size when they were recorded
  unsigned fbo_ = 0;
  unsigned colour_buffer_ = 0;
  int fbo_w_ = 0, fbo_h_ = 0;
  void* fbo_context_ = nullptr;
  bool x_usable_ = true, y_usable_ = true;
  CHART_LOWER_CAPTION lower_caption_;
  CHART_BOX x_caption_box_{};
};
