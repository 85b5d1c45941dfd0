// Batch runs on a text data folder with one file changed: each case starts
// the program TARN as a child without a display on a copy of the light
// sample and checks the exit code and the lines it leaves on the error
// stream it was started with. A missing "controls.cfg" or
// "landing_gear.cfg" takes its documented default and says so in one line
// before the exit line; any other file that is missing, or a file that is
// there but cannot be used, refuses the aircraft (exit 4) with one line
// naming the file and the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

using tarn_batch_test::RUN;
using tarn_batch_test::run_batch;

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";

// One condition of the light sample, open loop, results into out/res.txt.
const char kBatch[] =
    "# one condition\n1000 1000 0\n60 60 0\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The number (from 1) of the line of a file that holds text.
int line_of(const std::string& path, const std::string& text) {
  const std::string bytes = tarn_test::read_file(path);
  const size_t at = bytes.find(text);
  EXPECT_NE(at, std::string::npos) << text << " not in " << path;
  return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n'));
}

// Replaces the first occurrence of from in a file.
void edit(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = tarn_test::read_file(path);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << path;
  text.replace(at, from.size(), to);
  ASSERT_TRUE(tarn_test::write_file(path, text));
}

void remove_file(const std::string& path) { ASSERT_TRUE(fs::remove(path)) << path; }

struct CASE {
  const char* what;
  // Changes the copy of the sample (its path ends with '/'); returns the
  // texts the lines must hold, "%s" standing for the folder.
  std::function<void(const std::string& data, std::string& reason)> prepare;
  int code;
  // Part of the last line (the exit's reason); "%s" stands for the folder.
  std::string reason;
  // Part of the line before it (a default used), empty when the exit line
  // must be the only one.
  std::string note;
};

std::string with_folder(std::string text, const std::string& folder) {
  for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + folder.size()))
    text.replace(at, 2, folder);
  return text;
}

TEST(BatchDataFolder, MissingOrUnusableFilesGiveTheirDefaultOrARefusalNamingFileAndReason) {
  const std::vector<CASE> cases = {
      // Documented defaults: the run goes on and says so first.
      {"no controls.cfg", [](const std::string& d, std::string&) { remove_file(d + "controls.cfg"); }, 0,
       "TARN batch: stability results saved to out/res.txt",
       "TARN batch: %scontrols.cfg is missing: the default control values are used"},
      {"no landing_gear.cfg", [](const std::string& d, std::string&) { remove_file(d + "landing_gear.cfg"); }, 0,
       "TARN batch: stability results saved to out/res.txt",
       "TARN batch: %slanding_gear.cfg is missing: the aircraft has no wheels"},
      // The two files, there but unusable.
      {"controls.cfg with a word for a number",
       [](const std::string& d, std::string& reason) {
         const int line = line_of(d + "controls.cfg", "-20.000\t 0.000\t# ailerons");
         edit(d + "controls.cfg", "-20.000\t 0.000\t# ailerons", "abc\t 0.000\t# ailerons");
         reason = "%scontrols.cfg: line " + std::to_string(line) + ": ailerons gearing (A B) abc is not a number";
       },
       4, "", ""},
      {"controls.cfg short of a value",
       [](const std::string& d, std::string& reason) {
         const int line = line_of(d + "controls.cfg", " 1.000\t 0.050\t# ailerons");
         edit(d + "controls.cfg", " 1.000\t 0.050\t# ailerons", " 1.000\t# ailerons");
         reason = "%scontrols.cfg: line " + std::to_string(line) +
                  ": ailerons actuator (K_a Tau_a) has 1 of its 2 values before a '#'";
       },
       4, "", ""},
      {"controls.cfg a folder",
       [](const std::string& d, std::string&) {
         remove_file(d + "controls.cfg");
         ASSERT_EQ(mkdir((d + "controls.cfg").c_str(), 0755), 0);
       },
       4, "%scontrols.cfg: not a regular file", ""},
      {"landing_gear.cfg short of a value",
       [](const std::string& d, std::string& reason) {
         const int line = line_of(d + "landing_gear.cfg", "  -0.450   -1.300    1.000");
         edit(d + "landing_gear.cfg", "  -0.450   -1.300    1.000", "  -0.450   -1.300");
         reason = "%slanding_gear.cfg: line " + std::to_string(line) +
                  ": wheel 2 position (x y z) does not end with its line: line " + std::to_string(line + 1) +
                  " holds another number after its 3 values";
       },
       4, "", ""},
      {"landing_gear.cfg with a negative count",
       [](const std::string& d, std::string&) { edit(d + "landing_gear.cfg", "  3\t#  Number", "  -3\t#  Number"); },
       4, "%slanding_gear.cfg: line 4: number of wheels -3 is not 0 .. 1000", ""},
      // Refusals that used to give no reason.
      {"no thrust file", [](const std::string& d, std::string&) { remove_file(d + "thrust.cfg"); }, 4,
       "power.cfg (or its thrust file) cannot be used (first refusal: %sthrust.cfg: missing)", ""},
      {"thrust file by absolute path",
       [](const std::string& d, std::string&) { edit(d + "power.cfg", "\nthrust.cfg", "\n" + d + "thrust.cfg"); }, 4,
       "(first refusal: %spower.cfg: line 13: the thrust file name \"%sthrust.cfg\" is outside the folder)", ""},
      {"thrust file above the folder",
       [](const std::string& d, std::string&) { edit(d + "power.cfg", "\nthrust.cfg", "\n../light/thrust.cfg"); }, 4,
       "%spower.cfg: line 13: the thrust file name \"../light/thrust.cfg\" is outside the folder", ""},
      {"wing area a word",
       [](const std::string& d, std::string& reason) {
         const int line = line_of(d + "aero.cfg", "\t16.165129\t# wing area");
         edit(d + "aero.cfg", "\t16.165129\t# wing area", "\tabc\t# wing area");
         reason = "the first aerodynamic set (aero.cfg and its tables) cannot be used (first refusal: %saero.cfg: "
                  "line " +
                  std::to_string(line) + ": wing area S abc is not a number)";
       },
       4, "", ""},
      {"NaN tune factor in the table list",
       [](const std::string& d, std::string&) { edit(d + "aero.cfg", "Cx.txt\t 1.000", "Cx.txt\t nan"); }, 4,
       "%saero.cfg: line 27: list line 2 (Cx): tune factor nan is not a finite number", ""},
      {"table name above the folder",
       [](const std::string& d, std::string&) { edit(d + "aero.cfg", "\nCz.txt\t", "\n../Cz.txt\t"); }, 4,
       "%saero.cfg: line 28: list line 3: the table file name \"../Cz.txt\" is outside the folder", ""},
      {"no aero.cfg", [](const std::string& d, std::string&) { remove_file(d + "aero.cfg"); }, 4,
       "%saero.cfg: missing", ""},
      {"no gmas.cfg", [](const std::string& d, std::string&) { remove_file(d + "gmas.cfg"); }, 4,
       "gmas.cfg cannot be used (first refusal: %sgmas.cfg: missing)", ""},
      // A "folder" that is a file: the system's reason, not its files missing.
      {"the data folder a file",
       [](const std::string& d, std::string&) {
         fs::remove_all(d);
         ASSERT_TRUE(tarn_test::write_file(d.substr(0, d.size() - 1), "not a folder\n"));
       },
       4, "%s: cannot be used as the data folder (Not a directory)", ""},
  };
  int index = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string work = tarn_test::make_temp_dir("folder_case" + std::to_string(index));
    const std::string home = tarn_test::make_temp_dir("folder_home" + std::to_string(index++));
    ASSERT_TRUE(fs::create_directory(work + "/out"));
    fs::copy(kLight, work + "/light", fs::copy_options::recursive);
    const std::string data = work + "/light/";
    ASSERT_TRUE(tarn_test::write_file(work + "/run.txt", kBatch));
    std::string reason = c.reason;
    c.prepare(data, reason);
    if (HasFatalFailure()) return;

    const RUN run = run_batch({"Folder", data, "1", work + "/run.txt"}, work, home);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, c.code) << run.err;
    const std::vector<std::string> lines = lines_of(run.terminal);
    ASSERT_FALSE(lines.empty()) << run.err;
    const std::string& last = lines.back();
    EXPECT_NE(last.find(with_folder(reason, data)), std::string::npos) << "terminal:\n" << run.terminal;
    if (c.code == 4) {
      EXPECT_EQ(last.rfind("TARN batch: the aircraft data cannot be loaded: ", 0), 0u) << last;
    }
    if (c.note.empty()) {
      EXPECT_EQ(lines.size(), 1u) << run.terminal;
    } else {
      ASSERT_EQ(lines.size(), 2u) << run.terminal;
      EXPECT_EQ(lines[0], with_folder(c.note, data));
    }
    // Every line is kept in the log too.
    const std::string log = tarn_test::read_file(home + "/.tarn/TARN.err");
    for (const std::string& line : lines) EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

