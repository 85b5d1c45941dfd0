/*
 * Holds the envelope result group of one set and writes it as a text table and as XML fields.
 * Update replaces the rows, the ceiling and the Mach and angle-of-attack limits, and sets status.
 * Both writers do nothing while status is 0, and Clear empties the rows but leaves status as it
 * is. The two static Beyond checks serve both the text notes and the XML flag columns, so both
 * outputs mark the same rows.
 */
#include "analysis/envelope_out_data.h"

#include <algorithm>

#include "aircraft_data/xml_util.h"
#include "analysis/tarn_output_file.h"

namespace {

const char kSource[] = "envelope_out_data";
constexpr int kEnvelopeColumns = 5;  // H, Mach, TAS, EAS, IAS

// Flattens the rows one after another, kEnvelopeColumns values each, in the order H, Mach, TAS,
// EAS, IAS; dAlpha is not written. Two rows give ten values, and the second row starts at index 5.
std::vector<double> envelope_table(const std::vector<ENVELOPE_POINT>& rows) {
  std::vector<double> table;
  table.reserve(rows.size() * kEnvelopeColumns);
  for (const ENVELOPE_POINT& p : rows) {
    const double row[kEnvelopeColumns] = {p.dH, p.dMach, p.dTAS, p.dEAS, p.dIAS};
    table.insert(table.end(), row, row + kEnvelopeColumns);
  }
  return table;
}

}  // namespace

int EnvelopeOutData::Update(ENVELOPE_OUT_STRUCT& data, const ENVELOPE_POINT* vmin,
                            const ENVELOPE_POINT* vmax, int32_t n, double ceiling,
                            double mach_data, double alpha_data) {
  // Everything is reset before the check, so a refused call leaves an empty group with status 0
  // rather than the previous rows.
  status = 0;
  data.vVmin.clear();
  data.vVmax.clear();
  data.iNoAlt = 0;
  data.dHTeo = 0.0;
  data.dMachData = 0.0;
  data.dAlphaData = 0.0;
  // n == 0 with null pointers passes and gives an empty, valid group. For n > 0, both arrays must
  // hold at least n rows.
  if (n < 0 || (n > 0 && (!vmin || !vmax))) {
    std::fprintf(stderr, "EnvelopeOutData:Update - Wrong envelope rows (%d)\n", n);
    return status;
  }
  data.iNoAlt = n;
  data.dHTeo = ceiling;
  // A limit that is not positive is stored as 0, which the Beyond checks read as no limit.
  data.dMachData = mach_data > 0.0 ? mach_data : 0.0;
  data.dAlphaData = alpha_data > 0.0 ? alpha_data : 0.0;
  for (int32_t i = 0; i < n; ++i) {
    data.vVmin.push_back(vmin[i]);
    data.vVmax.push_back(vmax[i]);
  }
  status = 1;
  return status;
}

bool EnvelopeOutData::BeyondData(const ENVELOPE_OUT_STRUCT& data, const ENVELOPE_POINT& row) {
  // The test is strictly above the limit: with dMachData 0.8, a row at Mach 0.8 is not flagged and
  // one at 0.85 is.
  return data.dMachData > 0.0 && row.dMach > data.dMachData;
}

bool EnvelopeOutData::BeyondAlphaData(const ENVELOPE_OUT_STRUCT& data, const ENVELOPE_POINT& row) {
  return data.dAlphaData > 0.0 && row.dAlpha > data.dAlphaData;
}

void EnvelopeOutData::Clear(ENVELOPE_OUT_STRUCT& data) {
  data.iNoAlt = 0;
  data.dHTeo = 0.0;
  data.dMachData = 0.0;
  data.dAlphaData = 0.0;
  data.vVmin.clear();
  data.vVmax.clear();
}

