// Pictures of the charts under a display: a window holding a Plot2D, a
// window adapter that both records (RECORDING_WINDOW) and draws, pixel
// read-back in logical units and PNG output.
#pragma once

#include <gtest/gtest.h>

#include <FL/Fl_Window.H>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "criteria_charts/plot2d_chart_window.h"
#include "criteria_charts/tarn_graph.h"
#include "foundation/gui/picture_export.h"
#include "foundation/gui/plot2d.h"
#include "tests/criteria_charts/recording_window.h"
#include "tests/support/gui_harness.h"

namespace chart_picture {

// Records everything and draws it on the real window too.
class TEE_WINDOW : public RECORDING_WINDOW {
 public:
  // Wraps the given Plot2D in a PLOT2D_CHART_WINDOW. Each drawing call below is first recorded
  // through RECORDING_WINDOW and then sent on to this real window, so the records and the pixels
  // come from the same calls in the same order.
  explicit TEE_WINDOW(Plot2D* plot) : real(plot) {}
  void SetCaptions(const char* x, const char* y) override {
    RECORDING_WINDOW::SetCaptions(x, y);
    real.SetCaptions(x, y);
  }
  void SetLog(int lx, int ly) override {
    RECORDING_WINDOW::SetLog(lx, ly);
    real.SetLog(lx, ly);
  }
  void SetXRange(double a, double b) override {
    RECORDING_WINDOW::SetXRange(a, b);
    real.SetXRange(a, b);
  }
  void SetYRange(double a, double b) override {
    RECORDING_WINDOW::SetYRange(a, b);
    real.SetYRange(a, b);
  }
  void SetZeroLines(int on) override {
    RECORDING_WINDOW::SetZeroLines(on);
    real.SetZeroLines(on);
  }
  void Draw(const double* x, const double* y, int n, const int* counts, const int* colours, const float* widths,
            const int* stipples, const int* markers) override {
    RECORDING_WINDOW::Draw(x, y, n, counts, colours, widths, stipples, markers);
    real.Draw(x, y, n, counts, colours, widths, stipples, markers);
    // After a full picture the list is replaced by the recorder's boundaries. Boundaries added by
    // earlier DrawBoundary calls are dropped, and later ones are appended after these.
    drawn_boundaries = boundaries;
  }
  // Recorded as a curve (as the recorder does) and among the boundaries of
  // this picture; drawn as a boundary.
  void DrawBoundary(const double* x, const double* y, int n, int colour, float width, int stipple,
                    int style) override {
    // Recorded through DrawCurve so the record lands in curves. The curves.back() on the next line
    // is that record, so this call must come first.
    RECORDING_WINDOW::DrawCurve(x, y, n, colour, width, stipple, style);
    drawn_boundaries.push_back(curves.back());
    real.DrawBoundary(x, y, n, colour, width, stipple, style);
  }
  void NoteLinesAt(int n, const char* const* lines, double x, double y, int colour, int font, int size) override {
    // Note texts are recorded as plain texts at a point, so tests find them with the same text
    // lookup as other labels.
    RECORDING_WINDOW::TextLinesAt(n, lines, x, y, colour, font, size);
    real.NoteLinesAt(n, lines, x, y, colour, font, size);
  }
  void DrawCurve(const double* x, const double* y, int n, int colour, float width, int stipple, int style) override {
    RECORDING_WINDOW::DrawCurve(x, y, n, colour, width, stipple, style);
    real.DrawCurve(x, y, n, colour, width, stipple, style);
  }
  void TextLinesAt(int n, const char* const* lines, double x, double y, int colour, int font, int size) override {
    RECORDING_WINDOW::TextLinesAt(n, lines, x, y, colour, font, size);
    real.TextLinesAt(n, lines, x, y, colour, font, size);
  }
  void RegionTextLinesAt(int n, const char* const* lines, double x, double y, double rx, double ry, int colour,
                         int font, int size) override {
    RECORDING_WINDOW::RegionTextLinesAt(n, lines, x, y, rx, ry, colour, font, size);
    real.RegionTextLinesAt(n, lines, x, y, rx, ry, colour, font, size);
  }
  void TextLinesWithin(int n, const char* const* lines, double x, double y, double x_lo, double x_hi, double y_lo,
                       double y_hi, int colour, int font, int size) override {
    RECORDING_WINDOW::TextLinesWithin(n, lines, x, y, x_lo, x_hi, y_lo, y_hi, colour, font, size);
    real.TextLinesWithin(n, lines, x, y, x_lo, x_hi, y_lo, y_hi, colour, font, size);
  }
  void LineTextLinesAt(int n, const char* const* lines, double x, double y, int boundary, int colour, int font,
                       int size) override {
    RECORDING_WINDOW::LineTextLinesAt(n, lines, x, y, boundary, colour, font, size);
    real.LineTextLinesAt(n, lines, x, y, boundary, colour, font, size);
  }
  void LineTextPiecesAt(int n, const char* const* pieces, const int* colours, const double* xs, double y,
                        int boundary, int font, int size) override {
    RECORDING_WINDOW::LineTextPiecesAt(n, pieces, colours, xs, y, boundary, font, size);
    real.LineTextPiecesAt(n, pieces, colours, xs, y, boundary, font, size);
  }
  void SetMarkerSize(int pixels) override {
    RECORDING_WINDOW::SetMarkerSize(pixels);
    real.SetMarkerSize(pixels);
  }
  // Visibility queries are answered by the real window alone and leave no record.
  bool CurveShows(const double* x, const double* y, int n, int style) const override {
    return real.CurveShows(x, y, n, style);
  }
  // The legend flag lives only in the real window, so the recorder never sees it change.
  int LegendOn() const override { return real.LegendOn(); }
  void SetLegendOn(int on) override { real.SetLegendOn(on); }
  void DrawLegend(int n, const int* colours, const int* stipples, const int* markers,
                  const char* const* names) override {
    RECORDING_WINDOW::DrawLegend(n, colours, stipples, markers, names);
    real.DrawLegend(n, colours, stipples, markers, names);
  }
  // Grid, style, zoom reset and clearing go only to the real window and are not recorded.
  void SetGrid(int x, int y) override { real.SetGrid(x, y); }
  void SetStyle(int bg, int line, float width, int stipple, int style) override {
    real.SetStyle(bg, line, width, stipple, style);
  }
  void ResetZoom() override { real.ResetZoom(); }
  void Clear(int colour) override { real.Clear(colour); }

