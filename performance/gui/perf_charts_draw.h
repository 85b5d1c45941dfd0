// Paints a PERF_CHART onto a Plot2D in the Performance program's common
// style: grid lines on both axes, white background, black solid zero lines
// of width 2 (when the chart has them), curves and legend.
#pragma once

#include "performance/perf_chart.h"

class Plot2D;

void perf_draw_chart(Plot2D* plot, const PERF_CHART& chart);
