// The program TARN as a user starts it, in a child process on the test's
// display with a temporary HOME: the per-user files, where the allocation
// traces go, and how the program ends.
#include <gtest/gtest.h>
#include <X11/keysym.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "aircraft_data/perf_data.h"
#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "app/main_window.h"
#include "foundation/gui/plot2d.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "app/tarn_main.h"
#include "foundation/gui/graph2d.h"
#include "panels/flight_record.h"
#include "foundation/gui/out_window.h"
#include "simulation/acf.h"
#include "simulation/lqr_control.h"
#include "surface_grid/grid_arrays.h"
#include "panels/art_horizon.h"
#include "panels/grid_view.h"
#include "tests/app/app_test_support.h"
#include "tests/app/program_process.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::allocation_traces;
using tarn_app_test::PROGRAM_PROCESS;

namespace {

const char kTitle[] = "Vireon: TARN - Quorvane";
const std::string kProgram = std::string(TARN_BINARY_DIR) + "/app/TARN";
// The sample aircraft, so the first pass loads without an alert.
const std::vector<std::string> kSampleArgs = {"Sample", std::string(TARN_SOURCE_DIR) + "/data/f16/"};

class TarnProgramTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    home_ = tarn_test::make_temp_dir("program_home");
    err_ = home_ + "/stderr.txt";
    // The first pass would otherwise ask to create them in a dialog.
    tarn_app_test::make_project_folders(home_);
  }
  std::string user_file(const std::string& name) const { return home_ + "/.tarn/" + name; }
  std::string home_, err_;
};

