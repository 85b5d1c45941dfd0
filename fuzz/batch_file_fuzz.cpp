// The batch parameter file: read; an accepted file must hold values a run
// can use (every range checked, a grid of at most the engine's limit).
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/batch_params.h"
#include "fuzz/fuzz_main.h"
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = tarn_fuzz::work_dir() + "/batch.txt";
  if (!tarn_fuzz::write_bytes(path, data, size)) return 0;
  BATCH_PARAMS p;
  if (p.Read(path.c_str()) != BATCH_PARAMS::READ_OK) return 0;
  const long long points = BATCH_PARAMS::GridPoints(p);
  if (points < 1 || points > BATCH_PARAMS::kMaxGridPoints) std::abort();
  if (!std::isfinite(p.dHmin) || !std::isfinite(p.dVstep) || !(p.dVmin >= BATCH_PARAMS::kMinAirspeed)) std::abort();
  if (p.cOutput[0] == '\0') std::abort();
  return 0;
}
