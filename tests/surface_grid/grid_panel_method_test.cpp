// Panel-method data: the ".DAT" reader's own layout and work arrays, the
// results file, and the inverse-distance interpolation of cp.
#include "surface_grid/grid_arrays.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using tarn_test::read_file;
using tarn_test::write_file;

// 2 panels, 1 strip, 1 wake panel in the header; T = 2 + 1 + 1 = 4.
std::string pm_dat(int wake_after) {
  return "ver 4.0 1\n    2     1     1  0 0 0 0.5 0.25\n"
         " 1 0 0 0 1.5 0 0 1.5 2 0.25 0 2 -0.5\n"
         " 2 1.5 0 0 3 0 0 3 2 0.125 1.5 2 0.25\n"
         " " + std::to_string(wake_after) + "\n" +
         std::string(" 3 3 0 0 4 0 0 4 2 0.5 3 2 0.5\n").append(wake_after > 1 ? " 4 5 0 0 6 0 0 6 2 0.5 5 2 0.5\n" : "") +
         "  1  0 2 0 0 0 0 0 0\n  2  0 0 0 0 0 1 0 0\n"
         "  1  5 6 2 7 8 9\n"
         " 0\n";
}

class PanelMethod : public testing::Test {
 protected:
  void SetUp() override {
    dir = tarn_test::make_temp_dir("panel_method");
    grid.Init();
  }
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(write_file(path, text));
    return path;
  }
  // Result columns of n rows, value f(column, row).
  void set_columns(int n, double (*f)(int, int)) {
    grid.ReleaseResults();
    for (int c = 0; c < kGridResultColumns; ++c) {
      grid.pdWyniki[c] = new double[n]();
      for (int r = 0; r < n; ++r) grid.pdWyniki[c][r] = f(c, r);
    }
    grid.nwyn = n;
  }
  std::string dir;
  GridArrays grid;
};

// A file of 12,000 panels: its solver set would hold a 12,000 x 12,000
// influence matrix (1.07 GiB) and is refused from the header, before any
// array is made; the evaluation set, which has no matrix, reads.
TEST_F(PanelMethod, ASolverBeyondItsMemoryBudgetIsRefusedBeforeAllocating) {
  const int n = 12000;
  std::string text = "ver 4.0 1\n " + std::to_string(n) + " 0 0 0 0 0 0.5 0.25\n";
  for (int i = 1; i <= n; ++i)
    text += " " + std::to_string(i) + " 0 0 0 1 0 0 1 1 0 0 1 0\n";
  text += " 0\n";
  for (int i = 1; i <= n; ++i) text += " " + std::to_string(i) + " 0 0 0 0 0 0 0 0\n";
  text += " 0\n";
  const std::string path = file("big.dat", text);

  testing::internal::CaptureStderr();
  EXPECT_EQ(grid.ReadPanelMethodDat(path.c_str(), 1), kGridFormatError);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string head = "[.DAT] file format error (" + path + "): 12000 panels, 0 strips and 0 wake panels need ";
  const size_t at = err.find(head);
  ASSERT_NE(at, std::string::npos) << err;
  // At least the matrix's 12000^2 doubles (1098.6 MB), and not much more.
  const long mb = std::strtol(err.c_str() + at + head.size(), nullptr, 10);
  EXPECT_GE(mb, 1099);
  EXPECT_LE(mb, 1110);
  EXPECT_NE(err.find(" MB for the panel method, more than its budget of 1024 MB\n", at), std::string::npos) << err;
  EXPECT_EQ(err.find("Creating object"), std::string::npos) << err;
  EXPECT_EQ(grid.dAi, nullptr);
  EXPECT_EQ(grid.dX, nullptr);
  EXPECT_EQ(grid.iNpan, 0);

  testing::internal::CaptureStderr();
  EXPECT_EQ(grid.ReadPanelMethodDat(path.c_str(), 2), kGridReadOk);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(grid.iNpan, n);
  EXPECT_EQ(grid.dAi, nullptr);
  EXPECT_NE(grid.dCpp, nullptr);
}

