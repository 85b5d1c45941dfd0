// The headless flight program as a person runs it: its options, read back
// from the CSV it writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace {

const std::string kProgram = std::string(TARN_BINARY_DIR) + "/tools/fly_headless";
const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";
const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

struct RUN {
  int status = -1;
  std::string out;
  std::vector<std::string> columns;
  std::vector<std::map<std::string, double>> rows;
  double at(size_t row, const std::string& column) const { return rows.at(row).at(column); }
};

// Runs the program with the arguments (standard error dropped) and reads
// its standard output as CSV.
RUN fly(const std::string& args) {
  RUN r;
  const std::string command = "'" + kProgram + "' " + args + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::istringstream in(r.out);
  std::string line;
  if (!std::getline(in, line) || line.find("time_s,") != 0) return r;
  std::istringstream head(line);
  std::string cell;
  while (std::getline(head, cell, ',')) r.columns.push_back(cell);
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::map<std::string, double> values;
    for (const std::string& c : r.columns) {
      if (!std::getline(row, cell, ',')) break;
      values[c] = std::stod(cell);
    }
    r.rows.push_back(values);
  }
  return r;
}

// Runs a shell command line; its exit code and standard output.
std::pair<int, std::string> shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return {-1, out};
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

// The program with HOME := home and the arguments: exit code, and what it
// wrote to the terminal's error stream (the standard output dropped).
std::pair<int, std::string> terminal_of(const std::string& home, const std::string& args) {
  return shell("HOME='" + home + "' '" + kProgram + "' " + args + " 2>&1 >/dev/null");
}

