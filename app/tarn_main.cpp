// Construction, start-up and teardown of the application object, and the
// entry point's work.
#include "app/tarn_main.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_RGB_Image.H>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "aircraft_data/perf_data.h"
#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "app/batch_mode.h"
#include "app/batch_params.h"
#include "app/main_window.h"
#include "foundation/gui/button_latch.h"
#include "foundation/gui/display_start.h"
#include "foundation/text_numbers.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "criteria_charts/stability_group.h"
#include "panels/command_codes.h"
#include "panels/control_input.h"
#include "panels/check_data_window.h"
#include "panels/control_window.h"
#include "panels/interpolation_window.h"
#include "panels/data_view.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "panels/lqr_group.h"
#include "panels/environment_window.h"
#include "panels/setup_window.h"
#include "panels/simulation_group.h"
#include "panels/thrust_graph.h"
#include "app/pictures/picture_bytes.h"
#include "foundation/gui/fltk_modal_ui.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "foundation/memfun.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/platform/clock.h"
#include "foundation/tarn_config.h"
#include "simulation/acf.h"
#include "simulation/lqr_control.h"
#include "surface_grid/grid_arrays.h"

namespace {

// Frees memory of an object whose destructor is deliberately not run (the
// panel windows, the clock, the exchange records and the main window: their
// widgets live until the process ends).
template <class T>
void free_without_destructor(T*& p) {
  if (!p) return;
  ::operator delete(static_cast<void*>(p));
  p = nullptr;
}

// The window icon: a small picture compiled into the program.
const Fl_RGB_Image* program_icon() {
  static Fl_RGB_Image* icon = new Fl_RGB_Image(kIconRgb, kIconSide, kIconSide, 3);
  return icon;
}

// Text that begins with no number (after blanks and a sign: a digit, or a
// point and a digit), as "abc": no start function's number at all.
bool names_no_number(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+' || *p == '-') ++p;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return !(digit(p[0]) || (p[0] == '.' && digit(p[1])));
}

// The start function written as a whole number within the range of an int,
// as every integer field of the files takes one: an optional sign and
// digits, a zero fraction allowed ("+1", "01", "1.0" and "1." are 1), blanks
// around it are nothing (" 1", "1 "). Text that is no number at all ("abc")
// is function 0, which posts no command (*text_only set). False for a number
// followed by other text ("1x", "1.5", "4294967297"), which would be read as
// another number. Text of blanks only names no function (*given false).
bool start_function_of(const char* text, int* function, bool* given, bool* text_only) {
  *given = false;
  *text_only = false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '\0') return true;
  *given = true;
  if (names_no_number(p)) {
    *function = 0;
    *text_only = true;
    return true;
  }
  // A number of the C library's other forms (hexadecimal, "1e2") is no
  // start function.
  for (const char* c = p; *c; ++c) {
    if (!((*c >= '0' && *c <= '9') || *c == '+' || *c == '-' || *c == '.' || *c == ' ' || *c == '\t')) return false;
  }
  int value = 0;
  if (!text_to_whole_int(text, &value)) return false;
  *function = value;
  return true;
}

// The line that refuses a start function argument.
std::string start_function_refusal(const char* text) {
  return std::string("TARN: the start function \"") + text +
         "\" is not a whole number within the range of an integer (1 eigenvalues, "
         "2 run simulation, 3 LQR tab, 4 envelope; any other number posts no command)";
}

// First command of each start function (1 eigenvalues, 2 run simulation,
// 3 LQR tab, 4 envelope); -1 for none.
// True when nothing at all stands at path (a folder's trailing separator
// aside): neither a folder nor a file that could be named instead.
bool nothing_at(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  struct stat st;
  return stat_utf8(path.c_str(), &st) != 0 && errno == ENOENT;
}

int start_command(int function) {
  switch (function) {
    case 1: return CMD_EIGENVALUES;
    case 2: return CMD_RUN_SIMULATION;
    case 3: return CMD_LQR;
    case 4: return CMD_ENVELOPE;
    default: return CMD_NONE;
  }
}

}  // namespace

