// The data load of a pass and the per-tab handlers that follow it, the
// interpolation options handed to new data, and the regulator gain file.
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "analysis/tarn_output.h"
#include "app/batch_params.h"
#include "app/main_window.h"
#include "app/result_files.h"
#include "app/tarn_main.h"
#include "foundation/gui/file_choosers.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/memfun.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/control_input.h"
#include "panels/data_group.h"
#include "panels/data_view.h"
#include "panels/data_view_refresh.h"
#include "panels/flight_record.h"
#include "panels/grid_view.h"
#include "panels/lqr_group.h"
#include "panels/propulsion_group.h"
#include "panels/propulsion_transfer.h"
#include "panels/thrust_graph.h"
#include "panels/simulation_group.h"
#include "simulation/acf.h"
#include "simulation/lqr_control.h"
#include "surface_grid/grid_arrays.h"

namespace {

// Start values of the range-and-endurance parameters after a load.
constexpr double kFuelFraction = 0.15;     // fuel mass / maximum take-off mass
constexpr double kFuelReserve_pct = 10.0;  // fuel kept in reserve [%]
constexpr int kRangeEngineType = 1;
constexpr double kRangeSfc = 0.5;

// Why "Save FCS" wrote nothing while the regulator holds no gain table.
constexpr const char* kNoGainsToSave =
    "there are no regulator gains to save (design them on the LQR tab or read an LQR matrix file first)";

void destroy_data(TARN_DATA*& data) {
  if (!data) return;
  data->~TARN_DATA();
  ::operator delete(static_cast<void*>(data));
  data = nullptr;
}

// The range-and-endurance inputs, kept over a reload that only applies
// changed interpolation options.
struct RANGE_INPUTS {
  double max_to_mass = 0, fuel_mass = 0, fuel_reserve = 0, sfc = 0;
  int engine_type = 0;
  void From(const AIRPLANE_DATA& a) {
    max_to_mass = a.dMaxTOMass;
    fuel_mass = a.dFuelMass;
    fuel_reserve = a.dFuelReserve;
    sfc = a.dSFC;
    engine_type = a.iEngineType;
  }
  void To(AIRPLANE_DATA& a) const {
    a.dMaxTOMass = max_to_mass;
    a.dFuelMass = fuel_mass;
    a.dFuelReserve = fuel_reserve;
    a.dSFC = sfc;
    a.iEngineType = engine_type;
  }
};

// One set's flags or degrees: 11 values in the order airspeed, altitude,
// angle of attack, sideslip, roll, pitch and yaw rate, elevator, aileron,
// rudder, other control.
void options_into(INTERP_OPTIONS& o, const int32_t* v, int base, int control_base) {
  enum { AIRSPEED, ALTITUDE, ALPHA, BETA, P, Q, R, ELEVATOR, AILERON, RUDDER, OTHER };
  // Each flight variable owns a pair of parameter codes (kind, or degrees
  // and radians); the sets keep rudder (codes 16, 17) before aileron (18, 19).
  const int variable_of_pair[10] = {AIRSPEED, ALTITUDE, ALPHA, BETA, P, Q, R, ELEVATOR, RUDDER, AILERON};
  for (int pair = 0; pair < 10; ++pair) {
    o.Opt[base + 2 * pair] = v[variable_of_pair[pair]];
    o.Opt[base + 2 * pair + 1] = v[variable_of_pair[pair]];
  }
  o.Opt[control_base + (kCtrlCodeElevator - kCtrlCodeFirst)] = v[ELEVATOR];
  o.Opt[control_base + (kCtrlCodeAilerons - kCtrlCodeFirst)] = v[AILERON];
  o.Opt[control_base + (kCtrlCodeRudder - kCtrlCodeFirst)] = v[RUDDER];
  for (int code = kCtrlCodeRudder + 1; code <= kCtrlCodeLast; ++code) {
    o.Opt[control_base + (code - kCtrlCodeFirst)] = v[OTHER];
  }
}

}  // namespace

