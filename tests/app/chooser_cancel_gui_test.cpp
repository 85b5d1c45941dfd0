// Cancel in a file or folder chooser of the main program, as a person does
// it after a stability analysis of the F-16: whichever command opened the
// chooser (open or save of the text folder and the XML file, the results,
// the picture, the regulator gains, the flight results tab's file), nothing
// happens. No file on disk changes by a byte (not the folder the chooser
// started in, not the folder a load is waiting for), nothing is read or
// written (TARN.err says no file opened), the aircraft stays the object it
// was, and the analysis with its chart and its "Show results" stays.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Value_Input.H>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/plot2d.h"
#include "foundation/tarn_config.h"
#include "panels/flight_results.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;

namespace {

std::string sample_copy(const std::string& sample) {
  const std::string dir = tarn_test::make_temp_dir("cancel_data") + "/" + sample + "/";
  fs::copy(std::string(TARN_SOURCE_DIR) + "/data/" + sample, dir, fs::copy_options::recursive);
  return dir;
}

// Every file below the folders, by path, with its bytes (a folder that is
// not there holds none).
std::map<std::string, std::string> files_below(const std::vector<std::string>& folders) {
  std::map<std::string, std::string> files;
  for (const std::string& folder : folders) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) files[entry.path().string()] = tarn_test::read_file(entry.path().string());
    }
  }
  return files;
}

// Pixels of two pictures of one size that differ by more than 16 in a
// channel.
int differing(const tarn_gui_test::IMAGE& a, const tarn_gui_test::IMAGE& b) {
  if (a.w != b.w || a.h != b.h) return a.w * a.h + b.w * b.h;
  int n = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 16) {
          ++n;
          break;
        }
  return n;
}

class ChooserCancelTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    previous_ = fs::current_path();
    work_ = tarn_test::make_temp_dir("cancel_work");
    fs::current_path(work_);
    tarn_app_test::make_project_folders(tarn_test::home());
  }
  void TearDown() override {
    app_.reset();
    fs::current_path(previous_);
  }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  void Run(int passes) {
    for (int i = 0; i < passes; ++i) {
      app().Pass();
      tarn_gui_test::pump(1);
    }
  }
  void Menu(const char* path) {
    ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, path)) << path;
    Run(3);
  }
  void Press(Fl_Widget* button, const std::function<bool()>& done) {
    tarn_gui_test::click_widget(button);
    for (int i = 0; i < 20 && !done(); ++i) Run(1);
    ASSERT_TRUE(done()) << (button->label() ? button->label() : "");
  }
  // What the program wrote to TARN.err from byte `from` on.
  std::string ErrorsSince(size_t from) {
    const std::string err = tarn_test::read_file(tarn_app_test::user_file("TARN.err"));
    return err.size() > from ? err.substr(from) : std::string();
  }
  size_t ErrorSize() { return tarn_test::read_file(tarn_app_test::user_file("TARN.err")).size(); }

  fs::path previous_;
  std::string work_;
  std::unique_ptr<APP_RUN> app_;
};

struct CANCEL_CASE {
  const char* what;
  std::function<void()> act;  // opens the chooser as a person does
};

