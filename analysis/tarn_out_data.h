// One result set: its storage (TARN_OUT_SET: description and the four group
// data) and TARN_OUT_DATA, which ties the four result groups of the set
// together, forwards the updates to them and writes the set's banner and
// groups into a text file or an XML document. The results holder
// (TARN_OUT, tarn_output.h) keeps two of each, set 1 for the first
// aerodynamic data set, set 2 for the second.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "aircraft_data/xml_tb_doc.h"
#include "analysis/envelope_out_data.h"
#include "analysis/range_endur_out_data.h"
#include "analysis/reg_turn_out_data.h"
#include "analysis/stabil_out_data.h"
#include "analysis/tarn_output_options.h"

// Storage of one result set.
struct TARN_OUT_SET {
  static constexpr int kNameSize = 32;

  char Name[kNameSize] = {};  // description, at most 31 bytes
  STABIL_OUT_STRUCT Stabil;
  TURN_OUT_STRUCT Turn;
  RANGE_OUT_STRUCT Range;
  ENVELOPE_OUT_STRUCT Envelope;
};

// The results block: both sets and whether any group of each was updated.
struct TARN_OUT_STRUCT {
  TARN_OUT_SET Out[2];  // set 1, set 2
  int32_t set2stat = 0;
  int32_t set1stat = 0;
};

class TARN_OUT_DATA {
 public:
  uint8_t status = 0;  // result of the last update through this object
  StabilOutData Stabil;
  RegTurnOutData RegTurn;
  EnvelopeOutData Envelope;
  RangeEndurOutData RangeEndur;

  // Forward to the group and keep its result as this set's status.
  int UpdateStabil(TARN_OUT_SET& set, const STAB_POINT* points, int32_t nV, int32_t nH,
                   const STAB_POINT* fcsPoints, int32_t fcsNV, int32_t fcsNH, int32_t fcsFlag);
  int UpdateRange(TARN_OUT_SET& set, const RANGE_POINT* rows, int32_t nSpeeds, int32_t nAlt);
  int UpdateEnvelope(TARN_OUT_SET& set, const ENVELOPE_POINT* vmin, const ENVELOPE_POINT* vmax,
                     int32_t n, double ceiling, double mach_data = 0.0,
                     double alpha_data = 0.0);
  int UpdateTurnFi(TARN_OUT_SET& set, const TURN_RESULTS& results, int set_no);
  int UpdateTurnRad(TARN_OUT_SET& set, const TURN_RESULTS& results, int set_no);

  // The set banner, then the groups of one save mode (SAVE_MODE). A mode
  // outside 0..4 fails after its message.
  bool WriteToTXT(const TARN_OUT_SET& set, std::FILE* file, int mode) const;
  // The set banner, then the groups that the options select for the case.
  bool WriteToTXT(const TARN_OUT_SET& set, std::FILE* file, const SAVE_OPTIONS& options,
                  int case_no) const;
  // The groups of one save mode below set_path ("root.Output_1" ...).
  bool WriteToXML(const TARN_OUT_SET& set, XML_TB_DOC& doc, const std::string& set_path,
                  int mode) const;
  bool WriteToXML(const TARN_OUT_SET& set, XML_TB_DOC& doc, const std::string& set_path,
                  const SAVE_OPTIONS& options, int case_no) const;

 private:
  bool WriteGroupTXT(const TARN_OUT_SET& set, std::FILE* file, int mode) const;
  bool WriteGroupXML(const TARN_OUT_SET& set, XML_TB_DOC& doc, const std::string& set_path,
                     int mode) const;
};
