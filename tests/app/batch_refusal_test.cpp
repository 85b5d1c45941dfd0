// Batch runs that must refuse what they cannot use: each case starts the
// program TARN as a child without a display and checks its exit code, the
// one line it leaves on the error stream it was started with, and that
// nothing outside the output folder changed (a symbolic link's target, a
// read-only results file and a pipe keep what they were).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "simulation/lqr_control.h"
#include "tests/app/batch_process.h"
#include "tests/simulation/lqr_test_support.h"
#include "tests/support/test_support.h"

namespace {

using tarn_batch_test::RUN;
using tarn_batch_test::run_batch;

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";
const std::string kF16Xml = std::string(TARN_SOURCE_DIR) + "/data/xml/f16.xml";
const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

// A batch file of one grid: altitude and airspeed lines, aileron, airspeed
// type, aero set, LQR flag and the output path.
struct BATCH {
  std::string altitudes = "1000 1000 0";
  std::string airspeeds = "60 60 0";
  std::string aileron = "10";
  std::string airspeed_type = "0";
  std::string aero_set = "0";
  std::string lqr = "0";
  std::string output = "out/res.txt";
  std::string Text() const {
    return "# batch file of a refusal case\n" + altitudes + "\n" + airspeeds + "\n" + aileron + "\n" + airspeed_type +
           "\n" + aero_set + "\n" + lqr + "\n0 0 0\n0 0 0\n0 0 0\n" + output + "\n";
  }
};

// Every entry below root: regular files by their bytes, anything else by
// its kind (a pipe is never opened); "out/" is left out.
using TREE = std::map<std::string, std::string>;
void snapshot(const std::string& root, const std::string& rel, TREE& tree) {
  DIR* dir = opendir((root + rel).c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || (rel.empty() && name == "out")) continue;
    const std::string r = rel + "/" + name;
    struct stat st;
    if (lstat((root + r).c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char target[4096] = {};
      const ssize_t n = readlink((root + r).c_str(), target, sizeof target - 1);
      tree[r] = "<link " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0) + ">";
    } else if (S_ISDIR(st.st_mode)) {
      tree[r] = "<folder>";
      snapshot(root, r, tree);
    } else if (S_ISFIFO(st.st_mode)) {
      tree[r] = "<fifo>";
    } else {
      tree[r] = tarn_test::read_file(root + r) + "<mode " + std::to_string(st.st_mode & 07777) + ">";
    }
  }
  closedir(dir);
}

// Replaces the first number token at or after the text `after` (from the
// start when empty) in the file with `value`.
bool replace_number(const std::string& path, const std::string& after, const std::string& value, int nth = 0) {
  std::string text = tarn_test::read_file(path);
  size_t at = after.empty() ? 0 : text.find(after);
  if (at == std::string::npos) return false;
  at += after.size();
  for (int skip = 0;; ++skip) {
    // Skip blanks and comment lines.
    for (;;) {
      while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
      if (at < text.size() && text[at] == '#') {
        at = text.find('\n', at);
        if (at == std::string::npos) return false;
        continue;
      }
      break;
    }
    if (skip == nth) break;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }
  for (;;) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    if (at < text.size() && text[at] == '#') {
      at = text.find('\n', at);
      if (at == std::string::npos) return false;
      continue;
    }
    break;
  }
  size_t end = at;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
  if (end == at) return false;
  text.replace(at, end - at, value);
  return tarn_test::write_file(path, text);
}

// Sets the text of the first element <tag ...> after `anchor` in an XML file.
bool set_xml_element(const std::string& path, const std::string& anchor, const std::string& tag,
                     const std::string& value) {
  std::string text = tarn_test::read_file(path);
  size_t at = text.find(anchor);
  if (at == std::string::npos) return false;
  at = text.find("<" + tag + " ", at);
  if (at == std::string::npos) return false;
  const size_t open_end = text.find('>', at);
  const size_t close = text.find("</" + tag + ">", open_end);
  if (open_end == std::string::npos || close == std::string::npos) return false;
  text.replace(open_end + 1, close - open_end - 1, value);
  return tarn_test::write_file(path, text);
}

