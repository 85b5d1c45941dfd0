// Envelope result group of one result set: the theoretical ceiling and, per
// altitude, the minimum-speed and the maximum-speed row of the envelope
// search; with its text and XML writers. Speeds in m/s, altitudes in m.
// Filled by TARN_OUT::UpdateEnvelope through TARN_OUT_DATA.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/xml_tb_doc.h"
#include "analysis/perf_records.h"

// Envelope data of one set; vVmin[i] and vVmax[i] belong to one altitude.
struct ENVELOPE_OUT_STRUCT {
  int32_t iNoAlt = 0;   // rows
  double dHTeo = 0.0;   // theoretical ceiling [m]
  double dMachData = 0.0;  // largest Mach number of the aircraft data (0: no limit)
  double dAlphaData = 0.0;  // largest angle of attack of the aero tables [deg] (0: no limit)
  std::vector<ENVELOPE_POINT> vVmin;
  std::vector<ENVELOPE_POINT> vVmax;
};

class EnvelopeOutData {
 public:
  uint8_t status = 0;  // 1 after a successful update

  // Replaces the group by the first n rows of vmin and vmax, the ceiling
  // and the data's Mach and angle-of-attack limits. A negative n, or
  // missing rows while n > 0, empties the group and fails (status 0,
  // message on the error stream). Returns the status.
  int Update(ENVELOPE_OUT_STRUCT& data, const ENVELOPE_POINT* vmin, const ENVELOPE_POINT* vmax,
             int32_t n, double ceiling, double mach_data = 0.0, double alpha_data = 0.0);
  // Whether a row's Mach number lies beyond the data's Mach limit.
  static bool BeyondData(const ENVELOPE_OUT_STRUCT& data, const ENVELOPE_POINT& row);
  // Whether a row's angle of attack lies beyond the data's last node.
  static bool BeyondAlphaData(const ENVELOPE_OUT_STRUCT& data, const ENVELOPE_POINT& row);
  // No rows, ceiling 0; the status is kept.
  void Clear(ENVELOPE_OUT_STRUCT& data);

  // Writes the group (nothing while status is 0). Always true.
  bool WriteToTXT(const ENVELOPE_OUT_STRUCT& data, std::FILE* file) const;
  // Writes the group's fields below set_path (nothing while status is 0).
  bool WriteToXML(const ENVELOPE_OUT_STRUCT& data, XML_TB_DOC& doc,
                  const std::string& set_path) const;
};