void TARN_MAIN::InterpolationToData(TARN_DATA& data) {
  const int32_t* flags[2] = {pConfig->DATA_extr, pConfig->DATA_extr2};
  const int32_t* degrees[2] = {pConfig->DATA_degr, pConfig->DATA_degr2};
  for (int set = 0; set < 2; ++set) {
    INTERP_OPTIONS& o = data.Airplane.Aero[set].Interp;
    options_into(o, flags[set], INTERP_OPTIONS::kFlagBase, INTERP_OPTIONS::kCtrlFlagBase);
    options_into(o, degrees[set], INTERP_OPTIONS::kDegreeBase, INTERP_OPTIONS::kCtrlDegreeBase);
  }
  iReloadInterp = 0;
}

void TARN_MAIN::ReloadData() {
  MainWindow& w = *pMainWindow;
  CheckDirectories();
  copy_bounded(pAcfInput->cDataDir, pConfig->DataDir, sizeof pAcfInput->cDataDir);

  // A load needs a request and an idle executive. A request made while a
  // flight runs, or before the executive is back at Idle, waits for it;
  // the handlers see it only in the pass of its load.
  const bool idle = pAcfOutput->iPhase == PHASE_IDLE;
  if ((iReloadData || iReloadInterp) && idle) {
    if (!LoadData()) return;
  }
  const int waiting = iReloadData && !idle ? 1 : 0;
  if (waiting) iReloadData = 0;

  // Every pass: grid choice, gain file and regulator into the executive.
  if (pTarnData) {
    pTarnData->Airplane.iGrid = w.mi_grid_default->value() ? AIRPLANE_DATA::GRID_DEFAULT : AIRPLANE_DATA::GRID_NAMED;
    copy_bounded(pAcfInput->cLqrFile, pTarnData->Airplane.FCS.LQR_Martix, sizeof pAcfInput->cLqrFile);
    copy_bounded(pAnalysis->sName[1], pTarnData->Airplane.FCS.LQR_Martix, sizeof pAnalysis->sName[1]);
  }
  pAnalysis->pLqr = pLqr;
  pAnalysis->iLqrState = iLqrLoaded;
  std::fflush(stderr);
  pAcfInput->pLqr = pLqr;
  pAcfInput->iLqrState = iLqrLoaded;
  pAcfInput->uPhase = static_cast<uint16_t>(pCtrlInput->GetPhase());

  RunHandlers();
  iReloadData = waiting;
  iAircraftReplaced = 0;
  pAnalysis->iAeroType = pAcfInput->iAeroType;

  // Displays that follow the data.
  const bool second_set = pTarnData && pTarnData->Airplane.iAero2;
  SymulGroup& tab = *w.symul_group;
  if (tab.visible()) {
    if (second_set) {
      tab.packAeroSet->activate();
    } else {
      radio_set_index(tab.packAeroSet, 0);
      tab.packAeroSet->deactivate();
    }
    pAcfInput->iAeroSet = radio_get_index(tab.packAeroSet);
  }
  if (second_set) {
    w.mi_perf_set->activate();
  } else {
    w.mi_perf_set->deactivate();
    w.mi_perf_set_1->setonly();
  }
  pConfig->iAppPDF = w.mi_pdf_none->value() ? 0 : w.mi_pdf_user->value() ? 2 : 1;
  pAcfInput->bCasFlag = static_cast<uint8_t>(tab.visible() ? radio_get_index(tab.packAirspeedType) : 0);
}

