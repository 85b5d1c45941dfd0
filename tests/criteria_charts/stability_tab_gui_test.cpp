// The stability tab, the chart manager's pictures and the results text
// window under a real display.
#include "criteria_charts/stability_group.h"

#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Value_Input.H>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "criteria_charts/chart_table.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "foundation/gui/out_window.h"
#include "foundation/modal_ui.h"
#include "tests/criteria_charts/chart_picture.h"
#include "tests/criteria_charts/stab_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace chart_picture;

// Fl_Text_Buffer::text() hands back a malloc'd copy of the whole buffer, so the text is copied
// into a std::string and the C string is released with free before returning.
std::string buffer_text(OUT_WINDOW& w) {
  char* t = w.text_buffer->text();
  std::string s = t;
  std::free(t);
  return s;
}

// Each test gets a fresh 1024x744 window holding one StabilityGroup at (1, 32); the tab is created
// while the window's group is open, so the window owns it and deleting the window in TearDown
// deletes the tab too. SetUp stops early if no GL visual is available or the window never shows.
class StabilityTab : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Double_Window(1024, 744, "stability tab"));
    tab = new StabilityGroup(1, 32, 1022, 711);
    // Closing the window's group here keeps widgets made later in a test, such as the OUT_WINDOW
    // objects, from becoming children of this window.
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }
  std::unique_ptr<Fl_Double_Window> window;
  StabilityGroup* tab = nullptr;
};

// Child positions are absolute window coordinates: v_min sits 200 to the right of the tab's x of 1
// and 49 below its y of 32.
TEST_F(StabilityTab, WidgetsStartWhereTheyShould) {
  EXPECT_EQ(tab->x(), 1);
  EXPECT_EQ(tab->y(), 32);
  EXPECT_EQ(tab->v_min->x(), 201);
  EXPECT_EQ(tab->v_min->y(), 49 + 32);
  EXPECT_DOUBLE_EQ(tab->v_min->value(), 100);
  EXPECT_DOUBLE_EQ(tab->v_max->value(), 200);
  EXPECT_DOUBLE_EQ(tab->h_max->value(), 5000);
  EXPECT_DOUBLE_EQ(tab->aileron->value(), 20);
  EXPECT_EQ(tab->legend->value(), 1);
  EXPECT_EQ(tab->Background(), 1);
  EXPECT_EQ(tab->Fitting(), 1);
  EXPECT_EQ(tab->ChartKind(), 0);
  EXPECT_EQ(tab->ChartIndex(), 0);
  EXPECT_EQ(tab->AeroSet(), 0);
  EXPECT_EQ(tab->AirspeedType(), 0);
  EXPECT_STREQ(tab->class_choice->label(), "       Class");
  EXPECT_STREQ(tab->characteristics_pack->label(), "Stability Characteristics");
}

// Each case sets the partner field, types a value into the edited field and fires its callback.
// For example, with v_max at 200, typing 250 into v_min leaves v_min 200 and v_max 250; a value
// already on the correct side, such as 150, is kept.
TEST_F(StabilityTab, RangeFieldsKeepMinBelowMax) {
  struct CASE {
    Fl_Value_Input *edited, *other;
    double other_value, typed, result, other_result;
  } cases[] = {
      // A value typed on the wrong side of the other swaps the pair.
      {tab->v_min, tab->v_max, 200, 250, 200, 250}, {tab->v_max, tab->v_min, 100, 50, 100, 50},
      {tab->h_min, tab->h_max, 3000, 4000, 3000, 4000}, {tab->h_max, tab->h_min, 2000, 500, 2000, 500},
      {tab->v_min, tab->v_max, 200, 150, 150, 200},  // already in order: kept
  };
  for (const CASE& c : cases) {
    c.other->value(c.other_value);
    c.edited->value(c.typed);
    // Setting value() alone runs no callback, so the callback is fired by hand to imitate a user
    // edit.
    c.edited->do_callback();
    EXPECT_DOUBLE_EQ(c.edited->value(), c.result) << c.edited->label();
    EXPECT_DOUBLE_EQ(c.other->value(), c.other_result) << c.edited->label();
  }
}

