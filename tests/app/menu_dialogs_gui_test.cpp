// The menu bar and the shell's dialogs under a real display: every menu
// path with the code it posts, the tab it shows and the dialog it opens;
// the shortcuts; the items that follow the data; each dialog's buttons and
// rules; screenshots of the dialogs and of an open menu.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/save_opt.h"
#include "app/tarn_main.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;
using W = MainWindow;

namespace {

// Builds a chooser answer marked CHOSEN with the given path. Tests push it onto
// tarn_test::ui().chooser_answers so that the next chooser call returns that path. When no answer
// is queued, the choosers in these tests act as if cancelled, which the cancel cases rely on.
CHOOSER_ANSWER chosen(const std::string& path) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  return a;
}

// The visible tab groups by name, "background" for the picture.
std::vector<std::string> visible_tabs(const MainWindow& w) {
  // Entry i names Tabs()[i], so this order must follow the order in which Tabs() returns the tab
  // groups; the array has one slot per tab, sized by kTabCount.
  const char* names[MainWindow::kTabCount] = {"stability", "simulation", "envelope", "turn",  "results",
                                              "lqr",       "data",       "propulsion", "margins", "pilot",
                                              "sas",       "fcs",        "range"};
  // The background goes first, then the tabs in Tabs() order. The menu walk compares the whole
  // result with a one-element vector, so two visible groups at once fail the check.
  std::vector<std::string> shown;
  if (w.background->visible()) shown.push_back("background");
  for (int i = 0; i < MainWindow::kTabCount; ++i) {
    if (w.Tabs()[i]->visible()) shown.push_back(names[i]);
  }
  return shown;
}

// The dialog windows that are shown.
std::vector<Fl_Window*> shown_dialogs(const MainWindow& w) {
  // Every window from Windows() other than the main window that is currently shown; the main
  // window is excluded because it stays shown for the whole fixture.
  std::vector<Fl_Window*> shown;
  for (Fl_Window* d : w.Windows()) {
    if (d != w.main_window && d->shown()) shown.push_back(d);
  }
  return shown;
}

// Hides every window from Windows() except the main one. The menu walk calls it before each case
// so that shown_dialogs afterwards sees only what that pick opened.
void hide_dialogs(const MainWindow& w) {
  for (Fl_Window* d : w.Windows()) {
    if (d != w.main_window) d->hide();
  }
}

// Both halves are truncated separately by integer division. Example: main at x=100 with w=800,
// dialog w=301: 100 + 400 - 150 = 350 is the only x accepted. The same rule applies vertically
// with y and h.
bool centred_on(const Fl_Window* d, const Fl_Window* main) {
  return d->x() == main->x() + main->w() / 2 - d->w() / 2 && d->y() == main->y() + main->h() / 2 - d->h() / 2;
}

// Each test gets a fresh application started with no arguments and its main window shown on the
// display. Everything a test posts or changes dies with app_ in TearDown.
class MenuDialogTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    // If the base SetUp failed fatally, for instance because there is no usable display, no
    // application is started, and the test body then sees a null w_.
    if (HasFatalFailure()) return;
    // Started with no data folder, so no aircraft is loaded; the greyed-items test asserts
    // iDataLoaded == 0 on this basis.
    app_.reset(new APP_RUN({}));
    w_ = (*app_)->pMainWindow;
    ASSERT_TRUE(tarn_gui_test::show_and_wait(w_->main_window));
  }
  void TearDown() override { app_.reset(); }
  // The first * reaches the APP_RUN in the unique_ptr and the second reaches its TARN_MAIN, the
  // object that owns the command queue and configuration.
  TARN_MAIN& app() { return **app_; }
  std::unique_ptr<APP_RUN> app_;
  MainWindow* w_ = nullptr;
};

// ------------------------------------------------------------ menu walk

struct MENU_CASE {
  // Full menu path with '/' between levels, as pick_menu walks it from the menu bar.
  const char* path;
  // The value PendingCommand() must hold right after the pick; -1 means the item acts at once and
  // posts nothing.
  int code;                        // posted code, -1 none
  // The one tab group expected to be visible afterwards; the background counts as a group, and
  // only the empty string expects none.
  const char* tab;                 // visible tab afterwards; "" nothing visible
  // Pointer to the MainWindow member holding the dialog, dereferenced with w_->*dialog on the live
  // window of each test; null means no dialog may be shown.
  Fl_Double_Window* W::*dialog;    // dialog shown, or null
  // Only read when dialog is set: true expects centred_on to hold, false expects the dialog to
  // stay at the (40, 50) the test places it at.
  bool centred;                    // the dialog is placed centred on the main window
};

