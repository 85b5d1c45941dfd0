// Replays every input the fuzzers once failed on (fuzz/regressions/<target>/)
// through the same target code, under the test build's AddressSanitizer and
// UndefinedBehaviorSanitizer: each must finish cleanly and give the verdict
// its file name starts with ("read-": the reader accepts it, "refused-": the
// reader refuses it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct INPUT {
  std::string name;
  std::vector<uint8_t> bytes;
  bool accepted;  // the verdict the name gives
};

// The committed inputs of one target, in name order.
std::vector<INPUT> inputs_of(const std::string& target) {
  std::vector<INPUT> inputs;
  const fs::path dir = fs::path(TARN_SOURCE_DIR) / "fuzz" / "regressions" / target;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "README.md") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    INPUT input{name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                name.rfind("read-", 0) == 0};
    EXPECT_TRUE(input.accepted || name.rfind("refused-", 0) == 0)
        << name << ": a regression input is named read-... or refused-...";
    inputs.push_back(std::move(input));
  }
  std::sort(inputs.begin(), inputs.end(),
            [](const INPUT& a, const INPUT& b) { return a.name < b.name; });
  return inputs;
}

// Runs every input of target through run and checks its verdict.
template <class RUN>
void replay(const std::string& target, RUN run) {
  const std::vector<INPUT> inputs = inputs_of(target);
  EXPECT_FALSE(inputs.empty()) << "no inputs for " << target;
  for (const INPUT& input : inputs) {
    SCOPED_TRACE(target + "/" + input.name);
    // Named before the run: a sanitizer report goes into the captured error
    // stream, and this line tells which input it was.
    std::printf("replaying %s/%s\n", target.c_str(), input.name.c_str());
    std::fflush(stdout);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int verdict = run(input.bytes.data(), input.bytes.size());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(verdict == 0, input.accepted) << "verdict " << verdict << "\n" << err;
  }
}

std::string type1_folder() { return tarn_test::fixture("aircraft_data/folders/type1"); }

TEST(FuzzRegressions, TableFiles) {
  const std::string dir = tarn_test::make_temp_dir("replay_table");
  replay("table_file", [&](const uint8_t* d, size_t n) { return tarn_fuzz::table_file(d, n, dir); });
}

TEST(FuzzRegressions, TextFolders) {
  const std::string dir = tarn_test::make_temp_dir("replay_folder");
  replay("text_folder", [&](const uint8_t* d, size_t n) {
    return tarn_fuzz::text_folder(d, n, dir, type1_folder());
  });
}

TEST(FuzzRegressions, XmlAircraftFiles) {
  const std::string dir = tarn_test::make_temp_dir("replay_xml");
  replay("xml_aircraft", [&](const uint8_t* d, size_t n) { return tarn_fuzz::xml_aircraft(d, n, dir); });
}

TEST(FuzzRegressions, ConfigurationFiles) {
  const std::string dir = tarn_test::make_temp_dir("replay_config");
  testing::internal::CaptureStderr();
  auto aircraft = std::make_unique<TARN_DATA>();
  const int loaded = aircraft->ReadTxt((type1_folder() + "/").c_str());
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(loaded, 0);
  replay("configuration", [&](const uint8_t* d, size_t n) {
    return tarn_fuzz::configuration(d, n, dir, *aircraft);
  });
}

TEST(FuzzRegressions, PerformanceFiles) {
  const std::string dir = tarn_test::make_temp_dir("replay_perf");
  replay("performance_file",
         [&](const uint8_t* d, size_t n) { return tarn_fuzz::performance_file(d, n, dir); });
}

TEST(FuzzRegressions, SurfaceGrids) {
  const std::string dir = tarn_test::make_temp_dir("replay_grid");
  replay("surface_grid", [&](const uint8_t* d, size_t n) { return tarn_fuzz::surface_grid(d, n, dir); });
}

TEST(FuzzRegressions, FlightRecords) {
  const std::string dir = tarn_test::make_temp_dir("replay_flight");
  replay("flight_record", [&](const uint8_t* d, size_t n) { return tarn_fuzz::flight_record(d, n, dir); });
}

}  // namespace
