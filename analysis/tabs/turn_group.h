// TurnGroup: the main window's Turn tab - one regular turn at the three
// sliders' altitude, airspeed and roll angle, the minimum-radius table over
// the altitude and airspeed ranges under a load-factor limit, the
// fixed-roll-angle table at one altitude, and the turn chart with its two
// "Show" switches. The tab copies values in and out; the application's turn
// handler runs the turns.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Button;
class Fl_Choice;
class Fl_Pack;
class Fl_Progress;
class Fl_Value_Input;
class Fl_Value_Output;
class Fl_Value_Slider;
class Fl_Widget;
class GRAPH2D_CLASS;

class TurnGroup : public Fl_Group {
 public:
  TurnGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~TurnGroup() override;

  int AeroSet() const;  // 0 first, 1 second, 2 both
  void ApplyAeroSet(int has_second_set);

  Fl_Progress* progress = nullptr;
  Fl_Value_Slider *altitude = nullptr, *airspeed = nullptr, *roll = nullptr;
  Fl_Button* compute_turn = nullptr;
  Fl_Value_Output *radius = nullptr, *gz = nullptr, *half_turn = nullptr, *eas = nullptr, *mach = nullptr;
  Fl_Button* thrust_too_large = nullptr;
  GRAPH2D_CLASS* graph = nullptr;
  Fl_Value_Input *h_min = nullptr, *h_max = nullptr, *h_step = nullptr;
  Fl_Value_Input *v_min = nullptr, *v_max = nullptr, *v_step = nullptr;
  Fl_Value_Input* gz_limit = nullptr;
  Fl_Button *show_min = nullptr, *compute_min = nullptr;
  Fl_Pack* aero_pack = nullptr;
  Fl_Button* aero[3] = {};
  Fl_Choice *x_variable = nullptr, *y_variable = nullptr;
  Fl_Value_Input* fixed_altitude = nullptr;
  Fl_Value_Input* phi[3] = {};
  Fl_Button *show_fixed = nullptr, *compute_fixed = nullptr;

  // Set by the three "Compute" buttons, taken by the handler.
  int turn_requested = 0, min_requested = 0, fixed_requested = 0;

 private:
  static void OnHmin(Fl_Widget*, void* self);
  static void OnHmax(Fl_Widget*, void* self);
  static void OnVmin(Fl_Widget*, void* self);
  static void OnVmax(Fl_Widget*, void* self);
  static void OnShowMin(Fl_Widget*, void* self);
  static void OnShowFixed(Fl_Widget*, void* self);
  static void OnComputeTurn(Fl_Widget*, void* self);
  static void OnComputeMin(Fl_Widget*, void* self);
  static void OnComputeFixed(Fl_Widget*, void* self);
};