TEST(FlyHeadless, HelpNamesEveryOptionAndBadArgumentsAreRefused) {
  const RUN help = fly("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--passes", "--step", "--altitude", "--airspeed", "--heading", "--path", "--latitude",
                             "--throttle", "--gear", "--freeze", "--trim", "--channels", "--every", "--out", "--help"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(help.rows.empty());
  // The exit codes, each on a line of its own with what it means.
  const size_t codes = help.out.find("exit codes:\n");
  ASSERT_NE(codes, std::string::npos) << help.out;
  for (const char* code : {"\n  0  flown", "\n  1  the aircraft could not be read", "\n  2  a bad argument",
                           "\n  3  the flight ended in a crash"}) {
    EXPECT_NE(help.out.find(code, codes), std::string::npos) << code;
  }
  EXPECT_EQ(fly("'" + kLight + "' --help").status, 0) << "--help anywhere";
  // No arguments at all: the usage.
  const auto bare = terminal_of(tarn_test::home(), "");
  EXPECT_EQ(bare.first, 2);
  EXPECT_NE(bare.second.find("usage: fly_headless"), std::string::npos) << bare.second;
  // A bad argument: one line naming it, exit code 2, nothing flown and
  // no usage.
  const struct {
    const char* args;
    const char* named;  // what the line names
  } bad[] = {{"--passes 10", "\"--passes\""},
             {"DATA --every 0", "--every"},
             {"DATA --every 2.5", "--every"},
             {"DATA --throttle 1.5", "--throttle"},
             {"DATA --path 95", "--path"},
             {"DATA --altitude", "--altitude needs a value"},
             {"DATA --out", "--out needs a value"},
             {"DATA --gear down", "--gear"},
             {"DATA --freeze soon", "--freeze"},
             {"DATA --passes -1", "--passes"},
             {"DATA --colour red", "unknown option \"--colour\""},
             {"DATA --channels", "--channels needs a value"},
             {"DATA --channels wings", "--channels takes a comma-separated list of pilot-pitch"},
             {"DATA --channels sas-pitch,,pilot-pitch", "not \"sas-pitch,,pilot-pitch\""},
             {"DATA --passes 3 --channels", "--channels needs a value"}};
  for (const auto& b : bad) {
    std::string args = b.args;
    const size_t at = args.find("DATA");
    if (at != std::string::npos) args.replace(at, 4, "'" + kLight + "'");
    const auto run = terminal_of(tarn_test::home(), args);
    EXPECT_EQ(run.first, 2) << b.args;
    EXPECT_EQ(std::count(run.second.begin(), run.second.end(), '\n'), 1) << b.args << ":\n" << run.second;
    EXPECT_EQ(run.second.rfind("fly_headless: ", 0), 0u) << run.second;
    EXPECT_NE(run.second.find(b.named), std::string::npos) << b.args << ":\n" << run.second;
    EXPECT_EQ(fly(args).rows.size(), 0u) << b.args;
  }
}

TEST(FlyHeadless, StartOptionsAndRowsWritten) {
  struct CASE {
    std::string args;
    size_t rows;
    std::string column;
    double value, tolerance;
  } cases[] = {
      // The light sample trims at its cruise speed (100 m/s is beyond its engine).
      {"--passes 40 --airspeed 55 --trim", 40, "altitude_m", 1000, 5},
      {"--passes 40 --every 10", 4, "time_s", 0.8, 1e-6},  // 40 passes of 0.02 s
      {"--passes 40 --every 10 --step 0.01", 4, "time_s", 0.4, 1e-6},
      {"--passes 5 --altitude 2500 --airspeed 55 --trim", 5, "altitude_m", 2500, 5},
      {"--passes 5 --airspeed 60", 5, "tas_m_s", 60, 1},
      {"--passes 5 --heading 90", 5, "psi_rad", M_PI / 2, 0.02},
      {"--passes 5 --latitude 10", 5, "latitude_deg", 10, 0.01},
      {"--passes 5 --gear 1 --freeze 1", 5, "time_s", 0.1, 1e-6},
  };
  for (const CASE& c : cases) {
    const RUN r = fly("'" + kLight + "' " + c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    ASSERT_EQ(r.rows.size(), c.rows) << c.args;
    EXPECT_NEAR(r.at(c.rows - 1, c.column), c.value, c.tolerance) << c.args;
  }
  // --out writes the same CSV into a file.
  const std::string file = tarn_test::make_temp_dir("fly_headless") + "/run.csv";
  EXPECT_EQ(fly("'" + kLight + "' --passes 3 --out '" + file + "'").out, "");
  EXPECT_EQ(tarn_test::read_file(file), fly("'" + kLight + "' --passes 3").out);
}

// The first flight's channels headless: the F-16 trimmed at 1000 m and
// 150 m/s holds its height for two minutes with the pilot model and the
// augmentation on all three axes; the bare airframe, statically unstable,
// has departed by then.
TEST(FlyHeadless, FirstFlightChannelsHoldTheF16) {
  const std::string start = "'" + kF16 + "' --trim --altitude 1000 --airspeed 150 --passes 6000 --every 50";
  const RUN held = fly(start + " --channels first-flight");
  EXPECT_EQ(held.status, 0);
  ASSERT_EQ(held.rows.size(), 120u);
  double worst = 0.0;
  for (const auto& row : held.rows) worst = std::max(worst, std::fabs(row.at("altitude_m") - 1000.0));
  EXPECT_LT(worst, 30.0);
  // The same channels named one by one.
  EXPECT_EQ(fly(start + " --channels pilot-pitch,pilot-roll,pilot-yaw,sas-pitch,sas-roll,sas-yaw").out, held.out);

  const RUN bare = fly(start);
  ASSERT_FALSE(bare.rows.empty());
  double bare_worst = 0.0;
  for (const auto& row : bare.rows) bare_worst = std::max(bare_worst, std::fabs(row.at("altitude_m") - 1000.0));
  EXPECT_TRUE(bare.status == 3 || bare_worst > 300.0) << bare_worst;
}

// A dive into the ground with the gear up: the flight stops at the crash,
// whose pass is the last row, written with the state the aircraft reached
// (not the start point the executive falls back to once the model is gone).
TEST(FlyHeadless, CrashRunEndsWithTheCrashPass) {
  const RUN r = fly("'" + kLight + "' --altitude 40 --airspeed 60 --path -20 --passes 2000");
  EXPECT_EQ(r.status, 3);
  ASSERT_GE(r.rows.size(), 3u);
  ASSERT_LT(r.rows.size(), 2000u);
  const size_t last = r.rows.size() - 1;
  EXPECT_LT(r.at(last, "status"), 0);
  for (size_t k = 0; k < last; ++k) ASSERT_GE(r.at(k, "status"), 0) << "row " << k;
  EXPECT_NEAR(r.at(last, "time_s") - r.at(last - 1, "time_s"), 0.02, 1e-9);
  // One pass from the row before, on the ground and still moving (the
  // start point would read 40 m and 60 m/s).
  EXPECT_LT(r.at(last, "height_agl_m"), 3.0);
  EXPECT_NEAR(r.at(last, "altitude_m"), r.at(last - 1, "altitude_m"), 1.0);
  EXPECT_NEAR(r.at(last, "u_m_s"), r.at(last - 1, "u_m_s"), 5.0);
  EXPECT_GT(r.at(last, "u_m_s"), 30.0);
  EXPECT_GT(std::fabs(r.at(last, "u_m_s") - 60.0), 1.0);
  // A flight started in the air is judged at its arrival, not after the
  // wait a ground start is given to settle (5 s).
  EXPECT_LT(r.at(last, "time_s"), 5.0);
}

// The diagnostics of a flight (allocation traces, the reader's and the
// model's messages) go into the per-user diagnostics file, not onto the
// terminal, as those of a TARN batch run do. The light sample has one
// aerodynamic set by design: its flight says nothing about a second one,
// while the reader's other traces stay.
TEST(FlyHeadless, DiagnosticsGoIntoThePerUserFile) {
  const std::string home = tarn_test::make_temp_dir("fly_diag_home");
  const auto run = terminal_of(home, "'" + kLight + "' --passes 2");
  EXPECT_EQ(run.first, 0);
  EXPECT_EQ(run.second, "");
  const std::string err = tarn_test::read_file(home + "/.tarn/fly_headless.err");
  EXPECT_NE(err.find("MEMFUN: object "), std::string::npos) << "the allocation traces of the start";
  EXPECT_NE(err.find("aero.cfg succesfully opened"), std::string::npos) << err.substr(0, 2000);
  EXPECT_EQ(err.find("aero2"), std::string::npos) << err.substr(0, 2000);
  // A second run starts the file anew: one start's report in it.
  ASSERT_EQ(terminal_of(home, "'" + kLight + "' --passes 2").first, 0);
  const std::string again = tarn_test::read_file(home + "/.tarn/fly_headless.err");
  size_t reports = 0;
  for (size_t at = again.find("TARN system variables:"); at != std::string::npos;
       at = again.find("TARN system variables:", at + 1))
    ++reports;
  EXPECT_EQ(reports, 1u);

  // An aircraft that cannot be read: one line on the terminal, naming the
  // file with the reasons; the reasons are there.
  const std::string missing = home + "/no_such_aircraft/";
  const auto unread = terminal_of(home, "'" + missing + "' --passes 2");
  EXPECT_EQ(unread.first, 1);
  EXPECT_EQ(unread.second, "fly_headless: cannot read the aircraft from \"" + missing + "\"; the reasons are in " +
                               home + "/.tarn/fly_headless.err\n");
  EXPECT_NE(tarn_test::read_file(home + "/.tarn/fly_headless.err").find(missing), std::string::npos);
}

// A diagnostics file that cannot be written: the flight goes on, the
// diagnostics are dropped, and the terminal gets one line saying so.
TEST(FlyHeadless, AnUnwritableDiagnosticsFileCostsOneLine) {
  const std::string dir = tarn_test::make_temp_dir("fly_no_diag");
  const std::string home = dir + "/home";
  ASSERT_TRUE(tarn_test::write_file(home, "x"));  // the home folder is a plain file
  const auto run = terminal_of(home, "'" + kLight + "' --passes 2");
  EXPECT_EQ(run.first, 0);
  EXPECT_EQ(run.second, "fly_headless: the diagnostics cannot be written to " + home +
                            "/.tarn/fly_headless.err (Not a directory); they are not kept\n");
  const auto csv = shell("HOME='" + home + "' '" + kProgram + "' '" + kLight + "' --passes 2 2>/dev/null");
  EXPECT_EQ(csv.first, 0);
  EXPECT_EQ(csv.second, fly("'" + kLight + "' --passes 2").out);
}

// A run long enough for its rows to go out in several blocks: every pass's
// row is there once, in order, and the file and the standard output agree.
TEST(FlyHeadless, LongRunWritesEveryRowOnceInOrder) {
  const std::string args = "'" + kLight + "' --passes 1600 --airspeed 55 --trim";
  const RUN r = fly(args);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.rows.size(), 1600u);
  for (size_t k = 0; k < r.rows.size(); ++k)
    ASSERT_NEAR(r.at(k, "time_s"), 0.02 * static_cast<double>(k + 1), 1e-9) << "row " << k;
  const std::string file = tarn_test::make_temp_dir("fly_headless_long") + "/run.csv";
  EXPECT_EQ(fly(args + " --out '" + file + "'").out, "");
  EXPECT_EQ(tarn_test::read_file(file), r.out);
}

// A trimmed climb: the flight path holds the angle asked for.
TEST(FlyHeadless, TrimmedClimbKeepsItsPathAngle) {
  const RUN r = fly("'" + kLight + "' --trim --path 3 --airspeed 50 --passes 1500 --every 25");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.rows.size(), 60u);  // 30 s
  double worst = 0;
  for (const auto& row : r.rows) worst = std::max(worst, std::fabs(row.at("path_deg") - 3.0));
  EXPECT_LT(worst, 0.2);
  // The units the header names: the path is the pitch attitude less the
  // angle of attack, wings level, the one in radians and the others in
  // degrees; the climb rate is the airspeed times the path's sine.
  for (const auto& row : r.rows) {
    ASSERT_NEAR(row.at("phi_rad"), 0.0, 0.01);
    EXPECT_NEAR(row.at("theta_rad") * 180.0 / M_PI - row.at("alpha_deg"), row.at("path_deg"), 0.05);
    EXPECT_NEAR(row.at("vertical_speed_m_s"), row.at("tas_m_s") * std::sin(row.at("path_deg") * M_PI / 180.0), 0.1);
  }
  EXPECT_GT(r.at(59, "altitude_m"), 1000 + 0.5 * 30 * 50 * std::sin(3 * M_PI / 180)) << "it climbs";
}

