// The simulation tab, the flight results tab and the results window on a
// display: the Command buttons clicked through a flight, the loop switches'
// exclusion, the attitude pack kept centred, the results tab's counter,
// "Last simulation", file choosers and "Close", and the results window's
// outputs. Screenshots go to $TARN_SCREENSHOT_DIR when it is set.
#include "panels/simulation_group.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Simple_Counter.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"
#include "panels/art_horizon.h"
#include "panels/flight_results.h"
#include "panels/grid_view.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace {

// The tab's frame, as in the application's main window.
constexpr int kTabX = 1, kTabY = 32, kTabW = 1022, kTabH = 711;

// A chooser answer that picks the given path.
CHOOSER_ANSWER chosen(const std::string& path) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  return a;
}

class SimulationTab : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    // A fatal failure in the base setup leaves no display to build on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Double_Window(1024, 768, "simulation tab"));
    // Built while the window is the current group, so the window owns the tab and deletes it in
    // TearDown.
    tab = new SymulGroup(kTabX, kTabY, kTabW, kTabH);
    window->end();
    // The window is shown and mapped before any click.
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }
  // Two event passes let the click's callback and the redraw it causes run.
  void Click(Fl_Widget* w) {
    tarn_gui_test::click_widget(w);
    tarn_gui_test::pump(2);
  }
  // Activity of the five Command buttons as a text "IS.RP" style mask:
  // the button's initial when active, '.' when not.
  std::string Active() const {
    const char* initials = "ISRTP";
    std::string s;
    // initials is indexed up to CMD_COUNT, so it needs one letter per Command button.
    for (int i = 0; i < CMD_COUNT; ++i) s += tab->btnCommand[i]->active() ? initials[i] : '.';
    return s;
  }
  std::unique_ptr<Fl_Double_Window> window;
  SymulGroup* tab = nullptr;
};

TEST_F(SimulationTab, BuiltMovedWithOnlyIdleAndStartUsableAndNothingSelected) {
  EXPECT_EQ(tab->x(), kTabX);
  EXPECT_EQ(tab->y(), kTabY);
  // Children moved with the group: the layout's (15, 160) of "Idle".
  EXPECT_EQ(tab->btnCommand[CMD_IDLE]->x(), 15 + kTabX);
  EXPECT_EQ(tab->btnCommand[CMD_IDLE]->y(), 160 + kTabY);
  EXPECT_EQ(tab->gridView->x(), 184 + kTabX);
  EXPECT_EQ(tab->gridView->y(), 10 + kTabY);
  // Only Idle and Start are usable before a flight.
  EXPECT_EQ(Active(), "IS...");
  for (int i = 0; i < CMD_COUNT; ++i) EXPECT_EQ(tab->btnCommand[i]->value(), 0) << i;
  // The first read of the pack selects "Idle".
  EXPECT_EQ(radio_get_index(tab->packCommand), CMD_IDLE);
  EXPECT_EQ(tab->btnCommand[CMD_IDLE]->value(), 1);
  // Start values.
  EXPECT_EQ(tab->inpAltitude->value(), 5000);
  EXPECT_EQ(tab->inpAirspeed->value(), 250);
  EXPECT_EQ(radio_get_index(tab->packAirspeedType), 0);
  EXPECT_EQ(radio_get_index(tab->packAeroSet), 0);
  // The throttle starts at 10 percent and the reset-on-start switch is on.
  EXPECT_EQ(tab->sldThrottle->value(), 10);
  EXPECT_EQ(tab->btnResetOnStart->value(), 1);
  // "Throttle [%]": 100 at the top.
  EXPECT_EQ(tab->sldThrottle->minimum(), 100);
  EXPECT_EQ(tab->sldThrottle->maximum(), 0);
  EXPECT_EQ(tab->btnCommand[CMD_RUN]->shortcut(), FL_Escape);
  EXPECT_EQ(tab->btnCommand[CMD_PAUSE]->shortcut(), FL_Pause);
  // The tooltips say what a control does and name the keys that do the same.
  const struct {
    Fl_Widget* widget;
    const char* what;
    std::vector<std::string> keys;
  } tips[] = {{tab->btnPad[PAD_RESET], "Reset controls", {"keypad 5"}},
              {tab->btnPad[1], "Rudder right", {"Alt", "keypad ."}},
              {tab->btnPad[2], "Rudder left", {"Ctrl", "keypad 0"}},
              {tab->btnPad[3], "Stick forward", {"Up arrow", "keypad 8"}},
              {tab->btnPad[4], "Stick backward", {"Down arrow", "keypad 2"}},
              {tab->btnPad[5], "Stick right", {"Right arrow", "keypad 6"}},
              {tab->btnPad[6], "Stick left", {"Left arrow", "keypad 4"}},
              {tab->sldTrimPitch, "Trim pitch", {"Home", "End"}},
              {tab->sldTrimRoll, "Trim roll", {"Insert", "Page Up"}},
              {tab->sldTrimYaw, "Trim yaw", {"Delete", "Page Down"}},
              {tab->sldThrottle, "Throttle", {"keypad +", "keypad -"}}};
  for (const auto& t : tips) {
    ASSERT_NE(t.widget->tooltip(), nullptr) << t.what;
    const std::string tip = t.widget->tooltip();
    // rfind at position 0 checks that the tooltip starts with the action; each key only has to
    // appear somewhere in it.
    EXPECT_EQ(tip.rfind(t.what, 0), 0u) << tip;
    for (const std::string& k : t.keys) EXPECT_NE(tip.find(k), std::string::npos) << tip << " / " << k;
  }
}

