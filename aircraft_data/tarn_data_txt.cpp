// The aircraft text data folder: "controls.cfg", "landing_gear.cfg",
// "gmas.cfg", the power-unit file and its thrust file, and the whole-folder
// read and write. The aerodynamic set files are in aero_set_files.cpp.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "aircraft_data/tarn_data.h"

#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/tarn_data_text_io.h"
#include "aircraft_data/value_sets.h"
#include "foundation/first_fault.h"
#include "foundation/memfun.h"
#include "foundation/paths.h"
#include "foundation/platform/files.h"
#include "foundation/text_io.h"
#include "foundation/text_io_locale.h"
#include "foundation/text_numbers.h"

namespace {

static_assert(value_sets::kEngineCount.last == AIRPLANE_DATA::kMaxEngines, "one engine limit");

constexpr int kMassValues = 10;    // values of a mass-element line
constexpr int kEngineValues = 11;  // values of an engine line
constexpr int kNameLineSize = 256; // thrust file name line

const char kDefaultThrustFile[] = "thrust.cfg";

// Each value line is read as the scanf family reads it (scan_values_lf,
// read_values_lf): its values may run over several lines and end with their
// line; one short of its values, or followed by another number on its last
// line, makes the file a wrong data file.
using tarn_text::line_complete;

// A value that is a number but not finite or beyond the data bound is
// refused at its own line, named as the file names it: the line's field,
// the value's place on the line (from 1, in the file's order) and its name.
bool values_usable(FILE* f, const std::string& path, const std::string& field,
                   const std::vector<std::pair<const char*, double>>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (data_value_ok(values[i].second)) continue;
    const int line = value_line(f, static_cast<int>(i));
    const std::string why = field + ": value " + std::to_string(i + 1) + " (" + values[i].first + ") is " +
                            FIRST_FAULT::Number(values[i].second) + ": not a finite number within the data bound";
    fprintf(stderr, "Wrong data file %s (line %d): %s\n", path.c_str(), line, why.c_str());
    note_data_refusal(path + ": line " + std::to_string(line) + ": " + why);
    return false;
  }
  return true;
}

// A lag, delay or lead time of the controls (control_time_fault): refused
// at its line otherwise, named as the file names it.
bool time_usable(FILE* f, const std::string& path, const std::string& field, int index, const char* name,
                 double seconds, CONTROL_TIME kind = LAG_TIME) {
  const char* fault = control_time_fault(seconds, kind);
  if (!fault) return true;
  const int line = value_line(f, index);
  const std::string why = field + ": value " + std::to_string(index + 1) + " (" + name + ") is " +
                          FIRST_FAULT::Number(seconds) + ": " + fault;
  fprintf(stderr, "Wrong data file %s (line %d): %s\n", path.c_str(), line, why.c_str());
  note_data_refusal(path + ": line " + std::to_string(line) + ": " + why);
  return false;
}

// field names the line in a refusal, names its values.
bool read_gearing(FILE* f, const std::string& path, double* a, double* b, const std::string& field,
                  const char* name_a, const char* name_b) {
  return line_complete(f, path, scan_values_lf(f, "%lf %lf", a, b), 2, field.c_str()) &&
         values_usable(f, path, field, {{name_a, *a}, {name_b, *b}});
}

bool read_triple(FILE* f, const std::string& path, double* a, double* b, double* c, const std::string& field,
                 const char* name_a, const char* name_b, const char* name_c) {
  return line_complete(f, path, scan_values_lf(f, "%lf %lf %lf", a, b, c), 3, field.c_str()) &&
         values_usable(f, path, field, {{name_a, *a}, {name_b, *b}, {name_c, *c}});
}

// One pilot-model line: eight values, named as the file's comment names
// them.
bool read_pilot_axis(FILE* f, const std::string& path, PILOT_MODEL_AXIS& p, const char* axis) {
  const std::string field = std::string(axis) + " pilot model";
  return line_complete(f, path,
                       scan_values_lf(f, "%lf %lf %lf %lf %lf %lf %lf %lf", &p.TD, &p.Tau_1, &p.K_2,
                                        &p.Tau_2, &p.Tau_3, &p.Omega, &p.Zeta, &p.W),
                       8, field.c_str()) &&
         values_usable(f, path, field,
                       {{"T", p.TD}, {"tau_1", p.Tau_1}, {"K", p.K_2}, {"tau_2", p.Tau_2}, {"tau_3", p.Tau_3},
                        {"om", p.Omega}, {"zeta", p.Zeta}, {"W", p.W}}) &&
         time_usable(f, path, field, 0, "T", p.TD) && time_usable(f, path, field, 1, "tau_1", p.Tau_1) &&
         time_usable(f, path, field, 3, "tau_2", p.Tau_2) &&
         time_usable(f, path, field, 4, "tau_3", p.Tau_3, LEAD_TIME);
}

// A row of n values read with read_values_lf, each named.
bool row_usable(FILE* f, const std::string& path, const std::string& field, const double* v,
                const char* const* names, int n) {
  std::vector<std::pair<const char*, double>> values;
  for (int i = 0; i < n; ++i) values.push_back({names[i], v[i]});
  return values_usable(f, path, field, values);
}

const char* const kMassNames[kMassValues] = {"M", "x", "y", "z", "Ix", "Iy", "Iz", "Ixy", "Ixz", "Iyz"};
const char* const kEngineNames[kEngineValues] = {"x",   "y",      "z",      "alfa",  "beta", "Ix1",
                                                 "Ix2", "Om1max", "Om2max", "T1max", "T2max"};

// Longest name line read whole; a name longer than its field is refused
// with its length, never cut (a cut name could read another file).
constexpr size_t kLongestNameLine = 4096;
// Characters of a refused name that a refusal shows.
constexpr size_t kShownName = 60;

// A name as a refusal shows it: each zero byte as \0, cut after
// kShownName characters.
std::string shown_name(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size() && i < kShownName; ++i) shown += text[i] == '\0' ? std::string("\\0") : std::string(1, text[i]);
  if (text.size() > kShownName) shown += "...";
  return shown;
}

// A value line's field as the "ends before" refusal names it: without the
// colon some fields end with.
std::string field_text(const char* field) {
  std::string text = field ? field : "";
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  return text;
}

// The three surfaces in file order, as the refusals name them.
const char* const kSurfaces[3] = {"elevator", "ailerons", "rudder"};

// A count line: one integer (field names it in a refusal).
bool read_count(FILE* f, const std::string& path, int* n, const char* field) {
  return line_complete(f, path, scan_values_lf(f, "%d", n), 1, field);
}

