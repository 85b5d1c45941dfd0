// The Control, Environment and Setup windows on a display: their widgets'
// places, ranges and start values, the callbacks (radio groups, "Ground
// Start", the round button, "OK"/"Apply"/"Cancel"), the held buttons the
// main loop polls, the copy of a predefined position, the airspeed and
// altitude kept equal to the simulation tab, and readouts shown outside
// their ranges. Screenshots go to $TARN_SCREENSHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Line_Dial.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "panels/control_window.h"
#include "panels/environment_window.h"
#include "panels/setup_window.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace {

using tarn_gui_test::IMAGE;

// Writes the PNG into $TARN_SCREENSHOT_DIR when that variable is set, otherwise into a folder from
// make_temp_dir("shots"); a failed save is only an EXPECT, so the test goes on and still checks
// the rest.
void save_shot(const IMAGE& image, const std::string& name) {
  const char* dir = std::getenv("TARN_SCREENSHOT_DIR");
  const std::string folder = dir ? dir : tarn_test::make_temp_dir("shots");
  EXPECT_TRUE(tarn_gui_test::save_png(image, folder + "/" + name));
}

// Mouse button down on a widget without letting it go (a held button).
void press(Fl_Widget* w) {
  // Fl::e_x and Fl::e_y are window coordinates at the widget's centre. The root coordinates add
  // the window's screen position, so the push carries the same numbers the toolkit would set for a
  // real click there.
  Fl_Window* win = w->window();
  Fl::e_x = w->x() + w->w() / 2;
  Fl::e_y = w->y() + w->h() / 2;
  Fl::e_x_root = win->x_root() + Fl::e_x;
  Fl::e_y_root = win->y_root() + Fl::e_y;
  // Left mouse button, held (e_state), counted as a single click rather than a double one.
  Fl::e_keysym = FL_Button + 1;
  Fl::e_state = FL_BUTTON1;
  Fl::e_is_click = 1;
  Fl::e_clicks = 0;
  // The push goes to the window, which hands it to the child under (e_x, e_y); with no release
  // following, the button stays down and its value() reads 1.
  Fl::handle(FL_PUSH, win);
}
void release(Fl_Widget* w) {
  // Clearing e_state first makes the release report that no mouse button is held any more; the
  // toolkit delivers FL_RELEASE to the widget that took the push.
  Fl::e_state = 0;
  Fl::handle(FL_RELEASE, w->window());
}

// True only when the sizes and every RGB byte match, so any change in how a widget is drawn (for
// example greyed while inactive) makes it false.
bool same(const IMAGE& a, const IMAGE& b) { return a.w == b.w && a.h == b.h && a.rgb == b.rgb; }

// One expected valuator: place, range, step and value.
struct VALUATOR_ROW {
  const char* name;
  Fl_Valuator* widget;
  int x, y, w, h;
  // A negative step skips the step check (see expect_valuators), for rows whose step is not fixed
  // by this table; lo may exceed hi, as in the flaps dial's 180 to -180, and is compared as given.
  double lo, hi, step, value;
};

// Each row is checked under a SCOPED_TRACE of its name. A null widget fails with ASSERT, which
// returns from this helper, so the rows after it go unchecked.
void expect_valuators(const std::vector<VALUATOR_ROW>& rows) {
  for (const VALUATOR_ROW& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_NE(r.widget, nullptr);
    EXPECT_EQ(r.widget->x(), r.x);
    EXPECT_EQ(r.widget->y(), r.y);
    EXPECT_EQ(r.widget->w(), r.w);
    EXPECT_EQ(r.widget->h(), r.h);
    // Bounds are compared exactly as stored: a reversed range is not normalised.
    EXPECT_DOUBLE_EQ(r.widget->minimum(), r.lo);
    EXPECT_DOUBLE_EQ(r.widget->maximum(), r.hi);
    if (r.step >= 0) {
      EXPECT_DOUBLE_EQ(r.widget->step(), r.step);
    }
    EXPECT_DOUBLE_EQ(r.widget->value(), r.value);
  }
}

// Labels of a radio group's buttons and the index of the one set.
std::vector<std::string> labels_of(Fl_Group* g) {
  std::vector<std::string> out;
  // A child without a label becomes an empty string, so the vector can be compared with an
  // expected list and no null is copied into a string.
  for (int i = 0; i < g->children(); ++i) out.push_back(g->child(i)->label() ? g->child(i)->label() : "");
  return out;
}
// Counts only the children that are buttons and are set; children of other types are skipped by
// the dynamic_cast.
int set_count(Fl_Group* g) {
  int n = 0;
  for (int i = 0; i < g->children(); ++i)
    if (Fl_Button* b = dynamic_cast<Fl_Button*>(g->child(i))) n += b->value() ? 1 : 0;
  return n;
}
// Index among all of the group's children, non-buttons included, of the first set button; -1 when
// none is set.
int set_index(Fl_Group* g) {
  for (int i = 0; i < g->children(); ++i)
    if (Fl_Button* b = dynamic_cast<Fl_Button*>(g->child(i)); b && b->value()) return i;
  return -1;
}

