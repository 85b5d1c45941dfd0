// PERF_MAIN: the application object of the Performance program. It owns the
// user interface, the performance data, the aerodynamic, power-plant and
// computation objects, the console and the configuration; it reads one
// command code per pass from the menu bar and carries it out inside that
// pass, loads performance data files, keeps the menus and tabs in step with
// whether data are loaded, writes the report header of "perf.out", opens
// the help document and moves settings between the dialogs and the
// configuration. One thread; every command and computation runs to its end
// inside the pass that sees it.
#pragma once

#include <string>

#include <cstdio>

#include "foundation/memfun.h"
#include "performance/perf_data.h"

class AERO_CHARACTERISTICS;
class OUT_WINDOW;
class PERFORMANCE_CALC;
class POWER_PLANT;
class PerfMainWindow;
class TARN_config;

class PERF_MAIN : public MEMFUN {
 public:
  static constexpr int kMessageSize = 300;
  static constexpr int kDataFileSize = 256;
  static constexpr int kTabCount = 6;
  // Read buffer of the console's file view [bytes].
  static constexpr int kConsoleReadBuffer = 131072;
  // Sleep at the end of every pass [ms].
  static constexpr int kPassSleep_ms = 20;

  // Builds everything; argv[0] locates the program folder. start_error_fd:
  // the error stream the program was started with, when the start holds
  // the stream elsewhere meanwhile (taken over and closed by the
  // configuration; -1: the stream in place is the one started with).
  PERF_MAIN(int argc, char** argv, int start_error_fd = -1);
  ~PERF_MAIN();
  PERF_MAIN(const PERF_MAIN&) = delete;
  PERF_MAIN& operator=(const PERF_MAIN&) = delete;

  // Command line (file; file and range-and-endurance altitude) and the
  // first display.
  void Start(int argc, char** argv);
  // The polling loop; returns when the main window is hidden.
  void Run();
  // One pass of the loop: the presses latched since the last pass, the
  // command and idle refresh, and the handlers of the tabs and windows.
  void Pass();
  // One pass's command, the idle refresh and the graph-choice poll.
  void Dispatch();
  // Runs command code c (1..36; other codes run nothing).
  void RunCommand(int c);
  void PollGraphChoices();
  // Loads a performance data file (null: the chooser asks).
  void LoadData(const char* path);
  void ShowDataFile();
  void ShowResults();
  void WriteReportHeader(FILE* f);
  void OpenHelp();
  void ClearCharts();
  // Sets Vmin and Vmax of the aero settings from the operating envelope at
  // their altitude; "" when set, else why not (nothing is changed).
  std::string TrimSpeedRange();
  void ShowAeroSettings();
  void ShowPowerSettings();
  void FillGraphChoices();
  // Each tab's "Graph:" choice shows the chart its object draws now.
  void ChoicesFromCharts();
  void SavePicture();
  // The end of a save the user asked for, said as say_failed_save says it;
  // the status line keeps the note of a failed one until a save succeeds.
  void ReportSave(bool saved, const char* what, const std::string& target, const std::string& why);
  // TARN_config::Write for the commands that save the settings.
  void SaveSettings();
  void JpegOptionsFromDialog();
  void JpegOptionsToDialog();
  // Default settings of the aerodynamic and power-plant dialogs.
  void AeroDefaults();
  void PowerDefaults();
  void ApplyPowerSettings();
  // The power-plant settings window shows the settings in use.
  void PowerSettingsToDialog();
  // The approximated polar, rebuilt after a load and while its window is open.
  void BuildApproxPolar();
  // Per-pass handlers of the Characteristics, Power plant and performance tabs.
  void AeroPass();
  void PowerPass();
  void PerformancePass();
  // Every result from the data as they are now: characteristics, power
  // plant and the performance computation.
  void ComputeAll();
  // The status line after a computation: "Current data file: ..." after the
  // reasons of the stages left undone and `trim` (why the trim speed range
  // was not set; "" when it was), when there are any.
  void SayComputation(const char* trim);

  PerfMainWindow* ui = nullptr;
  PERF_DATA data;
  AERO_CHARACTERISTICS* aero = nullptr;
  POWER_PLANT* power = nullptr;
  PERFORMANCE_CALC* perf = nullptr;
  OUT_WINDOW* console = nullptr;
  TARN_config* config = nullptr;
  char message[kMessageSize] = {};
  char dataFile[kDataFileSize] = {};
  int iDataFileStat = 0;
  int lastGraph[kTabCount] = {};
  std::string sSaveNote;  // the status line's note of the last failed save
  std::string sStatus;       // what the status line says
  std::string sStatusShown;  // the same, fitted to the line (fit_status_text)
  // The two terms a : b of the by-pass ratio as last applied (the model
  // keeps only a / b).
  double dBypassTerms[2] = {1.0, 1.0};

 private:
  // Replaces the console's text by the file; false after the read alert.
  bool LoadIntoConsole(const char* path);
  // Shows tab t with entry e of its "Graph:" choice.
  void SelectTabGraph(int t, int e);
  void FilesLocationFromDialog();
  void FilesLocationToDialog();
  void SetMessage(const char* text);
};
