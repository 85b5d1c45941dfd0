// The Stability tab's driver: showing the tab, its per-pass handler (the
// batch parameters, the configuration, the chart choice) and the grid and
// one-point stability analyses handed to the charts and the results.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Value_Input.H>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "analysis/tarn_output.h"
#include "analysis/tarn_output_file.h"
#include "app/batch_params.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/button_latch.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/plot2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "simulation/acf_records.h"

namespace {

const char kFinished[] = "Stability analysis finished !";
const char kNoGridPoint[] =
    "Stability analysis: the airspeed or altitude range holds no point (maximum below minimum).";
const char kFcsName[] = " FCS";
// A batch run in which more than 1/2 of the conditions do not trim fails.
constexpr long long kMaxUntrimmedShareDenominator = 2;

// Progress of a stability grid in the main window's "Computation
// progress" window.
class WINDOW_PROGRESS : public ANALYSIS_PROGRESS {
 public:
  explicit WINDOW_PROGRESS(MainWindow& w) : w_(w) {}
  // The bar shows this object's text while it lives, and none after: the
  // label is a pointer the toolkit keeps, and this object lives on the
  // stack of one analysis.
  ~WINDOW_PROGRESS() override {
    if (w_.progress_bar->label() == label_) w_.progress_bar->label(nullptr);
  }
  // Resets the bar, shows the progress window and lets the toolkit draw it before the long
  // computation starts.
  void Begin(bool) override {
    w_.progress_bar->value(0);
    w_.progress_bar->label(label_);
    w_.progress_window->show();
    Fl::check();
  }
  void End() override { w_.progress_window->hide(); }
  void Percent(int percent, const char* text) override {
    // The text is copied because the bar keeps the label pointer; it is cut to 63 characters.
    std::snprintf(label_, sizeof label_, "%s", text ? text : "");
    w_.progress_bar->value(static_cast<float>(percent));
    w_.progress_bar->label(label_);
    Fl::check();
  }
  // Lets the toolkit handle pending events while the analysis runs.
  void Poll() override { Fl::check(); }

 private:
  MainWindow& w_;
  char label_[64] = {};
};

// A table of n records replaced by a copy of source (null: none).
void replace_table(STAB_POINT*& table, const char* name, const STAB_POINT* source, int n) {
  // The old table is freed with a trace first. A null source or n < 1 leaves the table null;
  // otherwise source must hold n records.
  if (table) {
    std::fprintf(stderr, " Delete tab: %s address = %p\n", name, static_cast<void*>(table));
    delete[] table;
    table = nullptr;
  }
  if (!source || n < 1) return;
  table = new STAB_POINT[static_cast<size_t>(n)];
  std::copy(source, source + n, table);
}

}  // namespace

void TARN_MAIN::DropStabilityResults() {
  // The engine drops its own results first; the tables here are copies and are freed below.
  if (pAnalysis) pAnalysis->DropResults();
  // The charts let go of the tables before they are freed.
  if (pCharts) pCharts->ClearData();
  replace_table(StabOut1, "StabOut1", nullptr, 0);
  replace_table(StabOut2, "StabOut2", nullptr, 0);
  sStabPoint1 = STAB_POINT();
  // The name pointers are reset before the strings they may point into are cleared.
  pSetName1 = pSetName2 = "";
  sSetName1.clear();
  sSetName2.clear();
  // With iStabDone at 0, OnSaveCommand makes no automatic save.
  iStabDone = 0;
  if (StabilityGroup* g = pMainWindow->stability_group) {
    g->show_results->deactivate();
    g->show_point->deactivate();
  }
}

bool TARN_MAIN::StabilityTabShown() const {
  return pMainWindow->stability_tab && pMainWindow->stability_tab->visible();
}

