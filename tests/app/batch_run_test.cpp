// Unattended batch runs of the program TARN as a user starts them without
// a display: child processes with a temporary HOME and working folder and
// DISPLAY unset. A run ends by itself with its exit code (never the
// toolkit's 1 of a display that cannot be opened) and writes only the
// stability results.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

namespace {

using tarn_batch_test::RUN;
using tarn_batch_test::run_batch;

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";

std::string batch_text(const std::string& altitudes, const std::string& airspeeds, const std::string& output) {
  return "# invented batch run\n" + altitudes + "\n" + airspeeds +
         "\n"
         "10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\n" +
         output + "\n";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class BatchRunTest : public testing::Test {
 protected:
  void SetUp() override {
    home_ = tarn_test::make_temp_dir("batch_home");
    work_ = tarn_test::make_temp_dir("batch_work");
  }
  std::string Batch(const std::string& text) {
    const std::string path = work_ + "/run.txt";
    EXPECT_TRUE(tarn_test::write_file(path, text));
    return path;
  }
  std::string home_, work_;
};

std::string last_line(const std::string& text) {
  std::string last;
  for (const std::string& line : lines_of(text))
    if (!line.empty()) last = line;
  return last;
}

// The conditions of the section "Conditions that did not trim" with their
// reasons, and the count line.
std::map<std::pair<double, double>, std::string> listed_failures(const std::string& results, std::string* count) {
  std::map<std::pair<double, double>, std::string> listed;
  const size_t at = results.find("\n\tConditions that did not trim\n");
  if (at == std::string::npos) return listed;
  bool first = true;
  for (const std::string& line : lines_of(results.substr(at + 1))) {
    if (line.rfind("\t", 0) != 0) continue;
    double h = 0, v = 0;
    char reason[200] = {};
    if (std::sscanf(line.c_str(), "\tH = %lf m, TAS = %lf m/s: %199[^\n]", &h, &v, reason) == 3) {
      listed[{h, v}] = reason;
    } else if (first && line.find("conditions did not trim") != std::string::npos) {
      *count = line;
      first = false;
    }
  }
  return listed;
}

// The light sample with its elevator travel cut to +-4 deg over 0 and
// 10000 m and 25 .. 75 m/s: five of the twelve conditions do not trim, four
// needing an angle of attack beyond the data and one (10000 m, 55 m/s)
// more elevator than its travel. At most half did not trim: exit 0, and
// the last line says how many of the conditions asked did not; the results
// list exactly those, each with its reason, and count all twelve.
TEST_F(BatchRunTest, ConditionsThatDidNotTrimAreCountedAndListedWithTheirReasons) {
  ASSERT_EQ(mkdir((work_ + "/out").c_str(), 0755), 0);
  const std::string data = work_ + "/light/";
  std::filesystem::copy(kLight, data, std::filesystem::copy_options::recursive);
  const std::string controls = data + "controls.cfg";
  std::string text = tarn_test::read_file(controls);
  const size_t at = text.find("-25.000\t 0.000\t# elevator");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 7, "-4.000");
  ASSERT_TRUE(tarn_test::write_file(controls, text));

  const RUN run = run_batch({"Untrimmed", data, "1", Batch(batch_text("0 10000 10000", "25 75 10", "out/res.txt"))},
                            work_, home_);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(last_line(run.terminal),
            "TARN batch: stability results saved to out/res.txt; 5 of 12 conditions did not trim")
      << run.terminal;
  const std::string results = tarn_test::read_file(work_ + "/out/res.txt");
  std::string count;
  const auto listed = listed_failures(results, &count);
  EXPECT_EQ(count, "\t5 of 12 conditions did not trim") << results;
  std::set<std::pair<double, double>> conditions;
  for (const auto& l : listed) conditions.insert(l.first);
  EXPECT_EQ(conditions, (std::set<std::pair<double, double>>{{0, 25}, {10000, 25}, {10000, 35}, {10000, 45},
                                                              {10000, 55}}))
      << results;
  for (const auto& l : listed) {
    const bool elevator = l.first == std::make_pair(10000.0, 55.0);
    const std::string kind = elevator ? "trim failed: elevator " : "trim failed: angle of attack ";
    EXPECT_EQ(l.second.rfind(kind, 0), 0u) << l.second;
    EXPECT_NE(l.second.find(elevator ? "beyond its travel of 4 deg" : "outside the data's -5 .. 15 deg"),
              std::string::npos)
        << l.second;
    // The same reason as the trim gave in the diagnostics.
    EXPECT_NE(run.err.find(l.second + "\n"), std::string::npos) << l.second;
  }
  // No table holds a row of a condition that did not trim.
  const size_t tables_end = results.find("\n\tUnidentified and unstable roots");
  for (const std::string& line : lines_of(results.substr(0, tables_end))) {
    double h = 0, mach = 0, tas = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf", &h, &mach, &tas) == 3) {
      EXPECT_EQ(conditions.count({h, tas}), 0u) << line;
    }
  }
}

