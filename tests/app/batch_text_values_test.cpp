// Batch runs on a copy of the F-16 text data folder with one value written
// as a user might mistype it: a decimal comma, a number run on into another,
// a count with a letter after it, a code outside its set, a count that
// cannot size a table, a table row short of a value. Each must refuse the
// aircraft (exit 4) with the file, the line that holds the value, the field
// and the text as written - never be read as another number. The sample
// itself, with its remarks after the values, still runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

using tarn_batch_test::RUN;
using tarn_batch_test::run_batch;

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

// One condition, both aerodynamic sets, open loop, results into out/res.txt.
const char kBatch[] =
    "# one condition\n1000 1000 0\n150 150 0\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n";

std::string last_line(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// One mistyped value: in file (of the folder), the first `from` (which
// starts on the line the value is on, plus `line_offset` lines) becomes `to`;
// the refusal must name the file, that line and then hold `reason`.
struct CASE {
  const char* file;
  std::string from;
  std::string to;
  int line_offset;
  std::string reason;
};

// Each case's edit made in a copy of the F-16 folder, then a batch run:
// exit 4, its last line naming the file, the line of the edit (with the
// case's offset) and the reason, and no results written.
void ExpectEachRefusedAtItsLine(const std::vector<CASE>& cases, const std::string& prefix) {
  int index = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    const std::string work = tarn_test::make_temp_dir(prefix + std::to_string(index));
    const std::string home = tarn_test::make_temp_dir(prefix + "_home" + std::to_string(index++));
    ASSERT_TRUE(fs::create_directory(work + "/out"));
    fs::copy(kF16, work + "/f16", fs::copy_options::recursive);
    const std::string data = work + "/f16/";
    const std::string path = data + c.file;
    std::string text = tarn_test::read_file(path);
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    const int line = 1 + c.line_offset + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    text.replace(at, c.from.size(), c.to);
    ASSERT_TRUE(tarn_test::write_file(path, text));
    ASSERT_TRUE(tarn_test::write_file(work + "/run.txt", kBatch));

    const RUN run = run_batch({"Values", data, "1", work + "/run.txt"}, work, home);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 4) << run.terminal;
    const std::string expected = path + ": line " + std::to_string(line) + ": " + c.reason;
    EXPECT_NE(last_line(run.terminal).find(expected), std::string::npos)
        << "expected: " << expected << "\nterminal:\n" << run.terminal;
    EXPECT_FALSE(fs::exists(work + "/out/res.txt"));
  }
}

}  // namespace

