// The Performance program's application object on a display: command line,
// data load and its refusals, the dispatch of command codes onto tabs, chart
// kinds and "Graph:" entries, the idle refresh of the menus, the settings
// windows' transfers, the report header, the picture of the visible chart,
// and the program itself started as a child process.
#include "performance/gui/perf_main.h"

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "foundation/gui/plot2d.h"
#include "foundation/platform/clock.h"
#include "foundation/tarn_config.h"
#include "performance/aero_characteristics.h"
#include "performance/gui/perf_main_window.h"
#include "performance/performance_calc.h"
#include "performance/power_plant.h"
#include "tests/performance/perf_file_builder.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

const std::string kFixtures = std::string(TARN_SOURCE_DIR) + "/tests/performance/fixtures/";
const std::string kJet = kFixtures + "saker_jet.txt";
const std::string kProp = kFixtures + "linnet_prop.txt";

using tarn_gui_test::IMAGE;

class PerfMainTest : public tarn_gui_test::GuiTest {
 protected:
  void TearDown() override {
    delete app_;
    app_ = nullptr;
    tarn_gui_test::pump(2);
  }
  // Builds and starts the program with these arguments after the program
  // name, then runs n passes of the dispatcher.
  void Start(const std::vector<std::string>& args, int passes = 2) {
    args_ = {"Performance"};
    for (const std::string& a : args) args_.push_back(a);
    argv_.clear();
    for (std::string& a : args_) argv_.push_back(&a[0]);
    argv_.push_back(nullptr);
    const int argc = static_cast<int>(args_.size());
    app_ = new PERF_MAIN(argc, argv_.data());
    app_->Start(argc, argv_.data());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(app_->ui->main_window));
    Passes(passes);
  }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      app_->Dispatch();
      tarn_gui_test::pump(1);
    }
  }
  void Command(int code) {
    app_->ui->menu->SetCommand(code);
    Passes(1);
  }
  std::string ErrFile() const { return tarn_test::read_file(std::string(app_->config->user_dir) + "Perform.err"); }
  std::vector<std::string> Alerts() const {
    std::vector<std::string> texts;
    for (const RECORDING_UI::ENTRY& e : tarn_test::ui().Of("alert")) texts.push_back(e.text);
    return texts;
  }

  PERF_MAIN* app_ = nullptr;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

bool inactive(const Fl_Menu_Item* item) { return !item->active(); }

TEST_F(PerfMainTest, WithoutDataTheFirstPassShowsTheDragPolarEntryAndDataMenusStayInactive) {
  Start({}, 0);
  EXPECT_EQ(app_->iDataFileStat, 0);
  EXPECT_STREQ(app_->message, " ");
  EXPECT_EQ(app_->aero->type, -1);
  Passes(1);  // the poll sees the Characteristics entry 1 and posts 6
  EXPECT_EQ(app_->ui->menu->GetCommand(), 6);
  Passes(1);
  EXPECT_EQ(app_->aero->type, 1);
  EXPECT_EQ(app_->ui->VisibleTab(), PerfMainWindow::TAB_CHARACTERISTICS);
  PerfMainWindow* ui = app_->ui;
  for (const Fl_Menu_Item* item : {ui->item_aero, ui->item_power, ui->item_performance, ui->item_output,
                                   ui->item_takeoff, ui->item_settings_aero, ui->item_settings_power,
                                   ui->item_show_data, ui->item_show_results})
    EXPECT_TRUE(inactive(item)) << item->label();
  EXPECT_FALSE(ui->tabs->active());
  EXPECT_TRUE(Alerts().empty());
  // The four performance tabs keep no "Settings" button.
  EXPECT_TRUE(ui->graph[PerfMainWindow::TAB_CHARACTERISTICS]->settings->visible());
  EXPECT_TRUE(ui->graph[PerfMainWindow::TAB_POWER]->settings->visible());
  for (int t = PerfMainWindow::TAB_CLIMB; t < PerfMainWindow::TAB_COUNT; ++t)
    EXPECT_FALSE(ui->graph[t]->settings->visible()) << t;
}

TEST_F(PerfMainTest, FourArgumentsLoadNothing) {
  Start({kJet, "6000", "extra"});
  EXPECT_EQ(app_->iDataFileStat, 0);
  EXPECT_EQ(app_->data.dAltRE, 4000);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(ErrFile().find("iDataFileStat="), std::string::npos);
}

TEST_F(PerfMainTest, AMissingFileAlertsOnceWithTheSystemsReason) {
  const std::string path = kFixtures + "no_such_aircraft.txt";
  Start({path});
  EXPECT_EQ(app_->iDataFileStat, 0);
  const std::string text = "Load data file failed: Can not open " + path + " file: No such file or directory";
  EXPECT_EQ(Alerts(), std::vector<std::string>{text});
  EXPECT_EQ(std::string(app_->message), text);
  EXPECT_EQ(std::string(app_->ui->status->label()), text);
}

// An altitude that is not one number of the analysed altitudes is refused
// in one line (alert and Perform.err); the file loads with the default.
TEST_F(PerfMainTest, ARefusedCommandLineAltitudeKeepsTheDefaultAndLoadsTheFile) {
  for (const char* altitude : {"nan", "abc"}) {
    SCOPED_TRACE(altitude);
    tarn_test::ui().Clear();
    Start({kJet, altitude});
    const std::string line = std::string("Range and endurance altitude \"") + altitude +
                             "\" refused: not a number of metres from 0 to 50000 [m]; 4000 [m] kept";
    EXPECT_EQ(Alerts(), std::vector<std::string>{line});
    EXPECT_EQ(app_->data.dAltRE, 4000);
    EXPECT_EQ(app_->iDataFileStat, 1);
    const std::string err = ErrFile();
    EXPECT_NE(err.find(line + "\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("Input range and endurance altitude"), std::string::npos) << err;
    delete app_;
    app_ = nullptr;
    tarn_gui_test::pump(2);
  }
}

TEST_F(PerfMainTest, AFileTheComputationsCannotUseIsRefusedWithItsReason) {
  perf_test::PERF_FILE file;
  file.plant = 7;
  const std::string path = tarn_test::make_temp_dir("refused") + "/odd_plant.txt";
  ASSERT_TRUE(tarn_test::write_file(path, file.Text()));
  Start({path});
  EXPECT_EQ(app_->iDataFileStat, 0);
  // The reader refuses the type at its line (the file's line 11).
  EXPECT_EQ(Alerts(), std::vector<std::string>{"Load data file failed: Wrong data file " + path +
                                               " (line 11): power plant type is 7: it must be 1 (jet) or 2 "
                                               "(propeller)"});
  EXPECT_NE(ErrFile().find("iDataFileStat=0\n"), std::string::npos);
  EXPECT_TRUE(inactive(app_->ui->item_aero));
}

// A value the reader refuses: the alert names the line, the field and the
// value; the data count as not loaded.
TEST_F(PerfMainTest, AFileWithARefusedValueAlertsWithLineFieldAndValue) {
  perf_test::PERF_FILE file;
  file.mfuel = 5000;  // above the MTOW of 4500 kg
  const std::string path = tarn_test::make_temp_dir("refused_value") + "/heavy_fuel.txt";
  ASSERT_TRUE(tarn_test::write_file(path, file.Text()));
  Start({path});
  EXPECT_EQ(app_->iDataFileStat, 0);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"Load data file failed: Wrong data file " + path +
                                               " (line 5): fuel mass is 5000: it must be below the MTOW"});
  EXPECT_NE(ErrFile().find("iDataFileStat=0\n"), std::string::npos);
  EXPECT_TRUE(inactive(app_->ui->item_aero));
  EXPECT_FALSE(app_->ui->tabs->active());
}

