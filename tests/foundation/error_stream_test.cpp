// The programs' error stream in blocks: nothing reaches the error file until
// the stream is written out (end of a pass, a message box, the end of the
// program), and then everything does, traces and error messages in the
// order they were written; an uncaught exception still leaves every line
// in the file, followed by the runtime's report. Each case runs in a child
// process whose error stream goes into a file, as the programs' does.
#include "foundation/memfun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

long file_size(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

struct CHILD_END {
  bool exited = false;
  int code = -1;
  int signal = 0;
};

// An exception leaving body ends the process as an uncaught one would
// (the test framework's own handler never sees it).
int call_noexcept(const std::function<int()>& body) noexcept { return body(); }

// Runs body in a child whose error stream is the file at path (buffered the
// programs' way); body's return value is the child's exit code.
CHILD_END run_child(const std::string& path, const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  CHILD_END end;
  if (child < 0) return end;
  if (child == 0) {
    const struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(100);
    close(fd);
    buffer_error_stream();
    std::exit(call_noexcept(body));
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return end;
  end.exited = WIFEXITED(status);
  end.code = end.exited ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

// The trace line of an allocation, as the traced allocation writes it.
std::string trace_line(const void* p, const char* name, size_t size) {
  char line[128];
  std::snprintf(line, sizeof line, "MEMFUN: object %s allocated, address: %p  size=%zu\n", name, p, size);
  return line;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ErrorStream, HeldUntilWrittenOutThenCompleteAtExit) {
  const std::string path = tarn_test::make_temp_dir("traces") + "/TARN.err";
  const std::string first = "MEMFUN: object (unknown) allocated, address: 0x1  size=8\n";
  const std::string second = " Delete tab: dTab_X address = 0x2\n";
  const CHILD_END end = run_child(path, [&] {
    std::fputs(first.c_str(), stderr);
    if (file_size(STDERR_FILENO) != 0) return 11;  // written at once
    flush_error_stream();
    if (file_size(STDERR_FILENO) != static_cast<long>(first.size())) return 12;
    std::fputs(second.c_str(), stderr);
    if (file_size(STDERR_FILENO) != static_cast<long>(first.size())) return 13;
    return 0;  // the end of the program writes out the rest
  });
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << "11 written at once, 12 not written out, 13 second line at once";
  EXPECT_EQ(tarn_test::read_file(path), first + second);
}

// Thousands of traces (many times the buffer) with error messages between
// them: every line arrives, in order, and the error messages sit exactly
// where they were written.
TEST(ErrorStream, EveryTraceAndErrorMessageInOrder) {
  const std::string dir = tarn_test::make_temp_dir("many");
  const std::string path = dir + "/TARN.err";
  const std::string report = dir + "/expected.txt";
  constexpr int kObjects = 4000;
  constexpr int kErrorEvery = 1000;
  const CHILD_END end = run_child(path, [&] {
    std::string expected;
    for (int i = 0; i < kObjects; ++i) {
      const size_t size = 16 + static_cast<size_t>(i % 7) * 8;
      void* p = MEMFUN::Allocate(size, i % 2 ? "STATE" : "(unknown)");
      expected += trace_line(p, i % 2 ? "STATE" : "(unknown)", size);
      ::operator delete(p);
      if (i % kErrorEvery == kErrorEvery - 1) {
        char message[64];
        std::snprintf(message, sizeof message, "TARN_DATA: Can not open file %d\n", i);
        std::fputs(message, stderr);
        expected += message;
      }
    }
    // Nothing is lost while the buffer fills and empties over and over.
    int* tab = new int[4];
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(tab));
    delete_tab(tab, "dTab_Val");
    expected += std::string(" Delete tab: dTab_Val address = ") + address + "\n";
    return tarn_test::write_file(report, expected) ? 0 : 20;
  });
  ASSERT_TRUE(end.exited);
  ASSERT_EQ(end.code, 0);
  const std::string expected = tarn_test::read_file(report);
  const std::string written = tarn_test::read_file(path);
  ASSERT_GT(expected.size(), 3u * 65536u) << "the case must overrun the buffer several times";
  EXPECT_EQ(written.size(), expected.size());
  const std::vector<std::string> want = lines_of(expected), got = lines_of(written);
  ASSERT_EQ(got.size(), static_cast<size_t>(kObjects + kObjects / kErrorEvery + 1));
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "line " << i;
}

// A fatal end without the normal exit's write-out: the held lines come
// first, then the runtime's report of the exception.
TEST(ErrorStream, UncaughtExceptionKeepsHeldLinesBeforeTheReport) {
  const std::string path = tarn_test::make_temp_dir("fatal") + "/TARN.err";
  const CHILD_END end = run_child(path, [] {
    void* p = MEMFUN::Allocate(24, "SYMUL");
    std::fputs("ACF Dynamic Model - INITIALIZE phase - OK\n", stderr);
    if (file_size(STDERR_FILENO) != 0) return 30;
    ::operator delete(p);
    throw std::runtime_error("unexpected end");
  });
  EXPECT_FALSE(end.exited) << "exit code " << end.code;
  EXPECT_EQ(end.signal, SIGABRT);
  const std::vector<std::string> got = lines_of(tarn_test::read_file(path));
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0].rfind("MEMFUN: object SYMUL allocated, address: 0x", 0), 0u) << got[0];
  EXPECT_NE(got[0].find("  size=24"), std::string::npos) << got[0];
  EXPECT_EQ(got[1], "ACF Dynamic Model - INITIALIZE phase - OK");
  std::string rest;
  for (size_t i = 2; i < got.size(); ++i) rest += got[i] + "\n";
  EXPECT_NE(rest.find("unexpected end"), std::string::npos) << rest;
}

}  // namespace
