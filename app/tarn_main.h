// TARN_MAIN: the main program's application object. The entry point creates
// one (zero-filled, traced allocation), reads the command line, runs the
// polling main loop and destroys it. It owns every long-lived component of
// the program - the main window with its dialogs, the configuration, the
// aircraft data, the two simulation exchange records and the executive,
// the clock, the console - and every other part of the shell is one of its
// operations; windows and tabs keep no data of their own.
//
// The main loop runs one pass at a time (Pass): clock tick, data load and
// per-tab handlers, menu activity, button poll, control code, the pending
// menu command, panel synchronisation, one executive step, displays. Tests
// call Pass directly; nothing in a pass waits on the user (every question
// goes through the modal-UI gateway).
//
// Components that a run does not make (the console and the flight-results
// window of a run without a display, the data view and the performance
// charts before their first use) are absent: their pointers stay null and
// the steps that would use them do nothing.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "analysis/tarn_output_records.h"
#include "app/step_displays.h"
#include "simulation/acf_records.h"
#include "simulation/lqr_control.h"
#include "simulation/stab_records.h"

class ACF;
class ANALYSIS_ENGINE;
class CRITERIA_CHARTS;
class CheckDataWindow;
class InterpolationWindow;
struct ACF_BUFFER;
class BATCH_PARAMS;
class CLOCK;
class CONTROL_INPUT;
class DATA_VIEW;
class Fl_Gl_Window;
class GRAPH2D_CLASS;
class ControlWindow;
class ENVELOPE_GRAPH;
class PERF_ANALYSES;
struct PERF_DRIVER_STATE;
struct RANGE_SETTINGS;
class RANGE_GRAPH;
class TURN_GRAPH;
class EnvironmentWindow;
class FLIGHT_RECORD;
class GridArrays;
class LQR_GRAPH;
struct TRIM_POINT;
class MainWindow;
class OUT_WINDOW;
class SetupWindow;
class SimResultsWindow;
class TARN_config;
class TARN_DATA;
class TARN_OUT;
class TARN_PERF_DATA;
class THRUST_GRAPH;
struct POWER_OUTPUT;

class TARN_MAIN {
 public:
  // Phase word of an idle executive, and the phase code given to the
  // control input at start (100 + the "Idle" index).
  static constexpr int kStatusTextSize = 1024;
  // Real-time step of one pass: the loop sleeps this long.
  static constexpr int kPassSleep_ms = 30;

  // Builds the members (see the constructor's steps in tarn_main.cpp).
  // headless: a batch run without a display - nothing is shown or placed
  // and nothing may open the display.
  TARN_MAIN(int argc, char** argv, bool headless = false);
  // Frees the members that exist, in the teardown order.
  ~TARN_MAIN();
  TARN_MAIN(const TARN_MAIN&) = delete;
  TARN_MAIN& operator=(const TARN_MAIN&) = delete;

