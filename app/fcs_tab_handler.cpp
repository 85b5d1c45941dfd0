// The per-pass handler of the four flight-control tabs and the transfers
// between the tabs, the configuration and the aircraft data.
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "app/main_window.h"
#include "app/regulator_design.h"
#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "panels/fcs_groups.h"
#include "panels/fcs_transfer.h"
#include "panels/lqr_group.h"

// The LQR tab is handled on every pass: loaded while hidden, or stored, written to the data,
// saved, designed and charted while shown. The other three tabs get their pass only when data is
// loaded.
void TARN_MAIN::HandleFcsTabs() {
  MainWindow& w = *pMainWindow;
  LQRgroup& lqr = *w.lqr_group;
  if (!pLqrGraph) {
    // Created once. The chart is given the addresses of the gain list and its count rather than
    // their values.
    pLqrGraph = new LQR_GRAPH(lqr.graph, &pLqrGains, &nLqrGains);
    // The chart starts over true airspeed.
    lqr.x_var->value(LQR_GRAPH::SPEED_TAS);
  }
  // Data counts only when iDataLoaded is exactly 1. Otherwise the data transfer, the gain save and
  // the other three tabs are skipped.
  TARN_DATA* data = iDataLoaded == 1 ? pTarnData : nullptr;

  if (!lqr.visible()) {
    LoadLqrTab();
    // Shown again, the chart is rebuilt.
    lqr.x_var->set_changed();
  } else {
    // "Show results" shows the printout of the last design of its kind.
    if (sLqrGridReport.empty()) lqr.grid_results->deactivate();
    if (sLqrPointReport.empty()) lqr.point_results->deactivate();
    StoreLqrTab();
    if (data) LqrTabToData();
    // The press is taken before data is checked, so a press without data is used up and not kept
    // for later.
    if (take_press(lqr.save_fcs) && data) {
      const GAIN_FILE_SAVE save =
          lqr_save_gain_file(lqr, data->Airplane, iXmlData ? pConfig->DATdir : pConfig->DataDir, *pLqr);
      // A save the user did not go through with is not reported.
      if (save.asked) ReportGainSave(save.written, save.target);
    }
    // The design runs before the chart update, so the chart shows this pass's design.
    RunLqrDesign();
    UpdateLqrChart();
  }

  if (!data) return;
  // Each tab is given iAircraftReplaced along with the aircraft.
  sas_tab_pass(*w.sas_group, data->Airplane, iAircraftReplaced);
  pilot_tab_pass(*w.pilot_group, data->Airplane, iAircraftReplaced);
  ctrl_tab_pass(*w.fcs_group, data->Airplane, iAircraftReplaced);
}

void TARN_MAIN::StoreLqrTab() { store_lqr_tab(*pMainWindow->lqr_group, *pConfig); }
void TARN_MAIN::LoadLqrTab() { load_lqr_tab(*pMainWindow->lqr_group, *pConfig); }

// Each transfer below does nothing without pTarnData.
void TARN_MAIN::LqrTabToData() {
  if (pTarnData) lqr_tab_to_data(*pMainWindow->lqr_group, pTarnData->Airplane.FCS);
}
void TARN_MAIN::DataToLqrTab() {
  if (pTarnData) data_to_lqr_tab(*pMainWindow->lqr_group, pTarnData->Airplane.FCS);
}
void TARN_MAIN::SasTabToData() {
  if (pTarnData) sas_tab_to_data(*pMainWindow->sas_group, pTarnData->Airplane);
}
void TARN_MAIN::DataToSasTab() {
  if (pTarnData) data_to_sas_tab(*pMainWindow->sas_group, pTarnData->Airplane);
}
void TARN_MAIN::PilotTabToData() {
  if (pTarnData) pilot_tab_to_data(*pMainWindow->pilot_group, pTarnData->Airplane);
}
void TARN_MAIN::DataToPilotTab() {
  if (pTarnData) data_to_pilot_tab(*pMainWindow->pilot_group, pTarnData->Airplane);
}
void TARN_MAIN::CtrlTabToData() {
  if (pTarnData) ctrl_tab_to_data(*pMainWindow->fcs_group, pTarnData->Airplane);
}
void TARN_MAIN::DataToCtrlTab() {
  if (pTarnData) data_to_ctrl_tab(*pMainWindow->fcs_group, pTarnData->Airplane);
}
