/*
 * Forwards each group update of one result set to its group object, keeping the result in status.
 * It also writes the set out. Text output starts with a banner naming the set; XML output has
 * none. SAVE_ALL writes the four groups in kGroupOrder, a single group mode writes that group
 * only, and the SAVE_OPTIONS overloads write the groups selected for a case, also in kGroupOrder.
 * A failing group does not stop the groups after it, but it makes the result false.
 */
#include "analysis/tarn_out_data.h"

#include <string>

#include "analysis/tarn_output_file.h"

namespace {

// Groups in the order they are written when more than one is.
const int kGroupOrder[] = {SAVE_STABILITY, SAVE_ENVELOPE, SAVE_RANGE, SAVE_MANOEUVRES};

// A line of 129 stars, the quoted set name after a tab, and another star line, with blank lines
// between them.
void write_banner(std::FILE* f, const char* name) {
  const std::string stars(129, '*');
  std::fprintf(f, "\n%s\n", stars.c_str());
  std::fprintf(f, "\n\tResults for: \"%s\"\n", name);
  std::fprintf(f, "\n%s\n\n", stars.c_str());
}

// Any mode other than the first three is reported as the regular turn group.
const char* txt_group_error(int mode) {
  switch (mode) {
    case SAVE_STABILITY: return "TARN_OUT_DATA::WriteToTXT stabil writing error\n";
    case SAVE_ENVELOPE: return "TARN_OUT_DATA::WriteToTXT envelope writing error\n";
    case SAVE_RANGE: return "TARN_OUT_DATA::WriteToTXT RangeEndur writing error\n";
    default: return "TARN_OUT_DATA::WriteToTXT regular turn writing error\n";
  }
}

}  // namespace

int TARN_OUT_DATA::UpdateStabil(TARN_OUT_SET& set, const STAB_POINT* points, int32_t nV,
                                int32_t nH, const STAB_POINT* fcsPoints, int32_t fcsNV,
                                int32_t fcsNH, int32_t fcsFlag) {
  // The group's int result is cut to uint8_t; TARN_OUT::UpdateSets treats 0 as a failed update.
  status = static_cast<uint8_t>(
      Stabil.Update(set.Stabil, points, nV, nH, fcsPoints, fcsNV, fcsNH, fcsFlag));
  return status;
}

int TARN_OUT_DATA::UpdateRange(TARN_OUT_SET& set, const RANGE_POINT* rows, int32_t nSpeeds,
                               int32_t nAlt) {
  status = static_cast<uint8_t>(RangeEndur.Update(set.Range, rows, nSpeeds, nAlt));
  return status;
}

int TARN_OUT_DATA::UpdateEnvelope(TARN_OUT_SET& set, const ENVELOPE_POINT* vmin,
                                  const ENVELOPE_POINT* vmax, int32_t n, double ceiling,
                                  double mach_data, double alpha_data) {
  status = static_cast<uint8_t>(
      Envelope.Update(set.Envelope, vmin, vmax, n, ceiling, mach_data, alpha_data));
  return status;
}

int TARN_OUT_DATA::UpdateTurnFi(TARN_OUT_SET& set, const TURN_RESULTS& results, int set_no) {
  status = static_cast<uint8_t>(RegTurn.UpdateFi(set.Turn, results, set_no));
  return status;
}

int TARN_OUT_DATA::UpdateTurnRad(TARN_OUT_SET& set, const TURN_RESULTS& results, int set_no) {
  status = static_cast<uint8_t>(RegTurn.UpdateRad(set.Turn, results, set_no));
  return status;
}

// A mode that names no single group writes nothing and fails.
bool TARN_OUT_DATA::WriteGroupTXT(const TARN_OUT_SET& set, std::FILE* f, int mode) const {
  switch (mode) {
    case SAVE_STABILITY: return Stabil.WriteToTXT(set.Stabil, f);
    case SAVE_ENVELOPE: return Envelope.WriteToTXT(set.Envelope, f);
    case SAVE_RANGE: return RangeEndur.WriteToTXT(set.Range, f);
    case SAVE_MANOEUVRES: return RegTurn.WriteToTXT(set.Turn, f);
    default: return false;
  }
}