  // The arguments (title, data folder or XML file, start function), then
  // the rest of the start-up: shows the main window. Returns 1.
  int ReadCommandLine(int argc, char** argv);
  // Passes until Exit or until no window is shown.
  void MainLoop();
  // One pass of the main loop.
  void Pass();
  // The pass's real-time tick (sleeps kPassSleep_ms).
  void TickClock();
  // Keeps the panels that show the same values in step.
  void SyncPanels();
  // Carries out one command code (0..84); others are ignored.
  void Dispatch(int code);
  // Data load and the per-tab handlers of a pass.
  void ReloadData();
  // Readouts, status bar and crash report after the executive step.
  void UpdateDisplays();
  // The control code of the keyboard and the simulation tab's pad (0 while
  // the tab is hidden or no flight runs). Keys typed into a text field of a
  // dialog reach that field only: they fly nothing.
  int PollKeyboard();
  // True when the keyboard focus is in a text field of a shown window whose
  // keys do not fly the aircraft: any window but the main window and the
  // Control, setup and Environment windows (which keep the flying keys
  // from their widgets during a flight).
  bool KeysTypedIntoADialog() const;
  // True while the flight runs: Run commanded, the executive reports FLY and
  // no crash.
  bool FlightRuns() const;
  // The simulation tab's altitude and airspeed fields (the setup window
  // hidden) commit what they hold (SymulGroup::CommitStartField) and the
  // configuration and the simulation input take their values. False when a
  // field holds no number within its bounds.
  bool CommitStartFields();
  // A Start newly selected on the simulation tab (the setup window hidden)
  // commits the start fields; one that holds no number within its bounds
  // refuses the Start before anything starts: the commands go back to Idle,
  // and an alert and the status bar name the field.
  void RefuseStartWithoutNumbers();
  // "Save options": the start fields committed, then the configuration into
  // "tarn.ini". A start field that holds no number within its bounds gave
  // the configuration nothing, so the file keeps the value from before the
  // edit; an alert names the field and the value saved.
  void SaveOptions();
  // The status bar's line of this pass (UpdateDisplays' last part).
  void ShowStatusBar();
  // Control positions and a few outputs into the control window and the
  // simulation tab.
  void ControlsToPanels();
  // Start commanded while the executive is idle: the executive's message
  // and status and the readouts of the last flight that the idle executive
  // does not rewrite are cleared; the step then writes the start state.
  void ResetFlightOutput();
  // A load of the aircraft from this source, carried out by the first pass
  // in which the executive is idle; the source becomes the configured one
  // when its aircraft has been read.
  void RequestLoad(int xml, const std::string& folder, const std::string& xml_file);
  // Posts a command code as a menu item does.
  void PostCommand(int code);
  // Before the aircraft is saved as a text data folder into folder: when
  // the folder holds another aircraft's data files (TARN_DATA::
  // HoldsOtherAircraft), the question "<folder> holds the data files of
  // another aircraft. ..." with "Cancel" and "Replace". True to go on.
  bool OtherAircraftReplaced(const std::string& folder);
  // The end of a save the user asked for: a failed one (saved false) shows
  // an alert "<what> could not be saved to <target>:\n<why>" and keeps
  // "Not saved: <why>" in the status bar; a successful one takes that note
  // away.
  void ReportSave(bool saved, const char* what, const std::string& target, const std::string& why);
  // The end of a save of the regulator gains to target ("Save FCS", "Save
  // LQR matrix ..."): written is LQR_CONTROL::Fcs_Write's answer; no gains
  // to save (1) and a file that could not be written are said as ReportSave
  // says them.
  void ReportGainSave(int32_t written, const std::string& target);
  // TARN_config::Write for the commands that save the settings, its
  // failure said as ReportSave says it.
  void SaveSettings();

  // ---- folders, help documents, pictures and outside programs
  // Offers, once per run each, to create a missing data folder (filled with
  // the program's sample folder) or output folder.
  void CheckDirectories();
  // Opens help document 0..6 (any other number: 0) in the PDF reader.
  void ShowHelp(int document);
  // "Aero data report ...": the data checked against the configured limits
  // and the checker's report shown in the console.
  void ShowAeroDataReport();
  // Saves the chart of the shown tab as a picture the user names.
  void SavePicture();
  // The chart SavePicture would save; null when no chart tab is shown.
  Fl_Gl_Window* ShownChart();
  // Writes the performance data file and starts Performance on it; 1
  // started, 0 not.
  int StartPerformance();
  // Starts the time-history viewer on the flight the results tab names.
  void StartTraceView();
  // The pending command code (-1 when none).
  int PendingCommand() const;

