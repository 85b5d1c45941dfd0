// The program TARN run as a batch job in a child process: its own HOME
// and working folder, with or without the test's display, its exit code
// and its diagnostics (the early error stream and "TARN.err").
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

extern char** environ;

namespace tarn_batch_test {

inline const std::string& program_path() {
  static const std::string path = std::string(TARN_BINARY_DIR) + "/app/TARN";
  return path;
}

struct RUN {
  bool ended = false;
  int code = -1;  // exit code when the program exited
  std::string err;  // its diagnostics file "TARN.err"
  std::string terminal;  // what it wrote to the error stream it was started with
  double seconds = 0;    // how long it ran
};

// Runs TARN with the arguments in folder, HOME := home, without DISPLAY
// unless keep_display; waits at most timeout_s.
// The argument vector and environment of a TARN run: HOME := home, the
// leak report off (the program leaves its objects to the end of the
// process on purpose), DISPLAY dropped unless keep_display. Built in
// place and not copied: argv and envp point into its own strings.
struct PROGRAM_CALL {
  PROGRAM_CALL(const std::vector<std::string>& args, const std::string& home, bool keep_display) {
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("HOME=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0) continue;
      if (!keep_display && v.rfind("DISPLAY=", 0) == 0) continue;
      env_text.push_back(v);
    }
    env_text.push_back("HOME=" + home);
    env_text.push_back("ASAN_OPTIONS=detect_leaks=0");
    argv_text.push_back(program_path());
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    for (std::string& t : argv_text) argv.push_back(&t[0]);
    argv.push_back(nullptr);
    for (std::string& t : env_text) envp.push_back(&t[0]);
    envp.push_back(nullptr);
  }
  PROGRAM_CALL(const PROGRAM_CALL&) = delete;
  PROGRAM_CALL& operator=(const PROGRAM_CALL&) = delete;

  std::vector<std::string> argv_text, env_text;
  std::vector<char*> argv, envp;
};

inline RUN run_batch(const std::vector<std::string>& args, const std::string& folder, const std::string& home,
                     bool keep_display = false, double timeout_s = 240) {
  PROGRAM_CALL call(args, home, keep_display);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const std::string early = home + "/early_stderr.txt";
  posix_spawn_file_actions_addopen(&actions, 2, early.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  RUN run;
  const int rc = posix_spawn(&pid, program_path().c_str(), &actions, nullptr, call.argv.data(), call.envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration<double>(timeout_s * tarn_test::time_factor());
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      run.ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!run.ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    run.code = WEXITSTATUS(status);
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.terminal = tarn_test::read_file(early);
  run.err = run.terminal + tarn_test::read_file(home + "/.tarn/TARN.err");
  return run;
}

// The last line of a text that is not empty (a run's exit line).
inline std::string last_line(const std::string& text) {
  std::string last;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) last = text.substr(start, end - start);
    start = end + 1;
  }
  return last;
}

}  // namespace tarn_batch_test
