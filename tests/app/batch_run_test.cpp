// Unattended batch runs of the program TARN as a user starts them without
// a display: child processes with a temporary HOME and working folder and
// DISPLAY unset. A run ends by itself with its exit code (never the
// toolkit's 1 of a display that cannot be opened) and writes only the
// stability results.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

// Each failure ends the run with its own code, the reason on the error
// stream, and never with 1.
TEST_F(BatchRunTest, FailuresEndWithTheirOwnExitCodes) {
  ASSERT_EQ(mkdir((work_ + "/out").c_str(), 0755), 0);
  const std::string one_point = batch_text("1000 1000 0", "60 60 0", "out/one.txt");
  struct CASE {
    const char* what;
    std::string batch;      // batch file text (empty: no file)
    std::string data;       // data folder argument
    std::string function;   // start function argument
    int code;
    const char* message;    // on the error stream
  };
  const std::vector<CASE> cases = {
      {"missing batch file", "", kLight, "1", 2, "TARN params file open error"},
      {"nine value lines", "1000 2000 1000\n60 70 5\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\n", kLight, "1", 2,
       "fewer than ten value lines"},
      {"empty output path", batch_text("1000 2000 1000", "60 70 5", "   # remark only"), kLight, "1", 2,
       "output file name is empty"},
      {"no altitude", batch_text("3000 1000 1000", "60 70 5", "out/r.txt"), kLight, "1", 2,
       "altitude maximum 1000 is below the minimum 3000"},
      {"results folder is a file", batch_text("1000 1000 0", "60 60 0", "run.txt/r.txt"), kLight, "1", 3,
       "could not be saved to run.txt/r.txt"},
      {"data folder missing", one_point, work_ + "/no_such_aircraft/", "1", 4, "aircraft data cannot be loaded"},
      {"start function 2", one_point, kLight, "2", 5, "start function 2 cannot run"},
      {"start function not a number", one_point, kLight, "stability", 5, "start function 0 cannot run"},
  };
  for (const CASE& c : cases) {
    const std::string file = c.batch.empty() ? work_ + "/absent.txt" : Batch(c.batch);
    const RUN run = run_batch({"Failing", c.data, c.function, file}, work_, home_);
    ASSERT_TRUE(run.ended) << c.what;
    EXPECT_EQ(run.code, c.code) << c.what << "\n" << run.err;
    EXPECT_NE(run.code, 1) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
  }
}

}  // namespace
