// The Output menu's saves after a grid analysis in the application: a save
// the user asked for that fails shows an alert naming the file and the
// reason, and the text and XML forms of the same save give the same
// verdict; the automatic save of command-line data writes one line per file
// it could not save.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Value_Input.H>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "criteria_charts/stability_group.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;

namespace {

class ResultSavingTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    previous_ = fs::current_path();
    // The automatic save writes below the working folder.
    work_ = tarn_test::make_temp_dir("save_work");
    fs::current_path(work_);
    tarn_app_test::make_project_folders(tarn_test::home());
    data_ = tarn_test::make_temp_dir("save_data") + "/light/";
    fs::copy(std::string(TARN_SOURCE_DIR) + "/data/light", data_, fs::copy_options::recursive);
  }
  void TearDown() override {
    fs::current_path(previous_);
    tarn_gui_test::GuiTest::TearDown();
  }
  // Loads the light sample (one aerodynamic set) and analyses two airspeeds
  // at one altitude; the results holder then has set 1 only.
  static void Analyse(APP_RUN& app) {
    app.Passes(1);
    ASSERT_EQ(app->iDataLoaded, 1);
    app->PostCommand(CMD_EIGENVALUES);
    app.Passes(1);
    StabilityGroup& g = *app->pMainWindow->stability_group;
    g.v_min->value(60);
    g.v_max->value(65);
    g.v_step->value(5);
    g.h_min->value(1000);
    g.h_max->value(1000);
    g.h_step->value(0);
    g.start->value(1);
    app.Passes(1);
    ASSERT_NE(app->StabOut1, nullptr);
  }
  // The save command code with the chooser answering path; the alerts it
  // gave.
  static std::vector<std::string> Save(APP_RUN& app, int code, const std::string& path) {
    tarn_test::ui().Clear();
    CHOOSER_ANSWER answer;
    answer.outcome = CHOOSER_ANSWER::CHOSEN;
    answer.path = path;
    tarn_test::ui().chooser_answers.push_back(answer);
    app->OnSaveCommand(code);
    std::vector<std::string> alerts;
    for (const auto& e : tarn_test::ui().Of("alert")) alerts.push_back(e.text);
    return alerts;
  }
  fs::path previous_;
  std::string work_, data_;
};

TEST_F(ResultSavingTest, AFailedSaveShowsAnAlertNamingTheFileAndBothFormsGiveOneVerdict) {
  APP_RUN app({"Saves", data_});
  Analyse(app);
  // Pairs of the same save in both forms. The selection takes the
  // stability results of both sets while only the first was computed.
  app->pConfig->iSet_1 = app->pConfig->iSet_2 = 1;
  app->pConfig->iStab_1 = app->pConfig->iStab_2 = 1;
  struct PAIR {
    const char* what;
    int text, xml;
  };
  const PAIR pairs[] = {
      {"selected results", CMD_SAVE_SELECTED_TXT, CMD_SAVE_SELECTED_XML},
      {"full results", CMD_SAVE_ALL_TXT, CMD_SAVE_ALL_XML},
      {"stability results", CMD_SAVE_STABILITY_TXT, CMD_SAVE_STABILITY_XML},
  };
  int index = 0;
  for (const PAIR& p : pairs) {
    SCOPED_TRACE(p.what);
    for (bool read_only : {false, true}) {
      SCOPED_TRACE(read_only ? "read-only file" : "new file");
      std::vector<std::string> alerts[2];
      for (int form = 0; form < 2; ++form) {
        // The chooser gives the extension its filter names.
        const std::string file = work_ + "/save" + std::to_string(index++) + (form == 0 ? ".TXT" : ".XML");
        if (read_only) {
          ASSERT_TRUE(tarn_test::write_file(file, "kept\n"));
          ASSERT_EQ(chmod(file.c_str(), 0444), 0);
        }
        alerts[form] = Save(app, form == 0 ? p.text : p.xml, file);
        if (read_only) {
          ASSERT_EQ(alerts[form].size(), 1u);
          EXPECT_EQ(alerts[form][0],
                    "The results could not be saved to " + file + ":\n" + file + ": is read-only");
          EXPECT_EQ(tarn_test::read_file(file), "kept\n");
        } else {
          EXPECT_TRUE(alerts[form].empty()) << alerts[form][0];
          EXPECT_NE(tarn_test::read_file(file).find(form == 0 ? "STABILITY" : "Stability"), std::string::npos);
        }
      }
      EXPECT_EQ(alerts[0].size(), alerts[1].size());
    }
  }
}

// Output -> "Save all results as TXT": the file written is the one named.
// "r.txt" stays "r.txt" (the filter says "*.TXT"), "r" gets the filter's
// ".TXT", and nothing else appears in the folder. The name proposed keeps
// its own ".txt".
TEST_F(ResultSavingTest, ASaveWritesTheFileThePersonNamed) {
  APP_RUN app({"Names", data_});
  Analyse(app);
  const std::string folder = work_ + "/named";
  ASSERT_TRUE(fs::create_directories(folder));
  for (const char* typed : {"/r.txt", "/r"}) {
    const std::vector<std::string> alerts = Save(app, CMD_SAVE_ALL_TXT, folder + typed);
    EXPECT_TRUE(alerts.empty()) << typed << ": " << alerts[0];
    ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
    const std::string proposed = tarn_test::ui().chooser_requests[0].preset_file;
    EXPECT_EQ(proposed.substr(proposed.size() - 4), ".txt") << proposed;
    EXPECT_TRUE(tarn_test::ui().Of("choice").empty()) << typed;
  }
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(folder)) written.push_back(entry.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"r.TXT", "r.txt"}));
  for (const char* name : {"/r.txt", "/r.TXT"})
    EXPECT_NE(tarn_test::read_file(folder + name).find("STABILITY"), std::string::npos) << name;
}

TEST_F(ResultSavingTest, TheAutomaticSaveWritesOneLinePerFileItCouldNotSave) {
  // Both fixed files taken by folders: neither can be written.
  ASSERT_TRUE(fs::create_directories(work_ + "/out/tarn_out.txt"));
  ASSERT_TRUE(fs::create_directories(work_ + "/out/tarn_out.xml"));
  APP_RUN app({"Auto", data_});
  tarn_test::ui().Clear();
  Analyse(app);  // the automatic save follows the analysis in its pass
  EXPECT_EQ(app->iStabDone, 0);
  const std::string log = tarn_test::read_file(tarn_app_test::user_file("TARN.err"));
  for (const char* file : {"./out/tarn_out.txt", "./out/tarn_out.xml"}) {
    const std::string line = std::string("TARN: the results could not be saved to ") + file + ": " + file +
                             ": is a folder, not a regular file\n";
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // Nothing the user asked for failed: no alert but the analysis' own.
  for (const auto& e : tarn_test::ui().Of("alert")) EXPECT_EQ(e.text.find("could not be saved"), std::string::npos);
}

}  // namespace
