// The text data folder: one file of a copy of a sample folder replaced by the
// input (its first byte picks the file), the folder read and the aircraft
// looked up, checked and turned into performance data.
#include "fuzz/fuzz_main.h"
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string fixture = tarn_fuzz::source_path("tests/fixtures/aircraft_data/folders/type1");
  tarn_fuzz::text_folder(data, size, tarn_fuzz::work_dir(), fixture);
  return 0;
}
