// What the turn handler of the application keeps for the Turn tab: the two
// turn tables with the counts they were computed with, and the chart of the
// table whose "Show" is on.
#pragma once

#include <vector>

#include "analysis/reg_turn.h"

class TurnGroup;
class TURN_GRAPH;

// The tables of the last runs.
struct TURN_TABLES {
  std::vector<TURN_POINT> min_radius;  // sets x nH x nV
  int min_nH = 0, min_nV = 0, min_sets = 0;
  std::vector<TURN_POINT> fixed_roll;  // sets x 3 x nV
  int fixed_nV = 0, fixed_sets = 0;
};

// The per-pass chart update of the shown table.
void turn_tab_update_chart(TurnGroup& tab, TURN_GRAPH& graph, const TURN_TABLES& tables);
