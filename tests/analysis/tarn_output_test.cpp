// The text and XML results files of the results holder: expected text
// files for every save mode and a selection (tests/fixtures/analysis,
// written from the published layout by make_expected.py), the XML document
// read back through TinyXML, and the failure paths of both savers.
#include "analysis/tarn_output.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/analysis/results_fixture.h"
#include "tests/support/test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using namespace results_fixture;

// The file with its "Created at:" line checked for the asctime form and
// replaced by "<date>"; "" (and a test failure) when the line is missing or
// malformed.
std::string masked(const std::string& text) {
  static const std::regex date_line(
      "\n\tCreated at: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] "
      "[0-9]{4}\n");
  // The match keeps the text before and after the date line, so everything but the date is
  // compared byte for byte against the fixture.
  std::smatch m;
  // regex_search stops at the first matching line; a file with two such lines would keep the
  // second date and then differ from the fixture.
  if (!std::regex_search(text, m, date_line)) {
    ADD_FAILURE() << "no date line in:\n" << text.substr(0, 200);
    // The empty result is compared against a non-empty fixture, so that comparison fails as well
    // as the ADD_FAILURE above.
    return "";
  }
  // The replacement puts back the newline and tab the pattern consumed, so the fixtures hold the
  // fixed text "\n\tCreated at: <date>\n".
  return m.prefix().str() + "\n\tCreated at: <date>\n" + m.suffix().str();
}

// A missing or empty fixture is reported here by name but still returned, so the caller's
// EXPECT_EQ also fails and shows the saved text.
std::string expected(const std::string& name) {
  const std::string text = tarn_test::read_file(tarn_test::fixture("analysis/" + name));
  EXPECT_FALSE(text.empty()) << name;
  return text;
}

// Every entry is collected, "." and ".." included; a folder that cannot be opened gives an empty
// set instead of a failure.
std::set<std::string> folder_entries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// The whole of a saved text file with nothing to write, after masked has replaced its date.
const char kHeaderOnly[] = "\n\tTARN Results\n\tCreated at: <date>\n\n";

// Each set's section opens with this: a rule of 129 stars, the quoted set name, and a second rule;
// tests build expected text by appending it to kHeaderOnly.
std::string banner(const std::string& name) {
  const std::string stars(129, '*');
  return "\n" + stars + "\n\n\tResults for: \"" + name + "\"\n\n" + stars + "\n\n";
}

// ------------------------------------------------------------ XML reading

const TiXmlElement* child(const TiXmlNode* parent, const std::string& name) {
  // Only element children are visited, so text and comment nodes are skipped; with several
  // children of one tag the first wins, and a null parent gives null.
  for (const TiXmlElement* e = parent ? parent->FirstChildElement() : nullptr; e;
       e = e->NextSiblingElement()) {
    if (e->ValueStr() == name) return e;
  }
  return nullptr;
}

// The element at a dotted path starting with "root".
const TiXmlElement* at(const TiXmlDocument& doc, const std::string& path) {
  // The walk starts at the document node, so the first part of the path must be the root element's
  // tag; "root.Output_1.Stability" takes root, then Output_1, then Stability.
  const TiXmlNode* node = &doc;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '.')) {
    node = child(node, part);
    // A part that is missing at any depth ends the walk with null, which the tests use to show
    // that a group was left out.
    if (!node) return nullptr;
  }
  // An empty path yields no part, so node stays at the document, which is not an element, and the
  // result is null.
  return node->ToElement();
}

// A null element gives an empty list, so comparing it with an expected list fails and does not
// crash.
std::vector<std::string> child_names(const TiXmlElement* e) {
  std::vector<std::string> names;
  for (const TiXmlElement* c = e ? e->FirstChildElement() : nullptr; c;
       c = c->NextSiblingElement()) {
    names.push_back(c->ValueStr());
  }
  return names;
}

// One leaf of the saved XML: its type and size attributes as text (size is "rows cols", e.g. "5
// 12"), its element text, and the numbers read from that text.
struct FIELD {
  // Stays false when the path is missing, and every other member is then left empty.
  bool found = false;
  std::string type;
  std::string size;
  std::vector<double> values;  // in file order
  std::string text;
};

// Reading stops at the first token that is not a number, so a char field such as Description gives
// no values but keeps its text.
FIELD field(const TiXmlDocument& doc, const std::string& path) {
  FIELD f;
  const TiXmlElement* e = at(doc, path);
  if (!e) return f;
  f.found = true;
  if (const char* t = e->Attribute("type")) f.type = t;
  if (const char* s = e->Attribute("size")) f.size = s;
  if (const char* t = e->GetText()) f.text = t;
  std::istringstream in(f.text);
  // The classic locale makes a dot the decimal separator while parsing, whatever LC_NUMERIC is at
  // that moment.
  in.imbue(std::locale::classic());
  double v = 0;
  while (in >> v) f.values.push_back(v);
  return f;
}

// The six significant digits of the file.
void expect_close(double actual, double expected_value, const std::string& what) {
  // Relative above magnitude 1, absolute below it: for 3000.0 the tolerance is 0.015, and for 0.2
  // it is 5e-6.
  EXPECT_NEAR(actual, expected_value, 5e-6 * std::max(1.0, std::fabs(expected_value))) << what;
}

// Column c of a rows x cols matrix field stored column by column.
void expect_column(const FIELD& f, int rows, int cols, int c, const std::vector<double>& want,
                   const std::string& what) {
  // The size attribute must read rows then columns, so a transposed matrix fails here before any
  // value is compared.
  ASSERT_EQ(f.size, std::to_string(rows) + " " + std::to_string(cols)) << what;
  ASSERT_EQ(f.values.size(), static_cast<std::size_t>(rows * cols)) << what;
  ASSERT_EQ(want.size(), static_cast<std::size_t>(rows)) << what;
  for (int r = 0; r < rows; ++r) {
    // Element (r, c) of a column-major matrix is at c*rows + r; for a 5 x 12 field, row 2 of
    // column 5 is value 27.
    expect_close(f.values[c * rows + r], want[r], what + " row " + std::to_string(r));
  }
}

// An empty group is written as a 1 x 1 double holding 0, which differs from a group left out,
// where at() returns null.
void expect_zero_field(const TiXmlDocument& doc, const std::string& path) {
  const FIELD f = field(doc, path);
  ASSERT_TRUE(f.found) << path;
  EXPECT_EQ(f.type, "double") << path;
  EXPECT_EQ(f.size, "1 1") << path;
  ASSERT_EQ(f.values.size(), 1u) << path;
  EXPECT_EQ(f.values[0], 0.0) << path;
}