// One row per leaf item. The 'Open data from TXT files' row posts -1 because its folder chooser is
// cancelled here; the open-and-choose path is covered by its own test.
const MENU_CASE kMenuCases[] = {
    // Its folder chooser comes first; cancelled (as here), nothing is posted.
    {"Aircraft/Open data from TXT files ...", -1, "background", nullptr, false},
    {"Aircraft/Open XML data file ...", CMD_OPEN_XML_DATA, "background", nullptr, false},
    {"Aircraft/Refresh data", CMD_REFRESH_DATA, "background", nullptr, false},
    {"Aircraft/Save data as TXT files ...", CMD_SAVE_TXT_DATA, "background", nullptr, false},
    {"Aircraft/Save data as XML file ...", CMD_SAVE_XML_DATA, "background", nullptr, false},
    {"Aircraft/Aerodynamic data ...", CMD_AERO_DATA, "data", nullptr, false},
    {"Aircraft/Aero data type/Multivariable table", CMD_AERO_TYPE_TABLE, "background", nullptr, false},
    {"Aircraft/Aero data type/Stability derivatives", CMD_AERO_TYPE_DERIVATIVES, "background", nullptr, false},
    {"Aircraft/Data interpolation options ...", CMD_INTERPOLATION_OPTIONS, "background", nullptr, false},
    {"Aircraft/Aero data report ...", CMD_AERO_DATA_REPORT, "background", nullptr, false},
    {"Aircraft/Check data options ...", CMD_CHECK_DATA_OPTIONS, "background", nullptr, false},
    {"Aircraft/Propulsion data ...", CMD_PROPULSION_DATA, "propulsion", nullptr, false},
    {"Aircraft/Grid data/Default", -1, "background", nullptr, false},
    {"Aircraft/Grid data/Select grid file ...", CMD_SELECT_GRID_FILE, "background", nullptr, false},
    {"Aircraft/Exit", CMD_EXIT, "background", nullptr, false},
    {"Simulation/Initial conditions ...", CMD_INITIAL_CONDITIONS, "background", nullptr, false},
    {"Simulation/Flight control device/Auto", CMD_CONTROL_APPLY, "background", nullptr, false},
    {"Simulation/Flight control device/Keyboard", CMD_CONTROL_APPLY, "background", nullptr, false},
    {"Simulation/Flight control device/Joystick", CMD_CONTROL_APPLY, "background", nullptr, false},
    {"Simulation/Environment ...", CMD_ENVIRONMENT, "background", nullptr, false},
    {"Simulation/Turn gyro effect on", -1, "background", nullptr, false},
    {"Simulation/Run simulation ...", CMD_RUN_SIMULATION, "simulation", nullptr, false},
    {"Simulation/Show results (graphs) ...", CMD_SHOW_RESULTS, "results", nullptr, false},
    {"Stability/Eigenvalues ...", CMD_EIGENVALUES, "", nullptr, false},
    {"Stability/Time history ...", CMD_TIME_HISTORY, "background", nullptr, false},
    {"Stability/Static margins ...", CMD_STATIC_MARGINS, "margins", nullptr, false},
    {"FCS/Basic FCS parameters ...", CMD_BASIC_FCS, "fcs", nullptr, false},
    {"FCS/Pilot model ...", CMD_PILOT_MODEL, "pilot", nullptr, false},
    {"FCS/Stability Augmentation System ...", CMD_SAS, "sas", nullptr, false},
    {"FCS/Linear Quadratic Regulator ...", CMD_LQR, "lqr", nullptr, false},
    {"FCS/Read LQR matrix ...", CMD_READ_LQR, "background", nullptr, false},
    {"FCS/Save LQR matrix ...", CMD_SAVE_LQR, "background", nullptr, false},
    {"FCS/Read FCS data ...", CMD_READ_FCS_DATA, "background", nullptr, false},
    {"FCS/Save FCS data ...", CMD_SAVE_FCS_DATA, "background", nullptr, false},
    {"Performance/Envelope ...", CMD_ENVELOPE, "envelope", nullptr, false},
    {"Performance/Range and Endurance ...", CMD_RANGE_ENDURANCE, "range", nullptr, false},
    {"Performance/Manoeuvres ...", CMD_MANOEUVRES, "turn", nullptr, false},
    {"Performance/External Performance Module ...", CMD_EXTERNAL_PERFORMANCE, "background", nullptr, false},
    {"Performance/Aero data set for external Performance module/2nd", -1, "background", nullptr, false},
    {"Performance/Altitude for range and endurance ...", -1, "background", &W::altitude_window, false},
    {"Options/Files location ...", CMD_FILES_LOCATION, "background", &W::files_window, true},
    {"Options/Test flight parameters ...", CMD_TEST_FLIGHT_OPTIONS, "background", &W::test_window, true},
    {"Options/Recording ...", CMD_RECORDING_OPTIONS, "background", &W::record_window, true},
    {"Options/JPEG parameters ...", -1, "background", &W::jpeg_window, true},
    {"Options/Save options", CMD_SAVE_OPTIONS, "background", nullptr, false},
    {"Options/Clear Window", -1, "background", nullptr, false},
    {"Output/Save selected results as XML file ...", CMD_SAVE_SELECTED_XML, "background", nullptr, false},
    {"Output/Save selected results as TXT file ...", CMD_SAVE_SELECTED_TXT, "background", nullptr, false},
    {"Output/Select results to save ...", -1, "background", &W::save_window, false},
    {"Output/Save all results as XML file ...", CMD_SAVE_ALL_XML, "background", nullptr, false},
    {"Output/Save stability results as XML file ...", CMD_SAVE_STABILITY_XML, "background", nullptr, false},
    {"Output/Save envelope as XML file ...", CMD_SAVE_ENVELOPE_XML, "background", nullptr, false},
    {"Output/Save turn analysis as XML file ...", CMD_SAVE_TURN_XML, "background", nullptr, false},
    {"Output/Save range and endurance as XML file ...", CMD_SAVE_RANGE_XML, "background", nullptr, false},
    {"Output/Save all results as TXT file ...", CMD_SAVE_ALL_TXT, "background", nullptr, false},
    {"Output/Save stability results as TXT file ...", CMD_SAVE_STABILITY_TXT, "background", nullptr, false},
    {"Output/Save envelope as TXT file ...", CMD_SAVE_ENVELOPE_TXT, "background", nullptr, false},
    {"Output/Save turn analysis as TXT file ...", CMD_SAVE_TURN_TXT, "background", nullptr, false},
    {"Output/Save range and endurance analysis as TXT file ...", CMD_SAVE_RANGE_TXT, "background", nullptr, false},
    {"Output/Save current picture as ...", CMD_SAVE_PICTURE, "background", nullptr, false},
    {"Help/Help system .../General Help Menu", CMD_HELP_GENERAL, "background", nullptr, false},
    {"Help/Help system .../TARN User manual", CMD_HELP_MANUAL, "background", nullptr, false},
    {"Help/Help system .../Theoretical basics", CMD_HELP_THEORY, "background", nullptr, false},
    {"Help/Help system .../Main definitions", CMD_HELP_DEFINITIONS, "background", nullptr, false},
    {"Help/Help system .../Data files description", CMD_HELP_DATA_FILES, "background", nullptr, false},
    {"Help/Help system .../Data analysis messages", CMD_HELP_DATA_MESSAGES, "background", nullptr, false},
    {"Help/Help system .../Output files description", CMD_HELP_OUTPUT_FILES, "background", nullptr, false},
    {"Help/PDF reader selection/User selected", -1, "background", nullptr, false},
    {"Help/PDF reader selection/PDF reader ...", -1, "background", &W::pdf_window, true},
    {"Help/About ...", -1, "background", &W::about_window, true},
};

// Walks every row of kMenuCases against one application. Each row starts from the background, no
// dialogs and no pending command, so the tab, dialog and code seen afterwards come from that
// single pick.
TEST_F(MenuDialogTest, EveryMenuPathPostsItsCodeShowsItsTabAndOpensItsDialog) {
  std::vector<int> posted;
  for (const MENU_CASE& c : kMenuCases) {
    SCOPED_TRACE(c.path);
    // The simulation tab is shown first and then the background, so every case begins with the
    // background as the one visible group whatever the previous pick showed.
    w_->ShowTab(w_->simulation_tab);
    w_->ShowTab(w_->background);
    hide_dialogs(*w_);
    // Posting -1 clears any pending code left by the previous pick, so PendingCommand() afterwards
    // reflects this pick only.
    app().PostCommand(-1);
    // Dialogs opened in place keep wherever they were last put.
    if (c.dialog) (w_->*c.dialog)->position(40, 50);
    ASSERT_TRUE(tarn_gui_test::pick_menu(w_->menu_bar, c.path));
    EXPECT_EQ(app().PendingCommand(), c.code);
    posted.push_back(c.code);
    const std::vector<std::string> tabs = visible_tabs(*w_);
    // An empty tab string is the only case that expects no visible group at all; it is the
    // Eigenvalues row.
    if (c.tab[0]) {
      EXPECT_EQ(tabs, std::vector<std::string>{c.tab});
    } else {
      EXPECT_TRUE(tabs.empty());
    }
    const std::vector<Fl_Window*> dialogs = shown_dialogs(*w_);
    if (c.dialog) {
      // Exactly one dialog may be shown; an extra shown window fails here before its identity is
      // checked.
      ASSERT_EQ(dialogs.size(), 1u);
      Fl_Double_Window* d = w_->*c.dialog;
      EXPECT_EQ(dialogs[0], d);
      if (c.centred) {
        EXPECT_TRUE(centred_on(d, w_->main_window)) << d->x() << "," << d->y();
      } else {
        EXPECT_TRUE(d->x() == 40 && d->y() == 50) << d->x() << "," << d->y();
      }
    } else {
      EXPECT_TRUE(dialogs.empty());
    }
  }
  hide_dialogs(*w_);
  // Codes 24, 82 and 83 have no command, as the CommandCodes test checks, so no menu path may post
  // them.
  for (int never : {24, 82, 83}) EXPECT_EQ(std::count(posted.begin(), posted.end(), never), 0);
}

