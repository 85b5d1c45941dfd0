// THRUST_DATA: the two-argument lookup (held in Mach, extrapolated in
// altitude), the thrust file and its refusals, and SetTable.
#include "aircraft_data/thrust_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/aircraft_check.h"
#include "tests/support/test_support.h"

namespace {

using tarn_test::make_temp_dir;
using tarn_test::read_file;
using tarn_test::write_file;

// Mach 0.2, 0.6; altitude 0, 1000 m; thrust [N] (i, j) at i + 2j.
const double kMach[2] = {0.2, 0.6};
const double kAlt[2] = {0.0, 1000.0};
// Stored Mach fastest: 50000 N at (0.2, 0 m), 46000 at (0.6, 0 m), 40000 at (0.2, 1000 m) and
// 37000 at (0.6, 1000 m). Thrust therefore falls 10 N per metre at Mach 0.2 and 9 N per metre at
// Mach 0.6.
const double kThrust[4] = {50000.0, 46000.0, 40000.0, 37000.0};

// SetTable alone fills the table. The flags and orders set afterwards differ from what the lookup
// does, so each expected value, worked out linearly in Mach and altitude, shows they are not
// consulted.
TEST(ThrustData, LookupHoldsMachAndExtrapolatesAltitudeWhateverTheFlags) {
  THRUST_DATA t;
  t.SetTable(2, 2, kMach, kAlt, kThrust);
  // Whatever the table's own flags and orders say, the override is linear,
  // holding X and extrapolating Y.
  t.iExtr[0] = 1;
  // Mach is set to extrapolate and altitude to hold, with order 3 on both: the reverse of the
  // behaviour checked below.
  t.iExtr[1] = 0;
  t.iOrder[0] = t.iOrder[1] = 3;
  // Inside: Mach 0.4, altitude 500 -> mean of the four corners.
  EXPECT_DOUBLE_EQ(t.Value(0.4, 500.0), (50000.0 + 46000.0 + 40000.0 + 37000.0) / 4.0);
  // Mach above the grid gives the last Mach node.
  EXPECT_DOUBLE_EQ(t.Value(1.5, 0.0), 46000.0);
  // Mach -1 lies below the grid and is held at 0.2, and altitude 1000 is a node, so the result is
  // 40000.
  EXPECT_DOUBLE_EQ(t.Value(-1.0, 1000.0), 40000.0);
  // Altitude 2000 continues the last interval: 46000 - 2 * 9000.
  EXPECT_DOUBLE_EQ(t.Value(0.6, 2000.0), 28000.0);
  // Below the grid at Mach 0.2, the first interval is continued: 50000 + 10 * 1000 = 60000.
  EXPECT_DOUBLE_EQ(t.Value(0.2, -1000.0), 60000.0);
  // Until it reaches zero (6111 m at Mach 0.6): beyond, the engine gives
  // nothing, never a negative thrust.
  EXPECT_NEAR(t.Value(0.6, 5000.0), 1000.0, 1e-6);
  // At Mach 0.6 and 6200 m the line gives 46000 - 9 * 6200 = -9800, which is returned as 0.
  EXPECT_EQ(t.Value(0.6, 6200.0), 0.0);
  // Mach 0.2 loses 10 N per metre and reaches 0 at 5000 m, so 25000 m is far past that point.
  EXPECT_EQ(t.Value(0.2, 25000.0), 0.0);
  // Mach 1.5 is held at the 0.6 column, and 50000 m lies past that column's zero as well.
  EXPECT_EQ(t.Value(1.5, 50000.0), 0.0);
}

// The flight-variable vector form takes Mach from FV_MACH and altitude from FV_ALT, and must agree
// with the two-argument form.
TEST(ThrustData, VectorLookupAnswersThroughTheOverride) {
  THRUST_DATA t;
  t.SetTable(2, 2, kMach, kAlt, kThrust);
  std::vector<double> v(kFlightVarCount, 0.0);
  v[FV_MACH] = 0.9;
  v[FV_ALT] = 1500.0;
  // A call through the base pointer still reaches the thrust lookup, as the held-Mach,
  // extrapolated-altitude result shows.
  TAB_DATA* as_table = &t;
  EXPECT_DOUBLE_EQ(as_table->Value(v.data()), t.Value(0.9, 1500.0));
  // Mach 0.9 is held at 0.6, and 1500 m lies 500 m past the last node at 9 N per metre: 37000 -
  // 4500 = 32500.
  EXPECT_DOUBLE_EQ(as_table->Value(v.data()), 37000.0 - 0.5 * 9000.0);
}

// A table never given data answers 0 through both forms of the lookup.
TEST(ThrustData, EmptyTableAnswersZero) {
  THRUST_DATA t;
  EXPECT_EQ(t.Value(0.5, 100.0), 0.0);
  std::vector<double> v(kFlightVarCount, 0.3);
  EXPECT_EQ(t.Value(v.data()), 0.0);
}

// Set first loads a table with other codes (FV_TAS, FV_RHO), three X nodes and one Y node, after
// the degree was set to 7. SetTable must replace every part of it, giving the Mach and altitude
// codes, the 2 x 2 grid and degree 3.
TEST(ThrustData, SetTableGivesMachAltitudeCodesAndDegreeThree) {
  THRUST_DATA t;
  t.iDegree = 7;
  const double x3[3] = {0.0, 0.5, 1.0};
  const double y1[1] = {0.0};
  const double v3[3] = {1.0, 2.0, 3.0};
  const int par[3] = {FV_TAS, FV_RHO, -1};
  t.Set(2, par, v3, 1.0, x3, 3, y1, 1, nullptr, 0);
  t.SetTable(2, 2, kMach, kAlt, kThrust);
  EXPECT_EQ(t.iDim, 2);
  EXPECT_EQ(t.iDataOK, 1);
  EXPECT_EQ(t.ParX, FV_MACH);
  EXPECT_EQ(t.ParY, FV_ALT);
  EXPECT_EQ(t.iDegree, 3);
  EXPECT_EQ(t.NX, 2);
  EXPECT_EQ(t.NY, 2);
  // Index 3 is the last value, at Mach 0.6 and 1000 m.
  EXPECT_EQ(t.dTab_Val[3], 37000.0);
  EXPECT_EQ(t.dTab_Y[1], 1000.0);
}

// Write emits the degree, the dimension, the codes as ParY ParX (3 altitude, 0 Mach) and the node
// counts. It then writes the Mach row and one line per altitude node, each number with five
// decimals.
TEST(ThrustData, FileWrittenWithDegreeTwoReadsBack) {
  const std::string dir = make_temp_dir("thrust") + "/";
  THRUST_DATA t;
  // This Mach node has more digits than the file keeps, so it is written as 0.61235 and read back
  // as that rounded value.
  const double mach[2] = {0.2, 0.612345678};
  t.SetTable(2, 2, mach, kAlt, kThrust);
  // The degree is set after SetTable, which forces 3, so the file carries degree 2.
  t.iDegree = 2;
  t.Write(dir.c_str(), "thrust.txt");
  EXPECT_EQ(read_file(dir + "thrust.txt"),
            "#\n# Thrust data\n#\n"
            "\t2\t# degree of function for thrust[%] versus rate[%]\n"
            "#\n# characteristic of thrust[N]\n#\n"
            "\t2\t# Dimension\n"
            "\t3 0\t# ParY ParX\n"
            "\t2 2\t# Rows ( NY ) Columns ( NX )\n"
            "\t\t   0.20000\t   0.61235\t\n"
            "   0.00000\t50000.00000\t46000.00000\t\n"
            "1000.00000\t40000.00000\t37000.00000\t\n"
            "\n");
  THRUST_DATA r;
  // A successful read reports the opened file on stderr; the capture lets the message be checked
  // and keeps it out of the test output.
  testing::internal::CaptureStderr();
  EXPECT_EQ(r.ReadFromDir(dir.c_str(), "thrust.txt", 1.0), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "THRUST_DATA: File " + dir + "thrust.txt succesfully opened ( read mode )\n"),
            std::string::npos);
  EXPECT_EQ(r.iDegree, 2);
  EXPECT_EQ(r.iDataOK, 1);
  ASSERT_EQ(r.iDim, 2);
  EXPECT_EQ(r.ParX, FV_MACH);
  EXPECT_EQ(r.ParY, FV_ALT);
  EXPECT_EQ(r.dTab_X[1], 0.61235);
  EXPECT_EQ(r.dTab_Val[2], 40000.0);
}

