// The "Data" tab (DataGroup): the choices and ranges with which the user
// picks one of the twenty aerodynamic coefficients or derivatives of the
// loaded aircraft, the data set or sets and the x variable, and the chart
// panel on which DATA_VIEW draws the curves. The tab computes nothing: the
// view fills and reads its choices, the data-view refresh decides when to
// rebuild and the configuration transfer copies its settings.
//
// Positions are relative to the tab's corner; the builder moves the tab to
// the position it is given (the main window passes 1, 32, 1022 x 711).
#pragma once

#include <FL/Fl_Group.H>

#include "aircraft_data/tab_data.h"
#include "panels/range_pair.h"

class Fl_Choice;
class Fl_Pack;
class Fl_Round_Button;
class Fl_Value_Input;
class GRAPH2D_CLASS;

class DataGroup : public Fl_Group {
 public:
  DataGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~DataGroup() override;

  Fl_Group* data_frame = nullptr;          // "Data": its label names the data shown
  Fl_Choice* item_choice = nullptr;        // "Select aerodynamic data:"
  Fl_Choice* x_choice = nullptr;           // "Select "X" variable"
  Fl_Choice* y_choice = nullptr;           // "Select "Y" variable"
  Fl_Value_Input* x_min = nullptr;         // "X var range "
  Fl_Value_Input* x_max = nullptr;         // ": "
  Fl_Value_Input* y_min = nullptr;         // "Y var range "
  Fl_Value_Input* y_max = nullptr;         // ": "
  Fl_Pack* set_pack = nullptr;             // "Active Aero data:"
  Fl_Round_Button* set_buttons[3] = {};    // "1st", "2nd", "Both"
  Fl_Group* graph_group = nullptr;         // holds the chart, the resizable part
  GRAPH2D_CLASS* graph = nullptr;          // "graph"
  // The variables whose values the two range pairs hold (flight-variable
  // codes): the X pair starts as a Mach range, the Y pair as an angle of
  // attack range in degrees. DATA_VIEW gives a pair the default range of a
  // new variable when the variable it limits changes.
  int x_range_var = FV_MACH;
  int y_range_var = FV_ALPHA_DEG;

 private:
  RANGE_PAIR x_range_, y_range_;
  static void OnSetButton(Fl_Widget*, void* tab);
};
