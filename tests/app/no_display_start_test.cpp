// Both programs started where DISPLAY names a display that does not exist
// (or where it is not set, for a start that needs windows): one line on the
// error stream they were started with, naming the display and what to do,
// and the exit code the README gives (5). A batch run is not such a start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

extern char** environ;

namespace {

struct ENDED {
  int code = -1;  // exit code; -1 when the program did not exit by itself
  std::string terminal;
};

// Runs program with args, HOME a fresh folder, DISPLAY := display (unset
// when empty), and its error stream in a file.
ENDED run(const std::string& program, const std::vector<std::string>& args, const std::string& display) {
  const std::string home = tarn_test::make_temp_dir("no_display");
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("HOME=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0) continue;
    env_text.push_back(v);
  }
  env_text.push_back("HOME=" + home);
  env_text.push_back("ASAN_OPTIONS=detect_leaks=0");
  if (!display.empty()) env_text.push_back("DISPLAY=" + display);
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (std::string& s : argv_text) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  for (std::string& s : env_text) envp.push_back(&s[0]);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
  const std::string err = home + "/terminal.txt";
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ENDED ended;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return ended;
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) ended.code = WEXITSTATUS(status);
  ended.terminal = tarn_test::read_file(err);
  return ended;
}

// A display number that no server on this machine serves.
std::string missing_display() {
  for (int n = 987; n < 1100; ++n) {
    struct stat st;
    if (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) != 0) return ":" + std::to_string(n);
  }
  return ":1099";
}

struct START {
  const char* name;
  const char* program;  // below the build's app folder
  std::vector<std::string> args;
  bool display_set;     // DISPLAY names a missing display (else it is unset)
  const char* advice;   // part of the line that says what to do
};

class NoDisplayStart : public testing::TestWithParam<START> {};

TEST_P(NoDisplayStart, SaysSoInOneLineAndExitsWithTheDocumentedCode) {
  const START& s = GetParam();
  const std::string display = s.display_set ? missing_display() : "";
  const std::string data = std::string(TARN_SOURCE_DIR) + "/data/light/";
  std::vector<std::string> args;
  for (const std::string& a : s.args) args.push_back(a == "DATA" ? data : a);
  const ENDED e = run(std::string(TARN_BINARY_DIR) + "/app/" + s.program, args, display);
  EXPECT_EQ(e.code, 5) << e.terminal;
  EXPECT_EQ(std::count(e.terminal.begin(), e.terminal.end(), '\n'), 1) << e.terminal;
  ASSERT_FALSE(e.terminal.empty());
  EXPECT_EQ(e.terminal.back(), '\n');
  EXPECT_EQ(e.terminal.rfind(std::string(s.program) + ": ", 0), 0u) << e.terminal;
  if (s.display_set)
    EXPECT_NE(e.terminal.find("\"" + display + "\""), std::string::npos) << e.terminal;
  else
    EXPECT_NE(e.terminal.find("DISPLAY is not set"), std::string::npos) << e.terminal;
  EXPECT_NE(e.terminal.find("start an X server"), std::string::npos) << e.terminal;
  EXPECT_NE(e.terminal.find(s.advice), std::string::npos) << e.terminal;
}

const START kStarts[] = {
    {"TarnWithoutArguments", "TARN", {}, true, "unset DISPLAY"},
    {"TarnRunSimulation", "TARN", {"Light sample", "DATA", "2"}, true, "unset DISPLAY"},
    {"TarnDisplayUnset", "TARN", {"Light sample", "DATA", "2"}, false, "batch parameter file"},
    {"Performance", "Performance", {}, true, "no run without a display"},
    {"PerformanceWithData", "Performance", {std::string(TARN_SOURCE_DIR) + "/data/perf/light.txt"}, true,
     "no run without a display"},
};

// A batch run needs no display: one named by a stale DISPLAY is passed by,
// and the run ends with 0 and its results as it does without DISPLAY.
TEST(NoDisplayBatch, ADisplayThatCannotBeOpenedDoesNotStopTheRun) {
  const std::string work = tarn_test::make_temp_dir("no_display_batch");
  const std::string batch = work + "/run.txt";
  const std::string output = work + "/stability.txt";
  ASSERT_TRUE(tarn_test::write_file(batch, "1000 1000 0\n150 200 50\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\n" + output + "\n"));
  const std::string data = std::string(TARN_SOURCE_DIR) + "/data/f16/";
  const ENDED e = run(std::string(TARN_BINARY_DIR) + "/app/TARN", {"F-16 sample", data, "1", batch}, missing_display());
  EXPECT_EQ(e.code, 0) << e.terminal;
  EXPECT_EQ(e.terminal.find("cannot open the display"), std::string::npos) << e.terminal;
  EXPECT_NE(e.terminal.find("TARN batch: stability results saved to " + output), std::string::npos) << e.terminal;
  const std::string results = tarn_test::read_file(output);
  EXPECT_NE(results.find("STABILITY"), std::string::npos) << results;
  // The phugoid row of each airspeed of the grid (altitude, Mach, TAS).
  for (const char* tas : {"    150.0 ", "    200.0 "}) {
    const size_t row = results.find(tas, results.find("PHUGOID"));
    ASSERT_NE(row, std::string::npos) << tas << results;
    EXPECT_NE(results.rfind("1000.00", row), std::string::npos);
  }
}

// A start function that is not a whole number is named first, whatever the
// display: one line naming the argument, exit 5, no line about the display.
TEST(NoDisplayStartFunction, ANonNumberIsNamedBeforeTheDisplay) {
  const std::string data = std::string(TARN_SOURCE_DIR) + "/data/light/";
  for (const bool display_set : {false, true}) {
    SCOPED_TRACE(display_set ? "DISPLAY names a missing display" : "DISPLAY unset");
    const ENDED e = run(std::string(TARN_BINARY_DIR) + "/app/TARN", {"Light sample", data, "1x"},
                        display_set ? missing_display() : "");
    EXPECT_EQ(e.code, 5) << e.terminal;
    EXPECT_EQ(std::count(e.terminal.begin(), e.terminal.end(), '\n'), 1) << e.terminal;
    EXPECT_NE(e.terminal.find("TARN: the start function \"1x\" is not a whole number"), std::string::npos)
        << e.terminal;
    EXPECT_EQ(e.terminal.find("DISPLAY"), std::string::npos) << e.terminal;
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, NoDisplayStart, testing::ValuesIn(kStarts),
                         [](const testing::TestParamInfo<START>& info) { return std::string(info.param.name); });

}  // namespace