TEST_F(SimulationTab, CommandButtonsKeepTheFlightSequence) {
  // Start leaves Idle and Run usable.
  Click(tab->btnCommand[CMD_START]);
  EXPECT_EQ(radio_get_index(tab->packCommand), CMD_START);
  EXPECT_EQ(Active(), "I.R..");
  // Running offers Stop and Pause besides Idle.
  Click(tab->btnCommand[CMD_RUN]);
  EXPECT_EQ(Active(), "I..TP");
  Click(tab->btnCommand[CMD_PAUSE]);
  // Start, Run, Pause: "Run" and "Stop" usable.
  EXPECT_EQ(Active(), "I.RT.");
  Click(tab->btnCommand[CMD_STOP]);
  // Stop leaves "Run" usable until Idle and Start again.
  EXPECT_EQ(Active(), "I.R..");
  Click(tab->btnCommand[CMD_IDLE]);
  // Idle makes Start usable again and keeps Run usable.
  EXPECT_EQ(Active(), "ISR..");
  Click(tab->btnCommand[CMD_START]);
  EXPECT_EQ(Active(), "I.R..");
  EXPECT_EQ(radio_get_index(tab->packCommand), CMD_START);

  // After a crash the displays return the buttons to Idle.
  Click(tab->btnCommand[CMD_RUN]);
  // Called directly, as the displays do after a crash.
  tab->CrashToIdle();
  EXPECT_EQ(radio_get_index(tab->packCommand), CMD_IDLE);
  EXPECT_EQ(tab->btnCommand[CMD_RUN]->value(), 0);
  EXPECT_TRUE(tab->btnCommand[CMD_START]->active());
  EXPECT_TRUE(tab->btnCommand[CMD_IDLE]->active());
  EXPECT_FALSE(tab->btnCommand[CMD_STOP]->active());
  EXPECT_FALSE(tab->btnCommand[CMD_PAUSE]->active());
}

TEST_F(SimulationTab, LoopSwitchesAndTheRegulatorExcludeEachOther) {
  // Any pilot or SAS switch turned on makes the regulator's switch off and unusable.
  Click(tab->btnPilot[1]);  // Pilot "Roll"
  EXPECT_EQ(tab->btnPilot[1]->value(), 1);
  EXPECT_EQ(tab->btnLqrOn->value(), 0);
  EXPECT_FALSE(tab->btnLqrOn->active());
  Click(tab->btnSas[2]);    // SAS "Yaw"
  // With the SAS switch still on, the regulator stays unusable.
  Click(tab->btnPilot[1]);  // off again: one switch still on
  EXPECT_FALSE(tab->btnLqrOn->active());
  Click(tab->btnSas[2]);    // the last one off
  EXPECT_TRUE(tab->btnLqrOn->active());

  for (Fl_Button* b : {tab->btnPilot[0], tab->btnSas[1]}) Click(b);
  // Values cleared without clicks run no callback, so LoopSwitchChanged is called to re-evaluate
  // the regulator's switch.
  tab->btnPilot[0]->value(0);
  tab->btnSas[1]->value(0);
  tab->LoopSwitchChanged();
  // With the regulator on, every pilot and SAS switch is off and unusable.
  Click(tab->btnLqrOn);
  EXPECT_EQ(tab->btnLqrOn->value(), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tab->btnPilot[i]->value(), 0) << i;
    EXPECT_FALSE(tab->btnPilot[i]->active()) << i;
    EXPECT_FALSE(tab->btnSas[i]->active()) << i;
  }
  // "ON" turned on while switches were on clears them.
  Click(tab->btnLqrOn);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(tab->btnSas[i]->active()) << i;
  tab->btnSas[0]->value(1);
  tab->btnLqrOn->value(1);
  // Both set on without clicks; the regulator's handler clears the switch.
  tab->LqrSwitchChanged();
  EXPECT_EQ(tab->btnSas[0]->value(), 0);
}