void TARN_MAIN::ShowStabilityTab() {
  StabilityGroup* g = pMainWindow->stability_group;
  if (!g) return;
  // Defaults are applied only after a reset request, and the charts are pointed at this tab's
  // chart window; later showings keep the user's choices.
  if (iStabTabReset) {
    if (pCharts) pCharts->SetWindow(g->chart);
    radio_set_index(g->motion_pack, 0);
    radio_set_index(g->characteristics_pack, 0);
    radio_set_index(g->trim_pack, 1);
    radio_set_index(g->kind_pack, 0);
    radio_set_index(g->background_pack, 1);
    radio_set_index(g->fitting_pack, 0);
    g->speed_choice->value(0);
    g->unit_choice->value(0);
    iStabTabReset = 0;
  }
  // The two show buttons follow the engine's done flags each time the tab is shown.
  if (pAnalysis && pAnalysis->iEnvelopeDone) g->show_results->activate();
  else g->show_results->deactivate();
  if (pAnalysis && pAnalysis->iPointDone) g->show_point->activate();
  else g->show_point->deactivate();
  pMainWindow->ShowTab(pMainWindow->stability_tab);
}

void TARN_MAIN::ApplyBatchParams() {
  StabilityGroup* g = pMainWindow->stability_group;
  if (!g || !pBatchParams) return;
  const BATCH_PARAMS& b = *pBatchParams;
  // The second set of an aircraft that has one would be analysed as the
  // first under the second's name, and both sets would give the first alone.
  // A second set that the data name but that could not be read is not
  // there either: the refusal says why it could not be read.
  if ((b.iAeroSet == 1 || b.iAeroSet == BATCH_PARAMS::kBothSets) && pTarnData && !pTarnData->Airplane.iAero2) {
    const std::string& unread = pTarnData->sAero2Refusal;
    const std::string message = "TARN batch: the batch parameter file cannot be used: " + cBatchFile +
                                (b.iAeroSet == 1 ? ": aero data set 1 (the second set)" : ": aero data set 2 (both sets)") +
                                " is asked for, but the aircraft has only one aerodynamic data set" +
                                (unread.empty() ? std::string() : ": its second set cannot be read (" + unread + ")");
    BatchExit(EXIT_BATCH_FILE, message.c_str());
  }
  // The values go into the tab's widgets, which RunStabilityGrid reads later in the same pass.
  g->v_min->value(b.dVmin);
  g->v_max->value(b.dVmax);
  g->v_step->value(b.dVstep);
  g->h_min->value(b.dHmin);
  g->h_max->value(b.dHmax);
  g->h_step->value(b.dHstep);
  g->lqr->value(b.iLqr ? 1 : 0);
  g->aileron->value(b.dAileron);
  radio_set_index(g->airspeed_pack, b.iAirspeedType);
  radio_set_index(g->aero_pack, b.iAeroSet);
  for (int i = 0; i < 3; ++i) {
    g->pilot[i]->value(b.iPilot[i] ? 1 : 0);
    g->sas[i]->value(b.iSas[i] ? 1 : 0);
  }
  // The analysis takes its actuator switches from the configuration: the
  // batch file's own switches go there (the run never writes it back).
  pConfig->Act_on_h = b.iActuator[0] ? 1 : 0;
  pConfig->Act_on_a = b.iActuator[1] ? 1 : 0;
  pConfig->Act_on_r = b.iActuator[2] ? 1 : 0;
}

void TARN_MAIN::DescribeStabilityTab() {
  StabilityGroup* g = pMainWindow->stability_group;
  if (!g) return;
  g->text_window = pConsole;
  g->ShowClassDescription();
}

