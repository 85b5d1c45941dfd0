/*
 * Holds the error stream in a temporary file during start-up. Begin keeps a close-on-exec copy of
 * descriptor 2 and points descriptor 2 at the file. End restores the copy only if descriptor 2 is
 * still that file, then copies the held text to whatever descriptor 2 now is.
 */
#include "foundation/platform/held_error_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

void HELD_ERROR_STREAM::Begin() {
  if (held_) return;
  // Flushed first so that text buffered before Begin still reaches the terminal and not the held
  // file.
  std::fflush(stderr);
  std::FILE* held = std::tmpfile();
  if (!held) return;
  terminal_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (terminal_ < 0 || dup2(fileno(held), STDERR_FILENO) < 0) {
    std::fclose(held);
    if (terminal_ >= 0) close(terminal_);
    terminal_ = -1;
    return;
  }
  held_ = held;
}

int HELD_ERROR_STREAM::TerminalFd() const {
  return terminal_ < 0 ? -1 : fcntl(terminal_, F_DUPFD_CLOEXEC, 3);
}

void HELD_ERROR_STREAM::End() {
  if (!held_) return;
  std::FILE* held = static_cast<std::FILE*>(held_);
  held_ = nullptr;
  std::fflush(stderr);
  // Still the temporary file: nothing took its place, the terminal comes back.
  struct stat now, file;
  if (fstat(STDERR_FILENO, &now) == 0 && fstat(fileno(held), &file) == 0 && now.st_dev == file.st_dev &&
      now.st_ino == file.st_ino)
    dup2(terminal_, STDERR_FILENO);
  close(terminal_);
  terminal_ = -1;
  std::string text;
  std::rewind(held);
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, held)) > 0) text.append(chunk, n);
  std::fclose(held);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}