// Each test gets three freshly built windows; SetUp creates them hidden and TearDown takes them
// down again.
class PanelWindows : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    control.reset(new ControlWindow);
    environment.reset(new EnvironmentWindow);
    setup.reset(new SetupWindow);
  }
  void TearDown() override {
    // Hidden first, and the event queue pumped, so the toolkit has finished with each window
    // before it is deleted; the windows are deleted here, before the panel objects are released by
    // their unique_ptrs.
    for (Fl_Window* w : {control->window, environment->window, setup->window}) w->hide();
    tarn_gui_test::pump(2);
    delete control->window;
    delete environment->window;
    delete setup->window;
  }

  std::unique_ptr<ControlWindow> control;
  std::unique_ptr<EnvironmentWindow> environment;
  std::unique_ptr<SetupWindow> setup;
};

// ------------------------------------------------------------- windows

TEST_F(PanelWindows, EachWindowIsBuiltHiddenAndShowsAndHides) {
  struct Case {
    const char* shot;
    Fl_Window* window;
    const char* title;
    int w, h;
    bool modal, non_modal;
    std::function<void()> show, hide;
  };
  const std::vector<Case> cases = {
      {"control_window.png", control->window, "Control", 478, 417, false, true, [&] { control->Show(); },
       [&] { control->Hide(); }},
      {"environment_window.png", environment->window, "Environment", 508, 696, true, false,
       [&] { environment->Show(); }, [&] { environment->Hide(); }},
      {"setup_window.png", setup->window, "Setup", 490, 457, true, false, [&] { setup->Show(); },
       [&] { setup->Hide(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_STREQ(c.window->label(), c.title);
    EXPECT_EQ(c.window->w(), c.w);
    EXPECT_EQ(c.window->h(), c.h);
    EXPECT_EQ(c.window->modal() != 0, c.modal);
    // The toolkit's non_modal() is also true for a modal window, hence non_modal || modal as the
    // expected value.
    EXPECT_EQ(c.window->non_modal() != 0, c.non_modal || c.modal);
    EXPECT_FALSE(c.window->shown());
    c.show();
    // Show() may return before the window is mapped, so the loop pumps events until it is both
    // shown and visible; show_and_wait then waits for it to be drawn.
    ASSERT_TRUE(tarn_gui_test::pump_until([&] { return c.window->shown() && c.window->visible(); }));
    ASSERT_TRUE(tarn_gui_test::show_and_wait(c.window));
    const IMAGE shot = tarn_gui_test::read_window(c.window);
    ASSERT_EQ(shot.w, c.w);
    // Widgets are drawn: far from a blank window of the background colour.
    uchar r, g, b;
    Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
    // More than a twentieth of the pixels must differ from the background colour, e.g. 478 × 417 /
    // 20 = 9966 pixels for the Control window.
    EXPECT_GT(tarn_gui_test::count_unlike(shot, r, g, b), c.w * c.h / 20);
    save_shot(shot, c.shot);
    // Each window is hidden through its panel's own Hide(), and the test checks that this really
    // unmaps it.
    c.hide();
    tarn_gui_test::pump(3);
    EXPECT_FALSE(c.window->shown());
  }
}

TEST_F(PanelWindows, ControlWindowWidgetsHaveTheirPlacesRangesAndStartValues) {
  ControlWindow& c = *control;
  expect_valuators({
      {"Elevator", c.outElevator, 118, 33, 46, 24, -30, 30, 0.01, 0},
      {"Ailerones", c.outAileron, 118, 59, 46, 24, -30, 30, 0.01, 0},
      {"Rudder", c.outRudder, 115, 85, 46, 24, -30, 30, 0.01, 0},
      {"Thrust", c.sldThrust, 202, 46, 35, 139, 0, 100, -1, 0},
      {"flaps dial", c.dialFlaps, 306, 71, 104, 105, 180, -180, 0.1, -120},
      {"flaps %", c.outFlaps, 327, 88, 50, 25, -100, 100, 0.1, 0},
      {"air brake %", c.outAirBrake, 399, 163, 35, 25, 0, 100, 1, 0},
      {"nose", c.outNose, 60, 238, 75, 19, -100, 5000, 0.001, 0},
      {"left", c.outLeft, 36, 260, 59, 19, -100, 5000, 0.001, 0},
      {"right", c.outRight, 160, 260, 45, 19, -100, 5000, 0.001, 0},
      {"gear %", c.outGear, 172, 283, 35, 22, 0, 100, 1, 100},
      {"wheel brake lever", c.sldBrake, 255, 252, 180, 19, 0, 100, 0.1, 0},
      {"L", c.sldBrakeL, 255, 288, 180, 21, 0, 100, 0.1, 0},
      {"R", c.sldBrakeR, 255, 310, 180, 21, 0, 100, 0.1, 0},
  });
  EXPECT_STREQ(c.outAileron->label(), "Ailerons [deg]:");
  EXPECT_STREQ(c.sldBrake->label(), "Wheel brake (stick) [%]");
  EXPECT_EQ(labels_of(c.grpFlaps), (std::vector<std::string>{"UP", "TakeOff", "Landing"}));
  // "UP" is the flaps option set at the start.
  EXPECT_EQ(set_index(c.grpFlaps), 0);
  EXPECT_EQ(c.grpFlaps->x(), 292);
  EXPECT_EQ(c.grpFlaps->w(), 154);
  struct Toggle {
    Fl_Button* b;
    const char* label;
    int x, y, w, h;
  };
  const Toggle toggles[] = {
      {c.btnAirBrake, "AirBrake Off/On", 283, 163, 115, 25}, {c.btnActElevator, "Elevator", 25, 152, 50, 23},
      {c.btnActAileron, "Aileron", 75, 152, 50, 23},         {c.btnActRudder, "Rudder", 125, 152, 50, 23},
      {c.btnGear, "Gear Up/Down", 52, 283, 120, 22},         {c.btnTouchdown, "Touchdown", 57, 315, 136, 26},
      {c.btnGearLight[0], nullptr, 135, 237, 25, 20},         {c.btnGearLight[1], nullptr, 205, 259, 25, 20},
      {c.btnGearLight[2], nullptr, 95, 259, 25, 20},
  };
  // Every entry is a toggle button that starts off; the three gear lights carry no label, so a
  // null label is expected for them.
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.label ? t.label : "gear light");
    EXPECT_EQ(t.b->type(), FL_TOGGLE_BUTTON);
    EXPECT_EQ(t.b->value(), 0);
    if (t.label)
      EXPECT_STREQ(t.b->label(), t.label);
    else
      EXPECT_EQ(t.b->label(), nullptr);
    EXPECT_EQ(t.b->x(), t.x);
    EXPECT_EQ(t.b->y(), t.y);
    EXPECT_EQ(t.b->w(), t.w);
    EXPECT_EQ(t.b->h(), t.h);
  }
  const Fl_Button* buttons[] = {c.btnOK, c.btnApply, c.btnCancel};
  const int xs[] = {111, 207, 299};
  // OK, Apply and Cancel stand in one row at y = 374, left to right.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(buttons[i]->x(), xs[i]);
    EXPECT_EQ(buttons[i]->y(), 374);
  }
}