// A data folder or XML file that does not exist is refused as that folder
// or file (exit 4), never as the first file missing from it; so is the
// configured folder an empty argument names before the first start with
// windows has made it.
TEST(BatchDataFolder, AFolderThatDoesNotExistIsRefusedNamingTheFolder) {
  const std::string work = tarn_test::make_temp_dir("folder_absent");
  ASSERT_TRUE(fs::create_directory(work + "/out"));
  ASSERT_TRUE(tarn_test::write_file(work + "/run.txt", kBatch));
  const struct {
    const char* what;
    std::string argument;
    std::string reason;  // "%h": the home folder of the run
  } cases[] = {
      {"a folder", "/nonexistent/", "the data folder /nonexistent/ does not exist"},
      {"a folder without its separator", "/nonexistent", "the data folder /nonexistent/ does not exist"},
      {"an XML file", "/nonexistent.xml", "the XML data file /nonexistent.xml does not exist"},
      {"the configured folder before the first start", "",
       "the configured data folder %h/TARNprojects/data/f16/ does not exist (the first start with windows makes it; "
       "or give the data folder)"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string home = tarn_test::make_temp_dir("folder_absent_home" + std::to_string(index++));
    const RUN run = run_batch({"Folder", c.argument, "1", work + "/run.txt"}, work, home);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 4) << run.terminal;
    const std::vector<std::string> lines = lines_of(run.terminal);
    ASSERT_FALSE(lines.empty()) << run.err;
    std::string reason = c.reason;
    const std::size_t h = reason.find("%h");
    if (h != std::string::npos) reason.replace(h, 2, home);
    EXPECT_EQ(lines.back(), "TARN batch: the aircraft data cannot be loaded: " + reason) << run.terminal;
    EXPECT_EQ(run.terminal.find("gmas.cfg"), std::string::npos) << run.terminal;
    EXPECT_FALSE(fs::exists(work + "/out/res.txt"));
  }
}

}  // namespace