// The TXT open item first asks for a folder, starting at the Files location data field. Only a
// chosen folder fills the field and posts CMD_OPEN_TXT_DATA, and the folder becomes DataDir only
// after a later load reads its aircraft.
TEST_F(MenuDialogTest, OpenTextDataChoosesTheFolderAndPostsNothingOnCancel) {
  // The chooser's starting folder is taken from this field, which the request check below
  // confirms.
  w_->files_data_dir->value("/srv/craft/plane");
  app().PostCommand(-1);
  ASSERT_TRUE(tarn_gui_test::pick_menu(w_->menu_bar, "Aircraft/Open data from TXT files ..."));
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].title, "Select data files directory:");
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].folder, "/srv/craft/plane");
  // Cancelled: the field as it was, no load asked for.
  EXPECT_EQ(std::string(w_->files_data_dir->value()), "/srv/craft/plane");
  EXPECT_EQ(app().PendingCommand(), -1);
  // A pass of the main loop with nothing posted must leave no load request behind.
  app().Pass();
  EXPECT_FALSE(app().sLoadSource.bPending);
  EXPECT_EQ(app().iReloadData, 0);

  app().PostCommand(-1);
  // Queued before the pick, so this time the chooser returns the folder instead of cancelling.
  tarn_test::ui().chooser_answers.push_back(chosen("/srv/other"));
  ASSERT_TRUE(tarn_gui_test::pick_menu(w_->menu_bar, "Aircraft/Open data from TXT files ..."));
  // The chosen folder comes back with a trailing separator appended: "/srv/other" becomes
  // "/srv/other/".
  EXPECT_EQ(std::string(w_->files_data_dir->value()), "/srv/other/");
  EXPECT_EQ(app().PendingCommand(), CMD_OPEN_TXT_DATA);
  // The main loop asks for a load of it; it becomes the data folder when
  // its aircraft has been read.
  const std::string configured = app().pConfig->DataDir;
  // The pass turns the posted code into a pending load request. DataDir keeps its old value,
  // because the folder is only adopted after its aircraft has been read.
  app().Pass();
  EXPECT_EQ(std::string(app().pConfig->DataDir), configured);
  EXPECT_TRUE(app().sLoadSource.bPending);
  EXPECT_EQ(app().sLoadSource.sFolder, "/srv/other/");
  // iXml 0 marks the request as a text-file load, as opposed to an XML one.
  EXPECT_EQ(app().sLoadSource.iXml, 0);
  EXPECT_EQ(app().iReloadData, 1);
  EXPECT_EQ(app().iXmlData, 0);
}

// The Default grid item is a toggle. While it is ticked, the grid-file item is greyed; each pick
// flips both, so two picks restore the start state.
TEST_F(MenuDialogTest, GridDefaultTogglesTheGridFileItem) {
  EXPECT_TRUE(w_->mi_grid_default->value());
  EXPECT_FALSE(w_->mi_grid_select->active());
  ASSERT_TRUE(tarn_gui_test::pick_menu(w_->menu_bar, "Aircraft/Grid data/Default"));
  EXPECT_FALSE(w_->mi_grid_default->value());
  EXPECT_TRUE(w_->mi_grid_select->active());
  ASSERT_TRUE(tarn_gui_test::pick_menu(w_->menu_bar, "Aircraft/Grid data/Default"));
  EXPECT_TRUE(w_->mi_grid_default->value());
  EXPECT_FALSE(w_->mi_grid_select->active());
}

// Start-up flags of items whose state other code changes: Save LQR is greyed, Auto device and
// performance set 1 are ticked, and gyro is off.
TEST_F(MenuDialogTest, InitialFlagsOfTheItemsOthersChange) {
  EXPECT_FALSE(w_->mi_save_lqr->active());
  EXPECT_TRUE(w_->mi_device_auto->value());
  EXPECT_TRUE(w_->mi_perf_set_1->value());
  EXPECT_FALSE(w_->mi_gyro->value());
  // The configuration's default reader kind ticks its radio item.
  const int kind = app().pConfig->iAppPDF;
  // iAppPDF 0 ticks the none item and 2 the user item; any other value ticks the system item.
  Fl_Menu_Item* expected = kind == 0 ? w_->mi_pdf_none : kind == 2 ? w_->mi_pdf_user : w_->mi_pdf_system;
  EXPECT_TRUE(expected->value());
  // The three ticks summed must equal the expected one's value of 1, so exactly one radio item is
  // on.
  EXPECT_EQ(w_->mi_pdf_none->value() + w_->mi_pdf_system->value() + w_->mi_pdf_user->value(), expected->value());
  EXPECT_EQ(std::string(w_->pdf_reader->value()), std::string(app().pConfig->PDFapp));
}

