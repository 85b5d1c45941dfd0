// CHART_WINDOW operations mapped onto Plot2D.
#include "criteria_charts/plot2d_chart_window.h"

#include "foundation/gui/plot2d.h"

// Each method below hands its arguments straight to the Plot2D it wraps. The only extra steps are
// float narrowing of text positions and the legend switch.
void PLOT2D_CHART_WINDOW::SetCaptions(const char* x_caption, const char* y_caption) {
  plot_->SetXCaption(x_caption);
  plot_->SetYCaption(y_caption);
}

// The flags are stored straight into Plot2D's fields. Nothing is redrawn here; they act on the
// next draw.
void PLOT2D_CHART_WINDOW::SetLog(int log_x, int log_y) {
  plot_->x_log = log_x;
  plot_->y_log = log_y;
}

void PLOT2D_CHART_WINDOW::SetXRange(double a, double b) { plot_->SetXRange(a, b); }
void PLOT2D_CHART_WINDOW::SetYRange(double a, double b) { plot_->SetYRange(a, b); }
void PLOT2D_CHART_WINDOW::SetZeroLines(int on) { plot_->SetZeroLines(on); }

// Line rows are set from the current legend switch on every call, so a change made with
// SetLegendOn shows at the next draw.
void PLOT2D_CHART_WINDOW::Draw(const double* x, const double* y, int curves, const int* counts, const int* colours,
                               const float* widths, const int* stipples, const int* markers) {
  // A line whose label finds no place is named in the legend while there is one.
  plot_->SetLineRows(legend_ != 0);
  plot_->Draw(x, y, curves, counts, colours, widths, stipples, markers);
}

void PLOT2D_CHART_WINDOW::DrawCurve(const double* x, const double* y, int n, int colour, float width, int stipple,
                                    int style) {
  plot_->DrawCurve(x, y, n, colour, width, stipple, style);
}

void PLOT2D_CHART_WINDOW::DrawBoundary(const double* x, const double* y, int n, int colour, float width,
                                       int stipple, int style) {
  plot_->DrawBoundary(x, y, n, colour, width, stipple, style);
}

void PLOT2D_CHART_WINDOW::TextAt(const char* text, double x, double y, int colour, int font, int size) {
  // The text position is narrowed to float for Plot2D's label calls. The region and bound
  // arguments of the calls below stay double.
  plot_->LabelAt(text, static_cast<float>(x), static_cast<float>(y), colour, font, size);
}

void PLOT2D_CHART_WINDOW::TextLinesAt(int n, const char* const* lines, double x, double y, int colour, int font,
                                      int size) {
  plot_->LabelLinesAt(n, lines, static_cast<float>(x), static_cast<float>(y), colour, font, size);
}

void PLOT2D_CHART_WINDOW::NoteLinesAt(int n, const char* const* lines, double x, double y, int colour, int font,
                                      int size) {
  plot_->NoteLinesAt(n, lines, static_cast<float>(x), static_cast<float>(y), colour, font, size);
}

void PLOT2D_CHART_WINDOW::RegionTextLinesAt(int n, const char* const* lines, double x, double y, double region_x,
                                            double region_y, int colour, int font, int size) {
  plot_->RegionLabelLinesAt(n, lines, static_cast<float>(x), static_cast<float>(y), region_x, region_y, colour, font,
                            size);
}

void PLOT2D_CHART_WINDOW::TextLinesWithin(int n, const char* const* lines, double x, double y, double x_lo,
                                          double x_hi, double y_lo, double y_hi, int colour, int font, int size) {
  plot_->LabelLinesWithin(n, lines, static_cast<float>(x), static_cast<float>(y), x_lo, x_hi, y_lo, y_hi, colour, font,
                          size);
}

void PLOT2D_CHART_WINDOW::LineTextLinesAt(int n, const char* const* lines, double x, double y, int boundary,
                                          int colour, int font, int size) {
  plot_->LineLabelLinesAt(n, lines, static_cast<float>(x), static_cast<float>(y), boundary, colour, font, size);
}

void PLOT2D_CHART_WINDOW::LineTextPiecesAt(int n, const char* const* pieces, const int* colours, const double* xs,
                                           double y, int boundary, int font, int size) {
  // Plot2D gets only the first x as the start of the pieces. A count of zero or less, or a null
  // xs, draws nothing.
  if (n <= 0 || !xs) return;
  plot_->LineLabelPiecesAt(n, pieces, colours, static_cast<float>(xs[0]), static_cast<float>(y), boundary, font,
                           size);
}

// The size goes into Plot2D's field and acts on markers drawn later.
void PLOT2D_CHART_WINDOW::SetMarkerSize(int pixels) { plot_->marker_size = pixels; }

// Plot2D takes the point count first, so the arguments are reordered here.
bool PLOT2D_CHART_WINDOW::CurveShows(const double* x, const double* y, int n, int style) const {
  return plot_->CurveShows(n, x, y, style);
}

void PLOT2D_CHART_WINDOW::DrawLegend(int n, const int* colours, const int* stipples, const int* markers,
                                     const char* const* names) {
  plot_->DrawLegend(n, colours, stipples, markers, names);
}

void PLOT2D_CHART_WINDOW::SetGrid(int x_grid, int y_grid) {
  plot_->x_grid = x_grid;
  plot_->y_grid = y_grid;
}

void PLOT2D_CHART_WINDOW::SetStyle(int background, int line_colour, float line_width, int stipple, int style) {
  // The line colour is passed twice, in the first and third places, with the background fourth.
  plot_->SetStyle(line_colour, line_width, line_colour, background, stipple, style);
}

// Zoom and pan in both axes go back to 0.
void PLOT2D_CHART_WINDOW::ResetZoom() { plot_->zoom_x = plot_->zoom_y = plot_->pan_x = plot_->pan_y = 0; }

void PLOT2D_CHART_WINDOW::Clear(int colour) {
  // The new frame starts in the given colour, then redraw asks Plot2D to repaint.
  plot_->BeginFrame(colour);
  plot_->redraw();
}
