#include "analysis/range_endur_out_data.h"

#include <cmath>

#include "aircraft_data/xml_util.h"
#include "analysis/tarn_output_file.h"

namespace {

const char kSource[] = "range_endur_out_data";
constexpr int kRangeColumns = 5 + RANGE_METHOD_COUNT;  // H, Mach, TAS, EAS, IAS, 3 methods
// The text of a row without a result (no level flight at its altitude, or
// none at the airspeeds asked).
const char kNoResult[] = "no result: no level flight at this altitude and airspeed";

// Rows of H, Mach, TAS, EAS, IAS and the three values of one kind.
std::vector<double> range_table(const std::vector<RANGE_POINT>& rows, bool endurance) {
  std::vector<double> table;
  table.reserve(rows.size() * kRangeColumns);
  for (const RANGE_POINT& p : rows) {
    const double* v = endurance ? p.dEndur : p.dRange;
    const double row[kRangeColumns] = {p.dH, p.dMach, p.dTAS, p.dEAS, p.dIAS, v[0], v[1], v[2]};
    table.insert(table.end(), row, row + kRangeColumns);
  }
  return table;
}

}  // namespace

int RangeEndurOutData::Update(RANGE_OUT_STRUCT& data, const RANGE_POINT* rows, int32_t nSpeeds,
                              int32_t nAlt) {
  status = 0;
  data.vPoints.clear();
  data.iNoSpeeds = 0;
  data.iNoAlt = 0;
  const int64_t count = static_cast<int64_t>(nSpeeds) * nAlt;
  if (nSpeeds < 0 || nAlt < 0 || (count > 0 && !rows)) {
    std::fprintf(stderr, "RangeEndurOutData:Update - Wrong range rows (%d x %d)\n", nAlt, nSpeeds);
    return status;
  }
  data.iNoSpeeds = nSpeeds;
  data.iNoAlt = nAlt;
  data.vPoints.reserve(static_cast<std::size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    if (rows[i].iNoData == 1) {
      // Only the altitude of a row without data means anything.
      RANGE_POINT empty;
      empty.dH = std::isfinite(rows[i].dH) ? rows[i].dH : 0.0;
      empty.iNoData = 1;
      data.vPoints.push_back(empty);
    } else {
      data.vPoints.push_back(rows[i]);
    }
  }
  status = 1;
  return status;
}

void RangeEndurOutData::Clear(RANGE_OUT_STRUCT& data) {
  data.iNoSpeeds = 0;
  data.iNoAlt = 0;
  data.vPoints.clear();
}

bool RangeEndurOutData::WriteToTXT(const RANGE_OUT_STRUCT& data, std::FILE* f) const {
  if (!status) return true;
  write_separator(f, 118, '-');
  std::fprintf(f, "\tRANGE AND ENDURANCE\n");
  write_separator(f, 118, '-');
  std::fprintf(f, "%61sRange [km]%25sEndurance [h]\n", "", "");
  std::fprintf(f,
               "    H[m]     Mach[-]    TAS[m/s] EAS[m/s] IAS[m/s] CL=const. V=const.(1) "
               "V=const.(2) CL=const. V=const.(1) V=const.(2)\n");
  write_separator(f, 118, '-');
  for (const RANGE_POINT& p : data.vPoints) {
    // A row without a result says so in place of its numbers.
    if (p.iNoData == 1) {
      std::fprintf(f, " %10.2f   %s\n", p.dH, kNoResult);
      continue;
    }
    std::fprintf(f, " %10.2f %8.3lf %8.1lf %8.1lf %8.1lf %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f\n",
                 p.dH, p.dMach, p.dTAS, p.dEAS, p.dIAS, p.dRange[0], p.dRange[1], p.dRange[2],
                 p.dEndur[0], p.dEndur[1], p.dEndur[2]);
  }
  std::fprintf(f, "\n");
  return true;
}

bool RangeEndurOutData::WriteToXML(const RANGE_OUT_STRUCT& data, XML_TB_DOC& doc,
                                   const std::string& set_path) const {
  if (!status) return true;
  const std::string re = set_path + ".RangeAndEndurance";
  bool ok = xml_field_check(kSource, 124, "xml->writeStruct(REField)", doc.writeStruct(re), "Error");
  const int rows = static_cast<int>(data.vPoints.size());
  ok = WriteDVectorToXML(range_table(data.vPoints, false), doc, re + ".Range", rows,
                         kRangeColumns) &&
       ok;
  ok = WriteDVectorToXML(range_table(data.vPoints, true), doc, re + ".Endurance", rows,
                         kRangeColumns) &&
       ok;
  // Per row 1 where it holds no result (its values are then 0), else 0.
  std::vector<double> no_result;
  no_result.reserve(data.vPoints.size());
  for (const RANGE_POINT& p : data.vPoints) no_result.push_back(p.iNoData == 1 ? 1.0 : 0.0);
  ok = WriteDVectorToXML(no_result, doc, re + ".NoResult", rows, 1) && ok;
  return ok;
}