TEST_F(PanelMethod, ReadsPanelsAndWakeIntoOneArrayOfTotalRows) {
  ASSERT_EQ(grid.ReadPanelMethodDat(file("pm.dat", pm_dat(1)).c_str(), 3), kGridReadOk);
  EXPECT_EQ(grid.iNpanList, 2);
  EXPECT_EQ(grid.iNps, 3);
  EXPECT_EQ(grid.iNp2s, 4);
  EXPECT_EQ(grid.iNpw, 3);
  EXPECT_EQ(grid.iNtot, 4);
  EXPECT_DOUBLE_EQ(grid.dScale, 1.0);
  const int T = 4;
  // Coordinate k of corner j of row i at (4k + j) T + i: panels, then the wake.
  EXPECT_EQ(grid.dX[(4 * 0 + 1) * T + 1], 3.0);     // x of corner 2 of panel 2
  EXPECT_EQ(grid.dX[(4 * 2 + 2) * T + 0], 0.25);    // z of corner 3 of panel 1
  EXPECT_EQ(grid.dX[(4 * 0 + 1) * T + 2], 4.0);     // x of corner 2 of the wake panel
  EXPECT_EQ(grid.dX[(4 * 2 + 3) * T + 2], 0.5);
  EXPECT_EQ(grid.dX[(4 * 0 + 0) * T + 3], 0.0);     // row 3 unused
  EXPECT_EQ(grid.iNeigh[1 * T + 0], 2);
  EXPECT_EQ(grid.iNeigh[5 * T + 1], 1);
  // iNnww: column b of strip s at b S + s, column 2 the entry count.
  EXPECT_EQ(grid.iNnww[0], 5);
  EXPECT_EQ(grid.iNnww[1], 6);
  EXPECT_EQ(grid.iNnww[2], 2);
  EXPECT_EQ(grid.iIpas[0], 7);
  EXPECT_EQ(grid.iIpas[1], 8);
  EXPECT_EQ(grid.iIpas[2], 9);
  // Kind 3 creates no work array.
  EXPECT_EQ(grid.dQx, nullptr);
  EXPECT_EQ(grid.dRhs, nullptr);
  EXPECT_EQ(grid.dAi, nullptr);
  EXPECT_EQ(grid.dCpb, nullptr);
}