TEST_F(PanelWindows, EnvironmentWindowWidgetsHaveTheirPlacesRangesAndStartValues) {
  EnvironmentWindow& e = *environment;
  expect_valuators({
      {"temperature", e.inpTemperature, 151, 34, 70, 25, EnvironmentWindow::kSeaLevelColdest_C, 100, 0.01, 15},
      {"pressure", e.inpPressure, 151, 63, 70, 25, 0, 1000000, 1, 101325},
      {"wind course", e.sldWindCourse, 21, 139, 200, 16, -180, 180, 1, 0},
      {"wind horizontal", e.sldWindHoriz, 21, 168, 200, 15, -30, 30, 1, 0},
      {"wind vertical", e.sldWindVert, 21, 196, 200, 16, -10, 10, 1, 0},
      {"current temperature", e.inpCurTemperature, 399, 33, 70, 25, 0, 100, 0.01, 15},
      {"current pressure", e.inpCurPressure, 399, 62, 70, 25, 0, 1000000, 1, 101325},
      {"density", e.outDensity, 399, 91, 70, 25, 0, 2, 0.0001, 1.225},
      {"speed of sound", e.outSoundSpeed, 399, 119, 70, 25, 0, 1000, 0.1, 340.4},
      {"wind x", e.outWind[0], 269, 169, 63, 20, 0, 100000, -1, 0},
      {"wind y", e.outWind[1], 333, 169, 63, 20, 0, 100000, -1, 0},
      {"wind z", e.outWind[2], 397, 169, 63, 20, 0, 100000, -1, 0},
      {"WS longitude DEG", e.cntLonDeg, 51, 429, 170, 20, 0, 180, 1, 0},
      {"WS longitude MIN", e.cntLonMin, 51, 449, 170, 20, 0, 59, 1, 0},
      {"WS longitude SEC", e.cntLonSec, 51, 469, 170, 20, 0, 59, 1, 0},
      {"WS longitude HDR", e.cntLonHdr, 51, 489, 170, 20, 0, 99, 1, 0},
      {"WS latitude DEG", e.cntLatDeg, 287, 429, 170, 20, 0, 90, 1, 0},
      {"WS latitude HDR", e.cntLatHdr, 287, 489, 170, 20, 0, 99, 1, 0},
      {"WS bottom", e.sldWsBottom, 241, 528, 210, 19, 0, 5000, 1, 30},
      {"WS height", e.sldWsHeight, 241, 556, 210, 19, 500, 5000, 1, 3000},
      {"WS root speed", e.sldWsRootSpeed, 241, 585, 210, 18, 0, 50, 1, 20},
      {"WS diameter", e.sldWsDiameter, 241, 613, 210, 18, 0, 10000, 1, 20},
  });
  EXPECT_STREQ(e.sldWsDiameter->label(), "Diameter [m] :");
  EXPECT_EQ(labels_of(e.grpRunway), (std::vector<std::string>{"DRY", "WET", "ICE"}));
  EXPECT_STREQ(e.grpRunway->label(), "Runway condition: ");
  EXPECT_EQ(labels_of(e.grpTurbulence), (std::vector<std::string>{"NONE", "LIGHT", "MEDIUM", "EXTREME"}));
  EXPECT_EQ(labels_of(e.grpGravity), (std::vector<std::string>{"Standard", "WGS84( Altitude, Height )"}));
  // In each of the three radio groups the first option is the one set at the start.
  for (Fl_Group* g : {e.grpRunway, e.grpTurbulence, e.grpGravity}) EXPECT_EQ(set_index(g), 0);
  EXPECT_NE(dynamic_cast<Fl_Round_Button*>(e.grpGravity->child(1)), nullptr);
  // East and North are set at the start.
  EXPECT_EQ(e.btnE->value(), 1);
  EXPECT_EQ(e.btnW->value(), 0);
  EXPECT_EQ(e.btnN->value(), 1);
  EXPECT_EQ(e.btnS->value(), 0);
  EXPECT_EQ(e.chkWindShear->value(), 0);
  EXPECT_EQ(e.btnGroundEffect->value(), 0);
  EXPECT_EQ(e.btnOK->y(), 659);
  EXPECT_EQ(e.btnCancel->x(), 322);
  EXPECT_NE(tarn_gui_test::find_by_label(e.window, "WIND (local coordinates)"), nullptr);
  EXPECT_NE(tarn_gui_test::find_by_label(e.window, "Coordinates of the windshear root"), nullptr);
}

