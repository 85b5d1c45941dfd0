// The drivers' engine operations and progress window, the computation
// states and charts of the envelope, turn and range drivers in the
// application object, and the data load's reset of them.
#include "app/perf_drivers.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>

#include <cstdio>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "analysis/envelope_engine.h"
#include "analysis/tabs/envelope_graph.h"
#include "analysis/tabs/envelope_group.h"
#include "analysis/tabs/range_graph.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_group.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/graph2d.h"
#include "foundation/memfun.h"

// ------------------------------------------------------------ engine

int32_t ENGINE_PERF_ANALYSES::FindSpeedLimits(const char* folder, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax,
                                              double H, double start_speed, int set) {
  // ENGINE_TRIM_SOURCE joins the application's engine with the given folder, so the envelope
  // chart's search runs its trims there; its return code is passed back unchanged.
  ENGINE_TRIM_SOURCE source(engine_, folder);
  return ENVELOPE_GRAPH::FindSpeedLimits(source, vmin, vmax, H, start_speed, set);
}

void ENGINE_PERF_ANALYSES::SetEnvelope(const char* folder, double vmin, double vmax, double hmin, double hmax,
                                       int nv, int nh, int set) {
  engine_.SetEnvelope(folder, vmin, vmax, hmin, hmax, nv, nh, set);
}

void ENGINE_PERF_ANALYSES::AnalyseTurnPoint(const char* folder, double H, double V, double phi,
                                            TURN_POINT* point) {
  // A runner is made on each call from the caller's folder, and the turn uses the aero set the
  // engine already holds.
  ENGINE_RUNNER runner(engine_, folder);
  analyse_turn_point(runner, H, V, phi, engine_.iAeroSet, point);
}

// Copies the engine's grid fields at the time of the call, so the turn tables use whatever the
// last SetEnvelope put into the engine.
TURN_GRID ENGINE_PERF_ANALYSES::Grid() const {
  TURN_GRID g;
  g.dHmin = engine_.dHmin;
  g.dHmax = engine_.dHmax;
  g.dVmin = engine_.dVmin;
  g.dVmax = engine_.dVmax;
  g.nH = engine_.nH;
  g.nV = engine_.nV;
  g.dDH = engine_.dDH;
  g.dDV = engine_.dDV;
  return g;
}

std::vector<TURN_POINT> ENGINE_PERF_ANALYSES::ComputeTurnTab(double nmax, int sets, const TURN_PROGRESS& progress) {
  // Both table computations run in the folder of the engine's first name entry, not in a folder
  // the caller gives.
  ENGINE_RUNNER runner(engine_, engine_.sName[0]);
  return compute_turn_tab(runner, Grid(), nmax, sets, progress);
}

std::vector<TURN_POINT> ENGINE_PERF_ANALYSES::ComputeTurnTabFi(const double phi[3], double H, int sets,
                                                               const TURN_PROGRESS& progress) {
  ENGINE_RUNNER runner(engine_, engine_.sName[0]);
  return compute_turn_tab_fi(runner, Grid(), phi, H, sets, progress);
}

// ------------------------------------------------------------ progress

void perf_progress_begin(MainWindow& w, char* label) {
  // The label is emptied before showing, so text from this driver's last run does not appear. The
  // bar keeps the label pointer, so the buffer must outlive the window's use of it, which the
  // per-driver buffers in PERF_DRIVER_STATE do.
  label[0] = '\0';
  w.progress_bar->value(0);
  w.progress_bar->label(label);
  w.progress_window->show();
  // Fl::check lets the toolkit draw the window before the computation holds the event loop.
  Fl::check();
}

void perf_progress_step(MainWindow& w, char* label, const char* format, int value) {
  // snprintf stops at kLabelSize (64) bytes, so label must be at least that long, and a longer
  // text is cut short.
  std::snprintf(label, PERF_DRIVER_STATE::kLabelSize, format, value);
  perf_progress_show(w, label, value);
}

void perf_progress_show(MainWindow& w, const char* label, int value) {
  w.progress_bar->label(label);
  w.progress_bar->value(static_cast<float>(value));
  w.progress_bar->redraw();
  Fl::check();
}

void perf_progress_end(MainWindow& w) { w.progress_window->hide(); }

// ------------------------------------------------------------ application

PERF_DRIVER_STATE& TARN_MAIN::PerfState() {
  // Made on first use and owned here; FreePerfDrivers deletes it.
  if (!pPerfState) pPerfState = new PERF_DRIVER_STATE();
  return *pPerfState;
}

PERF_ANALYSES& TARN_MAIN::PerfAnalyses() {
  // A pPerfAnalyses that is already set comes first. Otherwise an engine-backed one is made once
  // on pAnalysis and kept in the driver state.
  if (pPerfAnalyses) return *pPerfAnalyses;
  PERF_DRIVER_STATE& s = PerfState();
  if (!s.pEngineAnalyses) s.pEngineAnalyses = new ENGINE_PERF_ANALYSES(*pAnalysis);
  return *s.pEngineAnalyses;
}