// The switches form two camps. Any pilot or SAS switch being on clears and disables LQR, and LQR
// being on clears every pilot and SAS switch and disables the pilots. ApplyAeroSet re-enables
// everything but leaves the values as they were.
TEST_F(StabilityTab, ClosedLoopSwitchesExcludeEachOther) {
  tab->pilot[1]->value(1);
  tab->pilot[1]->do_callback();
  EXPECT_EQ(tab->lqr->value(), 0);
  EXPECT_FALSE(tab->lqr->active());
  tab->ApplyAeroSet(1);  // the next pass makes every switch active again
  EXPECT_TRUE(tab->lqr->active());
  EXPECT_EQ(tab->pilot[1]->value(), 1);
  // sas[2] is switched on only to show that the LQR callback clears it along with the pilot
  // switches.
  tab->sas[2]->value(1);
  tab->lqr->value(1);
  tab->lqr->do_callback();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tab->pilot[i]->value(), 0);
    EXPECT_EQ(tab->sas[i]->value(), 0);
    EXPECT_FALSE(tab->pilot[i]->active());
  }
  tab->lqr->value(0);
  tab->lqr->do_callback();
  EXPECT_TRUE(tab->sas[0]->active());
  // Turning every pilot and SAS switch off frees the LQR switch.
  tab->sas[0]->value(1);
  tab->sas[0]->do_callback();
  EXPECT_FALSE(tab->lqr->active());
  tab->sas[0]->value(0);
  tab->sas[0]->do_callback();
  EXPECT_TRUE(tab->lqr->active());
}

// Picking aero[2] while a second set exists clears all seven switches and disables them. aero[0]
// clears them but keeps them enabled. Calling ApplyAeroSet(0) overrides the aero[1] choice back to
// set 0.
TEST_F(StabilityTab, BothAeroSetsClearTheSwitches) {
  tab->lqr->value(1);
  tab->aero[2]->setonly();
  tab->ApplyAeroSet(1);
  Fl_Button* seven[] = {tab->lqr, tab->pilot[0], tab->pilot[1], tab->pilot[2], tab->sas[0], tab->sas[1], tab->sas[2]};
  for (Fl_Button* b : seven) {
    EXPECT_EQ(b->value(), 0);
    EXPECT_FALSE(b->active());
  }
  tab->aero[0]->setonly();
  tab->ApplyAeroSet(1);
  for (Fl_Button* b : seven) {
    EXPECT_EQ(b->value(), 0);
    EXPECT_TRUE(b->active());
  }
  // Without a second aero set: "1st" and the pack inactive.
  tab->aero[1]->setonly();
  tab->ApplyAeroSet(0);
  EXPECT_EQ(tab->AeroSet(), 0);
  EXPECT_FALSE(tab->aero_pack->active());
}

// position[g] counts the rows of group g seen so far, so each row's item index is its order within
// its group. This only matches the widgets if kChartTable lists each group's rows in on-screen
// order.
TEST_F(StabilityTab, ChartIndexOfEveryChoice) {
  // Every row of the chart table is offered under its title and chosen
  // back as its index.
  EXPECT_EQ(chart_group_size(CHART_CHARACTERISTIC), StabilityGroup::kCharacteristics);
  EXPECT_EQ(chart_group_size(CHART_TRIM), StabilityGroup::kTrimItems);
  int position[CHART_GROUP_COUNT] = {};
  for (const CHART_ROW& r : kChartTable) {
    SCOPED_TRACE(r.index);
    // Post-increment: the first row of a group is item 0.
    const int item = position[r.group]++;
    if (r.group == CHART_CHARACTERISTIC) {
      tab->kind[1]->setonly();
      tab->characteristic[item]->setonly();
      EXPECT_STREQ(tab->characteristic[item]->label(), r.title);
    } else if (r.group == CHART_TRIM) {
      tab->kind[2]->setonly();
      tab->trim[item]->setonly();
      EXPECT_STREQ(tab->trim[item]->label(), r.title);
    } else {
      tab->kind[0]->setonly();
      tab->motion[r.group]->setonly();
      // Fl_Menu_::size() counts the menu's terminating item, hence the minus one.
      ASSERT_EQ(tab->criterion[r.group]->size() - 1, chart_group_size(r.group));
      tab->criterion[r.group]->value(item);
      EXPECT_STREQ(tab->criterion[r.group]->text(), r.title);
    }
    EXPECT_EQ(tab->ChartIndex(), r.index);
  }
  // Named cases: "Roll" + "MIL - Phase B" is 17, "T1/2 - Roll" 35.
  tab->kind[0]->setonly();
  tab->motion[3]->setonly();
  tab->criterion[3]->value(2);
  EXPECT_STREQ(tab->criterion[3]->text(), "MIL - Phase B");
  EXPECT_EQ(tab->ChartIndex(), 17);
  tab->kind[1]->setonly();
  tab->characteristic[6]->setonly();
  EXPECT_STREQ(tab->characteristic[6]->label(), "T1/2 - Roll");
  EXPECT_EQ(tab->ChartIndex(), 35);
}

