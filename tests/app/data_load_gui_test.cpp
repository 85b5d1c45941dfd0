// The aircraft data load of a pass and what follows it: both sample
// formats, a folder without aircraft, loads requested during a flight,
// interpolation options, gain files, the grid file name, the range inputs
// and the handlers of each pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Item.H>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "analysis/tarn_output.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "simulation/acf.h"
#include "simulation/lqr_control.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";
const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";
const std::string kF16Xml = std::string(TARN_SOURCE_DIR) + "/data/xml/f16.xml";

const std::vector<std::string> kHandlers = {
    "UpdateInitialConditions", "ControlsToInput",   "UpdateEnvironment", "UpdateStabilityTab",
    "UpdateMarginTab",         "HandleFcsTabs",     "RunEnvelope",       "UpdateEnvelopeChart",
    "RunTurns",                "RunRangeEndurance", "HandleRecording",   "UpdateTestFlight",
    "RefreshDataView",         "UpdatePropulsionTab"};

CHOOSER_ANSWER chosen(const std::string& path) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  return a;
}

// Masses of the elements of a geometry-and-mass file, read here on their
// own: comment lines start with '#', then the eye point, the element
// count, and one line of ten values (mass first) per element.
std::vector<double> element_masses(const std::string& gmas) {
  std::ifstream in(gmas);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  std::vector<double> masses;
  if (lines.size() < 2) return masses;
  const int n = std::atoi(lines[1].c_str());
  for (int i = 0; i < n && 2 + i < static_cast<int>(lines.size()); ++i) {
    masses.push_back(std::atof(lines[2 + i].c_str()));
  }
  return masses;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class DataLoadTest : public tarn_gui_test::GuiTest {
 protected:
  void Start(const std::vector<std::string>& args) {
    log_.clear();
    // The configured data and output folders exist, so no pass asks to
    // create them.
    tarn_app_test::make_project_folders(tarn_test::home());
    app_.reset(new APP_RUN(args));
    app().pHandlerLog = &log_;
  }
  void TearDown() override { app_.reset(); }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  std::unique_ptr<APP_RUN> app_;
  std::vector<std::string> log_;
};

TEST_F(DataLoadTest, BothSampleFormatsLoadInTheFirstPass) {
  struct CASE {
    std::string path;
    int xml;
  } cases[] = {{kF16, 0}, {kF16Xml, 1}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.path);
    Start({"Sample", c.path});
    app().Pass();
    EXPECT_EQ(app().iDataLoaded, 1);
    EXPECT_EQ(app().iXmlData, c.xml);
    ASSERT_NE(app().pTarnData, nullptr);
    const AIRPLANE_DATA& plane = app().pTarnData->Airplane;
    EXPECT_EQ(plane.iAero2, 1);  // the F-16 carries two aerodynamic sets
    EXPECT_EQ(app().pAcfInput->pAirplane, &plane);
    EXPECT_EQ(app().pAnalysis->pAirplane, &plane);
    EXPECT_EQ(app().pAnalysis->pLqr, app().pLqr);
    EXPECT_EQ(app().iReloadData, 0);
    EXPECT_EQ(app().iReloadInterp, 0);
    EXPECT_EQ(log_, kHandlers);
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
    // The result sets carry the names of the aerodynamic sets.
    ASSERT_NE(app().pTarnOut, nullptr);
    EXPECT_STRNE(plane.Aero[0].Info, "");
    EXPECT_STRNE(plane.Aero[1].Info, "");
    EXPECT_STREQ(app().pTarnOut->OutStruct->Out[0].Name, plane.Aero[0].Info);
    EXPECT_STREQ(app().pTarnOut->OutStruct->Out[1].Name, plane.Aero[1].Info);
    // Data loaded: the data menus are active after the pass.
    EXPECT_TRUE(win().mi_aero_data->active());
    EXPECT_TRUE(win().mi_simulation->active());
    EXPECT_TRUE(win().mi_stability->active());
    EXPECT_TRUE(win().mi_performance->active());
    EXPECT_TRUE(win().mi_perf_set->active());
    app_.reset();
  }
}

