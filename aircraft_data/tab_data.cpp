#include "aircraft_data/tab_data.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/value_sets.h"
#include "foundation/interpolation.h"
#include "foundation/paths.h"
#include "foundation/scalar_helpers.h"
#include "foundation/text_io.h"
#include "foundation/text_numbers.h"
#include "foundation/text_io_locale.h"

namespace {

const char* const kFlightVarNames[kFlightVarCount] = {
    "Mach",
    "True Air Speed",
    "Air density",
    "Altitude",
    "Angle of Attack [deg]",
    "Angle of Attack [rad]",
    "Sideslip angle [deg]",
    "Sideslip angle [rad]",
    "Roll rate [deg:s]",
    "Roll rate [rad:s]",
    "Pitch rate [deg:s]",
    "Pitch rate [rad:s]",
    "Yaw rate [deg:s]",
    "Yaw rate [rad:s]",
    "Elevator deflection [deg]",
    "Elevator deflection [rad]",
    "Rudder deflection [deg]",
    "Rudder deflection [rad]",
    "Aileron deflection [deg]",
    "Aileron deflection [rad]",
};

const char* const kFlightVarAbbrevs[kFlightVarCount] = {
    "Ma",    "TAS",   "Rho", "Alt", "Alpha", "Alpha", "Beta", "Beta", "Roll", "Roll",
    "Pitch", "Pitch", "Yaw", "Yaw", "DH",    "DH",    "DV",   "DV",   "DA",   "DA",
};

// Format of every grid node and value in a table file.
const char* const kNumberFormat = "%10.5lf";

// A count read from a file or given to Build is usable when it is at least 1
// and the whole table stays within TAB_DATA::kMaxValues values.
bool counts_usable(int dim, int nx, int ny, int nz) {
  const int n[3] = {nx, ny, nz};
  int64_t total = 1;
  for (int axis = 0; axis < dim; ++axis) {
    if (n[axis] < 1 || n[axis] > TAB_DATA::kMaxValues) return false;
    total *= n[axis];
    if (total > TAB_DATA::kMaxValues) return false;
  }
  return true;
}

double* copy_of(const double* src, int n, double scale) {
  double* dst = new double[n];
  for (int i = 0; i < n; ++i) dst[i] = src[i] * scale;
  return dst;
}

void write_numbers(FILE* f, const double* v, int n) {
  for (int i = 0; i < n; ++i) {
    fprintf(f, kNumberFormat, v[i]);
    fputc('\t', f);
  }
}

}  // namespace

const char* flight_var_name(int code) {
  return (code >= 0 && code < kFlightVarCount) ? kFlightVarNames[code] : nullptr;
}

const char* flight_var_abbrev(int code) {
  return (code >= 0 && code < kFlightVarCount) ? kFlightVarAbbrevs[code] : nullptr;
}

int INTERP_OPTIONS::FlagIndex(int code) {
  if (code >= 0 && code < kFlightVarCount) return kFlagBase + code;
  if (code >= kCtrlCodeFirst && code <= kCtrlCodeLast)
    return kCtrlFlagBase + (code - kCtrlCodeFirst);
  return -1;
}

// ------------------------------------------------------------ life cycle

TAB_DATA::~TAB_DATA() { DeleteTabs(); }

void TAB_DATA::DeleteTabs() {
  delete_tab(dTab_Val, "dTab_Val");
  delete_tab(dTab_X, "dTab_X");
  delete_tab(dTab_Y, "dTab_Y");
  delete_tab(dTab_Z, "dTab_Z");
  iDim = 0;
  NX = NY = NZ = 0;
  iDataOK = 0;
  ParX = ParY = ParZ = FV_NONE;
  iExtr[0] = iExtr[1] = iExtr[2] = 1;
  Revise();
}

void TAB_DATA::Build(int dim, const int par[3], const double* val, double scale, const double* x,
                     int nx, const double* y, int ny, const double* z, int nz) {
  Revise();
  if (dim < 1 || dim > 3) {
    fprintf(stderr, "TAB_DATA: Wrong tab dim (iDim = %d)\n", dim);
    iDataOK = 0;
    return;
  }
  const double* grids[3] = {x, y, z};
  bool arrays_given = val != nullptr && par != nullptr;
  for (int axis = 0; axis < dim; ++axis) arrays_given = arrays_given && grids[axis] != nullptr;
  if (!arrays_given || !counts_usable(dim, nx, ny, nz)) {
    fprintf(stderr, "TAB_DATA: Wrong tab size (iDim = %d, NX = %d, NY = %d, NZ = %d)\n", dim, nx,
            ny, nz);
    iDim = 0;
    iDataOK = 0;
    return;
  }
  NX = nx;
  ParX = par[0];
  dTab_X = copy_of(x, nx, 1.0);
  int total = nx;
  if (dim >= 2) {
    NY = ny;
    ParY = par[1];
    dTab_Y = copy_of(y, ny, 1.0);
    total *= ny;
  }
  if (dim == 3) {
    NZ = nz;
    ParZ = par[2];
    dTab_Z = copy_of(z, nz, 1.0);
    total *= nz;
  }
  dTab_Val = copy_of(val, total, scale);
}

