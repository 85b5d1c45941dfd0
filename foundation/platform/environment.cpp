/*
 * Gives the home folder, user name, system name and program path from environment variables first,
 * then from the password database, uname or /proc/self/exe. An empty variable counts as unset, and
 * each function has a fixed fallback when every source fails.
 */
#include "foundation/platform/environment.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// The variable's value when it is set and not empty.
bool env_value(const char* name, std::string* value) {
  const char* v = getenv(name);
  if (!v || !*v) return false;
  *value = v;
  return true;
}

// This user's entry of the password database (home folder or name).
bool passwd_field(bool want_home, std::string* value) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the limit is indeterminate; 16384 bytes is used then.
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<size_t>(size));
  struct passwd entry;
  struct passwd* result = nullptr;
  // A nonzero return is an error; a zero return with a null result means this uid has no entry.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result) return false;
  const char* field = want_home ? result->pw_dir : result->pw_name;
  if (!field || !*field) return false;
  *value = field;
  return true;
}

}  // namespace

std::string platform_home_folder() {
  std::string home;
  if (env_value("HOME", &home) || passwd_field(true, &home)) return home;
  return "";
}

std::string platform_user_name() {
  std::string name;
  if (env_value("USER", &name) || env_value("LOGNAME", &name) || passwd_field(false, &name)) return name;
  return "anonymous";
}

std::string platform_os_name() {
  std::string os;
  // A set, nonempty OS variable wins over uname.
  if (env_value("OS", &os)) return os;
  struct utsname u;
  if (uname(&u) == 0) return u.sysname;
  return "";
}

std::string platform_program_path() {
  std::vector<char> buffer(4096);
  for (;;) {
    // readlink neither zero-terminates nor reports cutting, so a result that fills the whole
    // buffer may be cut. The buffer then doubles (4096, 8192, ...) and it reads again.
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "";
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string platform_program_folder() {
  const std::string path = platform_program_path();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  // The folder keeps its trailing '/': "/usr/bin/app" gives "/usr/bin/".
  return path.substr(0, slash + 1);
}
