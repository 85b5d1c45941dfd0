// The regulator design of the LQR tab inside the application: the grid and
// one-point designs through the analysis, the gain copy the chart shows,
// and the chart's per-pass refresh.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Value_Input.H>

#include <FL/Fl_Text_Buffer.H>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "app/main_window.h"
#include "app/regulator_design.h"
#include "app/tarn_main.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/out_window.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/modal_ui.h"
#include "foundation/tarn_config.h"
#include "panels/fcs_transfer.h"
#include "panels/lqr_group.h"
#include "simulation/lqr_control.h"
#include "simulation/stab_records.h"

namespace {

constexpr const char* kFinished = "LQR design over the envelope finished !";
constexpr const char* kPointFinished = "LQR design of one point finished !";
constexpr int kClearColour = 7;  // light grey of the chart palette

LQR_WEIGHTS config_weights(const TARN_config& c) {
  LQR_WEIGHTS w;
  for (int i = 0; i < 8; ++i) w.Q[i] = c.LQR_Q[i];
  for (int i = 0; i < 3; ++i) w.R[i] = c.LQR_R[i];
  w.Rho = c.LQR_Rho;
  return w;
}

// The main window's "Envelope computing progress..." window while the
// engine trims the grid.
class ENVELOPE_PROGRESS : public ANALYSIS_PROGRESS {
 public:
  explicit ENVELOPE_PROGRESS(MainWindow& w) : w_(w) {}
  void Begin(bool) override {
    center_window(w_.envelope_progress_window, w_.main_window);
    w_.envelope_progress_window->show();
  }
  void End() override { w_.envelope_progress_window->hide(); }
  void Point(double altitude, double airspeed) override {
    w_.envelope_progress_altitude->value(altitude);
    w_.envelope_progress_airspeed->value(airspeed);
  }
  void Poll() override { Fl::check(); }

 private:
  MainWindow& w_;
};

// What print writes on a stream, as text.
template <typename PRINT>
std::string printed(PRINT print) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  if (!stream) return std::string();
  print(stream);
  std::fclose(stream);
  std::string text(buffer ? buffer : "", size);
  std::free(buffer);
  return text;
}

}  // namespace

bool TARN_MAIN::PrepareLqrAnalysis() {
  if (!pAnalysis) return false;
  pAnalysis->pAirplane = pTarnData ? &pTarnData->Airplane : nullptr;
  pAnalysis->pLqr = pLqr;
  pAnalysis->iAeroType = pAcfInput->iAeroType;
  pAnalysis->iAirspeedKind = 0;
  pAnalysis->ClearSwitches();
  for (int32_t& s : pAnalysis->iSwitch) s = 0;
  pAnalysis->iAnalysisKind = ANALYSIS_ENGINE::KIND_TRIM;
  return true;
}

bool TARN_MAIN::MakeLqrInput(FCS_INP& input, const TRIM_POINT& trim) {
  return make_lqr_input(input, trim, config_weights(*pConfig));
}

