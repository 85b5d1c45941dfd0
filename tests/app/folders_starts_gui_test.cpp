// The application object's folder questions, help documents and the starts
// of the outside programs (Performance, the time-history viewer, the PDF
// reader). The programs are stubs: small scripts in temporary folders that
// record the argument vector they were given, one NUL-terminated argument
// after another, so every byte of every argument is checked.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Simple_Counter.H>
#include <FL/Fl_Value_Input.H>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "aircraft_data/perf_data.h"
#include "aircraft_data/tarn_data.h"
#include "analysis/tabs/range_group.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/flight_results.h"
#include "tests/app/app_test_support.h"
#include "tests/app/folder_tree.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";
// A name that a shell would split, unquote or cut short.
const std::string kAwkwardName = "it's a \"flight\"; rm -rf x $(y) `z`.txt";

CHOOSER_ANSWER chosen(const std::string& path) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  return a;
}

// A stub program: records its arguments into a file of its own.
class STUB {
 public:
  // Writes program `name` into `folder` (made when missing).
  STUB(const std::string& folder, const std::string& name) {
    mkdir(folder.c_str(), 0700);
    program_ = folder + "/" + name;
    record_ = tarn_test::make_temp_dir("record") + "/args";
    const std::string script = "#!/bin/sh\n"
                               "out='" + record_ + "'\n"
                               ": > \"$out.part\"\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out.part\"; done\n"
                               "mv \"$out.part\" \"$out\"\n";
    EXPECT_TRUE(tarn_test::write_file(program_, script));
    EXPECT_EQ(chmod(program_.c_str(), 0755), 0);
    known_children_ = Children();
  }
  const std::string& program() const { return program_; }
  // The arguments of the next start, waiting (bounded) for the stub to end.
  bool WaitArgs(std::vector<std::string>* args) {
    if (!tarn_gui_test::pump_until([&] { return access(record_.c_str(), F_OK) == 0; })) return false;
    const std::string bytes = tarn_test::read_file(record_);
    args->clear();
    known_children_ = Children();
    size_t begin = 0;
    for (size_t end; (end = bytes.find('\0', begin)) != std::string::npos; begin = end + 1) {
      args->push_back(bytes.substr(begin, end - begin));
    }
    unlink(record_.c_str());
    return true;
  }
  // True when the stub has not been started since it was written (or since
  // its last start was read). The program starts its children without
  // waiting and reaps them only at its next start, and a spawn returns once
  // the child has executed the stub: a start is either the child still
  // there (running or ended, named as the stub) or, reaped, the record it
  // wrote. So nothing is waited for.
  bool DidNotRun() {
    tarn_gui_test::pump(20);
    if (access(record_.c_str(), F_OK) == 0) return false;
    for (const pid_t pid : Children())
      if (known_children_.count(pid) == 0) return false;
    return true;
  }

 private:
  // This process's children (running or not yet reaped) that the system
  // names as the stub: a started script is named by its file (the first 15
  // bytes of it).
  std::set<pid_t> Children() const {
    std::set<pid_t> found;
    const std::string name = program_.substr(program_.rfind('/') + 1).substr(0, 15);
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (const dirent* entry = readdir(proc)) {
      const std::string stat = tarn_test::read_file(std::string("/proc/") + entry->d_name + "/stat");
      // pid (comm) state ppid ...; comm may hold blanks and parentheses.
      const size_t open = stat.find('('), close = stat.rfind(')');
      if (open == std::string::npos || close == std::string::npos || close < open) continue;
      char state = 0;
      int ppid = 0;
      if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2 || ppid != getpid()) continue;
      if (stat.compare(open + 1, close - open - 1, name) == 0) found.insert(std::atoi(entry->d_name));
    }
    closedir(proc);
    return found;
  }

  std::string program_, record_;
  std::set<pid_t> known_children_;
};

using ARGS = std::vector<std::string>;

// The error file of the application while it lives.
std::string error_file() {
  std::fflush(stderr);
  return tarn_test::read_file(user_file("TARN.err"));
}