// Codes 3 1 make altitude the Y axis and airspeed (FV_TAS) the X axis. The scale 2.0 multiplies
// only the thrust values: 200 at (10, 0 m) becomes 400, while the X node stays 10.
TEST(ThrustData, ReadScalesTheThrust) {
  const std::string dir = make_temp_dir("thrust_scale") + "/";
  ASSERT_TRUE(
      write_file(dir + "t.txt", "# deg\n 3\n2\n3 1\n2 2\n 0 10\n 0 100 200\n 1000 50 60\n"));
  THRUST_DATA t;
  EXPECT_EQ(t.Read((dir + "t.txt").c_str(), 2.0), 0);
  EXPECT_EQ(t.iDegree, 3);
  ASSERT_EQ(t.iDim, 2);
  EXPECT_EQ(t.ParX, FV_TAS);
  EXPECT_EQ(t.dTab_Val[1], 400.0);
  EXPECT_EQ(t.dTab_X[1], 10.0);
}

// A missing file gives -1 and a "Can not open" line but no THRUST_DATA success line. The table
// stays empty and answers 0.
TEST(ThrustData, MissingFileIsAFailure) {
  const std::string dir = make_temp_dir("thrust_missing") + "/";
  THRUST_DATA t;
  testing::internal::CaptureStderr();
  EXPECT_EQ(t.ReadFromDir(dir.c_str(), "none.txt", 1.0), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Can not open " + dir + "none.txt file\n"), std::string::npos);
  EXPECT_EQ(err.find("THRUST_DATA:"), std::string::npos);
  EXPECT_EQ(t.iDataOK, 0);
  EXPECT_EQ(t.iDim, 0);
  EXPECT_EQ(t.Value(0.4, 500.0), 0.0);
}

// A file refused after a table was loaded leaves that table, its degree and
// its arrays exactly as they were (whatever drew from them can go on), and
// the refusal names the file and, where it lies on one, the line.
TEST(ThrustData, ARefusedFileKeepsTheTableLoadedBefore) {
  const std::string dir = make_temp_dir("thrust_kept") + "/";
  struct CASE {
    const char* what;
    const char* text;  // nullptr: no such file
    std::string refusal;
  } cases[] = {
      {"missing", nullptr, dir + "t.txt: missing"},
      {"cut in its values", "3\n2\n3 0\n2 2\n 0 1\n 0 10 20\n 1000 5\n", dir + "t.txt: line "},
      {"degree not a number", "x\n2\n3 0\n2 2\n 0 1\n 0 10 20\n 1000 5 6\n", dir + "t.txt: line 1: degree"},
      {"one-dimensional", "3\n1\n0\n2\n 0 1\n 10 20\n", dir + "t.txt: a table of dimension 1"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the file, so the missing case finds none and the others write it
    // afresh.
    std::remove((dir + "t.txt").c_str());
    if (c.text) {
      ASSERT_TRUE(write_file(dir + "t.txt", c.text));
    }
    THRUST_DATA t;
    t.SetTable(2, 2, kMach, kAlt, kThrust);
    t.iDegree = 2;
    // The array addresses are kept to show that a refused read neither frees nor replaces them.
    const double* values = t.dTab_Val;
    const double* mach = t.dTab_X;
    // Clears the recorded refusal, so data_refusal() afterwards holds only this read's reason.
    clear_data_refusal();
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.Read((dir + "t.txt").c_str(), 1.0), -1);
    testing::internal::GetCapturedStderr();
    // rfind at position 0 is a prefix test: the refusal must start with the case's text. For the
    // cut file that text stops before the line number.
    EXPECT_EQ(data_refusal().rfind(c.refusal, 0), 0u) << data_refusal();
    EXPECT_EQ(t.iDataOK, 1);
    EXPECT_EQ(t.iDegree, 2);
    ASSERT_EQ(t.iDim, 2);
    EXPECT_EQ(t.dTab_Val, values);
    EXPECT_EQ(t.dTab_X, mach);
    EXPECT_EQ(t.ParX, FV_MACH);
    EXPECT_EQ(t.ParY, FV_ALT);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.dTab_Val[i], kThrust[i]) << i;
    EXPECT_DOUBLE_EQ(t.Value(0.4, 500.0), (50000.0 + 46000.0 + 40000.0 + 37000.0) / 4.0);
  }
  // A whole file then replaces it, degree and all.
  ASSERT_TRUE(write_file(dir + "t.txt", "1\n2\n3 0\n2 2\n 0 1\n 0 10 20\n 1000 5 6\n"));
  // A table is loaded first, then a complete file with degree 1 and values 10, 20, 5, 6 replaces
  // all of it.
  THRUST_DATA t;
  t.SetTable(2, 2, kMach, kAlt, kThrust);
  testing::internal::CaptureStderr();
  EXPECT_EQ(t.Read((dir + "t.txt").c_str(), 1.0), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.iDataOK, 1);
  EXPECT_EQ(t.iDegree, 1);
  // The last value, at (1, 1000 m), is the file's 6, unscaled with factor 1.0.
  EXPECT_EQ(t.dTab_Val[3], 6.0);
  EXPECT_EQ(t.dTab_Y[1], 1000.0);
}