// A count or code outside its set refuses its file: the message on the
// error stream and the reason for the load, with the line just read, the
// field and the number.
bool in_set(FILE* f, const std::string& path, const char* field, int n, const VALUE_SET& set) {
  if (value_sets::in_set(set, n)) return true;
  const int line = last_line_number(f);
  fprintf(stderr, "Wrong data file %s (line %d): %s %d is not %s\n", path.c_str(), line, field, n, set.text);
  note_data_refusal(path + ": line " + std::to_string(line) + ": " +
                    value_sets::outside_set(field, std::to_string(n), set));
  return false;
}

// A count outside its range: as in_set, with the line the data files have
// always had for it on the error stream.
bool count_in_range(FILE* f, const std::string& path, const char* field, const char* what, int n,
                    const VALUE_SET& set) {
  if (value_sets::in_set(set, n)) return true;
  fprintf(stderr, "Wrong number of %s (should be %lld-%lld): %d \n", what, static_cast<long long>(set.first),
          static_cast<long long>(set.last), n);
  return in_set(f, path, field, n, set);
}

// The line a stream has just finished, as last_line_number gives it, for
// successive positions of one read: each byte is counted once, where
// last_line_number reads from the start of the file every time.
class LINE_COUNTER {
 public:
  explicit LINE_COUNTER(FILE* f) : f_(f) {}
  int Last() {
    const long position = ftell(f_);
    if (position < counted_ || fseek(f_, counted_, SEEK_SET) != 0) return last_line_number(f_);
    for (; counted_ < position; ++counted_) {
      const int c = fgetc(f_);
      if (c == EOF) break;
      if (c == '\n') ++ends_;
      last_ = c;
    }
    fseek(f_, position, SEEK_SET);
    return ends_ + (last_ != '\n' && counted_ > 0 ? 1 : 0);
  }

 private:
  FILE* f_;
  long counted_ = 0;  // bytes counted from the start
  int ends_ = 0;      // line ends among them
  int last_ = EOF;    // the last byte counted
};

void write_pilot_axis(FILE* f, const PILOT_MODEL_AXIS& p, const char* axis) {
  fprintf(f, "%6.3f\t%6.3f\t%6.3f\t%6.3f\t%6.3f\t%6.3f\t%6.3f\t%6.3f\t# %s\n", p.TD, p.Tau_1, p.K_2,
          p.Tau_2, p.Tau_3, p.Omega, p.Zeta, p.W, axis);
}

// The block flag's verdict for the writers: 1 write, 0 skip, else refuse.
void refuse_block(const char* block, int flag) {
  fprintf(stderr, "Can not write %s data. Read flag = %d\n", block, flag);
}

}  // namespace

// ------------------------------------------------------------ shared helpers

