// Flights of the F-16 sample recorded through the application's passes:
// both files written when "Stop" is pressed with recording on, none with it
// off but both on "Save results as ..."; the results tab made to plot the
// last flight at every start, its save button usable only while rows are
// held, a flight file loaded once per request, and three variables plotted
// against time on the tab's graph (picture to $TARN_SCREENSHOT_DIR when it
// is set, else the test home).
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Simple_Counter.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Input.H>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/picture_export.h"
#include "foundation/gui/wykres.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/control_input.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "panels/simulation_group.h"
#include "simulation/acf_records.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";
enum { kTime = 0, kHagl = 6, kTheta = 9, kTas = 14 };

std::string shot_path(const std::string& name) {
  const char* dir = std::getenv("TARN_SCREENSHOT_DIR");
  return (dir ? std::string(dir) : tarn_test::home()) + "/" + name + ".png";
}

bool exists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Pixels of the graph close to palette colour index (the level curves of a
// steady flight lie between pixel rows, so their colour is blended).
int pixels_of(GRAPH2D_CLASS* graph, int index) {
  CHART_RGB c;
  if (!chart_palette(index, &c)) return -1;
  if (!graph->chart->MakeCurrentTarget()) return -1;
  int w = 0, h = 0;
  unsigned char* p = read_gl_pixels(&w, &h);
  if (!p) return -1;
  int n = 0;
  const size_t row = rgb_row_length(w);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* q = p + y * row + 3 * x;
      if (std::abs(q[0] - c.r * 255) < 80 && std::abs(q[1] - c.g * 255) < 80 && std::abs(q[2] - c.b * 255) < 80) ++n;
    }
  std::free(p);
  return n;
}

class RecordedFlight : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
  }
  void TearDown() override { app_.reset(); }
  // The sample loaded with the simulation tab shown, a trimmed start at
  // 3000 m and 180 m/s, the given recording switch.
  void Open(int record_flag) {
    // The output folder exists: no question whose "No" would keep it away.
    tarn_app_test::make_project_folders(tarn_test::home());
    app_.reset(new APP_RUN({"F-16 sample", kF16}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    TARN_config& c = *app().pConfig;
    c.GroundFlag = 0;
    c.TrimOnInit = 1;
    c.EngineON = 1;
    c.FreezeTime = 0;
    c.RecordFlag = record_flag;
    c.StartRecordingTime = 0;
    c.EndRecordingTime = 500;
    app().PostCommand(CMD_RUN_SIMULATION);  // "Run simulation"
    app().Pass();
    ASSERT_TRUE(sim().visible());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(app().pMainWindow->main_window));
    sim().inpAltitude->value(3000);
    sim().inpAirspeed->value(180);
    text_ = std::string(c.PathFileName);
    csv_ = std::string(c.OUTdir) + "flight.csv";
    std::remove(text_.c_str());  // files of an earlier test in the same home
    std::remove(csv_.c_str());
  }
  void Press(int command) {
    tarn_gui_test::click_widget(sim().btnCommand[command]);
    tarn_gui_test::pump(2);
  }
  bool PassUntil(int phase, int n = 80) {
    for (int i = 0; i < n; ++i) {
      if (app().pAcfOutput->iPhase == phase) return true;
      app().Pass();
    }
    return app().pAcfOutput->iPhase == phase;
  }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) app().Pass();
  }
  // Start, Run for the given passes, Stop (one pass), then Idle.
  void Fly(int passes, bool check_stop = true) {
    Press(CMD_START);
    ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
    Passes(2);
    Press(CMD_RUN);
    ASSERT_TRUE(PassUntil(PHASE_FLY));
    Passes(passes);
    ASSERT_GT(record().iRows, 0);
    // A pressed button commands its phase in the pass that polls it; the
    // handlers see it in the next.
    Press(CMD_STOP);
    app().Pass();
    ASSERT_EQ(app().pCtrlInput->GetPhase(), PHASE_STOP);
    before_stop_ = exists(text_) ? tarn_test::read_file(text_) : std::string("(none)");
    app().Pass();
    if (check_stop) {
      EXPECT_EQ(results().iReplotRequest, 1);  // the flight becomes the plot
    }
    Press(CMD_IDLE);
    app().Pass();
    ASSERT_EQ(app().pCtrlInput->GetPhase(), PHASE_IDLE);
    app().Pass();
  }
  TARN_MAIN& app() { return **app_; }
  SymulGroup& sim() { return *app().pMainWindow->symul_group; }
  ResultsGroup& results() { return *app().pMainWindow->results_group; }
  FLIGHT_RECORD& record() { return *app().pFlightRecord; }

  std::unique_ptr<APP_RUN> app_;
  std::string text_, csv_;
  std::string before_stop_;
};

