// Starting programs from argument vectors, waiting, reaping, process tests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/platform/clock.h"
#include "foundation/platform/process.h"
#include "tests/support/test_support.h"

namespace {

// True when stat succeeds, which lets a test see whether a file that only argument text mentioned
// was ever created.
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Child processes of this thread as the kernel lists them (zombies included).
std::set<int> children() {
  // The main thread's task id equals the process id, so this lists the main thread's children; if
  // the file cannot be read the stream fails and the set comes back empty.
  std::ifstream in("/proc/self/task/" + std::to_string(getpid()) + "/children");
  std::set<int> out;
  int pid = 0;
  while (in >> pid) out.insert(pid);
  return out;
}

// Runs `body` with the started programs' standard output sent to `path`.
template <class F>
void with_child_stdout(const std::string& path, F body) {
  // O_CLOEXEC stops this descriptor itself from being inherited across exec; the test later reads
  // the file to see what the started program printed.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Inside this void helper a failed ASSERT returns only from the helper, so body never runs.
  ASSERT_GE(fd, 0);
  set_child_output_fds(fd, -1);
  body();
  // Passing -1 for both afterwards undoes the redirection, so children in later tests do not write
  // into this file.
  set_child_output_fds(-1, -1);
  close(fd);
}

// Counts calls to the idle callback; each test resets it to 0 before a run.
int g_idle_calls = 0;
void count_idle() { ++g_idle_calls; }

}  // namespace

TEST(CommandLine, BuiltFromPathAndQuotedArguments) {
  const char* args[] = {"a b", "c"};
  char buf[64];
  // The path is written unquoted and each argument is wrapped in double quotes, joined by single
  // spaces.
  const int len = build_command_line(buf, sizeof buf, "/opt/tarn/Performance", 2, args);
  EXPECT_STREQ(buf, "/opt/tarn/Performance \"a b\" \"c\"");
  EXPECT_EQ(len, static_cast<int>(std::string(buf).size()));

  char small[8];
  // Like snprintf, the call returns the full length even when the buffer is too small: 8 bytes
  // hold 7 characters and the terminator.
  EXPECT_EQ(build_command_line(small, sizeof small, "/opt/tarn/Performance", 2, args), len);
  EXPECT_STREQ(small, "/opt/ta");
}

TEST(CommandLine, SplitFollowsTheWindowsRuntimeRules) {
  struct Case {
    const char* line;
    std::vector<std::string> argv;
  };
  // Backslashes matter only before a quote: 2n backslashes and a quote give n backslashes and
  // toggle quoting, while 2n+1 give n backslashes and a literal quote. Empty or all-blank lines
  // give no arguments.
  const Case cases[] = {
      {"prog", {"prog"}},
      {"  prog  a\tb  ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
      {"prog \"a b\" \"c\"", {"prog", "a b", "c"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"\" x", {"prog", "", "x"}},
      {"prog a\\\\b", {"prog", "a\\\\b"}},          // backslashes alone are kept
      {"prog a\\\"b", {"prog", "a\"b"}},            // \"  -> literal quote
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},    // \\" -> one backslash, quote opens
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},      // \\\" -> backslash and quote
      {"prog \"a\"\"b\"", {"prog", "a\"b"}},        // "" inside quotes -> quote
      {"prog \"dir\\\\\"", {"prog", "dir\\"}},       // trailing backslash before quote
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_command_line(c.line), c.argv) << c.line;
}

// Round trip: every argument returns intact, including the empty one and shell metacharacters.
TEST(CommandLine, SplittingABuiltLineGivesTheArgumentsBack) {
  const char* args[] = {"my file.txt", "x;y", "$(id)", ""};
  char buf[256];
  build_command_line(buf, sizeof buf, "/bin/prog", 4, args);
  const std::vector<std::string> expect = {"/bin/prog", "my file.txt", "x;y", "$(id)", ""};
  EXPECT_EQ(split_command_line(buf), expect);
}

TEST(RunProgram, ArgumentsArriveVerbatimWithoutAShell) {
  const std::string dir = tarn_test::make_temp_dir("spawn");
  const std::string out = dir + "/out.txt";
  const std::string trap1 = dir + "/semicolon";
  const std::string trap2 = dir + "/subst";
  const std::string a3 = "; touch " + trap1;
  const std::string a4 = "$(touch " + trap2 + ")";
  // The printf program applies the format once per remaining argument, giving eight lines; if a
  // shell had run the line, the ; or $( ) text would have created the trap files.
  const char* args[] = {"[%s]\\n", "two words", "quote\"inside", a3.c_str(), a4.c_str(),
                        "back\\slash", "", "'single'", "*"};
  int rc = 0;
  with_child_stdout(out, [&] { rc = run_program_args("/usr/bin/printf", 9, args, 1, 0, 0, nullptr); });
  // A return of 1 means the program was started; the fourth argument 1 waits for it before the
  // output file is read.
  EXPECT_EQ(rc, 1);
  const std::string expect = "[two words]\n[quote\"inside]\n[" + a3 + "]\n[" + a4 +
                             "]\n[back\\slash]\n[]\n['single']\n[*]\n";
  EXPECT_EQ(tarn_test::read_file(out), expect);
  EXPECT_FALSE(exists(trap1));
  EXPECT_FALSE(exists(trap2));
}

