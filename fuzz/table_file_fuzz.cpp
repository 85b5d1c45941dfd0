// Table files: read as a coefficient table and as a thrust file, then looked up.
#include "fuzz/fuzz_main.h"
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarn_fuzz::table_file(data, size, tarn_fuzz::work_dir());
  return 0;
}
