// Grid-file readers: the ".INP" layouts, the ".DAT" format, the component
// list, limits and malformed files, traces, and the sample aircraft's grid.
#include "surface_grid/grid_arrays.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using tarn_test::make_temp_dir;
using tarn_test::write_file;

// Two panels: corner j of panel i has coordinates (x, y, z).
struct CORNERS {
  // Indexed [corner][axis], with axis 0, 1 and 2 for x, y and z; expect_coords compares c[j][k]
  // against the reader's flat coordinate array.
  double c[4][3];
};
// The panels share an edge: panel 0's corners 1 and 2 are panel 1's corners 0 and 3. That makes
// six distinct points from eight corners, which the shared-corner test counts.
const std::vector<CORNERS> kTwoPanels = {
    {{{0, 0, 0}, {1.5, 0, 0}, {1.5, 2, 0.25}, {0, 2, -0.5}}},
    {{{1.5, 0, 0}, {3, 0, 0}, {3, 2, 0.125}, {1.5, 2, 0.25}}},
};

// Builds the count line: the panel count, five header values, then the scale. Tests expect
// dHead[3] and dHead[4] back as 0.4 and 0.5, and dScale as the last field.
std::string panel_header(size_t n, double scale = 1.0) {
  char line[128];
  // %g prints a scale such as 0.001 as written, and %zu matches the size_t count.
  std::snprintf(line, sizeof line, "  %zu 0.1 0.2 0.3 0.4 0.5 %g\n", n, scale);
  return line;
}

// Builds one line per panel: a panel number, then the 12 coordinates of its four corners.
// first_number lets a test number a row 2147483647.
std::string panel_rows(const std::vector<CORNERS>& panels, int first_number = 1) {
  std::string text;
  for (size_t i = 0; i < panels.size(); ++i) {
    char line[512];
    // %5d right-aligns the number in five columns. The integer-range test depends on this when it
    // calls substr(5) to cut a row's number field off and splice in its own number; k tracks how
    // far the line is filled.
    int k = std::snprintf(line, sizeof line, "%5d", first_number + static_cast<int>(i));
    for (const auto& corner : panels[i].c) {
      // Seven decimals keep 1.5000001 apart from 1.5, as the shared-corner test needs. Even the
      // sheet test's largest value, 400, gives lines well under 512 bytes.
      for (double value : corner) k += std::snprintf(line + k, sizeof line - k, " %.7f", value);
    }
    text += line;
    text += "\n";
  }
  return text;
}

// Trailing-edge line count 0, component count 1, then one component row of nine integers named
// "skin". Version 4 reads nine integers per row, so the name comes through whole.
const char* const kTail = "0\n 1\n 1 2 0 0 0 0 0 0 0 skin\n";

// Each test gets a fresh directory and a grid on which Init has run. The readers refuse an object
// Init never set up, as the last test shows.
class GridRead : public testing::Test {
 protected:
  // Init comes before any read; without it every reader returns kGridFormatError with "the grid is
  // not set up".
  void SetUp() override {
    dir = make_temp_dir("grid");
    grid.Init();
  }
  // Writes text to a file in the test directory and returns the path even if writing failed. The
  // failure is recorded by EXPECT_TRUE and does not abort the test.
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(write_file(path, text));
    return path;
  }
  // dX against the corner table, at (4k + j) n + i.
  void expect_coords(const std::vector<CORNERS>& panels) {
    // An ASSERT here returns only from this helper, so the calling test goes on to its later
    // checks.
    ASSERT_EQ(grid.iNpan, static_cast<int>(panels.size()));
    ASSERT_NE(grid.dX, nullptr);
    const int n = grid.iNpan;
    // With n = 2, panel 1's corner 2 z sits at (4·2 + 2)·2 + 1 = 21. All x values of corner 0 come
    // first, then those of corner 1, and so on.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 3; ++k)
          EXPECT_DOUBLE_EQ(grid.dX[(4 * k + j) * n + i], panels[i].c[j][k]) << i << " " << j << " " << k;
  }
  // The state every refused or unopened file must leave: no counts, no coordinate or neighbour
  // array, and an empty panel list.
  void expect_no_panels() {
    EXPECT_EQ(grid.iNpan, 0);
    EXPECT_EQ(grid.iNpanList, 0);
    EXPECT_EQ(grid.dX, nullptr);
    EXPECT_EQ(grid.iNeigh, nullptr);
    EXPECT_TRUE(grid.vPanels.empty());
  }
  std::string dir;
  GridArrays grid;
};

// The same two panels are read in three layouts: keyword line and version line, version line only,
// and bare count line. Each layout must give identical coordinates, header values, scale and
// component.
TEST_F(GridRead, ThreePanelLayoutsGiveTheSameCoordinates) {
  const std::string body = panel_header(2) + panel_rows(kTwoPanels) + kTail;
  struct CASE {
    const char* what;
    std::string text;
    float version;
    int code;
  } const cases[] = {
      {"PANELS", "# a comment\nPANELS\nver  4.50 7\n" + body, 4.5f, 7},
      {"version line first", "ver 5.25 5\n" + body, 5.25f, 5},
      {"bare body", body, 4.0f, 99},
  };
  // The file name g.inp is reused, so each case overwrites the last file before reading it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A bare body keeps the version already held, so the version is reset to 4.0 on each pass. The
    // bare case then expects 4.0 and version code 99.
    grid.fVersion = 4.0f;
    ASSERT_EQ(grid.ReadInp(file("g.inp", c.text).c_str()), kGridReadOk);
    expect_coords(kTwoPanels);
    // Exact float comparison holds because 4.5, 5.25 and 4.0 are exact in binary.
    EXPECT_EQ(grid.fVersion, c.version);
    EXPECT_EQ(grid.iVerCode, c.code);
    // iNpanList follows the panel count of the header line, here 2.
    EXPECT_EQ(grid.iNpanList, 2);
    EXPECT_DOUBLE_EQ(grid.dHead[3], 0.4);
    EXPECT_DOUBLE_EQ(grid.dHead[4], 0.5);
    EXPECT_DOUBLE_EQ(grid.dScale, 1.0);
    ASSERT_EQ(grid.vParts.size(), 1u);
    EXPECT_EQ(grid.vParts[0].cName, "skin");
  }
}

// The first read sets version 3.0 from its version line. The second file has no version line and
// so is read under 3.0, with version code 99.
TEST_F(GridRead, BareBodyKeepsTheVersionOfTheFileReadBefore) {
  const std::string body = panel_header(2) + panel_rows(kTwoPanels) + kTail;
  ASSERT_EQ(grid.ReadInp(file("a.inp", "PANELS\nver 3.0 1\n" + body).c_str()), kGridReadOk);
  // Version 3 reads two integers per component row, so the bare body's
  // list (nine integers) keeps seven of them in the name.
  ASSERT_EQ(grid.ReadInp(file("b.inp", body).c_str()), kGridReadOk);
  EXPECT_EQ(grid.fVersion, 3.0f);
  EXPECT_EQ(grid.iVerCode, 99);
  ASSERT_EQ(grid.vParts.size(), 1u);
  // c2 is the second integer of "1 2 0 0 ...", and everything after it becomes the name.
  EXPECT_EQ(grid.vParts[0].c2, 2);
  EXPECT_EQ(grid.vParts[0].cName, "0 0 0 0 0 0 0 skin");
}

