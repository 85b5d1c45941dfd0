#include "analysis/tabs/tab_widgets.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>

#include <string>

#include "foundation/gui/widget_helpers.h"

namespace tab_widgets {

namespace {
const char* const kSetNames[3] = {"1st", "2nd", "Both"};
}

Fl_Group* frame(int x, int y, int w, int h, const char* label) {
  Fl_Group* g = new Fl_Group(x, y, w, h, label);
  g->box(FL_ENGRAVED_FRAME);
  // The title inside the frame's top edge: above it, a frame drawn just
  // below another strikes through it.
  g->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
  return g;
}

Fl_Value_Input* input(int x, int y, int w, int h, const char* label, double lo, double hi, double step,
                      double value) {
  // Every character typed shows: text that is not one number is refused
  // whole, not read from the characters a filter let through.
  Fl_Value_Input* v = new WHOLE_ENTRY_INPUT(x, y, w, h, label);
  v->range(lo, hi);
  v->step(step);
  v->value(value);
  show_field_value(v);
  // An empty entry, one that is no number and one beyond the bounds are
  // refused: the field keeps its value.
  refuse_unusable_entries(v);
  return v;
}

Fl_Value_Output* output(int x, int y, int w, int h, const char* label, double step) {
  Fl_Value_Output* v = new Fl_Value_Output(x, y, w, h, label);
  v->align(FL_ALIGN_TOP);
  v->step(step);
  return v;
}

Fl_Choice* choice(int x, int y, int w, int h, const char* label, const char* const* items, int n, int chosen) {
  Fl_Choice* c = new Fl_Choice(x, y, w, h, label);
  for (int i = 0; i < n; ++i) {
    // The menu reads '/' as a submenu separator.
    std::string text;
    for (const char* p = items[i]; *p; ++p) {
      if (*p == '/' || *p == '\\') text += '\\';
      text += *p;
    }
    c->add(text.c_str(), 0, nullptr, nullptr, 0);
  }
  c->value(chosen >= 0 && chosen < n ? chosen : 0);
  return c;
}

Fl_Pack* aero_pack(int x, int y, int w, int h, const int (*pos)[4], int n, Fl_Button** buttons) {
  Fl_Pack* p = new Fl_Pack(x, y, w, h, "Active Aero data:");
  p->labelsize(12);
  p->align(FL_ALIGN_LEFT);
  for (int i = 0; i < n; ++i) {
    Fl_Button* b = new Fl_Round_Button(pos[i][0], pos[i][1], pos[i][2], pos[i][3], kSetNames[i]);
    b->type(FL_RADIO_BUTTON);
    b->down_box(FL_ROUND_DOWN_BOX);
    b->value(i == 0 ? 1 : 0);
    buttons[i] = b;
  }
  p->end();
  return p;
}

int pack_index(Fl_Button* const* buttons, int n) {
  for (int i = 0; i < n; ++i)
    if (buttons[i] != nullptr && buttons[i]->value()) return i;
  return 0;
}

}  // namespace tab_widgets
