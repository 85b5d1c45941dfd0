/*
 * Copies the tab's masses, engine type index and current SFC into the aircraft data; a null
 * aircraft leaves everything untouched.
 */
#include "analysis/tabs/range_tab.h"

#include <FL/Fl_Choice.H>
#include <FL/Fl_Value_Input.H>

#include "aircraft_data/tarn_data.h"
#include "analysis/tabs/range_group.h"

void range_tab_store_inputs(const RangeGroup& tab, AIRPLANE_DATA* airplane) {
  if (airplane == nullptr) return;
  airplane->dMaxTOMass = tab.max_to_mass->value();
  airplane->dFuelMass = tab.fuel_mass->value();
  airplane->dFuelReserve = tab.fuel_reserve->value();
  airplane->iEngineType = tab.engine_type->value();
  airplane->dSFC = tab.current_sfc->value();
}
