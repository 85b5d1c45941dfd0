/*
 * Turns mode codes into display names through two tables indexed by code, and gives the text shown
 * for a failed trim.
 */
#include "simulation/stab_records.h"

namespace {

const char* const kLongNames[MODE_COUNT] = {
    "unidentified", "phugoid", "short period", "Dutch roll", "roll", "spiral", "roll-spiral"};
const char* const kShortNames[MODE_COUNT] = {
    "unident", "phugoid", "short  ", "Dutch  ", "roll   ", "spiral ", "spiroll"};

// Clamping here keeps both lookups inside their seven-entry tables.
int valid_code(int32_t code) { return (code >= 0 && code < MODE_COUNT) ? code : 0; }

}  // namespace

const char* mode_long_name(int32_t code) { return kLongNames[valid_code(code)]; }
const char* mode_short_name(int32_t code) { return kShortNames[valid_code(code)]; }

const char* trim_failure_text(const char* reason) {
  return reason && reason[0] ? reason : "trim failed";
}
