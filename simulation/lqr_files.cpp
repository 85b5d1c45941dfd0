// The regulator's two text files. The gain file (path chosen by the
// application) holds the flight condition and the gain matrix K of every grid
// point; the matrices file "FcsMatrices.Inp", always in the current folder,
// holds the design inputs. Both start with the grid:
//   Envelope points:  n_H = <n>  n_Vel = <n>
//   H_env / one row of altitudes      V_env / one row of airspeeds
// then one record per point, altitude-major. Scalars are written "%.17f",
// matrices as named blocks (PRINT_MAT).
//
// A file is read as the writer writes it, line by line: each line's name
// where the writer puts it, each value a number of its own (no letters in
// it), each matrix row exactly its count of values, the point numbers in
// order, a design flag of 1, 0 or -1, nothing after the last point. Counts
// must be positive and the grid axes finite and strictly ascending. A file
// that fails any check is refused with its line and the field that holds
// the fault, and the tables held before stay as they were.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <new>
#include <limits>
#include <string>
#include <vector>

#include <sys/types.h>

#include "aircraft_data/tab_data.h"
#include "foundation/paths.h"
#include "foundation/text_io.h"
#include "foundation/text_io_locale.h"
#include "foundation/text_numbers.h"
#include "simulation/lqr_control.h"

namespace {

const char kMatricesFile[] = "FcsMatrices.Inp";
constexpr int kWide = 26, kWideDecimals = 17;     // H_env, V_env, A, B, K
constexpr int kNarrow = 5, kNarrowDecimals = 1;   // C, D, S
constexpr int kWeight = 12, kWeightDecimals = 5;  // Q, R

// Reader of one file as Fcs_Write writes it, line by line: every line is
// what the writer puts there, every value a number of its own, every row
// holds exactly its matrix's count. The first fault sticks, with its line
// and the field that holds it.
class FCS_LINES {
 public:
  explicit FCS_LINES(FILE* f) : f_(f) {}
  ~FCS_LINES() { std::free(buf_); }
  FCS_LINES(const FCS_LINES&) = delete;
  FCS_LINES& operator=(const FCS_LINES&) = delete;

  bool ok() const { return fault_.empty(); }
  const std::string& fault() const { return fault_; }
  void Fail(const std::string& why) {
    if (ok()) fault_ = why;
  }
  // "line <n>" of the line read last.
  std::string Here() const { return "line " + std::to_string(line_); }

  // The next line that holds more than white space, without its end and the
  // white space around it. False at the end of the file: what was expected
  // there is the fault.
  bool Next(const std::string& expected, std::string& text) {
    if (!ok()) return false;
    for (;;) {
      const ssize_t n = getline(&buf_, &size_, f_);
      if (n < 0) {
        Fail(line_ == 0 ? "the file is empty: " + expected + " expected"
                        : "the file ends after line " + std::to_string(line_) + " where " + expected +
                              " is expected");
        return false;
      }
      ++line_;
      if (std::memchr(buf_, '\0', static_cast<size_t>(n))) {
        Fail(Here() + " holds a zero byte: a value or name would be cut there");
        return false;
      }
      text.assign(buf_, static_cast<size_t>(n));
      trim(text);
      if (!text.empty()) return true;
    }
  }
  // Nothing but white space up to the end of the file.
  void End(const std::string& last) {
    std::string text;
    if (!ok()) return;
    for (;;) {
      const ssize_t n = getline(&buf_, &size_, f_);
      if (n < 0) return;
      ++line_;
      text.assign(buf_, static_cast<size_t>(n));
      if (std::memchr(buf_, '\0', static_cast<size_t>(n))) {
        Fail(Here() + " holds a zero byte after " + last);
        return;
      }
      trim(text);
      if (!text.empty()) {
        Fail(Here() + ": text after " + last + ": \"" + shown(text) + "\"");
        return;
      }
    }
  }