// After a trimmed start a throttle given on the command line wins: the
// thrust is that of the engine at full throttle, as in an untrimmed start
// with full throttle from the same altitude and speed (read once the
// engines have spooled up, the two flights still close to each other).
TEST(FlyHeadless, ThrottleAfterTrimIsTheThrottleFlown) {
  const struct {
    std::string data;
    double airspeed;
    int passes;
    double tolerance;
  } cases[] = {{kLight, 50, 50, 0.01},
               // The untrimmed F-16 noses down and leaves its data at
               // -10 deg after some 3.3 s: read before.
               {kF16, 150, 150, 0.03}};
  for (const auto& c : cases) {
    const std::string start = "'" + c.data + "' --altitude 1000 --airspeed " + std::to_string(c.airspeed) +
                              " --passes " + std::to_string(c.passes) + " --every " + std::to_string(c.passes);
    const RUN trimmed = fly(start + " --trim");
    const RUN full = fly(start + " --trim --throttle 1");
    const RUN untrimmed_full = fly(start + " --throttle 1");
    ASSERT_EQ(trimmed.rows.size(), 1u) << c.data;
    ASSERT_EQ(full.rows.size(), 1u) << c.data;
    ASSERT_EQ(untrimmed_full.rows.size(), 1u) << c.data;
    const double f_full = untrimmed_full.at(0, "thrust_N");
    EXPECT_GT(f_full, trimmed.at(0, "thrust_N") * 1.5) << c.data << ": the trim needs much less than full thrust";
    EXPECT_NEAR(full.at(0, "thrust_N"), f_full, c.tolerance * f_full) << c.data;
  }
}

