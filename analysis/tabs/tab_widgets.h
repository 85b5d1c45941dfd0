// Small builders of the widgets the envelope, range and turn tabs share:
// framed groups, value inputs and outputs, choices, radio packs. Each adds
// its widget to the group being built and returns it.
#pragma once

class Fl_Box;
class Fl_Button;
class Fl_Choice;
class Fl_Group;
class Fl_Pack;
class Fl_Value_Input;
class Fl_Value_Output;

namespace tab_widgets {

// Highest altitude a tab's altitude field takes [m] (the altitude ranges of
// the Turn and Range tabs start at 5000 m and go up to it).
constexpr double kHighestAltitude_m = 30000.0;

// A group drawn as an engraved frame, its label above its top left corner.
Fl_Group* frame(int x, int y, int w, int h, const char* label);
// A value input that takes its value, and calls its callback, only when the
// entry is committed (Enter, Tab, the focus leaving it), never while a
// number is being typed; an entry that is empty, not wholly one number
// ("2,5", "0x10", "1e3x": every character typed shows) or outside [lo, hi]
// is refused and the old value kept (WHOLE_ENTRY_INPUT,
// refuse_unusable_entries).
Fl_Value_Input* input(int x, int y, int w, int h, const char* label, double lo, double hi, double step,
                      double value);
// An output with its label above.
Fl_Value_Output* output(int x, int y, int w, int h, const char* label, double step);
// A choice with its items ('|'-free texts), the first chosen unless chosen.
Fl_Choice* choice(int x, int y, int w, int h, const char* label, const char* const* items, int n, int chosen);
// "Active Aero data:" pack of round radio buttons at the given positions;
// buttons[0] on.
Fl_Pack* aero_pack(int x, int y, int w, int h, const int (*pos)[4], int n, Fl_Button** buttons);
// Index of the button that is on (0 when none).
int pack_index(Fl_Button* const* buttons, int n);

}  // namespace tab_widgets