bool TARN_OUT_DATA::WriteGroupXML(const TARN_OUT_SET& set, XML_TB_DOC& doc,
                                  const std::string& set_path, int mode) const {
  switch (mode) {
    case SAVE_STABILITY: return Stabil.WriteToXML(set.Stabil, doc, set_path);
    case SAVE_ENVELOPE: return Envelope.WriteToXML(set.Envelope, doc, set_path);
    case SAVE_RANGE: return RangeEndur.WriteToXML(set.Range, doc, set_path);
    case SAVE_MANOEUVRES: return RegTurn.WriteToXML(set.Turn, doc, set_path);
    default: return false;
  }
}

bool TARN_OUT_DATA::WriteToTXT(const TARN_OUT_SET& set, std::FILE* f, int mode) const {
  write_banner(f, set.Name);
  if (mode == SAVE_ALL) {
    bool ok = true;
    // The write comes before "&& ok" so that every group is still written after an earlier one
    // failed; "ok && ..." would skip the rest.
    for (int group : kGroupOrder) ok = WriteGroupTXT(set, f, group) && ok;
    return ok;
  }
  // Only modes strictly between SAVE_ALL and SAVE_MODE_COUNT name single groups; any other mode
  // fails with the banner already written.
  if (mode > SAVE_ALL && mode < SAVE_MODE_COUNT) return WriteGroupTXT(set, f, mode);
  std::fprintf(stderr,
               "TARN_OUT_DATA::WriteToTXT - Wrong result group (%d) was requested to save\n",
               mode);
  return false;
}

bool TARN_OUT_DATA::WriteToTXT(const TARN_OUT_SET& set, std::FILE* f, const SAVE_OPTIONS& options,
                               int case_no) const {
  write_banner(f, set.Name);
  bool ok = true;
  bool any = false;
  // The case's SAVE_ALL flag selects every group, whatever the individual group flags hold.
  const bool all = options.GetFlag(case_no, SAVE_ALL) != 0;
  for (int group : kGroupOrder) {
    if (!all && !options.GetFlag(case_no, group)) continue;
    any = true;
    ok = WriteGroupTXT(set, f, group) && ok;
    if (!ok) std::fprintf(stderr, "%s", txt_group_error(group));
  }
  // A case that selects no group fails, although the banner has already gone to the file.
  if (!any) {
    std::fprintf(stderr, "TARN_OUT_DATA::WriteToTXT - Wrong save options was passed.");
    return false;
  }
  return ok;
}

bool TARN_OUT_DATA::WriteToXML(const TARN_OUT_SET& set, XML_TB_DOC& doc,
                               const std::string& set_path, int mode) const {
  if (mode == SAVE_ALL) {
    bool ok = true;
    for (int group : kGroupOrder) ok = WriteGroupXML(set, doc, set_path, group) && ok;
    return ok;
  }
  if (mode > SAVE_ALL && mode < SAVE_MODE_COUNT) return WriteGroupXML(set, doc, set_path, mode);
  std::fprintf(stderr,
               "TARN_OUT_DATA::WriteToXML - Wrong result group (%d) was requested to save\n",
               mode);
  return false;
}

bool TARN_OUT_DATA::WriteToXML(const TARN_OUT_SET& set, XML_TB_DOC& doc,
                               const std::string& set_path, const SAVE_OPTIONS& options,
                               int case_no) const {
  // The XML form writes no banner; each group puts its data below set_path.
  bool ok = true;
  bool any = false;
  const bool all = options.GetFlag(case_no, SAVE_ALL) != 0;
  for (int group : kGroupOrder) {
    if (!all && !options.GetFlag(case_no, group)) continue;
    any = true;
    ok = WriteGroupXML(set, doc, set_path, group) && ok;
  }
  if (!any) {
    std::fprintf(stderr, "TARN_OUT_DATA::WriteToXML - Wrong save options was passed.\n");
    return false;
  }
  return ok;
}
