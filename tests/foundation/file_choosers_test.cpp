/*
 * Tests the file and folder choosers against the recording gateway from tarn_test::ui(). Each test
 * scripts chooser answers (and, where a question may come, choice answers), calls a chooser
 * function, then checks both the result and the CHOOSER_REQUEST the chooser sent. A request with
 * no scripted answer comes back as a cancel, so tests that expect cancellation script nothing.
 * Loops call ui.Clear() before each case so that every case sees only its own request.
 * filter_extension is checked directly, because the confirmed save uses it to pick the extension
 * it adds.
 */
#include "foundation/gui/file_choosers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/support/test_support.h"

namespace {

// Builds a CHOSEN answer for the recording gateway. filter_index is the filter entry the user
// picked; the default of 0 is the first entry, and file_chooser copies it back through its index
// pointer.
CHOOSER_ANSWER chosen(const std::string& path, int filter_index = 0) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  a.filter_index = filter_index;
  return a;
}

// Builds a FAILED answer. The chooser functions print its error text to stderr as " *** ERROR
// show() failed:<error>" and return null, just as they do on a cancel.
CHOOSER_ANSWER failed(const std::string& error) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::FAILED;
  a.error = error;
  return a;
}

// Turns a null result into "(null)" so that results can be compared as strings. An expected value
// of "(null)" therefore means that nothing was chosen.
std::string text(const char* s) { return s ? s : "(null)"; }

// Runs a test body with the current folder set to a fresh folder below the
// temporary home ("<home>/<stem>_N/work", beside an empty sibling "other").
class InTempFolder : public testing::Test {
 protected:
  // Saves the starting folder so TearDown can return to it. It then makes "<root>/work" and its
  // sibling "<root>/other" and changes into "work".
  void SetUp() override {
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    saved_ = buffer;
    root_ = tarn_test::make_temp_dir("choosers");
    work_ = root_ + "/work";
    ASSERT_EQ(mkdir(work_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "/other").c_str(), 0755), 0);
    ASSERT_EQ(chdir(work_.c_str()), 0);
    // The folder is read back after chdir because the temporary path may reach the system through
    // links. Answers are built from work_ and root_, so they must match the spelling the chooser
    // gets from getcwd when it makes paths relative.
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    work_ = buffer;  // as the system spells it
    // Strips the trailing "/work" (5 characters), so "/tmp/h/choosers_1/work" gives
    // "/tmp/h/choosers_1".
    root_ = work_.substr(0, work_.size() - 5);
  }
  // Returns to the saved folder so that later tests do not run inside this test's temporary tree.
  void TearDown() override { ASSERT_EQ(chdir(saved_.c_str()), 0); }
  std::string saved_, root_, work_;
};

}  // namespace

// An entry starts after "*" and stops at ')', a line feed or the end of the filter. In "JPEG
// (*.JPG)\t*.jpg", entry 0 is ".JPG" from the description and entry 1 is ".jpg". An index past the
// last entry gives the last entry. Only "*." starts an extension, so "*xml" and ".txt" give "".
// Results are cut to 31 characters.
TEST(FilterExtension, EntriesAreCountedAcrossTheWholeFilter) {
  const struct {
    const char* filter;
    int n;
    const char* expected;
  } cases[] = {
      {"JPEG (*.JPG)\t*.jpg", 0, ".JPG"},
      {"JPEG (*.JPG)\t*.jpg", 1, ".jpg"},
      {"JPEG (*.JPG)\t*.jpg", 7, ".jpg"},  // fewer entries: the last one found
      {"*.inp;*.dat", 0, ".inp;*.dat"},    // only ')', a line feed or the end stop an entry
      {"*.inp;*.dat", 1, ".dat"},
      {"Text\t*.txt\nData\t*.dat", 0, ".txt"},
      {"Text\t*.txt\nData\t*.dat", 1, ".dat"},
      {"*.txt", -3, ".txt"},
      {"*.txt", 0, ".txt"},
      {"*", 0, ""},  // follows a call with a result: the old text must not stay
      {"*.xml", 0, ".xml"},
      {"*xml", 0, ""},
      {".txt", 0, ""},
      {"*.", 0, "."},
      {"", 0, ""},
      {"*.abcdefghijklmnopqrstuvwxyz0123456789", 0, ".abcdefghijklmnopqrstuvwxyz0123"},  // 31 characters
  };
  for (const auto& c : cases)
    EXPECT_STREQ(filter_extension(c.filter, c.n), c.expected) << c.filter << " #" << c.n;
  // A null filter gives an empty string, not a null pointer.
  EXPECT_STREQ(filter_extension(nullptr, 0), "");
}

