// The polling main loop: one pass at a time, the pending command's
// dispatch, the real-time tick and the panel synchronisation.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Value_Input.H>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/data_analyzer.h"
#include "aircraft_data/tarn_data.h"
#include "app/config_transfer.h"
#include "app/flight_settings.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/memfun.h"
#include "foundation/modal_ui.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/out_window.h"
#include "panels/command_codes.h"
#include "panels/data_view.h"
#include "panels/interpolation_window.h"
#include "panels/lqr_group.h"
#include "panels/control_input.h"
#include "panels/control_window.h"
#include "panels/environment_window.h"
#include "panels/flight_results.h"
#include "panels/simulation_group.h"
#include "panels/setup_window.h"
#include "foundation/gui/button_latch.h"
#include "foundation/gui/file_choosers.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/paths.h"
#include "foundation/platform/clock.h"
#include "foundation/tarn_config.h"
#include "simulation/acf.h"
#include "simulation/acf_buffer.h"

void TARN_MAIN::MainLoop() {
  // Without a display the passes run until the batch run ends the process.
  if (bHeadless) {
    while (!iQuit) HeadlessPass();
    return;
  }
  int shown = Fl::check();
  while (shown && !iQuit) {
    Pass();
    shown = Fl::check();
  }
}

void TARN_MAIN::Pass() {
  // Quick clicks since the last pass count as presses in this one.
  button_latch::next_pass();
  TickClock();
  ReloadData();
  MenuActivity();
  PollButtons();

  // A picked predefined start position goes into the setup window.
  setup_copy_predefined_position(*pSetupWindow, pConfig->Airport, pConfig->NumberOfAirports);

  // Help folder: while the dialog shows the default switch on, the help
  // field shows the default help folder.
  MainWindow& w = *pMainWindow;
  if (w.files_window->shown() && w.files_default_help->value()) {
    w.files_help_dir->value(pConfig->default_help_dir);
  }

  // Control code: the keyboard is not read while INITIALIZE is commanded
  // (the last code is repeated).
  if (pAcfInput->uPhase != PHASE_INITIALIZE) iKeyCode = PollKeyboard();
  iCtrlState = pCtrlInput->Poll(pConfig->KeyControl, iKeyCode, dTimeStep);
  RefuseStartWithoutNumbers();
  pCtrlInput->SetPhase(100 + radio_get_index(w.symul_group->packCommand));

  OnSaveCommand(PendingCommand());
  Dispatch(PendingCommand());
  PostCommand(CMD_NONE);

  center_window(w.message_window, w.main_window);
  center_window(w.progress_window, w.main_window);
  center_window(w.envelope_progress_window, w.main_window);
  SyncPanels();
  // Start from idle: nothing of the last flight (its crash message, its
  // readouts) is shown beside the new start.
  if (pAcfInput->uPhase == PHASE_INITIALIZE && pAcfOutput->iPhase == PHASE_IDLE) ResetFlightOutput();
  if (iDataLoaded == 1) {
    pAcf->UpdateTerrain(pAcfInput, pAcfOutput);
    pAcf->Step(pAcfInput, pAcfOutput);
  }
  UpdateDisplays();
  // The pass's traces go out together.
  flush_error_stream();
}

void TARN_MAIN::TickClock() {
  const SymulGroup& tab = *pMainWindow->symul_group;
  if (button_latch::pressed(tab.btnResetClock)) pClock->Restart();
  if (tab.btnResetOnStart->value() && pAcfInput->uPhase == PHASE_INITIALIZE) pClock->Restart();
  if (pAcfInput->uPhase == PHASE_INITIALIZE) dSimulTime = 0;
  if (!(bSkipPassSleep && dFixedPassTime > 0)) sleep_ms(kPassSleep_ms);
  if (dFixedPassTime > 0) {
    pClock->elapsed = pClock->prev_elapsed + dFixedPassTime;
    pClock->delta = dFixedPassTime;
    pClock->prev_elapsed = pClock->elapsed;
  } else {
    pClock->Tick();
  }
  dRealTime = pClock->elapsed;
  dTimeStep = pClock->delta;
  pAcfInput->dRealTime = dRealTime;
}

