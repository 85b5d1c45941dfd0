// Paths, UTF-8 file names and folders.
#include "foundation/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using tarn_test::make_temp_dir;
using tarn_test::read_file;
using tarn_test::write_file;

// Uses stat, which follows links, so a link counts only when its target is a folder.
bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses lstat, so a link counts as existing without being followed, even a dangling one; the
// refusal tests rely on this to see that nothing at all was made.
bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// --------------------------------------------------- path strings

TEST(PathStrings, BaseName) {
  struct CASE {
    const char* path;
    const char* base;
  };
  // Slash, backslash and "::" all end the folder part, while a drive prefix with no separator
  // ("C:name") stays in the base name. A trailing separator leaves an empty base.
  const CASE cases[] = {
      {"C:/data/f16/aero.cfg", "aero.cfg"}, {"C:\\data\\f16\\aero.cfg", "aero.cfg"},
      {"data\\f16/aero.cfg", "aero.cfg"},   {"a::b", "b"},
      {"name", "name"},                     {"C:name", "C:name"},
      {"dir/", ""},                         {"/", ""},
  };
  for (const CASE& c : cases) {
    const char* base = path_base_name(c.path);
    EXPECT_STREQ(base, c.base) << c.path;
    // The base is a pointer into the given text, not a copy. For "dir/", strlen 4 minus strlen 0
    // puts it at c.path + 4, the terminator.
    EXPECT_EQ(base, c.path + strlen(c.path) - strlen(c.base)) << "a pointer into the path";
  }
  // The cast fixes the argument type so that null goes to the const char* form; null in gives null
  // out.
  EXPECT_EQ(path_base_name(static_cast<const char*>(nullptr)), nullptr);
}

TEST(PathStrings, Extension) {
  struct CASE {
    const char* path;
    const char* ext;
  };
  // Only the last name part is searched, so a dot in a folder name ("dir.old") gives no extension.
  // The last dot wins ("file.tar.gz" gives ".gz"), and a name that starts with a dot is all
  // extension.
  const CASE cases[] = {
      {"dir.old/file", ""}, {"dir.old\\file", ""}, {"file.tar.gz", ".gz"},
      {"a/b.c\\d", ""},     {"C:\\x\\y.TXT", ".TXT"}, {".profile", ".profile"},
  };
  for (const CASE& c : cases) {
    const char* ext = path_extension(c.path);
    EXPECT_STREQ(ext, c.ext) << c.path;
    // With no extension the result points at the terminator, not at null.
    EXPECT_EQ(ext, c.path + strlen(c.path) - strlen(c.ext)) << c.path;
  }
}

TEST(PathStrings, SetExtension) {
  struct CASE {
    size_t size;
    const char* path;
    const char* ext;
    const char* result;
  };
  // size is the whole buffer, terminator included. For 8 and "abc" with ".jpeg", only "abc.jpe" (7
  // characters) fits. A null extension removes the old one. With size 4, "abc" already fills the
  // buffer, so nothing is added. With size 6, "ab" plus ".bm" fills it.
  const CASE cases[] = {
      {8, "abc", ".jpeg", "abc.jpe"},     {32, "a/b.txt", ".cfg", "a/b.cfg"},
      {32, "a\\b.txt", nullptr, "a\\b"},  {32, "x.d/y", ".z", "x.d/y.z"},
      {4, "abc", ".png", "abc"},          {6, "ab.cd", ".bmp", "ab.bm"},
  };
  for (const CASE& c : cases) {
    char buffer[40];
    // The 'Z' filler makes buffer[c.size] a sentinel: snprintf stays within c.size, so any later
    // change there came from path_set_extension. The largest size, 32, leaves the sentinel inside
    // the 40 bytes.
    memset(buffer, 'Z', sizeof buffer);
    snprintf(buffer, c.size, "%s", c.path);
    EXPECT_EQ(path_set_extension(buffer, c.size, c.ext), buffer);
    EXPECT_STREQ(buffer, c.result) << c.path;
    EXPECT_EQ(buffer[c.size], 'Z') << "wrote past the buffer: " << c.path;
  }
}

TEST(PathStrings, DirLengthTurnsSeparators) {
  struct CASE {
    const char* path;
    int length;
    const char* after;
  };
  // The returned length covers the folder part up to and including its last separator, and
  // backslashes are turned into slashes in place. "C:/dir/" is 7, "C:file" keeps its 2-byte drive,
  // and a name with no folder gives 0.
  const CASE cases[] = {
      {"C:/dir/file.txt", 7, "C:/dir/file.txt"}, {"C:\\dir\\file.txt", 7, "C:/dir/file.txt"},
      {"file.txt", 0, "file.txt"},               {"C:file", 2, "C:file"},
      {"", 0, ""},                               {"a\\b\\", 4, "a/b/"},
      {"/usr/bin/tarn", 9, "/usr/bin/tarn"},
  };
  for (const CASE& c : cases) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%s", c.path);
    EXPECT_EQ(path_dir_length(buffer), c.length) << c.path;
    EXPECT_STREQ(buffer, c.after);
  }
}