// No answer is scripted, so this request is cancelled. The preset is split at its last slash into
// the folder (which keeps the slash) and the file name. The caller's index goes out as the
// request's filter_index and stays 3 after the cancel.
TEST(FileChooser, CancelReturnsNothingAndKeepsTheIndex) {
  int index = 3;
  EXPECT_EQ(file_chooser("Open File ...", "*.cfg", "/data/f16/aero.cfg", &index, 0, 0), nullptr);
  EXPECT_EQ(index, 3);
  auto& requests = tarn_test::ui().chooser_requests;
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, CHOOSER_REQUEST::OPEN_FILE);
  EXPECT_EQ(requests[0].title, "Open File ...");
  EXPECT_EQ(requests[0].filter, "*.cfg");
  EXPECT_EQ(requests[0].folder, "/data/f16/");
  EXPECT_EQ(requests[0].preset_file, "aero.cfg");
  EXPECT_EQ(requests[0].filter_index, 3);
}

// The preset "/data/report.txt" must not be returned after a failure, and the index stays
// unchanged.
TEST(FileChooser, FailureIsReportedAndReturnsNothingLikeCancel) {
  tarn_test::ui().chooser_answers.push_back(failed("no display"));
  int index = 2;
  testing::internal::CaptureStderr();
  char* result = file_chooser("Save File As ...", "*.txt", "/data/report.txt", &index, 0, 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, nullptr) << "the preset must not come back as if chosen";
  EXPECT_EQ(index, 2);
  EXPECT_EQ(err, " *** ERROR show() failed:no display\n");
}

