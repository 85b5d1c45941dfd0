// The saves offered on the tabs and in the windows of the application, used
// as a person does (clicks on the shown buttons, menu picks, the chooser
// answered): "Save FCS" on the LQR tab onto a read-only gain file, and with
// no gains at all, says so in an alert naming the file and the reason and
// in the status bar, as the menu's saves do; after another aircraft is
// loaded the tab names that aircraft's gain file and the status bar that
// aircraft; the other saves of the tabs and windows say a failure the same
// way and take the note away once a save succeeds; "Compute one point" on
// the Stability and LQR tabs says so when it cannot write its report
// "stab.out", which then stays as it was.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Output.H>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "foundation/paths.h"
#include "panels/lqr_group.h"
#include "panels/propulsion_group.h"
#include "simulation/lqr_control.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;

namespace {

constexpr const char* kReadOnly = ": the file is read-only";

CHOOSER_ANSWER chosen(const std::string& path) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  return a;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A gain file of one design point, written by a regulator of its own.
void write_gain_file(const std::string& path) {
  LQR_CONTROL design;
  design.Clear(1, 1);
  design.H_env[0] = 2000;
  design.V_env[0] = 150;
  FCS_OUT& out = design.Tab_Out[0];
  out.dH = 2000;
  out.dTAS = 150;
  out.iFlag = out.iFlagE = 1;
  for (int k = 0; k < kLqrGains; ++k) out.K[k] = 0.02 * (k + 1);
  ASSERT_EQ(design.Fcs_Write(path.c_str()), 0);
}

class TabSaves : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    tarn_gui_test::GuiTest::SetUp();
    tarn_app_test::make_project_folders(tarn_test::home());
    // The regulator writes its matrices file into the working folder.
    work_ = tarn_test::make_temp_dir("tab_saves");
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(chdir(work_.c_str()), 0);
    f16_ = work_ + "/f16/";
    light_ = work_ + "/light/";
    fs::copy(std::string(TARN_SOURCE_DIR) + "/data/f16", f16_, fs::copy_options::recursive);
    fs::copy(std::string(TARN_SOURCE_DIR) + "/data/light", light_, fs::copy_options::recursive);
  }
  void TearDown() override {
    app_.reset();
    if (cwd_[0]) {
      ASSERT_EQ(chdir(cwd_), 0);
    }
  }
  // The F-16 copy names a gain file of its own, which it holds.
  std::string GiveTheF16AGainFile() {
    const std::string gains = f16_ + "fcs/gains.out";
    fs::create_directories(f16_ + "fcs");
    write_gain_file(gains);
    const std::string controls = f16_ + "controls.cfg";
    std::string text = tarn_test::read_file(controls);
    const std::string heading = "#  LQR FCS matrices filename\n#\n";
    const size_t at = text.find(heading);
    EXPECT_NE(at, std::string::npos);
    const size_t line = at + heading.size();
    text.replace(line, text.find('\n', line) - line, gains);
    EXPECT_TRUE(tarn_test::write_file(controls, text));
    return gains;
  }
  // TARN started as the script starts it, with a title and the F-16 copy.
  void Start() {
    app_.reset(new APP_RUN({"F-16 sample", f16_}));
    (*app_).Passes(2);
    ASSERT_EQ(app().iDataLoaded, 1);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));
  }
  void ShowTab(Fl_Group* tab) {
    win().ShowTab(tab);
    tarn_gui_test::pump(2);
    (*app_).Passes(1);
  }
  // A click on a shown button, then the passes that serve it; the alerts it
  // gave.
  std::vector<std::string> Click(Fl_Widget* button) {
    tarn_test::ui().entries.clear();
    EXPECT_TRUE(button->visible_r());
    EXPECT_TRUE(button->active_r());
    tarn_gui_test::click_widget(button);
    tarn_gui_test::pump(2);
    (*app_).Passes(2);
    return Alerts();
  }
  // A menu pick, then the passes that serve it; the alerts it gave.
  std::vector<std::string> Pick(Fl_Menu_* menu, const char* path) {
    tarn_test::ui().entries.clear();
    EXPECT_TRUE(tarn_gui_test::pick_menu(menu, path)) << path;
    tarn_gui_test::pump(2);
    (*app_).Passes(2);
    return Alerts();
  }
  static std::vector<std::string> Alerts() {
    std::vector<std::string> alerts;
    for (const auto& e : tarn_test::ui().Of("alert")) alerts.push_back(e.text);
    return alerts;
  }
  std::string Status() const { return app().cStatusText; }
  TARN_MAIN& app() const { return **app_; }
  MainWindow& win() const { return *app().pMainWindow; }
  LQRgroup& lqr() const { return *win().lqr_group; }

  std::string work_, f16_, light_;
  char cwd_[4096] = {};
  std::unique_ptr<APP_RUN> app_;
};

