/*
 * Builds the propulsion tab's widget tree at the origin, wires its callbacks, and then moves the
 * whole tab to (X, Y). The callbacks do no file or thrust work. They either raise request flags on
 * the tab (iLoadConfig, iSaveConfig, iLoadThrust, iSaveThrust, iChanged) for a later polling pass,
 * or switch which widgets are active. SetDataMode links the "Propulsion data" radio choice to the
 * groups and fields that can be used, and ActivatePanels links the engine counter to engine panels
 * 2 to 4. The chart and the four engine panels share one rectangle, and "Show thrust" lays the
 * chart over them.
 */
#include "panels/propulsion_group.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"
#include "panels/engine_group.h"

namespace {

// Every field of the tab is 25 pixels high; range and step are set before the initial value.
Fl_Value_Input* input(int x, int y, int w, const char* label, double lo, double hi, double step, double value) {
  Fl_Value_Input* v = new Fl_Value_Input(x, y, w, 25, label);
  v->range(lo, hi);
  v->step(step);
  v->value(value);
  show_field_value(v);
  v->textsize(12);  // a whole "10000" in the narrow fields
  return v;
}

// A null callback leaves the button without one, as for "Default" and "Apply", whose presses are
// only polled.
Fl_Button* button(int x, int y, int w, int h, const char* label, Fl_Callback* cb, void* data) {
  Fl_Button* b = new Fl_Button(x, y, w, h, label);
  if (cb) b->callback(cb, data);
  return b;
}

// One call per widget keeps SetDataMode a plain list of on/off rules.
void make_active(Fl_Widget* w, bool on) {
  if (on)
    w->activate();
  else
    w->deactivate();
}

}  // namespace

