// The results file mechanism: a temporary file with a short name beside the
// target, renamed over it when complete; only a writable regular file or a
// new name is replaced; temporaries of ended processes are removed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "analysis/tarn_output_file.h"
#include "tests/support/test_support.h"

namespace {

std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.insert(n);
  }
  closedir(d);
  return names;
}

// The pid of a process that has ended.
pid_t ended_pid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// TempName of path for another process.
std::string temp_of(const std::string& path, pid_t pid) {
  std::string name = RESULT_FILE::TempName(path, 0);
  const std::string own = "-" + std::to_string(getpid()) + "-";
  name.replace(name.rfind(own), own.size(), "-" + std::to_string(pid) + "-");
  return name;
}

bool save(const std::string& path, const std::string& text) {
  RESULT_FILE f;
  if (!f.Open(path.c_str())) return false;
  std::fputs(text.c_str(), f.file());
  return f.Commit();
}

TEST(ResultFile, WritesThroughAShortTemporaryNameAndLeavesNothingElse) {
  const std::string dir = tarn_test::make_temp_dir("result_file");
  // The longest name a folder entry may have: the temporary name stays short.
  const std::string path = dir + "/" + std::string(255, 'n');
  const std::string temp = RESULT_FILE::TempName(path, 0);
  EXPECT_LT(temp.size() - dir.size(), 64u) << temp;
  EXPECT_EQ(temp.rfind(dir + "/.tarn-", 0), 0u) << temp;
  ASSERT_TRUE(save(path, "first\n"));
  ASSERT_TRUE(save(path, "second\n"));
  EXPECT_EQ(tarn_test::read_file(path), "second\n");
  EXPECT_EQ(entries(dir), std::set<std::string>{std::string(255, 'n')});
}

// A results name up to the system's limit keeps its temporary file: 4090
// characters whose last part is shorter than the temporary name.
TEST(ResultFile, ANameNearTheSystemsLimitIsWritten) {
  std::string folder = tarn_test::make_temp_dir("result_long");
  while (folder.size() < 4084) {
    // Parts of at most 99 characters; never a last one of none.
    const size_t left = 4084 - folder.size();
    const size_t part = left <= 100 ? left - 1 : left == 101 ? 98 : 99;
    folder += "/" + std::string(part, 'f');
  }
  ASSERT_EQ(folder.size(), 4084u);
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  const std::string path = folder + "/r.txt";
  ASSERT_EQ(path.size(), 4090u);
  ASSERT_TRUE(save(path, "results\n")) << result_file_error();
  EXPECT_EQ(tarn_test::read_file(path), "results\n");
  EXPECT_EQ(entries(folder), std::set<std::string>{"r.txt"});
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A replaced file keeps its permission bits (a private file stays private);
// a new name gets 0666 under the umask.
TEST(ResultFile, SavedFilesKeepTheModeOfTheFileTheyReplace) {
  const std::string dir = tarn_test::make_temp_dir("result_mode");
  const mode_t old_umask = umask(022);
  for (mode_t mode : {0600, 0640, 0644, 0660, 0666, 0700}) {
    SCOPED_TRACE(mode);
    const std::string path = dir + "/kept_mode.txt";
    ASSERT_TRUE(tarn_test::write_file(path, "old\n"));
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(save(path, "new\n"));
    EXPECT_EQ(tarn_test::read_file(path), "new\n");
    EXPECT_EQ(mode_of(path), mode);
  }
  for (mode_t mask : {022, 077, 002}) {
    SCOPED_TRACE(mask);
    umask(mask);
    const std::string path = dir + "/new_" + std::to_string(mask) + ".txt";
    ASSERT_TRUE(save(path, "new\n"));
    EXPECT_EQ(mode_of(path), 0666 & ~mask);
  }
  umask(old_umask);
}

TEST(ResultFile, TargetsThatAreNotWritableRegularFilesAreRefusedUntouched) {
  const std::string dir = tarn_test::make_temp_dir("result_refused");
  ASSERT_TRUE(tarn_test::write_file(dir + "/kept.txt", "kept\n"));
  ASSERT_EQ(symlink((dir + "/kept.txt").c_str(), (dir + "/link.txt").c_str()), 0);
  ASSERT_TRUE(tarn_test::write_file(dir + "/ro.txt", "read only\n"));
  ASSERT_EQ(chmod((dir + "/ro.txt").c_str(), 0444), 0);
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
  struct CASE {
    const char* name;
    const char* reason;
  };
  const CASE cases[] = {{"link.txt", "is a symbolic link"},
                        {"ro.txt", "is read-only"},
                        {"pipe", "is a device, pipe or socket"},
                        {"folder", "is a folder"},
                        {"", "no file name"}};
  const std::set<std::string> before = entries(dir);
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.name[0] ? dir + "/" + c.name : "";
    EXPECT_FALSE(save(path, "new\n"));
    EXPECT_NE(result_file_error().find(c.reason), std::string::npos) << result_file_error();
    EXPECT_EQ(result_target_usable(path), false);
  }
  EXPECT_EQ(entries(dir), before);
  EXPECT_EQ(tarn_test::read_file(dir + "/kept.txt"), "kept\n");
  EXPECT_EQ(tarn_test::read_file(dir + "/ro.txt"), "read only\n");
  EXPECT_TRUE(result_target_usable(dir + "/new.txt"));
  EXPECT_TRUE(result_target_usable(dir + "/kept.txt"));
}

TEST(ResultFile, TemporariesOfEndedProcessesForTheSameTargetAreRemoved) {
  const std::string dir = tarn_test::make_temp_dir("result_stale");
  const std::string path = dir + "/res.txt";
  const std::string stale = temp_of(path, ended_pid());
  const std::string living = temp_of(path, getppid());  // a process that runs
  const std::string other = temp_of(dir + "/other.txt", ended_pid());
  for (const std::string& f : {stale, living, other}) ASSERT_TRUE(tarn_test::write_file(f, "left over\n"));
  ASSERT_TRUE(save(path, "results\n"));
  const std::set<std::string> left = entries(dir);
  EXPECT_EQ(left.count(stale.substr(dir.size() + 1)), 0u);
  EXPECT_EQ(left.count(living.substr(dir.size() + 1)), 1u);
  EXPECT_EQ(left.count(other.substr(dir.size() + 1)), 1u);
  EXPECT_EQ(left.size(), 3u);  // res.txt, the living one's and the other target's
}

}  // namespace