class FoldersStartsTest : public tarn_gui_test::GuiTest {
 protected:
  // The F-16 sample loaded in a first pass that asks no folder question.
  void StartWithData() {
    tarn_app_test::make_project_folders(tarn_test::home());
    app_.reset(new APP_RUN({"Sample", kF16}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    tarn_test::ui().Clear();
  }
  void TearDown() override { app_.reset(); }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  TARN_config& config() { return *app().pConfig; }
  std::unique_ptr<APP_RUN> app_;
};

// ------------------------------------------------------------ folder questions

struct FOLDER_CASE {
  const char* what;
  std::vector<int> answers;              // to the questions, in order
  bool data_blocked, out_blocked;        // a regular file stands where a parent folder must be
  bool no_samples;                       // the program folder has no "data" folder
  int data_flag, out_flag;               // iDataDirOk, iOutDirOk after the first pass
  std::vector<std::string> alerts;       // "@errno" stands for the text with ENOTDIR
};

class FolderQuestionTest : public FoldersStartsTest, public testing::WithParamInterface<FOLDER_CASE> {};


TEST_P(FolderQuestionTest, AsksEachMissingFolderOnceAndReports) {
  const FOLDER_CASE& c = GetParam();
  const std::string base = tarn_test::make_temp_dir("folders");
  ASSERT_TRUE(tarn_test::write_file(base + "/blocker", "a file, not a folder"));
  const std::string data_dir = (c.data_blocked ? base + "/blocker" : base) + "/my data/";
  const std::string out_dir = (c.out_blocked ? base + "/blocker" : base) + "/my out/";
  // The program folder of the build, where the build places the samples,
  // or one without them.
  const std::string program_dir = c.no_samples ? tarn_test::make_temp_dir("bare_program") + "/"
                                               : std::string(TARN_BINARY_DIR) + "/app/";

  app_.reset(new APP_RUN({}, false));
  copy_bounded(config().DATdir, data_dir.c_str(), sizeof config().DATdir);
  copy_bounded(config().OUTdir, out_dir.c_str(), sizeof config().OUTdir);
  copy_bounded(config().TARNdir, program_dir.c_str(), sizeof config().TARNdir);
  copy_bounded(config().DataDir, (data_dir + "f16/").c_str(), sizeof config().DataDir);
  char name[] = "TARN";
  char* argv[] = {name, nullptr};
  app().ReadCommandLine(1, argv);
  EXPECT_EQ(app().iDataDirOk, 0);
  EXPECT_EQ(app().iOutDirOk, 0);

  for (int a : c.answers) tarn_test::ui().choice_answers.push_back(a);
  app().Pass();

  const auto choices = tarn_test::ui().Of("choice");
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].text, "The data directory: " + data_dir +
                                 " doesn't exist\nDo you want to create it and copy sample files?");
  EXPECT_EQ(choices[1].text, "The output directory: " + out_dir + " doesn't exist - do you want to create it?");
  EXPECT_EQ(app().iDataDirOk, c.data_flag);
  EXPECT_EQ(app().iOutDirOk, c.out_flag);

  std::vector<std::string> alerts;
  for (const auto& e : tarn_test::ui().Of("alert")) alerts.push_back(e.text);
  std::vector<std::string> expected;
  for (std::string a : c.alerts) {
    const std::string enotdir = std::to_string(ENOTDIR);
    if (a == "@data errno") a = "The data directory creation failed - ERRNO=" + enotdir + " !";
    if (a == "@out errno") a = "The output directory creation failed - ERRNO=" + enotdir + " !";
    if (a == "@copy") {
      const std::string source = program_dir + "data";
      a = "Copying the sample data failed - ERRNO=" + std::to_string(ENOENT) + " (" + std::strerror(ENOENT) +
          ") at " + source + " !";
    }
    expected.push_back(a);
  }
  // A load from the new folder follows the questions in the same pass; the
  // refusal names every block it cannot use and the first file refused, or,
  // when a file stands in the folder's path, the system's reason.
  if (c.data_flag != 1) {
    const std::string folder = data_dir + "f16/";
    if (c.data_blocked) {
      expected.push_back("Wrong TXT files - Data doesn't exist !!!\n" + folder +
                         ": cannot be used as the data folder (Not a directory)");
    } else {
      expected.push_back("Wrong TXT files - Data doesn't exist !!!\n" + folder +
                         ": gmas.cfg, the first aerodynamic set (aero.cfg and its "
                         "tables) cannot be used (first refusal: " +
                         folder + "gmas.cfg: missing)");
    }
  }
  EXPECT_EQ(alerts, expected);