// Altitudes below 10 m are analysed at 10 m and keep the altitude asked:
// the rows of -1000 m and of 10 m differ only in it, and the results say
// so in one line (which a grid from 10 m up does not carry).
TEST_F(BatchRunTest, AltitudesBelowTenMetresAreAnalysedAtTenMetresAndSaySo) {
  ASSERT_EQ(mkdir((work_ + "/out").c_str(), 0755), 0);
  const RUN low = run_batch({"Low", kLight, "1", Batch(batch_text("-1000 10 1010", "60 60 0", "out/low.txt"))}, work_,
                            home_);
  ASSERT_TRUE(low.ended);
  ASSERT_EQ(low.code, 0) << low.err;
  const std::string results = tarn_test::read_file(work_ + "/out/low.txt");
  const char* kNote = "\n\tAltitudes below 10 m are analysed at 10 m; their rows show the altitude asked\n";
  EXPECT_NE(results.find(kNote), std::string::npos) << results;
  int pairs = 0;
  std::string previous;
  for (const std::string& line : lines_of(results)) {
    double h = 0;
    if (std::sscanf(line.c_str(), "%lf", &h) == 1 && h == -1000.0) {
      previous = line;
      continue;
    }
    if (!previous.empty() && std::sscanf(line.c_str(), "%lf", &h) == 1 && h == 10.0) {
      std::string same = previous;
      same.replace(same.find("-1000.00"), 8, "   10.00");
      EXPECT_EQ(line, same);
      ++pairs;
    }
    previous.clear();
  }
  EXPECT_GE(pairs, 6);  // the mode tables and the trim table

  const RUN high = run_batch({"High", kLight, "1", Batch(batch_text("10 1010 1000", "60 60 0", "out/high.txt"))},
                             work_, home_);
  ASSERT_EQ(high.code, 0) << high.err;
  EXPECT_EQ(tarn_test::read_file(work_ + "/out/high.txt").find("Altitudes below"), std::string::npos);
}

// The Cessna sample over altitudes 1000, 2000 m and airspeeds 60, 65,
// 70 m/s: every mode table of the text results holds the six grid points,
// altitude-major, and nothing but the stability group is written.
TEST_F(BatchRunTest, LightSampleGridEndsWithExitZeroAndOnlyStabilityResults) {
  ASSERT_EQ(mkdir((work_ + "/out").c_str(), 0755), 0);
  const std::string file = Batch(batch_text("1000 2000 1000", "60 70 5", "  out/res.txt   # remark"));
  const RUN run = run_batch({"Light", kLight, "1", file}, work_, home_);
  ASSERT_TRUE(run.ended) << run.err;
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string results = tarn_test::read_file(work_ + "/out/res.txt");
  ASSERT_FALSE(results.empty()) << run.err;

  // Headings of the stability group, in order; the other groups absent.
  const std::vector<std::string> headings = {"TARN Results", "Results for: \"Cessna 182 cruise\"", "STABILITY",
                                             "PHUGOID", "SHORT PERIOD"};
  size_t at = 0;
  for (const std::string& h : headings) {
    const size_t found = results.find(h, at);
    ASSERT_NE(found, std::string::npos) << h << "\n" << results;
    at = found + h.size();
  }
  for (const char* other : {"ENVELOPE", "TURN", "RANGE", "ENDURANCE"}) {
    EXPECT_EQ(results.find(other), std::string::npos) << other;
  }

  // Rows of the phugoid table: H and TAS of the grid (numbers of the
  // analysis itself are not compared).
  const std::vector<std::string> lines = lines_of(results);
  size_t row = 0;
  while (row < lines.size() && lines[row].find("PHUGOID") == std::string::npos) ++row;
  while (row < lines.size() && lines[row].rfind("----", 0) != 0) ++row;  // column heads end with a rule
  ++row;
  const double heights[6] = {1000, 1000, 1000, 2000, 2000, 2000};
  const double speeds[6] = {60, 65, 70, 60, 65, 70};
  for (int i = 0; i < 6; ++i, ++row) {
    ASSERT_LT(row, lines.size());
    double h = 0, mach = 0, tas = 0;
    ASSERT_EQ(std::sscanf(lines[row].c_str(), "%lf %lf %lf", &h, &mach, &tas), 3) << lines[row];
    EXPECT_DOUBLE_EQ(h, heights[i]) << lines[row];
    EXPECT_DOUBLE_EQ(tas, speeds[i]) << lines[row];
  }
  EXPECT_NE(run.err.find("stability results saved to out/res.txt"), std::string::npos) << run.err;
}

