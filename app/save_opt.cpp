/*
 * Builds one result set's box of check buttons and keeps the four group checks greyed or live in
 * step with the set switch.
 */
#include "app/save_opt.h"

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Pack.H>

namespace {

// The cast holds because set_switch is made directly in the SaveOpt, not inside the pack.
void on_set_switch(Fl_Widget* w, void*) { static_cast<SaveOpt*>(w->parent())->ApplySetSwitch(); }

Fl_Check_Button* check(int x, int y, int w, int h, const char* label, int on) {
  Fl_Check_Button* b = new Fl_Check_Button(x, y, w, h, label);
  b->down_box(FL_DOWN_BOX);
  b->labelsize(12);
  b->value(on);
  return b;
}

}  // namespace

SaveOpt::SaveOpt(int x, int y, int w, int h, const char* label) : Fl_Group(0, 0, w, h, label) {
  box(FL_THIN_UP_BOX);
  labelsize(12);
  align(FL_ALIGN_TOP);
  set_switch = check(8, 11, 204, 15, "select results for data set to save", 1);
  set_switch->labelsize(10);
  set_switch->callback(on_set_switch);
  // The four group checks created before groups->end() become the pack's children, and those
  // children are what activate and deactivate act on.
  groups = new Fl_Pack(24, 34, 136, 82);
  stability = check(30, 41, 70, 15, "stability", 1);
  envelope = check(30, 59, 74, 15, "envelope", 0);
  turn = check(30, 77, 64, 15, "turn", 0);
  range = check(30, 95, 64, 15, "range", 0);
  groups->end();
  end();
  resizable(this);
  position(x, y);
}

void SaveOpt::ApplySetSwitch() {
  if (set_switch->value()) groups->activate();
  else groups->deactivate();
}
