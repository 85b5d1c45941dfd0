/*
 * Saves a results file through a temporary file: Open checks the target, removes leftover
 * temporary files of processes that have ended, opens the target's folder and creates an exclusive
 * temporary file in it. The caller writes through file(). Commit flushes, closes, checks the
 * target again and renames the temporary file over it, while Discard and the destructor remove it.
 * Failures leave their reason in one module-wide string, read through result_file_error.
 */
#include "analysis/tarn_output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/platform/files.h"

namespace {

// Shared by every RESULT_FILE and by result_target_usable. Open and result_target_usable clear it
// on entry, and Commit clears it once it has a stream, so it holds the reason of the latest
// failure since then.
std::string g_error;

void fail(const std::string& path, const std::string& why) { g_error = path + ": " + why; }

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hash of the target's base name, as 16 hex digits.
std::string tag_of(const std::string& path) { return platform_short_tag(base_of(path)); }

// Every temporary name of one target starts with this, which is how RemoveStale tells them apart
// from other files.
std::string prefix_of(const std::string& path) { return ".tarn-" + tag_of(path) + "-"; }

// True when the target may be replaced: nothing of that name, or a regular
// file (not a link) that may be written. Else false with the reason.
bool target_usable(const std::string& path) {
  struct stat st;
  // lstat, so a link under the target's name is seen as a link and not as the file it points to.
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    fail(path, std::strerror(errno));
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    fail(path, "is a symbolic link, not a regular file");
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    fail(path, "is a folder, not a regular file");
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    fail(path, "is a device, pipe or socket, not a regular file");
    return false;
  }
  // Read-only is refused even for a user the system would let through.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0) {
    fail(path, "is read-only");
    return false;
  }
  return true;
}

}  // namespace

const std::string& result_file_error() { return g_error; }

bool result_target_usable(const std::string& path) {
  g_error.clear();
  if (path.empty()) {
    fail("", "no file name");
    return false;
  }
  return target_usable(path);
}

std::string RESULT_FILE::TempBase(const std::string& path, int n) {
  return prefix_of(path) + std::to_string(getpid()) + "-" + std::to_string(n) + ".tmp";
}

std::string RESULT_FILE::TempName(const std::string& path, int n) {
  const std::string folder = folder_of(path);
  const std::string name = TempBase(path, n);
  // A path with no slash keeps the bare name, in the current folder; a target in '/' gets '/' plus
  // the name, without a doubled slash.
  return path.find('/') == std::string::npos ? name : (folder == "/" ? "/" : folder + "/") + name;
}

int RESULT_FILE::RemoveStale(const std::string& path) {
  const std::string folder = folder_of(path);
  const std::string prefix = prefix_of(path);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // Needs at least one character between the prefix and '.tmp', hence the 5.
    if (name.size() < prefix.size() + 5 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
    char* end = nullptr;
    errno = 0;
    const long long pid = std::strtoll(name.c_str() + prefix.size(), &end, 10);
    // The pid must be a positive number up to INT32_MAX followed by '-', so '.tarn-<tag>-x-0.tmp'
    // or a name with pid 0 is left alone.
    if (errno != 0 || end == name.c_str() + prefix.size() || *end != '-' || pid <= 0 || pid > INT32_MAX) continue;
    if (pid == getpid()) continue;
    // Signal 0 only probes. Just ESRCH proves the process is gone, so EPERM (a process of another
    // user) keeps the file.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running (or not ours)
    struct stat st;
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

RESULT_FILE::~RESULT_FILE() { Discard(); }

bool RESULT_FILE::Open(const char* path) {
  Discard();
  g_error.clear();
  if (!path || !path[0]) {
    errno = ENOENT;
    fail("", "no file name");
    return false;
  }
  const std::string target(path);
  if (!target_usable(target)) {
    errno = EINVAL;
    return false;
  }
  RemoveStale(target);
  // The temporary file is made and renamed through the target's folder, so
  // that its name never pushes a target the system accepts past PATH_MAX.
  folder_ = platform_open_folder_of(target);
  if (folder_ < 0) {
    const int err = errno;
    fail(target, std::string("cannot create its temporary file: ") + std::strerror(err));
    errno = err;
    return false;
  }
  const std::string base = base_of(target);
  // O_EXCL makes a name already taken fail with EEXIST, which moves on to the next number; any
  // other error, or 100 taken names, ends Open.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TempBase(target, attempt);
    const int fd =
        platform_open_replacement_at(folder_, name.c_str(), base.c_str(), O_WRONLY | O_EXCL | O_NOFOLLOW);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      const int err = errno;
      fail(target, std::string("cannot create its temporary file: ") + std::strerror(err));
      CloseFolder();
      errno = err;
      return false;
    }
    // The stream now owns fd, so fclose in Commit or Discard closes it.
    file_ = fdopen(fd, "w");
    if (!file_) {
      const int err = errno;
      close(fd);
      unlinkat(folder_, name.c_str(), 0);
      fail(target, std::strerror(err));
      CloseFolder();
      errno = err;
      return false;
    }
    // Set only on success, so a Discard after a failed Open has no name to remove.
    target_ = target;
    target_base_ = base;
    temp_ = name;
    return true;
  }
  fail(target, "no free temporary file name");
  CloseFolder();
  errno = EEXIST;
  return false;
}

void RESULT_FILE::CloseFolder() {
  if (folder_ >= 0) close(folder_);
  folder_ = -1;
}

bool RESULT_FILE::Commit() {
  if (!file_) return false;
  g_error.clear();
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  int err = ok ? 0 : errno;
  // The stream is closed even after a failed flush, and the errno of the first failure is the one
  // reported.
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  file_ = nullptr;
  if (!ok) fail(target_, std::string("cannot write: ") + std::strerror(err));
  // Something may have taken the target's name while the results were
  // written.
  if (ok && !target_usable(target_)) {
    ok = false;
    err = EINVAL;
  }
  // Both names are relative to the one folder descriptor, so the rename replaces the target within
  // that folder in one step.
  if (ok && renameat(folder_, temp_.c_str(), folder_, target_base_.c_str()) != 0) {
    err = errno;
    ok = false;
    fail(target_, std::string("cannot rename the temporary file: ") + std::strerror(err));
  }
  // On any failure the temporary file goes, and the target keeps what it held.
  if (!ok) unlinkat(folder_, temp_.c_str(), 0);
  CloseFolder();
  if (!ok) errno = err;
  temp_.clear();
  target_.clear();
  target_base_.clear();
  return ok;
}

void RESULT_FILE::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty() && folder_ >= 0) unlinkat(folder_, temp_.c_str(), 0);
  CloseFolder();
  temp_.clear();
  target_.clear();
  target_base_.clear();
}

void write_separator(std::FILE* file, int n, char c) {
  // n = 3 with c = '-' writes '---' and a line end; a negative n writes the line end alone.
  if (n < 0) n = 0;
  const std::string line(static_cast<std::size_t>(n), c);
  std::fprintf(file, "%s\n", line.c_str());
}