  const bool data_made = c.answers[0] == 1 && !c.data_blocked;
  EXPECT_EQ(dir_exists(data_dir.c_str()), data_made ? 1 : 0);
  EXPECT_EQ(dir_exists(out_dir.c_str()), c.answers[1] == 1 && !c.out_blocked ? 1 : 0);
  if (c.data_flag == 1) {
    // The samples arrived whole, so the first pass loaded them. Compared
    // with the folder the program copies from (beside the program), which
    // no other test loads data from.
    const auto samples = tarn_app_test::folder_tree(std::string(TARN_BINARY_DIR) + "/app/data");
    EXPECT_GT(samples.size(), 20u);
    EXPECT_EQ(tarn_app_test::folder_tree(data_dir), samples);
    EXPECT_EQ(app().iDataLoaded, 1);
  }

  // Never asked again in this run.
  tarn_test::ui().Clear();
  app_->Passes(2);
  EXPECT_TRUE(tarn_test::ui().Of("choice").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderQuestionTest,
    testing::Values(
        FOLDER_CASE{"yes to both", {1, 1}, false, false, false, 1, 1,
                    {"The data directory was created successfully !", "The output directory was created successfully !"}},
        FOLDER_CASE{"no to both", {0, 0}, false, false, false, -1, -1,
                    {"Use option: Options->Files location ... to define data directory !",
                     "Use option: Options->Files location ... to define output directory !"}},
        FOLDER_CASE{"folders that cannot be made", {1, 1}, true, true, false, -1, -1, {"@data errno", "@out errno"}},
        FOLDER_CASE{"no samples beside the program", {1, 0}, false, false, true, -1, -1,
                    {"@copy", "Use option: Options->Files location ... to define output directory !"}}),
    [](const testing::TestParamInfo<FOLDER_CASE>& info) {
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(FoldersBuild, SamplesAndPerformanceLieBesideTheMainProgram) {
  const std::string app_dir = std::string(TARN_BINARY_DIR) + "/app/";
  EXPECT_EQ(access((app_dir + "TARN").c_str(), X_OK), 0);
  EXPECT_EQ(access((app_dir + "Performance").c_str(), X_OK), 0);
  EXPECT_EQ(tarn_test::read_file(app_dir + "data/f16/Cz.tab"),
            tarn_test::read_file(std::string(TARN_SOURCE_DIR) + "/data/f16/Cz.tab"));
}

// ------------------------------------------------------------ Performance

TEST_F(FoldersStartsTest, PerformanceGetsTheDataFileAndTheAltitude) {
  StartWithData();
  const std::string base = tarn_test::make_temp_dir("perf");
  // A program folder and a data folder with blanks, quotes and ';'.
  const std::string program_dir = base + "/prog \"dir\"; x/";
  STUB performance(program_dir.substr(0, program_dir.size() - 1), "Performance");
  const std::string perf_dir = base + "/perf data; 'q'/";  // missing: made by the start
  copy_bounded(config().TARNdir, program_dir.c_str(), sizeof config().TARNdir);
  copy_bounded(config().PerfDATdir, perf_dir.c_str(), sizeof config().PerfDATdir);
  const std::string data_file = perf_dir + "test.txt";
  // The sample's two sets give the same polar; a larger reference area of
  // set 2 tells their files apart.
  AIRPLANE_DATA& plane = app().pTarnData->Airplane;
  plane.Aero[1].S = 1.5 * plane.Aero[0].S;

  app().PostCommand(CMD_EXTERNAL_PERFORMANCE);
  app().Pass();
  // The start is seen at once, ended or not (the check the tests of no start rely on).
  EXPECT_FALSE(performance.DidNotRun());
  ARGS args;
  ASSERT_TRUE(performance.WaitArgs(&args));
  EXPECT_EQ(args, (ARGS{data_file, "4000"}));
  EXPECT_NE(error_file().find("Command: " + performance.program() + " " + data_file + " 4000\n"), std::string::npos);
  // The file is the first set's, and Performance's own reader takes it.
  PERF_DATA_BASE read_back;
  EXPECT_EQ(read_back.Read(data_file.c_str()), 0);
  TARN_PERF_DATA set1, set2;
  set1.SetFromAircraft(*app().pTarnData, 1);
  set2.SetFromAircraft(*app().pTarnData, 2);
  const std::string set1_file = base + "/set1.txt", set2_file = base + "/set2.txt";
  ASSERT_EQ(set1.WriteFile(set1_file.c_str()), 0);
  ASSERT_EQ(set2.WriteFile(set2_file.c_str()), 0);
  ASSERT_NE(tarn_test::read_file(set1_file), tarn_test::read_file(set2_file));
  EXPECT_EQ(tarn_test::read_file(data_file), tarn_test::read_file(set1_file));

  // The altitude dialog's value, truncated, and the second set.
  ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "Performance/Altitude for range and endurance ..."));
  win().altitude_input->value(5000.9);
  win().altitude_ok->do_callback();
  ASSERT_TRUE(
      tarn_gui_test::pick_menu(win().menu_bar, "Performance/Aero data set for external Performance module/2nd"));
  ASSERT_TRUE(win().mi_perf_set_2->value());
  app().PostCommand(CMD_EXTERNAL_PERFORMANCE);
  app().Pass();
  ASSERT_TRUE(performance.WaitArgs(&args));
  EXPECT_EQ(args, (ARGS{data_file, "5000"}));
  EXPECT_EQ(tarn_test::read_file(data_file), tarn_test::read_file(set2_file));
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
}

// The altitude dialog cancelled by Escape, by its close box or by its
// "Cancel" keeps the saved altitude, whatever was typed in it (within the
// field's bounds or beyond them, finished with Tab or not): no alert, the
// dialog opened again shows the saved altitude, and Performance is started
// with it. The altitude is first set by typing 6000 and clicking "OK".
TEST_F(FoldersStartsTest, AnAltitudeTypedAndCancelledIsNeitherShownNorHandedToPerformance) {
  StartWithData();
  const std::string base = tarn_test::make_temp_dir("perf_altitude");
  STUB performance(base + "/prog", "Performance");
  copy_bounded(config().TARNdir, (base + "/prog/").c_str(), sizeof config().TARNdir);
  copy_bounded(config().PerfDATdir, (base + "/perf/").c_str(), sizeof config().PerfDATdir);
  MainWindow& w = win();
  tarn_gui_test::KEYBOARD keys([&] { app().Pass(); });
  auto open = [&] {
    ASSERT_TRUE(tarn_gui_test::pick_menu(w.menu_bar, "Performance/Altitude for range and endurance ..."));
    ASSERT_TRUE(tarn_gui_test::show_and_wait(w.altitude_window));
    keys.FocusOn(w.altitude_window);
  };
  auto type = [&](const std::string& text) {
    tarn_gui_test::click_widget(w.altitude_input);
    keys.Run(1);
    ASSERT_EQ(Fl::focus(), &w.altitude_input->input);
    ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
    for (char c : text) ASSERT_NO_FATAL_FAILURE(keys.Press(c));
    ASSERT_STREQ(w.altitude_input->input.value(), text.c_str());
  };
  auto shows = [&](const char* text) {
    EXPECT_EQ(w.altitude_input->value(), std::atof(text));
    EXPECT_STREQ(w.altitude_input->input.value(), text);
  };
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(type("6000"));
  tarn_gui_test::click_widget(w.altitude_ok);
  keys.Run(1);
  ASSERT_FALSE(w.altitude_window->shown());
  ASSERT_EQ(w.saved_altitude, 6000);

  enum CLOSE { ESCAPE, CLOSE_BOX, CANCEL };
  struct ROW {
    const char* typed;
    bool tab;  // the entry finished with Tab before the dialog is closed
    CLOSE close;
  };
  const ROW rows[] = {
      {"9000", false, ESCAPE},   {"9000", false, CLOSE_BOX}, {"9000", false, CANCEL},
      {"9000", true, ESCAPE},    {"9000", true, CLOSE_BOX},  {"25000", false, ESCAPE},
      {"25000", false, CLOSE_BOX}, {"25000", false, CANCEL},
  };
  for (const ROW& row : rows) {
    SCOPED_TRACE(std::string(row.typed) + (row.tab ? " and Tab, " : ", ") +
                 (row.close == ESCAPE ? "Escape" : row.close == CLOSE_BOX ? "close box" : "Cancel"));
    tarn_test::ui().Clear();
    ASSERT_NO_FATAL_FAILURE(open());
    shows("6000");
    ASSERT_NO_FATAL_FAILURE(type(row.typed));
    if (row.tab) {
      ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Tab));
      ASSERT_EQ(w.altitude_input->value(), std::atof(row.typed));
    }
    if (row.close == ESCAPE) {
      ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Escape));
    }
    if (row.close == CLOSE_BOX) tarn_gui_test::click_close_box(w.altitude_window);
    if (row.close == CANCEL) tarn_gui_test::click_widget(w.altitude_cancel);
    ASSERT_TRUE(tarn_gui_test::pump_until([&] {
      app().Pass();
      return !w.altitude_window->shown();
    }));
    keys.Run(2);
    EXPECT_EQ(w.saved_altitude, 6000);
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty()) << tarn_test::ui().Of("alert")[0].text;
    ASSERT_NO_FATAL_FAILURE(open());
    shows("6000");
    tarn_gui_test::click_widget(w.altitude_cancel);
    keys.Run(1);
    ASSERT_FALSE(w.altitude_window->shown());

    app().PostCommand(CMD_EXTERNAL_PERFORMANCE);
    app().Pass();
    ARGS args;
    ASSERT_TRUE(performance.WaitArgs(&args));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], "6000");
  }
}

