// The check of a loaded aircraft as a whole, applied by both readers (the
// text data folder and the XML file) after everything was read, so the same
// defect gives the same verdict in either format. Every number must be
// finite and within kMaxDataMagnitude; the masses, the principal moments of
// inertia, each read set's wing area, span and mean chord must be positive;
// each mass element's own inertia tensor positive semi-definite with
// principal moments that keep the triangle inequality (none above the sum
// of the other two, as in every body), and the aircraft's tensor about its
// centre of gravity positive definite; and every table must pass
// TAB_DATA::ContentFault. (Which tables a set needs stays with each reader:
// the text folder's list requires its non-optional tables, the XML file
// takes a missing table as empty.)
#pragma once

#include <string>
#include <vector>

struct AIRPLANE_DATA;

// Where a reader found each block of the aircraft, so that a fault names
// its file (or XML element) and line: "<place>: <fault>". An empty place
// leaves the fault as it is.
struct AIRCRAFT_PLACES {
  std::string geomass;              // masses, pilot eye, collision points
  std::vector<std::string> masses;  // one per mass element (its line)
  std::string controls;             // gearing and flight control system
  std::string power;                // engines
  std::string thrust;               // thrust table
  std::string gear;                 // wheels
  std::string aero[2];              // aerodynamic sets 1 and 2
};

// Empty when the aircraft can be used; else one line naming the place (when
// places gives one), the field, its value and what it must be.
std::string aircraft_fault(const AIRPLANE_DATA& airplane, const AIRCRAFT_PLACES& places = AIRCRAFT_PLACES());

// The check of one aerodynamic set alone (index 0 first set, 1 second),
// "<place>: <fault>" or "" when it can be used. The readers check the
// second set with it before the aircraft: a second set that cannot be used
// leaves the aircraft with its first.
struct AERO_SET;
std::string aero_set_fault(const AERO_SET& set, int index, const std::string& place);

// The times of the control devices, channels and pilot model, as both
// readers take them: a lag or delay time of the loops (the SAS and actuator
// Tau, the pilot's T, tau_1 and tau_2) divides in the linear model it
// shapes, so it is 0 (none) or at least kShortestLagTime_s - what the three
// decimals the text files are written with keep, and what keeps the
// model's roots within what the results can show; a gearing's delay only
// adds to the step the stick's lag divides by, and a lead time (the
// pilot's tau_3) multiplies: both are 0 or more. No time is negative. Why
// a time cannot be used ("a lag or delay time is 0 (none) or at least
// 0.001 s, never negative"), or nullptr when it can.
enum CONTROL_TIME { LAG_TIME, DELAY_TIME, LEAD_TIME };
inline constexpr double kShortestLagTime_s = 0.001;
const char* control_time_fault(double seconds, CONTROL_TIME kind);

// The first refusal a reader of the aircraft data noted since the last
// clear ("<file>: <what is wrong>"), for the one-line reason of a failed
// load. The readers still write their own messages to the error stream.
void clear_data_refusal();
void note_data_refusal(const std::string& text);
const std::string& data_refusal();
