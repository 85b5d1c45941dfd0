// GridArrays: panel-method data (".DAT" in the panel-method layout, work
// arrays), the results file and the interpolation of cp to corners and edge
// midpoints.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "foundation/memfun.h"
#include "foundation/paths.h"
#include "foundation/text_io.h"
#include "foundation/text_io_locale.h"
#include "surface_grid/grid_arrays.h"

namespace {

// Three coordinates for each of four corners, the row width of dX.
constexpr int kCoordsPerPanel = 12;
// In iNeigh, odd columns 2e+1 hold the panel across edge e, and even columns the panel touching a
// corner only. Indices are 1-based, and 0 means none.
constexpr int kNeighbours = 8;
constexpr int kPmStripColumns = 5;
constexpr int kResultRowSize = 1000;  // characters of one results row
constexpr int kCpColumn = 9;
constexpr int kCentreColumn = 10;     // x, y, z of the panel centre in 10, 11, 12
constexpr int kCornerCpColumn = 14;   // cp1..cp4
constexpr int kEdgeCpColumn = 18;     // cpw1..cpw4
constexpr int kInterpolatedColumns = 22;
constexpr long long kMegabyte = 1LL << 20;

// Names "No" and then the 23 columns, whose 0-based positions give the column constants above (cp
// 9, x 10, cp1 14, cpw1 18).
const char* const kResultsHead =
    "No doublet source vxd vyd vzd qx qy qz v^2 cp x y z Ma cp1 cp2 cp3 cp4 cpw1 cpw2 cpw3 cpw4 ss\n";

// Neighbour columns of iNeigh averaged at each corner: the panels across the
// two edges that meet there and the one touching the corner only.
const int kCornerNeighbours[4][3] = {{7, 0, 1}, {1, 2, 3}, {3, 4, 5}, {5, 6, 7}};

// A traced array made anew (the one held before is released first).
void remake(double*& tab, const char* name, long long n) {
  // Without the release, a second Create call would lose the earlier array while it stays
  // allocated.
  delete_tab(tab, name);
  tab = grid_create_doubles(name, n);
}
void remake(int*& tab, const char* name, long long n) {
  delete_tab(tab, name);
  tab = grid_create_ints(name, n);
}

}  // namespace

// ------------------------------------------------------- panel-method read

void GridArrays::ResetPanelMethod() {
  // The flags are cleared with the arrays so that neither claims the panel-method layout for
  // arrays that are gone.
  pm_grid_layout_ = pm_strip_layout_ = false;
  delete_tab(dX, "dX");
  delete_tab(iNeigh, "iNeigh");
  delete_tab(iNnww, "iNnww");
  delete_tab(iIpas, "iIpas");
}

int GridArrays::ReadPanelMethodTables(FILE* f, const char** why) {
  const int n = iNpanList, s = iNstrips;
  const long long strips = s;
  // Wake rows go after the n panel rows (first n, count iNwake) with stride iNtot. The strip entry
  // counts land in column 2 of iNnww: with S 10 that starts at index 20.
  if (ReadPanelRows(f, dX, iNtot, n, iNwake, why) != 0) return kGridFormatError;
  if (ReadNeighbourRows(f, iNtot, n, why) != 0) return kGridFormatError;
  return ReadStripRows(f, strips, s, iNnww + 2 * strips, why);
}

