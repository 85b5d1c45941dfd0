// Aerodynamic set files of the text data folder: the configuration file of
// each set ("aero.cfg", "aero2.cfg") and, in "aero/", the compact matrix
// files ("aero.txt", "ctrl.txt" and their set-2 twins) with the seven table
// files of a set of data type 0. The 29 table files of a set of data type 1
// are read and written by AERO_DATA through the list in the configuration.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"

#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/tarn_data_text_io.h"
#include "aircraft_data/value_sets.h"
#include "foundation/first_fault.h"
#include "foundation/memfun.h"
#include "foundation/paths.h"
#include "foundation/text_io.h"
#include "foundation/text_io_locale.h"
#include "foundation/text_numbers.h"

namespace {

const char* const kDefaultSetNames[2] = {"1-st set", "2-nd set"};

// Largest count a matrix header may give for one grid or section; larger
// (and negative) counts refuse the matrix file.
constexpr int kMaxMatrixCount = 10000;
// Values of one increment line of the configuration file.
constexpr int kIncrementValues = 5;
// The increment status: a whole number (its fraction dropped) that an int
// holds.
constexpr VALUE_SET kIncrementStatusRange = {-2147483647 - 1, 2147483647, "a whole number within -2147483648 .. 2147483647"};
// Longest set name line read (the set keeps the start of it that fits).
constexpr size_t kLongestSetNameLine = 4096;

// Tables of a set of data type 0 read from files of their own: the maximum
// angle of attack and the six alpha-dot / beta-dot derivatives.
struct OWN_TABLE {
  int id;
  const char* file[2];  // set 1, set 2
};
const OWN_TABLE kOwnTables[7] = {
    {AC_Alfa_max, {"alfamax.txt", "alfamax2.txt"}},
    {AC_Cmda_prim, {"Cmda_prim_ma.txt", "Cmda_prim_ma2.txt"}},
    {AC_Czda_prim, {"Czda_prim_ma.txt", "Czda_prim_ma2.txt"}},
    {AC_Cxda_prim, {"Cxda_prim_ma.txt", "Cxda_prim_ma2.txt"}},
    {AC_Cydb_prim, {"Cydb_prim_ma.txt", "Cydb_prim_ma2.txt"}},
    {AC_Cldb_prim, {"Cldb_prim_ma.txt", "Cldb_prim_ma2.txt"}},
    {AC_Cndb_prim, {"Cndb_prim_ma.txt", "Cndb_prim_ma2.txt"}},
};

// Index 0 for set 1, 1 for any other set number (the matrix files follow
// this rule; the configuration files accept only 1 and 2).
int set_index(int n) { return n == 1 ? 0 : 1; }

// A documented value taken for something the file leaves out: a note for
// the load (a batch run prints it) and a line on the error stream.
void note_default(std::vector<std::string>& notes, const std::string& note) {
  fprintf(stderr, "TARN_DATA: %s\n", note.c_str());
  notes.push_back(note);
}

// Name line and axis-system line (lines 15 and 16 of the configuration).
// False after the refusal when the axis system is not wholly a whole number
// within the int range. A file that ends before either takes the default
// (the set's default name; velocity axes) with a note.
bool read_name_and_axis(FILE* f, const std::string& path, AERO_SET& set, int index,
                        std::vector<std::string>& notes) {
  // A name holding a zero byte is refused, never taken as the text before it.
  std::string name;
  const tarn_text::NAME_LINE name_line = tarn_text::read_name_line(f, path, &name, kLongestSetNameLine, "the set name");
  const int name_line_number = last_line_number(f);
  if (name_line == tarn_text::NAME_LINE::Refused) return false;
  const bool named = name_line == tarn_text::NAME_LINE::Read;
  copy_bounded(set.Info, name.empty() ? kDefaultSetNames[index] : name.c_str(), sizeof set.Info);
  // A whole number other than 0 (body axes) is 1 (velocity axes).
  int axis = 1;
  const int converted = named ? scan_values_lf(f, "%d", &axis) : -1;
  if (converted >= 0 && !tarn_text::line_complete(f, path, converted, 1, "axis system")) return false;
  set.AxisSystem = axis == 0 ? 0 : 1;
  if (!named) {
    note_default(notes, path + ": line " + std::to_string(last_line_of_file(f)) +
                            ": the file ends before its name line: the set is named \"" + kDefaultSetNames[index] +
                            "\" and uses velocity axes (axis system 1)");
  } else if (name.empty()) {
    note_default(notes, path + ": line " + std::to_string(name_line_number) +
                            ": the set name line is blank: the set is named \"" + kDefaultSetNames[index] + "\"");
  }
  if (named && converted < 0) {
    note_default(notes, path + ": line " + std::to_string(last_line_of_file(f)) +
                            ": the file ends before its axis-system line: the set uses velocity axes (axis system 1)");
  }
  return true;
}

// A missing optional table is an empty table: its coefficient is 0. Each
// one read from a file that is not there, or that ends before its table,
// gets a note naming the file.
void note_missing_tables(const AERO_DATA& data, const std::string& aero_dir, const int* ids, int n,
                         const char* const* files, std::vector<std::string>& notes) {
  for (int k = 0; k < n; ++k) {
    const TAB_DATA* table = data.AeroChar[ids[k]];
    if (!AERO_DATA::IsOptional(ids[k])) continue;
    const std::string empty = AERO_DATA::ShortName(ids[k]) + std::string(" is an empty table (the coefficient is 0)");
    if (table->iFileMissing) {
      note_default(notes, aero_dir + files[k] + " is missing: " + empty);
    } else if (table->iEndedAtLine >= 0) {
      note_default(notes, aero_dir + files[k] + ": " + TAB_DATA::EndedText(table->iEndedAtLine) + ": " + empty);
    }
  }
}

void write_name_and_axis(FILE* f, const AERO_SET& set) {
  fprintf(f, "#\n# Aero data info\n#\n%s\n", set.Info);
  fprintf(f, "#\n# Axis system ( 0 - body axis system, 1 - velocity axis system )\n#\n%d\n",
          set.AxisSystem);
}

// Counts of a matrix header: none negative, none absurd, and the matrix
// small enough to be held.
bool matrix_counts_ok(const int* counts, int n, int rows, int cols) {
  for (int i = 0; i < n; ++i) {
    if (counts[i] < 0 || counts[i] > kMaxMatrixCount) return false;
  }
  return rows >= 0 && static_cast<int64_t>(rows) * cols <= TAB_DATA::kMaxValues;
}

// Names of the columns of a matrix row, as the files' headers call them.
const char* column_name(const AERO_TABLE&, int c) {
  static const char* const kNames[AT_NCOLS] = {"alpha", "Mach", "beta", "q", "p", "r",
                                               "Cz",    "Cx",   "Cm",   "Cy", "Cl", "Cn"};
  return c >= 0 && c < AT_NCOLS ? kNames[c] : "value";
}
const char* column_name(const CTRL_TABLE&, int c) {
  static const char* const kNames[CT_NCOLS] = {"alpha", "Mach", "elevator", "rudder", "aileron", "Cz",
                                               "Cx",    "Cm",   "Cy",       "Cl",     "Cn"};
  return c >= 0 && c < CT_NCOLS ? kNames[c] : "value";
}

// Reads the rows of one matrix file into dTable; a row's values may run
// over several lines. counts: n ints in the header's order. Returns the rows
// read, or -1 after a message when the header is refused (counts out of
// range, or more numbers than the rest of the file can hold), a value is
// not a number, the file ends before the rows or holds numbers after them.
template <class MATRIX>
int read_matrix_rows(FILE* f, const std::string& path, int* counts, int n, int rows,
                     MATRIX& t) {
  std::string written;
  for (int i = 0; i < n; ++i) written += (i ? " " : "") + std::to_string(counts[i]);
  // Lines that end in a lone CR run together (the header line took the
  // rest of the file): that is the fault, not the counts or the rows.
  const std::string lone_cr = tarn_text::lone_cr_fault(f, path);
  if (!lone_cr.empty()) {
    fprintf(stderr, "TARN_DATA: %s\n", lone_cr.c_str());
    note_data_refusal(lone_cr);
    return -1;
  }
  if (!matrix_counts_ok(counts, n, rows, t.NCols)) {
    // The header is the line just read.
    fprintf(stderr, "TARN_DATA: Wrong matrix counts in %s file\n", path.c_str());
    note_data_refusal(path + ": line " + std::to_string(last_line_number(f)) + ": header counts " + written +
                      " cannot be used (each 0 .. " + std::to_string(kMaxMatrixCount) + ", at most " +
                      std::to_string(TAB_DATA::kMaxValues) + " values in all)");
    return -1;
  }
  const std::string expected = "the header counts " + written + " give " + std::to_string(rows) + " rows of " +
                               std::to_string(t.NCols) + " values";
  if (static_cast<int64_t>(rows) * t.NCols > max_numbers_left(f)) {
    // The rest of the file cannot hold the rows: refused before they are
    // allocated, at the line where the file ends, with what was due.
    fprintf(stderr, "TARN_DATA: Wrong matrix counts in %s file\n", path.c_str());
    note_data_refusal(path + ": line " + std::to_string(last_line_of_file(f)) +
                      ": the file ends after this line, before its rows (" + expected + ")");
    return -1;
  }
  auto refuse = [&path](int line, const std::string& what) {
    fprintf(stderr, "Wrong data file %s (line %d)\n", path.c_str(), line);
    note_data_refusal(path + ": line " + std::to_string(line) + ": " + what);
    return -1;
  };
  t.NRows = rows;
  t.dTable = new double[static_cast<size_t>(rows) * t.NCols]();
  double* dTempV = new double[t.NCols]();
  TABLE_ROWS lines(f, true);
  int read = rows;
  for (int r = 0; r < rows && read >= 0; ++r) {
    const int converted = lines.Row(dTempV, t.NCols, 1.0);
    const std::string row = "row " + std::to_string(r + 1);
    if (converted >= t.NCols && lines.RunsOn()) {
      read = refuse(lines.RowFirstLine(), row + " does not end with its line: line " + std::to_string(lines.Line()) +
                                              " holds another number after its " + std::to_string(t.NCols) +
                                              " values (a value missing or one too many; " + expected + ")");
      break;
    }
    if (converted < t.NCols) {
      if (*scan_number_fault()) {
        read = refuse(lines.Line(), row + " " + scan_number_fault());
      } else if (lines.StoppedAtRemark()) {
        read = refuse(lines.Line(), row + ": the line holds " + std::to_string(converted) + " of its " +
                                        std::to_string(t.NCols) + " values");
      } else {
        read = refuse(lines.Line(), row + ": " +
                                        (converted == 0 ? std::string("missing, the file ends before it")
                                                        : "the file ends after " + std::to_string(converted) +
                                                              " of its " + std::to_string(t.NCols) + " values") +
                                        " (" + expected + ")");
      }
      break;
    }
    // A value that is not a number (or beyond the data bound) is refused
    // here, where its line is known, not later in a table built from it.
    for (int c = 0; c < t.NCols; ++c) {
      if (data_value_ok(dTempV[c])) continue;
      read = refuse(lines.Line(), "row " + std::to_string(r + 1) + ", " + column_name(t, c) + " (value " +
                                      std::to_string(c + 1) + ") is " + FIRST_FAULT::Number(dTempV[c]) +
                                      ": not a finite number within the data bound");
      break;
    }
    if (read < 0) break;
    memcpy(t.dTable + static_cast<size_t>(r) * t.NCols, dTempV, sizeof(double) * t.NCols);
  }
  if (read >= 0) {
    // A matrix holds exactly its header's rows.
    int left_line = 0;
    std::string left_word;
    const long long left = lines.NumbersLeft(&left_line, &left_word);
    if (left > 0) {
      read = refuse(left_line, left_word + " stands after the last row: the file holds " + std::to_string(left) +
                                   (left == 1 ? " number" : " numbers") + " more than the header gives (" +
                                   expected + ")");
    }
  }
  delete_tab(dTempV, "dTempV");
  return read;
}

// Header counts: one line of n integers (5 or 6). False after the wrong
// data file line when it holds fewer.
bool scan_counts(FILE* f, const std::string& path, int* c, int n) {
  const int converted = n == 6 ? scan_values_lf(f, "%d %d %d %d %d %d", &c[0], &c[1], &c[2],
                                                  &c[3], &c[4], &c[5])
                               : scan_values_lf(f, "%d %d %d %d %d", &c[0], &c[1], &c[2],
                                                  &c[3], &c[4]);
  return tarn_text::line_complete(f, path, converted, n, "header counts:");
}

// Grids of one matrix: column 0 of the first NAlpha rows, column 1 of every
// NAlpha-th row (rows missing from the table give 0).
template <class MATRIX>
void extract_grids(MATRIX& t, const std::string& prefix) {
  delete_tab(t.dAlphaT, (prefix + ".dAlphaT").c_str());
  delete_tab(t.dMachT, (prefix + ".dMachT").c_str());
  if (!t.dTable || t.NAlpha < 0 || t.NMach < 0) return;
  t.dAlphaT = new double[t.NAlpha > 0 ? t.NAlpha : 1]();
  t.dMachT = new double[t.NMach > 0 ? t.NMach : 1]();
  for (int a = 0; a < t.NAlpha; ++a) {
    if (a < t.NRows) t.dAlphaT[a] = t.dTable[static_cast<size_t>(a) * t.NCols + 0];
  }
  for (int m = 0; m < t.NMach; ++m) {
    const int64_t row = static_cast<int64_t>(m) * t.NAlpha;
    if (row < t.NRows) t.dMachT[m] = t.dTable[row * t.NCols + 1];
  }
}

template <class MATRIX>
void write_matrix_rows(FILE* f, const MATRIX& t) {
  if (!t.dTable) return;
  for (int r = 0; r < t.NRows; ++r) {
    for (int c = 0; c < t.NCols; ++c) fprintf(f, "%f  ", t.dTable[static_cast<size_t>(r) * t.NCols + c]);
    fprintf(f, "\n");
  }
}

}  // namespace

