// The Turn tab's per-pass handler: the turn grid handed to the engine, one
// regular turn into the outputs, the fixed-roll-angle and minimum-radius
// tables for the results holder, and the turn chart.
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdio>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "analysis/envelope_trim.h"
#include "analysis/tabs/tab_config.h"
#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_group.h"
#include "analysis/tarn_output.h"
#include "app/main_window.h"
#include "app/perf_drivers.h"
#include "app/tarn_main.h"
#include "foundation/gui/button_latch.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"

namespace {

constexpr double kKmh = 3.6;


// A press noted by the tab's callback or a button held down; either is
// taken.
bool take_press(Fl_Button* button, int& flag) {
  const bool pressed = button_latch::take(button) || flag != 0;
  flag = 0;
  return pressed;
}

const char kThrustTooLarge[] = "Required thrust too large";
const char kTurnNotTrimmed[] = "Turn not trimmed";

// Why a turn that is not flyable was refused, besides the thrust (empty
// then): the trim's own reason, or the angle of attack above the largest
// of the aircraft's data (airplane, set: the data analysed), with that
// limit at the turn's condition.
std::string turn_refusal(const TURN_POINT& p, const AIRPLANE_DATA* airplane, int set) {
  if (p.iStatus == 1) return "";
  if (p.iTrimFail != 0) return trim_failure_text(p.cTrimFailure);
  if (p.iAlphaLimit != 0) {
    char text[160];
    double limit = 0.0;
    if (alpha_max_at(airplane, set, p.dMach, p.dTAS / kKmh, p.dH, &limit))
      std::snprintf(text, sizeof text, "angle of attack %.1f deg above the aircraft's largest, %.1f deg", p.dAlpha,
                    limit);
    else
      std::snprintf(text, sizeof text, "angle of attack %.1f deg above the aircraft's largest", p.dAlpha);
    return text;
  }
  return "";
}

// A table's airspeeds without a turn: the chart's note, a line on the
// error stream and an alert; nothing when every airspeed gave one.
void report_gaps(const char* table, const std::string& gaps, std::string& note) {
  note = gaps;
  if (gaps.empty()) return;
  const std::string text = std::string(table) + ": " + gaps + ".";
  std::fprintf(stderr, "%s\n", text.c_str());
  modal_ui().Alert(text);
}

int passes_of(int choice) { return choice == 2 ? 2 : 1; }

// One part of the record from a table of `blocks` blocks of `rows` rows:
// set 1 from block b1 when u is 0 or 2, set 2 from block b2 when u is 1 or 2.
void fill_part(TURN_RESULTS_PART& part, int u, const TURN_POINT* table, int rows, int b1, int b2, int dim1,
               int dim2) {
  part.iSet1 = (u == 0 || u == 2) ? 1 : 0;
  part.iSet2 = (u == 1 || u == 2) ? 1 : 0;
  part.iDim1 = dim1;
  part.iDim2 = dim2;
  part.pRows1 = part.iSet1 ? table + static_cast<size_t>(b1) * rows : nullptr;
  part.pRows2 = part.iSet2 ? table + static_cast<size_t>(u == 2 ? b2 : b1) * rows : nullptr;
}

}  // namespace

void TARN_MAIN::LoadTurnTab() { turn_tab_from_config(*pMainWindow->turn_group, *pConfig); }

void TARN_MAIN::StoreTurnTab() { turn_tab_to_config(*pMainWindow->turn_group, *pConfig); }

