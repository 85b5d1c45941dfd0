#include "analysis/stabil_out_data.h"

#include <cmath>
#include <cstdio>

#include "aircraft_data/xml_util.h"
#include "analysis/analysis_engine.h"
#include "analysis/root_stability.h"
#include "analysis/tarn_output_file.h"
#include "foundation/memfun.h"
#include "simulation/trim_acceptance.h"

namespace {

const char kSource[] = "stabil_out_data";

// Mode sections in table order (mode code - 1).
const char* const kModeHeadings[STABIL_OUT_STRUCT::kModes] = {
    "\n\tPHUGOID\n\n", "\n\tSHORT PERIOD\n\n", "\n\tDUTCH ROLL\n\n",
    "\n\tROLL\n\n",    "\n\tSPIRAL\n\n",       "\n\tROLL - SPIRAL\n\n"};
const char* const kModeFields[STABIL_OUT_STRUCT::kModes] = {
    ".Phugoid", ".Short_Period", ".Dutch_Roll", ".Roll", ".Spiral", ".Roll_Spiral"};

// An altitude the analyses raise to their lowest one.
bool below_floor(double h) { return h < ANALYSIS_ENGINE::kMinAltitude_m; }

std::string below_floor_note() {
  char text[160];
  std::snprintf(text, sizeof text,
                "Altitudes below %g m are analysed at %g m; their rows show the altitude asked",
                ANALYSIS_ENGINE::kMinAltitude_m, ANALYSIS_ENGINE::kMinAltitude_m);
  return text;
}

void append_mode_row(std::vector<double>& table, const STB_CHART_POINT& p, double thalf) {
  const double row[SMC_COUNT] = {p.dH,     p.dMach,   p.dTAS,  p.dEAS,
                                 p.dIAS,   p.dRe,     p.dIm,   p.dUFreq,
                                 p.dDampR, p.dPeriod, thalf,   p.dNAlpha};
  table.insert(table.end(), row, row + SMC_COUNT);
}

void append_trim_row(std::vector<double>& table, const STAB_POINT& p) {
  const double row[STC_COUNT] = {p.dH,     p.dMach,  p.dTAS,   p.dEAS,    p.dIAS,    p.dNAlpha,
                                 p.dThrust, p.dAlpha, p.dBeta,  p.dElev,   p.dRud,    p.dAil,
                                 p.dPath,  p.Roll.dTR, p.dCLTrim, p.dCDTrim, p.dCLCD};
  table.insert(table.end(), row, row + STC_COUNT);
}

void append_thrust_row(std::vector<double>& table, const STAB_POINT& p) {
  const double row[STT_COUNT] = {p.iThrustShort != 0 ? 1.0 : 0.0, p.dThrustGives};
  table.insert(table.end(), row, row + STT_COUNT);
}

// Rows of the roots no mode claimed and of the unstable roots of every
// valid point, in table order, each point's closed-loop roots beside the
// eight after its own (mode column MODE_UNIDENTIFIED for the aircraft's,
// kChannelRootCode for the channels').
void append_other_rows(std::vector<double>& table, const STAB_POINT* points, int64_t total) {
  for (int64_t i = 0; i < total; ++i) {
    const STAB_POINT& p = points[i];
    if (p.iTrimFail != 0) continue;
    const EIGEN_RESULT& e = p.Eigen;
    int index[EIGEN_RESULT::kN];
    const int n = stab_other_roots(p, index);
    for (int k = 0; k < n; ++k) {
      const int j = index[k];
      // A pair by its member with Im > 0.
      const double row[SOC_COUNT] = {p.dH,        p.dMach,     p.dTAS,     p.dEAS,     p.dIAS,
                                     e.dRe[j],    std::fabs(e.dIm[j]), e.dUFreq[j], e.dDampR[j],
                                     e.dPeriod[j], root_time_to_half(e, j), p.dNAlpha,
                                     double(stab_listed_mode(p, j)), root_unstable(e, j) ? 1.0 : 0.0};
      table.insert(table.end(), row, row + SOC_COUNT);
    }
    for (int c = 0; c < e.nChannel && c < EIGEN_RESULT::kChannelMax; ++c) {
      const STAB_ROOT z = stab_channel_root(p, c);
      const double row[SOC_COUNT] = {p.dH,      p.dMach,   p.dTAS,    p.dEAS,     p.dIAS,
                                     z.dRe,     z.dIm,     z.dUFreq,  z.dDampR,   z.dPeriod,
                                     z.dTHalf,  p.dNAlpha, double(z.iMode), z.bUnstable ? 1.0 : 0.0};
      table.insert(table.end(), row, row + SOC_COUNT);
    }
  }
}

// Columns of a row of vGainsFCS.
enum GAINS_COLUMN : int { GC_H, GC_TAS, GC_SOURCE, GC_COUNT };

// The closed-loop conditions whose regulator gains were not the table's at
// the condition.
void append_gain_rows(std::vector<double>& table, const STAB_POINT* points, int64_t total) {
  for (int64_t i = 0; i < total; ++i) {
    const STAB_POINT& p = points[i];
    if (p.iTrimFail != 0 || (p.iLqrGains != LQR_GAINS_EDGE && p.iLqrGains != LQR_GAINS_MISSING)) continue;
    const double row[GC_COUNT] = {p.dH, p.dTAS, double(p.iLqrGains)};
    table.insert(table.end(), row, row + GC_COUNT);
  }
}

// One line per condition of vGainsFCS, below the closed-loop heading.
void write_gain_notes(std::FILE* f, const std::vector<double>& table) {
  const std::size_t rows = table.size() / GC_COUNT;
  if (rows == 0) return;
  std::fprintf(f, "\n");
  for (std::size_t i = 0; i < rows; ++i) {
    const double* r = &table[i * GC_COUNT];
    const bool edge = static_cast<int32_t>(r[GC_SOURCE]) == LQR_GAINS_EDGE;
    std::fprintf(f, "\tH = %.2f m, TAS = %.1f m/s: %s\n", r[GC_H], r[GC_TAS],
                 edge ? "outside the gain table, gains of its nearest edge"
                      : "no gains in the gain table, regulator loop open");
  }
}

// The conditions whose trim failed, open loop and then, when it is not
// already listed, closed loop.
void append_failed_rows(STABIL_OUT_STRUCT& data, const STAB_POINT* points, const STAB_POINT* fcs, int64_t total) {
  for (int64_t i = 0; i < total; ++i) {
    const STAB_POINT& p = points[i];
    const bool open_failed = p.iTrimFail != 0;
    const bool closed_failed = !open_failed && fcs && fcs[i].iTrimFail != 0;
    if (!open_failed && !closed_failed) continue;
    const STAB_POINT& q = open_failed ? p : fcs[i];
    const double row[SFC_COUNT] = {q.dH, q.dTAS};
    data.vTrimFailed.insert(data.vTrimFailed.end(), row, row + SFC_COUNT);
    std::string reason = trim_failure_text(q.cTrimFailure);
    if (closed_failed) reason += " (closed loop)";
    data.vTrimFailedReason.push_back(reason);
  }
}

// After the tables: the conditions that did not trim, with their reasons,
// and the note on the altitudes below the lowest analysed one.
void write_conditions(std::FILE* f, const STABIL_OUT_STRUCT& data) {
  const std::size_t failed = data.vTrimFailedReason.size();
  if (failed > 0) {
    std::fprintf(f, "\n\tConditions that did not trim\n\n");
    std::fprintf(f, "\t%zu of %d conditions did not trim\n", failed, static_cast<int>(data.iAsked));
    for (std::size_t i = 0; i < failed; ++i) {
      const double* r = &data.vTrimFailed[i * SFC_COUNT];
      std::fprintf(f, "\tH = %.2f m, TAS = %.1f m/s: %s\n", r[SFC_H], r[SFC_TAS], data.vTrimFailedReason[i].c_str());
    }
  }
  if (data.iBelowFloor > 0) std::fprintf(f, "\n\t%s\n", below_floor_note().c_str());
}

// The heading of a table of roots (the twelve columns of one root, then
// extra, e.g. a mode column) and its rule.
void write_mode_heading(std::FILE* f, const char* extra) {
  std::fprintf(f,
               "    H[m]     Mach[-]    TAS[m/s] EAS[m/s] IAS[m/s] Re[-]       Im[-]    "
               "U.N.F[rad/s]  D.R.[-]  Period[s]    T1/2[s]  n/Alpha[1/rad]%s\n",
               extra);
  write_separator(f, 131, '-');
}

// The twelve columns of one root (flight condition, root, frequency,
// damping, period, time to half, n/alpha), no line end. A neutral root
// (infinite time to half) shows "neutral" in its time column.
void write_mode_columns(std::FILE* f, const double* r) {
  std::fprintf(f, " %10.2f %8.3lf %8.1lf %8.1lf %8.1lf %10.4lf %10.4lf %10.4lf %10.4lf %10.4lf ", r[0], r[1],
               r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9]);
  if (std::isinf(r[SMC_THALF]))
    std::fprintf(f, "%12s", "neutral");
  else
    std::fprintf(f, "%12.4lf", r[SMC_THALF]);
  std::fprintf(f, " %8.2lf", r[SMC_NALPHA]);
}