TEST(PathStrings, ParentLength) {
  struct CASE {
    const char* path;
    int levels;
    int length;
  };
  // Levels count folders removed from a path ending in a separator. From "C:/A/B/bin/", 1 gives
  // "C:/A/B/" (7) and 2 gives "C:/A/" (5). Too many levels stop at the drive "C:" (2) or the root
  // "/" (1), and 0 or a negative count keeps the whole length. A last part without a slash counts
  // as a level: "/opt/tarn/bin/tarn" up 1 is "/opt/tarn/bin/" (14).
  const CASE cases[] = {
      {"C:/A/B/bin/", 2, 5},   {"C:\\A\\B\\bin\\", 2, 5}, {"C:/A/B/bin/", 1, 7},
      {"C:/A/B/bin/", 9, 2},   {"C:/A/B/bin/", 0, 11},    {"C:/A/B/bin/", -1, 11},
      {"", 3, 0},              {"/opt/tarn/bin/", 1, 10}, {"/opt/tarn/bin/", 2, 5},
      {"/opt/tarn/bin/", 3, 1}, {"/opt/tarn/bin/", 9, 1}, {"/opt/tarn/bin/tarn", 1, 14},
      {"data/x/", 5, 2},       {"a", 1, 1},
  };
  for (const CASE& c : cases) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%s", c.path);
    EXPECT_EQ(path_parent_length(buffer, c.levels), c.length) << c.path << " up " << c.levels;
    // Like path_dir_length, this turns backslashes into slashes in the caller's buffer.
    EXPECT_EQ(strchr(buffer, '\\'), nullptr);
  }
}

TEST(PathStrings, Stem) {
  struct CASE {
    const char* path;
    const char* stem;
  };
  // The stem is the base name cut at its first dot, so "aero.tab.bak" gives "aero" and ".hidden"
  // gives an empty stem.
  const CASE cases[] = {
      {"C:/data/aero.tab.bak", "aero"}, {"a::b.c", "b"}, {"noext", "noext"},
      {"dir\\.hidden", ""},             {"d.x/f", "f"},
  };
  for (const CASE& c : cases) EXPECT_STREQ(path_stem(c.path), c.stem) << c.path;
}

TEST(PathStrings, TrailingSlashAndSeparators) {
  struct CASE {
    const char* path;
    size_t size;
    int result;
    const char* after;
  };
  // Backslashes become slashes, and a slash is added only when the last character is not already
  // one. "abc" in 4 bytes has no room for "abc/" plus its terminator (5 bytes), so the result is
  // -1 and the text is unchanged.
  const CASE cases[] = {
      {"a\\b", 16, 0, "a/b/"}, {"a/b/", 16, 0, "a/b/"}, {"a\\", 16, 0, "a/"},
      {"abc", 4, -1, "abc"},   {"abc", 5, 0, "abc/"},
  };
  for (const CASE& c : cases) {
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%s", c.path);
    EXPECT_EQ(add_trailing_slash(buffer, c.size), c.result) << c.path;
    EXPECT_STREQ(buffer, c.after);
  }
  char big[300];
  memset(big, 'x', 255);
  big[255] = '\0';
  // The buffer has room, yet 255 characters with a slash added would make 256: the function has a
  // 255-character ceiling of its own, whatever size is passed.
  EXPECT_EQ(add_trailing_slash(big, sizeof big), -1);
  EXPECT_EQ(strlen(big), 255u);
  // At 254 characters the slash brings the text to exactly 255, which is accepted.
  big[254] = '\0';
  EXPECT_EQ(add_trailing_slash(big, sizeof big), 0);
  EXPECT_EQ(strlen(big), 255u);
  EXPECT_EQ(big[254], '/');

  char mixed[] = "a\\b/c\\";
  // Despite their names, both conversions are expected to leave forward slashes here.
  slash_to_backslash(mixed);
  EXPECT_STREQ(mixed, "a/b/c/");
  char mixed2[] = "\\x\\y";
  backslash_to_slash(mixed2);
  EXPECT_STREQ(mixed2, "/x/y");
  char blanks[] = " a b\tc \t";
  // Spaces and tabs are removed anywhere in the text, not only at its ends.
  remove_blanks(blanks);
  EXPECT_STREQ(blanks, "abc");
}

