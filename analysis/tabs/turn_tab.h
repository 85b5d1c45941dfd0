// What the turn handler of the application keeps for the Turn tab: the two
// turn tables with the counts they were computed with, and the chart of the
// table whose "Show" is on.
#pragma once

#include <string>
#include <vector>

#include "analysis/reg_turn.h"

class TurnGroup;
class TURN_GRAPH;

// The tables of the last runs.
struct TURN_TABLES {
  std::vector<TURN_POINT> min_radius;  // sets x nH x nV
  int min_nH = 0, min_nV = 0, min_sets = 0;
  std::string min_note;                // the airspeeds without a turn
  std::vector<TURN_POINT> fixed_roll;  // sets x 3 x nV
  int fixed_nV = 0, fixed_sets = 0;
  std::string fixed_note;
};

// Which airspeeds of a table gave no turn (rows with iStatus -1): curves of
// `points` rows at vmin, vmin + dv, ... [m/s], curves_per_set per set. One
// line, consecutive airspeeds joined ("0-40"): "No turn at 0-40 m/s" when
// every curve misses the same airspeeds, else each curve's, named by its
// altitude (minimum radius) or roll angle (table kind 1), "; "-separated.
// Empty when every row holds a turn.
std::string turn_gaps_text(const std::vector<TURN_POINT>& rows, int points, int curves_per_set, int sets,
                           double vmin, double dv, int table_kind);

// The per-pass chart update of the shown table.
void turn_tab_update_chart(TurnGroup& tab, TURN_GRAPH& graph, const TURN_TABLES& tables);
