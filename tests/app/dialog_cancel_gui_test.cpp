// The dialogs and settings windows of the application that Escape and the
// close box cancel, driven as a person drives them: a field clicked, text
// typed key by key through the X server, then Escape, the close box (the
// window manager's close request) or a click on "Cancel". Each way is the
// same Cancel, and one press of Escape is enough whatever the field holds
// (a number within the bounds, one beyond them, text that is no number yet
// such as "1e" or "-"): the window hides, the setting stored keeps its
// value, nothing typed is judged (no alert), and the window opened again
// shows the stored value.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/tarn_config.h"
#include "panels/check_data_window.h"
#include "panels/command_codes.h"
#include "panels/environment_window.h"
#include "panels/interpolation_window.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

// One window and the field typed into. A number field's stored setting is
// a number (compared with the field's value, the field's text being its
// value's); a text field's is a text.
struct WINDOW_ROW {
  const char* name;
  std::function<void()> open;
  Fl_Window* window;
  Fl_Button* cancel;
  Fl_Input* typed_into;  // the text that the keys reach
  Fl_Value_Input* number;  // null for a text field
  std::function<double()> stored_number;
  std::function<std::string()> stored_text;
  // Typed, each in its turn: one the field takes, ones it refuses.
  std::vector<std::string> entries;
};

enum CLOSE { ESCAPE, CLOSE_BOX, CANCEL };
const char* const kCloseNames[] = {"Escape", "close box", "Cancel"};

class DialogCancel : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    tarn_app_test::make_project_folders(tarn_test::home());
    app_.reset(new APP_RUN({"Sample", kF16}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    tarn_test::ui().Clear();
  }
  void TearDown() override { app_.reset(); }
  TARN_MAIN& app() { return **app_; }
  std::unique_ptr<APP_RUN> app_;
};

TEST_F(DialogCancel, EscapeTheCloseBoxAndCancelKeepTheStoredSettingAndShowItAgain) {
  MainWindow& w = *app().pMainWindow;
  TARN_config& c = *app().pConfig;
  tarn_gui_test::KEYBOARD keys([&] { app().Pass(); });
  auto pick = [&](const char* path) {
    return [&w, path] { ASSERT_TRUE(tarn_gui_test::pick_menu(w.menu_bar, path)); };
  };

  // The test flight's control inputs are used only with a control
  // disturbance: stored as such, and the dialog filled from the store.
  c.TestType = 1;
  c.StartCtrlTime = 2.5;
  app().PostCommand(CMD_TEST_FLIGHT_CANCEL);
  app().Pass();
  ASSERT_TRUE(w.test_start_time->active_r());
  c.StartRecordingTime = 12;
  app().PostCommand(CMD_RECORDING_CANCEL);
  app().Pass();

  CheckDataWindow& check = *app().pCheckDataWindow;
  const int ybeta = check_data_config_index(0);
  ASSERT_GE(ybeta, 0);
  InterpolationWindow& interpolation = *app().pInterpWindow;
  ASSERT_EQ(interpolation.set_buttons[0]->value(), 1);
  Fl_Value_Input* airspeed_degree = dynamic_cast<Fl_Value_Input*>(interpolation.degrees->child(0));
  ASSERT_NE(airspeed_degree, nullptr);
  EnvironmentWindow& environment = *app().pEnvWindow;

  const WINDOW_ROW rows[] = {
      {"Test flight options", pick("Options/Test flight parameters ..."), w.test_window, w.test_cancel,
       &w.test_start_time->input, w.test_start_time, [&] { return c.StartCtrlTime; }, nullptr, {"42", "250", "1e"}},
      {"Flight recording", pick("Options/Recording ..."), w.record_window, w.record_cancel, &w.record_start->input,
       w.record_start, [&] { return c.StartRecordingTime; }, nullptr, {"31", "-5", "-"}},
      {"Check data options", pick("Aircraft/Check data options ..."), check.window, check.cancel_button,
       &check.Field(0, 0)->input, check.Field(0, 0), [&] { return c.Analyser[ybeta].min; }, nullptr, {"-7", "99", "999", "1e"}},
      {"Interpolation options", pick("Aircraft/Data interpolation options ..."), interpolation.window,
       interpolation.cancel_button, &airspeed_degree->input, airspeed_degree,
       [&] { return static_cast<double>(c.DATA_degr[0]); }, nullptr, {"2", "9", "-"}},
      {"Environment", [&] { app().PostCommand(CMD_ENVIRONMENT); }, environment.window, environment.btnCancel,
       &environment.inpTemperature->input, environment.inpTemperature, [&] { return c.Temperature; }, nullptr,
       {"31", "500", "99999", "-."}},
      {"Altitude for range and performance", pick("Performance/Altitude for range and endurance ..."),
       w.altitude_window, w.altitude_cancel, &w.altitude_input->input, w.altitude_input,
       [&] { return static_cast<double>(w.saved_altitude); }, nullptr, {"9000", "25000", "-"}},
      {"Files location", pick("Options/Files location ..."), w.files_window, w.files_cancel, w.files_data_dir,
       nullptr, nullptr, [&] { return std::string(c.DataDir); }, {"/typed/folder/"}},
  };

  for (const WINDOW_ROW& row : rows) {
    const double number_before = row.number ? row.stored_number() : 0;
    const std::string text_before = row.number ? "" : row.stored_text();
    auto open = [&] {
      ASSERT_NO_FATAL_FAILURE(row.open());
      keys.Run(1);
      ASSERT_TRUE(tarn_gui_test::show_and_wait(row.window));
      keys.FocusOn(row.window);
    };
    auto shows_stored = [&] {
      if (row.number) {
        EXPECT_EQ(row.number->value(), number_before);
        char shown[64];
        row.number->format(shown);
        EXPECT_STREQ(row.number->input.value(), shown);
      } else {
        EXPECT_EQ(row.typed_into->value(), text_before);
      }
    };
    for (const std::string& entry : row.entries) {
      for (int tab = 0; tab < 2; ++tab) {
        // An entry beyond the bounds finished with Tab is refused at once
        // (an alert of its own), before any Cancel.
        if (tab && &entry != &row.entries.front()) continue;
        for (CLOSE close : {ESCAPE, CLOSE_BOX, CANCEL}) {
          SCOPED_TRACE(std::string(row.name) + ": \"" + entry + "\"" + (tab ? " and Tab, " : ", ") +
                       kCloseNames[close]);
          tarn_test::ui().Clear();
          ASSERT_NO_FATAL_FAILURE(open());
          shows_stored();
          ASSERT_TRUE(row.typed_into->active_r());
          tarn_gui_test::click_widget(row.typed_into);
          keys.Run(1);
          ASSERT_EQ(Fl::focus(), row.typed_into);
          ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
          for (char ch : entry) ASSERT_NO_FATAL_FAILURE(keys.Press(static_cast<unsigned char>(ch)));
          ASSERT_EQ(row.typed_into->value(), entry);
          if (tab) {
            ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Tab));
            if (row.number) {
              ASSERT_EQ(row.number->value(), std::stod(entry));
            }
          }
          if (close == ESCAPE) {
            ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Escape));
            ASSERT_FALSE(row.window->shown()) << "one Escape closes the window";
          }
          if (close == CLOSE_BOX) tarn_gui_test::click_close_box(row.window);
          if (close == CANCEL) tarn_gui_test::click_widget(row.cancel);
          ASSERT_TRUE(tarn_gui_test::pump_until([&] {
            app().Pass();
            return !row.window->shown();
          }));
          keys.Run(2);
          EXPECT_TRUE(tarn_test::ui().Of("alert").empty()) << tarn_test::ui().Of("alert")[0].text;
          if (row.number)
            EXPECT_EQ(row.stored_number(), number_before);
          else
            EXPECT_EQ(row.stored_text(), text_before);
          ASSERT_NO_FATAL_FAILURE(open());
          shows_stored();
          row.window->hide();
          keys.Run(2);
        }
      }
    }
  }
}

