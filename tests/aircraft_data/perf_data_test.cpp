// Performance data file: reading a hand-written file, writing and reading
// back, refusals, and TARN_PERF_DATA::SetFromAircraft (polar, axis systems,
// speed iteration, power-plant table of propellers and jets).
#include "aircraft_data/perf_data.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/atmosphere.h"
#include "tests/performance/perf_file_builder.h"
#include "tests/support/test_support.h"
#include "foundation/units.h"

namespace {

using tarn_test::fixture;
using tarn_test::make_temp_dir;
using tarn_test::read_file;
using tarn_test::write_file;

using units::kPi;

// Counts the hook calls.
class COUNTING_PERF_DATA : public PERF_DATA_BASE {
 public:
  // Counts calls to the AfterRead hook. The tests expect 1 after one good read on a fresh object
  // and 0 after any refused read, so the hook runs only once a whole file has been accepted.
  int after_read_calls = 0;
  // Read calls this override. Each call adds one, so after two good reads on the same object the
  // count is 2.
  void AfterRead() override { ++after_read_calls; }
};

// Every test that edits the file starts from this text. It finds a piece of the fixture and
// replaces it, so each piece must appear in prop.txt exactly as written; the tests assert the find
// before replacing.
std::string prop_text() { return read_file(fixture("aircraft_data/perf/prop.txt")); }

// ------------------------------------------------------------ reading

void expect_prop_members(const COUNTING_PERF_DATA& d) {
  // These are the members prop.txt must give, and every reading test that should reproduce the
  // fixture calls this. A count of 1 assumes a fresh object with a single Read.
  EXPECT_EQ(d.after_read_calls, 1);
  EXPECT_DOUBLE_EQ(d.dSref, 12.5);
  EXPECT_DOUBLE_EQ(d.dMTOW, 1150.0);
  EXPECT_DOUBLE_EQ(d.dMFuel, 180.0);
  EXPECT_EQ(d.iAeroKind, 2);
  EXPECT_DOUBLE_EQ(d.dCLmax, 1.4);
  EXPECT_DOUBLE_EQ(d.dCLg, 0.5);
  EXPECT_DOUBLE_EQ(d.dCLmaxTO, 1.68);
  EXPECT_DOUBLE_EQ(d.dCLmaxL, 1.68);
  EXPECT_DOUBLE_EQ(d.dCD0, 0.025);
  EXPECT_DOUBLE_EQ(d.dARe, 7.1);
  // ASSERT rather than EXPECT, so a wrong count stops the test before the loop indexes three
  // entries of the polar arrays.
  ASSERT_EQ(d.NAero, 3);
  // The polar points stand in file order, from the largest angle of attack down: 12, 4 and -2 deg,
  // with CL falling to 0 and CD to the CD0 of 0.025.
  const double aoa[3] = {12.0, 4.0, -2.0}, cl[3] = {1.4, 0.6, 0.0}, cd[3] = {0.113, 0.041, 0.025};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(d.dPolarAoA[i], aoa[i]);
    EXPECT_DOUBLE_EQ(d.dPolarCL[i], cl[i]);
    EXPECT_DOUBLE_EQ(d.dPolarCD[i], cd[i]);
  }
  // The plant type is the one the SetFromAircraft tests give a propeller; a jet gives 1.
  EXPECT_EQ(d.iPlantType, 2);
  EXPECT_DOUBLE_EQ(d.dSFCavg, 0.28);
  EXPECT_DOUBLE_EQ(d.dPmax, 130.0);
  EXPECT_EQ(d.iPowerKind, 2);
  // In the SetFromAircraft tests below, 2 goes with an airspeed axis and 1 with a Mach axis.
  EXPECT_EQ(d.iFirstPar, 2);
  // Both counts are asserted before the tables are indexed: NPar 3 times NAlt 2 gives the 6 power
  // values checked below.
  ASSERT_EQ(d.NPar, 3);
  ASSERT_EQ(d.NAlt, 2);
  EXPECT_DOUBLE_EQ(d.dPar[0], 20.0);
  EXPECT_DOUBLE_EQ(d.dPar[2], 60.0);
  EXPECT_DOUBLE_EQ(d.dAlt[0], 0.0);
  // The file holds 3.500 for this altitude, and the reader multiplies it by 1000 to get 3500.
  EXPECT_DOUBLE_EQ(d.dAlt[1], 3500.0);  // kilometres in the file
  // dPower is stored row by row, one row per altitude, with parameter j of altitude k at k*NPar+j:
  // 90, 120 and 130 at 0 m, then 60, 85 and 95 at 3500 m.
  const double power[6] = {90, 120, 130, 60, 85, 95};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(d.dPower[i], power[i]);
  // The reader fills dPowerFirst with the first value of each altitude row, dPower[0] and
  // dPower[3].
  EXPECT_DOUBLE_EQ(d.dPowerFirst[0], 90.0);
  EXPECT_DOUBLE_EQ(d.dPowerFirst[1], 60.0);
  EXPECT_EQ(d.iSFCstatus, 2);
  ASSERT_EQ(d.NSFC, 3);
  // The power column of the SFC table holds fractions (0.75 and 1.0), although the file's header
  // names it P[%].
  EXPECT_DOUBLE_EQ(d.dPpct[1], 0.75);
  EXPECT_DOUBLE_EQ(d.dSFCtab[1], 0.28);
  EXPECT_DOUBLE_EQ(d.dPpct[2], 1.0);
  EXPECT_DOUBLE_EQ(d.dSFCtab[2], 0.29);
}

// The fixture is read once as stored and once after its line ends have been converted to CR LF.
// Both reads must give exactly the same members.
TEST(PerfDataRead, HandWrittenFileWithLfOrCrLfEnds) {
  const std::string dir = make_temp_dir("read");
  // to_crlf rewrites every line end as CR LF. The copy goes to a fresh temporary folder so the
  // fixture itself is never changed.
  ASSERT_TRUE(write_file(dir + "/crlf.txt", tarn_test::to_crlf(prop_text())));
  for (const std::string& path : {fixture("aircraft_data/perf/prop.txt"), dir + "/crlf.txt"}) {
    // SCOPED_TRACE adds the path to every failure report inside the loop, which tells the two
    // reads apart.
    SCOPED_TRACE(path);
    COUNTING_PERF_DATA d;
    ASSERT_EQ(d.Read(path.c_str()), 0);
    expect_prop_members(d);
  }
}

// A second Read on the same object shows which members a minimal file replaces and which it leaves
// alone.
TEST(PerfDataRead, MinimumAeroDataNoPowerTableAverageSfc) {
  COUNTING_PERF_DATA d;
  ASSERT_EQ(d.Read(fixture("aircraft_data/perf/prop.txt").c_str()), 0);
  // NAero is set to a value no file gives. Whether the second read keeps 77 then shows whether it
  // touched the count.
  d.NAero = 77;
  // A second read replaces the arrays; aero kind 0 keeps the point count.
  ASSERT_EQ(d.Read(fixture("aircraft_data/perf/minimum.txt").c_str()), 0);
  // Two good reads on one object mean two hook calls.
  EXPECT_EQ(d.after_read_calls, 2);
  EXPECT_EQ(d.iAeroKind, 0);
  // Aero kind 0 carries no point count in the file, so the count is left as it was before the
  // read.
  EXPECT_EQ(d.NAero, 77);
  // The polar arrays from the first read are gone and left null. They are not kept next to a kind
  // that has no points.
  EXPECT_EQ(d.dPolarCL, nullptr);
  EXPECT_EQ(d.dPolarAoA, nullptr);
  EXPECT_EQ(d.dPolarCD, nullptr);
  EXPECT_DOUBLE_EQ(d.dCD0, 0.03);
  EXPECT_DOUBLE_EQ(d.dARe, 6.0);
  EXPECT_DOUBLE_EQ(d.dCLmaxL, 1.9);
  EXPECT_EQ(d.iPlantType, 1);
  EXPECT_DOUBLE_EQ(d.dPmax, 12.5);
  // Power kind 0 has no table, so the three table pointers are null after the read.
  EXPECT_EQ(d.iPowerKind, 0);
  EXPECT_EQ(d.dPower, nullptr);
  EXPECT_EQ(d.dAlt, nullptr);
  EXPECT_EQ(d.dPowerFirst, nullptr);
  // SFC status 1 uses only the average SFC, so neither SFC array is set.
  EXPECT_EQ(d.iSFCstatus, 1);
  EXPECT_EQ(d.dSFCtab, nullptr);
  EXPECT_EQ(d.dPpct, nullptr);
}

// Each row of the refusal table edits one line of prop.txt: line is the text to find and
// replacement what it becomes.
struct REFUSAL {
  const char* name;
  const char* line;         // a line of prop.txt
  const char* replacement;  // what it becomes
  const char* message;      // on the standard error stream
};

// Each row puts a kind or a count the reader refuses into one field. The message is the line the
// reader prints on stderr for it. Each line text includes the tabs and the start of its remark, so
// that it matches a single place in the fixture.
const REFUSAL kRefusals[] = {
    {"AeroKind", "2\t\t\t\t\t\t\t# data kind", "3\t\t\t\t\t\t\t# data kind",
     "Wrong aero data kind (3)\n"},
    {"NegativePoints", "3\t\t\t\t\t\t\t# Number of aero", "-1\t\t\t\t\t\t\t# Number of aero",
     "Wrong number of aero data points (-1)\n"},
    {"FirstParameter", "2\t\t\t# first parameter", "3\t\t\t# first parameter",
     "Wrong parameter (3)\n"},
    {"KindOneWithThreePars", "2\t\t\t# Data kind", "1\t\t\t# Data kind",
     "Wrong number of \"Par\" cases (3)\n"},
    {"NegativePars", "3 2\t\t# NPar", "-3 2\t\t# NPar", "Wrong number of \"Par\" cases (-3)\n"},
    {"NegativeAltitudes", "3 2\t\t# NPar", "3 -2\t\t# NPar", "Wrong number of \"Alt\" cases (-2)\n"},
    {"PowerKind", "2\t\t\t# Data kind", "5\t\t\t# Data kind", "Wrong power data kind (5)\n"},
    {"SfcStatus", "2\t# SFC status", "0\t# SFC status", "Wrong SFC data type (0)\n"},
    {"NegativeSfcRows", "\n3\n# P[%] SFC", "\n-3\n# P[%] SFC", "Wrong number of SFC rows (-3)\n"},
};