// The group is built at (0, 0) so that every child rectangle below is relative to the tab's
// corner; position(X, Y) at the end moves them all together.
PropulsionGroup::PropulsionGroup(int X, int Y, int W, int H, const char* label) : Fl_Group(0, 0, W, H, label) {
  engines_group = new Fl_Group(3, 185, 740, 524);
  engines_group->box(FL_THIN_UP_FRAME);
  {
    // The panels form a 2 x 2 grid, e.g. panel 3 at (13, 463) sits under panel 1 at (13, 202).
    // Only panel 1 starts active, matching the counter's initial value of 1.
    const int px[kPanels] = {13, 376, 13, 376}, py[kPanels] = {202, 202, 463, 463};
    const char* names[kPanels] = {"Engine No 1", "Engine No 2", "Engine No 3", "Engine No 4"};
    for (int i = 0; i < kPanels; ++i) {
      engines[i] = new EngineGroup(px[i], py[i], 357, 244, names[i]);
      engines[i]->box(FL_THIN_UP_FRAME);
      engines[i]->align(FL_ALIGN_TOP);
      if (i > 0) engines[i]->deactivate();
    }
    // The chart takes the same rectangle as engines_group (3, 185, 740 x 524), so it can cover the
    // panels.
    graph = new GRAPH2D_CLASS(3, 185, 740, 524, "graph");
    // A filled box: shown, the chart covers the engine panels entirely.
    graph->box(FL_ENGRAVED_BOX);
    graph->labelsize(14);
    graph->hide();
  }
  engines_group->end();
  // Only the chart stretches when engines_group is resized; the engine panels keep their size.
  engines_group->resizable(graph);

  files_panel = new Fl_Group(3, 3, 740, 178, "Propulsion data files:");
  files_panel->box(FL_THIN_UP_FRAME);
  files_panel->labeltype(FL_NO_LABEL);
  {
    file_group = new Fl_Group(6, 5, 720, 92);
    config_file = new Fl_Output(12, 24, 496, 25, "Propulsion configuration file:");
    config_file->align(FL_ALIGN_TOP_LEFT);
    thrust_file = new Fl_Output(12, 68, 497, 25, "Thrust file:");
    thrust_file->align(FL_ALIGN_TOP_LEFT);
    load_config = button(523, 23, 95, 25, "Load", OnLoadConfig, this);
    save_config = button(618, 23, 95, 25, "Save (as)", OnSaveConfig, this);
    load_thrust = button(523, 68, 95, 25, "Load", OnLoadThrust, this);
    save_thrust = button(618, 68, 95, 25, "Save (as)", OnSaveThrust, this);
    file_group->end();
    separator = new Fl_Box(15, 97, 714, 2, "  Thrust computation parameters:");
    separator->box(FL_THIN_UP_BOX);
    separator->align(FL_ALIGN_BOTTOM_LEFT);
    ma_min = input(370, 142, 51, "Airspeed range (Ma):   Ma min", 0, 5, 0.01, 0.05);
    ma_max = input(510, 142, 51, "Ma max", 0, 5, 0.05, 0.9);
    ma_step = input(661, 142, 51, "Ma step", 0.01, 0.2, 0.01, 0.1);
    h_min = input(370, 110, 51, "Altitude range:      H min [m]", 0, 1000, 1, 0);
    h_max = input(510, 110, 51, "H max [m]", 0, 1000, 1, 10000);
    h_step = input(661, 110, 51, "H step [m]", 0, 1000, 1, 1000);
    // This button's callback only marks the chart for a recompute; the thrust table itself is
    // rebuilt when the button is polled.
    compute_button = button(23, 122, 112, 20, "Compute thrust", OnCompute, this);
    compute_button->labelsize(13);
    show_button = button(23, 146, 112, 20, "Show thrust", OnShow, this);
    // As a toggle, the button's value stays set, and OnShow reads it to decide whether the chart
    // is visible.
    show_button->type(FL_TOGGLE_BUTTON);
  }
  files_panel->end();

  data_pack = new Fl_Pack(750, 19, 264, 25, "Propulsion data");
  data_pack->type(Fl_Pack::HORIZONTAL);
  {
    const char* kinds[3] = {"NO propulsion", "External data", "User defined"};
    const int bx[3] = {750, 839, 925};
    const int bw[3] = {89, 86, 84};
    for (int i = 0; i < 3; ++i) {
      data_buttons[i] = new Fl_Round_Button(bx[i], 20, bw[i], 22, kinds[i]);
      data_buttons[i]->type(FL_RADIO_BUTTON);
      data_buttons[i]->labelsize(10);
      // All three buttons share one callback, which finds the pressed button's index by comparing
      // pointers.
      data_buttons[i]->callback(OnDataKind, this);
    }
    // SetDataMode is not called here, so every widget starts active until a data kind is chosen or
    // loaded.
    data_buttons[DATA_EXTERNAL]->value(1);
  }
  data_pack->end();

  config_group = new Fl_Group(748, 202, 268, 430, "Propulsion configuration");
  config_group->box(FL_THIN_UP_FRAME);
  {
    Fl_Group* propeller = new Fl_Group(758, 338, 250, 132, "Propeller");
    propeller->box(FL_ENGRAVED_BOX);
    propeller->align(FL_ALIGN_TOP_LEFT);
    power_factor = input(926, 383, 65, "Altitude power factor:     ", 0.08, 0.25, 0.01, 0.12);
    power_factor->labelsize(12);
    power_factor->tooltip("typical value: 0.12-0.16");
    // Three lines of 12-point text: the box holds them all.
    engine_factor_text = new Fl_Multiline_Output(765, 412, 235, 54);
    engine_factor_text->color(FL_WHITE);
    engine_factor_text->textsize(12);
    engine_factor_text->value("Engine factor:\nmin 0.08 , max 0.25\nTypical values: from 0.12 to 0.16\n");
    max_power = input(926, 349, 65, "Maximum power [kW]:    ", 0, 20000, 1, 500);
    max_power->labelsize(12);
    propeller->end();

    Fl_Group* jet = new Fl_Group(758, 486, 250, 137, " Jet");
    jet->box(FL_ENGRAVED_BOX);
    jet->align(FL_ALIGN_TOP_LEFT);
    Fl_Group* ratio = new Fl_Group(763, 578, 240, 35);
    ratio->box(FL_ENGRAVED_FRAME);
    bypass_a = input(888, 583, 46, "By-pass ratio:       ", 1, 5, 0.1, 2);
    bypass_a->labelsize(12);
    bypass_b = input(953, 583, 41, ": ", 0.1, 1, 0.1, 1);
    bypass_b->labelfont(FL_HELVETICA_BOLD);
    bypass_b->labelsize(16);
    bypass_b->tooltip("Second term of the by-pass ratio");
    ratio->end();
    thrust_factor = input(937, 536, 65, "Altitude thrust factor: ", 0.08, 1, 0.01, 0.85);
    thrust_factor->labelsize(11);
    thrust_factor->tooltip("typical value: 0.85");
    max_thrust = input(937, 500, 65, "Maximum thrust (H=0, Ma=0) [N]:", 0, 1000000, 1, 10000);
    max_thrust->labelsize(10);
    jet->end();

    // The pack arranges its children in creation order, so the order of types[] (not the ty
    // values) decides each button's position and index; index 3, "turbo fan", starts set.
    type_pack = new Fl_Pack(758, 233, 251, 88, "Engines Type:");
    type_pack->box(FL_ENGRAVED_FRAME);
    type_pack->align(FL_ALIGN_TOP_LEFT);
    const char* types[4] = {"turbo prop", "turbo jet", "piston propeller", "turbo fan"};
    const int ty[4] = {256, 277, 235, 298};
    for (int i = 0; i < 4; ++i) {
      type_buttons[i] = new Fl_Round_Button(770, ty[i], 140, 20, types[i]);
      type_buttons[i]->type(FL_RADIO_BUTTON);
    }
    type_buttons[3]->value(1);
    type_pack->end();
    config_group->resizable(type_pack);
  }
  config_group->end();
  // The engine model's parameters take a typed entry only when it is a
  // number within the field's bounds (the engine factor's hint gives its
  // own); anything else is refused and the field keeps its value.
  for (Fl_Value_Input* parameter : {power_factor, max_power, bypass_a, bypass_b, thrust_factor, max_thrust})
    refuse_unusable_entries(parameter);

  engines_frame = new Fl_Group(748, 69, 268, 112, "Engines");
  engines_frame->box(FL_THIN_UP_FRAME);
  {
    // The counter's 1 to 4 bounds match kPanels; each change goes through OnCounter to
    // ActivatePanels.
    counter = new Fl_Counter(893, 85, 98, 23, "Number of Engines:");
    counter->type(FL_SIMPLE_COUNTER);
    counter->align(FL_ALIGN_LEFT);
    counter->bounds(1, 4);
    counter->step(1);
    counter->value(1);
    counter->callback(OnCounter, this);
    symmetric = new Fl_Check_Button(813, 120, 200, 25, "Symmetrical configuration.");
    symmetric->labelsize(12);
    symmetric->value(1);
    Fl_Box* same = new Fl_Box(829, 137, 150, 25, " (Engines are the same)");
    same->labelsize(11);
    same->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  }
  engines_frame->end();

  // "Default" and "Apply" get no callback: their presses are read by the polling pass.
  default_button = button(793, 658, 70, 30, "Default", nullptr, nullptr);
  apply_button = button(905, 657, 73, 30, "Apply", nullptr, nullptr);
  end();
  resizable(this);

  // Each range's min and max fields are bound only after both exist.
  mach_pair_.Bind(ma_min, ma_max);
  altitude_pair_.Bind(h_min, h_max);
  // This must come after end(): the move applies to the finished group with all its children.
  position(X, Y);
}

