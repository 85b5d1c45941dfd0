/*
 * Builds the Envelope tab's widgets: an upper frame for the minimum and maximum speed at one
 * altitude, a lower frame for the whole envelope, and the chart panel below them. Widgets created
 * between a group's constructor and its end() become its children, so each frame's end() closes it
 * before the next one opens. The variable choice's callback, set here, redraws the envelope curves
 * in the chosen speed kind once an envelope graph is attached.
 */
#include "analysis/tabs/envelope_group.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include "analysis/tabs/envelope_graph.h"
#include "analysis/tabs/tab_widgets.h"
#include "foundation/gui/graph2d.h"

namespace {
// These follow ENVELOPE_GRAPH's speed kinds 0 to 3 in order, so the choice's index goes straight
// to SetCurves.
const char* const kVariables[4] = {"Mach number", "TAS [m/s]", "EAS [m/s]", "IAS [m/s]"};
const int kAeroPositions[2][4] = {{954, 29, 50, 18}, {954, 46, 50, 18}};
}  // namespace

EnvelopeGroup::EnvelopeGroup(int x, int y, int w, int h, const char* label) : Fl_Group(x, y, w, h, label) {
  // Each frame's title is a line of its own; the captions above the
  // widgets start below it.
  Fl_Group* top = tab_widgets::frame(4, 2, 1014, 78, "Minimum and maximum airspeed");
  altitude = new Fl_Value_Slider(19, 41, 170, 23, "Altitude ASL [m]:");
  altitude->type(FL_HOR_NICE_SLIDER);
  altitude->align(FL_ALIGN_TOP_LEFT);
  altitude->range(0, 20000);
  altitude->step(1);
  altitude->value(5000);
  compute = new Fl_Button(196, 40, 74, 26, "Compute");
  Fl_Box* tas_caption = new Fl_Box(274, 40, 80, 26, "TAS [km/h] :");
  tas_caption->labelsize(12);
  tas_min = tab_widgets::output(356, 40, 70, 26, "Minimum", 0.1);
  tas_max = tab_widgets::output(430, 40, 70, 26, "Maximum", 0.1);
  Fl_Box* ias_caption = new Fl_Box(504, 40, 80, 26, "IAS [km/h] :");
  ias_caption->labelsize(12);
  ias_min = tab_widgets::output(586, 40, 70, 26, "Minimum", 0.1);
  ias_max = tab_widgets::output(660, 40, 70, 26, "Maximum", 0.1);
  mach_max = tab_widgets::output(748, 40, 60, 26, "Mach (max.)", 0.01);
  aero_pack = tab_widgets::aero_pack(948, 29, 62, 35, kAeroPositions, 2, aero);
  top->end();

  Fl_Group* bottom = tab_widgets::frame(4, 84, 1014, 66, "Flight envelope");
  compute_envelope = new Fl_Button(16, 118, 144, 26, "Compute envelope");
  altitude_step = tab_widgets::input(300, 118, 53, 26, "Altitude step [m]:", 50, 1000, 0, 500);
  refining = new Fl_Check_Button(366, 123, 126, 15, "Refining ceiling");
  refining->labelsize(12);
  refining->tooltip("Theoretical ceiling search (closes envelope)");
  ceiling = tab_widgets::output(642, 118, 75, 26, "Theoretical ceiling [m]:", 0.1);
  ceiling->labelsize(12);
  variable = tab_widgets::choice(870, 118, 130, 26, "Select variable to show", kVariables, 4, 1);
  variable->labelsize(12);
  variable->align(FL_ALIGN_TOP);
  variable->callback(OnVariable, this);
  bottom->end();

  Fl_Group* chart_group = new Fl_Group(4, 153, 1014, 555);
  graph = new GRAPH2D_CLASS(4, 153, 1014, 555, "graph");
  // The chart group is closed before the tab's own end(), so the panel is its only child.
  chart_group->end();
  end();
}

EnvelopeGroup::~EnvelopeGroup() = default;

int EnvelopeGroup::AeroSet() const { return tab_widgets::pack_index(aero, 2); }

void EnvelopeGroup::ApplyAeroSet(int has_second_set) {
  if (has_second_set) {
    aero_pack->activate();
    return;
  }
  // Without a second set, the first button is forced on before the pack is greyed out, so the
  // selection cannot stay on a set that does not exist.
  aero[0]->setonly();
  aero_pack->deactivate();
}

void EnvelopeGroup::OnVariable(Fl_Widget*, void* self) {
  EnvelopeGroup* tab = static_cast<EnvelopeGroup*>(self);
  // Nothing happens before an envelope is attached, and SetCurves itself returns while the
  // envelope holds no points.
  if (tab->envelope != nullptr) tab->envelope->SetCurves(tab->variable->value());
}
