// The batch parameter file: reader and writer.
#include "app/batch_params.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/first_fault.h"
#include "foundation/paths.h"
#include "foundation/text_io_locale.h"
#include "foundation/text_numbers.h"

namespace {

// One line without its end (LF; the reader delivers CR LF as LF). False at
// the end of the file with nothing read. A line longer than
// BATCH_PARAMS::kMaxLineLength sets *too_long and is not read further.
bool read_line(FILE* file, std::string& line, bool* too_long) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() > static_cast<size_t>(BATCH_PARAMS::kMaxLineLength)) {
      *too_long = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > static_cast<size_t>(BATCH_PARAMS::kMaxLineLength)) *too_long = true;
  return any;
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

std::string number_text(double v) { return FIRST_FAULT::Number(v); }

// A word that is one whole number as a whole, as every data file reads
// one ("0.0" is 0; "1.5", "1e0" and "1x" are not).
bool whole_integer(const std::string& word, long long& v) {
  int n = 0;
  if (!text_to_whole_int(word.c_str(), &n)) return false;
  v = n;
  return true;
}

// A word that is one real number as a whole ("100m" is not; "nan" and
// "inf" are, and their ranges refuse them).
bool whole_real(const std::string& word, double& v) {
  char* end = nullptr;
  v = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0';
}

// A word as a refusal shows it: each zero byte as \0.
std::string shown_word(const std::string& word) {
  std::string shown;
  for (char c : word) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

// Collects the first refusal with its file and line.
class REFUSAL {
 public:
  explicit REFUSAL(const char* name) : name_(name) {}
  bool refused() const { return first_.failed(); }
  const std::string& reason() const { return first_.text(); }
  void Refuse(int line, const std::string& what) {
    if (refused()) return;
    std::string reason = name_;
    if (line > 0) reason += ": line " + std::to_string(line);
    first_.Keep(reason + ": " + what);
  }
  // A real number inside [lo, hi]; a refusal shows it as written (word).
  void Range(int line, const char* field, const std::string& word, double v, double lo, double hi,
             const char* unit) {
    if (std::isfinite(v) && v >= lo && v <= hi) return;
    Refuse(line, std::string(field) + " " + word + " is outside " + number_text(lo) + " .. " +
                     number_text(hi) + (unit[0] ? " " : "") + unit);
  }
  // An integer inside [lo, hi], from its whole word.
  void Choice(int line, const char* field, const std::string& word, int lo, int hi, int& value) {
    if (HoldsZeroByte(line, field, word)) return;
    long long v = 0;
    if (whole_integer(word, v) && v >= lo && v <= hi) {
      value = static_cast<int>(v);
      return;
    }
    Refuse(line, std::string(field) + " " + word + " is not one of " + std::to_string(lo) + " .. " +
                     std::to_string(hi));
  }
  // A real number from its whole word (its range is checked by Range).
  void Real(int line, const char* field, const std::string& word, double& value) {
    if (HoldsZeroByte(line, field, word)) return;
    if (whole_real(word, value)) return;
    Refuse(line, std::string(field) + " " + word + " is not a number");
  }

 private:
  // A word holding a zero byte is refused: the conversion would end there
  // and take the text before it.
  bool HoldsZeroByte(int line, const char* field, const std::string& word) {
    if (word.find('\0') == std::string::npos) return false;
    Refuse(line, std::string(field) + " " + shown_word(word) + " holds a zero byte: not a number");
    return true;
  }
  std::string name_;
  FIRST_FAULT first_;
};

}  // namespace

int BATCH_PARAMS::GridCount(double min, double max, double step) {
  if (!std::isfinite(min) || !std::isfinite(max)) return 0;
  if (!(step > 0)) return 1;
  const double n = (max - min) / step;
  if (std::isnan(n)) return 0;
  if (n < -1e9) return -1000000000;
  if (n > 1e9) return 1000000000;
  return static_cast<int>(n) + 1;
}

long long BATCH_PARAMS::GridPoints(const BATCH_PARAMS& p) {
  const long long nh = GridCount(p.dHmin, p.dHmax, p.dHstep);
  const long long nv = GridCount(p.dVmin, p.dVmax, p.dVstep);
  if (nh < 1 || nv < 1) return 0;
  return nh * nv;  // at most 1e18: no overflow
}