int GridArrays::ReadPanelMethodDat(const char* path, int kind) {
  FILE* f = fopen_data_file(path);
  if (!f) {
    std::fprintf(stderr, "[.DAT] file open error (%s)\n", path ? path : "");
    // Every failure leaves no panels and no wake or strip counts, so nothing scales or draws a
    // stale grid.
    ResetPanelMethod();
    DropPanels();
    iNwake = iNstrips = 0;
    return kGridOpenError;
  }
  C_NUMERIC_SCOPE c_numbers;
  // Reset before any check, so each refusal below leaves no panel-method arrays behind.
  ResetPanelMethod();
  if (const char* why = NotSetUp()) return RefuseDat(f, path, why);
  if (const char* why = ZeroByte(f)) return RefuseDat(f, path, why);
  long n = 0, strips = 0, wake = 0;
  double head[5] = {};
  if (const char* why = ReadDatHeader(f, path, &n, &strips, &wake, head)) return RefuseDat(f, path, why);
  // The budget is checked from the header counts, before anything is allocated. The MB in the
  // message is rounded up: 9134400 bytes show as 9 MB.
  if (kind == 1) {
    const long long bytes = SolverBytes(n, strips, wake);
    if (bytes > kGridSolverBudgetBytes) {
      char why[200];
      std::snprintf(why, sizeof why,
                    "%ld panels, %ld strips and %ld wake panels need %lld MB for the panel method, more "
                    "than its budget of %lld MB",
                    n, strips, wake, (bytes + kMegabyte - 1) / kMegabyte, kGridSolverBudgetBytes / kMegabyte);
      return RefuseDat(f, path, why);
    }
  }
  // ReadDatHeader has already refused out-of-range counts, so the narrowing keeps their values.
  iNpan = iNpanList = static_cast<int>(n);
  iNstrips = static_cast<int>(strips);
  iNwake = static_cast<int>(wake);
  std::memcpy(dHead, head, sizeof dHead);
  // W0 keeps the header's wake count, because iNwake is overwritten by the file's own count
  // further down.
  const int N = iNpan, S = iNstrips, W0 = iNwake;
  iNps = N + S;
  iNp2s = N + 2 * S;
  iNpw = N + W0;
  // Rows for the panels, the header's wake and S more. With N 100, S 5 and W0 20, iNtot is 125,
  // and the check below lets up to 25 wake rows sit at rows 100 to 124.
  iNtot = N + S + W0;
  dX = grid_create_doubles("dX", kCoordsPerPanel * static_cast<long long>(iNtot));
  iNeigh = grid_create_ints("iNeigh", kNeighbours * static_cast<long long>(iNtot));
  // The flag is set as soon as dX has stride iNtot, so InterpolateCp refuses dX while its rows are
  // not iNpan apart.
  pm_grid_layout_ = true;
  const char* why = nullptr;
  if (ReadPanelRows(f, dX, iNtot, 0, N, &why) != 0) return RefuseDat(f, path, why);
  scan_line1(f, "%d", &iNwake);
  if (const char* fault = RefusedInteger(f, "wake panel count")) return RefuseDat(f, path, fault);
  // The wake rows follow the panels in arrays sized from the header.
  if (iNwake < 0 || iNwake > W0 + S) return RefuseDat(f, path, "wake panel count above the header's");
  // Needed per item: a wake row is a number and 12 coordinates, and a neighbour row a number and 8
  // indices. Each strip needs at least 4 numbers. The check runs before iNnww and iIpas are
  // allocated.
  if (const char* too_many = CountFits(f, "wake panels", iNwake,
                                       (1 + kCoordsPerPanel) * static_cast<long long>(iNwake) +
                                           (1 + kNeighbours) * static_cast<long long>(N) + 4LL * S))
    return RefuseDat(f, path, too_many);
  iNnww = grid_create_ints("iNnww", kPmStripColumns * static_cast<long long>(S));
  // Room for at most iMaxEntries entries per strip; ReadStripRows refuses a strip whose count plus
  // one would not fit.
  iIpas = grid_create_ints("iIpas", static_cast<long long>(S) * iMaxEntries);
  pm_strip_layout_ = true;
  if (ReadPanelMethodTables(f, &why) != 0) return RefuseDat(f, path, why);
  if (ReadParts(f, &why) < 0) return RefuseDat(f, path, why);
  std::fclose(f);
  // Solver or evaluation work arrays are made only after the whole file has been read and closed.
  if (kind == 1) {
    CreateSolverArrays();
  } else if (kind == 2) {
    CreateResultArrays();
  }
  dScale = 1.0;
  return kGridReadOk;
}

// ------------------------------------------------------------ work arrays

