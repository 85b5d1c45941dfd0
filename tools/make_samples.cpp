// make_samples [sources_dir out_dir]: writes the sample aircraft (data/f16/,
// data/light/, data/xml/f16.xml) from the published figures in
// data/sources/. Both folders end in '/'; without arguments the tree it is
// run from is used: data/sources/ and data/ below the working folder (the
// top of the source tree), refused when data/sources/ is not there.
// The data object's traces go into "~/.tarn/make_samples.err"; the terminal
// gets one line: the folder written, or why nothing or not all was written.
// Exit codes: 0 written, 1 a file could not be written, 2 bad arguments.
#include <csignal>
#include <cstdio>
#include <string>

#include "foundation/memfun.h"
#include "foundation/paths.h"
#include "tools/sample_aircraft.h"
#include "tools/tool_diagnostics.h"

int main(int argc, char** argv) {
  // A file-size limit makes a write fail, which is reported, instead of
  // ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string sources = "data/sources/";
  std::string out = "data/";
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
  if (argc == 1 && !dir_exists(sources.c_str())) {
    std::fprintf(stderr,
                 "make_samples: there is no data/sources/ in the working folder: run it from the top of the "
                 "source tree, or name both folders (make_samples sources_dir out_dir)\n");
    return 2;
  }
  buffer_error_stream();
  const TARN_config& config = *send_diagnostics_to_file(argc > 0 ? argv[0] : "", "make_samples.err", "make_samples");
  std::string why;
  if (make_samples(sources, out, &why) != 0) {
    config.SayOnBothStreams("make_samples: " + why);
    return 1;
  }
  config.SayOnBothStreams("make_samples: the sample aircraft are written into " + out);
  return 0;
}
