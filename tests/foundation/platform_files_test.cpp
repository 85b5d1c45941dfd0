// The Linux stand-ins for files by name and the user's environment:
// CR LF read as LF, the case-insensitive retry, close-on-exec, and the home
// folder, user name, OS name and program folder.
#include "foundation/platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "foundation/platform/environment.h"
#include "tests/support/test_support.h"

namespace {

using tarn_test::make_temp_dir;
using tarn_test::write_file;

std::string read_stream(FILE* f) {
  std::string out;
  int c;
  while ((c = getc(f)) != EOF) out += static_cast<char>(c);
  return out;
}

std::string read_with_mode(const std::string& path, const char* mode) {
  FILE* f = platform_fopen(path.c_str(), mode);
  if (!f) return "<null>";
  const std::string text = read_stream(f);
  fclose(f);
  return text;
}

// Sets or removes an environment variable for one scope.
class ENV_OVERRIDE {
 public:
  ENV_OVERRIDE(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ENV_OVERRIDE() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(PlatformFiles, TextReadTurnsCrLfIntoLf) {
  const std::string dir = make_temp_dir("crlf");
  const std::string path = dir + "/mixed.txt";
  const std::string bytes = "a\r\nb\rc\r\n\r\nend\r";
  ASSERT_TRUE(write_file(path, bytes));
  struct CASE {
    const char* mode;
    std::string expected;
  };
  const CASE cases[] = {
      {"r", "a\nb\rc\n\nend\r"},
      {"rt", "a\nb\rc\n\nend\r"},
      {"r, ccs=UTF-8", "a\nb\rc\n\nend\r"},
      {"rb", bytes},
      {"r+", bytes},
  };
  for (const CASE& c : cases) EXPECT_EQ(read_with_mode(path, c.mode), c.expected) << c.mode;
}

// The check for CR LF reads the file in blocks of 64 KiB: a pair split by
// the block boundary, or lying beyond the first block, is found; a lone CR
// at a block's end is no pair.
TEST(PlatformFiles, CrLfIsFoundAcrossAndBeyondTheFirstBlock) {
  const std::string dir = make_temp_dir("blocks");
  const size_t block = 65536;
  struct CASE {
    std::string bytes;
    std::string expected;
    bool translated;
  };
  const CASE cases[] = {
      {std::string(block - 1, 'x') + "\r\ny", std::string(block - 1, 'x') + "\ny", true},
      {std::string(block + 4464, 'x') + "a\r\nb", std::string(block + 4464, 'x') + "a\nb", true},
      {std::string(block - 1, 'x') + "\ry\n", std::string(block - 1, 'x') + "\ry\n", false},
  };
  int n = 0;
  for (const CASE& c : cases) {
    const std::string path = dir + "/f" + std::to_string(n++) + ".txt";
    ASSERT_TRUE(write_file(path, c.bytes));
    FILE* f = platform_fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    // A translated file is served through a stream of its own (no descriptor).
    EXPECT_EQ(fileno(f) < 0, c.translated) << n;
    EXPECT_TRUE(read_stream(f) == c.expected) << n;  // not printed: 64 KiB
    fclose(f);
  }
}

TEST(PlatformFiles, TranslatedStreamSeeksAndTells) {
  const std::string dir = make_temp_dir("seek");
  const std::string path = dir + "/lines.txt";
  ASSERT_TRUE(write_file(path, "12\r\n34\r\n56"));
  FILE* f = platform_fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(getc(f), '1');
  EXPECT_EQ(getc(f), '2');
  EXPECT_EQ(getc(f), '\n');
  EXPECT_EQ(ftell(f), 3);
  fpos_t pos;
  ASSERT_EQ(fgetpos(f, &pos), 0);
  EXPECT_EQ(read_stream(f), "34\n56");
  ASSERT_EQ(fsetpos(f, &pos), 0);
  EXPECT_EQ(getc(f), '3');
  ASSERT_EQ(fseek(f, -2, SEEK_END), 0);
  EXPECT_EQ(read_stream(f), "56");
  rewind(f);
  EXPECT_EQ(getc(f), '1');
  fclose(f);
}

// A CR LF file of some megabytes (lines of every length from 0 to 250, so
// that pairs fall across every block boundary, and a few lone CRs) reads and
// seeks exactly as the same text with LF ends: forward and backward, across
// many blocks, from the end, and with fgetpos / fsetpos.
TEST(PlatformFiles, LargeTranslatedStreamSeeksLikeTheText) {
  const std::string dir = make_temp_dir("seek_large");
  std::string text;
  unsigned seed = 7;
  while (text.size() < (3u << 20)) {
    seed = seed * 1103515245u + 12345u;
    const size_t length = (seed >> 8) % 251;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i + text.size()) % 26);
    if ((seed >> 4) % 97 == 0) text += '\r';  // a lone CR stays
    text += '\n';
  }
  const std::string path = dir + "/big.txt";
  ASSERT_TRUE(write_file(path, tarn_test::to_crlf(text)));
  FILE* f = platform_fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_LT(fileno(f), 0);
  EXPECT_TRUE(read_stream(f) == text);  // not printed: megabytes
  const long size = static_cast<long>(text.size());
  struct SEEK {
    long offset;
    int whence;
    long expected;  // position after the seek
  };
  const SEEK seeks[] = {
      {0, SEEK_SET, 0},           {size / 2, SEEK_SET, size / 2}, {-1000, SEEK_CUR, size / 2 + 300 - 1000},
      {5, SEEK_SET, 5},           {-7, SEEK_END, size - 7},        {200000, SEEK_SET, 200000},
      {-150000, SEEK_CUR, 50300}, {size - 1, SEEK_SET, size - 1},  {70001, SEEK_SET, 70001},
      {-size, SEEK_END, 0},       {65535, SEEK_SET, 65535},        {size, SEEK_SET, size},
  };
  // Each seek follows a read of 300 bytes (SEEK_CUR counts from there).
  for (const SEEK& s : seeks) {
    ASSERT_EQ(fseek(f, s.offset, s.whence), 0) << s.offset << " " << s.whence;
    ASSERT_EQ(ftell(f), s.expected);
    char got[300] = {};
    const size_t n = fread(got, 1, sizeof got, f);
    const size_t want = std::min(sizeof got, text.size() - static_cast<size_t>(s.expected));
    ASSERT_EQ(n, want) << s.expected;
    EXPECT_EQ(std::string(got, n), text.substr(static_cast<size_t>(s.expected), n)) << s.expected;
    EXPECT_EQ(ftell(f), s.expected + static_cast<long>(n));
  }
  ASSERT_EQ(fseek(f, 123456, SEEK_SET), 0);
  fpos_t mark;
  ASSERT_EQ(fgetpos(f, &mark), 0);
  rewind(f);
  ASSERT_EQ(fsetpos(f, &mark), 0);
  EXPECT_EQ(getc(f), static_cast<unsigned char>(text[123456]));
  fclose(f);
}

TEST(PlatformFiles, LfFilesStayRealFiles) {
  const std::string dir = make_temp_dir("real");
  const std::string path = dir + "/plain.txt";
  ASSERT_TRUE(write_file(path, "x\ny\n"));
  FILE* f = platform_fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_GE(fileno(f), 0);
  EXPECT_EQ(read_stream(f), "x\ny\n");
  fclose(f);
}

TEST(PlatformFiles, OpenedFilesAreCloseOnExec) {
  const std::string dir = make_temp_dir("cloexec");
  for (const char* mode : {"w", "a", "rb"}) {
    FILE* f = platform_fopen((dir + "/f.txt").c_str(), mode);
    ASSERT_NE(f, nullptr) << mode;
    EXPECT_TRUE(fcntl(fileno(f), F_GETFD) & FD_CLOEXEC) << mode;
    fclose(f);
  }
}

TEST(PlatformFiles, FoldersAreNotFiles) {
  const std::string dir = make_temp_dir("folder");
  errno = 0;
  EXPECT_EQ(platform_fopen(dir.c_str(), "r"), nullptr);
  EXPECT_EQ(errno, EISDIR);
}

TEST(PlatformFiles, ReadModeRetriesIgnoringCase) {
  const std::string dir = make_temp_dir("case");
  ASSERT_EQ(mkdir((dir + "/Data").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir + "/Data/Aero").c_str(), 0700), 0);
  ASSERT_TRUE(write_file(dir + "/Data/Aero/CX.tab", "cx\r\n"));

