// MainWindow: the main program's window and the shell's dialogs, built the
// way an interface designer builds them - one constructor makes every widget
// at fixed coordinates and keeps a pointer to each widget other code reads
// or writes. It holds no aircraft data and no results: the application
// object (TARN_MAIN) copies values between these widgets, the configuration
// and the data on every pass of its loop.
//
// The window is a fixed frame: the menu bar on top, a tab area in which one
// tab group (or the background picture) is visible at a time, the status bar
// at the bottom. There is no tab bar; menu items switch the visible group.
// Geometry in pixels, window coordinates. Main thread only.
#pragma once

#include <vector>

class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Double_Window;
class CtrlParamGroup;
class DataGroup;
class LQRgroup;
class PilotParamGroup;
class SASParamGroup;
class EnvelopeGroup;
class RangeGroup;
class TurnGroup;
class Fl_Group;
class PropulsionGroup;
class Fl_Image;
class Fl_Input;
class Fl_Light_Button;
class Fl_Menu_Item;
class Fl_Multiline_Output;
class Fl_Output;
class Fl_Pack;
class Fl_Progress;
class Fl_RGB_Image;
class Fl_Return_Button;
class Fl_Round_Button;
class Fl_Tile;
class Fl_Value_Input;
class Fl_Value_Output;
class Fl_Value_Slider;
class Fl_Widget;
class Fl_Window;
class MENU_BAR;
class MarginGroup;
class SaveOpt;
class ResultsGroup;
class SymulGroup;
class StabilityGroup;

class MainWindow {
 public:
  // Every tab group (and the background box) covers this area.
  static constexpr int kTabX = 1, kTabY = 32, kTabW = 1022, kTabH = 711;
  static constexpr int kWindowW = 1020, kWindowH = 765;
  static constexpr int kMinW = 1024, kMinH = 768;
  static constexpr int kTabCount = 13;

  // Builds the window with all children and every dialog, each hidden.
  // headless: for a run without a display - no window is placed under the
  // mouse and no visual is asked for, so nothing opens the display.
  explicit MainWindow(bool headless = false);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Hides the thirteen tab groups and the background box.
  void HideTabs();
  // Hides every tab, then shows this group (one of the tab groups, or the
  // background box) and redraws it.
  void ShowTab(Fl_Widget* tab);
  // Shows the main window; argc 1 keeps the toolkit from reading options.
  void Show(int argc, char** argv);
  // Image formats, the RGB visual, the About picture and credits, the
  // tooltip size.
  void SetAboutContents();
  // Places the dialog centred on the main window (integer halves; the
  // dialog keeps its size) and shows it.
  void ShowCentred(Fl_Window* dialog);

  // ---- test-flight dialog rules
  // "Disturbance type" changed: activity of the test widgets, the preset.
  void ApplyDisturbanceType();
  // Fills the preset of the chosen standard test when the disturbance type
  // is "standard test"; otherwise nothing.
  void FillTestPreset();
  // The background picture, made on the first call (PNG from memory).
  static Fl_Image* Background();

  // Close request: the process ends at once with status 0 (no teardown,
  // nothing saved). Escape reaching the window is ignored.
  static void OnMainWindow(Fl_Widget* widget, void* data);