void TAB_DATA::Set(int dim, const int par[3], const double* val, double scale, const double* x,
                   int nx, const double* y, int ny, const double* z, int nz) {
  DeleteTabs();
  iDataOK = 1;
  iDim = dim;
  if (dim != 0) Build(dim, par, val, scale, x, nx, y, ny, z, nz);
}

void TAB_DATA::Copy(const TAB_DATA& other) {
  if (&other == this) return;
  switch (other.iDim) {
    case 0:
      return;
    case 1:
    case 2:
    case 3: {
      const int par[3] = {other.ParX, other.iDim >= 2 ? other.ParY : FV_NONE,
                          other.iDim == 3 ? other.ParZ : FV_NONE};
      Set(other.iDim, par, other.dTab_Val, 1.0, other.dTab_X, other.NX, other.dTab_Y, other.NY,
          other.dTab_Z, other.NZ);
      return;
    }
    default:
      fprintf(stderr, "TAB_DATA: Copying error! Dim= %d\n", other.iDim);
      return;
  }
}

// ---------------------------------------------------------------- reading

int TAB_DATA::ReadBody(FILE* f, double scale) {
  BODY_FAULT fault;
  return ReadBodyReporting(f, scale, &fault, value_sets::kFlightVariableCode, false);
}

namespace {

// Numbers a body of these counts holds after its count lines: every plane of
// a 3-D body repeats its Z node, the X row and the Y column.
int64_t body_numbers(int dim, int nx, int ny, int nz) {
  const int64_t x = nx;
  if (dim == 1) return 2 * x;
  const int64_t plane = x + static_cast<int64_t>(ny) * (x + 1);
  return dim == 2 ? plane : static_cast<int64_t>(nz) * (1 + plane);
}

// A grid is usable when every node is finite and within the data bound and
// the nodes are strictly ascending or strictly descending; otherwise the
// lookups would divide by zero or answer from the wrong interval.
const char* grid_fault(const double* g, int n, long long* index) {
  for (int i = 0; i < n; ++i) {
    if (!data_value_ok(g[i])) {
      *index = i;
      return std::isfinite(g[i]) ? "a node beyond the data bound (magnitude at most 1e12)" : "a node that is not finite";
    }
  }
  if (n < 2) return nullptr;
  const bool ascending = g[1] > g[0];
  for (int i = 1; i < n; ++i) {
    if (ascending ? !(g[i] > g[i - 1]) : !(g[i] < g[i - 1])) {
      *index = i;
      return "nodes neither strictly ascending nor strictly descending";
    }
  }
  return nullptr;
}

}  // namespace

const char* TAB_DATA::ContentFault(char* axis, long long* index) const {
  *axis = 0;
  *index = 0;
  if (iDim < 1 || iDim > 3) return nullptr;
  const double* grids[3] = {dTab_X, dTab_Y, dTab_Z};
  const int counts[3] = {NX, NY, NZ};
  long long values = 1;
  for (int a = 0; a < iDim; ++a) {
    if (!grids[a] || counts[a] < 1) {
      *axis = "XYZ"[a];
      return "no nodes";
    }
    if (const char* what = grid_fault(grids[a], counts[a], index)) {
      *axis = "XYZ"[a];
      return what;
    }
    values *= counts[a];
  }
  if (!dTab_Val) {
    *axis = 'V';
    return "missing";
  }
  for (long long i = 0; i < values; ++i) {
    if (!data_value_ok(dTab_Val[i])) {
      *axis = 'V';
      *index = i;
      return "not finite or beyond the data bound (magnitude at most 1e12)";
    }
  }
  return nullptr;
}

