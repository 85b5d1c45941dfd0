#include "foundation/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// A regular file opened for text reading, served through a cookie stream
// that delivers every CR LF pair as one LF while it reads, and starts after
// a UTF-8 byte-order mark at the start of the file: the file is never
// held in memory, so a text file of any size takes the same few buffers
// whatever its line ends. Positions are those of the translated text. A seek
// goes back to the nearest mark at or before its target (a mark every
// kMarkSpacing translated bytes: raw and translated offsets) and reads on
// from there; the size that SEEK_END needs is found by reading to the end
// once.
struct CRLF_TEXT {
  FILE* raw = nullptr;
  off64_t raw_pos = 0;   // offset in the real file
  off64_t pos = 0;       // offset in the translated text (0 after a byte-order mark)
  off64_t size = -1;     // translated size, once known
  // Marks (translated, raw), in increasing order; the first is (0, 0), or
  // (0, 3) after a byte-order mark.
  std::vector<std::pair<off64_t, off64_t>> marks{{0, 0}};
};

constexpr off64_t kMarkSpacing = 64 * 1024;

// The UTF-8 byte-order mark.
constexpr unsigned char kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};

// Reads up to size raw bytes at the current position and translates them in
// place; the number of translated bytes (0 at end of file, -1 on an error).
ssize_t crlf_translate(CRLF_TEXT* text, char* buffer, size_t size) {
  for (;;) {
    const size_t n = fread(buffer, 1, size, text->raw);
    if (n == 0) return ferror(text->raw) ? -1 : 0;
    text->raw_pos += static_cast<off64_t>(n);
    size_t out = 0;
    const char* p = buffer;
    const char* end = buffer + n;
    while (p < end) {
      const char* cr = static_cast<const char*>(memchr(p, '\r', static_cast<size_t>(end - p)));
      const char* stop = cr ? cr : end;
      if (buffer + out != p) memmove(buffer + out, p, static_cast<size_t>(stop - p));
      out += static_cast<size_t>(stop - p);
      if (!cr) break;
      bool pair;
      if (cr + 1 < end) {
        pair = cr[1] == '\n';
      } else {
        // The last byte read is a CR: the byte after it decides.
        const int next = getc(text->raw);
        if (next != EOF) ungetc(next, text->raw);
        pair = next == '\n';
      }
      if (!pair) buffer[out++] = '\r';
      p = cr + 1;
    }
    if (out > 0) {
      text->pos += static_cast<off64_t>(out);
      return static_cast<ssize_t>(out);
    }
    // Only the CR of a pair whose LF comes next: read on.
  }
}

ssize_t crlf_read(void* cookie, char* buffer, size_t size) {
  auto* text = static_cast<CRLF_TEXT*>(cookie);
  if (size == 0) return 0;
  if (text->pos >= text->marks.back().first + kMarkSpacing) {
    // A mark only shortens later seeks: without memory for it, go on without.
    try {
      text->marks.emplace_back(text->pos, text->raw_pos);
    } catch (const std::bad_alloc&) {
    }
  }
  const ssize_t n = crlf_translate(text, buffer, size);
  if (n == 0 && text->size < 0) text->size = text->pos;
  return n;
}

// Moves to translated offset target (at most the end); false on an error.
bool crlf_move(CRLF_TEXT* text, off64_t target) {
  if (target < text->pos) {
    auto mark = text->marks.begin();
    for (auto m = text->marks.begin(); m != text->marks.end() && m->first <= target; ++m) mark = m;
    if (fseeko(text->raw, mark->second, SEEK_SET) != 0) return false;
    text->pos = mark->first;
    text->raw_pos = mark->second;
  }
  char scratch[8192];
  while (text->pos < target) {
    const off64_t want = target - text->pos;
    const size_t chunk = want < static_cast<off64_t>(sizeof scratch) ? static_cast<size_t>(want) : sizeof scratch;
    const ssize_t n = crlf_read(text, scratch, chunk);
    if (n < 0) return false;
    if (n == 0) break;
  }
  return true;
}