// The last line of a text ("" for none).
std::string last_line(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '\n') --end;
  const size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  return text.substr(start == std::string::npos || end == 0 ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

class BatchRefusalTest : public testing::Test {
 protected:
  void SetUp() override {
    home_ = tarn_test::make_temp_dir("refusal_home");
    work_ = tarn_test::make_temp_dir("refusal_work");
    ASSERT_EQ(mkdir((work_ + "/out").c_str(), 0755), 0);
  }

  struct CASE {
    const char* what;
    BATCH batch;
    // Data argument: "light" (a copy of the light sample in the working
    // folder), "f16" (a copy of the F-16 sample folder, two sets), "xml" (a
    // copy of the XML sample) or a path.
    std::string data = "light";
    std::function<void(const std::string& data_path)> prepare;  // null: nothing
    int code;
    std::string message;  // part of the one line on the terminal
    std::function<void(const std::string& work)> check = {};  // more checks after the run (null: none)
  };

  // Runs every case in a fresh working folder and checks the verdict.
  void RunCases(const std::vector<CASE>& cases) {
    int index = 0;
    for (const CASE& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string work = tarn_test::make_temp_dir("case" + std::to_string(index));
      const std::string home = tarn_test::make_temp_dir("case_home" + std::to_string(index++));
      ASSERT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
      std::string data = c.data;
      if (c.data == "light") {
        std::filesystem::copy(kLight, work + "/light", std::filesystem::copy_options::recursive);
        data = work + "/light/";
      } else if (c.data == "f16") {
        std::filesystem::copy(kF16, work + "/f16", std::filesystem::copy_options::recursive);
        data = work + "/f16/";
      } else if (c.data == "xml") {
        std::filesystem::copy(kF16Xml, work + "/f16.xml");
        data = work + "/f16.xml";
      }
      ASSERT_TRUE(tarn_test::write_file(work + "/run.txt", c.batch.Text()));
      if (c.prepare) c.prepare(data);
      TREE before;
      snapshot(work, "", before);

      // No time limit but the run's guard against a hang: a run ends by itself.
      const RUN run = run_batch({"Refusal", data, "1", work + "/run.txt"}, work, home);
      ASSERT_TRUE(run.ended) << "did not end by itself";
      EXPECT_EQ(run.code, c.code) << run.err;
      const std::string line = last_line(run.terminal);
      EXPECT_NE(line.find(c.message), std::string::npos) << "terminal:\n" << run.terminal << "\nlog:\n" << run.err;
      EXPECT_EQ(line.rfind("TARN batch: ", 0), 0u) << line;
      // The same line is kept in the log.
      EXPECT_NE(tarn_test::read_file(home + "/.tarn/TARN.err").find(line), std::string::npos);

      TREE after;
      snapshot(work, "", after);
      EXPECT_EQ(before, after);
      if (c.check) c.check(work);
    }
  }

  std::string home_, work_;
};

BATCH with(std::function<void(BATCH&)> change) {
  BATCH b;
  change(b);
  return b;
}

// Items: a meaningless or too large field of the batch file is refused
// (exit 2) before anything runs, naming the field, the value and the range.
TEST_F(BatchRefusalTest, BatchFieldsOutsideTheirRangesAreRefusedBeforeAnythingRuns) {
  const std::vector<CASE> cases = {
      {"infinite altitude", with([](BATCH& b) { b.altitudes = "1000 inf 1000"; }), "light", nullptr, 2,
       "line 2: altitude maximum inf is outside -1000 .. 30000 m"},
      {"a billion grid points", with([](BATCH& b) { b.altitudes = "0 30000 0.00003"; }), "light", nullptr, 2,
       "points, more than 10000"},
      {"a grid just over the limit", with([](BATCH& b) { b.altitudes = "0 10000 1"; }), "light", nullptr, 2,
       "has 10001 points, more than 10000"},
      {"airspeed 0", with([](BATCH& b) { b.airspeeds = "0 60 5"; }), "light", nullptr, 2,
       "airspeed minimum 0 is below 5 m/s, the lowest airspeed the model analyses"},
      {"negative airspeed", with([](BATCH& b) { b.airspeeds = "60 -5 5"; }), "light", nullptr, 2,
       "airspeed maximum -5 is below 5 m/s, the lowest airspeed the model analyses"},
      {"altitude 1e308", with([](BATCH& b) { b.altitudes = "1e308 1e308 0"; }), "light", nullptr, 2,
       "altitude minimum 1e308 is outside -1000 .. 30000 m"},
      {"NaN step", with([](BATCH& b) { b.altitudes = "1000 2000 nan"; }), "light", nullptr, 2,
       "altitude step nan is outside 0 .. 31000 m"},
      {"aero set 5", with([](BATCH& b) { b.aero_set = "5"; }), "light", nullptr, 2,
       "line 6: aero data set 5 is not one of 0 .. 2"},
      {"airspeed type 7", with([](BATCH& b) { b.airspeed_type = "7"; }), "light", nullptr, 2,
       "line 5: airspeed type 7 is not one of 0 .. 1"},
      {"NaN aileron deflection", with([](BATCH& b) { b.aileron = "nan"; }), "light", nullptr, 2,
       "line 4: aileron deflection nan is outside -90 .. 90 deg"},
  };
  RunCases(cases);
}

// Items: a pipe in place of the batch file, the XML aircraft file or the
// gain file named by the aircraft does not hold the run: the program ends by
// itself with the refusal's exit code, although nothing ever writes to the
// pipe (a program that opened it to read would wait forever; the run's
// generous guard only keeps such a fault from hanging the suite).
TEST_F(BatchRefusalTest, PipesInPlaceOfInputFilesDoNotHoldTheRun) {
  const BATCH plain;
  std::vector<CASE> cases = {
      {"pipe as XML aircraft file", plain, "xml",
       [](const std::string& data) {
         ASSERT_EQ(unlink(data.c_str()), 0);
         ASSERT_EQ(mkfifo(data.c_str(), 0644), 0);
       },
       4, "not a regular file"},
  };
  RunCases(cases);

  // The batch file itself: one that cannot be opened as a file (exit 1).
  const std::string fifo = work_ + "/batch.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const RUN run = run_batch({"Refusal", kLight, "1", fifo}, work_, home_);
  ASSERT_TRUE(run.ended) << "held by the pipe";
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(last_line(run.terminal).find("not a regular file"), std::string::npos) << run.terminal;
}

// Items: the results go only to a regular file that may be written, or to a
// new name; the run refuses (exit 3) a link, a pipe, a folder and a
// read-only file, and a 255-character name is written.
TEST_F(BatchRefusalTest, OutputThatIsNotAWritableRegularFileIsRefused) {
  const std::string kept = "results of another run\n";
  std::vector<CASE> cases;
  CASE link{"symbolic link as output", with([](BATCH& b) { b.output = "out/link.txt"; }), "light", nullptr, 3,
            "is a symbolic link"};
  link.prepare = [&](const std::string& data) {
    const std::string work = data.substr(0, data.size() - std::string("/light/").size());
    ASSERT_TRUE(tarn_test::write_file(work + "/elsewhere.txt", kept));
    ASSERT_EQ(symlink((work + "/elsewhere.txt").c_str(), (work + "/out/link.txt").c_str()), 0);
  };
  link.check = [](const std::string& work) {
    struct stat st;
    ASSERT_EQ(lstat((work + "/out/link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  };
  cases.push_back(link);
  CASE read_only{"read-only results file", with([](BATCH& b) { b.output = "out/ro.txt"; }), "light", nullptr, 3,
                 "is read-only"};
  read_only.prepare = [&](const std::string& data) {
    const std::string work = data.substr(0, data.size() - std::string("/light/").size());
    ASSERT_TRUE(tarn_test::write_file(work + "/out/ro.txt", kept));
    ASSERT_EQ(chmod((work + "/out/ro.txt").c_str(), 0444), 0);
  };
  read_only.check = [&](const std::string& work) {
    EXPECT_EQ(tarn_test::read_file(work + "/out/ro.txt"), kept);
    struct stat st;
    ASSERT_EQ(stat((work + "/out/ro.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
  };
  cases.push_back(read_only);
  CASE pipe{"pipe as output", with([](BATCH& b) { b.output = "out/pipe"; }), "light", nullptr, 3,
            "is a device, pipe or socket"};
  pipe.prepare = [&](const std::string& data) {
    const std::string work = data.substr(0, data.size() - std::string("/light/").size());
    ASSERT_EQ(mkfifo((work + "/out/pipe").c_str(), 0644), 0);
  };
  pipe.check = [](const std::string& work) {
    struct stat st;
    ASSERT_EQ(lstat((work + "/out/pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  };
  cases.push_back(pipe);
  CASE folder{"folder as output", with([](BATCH& b) { b.output = "out/folder"; }), "light", nullptr, 3,
              "is a folder"};
  folder.prepare = [&](const std::string& data) {
    const std::string work = data.substr(0, data.size() - std::string("/light/").size());
    ASSERT_EQ(mkdir((work + "/out/folder").c_str(), 0755), 0);
  };
  cases.push_back(folder);
  RunCases(cases);
}

// A results name as long as a folder entry may be is written; the temporary file beside
// it has a short name and is gone afterwards.
TEST_F(BatchRefusalTest, LongestLegalOutputNameIsWritten) {
  // "out/" and 251 characters, within the 255 one folder entry may have.
  const std::string name(251, 'r');
  BATCH b;
  b.output = "out/" + name;
  ASSERT_TRUE(tarn_test::write_file(work_ + "/run.txt", b.Text()));
  const RUN run = run_batch({"Long", kLight, "1", work_ + "/run.txt"}, work_, home_);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(tarn_test::read_file(work_ + "/out/" + name).find("STABILITY"), std::string::npos);
  TREE out;
  snapshot(work_ + "/out", "", out);
  EXPECT_EQ(out.size(), 1u);
}

// Items: aircraft data that cannot be right are refused at the load
// (exit 4) with the reason, in either format.
TEST_F(BatchRefusalTest, AircraftThatCannotBeRightIsRefusedAtTheLoad) {
  const BATCH plain;
  auto edit = [](const std::string& file, const std::string& after, const std::string& value, int nth = 0) {
    return [=](const std::string& data) { ASSERT_TRUE(replace_number(data + file, after, value, nth)) << file; };
  };
  auto xml = [](const std::string& anchor, const std::string& tag, const std::string& value) {
    return [=](const std::string& data) { ASSERT_TRUE(set_xml_element(data, anchor, tag, value)); };
  };
  const std::vector<CASE> cases = {
      {"NaN in the drag table", plain, "light", edit("aero/Cx.txt", "# X", "nan"), 4, "Cx.txt: line 5: values, value 1: nan is not finite or beyond the data bound"},
      {"drag table value 1e308", plain, "light", edit("aero/Cx.txt", "# X", "1e308"), 4,
       "Cx.txt: line 5: values, value 1: 1e308 is not finite or beyond the data bound (magnitude at most 1e12)"},
      // A count below 1 empties the table: the lift table is required.
      {"lift table count -12 (XML)", plain, "xml", xml("<CZ ", "NX", "-12"), 4,
       "line 43: XML data error ( root.Aero.SepChar.CZ ): a required table that is missing or empty"},
      {"wing area 0 (XML)", plain, "xml", xml("<Ref ", "S", "0"), 4, "line 226: root.Aero.Ref.S: \"0\" is not positive"},
      {"wing area not a number (XML)", plain, "xml", xml("<Ref ", "S", "wide"), 4, "Ref.S"},
      {"wing area 0 (text)", plain, "light", edit("aero.cfg", "", "0"), 4, "wing area S is 0"},
      {"zero mass", plain, "light", edit("gmas.cfg", "Iyz", "0"), 4, "total mass is 0"},
      {"negative inertia", plain, "light", edit("gmas.cfg", "Iyz", "-1285", 4), 4, "mass element 1 Ix is -1285"},
      {"Ixz beyond sqrt(Ix*Iz)", plain, "light", edit("gmas.cfg", "Iyz", "2000", 8), 4,
       "inertia tensor is not positive semi-definite: Ixz^2 (4e+06) exceeds Ix*Iz"},
      {"NaN elevator gearing", plain, "light", edit("controls.cfg", "", "nan"), 4,
       "controls.cfg: line 6: elevator gearing (A B): value 1 (A) is nan: not a finite number within the data bound"},
      // A thrust file that ends after its degree line: its last line and
      // the table that was due.
      {"thrust.cfg cut after its degree line", plain, "light",
       [](const std::string& data) {
         const std::string text = tarn_test::read_file(data + "thrust.cfg");
         const size_t degree = text.find("# degree");
         ASSERT_NE(degree, std::string::npos);
         ASSERT_TRUE(tarn_test::write_file(data + "thrust.cfg", text.substr(0, text.find('\n', degree) + 1)));
       },
       4, "thrust.cfg: line 4 (the end of the file): the file ends before its table (a thrust table of dimension 2 "
          "is due after the degree line)"},
  };
  RunCases(cases);
}

// A second aerodynamic set that the aircraft names ("aero2.cfg", the XML
// element root.Aero2) but that cannot be read whole: a batch that asks for
// it is refused as a request for a set the aircraft does not have (exit 2),
// naming the file and the reason, in either format.
TEST_F(BatchRefusalTest, ASecondSetThatCannotBeReadWholeIsNotAnalysed) {
  auto both = with([](BATCH& b) { b.aero_set = "2", b.altitudes = "3000 3000 0", b.airspeeds = "180 180 0"; });
  auto second = with([](BATCH& b) { b.aero_set = "1", b.altitudes = "3000 3000 0", b.airspeeds = "180 180 0"; });
  auto no_results = [](const std::string& work) { EXPECT_FALSE(std::filesystem::exists(work + "/out/res.txt")); };
  auto remove_xml_element = [](const std::string& anchor, const std::string& tag) {
    return [=](const std::string& path) {
      std::string text = tarn_test::read_file(path);
      const size_t open = text.find("<" + tag + " ", text.find(anchor));
      const size_t close = text.find("</" + tag + ">", open);
      ASSERT_NE(open, std::string::npos);
      ASSERT_NE(close, std::string::npos);
      text.erase(open, close + tag.size() + 3 - open);
      ASSERT_TRUE(tarn_test::write_file(path, text));
    };
  };
  const std::vector<CASE> cases = {
      {"aero/aero2.txt missing, both sets asked", both, "f16",
       [](const std::string& data) { ASSERT_EQ(unlink((data + "aero/aero2.txt").c_str()), 0); }, 2,
       "aero data set 2 (both sets) is asked for, but the aircraft has only one aerodynamic data set: its second "
       "set cannot be read (",
       no_results},
      {"aero/aero2.txt cut to 4096 bytes, both sets asked", both, "f16",
       [](const std::string& data) { std::filesystem::resize_file(data + "aero/aero2.txt", 4096); }, 2,
       "f16/aero/aero2.txt: ", no_results},
      {"aero2.cfg holding garbage, the second set asked", second, "f16",
       [](const std::string& data) { ASSERT_TRUE(tarn_test::write_file(data + "aero2.cfg", "garbage\n")); }, 2,
       "f16/aero2.cfg: line 1: wing area S garbage is not a number)", no_results},
      {"the XML second set's table element removed, both sets asked", both, "xml",
       remove_xml_element("<Aero2 ", "Table"), 2,
       "f16.xml: the second aerodynamic set (root.Aero2) cannot be used (XML error: line ",
       no_results},
  };
  RunCases(cases);
}

// The pitching-moment table of the light sample made a function of angle of
// attack and altitude: the sample's own values up to 1000 m and a constant
// nose-up 5 above 1001 m, which no elevator deflection balances - every
// condition above 1001 m fails to trim.
void untrimmable_above_1000_m(const std::string& data) {
  ASSERT_TRUE(tarn_test::write_file(data + "aero/Cm.txt",
                                    "\t2\t# Dimension\n\t3 4\t# ParY ParX\n\t4 2\t# Rows ( NY ) Columns ( NX )\n"
                                    "\t\t-5.0\t15.0\n"
                                    "0\t0.09349\t-0.12048\n1000\t0.09349\t-0.12048\n"
                                    "1001\t5\t5\n30000\t5\t5\n"));
}

// The results section of trimmed conditions: its rows (the lines after the
// dashes up to the first blank one).
int trim_rows(const std::string& results) {
  const size_t head = results.find("Trim results");
  if (head == std::string::npos) return -1;
  size_t at = results.find("\n---", head);
  if (at == std::string::npos) return -1;
  at = results.find('\n', at + 1) + 1;
  int rows = 0;
  while (at < results.size() && results[at] != '\n') {
    ++rows;
    at = results.find('\n', at);
    if (at == std::string::npos) break;
    ++at;
  }
  return rows;
}

// Item: a batch in which more than half of the conditions (or every one)
// do not trim ends with exit 6 after writing what it has; half or fewer is
// a success.
TEST_F(BatchRefusalTest, BatchWhereMostConditionsDoNotTrimEndsWithItsOwnCode) {
  struct TRIM_CASE {
    const char* what;
    const char* altitudes;  // grid over 0 .. 3000 m, 60 m/s
    int code;
    const char* message;
    int trimmed;  // rows of the results' trim section
  };
  const TRIM_CASE trim_cases[] = {
      {"no condition trims", "1500 3000 750", 6,
       "TARN batch: 3 of 3 conditions did not trim (more than half); results saved to out/res.txt", 0},
      {"two of three do not trim", "0 3000 1500", 6,
       "TARN batch: 2 of 3 conditions did not trim (more than half); results saved to out/res.txt", 1},
      {"one of three does not trim", "0 1500 750", 0, "TARN batch: stability results saved to out/res.txt", 2},
  };
  std::vector<CASE> cases;
  for (const TRIM_CASE& t : trim_cases) {
    CASE c{t.what, with([&](BATCH& b) { b.altitudes = t.altitudes; }), "light", untrimmable_above_1000_m, t.code,
           t.message};
    const int trimmed = t.trimmed;
    c.check = [trimmed](const std::string& work) {
      // The results are written all the same, with the trimmed conditions.
      const std::string results = tarn_test::read_file(work + "/out/res.txt");
      EXPECT_NE(results.find("STABILITY"), std::string::npos) << results;
      EXPECT_EQ(trim_rows(results), trimmed) << results;
    };
    cases.push_back(c);
  }
  RunCases(cases);
}

// The section of a results text between two headings.
std::string section(const std::string& text, const std::string& from, const std::string& to) {
  const size_t a = text.find(from);
  if (a == std::string::npos) return "";
  const size_t b = text.find(to, a + from.size());
  return text.substr(a + from.size(), b == std::string::npos ? std::string::npos : b - a - from.size());
}

// Item: the LQR switch of a batch uses the gain file named in the aircraft's
// "controls.cfg" for every condition: its closed-loop roots differ from the
// open loop's; a gain file with NaN gains is refused (exit 4).
TEST_F(BatchRefusalTest, LqrBatchUsesTheAircraftsGainFileAndRefusesNaNGains) {
  // Gains over a grid around the analysed conditions.
  // The writer puts its matrices file into the current folder: the test's
  // own folder while it writes.
  auto write_gains = [&](const std::string& path, bool nan) {
    auto lqr = lqr_test::make_regulator();
    lqr_test::fill_grid(*lqr, {0.0, 3000.0}, {40.0, 90.0});
    if (nan) {
      for (int32_t p = 0; p < lqr->n_Tab; ++p)
        for (double& k : lqr->Tab_Out[p].K) k = std::nan("");
    }
    char here[4096];
    EXPECT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(chdir(work_.c_str()), 0);
    testing::internal::CaptureStdout();
    const int32_t written = lqr->Fcs_Write(path.c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(chdir(here), 0);
    return written;
  };
  std::filesystem::copy(kLight, work_ + "/light", std::filesystem::copy_options::recursive);
  const std::string controls = work_ + "/light/controls.cfg";
  std::string text = tarn_test::read_file(controls);
  const std::string head = "#  LQR FCS matrices filename\n#\n";
  const size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos);
  const size_t line_end = text.find('\n', at + head.size());
  text.replace(at + head.size(), line_end == std::string::npos ? std::string::npos : line_end - at - head.size(),
               work_ + "/gains.out");
  ASSERT_TRUE(tarn_test::write_file(controls, text));
  ASSERT_EQ(write_gains(work_ + "/gains.out", false), 0);

  auto run = [&](const std::string& lqr, const std::string& output) {
    BATCH b;
    b.altitudes = "1000 2000 1000";
    b.airspeeds = "60 70 10";
    b.lqr = lqr;
    b.output = output;
    EXPECT_TRUE(tarn_test::write_file(work_ + "/run.txt", b.Text()));
    return run_batch({"Lqr", work_ + "/light/", "1", work_ + "/run.txt"}, work_, home_);
  };
  const RUN open = run("0", "out/open.txt");
  ASSERT_EQ(open.code, 0) << open.err;
  const RUN closed = run("1", "out/closed.txt");
  ASSERT_EQ(closed.code, 0) << closed.err;
  EXPECT_EQ(closed.err.find("File opening error"), std::string::npos) << "a gain file opened with an empty name";
  const std::string open_text = tarn_test::read_file(work_ + "/out/open.txt");
  const std::string closed_text = tarn_test::read_file(work_ + "/out/closed.txt");
  const std::string open_main = section(open_text, "Main results", "Trim results");
  const std::string closed_main = section(closed_text, "Main results", "FCS results");
  const std::string closed_fcs = section(closed_text, "FCS results", "Trim results");
  ASSERT_FALSE(closed_fcs.empty()) << closed_text;
  EXPECT_NE(closed_fcs.find("PHUGOID"), std::string::npos) << closed_fcs;
  // The open loop is the same in both runs; the closed loop's roots differ.
  EXPECT_EQ(open_main, closed_main);
  EXPECT_NE(closed_fcs, closed_main);

  // NaN gains: refused before the analysis.
  ASSERT_EQ(write_gains(work_ + "/gains.out", true), 0);
  const RUN refused = run("1", "out/nan.txt");
  EXPECT_EQ(refused.code, 4) << refused.err;
  EXPECT_NE(last_line(refused.terminal).find("the LQR gain file cannot be used: " + work_ + "/gains.out"),
            std::string::npos)
      << refused.terminal;
  EXPECT_TRUE(tarn_test::read_file(work_ + "/out/nan.txt").empty());
  // With the switch off the same file does not stop the run.
  const RUN off = run("0", "out/off.txt");
  EXPECT_EQ(off.code, 0) << off.err;

  // A zero byte inside a value, after one or in a block name: refused
  // before the analysis, with the full path and the zero byte's line.
  ASSERT_EQ(write_gains(work_ + "/gains.out", false), 0);
  const std::string gains = tarn_test::read_file(work_ + "/gains.out");
  const struct {
    const char* name;
    std::string from, to;
    int line;
  } zero_bytes[] = {
      {"inside a value", "dH    = 0", "dH    = 0" + std::string(1, '\0'), 10},
      {"after a value", "iErr  = 0\n", "iErr  = 0" + std::string(1, '\0') + "\n", 15},
      {"in a block name", "\nK[0]", "\nK[" + std::string(1, '\0') + "0]", 16},
  };
  for (const auto& c : zero_bytes) {
    SCOPED_TRACE(c.name);
    const size_t where = gains.find(c.from);
    ASSERT_NE(where, std::string::npos) << c.from;
    ASSERT_TRUE(tarn_test::write_file(work_ + "/gains.out", std::string(gains).replace(where, c.from.size(), c.to)));
    const RUN zero = run("1", "out/zero.txt");
    EXPECT_EQ(zero.code, 4) << zero.err;
    EXPECT_NE(last_line(zero.terminal).find("the LQR gain file cannot be used: " + work_ + "/gains.out: line " +
                                            std::to_string(c.line) + " holds a zero byte"),
              std::string::npos)
        << zero.terminal;
    EXPECT_TRUE(tarn_test::read_file(work_ + "/out/zero.txt").empty());
  }

  // A relative gain file name is taken from the working folder, not from
  // the data folder beside controls.cfg; the refusal gives the full path
  // that was tried.
  ASSERT_EQ(write_gains(work_ + "/light/gains.lqr", false), 0);
  text.replace(at + head.size(), (work_ + "/gains.out").size(), "gains.lqr");
  ASSERT_TRUE(tarn_test::write_file(controls, text));
  const RUN relative = run("1", "out/relative.txt");
  EXPECT_EQ(relative.code, 4) << relative.err;
  const std::string tried = std::filesystem::canonical(work_).string() + "/gains.lqr";
  EXPECT_NE(last_line(relative.terminal).find("the LQR gain file cannot be used: " + tried + ": No such file"),
            std::string::npos)
      << relative.terminal;
}

}  // namespace
