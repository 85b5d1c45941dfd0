/*
 * Builds the Turn tab's widgets at fixed positions and wires their callbacks: the single-turn
 * sliders and outputs in the top frame, the chart below them, the minimum-radius ranges on the
 * right, the aero-set and axis choices above those, and the fixed-roll-angle inputs at the bottom
 * right. The callbacks compute nothing. The range inputs are passed to keep_min_max. The two
 * "Show" buttons switch each other off and mark x_variable as changed, so the next chart update
 * reloads the curves. The "Compute" buttons only raise request flags, which the application's turn
 * handler takes.
 */
#include "analysis/tabs/turn_group.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include "analysis/tabs/range_group.h"
#include "analysis/tabs/tab_widgets.h"
#include "analysis/tabs/turn_graph.h"
#include "foundation/gui/graph2d.h"

namespace {

// One x, y, w, h row for each of the three aero-set buttons, 14 pixels apart vertically; the count
// 3 passed with it to tab_widgets::aero_pack must match the row count.
const int kAeroPositions[3][4] = {{930, 15, 50, 15}, {930, 29, 50, 15}, {930, 43, 50, 15}};

// A horizontal slider 190 wide and 20 high with its label above-left, running from 0 to hi in
// whole steps and starting at value.
Fl_Value_Slider* slider(int x, int y, const char* label, double hi, double value) {
  Fl_Value_Slider* s = new Fl_Value_Slider(x, y, 190, 20, label);
  s->type(FL_HOR_NICE_SLIDER);
  s->align(FL_ALIGN_TOP_LEFT);
  s->range(0, hi);
  s->step(1);
  s->value(value);
  return s;
}

}  // namespace

