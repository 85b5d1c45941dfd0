// The performance data file: read, then its polar and power table looked up.
#include "fuzz/fuzz_main.h"
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarn_fuzz::performance_file(data, size, tarn_fuzz::work_dir());
  return 0;
}
