// Small builders shared by the control, environment and setup windows:
// each creates one widget of the kind those windows use at a fixed
// rectangle, with its range, step and initial value, inside the group
// being built. The callbacks that hide a window ("OK", "Cancel") live here
// too. Toolkit only; no settings are read or written.
#pragma once

class Fl_Button;
class Fl_Counter;
class Fl_Group;
class Fl_Value_Input;
class Fl_Value_Output;
class Fl_Value_Slider;
class Fl_Widget;

namespace panel_parts {

// Value output (bold text when bold) with range and step; value 0 unless
// given.
Fl_Value_Output* value_output(int x, int y, int w, int h, const char* label, double lo, double hi, double step,
                              bool bold, double initial = 0.0);
// Value input with bold text, range, step and initial value.
Fl_Value_Input* value_input(int x, int y, int w, int h, const char* label, double lo, double hi, double step,
                            double initial);
// Horizontal slider with a value box and a thin sunken box, step 1.
Fl_Value_Slider* hor_value_slider(int x, int y, int w, int h, const char* label, double lo, double hi,
                                  double initial, int label_size, int align);
// Counter with the label at its left and bold text, step 1.
Fl_Counter* dms_counter(int x, int y, int w, int h, const char* label, double hi, double large_step,
                        double initial);
// Plain button of type (FL_TOGGLE_BUTTON, FL_RADIO_BUTTON ...) with value.
Fl_Button* typed_button(int x, int y, int w, int h, const char* label, int type, int value);
// "OK", "Apply" and "Cancel", 72 x 24 with label size 12, at y; "OK" and
// "Cancel" hide the window they are in, "Apply" has no callback.
void dialog_buttons(int y, int x_ok, int x_apply, int x_cancel, Fl_Button** ok, Fl_Button** apply,
                    Fl_Button** cancel);
// Group of an angle in degrees, minutes, seconds and hundredths: counters
// 170 x 20 ("DEG" 0..deg_max with large step 30; "MIN", "SEC" 0..59 and
// "HDR" 0..99 with large step 10) at x + 2, one under the other from y, and
// the two hemisphere radio buttons 20 x 20 at x + 172 beside the first and
// the last counter; first_on picks the one set. Label size 12, above the
// top left corner.
struct DMS_GROUP {
  Fl_Group* group = nullptr;
  Fl_Button* first = nullptr;   // "E" or "N"
  Fl_Button* second = nullptr;  // "W" or "S"
  Fl_Counter* deg = nullptr;
  Fl_Counter* min = nullptr;
  Fl_Counter* sec = nullptr;
  Fl_Counter* hdr = nullptr;
};
DMS_GROUP dms_group(int x, int y, const char* label, const char* first, const char* second, bool first_on,
                    double deg_max, double deg_initial);
// Group of radio buttons in one row: n buttons w x h at xs[i], y; the first
// set. The group's label goes where align says.
Fl_Group* radio_row(int x, int y, int w, int h, const char* label, int align, int n, const char* const* labels,
                    const int* xs, int bw, int bh, int by);

// Callback that hides the window of the widget.
void hide_window_cb(Fl_Widget* widget, void*);

// Code the main loop posts for a window's held buttons: store when "OK" or
// "Apply" is down, restore when "Cancel" is down (it wins over the others,
// being looked at last); otherwise pending unchanged.
int polled_code(const Fl_Button* ok, const Fl_Button* apply, const Fl_Button* cancel, int store_code,
                int restore_code, int pending);

}  // namespace panel_parts