TEST_F(RecordedFlight, RecordingOnWritesBothFilesAtStop) {
  ASSERT_NO_FATAL_FAILURE(Open(1));
  // The tab shows the configured record file from the start, and the one
  // the recording dialog stores.
  EXPECT_EQ(std::string(results().outFileName->value()), text_);
  const std::string other = std::string(app().pConfig->OUTdir) + "other flight.txt";
  app().pMainWindow->record_on->value(1);
  app().pMainWindow->record_file->value(other.c_str());
  app().PostCommand(CMD_RECORDING_APPLY);  // "OK" of the recording dialog
  app().Pass();
  EXPECT_STREQ(app().pConfig->PathFileName, other.c_str());
  EXPECT_EQ(std::string(results().outFileName->value()), other);
  text_ = other;
  // Before any flight nothing is held and nothing can be saved.
  app().Pass();
  EXPECT_EQ(record().iRows, 0);
  EXPECT_FALSE(results().btnSaveAs->active());
  // A start makes the last simulation the plotted flight again.
  results().btnLastSimulation->value(0);
  results().LastSimulationChanged();
  EXPECT_TRUE(results().btnBrowse->active());
  results().iReplotRequest = 0;

  ASSERT_NO_FATAL_FAILURE(Fly(40));
  EXPECT_EQ(results().btnLastSimulation->value(), 1);
  EXPECT_FALSE(results().outFileName->active());
  EXPECT_FALSE(results().btnBrowse->active());
  EXPECT_TRUE(results().btnSaveAs->active());

  // In flight the text file held at most its header; at STOP the rows.
  EXPECT_LE(lines_of(before_stop_).size(), 1u);
  const int rows = record().iRows;
  const std::vector<std::string> text = lines_of(tarn_test::read_file(text_));
  const std::vector<std::string> csv = lines_of(tarn_test::read_file(csv_));
  ASSERT_EQ(text.size(), static_cast<size_t>(rows) + 1);
  ASSERT_EQ(csv.size(), static_cast<size_t>(rows) + 1);
  EXPECT_EQ(text[0].substr(0, 6), "T\tU\tV\t");
  EXPECT_EQ(csv[0].substr(0, 21), "EntitySimulationTime;");
  // Each text row is the record's row: model time and TAS in km/h.
  for (int r : {0, rows / 2, rows - 1}) {
    double t = 0, tas = 0;
    const std::string& line = text[static_cast<size_t>(r) + 1];
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf", &t), 1);
    EXPECT_NEAR(t, record().Value(kTime, r), 5e-7) << r;
    std::istringstream fields(line);
    for (int v = 0; v <= kTas; ++v) fields >> tas;
    EXPECT_NEAR(tas, record().Value(kTas, r), 5e-7) << r;
    EXPECT_NEAR(tas, 3.6 * 180, 0.1 * 3.6 * 180) << r;  // near the trimmed 180 m/s
  }
  // The flight's time runs on from the first row.
  EXPECT_GT(record().Value(kTime, rows - 1), record().Value(kTime, 0));
}

