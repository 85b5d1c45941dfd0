// The per-pass transfers from the configuration into the simulation input
// (initial conditions, environment, flight test) and the flight record's
// pass, as plain functions of their inputs, so the application's handlers
// stay one call each and the rules can be tested without windows.
//
// Angles of the configuration held as degrees, minutes, seconds and
// hundredths carry the hemisphere's sign in every part; the input receives
// degrees. Phases are the ACF_PHASE words. No toolkit calls.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class FLIGHT_RECORD;
class TARN_config;
struct ACF_INPUT;
struct ACF_OUTPUT;
struct FLIGHT_TEST_BLOCK;

// deg + min/60 + sec/3600 + hdr/360000, each part with its own sign.
double dms_to_degrees(int32_t deg, int32_t min, int32_t sec, int32_t hdr);

// Start position [deg], altitude, airspeed, heading, path and roll angles,
// freezing time and the start switches; airspeed kind 0; fuel and payload
// states 2 - the index of their radio groups (FULL 0 gives 2). A ground
// start gives altitude and airspeed 0, which the executive takes as a
// start on the wheels.
void initial_conditions_to_input(const TARN_config& config, int fuel_index, int payload_index, ACF_INPUT& input);

// Sea-level temperature and pressure, wind, wind-shear root [deg] and
// size, the wind-shear, turbulence and runway settings.
void environment_to_input(const TARN_config& config, ACF_INPUT& input);

// Initial disturbances, the single-step and disturbance switches, and the
// control record of the selected surface (0 elevator, 1 ailerons, 2
// rudder) with the chosen control type; the other two records keep their
// values. The block then goes into the input whole, with the test switch.
void test_flight_to_input(const TARN_config& config, int surface, int control_type, FLIGHT_TEST_BLOCK& block,
                          ACF_INPUT& input);

// True when text is one finite number, with nothing but blanks around it
// (what a numeric field must hold to be used).
bool field_holds_number(const char* text);
// What is wrong with a numeric field that holds no number, or a number
// outside [lo, hi], naming the field by its label (without the closing
// colon) and quoting its text: 'the field "Altitude AGL [m]" holds "++",
// which is not a number', '... holds "-5", which is not within 0 to
// 220000'; empty when it holds a number within the bounds.
std::string number_field_fault(const char* label, const char* text, double lo = -HUGE_VAL,
                               double hi = HUGE_VAL);
// Why a Start is refused for such a field: "Start refused: " and the fault;
// empty when it holds a number within the bounds.
std::string start_field_refusal(const char* label, const char* text, double lo = -HUGE_VAL,
                                double hi = HUGE_VAL);
// The refusal of a Start that names every fault given (number_field_fault
// of each start field, empty for a good one), in order, joined by "; ";
// empty when none is given.
std::string start_refusal(const std::vector<std::string>& faults);

// The CSV file of the flight record: "flight.csv" in the output folder.
std::string record_csv_name(const TARN_config& config);

// The folder to name when the record files cannot be opened: the text
// file's folder when it is missing, else the output folder (the CSV file's)
// when that is missing, else the text file's folder.
std::string unwritable_record_folder(const TARN_config& config);

// One pass of the flight record by the commanded phase and the executive's
// report: the output folder made when missing (unless make_out_dir is
// false: the user declined it) and the two file names set;
// INITIALIZE starts a flight (and the files when recording is on); FLY
// with a status of 0 or more and the model time inside the recording
// window adds a sample; STOP writes the files when recording is on; IDLE
// writes files still open (a flight that holds no sample writes nothing:
// the record's sKeptNote says whether the previous files stay). The
// strings must outlive the record's use.
// With open_files false the files are not tried (they could not be opened
// at this Start); the samples are still held. False when recording is on,
// INITIALIZE is commanded and the files are not open after the pass. When
// the files written at STOP or IDLE could not be written, *not_written (when
// given) receives the record's "<file>: <reason>".
bool flight_record_pass(FLIGHT_RECORD& record, const TARN_config& config, int commanded_phase,
                        const ACF_INPUT& input, const ACF_OUTPUT& output, double simul_time,
                        const std::string& csv_name, bool make_out_dir = true, bool open_files = true,
                        std::string* not_written = nullptr);
