// Headless flight: loads a text data folder or an XML aircraft file, builds
// the aircraft model with INITIALIZE and flies it pass by pass with a
// synthetic clock, writing the output record as CSV (one row per pass, or
// every Nth) to standard output or a file. The model's traces go to standard
// error.
//
//   fly_headless PATH [--passes N] [--altitude M] [--airspeed M/S]
//                [--heading DEG] [--path DEG] [--throttle 0..1] [--gear 0..1]
//                [--step S] [--freeze S] [--latitude DEG] [--trim]
//                [--channels LIST] [--every N] [--out FILE]
//   fly_headless --help
// Exit codes: 0 flown, 1 aircraft not read / model not built / file not
// written, 2 bad argument, 3 the flight ended in a crash (its pass is the
// last row).
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/memfun.h"
#include "simulation/acf_driver.h"

namespace {

const char kUsage[] =
    "usage: fly_headless PATH [options]\n"
    "       fly_headless --help\n"
    "PATH: a text data folder or an XML aircraft file (.xml)\n"
    "options:\n"
    "  --passes N       passes to fly (default 3000)\n"
    "  --step S         synthetic clock per pass [s] (default 0.02)\n"
    "  --altitude M     start altitude [m] (default 1000)\n"
    "  --airspeed M/S   start true airspeed [m/s] (default 100)\n"
    "  --heading DEG    start heading [deg] (default 0)\n"
    "  --path DEG       flight path angle of the start [deg], + climbing (default 0)\n"
    "  --latitude DEG   start latitude [deg] (default 50)\n"
    "  --throttle 0..1  throttle; with --trim it replaces the trimmed throttle\n"
    "  --gear 0..1      gear lever (default 0, up)\n"
    "  --freeze S       time the start is held [s] (default 0)\n"
    "  --trim           trim the aircraft at the start (stick, pedal, throttle)\n"
    "  --channels LIST  switch on control channels, comma-separated: pilot-pitch,\n"
    "                   pilot-roll, pilot-yaw, sas-pitch, sas-roll, sas-yaw, or\n"
    "                   first-flight (all six, as the first flight of make run)\n"
    "  --every N        write every Nth row only (default 1: every pass)\n"
    "  --out FILE       write the CSV to FILE instead of standard output\n"
    "  --help           this text\n"
    "A flight that ends in a crash stops there: its last row is the crash pass.\n"
    "exit codes:\n"
    "  0  flown for the passes asked\n"
    "  1  the aircraft could not be read, the model not built, or FILE not written\n"
    "  2  a bad argument\n"
    "  3  the flight ended in a crash (the model's status went negative)\n";

void usage(FILE* to) { std::fputs(kUsage, to); }

bool number(const char* text, double& value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0') return false;
  value = v;
  return true;
}

// The CSV rows are formatted into one block, which goes to the stream when
// the room left could not take another row, and at the end.
class ROW_BLOCK {
 public:
  explicit ROW_BLOCK(FILE* to) : to_(to), text_(16 * kCsvRowMax) {}
  ROW_BLOCK(const ROW_BLOCK&) = delete;
  ROW_BLOCK& operator=(const ROW_BLOCK&) = delete;
  ~ROW_BLOCK() { Flush(); }
  void Add(const ACF_OUTPUT& out) {
    if (text_.size() - used_ < kCsvRowMax) Flush();
    used_ += acf_csv_format(text_.data() + used_, text_.size() - used_, out);
  }
  void Flush() {
    if (used_ > 0) std::fwrite(text_.data(), 1, used_, to_);
    used_ = 0;
  }