  // ---- members, in the program's declaration order
  MainWindow* pMainWindow = nullptr;
  BATCH_PARAMS* pBatchParams = nullptr;  // batch mode only
  TARN_config* pConfig = nullptr;
  TARN_DATA* pTarnData = nullptr;        // made by the first data load
  TARN_OUT* pTarnOut = nullptr;          // results, made and replaced with the data
  int iXmlData = 0;                      // 1: the data come from an XML file
  int iDataLoaded = 0;                   // 1 after a successful load
  char cStatusText[kStatusTextSize] = {};
  FLIGHT_STORY sFlightStory;             // what the displays keep of the last flight
  std::string sSaveNote;                 // the status bar's note of the last failed save; empty: none
  std::string cXmlFile;                  // XML data file
  std::string cAlertText;                // alert about missing command-line data
  ACF* pAcf = nullptr;                   // simulation executive
  ACF_BUFFER* pAcfBuffer = nullptr;      // the executive's working record (not owned)
  CLOCK* pClock = nullptr;
  ANALYSIS_ENGINE* pAnalysis = nullptr;  // trim, stability and performance analyses
  double dRealTime = 0, dTimeStep = 0, dSimulTime = 0;  // [s]
  // Tests only: above 0, each pass moves the clock on by exactly this much
  // [s] instead of the real time that passed (the loop still sleeps unless
  // bSkipPassSleep is set as well, for long flights on the synthetic clock).
  double dFixedPassTime = 0;
  bool bSkipPassSleep = false;
  OUT_WINDOW* pConsole = nullptr;
  SimResultsWindow* pSimResults = nullptr;  // "Results of simulation"
  SetupWindow* pSetupWindow = nullptr;   // initial conditions
  EnvironmentWindow* pEnvWindow = nullptr;  // atmosphere, wind, runway, turbulence
  ControlWindow* pControlWindow = nullptr;  // surfaces, flaps, gear, brakes
  GridArrays* pGrid = nullptr;           // surface grid, made by the start-up
  int iGridLoaded = 0;
  int iKeyCode = 0, iCtrlState = 0;
  int iStabTabReset = 0;
  int iDataDirOk = 0, iOutDirOk = 0;
  std::string sDeclinedOutDir;           // output folder the user chose not to create
  int iStabDone = 0;
  int iCmdLineData = 0;                  // 1 when the command line named data
  ACF_INPUT* pAcfInput = nullptr;
  ACF_OUTPUT* pAcfOutput = nullptr;
  CONTROL_INPUT* pCtrlInput = nullptr;   // pilot's controls and commanded phase
  FLIGHT_RECORD* pFlightRecord = nullptr;  // samples of the flights, their files
  std::string cRecordCsvName;            // CSV file of the flight record
  POWER_OUTPUT* pPowerOutput = nullptr;  // the executive's (not owned)
  FCS_OUT* pLqrGains = nullptr;          // copy of the regulator's gain table (owned, nLqrGains records)
  TARN_PERF_DATA* pPerfData = nullptr;
  LQR_CONTROL* pLqr = nullptr;           // regulator
  int iLqrLoaded = 0;
  FLIGHT_TEST_BLOCK sTestFlight;         // handed to the executive
  // A load requested (menu, Refresh, "Files location", start-up): kept
  // until the executive is idle and the load happens, or the read refuses.
  int iReloadData = 0;
  // The aircraft source a load request names: the configured data folder,
  // the XML flag and file take it only when its aircraft has been read, so
  // every name that follows the data names the aircraft the model holds.
  struct LOAD_SOURCE {
    bool bPending = false;
    int iXml = 0;
    std::string sFolder;   // text data folder, in the configuration's form
    std::string sXmlFile;  // XML data file
  };
  LOAD_SOURCE sLoadSource;
  // Set by the load that replaced the aircraft object for the handlers of
  // that pass: every view that held pointers into the old object was
  // emptied (AircraftReplaced) and rebuilds from the new one.
  int iAircraftReplaced = 0;
  int iDataViewReset = 0;
  int iReloadInterp = 0;                 // interpolation options changed
  int iRebuildThrust = 0;
  DATA_VIEW* pDataView = nullptr;        // logic of the Data tab, replaced after every load
  THRUST_GRAPH* pThrustGraph = nullptr;  // thrust curves of the propulsion tab
  int iEnginesNoticeGiven = 0;           // the four-panel notice was given for these data
  STAB_POINT* StabOut1 = nullptr;
  STAB_POINT* StabOut2 = nullptr;
  STAB_POINT sStabPoint1;                // set 1's one-point result
  std::string cTitle;                    // first argument
  bool bTitle = false;                   // the command line gave a title
  std::string sTitleOrigin;              // the data the title names: the first loaded
  std::string sAircraftTitle;            // the status bar's title for the data loaded
  std::string cDataPath;                 // data folder or XML file argument
  // Why the data argument cannot be used as given (a folder longer than
  // the data folder's field); empty when it can. A batch run ends on it.
  std::string sDataPathRefusal;
  int iStartFunction = 0;
  bool bStartFunctionGiven = false;      // argument 3 was there and not empty
  std::string cStartFunctionText;        // argument 3 when it is text, no number (function 0)
  std::string cBatchFile;
  int iBatchMode = 0;                    // 0 interactive, 1 read, 2 started

