// Manoeuvre (regular turn) result group of one result set: the
// minimum-radius table and the three fixed-roll-angle tables of the turn
// analyses, with their text and XML writers. TURN_POINT speeds are stored
// in km/h and written in m/s; pitch and roll angles are stored in radians
// and written in degrees. Filled by TARN_OUT::UpdateTurnFi / UpdateTurnRad
// through TARN_OUT_DATA.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/xml_tb_doc.h"
#include "analysis/tarn_output_records.h"
#include "simulation/stab_records.h"

// One turn table of iDim1 x iDim2 rows.
struct TURN_TABLE {
  int32_t iDim1 = 0;
  int32_t iDim2 = 0;
  std::vector<TURN_POINT> vPoints;
};

// Turn data of one set.
struct TURN_OUT_STRUCT {
  TURN_TABLE MinRadius;
  TURN_TABLE FixedRoll[TURN_RESULTS::kRollAngles];  // one per prescribed roll angle
};

class RegTurnOutData {
 public:
  uint8_t statusFi = 0;   // fixed-roll-angle tables: 1 after a successful update
  uint8_t statusRad = 0;  // minimum-radius table

  // Replace the three fixed-roll-angle tables (UpdateFi) or the
  // minimum-radius table (UpdateRad) by the rows of result set 1 or 2 of
  // the record. Another set number, a negative dimension or missing rows
  // leave the tables empty and the status 0. Return the new status.
  int UpdateFi(TURN_OUT_STRUCT& data, const TURN_RESULTS& results, int set);
  int UpdateRad(TURN_OUT_STRUCT& data, const TURN_RESULTS& results, int set);
  // Empty the tables (dimensions 0); the status is kept.
  void ClearFi(TURN_OUT_STRUCT& data);
  void ClearRad(TURN_OUT_STRUCT& data);

  // Writes the group when either status is set. Always true. A
  // fixed-roll-angle table without rows gets its heading with altitude and
  // roll angle 0.
  bool WriteToTXT(const TURN_OUT_STRUCT& data, std::FILE* file) const;
  // Writes the group's fields below set_path when either status is set.
  bool WriteToXML(const TURN_OUT_STRUCT& data, XML_TB_DOC& doc,
                  const std::string& set_path) const;
};
