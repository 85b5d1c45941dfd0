// Headless flight: loads a text data folder or an XML aircraft file, builds
// the aircraft model with INITIALIZE and flies it pass by pass with a
// synthetic clock, writing the output record as CSV (one row per pass, or
// every Nth; each column's unit in its name) to standard output or a file.
// The model's traces go into the per-user diagnostics file
// "~/.tarn/fly_headless.err" as a TARN batch run's go into "TARN.err"; the
// terminal gets only the one line of a refusal or a failure.
//
//   fly_headless PATH [--passes N] [--altitude M] [--airspeed M/S]
//                [--heading DEG] [--path DEG] [--throttle 0..1] [--gear 0..1]
//                [--step S] [--freeze S] [--latitude DEG] [--trim]
//                [--channels LIST] [--every N] [--out FILE]
//   fly_headless --help
// Exit codes: 0 flown, 1 aircraft not read / model not built / file not
// written, 2 bad argument, 3 the flight ended in a crash (its pass is the
// last row).
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/memfun.h"
#include "foundation/platform/files.h"
#include "foundation/tarn_config.h"
#include "simulation/acf_driver.h"
#include "tools/tool_diagnostics.h"

namespace {

// The diagnostics file in the per-user folder.
const char kDiagnosticsFile[] = "fly_headless.err";

// The frame step the executive takes as given [s].
constexpr double kMinStep_s = 0.001;
constexpr double kMaxStep_s = 0.1;

const char kUsage[] =
    "usage: fly_headless PATH [options]\n"
    "       fly_headless --help\n"
    "PATH: a text data folder or an XML aircraft file (.xml)\n"
    "options:\n"
    "  --passes N       passes to fly, 0..10000000 (default 3000)\n"
    "  --step S         synthetic clock per pass, 0.001..0.1 [s] (default 0.02)\n"
    "  --altitude M     start altitude, -1000..30000 [m] (default 1000)\n"
    "  --airspeed M/S   start true airspeed, 5..1000 [m/s] (default 100)\n"
    "  --heading DEG    start heading, -360..360 [deg] (default 0)\n"
    "  --path DEG       flight path angle of the start, between -90 and 90 [deg], + climbing (default 0)\n"
    "  --latitude DEG   start latitude, -90..90 [deg] (default 50)\n"
    "  --throttle 0..1  throttle; with --trim it replaces the trimmed throttle\n"
    "  --gear 0..1      gear lever (default 0, up)\n"
    "  --freeze S       time the start is held, 0..1000000 [s] (default 0)\n"
    "  --trim           trim the aircraft at the start (stick, pedal, throttle)\n"
    "  --channels LIST  switch on control channels, comma-separated: pilot-pitch,\n"
    "                   pilot-roll, pilot-yaw, sas-pitch, sas-roll, sas-yaw, or\n"
    "                   first-flight (all six, as the first flight of make run)\n"
    "  --every N        write every Nth row only, 1..10000000 (default 1: every pass)\n"
    "  --out FILE       write the CSV to FILE instead of standard output; FILE is\n"
    "                   replaced only by a whole CSV (else it stays as it was)\n"
    "  --help           this text\n"
    "Every number is one finite value in its range; any other is refused.\n"
    "The model's messages go into ~/.tarn/fly_headless.err, not onto the terminal.\n"
    "A flight that ends in a crash stops there: its last row is the crash pass.\n"
    "exit codes:\n"
    "  0  flown for the passes asked\n"
    "  1  the aircraft could not be read, the model not built, or FILE (or the\n"
    "     standard output) not written\n"
    "  2  a bad argument\n"
    "  3  the flight ended in a crash (the model's status went negative)\n";

void usage(FILE* to) { std::fputs(kUsage, to); }

// One finite number and nothing else ("nan", "inf" and "1e999" are not).
bool number(const char* text, double& value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// A numeric option: the value it must hold, both ends included.
struct NUMBER_OPTION {
  const char* name;
  double* target;
  double min, max;
  bool whole;        // a whole number
  const char* unit;  // shown after the range
};

// Why text is not a value of option; empty when it is (then stored).
std::string refuse_number(const NUMBER_OPTION& o, const char* text) {
  double v = 0.0;
  if (number(text, v) && v >= o.min && v <= o.max && (!o.whole || v == std::floor(v))) {
    *o.target = v;
    return std::string();
  }
  char line[400];
  std::snprintf(line, sizeof line, "fly_headless: %s takes %s from %.10g to %.10g%s, not \"%.200s\"", o.name,
                o.whole ? "a whole number" : "a number", o.min, o.max, o.unit, text);
  return line;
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

// An argument as shown in a refusal: at most 200 characters.
std::string quoted(const char* text) { return std::string(text).substr(0, 200); }

// The one line of a run that ends without its flight (in the diagnostics
// file and on the terminal); exit code 1.
int failed(const TARN_config& config, const std::string& line) {
  config.SayOnBothStreams("fly_headless: " + line);
  return 1;
}

// The same, with where the reader's or the model's reasons were written.
int failed_see_file(const TARN_config& config, const std::string& line) {
  if (!config.ErrorFileProblem().empty()) return failed(config, line);
  return failed(config, line + "; the reasons are in " + config.user_dir + kDiagnosticsFile);
}

// The one line of an output file that was not written; exit code 1.
int not_written(const TARN_config& config, const char* path, const std::string& why) {
  return failed(config, "\"" + quoted(path) + "\" not written: " + why);
}

bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

const char kChannelNames[] = "pilot-pitch, pilot-roll, pilot-yaw, sas-pitch, sas-roll, sas-yaw, first-flight";

// The one line of a bad argument; exit code 2.
int bad_argument(const std::string& why) {
  std::fprintf(stderr, "fly_headless: %s (fly_headless --help lists the options)\n", why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A write beyond the file-size limit fails with EFBIG and is reported,
  // instead of the signal ending the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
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
  if (argc < 2) {
    usage(stderr);
    return 2;
  }
  if (argv[1][0] == '-')
    return bad_argument(std::string("the first argument is the aircraft (a data folder or an XML file), not \"") +
                        quoted(argv[1]) + "\"");
  std::string path = argv[1];
  ACF_RUN_OPTIONS options;
  double passes = 3000.0;
  double every = 1.0;
  double throttle = -1.0;  // not given
  const char* out_path = nullptr;
  // Every number is one finite value inside its range: a step the
  // executive would change, or a "nan" heading, is refused, not flown.
  const NUMBER_OPTION numbers[] = {
      {"--passes", &passes, 0, 1e7, true, ""},
      {"--every", &every, 1, 1e7, true, ""},
      {"--step", &options.dStep, kMinStep_s, kMaxStep_s, false, " [s]"},
      {"--altitude", &options.dAltitude, -1000, 30000, false, " [m]"},
      {"--airspeed", &options.dAirspeed, 5, 1000, false, " [m/s]"},
      {"--heading", &options.dHeading, -360, 360, false, " [deg]"},
      {"--path", &options.dPath, -90, 90, false, " [deg]"},
      {"--latitude", &options.dLatitude, -90, 90, false, " [deg]"},
      {"--throttle", &throttle, 0, 1, false, ""},
      {"--gear", &options.dGear, 0, 1, false, ""},
      {"--freeze", &options.dFreezeTime, 0, 1e6, false, " [s]"},
  };
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--trim") {
      options.iTrimOnInit = 1;
      continue;
    }
    // Every other option takes the next argument as its value.
    const NUMBER_OPTION* number_option = nullptr;
    for (const NUMBER_OPTION& o : numbers) {
      if (arg == o.name) number_option = &o;
    }
    if (!number_option && arg != "--channels" && arg != "--out")
      return bad_argument("unknown option \"" + quoted(arg.c_str()) + "\"");
    if (i + 1 >= argc) return bad_argument(arg + " needs a value");
    const char* value = argv[++i];
    if (number_option) {
      const std::string refusal = refuse_number(*number_option, value);
      if (!refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 2;
      }
    } else if (arg == "--channels") {
      if (acf_switch_channels(value, options.iLoop) != 0)
        return bad_argument("--channels takes a comma-separated list of " + std::string(kChannelNames) +
                            ", not \"" + quoted(value) + "\"");
    } else {
      out_path = value;
    }
  }
  if (!(options.dPath > -90.0 && options.dPath < 90.0)) {
    std::fprintf(stderr, "fly_headless: the path angle must lie between -90 and 90 degrees\n");
    return 2;
  }
  if (throttle >= 0.0) options.dThrottle = throttle;

  const TARN_config& config = *send_diagnostics_to_file(argv[0], kDiagnosticsFile, "fly_headless");
  TARN_DATA data;
  const bool xml = ends_with(path, ".xml") || ends_with(path, ".XML");
  if (!xml && !ends_with(path, "/")) path += "/";
  const int read = xml ? data.ReadXml(path.c_str()) : data.ReadTxt(path.c_str());
  if (read != 0) return failed_see_file(config, "cannot read the aircraft from \"" + quoted(path.c_str()) + "\"");

  // A file that cannot be written is said before the flight, not after it.
  if (out_path) {
    const std::string why = platform_write_check(out_path);
    if (!why.empty()) return not_written(config, out_path, why);
  }
  ACF_DRIVER driver(&data.Airplane, options);
  driver.acf.KeepCrashState(true);
  if (driver.Initialize() != 0) return failed_see_file(config, "the model was not built");
  // A throttle given on the command line is what the aircraft flies
  // with, also after a trimmed start has set the trimmed throttle.
  if (throttle >= 0.0) driver.in.fThrottle = static_cast<float>(throttle);
  const long n = static_cast<long>(passes), stride = static_cast<long>(every);
  const auto fly = [&](FILE* csv) {
    acf_csv_header(csv);
    ROW_BLOCK rows(csv);
    for (long k = 0; k < n; ++k) {
      driver.Fly(1, nullptr);
      // Every Nth pass, and the pass that stopped the flight.
      if ((k + 1) % stride == 0 || driver.out.iStatus < 0) rows.Add(driver.out);
      if (driver.out.iStatus < 0) break;
    }
    rows.Flush();
  };
  if (out_path) {
    // The file is written whole beside its name and then takes its place:
    // a full disk leaves the file that was there, and exit code 1.
    const std::string why = platform_write_whole(out_path, fly);
    if (!why.empty()) return not_written(config, out_path, why);
  } else {
    errno = 0;
    fly(stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
      return failed(config, std::string("the CSV could not be written to the standard output: ") +
                                std::strerror(errno != 0 ? errno : EIO));
  }
  return driver.out.iStatus < 0 ? 3 : 0;
}
