// A batch stability run of an aircraft whose centre of gravity lies far
// behind its neutral point: the results file lists the divergent pitch
// root with its time to double, and says the short period was not
// identified, instead of a bare "No results". And the grid of `make run`
// on the F-16 sample as shipped, with the channels of its first flight on:
// the open-loop results keep the airframe's divergent root, the
// closed-loop ones have none. With the augmentation and pilot gains raised
// well beyond the sample's, the closed loop diverges through roots led by
// the channels' states: the note counts every condition with an unstable
// root of the closed-loop matrix, whatever kind of root it is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Copies the F-16 sample into folder and moves its one mass element
// (the c.g.) by dx [m] along the body x axis (forward positive).
bool f16_copy_with_cg(const std::string& folder, double dx) {
  std::error_code ec;
  fs::copy(std::string(TARN_SOURCE_DIR) + "/data/f16", folder, fs::copy_options::recursive, ec);
  if (ec) return false;
  const std::string path = folder + "/gmas.cfg";
  std::istringstream in(tarn_test::read_file(path));
  std::string out, line;
  bool after_count = false, done = false;
  while (std::getline(in, line)) {
    const bool comment = line.find_first_not_of(" \t") == std::string::npos ||
                         line[line.find_first_not_of(" \t")] == '#';
    if (!done && after_count && !comment) {
      double v[10];
      std::istringstream values(line);
      for (double& x : v) values >> x;
      char text[256];
      std::snprintf(text, sizeof text, "\t%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f", v[0], v[1] + dx, v[2],
                    v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
      line = text;
      done = true;
    }
    if (line.find("number of elements") != std::string::npos) after_count = true;
    out += line + "\n";
  }
  return done && tarn_test::write_file(path, out);
}

TEST(BatchUnstable, CgTwoMetresAftShowsTheDivergentRootInTheResults) {
  const std::string home = tarn_test::make_temp_dir("batch_home");
  const std::string work = tarn_test::make_temp_dir("batch_work");
  const std::string data = work + "/f16aft";
  ASSERT_TRUE(f16_copy_with_cg(data, -2.0));
  ASSERT_TRUE(tarn_test::write_file(work + "/run.txt",
                                    "# invented batch run\n0 0 1000\n150 150 10\n"
                                    "10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nres.txt\n"));
  const tarn_batch_test::RUN run =
      tarn_batch_test::run_batch({"F16aft", data + "/", "1", work + "/run.txt"}, work, home);
  ASSERT_TRUE(run.ended) << run.err;
  const std::string results = tarn_test::read_file(work + "/res.txt");
  ASSERT_FALSE(results.empty()) << run.err;
  EXPECT_NE(results.find("\tshort period not identified at 1 of 1 conditions\n"), std::string::npos) << results;
  // The divergent root: a real root of several per second (the pitch
  // stiffness of a c.g. 2 m behind the neutral point, sqrt(M_alpha)).
  // The divergent root: a real root of several per second (the pitch
  // stiffness of a c.g. 2 m behind the neutral point), the fastest of the
  // unstable roots listed.
  double re_max = 0, doubling_max = 0;
  int listed = 0;
  for (size_t at = results.find(" UNSTABLE, doubles in "); at != std::string::npos;
       at = results.find(" UNSTABLE, doubles in ", at + 1)) {
    const size_t line_start = results.rfind('\n', at) + 1;
    double h = 0, mach = 0, tas = 0, eas = 0, ias = 0, re = 0, im = 0, doubling = 0;
    ASSERT_EQ(std::sscanf(results.c_str() + line_start, "%lf %lf %lf %lf %lf %lf %lf", &h, &mach, &tas, &eas, &ias,
                          &re, &im),
              7);
    ASSERT_EQ(std::sscanf(results.c_str() + at, " UNSTABLE, doubles in %lf", &doubling), 1);
    EXPECT_GT(re, 0.0);
    EXPECT_NEAR(doubling, std::log(2.0) / re, 0.006 + 1e-4 * doubling);
    EXPECT_DOUBLE_EQ(tas, 150.0);
    ++listed;
    if (re > re_max) {
      re_max = re;
      doubling_max = doubling;
    }
  }
  ASSERT_GE(listed, 1) << results;
  EXPECT_GT(re_max, 3.0);
  EXPECT_LT(re_max, 10.0);
  EXPECT_LT(doubling_max, 0.25);
}

// The part of the results file from the title line "from" up to the title
// line "to" (to the end when "to" is empty or missing).
std::string between(const std::string& results, const std::string& from, const std::string& to) {
  const size_t at = results.find("\t" + from + "\n");
  if (at == std::string::npos) return std::string();
  const size_t end = to.empty() ? std::string::npos : results.find("\t" + to + "\n", at);
  return results.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Real parts of the roots listed in a section's table rows.
std::vector<double> real_parts(const std::string& text) {
  std::vector<double> re;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    double h = 0, mach = 0, tas = 0, eas = 0, ias = 0, r = 0, im = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &h, &mach, &tas, &eas, &ias, &r, &im) == 7)
      re.push_back(r);
  }
  return re;
}

