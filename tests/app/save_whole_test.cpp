// Every writer of a user's file saves it whole or not at all. Each writer of
// the table writes into a folder that already holds an older copy of every
// file it writes, once under a file-size limit (a forked child with
// RLIMIT_FSIZE and SIGXFSZ ignored, as the programs ignore it) and once onto
// read-only files. The writer must report the failure naming the file and
// the system's reason; each file is then either the old one, byte for byte,
// or the whole new one (a save that stops part-way leaves the files before
// the failing one new), the failing file is the old one, and no temporary
// file is left anywhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aircraft_data/tab_data.h"
#include "aircraft_data/tarn_data.h"
#include "app/batch_params.h"
#include "foundation/gui/picture_export.h"
#include "foundation/paths.h"
#include "simulation/lqr_control.h"
#include "surface_grid/grid_arrays.h"
#include "tests/simulation/lqr_test_support.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// What a writer said: whether it wrote, and its words (the reason it gives,
// or for a writer that only prints, "").
struct SAID {
  bool written = false;
  std::string why;
};

// One writer: what it writes and how it is called on a folder (no
// trailing '/'); the folder is also the working folder during the call.
struct WRITER {
  const char* what;
  std::function<SAID(const std::string& folder)> write;
};

std::unique_ptr<TARN_DATA> loaded(const char* fixture) {
  auto data = std::make_unique<TARN_DATA>();
  const std::string dir = tarn_test::fixture(std::string("aircraft_data/folders/") + fixture) + "/";
  testing::internal::CaptureStderr();
  const int read = data->ReadTxt(dir.c_str());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read, 0) << dir;
  return data;
}

// Rows of a noisy picture that compresses poorly, padded as OpenGL gives them.
std::vector<unsigned char> picture_rows(int w, int h) {
  std::vector<unsigned char> rows(rgb_row_length(w) * h);
  unsigned seed = 12345;
  for (unsigned char& b : rows) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<unsigned char>(seed >> 16);
  }
  return rows;
}

// Every regular file below folder (relative path -> bytes).
std::map<std::string, std::string> files_below(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = tarn_test::read_file(e.path().string());
  }
  return files;
}

std::string old_text(const std::string& relative) { return "# an older " + relative + "\n"; }

// The output of a writer run in a child process: its standard streams and
// its verdict.
struct RUN {
  bool exited = false;
  SAID said;
  std::string output;
};

