/*
 * Copies configuration values into the simulation input and the flight-test block, checks the text
 * of numeric fields, and runs one pass of the flight record. Every function reads only its
 * arguments and writes only the records it is given. Angles held in parts become degrees through
 * dms_to_degrees. number_field_fault judges a field, and start_refusal joins the faults of the
 * start fields into one message. flight_record_pass opens, fills and finishes the record by the
 * commanded phase and the executive's report.
 */
#include "app/flight_settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/flight_record.h"
#include "simulation/acf_records.h"

// Example: 45, 30, 36, 50 gives 45 + 0.5 + 0.01 + 0.000139 = 45.510139. A southern -45, -30, 0, 0
// gives -45.5.
double dms_to_degrees(int32_t deg, int32_t min, int32_t sec, int32_t hdr) {
  return deg + min / 60.0 + sec / 3600.0 + hdr / 360000.0;
}

void initial_conditions_to_input(const TARN_config& c, int fuel_index, int payload_index, ACF_INPUT& in) {
  in.dLatitude = dms_to_degrees(c.Latitude_deg, c.Latitude_min, c.Latitude_sec, c.Latitude_hdr);
  in.dLongitude = dms_to_degrees(c.Longitude_deg, c.Longitude_min, c.Longitude_sec, c.Longitude_hdr);
  // "Ground Start": standing on the ground at the chosen position; the
  // altitude and airspeed the setup greys out are not used.
  in.dAltitude = c.GroundFlag ? 0.0 : c.Altitude;
  in.dAirspeed = c.GroundFlag ? 0.0 : c.Airspeed0;
  in.dHeading = c.Heading;
  in.dPath = c.Path;
  in.dRoll = c.Roll;
  in.dFreezeTime = c.FreezeTime;
  in.bEngineOn = static_cast<uint8_t>(c.EngineON);
  in.bTrimOnInit = static_cast<uint8_t>(c.TrimOnInit);
  // The airspeed kind is always 0, whatever the configuration holds.
  in.bCasFlag = 0;
  // The order is reversed: index 0 gives state 2 and index 2 gives state 0.
  in.iFuelState = 2 - fuel_index;
  in.iPayloadState = 2 - payload_index;
}

void environment_to_input(const TARN_config& c, ACF_INPUT& in) {
  // Narrowed to float, unlike the other fields, which stay double.
  in.fTemperature = static_cast<float>(c.Temperature);
  in.fPressure = static_cast<float>(c.Pressure);
  in.dWindCourse = c.WindCourse;
  in.dWindHorizSpeed = c.WindHorizSpeed;
  in.dWindVertSpeed = c.WindVertSpeed;
  in.dWsLatitude = dms_to_degrees(c.Latitude_deg_WS, c.Latitude_min_WS, c.Latitude_sec_WS, c.Latitude_hdr_WS);
  in.dWsLongitude = dms_to_degrees(c.Longitude_deg_WS, c.Longitude_min_WS, c.Longitude_sec_WS, c.Longitude_hdr_WS);
  in.dWsBottom = c.WS_bottom;
  in.dWsHeight = c.WS_height;
  in.dWsRootSpeed = c.WS_rootSpeed;
  in.dWsDiameter = c.WS_diameter;
  in.bWsOn = static_cast<uint8_t>(c.WS_flag);
  in.bTurbulence = static_cast<uint8_t>(c.Turbulence);
  in.bRunwayState = static_cast<uint8_t>(c.RCR);
}

void test_flight_to_input(const TARN_config& c, int surface, int control_type, FLIGHT_TEST_BLOCK& block,
                          ACF_INPUT& in) {
  block.dAlpha = c.Alpha;
  block.dBeta = c.Beta;
  block.dAirspeed = c.Airspeed;
  block.dRollRate = c.RollRate;
  block.dPitchRate = c.PitchRate;
  block.dYawRate = c.YawRate;
  block.dPhi = c.Phi;
  block.dTheta = c.Theta;
  // TestType 1 or 3 sets the control test, and TestType 2 or 3 sets the disturbance below. So 3
  // sets both and 0 sets neither.
  block.iControlTest = (c.TestType == 1 || c.TestType == 3) ? 1 : 0;
  block.iChannel = surface;
  int record = -1;
  switch (surface) {
    case 0: record = FLIGHT_TEST_BLOCK::TEST_ELEVATOR; break;
    case 1: record = FLIGHT_TEST_BLOCK::TEST_AILERON; break;
    case 2: record = FLIGHT_TEST_BLOCK::TEST_RUDDER; break;
    default: break;  // no surface selected: no record changes
  }
  // A surface outside 0 to 2 changes no control record, though iChannel still takes its value.
  if (record >= 0) {
    TEST_CONTROL_INPUT& ctrl = block.Ctrl[record];
    ctrl.dStartTime = c.StartCtrlTime;
    ctrl.dStepTime = c.StepCtrlTime;
    ctrl.dValue = c.CtrlValue;
    ctrl.iType = control_type;
  }
  block.iDisturbance = c.TestType > 1 ? 1 : 0;
  in.iTestOn = c.TestONflag;
  // Copied whole after the edits. The caller's block keeps the other records' values for the next
  // pass.
  in.Test = block;
}