TEST(BatchUnstable, MakeRunGridWithTheFirstFlightsChannelsHasNoUnstableRoot) {
  const std::string home = tarn_test::make_temp_dir("batch_home_fcs");
  const std::string work = tarn_test::make_temp_dir("batch_work_fcs");
  // The batch file of `make run`, with the first flight's channels (the
  // pilot model and the augmentation on all three axes) switched on and the
  // actuators in the loop, as they always are in flight; the results
  // written here.
  std::istringstream grid(tarn_test::read_file(std::string(TARN_SOURCE_DIR) + "/data/batch/f16_stability.txt"));
  std::string file, line;
  int switches = 0;
  while (std::getline(grid, line)) {
    if (line.find("# Pilot in the loop") != std::string::npos || line.find("# SAS in the loop") != std::string::npos ||
        line.find("# actuators in the loop") != std::string::npos) {
      ASSERT_EQ(line.compare(0, 5, "0 0 0"), 0) << line;
      line.replace(0, 5, "1 1 1");
      ++switches;
    }
    if (line.find("# output file") != std::string::npos) line = "res.txt\t# output file";
    file += line + "\n";
  }
  ASSERT_EQ(switches, 3);
  ASSERT_TRUE(tarn_test::write_file(work + "/run.txt", file));
  const tarn_batch_test::RUN run = tarn_batch_test::run_batch(
      {"F-16 sample", std::string(TARN_SOURCE_DIR) + "/data/f16/", "1", work + "/run.txt"}, work, home);
  ASSERT_TRUE(run.ended) << run.err;
  EXPECT_EQ(run.code, 0) << run.terminal;
  const std::string results = tarn_test::read_file(work + "/res.txt");
  ASSERT_FALSE(results.empty()) << run.err;

  // Open loop: the bare airframe's divergent pitch root is still there.
  const std::string open = between(results, "Unidentified and unstable roots", "FCS unidentified and unstable roots");
  ASSERT_FALSE(open.empty()) << results;
  EXPECT_NE(open.find(" UNSTABLE, doubles in "), std::string::npos) << open;
  // Closed loop: every root of the nine conditions is stable, those given
  // to a mode and the others.
  const std::string modes = between(results, "FCS results", "Trim results");
  const std::string others = between(results, "FCS unidentified and unstable roots", "");
  ASSERT_FALSE(modes.empty()) << results;
  ASSERT_FALSE(others.empty()) << results;
  EXPECT_EQ(others.find("UNSTABLE"), std::string::npos) << others;
  int rows = 0;
  for (const std::string* text : {&modes, &others}) {
    for (double re : real_parts(*text)) {
      EXPECT_LT(re, 0.0) << *text;
      ++rows;
    }
  }
  EXPECT_GT(rows, 9 * 3);  // modes of the nine conditions were listed
}

