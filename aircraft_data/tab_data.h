// Tabulated function of one, two or three flight variables (TAB_DATA): the
// grids, the values, an interpolation order and an extrapolation flag per
// axis, and per axis the code of the flight variable that feeds it.
//
// Every aerodynamic coefficient and derivative, the thrust characteristic and
// the characteristic tables rest on it. The flight simulation, the analyses,
// the data views and the performance data builder look it up, mostly through
// TAB_DATA::Value with the flight-variable vector below, once per table and
// per evaluation of the aerodynamic forces: that lookup allocates nothing.
// The table file (TAB_DATA::Read / TAB_DATA::Write) is a '#'-commented text
// body that the coefficient files, the thrust file and the aerodynamic set
// files share.
//
// Values of node (i, j, k) are stored at i + NX*(j + NY*k): X varies fastest.
// Units are those of the grids the file gives; the codes say which.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/memfun.h"

struct VALUE_SET;

// Codes of the flight-variable vector: the index of each variable in the
// array of kFlightVarCount doubles that every caller of TAB_DATA::Value
// fills in this order. Angles and rates appear twice, in degrees (degrees
// per second) and in radians (radians per second); a table picks the unit
// its grid uses. FV_NONE marks an axis without a code.
enum FLIGHT_VAR_CODE : int {
  FV_NONE = -1,
  FV_MACH = 0,       // Mach number
  FV_TAS = 1,        // true airspeed [m/s]
  FV_RHO = 2,        // air density [kg/m^3]
  FV_ALT = 3,        // altitude [m]
  FV_ALPHA_DEG = 4,  // angle of attack [deg]
  FV_ALPHA_RAD = 5,  // angle of attack [rad]
  FV_BETA_DEG = 6,   // sideslip angle [deg]
  FV_BETA_RAD = 7,   // sideslip angle [rad]
  FV_P_DEG = 8,      // roll rate [deg/s]
  FV_P_RAD = 9,      // roll rate [rad/s]
  FV_Q_DEG = 10,     // pitch rate [deg/s]
  FV_Q_RAD = 11,     // pitch rate [rad/s]
  FV_R_DEG = 12,     // yaw rate [deg/s]
  FV_R_RAD = 13,     // yaw rate [rad/s]
  FV_DH_DEG = 14,    // elevator deflection [deg]
  FV_DH_RAD = 15,    // elevator deflection [rad]
  FV_DV_DEG = 16,    // rudder deflection [deg]
  FV_DV_RAD = 17,    // rudder deflection [rad]
  FV_DA_DEG = 18,    // aileron deflection [deg]
  FV_DA_RAD = 19,    // aileron deflection [rad]
};
constexpr int kFlightVarCount = 20;

// Largest magnitude a number of the aircraft data may have (grids, table
// values, masses, geometry): generous for any aircraft, but it keeps 1e308
// and its overflowing products out of the models.
constexpr double kMaxDataMagnitude = 1e12;
// True when v is finite and within kMaxDataMagnitude.
inline bool data_value_ok(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxDataMagnitude; }

// Control-deflection codes of the interpolation options, held by no vector:
// 100 elevator, 101 ailerons, 102 rudder, 103..149 other control deflections.
constexpr int kCtrlCodeElevator = 100;
constexpr int kCtrlCodeAilerons = 101;
constexpr int kCtrlCodeRudder = 102;
constexpr int kCtrlCodeFirst = 100;
constexpr int kCtrlCodeLast = 149;

// Names of the codes 0..19 as the data views show them ("Mach",
// "True Air Speed", ...) and their abbreviations ("Ma", "TAS", ...); null for
// any other code.
const char* flight_var_name(int code);
const char* flight_var_abbrev(int code);

// Interpolation settings of one aerodynamic data set, 140 ints: extrapolation
// flags for codes 0..19, degrees for codes 0..19, flags for the control codes
// 100..149, degrees for the control codes 100..149. Only the flags are applied
// to tables (TAB_DATA::SetExtrapolation).
struct INTERP_OPTIONS {
  static constexpr int kSize = 140;
  static constexpr int kFlagBase = 0;         // flags of codes 0..19
  static constexpr int kDegreeBase = 20;      // degrees of codes 0..19
  static constexpr int kCtrlFlagBase = 40;    // flags of codes 100..149
  static constexpr int kCtrlDegreeBase = 90;  // degrees of codes 100..149

