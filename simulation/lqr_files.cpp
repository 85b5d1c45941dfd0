// The regulator's two text files. The gain file (path chosen by the
// application) holds the flight condition and the gain matrix K of every grid
// point; the matrices file "FcsMatrices.Inp", always in the current folder,
// holds the design inputs. Both start with the grid:
//   Envelope points:  n_H = <n>  n_Vel = <n>
//   H_env / one row of altitudes      V_env / one row of airspeeds
// then one record per point, altitude-major. Scalars are written "%.17f",
// matrices as named blocks (PRINT_MAT). A reader skips to the next '='
// (within 100 characters) before every scalar.
//
// Outside input is checked before it is used: counts must be positive and
// fit in the file, the grid axes finite and strictly ascending, and every
// value present; a file that fails any check leaves no table.
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <new>
#include <limits>
#include <string>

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
constexpr int kMaxSkip = 100;                     // characters before a '='
// Fewest bytes a record can take in each file: a count that needs more
// records than the file can hold is refused before anything is allocated.
constexpr int64_t kMinGainRecordBytes = 64;
constexpr int64_t kMinInputRecordBytes = 512;

// Sequential reader of one file; the first failure sticks.
class FCS_READER {
 public:
  explicit FCS_READER(FILE* f) : f_(f) {}
  bool ok() const { return ok_; }
  const char* what() const { return what_; }

  // An integer after the next '='; field is its name in the file. One
  // beyond the range of an int32 or written with a fraction is refused with
  // its line and the number as written (the shared scanner's rule).
  int32_t Int(const char* field, const char* what) {
    int v = 0;
    if (SkipToEquals(what) && scan_stream(f_, "%d", &v) != 1) {
      if (*scan_number_fault()) {
        fault_ = "line " + std::to_string(last_line_number(f_)) + ": " + field + " " + scan_number_fault();
        what = fault_.c_str();
      }
      Fail(what);
    }
    return ok_ ? static_cast<int32_t>(v) : 0;
  }
  double Double(const char* what) {
    double v = 0.0;
    if (SkipToEquals(what) && std::fscanf(f_, "%lf", &v) != 1) Fail(what);
    if (ok_ && !data_value_ok(v)) Fail("a value that is not a finite number within the data bound");
    return ok_ ? v : 0.0;
  }
  void Matrix(double* M, int rows, int cols, const char* what) {
    if (ok_ && READ_MAT(f_, M, rows, cols, nullptr, 0) != 0) Fail(what);
    for (int k = 0; ok_ && k < rows * cols; ++k) {
      if (!data_value_ok(M[k])) Fail("a matrix value that is not a finite number within the data bound");
    }
  }
  void Fail(const char* what) {
    if (ok_) what_ = what;
    ok_ = false;
  }
  // A zero byte anywhere in the file refuses it before anything is read:
  // the scan would end a value or name there and take the text before it.
  void RefuseZeroByte() {
    const int line = zero_byte_line(f_);
    if (line == 0) return;
    fault_ = "line " + std::to_string(line) + " holds a zero byte: a value or name would be cut there";
    Fail(fault_.c_str());
  }

 private:
  bool SkipToEquals(const char* what) {
    if (!ok_) return false;
    for (int k = 0; k < kMaxSkip; ++k) {
      int c = std::fgetc(f_);
      if (c == '=') return true;
      if (c == EOF) break;
    }
    Fail(what);
    return false;
  }

  FILE* f_;
  bool ok_ = true;
  const char* what_ = "";
  std::string fault_;  // an integer's refusal, what_ when it came first
};

// Bytes of the open file as it reads (a text file with CR LF ends is served
// through a translating stream: no descriptor to ask); the position is kept.
int64_t file_size(FILE* f) {
  const long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return end > 0 ? static_cast<int64_t>(end) : 0;
}

// Counts a file of this size can hold.
bool counts_fit(int32_t nH, int32_t nVel, int64_t bytes, int64_t record_bytes) {
  if (nH <= 0 || nVel <= 0) return false;
  if (nH > bytes / 2 || nVel > bytes / 2) return false;
  return static_cast<int64_t>(nH) * nVel <= bytes / record_bytes;
}

bool ascending_axis(const double* axis, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    if (!std::isfinite(axis[k])) return false;
    if (k > 0 && !(axis[k] > axis[k - 1])) return false;
  }
  return true;
}

// Reads the grid counts (refused when the file cannot hold that many records
// of at least record_bytes) and, when they fit, the two axes into lqr, sized
// and with n_Tab set. False when nothing was allocated; a fault in the axes
// is left in the reader.
bool read_grid(FCS_READER& in, FILE* f, int64_t record_bytes, LQR_CONTROL& lqr, int32_t& nH,
               int32_t& nVel) {
  nH = in.Int("n_H", "no grid size");
  nVel = in.Int("n_Vel", "no grid size");
  if (in.ok() && !counts_fit(nH, nVel, file_size(f), record_bytes)) in.Fail("wrong grid size");
  if (!in.ok()) return false;
  lqr.n_Tab = nH * nVel;
  lqr.H_env = new double[nH]();
  lqr.V_env = new double[nVel]();
  in.Matrix(lqr.H_env, 1, nH, "no grid altitudes");
  in.Matrix(lqr.V_env, 1, nVel, "no grid airspeeds");
  if (in.ok() && !(ascending_axis(lqr.H_env, nH) && ascending_axis(lqr.V_env, nVel)))
    in.Fail("grid not strictly ascending");
  return true;
}