TEST(BatchTextValues, AValueNotWhollyANumberOrOutsideItsSetIsRefusedAtItsLine) {
  const std::string counts = " cannot be used (each at least 1, at most 16777216 values in all)";
  const std::vector<CASE> cases = {
      // Decimal commas and numbers run on: never a prefix taken.
      {"aero.cfg", "\t3.450336\t# mean", "\t3,450336\t# mean", 0,
       "mean aerodynamic chord 3,450336 is not a number"},
      {"aero.cfg", "\t27.870912\t# wing area", "\t27.870912m\t# wing area", 0, "wing area S 27.870912m is not a number"},
      {"gmas.cfg", "\t9295.441 ", "\t9295,441 ", 0, "mass element 1 9295,441 is not a number"},
      {"gmas.cfg", "   4.800    0.000   -1.100", "   4.800    0,900   -1.100", 0, "pilot eye (X Y Z) 0,900 is not a number"},
      {"aero/Cz.txt", " -30.00000\t  -0.55893\t  -0.17494", " -30.00000\t  -0.55893\t  0.416.00", 0,
       "row 1 (Y node and 12 values) 0.416.00 is not a number"},
      {"landing_gear.cfg", "  0.60   0.60", "  0,60   0.60", 0,
       "wheel 1 friction, run drag and brake force 0,60 is not a number"},
      {"controls.cfg", "-25.000", "-25,000", 0, "elevator gearing (A B) -25,000 is not a number"},
      {"power.cfg", "\t1\t# Number of engines", "\t1x\t# Number of engines", 0, "number of engines 1x is not an integer"},
      // Counts with a letter, and counts outside their range, as written.
      {"gmas.cfg", "\t1\t# number of elements", "\t1x\t# number of elements", 0,
       "number of elements 1x is not an integer"},
      {"gmas.cfg", "\t1\t# number of elements", "\t-1\t# number of elements", 0,
       "number of elements -1 is not 1 .. 10000"},
      {"gmas.cfg", "\t1\t# number of elements", "\t0\t# number of elements", 0, "number of elements 0 is not 1 .. 10000"},
      {"gmas.cfg", "\t1\t# number of elements", "\t10001\t# number of elements", 0,
       "number of elements 10001 is not 1 .. 10000"},
      {"gmas.cfg", "\t8\t# number of control points", "\t1x\t# number of control points", 0,
       "number of control points 1x is not an integer"},
      {"landing_gear.cfg", "  3\t#  Number of wheels", "  3x\t#  Number of wheels", 0,
       "number of wheels 3x is not an integer"},
      {"aero/Cz.txt", "\t13 12\t# Rows", "\t13x 12\t# Rows", 0, "counts (NY NX) 13x is not an integer"},
      {"aero/Cz.txt", "\t13 12\t# Rows", "\t0 12\t# Rows", 0, "counts (NY NX) 0 12" + counts},
      {"aero/Cz.txt", "\t13 12\t# Rows", "\t-1 12\t# Rows", 0, "counts (NY NX) -1 12" + counts},
      {"aero/Cz.txt", "\t6 4\t# ParY ParX", "\t6 4.5\t# ParY ParX", 0, "parameter codes (ParY ParX) 4.5 is not an integer"},
      // Codes outside their sets.
      {"aero.cfg", "0  0.000000", "4294967297  0.000000", 0,
       "coefficient increment 1 status 4294967297 is not a whole number within -2147483648 .. 2147483647"},
      {"aero.cfg", "# Axis system ( 0 - body axis system, 1 - velocity axis system )\n#\n0",
       "# Axis system ( 0 - body axis system, 1 - velocity axis system )\n#\n1x", 2, "axis system 1x is not an integer"},
      {"landing_gear.cfg", "  3\t#  Number of wheels", "  1.5\t#  Number of wheels", 0,
       "number of wheels 1.5 is not an integer"},
      {"landing_gear.cfg", "2\t0\n0\t1", "9\t0\n0\t1", 0, "wheel 1 type 9 is not 0 (fixed), 1 (free) or 2 (controlled)"},
      {"landing_gear.cfg", "2\t0\n0\t1", "2\t5\n0\t1", 0, "wheel 1 brake 5 is not 0 (no brake) or 1 (brake)"},
      {"thrust.cfg", "\t1\t# degree", "\t0\t# degree", 0, "degree 0 is not 1 or more"},
      // A table's parameter code outside the flight-variable vector.
      {"aero/Cm.txt", "\t14 4\t# ParY ParX", "\t14 25\t# ParY ParX", 0,
       "parameter code ParX 25 is not 0 .. 19 (a code of the flight-variable vector)"},
      {"aero/Cm.txt", "\t14 4\t# ParY ParX", "\t-1 4\t# ParY ParX", 0,
       "parameter code ParY -1 is not 0 .. 19 (a code of the flight-variable vector)"},
      {"thrust.cfg", "\t3 0\t# ParY ParX", "\t3 5\t# ParY ParX", 0,
       "parameter code ParX 5 is not 0 (Mach), 1 (airspeed), 2 (density) or 3 (altitude)"},
      // Numbers a table's counts do not give.
      {"aero/Cz.txt", "\t13 12\t# Rows", "\t1 12\t# Rows", 3,
       "-25.00000 stands after the table's last row: the file holds 156 numbers more than the counts give"},
      {"thrust.cfg", "\t6 6\t# Rows", "\t5 6\t# Rows", 7,
       "15240.00000 stands after the table's last row: the file holds 7 numbers more than the counts give"},
      {"aero/Cz.txt", " -30.00000\t  -0.55893\t", " -30.00000\t  -0.55893\t  -0.55893\t", 0,
       "row 1 (Y node and 12 values) does not end with its line: line 5 holds another number after its 13 values"},
      // A number after a value line's last value, on its line: a value
      // missing or one too many, refused at the line the values began on.
      {"gmas.cfg", "   1331.413      0.000\n", "   1331.413      0.000  7\n", 0,
       "mass element 1 does not end with its line"},
      {"power.cfg", "1.000     1.000  \n#\n# Thrust", "1.000     1.000  7\n#\n# Thrust", 0,
       "engine 1 does not end with its line: line 9 holds another number after its 11 values"},
      {"aero.cfg", "0  0.000000  0.000000  0.000000  0.000000  \n0", "0  0.000000  0.000000  0.000000  0.000000  5\n0",
       0, "coefficient increment 1 does not end with its line: line 11 holds another number after its 5 values"},
      // A table value beyond the data bound: the text as written, its row
      // and the bound.
      {"aero/Cz.txt", " -30.00000\t  -0.55893\t", " -30.00000\t  1e13\t", 0,
       "row 1, value 1: 1e13 is not finite or beyond the data bound (magnitude at most 1e12)"},
      // A zero byte inside a value is no number (the line is not cut there).
      {"aero.cfg", "\t27.870912\t# wing area", std::string("\t2") + '\0' + "7.870912\t# wing area", 0,
       "wing area S 2\\07.870912 holds a zero byte: not a number"},
      // A zero byte inside a tune factor or a name: refused, never read as
      // what stands before it.
      {"aero.cfg", "Cx.txt\t 1.000", std::string("Cx.txt\t 1") + '\0' + ".000", 0,
       "list line 2 (Cx): tune factor 1\\0.000 holds a zero byte: not a number"},
      {"aero.cfg", "Cx.txt\t", std::string("Cx.txt") + '\0' + "junk\t", 0,
       "list line 2 (Cx): the table file name Cx.txt\\0junk holds a zero byte"},
      {"aero.cfg", "F-16 tables", std::string("F-16") + '\0' + " tables", 0,
       "the set name F-16\\0 tables holds a zero byte"},
      {"power.cfg", "thrust.cfg", std::string("thrust.cfg") + '\0' + "xyz", 0,
       "the thrust file name thrust.cfg\\0xyz holds a zero byte"},
      // A list line deleted: the list is read whole and refused where it
      // falls short, before a table is opened.
      {"aero.cfg", "Cmda_prim.txt\t 1.000\tDerivative of pitching moment coefficient with respect to alpha-dot\n", "", 12,
       "list line 29 (CxdQ): the line is missing: a comment line stands where it is due"},
      {"aero.cfg", "\t1\n#\n#\tAERO_DATA files", "\t2\n#\n#\tAERO_DATA files", 0,
       "aero data flag 2 is not 0 (compact matrices) or 1 (one table per coefficient)"},
  };
  ExpectEachRefusedAtItsLine(cases, "text_value");
}

