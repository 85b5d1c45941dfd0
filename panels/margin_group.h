// The margins tab (MarginGroup): curve settings, the kind of margin plotted,
// the averaging rectangle with its outputs and the chart panel on which
// DATA_VIEW draws the stick-fixed static or controllability margin. Only the
// stick-fixed kinds are computed; the stick-free buttons and outputs stay
// inactive and are never written.
//
// Every range input, set button and kind button marks the X choice changed,
// which is the tab's recompute mark. Positions are relative to the tab's
// corner; the builder moves the tab to the position it is given.
#pragma once

#include <FL/Fl_Group.H>

#include "panels/range_pair.h"

class Fl_Box;
class Fl_Choice;
class Fl_Output;
class Fl_Pack;
class Fl_Round_Button;
class Fl_Value_Input;
class Fl_Value_Output;
class GRAPH2D_CLASS;

class MarginGroup : public Fl_Group {
 public:
  MarginGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~MarginGroup() override;

  Fl_Group* view_frame = nullptr;        // "Data view"
  Fl_Value_Input* alfa_min = nullptr;    // "Angle of attack range "  [deg]
  Fl_Value_Input* alfa_max = nullptr;    // ": "
  Fl_Value_Input* mach_min = nullptr;    // "Mach number range "
  Fl_Value_Input* mach_max = nullptr;    // ": "
  Fl_Choice* x_choice = nullptr;         // "Select "X" variable": 0 Mach number, 1 angle of attack
  Fl_Pack* set_pack = nullptr;           // "Active Aero data:"
  Fl_Round_Button* set_buttons[3] = {};  // "1st", "2nd", "Both"
  Fl_Group* kind_group = nullptr;        // "Graphs selection"
  Fl_Round_Button* kind_buttons[4] = {}; // kinds 0..3 (1 and 3 inactive)
  Fl_Value_Input* alfa_min_a = nullptr;  // averages: "Angle of attack range "
  Fl_Value_Input* alfa_max_a = nullptr;  // ":"
  Fl_Value_Input* mach_min_a = nullptr;  // "Mach number range "
  Fl_Value_Input* mach_max_a = nullptr;  // ":"
  Fl_Value_Output* static_fixed[2] = {};   // "stick fixed:" columns 1st, 2nd
  Fl_Value_Output* static_free[2] = {};    // "stick free:" (inactive)
  Fl_Value_Output* control_fixed[2] = {};  // controllability, stick fixed
  Fl_Value_Output* control_free[2] = {};   // (inactive)
  Fl_Output* set1_name = nullptr;        // "1st:"
  Fl_Output* set2_name = nullptr;        // "2nd:" (hidden without a second set)
  Fl_Group* graph_group = nullptr;
  GRAPH2D_CLASS* graph = nullptr;        // "graph", the resizable part

 private:
  RANGE_PAIR pairs_[4];
  static void OnMark(Fl_Widget*, void* tab);
};
