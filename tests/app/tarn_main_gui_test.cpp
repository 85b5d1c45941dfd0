// The application object in this process under a real display: command-line
// arguments, passes of the main loop with their command dispatch, the main
// window at start and the teardown's traces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Tile.H>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "aircraft_data/perf_data.h"
#include "analysis/analysis_engine.h"
#include "app/main_window.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "app/tarn_main.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/flight_record.h"
#include "simulation/acf.h"
#include "simulation/lqr_control.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

// X last: its headers define macros (Status, ...) that clash with names of
// the data model.
#include <FL/x.H>
#include <X11/Xutil.h>

using tarn_app_test::APP_RUN;
using tarn_app_test::allocation_traces;
using tarn_app_test::user_file;

namespace {

CHOOSER_ANSWER chosen(const std::string& path) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  return a;
}

// Names of the visible tab groups and "background" when the picture shows.
std::vector<std::string> visible_tabs(const MainWindow& w) {
  const char* names[MainWindow::kTabCount] = {"stability", "simulation", "envelope", "turn",  "results",
                                              "lqr",       "data",       "propulsion", "margins", "pilot",
                                              "sas",       "fcs",        "range"};
  std::vector<std::string> shown;
  if (w.background->visible()) shown.push_back("background");
  for (int i = 0; i < MainWindow::kTabCount; ++i) {
    if (w.Tabs()[i]->visible()) shown.push_back(names[i]);
  }
  return shown;
}

class TarnMainTest : public tarn_gui_test::GuiTest {};

// ------------------------------------------------------------ arguments

struct ARGUMENT_CASE {
  const char* what;
  std::vector<std::string> args;  // "@" stands for the case's folder
  int xml;                        // expected iXmlData
  const char* data_dir;           // expected DataDir after "@" ("" = the configured default)
  const char* xml_file;           // expected cXmlFile after "@"
  const char* alert;              // expected alert after "@" (null: none)
  int cmd_line_data;
  int command;                    // pending command after start-up
};

class ArgumentTest : public TarnMainTest, public testing::WithParamInterface<ARGUMENT_CASE> {};

std::string expand(const std::string& text, const std::string& dir) {
  std::string out;
  for (char c : text) {
    if (c == '@') out += dir;
    else out += c;
  }
  return out;
}

TEST_P(ArgumentTest, ReadsTitlePathAndStartFunction) {
  const ARGUMENT_CASE& c = GetParam();
  const std::string dir = tarn_test::make_temp_dir("args");
  ASSERT_EQ(mkdir((dir + "/plane").c_str(), 0700), 0);
  ASSERT_TRUE(tarn_test::write_file(dir + "/plane.xml", "<root/>\n"));
  ASSERT_TRUE(tarn_test::write_file(dir + "/PLANE.XML", "<root/>\n"));
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(expand(a, dir));

  APP_RUN app(args);
  const std::string default_dir = tarn_test::home() + "/TARNprojects/data/f16/";
  EXPECT_EQ(app->iXmlData, c.xml);
  EXPECT_EQ(std::string(app->pConfig->DataDir), c.data_dir[0] ? expand(c.data_dir, dir) : default_dir);
  EXPECT_EQ(app->cXmlFile, expand(c.xml_file, dir));
  EXPECT_EQ(app->iCmdLineData, c.cmd_line_data);
  EXPECT_EQ(app->PendingCommand(), c.command);
  const auto alerts = tarn_test::ui().Of("alert");
  if (c.alert) {
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, expand(c.alert, dir));
  } else {
    EXPECT_TRUE(alerts.empty()) << alerts[0].text;
  }
  // The request flags of the start-up are set whatever the arguments said.
  EXPECT_EQ(app->iReloadData, 1);
  EXPECT_EQ(app->iReloadInterp, 1);
  app.Destroy();
  // The diagnostic line went to the error file, with the title as given.
  const std::string err = tarn_test::read_file(user_file("TARN.err"));
  const std::string title = args.empty() ? "" : args[0];
  EXPECT_NE(err.find(" Title = " + title + " , Path = "), std::string::npos);
}