using tarn_text::open_read;
using tarn_text::write_file;

// ------------------------------------------------------------ reading

int TARN_DATA::ReadAero(int n) {
  if (n != 1 && n != 2) {
    fprintf(stderr, "TARN_DATA: Wrong aero set (%d)\n", n);
    return -1;
  }
  const int index = n - 1;
  AERO_SET& set = Airplane.Aero[index];
  const std::string folder(cDataDir);
  const std::string aero_dir = folder + "aero/";
  const std::string cfg_path = folder + (n == 1 ? "aero.cfg" : "aero2.cfg");
  std::string why;
  // Without "aero2.cfg" the aircraft simply has one set.
  FILE* f = open_read(cfg_path, &why, n == 2);
  if (!f) {
    if (n == 2 && why == tarn_text::kMissing) return kAeroSetAbsent;
    note_data_refusal(cfg_path + ": " + why);
    return -1;
  }

  // Each value line on its own; one short of its values refuses the set.
  auto short_line = [&](int converted, int expected, const char* field = nullptr) {
    if (tarn_text::line_complete(f, cfg_path, converted, expected, field)) return false;
    fclose(f);
    return true;
  };
  // A reference value that is not a number, infinite or beyond the data
  // bound is refused here, at its own line, not later by the aircraft check.
  // first: the place of v[0] among the values of the line just read.
  auto not_finite = [&](const char* field, const double* v, int n, int first = 0) {
    for (int k = 0; k < n; ++k) {
      if (data_value_ok(v[k])) continue;
      const int at = value_line(f, first + k);
      const int line = at > 0 ? at : last_line_number(f);
      fprintf(stderr, "Wrong data file %s (line %d)\n", cfg_path.c_str(), line);
      note_data_refusal(cfg_path + ": line " + std::to_string(line) + ": " + field +
                        (n > 1 ? " (value " + std::to_string(k + 1) + ")" : std::string()) + " is " +
                        FIRST_FAULT::Number(v[k]) + ": not a finite number within the data bound");
      fclose(f);
      return true;
    }
    return false;
  };
  // A code outside its set, refused at the line just read.
  auto outside = [&](const char* field, const std::string& written, const VALUE_SET& codes) {
    const int line = last_line_number(f);
    fprintf(stderr, "Wrong data file %s (line %d)\n", cfg_path.c_str(), line);
    note_data_refusal(cfg_path + ": line " + std::to_string(line) + ": " +
                      value_sets::outside_set(field, written, codes));
    fclose(f);
    return true;
  };
  // A reference area or length that is not positive cannot be used: the
  // set is refused at its line (a second set then leaves the first).
  auto not_positive = [&](const char* field, double v) {
    if (v > 0) return false;
    const int line = last_line_number(f);
    fprintf(stderr, "Wrong data file %s (line %d)\n", cfg_path.c_str(), line);
    note_data_refusal(cfg_path + ": line " + std::to_string(line) + ": " + field + " is " + FIRST_FAULT::Number(v) +
                      ": it must be positive");
    fclose(f);
    return true;
  };
  if (short_line(scan_values_lf(f, "%lf", &set.S), 1, "wing area S") || not_finite("wing area S", &set.S, 1) ||
      not_positive("wing area S", set.S) ||
      short_line(scan_values_lf(f, "%lf", &set.MAC), 1, "mean aerodynamic chord") ||
      not_finite("mean aerodynamic chord", &set.MAC, 1) || not_positive("mean aerodynamic chord", set.MAC) ||
      short_line(scan_values_lf(f, "%lf", &set.B), 1, "wing span B") || not_finite("wing span B", &set.B, 1) ||
      not_positive("wing span B", set.B))
    return -1;
  for (int r = 0; r < DEL_COEFF::COUNT; ++r) {
    double v[kIncrementValues] = {};
    const std::string increment = "coefficient increment " + std::to_string(r + 1);
    if (short_line(read_values_lf(f, v, kIncrementValues, 1.0), kIncrementValues, increment.c_str())) return -1;
    if (not_finite(increment.c_str(), v, kIncrementValues)) return -1;
    // The status is written as an integer; a fraction is dropped (1.9 is
    // 1). The aerodynamic model carries it without consulting it, so any
    // whole number within the int range is taken.
    const double status = std::trunc(v[0]);
    if (!(status >= kIncrementStatusRange.first && status <= kIncrementStatusRange.last)) {
      char written[32] = {};
      const std::to_chars_result shown = std::to_chars(written, written + sizeof written - 1, v[0]);
      *shown.ptr = '\0';
      if (outside((increment + " status").c_str(), written, kIncrementStatusRange)) return -1;
    }
    set.DelCoeff.Status[r] = static_cast<int>(status);
    for (int k = 0; k < 4; ++k) set.DelCoeff.Coeff[r][k] = v[k + 1];
  }
  if (short_line(scan_values_lf(f, "%d", &set.GEffect.Status), 1, "ground effect flag")) return -1;
  if (!value_sets::in_set(value_sets::kGroundEffect, set.GEffect.Status)) {
    // A flag other than 0 or 1 has no parameter line and is 0 (off), as in
    // the XML file, with a note of the value taken (on the error stream too).
    const int line = last_line_number(f);
    note_default(sLoadNotes, cfg_path + ": line " + std::to_string(line) + ": " +
                                 value_sets::outside_set("ground effect flag", std::to_string(set.GEffect.Status),
                                                         value_sets::kGroundEffect) +
                                 ": the ground effect is off (0)");
    set.GEffect.Status = 0;
  }
  if (set.GEffect.Status == 1) {
    if (short_line(scan_values_lf(f, "%lf %lf", &set.GEffect.H, &set.GEffect.DelCLift), 2,
                   "ground effect parameters (H DelCLift)") ||
        not_finite("ground effect height", &set.GEffect.H, 1) ||
        not_finite("ground effect lift increment", &set.GEffect.DelCLift, 1, 1))
      return -1;
  }
  if (short_line(scan_values_lf(f, "%d", &set.AeroDataType), 1, "aero data flag")) return -1;
  const int aero_type_line = last_line_number(f);

  if (set.AeroDataType == 1) {
    skip_comments_lf(f);
    const int result = set.AeroData.Read(f, aero_dir.c_str(), cfg_path.c_str());
    const bool axis_ok = result == 0 && read_name_and_axis(f, cfg_path, set, index, sLoadNotes);
    fclose(f);
    if (!axis_ok) return -1;
    int ids[AC_COUNT];
    const char* files[AC_COUNT];
    for (int id = 0; id < AC_COUNT; ++id) {
      ids[id] = id;
      files[id] = set.AeroData.cAeroCharFile[id];
    }
    note_missing_tables(set.AeroData, aero_dir, ids, AC_COUNT, files, sLoadNotes);
    return 0;
  }
  if (set.AeroDataType != 0) {
    fprintf(stderr, "Wrong aero data flag (%d)\n", set.AeroDataType);
    note_data_refusal(cfg_path + ": line " + std::to_string(aero_type_line) + ": " +
                      value_sets::outside_set("aero data flag", std::to_string(set.AeroDataType),
                                              value_sets::kAeroDataType));
    fclose(f);
    return 1;
  }
  const bool axis_ok = read_name_and_axis(f, cfg_path, set, index, sLoadNotes);
  fclose(f);
  if (!axis_ok) return -1;

  // The matrices are about to be replaced: the characteristic set must not
  // keep pointing at the old ones.
  set.AeroCharSet.Detach();
  TAB_DATA* alfa_max = set.AeroData.AeroChar[AC_Alfa_max];
  if (alfa_max->Read(aero_dir.c_str(), kOwnTables[0].file[index], 1.0) != 0) return -1;
  if (alfa_max->iDim == 0) {
    note_data_refusal(aero_dir + kOwnTables[0].file[index] + ": " + AERO_DATA::RequiredEmptyText(*alfa_max));
    return -1;
  }
  // The derivative tables may be missing, but one that is there must be usable.
  for (int t = 1; t < 7; ++t) {
    if (set.AeroData.AeroChar[kOwnTables[t].id]->Read(aero_dir.c_str(), kOwnTables[t].file[index], 1.0) != 0)
      return -1;
  }
  {
    int ids[6];
    const char* files[6];
    for (int t = 1; t < 7; ++t) {
      ids[t - 1] = kOwnTables[t].id;
      files[t - 1] = kOwnTables[t].file[index];
    }
    note_missing_tables(set.AeroData, aero_dir, ids, 6, files, sLoadNotes);
  }
  if (ReadAeroTable(aero_dir.c_str(), n) != 0 || ReadCtrlTable(aero_dir.c_str(), n) != 0) return -1;
  ExtractGrids(set);
  // A matrix that breaks its layout (no grid node, a section of fewer than
  // two planes) would build no tables: the set is refused, naming the file.
  const std::string aero_file = aero_dir + (index == 0 ? "aero.txt" : "aero2.txt");
  const std::string ctrl_file = aero_dir + (index == 0 ? "ctrl.txt" : "ctrl2.txt");
  if (check_aero_table(set.AeroTable, aero_file.c_str()) != 0 ||
      check_ctrl_table(set.CtrlTable, ctrl_file.c_str()) != 0) {
    return -1;
  }
  if (set.AeroData.BuildTables(set.MAC, set.B, set.AeroTable, set.CtrlTable) != 0) {
    note_data_refusal(aero_file + ": no coefficient tables can be built from it and " + ctrl_file);
    return -1;
  }
  set.AeroCharSet.Build(set.AeroTable, set.CtrlTable, set.Info);
  if (set.AeroCharSet.iBuilt != 1) {
    note_data_refusal(aero_file + ": no characteristic tables can be built from it and " + ctrl_file);
    return -1;
  }
  return 0;
}