// SetUp makes a fresh temporary folder for each test, so one test's files never meet another's.
class ResultsFiles : public testing::Test {
 protected:
  void SetUp() override { dir_ = tarn_test::make_temp_dir("results"); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Wraps a single SaveTXT in a stderr capture so the caller can search the saver's messages;
  // gtest allows only one stderr capture at a time, so callers must not have their own capture
  // open.
  bool SaveText(TARN_OUT& out, const std::string& name, int mode, std::string* err = nullptr) {
    CaptureStderr();
    const bool ok = out.SaveTXT(path(name).c_str(), mode);
    const std::string e = GetCapturedStderr();
    if (err) *err = e;
    return ok;
  }

  // True only when TinyXML opened and parsed the file; a missing or malformed file gives false.
  bool LoadXml(const std::string& name, TiXmlDocument& doc) const {
    return doc.LoadFile(path(name).c_str());
  }

  std::string dir_;
};

}  // namespace

// ------------------------------------------------------------ text file

TEST_F(ResultsFiles, TextFileOfEverySaveModeMatchesTheLayout) {
  FILLED_HOLDER h;
  // Each mode writes its own file, "results_modeN.txt", and is compared with the fixture of the
  // same name; SAVE_RANGE gives results_mode4.txt and SAVE_ENVELOPE gives results_mode2.txt, as
  // the nested-folder test shows.
  for (int mode = SAVE_ALL; mode < SAVE_MODE_COUNT; ++mode) {
    SCOPED_TRACE(mode);
    const std::string name = "results_mode" + std::to_string(mode) + ".txt";
    std::string err;
    EXPECT_TRUE(SaveText(h.out, name, mode, &err));
    // The confirmation must quote the full path and end the line.
    EXPECT_NE(err.find("Results data were saved into \"" + path(name) + "\" file\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(masked(tarn_test::read_file(path(name))), expected(name));
  }
}

TEST_F(ResultsFiles, TextFileOfASelectionMatchesTheLayout) {
  FILLED_HOLDER h;
  SAVE_OPTIONS options;
  // Set 1: envelope and range; set 2: manoeuvres; the all-groups flags off.
  const int groups[2][4] = {{0, 1, 0, 1}, {0, 0, 1, 0}};
  // In groups, the row is the set and the column is the mode minus one, so set 1's {0, 1, 0, 1}
  // turns on mode 2 (envelope) and mode 4 (range).
  for (int c = 1; c <= 2; ++c) {
    options.SetCase(c, 1);
    // With the all-groups flag cleared, only the per-group flags set in the next loop decide what
    // each set writes.
    options.SetFlag(c, SAVE_ALL, 0);
    // The loop relies on the four group modes running without gaps from SAVE_STABILITY to
    // SAVE_RANGE.
    for (int m = SAVE_STABILITY; m <= SAVE_RANGE; ++m) options.SetFlag(c, m, groups[c - 1][m - 1]);
  }
  CaptureStderr();
  EXPECT_TRUE(h.out.SaveTXT(path("results_options.txt").c_str(), options));
  GetCapturedStderr();
  EXPECT_EQ(masked(tarn_test::read_file(path("results_options.txt"))),
            expected("results_options.txt"));

  // Only case 2 selected: set 1 is left out and the save still succeeds.
  options.SetCase(1, 0);
  // Set 1 is now deselected and set 2 keeps only its manoeuvres flag.
  CaptureStderr();
  EXPECT_TRUE(h.out.SaveTXT(path("set2.txt").c_str(), options));
  GetCapturedStderr();
  const std::string text = masked(tarn_test::read_file(path("set2.txt")));
  // Set 1's name must not appear anywhere, so not even its banner is written.
  EXPECT_EQ(text.find(set_name(1)), std::string::npos);
  // Set 2's banner is followed directly by a rule of 193 dashes and the MANOEUVRES heading, with
  // no other group between them.
  EXPECT_NE(text.find(banner(set_name(2)) + std::string(193, '-') + "\n\tMANOEUVRES\n"),
            std::string::npos);
}

TEST_F(ResultsFiles, CommaDecimalLocaleWritesTheSameBytes) {
  FILLED_HOLDER h;
  CaptureStderr();
  // The reference files are written in the locale the test started in, before the switch.
  ASSERT_TRUE(h.out.SaveTXT(path("c.txt").c_str(), SAVE_ALL));
  ASSERT_TRUE(h.out.SaveXML(path("c.xml").c_str(), SAVE_ALL));
  // A null argument only queries the locale; the name is copied because the pointer returned may
  // be overwritten by the next setlocale call.
  const std::string saved = setlocale(LC_NUMERIC, nullptr);
  // A null result means the locale is not installed; the saves still run, so the restore below
  // happens on every path before the ASSERT can end the test.
  const bool comma = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  const bool txt = h.out.SaveTXT(path("comma.txt").c_str(), SAVE_ALL);
  const bool xml = h.out.SaveXML(path("comma.xml").c_str(), SAVE_ALL);
  // Restored before any assertion can return early, so later tests run in the original numeric
  // locale.
  setlocale(LC_NUMERIC, saved.c_str());
  GetCapturedStderr();
  ASSERT_TRUE(comma) << "scripts/install-deps.sh makes this locale";
  EXPECT_TRUE(txt);
  EXPECT_TRUE(xml);
  // The comma-locale text must equal the SAVE_ALL fixture, so numbers keep a decimal point
  // whatever LC_NUMERIC says.
  EXPECT_EQ(masked(tarn_test::read_file(path("comma.txt"))), expected("results_mode0.txt"));
  // Compared raw, with no masking, so the XML file may hold nothing that varies between two saves.
  EXPECT_EQ(tarn_test::read_file(path("comma.xml")), tarn_test::read_file(path("c.xml")));
}

TEST_F(ResultsFiles, NewHolderWritesOnlyTheHeader) {
  TARN_OUT out;
  // Each mode overwrites empty.txt, and each time only the header is left in it.
  for (int mode : {SAVE_ALL, SAVE_STABILITY, SAVE_RANGE}) {
    EXPECT_TRUE(SaveText(out, "empty.txt", mode));
    EXPECT_EQ(masked(tarn_test::read_file(path("empty.txt"))), kHeaderOnly);
  }
  SAVE_OPTIONS options;
  CaptureStderr();
  // Default options select both sets; neither exists, yet the save succeeds, and stderr names each
  // missing set.
  EXPECT_TRUE(out.SaveTXT(path("empty_opt.txt").c_str(), options));
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(masked(tarn_test::read_file(path("empty_opt.txt"))), kHeaderOnly);
  EXPECT_NE(err.find("TARN_OUT:SaveXML - First set of data does not exist.\n"), std::string::npos);
  EXPECT_NE(err.find("TARN_OUT:SaveTXT - Second set of data does not exist!\n"),
            std::string::npos);
}

TEST_F(ResultsFiles, GroupNeverComputedWritesOnlyTheBanner) {
  TARN_OUT out;
  // Only set 1's stability group is filled; the null pointer and zeros leave its closed-loop part
  // empty.
  const std::vector<STAB_POINT> s1 = stability_points(1);
  out.UpdateStabil(1, s1.data(), kNV, kNH, nullptr, 0, 0, 0);
  // The envelope was never computed, so only the banner follows the header, with "First set" as
  // the name because setName was not called.
  EXPECT_TRUE(SaveText(out, "env.txt", SAVE_ENVELOPE));
  EXPECT_EQ(masked(tarn_test::read_file(path("env.txt"))),
            std::string(kHeaderOnly) + banner("First set"));

  // Open loop only: no closed-loop heading, and a mode never recognised
  // says so.
  EXPECT_TRUE(SaveText(out, "stab.txt", SAVE_STABILITY));
  // Read without masking because the checks below look only for substrings.
  const std::string text = tarn_test::read_file(path("stab.txt"));
  EXPECT_EQ(text.find("FCS results"), std::string::npos);
  // A mode that no point recognised still gets its heading, followed by "No results".
  EXPECT_NE(text.find("\n\tROLL - SPIRAL\n\n\tNo results\n"), std::string::npos);
}

// A save that fails leaves the file there before as it was.
TEST_F(ResultsFiles, RefusedModeFailsAndKeepsTheFileBefore) {
  FILLED_HOLDER h;
  std::string err;
  // Both targets are filled with "kept\n" first, so a failed save can be shown to leave the
  // earlier content untouched.
  ASSERT_TRUE(tarn_test::write_file(path("bad.txt"), "kept\n"));
  ASSERT_TRUE(tarn_test::write_file(path("bad.xml"), "kept\n"));
  // Mode 5 is refused, and SaveText still returns the captured stderr.
  EXPECT_FALSE(SaveText(h.out, "bad.txt", 5, &err));
  EXPECT_EQ(tarn_test::read_file(path("bad.txt")), "kept\n");
  const std::string wrong = "TARN_OUT_DATA::WriteToTXT - Wrong result group (5) was requested to save\n";
  const std::size_t first = err.find(wrong);
  ASSERT_NE(first, std::string::npos) << err;
  // The refusal message must appear twice in the output of this one save, so the second search
  // starts one character past the first hit.
  EXPECT_NE(err.find(wrong, first + 1), std::string::npos) << err;
  EXPECT_NE(err.find("Results were not written properly to " + path("bad.txt") + " file\n"),
            std::string::npos);

  CaptureStderr();
  EXPECT_FALSE(h.out.SaveXML(path("bad.xml").c_str(), 5));
  err = GetCapturedStderr();
  EXPECT_NE(err.find("TARN_OUT_DATA::WriteToXML - Wrong result group (5) was requested to save\n"),
            std::string::npos);
  EXPECT_EQ(tarn_test::read_file(path("bad.xml")), "kept\n");
  // sSaveError holds the reason of the last failed save for callers that do not read stderr.
  EXPECT_NE(h.out.sSaveError.find("could not be written"), std::string::npos) << h.out.sSaveError;
}

TEST_F(ResultsFiles, SetWithNoGroupSelectedFailsAndKeepsTheFileBefore) {
  FILLED_HOLDER h;
  SAVE_OPTIONS options;
  // Set 2 is deselected and set 1 loses its all-groups flag with no group flag set, so a selected
  // set has nothing to write; both savers treat this as wrong options.
  options.SetCase(2, 0);
  options.SetFlag(1, SAVE_ALL, 0);
  ASSERT_TRUE(tarn_test::write_file(path("none.txt"), "kept\n"));
  CaptureStderr();
  EXPECT_FALSE(h.out.SaveTXT(path("none.txt").c_str(), options));
  std::string err = GetCapturedStderr();
  EXPECT_EQ(tarn_test::read_file(path("none.txt")), "kept\n");
  EXPECT_NE(err.find("TARN_OUT_DATA::WriteToTXT - Wrong save options was passed."),
            std::string::npos);

  CaptureStderr();
  EXPECT_FALSE(h.out.SaveXML(path("none.xml").c_str(), options));
  err = GetCapturedStderr();
  EXPECT_NE(err.find("TARN_OUT_DATA::WriteToXML - Wrong save options was passed.\n"),
            std::string::npos);
  // Nothing was there before: nothing is left.
  struct stat st;
  // stat fails when the path does not exist, which shows that the XML saver created no file on
  // this failure.
  EXPECT_NE(::stat(path("none.xml").c_str(), &st), 0);
}

TEST_F(ResultsFiles, LongDescriptionIsCutToItsField) {
  TARN_OUT out;
  // 47 characters, longer than the 31 the Name field keeps.
  const std::string long_name = "Kestrel-9 with extended wingtips and belly tank";
  out.setName(1, long_name.c_str());
  // The stored name is the first 31 bytes of the description.
  EXPECT_EQ(std::string(out.OutStruct->Out[0].Name), long_name.substr(0, 31));
  // A two-byte character across the limit is left out whole.
  out.setName(2, (std::string(30, 'x') + "\xC3\xA9" + "tail").c_str());
  // The 30 'x' bytes plus a two-byte sequence would make 32 bytes; cutting at 31 would split the
  // sequence, so both of its bytes are dropped and 30 remain.
  EXPECT_EQ(std::string(out.OutStruct->Out[1].Name), std::string(30, 'x'));

  const std::vector<STAB_POINT> s1 = stability_points(1);
  out.UpdateStabil(1, s1.data(), kNV, kNH, nullptr, 0, 0, 0);
  EXPECT_TRUE(SaveText(out, "long.txt", SAVE_ENVELOPE));
  // The text file's banner uses the shortened name.
  EXPECT_EQ(masked(tarn_test::read_file(path("long.txt"))),
            std::string(kHeaderOnly) + banner(long_name.substr(0, 31)));
}

TEST_F(ResultsFiles, SetWhoseLastUpdateFailedIsNotWritten) {
  TARN_OUT out;
  CaptureStderr();
  // A null points array makes UpdateStabil return 0; set1stat reads 1 afterwards, and the saves
  // below must still refuse this set.
  EXPECT_EQ(out.UpdateStabil(1, nullptr, kNV, kNH, nullptr, 0, 0, 0), 0);
  GetCapturedStderr();
  // A set whose last update failed must still be told apart from a good one by the savers.
  EXPECT_EQ(out.OutStruct->set1stat, 1);

  std::string err;
  ASSERT_TRUE(tarn_test::write_file(path("failed.txt"), "kept\n"));
  ASSERT_TRUE(tarn_test::write_file(path("failed.xml"), "kept\n"));
  EXPECT_FALSE(SaveText(out, "failed.txt", SAVE_ALL, &err));
  EXPECT_EQ(tarn_test::read_file(path("failed.txt")), "kept\n");
  EXPECT_NE(err.find("TARN_OUT:SaveTXT - First set of data not updated.\n"), std::string::npos);

  CaptureStderr();
  EXPECT_FALSE(out.SaveXML(path("failed.xml").c_str(), SAVE_ALL));
  err = GetCapturedStderr();
  EXPECT_NE(err.find("TARN_OUT:SaveXML - First set of data not updated.\n"), std::string::npos);
  EXPECT_EQ(tarn_test::read_file(path("failed.xml")), "kept\n");

  // Selected alone, the not-updated set still makes both savers fail.
  SAVE_OPTIONS options;
  // Only set 1 is selected, and it alone makes both savers fail.
  options.SetCase(2, 0);
  CaptureStderr();
  EXPECT_FALSE(out.SaveTXT(path("failed_opt.txt").c_str(), options));
  EXPECT_FALSE(out.SaveXML(path("failed_opt.xml").c_str(), options));
  err = GetCapturedStderr();
  // With a selection the text saver's message ends in "!", while the mode form above ends in ".".
  EXPECT_NE(err.find("TARN_OUT:SaveTXT - First set of data not updated!\n"), std::string::npos);
}

TEST_F(ResultsFiles, NullPathFailsWithoutOutput) {
  FILLED_HOLDER h;
  SAVE_OPTIONS options;
  CaptureStderr();
  // A null path is refused by all four overloads.
  EXPECT_FALSE(h.out.SaveTXT(nullptr, SAVE_ALL));
  EXPECT_FALSE(h.out.SaveTXT(nullptr, options));
  EXPECT_FALSE(h.out.SaveXML(nullptr, SAVE_ALL));
  EXPECT_FALSE(h.out.SaveXML(nullptr, options));
  // An empty capture shows that none of the four calls printed anything.
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(ResultsFiles, UnwritableTargetIsReportedAndLeavesNoPartialFile) {
  FILLED_HOLDER h;
  // The target is a folder: the file cannot take its name.
  const std::string target = path("taken");
  // mkdir returns 0 only when it created the folder, so the target is known to be a folder and not
  // a leftover file.
  ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
  // A snapshot of the test folder, so the checks below can show that no temporary or partial file
  // was left beside the target.
  const std::set<std::string> before = folder_entries(dir_);

  CaptureStderr();
  EXPECT_FALSE(h.out.SaveTXT(target.c_str(), SAVE_ALL));
  std::string err = GetCapturedStderr();
  // Refused before anything is written: only a regular file is replaced.
  EXPECT_NE(err.find("TARN_OUT: Can not open " + target + " file\n"), std::string::npos) << err;
  EXPECT_NE(err.find("TARN_OUT: " + target + ": is a folder, not a regular file\n"), std::string::npos) << err;

  CaptureStderr();
  EXPECT_FALSE(h.out.SaveXML(target.c_str(), SAVE_ALL));
  err = GetCapturedStderr();
  EXPECT_NE(err.find("File " + target + " could not be saved\n"), std::string::npos) << err;
  // The test folder is unchanged by either save.
  EXPECT_EQ(folder_entries(dir_), before);
  // Nothing was written inside the folder that holds the target's name.
  EXPECT_TRUE(folder_entries(target).size() == 2u);  // "." and ".." only

  // A folder that cannot be made (a file is in the way): reported at open.
  ASSERT_TRUE(tarn_test::write_file(path("plain"), "x"));
  // The regular file "plain" stands where a folder would have to be made, so the folder
  // "plain/sub" can neither be made nor opened.
  const std::string below = path("plain") + "/sub/out.txt";
  CaptureStderr();
  EXPECT_FALSE(h.out.SaveTXT(below.c_str(), SAVE_ALL));
  EXPECT_FALSE(h.out.SaveXML(below.c_str(), SAVE_ALL));
  err = GetCapturedStderr();
  EXPECT_NE(err.find("TARN_OUT: Can not open " + below + " file\n"), std::string::npos) << err;
  EXPECT_NE(err.find("File " + below + " could not be saved\n"), std::string::npos) << err;
  // The file that was in the way is left unchanged.
  EXPECT_EQ(tarn_test::read_file(path("plain")), "x");
}

TEST_F(ResultsFiles, MissingFoldersAreCreatedAndAnOldFileIsReplacedWhole) {
  FILLED_HOLDER h;
  // Neither "a" nor "a/b" exists before this save; the saver creates them.
  const std::string nested = path("a/b/res.txt");
  EXPECT_TRUE(SaveText(h.out, "a/b/res.txt", SAVE_RANGE));
  EXPECT_EQ(masked(tarn_test::read_file(nested)), expected("results_mode4.txt"));
  // The second save writes fewer groups to the same path, and the file must equal
  // results_mode2.txt exactly, so no bytes of the range output remain.
  EXPECT_TRUE(SaveText(h.out, "a/b/res.txt", SAVE_ENVELOPE));
  EXPECT_EQ(masked(tarn_test::read_file(nested)), expected("results_mode2.txt"));
  // No backup or temporary file is left next to the replaced file.
  EXPECT_EQ(folder_entries(path("a/b")), (std::set<std::string>{".", "..", "res.txt"}));
}

// ------------------------------------------------------------ XML file

TEST_F(ResultsFiles, XmlDocumentHoldsEveryGroupColumnByColumn) {
  FILLED_HOLDER h;
  CaptureStderr();
  ASSERT_TRUE(h.out.SaveXML(path("all.xml").c_str(), SAVE_ALL));
  GetCapturedStderr();
  TiXmlDocument doc;
  ASSERT_TRUE(LoadXml("all.xml", doc));

  // The root holds the two stats first, then one Output element for each set.
  EXPECT_EQ(child_names(at(doc, "root")),
            (std::vector<std::string>{"Out1stat", "Out2stat", "Output_1", "Output_2"}));
  EXPECT_EQ(field(doc, "root.Out1stat").values, std::vector<double>{1.0});
  EXPECT_EQ(field(doc, "root.Out2stat").values, std::vector<double>{1.0});
  // Set 1 carries all four groups after its Description.
  EXPECT_EQ(child_names(at(doc, "root.Output_1")),
            (std::vector<std::string>{"Description", "Stability", "Envelope", "RangeAndEndurance",
                                      "Manoeuvres"}));
  // Set 2 has no envelope or range results, so those elements are left out and not written as zero
  // fields.
  EXPECT_EQ(child_names(at(doc, "root.Output_2")),
            (std::vector<std::string>{"Description", "Stability", "Manoeuvres"}));
  const FIELD description = field(doc, "root.Output_1.Description");
  EXPECT_EQ(description.type, "char");
  EXPECT_EQ(description.text, set_name(1));
  EXPECT_EQ(field(doc, "root.Output_1.Stability").type, "struct");

  // Stability of set 1.
  const std::string st = "root.Output_1.Stability";
  // TAS is a 1 x 3 row with 70.0 in column 1; Alt is a 1 x 2 row with 3000.0 in column 1.
  expect_column(field(doc, st + ".TAS"), 1, 3, 1, {70.0}, "TAS");
  expect_column(field(doc, st + ".Alt"), 1, 2, 1, {3000.0}, "Alt");
  EXPECT_EQ(field(doc, st + ".FCSStat").values, std::vector<double>{1.0});
  // The published fields first, the appended ones after them.
  EXPECT_EQ(child_names(at(doc, st)),
            (std::vector<std::string>{"TAS", "Alt", "FCSStat", "Main", "FCS", "Trim", "Other",
                                      "ModeCount", "FCSOther", "FCSModeCount", "Conditions", "TrimFailed"}));
  // Every condition asked: six, one of which did not trim, listed with the
  // trim's reason.
  EXPECT_EQ(field(doc, st + ".Conditions").values, (std::vector<double>{6, 1}));
  // The one condition that failed to trim is listed with its altitude in column 0 and its TAS in
  // column 1.
  expect_column(field(doc, st + ".TrimFailed.Val"), 1, 2, 0, {3000.0}, "failed H");
  expect_column(field(doc, st + ".TrimFailed.Val"), 1, 2, 1, {90.0}, "failed TAS");
  EXPECT_EQ(child_names(at(doc, st + ".Main")),
            (std::vector<std::string>{"Phugoid", "Short_Period", "Dutch_Roll", "Roll", "Spiral",
                                      "Roll_Spiral"}));
  // The phugoid is eigenvalue 2 at the five trimmed points, altitude by
  // altitude: column 0 altitude, column 5 real part, column 6 |Im|.
  const FIELD phugoid = field(doc, st + ".Main.Phugoid");
  // Each pair is the altitude index and speed index of a trimmed point; with altitude 1000 + 2000
  // i, the pair {1, 1} gives H 3000 and Re -0.75 - 0.01 - 0.001 = -0.761.
  const int ik[5][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
  std::vector<double> h_col, re_col, im_col;
  for (const auto& p : ik) {
    h_col.push_back(1000 + 2000 * p[0]);
    re_col.push_back(-0.75 - 0.01 * p[1] - 0.001 * p[0]);
    im_col.push_back(0.2);
  }
  // One 12-column row per trimmed point, in the order of ik.
  expect_column(phugoid, 5, 12, 0, h_col, "phugoid H");
  expect_column(phugoid, 5, 12, 5, re_col, "phugoid Re");
  expect_column(phugoid, 5, 12, 6, im_col, "phugoid Im");
  // The spiral is missing at the first point.
  expect_column(field(doc, st + ".Main.Spiral"), 4, 12, 2, {70.0, 90.0, 50.0, 70.0}, "spiral TAS");
  // No point held the roll-spiral mode, so its field is a zero field.
  expect_zero_field(doc, st + ".Main.Roll_Spiral");
  // Closed loop: short period and Dutch roll only, real parts doubled.
  expect_column(field(doc, st + ".FCS.Short_Period"), 5, 12, 5,
                {-0.5, -0.52, -0.54, -0.502, -0.522}, "FCS short period Re");
  // The closed loop recognised no phugoid, and the element is still written, as a zero field.
  expect_zero_field(doc, st + ".FCS.Phugoid");
  // Trim: column 6 thrust, column 13 roll time constant, column 16 CL/CD.
  const FIELD trim = field(doc, st + ".Trim.Val");
  // Trim rows follow the same point order as the phugoid rows.
  expect_column(trim, 5, 17, 6, {1000, 1100, 1200, 1010, 1110}, "thrust");
  expect_column(trim, 5, 17, 13, {0.5, 0.6, 0.7, 0.5, 0.6}, "roll time constant");
  // The CL/CD column equals CL divided by CD row by row; the second row is 0.4 / 0.031, about
  // 12.9.
  expect_column(trim, 5, 17, 16,
                {0.5 / 0.03, 0.4 / 0.031, 0.3 / 0.032, 0.5 / 0.03, 0.4 / 0.031}, "CL/CD");
  // Per trim row its level-flight mark: none of these trims is marked.
  expect_column(field(doc, st + ".Trim.Thrust"), 5, 2, 0, {0, 0, 0, 0, 0}, "level flight mark");
  // The root no mode claimed: eigenvalue 7 of the first point (real, so
  // listed once), with its mode code 0 and not unstable.
  const FIELD other = field(doc, st + ".Other");
  // A single row for the unclaimed root, with altitude 1000 in column 0.
  expect_column(other, 1, 14, 0, {1000.0}, "other H");
  expect_column(other, 1, 14, 5, {-2.0}, "other Re");
  expect_column(other, 1, 14, 12, {0.0}, "other mode");
  // Column 12 holds the mode code and column 13 the unstable flag, both 0 here.
  expect_column(other, 1, 14, 13, {0.0}, "other unstable");
  // Coverage: 5 valid conditions; per mode code 0..6 the conditions that
  // hold it; none unstable, so no largest root and the kind -2, which no
  // root has (0 would read as an unidentified root).
  expect_column(field(doc, st + ".ModeCount"), 1, 11, 0, {5.0}, "valid");
  const FIELD counts = field(doc, st + ".ModeCount");
  // Index 0 is the valid count, and indices 1 to 7 count the conditions holding codes 0 to 6; the
  // 4 at index 6 matches the four Spiral rows, and the 1 at index 1 matches the one Other row; the
  // last three are the unstable count, the largest root and its kind.
  EXPECT_EQ(counts.values, (std::vector<double>{5, 1, 5, 5, 5, 5, 4, 0, 0, 0.0, -2}));
  // Closed loop: per condition the unclaimed pair (once) and two real roots.
  expect_column(field(doc, st + ".FCSOther"), 15, 14, 6,
                {1.2, 0, 0, 1.2, 0, 0, 1.2, 0, 0, 1.2, 0, 0, 1.2, 0, 0}, "FCS other Im");
  // Set 2 has no closed-loop results, so FCS and FCSOther are left out and FCSStat is 0.
  EXPECT_EQ(at(doc, "root.Output_2.Stability.FCS"), nullptr);
  EXPECT_EQ(at(doc, "root.Output_2.Stability.FCSOther"), nullptr);
  EXPECT_EQ(field(doc, "root.Output_2.Stability.FCSStat").values, std::vector<double>{0.0});
  // A set-2 mode that is absent is written as a zero field, not left out.
  expect_zero_field(doc, "root.Output_2.Stability.Main.Dutch_Roll");

  // Envelope of set 1.
  const std::string env = "root.Output_1.Envelope";
  EXPECT_EQ(field(doc, env + ".TheoCeiling").values, std::vector<double>{kCeiling});
  // One Vmin row per altitude: 0, 2000 and 4000.
  expect_column(field(doc, env + ".Vmin"), 3, 5, 0, {0, 2000, 4000}, "Vmin H");
  expect_column(field(doc, env + ".Vmin"), 3, 5, 2, {40, 45, 50}, "Vmin TAS");
  expect_column(field(doc, env + ".Vmax"), 3, 5, 3, {120, 104, 88}, "Vmax EAS");
  // The Mach column holds TAS over 340 row by row, e.g. 110 / 340, about 0.324, for the second
  // altitude.
  expect_column(field(doc, env + ".Vmax"), 3, 5, 1, {120 / 340.0, 110 / 340.0, 100 / 340.0},
                "Vmax Mach");

  // Range and endurance of set 1: the row without an equilibrium holds its
  // altitude and zeros, and NoResult marks it.
  const std::string re = "root.Output_1.RangeAndEndurance";
  // The last row, with no equilibrium, keeps its altitude of 1500 but has 0 in the other columns.
  expect_column(field(doc, re + ".Range"), 4, 8, 5, {800, 810, 801, 0}, "range CL");
  expect_column(field(doc, re + ".Range"), 4, 8, 0, {0, 0, 1500, 1500}, "range H");
  expect_column(field(doc, re + ".Endurance"), 4, 8, 7, {4.75, 4.75, 5.25, 0}, "endurance V2");
  // NoResult is a 4 x 1 column that flags only that last row.
  expect_column(field(doc, re + ".NoResult"), 4, 1, 0, {0, 0, 0, 1}, "no result");

  // Manoeuvres of set 2.
  const std::string man = "root.Output_2.Manoeuvres";
  // Set 2's manoeuvres hold only fixed-roll-angle turns and the minimum radius.
  EXPECT_EQ(child_names(at(doc, man)),
            (std::vector<std::string>{"FixedRollAngles", "MinRadius"}));
  EXPECT_EQ(child_names(at(doc, man + ".FixedRollAngles")),
            (std::vector<std::string>{"Fi1", "Fi2", "Fi3"}));
  // Fi1 and Fi2 hold turns at 30 and 45 degrees; Fi3 is checked separately below.
  for (int t = 0; t < 2; ++t) {
    const std::string fi = man + ".FixedRollAngles.Fi" + std::to_string(t + 1);
    EXPECT_EQ(child_names(at(doc, fi)),
              (std::vector<std::string>{"RollAngle", "Altitude", "Val", "Thrust", "NoTurn"}));
    expect_close(field(doc, fi + ".RollAngle").values.at(0), 30 + 15 * t, fi);
    EXPECT_EQ(field(doc, fi + ".Altitude").values, std::vector<double>{2500.0});
    // TAS in m/s (stored in km/h), pitch angle in degrees.
    expect_column(field(doc, fi + ".Val"), 2, 19, 1, {198 / 3.6, 234 / 3.6}, fi + " TAS");
    // Pitch angles of 0.05 and 0.06 rad come out as about 2.86 and 3.44 degrees; TAS in the line
    // above goes from 198 km/h to 55 m/s.
    expect_column(field(doc, fi + ".Val"), 2, 19, 11, {0.05 * kRadToDeg, 0.06 * kRadToDeg},
                  fi + " theta");
  }
  const std::string fi3 = man + ".FixedRollAngles.Fi3";
  // An unused slot is still written, with roll angle and altitude 0 and Val as a zero field.
  EXPECT_EQ(field(doc, fi3 + ".RollAngle").values, std::vector<double>{0.0});
  EXPECT_EQ(field(doc, fi3 + ".Altitude").values, std::vector<double>{0.0});
  expect_zero_field(doc, fi3 + ".Val");
  const FIELD rad = field(doc, man + ".MinRadius.Val");
  // Min radius rows are 21 columns wide; all three share altitude 1000, roll angle is column 12
  // and thrust column 20.
  expect_column(rad, 3, 21, 0, {1000, 1000, 1000}, "min radius H");
  expect_column(rad, 3, 21, 12, {50, 55, 60}, "min radius phi");
  expect_column(rad, 3, 21, 20, {2000, 2100, 2200}, "min radius thrust");
}

TEST_F(ResultsFiles, XmlOfOneGroupAndOfASelection) {
  // Only the stability of set 1 exists: the envelope save writes the set's
  // struct and description and nothing else.
  {
    TARN_OUT out;
    const std::vector<STAB_POINT> s1 = stability_points(1);
    out.UpdateStabil(1, s1.data(), kNV, kNH, nullptr, 0, 0, 0);
    CaptureStderr();
    // With only stability computed, an envelope save still succeeds.
    EXPECT_TRUE(out.SaveXML(path("env.xml").c_str(), SAVE_ENVELOPE));
    GetCapturedStderr();
    TiXmlDocument doc;
    ASSERT_TRUE(LoadXml("env.xml", doc));
    EXPECT_EQ(child_names(at(doc, "root")),
              (std::vector<std::string>{"Out1stat", "Out2stat", "Output_1"}));
    EXPECT_EQ(field(doc, "root.Out1stat").values, std::vector<double>{1.0});
    // A set that was never updated is written with stat 0.
    EXPECT_EQ(field(doc, "root.Out2stat").values, std::vector<double>{0.0});
    // The set's element holds only its Description, because its envelope does not exist.
    EXPECT_EQ(child_names(at(doc, "root.Output_1")), std::vector<std::string>{"Description"});
  }

  // Selection: set 1 with its range group; set 2 not selected, so its stat
  // is written as 0 and its fields are absent.
  FILLED_HOLDER h;
  SAVE_OPTIONS options;
  // Set 2 is deselected; set 1 keeps only its range group.
  options.SetCase(2, 0);
  options.SetFlag(1, SAVE_ALL, 0);
  // The range flag is set after the all-groups flag is cleared.
  options.SetFlag(1, SAVE_RANGE, 1);
  CaptureStderr();
  EXPECT_TRUE(h.out.SaveXML(path("sel.xml").c_str(), options));
  GetCapturedStderr();
  TiXmlDocument doc;
  ASSERT_TRUE(LoadXml("sel.xml", doc));
  EXPECT_EQ(field(doc, "root.Out1stat").values, std::vector<double>{1.0});
  EXPECT_EQ(field(doc, "root.Out2stat").values, std::vector<double>{0.0});
  // Output_2 is left out altogether while its stat is still written as 0.
  EXPECT_EQ(at(doc, "root.Output_2"), nullptr);
  EXPECT_EQ(child_names(at(doc, "root.Output_1")),
            (std::vector<std::string>{"Description", "RangeAndEndurance"}));
}

// Envelope rows above the last Mach node of the aircraft data, or whose
// trim lies beyond the last angle-of-attack node of the aero tables, carry
// a note in the text file and a flag in the XML file; without a limit
// nothing does.
TEST_F(ResultsFiles, EnvelopeRowsBeyondTheDataSaySo) {
  // Three altitude rows of minimum-speed and maximum-speed points from the fixture.
  std::vector<ENVELOPE_POINT> vmin, vmax;
  envelope_rows(vmin, vmax);  // maximum Mach 0.353, 0.324, 0.294
  for (int r = 0; r < 3; ++r) {
    // The row's angle of attack is the larger of its two points, i.e. 12, 14 and 16; a limit of 13
    // flags rows 1 and 2 but not row 0.
    vmin[r].dAlpha = 12.0 + 2 * r;  // 12, 14, 16 deg at the minimum speed
    vmax[r].dAlpha = 1.5;
  }
  // A limit of 0 means no limit; notes lists the exact text each row's line must end with.
  struct CASE {
    double mach, alpha;
    const char* notes[3];  // expected end of each row's line ("" none)
  } cases[] = {
      {0.34, 0.0, {"   beyond the data (Mach > 0.34)", "", ""}},
      {0.0, 15.0, {"", "", "   beyond the data (alpha > 15.0 deg)"}},
      {0.34, 13.0,
       {"   beyond the data (Mach > 0.34)", "   beyond the data (alpha > 13.0 deg)",
        "   beyond the data (alpha > 13.0 deg)"}},
      {0.30, 11.0,
       {"   beyond the data (Mach > 0.30; alpha > 11.0 deg)", "   beyond the data (Mach > 0.30; alpha > 11.0 deg)",
        "   beyond the data (alpha > 11.0 deg)"}},
      {0.0, 0.0, {"", "", ""}},
  };
  // Case 4 traced: the Mach limit of 0.30 catches rows with maximum Mach 0.353 and 0.324 but not
  // 0.294; the alpha limit of 11 catches all three rows, so rows 0 and 1 carry both and row 2 only
  // alpha.
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << "Mach " << c.mach << " alpha " << c.alpha);
    TARN_OUT out;
    out.setName(1, set_name(1));
    ENVELOPE_RESULTS env;
    env.iSet1 = 1;
    env.iNoAlt1 = 3;
    env.pVmin1 = vmin.data();
    env.pVmax1 = vmax.data();
    env.dHTeo1 = kCeiling;
    env.dMachData1 = c.mach;
    env.dAlphaData1 = c.alpha;
    out.UpdateEnvelope(env);
    ASSERT_TRUE(SaveText(out, "beyond.txt", SAVE_ENVELOPE));
    const std::string text = tarn_test::read_file(path("beyond.txt"));
    int noted = 0;
    for (int r = 0; r < 3; ++r) {
      char head[32];
      // Each row's line opens with a newline, a blank and its altitude in "%10.2f"; an altitude of
      // 2000 prints as "   2000.00".
      std::snprintf(head, sizeof head, "\n %10.2f ", vmin[r].dH);  // the row's altitude opens its line
      const size_t at = text.find(head);
      ASSERT_NE(at, std::string::npos) << head << "\n" << text;
      const size_t eol = text.find('\n', at + 1);
      // Starting at at + 1 skips the newline, so line holds just the row's text.
      const std::string line = text.substr(at + 1, eol - at - 1);
      const std::string note = c.notes[r];
      if (note.empty()) {
        EXPECT_EQ(line.find("beyond"), std::string::npos) << line;
      } else {
        ++noted;
        ASSERT_GE(line.size(), note.size());
        // The note is compared as a suffix, so it must end the line.
        EXPECT_EQ(line.substr(line.size() - note.size()), note) << line;
      }
    }
    // Every note in the file is counted, so it must equal the number of noted rows, and no other
    // line may carry one.
    size_t count = 0;
    for (size_t p = text.find("beyond the data"); p != std::string::npos; p = text.find("beyond the data", p + 1))
      ++count;
    EXPECT_EQ(count, static_cast<size_t>(noted));  // no other line says so

    CaptureStderr();
    ASSERT_TRUE(out.SaveXML(path("beyond.xml").c_str(), SAVE_ENVELOPE));
    GetCapturedStderr();
    TiXmlDocument doc;
    ASSERT_TRUE(LoadXml("beyond.xml", doc));
    const std::string e = "root.Output_1.Envelope";
    // Without a Mach limit both Mach elements are left out; with one, BeyondData holds 1 for each
    // row whose larger Mach exceeds the limit.
    if (c.mach == 0.0) {
      EXPECT_EQ(at(doc, e + ".MachDataLimit"), nullptr);
      EXPECT_EQ(at(doc, e + ".BeyondData"), nullptr);
    } else {
      EXPECT_EQ(field(doc, e + ".MachDataLimit").values, std::vector<double>{c.mach});
      std::vector<double> want;
      for (int r = 0; r < 3; ++r) want.push_back(std::max(vmin[r].dMach, vmax[r].dMach) > c.mach ? 1 : 0);
      expect_column(field(doc, e + ".BeyondData"), 3, 1, 0, want, "beyond");
    }
    if (c.alpha == 0.0) {
      EXPECT_EQ(at(doc, e + ".AlphaDataLimit"), nullptr);
      EXPECT_EQ(at(doc, e + ".BeyondAlphaData"), nullptr);
    } else {
      EXPECT_EQ(field(doc, e + ".AlphaDataLimit").values, std::vector<double>{c.alpha});
      std::vector<double> want;
      // The alpha flag uses the larger of the row's two angles, the same rule as the text note.
      for (int r = 0; r < 3; ++r) want.push_back(std::max(vmin[r].dAlpha, vmax[r].dAlpha) > c.alpha ? 1 : 0);
      expect_column(field(doc, e + ".BeyondAlphaData"), 3, 1, 0, want, "beyond alpha");
    }
  }
}

TEST_F(ResultsFiles, NewHolderXmlHoldsOnlyTheTwoStats) {
  TARN_OUT out;
  // Nothing selected: nothing was asked for, and the save succeeds.
  SAVE_OPTIONS nothing;
  // Both sets deselected: nothing is asked for, and the save still succeeds.
  nothing.SetCase(1, 0);
  nothing.SetCase(2, 0);
  CaptureStderr();
  // SAVE_ALL on an empty holder also succeeds.
  EXPECT_TRUE(out.SaveXML(path("empty.xml").c_str(), SAVE_ALL));
  EXPECT_TRUE(out.SaveXML(path("empty_opt.xml").c_str(), nothing));
  // A selected set that was never computed is skipped, as in the text
  // file: a success, with the same document.
  SAVE_OPTIONS both;
  // Default options select both sets; neither was computed, so both are skipped and the save
  // succeeds.
  EXPECT_TRUE(out.SaveXML(path("selected_opt.xml").c_str(), both));
  SAVE_OPTIONS second_only;
  second_only.SetCase(1, 0);
  EXPECT_TRUE(out.SaveXML(path("second_opt.xml").c_str(), second_only));
  const std::string err = GetCapturedStderr();
  // Skipping a selected set that does not exist is reported on stderr but is not a failure.
  EXPECT_NE(err.find("TARN_OUT:SaveXML - Second set of data does not exist.\n"), std::string::npos);
  for (const char* name : {"empty.xml", "empty_opt.xml", "selected_opt.xml", "second_opt.xml"}) {
    SCOPED_TRACE(name);
    TiXmlDocument doc;
    ASSERT_TRUE(LoadXml(name, doc));
    const TiXmlElement* root = at(doc, "root");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Attribute("xml_tb_version"), "3.2.1");
    EXPECT_EQ(child_names(root), (std::vector<std::string>{"Out1stat", "Out2stat"}));
    // Each of the four documents holds only the two stats, both 0.
    EXPECT_EQ(field(doc, "root.Out1stat").values, std::vector<double>{0.0});
    EXPECT_EQ(field(doc, "root.Out2stat").values, std::vector<double>{0.0});
  }
}

// ------------------------------------------------------------ one verdict

// The text and the XML file of the same results, asked for the same way,
// succeed or fail together, and a failure says why.
TEST_F(ResultsFiles, TextAndXmlSavesOfTheSameResultsGiveTheSameVerdict) {
  // Which sets the holder has before the saves: none, set 1, a failed update of set 1, or both.
  enum HOLDER { NOTHING, SET1_ONLY, SET1_FAILED, BOTH };
  struct CASE {
    const char* what;
    HOLDER holder;
    // A mode of -1 selects the SAVE_OPTIONS overload, which uses the cases field.
    int mode;        // save mode, or -1 for the selection below
    int cases[2];    // selected sets (selection only)
    bool read_only;  // the target exists and is read-only
    bool ok;
    const char* reason;  // part of sSaveError when the save fails
  };
  // The failing cases are a failed last update of a set and a read-only target; every selection of
  // sets that were merely never computed succeeds.
  const CASE cases[] = {
      {"nothing computed, both selected", NOTHING, -1, {1, 1}, false, true, ""},
      {"one set computed, both selected", SET1_ONLY, -1, {1, 1}, false, true, ""},
      {"one set computed, only the other selected", SET1_ONLY, -1, {0, 1}, false, true, ""},
      {"one set computed, all of both sets", SET1_ONLY, SAVE_ALL, {1, 1}, false, true, ""},
      {"both sets, both selected", BOTH, -1, {1, 1}, false, true, ""},
      {"last update failed, selected", SET1_FAILED, -1, {1, 1}, false, false, "first result set failed"},
      {"last update failed, stability of both", SET1_FAILED, SAVE_STABILITY, {1, 1}, false, false,
       "first result set failed"},
      {"read-only target, selection", BOTH, -1, {1, 1}, true, false, "is read-only"},
      {"read-only target, all", SET1_ONLY, SAVE_ALL, {1, 1}, true, false, "is read-only"},
  };
  // Each case gets its own file stem, so read-only files left by earlier cases are never reused.
  int index = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    TARN_OUT out;
    const std::vector<STAB_POINT> s1 = stability_points(1);
    const std::vector<STAB_POINT> s2 = stability_points(2);
    CaptureStderr();
    // The updates run inside the capture because a failed update prints to stderr.
    if (c.holder == SET1_ONLY || c.holder == BOTH) out.UpdateStabil(1, s1.data(), kNV, kNH, nullptr, 0, 0, 0);
    if (c.holder == BOTH) out.UpdateStabil(2, s2.data(), kNV, kNH, nullptr, 0, 0, 0);
    // A null points array is the failed update tested above.
    if (c.holder == SET1_FAILED) out.UpdateStabil(1, nullptr, kNV, kNH, nullptr, 0, 0, 0);
    SAVE_OPTIONS options;
    options.SetCase(1, c.cases[0]);
    options.SetCase(2, c.cases[1]);
    const std::string stem = "verdict" + std::to_string(index++);
    bool verdict[2];
    std::string reason[2];
    for (int form = 0; form < 2; ++form) {
      const std::string file = path(stem + (form == 0 ? ".txt" : ".xml"));
      if (c.read_only) {
        // The target exists with known content, so the checks below can show that a refused save
        // leaves it as it was.
        ASSERT_TRUE(tarn_test::write_file(file, "kept\n"));
        // chmod returns 0 only when the mode was applied.
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
      }
      if (form == 0) {
        // Both forms use the same case row, so each pair of verdicts comes from one and the same
        // request.
        verdict[form] = c.mode < 0 ? out.SaveTXT(file.c_str(), options) : out.SaveTXT(file.c_str(), c.mode);
      } else {
        verdict[form] = c.mode < 0 ? out.SaveXML(file.c_str(), options) : out.SaveXML(file.c_str(), c.mode);
      }
      // Read straight after each save, before the next save can replace it.
      reason[form] = out.sSaveError;
      if (c.read_only) {
        EXPECT_EQ(tarn_test::read_file(file), "kept\n");
      }
    }
    GetCapturedStderr();
    // Both the text and the XML save must give the verdict the case expects.
    EXPECT_EQ(verdict[0], c.ok);
    EXPECT_EQ(verdict[1], c.ok);
    for (int form = 0; form < 2; ++form) {
      if (c.ok) {
        // A successful save leaves sSaveError empty.
        EXPECT_EQ(reason[form], "") << form;
      } else {
        // A failure's reason must contain the case's phrase, in both forms.
        EXPECT_NE(reason[form].find(c.reason), std::string::npos) << form << ": " << reason[form];
      }
    }
  }
}