// Every refusal of the reader shows its reason where the user looks: the
// alert and the status line say the line, the field and the rule (or where
// the file ends), not only that the load failed.
TEST_F(PerfMainTest, EveryRefusalOfTheDataFileShowsItsReason) {
  const std::string dir = tarn_test::make_temp_dir("refusal_reasons");
  // Lines of the built file: 4 area, 5 MTOW and fuel, 7 aero kind, 9 CD0
  // and ARe, 10 the point count (kinds 1 and 2), then plant, SFC, power,
  // power kind, and after the "# SFC" comment the SFC status.
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  auto cut_after_line = [](const std::string& text, int lines) {
    size_t at = 0;
    for (int i = 0; i < lines && at != std::string::npos; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
  };
  perf_test::PERF_FILE plain;
  perf_test::PERF_FILE word = plain;
  word.cd0 = "abc";
  perf_test::PERF_FILE second_word = plain;
  second_word.are = "five";
  perf_test::PERF_FILE aero_kind = plain;
  aero_kind.aero_kind = 5;
  perf_test::PERF_FILE no_points = plain;
  no_points.aero_kind = 1;
  perf_test::PERF_FILE power_kind = plain;
  power_kind.power_kind = 4;
  perf_test::PERF_FILE first_par = plain;
  first_par.power_kind = 2, first_par.first_par = 3, first_par.par = {0.2}, first_par.alt_km = {0};
  first_par.power = {{10}};
  perf_test::PERF_FILE two_columns = plain;
  two_columns.power_kind = 1, two_columns.par = {0.2, 0.4}, two_columns.alt_km = {0, 5};
  two_columns.power = {{10, 9}, {6, 5}};
  perf_test::PERF_FILE sfc_status = plain;
  sfc_status.sfc_status = 3;
  perf_test::PERF_FILE sfc_rows = plain;
  sfc_rows.sfc_status = 2, sfc_rows.sfc_rows = {{0.5, 0.9}};
  struct CASE {
    const char* what;
    std::string text;
    std::string reason;  // after "Wrong data file <path>"
  };
  const CASE cases[] = {
      {"a short line", replaced(plain.Text(), "4500 1000\t", "4500\t"),
       " (line 5): MTOW and fuel mass: the line holds 1 of its 2 values"},
      {"a word in place of a number", word.Text(), " (line 9): CD0 and ARe: abc is not a number"},
      {"a word for the second number", second_word.Text(), " (line 9): CD0 and ARe: five is not a number"},
      {"a truncated file", cut_after_line(plain.Text(), 12),
       ": the file ends before the line of maximum power or thrust (after line 12)"},
      {"an empty file", "", ": the file ends before the line of reference area (it holds no value line)"},
      {"a file of comments only", "# nothing\n#\n",
       ": the file ends before the line of reference area (after line 2)"},
      {"a wrong aero data kind", aero_kind.Text(), " (line 7): aero data kind is 5: it must be 0, 1 or 2"},
      {"no polar point", no_points.Text(), " (line 10): number of aero data points is 0: it must be 1 to 1048576"},
      {"a wrong power data kind", power_kind.Text(), " (line 14): power data kind is 4: it must be 0, 1 or 2"},
      {"a wrong first parameter", first_par.Text(),
       " (line 15): first parameter is 3: it must be 1 (Mach) or 2 (velocity)"},
      {"two columns for power kind 1", two_columns.Text(),
       " (line 16): NPar is 2: it must be 1 for power data kind 1"},
      {"a wrong SFC status", sfc_status.Text(), " (line 16): SFC status is 3: it must be 1 (average) or 2 (table)"},
      {"more SFC rows than the file holds", replaced(sfc_rows.Text(), "\n1\t# value\n0.5", "\n1000\t# value\n0.5"),
       " (line 18): the file ends before the 1000 SFC rows its count gives (line 17)"},
  };
  int n = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/file" + std::to_string(n++) + ".txt";
    ASSERT_TRUE(tarn_test::write_file(path, c.text));
    tarn_test::ui().entries.clear();
    Start({path});
    const std::string expected = "Load data file failed: Wrong data file " + path + c.reason;
    EXPECT_EQ(app_->iDataFileStat, 0);
    EXPECT_EQ(Alerts(), std::vector<std::string>{expected});
    EXPECT_EQ(std::string(app_->ui->status->label()), expected);
    delete app_;
    app_ = nullptr;
    tarn_gui_test::pump(2);
  }
}

