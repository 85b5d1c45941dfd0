// The Envelope tab's per-pass handler: the speed limits at one altitude,
// and the envelope (fill_envelope_levels: from sea level in fixed altitude
// steps up to the theoretical ceiling, optionally refined to within a
// metre) handed to its chart and to the results holder.
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <cmath>
#include <cstdio>

#include "aircraft_data/tarn_data.h"
#include "analysis/envelope_search.h"
#include "analysis/envelope_trim.h"
#include "analysis/tabs/envelope_graph.h"
#include "analysis/tabs/envelope_group.h"
#include "analysis/tabs/tab_config.h"
#include "analysis/tarn_output.h"
#include "app/main_window.h"
#include "app/perf_drivers.h"
#include "app/tarn_main.h"
#include "foundation/gui/button_latch.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "simulation/acf_records.h"

namespace {

// Factor from metres per second to kilometres per hour: each speed from the search is multiplied
// by it before it is shown, so 100 m/s shows as 360.
constexpr double kKmh = 3.6;
// Printed on stderr and shown as an alert when the fill returns no altitude at all.
const char kNoEnvelope[] = "No envelope: no level flight at 0 m, the lowest altitude";

// Sets the int behind flag to 1. take_press later reads and clears it, so a press made between two
// passes is taken on the next visible pass.
void note_press(Fl_Widget*, void* flag) { *static_cast<int*>(flag) = 1; }

// A press noted by the callback or a button held down; either is taken.
bool take_press(Fl_Button* button, int& flag) {
  // The flag is cleared even when the latch alone answered, so one press is never taken on two
  // passes.
  const bool pressed = button_latch::take(button) || flag != 0;
  flag = 0;
  return pressed;
}

}  // namespace

void TARN_MAIN::LoadEnvelopeTab() { envelope_tab_from_config(*pMainWindow->envelope_group, *pConfig); }

void TARN_MAIN::StoreEnvelopeTab() { envelope_tab_to_config(*pMainWindow->envelope_group, *pConfig); }