const std::string kLong(300, 'd');

INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentTest,
    testing::Values(
        ARGUMENT_CASE{"none", {}, 0, "", "", nullptr, 0, -1},
        ARGUMENT_CASE{"title only", {"Vessel"}, 0, "", "", nullptr, 0, -1},
        ARGUMENT_CASE{"folder without separator", {"T", "@/plane", "2"}, 0, "@/plane/", "", nullptr, 1, 17},
        ARGUMENT_CASE{"folder with separator", {"T", "@/plane/", "1"}, 0, "@/plane/", "", nullptr, 1, 13},
        ARGUMENT_CASE{"folder ending in a quote", {"T", "@/plane\"", "3"}, 0, "@/plane/", "", nullptr, 1, 28},
        ARGUMENT_CASE{"xml file", {"T", "@/plane.xml", "4"}, 1, "", "@/plane.xml", nullptr, 1, 22},
        // A start function is a whole number: "+1", "01" and "1.0" are 1,
        // blanks around it are nothing; a number other than 1 .. 4 posts no
        // command.
        ARGUMENT_CASE{"start function plus one", {"T", "@/plane", "+1"}, 0, "@/plane/", "", nullptr, 1, 13},
        ARGUMENT_CASE{"start function one point zero", {"T", "@/plane", "1.0"}, 0, "@/plane/", "", nullptr, 1, 13},
        ARGUMENT_CASE{"start function with blanks", {"T", "@/plane", " 2 "}, 0, "@/plane/", "", nullptr, 1, 17},
        ARGUMENT_CASE{"start function zero one", {"T", "@/plane", "01"}, 0, "@/plane/", "", nullptr, 1, 13},
        ARGUMENT_CASE{"start function zero", {"T", "@/plane", "0"}, 0, "@/plane/", "", nullptr, 1, -1},
        ARGUMENT_CASE{"start function five", {"T", "@/plane", "5"}, 0, "@/plane/", "", nullptr, 1, -1},
        ARGUMENT_CASE{"start function minus three", {"T", "@/plane", "-3"}, 0, "@/plane/", "", nullptr, 1, -1},
        // Text that is no number at all is function 0 and posts no command.
        ARGUMENT_CASE{"start function text", {"T", "@/plane", "abc"}, 0, "@/plane/", "", nullptr, 1, -1},
        ARGUMENT_CASE{"start function sign only", {"T", "@/plane", "-"}, 0, "@/plane/", "", nullptr, 1, -1},
        ARGUMENT_CASE{"upper-case extension is a folder",
                      {"T", "@/PLANE.XML", ""},
                      0, "@/PLANE.XML/", "",
                      "data path @/PLANE.XML/ does not exist !!!", 1, -1},
        ARGUMENT_CASE{"missing folder", {"T", "@/nowhere"}, 0, "@/nowhere/", "",
                      "data path @/nowhere/ does not exist !!!", 1, -1},
        ARGUMENT_CASE{"missing xml file", {"T", "@/gone.xml", ""}, 1, "", "@/gone.xml",
                      "XML data file @/gone.xml does not exist !!!", 1, -1}),
    [](const testing::TestParamInfo<ARGUMENT_CASE>& info) {
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// A folder longer than the data folder's field is refused whole with its
// length and the limit (whether it exists or not), and the alert says which
// folder stays; nothing is cut.
TEST_F(TarnMainTest, TooLongFolderIsRefusedWholeNotCut) {
  const std::string existing = tarn_test::make_temp_dir("long_data");
  std::string deep = existing;
  while (deep.size() < 270) deep += "/" + std::string(60, 'e');
  ASSERT_TRUE(std::filesystem::create_directories(deep));
  const std::string configured = tarn_test::home() + "/TARNprojects/data/f16/";
  for (const std::string& path : {"/" + kLong, deep}) {
    tarn_test::ui().Clear();
    APP_RUN app({"T", path});
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "data path " + path + "/ is " + std::to_string(path.size() + 1) +
                                  " bytes long; it may have at most 255 bytes: it is not used; the "
                                  "configured data folder " + configured + " stays.");
    EXPECT_EQ(std::string(app->pConfig->DataDir), configured);
  }
}