// A file that cannot be loaded, chosen through File -> Load data after the
// F-16 sample, is refused with its reason and takes nothing away: the F-16's
// file, tabs, menus and the chart shown stay as they were, pixel for pixel.
// A chooser cancelled takes nothing away either, and says nothing.
TEST_F(PerfMainTest, AFailedLoadAfterTheF16KeepsItsDataTabsAndCharts) {
  const std::string f16 = std::string(TARN_SOURCE_DIR) + "/data/perf/f16.txt";
  const std::string dir = tarn_test::make_temp_dir("failed_load");
  perf_test::PERF_FILE refused;
  refused.mfuel = 5000;  // above the MTOW
  ASSERT_TRUE(tarn_test::write_file(dir + "/heavy_fuel.txt", refused.Text()));
  // The F-16's own file with a 7th number on its second power row.
  std::string long_row = tarn_test::read_file(f16);
  const std::string row = "  40.701    40.701    41.422    43.766    45.265    43.806  \n";
  ASSERT_NE(long_row.find(row), std::string::npos);
  long_row.replace(long_row.find(row), row.size(), "  40.701    40.701    41.422    43.766    45.265    43.806  44.1\n");
  ASSERT_TRUE(tarn_test::write_file(dir + "/long_row.txt", long_row));
  // The F-16's own file with its polar count in hexadecimal (51): integers
  // are decimal only.
  std::string hex_count = tarn_test::read_file(f16);
  const std::string count = "\n51\t\t\t\t\t\t\t# Number of aero data points\n";
  ASSERT_NE(hex_count.find(count), std::string::npos);
  hex_count.replace(hex_count.find(count), count.size(), "\n0x33\t\t\t\t\t\t\t# Number of aero data points\n");
  ASSERT_TRUE(tarn_test::write_file(dir + "/hex_count.txt", hex_count));
  struct CASE {
    const char* what;
    std::string path;    // "": the chooser is cancelled
    std::string reason;  // "": no alert
  } cases[] = {
      {"the chooser cancelled", "", ""},
      {"a file that does not exist", dir + "/no_such.txt",
       "Can not open " + dir + "/no_such.txt file: No such file or directory"},
      {"a value the reader refuses", dir + "/heavy_fuel.txt",
       "Wrong data file " + dir + "/heavy_fuel.txt (line 5): fuel mass is 5000: it must be below the MTOW"},
      {"a power row with a number too many", dir + "/long_row.txt",
       "Wrong data file " + dir +
           "/long_row.txt (line 80): thrust or power of altitude 2 does not end with its line: line 80 holds "
           "another number after its 6 values (a value missing or one too many; NPar 6 and NAlt 6 give 6 rows of 6 "
           "values)"},
      {"a polar count in hexadecimal", dir + "/hex_count.txt",
       "Wrong data file " + dir + "/hex_count.txt (line 14): number of aero data points: 0x33 is not an integer"},
  };
  Start({f16});
  ASSERT_EQ(app_->iDataFileStat, 1);
  PerfMainWindow* ui = app_->ui;
  const int tab = PerfMainWindow::TAB_CLIMB;
  auto full_passes = [this](int n) {
    for (int i = 0; i < n; ++i) {
      app_->Pass();
      tarn_gui_test::pump(2);
    }
  };
  ui->menu->SetCommand(15);  // the climb-rate chart
  full_passes(2);
  ASSERT_EQ(ui->VisibleTab(), tab);
  const IMAGE before = tarn_gui_test::read_widget(ui->graph[tab]->chart);
  // Curves, frame and labels on the white chart.
  ASSERT_GT(tarn_gui_test::count_unlike(before, 255, 255, 255, 30), before.w * before.h / 50) << "nothing drawn";
  const double mtow = app_->data.dMTOW;
  const std::string message = app_->message;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    tarn_test::ui().Clear();
    CHOOSER_ANSWER answer;
    answer.outcome = c.path.empty() ? CHOOSER_ANSWER::CANCELLED : CHOOSER_ANSWER::CHOSEN;
    answer.path = c.path;
    tarn_test::ui().chooser_answers.push_back(answer);
    const std::string err_before = ErrFile();
    ASSERT_TRUE(tarn_gui_test::pick_menu(ui->menu, "File/Load data..."));
    full_passes(3);
    ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
    if (c.reason.empty()) {
      EXPECT_TRUE(Alerts().empty());
      EXPECT_EQ(std::string(app_->message), message);
      // Nothing was read.
      const std::string err = ErrFile();
      EXPECT_EQ(err.find("iDataFileStat=", err_before.size()), std::string::npos) << err.substr(err_before.size());
    } else {
      EXPECT_EQ(Alerts(), std::vector<std::string>{"Load data file failed: " + c.reason});
    }
    EXPECT_EQ(app_->iDataFileStat, 1);
    EXPECT_EQ(std::string(app_->dataFile), f16);
    EXPECT_EQ(app_->data.dMTOW, mtow);
    EXPECT_TRUE(ui->tabs->active());
    EXPECT_FALSE(inactive(ui->item_performance));
    EXPECT_EQ(ui->VisibleTab(), tab);
    const IMAGE after = tarn_gui_test::read_widget(ui->graph[tab]->chart);
    EXPECT_TRUE(after.rgb == before.rgb) << "the chart changed";
  }
}

// The F-16 sample asked for range and endurance above its ceiling: the
// status line says that level flight is not possible there, and the range
// tab draws no range.
TEST_F(PerfMainTest, RangeAboveTheCeilingSaysLevelFlightIsNotPossible) {
  const std::string f16 = std::string(TARN_SOURCE_DIR) + "/data/perf/f16.txt";
  for (const char* altitude : {"20000", "50000"}) {
    SCOPED_TRACE(altitude);
    Start({f16, altitude});
    EXPECT_EQ(app_->iDataFileStat, 1);
    EXPECT_EQ(app_->perf->rangeValid, 0);
    const std::string status = app_->ui->status->label();
    const std::string said =
        std::string("Range and endurance not computed: level flight is not possible at ") + altitude +
        " m, above the theoretical ceiling";
    // The reason comes first: a long path does not push it out of sight.
    EXPECT_EQ(status.find(said), 0u) << status;
    EXPECT_NE(ErrFile().find(said), std::string::npos);
    delete app_;
    app_ = nullptr;
    tarn_gui_test::pump(2);
  }
}

