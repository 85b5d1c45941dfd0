// One- to three-variable table of the Performance program.
#include "performance/simple_tab_data.h"

#include <cstring>

#include "foundation/interpolation.h"
#include "foundation/memfun.h"
#include "foundation/paths.h"
#include "foundation/text_io.h"
#include "foundation/text_io_locale.h"
#include "foundation/text_numbers.h"

namespace {

// Allocates n zero-filled doubles and sets each to source[i] times factor; with a null source the
// zeros stay. The caller owns the array, and DeleteTabs releases the table's arrays.
double* copy_of(const double* source, long long n, double factor) {
  double* a = new double[n]();
  if (source)
    for (long long i = 0; i < n; ++i) a[i] = source[i] * factor;
  return a;
}

}  // namespace

SIMPLE_TAB_DATA::~SIMPLE_TAB_DATA() { DeleteTabs(); }

// Clears iRead first, so Value and Print treat the table as empty. iDim and the counts keep their
// values. dRow is freed here directly.
void SIMPLE_TAB_DATA::DeleteTabs() {
  iRead = 0;
  delete_tab(dTab_Val, "dTab_Val");
  delete_tab(dTab_X, "dTab_X");
  delete_tab(dTab_Y, "dTab_Y");
  delete_tab(dTab_Z, "dTab_Z");
  delete[] dRow;
  dRow = nullptr;
}

// Every count the dimension uses must be at least 1, and their product at most kMaxValues
// (16777216). The product is taken in long long, so 5000 x 5000 x 5000 is refused rather than
// wrapping an int. Counts beyond the dimension are ignored, so dim 1 with ny = 0 passes.
bool SIMPLE_TAB_DATA::SizesUsable(int dim, int nx, int ny, int nz) const {
  if (nx < 1 || (dim >= 2 && ny < 1) || (dim >= 3 && nz < 1)) return false;
  long long total = nx;
  if (dim >= 2) total *= ny;
  if (dim >= 3) total *= nz;
  return total <= kMaxValues;
}

// Any held table is dropped before opening, so a failed read leaves the object empty, not with its
// old table. A null folder or name counts as empty text, and snprintf cuts the path to kPathSize -
// 1 characters.
int SIMPLE_TAB_DATA::Read(const char* folder, const char* name, double factor) {
  DeleteTabs();
  char path[kPathSize];
  std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", name ? name : "");
  FILE* f = fopen_utf8(path, "r");
  if (!f) {
    std::fprintf(stderr, "TAB_DATA: Can not open %s file\n", path);
    std::fflush(stderr);
    iRead = 0;
    return -1;
  }
  std::fprintf(stderr, " TAB_DATA: File %s succesfully opened\n", path);
  const int result = ReadBody(f, factor, true);
  // An empty number_fault_ means ReadBody refused the dimension or the size, so the message falls
  // back to iDim.
  if (result == -1 && !number_fault_.empty()) {
    std::fprintf(stderr, "Wrong data file %s: %s\n", path, number_fault_.c_str());
  } else if (result == -1) {
    std::fprintf(stderr, "Wrong data file %s (iDim = %d)\n", path, iDim);
  }
  std::fclose(f);
  // On a refusal, the arrays ReadBody had already allocated are freed, so nothing partial is held.
  if (result == 0) {
    iRead = 1;
  } else {
    DeleteTabs();
  }
  return result;
}