// A refused file makes Read return 1 and never call the hook. Members read before the bad field
// keep their values, so Read does not reset an object it fails on.
TEST(PerfDataRead, RefusesWrongKindsAndCountsKeepingWhatWasRead) {
  const std::string dir = make_temp_dir("refusals");
  for (const REFUSAL& r : kRefusals) {
    SCOPED_TRACE(r.name);
    std::string text = prop_text();
    // The first occurrence is edited, which is the only one because the search text includes the
    // line's tabs and remark.
    const size_t at = text.find(r.line);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(r.line).size(), r.replacement);
    const std::string path = dir + "/" + r.name + ".txt";
    ASSERT_TRUE(write_file(path, text));
    COUNTING_PERF_DATA d;
    // Stderr is captured around Read so that the printed message can be checked and does not reach
    // the test log.
    testing::internal::CaptureStderr();
    const int result = d.Read(path.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(d.after_read_calls, 0);
    EXPECT_NE(err.find(r.message), std::string::npos) << err;
    // The reference area comes earlier in the file than every field the table refuses, so it must
    // hold the fixture's value on every row.
    EXPECT_DOUBLE_EQ(d.dSref, 12.5);  // read before the refusal
  }
}

// A file without any remark reads the same values: a value line ends with
// the line of its last value, never taking the line after it.
TEST(PerfDataRead, ValueLinesNeedNoRemark) {
  // bare is built from the fixture with the trailing remark cut off every value line.
  std::string bare;
  const std::string text = prop_text();
  // Each pass takes one line. If the last line has no newline, end is set to the text's size, so
  // that line is still taken.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    const size_t hash = line.find('#');
    // hash > 0 cuts only remarks that follow a value, such as "  12.500\t# Reference area"
    // becoming "  12.500\t". Lines that start with '#' are kept whole.
    if (hash != std::string::npos && hash > 0) line.erase(hash);
    bare += line + "\n";
    start = end + 1;
  }
  // The word MTOW appears only in a trailing remark of the fixture, so its absence shows the
  // remarks were really cut.
  ASSERT_EQ(bare.find("MTOW"), std::string::npos);
  const std::string dir = make_temp_dir("bare");
  ASSERT_TRUE(write_file(dir + "/bare.txt", bare));
  COUNTING_PERF_DATA d;
  testing::internal::CaptureStderr();
  const int result = d.Read((dir + "/bare.txt").c_str());
  const std::string err = testing::internal::GetCapturedStderr();
  // On failure the captured stderr is streamed into the report.
  ASSERT_EQ(result, 0) << err;
  expect_prop_members(d);
}

// The values of one row may stand on several lines (line ends are white
// space between numbers): every value line of the file broken after its
// first value, with LF or CR LF ends, reads the same members, and so do
// counts written with a zero fraction.
TEST(PerfDataRead, RowsOverSeveralLinesReadAsOnOneLine) {
  // broken is the fixture with every value line split after its first value, which moves the rest
  // of the row to the next line.
  std::string broken;
  const std::string text = prop_text();
  int breaks = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // first is the start of the first word, gap the blank run after it, and next the start of the
    // second word. Each step passes npos on, so a blank line or a line of one word ends with next
    // at npos.
    const size_t first = line.find_first_not_of(" \t");
    const size_t gap = first == std::string::npos ? first : line.find_first_of(" \t", first);
    const size_t next = gap == std::string::npos ? gap : line.find_first_not_of(" \t", gap);
    // A line is split only if it is not a remark line and its second word is a value rather than
    // the start of a remark.
    if (line[0] != '#' && next != std::string::npos && line[next] != '#') {
      // The blanks between the first and second words become a newline. For example, "3 2\t\t#
      // NPar" becomes "3", then "2\t\t# NPar" on the next line.
      line.replace(gap, next - gap, "\n");
      ++breaks;
    }
    broken += line + "\n";
    start = end + 1;
  }
  // The count checks that the splitting loop really changed the file.
  ASSERT_EQ(breaks, 14);  // every line of two values or more
  const std::string dir = make_temp_dir("over_lines");
  ASSERT_TRUE(write_file(dir + "/lf.txt", broken));
  ASSERT_TRUE(write_file(dir + "/crlf.txt", tarn_test::to_crlf(broken)));
  // whole_counts also writes two integer counts with a zero fraction. The reader must take "3.0"
  // as the count 3.
  std::string whole_counts = broken;
  // These two pieces are the number of polar points and the number of SFC rows, each as it stands
  // in the split text.
  for (const char* count : {"3\t\t\t\t\t\t\t# Number", "\n3\n# P[%]"}) {
    std::string from = count, to = count;
    // Only the first '3' of each piece is widened to "3.0". The rest of the piece, remark
    // included, is kept.
    to.replace(to.find('3'), 1, "3.0");
    const size_t at = whole_counts.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    whole_counts.replace(at, from.size(), to);
  }
  ASSERT_TRUE(write_file(dir + "/counts.txt", whole_counts));
  for (const char* name : {"/lf.txt", "/crlf.txt", "/counts.txt"}) {
    SCOPED_TRACE(name);
    COUNTING_PERF_DATA d;
    testing::internal::CaptureStderr();
    const int result = d.Read((dir + name).c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, 0) << err;
    expect_prop_members(d);
  }
}

// A row holds exactly its numbers, and the file exactly what its value
// lines and counts give: a row short of a value, one with a number too
// many, a remark inside a row, a word that is not a number (an integer
// for a count), and a number after the last row are a wrong data file at
// their line, with what was expected.
TEST(PerfDataRead, RowsThatDoNotHoldTheirNumbersAreRefusedAtTheirLine) {
  struct CASE {
    const char* what;
    const char* from;
    const char* to;
    int line;
    const char* reason;  // after "(line N): "
  } cases[] = {
      {"masses", "  1150.000    180.000\t#", "  1150.000\t#", 7, "MTOW and fuel mass: the line holds 1 of its 2 values"},
      {"lift coefficients", "  1.40   0.50   1.68   1.68\t#", "  1.40   0.50   1.68\t#", 12,
       "CLmax, CLg, CLmax(take-off) and CLmax(landing): the line holds 3 of its 4 values"},
      {"an extra lift coefficient", "  1.40   0.50   1.68   1.68\t#", "  1.40   0.50   1.68   1.68   1.7\t#", 12,
       "CLmax, CLg, CLmax(take-off) and CLmax(landing) does not end with its line: line 12 holds another number "
       "after its 4 values (a value missing or one too many)"},
      {"an extra number after ARe", "0.02500  7.10\t", "0.02500  7.10  3\t", 13,
       "CD0 and ARe does not end with its line: line 13 holds another number after its 2 values (a value missing "
       "or one too many)"},
      {"polar point short", " 4.00\t  0.60\t0.04100\n", " 4.00\t  0.60\n", 17,
       "polar point 2 (AoA, CL, CD) does not end with its line: line 18 holds another number after its 3 values (a "
       "value missing or one too many; the count gives 3 points)"},
      {"polar point with a 4th number", " 12.00\t  1.40\t0.11300\n", " 12.00\t  1.40\t0.11300\t0.5\n", 16,
       "polar point 1 (AoA, CL, CD) does not end with its line: line 16 holds another number after its 3 values (a "
       "value missing or one too many; the count gives 3 points)"},
      {"a polar point more than the count", "3\t\t\t\t\t\t\t# Number", "2\t\t\t\t\t\t\t# Number", 18,
       "power plant type does not end with its line: line 18 holds another number after its 1 value (a value "
       "missing or one too many; it follows the 2 polar points of their count)"},
      {"a polar point less than the count", "3\t\t\t\t\t\t\t# Number", "4\t\t\t\t\t\t\t# Number", 22,
       "polar point 4 (AoA, CL, CD): the line holds 1 of its 3 values (the count gives 4 points)"},
      {"an extra count", "3 2\t\t# NPar", "3 2 2\t\t# NPar", 27,
       "NPar and NAlt does not end with its line: line 27 holds another number after its 2 values (a value missing "
       "or one too many)"},
      {"NPar above the row", "3 2\t\t# NPar", "4 2\t\t# NPar", 28,
       "1st parameter values: the line holds 3 of its 4 values (NPar 4 gives 4 values)"},
      {"NPar below the row", "3 2\t\t# NPar", "2 2\t\t# NPar", 28,
       "1st parameter values does not end with its line: line 28 holds another number after its 2 values (a value "
       "missing or one too many; NPar 2 gives 2 values)"},
      {"first parameters", " 20.00   40.00   60.00  \t#", " 20.00   40.00  \t#", 28,
       "1st parameter values: the line holds 2 of its 3 values (NPar 3 gives 3 values)"},
      {"a comment line inside a row", " 20.00   40.00   60.00  \t#", " 20.00   40.00\n# remark\n  60.00  \t#", 28,
       "1st parameter values: the line holds 2 of its 3 values (NPar 3 gives 3 values)"},
      {"power row", "  60.000    85.000    95.000  \n", "  60.000    85.000\n", 32,
       "thrust or power of altitude 2: the line holds 2 of its 3 values (NPar 3 and NAlt 2 give 2 rows of 3 "
       "values)"},
      {"power row with a 4th number", "  90.000   120.000   130.000  \n", "  90.000   120.000   130.000  140\n", 31,
       "thrust or power of altitude 1 does not end with its line: line 31 holds another number after its 3 values "
       "(a value missing or one too many; NPar 3 and NAlt 2 give 2 rows of 3 values)"},
      {"SFC row", "0.750  0.2800\n", "0.750\n", 40,
       "SFC row 2 (power fraction, SFC) does not end with its line: line 41 holds another number after its 2 values "
       "(a value missing or one too many; the count gives 3 rows)"},
      {"last SFC row", "1.000  0.2900\n", "1.000\n", 41,
       "SFC row 3 (power fraction, SFC): the file ends after 1 of its 2 values (the count gives 3 rows)"},
      {"a number after the last row", "1.000  0.2900\n", "1.000  0.2900\n# end\n7\n", 43,
       "7 stands after the file's last value: the file holds 1 number more than its value lines and counts give (3 "
       "polar points, NPar 3 x NAlt 2 power values, 3 SFC rows)"},
      {"reference area not a number", "  12.500\t", "  twelve\t", 6, "reference area: twelve is not a number"},
      {"reference area with a decimal comma", "  12.500\t", "  12,500\t", 6, "reference area: 12,500 is not a number"},
      {"number of points not a number", "3\t\t\t\t\t\t\t# Number of aero data points", "three\t# Number", 14,
       "number of aero data points: three is not an integer"},
      {"number of points with a letter", "3\t\t\t\t\t\t\t# Number of aero data points", "3x\t# Number", 14,
       "number of aero data points: 3x is not an integer"},
      {"a count with a fraction", "3 2\t\t# NPar", "3 2.5\t\t# NPar", 27, "NPar and NAlt: 2.5 is not an integer"},
      {"a count beyond an integer", "3\t\t\t\t\t\t\t# Number of aero data points", "4294967299\t# Number", 14,
       "number of aero data points: 4294967299 is beyond the range of an integer (-2147483648 .. 2147483647)"},
      {"power value run on", "  60.000    85.000    95.000  \n", "  60.000    85.000.5    95.000  \n", 32,
       "thrust or power of altitude 2: 85.000.5 is not a number"},
  };
  // All cases write to the same file name, so each case overwrites the file of the case before it.
  const std::string dir = make_temp_dir("short_lines");
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = prop_text();
    // Each piece is asserted present before the edit, so a fixture change shows up as a failed
    // find rather than as an unedited file.
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    const std::string path = dir + "/short.txt";
    ASSERT_TRUE(write_file(path, text));
    COUNTING_PERF_DATA d;
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.Read(path.c_str()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    // A full refusal reads "Wrong data file <path> (line N): <reason>". It must be stored exactly
    // in cReadError and printed on stderr followed by a newline.
    const std::string expected = "Wrong data file " + path + " (line " + std::to_string(c.line) + "): " + c.reason;
    EXPECT_EQ(std::string(d.cReadError), expected);
    EXPECT_NE(err.find(expected + "\n"), std::string::npos) << err;
    // Row and count refusals also stop before the hook.
    EXPECT_EQ(d.after_read_calls, 0);
  }
}

