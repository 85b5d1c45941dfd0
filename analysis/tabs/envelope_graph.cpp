/*
 * Builds the envelope chart. AllocTables sizes the minimum and maximum speed tables that the
 * search fills, and SetPointCount packs their rows into the XX plot array and frees the tables.
 * SetCurves then points two curves into XX for the chosen speed kind, and SetTitles sets the
 * captions and redraws. SetCurves and SetTitles do nothing until SetPointCount has left n above
 * zero, and the tables are gone after that call. FindSpeedLimits wraps the caller's trim source so
 * the toolkit handles events between trims.
 */
#include "analysis/tabs/envelope_graph.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdio>

#include "foundation/gui/graph2d.h"
#include "foundation/memfun.h"

namespace {

// The caller's source with the toolkit polled between trims.
class POLLING_SOURCE : public TRIM_SOURCE {
 public:
  explicit POLLING_SOURCE(TRIM_SOURCE& inner) : inner_(inner) {}
  int32_t TrimPoint(double V, double H, int set, TRIM_POINT* point) override {
    return inner_.TrimPoint(V, H, set, point);
  }
  void Poll() override {
    // Fl::check runs after the inner source's own poll, so pending events are handled between the
    // trims of the search.
    inner_.Poll();
    Fl::check();
  }

 private:
  TRIM_SOURCE& inner_;
};

}  // namespace

ENVELOPE_GRAPH::ENVELOPE_GRAPH(GRAPH2D_CLASS* g) : graph(g) {
  if (graph != nullptr && graph->legend_button != nullptr) {
    graph->legend_button->value(0);
    graph->legend_button->hide();
  }
}

ENVELOPE_GRAPH::~ENVELOPE_GRAPH() {
  FreeTables();
  delete_tab(XX, "XX");
}

void ENVELOPE_GRAPH::FreeTables() {
  delete_tab(VminTab, "VminTab");
  delete_tab(VmaxTab, "VmaxTab");
  iRows = 0;
}

void ENVELOPE_GRAPH::AllocTables(int count) {
  FreeTables();
  iRows = std::max(count, 0);
  VminTab = new ENVELOPE_POINT[iRows > 0 ? iRows : 1]();
  VmaxTab = new ENVELOPE_POINT[iRows > 0 ? iRows : 1]();
}

void ENVELOPE_GRAPH::SetPointCount(int count) {
  // n is held between 0 and the rows allocated, and is 0 when either table is missing; for
  // example, a count of 50 with 40 rows gives 40.
  n = std::min(std::max(count, 0), (VminTab && VmaxTab) ? iRows : 0);
  delete_tab(XX, "XX");
  // XX holds nine blocks of n values: 0 altitude, 1-4 Mach, TAS, EAS and IAS at the minimum speed,
  // and 5-8 the same at the maximum.
  XX = new double[static_cast<size_t>(kBlocks) * (n > 0 ? n : 1)]();
  dAlphaTop = 0.0;
  for (int i = 0; i < n; ++i) {
    const ENVELOPE_POINT& lo = VminTab[i];
    const ENVELOPE_POINT& hi = VmaxTab[i];
    dAlphaTop = std::max(dAlphaTop, std::max(lo.dAlpha, hi.dAlpha));
    XX[i] = lo.dH;
    XX[1 * n + i] = lo.dMach;
    XX[2 * n + i] = lo.dTAS;
    XX[3 * n + i] = lo.dEAS;
    XX[4 * n + i] = lo.dIAS;
    XX[5 * n + i] = hi.dMach;
    XX[6 * n + i] = hi.dTAS;
    XX[7 * n + i] = hi.dEAS;
    XX[8 * n + i] = hi.dIAS;
  }
  // The tables are freed here, so a new search needs AllocTables again.
  FreeTables();
}

void ENVELOPE_GRAPH::SetCurves(int kind) {
  if (n == 0 || XX == nullptr) return;
  // Kinds outside 0..3 fall back to 1 (TAS).
  iKind = (kind >= 0 && kind <= 3) ? kind : 1;
  for (int c = 0; c < 2; ++c) {
    iCount[c] = n;
    iColor[c] = kBlue;
    iStyl[c] = kSolid;
    iCentr[c] = 0;
    // Both curves share the altitude block as Y.
    pY[c] = XX;
  }
  // Kind k takes block k+1 for the minimum line and k+5 for the maximum; for example, EAS (2) uses
  // blocks 3 and 7.
  pX[0] = XX + static_cast<size_t>(iKind + 1) * n;
  pX[1] = XX + static_cast<size_t>(iKind + 5) * n;
  if (graph != nullptr) graph->SetCurves(iCount, 2, pX, pY, 0, 0.0, 0.0);
}

void ENVELOPE_GRAPH::SetTitles() {
  if (n == 0 || graph == nullptr) return;
  switch (iKind) {
    case 0:
      graph->upper_caption = "Envelope: H(Ma)";
      graph->x_caption = "Mach";
      break;
    case 2:
      graph->upper_caption = "Envelope: H(EAS)";
      graph->x_caption = "EAS [m/s]";
      break;
    case 3:
      graph->upper_caption = "Envelope: H(IAS)";
      graph->x_caption = "IAS [m/s]";
      break;
    default:
      graph->upper_caption = "Envelope: H(TAS)";
      graph->x_caption = "TAS [m/s]";
      break;
  }
  graph->y_caption = "Altitude [m]";
  // The left line is the lowest speed of a level trim at the angle-of-attack
  // limit with the thrust's share of lift, the right one where the thrust
  // equals the drag.
  std::snprintf(cNote, sizeof cNote,
                "Left: minimum speed (trim at the alpha limit, thrust included); "
                "right: maximum speed (thrust = drag)");
  graph->lower_caption = cNote;
  // Where the rows leave the aircraft data the title says so (the lower
  // caption holds the note on the two lines).
  double top_mach = 0.0;
  if (XX != nullptr)
    for (int i = 0; i < n; ++i) top_mach = std::max(top_mach, std::max(XX[n + i], XX[5 * n + i]));
  const bool mach = dMachData > 0.0 && top_mach > dMachData;
  const bool alpha = dAlphaData > 0.0 && dAlphaTop > dAlphaData;
  if (mach || alpha) {
    int len = std::snprintf(cTitle, sizeof cTitle, "%s; beyond the data above", graph->upper_caption);
    // Each piece is appended only when the text so far fit: a len at or past the buffer size means
    // snprintf cut it, so nothing more is added.
    if (mach && len > 0 && len < static_cast<int>(sizeof cTitle))
      len += std::snprintf(cTitle + len, sizeof cTitle - len, " Mach %.2f%s", dMachData, alpha ? " and" : "");
    if (alpha && len > 0 && len < static_cast<int>(sizeof cTitle))
      std::snprintf(cTitle + len, sizeof cTitle - len, " alpha %.1f deg", dAlphaData);
    graph->upper_caption = cTitle;
  }
  graph->x_log = 0;
  graph->y_log = 0;
  graph->colours = iColor;
  graph->stipples = iStyl;
  graph->styles = iCentr;
  // No curve names, since the legend is off for this chart.
  graph->names = nullptr;
  graph->Redraw();
  graph->chart->redraw();
  graph->redraw();
}

int32_t ENVELOPE_GRAPH::FindSpeedLimits(TRIM_SOURCE& source, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H,
                                        double start_speed, int set) {
  POLLING_SOURCE polling(source);
  return find_speed_limits(polling, vmin, vmax, H, start_speed, set);
}