long long GridArrays::SolverBytes(long long panels, long long strips, long long wake) {
  // Mirrors the Create functions. The grid is 12t doubles and 8t ints. The common set is 4
  // n-arrays and 14 t-arrays. The solver adds dXp, dYp, dZp and dRh, dAi of n(n + wake) doubles,
  // and IPIV. With 1000 panels, 10 strips and 100 wake panels this gives 142080 + 156320 + 8836000
  // = 9134400 bytes.
  const long long n = panels, t = panels + strips + wake;
  const long long grid = kCoordsPerPanel * t * sizeof(double) + kNeighbours * t * sizeof(int);
  const long long common = (4 * n + 14 * t) * static_cast<long long>(sizeof(double));
  const long long solver = (4 * n + n * (n + wake)) * static_cast<long long>(sizeof(double)) + n * sizeof(int);
  return grid + common + solver;
}

void GridArrays::CreateCommonArrays() {
  // n is the panel count and t the total rows, the same counts SolverBytes assumes.
  const long long n = iNpanList, t = iNtot;
  remake(dQx, "dQx", n);
  remake(dQy, "dQy", n);
  remake(dQz, "dQz", n);
  remake(dSig, "dSig", n);
  remake(dSss, "dSss", t);
  remake(dX0, "dX0", t);
  remake(dY0, "dY0", t);
  remake(dZ0, "dZ0", t);
  remake(dAlf1, "dAlf1", t);
  remake(dAlf2, "dAlf2", t);
  remake(dAlf3, "dAlf3", t);
  remake(dBet1, "dBet1", t);
  remake(dBet2, "dBet2", t);
  remake(dBet3, "dBet3", t);
  remake(dGam1, "dGam1", t);
  remake(dGam2, "dGam2", t);
  remake(dGam3, "dGam3", t);
  remake(dRhs, "dRhs", t);
}

void GridArrays::CreateSolverArrays() {
  CreateCommonArrays();
  const long long n = iNpanList;
  remake(dXp, "dXp", n);
  remake(dYp, "dYp", n);
  remake(dZp, "dZp", n);
  // The influence matrix holds iNpanList rows of iNpw (panels plus header wake) doubles.
  remake(dAi, "dAi", n * iNpw);
  remake(dRh, "dRh", n);
  remake(IPIV, "IPIV", n);
}

void GridArrays::CreateResultArrays() {
  CreateCommonArrays();
  const long long n = iNpanList, s = iNstrips;
  remake(dVVVV, "dVVVV", n);
  remake(dVxd, "dVxd", n);
  remake(dVyd, "dVyd", n);
  remake(dVzd, "dVzd", n);
  remake(dSs_rzut, "dSs_rzut", n);
  remake(dCpp, "dCpp", n);
  remake(dVv2, "dVv2", n);
  remake(dMach, "dMach", n);
  remake(dCxi, "dCxi", s);
  remake(dCzi, "dCzi", s);
  remake(dCpr, "dCpr", s);
  remake(dSs_cpr0, "dSs_cpr0", s);
  remake(dSs_cpr, "dSs_cpr", s);
  remake(dCmr, "dCmr", s);
  remake(dCay, "dCay", s);
  remake(dCzr, "dCzr", s);
  remake(dCyr, "dCyr", s);
  remake(dCxr, "dCxr", s);
  // dZzz holds 12 values per panel (like a dX row), dObr and dCpb 4.
  remake(dZzz, "dZzz", 12 * n);
  remake(dObr, "dObr", 4 * n);
  remake(dCpb, "dCpb", 4 * n);
}

// ------------------------------------------------------------ results file

bool GridArrays::ResultColumnsHold(int rows, int first, int last) const {
  // Fails when fewer rows were read than asked for, or when any column in first..last is missing.
  if (rows > nwyn) return false;
  for (int c = first; c <= last; ++c) {
    if (!pdWyniki[c]) return false;
  }
  return true;
}

