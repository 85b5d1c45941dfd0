// make_perf_samples [data_dir]: writes data/perf/<aircraft>.txt from the
// sample aircraft folders of data/ (the source tree's own without argument;
// the folder ends in '/').
#include <cstdio>
#include <string>

#include "foundation/paths.h"
#include "performance/perf_samples.h"

int main(int argc, char** argv) {
  std::string data = TARN_SOURCE_DIR "/data/";
  if (argc == 2) {
    data = argv[1];
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: make_perf_samples [data_dir]\n");
    return 2;
  }
  if (data.empty() || data.back() != '/') {
    std::fprintf(stderr, "make_perf_samples: the folder must end in '/'\n");
    return 2;
  }
  const std::string out = data + "perf/";
  if (ensure_dir(out.c_str()) != 0) return 1;
  int failures = 0;
  for (const PERF_SAMPLE& s : kPerfSamples) {
    if (write_perf_sample(data + s.aircraft, s, out + s.file) != 0) {
      std::fprintf(stderr, "make_perf_samples: %s%s not written\n", out.c_str(), s.file);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