int TAB_DATA::ReadBodyReporting(FILE* f, double scale, BODY_FAULT* fault, const VALUE_SET& codes,
                                 bool whole_file) {
  DeleteTabs();
  *fault = BODY_FAULT();
  // The count lines are value lines (their values may run over lines and
  // end with their line): a count, code or value that is not wholly a
  // number, a line short of its values or followed by another number,
  // refuse the table at that line with its field.
  auto line_refused = [f, fault](int converted, int expected, const std::string& field) {
    if (converted >= expected && !*scan_number_fault()) return false;
    fault->line = fault_line(f);
    if (*scan_number_fault()) {
      fault->field = field;
      fault->number_fault = scan_number_fault();
      return true;
    }
    fault->field = field + ":";
    fault->number_fault = converted < 0 ? "missing, the file ends before it"
                                        : "the line holds " + std::to_string(converted) + " of its " +
                                              std::to_string(expected) + " values";
    return true;
  };
  // A file that holds no value line at all is an empty table, as one whose
  // dimension is 0.
  const int dim_read = scan_values(f, "%d", &iDim);
  if (dim_read < 0) {
    iDim = 0;
    fault->ended_before_table = true;
    fault->line = last_line_number(f);
    return 0;
  }
  if (line_refused(dim_read, 1, "dimension")) {
    iDim = 0;
    return -1;
  }
  fault->dim = iDim;
  if (iDim == 0) return 0;
  if (iDim < 0 || iDim > 3) {
    fault->field = "dimension";
    fault->number_fault = std::to_string(iDim) + " is not 0, 1, 2 or 3";
    fault->line = last_line_number(f);
    return -1;
  }

  int nx = 0, ny = 0, nz = 0;
  bool header_ok = true;
  const char* const code_names[3] = {"ParX", "ParY", "ParZ"};
  // Every used axis takes its argument from the flight-variable vector by
  // its code: a code outside the set would look up nothing.
  auto codes_refused = [&](const int* axis_codes) {
    for (int a = 0; a < iDim; ++a) {
      if (value_sets::in_set(codes, axis_codes[a])) continue;
      fault->line = last_line_number(f);
      fault->field = std::string("parameter code ") + code_names[a];
      fault->number_fault = std::to_string(axis_codes[a]) + " is not " + value_sets::set_text(codes);
      return true;
    }
    return false;
  };
  if (iDim == 1) {
    header_ok = !line_refused(scan_values(f, "%d", &ParX), 1, "parameter code (ParX)");
  } else if (iDim == 2) {
    header_ok = !line_refused(scan_values(f, "%d %d", &ParY, &ParX), 2, "parameter codes (ParY ParX)");
  } else {
    header_ok = !line_refused(scan_values(f, "%d %d %d", &ParZ, &ParY, &ParX), 3,
                              "parameter codes (ParZ ParY ParX)");
  }
  if (header_ok) {
    const int axis_codes[3] = {ParX, ParY, ParZ};
    header_ok = !codes_refused(axis_codes);
  }
  if (header_ok) {
    if (iDim == 1) {
      header_ok = !line_refused(scan_values(f, "%d", &nx), 1, "count (NX)");
    } else if (iDim == 2) {
      header_ok = !line_refused(scan_values(f, "%d %d", &ny, &nx), 2, "counts (NY NX)");
    } else {
      header_ok = !line_refused(scan_values(f, "%d %d %d", &nz, &ny, &nx), 3, "counts (NZ NY NX)");
    }
  }
  if (!header_ok) {
    DeleteTabs();
    return -1;
  }
  const int dim = iDim;
  // The counts as the line gives them, in its order.
  const int in_file[3][3] = {{nx, 0, 0}, {ny, nx, 0}, {nz, ny, nx}};
  std::string counts_written;
  for (int a = 0; a < dim; ++a) counts_written += (a ? " " : "") + std::to_string(in_file[dim - 1][a]);
  const std::string counts_field = dim == 1 ? "count (NX)" : dim == 2 ? "counts (NY NX)" : "counts (NZ NY NX)";
  if (!counts_usable(dim, nx, ny, nz)) {
    fault->field = counts_field;
    fault->number_fault = counts_written + " cannot be used (each at least 1, at most " + std::to_string(kMaxValues) +
                          " values in all)";
    fault->line = last_line_number(f);
    DeleteTabs();
    return -1;
  }
  bool complete = true;
  // What the counts give, for a table whose numbers do not match them.
  const std::string expected = "the " + counts_field + " " + counts_written + (dim == 1 ? " gives " : " give ") +
                               std::to_string(body_numbers(dim, nx, ny, nz)) + " numbers after them";
  // No count is taken beyond what the rest of the file can hold: a short
  // file claiming a huge table is refused before anything is allocated, at
  // the line where it ends, with what was due.
  if (body_numbers(dim, nx, ny, nz) > max_numbers_left(f)) {
    fault->line = last_line_of_file(f);
    fault->number_fault = "the file ends after this line, before the numbers its counts give (" + expected + ")";
    complete = false;
  }
  // The first value not finite or beyond the data bound, and the line of
  // its row's last value (the values are checked again, grids first, below).
  long long first_bad = -1;
  int first_bad_line = 0;
  TABLE_ROWS rows(f, false);
  // The first value beyond the data bound as written, with its row and
  // place in it, kept as the rows are read.
  std::string bad_written;
  auto read_row = [&](double* v, int n, double factor, int first_value, double value_scale, const std::string& row) {
    return rows.RowOf(n, [&](std::string_view word, int i) {
      double value = 0;
      if (!word_to_double(word.data(), word.size(), &value)) return false;
      v[i] = value * factor;
      if (bad_written.empty() && i >= first_value && !data_value_ok(v[i] * value_scale))
        bad_written = row + ", value " + std::to_string(i - first_value + 1) + ": " + std::string(word);
      return true;
    });
  };
  auto note_bad_values = [&](const double* v, long long first_index, int n) {
    if (first_bad >= 0) return;
    for (int i = 0; i < n; ++i) {
      if (data_value_ok(v[i])) continue;
      first_bad = first_index + i;
      first_bad_line = rows.Line();
      fault->written = bad_written;
      return;
    }
  };
  // A row of a grid or of values, over as many lines as it takes. A word
  // that is not wholly a number is refused where it stands, a row whose
  // values do not end with a line (short of one, or one too many) at the
  // line it began on, and a file that ends before its values where it ends.
  auto row_refused = [&](int converted, int n, const std::string& field) {
    if (converted >= n && !rows.RunsOn()) return false;
    if (converted >= n) {
      fault->line = rows.RowFirstLine();
      fault->field = field;
      fault->number_fault = "does not end with its line: line " + std::to_string(rows.Line()) +
                            " holds another number after its " + std::to_string(n) +
                            " values (a value missing or one too many; " + expected + ")";
      return true;
    }
    if (*scan_number_fault()) {
      fault->line = rows.Line();
      fault->field = field;
      fault->number_fault = scan_number_fault();
      return true;
    }
    fault->field = field + ":";
    fault->line = rows.Line();
    if (rows.StoppedAtRemark()) {
      // A comment inside a row: the row is short at that line.
      fault->number_fault = "the line holds " + std::to_string(converted) + " of its " + std::to_string(n) + " values";
      return true;
    }
    fault->number_fault = (converted == 0 ? "missing, the file ends before it"
                                          : "the file ends after " + std::to_string(converted) + " of its " +
                                                std::to_string(n) + " values") +
                          " (" + expected + ")";
    return true;
  };
  // The lines of the grids' nodes, for a grid that cannot be searched: the
  // X grid's (of the last plane), each row's Y node, each plane's Z node.
  int x_line = 0;
  std::vector<int> y_lines, z_lines;
  if (complete) {
    // Counts the file can hold may still be more than the memory left: the
    // table is then refused like any other, never the end of the program.
    try {
      NX = nx;
      dTab_X = new double[nx]();
      if (dim == 1) {
        dTab_Val = new double[nx]();
        complete = !row_refused(rows.Row(dTab_X, nx, 1.0), nx, "X grid");
        x_line = rows.RowFirstLine();
        complete = complete && !row_refused(read_row(dTab_Val, nx, scale, 0, 1.0, "values"), nx, "values");
        if (complete) note_bad_values(dTab_Val, 0, nx);
      } else {
        NY = ny;
        NZ = dim == 3 ? nz : 0;
        const int planes = dim == 3 ? nz : 1;
        dTab_Y = new double[ny]();
        y_lines.assign(static_cast<size_t>(ny), 0);
        if (dim == 3) {
          dTab_Z = new double[nz]();
          z_lines.assign(static_cast<size_t>(nz), 0);
        }
        dTab_Val = new double[static_cast<size_t>(nx) * ny * planes]();
        double* dTmp = new double[static_cast<size_t>(nx) + 1]();
        for (int k = 0; k < planes && complete; ++k) {
          const std::string plane_name = dim == 3 ? " of plane " + std::to_string(k + 1) : std::string();
          // The Z node stands on a line of its own (a remark may follow).
          if (dim == 3) {
            const int z = rows.OwnLine(&dTab_Z[k], 1, 1.0);
            if (z < 1) complete = !row_refused(z < 0 ? 0 : z, 1, "Z node" + plane_name);
            z_lines[static_cast<size_t>(k)] = rows.Line();
          }
          complete = complete && !row_refused(rows.Row(dTab_X, nx, 1.0), nx, "X grid" + plane_name);
          x_line = rows.RowFirstLine();
          double* plane = dTab_Val + static_cast<size_t>(nx) * ny * k;
          for (int j = 0; j < ny && complete; ++j) {
            complete = !row_refused(read_row(dTmp, nx + 1, 1.0, 1, scale, "row " + std::to_string(j + 1) + plane_name),
                                    nx + 1,
                                    "row " + std::to_string(j + 1) + plane_name + " (Y node and " +
                                        std::to_string(nx) + " values)");
            dTab_Y[j] = dTmp[0];
            y_lines[static_cast<size_t>(j)] = rows.RowFirstLine();
            for (int i = 0; i < nx; ++i) plane[i + static_cast<size_t>(nx) * j] = dTmp[i + 1] * scale;
            if (complete)
              note_bad_values(plane + static_cast<size_t>(nx) * j,
                              static_cast<long long>(nx) * ny * k + static_cast<long long>(nx) * j, nx);
          }
        }
        delete_tab(dTmp, "dTmp");
      }
    } catch (const std::bad_alloc&) {
      DeleteTabs();
      fault->what = "not enough memory for a table of these counts";
      return -1;
    }
  }
  if (complete && whole_file) {
    // A table holds exactly its counts' numbers: one left after the last
    // row means a count or a row that is not what the file holds.
    int left_line = 0;
    std::string left_word;
    const long long left = rows.NumbersLeft(&left_line, &left_word);
    if (left > 0) {
      fault->line = left_line;
      fault->field = left_word;
      fault->number_fault = "stands after the table's last row: the file holds " + std::to_string(left) +
                            (left == 1 ? " number" : " numbers") + " more than the counts give (" + expected + ")";
      complete = false;
    }
  }
  if (complete) {
    char axis = 0;
    long long index = 0;
    if (const char* what = ContentFault(&axis, &index)) {
      fault->what = what;
      fault->axis = axis;
      fault->index = index;
      if (axis == 'V' && index == first_bad) {
        fault->line = first_bad_line;
      } else {
        fault->written.clear();
      }
      if (axis == 'X') fault->line = x_line;
      if (axis == 'Y' && index >= 0 && static_cast<size_t>(index) < y_lines.size())
        fault->line = y_lines[static_cast<size_t>(index)];
      if (axis == 'Z' && index >= 0 && static_cast<size_t>(index) < z_lines.size())
        fault->line = z_lines[static_cast<size_t>(index)];
      complete = false;
    }
  }
  if (!complete) {
    // A count that cannot be right, a file that ends before its values or
    // holds more, a value that is not a number or a grid that cannot be
    // searched: the table is refused and left empty.
    DeleteTabs();
    return -1;
  }
  return 0;
}