// The section of the roots no mode claimed and the unstable roots: the
// grid's notes, then one line per root with its mode and, when unstable,
// its time to double.
void write_other_roots(std::FILE* f, const char* heading, const STAB_GRID_SUMMARY& summary,
                       const std::vector<double>& table) {
  std::fprintf(f, "%s", heading);
  const std::string notes = stab_grid_notes(summary, 0);
  for (std::size_t at = 0; at < notes.size();) {
    const std::size_t end = notes.find('\n', at);
    std::fprintf(f, "\t%s\n", notes.substr(at, end - at).c_str());
    at = end + 1;
  }
  if (!notes.empty()) std::fprintf(f, "\n");
  const std::size_t rows = table.size() / SOC_COUNT;
  if (rows == 0) {
    std::fprintf(f, "\tNone\n");
    return;
  }
  write_mode_heading(f, " Mode");
  for (std::size_t i = 0; i < rows; ++i) {
    const double* r = &table[i * SOC_COUNT];
    write_mode_columns(f, r);
    const int32_t mode = static_cast<int32_t>(r[SOC_MODE]);
    std::fprintf(f, " %s", stab_root_kind_name(mode));
    if (r[SOC_UNSTABLE] != 0.0) std::fprintf(f, " UNSTABLE, doubles in %.2f s", -r[SMC_THALF]);
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "\n");
}

