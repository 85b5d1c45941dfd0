// Range-and-endurance result group of one result set: the rows of the
// range command (altitude-major, iNoSpeeds per altitude) with their text
// and XML writers. Speeds in m/s, altitude in m, range in km, endurance in
// h. Filled by TARN_OUT::UpdateRange through TARN_OUT_DATA.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/xml_tb_doc.h"
#include "analysis/perf_records.h"

// Range data of one set.
struct RANGE_OUT_STRUCT {
  int32_t iNoSpeeds = 0;
  int32_t iNoAlt = 0;
  std::vector<RANGE_POINT> vPoints;  // iNoSpeeds x iNoAlt rows
};

class RangeEndurOutData {
 public:
  uint8_t status = 0;  // 1 after a successful update

  // Replaces the group by nSpeeds x nAlt rows. A row without data
  // (iNoData 1) is stored zero-filled with its altitude and iNoData 1: its
  // other values mean nothing. The text file writes such a row as its
  // altitude and "no result: ...", the XML file marks it in NoResult. A negative count, or missing rows
  // while the product is positive, empties the group and fails (status 0,
  // message on the error stream). Returns the status.
  int Update(RANGE_OUT_STRUCT& data, const RANGE_POINT* rows, int32_t nSpeeds, int32_t nAlt);
  // Dimensions 0, no rows; the status is kept.
  void Clear(RANGE_OUT_STRUCT& data);

  // Writes the group (nothing while status is 0). Always true.
  bool WriteToTXT(const RANGE_OUT_STRUCT& data, std::FILE* file) const;
  // Writes the group's fields below set_path (nothing while status is 0).
  bool WriteToXML(const RANGE_OUT_STRUCT& data, XML_TB_DOC& doc,
                  const std::string& set_path) const;
};
