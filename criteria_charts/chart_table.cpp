/*
 * Holds one row per chart of the stability tab and answers two questions about the table's groups.
 * Each row pairs a chart index and group with a factory that allocates a fresh chart, the
 * flight-phase text, the open-loop-only flag and the title. The rows sit in index order with each
 * group's rows adjacent, so a group is the index range from its first row through its row count.
 * Both lookups scan the whole table on every call. Each factory call returns a new object, and the
 * chart manager's destructor deletes the charts it made.
 */
#include "criteria_charts/chart_table.h"

#include "criteria_charts/dutch_roll_charts.h"
#include "criteria_charts/lateral_charts.h"
#include "criteria_charts/phugoid_charts.h"
#include "criteria_charts/result_charts.h"
#include "criteria_charts/short_period_charts.h"

namespace {

// Takes no arguments, so every row's factory has the same type, TARN_GRAPH* (*)().
template <class CHART>
TARN_GRAPH* make() {
  return new CHART;
}

// Fixes the constructor argument as a template parameter so that a class built from an int still
// fits the factory type; make_item<TRIM, 2> builds TRIM(2).
template <class CHART, int kItem>
TARN_GRAPH* make_item() {
  return new CHART(kItem);
}

}  // namespace

// The rows must stay in index order with each group's rows adjacent. The manager takes
// chart_group_first(CHART_TRIM), which is 22, as its count of criteria charts, so rows 0 to 21
// must be the six motion groups. The group sizes are 3, 8, 4, 4, 2, 1, 7 and 11, which add up to
// kChartCount (40).
const CHART_ROW kChartTable[kChartCount] = {
    {0, CHART_PHUGOID, make<SC_PH_ICAO>, "", false, "ICAO"},
    {1, CHART_PHUGOID, make<SC_PH_MIL_DR>, "", false, "MIL - Damping ratio"},
    {2, CHART_PHUGOID, make<SC_PH_MIL_T2>, "", false, "MIL - Time to double amplitude"},
    {3, CHART_SHORT_PERIOD, make<SC_SP_ESDU>, "", false, "ESDU"},
    {4, CHART_SHORT_PERIOD, make<SC_SP_ICAO>, "", false, "ICAO"},
    {5, CHART_SHORT_PERIOD, make<SC_SP_CAP>, "", true, "CAP"},
    {6, CHART_SHORT_PERIOD, make<SC_SP_MIL_F_A>, "A", true, "MIL - Phase A (freq.)"},
    {7, CHART_SHORT_PERIOD, make<SC_SP_MIL_F_B>, "B", true, "MIL - Phase B (freq.)"},
    {8, CHART_SHORT_PERIOD, make<SC_SP_MIL_F_C>, "C", true, "MIL - Phase C (freq.)"},
    {9, CHART_SHORT_PERIOD, make<SC_SP_MIL_DR_AC>, "A, C", false, "MIL - Phases A and C (damp. ratio)"},
    {10, CHART_SHORT_PERIOD, make<SC_SP_MIL_DR_B>, "B", false, "MIL - Phase B (damp. ratio)"},
    {11, CHART_DUTCH_ROLL, make<SC_DR_CS>, "", false, "CS"},
    {12, CHART_DUTCH_ROLL, make<SC_DR_MIL_A>, "A", false, "MIL - Phase A"},
    {13, CHART_DUTCH_ROLL, make<SC_DR_MIL_B>, "B", false, "MIL - Phase B"},
    {14, CHART_DUTCH_ROLL, make<SC_DR_MIL_C>, "C", false, "MIL - Phase C"},
    {15, CHART_ROLL, make<SC_R_PO>, "", true, "Pilot Opinion"},
    {16, CHART_ROLL, make<SC_R_MIL_A>, "A", true, "MIL - Phase A"},
    {17, CHART_ROLL, make<SC_R_MIL_B>, "B", true, "MIL - Phase B"},
    {18, CHART_ROLL, make<SC_R_MIL_C>, "C", true, "MIL - Phase C"},
    {19, CHART_SPIRAL, make<SC_S_MIL_AC>, "A, C", false, "MIL - Phases A and C"},
    {20, CHART_SPIRAL, make<SC_S_MIL_B>, "B", false, "MIL - Phase B"},
    {21, CHART_ROLL_SPIRAL, make<SC_RS_MIL_BC>, "B, C", false, "MIL - Phases B and C"},
    {22, CHART_TRIM, make_item<TRIM, 0>, "", true, "Thrust"},
    {23, CHART_TRIM, make_item<TRIM, 1>, "", true, "Angle of Attack"},
    {24, CHART_TRIM, make_item<TRIM, 2>, "", true, "Elevator Deflection"},
    {25, CHART_TRIM, make_item<TRIM, 3>, "", true, "Path Angle"},
    {26, CHART_TRIM, make_item<TRIM, 4>, "", false, "Sideslip angle"},
    {27, CHART_TRIM, make_item<TRIM, 5>, "", false, "Rudder Deflection"},
    {28, CHART_TRIM, make_item<TRIM, 6>, "", false, "Aileron Deflection"},
    {29, CHART_CHARACTERISTIC, make_item<STB_STAB, 1>, "", false, "Stability - Phugoid"},
    {30, CHART_CHARACTERISTIC, make_item<STB_STAB, 2>, "", false, "Stability - Short Period"},
    {31, CHART_CHARACTERISTIC, make_item<STB_STAB, 3>, "", false, "Stability - Dutch Roll"},
    {32, CHART_CHARACTERISTIC, make_item<STB_THALF, 1>, "", false, "T1/2 - Phugoid"},
    {33, CHART_CHARACTERISTIC, make_item<STB_THALF, 2>, "", false, "T1/2 -Short Period"},
    {34, CHART_CHARACTERISTIC, make_item<STB_THALF, 3>, "", false, "T1/2 - Dutch Roll"},
    {35, CHART_CHARACTERISTIC, make_item<STB_THALF, 4>, "", false, "T1/2 - Roll"},
    {36, CHART_CHARACTERISTIC, make_item<STB_THALF, 5>, "", false, "T1/2 - Spiral"},
    {37, CHART_CHARACTERISTIC, make_item<STB_PERIOD, 1>, "", false, "Period - Phugoid"},
    {38, CHART_CHARACTERISTIC, make_item<STB_PERIOD, 2>, "", false, "Period - Short Period"},
    {39, CHART_CHARACTERISTIC, make_item<STB_PERIOD, 3>, "", false, "Period - Dutch Roll"},
};

// Returns the index of the first matching row, so CHART_DUTCH_ROLL gives 11. A group with no rows
// also gives 0, the same as CHART_PHUGOID.
int chart_group_first(CHART_GROUP group) {
  for (const CHART_ROW& r : kChartTable)
    if (r.group == group) return r.index;
  return 0;
}

// Counts the matching rows wherever they sit: CHART_TRIM gives 7 and CHART_CHARACTERISTIC gives
// 11.
int chart_group_size(CHART_GROUP group) {
  int n = 0;
  for (const CHART_ROW& r : kChartTable)
    if (r.group == group) ++n;
  return n;
}
