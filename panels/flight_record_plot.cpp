// The flight record's curves on the graph of the flight results tab.
#include "foundation/gui/graph2d.h"
#include "panels/flight_record.h"

namespace {

int variable_index(int v) { return (v >= 0 && v < FLIGHT_RECORD::kVariables) ? v : 0; }

}  // namespace

bool FLIGHT_RECORD::PlotCurves(GRAPH2D_CLASS& graph, int n, int x, const int* y, bool set_up, bool shown) {
  if (!dWyn || !cNamesWyn) return false;
  if (n < 1) n = 1;
  if (n > kCurves) n = kCurves;
  x = variable_index(x);
  int ys[kCurves];
  for (int i = 0; i < kCurves; ++i) ys[i] = variable_index(i < n ? y[i] : 0);

  if (set_up) {
    for (int i = 0; i < n; ++i) {
      iCurvePoints[i] = iRows;
      pCurveX[i] = dWyn + static_cast<long>(x) * iRowDim;
      pCurveY[i] = dWyn + static_cast<long>(ys[i]) * iRowDim;
    }
    for (int i = n; i < kCurves; ++i) {
      iCurvePoints[i] = 0;
      pCurveX[i] = pCurveY[i] = nullptr;
    }
    graph.SetCurves(iCurvePoints, n, pCurveX, pCurveY, 0, 0.0, 0.0);
    iNewSamples = 0;
  }
  if (!shown) return false;
  if (iRows <= 10 || iNewSamples != 0) return false;

  graph.x_caption = cNamesWyn[x];
  graph.y_caption = n == 1 ? cNamesWyn[ys[0]] : " ";
  graph.upper_caption = " ";
  graph.lower_caption = " ";
  for (int i = 0; i < kCurves; ++i) cCurveName[i] = cNamesShort[ys[i]];
  graph.colours = iCurveColour;
  graph.stipples = iCurveStipple;
  graph.styles = iCurveStyle;
  graph.names = cCurveName;
  graph.Redraw();
  graph.redraw();
  return true;
}