TEST_F(TabSaves, SaveFcsSaysWhyNothingWasSavedAndTheTabFollowsTheAircraftLoaded) {
  const std::string gains = GiveTheF16AGainFile();
  Start();
  ASSERT_EQ(app().iLqrLoaded, 1);
  EXPECT_EQ(std::string(lqr().fcs_file->value()), gains);
  EXPECT_EQ(Status().rfind("F-16 sample | Data from: ", 0), 0u) << Status();
  ShowTab(win().lqr_tab);

  // Onto a read-only gain file: the alert names the file and the reason,
  // the file stays as it was and the status bar keeps the note.
  const std::string before = tarn_test::read_file(gains);
  ASSERT_EQ(chmod(gains.c_str(), 0444), 0);
  std::vector<std::string> alerts = Click(lqr().save_fcs);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "The regulator gains could not be saved to " + gains + ":\n" + gains + kReadOnly);
  EXPECT_EQ(tarn_test::read_file(gains), before);
  EXPECT_TRUE(has(Status(), "Not saved: " + gains + kReadOnly)) << Status();

  // Writable again: saved without a word, and the note goes.
  ASSERT_EQ(chmod(gains.c_str(), 0644), 0);
  ASSERT_EQ(unlink(gains.c_str()), 0);
  alerts = Click(lqr().save_fcs);
  EXPECT_TRUE(alerts.empty()) << alerts[0];
  EXPECT_EQ(tarn_test::read_file(gains), before);
  EXPECT_FALSE(has(Status(), "Not saved")) << Status();

  // Another aircraft, without a gain file: the tab no longer names the
  // F-16's, and the status bar names the aircraft loaded.
  tarn_test::ui().chooser_answers.push_back(chosen(light_));
  Pick(win().menu_bar, "Aircraft/Open data from TXT files ...");
  ASSERT_EQ(app().iDataLoaded, 1);
  ASSERT_EQ(std::string(app().pConfig->DataDir), light_);
  EXPECT_EQ(app().iLqrLoaded, 0);
  EXPECT_EQ(std::string(lqr().fcs_file->value()), "");
  EXPECT_TRUE(has(Status(), "light | Data from: ")) << Status();
  EXPECT_FALSE(has(Status(), "F-16 sample")) << Status();

  // "Save FCS" with no gains at all says so; nothing is written.
  const std::string target = work_ + "/light_gains.out";
  tarn_test::ui().chooser_answers.push_back(chosen(target));
  alerts = Click(lqr().save_fcs);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].rfind("The regulator gains could not be saved to " + target + ":\nthere are no regulator gains", 0),
            0u)
      << alerts[0];
  EXPECT_TRUE(has(Status(), "Not saved: there are no regulator gains")) << Status();
  EXPECT_FALSE(fs::exists(target));
  // The menu's save says the same.
  tarn_test::ui().Clear();
  tarn_test::ui().chooser_answers.push_back(chosen(target));
  alerts = Pick(win().menu_bar, "FCS/Save LQR matrix ...");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(has(alerts[0], "there are no regulator gains")) << alerts[0];

  // The F-16 again: its title and its gain file come back.
  tarn_test::ui().chooser_answers.push_back(chosen(f16_));
  Pick(win().menu_bar, "Aircraft/Open data from TXT files ...");
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_EQ(app().iLqrLoaded, 1);
  EXPECT_EQ(std::string(lqr().fcs_file->value()), gains);
  EXPECT_TRUE(has(Status(), "F-16 sample | Data from: ")) << Status();
}

