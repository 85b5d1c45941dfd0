// Stability result group of one result set: the airspeed and altitude axes
// of the analysis grid, one table per aircraft mode open loop and closed
// loop (FCS), and the trim table; with its text and XML writers.
//
// Tables are row-major: a mode table row holds the 12 values of
// STAB_MODE_COLUMN, a trim table row the 17 values of STAB_TRIM_COLUMN.
// The time to half of a neutral root (root_neutral) is stored infinite.
// Speeds in m/s, altitude in m, rates in 1/s and rad/s, times in s, angles
// in degrees, thrust in N. Filled by TARN_OUT::UpdateStabil through
// TARN_OUT_DATA from the analysis engine's STAB_POINT tables.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/xml_tb_doc.h"
#include "analysis/stabil_access.h"
#include "simulation/stab_records.h"

// Columns of a mode table row.
enum STAB_MODE_COLUMN : int {
  SMC_H, SMC_MACH, SMC_TAS, SMC_EAS, SMC_IAS, SMC_RE, SMC_IM, SMC_UFREQ, SMC_DAMPR, SMC_PERIOD,
  SMC_THALF, SMC_NALPHA, SMC_COUNT
};

// Columns of a row of the unclaimed and unstable roots: the mode table's
// twelve, the mode code (kChannelRootCode for a root of the channels,
// stabil_access.h) and 1 for an unstable root (root_unstable).
enum STAB_OTHER_COLUMN : int { SOC_MODE = SMC_COUNT, SOC_UNSTABLE, SOC_COUNT };

// Columns of a trim table row.
enum STAB_TRIM_COLUMN : int {
  STC_H, STC_MACH, STC_TAS, STC_EAS, STC_IAS, STC_NALPHA, STC_THRUST, STC_ALPHA, STC_BETA,
  STC_ELEV, STC_RUD, STC_AIL, STC_PATH, STC_TR, STC_CL, STC_CD, STC_CLCD, STC_COUNT
};

// Columns of a row of the trims' thrust marks.
enum STAB_THRUST_COLUMN : int { STT_SHORT, STT_GIVES, STT_COUNT };

// Stability data of one set. Mode tables in mode order phugoid, short
// period, Dutch roll, roll, spiral, roll-spiral (mode code - 1).
struct STABIL_OUT_STRUCT {
  static constexpr int kModes = 6;

  int32_t iFcs = 0;                 // 1: closed-loop tables filled
  std::vector<double> vTAS;         // grid airspeeds [m/s]
  std::vector<double> vAlt;         // grid altitudes [m]
  std::vector<double> vMain[kModes];  // open-loop mode tables
  std::vector<double> vFCS[kModes];   // closed-loop mode tables
  std::vector<double> vTrim;        // trim table
  // Per trim row: 1 when level flight is not possible there (the trim needs
  // a thrust below zero or above the engine's), and what the engine gives
  // at full throttle [N] (rows of STAB_THRUST_COLUMN).
  std::vector<double> vTrimThrust;
  // Appended to the published layout: the roots no mode claimed and the
  // unstable roots of every valid condition (rows of STAB_OTHER_COLUMN),
  // open and closed loop, and the mode coverage of the grid.
  std::vector<double> vOther;
  std::vector<double> vOtherFCS;
  STAB_GRID_SUMMARY Summary;
  STAB_GRID_SUMMARY SummaryFCS;
  // Closed-loop conditions where the regulator did not fly on its gain
  // table's gains at the condition: rows of H [m], TAS [m/s] and the
  // LQR_GAINS_SOURCE (the table's nearest edge, or no gains: open loop).
  std::vector<double> vGainsFCS;
  // Every condition asked accounted for: the conditions of the grid, and
  // those whose trim failed (left out of the tables above) as rows of H
  // [m] and TAS [m/s] with the trim's one-line reason; a condition that
  // trimmed open loop but not closed loop is listed with "(closed loop)".
  int32_t iAsked = 0;
  std::vector<double> vTrimFailed;
  std::vector<std::string> vTrimFailedReason;
  // Conditions asked below the lowest analysed altitude (analysed there).
  int32_t iBelowFloor = 0;
};

// Columns of a row of vTrimFailed.
enum STAB_FAILED_COLUMN : int { SFC_H, SFC_TAS, SFC_COUNT };

class StabilOutData : public STB_RES_MAN {
 public:
  uint8_t status = 0;            // 1 after a successful update
  int32_t iNoCol = SMC_COUNT;    // mode table width
  int32_t iNoTrimCol = STC_COUNT;  // trim table width

  // Replaces the whole group from an open-loop table of nH altitudes x nV
  // airspeeds (altitude-major) and, when fcsFlag is 1, the closed-loop
  // table of fcsNH x fcsNV points. Points whose trim failed are left out of
  // the mode and trim tables. A negative count, or a missing table that
  // should hold points, empties the group and fails (status 0, message on
  // the error stream). Returns the new status.
  int Update(STABIL_OUT_STRUCT& data, const STAB_POINT* points, int32_t nV, int32_t nH,
             const STAB_POINT* fcsPoints, int32_t fcsNV, int32_t fcsNH, int32_t fcsFlag);

  // Writes the group (nothing while status is 0). Always true.
  bool WriteToTXT(const STABIL_OUT_STRUCT& data, std::FILE* file) const;
  // Writes the group's fields below set_path (nothing while status is 0).
  // The conjunction of the field results.
  bool WriteToXML(const STABIL_OUT_STRUCT& data, XML_TB_DOC& doc,
                  const std::string& set_path) const;

 private:
  static void AppendModeRows(std::vector<double>* tables, const STAB_POINT* points, int32_t nV,
                             int32_t nH);
};
