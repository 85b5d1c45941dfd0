/*
 * Turns a flat array of range points into chart curves, one per altitude and aero set. Speeds are
 * scaled by the chosen unit, and the Y value is read from the range or endurance array at the
 * method's index. SetTitles then builds the captions from the kinds that SetCurves stored, so it
 * must run after SetCurves.
 */
#include "analysis/tabs/range_graph.h"

#include <cstdio>

#include "foundation/gui/graph2d.h"
#include "foundation/units.h"

using units::kKnotsPerMs;

// Unit 1 (m/s) keeps the stored value, 2 converts to knots, and anything else gives km/h, so 50
// m/s becomes 180.
double RANGE_GRAPH::UnitFactor(int unit) {
  if (unit == 1) return 1.0;
  if (unit == 2) return kKnotsPerMs;
  return kKmh;
}

// Mach has no unit. Kinds 2 and 3 give EAS and IAS, and every other kind gives TAS. For example,
// x_kind 3 with unit 2 gives "IAS [knots]", cut to fit size.
void RANGE_GRAPH::XCaption(int x_kind, int unit, char* text, int size) {
  if (text == nullptr || size <= 0) return;
  if (x_kind == 0) {
    std::snprintf(text, static_cast<size_t>(size), "Mach");
    return;
  }
  const char* speed = x_kind == 2 ? "EAS " : x_kind == 3 ? "IAS " : "TAS ";
  const char* units = unit == 1 ? "[m/s]" : unit == 2 ? "[knots]" : "[km/h]";
  std::snprintf(text, static_cast<size_t>(size), "%s%s", speed, units);
}

void RANGE_GRAPH::SetCurves(const RANGE_POINT* rows, int points, int altitudes, int sets, int x_kind,
                            int y_kind, int method, int unit) {
  // With no altitudes or no rows the chart is left as it was.
  if (altitudes <= 0 || rows == nullptr) return;
  if (sets < 1) sets = 1;
  // An out-of-range method falls back to RANGE_V_CONST2, so the index into dEndur and dRange stays
  // in bounds.
  if (method < 0 || method >= RANGE_METHOD_COUNT) method = RANGE_V_CONST2;
  Alloc(points, altitudes * sets);
  iXKind = x_kind;
  iYKind = y_kind;
  iMethod = method;
  iUnit = unit;
  const double factor = UnitFactor(unit);
  for (int set = 0; set < sets; ++set) {
    for (int k = 0; k < altitudes; ++k) {
      // Curves of one set follow each other, and each owns points rows. With 3 altitudes and 10
      // points, set 1, altitude 2 is curve 5, whose rows start at 50.
      const int c = set * altitudes + k;
      const RANGE_POINT* curve = rows + static_cast<size_t>(c) * points;
      int n = 0;
      for (int p = 0; p < points; ++p) {
        const RANGE_POINT& r = curve[p];
        // Rows without data are skipped, so the kept points are packed at the front and N[c]
        // counts only those.
        if (r.iNoData != 0) continue;
        double x = r.dTAS * factor;
        if (x_kind == 0) x = r.dMach;
        if (x_kind == 2) x = r.dEAS * factor;
        if (x_kind == 3) x = r.dIAS * factor;
        Xwyn[c][n] = x;
        Ywyn[c][n] = y_kind == 1 ? r.dEndur[method] : r.dRange[method];
        ++n;
      }
      N[c] = n;
      SetLook(c, k, set);
      // The label takes the altitude of the curve's first row even when that row has no data; "
      // 1st"/" 2nd" are added only when there are two sets.
      std::snprintf(cTekst[c], kTextSize, "H = %5.0f m%s", points > 0 ? curve[0].dH : 0.0,
                    sets == 2 ? (set == 0 ? " 1st" : " 2nd") : "");
    }
  }
  HandCurves();
}

void RANGE_GRAPH::SetYLabel(const char* text) {
  if (graph != nullptr) graph->y_caption = text;
}

void RANGE_GRAPH::SetTitles() {
  // Without curves the captions and picture are left untouched.
  if (iCurves == 0) return;
  XCaption(iXKind, iUnit, cXCaption, sizeof cXCaption);
  if (iYKind == 1)
    Present("Endurance versus airspeed and altitude", cXCaption, "Endurance [h]", sNote.c_str());
  else
    Present("Range versus airspeed and altitude", cXCaption, "Range [km]", sNote.c_str());
}
