#include "analysis/tabs/turn_tab.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdio>

#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_group.h"
#include "analysis/tarn_output.h"
#include "analysis/tarn_output_records.h"

namespace {

// The tab's progress bar as the tables advance.
TURN_PROGRESS bar(TurnGroup& tab, char* text, int size) {
  return [&tab, text, size](int counter, int total) {
    const int percent = total > 0 ? counter * 100 / total : 0;
    std::snprintf(text, static_cast<size_t>(size), "Computed %d %%", percent);
    tab.progress->value(static_cast<float>(percent));
    tab.progress->label(text);
    tab.progress->redraw();
    tab.redraw();
    Fl::check();
  };
}

// The trimmed rows of a run of n rows, for the results files.
std::vector<TURN_POINT> trimmed(const TURN_POINT* rows, int n) {
  std::vector<TURN_POINT> out;
  for (int i = 0; i < n; ++i)
    if (rows[i].iTrimFail == 0) out.push_back(rows[i]);
  return out;
}

void set_part(TURN_RESULTS_PART& part, int set, const std::vector<TURN_POINT>& rows) {
  (set == 0 ? part.iSet1 : part.iSet2) = 1;
  (set == 0 ? part.pRows1 : part.pRows2) = rows.data();
  part.iDim1 = 1;
  part.iDim2 = static_cast<int32_t>(rows.size());
}

// Aero set of pass p of a sets argument (0 first, 1 second, 2 both).
int pass_set(int sets, int p) { return p == 0 ? (sets == 1 ? 1 : 0) : 1; }

}  // namespace

TURN_GRID turn_tab_grid(const TurnGroup& tab) {
  return TURN_GRID::FromSteps(tab.h_min->value(), tab.h_max->value(), tab.h_step->value(), tab.v_min->value(),
                              tab.v_max->value(), tab.v_step->value());
}

int32_t turn_tab_compute_turn(TurnGroup& tab, CONDITION_RUNNER& runner, TURN_POINT* point) {
  TURN_POINT p;
  const int set = tab.AeroSet() == 1 ? 1 : 0;
  analyse_turn_point(runner, tab.altitude->value(), tab.airspeed->value(), tab.roll->value(), set, &p);
  if (p.iStatus == 1) {
    tab.thrust_too_large->value(0);
    tab.thrust_too_large->deactivate();
    tab.gz->value(p.dGz);
    tab.radius->value(p.dRadius);
    tab.half_turn->value(p.dHalfTurn);
  } else {
    tab.thrust_too_large->activate();
    tab.thrust_too_large->value(1);
    tab.gz->value(0);
    tab.radius->value(0);
    tab.half_turn->value(0);
  }
  tab.eas->value(p.dEAS);
  tab.mach->value(p.dMach);
  if (point != nullptr) *point = p;
  return p.iStatus;
}

void turn_tab_compute_fixed(TurnGroup& tab, CONDITION_RUNNER& runner, TURN_TABLES& tables, TARN_OUT* results) {
  const TURN_GRID grid = turn_tab_grid(tab);
  const int sets = tab.AeroSet();
  const double phi[3] = {tab.phi[0]->value(), tab.phi[1]->value(), tab.phi[2]->value()};
  char text[32] = "";
  tab.progress->show();
  tables.fixed_roll = compute_turn_tab_fi(runner, grid, phi, tab.fixed_altitude->value(), sets, bar(tab, text, 32));
  tab.progress->label(nullptr);
  tab.progress->hide();
  tables.fixed_nV = grid.nV;
  tables.fixed_sets = turn_set_count(sets);
  tab.show_fixed->value(1);
  tab.show_fixed->do_callback();
  if (results == nullptr) return;
  TURN_RESULTS r;
  std::vector<TURN_POINT> kept[2][3];
  for (int s = 0; s < tables.fixed_sets; ++s) {
    const int set = pass_set(sets, s);
    for (int a = 0; a < 3; ++a) {
      kept[s][a] = trimmed(&tables.fixed_roll[(static_cast<size_t>(s) * 3 + a) * grid.nV], grid.nV);
      set_part(r.FixedRoll[a], set, kept[s][a]);
    }
  }
  results->UpdateTurnFi(r);
}

void turn_tab_compute_min(TurnGroup& tab, CONDITION_RUNNER& runner, TURN_TABLES& tables, TARN_OUT* results) {
  const TURN_GRID grid = turn_tab_grid(tab);
  const int sets = tab.AeroSet();
  char text[32] = "";
  tab.progress->show();
  tables.min_radius = compute_turn_tab(runner, grid, tab.gz_limit->value(), sets, bar(tab, text, 32));
  tab.progress->label(nullptr);
  tab.progress->hide();
  tables.min_nH = grid.nH;
  tables.min_nV = grid.nV;
  tables.min_sets = turn_set_count(sets);
  tab.show_min->value(1);
  tab.show_min->do_callback();
  if (results == nullptr) return;
  TURN_RESULTS r;
  std::vector<TURN_POINT> kept[2];
  const int per_set = grid.nH * grid.nV;
  for (int s = 0; s < tables.min_sets; ++s) {
    kept[s] = trimmed(&tables.min_radius[static_cast<size_t>(s) * per_set], per_set);
    set_part(r.MinRadius, pass_set(sets, s), kept[s]);
  }
  results->UpdateTurnRad(r);
}

void turn_tab_update_chart(TurnGroup& tab, TURN_GRAPH& graph, const TURN_TABLES& tables) {
  const bool fixed = tab.show_fixed->value() != 0 && !tables.fixed_roll.empty();
  const bool min = tab.show_min->value() != 0 && !tables.min_radius.empty();
  if ((fixed || min) && (tab.x_variable->changed() || tab.y_variable->changed())) {
    if (fixed)
      graph.SetCurves(tables.fixed_roll.data(), tables.fixed_nV, 3, tables.fixed_sets, tab.x_variable->value(),
                      tab.y_variable->value(), TURN_GRAPH::TABLE_FIXED_ROLL);
    else
      graph.SetCurves(tables.min_radius.data(), tables.min_nV, tables.min_nH, tables.min_sets,
                      tab.x_variable->value(), tab.y_variable->value(), TURN_GRAPH::TABLE_MIN_RADIUS);
    graph.SetYLabel(TURN_GRAPH::YItem(tab.y_variable->value()));
    tab.x_variable->clear_changed();
    tab.y_variable->clear_changed();
  }
  if (fixed || min) graph.SetTitles();
}