// A value outside what the computations can use refuses the file; the
// message names the line, the field and the value, and the hook never runs.
TEST(PerfDataRead, ValuesOutsideTheirRulesAreRefusedNamingLineFieldAndValue) {
  // Each case puts a value the reader's range rules refuse into one field. says is the start of
  // the message: the field, the value and the broken rule.
  struct CASE {
    const char* from;  // a piece of prop.txt
    const char* to;    // what it becomes
    const char* says;  // field, value and rule in the message
  } cases[] = {
      {"  12.500\t", "  0\t", "reference area is 0: it must be positive"},
      {"  12.500\t", "  -12.5\t", "reference area is -12.5: it must be positive"},
      {"  12.500\t", "  inf\t", "reference area is inf: not a finite number"},
      {"  1150.000    180.000", "  0    180.000", "MTOW is 0: it must be positive"},
      {"  1150.000    180.000", "  1150.000    -5", "fuel mass is -5: it must not be negative"},
      {"  1150.000    180.000", "  1150.000    1200", "fuel mass is 1200: it must be below the MTOW"},
      {"  1150.000    180.000", "  1150.000    1150", "fuel mass is 1150: it must be below the MTOW"},
      {"  1.40   0.50   1.68   1.68", "  0   0.50   1.68   1.68", "CLmax is 0: it must be positive"},
      {"  1.40   0.50   1.68   1.68", "  1.40   nan   1.68   1.68", "CLg is nan: not a finite"},
      {"  1.40   0.50   1.68   1.68", "  1.40   0.50   -1   1.68",
       "CLmax(take-off) is -1: it must be positive"},
      {"  1.40   0.50   1.68   1.68", "  1.40   0.50   1.68   0", "CLmax(landing) is 0: it must be positive"},
      {"0.02500  7.10", "0  7.10", "CD0 is 0: it must be positive"},
      {"0.02500  7.10", "0.02500  -7.1", "ARe is -7.1: it must be positive"},
      {"  4.00\t  0.60\t0.04100", "  nan\t  0.60\t0.04100", "AoA of polar point 2 is nan: not a finite"},
      {"  4.00\t  0.60\t0.04100", "  4.00\t  1e13\t0.04100", "CL of polar point 2 is 1e+13: not a finite"},
      {"  4.00\t  0.60\t0.04100", "  4.00\t  0.60\tinf", "CD of polar point 2 is inf: not a finite"},
      {"   0.280\t", "   -0.28\t", "average SFC is -0.28: it must be positive"},
      {" 130.000\t", " -130\t", "maximum power or thrust is -130: it must not be negative"},
      {" 20.00   40.00   60.00", " 20.00   nan   60.00", "1st parameter 2 is nan: not a finite"},
      {"   0.000     3.500", "   0.000     inf", "altitude [m] 2 is inf: not a finite"},
      {"  60.000    85.000    95.000", "  60.000    85.000    -inf",
       "thrust or power of altitude 2, value 3 is -inf: not a finite"},
      {"  60.000    85.000    95.000", "  60.000    -85    95.000",
       "thrust or power of altitude 2, value 2 is -85: it must not be negative"},
      {"   0.000     3.500", "   3.500     0.000", "altitude [m] 2 is 0: the values must ascend (value 1 is 3500)"},
      {"   0.000     3.500", "   3.500     3.500", "altitude [m] 2 is 3500: the values must ascend (value 1 is 3500)"},
      {" 20.00   40.00   60.00", " 20.00   60.00   40.00", "1st parameter 3 is 40: the values must ascend (value 2 is 60)"},
      {" 20.00   40.00   60.00", " 20.00   20.00   60.00", "1st parameter 2 is 20: the values must ascend (value 1 is 20)"},
      {"0.750  0.2800", "nan  0.2800", "power fraction of SFC row 2 is nan: not a finite"},
      {"0.750  0.2800", "0.750  0", "SFC of SFC row 2 is 0: it must be positive"},
  };
  // All cases share one file name; the last case's file is read again after the loop.
  const std::string dir = make_temp_dir("refused_values");
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = prop_text();
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    text.replace(at, std::string(c.from).size(), c.to);
    const std::string path = dir + "/refused.txt";
    ASSERT_TRUE(write_file(path, text));
    COUNTING_PERF_DATA d;
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.Read(path.c_str()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string head = "Wrong data file " + path + " (line " + std::to_string(line) + "): ";
    // rfind(x, 0) == 0 tests that the message starts with x. The message may carry more after
    // says, such as a rule's details.
    EXPECT_EQ(std::string(d.cReadError).rfind(head + c.says, 0), 0u) << d.cReadError;
    // The whole stored reason must also appear on stderr.
    EXPECT_NE(err.find(d.cReadError), std::string::npos) << err;
    EXPECT_EQ(d.after_read_calls, 0);
  }
  // A later good read clears the reason.
  COUNTING_PERF_DATA d;
  testing::internal::CaptureStderr();
  EXPECT_EQ(d.Read((dir + "/refused.txt").c_str()), 1);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(d.Read(fixture("aircraft_data/perf/prop.txt").c_str()), 0);
  EXPECT_STREQ(d.cReadError, "");
}

// The single column of power kind 1 may list its altitudes in any order
// (it is sorted where it is used), but each altitude only once.
TEST(PerfDataRead, PowerKindOneTakesAltitudesInAnyOrderButEachOnce) {
  // PERF_FILE builds a file text from its fields. Power kind 1 has a single column (par holds one
  // value) with one power value per altitude.
  perf_test::PERF_FILE file;
  file.power_kind = 1;
  file.first_par = 1;
  file.par = {0};
  // The altitudes are given in kilometres and out of order: 2, 0 and 5 km.
  file.alt_km = {2, 0, 5};
  file.power = {{8}, {10}, {5}};
  const std::string dir = make_temp_dir("kind_one");
  ASSERT_TRUE(write_file(dir + "/unordered.txt", file.Text()));
  COUNTING_PERF_DATA d;
  // cReadError is streamed so a failure shows the reader's reason.
  EXPECT_EQ(d.Read((dir + "/unordered.txt").c_str()), 0) << d.cReadError;
  // The third altitude repeats the first. The message names it in metres (2 km as 2000) and points
  // back to value 1.
  file.alt_km = {2, 0, 2};
  ASSERT_TRUE(write_file(dir + "/repeated.txt", file.Text()));
  testing::internal::CaptureStderr();
  // The same object is reused; a refused read after a good one still returns 1.
  EXPECT_EQ(d.Read((dir + "/repeated.txt").c_str()), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string(d.cReadError).find("altitude [m] 3 is 2000: the values must differ (value 1 is the same)"),
            std::string::npos)
      << d.cReadError;
}

