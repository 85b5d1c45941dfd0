// The aerodynamic data sets of the XML aircraft data file: set 1 below
// "root.Aero", the optional set 2 below "root.Aero2", the generic table
// element holding one TAB_DATA and the two compact matrices.
//
// Below a set prefix P: Ref (S, B, MAC), DelCoeff (four rows of status, dCx,
// dCz, dCm, deflection range), GEffect, Info, AxisSystem, the table elements
// AlphaMax and the six alpha-dot / beta-dot derivatives, AeroDataType, and
// either Tables.AeroTable / Tables.CtrlTable (data type 0) or one table
// element per coefficient below SepChar (data type 1). SepChar.CYDP, .CYDR
// and .CXDQ carry the tables CydP, CydR and CxdQ; they are optional, so
// files without them read, the tables empty. Every default taken for an
// element left out (a name, the axis system, an empty optional table) adds
// one note to the load.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "aircraft_data/aircraft_xml.h"
#include "aircraft_data/tarn_data.h"
#include "aircraft_data/value_sets.h"
#include "foundation/memfun.h"

using aircraft_xml::as_vector;
using aircraft_xml::format;
using aircraft_xml::kSource;
using aircraft_xml::code_in_set;
using aircraft_xml::kMissing;
using aircraft_xml::kRead;
using aircraft_xml::kRefused;
using aircraft_xml::missing_error;
using aircraft_xml::not_read;
using aircraft_xml::read_code;
using aircraft_xml::read_number;
using aircraft_xml::read_whole;
using aircraft_xml::READ_RESULT;
using aircraft_xml::to_int;
using aircraft_xml::write_matrix;

namespace {

constexpr int kInfo = XML_MSG_INFORMATION;
constexpr int kWarning = XML_MSG_WARNING;
constexpr int kError = XML_MSG_ERROR;

// Values of a table element are read with warnings, its grids and values
// with errors.
constexpr int kTabValueType = kWarning;
constexpr int kTabTableType = kError;

// Columns of a coefficient increment row: status, dCx, dCz, dCm, range.
constexpr int kDelCoeffCols = 5;

// The status of an increment row: any whole number (the aerodynamic model
// never consults it), within the range of an integer.
constexpr VALUE_SET kAnyWholeNumber = {INT32_MIN, INT32_MAX, "within the range of an integer (-2147483648 .. 2147483647)"};

struct TABLE_ELEMENT {
  const char* name;
  int table;
};

// The alpha-dot and beta-dot derivative tables (optional).
const TABLE_ELEMENT kPrimTables[] = {
    {"CMAlphaPrim", AC_Cmda_prim}, {"CZAlphaPrim", AC_Czda_prim}, {"CXAlphaPrim", AC_Cxda_prim},
    {"CYBetaPrim", AC_Cydb_prim},  {"CLBetaPrim", AC_Cldb_prim},  {"CNBetaPrim", AC_Cndb_prim},
};

// Coefficient tables of data type 1 below P.SepChar, in reading and writing
// order.
const TABLE_ELEMENT kSepCharTables[] = {
    {"CZ", AC_Cz},        {"CX", AC_Cx},        {"CM", AC_Cm},       {"CLDP", AC_CldP},
    {"CNDP", AC_CndP},    {"CLDR", AC_CldR},    {"CNDR", AC_CndR},   {"CLDB", AC_CldBeta},
    {"CNDB", AC_CndBeta}, {"CYDB", AC_CydBeta}, {"CZDQ", AC_CzdQ},   {"CMDQ", AC_CmdQ},
    {"CLDDL", AC_CldDl},  {"CNDDL", AC_CndDl},  {"CZDDH", AC_CzdDh}, {"CMDDH", AC_CmdDh},
    {"CNDDV", AC_CndDv},  {"CYDDV", AC_CydDv},  {"CLDDV", AC_CldDv},
};

// Side-force and drag rate derivatives of data type 1, written after the
// nineteen above and read only when present.
const TABLE_ELEMENT kSepCharExtraTables[] = {
    {"CYDP", AC_CydP},
    {"CYDR", AC_CydR},
    {"CXDQ", AC_CxdQ},
};

const char* const kDelCoeffNames[DEL_COEFF::COUNT] = {"Flaps1", "Flaps2", "AirBrake", "LandGear"};

// File order of the CtrlTable counts (the record keeps rudder before
// ailerons).
const char* const kCtrlCountNames[5] = {"NAlpha", "NMach", "NElevator", "NAileron", "NRudder"};
const char* const kAeroCountNames[6] = {"NAlpha", "NMach", "Nbeta", "Nq", "Np", "Nr"};

TAB_DATA& table_of(const AERO_SET& set, int id) { return *set.AeroData.AeroChar[id]; }

// Counts of a matrix as read: none negative or absurd, and at least one row.
bool matrix_counts_ok(const int* counts, int n, int rows) {
  for (int i = 0; i < n; ++i) {
    if (counts[i] < 0 || counts[i] > aircraft_xml::kMaxMatrixCount) return false;
  }
  return rows > 0;
}

// Puts the values read from the file into a matrix in place of its old
// ones, traced under name; the characteristic set lets go of them first.
template <class MATRIX>
void take_matrix_values(AERO_SET& set, MATRIX& t, const std::string& name,
                        const std::vector<double>& values) {
  if (t.dTable) set.AeroCharSet.Detach();
  delete_tab(t.dTable, name.c_str());
  t.dTable = new double[values.size()];
  std::copy(values.begin(), values.end(), t.dTable);
}

// The counts and the table of one compact matrix element below base
// ("Aero" or "Ctrl" kind): rows_of gives the rows the counts call for.
// False after its error messages when a count or the table is wrong.
bool read_matrix_element(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& base,
                         const char* kind, const char* const* names, int n, int ncols,
                         int (*rows_of)(const int*), int* counts, std::vector<double>& values,
                         int& required) {
  bool counts_read = true;
  for (int i = 0; i < n; ++i) {
    counts[i] = -1;
    counts_read = read_whole(manager, doc, base + names[i], counts[i], kError, __LINE__) == kRead && counts_read;
  }
  required = 0;
  if (counts_read) {
    required = rows_of(counts);
    if (!matrix_counts_ok(counts, n, required)) {
      std::string listed;
      for (int i = 0; i < n; ++i)
        listed += format("%s%s: %d", i ? ", " : "", names[i], counts[i]);
      // The first count out of its range, with its element, line and text.
      int bad = 0;
      while (bad < n - 1 && counts[bad] >= 0 && counts[bad] <= aircraft_xml::kMaxMatrixCount) ++bad;
      const std::string element = base + names[bad];
      manager.AddMessage(format("%s: \"%s\" cannot be used (each count 0 .. %d, at least one row)",
                                element.c_str(), aircraft_xml::text_as_written(doc, element).c_str(),
                                aircraft_xml::kMaxMatrixCount),
                         kError, kSource, __LINE__, doc.document.ValueStr(), doc.lineOf(element));
      manager.AddMessage(format("Wrong %s Table counts in XML file ( %s ).", kind, listed.c_str()),
                         kError, kSource, __LINE__);
      return false;
    }
  }
  int rows = 0, cols = 0;
  const bool table_read = manager.ReadTable(doc, base + "Table", values, rows, cols, required,
                                            ncols, kError, kSource, __LINE__);
  if (!counts_read || !table_read) {
    manager.AddMessage(format("Wrong %s Table name or size (%d,%d). Size of table should be "
                              "(%d,%d).",
                              kind, rows, cols, required, ncols),
                       kError, kSource, __LINE__);
    return false;
  }
  // A value the model cannot use, at the table's line with its row.
  return aircraft_xml::values_in_bound(manager, doc, base + "Table", values, ncols, __LINE__);
}

// The numbers a table element left empty (dim 0, or NX below 1) still
// holds in its grids and values, as a note says them ("the 12 numbers of
// its X and the 84 of its Values are not read"); empty when it holds none.
std::string numbers_not_read(const XML_TB_DOC& doc, const std::string& element) {
  std::vector<std::string> held;
  for (const char* part : {"X", "Y", "Z", "Values"}) {
    const XML_TB_FIELD field = doc.findField(element + "." + part, "1");
    const long long numbers = field.element ? static_cast<long long>(field.rows) * field.cols : 0;
    if (numbers <= 0) continue;
    held.push_back(held.empty() ? format("the %lld number%s of its %s", numbers, numbers == 1 ? "" : "s", part)
                                : format("the %lld of its %s", numbers, part));
  }
  if (held.empty()) return std::string();
  std::string text;
  for (std::size_t i = 0; i < held.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == held.size() ? " and " : ", ") + held[i];
  }
  return text + (held.size() == 1 && held[0].find("number ") != std::string::npos ? " is not read" : " are not read");
}

}  // namespace