// Each number must be one finite value in its range: a step of 0, a
// negative or "nan" one, a "nan" heading and the like are refused with one
// line naming the option and the value, and the usage's exit code 2;
// nothing is flown.
TEST(FlyHeadless, NumbersThatAreNotFiniteValuesInTheirRangeAreRefused) {
  const struct {
    const char* option;
    const char* value;
  } refused[] = {{"--step", "0"},        {"--step", "-0.02"},   {"--step", "nan"},     {"--step", "0.5"},
                 {"--heading", "nan"},   {"--heading", "inf"},  {"--heading", "400"},  {"--altitude", "-inf"},
                 {"--altitude", "1e999"}, {"--airspeed", "0"},  {"--airspeed", "nan"}, {"--latitude", "91"},
                 {"--path", "nan"},      {"--gear", "nan"},     {"--throttle", "nan"}, {"--freeze", "-1"},
                 {"--passes", "nan"},    {"--passes", "1.5"},   {"--every", "inf"}};
  for (const auto& r : refused) {
    const std::string args = "'" + kLight + "' --passes 3 " + r.option + " " + r.value;
    const std::string command = "'" + kProgram + "' " + args + " 2>&1 >/dev/null";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string err;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) err.append(buf, n);
    const int st = pclose(p);
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 2) << args;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(std::string("fly_headless: ") + r.option), std::string::npos) << err;
    EXPECT_NE(err.find(std::string("\"") + r.value + "\""), std::string::npos) << err;
  }
  // The ends of the ranges are flown.
  EXPECT_EQ(fly("'" + kLight + "' --passes 3 --step 0.001 --heading -360").status, 0);
  EXPECT_EQ(fly("'" + kLight + "' --passes 3 --step 0.1 --heading 360").status, 0);
}

