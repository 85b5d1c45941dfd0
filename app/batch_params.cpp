// The batch parameter file: reader and writer.
#include "app/batch_params.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/paths.h"
#include "foundation/text_io_locale.h"

namespace {

// One line without its end (LF; the reader delivers CR LF as LF). False at
// the end of the file with nothing read.
bool read_line(FILE* file, std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

// The next value line: lines starting with '#' are skipped.
bool next_value_line(FILE* file, std::string& line) {
  while (read_line(file, line)) {
    if (!line.empty() && line[0] == '#') continue;
    return true;
  }
  return false;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The output line: blanks around it removed, then a '#' remark with the
// blanks before it.
std::string output_path(const std::string& line) {
  std::string path = line;
  const size_t hash = path.find('#');
  if (hash != std::string::npos) path.erase(hash);
  size_t begin = 0;
  while (begin < path.size() && is_blank(path[begin])) ++begin;
  size_t end = path.size();
  while (end > begin && is_blank(path[end - 1])) --end;
  return path.substr(begin, end - begin);
}

int invalid(const char* name, const char* reason) {
  std::fprintf(stderr, "TARN params file %s: %s\n", name, reason);
  return BATCH_PARAMS::READ_INVALID;
}

}  // namespace

int BATCH_PARAMS::GridCount(double min, double max, double step) {
  if (!(step > 0)) return 1;
  const double n = (max - min) / step;
  if (n < -1e9) return 0;
  if (n > 1e9) return 1000000000;
  return static_cast<int>(n) + 1;
}

int BATCH_PARAMS::Read(const char* name) {
  FILE* file = name ? fopen_utf8(name, "r") : nullptr;
  if (!file) {
    std::fprintf(stderr, "TARN params file open error (%s)\n", name ? name : "");
    return READ_OPEN_FAILED;
  }
  std::string line[10];
  int count = 0;
  while (count < 10 && next_value_line(file, line[count])) ++count;
  std::fclose(file);
  if (count < 10) return invalid(name, "fewer than ten value lines");
  C_NUMERIC_SCOPE numbers;

  const char* l = nullptr;
  bool ok = true;
  l = line[0].c_str();
  ok &= std::sscanf(l, "%lf %lf %lf", &dHmin, &dHmax, &dHstep) == 3;
  l = line[1].c_str();
  ok &= std::sscanf(l, "%lf %lf %lf", &dVmin, &dVmax, &dVstep) == 3;
  ok &= std::sscanf(line[2].c_str(), "%lf", &dAileron) == 1;
  ok &= std::sscanf(line[3].c_str(), "%d", &iAirspeedType) == 1;
  ok &= std::sscanf(line[4].c_str(), "%d", &iAeroSet) == 1;
  ok &= std::sscanf(line[5].c_str(), "%d", &iLqr) == 1;
  ok &= std::sscanf(line[6].c_str(), "%d %d %d", &iPilot[0], &iPilot[1], &iPilot[2]) == 3;
  ok &= std::sscanf(line[7].c_str(), "%d %d %d", &iSas[0], &iSas[1], &iSas[2]) == 3;
  ok &= std::sscanf(line[8].c_str(), "%d %d %d", &iActuator[0], &iActuator[1], &iActuator[2]) == 3;
  if (!ok) return invalid(name, "a value line does not hold its values");

  const std::string path = output_path(line[9]);
  if (path.empty()) return invalid(name, "the output file name is empty");
  if (path.size() >= sizeof cOutput) return invalid(name, "the output file name is too long");
  copy_bounded(cOutput, path.c_str(), sizeof cOutput);
  // Paths keep '/' here; a '\' of a file made elsewhere becomes '/'.
  backslash_to_slash(cOutput);

  if (GridCount(dHmin, dHmax, dHstep) < 1) return invalid(name, "the altitude range has no point");
  if (GridCount(dVmin, dVmax, dVstep) < 1) return invalid(name, "the airspeed range has no point");
  return READ_OK;
}

int BATCH_PARAMS::Write(const char* name) const {
  FILE* file = name ? fopen_utf8(name, "w") : nullptr;
  if (!file) {
    std::fprintf(stderr, "TARN params file open error to writing (%s)\n", name ? name : "");
    return -1;
  }
  C_NUMERIC_SCOPE numbers;
  std::fprintf(file, "#       TARN batch mode configuration file\n");
  std::fprintf(file, "%6.2f %6.2f %6.2f\t# altitude range: mni, max, step\n", dHmin, dHmax, dHstep);
  std::fprintf(file, "%6.2f %6.2f %6.2f\t# airspeed range: mni, max, step\n", dVmin, dVmax, dVstep);
  std::fprintf(file, "%6.2f\t\t\t# aileron deflection angle\n", dAileron);
  std::fprintf(file, "%d\t\t\t# airspeed type: 0-TAS, 1-CAS\n", iAirspeedType);
  std::fprintf(file, "%d\t\t\t# aero data set (0,1)\n", iAeroSet);
  std::fprintf(file, "%d\t\t\t# LQR flag (0,1)\n", iLqr);
  std::fprintf(file, "%d %d %d\t\t\t# Pilot in the loop (H,A,V)\n", iPilot[0], iPilot[1], iPilot[2]);
  std::fprintf(file, "%d %d %d\t\t\t# SAS in the loop (H,A,V)\n", iSas[0], iSas[1], iSas[2]);
  std::fprintf(file, "%d %d %d\t\t\t# actuators in the loop (H,A,V)\n", iActuator[0], iActuator[1],
               iActuator[2]);
  std::fprintf(file, "%s\t# output file\n", cOutput);
  const bool ok = std::fclose(file) == 0;
  return ok ? 0 : -1;
}