bool TARN_MAIN::LoadData() {
  MainWindow& w = *pMainWindow;
  std::fprintf(stderr, "TARN_MAIN: read new data\n");
  std::fflush(stderr);
  // The source asked for, or that of the aircraft loaded (Refresh, changed
  // interpolation options); it becomes the configured one once read.
  LOAD_SOURCE source = sLoadSource;
  if (!source.bPending) {
    source.iXml = iXmlData;
    source.sFolder = pConfig->DataDir;
    source.sXmlFile = cXmlFile;
  }
  sLoadSource = LOAD_SOURCE();
  char folder[sizeof pAcfInput->cDataDir];
  copy_bounded(folder, source.sFolder.c_str(), sizeof folder);

  // The new aircraft is read beside the one loaded, so that a refused read
  // keeps that one.
  TARN_DATA* fresh = new (MEMFUN::Allocate(sizeof(TARN_DATA))) TARN_DATA();
  InterpolationToData(*fresh);
  int read = -1;
  try {
    read = source.iXml ? fresh->ReadXml(source.sXmlFile.c_str()) : fresh->ReadTxt(folder);
  } catch (const std::bad_alloc&) {
    // A file that asks more memory than there is refuses the aircraft.
    fresh->sLoadError = "not enough memory to read the aircraft data";
  }
  if (read < 0) {
    std::string alert =
        source.iXml ? "Wrong XML file - Data doesn't exist !!!" : "Wrong TXT files - Data doesn't exist !!!";
    const std::string reason = fresh->sLoadError;
    if (!reason.empty()) alert += "\n" + reason;
    iReloadData = 0;
    if (iDataLoaded == 1) {
      // The aircraft loaded stays, with its folder or file, its name and
      // every view of it.
      destroy_data(fresh);
      alert += "\nThe aircraft loaded before stays.";
    } else {
      // Nothing was loaded: the refused data stand in, as unloaded.
      ReplaceAircraft(fresh);
      iDataLoaded = 0;
      // No aircraft is loaded, so no gain file is named.
      w.lqr_group->fcs_file->value("");
    }
    modal_ui().Alert(alert.c_str());
    if (iBatchMode) {
      std::string message = "TARN batch: the aircraft data cannot be loaded";
      message += reason.empty() ? std::string(".") : ": " + reason;
      BatchExit(EXIT_BATCH_DATA, message.c_str());
    }
    return false;
  }

  // The aircraft loaded before read again (a refresh, other interpolation
  // options, the same folder or file chosen): the gains held for it may
  // stay when its gain file cannot be read.
  const bool same_aircraft = iDataLoaded == 1 && source.iXml == iXmlData &&
                             (source.iXml ? source.sXmlFile == cXmlFile : source.sFolder == pConfig->DataDir);
  RANGE_INPUTS kept;
  const bool keep_range = !iReloadData && pTarnData;
  if (keep_range) kept.From(pTarnData->Airplane);
  ReplaceAircraft(fresh);
  iXmlData = source.iXml;
  if (source.iXml) cXmlFile = source.sXmlFile;
  copy_bounded(pConfig->DataDir, folder, sizeof pConfig->DataDir);
  copy_bounded(pAcfInput->cDataDir, folder, sizeof pAcfInput->cDataDir);
  iDataLoaded = 1;
  // A batch run says which documented defaults stand in for missing files.
  if (iBatchMode) {
    for (const std::string& note : pTarnData->sLoadNotes) BatchLine(("TARN batch: " + note).c_str());
  }
  // A second set that the data name but that cannot be read leaves the
  // aircraft with its first set: the person is told which file and why. A
  // batch on the first set says so once; one that asks for the second set
  // is refused where the batch parameters are applied.
  const std::string& second_set = pTarnData->sAero2Refusal;
  if (!second_set.empty()) {
    if (!iBatchMode) {
      modal_ui().Alert(("The second aerodynamic set cannot be used:\n" + second_set +
                        "\nThe aircraft is loaded with its first set only.")
                           .c_str());
    } else if (!pBatchParams || pBatchParams->iAeroSet == 0) {
      BatchLine(("TARN batch: the second aerodynamic set cannot be used (" + second_set +
                 "); the first set is analysed")
                    .c_str());
    }
  }

  NameLoadedAircraft();

  AIRPLANE_DATA& plane = pTarnData->Airplane;
  pTarnOut->setName(1, plane.Aero[0].Info);
  if (plane.iAero2) pTarnOut->setName(2, plane.Aero[1].Info);
  if (iReloadData) {
    double mass = 0;
    for (int i = 0; i < plane.NConfig; ++i) mass += plane.Masses[i].M;
    plane.dMaxTOMass = mass;
    plane.dFuelMass = kFuelFraction * mass;
    plane.dFuelReserve = kFuelReserve_pct;
    plane.iEngineType = kRangeEngineType;
    plane.dSFC = kRangeSfc;
    ClearPerfResults();
  } else if (keep_range) {
    kept.To(plane);
  }
  std::fprintf(stderr, "TARN_MAIN: after read new data\n");
  std::fflush(stderr);

  iStabTabReset = 1;

  if (iXmlData && plane.FCS.LQR_Martix[0] == '$') plane.FCS.LQR_Martix[0] = '\0';
  LoadGainFile(same_aircraft);
  if (iBatchMode && pBatchParams && pBatchParams->iLqr && !iLqrLoaded) {
    // A closed-loop batch without its gains would report the open loop.
    std::string message = "TARN batch: the LQR flag is set but ";
    if (!plane.FCS.LQR_Martix[0])
      message += "the aircraft data name no LQR gain file";
    else
      message += "the LQR gain file cannot be used: " + pLqr->sReadError;
    BatchExit(EXIT_BATCH_DATA, message.c_str());
  }

  if (plane.iGrid == AIRPLANE_DATA::GRID_NAMED) {
    w.mi_grid_default->clear();
    w.mi_grid_select->activate();
  } else {
    w.mi_grid_default->set();
    w.mi_grid_select->deactivate();
  }
  return true;
}