void TARN_MAIN::SyncPanels() {
  // The grid analysis's "Show results" wrote its report into the console
  // (Stability tab handler); the console comes to the front.
  const StabilityGroup* stability = pMainWindow->stability_group;
  if (pConsole && stability && button_latch::pressed(stability->show_results)) pConsole->Show();
  SymulGroup& tab = *pMainWindow->symul_group;
  if (button_latch::pressed(tab.btnMoreResults)) pSimResults->Show();
  // The shown window is the source of the start airspeed and altitude,
  // otherwise the values the tab's fields last committed.
  setup_sync_with_tab(*pSetupWindow, tab.inpAirspeed, tab.inpAltitude);
}

void TARN_MAIN::MenuActivity() {
  MainWindow& w = *pMainWindow;
  Fl_Menu_Item* need_data[] = {w.mi_aero_data, w.mi_check_data, w.mi_propulsion, w.mi_lqr, w.mi_read_lqr,
                               w.mi_performance, w.mi_simulation, w.mi_stability};
  for (Fl_Menu_Item* item : need_data) {
    if (iDataLoaded == 1) item->activate();
    else item->deactivate();
  }
  w.menu_bar->redraw();
}

void TARN_MAIN::PollButtons() {
  // Held panel buttons post their codes; a later one in this order wins.
  int code = PendingCommand();
  const int posted = code;
  const SymulGroup& tab = *pMainWindow->symul_group;
  if (button_latch::pressed(tab.btnMoreInit)) code = CMD_INITIAL_CONDITIONS;
  if (button_latch::pressed(tab.btnMoreControl)) code = CMD_CONTROL_WINDOW;
  code = pSetupWindow->PollButtons(code);
  code = pEnvWindow->PollButtons(code);
  code = pControlWindow->PollButtons(code);
  if (button_latch::pressed(pMainWindow->lqr_group->save_options)) code = CMD_SAVE_OPTIONS;
  code = PollPanelWindows(code);
  // Refill of the interpolation window after its aero data set changed:
  // the fields show the chosen set's options for ten passes. A store
  // pressed meanwhile is not overwritten; before the first refill the
  // fields are refilled first, so it stores the chosen set's own values,
  // never the other set's.
  if (pInterpWindow && pInterpWindow->iRefresh > 0) {
    if (code == CMD_INTERPOLATION_APPLY && pInterpWindow->iRefresh == kInterpolationRefreshPasses) LoadInterpolation();
    if (code != CMD_INTERPOLATION_APPLY && code != CMD_INTERPOLATION_CANCEL) code = CMD_INTERPOLATION_CANCEL;
    --pInterpWindow->iRefresh;
  }
  if (code != posted) PostCommand(code);
}