TEST_F(RecordedFlight, RecordingOffWritesNothingButSaveResultsAsWritesBoth) {
  ASSERT_NO_FATAL_FAILURE(Open(0));
  ASSERT_NO_FATAL_FAILURE(Fly(30));
  Passes(2);
  EXPECT_FALSE(exists(text_));
  EXPECT_FALSE(exists(csv_));
  const int rows = record().iRows;
  ASSERT_GT(rows, 10);
  EXPECT_TRUE(results().btnSaveAs->active());

  // What the chooser of "Save results as ..." leaves: the name shown and
  // the save request.
  const std::string folder = tarn_test::make_temp_dir("saved") + "/run.v1";
  ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
  const std::string saved = folder + "/flight";
  results().outFileName->value(saved.c_str());
  results().iSaveRequest = 1;
  app().Pass();
  EXPECT_EQ(results().iSaveRequest, 0);
  EXPECT_EQ(lines_of(tarn_test::read_file(saved)).size(), static_cast<size_t>(rows) + 1);
  EXPECT_EQ(lines_of(tarn_test::read_file(saved + ".csv")).size(), static_cast<size_t>(rows) + 1);
  EXPECT_FALSE(exists(text_));

  // The saved flight loaded back from the tab once per request: the file
  // removed afterwards is not read again in the next passes.
  app().pMainWindow->ShowTab(app().pMainWindow->results_tab);
  results().btnLastSimulation->value(0);
  results().LastSimulationChanged();
  record().iRows = 3;  // the load, not the flight, gives the rows back
  app().Pass();
  EXPECT_EQ(record().iRows, rows);
  EXPECT_EQ(record().iRowDim, rows);
  EXPECT_EQ(results().iReplotRequest, 0);  // taken by the plot
  std::remove(saved.c_str());
  Passes(3);
  EXPECT_EQ(record().iRows, rows);
  EXPECT_EQ(tarn_test::read_file(user_file("TARN.err")).find("Problem with opening the file " + saved),
            std::string::npos);
  // Asked again for the missing file: reported once, request dropped, the
  // rows and curves stay.
  results().iReplotRequest = 1;
  Passes(3);
  EXPECT_EQ(results().iReplotRequest, 0);
  EXPECT_EQ(record().iRows, rows);
  EXPECT_EQ(record().iCurvePoints[0], rows);
  const std::string log = tarn_test::read_file(user_file("TARN.err"));
  const std::string message = "Problem with opening the file " + saved + "\n";
  EXPECT_NE(log.find(message), std::string::npos) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
  EXPECT_EQ(log.find(message), log.rfind(message));
}

TEST_F(RecordedFlight, ResultsTabPlotsThreeVariablesAgainstTime) {
  ASSERT_NO_FATAL_FAILURE(Open(0));
  ASSERT_NO_FATAL_FAILURE(Fly(60));
  app().pMainWindow->ShowTab(app().pMainWindow->results_tab);
  ResultsGroup& tab = results();
  ASSERT_TRUE(tab.visible_r());
  // The user's choices: three curves, TAS, height above ground and pitch.
  tab.cntCurves->value(3);
  tab.cntCurves->do_callback();
  tab.chcY[0]->value(kTas);
  tab.chcY[1]->value(kHagl);
  tab.chcY[2]->value(kTheta);
  tab.chcY[1]->set_changed();
  EXPECT_EQ(tab.chcX->value(), kTime);
  app().Pass();
  tarn_gui_test::pump(3);
  app().Pass();
  tarn_gui_test::pump(3);

  GRAPH2D_CLASS* graph = tab.graph;
  const int rows = record().iRows;
  EXPECT_FALSE(tab.chcY[1]->changed());
  EXPECT_EQ(graph->curve_count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(graph->counts[i], rows) << i;
  EXPECT_EQ(graph->x_arrays[0], &record().dWyn[0]);
  EXPECT_EQ(graph->y_arrays[0], &record().dWyn[static_cast<long>(kTas) * record().iRowDim]);
  EXPECT_EQ(graph->y_arrays[2], &record().dWyn[static_cast<long>(kTheta) * record().iRowDim]);
  EXPECT_STREQ(graph->x_caption, "Time [s]");
  EXPECT_STREQ(graph->y_caption, " ");
  EXPECT_STREQ(graph->names[0], "TAS");
  EXPECT_STREQ(graph->names[1], "Hagl");
  EXPECT_STREQ(graph->names[2], "theta");
  for (int colour : {1, 2, 3}) EXPECT_GT(pixels_of(graph, colour), 50) << colour;
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(app().pMainWindow->main_window),
                                      shot_path("flight_results_tab")));

  // A hidden tab is not drawn; shown again, the same curves come back.
  graph->x_caption = "old";
  app().pMainWindow->ShowTab(app().pMainWindow->simulation_tab);
  app().Pass();
  EXPECT_STREQ(graph->x_caption, "old");
  app().pMainWindow->ShowTab(app().pMainWindow->results_tab);
  app().Pass();
  EXPECT_STREQ(graph->x_caption, "Time [s]");
}