// Every shipped aircraft loads without a warning or a refusal in the
// diagnostics file.
TEST_F(DataLoadTest, EverySampleLoadsWithoutAWarningInTheDiagnostics) {
  const std::vector<std::string> kWarnings = {"Warning", "warning", "WARNING", "Wrong", "wrong", "Cannot",
                                              "Can not", "cannot", "Error", "error", "refused", "not read"};
  for (const std::string& path : {kF16, kLight, kF16Xml}) {
    SCOPED_TRACE(path);
    Start({"Sample", path});
    app().Pass();
    EXPECT_EQ(app().iDataLoaded, 1);
    app_.reset();
    const std::string err = tarn_test::read_file(user_file("TARN.err"));
    ASSERT_NE(err.find("TARN_MAIN: after read new data\n"), std::string::npos) << err;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
      for (const std::string& w : kWarnings) EXPECT_EQ(line.find(w), std::string::npos) << line;
  }
}

TEST_F(DataLoadTest, RangeInputsStartFromTheSampleMasses) {
  Start({"Sample", kF16});
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  const std::vector<double> masses = element_masses(kF16 + "gmas.cfg");
  ASSERT_FALSE(masses.empty());
  double total = 0;
  for (double m : masses) total += m;
  const AIRPLANE_DATA& plane = app().pTarnData->Airplane;
  EXPECT_NEAR(plane.dMaxTOMass, total, 1e-9 * total);
  EXPECT_NEAR(plane.dFuelMass, 0.15 * total, 1e-9 * total);
  EXPECT_EQ(plane.dFuelReserve, 10.0);  // per cent, as the range tab shows it
  EXPECT_EQ(plane.iEngineType, 1);
  EXPECT_EQ(plane.dSFC, 0.5);
}

TEST_F(DataLoadTest, AFolderWithoutAircraftAlertsAndRunsNoHandlerInThatPass) {
  const std::string empty = tarn_test::make_temp_dir("no_aircraft");
  Start({"Empty", empty});
  tarn_test::ui().Clear();
  app().Pass();
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  // The alert's first line is the load's own; the next says why.
  EXPECT_EQ(alerts[0].text.rfind("Wrong TXT files - Data doesn't exist !!!\n" + empty + "/: ", 0), 0u) << alerts[0].text;
  EXPECT_NE(alerts[0].text.find("gmas.cfg"), std::string::npos) << alerts[0].text;
  EXPECT_EQ(app().iDataLoaded, 0);
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(win().mi_simulation->active());
  log_.clear();
  app().Pass();  // no new request: the handlers run, nothing is loaded again
  EXPECT_EQ(log_, kHandlers);
  EXPECT_EQ(tarn_test::ui().Of("alert").size(), 1u);

  // The same for an unreadable XML file.
  const std::string bad = empty + "/broken.xml";
  ASSERT_TRUE(tarn_test::write_file(bad, "<root><Control>\n"));
  app().cXmlFile = bad;
  app().iXmlData = 1;
  app().PostCommand(CMD_REFRESH_DATA);
  app().Pass();
  log_.clear();
  app().Pass();
  EXPECT_EQ(tarn_test::ui().Of("alert").back().text.rfind("Wrong XML file - Data doesn't exist !!!\n" + bad + ": line 2: ", 0),
            0u)
      << tarn_test::ui().Of("alert").back().text;
  EXPECT_TRUE(log_.empty());
}