TEST_F(PanelWindows, SetupWindowWidgetsHaveTheirPlacesRangesAndStartValues) {
  SetupWindow& s = *setup;
  expect_valuators({
      {"longitude DEG", s.cntLonDeg, 275, 81, 170, 20, 0, 180, 1, 0},
      {"longitude MIN", s.cntLonMin, 275, 101, 170, 20, 0, 59, 1, 0},
      {"longitude SEC", s.cntLonSec, 275, 121, 170, 20, 0, 59, 1, 0},
      {"longitude HDR", s.cntLonHdr, 275, 141, 170, 20, 0, 99, 1, 0},
      {"latitude DEG", s.cntLatDeg, 275, 179, 170, 20, 0, 90, 1, 89},
      {"latitude MIN", s.cntLatMin, 275, 199, 170, 20, 0, 59, 1, 0},
      {"latitude SEC", s.cntLatSec, 275, 219, 170, 20, 0, 59, 1, 0},
      {"latitude HDR", s.cntLatHdr, 275, 239, 170, 20, 0, 99, 1, 0},
      {"altitude", s.sldAltitude, 20, 35, 190, 17, 0, 220000, 1, 5000},
      {"airspeed", s.sldAirspeed, 20, 65, 190, 17, 0, 10000, 1, 250},
      {"heading", s.sldHeading, 20, 95, 190, 17, -180, 180, 1, 0},
      {"path", s.sldPath, 20, 125, 190, 17, -90, 90, 1, 0},
      {"roll", s.sldRoll, 20, 155, 190, 18, -90, 90, 1, 0},
      {"freezing time", s.sldFreezeTime, 20, 190, 190, 18, 0, 60, 1, 5},
      {"fuel value", s.outFuel, 384, 312, 60, 24, 0, 10000, -1, 0},
      {"payload value", s.outPayload, 385, 356, 60, 24, 0, 10000, -1, 0},
  });
  EXPECT_EQ(s.cntLatDeg->x(), 275);
  EXPECT_EQ(s.chcPosition->size(), 2);  // one item and the terminator
  EXPECT_STREQ(s.chcPosition->text(0), "South pole");
  EXPECT_EQ(s.btnPredefined->value(), 1);
  EXPECT_EQ(s.btnE->value(), 1);
  EXPECT_EQ(s.btnS->value(), 1);
  EXPECT_EQ(s.btnN->value(), 0);
  EXPECT_EQ(s.btnGroundStart->value(), 0);
  EXPECT_EQ(s.btnEngineOn->value(), 1);
  EXPECT_EQ(s.btnTrimOnInit->value(), 1);
  EXPECT_EQ(labels_of(s.grpFuel), (std::vector<std::string>{"FULL", "HALF", "MIN"}));
  EXPECT_EQ(labels_of(s.grpPayload), (std::vector<std::string>{"FULL", "HALF", "MIN"}));
  // The configuration group is inactive, and active_r() shows that the fuel group inside it is
  // inactive through its parent.
  EXPECT_FALSE(s.grpConfiguration->active());
  EXPECT_FALSE(s.grpFuel->active_r());
  EXPECT_EQ(s.btnOK->x(), 122);
  EXPECT_EQ(s.btnApply->x(), 218);
  EXPECT_EQ(s.btnCancel->y(), 412);
}

