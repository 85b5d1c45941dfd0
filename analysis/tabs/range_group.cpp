/*
 * Builds the Range tab in three framed panels. The side panel holds the altitude and airspeed
 * ranges with Compute, the top panel the aero set and the plotted-variable choices, and the lower
 * panel the engine type, SFC and masses. Callbacks are attached after the tab group is closed.
 * They keep each min/max pair ordered, switch widgets active or inactive, and on Compute only
 * raise compute_requested for the handler. The Apply methods are also called by the configuration
 * loader, so the widget states follow values restored there.
 */
#include "analysis/tabs/range_group.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>

#include <initializer_list>

#include "analysis/tabs/tab_widgets.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"

// Indexed by the engine_type choice, so it must stay in the order of kEngines.
const double RangeGroup::kTypicalSFC[RangeGroup::kEngineTypes] = {0.3, 0.5, 0.25, 0.35};

namespace {
const char* const kXItems[4] = {"Mach", "TAS", "EAS", "IAS"};
const char* const kUnits[3] = {"km/h", "m/s", "knots"};
const char* const kYItems[2] = {"Range [km]", "Endurance [h]"};
const char* const kMethods[3] = {"CL = const", "V = const (simpl.)", "V = const"};
const char* const kEngines[4] = {"TURBO PROP", "TURBO JET", "PISTON PROP", "TURBO FAN"};
// x, y, w, h of the three radio buttons "1st", "2nd", "Both", stacked 14 px apart.
const int kAeroPositions[3][4] = {{930, 15, 50, 15}, {930, 29, 50, 15}, {930, 43, 50, 15}};
}  // namespace

void keep_min_max(Fl_Value_Input* /*changed*/, Fl_Value_Input* min, Fl_Value_Input* max) {
  order_range_pair(min, max);
}

