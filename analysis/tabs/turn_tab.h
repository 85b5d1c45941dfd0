// What the turn handler of the application does with the Turn tab: the
// single turn into the outputs and the thrust indicator, the two turn
// tables (kept here, handed to the results holder with their failed rows
// left out), and the chart of the table whose "Show" is on.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/reg_turn.h"

class TurnGroup;
class TURN_GRAPH;
class TARN_OUT;

// The tables of the last runs.
struct TURN_TABLES {
  std::vector<TURN_POINT> min_radius;  // sets x nH x nV
  int min_nH = 0, min_nV = 0, min_sets = 0;
  std::vector<TURN_POINT> fixed_roll;  // sets x 3 x nV
  int fixed_nV = 0, fixed_sets = 0;
};

// The altitude and airspeed grid of the tab's ranges.
TURN_GRID turn_tab_grid(const TurnGroup& tab);

// One turn at the sliders' values. Status 1 shows Gz, radius and half-turn
// time and clears the indicator; any other status shows 0 for those and
// lights "Required thrust too large". EAS and Mach are shown either way.
// Returns the turn's status (-1 when it did not trim).
int32_t turn_tab_compute_turn(TurnGroup& tab, CONDITION_RUNNER& runner, TURN_POINT* point = nullptr);

// The fixed-roll-angle table; the lower "Show" goes on. results may be null.
void turn_tab_compute_fixed(TurnGroup& tab, CONDITION_RUNNER& runner, TURN_TABLES& tables, TARN_OUT* results);
// The minimum-radius table under the "Gz limit:"; the upper "Show" goes on.
void turn_tab_compute_min(TurnGroup& tab, CONDITION_RUNNER& runner, TURN_TABLES& tables, TARN_OUT* results);

// The per-pass chart update of the shown table.
void turn_tab_update_chart(TurnGroup& tab, TURN_GRAPH& graph, const TURN_TABLES& tables);
