/*
 * Checks the modal gateway as test programs see it: modal_ui() reaches the recorder from
 * tarn_test::ui(), which logs alerts, reports and chooser requests instead of showing them. It
 * answers Choice and Chooser from scripted queues, then falls back to defaults, and can be swapped
 * with set_modal_ui.
 */
#include "foundation/modal_ui.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

TEST(ModalUi, TestProgramsRecordInsteadOfShowing) {
  modal_ui().Alert("Can not open 100% of it");
  modal_ui().Report("XML data report", "line one\nline two");
  auto& rec = tarn_test::ui();
  ASSERT_EQ(rec.entries.size(), 2u);
  EXPECT_EQ(rec.entries[0].kind, "alert");
  EXPECT_EQ(rec.entries[0].text, "Can not open 100% of it");
  EXPECT_EQ(rec.Of("report").at(0).title, "XML data report");
}

// Queued answers are taken front first; once empty, Choice gives 0 and Chooser gives CANCELLED
// carrying the request's filter_index of 3.
TEST(ModalUi, ScriptedAnswersAreTakenInOrderThenDefault) {
  auto& rec = tarn_test::ui();
  rec.choice_answers = {2, 1};
  CHOOSER_ANSWER chosen;
  chosen.outcome = CHOOSER_ANSWER::CHOSEN;
  chosen.path = "/tmp/x.txt";
  rec.chooser_answers.push_back(chosen);
  EXPECT_EQ(modal_ui().Choice("Overwrite?", "No", "Yes", "Cancel"), 2);
  EXPECT_EQ(modal_ui().Choice("Again?", "No", "Yes", nullptr), 1);
  EXPECT_EQ(modal_ui().Choice("Third?", "No", nullptr, nullptr), 0);
  CHOOSER_REQUEST req;
  req.title = "Open";
  req.filter_index = 3;
  EXPECT_EQ(modal_ui().Chooser(req).path, "/tmp/x.txt");
  CHOOSER_ANSWER none = modal_ui().Chooser(req);
  EXPECT_EQ(none.outcome, CHOOSER_ANSWER::CANCELLED);
  EXPECT_EQ(none.filter_index, 3);
  EXPECT_EQ(rec.chooser_requests.size(), 2u);
}

// set_modal_ui returns the previous gateway, and null installs a console one whose Chooser
// cancels; putting the recorder back keeps later tests recording.
TEST(ModalUi, InstallingNullRestoresTheConsoleGateway) {
  MODAL_UI* previous = set_modal_ui(nullptr);
  EXPECT_EQ(previous, &tarn_test::ui());
  EXPECT_NE(&modal_ui(), static_cast<MODAL_UI*>(&tarn_test::ui()));
  EXPECT_EQ(modal_ui().Chooser(CHOOSER_REQUEST()).outcome, CHOOSER_ANSWER::CANCELLED);
  set_modal_ui(previous);
  EXPECT_EQ(&modal_ui(), static_cast<MODAL_UI*>(&tarn_test::ui()));
}

// HOME is redirected to the harness's temporary folder, whose path starts with
// /tmp/tarn_test_home_.
TEST(TestSupport, HomeIsATemporaryFolder) {
  const char* home = getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(std::string(home), tarn_test::home());
  EXPECT_EQ(std::string(home).rfind("/tmp/tarn_test_home_", 0), 0u);
}
