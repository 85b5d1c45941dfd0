// What every libFuzzer program of fuzz/ shares: a private working folder
// (made once per process below $TMPDIR or /tmp, removed at exit) and the
// process set-up the programs do at start (numbers with '.').
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tarn_fuzz {

inline const std::string& work_dir() {
  // Never destroyed: the exit handler that removes the folder runs after
  // the static objects are gone.
  static const std::string* dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    auto* pattern = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/tarn_fuzz_XXXXXX");
    if (!mkdtemp(pattern->data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*dir, ec);
    });
    return pattern;
  }();
  return *dir;
}

// The sample folders and fixtures of the source tree.
inline std::string source_path(const std::string& relative) {
  return std::string(TARN_SOURCE_DIR) + "/" + relative;
}

}  // namespace tarn_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_NUMERIC, "C");
  return 0;
}