int SIMPLE_TAB_DATA::ReadBody(FILE* f, double factor, bool whole_file) {
  const C_NUMERIC_SCOPE numbers_with_point;
  iDim = 0;
  NX = NY = NZ = 0;
  number_fault_.clear();
  // The dimension and the counts are value lines: their values may run over
  // lines (line ends are white space between numbers) and end with their
  // line. A value that is not wholly a number, an integer beyond the range
  // of an int or with a fraction, a line short of its values or followed by
  // another number refuse the table with the line and the field.
  auto refused = [this, f](int converted, int expected, const std::string& field) {
    // Accepts when at least the expected values were converted and no number fault was recorded; a
    // negative count means the file ended first. A refusal zeroes the counts.
    if (converted >= expected && !*scan_number_fault()) return false;
    const std::string where = "line " + std::to_string(fault_line(f)) + ": " + field;
    if (*scan_number_fault()) {
      number_fault_ = where + " " + scan_number_fault();
    } else if (converted < 0) {
      number_fault_ = where + ": missing, the file ends before it";
    } else {
      number_fault_ = where + ": the line holds " + std::to_string(converted) + " of its " +
                      std::to_string(expected) + " values";
    }
    NX = NY = NZ = 0;
    return true;
  };
  // The dimension decides how many counts follow and in what order: NY before NX for two, NZ NY NX
  // for three.
  if (refused(scan_values(f, "%d", &iDim), 1, "dimension")) return -1;
  if (iDim == 1) {
    if (refused(scan_values(f, "%d", &NX), 1, "count (NX)")) return -1;
  } else if (iDim == 2) {
    if (refused(scan_values(f, "%d %d", &NY, &NX), 2, "counts (NY NX)")) return -1;
  } else if (iDim == 3) {
    if (refused(scan_values(f, "%d %d %d", &NZ, &NY, &NX), 3, "counts (NZ NY NX)")) return -1;
  } else {
    // A dimension outside 1..3 leaves number_fault_ empty, so Read reports it by iDim.
    return -1;
  }
  // Sizes are checked before anything is allocated.
  if (!SizesUsable(iDim, NX, NY, NZ)) {
    std::fprintf(stderr, "TAB_DATA: Wrong tab size (NX = %d, NY = %d, NZ = %d)\n", NX, NY, NZ);
    return -1;
  }
  // What the counts give, for a table whose numbers do not match them.
  const long long row_numbers = static_cast<long long>(NY) * (NX + 1);
  // The numbers the counts call for, used only in messages. One variable: the grid and the values,
  // 2*NX. Two: the X grid, then NY rows each holding a Y node and NX values. Three: per plane, a Z
  // node, the X grid and its rows. NX = 3, NY = 2 gives 3 + 2*4 = 11; with NZ = 2 it gives 2*(1 +
  // 3 + 8) = 24.
  const long long body = iDim == 1 ? 2LL * NX : iDim == 2 ? NX + row_numbers : NZ * (1 + NX + row_numbers);
  const std::string counts = iDim == 1   ? "the count (NX) " + std::to_string(NX)
                             : iDim == 2 ? "the counts (NY NX) " + std::to_string(NY) + " " + std::to_string(NX)
                                         : "the counts (NZ NY NX) " + std::to_string(NZ) + " " +
                                               std::to_string(NY) + " " + std::to_string(NX);
  const std::string expected = counts + (iDim == 1 ? " gives " : " give ") + std::to_string(body) +
                               " numbers after " + (iDim == 1 ? "it" : "them");
  // The rows read over as many lines as they take; each ends with the line
  // of its last value. A row short of a value or with one too many is
  // refused at the line it began on, a word that is not a number where it
  // stands, and a file that ends before its values where it ends.
  TABLE_ROWS rows(f, false);
  auto row_refused = [&](int converted, int n, const std::string& field) {
    // A full row with more numbers on its last line is checked first, then a bad word, then a
    // remark cutting the row short, then the end of the file.
    if (converted >= n && !rows.RunsOn()) return false;
    if (converted >= n) {
      number_fault_ = "line " + std::to_string(rows.RowFirstLine()) + ": " + field +
                      " does not end with its line: line " + std::to_string(rows.Line()) +
                      " holds another number after its " + std::to_string(n) + (n == 1 ? " value" : " values") +
                      " (a value missing or one too many; " + expected + ")";
    } else if (*scan_number_fault()) {
      number_fault_ = "line " + std::to_string(rows.Line()) + ": " + field + " " + scan_number_fault();
    } else if (rows.StoppedAtRemark()) {
      // A comment inside a row: the row is short at that line.
      number_fault_ = "line " + std::to_string(rows.Line()) + ": " + field + ": the line holds " +
                      std::to_string(converted) + " of its " + std::to_string(n) + " values";
    } else {
      number_fault_ = "line " + std::to_string(rows.Line()) + ": " + field + ": " +
                      (converted == 0 ? "missing, the file ends before it"
                                      : "the file ends after " + std::to_string(converted) + " of its " +
                                            std::to_string(n) + " values") +
                      " (" + expected + ")";
    }
    NX = NY = NZ = 0;
    return true;
  };
  // One X array serves every dimension. In three dimensions each plane reads its X grid into it
  // again, so the last plane's grid is the one kept.
  dTab_X = new double[NX]();
  if (iDim == 1) {
    dTab_Val = new double[NX]();
    if (row_refused(rows.Row(dTab_X, NX, 1.0), NX, "X grid") ||
        row_refused(rows.Row(dTab_Val, NX, factor), NX, "values"))
      return -1;
  } else {
    // Two variables run as a single plane, so one loop serves both layouts.
    const int planes = iDim == 3 ? NZ : 1;
    dTab_Y = new double[NY]();
    if (iDim == 3) dTab_Z = new double[NZ]();
    dTab_Val = new double[static_cast<long long>(NX) * NY * planes]();
    // Holds one row while it is read: the Y node at [0], then the NX values.
    dRow = new double[NX + 1]();
    for (int k = 0; k < planes; ++k) {
      const std::string plane = iDim == 3 ? " of plane " + std::to_string(k + 1) : std::string();
      // Each plane of three opens with its Z node, read as a one-value row.
      if (iDim == 3 && row_refused(rows.Row(&dTab_Z[k], 1, 1.0), 1, "Z node" + plane)) return -1;
      if (row_refused(rows.Row(dTab_X, NX, 1.0), NX, "X grid" + plane)) return -1;
      for (int j = 0; j < NY; ++j) {
        if (row_refused(rows.Row(dRow, NX + 1, 1.0), NX + 1, "row " + std::to_string(j + 1) + plane)) return -1;
        dTab_Y[j] = dRow[0];
        // Value (i, j, k) sits at (k*NY + j)*NX + i. With NX = 3 and NY = 2, row 0 of plane 1
        // starts at (1*2 + 0)*3 = 6.
        double* row = dTab_Val + (static_cast<long long>(k) * NY + j) * NX;
        for (int i = 0; i < NX; ++i) row[i] = dRow[i + 1] * factor;
      }
    }
  }
  // Only when the body is the rest of the file. With whole_file false, whatever follows the last
  // row is left unread.
  if (whole_file) {
    // A table holds exactly its counts' numbers.
    int left_line = 0;
    std::string left_word;
    const long long left = rows.NumbersLeft(&left_line, &left_word);
    if (left > 0) {
      number_fault_ = "line " + std::to_string(left_line) + ": " + left_word +
                      " stands after the table's last row: the file holds " + std::to_string(left) +
                      (left == 1 ? " number" : " numbers") + " more than the counts give (" + expected + ")";
      NX = NY = NZ = 0;
      return -1;
    }
  }
  // iRead is left unchanged here; Read sets it on success.
  return 0;
}