RangeGroup::RangeGroup(int x, int y, int w, int h, const char* label) : Fl_Group(x, y, w, h, label) {
  // Starts hidden over the chart.
  progress = new Fl_Progress(260, 412, 308, 20, "Computed [%]");
  progress->align(FL_ALIGN_TOP);
  progress->hide();
  graph = new GRAPH2D_CLASS(4, 5, 792, 701, "graph");

  // Widgets created until side->end() become children of this group, which is how FLTK nests
  // groups.
  Fl_Group* side = new Fl_Group(800, 153, 216, 299);
  side->box(FL_ENGRAVED_FRAME);
  // The inputs of a framed range start below the frame's title.
  Fl_Group* alt = tab_widgets::frame(810, 160, 190, 102, "Altitude range");
  // Altitudes take 0 to kHighestAltitude_m. The defaults give a 0 to 5000 m range in 1000 m steps.
  h_min = tab_widgets::input(905, 181, 65, 24, "H min [m]:", 0, tab_widgets::kHighestAltitude_m, 0, 0);
  h_max = tab_widgets::input(905, 208, 65, 24, "H max [m]:", 0, tab_widgets::kHighestAltitude_m, 0, 5000);
  h_step = tab_widgets::input(905, 235, 65, 24, "H step [m]:", 0, 1000, 0, 1000);
  alt->end();
  airspeed_range = tab_widgets::frame(810, 266, 190, 102, "Airspeed range");
  // Airspeeds take 0 to 1000 m/s in steps of 0.1, defaulting to 100 to 200 m/s every 10.
  v_min = tab_widgets::input(905, 287, 65, 24, "Vmin [m/s]:", 0, 1000, 0.1, 100);
  v_max = tab_widgets::input(905, 314, 65, 24, "Vmax [m/s]:", 0, 1000, 0.1, 200);
  v_step = tab_widgets::input(905, 341, 65, 24, "V step [m/s]:", 0, 1000, 0, 10);
  airspeed_range->end();
  from_envelope = new Fl_Check_Button(812, 386, 186, 15, "airspeed range from envelope");
  from_envelope->labelsize(10);
  compute = new Fl_Button(826, 417, 163, 22, "Compute");
  side->end();

  Fl_Group* top = new Fl_Group(800, 4, 216, 144);
  top->box(FL_ENGRAVED_FRAME);
  aero_pack = tab_widgets::aero_pack(922, 14, 64, 48, kAeroPositions, 3, aero);
  x_variable = tab_widgets::choice(874, 70, 62, 20, "X variable: ", kXItems, 4, 1);
  x_variable->labelsize(12);
  // Starts inactive even though TAS is chosen; ApplyXVariable sets its real state when the X
  // variable changes or the configuration is loaded.
  unit = tab_widgets::choice(938, 70, 72, 20, nullptr, kUnits, 3, 1);
  unit->deactivate();
  y_variable = tab_widgets::choice(874, 96, 136, 20, "Y variable: ", kYItems, 2, 0);
  y_variable->labelsize(12);
  // Defaults to the third method, "V = const".
  method = tab_widgets::choice(874, 120, 136, 20, "Method: ", kMethods, 3, 2);
  method->labelsize(12);
  // The four choices share one text size, small enough for every item.
  for (Fl_Choice* c : {x_variable, unit, y_variable, method}) c->textsize(12);
  top->end();

  Fl_Group* lower = new Fl_Group(800, 456, 216, 249);
  lower->box(FL_ENGRAVED_FRAME);
  engine_type = tab_widgets::choice(882, 464, 128, 20, "Engine type", kEngines, 4, 0);
  engine_type->labelsize(12);
  // The callback runs on each change of engine type, so the unit texts and typical SFC follow at
  // once.
  engine_type->when(FL_WHEN_CHANGED);
  Fl_Group* sfc = tab_widgets::frame(812, 490, 190, 104, "Specific fuel consumption (SFC)");
  sfc->labelsize(11);
  use_typical = new Fl_Check_Button(940, 510, 20, 15, "Use typical SFC");
  use_typical->align(FL_ALIGN_LEFT);
  current_sfc = tab_widgets::input(890, 530, 55, 25, "Current SFC:", 0, 10, 0.01, 0.3);
  current_sfc->labelsize(11);
  sfc_unit = new Fl_Box(948, 535, 52, 16);
  sfc_unit->labelsize(10);
  // 0.3 matches kTypicalSFC[0], the default engine type.
  typical_sfc = new Fl_Value_Output(890, 561, 55, 25, "Typical SFC:");
  typical_sfc->labelsize(11);
  typical_sfc->step(0.01);
  typical_sfc->value(0.3);
  typical_unit = new Fl_Box(948, 565, 52, 16);
  typical_unit->labelsize(10);
  sfc->end();
  Fl_Group* masses = tab_widgets::frame(812, 600, 190, 100, "Masses [kg]:");
  max_to_mass = tab_widgets::input(907, 620, 90, 24, "Max TO mass: ", 0, 1000000, 0, 1500);
  max_to_mass->labelsize(11);
  fuel_mass = tab_widgets::input(907, 646, 90, 24, "Fuel mass:", 0, 1000000, 0, 200);
  fuel_reserve = tab_widgets::input(907, 672, 90, 24, "Fuel reserve [%]:", 0, 90, 0, 10);
  fuel_reserve->labelsize(10);
  // Masses with every decimal they hold ("9295.441", "1394.31615") shown whole.
  for (Fl_Value_Input* mass : {max_to_mass, fuel_mass, fuel_reserve}) mass->textsize(12);
  masses->end();
  lower->end();
  // Closes the tab itself; the callbacks below get this as their user data and cast it back.
  end();

  h_min->callback(OnHmin, this);
  h_max->callback(OnHmax, this);
  v_min->callback(OnVmin, this);
  v_max->callback(OnVmax, this);
  from_envelope->callback(OnEnvelope, this);
  compute->callback(OnCompute, this);
  x_variable->callback(OnXVariable, this);
  engine_type->callback(OnEngineType, this);
  use_typical->callback(OnTypical, this);
  // "[kg/kWh]" matches engine type 0; ApplyEngineType replaces it for other types.
  sfc_unit->label("[kg/kWh]");
  typical_unit->label("[kg/kWh]");
}