void TARN_MAIN::UpdateStabilityTab() {
  StabilityGroup* g = pMainWindow->stability_group;
  if (!g) return;
  // 1: a hidden tab follows the configuration.
  if (!StabilityTabShown()) {
    // A hidden tab is only reloaded from the configuration; nothing is stored, drawn or run.
    LoadStabilityTab();
    return;
  }
  // 2: batch parameters; the analysis starts once.
  if (iBatchMode) {
    ApplyBatchParams();
    // Mode 1 presses start once and moves to mode 2, so later passes reapply the parameters
    // without starting again.
    if (iBatchMode == 1) {
      g->start->value(1);
      iBatchMode = 2;
    }
  }
  // 3-4
  StoreStabilityTab();
  // The argument is 1 when the airplane has a second aerodynamic set, else 0.
  g->ApplyAeroSet(pTarnData && pTarnData->Airplane.iAero2 ? 1 : 0);
  // 5: the one-point report of the engine.
  const std::string report = std::string(pConfig->DataDir) + STABILITY_ANALYSIS::kReportName;

  // 6-9: the chart, which a headless run never draws.
  if (!bHeadless && pCharts) {
    CRITERIA_CHARTS& c = *pCharts;
    c.ClearWindow();
    c.SetBackground(g->Background());
    // Zoom and pan are reset only when the fitting choice changes.
    if (g->Fitting() != c.iFitting) {
      g->chart->zoom_x = g->chart->zoom_y = g->chart->pan_x = g->chart->pan_y = 0;
      c.iFitting = g->Fitting();
    }
    c.iXGrid = g->x_grid->value();
    c.iYGrid = g->y_grid->value();
    if (c.Window()) c.Window()->SetLegendOn(g->legend->value());

    g->ApplySpeedChoice();
    c.iSpeedKind = g->SpeedKind();
    c.iSpeedUnit = g->SpeedUnit();

    // The power-unit flag chooses the thrust column for reports and result charts.
    const int thrust_column = TrimKindFlag();
    // Each show button, when pressed, sends a report to the console: the grid results or the
    // engine's one-point report file.
    if (button_latch::pressed(g->show_results)) c.ShowReport(pConsole, thrust_column);
    if (button_latch::pressed(g->show_point)) c.LoadReport(pConsole, report.c_str());

    g->ShowChartLists();
    const int index = g->ChartIndex();
    // Only result charts (kind not 0) need the power unit; criterion charts take the aircraft
    // class instead.
    if (g->ChartKind() != 0) g->SetPowerUnit(thrust_column);
    TARN_GRAPH* chart = c.Chart(index);
    // The speed axis is offered only for an existing chart that has one and holds data.
    g->SetSpeedAxis(chart && chart->HasSpeedAxis() && chart->iData ? 1 : 0);
    if (g->ChartKind() != 0) c.ShowResultChart(index);
    else c.ShowCriterionChart(index, g->AircraftClass());
    c.SetSetNames(index, pSetName1, pSetName2);
    // The chart's frame and boundaries are drawn; now its points and legend.
    if (chart) chart->ShowData();
    g->title_box->copy_label(chart ? chart->cTitle : "");
    g->chart->redraw();
  }

  // 10
  RunStability();
  // 11: zoom and pan while a view button is held.
  if (!bHeadless) g->ApplyViewButtons();
}

int TARN_MAIN::TrimKindFlag() const {
  // The analysed aircraft's power unit decides the trim's first unknown:
  // thrust with one, the pitch (path) angle without.
  const AIRPLANE_DATA* airplane = pAnalysis ? pAnalysis->pAirplane : nullptr;
  // A missing engine or airplane counts as no power unit and gives 0.
  return airplane && airplane->Status != 0 ? 1 : 0;
}

void TARN_MAIN::StabilitySwitches(int32_t* switches) const {
  StabilityGroup& g = *pMainWindow->stability_group;
  // Every loop index is cleared first, so any switch not set below stays off.
  for (int k = 0; k < LOOP_COUNT; ++k) switches[k] = 0;
  // Actuator switches come from the configuration, which ApplyBatchParams may have set; the rest
  // come from the tab.
  switches[LOOP_ACT_E] = pConfig->Act_on_h ? 1 : 0;
  switches[LOOP_ACT_A] = pConfig->Act_on_a ? 1 : 0;
  switches[LOOP_ACT_R] = pConfig->Act_on_r ? 1 : 0;
  switches[LOOP_SAS_E] = g.sas[0]->value() ? 1 : 0;
  switches[LOOP_SAS_A] = g.sas[1]->value() ? 1 : 0;
  switches[LOOP_SAS_R] = g.sas[2]->value() ? 1 : 0;
  switches[LOOP_LQR] = g.lqr->value() ? 1 : 0;
  switches[LOOP_PILOT_E] = g.pilot[0]->value() ? 1 : 0;
  switches[LOOP_PILOT_A] = g.pilot[1]->value() ? 1 : 0;
  switches[LOOP_PILOT_R] = g.pilot[2]->value() ? 1 : 0;
}

