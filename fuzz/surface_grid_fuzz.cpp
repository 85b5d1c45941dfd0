// The surface grid's readers: the panel input (".INP") and panel data
// (".DAT") files, the panel-method data file and its results file, each
// read from the same bytes (the first byte picks the reader).
#include <string>

#include "fuzz/fuzz_main.h"
#include "fuzz/fuzz_targets.h"
#include "surface_grid/grid_arrays.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string path = tarn_fuzz::work_dir() + "/grid.dat";
  if (!tarn_fuzz::write_bytes(path, data + 1, size - 1)) return 0;
  GridArrays grid;
  switch (data[0] % 5) {
    case 0: grid.ReadInp(path.c_str()); break;
    case 1: grid.ReadDat(path.c_str()); break;
    case 2: grid.ReadPanelMethodDat(path.c_str(), 1); break;
    case 3: grid.ReadPanelMethodDat(path.c_str(), 2); break;
    default:
      if (grid.ReadResults(path.c_str()) == 0) grid.InterpolateCp();
      break;
  }
  return 0;
}