TARN_MAIN::TARN_MAIN(int argc, char** argv, bool headless) {
  bHeadless = headless;
  const char* program = (argc > 0 && argv && argv[0]) ? argv[0] : "";

  // 1-3: main window (traced), its icon, the default visual. Index colour
  // is not offered by TrueColor servers; the toolkit then keeps its own
  // visual, so the answer does not matter.
  pMainWindow = new (MEMFUN::Allocate(sizeof(MainWindow))) MainWindow(bHeadless);
  pMainWindow->main_window->icon(program_icon());
  if (!bHeadless) Fl::visual(FL_DOUBLE | FL_INDEX);

  // 4: configuration (untraced); Locate sends the error and output streams
  // into the per-user folder.
  pConfig = new ("TARN_config", 0) TARN_config();
  pConfig->AdoptStartErrorFd(start_terminal_fd());
  pConfig->Locate(program, "TARN.err", "tarn_std.out");
  end_start_error_capture();
  // Without its diagnostics file a run with windows goes on, and the
  // terminal gets one line instead of the diagnostics; a batch run ends
  // (ReadBatchArgument).
  if (!pConfig->ErrorFileProblem().empty() && !is_batch_run(argc, argv))
    pConfig->SayOnStartStream("TARN: the diagnostics cannot be written to " + pConfig->ErrorFileProblem() +
                              "; they are not kept");
  pConfig->Read();

  // 5: "Results of simulation" (plain); it places itself under the mouse,
  // so a run without a display has none.
  if (!bHeadless) pSimResults = new SimResultsWindow();

  // 6: console (traced).
  // Its text display measures fonts, which needs the display.
  if (!bHeadless) {
    pConsole = new OUT_WINDOW();
    // Its "Save as ..." is said as every other save.
    pConsole->save_said = [this](bool saved, const std::string& file, const std::string& why) {
      ReportSave(saved, "The console's text", file, file + ": " + why);
    };
  }

  // 7: setup, environment and control windows (plain). They place
  // themselves under the mouse, so a run without a display has none.
  if (!bHeadless) {
    pSetupWindow = new SetupWindow();
    pEnvWindow = new EnvironmentWindow();
    pControlWindow = new ControlWindow();
    // The flying keys move none of their widgets during a flight.
    if (SymulGroup* tab = pMainWindow->symul_group) {
      for (const Fl_Window* w : {pSetupWindow->window, pEnvWindow->window, pControlWindow->window})
        tab->HoldFlightKeysIn(w);
    }
  }

  // 8: chart manager of the Stability tab (traced).
  pCharts = new CRITERIA_CHARTS();

  // 9-10: check-data window (plain), interpolation window (traced); both
  // place themselves under the mouse, so a run without a display has none.
  if (!bHeadless) {
    pCheckDataWindow = new CheckDataWindow();
    pInterpWindow = new (MEMFUN::Allocate(sizeof(InterpolationWindow))) InterpolationWindow();
  }

  // 11: clock, started by its construction.
  pClock = new CLOCK();

  // 12: exchange records, zero-filled; the executive starts idle.
  pAcfInput = new ACF_INPUT();
  pAcfOutput = new ACF_OUTPUT();
  pAcfOutput->iPhase = PHASE_IDLE;

  // 13: control input (plain).
  pCtrlInput = new CONTROL_INPUT();

  // 14: executive, analysis engine and regulator (traced).
  pAcf = new ACF();
  pAnalysis = new (MEMFUN::Allocate(sizeof(ANALYSIS_ENGINE))) ANALYSIS_ENGINE();
  pLqr = new LQR_CONTROL();

  // 16: data for the Performance program (traced).
  pPerfData = new TARN_PERF_DATA();

  // 17: the executive's working record and power output.
  pAcfBuffer = &pAcf->Buffer();
  pPowerOutput = &pAcf->PowerOutput();

  // 18: flight recorder (traced), with the flight results tab and the
  // recording settings.
  pFlightRecord = new (MEMFUN::Allocate(sizeof(FLIGHT_RECORD)))
      FLIGHT_RECORD(pMainWindow->results_group, pConfig);

  // Quick clicks on the polled buttons are kept for the next pass.
  if (!bHeadless) button_latch::install();
}