int TARN_DATA::ReadAeroTable(const char* aero_dir, int n) {
  const int index = set_index(n);
  AERO_TABLE& t = Airplane.Aero[index].AeroTable;
  const std::string path =
      std::string(aero_dir ? aero_dir : "") + (index == 0 ? "aero.txt" : "aero2.txt");
  std::string why;
  FILE* f = open_read(path, &why);
  if (!f) {
    note_data_refusal(path + ": " + why);
    return -1;
  }
  int c[6] = {};
  const bool counted = scan_counts(f, path, c, 6);
  delete_tab(t.dTable, index == 0 ? "Root.Aero.AeroTable.dTable" : "Root.Aero2.AeroTable.dTable");
  t.NCols = AT_NCOLS;
  t.NRows = 0;
  const int read =
      counted ? read_matrix_rows(f, path, c, 6, aero_table_rows(c[0], c[1], c[2], c[3], c[4], c[5]), t)
              : -1;
  fclose(f);
  if (read < 0) {
    t.NAlpha = t.NMach = t.Nbeta = t.Nq = t.Np = t.Nr = t.NRows = 0;
    return -1;
  }
  t.NAlpha = c[0];
  t.NMach = c[1];
  t.Nbeta = c[2];
  t.Nq = c[3];
  t.Np = c[4];
  t.Nr = c[5];
  return 0;
}