TEST(RunProgram, CommandLineTextIsSplitNotInterpreted) {
  const std::string dir = tarn_test::make_temp_dir("cmdline");
  const std::string out = dir + "/out.txt";
  // Split by the same rules as split_command_line: c;d stays one argument and x\"y becomes x"y.
  std::string line = "printf \"<%s>\\n\" \"a b\" c;d \"$(touch " + dir + "/trap)\" x\\\"y";
  std::vector<char> writable(line.begin(), line.end());
  writable.push_back('\0');
  int rc = 0;
  with_child_stdout(out, [&] { rc = run_program(writable.data(), 1, 0, 0, nullptr); });
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(tarn_test::read_file(out),
            "<a b>\n<c;d>\n<$(touch " + dir + "/trap)>\n<x\"y>\n");
  EXPECT_FALSE(exists(dir + "/trap"));
  EXPECT_EQ(std::string(writable.data()), line);  // the caller's text is unchanged
}

TEST(RunProgram, AMissingProgramIsNotStarted) {
  const char* args[] = {"x"};
  // Every start that fails returns 0: a missing absolute path, a name not found on PATH, a null
  // path and a blank or null line.
  EXPECT_EQ(run_program_args("/nonexistent/tarn_no_such_program", 1, args, 0, 0, 0, nullptr), 0);
  g_idle_calls = 0;
  EXPECT_EQ(run_program_args("tarn_no_such_program_on_path", 1, args, 1, 0, 1, count_idle), 0);
  // When starting fails the idle callback is never called, even with the idle flag set.
  EXPECT_EQ(g_idle_calls, 0);
  EXPECT_EQ(run_program_args(nullptr, 0, nullptr, 0, 0, 0, nullptr), 0);
  char empty[] = "   ";
  EXPECT_EQ(run_program(empty, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(run_program(nullptr, 0, 0, 0, nullptr), 0);
}

TEST(RunProgram, WaitReturnsAfterTheProgramEndedAndCallsIdle) {
  const std::string dir = tarn_test::make_temp_dir("wait");
  const std::string made = dir + "/made by child";
  const char* touch_args[] = {made.c_str()};

  g_idle_calls = 0;
  EXPECT_EQ(run_program_args("/usr/bin/touch", 1, touch_args, 1, 0, 1, count_idle), 1);
  EXPECT_TRUE(exists(made));
  EXPECT_GE(g_idle_calls, 1);  // at least once even for a quick program

  // A program that runs 200 ms is polled more than once.
  const char* sleep_args[] = {"0.2"};
  g_idle_calls = 0;
  // With 10 ms polls, a 200 ms program is checked well over twice.
  EXPECT_EQ(run_program_args("sleep", 1, sleep_args, 1, 1, 1, count_idle), 1);
  EXPECT_GE(g_idle_calls, 2);

  // Without the idle flag the function is not called.
  g_idle_calls = 0;
  EXPECT_EQ(run_program_args("/bin/true", 0, nullptr, 1, 0, 0, count_idle), 1);
  EXPECT_EQ(g_idle_calls, 0);

  // A waited program leaves no child behind.
  EXPECT_TRUE(children().empty());
}

TEST(RunProgram, AProgramNotWaitedForIsReaped) {
  // Reaps leftovers from earlier tests first so that before is a stable baseline.
  reap_children();
  const std::set<int> before = children();
  ASSERT_EQ(run_program_args("/bin/true", 0, nullptr, 0, 0, 0, nullptr), 1);
  std::set<int> now = children();
  // 500 polls of 10 ms allow about 5 s, stretched by the time factor on slow machines.
  const int polls = static_cast<int>(500 * tarn_test::time_factor());
  for (int i = 0; i < polls && now != before; ++i) {
    sleep_ms(10);  // the main loop's sleep reaps ended programs
    now = children();
  }
  EXPECT_EQ(now, before);
}

TEST(ChildProcess, RunsThenEndsAndLeavesNoZombie) {
  CHILD_PROCESS none;
  // Starting with no program fails and leaves the object reporting not running.
  EXPECT_EQ(none.Start(nullptr, 0, nullptr), 0);
  EXPECT_EQ(none.IsRunning(), 0);

  CHILD_PROCESS child;
  const char* args[] = {"0.3"};
  ASSERT_EQ(child.Start("sleep", 1, args), 1);
  ASSERT_GT(child.pid, 0);
  EXPECT_EQ(child.IsRunning(), 1);
  EXPECT_EQ(process_alive(child.pid), 1);
  const int polls = static_cast<int>(500 * tarn_test::time_factor());
  for (int i = 0; i < polls && child.IsRunning(); ++i) sleep_ms(10);
  EXPECT_EQ(child.IsRunning(), 0);
  EXPECT_EQ(process_alive(child.pid), 0);
  // The /proc entry vanishes only after the child is reaped, so its absence shows no zombie
  // remains.
  EXPECT_FALSE(exists("/proc/" + std::to_string(child.pid)));
  EXPECT_EQ(children().count(child.pid), 0u);
}

TEST(ProcessAlive, ZeroNegativeSelfAndGone) {
  EXPECT_EQ(process_alive(0), 0);
  EXPECT_EQ(process_alive(-1), 0);
  EXPECT_EQ(current_process_id(), static_cast<int>(getpid()));
  EXPECT_EQ(process_alive(current_process_id()), 1);
  // Process 1 is not our child, so a result of 1 shows the check works for any existing process,
  // not only our own children.
  EXPECT_EQ(process_alive(1), 1);  // init: alive even though not ours
}