// A value that is a number but cannot be used (not finite, beyond the data
// bound of 1e12, or a lag time too short for the model's roots to be shown
// or negative)
// is refused at the line that holds it, named as the file names it: the
// line's field, the value's place on the line in the file's order and its
// name. None is left to the check of the whole aircraft, which knows no
// line.
TEST(BatchTextValues, AValueThatCannotBeUsedIsRefusedAtItsLineNamedAsTheFileNamesIt) {
  const std::string bound = ": not a finite number within the data bound";
  const std::string lag = ": a lag or delay time is 0 (none) or at least 0.001 s, never negative";
  const std::vector<CASE> cases = {
      // controls.cfg, every block.
      {"controls.cfg", " 0.050\t 0.100\t 0.700", " nan\t 0.100\t 0.700", 0,
       "roll pilot model: value 1 (T) is nan" + bound},
      {"controls.cfg", " 0.300\t 0.050\t200.000", " 0.300\t 0.050\tinf", 0,
       "SAS elevator (K_q Tau_q Range_E): value 3 (Range_E) is inf" + bound},
      {"controls.cfg", "-21.500\t 0.000", "-21.500\t -1e308", 0, "ailerons gearing (A B): value 2 (B) is -1e+308" + bound},
      {"controls.cfg", " 0.050\t 0.000\t# rudder", " 0.050\t 1e308\t# rudder", 0,
       "rudder delay and sine correction: value 2 (sine correction) is 1e+308" + bound},
      {"controls.cfg", " 1.000\t 0.050\t# ailerons", " inf\t 0.050\t# ailerons", 0,
       "ailerons actuator (K_a Tau_a): value 1 (K_a) is inf" + bound},
      {"controls.cfg", " 0.050\t 0.100\t 0.005\t 0.100\t 0.500\t 3.200\t 4.430\t 0.000",
       " 0.050\t 0.100\t 0.005\t 0.100\t 0.500\t 3.200\t 4.430\t -inf", 0, "yaw pilot model: value 8 (W) is -inf" + bound},
      // A value of a line run over two lines: at the line that holds it.
      {"controls.cfg", " 0.050\t 0.100\t 0.700\t 0.100\t 0.250\t 3.200", " 0.050\t 0.100\t 0.700\t 0.100\n 0.250\tnan", 1,
       "roll pilot model: value 6 (om) is nan" + bound},
      // Lag and delay times that would make the model's roots unreadable.
      {"controls.cfg", " 0.050\t 0.100\t 1.500", " 0.050\t 1e-50\t 1.500", 0,
       "pitch pilot model: value 2 (tau_1) is 1e-50" + lag},
      {"controls.cfg", " 0.050\t 0.100\t 1.500", " 0.050\t 1e-300\t 1.500", 0,
       "pitch pilot model: value 2 (tau_1) is 1e-300" + lag},
      {"controls.cfg", " 0.250\t 0.050\t200.000", " 0.250\t 0.0004\t200.000", 0,
       "SAS ailerons (K_p Tau_p Range_A): value 2 (Tau_p) is 0.0004" + lag},
      // A negative time, whatever its size; the gearing's delay too.
      {"controls.cfg", " 0.050\t 0.100\t 1.500", " 0.050\t -0.1\t 1.500", 0,
       "pitch pilot model: value 2 (tau_1) is -0.1" + lag},
      {"controls.cfg", " 0.050\t 0.100\t 1.500", " -0.05\t 0.100\t 1.500", 0,
       "pitch pilot model: value 1 (T) is -0.05" + lag},
      {"controls.cfg", " 1.000\t 0.050\t# elevator", " 1.000\t -0.05\t# elevator", 0,
       "elevator actuator (K_e Tau_e): value 2 (Tau_e) is -0.05" + lag},
      {"controls.cfg", " 0.050\t 0.200\t# elevator", " -0.0005\t 0.200\t# elevator", 0,
       "elevator delay and sine correction: value 1 (delay) is -0.0005: a delay time is 0 (none) or more, never "
       "negative"},
      // The other files of the folder.
      {"gmas.cfg", "   4.800    0.000   -1.100", "   4.800    nan   -1.100", 0, "pilot eye (X Y Z): value 2 (Y) is nan" + bound},
      {"gmas.cfg", "  -6.630    0.000   -3.280", "  -6.630    0.000   1e13", 0,
       "collision point 3 (x y z): value 3 (z) is 1e+13" + bound},
      {"gmas.cfg", "   1331.413      0.000\n", "   1331.413      inf\n", 0, "mass element 1: value 10 (Iyz) is inf" + bound},
      {"landing_gear.cfg", "  0.60   0.60 9690.000000 12400.00", "  0.60   0.60 9690.000000 1e300", 0,
       "wheel 2 friction, run drag and brake force: value 4 (max. brake force) is 1e+300" + bound},
      {"landing_gear.cfg", "  -0.600    1.180    1.900", "  -0.600    1.180    nan", 0,
       "wheel 3 position (x y z): value 3 (z) is nan" + bound},
      {"power.cfg", "   100.000     1.000     1.000  ", "   100.000     1.000     inf  ", 0,
       "engine 1: value 11 (T2max) is inf" + bound},
      {"aero.cfg", "0  0.000000  0.000000  0.000000  0.000000  \n0", "0  0.000000  1e200  0.000000  0.000000  \n0", 0,
       "coefficient increment 1 (value 3) is 1e+200" + bound},
      {"aero.cfg", "\t27.870912\t# wing area", "\t1e300\t# wing area", 0, "wing area S is 1e+300" + bound},
      {"aero.cfg", "Cx.txt\t 1.000", "Cx.txt\t 1e300", 0,
       "list line 2 (Cx): tune factor 1e300 is not a finite number within the data bound"},
  };
  ExpectEachRefusedAtItsLine(cases, "unusable_value");
}