int GridArrays::WriteResults(const char* path, std::string* why) {
  // All 23 columns are checked before the file is opened, so a missing column never leaves a
  // partial file.
  if (!ResultColumnsHold(iNpanList, 0, kGridResultColumns - 1)) {
    std::fprintf(stderr, "Results not written (%s): no result columns for %d panels\n", path ? path : "",
                 iNpanList);
    return kGridFormatError;
  }
  const std::string reason = save_file_whole(path, [this](FILE* f) {
    C_NUMERIC_SCOPE c_numbers;
    std::fputs(kResultsHead, f);
    for (int i = 0; i < iNpanList; ++i) {
      // Row numbers are 1-based, as the reader expects positive leading numbers.
      std::fprintf(f, " %5d", i + 1);
      for (const double* column : pdWyniki) std::fprintf(f, " %16.8g", column[i]);
      std::fputc('\n', f);
    }
  });
  if (reason.empty()) return 0;
  std::fprintf(stderr, "Open problem %s: %s\n", path ? path : "", reason.c_str());
  if (why) *why = std::string(path ? path : "") + ": " + reason;
  return kGridOpenError;
}

void GridArrays::ReleaseResults() {
  for (auto& column : pdWyniki) delete_tab(column, "pdWyniki[i]");
  nwyn = 0;
  mwyn = 0;
}

int GridArrays::ReadResults(const char* path) {
  // Released first, so an open failure also returns with no columns and nwyn and mwyn at 0.
  ReleaseResults();
  FILE* f = fopen_data_file(path);
  if (!f) return kGridOpenError;
  C_NUMERIC_SCOPE c_numbers;
  copy_bounded(cResFile, path, sizeof cResFile);
  const char* date = filename_date(path);
  copy_bounded(cResDate, date ? date : "", sizeof cResDate);
  // A row holding a zero byte would be read as the text before it.
  if (const char* why = ZeroByte(f)) {
    std::fprintf(stderr, "Results file %s: %s; file refused\n", path, why);
    std::fclose(f);
    return kGridFormatError;
  }
  skip_line(f);
  // Rows: the leading numbers while they are positive; the last one counts.
  int rows = 0;
  for (;;) {
    int number = 0;
    const int end = scan_line1(f, "%d", &number);
    if (const char* fault = RefusedInteger(f, "row number")) {
      // A row number beyond the range of an int or with a fraction.
      std::fprintf(stderr, "Results file %s: %s; file refused\n", path, fault);
      std::fclose(f);
      return kGridFormatError;
    }
    if (number <= 0) break;
    rows = number;
    if (end == -1) break;
  }
  if (rows > kGridMaxPanels) {
    std::fprintf(stderr, "Results file %s: rows cut to %d\n", path, kGridMaxPanels);
    rows = kGridMaxPanels;
  }
  // No more rows than the bytes after the head line can hold (a row is at
  // least a digit and a line end): a short file claiming a huge count
  // allocates nothing large.
  std::rewind(f);
  skip_line(f);
  long long bytes = 0;
  while (std::fgetc(f) != EOF) ++bytes;
  // Each row needs at least a digit and a line end, the last row possibly without one. For
  // example, "1\n2\n3\n4" is 7 bytes, and (7+1)/2 gives 4 rows.
  const long long most = (bytes + 1) / 2;
  if (rows > most) {
    std::fprintf(stderr, "Results file %s: %d rows claimed, at most %lld in its %lld bytes\n", path, rows, most,
                 bytes);
    rows = static_cast<int>(most);
  }
  nwyn = rows;
  // Zero-filled, so rows or columns the file lacks read as 0.
  for (auto& column : pdWyniki) column = new double[static_cast<size_t>(nwyn)]();
  std::rewind(f);
  skip_line(f);
  char line[kResultRowSize];
  for (int r = 0; r < nwyn; ++r) {
    line[0] = '\0';
    // A last line without a line end is still read. Only an end with nothing read stops early.
    if (read_text_line(f, line, sizeof line) == -1 && line[0] == '\0') break;
    int used = 0, number = 0;
    // A line without a leading integer still uses up row r, which keeps its zeros.
    if (std::sscanf(line, "%d%n", &number, &used) != 1) continue;
    const char* p = line + used;
    for (int c = 0; c < kGridResultColumns && *p; ++c) {
      // Set before each attempt, so mwyn ends as what the last scanned row reached.
      mwyn = c + 1;
      double value = 0.0;
      if (std::sscanf(p, "%lf%n", &value, &used) != 1) break;
      if (!std::isfinite(value)) {
        std::fprintf(stderr, "Results file %s: row %d column %d is not a finite number; file refused\n", path, r + 1,
                     c + 1);
        std::fclose(f);
        // The partial columns are released, so a refused file leaves nwyn 0 and no columns.
        ReleaseResults();
        return kGridFormatError;
      }
      pdWyniki[c][r] = value;
      p += used;
    }
  }
  std::fclose(f);
  std::fprintf(stderr, "mwyn = %d nwyn = %d\n", mwyn, nwyn);
  return 0;
}

