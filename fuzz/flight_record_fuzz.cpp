// The flight-record text file as the flight results tab loads it: the rows
// are read by the same function, without the record or any toolkit.
#include "fuzz/fuzz_main.h"
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarn_fuzz::flight_record(data, size, tarn_fuzz::work_dir());
  return 0;
}
