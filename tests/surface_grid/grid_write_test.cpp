// Grid writers: round trips of the three file forms, the scale switch,
// numbering, trailing edges, component lists of both versions, locale, and
// the states a writer refuses.
#include "surface_grid/grid_arrays.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/test_support.h"

namespace {

using tarn_test::read_file;
using tarn_test::write_file;

const char* const kPanels =
    "PANELS\n"
    "ver 4.50 3\n"
    "  3 0.1250 -0.5000 2.0000 12.3456 -7.5000 1.0\n"
    "1 0.0 0.0 0.0  1.5 0.0 0.0  1.5 2.0 0.25  0.0 2.0 -0.5\n"
    "2 1.5 0.0 0.0  3.0 0.0 0.0  3.0 2.0 0.125  1.5 2.0 0.25\n"
    "3 -1.0 -2.0 -3.0  -4.0 -5.0 -6.0  -7.0 -8.0 -9.0  -1.25 -2.5 -3.75\n"
    "2\n"
    "2 7 8\n 1.0 2.0 3.0 11\n 4.0 5.0 6.0 12\n"
    "1 9 10\n -1.0 -2.0 -3.0 13\n"
    " 2\n 1 2 3 4 5 6 7 8 9 left wing\n 3 3 0 0 0 0 0 0 0 tail\n";

const char* const kPoints =
    "POINTS\nver 4.0 2\n  2 5 0 0 0 0.7 0.8 1.0\n"
    "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 2 0.5 -1\n"
    "1 0 1 2 3\n2 1 4 2 2\n"
    "0\n 1\n 1 2 0 0 0 0 0 0 0 skin\n";

const char* const kDat =
    "ver 4.0 1\n    2     1     1  0 0 0 0.5 0.25\n"
    " 1 0 0 0 1.5 0 0 1.5 2 0.25 0 2 -0.5\n"
    " 2 1.5 0 0 3 0 0 3 2 0.125 1.5 2 0.25\n"
    " 1\n"
    " 3 3 0 0 4 0 0 4 2 0.5 3 2 0.5\n"
    "  1  0 2 0 0 0 0 0 0\n  2  0 0 0 0 0 1 0 0\n"
    "  1  5 6 2 7 8 9\n"
    " 1\n 1 2 3 4 5 6 7 8 9 fuselage\n";

class GridWrite : public testing::Test {
 protected:
  void SetUp() override { dir = tarn_test::make_temp_dir("grid_write"); }
  std::string path(const std::string& name) { return dir + "/" + name; }
  std::string file(const std::string& name, const std::string& text) {
    EXPECT_TRUE(write_file(path(name), text));
    return path(name);
  }
  static void init(GridArrays& g) { g.Init(); }
  std::string dir;
};

// Written with "%12.7f": equal to 5e-8.
void expect_same_grid(const GridArrays& a, const GridArrays& b, double factor = 1.0) {
  ASSERT_EQ(a.iNpan, b.iNpan);
  // Each panel has 12 coordinates (four corners of x, y, z), and the second grid's value must
  // equal the first one's times the factor, so a scaled write can be checked against the unscaled
  // source.
  for (int i = 0; i < 12 * a.iNpan; ++i) EXPECT_NEAR(b.dX[i], a.dX[i] * factor, 5e-8) << i;
  ASSERT_EQ(a.vParts.size(), b.vParts.size());
  for (size_t p = 0; p < a.vParts.size(); ++p) {
    EXPECT_EQ(a.vParts[p].cName, b.vParts[p].cName);
    EXPECT_EQ(a.vParts[p].c1, b.vParts[p].c1);
    EXPECT_EQ(a.vParts[p].c2, b.vParts[p].c2);
    EXPECT_EQ(a.vParts[p].c9, b.vParts[p].c9);
  }
  // The five header values are written with four decimals (see the "%10.4f" header in
  // ScaleSwitch), so only 5e-5 can be asked of them.
  for (int h = 0; h < 5; ++h) EXPECT_NEAR(a.dHead[h], b.dHead[h], 5e-5);
  EXPECT_EQ(a.fVersion, b.fVersion);
  EXPECT_EQ(a.iVerCode, b.iVerCode);
}

// Trailing-edge arrays are sized per line: three integers in iKw, iMaxEntries counts in iNkw and
// three coordinates per entry in dXkw; the coordinates take the same factor as the panels.
void expect_same_trailing_edges(const GridArrays& a, const GridArrays& b, double factor = 1.0) {
  ASSERT_EQ(a.iNlines, b.iNlines);
  for (int i = 0; i < 3 * a.iNlines; ++i) EXPECT_EQ(a.iKw[i], b.iKw[i]);
  for (int i = 0; i < a.iMaxEntries * a.iNlines; ++i) EXPECT_EQ(a.iNkw[i], b.iNkw[i]);
  for (int i = 0; i < 3 * a.iMaxEntries * a.iNlines; ++i) EXPECT_NEAR(b.dXkw[i], a.dXkw[i] * factor, 5e-8);
}

TEST_F(GridWrite, PanelsFileRoundTrip) {
  GridArrays a, b;
  init(a);
  init(b);
  ASSERT_EQ(a.ReadInp(file("a.inp", kPanels).c_str()), kGridReadOk);
  ASSERT_EQ(a.WriteInpPanels(path("b.inp").c_str(), 1), 0);
  ASSERT_EQ(b.ReadInp(path("b.inp").c_str()), kGridReadOk);
  expect_same_grid(a, b);
  expect_same_trailing_edges(a, b);
  EXPECT_EQ(b.vPoints.size(), a.vPoints.size());
  const std::string text = read_file(path("b.inp"));
  // The 18 characters are "PANELS\n" (7) plus "ver  4.50 3" (11); the version is padded to a wider
  // field than it was read with.
  EXPECT_EQ(text.compare(0, 18, "PANELS\nver  4.50 3"), 0) << text;
  // "%5d " and the corners "% 12.7f % 12.7f % 12.7f" back to back.
  EXPECT_NE(text.find("\n    1    0.0000000    0.0000000    0.0000000   1.5000000    0.0000000"), std::string::npos)
      << text;
  // The first trailing-edge line comes back as its three integers with a trailing space, then one
  // "%12.7f" row per entry ending in its integer.
  EXPECT_NE(text.find("\n2\n2 7 8 \n   1.0000000    2.0000000    3.0000000 11\n"), std::string::npos) << text;
}

TEST_F(GridWrite, PointsFileRoundTrip) {
  GridArrays a, b;
  init(a);
  init(b);
  ASSERT_EQ(a.ReadInp(file("a.inp", kPoints).c_str()), kGridReadOk);
  ASSERT_EQ(a.WriteInpPoints(path("b.inp").c_str(), 1), 0);
  ASSERT_EQ(b.ReadInp(path("b.inp").c_str()), kGridReadOk);
  expect_same_grid(a, b);
  // Only the POINTS form carries the point list and vertex numbers, so these are checked here and
  // not in expect_same_grid.
  ASSERT_EQ(b.vPoints.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(a.vPoints[i].Equals(b.vPoints[i])) << i;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(a.vPanels[i].iVert[j], b.vPanels[i].iVert[j]);
  // A panel row keeps the "%5d" index but writes its four vertex numbers with single spaces.
  EXPECT_NE(read_file(path("b.inp")).find("\n    2 1 4 2 2\n"), std::string::npos);
}

TEST_F(GridWrite, DatFileRoundTripAndWakeNumbering) {
  GridArrays a, b;
  init(a);
  init(b);
  ASSERT_EQ(a.ReadDat(file("a.dat", kDat).c_str()), kGridReadOk);
  ASSERT_EQ(a.WriteDat(path("b.dat").c_str()), 0);
  ASSERT_EQ(b.ReadDat(path("b.dat").c_str()), kGridReadOk);
  expect_same_grid(a, b);
  EXPECT_EQ(b.iNwake, 1);
  EXPECT_EQ(b.iNstrips, 1);
  // Wake coordinates are stored with a stride of kGridWakeCapacity, so coordinate k of the first
  // wake panel sits at k * W.
  const long long W = kGridWakeCapacity;
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(b.dXw[k * W], a.dXw[k * W], 5e-8);
  // 16 is the 2 panels times 8 neighbour entries each.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(b.iNeigh[i], a.iNeigh[i]);
  // Strip arrays use a stride of iMaxStrips: from the strip row "1 5 6 2 7 8 9", 5 lands at [0]
  // and 6 at [S] of iNnww, 2 in iNpas[0], and 9 at iIpas[2 * S].
  const int S = a.iMaxStrips;
  EXPECT_EQ(b.iNnww[0], 5);
  EXPECT_EQ(b.iNnww[S], 6);
  EXPECT_EQ(b.iNpas[0], 2);
  EXPECT_EQ(b.iIpas[2 * S], 9);
  // The wake row is numbered on from the panels: 2 panels, first wake row 3.
  const std::string text = read_file(path("b.dat"));
  EXPECT_NE(text.find("\n 1\n    3    3.0000000    0.0000000"), std::string::npos) << text;
  // The .DAT header prints the version with six decimals, and the panel count follows in a field
  // of width 7 on the next line: 15 + 7 = 22 characters.
  EXPECT_EQ(text.compare(0, 22, "ver 4.000000 1\n      2"), 0) << text;
}

// The source has scale 0.001 and coordinates in the thousands, so a corner x of 1000 in the first
// grid must read back as 1 in the second whichever way the scale flag is set.
TEST_F(GridWrite, ScaleSwitch) {
  const std::string scaled_source =
      "PANELS\nver 4.0 0\n  1 0 0 0 0 0 0.001\n"
      "1 1000 0 0  2000 0 0  2000 500 250  1000 500 -125\n"
      "1\n1 0 0\n 4000 8000 -2000 5\n 0\n";
  struct CASE {
    int scaled;
    double header_scale;
  } const cases[] = {{1, 1.0}, {0, 0.001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scaled);
    GridArrays a, b;
    init(a);
    init(b);
    ASSERT_EQ(a.ReadInp(file("s.inp", scaled_source).c_str()), kGridReadOk);
    ASSERT_EQ(a.WriteInpPanels(path("w.inp").c_str(), c.scaled), 0);
    ASSERT_EQ(b.ReadInp(path("w.inp").c_str()), kGridReadOk);
    // The coordinates are multiplied by the scale in both cases.
    expect_same_grid(a, b, 0.001);
    expect_same_trailing_edges(a, b, 0.001);
    EXPECT_DOUBLE_EQ(b.dScale, c.header_scale);
    // The header line is the panel count in width 7 followed by six " %10.4f" values, the last
    // being the scale, which the expected line checks.
    char header[96];
    std::snprintf(header, sizeof header, "\n      1     0.0000     0.0000     0.0000     0.0000     0.0000 %10.4f\n",
                  c.header_scale);
    EXPECT_NE(read_file(path("w.inp")).find(header), std::string::npos) << read_file(path("w.inp"));
  }
}

// A file with no trailing-edge lines is written with one line of three zeros and a zero entry
// count, and reads back as one line with iKw[0] 0.
TEST_F(GridWrite, TrailingEdgeCountZeroComesBackAsOneEmptyLine) {
  GridArrays a, b;
  init(a);
  init(b);
  const std::string text = "PANELS\nver 4.0 0\n  1 0 0 0 0 0 1\n1 0 0 0 1 0 0 1 1 0 0 1 0\n0\n 0\n";
  ASSERT_EQ(a.ReadInp(file("z.inp", text).c_str()), kGridReadOk);
  ASSERT_EQ(a.WriteInpPanels(path("w.inp").c_str(), 1), 0);
  const std::string written = read_file(path("w.inp"));
  // Count 1, the line "0 0 0 ", then the component count 0 in a width of 6.
  EXPECT_NE(written.find("\n1\n0 0 0 \n     0\n"), std::string::npos) << written;
  ASSERT_EQ(b.ReadInp(path("w.inp").c_str()), kGridReadOk);
  EXPECT_EQ(b.iNlines, 1);
  EXPECT_EQ(b.iKw[0], 0);
}

// A version 3 component list has two integers before the name, not nine; names with spaces must
// survive.
TEST_F(GridWrite, VersionThreeComponentListSurvives) {
  const std::string text =
      "PANELS\nver 3.00 1\n  1 0 0 0 0 0 1\n1 0 0 0 1 0 0 1 1 0 0 1 0\n0\n 2\n 1 1 nose cone\n 4 9 fin\n";
  GridArrays a, b;
  init(a);
  init(b);
  ASSERT_EQ(a.ReadInp(file("v3.inp", text).c_str()), kGridReadOk);
  ASSERT_EQ(a.WriteInpPanels(path("w.inp").c_str(), 1), 0);
  // Each part is written as two "%5d" fields and the name under a "%6d" count.
  EXPECT_NE(read_file(path("w.inp")).find("\n     2\n    1     1 nose cone\n    4     9 fin\n"), std::string::npos);
  ASSERT_EQ(b.ReadInp(path("w.inp").c_str()), kGridReadOk);
  ASSERT_EQ(b.vParts.size(), 2u);
  EXPECT_EQ(b.vParts[0].cName, "nose cone");
  EXPECT_EQ(b.vParts[1].c1, 4);
  EXPECT_EQ(b.vParts[1].c2, 9);
  EXPECT_EQ(b.vParts[1].cName, "fin");
}

TEST_F(GridWrite, InpWritersCountTheRowsTheyWriteAfterADatRead) {
  GridArrays a, b;
  init(a);
  init(b);
  ASSERT_EQ(a.ReadInp(file("a.inp", kPanels).c_str()), kGridReadOk);
  ASSERT_EQ(a.ReadDat(file("a.dat", kDat).c_str()), kGridReadOk);  // 2 panels; the list keeps 3
  ASSERT_EQ(a.WriteInpPanels(path("p.inp").c_str(), 1), 0);
  ASSERT_EQ(b.ReadInp(path("p.inp").c_str()), kGridReadOk);
  EXPECT_EQ(b.iNpan, 3);
  // The coordinates are stored coordinate-major with a stride of the panel count, so index 2 is
  // coordinate 0 of panel 2; below, 2 + 3 * 11 is coordinate 11 (z of corner 4) of that panel.
  EXPECT_DOUBLE_EQ(b.dX[2], -1.0);  // x of corner 1 of the third panel
  ASSERT_EQ(a.WriteInpPoints(path("q.inp").c_str(), 1), 0);
  ASSERT_EQ(b.ReadInp(path("q.inp").c_str()), kGridReadOk);
  EXPECT_EQ(b.iNpan, 3);
  EXPECT_DOUBLE_EQ(b.dX[2 + 3 * 11], -3.75);  // z of corner 4 of the third panel
}

// A grid read from .INP has no wake, strips or neighbours, so the written .DAT must read back with
// all of them empty or zero.
TEST_F(GridWrite, DatAfterInpReadsOnly) {
  GridArrays a, b;
  init(a);
  init(b);
  ASSERT_EQ(a.ReadInp(file("a.inp", kPanels).c_str()), kGridReadOk);
  ASSERT_EQ(a.WriteDat(path("w.dat").c_str()), 0);
  ASSERT_EQ(b.ReadDat(path("w.dat").c_str()), kGridReadOk);
  expect_same_grid(a, b);
  EXPECT_EQ(b.iNwake, 0);
  EXPECT_EQ(b.iNstrips, 0);
  // 8 * 3 is 8 neighbour entries for each of the 3 panels.
  for (int i = 0; i < 8 * 3; ++i) EXPECT_EQ(b.iNeigh[i], 0);
}

TEST_F(GridWrite, RefusedStatesWriteNoFile) {
  struct CASE {
    const char* what;
    void (*prepare)(GridArrays&);
    bool inp;  // ".INP" writers (else WriteDat)
  } const cases[] = {
      {"trailing-edge lines without arrays", [](GridArrays& g) { g.iNlines = 1; }, true},
      {"wake panels without arrays", [](GridArrays& g) { g.iNwake = 2; }, false},
      {"strips without arrays", [](GridArrays& g) { g.iNstrips = 1; }, false},
      {"panels without coordinates", [](GridArrays& g) { g.iNpan = 4; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridArrays g;
    g.Init();
    c.prepare(g);
    const std::string out = path("refused.txt");
    // The output is removed first so that a file from an earlier case cannot stand in for one
    // written now.
    std::remove(out.c_str());
    if (c.inp) {
      EXPECT_EQ(g.WriteInpPanels(out.c_str(), 1), kGridFormatError);
      EXPECT_EQ(g.WriteInpPoints(out.c_str(), 1), kGridFormatError);
    } else {
      EXPECT_EQ(g.WriteDat(out.c_str()), kGridFormatError);
    }
    // The check expects that nothing was written at the path.
    EXPECT_EQ(read_file(out), "");
  }
  GridArrays g;
  g.Init();
  // A grid from ReadPanelMethodDat reads fine but WriteDat refuses it, and the refusal is reported
  // on standard error.
  ASSERT_EQ(g.ReadPanelMethodDat(file("pm.dat", kDat).c_str(), 3), kGridReadOk);
  testing::internal::CaptureStderr();
  EXPECT_EQ(g.WriteDat(path("pm_out.dat").c_str()), kGridFormatError);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[.DAT] file not written"), std::string::npos);
  // A path in folders that do not exist gives kGridOpenError and a message ending in the system's
  // text for ENOENT.
  const std::string missing = dir + "/no/such/folder/w.inp";
  testing::internal::CaptureStderr();
  EXPECT_EQ(g.WriteInpPanels(missing.c_str(), 1), kGridOpenError);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[.INP] file not written (" + missing + "): " +
                                                        std::strerror(ENOENT) + "\n"),
            std::string::npos);
}

// Writing under a comma-decimal locale must give the same bytes as under "C", so the writers must
// not format numbers through the global locale.
TEST_F(GridWrite, CommaDecimalLocaleWritesTheSameBytes) {
  GridArrays inp, points, dat;
  init(inp);
  init(points);
  init(dat);
  ASSERT_EQ(inp.ReadInp(file("a.inp", kPanels).c_str()), kGridReadOk);
  ASSERT_EQ(points.ReadInp(file("p.inp", kPoints).c_str()), kGridReadOk);
  ASSERT_EQ(dat.ReadDat(file("a.dat", kDat).c_str()), kGridReadOk);
  auto write_all = [&](const std::string& suffix) {
    // The flag 0 is passed to both .INP writers here, so the header scale is written as read.
    EXPECT_EQ(inp.WriteInpPanels(path("panels" + suffix).c_str(), 0), 0);
    EXPECT_EQ(points.WriteInpPoints(path("points" + suffix).c_str(), 0), 0);
    EXPECT_EQ(dat.WriteDat(path("dat" + suffix).c_str()), 0);
  };
  write_all(".c");
  // The test stops here if the system has no de_DE.UTF-8 locale.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "comma-decimal locale missing";
  write_all(".de");
  // The writers must leave the global numeric locale as they found it.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");  // left alone
  // The locale is reset so that later tests in the same process format numbers in "C".
  std::setlocale(LC_NUMERIC, "C");
  for (const char* name : {"panels", "points", "dat"}) {
    const std::string c = read_file(path(std::string(name) + ".c"));
    // A non-empty file is required so that two files missing under both locales cannot compare
    // equal.
    EXPECT_FALSE(c.empty());
    EXPECT_EQ(c, read_file(path(std::string(name) + ".de"))) << name;
  }
}

}  // namespace