// The numbers are part of the program's interface (a start function posts
// its first command by number): renaming a command keeps its value.
TEST(CommandCodes, KeepTheirNumbersAndNoTwoShareOne) {
  // Each pair holds a command constant and the number it must equal. A code renamed or moved fails
  // the first check, and a clash between two codes fails the set insert.
  const std::pair<int, int> codes[] = {
    {CMD_OPEN_TXT_DATA, 0}, {CMD_OPEN_XML_DATA, 1}, {CMD_REFRESH_DATA, 2}, {CMD_SAVE_TXT_DATA, 3},
    {CMD_SAVE_XML_DATA, 4}, {CMD_AERO_DATA, 5}, {CMD_CHECK_DATA_OPTIONS, 6}, {CMD_AERO_DATA_REPORT, 7},
    {CMD_AERO_TYPE_TABLE, 8}, {CMD_AERO_TYPE_DERIVATIVES, 9}, {CMD_INTERPOLATION_OPTIONS, 10},
    {CMD_PROPULSION_DATA, 11}, {CMD_STATIC_MARGINS, 12}, {CMD_EIGENVALUES, 13}, {CMD_TIME_HISTORY, 14},
    {CMD_INITIAL_CONDITIONS, 15}, {CMD_CONTROL_WINDOW, 16}, {CMD_RUN_SIMULATION, 17}, {CMD_ENVIRONMENT, 18},
    {CMD_FILES_APPLY, 19}, {CMD_FILES_CANCEL, 20}, {CMD_FILES_SAVE, 21}, {CMD_ENVELOPE, 22},
    {CMD_RANGE_ENDURANCE, 23}, {CMD_MANOEUVRES, 25}, {CMD_EXTERNAL_PERFORMANCE, 26}, {CMD_SHOW_RESULTS, 27},
    {CMD_LQR, 28}, {CMD_READ_FCS_DATA, 29}, {CMD_SAVE_FCS_DATA, 30}, {CMD_PILOT_MODEL, 31}, {CMD_SAS, 32},
    {CMD_BASIC_FCS, 33}, {CMD_READ_LQR, 34}, {CMD_SAVE_LQR, 35}, {CMD_FILES_LOCATION, 36}, {CMD_SAVE_OPTIONS, 37},
    {CMD_TEST_FLIGHT_OPTIONS, 38}, {CMD_TEST_FLIGHT_APPLY, 39}, {CMD_TEST_FLIGHT_CANCEL, 40},
    {CMD_RECORDING_OPTIONS, 41}, {CMD_RECORDING_APPLY, 42}, {CMD_RECORDING_CANCEL, 43}, {CMD_SETUP_APPLY, 44},
    {CMD_SETUP_CANCEL, 45}, {CMD_CONTROL_APPLY, 46}, {CMD_CONTROL_CANCEL, 47}, {CMD_JPEG_APPLY, 48},
    {CMD_JPEG_CANCEL, 49}, {CMD_SAVE_PICTURE, 50}, {CMD_ENVIRONMENT_APPLY, 51}, {CMD_ENVIRONMENT_CANCEL, 52},
    {CMD_CHECK_DATA_CANCEL, 53}, {CMD_CHECK_DATA_APPLY, 54}, {CMD_INTERPOLATION_CANCEL, 55},
    {CMD_INTERPOLATION_APPLY, 56}, {CMD_PDF_READER_APPLY, 57}, {CMD_PDF_READER_CANCEL, 58},
    {CMD_PDF_READER_SAVE, 59}, {CMD_HELP_GENERAL, 60}, {CMD_HELP_MANUAL, 61}, {CMD_HELP_THEORY, 62},
    {CMD_HELP_DEFINITIONS, 63}, {CMD_HELP_DATA_FILES, 64}, {CMD_HELP_DATA_MESSAGES, 65},
    {CMD_HELP_OUTPUT_FILES, 66}, {CMD_SELECT_GRID_FILE, 67}, {CMD_SAVE_SELECTED_XML, 68}, {CMD_SAVE_ALL_XML, 69},
    {CMD_SAVE_STABILITY_XML, 70}, {CMD_SAVE_ENVELOPE_XML, 71}, {CMD_SAVE_TURN_XML, 72}, {CMD_SAVE_RANGE_XML, 73},
    {CMD_SAVE_SELECTED_TXT, 74}, {CMD_SAVE_ALL_TXT, 75}, {CMD_SAVE_STABILITY_TXT, 76}, {CMD_SAVE_ENVELOPE_TXT, 77},
    {CMD_SAVE_TURN_TXT, 78}, {CMD_SAVE_RANGE_TXT, 79}, {CMD_SAVE_SELECTION_APPLY, 80},
    {CMD_SAVE_SELECTION_CANCEL, 81}, {CMD_EXIT, 84},
  };
  // set::insert returns false in .second when the code is already present, which flags a duplicate
  // and names it.
  std::set<int> seen;
  for (const auto& c : codes) {
    EXPECT_EQ(c.first, c.second);
    EXPECT_TRUE(seen.insert(c.first).second) << c.first;
  }
  // 24, 82 and 83 are left unassigned; the menu walk checks that no item posts them.
  for (int unused : {24, 82, 83}) EXPECT_EQ(seen.count(unused), 0u) << unused;
  // Codes run from 0 to 84, which is 85 numbers; minus the 3 gaps this gives 82 distinct codes,
  // one per pair above.
  EXPECT_EQ(seen.size(), 82u);
}

// ------------------------------------------------------------ shortcuts

struct SHORTCUT_CASE {
  // FLTK key code: FL_F + n for function key n, or a lower-case letter.
  int key;
  // Modifier mask sent with the key, 0 for none, combined with | as in FL_CTRL | FL_SHIFT.
  int state;
  // Code PendingCommand() must hold after the key is sent.
  int code;
};

// The same F key may map to different codes by modifier: F2 alone, with Shift and with Ctrl post
// three different commands, and Alt+F5 refreshes while F5 runs the simulation.
const SHORTCUT_CASE kShortcuts[] = {
    {FL_F + 1, 0, CMD_HELP_GENERAL},           {FL_F + 2, 0, CMD_AERO_DATA},        {FL_F + 2, FL_SHIFT, CMD_AERO_DATA_REPORT},
    {FL_F + 2, FL_CTRL, CMD_CHECK_DATA_OPTIONS},      {FL_F + 3, 0, CMD_PROPULSION_DATA},       {FL_F + 5, 0, CMD_RUN_SIMULATION},
    {FL_F + 6, 0, CMD_SHOW_RESULTS},           {FL_F + 7, 0, CMD_EIGENVALUES},       {FL_F + 8, 0, CMD_STATIC_MARGINS},
    {FL_F + 9, 0, CMD_ENVELOPE},           {FL_F + 10, 0, CMD_MANOEUVRES},      {FL_F + 11, 0, CMD_RANGE_ENDURANCE},
    {'o', FL_CTRL, CMD_OPEN_TXT_DATA},           {'o', FL_CTRL | FL_SHIFT, CMD_OPEN_XML_DATA}, {FL_F + 5, FL_ALT, CMD_REFRESH_DATA},
    {'s', FL_CTRL, CMD_SAVE_OPTIONS},          {'s', FL_CTRL | FL_SHIFT, CMD_SAVE_PICTURE}, {'x', FL_ALT, CMD_EXIT},
};

// Sends each shortcut to the main window of an application with no data and checks the posted
// code, then checks that F12 returns to the background without posting.
TEST_F(MenuDialogTest, ShortcutsPostTheCodesOfTheirItems) {
  // Ctrl+O posts its code once its folder chooser answers a folder.
  tarn_test::ui().chooser_answers.push_back(chosen("/srv/craft/other"));
  for (const SHORTCUT_CASE& c : kShortcuts) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " state " << c.state);
    // Clears the pending code so that a key posting nothing shows up as -1 instead of the previous
    // row's code.
    app().PostCommand(-1);
    tarn_gui_test::send_key(w_->main_window, c.key, c.state);
    EXPECT_EQ(app().PendingCommand(), c.code);
  }
  // F12 shows the background and posts nothing.
  w_->ShowTab(w_->lqr_tab);
  app().PostCommand(-1);
  tarn_gui_test::send_key(w_->main_window, FL_F + 12, 0);
  EXPECT_EQ(app().PendingCommand(), -1);
  EXPECT_EQ(visible_tabs(*w_), std::vector<std::string>{"background"});
}