void TARN_MAIN::MakePerfCharts() {
  MainWindow& w = *pMainWindow;
  // The envelope panel keeps a pointer to this chart, so the pointer has to be cleared before the
  // chart is deleted, as DropPerfResults and FreePerfDrivers do.
  if (!pEnvelopeGraph) {
    pEnvelopeGraph = new ENVELOPE_GRAPH(w.envelope_group->graph);
    w.envelope_group->envelope = pEnvelopeGraph;
  }
  if (!pRangeGraph) pRangeGraph = new RANGE_GRAPH(w.range_group->graph);
  if (!pTurnGraph) pTurnGraph = new TURN_GRAPH(w.turn_group->graph);
}

void TARN_MAIN::ClearPerfResults() {
  sEnvelopeResult = ENVELOPE_RESULTS();
  sTurnResult = TURN_RESULTS();
  sRangeResult = RANGE_RESULTS();
  PERF_DRIVER_STATE& s = PerfState();
  s.iMinRadiusChoice = 0;
  s.iFixedRollChoice = 0;

  // The Range tab starts from the data's range parameters.
  if (!pTarnData) return;
  const AIRPLANE_DATA& a = pTarnData->Airplane;
  RangeGroup& tab = *pMainWindow->range_group;
  // ApplyEngineType runs after the engine type is set and before the SFC and masses are written,
  // so those values go into the tab as it stands for the new type.
  tab.engine_type->value(a.iEngineType);
  tab.ApplyEngineType();
  tab.current_sfc->value(a.dSFC);
  tab.max_to_mass->value(a.dMaxTOMass);
  tab.fuel_mass->value(a.dFuelMass);
  tab.fuel_reserve->value(a.dFuelReserve);
}

namespace {

// A chart panel that lets go of its curves; its picture is cleared now when
// the panel is shown, else the next time its tab shows it (true: cleared).
bool blank_panel(GRAPH2D_CLASS* graph) {
  // A missing panel counts as cleared, so no stale flag is left for it.
  if (!graph) return true;
  graph->SetCurves(nullptr, 0, nullptr, nullptr, 0, 0.0, 0.0);
  // The curves are dropped in every case; only the clearing of the picture waits for the chart to
  // be shown.
  if (!graph->chart || !graph->chart->shown()) return false;
  graph->chart->BeginFrame(kBlankChartColour);
  graph->chart->redraw();
  return true;
}

}  // namespace

void TARN_MAIN::DropPerfResults() {
  MainWindow& w = *pMainWindow;
  sEnvelopeResult = ENVELOPE_RESULTS();
  sTurnResult = TURN_RESULTS();
  sRangeResult = RANGE_RESULTS();
  PERF_DRIVER_STATE& s = PerfState();
  s.sTurnTables = TURN_TABLES();
  s.iRangeNH = s.iRangeNV = s.iRangePasses = 0;
  // The panels drop their pointers before the charts' arrays go; the
  // charts are made anew by the next pass.
  if (w.envelope_group) w.envelope_group->envelope = nullptr;
  // A flag is set only when the panel exists but its chart is not shown. For example, with the
  // Turn tab hidden, blank_panel returns false and iStaleTurn becomes 1.
  s.iStaleEnvelope = w.envelope_group && !blank_panel(w.envelope_group->graph);
  s.iStaleTurn = w.turn_group && !blank_panel(w.turn_group->graph);
  s.iStaleRange = w.range_group && !blank_panel(w.range_group->graph);
  // Each panel was given empty curves above, so no panel still points into a chart's arrays when
  // the chart is deleted.
  delete pEnvelopeGraph;
  pEnvelopeGraph = nullptr;
  delete pTurnGraph;
  pTurnGraph = nullptr;
  delete pRangeGraph;
  pRangeGraph = nullptr;
  delete_tab(pRangeOut, "RangeOut");

  // The outputs of the one-altitude limits and of the one turn.
  if (EnvelopeGroup* e = w.envelope_group) {
    for (Fl_Value_Output* o : {e->tas_min, e->tas_max, e->ias_min, e->ias_max, e->mach_max, e->ceiling})
      if (o) o->value(0);
  }
  if (TurnGroup* t = w.turn_group) {
    for (Fl_Value_Output* o : {t->radius, t->gz, t->half_turn, t->eas, t->mach})
      if (o) o->value(0);
    // The warning button goes back to its first text, with no tooltip and inactive.
    if (Fl_Button* b = t->thrust_too_large) {
      b->value(0);
      b->label("Required thrust too large");
      b->copy_tooltip(nullptr);
      b->deactivate();
    }
  }
}

void TARN_MAIN::BlankStalePerfChart(GRAPH2D_CLASS* graph, int& stale) {
  // While the chart is still not shown, stale stays 1 and the clearing is tried again on the next
  // pass.
  if (stale && blank_panel(graph)) stale = 0;
}

void TARN_MAIN::FreePerfDrivers() {
  // The panel's pointer is cleared before the chart it points to is deleted.
  if (pMainWindow && pMainWindow->envelope_group) pMainWindow->envelope_group->envelope = nullptr;
  delete pEnvelopeGraph;
  pEnvelopeGraph = nullptr;
  delete pRangeGraph;
  pRangeGraph = nullptr;
  delete pTurnGraph;
  pTurnGraph = nullptr;
  delete_tab(pRangeOut, "RangeOut");
  // The engine analyses go before the state that holds them. A pPerfAnalyses set from outside is
  // not freed here.
  if (pPerfState) delete pPerfState->pEngineAnalyses;
  delete pPerfState;
  pPerfState = nullptr;
}