// The F-16 sample with its thrust table cut to one point (its sea-level
// static thrust at every Mach number and altitude): the climb rate never
// falls to 0, so the ceiling search fails. The status line and the report
// say so, and nothing shows a 53 km ceiling or the climb and envelope
// figures built on it.
TEST_F(PerfMainTest, AFailedCeilingSearchIsSaidAndNoCeilingIsShown) {
  const std::string text = perf_test::with_one_point_thrust_table(
      tarn_test::read_file(std::string(TARN_SOURCE_DIR) + "/data/perf/f16.txt"));
  ASSERT_FALSE(text.empty());
  const std::string file = tarn_test::make_temp_dir("one_point") + "/f16_one_point.txt";
  ASSERT_TRUE(tarn_test::write_file(file, text));
  Start({file});
  ASSERT_EQ(app_->iDataFileStat, 1) << app_->message;
  EXPECT_EQ(app_->perf->climbValid, 0);
  const std::string status = app_->ui->status->label();
  EXPECT_EQ(status.rfind("Theoretical ceiling search failed", 0), 0u) << status;
  EXPECT_NE(ErrFile().find("Theoretical ceiling computation error!"), std::string::npos);

  const std::string out = tarn_test::make_temp_dir("ceiling_report");
  std::snprintf(app_->config->PerfOUTdir, sizeof app_->config->PerfOUTdir, "%s", out.c_str());
  Command(3);
  const std::string report = tarn_test::read_file(out + "/perf.out");
  ASSERT_NE(report.find("\tPerformance\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("Theoretical ceiling           [km]"), std::string::npos) << report;
  EXPECT_EQ(report.find("53.00"), std::string::npos) << report;
  EXPECT_NE(report.find("Theoretical ceiling search failed"), std::string::npos) << report;
  // The climb and envelope tabs draw nothing.
  for (int code : {15, 19}) {
    Command(code);
    app_->PerformancePass();
    tarn_gui_test::pump(2);
  }
  EXPECT_EQ(app_->perf->nAltitudes, 0);
}

// Started with a data file, as TARN starts it, the program keeps the PDF
// reader choice of the configuration: the menu shows it, help uses it and
// "Save Options" writes it back (the load's first refresh turns the menu's
// marks into the setting, so they are set before it).
TEST_F(PerfMainTest, AStartWithADataFileKeepsThePdfReaderChoice) {
  const std::string ini = tarn_test::home() + "/.tarn/tarn.ini";
  for (int kind : {1, 2, 0}) {
    SCOPED_TRACE(kind);
    // The stored choice, written as the program writes its configuration.
    {
      TARN_config stored;
      stored.Locate("Performance", nullptr, nullptr);
      stored.iAppPDF = kind;
      ASSERT_TRUE(stored.Write());
    }
    ASSERT_NE(tarn_test::read_file(ini).find("iAppPDF: " + std::to_string(kind) + "\n"), std::string::npos);
    Start({kJet});
    ASSERT_EQ(app_->iDataFileStat, 1);
    PerfMainWindow* ui = app_->ui;
    EXPECT_EQ(ui->item_pdf_none->value() != 0, kind == 0);
    EXPECT_EQ(ui->item_pdf_system->value() != 0, kind == 1);
    EXPECT_EQ(ui->item_pdf_user->value() != 0, kind == 2);
    EXPECT_EQ(app_->config->iAppPDF, kind);
    Command(29);  // Settings > Save Options
    EXPECT_NE(tarn_test::read_file(ini).find("iAppPDF: " + std::to_string(kind) + "\n"), std::string::npos);
    delete app_;
    app_ = nullptr;
    tarn_gui_test::pump(2);
  }
}

TEST_F(PerfMainTest, JetWithAltitudeLoadsAndGreysTheLiftCurveEntries) {
  Start({kJet, "6000"});
  EXPECT_EQ(app_->iDataFileStat, 1);
  EXPECT_EQ(app_->data.dAltRE, 6000);
  EXPECT_EQ(std::string(app_->message), "Current data file: \"" + kJet + "\"");
  EXPECT_EQ(std::string(app_->dataFile), kJet);
  const std::string err = ErrFile();
  EXPECT_NE(err.find("Input range and endurance altitude: 6000.000000 [m]\n"), std::string::npos) << err;
  EXPECT_NE(err.find("iDataFileStat=1\n"), std::string::npos);
  EXPECT_NE(err.find("#\tPerformance data"), std::string::npos);  // the data echoed in the file's format
  PerfMainWindow* ui = app_->ui;
  EXPECT_FALSE(inactive(ui->item_aero));
  EXPECT_FALSE(inactive(ui->item_show_results));
  EXPECT_TRUE(ui->tabs->active());
  // Minimum aero data: no lift curve.
  EXPECT_TRUE(inactive(ui->item_lift));
  EXPECT_TRUE(inactive(ui->item_trim_aoa));
  Fl_Choice* choice = ui->graph[PerfMainWindow::TAB_CHARACTERISTICS]->graph;
  EXPECT_TRUE(choice->mode(0) & FL_MENU_INACTIVE);
  EXPECT_TRUE(choice->mode(5) & FL_MENU_INACTIVE);
  EXPECT_FALSE(choice->mode(1) & FL_MENU_INACTIVE);
  // The load leaves the polar's parameters in the aero settings.
  EXPECT_DOUBLE_EQ(ui->min_drag->value(), 0.022);
  EXPECT_DOUBLE_EQ(ui->aspect_ratio->value(), 5.5);
  EXPECT_EQ(app_->aero->rebuild, 1);
  EXPECT_EQ(app_->aero->type, 1);

  // A propeller with a lift table makes them usable again.
  app_->LoadData(kProp.c_str());
  Passes(1);
  EXPECT_EQ(app_->iDataFileStat, 1);
  EXPECT_FALSE(inactive(ui->item_lift));
  EXPECT_FALSE(inactive(ui->item_trim_aoa));
  EXPECT_FALSE(choice->mode(0) & FL_MENU_INACTIVE);
  EXPECT_FALSE(choice->mode(5) & FL_MENU_INACTIVE);
}

TEST_F(PerfMainTest, CodesShowTheirTabChartKindAndEntry) {
  Start({kProp});
  ASSERT_EQ(app_->iDataFileStat, 1);
  const int C = PerfMainWindow::TAB_CHARACTERISTICS, P = PerfMainWindow::TAB_POWER,
            CL = PerfMainWindow::TAB_CLIMB, E = PerfMainWindow::TAB_ENVELOPE, R = PerfMainWindow::TAB_RANGE,
            T = PerfMainWindow::TAB_TAKEOFF;
  struct CASE {
    int code, tab, entry, kind;  // kind: aero type, power type or chart number
  } cases[] = {
      {5, C, 0, 0},   {6, C, 1, 1},   {7, C, 2, 2},   {8, C, 3, 3},   {9, C, 4, 4},   {10, C, 5, 5},
      {11, C, 6, 6},  {12, P, 0, 0},  {13, P, 1, 1},  {14, P, 2, 2},  {15, CL, 0, 0}, {16, CL, 1, 1},
      {17, R, 0, 4},  {18, R, 1, 5},  {19, E, 0, 3},  {20, E, 1, 2},  {21, T, 0, 6},  {22, T, 1, 7},
  };
  for (const CASE& c : cases) {
    Command(c.code);
    EXPECT_EQ(app_->ui->VisibleTab(), c.tab) << c.code;
    EXPECT_EQ(app_->ui->graph[c.tab]->graph->value(), c.entry) << c.code;
    int kind = -99;
    if (c.tab == C) kind = app_->aero->type;
    if (c.tab == P) kind = app_->power->type;
    if (c.tab == CL) kind = app_->perf->climbChart;
    if (c.tab == E) kind = app_->perf->envelopeChart;
    if (c.tab == R) kind = app_->perf->rangeChart;
    if (c.tab == T) kind = app_->perf->takeOffChart;
    EXPECT_EQ(kind, c.kind) << c.code;
    // The choice now matches its last seen index: nothing new is posted.
    Passes(1);
    EXPECT_EQ(app_->ui->menu->GetCommand(), 0) << c.code;
  }
  // Codes outside 0..36 run nothing and are reset.
  for (int code : {37, 100, -5}) {
    Command(code);
    EXPECT_EQ(app_->ui->VisibleTab(), T) << code;
    EXPECT_EQ(app_->ui->menu->GetCommand(), 0) << code;
  }
}

TEST_F(PerfMainTest, AChangedGraphChoicePostsItsCode) {
  Start({kJet});
  Fl_Choice* climb = app_->ui->graph[PerfMainWindow::TAB_CLIMB]->graph;
  climb->value(1);
  Passes(1);
  EXPECT_EQ(app_->ui->menu->GetCommand(), 16);
  Passes(1);
  EXPECT_EQ(app_->ui->VisibleTab(), PerfMainWindow::TAB_CLIMB);
  EXPECT_EQ(app_->perf->climbChart, 1);
  // Two tabs changed in one pass: the later tab's code wins.
  app_->ui->graph[PerfMainWindow::TAB_POWER]->graph->value(2);
  app_->ui->graph[PerfMainWindow::TAB_TAKEOFF]->graph->value(1);
  Passes(1);
  EXPECT_EQ(app_->ui->menu->GetCommand(), 22);
}

TEST_F(PerfMainTest, MenuEntriesPostTheirCodes) {
  Start({kJet});
  struct CASE {
    const char* path;
    int code;
  } cases[] = {{"File/Show data file", 2},
               {"Power/P(V,H)", 14},
               {"Performance/Range and  Endurance/Endurance", 18},
               {"Performance/Operating envelope/Climb rate and angle", 20},
               {"Settings/Save Options", 29},
               {"Output/Save current picture as ...", 30},
               {"Help/User guide", 25}};
  for (const CASE& c : cases) {
    app_->ui->menu->SetCommand(0);
    ASSERT_TRUE(tarn_gui_test::pick_menu(app_->ui->menu, c.path)) << c.path;
    EXPECT_EQ(app_->ui->menu->GetCommand(), c.code) << c.path;
  }
  app_->ui->menu->SetCommand(0);
  ASSERT_TRUE(tarn_gui_test::pick_menu(app_->ui->menu, "File/Exit"));
  EXPECT_EQ(app_->ui->menu->GetCommand(), 4);
  EXPECT_FALSE(app_->ui->main_window->shown());
}

// A folder longer than its field is refused whole with its length, never
// cut, by OK (34) and by Save (36); the others of the window are taken.
TEST_F(PerfMainTest, AFolderTooLongForItsFieldIsRefusedNotCut) {
  Start({});
  PerfMainWindow* ui = app_->ui;
  const std::string kept = app_->config->PerfOUTdir;
  const std::string too_long = "/srv/" + std::string(300, 'o') + "/";
  for (int code : {34, 36}) {
    tarn_test::ui().Clear();
    ASSERT_TRUE(tarn_gui_test::pick_menu(ui->menu, "Settings/Files location ..."));
    ui->data_dir->value("/srv/kestrel/data/");
    ui->out_dir->value(too_long.c_str());
    Command(code);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"The output folder " + too_long + " is " +
                                                 std::to_string(too_long.size()) +
                                                 " bytes long; it may have at most " +
                                                 std::to_string(sizeof app_->config->PerfOUTdir - 1) +
                                                 " bytes: it is not taken; " + kept + " stays."})
        << code;
    EXPECT_EQ(std::string(app_->config->PerfOUTdir), kept) << code;
    EXPECT_STREQ(app_->config->PerfDATdir, "/srv/kestrel/data/") << code;
  }
}