// No data is loaded in this fixture. After a pass, the items that need an aircraft are greyed, and
// their F5 to F11 shortcuts post nothing.
TEST_F(MenuDialogTest, WithoutDataTheDataItemsAreGreyedAndTheirShortcutsDoNothing) {
  ASSERT_EQ(app().iDataLoaded, 0);
  // The pass brings the items' active state in line with the missing data before they are checked.
  app().Pass();
  for (Fl_Menu_Item* item : {w_->mi_aero_data, w_->mi_propulsion, w_->mi_check_data, w_->mi_lqr,
                             w_->mi_read_lqr, w_->mi_simulation, w_->mi_stability, w_->mi_performance}) {
    EXPECT_FALSE(item->active()) << item->label();
  }
  // F5 to F11 cover simulation, results, eigenvalues, margins, envelope, manoeuvres and range;
  // each must leave -1 pending.
  for (int f = 5; f <= 11; ++f) {
    SCOPED_TRACE(f);
    app().PostCommand(-1);
    tarn_gui_test::send_key(w_->main_window, FL_F + f, 0);
    EXPECT_EQ(app().PendingCommand(), -1);
  }
  // Items that need no data stay selectable.
  EXPECT_TRUE(w_->mi_aero_report->active());
  app().PostCommand(-1);
  tarn_gui_test::send_key(w_->main_window, FL_F + 2, FL_SHIFT);
  EXPECT_EQ(app().PendingCommand(), CMD_AERO_DATA_REPORT);
}

// ------------------------------------------------------------ dialog buttons

struct BUTTON_CASE {
  // Label printed by SCOPED_TRACE for the row.
  const char* what;
  // Looks the button up on the live MainWindow each time. The table is a static built once, while
  // each test creates a new window, so it cannot hold widget pointers.
  std::function<Fl_Widget*(MainWindow&)> button;
  Fl_Double_Window* W::*dialog;
  // Code the button's callback must leave pending; -1 for buttons that act at once.
  int code;          // posted code, -1 none
  // Whether the dialog is already hidden right after the callback, before any pass of the main
  // loop.
  bool hides;        // the button itself hides its dialog
  // Whether the dialog is hidden after one pass has carried out the posted code. Buttons that stay
  // open, such as Save and Apply, have both flags false.
  bool loop_hides;   // the main loop hides it when it carries the code out
};

const std::vector<BUTTON_CASE>& button_cases() {
  // Built on first call and kept for the process; the entries hold only lambdas and member
  // pointers, so they stay valid across fixtures.
  static const std::vector<BUTTON_CASE> cases = {
      {"files ok", [](MainWindow& w) { return w.files_ok; }, &W::files_window, CMD_FILES_APPLY, false, true},
      {"files save", [](MainWindow& w) { return w.files_save; }, &W::files_window, CMD_FILES_SAVE, false, false},
      {"files cancel", [](MainWindow& w) { return w.files_cancel; }, &W::files_window, CMD_FILES_CANCEL, false, true},
      {"test ok", [](MainWindow& w) { return w.test_ok; }, &W::test_window, CMD_TEST_FLIGHT_APPLY, true, true},
      {"test apply", [](MainWindow& w) { return w.test_apply; }, &W::test_window, CMD_TEST_FLIGHT_APPLY, false, false},
      {"test cancel", [](MainWindow& w) { return w.test_cancel; }, &W::test_window, CMD_TEST_FLIGHT_CANCEL, true, true},
      {"record ok", [](MainWindow& w) { return w.record_ok; }, &W::record_window, CMD_RECORDING_APPLY, true, true},
      {"record apply", [](MainWindow& w) { return w.record_apply; }, &W::record_window, CMD_RECORDING_APPLY, false, false},
      {"record cancel", [](MainWindow& w) { return w.record_cancel; }, &W::record_window, CMD_RECORDING_CANCEL, true, true},
      {"jpeg ok", [](MainWindow& w) { return w.jpeg_ok; }, &W::jpeg_window, CMD_JPEG_APPLY, true, true},
      {"jpeg cancel", [](MainWindow& w) { return w.jpeg_cancel; }, &W::jpeg_window, CMD_JPEG_CANCEL, true, true},
      {"pdf ok", [](MainWindow& w) { return w.pdf_ok; }, &W::pdf_window, CMD_PDF_READER_APPLY, false, true},
      {"pdf save", [](MainWindow& w) { return w.pdf_save; }, &W::pdf_window, CMD_PDF_READER_SAVE, false, false},
      {"pdf cancel", [](MainWindow& w) { return w.pdf_cancel; }, &W::pdf_window, CMD_PDF_READER_CANCEL, false, true},
      {"results ok", [](MainWindow& w) { return w.save_ok; }, &W::save_window, CMD_SAVE_SELECTION_APPLY, true, true},
      {"results apply", [](MainWindow& w) { return w.save_apply; }, &W::save_window, CMD_SAVE_SELECTION_APPLY, false, false},
      {"results cancel", [](MainWindow& w) { return w.save_cancel; }, &W::save_window, CMD_SAVE_SELECTION_CANCEL, true, true},
      {"altitude ok", [](MainWindow& w) { return w.altitude_ok; }, &W::altitude_window, -1, true, true},
      {"altitude cancel", [](MainWindow& w) { return w.altitude_cancel; }, &W::altitude_window, -1, true, true},
      {"about ok", [](MainWindow& w) { return w.about_ok; }, &W::about_window, -1, true, true},
  };
  return cases;
}

// For each row: show its dialog, fire the button's callback directly, and check the posted code
// and shown state. Then run one pass and check the shown state again, and that the code was
// consumed.
TEST_F(MenuDialogTest, DialogButtonsPostAndHideAsEachDialogSays) {
  for (const BUTTON_CASE& c : button_cases()) {
    SCOPED_TRACE(c.what);
    Fl_Double_Window* d = w_->*c.dialog;
    d->show();
    app().PostCommand(-1);
    // do_callback runs the callback without a mouse event, so the result does not depend on the
    // button's position on screen.
    c.button(*w_)->do_callback();
    EXPECT_EQ(app().PendingCommand(), c.code);
    EXPECT_EQ(d->shown() != 0, !c.hides);
    // The pass carries out the pending code; buttons like "files ok" only post, and the dialog is
    // hidden here by the loop.
    app().Pass();
    EXPECT_EQ(d->shown() != 0, !c.loop_hides);
    // A pass consumes whatever was pending, so -1 is expected both for rows that posted and for
    // rows that did not.
    EXPECT_EQ(app().PendingCommand(), -1);
    // Hidden unconditionally so the next row starts with only its own dialog shown.
    d->hide();
  }
}

