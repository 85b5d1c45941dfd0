// The Range tab's per-pass handler: the tab's masses, engine type and fuel
// consumption into the aircraft data, the range and endurance over a grid
// of altitudes and airspeeds for one or both aero data sets (pRangeOut),
// its rows for the results holder, and the range chart.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Value_Input.H>

#include <algorithm>
#include <cstdio>
#include <new>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "analysis/drag_polar.h"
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
#include "simulation/indicators.h"

namespace {

const char kGridRefused[] = "The altitude and airspeed ranges give no grid that can be computed !";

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
  tab.ApplyAeroSet(pTarnData && pTarnData->Airplane.iAero2);
  if (pTarnData) range_tab_store_inputs(tab, &pTarnData->Airplane);

  const TARN_config& c = *pConfig;
  const int nH = ANALYSIS_ENGINE::GridCount(c.Range_Hmin, c.Range_Hmax, c.Range_dH);
  int nV = ANALYSIS_ENGINE::GridCount(c.Range_Vmin, c.Range_Vmax, c.Range_dV);
  const int from_envelope = tab.from_envelope->value() ? 1 : 0;
  if (from_envelope) nV = RANGE_SETTINGS::kEnvelopePoints;
  const int d = tab.AeroSet();

  const bool compute = button_latch::take(tab.compute) || tab.compute_requested != 0;
  tab.compute_requested = 0;
  if (compute) {
    if (!perf_grid_ok(nH, nV) || !pTarnData) {
      modal_ui().Alert(kGridRefused);
    } else {
      ComputeRange(nH, nV, d, from_envelope);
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

void TARN_MAIN::ComputeRange(int nH, int nV, int d, int from_envelope) {
  PERF_DRIVER_STATE& s = PerfState();
  MainWindow& w = *pMainWindow;
  const TARN_config& c = *pConfig;
  const long per_set = static_cast<long>(nH) * nV;
  delete_tab(pRangeOut, "RangeOut");
  pRangeOut = new_range_table(2 * per_set);
  if (!pRangeOut) {
    s.iRangeNH = s.iRangeNV = s.iRangePasses = 0;
    modal_ui().Alert(kGridRefused);
    return;
  }
  s.iRangeNH = nH;
  s.iRangeNV = nV;
  const int passes = d == 2 ? 2 : 1;
  s.iRangePasses = passes;

  POLAR_DATA* polar = new (MEMFUN::Allocate(sizeof(POLAR_DATA))) POLAR_DATA();
  INDICATORS* air = new INDICATORS();
  perf_progress_begin(w, s.cRangeProgress);
  PERF_ANALYSES& search = PerfAnalyses();
  AIRPLANE_DATA* plane = &pTarnData->Airplane;

  double start = 0.0;  // carried over altitudes and passes
  for (int pass = 0; pass < passes; ++pass) {
    const int set = passes == 1 ? d : pass;
    RANGE_POINT* block = pRangeOut + pass * per_set;
    for (int j = 0; j < nH; ++j) {
      const double H = c.Range_Hmin + j * c.Range_dH;
      ENVELOPE_POINT lo, hi;
      if (search.FindSpeedLimits(pAcfInput->cDataDir, &lo, &hi, H, start, set) != 1) {
        for (int k = 0; k < nV; ++k) block[j * nV + k].iNoData = 1;
        break;
      }
      start = lo.dTAS;
      polar->Build(plane, set + 1, H);
      double v1 = lo.dTAS, v2 = hi.dTAS;
      if (!from_envelope) {
        v1 = std::max(c.Range_Vmin, lo.dTAS);
        v2 = std::min(c.Range_Vmax, hi.dTAS);
      }
      std::printf("i = %d %f %f\n", j, v1, v2);
      const double step = nV > 1 ? (v2 - v1) / (nV - 1) : 0.0;
      for (int k = 0; k < nV; ++k) {
        const double V = v1 + k * step;
        polar->RangeEndurance(polar->dRhoH, V);
        RANGE_POINT& r = block[j * nV + k];
        r.dTAS = V;
        r.dEAS = air->EAS(V, H);
        r.dIAS = air->CAS(V, H);
        r.dMach = air->Mach(V, H);
        r.dH = H;
        r.dRange[RANGE_CL_CONST] = polar->dRangeCL;
        r.dRange[RANGE_V_CONST1] = polar->dRangeV1;
        r.dRange[RANGE_V_CONST2] = polar->dRangeV2;
        r.dEndur[RANGE_CL_CONST] = polar->dEndurCL;
        r.dEndur[RANGE_V_CONST1] = polar->dEndurV1;
        r.dEndur[RANGE_V_CONST2] = polar->dEndurV2;
        r.iNoData = 0;
      }
      perf_progress_step(w, s.cRangeProgress, "Computed %d %%", static_cast<int>(j * 100.0 / nH));
    }
  }
  std::fflush(stdout);
  perf_progress_end(w);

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

  delete air;
  polar->~POLAR_DATA();
  ::operator delete(static_cast<void*>(polar));
}
