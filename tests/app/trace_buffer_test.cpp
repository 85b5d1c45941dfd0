// The main program's error stream in blocks: nothing reaches the error file
// until the stream is written out (end of a pass, a message box, the end of
// the program), and then everything does, in order.
#include "app/trace_buffer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/test_support.h"

namespace {

long file_size(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

TEST(TraceBuffer, TracesReachTheFileWhenWrittenOutAndAtTheEnd) {
  const std::string path = tarn_test::make_temp_dir("traces") + "/TARN.err";
  const std::string first = "MEMFUN: object (unknown) allocated, address: 0x1  size=8\n";
  const std::string second = " Delete tab: dTab_X address = 0x2\n";
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child's error stream goes into the file, as the program's does.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(10);
    buffer_error_stream();
    std::fputs(first.c_str(), stderr);
    if (file_size(STDERR_FILENO) != 0) _exit(11);  // still in the buffer
    flush_error_stream();
    if (file_size(STDERR_FILENO) != static_cast<long>(first.size())) _exit(12);
    std::fputs(second.c_str(), stderr);
    if (file_size(STDERR_FILENO) != static_cast<long>(first.size())) _exit(13);
    std::exit(0);  // the end of the program writes out the rest
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no file, 11 written at once, 12 not written out, 13 second line at once";
  EXPECT_EQ(tarn_test::read_file(path), first + second);
}

}  // namespace
