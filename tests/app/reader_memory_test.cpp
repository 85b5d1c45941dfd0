// What reading a big text file costs in memory: a batch file and a
// coefficient table of some tens of megabytes with CR LF line ends are read
// with the same results as with LF ends and within a few megabytes of the
// same peak memory, and a value line of tens of megabytes is cut, not held.
// Each read runs in a forked child whose peak resident size (VmHWM, reset
// through /proc/self/clear_refs just before the read) is measured against
// its resident size at the start. Under an address-space limit (RLIMIT_AS)
// the readers answer with their refusal, never with an abort: they run there
// as reader_probe, a build of the readers without the sanitizers (whose
// shadow memory cannot live under such a limit).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "aircraft_data/tab_data.h"
#include "app/batch_params.h"
#include "foundation/paths.h"
#include "foundation/text_io.h"
#include "tests/support/test_support.h"

namespace {

// Bytes of comment lines around the values of each file.
constexpr size_t kCommentBytes = 24u << 20;
// How much more a CR LF file may cost at the peak than the LF file [kB]:
// a few buffers, far below one copy of the file (24 MB).
constexpr long kCrLfAllowanceKb = 4 * 1024;

long status_kb(const char* key) {
  FILE* f = fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const size_t n = strlen(key);
  while (fgets(line, sizeof line, f)) {
    if (strncmp(line, key, n) == 0 && line[n] == ':') kb = atol(line + n + 1);
  }
  fclose(f);
  return kb;
}

struct MEASURED {
  bool ok = false;
  std::string result;  // what the reader gave, as text
  long peak_kb = 0;    // peak resident size above the start
};

// Runs read in a child: its result text and its peak memory above the
// resident size it started with.
MEASURED measure(const std::function<std::string()>& read) {
  MEASURED m;
  int fds[2];
  if (pipe(fds) != 0) return m;
  const pid_t pid = fork();
  if (pid < 0) return m;
  if (pid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    FILE* clear = fopen("/proc/self/clear_refs", "w");
    if (!clear || fputs("5", clear) < 0 || fclose(clear) != 0) _exit(3);
    const long start = status_kb("VmRSS");
    const std::string result = read();
    const long peak = status_kb("VmHWM");
    const std::string out = std::to_string(peak - start) + "\n" + result;
    if (write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(4);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return m;
  const size_t end = out.find('\n');
  if (end == std::string::npos) return m;
  m.peak_kb = atol(out.substr(0, end).c_str());
  m.result = out.substr(end + 1);
  m.ok = true;
  return m;
}

// Comment lines of about kCommentBytes.
std::string comments() {
  std::string text;
  text.reserve(kCommentBytes + 100);
  const std::string line = "# a remark of the kind a long file carries between its values, line after line\n";
  while (text.size() < kCommentBytes) text += line;
  return text;
}

std::string batch_result(const std::string& path) {
  BATCH_PARAMS p;
  const int read = p.Read(path.c_str());
  char text[512];
  snprintf(text, sizeof text, "%d|%g %g %g|%g %g %g|%g|%d %d %d|", read, p.dHmin, p.dHmax, p.dHstep, p.dVmin,
           p.dVmax, p.dVstep, p.dAileron, p.iAirspeedType, p.iAeroSet, p.iLqr);
  return std::string(text) + p.cOutput + "|" + p.sError;
}

std::string table_result(const std::string& path) {
  TAB_DATA t;
  const int read = t.Read("", path.c_str(), 2.0);
  std::string text = std::to_string(read) + "|" + std::to_string(t.NX) + "x" + std::to_string(t.NY);
  for (double y : {-5.0, -2.5, 0.0, 5.0}) {
    for (double x : {0.1, 0.25, 0.4}) {
      char v[40];
      snprintf(v, sizeof v, " %.12g", t.Value(x, y));
      text += v;
    }
  }
  return text;
}

std::string row_result(const std::string& path, bool lf_only) {
  FILE* f = fopen_utf8(path.c_str(), "r");
  if (!f) return "no file";
  double v[4] = {-1, -1, -1, -1};
  const int first = lf_only ? read_own_row_lf(f, v, 4, 1.0) : read_own_row(f, v, 4, 1.0);
  double w[2] = {-1, -1};
  const int second = lf_only ? read_own_row_lf(f, w, 2, 1.0) : read_own_row(f, w, 2, 1.0);
  fclose(f);
  char text[200];
  snprintf(text, sizeof text, "%d: %g %g %g %g | %d: %g %g", first, v[0], v[1], v[2], v[3], second, w[0], w[1]);
  return text;
}

TEST(ReaderMemory, CrLfFilesCostWhatLfFilesCost) {
  const std::string dir = tarn_test::make_temp_dir("reader_memory");
  const std::string filler = comments();
  const std::string batch =
      "# grid\n1000 2000 1000\n60 70 5\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n" + filler;
  const std::string table = filler +
                            "2\n4 0\n3 4\n# Mach nodes\n0.1 0.2 0.3 0.4\n-5 1 2 3 4\n"
                            "0 5 6 7 8\n# the last row\n5 9 10 11 12.5\n";
  // One value line of tens of megabytes: the values at its start are taken,
  // the rest is cut and consumed; the next line is read as usual.
  const std::string long_row = "1.5 2.5 " + std::string(kCommentBytes, '7') + " 4\n8 9\n";
  struct CASE {
    const char* what;
    std::string text;
    std::function<std::string(const std::string&)> read;
    const char* expected;  // the LF file's result
  };
  const CASE cases[] = {
      {"batch file", batch, batch_result, "0|1000 2000 1000|60 70 5|10|0 0 0|out/res.txt|"},
      // Scale 2, linear between the nodes.
      {"coefficient table", table, table_result, "0|4x3 2 5 8 6 9 12 10 13 16 18 21 25"},
      {"long value line, general reader", long_row, [](const std::string& p) { return row_result(p, false); },
       "2: 1.5 2.5 -1 -1 | 2: 8 9"},
      {"long value line, data-folder reader", long_row, [](const std::string& p) { return row_result(p, true); },
       "2: 1.5 2.5 -1 -1 | 2: 8 9"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string lf_path = dir + "/lf.txt";
    const std::string crlf_path = dir + "/crlf.txt";
    ASSERT_TRUE(tarn_test::write_file(lf_path, c.text));
    ASSERT_TRUE(tarn_test::write_file(crlf_path, tarn_test::to_crlf(c.text)));
    const MEASURED lf = measure([&] { return c.read(lf_path); });
    const MEASURED crlf = measure([&] { return c.read(crlf_path); });
    ASSERT_TRUE(lf.ok);
    ASSERT_TRUE(crlf.ok);
    EXPECT_EQ(lf.result, c.expected);
    EXPECT_EQ(crlf.result, lf.result);
    EXPECT_LE(crlf.peak_kb, lf.peak_kb + kCrLfAllowanceKb) << "kB at the peak, LF " << lf.peak_kb;
    // Neither holds the file: its comments alone are 24 MB.
    EXPECT_LT(lf.peak_kb, 16 * 1024);
    std::printf("%s: peak above start %ld kB (LF), %ld kB (CR LF)\n", c.what, lf.peak_kb, crlf.peak_kb);
  }
}

// reader_probe run on one file under an address-space limit (0: none):
// what it printed, or how it ended when it did not exit 0.
std::string run_probe(const char* reader, const std::string& path, rlim_t limit_bytes) {
  const std::string probe = std::string(TARN_BINARY_DIR) + "/tests/reader_probe";
  const std::string out_path = tarn_test::home() + "/probe_out.txt";
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    if (out < 0 || null < 0 || dup2(out, 1) < 0 || dup2(null, 2) < 0) _exit(126);
    if (limit_bytes > 0) {
      const rlimit limit = {limit_bytes, limit_bytes};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    execl(probe.c_str(), probe.c_str(), reader, path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exit " + std::to_string(WEXITSTATUS(status));
  return tarn_test::read_file(out_path);
}

// Under a limit of 100 MB of address space: a CR LF batch file and table of
// 60 MB are read (no copy of them is made), and a table whose counts the file
// can hold but the memory cannot is refused with its reason. Without the
// limit the same table reaches its values and is refused for them.
TEST(ReaderMemory, UnderAnAddressSpaceLimitReadersRefuseNeverAbort) {
  const std::string dir = tarn_test::make_temp_dir("reader_limit");
  const rlim_t limit = 100u << 20;
  std::string filler;
  while (filler.size() < (60u << 20)) filler += "# a remark line of a long file, of the kind that is written on Windows\n";
  const std::string batch = dir + "/batch.txt";
  ASSERT_TRUE(tarn_test::write_file(
      batch, tarn_test::to_crlf("# grid\n1000 2000 1000\n60 70 5\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n" +
                                filler)));
  const std::string table = dir + "/table.txt";
  ASSERT_TRUE(tarn_test::write_file(table, tarn_test::to_crlf(filler + "2\n0 0\n2 3\n1 2 3\n0 1 2 3\n1 4 5 6\n")));
  filler.clear();
  filler.shrink_to_fit();
  // 16 million values (128 MB) claimed by a file of 64 MB (zero bytes after
  // the count lines: a sparse file).
  const std::string huge = dir + "/huge.txt";
  const std::string head = "2\n0 0\n4000 4000\n";
  ASSERT_TRUE(tarn_test::write_file(huge, head));
  ASSERT_EQ(truncate(huge.c_str(), 64 << 20), 0);
  struct CASE {
    const char* reader;
    std::string path;
    rlim_t limit;
    std::string expected;
  };
  const CASE cases[] = {
      {"batch", batch, limit, "read: out/res.txt\n"},
      {"table", table, limit, "read: 3 x 2\n"},
      {"table", huge, limit, "refused: " + huge + ": not enough memory for a table of these counts\n"},
      {"table", huge, 0,
       "refused: " + huge +
           ": line 4: X grid: missing, the file ends before it (the counts (NY NX) 4000 4000 give 16008000 numbers "
           "after them)\n"},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(run_probe(c.reader, c.path, c.limit), c.expected) << c.path << " limit " << c.limit;
  }
}

}  // namespace