// The Files location fields start as copies of the configuration. Save stores the output and XML
// folders at once, writes tarn.ini and keeps the dialog open, while the data folder only becomes
// DataDir after its load succeeds.
TEST_F(MenuDialogTest, FilesLocationCarriesFoldersBetweenDialogAndConfiguration) {
  TARN_config& cfg = *app().pConfig;
  EXPECT_EQ(std::string(w_->files_data_dir->value()), std::string(cfg.DataDir));
  EXPECT_EQ(std::string(w_->files_out_dir->value()), std::string(cfg.OUTdir));
  EXPECT_EQ(std::string(w_->files_exe_dir->value()), std::string(cfg.TARNdir));

  w_->files_window->show();
  const std::string loaded = cfg.DataDir;
  w_->files_data_dir->value("/srv/alpha/");
  w_->files_xml_dir->value("/srv/alpha/xml/");
  w_->files_out_dir->value("/srv/alpha/out/");
  // Posted directly, not through the button, so one pass carries out the save.
  app().PostCommand(CMD_FILES_SAVE);  // "Save": stored and written, the dialog stays
  app().Pass();
  // The data folder is the aircraft's: the program takes it with the load
  // it asks for (the next pass), the file holds it at once.
  EXPECT_EQ(std::string(cfg.DataDir), loaded);
  EXPECT_EQ(app().sLoadSource.sFolder, "/srv/alpha/");
  EXPECT_EQ(std::string(cfg.XMLdir), "/srv/alpha/xml/");
  EXPECT_EQ(std::string(cfg.OUTdir), "/srv/alpha/out/");
  // The console writes to the new output folder at once.
  EXPECT_EQ(std::string(app().pConsole->path), "/srv/alpha/out/");
  EXPECT_EQ(app().iReloadData, 1);
  // tarn.ini already holds the new data folder even though DataDir does not, since the file takes
  // the field's value at save time.
  EXPECT_NE(tarn_test::read_file(user_file("tarn.ini")).find("DataDir: /srv/alpha/\n"), std::string::npos);
  EXPECT_TRUE(w_->files_window->shown());

  w_->files_data_dir->value("/srv/beta/");
  // Cancel hides the dialog and refills its fields from the configuration; the same pass also runs
  // the load requested by Save.
  app().PostCommand(CMD_FILES_CANCEL);  // "Cancel": the fields come back from the configuration
  app().Pass();
  // No aircraft in /srv/alpha/: the load is refused, the folder before stays.
  EXPECT_EQ(std::string(cfg.DataDir), loaded);
  // The data field shows the configuration's folder again, not "/srv/beta/" and not "/srv/alpha/".
  EXPECT_EQ(std::string(w_->files_data_dir->value()), loaded);
  EXPECT_EQ(std::string(cfg.XMLdir), "/srv/alpha/xml/");
  EXPECT_FALSE(w_->files_window->shown());
}

// A folder longer than its configuration field is refused whole in an alert
// with its length and the limit, and the folder before stays: "O.K." of
// Files location and "Open data from TXT files ...".
TEST_F(MenuDialogTest, AFolderTooLongForItsFieldIsRefusedNotCut) {
  TARN_config& cfg = *app().pConfig;
  const std::string before = cfg.DataDir;
  // 5 bytes of "/srv/", 300 of 'f' and a final "/" make 306 bytes, 51 over the 255-byte limit
  // given in the alert.
  const std::string too_long = "/srv/" + std::string(300, 'f') + "/";
  for (int code : {CMD_FILES_APPLY, CMD_OPEN_TXT_DATA}) {
    // Clears the recorded UI events so that each round counts only its own alerts.
    tarn_test::ui().Clear();
    w_->files_window->show();
    w_->files_data_dir->value(too_long.c_str());
    // The output folder is set to the configuration's current one, so the data folder is the only
    // value that can be refused.
    w_->files_out_dir->value(cfg.OUTdir);
    app().iReloadData = 0;
    app().PostCommand(code);
    app().Pass();
    // (The start's folder questions may say their own.)
    std::vector<std::string> alerts;
    // Only alerts mentioning "bytes long" are counted, because other alerts, such as the start-up
    // folder questions, may also be recorded.
    for (const auto& e : tarn_test::ui().Of("alert"))
      if (e.text.find("bytes long") != std::string::npos) alerts.push_back(e.text);
    ASSERT_EQ(alerts.size(), 1u) << code;
    // The alert quotes the folder, its length (306 here), the 255 limit, and the folder that
    // stays.
    EXPECT_EQ(alerts[0], "The data folder " + too_long + " is " + std::to_string(too_long.size()) +
                                  " bytes long; it may have at most 255 bytes: it is not taken; " +
                                  before + " stays.");
    EXPECT_EQ(std::string(cfg.DataDir), before) << code;
    w_->files_window->hide();
  }
}

// Unticking the default-help box enables the help folder field and its browse button, and a pass
// keeps what the user typed. Ticking it greys both, and each pass while shown rewrites the field
// with default_help_dir.
TEST_F(MenuDialogTest, DefaultHelpFolderSwitch) {
  w_->files_window->show();
  // value() alone does not fire the callback, so the test calls do_callback after each change.
  w_->files_default_help->value(0);
  w_->files_default_help->do_callback();
  EXPECT_TRUE(w_->files_help_dir->active());
  EXPECT_TRUE(w_->files_help_browse->active());
  w_->files_help_dir->value("/srv/manuals/");
  app().Pass();
  EXPECT_EQ(std::string(w_->files_help_dir->value()), "/srv/manuals/");

  w_->files_default_help->value(1);
  w_->files_default_help->do_callback();
  EXPECT_FALSE(w_->files_help_dir->active());
  EXPECT_FALSE(w_->files_help_browse->active());
  // This pass overwrites the "/srv/manuals/" typed earlier with the configuration's
  // default_help_dir.
  app().Pass();  // while shown, the field follows the default folder
  EXPECT_EQ(std::string(w_->files_help_dir->value()), std::string(app().pConfig->default_help_dir));
}

// The browse button takes a chosen reader path unchanged, with no separator added, and keeps the
// field on cancel. Save stores it in PDFapp and tarn.ini, and Cancel refills the field from
// PDFapp.
TEST_F(MenuDialogTest, PdfReaderFieldAndConfiguration) {
  w_->pdf_window->show();
  tarn_test::ui().chooser_answers.push_back(chosen("/opt/viewer/bin/reader"));
  w_->pdf_browse->do_callback();
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].title, "Select PDF reader application:");
  EXPECT_EQ(std::string(w_->pdf_reader->value()), "/opt/viewer/bin/reader");
  // Nothing is queued this time, so the chooser cancels and the field must keep the path set by
  // the first browse.
  w_->pdf_browse->do_callback();  // cancelled: the field keeps its text
  EXPECT_EQ(std::string(w_->pdf_reader->value()), "/opt/viewer/bin/reader");

  app().PostCommand(CMD_PDF_READER_SAVE);
  app().Pass();
  EXPECT_EQ(std::string(app().pConfig->PDFapp), "/opt/viewer/bin/reader");
  EXPECT_NE(tarn_test::read_file(user_file("tarn.ini")).find("/opt/viewer/bin/reader"), std::string::npos);
  w_->pdf_reader->value("/elsewhere");
  // Cancel discards "/elsewhere" and restores the field from the configuration saved just before.
  app().PostCommand(CMD_PDF_READER_CANCEL);
  app().Pass();
  EXPECT_EQ(std::string(w_->pdf_reader->value()), "/opt/viewer/bin/reader");
}