  // A line of fields "<prefix> <name> = <value>  <name> = <value> ...": the
  // values as written, one word each. False (fault set) when the line is
  // not of that form.
  bool Fields(const char* prefix, std::initializer_list<const char*> names, std::vector<std::string>& values) {
    std::string text;
    const std::string first = *names.begin();
    if (!Next(first, text)) return false;
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
      const size_t eq = text.find('=', from);
      parts.push_back(text.substr(from, eq == std::string::npos ? std::string::npos : eq - from));
      if (eq == std::string::npos) break;
      from = eq + 1;
    }
    values.clear();
    // Every part between two '=' holds the value before it and the name
    // after it; the first part the prefix and the first name, the last part
    // the last value alone.
    bool form = parts.size() == names.size() + 1;
    size_t k = 0;
    for (const char* name : names) {
      if (!form) break;
      const std::vector<std::string> before = words(parts[k]), after = words(parts[k + 1]);
      std::string lead;
      for (size_t w = 0; w + 1 < before.size(); ++w) lead += (lead.empty() ? "" : " ") + before[w];
      const bool last = k + 1 == names.size();
      form = !before.empty() && before.back() == name && after.size() == (last ? 1u : 2u) &&
             (k > 0 || lead == prefix);
      if (form) values.push_back(after[0]);
      ++k;
    }
    if (!form) {
      std::string expected = prefix[0] ? std::string(prefix) + " " : std::string();
      k = 0;
      for (const char* name : names) expected += std::string(k++ ? "  " : "") + name + " = <value>";
      Fail(Here() + ": \"" + expected + "\" expected, found \"" + shown(text) + "\"");
    }
    return form;
  }
  // The words after the '=' of a line "<name> = <value>".
  bool Value(const char* name, std::vector<std::string>& values) {
    std::string text;
    if (!Next(name, text)) return false;
    const size_t eq = text.find('=');
    std::string label = eq == std::string::npos ? std::string() : text.substr(0, eq);
    trim(label);
    if (label != name) {
      Fail(Here() + ": \"" + name + " = <value>\" expected, found \"" + shown(text) + "\"");
      return false;
    }
    values = words(text.substr(eq + 1));
    if (values.empty()) Fail(Here() + ": " + name + " has no value");
    return ok();
  }
  // One value alone on its line: the values found were each converted.
  bool Alone(const char* name, const std::vector<std::string>& values) {
    if (values.size() == 1) return true;
    Fail(Here() + ": " + name + " holds " + std::to_string(values.size()) + " values where it has one");
    return false;
  }
  // A whole integer as written in the field name of the line read last.
  bool ToInt(const char* name, const std::string& word, int32_t& v) {
    int n = 0;
    if (!text_to_whole_int(word.c_str(), &n)) {
      Fail(Here() + ": " + name + " " + scan_number_fault());
      return false;
    }
    v = static_cast<int32_t>(n);
    return true;
  }
  bool ToDouble(const std::string& name, const std::string& word, double& v) {
    if (!word_to_double(word.c_str(), word.size(), &v)) {
      Fail(Here() + ": " + name + " " + scan_number_fault());
      return false;
    }
    if (!data_value_ok(v)) {
      Fail(Here() + ": " + name + " " + word + " is not a finite number within the data bound");
      return false;
    }
    return true;
  }
  int32_t Int(const char* name) {
    std::vector<std::string> values;
    int32_t v = 0;
    if (!Value(name, values)) return 0;
    for (const std::string& word : values)
      if (!ToInt(name, word, v)) return 0;
    return Alone(name, values) ? v : 0;
  }
  double Double(const char* name) {
    std::vector<std::string> values;
    double v = 0.0;
    if (!Value(name, values)) return 0.0;
    for (const std::string& word : values)
      if (!ToDouble(name, word, v)) return 0.0;
    return Alone(name, values) ? v : 0.0;
  }
  // The design flag: 1 designed, 0 not designed, -1 refused.
  int32_t Flag(const char* name) {
    const int32_t v = Int(name);
    if (ok() && v != -1 && v != 0 && v != 1)
      Fail(Here() + ": " + name + " " + std::to_string(v) +
           " is none of 1 (designed), 0 (not designed) and -1 (refused)");
    return ok() ? v : 0;
  }
  // One row of numbers on a line of its own, as name says it; count says
  // what asks for cols values ("n_H = 3"), empty: a row of the block.
  bool Row(const std::string& name, int cols, std::vector<double>& values, const std::string& block,
           const std::string& count) {
    std::string text;
    if (!Next(name, text)) return false;
    const std::vector<std::string> found = row_words(text);
    values.assign(found.size(), 0.0);
    for (size_t j = 0; j < found.size(); ++j)
      if (!ToDouble(name, found[j], values[j])) return false;
    if (static_cast<int64_t>(found.size()) != cols) {
      Fail(Here() + ": " + name + " holds " + std::to_string(found.size()) + " values where " +
           (count.empty() ? "a row of " + block + " holds " + std::to_string(cols) : count));
      return false;
    }
    return true;
  }
  // A block written by PRINT_MAT: its name on a line of its own, then rows
  // lines of exactly cols numbers each, into M (column-major).
  void Matrix(const std::string& name, double* M, int rows, int cols) {
    if (!Name(name)) return;
    std::vector<double> values;
    for (int i = 0; i < rows; ++i) {
      if (!Row(name + " row " + std::to_string(i + 1), cols, values, name, "")) return;
      for (int j = 0; j < cols; ++j) M[i + rows * j] = values[j];
    }
  }
  // A one-row block (a grid axis) of the count asked ("n_H = 3").
  bool Axis(const std::string& name, int32_t count, const std::string& asked, std::vector<double>& values) {
    return Name(name) && Row(name, count, values, name, asked);
  }
  // The name line of a block.
  bool Name(const std::string& name) {
    std::string text;
    if (!Next(name, text)) return false;
    if (text != name) {
      Fail(Here() + ": " + name + " expected, found \"" + shown(text) + "\"");
      return false;
    }
    return true;
  }

