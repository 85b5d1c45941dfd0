// The configuration file: read, then its checker ranges applied to a sample
// aircraft.
#include <memory>

#include "fuzz/fuzz_main.h"
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TARN_DATA* aircraft = [] {
    auto* d = new TARN_DATA;
    d->ReadTxt((tarn_fuzz::source_path("tests/fixtures/aircraft_data/folders/type1") + "/").c_str());
    return d;
  }();
  tarn_fuzz::configuration(data, size, tarn_fuzz::work_dir(), *aircraft);
  return 0;
}