void TARN_MAIN::ReplaceAircraft(TARN_DATA* fresh) {
  AircraftReplaced();
  destroy_data(pTarnData);
  pTarnData = fresh;
  pAcfInput->pAirplane = &pTarnData->Airplane;
  pAnalysis->pAirplane = &pTarnData->Airplane;
  delete pTarnOut;
  pTarnOut = new TARN_OUT();
}

void TARN_MAIN::AircraftReplaced() {
  MainWindow& w = *pMainWindow;
  SymulGroup& tab = *w.symul_group;
  iAircraftReplaced = 1;
  // Views holding arrays or pointers into the aircraft object let go of it
  // before it goes; the pass's handlers build them from the new one.
  if (pThrustGraph) pThrustGraph->Clear();
  w.propulsion_group->iChanged = 1;
  delete pDataView;  // the Data tab's and the margins tab's charts
  pDataView = nullptr;
  iDataViewReset = 1;
  // The 3-D view draws no aircraft until the new one's grid is read at the
  // next Start.
  if (pGrid) pGrid->DropPanels();
  tab.gridView->SetGrid(nullptr, 0);
  iGridLoaded = 0;
  tab.gridView->Refresh();

  // Nothing said or shown of the previous aircraft's last flight stays: its
  // message, its readouts (those the idle executive does not write), its
  // model time and its largest load factor.
  flight_story_forget(sFlightStory);
  ResetFlightOutput();
  dSimulTime = 0;
  tab.outMaxGz->value(1.0);
  // Nor its flight record on the flight results tab.
  if (pFlightRecord) pFlightRecord->ForgetFlight();
  // The pilot's controls stand as the program starts them: stick and
  // pedals centred, no trim, the throttle slider's start value.
  pCtrlInput->CentreControls();
  pCtrlInput->ResetTrims();
  tab.sldThrottle->value(SymulGroup::kStartThrottle_pct);
  pCtrlInput->dThrottle = SymulGroup::kStartThrottle_pct / 100.0;
  pAcfInput->fThrottle = static_cast<float>(pCtrlInput->dThrottle);
  if (pControlWindow) ControlsToPanels();  // a run without a display has none

  // Every result of the earlier analyses goes with the old results holder:
  // no chart, table, button or report shows them under the new data.
  DropStabilityResults();
  DropPerfResults();
  DropLqrResults();
  if (pConsole) pConsole->Clear();
}

void TARN_MAIN::NameLoadedAircraft() {
  // The command line's title names the data loaded first (those it named,
  // or the configured ones); other data loaded later are named by their
  // folder or XML file, as their result files are.
  const std::string origin = iXmlData ? cXmlFile : std::string(pAcfInput->cDataDir);
  if (sTitleOrigin.empty()) sTitleOrigin = origin;
  sAircraftTitle = origin == sTitleOrigin ? cTitle : data_case_name(iXmlData, cXmlFile.c_str(), pAcfInput->cDataDir);
}