int TARN_DATA::ReadCtrlTable(const char* aero_dir, int n) {
  const int index = set_index(n);
  CTRL_TABLE& t = Airplane.Aero[index].CtrlTable;
  const std::string path =
      std::string(aero_dir ? aero_dir : "") + (index == 0 ? "ctrl.txt" : "ctrl2.txt");
  std::string why;
  FILE* f = open_read(path, &why);
  if (!f) {
    note_data_refusal(path + ": " + why);
    return -1;
  }
  int c[5] = {};
  const bool counted = scan_counts(f, path, c, 5);
  delete_tab(t.dTable, index == 0 ? "Root.Aero.CtrlTable.dTable" : "Root.Aero2.CtrlTable.dTable");
  t.NCols = CT_NCOLS;
  t.NRows = 0;
  const int read =
      counted ? read_matrix_rows(f, path, c, 5, ctrl_table_rows(c[0], c[1], c[2], c[3], c[4]), t) : -1;
  fclose(f);
  if (read < 0) {
    t.NAlpha = t.NMach = t.NElevator = t.NRudder = t.NAileron = t.NRows = 0;
    return -1;
  }
  t.NAlpha = c[0];
  t.NMach = c[1];
  t.NElevator = c[2];
  t.NRudder = c[3];
  t.NAileron = c[4];
  return 0;
}

