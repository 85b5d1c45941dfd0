// Recursive folder copy with plain POSIX calls (no program is started).
#include "app/folder_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

std::string join(const std::string& folder, const char* name) {
  if (!folder.empty() && folder.back() != '/') return folder + '/' + name;
  return folder + name;
}

// Writes all n bytes (short writes and interrupted calls repeated).
bool write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// One regular file; 0 or the error number.
int copy_one_file(const std::string& source, const std::string& target, mode_t mode) {
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  // The copy stays writable by its owner, whatever the installed file's bits.
  const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, (mode & 0777) | S_IRUSR | S_IWUSR);
  if (out < 0) {
    const int error = errno;
    close(in);
    return error;
  }
  std::vector<char> buffer(1 << 16);
  int error = 0;
  for (;;) {
    const ssize_t r = read(in, buffer.data(), buffer.size());
    if (r < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (r == 0) break;
    if (!write_all(out, buffer.data(), static_cast<size_t>(r))) {
      error = errno;
      break;
    }
  }
  close(in);
  if (close(out) != 0 && error == 0) error = errno;
  return error;
}

bool copy_tree(const std::string& source, const std::string& destination, const struct stat& result_root,
               FOLDER_COPY_RESULT& result) {
  DIR* dir = opendir(source.c_str());
  if (!dir) {
    result.error = errno;
    result.path = source;
    return false;
  }
  bool ok = true;
  errno = 0;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string from = join(source, entry->d_name);
    const std::string to = join(destination, entry->d_name);
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) {
      result.error = errno;
      result.path = from;
      ok = false;
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      // A link counts as what it points to, but only a file is taken.
      if (stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // The destination itself (when it lies inside the source) is not
      // copied into itself.
      if (st.st_dev == result_root.st_dev && st.st_ino == result_root.st_ino) continue;
      if (mkdir(to.c_str(), 0777) != 0) {
        const int error = errno;
        struct stat there;
        if (error != EEXIST || stat(to.c_str(), &there) != 0 || !S_ISDIR(there.st_mode)) {
          result.error = error;
          result.path = to;
          ok = false;
          break;
        }
      } else {
        ++result.folders;
      }
      if (!copy_tree(from, to, result_root, result)) {
        ok = false;
        break;
      }
    } else if (S_ISREG(st.st_mode)) {
      const int error = copy_one_file(from, to, st.st_mode);
      if (error != 0) {
        result.error = error;
        result.path = to;
        ok = false;
        break;
      }
      ++result.files;
    }
    errno = 0;
  }
  if (ok && errno != 0) {  // readdir failed part way
    result.error = errno;
    result.path = source;
    ok = false;
  }
  closedir(dir);
  return ok;
}

}  // namespace

FOLDER_COPY_RESULT copy_folder_tree(const std::string& source, const std::string& destination) {
  FOLDER_COPY_RESULT result;
  struct stat st;
  if (stat(destination.c_str(), &st) != 0) {
    result.error = errno;
    result.path = destination;
    return result;
  }
  if (!S_ISDIR(st.st_mode)) {
    result.error = ENOTDIR;
    result.path = destination;
    return result;
  }
  copy_tree(source, destination, st, result);
  return result;
}