// --out onto a full disk (the file-size limit, SIGXFSZ left at its
// default: the program ignores it itself) or onto a read-only file: exit
// code 1, one line naming the file and the reason, the file as it was and
// no temporary file beside it.
TEST(FlyHeadless, AnOutputFileIsWrittenWholeOrNotAtAll) {
  const std::string dir = tarn_test::make_temp_dir("fly_out");
  const std::string file = dir + "/run.csv";
  const std::string old = "time,earlier\n";
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only" : "file-size limit");
    ASSERT_TRUE(tarn_test::write_file(file, old));
    if (read_only) {
      ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    }
    const std::string limit = read_only ? "" : "ulimit -f 4; ";
    const std::string command =
        limit + "'" + kProgram + "' '" + kLight + "' --passes 400 --out '" + file + "' 2>&1 >/dev/null";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string err;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) err.append(buf, n);
    const int st = pclose(p);
    ASSERT_TRUE(WIFEXITED(st)) << "ended by signal " << (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    EXPECT_EQ(WEXITSTATUS(st), 1);
    const std::string line = "fly_headless: \"" + file + "\" not written: " +
                             (read_only ? "the file is read-only" : "File too large") + "\n";
    EXPECT_NE(err.find(line), std::string::npos) << err.substr(err.size() > 400 ? err.size() - 400 : 0);
    chmod(file.c_str(), 0644);
    EXPECT_EQ(tarn_test::read_file(file), old);
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      ++entries;
      EXPECT_EQ(e.path().filename(), "run.csv");
    }
    EXPECT_EQ(entries, 1u);
  }
}

}  // namespace
