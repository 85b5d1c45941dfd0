// The main window's menu tree and its callbacks. Nearly every item only
// posts its command code into the menu bar; the main loop carries it out on
// its next pass. Tab items also switch the visible tab; a few items open a
// dialog themselves.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Value_Input.H>

#include "app/main_window.h"
#include "foundation/gui/file_choosers.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/widget_helpers.h"
#include "panels/command_codes.h"

namespace {

// The MainWindow of the window that holds the menu bar.
MainWindow* owner(Fl_Widget* menu) { return static_cast<MainWindow*>(menu->window()->user_data()); }

// Each instantiation is a separate plain function, so a static Fl_Menu_Item row can hold it as its
// callback; the item's user data is unused. Three "Flight control device" radio items share
// post<CMD_CONTROL_APPLY>, so the posted code alone does not say which device was picked.
template <int Code>
void post(Fl_Widget* menu, void*) {
  // owner() casts the window's user data to MainWindow, which works because BuildMainWindow sets
  // the main window's user data to its MainWindow; a menu bar placed in any other window would
  // break this cast.
  owner(menu)->menu_bar->SetCommand(Code);
}

// Tab is a pointer to a member, not a group, so the table can be built before any window exists;
// the member is read only when the item fires, after BuildMainWindow has filled it.
template <int Code, Fl_Group* MainWindow::*Tab>
void post_and_show(Fl_Widget* menu, void*) {
  MainWindow* w = owner(menu);
  w->menu_bar->SetCommand(Code);
  // ShowTab hides all thirteen groups and the background box first, so only the named tab remains
  // visible, while the posted code waits for the main loop.
  w->ShowTab(w->*Tab);
}

// "Eigenvalues ...": the main loop shows the stability tab when it carries
// the code out.
void eigenvalues(Fl_Widget* menu, void*) {
  MainWindow* w = owner(menu);
  w->menu_bar->SetCommand(CMD_EIGENVALUES);
  // Unlike post_and_show, no tab is shown here, and HideTabs also hides the background box, so the
  // tab area shows none of its children until the main loop acts.
  w->HideTabs();
}

// A chosen folder is loaded; a cancelled chooser leaves everything as it
// was (no load, the aircraft and its results stay).
void open_txt_data(Fl_Widget* menu, void*) {
  MainWindow* w = owner(menu);
  // The chooser opens at the folder currently in the data-directory field. A non-null result is a
  // new[] buffer owned here.
  char* folder = choose_dir("Select data files directory:", w->files_data_dir->value(), 0, 0);
  if (!folder) return;
  // Fl_Input::value copies the text, so the buffer can be freed on the next line.
  w->files_data_dir->value(folder);
  delete[] folder;
  // The code is posted only after the field holds the new folder, so when the main loop runs the
  // load the field already shows the chosen path.
  w->menu_bar->SetCommand(CMD_OPEN_TXT_DATA);
}

// No command is posted. FLTK flips a toggle item's value before calling its callback, so value()
// below already reads the new state.
void grid_default(Fl_Widget* menu, void*) {
  MainWindow* w = owner(menu);
  // While "Default" is on, "Select grid file ..." is greyed. The table starts "Default" on and
  // that item inactive, matching this rule before the first click.
  if (w->mi_grid_default->value()) w->mi_grid_select->deactivate();
  else w->mi_grid_select->activate();
}

// Opened, the dialog shows the altitude in use: the saved one, which only
// its "OK" changes.
void altitude(Fl_Widget* menu, void*) {
  MainWindow* w = owner(menu);
  drop_unfinished_entries(w->altitude_window);
  // Example: with saved_altitude at its initial 4000, a user who types 5000 and then cancels sees
  // 4000 again on reopening, because this line resets the field every time.
  w->altitude_input->value(w->saved_altitude);
  w->altitude_window->show();
}

// The code is posted before the dialog opens, in the same callback.
template <int Code, Fl_Double_Window* MainWindow::*Dialog>
void post_and_open(Fl_Widget* menu, void*) {
  MainWindow* w = owner(menu);
  w->menu_bar->SetCommand(Code);
  w->ShowCentred(w->*Dialog);
}

// Opens the dialog without posting any command, so the main loop is not told.
template <Fl_Double_Window* MainWindow::*Dialog>
void open(Fl_Widget* menu, void*) {
  MainWindow* w = owner(menu);
  w->ShowCentred(w->*Dialog);
}

// Shown with show(), not ShowCentred, so this dialog is not moved over the main window and no
// command is posted.
void select_results(Fl_Widget* menu, void*) { owner(menu)->save_window->show(); }

// No command is posted. ShowTab with the background box hides every tab group and shows only the
// picture.
void clear_window(Fl_Widget* menu, void*) {
  MainWindow* w = owner(menu);
  w->ShowTab(w->background);
}

void about(Fl_Widget* menu, void*) {
  MainWindow* w = owner(menu);
  w->ShowCentred(w->about_window);
  // Redraw so the picture box is painted now that the dialog is up.
  w->about_picture_box->redraw();
  w->about_package->value("Vireon, 2026");
}

// Short names for FLTK key and flag constants so each table row fits on one line. A shortcut is a
// sum of modifier bits and a key, and FL_F + n is function key n. For example, kAlt + kF + 5 is
// Alt+F5 and kCtrl + kShift + 'o' is Ctrl+Shift+O.
constexpr int kF = FL_F;
constexpr int kCtrl = FL_CTRL, kShift = FL_SHIFT, kAlt = FL_ALT;
// Flags are combined with |, as in kRadio | kOn, a radio item that starts selected. A radio group
// is a run of adjacent radio items, ended by a divider or by a non-radio item.
constexpr int kDiv = FL_MENU_DIVIDER, kSub = FL_SUBMENU, kRadio = FL_MENU_RADIO, kToggle = FL_MENU_TOGGLE;
// kOn marks a toggle or radio item as set; kOff greys an item so it cannot be chosen.
constexpr int kOn = FL_MENU_VALUE, kOff = FL_MENU_INACTIVE;

// Fields in Fl_Menu_Item order: label, shortcut, callback, user data (always null here), flags,
// label type, font 0, size 12, colour 0.
#define ITEM(label, key, cb, flags) {label, key, cb, nullptr, flags, FL_NORMAL_LABEL, 0, 12, 0}
// An all-zero item ends the current submenu; the last one ends the whole tree.
#define END {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}

using W = MainWindow;

// Each kSub row opens a submenu that runs until its matching END. The labels here must match
// BuildMenu's lookup paths letter for letter, or that lookup finds nothing. Rows with a null
// callback, such as the gyro toggle, "1st" and "2nd", and the PDF radios, only have their flags
// flipped by FLTK when chosen.
const Fl_Menu_Item kMenuTree[] = {
    ITEM("Aircraft", 0, nullptr, kSub),
    ITEM("Open data from TXT files ...", kCtrl + 'o', open_txt_data, 0),
    ITEM("Open XML data file ...", kCtrl + kShift + 'o', post<CMD_OPEN_XML_DATA>, kDiv),
    ITEM("Refresh data", kAlt + kF + 5, post<CMD_REFRESH_DATA>, kDiv),
    ITEM("Save data as TXT files ...", 0, post<CMD_SAVE_TXT_DATA>, 0),
    ITEM("Save data as XML file ...", 0, post<CMD_SAVE_XML_DATA>, kDiv),
    ITEM("Aerodynamic data ...", kF + 2, (post_and_show<CMD_AERO_DATA, &W::data_tab>), 0),
    ITEM("Aero data type", 0, nullptr, kSub),
    ITEM("Multivariable table", 0, post<CMD_AERO_TYPE_TABLE>, kRadio | kOn),
    ITEM("Stability derivatives", 0, post<CMD_AERO_TYPE_DERIVATIVES>, kRadio),
    END,
    ITEM("Data interpolation options ...", 0, post<CMD_INTERPOLATION_OPTIONS>, 0),
    ITEM("Aero data report ...", kShift + kF + 2, post<CMD_AERO_DATA_REPORT>, 0),
    ITEM("Check data options ...", kCtrl + kF + 2, post<CMD_CHECK_DATA_OPTIONS>, kDiv),
    ITEM("Propulsion data ...", kF + 3, (post_and_show<CMD_PROPULSION_DATA, &W::propulsion_tab>), kDiv),
    ITEM("Grid data", 0, nullptr, kSub | kDiv),
    ITEM("Default", 0, grid_default, kToggle | kOn),
    ITEM("Select grid file ...", 0, post<CMD_SELECT_GRID_FILE>, kOff),
    END,
    ITEM("Exit", kAlt + 'x', post<CMD_EXIT>, 0),
    END,

    ITEM("Simulation", 0, nullptr, kSub),
    ITEM("Initial conditions ...", 0, post<CMD_INITIAL_CONDITIONS>, 0),
    ITEM("Flight control device", 0, nullptr, kSub | kDiv),
    ITEM("Auto", 0, post<CMD_CONTROL_APPLY>, kRadio | kOn),
    ITEM("Keyboard", 0, post<CMD_CONTROL_APPLY>, kRadio),
    ITEM("Joystick", 0, post<CMD_CONTROL_APPLY>, kRadio),
    END,
    ITEM("Environment ...", 0, post<CMD_ENVIRONMENT>, 0),
    ITEM("Turn gyro effect on", 0, nullptr, kToggle | kDiv),
    ITEM("Run simulation ...", kF + 5, (post_and_show<CMD_RUN_SIMULATION, &W::simulation_tab>), 0),
    ITEM("Show results (graphs) ...", kF + 6, (post_and_show<CMD_SHOW_RESULTS, &W::results_tab>), 0),
    END,

    ITEM("Stability", 0, nullptr, kSub),
    ITEM("Eigenvalues ...", kF + 7, eigenvalues, 0),
    ITEM("Time history ...", 0, post<CMD_TIME_HISTORY>, kDiv),
    ITEM("Static margins ...", kF + 8, (post_and_show<CMD_STATIC_MARGINS, &W::margins_tab>), 0),
    END,

    ITEM("FCS", 0, nullptr, kSub),
    ITEM("Basic FCS parameters ...", 0, (post_and_show<CMD_BASIC_FCS, &W::fcs_tab>), 0),
    ITEM("Pilot model ...", 0, (post_and_show<CMD_PILOT_MODEL, &W::pilot_tab>), 0),
    ITEM("Stability Augmentation System ...", 0, (post_and_show<CMD_SAS, &W::sas_tab>), 0),
    ITEM("Linear Quadratic Regulator ...", 0, (post_and_show<CMD_LQR, &W::lqr_tab>), kDiv),
    ITEM("Read LQR matrix ...", 0, post<CMD_READ_LQR>, 0),
    ITEM("Save LQR matrix ...", 0, post<CMD_SAVE_LQR>, kOff | kDiv),
    ITEM("Read FCS data ...", 0, post<CMD_READ_FCS_DATA>, 0),
    ITEM("Save FCS data ...", 0, post<CMD_SAVE_FCS_DATA>, 0),
    END,

    ITEM("Performance", 0, nullptr, kSub),
    ITEM("Envelope ...", kF + 9, (post_and_show<CMD_ENVELOPE, &W::envelope_tab>), 0),
    ITEM("Range and Endurance ...", kF + 11, (post_and_show<CMD_RANGE_ENDURANCE, &W::range_tab>), 0),
    ITEM("Manoeuvres ...", kF + 10, (post_and_show<CMD_MANOEUVRES, &W::turn_tab>), kDiv),
    ITEM("External Performance Module ...", 0, post<CMD_EXTERNAL_PERFORMANCE>, 0),
    ITEM("Aero data set for external Performance module", 0, nullptr, kSub),
    ITEM("1st", 0, nullptr, kRadio | kOn),
    ITEM("2nd", 0, nullptr, kRadio),
    END,
    ITEM("Altitude for range and endurance ...", 0, altitude, 0),
    END,

    ITEM("Options", 0, nullptr, kSub),
    ITEM("Files location ...", 0, (post_and_open<CMD_FILES_LOCATION, &W::files_window>), 0),
    ITEM("Test flight parameters ...", 0, (post_and_open<CMD_TEST_FLIGHT_OPTIONS, &W::test_window>), 0),
    ITEM("Recording ...", 0, (post_and_open<CMD_RECORDING_OPTIONS, &W::record_window>), kDiv),
    ITEM("JPEG parameters ...", 0, open<&W::jpeg_window>, kDiv),
    ITEM("Save options", kCtrl + 's', post<CMD_SAVE_OPTIONS>, 0),
    ITEM("Clear Window", kF + 12, clear_window, 0),
    END,

    ITEM("Output", 0, nullptr, kSub),
    ITEM("Save selected results as XML file ...", 0, post<CMD_SAVE_SELECTED_XML>, 0),
    ITEM("Save selected results as TXT file ...", 0, post<CMD_SAVE_SELECTED_TXT>, 0),
    ITEM("Select results to save ...", 0, select_results, kDiv),
    ITEM("Save all results as XML file ...", 0, post<CMD_SAVE_ALL_XML>, 0),
    ITEM("Save stability results as XML file ...", 0, post<CMD_SAVE_STABILITY_XML>, 0),
    ITEM("Save envelope as XML file ...", 0, post<CMD_SAVE_ENVELOPE_XML>, 0),
    ITEM("Save turn analysis as XML file ...", 0, post<CMD_SAVE_TURN_XML>, 0),
    ITEM("Save range and endurance as XML file ...", 0, post<CMD_SAVE_RANGE_XML>, kDiv),
    ITEM("Save all results as TXT file ...", 0, post<CMD_SAVE_ALL_TXT>, 0),
    ITEM("Save stability results as TXT file ...", 0, post<CMD_SAVE_STABILITY_TXT>, 0),
    ITEM("Save envelope as TXT file ...", 0, post<CMD_SAVE_ENVELOPE_TXT>, 0),
    ITEM("Save turn analysis as TXT file ...", 0, post<CMD_SAVE_TURN_TXT>, 0),
    ITEM("Save range and endurance analysis as TXT file ...", 0, post<CMD_SAVE_RANGE_TXT>, kDiv),
    ITEM("Save current picture as ...", kCtrl + kShift + 's', post<CMD_SAVE_PICTURE>, 0),
    END,

    ITEM("Help", 0, nullptr, kSub),
    ITEM("Help system ...", 0, nullptr, kSub),
    ITEM("General Help Menu", kF + 1, post<CMD_HELP_GENERAL>, 0),
    ITEM("TARN User manual", 0, post<CMD_HELP_MANUAL>, 0),
    ITEM("Theoretical basics", 0, post<CMD_HELP_THEORY>, 0),
    ITEM("Main definitions", 0, post<CMD_HELP_DEFINITIONS>, 0),
    ITEM("Data files description", 0, post<CMD_HELP_DATA_FILES>, 0),
    ITEM("Data analysis messages", 0, post<CMD_HELP_DATA_MESSAGES>, 0),
    ITEM("Output files description", 0, post<CMD_HELP_OUTPUT_FILES>, 0),
    END,
    ITEM("PDF reader selection", 0, nullptr, kSub | kDiv),
    ITEM("No PDF application", 0, nullptr, kRadio | kOn),
    ITEM("System default application", 0, nullptr, kRadio),
    ITEM("User selected", 0, nullptr, kRadio | kDiv),
    ITEM("PDF reader ...", 0, open<&W::pdf_window>, 0),
    END,
    ITEM("About ...", 0, about, 0),
    END,
    END};

#undef ITEM
#undef END

}  // namespace