void TARN_MAIN::PrepareAnalysis() {
  ANALYSIS_ENGINE& e = *pAnalysis;
  StabilityGroup& g = *pMainWindow->stability_group;
  e.pAirplane = pTarnData ? &pTarnData->Airplane : nullptr;
  e.pLqr = pLqr;
  e.iLqrState = iLqrLoaded;
  // The LQR file name goes into the engine's second name slot, bounded by its size.
  copy_bounded(e.sName[1], pAcfInput->cLqrFile, sizeof e.sName[1]);
  e.iAeroType = pAcfInput->iAeroType;
  e.iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
  e.iAirspeedKind = g.AirspeedType();
  e.Input->dAilStep = g.aileron->value();
}

void TARN_MAIN::RunStability() {
  StabilityGroup* g = pMainWindow->stability_group;
  if (!g || !pAnalysis) return;
  // Both latches are read on each pass, even when no aircraft data is loaded.
  const bool grid = button_latch::take(g->start);
  const bool point = button_latch::take(g->compute_point);
  if (pTarnData) {
    if (grid) RunStabilityGrid();
    if (point) RunStabilityPoint();
  }
  // The airspeed kind goes back to 0 after every pass.
  pAnalysis->iAirspeedKind = 0;
}

void TARN_MAIN::RunStabilityGrid() {
  StabilityGroup& g = *pMainWindow->stability_group;
  ANALYSIS_ENGINE& e = *pAnalysis;
  const double vmin = g.v_min->value(), vmax = g.v_max->value(), dv = g.v_step->value();
  const double hmin = g.h_min->value(), hmax = g.h_max->value(), dh = g.h_step->value();
  const int nH = BATCH_PARAMS::GridCount(hmin, hmax, dh);
  const int nV = BATCH_PARAMS::GridCount(vmin, vmax, dv);
  // A count below 1 means the range holds no point; the refusal is both printed and shown.
  if (nH < 1 || nV < 1) {
    std::fprintf(stderr, "%s\n", kNoGridPoint);
    modal_ui().Alert(kNoGridPoint);
    return;
  }
  // GridFits bounds nH x nV, and the alert quotes the limit kMaxGridPoints.
  if (!ANALYSIS_ENGINE::GridFits(nH, nV)) {
    char text[160];
    std::snprintf(text, sizeof text, "Stability analysis: a grid of %d altitudes and %d airspeeds has more than %lld points.",
                  nH, nV, ANALYSIS_ENGINE::kMaxGridPoints);
    std::fprintf(stderr, "%s\n", text);
    modal_ui().Alert(text);
    return;
  }
  PrepareAnalysis();
  int32_t switches[LOOP_COUNT];
  StabilitySwitches(switches);
  // The engine takes the switches as they stand for the first analysis.
  for (int k = 0; k < LOOP_COUNT; ++k) e.iSwitch[k] = switches[k];

  const int set_choice = g.AeroSet();
  // The choice is 0 or 1 for a single set and 2 for both. Since 2 % 2 = 0, "both" analyses the
  // first set first.
  const int set = set_choice % 2;
  // Both progress objects live to the end of the method, and the window one clears its label from
  // the bar when it is destroyed.
  WINDOW_PROGRESS window_progress(*pMainWindow);
  TEXT_PROGRESS text_progress(stderr);
  ANALYSIS_PROGRESS* progress = bHeadless ? static_cast<ANALYSIS_PROGRESS*>(&text_progress) : &window_progress;
  e.SetEnvelope(pAcfInput->cDataDir, vmin, vmax, hmin, hmax, nV, nH, set);
  e.AnalyseEnvelope(progress);

  const int n = nH * nV;
  // StabOut1 is a copy, so a second analysis below can reuse the engine's table.
  replace_table(StabOut1, "StabOut1", e.StabilOut, n);
  replace_table(StabOut2, "StabOut2", nullptr, 0);
  pSetName1 = pSetName2 = "";
  const bool alert = iBatchMode == 0;
  // Kept for the batch trim count below.
  const bool closed_tables = e.StabilOutFcs != nullptr;
  if (e.StabilOutFcs) {
    // With closed-loop tables, StabOut2 holds the closed loop of the analysed set and is named by
    // kFcsName; no second aero set is analysed.
    pSetName2 = kFcsName;
    replace_table(StabOut2, "StabOut2", e.StabilOutFcs, n);
    if (alert) modal_ui().Alert(kFinished);
    if (pCharts) pCharts->SetData(StabOut1, nV, nH, StabOut2, nV, nH, 1);
    // The closed loop belongs to the analysed set (the "both" choice
    // analyses the first one).
    pTarnOut->UpdateStabil(set + 1, StabOut1, nV, nH, StabOut2, nV, nH, 1);
  } else if (set_choice == 2 && pTarnData) {
    // The set names live in member strings, so the pointers handed to the charts stay valid after
    // this method returns.
    sSetName1 = pTarnData->Airplane.Aero[0].Info;
    sSetName2 = pTarnData->Airplane.Aero[1].Info;
    pSetName1 = sSetName1.c_str();
    pSetName2 = sSetName2.c_str();
    // The second set is analysed open-loop: every switch is cleared and set 1 is asked for.
    e.ClearSwitches();
    for (int k = 0; k < LOOP_COUNT; ++k) e.iSwitch[k] = 0;
    e.SetEnvelope(pAcfInput->cDataDir, vmin, vmax, hmin, hmax, nV, nH, 1);
    e.AnalyseEnvelope(progress);
    replace_table(StabOut2, "StabOut2", e.StabilOut, n);
    if (alert) modal_ui().Alert(kFinished);
    if (pCharts) pCharts->SetData(StabOut1, nV, nH, StabOut2, nV, nH, 0);
    // Each set is stored as its own result, without a closed-loop table.
    pTarnOut->UpdateStabil(1, StabOut1, nV, nH, nullptr, 0, 0, 0);
    pTarnOut->UpdateStabil(2, StabOut2, nV, nH, nullptr, 0, 0, 0);
  } else {
    if (alert) modal_ui().Alert(kFinished);
    if (pCharts) pCharts->SetData(StabOut1, nV, nH, nullptr, 0, 0, 0);
    pTarnOut->UpdateStabil(set + 1, StabOut1, nV, nH, nullptr, 0, 0, 0);
  }
  // iStabDone lets OnSaveCommand make its automatic save for command-line data.
  iStabDone = 1;
  g.show_results->activate();

  if (iBatchMode && pBatchParams) {
    const char* file = pBatchParams->cOutput;
    // A batch run saves only the stability results to the batch output file. A failed save ends
    // the run with EXIT_BATCH_SAVE and any file error text.
    if (!pTarnOut->SaveTXT(file, SAVE_STABILITY)) {
      std::string message = std::string("TARN batch: the results could not be saved to ") + file;
      if (!result_file_error().empty()) message += " (" + result_file_error() + ")";
      BatchExit(EXIT_BATCH_SAVE, message.c_str());
    }
    // Conditions that did not trim: of each set analysed, and a condition of
    // the closed loop once, whether its open or its closed loop failed.
    long long failed = 0, total = 0;
    // With a closed loop, each condition counts once and counts as failed when either loop failed.
    // Otherwise every table present counts all n conditions: with both sets, n 10, and 3 and 4
    // failures, the count is 7 of 20.
    if (closed_tables) {
      for (int i = 0; i < n; ++i) failed += StabOut1[i].iTrimFail != 0 || StabOut2[i].iTrimFail != 0 ? 1 : 0;
      total = n;
    } else {
      for (const STAB_POINT* table : {static_cast<const STAB_POINT*>(StabOut1), static_cast<const STAB_POINT*>(StabOut2)}) {
        if (!table) continue;
        for (int i = 0; i < n; ++i) failed += table[i].iTrimFail != 0 ? 1 : 0;
        total += n;
      }
    }
    char message[BATCH_PARAMS::kOutputSize + 160];
    // Strictly more than half must fail: 6 of 10 ends with EXIT_BATCH_TRIM, while 5 of 10 goes on.
    // The results are already saved at this point.
    if (total > 0 && failed * kMaxUntrimmedShareDenominator > total) {
      std::snprintf(message, sizeof message,
                    "TARN batch: %lld of %lld conditions did not trim (more than half); results saved to %s", failed,
                    total, file);
      BatchExit(EXIT_BATCH_TRIM, message);
    }
    if (failed > 0)
      std::snprintf(message, sizeof message, "TARN batch: stability results saved to %s; %lld of %lld conditions did not trim",
                    file, failed, total);
    else
      std::snprintf(message, sizeof message, "TARN batch: stability results saved to %s", file);
    // The done message mentions untrimmed conditions only when there are some.
    BatchExit(EXIT_BATCH_DONE, message);
  }
}