TARN_MAIN::~TARN_MAIN() {
  if (!bHeadless) button_latch::uninstall();
  // The data view and the thrust curves before the data they point into.
  delete pDataView;
  pDataView = nullptr;
  delete pThrustGraph;
  pThrustGraph = nullptr;
  // The gain chart before the gain copy it points into.
  delete pLqrGraph;
  pLqrGraph = nullptr;
  delete_tab(pLqrGains, "LQR_output");
  delete_tab(pLqrInput, "LQR_input");
  FreePerfDrivers();
  if (pGrid) {
    pGrid->Release();
    pGrid->~GridArrays();
    ::operator delete(static_cast<void*>(pGrid));
    pGrid = nullptr;
  }
  if (pAnalysis) {
    pAnalysis->~ANALYSIS_ENGINE();
    ::operator delete(static_cast<void*>(pAnalysis));
    pAnalysis = nullptr;
  }
  delete pAcf;
  pAcf = nullptr;
  delete pPerfData;
  pPerfData = nullptr;
  delete pLqr;
  pLqr = nullptr;
  if (pFlightRecord) {
    pFlightRecord->~FLIGHT_RECORD();
    ::operator delete(static_cast<void*>(pFlightRecord));
    pFlightRecord = nullptr;
  }
  free_without_destructor(pAcfOutput);
  free_without_destructor(pAcfInput);
  // The control input closes a joystick it still holds.
  delete pCtrlInput;
  pCtrlInput = nullptr;
  free_without_destructor(pClock);
  delete pCharts;
  pCharts = nullptr;
  delete[] StabOut1;
  StabOut1 = nullptr;
  delete[] StabOut2;
  StabOut2 = nullptr;
  free_without_destructor(pControlWindow);
  free_without_destructor(pEnvWindow);
  free_without_destructor(pSimResults);
  delete pConsole;
  pConsole = nullptr;
  free_without_destructor(pSetupWindow);
  free_without_destructor(pCheckDataWindow);
  free_without_destructor(pInterpWindow);
  // The configuration gives the standard streams back.
  delete pConfig;
  pConfig = nullptr;
  delete pBatchParams;
  pBatchParams = nullptr;
  free_without_destructor(pMainWindow);
}

int TARN_MAIN::ReadCommandLine(int argc, char** argv) {
  ReadArguments(argc, argv);
  StartUp();
  return 1;
}

void TARN_MAIN::ReadArguments(int argc, char** argv) {
  if (argc > 1 && argv[1]) {
    cTitle = argv[1];
    bTitle = true;
  }
  if (argc > 2 && argv[2]) ReadDataPathArgument(argv[2], is_batch_run(argc, argv));
  // The start function is a whole number; one other than 1 .. 4, or text
  // that is no number, posts no command. A number followed by other text is
  // refused before anything starts (an empty argument names none).
  if (argc > 3 && argv[3] && argv[3][0]) {
    bool given = false, text_only = false;
    if (!start_function_of(argv[3], &iStartFunction, &given, &text_only))
      BatchExit(EXIT_BATCH_FUNCTION, start_function_refusal(argv[3]).c_str());
    bStartFunctionGiven = given;
    if (text_only) cStartFunctionText = argv[3];
  }

  std::fprintf(stderr, " Title = %s , Path = %s, func = %d\n", cTitle.c_str(), cDataPath.c_str(),
               iStartFunction);
  int code = start_command(iStartFunction);
  if (code >= 0) PostCommand(code);
  if (argc > 4 && argv[4]) ReadBatchArgument(argv[4]);
  // An empty data argument (a script's unset variable) names no folder: the
  // configured one is analysed, and a batch run says which.
  if (iBatchMode && argv[2] && !argv[2][0]) {
    BatchLine(("TARN batch: the data folder argument is empty: the configured data folder " +
               std::string(pConfig->DataDir) + " is analysed")
                  .c_str());
    // The configured folder is made by the first start with windows: before
    // it, the run ends naming that folder.
    if (!iXmlData && nothing_at(pConfig->DataDir))
      sDataPathRefusal = "the configured data folder " + std::string(pConfig->DataDir) +
                         " does not exist (the first start with windows makes it; or give the data folder)";
  }
  // A batch run analyses the aircraft it was given or none: never the
  // configured one in its place.
  if (iBatchMode && !sDataPathRefusal.empty())
    BatchExit(EXIT_BATCH_DATA, ("TARN batch: the aircraft data cannot be loaded: " + sDataPathRefusal).c_str());
}