namespace tarn_text {

const char kMissing[] = "missing";

FILE* open_read(const std::string& path, std::string* why, bool optional) {
  FILE* f = fopen_data_file(path.c_str());
  const int error = errno;
  if (!f && error == EINVAL) {
    fprintf(stderr, "TARN_DATA: %s is not a regular file\n", path.c_str());
    if (why) *why = "not a regular file";
    return nullptr;
  }
  if (!f) {
    const bool absent = error == ENOENT || error == ENOTDIR;
    if (!absent || !optional) fprintf(stderr, "TARN_DATA: Can not open %s file\n", path.c_str());
    if (why) *why = absent ? kMissing : std::string("cannot be opened (") + strerror(error) + ")";
    return nullptr;
  }
  fprintf(stderr, "TARN_DATA: File %s succesfully opened ( read mode )\n", path.c_str());
  return f;
}

bool write_file(const std::string& path, const std::function<void(FILE*)>& body, std::string* why,
                bool short_failure) {
  bool opened = false;
  const std::string reason = save_file_whole(path.c_str(), [&](FILE* f) {
    opened = true;
    fprintf(stderr, "  File %s succesfully opened ( write mode )\n", path.c_str());
    body(f);
  });
  if (reason.empty()) return true;
  if (opened) {
    fprintf(stderr, "Can not write %s file: %s\n", path.c_str(), reason.c_str());
  } else {
    fprintf(stderr, short_failure ? "Can not open %s file\n" : "Can not open %s file for writing\n", path.c_str());
  }
  if (why) *why = path + ": " + reason;
  return false;
}

bool line_complete(FILE* f, const std::string& path, int converted, int expected, const char* field) {
  if (own_line_complete(f, path.c_str(), converted, expected)) return true;
  // Lines that end in a lone CR read as one line: that is the fault,
  // whatever the values of the run-together line gave.
  const std::string lone_cr = lone_cr_fault(f, path);
  if (!lone_cr.empty()) {
    note_data_refusal(lone_cr);
    return false;
  }
  const std::string line = std::to_string(fault_line(f));
  if (*scan_number_fault()) {
    note_data_refusal(path + ": line " + line + ": " + (field && *field ? std::string(field) + " " : "") +
                      scan_number_fault());
  } else if (converted < 0) {
    // The file ends where this line is due: named with the file's last line.
    const int last = last_line_number(f);
    const std::string values = std::to_string(expected) + (expected == 1 ? " value" : " values");
    const std::string due = field_text(field).empty() ? "its next value line (" + values + ")"
                                                      : "its " + field_text(field) + " line (" + values + ")";
    note_data_refusal(last > 0 ? path + ": line " + std::to_string(last) + ": the file ends after this line, before " + due
                               : path + ": the file holds no line: " + due + " is due first");
  } else if (converted == 0) {
    note_data_refusal(path + ": not a number at line " + line);
  } else {
    note_data_refusal(path + ": line " + line + " holds " + std::to_string(converted) + " of its " +
                      std::to_string(expected) + " values");
  }
  return false;
}

std::string lone_cr_fault(FILE* f, const std::string& path) {
  const long position = ftell(f);
  if (position < 0 || fseek(f, 0, SEEK_SET) != 0) return std::string();
  // The stream gives a CR LF pair as LF: a CR that is not followed by LF
  // ends a line on its own.
  int line = 1;
  int previous = EOF;
  int found = 0;
  for (long i = 0; i <= position; ++i) {
    const int c = fgetc(f);
    if (previous == '\r' && c != '\n') {
      found = line;
      break;
    }
    if (c == EOF) break;
    if (c == '\n') ++line;
    previous = c;
  }
  clearerr(f);
  fseek(f, position, SEEK_SET);
  if (found == 0) return std::string();
  return path + ": line " + std::to_string(found) +
         " ends in a lone carriage return (CR): the lines of a data folder file end in LF or CR LF, so its "
         "lines run together";
}

NAME_LINE read_name_line(FILE* f, const std::string& path, std::string* name, size_t limit, const char* what) {
  name->clear();
  skip_comments_lf(f);
  int c = fgetc(f);
  if (c == EOF) return NAME_LINE::Ended;
  std::string line;
  bool longer = false;
  for (; c != EOF && c != '\n'; c = fgetc(f)) {
    if (line.size() <= kLongestNameLine) {
      line += static_cast<char>(c);
    } else {
      longer = true;
    }
  }
  size_t begin = 0, end = line.size();
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  line = line.substr(begin, end - begin);
  const int at = last_line_number(f);
  auto refuse = [&](const std::string& reason) {
    fprintf(stderr, "Wrong data file %s (line %d): %s\n", path.c_str(), at, reason.c_str());
    note_data_refusal(reason.compare(0, path.size(), path) == 0 ? reason
                                                                  : path + ": line " + std::to_string(at) + ": " + reason);
    return NAME_LINE::Refused;
  };
  if (line.find('\r') != std::string::npos) {
    const std::string lone_cr = lone_cr_fault(f, path);
    if (!lone_cr.empty()) return refuse(lone_cr);
  }
  if (line.find('\0') != std::string::npos)
    return refuse(std::string(what) + " " + shown_name(line) + " holds a zero byte: a name is taken whole or not at all");
  if (longer || line.size() > limit) {
    const std::string said = longer || line.size() > kLongestNameLine ? "more than " + std::to_string(kLongestNameLine)
                                                                     : std::to_string(line.size());
    return refuse(std::string(what) + " is " + said + " bytes long; at most " + std::to_string(limit) +
                  " bytes are taken");
  }
  *name = line;
  return NAME_LINE::Read;
}

std::string folder_of(const char* path) {
  if (!path) return std::string();
  std::vector<char> copy(path, path + strlen(path) + 1);
  const int n = path_dir_length(copy.data());
  return std::string(copy.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

bool remove_data_file(const std::string& path) {
  std::string name = path;
  struct stat info;
  if (lstat(name.c_str(), &info) != 0) {
    std::string match;
    if (!platform_match_case(path.c_str(), &match) || lstat(match.c_str(), &info) != 0) return false;
    name = match;
  }
  if (!S_ISREG(info.st_mode)) return false;
  if (unlink(name.c_str()) != 0) {
    fprintf(stderr, "TARN_DATA: %s could not be removed: %s\n", name.c_str(), strerror(errno));
    return false;
  }
  fprintf(stderr, "TARN_DATA: %s removed (no part of the aircraft written)\n", name.c_str());
  return true;
}

bool same_folder(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat sa, sb;
  if (platform_stat(a.c_str(), &sa) == 0 && platform_stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  auto trimmed = [](std::string t) {
    while (t.size() > 1 && (t.back() == '/' || t.back() == '\\')) t.pop_back();
    return t;
  };
  return trimmed(a) == trimmed(b);
}

}  // namespace tarn_text

using tarn_text::open_read;
using tarn_text::write_file;

// ------------------------------------------------------------ reading

int TARN_DATA::ReadTxt(const char* folder) {
  Clear();
  if (!folder || strlen(folder) >= sizeof cDataDir) {
    // A cut folder name would read another folder's files.
    fprintf(stderr, "TARN_DATA: Folder name too long (at most %d bytes): %s\n",
            kDataDirSize - 1, folder ? folder : "(null)");
    cDataDir[0] = '\0';
    iReadControl = iReadLandGear = iReadGeoMass = iReadPower = iReadAero = 0;
    Airplane.iAero2 = 0;
    iDataComplete = 0;
    return -1;
  }
  copy_bounded(cDataDir, folder, sizeof cDataDir);
  clear_data_refusal();
  sLoadNotes.clear();
  sAero2Refusal.clear();
  Places = AIRCRAFT_PLACES();

  // A "folder" that is a file: the system's reason, not a missing file
  // inside it. (A folder that is not there at all is left to the files,
  // which may still be found under another case.)
  struct stat info;
  const bool is_file = stat(folder, &info) == 0 ? !S_ISDIR(info.st_mode) : errno == ENOTDIR;
  if (is_file) {
    sLoadError = std::string(folder) + ": cannot be used as the data folder (" + strerror(ENOTDIR) + ")";
    fprintf(stderr, "TARN_DATA: %s\n", sLoadError.c_str());
    iReadControl = iReadLandGear = iReadGeoMass = iReadPower = iReadAero = 0;
    Airplane.iAero2 = 0;
    iDataComplete = 0;
    return -1;
  }

  // A missing "controls.cfg" or "landing_gear.cfg" gives the documented
  // defaults (and a note); a file that is there but cannot be used refuses
  // the aircraft.
  const int controls = ReadControls();
  iReadControl = controls == 0 ? 1 : 0;
  const int gear = ReadLandGear();
  iReadLandGear = gear == 0 ? 1 : 0;
  iReadGeoMass = ReadGeoMass() == 0 ? 1 : 0;
  iReadPower = ReadPower() == 0 ? 1 : 0;
  const int set1 = ReadAero(1);
  ReadSecondAeroSet();  // sets iAero2; a second set that cannot be read leaves the first
  iReadAero = set1 == 0 ? 1 : 0;

  sLoadError.clear();
  const bool controls_usable = controls != kControlsRefused;
  if (controls_usable && gear == 0 && iReadPower == 1 && set1 == 0 && iReadGeoMass == 1) {
    // A fault names the file it lies in (the mass elements their lines).
    const std::string dir(folder);
    Places.geomass = dir + "gmas.cfg";
    Places.controls = dir + "controls.cfg";
    Places.power = Airplane.cPowerFile;
    Places.thrust = Airplane.cThrustFile;
    Places.gear = dir + "landing_gear.cfg";
    Places.aero[0] = dir + "aero.cfg";
    Places.aero[1] = dir + "aero2.cfg";
    if (Airplane.iAero2 == 1) {
      // A second set that cannot be used leaves the aircraft its first.
      const std::string second = aero_set_fault(Airplane.Aero[1], 1, Places.aero[1]);
      if (!second.empty()) {
        Airplane.iAero2 = 0;
        sAero2Refusal = second;
        fprintf(stderr, "TARN_DATA: the second aerodynamic set cannot be used (%s); the aircraft keeps its first set only\n",
                second.c_str());
      }
    }
    const std::string fault = aircraft_fault(Airplane, Places);
    if (fault.empty()) {
      ApplyInterpOptions();
      iDataComplete = 1;
      return 0;
    }
    sLoadError = fault;
    fprintf(stderr, "TARN_DATA: %s\n", sLoadError.c_str());
  } else {
    std::string blocks;
    auto add = [&blocks](const char* block) { blocks += std::string(blocks.empty() ? "" : ", ") + block; };
    if (!controls_usable) add("controls.cfg");
    if (gear != 0) add("landing_gear.cfg");
    if (iReadGeoMass != 1) add("gmas.cfg");
    if (iReadPower != 1) add("power.cfg (or its thrust file)");
    if (set1 != 0) add("the first aerodynamic set (aero.cfg and its tables)");
    sLoadError = std::string(folder) + ": " + blocks + " cannot be used";
    if (!data_refusal().empty()) sLoadError += " (first refusal: " + data_refusal() + ")";
    fprintf(stderr, "TARN_DATA: %s\n", sLoadError.c_str());
  }
  iDataComplete = 0;
  return -1;
}

int TARN_DATA::ReadControls() {
  AIRPLANE_DATA& a = Airplane;
  const std::string path = std::string(cDataDir) + "controls.cfg";
  std::string why;
  FILE* f = open_read(path, &why);
  if (!f && why != tarn_text::kMissing) {
    note_data_refusal(path + ": " + why);
    return kControlsRefused;
  }
  if (!f) {
    // No file: the documented defaults; the regulator file stays.
    fprintf(stderr, "TARN_DATA: Default control values will be set\n");
    SetControlDefaults();
    SetSasDefaults();
    SetActuatorDefaults();
    SetPilotDefaults();
    sLoadNotes.push_back(path + " is missing: the default control values are used");
    return kControlsDefaults;
  }
  // Read aside: a refused file leaves the values as they were.
  CONTROL_GEARING surfaces[3] = {a.Elevator, a.Ailerons, a.Rudder};
  FCS_PARAMS fcs = a.FCS;
  bool ok = true;
  for (int k = 0; k < 3; ++k)
    ok = ok && read_gearing(f, path, &surfaces[k].A, &surfaces[k].B, std::string(kSurfaces[k]) + " gearing (A B)",
                            "A", "B");
  for (int k = 0; k < 3; ++k) {
    const std::string field = std::string(kSurfaces[k]) + " delay and sine correction";
    ok = ok && read_gearing(f, path, &surfaces[k].Delay, &surfaces[k].SinCorr, field, "delay", "sine correction") &&
         time_usable(f, path, field, 0, "delay", surfaces[k].Delay, DELAY_TIME);
  }

  SAS_PARAMS& sas = fcs.SAS;
  const struct {
    double *k, *tau, *range;
    const char *field, *k_name, *tau_name, *range_name;
  } sas_lines[3] = {{&sas.K_q, &sas.Tau_q, &sas.Range_E, "SAS elevator (K_q Tau_q Range_E)", "K_q", "Tau_q", "Range_E"},
                    {&sas.K_p, &sas.Tau_p, &sas.Range_A, "SAS ailerons (K_p Tau_p Range_A)", "K_p", "Tau_p", "Range_A"},
                    {&sas.K_r, &sas.Tau_r, &sas.Range_R, "SAS rudder (K_r Tau_r Range_R)", "K_r", "Tau_r", "Range_R"}};
  for (const auto& l : sas_lines) {
    ok = ok && read_triple(f, path, l.k, l.tau, l.range, l.field, l.k_name, l.tau_name, l.range_name) &&
         time_usable(f, path, l.field, 1, l.tau_name, *l.tau);
  }

  ACTUATOR_PARAMS& act = fcs.Actuator;
  const struct {
    double *k, *tau;
    const char *field, *k_name, *tau_name;
  } actuator_lines[3] = {{&act.K_e, &act.Tau_e, "elevator actuator (K_e Tau_e)", "K_e", "Tau_e"},
                         {&act.K_a, &act.Tau_a, "ailerons actuator (K_a Tau_a)", "K_a", "Tau_a"},
                         {&act.K_r, &act.Tau_r, "rudder actuator (K_r Tau_r)", "K_r", "Tau_r"}};
  for (const auto& l : actuator_lines) {
    ok = ok && read_gearing(f, path, l.k, l.tau, l.field, l.k_name, l.tau_name) &&
         time_usable(f, path, l.field, 1, l.tau_name, *l.tau);
  }

  ok = ok && read_pilot_axis(f, path, fcs.Pilot.Pitch, "pitch");
  ok = ok && read_pilot_axis(f, path, fcs.Pilot.Roll, "roll");
  ok = ok && read_pilot_axis(f, path, fcs.Pilot.Yaw, "yaw");

  // A file that ends before the gain file name line leaves the name empty
  // (as an empty line does), with a note.
  std::string gains;
  tarn_text::NAME_LINE gains_line = tarn_text::NAME_LINE::Read;
  if (ok) {
    gains_line = tarn_text::read_name_line(f, path, &gains, sizeof fcs.LQR_Martix - 1, "the LQR gain file name");
    ok = gains_line != tarn_text::NAME_LINE::Refused;
  }
  const int last_line = ok ? last_line_number(f) : 0;
  fclose(f);
  if (ok) copy_bounded(fcs.LQR_Martix, gains.c_str(), sizeof fcs.LQR_Martix);
  if (ok && gains_line == tarn_text::NAME_LINE::Ended) {
    const std::string note = path + ": line " + std::to_string(last_line) +
                             ": the file ends before its LQR gain file name line: the gain file name is empty";
    fprintf(stderr, "TARN_DATA: %s\n", note.c_str());
    sLoadNotes.push_back(note);
  }
  if (!ok) {
    fprintf(stderr, "TARN_DATA: %s is refused; the control values are not changed\n", path.c_str());
    return kControlsRefused;
  }
  a.Elevator = surfaces[0];
  a.Ailerons = surfaces[1];
  a.Rudder = surfaces[2];
  a.FCS = fcs;
  return 0;
}

int TARN_DATA::ReadLandGear() {
  AIRPLANE_DATA& a = Airplane;
  const std::string path = std::string(cDataDir) + "landing_gear.cfg";
  std::string why;
  FILE* f = open_read(path, &why);
  if (!f) {
    delete_tab(a.Wheels, "Root.LandGear.Wheels");
    a.NWheels = 0;
    if (why != tarn_text::kMissing) {
      note_data_refusal(path + ": " + why);
      return -1;
    }
    fprintf(stderr, "Dafault (%d) number of wheels will be set\n", 0);
    sLoadNotes.push_back(path + " is missing: the aircraft has no wheels");
    return 0;
  }
  int n = 0;
  const bool counted = read_count(f, path, &n, "number of wheels");
  delete_tab(a.Wheels, "Root.LandGear.Wheels");
  a.NWheels = 0;
  if (!counted || !count_in_range(f, path, "number of wheels", "wheels", n, value_sets::kWheelCount)) {
    fclose(f);
    return -1;
  }
  if (n == 0) {
    fclose(f);
    return 0;
  }
  a.Wheels = new WHEEL_DATA[n]();
  a.NWheels = n;
  bool ok = true;
  for (int i = 0; i < n && ok; ++i) {
    WHEEL_DATA& w = a.Wheels[i];
    ok = read_triple(f, path, &w.x, &w.y, &w.z, "wheel " + std::to_string(i + 1) + " position (x y z)", "x", "y",
                     "z");
  }
  for (int i = 0; i < n && ok; ++i) {
    ok = read_gearing(f, path, &a.Wheels[i].Stiffness, &a.Wheels[i].Damping,
                      "wheel " + std::to_string(i + 1) + " stiffness and damping", "stiffness", "damping");
  }
  for (int i = 0; i < n && ok; ++i) {
    const std::string wheel = "wheel " + std::to_string(i + 1);
    const std::string field = wheel + " type and brake:";
    WHEEL_DATA& w = a.Wheels[i];
    ok = line_complete(f, path, scan_values_lf(f, "%d %d", &w.Type, &w.Brake), 2, field.c_str()) &&
         in_set(f, path, (wheel + " type").c_str(), w.Type, value_sets::kWheelType) &&
         in_set(f, path, (wheel + " brake").c_str(), w.Brake, value_sets::kBrake);
  }
  for (int i = 0; i < n && ok; ++i) {
    WHEEL_DATA& w = a.Wheels[i];
    const std::string field = "wheel " + std::to_string(i + 1) + " friction, run drag and brake force";
    ok = line_complete(f, path,
                       scan_values_lf(f, "%lf %lf %lf %lf", &w.FrictLong, &w.FrictLat, &w.MaxRunDrag,
                                        &w.MaxBrakeForce),
                       4, field.c_str()) &&
         values_usable(f, path, field,
                       {{"friction longitudinal", w.FrictLong}, {"friction lateral", w.FrictLat},
                        {"max. run drag", w.MaxRunDrag}, {"max. brake force", w.MaxBrakeForce}});
  }
  fclose(f);
  if (!ok) {
    // A refused file leaves no half-read wheels behind.
    delete_tab(a.Wheels, "Root.LandGear.Wheels");
    a.NWheels = 0;
    return -1;
  }
  return 0;
}

int TARN_DATA::ReadGeoMass() {
  AIRPLANE_DATA& a = Airplane;
  const std::string path = std::string(cDataDir) + "gmas.cfg";
  std::string why;
  FILE* f = open_read(path, &why);
  if (!f) {
    note_data_refusal(path + ": " + why);
    return -1;
  }

  int n = 0;
  if (!read_triple(f, path, &a.PilotEye.X, &a.PilotEye.Y, &a.PilotEye.Z, "pilot eye (X Y Z)", "X", "Y", "Z") ||
      !read_count(f, path, &n, "number of elements")) {
    fclose(f);
    return -1;
  }
  delete_tab(a.Masses, "Root.Geomass.Masses.Elements");
  if (!count_in_range(f, path, "number of elements", "mass elements", n, value_sets::kMassElementCount)) {
    a.NConfig = 0;
    fclose(f);
    return -1;
  }
  a.NConfig = n;
  a.Masses = new MASS_ELEMENT[n]();
  Places.masses.clear();
  LINE_COUNTER lines(f);
  for (int i = 0; i < n; ++i) {
    double v[kMassValues] = {};
    const std::string field = "mass element " + std::to_string(i + 1);
    if (!line_complete(f, path, read_values_lf(f, v, kMassValues, 1.0), kMassValues, field.c_str()) ||
        !row_usable(f, path, field, v, kMassNames, kMassValues)) {
      fclose(f);
      return -1;
    }
    a.Masses[i] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
    Places.masses.push_back(path + ": line " + std::to_string(lines.Last()));
  }

  int points = 0;
  if (!read_count(f, path, &points, "number of control points")) {
    fclose(f);
    return -1;
  }
  delete_tab(a.CollPoints, "Root.Geomass.Coll.Points");
  if (!count_in_range(f, path, "number of control points", "collision points", points,
                      value_sets::kCollPointCount)) {
    a.NPts = 0;
    fclose(f);
    return -1;
  }
  a.NPts = points;
  if (points > 0) {
    a.CollPoints = new COLL_POINT[points]();
    for (int i = 0; i < points; ++i) {
      COLL_POINT& p = a.CollPoints[i];
      if (!read_triple(f, path, &p.x, &p.y, &p.z, "collision point " + std::to_string(i + 1) + " (x y z)", "x", "y",
                       "z")) {
        fclose(f);
        return -1;
      }
    }
  }

  // The grid block may be left out: the default grid, with a note. Any
  // flag other than 0 names the grid file on the next line; a file that
  // ends before that line takes the default grid too.
  auto default_grid = [&](const std::string& why) {
    const std::string note = path + why + ": the default grid (grid/grid.inp) is used";
    fprintf(stderr, "TARN_DATA: %s\n", note.c_str());
    sLoadNotes.push_back(note);
    a.iGrid = AIRPLANE_DATA::GRID_DEFAULT;
    a.cGrid[0] = '\0';
  };
  int grid_flag = 0;
  const int grid = scan_values_lf(f, "%d", &grid_flag);
  if (grid >= 0 && !line_complete(f, path, grid, 1, "grid file flag")) {
    a.iGrid = AIRPLANE_DATA::GRID_DEFAULT;
    fclose(f);
    return -1;
  }
  if (grid < 0) {
    default_grid(": line " + std::to_string(last_line_number(f)) + ": the file ends before its grid file flag");
    fclose(f);
    return 0;
  }
  const int flag_line = last_line_number(f);
  a.iGrid = grid_flag != 0 ? AIRPLANE_DATA::GRID_NAMED : AIRPLANE_DATA::GRID_DEFAULT;
  if (a.iGrid != 0) {
    std::string name;
    switch (tarn_text::read_name_line(f, path, &name, sizeof a.cGrid - 1, "the grid file name")) {
      case tarn_text::NAME_LINE::Refused:
        a.iGrid = AIRPLANE_DATA::GRID_DEFAULT;
        a.cGrid[0] = '\0';
        fclose(f);
        return -1;
      case tarn_text::NAME_LINE::Ended:
        default_grid(": line " + std::to_string(flag_line) + ": grid file flag " + std::to_string(grid_flag) +
                     " names a grid file, but the file ends before its name line");
        break;
      case tarn_text::NAME_LINE::Read:
        if (name.empty()) {
          default_grid(": line " + std::to_string(last_line_number(f)) + ": grid file flag " +
                       std::to_string(grid_flag) + " names a grid file, but its name line is blank");
          break;
        }
        copy_bounded(a.cGrid, name.c_str(), sizeof a.cGrid);
        break;
    }
  } else {
    a.cGrid[0] = '\0';
  }
  fclose(f);
  return 0;
}

int TARN_DATA::ReadPower() { return ReadPowerFile((std::string(cDataDir) + "power.cfg").c_str(), true); }

int TARN_DATA::ReadPowerFile(const char* path, bool missing_means_no_power) {
  AIRPLANE_DATA& a = Airplane;
  std::string why = tarn_text::kMissing;
  FILE* f = path ? open_read(path, &why) : nullptr;
  if (!f && path && missing_means_no_power && why == tarn_text::kMissing) {
    // A folder without its power file holds an aircraft without a power
    // unit (a glider): status 0, no engines, and a note of the default.
    fprintf(stderr, "Dafault (%d) power flag will be set\n", 0);
    a.Status = 0;
    a.NEng = 0;
    delete_tab(a.Engines, "Root.PowerUnit.Engines");
    a.cPowerFile[0] = '\0';
    a.cThrustFile[0] = '\0';
    sLoadNotes.push_back(std::string(path) + " is missing: the aircraft has no power unit");
    return 0;
  }
  if (f && strlen(path) >= sizeof a.cPowerFile) {
    // The path the aircraft keeps for its power file would be cut.
    const std::string why = std::string("the path is ") + std::to_string(strlen(path)) + " bytes long; at most " +
                            std::to_string(sizeof a.cPowerFile - 1) + " bytes are taken";
    fprintf(stderr, "TARN_DATA: %s: %s\n", path, why.c_str());
    note_data_refusal(std::string(path) + ": " + why);
    fclose(f);
    return -1;
  }
  if (!f) {
    // Without its power file a powered aircraft would fly as a glider: the
    // data say "no power unit" only with a status 0 file.
    fprintf(stderr, "TARN_DATA: power unit file %s cannot be read; the data are refused\n", path ? path : "");
    note_data_refusal(std::string(path ? path : "") + ": " + why);
    return -1;
  }
  // Everything is read aside first: a refused file (or thrust file) leaves
  // the aircraft exactly as it was.
  const std::string file(path);
  int status = 0;
  if (!read_count(f, file, &status, "power unit status")) {
    fclose(f);
    return -1;
  }
  const int status_line = last_line_number(f);
  if (!value_sets::in_set(value_sets::kPowerStatus, status)) {
    // An unknown status is no power unit: status 0, the rest not read.
    fprintf(stderr, "Wrong power unit flag (%d)\n", status);
    fprintf(stderr, "Dafault (%d) power flag will be set\n", 0);
    fclose(f);
    copy_bounded(a.cPowerFile, path, sizeof a.cPowerFile);
    a.Status = 0;
    a.NEng = 0;
    delete_tab(a.Engines, "Root.PowerUnit.Engines");
    sLoadNotes.push_back(file + ": line " + std::to_string(status_line) + ": power unit status " +
                         std::to_string(status) + " is not " + value_sets::set_text(value_sets::kPowerStatus) +
                         ": the aircraft has no power unit");
    return 0;
  }
  std::vector<ENGINE_DATA> engines;
  if (status == 1 || status == 2) {
    int n = 0;
    if (!read_count(f, file, &n, "number of engines")) {
      fclose(f);
      return -1;
    }
    if (!count_in_range(f, file, "number of engines", "engines", n, value_sets::kEngineCount)) {
      fclose(f);
      return -1;
    }
    for (int i = 0; i < n; ++i) {
      double v[kEngineValues] = {};
      const std::string field = "engine " + std::to_string(i + 1);
      if (!line_complete(f, file, read_values_lf(f, v, kEngineValues, 1.0), kEngineValues, field.c_str()) ||
          !row_usable(f, file, field, v, kEngineNames, kEngineValues)) {
        fclose(f);
        return -1;
      }
      engines.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]});
    }
    skip_comments_lf(f);
  }

