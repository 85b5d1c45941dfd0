// A CHART_WINDOW that records what a chart hands to it: captions, log
// switches, ranges, the boundary curves of the last full picture, and the
// curves, texts and legend drawn after it.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "criteria_charts/chart_window.h"

// One polyline as handed to the window; style stays 0 for boundaries recorded by Draw, which
// passes no style.
struct REC_CURVE {
  std::vector<double> x, y;
  int colour = -1;
  float width = 0;
  int stipple = 0;
  int style = 0;
};

struct REC_TEXT {
  std::vector<std::string> lines;
  double x = 0, y = 0;
  int colour = -1, font = -1, size = 0;
  // -1 when the text was not placed as a line's label.
  int boundary = -1;                     // a line's label: its boundary number
  double region_x = NAN, region_y = NAN;  // a region label's own region point
  double within[4] = {NAN, NAN, NAN, NAN};  // limits of a directional label: x lo, x hi, y lo, y hi
};

class RECORDING_WINDOW : public CHART_WINDOW {
 public:
  void SetCaptions(const char* x, const char* y) override {
    x_caption = x ? x : "";
    y_caption = y ? y : "";
  }
  void SetLog(int lx, int ly) override {
    log_x = lx;
    log_y = ly;
  }
  void SetXRange(double a, double b) override {
    // Stored as lo and hi whichever order the caller gives them, so SetXRange(5, 1) records x_lo =
    // 1, x_hi = 5.
    x_lo = a < b ? a : b;
    x_hi = a < b ? b : a;
  }
  void SetYRange(double a, double b) override {
    y_lo = a < b ? a : b;
    y_hi = a < b ? b : a;
  }
  void SetZeroLines(int on) override { zero_lines = on; }
  // The x and y arrays hold all n boundaries end to end, counts[i] points each; the last array
  // argument is not recorded.
  void Draw(const double* x, const double* y, int n, const int* counts, const int* colours, const float* widths,
            const int* stipples, const int*) override {
    // A full picture starts a fresh record: the curves, texts and legend kept afterwards are only
    // those drawn since the latest Draw.
    ++draws;
    boundaries.clear();
    curves.clear();
    texts.clear();
    legend.clear();
    int first = 0;
    for (int i = 0; i < n; ++i) {
      REC_CURVE c;
      c.x.assign(x + first, x + first + counts[i]);
      c.y.assign(y + first, y + first + counts[i]);
      c.colour = colours[i];
      c.width = widths[i];
      c.stipple = stipples[i];
      boundaries.push_back(c);
      // Advances past this boundary's points, e.g. counts {3, 4} gives boundary 1 the points at
      // 3..6.
      first += counts[i];
    }
  }
  void DrawCurve(const double* x, const double* y, int n, int colour, float width, int stipple, int style) override {
    REC_CURVE c;
    c.x.assign(x, x + n);
    c.y.assign(y, y + n);
    c.colour = colour;
    c.width = width;
    c.stipple = stipple;
    c.style = style;
    curves.push_back(c);
  }
  void TextAt(const char* text, double x, double y, int colour, int font, int size) override {
    // Goes through the virtual call, so a subclass overriding TextLinesAt also sees single texts.
    TextLinesAt(1, &text, x, y, colour, font, size);
  }
  void TextLinesAt(int n, const char* const* lines, double x, double y, int colour, int font, int size) override {
    REC_TEXT t;
    for (int i = 0; i < n; ++i) t.lines.push_back(lines[i]);
    t.x = x;
    t.y = y;
    t.colour = colour;
    t.font = font;
    t.size = size;
    texts.push_back(t);
  }
  void RegionTextLinesAt(int n, const char* const* lines, double x, double y, double rx, double ry, int colour,
                         int font, int size) override {
    // The qualified call bypasses any override, so texts.back() is surely the entry just pushed
    // here before its extra fields are set.
    RECORDING_WINDOW::TextLinesAt(n, lines, x, y, colour, font, size);
    texts.back().region_x = rx;
    texts.back().region_y = ry;
  }
  void TextLinesWithin(int n, const char* const* lines, double x, double y, double x_lo, double x_hi, double y_lo,
                       double y_hi, int colour, int font, int size) override {
    RECORDING_WINDOW::TextLinesAt(n, lines, x, y, colour, font, size);
    texts.back().within[0] = x_lo;
    texts.back().within[1] = x_hi;
    texts.back().within[2] = y_lo;
    texts.back().within[3] = y_hi;
  }
  void LineTextLinesAt(int n, const char* const* lines, double x, double y, int boundary, int colour, int font,
                       int size) override {
    RECORDING_WINDOW::TextLinesAt(n, lines, x, y, colour, font, size);
    texts.back().boundary = boundary;
  }
  // Each piece as a text at its own place, naming the line.
  void LineTextPiecesAt(int n, const char* const* pieces, const int* colours, const double* xs, double y,
                        int boundary, int font, int size) override {
    // Each piece becomes its own one-line text with its own colour and x, all sharing y and the
    // boundary number, so FindText matches pieces singly.
    for (int i = 0; i < n; ++i) {
      RECORDING_WINDOW::TextLinesAt(1, &pieces[i], xs[i], y, colours[i], font, size);
      texts.back().boundary = boundary;
    }
  }
  void SetMarkerSize(int pixels) override { marker_size = pixels; }
  int LegendOn() const override { return legend_on; }
  void SetLegendOn(int on) override { legend_on = on; }
  void DrawLegend(int n, const int* colours, const int* stipples, const int* markers,
                  const char* const* names) override {
    // Each legend replaces the previous one rather than adding to it.
    legend.clear();
    for (int i = 0; i < n; ++i) legend.push_back(LEGEND_ENTRY{colours[i], stipples[i], markers[i], names[i]});
  }
  void SetGrid(int x, int y) override {
    grid_x = x;
    grid_y = y;
  }
  void SetStyle(int bg, int line, float width, int stipple, int style) override {
    background = bg;
    line_colour = line;
    line_width = width;
    line_stipple = stipple;
    line_style = style;
  }
  void ResetZoom() override { ++zoom_resets; }
  // Only records the colour, in call order; nothing recorded so far is dropped.
  void Clear(int colour) override { clears.push_back(colour); }

  // The first text whose first line is s (null when none).
  const REC_TEXT* FindText(const std::string& s, int nth = 0) const {
    for (const REC_TEXT& t : texts) {
      // Texts with no lines never match, even when s is empty.
      if (!t.lines.empty() && t.lines[0] == s && nth-- == 0) return &t;
    }
    return nullptr;
  }

  struct LEGEND_ENTRY {
    int colour, stipple, marker;
    std::string name;
  };

  std::string x_caption, y_caption;
  // -1 (and 0 for marker_size) marks a setting the chart never handed over.
  int log_x = -1, log_y = -1;
  double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0;
  int zero_lines = -1;
  // Counts Draw calls across the window's life; Draw itself never resets it.
  int draws = 0;
  std::vector<REC_CURVE> boundaries, curves;
  std::vector<REC_TEXT> texts;
  std::vector<LEGEND_ENTRY> legend;
  int marker_size = 0;
  // Starts on, so LegendOn reports 1 until SetLegendOn is called.
  int legend_on = 1;
  int grid_x = -1, grid_y = -1;
  int background = -1, line_colour = -1, line_stipple = -1, line_style = -1;
  float line_width = 0;
  int zoom_resets = 0;
  // Every Clear colour in order, so repeated clears show as repeated entries.
  std::vector<int> clears;
};