// Runs the writer on folder in a child; file_limit > 0 sets RLIMIT_FSIZE.
RUN run_in_child(const WRITER& w, const std::string& folder, rlim_t file_limit) {
  int fds[2];
  RUN run;
  if (pipe(fds) != 0) return run;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    signal(SIGXFSZ, SIG_IGN);
    if (file_limit > 0) {
      const rlimit limit = {file_limit, file_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    }
    if (chdir(folder.c_str()) != 0) _exit(4);
    const SAID said = w.write(folder);
    std::fflush(nullptr);
    std::fprintf(stderr, "\n@@written %d\n@@why %s\n", said.written ? 1 : 0, said.why.c_str());
    std::fflush(nullptr);
    _exit(0);
  }
  close(fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return run;
  run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const size_t at = run.output.rfind("\n@@written ");
  if (at != std::string::npos) {
    run.said.written = run.output.compare(at + 11, 1, "1") == 0;
    const size_t why = run.output.find("\n@@why ", at);
    if (why != std::string::npos) run.said.why = run.output.substr(why + 7, run.output.size() - why - 8);
  }
  return run;
}

const std::vector<WRITER>& writers() {
  static const std::vector<WRITER> table = {
      {"text data folder, data type 0",
       [](const std::string& folder) {
         auto d = loaded("type0");
         const bool written = d->WriteTxt((folder + "/").c_str()) == 0;
         return SAID{written, d->sWriteError};
       }},
      {"text data folder, data type 1 with two sets",
       [](const std::string& folder) {
         auto d = loaded("type1");
         const bool written = d->WriteTxt((folder + "/").c_str()) == 0;
         return SAID{written, d->sWriteError};
       }},
      {"XML data file",
       [](const std::string& folder) {
         auto d = loaded("type1");
         std::string path = folder + "/plane.xml";
         const bool written = d->WriteXml(&path[0]);
         return SAID{written, d->sWriteError};
       }},
      {"control data (Save FCS data)",
       [](const std::string& folder) {
         auto d = loaded("type1");
         const bool written = d->SaveControls((folder + "/").c_str());
         return SAID{written, d->sWriteError};
       }},
      {"power unit file and its thrust table (propulsion tab)",
       [](const std::string& folder) {
         auto d = loaded("type1");
         const bool written = d->WritePowerFile((folder + "/unit.cfg").c_str(), "unit_thrust.cfg");
         return SAID{written, d->sWriteError};
       }},
      {"regulator gain file",
       [](const std::string& folder) {
         auto lqr = lqr_test::make_regulator();
         lqr_test::fill_grid(*lqr, {500.0, 2500.0, 4500.0}, {120.0, 150.0, 180.0, 210.0});
         const bool written = lqr->Fcs_Write((folder + "/gains.out").c_str()) == 0;
         return SAID{written, lqr->sWriteError};
       }},
      {"surface grid files (.INP panels, .DAT)",
       [](const std::string& folder) {
         GridArrays g;
         g.Init();
         const std::string grid = std::string(TARN_SOURCE_DIR) + "/data/f16/grid/grid.inp";
         if (g.ReadInp(grid.c_str()) != kGridReadOk) return SAID{false, "the sample grid does not read"};
         std::string why;
         const bool written = g.WriteInpPanels((folder + "/panels.inp").c_str(), 1, &why) == 0 &&
                              g.WriteDat((folder + "/panels.dat").c_str(), &why) == 0;
         return SAID{written, why};
       }},
      {"table file",
       [](const std::string& folder) {
         TAB_DATA t;
         std::vector<double> x(200), v(200);
         for (size_t i = 0; i < x.size(); ++i) {
           x[i] = 0.5 * static_cast<double>(i);
           v[i] = 0.001 * static_cast<double>(i * i);
         }
         const int par[3] = {0, 0, 0};
         t.Set(1, par, v.data(), 1.0, x.data(), static_cast<int>(x.size()), nullptr, 0, nullptr, 0);
         std::string why;
         const bool written = t.Write((folder + "/").c_str(), "Cx.txt", &why);
         return SAID{written, why};
       }},
      {"pictures (PNG, JPEG, BMP)",
       [](const std::string& folder) {
         const int w = 120, h = 80;
         const std::vector<unsigned char> rows = picture_rows(w, h);
         JPEG_OPTIONS options;
         DIB_INFO info;
         info.header.biWidth = w;
         info.header.biHeight = h;
         info.header.biBitCount = 24;
         info.header.biSizeImage = static_cast<uint32_t>(rgb_row_length(w) * h);
         const bool written = write_png(rows.data(), w, h, (folder + "/chart.png").c_str()) == 0 &&
                              write_jpeg(rows.data(), w, h, (folder + "/chart.jpg").c_str(), options, 1) == 0 &&
                              write_bmp((folder + "/chart.bmp").c_str(), info, rows.data()) == 0;
         std::string alerts;
         for (const auto& e : tarn_test::ui().Of("alert")) alerts += e.text + "\n";
         return SAID{written, alerts};
       }},
      {"batch parameter file",
       [](const std::string& folder) {
         BATCH_PARAMS p;
         const bool written = p.Write((folder + "/batch.txt").c_str()) == 0;
         return SAID{written, ""};
       }},
      {"sample aircraft (the make_samples program)",
       [](const std::string& folder) {
         // The program itself: its exit status is its verdict, and its one
         // line names the file.
         const std::string program = std::string(TARN_BINARY_DIR) + "/tools/make_samples";
         const std::string sources = std::string(TARN_SOURCE_DIR) + "/data/sources/", out = folder + "/";
         std::fflush(nullptr);
         const pid_t child = fork();
         if (child == 0) {
           execl(program.c_str(), program.c_str(), sources.c_str(), out.c_str(), static_cast<char*>(nullptr));
           _exit(127);
         }
         int status = 0;
         if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
           return SAID{false, "make_samples did not run to its end"};
         const int exit_code = WEXITSTATUS(status);
         // A failed write ends with exit 1, never with success or a crash.
         if (exit_code != 0 && exit_code != 1) return SAID{false, "exit " + std::to_string(exit_code)};
         return SAID{exit_code == 0, ""};
       }},
  };
  return table;
}

// Sets every file of the new copy to an older text, with the same names.
void put_old_files(const std::string& folder, const std::map<std::string, std::string>& fresh) {
  for (const auto& f : fresh) {
    const fs::path path = fs::path(folder) / f.first;
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(tarn_test::write_file(path.string(), old_text(f.first))) << path;
  }
}

// The checks after a write that had to fail: it said so, naming a file
// with the reason; each file old or new (the named one old); nothing else.
void expect_whole_or_old(const RUN& run, const std::string& folder, const std::map<std::string, std::string>& fresh,
                         const std::string& reason) {
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_FALSE(run.said.written) << run.output;
  const std::map<std::string, std::string> now = files_below(folder);
  bool named = false;
  for (const auto& f : now) {
    SCOPED_TRACE(f.first);
    const auto it = fresh.find(f.first);
    ASSERT_NE(it, fresh.end()) << "a file the writer does not write (a temporary file?)";
    const bool old = f.second == old_text(f.first);
    EXPECT_TRUE(old || f.second == it->second) << "cut to " << f.second.size() << " of " << it->second.size()
                                               << " bytes";
    // "<file>: <reason>", as the writers say it; "<file>:\n\n<reason>" in a
    // picture's alert. A file the writer puts in the working folder is
    // named as it is (the working folder is the folder).
    for (const std::string& file : {folder + "/" + f.first, "\n" + f.first, " " + f.first}) {
      if (old && (run.output.find(file + ": " + reason) != std::string::npos ||
                  run.output.find(file + ":\n\n" + reason) != std::string::npos))
        named = true;
    }
  }
  EXPECT_EQ(now.size(), fresh.size());
  EXPECT_TRUE(named) << "no file that kept its old bytes is named with \"" << reason << "\":\n"
                     << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
}

class SaveWhole : public testing::TestWithParam<size_t> {};

TEST_P(SaveWhole, AFailedWriteReportsTheFileAndLeavesEveryFileOldOrWhole) {
  const WRITER& w = writers()[GetParam()];
  SCOPED_TRACE(w.what);
  // The whole new files, from a write with nothing in its way.
  const std::string scratch = tarn_test::make_temp_dir("fresh");
  const RUN first = run_in_child(w, scratch, 0);
  ASSERT_TRUE(first.exited) << first.output;
  ASSERT_TRUE(first.said.written) << first.output;
  const std::map<std::string, std::string> fresh = files_below(scratch);
  ASSERT_FALSE(fresh.empty());
  size_t largest = 0, smallest = SIZE_MAX;
  for (const auto& f : fresh) {
    largest = std::max(largest, f.second.size());
    smallest = std::min(smallest, f.second.size());
  }
  ASSERT_GT(smallest, 1u);

  // Under a file-size limit: just below the largest file (the save stops
  // part-way, after whole files), and below the smallest (nothing fits).
  for (const size_t limit : {largest - 1, smallest / 2}) {
    SCOPED_TRACE("file-size limit " + std::to_string(limit));
    const std::string folder = tarn_test::make_temp_dir("limited");
    put_old_files(folder, fresh);
    const RUN run = run_in_child(w, folder, limit);
    expect_whole_or_old(run, folder, fresh, "File too large");
  }

  // Onto read-only files: refused, even for a user the system lets through.
  {
    SCOPED_TRACE("read-only files");
    const std::string folder = tarn_test::make_temp_dir("read_only");
    put_old_files(folder, fresh);
    for (const auto& f : fresh) ASSERT_EQ(chmod((folder + "/" + f.first).c_str(), 0444), 0);
    const RUN run = run_in_child(w, folder, 0);
    expect_whole_or_old(run, folder, fresh, "the file is read-only");
    for (const auto& f : fresh) EXPECT_EQ(tarn_test::read_file(folder + "/" + f.first), old_text(f.first)) << f.first;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, SaveWhole, testing::Range<size_t>(0, writers().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           std::string name = writers()[info.param].what;
                           std::string out;
                           for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return out;
                         });

}  // namespace