TEST_F(SimulationTab, DrawKeepsTheAttitudePackCentred) {
  Fl_Group* g = tab->grpAttitude;
  // Widened group: the pack follows its centre at the next draw.
  tab->packHorizon->position(g->x() + 3, tab->packHorizon->y());
  g->resize(g->x(), g->y(), g->w() + 41, g->h());
  tab->redraw();
  tarn_gui_test::pump(5);
  EXPECT_EQ(tab->packHorizon->x(), g->x() + g->w() / 2 - tab->packHorizon->w() / 2);
  EXPECT_EQ(tab->horizon->x(), tab->packHorizon->x());
  // CentredX gives left + width / 2 - inner / 2 in integers: 380 + 105 - 75 = 410.
  EXPECT_EQ(SymulGroup::CentredX(380, 211, 150), 380 + 105 - 75);
  // 151 / 2 truncates to 75, so the result is 85 - 75 = 10.
  EXPECT_EQ(SymulGroup::CentredX(0, 170, 151), 85 - 75);
  if (const char* dir = std::getenv("TARN_SCREENSHOT_DIR")) {
    EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(window.get()), std::string(dir) + "/tab.png"));
  }
}

class ResultsTab : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Double_Window(1024, 768, "results tab"));
    tab = new ResultsGroup(kTabX, kTabY, kTabW, kTabH);
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
    // Cleared so chooser requests and answers start empty for each test.
    tarn_test::ui().Clear();
  }
  void TearDown() override { window.reset(); }
  void Click(Fl_Widget* w) {
    tarn_gui_test::click_widget(w);
    tarn_gui_test::pump(2);
  }
  std::vector<bool> YActive() const {
    std::vector<bool> a;
    for (Fl_Choice* c : tab->chcY) a.push_back(c->active() != 0);
    return a;
  }
  std::unique_ptr<Fl_Double_Window> window;
  ResultsGroup* tab = nullptr;
};