  const std::string asked = dir + "/data/aero/cx.TAB";
  EXPECT_EQ(read_with_mode(asked, "r"), "cx\n");
  EXPECT_EQ(read_with_mode(dir + "\\DATA\\AERO\\cx.tab", "rb"), "cx\r\n");
  std::string match;
  ASSERT_TRUE(platform_match_case(asked.c_str(), &match));
  EXPECT_EQ(match, dir + "/Data/Aero/CX.tab");
  struct stat st;
  EXPECT_EQ(platform_stat(asked.c_str(), &st), 0);
  EXPECT_EQ(file_exists(asked.c_str()), 1);
  EXPECT_EQ(dir_exists((dir + "/DATA/aero/").c_str()), 1);

  // Writing never retries: "data" does not exist as written.
  EXPECT_EQ(platform_fopen((dir + "/data/new.txt").c_str(), "w"), nullptr);
  EXPECT_NE(access((dir + "/Data/new.txt").c_str(), F_OK), 0);
}

TEST(PlatformFiles, CaseRetryNeedsAUniqueMatch) {
  const std::string dir = make_temp_dir("unique");
  ASSERT_TRUE(write_file(dir + "/x.txt", "lower"));
  ASSERT_TRUE(write_file(dir + "/X.txt", "upper"));
  EXPECT_EQ(read_with_mode(dir + "/X.TXT", "r"), "<null>");
  std::string match;
  EXPECT_FALSE(platform_match_case((dir + "/X.TXT").c_str(), &match));
  // An exact name is always taken first.
  EXPECT_EQ(read_with_mode(dir + "/X.txt", "r"), "upper");
  EXPECT_EQ(read_with_mode(dir + "/missing.txt", "r"), "<null>");
}

