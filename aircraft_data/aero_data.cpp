#include "aircraft_data/aero_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "aircraft_data/aircraft_check.h"
#include "foundation/memfun.h"
#include "foundation/paths.h"
#include "foundation/text_io.h"
#include "foundation/text_io_locale.h"
#include "foundation/text_numbers.h"

namespace {

// Longest tune-factor word read whole; a longer one is refused, shown cut
// to kTuneShown characters.
constexpr size_t kTuneWordSize = 128;
constexpr size_t kTuneShown = 40;
// Longest table file name word read whole (longer ones are refused all the
// same, as longer than this).
constexpr size_t kLongestFileWord = 4096;

struct AERO_CHAR_INFO {
  const char* short_name;  // file name without ".txt"
  const char* long_name;
  bool optional;  // may stay empty when a list is read
};

const AERO_CHAR_INFO kAeroChars[AC_COUNT] = {
    {"Alfa_max", "Max. angle of attack", false},
    {"Cx", "Drag coefficient", false},
    {"Cz", "Lift coefficient", false},
    {"Cm", "Pitching moment coefficient", false},
    {"CzdDh", "Derivative of lift coefficient with respect to elevator deflection", false},
    {"CmdDh", "Derivative of pitching moment coefficient with respect to elevator deflection",
     false},
    {"CldDl", "Derivative of rolling moment coefficient with respect to ailerons deflection",
     false},
    {"CndDl", "Derivative of yawing moment coefficient with respect to ailerons deflection", true},
    {"CldDv", "Derivative of rolling moment coefficient with respect to rudder deflection", false},
    {"CndDv", "Derivative of yawing moment coefficient with respect to rudder deflection", false},
    {"CydDv", "Derivative of sideforce coefficient with respect to rudder deflection", false},
    {"CydBeta", "Derivative of sideforce coefficient with respect to sideslip angle", false},
    {"CldBeta", "Derivative of rolling moment coefficient with respect to sideslip angle", false},
    {"CndBeta", "Derivative of yawing moment coefficient with respect to sideslip angle", false},
    {"CzdQ", "Derivative of lift coefficient with respect to pitch rate", false},
    {"CmdQ", "Derivative of pitching moment coefficient with respect to pitch rate", false},
    {"Cmda_prim", "Derivative of pitching moment coefficient with respect to alpha-dot", true},
    {"Czda_prim", "Derivative of lift coefficient with respect to alpha-dot", true},
    {"Cxda_prim", "Derivative of drag coefficient with respect to alpha-dot", true},
    {"Cydb_prim", "Derivative of side force coefficient with respect to beta-dot", true},
    {"Cldb_prim", "Derivative of rolling moment coefficient with respect to beta-dot", true},
    {"Cndb_prim", "Derivative of yawing moment coefficient with respect to beta-dot", true},
    {"CldP", "Derivative of rolling moment coefficient with respect to roll rate", false},
    {"CldR", "Derivative of rolling moment coefficient with respect to yaw rate", false},
    {"CndP", "Derivative of yawing moment coefficient with respect to roll rate", false},
    {"CndR", "Derivative of yawing moment coefficient with respect to yaw rate", false},
    {"CydP", "Derivative of side force coefficient with respect to roll rate", true},
    {"CydR", "Derivative of side force coefficient with respect to yaw rate", true},
    {"CxdQ", "Derivative of drag coefficient with respect to pitch rate", true},
};

// The tables whose extrapolation follows the set's interpolation options.
constexpr int kFirstOptionTable = AC_Alfa_max;
constexpr int kLastOptionTable = AC_Cm;

// Tune factor written into every list line: the values were scaled when read.
constexpr double kWrittenTune = 1.0;

}  // namespace

const char* AERO_DATA::ShortName(int id) {
  return (id >= 0 && id < AC_COUNT) ? kAeroChars[id].short_name : nullptr;
}

const char* AERO_DATA::DefaultLongName(int id) {
  return (id >= 0 && id < AC_COUNT) ? kAeroChars[id].long_name : nullptr;
}

