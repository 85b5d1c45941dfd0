// The sets and ranges of the coded fields and counts of an aircraft's data,
// written once for every reader (text data folder and XML file): each is a
// closed range of whole numbers with the text a refusal shows. A reader
// converts the value as a whole number first (the text folder takes a zero
// fraction, the XML file truncates; within an int),
// then asks in_set; outside it, the file is refused with the field, the
// number as written and set_text:
//   "<field> <as written> is not <set_text>".
#pragma once

#include <cstdint>
#include <string>

struct VALUE_SET {
  int64_t first;     // smallest value of the set
  int64_t last;      // largest value of the set
  const char* text;  // the set as a refusal shows it
};

namespace value_sets {

// aero.cfg / Aero.DelCoeff: status of a coefficient increment row (flaps 1
// and 2, air brake, landing gear).
constexpr VALUE_SET kIncrementStatus = {0, 1, "0 (off) or 1 (on)"};
// aero.cfg / Aero.GEffect: ground-effect flag.
constexpr VALUE_SET kGroundEffect = {0, 1, "0 (off) or 1 (on)"};
// aero.cfg / Aero.AeroDataType: compact matrices or one table per coefficient.
constexpr VALUE_SET kAeroDataType = {0, 1, "0 (compact matrices) or 1 (one table per coefficient)"};
// aero.cfg / Aero.AxisSystem.
constexpr VALUE_SET kAxisSystem = {0, 1, "0 (body axis system) or 1 (velocity axis system)"};
// landing_gear.cfg / LandGear.Table: wheel type and brake flag.
constexpr VALUE_SET kWheelType = {0, 2, "0 (fixed), 1 (free) or 2 (controlled)"};
constexpr VALUE_SET kBrake = {0, 1, "0 (no brake) or 1 (brake)"};
// power.cfg / PowerUnit.Status.
constexpr VALUE_SET kPowerStatus = {0, 2, "0 (no engines), 1 (engines with a thrust table) or 2 (engines without thrust data)"};
// Thrust file / PowerUnit.Thrust: degree n of thrust fraction = rate
// fraction^n (0 or less would make the throttle setting for a thrust
// infinite), and the codes of its two arguments in the engine set's vector
// of flight variables.
constexpr VALUE_SET kThrustDegree = {1, 2147483647, "1 or more"};
constexpr VALUE_SET kThrustCode = {0, 3, "0 (Mach), 1 (airspeed), 2 (density) or 3 (altitude)"};

// Table files / XML tables: the parameter code of a used axis, an index into
// the flight-variable vector that every caller of TAB_DATA::Value fills
// (FLIGHT_VAR_CODE in tab_data.h).
constexpr VALUE_SET kFlightVariableCode = {0, 19, "0 .. 19 (a code of the flight-variable vector)"};
// XML tables: the dimension of a table element (0: no table).
constexpr VALUE_SET kTableDimension = {0, 3, "0 (no table), 1, 2 or 3"};

// Counts.
constexpr VALUE_SET kEngineCount = {1, 12, "1 .. 12"};
constexpr VALUE_SET kWheelCount = {0, 1000, "0 .. 1000"};
constexpr VALUE_SET kMassElementCount = {1, 10000, "1 .. 10000"};
constexpr VALUE_SET kCollPointCount = {0, 100000, "0 .. 100000"};

constexpr bool in_set(const VALUE_SET& set, int64_t value) { return value >= set.first && value <= set.last; }
inline const char* set_text(const VALUE_SET& set) { return set.text; }

// "<field> <as_written> is not <set text>", the reason of a refusal.
inline std::string outside_set(const char* field, const std::string& as_written, const VALUE_SET& set) {
  return std::string(field ? field : "value") + " " + as_written + " is not " + set.text;
}

}  // namespace value_sets
