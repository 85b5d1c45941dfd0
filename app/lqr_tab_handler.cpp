// The regulator design of the LQR tab inside the application: the grid and
// one-point designs through the analysis, the gain copy the chart shows,
// and the chart's per-pass refresh.
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Value_Input.H>

#include <cstdio>

#include "app/main_window.h"
#include "app/regulator_design.h"
#include "app/tarn_main.h"
#include "foundation/gui/graph2d.h"
#include "foundation/modal_ui.h"
#include "foundation/tarn_config.h"
#include "panels/fcs_transfer.h"
#include "panels/lqr_group.h"
#include "simulation/lqr_control.h"
#include "simulation/stab_records.h"

namespace {

constexpr const char* kFinished = "Envelope analysis finished !";
constexpr int kClearColour = 7;  // light grey of the chart palette

LQR_WEIGHTS config_weights(const TARN_config& c) {
  LQR_WEIGHTS w;
  for (int i = 0; i < 8; ++i) w.Q[i] = c.LQR_Q[i];
  for (int i = 0; i < 3; ++i) w.R[i] = c.LQR_R[i];
  w.Rho = c.LQR_Rho;
  return w;
}

}  // namespace

bool TARN_MAIN::MakeLqrInput(FCS_INP& input, const TRIM_POINT& trim) {
  return make_lqr_input(input, trim, config_weights(*pConfig));
}

void TARN_MAIN::RunLqrDesign() {
  MainWindow& w = *pMainWindow;
  LQRgroup& tab = *w.lqr_group;
  const bool grid = take_press(tab.create_matrices);
  const bool point = take_press(tab.compute_point);

  if (grid && pLqrTrims) {
    LQR_GRID g;
    g.h_min = tab.h_min->value();
    g.h_max = tab.h_max->value();
    g.h_step = tab.h_step->value();
    g.v_min = tab.v_min->value();
    g.v_max = tab.v_max->value();
    g.v_step = tab.v_step->value();
    int nH = lqr_grid_count(g.h_min, g.h_max, g.h_step);
    int nV = lqr_grid_count(g.v_min, g.v_max, g.v_step);
    const TRIM_POINT* trims =
        pLqrTrims->Grid(pAcfInput->cDataDir, g.v_min, g.v_max, g.h_min, g.h_max, nV, nH, nH, nV);
    if (!trims) {
      nH = 0;
      nV = 0;
    }
    lqr_design_grid(*pLqr, trims, nH, nV, g, config_weights(*pConfig), pLqrInput, pLqrGains, nLqrGains);
    pLqrGraph->SetPoints(nV, nH, tab.x_var->value());
    iLqrLoaded = nLqrGains > 0 ? 1 : 0;
    modal_ui().Message(kFinished);
    tab.save_fcs->activate();
    w.mi_save_lqr->activate();
  }

  if (point && pLqrTrims) {
    const TRIM_POINT* trim = pLqrTrims->Point(pAcfInput->cDataDir, tab.point_v->value(), tab.point_h->value());
    if (!trim) return;
    modal_ui().Message(kFinished);
    std::fflush(stdout);
    lqr_design_point(*pLqr, *trim, config_weights(*pConfig), sLqrPointIn, sLqrPointOut, stdout);
  }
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
  if (pLqr->HasGainTable())
    replace_gain_copy(pLqrGains, nLqrGains, pLqr->Tab_Out, pLqr->n_Tab);
  else
    replace_gain_copy(pLqrGains, nLqrGains, nullptr, 0);
  if (pMainWindow->lqr_group) pMainWindow->lqr_group->x_var->set_changed();
}