void TARN_MAIN::Dispatch(int code) {
  if (DispatchTransfer(code)) return;
  const bool data = iDataLoaded != 0;
  MainWindow& w = *pMainWindow;
  switch (code) {
    case CMD_OPEN_TXT_DATA: {
      // The folder waits for its load: until the aircraft is read the
      // configured folder stays the one of the aircraft the model holds.
      char folder[sizeof pConfig->DataDir];
      copy_bounded(folder, pConfig->DataDir, sizeof folder);
      if (!TakeFolderSetting(folder, sizeof folder, w.files_data_dir->value(), "The data folder")) break;
      RequestLoad(0, folder, "");
      break;
    }
    case CMD_OPEN_XML_DATA: {
      const char* file = choose_file("Read XML data file:", "*xml", pConfig->XMLdir, 0, 0);
      if (file) RequestLoad(1, pConfig->DataDir, file);
      break;
    }
    case CMD_REFRESH_DATA:
      iReloadData = 1;
      break;
    case CMD_SAVE_TXT_DATA: {
      if (!data || !pTarnData) break;
      // Cancel writes nothing.
      char* folder = choose_dir("Select data files directory:", w.files_data_dir->value(), 0, 0);
      if (!folder) break;
      const std::string target = folder;
      delete[] folder;
      if (!OtherAircraftReplaced(target)) break;
      // The default grid is the one beside the data the aircraft came from.
      const bool saved = pTarnData->WriteTxt(target.c_str(), pAcfInput->cDataDir) == 0;
      ReportSave(saved, "The aircraft data", target,
                 !pTarnData->sWriteError.empty() ? pTarnData->sWriteError
                                                 : target + ": not every block could be written (see the diagnostics)");
      break;
    }
    case CMD_SAVE_XML_DATA: {
      if (!data || !pTarnData) break;
      char* file = choose_file("Save data as XML file:", "*xml", pConfig->XMLdir, 0, 1);
      if (!file) break;
      const bool saved = pTarnData->WriteXml(file);
      ReportSave(saved, "The aircraft data", file, pTarnData->sWriteError);
      break;
    }
    case CMD_AERO_DATA_REPORT:
      if (!data) break;
      ShowAeroDataReport();
      break;
    case CMD_AERO_TYPE_TABLE:
      pAcfInput->iAeroType = 0;
      break;
    case CMD_AERO_TYPE_DERIVATIVES:
      pAcfInput->iAeroType = 1;
      break;
    case CMD_EIGENVALUES:
      if (!data) break;
      ShowStabilityTab();
      break;
    case CMD_TIME_HISTORY:
      StartTraceView();
      break;
    case CMD_INITIAL_CONDITIONS:
      center_window(pSetupWindow->window, w.main_window);
      pSetupWindow->Show();
      break;
    case CMD_CONTROL_WINDOW:
      pControlWindow->Show();
      break;
    case CMD_RUN_SIMULATION:
      if (!data) break;
      pMainWindow->ShowTab(pMainWindow->simulation_tab);
      break;
    case CMD_ENVIRONMENT:
      center_window(pEnvWindow->window, w.main_window);
      pEnvWindow->Show();
      break;
    case CMD_FILES_APPLY:
      StoreFilesLocation();
      w.files_window->hide();
      iReloadData = 1;
      break;
    case CMD_FILES_CANCEL:
      w.files_window->hide();
      LoadFilesLocation();
      break;
    case CMD_FILES_SAVE: {
      StoreFilesLocation();
      iReloadData = 1;
      // The file keeps the data folder typed; the program takes it with
      // the load it asked for.
      const std::string configured = pConfig->DataDir;
      copy_bounded(pConfig->DataDir, sLoadSource.sFolder.c_str(), sizeof pConfig->DataDir);
      SaveSettings();
      copy_bounded(pConfig->DataDir, configured.c_str(), sizeof pConfig->DataDir);
      break;
    }
    case CMD_ENVELOPE:
      if (!data) break;
      pMainWindow->ShowTab(pMainWindow->envelope_tab);
      break;
    case CMD_EXTERNAL_PERFORMANCE:
      if (!data) break;
      StartPerformance();
      break;
    case CMD_LQR:
      if (!data) break;
      pMainWindow->ShowTab(pMainWindow->lqr_tab);
      break;
    case CMD_READ_FCS_DATA: {
      if (iXmlData || !pTarnData || !dir_exists(pConfig->DataDir)) break;
      clear_data_refusal();
      if (pTarnData->ReadControls() == TARN_DATA::kControlsRefused) {
        // The values stay as they were; the user learns why.
        const std::string alert = "The control data were not read again:\n" + data_refusal();
        modal_ui().Alert(alert.c_str());
      }
      break;
    }
    case CMD_SAVE_FCS_DATA: {
      if (iXmlData) {
        // Nothing is written for XML data; the user's data folder is
        // prepared all the same.
        ensure_dir(pConfig->DATdir);
        break;
      }
      if (!pTarnData) break;
      const std::string target = std::string(pConfig->DataDir) + "controls.cfg";
      if (const int error = ensure_dir(pConfig->DataDir)) {
        ReportSave(false, "The control data", target, std::string(pConfig->DataDir) + ": " + std::strerror(error));
        break;
      }
      // A block the data do not hold is refused with its line on the error
      // stream, as before; a file that cannot be written is said.
      if (!pTarnData->SaveControls(pConfig->DataDir) && !pTarnData->sWriteError.empty()) {
        ReportSave(false, "The control data", target, pTarnData->sWriteError);
      } else if (pTarnData->sWriteError.empty() && pTarnData->iReadControl == 1) {
        ReportSave(true, "", "", "");
      }
      break;
    }
    case CMD_READ_LQR:
      ReadLqrMatrix();
      break;
    case CMD_SAVE_LQR:
      SaveLqrMatrix();
      break;
    case CMD_SAVE_OPTIONS:
      SaveOptions();
      break;
    case CMD_SAVE_PICTURE:
      SavePicture();
      break;
    case CMD_PDF_READER_APPLY:
      copy_bounded(pConfig->PDFapp, w.pdf_reader->value(), sizeof pConfig->PDFapp);
      w.pdf_window->hide();
      break;
    case CMD_PDF_READER_CANCEL:
      w.pdf_window->hide();
      w.pdf_reader->value(pConfig->PDFapp);
      break;
    case CMD_PDF_READER_SAVE:
      copy_bounded(pConfig->PDFapp, w.pdf_reader->value(), sizeof pConfig->PDFapp);
      SaveSettings();
      break;
    case CMD_HELP_GENERAL:
    case CMD_HELP_MANUAL:
    case CMD_HELP_THEORY:
    case CMD_HELP_DEFINITIONS:
    case CMD_HELP_DATA_FILES:
    case CMD_HELP_DATA_MESSAGES:
    case CMD_HELP_OUTPUT_FILES:
      ShowHelp(code - CMD_HELP_GENERAL);
      break;
    case CMD_SELECT_GRID_FILE: {
      if (!pTarnData) break;
      AIRPLANE_DATA& plane = pTarnData->Airplane;
      // Without a name the chooser starts at the program's default grid;
      // Cancel leaves the name as it was.
      char start[sizeof plane.cGrid];
      copy_bounded(start, plane.cGrid, sizeof start);
      if (!start[0]) {
        copy_bounded(start, pConfig->TARNdir, sizeof start);
        append_bounded(start, "grid/grid.inp", sizeof start);
      }
      const char* file = choose_file("Select grid file:", "*.{inp,dat}", start, 0, 0);
      if (file) copy_bounded(plane.cGrid, file, sizeof plane.cGrid);
      break;
    }
    case CMD_EXIT:
      iQuit = 1;
      break;
    default:
      break;
  }
}