// "Save results as ..." after Stop, before the user commands Idle: the
// file is written in the pass the user chose it, so leaving the program
// next loses nothing.
TEST_F(RecordedFlight, SaveResultsAfterStopWritesTheFileAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Open(0));
  Press(CMD_START);
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  Passes(2);
  Press(CMD_RUN);
  ASSERT_TRUE(PassUntil(PHASE_FLY));
  Passes(30);
  EXPECT_FALSE(results().btnSaveAs->active()) << "rows still coming";
  Press(CMD_STOP);
  ASSERT_TRUE(PassUntil(PHASE_STOP));
  app().Pass();
  ASSERT_EQ(app().pCtrlInput->GetPhase(), PHASE_STOP);
  const int rows = record().iRows;
  ASSERT_GT(rows, 10);
  EXPECT_TRUE(results().btnSaveAs->active());
  const std::string saved = tarn_test::make_temp_dir("after_stop") + "/stopped.txt";
  results().outFileName->value(saved.c_str());
  results().iSaveRequest = 1;
  app().Pass();
  ASSERT_EQ(app().pCtrlInput->GetPhase(), PHASE_STOP);
  EXPECT_EQ(results().iSaveRequest, 0);
  EXPECT_EQ(lines_of(tarn_test::read_file(saved)).size(), static_cast<size_t>(rows) + 1);
  const std::string csv = saved.substr(0, saved.size() - 4) + ".csv";
  EXPECT_EQ(lines_of(tarn_test::read_file(csv)).size(), static_cast<size_t>(rows) + 1);
}

// Recording on, into an output folder the user declined: the flight says
// once, in an alert and in the status bar, that it is not recorded and
// where; it does not try again during that flight, holds its samples for
// "Save results as ...", and a new Start tries once more.
TEST_F(RecordedFlight, RecordingIntoADeclinedFolderSaysSoOnce) {
  ASSERT_NO_FATAL_FAILURE(Open(1));
  TARN_config& c = *app().pConfig;
  const std::string declined = tarn_test::make_temp_dir("declined") + "/out/";
  std::snprintf(c.OUTdir, sizeof c.OUTdir, "%s", declined.c_str());
  std::snprintf(c.PathFileName, sizeof c.PathFileName, "%sflight.txt", declined.c_str());
  app().sDeclinedOutDir = c.OUTdir;
  const std::string alert =
      "The flight is not recorded: its files cannot be written in the folder " + declined + " !";
  auto alerts = [&] {
    size_t n = 0;
    for (const auto& e : tarn_test::ui().Of("alert")) n += e.text == alert ? 1 : 0;
    return n;
  };
  const std::string log_before = tarn_test::read_file(user_file("TARN.err"));
  ASSERT_NO_FATAL_FAILURE(Fly(30));
  Passes(3);
  EXPECT_EQ(alerts(), 1u);
  EXPECT_FALSE(exists(declined));
  EXPECT_GT(record().iRows, 10) << "the samples are held all the same";
  const std::string bar = app().pMainWindow->status_bar->label();
  EXPECT_NE(bar.find("Not recorded: cannot write in " + declined), std::string::npos) << bar;
  // One attempt, not one per pass of the Start.
  const std::string log = tarn_test::read_file(user_file("TARN.err")).substr(log_before.size());
  const std::string problem = "Problem with opening the file " + declined + "flight.txt";
  EXPECT_NE(log.find(problem), std::string::npos) << log;
  EXPECT_EQ(log.find(problem), log.rfind(problem)) << log;

  Press(CMD_START);
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  Passes(3);
  EXPECT_EQ(alerts(), 2u);
}

