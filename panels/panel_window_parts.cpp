/*
 * Helpers in panel_parts that create and configure FLTK widgets for panel windows, plus the
 * OK/Apply/Cancel pattern. Each widget is made with new in whatever group is current, so callers
 * use them between a group's begin and end. dms_group returns its widget pointers by value in a
 * DMS_GROUP, and polled_code turns latched button presses into a pending code.
 */
#include "panels/panel_window_parts.h"

#include <initializer_list>

#include <FL/Fl_Button.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>

#include "foundation/gui/button_latch.h"
#include "foundation/gui/widget_helpers.h"

namespace panel_parts {

Fl_Value_Output* value_output(int x, int y, int w, int h, const char* label, double lo, double hi, double step,
                              bool bold, double initial) {
  Fl_Value_Output* o = new Fl_Value_Output(x, y, w, h, label);
  o->bounds(lo, hi);
  o->step(step);
  if (bold) o->textfont(FL_HELVETICA_BOLD);
  o->value(initial);
  return o;
}

Fl_Value_Input* value_input(int x, int y, int w, int h, const char* label, double lo, double hi, double step,
                            double initial) {
  Fl_Value_Input* o = new Fl_Value_Input(x, y, w, h, label);
  o->bounds(lo, hi);
  o->step(step);
  o->textfont(FL_HELVETICA_BOLD);
  o->value(initial);
  show_field_value(o);
  return o;
}

// Whole-number steps; align is passed as an int and cast to Fl_Align.
Fl_Value_Slider* hor_value_slider(int x, int y, int w, int h, const char* label, double lo, double hi,
                                  double initial, int label_size, int align) {
  Fl_Value_Slider* o = new Fl_Value_Slider(x, y, w, h, label);
  o->type(FL_HOR_SLIDER);
  o->box(FL_THIN_DOWN_BOX);
  o->bounds(lo, hi);
  o->step(1);
  o->value(initial);
  o->labelsize(label_size);
  o->align(static_cast<Fl_Align>(align));
  return o;
}

// Lower bound 0 and single step 1; the arrows with the large step move by large_step, e.g. 10 for
// minutes in 0..59.
Fl_Counter* dms_counter(int x, int y, int w, int h, const char* label, double hi, double large_step,
                        double initial) {
  Fl_Counter* o = new Fl_Counter(x, y, w, h, label);
  o->align(FL_ALIGN_LEFT);
  o->textfont(FL_HELVETICA_BOLD);
  o->bounds(0, hi);
  o->step(1);
  o->lstep(large_step);
  o->value(initial);
  return o;
}

Fl_Button* typed_button(int x, int y, int w, int h, const char* label, int type, int value) {
  Fl_Button* o = new Fl_Button(x, y, w, h, label);
  o->type(static_cast<uchar>(type));
  // A set radio button shows white.
  if (type == FL_RADIO_BUTTON) o->selection_color(FL_WHITE);  // the set one stands out
  o->value(value);
  return o;
}

// A 193×80 group: four counters stacked 20 apart (DEG at y, MIN y+20, SEC y+40, HDR y+60), with
// radio buttons to the right of the top and bottom rows. first_on picks which one starts set.
DMS_GROUP dms_group(int x, int y, const char* label, const char* first, const char* second, bool first_on,
                    double deg_max, double deg_initial) {
  DMS_GROUP g;
  g.group = new Fl_Group(x, y, 193, 80, label);
  g.group->labelsize(12);
  g.group->align(FL_ALIGN_TOP_LEFT);
  g.first = typed_button(x + 172, y, 20, 20, first, FL_RADIO_BUTTON, first_on ? 1 : 0);
  g.second = typed_button(x + 172, y + 60, 20, 20, second, FL_RADIO_BUTTON, first_on ? 0 : 1);
  g.deg = dms_counter(x + 2, y, 170, 20, "DEG", deg_max, 30, deg_initial);
  g.min = dms_counter(x + 2, y + 20, 170, 20, "MIN", 59, 10, 0);
  g.sec = dms_counter(x + 2, y + 40, 170, 20, "SEC", 59, 10, 0);
  g.hdr = dms_counter(x + 2, y + 60, 170, 20, "HDR", 99, 10, 0);
  g.group->end();
  return g;
}

// xs and labels must hold n entries each; the first button starts set, the rest off.
Fl_Group* radio_row(int x, int y, int w, int h, const char* label, int align, int n, const char* const* labels,
                    const int* xs, int bw, int bh, int by) {
  Fl_Group* g = new Fl_Group(x, y, w, h, label);
  g->align(static_cast<Fl_Align>(align));
  for (int i = 0; i < n; ++i) typed_button(xs[i], by, bw, bh, labels[i], FL_RADIO_BUTTON, i == 0 ? 1 : 0);
  g->end();
  return g;
}

// Nothing happens when the widget is in no window.
void hide_window_cb(Fl_Widget* widget, void*) {
  if (Fl_Window* w = widget->window()) w->hide();
}

// Only OK and Cancel hide the window; Apply gets no callback.
void dialog_buttons(int y, int x_ok, int x_apply, int x_cancel, Fl_Button** ok, Fl_Button** apply,
                    Fl_Button** cancel) {
  *ok = new Fl_Button(x_ok, y, 72, 24, "OK");
  *apply = new Fl_Button(x_apply, y, 72, 24, "Apply");
  *cancel = new Fl_Button(x_cancel, y, 72, 24, "Cancel");
  for (Fl_Button* b : {*ok, *apply, *cancel}) b->labelsize(12);
  (*ok)->callback(hide_window_cb);
  (*cancel)->callback(hide_window_cb);
}

// Cancel is checked last, so it wins when pressed in the same pass as OK or Apply; with no press,
// pending comes back unchanged. E.g. pending 0 with OK pressed gives store_code, with OK and
// Cancel restore_code.
int polled_code(const Fl_Button* ok, const Fl_Button* apply, const Fl_Button* cancel, int store_code,
                int restore_code, int pending) {
  if (button_latch::pressed(ok) || button_latch::pressed(apply)) pending = store_code;
  if (button_latch::pressed(cancel)) pending = restore_code;
  return pending;
}

}  // namespace panel_parts