void TARN_MAIN::LoadGainFile(bool same_aircraft) {
  LQRgroup& tab = *pMainWindow->lqr_group;
  char* name = pTarnData->Airplane.FCS.LQR_Martix;
  if (pLqr->Init(name) == 0) {
    iLqrLoaded = 1;
    TakeLqrGains();
    tab.fcs_file->value(name);
    pMainWindow->mi_save_lqr->activate();
    return;
  }
  // A gain file named but refused: the person is told which and why. The
  // gains held stay for the aircraft they were made or read for, with the
  // name they came from; another aircraft has none.
  const bool refused = name[0] != '\0';
  const bool keep = refused && same_aircraft && iLqrLoaded == 1 && pLqr->HasGainTable();
  std::string said;
  if (refused) said = "The LQR gain file cannot be read:\n" + pLqr->sReadError;
  if (keep) {
    copy_bounded(name, tab.fcs_file->value(), sizeof pTarnData->Airplane.FCS.LQR_Martix);
    said += "\nThe LQR gains held before stay.";
  } else {
    // No gains of this aircraft: none of another stay either.
    pLqr->DropGainTable();
    iLqrLoaded = 0;
    TakeLqrGains();
    tab.fcs_file->value("");
    if (refused) said += "\nThe aircraft is loaded without LQR gains.";
  }
  if (!refused) return;
  if (!iBatchMode)
    modal_ui().Alert(said.c_str());
  else if (!pBatchParams || !pBatchParams->iLqr)
    BatchLine(("TARN batch: the LQR gain file cannot be read (" + pLqr->sReadError + "); no LQR gains are loaded").c_str());
}

void TARN_MAIN::DefaultGainFileName(bool make_folder) {
  char* name = pTarnData->Airplane.FCS.LQR_Martix;
  const size_t size = sizeof pTarnData->Airplane.FCS.LQR_Martix;
  if (name[0]) return;
  char folder[kConfigPathSize];
  copy_bounded(folder, iXmlData ? pConfig->DATdir : pConfig->DataDir, sizeof folder);
  append_bounded(folder, "fcs/", sizeof folder);
  if (make_folder) ensure_dir(folder);
  copy_bounded(name, folder, size);
  append_bounded(name, "LQRmatrices.out", size);
}

void TARN_MAIN::ReadLqrMatrix() {
  if (!pTarnData) return;
  char* name = pTarnData->Airplane.FCS.LQR_Martix;
  const size_t size = sizeof pTarnData->Airplane.FCS.LQR_Martix;
  // The chooser starts at the default name when the data name no file; a
  // read makes no folder.
  const std::string before = name;
  DefaultGainFileName(false);
  const char* file = choose_file("Select FCS matrices file:", "*.out", name, 0, 0);
  if (!file) {
    // Cancel: the gains loaded and the name stay.
    copy_bounded(name, before.c_str(), size);
    return;
  }
  const std::string chosen = file;
  if (pLqr->Init(chosen.c_str()) != 0) {
    // Refused: the gains held, their chart and the name stay.
    copy_bounded(name, before.c_str(), size);
    const std::string said = "The LQR gain file cannot be read:\n" + pLqr->sReadError +
                             (iLqrLoaded ? "\nThe LQR gains held before stay." : "\nNo LQR gains are loaded.");
    modal_ui().Alert(said.c_str());
    return;
  }
  copy_bounded(name, chosen.c_str(), size);
  iLqrLoaded = 1;
  TakeLqrGains();
  pMainWindow->lqr_group->fcs_file->value(name);
  pMainWindow->mi_save_lqr->activate();
}