// A table row short of one value in a file of one row a line is refused at
// its own line (the first row that does not end with its line), not where
// the values run out at the end of the file.
TEST(BatchTextValues, ATableRowShortOfAValueIsRefusedAtItsOwnLine) {
  struct SHORT_ROW {
    const char* file;
    int line;  // the row that loses its second value
    const char* reason;
  };
  const SHORT_ROW rows[] = {
      {"aero/Cz.txt", 5,
       "row 1 (Y node and 12 values) does not end with its line: line 6 holds another number after its 13 values"},
      {"aero/Cm.txt", 6,
       "row 2 (Y node and 12 values) does not end with its line: line 7 holds another number after its 13 values"},
  };
  int index = 0;
  for (const SHORT_ROW& r : rows) {
    SCOPED_TRACE(r.file);
    const std::string work = tarn_test::make_temp_dir("short_row" + std::to_string(index));
    const std::string home = tarn_test::make_temp_dir("short_row_home" + std::to_string(index++));
    ASSERT_TRUE(fs::create_directory(work + "/out"));
    fs::copy(kF16, work + "/f16", fs::copy_options::recursive);
    const std::string data = work + "/f16/";
    const std::string path = data + r.file;
    // Drop the second value (the first after the Y node) of the row.
    std::istringstream in(tarn_test::read_file(path));
    std::string line, text;
    for (int n = 1; std::getline(in, line); ++n) {
      if (n == r.line) {
        std::istringstream words(line);
        std::string word;
        std::vector<std::string> kept;
        while (words >> word) kept.push_back(word);
        ASSERT_GE(kept.size(), 3u);
        kept.erase(kept.begin() + 1);
        line.clear();
        for (const std::string& w : kept) line += w + "\t";
      }
      text += line + "\n";
    }
    ASSERT_TRUE(tarn_test::write_file(path, text));
    ASSERT_TRUE(tarn_test::write_file(work + "/run.txt", kBatch));

    const RUN run = run_batch({"Values", data, "1", work + "/run.txt"}, work, home);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 4) << run.terminal;
    const std::string expected = path + ": line " + std::to_string(r.line) + ": " + r.reason;
    EXPECT_NE(last_line(run.terminal).find(expected), std::string::npos)
        << "expected: " << expected << "\nterminal:\n" << run.terminal;
  }
}

