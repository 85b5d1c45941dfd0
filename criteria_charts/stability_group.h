// StabilityGroup: the main window's stability tab. Inputs of the stability
// analysis (airspeed and altitude grid [m/s, m], one-point case, aileron
// deflection for the roll test [deg], closed-loop switches, aero data set,
// airspeed type), its buttons, the chart window with its title and view
// buttons, and the lists that choose which of the 40 charts of
// CRITERIA_CHARTS is drawn. The tab computes nothing: its callbacks keep
// the inputs consistent, and the application's stability handler reads the
// widgets once per main-loop pass through the operations below.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Box;
class Fl_Button;
class Fl_Choice;
class Fl_Pack;
class Fl_Value_Input;
class Fl_Widget;
class OUT_WINDOW;
class Plot2D;

class StabilityGroup : public Fl_Group {
 public:
  static constexpr int kMotions = 6;
  static constexpr int kCharacteristics = 11;
  static constexpr int kTrimItems = 7;

  StabilityGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~StabilityGroup() override;

  // The aircraft-class descriptions shown by "?".
  static const char* ClassDescription();

  // ------------------------------------------------ read by the handler
  // Chart kind: 0 criteria, 1 characteristics, 2 trim results.
  int ChartKind() const;
  int Motion() const;                // 0 phugoid .. 5 roll-spiral
  int Characteristic() const;        // 0..10
  int TrimItem() const;              // 0..6
  int AircraftClass() const;         // 0..3 for Class I..IV
  // The chart index of CRITERIA_CHARTS that the lists choose.
  int ChartIndex() const;
  int SpeedKind() const;             // 0 TAS, 1 EAS, 2 CAS, 3 Mach
  int SpeedUnit() const;             // 0 m/s, 1 km/h, 2 knots, 3 [-]
  int Fitting() const;               // 0 "Default", 1 "To data"
  int Background() const;            // 0 "Black", 1 "White"
  int AeroSet() const;               // 0 first, 1 second, 2 both
  int AirspeedType() const;          // 0 TAS, 1 CAS

  // ------------------------------------------------ per-pass adjustments
  // "Mach" selects the unit "[-]" and freezes the unit choice; any other
  // speed frees it and turns a "[-]" selection back into "m/s".
  void ApplySpeedChoice();
  // Shows the list of the chosen chart kind (for criteria only the choice
  // of the chosen motion); characteristics and trim charts fix "Fitting" at
  // "Default".
  void ShowChartLists();
  // The "Select 'X' variable" group is active only for a speed axis.
  void SetSpeedAxis(int has_speed_axis);
  // Thrust or path-angle trim chart by the aircraft's power unit.
  void SetPowerUnit(int status);
  // Aero set: without a second set "1st" and inactive; with "Both" the
  // closed-loop switches are cleared and inactive, otherwise active.
  void ApplyAeroSet(int has_second_set);
  // While a zoom or pan button is down, one step per pass on the chart's
  // counter; a quick click (press and release between two passes), one step.
  void ApplyViewButtons();
  // Class descriptions into the text window (cleared first), then shown.
  void ShowClassDescription();

  void draw() override;

  // Widgets (owned by the group).
  Fl_Box* title_box = nullptr;
  Plot2D* chart = nullptr;
  Fl_Button *x_grid = nullptr, *y_grid = nullptr, *legend = nullptr;
  Fl_Pack* background_pack = nullptr;
  Fl_Button *black = nullptr, *white = nullptr;
  Fl_Pack* fitting_pack = nullptr;
  Fl_Button *fit_default = nullptr, *fit_data = nullptr;
  Fl_Button* view_reset = nullptr;
  Fl_Button *pan_up = nullptr, *zoom_y_in = nullptr, *zoom_y_out = nullptr, *pan_down = nullptr;
  Fl_Button *pan_left = nullptr, *zoom_x_out = nullptr, *zoom_x_in = nullptr, *pan_right = nullptr;
  Fl_Value_Input *v_min = nullptr, *v_max = nullptr, *v_step = nullptr;
  Fl_Value_Input *h_min = nullptr, *h_max = nullptr, *h_step = nullptr;
  Fl_Value_Input *aileron = nullptr, *v_point = nullptr, *h_point = nullptr;
  Fl_Button* lqr = nullptr;
  Fl_Button* pilot[3] = {};  // pitch, roll, yaw
  Fl_Button* sas[3] = {};
  Fl_Pack* aero_pack = nullptr;
  Fl_Button* aero[3] = {};  // "1st", "2nd", "Both"
  Fl_Pack* airspeed_pack = nullptr;
  Fl_Button* airspeed[2] = {};  // "TAS", "CAS"
  Fl_Button *start = nullptr, *show_results = nullptr, *compute_point = nullptr, *show_point = nullptr;
  Fl_Pack* kind_pack = nullptr;
  Fl_Button* kind[3] = {};
  Fl_Group* criteria_group = nullptr;
  Fl_Choice* class_choice = nullptr;
  Fl_Button* class_help = nullptr;
  Fl_Pack* motion_pack = nullptr;
  Fl_Button* motion[kMotions] = {};
  Fl_Choice* criterion[kMotions] = {};
  Fl_Pack* characteristics_pack = nullptr;
  Fl_Button* characteristic[kCharacteristics] = {};
  Fl_Pack* trim_pack = nullptr;
  Fl_Button* trim[kTrimItems] = {};
  Fl_Group* select_x = nullptr;
  Fl_Choice *speed_choice = nullptr, *unit_choice = nullptr;

  // The results text window for "?" (not owned; set by the application).
  OUT_WINDOW* text_window = nullptr;

 private:
  static void OnVmin(Fl_Widget*, void* self);
  static void OnVmax(Fl_Widget*, void* self);
  static void OnHmin(Fl_Widget*, void* self);
  static void OnHmax(Fl_Widget*, void* self);
  static void OnLqr(Fl_Widget*, void* self);
  static void OnLoopSwitch(Fl_Widget*, void* self);
  static void OnClassHelp(Fl_Widget*, void* self);
  static void OnViewReset(Fl_Widget*, void* self);
  static void OnFitting(Fl_Widget*, void* self);
  void ResetView();
};
