// make_samples [sources_dir out_dir]: writes the sample aircraft (data/f16/,
// data/light/, data/xml/f16.xml) from the published figures in
// data/sources/. Both folders end in '/'; without arguments the source
// tree's own data/sources/ and data/ are used.
#include <csignal>
#include <cstdio>
#include <string>

#include "tools/sample_aircraft.h"

int main(int argc, char** argv) {
  // A file-size limit makes a write fail, which is reported, instead of
  // ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string sources = TARN_SOURCE_DIR "/data/sources/";
  std::string out = TARN_SOURCE_DIR "/data/";
  if (argc == 3) {
    sources = argv[1];
    out = argv[2];
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: make_samples [sources_dir out_dir]\n");
    return 2;
  }
  if (sources.empty() || out.empty() || sources.back() != '/' || out.back() != '/') {
    std::fprintf(stderr, "make_samples: both folders must end in '/'\n");
    return 2;
  }
  return make_samples(sources, out) == 0 ? 0 : 1;
}
