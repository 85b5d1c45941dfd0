// The modal-UI stand-in of batch runs: texts printed, questions answered
// "No" where that button is offered, and the answer logged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "app/batch_mode.h"

namespace {

TEST(BatchUi, QuestionsTakeNoWhereOfferedAndSayWhatTheyAnswered) {
  // One row per question: the button labels (nullptr where a button is absent) and the index
  // Choice must return. That index is the position of "No" where it is offered, else 0, e.g.
  // {"Cancel", "Retry", "No"} gives 2.
  struct CASE {
    const char* b0;
    const char* b1;
    const char* b2;
    int answer;
    const char* logged;
  };
  const CASE cases[] = {
      {"Yes", "No", nullptr, 1, "Batch run answers: No"},
      {"No", "Yes", nullptr, 0, "Batch run answers: No"},
      {"Cancel", "Retry", "No", 2, "Batch run answers: No"},
      {"OK", nullptr, nullptr, 0, "Batch run answers: OK"},
  };
  BATCH_UI ui;
  for (const CASE& c : cases) {
    testing::internal::CaptureStderr();
    // Each call must print the question and a log line naming the chosen button on the error
    // stream.
    const int answer = ui.Choice("Create the folder /nowhere/out ?", c.b0, c.b1, c.b2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer) << c.b0;
    EXPECT_NE(err.find("Create the folder /nowhere/out ?"), std::string::npos) << err;
    EXPECT_NE(err.find(c.logged), std::string::npos) << err;
  }
  // Alerts go to the error stream as they are.
  testing::internal::CaptureStderr();
  ui.Alert("XML data file %s does not exist !!!");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("XML data file %s does not exist !!!"), std::string::npos);
}

TEST(BatchRunKind, AFourthArgumentMakesABatchRunAndNoUsableDisplayAHeadlessOne) {
  char program[] = "TARN", title[] = "T", data[] = "d/", function[] = "1", file[] = "b.txt";
  char* four[] = {program, title, data, function, file, nullptr};
  char* three[] = {program, title, data, function, nullptr};
  // Five entries (the program name plus four arguments) make a batch run; four entries do not.
  EXPECT_TRUE(is_batch_run(5, four));
  EXPECT_FALSE(is_batch_run(4, three));
  const char* previous = std::getenv("DISPLAY");
  const std::string saved = previous ? previous : "";
  // A display that no server serves is as good as none.
  std::string missing = ":1099";
  // Probes the X socket files X987 to X1098 and takes the first number with no socket, falling
  // back to :1099 if all exist.
  for (int n = 987; n < 1099; ++n) {
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0) {
      missing = ":" + std::to_string(n);
      break;
    }
  }
  // Unserved, empty and unset DISPLAY must each count as headless.
  setenv("DISPLAY", missing.c_str(), 1);
  EXPECT_TRUE(is_headless_batch_run(5, four));
  setenv("DISPLAY", "", 1);
  EXPECT_TRUE(is_headless_batch_run(5, four));
  unsetenv("DISPLAY");
  EXPECT_TRUE(is_headless_batch_run(5, four));
  EXPECT_FALSE(is_headless_batch_run(4, three));
  // DISPLAY is restored only if it was set before; otherwise it stays unset.
  if (previous) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