 private:
  FILE* to_;
  std::vector<char> text_;
  size_t used_ = 0;
};

bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_NUMERIC, "C");
  // The model's traces (thousands of lines while it is built) go out in
  // blocks; the stream is written out when the program ends, also on an
  // error.
  buffer_error_stream();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage(stdout);
      return 0;
    }
  }
  if (argc < 2 || argv[1][0] == '-') {
    usage(stderr);
    return 2;
  }
  std::string path = argv[1];
  ACF_RUN_OPTIONS options;
  double passes = 3000.0;
  double every = 1.0;
  double throttle = -1.0;  // not given
  const char* out_path = nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    double* target = nullptr;
    if (arg == "--trim") {
      options.iTrimOnInit = 1;
      continue;
    }
    if (arg == "--channels") {
      if (i + 1 >= argc || acf_switch_channels(argv[i + 1], options.iLoop) != 0) {
        std::fprintf(stderr, "fly_headless: bad channel list \"%.200s\"\n", i + 1 < argc ? argv[i + 1] : "");
        usage(stderr);
        return 2;
      }
      ++i;
      continue;
    }
    if (arg == "--out" && i + 1 < argc) {
      out_path = argv[++i];
      continue;
    }
    if (arg == "--passes") target = &passes;
    else if (arg == "--altitude") target = &options.dAltitude;
    else if (arg == "--airspeed") target = &options.dAirspeed;
    else if (arg == "--heading") target = &options.dHeading;
    else if (arg == "--path") target = &options.dPath;
    else if (arg == "--every") target = &every;
    else if (arg == "--throttle") target = &throttle;
    else if (arg == "--gear") target = &options.dGear;
    else if (arg == "--step") target = &options.dStep;
    else if (arg == "--freeze") target = &options.dFreezeTime;
    else if (arg == "--latitude") target = &options.dLatitude;
    if (!target || i + 1 >= argc || !number(argv[i + 1], *target)) {
      std::fprintf(stderr, "fly_headless: bad argument \"%.200s\"\n", arg.c_str());
      usage(stderr);
      return 2;
    }
    ++i;
  }
  if (passes < 0.0 || passes > 1e7) {
    std::fprintf(stderr, "fly_headless: the number of passes must lie in 0..10000000\n");
    return 2;
  }
  if (!(every >= 1.0 && every <= 1e7) || every != static_cast<double>(static_cast<long>(every))) {
    std::fprintf(stderr, "fly_headless: --every takes a whole number in 1..10000000\n");
    return 2;
  }
  if (throttle != -1.0 && !(throttle >= 0.0 && throttle <= 1.0)) {
    std::fprintf(stderr, "fly_headless: the throttle must lie in 0..1\n");
    return 2;
  }
  if (!(options.dPath > -90.0 && options.dPath < 90.0)) {
    std::fprintf(stderr, "fly_headless: the path angle must lie between -90 and 90 degrees\n");
    return 2;
  }
  if (throttle >= 0.0) options.dThrottle = throttle;

  TARN_DATA data;
  const bool xml = ends_with(path, ".xml") || ends_with(path, ".XML");
  if (!xml && !ends_with(path, "/")) path += "/";
  const int read = xml ? data.ReadXml(path.c_str()) : data.ReadTxt(path.c_str());
  if (read != 0) {
    std::fprintf(stderr, "fly_headless: cannot read the aircraft from \"%.200s\"\n", path.c_str());
    return 1;
  }

  FILE* csv = stdout;
  if (out_path) {
    csv = std::fopen(out_path, "w");
    if (!csv) {
      std::fprintf(stderr, "fly_headless: cannot write \"%.200s\"\n", out_path);
      return 1;
    }
  }
  int status = 0;
  {
    ACF_DRIVER driver(&data.Airplane, options);
    driver.acf.KeepCrashState(true);
    if (driver.Initialize() != 0) {
      std::fprintf(stderr, "fly_headless: the model was not built\n");
      status = 1;
    } else {
      // A throttle given on the command line is what the aircraft flies
      // with, also after a trimmed start has set the trimmed throttle.
      if (throttle >= 0.0) driver.in.fThrottle = static_cast<float>(throttle);
      acf_csv_header(csv);
      ROW_BLOCK rows(csv);
      const long n = static_cast<long>(passes), stride = static_cast<long>(every);
      for (long k = 0; k < n; ++k) {
        driver.Fly(1, nullptr);
        // Every Nth pass, and the pass that stopped the flight.
        if ((k + 1) % stride == 0 || driver.out.iStatus < 0) rows.Add(driver.out);
        if (driver.out.iStatus < 0) break;
      }
      rows.Flush();
      if (driver.out.iStatus < 0) status = 3;
    }
  }
  if (csv != stdout) std::fclose(csv);
  return status;
}