// Coverage of the grid as a row: valid conditions, conditions holding each
// mode code 0..6, conditions with an unstable root (any root of the point,
// in a closed loop the channels' too), largest unstable real part [1/s] and
// the kind of that root (mode code, 0 unidentified, -1 channel root; -2
// when no root is unstable, so that a reader of the kind alone never takes
// "none" for "unidentified"; the count before it says the same).
std::vector<double> summary_row(const STAB_GRID_SUMMARY& s) {
  std::vector<double> row{double(s.iValid)};
  for (int m = 0; m < MODE_COUNT; ++m) row.push_back(s.iWithMode[m]);
  row.push_back(s.iUnstable);
  row.push_back(s.dMaxRe);
  row.push_back(s.iUnstable > 0 ? s.iMaxReMode : kNoUnstableRootCode);
  return row;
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
  write_mode_heading(f, "");
  for (std::size_t i = 0; i < rows; ++i) {
    write_mode_columns(f, &table[i * SMC_COUNT]);
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "\n");
}

void write_trim_table(std::FILE* f, const std::vector<double>& table, const std::vector<double>& thrust) {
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
                 "%10.3lf %10.3lf %10.3lf %10.4lf %10.4lf %10.4lf %10.4lf",
                 r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12],
                 r[13], r[14], r[15], r[16]);
    // A row where level flight is not possible says so at its end.
    if ((i + 1) * STT_COUNT <= thrust.size() && thrust[i * STT_COUNT + STT_SHORT] != 0.0) {
      char note[128];
      describe_level_flight(r[STC_THRUST], thrust[i * STT_COUNT + STT_GIVES], note, sizeof note);
      std::fprintf(f, "   %s", note);
    }
    std::fprintf(f, "\n");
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
      const STAB_POINT* row = points + static_cast<int64_t>(r) * nV;
      collect_mode_points(mode, row, nV, SGData, found);
      // The k-th point collected is the k-th valid condition of the row
      // that holds the mode; its root gives the stored time to half.
      int32_t k = 0;
      for (int32_t i = 0; i < nV && k < found; ++i) {
        const int j = row[i].iTrimFail == 0 ? stab_mode_row_root(row[i], mode) : -1;
        if (j >= 0) append_mode_row(table, SGData[k++], root_time_to_half(row[i].Eigen, j));
      }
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
  data.vTrimThrust.clear();
  data.vOther.clear();
  data.vOtherFCS.clear();
  data.Summary = STAB_GRID_SUMMARY();
  data.SummaryFCS = STAB_GRID_SUMMARY();
  data.vGainsFCS.clear();
  data.iAsked = 0;
  data.vTrimFailed.clear();
  data.vTrimFailedReason.clear();
  data.iBelowFloor = 0;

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
    if (points[i].iTrimFail != 0) continue;
    append_trim_row(data.vTrim, points[i]);
    append_thrust_row(data.vTrimThrust, points[i]);
  }
  const int64_t fcs_total = static_cast<int64_t>(fcsNV) * fcsNH;
  if (total > 0) {
    append_other_rows(data.vOther, points, total);
    data.Summary = stab_grid_summary(points, total);
    data.iAsked = static_cast<int32_t>(total);
    append_failed_rows(data, points, data.iFcs == 1 && fcs_total == total ? fcsPoints : nullptr, total);
    for (int64_t i = 0; i < total; ++i) data.iBelowFloor += below_floor(points[i].dH) ? 1 : 0;
  }
  if (data.iFcs == 1 && fcs_total > 0) {
    append_other_rows(data.vOtherFCS, fcsPoints, fcs_total);
    append_gain_rows(data.vGainsFCS, fcsPoints, fcs_total);
    data.SummaryFCS = stab_grid_summary(fcsPoints, fcs_total);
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
    write_gain_notes(f, data.vGainsFCS);
    for (int m = 0; m < STABIL_OUT_STRUCT::kModes; ++m) {
      std::fprintf(f, "%s", kModeHeadings[m]);
      write_mode_table(f, data.vFCS[m]);
    }
  }
  std::fprintf(f, "\n\tTrim results\n\n");
  write_trim_table(f, data.vTrim, data.vTrimThrust);
  write_other_roots(f, "\n\tUnidentified and unstable roots\n\n", data.Summary, data.vOther);
  if (data.iFcs == 1)
    write_other_roots(f, "\n\tFCS unidentified and unstable roots\n\n", data.SummaryFCS,
                      data.vOtherFCS);
  write_conditions(f, data);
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
  // Per trim row: level flight not possible (1) and the engine's thrust.
  ok = write_table(doc, stb + ".Trim.Thrust", data.vTrimThrust, STT_COUNT) && ok;
  // After the published fields: the unclaimed and unstable roots and the
  // grid's mode coverage.
  ok = write_table(doc, stb + ".Other", data.vOther, SOC_COUNT) && ok;
  std::vector<double> coverage = summary_row(data.Summary);
  ok = write_table(doc, stb + ".ModeCount", coverage, static_cast<int>(coverage.size())) && ok;
  if (data.iFcs == 1) {
    ok = write_table(doc, stb + ".FCSOther", data.vOtherFCS, SOC_COUNT) && ok;
    coverage = summary_row(data.SummaryFCS);
    ok = write_table(doc, stb + ".FCSModeCount", coverage, static_cast<int>(coverage.size())) &&
         ok;
    // Conditions whose regulator did not fly on the table's gains there.
    if (!data.vGainsFCS.empty())
      ok = write_table(doc, stb + ".FCSGains", data.vGainsFCS, GC_COUNT) && ok;
  }
  // Every condition asked: how many, how many did not trim; then each of
  // those with its reason, and the note on altitudes below the lowest.
  const std::vector<double> conditions{double(data.iAsked), double(data.vTrimFailedReason.size())};
  ok = write_table(doc, stb + ".Conditions", conditions, 2) && ok;
  if (!data.vTrimFailedReason.empty()) {
    ok = xml_field_check(kSource, 339, "xml->writeStruct( myField )", doc.writeStruct(stb + ".TrimFailed"),
                         "Error") &&
         ok;
    ok = write_table(doc, stb + ".TrimFailed.Val", data.vTrimFailed, SFC_COUNT) && ok;
    ok = doc.writeCellStrings(stb + ".TrimFailed.Reason", data.vTrimFailedReason) && ok;
  }
  if (data.iBelowFloor > 0) ok = doc.writeString(stb + ".Note", below_floor_note()) && ok;
  return ok;
}