TEST_F(ChooserCancelTest, CancelInAnyChooserReadsWritesAndReloadsNothing) {
  const std::string f16 = sample_copy("f16"), light = sample_copy("light");
  app_.reset(new APP_RUN({"F-16 sample", f16}));
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));

  // A stability grid analysis of the F-16 on its tab.
  ASSERT_NO_FATAL_FAILURE(Menu("Stability/Eigenvalues ..."));
  StabilityGroup& g = *win().stability_group;
  Run(2);
  const tarn_gui_test::IMAGE empty_chart = tarn_gui_test::read_widget(g.chart);
  g.v_min->value(150);
  g.v_max->value(200);
  g.v_step->value(50);
  g.h_min->value(1000);
  g.h_max->value(1000);
  g.h_step->value(0);
  ASSERT_NO_FATAL_FAILURE(Press(g.start, [&] { return g.show_results->active() != 0; }));
  Run(2);
  const tarn_gui_test::IMAGE analysed = tarn_gui_test::read_widget(g.chart);
  ASSERT_GT(differing(analysed, empty_chart), 100) << "the F-16's points are on the chart";

  // The data folder field names another folder, as it does while the load
  // of an aircraft opened waits: the folder choosers start there.
  win().files_data_dir->value(light.c_str());
  TARN_config& c = *app().pConfig;
  const std::vector<std::string> folders = {f16, light, c.XMLdir, c.OUTdir, c.DATdir, work_};
  const std::map<std::string, std::string> files = files_below(folders);
  const TARN_DATA* aircraft = app().pTarnData;
  const std::string data_dir = c.DataDir;
  ResultsGroup& results = *win().results_group;
  const std::string flight_file = results.outFileName->value();

  const CANCEL_CASE cases[] = {
      {"Open data from TXT files", [&] { Menu("Aircraft/Open data from TXT files ..."); }},
      {"Open XML data file", [&] { Menu("Aircraft/Open XML data file ..."); }},
      {"Save data as TXT files", [&] { Menu("Aircraft/Save data as TXT files ..."); }},
      {"Save data as XML file", [&] { Menu("Aircraft/Save data as XML file ..."); }},
      {"Save all results as TXT file", [&] { Menu("Output/Save all results as TXT file ..."); }},
      {"Save stability results as XML file", [&] { Menu("Output/Save stability results as XML file ..."); }},
      {"Save current picture", [&] { Menu("Output/Save current picture as ..."); }},
      {"Read LQR matrix", [&] { Menu("FCS/Read LQR matrix ..."); }},
      {"Flight results: Browse", [&] {
         win().ShowTab(win().results_tab);
         results.btnBrowse->do_callback();
         Run(2);
       }},
      {"Flight results: Save results as", [&] {
         win().ShowTab(win().results_tab);
         results.btnSaveAs->do_callback();
         Run(2);
       }},
  };
  for (const CANCEL_CASE& k : cases) {
    SCOPED_TRACE(k.what);
    tarn_test::ui().Clear();
    const size_t err_before = ErrorSize();
    ASSERT_NO_FATAL_FAILURE(k.act());
    EXPECT_EQ(tarn_test::ui().chooser_requests.size(), 1u) << "no chooser was shown";
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
    EXPECT_TRUE(tarn_test::ui().Of("choice").empty());
    Run(2);
    // Nothing read, nothing written, nothing reloaded.
    const std::string said = ErrorsSince(err_before);
    EXPECT_EQ(said.find("succesfully opened"), std::string::npos) << said;
    EXPECT_TRUE(files_below(folders) == files) << "a file changed";
    EXPECT_EQ(app().pTarnData, aircraft);
    EXPECT_EQ(app().iDataLoaded, 1);
    EXPECT_EQ(std::string(c.DataDir), data_dir);
    EXPECT_EQ(std::string(win().files_data_dir->value()), light);
    EXPECT_FALSE(app().sLoadSource.bPending);
    EXPECT_EQ(std::string(results.outFileName->value()), flight_file);
    EXPECT_EQ(results.iSaveRequest, 0);
    // The analysis, its report button and its chart stay.
    ASSERT_NO_FATAL_FAILURE(Menu("Stability/Eigenvalues ..."));
    Run(2);
    EXPECT_TRUE(g.show_results->active());
    EXPECT_LT(differing(tarn_gui_test::read_widget(g.chart), analysed), 20) << "the chart changed";
  }

  // The same command with a folder chosen does write (and TARN.err says
  // so), so the checks above could see it.
  const std::string saved = tarn_test::make_temp_dir("cancel_saved") + "/";
  tarn_test::ui().Clear();
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = saved;
  tarn_test::ui().chooser_answers.push_back(answer);
  const size_t err_before = ErrorSize();
  ASSERT_NO_FATAL_FAILURE(Menu("Aircraft/Save data as TXT files ..."));
  EXPECT_TRUE(fs::exists(saved + "aero.cfg"));
  EXPECT_NE(ErrorsSince(err_before).find("succesfully opened ( write mode )"), std::string::npos);
}

}  // namespace