  // ---- the main window, in build order
  Fl_Double_Window* main_window = nullptr;
  Fl_Group* tab_area = nullptr;
  Fl_Box* background = nullptr;
  MENU_BAR* menu_bar = nullptr;
  // The tab groups.
  Fl_Group* stability_tab = nullptr;  // the Stability tab (stability_group)
  StabilityGroup* stability_group = nullptr;
  Fl_Group* simulation_tab = nullptr;
  Fl_Group* envelope_tab = nullptr;
  Fl_Group* turn_tab = nullptr;
  Fl_Group* results_tab = nullptr;
  Fl_Group* lqr_tab = nullptr;
  Fl_Group* data_tab = nullptr;        // the Data tab (data_group)
  Fl_Group* propulsion_tab = nullptr;  // the propulsion tab (propulsion_group)
  DataGroup* data_group = nullptr;
  PropulsionGroup* propulsion_group = nullptr;
  LQRgroup* lqr_group = nullptr;          // the LQR tab (lqr_tab)
  PilotParamGroup* pilot_group = nullptr; // the pilot tab (pilot_tab)
  SASParamGroup* sas_group = nullptr;     // the SAS tab (sas_tab)
  CtrlParamGroup* fcs_group = nullptr;    // the basic FCS tab (fcs_tab)
  Fl_Tile* status_bar = nullptr;
  Fl_Group* margins_tab = nullptr;  // the Margins tab (margin_group)
  MarginGroup* margin_group = nullptr;
  Fl_Group* pilot_tab = nullptr;
  Fl_Group* sas_tab = nullptr;
  Fl_Group* fcs_tab = nullptr;
  Fl_Group* range_tab = nullptr;
  // The tabs built here, typed (the same objects as their tab groups).
  SymulGroup* symul_group = nullptr;       // simulation_tab
  ResultsGroup* results_group = nullptr;   // results_tab
  EnvelopeGroup* envelope_group = nullptr; // envelope_tab
  TurnGroup* turn_group = nullptr;         // turn_tab
  RangeGroup* range_group = nullptr;       // range_tab

  // The main window and every dialog window (the program keeps them to the
  // end; a test that builds several main windows deletes them).
  std::vector<Fl_Window*> Windows() const;

  // The tab groups in the order HideTabs hides them.
  Fl_Group* const* Tabs() const { return tabs_; }

  // ---- menu items whose flags change at run time (in the bar's own copy
  // of the menu tree)
  Fl_Menu_Item* mi_aero_data = nullptr;        // "Aerodynamic data ..."
  Fl_Menu_Item* mi_aero_type = nullptr;        // "Aero data type"
  Fl_Menu_Item* mi_interpolation = nullptr;    // "Data interpolation options ..."
  Fl_Menu_Item* mi_aero_report = nullptr;      // "Aero data report ..."
  Fl_Menu_Item* mi_check_data = nullptr;       // "Check data options ..."
  Fl_Menu_Item* mi_propulsion = nullptr;       // "Propulsion data ..."
  Fl_Menu_Item* mi_grid_default = nullptr;     // "Grid data" > "Default"
  Fl_Menu_Item* mi_grid_select = nullptr;      // "Grid data" > "Select grid file ..."
  Fl_Menu_Item* mi_simulation = nullptr;       // "Simulation" sub-menu
  Fl_Menu_Item* mi_control_device = nullptr;   // "Flight control device"
  Fl_Menu_Item* mi_device_auto = nullptr;
  Fl_Menu_Item* mi_device_keyboard = nullptr;
  Fl_Menu_Item* mi_device_joystick = nullptr;
  Fl_Menu_Item* mi_gyro = nullptr;             // "Turn gyro effect on"
  Fl_Menu_Item* mi_run_simulation = nullptr;
  Fl_Menu_Item* mi_show_results = nullptr;
  Fl_Menu_Item* mi_stability = nullptr;        // "Stability" sub-menu
  Fl_Menu_Item* mi_eigenvalues = nullptr;
  Fl_Menu_Item* mi_time_history = nullptr;
  Fl_Menu_Item* mi_static_margins = nullptr;
  Fl_Menu_Item* mi_lqr = nullptr;              // "Linear Quadratic Regulator ..."
  Fl_Menu_Item* mi_read_lqr = nullptr;
  Fl_Menu_Item* mi_save_lqr = nullptr;
  Fl_Menu_Item* mi_read_fcs = nullptr;
  Fl_Menu_Item* mi_save_fcs = nullptr;
  Fl_Menu_Item* mi_performance = nullptr;      // "Performance" sub-menu
  Fl_Menu_Item* mi_envelope = nullptr;
  Fl_Menu_Item* mi_range = nullptr;
  Fl_Menu_Item* mi_manoeuvres = nullptr;
  Fl_Menu_Item* mi_perf_set = nullptr;         // "Aero data set for external Performance module"
  Fl_Menu_Item* mi_perf_set_1 = nullptr;       // "1st"
  Fl_Menu_Item* mi_perf_set_2 = nullptr;       // "2nd"
  Fl_Menu_Item* mi_test_flight = nullptr;      // "Test flight parameters ..."
  Fl_Menu_Item* mi_recording = nullptr;
  Fl_Menu_Item* mi_jpeg = nullptr;
  Fl_Menu_Item* mi_help_general = nullptr;     // "General Help Menu"
  Fl_Menu_Item* mi_pdf_selection = nullptr;    // "PDF reader selection"
  Fl_Menu_Item* mi_pdf_none = nullptr;         // "No PDF application"
  Fl_Menu_Item* mi_pdf_system = nullptr;       // "System default application"
  Fl_Menu_Item* mi_pdf_user = nullptr;         // "User selected"
  Fl_Menu_Item* mi_pdf_reader = nullptr;       // "PDF reader ..."

