#include "analysis/stabil_out_data.h"

#include <cstdio>

#include "aircraft_data/xml_util.h"
#include "analysis/tarn_output_file.h"
#include "foundation/memfun.h"

namespace {

const char kSource[] = "stabil_out_data";

// Mode sections in table order (mode code - 1).
const char* const kModeHeadings[STABIL_OUT_STRUCT::kModes] = {
    "\n\tPHUGOID\n\n", "\n\tSHORT PERIOD\n\n", "\n\tDUTCH ROLL\n\n",
    "\n\tROLL\n\n",    "\n\tSPIRAL\n\n",       "\n\tROLL - SPIRAL\n\n"};
const char* const kModeFields[STABIL_OUT_STRUCT::kModes] = {
    ".Phugoid", ".Short_Period", ".Dutch_Roll", ".Roll", ".Spiral", ".Roll_Spiral"};

void append_mode_row(std::vector<double>& table, const STB_CHART_POINT& p) {
  const double row[SMC_COUNT] = {p.dH,     p.dMach,   p.dTAS,    p.dEAS,
                                 p.dIAS,   p.dRe,     p.dIm,     p.dUFreq,
                                 p.dDampR, p.dPeriod, p.dTHalf, p.dNAlpha};
  table.insert(table.end(), row, row + SMC_COUNT);
}

void append_trim_row(std::vector<double>& table, const STAB_POINT& p) {
  const double row[STC_COUNT] = {p.dH,     p.dMach,  p.dTAS,   p.dEAS,    p.dIAS,    p.dNAlpha,
                                 p.dThrust, p.dAlpha, p.dBeta,  p.dElev,   p.dRud,    p.dAil,
                                 p.dPath,  p.Roll.dTR, p.dCLTrim, p.dCDTrim, p.dCLCD};
  table.insert(table.end(), row, row + STC_COUNT);
}

// Counts of a stability table: false for a negative count or a table that
// should hold points but is missing.
bool table_ok(const STAB_POINT* points, int32_t nV, int32_t nH) {
  if (nV < 0 || nH < 0) return false;
  return points || static_cast<int64_t>(nV) * nH == 0;
}

void write_mode_table(std::FILE* f, const std::vector<double>& table) {
  const std::size_t rows = table.size() / SMC_COUNT;
  if (rows == 0) {
    std::fprintf(f, "\tNo results\n");
    return;
  }
  std::fprintf(f,
               "    H[m]     Mach[-]    TAS[m/s] EAS[m/s] IAS[m/s] Re[-]       Im[-]    "
               "U.N.F[rad/s]  D.R.[-]  Period[s]    T1/2[s]  n/Alpha[1/rad]\n");
  write_separator(f, 131, '-');
  for (std::size_t i = 0; i < rows; ++i) {
    const double* r = &table[i * SMC_COUNT];
    std::fprintf(f,
                 " %10.2f %8.3lf %8.1lf %8.1lf %8.1lf %10.4lf %10.4lf %10.4lf %10.4lf %10.4lf "
                 "%12.4lf %8.2lf\n",
                 r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11]);
  }
  std::fprintf(f, "\n");
}

void write_trim_table(std::FILE* f, const std::vector<double>& table) {
  std::fprintf(f,
               "    H[m]      Mach[-] TAS[m/s] EAS[m/s] IAS[m/s] n/Alpha[1/rad] Thrust[N]   "
               "Alpha[deg] Beta[deg] Elev.[deg] Rudd.[deg] Ail.[deg] Path[deg] RollResp[s]      "
               "CL       CD      CL/CD\n");
  write_separator(f, 185, '-');
  const std::size_t rows = table.size() / STC_COUNT;
  for (std::size_t i = 0; i < rows; ++i) {
    const double* r = &table[i * STC_COUNT];
    std::fprintf(f,
                 " %10.2f %8.3lf %8.1lf %8.1lf %8.1lf %10.4lf %12.2lf %10.3lf %10.3lf %10.3lf "
                 "%10.3lf %10.3lf %10.3lf %10.4lf %10.4lf %10.4lf %10.4lf\n",
                 r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12],
                 r[13], r[14], r[15], r[16]);
  }
  std::fprintf(f, "\n");
}

bool write_table(XML_TB_DOC& doc, const std::string& path, const std::vector<double>& table,
                 int width) {
  const int rows = static_cast<int>(table.size() / static_cast<std::size_t>(width));
  return WriteDVectorToXML(table, doc, path, rows, width);
}

}  // namespace

void StabilOutData::AppendModeRows(std::vector<double>* tables, const STAB_POINT* points,
                                   int32_t nV, int32_t nH) {
  if (nV < 1 || nH < 1 || !points) return;
  for (int32_t mode = MODE_PHUGOID; mode <= MODE_ROLL_SPIRAL; ++mode) {
    std::vector<double>& table = tables[mode - MODE_PHUGOID];
    for (int32_t r = 0; r < nH; ++r) {
      STB_CHART_POINT* SGData = new STB_CHART_POINT[static_cast<std::size_t>(nV)];
      int32_t found = 0;
      collect_mode_points(mode, points + static_cast<int64_t>(r) * nV, nV, SGData, found);
      for (int32_t k = 0; k < found; ++k) append_mode_row(table, SGData[k]);
      delete_tab(SGData, "SGData");
    }
  }
}