// A "controls.cfg" that is there must be read whole: one with a word for a
// number refuses the load, and read again on its own command it leaves the
// values as they were; either way an alert names the file and the line.
// An aircraft whose second set is named but cannot be read whole loads
// with its first set: an alert names the set's file and reason, and the
// second set is offered nowhere; the folder made whole again loads both
// sets. The XML file's second set is taken the same way.
TEST_F(DataLoadTest, ABrokenSecondSetIsNamedInAnAlert) {
  const std::string root = tarn_test::make_temp_dir("second_set");
  const std::string data = root + "/f16/";
  std::filesystem::copy(kF16, data, std::filesystem::copy_options::recursive);
  ASSERT_EQ(std::remove((data + "aero/aero2.txt").c_str()), 0);
  Start({"Second set", data});
  tarn_test::ui().Clear();
  app().Pass();
  auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, "The second aerodynamic set cannot be used:\n" + data +
                                "aero/aero2.txt: missing\nThe aircraft is loaded with its first set only.");
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_EQ(app().pTarnData->Airplane.iAero2, 0);
  EXPECT_STREQ(app().pTarnData->Airplane.Aero[0].Info, "F-16 tables");

  std::filesystem::copy_file(kF16 + "aero/aero2.txt", data + "aero/aero2.txt");
  tarn_test::ui().Clear();
  app().PostCommand(CMD_REFRESH_DATA);
  app().Pass();
  app().Pass();
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_EQ(app().pTarnData->Airplane.iAero2, 1);
  app_.reset();

  // The XML file without its second set's aerodynamic table.
  const std::string xml = root + "/f16.xml";
  std::string text = tarn_test::read_file(kF16Xml);
  const size_t open = text.find("<Table ", text.find("<Aero2 "));
  const size_t close = text.find("</Table>", open);
  ASSERT_NE(close, std::string::npos);
  text.erase(open, close + 8 - open);
  ASSERT_TRUE(tarn_test::write_file(xml, text));
  Start({"Second set", xml});
  tarn_test::ui().Clear();
  app().Pass();
  alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text.rfind("The second aerodynamic set cannot be used:\n" + xml +
                                     ": the second aerodynamic set (root.Aero2) cannot be used (XML error: line ",
                                 0),
            0u)
      << alerts[0].text;
  EXPECT_NE(alerts[0].text.find("The aircraft is loaded with its first set only."), std::string::npos);
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_EQ(app().pTarnData->Airplane.iAero2, 0);
}

TEST_F(DataLoadTest, AControlsFileWithAWordForANumberIsRefusedWithAnAlertNamingIt) {
  const std::string data = tarn_test::make_temp_dir("controls_word") + "/light/";
  std::filesystem::copy(std::string(TARN_SOURCE_DIR) + "/data/light", data, std::filesystem::copy_options::recursive);
  const std::string controls = data + "controls.cfg";
  const std::string good = tarn_test::read_file(controls);
  const std::string line = "-20.000\t 0.000\t# ailerons";
  ASSERT_NE(good.find(line), std::string::npos);
  std::string bad = good;
  bad.replace(bad.find(line), 7, "twenty");
  const int line_number = 1 + static_cast<int>(std::count(good.begin(), good.begin() + static_cast<long>(good.find(line)), '\n'));
  const std::string reason =
      controls + ": line " + std::to_string(line_number) + ": ailerons gearing (A B) twenty is not a number";
  ASSERT_TRUE(tarn_test::write_file(controls, bad));

  Start({"Controls", data});
  tarn_test::ui().Clear();
  app().Pass();
  auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text.rfind("Wrong TXT files - Data doesn't exist !!!\n", 0), 0u) << alerts[0].text;
  EXPECT_NE(alerts[0].text.find("controls.cfg cannot be used (first refusal: " + reason + ")"), std::string::npos)
      << alerts[0].text;
  EXPECT_EQ(app().iDataLoaded, 0);

  // The good file loads; broken again, the command that reads it again
  // keeps the loaded values.
  ASSERT_TRUE(tarn_test::write_file(controls, good));
  app().PostCommand(CMD_REFRESH_DATA);
  app().Pass();
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_EQ(app().pTarnData->Airplane.Ailerons.A, -20.0);
  ASSERT_TRUE(tarn_test::write_file(controls, bad));
  tarn_test::ui().Clear();
  app().PostCommand(CMD_READ_FCS_DATA);
  app().Pass();
  alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, "The control data were not read again:\n" + reason);
  EXPECT_EQ(app().pTarnData->Airplane.Ailerons.A, -20.0);
}