TEST_F(ResultsTab, CounterActivatesTheFirstNCurves) {
  EXPECT_EQ(tab->x(), kTabX);
  EXPECT_EQ(tab->btnSaveAs->y(), 89 + kTabY);
  // All five Y choices are usable before the counter's callback first runs.
  EXPECT_EQ(YActive(), std::vector<bool>(5, true));  // until the counter first changes
  struct CASE {
    int n;
    std::vector<bool> active;
  };
  const CASE cases[] = {{3, {true, true, true, false, false}},
                        {1, {true, false, false, false, false}},
                        {5, {true, true, true, true, true}},
                        {2, {true, true, false, false, false}}};
  for (const CASE& c : cases) {
    // Cleared so the check below shows that the counter's callback marks the first Y choice as
    // changed.
    tab->chcY[0]->clear_changed();
    tab->cntCurves->value(c.n);
    tab->cntCurves->do_callback();
    EXPECT_EQ(YActive(), c.active) << c.n;
    EXPECT_TRUE(tab->chcY[0]->changed()) << c.n;
  }
  // The counter's own arrows: from 2 up to 3 by a click on its right half.
  tarn_gui_test::click(window.get(), tab->cntCurves->x() + tab->cntCurves->w() - 5,
                       tab->cntCurves->y() + tab->cntCurves->h() / 2);
  tarn_gui_test::pump(3);
  EXPECT_EQ(tab->cntCurves->value(), 3);
  EXPECT_EQ(YActive(), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(ResultsTab, LastSimulationBrowseSaveAndClose) {
  EXPECT_EQ(tab->btnLastSimulation->value(), 1);
  EXPECT_FALSE(tab->btnBrowse->active());
  // Turning "Last simulation" off makes the browse button and the file name usable and asks for a
  // replot.
  Click(tab->btnLastSimulation);
  EXPECT_EQ(tab->btnLastSimulation->value(), 0);
  EXPECT_TRUE(tab->btnBrowse->active());
  EXPECT_TRUE(tab->outFileName->active());
  EXPECT_EQ(tab->iReplotRequest, 1);

  // A cancelled chooser changes nothing.
  tab->iReplotRequest = 0;
  tab->outFileName->value("/flights/first.txt");
  // No answer is queued, so the chooser is cancelled: the name stays and no replot is asked for.
  Click(tab->btnBrowse);
  EXPECT_STREQ(tab->outFileName->value(), "/flights/first.txt");
  EXPECT_EQ(tab->iReplotRequest, 0);
  // A chosen file is shown and asks for a replot.
  tarn_test::ui().chooser_answers.push_back(chosen("/flights/second.txt"));
  Click(tab->btnBrowse);
  EXPECT_STREQ(tab->outFileName->value(), "/flights/second.txt");
  EXPECT_EQ(tab->iReplotRequest, 1);
  // "Save results as ...": a save chooser that asks before overwriting.
  tarn_test::ui().chooser_answers.push_back(chosen("/flights/kept.txt"));
  // Saving sets the shown name and raises the save request instead of a replot.
  Click(tab->btnSaveAs);
  EXPECT_STREQ(tab->outFileName->value(), "/flights/kept.txt");
  EXPECT_EQ(tab->iSaveRequest, 1);
  const std::vector<CHOOSER_REQUEST>& asked = tarn_test::ui().chooser_requests;
  ASSERT_EQ(asked.size(), 3u);
  for (const CHOOSER_REQUEST& r : asked) EXPECT_EQ(r.title, "Select the flight file name:");
  EXPECT_EQ(asked[0].kind, CHOOSER_REQUEST::OPEN_FILE);
  // The open chooser is preset with the shown file's name alone, without its directory.
  EXPECT_EQ(asked[0].preset_file, "first.txt");
  // The save chooser is the kind that asks before overwriting.
  EXPECT_EQ(asked[2].kind, CHOOSER_REQUEST::SAVE_FILE_CONFIRM);

  Click(tab->btnLastSimulation);
  EXPECT_FALSE(tab->btnBrowse->active());
  EXPECT_FALSE(tab->outFileName->active());

  if (const char* dir = std::getenv("TARN_SCREENSHOT_DIR")) {
    EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(window.get()), std::string(dir) + "/results_tab.png"));
  }
  // "Close" hides the results tab.
  Click(tab->btnClose);
  EXPECT_FALSE(tab->visible());
}

TEST_F(ResultsTab, ResultsWindowHoldsItsTwentyOneOutputs) {
  SimResultsWindow results;
  // Takes the window so it is deleted at the end of the test.
  std::unique_ptr<Fl_Double_Window> owned(results.window);
  EXPECT_STREQ(results.window->label(), "Results of simulation");
  EXPECT_EQ(results.window->w(), 467);
  EXPECT_EQ(results.window->h(), 346);
  Fl_Value_Output* outputs[] = {results.outU,        results.outV,        results.outW,      results.outP,
                                results.outQ,        results.outR,        results.outPhi,    results.outTheta,
                                results.outPsi,      results.outLatitude, results.outLongitude, results.outAltitude,
                                results.outGx,       results.outGy,       results.outGz,     results.outX,
                                results.outY,        results.outZ,        results.outPhiWgs, results.outThetaWgs,
                                results.outPsiWgs};
  // The labels in the same order as the outputs above.
  const char* labels[] = {"U :",        "V :",         "W :",       "P :",      "Q :",        "R :",
                          "Fi :",       "Theta :",     "Psi :",     "Latitude :", "Longitude :", "Altitude :",
                          "GX :",       "GY :",        "GZ :",      "X :",      "Y :",        "Z :",
                          "Fi WGS :",   "Theta WGS :", "Psi WGS :"};
  int found = 0;
  for (int i = 0; i < 21; ++i) {
    ASSERT_NE(outputs[i], nullptr) << i;
    EXPECT_STREQ(outputs[i]->label(), labels[i]);
    // An output counts only if the window's label search finds that very widget.
    found += tarn_gui_test::find_by_label(results.window, labels[i]) == outputs[i] ? 1 : 0;
  }
  EXPECT_EQ(found, 21);
  EXPECT_NE(tarn_gui_test::find_by_label(results.window, "WGS coordiantes"), nullptr);
  results.Show();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(results.window));
  // The close button hides the window.
  tarn_gui_test::click_widget(results.btnClose);
  tarn_gui_test::pump(3);
  EXPECT_FALSE(results.window->shown());
}

}  // namespace