void TARN_MAIN::RunTurns() {
  MakePerfCharts();
  TurnGroup& tab = *pMainWindow->turn_group;
  if (!tab.visible()) {
    LoadTurnTab();
    return;
  }
  StoreTurnTab();
  PERF_DRIVER_STATE& s = PerfState();
  BlankStalePerfChart(tab.graph, s.iStaleTurn);
  MainWindow& w = *pMainWindow;
  tab.ApplyAeroSet(pTarnData && pTarnData->Airplane.iAero2);
  const int u = tab.AeroSet();
  const TARN_config& c = *pConfig;
  PERF_ANALYSES& engine = PerfAnalyses();

  const int nH = ANALYSIS_ENGINE::GridCount(c.Turn_Hmin, c.Turn_Hmax, c.Turn_dH);
  const int nV = ANALYSIS_ENGINE::GridCount(c.Turn_Vmin, c.Turn_Vmax, c.Turn_dV);
  const bool grid_ok = perf_grid_ok(nH, nV);
  // The airspeed step of the grid the engine walks.
  const double grid_dv = nV > 1 ? (c.Turn_Vmax - c.Turn_Vmin) / (nV - 1) : 0.0;
  if (grid_ok) engine.SetEnvelope(c.DataDir, c.Turn_Vmin, c.Turn_Vmax, c.Turn_Hmin, c.Turn_Hmax, nV, nH, u % 2);

  if (take_press(tab.compute_turn, tab.turn_requested)) {
    TURN_POINT p;
    p.iStatus = -1;
    engine.AnalyseTurnPoint(c.DataDir, c.TurnAlt, c.TurnVel, c.TurnRoll, &p);
    // The indicator names why a turn was refused: its trim's own reason,
    // the angle of attack beyond the aircraft's largest, or the thrust.
    const std::string reason = turn_refusal(p, pTarnData ? &pTarnData->Airplane : nullptr, u % 2);
    Fl_Button* indicator = tab.thrust_too_large;
    if (p.iStatus == 1) {
      indicator->deactivate();
      indicator->value(0);
      indicator->label(kThrustTooLarge);
      indicator->copy_tooltip(nullptr);
      tab.gz->value(p.dGz);
      tab.radius->value(p.dRadius);
      tab.half_turn->value(p.dHalfTurn);
    } else {
      indicator->activate();
      indicator->value(1);
      indicator->label(reason.empty() ? kThrustTooLarge : kTurnNotTrimmed);
      indicator->copy_tooltip(reason.empty() ? nullptr : reason.c_str());
      tab.gz->value(0);
      tab.radius->value(0);
      tab.half_turn->value(0);
      if (!reason.empty()) {
        std::fprintf(stderr, "Regular turn refused: %s\n", reason.c_str());
        modal_ui().Alert("Regular turn refused: " + reason);
      }
    }
    indicator->redraw();
    tab.eas->value(p.dEAS);
    tab.mach->value(p.dMach);
  }

  const bool fixed = take_press(tab.compute_fixed, tab.fixed_requested);
  const bool minimum = take_press(tab.compute_min, tab.min_requested);
  if ((fixed || minimum) && !grid_ok) modal_ui().Alert(kPerfGridRefused);
  TURN_TABLES& t = s.sTurnTables;
  char* label = s.cTurnProgress;
  const TURN_PROGRESS progress = [&w, label](int counter, int total) {
    perf_progress_step(w, label, "Computed %d %%", total > 0 ? counter * 100 / total : 0);
  };

  if (fixed && grid_ok) {
    const double phi[3] = {c.Turn_FI[0], c.Turn_FI[1], c.Turn_FI[2]};
    perf_progress_begin(w, label);
    t.fixed_roll = engine.ComputeTurnTabFi(phi, c.Turn_HH, u, progress);
    perf_progress_end(w);
    const size_t rows = static_cast<size_t>(3) * passes_of(u) * nV;
    if (t.fixed_roll.size() != rows) t.fixed_roll.clear();
    t.fixed_nV = t.fixed_roll.empty() ? 0 : nV;
    t.fixed_sets = passes_of(u);
    s.iFixedRollChoice = u;
    report_gaps("Fixed roll angle turns",
                turn_gaps_text(t.fixed_roll, t.fixed_nV, 3, t.fixed_sets, c.Turn_Vmin, grid_dv, TURN_GRAPH::TABLE_FIXED_ROLL),
                t.fixed_note);
    tab.show_fixed->value(1);
    tab.show_fixed->do_callback();
    if (!t.fixed_roll.empty()) {
      for (int a = 0; a < 3; ++a) fill_part(sTurnResult.FixedRoll[a], u, t.fixed_roll.data(), nV, a, a + 3, 1, nV);
      if (pTarnOut) pTarnOut->UpdateTurnFi(sTurnResult);
    }
  }

  if (minimum && grid_ok) {
    perf_progress_begin(w, label);
    t.min_radius = engine.ComputeTurnTab(c.Gz_limit, u, progress);
    perf_progress_end(w);
    const size_t rows = static_cast<size_t>(passes_of(u)) * nH * nV;
    if (t.min_radius.size() != rows) t.min_radius.clear();
    t.min_nH = t.min_radius.empty() ? 0 : nH;
    t.min_nV = t.min_radius.empty() ? 0 : nV;
    t.min_sets = passes_of(u);
    s.iMinRadiusChoice = u;
    report_gaps("Minimum radius turns",
                turn_gaps_text(t.min_radius, t.min_nV, t.min_nH, t.min_sets, c.Turn_Vmin, grid_dv, TURN_GRAPH::TABLE_MIN_RADIUS),
                t.min_note);
    tab.show_min->value(1);
    tab.show_min->do_callback();
    if (!t.min_radius.empty()) {
      fill_part(sTurnResult.MinRadius, u, t.min_radius.data(), nH * nV, 0, 1, nH, nV);
      if (pTarnOut) pTarnOut->UpdateTurnRad(sTurnResult);
    }
  }

  turn_tab_update_chart(tab, *pTurnGraph, t);
}