// Arguments beyond the dimension are ignored, for example y and z for one variable.
double SIMPLE_TAB_DATA::Value(double x, double y, double z) const {
  if (!iRead || !dTab_Val || !dTab_X) return 0.0;
  switch (iDim) {
    case 1:
      return interp_1d(dTab_X, dTab_Val, NX, x, 1, 1);
    case 2:
      return interp_2d(dTab_X, dTab_Y, dTab_Val, NX, NY, x, y, 1, 1, 1, 1);
    case 3:
      return interp_3d(dTab_X, dTab_Y, dTab_Z, dTab_Val, NX, NY, NZ, x, y, z, 1, 1, 1, 1, 1, 1);
    default:
      return 0.0;
  }
}

void SIMPLE_TAB_DATA::Set(int dim, const double* values, double factor, const double* X, int nx,
                          const double* Y, int ny, const double* Z, int nz) {
  // The table is emptied before the checks, so a refused call leaves no data, not the previous
  // table.
  if (iRead) std::fprintf(stderr, "TAB_DATA: Previous data was replaced\n");
  DeleteTabs();
  if (dim < 1 || dim > 3) {
    std::fprintf(stderr, "TAB_DATA: Wrong tab dim (iDim = %d)\n", dim);
    iRead = 0;
    return;
  }
  if (!SizesUsable(dim, nx, ny, nz) || !values || !X || (dim >= 2 && !Y) || (dim >= 3 && !Z)) {
    std::fprintf(stderr, "TAB_DATA: Wrong tab size (NX = %d, NY = %d, NZ = %d)\n", nx, ny, nz);
    iRead = 0;
    return;
  }
  iDim = dim;
  NX = nx;
  // Counts beyond the dimension are stored as zero, and Y or Z are not read below their dimension.
  NY = dim >= 2 ? ny : 0;
  NZ = dim >= 3 ? nz : 0;
  long long total = nx;
  dTab_X = copy_of(X, nx, 1.0);
  if (dim >= 2) {
    dTab_Y = copy_of(Y, ny, 1.0);
    total *= ny;
  }
  if (dim >= 3) {
    dTab_Z = copy_of(Z, nz, 1.0);
    total *= nz;
  }
  // Only the values take the factor; grids are copied as given.
  dTab_Val = copy_of(values, total, factor);
  iRead = 1;
}

