// RANGE_GRAPH: the range-and-endurance chart of the Range tab - one of the
// six results (range or endurance by one of three methods) against one
// airspeed kind (0 Mach, 1 TAS, 2 EAS, 3 IAS) in km/h, m/s or knots, one
// curve per altitude and aero data set. Rows without data are left out.
#pragma once

#include <string>

#include "analysis/perf_records.h"
#include "analysis/tabs/curve_table.h"

class RANGE_GRAPH : public CURVE_TABLE {
 public:
  static constexpr double kKmh = 3.6;

  explicit RANGE_GRAPH(GRAPH2D_CLASS* graph) : CURVE_TABLE(graph) {}

  // rows: sets x altitudes x points, altitude-major within a set. x_kind
  // 0..3, y_kind 0 range / 1 endurance, method 0..2, unit 0 km/h, 1 m/s,
  // 2 knots. Nothing when there are no altitudes.
  void SetCurves(const RANGE_POINT* rows, int points, int altitudes, int sets, int x_kind, int y_kind,
                 int method, int unit);
  void SetYLabel(const char* text);
  // The note under the chart: the altitudes of the computation without a
  // result (empty when none); kept until the next computation.
  void SetNote(const std::string& text) { sNote = text; }
  // Captions by the kinds and the picture; nothing while there are no curves.
  void SetTitles();

  // Unit factor of the speeds and the X caption ("Mach", "TAS [km/h]" ...).
  static double UnitFactor(int unit);
  static void XCaption(int x_kind, int unit, char* text, int size);

  int iMethod = 0;
  int iXKind = 1;
  int iYKind = 0;
  int iUnit = 1;
  char cXCaption[32] = {};  // kept here: the panel holds only a pointer
  std::string sNote;        // the lower caption, kept here for the same reason
};