bool AERO_DATA::IsOptional(int id) { return id >= 0 && id < AC_COUNT && kAeroChars[id].optional; }

AERO_DATA::AERO_DATA() {
  NAeroChar = AC_COUNT;
  AeroChar = new TAB_DATA*[AC_COUNT];
  for (int i = 0; i < AC_COUNT; ++i) AeroChar[i] = new TAB_DATA;
  dAeroTune = new double[AC_COUNT]();
  cAeroCharName = new char*[AC_COUNT];
  cAeroCharFile = new char*[AC_COUNT];
  for (int i = 0; i < AC_COUNT; ++i) {
    cAeroCharName[i] = new char[kNameSize]();
    cAeroCharFile[i] = new char[kFileSize]();
  }
  SetNames();
}

AERO_DATA::~AERO_DATA() {
  // The pointer array, the tables, then the buffers; each release traced.
  TAB_DATA* tables[AC_COUNT];
  for (int i = 0; i < AC_COUNT; ++i) tables[i] = AeroChar[i];
  delete_tab(AeroChar, "AeroChar");
  for (int i = 0; i < AC_COUNT; ++i) MEMFUN::Delete(tables[i]);
  // Trace names "cAeroCharName[<i>]" and "cAeroCharFile[<i>]".
  char trace_name[32];
  auto indexed = [&trace_name](const char* prefix, int i) {
    const size_t n = std::strlen(prefix);
    std::memcpy(trace_name, prefix, n);
    char* end = std::to_chars(trace_name + n, trace_name + sizeof trace_name - 2, i).ptr;
    end[0] = ']';
    end[1] = '\0';
    return trace_name;
  };
  for (int i = 0; i < AC_COUNT; ++i) {
    delete_tab(cAeroCharName[i], indexed("cAeroCharName[", i));
    delete_tab(cAeroCharFile[i], indexed("cAeroCharFile[", i));
  }
  delete_tab(cAeroCharName, "cAeroCharName");
  delete_tab(cAeroCharFile, "cAeroCharFile");
  delete_tab(dAeroTune, "dAeroTune");
}

void AERO_DATA::SetNames() {
  for (int i = 0; i < AC_COUNT; ++i) copy_bounded(cAeroCharName[i], kAeroChars[i].long_name, kNameSize);
}

void AERO_DATA::SetFileNames(int set) {
  const char* suffix = set == 1 ? ".txt" : "_2.txt";
  for (int i = 0; i < AC_COUNT; ++i) {
    const size_t n = std::min(copy_bounded(cAeroCharFile[i], kAeroChars[i].short_name, kFileSize),
                              static_cast<size_t>(kFileSize) - 1);
    copy_bounded(cAeroCharFile[i] + n, suffix, kFileSize - n);
  }
}

