// A flight file that the flight results tab refuses (a short, long, NaN or
// binary row after good ones, or no row at all), chosen with "Browse ..." as a person does:
// an alert names the file, the line and the reason, and the tab shows
// nothing of the refused file - the file whose curves are drawn keeps its
// name in the field, or the field is emptied when the curves are a
// flight's.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/modal_ui.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;

namespace {

constexpr int kGoodRows = 20;

// A header line and rows of 35 numbers; row r holds r + v / 100 in column v.
std::string flight_text(int rows) {
  std::string text = "time\tu\tv\n";
  for (int r = 0; r < rows; ++r) {
    for (int v = 0; v < FLIGHT_RECORD::kVariables; ++v) text += std::to_string(r + v / 100.0) + (v + 1 < FLIGHT_RECORD::kVariables ? "\t" : "\n");
  }
  return text;
}

// A good file with its fifth data row (line 6) replaced.
std::string with_line_6(const std::string& row) {
  std::string text = flight_text(4) + row + "\n";
  const std::string rest = flight_text(9);
  text += rest.substr(rest.find('\n') + 1);
  return text;
}

std::string row_of(int values, const char* last) {
  std::string row;
  for (int v = 0; v + 1 < values; ++v) row += "1.5\t";
  return row + last;
}

class FlightFileRefusal : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    tarn_app_test::make_project_folders(tarn_test::home());
    folder_ = tarn_test::make_temp_dir("flights");
    good_ = folder_ + "/good_flight.txt";
    ASSERT_TRUE(tarn_test::write_file(good_, flight_text(kGoodRows)));
    app_.reset(new APP_RUN({"Flights", std::string(TARN_SOURCE_DIR) + "/data/light/"}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));
    ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "Simulation/Show results (graphs) ..."));
    Passes(2);
    ASSERT_TRUE(tab().visible_r());
  }
  void TearDown() override { app_.reset(); }

  // "Browse ..." with the chooser answering path, then the passes in which
  // the tab loads it.
  void Browse(const std::string& path) {
    CHOOSER_ANSWER answer;
    answer.outcome = CHOOSER_ANSWER::CHOSEN;
    answer.path = path;
    tarn_test::ui().chooser_answers.push_back(answer);
    tarn_gui_test::click_widget(tab().btnBrowse);
    Passes(3);
  }
  void LastSimulationOff() {
    ASSERT_TRUE(tab().btnLastSimulation->value());
    tarn_gui_test::click_widget(tab().btnLastSimulation);
    Passes(2);
    ASSERT_FALSE(tab().btnLastSimulation->value());
    ASSERT_TRUE(tab().btnBrowse->active());
    // The name the field showed (the recording file) may not exist yet:
    // what that said is not the subject here.
    tarn_test::ui().Clear();
  }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      app().Pass();
      tarn_gui_test::pump(1);
    }
  }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  ResultsGroup& tab() { return *win().results_group; }
  FLIGHT_RECORD& record() { return *app().pFlightRecord; }

  std::string folder_, good_;
  std::unique_ptr<APP_RUN> app_;
};