  PLOT2D_CHART_WINDOW real;
  // The region boundaries of the last full picture: those of Draw and those
  // drawn one by one after it.
  std::vector<REC_CURVE> drawn_boundaries;
};

// The chart's picture in logical units (origin bottom left).
struct PICTURE {
  // A size of zero means the read-back failed, and at() must not be called on such a picture.
  int w = 0, h = 0;
  // Each stored row takes rgb_row_length(w) bytes, which may be more than 3 * w.
  std::vector<unsigned char> rgb;  // padded rows, top first
  // Flips logical y, which is 0 at the bottom, to the stored row h - 1 - y. With h = 480, y = 0
  // reads row 479, the last stored row. There is no bounds check, so x must lie in [0, w) and y in
  // [0, h).
  const unsigned char* at(int x, int y) const {
    return &rgb[static_cast<size_t>(h - 1 - y) * rgb_row_length(w) + 3 * static_cast<size_t>(x)];
  }
};

inline PICTURE read_chart(WYKRES* chart) {
  PICTURE p;
  // If the chart cannot become the current drawing target, an empty picture (w = h = 0) is
  // returned.
  if (!chart->MakeCurrentTarget()) return p;
  // Fills in the width and height. The buffer is released with std::free below, so it must come
  // from the C allocator.
  unsigned char* pixels = read_gl_pixels(&p.w, &p.h);
  if (!pixels) return PICTURE{};
  // Copies the padded rows unchanged: rgb_row_length(w) * h bytes.
  p.rgb.assign(pixels, pixels + rgb_row_length(p.w) * p.h);
  std::free(pixels);
  return p;
}

// The picture as the legend checks and the PNG writer take images (rows
// top to bottom, unpadded).
inline tarn_gui_test::IMAGE as_image(const PICTURE& p) {
  tarn_gui_test::IMAGE image;
  image.w = p.w;
  image.h = p.h;
  image.rgb.reserve(3 * static_cast<size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      // Logical row p.h - 1 - y is stored row y. The image therefore keeps the top-first order,
      // and only the row padding is dropped.
      const unsigned char* q = p.at(x, p.h - 1 - y);
      image.rgb.insert(image.rgb.end(), q, q + 3);
    }
  return image;
}

inline bool save(const PICTURE& p, const std::string& path) { return tarn_gui_test::save_png(as_image(p), path); }

// Pixels inside a box (logical units) of a palette colour, leaving out
// those inside any of the skipped boxes.
inline int colour_in_box(const PICTURE& p, const CHART_BOX& b, int palette, const std::vector<CHART_BOX>& skip = {}) {
  CHART_RGB c;
  // An unknown palette index counts zero pixels.
  if (!chart_palette(palette, &c)) return 0;
  // Palette channels are scaled from 0..1 to 0..255 and rounded, so 0.5 gives 128.
  const int want[3] = {static_cast<int>(c.r * 255 + 0.5), static_cast<int>(c.g * 255 + 0.5),
                       static_cast<int>(c.b * 255 + 0.5)};
  int n = 0;
  // The box is truncated to whole pixels and clipped to the picture. Both edges are inclusive.
  for (int y = std::max(0, static_cast<int>(b.bottom)); y <= std::min(p.h - 1, static_cast<int>(b.top)); ++y) {
    for (int x = std::max(0, static_cast<int>(b.left)); x <= std::min(p.w - 1, static_cast<int>(b.right)); ++x) {
      bool skipped = false;
      // Skip boxes are inclusive on every edge and are not truncated, so fractional edges are
      // compared directly against pixel positions.
      for (const CHART_BOX& k : skip) skipped = skipped || (x >= k.left && x <= k.right && y >= k.bottom && y <= k.top);
      if (skipped) continue;
      const unsigned char* px = p.at(x, y);
      // A pixel matches when every channel is within 60 of the palette colour.
      if (std::abs(px[0] - want[0]) <= 60 && std::abs(px[1] - want[1]) <= 60 && std::abs(px[2] - want[2]) <= 60) ++n;
    }
  }
  return n;
}

// The lines of a text joined by blanks.
inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  // A blank is added only once s is non-empty, so leading empty lines add no blank: {"", "a"}
  // gives "a".
  for (const std::string& l : lines) s += (s.empty() ? "" : " ") + l;
  return s;
}

