// The surface grid's readers: the panel input (".INP") and panel data
// (".DAT") files, the panel-method data file and its results file, each
// read from the same bytes (the first byte picks the reader).
#include "fuzz/fuzz_main.h"
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarn_fuzz::surface_grid(data, size, tarn_fuzz::work_dir());
  return 0;
}
