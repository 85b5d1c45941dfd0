// The first flight of `make run`: scripts/run.sh writes its first-flight
// configuration into a fresh per-user folder (and leaves an existing one
// alone), and TARN started as the script starts it, on the F-16 as shipped,
// flies from that start with no input after Start and Run: trimmed, engine
// on, holding its altitude and airspeed.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "panels/control_input.h"
#include "panels/simulation_group.h"
#include "simulation/acf.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;

namespace {

const std::string kScript = std::string(TARN_SOURCE_DIR) + "/scripts/run.sh";

// Runs scripts/run.sh on a stand-in build whose program only ends, so the
// script does everything up to starting TARN. Returns its exit status.
int run_script() {
  const std::string build = tarn_test::make_temp_dir("run_build");
  const std::string app_dir = build + "/app";
  if (mkdir(app_dir.c_str(), 0755) != 0) return -1;
  if (symlink("/bin/true", (app_dir + "/TARN").c_str()) != 0) return -1;
  const std::string command = "bash '" + kScript + "' '" + build + "' > /dev/null";
  const int st = std::system(command.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class FirstFlight : public tarn_gui_test::GuiTest {};

TEST_F(FirstFlight, RunScriptWritesTheStartOnceAndTheF16FliesItHandsOff) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  ASSERT_EQ(run_script(), 0);
  const std::string ini = tarn_test::read_file(user_file("tarn.ini"));
  for (const char* line : {"TrimOnInit: 1", "EngineON: 1", "GroundFlag: 0", "Altitude: 1000", "Airspeed0: 150",
                           "PredefinedPosition: 1", "PositionNumber: 0", "NumberOfAirports: 1"}) {
    EXPECT_NE(ini.find(std::string(line) + "\n"), std::string::npos) << line;
  }
  EXPECT_NE(ini.find("(invented)"), std::string::npos);
  // A configuration that exists is left as it is.
  ASSERT_TRUE(tarn_test::write_file(user_file("tarn.ini"), ini + "\n# mine\n"));
  ASSERT_EQ(run_script(), 0);
  EXPECT_EQ(tarn_test::read_file(user_file("tarn.ini")), ini + "\n# mine\n");
  ASSERT_TRUE(tarn_test::write_file(user_file("tarn.ini"), ini));

  // TARN as the script starts it: the sample F-16, start function 2.
  APP_RUN app({"F-16 sample", std::string(TARN_SOURCE_DIR) + "/data/f16/", "2"});
  app->dFixedPassTime = TARN_MAIN::kPassSleep_ms * 0.001;
  app.Passes(2);
  ASSERT_EQ(app->iDataLoaded, 1);
  const TARN_config& c = *app->pConfig;
  EXPECT_EQ(c.TrimOnInit, 1);
  EXPECT_EQ(c.EngineON, 1);
  EXPECT_STREQ(c.PortName[0], "Brackenmoor Field (invented)");
  SymulGroup& tab = *app->pMainWindow->symul_group;
  ASSERT_TRUE(tab.visible());
  ASSERT_TRUE(tarn_gui_test::show_and_wait(app->pMainWindow->main_window));
  const ACF_OUTPUT& out = *app->pAcfOutput;
  auto pass_until = [&](int phase) {
    for (int i = 0; i < 200 && out.iPhase != phase; ++i) app->Pass();
    return out.iPhase == phase;
  };
  tarn_gui_test::click_widget(tab.btnCommand[CMD_START]);
  tarn_gui_test::pump(2);
  ASSERT_TRUE(pass_until(PHASE_INITIALIZE));
  app.Passes(3);
  tarn_gui_test::click_widget(tab.btnCommand[CMD_RUN]);
  tarn_gui_test::pump(2);
  ASSERT_TRUE(pass_until(PHASE_FLY));
  // The start: over the invented airfield, engine running.
  EXPECT_NEAR(out.dLatitude, 47 + 23 / 60.0 + 12 / 3600.0, 0.01);
  EXPECT_NEAR(out.dLongitude, 11 + 37 / 60.0 + 48 / 3600.0, 0.01);
  EXPECT_GT(app->pCtrlInput->dThrottle, 0.05);
  EXPECT_GT(out.dThrust, 0);
  // Past the start's freeze, 20 s of flight with no input.
  const double t0 = out.dTime;
  double worst_h = 0, worst_v = 0;
  while (out.dTime < t0 + c.FreezeTime + 20) {
    app->Pass();
    ASSERT_GE(out.iStatus, 0) << out.cMessage;
    worst_h = std::max(worst_h, std::fabs(out.dAltitude - 1000));
    worst_v = std::max(worst_v, std::fabs(out.dTAS - 150));
  }
  EXPECT_LT(worst_h, 30);
  EXPECT_LT(worst_v, 3);
}

}  // namespace