// Speed choice 3 pins SpeedUnit to 3, shows "[-]" and locks the unit choice. Leaving it re-enables
// the choice and hides menu item 3 again. A unit chosen by the user carries over when switching
// between the other airspeeds.
TEST_F(StabilityTab, MachForcesTheDimensionlessUnit) {
  tab->unit_choice->value(1);
  tab->speed_choice->value(3);
  tab->ApplySpeedChoice();
  EXPECT_EQ(tab->SpeedUnit(), 3);
  EXPECT_STREQ(tab->unit_choice->text(), "[-]");
  EXPECT_FALSE(tab->unit_choice->active());
  tab->speed_choice->value(0);
  tab->ApplySpeedChoice();
  EXPECT_EQ(tab->SpeedUnit(), 0);
  EXPECT_TRUE(tab->unit_choice->active());
  EXPECT_FALSE(tab->unit_choice->menu()[3].visible());
  // Another unit survives a change between airspeeds.
  tab->unit_choice->value(2);
  tab->speed_choice->value(1);
  tab->ApplySpeedChoice();
  EXPECT_EQ(tab->SpeedUnit(), 2);
}

// Which list is visible and which controls are enabled follow the chart kind. Trim charts force
// Fitting to 0 and disable its pack. SetSpeedAxis and SetPowerUnit each toggle a related control:
// trim[0] is enabled only for power unit 1 and trim[3] only for power unit 0.
TEST_F(StabilityTab, ListsFittingSpeedGroupAndPowerUnit) {
  tab->kind[2]->setonly();
  tab->ShowChartLists();
  EXPECT_TRUE(tab->trim_pack->visible());
  EXPECT_FALSE(tab->criteria_group->visible());
  EXPECT_FALSE(tab->characteristics_pack->visible());
  EXPECT_EQ(tab->Fitting(), 0);
  EXPECT_FALSE(tab->fitting_pack->active());
  tab->kind[0]->setonly();
  tab->motion[2]->setonly();
  tab->ShowChartLists();
  EXPECT_TRUE(tab->criteria_group->visible());
  EXPECT_TRUE(tab->criterion[2]->visible());
  EXPECT_FALSE(tab->criterion[0]->visible());
  EXPECT_TRUE(tab->fitting_pack->active());
  tab->SetSpeedAxis(0);
  EXPECT_FALSE(tab->select_x->active());
  tab->SetSpeedAxis(1);
  EXPECT_TRUE(tab->select_x->active());
  tab->SetPowerUnit(1);
  EXPECT_TRUE(tab->trim[0]->active());
  EXPECT_FALSE(tab->trim[3]->active());
  tab->SetPowerUnit(0);
  EXPECT_FALSE(tab->trim[0]->active());
  EXPECT_TRUE(tab->trim[3]->active());
}

// Each ApplyViewButtons call adds one step for each pressed button, so two calls give zoom_x 2 and
// pan_y -2; panning down counts negative. Buttons left unpressed leave their values at 0.
TEST_F(StabilityTab, ViewButtonsAndReset) {
  tab->zoom_x_in->value(1);
  tab->pan_down->value(1);
  tab->ApplyViewButtons();
  tab->ApplyViewButtons();
  EXPECT_EQ(tab->chart->zoom_x, 2);
  EXPECT_EQ(tab->chart->pan_y, -2);
  EXPECT_EQ(tab->chart->zoom_y, 0);
  tab->zoom_x_in->value(0);
  tab->pan_down->value(0);
  tab->view_reset->do_callback();
  EXPECT_EQ(tab->chart->zoom_x, 0);
  EXPECT_EQ(tab->chart->pan_y, 0);
  // zoom_y is set directly so the test can show that fit_default resets it too.
  tab->chart->zoom_y = 3;
  tab->fit_default->do_callback();
  EXPECT_EQ(tab->chart->zoom_y, 0);
}