void TARN_DATA::ExtractGrids(AERO_SET& set) {
  const std::string prefix = (&set == &Airplane.Aero[1]) ? "Root.Aero2" : "Root.Aero";
  extract_grids(set.AeroTable, prefix + ".AeroTable");
  extract_grids(set.CtrlTable, prefix + ".CtrlTable");
}

int TARN_DATA::ReadSecondAeroSet() {
  sAero2Refusal.clear();
  // The set's own reason, kept apart from the refusal of the aircraft.
  const std::string before = data_refusal();
  clear_data_refusal();
  const size_t notes_before = sLoadNotes.size();
  const int set2 = ReadAero(2);
  Airplane.iAero2 = set2 == 0 ? 1 : 0;
  // The notes of a set that is not used are not the aircraft's.
  if (set2 != 0) sLoadNotes.resize(notes_before);
  if (set2 != 0 && set2 != kAeroSetAbsent) {
    // A set that is named but cannot be read never fails the aircraft: it
    // keeps its first set, and the reason is kept for the load to show.
    sAero2Refusal = data_refusal().empty()
                        ? std::string(cDataDir) + "aero2.cfg: the set cannot be read"
                        : data_refusal();
    fprintf(stderr, "TARN_DATA: the second aerodynamic set cannot be used (%s); the aircraft keeps its first set only\n",
            sAero2Refusal.c_str());
  }
  clear_data_refusal();
  if (!before.empty()) note_data_refusal(before);
  return set2;
}

