/*
 * Turns a flat array of turn points into chart curves, curves_per_set per aero set. Points whose
 * trim failed are dropped. XValue and YValue pick each point's coordinates by the chosen kinds.
 * Each curve is labelled by roll angle for the fixed-roll table and by altitude otherwise.
 * SetTitles presents the chart, or clears it when no curve kept a point.
 */
#include "analysis/tabs/turn_graph.h"

#include <cstdio>

#include "foundation/gui/graph2d.h"
#include "foundation/units.h"

using units::kRadToDeg;

namespace {

// The order must match the cases of YValue: index 7 is the roll angle, 15 the required thrust.
const char* const kYTexts[TURN_GRAPH::kYItems] = {
    "Radius [m]",          "time to half turn",         "Normal acceleration (Gz)", "Angular rate (total) [rad/s]",
    "roll rate [rad/s]",   "pitch rate [rad/s]",        "yaw rate [rad/s]",         "Roll angle [deg]",
    "Pitch angle [deg]",   "Angle of Attack [deg]",     "Sideslip angle [deg]",     "Elevator deflection [deg]",
    "Aileron deflection [deg]", "Rudder [deg]",         "thrust excess [N]",        "Required thrust [N]"};
const char* const kXItems[4] = {"Mach number", "TAS [km/h]", "EAS [km/h]", "IAS [km/h]"};

}  // namespace

const char* TURN_GRAPH::YItem(int y_index) {
  // An index out of range gives "Radius [m]", the same quantity YValue's default returns.
  return (y_index >= 0 && y_index < kYItems) ? kYTexts[y_index] : kYTexts[0];
}

// An unknown kind gives the TAS caption, as XValue's default returns TAS.
const char* TURN_GRAPH::XItem(int x_kind) { return (x_kind >= 0 && x_kind < 4) ? kXItems[x_kind] : kXItems[1]; }

double TURN_GRAPH::XValue(const TURN_POINT& r, int x_kind) {
  switch (x_kind) {
    case 0: return r.dMach;
    case 2: return r.dEAS;
    case 3: return r.dIAS;
    default: return r.dTAS;
  }
}

double TURN_GRAPH::YValue(const TURN_POINT& r, int y_index) {
  switch (y_index) {
    case 1: return r.dHalfTurn;
    case 2: return r.dGz;
    case 3: return r.dOmega;
    case 4: return r.dP;
    case 5: return r.dQ;
    case 6: return r.dR;
    // Roll and pitch angles are converted from radians (0.5 rad gives about 28.6); every other
    // case is returned as stored.
    case 7: return r.dPhi * kRadToDeg;
    case 8: return r.dTheta * kRadToDeg;
    case 9: return r.dAlpha;
    case 10: return r.dBeta;
    case 11: return r.dElev;
    case 12: return r.dAil;
    case 13: return r.dRud;
    case 14: return r.dThrustExcess;
    case 15: return r.dThrust;
    default: return r.dRadius;
  }
}

void TURN_GRAPH::SetCurves(const TURN_POINT* rows, int points, int curves_per_set, int sets, int x_kind,
                           int y_index, int table_kind) {
  // With no curves or no rows the chart is left as it was.
  if (curves_per_set <= 0 || rows == nullptr) return;
  if (sets < 1) sets = 1;
  Alloc(points, curves_per_set * sets);
  iTableKind = table_kind;
  iXKind = x_kind;
  iYIndex = y_index;
  for (int set = 0; set < sets; ++set) {
    for (int k = 0; k < curves_per_set; ++k) {
      const int c = set * curves_per_set + k;
      // Curve c owns the c-th block of points rows; the sets follow each other.
      const TURN_POINT* curve = rows + static_cast<size_t>(c) * points;
      int n = 0;
      for (int p = 0; p < points; ++p) {
        // Failed trims are skipped, so the kept points are packed and N[c] counts only those.
        if (curve[p].iTrimFail != 0) continue;
        Xwyn[c][n] = XValue(curve[p], x_kind);
        Ywyn[c][n] = YValue(curve[p], y_index);
        ++n;
      }
      N[c] = n;
      SetLook(c, k, set);
      const char* suffix = sets == 2 ? (set == 0 ? " 1st" : " 2nd") : "";
      // No points give an empty label. Fixed-roll curves are named by the first row's roll angle,
      // 0.5236 rad giving "Phi = 30.0 deg", and the others by its altitude.
      if (points <= 0)
        cTekst[c][0] = '\0';
      else if (table_kind == TABLE_FIXED_ROLL)
        std::snprintf(cTekst[c], kTextSize, "Phi = %4.1f deg%s", curve[0].dPhi * kRadToDeg, suffix);
      else
        std::snprintf(cTekst[c], kTextSize, "H = %5.0f m%s", curve[0].dH, suffix);
    }
  }
  HandCurves();
}

void TURN_GRAPH::SetYLabel(const char* text) {
  if (graph != nullptr) graph->y_caption = text;
}

void TURN_GRAPH::SetTitles() {
  if (iCurves == 0) return;
  bool any_point = false;
  // True once any curve kept at least one point.
  for (int c = 0; c < iCurves; ++c) any_point = any_point || N[c] > 0;
  if (!any_point) {
    if (graph != nullptr && graph->chart != nullptr) {
      // Clears the chart to kEmptyColour rather than presenting empty axes.
      graph->chart->BeginFrame(kEmptyColour);
      graph->chart->redraw();
    }
    return;
  }
  // Unknown kinds fall back to TAS, as in XValue.
  const char* x = iXKind == 2 ? "EAS [km/h]" : iXKind == 3 ? "IAS [km/h]" : iXKind == 0 ? "Mach" : "TAS [km/h]";
  const char* title = iTableKind == TABLE_FIXED_ROLL ? "Constant roll angle regular turn" : "Minimum radius regular turn";
  // A Y caption set through SetYLabel takes precedence over the one from the Y index.
  Present(title, x, graph != nullptr && graph->y_caption ? graph->y_caption : YItem(iYIndex), sNote.c_str());
}