// Makes a grid that was read whole the current one, with its envelope.
void accept_grid(LQR_CONTROL& lqr, int32_t nH, int32_t nVel) {
  lqr.n_H = nH;
  lqr.n_Vel = nVel;
  lqr.H_min = lqr.H_env[0];
  lqr.H_max = lqr.H_env[nH - 1];
  lqr.V_min = lqr.V_env[0];
  lqr.V_max = lqr.V_env[nVel - 1];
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

void report_refused(const char* who, const char* path, const char* what) {
  std::cerr << who << "  ERROR! " << what << " in " << path << " ; no table loaded" << std::endl;
  std::cout << who << "  ERROR! " << what << " in " << path << " ; no table loaded" << std::endl;
}

// Records in file order; the point number and indices are read and dropped.
void read_gain_records(FCS_READER& in, FCS_OUT* tab, int32_t count) {
  for (int32_t r = 0; r < count && in.ok(); ++r) {
    FCS_OUT& o = tab[r];
    in.Int("Point", "no point number");
    in.Int("i_H", "no point number");
    in.Int("j_V", "no point number");
    o.iFlag = in.Int("iFlag", "no iFlag");
    o.iFlagE = in.Int("iFlagE", "no iFlagE");
    o.dH = in.Double("no dH");
    o.dTAS = in.Double("no dTAS");
    o.dIAS = in.Double("no dIAS");
    o.dEAS = in.Double("no dEAS");
    o.dMa = in.Double("no dMa");
    o.iErr = in.Int("iErr", "no iErr");
    in.Matrix(o.K, kLqrControls, kLqrStates, "no gain matrix");
  }
}

void read_input_records(FCS_READER& in, FCS_INP* tab, int32_t count) {
  const int n = kLqrStates, m = kLqrControls;
  for (int32_t r = 0; r < count && in.ok(); ++r) {
    FCS_INP& o = tab[r];
    in.Int("Point", "no point number");
    in.Int("i_H", "no point number");
    in.Int("j_V", "no point number");
    o.iFlag = in.Int("iFlag", "no iFlag");
    o.dH = in.Double("no dH");
    o.dTAS = in.Double("no dVel");
    o.dMa = in.Double("no dMa");
    o.dRho = in.Double("no dRho");
    in.Matrix(o.A, n, n, "no matrix A");
    in.Matrix(o.B, n, m, "no matrix B");
    in.Matrix(o.C, n, n, "no matrix C");
    in.Matrix(o.D, n, m, "no matrix D");
    in.Matrix(o.Q, n, n, "no matrix Q");
    in.Matrix(o.R, m, m, "no matrix R");
    in.Matrix(o.S, n, m, "no matrix S");
  }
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
  ReleaseTables(false, true);
  n_H = n_Vel = 0;
  inpOnGrid = outOnGrid = false;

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
  FCS_READER in(f);
  in.RefuseZeroByte();
  int32_t nH = 0, nVel = 0;
  // Counts the file can hold may still need more memory than there is: the
  // file is then refused like any other.
  try {
    if (read_grid(in, f, kMinGainRecordBytes, *this, nH, nVel)) {
      Tab_Out = new FCS_OUT[n_Tab]();
      nTabOut = n_Tab;
      read_gain_records(in, Tab_Out, n_Tab);
    }
  } catch (const std::bad_alloc&) {
    in.Fail("not enough memory for a grid of these counts");
  }
  std::fclose(f);
  if (!in.ok()) {
    report_refused(who, path, in.what());
    sReadError = path_as_tried(path) + ": " + in.what();
    ReleaseTables(false, true);
    n_H = n_Vel = 0;
    return 2;
  }
  accept_grid(*this, nH, nVel);
  outOnGrid = true;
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
  ReleaseTables(true, false);
  n_H = n_Vel = 0;
  inpOnGrid = outOnGrid = false;

  FILE* f = fopen_data_file(path);
  if (!f) {
    std::cout << who << "  File opening error ---> exit(0)" << std::endl;
    return 1;
  }
  C_NUMERIC_SCOPE numeric;
  FCS_READER in(f);
  in.RefuseZeroByte();
  int32_t nH = 0, nVel = 0;
  try {
    if (read_grid(in, f, kMinInputRecordBytes, *this, nH, nVel)) {
      Tab_Inp = new FCS_INP[n_Tab]();
      nTabInp = n_Tab;
      read_input_records(in, Tab_Inp, n_Tab);
    }
  } catch (const std::bad_alloc&) {
    in.Fail("not enough memory for a grid of these counts");
  }
  std::fclose(f);
  if (!in.ok()) {
    report_refused(who, path, in.what());
    ReleaseTables(true, false);
    n_H = n_Vel = 0;
    return 2;
  }
  accept_grid(*this, nH, nVel);
  inpOnGrid = true;
  return 0;
}
