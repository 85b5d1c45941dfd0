// What the range handler of the application does with the Range tab: the
// masses, engine type and SFC into the aircraft data, the range command on
// "Compute" (its rows to the results holder), and the chart redrawn when a
// plotted choice changed.
#pragma once

#include <cstdint>

#include "analysis/range_endur.h"

class RangeGroup;
class RANGE_GRAPH;
class TARN_OUT;
struct AIRPLANE_DATA;

// The tab's masses, engine type and current SFC into the aircraft data.
void range_tab_store_inputs(const RangeGroup& tab, AIRPLANE_DATA* airplane);
// The command's settings as the tab shows them.
RANGE_SETTINGS range_tab_settings(const RangeGroup& tab);

// Runs the command (inputs stored first). Refused inputs are shown through
// the modal gateway. results (may be null) takes the rows. The progress
// bar of the tab shows "Computed %d %" while it runs.
int32_t range_tab_compute(RangeGroup& tab, TRIM_SOURCE& source, AIRPLANE_DATA* airplane, TARN_OUT* results,
                          RANGE_TABLE* table);

// The per-pass chart update: with rows and a changed plotted choice, new
// curves and Y label (change marks cleared); then the titles.
void range_tab_update_chart(RangeGroup& tab, RANGE_GRAPH& graph, const RANGE_TABLE& table);