TEST_F(GridRead, CrLfFileReadsLikeLf) {
  const std::string text = "PANELS\nver 4.0 0\n" + panel_header(2) + panel_rows(kTwoPanels) + kTail;
  // to_crlf turns every line end into CR LF. The name still comes back as "skin", so the reader
  // does not keep the carriage return in the last field.
  ASSERT_EQ(grid.ReadInp(file("crlf.inp", tarn_test::to_crlf(text)).c_str()), kGridReadOk);
  expect_coords(kTwoPanels);
  ASSERT_EQ(grid.vParts.size(), 1u);
  EXPECT_EQ(grid.vParts[0].cName, "skin");
}

// Each malformed file is read after a good one, so the reader must drop a grid it already holds,
// not only fail to build a new one.
TEST_F(GridRead, RefusedFilesLeaveNoPanels) {
  const std::string rows = panel_rows(kTwoPanels);
  const std::string good = "PANELS\nver 4.0 0\n" + panel_header(2) + rows + kTail;
  std::string long_line = "0\n1\n1001 0 0\n";
  const std::string points_head = "POINTS\nver 4.0 0\n 1 4 0 0 0 0 0 1\n";
  const std::string four_points = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n";
  struct CASE {
    const char* what;
    std::string text;
  } const cases[] = {
      {"lower-case keyword read as a bare body", "panels\nver 4.0 0\n" + panel_header(2) + rows + kTail},
      {"bare body after comment lines", "# made by hand\n" + panel_header(2) + rows + kTail},
      {"header that does not parse", "PANELS\nver 4.0 0\n two 0 0 0 0 0 1\n" + rows},
      {"empty file", ""},
      {"negative panel count", "PANELS\nver 4.0 0\n -2 0 0 0 0 0 1\n" + rows + kTail},
      {"panel count above the limit", "PANELS\nver 4.0 0\n 1000001 0 0 0 0 0 1\n"},
      {"panel count beyond int", "PANELS\nver 4.0 0\n 99999999999 0 0 0 0 0 1\n"},
      {"negative point count", "POINTS\nver 4.0 0\n 1 -4 0 0 0 0 0 1\n1 0 1 2 3\n0\n0\n"},
      {"vertex index past the points", points_head + four_points + "1 0 1 2 4\n0\n0\n"},
      {"negative vertex index", points_head + four_points + "1 -1 1 2 3\n0\n0\n"},
      {"trailing-edge line of 1001 points", "PANELS\nver 4.0 0\n" + panel_header(2) + rows + "1\n1001 0 0\n"},
      {"1001 trailing-edge lines", "PANELS\nver 4.0 0\n" + panel_header(2) + rows + "1001\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reloading the good file on every pass makes expect_no_panels test that a refusal releases
    // arrays built by an earlier successful read.
    ASSERT_EQ(grid.ReadInp(file("ok.inp", good).c_str()), kGridReadOk);
    const std::string path = file("bad.inp", c.text);
    // The reader reports the error on stderr. Capturing it lets the test look for the "[.INP] file
    // format error (path)" text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(grid.ReadInp(path.c_str()), kGridFormatError);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[.INP] file format error (" + path + ")"), std::string::npos) << err;
    expect_no_panels();
    // The trailing-edge array goes too: refusal drops all arrays, not just the panel ones.
    EXPECT_EQ(grid.dXkw, nullptr);
  }
}

// A missing file gives kGridOpenError and a message naming the file. Both readers also discard the
// grid the good file built.
TEST_F(GridRead, FileThatCannotBeOpenedIsReportedAndDropsTheGrid) {
  const std::string good = "PANELS\nver 4.0 0\n" + panel_header(2) + panel_rows(kTwoPanels) + kTail;
  ASSERT_EQ(grid.ReadInp(file("ok.inp", good).c_str()), kGridReadOk);
  const std::string missing = dir + "/none.inp";
  testing::internal::CaptureStderr();
  // Opening the file fails before any parsing, so the result is kGridOpenError rather than
  // kGridFormatError.
  EXPECT_EQ(grid.ReadInp(missing.c_str()), kGridOpenError);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[.INP] file open error (" + missing + ")\n"),
            std::string::npos);
  expect_no_panels();
  testing::internal::CaptureStderr();
  // ReadDat is called on the grid already emptied by the failed ReadInp, and must leave it empty
  // with its own "[.DAT]" message.
  EXPECT_EQ(grid.ReadDat(missing.c_str()), kGridOpenError);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[.DAT] file open error (" + missing + ")\n"),
            std::string::npos);
  expect_no_panels();
}

TEST_F(GridRead, SharedCornersBecomeOnePointOnlyWhenExactlyEqual) {
  struct CASE {
    double second_x;  // x of the second panel's corner 1 (first panel's corner 2 is 1.5)
    size_t points;
  } const cases[] = {{1.5, 6}, {1.5000001, 7}};
  for (const auto& c : cases) {
    std::vector<CORNERS> panels = kTwoPanels;
    panels[1].c[0][0] = c.second_x;
    // No keyword or version line; "0\n0\n" gives no trailing-edge lines and no components.
    ASSERT_EQ(grid.ReadInp(file("s.inp", panel_header(2) + panel_rows(panels) + "0\n0\n").c_str()), kGridReadOk);
    EXPECT_EQ(grid.vPoints.size(), c.points) << c.second_x;
    ASSERT_EQ(grid.vPanels.size(), 2u);
    // Points in order of first appearance; indices count from 0.
    EXPECT_EQ(grid.vPanels[0].iVert[0], 0);
    EXPECT_EQ(grid.vPanels[0].iVert[3], 3);
    EXPECT_EQ(grid.vPanels[1].iVert[3], 2);  // (1.5, 2, 0.25) is the first panel's corner 3
    // If the corner is shared it reuses point 1, panel 0's corner 1. Otherwise it is the first new
    // point after panel 0's four, index 4.
    EXPECT_EQ(grid.vPanels[1].iVert[0], c.points == 6 ? 1 : 4);
    // Every vertex index must lead back to a point equal to the corner it came from.
    for (const auto& p : grid.vPanels)
      for (int j = 0; j < 4; ++j) EXPECT_TRUE(grid.vPoints[p.iVert[j]].Equals(p.vCorner[j]));
  }
}