// ================================================================ reading

int TARN_DATA::ReadXmlAeroSets(const XML_TB_DOC& doc) {
  const int set1 = ReadXmlAero(doc, Airplane.Aero[0], "root.Aero");
  nXmlAero2Messages = XmlManager.Messages().size();
  Airplane.iAero2 = 0;
  // Looked up without a message: a file with one set is the normal case.
  // A second set element that is there names a set; one that cannot be
  // read leaves the aircraft with its first set, and the reason is kept.
  if (doc.findField("root.Aero2", "1").element) {
    const size_t notes_before = sLoadNotes.size();
    Airplane.iAero2 = ReadXmlAero(doc, Airplane.Aero[1], "root.Aero2") == 0 ? 1 : 0;
    if (Airplane.iAero2 != 1) {
      // The notes of a set that is not used are not the aircraft's.
      sLoadNotes.resize(notes_before);
      // Its first error names the element and the line of the file.
      const std::string why = aircraft_xml::first_error(XmlManager, nXmlAero2Messages, XmlManager.Messages().size());
      sAero2Refusal = "the second aerodynamic set (root.Aero2) cannot be used" +
                      (why.empty() ? std::string() : " (XML error: " + why + ")");
      XmlManager.AddMessage("The second aero data set (root.Aero2) cannot be read; the first set alone is used.",
                            kWarning, kSource, __LINE__);
    }
  } else {
    XmlManager.AddMessage(
        "Second aero data set does not exist. Ignore this information if one aero data set was "
        "defined.",
        kInfo, kSource, __LINE__);
    // A second set element that is there with another idx names a set that
    // is not read: said as such, never as a file with one set.
    int line = 0;
    const std::string idx = doc.idxFault("root.Aero2", &line);
    if (!idx.empty()) {
      XmlManager.AddMessage(idx, kWarning, kSource, __LINE__, doc.document.ValueStr(), line);
      sAero2Refusal = "the second aerodynamic set (root.Aero2) cannot be used (XML error: line " +
                      std::to_string(line) + ": " + idx + ")";
    }
  }
  // A failed set 2 never fails the aerodynamic block.
  return set1;
}