TEST_F(TarnProgramTest, StartsWithItsUserFilesAndTracesAndEndsOnACloseRequest) {
  PROGRAM_PROCESS program;
  ASSERT_TRUE(program.Start(kProgram, kSampleArgs, home_, err_));
  const Window w = program.WaitForWindow(kTitle);
  ASSERT_NE(w, 0u) << tarn_test::read_file(err_);

  for (const char* name : {"TARN.err", "tarn_std.out", "tarn.ini"}) {
    EXPECT_EQ(access(user_file(name).c_str(), R_OK), 0) << name;
  }
  // The application object and the main window, with the Stability tab's
  // chart, the instruments of the simulation tab and the chart of the
  // flight results tab, are made before the configuration redirects the
  // error stream: their lines are held and go into "TARN.err" first; the
  // terminal's stream gets none of them.
  EXPECT_TRUE(allocation_traces(tarn_test::read_file(err_)).empty()) << tarn_test::read_file(err_);
  // The Stability tab's chart and the simulation tab's horizon and grid
  // view with its record, then the chart panels, each with its chart, of
  // the envelope, turn, flight results, LQR, Data, propulsion, margins and
  // range tabs.
  std::vector<size_t> early_sizes = {sizeof(TARN_MAIN), sizeof(MainWindow), sizeof(Plot2D), sizeof(ART_HORIZON),
                                     sizeof(GRID_DRAW), sizeof(GRID_VIEW)};
  for (int panel = 0; panel < 8; ++panel) {
    early_sizes.push_back(sizeof(GRAPH2D_CLASS));
    early_sizes.push_back(sizeof(WYKRES));
  }

  // The first pass loads the sample.
  ASSERT_TRUE(tarn_gui_test::pump_until([&] {
    return tarn_test::read_file(user_file("TARN.err")).find("TARN_MAIN: after read new data") != std::string::npos;
  }));
  const std::string err_file = tarn_test::read_file(user_file("TARN.err"));
  EXPECT_EQ(err_file.find("TARN_config"), std::string::npos);
  const auto traces = allocation_traces(err_file);
  // Members in construction order (the executive with its working
  // record), then the surface grid of the start-up; the aircraft data of
  // the first pass follow.
  // The chart manager and the analysis engine trace the tables they make
  // for themselves as well; the members keep their order among them.
  const std::vector<tarn_app_test::TRACE> expected = {
      {"(unknown)", sizeof(OUT_WINDOW)},      {"(unknown)", sizeof(CRITERIA_CHARTS)},
      {"(unknown)", sizeof(ACF)},             {"(unknown)", sizeof(ACF_BUFFER)},
      {"(unknown)", sizeof(ANALYSIS_ENGINE)}, {"ACF", sizeof(ACF)},
      {"(unknown)", sizeof(ACF_BUFFER)},      {"(unknown)", sizeof(LQR_CONTROL)},
      {"(unknown)", sizeof(TARN_PERF_DATA)},  {"(unknown)", sizeof(FLIGHT_RECORD)},
      {"GridArrays", sizeof(GridArrays)}};
  ASSERT_GT(traces.size(), early_sizes.size() + expected.size()) << err_file;
  for (size_t i = 0; i < early_sizes.size(); ++i) EXPECT_EQ(traces[i].size, early_sizes[i]) << i;
  EXPECT_EQ(traces[early_sizes.size()].size, sizeof(OUT_WINDOW));
  size_t at = early_sizes.size();
  for (size_t i = 0; i < expected.size(); ++i) {
    while (at < traces.size() && !(traces[at].size == expected[i].size && traces[at].name == expected[i].name)) ++at;
    EXPECT_LT(at, traces.size()) << "member " << i << " not traced in its place";
    ++at;
  }
  // The aircraft data of the first pass follow the surface grid.
  ASSERT_LT(at, traces.size());
  EXPECT_EQ(traces[at].size, sizeof(TARN_DATA));

  program.RequestClose(w);
  int status = -1;
  ASSERT_TRUE(program.Wait(&status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A start function that is a whole number other than 1 .. 4, or text that
// is no number at all (read as 0), posts no command: the window opens and
// waits for the user. A number followed by other text ends the start with
// one line and exit code 5 before any window opens.
TEST_F(TarnProgramTest, StartFunctionsOutsideOneToFourOpenTheWindowAndTextIsRefused) {
  struct WAITING {
    const char* argument;
    const char* function;  // as the start reads it
  };
  for (const WAITING& waiting : {WAITING{"0", "0"}, WAITING{"5", "5"}, WAITING{"abc", "0"}}) {
    const char* function = waiting.function;
    SCOPED_TRACE(waiting.argument);
    PROGRAM_PROCESS program;
    std::vector<std::string> args = kSampleArgs;
    args.push_back(waiting.argument);
    ASSERT_TRUE(program.Start(kProgram, args, home_, err_));
    const Window w = program.WaitForWindow(kTitle);
    ASSERT_NE(w, 0u) << tarn_test::read_file(err_);
    ASSERT_TRUE(tarn_gui_test::pump_until([&] {
      return tarn_test::read_file(user_file("TARN.err")).find("TARN_MAIN: after read new data") != std::string::npos;
    }));
    EXPECT_NE(tarn_test::read_file(user_file("TARN.err")).find(std::string(", func = ") + function + "\n"),
              std::string::npos);
    EXPECT_FALSE(program.Ended());
    program.RequestClose(w);
    int status = -1;
    ASSERT_TRUE(program.Wait(&status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  for (const char* function : {"1x", "1.5"}) {
    SCOPED_TRACE(function);
    PROGRAM_PROCESS program;
    std::vector<std::string> args = kSampleArgs;
    args.push_back(function);
    ASSERT_TRUE(program.Start(kProgram, args, home_, err_));
    int status = -1;
    ASSERT_TRUE(program.Wait(&status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_EQ(tarn_test::read_file(err_), std::string("TARN: the start function \"") + function +
                                              "\" is not a whole number within the range of an integer (1 "
                                              "eigenvalues, 2 run simulation, 3 LQR tab, 4 envelope; any other "
                                              "number posts no command)\n");
  }
}

// Performance as a user starts it on a data file: its start writes nothing
// on the terminal; the trace of its application object, written before
// "Perform.err" exists, is in that file.
TEST_F(TarnProgramTest, PerformanceStartsWithoutAWordOnTheTerminal) {
  PROGRAM_PROCESS program;
  ASSERT_TRUE(program.Start(std::string(TARN_BINARY_DIR) + "/app/Performance",
                            {std::string(TARN_SOURCE_DIR) + "/data/perf/light.txt"}, home_, err_));
  const Window w = program.WaitForWindow("Performance");
  ASSERT_NE(w, 0u) << tarn_test::read_file(err_);
  EXPECT_EQ(tarn_test::read_file(err_), "");
  const std::string log = tarn_test::read_file(user_file("Perform.err"));
  const auto traces = allocation_traces(log);
  ASSERT_FALSE(traces.empty()) << log;
  EXPECT_EQ(traces[0].name, "(unknown)");  // the application object, first of all
  program.RequestClose(w);
  int status = -1;
  ASSERT_TRUE(program.Wait(&status));
  EXPECT_EQ(tarn_test::read_file(err_), "");
}

// Performance whose diagnostics file cannot be opened (a folder of its
// name, which no user, root included, opens as a file): the terminal's
// error stream gets the one line that says so and nothing else, and the
// program runs and ends as ever.
TEST_F(TarnProgramTest, PerformanceWithoutItsDiagnosticsFileSaysSoInOneLineAndRuns) {
  ASSERT_EQ(mkdir((home_ + "/.tarn").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(user_file("Perform.err").c_str(), 0700), 0);
  PROGRAM_PROCESS program;
  ASSERT_TRUE(program.Start(std::string(TARN_BINARY_DIR) + "/app/Performance",
                            {std::string(TARN_SOURCE_DIR) + "/data/perf/light.txt"}, home_, err_));
  const Window w = program.WaitForWindow("Performance");
  ASSERT_NE(w, 0u) << tarn_test::read_file(err_);
  const std::string line = "Performance: the diagnostics cannot be written to " + user_file("Perform.err") +
                           " (Is a directory); they are not kept\n";
  EXPECT_EQ(tarn_test::read_file(err_), line);
  program.RequestClose(w);
  int status = -1;
  ASSERT_TRUE(program.Wait(&status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tarn_test::read_file(err_), line);
}

TEST_F(TarnProgramTest, EscapeChangesNothingAndExitEndsTheLoopWithExitCodeZero) {
  PROGRAM_PROCESS program;
  ASSERT_TRUE(program.Start(kProgram, kSampleArgs, home_, err_));
  const Window w = program.WaitForWindow(kTitle);
  ASSERT_NE(w, 0u) << tarn_test::read_file(err_);

  // Escape, then Ctrl+S ("Save options"): the configuration file written
  // again shows the program carried on after the Escape key.
  const std::string ini = user_file("tarn.ini");
  ASSERT_EQ(unlink(ini.c_str()), 0);
  program.Key(w, XK_Escape);
  program.Key(w, XK_s, ControlMask);
  ASSERT_TRUE(tarn_gui_test::pump_until([&] { return access(ini.c_str(), R_OK) == 0 || program.Ended(); }));
  ASSERT_FALSE(program.Ended());

  program.Key(w, XK_x, Mod1Mask);  // Alt+X: "Exit"
  int status = -1;
  ASSERT_TRUE(program.Wait(&status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
