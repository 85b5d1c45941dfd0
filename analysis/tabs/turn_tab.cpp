#include "analysis/tabs/turn_tab.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>

#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_group.h"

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