// strtod skips leading blanks. "12 " holds a number, while "12x", "" and "inf" do not.
bool field_holds_number(const char* text) {
  if (!text) return false;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || !std::isfinite(value)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

std::string number_field_fault(const char* label, const char* text, double lo, double hi) {
  const bool number = field_holds_number(text);
  // Both bounds are inclusive: with bounds 0 to 220000, both 0 and 220000 pass.
  if (number && std::strtod(text, nullptr) >= lo && std::strtod(text, nullptr) <= hi) return "";
  std::string name = label ? label : "";
  while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
  // Empty or null text is described as nothing, without quotes.
  const std::string held = text && *text ? "\"" + std::string(text) + "\"" : "nothing";
  if (number) {
    char bounds[80];
    std::snprintf(bounds, sizeof bounds, "%g to %g", lo, hi);
    return "the field \"" + name + "\" holds " + held + ", which is not within " + bounds;
  }
  return "the field \"" + name + "\" holds " + held + ", which is not a number";
}

std::string start_field_refusal(const char* label, const char* text, double lo, double hi) {
  return start_refusal({number_field_fault(label, text, lo, hi)});
}

std::string start_refusal(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& fault : faults)
    if (!fault.empty()) text += (text.empty() ? "" : "; ") + fault;
  return text.empty() ? text : "Start refused: " + text;
}

// No separator is added, so OUTdir must end with one: "out/" gives "out/flight.csv".
std::string record_csv_name(const TARN_config& c) { return std::string(c.OUTdir) + "flight.csv"; }

std::string unwritable_record_folder(const TARN_config& c) {
  char path[sizeof c.PathFileName];
  copy_bounded(path, c.PathFileName, sizeof path);
  std::string text_folder(path, static_cast<size_t>(path_dir_length(path)));
  // A file name with no folder part is taken to lie in "./".
  if (text_folder.empty()) text_folder = "./";
  if (!dir_exists(text_folder.c_str())) return text_folder;
  // An empty output folder is never named.
  if (c.OUTdir[0] && !dir_exists(c.OUTdir)) return c.OUTdir;
  return text_folder;
}

bool flight_record_pass(FLIGHT_RECORD& record, const TARN_config& c, int commanded, const ACF_INPUT& in,
                        const ACF_OUTPUT& out, double simul_time, const std::string& csv_name,
                        bool make_out_dir, bool open_files, std::string* not_written) {
  if (make_out_dir && c.OUTdir[0] && !dir_exists(c.OUTdir)) ensure_dir(c.OUTdir);
  record.cFileName = c.PathFileName;
  // The record keeps csv_name's character pointer, so that string must stay alive and unchanged
  // while the record uses it.
  record.cCsvFileName = csv_name.c_str();

  bool files_ok = true;
  if (commanded == PHASE_INITIALIZE) {
    record.BeginFlight();
    if (c.RecordFlag && open_files) record.StartRecording();
    // The only place files_ok can turn false.
    files_ok = !c.RecordFlag || record.iFilesOpen != 0;
  }
  // The recording window includes both of its ends.
  if (out.iPhase == PHASE_FLY && out.iStatus >= 0 && simul_time >= c.StartRecordingTime &&
      simul_time <= c.EndRecordingTime) {
    record.AddSample(in, out);
  }
  // STOP finishes only with recording on. IDLE finishes whenever files are still open.
  const bool finish = (commanded == PHASE_STOP && c.RecordFlag) || (commanded == PHASE_IDLE && record.iFilesOpen);
  // *not_written is set only when finishing fails and a pointer was given.
  if (finish && !record.FinishRecording() && not_written) *not_written = record.sWriteError;
  return files_ok;
}
