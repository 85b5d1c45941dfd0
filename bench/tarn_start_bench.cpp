// Start-up of the program TARN on the sample F-16 (as "make run" starts it):
// from starting the process to its main window shown on the X display with
// the first pass's data load done, with a temporary HOME. Needs a display:
// run under xvfb-run, e.g.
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

#include <fstream>
#include <sstream>

namespace {

std::string program_path() {
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  dir = dir.substr(0, dir.rfind('/'));        // .../bench
  return dir.substr(0, dir.rfind('/')) + "/app/TARN";
}

// Waits (bounded) until the error file says the first pass read the data.
bool FirstPassDone(const std::string& err_file, tarn_app_test::PROGRAM_PROCESS& p) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end && !p.Ended()) {
    std::ifstream in(err_file);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("TARN_MAIN: after read new data") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

void BM_StartToShownWindow(benchmark::State& state) {
  char pattern[] = "/tmp/tarn_bench_home_XXXXXX";
  const char* home = mkdtemp(pattern);
  if (!home || !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display and a temporary folder");
    return;
  }
  const std::string program = program_path();
  // The default data and output folders exist, so the first pass asks no
  // folder question.
  for (const char* folder : {"/TARNprojects", "/TARNprojects/data", "/TARNprojects/out"}) {
    mkdir((std::string(home) + folder).c_str(), 0700);
  }
  for (auto _ : state) {
    tarn_app_test::PROGRAM_PROCESS p;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> args = {"F-16 sample", std::string(TARN_SOURCE_DIR) + "/data/f16/", "2"};
    if (!p.Start(program, args, home, std::string(home) + "/stderr.txt")) {
      state.SkipWithError(p.error().c_str());
      break;
    }
    const Window w = p.WaitForWindow("Vireon: TARN - Quorvane");
    if (!w || !FirstPassDone(std::string(home) + "/.tarn/TARN.err", p)) {
      state.SkipWithError("no window or no first pass");
      break;
    }
    const auto shown = std::chrono::steady_clock::now();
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
