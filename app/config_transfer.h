// Pieces of the configuration transfer that do not need the application
// object: an angle held as four signed integers (degrees, minutes,
// seconds, hundredths) stored from and loaded into a hemisphere pair and
// four valuators, and the "Predefined coordinates" choice filled with the
// names of the predefined positions. The panels and tabs keep no data;
// TARN_MAIN's Store.../Load... pairs (config_transfer.cpp) copy each
// panel's widgets to and from the configuration with these.
#pragma once

#include <cstdint>

class Fl_Button;
class Fl_Choice;
class Fl_Valuator;

struct DMS_WIDGETS {
  Fl_Button* positive = nullptr;  // "N" or "E"
  Fl_Button* negative = nullptr;  // "S" or "W"
  Fl_Valuator* part[4] = {};      // degrees, minutes, seconds, hundredths
};

// Store: each valuator truncated to an integer, times +1 when the positive
// hemisphere is set, else -1.
void dms_store(const DMS_WIDGETS& w, int32_t* parts);
// Load: the hemisphere of the first non-zero part (an angle under one
// degree keeps its minutes); the valuators show the absolute values.
void dms_load(const DMS_WIDGETS& w, const int32_t* parts);

// Empties the choice and fills it with count names, each shown as it is
// (no character of a name is read as menu syntax, equal names stay
// separate items), then selects index when it lies in the list; an index
// outside it, or an empty list, selects nothing.
void fill_position_choice(Fl_Choice* choice, const char* const* names, int count, int index);
