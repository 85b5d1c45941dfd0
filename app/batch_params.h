// BATCH_PARAMS: the parameters of an unattended stability analysis, read
// from the batch parameter file named on the command line: the altitude
// [m] and airspeed [m/s] grids (minimum, maximum, step), the aileron
// deflection of the roll test [deg], the airspeed kind, the aero data set,
// the closed-loop switches and the path of the text results file. The
// application copies them into the Stability tab (TARN_MAIN::ApplyBatchParams).
// Plain data, no toolkit.
#pragma once

#include <string>

#include "analysis/analysis_engine.h"
#include "foundation/paths.h"

class BATCH_PARAMS {
 public:
  // The output path holds what the system takes as a file name.
  static constexpr int kOutputSize = kMaxNameBytes + 1;
  // Longest line of the file [bytes]: a remark may run long, a file
  // of one huge line is refused without being read whole.
  static constexpr int kMaxLineLength = 4096;
  // Ranges a batch run accepts; a value outside is refused with its line.
  static constexpr double kMinAltitude = -1000.0;   // [m]
  static constexpr double kMaxAltitude = 30000.0;   // [m]
  // The slowest airspeed the model analyses [m/s].
  static constexpr double kMinAirspeed = ACF_BUFFER::kLowestTrimAirspeed_m_s;
  static constexpr double kMaxAirspeed = 1000.0;    // [m/s]
  static constexpr double kMaxAileron = 90.0;       // |deflection| [deg]
  // Most grid points (altitudes times airspeeds) one run analyses: the
  // analysis engine's own limit.
  static constexpr long long kMaxGridPoints = ANALYSIS_ENGINE::kMaxGridPoints;
  // Results of Read.
  enum READ_RESULT { READ_OK = 0, READ_OPEN_FAILED = -1, READ_INVALID = -2 };

  double dHmin = 0, dHmax = 0, dHstep = 0;  // [m]
  double dVmin = 0, dVmax = 0, dVstep = 0;  // [m/s]
  double dAileron = 0;                      // [deg]
  int iAirspeedType = 0;                    // 0 TAS, 1 CAS
  int iAeroSet = 0;                         // 0 first set, 1 second set, 2 both
  static constexpr int kBothSets = 2;
  int iLqr = 0;
  int iPilot[3] = {};     // pitch, roll, yaw
  int iSas[3] = {};       // pitch, roll, yaw
  int iActuator[3] = {};  // pitch, roll, yaw (into the configuration's actuator switches)
  char cOutput[kOutputSize] = {};
  // Why the last Read refused the file: "<file>: line <n>: <reason>".
  std::string sError;

  BATCH_PARAMS() = default;

  // Reads the file: every line starting with '#' and every blank line
  // before a value line is skipped, a value line's values may run over as
  // many lines as they take (a '#' among them ends them short), and the
  // rest of the line of its last value is ignored unless the values ran
  // over lines and it begins with another number (refused: a value missing
  // above); the tenth line is the output path without surrounding blanks
  // and without a '#' remark. READ_OPEN_FAILED ("TARN params file open error (%s)\n" on
  // the error stream; also for a name that is not a regular file) or
  // READ_INVALID (the reason on the error stream and in sError) for fewer
  // than ten value lines, a value line that does not hold its values, a
  // value that is not finite or lies outside its range (the k* limits
  // above; flags 0 or 1, airspeed type 0 or 1, aero set 0, 1 or 2 for
  // both), a value that is not a whole word of its kind (an integer field
  // takes "1", never "1.5" or "1x"), a range whose maximum lies below its
  // minimum, a step of 0 in a range whose maximum lies above its minimum, both aero sets with a loop switch (LQR, pilot, SAS or
  // actuator), an empty or too long output path, a grid without points or
  // with more than kMaxGridPoints, a line (remark or not) longer than
  // kMaxLineLength bytes, which is not read further.
  int Read(const char* name);
  // Writes the layout Read reads. 0, or -1 with "TARN params file open error
  // to writing (%s)\n" on the error stream.
  int Write(const char* name) const;

  // Points of a range: trunc((max - min) / step) + 1 for a positive step,
  // else 1 (below 1 when the maximum lies under the minimum). Counts are
  // capped at +-1e9; a range that is not finite gives 0.
  static int GridCount(double min, double max, double step);
  // Points of the whole grid, without overflow (0 for an empty range).
  static long long GridPoints(const BATCH_PARAMS& p);
};