int StabilOutData::Update(STABIL_OUT_STRUCT& data, const STAB_POINT* points, int32_t nV,
                          int32_t nH, const STAB_POINT* fcsPoints, int32_t fcsNV, int32_t fcsNH,
                          int32_t fcsFlag) {
  status = 0;
  data.iFcs = 0;
  data.vTAS.clear();
  data.vAlt.clear();
  for (int m = 0; m < STABIL_OUT_STRUCT::kModes; ++m) {
    data.vMain[m].clear();
    data.vFCS[m].clear();
  }
  data.vTrim.clear();

  if (!table_ok(points, nV, nH) || (fcsFlag == 1 && !table_ok(fcsPoints, fcsNV, fcsNH))) {
    std::fprintf(stderr,
                 "StabilOutData:Update - Wrong stability table (%d x %d, FCS %d x %d)\n", nH, nV,
                 fcsNH, fcsNV);
    return status;
  }
  data.iFcs = fcsFlag;

  const int64_t total = static_cast<int64_t>(nV) * nH;
  if (total > 0) {
    for (int32_t k = 0; k < nV; ++k) data.vTAS.push_back(points[k].dTAS);
    for (int32_t r = 0; r < nH; ++r) data.vAlt.push_back(points[static_cast<int64_t>(r) * nV].dH);
  }
  AppendModeRows(data.vMain, points, nV, nH);
  if (data.iFcs == 1) AppendModeRows(data.vFCS, fcsPoints, fcsNV, fcsNH);
  for (int64_t i = 0; i < total; ++i) {
    if (points[i].iTrimFail == 0) append_trim_row(data.vTrim, points[i]);
  }
  status = 1;
  return status;
}

bool StabilOutData::WriteToTXT(const STABIL_OUT_STRUCT& data, std::FILE* f) const {
  if (!status) return true;
  write_separator(f, 129, '-');
  std::fprintf(f, "\tSTABILITY\n");
  write_separator(f, 129, '-');

  std::fprintf(f, "\n\tMain results\n");
  for (int m = 0; m < STABIL_OUT_STRUCT::kModes; ++m) {
    std::fprintf(f, "%s", kModeHeadings[m]);
    write_mode_table(f, data.vMain[m]);
  }
  if (data.iFcs == 1) {
    std::fprintf(f, "\n\tFCS results\n");
    for (int m = 0; m < STABIL_OUT_STRUCT::kModes; ++m) {
      std::fprintf(f, "%s", kModeHeadings[m]);
      write_mode_table(f, data.vFCS[m]);
    }
  }
  std::fprintf(f, "\n\tTrim results\n\n");
  write_trim_table(f, data.vTrim);
  return true;
}

bool StabilOutData::WriteToXML(const STABIL_OUT_STRUCT& data, XML_TB_DOC& doc,
                               const std::string& set_path) const {
  if (!status) return true;
  const std::string stb = set_path + ".Stability";
  bool ok = xml_field_check(kSource, 211, "xml->writeStruct(StbField)", doc.writeStruct(stb),
                            "Error");
  ok = WriteDVectorToXML(data.vTAS, doc, stb + ".TAS", 1, static_cast<int>(data.vTAS.size())) &&
       ok;
  ok = WriteDVectorToXML(data.vAlt, doc, stb + ".Alt", 1, static_cast<int>(data.vAlt.size())) &&
       ok;
  ok = xml_field_check(kSource, 224, "xml->writeDouble( myField , myStruct.iFcs )",
                       doc.writeDouble(stb + ".FCSStat", data.iFcs), "Error") &&
       ok;

  ok = xml_field_check(kSource, 228, "xml->writeStruct( myField )", doc.writeStruct(stb + ".Main"),
                       "Error") &&
       ok;
  for (int m = 0; m < STABIL_OUT_STRUCT::kModes; ++m) {
    ok = write_table(doc, stb + ".Main" + kModeFields[m], data.vMain[m], SMC_COUNT) && ok;
  }
  if (data.iFcs == 1) {
    ok = xml_field_check(kSource, 236, "xml->writeStruct( myField )",
                         doc.writeStruct(stb + ".FCS"), "Error") &&
         ok;
    for (int m = 0; m < STABIL_OUT_STRUCT::kModes; ++m) {
      ok = write_table(doc, stb + ".FCS" + kModeFields[m], data.vFCS[m], SMC_COUNT) && ok;
    }
  }
  ok = xml_field_check(kSource, 242, "xml->writeStruct( myField )", doc.writeStruct(stb + ".Trim"),
                       "Error") &&
       ok;
  ok = write_table(doc, stb + ".Trim.Val", data.vTrim, STC_COUNT) && ok;
  return ok;
}