// The hashed search gives the points and indices of the search through the
// list, corner by corner: the two zeros are one point, a NaN is never shared.
TEST_F(GridRead, HashedPointsMatchTheSearchThroughTheList) {
  // NaN compares unequal to everything, itself included, so each NaN corner must get its own
  // point.
  const double nan = std::nan("");
  // Traced corner by corner: panel 0 gives points 0 to 3. Panel 1 reuses 1 for (1,0,-0) and adds
  // (2,0,0) and (2,1,0). Panel 2 reuses 0 for (-0,0,0) and adds two NaN points and (2,1,1e-300).
  // Panel 3 adds none, giving seven finite points and two NaN points.
  const std::vector<CORNERS> panels = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
      {{{1, 0, -0.0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}},
      {{{-0.0, 0, 0}, {nan, 0, 0}, {nan, 0, 0}, {2, 1, 1e-300}}},
      {{{2, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 1, 1e-300}}},
  };
  // The panels are put straight into vPanels, with no file, so BuildPoints alone decides the
  // points and vertex indices.
  for (const CORNERS& c : panels) {
    GridPanel p;
    for (int j = 0; j < 4; ++j) p.vCorner[j].Set(c.c[j][0], c.c[j][1], c.c[j][2]);
    grid.vPanels.push_back(p);
  }
  // The panel count is set as a reader would set it before BuildPoints runs.
  grid.iNpanList = static_cast<int>(panels.size());
  grid.BuildPoints();

  // A second, empty GridArrays builds the reference: FindOrAddPoint is called once per corner in
  // the same order BuildPoints would take.
  GridArrays listed;
  std::vector<int> indices;
  for (const GridPanel& p : grid.vPanels)
    for (int j = 0; j < 4; ++j) {
      // FindOrAddPoint writes the point's index through its first argument. The -1 starting value
      // shows whether a call left it unset.
      int index = -1;
      listed.FindOrAddPoint(index, p.vCorner[j]);
      indices.push_back(index);
    }
  ASSERT_EQ(grid.vPoints.size(), listed.vPoints.size());
  EXPECT_EQ(grid.vPoints.size(), 9u);  // 8 distinct numbers and 2 NaN corners, -0 and 0 alike
  for (size_t i = 0; i < listed.vPoints.size(); ++i) {
    const VECTOR3 &a = grid.vPoints[i], &b = listed.vPoints[i];
    // Equals cannot match two NaN points, so a point counts as matching if it is equal or if both
    // x values are NaN.
    EXPECT_TRUE(a.Equals(b) || (std::isnan(a.x) && std::isnan(b.x))) << i;
  }
  for (size_t i = 0; i < grid.vPanels.size(); ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(grid.vPanels[i].iVert[j], indices[4 * i + j]) << i << " " << j;
}

// CPU time of this thread [s]: what the reading costs, whatever else the
// machine runs.
double thread_seconds() {
  timespec t{};
  // CLOCK_THREAD_CPUTIME_ID counts only this thread's CPU time, so waiting and other processes do
  // not inflate the measurement.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Four times the panels take about four times as long, not sixteen: the
// shared corners of a sheet of panels are found in time linear in the file.
TEST_F(GridRead, SharedPointsAreFoundInTimeLinearInTheFile) {
  double seconds[2] = {};
  // A sheet of side × side panels has (side + 1)² corner points: 10,201 points for side 100 and
  // 40,401 for side 200.
  const int sides[2] = {100, 200};  // 10,000 and 40,000 panels
  for (int s = 0; s < 2; ++s) {
    const int side = sides[s];
    std::vector<CORNERS> panels;
    for (int iy = 0; iy < side; ++iy)
      for (int ix = 0; ix < side; ++ix)
        panels.push_back({{{0.5 * ix, 0.25 * iy, 0.01 * ix * iy},
                           {0.5 * (ix + 1), 0.25 * iy, 0.01 * (ix + 1) * iy},
                           {0.5 * (ix + 1), 0.25 * (iy + 1), 0.01 * (ix + 1) * (iy + 1)},
                           {0.5 * ix, 0.25 * (iy + 1), 0.01 * ix * (iy + 1)}}});
    // The sheet is written with a bare count line and "0\n0\n": no trailing-edge lines and no
    // components.
    const std::string path = file("sheet.inp", panel_header(panels.size()) + panel_rows(panels) + "0\n0\n");
    // The minimum starts at 1e300 so the first run's time always replaces it.
    seconds[s] = 1e300;
    for (int run = 0; run < 3; ++run) {  // the best of three
      // Reading writes array traces to stderr. Capturing them keeps the log quiet and keeps its
      // writing out of the way, and the text is discarded afterwards.
      testing::internal::CaptureStderr();
      const double start = thread_seconds();
      const int read = grid.ReadInp(path.c_str());
      const double spent = thread_seconds() - start;
      testing::internal::GetCapturedStderr();
      ASSERT_EQ(read, kGridReadOk);
      // Taking the fastest of three runs damps noise from caching and scheduling.
      seconds[s] = std::min(seconds[s], spent);
    }
    ASSERT_EQ(grid.iNpan, side * side);
    ASSERT_EQ(grid.vPoints.size(), static_cast<size_t>((side + 1) * (side + 1)));
    // The last panel's far corner is the last point met.
    EXPECT_EQ(grid.vPanels.back().iVert[2], (side + 1) * (side + 1) - 1);
    // Panel side·side − side − 1 is the last panel of the row below, ix = side − 1 and iy = side −
    // 2. Its corner 3 at (side − 1, side − 1) is the last panel's corner 0.
    EXPECT_EQ(grid.vPanels.back().iVert[0], grid.vPanels[side * side - side - 1].iVert[3]);
  }
  // Linear time would give about 4 times as long for four times the panels, and a search through
  // all points about 16 times. The bound of 8 leaves room for timing noise.
  EXPECT_LT(seconds[1], 8.0 * seconds[0]) << seconds[0] << " s for 10,000 panels, " << seconds[1]
                                          << " s for 40,000";
}

TEST_F(GridRead, PointBodyBuildsPanelsFromPointPositions) {
  // The header gives 2 panels, 5 points and scale 0.001. Point rows are a number and x y z. Panel
  // rows are a number and four point positions counted from 0; panel 2 uses position 2 twice.
  const std::string text =
      "POINTS\nver 4.0 2\n  2 5 0 0 0 0.7 0.8 0.001\n"
      "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 2 0.5 -1\n"
      "1 0 1 2 3\n2 1 4 2 2\n"
      "0\n0\n";
  ASSERT_EQ(grid.ReadInp(file("p.inp", text).c_str()), kGridReadOk);
  const std::vector<CORNERS> expected = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
      {{{1, 0, 0}, {2, 0.5, -1}, {1, 1, 0}, {1, 1, 0}}},
  };
  expect_coords(expected);  // stored unscaled
  EXPECT_DOUBLE_EQ(grid.dScale, 0.001);
  // Five point rows give five points, although the second panel names only three distinct ones.
  EXPECT_EQ(grid.vPoints.size(), 5u);
  // Position 4 in the file, point (2, 0.5, -1), becomes vertex index 4; the numbering is kept.
  EXPECT_EQ(grid.vPanels[1].iVert[1], 4);
  EXPECT_EQ(grid.iVerCode, 2);
}

TEST_F(GridRead, TrailingEdgeLinesInTheirLayout) {
  // "2 remark": two lines, and text after the count is ignored. Each line is a point count and two
  // integers, then one row per point of x y z and an integer. No component count follows, so none
  // is read.
  const std::string text = panel_header(2) + panel_rows(kTwoPanels) +
                           "2 remark\n"
                           "2 7 8\n 1.0 2.0 3.0 11\n 4.0 5.0 6.0 12\n"
                           "1 9 10\n -1.0 -2.0 -3.0 13\n"
                           "0\n";
  ASSERT_EQ(grid.ReadInp(file("te.inp", text).c_str()), kGridReadOk);
  ASSERT_EQ(grid.iNlines, 2);
  // e is the capacity per line in points, and L the number of lines read.
  const int e = grid.iMaxEntries, L = grid.iNlines;
  // iKw column b of line s at b L + s.
  const int kw[3][2] = {{2, 1}, {7, 9}, {8, 10}};
  for (int b = 0; b < 3; ++b)
    for (int s = 0; s < 2; ++s) EXPECT_EQ(grid.iKw[b * L + s], kw[b][s]);
  // dXkw coordinate c of point p of line s at (3 s + c) e + p.
  EXPECT_EQ(grid.dXkw[(3 * 0 + 2) * e + 1], 6.0);
  EXPECT_EQ(grid.dXkw[(3 * 1 + 0) * e + 0], -1.0);
  EXPECT_EQ(grid.dXkw[(3 * 1 + 1) * e + 1], 0.0);
  EXPECT_EQ(grid.iNkw[0 * e + 1], 12);
  EXPECT_EQ(grid.iNkw[1 * e + 0], 13);
  EXPECT_TRUE(grid.vParts.empty());
}

TEST_F(GridRead, TrailingEdgeCountOfZeroOrLessMakesArraysForOneLine) {
  // The empty string leaves a bare newline where the count should be.
  for (const char* count : {"0", "-3", ""}) {
    SCOPED_TRACE(count);
    const std::string text = panel_header(2) + panel_rows(kTwoPanels) + count + "\n";
    testing::internal::CaptureStderr();
    ASSERT_EQ(grid.ReadInp(file("z.inp", text).c_str()), kGridReadOk);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(grid.iNlines, 1);
    EXPECT_NE(err.find(" Creating object: dXkw address = "), std::string::npos);
    // One line's worth: 3 coordinates × 1000 points = 3000 doubles, and 3 integer columns × 1 line
    // for iKw.
    EXPECT_NE(err.find(" typ: double size (type units) = 3000\n"), std::string::npos) << err;
    EXPECT_NE(err.find(" Creating object: iKw address = "), std::string::npos);
    EXPECT_NE(err.find(" typ: int size (type units) = 3\n"), std::string::npos) << err;
    // The single line's point count is 0.
    EXPECT_EQ(grid.iKw[0], 0);
  }
}

TEST_F(GridRead, ArraysAreTracedWhenCreatedAndReleased) {
  testing::internal::CaptureStderr();
  // Two panels give dX 2 × 4 corners × 3 coordinates = 24 doubles.
  ASSERT_EQ(grid.ReadInp(file("t.inp", panel_header(2) + panel_rows(kTwoPanels) + kTail).c_str()), kGridReadOk);
  const void* x = grid.dX;
  // Release writes a "Delete tab" trace with the same address that creation printed.
  grid.Release();
  const std::string err = testing::internal::GetCapturedStderr();
  std::ostringstream created, deleted;
  created << " Creating object: dX address = " << x << " typ: double size (type units) = 24\n";
  deleted << " Delete tab: dX address = " << x << "\n";
  EXPECT_NE(err.find(created.str()), std::string::npos) << err;
  EXPECT_NE(err.find(deleted.str()), std::string::npos) << err;
  // 8 neighbour columns × 2 panels = 16 integers.
  EXPECT_NE(err.find(" typ: int size (type units) = 16\n"), std::string::npos);  // iNeigh
  EXPECT_EQ(grid.dX, nullptr);
  EXPECT_EQ(grid.iNpan, 0);
}

// A ".DAT" file: 2 panels, 1 strip, 1 wake panel.
std::string dat_text(bool version_line) {
  std::string text = version_line ? "ver 3.00 1\n    2     1     1  0 0 0 0.5 0.25\n"
                                  : "    2     1     1  0 0 0 0.5 0.25\n";
  text += panel_rows(kTwoPanels);
  text += " 1\n";
  // Wake row: number 3, then four corners, which give the expected wake array (3,0,0), (4,0,0),
  // (4,2,0.5), (3,2,0.5).
  text += "    3 3 0 0 4 0 0 4 2 0.5 3 2 0.5\n";
  // Neighbour rows: a panel number, then 8 columns. Panel 1's column 1 is 2 and panel 2's column 5
  // is 1.
  text += "  1  0 2 0 0 0 0 0 0\n  2  0 0 0 0 0 1 0 0\n";
  // Strip row: number 1, integers 5 and 6, count c = 2, then c + 1 = 3 entries 7, 8 and 9.
  text += "  1  5 6 2 7 8 9\n";
  // Two components read under version 3: two integers each, then the name with its outer blanks
  // dropped. The second row has no name.
  text += " 2\n 1 2 fuselage   nose \n 3 4\n";
  return text;
}

TEST_F(GridRead, DatFileInItsLayouts) {
  for (bool version_line : {true, false}) {
    SCOPED_TRACE(version_line);
    // Without a version line the reader keeps 3.0, so the component rows still read two integers
    // each.
    grid.fVersion = 3.0f;
    ASSERT_EQ(grid.ReadDat(file("g.dat", dat_text(version_line)).c_str()), kGridReadOk);
    expect_coords(kTwoPanels);
    EXPECT_EQ(grid.iVerCode, version_line ? 1 : 99);
    EXPECT_EQ(grid.iNwake, 1);
    EXPECT_EQ(grid.iNstrips, 1);
    EXPECT_DOUBLE_EQ(grid.dHead[3], 0.5);
    // The wake array is laid out by capacity, so coordinate k of corner c of wake panel w is at
    // (4k + c)·W + w.
    const long long W = kGridWakeCapacity;
    const double wake[4][3] = {{3, 0, 0}, {4, 0, 0}, {4, 2, 0.5}, {3, 2, 0.5}};
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(grid.dXw[(4 * k + c) * W + 0], wake[c][k]);
    EXPECT_EQ(grid.iNeigh[1 * 2 + 0], 2);  // column 1 of panel 0
    EXPECT_EQ(grid.iNeigh[5 * 2 + 1], 1);  // column 5 of panel 1
    // Strip row with c = 2: two integers, c and three entries.
    const int S = grid.iMaxStrips;
    EXPECT_EQ(grid.iNnww[0], 5);
    EXPECT_EQ(grid.iNnww[S], 6);
    // The third iNnww column stays 0, since the row gives only two integers.
    EXPECT_EQ(grid.iNnww[2 * S], 0);
    EXPECT_EQ(grid.iNpas[0], 2);
    EXPECT_EQ(grid.iIpas[0], 7);
    EXPECT_EQ(grid.iIpas[S], 8);
    EXPECT_EQ(grid.iIpas[2 * S], 9);
    ASSERT_EQ(grid.vParts.size(), 2u);  // version 3: two integers per row
    EXPECT_EQ(grid.vParts[0].cName, "fuselage   nose");
    EXPECT_EQ(grid.vParts[1].c2, 4);
    EXPECT_EQ(grid.vParts[1].cName, "");
  }
}

// A panel list of three panels at scale 0.001 comes from the .INP file. The .DAT read then
// replaces the counts and scale but keeps the three-panel vPanels.
TEST_F(GridRead, DatReadKeepsThePanelListOfTheLastInpAndSetsScaleOne) {
  std::vector<CORNERS> three = kTwoPanels;
  three.push_back(kTwoPanels[0]);
  ASSERT_EQ(grid.ReadInp(file("g.inp", panel_header(3, 0.001) + panel_rows(three) + kTail).c_str()), kGridReadOk);
  EXPECT_DOUBLE_EQ(grid.dScale, 0.001);
  ASSERT_EQ(grid.ReadDat(file("g.dat", dat_text(true)).c_str()), kGridReadOk);
  EXPECT_EQ(grid.vPanels.size(), 3u);
  // iNpanList takes the .DAT panel count, 2, although vPanels still holds three panels.
  EXPECT_EQ(grid.iNpanList, 2);
  // No trailing-edge lines in the .DAT file still gives one line, as with a count of zero in an
  // .INP file.
  EXPECT_EQ(grid.iNlines, 1);
  EXPECT_DOUBLE_EQ(grid.dScale, 1.0);
}

TEST_F(GridRead, RefusedDatFiles) {
  const std::string rows = panel_rows(kTwoPanels);
  const std::string head = "ver 4.0 0\n    2     1     0  0 0 0 0 0\n";
  const std::string neigh = "1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n";
  struct CASE {
    const char* what;
    std::string text;
  } const cases[] = {
      {"header cut on its own line", "    2     1\n 0 0 0 0 0 0\n" + rows},
      {"negative panel count", "ver 4.0 0\n   -2 0 0  0 0 0 0 0\n"},
      {"1001 strips", "ver 4.0 0\n    2  1001 0  0 0 0 0 0\n" + rows},
      {"negative wake count", head + rows + " -1\n"},
      {"wake count above the capacity", head + rows + " 1000001\n"},
      {"strip with 1001 entries", head + rows + " 0\n" + neigh + "1 0 0 1000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reading a good .DAT file first makes each refusal show that it releases a built grid and its
    // wake array.
    ASSERT_EQ(grid.ReadDat(file("ok.dat", dat_text(true)).c_str()), kGridReadOk);
    const std::string path = file("bad.dat", c.text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(grid.ReadDat(path.c_str()), kGridFormatError);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[.DAT] file format error (" + path + ")"),
              std::string::npos);
    expect_no_panels();
    EXPECT_EQ(grid.dXw, nullptr);
    EXPECT_EQ(grid.iNwake, 0);
  }
}

// An integer of a grid file beyond the range of an int (which the C
// library's scan wraps: 2^32 + 3 is 3) or written with a fraction is
// refused with its line, its field and the number as the file writes it.
TEST_F(GridRead, AnIntegerBeyondAnIntOrWithAFractionIsRefusedAsWritten) {
  // ReadPanelMethodDat reports with the "[.DAT]" prefix, like ReadDat.
  enum READER { INP, DAT, PANEL_METHOD };
  const std::string rows = panel_rows(kTwoPanels);
  const std::string panels = "PANELS\nver 4.0 0\n" + panel_header(2) + rows;
  const std::string points_head = "POINTS\nver 4.0 0\n 1 4 0 0 0 0 0 1\n";
  const std::string four_points = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n";
  const std::string dat_head = "ver 4.0 0\n    2     1     0  0 0 0 0 0\n";
  const std::string neigh = "1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n";
  struct CASE {
    const char* what;
    READER reader;
    std::string text;
    const char* said;
  } const cases[] = {
      {"panel count beyond 2^32", INP, "PANELS\nver 4.0 0\n 4294967298 0 0 0 0 0 1\n" + rows + kTail,
       "line 3: panel count 4294967298 is beyond the range of an integer (-2147483648 .. 2147483647)"},
      {"panel count with a fraction", INP, "PANELS\nver 4.0 0\n 2.5 0 0 0 0 0 1\n" + rows + kTail,
       "line 3: panel count 2.5 is not an integer"},
      {"version code beyond 2^31", INP, "PANELS\nver 4.0 2147483648\n" + panel_header(2) + rows + kTail,
       "line 2: version code 2147483648 is beyond the range"},
      {"panel number one past the largest int", INP,
       "PANELS\nver 4.0 0\n" + panel_header(2) + panel_rows({kTwoPanels[0]}, 2147483647) + "2147483648" +
           panel_rows({kTwoPanels[1]}).substr(5) + kTail,
       "line 5: panel number 2147483648 is beyond the range"},
      {"point position 2^32 + 3", INP, points_head + four_points + "1 0 1 2 4294967299\n0\n0\n",
       "line 8: point position of a panel 4294967299 is beyond the range"},
      {"point number with a fraction", INP, points_head + "1.5 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n1 0 1 2 3\n0\n0\n",
       "line 4: point number 1.5 is not an integer"},
      {"trailing-edge line count 2^32 + 1", INP, panels + "4294967297\n1 0 0\n",
       "line 6: trailing-edge line count 4294967297 is beyond the range"},
      {"trailing-edge point count with a fraction", INP, panels + "1\n1.5 0 0\n0 0 0 1\n",
       "line 7: trailing-edge point count 1.5 is not an integer"},
      {"component count with a fraction", INP, panels + "0\n1.5\n 1 2 0 0 0 0 0 0 0 skin\n",
       "line 7: component count 1.5 is not an integer"},
      {"component row 2^32 + 1", INP, panels + "0\n 1\n 4294967297 2 0 0 0 0 0 0 0 skin\n",
       "line 8: component row 4294967297 is beyond the range"},
      {"panel data count beyond 2^32", DAT, "ver 4.0 0\n 4294967298 1 0 0 0 0 0 0\n" + rows,
       "line 2: panel count 4294967298 is beyond the range"},
      {"strip count beyond 2^32, no version line", DAT, " 2 4294967297 0 0 0 0 0 0\n" + rows,
       "line 1: strip count 4294967297 is beyond the range"},
      {"wake count 2^32", DAT, dat_head + rows + " 4294967296\n" + neigh,
       "line 5: wake panel count 4294967296 is beyond the range"},
      {"neighbour 2^32 + 1", DAT, dat_head + rows + " 0\n1 4294967297 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n1 0 0 0 0\n",
       "line 6: neighbour row 4294967297 is beyond the range"},
      {"strip entry count 2^32 + 1", DAT, dat_head + rows + " 0\n" + neigh + "1 0 0 4294967297\n",
       "line 8: strip row 4294967297 is beyond the range"},
      {"panel-method wake count with a fraction", PANEL_METHOD,
       "ver 4.0 1\n 2 1 1 0 0 0 0 0\n" + rows + " 1.5\n", "line 5: wake panel count 1.5 is not an integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = file("integer.grid", c.text);
    testing::internal::CaptureStderr();
    // Each case picks its reader. The panel-method reader is called with 2 as its second argument.
    const int read = c.reader == INP   ? grid.ReadInp(path.c_str())
                     : c.reader == DAT ? grid.ReadDat(path.c_str())
                                       : grid.ReadPanelMethodDat(path.c_str(), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read, kGridFormatError) << err;
    // Both .DAT readers share the "[.DAT]" prefix.
    const std::string prefix = c.reader == INP ? "[.INP]" : "[.DAT]";
    EXPECT_NE(err.find(prefix + " file format error (" + path + "): " + c.said), std::string::npos) << err;
    expect_no_panels();
  }
  // The largest int itself is a panel number like any other.
  const std::string largest = file("largest.inp", "PANELS\nver 4.0 0\n" + panel_header(1) +
                                                      panel_rows({kTwoPanels[0]}, 2147483647) + kTail);
  testing::internal::CaptureStderr();
  EXPECT_EQ(grid.ReadInp(largest.c_str()), kGridReadOk);
  testing::internal::GetCapturedStderr();
  expect_coords({kTwoPanels[0]});
}

// A zero byte inside a value, after one or in a component name would end
// the value or name there: every grid reader refuses the file with the
// zero byte's line, and no panel is left.
TEST_F(GridRead, AZeroByteIsRefusedWithItsLine) {
  enum READER { INP, DAT, PANEL_METHOD };
  // A std::string built this way holds the zero byte, and + keeps it when the cases are joined.
  const std::string nul(1, '\0');
  const std::string rows = panel_rows(kTwoPanels);
  const std::string head = "PANELS\nver 4.0 0\n" + panel_header(2);
  const std::string dat_head = "ver 4.0 0\n    2     1     0  0 0 0 0 0\n";
  const std::string neigh = "1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n";
  const std::string dat_tail = " 0\n" + neigh + "1 0 0 1 1 2\n";
  std::string split_value = rows;  // "1.0000000" of the first row as "1.00\00000"
  split_value.replace(split_value.find(".") + 3, 0, nul);
  struct CASE {
    const char* what;
    READER reader;
    std::string text;
    int line;
  } const cases[] = {
      {"inside a coordinate", INP, head + split_value + kTail, 4},
      {"after the panel count", INP, "PANELS\nver 4.0 0\n  2" + nul + " 0.1 0.2 0.3 0.4 0.5 1\n" + rows + kTail, 3},
      {"inside the version", INP, "PANELS\nver 4" + nul + ".0 0\n" + panel_header(2) + rows + kTail, 2},
      {"in a component name", INP, head + rows + "0\n 1\n 1 2 0 0 0 0 0 0 0 sk" + nul + "in\n", 8},
      {"after the trailing-edge count", INP, head + rows + "0" + nul + "\n 1\n 1 2 0 0 0 0 0 0 0 skin\n", 6},
      {"inside a panel-data count", DAT, "ver 4.0 0\n    2" + nul + "1     1     0  0 0 0 0 0\n" + rows + dat_tail, 2},
      {"inside a strip entry", DAT, dat_head + rows + " 0\n" + neigh + "1 0 0 1 1" + nul + "2\n", 8},
      {"in a component name of a data file", DAT, dat_head + rows + dat_tail + "1\n 1 2 0 0 0 0 0 0 0 w" + nul + "\n", 10},
      {"inside the panel-method wake count", PANEL_METHOD, "ver 4.0 1\n 2 1 1 0 0 0 0 0\n" + rows + " 1" + nul + "\n", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Confirms that the zero byte survived string building, so the case really tests it.
    ASSERT_NE(c.text.find('\0'), std::string::npos);
    const std::string path = file("zero.grid", c.text);
    testing::internal::CaptureStderr();
    const int read = c.reader == INP   ? grid.ReadInp(path.c_str())
                     : c.reader == DAT ? grid.ReadDat(path.c_str())
                                       : grid.ReadPanelMethodDat(path.c_str(), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read, kGridFormatError) << err;
    const std::string prefix = c.reader == INP ? "[.INP]" : "[.DAT]";
    // The message names the line holding the zero byte, counted from 1.
    EXPECT_NE(err.find(prefix + " file format error (" + path + "): line " + std::to_string(c.line) +
                       " holds a zero byte: a value or name would be cut there"),
              std::string::npos)
        << err;
    expect_no_panels();
  }
  // The same files without the zero byte read (the first and the strip case).
  testing::internal::CaptureStderr();
  EXPECT_EQ(grid.ReadInp(file("plain.inp", head + rows + kTail).c_str()), kGridReadOk);
  EXPECT_EQ(grid.ReadDat(file("plain.dat", dat_head + rows + dat_tail).c_str()), kGridReadOk);
  testing::internal::GetCapturedStderr();
}

// A count beyond the grid's limits (1,000,000 panels, 1000 strips of at
// most 1000 entries, 1,000,000 wake panels, 1000 trailing-edge lines of
// 1000 points) is refused with the count and its limit.
TEST_F(GridRead, ACountBeyondItsLimitIsRefusedWithTheCountAndTheLimit) {
  const std::string rows = panel_rows(kTwoPanels);
  const std::string panels = "PANELS\nver 4.0 0\n" + panel_header(2) + rows;
  const std::string dat_head = "ver 4.0 0\n    2     1     0  0 0 0 0 0\n";
  const std::string neigh = "1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n";
  struct CASE {
    const char* what;
    bool inp;
    std::string text;
    const char* said;
  } const cases[] = {
      {"panels", true, "PANELS\nver 4.0 0\n 1000001 0 0 0 0 0 1\n", "panel count 1000001 is beyond the limit of 1000000"},
      {"points", true, "POINTS\nver 4.0 0\n 1 4000001 0 0 0 0 0 1\n",
       "point count 4000001 is beyond the limit of 4000000"},
      {"trailing-edge lines", true, panels + "1001\n", "trailing-edge line count 1001 is beyond the limit of 1000"},
      {"trailing-edge points", true, panels + "1\n1001 0 0\n",
       "trailing-edge point count 1001 is beyond the limit of 1000"},
      {"data panels", false, "ver 4.0 0\n 1000001 0 0 0 0 0 0 0\n", "panel count 1000001 is beyond the limit of 1000000"},
      {"strips", false, "ver 4.0 0\n    2  1001 0  0 0 0 0 0\n" + rows, "strip count 1001 is beyond the limit of 1000"},
      {"negative wake", false, dat_head + rows + " -1\n", "wake panel count -1 is negative"},
      {"wake", false, dat_head + rows + " 1000001\n", "wake panel count 1000001 is beyond the limit of 1000000"},
      {"strip entries", false, dat_head + rows + " 0\n" + neigh + "1 0 0 1000\n",
       "strip entry count 1000 is beyond the limit of 999"},
  };
  // Each case is refused with the number it gave and the limit it passed. For strip entries the
  // limit is 999, since a row with count c holds c + 1 entries.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = file(c.inp ? "limit.inp" : "limit.dat", c.text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.inp ? grid.ReadInp(path.c_str()) : grid.ReadDat(path.c_str()), kGridFormatError);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string(c.inp ? "[.INP]" : "[.DAT]") + " file format error (" + path + "): " + c.said),
              std::string::npos)
        << err;
    expect_no_panels();
  }
}

TEST_F(GridRead, NegativeStripEntryCountAndEmptyComponentListStayValid) {
  // Strip row "1 3 4 -1": count −1 means c + 1 = 0 entries. A component count of 0 ends the file
  // with no components.
  const std::string text = "ver 4.0 0\n    2     1     0  0 0 0 0 0\n" + panel_rows(kTwoPanels) +
                           " 0\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n1 3 4 -1\n 0\n";
  ASSERT_EQ(grid.ReadDat(file("n.dat", text).c_str()), kGridReadOk);
  EXPECT_EQ(grid.iNpas[0], -1);
  // With no entries read, the first entry slot stays 0.
  EXPECT_EQ(grid.iIpas[0], 0);
  EXPECT_TRUE(grid.vParts.empty());
}

TEST_F(GridRead, ComponentListInBothVersions) {
  struct CASE {
    float version;
    const char* text;
    size_t count;
    int c1, c2, c9;
    const char* name;
  } const cases[] = {
      {4.0f, " 2\n 1 2 3 4 5 6 7 8 9   left  wing \n 10 20 0 0 0 0 0 0 90\n", 2, 11, 12, 9, "left  wing"},
      {3.0f, " 1\n 1 2 3 4 5\n", 1, 11, 12, 0, "3 4 5"},
      {4.0f, " 0\n 1 2 3 4 5 6 7 8 9 x\n", 0, 0, 0, 0, ""},
      {4.0f, " 3", 0, 0, 0, 0, ""},                             // the file ends on the count line
      {4.0f, " 5\n 1 2 3 4 5 6 7 8 9 only\n", 1, 11, 12, 9, "only"},  // stops at the end of the file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = file("parts.txt", c.text);
    FILE* f = std::fopen(path.c_str(), "r");
    std::vector<GridPart> parts;
    // It returns the number of rows read. A count of 0 reads none, even if a row follows; a file
    // ending early gives fewer rows than the count.
    EXPECT_EQ(read_grid_parts(f, parts, 10, c.version), static_cast<int>(c.count));
    std::fclose(f);
    ASSERT_EQ(parts.size(), c.count);
    if (c.count == 0) continue;
    EXPECT_EQ(parts[0].c1, c.c1);
    EXPECT_EQ(parts[0].c2, c.c2);
    EXPECT_EQ(parts[0].c9, c.c9);
    EXPECT_EQ(parts[0].cName, c.name);
  }
}

TEST_F(GridRead, LongComponentNameIsCutAndTheNextRowStillReads) {
  // A 300-character name: the first 200 characters are kept and the rest must not be taken as the
  // next row.
  const std::string text = " 2\n 1 2 3 4 5 6 7 8 9 " + std::string(300, 'n') + "\n 5 6 0 0 0 0 0 0 0 tail\n";
  const std::string path = file("parts.txt", text);
  FILE* f = std::fopen(path.c_str(), "r");
  std::vector<GridPart> parts;
  EXPECT_EQ(read_grid_parts(f, parts, 0, 4.0f), 2);
  std::fclose(f);
  ASSERT_EQ(parts.size(), 2u);
  // The name is cut at 200 characters, and "tail" still reads as the second row's name.
  EXPECT_EQ(parts[0].cName, std::string(200, 'n'));
  EXPECT_EQ(parts[1].cName, "tail");
}

TEST(GridPartsStream, NameKeepsItsBlanks) {
  // Here the name keeps both leading blanks and the trailing blank; only the CR LF ending is
  // dropped. The file reader at 622 trims the outer blanks instead.
  std::istringstream in(" 2\n 1 2 3 4 5 6 7 8 9  left wing \r\n 3 4 0 0 0 0 0 0 0\n");
  std::vector<GridPart> parts;
  // The offset 1 turns the first integer 1 into c1 = 2; c8 keeps its 8.
  EXPECT_EQ(read_grid_parts_stream(in, parts, 1, 4.0f), 2);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].c1, 2);
  EXPECT_EQ(parts[0].c8, 8);
  EXPECT_EQ(parts[0].cName, "  left wing ");
  EXPECT_EQ(parts[1].cName, "");
  std::istringstream ends(" 4");
  // A count with no rows after it reads nothing and returns 0.
  EXPECT_EQ(read_grid_parts_stream(ends, parts, 0, 4.0f), 0);
  std::istringstream old(" 1\n 7 8 rest of it\n");
  std::vector<GridPart> two;
  // Under version 3, "7 8 rest of it" gives the name " rest of it", keeping the blank after the
  // second integer.
  EXPECT_EQ(read_grid_parts_stream(old, two, 0, 3.0f), 1);
  EXPECT_EQ(two[0].cName, " rest of it");
}

