// The charts of the stability tab, one row each, in chart-index order: the
// chart manager builds its charts from the rows, the tab fills its
// criterion choices and radio buttons with their titles and maps a choice
// back to its index, and the tests walk the same rows.
//
// To add a criteria chart: its class (a TARN_GRAPH, e.g. in
// short_period_charts.h) and one row in the group of its motion
// (chart_table.cpp); the manager, the tab's choice and the index
// arithmetic follow. A row added to the characteristics or trim groups also
// needs room for one more radio button in the tab's layout
// (StabilityGroup::kCharacteristics, kTrimItems).
#pragma once

class TARN_GRAPH;

// The groups of the tab: the six motions of the criteria, then the trim
// results and the mode characteristics.
enum CHART_GROUP : int {
  CHART_PHUGOID = 0,
  CHART_SHORT_PERIOD,
  CHART_DUTCH_ROLL,
  CHART_ROLL,
  CHART_SPIRAL,
  CHART_ROLL_SPIRAL,
  CHART_TRIM,
  CHART_CHARACTERISTIC,
  CHART_GROUP_COUNT
};
constexpr int kCriteriaGroups = CHART_TRIM;  // the motions

struct CHART_ROW {
  int index;              // chart index (position in the table)
  CHART_GROUP group;
  TARN_GRAPH* (*make)();  // a new chart, not bound to a window
  const char* phase;      // flight phases a criterion covers ("A", "B, C"), "" when not by phase
  bool open_loop_only;    // a closed-loop second set is not drawn on it
  const char* title;      // the tab's choice or button text
};

constexpr int kChartCount = 40;
extern const CHART_ROW kChartTable[kChartCount];

// Rows of a group: the first index and the count (0 for an unknown group).
int chart_group_first(CHART_GROUP group);
int chart_group_size(CHART_GROUP group);