// Files are refused when their dimension is not 2, when they are cut short, or when a ParX or ParY
// code lies outside 0..3. Each is read into a fresh table, which keeps no data and answers 0.
TEST(ThrustData, FilesThatAreNotTwoDimensionalOrCodedOutsideZeroToThreeAreRefused) {
  const std::string dir = make_temp_dir("thrust_bad") + "/";
  struct CASE {
    const char* what;
    const char* text;
    std::string message;
  } cases[] = {
      {"one-dimensional", "3\n1\n0\n2\n 0 1\n 10 20\n", "(iDim = 1)"},
      {"three-dimensional", "3\n3\n3 2 0\n1 1 1\n 0\n 0.5\n 0 100\n", "(iDim = 3)"},
      {"empty", "3\n0\n", "(iDim = 0)"},
      {"dimension four", "3\n4\n", "(iDim = 4)"},
      {"truncated", "3\n2\n3 0\n2 2\n 0 1\n 0 10 20\n", "(iDim = 2)"},
      // Codes outside the engine set's vector, refused at their line.
      {"X code 4", "3\n2\n3 4\n2 2\n 0 1\n 0 10 20\n 1000 5 6\n",
       "(iDim = 2)\nTAB_DATA: " + dir + "t.txt: line 3: parameter code ParX 4 is not 0 (Mach), 1 (airspeed), 2 "
       "(density) or 3 (altitude)"},
      {"Y code 7", "3\n2\n7 0\n2 2\n 0 1\n 0 10 20\n 1000 5 6\n",
       "(iDim = 2)\nTAB_DATA: " + dir + "t.txt: line 3: parameter code ParY 7 is not 0 (Mach)"},
      {"X code -1", "3\n2\n3 -1\n2 2\n 0 1\n 0 10 20\n 1000 5 6\n",
       "(iDim = 2)\nTAB_DATA: " + dir + "t.txt: line 3: parameter code ParX -1 is not 0 (Mach)"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(write_file(dir + "t.txt", c.text));
    THRUST_DATA t;
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.Read((dir + "t.txt").c_str(), 1.0), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    // Each refusal starts "Wrong data file <path> (iDim = n)", with n the dimension the file
    // declared. Code errors then add a TAB_DATA line naming the line and the code.
    EXPECT_NE(err.find("Wrong data file " + dir + "t.txt " + c.message), std::string::npos) << err;
    EXPECT_EQ(t.iDataOK, 0);
    EXPECT_EQ(t.iDim, 0);
    // No values array is left behind after a refusal.
    EXPECT_EQ(t.dTab_Val, nullptr);
    EXPECT_EQ(t.Value(0.5, 500.0), 0.0);
  }
}

TEST(ThrustData, HostileArgumentsNeverLeaveTheTable) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  // The same thrust stored with ascending and with descending grids.
  const double mach_down[2] = {0.6, 0.2};
  const double alt_down[2] = {1000.0, 0.0};
  // Both axes are reversed, with the index still Mach fastest: (0.6, 1000) 37000, (0.2, 1000)
  // 40000, (0.6, 0) 46000, (0.2, 0) 50000. This is the same surface as kThrust.
  const double thrust_down[4] = {37000.0, 40000.0, 46000.0, 50000.0};
  struct GRIDS {
    const char* what;
    const double* mach;
    const double* alt;
    const double* thrust;
  } grids[] = {{"ascending", kMach, kAlt, kThrust}, {"descending", mach_down, alt_down, thrust_down}};
  for (const GRIDS& g : grids) {
    SCOPED_TRACE(g.what);
    // Vectors of exactly the table's size: a read past them is caught.
    const std::vector<double> mach(g.mach, g.mach + 2), alt(g.alt, g.alt + 2),
        thrust(g.thrust, g.thrust + 4);
    THRUST_DATA t;
    t.SetTable(2, 2, mach.data(), alt.data(), thrust.data());
    // A NaN in either argument gives NaN, never a clamped or zero thrust.
    EXPECT_TRUE(std::isnan(t.Value(nan, 500.0)));
    EXPECT_TRUE(std::isnan(t.Value(0.4, nan)));
    EXPECT_TRUE(std::isnan(t.Value(nan, nan)));
    // Mach is held at the grid's ends, so an infinite Mach is the end node.
    EXPECT_DOUBLE_EQ(t.Value(inf, 0.0), 46000.0);
    EXPECT_DOUBLE_EQ(t.Value(-inf, 1000.0), 40000.0);
    // Altitude extrapolates: an infinite altitude has no finite thrust.
    EXPECT_FALSE(std::isfinite(t.Value(0.4, inf)));
    EXPECT_FALSE(std::isfinite(t.Value(0.4, -inf)));
    std::vector<double> v(kFlightVarCount, 0.0);
    v[FV_MACH] = nan;
    v[FV_ALT] = 500.0;
    // The qualified call runs the vector lookup named in TAB_DATA without virtual dispatch; a NaN
    // Mach in the vector still gives NaN.
    EXPECT_TRUE(std::isnan(t.TAB_DATA::Value(v.data())));
  }
}