TEST(PathStrings, BoundedCopies) {
  char b[8];
  memset(b, 'Z', sizeof b);
  // copy_bounded returns the length of the source, not the count copied. Size 1 writes only the
  // terminator and leaves b[1] untouched.
  EXPECT_EQ(copy_bounded(b, "hello", 1), 5u);
  EXPECT_EQ(b[0], '\0');
  EXPECT_EQ(b[1], 'Z');
  memset(b, 'Z', sizeof b);
  // Size 0 writes nothing at all, not even a terminator.
  EXPECT_EQ(copy_bounded(b, "hello", 0), 0u);
  EXPECT_EQ(b[0], 'Z');
  // 11 is reported, while 7 characters and a terminator fill the 8 bytes.
  EXPECT_EQ(copy_bounded(b, "hello world", sizeof b), 11u);
  EXPECT_STREQ(b, "hello w");
  EXPECT_EQ(copy_bounded(b, "hi", sizeof b), 2u);
  EXPECT_STREQ(b, "hi");

  char a[8] = "ab";
  // append_bounded returns the length it tried to make: 2 + 2 = 4 here.
  EXPECT_EQ(append_bounded(a, "cd", sizeof a), 4u);
  EXPECT_STREQ(a, "abcd");
  // 4 + 6 = 10 is reported, but only 3 of the letters fit before the terminator in 8 bytes.
  EXPECT_EQ(append_bounded(a, "efghij", sizeof a), 10u);
  EXPECT_STREQ(a, "abcdefg");
  char full[4] = {'w', 'x', 'y', 'z'};  // no terminator inside the buffer
  // With no terminator inside the buffer, the count is the buffer size plus the source length (4 +
  // 2 = 6) and no byte is changed.
  EXPECT_EQ(append_bounded(full, "ab", sizeof full), 6u);
  EXPECT_EQ(memcmp(full, "wxyz", 4), 0);

  // equal_nocase answers 1 or 0, and texts of different lengths never match.
  EXPECT_EQ(equal_nocase("Aero.CFG", "aero.cfg"), 1);
  EXPECT_EQ(equal_nocase("ab", "abc"), 0);
  EXPECT_EQ(equal_nocase("", ""), 1);
  const std::string long_a(300, 'A'), long_b(300, 'a');
  // 300 characters check that the comparison has no short length cap.
  EXPECT_EQ(equal_nocase(long_a.c_str(), long_b.c_str()), 1);
}