PropulsionGroup::~PropulsionGroup() = default;

// Example: n = 3 leaves panels 2 and 3 active and panel 4 inactive; n of 0 or 1 leaves only panel
// 1 active; n above 4 is capped by kPanels.
void PropulsionGroup::ActivatePanels(int n) {
  for (int i = 1; i < kPanels; ++i) engines[i]->deactivate();
  for (int i = 1; i < n && i < kPanels; ++i) engines[i]->activate();
}

// Kind 0, or any value other than 1 or 2, turns everything off. Kind 1 (external) enables the
// engines, ranges and thrust file buttons, but not the configuration, steps or "Compute thrust".
// Kind 2 enables everything.
void PropulsionGroup::SetDataMode(int kind) {
  const bool any = kind == DATA_EXTERNAL || kind == DATA_USER;
  const bool user = kind == DATA_USER;
  make_active(engines_group, any);
  make_active(config_group, user);
  make_active(ma_min, any);
  make_active(ma_max, any);
  make_active(h_min, any);
  make_active(h_max, any);
  make_active(ma_step, user);
  make_active(h_step, user);
  make_active(show_button, any);
  make_active(compute_button, user);
  make_active(load_thrust, any);
  make_active(save_thrust, any);
  make_active(separator, any);
  make_active(engines_frame, any);
  // The label lies outside the 2-pixel line: its old text must be repainted.
  separator->redraw_label();
  if (!any) {
    separator->label("");
    // Setting value() does not run the counter's callback, so the engine panels keep their
    // activity while the counter shows 0.
    counter->value(0);
    return;
  }
  // The label is redrawn again after the new text is set, since the first redraw only cleared the
  // old one.
  separator->label(user ? "Thrust computation parameters:" : "Thrust graph parameters:");
  separator->redraw_label();
  counter->value(iEngines);
}