// ------------------------------------------------------------ passes

TEST_F(TarnMainTest, CodesWithoutActionOnlyResetThePendingCode) {
  // Data from a folder without aircraft: the first pass's load fails.
  APP_RUN app({"T", tarn_test::make_temp_dir("no_aircraft")});
  app.Passes(1);
  ASSERT_EQ(app->iDataLoaded, 0);
  for (int code : {5, 11, 12, 23, 24, 25, 27, 31, 32, 33, 36, 38, 41, 82, 83}) {
    SCOPED_TRACE(code);
    tarn_test::ui().Clear();
    app->PostCommand(code);
    app->Pass();
    EXPECT_EQ(app->PendingCommand(), -1);
    EXPECT_EQ(app->iQuit, 0);
    EXPECT_EQ(app->iReloadData, 0);
    EXPECT_EQ(app->iReloadInterp, 0);
    EXPECT_EQ(app->iDataLoaded, 0);
    EXPECT_EQ(visible_tabs(*app->pMainWindow), std::vector<std::string>{"background"});
    EXPECT_TRUE(tarn_test::ui().entries.empty());
  }
}

TEST_F(TarnMainTest, CodesThatNeedDataDoNothingWithoutThem) {
  APP_RUN app({"T", tarn_test::make_temp_dir("no_aircraft")});
  app.Passes(1);
  ASSERT_EQ(app->iDataLoaded, 0);
  for (int code : {3, 4, 6, 7, 13, 17, 22, 28}) {
    SCOPED_TRACE(code);
    tarn_test::ui().Clear();
    app->PostCommand(code);
    app->Pass();
    EXPECT_EQ(app->PendingCommand(), -1);
    EXPECT_EQ(visible_tabs(*app->pMainWindow), std::vector<std::string>{"background"});
    EXPECT_TRUE(tarn_test::ui().chooser_requests.empty());
    EXPECT_TRUE(tarn_test::ui().entries.empty());
  }
}

TEST_F(TarnMainTest, LaterPostInAPassWins) {
  APP_RUN app({});
  app->PostCommand(CMD_EXIT);
  app->PostCommand(CMD_AERO_DATA);
  app->Pass();
  EXPECT_EQ(app->iQuit, 0);
  app->PostCommand(CMD_AERO_DATA);
  app->PostCommand(CMD_EXIT);
  app->Pass();
  EXPECT_EQ(app->iQuit, 1);
}

TEST_F(TarnMainTest, PassTakesAtLeastTheLoopStep) {
  APP_RUN app({});
  app->Pass();
  for (int i = 0; i < 3; ++i) {
    const double before = app->dRealTime;
    app->Pass();
    EXPECT_GE(app->dTimeStep, 0.03 - 1e-9);  // a millisecond clock read as seconds
    EXPECT_DOUBLE_EQ(app->dRealTime - before, app->dTimeStep);
    EXPECT_DOUBLE_EQ(app->pAcfInput->dRealTime, app->dRealTime);
  }
}

