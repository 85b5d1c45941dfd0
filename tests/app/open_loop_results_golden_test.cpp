// The open-loop stability results of both samples over wide grids, run as
// the program TARN in a batch without a display, against results files
// recorded from an earlier build (tests/fixtures/golden/*_open_loop_
// stability.txt): the F-16 at 0 .. 12000 m and 100 .. 350 m/s (338
// conditions) and the light aircraft at 0 .. 4000 m and 30 .. 90 m/s (279
// conditions, 13 of which do not trim). The closed-loop recognition and its
// lists of roots must leave these byte for byte as they are; only the line
// with the time of writing is not compared, and a printed number may differ
// by one unit in its last digit (a rounding flip of another compiler).
//
// To record the files anew (only when the open-loop results are meant to
// change): TARN_RECORD_GOLDEN=1 ctest -R OpenLoopResultsGolden.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

namespace {

struct GOLDEN_GRID {
  const char* name;      // golden file stem
  const char* aircraft;  // sample data folder
  const char* altitudes;
  const char* airspeeds;
};
void PrintTo(const GOLDEN_GRID& g, std::ostream* os) { *os << g.name; }

std::string golden_path(const GOLDEN_GRID& g) {
  return std::string(TARN_SOURCE_DIR) + "/tests/fixtures/golden/" + g.name + "_open_loop_stability.txt";
}

// The line that says when the file was written, replaced in both texts.
std::string without_time(const std::string& text) {
  const std::string key = "\tCreated at: ";
  const size_t at = text.find(key);
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at);
  return text.substr(0, at + key.size()) + "(not compared)" + text.substr(end);
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by)) out.push_back(part);
  return out;
}

// Two words agree when equal, or when both are numbers printed with the
// same decimals that differ by at most one unit of the last one.
bool same_word(const std::string& a, const std::string& b) {
  if (a == b) return true;
  char* end_a = nullptr;
  char* end_b = nullptr;
  const double x = std::strtod(a.c_str(), &end_a);
  const double y = std::strtod(b.c_str(), &end_b);
  if (*end_a != '\0' || *end_b != '\0' || a.empty() || b.empty()) return false;
  const size_t dot_a = a.find('.'), dot_b = b.find('.');
  const size_t decimals_a = dot_a == std::string::npos ? 0 : a.size() - dot_a - 1;
  const size_t decimals_b = dot_b == std::string::npos ? 0 : b.size() - dot_b - 1;
  if (decimals_a != decimals_b) return false;
  return std::fabs(x - y) <= 1.01 * std::pow(10.0, -static_cast<double>(decimals_a));
}

// The first line where the texts differ (beyond a rounding flip), or "".
std::string first_difference(const std::string& got, const std::string& want) {
  const std::vector<std::string> g = split(got, '\n'), w = split(want, '\n');
  if (g.size() != w.size())
    return "line count " + std::to_string(g.size()) + " instead of " + std::to_string(w.size());
  for (size_t i = 0; i < g.size(); ++i) {
    if (g[i] == w[i]) continue;
    std::istringstream gi(g[i]), wi(w[i]);
    std::vector<std::string> gw, ww;
    for (std::string s; gi >> s;) gw.push_back(s);
    for (std::string s; wi >> s;) ww.push_back(s);
    bool same = gw.size() == ww.size();
    for (size_t k = 0; same && k < gw.size(); ++k) same = same_word(gw[k], ww[k]);
    if (!same) return "line " + std::to_string(i + 1) + ":\n" + g[i] + "\ninstead of\n" + w[i];
  }
  return "";
}

class OpenLoopResultsGolden : public testing::TestWithParam<GOLDEN_GRID> {};

TEST_P(OpenLoopResultsGolden, BatchResultsAreAsRecorded) {
  const GOLDEN_GRID& g = GetParam();
  const std::string home = tarn_test::make_temp_dir("golden_home");
  const std::string work = tarn_test::make_temp_dir("golden_work");
  ASSERT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
  const std::string batch = std::string("# open-loop grid of a golden test\n") + g.altitudes + "\n" + g.airspeeds +
                            "\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n";
  ASSERT_TRUE(tarn_test::write_file(work + "/run.txt", batch));
  const tarn_batch_test::RUN run = tarn_batch_test::run_batch(
      {"Golden", std::string(TARN_SOURCE_DIR) + "/data/" + g.aircraft + "/", "1", work + "/run.txt"}, work, home);
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string got = without_time(tarn_test::read_file(work + "/out/res.txt"));
  ASSERT_FALSE(got.empty());
  if (std::getenv("TARN_RECORD_GOLDEN")) {
    ASSERT_TRUE(tarn_test::write_file(golden_path(g), got));
    return;
  }
  const std::string want = tarn_test::read_file(golden_path(g));
  ASSERT_FALSE(want.empty()) << golden_path(g);
  EXPECT_EQ(first_difference(got, want), "");
}

INSTANTIATE_TEST_SUITE_P(Samples, OpenLoopResultsGolden,
                         testing::Values(GOLDEN_GRID{"f16", "f16", "0 12000 1000", "100 350 10"},
                                         GOLDEN_GRID{"light", "light", "0 4000 500", "30 90 2"}),
                         [](const testing::TestParamInfo<GOLDEN_GRID>& info) { return std::string(info.param.name); });

}  // namespace
