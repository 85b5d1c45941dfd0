#include "analysis/tabs/range_tab.h"

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Value_Input.H>

#include <cstdio>

#include "aircraft_data/tarn_data.h"
#include "analysis/tabs/range_graph.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tarn_output.h"
#include "analysis/tarn_output_records.h"
#include "foundation/modal_ui.h"

void range_tab_store_inputs(const RangeGroup& tab, AIRPLANE_DATA* airplane) {
  if (airplane == nullptr) return;
  airplane->dMaxTOMass = tab.max_to_mass->value();
  airplane->dFuelMass = tab.fuel_mass->value();
  airplane->dFuelReserve = tab.fuel_reserve->value();
  airplane->iEngineType = tab.engine_type->value();
  airplane->dSFC = tab.current_sfc->value();
}

RANGE_SETTINGS range_tab_settings(const RangeGroup& tab) {
  RANGE_SETTINGS s;
  s.dHmin = tab.h_min->value();
  s.dHmax = tab.h_max->value();
  s.dDH = tab.h_step->value();
  s.dVmin = tab.v_min->value();
  s.dVmax = tab.v_max->value();
  s.dDV = tab.v_step->value();
  s.iFromEnvelope = tab.from_envelope->value() ? 1 : 0;
  s.iSets = tab.AeroSet();
  return s;
}

int32_t range_tab_compute(RangeGroup& tab, TRIM_SOURCE& source, AIRPLANE_DATA* airplane, TARN_OUT* results,
                          RANGE_TABLE* table) {
  range_tab_store_inputs(tab, airplane);
  const RANGE_SETTINGS s = range_tab_settings(tab);
  char text[32] = "";
  tab.progress->show();
  const int32_t r = range_compute(source, airplane, s, table, [&](int percent) {
    std::snprintf(text, sizeof text, "Computed %d %%", percent);
    tab.progress->value(static_cast<float>(percent));
    tab.progress->label(text);
    tab.progress->redraw();
    Fl::check();
  });
  tab.progress->label(nullptr);
  tab.progress->hide();
  if (r != 0) {
    modal_ui().Alert(table->message);
    return r;
  }
  if (results != nullptr) {
    RANGE_RESULTS rr;
    rr.iSet1 = table->iSetDone[0];
    rr.iSet2 = table->iSetDone[1];
    rr.iNoAlt = table->iNoAlt;
    rr.iNoSpeeds = table->iNoSpeeds;
    rr.pRows1 = table->Row(0, 0, 0);
    rr.pRows2 = table->Row(1, 0, 0);
    results->UpdateRange(rr);
  }
  tab.x_variable->set_changed();
  return r;
}

void range_tab_update_chart(RangeGroup& tab, RANGE_GRAPH& graph, const RANGE_TABLE& table) {
  const bool rows = !table.rows.empty() && (table.iSetDone[0] || table.iSetDone[1]);
  if (rows && (tab.x_variable->changed() || tab.y_variable->changed() || tab.method->changed() ||
               tab.unit->changed())) {
    const int sets = (table.iSetDone[0] && table.iSetDone[1]) ? 2 : 1;
    const int first = table.iSetDone[0] ? 0 : 1;
    const RANGE_POINT* start = &table.rows[static_cast<size_t>(first) * table.iNoAlt * table.iNoSpeeds];
    graph.SetCurves(start, table.iNoSpeeds, table.iNoAlt, sets, tab.x_variable->value(), tab.y_variable->value(),
                    tab.method->value(), tab.unit->value());
    graph.SetYLabel(tab.y_variable->text());
    tab.x_variable->clear_changed();
    tab.y_variable->clear_changed();
    tab.method->clear_changed();
    tab.unit->clear_changed();
  }
  graph.SetTitles();
}