void TARN_MAIN::RunLqrDesign() {
  MainWindow& w = *pMainWindow;
  LQRgroup& tab = *w.lqr_group;
  const bool grid = take_press(tab.create_matrices);
  const bool point = take_press(tab.compute_point);

  if ((grid || point) && (iDataLoaded != 1 || !pTarnData || !PrepareLqrAnalysis())) return;

  if (grid) {
    LQR_GRID g;
    g.h_min = tab.h_min->value();
    g.h_max = tab.h_max->value();
    g.h_step = tab.h_step->value();
    g.v_min = tab.v_min->value();
    g.v_max = tab.v_max->value();
    g.v_step = tab.v_step->value();
    const int nH = lqr_grid_count(g.h_min, g.h_max, g.h_step);
    const int nV = lqr_grid_count(g.v_min, g.v_max, g.v_step);
    pAnalysis->SetEnvelope(pAcfInput->cDataDir, g.v_min, g.v_max, g.h_min, g.h_max, nV, nH, 0);
    ENVELOPE_PROGRESS progress(w);
    pAnalysis->AnalyseEnvelope(&progress);
    const TRIM_POINT* trims = pAnalysis->iEnvelopeDone ? pAnalysis->EnvelTab : nullptr;
    const int rows = trims ? pAnalysis->nH : 0;
    const int columns = trims ? pAnalysis->nV : 0;
    lqr_design_grid(*pLqr, trims, rows, columns, g, config_weights(*pConfig), pLqrInput, pLqrGains, nLqrGains);
    pLqrGraph->SetPoints(columns, rows, tab.x_var->value());
    iLqrLoaded = nLqrGains > 0 ? 1 : 0;
    sLqrGridReport = printed([&](FILE* f) { lqr_print_grid(f, pLqrInput, pLqrGains, nLqrGains); });
    tab.grid_results->activate();
    modal_ui().Message(kFinished);
    tab.save_fcs->activate();
    w.mi_save_lqr->activate();
  }

  if (point) {
    PrepareLqrAnalysis();  // the grid design may have run first
    pAnalysis->AnalysePoint(pAcfInput->cDataDir, tab.point_v->value(), tab.point_h->value(), 0, nullptr,
                            ANALYSIS_ENGINE::REPORT_NEW);
    const TRIM_POINT trim = pAnalysis->Trim;
    modal_ui().Message(kPointFinished);
    ReportStabilityReport();
    // The printout goes to the standard output and is kept for "Show
    // results", under the point's condition and gains.
    const std::string matrices = printed(
        [&](FILE* f) { lqr_design_point(*pLqr, trim, config_weights(*pConfig), sLqrPointIn, sLqrPointOut, f); });
    std::fflush(stdout);
    std::fputs(matrices.c_str(), stdout);
    std::fflush(stdout);
    sLqrPointReport = "LQR design of one point:" +
                      printed([&](FILE* f) { lqr_print_gains(f, sLqrPointOut); }) + matrices;
    tab.point_results->activate();
  }

  // "Show results": the printout of the last design in the console.
  if (take_press(tab.grid_results)) ShowLqrReport(sLqrGridReport);
  if (take_press(tab.point_results)) ShowLqrReport(sLqrPointReport);
}

void TARN_MAIN::DropLqrResults() {
  sLqrGridReport.clear();
  sLqrPointReport.clear();
  sLqrPointIn = FCS_INP();
  sLqrPointOut = FCS_OUT();
  if (LQRgroup* tab = pMainWindow->lqr_group) {
    tab->grid_results->deactivate();
    tab->point_results->deactivate();
  }
}

void TARN_MAIN::ShowLqrReport(const std::string& report) {
  if (!pConsole || report.empty()) return;
  pConsole->Clear();
  pConsole->text_buffer->append(report.c_str());
  pConsole->Show();
}

void TARN_MAIN::UpdateLqrChart() {
  LQRgroup& tab = *pMainWindow->lqr_group;
  if (!iLqrLoaded || !pLqrGains || nLqrGains < 1) {
    // No gains: the chart lets go of any table and shows an empty area.
    if (pLqrGraph->iCount > 0) pLqrGraph->ClearArrays();
    if (tab.graph->chart) {
      tab.graph->chart->BeginFrame(kClearColour);
      tab.graph->chart->redraw();
    }
    return;
  }
  if (pLqr->n_H < 1 || pLqr->n_Vel < 1) return;
  // A copy replaced since the last rebuild counts as a change.
  if (tab.x_var->changed() || pLqrGraph->pTable != pLqrGains) {
    pLqrGraph->SetPoints(pLqr->n_Vel, pLqr->n_H, tab.x_var->value());
    tab.x_var->clear_changed();
  }
  pLqrGraph->Draw();
}

void TARN_MAIN::TakeLqrGains() {
  // The chart drops its pointers into the old copy before it goes.
  if (pLqrGraph) pLqrGraph->ClearArrays();
  LQRgroup& tab = *pMainWindow->lqr_group;
  if (!pLqr->HasGainTable()) {
    replace_gain_copy(pLqrGains, nLqrGains, nullptr, 0);
    return;
  }
  replace_gain_copy(pLqrGains, nLqrGains, pLqr->Tab_Out, pLqr->n_Tab);
  tab.x_var->set_changed();
  if (pTarnData) tab.fcs_file->value(pTarnData->Airplane.FCS.LQR_Martix);
  tab.save_fcs->activate();
}