TEST_F(PerfMainTest, FilesLocationApplyCancelAndHelpFolder) {
  Start({});
  PerfMainWindow* ui = app_->ui;
  ASSERT_TRUE(tarn_gui_test::pick_menu(ui->menu, "Settings/Files location ..."));
  EXPECT_TRUE(ui->files_window->shown());
  EXPECT_STREQ(ui->data_dir->value(), app_->config->PerfDATdir);
  EXPECT_FALSE(ui->exe_browse->active());
  ui->exe_dir->value("C:/app/");
  ui->data_dir->value("/srv/kestrel/data/");
  ui->out_dir->value("/srv/kestrel/out/");
  Passes(1);  // 33 runs nothing
  Command(34);
  EXPECT_STREQ(app_->config->TARNdir, "C:/app/");
  EXPECT_STREQ(app_->config->HelpDir, "C:/app/Help/");
  EXPECT_STREQ(app_->config->PerfDATdir, "/srv/kestrel/data/");
  EXPECT_STREQ(app_->config->PerfOUTdir, "/srv/kestrel/out/");
  EXPECT_FALSE(ui->files_window->shown());

  ui->data_dir->value("/elsewhere/");
  Command(35);
  EXPECT_STREQ(ui->data_dir->value(), "/srv/kestrel/data/");
  EXPECT_STREQ(app_->config->PerfDATdir, "/srv/kestrel/data/");

  // A folder chooser cancelled leaves its field as it was; a folder chosen
  // ends with a separator.
  ui->data_dir->value("/srv/kestrel/typed");
  ui->out_dir->value("/srv/kestrel/typed too");
  for (Fl_Button* browse : {ui->data_browse, ui->out_browse}) browse->do_callback();
  EXPECT_EQ(tarn_test::ui().chooser_requests.size(), 2u);
  EXPECT_STREQ(ui->data_dir->value(), "/srv/kestrel/typed");
  EXPECT_STREQ(ui->out_dir->value(), "/srv/kestrel/typed too");
  CHOOSER_ANSWER chosen;
  chosen.outcome = CHOOSER_ANSWER::CHOSEN;
  chosen.path = "/srv/kestrel/picked";
  tarn_test::ui().chooser_answers.push_back(chosen);
  ui->data_browse->do_callback();
  EXPECT_STREQ(ui->data_dir->value(), "/srv/kestrel/picked/");
  Command(35);

  // "Save" writes the configuration file.
  const std::string ini = app_->config->ini_path;
  Command(36);
  EXPECT_NE(tarn_test::read_file(ini).find("/srv/kestrel/out/"), std::string::npos);
}