  THRUST_DATA thrust;
  std::string thrust_path;
  if (status == 1) {
    std::string name_line;
    const tarn_text::NAME_LINE named =
        tarn_text::read_name_line(f, file, &name_line, kNameLineSize - 1, "the thrust file name");
    if (named == tarn_text::NAME_LINE::Ended) {
      // Status 1 names its thrust file: a file that ends before that line
      // cannot be read whole.
      const int last = last_line_number(f);
      const std::string why = "the file ends before its thrust file name line (power unit status 1 names one)";
      fprintf(stderr, "Wrong data file %s (line %d): %s\n", path, last, why.c_str());
      note_data_refusal(file + ": line " + std::to_string(last) + ": " + why);
    }
    const int name_at = last_line_number(f);
    fclose(f);
    f = nullptr;
    if (named != tarn_text::NAME_LINE::Read) return -1;
    char name[kNameLineSize] = {};
    copy_bounded(name, name_line.c_str(), sizeof name);
    // The thrust file lies beside the power file that names it, and only
    // there: a name that climbs out of that folder is refused.
    if (!is_name_inside_folder(name)) {
      fprintf(stderr, "TARN_DATA: Thrust file name \"%s\" in %s is not a file of its folder\n",
              name, path);
      note_data_refusal(std::string(path) + ": line " + std::to_string(name_at) + ": the thrust file name \"" + name +
                        "\" is " + (name[0] ? "outside the folder" : "empty"));
      return -1;
    }
    const std::string folder = tarn_text::folder_of(path);
    thrust_path = folder + name;
    if (thrust_path.size() >= sizeof a.cThrustFile) {
      // The path the aircraft keeps for the thrust file would be cut.
      const std::string why = "the thrust file path " + thrust_path + " is " + std::to_string(thrust_path.size()) +
                              " bytes long; at most " + std::to_string(sizeof a.cThrustFile - 1) + " bytes are taken";
      fprintf(stderr, "TARN_DATA: %s: %s\n", path, why.c_str());
      note_data_refusal(std::string(path) + ": " + why);
      return -1;
    }
    if (thrust.ReadFromDir(folder.c_str(), name, 1.0) != 0) return -1;
  }

