/*
 * Path text helpers plus file and folder operations. Names are checked by name_acceptable before
 * they reach the platform_* calls; folder creation, searching and copying use POSIX calls
 * directly. path_stem, filename_date and directory_search return static buffers that each call
 * overwrites. copy_bounded and append_bounded return the length they needed, so a result of size
 * or more means the text was cut. Several functions take char* and turn backslashes into slashes
 * in place.
 */
#include "foundation/paths.h"

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/modal_ui.h"
#include "foundation/platform/files.h"

namespace {

bool is_sep(char c) { return c == '/' || c == '\\'; }

// A name the system can be asked about: not empty and within its length
// limit. A refused name sets errno to what the system itself would say.
bool name_acceptable(const char* name) {
  // A null or empty name gets ENOENT, the code the system gives for an empty path.
  if (!name || !*name) {
    errno = ENOENT;
    return false;
  }
  if (strlen(name) > static_cast<size_t>(kMaxNameBytes)) {
    errno = ENAMETOOLONG;
    return false;
  }
  return true;
}

// Only the length of the mode is checked, not its letters; a refused mode leaves errno as it was.
bool mode_acceptable(const char* mode) { return mode && *mode && strlen(mode) < 16; }

// The path is used exactly as given, so callers pass the system form.
bool exists_exact(const std::string& path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

// Writes the modification time of a file in local time into buffer.
bool format_date(const struct stat& st, char* buffer, size_t size) {
  struct tm local;
  const time_t t = st.st_mtime;
  // A failed conversion, or a strftime result of 0 (the text did not fit), gives false.
  if (!localtime_r(&t, &local)) return false;
  return strftime(buffer, size, "%d/%m/%Y %H:%M:%S", &local) > 0;
}

// One creation attempt with its "err = %d" line.
int make_one_folder(const std::string& path) {
  const int result = mkdir(path.c_str(), 0700);
  // errno is kept across the fprintf because ensure_dir reads it after make_path returns.
  const int saved = errno;
  fprintf(stderr, "err = %d\n", result);
  errno = saved;
  return result;
}

// Creates path after its missing parents. A path without a separator is
// left alone when asked for directly (1); as the first folder of a longer
// relative path it is created like every other missing parent.
int make_path_text(const std::string& path, bool parent_of_longer) {
  const size_t last = path.rfind('/');
  if (last == std::string::npos) {
    // Example: "a" asked for directly returns 1 and creates nothing, but inside "a/b" it is
    // created as a parent; the empty parent of "/x" also returns 1.
    if (!parent_of_longer || path.empty()) return 1;
    return make_one_folder(path);
  }
  const std::string parent = path.substr(0, last);
  // Parents must come first because mkdir makes one level; a parent's failure shows up as the
  // failure of the final mkdir.
  if (!exists_exact(parent)) make_path_text(parent, true);
  return make_one_folder(path);
}

// Depth-first search below folder; true and *hit when a file named name
// (ignoring case) is found. Symbolically linked folders are not entered.
bool search_folder(const std::string& folder, const char* name, bool recursive, std::string* hit) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  const bool ends_with_sep = !folder.empty() && folder.back() == '/';
  bool found = false;
  while (!found) {
    const dirent* entry = readdir(dir);
    if (!entry) break;
    const std::string path = folder + (ends_with_sep ? "" : "/") + entry->d_name;
    // Longer paths are skipped so that every hit fits the static buffer of directory_search.
    if (path.size() >= static_cast<size_t>(kSearchPathSize)) continue;
    struct stat st;
    // lstat finds links; a following stat lets a link to a file count as a file, while a linked
    // folder is never entered.
    if (lstat(path.c_str(), &st) != 0) continue;
    const bool link = S_ISLNK(st.st_mode);
    if (link && stat(path.c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      if (equal_nocase(entry->d_name, name)) {
        *hit = path;
        found = true;
      }
    } else if (S_ISDIR(st.st_mode) && !link && recursive && strcmp(entry->d_name, ".") != 0 &&
               strcmp(entry->d_name, "..") != 0) {
      // "." and ".." are skipped, or the search would loop; a hit in a subfolder ends this loop as
      // well.
      found = search_folder(path, name, recursive, hit);
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

// -------------------------------------------------- separators and parts

void backslash_to_slash(char* path) {
  for (; *path; ++path) {
    if (*path == '\\') *path = '/';
  }
}

// Calls backslash_to_slash, so every backslash becomes a slash.
void slash_to_backslash(char* path) { backslash_to_slash(path); }

// Both kinds of separator and "::" start a new base name: "a\b::c.txt" gives "c.txt".
const char* path_base_name(const char* path) {
  if (!path) return nullptr;
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (is_sep(*p)) {
      base = p + 1;
    } else if (p[0] == ':' && p[1] == ':') {
      base = p + 2;
      ++p;
    }
  }
  return base;
}

char* path_base_name(char* path) {
  return const_cast<char*>(path_base_name(static_cast<const char*>(path)));
}

// The last dot after the last separator counts; with none, the result is the terminator (an empty
// extension): "d.v/f" gives "", "a.tar.gz" gives ".gz".
const char* path_extension(const char* path) {
  const char* dot = nullptr;
  const char* p = path;
  for (; *p; ++p) {
    if (is_sep(*p)) dot = nullptr;
    else if (*p == '.') dot = p;
  }
  return dot ? dot : p;
}

char* path_extension(char* path) {
  return const_cast<char*>(path_extension(static_cast<const char*>(path)));
}

// The extension and everything after it are replaced by ext, which must carry its own dot: "a.txt"
// with ".csv" gives "a.csv". A null ext strips the extension.
char* path_set_extension(char* path, size_t size, const char* ext) {
  if (size == 0) return path;
  const size_t pos = static_cast<size_t>(path_extension(path) - path);
  // When the extension starts at or past the last byte of the buffer, the path is left unchanged.
  if (pos >= size - 1) return path;
  if (!ext) {
    path[pos] = '\0';
    return path;
  }
  copy_bounded(path + pos, ext, size - pos);
  return path;
}

// Returns the length of the prefix up to the last '/' or ':' after conversion: "c:\dir\f.txt"
// becomes "c:/dir/f.txt" and gives 7.
int path_dir_length(char* path) {
  slash_to_backslash(path);
  int length = 0;
  for (int i = 0; path[i]; ++i) {
    if (path[i] == '/' || path[i] == ':') length = i + 1;
  }
  return length;
}

int path_parent_length(char* path, int n) {
  slash_to_backslash(path);
  const int length = static_cast<int>(strlen(path));
  if (length == 0) return 0;
  if (n <= 0) return length;
  // The prefix left when the levels run out: the root, or a drive prefix.
  const int prefix = path[0] == '/' ? 1 : (length < 2 ? length : 2);
  int levels = 0;
  // The scan starts at length-2, so a trailing slash is not a level: in "/a/b/c", n=1 gives 5
  // ("/a/b/"), n=2 gives 3, and n=3 falls back to the prefix 1.
  for (int i = length - 2; i >= 1; --i) {
    if (path[i] == '/' || path[i] == ':') {
      if (++levels == n) return i + 1;
    }
  }
  return prefix;
}

const char* path_stem(const char* path) {
  // Keeps the base name up to its first dot ("b.tar.gz" gives "b"), cut to 1023 bytes.
  static char stem[1024];
  const char* base = path_base_name(path);
  size_t n = strcspn(base, ".");
  if (n >= sizeof stem) n = sizeof stem - 1;
  memcpy(stem, base, n);
  stem[n] = '\0';
  return stem;
}

int add_trailing_slash(char* path, size_t size) {
  const size_t length = strlen(path);
  // Texts over 254 bytes are refused whatever the buffer size; an empty text stays empty.
  if (length > 254) return -1;
  if (length == 0) return 0;
  if (!is_sep(path[length - 1])) {
    // Two bytes are needed: one for the slash and one for the terminator.
    if (length + 2 > size) return -1;
    path[length] = '/';
    path[length + 1] = '\0';
  }
  slash_to_backslash(path);
  return 0;
}

void remove_blanks(char* text) {
  char* out = text;
  for (const char* p = text; *p; ++p) {
    if (*p != ' ' && *p != '\t') *out++ = *p;
  }
  *out = '\0';
}

// -------------------------------------------------------- files by name

FILE* fopen_utf8(const char* name, const char* mode) {
  // The mode is checked before the name.
  if (!mode_acceptable(mode) || !name_acceptable(name)) return nullptr;
  return platform_fopen(name, mode);
}

FILE* fopen_data_file(const char* name) {
  struct stat st;
  // A refused name (empty, too long) reports ENOENT or ENAMETOOLONG.
  if (stat_utf8(name, &st) != 0) return nullptr;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return nullptr;
  }
  // The name may have changed into a pipe since: the open looks again.
  return platform_fopen_regular(name);
}

// Empty and absolute names come back unchanged. Example: folder "/w" with "././x" gives "/w/x". On
// ERANGE the buffer doubles until it passes 1 MiB; any other getcwd failure returns the name as
// given.
std::string path_as_tried(const char* name) {
  const std::string text = name ? name : "";
  if (text.empty() || text[0] == '/') return text;
  std::vector<char> folder(4096);
  while (!getcwd(folder.data(), folder.size())) {
    if (errno != ERANGE || folder.size() > (1u << 20)) return text;
    folder.resize(folder.size() * 2);
  }
  std::string full = folder.data();
  if (full.empty() || full.back() != '/') full += '/';
  // "./name" reads as "name" after the folder.
  size_t start = 0;
  while (text.compare(start, 2, "./") == 0) start += 2;
  return full + text.substr(start);
}

// Returns 1 only for a relative name with no ".." part: "a/../b" gives 0, "a/..b" gives 1, and
// "c:x" gives 0.
int is_name_inside_folder(const char* name) {
  if (!name || !*name) return 0;
  if (name[0] == '/' || name[0] == '\\') return 0;
  if (isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return 0;
  const char* part = name;
  for (const char* p = name;; ++p) {
    if (*p == '/' || *p == '\\' || *p == '\0') {
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return 0;
      if (*p == '\0') return 1;
      part = p + 1;
    }
  }
}

int file_exists(const char* name) {
  // A pipe or device exists but is not opened: the open could wait for a
  // writer. A folder is not a file.
  struct stat st;
  if (stat_utf8(name, &st) == 0 && !S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? 0 : 1;
  // Binary mode: the same test as a text open, without reading the file.
  FILE* f = fopen_utf8(name, "rb");
  if (!f) return 0;
  fclose(f);
  return 1;
}

// A refused name returns -1 with errno set before any system call is made.
int stat_utf8(const char* name, struct stat* st) {
  if (!name_acceptable(name)) return -1;
  return platform_stat(name, st);
}

// On failure a line goes to the error stream and the result is null.
const char* filename_date(const char* name) {
  static char date[100];
  struct stat st;
  if (stat_utf8(name, &st) != 0 || !format_date(st, date, sizeof date)) {
    fputs("filename_date Error\n", stderr);
    return nullptr;
  }
  return date;
}

// Skips the name checks and uses plain stat, so only a null name is refused before the call.
const char* kx_filename_date(const char* name) {
  static char date[100];
  struct stat st;
  if (!name || stat(name, &st) != 0 || !format_date(st, date, sizeof date)) {
    fputs("kx_filename_date Error\n", stderr);
    return nullptr;
  }
  return date;
}

std::string save_file_whole(const char* name, const std::function<void(FILE*)>& write) {
  // A null or empty name returns this text without calling the platform.
  if (!name || !*name) return "no file name";
  return platform_write_whole(name, write);
}

// Returns 0 on success and 1 on any failure; a destination that is a folder receives the source's
// base name.
int copy_file(const char* source, const char* destination) {
  if (!source || !*source || !destination || !*destination) return 1;
  std::string target = platform_system_path(destination);
  struct stat dst_st;
  if (stat(target.c_str(), &dst_st) == 0 && S_ISDIR(dst_st.st_mode)) {
    if (target.back() != '/') target += '/';
    target += path_base_name(source);
  }
  FILE* in = fopen_utf8(source, "rb");
  if (!in) return 1;
  struct stat src_st;
  // The device and inode are compared before the "wb" open, which would empty the source if both
  // named one file.
  if (fstat(fileno(in), &src_st) == 0 && stat(target.c_str(), &dst_st) == 0 &&
      src_st.st_dev == dst_st.st_dev && src_st.st_ino == dst_st.st_ino) {
    fclose(in);  // a file is never copied onto itself (that would empty it)
    return 1;
  }
  FILE* out = platform_fopen(target.c_str(), "wb");
  if (!out) {
    fclose(in);
    return 1;
  }
  std::vector<char> buffer(65536);
  bool ok = true;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), in)) > 0) {
    if (fwrite(buffer.data(), 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  // Read errors and a failing close of the output (where delayed write errors appear) also make
  // the copy fail.
  if (ferror(in)) ok = false;
  fclose(in);
  if (fclose(out) != 0) ok = false;
  return ok ? 0 : 1;
}

// ------------------------------------------------------------ folders

int dir_exists(char* path) {
  if (!path) return 0;
  size_t length = strlen(path);
  // The caller's text is changed: a trailing quote becomes a slash.
  if (length > 0 && path[length - 1] == '"') path[length - 1] = '/';
  if (length == 0) return 0;
  std::string test = path;
  if (length <= 1022) {
    // A bare drive such as "c:" or "c:/" is tested as the root "/"; otherwise one trailing
    // separator is dropped. Texts longer than 1022 bytes are tested as they are.
    const bool drive = length < 4 && isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                       (length == 2 || is_sep(path[2]));
    if (drive) {
      test = "/";
    } else if (length > 1 && is_sep(test.back())) {
      test.pop_back();
    }
  }
  struct stat st;
  return platform_stat(test.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

// The text is copied because the char* overload may rewrite it.
int dir_exists(const char* path) {
  if (!path) return 0;
  std::vector<char> copy(path, path + strlen(path) + 1);
  return dir_exists(copy.data());
}

int make_path(char* path) {
  slash_to_backslash(path);
  return make_path_text(path, false);
}

int make_path_if_missing(char* path) {
  // Anything already at that path, even a plain file, returns 0.
  if (exists_exact(platform_system_path(path))) return 0;
  return make_path(path);
}

// Returns 0 when the folder exists, was created, or something else already has the name; otherwise
// it returns the errno value and writes its message. A null path returns EINVAL.
int ensure_dir(const char* path) {
  if (!path) return EINVAL;
  std::vector<char> copy(path, path + strlen(path) + 1);
  if (dir_exists(copy.data())) return 0;
  if (exists_exact(platform_system_path(copy.data()))) return 0;
  int result = make_path(copy.data());
  if (result == 1) {
    // A single relative name: make_path creates nothing, so create it here
    // rather than report a folder that does not exist.
    result = mkdir(copy.data(), 0700);
  }
  const int error = errno;
  // EEXIST counts as success: the folder was already there when mkdir ran.
  if (result != -1 || error == EEXIST) return 0;
  fprintf(stderr, "%s\n", strerror(error));
  return error;
}

int find_file(const char* folder, const char* name, char* result, size_t size) {
  // The folder itself is searched before its subfolders, so a direct hit wins over a deeper one.
  const char* hit = directory_search(folder, name, 0);
  if (!hit) hit = directory_search(folder, name, 1);
  if (!hit) return 0;
  // Fails when the hit does not fit result, or when it cannot be opened.
  if (copy_bounded(result, hit, size) >= size) return 0;
  FILE* f = fopen_utf8(result, "rb");
  if (!f) return 0;
  fclose(f);
  return 1;
}

const char* directory_search(const char* folder, const char* name, int recursive) {
  static char found[kSearchPathSize];
  if (!folder || !name) return nullptr;
  std::string hit;
  if (!search_folder(platform_system_path(folder), name, recursive != 0, &hit)) return nullptr;
  copy_bounded(found, hit.c_str(), sizeof found);
  return found;
}

// ------------------------------------------------------------ texts

size_t copy_bounded(char* destination, const char* source, size_t size) {
  // Returns the length of source: "abcdef" with size 4 writes "abc" and returns 6. With size 0
  // nothing is written, and memmove allows overlapping texts.
  const size_t length = strlen(source);
  if (size == 0) return 0;
  const size_t n = length < size - 1 ? length : size - 1;
  memmove(destination, source, n);
  destination[n] = '\0';
  return length;
}

size_t append_bounded(char* destination, const char* source, size_t size) {
  // Example: "ab" in a buffer of 5 with "cdef" becomes "abcd" and returns 6. A destination with no
  // terminator within size is not written to.
  const size_t used = strnlen(destination, size);
  const size_t length = strlen(source);
  if (used == size) return size + length;
  copy_bounded(destination + used, source, size - used);
  return used + length;
}

// Returns 1 only for texts of equal length whose letters match after tolower.
int equal_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) return 0;
  }
  return *a == *b ? 1 : 0;
}

int get_env_var(const char* name, char* buffer, size_t size) {
  const char* value = getenv(name);
  if (!value) return 0;
  // A value too long for the buffer is cut without notice, and 1 is still returned.
  copy_bounded(buffer, value, size);
  return 1;
}

// Returns the length without the closing quote: folder "C:\bin\" with "x.exe" gives
// "\"C:/bin/x.exe\"" and 13, even when the buffer cuts the text.
int quoted_exe_command(char* buffer, size_t size, const char* folder, const char* name) {
  std::string text = "\"";
  text += folder ? folder : "";
  text += name ? name : "";
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  const int length = static_cast<int>(text.size());
  text += '"';
  copy_bounded(buffer, text.c_str(), size);
  return length;
}

std::string too_long_text(const char* what, const std::string& path, size_t limit) {
  return std::string(what) + " " + path + " is " + std::to_string(path.size()) +
         " bytes long; it may have at most " + std::to_string(limit) + " bytes";
}

// A null folder counts as empty. A text that does not fit, with its terminator, leaves field
// unchanged and raises an alert; the result is 1 when the text was taken and 0 otherwise.
int take_folder_setting(char* field, size_t size, const char* folder, const char* what) {
  const std::string text = folder ? folder : "";
  if (text.size() < size) {
    copy_bounded(field, text.c_str(), size);
    return 1;
  }
  modal_ui().Alert(too_long_text(what, text, size - 1) + ": it is not taken; " + field + " stays.");
  return 0;
}
