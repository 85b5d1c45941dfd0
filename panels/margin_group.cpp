/*
 * Builds the margins tab: ranges, X-variable choice and set buttons along the top, graph
 * selection, averaging inputs and margin outputs in a right-hand column, and the chart filling the
 * rest. Every set and kind radio button calls OnMark, which only sets the changed flag on
 * x_choice. The four min/max input pairs are bound to RANGE_PAIR members together with x_choice
 * once all widgets exist. The tab is built at origin (0,0) and moved by position(X, Y) at the end.
 */
#include "panels/margin_group.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>

#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"

namespace {

// All inputs step by 0.1; the bounds and start value come from the caller, e.g. -180..180 for
// angles and 0..3 for Mach.
Fl_Value_Input* input(int x, int y, const char* label, double lo, double hi, double value) {
  Fl_Value_Input* v = new Fl_Value_Input(x, y, 40, 25, label);
  v->range(lo, hi);
  v->step(0.1);
  v->value(value);
  show_field_value(v);
  refuse_unusable_entries(v);
  return v;
}

// Outputs step by 0.01; stick-free ones are made inactive here.
Fl_Value_Output* margin_output(int x, int y, const char* label, bool active) {
  Fl_Value_Output* o = new Fl_Value_Output(x, y, 49, 24, label);
  o->step(0.01);
  if (!active) o->deactivate();
  return o;
}

}  // namespace

