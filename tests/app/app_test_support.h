// Helpers of the application tests: an application object built in this
// process from an argument list (its configuration redirects the standard
// error stream into "<HOME>/.tarn/TARN.err" until it is destroyed), torn
// down the way the program does it, with the windows the program keeps to
// the end deleted afterwards so the test program leaks nothing.
#pragma once

#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Value_Input.H>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "analysis/tarn_output.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "foundation/memfun.h"
#include "panels/check_data_window.h"
#include "panels/control_window.h"
#include "panels/environment_window.h"
#include "panels/flight_results.h"
#include "panels/interpolation_window.h"
#include "panels/setup_window.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace tarn_app_test {

class APP_RUN {
 public:
  // Constructs the object; with start_up also runs ReadCommandLine (which
  // shows the main window).
  explicit APP_RUN(const std::vector<std::string>& arguments, bool start_up = true);
  ~APP_RUN();
  APP_RUN(const APP_RUN&) = delete;
  APP_RUN& operator=(const APP_RUN&) = delete;

  TARN_MAIN* operator->() const { return app_; }
  TARN_MAIN& operator*() const { return *app_; }
  TARN_MAIN* get() const { return app_; }
  // Runs the destructor and frees the object, then deletes its windows.
  void Destroy();
  // Runs n passes of the main loop.
  void Passes(int n);

 private:
  TARN_MAIN* app_ = nullptr;
  std::vector<std::string> storage_;
  std::vector<char*> argv_;
};

// "<HOME>/.tarn/" + name.
std::string user_file(const std::string& name);
// Creates the default data and output folders below a home folder
// ("TARNprojects/data/" and "TARNprojects/out/"), so that a program started
// with that home asks no folder question.
void make_project_folders(const std::string& home);
// The sizes of the "MEMFUN: object ... size=" lines of a text, in order,
// each with its object name.
struct TRACE {
  std::string name;
  unsigned long size = 0;
};
std::vector<TRACE> allocation_traces(const std::string& text);



inline std::string user_file(const std::string& name);

inline APP_RUN::APP_RUN(const std::vector<std::string>& arguments, bool start_up) : storage_(arguments) {
  storage_.insert(storage_.begin(), "TARN");
  for (std::string& s : storage_) argv_.push_back(&s[0]);
  argv_.push_back(nullptr);
  const int argc = static_cast<int>(storage_.size());
  app_ = new (MEMFUN::Allocate(sizeof(TARN_MAIN))) TARN_MAIN(argc, argv_.data());
  if (start_up) app_->ReadCommandLine(argc, argv_.data());
}

inline APP_RUN::~APP_RUN() { Destroy(); }

inline void APP_RUN::Destroy() {
  if (!app_) return;
  std::vector<Fl_Window*> windows = app_->pMainWindow->Windows();
  if (app_->pSetupWindow) windows.push_back(app_->pSetupWindow->window);
  if (app_->pEnvWindow) windows.push_back(app_->pEnvWindow->window);
  if (app_->pControlWindow) windows.push_back(app_->pControlWindow->window);
  if (app_->pSimResults) windows.push_back(app_->pSimResults->window);
  if (app_->pCheckDataWindow) windows.push_back(app_->pCheckDataWindow->window);
  if (app_->pInterpWindow) windows.push_back(app_->pInterpWindow->window);
  Fl_RGB_Image* about = app_->pMainWindow->about_picture;
  // The program leaves the aircraft data to the end of the process.
  TARN_DATA* data = app_->pTarnData;
  TARN_OUT* results = app_->pTarnOut;
  app_->~TARN_MAIN();
  ::operator delete(static_cast<void*>(app_));
  app_ = nullptr;
  for (Fl_Window* w : windows) {
    w->hide();
    delete w;
  }
  delete about;
  if (data) {
    data->~TARN_DATA();
    ::operator delete(static_cast<void*>(data));
  }
  delete results;
  tarn_gui_test::pump(2);
  // While the object lived, the standard output (where the test framework
  // reports failures) went into the per-user folder: show it again.
  if (testing::Test::HasFailure()) {
    std::fputs(tarn_test::read_file(user_file("tarn_std.out")).c_str(), stdout);
    std::fflush(stdout);
  }
}

inline void APP_RUN::Passes(int n) {
  for (int i = 0; i < n; ++i) app_->Pass();
}

inline std::string user_file(const std::string& name) { return tarn_test::home() + "/.tarn/" + name; }

inline void make_project_folders(const std::string& home) {
  for (const char* folder : {"/TARNprojects", "/TARNprojects/data", "/TARNprojects/out"}) {
    mkdir((home + folder).c_str(), 0700);
  }
}

inline std::vector<TRACE> allocation_traces(const std::string& text) {
  std::vector<TRACE> traces;
  std::istringstream in(text);
  std::string line;
  const std::string head = "MEMFUN: object ";
  while (std::getline(in, line)) {
    if (line.compare(0, head.size(), head) != 0) continue;
    TRACE t;
    size_t name_end = line.find(" allocated, address: ");
    t.name = line.substr(head.size(), name_end - head.size());
    size_t size_at = line.find("size=");
    if (size_at != std::string::npos) t.size = std::strtoul(line.c_str() + size_at + 5, nullptr, 10);
    traces.push_back(t);
  }
  return traces;
}

// The menu entry picked as a person picks it, then a few passes; the data
// check's report that the Data tab's first refresh may show is closed, as
// a person closes it.
inline void show_from_menu(TARN_MAIN& app, const char* path) {
  ASSERT_TRUE(tarn_gui_test::pick_menu(app.pMainWindow->menu_bar, path)) << path;
  for (int i = 0; i < 3; ++i) {
    app.Pass();
    tarn_gui_test::pump(2);
  }
  if (app.pConsole && app.pConsole->window->shown()) {
    app.pConsole->window->hide();
    tarn_gui_test::pump(2);
  }
}

// The Stability tab's grid set (airspeeds, altitudes), every pilot and
// damper switched into the loop, and Start clicked: the open- and
// closed-loop analyses, as a person starts them.
inline void analyse_closed_loop(APP_RUN& app, StabilityGroup& g, double v0, double v1, double dv, double h0,
                                double h1, double dh) {
  g.v_min->value(v0);
  g.v_max->value(v1);
  g.v_step->value(dv);
  g.h_min->value(h0);
  g.h_max->value(h1);
  g.h_step->value(dh);
  for (Fl_Button* b : g.pilot) tarn_gui_test::click_widget(b);
  for (Fl_Button* b : g.sas) tarn_gui_test::click_widget(b);
  tarn_gui_test::pump(2);
  tarn_gui_test::click_widget(g.start);
  app.Passes(1);
}

// A GUI test run from a work folder of its own (the program's relative
// paths land there), with the project's folders under the test's home.
class WorkFolderTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    previous_ = std::filesystem::current_path();
    work_ = tarn_test::make_temp_dir("work");
    std::filesystem::current_path(work_);
    make_project_folders(tarn_test::home());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    tarn_gui_test::GuiTest::TearDown();
  }
  std::filesystem::path previous_;
  std::string work_;
};

}  // namespace tarn_app_test