// Each case puts a count far beyond what the small fixture holds. The count's own message must
// come back rather than a row-shortage message, since that check comes before allocating.
TEST(PerfDataRead, CountsBeyondWhatTheFileHoldsAreRefusedBeforeAllocating) {
  struct CASE {
    const char* what;
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"polar points", "3\t\t\t\t\t\t\t# Number of aero", "900000\t# Number of aero",
       "Wrong number of aero data points (900000)\n"},
      {"altitudes", "3 2\t\t# NPar", "3 500000\t# NPar", "Wrong number of \"Alt\" cases (500000)\n"},
      {"SFC rows", "\n3\n# P[%] SFC", "\n1000000\n# P[%] SFC", "Wrong number of SFC rows (1000000)\n"},
  };
  // The three cases share one file name, each overwriting the last.
  const std::string dir = make_temp_dir("huge_counts");
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = prop_text();
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    const std::string path = dir + "/huge.txt";
    ASSERT_TRUE(write_file(path, text));
    COUNTING_PERF_DATA d;
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.Read(path.c_str()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

// A missing file and a folder path that does not exist both return 1, and neither calls the hook.
// The read's stderr line is short, while cReadError adds the system's reason.
TEST(PerfDataRead, MissingFileAndUnwritablePath) {
  const std::string dir = make_temp_dir("missing");
  const std::string missing = dir + "/none.txt";
  COUNTING_PERF_DATA d;
  testing::internal::CaptureStderr();
  EXPECT_EQ(d.Read(missing.c_str()), 1);
  // WriteFile is checked on the same object inside the same stderr capture, so the captured text
  // holds both messages.
  EXPECT_EQ(d.WriteFile((dir + "/no/such/folder/test.txt").c_str()), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Can not open " + missing + " file\n"), std::string::npos);
  EXPECT_STREQ(d.cReadError, ("Can not open " + missing + " file: No such file or directory").c_str());
  // The write error is stored in cWriteError and printed with a newline, both in the same full
  // form that includes the system's reason.
  const std::string unwritable = "Can not write " + dir + "/no/such/folder/test.txt file: No such file or directory";
  EXPECT_STREQ(d.cWriteError, unwritable.c_str());
  EXPECT_NE(err.find(unwritable + "\n"), std::string::npos) << err;
  EXPECT_EQ(d.after_read_calls, 0);
}

// A file that cannot be opened is refused with the system's reason.
TEST(PerfDataRead, FilesThatCannotBeOpenedNameTheSystemsReason) {
  // Each case builds an obstacle at its path and then checks the reason Read stores.
  const std::string dir = make_temp_dir("unopenable");
  struct CASE {
    const char* what;
    const char* name;
    std::function<bool(const std::string&)> make;
    const char* reason;
    bool needs_permissions = false;
  };
  // make returns false if building the obstacle fails, and the loop asserts on it. The reasons are
  // the system's texts, except for a folder, where the reader gives its own "not a regular file".
  const CASE cases[] = {
      {"missing", "none.txt", [](const std::string&) { return true; }, "No such file or directory"},
      {"a loop of symbolic links", "loop.txt",
       [](const std::string& p) { return symlink(p.c_str(), p.c_str()) == 0; }, "Too many levels of symbolic links"},
      {"a folder", "folder.txt", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; },
       "not a regular file"},
      {"inside a file", "plain.txt/data.txt",
       [&](const std::string&) { return write_file(dir + "/plain.txt", "x\n"); }, "Not a directory"},
      {"unreadable", "locked.txt",
       [](const std::string& p) { return write_file(p, prop_text()) && chmod(p.c_str(), 0) == 0; },
       "Permission denied", true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // chmod 0 does not stop the superuser, so the permission row is skipped under effective uid 0
    // and the other rows still run.
    if (c.needs_permissions && geteuid() == 0) {
      // The superuser opens any file whatever its permission bits.
      std::printf("[  SKIPPED ROW ] %s: running as root, permissions do not apply\n", c.what);
      continue;
    }
    // "plain.txt/data.txt" puts a path under a regular file that the row's make writes first.
    const std::string path = dir + "/" + c.name;
    ASSERT_TRUE(c.make(path));
    COUNTING_PERF_DATA d;
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.Read(path.c_str()), 1);
    testing::internal::GetCapturedStderr();
    // The stored reason must match exactly: "Can not open <path> file: <reason>".
    EXPECT_EQ(std::string(d.cReadError), "Can not open " + path + " file: " + c.reason);
    EXPECT_EQ(d.after_read_calls, 0);
  }
}

// ------------------------------------------------------------ write and read back

double* copy_of(const std::vector<double>& v) {
  // Returns a new[] array holding the values of v. The callers store it in a member pointer of the
  // data object.
  double* a = new double[v.size()];
  for (size_t i = 0; i < v.size(); ++i) a[i] = v[i];
  return a;
}

// Every member at a value the file's formats print exactly.
void fill_full(PERF_DATA_BASE& d) {
  // Kinds 2 and 2 with SFC status 2 make WriteFile write every table. Plant type 1 is what the jet
  // tests below give.
  d.iAeroKind = 2;
  d.iPowerKind = 2;
  d.iPlantType = 1;
  d.dCD0 = 0.01875;
  d.dARe = 8.25;
  d.dCLmax = 1.35;
  d.dCLg = 0.45;
  d.dCLmaxTO = 1.62;
  d.dCLmaxL = 1.95;
  d.dMTOW = 5432.125;
  d.dMFuel = 987.5;
  d.dSref = 22.375;
  d.dSFCavg = 0.875;
  d.dPmax = 14.25;
  // The four polar points are set together with the count that describes them.
  d.NAero = 4;
  d.dPolarAoA = copy_of({14.5, 8.25, 2.0, -2.0});
  d.dPolarCL = copy_of({1.35, 0.9, 0.35, -0.05});
  d.dPolarCD = copy_of({0.09125, 0.05, 0.02375, 0.01875});
  // NPar 3 times NAlt 4 gives the 12 power values, with 3 per altitude row.
  d.NPar = 3;
  d.NAlt = 4;
  d.iFirstPar = 1;
  d.dPar = copy_of({0.0, 0.45, 0.9});
  // Altitudes are set in metres. The file writes them in kilometres, such as 11250 as 11.250.
  d.dAlt = copy_of({0.0, 1500.0, 3000.0, 11250.0});
  d.dPower = copy_of({14.25, 13.5, 13.0, 12.0, 11.5, 11.25, 10.0, 9.5, 9.25, 4.125, 4.0, 3.875});
  d.iSFCstatus = 2;
  d.NSFC = 3;
  // The power column of the SFC table holds fractions of full power.
  d.dPpct = copy_of({0.25, 0.5, 0.875});
  d.dSFCtab = copy_of({1.125, 0.9375, 0.875});
}

void expect_same_array(const double* a, const double* b, int n, double tolerance) {
  // The null checks are asserts, so the loop never indexes a null array.
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "index " << i;
}

// Scalars are always compared. Each table is compared only where its kind or status says the file
// carries it.
void expect_same_members(const PERF_DATA_BASE& a, const PERF_DATA_BASE& b) {
  EXPECT_EQ(a.iAeroKind, b.iAeroKind);
  EXPECT_EQ(a.iPowerKind, b.iPowerKind);
  EXPECT_EQ(a.iPlantType, b.iPlantType);
  EXPECT_DOUBLE_EQ(a.dCD0, b.dCD0);
  EXPECT_DOUBLE_EQ(a.dARe, b.dARe);
  EXPECT_DOUBLE_EQ(a.dCLmax, b.dCLmax);
  EXPECT_DOUBLE_EQ(a.dCLg, b.dCLg);
  EXPECT_DOUBLE_EQ(a.dCLmaxTO, b.dCLmaxTO);
  EXPECT_DOUBLE_EQ(a.dCLmaxL, b.dCLmaxL);
  EXPECT_DOUBLE_EQ(a.dMTOW, b.dMTOW);
  EXPECT_DOUBLE_EQ(a.dMFuel, b.dMFuel);
  EXPECT_DOUBLE_EQ(a.dSref, b.dSref);
  EXPECT_DOUBLE_EQ(a.dSFCavg, b.dSFCavg);
  EXPECT_DOUBLE_EQ(a.dPmax, b.dPmax);
  EXPECT_EQ(a.NAero, b.NAero);
  if (a.iAeroKind != 0) {
    expect_same_array(a.dPolarAoA, b.dPolarAoA, a.NAero, 1e-12);
    expect_same_array(a.dPolarCL, b.dPolarCL, a.NAero, 1e-12);
    expect_same_array(a.dPolarCD, b.dPolarCD, a.NAero, 1e-12);
  }
  if (a.iPowerKind != 0) {
    EXPECT_EQ(a.iFirstPar, b.iFirstPar);
    ASSERT_EQ(a.NPar, b.NPar);
    ASSERT_EQ(a.NAlt, b.NAlt);
    expect_same_array(a.dPar, b.dPar, a.NPar, 1e-12);
    // Altitudes get a looser tolerance than the other arrays, because they are written in
    // kilometres and multiplied back into metres on reading.
    expect_same_array(a.dAlt, b.dAlt, a.NAlt, 1e-9);
    expect_same_array(a.dPower, b.dPower, a.NPar * a.NAlt, 1e-12);
  }
  EXPECT_EQ(a.iSFCstatus, b.iSFCstatus);
  // Only SFC status 2 has a table to compare.
  if (a.iSFCstatus == 2) {
    ASSERT_EQ(a.NSFC, b.NSFC);
    expect_same_array(a.dPpct, b.dPpct, a.NSFC, 1e-12);
    expect_same_array(a.dSFCtab, b.dSFCtab, a.NSFC, 1e-12);
  }
}

// Variant 0 writes every table. Variant 1 writes aero kind 1, a single power column, plant type 2
// and the average SFC alone.
TEST(PerfDataWrite, WriteFileThenReadReproducesEveryMember) {
  const std::string dir = make_temp_dir("roundtrip");
  // Full data; then partial aero data, one power column, average SFC.
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    PERF_DATA_BASE written;
    fill_full(written);
    if (variant == 1) {
      written.iAeroKind = 1;
      written.iPowerKind = 1;
      written.iPlantType = 2;
      written.iFirstPar = 2;
      written.NPar = 1;
      // With NPar 1 the column is dPower[0..3], one value per altitude; index 3 is the 11.25 km
      // value.
      written.dPower[3] = 2.5;
      written.iSFCstatus = 1;
    }
    const std::string path = dir + "/test" + std::to_string(variant) + ".txt";
    ASSERT_EQ(written.WriteFile(path.c_str()), 0);
    COUNTING_PERF_DATA read;
    // The written file must be accepted by Read on a fresh object, with one hook call.
    ASSERT_EQ(read.Read(path.c_str()), 0);
    EXPECT_EQ(read.after_read_calls, 1);
    expect_same_members(written, read);
    // The reader fills the first value of every power row.
    ASSERT_NE(read.dPowerFirst, nullptr);
    // dPowerFirst[k] is the first value of row k, dPower[k*NPar]. With NPar 1 that is every value
    // of the column.
    for (int k = 0; k < read.NAlt; ++k)
      EXPECT_DOUBLE_EQ(read.dPowerFirst[k], written.dPower[k * written.NPar]);
    if (variant == 1) {
      // With SFC status 1 the reader sets no SFC table, and the written text has no SFC table
      // header.
      EXPECT_EQ(read.dSFCtab, nullptr);
      EXPECT_EQ(read_file(path).find("# P[%] SFC"), std::string::npos);
    }
  }
}