void TARN_MAIN::SaveLqrMatrix() {
  if (!pTarnData) return;
  char* name = pTarnData->Airplane.FCS.LQR_Martix;
  const std::string before = name;
  if (name[0]) {
    char folder[AIRPLANE_DATA::kGridSize];
    copy_bounded(folder, name, sizeof folder);
    const int length = path_dir_length(folder);
    folder[length] = '\0';
    if (length > 0) ensure_dir(folder);
  } else {
    DefaultGainFileName();
  }
  const char* file = choose_file("Save FCS matrices as:", "*.out", name, 0, 1);
  if (!file) {
    // Cancel: the data keep the name they had.
    copy_bounded(name, before.c_str(), sizeof pTarnData->Airplane.FCS.LQR_Martix);
    return;
  }
  const std::string target = file;
  ReportGainSave(pLqr->Fcs_Write(target.c_str()), target);
  pMainWindow->lqr_group->fcs_file->value(name);
}

void TARN_MAIN::ReportGainSave(int32_t written, const std::string& target) {
  // Without gain tables the regulator writes nothing; the user learns why,
  // as of a file that could not be written.
  ReportSave(written == 0, "The regulator gains", target, written == 1 ? kNoGainsToSave : pLqr->sWriteError);
}

// ------------------------------------------------------------ handlers

void TARN_MAIN::Handler(const char* name, void (TARN_MAIN::*handler)()) {
  if (pHandlerLog) pHandlerLog->push_back(name);
  (this->*handler)();
}

void TARN_MAIN::RunHandlers() {
  Handler("UpdateInitialConditions", &TARN_MAIN::UpdateInitialConditions);
  Handler("ControlsToInput", &TARN_MAIN::ControlsToInput);
  Handler("UpdateEnvironment", &TARN_MAIN::UpdateEnvironment);
  Handler("UpdateStabilityTab", &TARN_MAIN::UpdateStabilityTab);
  Handler("UpdateMarginTab", &TARN_MAIN::UpdateMarginTab);
  Handler("HandleFcsTabs", &TARN_MAIN::HandleFcsTabs);
  Handler("RunEnvelope", &TARN_MAIN::RunEnvelope);
  Handler("UpdateEnvelopeChart", &TARN_MAIN::UpdateEnvelopeChart);
  Handler("RunTurns", &TARN_MAIN::RunTurns);
  Handler("RunRangeEndurance", &TARN_MAIN::RunRangeEndurance);
  Handler("HandleRecording", &TARN_MAIN::HandleRecording);
  Handler("UpdateTestFlight", &TARN_MAIN::UpdateTestFlight);
  Handler("RefreshDataView", &TARN_MAIN::RefreshDataView);
  Handler("UpdatePropulsionTab", &TARN_MAIN::UpdatePropulsionTab);
}

void TARN_MAIN::RefreshDataView() {
  MainWindow& w = *pMainWindow;
  TARN_DATA* data = iDataLoaded == 1 ? pTarnData : nullptr;
  if (data && aero_data_type_active(data->Airplane))
    w.mi_aero_type->activate();
  else
    w.mi_aero_type->deactivate();
  DATA_VIEW_REFRESH state;
  state.view = pDataView;
  state.iXmlData = iXmlData;
  state.cXmlFile = cXmlFile.c_str();
  state.iReloadData = data ? iAircraftReplaced : 0;
  state.iDataViewReset = iDataViewReset;
  refresh_data_view(*w.data_group, *pConfig, data, state, pConsole);
  pDataView = state.view;
  iDataViewReset = state.iDataViewReset;
}

void TARN_MAIN::UpdatePropulsionTab() {
  if (!pThrustGraph) pThrustGraph = new THRUST_GRAPH(pMainWindow->propulsion_group);
  PROPULSION_STATE state;
  state.iXmlData = iXmlData;
  state.iReloadData = iAircraftReplaced;
  state.iRebuildThrust = iRebuildThrust;
  state.iManyEnginesSaid = iEnginesNoticeGiven;
  TARN_DATA* data = iDataLoaded == 1 ? pTarnData : nullptr;
  update_propulsion_tab(*pMainWindow->propulsion_group, *pConfig, data, *pThrustGraph, state, nullptr);
  iRebuildThrust = state.iRebuildThrust;
  iEnginesNoticeGiven = state.iManyEnginesSaid;
  if (state.iSaved != 0) ReportSave(state.iSaved > 0, state.sSaveWhat.c_str(), state.sSaveTarget, state.sSaveWhy);
}