std::string TAB_DATA::EndedText(int last_line) {
  if (last_line <= 0) return "the file is empty: it ends before its table";
  return "line " + std::to_string(last_line) + " (the end of the file): the file ends before its table";
}

void TAB_DATA::ReportBodyFault(const char* path, const BODY_FAULT& fault) {
  fprintf(stderr, "Wrong data file %s (iDim = %d)\n", path, fault.dim);
  std::string note = std::string(path) + ": ";
  if (!fault.number_fault.empty()) {
    const std::string where = "line " + std::to_string(fault.line) + ": " + fault.field + (fault.field.empty() ? "" : " ");
    note_data_refusal(note + where + fault.number_fault);
    fprintf(stderr, "TAB_DATA: %s: %s%s\n", path, where.c_str(), fault.number_fault.c_str());
    return;
  }
  if (!fault.what) {
    note += "dimension " + std::to_string(fault.dim) + " or its counts cannot be used";
  } else if (fault.axis == 'V' && !fault.written.empty()) {
    // The value as written, its row and the bound.
    if (fault.line > 0) note += "line " + std::to_string(fault.line) + ": ";
    note += fault.written + " is " + fault.what;
  } else if (fault.axis == 'V') {
    if (fault.line > 0) note += "line " + std::to_string(fault.line) + ": ";
    note += "value " + std::to_string(fault.index + 1) + " is " + fault.what;
  } else if (fault.axis) {
    if (fault.line > 0) note += "line " + std::to_string(fault.line) + ": ";
    note += std::string(1, fault.axis) + " grid with " + fault.what;
  } else if (fault.line > 0) {
    note += "line " + std::to_string(fault.line) + ": " + fault.what;
  } else {
    note += fault.what;
  }
  note_data_refusal(note);
  if (!fault.what) return;
  if (fault.axis == 'V' && !fault.written.empty()) {
    fprintf(stderr, "TAB_DATA: %s: line %d: %s is %s\n", path, fault.line, fault.written.c_str(), fault.what);
  } else if (fault.axis == 'V' && fault.line > 0) {
    fprintf(stderr, "TAB_DATA: %s: line %d: value %lld is %s\n", path, fault.line, fault.index + 1, fault.what);
  } else if (fault.axis == 'V') {
    fprintf(stderr, "TAB_DATA: %s: value %lld is %s\n", path, fault.index + 1, fault.what);
  } else if (fault.axis && fault.line > 0) {
    fprintf(stderr, "TAB_DATA: %s: line %d: %c grid with %s\n", path, fault.line, fault.axis, fault.what);
  } else if (fault.axis) {
    fprintf(stderr, "TAB_DATA: %s: %c grid with %s\n", path, fault.axis, fault.what);
  } else if (fault.line > 0) {
    fprintf(stderr, "TAB_DATA: %s: line %d: %s\n", path, fault.line, fault.what);
  } else {
    fprintf(stderr, "TAB_DATA: %s: %s\n", path, fault.what);
  }
}