// The record's files cannot be replaced (made read-only after the Start
// found them writable; "Save results as ..." onto a read-only file): an
// alert names the file and the reason, the status bar says it until the
// next flight, the files stay as they were, and the flight is still held.
TEST_F(RecordedFlight, FilesThatCannotBeWrittenAreNamedInAnAlertAndTheStatusBar) {
  ASSERT_NO_FATAL_FAILURE(Open(1));
  ASSERT_TRUE(tarn_test::write_file(text_, "the flight before\n"));
  ASSERT_TRUE(tarn_test::write_file(csv_, "the flight before;\n"));
  Press(CMD_START);
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  Passes(2);
  ASSERT_EQ(record().iFilesOpen, 1);
  ASSERT_EQ(chmod(text_.c_str(), 0444), 0);
  Press(CMD_RUN);
  ASSERT_TRUE(PassUntil(PHASE_FLY));
  Passes(20);
  Press(CMD_STOP);
  Passes(3);
  chmod(text_.c_str(), 0644);
  const std::string reason = text_ + ": the file is read-only";
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  // Both files were there before: each is named as kept.
  EXPECT_EQ(alerts[0].text, "The flight record could not be written: " + reason + ". The files there before, " +
                                text_ + " and " + csv_ +
                                ", are kept as they were. The flight can still be saved with \"Save results as "
                                "...\" on the flight results tab.");
  EXPECT_NE(std::string(app().pMainWindow->status_bar->label()).find("Flight record not saved: " + reason),
            std::string::npos)
      << app().pMainWindow->status_bar->label();
  EXPECT_EQ(tarn_test::read_file(text_), "the flight before\n");
  EXPECT_EQ(tarn_test::read_file(csv_), "the flight before;\n");
  EXPECT_GT(record().iRows, 10);

  // "Save results as ..." onto another read-only file: the same.
  const std::string saved = tarn_test::make_temp_dir("not_saved") + "/kept.txt";
  ASSERT_TRUE(tarn_test::write_file(saved, "kept\n"));
  ASSERT_EQ(chmod(saved.c_str(), 0444), 0);
  results().outFileName->value(saved.c_str());
  results().iSaveRequest = 1;
  Passes(2);
  const auto later = tarn_test::ui().Of("alert");
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[1].text, "The flight could not be saved: " + saved +
                               ": the file is read-only. The file there before is kept as it was.");
  EXPECT_NE(std::string(app().pMainWindow->status_bar->label())
                .find("Flight record not saved: " + saved + ": the file is read-only"),
            std::string::npos)
      << app().pMainWindow->status_bar->label();
  EXPECT_EQ(tarn_test::read_file(saved), "kept\n");

  // The next flight starts without the note; a record file that is
  // read-only at the Start is named there, with the reason.
  Press(CMD_IDLE);
  Passes(2);
  ASSERT_EQ(chmod(csv_.c_str(), 0444), 0);
  Press(CMD_START);
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  Passes(2);
  chmod(csv_.c_str(), 0644);
  const std::string bar = app().pMainWindow->status_bar->label();
  EXPECT_EQ(bar.find("Flight record not saved"), std::string::npos) << bar;
  EXPECT_NE(bar.find("Not recorded: " + csv_ + ": the file is read-only"), std::string::npos) << bar;
  const auto at_start = tarn_test::ui().Of("alert");
  ASSERT_EQ(at_start.size(), 3u);
  EXPECT_EQ(at_start[2].text, "The flight is not recorded: " + csv_ + ": the file is read-only !");
  EXPECT_EQ(tarn_test::read_file(csv_), "the flight before;\n");
}