int crlf_seek(void* cookie, off64_t* offset, int whence) {
  auto* text = static_cast<CRLF_TEXT*>(cookie);
  off64_t base = 0;
  if (whence == SEEK_CUR) {
    base = text->pos;
  } else if (whence == SEEK_END) {
    if (text->size < 0 && !crlf_move(text, std::numeric_limits<off64_t>::max())) return -1;
    base = text->size;
  } else if (whence != SEEK_SET) {
    errno = EINVAL;
    return -1;
  }
  const off64_t target = base + *offset;
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  if (target != text->pos && !crlf_move(text, target)) return -1;
  *offset = text->pos;
  return 0;
}

int crlf_close(void* cookie) {
  auto* text = static_cast<CRLF_TEXT*>(cookie);
  const int result = fclose(text->raw);
  delete text;
  return result;
}

// The mode as the C library takes it: the Windows 't' and ",ccs=" parts
// dropped, 'e' (close-on-exec) added.
std::string clean_mode(const char* mode) {
  std::string out;
  for (const char* p = mode; *p && *p != ','; ++p) {
    if (*p == 'r' || *p == 'w' || *p == 'a' || *p == '+' || *p == 'b' || *p == 'x') out += *p;
  }
  out += 'e';
  return out;
}

bool is_text_read(const std::string& mode) {
  return !mode.empty() && mode[0] == 'r' && mode.find('+') == std::string::npos &&
         mode.find('b') == std::string::npos;
}

// Opens exactly this path. A folder is not a file (as on Windows). A regular
// file opened for text reading is served through CRLF_TEXT.
// With regular_only (read modes) anything but a regular file is refused
// with EINVAL, and the open itself does not wait for a pipe's writer.
FILE* open_exact(const std::string& path, const std::string& mode, bool text_read, bool regular_only = false) {
  FILE* f = nullptr;
  if (regular_only) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      close(fd);
      errno = EINVAL;
      return nullptr;
    }
    f = fdopen(fd, "r");
    if (!f) {
      const int err = errno;
      close(fd);
      errno = err;
      return nullptr;
    }
  } else {
    f = fopen(path.c_str(), mode.c_str());
  }
  if (!f) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return f;
  if (S_ISDIR(st.st_mode)) {
    fclose(f);
    errno = EISDIR;
    return nullptr;
  }
  if (!text_read || !S_ISREG(st.st_mode)) return f;

  // A UTF-8 byte-order mark (which Windows editors put in front of a text)
  // is no part of the text: the stream starts after it.
  unsigned char head[3] = {};
  const off64_t skip = fread(head, 1, sizeof head, f) == sizeof head && memcmp(head, kUtf8Mark, sizeof head) == 0
                           ? static_cast<off64_t>(sizeof head)
                           : 0;
  rewind(f);

  // Looked for first, without keeping the bytes: most files hold no CR LF,
  // and they stay real files.
  char chunk[65536];
  size_t n;
  bool crlf = false;
  bool cr_last = false;  // the chunk before ended with a CR
  while (!crlf && (n = fread(chunk, 1, sizeof chunk, f)) > 0) {
    crlf = cr_last && chunk[0] == '\n';
    const char* end = chunk + n;
    for (const char* p = chunk; !crlf && (p = static_cast<const char*>(memchr(p, '\r', end - p)));) {
      crlf = p + 1 < end && p[1] == '\n';
      ++p;
    }
    cr_last = chunk[n - 1] == '\r';
  }
  const bool failed = ferror(f);
  rewind(f);
  if ((!crlf && skip == 0) || failed) return f;  // nothing to translate: keep the real file

  // Served through the translating stream; should that fail (no memory),
  // the open fails as any other would.
  CRLF_TEXT* text = nullptr;
  try {
    text = new CRLF_TEXT;
  } catch (const std::bad_alloc&) {
  }
  FILE* served = nullptr;
  if (text) {
    text->raw = f;
    text->raw_pos = skip;
    text->marks.front().second = skip;
    if (skip > 0 && fseeko(f, skip, SEEK_SET) != 0) {
      delete text;
      text = nullptr;
    }
  }
  if (text) {
    cookie_io_functions_t io = {crlf_read, nullptr, crlf_seek, crlf_close};
    served = fopencookie(text, "r", io);
  }
  if (!served) {
    delete text;
    fclose(f);
    errno = ENOMEM;
  }
  return served;
}