// ------------------------------------------------------------ cp at corners

int GridArrays::InterpolateCp() {
  // In the panel-method layout, dX rows are iNtot apart, not iNpan, so the corner lookup below
  // would read the wrong values.
  if (pm_grid_layout_ || !dX || !iNeigh || iNpanList > iNpan || iNpanList < 0 ||
      !ResultColumnsHold(iNpanList, kCpColumn, kEdgeCpColumn + 3)) {
    std::fprintf(stderr, "InterpolateCp: no grid layout or result columns for %d panels\n", iNpanList);
    return kGridFormatError;
  }
  const long long n = iNpan;
  // Neighbours numbered above nwyn have no row of centre or cp and are skipped.
  const int neighbours = iNpan < nwyn ? iNpan : nwyn;  // panels whose centre and cp are known
  double* cp = pdWyniki[kCpColumn];
  const double* centre[3] = {pdWyniki[kCentreColumn], pdWyniki[kCentreColumn + 1], pdWyniki[kCentreColumn + 2]};
  // Inverse-distance average at point P over panel r and the counting
  // neighbours of the given columns; a point on a centre takes that cp.
  auto average = [&](int r, const double P[3], const int* columns, int count) {
    // Panel r itself, plus at most three neighbours that pass the range test.
    int members[4] = {r};
    int m = 1;
    for (int k = 0; k < count; ++k) {
      // Column c of panel r sits at c * n + r.
      const int v = iNeigh[columns[k] * n + r];
      if (v >= 1 && v <= neighbours) members[m++] = v - 1;
    }
    double sum = 0.0, weights = 0.0;
    for (int k = 0; k < m; ++k) {
      const int q = members[k];
      const double d = std::sqrt((P[0] - centre[0][q]) * (P[0] - centre[0][q]) +
                                 (P[1] - centre[1][q]) * (P[1] - centre[1][q]) +
                                 (P[2] - centre[2][q]) * (P[2] - centre[2][q]));
      // An exact hit avoids dividing by zero and returns that panel's cp.
      if (d == 0.0) return cp[q];
      sum += cp[q] / d;
      weights += 1.0 / d;
    }
    // For example, cp 1 at distance 1 and cp 3 at distance 2 give (1 + 1.5) / 1.5 ≈ 1.667.
    return sum / weights;
  };
  for (int r = 0; r < iNpanList; ++r) {
    double corner[4][3];
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 3; ++k) corner[j][k] = dX[(4 * k + j) * n + r];
    for (int q = 0; q < 4; ++q) pdWyniki[kCornerCpColumn + q][r] = average(r, corner[q], kCornerNeighbours[q], 3);
    for (int e = 0; e < 4; ++e) {
      const double* a = corner[e];
      // Edge e runs from corner e to corner e+1, and edge 3 wraps back to corner 0.
      const double* b = corner[(e + 1) % 4];
      const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
      // Edge 0 uses column 1 and edge 3 column 7, the odd columns of kCornerNeighbours.
      const int across = 2 * e + 1;  // the panel across this edge
      pdWyniki[kEdgeCpColumn + e][r] = average(r, mid, &across, 1);
    }
  }
  // Marks columns 0 to 21 as filled, whatever mwyn the read left.
  mwyn = kInterpolatedColumns;
  return 0;
}