TEST_F(FoldersStartsTest, PerformanceIsNotStartedWhenItsDataFileCannotBeWritten) {
  StartWithData();
  const std::string base = tarn_test::make_temp_dir("perf_blocked");
  STUB performance(base + "/prog", "Performance");
  ASSERT_TRUE(tarn_test::write_file(base + "/blocker", "x"));
  const std::string perf_dir = base + "/blocker/perf/";
  copy_bounded(config().TARNdir, (base + "/prog/").c_str(), sizeof config().TARNdir);
  copy_bounded(config().PerfDATdir, perf_dir.c_str(), sizeof config().PerfDATdir);

  EXPECT_EQ(app().StartPerformance(), 0);
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  // Said as every save: the alert names the file and the reason, the status
  // bar keeps the note.
  const std::string file = perf_dir + "test.txt";
  EXPECT_EQ(alerts[0].text, "The performance data could not be saved to " + file + ":\n" + file +
                                ": Not a directory - Performance not started !");
  EXPECT_EQ(app().sSaveNote, "Not saved: " + file + ": Not a directory - Performance not started !");
  EXPECT_TRUE(performance.DidNotRun());
  EXPECT_EQ(error_file().find("Command: " + performance.program()), std::string::npos);
}

// Inputs that would make a data file Performance refuses - a fuel mass
// typed into the Range tab that is not below its take-off mass (the text
// sample's 9295.441 kg), or a take-off mass of 0: the start says why in an
// alert, writes no file (the one an earlier start wrote stays as it was)
// and does not start Performance.
TEST_F(FoldersStartsTest, PerformanceIsNotStartedOnDataItWouldRefuse) {
  StartWithData();
  const std::string base = tarn_test::make_temp_dir("perf_refused");
  STUB performance(base + "/prog", "Performance");
  copy_bounded(config().TARNdir, (base + "/prog/").c_str(), sizeof config().TARNdir);
  copy_bounded(config().PerfDATdir, (base + "/perf/").c_str(), sizeof config().PerfDATdir);
  const std::string data_file = base + "/perf/test.txt";
  MainWindow& w = win();
  ASSERT_TRUE(tarn_gui_test::pick_menu(w.menu_bar, "Performance/Range and Endurance ..."));
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
  app().Pass();
  RangeGroup& range = *w.range_group;
  ASSERT_TRUE(range.visible_r());
  const double mtow = range.max_to_mass->value(), fuel = range.fuel_mass->value();
  ASSERT_EQ(mtow, 9295.441);

  // The sample's own inputs: started, the file written.
  ASSERT_TRUE(tarn_gui_test::pick_menu(w.menu_bar, "Performance/External Performance Module ..."));
  app().Pass();
  ARGS args;
  ASSERT_TRUE(performance.WaitArgs(&args));
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  const std::string written = tarn_test::read_file(data_file);
  ASSERT_NE(written.find("  9295.441"), std::string::npos) << written;

  tarn_gui_test::KEYBOARD keys([this] { app().Pass(); });
  keys.FocusOn(w.main_window);
  const struct {
    Fl_Value_Input* RangeGroup::*field;
    const char* typed;
    const char* said;
  } cases[] = {
      {&RangeGroup::fuel_mass, "9295.441", "Fuel mass (9295.441 kg) refused: it must be below the Max TO mass (9295.441 kg)"},
      {&RangeGroup::fuel_mass, "10000", "Fuel mass (10000 kg) refused: it must be below the Max TO mass (9295.441 kg)"},
      {&RangeGroup::max_to_mass, "0", "Max TO mass (0 kg) refused: it must be positive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    range.max_to_mass->value(mtow);
    range.fuel_mass->value(fuel);
    Fl_Value_Input* field = range.*(c.field);
    tarn_gui_test::click_widget(field);
    keys.Run(1);
    ASSERT_EQ(Fl::focus(), &field->input);
    ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
    for (char ch : std::string(c.typed)) ASSERT_NO_FATAL_FAILURE(keys.Press(static_cast<unsigned char>(ch)));
    ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Tab));
    ASSERT_EQ(field->value(), std::atof(c.typed));
    tarn_test::ui().Clear();
    ASSERT_TRUE(tarn_gui_test::pick_menu(w.menu_bar, "Performance/External Performance Module ..."));
    keys.Run(2);
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "Performance data refused: the Range tab's " + std::string(c.said) +
                                  ". No performance data file is written. - Performance not started !");
    EXPECT_TRUE(performance.DidNotRun());
    EXPECT_EQ(tarn_test::read_file(data_file), written);
  }
}