bool same_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

// The one entry of folder whose name matches name ignoring case; false when
// there is none or several.
bool unique_entry(const std::string& folder, const std::string& name, std::string* found) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  int matches = 0;
  while (const dirent* entry = readdir(dir)) {
    if (same_nocase(entry->d_name, name.c_str())) {
      *found = entry->d_name;
      ++matches;
    }
  }
  closedir(dir);
  return matches == 1;
}

}  // namespace

std::string platform_system_path(const char* name) {
  std::string path = name ? name : "";
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool platform_match_case(const char* name, std::string* match) {
  const std::string path = platform_system_path(name);
  if (path.empty()) return false;
  std::string built = path[0] == '/' ? "/" : "";
  size_t start = path[0] == '/' ? 1 : 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (!part.empty()) {
      std::string candidate = built + part;
      struct stat st;
      if (part != "." && part != ".." && lstat(candidate.c_str(), &st) != 0) {
        std::string found;
        if (!unique_entry(built, part, &found)) return false;
        candidate = built + found;
      }
      built = candidate;
      if (end < path.size()) built += '/';
    }
    start = end + 1;
  }
  *match = built;
  return true;
}

namespace {

FILE* fopen_matching(const char* name, const char* mode, bool regular_only) {
  const std::string path = platform_system_path(name);
  const std::string m = clean_mode(mode);
  const bool text_read = is_text_read(m);
  FILE* f = open_exact(path, m, text_read, regular_only);
  if (f || m[0] != 'r' || (errno != ENOENT && errno != ENOTDIR)) return f;
  const int open_errno = errno;
  std::string other;
  if (platform_match_case(path.c_str(), &other) && other != path) {
    f = open_exact(other, m, text_read, regular_only);
    if (f) return f;
  }
  errno = open_errno;
  return nullptr;
}

}  // namespace

FILE* platform_fopen(const char* name, const char* mode) { return fopen_matching(name, mode, false); }

FILE* platform_fopen_regular(const char* name) { return fopen_matching(name, "r", true); }

int platform_stat(const char* name, struct stat* st) {
  const std::string path = platform_system_path(name);
  if (stat(path.c_str(), st) == 0) return 0;
  if (errno != ENOENT && errno != ENOTDIR) return -1;
  const int stat_errno = errno;
  std::string other;
  if (platform_match_case(path.c_str(), &other) && other != path && stat(other.c_str(), st) == 0) {
    return 0;
  }
  errno = stat_errno;
  return -1;
}

int platform_open_replacement(const char* temp, const char* target, int flags) {
  return platform_open_replacement_at(AT_FDCWD, temp, target, flags);
}

int platform_open_replacement_at(int folder, const char* temp, const char* target, int flags) {
  struct stat st;
  const bool replaces = fstatat(folder, target, &st, 0) == 0;
  const mode_t bits = replaces ? (st.st_mode & 0777) : 0666;
  const int fd = openat(folder, temp, flags | O_CREAT | O_CLOEXEC, replaces ? 0600 : 0666);
  if (fd < 0 || !replaces) return fd;
  if (fchmod(fd, bits) != 0) {
    const int err = errno;
    close(fd);
    unlinkat(folder, temp, 0);
    errno = err;
    return -1;
  }
  return fd;
}