 private:
  static void trim(std::string& text) {
    const char* space = " \t\r\n\f\v";
    const size_t a = text.find_first_not_of(space);
    if (a == std::string::npos) {
      text.clear();
      return;
    }
    text = text.substr(a, text.find_last_not_of(space) - a + 1);
  }
  static std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    const char* space = " \t\r\n\f\v";
    for (size_t a = text.find_first_not_of(space); a != std::string::npos;) {
      const size_t b = text.find_first_of(space, a);
      out.push_back(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
      a = b == std::string::npos ? b : text.find_first_not_of(space, b);
    }
    return out;
  }
  // The values of a row as PRINT_MAT writes it: right-aligned in fields
  // without a separator, so a negative value that fills its field follows
  // its neighbour's last digit ("...00742-2792181.36..."). A sign after a
  // digit or a decimal point starts a value; any other text stays in its
  // word (a value with letters in it, or two values run together without a
  // sign, is then no number and refused).
  static std::vector<std::string> row_words(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& word : words(text)) {
      size_t from = 0;
      for (size_t k = 1; k < word.size(); ++k) {
        const char c = word[k], before = word[k - 1];
        if ((c == '-' || c == '+') && (std::isdigit(static_cast<unsigned char>(before)) || before == '.')) {
          out.push_back(word.substr(from, k - from));
          from = k;
        }
      }
      out.push_back(word.substr(from));
    }
    return out;
  }
  // A line as a refusal quotes it: its first 60 characters.
  static std::string shown(const std::string& text) {
    return text.size() <= 60 ? text : text.substr(0, 60) + "...";
  }

  FILE* f_;
  char* buf_ = nullptr;
  size_t size_ = 0;
  int line_ = 0;
  std::string fault_;
};

bool ascending_axis(const std::vector<double>& axis) {
  for (size_t k = 1; k < axis.size(); ++k)
    if (!(axis[k] > axis[k - 1])) return false;
  return true;
}

// The grid of a file read: counts and axes.
struct FCS_GRID {
  int32_t nH = 0, nVel = 0, nTab = 0;
  std::vector<double> H, V;
};