int TAB_DATA::Read(const char* folder, const char* file, double scale) {
  DeleteTabs();
  iFileMissing = 0;
  iEndedAtLine = -1;
  const std::string path = std::string(folder ? folder : "") + (file ? file : "");
  FILE* f = fopen_data_file(path.c_str());
  if (!f) {
    if (errno == EINVAL) {
      // Something other than a regular file: refused, not taken as missing.
      fprintf(stderr, "TAB_DATA: %s is not a regular file\n", path.c_str());
      note_data_refusal(path + ": not a regular file");
      return -1;
    }
    const int error = errno;
    fprintf(stderr, "TAB_DATA: Can not open %s file\n", path.c_str());
    fflush(stderr);
    if (error != ENOENT) {
      // There but unreadable (permission, a loop of symbolic links, a
      // file where a folder should be): refused with the reason, never
      // taken for a missing table.
      note_data_refusal(path + ": cannot be opened: " + strerror(error));
      return -1;
    }
    iDim = 0;
    iDataOK = 1;
    iFileMissing = 1;
    return 0;
  }
  fprintf(stderr, "TAB_DATA: File %s succesfully opened ( read mode )\n", path.c_str());
  BODY_FAULT fault;
  const int result = ReadBodyReporting(f, scale, &fault, value_sets::kFlightVariableCode, true);
  if (result == -1) ReportBodyFault(path.c_str(), fault);
  if (result == 0 && fault.ended_before_table) iEndedAtLine = fault.line;
  fclose(f);
  iDataOK = result == 0 ? 1 : 0;
  return result;
}