int platform_open_folder_of(const std::string& target) {
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  return open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

std::string platform_short_tag(const std::string& base) {
  uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (unsigned char c : base) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string tag(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) tag[static_cast<size_t>(i)] = kHex[h & 0xF];
  return tag;
}

std::string platform_part_base(const std::string& base, const char* infix, long long pid) {
  const std::string tail = std::string(infix) + std::to_string(pid);
  if (base.size() + tail.size() <= static_cast<size_t>(NAME_MAX)) return base + tail;
  return "." + platform_short_tag(base) + tail;
}

namespace {

// The folder of a system path ("." when it has none) and its last part.
std::string folder_part(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string last_part(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why target may not be replaced: a folder, device, pipe or socket, or a
// read-only file (refused also where the system would let the user
// through: the user made it read-only). Empty when it may.
std::string target_refusal(const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::string();
    return std::strerror(errno);
  }
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0)
    return "the file is read-only";
  return std::string();
}

}  // namespace

int platform_remove_stale_parts(const char* name, const char* infix) {
  if (!name || !*name || !infix) return 0;
  const std::string target = platform_system_path(name);
  const std::string base = last_part(target);
  // The temporary names of this target: "<name><infix><pid>", or the short
  // form of a name too long for that.
  const std::string prefixes[2] = {base + infix, "." + platform_short_tag(base) + infix};
  DIR* dir = opendir(folder_part(target).c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    const char* entry_name = entry->d_name;
    const char* digits = nullptr;
    for (const std::string& prefix : prefixes)
      if (std::strncmp(entry_name, prefix.c_str(), prefix.size()) == 0) digits = entry_name + prefix.size();
    if (!digits) continue;
    if (!*digits || std::strlen(digits) > 10) continue;
    bool all_digits = true;
    for (const char* d = digits; *d; ++d) all_digits = all_digits && std::isdigit(static_cast<unsigned char>(*d));
    if (!all_digits) continue;
    const long long pid = std::strtoll(digits, nullptr, 10);
    if (pid <= 0 || pid > INT32_MAX || pid == getpid()) continue;
    // Only the temporary files of writers that no longer run.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (fstatat(dirfd(dir), entry_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (unlinkat(dirfd(dir), entry_name, 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

std::string platform_write_check(const char* name) {
  if (!name || !*name) return std::strerror(ENOENT);
  const std::string target = platform_system_path(name);
  const std::string refusal = target_refusal(target);
  if (!refusal.empty()) return refusal;
  // Through the target's folder: the temporary name beside a target the
  // system accepts never passes the system's limits itself.
  const int folder = platform_open_folder_of(target);
  if (folder < 0) return std::strerror(errno);
  const std::string base = last_part(target);
  const std::string temp = platform_part_base(base, ".part-", getpid());
  const int fd = platform_open_replacement_at(folder, temp.c_str(), base.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW);
  const int err = errno;
  if (fd >= 0) {
    close(fd);
    unlinkat(folder, temp.c_str(), 0);
  }
  close(folder);
  return fd < 0 ? std::strerror(err) : std::string();
}

std::string platform_write_whole(const char* name, const std::function<void(FILE*)>& write) {
  if (!name || !*name) return std::strerror(ENOENT);
  const std::string target = platform_system_path(name);
  const std::string refusal = target_refusal(target);
  if (!refusal.empty()) return refusal;
  platform_remove_stale_parts(name);
  const int folder = platform_open_folder_of(target);
  if (folder < 0) return std::strerror(errno);
  const std::string base = last_part(target);
  const std::string temp = platform_part_base(base, ".part-", getpid());
  const int fd = platform_open_replacement_at(folder, temp.c_str(), base.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW);
  if (fd < 0) {
    const int err = errno;
    close(folder);
    return std::strerror(err);
  }
  FILE* f = fdopen(fd, "w");
  if (!f) {
    const int err = errno;
    close(fd);
    unlinkat(folder, temp.c_str(), 0);
    close(folder);
    return std::strerror(err);
  }
  errno = 0;
  write(f);
  int err = 0;
  if (std::ferror(f)) err = errno != 0 ? errno : EIO;
  if (std::fflush(f) != 0 && err == 0) err = errno;
  if (std::fclose(f) != 0 && err == 0) err = errno;
  if (err == 0 && renameat(folder, temp.c_str(), folder, base.c_str()) != 0) err = errno;
  if (err != 0) unlinkat(folder, temp.c_str(), 0);
  close(folder);
  return err != 0 ? std::strerror(err) : std::string();
}