RangeGroup::~RangeGroup() = default;

// Falls back to 0 (the first set) when no button is on.
int RangeGroup::AeroSet() const { return tab_widgets::pack_index(aero, 3); }

// With a second set the user's choice stays; without one the pack is forced to "1st", setonly
// clearing the other buttons, and greyed.
void RangeGroup::ApplyAeroSet(int has_second_set) {
  if (has_second_set) {
    aero_pack->activate();
    return;
  }
  aero[0]->setonly();
  aero_pack->deactivate();
}

void RangeGroup::ApplyEngineType() {
  const int type = engine_type->value();
  // Odd indices (TURBO JET, TURBO FAN) use kg/daNh, even ones kg/kWh. Type 3 gives "[kg/daNh]" and
  // a typical SFC of 0.35.
  const char* text = (type % 2 != 0) ? "[kg/daNh]" : "[kg/kWh]";
  sfc_unit->label(text);
  typical_unit->label(text);
  // The bounds check skips an index of -1, which a choice reports when nothing is chosen.
  if (type >= 0 && type < kEngineTypes) typical_sfc->value(kTypicalSFC[type]);
  // The current SFC follows the typical one only while "Use typical SFC" is checked.
  if (use_typical->value()) current_sfc->value(typical_sfc->value());
  // Redraws so the new unit labels appear.
  redraw();
}

void RangeGroup::ApplyTypicalSFC() {
  if (use_typical->value()) {
    // The value is copied before the field is greyed, so the inactive field shows the typical
    // value.
    current_sfc->value(typical_sfc->value());
    current_sfc->deactivate();
    sfc_unit->deactivate();
  } else {
    current_sfc->activate();
    sfc_unit->activate();
  }
}

void RangeGroup::ApplyXVariable() {
  if (x_variable->value() == 0)
    unit->deactivate();
  else
    unit->activate();
}

void RangeGroup::ApplyEnvelopeRange() {
  if (from_envelope->value())
    airspeed_range->deactivate();
  else
    airspeed_range->activate();
}

// Each range callback passes the field that called it as the changed one, with its pair.
void RangeGroup::OnHmin(Fl_Widget*, void* self) {
  RangeGroup* t = static_cast<RangeGroup*>(self);
  keep_min_max(t->h_min, t->h_min, t->h_max);
}
void RangeGroup::OnHmax(Fl_Widget*, void* self) {
  RangeGroup* t = static_cast<RangeGroup*>(self);
  keep_min_max(t->h_max, t->h_min, t->h_max);
}
void RangeGroup::OnVmin(Fl_Widget*, void* self) {
  RangeGroup* t = static_cast<RangeGroup*>(self);
  keep_min_max(t->v_min, t->v_min, t->v_max);
}
void RangeGroup::OnVmax(Fl_Widget*, void* self) {
  RangeGroup* t = static_cast<RangeGroup*>(self);
  keep_min_max(t->v_max, t->v_min, t->v_max);
}
void RangeGroup::OnEnvelope(Fl_Widget*, void* self) { static_cast<RangeGroup*>(self)->ApplyEnvelopeRange(); }
// Nothing is computed here: the changed mark on the X variable and the flag are left for the
// handler to take.
void RangeGroup::OnCompute(Fl_Widget*, void* self) {
  RangeGroup* t = static_cast<RangeGroup*>(self);
  t->x_variable->set_changed();
  t->compute_requested = 1;
}
void RangeGroup::OnXVariable(Fl_Widget*, void* self) { static_cast<RangeGroup*>(self)->ApplyXVariable(); }
void RangeGroup::OnEngineType(Fl_Widget*, void* self) { static_cast<RangeGroup*>(self)->ApplyEngineType(); }
void RangeGroup::OnTypical(Fl_Widget*, void* self) { static_cast<RangeGroup*>(self)->ApplyTypicalSFC(); }
