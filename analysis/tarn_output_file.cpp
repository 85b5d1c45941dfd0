#include "analysis/tarn_output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

RESULT_FILE::~RESULT_FILE() { Discard(); }

bool RESULT_FILE::Open(const char* path) {
  Discard();
  if (!path || !path[0]) {
    errno = ENOENT;
    return false;
  }
  const std::string stem = std::string(path) + ".tmp." + std::to_string(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = attempt == 0 ? stem : stem + "." + std::to_string(attempt);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    file_ = fdopen(fd, "w");
    if (!file_) {
      const int err = errno;
      close(fd);
      unlink(name.c_str());
      errno = err;
      return false;
    }
    target_ = path;
    temp_ = name;
    return true;
  }
  return false;
}

bool RESULT_FILE::Commit() {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
  if (!ok) {
    const int err = errno;
    unlink(temp_.c_str());
    errno = err;
  }
  temp_.clear();
  target_.clear();
  return ok;
}

void RESULT_FILE::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  target_.clear();
}

void write_separator(std::FILE* file, int n, char c) {
  if (n < 0) n = 0;
  const std::string line(static_cast<std::size_t>(n), c);
  std::fprintf(file, "%s\n", line.c_str());
}