void TARN_MAIN::ReadDataPathArgument(const char* argument, bool batch) {
  // An empty argument names nothing.
  if (!argument[0]) return;
  cDataPath = argument;

  if (std::strcmp(path_extension(cDataPath.c_str()), ".xml") == 0) {
    iXmlData = 1;
    if (cDataPath.size() > static_cast<size_t>(kMaxNameBytes)) {
      sDataPathRefusal = too_long_text("XML data file", cDataPath, kMaxNameBytes);
      std::fprintf(stderr, "%s\n", sDataPathRefusal.c_str());
      cAlertText = sDataPathRefusal;
      modal_ui().Alert(cAlertText);
      iDataLoaded = 0;
    } else if (!file_exists(cDataPath.c_str())) {
      std::fprintf(stderr, "XML data file %s does not exist !!!\n", cDataPath.c_str());
      cAlertText = "XML data file " + cDataPath + " does not exist !!!";
      modal_ui().Alert(cAlertText);
      iDataLoaded = 0;
      // A batch run ends on the file it was given, named as given.
      if (batch && nothing_at(cDataPath)) sDataPathRefusal = "the XML data file " + cDataPath + " does not exist";
    }
    cXmlFile = cDataPath;
  } else {
    iXmlData = 0;
    std::string folder = cDataPath;
    char& last = folder.back();
    if (last == '"') last = '/';
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    // A folder longer than the data folder's field is not cut: it is
    // refused with its length, and a run with windows says that the
    // configured folder stays (a batch run ends on it).
    const bool fits = folder.size() < static_cast<size_t>(kConfigPathSize);
    if (!fits) {
      sDataPathRefusal = too_long_text("data path", folder, kConfigPathSize - 1);
      std::fprintf(stderr, "%s\n", sDataPathRefusal.c_str());
      cAlertText = sDataPathRefusal + (batch ? std::string(": no aircraft is analysed.")
                                             : ": it is not used; the configured data folder " +
                                                   std::string(pConfig->DataDir) + " stays.");
      modal_ui().Alert(cAlertText);
      iDataLoaded = 0;
    } else if (!dir_exists(folder.c_str())) {
      std::fprintf(stderr, "data path %s does not exist !!!\n", folder.c_str());
      cAlertText = "data path " + folder + " does not exist !!!";
      modal_ui().Alert(cAlertText);
      iDataLoaded = 0;
      // A batch run ends on the folder it was given, named as that folder,
      // not as the first file missing from it.
      if (batch && nothing_at(folder)) sDataPathRefusal = "the data folder " + folder + " does not exist";
    }
    if (fits) {
      std::vector<char> system_path(folder.begin(), folder.end());
      system_path.push_back('\0');
      slash_to_backslash(system_path.data());
      copy_bounded(pConfig->DataDir, system_path.data(), sizeof pConfig->DataDir);
    }
  }
  iCmdLineData = 1;
}

void TARN_MAIN::StartUp() {
  // 1: show the window; the toolkit parses no option of the command line.
  static char name[] = "TARN";
  char* show_argv[] = {name, nullptr};
  if (!bHeadless) pMainWindow->Show(1, show_argv);

  // 2: build date and time in the About box.
  pMainWindow->about_compilation->value(__DATE__ "   " __TIME__);

  // 3: the progress and message windows, the result selection and the
  // altitude dialog open over the main window.
  MainWindow& w = *pMainWindow;
  for (Fl_Window* d : {static_cast<Fl_Window*>(w.message_window), static_cast<Fl_Window*>(w.progress_window),
                       static_cast<Fl_Window*>(w.envelope_progress_window),
                       static_cast<Fl_Window*>(w.save_window), static_cast<Fl_Window*>(w.altitude_window)}) {
    if (!bHeadless) center_window(d, w.main_window);
  }

  // 4: "Files location" from the configuration; the console saves into
  // the output folder.
  LoadFilesLocation();
  if (pConsole) copy_bounded(pConsole->path, pConfig->OUTdir, sizeof pConsole->path);

  // 5: the panels from the configuration; the Stability tab's "?" writes
  // into the console.
  LoadPanels();
  if (w.stability_group) w.stability_group->text_window = pConsole;

  // 6: the flight results tab shows the record file.
  if (w.results_group) w.results_group->outFileName->value(pConfig->PathFileName);

  // 7-8: clock from now; the executive is commanded to stay idle.
  pClock->Restart();
  pAcfInput->uPhase = PHASE_IDLE;
  pCtrlInput->SetPhase(100);

  // 10: the first pass loads the data and rebuilds the data view; missing
  // folders are offered for creation there.
  iReloadInterp = iReloadData = iDataViewReset = iStabTabReset = 1;
  iDataDirOk = iOutDirOk = 1;
  if (!dir_exists(pConfig->DATdir)) iDataDirOk = 0;
  if (!dir_exists(pConfig->OUTdir)) iOutDirOk = 0;

  // 11-12: PDF reader kind and program.
  Fl_Menu_Item* pdf_item = pConfig->iAppPDF == 0   ? w.mi_pdf_none
                           : pConfig->iAppPDF == 2 ? w.mi_pdf_user
                                                   : w.mi_pdf_system;
  pdf_item->setonly();
  w.pdf_reader->value(pConfig->PDFapp);

  // 13: the surface grid (traced under its own name), read at INITIALIZE.
  pGrid = new (MEMFUN::Allocate(sizeof(GridArrays), "GridArrays")) GridArrays();
  pGrid->Init();
  iGridLoaded = 0;
}