int AERO_DATA::Read(FILE* list, const char* folder, const char* list_name) {
  const std::string source = list_name ? std::string(list_name) + ": " : std::string();
  if (!list) return -1;
  int result = 0;
  bool optional_refused = false;
  for (int i = 0; i < AC_COUNT; ++i) {
    // "file tune long name": the word and the number scanned, the rest of
    // the line is the long name. Each field is cut to its buffer.
    cAeroCharFile[i][0] = '\0';
    double tune = NAN;
    // The file name is read whole: one longer than its field is refused
    // with its length, never cut (a cut name could read another file).
    std::vector<char> file(kLongestFileWord + 2);
    scan_string(list, file.data(), file.size());
    const size_t file_length = std::strlen(file.data());
    if (file_length >= static_cast<size_t>(kFileSize)) {
      const std::string said = file_length > kLongestFileWord ? "more than " + std::to_string(kLongestFileWord)
                                                              : std::to_string(file_length);
      const std::string why = "the table file name is " + said + " bytes long; at most " +
                              std::to_string(kFileSize - 1) + " bytes are taken";
      fprintf(stderr, "AERO_DATA: list line %d (%s): %s\n", i + 1, kAeroChars[i].short_name, why.c_str());
      note_data_refusal(source + "line " + std::to_string(last_line_number(list)) + ": list line " +
                        std::to_string(i + 1) + " (" + kAeroChars[i].short_name + "): " + why);
      AeroChar[i]->DeleteTabs();
      return -1;
    }
    std::memcpy(cAeroCharFile[i], file.data(), file_length + 1);
    // The tune factor is a word that is wholly a number ("1,000" is not).
    char tune_word[kTuneWordSize] = {};
    scan_string(list, tune_word, sizeof tune_word);
    const bool cut = strlen(tune_word) + 1 >= sizeof tune_word;
    if (tune_word[0] && (cut || (text_to_whole_doubles(tune_word, &tune, 1) != 1 && *scan_number_fault()))) {
      if (cut) {
        tune_word[kTuneShown] = '\0';
        text_to_whole_doubles((std::string(tune_word) + "...").c_str(), &tune, 1);
      }
      fprintf(stderr, "AERO_DATA: list line %d (%s): tune factor %s\n", i + 1, kAeroChars[i].short_name,
              scan_number_fault());
      note_data_refusal(source + "line " + std::to_string(last_line_number(list)) + ": list line " +
                        std::to_string(i + 1) + " (" + kAeroChars[i].short_name + "): tune factor " +
                        scan_number_fault());
      AeroChar[i]->DeleteTabs();
      return -1;
    }
    if (cAeroCharFile[i][0] == '\0' || std::isnan(tune)) {
      fprintf(stderr, "AERO_DATA: list line %d (%s) lacks its file name or tune factor\n", i + 1,
              kAeroChars[i].short_name);
      note_data_refusal(source + "list line " + std::to_string(i + 1) + " (" + kAeroChars[i].short_name +
                        "): the file name or tune factor is missing or not a number");
      AeroChar[i]->DeleteTabs();
      return -1;
    }
    if (!is_name_inside_folder(cAeroCharFile[i])) {
      // The table files lie in the set's folder, and only there.
      fprintf(stderr, "AERO_DATA: list line %d names %s, which is not a file of %s\n", i + 1,
              cAeroCharFile[i], folder ? folder : "");
      note_data_refusal(source + "list line " + std::to_string(i + 1) + ": the table file name \"" +
                        cAeroCharFile[i] + "\" is outside the folder " + (folder ? folder : ""));
      AeroChar[i]->DeleteTabs();
      return -1;
    }
    dAeroTune[i] = tune;
    read_text_line_lf(list, cAeroCharName[i], kNameSize);
    result = AeroChar[i]->Read(folder, cAeroCharFile[i], dAeroTune[i]);
    const bool empty = AeroChar[i]->iDim == 0;
    // A table that is there but cannot be used refuses the set, optional
    // or not; only a missing optional table may stay empty. A wrong
    // optional table does not stop the list: the rest is still read, as
    // the XML reader reads every table, and the set is refused at the end.
    if (result != -1 && !kAeroChars[i].optional && empty)
      note_data_refusal(std::string(folder ? folder : "") + cAeroCharFile[i] + ": a required table that is missing or empty");
    if (result == -1 && kAeroChars[i].optional) {
      optional_refused = true;
      continue;
    }
    if (result == -1 || (!kAeroChars[i].optional && empty)) return -1;
  }
  return optional_refused ? -1 : result;
}

bool AERO_DATA::Write(FILE* list, const char* folder, int set, std::string* why) {
  if (!list) return false;
  SetFileNames(set);
  C_NUMERIC_SCOPE numeric;
  fprintf(list, "#\n#\tAERO_DATA files (order of files is important)\n#\n");
  for (int i = 0; i < AC_COUNT; ++i) {
    fprintf(list, "%s\t%6.3f\t%s\n", cAeroCharFile[i], kWrittenTune, cAeroCharName[i]);
    if (!AeroChar[i]->Write(folder, cAeroCharFile[i], why)) return false;
  }
  return true;
}

void AERO_DATA::SetInterpOptions(const INTERP_OPTIONS& options) {
  for (int i = 0; i < AC_COUNT; ++i) {
    const int on = (i >= kFirstOptionTable && i <= kLastOptionTable) ? 1 : 0;
    AeroChar[i]->SetExtrapolation(options, on);
  }
}