namespace {

// A copy of a sample folder with one change, and a batch run of it.
struct EDIT_RUN {
  RUN run;
  std::string data;     // the folder analysed
  std::string results;  // out/res.txt ("" when not written)
};

// Every line of path from first to last (counted from 1) split into two
// lines after its first `words` words.
bool split_lines(const std::string& path, int first, int last, size_t words) {
  std::istringstream in(tarn_test::read_file(path));
  std::string line, text;
  for (int n = 1; std::getline(in, line); ++n) {
    if (n >= first && n <= last) {
      std::istringstream split(line);
      std::string word, head, tail;
      for (size_t k = 0; split >> word; ++k) (k < words ? head : tail) += word + "\t";
      if (tail.empty()) return false;
      line = head + "\n\t" + tail;
    }
    text += line + "\n";
  }
  return tarn_test::write_file(path, text);
}

// The line of path that holds text split into two after its first `words`
// words.
bool split_line_with(const std::string& path, const std::string& text, size_t words) {
  const std::string bytes = tarn_test::read_file(path);
  const size_t at = bytes.find(text);
  if (at == std::string::npos) return false;
  const int line = 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n'));
  return split_lines(path, line, line, words);
}

bool replace_in(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = tarn_test::read_file(path);
  const size_t at = text.find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  return tarn_test::write_file(path, text);
}

// The results without the lines that differ between any two runs: the
// time they were made and the folder analysed.
std::string results_without(const std::string& results, const std::string& folder) {
  std::istringstream in(results);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find(folder) == std::string::npos && line.find("Created at:") == std::string::npos) kept += line + "\n";
  return kept;
}

}  // namespace

