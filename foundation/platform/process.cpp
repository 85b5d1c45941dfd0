/*
 * Starts programs with posix_spawnp from argument vectors. start either polls the child with
 * waitpid until it ends, or records its pid in a static list. reap_children takes ended children
 * off that list with non-blocking waitpid calls, and every query here reaps before it answers.
 * split_command_line turns one text into such a vector. The output descriptors set by
 * set_child_output_fds are read by spawn at each start.
 */
#include "foundation/platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/platform/clock.h"

extern char** environ;

namespace {

// Programs started without waiting and not yet reaped.
std::vector<pid_t>& unwaited() {
  // Shared by start, which adds to it, reap_children, which removes ended pids, and
  // CHILD_PROCESS::IsRunning, which searches it.
  static std::vector<pid_t> pids;
  return pids;
}

// -1 means the child inherits our descriptor; otherwise spawn duplicates the value onto 1 or 2 in
// the child.
int g_child_stdout = -1;
int g_child_stderr = -1;

// Starts argv[0] with argv; true and *pid on success.
bool spawn(const std::vector<std::string>& argv, pid_t* pid) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> ptrs;
  ptrs.reserve(argv.size() + 1);
  for (const std::string& a : argv) ptrs.push_back(const_cast<char*>(a.c_str()));
  ptrs.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  if (g_child_stdout >= 0) posix_spawn_file_actions_adddup2(&actions, g_child_stdout, STDOUT_FILENO);
  if (g_child_stderr >= 0) posix_spawn_file_actions_adddup2(&actions, g_child_stderr, STDERR_FILENO);

  // The program starts with no blocked signals and default dispositions, as
  // an independently started program would.
  sigset_t empty, all;
  sigemptyset(&empty);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &empty);
  // Every signal is reset to default in the child, so a signal this program ignores (such as
  // SIGXFSZ, see files.h) is not ignored by the started program.
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t child = 0;
  // posix_spawnp searches PATH when the name has no '/'; rc is an error number and errno is not
  // used.
  const int rc = posix_spawnp(&child, ptrs[0], &actions, &attr, ptrs.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  *pid = child;
  return true;
}

// Starts and either waits (polling, idle function, 20 ms sleeps) or leaves
// the program to be reaped later.
int start(const std::vector<std::string>& argv, int wait, int idle, IDLE_FUNCTION idle_fn,
          pid_t* started) {
  // Reaps first, so children that ended since the last call do not linger.
  reap_children();
  pid_t pid = 0;
  if (!spawn(argv, &pid)) return 0;
  if (started) *started = pid;
  if (!wait) {
    unwaited().push_back(pid);
    return 1;
  }
  bool active = true;
  while (active) {
    int status = 0;
    // WNOHANG keeps the idle function running between polls; on the pass that finds the child
    // ended, idle still runs once more.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == -1) {
      if (errno == EINTR) continue;
      // For example, ECHILD when the child was already reaped elsewhere; the start still counts as
      // done and returns 1.
      break;  // the query failed: stop at once
    }
    active = (r == 0);
    if (idle && idle_fn) idle_fn();
    sleep_ms(20);
  }
  return 1;
}

// A null path or a null argument becomes an empty string; a null args array gives no arguments at
// all.
std::vector<std::string> args_vector(const char* path, int n, const char* const* args) {
  std::vector<std::string> argv;
  argv.emplace_back(path ? path : "");
  for (int i = 0; i < n && args; ++i) argv.emplace_back(args[i] ? args[i] : "");
  return argv;
}

}  // namespace

int run_program_args(const char* path, int n, const char* const* args, int wait, int /*hide*/,
                     int idle, IDLE_FUNCTION idle_fn) {
  if (!path) return 0;
  return start(args_vector(path, n, args), wait, idle, idle_fn, nullptr);
}

int run_program(char* command_line, int wait, int /*hide*/, int idle, IDLE_FUNCTION idle_fn) {
  if (!command_line) return 0;
  return start(split_command_line(command_line), wait, idle, idle_fn, nullptr);
}

