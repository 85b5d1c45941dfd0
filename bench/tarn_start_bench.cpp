// Start-up of the program TARN: from starting the process to its main window
// being shown on the X display (the first pass draws it), with a temporary
// HOME. Needs a display: run under xvfb-run, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/test/bench/tarn_start_bench
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/app/program_process.h"

namespace {

std::string program_path() {
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  dir = dir.substr(0, dir.rfind('/'));        // .../bench
  return dir.substr(0, dir.rfind('/')) + "/app/TARN";
}

void BM_StartToShownWindow(benchmark::State& state) {
  char pattern[] = "/tmp/tarn_bench_home_XXXXXX";
  const char* home = mkdtemp(pattern);
  if (!home || !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display and a temporary folder");
    return;
  }
  const std::string program = program_path();
  for (auto _ : state) {
    tarn_app_test::PROGRAM_PROCESS p;
    const auto start = std::chrono::steady_clock::now();
    if (!p.Start(program, {}, home, std::string(home) + "/stderr.txt")) {
      state.SkipWithError(("cannot start " + program).c_str());
      break;
    }
    const Window w = p.WaitForWindow("Vireon: TARN - Quorvane");
    const auto shown = std::chrono::steady_clock::now();
    if (!w) {
      state.SkipWithError("no window");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    p.RequestClose(w);
    int status = 0;
    p.Wait(&status);
  }
  nftw(home, [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
       FTW_DEPTH | FTW_PHYS);
}
BENCHMARK(BM_StartToShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