TEST_F(FoldersStartsTest, AMissingPerformanceProgramIsLoggedNotAlerted) {
  StartWithData();
  const std::string base = tarn_test::make_temp_dir("perf_missing");
  copy_bounded(config().TARNdir, (base + "/").c_str(), sizeof config().TARNdir);
  copy_bounded(config().PerfDATdir, (base + "/perf/").c_str(), sizeof config().PerfDATdir);
  EXPECT_EQ(app().StartPerformance(), 0);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_NE(error_file().find("Command: " + base + "/Performance " + base + "/perf/test.txt 4000\n"),
            std::string::npos);
  // The data file was written all the same.
  PERF_DATA_BASE read_back;
  EXPECT_EQ(read_back.Read((base + "/perf/test.txt").c_str()), 0);
}

// ------------------------------------------------------------ time-history viewer

TEST_F(FoldersStartsTest, ViewerGetsEachOfItsFourForms) {
  StartWithData();
  const std::string base = tarn_test::make_temp_dir("viewer");
  const std::string exe_dir = base + "/exe dir; \"v\"/";
  STUB viewer(exe_dir.substr(0, exe_dir.size() - 1), "Trace_view");
  win().files_exe_dir->value(exe_dir.c_str());
  ResultsGroup& tab = *win().results_group;
  ARGS args;

  // Tab hidden, chooser cancelled: the viewer is not started; through the
  // menu's code.
  ASSERT_FALSE(tab.visible());
  app().PostCommand(CMD_TIME_HISTORY);
  app().Pass();
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  const CHOOSER_REQUEST& request = tarn_test::ui().chooser_requests[0];
  EXPECT_EQ(request.title, "Select flight file");
  EXPECT_EQ(request.filter, "*.txt");
  EXPECT_EQ(request.folder, std::string(config().OUTdir));
  EXPECT_EQ(error_file().find("Command: " + viewer.program()), std::string::npos);
  EXPECT_TRUE(viewer.DidNotRun());

  // Tab hidden, a file chosen: the file alone.
  const std::string chosen_file = base + "/" + kAwkwardName;
  tarn_test::ui().chooser_answers.push_back(chosen(chosen_file));
  app().StartTraceView();
  ASSERT_TRUE(viewer.WaitArgs(&args));
  EXPECT_EQ(args, ARGS{chosen_file});

  // Tab shown with "Last simulation" on: no argument, no chooser.
  win().ShowTab(win().results_tab);
  tab.btnLastSimulation->value(1);
  tarn_test::ui().Clear();
  app().StartTraceView();
  ASSERT_TRUE(viewer.WaitArgs(&args));
  EXPECT_EQ(args, ARGS{});
  EXPECT_TRUE(tarn_test::ui().chooser_requests.empty());

  // "Last simulation" off: the tab's file and the first one or two Y
  // choices.
  tab.btnLastSimulation->value(0);
  const std::string flight = base + "/other " + kAwkwardName;
  tab.outFileName->value(flight.c_str());
  for (int i = 0; i < 2; ++i) {
    // Distinct labels: the menu takes an existing label as the same item.
    for (int k = tab.chcY[i]->size(); k < 10; ++k) tab.chcY[i]->add(("variable " + std::to_string(k)).c_str());
  }
  tab.chcY[0]->value(4);
  tab.chcY[1]->value(7);
  struct COUNT_CASE {
    int curves;
    ARGS expected;
  } counts[] = {{1, {flight, "4"}}, {2, {flight, "4", "7"}}, {3, {flight, "4", "7"}}, {5, {flight, "4", "7"}}};
  for (const COUNT_CASE& c : counts) {
    SCOPED_TRACE(c.curves);
    tab.cntCurves->value(c.curves);
    app().StartTraceView();
    ASSERT_TRUE(viewer.WaitArgs(&args));
    EXPECT_EQ(args, c.expected);
  }
  EXPECT_TRUE(tarn_test::ui().chooser_requests.empty());
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
}

