// What the range handler of the application takes from the Range tab: the
// masses, engine type and SFC into the aircraft data.
#pragma once

#include "analysis/range_endur.h"

class RangeGroup;
struct AIRPLANE_DATA;

// The tab's masses, engine type and current SFC into the aircraft data.
void range_tab_store_inputs(const RangeGroup& tab, AIRPLANE_DATA* airplane);