TEST(GridSample, F16GridReadsItsPanels) {
  GridArrays grid;
  grid.Init();
  // The sample grid from the source tree: 32 panels and 4 named components.
  const std::string path = std::string(TARN_SOURCE_DIR) + "/data/f16/grid/grid.inp";
  ASSERT_EQ(grid.ReadInp(path.c_str()), kGridReadOk);
  EXPECT_EQ(grid.iNpan, 32);
  EXPECT_EQ(grid.vPanels.size(), 32u);
  EXPECT_DOUBLE_EQ(grid.dScale, 1.0);
  ASSERT_EQ(grid.vParts.size(), 4u);
  EXPECT_EQ(grid.vParts[0].cName, "fuselage");
  EXPECT_EQ(grid.vParts[2].cName, "horizontal tail");
  EXPECT_EQ(grid.vParts[3].c1, 31);
  // The panel list and the coordinate array hold the same corners.
  for (int i = 0; i < grid.iNpan; ++i)
    for (int j = 0; j < 4; ++j) {
      // With 32 panels, x of corner j is at j·32 + i and z at (8 + j)·32 + i.
      EXPECT_EQ(grid.dX[j * 32 + i], grid.vPanels[i].vCorner[j].x);
      EXPECT_EQ(grid.dX[(8 + j) * 32 + i], grid.vPanels[i].vCorner[j].z);
    }
}

}  // namespace