TEST_F(DataLoadTest, RequestsAndChangedOptionsDuringAFlightWaitForIdle) {
  Start({"Sample", kF16});
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  const auto loads = [] { return count_of(tarn_test::read_file(user_file("TARN.err")), "TARN_MAIN: read new data"); };
  ASSERT_EQ(loads(), 1);

  // The executive reports FLY when the refresh request is read.
  app().PostCommand(CMD_REFRESH_DATA);
  app().Pass();
  app().pAcfOutput->iPhase = PHASE_FLY;
  app().Pass();
  EXPECT_EQ(loads(), 1);
  EXPECT_EQ(app().iReloadData, 1);
  app().Pass();  // idle again: the request kept is carried out
  EXPECT_EQ(loads(), 2);
  EXPECT_EQ(app().iReloadData, 0);
  app().Pass();
  EXPECT_EQ(loads(), 2);

  // Changed interpolation options during a flight load in the first idle
  // pass, and the range inputs are not reset.
  app().pTarnData->Airplane.dMaxTOMass = 12345.0;
  app().pTarnData->Airplane.dFuelReserve = 7.0;
  app().PostCommand(CMD_INTERPOLATION_APPLY);
  app().Pass();
  app().pAcfOutput->iPhase = PHASE_FLY;
  app().Pass();
  EXPECT_EQ(loads(), 2);
  EXPECT_EQ(app().iReloadInterp, 1);
  app().Pass();
  EXPECT_EQ(loads(), 3);
  EXPECT_EQ(app().iReloadInterp, 0);
  EXPECT_EQ(app().pTarnData->Airplane.dMaxTOMass, 12345.0);
  EXPECT_EQ(app().pTarnData->Airplane.dFuelReserve, 7.0);
}

TEST_F(DataLoadTest, XmlGainNameStartingWithDollarLoadsNoGains) {
  // The sample XML file names its gain file "$".
  Start({"Sample", kF16Xml});
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_STREQ(app().pTarnData->Airplane.FCS.LQR_Martix, "");
  EXPECT_STREQ(app().pAcfInput->cLqrFile, "");
  EXPECT_EQ(app().iLqrLoaded, 0);
  EXPECT_FALSE(win().mi_save_lqr->active());
}

TEST_F(DataLoadTest, OneAeroSetLeavesThePerformanceSetChoiceOnFirst) {
  Start({"Light", kLight});
  win().mi_perf_set_2->setonly();
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_EQ(app().pTarnData->Airplane.iAero2, 0);
  // Result set 2 keeps the name a new results holder gives it.
  TARN_OUT fresh;
  EXPECT_STREQ(app().pTarnOut->OutStruct->Out[0].Name, app().pTarnData->Airplane.Aero[0].Info);
  EXPECT_STREQ(app().pTarnOut->OutStruct->Out[1].Name, fresh.OutStruct->Out[1].Name);
  EXPECT_FALSE(win().mi_perf_set->active());
  EXPECT_TRUE(win().mi_perf_set_1->value());
  EXPECT_FALSE(win().mi_perf_set_2->value());
}