// The head: counts (at least one altitude and one airspeed, a point count
// within an int32) and the two axes, strictly ascending.
bool read_grid(FCS_LINES& in, FCS_GRID& g) {
  std::vector<std::string> counts;
  if (!in.Fields("Envelope points:", {"n_H", "n_Vel"}, counts)) return false;
  if (!in.ToInt("n_H", counts[0], g.nH) || !in.ToInt("n_Vel", counts[1], g.nVel)) return false;
  if (g.nH < 1) in.Fail(in.Here() + ": n_H = " + std::to_string(g.nH) + ": a grid has at least one altitude");
  if (g.nVel < 1) in.Fail(in.Here() + ": n_Vel = " + std::to_string(g.nVel) + ": a grid has at least one airspeed");
  if (!in.ok()) return false;
  if (static_cast<int64_t>(g.nH) * g.nVel > std::numeric_limits<int32_t>::max()) {
    in.Fail(in.Here() + ": n_H = " + std::to_string(g.nH) + " and n_Vel = " + std::to_string(g.nVel) +
            " make more points than a table holds");
    return false;
  }
  g.nTab = g.nH * g.nVel;
  // An axis is one line: its values are counted there before they are kept.
  if (!in.Axis("H_env", g.nH, "n_H = " + std::to_string(g.nH), g.H)) return false;
  if (!ascending_axis(g.H)) {
    in.Fail(in.Here() + ": H_env not strictly ascending");
    return false;
  }
  if (!in.Axis("V_env", g.nVel, "n_Vel = " + std::to_string(g.nVel), g.V)) return false;
  if (!ascending_axis(g.V)) {
    in.Fail(in.Here() + ": V_env not strictly ascending");
    return false;
  }
  return true;
}

// The line of a point: its number and indices, which must be those of the
// record r in the writer's order.
bool read_point_line(FCS_LINES& in, const FCS_GRID& g, int32_t r) {
  std::vector<std::string> v;
  if (!in.Fields("--------", {"Point", "i_H", "j_V"}, v)) return false;
  int32_t p = 0, i = 0, j = 0;
  if (!in.ToInt("Point", v[0], p) || !in.ToInt("i_H", v[1], i) || !in.ToInt("j_V", v[2], j)) return false;
  const int32_t want_i = r / g.nVel, want_j = r % g.nVel;
  if (p != r || i != want_i || j != want_j) {
    in.Fail(in.Here() + ": Point = " + std::to_string(p) + "  i_H = " + std::to_string(i) + "  j_V = " +
            std::to_string(j) + " where point " + std::to_string(r) + " (i_H = " + std::to_string(want_i) +
            ", j_V = " + std::to_string(want_j) + ") comes next");
    return false;
  }
  return true;
}

std::string block_name(const char* letter, int32_t p) { return std::string(letter) + "[" + std::to_string(p) + "]"; }

// The records of a gain file, in the writer's order.
void read_gain_records(FCS_LINES& in, const FCS_GRID& g, std::vector<FCS_OUT>& tab) {
  for (int32_t r = 0; r < g.nTab && in.ok(); ++r) {
    if (!read_point_line(in, g, r)) return;
    FCS_OUT o;
    o.iFlag = in.Flag("iFlag");
    o.iFlagE = in.Int("iFlagE");
    o.dH = in.Double("dH");
    o.dTAS = in.Double("dTAS");
    o.dIAS = in.Double("dIAS");
    o.dEAS = in.Double("dEAS");
    o.dMa = in.Double("dMa");
    o.iErr = in.Int("iErr");
    in.Matrix(block_name("K", r), o.K, kLqrControls, kLqrStates);
    if (in.ok()) tab.push_back(o);
  }
  in.End("the last point (" + std::to_string(g.nTab - 1) + ")");
}

