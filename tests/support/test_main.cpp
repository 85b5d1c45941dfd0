// main() of every test program: a private HOME, the "C" numeric locale and a
// recording modal-UI gateway, so no test touches the real home folder or
// waits on a window.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "tests/support/test_support.h"

namespace tarn_test {
void set_home_for_main(const std::string& path);
}

namespace {

class ClearRecordingUi : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { tarn_test::ui().Clear(); }
};

}  // namespace

int tarn_test_remove_tree(const char* path);

int main(int argc, char** argv) {
  char pattern[] = "/tmp/tarn_test_home_XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) {
    std::perror("mkdtemp");
    return 2;
  }
  setenv("HOME", dir, 1);
  tarn_test::set_home_for_main(dir);
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  set_modal_ui(&tarn_test::ui());

  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ClearRecordingUi);
  int rc = RUN_ALL_TESTS();

  set_modal_ui(nullptr);
  if (!std::getenv("TARN_KEEP_TEST_HOME")) tarn_test_remove_tree(dir);
  return rc;
}