TEST(PathStrings, EnvironmentVariable) {
  setenv("TARN_PATHS_TEST", "/some/value", 1);
  char buffer[32] = "untouched";
  // 1 means the variable is set, and its value is copied in.
  EXPECT_EQ(get_env_var("TARN_PATHS_TEST", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "/some/value");
  char small[6];
  // The value is cut to size minus 1 (5 characters) and still terminated.
  EXPECT_EQ(get_env_var("TARN_PATHS_TEST", small, sizeof small), 1);
  EXPECT_STREQ(small, "/some");
  unsetenv("TARN_PATHS_TEST");
  snprintf(buffer, sizeof buffer, "untouched");
  // 0 means unset, and the buffer keeps its old text.
  EXPECT_EQ(get_env_var("TARN_PATHS_TEST", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "untouched");
}

TEST(PathStrings, QuotedProgramCommand) {
  char buffer[64];
  // The folder's backslashes become slashes, and the folder and the program name are joined inside
  // double quotes.
  const int n = quoted_exe_command(buffer, sizeof buffer, "C:\\tarn\\bin/", "Performance");
  EXPECT_STREQ(buffer, "\"C:/tarn/bin/Performance\"");
  EXPECT_EQ(n, static_cast<int>(strlen(buffer)) - 1);
  char small[8];
  // The result is one less than the full quoted length: 24 for the 25-character command above.
  // "\"/opt/x\"" is 8 characters, so 7 is returned, though only 7 characters fit in 8 bytes and
  // the closing quote is dropped.
  EXPECT_EQ(quoted_exe_command(small, sizeof small, "/opt/", "x"), 7);
  EXPECT_STREQ(small, "\"/opt/x");
}

// ------------------------------------------------------- files by name

TEST(PathFiles, RefusedNamesAndModes) {
  const std::string dir = make_temp_dir("refused");
  const std::string name = dir + "/never.txt";
  // An empty mode is refused before any file is opened.
  EXPECT_EQ(fopen_utf8(name.c_str(), ""), nullptr);
  EXPECT_FALSE(exists(name));  // nothing was created
  // An empty name, a null name and a null mode each give null.
  EXPECT_EQ(fopen_utf8("", "w"), nullptr);
  EXPECT_EQ(fopen_utf8(nullptr, "r"), nullptr);
  EXPECT_EQ(fopen_utf8(name.c_str(), nullptr), nullptr);
  struct stat st;
  // stat_utf8 reports -1 for an empty name and 0 for a folder.
  EXPECT_EQ(stat_utf8("", &st), -1);
  EXPECT_EQ(stat_utf8(dir.c_str(), &st), 0);
}

TEST(PathFiles, NamesAreUsedUpToTheSystemsOwnLimit) {
  const std::string dir = make_temp_dir("limit");
  // A file 300 characters deep (folders of 100 characters each): written,
  // found and read back under the name as given.
  std::string deep = dir;
  // Each round adds a 101-byte part and makes it; its parent was made in the round before, so the
  // loop ends with the first depth over 300 bytes.
  while (deep.size() < 300) {
    deep += "/" + std::string(100, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  }
  // The name goes past 300 bytes, and each call below must accept it unchanged.
  const std::string name = deep + "/aero.cfg";
  ASSERT_GT(name.size(), 300u);
  FILE* f = fopen_utf8(name.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("deep\n", f);
  fclose(f);
  EXPECT_EQ(file_exists(name.c_str()), 1);
  struct stat st;
  EXPECT_EQ(stat_utf8(name.c_str(), &st), 0);
  FILE* data = fopen_data_file(name.c_str());
  ASSERT_NE(data, nullptr);
  char line[16] = {};
  EXPECT_NE(fgets(line, sizeof line, data), nullptr);
  fclose(data);
  EXPECT_STREQ(line, "deep\n");

  // PATH_MAX counts bytes with the terminator: 4095 bytes reach the system
  // (which answers for the missing folder), 4096 are refused before it is
  // asked, with the system's own reason. Two-byte letters count two.
  ASSERT_EQ(kMaxNameBytes, PATH_MAX - 1);
  // A name of exactly `bytes` bytes below a missing folder, in parts of at
  // most 200 bytes (each within the system's limit for one entry).
  auto name_of = [&](size_t bytes, const std::string& letter) {
    // The name sits below a folder that does not exist, so a name the system accepts fails with
    // ENOENT rather than opening anything.
    std::string name = dir + "/missing";
    while (name.size() < bytes) {
      name += "/";
      // Letters are added only while a whole letter still fits, so a two-byte letter is never
      // split. The 'f' padding that follows makes up the exact byte count.
      for (int k = 0; k < 100 && name.size() + letter.size() <= bytes; ++k) name += letter;
      while (name.size() < bytes && name.size() % 100 != 0) name += 'f';
    }
    return name;
  };
  // 4095 bytes is kMaxNameBytes and reaches the system; 4096 is one byte over. The third case
  // reaches 4096 with two-byte letters.
  const struct {
    std::string name;
    int expected_errno;
  } cases[] = {
      {name_of(4095, "f"), ENOENT},
      {name_of(4096, "f"), ENAMETOOLONG},
      {name_of(4096, "\xC5\xBC"), ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    // This checks that name_of hit the intended byte count before errno is judged.
    ASSERT_TRUE(c.name.size() == 4095 || c.name.size() == 4096) << c.name.size();
    // errno is cleared before each call, so a value left by an earlier call cannot pass the check.
    errno = 0;
    EXPECT_EQ(fopen_utf8(c.name.c_str(), "r"), nullptr) << c.name.size();
    // The same errno is expected from all three openers, so each of them applies the same limit.
    EXPECT_EQ(errno, c.expected_errno) << c.name.size();
    errno = 0;
    EXPECT_EQ(stat_utf8(c.name.c_str(), &st), -1) << c.name.size();
    EXPECT_EQ(errno, c.expected_errno) << c.name.size();
    errno = 0;
    EXPECT_EQ(fopen_data_file(c.name.c_str()), nullptr) << c.name.size();
    EXPECT_EQ(errno, c.expected_errno) << c.name.size();
  }
}

// Name limits are counted in bytes of the UTF-8 text, and said so: '/',
// 129 letters 'ą' (two bytes each) and the closing '/' are 260 bytes (131
// characters), over the 255 bytes a folder setting holds; nothing is cut.
TEST(PathFiles, AFolderTooLongIsRefusedWithItsLengthInBytes) {
  // A field of 256 bytes holds at most 255 bytes of text, and the folder is 260 bytes.
  std::string folder = "/";
  for (int i = 0; i < 129; ++i) folder += "\xC4\x85";
  folder += "/";
  ASSERT_EQ(folder.size(), 260u);
  char field[256] = "/kept/";
  tarn_test::ui().Clear();
  // The call returns 0 and leaves the field as it was, so the old setting is kept.
  EXPECT_EQ(take_folder_setting(field, sizeof field, folder.c_str(), "The data folder"), 0);
  EXPECT_STREQ(field, "/kept/");
  // Exactly one alert is shown. It gives the length in bytes, the limit and the value that stays.
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, "The data folder " + folder +
                                " is 260 bytes long; it may have at most 255 bytes: it is not taken; /kept/ stays.");
}

TEST(PathFiles, Utf8NamesReadAndWrite) {
  const std::string dir = make_temp_dir("utf8");
  // A name with non-ASCII letters and blanks, passed through as UTF-8.
  const std::string name = dir + "/zażółć gęślą jaźń.txt";
  FILE* f = fopen_utf8(name.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("Ż 1.5\n", f);
  fclose(f);
  EXPECT_EQ(read_file(name), "Ż 1.5\n");
  EXPECT_EQ(file_exists(name.c_str()), 1);
  struct stat st;
  EXPECT_EQ(stat_utf8(name.c_str(), &st), 0);
  // "Ż" takes two bytes in UTF-8, and " 1.5\n" adds five, for 7.
  EXPECT_EQ(st.st_size, 7);
  // A name with the Windows separator reaches the same file.
  std::string windows = name;
  // This replaces the slash just after the folder with a backslash, which fopen_utf8 must accept
  // as a separator.
  windows[dir.size()] = '\\';
  f = fopen_utf8(windows.c_str(), "r");
  ASSERT_NE(f, nullptr);
  fclose(f);

  EXPECT_EQ(file_exists((dir + "/missing.txt").c_str()), 0);
  // file_exists answers 0 for a missing file and for a folder alike.
  EXPECT_EQ(file_exists(dir.c_str()), 0);  // a folder is not a file
}

TEST(PathFiles, FilenameDate) {
  const std::string dir = make_temp_dir("date");
  const std::string name = dir + "/dated.txt";
  ASSERT_TRUE(write_file(name, "x"));
  struct tm local = {};
  local.tm_year = 2021 - 1900;
  // tm_mon counts from zero, so 2 shows as "03" in the expected text, which puts the day before
  // the month.
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_sec = 7;
  // -1 lets mktime decide whether summer time applies, so the stamp matches local time as
  // filename_date prints it.
  local.tm_isdst = -1;
  const time_t t = mktime(&local);
  // utime sets both the access and modification times to t.
  struct utimbuf times = {t, t};
  ASSERT_EQ(utime(name.c_str(), &times), 0);
  const char* date = filename_date(name.c_str());
  ASSERT_NE(date, nullptr);
  EXPECT_STREQ(date, "04/03/2021 05:06:07");
  const char* kx = kx_filename_date(name.c_str());
  ASSERT_NE(kx, nullptr);
  EXPECT_STREQ(kx, "04/03/2021 05:06:07");
  EXPECT_NE(kx, date);  // separate buffers

  testing::internal::CaptureStderr();
  EXPECT_EQ(filename_date((dir + "/missing").c_str()), nullptr);
  EXPECT_EQ(kx_filename_date((dir + "/missing").c_str()), nullptr);
  // On a missing file each function returns null and prints its own name followed by " Error" on
  // stderr.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "filename_date Error\nkx_filename_date Error\n");
}

TEST(PathFiles, CopyFileCopiesBytesAndRunsNothing) {
  const std::string dir = make_temp_dir("copy");
  // The explicit length 22 keeps the embedded NUL byte. The CR LF and the 0xFF byte check that the
  // copy is byte for byte, with no text translation.
  const std::string bytes = std::string("line 1\r\nbinary \0\xFF end", 22);
  struct CASE {
    const char* source;
    const char* destination;
  };
  // The names hold quotes, semicolons, pipes, "$(...)", backticks and "$HOME". The copy must still
  // produce the exact bytes, and none of these may run as a command, which is checked by the
  // absence of the "pwned" files.
  const CASE cases[] = {
      {"plain.txt", "copy.txt"},
      {"with blanks and \"quotes\".txt", "it's a copy; $(touch pwned) `touch pwned2`.txt"},
      {"semi;colon&amp|pipe>redirect.txt", "$HOME dollar.txt"},
  };
  for (const CASE& c : cases) {
    const std::string src = dir + "/" + c.source;
    const std::string dst = dir + "/" + c.destination;
    ASSERT_TRUE(write_file(src, bytes));
    EXPECT_EQ(copy_file(src.c_str(), dst.c_str()), 0) << c.source;
    EXPECT_EQ(read_file(dst), bytes) << c.destination;
  }
  EXPECT_FALSE(exists(dir + "/pwned"));
  EXPECT_FALSE(exists("pwned"));
  EXPECT_FALSE(exists("pwned2"));

  // Into a folder; Windows separators; overwriting.
  const std::string sub = dir + "/sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  // The source uses a backslash, and the destination is a folder, so the copy goes under the
  // source's base name.
  std::string windows_src = dir + "\\plain.txt";
  EXPECT_EQ(copy_file(windows_src.c_str(), sub.c_str()), 0);
  EXPECT_EQ(read_file(sub + "/plain.txt"), bytes);
  ASSERT_TRUE(write_file(dir + "/short.txt", "new"));
  // The copy over an existing, longer file leaves exactly "new", so the old contents are cut away,
  // not kept past the end.
  EXPECT_EQ(copy_file((dir + "/short.txt").c_str(), (sub + "/plain.txt").c_str()), 0);
  EXPECT_EQ(read_file(sub + "/plain.txt"), "new");

  // Failures: missing source, a file onto itself (left intact), no folder.
  EXPECT_NE(copy_file((dir + "/missing").c_str(), (dir + "/x").c_str()), 0);
  EXPECT_FALSE(exists(dir + "/x"));
  // Copying a file onto itself fails, and the check on the next lines shows the file keeps its
  // bytes.
  EXPECT_NE(copy_file((dir + "/plain.txt").c_str(), (dir + "/plain.txt").c_str()), 0);
  // The destination is the source's own folder, so the copy would land on the source itself; it
  // fails likewise.
  EXPECT_NE(copy_file((dir + "/plain.txt").c_str(), dir.c_str()), 0);
  EXPECT_EQ(read_file(dir + "/plain.txt"), bytes);
  // Missing folders in the destination are not created.
  EXPECT_NE(copy_file((dir + "/plain.txt").c_str(), (dir + "/no/such/x").c_str()), 0);
}

// ------------------------------------------------------------ folders

TEST(PathFolders, DirExists) {
  const std::string dir = make_temp_dir("exists");
  ASSERT_TRUE(write_file(dir + "/file.txt", "x"));
  struct CASE {
    std::string path;
    int result;
  };
  // A trailing slash or backslash is accepted, a file or a missing name gives 0, and so does an
  // empty name. Drive forms such as "C:", "C:\\" and "c:/" report 1, as does "/".
  const CASE cases[] = {
      {dir, 1},          {dir + "/", 1},       {dir + "\\", 1},   {dir + "/file.txt", 0},
      {dir + "/none", 0}, {"", 0},             {"C:", 1},         {"C:\\", 1},
      {"c:/", 1},        {"/", 1},
  };
  for (const CASE& c : cases) EXPECT_EQ(dir_exists(c.path.c_str()), c.result) << "'" << c.path << "'";

  // The buffer must be writable: dir_exists rewrites a trailing double quote in place.
  std::string quoted = dir + "\"";
  std::vector<char> buffer(quoted.begin(), quoted.end());
  buffer.push_back('\0');
  // The quote is replaced by '/', and the folder is then found.
  EXPECT_EQ(dir_exists(buffer.data()), 1);
  EXPECT_EQ(std::string(buffer.data()), dir + "/");
}

TEST(PathFolders, MakePathCreatesParentsFirst) {
  const std::string dir = make_temp_dir("make");
  // Mixed separators are converted in the caller's buffer while the folders are made, with mode
  // 0700.
  std::string path = dir + "\\one\\two/three";
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  testing::internal::CaptureStderr();
  EXPECT_EQ(make_path(buffer.data()), 0);
  // One "err = N" line per folder created (one, two, three), with 0 for success; the temp folder
  // itself gives no line.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "err = 0\nerr = 0\nerr = 0\n");
  EXPECT_EQ(std::string(buffer.data()), dir + "/one/two/three");
  EXPECT_TRUE(is_dir(dir + "/one/two/three"));
  struct stat st;
  ASSERT_EQ(stat((dir + "/one").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Existing: the creation fails (-1) with its line.
  testing::internal::CaptureStderr();
  // Only the last folder is tried again. It already exists, so mkdir fails, and -1 is both printed
  // and returned.
  EXPECT_EQ(make_path(buffer.data()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "err = -1\n");

  // Below a regular file: the parent fails, the path is tried all the same.
  ASSERT_TRUE(write_file(dir + "/file", "x"));
  // A fixed char array is used because make_path writes into its argument.
  char below[512];
  snprintf(below, sizeof below, "%s/file/a/b", dir.c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(make_path(below), -1);
  // "file/a" fails because "file" is a regular file, yet "file/a/b" is still tried, so two -1
  // lines are printed.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "err = -1\nerr = -1\n");

  char plain[] = "tarn_make_path_plain_name";
  testing::internal::CaptureStderr();
  // A name with no separator gives 1, prints nothing and makes nothing.
  EXPECT_EQ(make_path(plain), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(exists(plain));
}

TEST(PathFolders, MakePathOfARelativePathCreatesItsFirstFolderToo) {
  const std::string dir = make_temp_dir("relative");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The results are stored and the old folder is restored before any ASSERT can return early, so
  // later tests do not run in the temp folder.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  char path[] = "top\\mid/leaf";
  testing::internal::CaptureStderr();
  const int made = make_path(path);
  const std::string err = testing::internal::GetCapturedStderr();
  // ensure_dir takes a relative path with a trailing slash and makes both levels.
  const int ensured = ensure_dir("first/second/");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(err, "err = 0\nerr = 0\nerr = 0\n");  // top, top/mid, top/mid/leaf
  EXPECT_TRUE(is_dir(dir + "/top/mid/leaf"));
  EXPECT_EQ(ensured, 0);
  EXPECT_TRUE(is_dir(dir + "/first/second"));
}

TEST(PathFolders, MakePathIfMissing) {
  const std::string dir = make_temp_dir("missing");
  std::vector<char> existing(dir.begin(), dir.end());
  existing.push_back('\0');
  testing::internal::CaptureStderr();
  // For a folder that exists, nothing is tried and nothing is printed.
  EXPECT_EQ(make_path_if_missing(existing.data()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  char fresh[512];
  snprintf(fresh, sizeof fresh, "%s/new/leaf", dir.c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(make_path_if_missing(fresh), 0);
  // Two lines are printed, one each for "new" and "leaf".
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "err = 0\nerr = 0\n");
  EXPECT_TRUE(is_dir(dir + "/new/leaf"));
}

TEST(PathFolders, EnsureDir) {
  const std::string dir = make_temp_dir("ensure");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ensure_dir(dir.c_str()), 0);
  EXPECT_EQ(ensure_dir((dir + "/a/b/").c_str()), 0);
  // The output is captured only to keep it off the test log; its text is not checked.
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(is_dir(dir + "/a/b"));

  ASSERT_TRUE(write_file(dir + "/file", "x"));
  // ensure_dir returns 0 for any name that exists, even a regular file.
  EXPECT_EQ(ensure_dir((dir + "/file").c_str()), 0);  // exists, though not a folder
  testing::internal::CaptureStderr();
  // The error number is returned, and the system's message for it is printed on stderr.
  EXPECT_EQ(ensure_dir((dir + "/file/sub").c_str()), ENOTDIR);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(std::string(strerror(ENOTDIR)) + "\n"), std::string::npos) << err;

  // A single relative name is created in the current folder.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // Unlike make_path, which returns 1 for a plain name, ensure_dir makes a folder named by a
  // single relative part.
  const int single = ensure_dir("single");
  const bool made = is_dir("single");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(single, 0);
  EXPECT_TRUE(made);
}

TEST(PathFolders, DirectorySearchAndFindFile) {
  const std::string root = make_temp_dir("search");
  ASSERT_EQ(mkdir((root + "/a").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/a/b").c_str(), 0700), 0);
  ASSERT_TRUE(write_file(root + "/a/b/Target.TXT", "t"));
  ASSERT_TRUE(write_file(root + "/other.txt", "o"));

  // The third argument chooses the depth: 0 looks only in the given folder, 1 also goes into
  // subfolders. The match ignores case, and the path returned has the name as stored on disk.
  EXPECT_EQ(directory_search(root.c_str(), "target.txt", 0), nullptr);
  const char* hit = directory_search(root.c_str(), "target.txt", 1);
  ASSERT_NE(hit, nullptr);
  EXPECT_STREQ(hit, (root + "/a/b/Target.TXT").c_str());
  // A trailing slash on the folder does not double the separator in the result.
  hit = directory_search((root + "/").c_str(), "OTHER.txt", 0);
  ASSERT_NE(hit, nullptr);
  EXPECT_STREQ(hit, (root + "/other.txt").c_str());
  // A folder with the searched name is not a hit, and a missing start folder gives null.
  EXPECT_EQ(directory_search(root.c_str(), "a", 1), nullptr);  // folders are not hits
  EXPECT_EQ(directory_search((root + "/none").c_str(), "x", 1), nullptr);

  char result[512];
  // find_file copies the full path of the hit into result and returns 1.
  EXPECT_EQ(find_file(root.c_str(), "TARGET.txt", result, sizeof result), 1);
  EXPECT_STREQ(result, (root + "/a/b/Target.TXT").c_str());
  EXPECT_EQ(find_file(root.c_str(), "missing.txt", result, sizeof result), 0);
  char small[8];
  // When the path does not fit, 0 is returned, though the buffer still holds its first 7
  // characters.
  EXPECT_EQ(find_file(root.c_str(), "other.txt", small, sizeof small), 0);
  EXPECT_EQ(strlen(small), 7u);
}

TEST(PathFolders, DirectorySearchDoesNotFollowLinkedFolders) {
  const std::string root = make_temp_dir("links");
  const std::string elsewhere = make_temp_dir("elsewhere");
  ASSERT_TRUE(write_file(elsewhere + "/hidden.dat", "h"));
  ASSERT_TRUE(write_file(elsewhere + "/linked.dat", "l"));
  // "loop" points back at root, so following it would never end. "away" leads to a folder outside
  // root, "file-link.dat" points to a file there, and "dangling" points to nothing.
  ASSERT_EQ(symlink(root.c_str(), (root + "/loop").c_str()), 0);            // a cycle
  ASSERT_EQ(symlink(elsewhere.c_str(), (root + "/away").c_str()), 0);       // a linked folder
  ASSERT_EQ(symlink((elsewhere + "/linked.dat").c_str(), (root + "/file-link.dat").c_str()), 0);
  ASSERT_EQ(symlink((root + "/gone").c_str(), (root + "/dangling").c_str()), 0);

  // hidden.dat can be reached only through the linked folder, so it is not found; the next search
  // shows that the cycle and the dangling link do not stop a full search either.
  EXPECT_EQ(directory_search(root.c_str(), "hidden.dat", 1), nullptr);
  EXPECT_EQ(directory_search(root.c_str(), "nothing.dat", 1), nullptr);
  // A link to a file matches, and the path given back is the link's own, not its target's.
  const char* hit = directory_search(root.c_str(), "FILE-LINK.DAT", 1);  // a link to a file counts
  ASSERT_NE(hit, nullptr);
  EXPECT_STREQ(hit, (root + "/file-link.dat").c_str());
}

TEST(PathFolders, DirectorySearchSkipsPathsBeyondItsBuffer) {
  const std::string root = make_temp_dir("deep");
  std::string deep = root;
  // Parts of 31 bytes are added until the folder path reaches 240 bytes or more.
  while (deep.size() < 240) {
    deep += "/" + std::string(30, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  }
  // The 44-byte name pushes the full path past the search buffer, and such a path is skipped, not
  // cut short into a wrong hit.
  ASSERT_TRUE(write_file(deep + "/" + std::string(40, 'n') + ".dat", "x"));
  ASSERT_TRUE(write_file(deep + "/s.dat", "x"));
  EXPECT_EQ(directory_search(root.c_str(), (std::string(40, 'n') + ".dat").c_str(), 1), nullptr);
  const char* hit = directory_search(root.c_str(), "s.dat", 1);
  // "/s.dat" adds 6 bytes, and the path is found only when those and a terminator fit in
  // kSearchPathSize.
  if (deep.size() + 6 < static_cast<size_t>(kSearchPathSize)) {
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(std::string(hit), deep + "/s.dat");
  } else {
    EXPECT_EQ(hit, nullptr);
  }
}

// ".." inside a longer name ("a..b.txt", "..thrust") is allowed, as is a leading "./". A part that
// is exactly ".." is refused, even "aero/.." which ends at the folder itself. Backslashes count as
// separators, and absolute, network, drive-letter and empty names are refused.
TEST(DataFileNames, NamesFromDataFilesStayInsideTheirFolder) {
  struct CASE {
    const char* name;
    int inside;
  } cases[] = {
      {"thrust.cfg", 1},         {"aero/Cx.txt", 1},     {"a..b.txt", 1},
      {"..thrust", 1},           {"sub\\file.txt", 1},   {"./thrust.cfg", 1},
      {"", 0},                   {"..", 0},              {"../thrust.cfg", 0},
      {"aero/../../x", 0},       {"aero/..", 0},         {"..\\x", 0},
      {"a\\..\\..\\x", 0},       {"/etc/passwd", 0},     {"\\\\server\\share", 0},
      {"C:\\thrust.cfg", 0},     {"c:thrust.cfg", 0},    {"../../../../dev/zero", 0},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(is_name_inside_folder(c.name), c.inside) << '"' << c.name << '"';
  }
  EXPECT_EQ(is_name_inside_folder(nullptr), 0);
}

TEST(DataFileNames, OnlyRegularFilesOpenAsDataFiles) {
  const std::string dir = make_temp_dir("data_files");
  ASSERT_TRUE(write_file(dir + "/plain.txt", "1 2\r\n3\r\n"));
  ASSERT_EQ(symlink((dir + "/plain.txt").c_str(), (dir + "/link.txt").c_str()), 0);
  // A FIFO with no writer: a plain read-only open of it would wait for one, so the refusal must
  // come without blocking.
  ASSERT_EQ(mkfifo((dir + "/pipe.txt").c_str(), 0600), 0);
  struct CASE {
    std::string path;
    bool opens;
    int error;
  } cases[] = {
      {dir + "/plain.txt", true, 0},
      {dir + "/PLAIN.TXT", true, 0},  // a folder made on Windows still loads
      {dir + "/link.txt", true, 0},
      {dir, false, EINVAL},
      {dir + "/pipe.txt", false, EINVAL},
      {"/dev/zero", false, EINVAL},
      {dir + "/missing.txt", false, ENOENT},
  };
  // SCOPED_TRACE puts the path into every failure report from this round.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.path);
    // errno is cleared so that each failure is judged on the errno from its own call.
    errno = 0;
    FILE* f = fopen_data_file(c.path.c_str());
    // Links to regular files open; folders, FIFOs and devices fail with EINVAL, and a missing file
    // fails with ENOENT. "PLAIN.TXT" opens the lower-case file, so the name lookup ignores case.
    EXPECT_EQ(f != nullptr, c.opens);
    if (f) {
      // Opened as text: CR LF reads as LF.
      char line[16] = {};
      ASSERT_NE(fgets(line, sizeof line, f), nullptr);
      EXPECT_STREQ(line, "1 2\n");
      fclose(f);
    } else {
      // errno is checked only when the open failed; an opened file is checked by its contents
      // instead.
      EXPECT_EQ(errno, c.error);
    }
  }
}

}  // namespace