// A load asks for the chart's recompute only once a file was read (a
// cancelled or refused one leaves the chart as it is).
void PropulsionGroup::OnLoadConfig(Fl_Widget*, void* t) { static_cast<PropulsionGroup*>(t)->iLoadConfig = 1; }

// Each of these flags stays set until the polling pass serves it and resets it to 0.
void PropulsionGroup::OnSaveConfig(Fl_Widget*, void* t) { static_cast<PropulsionGroup*>(t)->iSaveConfig = 1; }

void PropulsionGroup::OnLoadThrust(Fl_Widget*, void* t) { static_cast<PropulsionGroup*>(t)->iLoadThrust = 1; }

void PropulsionGroup::OnSaveThrust(Fl_Widget*, void* t) { static_cast<PropulsionGroup*>(t)->iSaveThrust = 1; }

// Only iChanged is raised here; the table rebuild depends on the button being polled.
void PropulsionGroup::OnCompute(Fl_Widget*, void* t) { static_cast<PropulsionGroup*>(t)->iChanged = 1; }

// iChanged is set on every toggle, so the next pass recomputes the curves whether the chart was
// just shown or hidden.
void PropulsionGroup::OnShow(Fl_Widget*, void* t) {
  PropulsionGroup* tab = static_cast<PropulsionGroup*>(t);
  if (tab->show_button->value())
    tab->graph->show();
  else
    tab->graph->hide();
  tab->iChanged = 1;
}

// The counter's double value is truncated to an int engine count.
void PropulsionGroup::OnCounter(Fl_Widget*, void* t) {
  PropulsionGroup* tab = static_cast<PropulsionGroup*>(t);
  tab->ActivatePanels(static_cast<int>(tab->counter->value()));
}

// Because the buttons were created in the order of DATA_NONE, DATA_EXTERNAL and DATA_USER, the
// index of the matched button is its data kind.
void PropulsionGroup::OnDataKind(Fl_Widget* w, void* t) {
  PropulsionGroup* tab = static_cast<PropulsionGroup*>(t);
  for (int i = 0; i < 3; ++i)
    if (tab->data_buttons[i] == w) tab->SetDataMode(i);
}