int TARN_DATA::ReadAeroSets() {
  const int set1 = ReadAero(1);
  ReadSecondAeroSet();
  return set1;
}

// ------------------------------------------------------------ writing

int TARN_DATA::WriteAero(const char* folder, int n) {
  sWriteError.clear();
  if (iReadAero != 1) {
    fprintf(stderr, "Can not write aero data. Read flag = %d\n", iReadAero);
    return -1;
  }
  if (n != 1 && n != 2) {
    fprintf(stderr, "Can not write %d aero data set\n", n);
    return -1;
  }
  const int index = n - 1;
  AERO_SET& set = Airplane.Aero[index];
  const std::string base(folder ? folder : "");
  const std::string aero_dir = base + "aero/";
  // Data type 1: the 29 tables are written first and the list that names
  // them then goes into the configuration file, which is thus only
  // replaced when every table was written.
  std::string list;
  if (set.AeroDataType == 1) {
    char* bytes = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&bytes, &size);
    if (!memory) {
      sWriteError = base + (n == 1 ? "aero.cfg" : "aero2.cfg") + ": " + strerror(errno);
      return -1;
    }
    const bool tables = set.AeroData.Write(memory, aero_dir.c_str(), n, &sWriteError);
    fclose(memory);
    list.assign(bytes ? bytes : "", size);
    free(bytes);
    if (!tables) return -1;
  }
  const bool written = write_file(base + (n == 1 ? "aero.cfg" : "aero2.cfg"), [&set, &list](FILE* f) {
    C_NUMERIC_SCOPE numeric;
    fprintf(f, "#\n# Aero data configuration file\n#\n");
    fprintf(f, "\t%f\t# wing area [m^2]\n", set.S);
    fprintf(f, "\t%f\t# mean aerodynamic chord [m]\n", set.MAC);
    fprintf(f, "\t%f\t# wing span [m]\n", set.B);
    fprintf(f, "#\n# coefficients increments due to flaps, air brake, landing gear\n");
    fprintf(f, "# status, cx, cz, cm, deflection range (eg. angle)\n#\n");
    for (int r = 0; r < DEL_COEFF::COUNT; ++r) {
      fprintf(f, "%d  ", set.DelCoeff.Status[r]);
      for (int k = 0; k < 4; ++k) fprintf(f, "%f  ", set.DelCoeff.Coeff[r][k]);
      fprintf(f, "\n");
    }
    fprintf(f, "#\n\t%d\t# Ground effect flag\n", set.GEffect.Status);
    if (set.GEffect.Status == 1) {
      fprintf(f,
              "#\n#\tground effect parameters: H - boundary layer height, max. Cz increment\n#\n");
      fprintf(f, "%8.3f %f\n", set.GEffect.H, set.GEffect.DelCLift);
    }
    fprintf(f, "#\n#\taero data flag\n");
    fprintf(f,
            "# ( 0 - aero.txt, ctrl.txt, Cmda_prim_ma.txt, Czda_prim_ma.txt, Cxda_prim_ma.txt, "
            "Cydb_prim_ma.txt, Cldb_prim_ma.txt, Cndb_prim_ma.txt and Alfa_max_ma.txt files\n");
    fprintf(f, "#   1 - one file for each aero coefficient )\n#\n");
    fprintf(f, "\t%d\n", set.AeroDataType);
    if (set.AeroDataType == 1) fwrite(list.data(), 1, list.size(), f);
    // A file of an unknown data type ends after its data-type line.
    if (set.AeroDataType == 0 || set.AeroDataType == 1) write_name_and_axis(f, set);
  }, &sWriteError);
  if (!written) return -1;
  if (set.AeroDataType == 1) return 0;
  if (set.AeroDataType != 0) {
    fprintf(stdout, "Wrong aero data flag (%d)\n", set.AeroDataType);
    return -1;
  }
  for (const OWN_TABLE& t : kOwnTables) {
    if (!set.AeroData.AeroChar[t.id]->Write(aero_dir.c_str(), t.file[index], &sWriteError)) return -1;
  }
  if (!WriteAeroTable(aero_dir.c_str(), n) || !WriteCtrlTable(aero_dir.c_str(), n)) return -1;
  return 0;
}