  // Set by Exit (code 84); the loop ends after the pass.
  int iQuit = 0;

  // ---- stability driver, configuration transfer, result files and batch
  // mode (stability_driver.cpp, config_transfer.cpp, result_saving.cpp,
  // batch_mode.cpp)
  CRITERIA_CHARTS* pCharts = nullptr;    // the Stability tab's charts
  CheckDataWindow* pCheckDataWindow = nullptr;  // limits of the data check
  InterpolationWindow* pInterpWindow = nullptr;  // interpolation options
  const char* pSetName1 = "";            // result set names of the charts
  const char* pSetName2 = "";
  std::string sSetName1, sSetName2;      // their text when not fixed
  bool bHeadless = false;                // batch run without a display
  // Clock of the proposed result file names; null: the system's.
  std::time_t (*pResultClock)() = nullptr;

  // Exit codes of a batch run (kExitNoDisplay, 5, also ends a start whose
  // DISPLAY cannot be opened).
  enum BATCH_EXIT {
    EXIT_BATCH_DONE = 0,
    EXIT_BATCH_OPEN = 1,      // batch parameter file cannot be opened
    EXIT_BATCH_FILE = 2,      // batch parameter file refused for what it holds
    EXIT_BATCH_SAVE = 3,      // the results file could not be written
    EXIT_BATCH_DATA = 4,      // the aircraft data or its gain file cannot be used
    EXIT_BATCH_FUNCTION = 5,  // a start function the batch cannot run
    EXIT_BATCH_TRIM = 6,      // more than half the conditions did not trim
  };
  // Message on the error stream, then the process ends with code.
  [[noreturn]] void BatchExit(int code, const char* message);
  // One line of a batch run that does not end it: into "TARN.err" and, when
  // that file took the place of the error stream, where the run was started.
  void BatchLine(const char* message);
  // Argument 4: the batch parameter file (ends the process on an error).
  void ReadBatchArgument(const char* file);
  // One pass of a headless batch run: clock, data load, the Stability
  // tab's handler, the pending command.
  void HeadlessPass();

  void ShowStabilityTab();
  // The data load's drop of the stability results: the engine's and the
  // application's tables, the charts' points, both "Show results" buttons.
  void DropStabilityResults();
  void UpdateStabilityTab();
  // The Margins tab's handler (every pass).
  void UpdateMarginTab();
  void RunStability();
  void DescribeStabilityTab();
  void ApplyBatchParams();
  void RunStabilityGrid();
  void RunStabilityPoint();
  // The end of a one-point analysis: the report "stab.out" it could not
  // write is said as ReportSave says a failed save.
  void ReportStabilityReport();
  // The engine's settings for the tab's analysis.
  void PrepareAnalysis();
  // The ten loop switches (LOOP_SWITCH order): actuators from the
  // configuration, the others from the tab.
  void StabilitySwitches(int32_t* switches) const;
  // 1: the trims solve for thrust (report and charts show it), 0: for
  // the path angle.
  int TrimKindFlag() const;
  // True while the Stability tab is the shown tab (its own visibility, so
  // that a headless run sees it too).
  bool StabilityTabShown() const;

