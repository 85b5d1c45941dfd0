/*
 * Builds one chart curve of thrust against Mach per row of a two-variable thrust table and hands
 * the curves to the propulsion tab's chart. Compute must come before Draw: Compute fills the
 * per-curve arrays and passes the point arrays to the chart, while Draw attaches the colour, style
 * and legend arrays and repaints. The chart and this object share those arrays, so Clear detaches
 * the chart before the arrays are released.
 */
#include "panels/thrust_graph.h"

#include <cstdio>

#include "aircraft_data/thrust_data.h"
#include "foundation/gui/graph2d.h"
#include "foundation/memfun.h"
#include "panels/curve_arrays.h"
#include "panels/propulsion_group.h"

void* THRUST_GRAPH::operator new(std::size_t size) { return MEMFUN::Allocate(size); }
void THRUST_GRAPH::operator delete(void* p) noexcept { ::operator delete(p); }

THRUST_GRAPH::THRUST_GRAPH(PropulsionGroup* tab) : pTab(tab) {}

// The tab may already be gone at the end of the program: only the arrays.
THRUST_GRAPH::~THRUST_GRAPH() { ReleaseArrays(); }

GRAPH2D_CLASS* THRUST_GRAPH::Chart() const { return pTab ? pTab->graph : nullptr; }

void THRUST_GRAPH::Clear() {
  // The chart keeps pointers into these arrays: it lets go first.
  if (GRAPH2D_CLASS* chart = Chart()) {
    // The chart is detached only while it still holds this object's arrays. If it shows another
    // owner's curves, it is left alone.
    if (N && chart->counts == N) chart->SetCurves(nullptr, 0, nullptr, nullptr, 0, 0, 0);
    if (iColor && chart->colours == iColor) {
      chart->colours = chart->stipples = chart->styles = nullptr;
      chart->names = nullptr;
    }
  }
  ReleaseArrays();
}

void THRUST_GRAPH::ReleaseArrays() { release_curve_arrays(*this); }

void THRUST_GRAPH::AllocCurves(int n) {
  Clear();
  alloc_curve_arrays(*this, n, kLegendSize);
}

void THRUST_GRAPH::Compute(THRUST_DATA* table) {
  pThrust = table;
  // A table without two variables, rows, columns or any of its three arrays gives no curves, only
  // empty axes.
  const bool rows = table && table->iDim == 2 && table->NX > 0 && table->NY > 0 && table->dTab_X &&
                    table->dTab_Y && table->dTab_Val;
  const int n = rows ? table->NY : 0;
  AllocCurves(n);
  for (int i = 0; i < n; ++i) {
    N[i] = table->NX;
    Xwyn[i] = table->dTab_X;
    // The values are stored row by row, NX per row. For example, with NX = 5, row 2's curve starts
    // at offset 10.
    Ywyn[i] = table->dTab_Val + static_cast<std::size_t>(i) * table->NX;
    // A ParY of 2 labels the row as an air density. Any other value labels it as an altitude.
    if (table->ParY == 2)
      snprintf(cTekst[i], kLegendSize, "Rho = %4.2f kg/m3", table->dTab_Y[i]);
    else
      snprintf(cTekst[i], kLegendSize, "H = %6.0f m", table->dTab_Y[i]);
    // The colours cycle from 1 to 14 and then 0. Row 14 gets colour 0.
    iColor[i] = (i + 1) % 15;
    iStyl[i] = 0xFFFF;
    iCentr[i] = 0;
  }
  GRAPH2D_CLASS* chart = Chart();
  if (!chart) return;
  chart->y_caption = "Thrust [N]";
  chart->x_caption = "Mach";
  if (n > 0) {
    chart->SetCurves(N, n, Xwyn, Ywyn, 0, -180, 180);
  } else {
    // No rows: the axes alone.
    chart->SetCurves(N, 0, Xwyn, Ywyn, 0, 0, 0);
    // With no data, a unit range still gives the axes something to span.
    chart->SetRange(0, 0, 1, 1);
    chart->data_present = 1;
  }
}

void THRUST_GRAPH::Draw() {
  GRAPH2D_CLASS* chart = Chart();
  if (!chart) return;
  chart->x_log = 0;
  chart->y_log = 0;
  chart->upper_caption = " ";
  chart->lower_caption = " ";
  // These are attached again on each draw because Clear detached them from the chart.
  chart->stipples = iStyl;
  chart->colours = iColor;
  chart->styles = iCentr;
  chart->names = cTekst;
  chart->Redraw();
  if (chart->chart) chart->chart->redraw();
  chart->redraw();
}
