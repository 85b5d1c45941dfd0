// Batch runs on a copy of the F-16 text data folder with one value written
// as a user might mistype it: a decimal comma, a number run on into another,
// a count with a letter after it, a code outside its set, a count that
// cannot size a table, a table row short of a value. Each must refuse the
// aircraft (exit 4) with the file, the line that holds the value, the field
// and the text as written - never be read as another number. The sample
// itself, with its remarks after the values, still runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
      {"aero/aero2.txt", "12 3 9 2 2 2", "12 3x 9 2 2 2", 0, "header counts: 3x is not an integer"},
      // Codes outside their sets.
      {"aero.cfg", "0  0.000000", "4294967296  0.000000", 0,
       "coefficient increment 1 status 4294967296 is not 0 (off) or 1 (on)"},
      {"aero.cfg", "0  0.000000", "4294967297  0.000000", 0,
       "coefficient increment 1 status 4294967297 is not 0 (off) or 1 (on)"},
      {"aero.cfg", "\t0\t# Ground effect flag", "\t3\t# Ground effect flag", 0,
       "ground effect flag 3 is not 0 (off) or 1 (on)"},
      {"aero.cfg", "# Axis system ( 0 - body axis system, 1 - velocity axis system )\n#\n0",
       "# Axis system ( 0 - body axis system, 1 - velocity axis system )\n#\n7", 2,
       "axis system 7 is not 0 (body axis system) or 1 (velocity axis system)"},
      {"aero.cfg", "# Axis system ( 0 - body axis system, 1 - velocity axis system )\n#\n0",
       "# Axis system ( 0 - body axis system, 1 - velocity axis system )\n#\n-3", 2,
       "axis system -3 is not 0 (body axis system) or 1 (velocity axis system)"},
      {"landing_gear.cfg", "2\t0\n0\t1", "9\t0\n0\t1", 0, "wheel 1 type 9 is not 0 (fixed), 1 (free) or 2 (controlled)"},
      {"landing_gear.cfg", "2\t0\n0\t1", "2\t5\n0\t1", 0, "wheel 1 brake 5 is not 0 (no brake) or 1 (brake)"},
      {"thrust.cfg", "\t1\t# degree", "\t99\t# degree", 0, "degree 99 is not 1 .. 10"},
      {"thrust.cfg", "\t1\t# degree", "\t0\t# degree", 0, "degree 0 is not 1 .. 10"},
      {"gmas.cfg", "\t0\t# grid file", "\t2\t# grid file", 0, "grid file flag 2 is not 0 (default grid) or 1 (file name given)"},
  };
  int index = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    const std::string work = tarn_test::make_temp_dir("text_value" + std::to_string(index));
    const std::string home = tarn_test::make_temp_dir("text_value_home" + std::to_string(index++));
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

// A table row short of one value is refused at its own line, not where the
// values run out at the end of the file.
TEST(BatchTextValues, ATableRowShortOfAValueIsRefusedAtItsOwnLine) {
  struct SHORT_ROW {
    const char* file;
    int line;  // the row that loses its second value
    const char* reason;
  };
  const SHORT_ROW rows[] = {
      {"aero/Cz.txt", 5, "row 1 (Y node and 12 values): the line holds 12 of its 13 values"},
      {"aero/Cm.txt", 6, "row 2 (Y node and 12 values): the line holds 12 of its 13 values"},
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
