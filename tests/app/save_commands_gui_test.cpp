// The menu's save commands in the application: a save that fails (here onto
// a read-only file) shows an alert naming the file and the system's reason,
// keeps the old file as it was and says so in the status bar until a save
// succeeds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;

namespace {

class SaveCommandsTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    tarn_app_test::make_project_folders(tarn_test::home());
    data_ = tarn_test::make_temp_dir("save_commands") + "/light/";
    fs::copy(std::string(TARN_SOURCE_DIR) + "/data/light", data_, fs::copy_options::recursive);
  }
  // Carries out the command with the chooser answering path (none: no
  // chooser); the alerts it gave.
  static std::vector<std::string> Command(APP_RUN& app, int code, const std::string& path) {
    tarn_test::ui().Clear();
    if (!path.empty()) {
      CHOOSER_ANSWER answer;
      answer.outcome = CHOOSER_ANSWER::CHOSEN;
      answer.path = path;
      tarn_test::ui().chooser_answers.push_back(answer);
    }
    app->PostCommand(code);
    app.Passes(1);
    std::vector<std::string> alerts;
    for (const auto& e : tarn_test::ui().Of("alert")) alerts.push_back(e.text);
    return alerts;
  }
  std::string data_;
};

TEST_F(SaveCommandsTest, AFailedSaveShowsAnAlertNamingTheFileAndTheStatusBarSaysSo) {
  APP_RUN app({"Saves", data_});
  app.Passes(1);
  ASSERT_EQ(app->iDataLoaded, 1);
  const std::string out = tarn_test::make_temp_dir("save_out");
  const std::string text_folder = out + "/text/";
  struct CASE {
    const char* what;
    int code;
    std::string chosen;     // the chooser's answer ("" for none)
    std::string read_only;  // the file made read-only beforehand
    std::string alert;      // the alert's first line
  };
  const CASE cases[] = {
      {"Save data as TXT", CMD_SAVE_TXT_DATA, text_folder, text_folder + "gmas.cfg",
       "The aircraft data could not be saved to " + text_folder + ":"},
      {"Save data as XML", CMD_SAVE_XML_DATA, out + "/light.xml", out + "/light.xml",
       "The aircraft data could not be saved to " + out + "/light.xml:"},
      {"Save FCS data", CMD_SAVE_FCS_DATA, "", std::string(app->pConfig->DataDir) + "controls.cfg",
       "The control data could not be saved to " + std::string(app->pConfig->DataDir) + "controls.cfg:"},
  };
  ASSERT_TRUE(fs::create_directories(text_folder));
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string old = "# kept as it was\n";
    ASSERT_TRUE(tarn_test::write_file(c.read_only, old));
    ASSERT_EQ(chmod(c.read_only.c_str(), 0444), 0);
    const std::vector<std::string> alerts = Command(app, c.code, c.chosen);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], c.alert + "\n" + c.read_only + ": the file is read-only");
    EXPECT_EQ(tarn_test::read_file(c.read_only), old);
    EXPECT_NE(std::string(app->cStatusText).find("Not saved: " + c.read_only + ": the file is read-only"), std::string::npos)
        << app->cStatusText;
  }
  // The files before the refused one were written whole.
  EXPECT_NE(tarn_test::read_file(text_folder + "controls.cfg").find("# Control data"), std::string::npos);

  // A save that succeeds takes the note away.
  const std::vector<std::string> alerts = Command(app, CMD_SAVE_XML_DATA, out + "/written.xml");
  EXPECT_TRUE(alerts.empty());
  EXPECT_NE(tarn_test::read_file(out + "/written.xml").find("<root"), std::string::npos);
  EXPECT_EQ(std::string(app->cStatusText).find("Not saved"), std::string::npos) << app->cStatusText;
}

}  // namespace