// A whole write removes the temporary files that writers of the same name
// left when they were killed (their process is gone), and nothing else: not
// those of a running writer, of another name, nor a name that only looks
// like one.
TEST(PlatformFiles, AWholeWriteRemovesTheTemporariesOfKilledWritersOnly) {
  const std::string dir = make_temp_dir("stale_parts");
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
  const struct {
    std::string name;
    bool folder;
    bool removed;
  } entries[] = {
      {"perf.out.part-" + dead, false, true},
      {"perf.out.part-" + alive, false, false},
      {"other.out.part-" + dead, false, false},
      {"perf.out.part-" + dead + "x", false, false},
      {"perf.out.part-", false, false},
      {"perf.out.tmp." + dead, false, false},
  };
  for (const auto& e : entries) ASSERT_TRUE(write_file(dir + "/" + e.name, "left\n")) << e.name;
  EXPECT_EQ(platform_write_whole((dir + "/perf.out").c_str(), [](FILE* f) { std::fputs("new\n", f); }), "");
  EXPECT_EQ(tarn_test::read_file(dir + "/perf.out"), "new\n");
  for (const auto& e : entries) {
    struct stat st;
    EXPECT_EQ(stat((dir + "/" + e.name).c_str(), &st) != 0, e.removed) << e.name;
  }
  // The other kind of temporary file, asked for by its own infix.
  EXPECT_EQ(platform_remove_stale_parts((dir + "/perf.out").c_str(), ".tmp."), 1);
}

// A folder below base whose path has exactly length characters (parts of
// at most 100), created.
std::string deep_folder(const std::string& base, size_t length) {
  std::string folder = base;
  while (folder.size() < length) {
    // Never a last part of none.
    const size_t left = length - folder.size();
    const size_t part = left <= 101 ? left - 1 : left == 102 ? 99 : 100;
    folder += "/" + std::string(part, 'd');
  }
  std::filesystem::create_directories(folder);
  return folder;
}