// ------------------------------------------------------------- callbacks

TEST_F(PanelWindows, RadioGroupsKeepExactlyOneButtonSetUnderClicks) {
  struct Case {
    const char* name;
    Fl_Window* window;
    Fl_Group* group;
  };
  const Case cases[] = {
      {"Flaps:", control->window, control->grpFlaps},
      {"Runway condition: ", environment->window, environment->grpRunway},
      {"Turbulence: ", environment->window, environment->grpTurbulence},
      {"Gravity acceleration:", environment->window, environment->grpGravity},
      {"Latitude (setup)", setup->window, setup->grpLatitude},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(c.window));
    std::vector<Fl_Button*> radios;
    for (int i = 0; i < c.group->children(); ++i)
      if (Fl_Button* b = dynamic_cast<Fl_Button*>(c.group->child(i)); b && b->type() == FL_RADIO_BUTTON)
        radios.push_back(b);
    ASSERT_GE(radios.size(), 2u);
    // Second, last, first, then second twice: clicking a radio that is already set must leave it
    // set and keep the count of set buttons at one; with two radios the order is 1, 1, 0, 1, 1.
    const int order[] = {1, static_cast<int>(radios.size()) - 1, 0, 1, 1};
    for (int k : order) {
      tarn_gui_test::click_widget(radios[k]);
      int on = 0;
      for (Fl_Button* b : radios) on += b->value() ? 1 : 0;
      EXPECT_EQ(on, 1);
      EXPECT_EQ(radios[k]->value(), 1);
    }
    // For the flaps, radio_get_index must follow the click, here to the third option, "Landing".
    if (c.group == control->grpFlaps) {
      tarn_gui_test::click_widget(radios[2]);
      EXPECT_EQ(radio_get_index(c.group), 2);  // the flaps selector
    }
    // Hidden before the next case, because several cases use the same window.
    c.window->hide();
    tarn_gui_test::pump(2);
  }
}

TEST_F(PanelWindows, TheInactiveConfigurationGroupIgnoresClicks) {
  ASSERT_TRUE(tarn_gui_test::show_and_wait(setup->window));
  for (Fl_Group* g : {setup->grpFuel, setup->grpPayload}) {
    // The clicks on HALF and MIN reach an inactive group, so neither button changes.
    tarn_gui_test::click_widget(g->child(1));
    tarn_gui_test::click_widget(g->child(2));
    EXPECT_EQ(set_count(g), 1);
    // 2 - index equals 2 only when the index is 0.
    EXPECT_EQ(2 - radio_get_index(g), 2);  // FULL, whatever was clicked
  }
}

TEST_F(PanelWindows, GroundStartGreysAndUngreysAltitudeAndAirspeed) {
  SetupWindow& s = *setup;
  ASSERT_TRUE(tarn_gui_test::show_and_wait(s.window));
  // The airspeed slider as drawn while active, kept to compare with the greyed and the restored
  // pictures.
  const IMAGE active = tarn_gui_test::read_widget(s.sldAirspeed);
  tarn_gui_test::click_widget(s.btnGroundStart);
  EXPECT_EQ(s.btnGroundStart->value(), 1);
  EXPECT_FALSE(s.sldAltitude->active());
  EXPECT_FALSE(s.sldAirspeed->active());
  // Ground Start greys only altitude and airspeed; the heading stays active.
  EXPECT_TRUE(s.sldHeading->active());
  // Events are pumped so the greyed slider is redrawn before it is read.
  tarn_gui_test::pump(3);
  const IMAGE greyed = tarn_gui_test::read_widget(s.sldAirspeed);
  EXPECT_FALSE(same(active, greyed));  // drawn differently while inactive
  save_shot(tarn_gui_test::read_window(s.window), "setup_window_ground_start.png");
  tarn_gui_test::click_widget(s.btnGroundStart);
  EXPECT_EQ(s.btnGroundStart->value(), 0);
  EXPECT_TRUE(s.sldAltitude->active());
  EXPECT_TRUE(s.sldAirspeed->active());
  tarn_gui_test::pump(3);
  // Once active again, the slider is drawn exactly as it was at the start.
  EXPECT_TRUE(same(active, tarn_gui_test::read_widget(s.sldAirspeed)));
  // A value set without the button runs no callback: the sliders stay
  // active until the window applies it, as the configuration's load does.
  s.btnGroundStart->value(1);
  EXPECT_TRUE(s.sldAltitude->active());
  // ApplyGroundStart reads the button's current value and sets both sliders' activity to match it,
  // both ways.
  s.ApplyGroundStart();
  EXPECT_FALSE(s.sldAltitude->active());
  EXPECT_FALSE(s.sldAirspeed->active());
  s.btnGroundStart->value(0);
  s.ApplyGroundStart();
  EXPECT_TRUE(s.sldAltitude->active());
  EXPECT_TRUE(s.sldAirspeed->active());
}

