/*
 * Moves values between the tabs' widgets and TARN_config, each to_config mirroring its from_config
 * field by field. Choice indices read from the configuration pass through set_choice. Only the
 * Range loader re-applies the derived widget states afterwards; the Envelope and Turn loaders just
 * set values.
 */
#include "analysis/tabs/tab_config.h"

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include "analysis/tabs/envelope_group.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/turn_group.h"
#include "foundation/tarn_config.h"

namespace {

// A choice's size counts the menu's terminating entry, so 4 items give n = 4, and an index of 4 or
// -1 selects item 0.
void set_choice(Fl_Choice* choice, int index) {
  const int n = choice->size() - 1;  // the menu's terminating entry
  choice->value(index >= 0 && index < n ? index : 0);
}

}  // namespace

void envelope_tab_from_config(EnvelopeGroup& tab, const TARN_config& c) {
  tab.altitude->value(c.Alt_Vmin_max);
  tab.altitude_step->value(c.Alt_step);
  set_choice(tab.variable, c.EnvXVar);
  // Any nonzero stored flag becomes 1.
  tab.refining->value(c.Refining ? 1 : 0);
}

void envelope_tab_to_config(const EnvelopeGroup& tab, TARN_config& c) {
  c.Alt_Vmin_max = tab.altitude->value();
  c.Alt_step = tab.altitude_step->value();
  c.EnvXVar = tab.variable->value();
  c.Refining = tab.refining->value();
}

void range_tab_from_config(RangeGroup& tab, const TARN_config& c) {
  // Stored flags are cut to 0/1 for the check buttons.
  tab.from_envelope->value(c.Range_iVEnv ? 1 : 0);
  tab.v_min->value(c.Range_Vmin);
  tab.v_max->value(c.Range_Vmax);
  tab.v_step->value(c.Range_dV);
  tab.h_min->value(c.Range_Hmin);
  tab.h_max->value(c.Range_Hmax);
  tab.h_step->value(c.Range_dH);
  set_choice(tab.x_variable, c.Range_xvar);
  set_choice(tab.unit, c.Range_xvar_unit);
  set_choice(tab.y_variable, c.Range_yvar);
  set_choice(tab.method, c.Range_method);
  set_choice(tab.engine_type, c.Range_iEngType);
  tab.current_sfc->value(c.Range_dCurSFC);
  // Restored before the Apply calls below, which read it.
  tab.use_typical->value(c.Range_iTypicslSFC ? 1 : 0);
  tab.ApplyEnvelopeRange();
  tab.ApplyXVariable();
  // Runs before ApplyTypicalSFC. With "Use typical SFC" on, it overwrites the restored current SFC
  // with the type's typical value: engine type 1 gives 0.5. ApplyTypicalSFC then greys the field.
  tab.ApplyEngineType();
  tab.ApplyTypicalSFC();
}

void range_tab_to_config(const RangeGroup& tab, TARN_config& c) {
  c.Range_iVEnv = tab.from_envelope->value();
  c.Range_Vmin = tab.v_min->value();
  c.Range_Vmax = tab.v_max->value();
  c.Range_dV = tab.v_step->value();
  c.Range_Hmin = tab.h_min->value();
  c.Range_Hmax = tab.h_max->value();
  c.Range_dH = tab.h_step->value();
  c.Range_xvar = tab.x_variable->value();
  // Written back even while the unit choice is inactive for Mach, so the stored unit survives.
  c.Range_xvar_unit = tab.unit->value();
  c.Range_yvar = tab.y_variable->value();
  c.Range_method = tab.method->value();
  c.Range_iEngType = tab.engine_type->value();
  c.Range_dCurSFC = tab.current_sfc->value();
  c.Range_iTypicslSFC = tab.use_typical->value();
}

void turn_tab_from_config(TurnGroup& tab, const TARN_config& c) {
  tab.altitude->value(c.TurnAlt);
  tab.airspeed->value(c.TurnVel);
  tab.roll->value(c.TurnRoll);
  tab.v_min->value(c.Turn_Vmin);
  tab.v_max->value(c.Turn_Vmax);
  tab.v_step->value(c.Turn_dV);
  tab.h_min->value(c.Turn_Hmin);
  tab.h_max->value(c.Turn_Hmax);
  tab.h_step->value(c.Turn_dH);
  tab.gz_limit->value(c.Gz_limit);
  tab.fixed_altitude->value(c.Turn_HH);
  // Three roll angles, index by index.
  for (int i = 0; i < 3; ++i) tab.phi[i]->value(c.Turn_FI[i]);
  // Choice indices are bounded by set_choice, as on the other tabs.
  set_choice(tab.x_variable, c.Turn_xvar);
  set_choice(tab.y_variable, c.Turn_yvar);
}

void turn_tab_to_config(const TurnGroup& tab, TARN_config& c) {
  c.TurnAlt = tab.altitude->value();
  c.TurnVel = tab.airspeed->value();
  c.TurnRoll = tab.roll->value();
  c.Turn_Vmin = tab.v_min->value();
  c.Turn_Vmax = tab.v_max->value();
  c.Turn_dV = tab.v_step->value();
  c.Turn_Hmin = tab.h_min->value();
  c.Turn_Hmax = tab.h_max->value();
  c.Turn_dH = tab.h_step->value();
  c.Gz_limit = tab.gz_limit->value();
  c.Turn_HH = tab.fixed_altitude->value();
  for (int i = 0; i < 3; ++i) c.Turn_FI[i] = tab.phi[i]->value();
  c.Turn_xvar = tab.x_variable->value();
  c.Turn_yvar = tab.y_variable->value();
}
