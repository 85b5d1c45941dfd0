// CHART_WINDOW: what a flying-qualities chart asks of the window it draws
// into. The charts and their manager only talk to this interface; the real
// window is the foundation's Plot2D (PLOT2D_CHART_WINDOW), and tests put a
// recorder in its place to see what a chart hands over without OpenGL.
//
// Coordinates are data coordinates of the chart's axes; colours are the 16
// palette indices, stipples 16-bit line patterns (0xFFFF solid), markers
// 1 disc, 2 square, 3 triangle, 4 cross, 5 diamond; fonts are toolkit font
// indices and a text size below 0 means the window's default size.
#pragma once

class CHART_WINDOW {
 public:
  virtual ~CHART_WINDOW() = default;

  // Axis captions (copied) and logarithmic switches (1 = base-10 log axis).
  virtual void SetCaptions(const char* x_caption, const char* y_caption) = 0;
  virtual void SetLog(int log_x, int log_y) = 0;
  // Stored ranges from two values in either order.
  virtual void SetXRange(double a, double b) = 0;
  virtual void SetYRange(double a, double b) = 0;
  virtual void SetZeroLines(int on) = 0;
  // Full picture: clear, axes, captions, then curve k through the next
  // counts[k] points of x and y with colours[k], widths[k], stipples[k]
  // (plain lines), then the zero lines when on.
  virtual void Draw(const double* x, const double* y, int curves, const int* counts, const int* colours,
                    const float* widths, const int* stipples, const int* markers) = 0;
  // One polyline; a style below 10 draws the line, style % 10 adds markers.
  virtual void DrawCurve(const double* x, const double* y, int n, int colour, float width, int stipple,
                         int style) = 0;
  // The same for a region boundary: its points are no data, so those
  // beyond the view are not counted as points the chart could not place.
  virtual void DrawBoundary(const double* x, const double* y, int n, int colour, float width, int stipple,
                            int style) {
    DrawCurve(x, y, n, colour, width, stipple, style);
  }
  // Region label wanted with its lower left at a data point; lines run
  // downward, each one text size lower. The window may move a label to the
  // nearest place clear of the other labels, the points and the legend,
  // inside the region it names: on the side of every boundary where the
  // data point lies.
  virtual void TextAt(const char* text, double x, double y, int colour, int font, int size) = 0;
  virtual void TextLinesAt(int n, const char* const* lines, double x, double y, int colour, int font,
                           int size) = 0;
  // A region label whose region is named by a data point of its own
  // (region_x, region_y), wherever it is wanted: the window keeps it on the
  // side of every boundary where that point lies, and leaves it out where
  // that region has no room in the view.
  virtual void RegionTextLinesAt(int n, const char* const* lines, double x, double y, double region_x,
                                 double region_y, int colour, int font, int size) {
    (void)region_x;
    (void)region_y;
    TextLinesAt(n, lines, x, y, colour, font, size);
  }
  // A region label (as TextLinesAt) whose text names one direction of its
  // region (higher frequencies, more damping): the window also keeps it
  // within the data limits given (x_lo to x_hi, y_lo to y_hi; a limit that
  // is not a number is open), and leaves it out where that part of the
  // region has no room in the view.
  virtual void TextLinesWithin(int n, const char* const* lines, double x, double y, double x_lo, double x_hi,
                               double y_lo, double y_hi, int colour, int font, int size) {
    (void)x_lo;
    (void)x_hi;
    (void)y_lo;
    (void)y_hi;
    TextLinesAt(n, lines, x, y, colour, font, size);
  }
  // The label of a line: boundary number `boundary` of the picture (the
  // curves of Draw in order, then each DrawBoundary, counted from 0). The
  // window places it beside that line, near where it is wanted.
  virtual void LineTextLinesAt(int n, const char* const* lines, double x, double y, int boundary, int colour,
                               int font, int size) {
    (void)boundary;
    TextLinesAt(n, lines, x, y, colour, font, size);
  }
  // A line's label of one row of n pieces in their own colours, wanted at
  // xs[i], y each; the window keeps them together as one row, starting
  // where the first is wanted.
  virtual void LineTextPiecesAt(int n, const char* const* pieces, const int* colours, const double* xs, double y,
                                int boundary, int font, int size) {
    (void)boundary;
    for (int i = 0; i < n; ++i) TextAt(pieces[i], xs[i], y, colours[i], font, size);
  }
  // A note of the chart (lines wanted with the first one's start at a data
  // point), bound to no region: the window may break its lines and move it
  // to a place inside the frame clear of the legend, the points and the
  // lines.
  virtual void NoteLinesAt(int n, const char* const* lines, double x, double y, int colour, int font, int size) {
    TextLinesAt(n, lines, x, y, colour, font, size);
  }
  virtual void SetMarkerSize(int pixels) = 0;
  // Whether a polyline (as DrawCurve would draw it) shows anything in the
  // view; one that shows nothing gets no legend row. A window that cannot
  // tell counts every polyline with a point.
  virtual bool CurveShows(const double* x, const double* y, int n, int style) const {
    (void)x;
    (void)y;
    (void)style;
    return n > 0;
  }
  // The legend switch and the legend box, wanted at the top right of the
  // plot; the window places it clear of the curves and points.
  virtual int LegendOn() const = 0;
  virtual void SetLegendOn(int on) = 0;
  virtual void DrawLegend(int n, const int* colours, const int* stipples, const int* markers,
                          const char* const* names) = 0;

  // What the chart manager sets before a chart draws.
  virtual void SetGrid(int x_grid, int y_grid) = 0;
  // Background colour, colour of axes, zero lines and legend frame, and the
  // zero lines' width, pattern and style.
  virtual void SetStyle(int background, int line_colour, float line_width, int stipple, int style) = 0;
  // Zoom and pan counters back to 0 (the stored view).
  virtual void ResetZoom() = 0;
  // Clears the picture to a palette colour and schedules a redraw.
  virtual void Clear(int colour) = 0;
};