  copy_bounded(a.cPowerFile, path, sizeof a.cPowerFile);
  a.Status = status;
  if (status == 0 || status == 1 || status == 2) {
    delete_tab(a.Engines, "Root.PowerUnit.Engines");
    a.NEng = static_cast<int>(engines.size());
    if (!engines.empty()) {
      a.Engines = new ENGINE_DATA[engines.size()];
      for (size_t i = 0; i < engines.size(); ++i) a.Engines[i] = engines[i];
    }
  }
  if (status == 1) {
    copy_bounded(a.cThrustFile, thrust_path.c_str(), sizeof a.cThrustFile);
    if (a.Thrust) {
      a.Thrust->Copy(thrust);
      a.Thrust->iDegree = thrust.iDegree;
    }
    return 0;
  }
  if (f) fclose(f);
  if (status == 0) return 0;
  // Status 2 (engines without thrust data) is not supported: the engines
  // stay read, the aircraft has no power unit.
  fprintf(stderr,
          "Planes with an engine without well known thrust characteristics are not supperted "
          "yet\n");
  a.Status = 0;
  fprintf(stderr, "Dafault (%d) power flag will be set\n", 0);
  sLoadNotes.push_back(file + ": line " + std::to_string(status_line) +
                       ": power unit status 2 (engines without thrust data) is not supported: the aircraft "
                       "has no power unit");
  return 0;
}

