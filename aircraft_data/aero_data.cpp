#include "aircraft_data/aero_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/tarn_data_text_io.h"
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
// Longest list line kept (its file name is refused as longer than the
// field long before).
constexpr size_t kLongestListLine = kLongestFileWord + 256;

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

std::string AERO_DATA::RequiredEmptyText(const TAB_DATA& table) {
  if (table.iEndedAtLine >= 0) return TAB_DATA::EndedText(table.iEndedAtLine) + ", and the table is required";
  return "a required table that is missing or empty";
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
  const std::string path = list_name ? std::string(list_name) : std::string();
  const std::string source = list_name ? path + ": " : std::string();
  if (!list) return -1;
  // The list is read whole and checked before any table is opened: a list
  // line that is missing or wrong is refused at its own line, never found
  // later as a table that does not fit its place. "file tune long name":
  // the file name and the tune factor are words, the long name is the rest
  // of the line. A line that ends after its file name takes its tune
  // factor from the start of the next line, whose rest is then the long
  // name (the scan of the two words passes over line ends).
  struct LIST_LINE {
    std::string file;
    double tune = NAN;
    std::string name;
  };
  std::vector<LIST_LINE> entries(AC_COUNT);
  int line = last_line_number(list) + 1;  // the line the stream stands at
  auto refuse = [&](int i, int at, const std::string& why) {
    fprintf(stderr, "AERO_DATA: list line %d (%s): %s\n", i + 1, kAeroChars[i].short_name, why.c_str());
    note_data_refusal(source + "line " + std::to_string(at) + ": list line " + std::to_string(i + 1) + " (" +
                      kAeroChars[i].short_name + "): " + why);
    return -1;
  };
  auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  // The next line that is not blank, bytes as they stand (zero bytes too),
  // and its number: NEXT_TEXT, or NEXT_COMMENT when a comment line comes
  // first, NEXT_END when the file ends first. A line holding a CR is
  // looked at for lone CR line ends (refused with the file, NEXT_CR).
  enum NEXT { NEXT_TEXT, NEXT_COMMENT, NEXT_END, NEXT_CR };
  auto next_line = [&](std::string* text, int* at) {
    int c = EOF;
    bool blank = true;
    while (blank) {
      c = fgetc(list);
      if (c == EOF || c == '#') break;
      text->clear();
      for (; c != EOF && c != '\n'; c = fgetc(list)) {
        if (text->size() <= kLongestListLine) *text += static_cast<char>(c);
        if (!white(static_cast<char>(c))) blank = false;
      }
      *at = line;
      if (c == '\n') ++line;
      if (blank && c == EOF) break;
    }
    if (blank) return c == '#' ? NEXT_COMMENT : NEXT_END;
    if (text->find('\r') != std::string::npos) {
      const std::string lone_cr = tarn_text::lone_cr_fault(list, path);
      if (!lone_cr.empty()) {
        fprintf(stderr, "AERO_DATA: %s\n", lone_cr.c_str());
        note_data_refusal(lone_cr);
        return NEXT_CR;
      }
    }
    return NEXT_TEXT;
  };
  // The first word of text from *p on (blanks before it passed over); *p
  // stands after it.
  auto word_at = [&](const std::string& text, size_t* p) {
    while (*p < text.size() && white(text[*p])) ++(*p);
    const size_t from = *p;
    while (*p < text.size() && !white(text[*p])) ++(*p);
    return text.substr(from, *p - from);
  };
  // The rest of text from p on, without the blanks around it.
  auto rest_at = [&](const std::string& text, size_t p) {
    while (p < text.size() && white(text[p])) ++p;
    size_t e = text.size();
    while (e > p && white(text[e - 1])) --e;
    return text.substr(p, e - p);
  };
  auto looks_numeric = [](const std::string& word) {
    const char c = word.empty() ? '\0' : word[0];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  };
  for (int i = 0; i < AC_COUNT; ++i) {
    std::string text;
    int at = 0;
    const NEXT got = next_line(&text, &at);
    if (got == NEXT_CR) return -1;
    if (got == NEXT_COMMENT) {
      const std::string why = "the line is missing: a comment line stands where it is due (the list holds " +
                              std::to_string(AC_COUNT) + " lines, one per table in their order, with no comment line among them)";
      return refuse(i, line, why);
    }
    if (got == NEXT_END) {
      const int last = last_line_number(list);
      return refuse(i, last, "the line is missing: the file ends before it (the list holds " + std::to_string(AC_COUNT) +
                                 " lines, one per table in their order)");
    }
    // The three fields.
    size_t p = 0;
    const std::string file = word_at(text, &p);
    std::string tune_word = word_at(text, &p);
    std::string name = rest_at(text, p);
    // The line the tune factor and the long name stand on.
    int tune_at = at;
    if (tune_word.empty()) {
      std::string more;
      int more_at = 0;
      const NEXT next = next_line(&more, &more_at);
      if (next == NEXT_CR) return -1;
      const std::string short_line = "the line holds its file name " + file + " but no tune factor after it";
      if (next == NEXT_COMMENT) return refuse(i, at, short_line + ", and a comment line follows it");
      if (next == NEXT_END) return refuse(i, at, short_line + ", and the file ends after it");
      size_t q = 0;
      tune_word = word_at(more, &q);
      // A line that begins with anything but a number is no tune factor:
      // this list line is short, and is refused at its place.
      if (tune_word.find('\0') == std::string::npos && !looks_numeric(tune_word))
        return refuse(i, at, short_line + " (the next line, line " + std::to_string(more_at) + ", begins with " +
                                 tune_word + ", not a number)");
      name = rest_at(more, q);
      tune_at = more_at;
    }
    // A zero byte is inside its field: never read as what stands before it.
    auto shown = [](const std::string& word) {
      std::string t;
      for (size_t k = 0; k < word.size() && k < kTuneShown; ++k) t += word[k] == '\0' ? std::string("\\0") : std::string(1, word[k]);
      return word.size() > kTuneShown ? t + "..." : t;
    };
    const bool nul_file = file.find('\0') != std::string::npos;
    if (nul_file || tune_word.find('\0') != std::string::npos || name.find('\0') != std::string::npos) {
      const std::string why = nul_file ? "the table file name " + shown(file) + " holds a zero byte: a name is taken whole or not at all"
                              : tune_word.find('\0') != std::string::npos
                                  ? "tune factor " + shown(tune_word) + " holds a zero byte: not a number"
                                  : "the long name " + shown(name) + " holds a zero byte: a name is taken whole or not at all";
      return refuse(i, nul_file ? at : tune_at, why);
    }
    // The file name is taken whole: one longer than its field is refused
    // with its length, never cut (a cut name could read another file).
    if (file.size() >= static_cast<size_t>(kFileSize)) {
      const std::string said = file.size() > kLongestFileWord ? "more than " + std::to_string(kLongestFileWord)
                                                               : std::to_string(file.size());
      return refuse(i, at, "the table file name is " + said + " bytes long; at most " + std::to_string(kFileSize - 1) +
                               " bytes are taken");
    }
    // The tune factor is a word that is wholly a number ("1,000" is not).
    if (tune_word.empty() || tune_word[0] == '#')
      return refuse(i, at, "the line holds its file name " + file + " but no tune factor after it");
    double tune = NAN;
    if (text_to_whole_doubles(tune_word.c_str(), &tune, 1) != 1) {
      const std::string fault = *scan_number_fault() ? std::string(scan_number_fault()) : shown(tune_word) + " is not a number";
      return refuse(i, tune_at, "tune factor " + fault);
    }
    if (!data_value_ok(tune))
      return refuse(i, tune_at, "tune factor " + shown(tune_word) + " is not a finite number within the data bound");
    if (!is_name_inside_folder(file.c_str())) {
      // The table files lie in the set's folder, and only there.
      fprintf(stderr, "AERO_DATA: list line %d names %s, which is not a file of %s\n", i + 1, file.c_str(),
              folder ? folder : "");
      note_data_refusal(source + "line " + std::to_string(at) + ": list line " + std::to_string(i + 1) +
                        ": the table file name \"" + file + "\" is outside the folder " + (folder ? folder : ""));
      return -1;
    }
    entries[i] = {file, tune, name};
  }

  int result = 0;
  bool optional_refused = false;
  for (int i = 0; i < AC_COUNT; ++i) {
    std::memcpy(cAeroCharFile[i], entries[i].file.c_str(), entries[i].file.size() + 1);
    dAeroTune[i] = entries[i].tune;
    copy_bounded(cAeroCharName[i], entries[i].name.c_str(), kNameSize);
    result = AeroChar[i]->Read(folder, cAeroCharFile[i], dAeroTune[i]);
    const bool empty = AeroChar[i]->iDim == 0;
    // A table that is there but cannot be used refuses the set, optional
    // or not; only a missing optional table may stay empty. A wrong
    // optional table does not stop the list: the rest is still read, as
    // the XML reader reads every table, and the set is refused at the end.
    if (result != -1 && !kAeroChars[i].optional && empty)
      note_data_refusal(std::string(folder ? folder : "") + cAeroCharFile[i] + ": " +
                        RequiredEmptyText(*AeroChar[i]));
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