  // ---- "Files location"
  Fl_Double_Window* files_window = nullptr;
  Fl_Output* files_exe_dir = nullptr;          // "Executable files directory: "
  Fl_Button* files_exe_browse = nullptr;
  Fl_Input* files_help_dir = nullptr;          // "Help files directory:"
  Fl_Button* files_help_browse = nullptr;
  Fl_Check_Button* files_default_help = nullptr;  // "Default help files directory"
  Fl_Input* files_data_dir = nullptr;          // "Plain text data files directory:"
  Fl_Button* files_data_browse = nullptr;
  Fl_Input* files_xml_dir = nullptr;           // "XML data files directory:"
  Fl_Button* files_xml_browse = nullptr;
  Fl_Input* files_out_dir = nullptr;           // "Output files directory:"
  Fl_Button* files_out_browse = nullptr;
  Fl_Button* files_ok = nullptr;
  Fl_Button* files_save = nullptr;
  Fl_Button* files_cancel = nullptr;

  // ---- "Test flight options ..."
  Fl_Double_Window* test_window = nullptr;
  Fl_Choice* test_standard = nullptr;          // "Standard test type"
  Fl_Choice* test_disturbance = nullptr;       // "Disturbance type"
  Fl_Light_Button* test_on = nullptr;          // "Test turned ON"
  Fl_Group* test_control_group = nullptr;
  Fl_Button* test_step[3] = {};                // step, single step, double step
  Fl_Pack* test_surface_pack = nullptr;
  Fl_Round_Button* test_elevator = nullptr;
  Fl_Round_Button* test_ailerons = nullptr;
  Fl_Round_Button* test_rudder = nullptr;
  Fl_Value_Input* test_start_time = nullptr;   // "Initial time [s]"
  Fl_Value_Input* test_step_time = nullptr;    // "time of step [s]"
  Fl_Value_Input* test_deflection = nullptr;   // "deflection value [deg]"
  Fl_Group* test_state_group = nullptr;        // "Initial state disturbances:"
  Fl_Value_Input* test_alpha = nullptr;
  Fl_Value_Input* test_beta = nullptr;
  Fl_Value_Input* test_airspeed = nullptr;
  Fl_Value_Input* test_roll_rate = nullptr;
  Fl_Value_Input* test_pitch_rate = nullptr;
  Fl_Value_Input* test_yaw_rate = nullptr;
  Fl_Value_Input* test_roll = nullptr;
  Fl_Value_Input* test_pitch = nullptr;
  Fl_Button* test_ok = nullptr;
  Fl_Button* test_apply = nullptr;
  Fl_Button* test_cancel = nullptr;

