// A batch run on a display: nothing waits on a window either. The alert of
// a missing data folder and the load failure are printed, and the run ends
// with its exit code; a good run ends with 0 and its results file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/app/batch_process.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace {

using tarn_batch_test::RUN;
using tarn_batch_test::run_batch;

class BatchOnDisplayTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    home_ = tarn_test::make_temp_dir("batch_display_home");
    work_ = tarn_test::make_temp_dir("batch_display_work");
  }
  std::string Batch(const std::string& output) {
    const std::string path = work_ + "/run.txt";
    EXPECT_TRUE(tarn_test::write_file(path, "1000 1000 0\n60 65 5\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\n" + output + "\n"));
    return path;
  }
  std::string home_, work_;
};

TEST_F(BatchOnDisplayTest, AlertsArePrintedAndTheRunEndsByItself) {
  const std::string missing = work_ + "/no_such_aircraft/";
  const RUN failed = run_batch({"Display", missing, "1", Batch("out/r.txt")}, work_, home_, true, 120);
  ASSERT_TRUE(failed.ended) << failed.err;
  EXPECT_EQ(failed.code, 4) << failed.err;
  // The start-up alert went to the error stream instead of a window.
  EXPECT_NE(failed.err.find("data path " + missing + " does not exist !!!"), std::string::npos) << failed.err;

  const RUN good = run_batch({"Display", std::string(TARN_SOURCE_DIR) + "/data/light/", "1", Batch("out/r.txt")},
                             work_, home_, true, 120);
  ASSERT_TRUE(good.ended) << good.err;
  EXPECT_EQ(good.code, 0) << good.err;
  EXPECT_NE(tarn_test::read_file(work_ + "/out/r.txt").find("STABILITY"), std::string::npos);
}

}  // namespace