bool EnvelopeOutData::WriteToTXT(const ENVELOPE_OUT_STRUCT& data, std::FILE* f) const {
  if (!status) return true;
  write_separator(f, 88, '-');
  std::fprintf(f, "\tENVELOPE\n");
  write_separator(f, 88, '-');
  std::fprintf(f, "\tTheoretical ceiling: %10.1f [m]\n", data.dHTeo);
  std::fprintf(f,
               "                        Minimum velocity                      Maximum velocity\n");
  std::fprintf(f,
               "    H[m]       Mach[-]  TAS[m/s] EAS[m/s] IAS[m/s]   Mach[-]  TAS[m/s] EAS[m/s] "
               "IAS[m/s]\n");
  write_separator(f, 88, '-');
  if (data.vVmin.empty() || data.vVmax.empty()) std::fprintf(f, "\tNo results\n");
  // Rows are paired by index, and only as many as the shorter table holds are printed.
  const std::size_t rows = data.vVmin.size() < data.vVmax.size() ? data.vVmin.size()
                                                                   : data.vVmax.size();
  for (std::size_t i = 0; i < rows; ++i) {
    const ENVELOPE_POINT& lo = data.vVmin[i];
    const ENVELOPE_POINT& hi = data.vVmax[i];
    std::fprintf(f, " %10.2f %8.3lf %8.1lf %8.1lf %8.1lf   %8.3lf %8.1lf %8.1lf %8.1lf", lo.dH,
                 lo.dMach, lo.dTAS, lo.dEAS, lo.dIAS, hi.dMach, hi.dTAS, hi.dEAS, hi.dIAS);
    // A row gets a note when either its minimum-speed or its maximum-speed point passes a limit.
    const bool mach = BeyondData(data, lo) || BeyondData(data, hi);
    const bool alpha = BeyondAlphaData(data, lo) || BeyondAlphaData(data, hi);
    if (mach && alpha)
      std::fprintf(f, "   beyond the data (Mach > %.2f; alpha > %.1f deg)", data.dMachData, data.dAlphaData);
    else if (mach)
      std::fprintf(f, "   beyond the data (Mach > %.2f)", data.dMachData);
    else if (alpha)
      std::fprintf(f, "   beyond the data (alpha > %.1f deg)", data.dAlphaData);
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "\n");
  return true;
}

bool EnvelopeOutData::WriteToXML(const ENVELOPE_OUT_STRUCT& data, XML_TB_DOC& doc,
                                 const std::string& set_path) const {
  if (!status) return true;
  const std::string env = set_path + ".Envelope";
  // Each result is combined as call && ok, so every write still runs after an earlier failure, and
  // ok ends false if any one of them failed.
  bool ok = xml_field_check(kSource, 126, "xml->writeStruct(EnvField)", doc.writeStruct(env),
                            "Error");
  ok = xml_field_check(kSource, 130, "xml->writeDouble( myField, myStruct.dHTeo )",
                       doc.writeDouble(env + ".TheoCeiling", data.dHTeo), "Error") &&
       ok;
  // Each speed limit goes out as a rows-by-five matrix built by envelope_table.
  ok = WriteDVectorToXML(envelope_table(data.vVmin), doc, env + ".Vmin",
                         static_cast<int>(data.vVmin.size()), kEnvelopeColumns) &&
       ok;
  ok = WriteDVectorToXML(envelope_table(data.vVmax), doc, env + ".Vmax",
                         static_cast<int>(data.vVmax.size()), kEnvelopeColumns) &&
       ok;
  // Per limit the limit itself and, per row, 1 where the minimum or the
  // maximum speed's trim lies beyond it (the last Mach node of the data,
  // the last angle-of-attack node of the aero tables).
  using BEYOND = bool (*)(const ENVELOPE_OUT_STRUCT&, const ENVELOPE_POINT&);
  auto write_beyond = [&](double limit, int line, const char* statement, const char* limit_field,
                          const char* rows_field, BEYOND beyond) {
    // A limit of 0, or one that is not a number, writes neither the limit field nor the flag
    // column.
    if (!(limit > 0.0)) return;
    std::vector<double> flags;
    // The flags use the same pairing by index as the text table: one value of 1.0 or 0.0 per row,
    // up to the length of the shorter table.
    const std::size_t rows = std::min(data.vVmin.size(), data.vVmax.size());
    for (std::size_t i = 0; i < rows; ++i)
      flags.push_back(beyond(data, data.vVmin[i]) || beyond(data, data.vVmax[i]) ? 1.0 : 0.0);
    ok = xml_field_check(kSource, line, statement, doc.writeDouble(env + limit_field, limit), "Error") && ok;
    ok = WriteDVectorToXML(flags, doc, env + rows_field, static_cast<int>(rows), 1) && ok;
  };
  write_beyond(data.dMachData, 134, "xml->writeDouble( myField, myStruct.dMachData )", ".MachDataLimit",
               ".BeyondData", BeyondData);
  write_beyond(data.dAlphaData, 146, "xml->writeDouble( myField, myStruct.dAlphaData )", ".AlphaDataLimit",
               ".BeyondAlphaData", BeyondAlphaData);
  return ok;
}
