// SaveOpt: one result set's group of choices in "Select results to save ...":
// whether the set is saved at all, and which result groups (stability,
// envelope, turn, range) of it. Unticking the first check greys the four
// group checks without changing them. The application copies the five
// states to and from the configuration; the group holds no data itself.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Check_Button;
class Fl_Pack;

class SaveOpt : public Fl_Group {
 public:
  // Builds the children relative to (0, 0), then moves to (x, y).
  SaveOpt(int x, int y, int w, int h, const char* label = nullptr);
  ~SaveOpt() override = default;

  // The set switch changed: the group checks follow its state.
  void ApplySetSwitch();

  Fl_Check_Button* set_switch = nullptr;  // "select results for data set to save"
  Fl_Pack* groups = nullptr;              // the four group checks
  Fl_Check_Button* stability = nullptr;
  Fl_Check_Button* envelope = nullptr;
  Fl_Check_Button* turn = nullptr;
  Fl_Check_Button* range = nullptr;
};
