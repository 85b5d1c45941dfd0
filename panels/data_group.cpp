#include "panels/data_group.h"

#include <FL/Fl_Choice.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include <initializer_list>

#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"

namespace {

Fl_Value_Input* range_input(int x, int y, const char* label, double lo, double hi, double value) {
  Fl_Value_Input* v = new Fl_Value_Input(x, y, 45, 25, label);
  v->range(lo, hi);
  v->step(0.1);
  v->value(value);
  show_field_value(v);
  // Room for a whole "-180.0".
  v->textsize(11);
  return v;
}

}  // namespace

DataGroup::DataGroup(int X, int Y, int W, int H, const char* label) : Fl_Group(0, 0, W, H, label) {
  data_frame = new Fl_Group(4, 17, 1014, 60, "Data");
  data_frame->box(FL_THIN_UP_FRAME);
  data_frame->labelsize(12);
  data_frame->align(FL_ALIGN_TOP_LEFT);
  {
    // The row holds every item and variable name whole: the choices share
    // the frame's width at a text size that fits the longest name.
    item_choice = new Fl_Choice(8, 42, 384, 26, "Select aerodynamic data:");
    item_choice->align(FL_ALIGN_TOP_LEFT);
    x_choice = new Fl_Choice(398, 42, 168, 26, "Select \"X\" variable");
    x_choice->align(FL_ALIGN_TOP_LEFT);
    y_choice = new Fl_Choice(572, 42, 168, 26, "Select \"Y\" variable");
    y_choice->align(FL_ALIGN_TOP_LEFT);
    for (Fl_Choice* c : {item_choice, x_choice, y_choice}) c->textsize(11);
    x_min = range_input(912, 23, "X var range ", -180, 180, 0.1);
    x_max = range_input(968, 23, ": ", 0, 3, 1.5);
    y_min = range_input(912, 48, "Y var range ", -180, 180, -5);
    y_max = range_input(968, 48, ": ", -180, 180, 20);
    // Smaller captions: at the default size the row's captions run into
    // each other.
    for (Fl_Widget* w : {static_cast<Fl_Widget*>(x_choice), static_cast<Fl_Widget*>(y_choice)}) w->labelsize(12);
    for (Fl_Widget* w : {x_min, x_max, y_min, y_max}) w->labelsize(10);
    // The set choice's caption above its buttons, which leaves the row's
    // width to the choices.
    set_pack = new Fl_Pack(748, 34, 50, 39, "Active Aero data:");
    set_pack->align(FL_ALIGN_TOP_LEFT);
    set_pack->labelsize(11);
    const char* names[3] = {"1st", "2nd", "Both"};
    for (int i = 0; i < 3; ++i) {
      set_buttons[i] = new Fl_Round_Button(748, 34 + 13 * i, 50, 13, names[i]);
      set_buttons[i]->labelsize(11);
      set_buttons[i]->type(FL_RADIO_BUTTON);
      set_buttons[i]->callback(OnSetButton, this);
    }
    set_buttons[0]->value(1);
    set_pack->end();
  }
  data_frame->end();
  graph_group = new Fl_Group(4, 81, 1014, 627);
  graph = new GRAPH2D_CLASS(4, 81, 1014, 627, "graph");
  graph->box(FL_ENGRAVED_FRAME);
  graph->labelsize(14);
  graph_group->end();
  graph_group->resizable(graph);
  end();
  resizable(graph_group);
  x_range_.Bind(x_min, x_max, x_choice);
  y_range_.Bind(y_min, y_max, x_choice);
  position(X, Y);
}

DataGroup::~DataGroup() = default;

void DataGroup::OnSetButton(Fl_Widget*, void* tab) { static_cast<DataGroup*>(tab)->x_choice->set_changed(); }