int build_command_line(char* buffer, size_t size, const char* path, int n,
                       const char* const* args) {
  std::string line = path ? path : "";
  for (int i = 0; i < n && args; ++i) {
    line += " \"";
    line += args[i] ? args[i] : "";
    line += '"';
  }
  // snprintf truncates to size - 1 characters, and the full length is returned, so a result of
  // size or more means the text was cut.
  if (buffer && size > 0) std::snprintf(buffer, size, "%s", line.c_str());
  return static_cast<int>(line.size());
}

std::vector<std::string> split_command_line(const char* p) {
  std::vector<std::string> out;
  if (!p) return out;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };

  // The program: double quotes group, backslashes are plain characters.
  while (blank(*p)) ++p;
  if (!*p) return out;
  {
    std::string prog;
    bool quoted = false;
    for (; *p && (quoted || !blank(*p)); ++p) {
      if (*p == '"')
        quoted = !quoted;
      else
        prog += *p;
    }
    out.push_back(prog);
  }

  for (;;) {
    while (blank(*p)) ++p;
    if (!*p) break;
    std::string arg;
    bool quoted = false;
    while (*p && (quoted || !blank(*p))) {
      // A run of backslashes is counted first; e.g. three backslashes before a quote give one
      // backslash and a literal quote, while two give one backslash and the quote then toggles
      // quoting.
      if (*p == '\\') {
        size_t n = 0;
        while (*p == '\\') {
          ++n;
          ++p;
        }
        if (*p == '"') {
          arg.append(n / 2, '\\');
          if (n % 2) {
            arg += '"';
            ++p;
          }
          // an even count leaves the quote to the code below
        } else {
          arg.append(n, '\\');
        }
        continue;
      }
      if (*p == '"') {
        // Inside quotes, "a""b" gives a"b and the quoted part goes on.
        if (quoted && p[1] == '"') {
          arg += '"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
        continue;
      }
      arg += *p++;
    }
    // Pushed even when empty, so "" yields an empty argument.
    out.push_back(arg);
  }
  return out;
}

int CHILD_PROCESS::Start(const char* path, int n, const char* const* args) {
  if (!path) return 0;
  pid_t started = 0;
  const int rc = start(args_vector(path, n, args), 0, 0, nullptr, &started);
  // pid changes only on success; a failed start keeps the previous value.
  if (rc) pid = static_cast<int>(started);
  return rc;
}

int CHILD_PROCESS::IsRunning() {
  if (pid <= 0) return 0;
  reap_children();
  const std::vector<pid_t>& pids = unwaited();
  // Only pids started without waiting are tracked, and one counts as running while reaping has not
  // removed it.
  return std::find(pids.begin(), pids.end(), static_cast<pid_t>(pid)) != pids.end() ? 1 : 0;
}

int current_process_id() { return static_cast<int>(getpid()); }

int process_alive(int pid) {
  if (pid <= 0) return 0;
  reap_children();
  // EPERM means the process exists but may not be signalled, so it still counts as alive.
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return 0;
  // An ended process that nobody has reaped yet still answers kill().
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  char line[512] = {};
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!got) return 0;
  // The last ')' is used because the command name in parentheses may itself hold ')' or blanks;
  // the state letter follows it, and Z or X mean ended.
  const char* close = std::strrchr(line, ')');
  if (close && close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X')) return 0;
  return 1;
}

void reap_children() {
  std::vector<pid_t>& pids = unwaited();
  for (size_t i = 0; i < pids.size();) {
    int status = 0;
    const pid_t r = waitpid(pids[i], &status, WNOHANG);
    // 0 means still running and EINTR means retry on a later call; any other result, a reaped
    // child or an error, drops the pid.
    if (r == 0 || (r == -1 && errno == EINTR)) {
      ++i;
    } else {
      pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void set_child_output_fds(int stdout_fd, int stderr_fd) {
  g_child_stdout = stdout_fd;
  g_child_stderr = stderr_fd;
}

// The document is ignored; each PATH entry is tried in order, and an empty entry stands for the
// working folder.
std::string associated_program(const char* /*document*/) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  const std::string dirs = path;
  size_t begin = 0;
  // Using <= lets a trailing ':' produce a final empty entry, which is then tried as ".".
  while (begin <= dirs.size()) {
    size_t end = dirs.find(':', begin);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(begin, end - begin);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/xdg-open";
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    begin = end + 1;
  }
  return "";
}