// Each failure ends the run with its own code and the reason on the error
// stream: a batch file that cannot be opened with 1 (and only that), one
// that opens but is refused for what it holds with 2.
TEST_F(BatchRunTest, FailuresEndWithTheirOwnExitCodes) {
  ASSERT_EQ(mkdir((work_ + "/out").c_str(), 0755), 0);
  const std::string one_point = batch_text("1000 1000 0", "60 60 0", "out/one.txt");
  const std::string kFolder = "<folder>";  // the batch file argument names a folder
  struct CASE {
    const char* what;
    std::string batch;      // batch file text (empty: no file)
    std::string data;       // data folder argument
    std::string function;   // start function argument
    int code;
    const char* message;    // on the error stream
    const char* not_said;   // never on the error stream (null: no such text)
  };
  const std::vector<CASE> cases = {
      {"missing batch file", "", kLight, "1", 1, "TARN params file open error", nullptr},
      {"batch file is a folder", kFolder, kLight, "1", 1, "not a regular file", nullptr},
      {"nine value lines", "1000 2000 1000\n60 70 5\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\n", kLight, "1", 2,
       "fewer than ten value lines", nullptr},
      {"empty output path", batch_text("1000 2000 1000", "60 70 5", "   # remark only"), kLight, "1", 2,
       "output file name is empty", nullptr},
      {"no altitude", batch_text("3000 1000 1000", "60 70 5", "out/r.txt"), kLight, "1", 2,
       "altitude maximum 1000 is below the minimum 3000", nullptr},
      {"airspeed out of its range", batch_text("1000 1000 0", "60 2000 10", "out/r.txt"), kLight, "1", 2,
       "airspeed maximum 2000 is outside", nullptr},
      {"results folder is a file", batch_text("1000 1000 0", "60 60 0", "run.txt/r.txt"), kLight, "1", 3,
       "could not be saved to run.txt/r.txt", nullptr},
      {"data folder missing", one_point, work_ + "/no_such_aircraft/", "1", 4, "aircraft data cannot be loaded",
       nullptr},
      // Without a display a batch runs start function 1 only; a whole
      // number other than 1 .. 4 posts no command, and nobody could show the
      // Stability tab.
      {"start function 2", one_point, kLight, "2", 5, "start function 2 cannot run", nullptr},
      {"start function 0", one_point, kLight, "0", 5, "TARN batch: start function 0 cannot run in batch mode",
       nullptr},
      {"start function 5", one_point, kLight, "5", 5, "TARN batch: start function 5 cannot run in batch mode",
       nullptr},
      // Text that is no number at all is function 0, which posts no command;
      // without a display nobody could show the Stability tab.
      {"start function not a number", one_point, kLight, "stability", 5,
       "TARN batch: the start function \"stability\" is no number (function 0, no command) and cannot run in "
       "batch mode",
       "is not a whole number"},
      {"start function abc", one_point, kLight, "abc", 5,
       "TARN batch: the start function \"abc\" is no number (function 0, no command) and cannot run in batch mode",
       "stability results saved"},
      // A number followed by other text is never read as another function.
      {"start function 1x", one_point, kLight, "1x", 5, "TARN: the start function \"1x\" is not a whole number",
       nullptr},
      {"start function 1.5", one_point, kLight, "1.5", 5, "TARN: the start function \"1.5\" is not a whole number",
       nullptr},
      {"start function past 2^32", one_point, kLight, "4294967297", 5,
       "TARN: the start function \"4294967297\" is not a whole number within the range of an integer", nullptr},
      // A whole number written with a zero fraction, or with blanks around
      // it, is that function.
      {"start function 1.0", one_point, kLight, "1.0", 0, "TARN batch: stability results saved to", nullptr},
      {"start function with a blank before", one_point, kLight, " 1", 0, "TARN batch: stability results saved to",
       nullptr},
      {"start function with a blank after", one_point, kLight, "1 ", 0, "TARN batch: stability results saved to",
       nullptr},
      // An empty argument names no function, never a "0" nobody typed.
      {"start function empty", one_point, kLight, "", 5, "TARN batch: no start function was given",
       "start function 0"},
  };
  for (const CASE& c : cases) {
    const std::string file = c.batch.empty() ? work_ + "/absent.txt" : c.batch == kFolder ? work_ + "/out" : Batch(c.batch);
    const RUN run = run_batch({"Failing", c.data, c.function, file}, work_, home_);
    ASSERT_TRUE(run.ended) << c.what;
    EXPECT_EQ(run.code, c.code) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
    if (c.not_said) {
      EXPECT_EQ(run.err.find(c.not_said), std::string::npos) << c.what << "\n" << run.err;
    }
  }
  // A file the user may not read, where the user is not root (root reads
  // it all the same).
  if (geteuid() != 0) {
    const std::string file = Batch(one_point);
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    const RUN run = run_batch({"Failing", kLight, "1", file}, work_, home_);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
  }
}

}  // namespace