// The records of a matrices file, in the writer's order.
void read_input_records(FCS_LINES& in, const FCS_GRID& g, std::vector<FCS_INP>& tab) {
  const int n = kLqrStates, m = kLqrControls;
  for (int32_t r = 0; r < g.nTab && in.ok(); ++r) {
    if (!read_point_line(in, g, r)) return;
    FCS_INP o;
    o.iFlag = in.Flag("iFlag");
    o.dH = in.Double("dH");
    o.dTAS = in.Double("dVel");
    o.dMa = in.Double("dMa");
    o.dRho = in.Double("dRho");
    in.Matrix(block_name("A", r), o.A, n, n);
    in.Matrix(block_name("B", r), o.B, n, m);
    in.Matrix(block_name("C", r), o.C, n, n);
    in.Matrix(block_name("D", r), o.D, n, m);
    in.Matrix(block_name("Q", r), o.Q, n, n);
    in.Matrix(block_name("R", r), o.R, m, m);
    in.Matrix(block_name("S", r), o.S, n, m);
    if (in.ok()) tab.push_back(o);
  }
  in.End("the last point (" + std::to_string(g.nTab - 1) + ")");
}

// A copy of values in a new array (none for none).
template <class T>
T* new_copy(const std::vector<T>& values) {
  T* copy = new T[values.size()]();
  std::copy(values.begin(), values.end(), copy);
  return copy;
}

void write_head(FILE* f, int32_t nH, int32_t nVel, const double* H, const double* V) {
  std::fprintf(f, "Envelope points:  n_H = %" PRId32 "  n_Vel = %" PRId32 "\n", nH, nVel);
  PRINT_MAT(f, H, 1, nH, "H_env", kWide, kWideDecimals);
  PRINT_MAT(f, V, 1, nVel, "V_env", kWide, kWideDecimals);
}

void write_point_line(FILE* f, int32_t p, int32_t i, int32_t j) {
  std::fprintf(f, "\n-------- Point = %" PRId32 "  i_H = %" PRId32 "  j_V = %" PRId32 "\n", p, i,
               j);
}

// Writes the file at path whole (save_file_whole): the old file stays
// unless every write, the flush and the close succeeded. False (reported,
// *why := "<path>: <reason>") when it could not be written.
bool write_whole(const char* path, const std::function<void(FILE*)>& body, std::string* why) {
  const std::string reason = save_file_whole(path, body);
  if (reason.empty()) return true;
  std::cout << "LQR_CONTROL::Fcs_Write  ERROR! Cannot write file: " << path << " (" << reason << ")" << std::endl;
  *why = std::string(path) + ": " + reason;
  return false;
}

void report_refused(const char* who, const char* path, const std::string& what) {
  std::cerr << who << "  ERROR! " << what << " in " << path << " ; the tables held stay" << std::endl;
  std::cout << who << "  ERROR! " << what << " in " << path << " ; the tables held stay" << std::endl;
}

}  // namespace

// ------------------------------------------------------------ writing

int32_t LQR_CONTROL::Fcs_Write(const char* path) {
  if (!Tab_Inp || !Tab_Out || !HasGainTable()) {
    std::cout << "LQR_CONTROL::Fcs_Write  WARNING! LQR tables do not exist! Nothing is saved!"
              << std::endl;
    return 1;
  }
  sWriteError.clear();
  std::cout << "LQR_CONTROL::Fcs_Write " << (path ? path : "") << std::endl;
  C_NUMERIC_SCOPE numeric;
  int32_t status = 0;
  if (HasDesignInputs()) {
    status = WriteMatricesFile(kMatricesFile);
  } else {
    std::cout << "LQR_CONTROL::Fcs_Write  the design inputs do not belong to this gain table: "
              << kMatricesFile << " is not written" << std::endl;
  }
  const std::string first_error = sWriteError;
  int32_t gains = WriteGainFile(path ? path : "");
  if (!first_error.empty()) sWriteError = first_error;
  return status != 0 ? status : gains;
}

int32_t LQR_CONTROL::WriteGainFile(const char* path) {
  return write_whole(path, [this](FILE* f) { WriteGains(f); }, &sWriteError) ? 0 : 2;
}