// What the file formats take, batch runs on edited copies of the samples: rows
// and value lines that run over two lines read as the one-line files do, a
// grid flag other than 0 names the grid, a ground-effect flag other than 0
// or 1 is off, a missing optional table is empty and a set file without its
// axis-system line has velocity axes (each with its line), a second set of
// impossible geometry leaves the first, whole numbers
// written with a zero fraction are those numbers, an axis system other than
// 0 is 1, an increment status is any whole number, a thrust degree has no
// upper bound, a folder without "power.cfg" holds a glider, power status 2
// is no power unit, and a second set that cannot be read leaves the first.
// A list line split after its file name takes its tune factor and long
// name from the next line.
// A name longer than its field is refused with its length, never cut.
TEST(BatchTextValues, WhatTheFormatsTakeLoadsAsTheSampleDoes) {
  const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";
  struct LOAD {
    const char* what;
    const char* sample;                                  // "f16" or "light"
    std::function<bool(const std::string& data)> edit;   // false: the edit failed
    const char* aero_set;                                // of the batch file
    int same_as;      // index of the run whose results these equal (-1: none)
    std::vector<int> codes;  // exit codes allowed
    std::string said;        // part of the terminal ("%s": the folder), "" none
  };
  const std::string gain_name(305, 'g');
  const std::vector<LOAD> cases = {
      /* 0 */ {"F-16 sample", "f16", [](const std::string&) { return true; }, "0", -1, {0}, ""},
      /* 1 */ {"Cz.txt rows over two lines", "f16",
               [](const std::string& d) { return split_lines(d + "aero/Cz.txt", 5, 17, 7); }, "0", 0, {0}, ""},
      /* 2 */ {"Cz.txt X grid over two lines", "f16",
               [](const std::string& d) { return split_lines(d + "aero/Cz.txt", 4, 4, 5); }, "0", 0, {0}, ""},
      /* 3 */ {"thrust.cfg rows and X grid over two lines", "f16",
               [](const std::string& d) { return split_lines(d + "thrust.cfg", 11, 17, 3); }, "0", 0, {0}, ""},
      /* 4 */ {"increment status 2", "f16",
               [](const std::string& d) { return replace_in(d + "aero.cfg", "0  0.000000", "2  0.000000"); }, "0", 0,
               {0}, ""},
      /* 5 */ {"wheel count 3.0 and batch flags 0.0", "f16",
               [](const std::string& d) { return replace_in(d + "landing_gear.cfg", "  3\t#", "  3.0\t#"); }, "0.0",
               0, {0}, ""},
      /* 6 */ {"aero/aero2.txt missing: the first set", "f16",
               [](const std::string& d) { return std::remove((d + "aero/aero2.txt").c_str()) == 0; }, "0", 0, {0},
               "TARN batch: the second aerodynamic set cannot be used (%saero/aero2.txt: missing); the first set is "
               "analysed"},
      /* 7 */ {"aero/aero2.txt header count 3x: the first set", "f16",
               [](const std::string& d) { return replace_in(d + "aero/aero2.txt", "12 3 9 2 2 2", "12 3x 9 2 2 2"); },
               "0", 0, {0},
               "TARN batch: the second aerodynamic set cannot be used (%saero/aero2.txt: line 1: header counts: 3x is "
               "not an integer); the first set is analysed"},
      /* 8 */ {"axis system 1", "f16",
               [](const std::string& d) {
                 return replace_in(d + "aero.cfg", "velocity axis system )\n#\n0", "velocity axis system )\n#\n1");
               },
               "0", -1, {0, 6}, ""},
      /* 9 */ {"axis system 5 is 1", "f16",
               [](const std::string& d) {
                 return replace_in(d + "aero.cfg", "velocity axis system )\n#\n0", "velocity axis system )\n#\n5");
               },
               "0", 8, {0, 6}, ""},
      /* 10 */ {"thrust degree 11", "f16",
               [](const std::string& d) { return replace_in(d + "thrust.cfg", "\t1\t# degree", "\t11\t# degree"); },
               "0", -1, {0, 6}, ""},
      /* 11 */ {"power status 2", "f16",
                [](const std::string& d) { return replace_in(d + "power.cfg", "\t1\t# Power unit status", "\t2\t#"); },
                "0", -1, {0, 6},
                "TARN batch: %spower.cfg: line 4: power unit status 2 (engines without thrust data) is not supported: "
                "the aircraft has no power unit"},
      /* 12 */ {"light sample without power.cfg", "light",
                [](const std::string& d) { return std::remove((d + "power.cfg").c_str()) == 0; }, "0", -1, {0, 6},
                "TARN batch: %spower.cfg is missing: the aircraft has no power unit"},
      /* 13 */ {"a gain file name of 305 bytes", "f16",
                [gain_name](const std::string& d) {
                  return replace_in(d + "controls.cfg", "#  LQR FCS matrices filename\n#\n",
                                    "#  LQR FCS matrices filename\n#\n" + gain_name + "\n");
                },
                "0", -1, {4},
                "%scontrols.cfg: line 43: the LQR gain file name is 305 bytes long; at most 255 bytes are taken"},
      /* 14 */ {"mass row over two lines", "f16",
                [](const std::string& d) { return split_line_with(d + "gmas.cfg", "\t9295.441 ", 4); }, "0", 0, {0},
                ""},
      /* 15 */ {"engine row over two lines", "f16",
                [](const std::string& d) { return split_line_with(d + "power.cfg", "   0.000     0.000", 5); }, "0", 0,
                {0}, ""},
      /* 16 */ {"flap row over two lines (after its status)", "f16",
                [](const std::string& d) { return split_line_with(d + "aero.cfg", "0  0.000000", 1); }, "0", 0, {0},
                ""},
      /* 17 */ {"collision point over two lines (after x)", "f16",
                [](const std::string& d) { return split_line_with(d + "gmas.cfg", "   8.000    0.000", 1); }, "0", 0,
                {0}, ""},
      /* 18 */ {"pilot eye over two lines (after X)", "f16",
                [](const std::string& d) { return split_line_with(d + "gmas.cfg", "# Pilot Eye", 1); }, "0", 0, {0},
                ""},
      /* 19 */ {"grid flag 2 with a name", "f16",
                [](const std::string& d) {
                  return replace_in(d + "gmas.cfg", "\t0\t# grid file: 0 - default, 1 - filename defined\n#\n",
                                    "\t2\t# grid file: 0 - default, 1 - filename defined\n#\ngrid.inp\n");
                },
                "0", 0, {0}, ""},
      /* 20 */ {"ground-effect flag 2", "f16",
                [](const std::string& d) {
                  return replace_in(d + "aero.cfg", "\t0\t# Ground effect flag", "\t2\t# Ground effect flag");
                },
                "0", 0, {0},
                "TARN batch: %saero.cfg: line 16: ground effect flag 2 is not 0 (off) or 1 (on): the ground effect is "
                "off (0)"},
      /* 21 */ {"aero.cfg without its axis-system line: velocity axes", "f16",
                [](const std::string& d) {
                  return replace_in(d + "aero.cfg", "velocity axis system )\n#\n0\n", "velocity axis system )\n#\n");
                },
                "0", 8, {0, 6},
                "TARN batch: %saero.cfg: line 61: the file ends before its axis-system line: the set uses velocity axes "
                "(axis system 1)"},
      /* 22 */ {"light sample without aero/Cmda_prim.txt", "light",
                [](const std::string& d) { return std::remove((d + "aero/Cmda_prim.txt").c_str()) == 0; }, "0", -1,
                {0, 6}, "TARN batch: %saero/Cmda_prim.txt is missing: Cmda_prim is an empty table (the coefficient is 0)"},
      /* 23 */ {"aero2.cfg chord -1: the first set", "f16",
                [](const std::string& d) { return replace_in(d + "aero2.cfg", "\t3.450336\t# mean", "\t-1\t# mean"); },
                "0", 0, {0},
                "TARN batch: the second aerodynamic set cannot be used (%saero2.cfg: line 5: mean aerodynamic chord is "
                "-1: it must be positive); the first set is analysed"},
      /* 24 */ {"aero2.cfg chord -1: the second set asked", "f16",
                [](const std::string& d) { return replace_in(d + "aero2.cfg", "\t3.450336\t# mean", "\t-1\t# mean"); },
                "1", -1, {2}, "%saero2.cfg: line 5: mean aerodynamic chord is -1: it must be positive"},
      /* 25 */ {"a list line over two lines (after its file name)", "f16",
                [](const std::string& d) { return split_line_with(d + "aero.cfg", "Cx.txt\t", 1); }, "0", 0, {0}, ""},
      /* 26 */ {"every list line over two lines (after its file name)", "f16",
                [](const std::string& d) { return split_lines(d + "aero.cfg", 26, 54, 1); }, "0", 0, {0}, ""},
  };
  std::vector<EDIT_RUN> runs;
  int index = 0;
  for (const LOAD& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string work = tarn_test::make_temp_dir("parts_take" + std::to_string(index));
    const std::string home = tarn_test::make_temp_dir("parts_take_home" + std::to_string(index++));
    ASSERT_TRUE(fs::create_directory(work + "/out"));
    const std::string sample = c.sample;
    fs::copy(sample == "f16" ? kF16 : kLight, work + "/" + sample, fs::copy_options::recursive);
    EDIT_RUN r;
    r.data = work + "/" + sample + "/";
    ASSERT_TRUE(c.edit(r.data));
    std::string batch = kBatch;
    // The aero set line (after the airspeed type), and with "0.0" the flags
    // around it too.
    batch.replace(batch.find("\n0\n0\n0\n0 0 0"), 5, std::string("\n0\n") + c.aero_set + "\n");
    if (std::string(c.aero_set) == "0.0") batch.replace(batch.find("\n0\n0.0\n0\n"), 9, "\n0.0\n0.0\n0.0\n");
    ASSERT_TRUE(tarn_test::write_file(work + "/run.txt", batch));
    r.run = run_batch({"Values", r.data, "1", work + "/run.txt"}, work, home);
    ASSERT_TRUE(r.run.ended);
    EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), r.run.code), c.codes.end())
        << "exit " << r.run.code << "\n" << r.run.terminal;
    if (!c.said.empty()) {
      std::string said = c.said;
      said.replace(said.find("%s"), 2, r.data);
      EXPECT_NE(r.run.terminal.find(said), std::string::npos) << "expected: " << said << "\n" << r.run.terminal;
    }
    r.results = fs::exists(work + "/out/res.txt") ? tarn_test::read_file(work + "/out/res.txt") : "";
    EXPECT_EQ(r.results.empty(), r.run.code == 4 || r.run.code == 2);
    if (c.same_as >= 0) {
      ASSERT_LT(static_cast<size_t>(c.same_as), runs.size());
      const EDIT_RUN& same = runs[static_cast<size_t>(c.same_as)];
      EXPECT_FALSE(r.results.empty());
      const std::string mine = results_without(r.results, r.data);
      const std::string theirs = results_without(same.results, same.data);
      size_t at = 0;
      while (at < mine.size() && at < theirs.size() && mine[at] == theirs[at]) ++at;
      EXPECT_TRUE(mine == theirs) << "results differ from those of \"" << cases[static_cast<size_t>(c.same_as)].what
                                  << "\" at: " << mine.substr(at > 80 ? at - 80 : 0, 200);
    }
    runs.push_back(r);
  }
}