// Whether a pixel within d of logical (x, y) has the palette colour.
inline bool colour_near(const PICTURE& p, double x, double y, int d, int palette, int tol = 90) {
  CHART_RGB c;
  if (!chart_palette(palette, &c)) return false;
  const int want[3] = {static_cast<int>(c.r * 255 + 0.5), static_cast<int>(c.g * 255 + 0.5),
                       static_cast<int>(c.b * 255 + 0.5)};
  // The centre is truncated to whole pixels. The searched square is 2d + 1 pixels a side (5 x 5
  // for d = 2) and is clipped to the picture.
  const int cx = static_cast<int>(x), cy = static_cast<int>(y);
  for (int yy = cy - d; yy <= cy + d; ++yy) {
    for (int xx = cx - d; xx <= cx + d; ++xx) {
      if (xx < 0 || yy < 0 || xx >= p.w || yy >= p.h) continue;
      const unsigned char* px = p.at(xx, yy);
      // The default tolerance is 90 per channel, looser than the 60 used by colour_in_box.
      if (std::abs(px[0] - want[0]) <= tol && std::abs(px[1] - want[1]) <= tol && std::abs(px[2] - want[2]) <= tol)
        return true;
    }
  }
  return false;
}

inline bool inside(const CHART_AREA& a, double x, double y, double margin = 0) {
  // Rejects NaN and infinite positions. A positive margin shrinks the area, and a negative one
  // widens it.
  return std::isfinite(x) && std::isfinite(y) && x >= a.left + margin && x <= a.right - margin &&
         y >= a.bottom + margin && y <= a.top - margin;
}

// Whether a recorded curve shows its colour somewhere inside the plot area:
// samples along each segment in logical units. No sample inside counts as
// shown (a curve wholly outside the view).
inline bool curve_shown(const PICTURE& p, WYKRES* chart, const REC_CURVE& c) {
  // Axes and plot area are read after drawing, so positions use the ranges the chart has just set.
  const CHART_AXIS xa = chart->XAxis(), ya = chart->YAxis();
  const CHART_AREA area = chart->PlotArea();
  bool any_inside = false;
  // Each pair of consecutive recorded points is one segment. A curve with fewer than two points
  // skips this loop.
  for (size_t i = 0; i + 1 < c.x.size(); ++i) {
    const double x0 = chart_position(xa, c.x[i]), y0 = chart_position(ya, c.y[i]);
    const double x1 = chart_position(xa, c.x[i + 1]), y1 = chart_position(ya, c.y[i + 1]);
    // Takes 1001 samples per segment, both ends included, in logical units.
    for (int s = 0; s <= 1000; ++s) {
      const double x = x0 + (x1 - x0) * s / 1000, y = y0 + (y1 - y0) * s / 1000;
      // Samples within 3 units of the area's edge are not checked.
      if (!inside(area, x, y, 3)) continue;
      any_inside = true;
      // One matching sample anywhere on the curve is enough.
      if (colour_near(p, x, y, 2, c.colour)) return true;
    }
  }
  // A lone point has no segment, so it is checked once here with a wider radius of 5.
  if (c.x.size() == 1) {
    const double x = chart_position(xa, c.x[0]), y = chart_position(ya, c.y[0]);
    if (inside(area, x, y, 3)) return colour_near(p, x, y, 5, c.colour);
  }
  // Returns true for an empty curve and for one whose samples all fall outside the area. Returns
  // false when some samples were inside but none matched.
  return !any_inside;
}

inline std::string png_dir() {
  // TARN_BINARY_DIR must be defined when this is compiled.
  const std::string dir = std::string(TARN_BINARY_DIR) + "/criteria_charts_png";
  // The result is ignored, so an existing folder is fine. A failed creation only shows up later as
  // a failed PNG write.
  mkdir(dir.c_str(), 0755);
  return dir;
}

}  // namespace chart_picture