TEST_F(TarnMainTest, LoadRequestsAndDataKindCommands) {
  APP_RUN app({});
  app.Passes(1);
  EXPECT_EQ(app->iReloadData, 0);  // the start-up's request lasted one pass

  app->PostCommand(CMD_REFRESH_DATA);
  app->Pass();
  EXPECT_EQ(app->iReloadData, 1);  // for the next pass
  app->Pass();
  EXPECT_EQ(app->iReloadData, 0);

  // Open XML: cancelled changes nothing; chosen names the file.
  app->PostCommand(CMD_OPEN_XML_DATA);
  app->Pass();
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].title, "Read XML data file:");
  EXPECT_EQ(app->iXmlData, 0);
  EXPECT_EQ(app->iReloadData, 0);
  const std::string file = tarn_test::make_temp_dir("xml") + "/craft.xml";
  tarn_test::ui().chooser_answers.push_back(chosen(file));
  app->PostCommand(CMD_OPEN_XML_DATA);
  app->Pass();
  // The file is asked for; the data flown stay named until it is read.
  EXPECT_TRUE(app->sLoadSource.bPending);
  EXPECT_EQ(app->sLoadSource.sXmlFile, file);
  EXPECT_EQ(app->sLoadSource.iXml, 1);
  EXPECT_EQ(app->iXmlData, 0);
  EXPECT_EQ(app->iReloadData, 1);

  app->PostCommand(CMD_AERO_TYPE_DERIVATIVES);
  app->Pass();
  EXPECT_EQ(app->pAcfInput->iAeroType, 1);
  app->PostCommand(CMD_AERO_TYPE_TABLE);
  app->Pass();
  EXPECT_EQ(app->pAcfInput->iAeroType, 0);

  // Interpolation options applied: a load stays requested.
  app->iReloadInterp = 0;
  app->PostCommand(CMD_INTERPOLATION_APPLY);
  app->Pass();
  EXPECT_EQ(app->iReloadInterp, 1);
}

TEST_F(TarnMainTest, SaveOptionsWritesTheConfigurationFile) {
  APP_RUN app({});
  app->pConfig->Turn_dV = 17.5;
  app->PostCommand(CMD_SAVE_OPTIONS);
  app->Pass();
  const std::string ini = tarn_test::read_file(user_file("tarn.ini"));
  EXPECT_NE(ini.find("Turn_dV: 17.5\n"), std::string::npos);
}

TEST_F(TarnMainTest, ExitEndsTheLoopAfterItsPassAndTheTeardownTraces) {
  APP_RUN app({});
  app->PostCommand(CMD_EXIT);
  app->MainLoop();  // returns after the one pass that carried out 84
  EXPECT_EQ(app->iQuit, 1);
  EXPECT_EQ(app->PendingCommand(), -1);
  const std::string before = tarn_test::read_file(user_file("TARN.err"));
  app.Destroy();
  // The teardown gave the standard error stream back: what is written now
  // no longer reaches the error file.
  std::fprintf(stderr, "after the teardown\n");
  std::fflush(stderr);
  const std::string after = tarn_test::read_file(user_file("TARN.err"));
  EXPECT_EQ(after.find("after the teardown"), std::string::npos);
  EXPECT_EQ(after.compare(0, before.size(), before), 0);
}

// ------------------------------------------------------------ window

TEST_F(TarnMainTest, WindowOpensAtItsSizeWithOnlyTheBackground) {
  APP_RUN app({});
  MainWindow& w = *app->pMainWindow;
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
  EXPECT_EQ(w.main_window->w(), 1020);
  EXPECT_EQ(w.main_window->h(), 765);
  EXPECT_STREQ(w.main_window->label(), "Vireon: TARN - Quorvane");
  EXPECT_EQ(visible_tabs(w), std::vector<std::string>{"background"});

  // The size-range hint the window manager would get.
  XSizeHints hints = {};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(fl_display, fl_xid(w.main_window), &hints, &supplied), 0);
  ASSERT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 1024);
  EXPECT_EQ(hints.min_height, 768);

  // The box shows the middle of the picture: compare screen pixels with
  // the picture's own pixels at the same place.
  Fl_Image* picture = MainWindow::Background();
  ASSERT_EQ(picture->w(), 1440);
  ASSERT_EQ(picture->h(), 1024);
  ASSERT_EQ(picture->d(), 3);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(picture->data()[0]);
  tarn_gui_test::IMAGE shot = tarn_gui_test::read_window(w.main_window);
  ASSERT_TRUE(tarn_gui_test::save_png(shot, tarn_test::home() + "/main_window_start.png"));
  const int off_x = MainWindow::kTabX + (MainWindow::kTabW - 1440) / 2;
  const int off_y = MainWindow::kTabY + (MainWindow::kTabH - 1024) / 2;
  int compared = 0, unlike = 0;
  for (int y = 60; y < 720; y += 37) {
    for (int x = 20; x < 1000; x += 41) {
      const unsigned char* s = shot.at(x, y);
      const unsigned char* p = bytes + 3 * ((y - off_y) * 1440 + (x - off_x));
      ++compared;
      if (std::abs(s[0] - p[0]) > 8 || std::abs(s[1] - p[1]) > 8 || std::abs(s[2] - p[2]) > 8) ++unlike;
    }
  }
  EXPECT_GT(compared, 300);
  EXPECT_EQ(unlike, 0);
}

