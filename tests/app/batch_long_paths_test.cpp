// Batch runs whose data folder, batch file and results lie under long
// paths (beyond 255 characters): each is used as given, or refused with its
// length and the limit, and a data folder that cannot be used never lets
// the configured aircraft (here the F-16) be analysed in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

using tarn_batch_test::RUN;
using tarn_batch_test::last_line;
using tarn_batch_test::run_batch;

const std::string kSource = std::string(TARN_SOURCE_DIR) + "/data/";

std::string batch_text(const std::string& output) {
  return "# one condition\n1000 1000 0\n60 60 0\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\n" + output + "\n";
}

// The results without their "Created at:" line.
std::string without_date(const std::string& results) {
  std::istringstream in(results);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("Created at:") == std::string::npos) kept += line + "\n";
  return kept;
}

// A folder below base whose path has exactly `length` characters with its
// closing '/', made of parts of at most 100 characters; created.
std::string folder_of_length(const std::string& base, size_t length) {
  std::string folder = base;
  while (folder.size() + 1 < length) {
    const size_t part = std::min<size_t>(100, length - folder.size() - 2);
    folder += "/" + std::string(part == 0 ? 1 : part, 'p');
  }
  folder += "/";
  fs::create_directories(folder);
  return folder;
}

class BatchLongPaths : public testing::Test {
 protected:
  void SetUp() override {
    home_ = tarn_test::make_temp_dir("long_home");
    work_ = fs::canonical(tarn_test::make_temp_dir("long_work")).string();
    // The configured data folder holds the F-16, as a first start leaves it.
    fs::create_directories(home_ + "/TARNprojects/data");
    fs::create_directories(home_ + "/TARNprojects/out");
    fs::copy(kSource + "f16", home_ + "/TARNprojects/data/f16", fs::copy_options::recursive);
    fs::create_directories(work_ + "/out");
  }
  // The light sample copied into folder (which ends with '/').
  static void CopyLight(const std::string& folder) {
    fs::copy(kSource + "light", folder, fs::copy_options::recursive);
  }
  std::string home_, work_;
};

// The stability results of the light sample in the usual place: what every
// run on a copy of it must give.
std::string reference_results(const std::string& home, const std::string& work) {
  EXPECT_TRUE(tarn_test::write_file(work + "/reference.txt", batch_text("out/reference.txt")));
  const RUN run = run_batch({"Light", kSource + "light/", "1", work + "/reference.txt"}, work, home);
  EXPECT_EQ(run.code, 0) << run.err;
  return tarn_test::read_file(work + "/out/reference.txt");
}

TEST_F(BatchLongPaths, DataFolderBeyondItsFieldIsRefusedWithItsLengthNeverReplaced) {
  const std::string folder = folder_of_length(work_ + "/long", 266);
  ASSERT_EQ(folder.size(), 266u);
  CopyLight(folder);
  ASSERT_TRUE(tarn_test::write_file(work_ + "/run.txt", batch_text("out/res.txt")));
  const RUN run = run_batch({"Light", folder, "1", work_ + "/run.txt"}, work_, home_);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 4) << run.err;
  const std::string line = last_line(run.terminal);
  EXPECT_NE(line.find("the aircraft data cannot be loaded: data path " + folder), std::string::npos) << line;
  EXPECT_NE(line.find("is 266 bytes long; it may have at most 255 bytes"), std::string::npos) << line;
  EXPECT_EQ(run.err.find("does not exist"), std::string::npos) << "the folder exists:\n" << run.err;
  // No results at all, in particular not the configured F-16's.
  EXPECT_FALSE(fs::exists(work_ + "/out/res.txt"));
}

TEST_F(BatchLongPaths, FolderFileAndResultsUnderLongPathsAreUsedAsGiven) {
  const std::string reference = reference_results(home_, work_);
  ASSERT_FALSE(reference.empty());

  // A data folder that fits its field (255 characters) while the names of
  // its tables do not fit the old 259-character name limit; a batch file
  // and results more than 300 characters deep.
  const std::string data = folder_of_length(work_ + "/d", 255);
  ASSERT_EQ(data.size(), 255u);
  CopyLight(data);
  ASSERT_GT((data + "aero/aero.txt").size(), 259u);
  const std::string deep = folder_of_length(work_ + "/b", 320);
  const std::string results = deep + "results.txt";
  const std::string batch = deep + "run.txt";
  ASSERT_TRUE(tarn_test::write_file(batch, batch_text(results)));
  const RUN run = run_batch({"Light", data, "1", batch}, work_, home_);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(last_line(run.terminal).find("stability results saved to " + results), std::string::npos)
      << run.terminal;
  // The light aircraft's results, figure for figure (the time of writing
  // apart).
  EXPECT_EQ(without_date(tarn_test::read_file(results)), without_date(reference));
  EXPECT_NE(reference.find("Results for: \"Cessna 182 cruise\""), std::string::npos);
}

// A results name near the system's limit (4090 bytes, its last part
// shorter than the temporary file's name) is written as given; so is an
// empty data folder argument, which analyses the configured aircraft (here
// the F-16) and says so in one line before the exit line.
TEST_F(BatchLongPaths, ResultsNameNearTheLimitAndAnEmptyDataFolderArgument) {
  std::string folder = work_ + "/out";
  while (folder.size() < 4084) {
    // Parts of at most 99 characters; never a last one of none.
    const size_t left = 4084 - folder.size();
    const size_t part = left <= 100 ? left - 1 : left == 101 ? 98 : 99;
    folder += "/" + std::string(part, 'r');
  }
  ASSERT_TRUE(fs::create_directories(folder));
  const std::string output = folder + "/r.txt";
  ASSERT_EQ(output.size(), 4090u);
  ASSERT_TRUE(tarn_test::write_file(work_ + "/run.txt", batch_text(output)));
  const RUN run = run_batch({"F-16", "", "1", work_ + "/run.txt"}, work_, home_);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0) << run.terminal;
  EXPECT_NE(last_line(run.terminal).find("stability results saved to " + output), std::string::npos)
      << run.terminal;
  const std::string configured = home_ + "/TARNprojects/data/f16/";
  const std::string said =
      "TARN batch: the data folder argument is empty: the configured data folder " + configured + " is analysed\n";
  EXPECT_EQ(run.terminal.rfind(said, 0), 0u) << run.terminal;
  const std::string results = tarn_test::read_file(output);
  EXPECT_NE(results.find("STABILITY"), std::string::npos) << results.substr(0, 400);
  EXPECT_EQ(results.find("Cessna"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"r.txt"});
}

TEST_F(BatchLongPaths, ResultsPathBeyondTheSystemsLimitIsRefusedWithItsLength) {
  // 4096 characters: one more than the system takes, within the batch
  // file's line length.
  std::string output = work_ + "/out";
  while (output.size() < 4096 - 100) output += "/" + std::string(99, 'r');
  output += "/" + std::string(4096 - output.size() - 1, 't');
  ASSERT_EQ(output.size(), 4096u);
  ASSERT_TRUE(tarn_test::write_file(work_ + "/run.txt", batch_text(output)));
  const RUN run = run_batch({"Light", kSource + "light/", "1", work_ + "/run.txt"}, work_, home_);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 2) << run.err;
  const std::string line = last_line(run.terminal);
  EXPECT_NE(line.find("the output file name is " + std::to_string(output.size()) +
                      " bytes long; it may have at most 4095 bytes"),
            std::string::npos)
      << line;
}

}  // namespace