// The expected pieces fix the formats of the file. Altitudes are written in kilometres with three
// decimals, parameters with two decimals, the area with three, and CD0 with five; each remark
// follows its values after a tab.
TEST(PerfDataWrite, AltitudesAreWrittenInKilometresAndRemarksFollowValues) {
  PERF_DATA_BASE d;
  fill_full(d);
  const std::string path = make_temp_dir("km") + "/test.txt";
  ASSERT_EQ(d.WriteFile(path.c_str()), 0);
  const std::string text = read_file(path);
  EXPECT_NE(text.find("\n   0.000     1.500     3.000    11.250  \t# Altitude [km]\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n  0.00    0.45    0.90  \t# 1st parameter\n"), std::string::npos);
  EXPECT_NE(text.find("\n  22.375\t\t\t\t# Reference area [sq.m]\n"), std::string::npos);
  EXPECT_NE(text.find("\n0.01875  8.25\t\t\t\t# CD0[-] ARe[-]\n"), std::string::npos);
  // A polar row is AoA and CL with two decimals and CD with five, separated by tabs.
  EXPECT_NE(text.find("\n 14.50\t  1.35\t0.09125\n"), std::string::npos);
  EXPECT_NE(text.find("\n2\t# SFC status: 1 - use average SFC, 2 - SFC vs power[%]\n3\n"),
            std::string::npos);
  // The file must begin with this header block.
  EXPECT_EQ(text.rfind("#\n#\tPerformance data\n#\n# Mass and geo data\n#\n", 0), 0u);
}

// A write the file-size limit stops is a failed write with its reason, and
// the file that was there stays as it was: written in a child process under
// RLIMIT_FSIZE with SIGXFSZ ignored, as the programs ignore it.
TEST(PerfDataWrite, AWriteStoppedByTheFileSizeLimitIsReportedAndKeepsTheOldFile) {
  // The write runs in a child process, so the file-size limit and the ignored signal never apply
  // to the test process.
  const std::string dir = make_temp_dir("fsize");
  const std::string path = dir + "/perf.txt";
  const std::string old_text = "#\n# the file of an earlier start\n";
  ASSERT_TRUE(write_file(path, old_text));
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // Buffers are flushed before fork, so output waiting in them is not printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_fds[0]);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    // A 200-byte limit stops the full file from fill_full partway through.
    const rlimit limit = {200, 200};
    // The exit codes 3 and 4 mark a failed setup or pipe write in the child; the parent expects 0.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    PERF_DATA_BASE d;
    fill_full(d);
    // Stderr goes to /dev/null, so the child's message does not reach the test log; the reason
    // travels through the pipe instead.
    std::freopen("/dev/null", "w", stderr);
    const int result = d.WriteFile(path.c_str());
    // The report is the return value, a newline, then cWriteError.
    const std::string report = std::to_string(result) + "\n" + d.cWriteError;
    if (write(pipe_fds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(4);
    // _exit ends the child without running the parent's exit handlers or flushing its copied
    // buffers.
    _exit(0);
  }
  // The parent closes its write end, so read sees end of file once the child has exited.
  close(pipe_fds[1]);
  std::string report;
  char buffer[512];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal would mean SIGXFSZ was not ignored.
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(report, "1\nCan not write " + path + " file: File too large");
  // The earlier file must keep its old text after the failed write.
  EXPECT_EQ(read_file(path), old_text);
  // No temporary file is left beside it.
  int entries = 0;
  // The folder must hold perf.txt alone.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    ++entries;
    EXPECT_EQ(e.path().filename(), "perf.txt");
  }
  EXPECT_EQ(entries, 1);
}

// Under a locale whose decimal sign is a comma, the written file must be byte for byte the one
// written under C, and reading it there must give the same members.
TEST(PerfDataWrite, CommaDecimalLocaleDoesNotChangeTheFile) {
  PERF_DATA_BASE d;
  fill_full(d);
  const std::string dir = make_temp_dir("locale");
  ASSERT_EQ(d.WriteFile((dir + "/c.txt").c_str()), 0);
  // The test needs this locale installed; setlocale returns null if it is not.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  const int written = d.WriteFile((dir + "/de.txt").c_str());
  COUNTING_PERF_DATA r;
  const int read = r.Read((dir + "/de.txt").c_str());
  // The locale is put back to C before any EXPECT, so later tests run under C whatever the result.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(written, 0);
  EXPECT_EQ(read, 0);
  EXPECT_EQ(read_file(dir + "/de.txt"), read_file(dir + "/c.txt"));
  expect_same_members(d, r);
}

// Kinds that name tables whose arrays are null are written as the kinds that need no table: aero
// 0, power 0 and SFC status 1. The counts 51 and 2 have no arrays behind them.
TEST(PerfDataWrite, TablesWithoutArraysFallBackToKindsThatNeedNone) {
  PERF_DATA_BASE d;
  d.iAeroKind = 2;     // no polar points
  d.iPowerKind = 2;    // no power table
  d.iSFCstatus = 2;    // no SFC table
  d.NAero = 51;
  d.NSFC = 2;
  d.dCD0 = 0.02;
  d.dARe = 6.0;
  d.dSref = 16.0;
  d.dMTOW = 2000.0;
  d.dMFuel = 300.0;
  d.dCLmax = d.dCLmaxTO = d.dCLmaxL = 1.5;
  d.dSFCavg = 0.9;
  d.iPlantType = PERF_DATA_BASE::PLANT_PROPELLER;  // a file of type 0 is refused
  const std::string path = make_temp_dir("fallback") + "/test.txt";
  ASSERT_EQ(d.WriteFile(path.c_str()), 0);
  COUNTING_PERF_DATA r;
  ASSERT_EQ(r.Read(path.c_str()), 0);
  // The read shows the fallback kinds, while scalars such as CD0 still come through.
  EXPECT_EQ(r.iAeroKind, 0);
  EXPECT_EQ(r.iPowerKind, 0);
  EXPECT_EQ(r.iSFCstatus, 1);
  EXPECT_DOUBLE_EQ(r.dCD0, 0.02);
}

// ------------------------------------------------------------ from the aircraft

constexpr double kMass_kg = 1000.0;
// The mass, area and maximum angle of attack feed the expected values below; at 13 deg the lift
// law gives CL 1.5.
constexpr double kArea_m2 = 10.0;
constexpr double kAlphaMax_deg = 13.0;

// A linear lift law, CL = 0.2 + 0.1 alpha [deg]. Its parabolic drag has CD0 0.02 and a CL² term of
// 0.05, so the expected ARe is 1/(pi 0.05), about 6.37.
double lift(double alpha_deg) { return 0.2 + 0.1 * alpha_deg; }
double drag(double cl) { return 0.02 + 0.05 * cl * cl; }

// Alpha grid of the coefficient tables: -5 to 15 deg every 0.1 deg.
std::vector<double> alpha_grid() {
  // 201 points, from -5 to 15 deg in steps of 0.1 deg.
  std::vector<double> a;
  for (int i = 0; i <= 200; ++i) a.push_back(-5.0 + 0.1 * i);
  return a;
}

// Loads a one-dimensional table whose only parameter is alpha in degrees, with one value per grid
// point.
void set_alpha_table(TAB_DATA& t, const std::vector<double>& values) {
  const std::vector<double> a = alpha_grid();
  const int par[3] = {FV_ALPHA_DEG, FV_NONE, FV_NONE};
  t.Set(1, par, values.data(), 1.0, a.data(), static_cast<int>(a.size()), nullptr, 0, nullptr, 0);
}

// Set with the test polar in velocity axes (body = false) or its body-axis
// twin: Cz_body = CL cos a + CD sin a, Cx_body = CD cos a - CL sin a.
void set_polar_aircraft(TARN_DATA& data, int set_index, bool body) {
  // Also sets the masses, SFC and engine type that SetFromAircraft copies into the performance
  // members.
  AIRPLANE_DATA& a = data.Airplane;
  a.dMaxTOMass = kMass_kg;
  a.dFuelMass = 150.0;
  a.dSFC = 0.3;
  a.iEngineType = AIRPLANE_DATA::ENGINE_PISTON_PROP;
  AERO_SET& set = a.Aero[set_index];
  set.S = kArea_m2;
  // AxisSystem 0 marks a body-axis set and 1 a velocity-axis set.
  set.AxisSystem = body ? 0 : 1;
  const double mach[2] = {0.0, 1.0};
  // The maximum angle of attack is held in radians over Mach 0 to 1, constant at 13 deg.
  const double amax[2] = {kAlphaMax_deg * kPi / 180.0, kAlphaMax_deg * kPi / 180.0};
  const int mach_par[3] = {FV_MACH, FV_NONE, FV_NONE};
  set.AeroData.AeroChar[AC_Alfa_max]->Set(1, mach_par, amax, 1.0, mach, 2, nullptr, 0, nullptr, 0);
  std::vector<double> cz, cx;
  for (double alpha : alpha_grid()) {
    const double cl = lift(alpha), cd = drag(cl);
    const double r = alpha * kPi / 180.0;
    cz.push_back(body ? cl * std::cos(r) + cd * std::sin(r) : cl);
    cx.push_back(body ? cd * std::cos(r) - cl * std::sin(r) : cd);
  }
  set_alpha_table(*set.AeroData.AeroChar[AC_Cz], cz);
  set_alpha_table(*set.AeroData.AeroChar[AC_Cx], cx);
}