// Runs once per pass. The callbacks are installed once. While the tab is hidden it is only
// reloaded from the configuration. While it is shown it is stored to the configuration, then a
// Compute press gives the limits at one altitude and an envelope press gives the full fill.
void TARN_MAIN::RunEnvelope() {
  MakePerfCharts();
  PERF_DRIVER_STATE& s = PerfState();
  // Reset on every pass before any early return. copy_bounded keeps the text within the buffer's
  // size.
  copy_bounded(s.cEnvProgress, "Compute", sizeof s.cEnvProgress);
  EnvelopeGroup& tab = *pMainWindow->envelope_group;
  // iEnvCallbacks guards against installing the two callbacks again on each pass.
  if (!s.iEnvCallbacks) {
    tab.compute->callback(note_press, &s.iEnvComputePressed);
    tab.compute_envelope->callback(note_press, &s.iEnvEnvelopePressed);
    s.iEnvCallbacks = 1;
  }
  // While hidden, no press is taken, so a flag set meanwhile stays until a visible pass.
  if (!tab.visible()) {
    LoadEnvelopeTab();
    return;
  }
  // The widgets are stored first, so the Alt_Vmin_max and Alt_step read below are the ones on
  // screen.
  StoreEnvelopeTab();
  BlankStalePerfChart(tab.graph, s.iStaleEnvelope);
  // The second aerodynamic set is offered only with data loaded and iAero2 set. The chosen set d
  // goes to every search and data limit below.
  tab.ApplyAeroSet(pTarnData && pTarnData->Airplane.iAero2);
  const int d = tab.AeroSet();
  PERF_ANALYSES& search = PerfAnalyses();
  const char* folder = pAcfInput->cDataDir;

  if (take_press(tab.compute, s.iEnvComputePressed)) {
    ENVELOPE_POINT lo, hi;
    // Limits at the configured altitude with start value 0.0. lo gives the minimum speeds and hi
    // the maximum speeds and Mach. Any result other than 1 still fills the fields, then shows the
    // ceiling message.
    const int32_t r = search.FindSpeedLimits(folder, &lo, &hi, pConfig->Alt_Vmin_max, 0.0, d);
    tab.tas_min->value(lo.dTAS * kKmh);
    tab.tas_max->value(hi.dTAS * kKmh);
    tab.ias_min->value(lo.dIAS * kKmh);
    tab.ias_max->value(hi.dIAS * kKmh);
    tab.mach_max->value(hi.dMach);
    if (r != 1) modal_ui().Message("Theoretical ceiling exceeded !");
  }

  if (!take_press(tab.compute_envelope, s.iEnvEnvelopePressed)) return;
  const double dh = pConfig->Alt_step;
  // The step is refused before any progress is shown.
  if (!envelope_step_ok(dh)) {
    modal_ui().Alert(kAltitudeStepRefused);
    return;
  }
  MainWindow& w = *pMainWindow;
  perf_progress_begin(w, s.cEnvProgress);
  // Binds the folder and set d, so the fill passes only the level's pointers, altitude and start
  // value.
  const SPEED_LIMITS limits = [&search, folder, d](ENVELOPE_POINT* lo, ENVELOPE_POINT* hi, double H,
                                                   double start) {
    return search.FindSpeedLimits(folder, lo, hi, H, start, d);
  };
  const ENVELOPE_FILL fill =
      fill_envelope_levels(limits, dh, pConfig->Refining, [&w, &s](const char* text, int value) {
        copy_bounded(s.cEnvProgress, text, sizeof s.cEnvProgress);
        perf_progress_show(w, s.cEnvProgress, value);
      });
  // One level per vmin entry. vmax is read at the same indices.
  const int n = static_cast<int>(fill.vmin.size());
  // Not even the lowest altitude has level flight: no envelope, and it is said.
  if (n == 0) {
    std::fprintf(stderr, "%s\n", kNoEnvelope);
    modal_ui().Alert(kNoEnvelope);
  }
  ENVELOPE_GRAPH& chart = *pEnvelopeGraph;
  // At least one slot is allocated even when n is 0.
  chart.AllocTables(n > 0 ? n : 1);
  for (int i = 0; i < n; ++i) {
    chart.VminTab[i] = fill.vmin[i];
    chart.VmaxTab[i] = fill.vmax[i];
  }

  // Without data both limits are 0.
  const double mach_data = pTarnData ? data_mach_limit(&pTarnData->Airplane, d) : 0.0;
  const double alpha_data = pTarnData ? data_alpha_limit(&pTarnData->Airplane, d) : 0.0;
  chart.dMachData = mach_data;
  chart.dAlphaData = alpha_data;
  ENVELOPE_RESULTS& rec = sEnvelopeResult;
  // Set 1 fills the second slots of the record and marks only iSet2. Any other set fills the first
  // slots and marks only iSet1.
  if (d == 1) {
    rec.dMachData2 = mach_data;
    rec.dAlphaData2 = alpha_data;
    rec.iSet1 = 0;
    rec.iSet2 = 1;
    rec.iNoAlt2 = n;
    rec.pVmin2 = chart.VminTab;
    rec.pVmax2 = chart.VmaxTab;
    rec.dHTeo2 = fill.ceiling;
  } else {
    rec.dMachData1 = mach_data;
    rec.dAlphaData1 = alpha_data;
    rec.iSet1 = 1;
    rec.iSet2 = 0;
    rec.iNoAlt1 = n;
    rec.pVmin1 = chart.VminTab;
    rec.pVmax1 = chart.VmaxTab;
    rec.dHTeo1 = fill.ceiling;
  }
  // Called while the record still points at the chart's tables, before SetPointCount.
  if (pTarnOut) pTarnOut->UpdateEnvelope(rec);
  tab.ceiling->value(fill.ceiling);

  chart.SetPointCount(n);
  // The tables are gone with SetPointCount: the record keeps no pointer
  // into them.
  (d == 1 ? rec.pVmin2 : rec.pVmin1) = nullptr;
  (d == 1 ? rec.pVmax2 : rec.pVmax1) = nullptr;
  chart.SetCurves(tab.variable->value());
  UpdateEnvelopeChart();
  perf_progress_end(w);
}

// The curves are rebuilt only when the variable selector changed. Clearing the change keeps the
// next pass from rebuilding them again. The titles are set on every visible pass.
void TARN_MAIN::UpdateEnvelopeChart() {
  EnvelopeGroup& tab = *pMainWindow->envelope_group;
  if (!tab.visible() || !pEnvelopeGraph) return;
  if (tab.variable->changed()) pEnvelopeGraph->SetCurves(tab.variable->value());
  tab.variable->clear_changed();
  pEnvelopeGraph->SetTitles();
}