void MainWindow::BuildMenu() {
  // Each bar works on its own copy, so flags changed at run time belong to
  // this window alone.
  menu_bar->copy(kMenuTree);
  // find_item returns a const pointer and returns null when no item has that path. The cast is
  // sound only because copy() gave the bar its own writable array.
  auto item = [this](const char* path) {
    return const_cast<Fl_Menu_Item*>(menu_bar->find_item(path));
  };
  // A path is the labels from the top level down, joined by '/'. These pointers stay valid only
  // while the bar's array is neither replaced nor grown.
  mi_aero_data = item("Aircraft/Aerodynamic data ...");
  mi_aero_type = item("Aircraft/Aero data type");
  mi_interpolation = item("Aircraft/Data interpolation options ...");
  mi_aero_report = item("Aircraft/Aero data report ...");
  mi_check_data = item("Aircraft/Check data options ...");
  mi_propulsion = item("Aircraft/Propulsion data ...");
  mi_grid_default = item("Aircraft/Grid data/Default");
  mi_grid_select = item("Aircraft/Grid data/Select grid file ...");
  // Points at the "Simulation" submenu's title item, not at one of its entries.
  mi_simulation = item("Simulation");
  mi_control_device = item("Simulation/Flight control device");
  mi_device_auto = item("Simulation/Flight control device/Auto");
  mi_device_keyboard = item("Simulation/Flight control device/Keyboard");
  mi_device_joystick = item("Simulation/Flight control device/Joystick");
  mi_gyro = item("Simulation/Turn gyro effect on");
  mi_run_simulation = item("Simulation/Run simulation ...");
  mi_show_results = item("Simulation/Show results (graphs) ...");
  mi_stability = item("Stability");
  mi_eigenvalues = item("Stability/Eigenvalues ...");
  mi_time_history = item("Stability/Time history ...");
  mi_static_margins = item("Stability/Static margins ...");
  mi_lqr = item("FCS/Linear Quadratic Regulator ...");
  mi_read_lqr = item("FCS/Read LQR matrix ...");
  mi_save_lqr = item("FCS/Save LQR matrix ...");
  mi_read_fcs = item("FCS/Read FCS data ...");
  mi_save_fcs = item("FCS/Save FCS data ...");
  mi_performance = item("Performance");
  mi_envelope = item("Performance/Envelope ...");
  mi_range = item("Performance/Range and Endurance ...");
  mi_manoeuvres = item("Performance/Manoeuvres ...");
  mi_perf_set = item("Performance/Aero data set for external Performance module");
  mi_perf_set_1 = item("Performance/Aero data set for external Performance module/1st");
  mi_perf_set_2 = item("Performance/Aero data set for external Performance module/2nd");
  mi_test_flight = item("Options/Test flight parameters ...");
  mi_recording = item("Options/Recording ...");
  mi_jpeg = item("Options/JPEG parameters ...");
  mi_help_general = item("Help/Help system .../General Help Menu");
  mi_pdf_selection = item("Help/PDF reader selection");
  mi_pdf_none = item("Help/PDF reader selection/No PDF application");
  mi_pdf_system = item("Help/PDF reader selection/System default application");
  mi_pdf_user = item("Help/PDF reader selection/User selected");
  mi_pdf_reader = item("Help/PDF reader selection/PDF reader ...");
}