  // ---- "Flight recording ..."
  Fl_Double_Window* record_window = nullptr;
  Fl_Input* record_file = nullptr;             // "Flight file name:"
  Fl_Button* record_browse = nullptr;
  Fl_Value_Input* record_start = nullptr;      // "start of recording [s]:"
  Fl_Value_Input* record_end = nullptr;        // "end of recording [s]:"
  Fl_Value_Input* record_length = nullptr;     // "length of recording: "
  Fl_Light_Button* record_on = nullptr;        // "Recording"
  Fl_Button* record_ok = nullptr;
  Fl_Button* record_apply = nullptr;
  Fl_Button* record_cancel = nullptr;

  // ---- "Message:"
  Fl_Double_Window* message_window = nullptr;
  Fl_Box* message_box = nullptr;               // "Analysing ..."

  // ---- "TARN - About ..."
  Fl_Double_Window* about_window = nullptr;
  Fl_Output* about_package = nullptr;          // "TARN package"
  Fl_Box* about_picture_box = nullptr;
  Fl_Multiline_Output* about_credits = nullptr;
  Fl_Multiline_Output* about_compilation = nullptr;  // "Compilation:"
  Fl_Return_Button* about_ok = nullptr;

  // ---- "Envelope computing progress..."
  Fl_Double_Window* envelope_progress_window = nullptr;
  Fl_Value_Output* envelope_progress_altitude = nullptr;  // "Computing for altitude"
  Fl_Value_Output* envelope_progress_airspeed = nullptr;  // "airspeed:"

  // ---- "Computation progress"
  Fl_Double_Window* progress_window = nullptr;
  Fl_Progress* progress_bar = nullptr;         // "Compute"

  // ---- "JPEG Parameters"
  Fl_Double_Window* jpeg_window = nullptr;
  Fl_Box* jpeg_note = nullptr;
  Fl_Value_Slider* jpeg_quality = nullptr;
  Fl_Check_Button* jpeg_progressive = nullptr;  // "Progressive Display"
  Fl_Check_Button* jpeg_optimise = nullptr;     // "Optimize for Size"
  Fl_Check_Button* jpeg_comments = nullptr;     // "Include Comments"
  Fl_Check_Button* jpeg_ask = nullptr;          // "Show this dialog box each time"
  Fl_Return_Button* jpeg_ok = nullptr;
  Fl_Button* jpeg_cancel = nullptr;

  // ---- "Default PDF reader"
  Fl_Double_Window* pdf_window = nullptr;
  Fl_Output* pdf_reader = nullptr;             // "Selected PDF reader: "
  Fl_Button* pdf_browse = nullptr;
  Fl_Button* pdf_ok = nullptr;
  Fl_Button* pdf_save = nullptr;
  Fl_Button* pdf_cancel = nullptr;

  // ---- "Select results to save ..."
  Fl_Double_Window* save_window = nullptr;
  SaveOpt* save_set1 = nullptr;                // "1st data set"
  SaveOpt* save_set2 = nullptr;                // "2nd data set"
  Fl_Button* save_ok = nullptr;
  Fl_Button* save_apply = nullptr;
  Fl_Button* save_cancel = nullptr;

  // ---- "Altitude for range and performance"
  Fl_Double_Window* altitude_window = nullptr;
  Fl_Value_Input* altitude_input = nullptr;    // "Set altitude [m]: "
  Fl_Button* altitude_ok = nullptr;
  Fl_Button* altitude_cancel = nullptr;

  // ---- not widgets
  Fl_RGB_Image* about_picture = nullptr;  // made by SetAboutContents
  int saved_altitude = 4000;              // range-and-endurance altitude [m]

 private:
  Fl_Group* tabs_[kTabCount] = {};
  bool headless_ = false;
  // Places the window under the mouse at the widget (not when headless).
  void Place(Fl_Window* window, Fl_Widget* hotspot);
  void BuildMainWindow();
  void BuildMenu();
  void BuildFilesLocation();
  void BuildTestFlight();
  void BuildRecording();
  void BuildMessage();
  void BuildAbout();
  void BuildEnvelopeProgress();
  void BuildProgress();
  void BuildJpeg();
  void BuildPdfReader();
  void BuildSaveResults();
  void BuildAltitude();
};
