// The propulsion tab (PropulsionGroup): the names of the propulsion
// configuration file and of the thrust file with their load and save
// buttons, the kind of propulsion data, the engine type and the parameters
// of the engine model, the number of engines with one EngineGroup panel per
// engine (four panels), the ranges of the thrust computation, and the chart
// on which THRUST_GRAPH draws the thrust table.
//
// The tab computes nothing: its buttons raise request flags that the
// propulsion transfer serves on its next pass ("Compute thrust", "Apply" and
// "Default" are polled). Positions are relative to the tab's corner; the
// builder moves the tab to the position it is given.
#pragma once

#include <FL/Fl_Group.H>

#include <cstdint>

#include "panels/range_pair.h"

class EngineGroup;
class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Counter;
class Fl_Multiline_Output;
class Fl_Output;
class Fl_Pack;
class Fl_Round_Button;
class Fl_Value_Input;
class GRAPH2D_CLASS;

// The tab's [Propulsion] settings as they were last put to use: at a data
// load, "Apply", "Default" or a thrust computation. Entries typed since
// then and never used give way to them when another aircraft is loaded.
struct PROPULSION_SETTINGS {
  int data_kind = 2, engine_type = 1, symmetric = 1;
  double power_factor = 0, thrust_factor = 0, bypass1 = 0, bypass2 = 0, max_power = 0, max_thrust = 0;
  double v_range[3] = {}, h_range[3] = {};
};

class PropulsionGroup : public Fl_Group {
 public:
  static constexpr int kPanels = 4;  // engine panels of the tab
  // Kinds of propulsion data ("Propulsion data" index).
  enum { DATA_NONE = 0, DATA_EXTERNAL = 1, DATA_USER = 2 };

  PropulsionGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~PropulsionGroup() override;

  // Activity of the widgets for the kind of propulsion data (0, 1 or 2).
  void SetDataMode(int kind);
  // Panels 2..4 inactive, then panels 2..n active (panel 1 untouched).
  void ActivatePanels(int n);

  // ---- request flags (0 when built)
  int32_t iLoadConfig = 0;   // configuration file "Load"
  int32_t iLoadThrust = 0;   // thrust file "Load"
  int32_t iSaveConfig = 0;   // configuration file "Save (as)"
  int32_t iSaveThrust = 0;   // thrust file "Save (as)"
  EngineGroup* engines[kPanels] = {};
  int32_t iChanged = 0;      // the thrust curves must be recomputed
  int32_t iEngines = 0;      // the aircraft's engine count, restored by SetDataMode
  PROPULSION_SETTINGS used;  // the settings last put to use (see the struct)
  bool bUsedKept = false;    // used holds them (false until the first pass with data)

  // ---- widgets
  Fl_Group* engines_group = nullptr;  // engine panels and chart
  GRAPH2D_CLASS* graph = nullptr;     // "graph", hidden until "Show thrust"
  Fl_Group* files_panel = nullptr;    // "Propulsion data files:"
  Fl_Group* file_group = nullptr;     // the file fields and their buttons
  Fl_Output* config_file = nullptr;   // "Propulsion configuration file:"
  Fl_Output* thrust_file = nullptr;   // "Thrust file:"
  Fl_Button* load_config = nullptr;
  Fl_Button* save_config = nullptr;
  Fl_Button* load_thrust = nullptr;
  Fl_Button* save_thrust = nullptr;
  Fl_Box* separator = nullptr;        // "  Thrust computation parameters:"
  Fl_Value_Input* ma_min = nullptr;   // "Airspeed range (Ma):   Ma min"
  Fl_Value_Input* ma_max = nullptr;   // "Ma max"
  Fl_Value_Input* ma_step = nullptr;  // "Ma step"
  Fl_Value_Input* h_min = nullptr;    // "Altitude range:      H min [m]"
  Fl_Value_Input* h_max = nullptr;    // "H max [m]"
  Fl_Value_Input* h_step = nullptr;   // "H step [m]"
  Fl_Button* compute_button = nullptr;  // "Compute thrust"
  Fl_Button* show_button = nullptr;     // "Show thrust" (toggle)
  Fl_Pack* data_pack = nullptr;         // "Propulsion data"
  Fl_Round_Button* data_buttons[3] = {};  // "NO propulsion", "External data", "User defined"
  Fl_Group* config_group = nullptr;     // "Propulsion configuration"
  Fl_Value_Input* power_factor = nullptr;  // "Altitude power factor:     "
  Fl_Multiline_Output* engine_factor_text = nullptr;
  Fl_Value_Input* max_power = nullptr;     // "Maximum power [kW]:    "
  Fl_Value_Input* bypass_a = nullptr;      // "By-pass ratio:       " (ByPass2)
  Fl_Value_Input* bypass_b = nullptr;      // ": " (ByPass1)
  Fl_Value_Input* thrust_factor = nullptr; // "Altitude thrust factor: "
  Fl_Value_Input* max_thrust = nullptr;    // "Maximum thrust (H=0, Ma=0) [N]:"
  Fl_Pack* type_pack = nullptr;            // "Engines Type:"
  Fl_Round_Button* type_buttons[4] = {};   // turbo prop, turbo jet, piston propeller, turbo fan
  Fl_Group* engines_frame = nullptr;       // "Engines"
  Fl_Counter* counter = nullptr;           // "Number of Engines:"
  Fl_Check_Button* symmetric = nullptr;    // "Symmetrical configuration."
  Fl_Button* default_button = nullptr;     // "Default"
  Fl_Button* apply_button = nullptr;       // "Apply"

 private:
  RANGE_PAIR mach_pair_, altitude_pair_;
  static void OnLoadConfig(Fl_Widget*, void* tab);
  static void OnSaveConfig(Fl_Widget*, void* tab);
  static void OnLoadThrust(Fl_Widget*, void* tab);
  static void OnSaveThrust(Fl_Widget*, void* tab);
  static void OnCompute(Fl_Widget*, void* tab);
  static void OnShow(Fl_Widget*, void* tab);
  static void OnCounter(Fl_Widget*, void* tab);
  static void OnDataKind(Fl_Widget*, void* tab);
};
