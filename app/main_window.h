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
class Fl_Double_Window;
class Fl_Group;
class Fl_Image;
class Fl_RGB_Image;
class Fl_Tile;
class Fl_Widget;
class Fl_Window;
class MENU_BAR;

class MainWindow {
 public:
  // Every tab group (and the background box) covers this area.
  static constexpr int kTabX = 1, kTabY = 32, kTabW = 1022, kTabH = 711;
  static constexpr int kWindowW = 1020, kWindowH = 765;
  static constexpr int kMinW = 1024, kMinH = 768;
  static constexpr int kTabCount = 13;

  // Builds the window with all children and every dialog, each hidden.
  MainWindow();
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
  // The tab groups. Each stays an empty group until its panel is built.
  Fl_Group* stability_tab = nullptr;
  Fl_Group* simulation_tab = nullptr;
  Fl_Group* envelope_tab = nullptr;
  Fl_Group* turn_tab = nullptr;
  Fl_Group* results_tab = nullptr;
  Fl_Group* lqr_tab = nullptr;
  Fl_Group* data_tab = nullptr;
  Fl_Group* propulsion_tab = nullptr;
  Fl_Tile* status_bar = nullptr;
  Fl_Group* margins_tab = nullptr;
  Fl_Group* pilot_tab = nullptr;
  Fl_Group* sas_tab = nullptr;
  Fl_Group* fcs_tab = nullptr;
  Fl_Group* range_tab = nullptr;

  // The main window and every dialog window (the program keeps them to the
  // end; a test that builds several main windows deletes them).
  std::vector<Fl_Window*> Windows() const;

  // The tab groups in the order HideTabs hides them.
  Fl_Group* const* Tabs() const { return tabs_; }

  // ---- not widgets
  Fl_RGB_Image* about_picture = nullptr;  // made by SetAboutContents
  int saved_altitude = 4000;              // range-and-endurance altitude [m]

 private:
  Fl_Group* tabs_[kTabCount] = {};
  void BuildMainWindow();
};