TurnGroup::TurnGroup(int x, int y, int w, int h, const char* label) : Fl_Group(x, y, w, h, label) {
  // Created hidden, directly in the tab rather than in one of the frames below.
  progress = new Fl_Progress(260, 412, 308, 20, "Computed [%]");
  progress->align(FL_ALIGN_TOP);
  progress->hide();

  Fl_Group* params = tab_widgets::frame(4, 4, 792, 132, "Regular turn parameters");
  params->align(FL_ALIGN_TOP | FL_ALIGN_INSIDE);
  // Each slider's caption sits between it and the slider above.
  altitude = slider(19, 38, "Altitude ASL [m]:", 20000, 5000);
  airspeed = slider(19, 75, "Airspeed (TAS) [m/s]:", 600, 250);
  roll = slider(19, 112, "Roll angle [deg]:", 90, 45);
  compute_turn = new Fl_Button(224, 66, 95, 26, "Compute");
  radius = tab_widgets::output(362, 44, 105, 26, "Radius [m]", 0.1);
  gz = tab_widgets::output(484, 44, 102, 26, "Gz", 0.01);
  half_turn = tab_widgets::output(604, 44, 109, 26, "Half turn time [s]", 0.1);
  eas = tab_widgets::output(362, 98, 104, 26, "EAS [km/h]", 0.1);
  mach = tab_widgets::output(486, 98, 100, 26, "Mach", 0.01);
  // Deactivated, so clicks cannot toggle it; when its value is on it is drawn in selection colour
  // 1.
  thrust_too_large = new Fl_Button(606, 98, 150, 26, "Required thrust too large");
  thrust_too_large->selection_color(1);
  thrust_too_large->labelsize(11);
  thrust_too_large->type(FL_TOGGLE_BUTTON);
  thrust_too_large->deactivate();
  // Closing the frame here keeps the graph created next out of it, so the graph becomes a direct
  // child of the tab.
  params->end();

  graph = new GRAPH2D_CLASS(4, 141, 792, 565, "graph");

  Fl_Group* min_frame = tab_widgets::frame(800, 141, 216, 320, "Minimum radius");
  // The inputs of a framed range start below the frame's title.
  Fl_Group* alt = tab_widgets::frame(810, 177, 190, 100, "Altitude range");
  h_min = tab_widgets::input(905, 197, 65, 24, "H min [m]:", 0, tab_widgets::kHighestAltitude_m, 0, 0);
  h_max = tab_widgets::input(905, 224, 65, 24, "H max [m]:", 0, tab_widgets::kHighestAltitude_m, 0, 5000);
  h_step = tab_widgets::input(905, 251, 65, 24, "H step [m]:", 0, 1000, 0, 1000);
  alt->end();
  Fl_Group* spd = tab_widgets::frame(810, 281, 190, 100, "Airspeed range");
  v_min = tab_widgets::input(905, 301, 65, 24, "Vmin [m/s]:", 0, 1000, 0.1, 100);
  v_max = tab_widgets::input(905, 328, 65, 24, "Vmax [m/s]:", 0, 1000, 0.1, 200);
  v_step = tab_widgets::input(905, 355, 65, 24, "V step [m/s]:", 0, 1000, 0, 10);
  spd->end();
  gz_limit = tab_widgets::input(906, 387, 65, 25, "Gz limit:", 0, 100, 0, 4);
  // FLTK radio buttons only clear siblings in their own group, and show_fixed sits in a different
  // frame, so OnShowMin and OnShowFixed switch the other one off by hand.
  show_min = new Fl_Button(810, 426, 95, 22, "Show");
  show_min->type(FL_RADIO_BUTTON);
  compute_min = new Fl_Button(910, 426, 95, 22, "Compute");
  min_frame->end();

  // A titled frame is not used here: this is a plain group that only draws an engraved border
  // around the aero buttons and the two axis choices.
  Fl_Group* top = new Fl_Group(800, 4, 216, 132);
  top->box(FL_ENGRAVED_FRAME);
  aero_pack = tab_widgets::aero_pack(922, 14, 64, 48, kAeroPositions, 3, aero);
  const char* x_items[4];
  // The four x kinds, whose order is the x_kind index that TURN_GRAPH::XValue takes, so the
  // choice's value can be passed on unchanged.
  for (int i = 0; i < 4; ++i) x_items[i] = TURN_GRAPH::XItem(i);
  x_variable = tab_widgets::choice(880, 73, 120, 20, "X variable: ", x_items, 4, 0);
  x_variable->labelsize(12);
  const char* y_items[TURN_GRAPH::kYItems];
  // All sixteen quantity names, in YValue's index order, for the same reason.
  for (int i = 0; i < TURN_GRAPH::kYItems; ++i) y_items[i] = TURN_GRAPH::YItem(i);
  // The longest quantity names need the frame's whole width.
  y_variable = tab_widgets::choice(806, 112, 204, 20, "Y variable: ", y_items, TURN_GRAPH::kYItems, 0);
  y_variable->labelsize(12);
  y_variable->textsize(12);
  y_variable->align(FL_ALIGN_TOP_LEFT);
  top->end();

  Fl_Group* fixed = tab_widgets::frame(800, 465, 216, 240, "Fixed roll angle turn");
  Fl_Box* range_above = new Fl_Box(806, 488, 206, 16, "Airspeed range defined above");
  range_above->labelsize(13);
  fixed_altitude = tab_widgets::input(908, 509, 65, 25, "Altitude [m]:", 0, tab_widgets::kHighestAltitude_m, 0, 1000);
  Fl_Group* angles = tab_widgets::frame(812, 540, 190, 104, "Roll angles [deg]");
  const char* phi_labels[3] = {"j1:", "j2:", "j3:"};
  // The names the symbol font shows ("j" is drawn as phi), for the alerts.
  const char* phi_names[3] = {"\xCF\x86" "1", "\xCF\x86" "2", "\xCF\x86" "3"};
  // Default roll angles in degrees; the three inputs sit 27 pixels apart (y 561, 588, 615) and
  // accept 0 to 90.
  const double phi_values[3] = {30, 45, 60};
  for (int i = 0; i < 3; ++i) {
    phi[i] = tab_widgets::input(907, 561 + 27 * i, 65, 25, phi_labels[i], 0, 90, 0, phi_values[i]);
    phi[i]->labelfont(FL_SYMBOL);
    phi[i]->tooltip(phi_names[i]);
  }
  angles->end();
  show_fixed = new Fl_Button(810, 664, 95, 22, "Show");
  show_fixed->type(FL_RADIO_BUTTON);
  compute_fixed = new Fl_Button(910, 664, 95, 22, "Compute");
  fixed->end();
  // Closes the tab group itself; every widget above is now owned by it.
  end();

  // Callbacks are wired only after every widget exists, because each handler reaches other members
  // through the self pointer.
  h_min->callback(OnHmin, this);
  h_max->callback(OnHmax, this);
  v_min->callback(OnVmin, this);
  v_max->callback(OnVmax, this);
  show_min->callback(OnShowMin, this);
  show_fixed->callback(OnShowFixed, this);
  compute_turn->callback(OnComputeTurn, this);
  compute_min->callback(OnComputeMin, this);
  compute_fixed->callback(OnComputeFixed, this);
}