// SetFromAircraft with set number 1 takes Aero[0]; a later test shows that only 2 takes Aero[1].
TEST(TarnPerfData, PolarOfAKnownAircraftFitsItsDragLaw) {
  TARN_DATA data;
  set_polar_aircraft(data, 0, false);
  TARN_PERF_DATA p;
  p.SetFromAircraft(data, 1);
  EXPECT_EQ(p.iAeroKind, 2);
  EXPECT_EQ(p.iPlantType, 2);
  EXPECT_DOUBLE_EQ(p.dMTOW, kMass_kg);
  EXPECT_DOUBLE_EQ(p.dMFuel, 150.0);
  EXPECT_DOUBLE_EQ(p.dSref, kArea_m2);
  ASSERT_EQ(p.NAero, 51);
  // The sweep runs from the maximum angle of attack down to -2 deg.
  for (int i = 0; i < 51; ++i) {
    // The 51 points run from 13 deg down to -2 deg in steps of 15/50 = 0.3 deg: i = 0 gives 13 and
    // i = 50 gives -2.
    const double alpha = kAlphaMax_deg - i * (kAlphaMax_deg + 2.0) / 50.0;
    EXPECT_NEAR(p.dPolarAoA[i], alpha, 1e-9);
    EXPECT_NEAR(p.dPolarCL[i], lift(alpha), 1e-9);
    EXPECT_NEAR(p.dPolarCD[i], drag(lift(alpha)), 2e-6);
  }
  EXPECT_NEAR(p.dCD0, 0.02, 1e-5);
  // The fit recovers the parabola: CD0 0.02 and ARe near 6.366 from the 0.05 CL² term.
  EXPECT_NEAR(p.dARe, 1.0 / (kPi * 0.05), 2e-3);
  // CLmax is the lift at the maximum angle: 0.2 + 0.1 * 13 = 1.5.
  EXPECT_NEAR(p.dCLmax, 1.5, 1e-9);
  EXPECT_DOUBLE_EQ(p.dCLg, 0.5);
  // Both take-off and landing CLmax come out at 1.8, 1.2 times the 1.5.
  EXPECT_NEAR(p.dCLmaxTO, 1.8, 1e-9);
  EXPECT_NEAR(p.dCLmaxL, 1.8, 1e-9);
  // SFC table from the average.
  EXPECT_DOUBLE_EQ(p.dSFCavg, 0.3);
  EXPECT_EQ(p.iSFCstatus, 2);
  ASSERT_EQ(p.NSFC, 2);
  // SFC status 2 is built from the average of 0.3: at fraction 0.6 the SFC is 0.95 * 0.3 = 0.285,
  // and at 0.9 it is 1.05 * 0.3 = 0.315.
  EXPECT_DOUBLE_EQ(p.dPpct[0], 0.6);
  EXPECT_DOUBLE_EQ(p.dSFCtab[0], 0.95 * 0.3);
  EXPECT_DOUBLE_EQ(p.dPpct[1], 0.9);
  EXPECT_DOUBLE_EQ(p.dSFCtab[1], 1.05 * 0.3);
  // SetFromAircraft leaves dPowerFirst unset; Read is what fills it.
  EXPECT_EQ(p.dPowerFirst, nullptr);
}

// A body-axis set must give the same polar as its velocity-axis twin to 1e-5, which shows the
// conversion back to lift and drag.
TEST(TarnPerfData, BodyAxisSetGivesThePolarOfItsVelocityAxisTwin) {
  TARN_DATA velocity, body;
  set_polar_aircraft(velocity, 0, false);
  set_polar_aircraft(body, 0, true);
  TARN_PERF_DATA pv, pb;
  pv.SetFromAircraft(velocity, 1);
  pb.SetFromAircraft(body, 1);
  for (int i = 0; i < 51; ++i) {
    EXPECT_NEAR(pb.dPolarCL[i], pv.dPolarCL[i], 1e-5) << i;
    EXPECT_NEAR(pb.dPolarCD[i], pv.dPolarCD[i], 1e-5) << i;
  }
  EXPECT_NEAR(pb.dCD0, pv.dCD0, 1e-5);
  EXPECT_NEAR(pb.dARe, pv.dARe, 5e-3);
  EXPECT_NEAR(pb.dCLmax, 1.5, 1e-5);
}

// Only set number 2 selects Aero[1], whose doubled area shows in dSref. The numbers 0, 1, 3 and -2
// all give the first set's area.
TEST(TarnPerfData, SetTwoSelectsTheSecondSetAnyOtherNumberTheFirst) {
  TARN_DATA data;
  set_polar_aircraft(data, 0, false);
  set_polar_aircraft(data, 1, false);
  data.Airplane.Aero[1].S = 2.0 * kArea_m2;
  for (int set : {0, 1, 2, 3, -2}) {
    TARN_PERF_DATA p;
    p.SetFromAircraft(data, set);
    EXPECT_DOUBLE_EQ(p.dSref, set == 2 ? 2.0 * kArea_m2 : kArea_m2) << set;
  }
}

TEST(TarnPerfData, EachPointFliesAtTheMachOfItsLiftAndMachIsHeldInTheGrid) {
  // Cz over (Mach 0 to 0.3, alpha): (0.2 + 0.1 alpha) (1 + 0.5 M), linear in
  // both, so the table reproduces it exactly inside the grid.
  TARN_DATA data;
  set_polar_aircraft(data, 0, false);
  AERO_SET& set = data.Airplane.Aero[0];
  const std::vector<double> a = alpha_grid();
  // The Mach grid ends at 0.3, so any point flown faster must be held at 0.3.
  const double mach[2] = {0.0, 0.3};
  std::vector<double> cz;
  // Values go Mach row by Mach row with alpha running fastest, the order the two-dimensional Set
  // below takes: X alpha, then Y Mach.
  for (double m : mach)
    for (double alpha : a) cz.push_back(lift(alpha) * (1.0 + 0.5 * m));
  // X alpha (fastest), Y Mach.
  const int par[3] = {FV_ALPHA_DEG, FV_MACH, FV_NONE};
  TAB_DATA& cz_table = *set.AeroData.AeroChar[AC_Cz];
  cz_table.Set(2, par, cz.data(), 1.0, a.data(), static_cast<int>(a.size()), mach, 2, nullptr, 0);
  // The loaded options extrapolate Mach; the sweep must hold it.
  set.Interp.Opt[INTERP_OPTIONS::FlagIndex(FV_MACH)] = 1;
  set.Interp.Opt[INTERP_OPTIONS::FlagIndex(FV_ALPHA_DEG)] = 1;
  cz_table.SetExtrapolation(set.Interp, 1);
  ASSERT_EQ(cz_table.iExtr[1], 1);

  TARN_PERF_DATA p;
  p.SetFromAircraft(data, 1);
  // The table's extrapolation flags are unchanged after SetFromAircraft, so whatever holds Mach
  // during the sweep is undone.
  EXPECT_EQ(cz_table.iExtr[0], 1);
  EXPECT_EQ(cz_table.iExtr[1], 1);

  STD_ATMOSPHERE atm;
  // The check assumes points flown at 4000 m, where lift equals weight: V = sqrt(2 m g / (rho S
  // CL)) and M = V / a.
  atm.Compute(4000.0);
  int checked = 0, held = 0;
  for (int i = 0; i < 51; ++i) {
    const double cl = p.dPolarCL[i];
    // Points with CL below 0.05 are skipped, since their speed from lift grows very large.
    if (cl < 0.05) continue;
    // For example, with CL near 1.59 at 4000 m, V is about 39 m/s and M about 0.12, inside the
    // grid. CL below roughly 0.25 needs more than Mach 0.3.
    const double speed = std::sqrt(2.0 * kMass_kg * 9.80665 / (atm.rho * kArea_m2 * cl));
    double m = speed / atm.a;
    // Mach beyond the last node is held at 0.3. Counting these points shows that the sweep reached
    // them.
    if (m > 0.3) {
      m = 0.3;
      ++held;
    }
    EXPECT_NEAR(cl, lift(p.dPolarAoA[i]) * (1.0 + 0.5 * m), 1e-3) << i;
    ++checked;
  }
  // At least 30 points are checked, and some of them lie beyond the grid.
  EXPECT_GT(checked, 30);
  EXPECT_GT(held, 0);
}

// A velocity-axis set over alpha -5..35 deg (every 0.1 deg) with the given
// lift and drag laws and the largest angle of attack alpha_max [deg].
template <class LIFT, class DRAG>
void set_law_aircraft(TARN_DATA& data, double alpha_max, LIFT cl_of, DRAG cd_of) {
  // Starts from the test polar aircraft, then replaces its alpha limit, Cz and Cx with the given
  // laws.
  set_polar_aircraft(data, 0, false);
  AERO_SET& set = data.Airplane.Aero[0];
  const double mach[2] = {0.0, 1.0};
  const double amax[2] = {alpha_max * kPi / 180.0, alpha_max * kPi / 180.0};
  const int mach_par[3] = {FV_MACH, FV_NONE, FV_NONE};
  set.AeroData.AeroChar[AC_Alfa_max]->Set(1, mach_par, amax, 1.0, mach, 2, nullptr, 0, nullptr, 0);
  std::vector<double> a, cz, cx;
  // 401 points, from -5 to 35 deg in steps of 0.1 deg.
  for (int i = 0; i <= 400; ++i) {
    const double alpha = -5.0 + 0.1 * i;
    a.push_back(alpha);
    cz.push_back(cl_of(alpha));
    // The drag law receives both alpha and the lift at that alpha.
    cx.push_back(cd_of(alpha, cl_of(alpha)));
  }
  const int par[3] = {FV_ALPHA_DEG, FV_NONE, FV_NONE};
  const int n = static_cast<int>(a.size());
  set.AeroData.AeroChar[AC_Cz]->Set(1, par, cz.data(), 1.0, a.data(), n, nullptr, 0, nullptr, 0);
  set.AeroData.AeroChar[AC_Cx]->Set(1, par, cx.data(), 1.0, a.data(), n, nullptr, 0, nullptr, 0);
}