// Sets, in the copy of controls.cfg at path, the first value (the gain) of
// the three lines of the SAS block and the third value (the adaptive gain
// K) of the pilot model's pitch and roll lines.
bool raise_gains(const std::string& path, const double sas[3], double pitch_k, double roll_k) {
  std::istringstream in(tarn_test::read_file(path));
  std::string out, line;
  int sas_lines = -1, pilots = 0;
  auto replace_value = [](std::string& text, int index, double value) {
    std::istringstream values(text.substr(0, text.find('#')));
    std::vector<std::string> v;
    for (std::string s; values >> s;) v.push_back(s);
    if (index >= static_cast<int>(v.size())) return false;
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", value);
    v[static_cast<size_t>(index)] = number;
    std::string joined;
    for (const std::string& s : v) joined += " " + s;
    const size_t comment = text.find('#');
    text = joined + (comment == std::string::npos ? "" : "\t" + text.substr(comment));
    return true;
  };
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t");
    const bool comment = first == std::string::npos || line[first] == '#';
    if (line.find("SAS data") != std::string::npos) sas_lines = 0;
    if (!comment && sas_lines >= 0 && sas_lines < 3) {
      if (!replace_value(line, 0, sas[sas_lines])) return false;
      ++sas_lines;
    } else if (!comment && line.find("# pitch") != std::string::npos) {
      if (!replace_value(line, 2, pitch_k)) return false;
      ++pilots;
    } else if (!comment && line.find("# roll") != std::string::npos) {
      if (!replace_value(line, 2, roll_k)) return false;
      ++pilots;
    }
    out += line + "\n";
  }
  return sas_lines == 3 && pilots == 2 && tarn_test::write_file(path, out);
}

// One unstable root listed in a closed-loop part of a results file.
struct LISTED_ROOT {
  double re = 0.0;
  std::string kind;  // mode name, "unidentified" or "channel root"
};