// A Start the trim refuses, and a flight stopped before its recording
// window opens, hold no sample: the record's text file and flight.csv of
// the flight before stay byte for byte, and the status bar says the
// previous record was kept, until a flight that holds samples replaces
// them.
TEST_F(RecordedFlight, AFlightWithoutASampleKeepsThePreviousRecord) {
  ASSERT_NO_FATAL_FAILURE(Open(1));
  const std::string kept = "No sample recorded: the previous flight record is kept";
  const std::string text_before = "T\tU\t\n1.000000\t180.000000\t\n";
  const std::string csv_before = "EntitySimulationTime;EntityLocationLatitude\n1.000000;52.100000\n";
  struct CASE {
    const char* what;
    double altitude, airspeed, path_deg, recording_start;
    const char* refusal;  // part of the status bar after a refused start; null: the flight flies
  };
  const CASE cases[] = {
      {"a start refused on a -5.64 deg path", 93.3, 143.0, -5.64, 0.0, "flight on a -5.6 deg path not possible"},
      {"a flight stopped before its recording window", 3000.0, 180.0, 0.0, 400.0, nullptr},
  };
  TARN_config& c = *app().pConfig;
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(tarn_test::write_file(text_, text_before));
    ASSERT_TRUE(tarn_test::write_file(csv_, csv_before));
    c.Path = k.path_deg;
    c.StartRecordingTime = k.recording_start;
    sim().inpAltitude->value(k.altitude);
    sim().inpAirspeed->value(k.airspeed);
    Press(CMD_START);
    if (k.refusal) {
      for (int i = 0; i < 40 && app().pCtrlInput->GetPhase() != PHASE_INITIALIZE; ++i) app().Pass();
      ASSERT_EQ(app().pCtrlInput->GetPhase(), PHASE_INITIALIZE);
      for (int i = 0; i < 40 && app().pCtrlInput->GetPhase() != PHASE_IDLE; ++i) app().Pass();
      ASSERT_EQ(app().pCtrlInput->GetPhase(), PHASE_IDLE);
      Passes(3);
      EXPECT_NE(std::string(app().pMainWindow->status_bar->label()).find(k.refusal), std::string::npos)
          << app().pMainWindow->status_bar->label();
    } else {
      ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
      Passes(2);
      Press(CMD_RUN);
      ASSERT_TRUE(PassUntil(PHASE_FLY));
      Passes(10);
      EXPECT_EQ(record().iRows, 0);
      Press(CMD_STOP);
      Passes(2);
      Press(CMD_IDLE);
      Passes(2);
    }
    EXPECT_EQ(tarn_test::read_file(text_), text_before);
    EXPECT_EQ(tarn_test::read_file(csv_), csv_before);
    EXPECT_NE(std::string(app().pMainWindow->status_bar->label()).find(kept), std::string::npos)
        << app().pMainWindow->status_bar->label();
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  }

  // A flight with samples replaces both files, and the note goes.
  c.Path = 0;
  c.StartRecordingTime = 0;
  sim().inpAltitude->value(3000);
  sim().inpAirspeed->value(180);
  ASSERT_NO_FATAL_FAILURE(Fly(20));
  const int rows = record().iRows;
  EXPECT_EQ(lines_of(tarn_test::read_file(text_)).size(), static_cast<size_t>(rows) + 1);
  EXPECT_EQ(lines_of(tarn_test::read_file(csv_)).size(), static_cast<size_t>(rows) + 1);
  EXPECT_EQ(std::string(app().pMainWindow->status_bar->label()).find(kept), std::string::npos)
      << app().pMainWindow->status_bar->label();
}

}  // namespace