  // Store (widgets -> configuration) and load pairs of the panels.
  void StoreTestFlight();
  void LoadTestFlight();
  void StoreRecording();
  void LoadRecording();
  void StoreSetup();
  void LoadSetup();
  void StoreEnvironment();
  void LoadEnvironment();
  void StoreControl();
  void LoadControl();
  void StoreStabilityTab();
  void LoadStabilityTab();
  void StoreJpegOptions();
  void LoadJpegOptions();
  void StoreSaveOptions();
  void LoadSaveOptions();
  void StoreMarginTab();
  void LoadMarginTab();
  void StoreCheckData();
  void LoadCheckData();
  void StoreInterpolation();
  void LoadInterpolation();
  // The check-data and interpolation windows' held buttons: pending code
  // replaced by their store or load code.
  int PollPanelWindows(int code) const;
  // The store or load of a panel command (39..56, 80, 81) and the
  // showing of the check-data and interpolation windows (6, 10); false
  // for other codes.
  bool DispatchTransfer(int code);
  // The start-up's load of every panel from the configuration.
  void LoadPanels();

  // Output menu saves (codes 68..79) and the automatic save.
  void OnSaveCommand(int code);
  // Proposed result file name stem into buffer (size bytes).
  void ResultFileName(char* buffer, size_t size);
  // The selection of "Select results to save ..."; format 0 XML, 1 text.
  // False when nothing was written.
  bool SaveSelectedResults(const char* file, int format);

  // ---- envelope, turn and range-and-endurance drivers (perf_drivers.cpp,
  // envelope_driver.cpp, turn_driver.cpp, range_driver.cpp)
  ENVELOPE_RESULTS sEnvelopeResult;      // envelope rows for the results holder
  TURN_RESULTS sTurnResult;              // turn tables for the results holder
  RANGE_RESULTS sRangeResult;            // range records for the results holder
  RANGE_POINT* pRangeOut = nullptr;      // 2 nH nV records of the last range computation
  ENVELOPE_GRAPH* pEnvelopeGraph = nullptr;  // the tabs' charts, made on the first pass
  TURN_GRAPH* pTurnGraph = nullptr;
  RANGE_GRAPH* pRangeGraph = nullptr;
  PERF_DRIVER_STATE* pPerfState = nullptr;  // the drivers' computation states (owned)
  // Speed-limit search and turn operations of the drivers; null: the
  // analysis engine's. Tests install scripted ones (not owned).
  PERF_ANALYSES* pPerfAnalyses = nullptr;

  PERF_DRIVER_STATE& PerfState();
  PERF_ANALYSES& PerfAnalyses();
  void MakePerfCharts();
  // The data load's reset: the three result records and the remembered set
  // choices cleared, the Range tab's masses, fuel and SFC from the data.
  void ClearPerfResults();
  // The data load's drop of every envelope, turn and range result: the
  // three result records, the turn tables, pRangeOut, the charts (made anew
  // by the next pass, their pictures cleared) and the tabs' outputs.
  void DropPerfResults();
  // A chart picture left from dropped results is cleared once it is shown.
  void BlankStalePerfChart(GRAPH2D_CLASS* graph, int& stale);
  // Teardown of the charts, states and pRangeOut.
  void FreePerfDrivers();
  void LoadEnvelopeTab();
  void StoreEnvelopeTab();
  void LoadTurnTab();
  void StoreTurnTab();
  void LoadRangeTab();
  void StoreRangeTab();
  // The range computation of "Compute" (fill_range_levels) into pRangeOut.
  void ComputeRange(const RANGE_SETTINGS& settings);

  // Test hook, null in the program: when set, every per-pass handler that
  // runs appends its name.
  std::vector<std::string>* pHandlerLog = nullptr;

  // ---- regulator design and flight-control tabs (lqr_tab_handler.cpp,
  // fcs_tab_handler.cpp)
  int nLqrGains = 0;                     // records of pLqrGains
  FCS_INP* pLqrInput = nullptr;          // inputs of the last grid design (owned)
  FCS_INP sLqrPointIn;                   // the last one-point design
  FCS_OUT sLqrPointOut;
  LQR_GRAPH* pLqrGraph = nullptr;        // the LQR tab's gain chart, made on the first pass
  std::string sLqrGridReport;            // printout of the last grid design
  std::string sLqrPointReport;           // printout of the last one-point design