int TARN_DATA::ReadXmlAero(const XML_TB_DOC& doc, AERO_SET& set, const std::string& prefix) {
  const std::string& p = prefix;
  bool valid = true;
  double v = -1.0;

  // 1. Reference data.
  bool ref_ok = read_number(XmlManager, doc, p + ".Ref.S", v, kError, __LINE__);
  set.S = v;
  ref_ok = read_number(XmlManager, doc, p + ".Ref.B", v, kError, __LINE__) && ref_ok;
  set.B = v;
  ref_ok = read_number(XmlManager, doc, p + ".Ref.MAC", v, kError, __LINE__) && ref_ok;
  set.MAC = v;
  // A reference area or length that is not positive refuses the set, named
  // with its element, its line and its text as written.
  const std::pair<const char*, double> refs[3] = {{".Ref.S", set.S}, {".Ref.B", set.B}, {".Ref.MAC", set.MAC}};
  for (const auto& ref : refs) {
    const std::string element = p + ref.first;
    if (!doc.findField(element, "1").element) continue;
    if (!data_value_ok(ref.second)) {
      XmlManager.AddMessage(element + ": \"" + aircraft_xml::text_as_written(doc, element) +
                                "\" is not a finite number within the data bound",
                            kError, kSource, __LINE__, doc.document.ValueStr(), doc.lineOf(element));
      ref_ok = false;
      continue;
    }
    if (ref.second > 0) continue;
    XmlManager.AddMessage(element + ": \"" + aircraft_xml::text_as_written(doc, element) +
                              "\" is not positive (a reference area or length must be above 0)",
                          kError, kSource, __LINE__, doc.document.ValueStr(), doc.lineOf(element));
    ref_ok = false;
  }
  valid = ref_ok;
  if (!ref_ok || std::fabs(set.MAC * set.B - set.S) >= 0.5 * set.S) {
    XmlManager.AddMessage("Wrong referece data in XML file.", kError, kSource, __LINE__);
  }

  // 2. Coefficient increments.
  for (int i = 0; i < DEL_COEFF::COUNT; ++i) {
    std::vector<double> row;
    int rows = 0, cols = 0;
    // One row of exactly five numbers (a fault is an error naming the row);
    // the status is any whole number, truncated.
    if (XmlManager.ReadTable(doc, p + ".DelCoeff." + kDelCoeffNames[i], row, rows, cols, 1,
                             kDelCoeffCols, kError, kSource, __LINE__)) {
      if (!code_in_set(XmlManager, doc, p + ".DelCoeff." + kDelCoeffNames[i], 1, 0, 0, "status", row[0],
                       kAnyWholeNumber, __LINE__)) {
        valid = false;
        continue;
      }
      // A value the model cannot use is refused at the row's line, with
      // its place in the row.
      bool usable = true;
      for (int k = 1; k < kDelCoeffCols && usable; ++k) {
        if (data_value_ok(row[k])) continue;
        const std::string element = p + ".DelCoeff." + kDelCoeffNames[i];
        XmlManager.AddMessage(format("%s: value %d is %s: not a finite number within the data bound", element.c_str(),
                                     k + 1, aircraft_xml::table_value_as_written(doc, element, 1, 0, k, row[k]).c_str()),
                              kError, kSource, __LINE__, doc.document.ValueStr(), doc.lineOf(element));
        usable = false;
      }
      if (!usable) {
        valid = false;
        continue;
      }
      set.DelCoeff.Status[i] = to_int(row[0]);
      for (int k = 0; k < 4; ++k) set.DelCoeff.Coeff[i][k] = row[1 + k];
    } else {
      valid = false;
    }
  }
  if (!valid) {
    XmlManager.AddMessage("Wrong aero coefficients increments data in XML file.", kWarning, kSource,
                          __LINE__);
  }

  // 3. Ground effect: a status other than 0 or 1 is 0, with the warning.
  int status = -1;
  const READ_RESULT ground = read_whole(XmlManager, doc, p + ".GEffect.Status", status, kWarning, __LINE__);
  if (ground == kMissing) missing_error(XmlManager, doc, p + ".GEffect.Status", __LINE__);
  valid = ground == kRead && valid;
  if (ground == kRefused) {
    status = 0;
  } else if (status == 1) {
    // Status 1 needs both parameters: one left out refuses the set, named
    // with the line of the nearest element that is there.
    const std::pair<const char*, double*> parameters[2] = {{".GEffect.H", &set.GEffect.H},
                                                          {".GEffect.DelCLift", &set.GEffect.DelCLift}};
    for (const auto& parameter : parameters) {
      const std::string element = p + parameter.first;
      v = -1.0;
      const READ_RESULT r = aircraft_xml::read_scalar(XmlManager, doc, element, v, kWarning, __LINE__);
      if (r == kMissing) missing_error(XmlManager, doc, element, __LINE__);
      valid = r == kRead && valid;
      if (r == kRead && !data_value_ok(v)) {
        XmlManager.AddMessage(element + ": \"" + aircraft_xml::text_as_written(doc, element) +
                                  "\" is not a finite number within the data bound",
                              kError, kSource, __LINE__, doc.document.ValueStr(), doc.lineOf(element));
        valid = false;
      }
      *parameter.second = v;
    }
  } else if (status != 0 || !valid) {
    XmlManager.AddMessage(format("Wrong ground effect flag (%d) in XML file.", status), kWarning,
                          kSource, __LINE__);
    // A flag other than 0 or 1 is off: the value taken is noted, as the
    // text folder notes it.
    if (status != 0) {
      const int line = doc.lineOf(p + ".GEffect.Status");
      sLoadNotes.push_back((line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + p +
                           ".GEffect.Status: " +
                           value_sets::outside_set("ground effect flag", std::to_string(status),
                                                   value_sets::kGroundEffect) +
                           ": the ground effect is off (0)");
    }
    status = 0;
  }
  set.GEffect.Status = status;

  // 4. Name of the set; without one the set is named after its prefix,
  // with a note of the name taken. So is a set whose name is empty, or whose
  // element holds a name it does not give (an attribute left out), as the
  // text folder names a set with an empty name line.
  std::string info;
  if (XmlManager.ReadString(doc, p + ".Info", info, kWarning, kSource, __LINE__)) {
    if (info.find_first_not_of(" \t\r\n") != std::string::npos) {
      copy_text_utf8(set.Info, sizeof set.Info, info);
    } else {
      copy_text_utf8(set.Info, sizeof set.Info, p + " data set");
      sLoadNotes.push_back(aircraft_xml::say_no_name(XmlManager, doc, p + ".Info", __LINE__) +
                           ": the set is named \"" + set.Info + "\"");
    }
  } else {
    copy_text_utf8(set.Info, sizeof set.Info, p + " data set");
    sLoadNotes.push_back(not_read(doc, p + ".Info") + ": the set is named \"" + set.Info + "\"");
  }

  // 5. Axis system: 0 body axes, any other value velocity axes, which are
  // also taken, with a note, when the file names none.
  int axes = 1;
  const READ_RESULT axes_read = read_whole(XmlManager, doc, p + ".AxisSystem", axes, kWarning, __LINE__);
  if (axes_read == kRefused) valid = false;
  if (axes_read == kMissing)
    sLoadNotes.push_back(not_read(doc, p + ".AxisSystem") + ": the set uses velocity axes (axis system 1)");
  set.AxisSystem = axes_read == kRead && axes == 0 ? 0 : 1;

  // A required table read without a fault but left empty (its element is
  // missing or has dimension 0) refuses the set, as a missing required
  // table file does in a data folder. An optional table whose element is
  // missing, or holds nothing, is an empty table: a note says so.
  // The later rate derivatives (quiet) are looked up without a message:
  // files written before them hold no such elements.
  auto read_table = [&](const std::string& element, int id, bool quiet = false) {
    const bool present = doc.findField(element, "1").element != nullptr;
    if (quiet && !present) {
      const int no_codes[3] = {FV_NONE, FV_NONE, FV_NONE};
      table_of(set, id).Set(0, no_codes, nullptr, 1.0, nullptr, 0, nullptr, 0, nullptr, 0);
    } else if (!ReadXmlTab(doc, element, table_of(set, id))) {
      return false;
    }
    if (AERO_DATA::IsOptional(id)) {
      // A table written empty (dim 0) is no default taken; one that is
      // missing, holds nothing or has no X node is. Either way the numbers
      // an emptied element still holds are said, with the count that
      // emptied it and its line.
      const XML_TB_FIELD dim = doc.findField(element + ".dim", "1");
      double dim_value = -1;
      const bool written_empty = dim.element && dim.one_number(&dim_value) && dim_value == 0;
      const std::string dropped = table_of(set, id).iDim == 0 && present ? numbers_not_read(doc, element) : "";
      const std::string empty_table = std::string(AERO_DATA::ShortName(id)) + " is an empty table (the coefficient is 0)";
      if (!dropped.empty()) {
        const std::string count = element + (written_empty ? ".dim" : ".NX");
        sLoadNotes.push_back(aircraft_xml::line_prefix(doc, count) + count + " is " +
                             aircraft_xml::text_as_written(doc, count) + ": " + empty_table + "; " + dropped);
      } else if (table_of(set, id).iDim == 0 && !written_empty) {
        const int line = present ? doc.lineOf(element) : 0;
        sLoadNotes.push_back(present ? (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + element +
                                           " holds no table: " + empty_table
                                     : not_read(doc, element) + ": " + empty_table);
      }
      return true;
    }
    if (table_of(set, id).iDim != 0) return true;
    // A table element there with another idx is named as it stands.
    int idx_line = 0;
    const std::string idx = doc.idxFault(element, &idx_line);
    if (!idx.empty()) {
      XmlManager.AddMessage(idx, kError, kSource, __LINE__, doc.document.ValueStr(), idx_line);
      return false;
    }
    XmlManager.AddMessage(format("XML data error ( %s ): a required table that is missing or empty.", element.c_str()),
                          kError, kSource, __LINE__, doc.document.ValueStr(), doc.lineOf(element));
    return false;
  };

  // 6. Maximum angle of attack (required) and the derivative tables.
  valid = read_table(p + ".AlphaMax", AC_Alfa_max) && valid;
  // The derivative tables may be missing, but one that is there must be usable.
  for (const TABLE_ELEMENT& t : kPrimTables) {
    valid = read_table(p + "." + t.name, t.table) && valid;
  }

  // 7. Data type.
  int data_type = -1;
  const bool type_read = read_code(XmlManager, doc, p + ".AeroDataType", value_sets::kAeroDataType, data_type,
                                   kError, __LINE__) == kRead;
  set.AeroDataType = data_type;

  switch (set.AeroDataType) {
    case 0: {
      const bool aero_ok = ReadXmlAeroTable(doc, set, p);
      const bool ctrl_ok = ReadXmlCtrlTable(doc, set, p);
      if (type_read && valid && aero_ok && ctrl_ok) {
        ExtractGrids(set);
        // A matrix that breaks its layout (no grid node, a section of fewer
        // than two planes) builds no tables: the set is refused.
        const std::string aero_name = p + ".AeroTable";
        const std::string ctrl_name = p + ".CtrlTable";
        const bool layout_ok = check_aero_table(set.AeroTable, aero_name.c_str()) == 0 &&
                               check_ctrl_table(set.CtrlTable, ctrl_name.c_str()) == 0;
        if (layout_ok && set.AeroData.BuildTables(set.MAC, set.B, set.AeroTable, set.CtrlTable) == 0) {
          set.AeroCharSet.Build(set.AeroTable, set.CtrlTable, set.Info);
          if (set.AeroCharSet.iBuilt == 1) {
            std::fprintf(stderr, "XML Aero data were read successfully\n");
            return 0;
          }
        }
        XmlManager.AddMessage(format("The aerodynamic matrices of %s break their layout; the set is not read.",
                                     p.c_str()),
                              kError, kSource, __LINE__);
      }
      std::fprintf(stderr, "XML Aero.Tables error\n");
      return -1;
    }
    case 1: {
      bool tables_ok = true;
      for (const TABLE_ELEMENT& t : kSepCharTables) {
        tables_ok = read_table(p + ".SepChar." + t.name, t.table, true) && tables_ok;
      }
      // Optional: like the derivative tables above, a missing one is an
      // empty table (with a note) and a malformed one fails the set.
      for (const TABLE_ELEMENT& t : kSepCharExtraTables) {
        tables_ok = read_table(p + ".SepChar." + t.name, t.table, true) && tables_ok;
      }
      if (type_read && valid && tables_ok) {
        std::fprintf(stderr, "XML Aero data were read successfully\n");
        return 0;
      }
      std::fprintf(stderr, "XML Aero.SepChar error\n");
      return -1;
    }
    default:
      std::fprintf(stderr, "Wrong aero data type (%d) in XML file\n", set.AeroDataType);
      return -1;
  }
}

bool TARN_DATA::XmlTabUsable(const XML_TB_DOC& doc, const std::string& prefix, TAB_DATA& tab) {
  const std::string grids[3] = {prefix + ".X", prefix + ".Y", prefix + ".Z"};
  if (aircraft_xml::table_content_usable(XmlManager, doc, tab, grids, prefix + ".Values", __LINE__)) return true;
  tab.DeleteTabs();
  return false;
}

bool TARN_DATA::ReadXmlTab(const XML_TB_DOC& doc, const std::string& prefix, TAB_DATA& tab) {
  const std::string& t = prefix;
  const int no_codes[3] = {FV_NONE, FV_NONE, FV_NONE};
  // An error of the table about one of its elements, with that element's
  // line; false.
  auto fail = [&](const std::string& text, const std::string& element, int line) {
    XmlManager.AddMessage(text, kError, kSource, line, doc.document.ValueStr(), doc.lineOf(element));
    return false;
  };
  // A count or parameter code of an axis; one left out is an error naming
  // it. A code is a member of the flight-variable vector's codes.
  auto whole = [&](const std::string& element, int& value, const VALUE_SET* set) {
    const READ_RESULT r = set ? read_code(XmlManager, doc, element, *set, value, kTabValueType, __LINE__)
                              : read_whole(XmlManager, doc, element, value, kTabValueType, __LINE__);
    if (r == kMissing) missing_error(XmlManager, doc, element, __LINE__);
    return r == kRead;
  };
  const VALUE_SET* const code = &value_sets::kFlightVariableCode;

  // 1. Dimension; none means no table; 0 to 3.
  int dim = 0;
  const READ_RESULT dim_read =
      read_code(XmlManager, doc, t + ".dim", value_sets::kTableDimension, dim, kTabValueType, __LINE__);
  if (dim_read == kRefused) {
    tab.Set(0, no_codes, nullptr, 1.0, nullptr, 0, nullptr, 0, nullptr, 0);
    return false;
  }
  // An element without its dim that still holds values is refused: its
  // counts (none) do not match its numbers, which would be dropped.
  if (dim_read == kMissing && aircraft_xml::holds_values(doc, t)) {
    tab.Set(0, no_codes, nullptr, 1.0, nullptr, 0, nullptr, 0, nullptr, 0);
    // A dim there with another idx: named as it stands, at its own line.
    int idx_line = 0;
    const std::string idx = doc.idxFault(t + ".dim", &idx_line);
    if (!idx.empty()) {
      XmlManager.AddMessage(idx, kError, kSource, __LINE__, doc.document.ValueStr(), idx_line);
      return false;
    }
    const XML_TB_FIELD held = doc.findField(t + ".Values", "1");
    const std::string what =
        held.element ? format("its Values hold %lld numbers", static_cast<long long>(held.rows) * held.cols)
                     : std::string("it holds table elements");
    return fail(format("XML data error ( %s ): dim is missing while %s: a table whose counts do not match its "
                       "numbers.",
                       t.c_str(), what.c_str()),
                t, __LINE__);
  }
  if (dim_read == kMissing || dim == 0) {
    tab.Set(0, no_codes, nullptr, 1.0, nullptr, 0, nullptr, 0, nullptr, 0);
    return true;
  }

  // 2. X axis: a count below 1 is an empty table, whatever grids or values
  // the element still holds (the set's reader says which numbers are not
  // read). A missing count is named as missing.
  int nx = -1;
  if (!whole(t + ".NX", nx, nullptr)) {
    tab.Set(0, no_codes, nullptr, 1.0, nullptr, 0, nullptr, 0, nullptr, 0);
    return false;
  }
  if (nx < 1) {
    tab.Set(0, no_codes, nullptr, 1.0, nullptr, 0, nullptr, 0, nullptr, 0);
    return true;
  }
  // 3. The X grid.
  int par_x = -1;
  if (!whole(t + ".ParX", par_x, code)) return false;
  std::vector<double> x, y, z, values;
  int rows = 0, cols = 0;
  if (!XmlManager.ReadTable(doc, t + ".X", x, rows, cols, 1, nx, kTabTableType, kSource, __LINE__)) {
    return fail(format("XML data error: ( %s.X ). Check if NX equals No of columns in X table.", t.c_str()), t + ".X",
                __LINE__);
  }

  // 4. One dimension.
  if (dim == 1) {
    if (XmlManager.ReadTable(doc, t + ".Values", values, rows, cols, 1, nx, kTabTableType, kSource,
                             __LINE__)) {
      const int par[3] = {par_x, FV_NONE, FV_NONE};
      tab.Set(1, par, values.data(), 1.0, x.data(), nx, nullptr, 0, nullptr, 0);
      return XmlTabUsable(doc, t, tab);
    }
    return fail(format("XML data error ( %s.Values ). Check if NX equals No of columns in Values table.", t.c_str()),
                t + ".Values", __LINE__);
  }

  // 6. Y axis (a count below 1 cannot size it).
  int ny = -1, par_y = -1;
  if (!whole(t + ".NY", ny, nullptr) || !whole(t + ".ParY", par_y, code)) return false;
  if (ny < 1 || !XmlManager.ReadTable(doc, t + ".Y", y, rows, cols, 1, ny, kTabTableType, kSource, __LINE__)) {
    return fail(format("XML data error: ( %s.Y ). Check if NY equals No of columns in Y table.", t.c_str()),
                ny < 1 ? t + ".NY" : t + ".Y", __LINE__);
  }

  // 7. Two dimensions: NY rows of NX.
  if (dim == 2) {
    const bool fits = static_cast<long long>(nx) * ny <= XML_TB_DOC::kMaxValues;
    if (fits && XmlManager.ReadTable(doc, t + ".Values", values, rows, cols, ny, nx, kTabTableType,
                                     kSource, __LINE__)) {
      const int par[3] = {par_x, par_y, FV_NONE};
      tab.Set(2, par, values.data(), 1.0, x.data(), nx, y.data(), ny, nullptr, 0);
      return XmlTabUsable(doc, t, tab);
    }
    return fail(format("XML data error ( %s.Values ). Check if NX and NY correspond to size of Values table.",
                       t.c_str()),
                t + ".Values", __LINE__);
  }

  // 8. Three dimensions: NZ*NY rows of NX, the rows of the first Z node first.
  int nz = -1, par_z = -1;
  if (!whole(t + ".NZ", nz, nullptr) || !whole(t + ".ParZ", par_z, code)) return false;
  if (nz < 1 || !XmlManager.ReadTable(doc, t + ".Z", z, rows, cols, 1, nz, kTabTableType, kSource, __LINE__)) {
    return fail(format("XML data error: ( %s.Z ). Check if NZ equals No of columns in Z table.", t.c_str()),
                nz < 1 ? t + ".NZ" : t + ".Z", __LINE__);
  }
  const long long value_rows = static_cast<long long>(nz) * ny;
  const bool fits = value_rows * nx <= XML_TB_DOC::kMaxValues;
  if (fits &&
      XmlManager.ReadTable(doc, t + ".Values", values, rows, cols, static_cast<int>(value_rows), nx,
                           kTabTableType, kSource, __LINE__)) {
    const int par[3] = {par_x, par_y, par_z};
    tab.Set(3, par, values.data(), 1.0, x.data(), nx, y.data(), ny, z.data(), nz);
    return XmlTabUsable(doc, t, tab);
  }
  return fail(format("XML data error ( %s.Values ). Check if NX, NY and Nz correspond to size of Values table.",
                     t.c_str()),
              t + ".Values", __LINE__);
}

bool TARN_DATA::ReadXmlAeroTable(const XML_TB_DOC& doc, AERO_SET& set, const std::string& prefix) {
  int c[6];
  std::vector<double> values;
  int required = 0;
  auto rows_of = [](const int* n) { return aero_table_rows(n[0], n[1], n[2], n[3], n[4], n[5]); };
  if (!read_matrix_element(XmlManager, doc, prefix + ".Tables.AeroTable.", "Aero", kAeroCountNames,
                           6, AT_NCOLS, rows_of, c, values, required)) {
    return false;
  }

  AERO_TABLE& t = set.AeroTable;
  const std::string trace = (&set == &Airplane.Aero[1]) ? "Root.Aero2" : "Root.Aero";
  take_matrix_values(set, t, trace + ".AeroTable.dTable", values);
  t.NAlpha = c[0];
  t.NMach = c[1];
  t.Nbeta = c[2];
  t.Nq = c[3];
  t.Np = c[4];
  t.Nr = c[5];
  t.NRows = required;
  t.NCols = AT_NCOLS;
  return true;
}

bool TARN_DATA::ReadXmlCtrlTable(const XML_TB_DOC& doc, AERO_SET& set, const std::string& prefix) {
  int c[5];  // file order: NAlpha, NMach, NElevator, NAileron, NRudder
  std::vector<double> values;
  int required = 0;
  auto rows_of = [](const int* n) { return ctrl_table_rows(n[0], n[1], n[2], n[4], n[3]); };
  if (!read_matrix_element(XmlManager, doc, prefix + ".Tables.CtrlTable.", "Ctrl", kCtrlCountNames,
                           5, CT_NCOLS, rows_of, c, values, required)) {
    return false;
  }

  CTRL_TABLE& t = set.CtrlTable;
  const std::string trace = (&set == &Airplane.Aero[1]) ? "Root.Aero2" : "Root.Aero";
  take_matrix_values(set, t, trace + ".CtrlTable.dTable", values);
  t.NAlpha = c[0];
  t.NMach = c[1];
  t.NElevator = c[2];
  t.NAileron = c[3];
  t.NRudder = c[4];
  t.NRows = required;
  t.NCols = CT_NCOLS;
  return true;
}

// ================================================================ writing

bool TARN_DATA::WriteXmlAeroStructs(XML_TB_DOC& doc, const std::string& prefix) {
  const std::string& p = prefix;
  std::vector<std::string> groups = {p, p + ".Tables", p + ".Tables.AeroTable",
                                     p + ".Tables.CtrlTable", p + ".AlphaMax"};
  for (const TABLE_ELEMENT& t : kPrimTables) groups.push_back(p + "." + t.name);
  groups.push_back(p + ".DelCoeff");
  groups.push_back(p + ".GEffect");
  groups.push_back(p + ".SepChar");
  for (const TABLE_ELEMENT& t : kSepCharTables) groups.push_back(p + ".SepChar." + t.name);
  for (const TABLE_ELEMENT& t : kSepCharExtraTables) groups.push_back(p + ".SepChar." + t.name);
  groups.push_back(p + ".Ref");
  bool ok = true;
  for (const std::string& g : groups) {
    ok = XmlManager.WriteStruct(doc, g, kError, kSource, __LINE__) && ok;
  }
  return ok;
}

bool TARN_DATA::WriteXmlAeroSets(XML_TB_DOC& doc) {
  const bool set1 = WriteXmlAero(doc, Airplane.Aero[0], "root.Aero");
  if (Airplane.iAero2 == 1) WriteXmlAero(doc, Airplane.Aero[1], "root.Aero2");
  return set1;
}

bool TARN_DATA::WriteXmlAero(XML_TB_DOC& doc, const AERO_SET& set, const std::string& prefix) {
  if (iReadAero != 1) {
    std::fprintf(stderr, "Can not write aero data to XML file. Read flag = %d\n", iReadAero);
    return false;
  }
  const std::string& p = prefix;
  auto number = [&](const std::string& path, double value, int type, int line) {
    return XmlManager.WriteDouble(doc, path, value, type, kSource, line);
  };
  bool ok = true;

  ok = number(p + ".Ref.S", set.S, kError, __LINE__) && ok;
  ok = number(p + ".Ref.B", set.B, kError, __LINE__) && ok;
  ok = number(p + ".Ref.MAC", set.MAC, kError, __LINE__) && ok;

  for (int i = 0; i < DEL_COEFF::COUNT; ++i) {
    const double* c = set.DelCoeff.Coeff[i];
    ok = write_matrix(XmlManager, doc, p + ".DelCoeff." + kDelCoeffNames[i],
                      {static_cast<double>(set.DelCoeff.Status[i]), c[0], c[1], c[2], c[3]}, 1,
                      kDelCoeffCols, kError, __LINE__) &&
         ok;
  }

  ok = number(p + ".GEffect.Status", set.GEffect.Status, kWarning, __LINE__) && ok;
  if (set.GEffect.Status == 1) {
    ok = number(p + ".GEffect.H", set.GEffect.H, kWarning, __LINE__) && ok;
    ok = number(p + ".GEffect.DelCLift", set.GEffect.DelCLift, kWarning, __LINE__) && ok;
  }

  ok = XmlManager.WriteString(doc, p + ".Info", set.Info, kWarning, kSource, __LINE__) && ok;
  ok = number(p + ".AxisSystem", set.AxisSystem, kWarning, __LINE__) && ok;

  ok = WriteXmlTab(doc, p + ".AlphaMax", table_of(set, AC_Alfa_max)) && ok;
  for (const TABLE_ELEMENT& t : kPrimTables) {
    ok = WriteXmlTab(doc, p + "." + t.name, table_of(set, t.table)) && ok;
  }

  ok = number(p + ".AeroDataType", set.AeroDataType, kError, __LINE__) && ok;

  switch (set.AeroDataType) {
    case 0:
      ok = WriteXmlAeroTable(doc, set, p) && ok;
      ok = WriteXmlCtrlTable(doc, set, p) && ok;
      if (!ok) std::fprintf(stderr, "XML Aero.Tables writing error\n");
      return ok;
    case 1:
      for (const TABLE_ELEMENT& t : kSepCharTables) {
        ok = WriteXmlTab(doc, p + ".SepChar." + t.name, table_of(set, t.table)) && ok;
      }
      for (const TABLE_ELEMENT& t : kSepCharExtraTables) {
        ok = WriteXmlTab(doc, p + ".SepChar." + t.name, table_of(set, t.table)) && ok;
      }
      return ok;
    default:
      std::fprintf(stderr, "XML writing Error: Wrong aero data type (%d) file\n", set.AeroDataType);
      return false;
  }
}

bool TARN_DATA::WriteXmlTab(XML_TB_DOC& doc, const std::string& prefix, const TAB_DATA& tab) {
  const std::string& t = prefix;
  bool ok = XmlManager.WriteDouble(doc, t + ".dim", tab.iDim, kError, kSource, __LINE__);
  if (tab.iDim == 0) return ok;
  if (tab.iDim < 1 || tab.iDim > 3) {
    std::fprintf(stderr, "Wrong size (%d) in aero tab data ( %s )\n", tab.iDim, t.c_str());
    return false;
  }

  // One axis: its count, code and grid as one row.
  auto axis = [&](const char* n_name, const char* par_name, const char* grid_name, int n, int par,
                  const double* grid) {
    bool r = XmlManager.WriteDouble(doc, t + n_name, n, kError, kSource, __LINE__);
    r = XmlManager.WriteDouble(doc, t + par_name, par, kError, kSource, __LINE__) && r;
    return write_matrix(XmlManager, doc, t + grid_name, as_vector(grid, n), 1, n, kError,
                        __LINE__) &&
           r;
  };

  ok = axis(".NX", ".ParX", ".X", tab.NX, tab.ParX, tab.dTab_X) && ok;
  long long value_rows = 1;
  if (tab.iDim >= 2) {
    ok = axis(".NY", ".ParY", ".Y", tab.NY, tab.ParY, tab.dTab_Y) && ok;
    value_rows = tab.NY;
  }
  if (tab.iDim == 3) {
    ok = axis(".NZ", ".ParZ", ".Z", tab.NZ, tab.ParZ, tab.dTab_Z) && ok;
    value_rows *= tab.NZ;
  }
  // Rows over Y (and Z), columns over X: the stored order, X fastest.
  ok = write_matrix(XmlManager, doc, t + ".Values", as_vector(tab.dTab_Val, value_rows * tab.NX),
                    static_cast<int>(value_rows), tab.NX, kError, __LINE__) &&
       ok;
  return ok;
}

bool TARN_DATA::WriteXmlAeroTable(XML_TB_DOC& doc, const AERO_SET& set, const std::string& prefix) {
  const std::string base = prefix + ".Tables.AeroTable.";
  const AERO_TABLE& t = set.AeroTable;
  const int counts[6] = {t.NAlpha, t.NMach, t.Nbeta, t.Nq, t.Np, t.Nr};
  bool ok = true;
  for (int i = 0; i < 6; ++i) {
    ok = XmlManager.WriteDouble(doc, base + kAeroCountNames[i], counts[i], kError, kSource,
                                __LINE__) &&
         ok;
  }
  return write_matrix(XmlManager, doc, base + "Table",
                      as_vector(t.dTable, static_cast<long long>(t.NRows) * t.NCols), t.NRows,
                      t.NCols, kError, __LINE__) &&
         ok;
}

bool TARN_DATA::WriteXmlCtrlTable(XML_TB_DOC& doc, const AERO_SET& set, const std::string& prefix) {
  const std::string base = prefix + ".Tables.CtrlTable.";
  const CTRL_TABLE& t = set.CtrlTable;
  const int counts[5] = {t.NAlpha, t.NMach, t.NElevator, t.NAileron, t.NRudder};  // file order
  bool ok = true;
  for (int i = 0; i < 5; ++i) {
    ok = XmlManager.WriteDouble(doc, base + kCtrlCountNames[i], counts[i], kError, kSource,
                                __LINE__) &&
         ok;
  }
  return write_matrix(XmlManager, doc, base + "Table",
                      as_vector(t.dTable, static_cast<long long>(t.NRows) * t.NCols), t.NRows,
                      t.NCols, kError, __LINE__) &&
         ok;
}