// ---------------------------------------------------------------- writing

void TAB_DATA::WriteBody(FILE* f) {
  if (!f) f = stdout;
  if (iDataOK != 1) {
    fprintf(f, "# No data to show\n");
    return;
  }
  C_NUMERIC_SCOPE numeric;
  fprintf(f, "\t%d\t# Dimension\n", iDim);
  if (iDim == 1 && dTab_Val) {
    fprintf(f, "\t%d\t# ParX\n", ParX);
    fprintf(f, "\t%d\t# NX\n", NX);
    write_numbers(f, dTab_X, NX);
    fprintf(f, " # X\n");
    write_numbers(f, dTab_Val, NX);
    fprintf(f, " # Value\n");
  } else if (iDim == 2 && dTab_Val) {
    fprintf(f, "\t%d %d\t# ParY ParX\n", ParY, ParX);
    fprintf(f, "\t%d %d\t# Rows ( NY ) Columns ( NX )\n", NY, NX);
    fprintf(f, "\t\t");
    write_numbers(f, dTab_X, NX);
    fprintf(f, "\n");
    for (int j = 0; j < NY; ++j) {
      fprintf(f, kNumberFormat, dTab_Y[j]);
      fputc('\t', f);
      write_numbers(f, dTab_Val + static_cast<size_t>(NX) * j, NX);
      fprintf(f, "\n");
    }
    fprintf(f, "\n");
  } else if (iDim == 3 && dTab_Val) {
    fprintf(f, "\t%d %d %d\t# ParZ ParY ParX\n", ParZ, ParY, ParX);
    fprintf(f, "\t%d %d %d\t# Planes ( NZ ) Rows ( NY ) Columns ( NX )\n", NZ, NY, NX);
    for (int k = 0; k < NZ; ++k) {
      fprintf(f, "\t%10.5lf\t# Z\n\t\t", dTab_Z[k]);
      write_numbers(f, dTab_X, NX);
      fprintf(f, "\n\t");
      for (int j = 0; j < NY; ++j) {
        fprintf(f, " %10.5lf\t", dTab_Y[j]);
        write_numbers(f, dTab_Val + static_cast<size_t>(NX) * (j + static_cast<size_t>(NY) * k),
                      NX);
        fprintf(f, "\n\t");
      }
      fprintf(f, "\n");
    }
  }
}