TurnGroup::~TurnGroup() = default;

// Which of the three aero buttons is on, found by tab_widgets::pack_index over the aero array.
int TurnGroup::AeroSet() const { return tab_widgets::pack_index(aero, 3); }

// With a second data set, the pack is enabled and the current choice is kept; without one, setonly
// selects the first button and clears the others before the pack is disabled, so a choice of the
// second set or of both cannot remain.
void TurnGroup::ApplyAeroSet(int has_second_set) {
  if (has_second_set) {
    aero_pack->activate();
    return;
  }
  aero[0]->setonly();
  aero_pack->deactivate();
}

// The edited input is passed first, followed by the min and max of its pair; the four range
// handlers differ only in these arguments.
void TurnGroup::OnHmin(Fl_Widget*, void* self) {
  TurnGroup* t = static_cast<TurnGroup*>(self);
  keep_min_max(t->h_min, t->h_min, t->h_max);
}
void TurnGroup::OnHmax(Fl_Widget*, void* self) {
  TurnGroup* t = static_cast<TurnGroup*>(self);
  keep_min_max(t->h_max, t->h_min, t->h_max);
}
void TurnGroup::OnVmin(Fl_Widget*, void* self) {
  TurnGroup* t = static_cast<TurnGroup*>(self);
  keep_min_max(t->v_min, t->v_min, t->v_max);
}
void TurnGroup::OnVmax(Fl_Widget*, void* self) {
  TurnGroup* t = static_cast<TurnGroup*>(self);
  keep_min_max(t->v_max, t->v_min, t->v_max);
}
// Setting x_variable as changed makes turn_tab_update_chart call SetCurves again on its next pass,
// so the curves of the newly chosen table replace those of the other one.
void TurnGroup::OnShowMin(Fl_Widget*, void* self) {
  TurnGroup* t = static_cast<TurnGroup*>(self);
  t->show_fixed->value(0);
  t->x_variable->set_changed();
}
void TurnGroup::OnShowFixed(Fl_Widget*, void* self) {
  TurnGroup* t = static_cast<TurnGroup*>(self);
  t->show_min->value(0);
  t->x_variable->set_changed();
}
// The request flags are only ever set here; clearing them is left to the handler that takes the
// request.
void TurnGroup::OnComputeTurn(Fl_Widget*, void* self) { static_cast<TurnGroup*>(self)->turn_requested = 1; }
void TurnGroup::OnComputeMin(Fl_Widget*, void* self) { static_cast<TurnGroup*>(self)->min_requested = 1; }
void TurnGroup::OnComputeFixed(Fl_Widget*, void* self) { static_cast<TurnGroup*>(self)->fixed_requested = 1; }