TEST_F(DataLoadTest, GainFileReadAndSaved) {
  // A gain file written by the regulator itself.
  const std::string dir = tarn_test::make_temp_dir("gains");
  const std::string gains = dir + "/design.out";
  {
    LQR_CONTROL design;
    design.Clear(2, 2);
    const double h[2] = {500, 3000}, v[2] = {90, 160};
    for (int i = 0; i < 2; ++i) {
      design.H_env[i] = h[i];
      design.V_env[i] = v[i];
      for (int j = 0; j < 2; ++j) {
        FCS_OUT& out = design.Tab_Out[i * 2 + j];
        out.dH = h[i];
        out.dTAS = v[j];
        out.iFlag = 1;
        for (int k = 0; k < kLqrGains; ++k) out.K[k] = 0.01 * (k + 1) * (i + 1) + j;
      }
    }
    design.H_min = h[0];
    design.H_max = h[1];
    design.V_min = v[0];
    design.V_max = v[1];
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const int written = design.Fcs_Write(gains.c_str());
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(written, 0);
  }

  Start({"Sample", kF16});
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_FALSE(win().mi_save_lqr->active());

  // Cancelled: nothing loaded, the data keep their (empty) name; the
  // chooser started at the default name, and no folder was made for it.
  const std::string default_folder = std::string(app().pConfig->DataDir) + "fcs";
  const bool had_folder = dir_exists(default_folder.c_str()) != 0;
  app().PostCommand(CMD_READ_LQR);
  app().Pass();
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].title, "Select FCS matrices file:");
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].folder + tarn_test::ui().chooser_requests[0].preset_file,
            default_folder + "/LQRmatrices.out");
  EXPECT_EQ(app().iLqrLoaded, 0);
  EXPECT_EQ(std::string(app().pTarnData->Airplane.FCS.LQR_Martix), "");
  EXPECT_EQ(dir_exists(default_folder.c_str()) != 0, had_folder);

  tarn_test::ui().chooser_answers.push_back(chosen(gains));
  app().PostCommand(CMD_READ_LQR);
  app().Pass();
  EXPECT_EQ(app().iLqrLoaded, 1);
  // The chart's table is the application's own copy of the gains.
  ASSERT_NE(app().pLqrGains, nullptr);
  EXPECT_NE(app().pLqrGains, app().pLqr->Tab_Out);
  EXPECT_EQ(app().nLqrGains, 4);
  EXPECT_EQ(app().pLqrGains[3].K[0], 0.01 * 2 + 1);
  EXPECT_EQ(app().pLqr->n_H, 2);
  EXPECT_EQ(app().pLqr->Tab_Out[3].K[0], 0.01 * 2 + 1);
  EXPECT_EQ(std::string(app().pTarnData->Airplane.FCS.LQR_Martix), gains);
  app().Pass();  // the next pass hands the name to the executive and the engine
  EXPECT_STREQ(app().pAcfInput->cLqrFile, gains.c_str());
  EXPECT_STREQ(app().pAnalysis->sName[1], gains.c_str());
  EXPECT_EQ(app().pAcfInput->iLqrState, 1);
  EXPECT_EQ(app().pAnalysis->iLqrState, 1);
  EXPECT_TRUE(win().mi_save_lqr->active());

  // Cancel in either chooser: the gains loaded, their name and the file
  // stay as they were.
  const std::string gain_bytes = tarn_test::read_file(gains);
  for (int code : {CMD_READ_LQR, CMD_SAVE_LQR}) {
    app().PostCommand(code);
    app().Pass();
    app().Pass();
    EXPECT_EQ(app().iLqrLoaded, 1) << code;
    EXPECT_EQ(app().pAcfInput->iLqrState, 1) << code;
    EXPECT_EQ(app().nLqrGains, 4) << code;
    EXPECT_EQ(std::string(app().pTarnData->Airplane.FCS.LQR_Martix), gains) << code;
    EXPECT_EQ(tarn_test::read_file(gains), gain_bytes) << code;
  }

  // Saved under a new name; the data keep their name. (The regulator adds
  // "FcsMatrices.Inp" in the working folder only for gains it designed
  // itself, not for gains read from a file.)
  const std::string work = tarn_test::make_temp_dir("work");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(work.c_str()), 0);
  const std::string copy = dir + "/copy.out";
  tarn_test::ui().chooser_answers.push_back(chosen(copy));
  app().PostCommand(CMD_SAVE_LQR);
  app().Pass();
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(tarn_test::ui().chooser_requests.back().title, "Save FCS matrices as:");
  ASSERT_FALSE(tarn_test::read_file(gains).empty());
  EXPECT_EQ(tarn_test::read_file(copy), tarn_test::read_file(gains));
  EXPECT_EQ(std::string(app().pTarnData->Airplane.FCS.LQR_Martix), gains);
}