void TAB_DATA::WriteTo(FILE* f) { WriteBody(f); }

bool TAB_DATA::Write(const char* folder, const char* file, std::string* why) {
  const std::string path = std::string(folder ? folder : "") + (file ? file : "");
  bool opened = false;
  const std::string reason = save_file_whole(path.c_str(), [&](FILE* f) {
    opened = true;
    fprintf(stderr, " TAB_DATA: File %s succesfully opened ( write mode )\n", path.c_str());
    WriteBody(f);
  });
  if (reason.empty()) return true;
  if (opened) {
    fprintf(stderr, "TAB_DATA: Can not write %s file: %s\n", path.c_str(), reason.c_str());
  } else {
    fprintf(stderr, "TAB_DATA: Can not open %s file for writing\n", path.c_str());
  }
  fflush(stderr);
  if (why) *why = path + ": " + reason;
  return false;
}

void TAB_DATA::Print(FILE* f) {
  if (!f) f = stdout;
  if (iDataOK != 1) {
    fprintf(f, "No data to show\n");
    return;
  }
  C_NUMERIC_SCOPE numeric;
  fprintf(f, "\n\tDimension = %d \n", iDim);
  if (!dTab_Val) return;
  if (iDim == 1) {
    fprintf(f, "\t%d\t# ParX\n", ParX);
    fprintf(f, "\tColumns ( NX ): %d \n\n", NX);
    for (int i = 0; i < NX; ++i) fprintf(f, "%8.4lf\t", dTab_X[i]);
    fprintf(f, " # X\n");
    for (int i = 0; i < NX; ++i) fprintf(f, "%8.4lf\t", Value(dTab_X[i]));
    fprintf(f, " # Value\n");
  } else if (iDim == 2) {
    fprintf(f, "\t%d %d\t# ParY ParX\n", ParY, ParX);
    fprintf(f, "\tRows ( NY ): %d, Columns ( NX ): %d\n\n", NY, NX);
    fprintf(f, "\t   Y\\X\t");
    for (int i = 0; i < NX; ++i) fprintf(f, "%8.4lf\t", dTab_X[i]);
    fprintf(f, "\n\t");
    for (int j = 0; j < NY; ++j) {
      fprintf(f, " %8.2lf\t", dTab_Y[j]);
      for (int i = 0; i < NX; ++i) fprintf(f, "%8.4lf\t", Value(dTab_X[i], dTab_Y[j]));
      fprintf(f, "\n\t");
    }
    fprintf(f, "\n");
  } else if (iDim == 3) {
    fprintf(f, "\t%d %d %d\t# ParZ ParY ParX\n", ParZ, ParY, ParX);
    fprintf(f, "\tPlanes ( NZ ): %d, Rows ( NY ): %d, Columns ( NX ): %d\n\n", NZ, NY, NX);
    for (int k = 0; k < NZ; ++k) {
      fprintf(f, "\t%8.4lf\t# Z\n\n", dTab_Z[k]);
      fprintf(f, "\t   Y\\X\t");
      for (int i = 0; i < NX; ++i) fprintf(f, "%8.4lf\t", dTab_X[i]);
      fprintf(f, "\n\t");
      for (int j = 0; j < NY; ++j) {
        fprintf(f, " %8.4lf\t", dTab_Y[j]);
        for (int i = 0; i < NX; ++i) fprintf(f, "%8.4lf\t", Value(dTab_X[i], dTab_Y[j], dTab_Z[k]));
        fprintf(f, "\n\t");
      }
      fprintf(f, "\n\n");
    }
  }
}

// ---------------------------------------------------------------- lookups

double TAB_DATA::GetValue(double x, double y, double z) {
  switch (iDim) {
    case 1:
      if (!dTab_Val) return 0.0;
      return interp_1d(dTab_X, dTab_Val, NX, x, iExtr[0], iOrder[0]);
    case 2:
      if (!dTab_Val) return 0.0;
      return interp_2d(dTab_X, dTab_Y, dTab_Val, NX, NY, x, y, iExtr[0], iExtr[1], iOrder[0],
                       iOrder[1]);
    case 3:
      if (!dTab_Val) return 0.0;
      return interp_3d(dTab_X, dTab_Y, dTab_Z, dTab_Val, NX, NY, NZ, x, y, z, iExtr[0], iExtr[1],
                       iExtr[2], iOrder[0], iOrder[1], iOrder[2]);
    default:
      fprintf(stderr, "TAB_DATA:GetValue - Wrong dimension (%d)\n", iDim);
      return 1.0;
  }
}