TEST(BatchUnstable, RaisedGainsCountEveryConditionWhoseClosedLoopHasAnUnstableRoot) {
  const std::string home = tarn_test::make_temp_dir("batch_home_gains");
  const std::string work = tarn_test::make_temp_dir("batch_work_gains");
  const std::string data = work + "/f16gains";
  std::error_code ec;
  fs::copy(std::string(TARN_SOURCE_DIR) + "/data/f16", data, fs::copy_options::recursive, ec);
  ASSERT_FALSE(ec) << ec.message();
  const double sas[3] = {3.0, 2.5, 5.0};
  ASSERT_TRUE(raise_gains(data + "/controls.cfg", sas, 6.0, 2.8)) << tarn_test::read_file(data + "/controls.cfg");
  // 1000 and 5000 m x 150, 200, 250 m/s; every pilot, damper and actuator.
  ASSERT_TRUE(tarn_test::write_file(work + "/run.txt",
                                    "# raised gains\n1000 5000 4000\n150 250 50\n10\n0\n0\n0\n"
                                    "1 1 1\n1 1 1\n1 1 1\nres.txt\n"));
  const tarn_batch_test::RUN run =
      tarn_batch_test::run_batch({"F-16 raised gains", data + "/", "1", work + "/run.txt"}, work, home);
  ASSERT_TRUE(run.ended) << run.err;
  ASSERT_EQ(run.code, 0) << run.terminal;
  const std::string results = tarn_test::read_file(work + "/res.txt");
  ASSERT_FALSE(results.empty()) << run.err;

  // Every unstable root the closed-loop part lists, by condition: the mode
  // rows (a negative time to half) and the other roots (marked UNSTABLE).
  std::map<std::pair<double, double>, std::vector<LISTED_ROOT>> unstable;
  const std::map<std::string, std::string> kModes = {
      {"PHUGOID", "phugoid"}, {"SHORT PERIOD", "short period"}, {"DUTCH ROLL", "Dutch roll"},
      {"ROLL", "roll"},       {"SPIRAL", "spiral"},             {"ROLL - SPIRAL", "roll-spiral"}};
  const std::string modes = between(results, "FCS results", "Trim results");
  const std::string others = between(results, "FCS unidentified and unstable roots", "");
  ASSERT_FALSE(modes.empty()) << results;
  ASSERT_FALSE(others.empty()) << results;
  int conditions_listed = 0;
  double largest_listed = -HUGE_VAL;  // of every root listed, stable or not
  {
    std::istringstream in(modes);
    std::string line, mode;
    std::map<std::pair<double, double>, int> seen;
    while (std::getline(in, line)) {
      std::string title = line;
      title.erase(0, title.find_first_not_of(" \t"));
      if (kModes.count(title)) mode = kModes.at(title);
      double v[11];
      if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                      &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]) < 7)
        continue;
      seen[{v[0], v[2]}] = 1;
      largest_listed = std::fmax(largest_listed, v[5]);
      // A neutral root shows "neutral" for its time to half; an unstable
      // one a negative time.
      const bool timed = line.find("neutral") == std::string::npos;
      if (timed && v[5] > 0.0 && v[10] < 0.0) unstable[{v[0], v[2]}].push_back({v[5], mode});
    }
    conditions_listed = static_cast<int>(seen.size());
  }
  int channel_rows = 0;
  {
    std::istringstream in(others);
    std::string line;
    while (std::getline(in, line)) {
      double h = 0, mach = 0, tas = 0, eas = 0, ias = 0, re = 0, im = 0;
      if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &h, &mach, &tas, &eas, &ias, &re, &im) != 7) continue;
      largest_listed = std::fmax(largest_listed, re);
      const size_t mark = line.find(" UNSTABLE, doubles in ");
      if (mark == std::string::npos) continue;
      EXPECT_GT(re, 0.0) << line;
      const std::string kind = line.find(" channel root UNSTABLE") != std::string::npos ? "channel root"
                               : line.find(" unidentified UNSTABLE") != std::string::npos ? "unidentified"
                                                                                          : "?";
      EXPECT_NE(kind, "?") << line;
      channel_rows += kind == "channel root" ? 1 : 0;
      unstable[{h, tas}].push_back({re, kind});
    }
  }
  EXPECT_EQ(conditions_listed, 6) << modes;
  // The gains make the closed loop diverge through the channels' roots.
  ASSERT_GT(channel_rows, 0) << others;
  ASSERT_FALSE(unstable.empty()) << others;
  LISTED_ROOT largest;
  for (const auto& condition : unstable)
    for (const LISTED_ROOT& r : condition.second)
      if (r.re > largest.re) largest = r;

  // The note counts each of those conditions and names the largest real
  // part among their roots, with its kind.
  const size_t note = others.find("\tunstable root at ");
  ASSERT_NE(note, std::string::npos) << others;
  int count = 0, asked = 0;
  double named = 0.0;
  char kind[64] = {};
  ASSERT_EQ(std::sscanf(others.c_str() + note, "\tunstable root at %d of %d conditions (largest %lf 1/s, %63[^,]", &count,
                        &asked, &named, kind),
            4)
      << others.substr(note, 200);
  EXPECT_EQ(count, static_cast<int>(unstable.size())) << others;
  EXPECT_EQ(asked, 6);
  EXPECT_NEAR(named, largest.re, 0.5e-4 + 1e-9) << others.substr(note, 200);
  EXPECT_NEAR(named, largest_listed, 0.5e-4 + 1e-9) << others.substr(note, 200);
  EXPECT_EQ(std::string(kind), largest.kind) << others.substr(note, 200);
  // Only one note on unstable roots in the closed-loop part.
  EXPECT_EQ(others.find("unstable root at", note + 2), std::string::npos) << others;
}

}  // namespace
