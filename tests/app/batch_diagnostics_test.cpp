// A batch run whose diagnostics file "TARN.err" cannot be opened does not
// run: exit code 3 and one line on its terminal naming the file and the
// system's reason, and none of the diagnostics meant for the file there;
// as an ordinary user and as root alike, wherever the build is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";

struct ENDED {
  int code = -1;  // exit code, -1 when it did not exit
  std::string terminal;  // what it wrote to the error stream it was started with
};

// A copy of TARN for a user who cannot reach the build folder (a build in
// root's own home, mode 0700): the program and what it resolves beside
// itself (the sample folder "data"), in dir, which that user can enter.
// The path of the copy; empty when it could not be made.
std::string program_copy_in(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::path(dir) / "TARN";
  fs::copy_file(tarn_batch_test::program_path(), program, error);
  if (!error) fs::copy(fs::path(TARN_SOURCE_DIR) / "data", fs::path(dir) / "data", fs::copy_options::recursive, error);
  if (error) return std::string();
  return program.string();
}

// TARN run in folder with HOME := home and no display. When unprivileged,
// a run as root drops to an unprivileged user (so a read-only folder is
// read-only) and starts a copy of the program in folder, which that user
// can reach wherever the build is.
ENDED run_batch_as(std::vector<std::string> args, const std::string& folder, const std::string& home,
                   const std::string& terminal, bool unprivileged) {
  ENDED run;
  const bool drop = unprivileged && geteuid() == 0;
  std::string program = tarn_batch_test::program_path();
  if (drop) {
    program = program_copy_in(folder);
    if (program.empty()) return run;
    for (std::string& a : args) {
      if (a == kLight) a = folder + "/data/light/";
    }
  }
  tarn_batch_test::PROGRAM_CALL call(args, home, false);
  call.argv_text[0] = program;
  call.argv[0] = &call.argv_text[0][0];
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int fd = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0 || chdir(folder.c_str()) != 0) _exit(126);
    if (drop && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    execve(call.argv[0], call.argv.data(), call.envp.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return run;
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  run.terminal = tarn_test::read_file(terminal);
  return run;
}

TEST(BatchDiagnostics, AnUnwritableDiagnosticsFileEndsTheRunWithOneLine) {
  struct CASE {
    const char* what;
    std::function<bool(const std::string& home)> prepare;
    const char* reason;
    bool unprivileged;  // root ignores the mode bits this case rests on
  };
  const CASE cases[] = {
      {"a read-only per-user folder",
       [](const std::string& home) {
         return mkdir(home.c_str(), 0755) == 0 && mkdir((home + "/.tarn").c_str(), 0555) == 0;
       },
       "Permission denied", true},
      {"TARN.err is a folder",
       [](const std::string& home) {
         return mkdir(home.c_str(), 0755) == 0 && mkdir((home + "/.tarn").c_str(), 0755) == 0 &&
                mkdir((home + "/.tarn/TARN.err").c_str(), 0755) == 0;
       },
       "Is a directory", false},
      {"the home folder is a plain file", [](const std::string& home) { return tarn_test::write_file(home, "x"); },
       "Not a directory", false},
  };
  // Reachable by the unprivileged user of the run.
  ASSERT_EQ(chmod(tarn_test::home().c_str(), 0755), 0);
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string work = tarn_test::make_temp_dir("diag_work");
    ASSERT_EQ(mkdir((work + "/out").c_str(), 0777), 0);
    ASSERT_EQ(chmod((work + "/out").c_str(), 0777), 0);
    const std::string batch = work + "/run.txt";
    ASSERT_TRUE(tarn_test::write_file(
        batch, "# grid\n1000 2000 1000\n60 70 5\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n"));
    const std::string home = work + "/home";
    ASSERT_TRUE(c.prepare(home));
    const ENDED run =
        run_batch_as({"Light", kLight, "1", batch}, work, home, work + "/terminal.txt", c.unprivileged);
    EXPECT_EQ(run.code, 3) << run.terminal;
    EXPECT_EQ(run.terminal, "TARN batch: the diagnostics cannot be written to " + home + "/.tarn/TARN.err (" +
                                c.reason + ")\n");
    EXPECT_FALSE(tarn_test::read_file(work + "/out/res.txt").size() > 0) << "the analysis did not run";
  }
}

// A key of tarn.ini holding a zero byte is no key: its setting keeps its
// default, and a batch run says so once on its terminal, as it says each
// default of the data (and once in TARN.err after "TARN_config: "); the
// analysis runs as before.
TEST(BatchDiagnostics, ATarnIniKeyHoldingAZeroByteIsSaidOnceOnTheTerminal) {
  const std::string work = tarn_test::make_temp_dir("ini_key_work");
  const std::string home = work + "/home";
  ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
  const std::string batch = work + "/run.txt";
  ASSERT_TRUE(
      tarn_test::write_file(batch, "# one point\n1000 1000 0\n60 60 0\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n"));
  // The first run writes the default tarn.ini.
  const tarn_batch_test::RUN first = tarn_batch_test::run_batch({"Light", kLight, "1", batch}, work, home);
  ASSERT_TRUE(first.ended);
  ASSERT_EQ(first.code, 0) << first.terminal;
  const std::string results = tarn_test::read_file(work + "/out/res.txt");
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(first.terminal.find("tarn.ini"), std::string::npos) << first.terminal;

  const std::string ini = home + "/.tarn/tarn.ini";
  std::string text = tarn_test::read_file(ini);
  const std::size_t at = text.find("\nDataDir: ");
  ASSERT_NE(at, std::string::npos);
  text.insert(at + 5, 1, '\0');  // "Data\0Dir:"
  const int line = 2 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  ASSERT_TRUE(tarn_test::write_file(ini, text));
  ASSERT_EQ(std::remove((work + "/out/res.txt").c_str()), 0);

  const tarn_batch_test::RUN run = tarn_batch_test::run_batch({"Light", kLight, "1", batch}, work, home);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0) << run.terminal;
  const std::string said = ini + ": line " + std::to_string(line) + ": key Data\\0Dir: holds a zero byte; DataDir \"" +
                           home + "/TARNprojects/data/f16/\" kept";
  int on_terminal = 0;
  for (std::size_t p = run.terminal.find(said); p != std::string::npos; p = run.terminal.find(said, p + 1)) ++on_terminal;
  EXPECT_EQ(on_terminal, 1) << run.terminal;
  EXPECT_NE(run.terminal.find("TARN batch: " + said + "\n"), std::string::npos) << run.terminal;
  const std::string diagnostics = tarn_test::read_file(home + "/.tarn/TARN.err");
  EXPECT_NE(diagnostics.find("TARN_config: " + said + "\n"), std::string::npos);
  // The default stands: the echo of the settings reads it.
  EXPECT_NE(diagnostics.find("\nDataDir: " + home + "/TARNprojects/data/f16/\n"), std::string::npos);
  // The same results (after the line with the time they were made).
  const auto body = [](const std::string& t) { return t.substr(std::min(t.size(), t.find("Results for:"))); };
  EXPECT_EQ(body(tarn_test::read_file(work + "/out/res.txt")), body(results));
}

}  // namespace
