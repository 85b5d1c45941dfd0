// TAB_DATA: building, lookups (explicit and through the flight-variable
// vector), extrapolation flags and interpolation options, the table file
// (layout, round trips, malformed files) and copying.
#include "aircraft_data/tab_data.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using tarn_test::fixture;
using tarn_test::make_temp_dir;
using tarn_test::read_file;
using tarn_test::write_file;

// Small tables used throughout. Values are chosen so that linear
// interpolation between nodes can be worked out by hand.
struct TABLE_DEF {
  // Number of axes the table uses; the helpers below give 1, 2 or 3, and it is passed to Set as
  // the dimension.
  int dim;
  // Flight-variable code per axis (X, Y, Z); an axis the dimension leaves out gets FV_NONE.
  int par[3];
  // Node grids per axis, plus the values flattened with X varying fastest, then Y, then Z, so
  // value (i, j, k) sits at i + NX*j + NX*NY*k.
  std::vector<double> x, y, z, val;
};

// 1-D: angle of attack [deg] -5, 0, 10 -> 0.1, 0.25, -1.5.
TABLE_DEF table1d() {
  // Only the X grid is filled; the empty Y and Z vectors reach Set with counts of zero.
  return {1, {FV_ALPHA_DEG, FV_NONE, FV_NONE}, {-5, 0, 10}, {}, {}, {0.1, 0.25, -1.5}};
}
// 2-D: X Mach 0.2, 0.8; Y angle of attack [deg] -4, 0, 8; value(i, j) at i + 2j.
TABLE_DEF table2d() {
  // With NX = 2, (Mach 0.8, alpha 0) is i = 1, j = 1, index 1 + 2*1 = 3, which holds 0.4.
  return {2,  {FV_MACH, FV_ALPHA_DEG, FV_NONE}, {0.2, 0.8}, {-4, 0, 8},
          {}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}};
}
// 3-D: X Mach 0.2, 0.8; Y alpha 0, 10; Z elevator -10, 10; value 1 + i + 10j + 100k.
TABLE_DEF table3d() {
  // Index i + 2j + 4k: the last entry, index 7, is (1, 1, 1), which holds 1 + 1 + 10 + 100 = 112.
  return {3,         {FV_MACH, FV_ALPHA_DEG, FV_DH_DEG}, {0.2, 0.8}, {0, 10},
          {-10, 10}, {1, 2, 11, 12, 101, 102, 111, 112}};
}

// Passes each grid with its size as an int count; scale reaches Set, which the tests expect to
// multiply the values only, never the grids.
void set_from(TAB_DATA& t, const TABLE_DEF& s, double scale = 1.0) {
  t.Set(s.dim, s.par, s.val.data(), scale, s.x.data(), static_cast<int>(s.x.size()), s.y.data(),
        static_cast<int>(s.y.size()), s.z.data(), static_cast<int>(s.z.size()));
}

// Write joins the folder and the file name directly, so the folder needs its trailing slash; every
// call overwrites the same body.txt and returns its text.
std::string body_of(TAB_DATA& t, const std::string& dir) {
  t.Write((dir + "/").c_str(), "body.txt");
  return read_file(dir + "/body.txt");
}

// The flight-variable vector with every entry distinct.
std::vector<double> flight_vector() {
  // Entry i holds 0.01 * (i + 1), so entries 0 and 1 hold 0.01 and 0.02; no two entries are equal,
  // so a lookup that reads the wrong code gives a different answer.
  std::vector<double> v(kFlightVarCount);
  for (int i = 0; i < kFlightVarCount; ++i) v[i] = 0.01 * (i + 1);
  return v;
}

// ------------------------------------------------------------ construction

TEST(TabData, NewTableClampsIsEmptyAndAnswersZeroSilently) {
  // A default-built table has no dimension and no valid data, extrapolation off and order 1 on
  // each axis, and -1 as every code.
  TAB_DATA t;
  EXPECT_EQ(t.iDim, 0);
  EXPECT_EQ(t.iDataOK, 0);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(t.iExtr[axis], 0);
    EXPECT_EQ(t.iOrder[axis], 1);
  }
  EXPECT_EQ(t.ParX, -1);
  EXPECT_EQ(t.ParY, -1);
  EXPECT_EQ(t.ParZ, -1);
  const std::vector<double> v = flight_vector();
  // Stderr is captured across all four lookups and must stay empty: an empty table answers 0
  // without any message.
  testing::internal::CaptureStderr();
  EXPECT_EQ(t.Value(v.data()), 0.0);
  EXPECT_EQ(t.Value(1.0), 0.0);
  EXPECT_EQ(t.Value(1.0, 2.0), 0.0);
  EXPECT_EQ(t.Value(1.0, 2.0, 3.0), 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TabData, SetCopiesGridsScalesOnlyValuesAndTurnsExtrapolationOn) {
  TAB_DATA t;
  TABLE_DEF s = table2d();
  // Scale 2 doubles each value and leaves the grids alone: val[5] = 0.6 becomes 1.2, and val[0] =
  // 0.1 becomes 0.2.
  set_from(t, s, 2.0);
  EXPECT_EQ(t.iDataOK, 1);
  EXPECT_EQ(t.iDim, 2);
  EXPECT_EQ(t.NX, 2);
  EXPECT_EQ(t.NY, 3);
  EXPECT_EQ(t.NZ, 0);
  EXPECT_EQ(t.ParX, FV_MACH);
  EXPECT_EQ(t.ParY, FV_ALPHA_DEG);
  EXPECT_EQ(t.ParZ, -1);
  // The unused Z axis keeps no grid array at all.
  EXPECT_EQ(t.dTab_Z, nullptr);
  EXPECT_EQ(t.dTab_X[1], 0.8);
  EXPECT_EQ(t.dTab_Y[2], 8.0);
  EXPECT_EQ(t.dTab_Val[5], 1.2);
  // Changing the caller's vector after Set must not reach the table, so Set has to copy the
  // values.
  s.val[0] = 99.0;  // the table holds its own copy
  EXPECT_EQ(t.dTab_Val[0], 0.2);
  // Set turns extrapolation on for all three axes, including the Z axis a 2-D table never reads.
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(t.iExtr[axis], 1);
}

TEST(TabData, SetWithDimensionZeroGivesAValidEmptyTable) {
  TAB_DATA t;
  set_from(t, table1d());
  // A dimension of 0 with null arrays replaces the 1-D table built just before: the arrays are
  // released, yet the table still counts as valid.
  t.Set(0, nullptr, nullptr, 1.0, nullptr, 0, nullptr, 0, nullptr, 0);
  EXPECT_EQ(t.iDim, 0);
  EXPECT_EQ(t.iDataOK, 1);
  EXPECT_EQ(t.dTab_Val, nullptr);
}

TEST(TabData, BuildRefusesWrongDimensionAndUnusableSizes) {
  const double vals[4] = {1, 2, 3, 4};
  const int par[3] = {0, 4, -1};
  {
    TAB_DATA t;
    testing::internal::CaptureStderr();
    // Dimension 4 is refused with one line on stderr; iDim keeps the 4, but the data stay invalid
    // and no value array is made.
    t.Set(4, par, vals, 1.0, vals, 2, vals, 2, vals, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "TAB_DATA: Wrong tab dim (iDim = 4)\n");
    EXPECT_EQ(t.iDim, 4);
    EXPECT_EQ(t.iDataOK, 0);
    EXPECT_EQ(t.dTab_Val, nullptr);
  }
  // Each case builds a 2-D table that Set must refuse. Unlike the dimension-4 case, iDim falls
  // back to 0. The last case asks for 2^13 * 2^12 = 33554432 values, more than the 16777216
  // allowed.
  struct CASE {
    const char* what;
    int nx, ny;
    const double* y;
  } cases[] = {{"zero X nodes", 0, 2, vals},
               {"negative Y count", 2, -3, vals},
               {"missing Y grid", 2, 2, nullptr},
               {"too many values", 1 << 13, 1 << 12, vals}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    TAB_DATA t;
    testing::internal::CaptureStderr();
    t.Set(2, par, vals, 1.0, vals, c.nx, c.y, c.ny, nullptr, 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("TAB_DATA: Wrong tab size"),
              std::string::npos);
    EXPECT_EQ(t.iDim, 0);
    EXPECT_EQ(t.iDataOK, 0);
    EXPECT_EQ(t.dTab_Val, nullptr);
    // A refused table answers 0 like an empty one.
    EXPECT_EQ(t.Value(0.5, 0.5), 0.0);
  }
}