TEST_F(PerfMainTest, PdfReaderSettingsAndHelp) {
  Start({});
  PerfMainWindow* ui = app_->ui;
  ui->item_pdf_none->setonly();
  Passes(1);
  EXPECT_EQ(app_->config->iAppPDF, 0);
  Command(25);
  ASSERT_EQ(tarn_test::ui().Of("message").size(), 1u);
  EXPECT_EQ(tarn_test::ui().Of("message")[0].text, "No PDF viewer - Help not available !!!");

  ui->item_pdf_user->setonly();
  Passes(1);
  EXPECT_EQ(app_->config->iAppPDF, 2);
  ui->pdf_reader->value("/opt/kestrel-reader/bin/reader");
  Command(26);
  EXPECT_STREQ(app_->config->PDFapp, "/opt/kestrel-reader/bin/reader");
  ui->pdf_reader->value("/somewhere/else");
  Command(27);
  EXPECT_STREQ(ui->pdf_reader->value(), "/opt/kestrel-reader/bin/reader");

  // A reader that cannot be started is reported on the error stream only.
  Command(25);
  const std::string err = ErrFile();
  EXPECT_NE(err.find(" Res = 0\n"), std::string::npos) << err;
  EXPECT_NE(err.find(" Command: /opt/kestrel-reader/bin/reader \""), std::string::npos) << err;
  EXPECT_NE(err.find("PERF_manual.pdf\""), std::string::npos) << err;
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(PerfMainTest, JpegOptionsMoveBetweenDialogAndConfiguration) {
  Start({});
  PerfMainWindow* ui = app_->ui;
  EXPECT_EQ(ui->quality->value(), app_->config->JpegOptions.quality);
  ui->quality->value(55.7);
  ui->progressive->value(0);
  ui->ask_each_time->value(1);
  Command(31);
  EXPECT_EQ(app_->config->JpegOptions.quality, 55);
  EXPECT_EQ(app_->config->JpegOptions.progressive, 0);
  EXPECT_EQ(app_->config->JpegAskEachTime, 1);
  ui->quality->value(10);
  ui->optimise->value(0);
  Command(32);
  EXPECT_EQ(ui->quality->value(), 55);
  EXPECT_EQ(ui->optimise->value(), app_->config->JpegOptions.optimise);
}

TEST_F(PerfMainTest, ShowResultsCreatesTheOutputFolderAndWritesTheHeader) {
  Start({kJet});
  const std::string out = tarn_test::make_temp_dir("results") + "/fresh/perf/";
  std::snprintf(app_->config->PerfOUTdir, sizeof app_->config->PerfOUTdir, "%s", out.c_str());
  Command(3);
  const std::string report = tarn_test::read_file(out + "/perf.out");
  const std::string header =
      "\tPerformance - Results\n"
      "\nData file: " + kJet + "\n"
      "\n\tAirplain main data\n\n"
      "Reference area              [sq.m] |   16.00\n"
      "Max take-off weight           [kg] | 4500.00\n"
      "Power plant type               [-] |   JET\n"
      "Max power                     [kN] |   15.00\n";
  EXPECT_EQ(report.substr(0, header.size()), header);
  EXPECT_EQ(report.substr(header.size(), 15), "\n\tPerformance\n\n");
  EXPECT_TRUE(app_->console->window->shown());
  // The results window shows the file with its heading spelled correctly.
  std::string on_screen = report;
  const size_t heading = on_screen.find("\tAirplain main data\n");
  ASSERT_NE(heading, std::string::npos);
  on_screen.replace(heading, 20, "\tAirplane main data\n");
  char* text = app_->console->text_buffer->text();
  EXPECT_EQ(std::string(text), on_screen);
  free(text);
  EXPECT_STREQ(app_->console->path, out.c_str());
  EXPECT_STREQ(app_->ui->pdf_window->label(), "Default PDF reader");

  // A folder that cannot be made: the user is told, with one separator
  // before the name whether the folder is set with one at its end or not.
  for (const char* folder : {"/proc/kestrel/out/", "/proc/kestrel/out"}) {
    SCOPED_TRACE(folder);
    tarn_test::ui().entries.clear();
    std::snprintf(app_->config->PerfOUTdir, sizeof app_->config->PerfOUTdir, "%s", folder);
    Command(3);
    ASSERT_EQ(Alerts().size(), 1u);
    const std::string target = "/proc/kestrel/out/perf.out";
    EXPECT_EQ(Alerts()[0], "The results report could not be saved to " + target + ":\n" + target +
                               ": No such file or directory");
    // The status line keeps the note.
    EXPECT_EQ(app_->sSaveNote, "Not saved: " + target + ": No such file or directory");
  }
}

// Another data file loaded after the power plant's third chart was chosen
// and the results were shown: each tab's "Graph:" choice names the chart
// the tab draws (the power plant's is SFC again), and the console holds
// nothing of the earlier file.
TEST_F(PerfMainTest, AnotherFileLeavesNoChoiceOrTextOfTheEarlierOne) {
  Start({kProp});
  PerfMainWindow* ui = app_->ui;
  Command(14);  // Power > P(V,H)
  ASSERT_EQ(app_->power->type, 2);
  Command(18);  // Endurance
  Command(3);   // Show results
  ASSERT_TRUE(app_->console->window->shown());
  ASSERT_GT(app_->console->text_buffer->length(), 0);
  ui->ShowTab(PerfMainWindow::TAB_POWER);
  Passes(1);

  app_->LoadData(kJet.c_str());
  Passes(2);
  ASSERT_EQ(app_->iDataFileStat, 1);
  EXPECT_EQ(app_->power->type, 0);
  Fl_Choice* power = ui->graph[PerfMainWindow::TAB_POWER]->graph;
  EXPECT_STREQ(power->text(), "SFC");
  EXPECT_STREQ(ui->graph[PerfMainWindow::TAB_CHARACTERISTICS]->graph->text(), "Drag polar");
  EXPECT_STREQ(ui->graph[PerfMainWindow::TAB_RANGE]->graph->text(), "Endurance");
  EXPECT_EQ(app_->perf->rangeChart, 5);
  // The passes after the load post nothing that would change a chart.
  EXPECT_EQ(app_->ui->menu->GetCommand(), 0);
  EXPECT_EQ(app_->power->type, 0);
  EXPECT_EQ(app_->console->text_buffer->length(), 0);
}

// A status text longer than the status line: set smaller or wrapped, it
// fits the line's box, and it is drawn inside the window.
TEST_F(PerfMainTest, ALongStatusTextFitsTheStatusLine) {
  const std::string dir = tarn_test::make_temp_dir("status") + "/" + std::string(60, 'f') + "/" +
                          std::string(60, 'g') + "/" + std::string(40, 'h');
  std::error_code made;
  ASSERT_TRUE(std::filesystem::create_directories(dir, made)) << made.message();
  const std::string path = dir + "/saker_jet.txt";
  ASSERT_TRUE(tarn_test::write_file(path, tarn_test::read_file(kJet)));
  for (const std::string& file : {kJet, path}) {
    SCOPED_TRACE(file);
    Start({file});
    Fl_Box* status = app_->ui->status;
    const std::string text = status->label();
    // The whole text, the path unbroken: in the label, or (broken onto two
    // lines) in the tooltip.
    const std::string whole = status->tooltip() ? status->tooltip() : text;
    ASSERT_NE(whole.find(file), std::string::npos) << whole;
    EXPECT_EQ(whole, app_->sStatus);
    std::string joined = text;
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    EXPECT_EQ(joined, whole);
    fl_font(status->labelfont(), status->labelsize());
    int w = status->w() - 8, h = 0;
    fl_measure(status->label(), w, h, 0);
    EXPECT_LE(w, status->w() - 8);
    EXPECT_LE(h, status->h());
    EXPECT_GE(status->labelsize(), 8);
    if (file == kJet) {
      EXPECT_EQ(status->labelsize(), 11);
    }
    const char* shots = std::getenv("TARN_SCREENSHOT_DIR");
    const std::string folder = shots ? shots : tarn_test::home();
    EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(app_->ui->main_window, 0, 560, 800, 40),
                                        folder + "/perf_status_" + std::to_string(text.size()) + ".png"));
    delete app_;
    app_ = nullptr;
    tarn_gui_test::pump(2);
  }
}

