// Pieces of the configuration transfer that do not need the application
// object: an angle held as four signed integers (degrees, minutes,
// seconds, hundredths) stored from and loaded into a hemisphere pair and
// four valuators, and the "Predefined coordinates" choice filled with the
// names of the predefined positions. The panels and tabs keep no data;
// TARN_MAIN's Store.../Load... pairs (config_transfer.cpp) copy each
// panel's widgets to and from the configuration with these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Fl_Button;
class Fl_Choice;
class Fl_Valuator;
class Fl_Value_Input;
class SymulGroup;
class TARN_config;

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

// True when the field's text is one finite number (what a numeric field
// must hold to be used; the toolkit reads "++" as 0).
bool value_field_holds_number(const Fl_Value_Input* field);

// Numeric fields into the configuration: a field whose text is one finite
// number gives its value; a field that holds no number leaves the
// configuration's value as it was, keeps its text, and its fault (naming
// it by its label) is kept to be said once for the whole store.
class NUMBER_FIELDS {
 public:
  void Take(const Fl_Value_Input* field, double& value);
  // Truncated toward zero, within the 32-bit range.
  void Take(const Fl_Value_Input* field, int32_t& value);
  // One alert naming every field that held no number; nothing when all did.
  void Report() const;

  std::vector<std::string> faults;
};

// The simulation tab's "ON" and six Pilot and SAS switches into the
// configuration (LQR_on, Pilot_on_*, SAS_on_*). The tab is where they are
// set, so the configuration follows it in every pass, before every write
// of the file and after every load.
void loop_switches_to_config(const SymulGroup& tab, TARN_config& config);
