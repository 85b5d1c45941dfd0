/*
 * Owns the curve arrays a chart panel draws. Alloc sizes them, the filling code writes points,
 * counts and texts, SetLook sets each curve's look, HandCurves passes the arrays to the panel, and
 * Present sets the captions and redraws. The panel is given pointers into these arrays, so they
 * have to outlive its use of them; each Alloc and Release frees them.
 */
#include "analysis/tabs/curve_table.h"

#include <FL/Fl_Button.H>

#include "foundation/gui/graph2d.h"
#include "foundation/memfun.h"

CURVE_TABLE::~CURVE_TABLE() { Release(); }

void CURVE_TABLE::Release() {
  // The per-curve rows are freed while the row tables still exist and iCurves still counts them;
  // the tables themselves go after.
  for (int i = 0; i < iCurves; ++i) {
    if (Xwyn) delete_tab(Xwyn[i], "Xwyn[i]");
    if (Ywyn) delete_tab(Ywyn[i], "Ywyn[i]");
    if (cTekst) delete_tab(cTekst[i], "cTekst[i]");
  }
  delete_tab(Xwyn, "Xwyn");
  delete_tab(Ywyn, "Ywyn");
  delete_tab(cTekst, "cTekst");
  delete_tab(N, "N");
  delete_tab(iColor, "iColor");
  delete_tab(iStyl, "iStyl");
  delete_tab(iCentr, "iCentr");
  iCurves = 0;
  iPoints = 0;
}

void CURVE_TABLE::Alloc(int points, int curves) {
  Release();
  iPoints = points > 0 ? points : 0;
  iCurves = curves > 0 ? curves : 0;
  Xwyn = new double*[iCurves]();
  Ywyn = new double*[iCurves]();
  cTekst = new char*[iCurves]();
  for (int i = 0; i < iCurves; ++i) {
    // Each row gets at least one element, so a point count of zero still yields valid arrays.
    Xwyn[i] = new double[iPoints > 0 ? iPoints : 1]();
    Ywyn[i] = new double[iPoints > 0 ? iPoints : 1]();
    cTekst[i] = new char[kTextSize]();
  }
  N = new int[iCurves]();
  iColor = new int[iCurves]();
  iStyl = new int[iCurves]();
  iCentr = new int[iCurves]();
}

void CURVE_TABLE::SetLook(int curve, int k, int set) {
  // The colour cycles through kColours values: k = 0 gives colour 1, and k = 14 gives 0.
  iColor[curve] = (k + 1) % kColours;
  iStyl[curve] = kSolid;
  iCentr[curve] = set;
}

void CURVE_TABLE::HandCurves() {
  if (graph == nullptr || iCurves == 0) return;
  graph->SetCurves(N, iCurves, Xwyn, Ywyn, 0, 0.0, 0.0);
}

void CURVE_TABLE::Present(const char* title, const char* x_caption, const char* y_caption,
                          const char* lower_caption) {
  if (graph == nullptr) return;
  graph->upper_caption = title;
  graph->x_caption = x_caption;
  graph->y_caption = y_caption;
  graph->lower_caption = lower_caption && lower_caption[0] ? lower_caption : " ";
  graph->x_log = 0;
  graph->y_log = 0;
  graph->colours = iColor;
  graph->stipples = iStyl;
  graph->styles = iCentr;
  graph->names = cTekst;
  graph->name_one_curve = true;
  graph->Redraw();
  graph->chart->redraw();
  graph->redraw();
}
