// A headless driver of the simulation executive: it owns an executive and
// its two records, drives them with a synthetic clock (one frame step per
// pass), runs INITIALIZE until the model is built and then FLY passes, and
// writes the output record as CSV rows. The headless program in tools/,
// the tests and the benchmarks use it; it is not a user feature.
//
// Units as in the exchange records: degrees and metres in, the output's
// mixed units out.
#pragma once

#include <cstdint>
#include <cstdio>

#include "simulation/acf.h"
#include "simulation/acf_records.h"

struct AIRPLANE_DATA;

// Start condition and pass settings of a headless run.
struct ACF_RUN_OPTIONS {
  double dLatitude = 50.0;     // [deg]
  double dLongitude = 20.0;    // [deg]
  double dAltitude = 1000.0;   // start altitude [m]
  double dAirspeed = 100.0;    // true airspeed [m/s]
  double dHeading = 0.0;       // [deg]
  double dPath = 0.0;          // [deg]
  double dRoll = 0.0;          // [deg]
  double dFreezeTime = 0.0;    // [s]
  double dThrottle = 0.0;      // 0..1
  double dGear = 0.0;          // gear lever 0..1
  double dStep = 0.02;         // synthetic clock per pass [s]
  int iTrimOnInit = 0;
  int iEngineOn = 1;
  // Loop switches of the input (LOOP_SWITCH order): the control channels
  // flown, as the simulation tab's switches set them.
  int32_t iLoop[LOOP_COUNT] = {};
  float fTemperature = 15.0f;  // sea level [deg C]
  float fPressure = 101325.0f; // sea level [Pa]
};

// Switches on the control channels named in list (comma-separated:
// "pilot-pitch", "pilot-roll", "pilot-yaw", "sas-pitch", "sas-roll",
// "sas-yaw", or "first-flight" for the six channels the first flight of
// `make run` flies with: the pilot model and the augmentation on pitch, roll
// and yaw) in loop (LOOP_SWITCH order). 0, or -1 for an empty list or a
// name it does not know (loop then unchanged).
int acf_switch_channels(const char* list, int32_t loop[LOOP_COUNT]);

class ACF_DRIVER {
 public:
  static constexpr int kMaxInitPasses = 101;

  // aircraft: the loaded aircraft (not owned); factory: null for the real model.
  ACF_DRIVER(AIRPLANE_DATA* aircraft, const ACF_RUN_OPTIONS& options,
             ACF_MODEL_FACTORY* factory = nullptr);

  // One pass with the given phase: terrain emulation, then the executive.
  int32_t Pass(int32_t phase);
  // IDLE once, then INITIALIZE until the output reads 1001 (at most
  // kMaxInitPasses passes); after a trimmed start the trims of the input
  // take the trimmed stick and pedal positions (stick and pedal centred)
  // and the throttle the trimmed throttle. 0 when the model was built, -1
  // otherwise (also when the trim refused the start: the output's message
  // says why).
  int Initialize();
  // FLY passes; each row is written to csv when it is not null. Stops after
  // a pass with a negative status. Returns the number of passes flown.
  int Fly(int passes, FILE* csv = nullptr);

  ACF acf;
  ACF_INPUT in;
  ACF_OUTPUT out;
  double dClock = 0.0;  // [s]
  double dStep = 0.02;  // [s]
};

// The CSV header line and one row of the output record. The row is
// formatted without the locale into a local buffer and handed to the
// stream in one write (a file stream collects the rows into blocks).
void acf_csv_header(FILE* file);
void acf_csv_row(FILE* file, const ACF_OUTPUT& out);
// Room for the longest row: 32 fixed-point fields of up to 309 integer
// digits, sign, point and 8 decimals, the integers and separators [bytes].
constexpr size_t kCsvRowMax = 12 * 1024;
// One row, line end included, into text (at most size bytes: a longer row
// is cut); returns its length. Digits as printf's fixed formats.
size_t acf_csv_format(char* text, size_t size, const ACF_OUTPUT& out);
