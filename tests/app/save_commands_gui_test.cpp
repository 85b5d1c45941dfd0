// The menu's save commands in the application: a save that fails (here onto
// a read-only file) shows an alert naming the file and the system's reason,
// keeps the old file as it was and says so in the status bar until a save
// succeeds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "tests/app/app_test_support.h"
#include "tests/app/batch_process.h"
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
  // chooser) and a question, when one is asked, answered with button
  // choice; the alerts it gave.
  static std::vector<std::string> Command(APP_RUN& app, int code, const std::string& path, int choice = 0) {
    tarn_test::ui().Clear();
    tarn_test::ui().choice_answers.push_back(choice);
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
  // (The text folder holds a data file of "another aircraft": the read-only
  // gmas.cfg. Its question is answered "Replace".)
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
    const std::vector<std::string> alerts = Command(app, c.code, c.chosen, 1);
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

// Every file below a folder, by its path below it, with its bytes.
std::map<std::string, std::string> files_below(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = tarn_test::read_file(entry.path().string());
  }
  return files;
}

// The light's results of one condition of a batch run of the data folder.
std::string batch_results(const std::string& data, const std::string& name) {
  const std::string work = tarn_test::make_temp_dir(name + "_work");
  const std::string home = tarn_test::make_temp_dir(name + "_home");
  EXPECT_TRUE(fs::create_directory(work + "/out"));
  EXPECT_TRUE(tarn_test::write_file(work + "/run.txt",
                                    "# one condition\n1000 1000 0\n60 60 0\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\n"
                                    "out/res.txt\n"));
  const tarn_batch_test::RUN run = tarn_batch_test::run_batch({"Folder", data, "1", work + "/run.txt"}, work, home);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0) << run.err;
  // The results without the line of the time they were made.
  std::istringstream in(tarn_test::read_file(work + "/out/res.txt"));
  std::string results, line;
  while (std::getline(in, line)) {
    if (line.rfind("\tCreated at: ", 0) != 0) results += line + "\n";
  }
  return results;
}

// The one-set light saved as a text folder into a copy of the F-16's: the
// question names the folder, and "Cancel" writes nothing; after "Replace"
// the folder holds nothing of the F-16 that a read would take (its second
// set, its grid) and a batch run of it gives the light's own results.
TEST_F(SaveCommandsTest, TheLightSavedOverTheF16FolderReadsBackAsTheLight) {
  const std::string f16 = tarn_test::make_temp_dir("save_over") + "/f16/";
  fs::copy(std::string(TARN_SOURCE_DIR) + "/data/f16", f16, fs::copy_options::recursive);
  const std::map<std::string, std::string> f16_files = files_below(f16);
  {
    APP_RUN app({"Saves", data_});
    app.Passes(1);
    ASSERT_EQ(app->iDataLoaded, 1);
    const std::string question =
        f16 + " holds the data files of another aircraft.\nDo you want to replace them with this aircraft's?";

    EXPECT_TRUE(Command(app, CMD_SAVE_TXT_DATA, f16, 0).empty());
    std::vector<RECORDING_UI::ENTRY> asked = tarn_test::ui().Of("choice");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, question);
    EXPECT_TRUE(files_below(f16) == f16_files) << "\"Cancel\" wrote into the folder";

    EXPECT_TRUE(Command(app, CMD_SAVE_TXT_DATA, f16, 1).empty());
    asked = tarn_test::ui().Of("choice");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, question);
    for (const char* gone : {"aero2.cfg", "aero/aero2.txt", "aero/ctrl2.txt", "aero/alfamax2.txt"})
      EXPECT_FALSE(fs::exists(f16 + gone)) << gone;
    EXPECT_EQ(tarn_test::read_file(f16 + "grid/grid.inp"), tarn_test::read_file(data_ + "grid/grid.inp"));

    // The folder now holds this aircraft's files: no question again; the
    // light's own folder asks none either.
    EXPECT_TRUE(Command(app, CMD_SAVE_TXT_DATA, f16, 0).empty());
    EXPECT_TRUE(tarn_test::ui().Of("choice").empty());
    EXPECT_TRUE(Command(app, CMD_SAVE_TXT_DATA, data_, 0).empty());
    EXPECT_TRUE(tarn_test::ui().Of("choice").empty());
  }
  // Read back: the light's one set.
  auto back = std::make_unique<TARN_DATA>();
  testing::internal::CaptureStderr();
  const int read = back->ReadTxt(f16.c_str());
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(read, 0);
  EXPECT_EQ(back->Airplane.iAero2, 0);
  const std::string own = batch_results(data_, "light");
  ASSERT_NE(own.find("Results for: "), std::string::npos) << own;
  EXPECT_EQ(batch_results(f16, "saved"), own);
}

}  // namespace
