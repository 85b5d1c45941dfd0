// The chart window of the stability tab: CHART_WINDOW over the foundation's
// Plot2D (not owned). The legend switch lives here; everything else is the
// Plot2D's own state.
#pragma once

#include "criteria_charts/chart_window.h"

// A forward declaration is enough for the pointer member; only the .cpp includes the Plot2D
// header.
class Plot2D;

// This class adapts CHART_WINDOW onto one Plot2D. It keeps a pointer it does not own, so the
// Plot2D must outlive this window.
class PLOT2D_CHART_WINDOW : public CHART_WINDOW {
 public:
  // Every override uses plot_ without a check, so the plot must be non-null before any drawing
  // call.
  explicit PLOT2D_CHART_WINDOW(Plot2D* plot) : plot_(plot) {}

  // The accessor gives callers the wrapped Plot2D for operations this interface does not cover.
  Plot2D* plot() const { return plot_; }

  void SetCaptions(const char* x_caption, const char* y_caption) override;
  void SetLog(int log_x, int log_y) override;
  void SetXRange(double a, double b) override;
  void SetYRange(double a, double b) override;
  void SetZeroLines(int on) override;
  void Draw(const double* x, const double* y, int curves, const int* counts, const int* colours,
            const float* widths, const int* stipples, const int* markers) override;
  void DrawCurve(const double* x, const double* y, int n, int colour, float width, int stipple, int style) override;
  void DrawBoundary(const double* x, const double* y, int n, int colour, float width, int stipple,
                    int style) override;
  void TextAt(const char* text, double x, double y, int colour, int font, int size) override;
  void TextLinesAt(int n, const char* const* lines, double x, double y, int colour, int font, int size) override;
  void NoteLinesAt(int n, const char* const* lines, double x, double y, int colour, int font, int size) override;
  void TextLinesWithin(int n, const char* const* lines, double x, double y, double x_lo, double x_hi, double y_lo,
                       double y_hi, int colour, int font, int size) override;
  void RegionTextLinesAt(int n, const char* const* lines, double x, double y, double region_x, double region_y,
                         int colour, int font, int size) override;
  void LineTextLinesAt(int n, const char* const* lines, double x, double y, int boundary, int colour, int font,
                       int size) override;
  void LineTextPiecesAt(int n, const char* const* pieces, const int* colours, const double* xs, double y,
                        int boundary, int font, int size) override;
  void SetMarkerSize(int pixels) override;
  bool CurveShows(const double* x, const double* y, int n, int style) const override;
  // This returns the stored switch, always 0 or 1.
  int LegendOn() const override { return legend_; }
  // Any nonzero value is stored as 1; for example, 5 turns the legend on.
  void SetLegendOn(int on) override { legend_ = on ? 1 : 0; }
  void DrawLegend(int n, const int* colours, const int* stipples, const int* markers,
                  const char* const* names) override;
  void SetGrid(int x_grid, int y_grid) override;
  void SetStyle(int background, int line_colour, float line_width, int stipple, int style) override;
  void ResetZoom() override;
  void Clear(int colour) override;

 private:
  Plot2D* plot_ = nullptr;
  // The legend starts on, so the first Draw asks Plot2D for line rows.
  int legend_ = 1;
};