TEST_F(StabilityTab, ClassDescriptionByteForByte) {
  const std::string expected = std::string("Class I\n") + "  Small, light airplanes such as\n" + "\tLight utility\n" +
                               "\tPrimary trainer\n" + "\tLight observation\n" + "\n" + "Class II\n" +
                               "  Medium weight, low-to-medium maneuverability airplanes such as\n" +
                               "\tHeavy utility/search and rescue\n" + "\tLight or medium transport/cargo/tanker\n" +
                               "\tEarly warning/electronic countermeasures/airborne command,\n" +
                               "\t control, or communications relay\n" + "\tAntisubmarine\n" + "\tAssault transport\n" +
                               "\tReconnaissance\n" + "\tTactical bomber\n" + "\tHeavy attack\n" +
                               "\tTrainer for Class II\n" + "\n" + "Class III\n" +
                               "  Large, heavy, low-to-medium maneuverability airplanes such as\n" +
                               "\tHeavy transport/cargo/tanker\n" + "\tHeavy bomber\n" +
                               "\tPatrol/early warning/electronic countermeasures/airborne command\n" +
                               "\t control, or communications relay\n" + "\tTrainer for Class III\n" + "\n" +
                               "Class IV\n" + "  High-maneuverability airplanes such as\n" + "\tFighter/interceptor\n" +
                               "\tAttack\n" + "\tTactical reconnaissance\n" + "\tObservation\n" +
                               "\tTrainer for Class IV\n";
  // The length check catches a lost or doubled piece, which the string comparison alone would
  // report only as a hard-to-read diff.
  EXPECT_EQ(expected.size(), 821u);
  EXPECT_EQ(std::string(StabilityGroup::ClassDescription()), expected);
  OUT_WINDOW out;
  out.text_buffer->append("old text");
  // The tab writes into whatever window text_window points at. The click must replace "old text"
  // with the description, not append to it.
  tab->text_window = &out;
  tarn_gui_test::click_widget(tab->class_help);
  // pump lets the queued click be handled before the buffer is read.
  tarn_gui_test::pump();
  EXPECT_EQ(buffer_text(out), expected);
  out.Hide();
}

// The manager draws the 3 by 4 fixture grid into the tab's own chart widget, using the tab's
// current background, chart index and aircraft class. The title box takes the chart's cTitle
// before the window is read back and saved as a PNG.
TEST_F(StabilityTab, ScreenshotWithAChart) {
  CRITERIA_CHARTS m;
  m.SetWindow(tab->chart);
  const std::vector<STAB_POINT> t = stab_fixture::grid(3, 4);
  m.SetData(t.data(), 4, 3, nullptr, 0, 0, 0);
  m.SetBackground(tab->Background());
  m.iFitting = 1;
  m.ShowCriterionChart(tab->ChartIndex(), tab->AircraftClass());
  m.Chart(0)->ShowData();
  tab->title_box->label(m.Chart(0)->cTitle);
  window->redraw();
  tarn_gui_test::pump(20);
  const tarn_gui_test::IMAGE image = tarn_gui_test::read_window(window.get());
  ASSERT_EQ(image.w, 1024);
  EXPECT_TRUE(tarn_gui_test::save_png(image, png_dir() + "/stability_tab.png"));
  // The chart area holds the white chart background and the plotted rows.
  const tarn_gui_test::IMAGE chart = tarn_gui_test::read_widget(tab->chart);
  // Non-white pixels must stay below half the chart area yet exceed 1000, which rules out both a
  // blank chart and a flooded one.
  EXPECT_LT(tarn_gui_test::count_unlike(chart, 255, 255, 255), chart.w * chart.h / 2);
  EXPECT_GT(tarn_gui_test::count_unlike(chart, 255, 255, 255), 1000);
}

// A bare Plot2D in a 660x500 window. The manager draws into it through a TEE_WINDOW, whose
// recorded curves give the expected pixel positions.
class ManagerPictures : public tarn_gui_test::GuiTest {
 protected:
  // Like StabilityTab's SetUp, this needs a ready GL visual and a shown window before any test
  // runs.
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Double_Window(660, 500, "result charts"));
    plot = new Plot2D(10, 10, 640, 480);
    plot->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }
  std::unique_ptr<Fl_Double_Window> window;
  Plot2D* plot = nullptr;
};