// Separated flow above 15 deg adds drag that no parabola in CL follows (as
// a strake's vortex lift does, CL tan(alpha)): the polar is fitted to the
// attached flow below, and the 51 points still run up to alpha max.
TEST(TarnPerfData, PolarIsFittedOverAttachedFlowOnly) {
  TARN_DATA data;
  // With alpha max at 30 deg and extra drag above 15 deg, the points above 15 must be left out of
  // the fit.
  set_law_aircraft(data, 30.0, lift, [](double alpha, double cl) {
    return drag(cl) + (alpha > 15.0 ? cl * std::tan((alpha - 15.0) * kPi / 180.0) : 0.0);
  });
  TARN_PERF_DATA p;
  // An accepted set prints nothing and leaves cRefusal empty.
  testing::internal::CaptureStderr();
  EXPECT_EQ(p.SetFromAircraft(data, 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(p.cRefusal, "");
  ASSERT_EQ(p.NAero, 51);
  // The first point is still at alpha max, so the sweep spans 30 down to -2 deg, a step of 0.64
  // deg.
  EXPECT_NEAR(p.dPolarAoA[0], 30.0, 1e-9);
  // The points up to 15 deg: -2 + 0.64 k <= 15, the last k = 26.
  EXPECT_NEAR(p.dFitAlpha, -2.0 + 0.64 * 26, 1e-9);
  // With only the attached points fitted, CD0 and ARe are those of the pure parabola.
  EXPECT_NEAR(p.dCD0, 0.02, 1e-5);
  EXPECT_NEAR(p.dARe, 1.0 / (kPi * 0.05), 2e-3);
}

// Where the lift curve breaks below the limit (slope from 0.1 to 0.02 per
// deg at 8 deg), the fit ends at the break.
TEST(TarnPerfData, LiftCurveBreakEndsTheFit) {
  TARN_DATA data;
  // The lift slope falls from 0.1 to 0.02 per deg at 8 deg, and drag grows by 0.01 per deg past
  // it, below the 14 deg limit.
  auto cl_of = [](double alpha) { return alpha < 8.0 ? lift(alpha) : lift(8.0) + 0.02 * (alpha - 8.0); };
  set_law_aircraft(data, 14.0, cl_of, [](double alpha, double cl) {
    return drag(cl) + (alpha > 8.0 ? 0.01 * (alpha - 8.0) : 0.0);
  });
  TARN_PERF_DATA p;
  EXPECT_EQ(p.SetFromAircraft(data, 1), 0);
  // Points every 0.32 deg from -2: the last below the break is 7.92 deg.
  EXPECT_NEAR(p.dFitAlpha, -2.0 + 0.32 * 31, 1e-9);
  // The fit below the break gives the parabola's terms.
  EXPECT_NEAR(p.dCD0, 0.02, 1e-5);
  EXPECT_NEAR(p.dARe, 1.0 / (kPi * 0.05), 2e-3);
}

// A fit without a positive zero-lift drag or a positive CL^2 term is
// refused with its reason; the shell then writes no file.
TEST(TarnPerfData, FitWithoutPositiveTermsIsRefused) {
  // Each case is a pure parabola with one term not positive: a negative CD0, or a falling CL²
  // term.
  const struct {
    const char* name;
    double cd0, k;
  } cases[] = {{"negative CD0", -0.01, 0.05}, {"falling drag", 0.05, -0.01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TARN_DATA data;
    const double cd0 = c.cd0, k = c.k;
    // The lambda captures the case's two terms by value.
    set_law_aircraft(data, 13.0, lift, [cd0, k](double, double cl) { return cd0 + k * cl * cl; });
    TARN_PERF_DATA p;
    testing::internal::CaptureStderr();
    // A refused fit returns 1. cRefusal must hold both the refusal and the note that no file is
    // written, and stderr must be exactly that line.
    EXPECT_EQ(p.SetFromAircraft(data, 1), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string why = p.cRefusal;
    EXPECT_NE(why.find("Performance data refused"), std::string::npos) << why;
    EXPECT_NE(why.find("No performance data file is written."), std::string::npos) << why;
    EXPECT_EQ(err, why + "\n");
  }
}

// ------------------------------------------------------------ power plant

void set_thrust(TARN_DATA& data, int par_x, const std::vector<double>& x, int par_y,
                const std::vector<double>& y, const std::vector<double>& thrust) {
  // A two-dimensional thrust table whose values run with x fastest: thrust[j + nx * k] is at x[j]
  // and y[k].
  const int par[3] = {par_x, par_y, FV_NONE};
  data.Airplane.Thrust->Set(2, par, thrust.data(), 1.0, x.data(), static_cast<int>(x.size()),
                            y.data(), static_cast<int>(y.size()), nullptr, 0);
}

TEST(TarnPerfDataPower, PropellerOverAirspeedGivesThrustPowerInKilowatts) {
  TARN_DATA data;
  set_polar_aircraft(data, 0, false);
  // The tests expect thrust scaled by the number of engines.
  data.Airplane.NEng = 2;
  const std::vector<double> speed = {0.0, 50.0, 100.0};
  const std::vector<double> alt = {0.0, 3000.0};
  const std::vector<double> thrust = {3000.0, 2500.0, 1800.0, 2400.0, 2000.0, 1500.0};
  // Airspeed as the first axis and altitude as the second.
  set_thrust(data, FV_TAS, speed, FV_ALT, alt, thrust);
  TARN_PERF_DATA p;
  p.SetFromAircraft(data, 1);
  EXPECT_EQ(p.iPlantType, 2);
  EXPECT_EQ(p.iPowerKind, 2);
  EXPECT_EQ(p.iFirstPar, 2);
  ASSERT_EQ(p.NPar, 3);
  ASSERT_EQ(p.NAlt, 2);
  double largest = 0.0;
  for (int k = 0; k < 2; ++k) {
    EXPECT_DOUBLE_EQ(p.dAlt[k], alt[k]);
    for (int j = 0; j < 3; ++j) {
      EXPECT_DOUBLE_EQ(p.dPar[j], speed[j]);
      // A propeller's power is T V times the engines: 2500 N at 50 m/s on two engines gives 2500 *
      // 50 * 2 / 1000 = 250 kW. At zero speed the power is 0.
      const double kw = thrust[j + 3 * k] * speed[j] * 2.0 / 1000.0;  // T V, two engines
      EXPECT_NEAR(p.dPower[k * 3 + j], kw, 1e-9);
      largest = std::fmax(largest, kw);
    }
  }
  EXPECT_DOUBLE_EQ(p.dPmax, largest);  // 1800 N at 100 m/s, two engines: 360 kW
  EXPECT_DOUBLE_EQ(p.dPmax, 360.0);

  // The file carries the same kilowatts and the altitudes in kilometres.
  const std::string path = make_temp_dir("prop") + "/test.txt";
  ASSERT_EQ(p.WriteFile(path.c_str()), 0);
  const std::string text = read_file(path);
  // 3000 m is written as 3.000 km, and the 360 kW maximum as 360.000.
  EXPECT_NE(text.find("\n   0.000     3.000  \t# Altitude [km]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n 360.000\t# Maximum power"), std::string::npos);
  COUNTING_PERF_DATA r;
  ASSERT_EQ(r.Read(path.c_str()), 0);
  // Power comes back within 5e-4, as the file writes it with three decimals.
  expect_same_array(r.dPower, p.dPower, 6, 5e-4);
  EXPECT_DOUBLE_EQ(r.dAlt[1], 3000.0);
  // The polar count and the SFC rows also come through the file.
  EXPECT_EQ(r.NAero, 51);
  EXPECT_EQ(r.NSFC, 2);
}

TEST(TarnPerfDataPower, PropellerOverMachGetsAirspeedsAndPowerAtEachAltitude) {
  TARN_DATA data;
  set_polar_aircraft(data, 0, false);
  data.Airplane.NEng = 1;
  data.Airplane.iEngineType = -1;  // a negative odd type counts as even: propeller
  const std::vector<double> mach = {0.0, 0.1, 0.2};
  const std::vector<double> alt = {0.0, 3000.0};
  // Linear in Mach on each row: 3000 - 2000 M at sea level, 2400 - 1500 M.
  const std::vector<double> thrust = {3000.0, 2800.0, 2600.0, 2400.0, 2250.0, 2100.0};
  set_thrust(data, FV_MACH, mach, FV_ALT, alt, thrust);
  TARN_PERF_DATA p;
  p.SetFromAircraft(data, 1);
  EXPECT_EQ(p.iPlantType, 2);
  EXPECT_EQ(p.iFirstPar, 2);
  STD_ATMOSPHERE atm;
  atm.Compute(0.0);
  const double a0 = atm.a;
  atm.Compute(3000.0);
  const double a3 = atm.a;
  for (int j = 0; j < 3; ++j) {
    // Mach nodes become airspeeds at the sea-level speed of sound, and the sea-level row is the
    // thrust times that speed.
    const double v = mach[j] * a0;
    EXPECT_NEAR(p.dPar[j], v, 1e-9);
    EXPECT_NEAR(p.dPower[j], (3000.0 - 2000.0 * mach[j]) * v / 1000.0, 1e-9);
    // At 3000 m the same airspeeds give a higher Mach. At 0.2 * 340.3 = 68.06 m/s, 3000 m gives
    // about 0.207, beyond the last node.
    const double m3 = std::fmin(v / a3, 0.2);  // held at the last Mach node
    EXPECT_NEAR(p.dPower[3 + j], (2400.0 - 1500.0 * m3) * v / 1000.0, 1e-6);
  }
}

TEST(TarnPerfDataPower, JetKeepsThrustInKilonewtonsAndDensityBecomesAltitude) {
  TARN_DATA data;
  set_polar_aircraft(data, 0, false);
  data.Airplane.NEng = 2;
  data.Airplane.iEngineType = AIRPLANE_DATA::ENGINE_TURBO_FAN;
  const std::vector<double> mach = {0.2, 0.8};
  const std::vector<double> rho = {1.225, 0.7};
  const std::vector<double> thrust = {20000.0, 18000.0, 12000.0, 11000.0};
  // The thrust table is over Mach and air density rather than altitude.
  set_thrust(data, FV_MACH, mach, FV_RHO, rho, thrust);
  TARN_PERF_DATA p;
  p.SetFromAircraft(data, 1);
  EXPECT_EQ(p.iPlantType, 1);
  EXPECT_EQ(p.iFirstPar, 1);
  ASSERT_EQ(p.NAlt, 2);
  STD_ATMOSPHERE atm;
  for (int k = 0; k < 2; ++k) {
    // Each density node becomes the standard-atmosphere altitude whose density it is.
    atm.Compute(p.dAlt[k]);
    EXPECT_NEAR(atm.rho, rho[k], 1e-4) << k;
  }
  EXPECT_NEAR(p.dAlt[0], 0.0, 20.0);
  EXPECT_GT(p.dAlt[1], 4000.0);
  // A jet's values are its thrust in kN times the engines, not multiplied by speed: 20000 N on two
  // engines gives 40.
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(p.dPower[i], thrust[i] * 2.0 / 1000.0);
  // With a Mach axis the parameter values stay as Mach numbers.
  EXPECT_DOUBLE_EQ(p.dPar[1], 0.8);
  EXPECT_DOUBLE_EQ(p.dPmax, 40.0);

  // A density axis that ascends gives altitudes that descend: the file's
  // altitude axis ascends all the same, each row with its altitude.
  set_thrust(data, FV_MACH, mach, FV_RHO, {0.7, 1.225}, thrust);
  p.SetFromAircraft(data, 1);
  ASSERT_EQ(p.NAlt, 2);
  EXPECT_NEAR(p.dAlt[0], 0.0, 20.0);
  EXPECT_GT(p.dAlt[1], 4000.0);
  const double swapped[4] = {12000.0, 11000.0, 20000.0, 18000.0};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(p.dPower[i], swapped[i] * 2.0 / 1000.0) << i;
  const std::string path = make_temp_dir("density_axis") + "/jet.txt";
  ASSERT_EQ(p.WriteFile(path.c_str()), 0);
  COUNTING_PERF_DATA back;
  // The reordered file meets the reader's rule that altitudes ascend.
  EXPECT_EQ(back.Read(path.c_str()), 0) << back.cReadError;

  // A jet over airspeed names velocity as its first parameter.
  set_thrust(data, FV_TAS, {50.0, 250.0}, FV_ALT, {0.0, 5000.0}, thrust);
  p.SetFromAircraft(data, 1);
  EXPECT_EQ(p.iFirstPar, 2);
  // dPower[3] is 11000 N on two engines: 11000 * 2 / 1000 = 22 kN, with no factor of speed.
  EXPECT_DOUBLE_EQ(p.dPower[3], 22.0);
}

// With no thrust table set, the power kind is 0, with no counts, no table and a maximum of 0.
TEST(TarnPerfDataPower, EmptyThrustTableWritesPowerKindZero) {
  TARN_DATA data;
  set_polar_aircraft(data, 0, false);
  TARN_PERF_DATA p;
  p.SetFromAircraft(data, 1);
  EXPECT_EQ(p.iPowerKind, 0);
  EXPECT_EQ(p.NPar, 0);
  EXPECT_EQ(p.NAlt, 0);
  EXPECT_EQ(p.dPower, nullptr);
  EXPECT_DOUBLE_EQ(p.dPmax, 0.0);
  const std::string path = make_temp_dir("empty") + "/test.txt";
  ASSERT_EQ(p.WriteFile(path.c_str()), 0);
  // The written file says kind 0 on its power line. Reading it back keeps the polar points and the
  // SFC table.
  EXPECT_NE(read_file(path).find("\n0\t\t\t# Data kind: 0  - (none)"), std::string::npos);
  COUNTING_PERF_DATA r;
  ASSERT_EQ(r.Read(path.c_str()), 0);
  EXPECT_EQ(r.iPowerKind, 0);
  EXPECT_EQ(r.dPower, nullptr);
  EXPECT_EQ(r.iSFCstatus, 2);
  EXPECT_EQ(r.NAero, 51);
}

// ------------------------------------------------------------ what Performance would refuse

// Data that would make a file Performance refuses are refused before any
// file is written, and cRefusal says why: the Range tab's masses and fuel
// consumption with its field names, anything else with the line and the
// rule of the file as it would be written. Each file is also written
// regardless and read as Performance reads it, which refuses it at that
// line for that rule.
TEST(TarnPerfData, DataThatPerformanceWouldRefuseAreNotWrittenAndSaidWhy) {
  // Every refusal ends with this sentence.
  const std::string kNotWritten = ". No performance data file is written.";
  // Refusals of the Range tab's data use its field names. Any other refusal quotes the line and
  // rule the reader gives for the file as it would be written.
  const struct {
    const char* what;
    std::function<void(TARN_DATA&)> change;
    const char* said;  // the reason; "line N: " is the read's, taken from it
    bool range_tab;    // said with the Range tab's field names
  } cases[] = {
      {"fuel mass equal to the take-off mass", [](TARN_DATA& d) { d.Airplane.dFuelMass = kMass_kg; },
       "Fuel mass (1000 kg) refused: it must be below the Max TO mass (1000 kg)", true},
      {"fuel mass above the take-off mass", [](TARN_DATA& d) { d.Airplane.dFuelMass = 1100.0; },
       "Fuel mass (1100 kg) refused: it must be below the Max TO mass (1000 kg)", true},
      {"no take-off mass", [](TARN_DATA& d) { d.Airplane.dMaxTOMass = 0.0; },
       "Max TO mass (0 kg) refused: it must be positive", true},
      {"no fuel consumption", [](TARN_DATA& d) { d.Airplane.dSFC = 0.0; },
       "Current SFC (0) refused: it must be positive", true},
      {"no reference area", [](TARN_DATA& d) { d.Airplane.Aero[0].S = 0.0; },
       "reference area is 0: it must be positive", false},
      {"a drag coefficient below the file's five decimals",
       [](TARN_DATA& d) {
         // Only the last point, at -2 deg, gets CD 4e-6. With five decimals this prints as
         // 0.00000, so the reader sees CD 0 for point 51.
         set_law_aircraft(d, 13.0, lift, [](double alpha, double cl) { return alpha < -1.95 ? 4e-6 : drag(cl); });
       },
       "CD of polar point 51 is 0: it must be positive", false},
      {"Mach numbers of the thrust table apart by less than the file's two decimals",
       [](TARN_DATA& d) {
         // A jet thrust table on one engine; the Mach axis is written as its first parameter.
         d.Airplane.iEngineType = AIRPLANE_DATA::ENGINE_TURBO_FAN;
         d.Airplane.NEng = 1;
         // Mach 0 and 0.001 both print as 0.00, so the second value does not ascend.
         set_thrust(d, FV_MACH, {0.0, 0.001, 0.9}, FV_ALT, {0.0, 5000.0}, {10000, 10000, 9000, 6000, 6000, 5000});
       },
       "1st parameter 2 is 0: the values must ascend (value 1 is 0)", false},
      {"a negative thrust",
       [](TARN_DATA& d) {
         d.Airplane.iEngineType = AIRPLANE_DATA::ENGINE_TURBO_FAN;
         d.Airplane.NEng = 1;
         // -500 N on one engine is written as -0.5 kN.
         set_thrust(d, FV_MACH, {0.0, 0.9}, FV_ALT, {0.0, 5000.0}, {10000, -500, 6000, 5000});
       },
       "thrust or power of altitude 1, value 2 is -0.5: it must not be negative", false},
  };
  const std::string dir = make_temp_dir("refused_perf");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TARN_DATA data;
    set_polar_aircraft(data, 0, false);
    // Each change is applied after the base aircraft is set up.
    c.change(data);
    TARN_PERF_DATA p;
    testing::internal::CaptureStderr();
    // A refused set returns 1 and prints its cRefusal on stderr.
    EXPECT_EQ(p.SetFromAircraft(data, 1), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string why = p.cRefusal;
    EXPECT_NE(err.find(why + "\n"), std::string::npos) << err;

    // The file as it would have been written, read as Performance reads it.
    const std::string path = dir + "/test.txt";
    // The file is written anyway, to check that the reader refuses it at the line and for the rule
    // the refusal names.
    ASSERT_EQ(p.WriteFile(path.c_str()), 0);
    COUNTING_PERF_DATA back;
    testing::internal::CaptureStderr();
    EXPECT_EQ(back.Read(path.c_str()), 1);
    testing::internal::GetCapturedStderr();
    const std::string read_error = back.cReadError;
    // The read error is "Wrong data file <path> (line N): <rule>". The part in parentheses becomes
    // line and the text after it becomes rule.
    const std::string prefix = "Wrong data file " + path + " (";
    ASSERT_EQ(read_error.rfind(prefix, 0), 0u) << read_error;
    const size_t close = read_error.find("): ");
    ASSERT_NE(close, std::string::npos) << read_error;
    const std::string line = read_error.substr(prefix.size(), close - prefix.size());
    const std::string rule = read_error.substr(close + 3);
    // Range-tab refusals carry their own text. The others carry the read's line and rule inside
    // parentheses.
    if (c.range_tab) {
      EXPECT_EQ(why, "Performance data refused: the Range tab's " + std::string(c.said) + kNotWritten);
    } else {
      EXPECT_EQ(rule, c.said);
      EXPECT_EQ(why, "Performance data refused: Performance would refuse its data file (" + line + ": " + c.said +
                         ")" + kNotWritten);
    }
  }

  // Just below the take-off mass the file is made, and read back.
  TARN_DATA data;
  // A fuel mass of 999 kg is just below the 1000 kg take-off mass, so the data are accepted,
  // cRefusal is empty, and the written file reads back.
  set_polar_aircraft(data, 0, false);
  data.Airplane.dFuelMass = 999.0;
  TARN_PERF_DATA p;
  EXPECT_EQ(p.SetFromAircraft(data, 1), 0);
  EXPECT_STREQ(p.cRefusal, "");
  const std::string path = dir + "/accepted.txt";
  ASSERT_EQ(p.WriteFile(path.c_str()), 0);
  COUNTING_PERF_DATA back;
  EXPECT_EQ(back.Read(path.c_str()), 0) << back.cReadError;
}

}  // namespace