// The three commands that save the settings ("Save" of the PDF reader and
// of the files location, "Save options"): a configuration file that cannot
// be written is said in an alert naming it and the reason, and in the
// status line until a save succeeds.
TEST_F(PerfMainTest, ASettingsSaveThatFailsIsSaidInAnAlertAndTheStatusLine) {
  Start({kJet});
  const std::string dir = tarn_test::make_temp_dir("perf_ini");
  ASSERT_TRUE(tarn_test::write_file(dir + "/blocker", "x"));
  const std::string ini = dir + "/blocker/tarn.ini";
  std::snprintf(app_->config->ini_path, sizeof app_->config->ini_path, "%s", ini.c_str());
  const std::string why = ini + ": " + std::strerror(ENOTDIR);
  for (int code : {28, 29, 36}) {
    SCOPED_TRACE(code);
    tarn_test::ui().Clear();
    Command(code);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0], "The settings could not be saved to " + ini + ":\n" + why);
    const std::string status = app_->ui->status->label();
    EXPECT_NE(status.find("Not saved: " + why), std::string::npos) << status;
  }
  const std::string good = dir + "/tarn.ini";
  std::snprintf(app_->config->ini_path, sizeof app_->config->ini_path, "%s", good.c_str());
  tarn_test::ui().Clear();
  Command(29);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_NE(tarn_test::read_file(good).find("["), std::string::npos);
  EXPECT_EQ(std::string(app_->ui->status->label()).find("Not saved"), std::string::npos);
}

TEST_F(PerfMainTest, PropellerHeaderAndDataFileView) {
  Start({kProp});
  Command(2);
  EXPECT_TRUE(app_->console->window->shown());
  char* text = app_->console->text_buffer->text();
  EXPECT_EQ(std::string(text), tarn_test::read_file(kProp));
  free(text);
  const std::string path = tarn_test::make_temp_dir("header") + "/h.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  app_->WriteReportHeader(f);
  std::fclose(f);
  const std::string header = tarn_test::read_file(path);
  EXPECT_NE(header.find("Power plant type               [-] |   PRO\n"
                        "Max power                     [kW] |  120.00\n"),
            std::string::npos)
      << header;

  // The data file gone: the view alerts and shows nothing new.
  std::snprintf(app_->dataFile, sizeof app_->dataFile, "/nonexistent/linnet.txt");
  app_->console->Hide();
  Command(2);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0].rfind("Error reading from file '/nonexistent/linnet.txt':\n", 0), 0u) << Alerts()[0];
  EXPECT_FALSE(app_->console->window->shown());
}

TEST_F(PerfMainTest, SavePictureSavesTheVisibleChart) {
  Start({kJet});
  Command(15);  // the Climb tab
  ASSERT_EQ(app_->ui->VisibleTab(), PerfMainWindow::TAB_CLIMB);
  Plot2D* climb = app_->ui->graph[PerfMainWindow::TAB_CLIMB]->chart;
  ASSERT_TRUE(tarn_gui_test::pump_until([&] { return climb->shown(); }));
  // Paint a recognisable picture on the Climb chart.
  climb->BeginFrame(12);  // red
  climb->redraw();
  tarn_gui_test::pump(3);
  const std::string dir = tarn_test::make_temp_dir("pictures");
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = dir + "/climb.png";
  tarn_test::ui().chooser_answers.push_back(answer);
  Command(30);
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].title, "Select/Enter bitmap file name:");
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].filter, "JPEG (*.JPG)\t*.jpg");
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].folder, app_->config->OUTdir);
  // The saved picture is the Climb chart: its size, red all over.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir + "/climb.png").c_str()));
  image.format = PNG_FORMAT_RGB;
  IMAGE saved;
  saved.w = static_cast<int>(image.width);
  saved.h = static_cast<int>(image.height);
  saved.rgb.resize(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, saved.rgb.data(), 0, nullptr));
  EXPECT_EQ(saved.w, climb->w());
  EXPECT_EQ(saved.h, climb->h());
  EXPECT_LT(tarn_gui_test::count_unlike(saved, 255, 0, 0, 40), saved.w * saved.h / 100);

  // A name without extension becomes a JPEG.
  answer.path = dir + "/climb_again";
  tarn_test::ui().chooser_answers.push_back(answer);
  Command(30);
  EXPECT_FALSE(tarn_test::read_file(dir + "/climb_again.jpg").empty());
  // Cancelled: nothing saved.
  Command(30);
  EXPECT_EQ(tarn_test::ui().chooser_requests.size(), 3u);
}