TEST_F(TarnMainTest, EscapeLeavesTheProgramRunning) {
  APP_RUN app({});
  MainWindow& w = *app->pMainWindow;
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
  tarn_gui_test::send_key(w.main_window, FL_Escape);
  tarn_gui_test::pump(3);
  EXPECT_TRUE(w.main_window->shown());
  app->Pass();
  EXPECT_EQ(app->iQuit, 0);
}

TEST_F(TarnMainTest, ShowingATabHidesEveryOtherAndTheBackground) {
  APP_RUN app({});
  MainWindow& w = *app->pMainWindow;
  for (int i = 0; i < MainWindow::kTabCount; ++i) {
    w.ShowTab(w.Tabs()[i]);
    int visible = 0;
    for (int j = 0; j < MainWindow::kTabCount; ++j) visible += w.Tabs()[j]->visible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(w.Tabs()[i]->visible());
    EXPECT_FALSE(w.background->visible());
    EXPECT_EQ(w.Tabs()[i]->x(), 1);
    EXPECT_EQ(w.Tabs()[i]->y(), 32);
    EXPECT_EQ(w.Tabs()[i]->w(), 1022);
    EXPECT_EQ(w.Tabs()[i]->h(), 711);
  }
  w.ShowTab(w.background);
  EXPECT_EQ(visible_tabs(w), std::vector<std::string>{"background"});
}

// ------------------------------------------------------------ members

TEST_F(TarnMainTest, MembersAreTracedInConstructionOrderIntoTheErrorFile) {
  APP_RUN app({}, false);
  EXPECT_EQ(app->pAcfOutput->iPhase, PHASE_IDLE);
  EXPECT_EQ(app->pAcfBuffer, &app->pAcf->Buffer());
  EXPECT_EQ(app->pPowerOutput, &app->pAcf->PowerOutput());
  app.Destroy();
  // From the configuration's Locate on, traces go to the error file: the
  // console, the chart manager (with the charts it makes), the executive
  // (with its working record), the analysis engine (with its own executive
  // and record), the regulator, the performance data, the flight recorder.
  const auto traces = allocation_traces(tarn_test::read_file(user_file("TARN.err")));
  const std::vector<tarn_app_test::TRACE> expected = {
      {"(unknown)", sizeof(OUT_WINDOW)},      {"(unknown)", sizeof(CRITERIA_CHARTS)},
      {"(unknown)", sizeof(ACF)},             {"(unknown)", sizeof(ACF_BUFFER)},
      {"(unknown)", sizeof(ANALYSIS_ENGINE)}, {"ACF", sizeof(ACF)},
      {"(unknown)", sizeof(ACF_BUFFER)},      {"(unknown)", sizeof(LQR_CONTROL)},
      {"(unknown)", sizeof(TARN_PERF_DATA)},  {"(unknown)", sizeof(FLIGHT_RECORD)}};
  ASSERT_EQ(traces.front().size, sizeof(OUT_WINDOW));
  ASSERT_EQ(traces.back().size, sizeof(FLIGHT_RECORD));
  EXPECT_EQ(traces[1].size, sizeof(CRITERIA_CHARTS));
  // After the chart manager's own charts, the members follow one another.
  size_t at = 0;
  while (at < traces.size() && traces[at].size != sizeof(ACF)) ++at;
  ASSERT_EQ(traces.size() - at, expected.size() - 2);
  for (size_t i = 2; i < expected.size(); ++i, ++at) {
    EXPECT_EQ(traces[at].name, expected[i].name) << i;
    EXPECT_EQ(traces[at].size, expected[i].size) << i;
  }
}

}  // namespace