// Every number field of these windows, in the window's order.
void number_fields(Fl_Group* group, std::vector<Fl_Value_Input*>& fields) {
  for (int i = 0; group && i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (Fl_Value_Input* field = dynamic_cast<Fl_Value_Input*>(child))
      fields.push_back(field);
    else
      number_fields(child->as_group(), fields);
  }
}

// A field shows its value in one format, its own (the step gives the
// decimals), from the window's first opening on: a value never set since
// the field was built ("0" in a field of tenths) reads as a Cancel shows it.
TEST_F(DialogCancel, NumberFieldsShowOneFormatOnTheFirstOpeningAndAfterACancel) {
  MainWindow& w = *app().pMainWindow;
  tarn_gui_test::KEYBOARD keys([&] { app().Pass(); });
  auto pick = [&](const char* path) {
    return [&w, path] { ASSERT_TRUE(tarn_gui_test::pick_menu(w.menu_bar, path)); };
  };
  struct ROW {
    const char* name;
    std::function<void()> open;
    Fl_Window* window;
    Fl_Button* cancel;
  };
  const ROW rows[] = {
      {"Test flight options", pick("Options/Test flight parameters ..."), w.test_window, w.test_cancel},
      {"Flight recording", pick("Options/Recording ..."), w.record_window, w.record_cancel},
      {"Check data options", pick("Aircraft/Check data options ..."), app().pCheckDataWindow->window,
       app().pCheckDataWindow->cancel_button},
      {"Interpolation options", pick("Aircraft/Data interpolation options ..."), app().pInterpWindow->window,
       app().pInterpWindow->cancel_button},
      {"Environment", [&] { app().PostCommand(CMD_ENVIRONMENT); }, app().pEnvWindow->window,
       app().pEnvWindow->btnCancel},
      {"Altitude for range and performance", pick("Performance/Altitude for range and endurance ..."),
       w.altitude_window, w.altitude_cancel},
  };
  for (const ROW& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Fl_Value_Input*> fields;
    number_fields(row.window, fields);
    ASSERT_FALSE(fields.empty());
    std::vector<std::string> first;
    for (int round = 0; round < 2; ++round) {
      ASSERT_NO_FATAL_FAILURE(row.open());
      keys.Run(1);
      ASSERT_TRUE(tarn_gui_test::show_and_wait(row.window));
      for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(std::string(fields[i]->label() ? fields[i]->label() : "") + " #" + std::to_string(i));
        char shown[64];
        fields[i]->format(shown);
        EXPECT_STREQ(fields[i]->input.value(), shown);
        if (round == 0)
          first.push_back(fields[i]->input.value());
        else
          EXPECT_EQ(first[i], fields[i]->input.value());
      }
      tarn_gui_test::click_widget(row.cancel);
      ASSERT_TRUE(tarn_gui_test::pump_until([&] {
        app().Pass();
        return !row.window->shown();
      }));
      keys.Run(2);
    }
  }
}

}  // namespace
