// The Range tab's per-pass handler: the tab's masses, engine type and fuel
// consumption into the aircraft data, the range and endurance over a grid
// of altitudes and airspeeds for one or both aero data sets
// (fill_range_levels, kept in pRangeOut), its rows for the results holder,
// and the range chart.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Value_Input.H>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "analysis/range_endur.h"
#include "analysis/tabs/range_graph.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/range_tab.h"
#include "analysis/tabs/tab_config.h"
#include "analysis/tarn_output.h"
#include "app/main_window.h"
#include "app/perf_drivers.h"
#include "app/tarn_main.h"
#include "foundation/gui/button_latch.h"
#include "foundation/memfun.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"

namespace {

// A new table of 2 nH nV records, each zero with its no-result flag set.
RANGE_POINT* new_range_table(long records) {
  RANGE_POINT* table = new (std::nothrow) RANGE_POINT[static_cast<size_t>(records)];
  if (!table) return nullptr;
  for (long i = 0; i < records; ++i) table[i].iNoData = 1;
  return table;
}

}  // namespace

void TARN_MAIN::LoadRangeTab() {
  // "Current SFC:" is stored but not loaded back: it keeps its value.
  RangeGroup& tab = *pMainWindow->range_group;
  const double sfc = tab.current_sfc->value();
  range_tab_from_config(tab, *pConfig);
  if (!tab.use_typical->value()) tab.current_sfc->value(sfc);
}

void TARN_MAIN::StoreRangeTab() { range_tab_to_config(*pMainWindow->range_group, *pConfig); }

void TARN_MAIN::RunRangeEndurance() {
  MakePerfCharts();
  PERF_DRIVER_STATE& s = PerfState();
  copy_bounded(s.cRangeProgress, "Compute", sizeof s.cRangeProgress);
  RangeGroup& tab = *pMainWindow->range_group;
  if (!tab.visible()) {
    LoadRangeTab();
    return;
  }
  StoreRangeTab();
  BlankStalePerfChart(tab.graph, s.iStaleRange);
  tab.ApplyAeroSet(pTarnData && pTarnData->Airplane.iAero2);
  if (pTarnData) range_tab_store_inputs(tab, &pTarnData->Airplane);

  const TARN_config& c = *pConfig;
  RANGE_SETTINGS settings;
  settings.dHmin = c.Range_Hmin;
  settings.dHmax = c.Range_Hmax;
  settings.dDH = c.Range_dH;
  settings.dVmin = c.Range_Vmin;
  settings.dVmax = c.Range_Vmax;
  settings.dDV = c.Range_dV;
  settings.iFromEnvelope = tab.from_envelope->value() ? 1 : 0;
  settings.iSets = tab.AeroSet();

  const bool compute = button_latch::take(tab.compute) || tab.compute_requested != 0;
  tab.compute_requested = 0;
  if (compute) {
    if (!pTarnData) {
      modal_ui().Alert(kPerfGridRefused);
    } else {
      ComputeRange(settings);
    }
  }

  // The chart, from the sets of the last computation; a new computation
  // is shown at once.
  if (!pRangeOut || !pRangeGraph) return;
  if (compute || tab.x_variable->changed() || tab.y_variable->changed() || tab.method->changed() || tab.unit->changed()) {
    pRangeGraph->SetCurves(pRangeOut, s.iRangeNV, s.iRangeNH, s.iRangePasses, tab.x_variable->value(),
                           tab.y_variable->value(), tab.method->value(), tab.unit->value());
    pRangeGraph->SetYLabel(tab.y_variable->value() >= 0 ? tab.y_variable->text() : nullptr);
    tab.x_variable->clear_changed();
    tab.y_variable->clear_changed();
    tab.method->clear_changed();
    tab.unit->clear_changed();
  }
  pRangeGraph->SetTitles();
}

void TARN_MAIN::ComputeRange(const RANGE_SETTINGS& settings) {
  PERF_DRIVER_STATE& s = PerfState();
  MainWindow& w = *pMainWindow;
  PERF_ANALYSES& analyses = PerfAnalyses();
  const char* folder = pAcfInput->cDataDir;
  const RANGE_SPEED_LIMITS search = [&analyses, folder](ENVELOPE_POINT* lo, ENVELOPE_POINT* hi, double H,
                                                        double start, int set) {
    return analyses.FindSpeedLimits(folder, lo, hi, H, start, set);
  };
  RANGE_TABLE table;
  perf_progress_begin(w, s.cRangeProgress);
  const int32_t r = fill_range_levels(search, &pTarnData->Airplane, settings, &table, [&w, &s](int percent) {
    perf_progress_step(w, s.cRangeProgress, "Computed %d %%", percent);
  });
  perf_progress_end(w);
  if (r != 0) {
    // Refused by its grid or its inputs: the last table, chart and
    // results stay as they were.
    modal_ui().Alert(table.message.c_str());
    return;
  }

  const int nH = table.iNoAlt, nV = table.iNoSpeeds, d = settings.iSets;
  const long per_set = static_cast<long>(nH) * nV;
  delete_tab(pRangeOut, "RangeOut");
  pRangeOut = new_range_table(2 * per_set);
  if (!pRangeOut) {
    s.iRangeNH = s.iRangeNV = s.iRangePasses = 0;
    modal_ui().Alert(kPerfGridRefused);
    return;
  }
  std::copy(table.rows.begin(), table.rows.end(), pRangeOut);
  s.iRangeNH = nH;
  s.iRangeNV = nV;
  const int passes = d == 2 ? 2 : 1;
  s.iRangePasses = passes;

  RANGE_RESULTS& rec = sRangeResult;
  rec.iNoAlt = nH;
  rec.iNoSpeeds = nV;
  if (passes == 2) {
    rec.iSet1 = rec.iSet2 = 1;
    rec.pRows1 = pRangeOut;
    rec.pRows2 = pRangeOut + per_set;
  } else if (d == 0) {
    rec.iSet1 = 1;
    rec.iSet2 = 0;
    rec.pRows1 = pRangeOut;
    rec.pRows2 = nullptr;  // the earlier table is gone
  } else {
    rec.iSet1 = 0;
    rec.iSet2 = 1;
    rec.pRows1 = nullptr;
    rec.pRows2 = pRangeOut;
  }
  if (pTarnOut) pTarnOut->UpdateRange(rec);

  // Altitudes without a result are said, under the chart and in an alert.
  const std::string gaps = range_gaps_text(table, settings);
  if (pRangeGraph) pRangeGraph->SetNote(gaps);
  if (!gaps.empty()) {
    std::fprintf(stderr, "%s.\n", gaps.c_str());
    modal_ui().Alert(gaps + ".");
  }
}