TEST_F(PanelWindows, RoundButtonMakesTheChoiceActiveOrInactive) {
  SetupWindow& s = *setup;
  ASSERT_TRUE(tarn_gui_test::show_and_wait(s.window));
  // The round button starts set, so the first click clears it and greys the choice.
  tarn_gui_test::click_widget(s.btnPredefined);
  EXPECT_EQ(s.btnPredefined->value(), 0);
  EXPECT_FALSE(s.chcPosition->active());
  tarn_gui_test::click_widget(s.btnPredefined);
  EXPECT_EQ(s.btnPredefined->value(), 1);
  EXPECT_TRUE(s.chcPosition->active());
}

TEST_F(PanelWindows, ApplyKeepsTheWindowOpenAndOkOrCancelHideIt) {
  struct Case {
    const char* name;
    Fl_Window* window;
    Fl_Button* button;
    bool stays;
  };
  const Case cases[] = {
      {"control Apply", control->window, control->btnApply, true},
      {"control OK", control->window, control->btnOK, false},
      {"control Cancel", control->window, control->btnCancel, false},
      {"environment Apply", environment->window, environment->btnApply, true},
      {"environment OK", environment->window, environment->btnOK, false},
      {"environment Cancel", environment->window, environment->btnCancel, false},
      {"setup Apply", setup->window, setup->btnApply, true},
      {"setup OK", setup->window, setup->btnOK, false},
      {"setup Cancel", setup->window, setup->btnCancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(c.window));
    tarn_gui_test::click_widget(c.button);
    tarn_gui_test::pump(2);
    EXPECT_EQ(c.window->shown() != 0, c.stays);
    // After a click the button's value is 0 again, whichever way the window went.
    EXPECT_EQ(c.button->value(), 0);  // released
    // Hidden even after Apply, so each case starts from a hidden window.
    c.window->hide();
    tarn_gui_test::pump(2);
  }
}

TEST_F(PanelWindows, HeldButtonsArePolledIntoTheirCommands) {
  struct Case {
    const char* name;
    Fl_Window* window;
    Fl_Button* button;
    std::function<int(int)> poll;
    int code;
  };
  // Apply gives the same code as OK in each window (44, 51, 46); Cancel gets its own (45, 52, 47).
  auto c_poll = [&](int p) { return control->PollButtons(p); };
  auto e_poll = [&](int p) { return environment->PollButtons(p); };
  auto s_poll = [&](int p) { return setup->PollButtons(p); };
  const std::vector<Case> cases = {
      {"setup OK", setup->window, setup->btnOK, s_poll, 44},
      {"setup Apply", setup->window, setup->btnApply, s_poll, 44},
      {"setup Cancel", setup->window, setup->btnCancel, s_poll, 45},
      {"environment OK", environment->window, environment->btnOK, e_poll, 51},
      {"environment Apply", environment->window, environment->btnApply, e_poll, 51},
      {"environment Cancel", environment->window, environment->btnCancel, e_poll, 52},
      {"control OK", control->window, control->btnOK, c_poll, 46},
      {"control Apply", control->window, control->btnApply, c_poll, 46},
      {"control Cancel", control->window, control->btnCancel, c_poll, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(c.window));
    // -1 passes through unchanged while nothing is held.
    EXPECT_EQ(c.poll(-1), -1);  // nothing held: the pending code stays
    press(c.button);
    EXPECT_EQ(c.button->value(), 1);
    EXPECT_EQ(c.poll(-1), c.code);
    // A code already pending for the pass, here 3, is replaced by the held button's code.
    EXPECT_EQ(c.poll(3), c.code);  // replaces an earlier code of the pass
    release(c.button);
    // After the release the pending value passes through again.
    EXPECT_EQ(c.poll(-1), -1);
    c.window->hide();
    tarn_gui_test::pump(2);
  }
  // Held together, "Cancel" is looked at last and wins.
  control->btnApply->value(1);
  control->btnCancel->value(1);
  EXPECT_EQ(control->PollButtons(-1), 47);
}

// ------------------------------------------------------------- main-loop helpers

