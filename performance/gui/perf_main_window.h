// The Performance program's user interface: the main window with its status
// line, the command-posting menu bar and six chart tabs, and the windows
// Aero Settings, Power Plant Settings, PDF reader, About, JPEG Parameters
// and Files location. PerfMainWindow builds them all once (showing none);
// every menu entry and dialog button posts a command code to the menu bar or
// opens or closes a window, and PERF_MAIN carries the codes out in its
// polling loop. Each tab holds a GRAPH_GUI: a chart with a "Settings" button
// and a "Graph:" choice.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Input;
class Fl_Light_Button;
class Fl_Menu_Item;
class Fl_Multiline_Output;
class Fl_Output;
class Fl_Return_Button;
class Fl_Round_Button;
class Fl_RGB_Image;
class Fl_Tabs;
class Fl_Value_Input;
class Fl_Value_Slider;
class Fl_Window;
class MENU_BAR;
class Plot2D;

// A tab's chart area: the chart in a sunken frame and, above it, the
// "Settings" button and the "Graph:" choice. Built for a 750 x 550 content
// group and then placed over the given rectangle.
class GRAPH_GUI : public Fl_Group {
 public:
  GRAPH_GUI(int x, int y, int w, int h, const char* label = nullptr);
  ~GRAPH_GUI() override;
  // Moves the content group to (X, Y) and sizes it W x H.
  void Place(int X, int Y, int W, int H);

  Fl_Group* content = nullptr;
  Plot2D* chart = nullptr;
  Fl_Button* settings = nullptr;
  Fl_Choice* graph = nullptr;
};

class PerfMainWindow {
 public:
  // Tabs in their order.
  enum { TAB_CHARACTERISTICS, TAB_POWER, TAB_CLIMB, TAB_ENVELOPE, TAB_RANGE, TAB_TAKEOFF, TAB_COUNT };

  PerfMainWindow();
  ~PerfMainWindow();
  PerfMainWindow(const PerfMainWindow&) = delete;
  PerfMainWindow& operator=(const PerfMainWindow&) = delete;

  // Shows the main window with the toolkit's show-with-arguments call.
  void Show(int argc, char** argv);
  void show();
  void hide();
  // The picture, credits and tooltip size of the About window.
  void SetAboutContents();

  // Index of the visible tab (TAB_*), or -1.
  int VisibleTab() const;
  // Makes tab t the visible one.
  void ShowTab(int t);

  // Main window.
  Fl_Double_Window* main_window = nullptr;
  Fl_Group* content = nullptr;
  Fl_Box* separator = nullptr;
  Fl_Box* status = nullptr;
  MENU_BAR* menu = nullptr;
  Fl_Tabs* tabs = nullptr;
  Fl_Group* tab[TAB_COUNT] = {};
  GRAPH_GUI* graph[TAB_COUNT] = {};

  // Menu entries switched by the idle refresh (in the menu bar's own copy).
  Fl_Menu_Item* item_aero = nullptr;
  Fl_Menu_Item* item_power = nullptr;
  Fl_Menu_Item* item_performance = nullptr;
  Fl_Menu_Item* item_output = nullptr;
  Fl_Menu_Item* item_takeoff = nullptr;
  Fl_Menu_Item* item_settings_aero = nullptr;
  Fl_Menu_Item* item_settings_power = nullptr;
  Fl_Menu_Item* item_show_data = nullptr;
  Fl_Menu_Item* item_show_results = nullptr;
  Fl_Menu_Item* item_lift = nullptr;        // Aero > Main graphs > Lift coefficient
  Fl_Menu_Item* item_trim_aoa = nullptr;    // Aero > Trim graphs > Angle of Attack
  Fl_Menu_Item* item_pdf_none = nullptr;    // Help > PDF reader selection > ...
  Fl_Menu_Item* item_pdf_system = nullptr;
  Fl_Menu_Item* item_pdf_user = nullptr;