TEST_F(FlightFileRefusal, ARefusedFileIsAnnouncedAndTheOldCurvesKeepTheirName) {
  ASSERT_NO_FATAL_FAILURE(LastSimulationOff());
  Browse(good_);
  ASSERT_EQ(record().iRows, kGoodRows);
  EXPECT_EQ(std::string(tab().outFileName->value()), good_);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());

  struct BAD {
    const char* name;
    std::string row;
    const char* reason;  // part of the alert after "line 6: "
  };
  const BAD bad[] = {
      {"short", row_of(FLIGHT_RECORD::kVariables - 1, "1.5"), ""},
      {"long", row_of(FLIGHT_RECORD::kVariables + 1, "1.5"), ""},
      {"nan", row_of(FLIGHT_RECORD::kVariables, "nan"), "not a finite number"},
      {"binary", row_of(FLIGHT_RECORD::kVariables, std::string("\x01\x7f\xfe\x02", 4).c_str()), ""},
  };
  for (const BAD& b : bad) {
    tarn_test::ui().Clear();
    const std::string path = folder_ + "/" + b.name + "_flight.txt";
    ASSERT_TRUE(tarn_test::write_file(path, with_line_6(b.row)));
    Browse(path);
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u) << b.name;
    const std::string& text = alerts[0].text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find("line 6: "), std::string::npos) << text;
    EXPECT_NE(text.find(b.reason), std::string::npos) << text;
    EXPECT_NE(text.find("not loaded"), std::string::npos) << text;
    // The curves drawn are the good file's, under its name.
    EXPECT_EQ(std::string(tab().outFileName->value()), good_) << b.name;
    EXPECT_EQ(record().iRows, kGoodRows) << b.name;
    EXPECT_EQ(record().Value(2, kGoodRows - 1), kGoodRows - 1 + 0.02) << b.name;
    EXPECT_EQ(tab().graph->counts[0], kGoodRows) << b.name;
    EXPECT_FALSE(tab().btnLastSimulation->value());
  }
  // A file that cannot be opened is announced too.
  tarn_test::ui().Clear();
  const std::string missing = folder_ + "/no_such_flight.txt";
  Browse(missing);
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find(missing), std::string::npos) << alerts[0].text;
  EXPECT_EQ(std::string(tab().outFileName->value()), good_);
  // The good file again: loaded, no alert.
  tarn_test::ui().Clear();
  Browse(good_);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_EQ(record().iRows, kGoodRows);
}

// A flight file without a single row - empty, a header alone, NUL bytes -
// is announced like any refused file, and the good file's curves stay.
TEST_F(FlightFileRefusal, AFileWithoutRowsIsAnnouncedAndTheOldCurvesStay) {
  ASSERT_NO_FATAL_FAILURE(LastSimulationOff());
  Browse(good_);
  ASSERT_EQ(record().iRows, kGoodRows);
  ASSERT_EQ(tab().graph->counts[0], kGoodRows);
  struct EMPTY {
    const char* name;
    std::string text;
    const char* reason;
  };
  const EMPTY files[] = {
      {"empty", "", "no rows (the file is empty)"},
      {"header", "time\tu\tv\n", "no rows after its header line"},
      {"nul", std::string(2048, '\0'), "line 1: a NUL byte (not a text file)"},
  };
  for (const EMPTY& f : files) {
    SCOPED_TRACE(f.name);
    tarn_test::ui().Clear();
    const std::string path = folder_ + "/" + f.name + "_flight.txt";
    ASSERT_TRUE(tarn_test::write_file(path, f.text));
    Browse(path);
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, path + ": " + f.reason + "; the file is not loaded");
    EXPECT_EQ(std::string(tab().outFileName->value()), good_);
    EXPECT_EQ(record().iRows, kGoodRows);
    EXPECT_EQ(record().Value(2, kGoodRows - 1), kGoodRows - 1 + 0.02);
    EXPECT_EQ(tab().graph->counts[0], kGoodRows);
  }
}

// With no file loaded before, the rows (if any) are the last flight's: the
// field no longer shows the refused name, and "Browse ..." stays usable.
TEST_F(FlightFileRefusal, WithoutAnEarlierFileTheNameIsCleared) {
  ASSERT_NO_FATAL_FAILURE(LastSimulationOff());
  const std::string path = folder_ + "/nan_flight.txt";
  ASSERT_TRUE(tarn_test::write_file(path, with_line_6(row_of(FLIGHT_RECORD::kVariables, "nan"))));
  Browse(path);
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find(path + ": line 6: "), std::string::npos) << alerts[0].text;
  EXPECT_STREQ(tab().outFileName->value(), "");
  EXPECT_TRUE(tab().btnBrowse->active());
  // A good file then loads as usual.
  tarn_test::ui().Clear();
  Browse(good_);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_EQ(record().iRows, kGoodRows);
  EXPECT_EQ(std::string(tab().outFileName->value()), good_);
}

}  // namespace