// The temporary file beside a name the system accepts never passes the
// system's limits itself: a 4090-character name with a short last part
// (the temporary name is longer than that part) and a last part of 255
// characters (a suffix would pass the limit of one name part) are written
// whole, and nothing else is left beside them. A temporary file of the
// short form that a killed writer left is removed like any other.
TEST(PlatformFiles, AWholeWriteTakesEveryNameTheSystemAccepts) {
  const std::string base = make_temp_dir("long_names");
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string long_part(255, 'n');
  const struct {
    std::string folder;
    std::string name;
  } cases[] = {{deep_folder(base + "/a", 4090 - 6), "w.txt"}, {deep_folder(base + "/b", 3000), long_part}};
  for (const auto& c : cases) {
    const std::string path = c.folder + "/" + c.name;
    SCOPED_TRACE(path.size());
    ASSERT_LE(path.size(), 4095u);
    const std::string stale = platform_part_base(c.name, ".part-", gone);
    ASSERT_LE(stale.size(), 255u);
    ASSERT_EQ(platform_write_check(path.c_str()), "");
    const int folder = open(c.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const int fd = openat(folder, stale.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    close(folder);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(platform_write_whole(path.c_str(), [](FILE* f) { std::fputs("whole\n", f); }), "");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(c.folder))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{c.name});
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char text[16] = {};
    EXPECT_NE(std::fgets(text, sizeof text, f), nullptr);
    std::fclose(f);
    EXPECT_STREQ(text, "whole\n");
  }
  EXPECT_EQ(platform_part_base("perf.out", ".part-", 42), "perf.out.part-42");
  EXPECT_EQ(platform_part_base(long_part, ".part-", 42), "." + platform_short_tag(long_part) + ".part-42");
}

// A target that is a folder or a read-only file is refused before anything
// is written (also where the system would let the user through); a missing
// folder is the system's reason. Nothing is left beside the name.
TEST(PlatformFiles, AWholeWriteRefusesWhatItMayNotReplace) {
  const std::string dir = make_temp_dir("refused");
  ASSERT_TRUE(write_file(dir + "/ro.txt", "old\n"));
  ASSERT_EQ(chmod((dir + "/ro.txt").c_str(), 0444), 0);
  ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
  const struct {
    std::string name;
    std::string why;
  } cases[] = {{"ro.txt", "the file is read-only"},
               {"folder", "Is a directory"},
               {"missing/new.txt", "No such file or directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name;
    bool written = false;
    EXPECT_EQ(platform_write_whole(path.c_str(), [&](FILE*) { written = true; }), c.why);
    EXPECT_EQ(platform_write_check(path.c_str()), c.why);
    EXPECT_FALSE(written);
  }
  EXPECT_EQ(tarn_test::read_file(dir + "/ro.txt"), "old\n");
  size_t count = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    ++count;
    (void)e;
  }
  EXPECT_EQ(count, 2u);
}

TEST(PlatformFiles, SystemPath) {
  EXPECT_EQ(platform_system_path("C:\\a\\b/c"), "C:/a/b/c");
  EXPECT_EQ(platform_system_path(nullptr), "");
}

TEST(PlatformEnvironment, HomeFolder) {
  {
    ENV_OVERRIDE home("HOME", "/some/home");
    EXPECT_EQ(platform_home_folder(), "/some/home");
  }
  {
    ENV_OVERRIDE home("HOME", nullptr);
    const std::string from_passwd = platform_home_folder();
    EXPECT_FALSE(from_passwd.empty());
    EXPECT_NE(from_passwd, tarn_test::home());
  }
  EXPECT_EQ(platform_home_folder(), tarn_test::home());
}

TEST(PlatformEnvironment, UserName) {
  ENV_OVERRIDE user("USER", "alice");
  ENV_OVERRIDE logname("LOGNAME", "bob");
  EXPECT_EQ(platform_user_name(), "alice");
  {
    ENV_OVERRIDE no_user("USER", nullptr);
    EXPECT_EQ(platform_user_name(), "bob");
    ENV_OVERRIDE no_logname("LOGNAME", nullptr);
    const std::string from_passwd = platform_user_name();
    EXPECT_FALSE(from_passwd.empty());
    EXPECT_NE(from_passwd, "bob");
  }
}

TEST(PlatformEnvironment, OsName) {
  {
    ENV_OVERRIDE os("OS", "Windows_NT");
    EXPECT_EQ(platform_os_name(), "Windows_NT");
  }
  ENV_OVERRIDE os("OS", nullptr);
  struct utsname u;
  ASSERT_EQ(uname(&u), 0);
  EXPECT_EQ(platform_os_name(), u.sysname);
  EXPECT_EQ(platform_os_name(), "Linux");
}

TEST(PlatformEnvironment, ProgramFolder) {
  const std::string path = platform_program_path();
  const std::string folder = platform_program_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(path, folder + "foundation_platform_files_test");
  EXPECT_EQ(access(path.c_str(), X_OK), 0);
}

}  // namespace