// The picture of q_r.dat goes into q_r.jpg: with q_r.jpg there the question
// names it, and declined, q_r.jpg keeps every byte and nothing else is
// written. A picture that cannot be saved names its own file on the status
// line.
TEST_F(PerfMainTest, SavePictureAsksAboutTheFileItWritesAndNamesAFailedOne) {
  Start({kJet});
  Command(15);  // the Climb tab
  Plot2D* climb = app_->ui->graph[PerfMainWindow::TAB_CLIMB]->chart;
  ASSERT_TRUE(tarn_gui_test::pump_until([&] { return climb->shown(); }));
  const std::string dir = tarn_test::make_temp_dir("pictures");
  const std::string target = dir + "/q_r.jpg";
  const std::string mine = "kept as it is\n";
  ASSERT_TRUE(tarn_test::write_file(target, mine));
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = dir + "/q_r.dat";
  tarn_test::ui().chooser_answers.push_back(answer);
  tarn_test::ui().choice_answers.push_back(0);  // "Cancel"
  Command(30);
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].kind, CHOOSER_REQUEST::SAVE_FILE);
  const auto asked = tarn_test::ui().Of("choice");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, target + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(tarn_test::read_file(target), mine);
  EXPECT_EQ(tarn_test::read_file(dir + "/q_r.dat"), "");

  // Into a folder that is not there: the status line names the picture's
  // file, after a failed save of another name.
  for (const char* typed : {"gone/ro.png", "gone/ro.txt"}) {
    SCOPED_TRACE(typed);
    answer.path = dir + "/" + typed;
    tarn_test::ui().chooser_answers.push_back(answer);
    Command(30);
    const std::string file = dir + (std::string(typed) == "gone/ro.png" ? "/gone/ro.png" : "/gone/ro.jpg");
    EXPECT_EQ(app_->sSaveNote, "Not saved: " + file + ": No such file or directory");
    EXPECT_NE(app_->sStatus.find(file), std::string::npos) << app_->sStatus;
  }
}

TEST_F(PerfMainTest, AskingForJpegOptionsEachTimeKeepsTheDialogsValuesEvenOnCancel) {
  Start({kJet});
  PerfMainWindow* ui = app_->ui;
  app_->config->JpegAskEachTime = 1;
  app_->config->JpegOptions.quality = 80;
  const std::string dir = tarn_test::make_temp_dir("asked");
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = dir + "/polar.jpg";
  tarn_test::ui().chooser_answers.push_back(answer);
  bool seen = false;
  tarn_gui_test::run_in_loop([&] {
    seen = ui->jpeg_window->shown();
    ui->quality->value(42);
    ui->progressive->value(0);
    ui->jpeg_cancel->do_callback();  // posts 32 and hides the dialog
  });
  ui->menu->SetCommand(30);
  app_->Dispatch();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(ui->jpeg_window->shown());
  EXPECT_EQ(app_->config->JpegOptions.quality, 42);
  EXPECT_EQ(app_->config->JpegOptions.progressive, 0);
  EXPECT_EQ(app_->config->JpegAskEachTime, 1);
  EXPECT_EQ(ui->menu->GetCommand(), 0);  // the Cancel's command does not run afterwards
  EXPECT_EQ(ui->quality->value(), 42);
  EXPECT_FALSE(tarn_test::read_file(dir + "/polar.jpg").empty());
}

TEST_F(PerfMainTest, ScreenshotsOfTheWindows) {
  Start({kProp});
  PerfMainWindow* ui = app_->ui;
  tarn_gui_test::pump(5);
  IMAGE main = tarn_gui_test::read_window(ui->main_window);
  ASSERT_EQ(main.w, 800);
  ASSERT_EQ(main.h, 600);
  EXPECT_TRUE(tarn_gui_test::save_png(main, std::string(TARN_BINARY_DIR) + "/performance_main_window.png"));
  // The chart area is cleared light grey; the status line shows the file.
  IMAGE chart = tarn_gui_test::read_widget(ui->graph[0]->chart);
  EXPECT_LT(tarn_gui_test::count_unlike(chart, 192, 192, 192, 40), chart.w * chart.h / 50);
  EXPECT_NE(std::string(ui->status->label()).find("linnet_prop.txt"), std::string::npos);

  Command(23);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(ui->aero_window));
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(ui->aero_window),
                                      std::string(TARN_BINARY_DIR) + "/performance_aero_settings.png"));
  Command(24);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(ui->power_window));
  EXPECT_TRUE(ui->propeller->active());
  EXPECT_FALSE(ui->jet->active());
  EXPECT_STREQ(ui->engine_hint->value(), "Engine factor:\nmin 0.08 , max 0.25\nTypical values: from 0.12 to 0.16\n");
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(ui->power_window),
                                      std::string(TARN_BINARY_DIR) + "/performance_power_settings.png"));
  ui->power_window->hide();
  ui->aero_window->hide();
  ASSERT_TRUE(tarn_gui_test::pick_menu(ui->menu, "Help/About ..."));
  ASSERT_TRUE(tarn_gui_test::show_and_wait(ui->about_window));
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(ui->about_window),
                                      std::string(TARN_BINARY_DIR) + "/performance_about.png"));
  ui->about_window->hide();
}

TEST_F(PerfMainTest, DefaultsOfTheSettingsWindows) {
  Start({});
  PerfMainWindow* ui = app_->ui;
  EXPECT_EQ(app_->aero->Kf, 10);
  EXPECT_EQ(app_->aero->Ef, 200);
  EXPECT_EQ(ui->kf->value(), 10);
  EXPECT_EQ(ui->vmin->value(), 30);
  EXPECT_EQ(ui->vmax->value(), 100);
  EXPECT_EQ(ui->automatic->value(), 1);
  EXPECT_FALSE(ui->cl_range->active());
  EXPECT_FALSE(ui->approximation->active());
  EXPECT_EQ(app_->data.dEngineFactor, 0.2);
  EXPECT_EQ(app_->data.dBypassRatio, 0.0);
  EXPECT_EQ(ui->axial->value(), 1);
  // "Automatic computation" off opens the approximation's inputs.
  ui->automatic->value(0);
  ui->automatic->do_callback();
  EXPECT_TRUE(ui->cl_range->active());
  EXPECT_TRUE(ui->approximation->active());
}

// The program itself: started under the display with a temporary HOME, it
// writes its diagnostics to "Perform.err" and keeps running until ended.
TEST(PerformanceProgram, CommandLineWithFileAndAltitude) {
  const std::string program = std::string(TARN_BINARY_DIR) + "/app/Performance";
  ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
  const std::string home = tarn_test::make_temp_dir("child_home");
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  std::vector<std::string> args = {program, kJet, "6000"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  setenv("HOME", saved_home.c_str(), 1);
  ASSERT_EQ(spawned, 0);

  const std::string err_file = home + "/.tarn/Perform.err";
  const double start = seconds_now();
  std::string err;
  while (seconds_now() - start < 120 * tarn_test::time_factor()) {
    err = tarn_test::read_file(err_file);
    if (err.find("iDataFileStat=") != std::string::npos) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = 0;
      break;
    }
    sleep_ms(100);
  }
  if (pid > 0) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  EXPECT_NE(err.find("Input range and endurance altitude: 6000.000000 [m]\n"), std::string::npos) << err;
  EXPECT_NE(err.find("iDataFileStat=1\n"), std::string::npos) << err;
}

}  // namespace