// ------------------------------------------------------------------ lookups

TEST(TabData, ExplicitLookupsInterpolateLinearly) {
  TAB_DATA t1, t2, t3;
  set_from(t1, table1d());
  set_from(t2, table2d());
  set_from(t3, table3d());
  // 1-D: halfway between 0 (0.25) and 10 (-1.5).
  EXPECT_DOUBLE_EQ(t1.Value(5.0), -0.625);
  // 2-D: at Mach 0.5 (halfway) and alpha 4 (halfway between 0 and 8):
  // rows 0.3/0.4 -> 0.35, rows 0.5/0.6 -> 0.55, then 0.45.
  EXPECT_DOUBLE_EQ(t2.Value(0.5, 4.0), 0.45);
  // 3-D: the value is 1 + i + 10j + 100k, linear in each index; Mach 0.35 is
  // i = 0.25, alpha 5 is j = 0.5, elevator 0 is k = 0.5.
  EXPECT_DOUBLE_EQ(t3.Value(0.35, 5.0, 0.0), 1 + 0.25 + 5 + 50);
  // GetValue with three arguments must give the same result as Value.
  EXPECT_DOUBLE_EQ(t3.GetValue(0.35, 5.0, 0.0), 1 + 0.25 + 5 + 50);
}

// The vector lookup reads the entries named by ParX, ParY and ParZ and must match the explicit
// lookup with those same numbers.
TEST(TabData, VectorLookupEqualsExplicitLookupAtTheCodedVariables) {
  std::vector<double> v = flight_vector();
  v[FV_MACH] = 0.65;
  v[FV_ALPHA_DEG] = 3.0;
  v[FV_DH_DEG] = -4.0;
  TAB_DATA t1, t2, t3;
  set_from(t1, table1d());
  set_from(t2, table2d());
  set_from(t3, table3d());
  // Valid codes inside the vector produce no message.
  testing::internal::CaptureStderr();
  EXPECT_EQ(t1.Value(v.data()), t1.Value(3.0));
  EXPECT_EQ(t2.Value(v.data()), t2.Value(0.65, 3.0));
  EXPECT_EQ(t3.Value(v.data()), t3.Value(0.65, 3.0, -4.0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Another code picks another entry.
  t2.ParY = FV_Q_DEG;
  EXPECT_EQ(t2.Value(v.data()), t2.Value(0.65, v[FV_Q_DEG]));
}

// Each case builds a valid table and then overwrites its codes. Codes that are unset, negative or
// at or past the vector's length (nv) make the lookup answer 0 and write one line naming the
// dimension and every code.
TEST(TabData, VectorLookupRefusesUnsetCodesAndCodesBeyondTheVector) {
  const std::vector<double> v = flight_vector();
  struct CASE {
    int dim;
    int par[3];
    int nv;
    const char* message;
  } cases[] = {
      {1,
       {-1, -1, -1},
       kFlightVarCount,
       "TAB_DATA:Value( Vector ) - Error: Dim = 1, 1'st par = -1\n"},
      {1,
       {25, -1, -1},
       kFlightVarCount,
       "TAB_DATA:Value( Vector ) - Error: Dim = 1, 1'st par = 25\n"},
      {1,
       {101, -1, -1},
       kFlightVarCount,
       "TAB_DATA:Value( Vector ) - Error: Dim = 1, 1'st par = 101\n"},
      {2,
       {0, -1, -1},
       kFlightVarCount,
       "TAB_DATA:Value( Vector ) - Error: Dim = 2, 1'st par = 0,  2'nd par = -1\n"},
      {2,
       {3, 0, -1},
       2,
       "TAB_DATA:Value( Vector ) - Error: Dim = 2, 1'st par = 3,  2'nd par = 0\n"},
      {3,
       {0, 4, 20},
       kFlightVarCount,
       "TAB_DATA:Value( Vector ) - Error: Dim = 3, 1'st par = 0,  2'nd par = 4, 3'rd par = 20\n"},
      {3,
       {-7, 4, 14},
       kFlightVarCount,
       "TAB_DATA:Value( Vector ) - Error: Dim = 3, 1'st par = -7,  2'nd par = 4, 3'rd par = 14\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.message);
    TABLE_DEF s = c.dim == 1 ? table1d() : c.dim == 2 ? table2d() : table3d();
    TAB_DATA t;
    set_from(t, s);
    t.ParX = c.par[0];
    t.ParY = c.par[1];
    t.ParZ = c.par[2];
    testing::internal::CaptureStderr();
    // The two-argument form takes the vector's length; the message must match exactly, including
    // the two spaces before "2'nd par".
    EXPECT_EQ(t.Value(v.data(), c.nv), 0.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  }
}

// A lookup with fewer arguments than the table has dimensions fills the missing ones with 0 and
// writes two lines; a lookup with more arguments drops the extra ones without any message.
TEST(TabData, LookupsWithTheWrongArgumentCountWarnAndUseZeros) {
  TAB_DATA t2, t3;
  set_from(t2, table2d());
  set_from(t3, table3d());
  testing::internal::CaptureStderr();
  // With a 2-D table, one argument is read as (0.5, 0.0).
  EXPECT_DOUBLE_EQ(t2.Value(0.5), t2.Value(0.5, 0.0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "TAB_DATA:Value(par) - Can not use this function with dim = 2)\n"
            "TAB_DATA:Value(par) - Default ( Value(par,0,0) ) function was used\n");
  testing::internal::CaptureStderr();
  EXPECT_DOUBLE_EQ(t3.Value(0.5, 5.0), t3.Value(0.5, 5.0, 0.0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "TAB_DATA:Value(par,par) - Can not use this function with dim = 3)\n"
            "TAB_DATA:Value(par,par) - Default ( Value(par,par,0) ) function was used\n");
  // A one-dimensional table ignores a second argument without a message.
  TAB_DATA t1;
  set_from(t1, table1d());
  testing::internal::CaptureStderr();
  // The extra 123.0 is ignored, so the result is the plain 1-D value at 5, which is -0.625.
  EXPECT_DOUBLE_EQ(t1.Value(5.0, 123.0), -0.625);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TabData, ExtrapolationFlagsDecideBeyondTheGrid) {
  TAB_DATA t;
  set_from(t, table2d());
  // After Set every axis extrapolates: alpha 16 continues the 0..8 interval
  // (0.3 -> 0.5 over 8 degrees) at Mach 0.2: 0.3 + 0.2 * 2 = 0.7; Mach 1.4
  // continues 0.2 -> 0.8 at alpha 0: 0.3 + 0.1 * 2 = 0.5.
  EXPECT_NEAR(t.Value(0.2, 16.0), 0.7, 1e-12);
  EXPECT_NEAR(t.Value(1.4, 0.0), 0.5, 1e-12);
  // With alpha held inside its grid, alpha 16 reads as alpha 8; at Mach 0.2 that is index 0 + 2*2
  // = 4, which holds 0.5.
  t.iExtr[1] = 0;  // hold alpha inside its grid
  EXPECT_NEAR(t.Value(0.2, 16.0), 0.5, 1e-12);
  // Only alpha is held, so Mach 1.4 still extrapolates to 0.5.
  EXPECT_NEAR(t.Value(1.4, 0.0), 0.5, 1e-12);
  t.iExtr[0] = 0;
  // Now Mach is held at 0.8 as well; at alpha 0 that is index 1 + 2*1 = 3, which holds 0.4.
  EXPECT_NEAR(t.Value(1.4, 0.0), 0.4, 1e-12);
  // With both axes held, (-3, -40) reads as the corner (0.2, -4), index 0, which holds 0.1.
  EXPECT_NEAR(t.Value(-3.0, -40.0), 0.1, 1e-12);
}

TEST(TabData, InterpolationOrderIsPassedOn) {
  // y = x^2 on 0, 1, 2, 3: order 2 reproduces it between nodes, order 1 not.
  const double x[4] = {0, 1, 2, 3};
  const double y[4] = {0, 1, 4, 9};
  const int par[3] = {FV_MACH, -1, -1};
  TAB_DATA t;
  // The order is not part of Set's arguments; after Set each axis starts at order 1, so the first
  // lookup here is linear.
  t.Set(1, par, y, 1.0, x, 4, nullptr, 0, nullptr, 0);
  // Linear interpolation between (1, 1) and (2, 4) gives 2.5 at 1.5.
  EXPECT_DOUBLE_EQ(t.Value(1.5), 2.5);
  t.iOrder[0] = 2;
  // With order 2 the fitted curve goes through nodes of x^2, so the result is 1.5^2 = 2.25.
  EXPECT_NEAR(t.Value(1.5), 2.25, 1e-12);
}

TEST(TabData, AnAxisOfOneNodeIsConstantAlongIt) {
  // 2-D with one Mach node: only the alpha axis interpolates.
  const double mach[1] = {0.5};
  const double alpha[3] = {0, 10, 20};
  const double vals[3] = {1.0, 2.0, 4.0};
  const int par2[3] = {FV_MACH, FV_ALPHA_DEG, -1};
  TAB_DATA t2;
  // One Mach node: even though Set turned extrapolation on, that axis gives no slope, so Mach 0.1
  // and 0.9 read the same column.
  t2.Set(2, par2, vals, 1.0, mach, 1, alpha, 3, nullptr, 0);
  // Alpha 15 lies halfway between the nodes at 10 and 20, which hold 2.0 and 4.0, so the result is
  // 3.0.
  EXPECT_DOUBLE_EQ(t2.Value(0.1, 15.0), 3.0);
  EXPECT_DOUBLE_EQ(t2.Value(0.9, 15.0), 3.0);
  // 3-D with one alpha node: Mach and deflection interpolate.
  const double mach2[2] = {0, 1};
  const double defl[2] = {-10, 10};
  const double vals3[4] = {0, 1, 10, 11};  // (i, 0, k) at i + 2k
  const int par3[3] = {FV_MACH, FV_ALPHA_DEG, FV_DH_DEG};
  TAB_DATA t3;
  // The one-node Mach array stands here as the alpha grid, so alpha is the constant axis.
  t3.Set(3, par3, vals3, 1.0, mach2, 2, mach, 1, defl, 2);
  // With NY = 1, vals3 holds (i, k) at i + 2k, so the value is i + 10k; halfway on both axes gives
  // 0.5 + 5 = 5.5, at any alpha.
  EXPECT_DOUBLE_EQ(t3.Value(0.5, -30.0, 0.0), 5.5);
  EXPECT_DOUBLE_EQ(t3.Value(0.5, 30.0, 0.0), 5.5);
  // 1-D with one node: that value everywhere.
  const int par1[3] = {FV_MACH, -1, -1};
  TAB_DATA t1;
  // A single node returns vals[0] = 1.0 on both sides, whether extrapolation is on or off.
  t1.Set(1, par1, vals, 1.0, mach, 1, nullptr, 0, nullptr, 0);
  EXPECT_EQ(t1.Value(-5.0), 1.0);
  EXPECT_EQ(t1.Value(7.0), 1.0);
}

// ------------------------------------------------- interpolation options

TEST(TabData, SetExtrapolationTakesTheFlagOfEachAxisCode) {
  INTERP_OPTIONS o;
  // Every option entry starts at 7, so any axis whose flag is not set to 0 below shows 7 once it
  // takes its flag.
  for (int i = 0; i < INTERP_OPTIONS::kSize; ++i) o.Opt[i] = 7;  // degrees and the rest
  o.Opt[FV_MACH] = 0;
  o.Opt[FV_ALPHA_DEG] = 0;
  // The rudder's flag lies in the control block, at its offset from the first control code.
  o.Opt[INTERP_OPTIONS::kCtrlFlagBase + (kCtrlCodeRudder - kCtrlCodeFirst)] = 0;

  TAB_DATA t;
  set_from(t, table3d());
  // With a second argument of 0 the options are not applied, so the flags set by Set stay at 1.
  t.SetExtrapolation(o, 0);  // switch off: nothing changes
  EXPECT_EQ(t.iExtr[0], 1);
  EXPECT_EQ(t.iExtr[1], 1);
  // Each axis takes the option entry of its own code: Mach and alpha get 0, and the elevator code
  // takes the 7 left in its entry. iOrder is not touched.
  t.SetExtrapolation(o, 1);
  EXPECT_EQ(t.iExtr[0], 0);
  EXPECT_EQ(t.iExtr[1], 0);
  EXPECT_EQ(t.iExtr[2], 7);  // code 14: entry 14 of the block
  EXPECT_EQ(t.iOrder[0], 1);

  // Control codes use entry 40 + (code - 100); codes 20..99 and -1 none.
  t.ParX = kCtrlCodeRudder;
  t.ParY = 57;
  t.ParZ = -1;
  t.iExtr[0] = t.iExtr[1] = t.iExtr[2] = 3;
  t.SetExtrapolation(o, 1);
  EXPECT_EQ(t.iExtr[0], 0);
  EXPECT_EQ(t.iExtr[1], 3);
  EXPECT_EQ(t.iExtr[2], 3);

  // FlagIndex maps codes 0..19 to themselves and 100..149 to 40..89 (149 goes to 40 + 49 = 89);
  // every other code gives -1.
  EXPECT_EQ(INTERP_OPTIONS::FlagIndex(19), 19);
  EXPECT_EQ(INTERP_OPTIONS::FlagIndex(20), -1);
  EXPECT_EQ(INTERP_OPTIONS::FlagIndex(100), 40);
  EXPECT_EQ(INTERP_OPTIONS::FlagIndex(149), 89);
  EXPECT_EQ(INTERP_OPTIONS::FlagIndex(150), -1);
}

TEST(TabData, SetExtrapolationWithAlphaFlagZeroHoldsTheAlphaArgument) {
  INTERP_OPTIONS o;
  // Only the flight-variable entries are set to 1; alpha alone is set to 0.
  for (int code = 0; code < kFlightVarCount; ++code) o.Opt[code] = 1;
  o.Opt[FV_ALPHA_DEG] = 0;
  TAB_DATA t;
  set_from(t, table2d());
  t.SetExtrapolation(o, 1);
  // Alpha is held at its last node, 8; at Mach 0.2 that gives index 4, which holds 0.5.
  EXPECT_NEAR(t.Value(0.2, 16.0), 0.5, 1e-12);  // held at alpha 8
  EXPECT_NEAR(t.Value(1.4, 0.0), 0.5, 1e-12);   // Mach still extrapolates
}

// Only the axis whose code matches takes the new flag; the other axes keep the 1 that Set gave
// them.
TEST(TabData, SetExtrapolationForChangesTheAxesOfOneCode) {
  TAB_DATA t;
  set_from(t, table3d());
  t.SetExtrapolationFor(FV_DH_DEG, 0);
  EXPECT_EQ(t.iExtr[0], 1);
  EXPECT_EQ(t.iExtr[1], 1);
  EXPECT_EQ(t.iExtr[2], 0);
}

TEST(TabData, FlightVariableNamesFollowTheCodes) {
  EXPECT_STREQ(flight_var_name(FV_MACH), "Mach");
  EXPECT_STREQ(flight_var_name(FV_TAS), "True Air Speed");
  EXPECT_STREQ(flight_var_name(FV_P_DEG), "Roll rate [deg:s]");
  EXPECT_STREQ(flight_var_name(FV_DA_RAD), "Aileron deflection [rad]");
  EXPECT_STREQ(flight_var_abbrev(FV_RHO), "Rho");
  EXPECT_STREQ(flight_var_abbrev(FV_BETA_RAD), "Beta");
  EXPECT_STREQ(flight_var_abbrev(FV_DV_DEG), "DV");
  // Code 20 and code -1 have no name, and the lookups return a null pointer rather than an empty
  // string.
  EXPECT_EQ(flight_var_name(20), nullptr);
  EXPECT_EQ(flight_var_abbrev(-1), nullptr);
}

// -------------------------------------------------------------- table files

TEST(TabDataFile, BodiesOfOneAndTwoDimensionsHaveTheTableFileLayout) {
  const std::string dir = make_temp_dir("layout");
  TAB_DATA t1, t2;
  set_from(t1, table1d());
  set_from(t2, table2d());
  EXPECT_EQ(body_of(t1, dir),
            "\t1\t# Dimension\n"
            "\t4\t# ParX\n"
            "\t3\t# NX\n"
            "  -5.00000\t   0.00000\t  10.00000\t # X\n"
            "   0.10000\t   0.25000\t  -1.50000\t # Value\n");
  EXPECT_EQ(body_of(t2, dir),
            "\t2\t# Dimension\n"
            "\t4 0\t# ParY ParX\n"
            "\t3 2\t# Rows ( NY ) Columns ( NX )\n"
            "\t\t   0.20000\t   0.80000\t\n"
            "  -4.00000\t   0.10000\t   0.20000\t\n"
            "   0.00000\t   0.30000\t   0.40000\t\n"
            "   8.00000\t   0.50000\t   0.60000\t\n"
            "\n");
}

TEST(TabDataFile, ThreeDimensionalBodyMatchesTheGoldenFile) {
  const std::string dir = make_temp_dir("golden");
  TAB_DATA t;
  set_from(t, table3d());
  const std::string golden = read_file(fixture("aircraft_data/tables/golden_3d.txt"));
  // The golden text must not be empty; otherwise an empty written body would compare equal to it.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(body_of(t, dir), golden);

  // And the golden file reads back to the same table.
  TAB_DATA r;
  const std::string folder = fixture("aircraft_data/tables/");
  testing::internal::CaptureStderr();
  // Read returns 0 on success and reports the opened file on stderr; the check matches that
  // message exactly as it is printed.
  EXPECT_EQ(r.Read(folder.c_str(), "golden_3d.txt", 1.0), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "TAB_DATA: File " + folder + "golden_3d.txt succesfully opened ( read mode )\n"),
            std::string::npos);
  EXPECT_EQ(r.iDim, 3);
  EXPECT_EQ(r.iDataOK, 1);
  EXPECT_EQ(r.ParX, FV_MACH);
  EXPECT_EQ(r.ParY, FV_ALPHA_DEG);
  EXPECT_EQ(r.ParZ, FV_DH_DEG);
  const TABLE_DEF s = table3d();
  for (int k = 0; k < 2; ++k) EXPECT_EQ(r.dTab_Z[k], s.z[k]);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.dTab_Val[i], s.val[i]);
}

// Grids and values that five decimals cannot hold exactly.
TABLE_DEF with_long_decimals(TABLE_DEF s) {
  for (double& v : s.x) v += 1.234567e-3;
  for (double& v : s.y) v -= 7.654321e-3;
  for (double& v : s.z) v += 2.2222229e-2;
  for (double& v : s.val) v = v * 1.000001 + 3.3333333e-4;
  return s;
}

// Rounds to five decimals: for example, -5 + 1.234567e-3 = -4.998765433 becomes -4.99877.
double round5(double v) { return std::round(v * 1e5) / 1e5; }

TEST(TabDataFile, EveryDimensionRoundTripsRoundedToFiveDecimals) {
  const std::string dir = make_temp_dir("roundtrip") + "/";
  for (int dim = 0; dim <= 3; ++dim) {
    SCOPED_TRACE(dim);
    TAB_DATA t;
    // For dimension 0, s stays empty, so the element loops below run zero times.
    TABLE_DEF s;
    if (dim == 0) {
      t.Set(0, nullptr, nullptr, 1.0, nullptr, 0, nullptr, 0, nullptr, 0);
    } else {
      s = with_long_decimals(dim == 1 ? table1d() : dim == 2 ? table2d() : table3d());
      set_from(t, s);
    }
    t.Write(dir.c_str(), "t.txt");
    TAB_DATA r;
    EXPECT_EQ(r.Read(dir.c_str(), "t.txt", 1.0), 0);
    EXPECT_EQ(r.iDim, dim);
    EXPECT_EQ(r.iDataOK, 1);
    EXPECT_EQ(r.ParX, t.ParX);
    EXPECT_EQ(r.ParY, t.ParY);
    EXPECT_EQ(r.ParZ, t.ParZ);
    EXPECT_EQ(r.NX, t.NX);
    EXPECT_EQ(r.NY, t.NY);
    EXPECT_EQ(r.NZ, t.NZ);
    // The tolerance allows for the last-bit difference between parsing the written decimal and
    // computing round5.
    for (size_t i = 0; i < s.x.size(); ++i) EXPECT_NEAR(r.dTab_X[i], round5(s.x[i]), 1e-12);
    for (size_t i = 0; i < s.y.size(); ++i) EXPECT_NEAR(r.dTab_Y[i], round5(s.y[i]), 1e-12);
    for (size_t i = 0; i < s.z.size(); ++i) EXPECT_NEAR(r.dTab_Z[i], round5(s.z[i]), 1e-12);
    for (size_t i = 0; i < s.val.size(); ++i) EXPECT_NEAR(r.dTab_Val[i], round5(s.val[i]), 1e-12);
    // Written again, the read table gives the same file.
    r.Write(dir.c_str(), "again.txt");
    EXPECT_EQ(read_file(dir + "again.txt"), read_file(dir + "t.txt"));
  }
}

TEST(TabDataFile, ReadScalesValuesButNotGridsAndSkipsComments) {
  const std::string dir = make_temp_dir("scale") + "/";
  // Whole lines starting with # and text after # on a line are skipped. The file holds X nodes
  // 0.5, 0.9 and values 1, -2.
  ASSERT_TRUE(write_file(dir + "c.txt",
                         "# a coefficient over Mach\n#\n\t1\t# Dimension\n# code\n\t0\n\t2\t# NX\n"
                         "# grid and values\n 0.5 0.9\n 1.0 -2.0\n"));
  TAB_DATA t;
  EXPECT_EQ(t.Read(dir.c_str(), "c.txt", 3.0), 0);
  ASSERT_EQ(t.iDim, 1);
  EXPECT_EQ(t.ParX, 0);
  EXPECT_EQ(t.dTab_X[1], 0.9);
  // Scale 3 multiplies the values (1 becomes 3, and -2 becomes -6) but leaves the X grid at 0.9.
  EXPECT_EQ(t.dTab_Val[0], 3.0);
  EXPECT_EQ(t.dTab_Val[1], -6.0);
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(t.iExtr[axis], 1);
}

TEST(TabDataFile, CrLfFileReadsLikeLf) {
  const std::string dir = make_temp_dir("crlf") + "/";
  const std::string golden = read_file(fixture("aircraft_data/tables/golden_3d.txt"));
  ASSERT_TRUE(write_file(dir + "lf.txt", golden));
  ASSERT_TRUE(write_file(dir + "crlf.txt", tarn_test::to_crlf(golden)));
  TAB_DATA a, b;
  EXPECT_EQ(a.Read(dir.c_str(), "lf.txt", 1.0), 0);
  EXPECT_EQ(b.Read(dir.c_str(), "crlf.txt", 1.0), 0);
  ASSERT_EQ(b.iDim, 3);
  // The count is checked before the loop reads eight values from b.
  ASSERT_EQ(b.NX * b.NY * b.NZ, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a.dTab_Val[i], b.dTab_Val[i]);
  EXPECT_EQ(b.dTab_Y[1], 10.0);
}

TEST(TabDataFile, CommaDecimalLocaleDoesNotChangeTheFile) {
  const std::string dir = make_temp_dir("locale") + "/";
  // Switches the numeric locale to one with a decimal comma; the test stops here if that locale is
  // not installed.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  TAB_DATA t;
  set_from(t, table1d());
  t.Write(dir.c_str(), "t.txt");
  TAB_DATA r;
  // The result is saved and the locale set back to "C" before any check, so a failing ASSERT below
  // cannot leave the comma locale in place.
  const int result = r.Read(dir.c_str(), "t.txt", 1.0);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(result, 0);
  // The file must still use a decimal point even though the comma locale was active when it was
  // written.
  EXPECT_NE(read_file(dir + "t.txt").find("   0.25000\t"), std::string::npos);
  ASSERT_EQ(r.iDim, 1);
  EXPECT_EQ(r.dTab_Val[1], 0.25);
  EXPECT_EQ(r.dTab_X[2], 10.0);
}

TEST(TabDataFile, MissingFileGivesAValidEmptyTable) {
  const std::string dir = make_temp_dir("missing") + "/";
  TAB_DATA t;
  set_from(t, table2d());
  testing::internal::CaptureStderr();
  // A missing file is not an error: Read returns 0 and replaces the 2-D table with a valid empty
  // one.
  EXPECT_EQ(t.Read(dir.c_str(), "none.txt", 1.0), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("TAB_DATA: Can not open " + dir +
                                                        "none.txt file\n"),
            std::string::npos);
  EXPECT_EQ(t.iDim, 0);
  EXPECT_EQ(t.iDataOK, 1);
  EXPECT_EQ(t.dTab_Val, nullptr);
  const std::vector<double> v = flight_vector();
  EXPECT_EQ(t.Value(v.data()), 0.0);
  t.Write(dir.c_str(), "back.txt");
  // A valid empty table writes only its dimension line.
  EXPECT_EQ(read_file(dir + "back.txt"), "\t0\t# Dimension\n");
}

TEST(TabDataFile, TableWithoutValidDataIsWrittenAsNoData) {
  const std::string dir = make_temp_dir("nodata") + "/";
  TAB_DATA t;
  t.Write(dir.c_str(), "n.txt");
  // A table that has never been filled is written as a single comment line; read back, such a file
  // gives dimension 0.
  EXPECT_EQ(read_file(dir + "n.txt"), "# No data to show\n");
  // Which reads back as an empty table.
  TAB_DATA r;
  EXPECT_EQ(r.Read(dir.c_str(), "n.txt", 1.0), 0);
  EXPECT_EQ(r.iDim, 0);
}

TEST(TabDataFile, DimensionFourIsAWrongDataFile) {
  const std::string dir = make_temp_dir("dim4") + "/";
  ASSERT_TRUE(write_file(dir + "d.txt", "\t4\t# Dimension\n\t0 1 2 3\n"));
  TAB_DATA t;
  testing::internal::CaptureStderr();
  // Dimension 4 is the only change: Read returns -1, iDim keeps 4, and the data stay invalid.
  EXPECT_EQ(t.Read(dir.c_str(), "d.txt", 1.0), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Wrong data file " + dir + "d.txt (iDim = 4)\n"), std::string::npos);
  EXPECT_EQ(t.iDim, 4);
  EXPECT_EQ(t.iDataOK, 0);
  const std::vector<double> v = flight_vector();
  // Each lookup on this table writes exactly one line naming the wrong dimension.
  testing::internal::CaptureStderr();
  EXPECT_EQ(t.Value(v.data()), 0.0);
  EXPECT_EQ(t.GetValue(1, 2, 3), 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "TAB_DATA:Value( Vector ) - Error: Wrong dim (4)\n"
            "TAB_DATA:GetValue - Wrong dimension (4)\n");
}

// Each text is refused with -1. dim_read is the value on its dimension line, and it appears in the
// message; after a refusal iDim, NX and all four arrays are cleared.
TEST(TabDataFile, MalformedBodiesAreRefusedWithTheArraysEmptied) {
  struct CASE {
    const char* what;
    const char* text;
    int dim_read;
  } cases[] = {
      {"negative count 1-D", "1\n0\n-3\n1 2 3\n4 5 6\n", 1},
      {"zero count 1-D", "1\n0\n0\n", 1},
      {"1-D ends in the values", "1\n0\n3\n1 2 3\n4 5\n", 1},
      {"1-D ends before the values", "1\n0\n3\n1 2 3\n", 1},
      {"negative rows 2-D", "2\n4 0\n-2 2\n 0.1 0.2\n", 2},
      {"2-D ends in the last row", "2\n4 0\n2 2\n 0.1 0.2\n 0 1 2\n 5 3\n", 2},
      {"2-D count too large", "2\n4 0\n100000 100000\n 0.1 0.2\n", 2},
      {"3-D ends after the first plane", "3\n14 4 0\n2 1 2\n -10\n 0.2 0.8\n 0 1 2\n", 3},
      {"3-D negative planes", "3\n14 4 0\n-1 1 2\n", 3},
      {"count that is not a number", "1\n0\nabc\n1 2\n", 1},
  };
  const std::string dir = make_temp_dir("malformed") + "/";
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(write_file(dir + "m.txt", c.text));
    TAB_DATA t;
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.Read(dir.c_str(), "m.txt", 1.0), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        err.find("Wrong data file " + dir + "m.txt (iDim = " + std::to_string(c.dim_read) + ")\n"),
        std::string::npos)
        << err;
    EXPECT_EQ(t.iDim, 0);
    EXPECT_EQ(t.iDataOK, 0);
    EXPECT_EQ(t.NX, 0);
    EXPECT_EQ(t.dTab_Val, nullptr);
    EXPECT_EQ(t.dTab_X, nullptr);
    EXPECT_EQ(t.dTab_Y, nullptr);
    EXPECT_EQ(t.dTab_Z, nullptr);
    EXPECT_EQ(t.Value(1.0, 1.0, 1.0), 0.0);
  }
}

TEST(TabDataFile, LastValueLineWithoutLineEndIsComplete) {
  const std::string dir = make_temp_dir("noeol") + "/";
  // The last row "5 3 4" has no line end; its Y node 5 and values 3, 4 must still land at
  // dTab_Y[1] and dTab_Val[2..3].
  ASSERT_TRUE(write_file(dir + "e.txt", "2\n4 0\n2 2\n 0.1 0.2\n 0 1 2\n 5 3 4"));
  TAB_DATA t;
  EXPECT_EQ(t.Read(dir.c_str(), "e.txt", 1.0), 0);
  ASSERT_EQ(t.iDim, 2);
  EXPECT_EQ(t.dTab_Val[3], 4.0);
  EXPECT_EQ(t.dTab_Y[1], 5.0);
}

TEST(TabDataFile, OneNodeAxisReadFromAFileIsConstant) {
  const std::string dir = make_temp_dir("onenode") + "/";
  // NY = 2 and NX = 1: a single X node at 0.5, with rows (0, 1) and (10, 3).
  ASSERT_TRUE(write_file(dir + "o.txt", "2\n4 0\n2 1\n 0.5\n 0 1\n 10 3\n"));
  TAB_DATA t;
  EXPECT_EQ(t.Read(dir.c_str(), "o.txt", 1.0), 0);
  ASSERT_EQ(t.iDim, 2);
  // Alpha 5 lies halfway between 1 and 3, giving 2, and the one-node X axis keeps that at Mach 0.1
  // and at Mach 2.0.
  EXPECT_DOUBLE_EQ(t.Value(0.1, 5.0), 2.0);
  EXPECT_DOUBLE_EQ(t.Value(2.0, 5.0), 2.0);
}

TEST(TabDataFile, WriteToAFolderThatDoesNotExistReports) {
  const std::string dir = make_temp_dir("nowrite") + "/missing/";
  TAB_DATA t;
  set_from(t, table1d());
  testing::internal::CaptureStderr();
  t.Write(dir.c_str(), "t.txt");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "TAB_DATA: Can not open " + dir + "t.txt file for writing\n");
  // A failed Write leaves the table as it was.
  EXPECT_EQ(t.iDim, 1);
}

TEST(TabDataFile, PrintShowsTheLookedUpValues) {
  const std::string dir = make_temp_dir("print") + "/";
  TAB_DATA t;
  set_from(t, table1d());
  FILE* f = fopen((dir + "p.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Print uses four decimals, eight characters wide, and no # before "No data to show"; both calls
  // write into the same stream.
  t.Print(f);
  TAB_DATA empty;
  empty.Print(f);
  fclose(f);
  EXPECT_EQ(read_file(dir + "p.txt"),
            "\n\tDimension = 1 \n"
            "\t4\t# ParX\n"
            "\tColumns ( NX ): 3 \n\n"
            " -5.0000\t  0.0000\t 10.0000\t # X\n"
            "  0.1000\t  0.2500\t -1.5000\t # Value\n"
            "No data to show\n");
}

// ---------------------------------------------------------------- copying

TEST(TabData, CopyTakesGridsValuesAndCodesButNotFlags) {
  for (int dim = 1; dim <= 3; ++dim) {
    SCOPED_TRACE(dim);
    const TABLE_DEF s = dim == 1 ? table1d() : dim == 2 ? table2d() : table3d();
    TAB_DATA src;
    set_from(src, s);
    // src turns extrapolation off on X and dst sets order 3 on X, so the checks show which of
    // these fields Copy replaces.
    src.iExtr[0] = 0;
    TAB_DATA dst;
    dst.iOrder[0] = 3;
    dst.Copy(src);
    EXPECT_EQ(dst.iDim, dim);
    EXPECT_EQ(dst.iDataOK, 1);
    EXPECT_EQ(dst.ParX, src.ParX);
    EXPECT_EQ(dst.ParY, src.ParY);
    EXPECT_EQ(dst.ParZ, src.ParZ);
    // The value arrays must be separate allocations holding equal numbers.
    EXPECT_NE(dst.dTab_Val, src.dTab_Val);
    for (size_t i = 0; i < s.val.size(); ++i) EXPECT_EQ(dst.dTab_Val[i], src.dTab_Val[i]);
    // Copy turns extrapolation back on, as Set does, rather than taking the source's 0, and keeps
    // dst's own orders.
    EXPECT_EQ(dst.iExtr[0], 1);
    EXPECT_EQ(dst.iOrder[0], 3);
  }
  // An empty table copies nothing; a wrong dimension reports.
  TAB_DATA dst, empty, wrong;
  set_from(dst, table1d());
  // An empty source (iDim 0) leaves dst unchanged.
  dst.Copy(empty);
  EXPECT_EQ(dst.iDim, 1);
  wrong.iDim = 5;
  testing::internal::CaptureStderr();
  dst.Copy(wrong);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "TAB_DATA: Copying error! Dim= 5\n");
  EXPECT_EQ(dst.iDim, 1);
  // Copying a table onto itself must keep its data readable, still giving -0.625 at 5.
  dst.Copy(dst);
  EXPECT_EQ(dst.iDim, 1);
  EXPECT_DOUBLE_EQ(dst.Value(5.0), -0.625);
}

// ------------------------------------------------------------ hostile files

// Reads text as a table file; the result, and what the error stream said.
struct READ_RESULT {
  int result;
  std::string err;
};
// Writes the text to h.txt, overwriting the previous case, and captures stderr only around Read. A
// failed write is reported with EXPECT because ASSERT cannot return from a function that has a
// value to return.
READ_RESULT read_table(TAB_DATA& t, const std::string& dir, const std::string& text) {
  EXPECT_TRUE(write_file(dir + "h.txt", text));
  testing::internal::CaptureStderr();
  const int result = t.Read(dir.c_str(), "h.txt", 1.0);
  return {result, testing::internal::GetCapturedStderr()};
}

// Grid nodes must be finite and strictly ascending or strictly descending. The message names the
// line of the offending node and its axis, and it comes in addition to the general "Wrong data
// file" line.
TEST(TabDataFile, GridsThatCannotBeSearchedAreRefusedNamingTheAxisAndLine) {
  struct CASE {
    const char* what;
    const char* text;
    const char* reason;  // after "TAB_DATA: <path>: ": the line and the axis
  } cases[] = {
      {"1-D NaN node", "1\n4\n3\n 0 nan 2\n 1 2 3\n", "line 4: X grid with a node that is not finite"},
      {"1-D infinite last node", "1\n4\n3\n 0 1 inf\n 1 2 3\n", "line 4: X grid with a node that is not finite"},
      {"1-D -infinity first node", "1\n4\n3\n -inf 1 2\n 1 2 3\n", "line 4: X grid with a node that is not finite"},
      {"1-D zigzag", "1\n4\n3\n 0 2 1\n 1 2 3\n",
       "line 4: X grid with nodes neither strictly ascending nor strictly descending"},
      {"1-D repeated node", "1\n4\n3\n 0 1 1\n 1 2 3\n",
       "line 4: X grid with nodes neither strictly ascending nor strictly descending"},
      {"1-D one NaN node", "1\n4\n1\n nan\n 1\n", "line 4: X grid with a node that is not finite"},
      {"2-D NaN row node", "2\n4 0\n2 2\n 0.1 0.2\n nan 1 2\n 5 3 4\n", "line 5: Y grid with a node that is not finite"},
      {"2-D descending rows out of order", "2\n4 0\n3 2\n 0.1 0.2\n 5 1 2\n 7 3 4\n 1 5 6\n",
       "line 7: Y grid with nodes neither strictly ascending nor strictly descending"},
      {"2-D NaN column node", "2\n4 0\n2 2\n 0.1 NAN\n 0 1 2\n 5 3 4\n", "line 4: X grid with a node that is not finite"},
      {"3-D infinite plane", "3\n14 4 0\n2 1 2\n -10\n 0.2 0.8\n 0 1 2\n inf\n 0.2 0.8\n 0 3 4\n",
       "line 7: Z grid with a node that is not finite"},
      {"3-D equal planes", "3\n14 4 0\n2 1 2\n 5\n 0.2 0.8\n 0 1 2\n 5\n 0.2 0.8\n 0 3 4\n",
       "line 7: Z grid with nodes neither strictly ascending nor strictly descending"},
  };
  const std::string dir = make_temp_dir("hostile_grids") + "/";
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    TAB_DATA t;
    const READ_RESULT r = read_table(t, dir, c.text);
    EXPECT_EQ(r.result, -1);
    EXPECT_NE(r.err.find("Wrong data file " + dir + "h.txt (iDim = "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("TAB_DATA: " + dir + "h.txt: " + c.reason + "\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(t.iDim, 0);
    EXPECT_EQ(t.iDataOK, 0);
    EXPECT_EQ(t.dTab_Val, nullptr);
  }
  // Descending and ascending grids of finite nodes within the data bound
  // are read; a node beyond it is refused.
  for (const char* text : {"1\n4\n3\n 2 1 0\n 1 2 3\n", "1\n4\n3\n -1e12 0 1e12\n 1 2 3\n"}) {
    TAB_DATA t;
    EXPECT_EQ(read_table(t, dir, text).result, 0) << text;
    EXPECT_EQ(t.iDim, 1);
  }
  TAB_DATA beyond;
  const auto r = read_table(beyond, dir, "1\n4\n3\n -1e300 0 1e300\n 1 2 3\n");
  EXPECT_EQ(r.result, -1);
  EXPECT_NE(r.err.find("X grid with a node beyond the data bound"), std::string::npos) << r.err;
}

// Each case must report the line of the bad field, name the field, and give why it is refused;
// nothing is kept afterwards.
TEST(TabDataFile, ValuesThatDoNotParseAreAWrongDataFileWithTheirLine) {
  struct CASE {
    const char* what;
    const char* text;
    int line;
    const char* reason;  // the field and why
  } cases[] = {
      // A row short of a value with a comment after it used to read the
      // missing value as 0.
      {"2-D row short before a comment", "2\n4 0\n2 2\n 0.1 0.2\n 0 1 2\n 5 3\n# end\n", 6,
       "row 2 (Y node and 2 values): the line holds 2 of its 3 values"},
      {"1-D values short before a comment", "1\n4\n3\n 0 1 2\n 1 2\n# remark\n 7\n", 5,
       "values: the line holds 2 of its 3 values"},
      {"1-D letter among the values", "1\n4\n3\n 0 1 2\n 1 x 3\n", 5, "values x is not a number"},
      {"3-D plane node not a number", "3\n14 4 0\n2 1 2\n -10\n 0.2 0.8\n 0 1 2\n ten\n 0.2 0.8\n 0 3 4\n", 7,
       "Z node of plane 2 ten is not a number"},
      {"2-D X row with a remark inside", "2\n4 0\n2 2\n 0.1 # 0.2\n 0 1 2\n 5 3 4\n", 4,
       "X grid: the line holds 1 of its 2 values"},
      // A value run on into another, or written with a decimal comma, is
      // no number (it used to shift the row).
      {"2-D value run on", "2\n4 0\n2 2\n 0.1 0.2\n 0 0.416.00 2\n 5 3 4\n", 5,
       "row 1 (Y node and 2 values) 0.416.00 is not a number"},
      {"1-D decimal comma", "1\n4\n3\n 0 1 2\n 1 2,5 3\n", 5, "values 2,5 is not a number"},
      {"count with a letter", "2\n4 0\n13x 2\n 0.1 0.2\n", 3, "counts (NY NX) 13x is not an integer"},
      {"count 0", "2\n4 0\n0 2\n 0.1 0.2\n", 3,
       "counts (NY NX) 0 2 cannot be used (each at least 1, at most 16777216 values in all)"},
      {"count -1", "1\n4\n-1\n 0.1 0.2\n", 3,
       "count (NX) -1 cannot be used (each at least 1, at most 16777216 values in all)"},
      {"file cut before the last row", "2\n4 0\n2 2\n 0.1 0.2\n 0 1 2\n", 5,
       "row 2 (Y node and 2 values): missing, the file ends before it (the counts (NY NX) 2 2 give 8 numbers after "
       "them)"},
  };
  const std::string dir = make_temp_dir("hostile_values") + "/";
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    TAB_DATA t;
    const READ_RESULT r = read_table(t, dir, c.text);
    EXPECT_EQ(r.result, -1);
    EXPECT_NE(r.err.find("TAB_DATA: " + dir + "h.txt: line " + std::to_string(c.line) + ": " + c.reason + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(t.iDim, 0);
    EXPECT_EQ(t.dTab_Val, nullptr);
  }
  // A dimension outside the set is refused at its line (and kept, as read).
  TAB_DATA t;
  // A dimension outside 0..3 is refused on its own line, and iDim still holds what was read.
  const READ_RESULT r = read_table(t, dir, "# table\n4\n");
  EXPECT_EQ(r.result, -1);
  EXPECT_NE(r.err.find("TAB_DATA: " + dir + "h.txt: line 2: dimension 4 is not 0, 1, 2 or 3\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(t.iDim, 4);
}

// The needed counts are NZ*(1 + NX + NY*(1 + NX)) in 3-D, for 256^3 giving 256 * 66049 = 16908544;
// NX + NY*(1 + NX) in 2-D; and 2*NX in 1-D.
TEST(TabDataFile, CountsBeyondWhatTheFileCanHoldAreRefusedBeforeAllocating) {
  // Each count is legal on its own; the file is far too short for it. A
  // number takes at least two bytes, so the refusal needs no value read. It
  // names the line where the file ends and what its counts called for.
  struct CASE {
    const char* what;
    std::string text;
    int last_line;
    std::string due;
  } cases[] = {
      {"19-byte 3-D file", "3\n1 1 1\n256 256 256", 3,
       "the counts (NZ NY NX) 256 256 256 give 16908544 numbers after them"},
      {"2-D of 16 million nodes", "2\n4 0\n4096 4096\n 0 1 2 3 4 5 6 7\n", 4,
       "the counts (NY NX) 4096 4096 give 16785408 numbers after them"},
      {"1-D of a million nodes", "1\n4\n1000000\n" + std::string(200, '1'), 4,
       "the count (NX) 1000000 gives 2000000 numbers after them"},
      {"1-D one number short", "1\n4\n3\n0 1 2\n3 4", 5, "the count (NX) 3 gives 6 numbers after them"},
  };
  const std::string dir = make_temp_dir("hostile_counts") + "/";
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    TAB_DATA t;
    const READ_RESULT r = read_table(t, dir, c.text);
    EXPECT_EQ(r.result, -1);
    EXPECT_NE(r.err.find("TAB_DATA: " + dir + "h.txt: line " + std::to_string(c.last_line) +
                         ": the file ends after this line, before the numbers its counts give (" + c.due + ")\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(t.dTab_Val, nullptr);
  }
  // The tightest file that holds its numbers is read: 2 x 3 numbers, one
  // digit and one separator each, no line end after the last.
  TAB_DATA t;
  // Six one-digit numbers with single separators and no final line end take 2*6 - 1 = 11 bytes,
  // the least possible.
  ASSERT_EQ(read_table(t, dir, "1\n4\n3\n0 1 2\n3 4 5").result, 0);
  EXPECT_EQ(t.dTab_Val[2], 5.0);
}

TEST(TabDataFile, OnlyRegularFilesAreReadAsTables) {
  const std::string dir = make_temp_dir("not_regular") + "/";
  // A folder and a named pipe are both given a .txt name; Read must refuse both before opening
  // either one.
  ASSERT_EQ(mkdir((dir + "folder.txt").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((dir + "pipe.txt").c_str(), 0600), 0);
  for (const char* name : {"folder.txt", "pipe.txt"}) {
    SCOPED_TRACE(name);
    TAB_DATA t;
    testing::internal::CaptureStderr();
    // A pipe would block the open, and a device never end: neither is opened.
    EXPECT_EQ(t.Read(dir.c_str(), name, 1.0), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("TAB_DATA: ") + dir + name + " is not a regular file\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(t.iDataOK, 0);
  }
}

// A NaN in any axis must give NaN through both the vector and the explicit lookup, for every
// dimension, for ascending and descending X grids, with extrapolation off or on, and at order 1 or
// 3.
TEST(TabData, NanArgumentsAnswerNanThroughEveryLookup) {
  const double nan = std::nan("");
  for (const TABLE_DEF& def : {table1d(), table2d(), table3d()}) {
    for (bool descending : {false, true}) {
      TABLE_DEF d = def;
      if (descending) {
        // The same table stored with its first axis descending.
        const size_t nx = d.x.size();
        // Because X varies fastest, each run of nx values is one row; reversing the grid together
        // with each row gives the same table with X descending.
        std::reverse(d.x.begin(), d.x.end());
        for (size_t row = 0; row < d.val.size(); row += nx)
          std::reverse(d.val.begin() + row, d.val.begin() + row + nx);
      }
      TAB_DATA t;
      set_from(t, d);
      for (int axis = 0; axis < d.dim; ++axis) {
        for (int extr : {0, 1}) {
          for (int order : {1, 3}) {
            SCOPED_TRACE(testing::Message() << d.dim << "-D" << (descending ? " descending" : "")
                                            << " NaN on axis " << axis << " extr " << extr
                                            << " order " << order);
            t.iExtr[0] = t.iExtr[1] = t.iExtr[2] = extr;
            t.iOrder[0] = t.iOrder[1] = t.iOrder[2] = order;
            std::vector<double> v = flight_vector();
            const int codes[3] = {t.ParX, t.ParY, t.ParZ};
            // Sets to NaN the vector entry that this axis reads.
            v[codes[axis]] = nan;
            EXPECT_TRUE(std::isnan(t.Value(v.data())));
            // Arguments beyond the table's dimension are ignored, so one argument list serves all
            // three tables.
            double arg[3] = {0.5, 1.0, 2.0};
            arg[axis] = nan;
            EXPECT_TRUE(std::isnan(t.GetValue(arg[0], arg[1], arg[2])));
          }
        }
      }
    }
  }
}

}  // namespace

// Every change of a table's arrays, codes or flags counts once in the
// table's own revision and once in the count of all tables' changes, so a
// reader that remembers the count sees any change anywhere; lookups and
// refused no-ops count nothing.
TEST(TabData, EveryChangeCountsInTheTableAndInTheCountOfAllTables) {
  const std::string dir = make_temp_dir("revisions") + "/";
  // A 1-D table on code 4 with two X nodes, used by the Read step.
  ASSERT_TRUE(write_file(dir + "c.txt", "\t1\t# Dimension\n\t4\n\t2\t# NX\n -5 15\n -7.27 -7.27\n"));
  TAB_DATA t, other;
  set_from(other, table2d());
  INTERP_OPTIONS options;
  // Only alpha's flag is changed, so applying the options has something to change.
  options.Opt[INTERP_OPTIONS::FlagIndex(FV_ALPHA_DEG)] = 0;
  const std::vector<double> v = flight_vector();
  struct STEP {
    const char* what;
    std::function<void()> run;
    bool counts;
  };
  // The steps run in order and share t: DeleteTabs clears what Set built, and Build fills the
  // cleared table again.
  const STEP steps[] = {
      {"Set", [&] { set_from(t, table3d()); }, true},
      {"DeleteTabs", [&] { t.DeleteTabs(); }, true},
      {"Build", [&] {  // fills the cleared table
         const TABLE_DEF d = table1d();
         t.Build(1, d.par, d.val.data(), 1.0, d.x.data(), 3, nullptr, 0, nullptr, 0);
       }, true},
      {"Read", [&] { ASSERT_EQ(t.Read(dir.c_str(), "c.txt", 1.0), 0); }, true},
      {"SetExtrapolation", [&] { t.SetExtrapolation(options, 1); }, true},
      {"SetExtrapolationFor", [&] { t.SetExtrapolationFor(FV_ALPHA_DEG, 1); }, true},
      {"Copy", [&] { t.Copy(other); }, true},
      {"Revise", [&] { t.Revise(); }, true},
      {"Value", [&] { (void)t.Value(v.data()); (void)t.Value(0.3, 2.0); }, false},
      {"SetExtrapolation off", [&] { t.SetExtrapolation(options, 0); }, false},
  };
  for (const STEP& s : steps) {
    const unsigned own = t.iRevision;
    const uint64_t all = TAB_DATA::Revisions();
    const unsigned others = other.iRevision;
    s.run();
    // Any rise in t's own revision counts as a change; the global count must rise by exactly the
    // same amount.
    const unsigned counted = t.iRevision - own;
    EXPECT_EQ(counted > 0, s.counts) << s.what;
    EXPECT_EQ(TAB_DATA::Revisions() - all, counted) << s.what;
    // Copying from other or changing t must leave other's revision where it was.
    EXPECT_EQ(other.iRevision, others) << s.what;
  }
}

// A row's values may run over as many lines as they take (line ends are
// white space between numbers, as the scanf family reads them): grids and
// rows wrapped by an editor read as the one-line file does, with any line
// ends. A row ends with a line, and a table holds exactly its counts'
// numbers.
TEST(TabDataFile, RowsRunOverLinesAndHoldExactlyTheirCounts) {
  const std::string dir = make_temp_dir("rows_over_lines") + "/";
  // This one-line reference has a trailing comment after its first row; every text in same must
  // give the same grids and values.
  const std::string one_line = "2\n4 0\n2 3\n 0.1 0.2 0.3\n 0 1 2 3 # first row\n 5 4 5 6\n";
  TAB_DATA reference;
  ASSERT_EQ(read_table(reference, dir, one_line).result, 0);
  const char* const same[] = {
      "2\n4 0\n2 3\n 0.1\n 0.2 0.3\n 0 1 2 3\n 5 4 5 6\n",
      "2\n4 0\n2 3\n 0.1 0.2 0.3\n 0 1\n\n 2 3 # first row\n 5\n 4\n 5\n 6\n",
      "2\r\n4 0\r\n2 3\r\n 0.1 0.2\r\n 0.3\r\n 0 1 2\r\n 3\r\n 5 4 5 6\r\n",
      "2\r4 0\r2 3\r 0.1 0.2\r 0.3\r 0 1 2\r 3\r 5 4 5 6\r",
      "# wrapped\n2\n4 0\n2 3\n# grid\n 0.1 0.2 0.3\n# rows\n 0\n 1 2 3 first row\n 5 4 5 6\n# end\n\n",
  };
  for (const char* text : same) {
    SCOPED_TRACE(text);
    TAB_DATA t;
    const READ_RESULT r = read_table(t, dir, text);
    ASSERT_EQ(r.result, 0) << r.err;
    ASSERT_EQ(t.NX, 3);
    ASSERT_EQ(t.NY, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.dTab_X[i], reference.dTab_X[i]);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(t.dTab_Y[j], reference.dTab_Y[j]);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.dTab_Val[k], reference.dTab_Val[k]);
  }
  // A 3-D table whose rows run over two lines reads as its one-line twin.
  TAB_DATA plane_ref, plane_split;
  // NZ = 2, NY = 1, NX = 2; the split twin wraps its X grids and rows across lines and adds a
  // comment after its first Z node.
  ASSERT_EQ(read_table(plane_ref, dir, "3\n14 4 0\n2 1 2\n -10\n 0.2 0.8\n 0 1 2\n 10\n 0.2 0.8\n 0 3 4\n").result, 0);
  ASSERT_EQ(read_table(plane_split, dir, "3\n14 4 0\n2 1 2\n -10 # Z\n 0.2\n 0.8\n 0 1\n 2\n 10\n 0.2 0.8\n 0\n 3 4\n").result,
            0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(plane_split.dTab_Val[k], plane_ref.dTab_Val[k]);
  EXPECT_EQ(plane_split.dTab_Z[1], 10.0);

  // Each text is refused, and the message names the line where the row starts and what broke it: a
  // comment line inside the row, too few or too many values, numbers left over after the last row,
  // or a code outside the vector.
  struct REFUSED {
    const char* what;
    const char* text;
    const char* reason;  // after "TAB_DATA: <path>: "
  } refused[] = {
      {"a comment line inside a row", "2\n4 0\n2 3\n 0.1 0.2 0.3\n 0 1\n# inside\n 2 3\n 5 4 5 6\n",
       "line 5: row 1 (Y node and 3 values): the line holds 2 of its 4 values"},
      {"a row short of a value", "2\n4 0\n2 3\n 0.1 0.2 0.3\n 0 1 2\n 5 4 5 6\n",
       "line 5: row 1 (Y node and 3 values) does not end with its line: line 6 holds another number after its 4 "
       "values"},
      {"a row with a value too many", "2\n4 0\n2 3\n 0.1 0.2 0.3\n 0 1 2 3 3\n 5 4 5 6\n",
       "line 5: row 1 (Y node and 3 values) does not end with its line: line 5 holds another number after its 4 "
       "values"},
      {"a row left after the counts", "2\n4 0\n1 3\n 0.1 0.2 0.3\n 0 1 2 3\n 5 4 5 6\n",
       "line 6: 5 stands after the table's last row: the file holds 4 numbers more than the counts give (the counts "
       "(NY NX) 1 3 give 7 numbers after them)"},
      {"the last row short at the end", "2\n4 0\n2 3\n 0.1 0.2 0.3\n 0 1 2 3\n 5 4 5\n",
       "line 6: row 2 (Y node and 3 values): the file ends after 3 of its 4 values"},
      {"a code outside the flight-variable vector", "2\n20 0\n2 3\n 0.1 0.2 0.3\n 0 1 2 3\n 5 4 5 6\n",
       "line 2: parameter code ParY 20 is not 0 .. 19 (a code of the flight-variable vector)"},
  };
  for (const REFUSED& c : refused) {
    SCOPED_TRACE(c.what);
    TAB_DATA t;
    const READ_RESULT r = read_table(t, dir, c.text);
    EXPECT_EQ(r.result, -1);
    // Only the start of each message is checked, so text after the reason is not part of the test.
    EXPECT_NE(r.err.find("TAB_DATA: " + dir + "h.txt: " + c.reason), std::string::npos) << r.err;
    EXPECT_EQ(t.dTab_Val, nullptr);
  }
}