// Every count a grid file gives is bounded by the bytes after it (a number
// is at least one character and a separator): a short file claiming many
// rows is refused at once, naming the file, the claim's line and the bytes
// left, before any array of that size is made. A file holding exactly the
// shortest rows for its counts still reads.
TEST_F(GridRead, CountsTheRemainingBytesCannotHoldAreRefusedWithTheirLine) {
  enum READER { INP, DAT, PANEL_METHOD };
  // "1" followed by twelve " 0" is 1 + 24 = 25 bytes: the shortest row a panel can have.
  const std::string one_row = "1 0 0 0 0 0 0 0 0 0 0 0 0";  // 13 numbers, 25 bytes
  const std::string neigh = "1 0 0 0 0 0 0 0 0";           // 9 numbers
  struct CASE {
    const char* what;
    READER reader;
    std::string text;
    // For an empty claim the file must read, with one panel.
    const char* claim;  // "" for a file that reads
  } const cases[] = {
      {"30000 panels in a short file", INP, "PANELS\nver 4.0 0\n 30000 0 0 0 0 0 1\n" + one_row + "\n",
       "line 3: 30000 panels claimed, more than the 27 bytes"},
      {"bare body of 2 panels and one row", INP, " 2 0 0 0 0 0 1\n" + one_row + "\n", "line 1: 2 panels claimed"},
      {"one panel, shortest row", INP, "PANELS\nver 4.0 0\n 1 0 0 0 0 0 1\n" + one_row, ""},
      {"one panel, row a number short", INP, "PANELS\nver 4.0 0\n 1 0 0 0 0 0 1\n" + one_row.substr(0, 23),
       "line 3: 1 panels claimed"},
      {"points claimed beyond the file", INP, "POINTS\nver 4.0 0\n 1 40000 0 0 0 0 0 1\n1 0 0 0\n",
       "line 3: 40001 panels and points claimed"},
      {"trailing-edge lines beyond the file", INP,
       "PANELS\nver 4.0 0\n 1 0 0 0 0 0 1\n" + one_row + "\n999\n1 0 0\n", "line 5: 999 trailing-edge lines"},
      {"trailing-edge points beyond the file", INP,
       "PANELS\nver 4.0 0\n 1 0 0 0 0 0 1\n" + one_row + "\n1\n900 0 0\n0 0 0 1\n",
       "line 6: 900 trailing-edge points"},
      {"panel data header beyond the file", DAT, "ver 4.0 0\n 30000 1 0 0 0 0 0 0\n" + one_row + "\n",
       "line 2: 30001 panels, wake panels and strips claimed"},
      {"panel data header without a version line", DAT, " 30000 0 0 0 0 0 0 0\n", "line 1: 30000 panels"},
      {"wake count beyond the file", DAT, "ver 4.0 0\n 1 0 0 0 0 0 0 0\n" + one_row + "\n 5000\n" + neigh + "\n",
       "line 4: 5000 wake panels claimed"},
      {"strip entries beyond the file", DAT,
       "ver 4.0 0\n 1 1 0 0 0 0 0 0\n" + one_row + "\n 0\n" + neigh + "\n1 0 0 900 1 2\n",
       "line 6: 900 strip entries claimed"},
      {"panel-method data of 30000 panels", PANEL_METHOD, "ver 4.0 1\n 30000 1 1 0 0 0 0 0\n" + one_row + "\n",
       "line 2: 30002 panels, wake panels and strips claimed"},
      {"panel-method wake beyond the file", PANEL_METHOD,
       "ver 4.0 1\n 1 1 1 0 0 0 0 0\n" + one_row + "\n 2\n" + one_row + "\n" + neigh + "\n1 0 0 0 0\n",
       "line 4: 2 wake panels claimed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = file("short.grid", c.text);
    testing::internal::CaptureStderr();
    const int read = c.reader == INP   ? grid.ReadInp(path.c_str())
                     : c.reader == DAT ? grid.ReadDat(path.c_str())
                                       : grid.ReadPanelMethodDat(path.c_str(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    // The one case that must read is one panel with exactly the shortest row and no final newline.
    if (!*c.claim) {
      EXPECT_EQ(read, kGridReadOk) << err;
      EXPECT_EQ(grid.iNpan, 1);
      continue;
    }
    EXPECT_EQ(read, kGridFormatError);
    const std::string prefix = c.reader == INP ? "[.INP]" : "[.DAT]";
    EXPECT_NE(err.find(prefix + " file format error (" + path + "): " + c.claim), std::string::npos) << err;
    // A refusal made before the arrays are sized must still leave no panels and no dAi array.
    expect_no_panels();
    EXPECT_EQ(grid.dAi, nullptr);
  }
}

// Readers driven on an object that Init never set up (no strip or entry
// capacity): each refuses the file, writes nothing and leaves no panels. The
// ".DAT" file carries one wake panel, which the reader once wrote into a
// wake array sized for no panel; after Init the same file reads whole.
TEST(GridReadBeforeInit, EveryReaderRefusesAndInitThenReadsTheFile) {
  const std::string dir = make_temp_dir("grid_uninit");
  // The read_file input is kept in the source tree; its first byte is dropped below.
  const std::string found =
      tarn_test::read_file(std::string(TARN_SOURCE_DIR) +
                           "/fuzz/regressions/surface_grid/read-wake-panel-overflowed-its-array-before-init");
  ASSERT_GT(found.size(), 1u);
  const std::string dat = dir + "/wake.dat";
  ASSERT_TRUE(write_file(dat, found.substr(1)));  // the first byte picks the fuzz target's reader
  const std::string inp = dir + "/edge.inp";
  // Two panels, then one trailing-edge line of two points, and no components.
  ASSERT_TRUE(write_file(inp, panel_header(2) + panel_rows(kTwoPanels) + "1\n 2 0 0\n 0 0 0 1\n 3 0 0 2\n 0\n"));
  struct CASE {
    const char* what;
    std::string path;
    // Captureless lambdas turn into plain function pointers, so all four readers fit one table.
    int (*read)(GridArrays&, const char*);
  } const cases[] = {
      {"panel input", inp, [](GridArrays& g, const char* p) { return g.ReadInp(p); }},
      {"panel data", dat, [](GridArrays& g, const char* p) { return g.ReadDat(p); }},
      {"panel-method solver set", dat, [](GridArrays& g, const char* p) { return g.ReadPanelMethodDat(p, 1); }},
      {"panel-method evaluation set", dat, [](GridArrays& g, const char* p) { return g.ReadPanelMethodDat(p, 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh GridArrays on which Init has not run: the reader must refuse it and leave every
    // count at 0 and every array null.
    GridArrays grid;
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.read(grid, c.path.c_str()), kGridFormatError);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("file format error (" + c.path + "): the grid is not set up"), std::string::npos) << err;
    EXPECT_EQ(grid.iNpan, 0);
    EXPECT_EQ(grid.dX, nullptr);
    EXPECT_EQ(grid.dXw, nullptr);
    EXPECT_EQ(grid.dXkw, nullptr);
    EXPECT_EQ(grid.iNwake, 0);
    EXPECT_EQ(grid.iNlines, 0);
    // After Init the same file reads on the same object, so the refusal came from the missing
    // setup, not from the file.
    grid.Init();
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.read(grid, c.path.c_str()), kGridReadOk);
    testing::internal::GetCapturedStderr();
  }
  // The wake panel as the file gives it, at its place in the wake array.
  GridArrays grid;
  grid.Init();
  testing::internal::CaptureStderr();
  ASSERT_EQ(grid.ReadDat(dat.c_str()), kGridReadOk);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(grid.iNwake, 1);
  const long long W = kGridWakeCapacity;
  const double wake[4][3] = {{3, 0, 0}, {4, 0, 0}, {4, 2, 0.5}, {3, 2, 0.5}};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(grid.dXw[(4 * k + c) * W], wake[c][k]);
}