TEST_F(PanelWindows, APickedPredefinedPositionIsCopiedIntoThePositionFields) {
  SetupWindow& s = *setup;
  s.chcPosition->clear();
  s.chcPosition->add("Alder Field");
  s.chcPosition->add("Birch Strip");
  s.chcPosition->add("Cedar Point");
  s.chcPosition->value(0);
  // Each entry's fields run: latitude degrees, minutes, seconds, hundredths, longitude in the same
  // four parts, then heading; the signs give the hemisphere, and the counters expect the parts
  // without sign.
  AIRPORT list[3];
  list[0] = {52, 13, 30, 50, 21, 1, 2, 3, 120.0};
  list[1] = {-52, -30, -10, -5, -13, -24, 0, 0, -75.0};
  list[2] = {0, -30, -15, 0, 0, 0, 45, 9, 10.0};  // under one degree: S and E kept
  struct Case {
    const char* name;
    int pick;
    bool round_on;
    bool copied;
    int n, lat[4], e, lon[4];
    double heading;
  };
  // "not picked" keeps the start values (latitude 89, S and E set); "round button off" picks the
  // first entry but copies nothing, so the fields keep the previous case's values.
  const Case cases[] = {
      {"not picked: nothing", -1, true, false, 0, {89, 0, 0, 0}, 1, {0, 0, 0, 0}, 0},
      {"north-east", 0, true, true, 1, {52, 13, 30, 50}, 1, {21, 1, 2, 3}, 120},
      {"south-west", 1, true, true, 0, {52, 30, 10, 5}, 0, {13, 24, 0, 0}, -75},
      {"under one degree", 2, true, true, 0, {0, 30, 15, 0}, 1, {0, 0, 45, 9}, 10},
      {"round button off", 0, false, false, 0, {0, 30, 15, 0}, 1, {0, 0, 45, 9}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.btnPredefined->value(c.round_on ? 1 : 0);
    if (c.pick >= 0) {
      const char* names[] = {"Alder Field", "Birch Strip", "Cedar Point"};
      s.chcPosition->value(c.pick == 0 ? 1 : 0);  // so the pick is a change
      s.chcPosition->clear_changed();
      // The item is chosen by its label, as a user's pick would be.
      ASSERT_TRUE(tarn_gui_test::pick_menu(s.chcPosition, names[c.pick]));
      EXPECT_TRUE(s.chcPosition->changed());  // the pick keeps its mark
    }
    // The return value tells whether anything was copied into the fields.
    EXPECT_EQ(setup_copy_predefined_position(s, list, 3), c.copied);
    EXPECT_EQ(s.btnN->value(), c.n);
    // N and S are always opposite after the call, as are E and W.
    EXPECT_EQ(s.btnS->value(), 1 - c.n);
    EXPECT_EQ(s.btnE->value(), c.e);
    EXPECT_EQ(s.btnW->value(), 1 - c.e);
    const Fl_Counter* lat[] = {s.cntLatDeg, s.cntLatMin, s.cntLatSec, s.cntLatHdr};
    const Fl_Counter* lon[] = {s.cntLonDeg, s.cntLonMin, s.cntLonSec, s.cntLonHdr};
    for (int i = 0; i < 4; ++i) {
      // The counters hold the magnitudes: -52 in the list shows as 52 with S set.
      EXPECT_EQ(lat[i]->value(), c.lat[i]) << i;
      EXPECT_EQ(lon[i]->value(), c.lon[i]) << i;
    }
    EXPECT_EQ(s.sldHeading->value(), c.heading);
  }
  // The mark stays, so the entry is copied again on every pass while on.
  s.btnPredefined->value(1);
  // The last case picked the first entry, so a second copy overwrites the 7 with that entry's 52.
  s.cntLatDeg->value(7);
  EXPECT_TRUE(setup_copy_predefined_position(s, list, 3));
  EXPECT_EQ(s.cntLatDeg->value(), 52);
  // An index outside the list copies nothing.
  EXPECT_FALSE(setup_copy_predefined_position(s, list, 0));
  // A null list copies nothing either.
  EXPECT_FALSE(setup_copy_predefined_position(s, nullptr, 3));
}

TEST(DmsSign, TheFirstNonZeroPartGivesTheHemisphere) {
  struct Case {
    // sign is -1, 0 or 1, decided by the first non-zero of degrees, minutes, seconds and
    // hundredths.
    int d, m, s, h, sign;
  };
  // e.g. {0, -30, 0, 0} gives -1 because the degrees are zero and the minutes are negative; all
  // zero gives 0.
  const Case cases[] = {
      {52, 13, 30, 50, 1}, {-52, -13, 0, 0, -1}, {0, -30, 0, 0, -1}, {0, 0, 0, 7, 1},
      {0, 0, 0, 0, 0},     {0, 0, -1, -99, -1},  {1, 0, 0, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(dms_sign(c.d, c.m, c.s, c.h), c.sign) << c.d << " " << c.m;
}

TEST_F(PanelWindows, AltitudeAndAirspeedFollowTheShownSide) {
  SetupWindow& s = *setup;
  Fl_Double_Window tab(200, 80, "simulation tab stand-in");
  Fl_Value_Slider tab_airspeed(10, 10, 180, 20);
  Fl_Value_Slider tab_altitude(10, 40, 180, 20);
  tab.end();
  // Bounds equal to the setup window's airspeed (0 to 10000) and altitude (0 to 220000) sliders.
  tab_airspeed.bounds(0, 10000);
  tab_altitude.bounds(0, 220000);
  tab_airspeed.value(180);
  tab_altitude.value(1200);
  // Hidden setup window: the tab is the source.
  setup_sync_with_tab(s, &tab_airspeed, &tab_altitude);
  EXPECT_EQ(s.sldAirspeed->value(), 180);
  EXPECT_EQ(s.sldAltitude->value(), 1200);
  // Shown: the window is the source.
  ASSERT_TRUE(tarn_gui_test::show_and_wait(s.window));
  s.sldAirspeed->value(95);
  s.sldAltitude->value(300);
  // While the window is shown, its 95 and 300 are copied out into the tab's sliders.
  setup_sync_with_tab(s, &tab_airspeed, &tab_altitude);
  EXPECT_EQ(tab_airspeed.value(), 95);
  EXPECT_EQ(tab_altitude.value(), 300);
  // Once hidden again, the tab is the source, so its 222 comes back into the window.
  s.Hide();
  tarn_gui_test::pump(2);
  tab_airspeed.value(222);
  setup_sync_with_tab(s, &tab_airspeed, &tab_altitude);
  EXPECT_EQ(s.sldAirspeed->value(), 222);
}

// ------------------------------------------------------------- readouts

TEST_F(PanelWindows, ReadoutsAndSettingsOutsideTheirRangesAreShownAsGiven) {
  EnvironmentWindow& e = *environment;
  // ISA at 11 000 m: 216.65 K; winds of either sign; a configured wind-shear
  // height below its slider's range.
  const double t11000 = 216.65 - 273.15;
  struct Case {
    const char* name;
    Fl_Valuator* widget;
    double value;
  };
  const Case cases[] = {
      {"temperature at 11000 m", e.inpCurTemperature, t11000},
      {"pressure above the range", e.inpCurPressure, 1.5e6},
      {"density above the range", e.outDensity, 3.1},
      {"wind x negative", e.outWind[0], -12.5},
      {"wind z negative", e.outWind[2], -0.75},
      {"WS height 0", e.sldWsHeight, 0},
      {"sea-level temperature below 0", e.inpTemperature, -20},
      {"gear % of the control window", control->outGear, 140},
      {"setup altitude above the range", setup->sldAltitude, 250000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each value lies outside its widget's bounds (e.g. 1.5e6 above the pressure input's 1000000,
    // 140 above the gear readout's 100) and must read back unchanged, with no clamping.
    c.widget->value(c.value);
    EXPECT_DOUBLE_EQ(c.widget->value(), c.value);
  }
  // The text shown: the value with the step's decimals, not a limit.
  char text[128];
  e.outWind[0]->format(text);
  EXPECT_STREQ(text, "-12.5");
  // The input's text shows two decimals because its step is 0.01.
  EXPECT_STREQ(e.inpCurTemperature->input.value(), "-56.50");
  e.sldWsHeight->format(text);
  // Step 1 gives no decimals, and 0 is shown even though the slider's lower bound is 500.
  EXPECT_STREQ(text, "0");
  ASSERT_TRUE(tarn_gui_test::show_and_wait(e.window));
  save_shot(tarn_gui_test::read_window(e.window), "environment_window_readouts.png");
  EXPECT_DOUBLE_EQ(e.inpCurTemperature->value(), t11000);  // drawing changed nothing
  EXPECT_DOUBLE_EQ(e.sldWsHeight->value(), 0);
}

TEST_F(PanelWindows, GearLightsAndTouchdownLightUpWhenSet) {
  ControlWindow& c = *control;
  ASSERT_TRUE(tarn_gui_test::show_and_wait(c.window));
  const IMAGE off = tarn_gui_test::read_widget(c.btnGearLight[0]);
  // With a tolerance of 60, every pixel of an unlit light is unlike pure red.
  EXPECT_EQ(tarn_gui_test::count_unlike(off, 255, 0, 0, 60), off.w * off.h);  // no red
  for (Fl_Button* b : c.btnGearLight) b->value(1);
  c.btnTouchdown->value(1);
  // The flaps dial and readout are moved as well, so the saved picture also shows them away from
  // their start values.
  c.dialFlaps->value(-160);
  c.outFlaps->value(50);
  c.window->redraw();
  tarn_gui_test::pump(3);
  const IMAGE lit = tarn_gui_test::read_widget(c.btnGearLight[2]);
  // Fewer than half of the pixels are unlike red, so the third light, now lit, is mostly red.
  EXPECT_LT(tarn_gui_test::count_unlike(lit, 255, 0, 0, 60), lit.w * lit.h / 2);  // mostly red
  save_shot(tarn_gui_test::read_window(c.window), "control_window_lit.png");
}

}  // namespace