TEST_F(DataLoadTest, GridFileChoiceChangesOnlyTheGridName) {
  Start({"Sample", kF16});
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  AIRPLANE_DATA& plane = app().pTarnData->Airplane;
  ASSERT_STREQ(plane.cGrid, "");
  // Empty name: the chooser starts at the program's default grid; Cancel
  // leaves the name empty.
  app().PostCommand(CMD_SELECT_GRID_FILE);
  app().Pass();
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  const std::string start = std::string(app().pConfig->TARNdir) + "grid/grid.inp";
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].title, "Select grid file:");
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].folder + tarn_test::ui().chooser_requests[0].preset_file, start);
  EXPECT_EQ(std::string(plane.cGrid), "");
  // A chosen file becomes the name; the chooser starts at the name.
  const double mass = plane.dMaxTOMass;
  const int grid_flag = plane.iGrid;
  tarn_test::ui().chooser_answers.push_back(chosen("/srv/meshes/wing.dat"));
  app().PostCommand(CMD_SELECT_GRID_FILE);
  app().Pass();
  EXPECT_EQ(std::string(plane.cGrid), "/srv/meshes/wing.dat");
  EXPECT_EQ(plane.dMaxTOMass, mass);
  EXPECT_EQ(plane.iGrid, grid_flag);
  tarn_test::ui().chooser_requests.clear();
  app().PostCommand(CMD_SELECT_GRID_FILE);
  app().Pass();
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_EQ(std::string(plane.cGrid), "/srv/meshes/wing.dat");  // cancelled
}

TEST_F(DataLoadTest, GridMenuFollowsTheDataAndTheDataFollowTheMenu) {
  Start({"Sample", kF16});
  app().Pass();
  EXPECT_TRUE(win().mi_grid_default->value());
  EXPECT_FALSE(win().mi_grid_select->active());
  ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "Aircraft/Grid data/Default"));
  app().Pass();
  EXPECT_EQ(app().pTarnData->Airplane.iGrid, AIRPLANE_DATA::GRID_NAMED);
  // A reload takes the choice of the data (the sample names none).
  app().PostCommand(CMD_REFRESH_DATA);
  app().Pass();
  app().Pass();
  EXPECT_TRUE(win().mi_grid_default->value());
  EXPECT_FALSE(win().mi_grid_select->active());
}

