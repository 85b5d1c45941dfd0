// What the envelope handler of the application does with the Envelope tab:
// "Compute" (the speed limits at the slider's altitude into the outputs)
// and "Compute envelope" (the envelope column into the chart, the ceiling
// output and, when given, the results holder).
#pragma once

#include <cstdint>

#include "analysis/envelope_search.h"

class EnvelopeGroup;
class ENVELOPE_GRAPH;
class TARN_OUT;

// Outputs in km/h and the Mach number of the maximum; a result other than
// 1 zeroes nothing and shows "Theoretical ceiling exceeded !" through the
// modal gateway. Returns the search's result.
int32_t envelope_tab_compute(EnvelopeGroup& tab, TRIM_SOURCE& source);

// The envelope with the tab's step, refinement and aero set; the chart
// shows it in the chosen speed kind. results (may be null) takes the rows
// and the ceiling for the chosen set.
ENVELOPE_FILL envelope_tab_compute_envelope(EnvelopeGroup& tab, ENVELOPE_GRAPH& graph, TRIM_SOURCE& source,
                                            TARN_OUT* results, const ENVELOPE_PROGRESS& progress = nullptr);