int BATCH_PARAMS::Read(const char* name) {
  sError.clear();
  FILE* file = name ? fopen_data_file(name) : nullptr;
  if (!file) {
    const int err = errno;
    std::fprintf(stderr, "TARN params file open error (%s)\n", name ? name : "");
    sError = std::string("TARN params file open error (") + (name ? name : "") + "): " +
             (err == EINVAL ? "not a regular file" : std::strerror(err));
    return READ_OPEN_FAILED;
  }
  const C_NUMERIC_SCOPE numbers;
  REFUSAL r(name);
  auto invalid = [&]() {
    sError = r.reason();
    std::fprintf(stderr, "TARN params file %s\n", sError.c_str());
    return READ_INVALID;
  };

  // The nine value lines read as their scans read them: the comment lines
  // and blank lines before the values are passed over, and values may run
  // over as many lines as they take (line ends are white space between
  // numbers); a '#' among them ends them short. The rest of the line of
  // the last value is free text, unless the values ran over lines and it
  // begins with another number (a value missing in a line above, which
  // would otherwise take the next line's first number). Each value keeps
  // the line it stands on.
  const char* kShort = "a value line does not hold its values";
  const int kWords[9] = {3, 3, 1, 1, 1, 1, 3, 3, 3};
  std::string words[9][3];
  int word_line[9][3] = {};
  int number[10] = {};  // the line each value line begins on; [9] the output line
  std::string text;
  int lines_read = 0;
  bool too_long = false;
  auto next_line = [&]() {
    if (!read_line(file, text, &too_long)) return false;
    ++lines_read;
    return !too_long;
  };
  auto looks_numeric = [](const std::string& word) {
    size_t k = word[0] == '+' || word[0] == '-' ? 1 : 0;
    if (k < word.size() && word[k] == '.') ++k;
    return k < word.size() && word[k] >= '0' && word[k] <= '9';
  };
  bool ended = false;
  // A word that is no number stops the reading: its field is refused with
  // it below, never by a later line.
  bool stopped = false;
  for (int k = 0; k < 9 && !ended && !stopped && !r.refused(); ++k) {
    int got = 0;
    while (got < kWords[k] && !stopped) {
      if (!next_line()) {
        ended = true;
        break;
      }
      const bool comment = !text.empty() && text[0] == '#';
      if (comment && got == 0) continue;
      size_t at = 0;
      while (at < text.size() && is_blank(text[at])) ++at;
      if (at == text.size()) continue;  // a blank line
      if (comment || text[at] == '#') {
        r.Refuse(got == 0 ? lines_read : number[k], kShort);
        break;
      }
      if (got == 0) number[k] = lines_read;
      const bool first_line = lines_read == number[k];
      while (got < kWords[k] && at < text.size() && text[at] != '#') {
        const size_t begin = at;
        while (at < text.size() && !is_blank(text[at]) && text[at] != '#') ++at;
        words[k][got] = text.substr(begin, at - begin);
        word_line[k][got++] = lines_read;
        while (at < text.size() && is_blank(text[at])) ++at;
        double v = 0;
        if (!whole_real(words[k][got - 1], v)) {
          stopped = true;
          break;
        }
      }
      if (stopped) break;
      if (got < kWords[k] && at < text.size()) {
        // A remark before the line's values are all there.
        r.Refuse(number[k], kShort);
        break;
      }
      if (got == kWords[k] && !first_line && at < text.size() && text[at] != '#') {
        const size_t begin = at;
        while (at < text.size() && !is_blank(text[at]) && text[at] != '#') ++at;
        const std::string after = text.substr(begin, at - begin);
        if (looks_numeric(after))
          r.Refuse(number[k], "the values begun here do not end with their line: line " + std::to_string(lines_read) +
                                  " holds another number, " + shown_word(after) +
                                  ", after them (a value missing or one too many)");
      }
    }
  }
  // The output line: the next line that is not a comment line.
  if (!ended && !stopped && !r.refused()) {
    ended = true;
    while (next_line()) {
      if (!text.empty() && text[0] == '#') continue;
      number[9] = lines_read;
      ended = false;
      break;
    }
  }
  std::fclose(file);
  if (too_long) {
    r.Refuse(lines_read, "longer than " + std::to_string(kMaxLineLength) + " bytes");
    return invalid();
  }
  if (r.refused()) return invalid();
  if (ended) {
    r.Refuse(0, "fewer than ten value lines");
    return invalid();
  }
  const std::string output_line = text;

  // Every value is read from its whole word: a field takes only a value of
  // its kind and range, never a prefix of what was written.
  r.Real(word_line[0][0], "altitude minimum", words[0][0], dHmin);
  r.Real(word_line[0][1], "altitude maximum", words[0][1], dHmax);
  r.Real(word_line[0][2], "altitude step", words[0][2], dHstep);
  r.Real(word_line[1][0], "airspeed minimum", words[1][0], dVmin);
  r.Real(word_line[1][1], "airspeed maximum", words[1][1], dVmax);
  r.Real(word_line[1][2], "airspeed step", words[1][2], dVstep);
  r.Real(number[2], "aileron deflection", words[2][0], dAileron);
  if (r.refused()) return invalid();

  r.Range(word_line[0][0], "altitude minimum", words[0][0], dHmin, kMinAltitude, kMaxAltitude, "m");
  r.Range(word_line[0][1], "altitude maximum", words[0][1], dHmax, kMinAltitude, kMaxAltitude, "m");
  r.Range(word_line[0][2], "altitude step", words[0][2], dHstep, 0.0, kMaxAltitude - kMinAltitude, "m");
  const double airspeeds[2] = {dVmin, dVmax};
  const char* airspeed_fields[2] = {"airspeed minimum", "airspeed maximum"};
  for (int k = 0; k < 2; ++k) {
    // The model trims at no slower airspeed: a slower one would be analysed
    // at the floor and reported as asked.
    if (airspeeds[k] < kMinAirspeed)
      r.Refuse(word_line[1][k], std::string(airspeed_fields[k]) + " " + words[1][k] + " is below " +
                              number_text(kMinAirspeed) + " m/s, the lowest airspeed the model analyses");
    r.Range(word_line[1][k], airspeed_fields[k], words[1][k], airspeeds[k], kMinAirspeed, kMaxAirspeed, "m/s");
  }
  r.Range(word_line[1][2], "airspeed step", words[1][2], dVstep, 0.0, kMaxAirspeed - kMinAirspeed, "m/s");
  r.Range(number[2], "aileron deflection", words[2][0], dAileron, -kMaxAileron, kMaxAileron, "deg");
  r.Choice(number[3], "airspeed type", words[3][0], 0, 1, iAirspeedType);
  r.Choice(number[4], "aero data set", words[4][0], 0, 2, iAeroSet);
  r.Choice(number[5], "LQR flag", words[5][0], 0, 1, iLqr);
  const char* axes[3] = {"H", "A", "V"};
  for (int i = 0; i < 3; ++i)
    r.Choice(word_line[6][i], (std::string("pilot in the loop ") + axes[i]).c_str(), words[6][i], 0, 1, iPilot[i]);
  for (int i = 0; i < 3; ++i)
    r.Choice(word_line[7][i], (std::string("SAS in the loop ") + axes[i]).c_str(), words[7][i], 0, 1, iSas[i]);
  for (int i = 0; i < 3; ++i)
    r.Choice(word_line[8][i], (std::string("actuator in the loop ") + axes[i]).c_str(), words[8][i], 0, 1,
             iActuator[i]);
  if (dHmax < dHmin)
    r.Refuse(number[0], "altitude maximum " + words[0][1] + " is below the minimum " + words[0][0]);
  if (dVmax < dVmin)
    r.Refuse(number[1], "airspeed maximum " + words[1][1] + " is below the minimum " + words[1][0]);
  // A step of 0 analyses the minimum only: a range that reaches above it
  // would lose its other values.
  if (dHstep == 0 && dHmax > dHmin)
    r.Refuse(number[0], "altitude step 0 would analyse the minimum " + words[0][0] + " only, not up to " +
                            words[0][1] + ": give a positive step, or the maximum equal to the minimum");
  if (dVstep == 0 && dVmax > dVmin)
    r.Refuse(number[1], "airspeed step 0 would analyse the minimum " + words[1][0] + " only, not up to " +
                            words[1][1] + ": give a positive step, or the maximum equal to the minimum");
  if (!r.refused() && stopped) r.Refuse(lines_read, kShort);
  if (r.refused()) return invalid();

  // Both sets are analysed open loop only: a loop switch would be dropped.
  if (iAeroSet == kBothSets) {
    std::string loop;
    if (iLqr) loop = "the LQR flag";
    for (int i = 0; i < 3 && loop.empty(); ++i) {
      if (iPilot[i]) loop = std::string("pilot in the loop ") + axes[i];
      else if (iSas[i]) loop = std::string("SAS in the loop ") + axes[i];
      else if (iActuator[i]) loop = std::string("actuator in the loop ") + axes[i];
    }
    if (!loop.empty()) {
      r.Refuse(number[4], "aero data set 2 (both sets) cannot be combined with " + loop +
                              ": both sets are analysed open loop only");
      return invalid();
    }
  }

  const std::string path = output_path(output_line);
  if (path.empty()) r.Refuse(number[9], "the output file name is empty");
  if (path.find('\0') != std::string::npos) r.Refuse(number[9], "the output file name holds a zero byte");
  if (path.size() >= sizeof cOutput)
    r.Refuse(number[9], "the output file name is " + std::to_string(path.size()) +
                            " bytes long; it may have at most " + std::to_string(sizeof cOutput - 1) + " bytes");
  if (r.refused()) return invalid();
  copy_bounded(cOutput, path.c_str(), sizeof cOutput);
  // Paths keep '/' here; a '\' of a file made elsewhere becomes '/'.
  backslash_to_slash(cOutput);

  if (GridCount(dHmin, dHmax, dHstep) < 1) r.Refuse(number[0], "the altitude range has no point");
  if (GridCount(dVmin, dVmax, dVstep) < 1) r.Refuse(number[1], "the airspeed range has no point");
  if (r.refused()) return invalid();
  const long long points = GridPoints(*this);
  if (points > kMaxGridPoints) {
    r.Refuse(number[0], "the grid of " + std::to_string(GridCount(dHmin, dHmax, dHstep)) + " altitudes and " +
                            std::to_string(GridCount(dVmin, dVmax, dVstep)) + " airspeeds has " +
                            std::to_string(points) + " points, more than " + std::to_string(kMaxGridPoints));
    return invalid();
  }
  return READ_OK;
}

int BATCH_PARAMS::Write(const char* name) const {
  // Saved whole: a file that cannot be written completely keeps what it held.
  const std::string why = save_file_whole(name, [this](FILE* file) {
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
  });
  if (why.empty()) return 0;
  std::fprintf(stderr, "TARN params file open error to writing (%s: %s)\n", name ? name : "", why.c_str());
  return -1;
}
