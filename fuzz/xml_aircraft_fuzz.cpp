// The XML aircraft file: read, then the aircraft looked up, checked and turned
// into performance data.
#include "fuzz/fuzz_main.h"
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarn_fuzz::xml_aircraft(data, size, tarn_fuzz::work_dir());
  return 0;
}