// Each folder field's browse button asks with its own title and chooser kind. The field is
// unchanged on cancel and gets a separator-terminated folder on choice; the recording file field
// is checked the same way, with a file path taken as chosen.
TEST_F(MenuDialogTest, FolderChoosersLeaveTheFieldAsItWasOnCancel) {
  struct CASE {
    Fl_Input* field;
    Fl_Button* browse;
    const char* title;
    // The output folder uses SAVE_DIRECTORY, while the data and XML folders use DIRECTORY.
    int kind;
  } cases[] = {
      {w_->files_out_dir, w_->files_out_browse, "Select output files directory:", CHOOSER_REQUEST::SAVE_DIRECTORY},
      {w_->files_data_dir, w_->files_data_browse, "Select data files directory:", CHOOSER_REQUEST::DIRECTORY},
      {w_->files_xml_dir, w_->files_xml_browse, "Select XML data files directory:", CHOOSER_REQUEST::DIRECTORY},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.title);
    // Clearing per case makes chooser_requests[0] this case's request.
    tarn_test::ui().Clear();
    c.field->value("/srv/keep");
    c.browse->do_callback();
    ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
    EXPECT_EQ(tarn_test::ui().chooser_requests[0].title, c.title);
    EXPECT_EQ(tarn_test::ui().chooser_requests[0].kind, c.kind);
    EXPECT_EQ(std::string(c.field->value()), "/srv/keep");
    // A folder chosen ends with a separator.
    tarn_test::ui().chooser_answers.push_back(chosen("/srv/taken"));
    c.browse->do_callback();
    // "/srv/taken" comes back as "/srv/taken/", the same separator rule as the TXT open item.
    EXPECT_EQ(std::string(c.field->value()), "/srv/taken/");
  }
  // The recording file field keeps its text when its chooser is cancelled.
  w_->record_file->value("/srv/flights/one.txt");
  w_->record_browse->do_callback();
  EXPECT_EQ(std::string(w_->record_file->value()), "/srv/flights/one.txt");
  // A file path is stored as chosen, with no separator appended, unlike the folder fields.
  tarn_test::ui().chooser_answers.push_back(chosen("/srv/flights/two.txt"));
  w_->record_browse->do_callback();
  EXPECT_EQ(std::string(w_->record_file->value()), "/srv/flights/two.txt");
}

// ------------------------------------------------------------ test flight

struct DISTURBANCE_CASE {
  // Value given to the disturbance choice before its callback is fired.
  int type;
  // The row's test_on value afterwards; test_on is set on before each row, so only type 0 turns it
  // off.
  bool test_on;   // "Test turned ON" afterwards (it was on before)
  bool control;   // control group active
  bool state;     // initial-state group active
  bool standard;  // "Standard test type" active
};

// Type 0 turns the test off and greys everything. Type 1 enables the control group only, 2 the
// initial-state group only, 3 both, and 4 both plus the standard test choice.
TEST_F(MenuDialogTest, DisturbanceTypeRule) {
  const DISTURBANCE_CASE cases[] = {
      {0, false, false, false, false}, {1, true, true, false, false}, {2, true, false, true, false},
      {3, true, true, true, false},    {4, true, true, true, true},
  };
  for (const DISTURBANCE_CASE& c : cases) {
    SCOPED_TRACE(c.type);
    // Reset to on before each row, so a false result can only come from the disturbance callback.
    w_->test_on->value(1);
    w_->test_disturbance->value(c.type);
    w_->test_disturbance->do_callback();
    EXPECT_EQ(w_->test_on->value() != 0, c.test_on);
    EXPECT_EQ(w_->test_control_group->active() != 0, c.control);
    EXPECT_EQ(w_->test_state_group->active() != 0, c.state);
    EXPECT_EQ(w_->test_standard->active() != 0, c.standard);
  }
}

// Choosing a standard test fills all eight initial-state inputs with its preset, and values not in
// the preset become 0. For example, preset 3 gives roll rate 90 and roll -30 with the other six at
// 0.
TEST_F(MenuDialogTest, StandardTestPresets) {
  // Initial-state inputs in the order alpha, beta, airspeed, roll rate,
  // pitch rate, yaw rate, roll, pitch.
  Fl_Value_Input* inputs[8] = {w_->test_alpha,     w_->test_beta,      w_->test_airspeed, w_->test_roll_rate,
                               w_->test_pitch_rate, w_->test_yaw_rate, w_->test_roll,     w_->test_pitch};
  const struct {
    int test;
    double values[8];
  } presets[] = {
      {0, {0, 0, 10, 0, 0, 0, 0, 0}}, {1, {0, 0, 0, 0, 30, 0, 0, 0}},  {2, {0, 30, 0, 0, 0, 0, 0, 0}},
      {3, {0, 0, 0, 90, 0, 0, -30, 0}}, {4, {0, 0, 0, 0, 0, 15, 15, 0}},
  };
  // Type 4 is the only disturbance type that enables the standard test choice; the presets are
  // checked under it.
  w_->test_disturbance->value(4);
  w_->test_disturbance->do_callback();
  for (const auto& p : presets) {
    SCOPED_TRACE(p.test);
    // Every input is set to 7 first, so an input the preset does not write still shows 7 and fails
    // its check.
    for (Fl_Value_Input* v : inputs) v->value(7);
    w_->test_standard->value(p.test);
    w_->test_standard->do_callback();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(inputs[i]->value(), p.values[i]) << i;
  }
  // Dutch roll, then "state": the values stay, the test type greys.
  w_->test_standard->value(2);
  w_->test_standard->do_callback();
  w_->test_disturbance->value(2);
  w_->test_disturbance->do_callback();
  EXPECT_EQ(w_->test_beta->value(), 30);
  for (int i = 0; i < 8; ++i) {
    if (inputs[i] != w_->test_beta) {
      EXPECT_EQ(inputs[i]->value(), 0) << i;
    }
  }
  EXPECT_FALSE(w_->test_standard->active());
  // Outside "standard test" the preset does nothing.
  w_->test_standard->value(0);
  w_->test_standard->do_callback();
  EXPECT_EQ(w_->test_airspeed->value(), 0);
}

// Turning one step picture button on turns the other two off, and turning the only lit one off
// leaves none on, so zero or one of the three buttons is on.
TEST_F(MenuDialogTest, AtMostOneStepPictureButtonIsOn) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // All three are lit before each press, so the callback has to switch two of them off.
    for (int j = 0; j < 3; ++j) w_->test_step[j]->value(1);
    w_->test_step[i]->value(1);
    w_->test_step[i]->do_callback();
    for (int j = 0; j < 3; ++j) EXPECT_EQ(w_->test_step[j]->value(), j == i ? 1 : 0);
  }
  // Turning the lit button off is allowed and leaves none on; nothing relights another button.
  w_->test_step[2]->value(0);
  w_->test_step[2]->do_callback();
  for (int j = 0; j < 3; ++j) EXPECT_EQ(w_->test_step[j]->value(), 0);
  for (int j = 0; j < 3; ++j) EXPECT_NE(w_->test_step[j]->image(), nullptr);
}

