// Number fields of TARN's tabs and dialogs typed as a person types them,
// key by key, and left with Tab: a value beyond the field's bounds is
// refused with an alert that names the field, and the field keeps the value
// it had; none takes it, and none caps it in silence. A value at the bound
// is taken. The recording dialog's length is the field that took 40000 and
// recorded 36000.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Input.H>

#include <functional>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "analysis/tabs/envelope_group.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/turn_group.h"
#include "panels/check_data_window.h"
#include "panels/command_codes.h"
#include "panels/environment_window.h"
#include "panels/flight_record.h"
#include "panels/interpolation_window.h"
#include "panels/margin_group.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_gui_test::KEYBOARD;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

class NumberFieldBounds : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    tarn_app_test::make_project_folders(tarn_test::home());
    app_.reset(new APP_RUN({"F-16 sample", kF16}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));
  }
  void TearDown() override { app_.reset(); }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }

  // Clicks into the field, types text key by key (every key shows in the
  // field and changes no value) and leaves the field with Tab.
  void Type(KEYBOARD& keys, Fl_Value_Input* field, const std::string& text) {
    keys.FocusOn(field->window());
    tarn_gui_test::click_widget(field);
    keys.Run(1);
    ASSERT_EQ(Fl::focus(), &field->input);
    const double before = field->value();
    ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
    for (size_t i = 0; i < text.size(); ++i) {
      ASSERT_NO_FATAL_FAILURE(keys.Press(static_cast<unsigned char>(text[i])));
      EXPECT_EQ(std::string(field->input.value()), text.substr(0, i + 1));
      EXPECT_EQ(field->value(), before) << "while typing";
    }
    ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Tab));
  }

  std::unique_ptr<APP_RUN> app_;
};

// The number fields of the Envelope, Turn and Range tabs show every
// character typed, and text that is not one decimal number is refused
// whole - not read as 25, 16 or 1000 from the characters a filter let
// through - with an alert that names the field as the tab shows it (the
// roll angles' labels are drawn in the symbol font: φ1, not "j1").
TEST_F(NumberFieldBounds, TabFieldsRefuseTextThatIsNotOneNumber) {
  MainWindow& w = win();
  struct CASE {
    const char* name;  // the field as its alert names it
    Fl_Value_Input* field;
    Fl_Group* tab;
  };
  const CASE cases[] = {
      {"\xCF\x86" "1", w.turn_group->phi[0], w.turn_tab},
      {"Vmin [m/s]", w.range_group->v_min, w.range_tab},
      {"H min [m]", w.range_group->h_min, w.range_tab},
      {"Altitude step [m]", w.envelope_group->altitude_step, w.envelope_tab},
  };
  KEYBOARD keys([this] { app().Pass(); });
  for (const CASE& c : cases) {
    w.ShowTab(c.tab);
    tarn_gui_test::pump(3);
    app().Pass();
    ASSERT_TRUE(c.field->active_r()) << c.name;
    const double kept = c.field->value();
    for (const char* text : {"2,5", "0x10", "1e3x", "12 5"}) {
      SCOPED_TRACE(std::string(c.name) + " <- " + text);
      tarn_test::ui().Clear();
      ASSERT_NO_FATAL_FAILURE(Type(keys, c.field, text));
      keys.Run(2);
      const auto alerts = tarn_test::ui().Of("alert");
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0].text.rfind(std::string(c.name) + ": \"" + text + "\" is refused", 0), 0u)
          << alerts[0].text;
      EXPECT_EQ(c.field->value(), kept);
    }
    // One number is taken.
    tarn_test::ui().Clear();
    ASSERT_NO_FATAL_FAILURE(Type(keys, c.field, "50"));
    keys.Run(2);
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
    EXPECT_EQ(c.field->value(), 50.0) << c.name;
  }
}

TEST_F(NumberFieldBounds, AValueBeyondTheBoundIsRefusedWithAnAlertAndTheFieldKeepsItsValue) {
  MainWindow& w = win();
  struct CASE {
    const char* name;                    // the field as its alert names it
    std::function<Fl_Value_Input*()> field;
    std::function<void()> show;          // shows the tab or window that holds it
    const char* beyond;                  // typed: beyond a bound
    const char* at_bound;                // typed: the bound itself, taken
    double bound;
  };
  const auto show_window = [](Fl_Double_Window* window) {
    return [window] { ASSERT_TRUE(tarn_gui_test::show_and_wait(window)); };
  };
  const auto show_tab = [&w](Fl_Group* tab) {
    return [&w, tab] {
      w.ShowTab(tab);
      tarn_gui_test::pump(3);
    };
  };
  const CASE cases[] = {
      {"length of recording", [&] { return w.record_length; }, show_window(w.record_window), "40000", "36000",
       FLIGHT_RECORD::kCsvRows},
      {"length of recording", [&] { return w.record_length; }, show_window(w.record_window), "0", "1", 1},
      {"start of recording [s]", [&] { return w.record_start; }, show_window(w.record_window), "-5", "0", 0},
      {"Set altitude [m]", [&] { return w.altitude_input; }, show_window(w.altitude_window), "25000", "20000",
       20000},
      {"Air temperature [C]", [&] { return app().pEnvWindow->inpTemperature; },
       show_window(app().pEnvWindow->window), "150", "-20", -20},
      {"Angle of attack range", [&] { return w.margin_group->alfa_min; }, show_tab(w.margins_tab), "200", "-180",
       -180},
  };
  KEYBOARD keys([this] { app().Pass(); });
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " <- " + c.beyond);
    ASSERT_NO_FATAL_FAILURE(c.show());
    app().Pass();
    Fl_Value_Input* field = c.field();
    ASSERT_TRUE(field->active_r());
    const double kept = field->value();
    char kept_text[64];
    field->format(kept_text);

    tarn_test::ui().Clear();
    ASSERT_NO_FATAL_FAILURE(Type(keys, field, c.beyond));
    keys.Run(2);
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u) << "no alert for " << c.beyond;
    EXPECT_EQ(alerts[0].text.rfind(c.name, 0), 0u) << alerts[0].text;
    EXPECT_NE(alerts[0].text.find(std::string("\"") + c.beyond + "\" is refused"), std::string::npos)
        << alerts[0].text;
    EXPECT_EQ(field->value(), kept);
    EXPECT_STREQ(field->input.value(), kept_text);

    tarn_test::ui().Clear();
    ASSERT_NO_FATAL_FAILURE(Type(keys, field, c.at_bound));
    keys.Run(2);
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty()) << c.at_bound;
    EXPECT_EQ(field->value(), c.bound);
    field->window()->hide();
    if (field->window() != w.main_window) tarn_gui_test::pump(2);
  }

  // The length taken is the length recorded: OK stores it and the record's
  // tables take as many rows.
  tarn_test::ui().Clear();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.record_window));
  Fl_Value_Input* length = w.record_length;
  const double before = length->value();
  ASSERT_NO_FATAL_FAILURE(Type(keys, length, "40000"));
  tarn_gui_test::click_widget(w.record_ok);
  keys.Run(3);
  EXPECT_EQ(tarn_test::ui().Of("alert").size(), 1u);
  EXPECT_EQ(app().pConfig->MaxNumberOfRows, before) << "the value before the refused entry";
  EXPECT_EQ(app().pFlightRecord->ConfiguredRows(), app().pConfig->MaxNumberOfRows);
}

}  // namespace