  int32_t Opt[kSize] = {};

  // Index of the extrapolation flag of a parameter code, -1 for a code that
  // has none (-1, 20..99, 150 and beyond).
  static int FlagIndex(int code);
};

class TAB_DATA : public MEMFUN, public IOFUN {
 public:
  // Extrapolation flag per axis (X, Y, Z): 0 holds the argument inside the
  // grid, any other value extrapolates.
  int iExtr[3] = {0, 0, 0};
  // Interpolation order per axis, used clamped into 1..3.
  int iOrder[3] = {1, 1, 1};
  double* dTab_Val = nullptr;  // NX*NY*NZ values, X fastest
  double* dTab_X = nullptr;    // grids of the axes in use (null for the others)
  double* dTab_Y = nullptr;
  double* dTab_Z = nullptr;
  int iDim = 0;  // 0 empty, 1, 2 or 3
  int NX = 0;    // node counts of the axes in use (0 for the others)
  int NY = 0;
  int NZ = 0;
  int iDataOK = 0;     // 1 when the table may be written or printed
  int iFileMissing = 0;  // 1 when the last Read found no file (an empty table)
  // -1, unless the last Read found a file that ends before its table (no
  // dimension line, an empty table): then the file's last line (0 when the
  // file is empty).
  int iEndedAtLine = -1;
  // Counts the changes of the arrays, counts, codes, extrapolation flags and
  // orders (not of the values in place): a reader that keeps what it found
  // in the table sees from it whether that still holds. Whoever writes those
  // members directly counts the change too, through Revise.
  unsigned iRevision = 0;
  int ParX = FV_NONE;  // flight-variable code of each axis
  int ParY = FV_NONE;
  int ParZ = FV_NONE;

  // Largest number of values a table may hold (2^24); larger counts in a
  // file or a build are refused.
  static constexpr int64_t kMaxValues = int64_t(1) << 24;

  TAB_DATA() = default;
  virtual ~TAB_DATA();

  // Counts one change of this table: its iRevision and the count of all
  // tables' changes.
  void Revise() {
    ++iRevision;
    revisions_.fetch_add(1, std::memory_order_relaxed);
  }
  // Changes of every table of the process so far: a reader that keeps what
  // it found in many tables sees from one unchanged count that none of them
  // has changed (and looks at each table's iRevision when it has moved).
  static uint64_t Revisions() { return revisions_.load(std::memory_order_relaxed); }
  TAB_DATA(const TAB_DATA&) = delete;
  TAB_DATA& operator=(const TAB_DATA&) = delete;

  // Releases the arrays (traced), empties the table, unsets the codes and
  // turns extrapolation on for every axis; iOrder keeps its values.
  void DeleteTabs();
  // Fills a cleared table: dim 1..3, codes par[0..2] (X, Y, Z), the values
  // (X fastest) each multiplied by scale, and the grids of the axes in use
  // (copied). A dimension outside 1..3 writes a message and leaves
  // iDataOK 0; counts below 1, above kMaxValues or missing arrays are refused
  // the same way and leave the table empty.
  void Build(int dim, const int par[3], const double* val, double scale, const double* x, int nx,
             const double* y, int ny, const double* z, int nz);
  // Clears, sets iDataOK 1 and iDim = dim, then builds (dim 0: a valid empty
  // table).
  void Set(int dim, const int par[3], const double* val, double scale, const double* x, int nx,
           const double* y, int ny, const double* z, int nz);
  // Becomes a copy of other's grids, values and codes (iExtr and iOrder are
  // not copied: extrapolation ends up on for every axis). An empty other
  // leaves this table untouched.
  void Copy(const TAB_DATA& other);