TEST_F(PanelMethod, KindsCreateTheirWorkArraysTraced) {
  struct CASE {
    int kind;
    std::vector<std::string> made;     // "name size"
    std::vector<std::string> not_made;
  } const cases[] = {
      {1, {"dQx 2", "dRhs 4", "dGam3 4", "dXp 2", "dAi 6", "IPIV 2"}, {"dVVVV", "dCpb"}},
      {2, {"dQx 2", "dSss 4", "dVVVV 2", "dCxi 1", "dCxr 1", "dZzz 24", "dObr 8", "dCpb 8"}, {"dXp", "dAi"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    GridArrays g;
    g.Init();
    testing::internal::CaptureStderr();
    ASSERT_EQ(g.ReadPanelMethodDat(file("pm.dat", pm_dat(1)).c_str(), c.kind), kGridReadOk);
    g.Release();
    const std::string err = testing::internal::GetCapturedStderr();
    for (const std::string& m : c.made) {
      const std::string name = m.substr(0, m.find(' '));
      const std::string type = name == "IPIV" ? "int" : "double";
      const size_t at = err.find(" Creating object: " + name + " address = ");
      ASSERT_NE(at, std::string::npos) << name;
      const std::string size = " typ: " + type + " size (type units) = " + m.substr(m.find(' ') + 1) + "\n";
      EXPECT_EQ(err.compare(err.find(" typ: ", at), size.size(), size), 0) << name;
      EXPECT_NE(err.find(" Delete tab: " + name + " address = "), std::string::npos) << name;
    }
    for (const std::string& name : c.not_made) EXPECT_EQ(err.find("object: " + name + " "), std::string::npos);
    // Release keeps its order: the solver's dXp before the common dQx, dAi after dGam3.
    if (c.kind == 1) {
      EXPECT_LT(err.find(" Delete tab: dXp "), err.find(" Delete tab: dQx "));
      EXPECT_LT(err.find(" Delete tab: dGam3 "), err.find(" Delete tab: dAi "));
      EXPECT_LT(err.find(" Delete tab: iIpas "), err.find(" Delete tab: dXp "));
    }
  }
}

TEST_F(PanelMethod, WakeCountMayExceedTheHeaderByTheStripCountOnly) {
  EXPECT_EQ(grid.ReadPanelMethodDat(file("ok.dat", pm_dat(2)).c_str(), 0), kGridReadOk);  // 1 + S
  EXPECT_EQ(grid.iNwake, 2);
  EXPECT_EQ(grid.dX[(4 * 0 + 1) * 4 + 3], 6.0);  // the second wake panel in row 3
  testing::internal::CaptureStderr();
  EXPECT_EQ(grid.ReadPanelMethodDat(file("bad.dat", pm_dat(3)).c_str(), 0), kGridFormatError);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[.DAT] file format error"), std::string::npos);
  EXPECT_EQ(grid.iNpan, 0);
  EXPECT_EQ(grid.dX, nullptr);
  EXPECT_EQ(grid.iNnww, nullptr);
}

double sample_value(int c, int r) { return (c + 1) * 1.234567890123e-3 * std::pow(-10.0, r) + r; }

TEST_F(PanelMethod, ResultsRoundTripAtTheWrittenPrecision) {
  const int n = 4;
  set_columns(n, sample_value);
  grid.iNpanList = n;
  const std::string path = dir + "/results.txt";
  ASSERT_EQ(grid.WriteResults(path.c_str()), 0);
  const std::string text = read_file(path);
  EXPECT_EQ(text.compare(0, 20, "No doublet source vx"), 0);
  testing::internal::CaptureStderr();
  ASSERT_EQ(grid.ReadResults(path.c_str()), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("mwyn = 23 nwyn = 4\n"), std::string::npos);
  EXPECT_EQ(grid.nwyn, n);
  EXPECT_EQ(grid.mwyn, 23);
  EXPECT_STREQ(grid.cResFile, path.c_str());
  for (int c = 0; c < kGridResultColumns; ++c)
    for (int r = 0; r < n; ++r) {
      char written[32];
      std::snprintf(written, sizeof written, "%16.8g", sample_value(c, r));
      EXPECT_EQ(grid.pdWyniki[c][r], std::strtod(written, nullptr)) << c << " " << r;
    }
  // A comma-decimal locale writes the same bytes.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  const std::string path2 = dir + "/results_de.txt";
  EXPECT_EQ(grid.WriteResults(path2.c_str()), 0);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(read_file(path2), text);
}

TEST_F(PanelMethod, RowCountAndColumnCountRules) {
  struct CASE {
    const char* what;
    const char* body;  // after the head line
    int nwyn, mwyn;
  } const cases[] = {
      {"rows numbered 1, 2, 5", " 1 1 2\n 2 3 4\n 5 5 6\n", 5, 2},
      {"a count ended by a zero", " 1 1 2 3\n 0 9 9\n 7 1\n", 1, 3},
      {"a row with nothing after its number keeps the count before", " 1 1 2 3\n 2\n", 2, 3},
      {"a bad number ends the row at its column", " 1 1 2 x 4\n", 1, 3},
      {"no rows", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = file("r.txt", std::string("head\n") + c.body);
    testing::internal::CaptureStderr();
    ASSERT_EQ(grid.ReadResults(path.c_str()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(grid.nwyn, c.nwyn);
    EXPECT_EQ(grid.mwyn, c.mwyn);
  }
  // Rows 1, 2, 5: filled in file order, the rest zero.
  ASSERT_EQ(grid.ReadResults(file("r.txt", "head\n 1 1 2\n 2 3 4\n 5 5 6\n").c_str()), 0);
  EXPECT_EQ(grid.pdWyniki[0][2], 5.0);
  EXPECT_EQ(grid.pdWyniki[1][2], 6.0);
  EXPECT_EQ(grid.pdWyniki[0][3], 0.0);
  EXPECT_EQ(grid.pdWyniki[22][4], 0.0);
  EXPECT_EQ(grid.ReadResults((dir + "/none.txt").c_str()), kGridOpenError);
  EXPECT_EQ(grid.nwyn, 0);
  EXPECT_EQ(grid.pdWyniki[0], nullptr);
}

TEST_F(PanelMethod, ResultRowCountIsCappedBeforeTheColumnsAreMade) {
  // A count beyond what the file's bytes can hold is cut to them (a row is
  // at least a digit and a line end), and every count to kGridMaxPanels.
  struct CASE {
    const char* what;
    std::string body;  // after the head line
    int nwyn;
  };
  std::string many;
  for (int r = 1; r <= kGridMaxPanels + 5; ++r) many += std::to_string(r) + "\n";
  const CASE cases[] = {
      {"two billion rows claimed in 18 bytes", " 2000000000 1 2 3\n", 9},
      {"a million rows claimed in 15 bytes", " 1000000 1 2 3\n", 8},
      {"more real rows than the limit", many, kGridMaxPanels},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = file("big.txt", "head\n" + c.body);
    testing::internal::CaptureStderr();
    ASSERT_EQ(grid.ReadResults(path.c_str()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(grid.nwyn, c.nwyn);
    grid.ReleaseResults();
  }
  ASSERT_EQ(grid.ReadResults(file("big.txt", "head\n 2000000000 1 2 3\n").c_str()), 0);
  EXPECT_EQ(grid.pdWyniki[2][0], 3.0);
  grid.ReleaseResults();
}

TEST_F(PanelMethod, ResultFilesWithValuesThatAreNotFiniteOrNotFilesAreRefused) {
  for (const char* value : {"nan", "inf", "-inf", "1e999"}) {
    SCOPED_TRACE(value);
    const std::string path = file("bad.txt", std::string("head\n 1 1 2\n 2 3 ") + value + "\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(grid.ReadResults(path.c_str()), kGridFormatError);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(grid.nwyn, 0);
    EXPECT_EQ(grid.pdWyniki[0], nullptr);
  }
  // A zero byte inside a value, after one or in the head line: refused with
  // its line, never read as the text before it.
  const std::string nul(1, '\0');
  const struct {
    const char* what;
    std::string text;
    int line;
  } zero_bytes[] = {
      {"inside a value", "head\n 1 1 2\n 2 3 4" + nul + "5\n", 3},
      {"after a value", "head\n 1 1 2" + nul + "\n 2 3 4\n", 2},
      {"in the head line", "he" + nul + "ad\n 1 1 2\n", 1},
      {"inside a row number", "head\n 1" + nul + "0 1 2\n", 2},
  };
  for (const auto& c : zero_bytes) {
    SCOPED_TRACE(c.what);
    const std::string path = file("zero.txt", c.text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(grid.ReadResults(path.c_str()), kGridFormatError);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Results file " + path + ": line " + std::to_string(c.line) +
                       " holds a zero byte: a value or name would be cut there; file refused"),
              std::string::npos)
        << err;
    EXPECT_EQ(grid.nwyn, 0);
    EXPECT_EQ(grid.pdWyniki[0], nullptr);
  }
  // A folder and a pipe are not opened (the pipe would wait for a writer).
  const std::string pipe = dir + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_EQ(grid.ReadResults(pipe.c_str()), kGridOpenError);
  EXPECT_EQ(grid.ReadResults(dir.c_str()), kGridOpenError);
  EXPECT_EQ(grid.ReadDat(pipe.c_str()), kGridOpenError);
  EXPECT_EQ(grid.ReadInp(pipe.c_str()), kGridOpenError);
}

TEST_F(PanelMethod, WriterAndInterpolationRefuseMissingColumns) {
  grid.iNpanList = 3;
  const std::string path = dir + "/none.txt";
  testing::internal::CaptureStderr();
  EXPECT_EQ(grid.WriteResults(path.c_str()), kGridFormatError);
  set_columns(2, sample_value);  // shorter than the 3 panels
  EXPECT_EQ(grid.WriteResults(path.c_str()), kGridFormatError);
  EXPECT_EQ(grid.InterpolateCp(), kGridFormatError);  // no grid either
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(path), "");
}

// A 3 x 3 field of unit panels in the plane z = 0; panel (i, j) has corners
// 1..4 at (i, j), (i+1, j), (i+1, j+1), (i, j+1), and its neighbours in the
// columns: 1, 3, 5, 7 across edges 1-2, 2-3, 3-4, 4-1; 0, 2, 4, 6 touching
// corners 1, 2, 3, 4 only.
std::string flat_grid_dat() {
  auto index = [](int i, int j) { return (i < 0 || j < 0 || i > 2 || j > 2) ? 0 : 3 * j + i + 1; };
  std::string text = "    9     0     0  0 0 0 0 0\n";
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      char row[256];
      std::snprintf(row, sizeof row, " %d %d %d 0 %d %d 0 %d %d 0 %d %d 0\n", index(i, j), i, j, i + 1, j, i + 1,
                    j + 1, i, j + 1);
      text += row;
    }
  text += " 0\n";
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int n[8] = {index(i - 1, j - 1), index(i, j - 1), index(i + 1, j - 1), index(i + 1, j),
                        index(i + 1, j + 1), index(i, j + 1), index(i - 1, j + 1), index(i - 1, j)};
      char row[256];
      std::snprintf(row, sizeof row, " %d %d %d %d %d %d %d %d %d\n", index(i, j), n[0], n[1], n[2], n[3], n[4],
                    n[5], n[6], n[7]);
      text += row;
    }
  return text + " 0\n";
}

constexpr double kA = 0.3, kB = -1.25, kC = 0.5;  // cp = a + b x + c y
double linear_cp(double x, double y) { return kA + kB * x + kC * y; }
double centre_field(int c, int r) {
  const double x = r % 3 + 0.5, y = r / 3 + 0.5;
  switch (c) {
    case 9: return linear_cp(x, y);
    case 10: return x;
    case 11: return y;
    default: return 0.0;
  }
}

TEST_F(PanelMethod, LinearCpIsRecoveredAtTheCornersAndMidpointsOfAnInnerPanel) {
  ASSERT_EQ(grid.ReadDat(file("flat.dat", flat_grid_dat()).c_str()), kGridReadOk);
  set_columns(9, centre_field);
  ASSERT_EQ(grid.InterpolateCp(), 0);
  EXPECT_EQ(grid.mwyn, 22);
  const int r = 4;  // panel (1, 1)
  const double corners[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  for (int q = 0; q < 4; ++q) {
    EXPECT_NEAR(grid.pdWyniki[14 + q][r], linear_cp(corners[q][0], corners[q][1]), 1e-12) << q;
    const double* a = corners[q];
    const double* b = corners[(q + 1) % 4];
    EXPECT_NEAR(grid.pdWyniki[18 + q][r], linear_cp(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])), 1e-12) << q;
  }
}

TEST_F(PanelMethod, LonePanelAndEqualCpKeepTheirValue) {
  ASSERT_EQ(grid.ReadDat(file("flat.dat", flat_grid_dat()).c_str()), kGridReadOk);
  // Every cp equal: every corner and midpoint of every panel has it.
  set_columns(9, [](int c, int r) { return c == 9 ? -0.75 : centre_field(c, r); });
  ASSERT_EQ(grid.InterpolateCp(), 0);
  for (int r = 0; r < 9; ++r)
    for (int c = 14; c <= 21; ++c) EXPECT_DOUBLE_EQ(grid.pdWyniki[c][r], -0.75) << r << " " << c;
  // Without counting neighbours (numbers beyond the panel count) a panel keeps its own cp.
  for (int j = 0; j < 8; ++j) grid.iNeigh[j * 9 + 4] = (j % 2) ? 0 : 10 + j;
  set_columns(9, centre_field);
  ASSERT_EQ(grid.InterpolateCp(), 0);
  for (int c = 14; c <= 21; ++c) EXPECT_DOUBLE_EQ(grid.pdWyniki[c][4], linear_cp(1.5, 1.5)) << c;
}

TEST_F(PanelMethod, PointOnACentreTakesThatPanelsCp) {
  ASSERT_EQ(grid.ReadDat(file("flat.dat", flat_grid_dat()).c_str()), kGridReadOk);
  set_columns(9, centre_field);
  // Move the centre of panel (0, 0), below-left of panel 4, onto panel 4's corner 1.
  grid.pdWyniki[10][0] = 1.0;
  grid.pdWyniki[11][0] = 1.0;
  ASSERT_EQ(grid.InterpolateCp(), 0);
  EXPECT_EQ(grid.pdWyniki[14][4], grid.pdWyniki[9][0]);
  for (int r = 0; r < 9; ++r)
    for (int c = 14; c <= 21; ++c) EXPECT_TRUE(std::isfinite(grid.pdWyniki[c][r])) << r << " " << c;
}

TEST_F(PanelMethod, InterpolationRefusedOnThePanelMethodLayout) {
  ASSERT_EQ(grid.ReadPanelMethodDat(file("pm.dat", pm_dat(1)).c_str(), 0), kGridReadOk);
  set_columns(2, centre_field);
  testing::internal::CaptureStderr();
  EXPECT_EQ(grid.InterpolateCp(), kGridFormatError);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(grid.pdWyniki[14][0], 0.0);
}

}  // namespace