double TAB_DATA::Value(double x) {
  if (iDim == 0) return 0.0;
  if (iDim != 1) {
    fprintf(stderr, "TAB_DATA:Value(par) - Can not use this function with dim = %d)\n", iDim);
    fprintf(stderr, "TAB_DATA:Value(par) - Default ( Value(par,0,0) ) function was used\n");
  }
  return GetValue(x, 0.0, 0.0);
}

double TAB_DATA::Value(double x, double y) {
  if (iDim == 0) return 0.0;
  if (iDim == 3) {
    fprintf(stderr, "TAB_DATA:Value(par,par) - Can not use this function with dim = %d)\n", iDim);
    fprintf(stderr, "TAB_DATA:Value(par,par) - Default ( Value(par,par,0) ) function was used\n");
  }
  return GetValue(x, y, 0.0);
}

double TAB_DATA::Value(double x, double y, double z) {
  if (iDim == 0) return 0.0;
  return GetValue(x, y, z);
}

double TAB_DATA::Value(const double* v, int nv) {
  // A code is usable when it indexes the caller's vector; an unset code (-1)
  // and any code beyond the vector are refused alike.
  const unsigned n = nv > 0 ? static_cast<unsigned>(nv) : 0u;
  switch (iDim) {
    case 0:
      return 0.0;
    case 1:
      if (static_cast<unsigned>(ParX) >= n) {
        fprintf(stderr, "TAB_DATA:Value( Vector ) - Error: Dim = %d, 1'st par = %d\n", 1, ParX);
        return 0.0;
      }
      return Value(v[ParX]);
    case 2:
      if (static_cast<unsigned>(ParX) >= n || static_cast<unsigned>(ParY) >= n) {
        fprintf(stderr,
                "TAB_DATA:Value( Vector ) - Error: Dim = %d, 1'st par = %d,  2'nd par = %d\n", 2,
                ParX, ParY);
        return 0.0;
      }
      return Value(v[ParX], v[ParY]);
    case 3:
      if (static_cast<unsigned>(ParX) >= n || static_cast<unsigned>(ParY) >= n ||
          static_cast<unsigned>(ParZ) >= n) {
        fprintf(stderr,
                "TAB_DATA:Value( Vector ) - Error: Dim = %d, 1'st par = %d,  2'nd par = %d, 3'rd "
                "par = %d\n",
                3, ParX, ParY, ParZ);
        return 0.0;
      }
      return Value(v[ParX], v[ParY], v[ParZ]);
    default:
      fprintf(stderr, "TAB_DATA:Value( Vector ) - Error: Wrong dim (%d)\n", iDim);
      return 0.0;
  }
}

double TAB_DATA::ValueFrom(const double* v, int nv, unsigned* hints) {
  const unsigned n = nv > 0 ? static_cast<unsigned>(nv) : 0u;
  if (iDim == 1 && dTab_Val && clamp_i(1, 3, iOrder[0]) == 1 &&
      static_cast<unsigned>(ParX) < n) {
    return interp_linear_from(dTab_X, dTab_Val, NX, v[ParX], iExtr[0], &hints[ParX]);
  }
  if (iDim == 2 && dTab_Val && clamp_i(1, 3, iOrder[0]) == 1 && clamp_i(1, 3, iOrder[1]) == 1 &&
      static_cast<unsigned>(ParX) < n && static_cast<unsigned>(ParY) < n) {
    return interp_bilinear_from(dTab_X, dTab_Y, dTab_Val, NX, NY, v[ParX], v[ParY], iExtr[0],
                                iExtr[1], &hints[ParX], &hints[ParY]);
  }
  return Value(v, nv);
}

// ------------------------------------------------- interpolation options

void TAB_DATA::SetExtrapolation(const INTERP_OPTIONS& options, int on) {
  if (on == 0) return;
  Revise();
  const int codes[3] = {ParX, ParY, ParZ};
  for (int axis = 0; axis < 3; ++axis) {
    const int index = INTERP_OPTIONS::FlagIndex(codes[axis]);
    if (index >= 0) iExtr[axis] = options.Opt[index];
  }
}

void TAB_DATA::SetExtrapolationFor(int code, int flag) {
  Revise();
  const int codes[3] = {ParX, ParY, ParZ};
  for (int axis = 0; axis < 3; ++axis) {
    if (codes[axis] == code) iExtr[axis] = flag;
  }
}
