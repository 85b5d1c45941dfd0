/*
 * Runs the Envelope tab's two actions. envelope_tab_compute finds the speed limits at the slider's
 * altitude and writes them to the tab's outputs. envelope_tab_compute_envelope builds the envelope
 * column from the tab's step, refinement flag and aero set. It passes that column to the results
 * holder, when one is given, and then to the chart, whose curves follow the variable choice.
 */
#include "analysis/tabs/envelope_tab.h"

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include "analysis/tabs/envelope_graph.h"
#include "analysis/tabs/envelope_group.h"
#include "analysis/tarn_output.h"
#include "analysis/tarn_output_records.h"
#include "foundation/modal_ui.h"

namespace {
// Turns the search's speeds into km/h for the outputs: 50 m/s shows as 180.
constexpr double kKmh = 3.6;
}

int32_t envelope_tab_compute(EnvelopeGroup& tab, TRIM_SOURCE& source) {
  ENVELOPE_POINT lo, hi;
  const int32_t r = ENVELOPE_GRAPH::FindSpeedLimits(source, &lo, &hi, tab.altitude->value(), 0.0, tab.AeroSet());
  tab.tas_min->value(lo.dTAS * kKmh);
  tab.tas_max->value(hi.dTAS * kKmh);
  tab.ias_min->value(lo.dIAS * kKmh);
  tab.ias_max->value(hi.dIAS * kKmh);
  tab.mach_max->value(hi.dMach);
  // Every output is written before this check, so a result other than 1 still leaves the search's
  // values on screen with the message.
  if (r != 1) modal_ui().Message("Theoretical ceiling exceeded !");
  return r;
}

ENVELOPE_FILL envelope_tab_compute_envelope(EnvelopeGroup& tab, ENVELOPE_GRAPH& graph, TRIM_SOURCE& source,
                                            TARN_OUT* results, const ENVELOPE_PROGRESS& progress) {
  const int set = tab.AeroSet();
  const ENVELOPE_FILL fill = fill_envelope(source, tab.altitude_step->value(), tab.refining->value(), set, progress);
  tab.ceiling->value(fill.ceiling);
  if (results != nullptr) {
    ENVELOPE_RESULTS r;
    const int rows = static_cast<int>(fill.vmin.size());
    // Only the chosen set's slots are filled: 1 goes to the second-set fields, any other index to
    // the first. The pointers refer into fill's vectors, which are still alive when UpdateEnvelope
    // runs.
    if (set == 1) {
      r.iSet2 = 1;
      r.iNoAlt2 = rows;
      r.pVmin2 = fill.vmin.data();
      r.pVmax2 = fill.vmax.data();
      r.dHTeo2 = fill.ceiling;
    } else {
      r.iSet1 = 1;
      r.iNoAlt1 = rows;
      r.pVmin1 = fill.vmin.data();
      r.pVmax1 = fill.vmax.data();
      r.dHTeo1 = fill.ceiling;
    }
    results->UpdateEnvelope(r);
  }
  // The row count comes from vmin alone, so vmax must hold at least as many rows for the copy
  // below.
  const int rows = static_cast<int>(fill.vmin.size());
  graph.AllocTables(rows);
  for (int i = 0; i < rows; ++i) {
    graph.VminTab[i] = fill.vmin[i];
    graph.VmaxTab[i] = fill.vmax[i];
  }
  graph.SetPointCount(rows);
  // The variable choice's index picks which speed kind the curves show.
  graph.SetCurves(tab.variable->value());
  graph.SetTitles();
  return fill;
}
