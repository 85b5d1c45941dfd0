// Batch runs at the limits of what the system gives them: a batch file of
// one huge line is refused without being read whole, and a run whose files
// meet the file-size limit (RLIMIT_FSIZE) ends with its message and a
// non-zero exit code, not killed by SIGXFSZ.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/batch_params.h"
#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";

long peak_resident_kb() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A line longer than the bound is refused with its number, and no more of
// it is read: a 256 MB line (a sparse file of zero bytes) leaves the peak
// memory of the process where it was.
TEST(BatchLimits, AHugeLineIsRefusedWithoutBeingReadWhole) {
  const std::string dir = tarn_test::make_temp_dir("huge_line");
  struct CASE {
    const char* what;
    std::string head;  // written before the long line
    long long length;  // of the long line
    int line;          // its number
  };
  const CASE cases[] = {
      {"a line just beyond the bound", "# batch file\n", BATCH_PARAMS::kMaxLineLength + 1, 2},
      {"a 256 MB file of one line", "", 256LL << 20, 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/batch.txt";
    ASSERT_TRUE(tarn_test::write_file(path, c.head));
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(c.head.size() + c.length)), 0);
    close(fd);
    const long before = peak_resident_kb();
    BATCH_PARAMS params;
    testing::internal::CaptureStderr();
    EXPECT_EQ(params.Read(path.c_str()), BATCH_PARAMS::READ_INVALID);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(params.sError, path + ": line " + std::to_string(c.line) + ": longer than " +
                                 std::to_string(BATCH_PARAMS::kMaxLineLength) + " bytes");
    EXPECT_LT(peak_resident_kb() - before, 16 * 1024) << "kB more at the peak";
  }
  // A line at the bound is read (the file then lacks its other lines).
  const std::string path = dir + "/at_bound.txt";
  ASSERT_TRUE(tarn_test::write_file(path, "#" + std::string(BATCH_PARAMS::kMaxLineLength - 1, 'x') + "\n"));
  BATCH_PARAMS params;
  testing::internal::CaptureStderr();
  EXPECT_EQ(params.Read(path.c_str()), BATCH_PARAMS::READ_INVALID);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(params.sError, path + ": fewer than ten value lines");
}

// TARN run as a batch job in a child under a file-size limit; the child
// does not ignore SIGXFSZ, so only the program's own setting saves it.
struct LIMITED_RUN {
  bool exited = false;
  int code = -1;
  int signal = 0;
  std::string terminal;  // the error stream it was started with
};

LIMITED_RUN run_limited(const std::vector<std::string>& args, const std::string& folder, const std::string& home,
                        rlim_t limit_bytes) {
  const tarn_batch_test::PROGRAM_CALL call(args, home, false);
  const std::string terminal = home + "/terminal.txt";

  LIMITED_RUN run;
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    signal(SIGXFSZ, SIG_DFL);
    const int fd = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0 || chdir(folder.c_str()) != 0) _exit(126);
    const rlimit limit = {limit_bytes, limit_bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    execve(call.argv[0], call.argv.data(), call.envp.data());
    _exit(127);
  }
  int status = 0;
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(240 * tarn_test::time_factor());
  bool ended = false;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return run;
  }
  run.exited = WIFEXITED(status);
  if (run.exited) run.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.terminal = tarn_test::read_file(terminal);
  return run;
}

// The diagnostics outgrow the limit long before the results: the run ends
// with exit code 3 and one line on its terminal naming "TARN.err" and the
// system's reason.
TEST(BatchLimits, ABatchUnderAFileSizeLimitEndsWithAMessageNotASignal) {
  const std::string home = tarn_test::make_temp_dir("limit_home");
  const std::string work = tarn_test::make_temp_dir("limit_work");
  ASSERT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
  const std::string batch = work + "/run.txt";
  ASSERT_TRUE(tarn_test::write_file(
      batch, "# grid\n1000 2000 1000\n60 70 5\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n"));
  const LIMITED_RUN run = run_limited({"Light", kLight, "1", batch}, work, home, 64 * 1024);
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.terminal;
  EXPECT_EQ(run.code, 3) << run.terminal;
  const std::string line =
      "TARN batch: the diagnostics cannot be written to " + home + "/.tarn/TARN.err (File too large)\n";
  EXPECT_NE(run.terminal.find(line), std::string::npos) << run.terminal;
  EXPECT_FALSE(tarn_test::read_file(home + "/.tarn/TARN.err").empty());

  // The same run without the limit ends normally: the limit made the
  // difference.
  const std::string home2 = tarn_test::make_temp_dir("limit_home_free");
  const tarn_batch_test::RUN free_run = tarn_batch_test::run_batch({"Light", kLight, "1", batch}, work, home2);
  ASSERT_TRUE(free_run.ended);
  EXPECT_EQ(free_run.code, 0) << free_run.terminal;
}

// The diagnostics reach the limit only with the exit line of a run that
// wrote its results: the run ends with 3 and the one line naming
// "TARN.err", and no line saying the results were saved stands before it.
TEST(BatchLimits, ADiagnosticsFailureWithTheLastLineLeavesNoSuccessLine) {
  const std::string work = tarn_test::make_temp_dir("last_line_work");
  ASSERT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
  const std::string batch = work + "/run.txt";
  ASSERT_TRUE(tarn_test::write_file(batch, "# one point\n1000 1000 0\n60 60 0\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n"));
  // The same run without a limit: its diagnostics end with the exit line.
  const std::string free_home = tarn_test::make_temp_dir("last_line_home");
  const tarn_batch_test::RUN free_run = tarn_batch_test::run_batch({"Light", kLight, "1", batch}, work, free_home);
  ASSERT_EQ(free_run.code, 0) << free_run.terminal;
  const std::string saved = "TARN batch: stability results saved to out/res.txt\n";
  const std::string log = tarn_test::read_file(free_home + "/.tarn/TARN.err");
  ASSERT_GE(log.size(), saved.size());
  ASSERT_EQ(log.substr(log.size() - saved.size()), saved);
  const std::string results = tarn_test::read_file(work + "/out/res.txt");
  // A limit that falls inside the exit line, far above the results' size.
  const rlim_t limit = log.size() - saved.size() / 2;
  ASSERT_LT(results.size() * 2, limit);
  ASSERT_EQ(unlink((work + "/out/res.txt").c_str()), 0);

  const std::string home = tarn_test::make_temp_dir("last_line_home");
  const LIMITED_RUN run = run_limited({"Light", kLight, "1", batch}, work, home, limit);
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.terminal;
  EXPECT_EQ(run.code, 3) << run.terminal;
  EXPECT_EQ(run.terminal.find("saved to"), std::string::npos) << run.terminal;
  EXPECT_NE(run.terminal.find("TARN batch: the diagnostics cannot be written to " + home +
                              "/.tarn/TARN.err (File too large)\n"),
            std::string::npos)
      << run.terminal;
}

}  // namespace
