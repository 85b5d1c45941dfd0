#include "aircraft_data/thrust_data.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/value_sets.h"
#include "foundation/interpolation.h"
#include "foundation/paths.h"
#include "foundation/text_io.h"
#include "foundation/text_numbers.h"

namespace {

// The engine set picks both thrust arguments from its vector of the flight
// variables 0..3 (Mach, airspeed, density, altitude).
static_assert(value_sets::kThrustCode.first == FV_MACH && value_sets::kThrustCode.last == FV_ALT,
              "the thrust codes are those of the engine set's vector");

// Held inside the Mach / airspeed grid, extrapolated in density / altitude.
constexpr int kThrustExtrX = 0;
constexpr int kThrustExtrY = 1;
constexpr int kThrustOrder = 1;

// Degree that an engine-model table carries.
constexpr int kEngineModelDegree = 3;

}  // namespace

THRUST_DATA::~THRUST_DATA() = default;

double THRUST_DATA::Value(double x, double y) {
  if (iDim == 0 || !dTab_Val) return 0.0;
  const double thrust = iDim != 2 ? TAB_DATA::Value(x, y)
                                  : interp_2d(dTab_X, dTab_Y, dTab_Val, NX, NY, x, y, kThrustExtrX, kThrustExtrY,
                                              kThrustOrder, kThrustOrder);
  // Extrapolated beyond the last altitude or density the table's slope would
  // go below zero: an engine gives nothing rather than a negative maximum.
  // (A NaN argument still answers NaN, so that it shows.)
  return thrust < 0.0 ? 0.0 : thrust;
}

int THRUST_DATA::Read(const char* path, double scale) {
  // The file is read into a table of its own: a refused file leaves this
  // one, and every curve drawn from it, as it was.
  THRUST_DATA fresh;
  if (fresh.ReadFresh(path, scale) != 0) return -1;
  Copy(fresh);
  iDegree = fresh.iDegree;
  iDataOK = 1;
  return 0;
}

int THRUST_DATA::ReadFresh(const char* path, double scale) {
  const char* name = path ? path : "";
  FILE* f = fopen_data_file(name);
  if (!f) {
    const int error = errno;
    if (error == EINVAL) {
      fprintf(stderr, "THRUST_DATA: %s is not a regular file\n", name);
      note_data_refusal(std::string(name) + ": not a regular file");
    } else {
      fprintf(stderr, "Can not open %s file\n", name);
      note_data_refusal(std::string(name) +
                        (error == ENOENT ? std::string(": missing") : std::string(": cannot be opened: ") + strerror(error)));
    }
    fflush(stderr);
    iDataOK = 0;
    return -1;
  }
  fprintf(stderr, "THRUST_DATA: File %s succesfully opened ( read mode )\n", name);
  // The degree line: a whole number of its range, ending with its line.
  const int converted = scan_values(f, "%d", &iDegree);
  BODY_FAULT fault;
  int result = -1;
  if (converted < 1 || *scan_number_fault()) {
    fault.field = "degree";
    fault.number_fault = *scan_number_fault() ? std::string(scan_number_fault())
                                              : converted < 0 ? "missing: the file ends before it" : "missing";
    fault.line = fault_line(f);
  } else if (!value_sets::in_set(value_sets::kThrustDegree, iDegree)) {
    fault.field = "degree";
    fault.number_fault = std::to_string(iDegree) + " is not " + value_sets::set_text(value_sets::kThrustDegree);
    fault.line = last_line_number(f);
  } else {
    // The engine set picks both arguments from its vector of codes 0..3.
    result = ReadBodyReporting(f, scale, &fault, value_sets::kThrustCode, true);
  }
  if (result == -1) {
    ReportBodyFault(name, fault);
  } else if (fault.ended_before_table) {
    // No dimension line after the degree: the table that is due is not there.
    fprintf(stderr, "Wrong data file %s (the file ends before its table)\n", name);
    note_data_refusal(std::string(name) + ": " + EndedText(fault.line) +
                      " (a thrust table of dimension 2 is due after the degree line)");
    result = -1;
  } else if (iDim != 2) {
    fprintf(stderr, "Wrong data file %s (iDim = %d)\n", name, fault.dim);
    note_data_refusal(std::string(name) + ": a table of dimension " + std::to_string(fault.dim) +
                      ", a thrust table has 2");
    result = -1;
  }
  fclose(f);
  if (result != 0) DeleteTabs();
  iDataOK = result == 0 ? 1 : 0;
  return result;
}

int THRUST_DATA::ReadFromDir(const char* folder, const char* file, double scale) {
  const std::string path = std::string(folder ? folder : "") + (file ? file : "");
  return Read(path.c_str(), scale);
}

bool THRUST_DATA::Write(const char* folder, const char* file, std::string* why) {
  const std::string path = std::string(folder ? folder : "") + (file ? file : "");
  bool opened = false;
  const std::string reason = save_file_whole(path.c_str(), [&](FILE* f) {
    opened = true;
    fprintf(stderr, "THRUST_DATA: File %s succesfully opened ( write mode )\n", path.c_str());
    fprintf(f, "#\n# Thrust data\n#\n");
    fprintf(f, "\t%d\t# degree of function for thrust[%%] versus rate[%%]\n", iDegree);
    fprintf(f, "#\n# characteristic of thrust[N]\n#\n");
    WriteBody(f);
  });
  if (reason.empty()) return true;
  if (opened) {
    fprintf(stderr, "Can not write %s file: %s\n", path.c_str(), reason.c_str());
  } else {
    fprintf(stderr, "Can not open %s file for writing\n", path.c_str());
  }
  fflush(stderr);
  if (why) *why = path + ": " + reason;
  return false;
}

void THRUST_DATA::SetTable(int nx, int ny, const double* x, const double* y, const double* val) {
  const int par[3] = {FV_MACH, FV_ALT, FV_NONE};
  Set(2, par, val, 1.0, x, nx, y, ny, nullptr, 0);
  iDegree = kEngineModelDegree;
}
