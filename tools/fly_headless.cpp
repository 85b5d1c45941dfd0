// Headless flight: loads a text data folder or an XML aircraft file, builds
// the aircraft model with INITIALIZE and flies it pass by pass with a
// synthetic clock, writing the output record as CSV (one row per pass) to
// standard output or a file. The model's traces go to standard error.
//
//   fly_headless PATH [--passes N] [--altitude M] [--airspeed M/S]
//                [--heading DEG] [--throttle 0..1] [--gear 0..1]
//                [--step S] [--freeze S] [--latitude DEG] [--trim] [--out FILE]
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_driver.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: fly_headless PATH [--passes N] [--altitude M] [--airspeed M/S]\n"
               "                    [--heading DEG] [--throttle 0..1] [--gear 0..1]\n"
               "                    [--step S] [--freeze S] [--latitude DEG] [--trim]\n"
               "                    [--out FILE]\n"
               "PATH: a text data folder or an XML aircraft file (.xml)\n");
}

bool number(const char* text, double& value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0') return false;
  value = v;
  return true;
}

bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_NUMERIC, "C");
  if (argc < 2) {
    usage();
    return 2;
  }
  std::string path = argv[1];
  ACF_RUN_OPTIONS options;
  double passes = 3000.0;
  const char* out_path = nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    double* target = nullptr;
    if (arg == "--trim") {
      options.iTrimOnInit = 1;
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
    else if (arg == "--throttle") target = &options.dThrottle;
    else if (arg == "--gear") target = &options.dGear;
    else if (arg == "--step") target = &options.dStep;
    else if (arg == "--freeze") target = &options.dFreezeTime;
    else if (arg == "--latitude") target = &options.dLatitude;
    if (!target || i + 1 >= argc || !number(argv[i + 1], *target)) {
      std::fprintf(stderr, "fly_headless: bad argument \"%.200s\"\n", arg.c_str());
      usage();
      return 2;
    }
    ++i;
  }
  if (passes < 0.0 || passes > 1e7) {
    std::fprintf(stderr, "fly_headless: the number of passes must lie in 0..10000000\n");
    return 2;
  }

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
    if (driver.Initialize() != 0) {
      std::fprintf(stderr, "fly_headless: the model was not built\n");
      status = 1;
    } else {
      acf_csv_header(csv);
      driver.Fly(static_cast<int>(passes), csv);
      if (driver.out.iStatus < 0) status = 3;
    }
  }
  if (csv != stdout) std::fclose(csv);
  return status;
}
