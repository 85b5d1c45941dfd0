// Starts of the Performance program and of the time-history viewer, and the
// argument-vector helpers they share with the help documents.
#include "app/program_starts.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Simple_Counter.H>

#include <cstdio>

#include "aircraft_data/perf_data.h"
#include "aircraft_data/tarn_data.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/file_choosers.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/platform/process.h"
#include "foundation/tarn_config.h"
#include "panels/flight_results.h"

namespace {

constexpr char kPerformanceProgram[] = "Performance";
constexpr char kPerformanceDataFile[] = "test.txt";
constexpr char kTraceViewProgram[] = "Trace_view";

}  // namespace

// For example, "Performance" with {"test.txt", "3000"} gives "Performance test.txt 3000". No
// quoting is added around arguments.
std::string command_text(const std::string& program, const std::vector<std::string>& args) {
  std::string text = program;
  for (const std::string& a : args) {
    text += ' ';
    text += a;
  }
  return text;
}

int start_program(const std::string& program, const std::vector<std::string>& args) {
  // An empty name returns 0 without reaching the process layer.
  if (program.empty()) return 0;
  std::vector<const char*> argv;
  // The c_str pointers stay valid because args outlives the call.
  for (const std::string& a : args) argv.push_back(a.c_str());
  return run_program_args(program.c_str(), static_cast<int>(argv.size()), argv.data(), 0, 0, 0, nullptr);
}

std::string path_in_folder(const std::string& folder, const std::string& name) {
  // For example, "/opt/tarn" and "x" give "/opt/tarn/x", while a folder already ending in '/' or
  // '\\' is joined without adding another.
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  return folder + '/' + name;
}

int TARN_MAIN::StartPerformance() {
  // Starts only when iDataLoaded is exactly 1 and data exists.
  if (iDataLoaded != 1 || !pTarnData) return 0;
  MainWindow& w = *pMainWindow;
  // Set 2 is used when the menu item is checked, else set 1. A nonzero return is a refusal whose
  // reason is in cRefusal.
  if (pPerfData->SetFromAircraft(*pTarnData, w.mi_perf_set_2->value() ? 2 : 1) != 0) {
    // A polar without positive drag terms would mislead every result.
    modal_ui().Alert(std::string(pPerfData->cRefusal) + " - Performance not started !");
    return 0;
  }

  const std::string program = path_in_folder(pConfig->TARNdir, kPerformanceProgram);
  // The data folder is made before the file is written into it.
  ensure_dir(pConfig->PerfDATdir);
  const std::string data_file = path_in_folder(pConfig->PerfDATdir, kPerformanceDataFile);
  if (pPerfData->WriteFile(data_file.c_str()) != 0) {
    // Performance would read a stale file or none: it is not started.
    ReportSave(false, "The performance data", data_file,
               data_file + ": " + pPerfData->cWriteReason + " - Performance not started !");
    return 0;
  }

  char altitude[32];
  std::snprintf(altitude, sizeof altitude, "%d", w.saved_altitude);
  const std::vector<std::string> args = {data_file, altitude};
  std::fprintf(stderr, "Command: %s\n", command_text(program, args).c_str());
  return start_program(program, args);
}

void TARN_MAIN::StartTraceView() {
  MainWindow& w = *pMainWindow;
  ResultsGroup& tab = *w.results_group;
  const std::string program = path_in_folder(w.files_exe_dir->value() ? w.files_exe_dir->value() : "",
                                             kTraceViewProgram);
  std::vector<std::string> args;
  // With the Results tab hidden, the only argument is the file picked in the chooser.
  if (!tab.visible()) {
    // Cancel in the chooser starts nothing.
    const char* file = choose_file("Select flight file", "*.txt", pConfig->OUTdir, 0, 0);
    if (!file || !*file) return;
    args.push_back(file);
  } else if (!tab.btnLastSimulation->value()) {
    args.push_back(tab.outFileName->value() ? tab.outFileName->value() : "");
    char index[16];
    std::snprintf(index, sizeof index, "%d", tab.chcY[0]->value());
    args.push_back(index);
    // The second index is added for any curve count other than 1. For example, a count of 2 gives
    // file, index 0 and index 1.
    if (static_cast<int>(tab.cntCurves->value()) != 1) {
      std::snprintf(index, sizeof index, "%d", tab.chcY[1]->value());
      args.push_back(index);
    }
  }
  std::fprintf(stderr, "Command: %s\n", command_text(program, args).c_str());
  // The start result is not used here.
  start_program(program, args);
}