void TARN_MAIN::ShowAeroDataReport() {
  if (!pTarnData || !pConsole) return;
  if (!pDataView) pDataView = new DATA_VIEW(pMainWindow->data_group);
  pDataView->Update(&pTarnData->Airplane);
  // The checker works on a copy of the configured limits.
  ANALYSER_RANGE limits[kAnalyserRanges];
  for (int i = 0; i < kAnalyserRanges; ++i) limits[i] = pConfig->Analyser[i];
  pDataView->CheckData(&limits[0].min);
  pConsole->Clear();
  pConsole->text_buffer->append(pDataView->pAnalyzer->Report(DataAnalyzer::kAllMessages).c_str());
  pConsole->Show();
}

void TARN_MAIN::ResetFlightOutput() {
  if (pAcfBuffer) {
    pAcfBuffer->SetMessage("");
    pAcfBuffer->iStatus = 0;
  }
  // The readouts the idle executive does not write itself; the position
  // and attitude blocks stay (the terrain search of the start uses them).
  ACF_OUTPUT& out = *pAcfOutput;
  out.iStatus = 0;
  out.cMessage[0] = '\0';
  out.dTime = out.dStep = 0;
  out.dIAS = out.dCAS = out.dEAS = 0;
  out.dPath = 0;
  out.dGroundSpeed = 0;
  out.dElevator = out.dAileron = out.dRudder = 0;
}

void TARN_MAIN::ReportSave(bool saved, const char* what, const std::string& target, const std::string& why) {
  if (saved) {
    sSaveNote.clear();
    return;
  }
  sSaveNote = say_failed_save("TARN", what, target, why);
}

bool TARN_MAIN::OtherAircraftReplaced(const std::string& folder) {
  if (!pTarnData || !pTarnData->HoldsOtherAircraft(folder.c_str())) return true;
  const std::string question = folder +
                               " holds the data files of another aircraft.\n"
                               "Do you want to replace them with this aircraft's?";
  return modal_ui().Choice(question, "Cancel", "Replace", nullptr) == 1;
}

void TARN_MAIN::SaveSettings() {
  // The file holds the loop switches as the simulation tab shows them.
  if (const SymulGroup* tab = pMainWindow ? pMainWindow->symul_group : nullptr) loop_switches_to_config(*tab, *pConfig);
  std::string why;
  const bool saved = pConfig->Write(&why);
  ReportSave(saved, "The settings", pConfig->ini_path, why);
}