// Every chart is drawn twice. With the legend off, each recorded point must lie inside the plot
// area and have a pixel of its curve's colour within 4 pixels. With the legend on, the picture is
// saved.
TEST_F(ManagerPictures, OneChartOfEachResultKind) {
  // Thrust, short-period stability, spiral time to half amplitude, phugoid
  // period; each with two result sets.
  const std::vector<STAB_POINT> t1 = stab_fixture::grid(3, 4), t2 = stab_fixture::grid(2, 4, 70);
  CRITERIA_CHARTS m;
  TEE_WINDOW w(plot);
  m.SetWindow(&w);
  m.SetData(t1.data(), 4, 3, t2.data(), 4, 2, 0);
  m.SetBackground(1);
  const struct {
    int index;
    const char* name;
  } charts[] = {{22, "trim_thrust"}, {30, "stability_short_period"}, {36, "thalf_spiral"}, {37, "period_phugoid"}};
  for (const auto& c : charts) {
    SCOPED_TRACE(c.name);
    m.SetSetNames(c.index, " set 1", " set 2");
    w.SetLegendOn(0);
    m.ShowResultChart(c.index);
    m.Chart(c.index)->ShowData();
    const PICTURE p = read_chart(plot);
    ASSERT_EQ(p.w, 640);
    // The 5 rows are the 3 + 2 altitude rows of the two grids.
    const size_t rows = c.index == 30 ? 10 : 5;  // two curves per altitude in the stability chart
    ASSERT_EQ(w.curves.size(), rows);
    for (const REC_CURVE& row : w.curves) {
      for (size_t k = 0; k < row.x.size(); ++k) {
        const double x = chart_position(plot->XAxis(), row.x[k]), y = chart_position(plot->YAxis(), row.y[k]);
        EXPECT_TRUE(inside(plot->PlotArea(), x, y, -1));
        EXPECT_TRUE(colour_near(p, x, y, 4, row.colour)) << x << " " << y;
      }
    }
    w.SetLegendOn(1);
    m.ShowResultChart(c.index);
    m.Chart(c.index)->ShowData();
    EXPECT_TRUE(save(read_chart(plot), png_dir() + "/" + c.name + ".png"));
  }
}

// A RECORDING_UI stands in for the modal UI so alerts are captured instead of shown; the previous
// UI is put back at the end.
TEST(StabilityReportWindow, ShowAndLoad) {
  ASSERT_TRUE(tarn_gui_test::display_ready());
  RECORDING_UI ui;
  MODAL_UI* previous = set_modal_ui(&ui);
  const std::vector<STAB_POINT> t = stab_fixture::grid(2, 3);
  CRITERIA_CHARTS m;
  m.SetData(t.data(), 3, 2, nullptr, 0, 0, 0);
  OUT_WINDOW out;
  out.text_buffer->append("stale");
  // ShowReportWindow must replace "stale" with exactly ReportText(1).
  m.ShowReportWindow(&out, 1);
  EXPECT_EQ(buffer_text(out), m.ReportText(1));
  // A missing file: the alert names it, the window shows nothing.
  const std::string dir = tarn_test::make_temp_dir("stab_report");
  // The path is an argument of the message, never its format.
  const std::string missing = dir + "/stab%s%n.out";
  m.LoadReport(&out, missing.c_str());
  ASSERT_EQ(ui.Of("alert").size(), 1u);
  // The alert quotes the path verbatim, "%s%n" included, and states the system error text.
  EXPECT_EQ(ui.Of("alert")[0].text, "Error reading from file '" + missing + "':\nNo such file or directory.");
  EXPECT_EQ(buffer_text(out), "");
  // A file with a '%' in its name and CR LF lines loads whole.
  const std::string present = dir + "/stab%s.out";
  // The file is written by a temporary ofstream that is closed at the end of this statement, so
  // LoadReport sees the complete contents.
  std::ofstream(present) << "Eigenvalues\r\nPoint 1\r\n";
  m.LoadReport(&out, present.c_str());
  // The CR LF line ends arrive as LF, and the count check below confirms a good load raises no new
  // alert.
  EXPECT_EQ(buffer_text(out), "Eigenvalues\nPoint 1\n");
  EXPECT_EQ(ui.Of("alert").size(), 1u);
  // The window is hidden before the local OUT_WINDOW is destroyed.
  out.Hide();
  // Restoring the previous UI keeps later tests from recording into this test's local object.
  set_modal_ui(previous);
}

}  // namespace
