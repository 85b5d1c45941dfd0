// Moving values between arrays and the children of a widget group, and
// centring one window over another. A group handed to the radio and button
// functions holds buttons; one handed to the value functions holds valuators.
// A child of another kind is passed over (its slot still counts), and n
// larger than the number of children touches only the existing children.
#pragma once

#include <FL/Fl_Value_Input.H>

#include <string>

class Fl_Button;
class Fl_Group;
class Fl_Valuator;
class Fl_Window;

// Value 0 on every child button, then 1 on the child at index (when
// 0 <= index < children; otherwise every button stays cleared).
void radio_set_index(Fl_Group* group, int index);
// Index of the first child button whose value is set. When none is set, the
// first child is set and 0 returned; an empty group returns 0.
int radio_get_index(Fl_Group* group);

// The first min(n, children) valuators take / give the values.
void group_set_values(Fl_Group* group, const double* values, int n);
void group_get_values(Fl_Group* group, double* values, int n);
void group_set_values_int(Fl_Group* group, const int* values, int n);
// Valuator values truncated toward zero.
void group_get_values_int(Fl_Group* group, int* values, int n);

// The first min(n, children) buttons take / give the values.
void group_set_buttons(Fl_Group* group, const int* values, int n);
void group_get_buttons(Fl_Group* group, int* values, int n);

// A minimum and maximum pair after the user finished typing one of them:
// a minimum above its maximum (or a maximum below its minimum) swaps the
// two values, so the value typed is kept and the pair is in order. Equal
// values are left.
void order_range_pair(Fl_Valuator* minimum, Fl_Valuator* maximum);

// A value input that commits its entry only when it is finished (Enter,
// Tab, the focus leaving; the input's when() is set so), and whose entry is
// taken only when it is wholly a number inside the input's bounds: an empty
// field, text that is not a number or a value beyond the bounds is refused,
// the field shows its old value again and an alert names the field (its
// label, or its tooltip when the label holds no letter or is drawn in the
// symbol font), what was typed
// and the bounds. An accepted entry that changes the value sets it and
// calls the input's own callback as the toolkit does. Enter in the field
// then acts as the window's return button ("OK"), as it does elsewhere in
// the window: the value typed is taken first, so OK uses it (a refused
// entry leaves OK alone). Enter with nothing typed goes to OK at once.
void refuse_unusable_entries(Fl_Value_Input* input);
// The refusal of an entry (the alert's text); empty when text is one
// decimal number (a sign, digits with at most one point, an exponent;
// blanks around it) within [lo, hi] (either order). integer: the entry must
// be an integer. A comma, a hexadecimal form or text after the number is
// refused, never read as part of a number.
std::string value_entry_refusal(const char* label, const char* text, double lo, double hi, bool integer,
                                double kept);

// A value input whose text is not filtered as it is typed or pasted: every
// character shows, so the whole entry is judged when it is finished
// (refuse_unusable_entries) and "2,5" or "1e3x" is refused with an alert,
// not taken as 25 or 1000 with the characters the toolkit dropped.
class WHOLE_ENTRY_INPUT : public Fl_Value_Input {
 public:
  WHOLE_ENTRY_INPUT(int x, int y, int w, int h, const char* label = nullptr);
  int handle(int event) override;
  // Without a step the field shows every figure of its value up to ten
  // significant ones, not the toolkit's six: a mass of 9295.441 kg reads as
  // such, so a value typed from what the field shows is the value it holds.
  int format(char* buffer) override;
};

// The field's text becomes its value as the field formats it (its step
// gives the decimals), with nothing left to commit. A builder calls it once
// the step is set, so the field shows one format from its first opening on
// (setting a value equal to the one held leaves the text as it was).
void show_field_value(Fl_Value_Input* field);

// Every value input in group or below it shows its value again: an entry
// typed and not finished (no Enter, no Tab, the window closed meanwhile) is
// dropped, so the field shows what it holds.
void drop_unfinished_entries(Fl_Group* group);

// Escape and the window's close box act as its "Cancel" button, and all
// three are one Cancel: what was typed in a value input and not finished
// is dropped (quietly, however it reads; never taken when the window
// hides or the focus goes to "Cancel" under the mouse), then the button's
// callback runs, a main loop that polls the button sees it pressed
// (button_latch), and the window is hidden. A settings window opened again
// then shows the values in use, not what was left typed. cancel may be
// null for a window without a "Cancel" (closing it drops the unfinished
// entries and hides it). Call it after the button's callback is set: the
// button keeps that callback, run after the drop.
void close_as_cancel(Fl_Window* window, Fl_Button* cancel);

// Moves window so that its centre lies on the centre of reference (integer
// halves); its size stays.
void center_window(Fl_Window* window, Fl_Window* reference);
