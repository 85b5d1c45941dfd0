// The make_samples program as a person runs it: without arguments it
// writes into the tree it is started from (data/sources/ to data/ below the
// working folder) or refuses when that tree has no data/sources/, and its
// diagnostics go into ~/.tarn/make_samples.err: the terminal gets one line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(TARN_BINARY_DIR) + "/tools/make_samples";
const std::string kData = std::string(TARN_SOURCE_DIR) + "/data/";

struct RUN {
  int code = -1;
  std::string terminal;  // its error stream and standard output
};

// Runs make_samples in folder with HOME := home and the arguments.
RUN run_in(const std::string& folder, const std::string& home, const std::vector<std::string>& args) {
  std::vector<std::string> argv_text{kProgram};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("HOME=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0) continue;
    env_text.push_back(v);
  }
  env_text.push_back("HOME=" + home);
  env_text.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> argv, envp;
  for (std::string& t : argv_text) argv.push_back(&t[0]);
  argv.push_back(nullptr);
  for (std::string& t : env_text) envp.push_back(&t[0]);
  envp.push_back(nullptr);

  const std::string terminal = home + "/terminal.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 2, 1);
  pid_t pid = -1;
  RUN run;
  const int rc = posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  run.terminal = tarn_test::read_file(terminal);
  return run;
}

TEST(MakeSamples, WithoutArgumentsItWritesIntoTheTreeItRunsFromAndSaysOneLine) {
  const std::string home = tarn_test::make_temp_dir("samples_home");

  // A folder that is no source tree: refused, nothing written there.
  const std::string elsewhere = tarn_test::make_temp_dir("samples_elsewhere");
  const RUN refused = run_in(elsewhere, home, {});
  EXPECT_EQ(refused.code, 2) << refused.terminal;
  EXPECT_EQ(refused.terminal.rfind("make_samples: there is no data/sources/ in the working folder", 0), 0u)
      << refused.terminal;
  EXPECT_TRUE(fs::is_empty(elsewhere));

  // A tree holding only the figures: the samples appear in its data/, the
  // same bytes as the committed ones; one line on the terminal.
  const std::string tree = tarn_test::make_temp_dir("samples_tree");
  fs::create_directories(tree + "/data");
  fs::copy(kData + "sources", tree + "/data/sources", fs::copy_options::recursive);
  const RUN written = run_in(tree, home, {});
  EXPECT_EQ(written.code, 0) << written.terminal.substr(0, 2000);
  EXPECT_EQ(written.terminal, "make_samples: the sample aircraft are written into data/\n");
  for (const char* file : {"f16/aero.cfg", "light/gmas.cfg", "xml/f16.xml", "light/grid/grid.inp"})
    EXPECT_EQ(tarn_test::read_file(tree + "/data/" + file), tarn_test::read_file(kData + file)) << file;
  // The data object's traces are kept in the per-user file.
  EXPECT_NE(tarn_test::read_file(home + "/.tarn/make_samples.err").find("MEMFUN: object "), std::string::npos);

  // A target that cannot be written: exit 1 and one line naming why.
  const std::string blocked = tarn_test::make_temp_dir("samples_blocked");
  ASSERT_TRUE(tarn_test::write_file(blocked + "/f16", "a file where a folder belongs\n"));
  const RUN failed = run_in(tree, home, {tree + "/data/sources/", blocked + "/"});
  EXPECT_EQ(failed.code, 1) << failed.terminal.substr(0, 2000);
  EXPECT_EQ(failed.terminal.rfind("make_samples: cannot write ", 0), 0u) << failed.terminal.substr(0, 2000);
  EXPECT_EQ(failed.terminal.find('\n'), failed.terminal.size() - 1) << "one line:\n" << failed.terminal.substr(0, 2000);
}

}  // namespace