void TARN_MAIN::RunStabilityPoint() {
  StabilityGroup& g = *pMainWindow->stability_group;
  ANALYSIS_ENGINE& e = *pAnalysis;
  PrepareAnalysis();
  int32_t switches[LOOP_COUNT];
  StabilitySwitches(switches);
  const int set_choice = g.AeroSet();
  // The point uses the tab's switches and the grid's set mapping, where 2 % 2 = 0.
  e.AnalysePoint(pAcfInput->cDataDir, g.v_point->value(), g.h_point->value(), set_choice % 2, switches,
                 ANALYSIS_ENGINE::REPORT_NEW);
  // This alert is shown even in batch mode, unlike the grid's.
  modal_ui().Alert(kFinished);

  bool any = false;
  // Any switch that is on pairs e.Stab with e.StabFcs for the charts, and then no second set is
  // analysed.
  for (int k = 0; k < LOOP_COUNT; ++k) any = any || switches[k] != 0;
  if (any) {
    pSetName1 = "";
    pSetName2 = kFcsName;
    if (pCharts) pCharts->SetData(&e.Stab, 1, 1, &e.StabFcs, 1, 1, 0);
  } else if (set_choice == 2 && pTarnData) {
    sSetName1 = pTarnData->Airplane.Aero[0].Info;
    sSetName2 = pTarnData->Airplane.Aero[1].Info;
    pSetName1 = sSetName1.c_str();
    pSetName2 = sSetName2.c_str();
    // The first set's result is copied out because the second analysis reuses e.Stab.
    sStabPoint1 = e.Stab;
    int32_t actuators[LOOP_COUNT] = {};
    actuators[LOOP_ACT_E] = switches[LOOP_ACT_E];
    actuators[LOOP_ACT_A] = switches[LOOP_ACT_A];
    actuators[LOOP_ACT_R] = switches[LOOP_ACT_R];
    e.AnalysePoint(pAcfInput->cDataDir, g.v_point->value(), g.h_point->value(), 1, actuators,
                   ANALYSIS_ENGINE::REPORT_SECOND_SET);
    if (pCharts) pCharts->SetData(&sStabPoint1, 1, 1, &e.Stab, 1, 1, 0);
  } else {
    pSetName1 = pSetName2 = "";
    if (pCharts) pCharts->SetData(&e.Stab, 1, 1, nullptr, 0, 0, 0);
  }
  g.show_point->activate();
  ReportStabilityReport();
}

void TARN_MAIN::ReportStabilityReport() {
  // An empty failure text counts as a saved report.
  const std::string& why = pAnalysis->ReportFailure();
  ReportSave(why.empty(), "The stability report", std::string(pAcfInput->cDataDir) + STABILITY_ANALYSIS::kReportName,
             why);
}
