// A Performance program started on a data file for GUI tests: its passes
// run by hand (the dispatcher and the three tab passes), menu commands
// posted as a user's click posts them, the visible tab's chart at hand.
#pragma once

#include <string>
#include <vector>

#include "foundation/gui/menu_bar.h"
#include "foundation/gui/plot2d.h"
#include "performance/gui/perf_main.h"
#include "performance/gui/perf_main_window.h"
#include "tests/support/gui_harness.h"

namespace tarn_gui_test {

class PerfAppTest : public GuiTest {
 protected:
  void TearDown() override {
    delete app_;
    app_ = nullptr;
    pump(2);
  }
  // Starts the program on one data file, as TARN starts it.
  void Start(const std::string& file) {
    args_ = {"Performance", file};
    argv_ = {&args_[0][0], &args_[1][0], nullptr};
    app_ = new PERF_MAIN(2, argv_.data());
    app_->Start(2, argv_.data());
    ASSERT_TRUE(show_and_wait(app_->ui->main_window));
    Pass();
  }
  // One pass of the program's loop.
  void Pass() {
    app_->Dispatch();
    app_->AeroPass();
    app_->PowerPass();
    app_->PerformancePass();
    pump(2);
  }
  void Command(int code) {
    app_->ui->menu->SetCommand(code);
    Pass();
    Pass();
  }
  Plot2D* VisibleChart() { return app_->ui->graph[app_->ui->VisibleTab()]->chart; }

  PERF_MAIN* app_ = nullptr;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

}  // namespace tarn_gui_test