  // Reads the table file folder + file (plain concatenation, so folder ends
  // with '/') with every value multiplied by scale. 0 on success and when
  // the file is missing (a valid empty table); -1 for a wrong data file
  // (dimension outside 0..3, a used axis' parameter code outside 0..19, a
  // count below 1 or too large for the table or for the bytes left in the
  // file, a file that ends before its values or holds numbers after them,
  // a value that is not a number, anything ContentFault refuses), for a
  // name that is not a regular file (a folder, device or pipe) and for a
  // file that cannot be opened for another reason than its absence
  // (permission denied, a loop of symbolic links): the load's refusal then
  // names the system's reason.
  int Read(const char* folder, const char* file, double scale);
  // What makes a filled table unusable, or null when nothing does: a grid
  // node or value that is not finite or beyond kMaxDataMagnitude, or grid
  // nodes that are not strictly monotone. *axis gets 'X', 'Y', 'Z' for a
  // grid fault and 'V' for a value, *index the position. Both aircraft
  // readers apply it to every table they fill.
  const char* ContentFault(char* axis, long long* index) const;
  // Reads a table body from an open stream; 0 or -1 as Read. The rows (X
  // grid, values, Y node and values) may each run over several lines; what
  // follows the body is left unread.
  int ReadBody(FILE* f, double scale);
  // Writes the table file folder + file whole (save_file_whole): the old
  // file stays as it was unless the new one was written completely. False
  // when it could not be written; *why (when given) := "<path>: <reason>".
  bool Write(const char* folder, const char* file, std::string* why = nullptr);
  // Writes the body (null: standard output); "# No data to show" when
  // iDataOK is not 1.
  void WriteBody(FILE* f);
  void WriteTo(FILE* f);
  // Writes the display form (null: standard output).
  void Print(FILE* f);

  // Interpolated value at (x, y, z) for the table's dimension (unused
  // arguments ignored); a wrong dimension writes a message and gives 1.0.
  double GetValue(double x, double y, double z);
  // Lookups with explicit arguments; 0.0 for an empty table. A derived table
  // may override them (THRUST_DATA overrides the two-argument one).
  virtual double Value(double x);
  virtual double Value(double x, double y);
  virtual double Value(double x, double y, double z);
  // Lookup from the flight-variable vector v of nv doubles, the arguments
  // picked by ParX, ParY, ParZ. A code that is unset or outside 0..nv-1 on an
  // axis in use writes a message and gives 0.0. Allocates nothing.
  double Value(const double* v, int nv = kFlightVarCount);
  // The same value for a plain table, with the interval searches of linear
  // one- and two-variable tables started from hints[code] (one hint per
  // flight-variable code, nv of them; updated), so that tables sharing a
  // grid search it once.
  double ValueFrom(const double* v, int nv, unsigned* hints);

  // With on != 0 sets iExtr of every axis from the options' flag of its code
  // (codes 0..19 and 100..149; others leave the axis as it is).
  void SetExtrapolation(const INTERP_OPTIONS& options, int on);
  // Sets iExtr of every axis whose code equals code.
  void SetExtrapolationFor(int code, int flag);

  // "line <n> (the end of the file): the file ends before its table" for a
  // file whose last line is n ("the file is empty: ..." for line 0).
  static std::string EndedText(int last_line);

 protected:
  static inline std::atomic<uint64_t> revisions_{0};

  // Why a body was refused, for the messages written after it has been
  // emptied: the dimension the file gave and, when the fault lies past the
  // count lines, what it is with its axis ('X', 'Y', 'Z') or its line.
  struct BODY_FAULT {
    int dim = 0;
    const char* what = nullptr;
    char axis = 0;  // 'X', 'Y', 'Z' a grid, 'V' the values
    long long index = 0;
    int line = 0;
    // A line refused as it was read: the field it holds and why - a
    // number as written that is not wholly one or not within its range
    // (scan_number_fault), or how many of its values the line holds.
    std::string field;
    std::string number_fault;
    // A value beyond the data bound: "<row>, value <n>: <as written>".
    std::string written;
    // The file ended before the dimension line (line: its last line); the
    // body is then an empty table.
    bool ended_before_table = false;
  };
  // ReadBody that also hands back why a body was refused: a used axis'
  // parameter code outside codes is refused at its line, and with
  // whole_file the table must hold exactly its counts' numbers (a number
  // left after the last row is refused; the stream is read to its end).
  int ReadBodyReporting(FILE* f, double scale, BODY_FAULT* fault, const VALUE_SET& codes, bool whole_file);
  // "Wrong data file <path> (iDim = <dim>)" and, when known, a line saying
  // what is wrong.
  static void ReportBodyFault(const char* path, const BODY_FAULT& fault);
};