// Type 1 asks for SAVE_FILE_CONFIRM. In that mode a typed name whose last component has no dot
// gets the extension of the entry picked by answer_index. "/w/v1.2/report" still gets ".txt"
// because the dot is in a folder, while an existing extension is kept even when it differs, as
// with ".dat" under "*.txt". The filters "*" and "" add nothing. Types 2 and -1 ask for SAVE_FILE,
// and type 0 for OPEN_FILE; neither adds anything.
TEST(FileChooser, ChooserTypesAndTheExtensionOfConfirmedSaves) {
  const struct {
    int type;
    const char* filter;
    int answer_index;
    const char* typed;
    int kind;
    const char* expected;
  } cases[] = {
      {1, "JPEG (*.JPG)\t*.jpg", 0, "/w/chart.jpg", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/chart.jpg"},
      {1, "JPEG (*.JPG)\t*.jpg", 0, "/w/chart", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/chart.JPG"},
      {1, "JPEG (*.JPG)\t*.jpg", 1, "/w/chart.JPG", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/chart.JPG"},
      {1, "JPEG (*.JPG)\t*.jpg", 1, "/w/chart", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/chart.jpg"},
      {1, "*.txt", 0, "/w/report", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/report.txt"},
      {1, "*.txt", 0, "/w/report.txt", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/report.txt"},
      {1, "*.txt", 0, "/w/v1.2/report", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/v1.2/report.txt"},
      {1, "*.txt", 0, "/w/report.dat", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/report.dat"},
      {1, "TXT (*.TXT)\t*.txt", 0, "/w/ro_all.txt", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/ro_all.txt"},
      {1, "TXT (*.TXT)\t*.txt", 0, "/w/r", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/r.TXT"},
      {1, "*", 0, "/w/report.dat", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/report.dat"},
      {1, "", 0, "/w/report", CHOOSER_REQUEST::SAVE_FILE_CONFIRM, "/w/report"},
      {2, "*.txt", 0, "/w/report", CHOOSER_REQUEST::SAVE_FILE, "/w/report"},
      {-1, "*.txt", 0, "/w/report", CHOOSER_REQUEST::SAVE_FILE, "/w/report"},
      {0, "*.txt", 0, "/w/report", CHOOSER_REQUEST::OPEN_FILE, "/w/report"},
  };
  for (const auto& c : cases) {
    auto& ui = tarn_test::ui();
    ui.Clear();
    ui.chooser_answers.push_back(chosen(c.typed, c.answer_index));
    int index = 0;
    // Whatever the type, index receives the answer's filter_index, which the checks below compare
    // with answer_index.
    char* result = file_chooser("Save", c.filter, "/w/old", &index, 0, c.type);
    EXPECT_EQ(text(result), c.expected) << "type " << c.type << " filter " << c.filter << " typed " << c.typed;
    EXPECT_EQ(index, c.answer_index);
    ASSERT_EQ(ui.chooser_requests.size(), 1u);
    EXPECT_EQ(ui.chooser_requests[0].kind, c.kind);
  }
}

// The chooser asked about the name typed; when the save adds the filter's
// extension and that file exists, the question names the file that will be
// written, and "Cancel" writes nothing.
TEST(FileChooser, AnAddedExtensionOntoAnExistingFileIsAskedAboutByItsOwnName) {
  // r.TXT exists before the loop. Typing "/r" and picking entry 0 would make the save write
  // exactly that file.
  const std::string dir = tarn_test::make_temp_dir("chooser_added");
  ASSERT_TRUE(tarn_test::write_file(dir + "/r.TXT", "kept\n"));
  const struct {
    const char* typed;
    int answer;            // to the question, when one is asked
    bool asked;
    const char* expected;  // below dir; empty: nothing chosen
  } cases[] = {
      {"/r", 0, true, ""},
      {"/r", 1, true, "/r.TXT"},
      {"/s", 0, false, "/s.TXT"},       // no such file: no question
      {"/r.TXT", 0, false, "/r.TXT"},   // typed whole: the chooser asked
  };
  for (const auto& c : cases) {
    auto& ui = tarn_test::ui();
    ui.Clear();
    ui.chooser_answers.push_back(chosen(dir + c.typed, 0));
    // A choice answer is scripted in every case. When no question is asked it goes unused, and the
    // next Clear() discards it. An answer of 0 refuses the replacement and 1 accepts it.
    ui.choice_answers.push_back(c.answer);
    // A null index pointer is accepted; the filter index is then neither sent in nor written back.
    char* result = file_chooser("Save", "TXT (*.TXT)\t*.txt", (dir + "/old.txt").c_str(), nullptr, 0, 1);
    EXPECT_EQ(text(result), std::string(*c.expected ? dir + c.expected : "(null)")) << c.typed << " " << c.answer;
    const auto questions = ui.Of("choice");
    ASSERT_EQ(questions.size(), c.asked ? 1u : 0u) << c.typed;
    if (c.asked) {
      EXPECT_EQ(questions[0].text, dir + "/r.TXT already exists.\nDo you want to replace it?");
    }
  }
  // file_chooser only picks a name. Even the accepted replacement leaves the file's contents as
  // they were.
  EXPECT_EQ(tarn_test::read_file(dir + "/r.TXT"), "kept\n");
}

// With an empty preset the request's folder is "/" for absolute mode (relative 0) and "./" for
// relative mode, and there is no preset file name.
TEST(FileChooser, EmptyPresetStartsAtTheRootOrTheCurrentFolder) {
  const struct {
    int relative;
    const char* folder;
  } cases[] = {{0, "/"}, {1, "./"}};
  for (const auto& c : cases) {
    tarn_test::ui().Clear();
    EXPECT_EQ(file_chooser("Open", "*", "", nullptr, c.relative, 0), nullptr);
    ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
    EXPECT_EQ(tarn_test::ui().chooser_requests[0].folder, c.folder);
    EXPECT_EQ(tarn_test::ui().chooser_requests[0].preset_file, "");
  }
}

// Backslashes are turned into slashes before the preset is split, so folder and name come apart at
// the last separator.
TEST(FileChooser, BackslashesOfAPresetReachTheChooserAsSlashes) {
  int index = 1;
  file_chooser("Open", "*", "data\\f16\\aero.cfg", &index, 0, 0);
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].folder, "data/f16/");
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].preset_file, "aero.cfg");
}

// The result holds at most kChooserPathSize - 1 characters plus the terminator, so a
// 3001-character answer comes back as its first kChooserPathSize - 1 characters.
TEST(FileChooser, APathLongerThanTheBufferIsCut) {
  std::string long_path = "/" + std::string(3000, 'a');
  tarn_test::ui().chooser_answers.push_back(chosen(long_path));
  char* result = file_chooser("Open", "*", "/x", nullptr, 0, 0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::string(result), long_path.substr(0, kChooserPathSize - 1));
}

// The pointer returned by the first call is passed back in as the preset. The second request must
// still show the first result's folder and name, and the second result must be the new answer.
TEST(FileChooser, APreviousResultServesAsThePreset) {
  tarn_test::ui().chooser_answers.push_back(chosen("/first/pick.txt"));
  char* first = file_chooser("Open", "*", "/x", nullptr, 0, 0);
  ASSERT_NE(first, nullptr);
  tarn_test::ui().chooser_answers.push_back(chosen("/second/pick.txt"));
  char* second = file_chooser("Open", "*", first, nullptr, 0, 0);
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 2u);
  EXPECT_EQ(tarn_test::ui().chooser_requests[1].folder, "/first/");
  EXPECT_EQ(tarn_test::ui().chooser_requests[1].preset_file, "pick.txt");
  EXPECT_EQ(text(second), "/second/pick.txt");
}

// choose_file takes no index: it always sends filter 0 and keeps the answer's "/a/b.png" as typed.
// choose_file_indexed sends *index (1) and writes back the answer's 0, so "/a/c" gets ".jpg" from
// entry 0.
TEST(FileChooser, ChooseFileStartsAtFilterZeroAndIndexedPassesTheIndexBothWays) {
  tarn_test::ui().chooser_answers.push_back(chosen("/a/b.png", 1));
  EXPECT_EQ(text(choose_file("Save picture", "JPEG\t*.jpg\nPNG\t*.png", "/a/b", 0, 1)), "/a/b.png");
  int index = 1;
  tarn_test::ui().chooser_answers.push_back(chosen("/a/c", 0));
  EXPECT_EQ(text(choose_file_indexed("Save picture", "JPEG\t*.jpg\nPNG\t*.png", "/a/b", &index, 0, 1)),
            "/a/c.jpg");
  EXPECT_EQ(index, 0);
  auto& requests = tarn_test::ui().chooser_requests;
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].filter_index, 0);
  EXPECT_EQ(requests[1].filter_index, 1);
}

// With relative set to 1, a relative preset is resolved against the current folder into an
// absolute request folder. The chosen path comes back relative to that folder, with "../" when it
// lies outside it. None of the expected results gains ".cfg", even though the type is 1.
TEST_F(InTempFolder, RelativePathsGoOutAbsoluteAndComeBackRelative) {
  const struct {
    const char* preset;
    std::string folder;
    std::string preset_file;
    std::string answer;
    std::string expected;
  } cases[] = {
      {"sub/old.txt", work_ + "/sub/", "old.txt", work_ + "/sub/new", "sub/new"},
      {"old.txt", work_ + "/", "old.txt", root_ + "/other/x.dat", "../other/x.dat"},
      {"../other/y", root_ + "/other/", "y", work_ + "/z.txt", "z.txt"},
  };
  for (const auto& c : cases) {
    auto& ui = tarn_test::ui();
    ui.Clear();
    ui.chooser_answers.push_back(chosen(c.answer));
    // A confirmed save with relative paths keeps the chosen extension.
    char* result = file_chooser("Save File As ...", "*.cfg", c.preset, nullptr, 1, 1);
    EXPECT_EQ(text(result), c.expected);
    ASSERT_EQ(ui.chooser_requests.size(), 1u);
    EXPECT_EQ(ui.chooser_requests[0].folder, c.folder);
    EXPECT_EQ(ui.chooser_requests[0].preset_file, c.preset_file);
  }
}

// Type 0 sends DIRECTORY and type 1 SAVE_DIRECTORY. The folder goes out as given, with no trailing
// slash added. In relative mode "sub" becomes work_ + "/sub". The answer comes back as "../other"
// in relative mode and unchanged in absolute mode. A failure prints the error and returns null.
TEST_F(InTempFolder, DirChooserKindsAndRelativeFolders) {
  auto& ui = tarn_test::ui();
  EXPECT_EQ(dir_chooser("Folder", "/data", 0, 0), nullptr);
  EXPECT_EQ(dir_chooser("Folder", "sub", 1, 1), nullptr);
  ASSERT_EQ(ui.chooser_requests.size(), 2u);
  EXPECT_EQ(ui.chooser_requests[0].kind, CHOOSER_REQUEST::DIRECTORY);
  EXPECT_EQ(ui.chooser_requests[0].folder, "/data");
  EXPECT_EQ(ui.chooser_requests[0].title, "Folder");
  EXPECT_EQ(ui.chooser_requests[1].kind, CHOOSER_REQUEST::SAVE_DIRECTORY);
  EXPECT_EQ(ui.chooser_requests[1].folder, work_ + "/sub");

  ui.chooser_answers.push_back(chosen(root_ + "/other"));
  EXPECT_EQ(text(dir_chooser("Folder", "", 1, 0)), "../other");
  ui.chooser_answers.push_back(chosen(root_ + "/other"));
  EXPECT_EQ(text(dir_chooser("Folder", "", 0, 0)), root_ + "/other");

  ui.chooser_answers.push_back(failed("broken"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(dir_chooser("Folder", "/data", 0, 0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " *** ERROR show() failed:broken\n");
}

// A cancelled or failed folder chooser chooses nothing: never its initial
// folder, which a save would then write into or an open load again.
TEST_F(InTempFolder, ChooseDirEndsWithASeparatorAndAnswersNothingOnCancel) {
  // choose_dir returns a new array that the caller owns; the unique_ptr<char[]> here releases it
  // with delete[]. The answer gets exactly one trailing slash, and backslashes become slashes. A
  // cancel or a failure gives null for every initial folder, including null and "".
  const struct {
    bool script;  // false: cancelled
    CHOOSER_ANSWER answer;
    const char* initial;
    int relative;
    const char* expected;  // null: nothing
  } cases[] = {
      {true, chosen("/w/out"), "/w/in", 0, "/w/out/"},
      {true, chosen("/w/out/"), "/w/in", 0, "/w/out/"},
      {true, chosen("w\\out"), "/w/in", 0, "w/out/"},
      {false, {}, "/w/in", 0, nullptr},
      {false, {}, "w\\in\\", 0, nullptr},
      {true, failed("x"), "/w/in", 0, nullptr},
      {false, {}, nullptr, 0, nullptr},
      {false, {}, "", 0, nullptr},
      {true, chosen(work_), "", 1, "./"},  // the current folder itself
  };
  for (const auto& c : cases) {
    auto& ui = tarn_test::ui();
    ui.Clear();
    if (c.script) ui.chooser_answers.push_back(c.answer);
    // stderr is captured only to keep the failure case's error line out of the test output; its
    // text is not checked here.
    testing::internal::CaptureStderr();
    std::unique_ptr<char[]> result(choose_dir("Folder", c.initial, c.relative, 0));
    testing::internal::GetCapturedStderr();
    if (!c.expected) {
      EXPECT_EQ(result, nullptr) << text(c.initial);
    } else {
      ASSERT_NE(result, nullptr) << text(c.initial);
      EXPECT_STREQ(result.get(), c.expected);
    }
  }
}
