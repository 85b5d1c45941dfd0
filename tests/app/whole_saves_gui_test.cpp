// The writers of a user's files on a full disk (the file-size limit in a
// forked child with SIGXFSZ ignored, as the programs ignore it) and onto a
// read-only file: the flight record (both files, from "Save results as
// ..." and at the end of a recording), fly_headless --out and Performance's
// results report "perf.out". Each says it failed, naming the file and the
// system's reason; the files that were there stay byte for byte; no
// temporary file is left beside them. Without the limit the same writer
// replaces them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gui/out_window.h"
#include "foundation/tarn_config.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "performance/gui/perf_main.h"
#include "performance/gui/perf_main_window.h"
#include "simulation/acf_records.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";
const std::string kJet = std::string(TARN_SOURCE_DIR) + "/tests/performance/fixtures/saker_jet.txt";
constexpr rlim_t kLimitBytes = 2048;

// The names in a folder.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// fly_headless with the arguments; "" when it exited 0, else its exit code
// and its own lines ("fly_headless: ...") of the error stream.
std::string run_fly_headless(const std::vector<std::string>& args) {
  std::vector<std::string> text = {std::string(TARN_BINARY_DIR) + "/tools/fly_headless"};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : text) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int err[2];
  if (pipe(err) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  close(err[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(err[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 0) return "";
  std::string own;
  for (size_t at = out.find("fly_headless: "); at != std::string::npos; at = out.find("fly_headless: ", at + 1))
    own += out.substr(at, out.find('\n', at) - at) + "\n";
  return "exit " + std::to_string(code) + ": " + own;
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Runs write in a child under the file-size limit (bytes) with SIGXFSZ
// ignored; what it reported.
std::string under_limit(const std::function<std::string()>& write, rlim_t bytes = kLimitBytes) {
  int report[2];
  if (pipe(report) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(report[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    const std::string text = write();
    if (write_all(report[1], text)) _exit(0);
    _exit(4);
  }
  close(report[1]);
  std::string text;
  char buffer[1024];
  ssize_t n;
  while ((n = read(report[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
  return text;
}

class WholeSaves : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    config_.MaxNumberOfRows = 1000;
  }
  void TearDown() override { perf_.reset(); }

  // A record holding 200 samples of a steady flight.
  void Fill(FLIGHT_RECORD& record) {
    for (int k = 0; k < 200; ++k) {
      ACF_INPUT in;
      ACF_OUTPUT out;
      in.dLatitude = 50;
      in.dLongitude = 20;
      out.dTime = 0.02 * (k + 1);
      out.dTAS = out.dU = 100 + 0.01 * k;
      out.dAltitude = 1000;
      out.LoadFactor.z = 1;
      record.AddSample(in, out);
    }
  }
  // Performance with the jet's data, its results going into dir.
  PERF_MAIN& Performance(const std::string& dir) {
    if (!perf_) {
      args_ = {"Performance", kJet};
      for (std::string& a : args_) argv_.push_back(&a[0]);
      argv_.push_back(nullptr);
      perf_.reset(new PERF_MAIN(2, argv_.data()));
      perf_->Start(2, argv_.data());
      tarn_gui_test::show_and_wait(perf_->ui->main_window);
      for (int i = 0; i < 3; ++i) {
        perf_->Dispatch();
        tarn_gui_test::pump(1);
      }
    }
    std::snprintf(perf_->config->PerfOUTdir, sizeof perf_->config->PerfOUTdir, "%s", dir.c_str());
    return *perf_;
  }
  // The last alert since `before` alerts, or "".
  static std::string AlertAfter(size_t before) {
    const auto alerts = tarn_test::ui().Of("alert");
    return alerts.size() > before ? alerts.back().text : std::string();
  }

  TARN_config config_;
  std::unique_ptr<PERF_MAIN> perf_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

struct WRITER {
  const char* what;
  std::vector<std::string> files;  // what it replaces, in the case's folder
  // Runs the writer on the folder: "" on success, else its report.
  std::function<std::string(const std::string& dir)> write;
  // Set-up in the test's own process (windows are not made in a child).
  std::function<void(const std::string& dir)> prepare = [](const std::string&) {};
};

TEST_F(WholeSaves, AFailedSaveKeepsTheOldFilesAndSaysWhichAndWhy) {
  const WRITER writers[] = {
      {"flight record: Save results as ...",
       {"flight.txt", "flight.csv"},
       [this](const std::string& dir) {
         FLIGHT_RECORD record(nullptr, &config_);
         Fill(record);
         return record.SaveAs((dir + "/flight.txt").c_str()) ? std::string() : record.sWriteError;
       }},
      {"flight record: a recording that ends",
       {"flight.txt", "flight.csv"},
       [this](const std::string& dir) {
         FLIGHT_RECORD record(nullptr, &config_);
         const std::string text = dir + "/flight.txt", csv = dir + "/flight.csv";
         record.cFileName = text.c_str();
         record.cCsvFileName = csv.c_str();
         record.StartRecording();
         Fill(record);
         return record.FinishRecording() && record.sWriteError.empty() ? std::string() : record.sWriteError;
       }},
      {"fly_headless --out",
       {"run.csv"},
       [](const std::string& dir) {
         return run_fly_headless({kLight, "--passes", "200", "--out", dir + "/run.csv"});
       }},
      {"Performance: Show results (perf.out)",
       {"perf.out"},
       [this](const std::string&) {
         const size_t before = tarn_test::ui().Of("alert").size();
         perf_->ShowResults();
         return AlertAfter(before);
       },
       [this](const std::string& dir) { Performance(dir); }},
  };
  for (const WRITER& w : writers) {
    SCOPED_TRACE(w.what);
    // The limit, then each file read-only in turn.
    for (int read_only = -1; read_only < static_cast<int>(w.files.size()); ++read_only) {
      SCOPED_TRACE(read_only < 0 ? std::string("file-size limit") : "read-only " + w.files[read_only]);
      const std::string dir = tarn_test::make_temp_dir("whole");
      std::map<std::string, std::string> old;
      for (const std::string& f : w.files) {
        old[f] = "# " + f + " as an earlier save left it\n";
        ASSERT_TRUE(tarn_test::write_file(dir + "/" + f, old[f]));
      }
      w.prepare(dir);
      std::string report;
      std::string failed;  // the file the report must name
      std::string reason;
      if (read_only < 0) {
        report = under_limit([&] { return w.write(dir); });
        failed = w.files[0];
        reason = "File too large";
      } else {
        failed = w.files[static_cast<size_t>(read_only)];
        reason = "the file is read-only";
        ASSERT_EQ(chmod((dir + "/" + failed).c_str(), 0444), 0);
        report = w.write(dir);
        chmod((dir + "/" + failed).c_str(), 0644);
      }
      EXPECT_NE(report.find(dir + "/" + failed), std::string::npos) << report;
      EXPECT_NE(report.find(reason), std::string::npos) << report;
      for (const std::string& f : w.files) EXPECT_EQ(tarn_test::read_file(dir + "/" + f), old[f]) << f;
      std::vector<std::string> expected = w.files;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names_in(dir), expected) << "a temporary file was left";
    }
    // Without the limit the same writer replaces every file.
    const std::string dir = tarn_test::make_temp_dir("whole_ok");
    for (const std::string& f : w.files) ASSERT_TRUE(tarn_test::write_file(dir + "/" + f, "old\n"));
    w.prepare(dir);
    EXPECT_EQ(w.write(dir), "");
    for (const std::string& f : w.files) EXPECT_GT(tarn_test::read_file(dir + "/" + f).size(), 1000u) << f;
    if (perf_) perf_->console->Hide();
  }
}

// "Save results as ..." of the flight results tab that cannot save (onto a
// read-only file, into a folder that is missing or stands behind a file):
// an alert names the file and the reason, then says what became of the two
// files - an earlier file kept as it was only where there was one, "No
// file is written." where there was none; the record keeps the failure for
// the status line, and the folder holds what it held. Saved elsewhere, the
// note goes.
TEST_F(WholeSaves, TheFlightResultsTabSaysAnEarlierFileWasKeptOnlyWhereThereWasOne) {
  ResultsGroup tab(0, 0, 1022, 711);
  FLIGHT_RECORD record(&tab, &config_);
  Fill(record);
  const struct {
    const char* what;
    std::vector<std::string> there;  // files in the folder before, "kept\n" each
    const char* read_only;           // one of them made read-only, or ""
    const char* name;                // the name in the tab
    const char* failed;              // the file the alert names
    const char* reason;
    const char* note;                // "@" stands for the folder
  } cases[] = {
      {"onto a read-only file", {"kept.txt"}, "kept.txt", "kept.txt", "kept.txt", "the file is read-only",
       "The file there before is kept as it was."},
      {"into a missing folder", {}, "", "missing/new.txt", "missing/new.txt", "No such file or directory",
       "No file is written."},
      {"into a folder behind a file", {"blocker"}, "", "blocker/new.txt", "blocker/new.txt", "Not a directory",
       "No file is written."},
      {"onto a read-only CSV file alone", {"kept.csv"}, "kept.csv", "kept.txt", "kept.csv",
       "the file is read-only", "The file there before is kept as it was."},
      {"onto a read-only CSV file beside its text file", {"kept.txt", "kept.csv"}, "kept.csv", "kept.txt",
       "kept.csv", "the file is read-only", "The files there before, @/kept.txt and @/kept.csv, are kept as they were."},
      {"onto a read-only text file beside its CSV file", {"kept.txt", "kept.csv"}, "kept.txt", "kept.txt",
       "kept.txt", "the file is read-only", "The files there before, @/kept.txt and @/kept.csv, are kept as they were."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tarn_test::ui().Clear();
    const std::string dir = tarn_test::make_temp_dir("tab_save");
    for (const std::string& f : c.there) ASSERT_TRUE(tarn_test::write_file(dir + "/" + f, "kept\n"));
    const std::vector<std::string> before = names_in(dir);
    const std::string read_only = *c.read_only ? dir + "/" + c.read_only : "";
    if (!read_only.empty()) {
      ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
    }
    tab.outFileName->value((dir + "/" + c.name).c_str());
    tab.iSaveRequest = 1;
    flight_results_pass(record, PHASE_IDLE, false);
    if (!read_only.empty()) chmod(read_only.c_str(), 0644);
    std::string note = c.note;
    for (size_t at = note.find('@'); at != std::string::npos; at = note.find('@', at + dir.size()))
      note.replace(at, 1, dir);
    const std::string failed = dir + "/" + c.failed + ": " + c.reason;
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "The flight could not be saved: " + failed + ". " + note);
    EXPECT_EQ(record.sWriteError, failed);
    EXPECT_EQ(tab.iSaveRequest, 0);
    for (const std::string& f : c.there) EXPECT_EQ(tarn_test::read_file(dir + "/" + f), "kept\n") << f;
    EXPECT_EQ(names_in(dir), before);
  }

  // A CSV file that fails after its text file was written: a flight of one
  // sample, whose CSV file is the larger, under a file-size limit between
  // the two. The alert says the text file was written.
  {
    FLIGHT_RECORD one(&tab, &config_);
    ACF_INPUT in;
    ACF_OUTPUT out;
    out.dTime = 0.02;
    one.AddSample(in, out);
    const std::string sizes = tarn_test::make_temp_dir("tab_save_sizes");
    ASSERT_TRUE(one.SaveAs((sizes + "/flight.txt").c_str()));
    const auto text_size = std::filesystem::file_size(sizes + "/flight.txt");
    const auto csv_size = std::filesystem::file_size(sizes + "/flight.csv");
    ASSERT_LT(text_size, csv_size);
    const std::string dir = tarn_test::make_temp_dir("tab_save_csv");
    ASSERT_TRUE(tarn_test::write_file(dir + "/kept.csv", "kept\n"));
    tab.outFileName->value((dir + "/kept.txt").c_str());
    const std::string alert = under_limit(
        [&] {
          tarn_test::ui().Clear();
          tab.iSaveRequest = 1;
          flight_results_pass(one, PHASE_IDLE, false);
          const auto alerts = tarn_test::ui().Of("alert");
          return alerts.size() == 1 ? alerts[0].text : std::to_string(alerts.size()) + " alerts";
        },
        static_cast<rlim_t>((text_size + csv_size) / 2));
    EXPECT_EQ(alert, "The flight could not be saved: " + dir + "/kept.csv: File too large. " + dir +
                         "/kept.txt is written. The file there before is kept as it was.");
    EXPECT_EQ(std::filesystem::file_size(dir + "/kept.txt"), text_size);
    EXPECT_EQ(tarn_test::read_file(dir + "/kept.csv"), "kept\n");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"kept.csv", "kept.txt"}));
  }

  // Saved elsewhere, the note goes.
  tarn_test::ui().Clear();
  const std::string dir = tarn_test::make_temp_dir("tab_save_ok");
  tab.outFileName->value((dir + "/new.txt").c_str());
  tab.iSaveRequest = 1;
  flight_results_pass(record, PHASE_IDLE, false);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_EQ(record.sWriteError, "");
  EXPECT_EQ(record.sWriteKept, "");
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"new.csv", "new.txt"}));
}

// A perf.out.part-<pid> that a killed Performance left is removed by the
// next write of perf.out; that of a program still running stays.
TEST_F(WholeSaves, TheNextWriteOfPerfOutRemovesATemporaryAKilledWriterLeft) {
  const std::string dir = tarn_test::make_temp_dir("stale");
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string stale = dir + "/perf.out.part-" + std::to_string(gone);
  const std::string running = dir + "/perf.out.part-" + std::to_string(getppid());
  ASSERT_TRUE(tarn_test::write_file(stale, "cut"));
  ASSERT_TRUE(tarn_test::write_file(running, "being written"));
  PERF_MAIN& app = Performance(dir);
  app.ShowResults();
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"perf.out", "perf.out.part-" + std::to_string(getppid())}));
  EXPECT_EQ(tarn_test::read_file(running), "being written");
  app.console->Hide();
}

}  // namespace