MarginGroup::MarginGroup(int X, int Y, int W, int H, const char* label) : Fl_Group(0, 0, W, H, label) {
  view_frame = new Fl_Group(4, 18, 1014, 60, "Data view");
  view_frame->box(FL_THIN_UP_FRAME);
  view_frame->align(FL_ALIGN_TOP_LEFT);
  {
    alfa_min = input(159, 34, "Angle of attack range ", -180, 180, 0);
    alfa_min->labelsize(12);
    alfa_max = input(216, 34, ": ", -180, 180, 5);
    mach_min = input(406, 34, "Mach number range ", 0, 3, 0.1);
    mach_max = input(463, 34, ": ", 0, 3, 0.5);
    // Between its caption and the aero data caption; its text a size
    // smaller than the captions so the longer item fits.
    x_choice = new Fl_Choice(656, 34, 128, 26, "Select \"X\" variable");
    x_choice->textsize(13);
    x_choice->add("Mach number");
    x_choice->add("Angle of attack");
    // Index 1, angle of attack, is the starting X variable.
    x_choice->value(1);
    set_pack = new Fl_Pack(910, 24, 66, 48, "Active Aero data:");
    set_pack->align(FL_ALIGN_LEFT);
    const char* names[3] = {"1st", "2nd", "Both"};
    // The three radio buttons share set_pack, so turning one on turns the others off; the pack
    // places them itself.
    for (int i = 0; i < 3; ++i) {
      set_buttons[i] = new Fl_Round_Button(920, 25 + 14 * i, 50, 15, names[i]);
      set_buttons[i]->type(FL_RADIO_BUTTON);
      set_buttons[i]->callback(OnMark, this);
    }
    set_buttons[0]->value(1);
    set_pack->end();
  }
  view_frame->end();

  Fl_Group* right = new Fl_Group(770, 81, 248, 627);
  right->box(FL_THIN_UP_FRAME);
  {
    kind_group = new Fl_Group(782, 116, 225, 82, "Graphs selection");
    kind_group->box(FL_ENGRAVED_FRAME);
    kind_group->align(FL_ALIGN_TOP_LEFT);
    const char* kinds[4] = {"static margin, stick fixed", "static margin, stick free",
                            "controllability margin, stick fixed", "controllability margin, stick free"};
    const int ky[4] = {122, 140, 157, 175};
    const int kw[4] = {210, 210, 210, 210};
    for (int i = 0; i < 4; ++i) {
      kind_buttons[i] = new Fl_Round_Button(786, ky[i], kw[i], 15, kinds[i]);
      kind_buttons[i]->labelsize(11);
      kind_buttons[i]->type(FL_RADIO_BUTTON);
      kind_buttons[i]->down_box(FL_ROUND_DOWN_BOX);
      kind_buttons[i]->callback(OnMark, this);
    }
    // Kind 0 starts selected, and the stick-free kinds 1 and 3 cannot be chosen.
    kind_buttons[0]->value(1);
    kind_buttons[1]->deactivate();
    kind_buttons[3]->deactivate();
    kind_group->end();

    Fl_Group* averages = new Fl_Group(780, 238, 228, 328, "Average values:");
    averages->box(FL_ENGRAVED_FRAME);
    averages->align(FL_ALIGN_TOP_LEFT);
    {
      alfa_min_a = input(914, 252, "Angle of attack range ", -180, 180, 0);
      alfa_min_a->labelsize(12);
      alfa_min_a->labelsize(11);
      alfa_max_a = input(963, 252, ":", -180, 180, 5);
      mach_min_a = input(914, 283, "Mach number range ", 0, 3, 0.1);
      mach_min_a->labelsize(11);
      mach_max_a = input(963, 283, ":", 0, 3, 0.5);

      Fl_Group* statics = new Fl_Group(800, 346, 190, 82, "Static margins [% of MAC]");
      (new Fl_Box(FL_NO_BOX, 810, 351, 175, 16, "Aero data:     1st           2nd"))->labelsize(12);
      statics->child(0)->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
      static_fixed[0] = margin_output(870, 369, "stick fixed:", true);
      static_free[0] = margin_output(870, 396, "stick free:", false);
      // The second column has no label of its own; it sits under "2nd" in the header box.
      static_fixed[1] = margin_output(922, 369, nullptr, true);
      static_free[1] = margin_output(922, 396, nullptr, false);
      statics->end();

      Fl_Group* controls = new Fl_Group(805, 448, 185, 99, "Controllability margins [% of MAC]");
      controls->labelsize(12);
      (new Fl_Box(FL_NO_BOX, 810, 452, 175, 16, "Aero data:     1st           2nd"))->labelsize(12);
      controls->child(0)->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
      control_fixed[0] = margin_output(870, 471, "stick fixed:", true);
      control_free[0] = margin_output(870, 498, "stick free:", false);
      control_fixed[1] = margin_output(922, 471, nullptr, true);
      control_free[1] = margin_output(922, 498, nullptr, false);
      controls->end();
    }
    averages->end();

    new Fl_Box(FL_NO_BOX, 830, 579, 135, 16, "Aero data sets:");
    set1_name = new Fl_Output(825, 601, 170, 20, "1st:");
    set2_name = new Fl_Output(825, 625, 170, 20, "2nd:");
    // Without a box and on the background colour, the names read as plain text.
    for (Fl_Output* o : {set1_name, set2_name}) {
      o->box(FL_NO_BOX);
      o->color(FL_BACKGROUND_COLOR);
    }
  }
  right->end();

  graph_group = new Fl_Group(4, 81, 763, 627);
  graph = new GRAPH2D_CLASS(4, 81, 763, 627, "graph");
  graph_group->end();
  // The tab's resizable is graph_group and that group's resizable is graph, so on resize the chart
  // takes the extra space.
  graph_group->resizable(graph);
  end();
  resizable(graph_group);

  // Every pair shares x_choice, the tab's recompute mark.
  pairs_[0].Bind(alfa_min, alfa_max, x_choice);
  pairs_[1].Bind(mach_min, mach_max, x_choice);
  pairs_[2].Bind(alfa_min_a, alfa_max_a, x_choice);
  pairs_[3].Bind(mach_min_a, mach_max_a, x_choice);
  position(X, Y);
}

MarginGroup::~MarginGroup() = default;

// The sender is ignored: any marked button sets the same flag.
void MarginGroup::OnMark(Fl_Widget*, void* tab) { static_cast<MarginGroup*>(tab)->x_choice->set_changed(); }