  // Aero Settings.
  Fl_Double_Window* aero_window = nullptr;
  Fl_Value_Input* kf = nullptr;
  Fl_Value_Input* ef = nullptr;
  Fl_Check_Button* automatic = nullptr;
  Fl_Group* cl_range = nullptr;
  Fl_Value_Input* cl_from = nullptr;
  Fl_Value_Input* cl_to = nullptr;
  Fl_Group* approximation = nullptr;
  Fl_Value_Input* min_drag = nullptr;
  Fl_Value_Input* aspect_ratio = nullptr;
  Fl_Light_Button* use_for_calculation = nullptr;
  Fl_Value_Input* vmin = nullptr;
  Fl_Value_Input* vmax = nullptr;
  Fl_Button* compute_vmin_vmax = nullptr;
  Fl_Value_Input* trim_altitude = nullptr;
  Fl_Button* aero_default = nullptr;
  Fl_Return_Button* aero_ok = nullptr;

  // Power Plant Settings.
  Fl_Double_Window* power_window = nullptr;
  Fl_Group* propeller = nullptr;
  Fl_Value_Input* engine_factor = nullptr;
  Fl_Multiline_Output* engine_hint = nullptr;
  Fl_Group* jet = nullptr;
  Fl_Group* jet_kind = nullptr;
  Fl_Round_Button* axial = nullptr;
  Fl_Round_Button* bypass = nullptr;
  Fl_Group* bypass_ratio = nullptr;
  Fl_Value_Input* bypass_a = nullptr;
  Fl_Value_Input* bypass_b = nullptr;
  Fl_Button* power_default = nullptr;
  Fl_Button* power_apply = nullptr;
  Fl_Return_Button* power_ok = nullptr;

  // PDF reader.
  Fl_Double_Window* pdf_window = nullptr;
  Fl_Output* pdf_reader = nullptr;
  Fl_Button* pdf_browse = nullptr;
  Fl_Button* pdf_ok = nullptr;
  Fl_Button* pdf_save = nullptr;
  Fl_Button* pdf_cancel = nullptr;

  // About.
  Fl_Double_Window* about_window = nullptr;
  Fl_Output* release = nullptr;
  Fl_Box* picture = nullptr;
  Fl_Multiline_Output* credits = nullptr;
  Fl_Return_Button* about_ok = nullptr;
  Fl_RGB_Image* about_image = nullptr;

  // JPEG Parameters.
  Fl_Double_Window* jpeg_window = nullptr;
  Fl_Value_Slider* quality = nullptr;
  Fl_Group* jpeg_options = nullptr;
  Fl_Check_Button* progressive = nullptr;
  Fl_Check_Button* optimise = nullptr;
  Fl_Check_Button* comments = nullptr;
  Fl_Check_Button* ask_each_time = nullptr;
  Fl_Return_Button* jpeg_ok = nullptr;
  Fl_Button* jpeg_cancel = nullptr;

  // Files location.
  Fl_Double_Window* files_window = nullptr;
  Fl_Output* exe_dir = nullptr;
  Fl_Input* data_dir = nullptr;
  Fl_Input* out_dir = nullptr;
  Fl_Button* exe_browse = nullptr;
  Fl_Button* data_browse = nullptr;
  Fl_Button* out_browse = nullptr;
  Fl_Button* files_ok = nullptr;
  Fl_Button* files_save = nullptr;
  Fl_Button* files_cancel = nullptr;

  Fl_RGB_Image* icon_image = nullptr;

 private:
  void BuildMain();
  void BuildAeroSettings();
  void BuildPowerSettings();
  void BuildPdfReader();
  void BuildAbout();
  void BuildJpeg();
  void BuildFilesLocation();
  void FindMenuItems();
};

// The PerfMainWindow of a widget: the user data of its top-level window, or
// of the main window a dialog belongs to.
PerfMainWindow* perf_window_of(Fl_Widget* widget);
