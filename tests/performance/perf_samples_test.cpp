// The sample performance data files in data/perf/: exactly what the sample
// aircraft give through the performance data file's writer, and usable by
// the Performance program.
#include "performance/perf_samples.h"

#include <gtest/gtest.h>

#include <string>

#include "performance/perf_data.h"
#include "tests/support/test_support.h"

namespace {

const std::string kData = std::string(TARN_SOURCE_DIR) + "/data/";

TEST(PerfSamples, CommittedFilesAreTheWritersOutput) {
  const std::string out = tarn_test::make_temp_dir("perf_samples") + "/";
  for (const PERF_SAMPLE& s : kPerfSamples) {
    testing::internal::CaptureStderr();
    const int r = write_perf_sample(kData + s.aircraft, s, out + s.file);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(r, 0) << s.aircraft << "\n" << err;
    const std::string made = tarn_test::read_file(out + s.file);
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(made == tarn_test::read_file(kData + "perf/" + s.file))
        << s.file << " differs from what make_perf_samples writes";
  }
}

TEST(PerfSamples, FilesLoadAsUsableData) {
  struct CASE {
    const char* file;
    int plant;
  } cases[] = {{"f16.txt", PERF_DATA_BASE::PLANT_JET}, {"light.txt", PERF_DATA_BASE::PLANT_PROPELLER}};
  for (const CASE& c : cases) {
    PERF_DATA data;
    testing::internal::CaptureStderr();
    const int r = data.Read((kData + "perf/" + c.file).c_str());
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(r, 0) << c.file;
    EXPECT_EQ(data.iUsable, 1) << c.file << ": " << data.cLoadError;
    EXPECT_EQ(data.iPlantType, c.plant) << c.file;
    EXPECT_GT(data.dMTOW, data.dMFuel) << c.file;
    EXPECT_GT(data.dMFuel, 0) << c.file;
    EXPECT_GT(data.SFC(0.7), 0) << c.file;
    EXPECT_GT(data.AvailablePower(0, 50), 0) << c.file;
  }
}

}  // namespace