bool TARN_DATA::WriteAeroTable(const char* aero_dir, int n) {
  sWriteError.clear();
  const int index = set_index(n);
  const AERO_TABLE& t = Airplane.Aero[index].AeroTable;
  return write_file(std::string(aero_dir ? aero_dir : "") + (index == 0 ? "aero.txt" : "aero2.txt"), [&t](FILE* f) {
    C_NUMERIC_SCOPE numeric;
    fprintf(f, "%d %d %d %d %d %d\t# N_alpha  N_Ma  N_beta  N_q  N_p  N_r\n", t.NAlpha, t.NMach, t.Nbeta, t.Nq,
            t.Np, t.Nr);
    write_matrix_rows(f, t);
  }, &sWriteError);
}

bool TARN_DATA::WriteCtrlTable(const char* aero_dir, int n) {
  sWriteError.clear();
  const int index = set_index(n);
  const CTRL_TABLE& t = Airplane.Aero[index].CtrlTable;
  return write_file(std::string(aero_dir ? aero_dir : "") + (index == 0 ? "ctrl.txt" : "ctrl2.txt"), [&t](FILE* f) {
    C_NUMERIC_SCOPE numeric;
    fprintf(f, "%d %d %d %d %d\t# N_alpha  N_Ma  N_elev  N_rud  N_ail\n", t.NAlpha, t.NMach, t.NElevator,
            t.NRudder, t.NAileron);
    write_matrix_rows(f, t);
  }, &sWriteError);
}

void TARN_DATA::WriteAeroSets(const char* folder) {
  if (WriteAero(folder, 1) != 0 && !sWriteError.empty()) return;
  if (Airplane.iAero2 == 1) WriteAero(folder, 2);
}

void TARN_DATA::RemoveSecondSetFiles(const char* folder) {
  const std::string base(folder ? folder : "");
  const std::string aero_dir = base + "aero/";
  tarn_text::remove_data_file(base + "aero2.cfg");
  tarn_text::remove_data_file(aero_dir + "aero2.txt");
  tarn_text::remove_data_file(aero_dir + "ctrl2.txt");
  for (const OWN_TABLE& t : kOwnTables) tarn_text::remove_data_file(aero_dir + t.file[1]);
  // The names AERO_DATA::Write gives the tables of a second set ("Cx_2.txt").
  for (int i = 0; i < AC_COUNT; ++i) tarn_text::remove_data_file(aero_dir + AERO_DATA::ShortName(i) + "_2.txt");
}