TEST_F(DataLoadTest, InterpolationOptionsLandInTheirSlots) {
  Start({"Sample", kF16});
  app().Pass();
  ASSERT_NE(app().pTarnData, nullptr);
  // Distinct values per set, kind and variable; the variables in the
  // configuration's order.
  enum { AIRSPEED, ALTITUDE, ALPHA, BETA, P, Q, R, ELEVATOR, AILERON, RUDDER, OTHER };
  TARN_config& cfg = *app().pConfig;
  int32_t* lists[4] = {cfg.DATA_extr, cfg.DATA_degr, cfg.DATA_extr2, cfg.DATA_degr2};
  for (int l = 0; l < 4; ++l) {
    for (int v = 0; v < 11; ++v) lists[l][v] = 100 * (l + 1) + v;
  }
  app().iReloadInterp = 1;
  app().InterpolationToData(*app().pTarnData);
  EXPECT_EQ(app().iReloadInterp, 0);

  // Where each parameter code's option lives, and which variable it is.
  struct SLOT {
    int code;
    int variable;
  } slots[] = {
      {FV_MACH, AIRSPEED},        {FV_TAS, AIRSPEED},         {FV_RHO, ALTITUDE},   {FV_ALT, ALTITUDE},
      {FV_ALPHA_DEG, ALPHA},      {FV_ALPHA_RAD, ALPHA},      {FV_BETA_DEG, BETA},  {FV_BETA_RAD, BETA},
      {FV_P_DEG, P},              {FV_P_RAD, P},              {FV_Q_DEG, Q},        {FV_Q_RAD, Q},
      {FV_R_DEG, R},              {FV_R_RAD, R},              {FV_DH_DEG, ELEVATOR}, {FV_DH_RAD, ELEVATOR},
      {FV_DV_DEG, RUDDER},        {FV_DV_RAD, RUDDER},        {FV_DA_DEG, AILERON}, {FV_DA_RAD, AILERON},
      {kCtrlCodeElevator, ELEVATOR}, {kCtrlCodeAilerons, AILERON}, {kCtrlCodeRudder, RUDDER},
  };
  for (int set = 0; set < 2; ++set) {
    const INTERP_OPTIONS& o = app().pTarnData->Airplane.Aero[set].Interp;
    const int32_t* flags = lists[2 * set];
    const int32_t* degrees = lists[2 * set + 1];
    for (const SLOT& slot : slots) {
      SCOPED_TRACE(testing::Message() << "set " << set << " code " << slot.code);
      const int flag_at = INTERP_OPTIONS::FlagIndex(slot.code);
      const int degree_at = slot.code < kCtrlCodeFirst
                                ? INTERP_OPTIONS::kDegreeBase + slot.code
                                : INTERP_OPTIONS::kCtrlDegreeBase + slot.code - kCtrlCodeFirst;
      EXPECT_EQ(o.Opt[flag_at], flags[slot.variable]);
      EXPECT_EQ(o.Opt[degree_at], degrees[slot.variable]);
    }
    for (int code = kCtrlCodeRudder + 1; code <= kCtrlCodeLast; ++code) {
      EXPECT_EQ(o.Opt[INTERP_OPTIONS::FlagIndex(code)], flags[OTHER]) << code;
      EXPECT_EQ(o.Opt[INTERP_OPTIONS::kCtrlDegreeBase + code - kCtrlCodeFirst], degrees[OTHER]) << code;
    }
  }
}

TEST_F(DataLoadTest, StartFunctionTwoOpensTheSimulationTabWithTheSample) {
  // What "make run" starts: title, the sample folder, start function 2.
  Start({"F-16 sample", kF16, "2"});
  ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));
  app().Pass();
  EXPECT_EQ(app().iDataLoaded, 1);
  EXPECT_TRUE(win().simulation_tab->visible());
  EXPECT_FALSE(win().background->visible());
  EXPECT_TRUE(win().mi_simulation->active());
  EXPECT_TRUE(win().mi_stability->active());
  EXPECT_TRUE(win().mi_performance->active());
  tarn_gui_test::pump(3);
  const tarn_gui_test::IMAGE shot = tarn_gui_test::read_window(win().main_window);
  EXPECT_TRUE(tarn_gui_test::save_png(shot, tarn_test::home() + "/sample_loaded.png"));
}

}  // namespace

namespace {

TEST_F(DataLoadTest, AeroDataTypeReachesTheAnalysisEngine) {
  Start({"Sample", kF16});
  app().Pass();
  for (int code : {9, 8}) {
    app().PostCommand(code);
    app().Pass();  // the dispatch sets the executive's input
    app().Pass();  // the next data step hands it on
    EXPECT_EQ(app().pAnalysis->iAeroType, code - 8);
  }
}

TEST_F(DataLoadTest, PdfReaderKindFollowsTheHelpMenuEveryPass) {
  Start({"Sample", kF16});
  const struct {
    const char* item;
    int kind;
  } cases[] = {{"Help/PDF reader selection/User selected", 2},
               {"Help/PDF reader selection/No PDF application", 0},
               {"Help/PDF reader selection/System default application", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, c.item));
    app().Pass();
    EXPECT_EQ(app().pConfig->iAppPDF, c.kind);
  }
}

}  // namespace