void LQR_CONTROL::WriteGains(FILE* f) const {
  write_head(f, n_H, n_Vel, H_env, V_env);
  for (int32_t i = 0; i < n_H; ++i) {
    for (int32_t j = 0; j < n_Vel; ++j) {
      const int32_t p = i * n_Vel + j;
      const FCS_OUT& r = Tab_Out[p];
      write_point_line(f, p, i, j);
      std::fprintf(f, "iFlag = %" PRId32 "\n", r.iFlag);
      std::fprintf(f, "iFlagE= %" PRId32 "\n", r.iFlagE);
      std::fprintf(f, "dH    = %.17f\n", r.dH);
      std::fprintf(f, "dTAS  = %.17f\n", r.dTAS);
      std::fprintf(f, "dIAS  = %.17f\n", r.dIAS);
      std::fprintf(f, "dEAS  = %.17f\n", r.dEAS);
      std::fprintf(f, "dMa   = %.17f\n", r.dMa);
      std::fprintf(f, "iErr  = %" PRId32 "\n", r.iErr);
      char name[32];
      std::snprintf(name, sizeof name, "K[%" PRId32 "]", p);
      PRINT_MAT(f, r.K, kLqrControls, kLqrStates, name, kWide, kWideDecimals);
    }
  }
}

int32_t LQR_CONTROL::WriteMatricesFile(const char* path) {
  return write_whole(path, [this](FILE* f) { WriteMatrices(f); }, &sWriteError) ? 0 : 2;
}

void LQR_CONTROL::WriteMatrices(FILE* f) const {
  write_head(f, n_H, n_Vel, H_env, V_env);
  const int n = kLqrStates, m = kLqrControls;
  for (int32_t i = 0; i < n_H; ++i) {
    for (int32_t j = 0; j < n_Vel; ++j) {
      const int32_t p = i * n_Vel + j;
      const FCS_INP& r = Tab_Inp[p];
      write_point_line(f, p, i, j);
      std::fprintf(f, "iFlag = %" PRId32 "\n", r.iFlag);
      std::fprintf(f, "dH    = %.17f\n", r.dH);
      std::fprintf(f, "dVel  = %.17f\n", r.dTAS);
      std::fprintf(f, "dMa   = %.17f\n", r.dMa);
      std::fprintf(f, "dRho  = %.17f\n", r.dRho);
      struct BLOCK {
        const char* letter;
        const double* M;
        int rows, cols, width, decimals;
      };
      const BLOCK blocks[] = {
          {"A", r.A, n, n, kWide, kWideDecimals},     {"B", r.B, n, m, kWide, kWideDecimals},
          {"C", r.C, n, n, kNarrow, kNarrowDecimals}, {"D", r.D, n, m, kNarrow, kNarrowDecimals},
          {"Q", r.Q, n, n, kWeight, kWeightDecimals}, {"R", r.R, m, m, kWeight, kWeightDecimals},
          {"S", r.S, n, m, kNarrow, kNarrowDecimals}};
      for (const BLOCK& b : blocks) {
        char name[32];
        std::snprintf(name, sizeof name, "%s[%" PRId32 "]", b.letter, p);
        PRINT_MAT(f, b.M, b.rows, b.cols, name, b.width, b.decimals);
      }
    }
  }
}

// ------------------------------------------------------------ reading

namespace {
// True when the regulator's tables span a grid (read or designed): the empty
// tables a new regulator starts with have no airspeed on their grid, and
// replacing those is no news.
bool holds_grid(const LQR_CONTROL& lqr) {
  if (!lqr.V_env) return false;
  for (int32_t k = 0; k < lqr.n_Vel; ++k)
    if (lqr.V_env[k] != 0.0) return true;
  return false;
}
}  // namespace