void TARN_MAIN::LoadFilesLocation() {
  MainWindow& w = *pMainWindow;
  w.files_exe_dir->value(pConfig->TARNdir);
  w.files_data_dir->value(pConfig->DataDir);
  w.files_xml_dir->value(pConfig->XMLdir);
  w.files_out_dir->value(pConfig->OUTdir);
  w.files_help_dir->value(pConfig->HelpDir);
  w.files_default_help->value(pConfig->iHelpDir);
  w.files_default_help->do_callback();
}

void TARN_MAIN::StoreFilesLocation() {
  MainWindow& w = *pMainWindow;
  TakeFolderSetting(pConfig->TARNdir, sizeof pConfig->TARNdir, w.files_exe_dir->value(), "The program folder");
  // The data folder is the aircraft's: it waits for the load it asks for.
  char data_dir[sizeof pConfig->DataDir];
  copy_bounded(data_dir, sLoadSource.bPending ? sLoadSource.sFolder.c_str() : pConfig->DataDir, sizeof data_dir);
  TakeFolderSetting(data_dir, sizeof data_dir, w.files_data_dir->value(), "The data folder");
  if (sLoadSource.bPending)
    sLoadSource.sFolder = data_dir;
  else
    RequestLoad(iXmlData, data_dir, cXmlFile);
  TakeFolderSetting(pConfig->XMLdir, sizeof pConfig->XMLdir, w.files_xml_dir->value(), "The XML folder");
  TakeFolderSetting(pConfig->OUTdir, sizeof pConfig->OUTdir, w.files_out_dir->value(), "The output folder");
  TakeFolderSetting(pConfig->HelpDir, sizeof pConfig->HelpDir, w.files_help_dir->value(), "The help folder");
  pConfig->iHelpDir = w.files_default_help->value();
  if (pConsole) copy_bounded(pConsole->path, pConfig->OUTdir, sizeof pConsole->path);
}

bool TARN_MAIN::TakeFolderSetting(char* field, size_t size, const char* folder, const char* what) {
  return take_folder_setting(field, size, folder, what) != 0;
}

void TARN_MAIN::RequestLoad(int xml, const std::string& folder, const std::string& xml_file) {
  sLoadSource.bPending = true;
  sLoadSource.iXml = xml;
  sLoadSource.sFolder = folder;
  sLoadSource.sXmlFile = xml_file;
  iReloadData = 1;
}

void TARN_MAIN::PostCommand(int code) { pMainWindow->menu_bar->SetCommand(code); }

int TARN_MAIN::PendingCommand() const { return pMainWindow->menu_bar->GetCommand(); }

void run_tarn(int argc, char** argv) {
  // A write beyond the file-size limit fails with EFBIG, and the writer
  // reports it, instead of the signal ending the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  buffer_error_stream();
  std::cout.setf(std::ios::showpoint);
  // A batch run never waits on a window, whether a display is there or
  // not; without one nothing may even open it.
  static FLTK_MODAL_UI fltk_ui;
  static BATCH_UI batch_ui;
  const bool batch = is_batch_run(argc, argv);
  const bool headless = is_headless_batch_run(argc, argv);
  if (batch) set_modal_ui(&batch_ui);
  else set_modal_ui(&fltk_ui);
  // A run with windows says at once, on the terminal, when it has no
  // display to show them on (a batch run's display is open already, or it
  // runs without one).
  if (!batch) {
    // A start function that is no number is named first, display or not.
    int function = 0;
    bool given = false, text_only = false;
    if (argc > 3 && argv[3] && !start_function_of(argv[3], &function, &given, &text_only)) {
      std::fprintf(stderr, "%s\n", start_function_refusal(argv[3]).c_str());
      std::fflush(stderr);
      std::exit(TARN_MAIN::EXIT_BATCH_FUNCTION);
    }
    const std::string problem = open_display();
    if (!problem.empty()) {
      std::fprintf(stderr,
                   "TARN: %s: start an X server and set DISPLAY to it, or unset DISPLAY and give a batch "
                   "parameter file to run the batch analysis without a display.\n",
                   problem.c_str());
      std::fflush(stderr);
      std::exit(kExitNoDisplay);
    }
  }
  // Nothing written before the per-user folder is found reaches the
  // terminal: it goes into "TARN.err" with the rest.
  begin_start_error_capture();

  TARN_MAIN* app = new (MEMFUN::Allocate(sizeof(TARN_MAIN))) TARN_MAIN(argc, argv, headless);
  app->ReadCommandLine(argc, argv);
  app->MainLoop();
  app->~TARN_MAIN();
  ::operator delete(static_cast<void*>(app));
  std::exit(0);
}
