// RangeGroup: the main window's Range tab - altitude and airspeed ranges,
// the choice of aero data set, plotted variables and method, the engine
// type with its specific fuel consumption and the masses, and the range
// chart. The tab copies values in and out; the application's range handler
// runs the computation and draws its rows.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Group;
class Fl_Pack;
class Fl_Progress;
class Fl_Value_Input;
class Fl_Value_Output;
class Fl_Widget;
class GRAPH2D_CLASS;

class RangeGroup : public Fl_Group {
 public:
  static constexpr int kEngineTypes = 4;
  // Typical SFC of "TURBO PROP", "TURBO JET", "PISTON PROP", "TURBO FAN".
  static const double kTypicalSFC[kEngineTypes];

  RangeGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~RangeGroup() override;

  int AeroSet() const;  // 0 first, 1 second, 2 both
  void ApplyAeroSet(int has_second_set);
  // Unit texts and typical SFC of the chosen engine type (the current SFC
  // too while "Use typical SFC" is checked).
  void ApplyEngineType();
  // "Use typical SFC": the current SFC takes the typical value and it and
  // its unit box become inactive; unchecked both are active.
  void ApplyTypicalSFC();
  // The unit choice is active for every X variable but "Mach".
  void ApplyXVariable();
  // "airspeed range from envelope" makes "Airspeed range" inactive.
  void ApplyEnvelopeRange();

  Fl_Progress* progress = nullptr;
  GRAPH2D_CLASS* graph = nullptr;
  Fl_Value_Input *h_min = nullptr, *h_max = nullptr, *h_step = nullptr;
  Fl_Group* airspeed_range = nullptr;
  Fl_Value_Input *v_min = nullptr, *v_max = nullptr, *v_step = nullptr;
  Fl_Check_Button* from_envelope = nullptr;
  Fl_Button* compute = nullptr;
  Fl_Pack* aero_pack = nullptr;
  Fl_Button* aero[3] = {};
  Fl_Choice *x_variable = nullptr, *unit = nullptr, *y_variable = nullptr, *method = nullptr;
  Fl_Choice* engine_type = nullptr;
  Fl_Check_Button* use_typical = nullptr;
  Fl_Value_Input* current_sfc = nullptr;
  Fl_Box *sfc_unit = nullptr, *typical_unit = nullptr;
  Fl_Value_Output* typical_sfc = nullptr;
  Fl_Value_Input *max_to_mass = nullptr, *fuel_mass = nullptr, *fuel_reserve = nullptr;

  // Set by "Compute", taken by the handler.
  int compute_requested = 0;

 private:
  static void OnHmin(Fl_Widget*, void* self);
  static void OnHmax(Fl_Widget*, void* self);
  static void OnVmin(Fl_Widget*, void* self);
  static void OnVmax(Fl_Widget*, void* self);
  static void OnEnvelope(Fl_Widget*, void* self);
  static void OnCompute(Fl_Widget*, void* self);
  static void OnXVariable(Fl_Widget*, void* self);
  static void OnEngineType(Fl_Widget*, void* self);
  static void OnTypical(Fl_Widget*, void* self);
};

// Keeps min <= max once the user has committed one of them (the tabs'
// inputs call back only on Enter, Tab or the focus leaving): a value on the
// wrong side of the other swaps the pair (order_range_pair).
void keep_min_max(Fl_Value_Input* changed, Fl_Value_Input* min, Fl_Value_Input* max);