// ------------------------------------------------------------ writing

namespace {

// The configuration files by which the reader knows a text data folder.
const char* const kDataFolderFiles[] = {"controls.cfg", "landing_gear.cfg", "gmas.cfg",
                                        "power.cfg",    "aero.cfg",         "aero2.cfg"};
const char kDefaultGrid[] = "grid/grid.inp";

// Copies the file source over target whole (the old target stays unless
// the copy is complete). "" on success, else "<file>: <reason>".
std::string copy_whole(const std::string& source, const std::string& target) {
  FILE* in = platform_fopen(source.c_str(), "rb");
  if (!in) return source + ": " + strerror(errno);
  bool read_failed = false;
  const std::string why = save_file_whole(target.c_str(), [&](FILE* out) {
    char buffer[65536];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) fwrite(buffer, 1, n, out);
    read_failed = ferror(in) != 0;
  });
  fclose(in);
  if (!why.empty()) return target + ": " + why;
  if (read_failed) return source + ": the file could not be read";
  return std::string();
}

}  // namespace

int TARN_DATA::WriteTxt(const char* folder, const char* grid_from) {
  sWriteError.clear();
  if (!folder) return 0;
  MakeDataDirs(folder);
  struct BLOCK {
    int32_t flag;
    const char* name;
    bool (TARN_DATA::*write)(const char*);
  };
  const BLOCK blocks[4] = {{iReadControl, "control", &TARN_DATA::WriteControls},
                           {iReadLandGear, "landing gear", &TARN_DATA::WriteLandGear},
                           {iReadGeoMass, "geomass", &TARN_DATA::WriteGeoMass},
                           {iReadPower, "power unit", &TARN_DATA::WritePower}};
  // The first file that cannot be written ends the save: the files before
  // it are whole and new, the rest keep what they held.
  for (const BLOCK& b : blocks) {
    if (b.flag == 1) {
      if (!(this->*b.write)(folder)) return -1;
    } else if (b.flag != 0) {
      refuse_block(b.name, b.flag);
    }
  }
  int result = 0;
  if (iReadAero != 0) {
    result = WriteAero(folder, 1);
    if (!sWriteError.empty()) return -1;
    if (Airplane.iAero2 == 1) result = WriteAero(folder, 2);
  }
  if (!sWriteError.empty()) return -1;

  const std::string target(folder);
  if (!tarn_text::same_folder(target, cDataDir)) {
    // Files another aircraft left that the reader would take for this one's.
    if (iReadControl == 0) tarn_text::remove_data_file(target + "controls.cfg");
    if (iReadPower == 1 && Airplane.Status != 1) tarn_text::remove_data_file(target + kDefaultThrustFile);
    if (iReadAero != 0 && Airplane.iAero2 != 1) RemoveSecondSetFiles(folder);
    // The default grid is the one beside the aircraft's data.
    const std::string source = grid_from ? grid_from : cDataDir;
    if (Airplane.iGrid == 0 && !tarn_text::same_folder(source, target)) {
      struct stat info;
      const std::string grid = source + kDefaultGrid;
      if (!source.empty() && platform_stat(grid.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        sWriteError = copy_whole(grid, target + kDefaultGrid);
        if (!sWriteError.empty()) {
          fprintf(stderr, "Can not write %s%s file: %s\n", folder, kDefaultGrid, sWriteError.c_str());
          return -1;
        }
      } else {
        tarn_text::remove_data_file(target + kDefaultGrid);
      }
    }
  }
  if (result == 0) sTxtSavedTo = target;
  return result;
}

bool TARN_DATA::HoldsOtherAircraft(const char* folder) const {
  if (!folder || !folder[0]) return false;
  const std::string base(folder);
  if (tarn_text::same_folder(base, cDataDir) || tarn_text::same_folder(base, sTxtSavedTo)) return false;
  for (const char* name : kDataFolderFiles) {
    struct stat info;
    if (platform_stat((base + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
  }
  return false;
}

void TARN_DATA::MakeDataDirs(const char* folder) {
  if (!folder) return;
  const std::string base(folder);
  const std::string dirs[3] = {base, base + "aero/", base + "grid/"};
  for (const std::string& d : dirs) {
    if (!dir_exists(d.c_str())) ensure_dir(d.c_str());
  }
}

bool TARN_DATA::WriteControls(const char* folder) {
  sWriteError.clear();
  const AIRPLANE_DATA& a = Airplane;
  return write_file(std::string(folder) + "controls.cfg", [&a](FILE* f) {
    C_NUMERIC_SCOPE numeric;
    fprintf(f, "# Control data\n#\n");
    fprintf(f, "#\tlinear function coefficient y=Ax+B\n# A B\n#\n");
    fprintf(f, "%6.3f\t%6.3f\t# elevator\n", a.Elevator.A, a.Elevator.B);
    fprintf(f, "%6.3f\t%6.3f\t# ailerons\n", a.Ailerons.A, a.Ailerons.B);
    fprintf(f, "%6.3f\t%6.3f\t# rudder\n", a.Rudder.A, a.Rudder.B);
    fprintf(f, "#\n#\ttune coefficients for controls\n#\tdelay\tsin corection\n#\n");
    fprintf(f, "%6.3f\t%6.3f\t# elevator\n", a.Elevator.Delay, a.Elevator.SinCorr);
    fprintf(f, "%6.3f\t%6.3f\t# ailerons\n", a.Ailerons.Delay, a.Ailerons.SinCorr);
    fprintf(f, "%6.3f\t%6.3f\t# rudder\n", a.Rudder.Delay, a.Rudder.SinCorr);
    const SAS_PARAMS& s = a.FCS.SAS;
    fprintf(f, "#\n#\tSAS data\n#\tP(gain)\tD(damp)\tpercent range\n#\n");
    fprintf(f, "%6.3f\t%6.3f\t%6.3f\t# elevator\n", s.K_q, s.Tau_q, s.Range_E);
    fprintf(f, "%6.3f\t%6.3f\t%6.3f\t# ailerons\n", s.K_p, s.Tau_p, s.Range_A);
    fprintf(f, "%6.3f\t%6.3f\t%6.3f\t# rudder\n", s.K_r, s.Tau_r, s.Range_R);
    const ACTUATOR_PARAMS& act = a.FCS.Actuator;
    fprintf(f, "#\n#\tActuators data\n#\tK(gain)\tTau(delay time)\n#\n");
    fprintf(f, "%6.3f\t%6.3f\t# elevator\n", act.K_e, act.Tau_e);
    fprintf(f, "%6.3f\t%6.3f\t# ailerons\n", act.K_a, act.Tau_a);
    fprintf(f, "%6.3f\t%6.3f\t# rudder\n", act.K_r, act.Tau_r);
    fprintf(f, "#\n#\tPilot model parameters\n#\n");
    fprintf(f, "#  Motoric parameters:  T(delay time) tau_1(lag time)\n");
    fprintf(f, "#  Adaptive parameters: K(gain) tau_2(lag time) tau_3(lead time)\n");
    fprintf(f, "#  Remnant parameters:  om(frequency), zeta(damping), W(amplitude)\n#\n");
    write_pilot_axis(f, a.FCS.Pilot.Pitch, "pitch");
    write_pilot_axis(f, a.FCS.Pilot.Roll, "roll");
    write_pilot_axis(f, a.FCS.Pilot.Yaw, "yaw");
    fprintf(f, "#\n#  LQR FCS matrices filename\n#\n");
    fprintf(f, "%s\n", a.FCS.LQR_Martix);
  }, &sWriteError, true);
}

bool TARN_DATA::WriteLandGear(const char* folder) {
  sWriteError.clear();
  const AIRPLANE_DATA& a = Airplane;
  return write_file(std::string(folder) + "landing_gear.cfg", [&a](FILE* f) {
    const int n = a.Wheels ? a.NWheels : 0;
    C_NUMERIC_SCOPE numeric;
    fprintf(f, "# Landing gear data\n#\n");
    fprintf(f, "# Geometry:\n");
    fprintf(f, "  %d\t#  Number of wheels\n", n);
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) fprintf(f, "%8.3f %8.3f %8.3f\n", a.Wheels[i].x, a.Wheels[i].y, a.Wheels[i].z);
    fprintf(f, "#\n# Stiffness and damping coefficients\n#\n");
    for (int i = 0; i < n; ++i) fprintf(f, "%4.1e %4.1e\n", a.Wheels[i].Stiffness, a.Wheels[i].Damping);
    fprintf(f, "#\n# type of wheel (0-fixed, 1-free, 2-controled), break (0/1)\n#\n");
    for (int i = 0; i < n; ++i) fprintf(f, "%d\t%d\n", a.Wheels[i].Type, a.Wheels[i].Brake);
    fprintf(f,
            "#\n# friction coefficient longitudinal and lateral,\n#\t max. run drag [N], max break "
            "force [N]\n#\n");
    for (int i = 0; i < n; ++i) {
      const WHEEL_DATA& w = a.Wheels[i];
      fprintf(f, "%6.2f %6.2f %f %6.2f\n", w.FrictLong, w.FrictLat, w.MaxRunDrag, w.MaxBrakeForce);
    }
  }, &sWriteError);
}

bool TARN_DATA::WriteGeoMass(const char* folder) {
  sWriteError.clear();
  const AIRPLANE_DATA& a = Airplane;
  return write_file(std::string(folder) + "gmas.cfg", [&a](FILE* f) {
    const int n = a.Masses ? a.NConfig : 0;
    const int points = a.CollPoints ? a.NPts : 0;
    C_NUMERIC_SCOPE numeric;
    fprintf(f, "# Geometry and mass data\n#\n");
    fprintf(f, "#\n\t%8.3f %8.3f %8.3f\t # Pilot Eye\n#\n", a.PilotEye.X, a.PilotEye.Y, a.PilotEye.Z);
    fprintf(f,
            "\t%d\t# number of elements (1 - empty aircraft, 2 - pilot, next configurable masses)\n",
            n);
    if (n != 0) {
      fprintf(f, "#\n#\tM\tx\ty\tz\tIx\tIy\tIz\tIxy\tIxz\tIyz\n#\n");
      for (int i = 0; i < n; ++i) {
        const MASS_ELEMENT& m = a.Masses[i];
        fprintf(f, "\t%8.3f %8.3f %8.3f %8.3f %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f\n", m.M, m.x,
                m.y, m.z, m.Ix, m.Iy, m.Iz, m.Ixy, m.Ixz, m.Iyz);
      }
    }
    fprintf(f, "#\n#\tCollision points\n#\n");
    fprintf(f, "\t%d\t# number of control points\n", points);
    if (points != 0) {
      fprintf(f, "#\n#\tx\ty\tz\t([m] in body axis system)\n#\n");
      for (int i = 0; i < points; ++i) {
        const COLL_POINT& p = a.CollPoints[i];
        fprintf(f, "\t%8.3f %8.3f %8.3f\n", p.x, p.y, p.z);
      }
    }
    fprintf(f, "#\n#\tGrid file\n#\n");
    fprintf(f, "\t%d\t# grid file: 0 - default, 1 - filename defined\n", a.iGrid);
    fprintf(f, "#\n%s\n", a.cGrid);
  }, &sWriteError);
}

bool TARN_DATA::WritePower(const char* folder) {
  return WritePowerFile((std::string(folder) + "power.cfg").c_str(), nullptr);
}

bool TARN_DATA::WritePowerFile(const char* path, const char* thrust_name) {
  sWriteError.clear();
  if (!path) return false;
  const AIRPLANE_DATA& a = Airplane;
  const char* name = (thrust_name && thrust_name[0]) ? thrust_name : kDefaultThrustFile;
  const bool written = write_file(path, [&a, name](FILE* f) {
    C_NUMERIC_SCOPE numeric;
    fprintf(f, "#\n# Power unit configuration file\n#\n");
    fprintf(f, "\t%d\t# Power unit status (0, 1 or 2)\n", a.Status);
    if (a.Status != 0) {
      const int n = a.Engines ? a.NEng : 0;
      fprintf(f, "\t%d\t# Number of engines\n", n);
      fprintf(f,
              "#\n# x,y,z coordinates of engine in BC system, alfa, beta (incidence angles), Ix1, "
              "Ix2, Om1max, Om2max, T1max, T2max\n#\n");
      for (int i = 0; i < n; ++i) {
        const ENGINE_DATA& e = a.Engines[i];
        const double v[kEngineValues] = {e.x,   e.y,   e.z,      e.alfa,   e.beta, e.Ix1,
                                         e.Ix2, e.Om1max, e.Om2max, e.T1max, e.T2max};
        for (double x : v) fprintf(f, "%8.3f  ", x);
        fprintf(f, "\n");
      }
    }
    if (a.Status == 1) fprintf(f, "#\n# Thrust file\n#\n%s\n", name);
  }, &sWriteError);
  if (!written) return false;
  if (a.Status == 1) return a.Thrust->Write(tarn_text::folder_of(path).c_str(), name, &sWriteError);
  return true;
}

bool TARN_DATA::SaveControls(const char* folder) {
  sWriteError.clear();
  if (iReadControl == 1) return WriteControls(folder);
  refuse_block("control", iReadControl);
  return false;
}

bool TARN_DATA::SaveLandGear(const char* folder) {
  sWriteError.clear();
  if (iReadLandGear == 1) return WriteLandGear(folder);
  refuse_block("landing gear", iReadLandGear);
  return false;
}

bool TARN_DATA::SaveGeoMass(const char* folder) {
  sWriteError.clear();
  if (iReadGeoMass == 1) return WriteGeoMass(folder);
  refuse_block("geomass", iReadGeoMass);
  return false;
}

bool TARN_DATA::SavePower(const char* folder) {
  sWriteError.clear();
  if (iReadPower == 1) return WritePower(folder);
  refuse_block("power unit", iReadPower);
  return false;
}
