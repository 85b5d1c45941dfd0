// Painting of the Performance program's charts and the drawing operations
// of its aerodynamic, power-plant and computation objects.
#include "performance/gui/perf_charts_draw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/gui/plot2d.h"
#include "performance/aero_characteristics.h"
#include "performance/performance_calc.h"
#include "performance/power_plant.h"

namespace {
constexpr int kWhite = 15;
}  // namespace

void perf_draw_chart(Plot2D* plot, const PERF_CHART& chart) {
  if (!plot || chart.kind == PERF_CHART::NOTHING) return;
  if (chart.kind == PERF_CHART::CLEAR) {
    plot->BeginFrame(kWhite);
    plot->redraw();
    return;
  }
  plot->SetStyle(0, 2.0f, 0, kWhite, 0xFFFF, 0);
  plot->SetZeroLines(chart.zero_lines);
  plot->x_grid = plot->y_grid = 1;
  plot->SetXCaption(chart.x_caption.c_str());
  plot->SetYCaption(chart.y_caption.c_str());
  plot->SetUpperCaption(chart.upper_caption.c_str());
  plot->SetLowerCaption(chart.lower_caption.c_str());
  plot->SetXRange(chart.x_from, chart.x_to);
  plot->SetYRange(chart.y_from, chart.y_to);
  // A named curve repeating the colour and dash of a curve of another name
  // (more altitudes than two rounds of colours) gets a dash of its own.
  std::vector<int> named_colours, named_stipples, no_markers(chart.curves.size(), 0);
  std::vector<std::string> legends;
  for (const PERF_CURVE& c : chart.curves) {
    named_colours.push_back(c.colour);
    named_stipples.push_back(c.legend.empty() ? 0 : c.stipple);
    legends.push_back(c.legend);
  }
  const std::vector<int> distinct = chart_distinct_stipples(named_colours, named_stipples, no_markers, legends);
  const auto stipple_of = [&](size_t i) { return chart.curves[i].legend.empty() ? chart.curves[i].stipple : distinct[i]; };
  std::vector<double> x, y;
  std::vector<int> counts, colours, stipples;
  std::vector<float> widths;
  for (const PERF_CURVE& c : chart.curves) {
    const size_t n = std::min(c.x.size(), c.y.size());
    x.insert(x.end(), c.x.begin(), c.x.begin() + n);
    y.insert(y.end(), c.y.begin(), c.y.begin() + n);
    counts.push_back(static_cast<int>(n));
    colours.push_back(c.colour);
    stipples.push_back(stipple_of(stipples.size()));
    widths.push_back(c.width);
  }
  plot->Draw(x.data(), y.data(), static_cast<int>(counts.size()), counts.data(), colours.data(), widths.data(),
             stipples.data());
  // The names of lines that stand beside them (each curve is the boundary
  // of its place in the list).
  for (size_t i = 0; i < chart.curves.size(); ++i) {
    const PERF_CURVE& c = chart.curves[i];
    if (c.label.empty()) continue;
    const char* text = c.label.c_str();
    plot->LineLabelLinesAt(1, &text, static_cast<float>(c.label_x), static_cast<float>(c.label_y),
                           static_cast<int>(i), c.colour, 0, -1);
  }
  std::vector<int> legend_colours, legend_stipples, markers;
  std::vector<const char*> names;
  // A row for each named curve that shows in the view (none for a curve
  // with no point above zero on a chart that starts at zero).
  for (size_t i = 0; i < chart.curves.size(); ++i) {
    const PERF_CURVE& c = chart.curves[i];
    if (c.legend.empty()) continue;
    const int n = static_cast<int>(std::min(c.x.size(), c.y.size()));
    if (!plot->CurveShows(n, c.x.data(), c.y.data())) continue;
    legend_colours.push_back(c.colour);
    legend_stipples.push_back(stipple_of(i));
    markers.push_back(0);
    names.push_back(c.legend.c_str());
  }
  if (!names.empty())
    plot->DrawLegend(static_cast<int>(names.size()), legend_colours.data(), legend_stipples.data(), markers.data(),
                     names.data());
  // The chart's notes stack upward from the lowest line.
  for (auto line = chart.note.rbegin(); line != chart.note.rend(); ++line) plot->AddNote(line->c_str());
  plot->redraw();
}

void AERO_CHARACTERISTICS::Draw(Plot2D* plot) {
  chart = plot;
  perf_draw_chart(plot, Chart());
}

void POWER_PLANT::Draw(Plot2D* plot) {
  chart = plot;
  perf_draw_chart(plot, Chart());
}

void PERFORMANCE_CALC::DrawClimb(Plot2D* plot) {
  chart = plot;
  perf_draw_chart(plot, ClimbChart());
}

void PERFORMANCE_CALC::DrawEnvelope(Plot2D* plot) {
  chart = plot;
  perf_draw_chart(plot, EnvelopeChart());
}

void PERFORMANCE_CALC::DrawRange(Plot2D* plot) {
  chart = plot;
  perf_draw_chart(plot, RangeChart());
}

void PERFORMANCE_CALC::DrawTakeOffLanding(Plot2D* plot) {
  chart = plot;
  perf_draw_chart(plot, TakeOffLandingChart());
}

void PERFORMANCE_CALC::DrawClimbIfValid(Plot2D* plot) {
  if (climbValid) DrawClimb(plot);
}

void PERFORMANCE_CALC::DrawEnvelopeIfValid(Plot2D* plot) {
  if (climbValid) DrawEnvelope(plot);
}

void PERFORMANCE_CALC::DrawRangeIfValid(Plot2D* plot) {
  if (rangeValid) DrawRange(plot);
}

void PERFORMANCE_CALC::DrawTakeOffLandingIfValid(Plot2D* plot) {
  if (takeOffValid) DrawTakeOffLanding(plot);
}