TEST_F(FoldersStartsTest, AMissingViewerIsOnlyLogged) {
  StartWithData();
  const std::string exe_dir = tarn_test::make_temp_dir("no_viewer") + "/";
  win().files_exe_dir->value(exe_dir.c_str());
  tarn_test::ui().chooser_answers.push_back(chosen(exe_dir + "flight.txt"));
  app().StartTraceView();
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_NE(error_file().find("Command: " + exe_dir + "Trace_view " + exe_dir + "flight.txt\n"), std::string::npos);
}

// ------------------------------------------------------------ help documents

const char* const kDocuments[7] = {"TARN_Help.pdf",        "TARN_user_manual.pdf", "TARN_theory.pdf",
                                   "TARN_definitions.pdf", "TARN_data.pdf",        "TARN_messages.pdf",
                                   "TARN_output.pdf"};

// The seven documents as files in folder (made when missing), so that the
// help commands find them.
void make_help_documents(const std::string& folder) {
  mkdir(folder.c_str(), 0700);
  for (const char* name : kDocuments) ASSERT_TRUE(tarn_test::write_file(folder + "/" + name, "%PDF-1.4\n"));
}

// PATH set for the life of the object.
class PATH_SETTING {
 public:
  explicit PATH_SETTING(const std::string& path) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv("PATH", path.c_str(), 1);
  }
  ~PATH_SETTING() {
    if (had_) setenv("PATH", old_.c_str(), 1);
    else unsetenv("PATH");
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST_F(FoldersStartsTest, HelpDocumentsOpenInTheSystemsReaderFoundOnThePath) {
  StartWithData();
  const std::string base = tarn_test::make_temp_dir("help_system");
  STUB xdg_open(base + "/bin", "xdg-open");
  const std::string help_dir = base + "/help \"docs\"; x/";
  make_help_documents(help_dir);
  copy_bounded(config().HelpDir, help_dir.c_str(), sizeof config().HelpDir);
  PATH_SETTING path(base + "/bin:/usr/bin:/bin");
  win().mi_pdf_system->setonly();
  ARGS args;
  for (int code = CMD_HELP_GENERAL; code <= CMD_HELP_OUTPUT_FILES; ++code) {
    SCOPED_TRACE(code);
    app().PostCommand(code);
    app().Pass();
    ASSERT_TRUE(xdg_open.WaitArgs(&args));
    EXPECT_EQ(args, ARGS{help_dir + kDocuments[code - 60]});
  }
  EXPECT_EQ(config().iAppPDF, 1);
  const std::string err = error_file();
  EXPECT_NE(err.find(" Res = 1\n Command: " + xdg_open.program() + " " + help_dir + "TARN_output.pdf\n"),
            std::string::npos);
  // Other document numbers open the first document.
  for (int document : {-1, 7, 1000}) {
    app().ShowHelp(document);
    ASSERT_TRUE(xdg_open.WaitArgs(&args));
    EXPECT_EQ(args, ARGS{help_dir + kDocuments[0]});
  }
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
}

TEST_F(FoldersStartsTest, HelpDocumentsOpenInTheUsersReader) {
  StartWithData();
  const std::string base = tarn_test::make_temp_dir("help_user");
  STUB reader(base + "/my reader's; \"dir\"", "pdf reader");
  make_help_documents(base + "/help");
  copy_bounded(config().HelpDir, (base + "/help/").c_str(), sizeof config().HelpDir);
  win().mi_pdf_user->setonly();
  win().pdf_reader->value(reader.program().c_str());
  app().PostCommand(CMD_PDF_READER_APPLY);  // "OK" of the reader dialog stores the reader
  app().Pass();
  ASSERT_EQ(std::string(config().PDFapp), reader.program());
  app().PostCommand(CMD_HELP_THEORY);
  app().Pass();
  EXPECT_EQ(config().iAppPDF, 2);
  ARGS args;
  ASSERT_TRUE(reader.WaitArgs(&args));
  EXPECT_EQ(args, ARGS{base + "/help/TARN_theory.pdf"});
}

TEST_F(FoldersStartsTest, HelpWithoutAReaderAlertsOrLogsAFailedStart) {
  StartWithData();
  const std::string base = tarn_test::make_temp_dir("help_none");
  STUB xdg_open(base + "/bin", "xdg-open");
  make_help_documents(base + "/help");
  copy_bounded(config().HelpDir, (base + "/help/").c_str(), sizeof config().HelpDir);
  PATH_SETTING path(base + "/bin");

  // Kind 0: the alert, and nothing started.
  win().mi_pdf_none->setonly();
  app().PostCommand(CMD_HELP_GENERAL);
  app().Pass();
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, "No PDF viewer - Help not available !!!");
  EXPECT_TRUE(xdg_open.DidNotRun());

  // Kind 2 without a reader, kind 1 without xdg-open on the path: failed
  // starts, shown only in the error file.
  tarn_test::ui().Clear();
  win().mi_pdf_user->setonly();
  config().PDFapp[0] = '\0';
  app().PostCommand(CMD_HELP_MANUAL);
  app().Pass();
  EXPECT_NE(error_file().find(" Res = 0\n Command:  " + base + "/help/TARN_user_manual.pdf\n"), std::string::npos);
  PATH_SETTING empty_path(tarn_test::make_temp_dir("empty_bin"));
  win().mi_pdf_system->setonly();
  app().PostCommand(CMD_HELP_DEFINITIONS);
  app().Pass();
  EXPECT_NE(error_file().find(" Res = 0\n Command:  " + base + "/help/TARN_definitions.pdf\n"), std::string::npos);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_TRUE(xdg_open.DidNotRun());
}

}  // namespace
