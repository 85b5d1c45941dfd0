// TARN_OUT: the one holder of every analysis result of the loaded aircraft.
// Two result sets (set 1 computed with the first aerodynamic data set, set
// 2 with the second), each with its stability, envelope, range-and-endurance
// and manoeuvre groups. The application's analysis commands push their
// tables in after each run; the save commands write the holder as a text
// results file (SaveTXT) or an xml_tb results document (SaveXML), either
// one save mode of both sets or the selection of a SAVE_OPTIONS.
//
// Numbers are written with '.' whatever the process locale. A save goes
// through a temporary file renamed over the target at the end, so a failed
// save leaves no half-written file. Replaced on every aircraft data load;
// used on the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "analysis/tarn_out_data.h"
#include "analysis/tarn_output_options.h"
#include "analysis/tarn_output_records.h"
#include "foundation/memfun.h"

class TARN_OUT {
 public:
  uint8_t status = 0;                   // result of the last update
  TARN_OUT_STRUCT* OutStruct = nullptr;  // owned results block
  TARN_OUT_DATA OutData[2];             // set 1, set 2

  // Sets named "First set" and "Second set", nothing updated.
  TARN_OUT();
  ~TARN_OUT();
  TARN_OUT(const TARN_OUT&) = delete;
  TARN_OUT& operator=(const TARN_OUT&) = delete;

  // Allocated through MEMFUN (trace "(unknown)").
  static void* operator new(std::size_t size) { return MEMFUN::Allocate(size); }
  static void operator delete(void* p) noexcept { ::operator delete(p); }

  // Description of set 1 or 2, cut to 31 bytes at a character boundary.
  // Another number: message on the error stream, nothing changed.
  void setName(int case_no, const char* text);

  // Stability results of set 1 or 2 (StabilOutData::Update). Returns the
  // new status.
  int UpdateStabil(int set, const STAB_POINT* points, int32_t nV, int32_t nH,
                   const STAB_POINT* fcsPoints, int32_t fcsNV, int32_t fcsNH, int32_t fcsFlag);
  // Rows of every set whose flag is set; both flags 0: message, nothing
  // changed. Return the new status (that of the last set updated).
  int UpdateEnvelope(const ENVELOPE_RESULTS& results);
  int UpdateRange(const RANGE_RESULTS& results);
  int UpdateTurnFi(const TURN_RESULTS& results);   // flags of FixedRoll[0]
  int UpdateTurnRad(const TURN_RESULTS& results);  // flags of MinRadius

  // Text results file of one save mode (SAVE_MODE) of both sets, or of the
  // selection. False for a null path, a file that cannot be written, a set
  // not updated or a failed group. Both files follow one rule: a set that
  // was never computed is skipped (a line on the error stream says so),
  // whether it is selected or not; the save succeeds when everything that
  // exists was written.
  bool SaveTXT(const char* path, int mode);
  bool SaveTXT(const char* path, const SAVE_OPTIONS& options);
  // The same as an xml_tb document.
  bool SaveXML(const char* path, int mode);
  bool SaveXML(const char* path, const SAVE_OPTIONS& options);
  // Why the last save failed, in a few words (empty after a success).
  std::string sSaveError;

 private:
  TARN_OUT_SET& Set(int index) { return OutStruct->Out[index]; }
  // The reason of a failed set (index 0 or 1) for sSaveError: its last
  // update failed, or (written) a group of it could not be written.
  static const char* SetFailure(int index, bool written);
  // Runs update(0) / update(1) for the sets whose flag is set, marks them
  // as existing and keeps the last result as the status; message when no
  // flag is set or the result is 0.
  int UpdateSets(const char* message, int32_t flag1, int32_t flag2,
                 const std::function<int(int)>& update);
};