// ------------------------------------------------------------ others

TEST_F(MenuDialogTest, AltitudeDialogKeepsTheTruncatedAltitude) {
  EXPECT_EQ(w_->saved_altitude, 4000);
  w_->altitude_input->value(5000.9);
  w_->altitude_ok->do_callback();
  EXPECT_EQ(w_->saved_altitude, 5000);
  // Opening the dialog from the menu reloads the input from the saved altitude, which OK just set.
  ASSERT_TRUE(tarn_gui_test::pick_menu(w_->menu_bar, "Performance/Altitude for range and endurance ..."));
  EXPECT_EQ(w_->saved_altitude, 5000);
  w_->altitude_input->value(9000);
  // Cancel restores 5000 in the input and leaves the saved altitude untouched.
  w_->altitude_cancel->do_callback();
  EXPECT_EQ(w_->altitude_input->value(), 5000);
  EXPECT_EQ(w_->saved_altitude, 5000);
  // The menu item shows the saved altitude, whatever the input was left
  // holding: only "OK" changes the altitude in use.
  w_->altitude_input->value(-12.7);
  ASSERT_TRUE(tarn_gui_test::pick_menu(w_->menu_bar, "Performance/Altitude for range and endurance ..."));
  EXPECT_EQ(w_->saved_altitude, 5000);
  EXPECT_EQ(w_->altitude_input->value(), 5000);
}

// Unticking a set's switch greys its groups but leaves their ticks as they were, and ticking it
// again makes them active again. The test also pins both sets' positions in the results dialog.
TEST_F(MenuDialogTest, UncheckingASetGreysItsGroupsWithoutChangingThem) {
  for (SaveOpt* set : {w_->save_set1, w_->save_set2}) {
    EXPECT_EQ(set->x(), 24);
    // The start-up loaded the configuration's selection (nothing chosen);
    // a chosen set with its groups ticked first.
    for (Fl_Check_Button* b : {set->set_switch, set->stability, set->envelope, set->turn, set->range}) b->value(1);
    // Setting value() does not fire callbacks, so the switch state is applied to the groups
    // explicitly.
    set->ApplySetSwitch();
    EXPECT_TRUE(set->set_switch->value());
    const int before[4] = {set->stability->value(), set->envelope->value(), set->turn->value(),
                           set->range->value()};
    EXPECT_EQ(before[0], 1);
    set->set_switch->value(0);
    // Fired through the callback, so the greying comes from the switch's own handler.
    set->set_switch->do_callback();
    EXPECT_FALSE(set->groups->active());
    const int after[4] = {set->stability->value(), set->envelope->value(), set->turn->value(),
                          set->range->value()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]);
    set->set_switch->value(1);
    set->set_switch->do_callback();
    EXPECT_TRUE(set->groups->active());
  }
  // The second set sits 147 pixels below the first: 171 - 24.
  EXPECT_EQ(w_->save_set1->y(), 24);
  EXPECT_EQ(w_->save_set2->y(), 171);
}

// About opens non-modal and centred on the main window, with its picture and a build stamp of
// fixed width.
TEST_F(MenuDialogTest, AboutOpensCentredWithPictureAndBuildTime) {
  ASSERT_TRUE(tarn_gui_test::pick_menu(w_->menu_bar, "Help/About ..."));
  EXPECT_TRUE(w_->about_window->shown());
  EXPECT_FALSE(w_->about_window->modal());
  EXPECT_TRUE(centred_on(w_->about_window, w_->main_window));
  EXPECT_EQ(std::string(w_->about_package->value()), "Vireon, 2026");
  EXPECT_EQ(w_->about_picture_box->image(), w_->about_picture);
  // "Mmm dd yyyy   hh:mm:ss": the build date and time joined by three blanks.
  const std::string built = w_->about_compilation->value();
  ASSERT_EQ(built.size(), 22u) << built;
  EXPECT_EQ(built.substr(11, 3), "   ");
  EXPECT_EQ(built[16], ':');
}

// ------------------------------------------------------------ screenshots

TEST_F(MenuDialogTest, ScreenshotsOfEachDialog) {
  // Disturbance type 4 activates all the test flight groups, so that dialog is pictured with every
  // control enabled.
  w_->test_disturbance->value(4);
  w_->test_disturbance->do_callback();
  for (Fl_Window* d : w_->Windows()) {
    if (d == w_->main_window) continue;
    SCOPED_TRACE(d->label());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(d));
    const tarn_gui_test::IMAGE shot = tarn_gui_test::read_window(d);
    // A width mismatch means the grab did not capture this window, so the checks below would read
    // the wrong pixels.
    ASSERT_EQ(shot.w, d->w());
    // Every dialog draws more than its background colour.
    uchar r, g, b;
    // Fl::get_color splits the background colour into components, so that count_unlike can count
    // pixels differing from it.
    Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
    EXPECT_GT(tarn_gui_test::count_unlike(shot, r, g, b), 100) << d->label();
    std::string name = d->label();
    // Each non-alphanumeric character of the label becomes '_', so "a b/c" would be saved as
    // "dialog_a_b_c.png".
    for (char& ch : name) {
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    EXPECT_TRUE(tarn_gui_test::save_png(shot, tarn_test::home() + "/dialog_" + name + ".png"));
    d->hide();
    // Pumping after hide lets the window go away before the next dialog is shown and grabbed.
    tarn_gui_test::pump(2);
  }
}

// pulldown blocks in its own event loop, so the capture is queued with run_in_loop to run inside
// that loop. It waits for the menu to take the grab, reads that window, then sends Escape so
// pulldown returns.
TEST_F(MenuDialogTest, ScreenshotOfAnOpenMenu) {
  tarn_gui_test::IMAGE shot;
  tarn_gui_test::run_in_loop([&] {
    // Up to 10 pumps for the popup to appear; if none does, shot stays empty and the width
    // assertion below fails.
    tarn_gui_test::pump_until([] { return Fl::grab() != nullptr; }, 10);
    Fl_Window* menu_window = Fl::grab();
    if (menu_window) {
      tarn_gui_test::pump(3);
      shot = tarn_gui_test::read_window(menu_window);
      // Escape closes the popup, which ends pulldown's loop and lets the test continue.
      tarn_gui_test::send_key(menu_window, FL_Escape);
    }
  });
  // In FLTK's flat menu array the items of a submenu follow its title. Index 0 is the first menu's
  // title, so +1 is the first item under Aircraft.
  const Fl_Menu_Item* aircraft_items = w_->menu_bar->menu() + 1;
  // Opened at (0, 28), below the bar, and relative to menu_bar, so it appears where the Aircraft
  // menu drops down.
  aircraft_items->pulldown(0, 28, 0, 0, nullptr, w_->menu_bar);
  ASSERT_GT(shot.w, 100);
  EXPECT_TRUE(tarn_gui_test::save_png(shot, tarn_test::home() + "/menu_aircraft.png"));
}

}  // namespace