// Every other save a tab or window of the application offers, onto a
// read-only file: the alert names the file and the reason, the status bar
// says "Not saved: ..." until a save succeeds. Each names the file as the
// chooser gave it (the console too, whose chooser works relative to the
// working folder).
TEST_F(TabSaves, EverySaveOfATabOrWindowSaysItsFailureWhereTheUserLooks) {
  Start();
  struct CASE {
    const char* what;     // the alert's subject
    const char* file;     // the file chosen, in the test's folder (with the extension its filter gives)
    std::function<std::vector<std::string>()> save;  // the person's actions
  };
  const CASE cases[] = {
      {"The power unit", "power.cfg",
       [this] {
         ShowTab(win().propulsion_tab);
         return Click(win().propulsion_group->save_config);
       }},
      {"The thrust table", "thrust.cfg",
       [this] {
         ShowTab(win().propulsion_tab);
         return Click(win().propulsion_group->save_thrust);
       }},
      {"The results", "results.TXT",
       [this] { return Pick(win().menu_bar, "Output/Save all results as TXT file ..."); }},
      {"The console's text", "console.txt",
       [this] {
         app().pConsole->Clear();
         app().pConsole->Show();
         return Pick(app().pConsole->menu_bar, "&File/Save as ...");
       }},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = tarn_test::make_temp_dir("saved");
    const std::string file = folder + "/" + c.file;
    const std::string old = "# kept as it was\n";
    ASSERT_TRUE(tarn_test::write_file(file, old));
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    tarn_test::ui().Clear();
    const auto answer = [&] {
      tarn_test::ui().chooser_answers.clear();
      tarn_test::ui().chooser_answers.push_back(chosen(file));
    };
    answer();
    std::vector<std::string> alerts = c.save();
    ASSERT_EQ(alerts.size(), 1u);
    const std::string& named = file;
    const std::string head = std::string(c.what) + " could not be saved to " + named + ":\n";
    EXPECT_EQ(alerts[0].rfind(head, 0), 0u) << alerts[0];
    const std::string why = alerts[0].substr(std::min(head.size(), alerts[0].size()));
    EXPECT_TRUE(has(why, named) && has(why, "read-only")) << why;
    EXPECT_EQ(tarn_test::read_file(file), old);
    EXPECT_TRUE(has(Status(), "Not saved: " + why)) << Status();

    // The same save onto a writable file takes the note away.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    answer();
    alerts = c.save();
    EXPECT_TRUE(alerts.empty()) << alerts[0];
    EXPECT_NE(tarn_test::read_file(file), old);
    EXPECT_FALSE(has(Status(), "Not saved")) << Status();
  }
}

// "Compute one point" writes the report "stab.out" into the data folder:
// onto a read-only report it says so where the user looks and leaves the
// report as it was; onto a writable one it says nothing of the report.
TEST_F(TabSaves, ComputeOnePointSaysWhenItsReportCannotBeWritten) {
  Start();
  const std::string report = f16_ + "stab.out";
  struct CASE {
    const char* tab;
    std::function<Fl_Group*()> tab_group;
    std::function<Fl_Widget*()> button;
    const char* finished;  // the tab's own alert at the end of the analysis, or null
  };
  const CASE cases[] = {
      {"Stability", [this] { return win().stability_tab; }, [this] { return win().stability_group->compute_point; },
       "Stability analysis finished !"},
      {"LQR", [this] { return win().lqr_tab; }, [this] { return lqr().compute_point; }, nullptr},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.tab);
    ShowTab(c.tab_group());
    const std::vector<std::string> finished =
        c.finished ? std::vector<std::string>{c.finished} : std::vector<std::string>{};

    // Read-only: the alert names the report and the reason, the status bar
    // keeps the note, and not a byte of the old report changed.
    const std::string old = "# an earlier report\n";
    std::remove(report.c_str());
    ASSERT_TRUE(tarn_test::write_file(report, old));
    ASSERT_EQ(chmod(report.c_str(), 0444), 0);
    std::vector<std::string> alerts = Click(c.button());
    std::vector<std::string> expected = finished;
    expected.push_back("The stability report could not be saved to " + report + ":\n" + report +
                       kReadOnly);
    EXPECT_EQ(alerts, expected);
    EXPECT_EQ(tarn_test::read_file(report), old);
    EXPECT_TRUE(has(Status(), std::string("Not saved: ") + report + kReadOnly)) << Status();
    for (const auto& entry : fs::directory_iterator(f16_))
      EXPECT_EQ(entry.path().filename().string().find("stab.out."), std::string::npos) << entry.path();

    // Writable: the report is written, nothing is said of it and the note
    // goes.
    ASSERT_EQ(chmod(report.c_str(), 0644), 0);
    alerts = Click(c.button());
    EXPECT_EQ(alerts, finished);
    const std::string written = tarn_test::read_file(report);
    EXPECT_TRUE(has(written, " Stability analysis results for V = ")) << written;
    EXPECT_FALSE(has(written, old));
    EXPECT_FALSE(has(Status(), "Not saved")) << Status();
  }
}

}  // namespace