// The grid nodes themselves are checked. A NaN or infinite node, or Mach nodes out of order (0.2,
// 0.6, 0.4), refuse the file with the dimension line and a TAB_DATA line naming the file.
TEST(ThrustData, ThrustFileWithAGridNodeThatIsNotFiniteIsRefused) {
  struct CASE {
    const char* what;
    const char* text;
  } cases[] = {
      {"NaN Mach node", "3\n2\n3 0\n2 2\n 0.2 nan\n 0 50000 46000\n 1000 40000 37000\n"},
      {"infinite altitude node", "3\n2\n3 0\n2 2\n 0.2 0.6\n 0 50000 46000\n inf 40000 37000\n"},
      {"Mach nodes out of order", "3\n2\n3 0\n2 3\n 0.2 0.6 0.4\n 0 1 2 3\n 1000 4 5 6\n"},
  };
  const std::string dir = make_temp_dir("thrust_grid") + "/";
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(write_file(dir + "t.txt", c.text));
    THRUST_DATA t;
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.Read((dir + "t.txt").c_str(), 1.0), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Wrong data file " + dir + "t.txt (iDim = 2)\n"), std::string::npos) << err;
    EXPECT_NE(err.find("TAB_DATA: " + dir + "t.txt: "), std::string::npos) << err;
    EXPECT_EQ(t.iDataOK, 0);
    EXPECT_EQ(t.dTab_Val, nullptr);
  }
}

}  // namespace
