// TURN_GRAPH: the regular-turn chart of the Turn tab - one of sixteen turn
// quantities against one airspeed kind (0 Mach, 1 TAS, 2 EAS, 3 IAS, speeds
// in km/h as stored), one curve per altitude (minimum-radius table) or per
// roll angle (fixed-roll-angle table) and aero data set. Rows whose trim
// failed are left out.
#pragma once

#include <string>

#include "analysis/tabs/curve_table.h"
#include "simulation/stab_records.h"

class TURN_GRAPH : public CURVE_TABLE {
 public:
  static constexpr int kYItems = 16;
  static constexpr int kEmptyColour = 7;  // light grey: a chart without points
  enum { TABLE_FIXED_ROLL = 1, TABLE_MIN_RADIUS = 2 };

  explicit TURN_GRAPH(GRAPH2D_CLASS* graph) : CURVE_TABLE(graph) {}

  // rows: sets x curves_per_set x points. table_kind 1 fixed roll angles,
  // anything else minimum radius. Nothing when curves_per_set is 0.
  void SetCurves(const TURN_POINT* rows, int points, int curves_per_set, int sets, int x_kind, int y_index,
                 int table_kind);
  void SetYLabel(const char* text);
  // The note under the plot (which airspeeds gave no turn); empty: none.
  void SetNote(const std::string& text) { sNote = text; }
  // Draws the chart; a table without a plotted row leaves an empty area
  // (nothing of an earlier table stays on it).
  void SetTitles();

  // The plotted values of a row.
  static double XValue(const TURN_POINT& row, int x_kind);
  static double YValue(const TURN_POINT& row, int y_index);
  // Texts of the "Y variable: " and "X variable: " items.
  static const char* YItem(int y_index);
  static const char* XItem(int x_kind);

  std::string sNote;
  int iTableKind = TABLE_MIN_RADIUS;
  int iXKind = 1;
  int iYIndex = 0;
};