  // "Create matrices" and "Compute one point" when pressed (grid first).
  void RunLqrDesign();
  // Design input of one trim record with the configuration's weights;
  // whether the point is to be designed.
  bool MakeLqrInput(FCS_INP& input, const TRIM_POINT& trim);
  // The analysis engine set for a regulator design: the loaded aircraft,
  // every loop open, trim records. False when there is no engine.
  bool PrepareLqrAnalysis();
  // The data load's drop of the last designs' printouts ("Show results"
  // made inactive); the gains follow the new data's gain file.
  void DropLqrResults();
  // A design's printout in the console (nothing when there is none).
  void ShowLqrReport(const std::string& report);
  // The gain chart of a pass while the LQR tab is shown.
  void UpdateLqrChart();
  // The copy of the regulator's gain table after a gain-file read (none
  // when the regulator holds no table); the chart is rebuilt next pass.
  void TakeLqrGains();
  // The LQR tab and the configuration's [LQR] settings.
  void StoreLqrTab();
  void LoadLqrTab();
  // The flight-control tabs and the aircraft data, field by field.
  void LqrTabToData();
  void DataToLqrTab();
  void SasTabToData();
  void DataToSasTab();
  void PilotTabToData();
  void DataToPilotTab();
  void CtrlTabToData();
  void DataToCtrlTab();

  // The configuration's interpolation options into both aerodynamic sets
  // of the (new, still unread) aircraft data; clears iReloadInterp.
  void InterpolationToData(TARN_DATA& data);

 private:
  // The argument part of ReadCommandLine.
  void ReadArguments(int argc, char** argv);
  // The data-path argument: XML file or text data folder.
  // batch: the run names a batch file (a data path it cannot use ends it).
  void ReadDataPathArgument(const char* argument, bool batch);
  // The start-up after the arguments.
  void StartUp();
  void MenuActivity();
  void PollButtons();
  // The aircraft data load of ReloadData; false when the read failed (the
  // aircraft loaded before, if any, stays with its source).
  bool LoadData();
  // The one notice of a replaced aircraft object, given before the old
  // object goes: every view holding arrays or pointers into it lets go, and
  // nothing of the earlier aircraft or its flight stays on screen (3-D view,
  // control readouts, flight readouts and record, analysis results).
  void AircraftReplaced();
  // The aircraft object and the results holder replaced by fresh ones
  // (after AircraftReplaced), and handed to the executive and the analyses.
  void ReplaceAircraft(TARN_DATA* fresh);
  // The status bar's title for the data just loaded (sAircraftTitle).
  void NameLoadedAircraft();
  // Gain file of the data: loaded into the regulator when it can be read.
  // One named but refused is said (an alert, a batch line); the gains held
  // stay when the same aircraft was read again (same_aircraft), else the
  // aircraft has none.
  void LoadGainFile(bool same_aircraft);
  // The regulator gain file of codes 34 and 35.
  void ReadLqrMatrix();
  void SaveLqrMatrix();
  // The data's gain file name, or the default in the data's "fcs/" folder
  // when it is empty (the folder is made when make_folder is set).
  void DefaultGainFileName(bool make_folder = true);
  // The per-tab handlers of a pass, in their fixed order.
  void RunHandlers();
  void Handler(const char* name, void (TARN_MAIN::*handler)());
  void UpdateInitialConditions();
  void ControlsToInput();
  // The flight's surface grid into the grid view (once per INITIALIZE).
  void ReadGrid();
  void UpdateEnvironment();
  void HandleFcsTabs();
  void RunEnvelope();
  void UpdateEnvelopeChart();
  void RunTurns();
  void RunRangeEndurance();
  void HandleRecording();
  void UpdateTestFlight();
  void RefreshDataView();
  void UpdatePropulsionTab();
  // "Files location": configuration -> dialog, and dialog -> configuration
  // (then the console saves into the output folder).
  void LoadFilesLocation();
  void StoreFilesLocation();
  // Takes a folder typed into "Files location" into its configuration
  // field, or leaves the field as it was and alerts with the folder's
  // length and the field's limit when it does not fit. True when taken.
  bool TakeFolderSetting(char* field, size_t size, const char* folder, const char* what);
};

// The entry point's work: allocation, command line, main loop, teardown.
// Ends the process with exit code 0.
[[noreturn]] void run_tarn(int argc, char** argv);