int32_t LQR_CONTROL::Fcs_Read_Out(const char* path) {
  const char* who = "LQR_CONTROL::Fcs_Read_Out";
  if (!path) path = "";
  if (Tab_Out && holds_grid(*this)) std::cerr << who << "  WARNING! LQR tables exist! Overwriting" << std::endl;
  std::cerr << who << " " << path << std::endl;

  // The file is read whole beside the tables held: a file that cannot be
  // read leaves them as they were.
  sReadError.clear();
  if (!path[0]) {
    // Aircraft data without a gain file: nothing to open.
    sReadError = "no gain file named";
    std::cerr << who << "  no gain file named; no table loaded" << std::endl;
    return 1;
  }
  FILE* f = fopen_data_file(path);
  if (!f) {
    // The refusal names the file where it was looked for: a relative name
    // is taken from the working folder.
    const int error = errno;
    sReadError = path_as_tried(path) + ": " + (error == EINVAL ? "not a regular file" : std::strerror(error));
    std::cerr << who << "  File opening error ---> exit(0)" << std::endl;
    return 1;
  }
  C_NUMERIC_SCOPE numeric;
  FCS_GRID grid;
  std::vector<FCS_OUT> records;
  FCS_LINES in(f);
  try {
    if (read_grid(in, grid)) read_gain_records(in, grid, records);
  } catch (const std::bad_alloc&) {
    in.Fail("not enough memory for the table");
  }
  std::fclose(f);
  if (!in.ok()) {
    report_refused(who, path, in.fault());
    sReadError = path_as_tried(path) + ": " + in.fault();
    return 2;
  }
  double* H = new_copy(grid.H);
  double* V = new_copy(grid.V);
  FCS_OUT* out = new_copy(records);
  // The design inputs held belong to another table now.
  ReleaseTables(false, true);
  Tab_Out = out;
  nTabOut = grid.nTab;
  AdoptGrid(H, V, grid.nH, grid.nVel, grid.nTab, false);
  std::cout << who << " ---> Finished" << std::endl;
  std::cerr << who << " ---> Finished" << std::endl;
  return 0;
}

int32_t LQR_CONTROL::Init(const char* path) {
  std::cout << "LQR_CONTROL::Init  : " << (path ? path : "") << std::endl;
  std::cerr << "LQR_CONTROL::Init  : " << (path ? path : "") << std::endl;
  int32_t r = Fcs_Read_Out(path);
  if (r == 0) iPolyMode = 0;
  return r;
}

int32_t LQR_CONTROL::Fcs_Read_Inp(const char* path) {
  const char* who = "LQR_CONTROL::Fcs_Read_Inp";
  if (!path) path = "";
  if (Tab_Inp && holds_grid(*this)) std::cerr << who << "  WARNING! LQR tables exist! Overwriting" << std::endl;
  std::cerr << who << " " << path << std::endl;

  FILE* f = fopen_data_file(path);
  if (!f) {
    std::cout << who << "  File opening error ---> exit(0)" << std::endl;
    return 1;
  }
  C_NUMERIC_SCOPE numeric;
  FCS_GRID grid;
  std::vector<FCS_INP> records;
  FCS_LINES in(f);
  try {
    if (read_grid(in, grid)) read_input_records(in, grid, records);
  } catch (const std::bad_alloc&) {
    in.Fail("not enough memory for the table");
  }
  std::fclose(f);
  if (!in.ok()) {
    report_refused(who, path, in.fault());
    return 2;
  }
  double* H = new_copy(grid.H);
  double* V = new_copy(grid.V);
  FCS_INP* inputs = new_copy(records);
  // The gains held belong to another table now.
  ReleaseTables(true, false);
  Tab_Inp = inputs;
  nTabInp = grid.nTab;
  AdoptGrid(H, V, grid.nH, grid.nVel, grid.nTab, true);
  return 0;
}

void LQR_CONTROL::AdoptGrid(double* H, double* V, int32_t nH, int32_t nVel, int32_t nTab, bool inputs) {
  H_env = H;
  V_env = V;
  n_H = nH;
  n_Vel = nVel;
  n_Tab = nTab;
  H_min = H_env[0];
  H_max = H_env[n_H - 1];
  V_min = V_env[0];
  V_max = V_env[n_Vel - 1];
  inpOnGrid = inputs;
  outOnGrid = !inputs;
}
