// A batch run above the F-16's ceiling: the conditions that cannot be
// flown level say so, and the thrust they name is the one the engine model
// uses - never below zero, however far the thrust table is extrapolated
// beyond its last altitude.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <string>

#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

TEST(BatchThrust, LevelFlightVerdictsAboveTheCeilingNameAThrustOfZeroOrAbove) {
  const std::string home = tarn_test::make_temp_dir("thrust_home");
  const std::string work = tarn_test::make_temp_dir("thrust_work");
  ASSERT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
  const std::string batch = work + "/run.txt";
  // 25,000 m (the F-16's theoretical ceiling is about 16 km), 150 to 350 m/s.
  ASSERT_TRUE(tarn_test::write_file(
      batch, "# above the ceiling\n25000 25000 1000\n150 350 50\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n"));
  const tarn_batch_test::RUN run = tarn_batch_test::run_batch({"F16", kF16, "1", batch}, work, home);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0) << run.terminal;
  const std::string results = tarn_test::read_file(work + "/out/res.txt");
  const std::regex verdict("level flight not possible: needs ([0-9]+) N, the engine gives (-?[0-9]+) N");
  int verdicts = 0;
  for (const std::string& text : {results, run.err}) {
    for (std::sregex_iterator m(text.begin(), text.end(), verdict), end; m != end; ++m) {
      ++verdicts;
      EXPECT_GE(std::stol((*m)[2].str()), 0) << (*m)[0].str();
      EXPECT_GT(std::stol((*m)[1].str()), std::stol((*m)[2].str())) << (*m)[0].str();
    }
  }
  // At least one condition of the results file says so (and its line in
  // the diagnostics).
  EXPECT_GE(verdicts, 2) << results;
}

}  // namespace