void SIMPLE_TAB_DATA::Copy(const SIMPLE_TAB_DATA& other) {
  // A table with one variable is copied here only when held, non-empty and with both arrays;
  // otherwise this table is emptied.
  if (&other == this) return;
  if (other.iDim == 1) {
    if (!other.iRead || !other.dTab_X || !other.dTab_Val || other.NX < 1) {
      DeleteTabs();
      return;
    }
    if (iRead) std::fprintf(stderr, "TAB_DATA: Previous data was replaced\n");
    DeleteTabs();
    iDim = 1;
    NX = other.NX;
    NY = NZ = 0;
    dTab_X = copy_of(other.dTab_X, NX, 1.0);
    dTab_Val = copy_of(other.dTab_Val, NX, 1.0);
    iRead = 1;
  } else if (other.iDim == 2 || other.iDim == 3) {
    if (!other.iRead) {
      DeleteTabs();
      return;
    }
    // Goes through Set with factor 1.0, which copies the values unscaled and repeats the size and
    // null checks.
    Set(other.iDim, other.dTab_Val, 1.0, other.dTab_X, other.NX, other.dTab_Y, other.NY, other.dTab_Z,
        other.NZ);
  } else {
    // Any other dimension, for example 0 for a table never read, only prints the message; this
    // table keeps its data.
    std::fprintf(stderr, "TAB_DATA: Copying error! Dim= %d\n", other.iDim);
  }
}

void SIMPLE_TAB_DATA::PrintRows(FILE* f, int plane, const char* y_format) const {
  // A header line of the X grid, then one line per row: its Y node, then that plane's values.
  std::fprintf(f, "\t   Y\\X\t");
  for (int i = 0; i < NX; ++i) std::fprintf(f, "%8.4lf\t", dTab_X[i]);
  for (int j = 0; j < NY; ++j) {
    std::fprintf(f, "\n\t");
    std::fprintf(f, y_format, dTab_Y[j]);
    const double* row = dTab_Val + (static_cast<long long>(plane) * NY + j) * NX;
    for (int i = 0; i < NX; ++i) std::fprintf(f, "%8.4lf\t", row[i]);
  }
}

void SIMPLE_TAB_DATA::Print(FILE* f) const {
  if (!f) f = stdout;
  const C_NUMERIC_SCOPE numbers_with_point;
  if (!iRead || !dTab_Val || !dTab_X) {
    std::fprintf(f, "No data to show\n");
    return;
  }
  std::fprintf(f, "\n\tDimension = %d \n", iDim);
  if (iDim == 1) {
    std::fprintf(f, "\tColumns ( NX ): %d \n\n", NX);
    for (int i = 0; i < NX; ++i) std::fprintf(f, "%8.4lf\t", dTab_X[i]);
    std::fprintf(f, " # X\n");
    for (int i = 0; i < NX; ++i) std::fprintf(f, "%8.4lf\t", dTab_Val[i]);
    std::fprintf(f, " # Value\n");
  } else if (iDim == 2) {
    std::fprintf(f, "\tRows ( NY ): %d, Columns ( NX ): %d\n\n", NY, NX);
    // Y nodes print with two decimals here, and with four in three dimensions.
    PrintRows(f, 0, " %8.2lf\t");
    std::fprintf(f, "\n\t");
    std::fprintf(f, "\n");
  } else if (iDim == 3) {
    std::fprintf(f, "\tPlanes ( NZ ): %d, Rows ( NY ): %d, Columns ( NX ): %d\n\n", NZ, NY, NX);
    for (int k = 0; k < NZ; ++k) {
      std::fprintf(f, "\t%8.4lf\t# Z\n\n", dTab_Z[k]);
      PrintRows(f, k, " %8.4lf\t");
      std::fprintf(f, "\n\t");
      std::fprintf(f, "\n\n");
    }
  }
}
