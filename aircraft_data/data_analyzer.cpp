// DataAnalyzer: the checks of one aerodynamic data set and the report.
#include "aircraft_data/data_analyzer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/modal_ui.h"
#include "foundation/scalar_helpers.h"
#include "foundation/text_io_locale.h"
#include "foundation/units.h"

using units::kRadToDeg;

namespace {

// Room for the longest message: the wording, a long table name and a set
// name (the message record itself keeps 255 bytes).
constexpr int kMessageSize = 512;

// Text made from one of the fixed message formats below; every argument is
// data (set names and table names may hold '%').
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string compose(const char* format, ...) {
  // The scope object lives until compose returns, so the vsnprintf call below runs inside it and
  // every number in a message is formatted under it.
  const C_NUMERIC_SCOPE numbers_with_point;
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts the output to kMessageSize - 1 bytes and always terminates it, so an overlong
  // message is truncated rather than overrunning the buffer.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A fixed-size name field as text (the field need not be terminated).
std::string field_text(const char* field, std::size_t size) {
  if (!field) return std::string();
  // strnlen stops at size, so a field filled to the last byte without a terminator yields all size
  // bytes and nothing past it is read.
  return std::string(field, strnlen(field, size));
}

std::string set_name(const AERO_SET& set) { return field_text(set.Info, sizeof set.Info); }

const TAB_DATA* table_of(const AERO_SET& set, int id) {
  // Returns null when the table array is missing or id falls outside [0, NAeroChar); each check
  // that uses this skips the rule for a null result.
  if (!set.AeroData.AeroChar || id < 0 || id >= set.AeroData.NAeroChar) return nullptr;
  return set.AeroData.AeroChar[id];
}

// The values of a table that a value check reads: count from CheckDimension
// (which writes the dimension line for an empty table), 0 when the values
// are missing.
int value_count(const TAB_DATA& table) {
  // A bad dimension gives -1, which passes through. A zero count, or values that are null, gives
  // 0; for example NX 5 with dTab_Val null yields 0, so no value is ever read.
  const int n = DataAnalyzer::CheckDimension(table);
  if (n <= 0 || !table.dTab_Val) return n < 0 ? -1 : 0;
  return n;
}

// ---------------------------------------------------------------- where

// Name and unit of a table axis by its flight-variable code.
struct AXIS_NAME {
  int code;
  const char* name;
  const char* unit;
};
const AXIS_NAME kAxisNames[] = {
    {FV_MACH, "Mach", ""},          {FV_TAS, "airspeed", " m/s"},
    {FV_RHO, "density", " kg/m^3"}, {FV_ALT, "altitude", " m"},
    {FV_ALPHA_DEG, "alpha", " deg"}, {FV_ALPHA_RAD, "alpha", " rad"},
    {FV_BETA_DEG, "beta", " deg"},   {FV_BETA_RAD, "beta", " rad"},
    {FV_P_DEG, "p", " deg/s"},       {FV_P_RAD, "p", " rad/s"},
    {FV_Q_DEG, "q", " deg/s"},       {FV_Q_RAD, "q", " rad/s"},
    {FV_R_DEG, "r", " deg/s"},       {FV_R_RAD, "r", " rad/s"},
    {FV_DH_DEG, "elevator", " deg"}, {FV_DH_RAD, "elevator", " rad"},
    {FV_DV_DEG, "rudder", " deg"},   {FV_DV_RAD, "rudder", " rad"},
    {FV_DA_DEG, "ailerons", " deg"}, {FV_DA_RAD, "ailerons", " rad"},
};

std::string axis_value(int code, double x) {
  for (const AXIS_NAME& a : kAxisNames) {
    // Any code not in kAxisNames falls through to the "parameter <code> = x" form below.
    if (a.code == code) return compose("%s %g%s", a.name, x, a.unit);
  }
  return compose("parameter %d = %g", code, x);
}

// The node of value i of a table (X fastest), as "alpha 35 deg, beta -30
// deg"; "" for a table without grids.
std::string node_text(const TAB_DATA& t, int i) {
  // A count of zero or less is treated as 1, so the modulo and division never divide by zero. For
  // example, with NX 13, NY 12 and i 40, the index is {40 % 13, (40 / 13) % 12, 40 / 156} = {1, 3,
  // 0}.
  const int nx = t.NX > 0 ? t.NX : 1, ny = t.NY > 0 ? t.NY : 1;
  const int index[3] = {i % nx, (i / nx) % ny, i / (nx * ny)};
  const int codes[3] = {t.ParX, t.ParY, t.ParZ};
  const double* grids[3] = {t.dTab_X, t.dTab_Y, t.dTab_Z};
  std::string text;
  // Only the first iDim axes are used, at most 3. An axis without a grid is left out of the text
  // instead of being read.
  for (int axis = 0; axis < t.iDim && axis < 3; ++axis) {
    if (!grids[axis]) continue;
    if (!text.empty()) text += ", ";
    text += axis_value(codes[axis], grids[axis][index[axis]]);
  }
  return text;
}

// "Table CndBeta = -0.34377 at alpha 35 deg, beta -30 deg (12 of 156
// values)": the value of a finding, where it is, and how many share it.
std::string finding_text(const char* table, double value, const std::string& node, int count,
                         int total) {
  // %.5g keeps five significant digits, so -0.343774 is printed as -0.34377.
  std::string text = compose("\t\t%s = %.5g", table, value);
  if (!node.empty()) text += " at " + node;
  // The count is left out for a table that holds a single value.
  if (total > 1) text += compose(" (%d of %d values)", count, total);
  return text + "\n";
}

// The value of a table that breaks a rule most (largest badness > 0; of
// values within a millionth of each other the first), with the number of
// values that break it; -1 when none does. The margin keeps the choice
// among equal published values when a table was rebuilt from rounded
// matrices.
template <class BADNESS>
int worst_value(const TAB_DATA& table, int n, BADNESS badness, int* count) {
  int worst = -1;
  double largest = 0.0;
  *count = 0;
  for (int i = 0; i < n; ++i) {
    const double b = badness(table.dTab_Val[i]);
    // The negated test also skips a NaN badness, so a NaN is never counted or named.
    if (!(b > 0.0)) continue;
    ++*count;
    // A later value replaces the current one only if it exceeds it by more than a millionth of its
    // size. With largest 2.0, a badness of 2.000001 stays under 2.000002, so the first value is
    // kept.
    if (worst < 0 || b > largest + 1e-6 * std::fabs(largest)) {
      worst = i;
      largest = b;
    }
  }
  return worst;
}

// ---------------------------------------------------------------- signs

struct SIGN_RULE {
  int table;
  int sign;
  const char* message;  // one "%s": the set name
};

const SIGN_RULE kSignRules[] = {
    {AC_CydBeta, -1,
     "Wrong sign of side force derivative with respect to sideslip angle\n\t\tThe value should "
     "be negative ( %s )\n"},
    {AC_CndBeta, +1,
     "Wrong sign of yawing moment derivative with respect to sideslip angle\n\t\tThe value "
     "sign should be positive ( %s )\n"},
    {AC_CzdDh, +1,
     "Wrong sign of lift force derivative with respect to elevator deflection\n\t\tThe value "
     "sign should be positive ( %s )\n"},
    {AC_CmdDh, -1,
     "Wrong sign of pitching moment derivative with respect to elevator deflection\n\t\tThe "
     "value should be negative ( %s )\n"},
    {AC_CldDl, -1,
     "Wrong sign of rolling moment derivative with respect to ailerons deflection\n\t\tThe "
     "value should be negative ( %s )\n"},
    {AC_CndDv, -1,
     "Wrong sign of yawing moment derivative with respect to rudder deflection\n\t\tThe value "
     "should be negative ( %s )\n"},
};

// The sign of the elevator's pitching moment as the simulation forms it:
// the secant dCm/dde [1/rad] from zero to each elevator deflection of the
// set's grids, at every angle-of-attack and Mach node.
struct ELEVATOR_SLOPES {
  // slope[i] and where[i] are filled together, so the two vectors always have the same length and
  // index.
  std::vector<double> slope;   // one per node
  std::vector<std::string> where;
  const char* source = "";     // what the slopes are made of
};

void add_nodes(const TAB_DATA* t, int code_deg, int code_rad, std::vector<double>& nodes) {
  if (!t || t->iDim < 1 || t->iDim > 3) return;
  const int codes[3] = {t->ParX, t->ParY, t->ParZ};
  const double* grids[3] = {t->dTab_X, t->dTab_Y, t->dTab_Z};
  const int counts[3] = {t->NX, t->NY, t->NZ};
  for (int axis = 0; axis < t->iDim; ++axis) {
    if (!grids[axis]) continue;
    // Radian grids are scaled into degrees, so nodes from degree tables and radian tables fall on
    // one scale. An axis whose code matches neither code gets factor 0 and is skipped.
    const double factor = codes[axis] == code_rad ? kRadToDeg : (codes[axis] == code_deg ? 1.0 : 0.0);
    if (factor == 0.0) continue;
    for (int i = 0; i < counts[axis]; ++i) nodes.push_back(grids[axis][i] * factor);
  }
}

void sort_unique(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  // std::unique removes only exact duplicates that sit next to each other after the sort. Values
  // that differ only by rounding remain separate nodes.
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

std::string elevator_where(double alpha, double de, double mach, bool with_mach) {
  std::string text = compose("alpha %g deg, elevator %g deg", alpha, de);
  if (with_mach) text += compose(", Mach %g", mach);
  return text;
}

// Data type 0: the elevator section of the characteristic tables (zero
// plane included), which the simulation adds to the basic plane.
bool matrix_elevator_slopes(const AERO_SET& set, ELEVATOR_SLOPES& out) {
  TAB_DATA** section = set.AeroCharSet.CtrlCharElev;
  // Entry 2 of the elevator section is the table read as Cm, as out.source states. A missing
  // section yields null, and the slopes are then not made from it.
  TAB_DATA* t = section ? section[2] : nullptr;
  // Slopes are made only from a full 3-D table with all three grids and its values; otherwise the
  // function returns false and elevator_sign_wrong falls back to the table form.
  if (!t || t->iDim != 3 || !t->dTab_X || !t->dTab_Y || !t->dTab_Z || !t->dTab_Val) return false;
  out.source = "Cm of the elevator section";
  for (int k = 0; k < t->NZ; ++k) {
    const double de = t->dTab_Z[k];
    // A zero deflection is skipped because the secant divides by de.
    if (de == 0.0) continue;
    for (int a = 0; a < t->NY; ++a) {
      for (int m = 0; m < t->NX; ++m) {
        const double mach = t->dTab_X[m], alpha = t->dTab_Y[a];
        // The value at zero deflection is interpolated by Value at (mach, alpha, 0).
        const double at_zero = t->Value(mach, alpha, 0.0);
        // The values run with X (Mach) fastest, then Y (alpha), then Z (deflection). Dividing de
        // by kRadToDeg turns degrees into radians, so the slope is per radian. For example, Cm
        // -0.05 at 10 deg and 0.02 at 0 gives -0.07 / 0.17453 ≈ -0.401.
        out.slope.push_back((t->dTab_Val[m + t->NX * (a + t->NY * k)] - at_zero) / (de / kRadToDeg));
        // Mach is named only when the table has more than one Mach node.
        out.where.push_back(elevator_where(alpha, de, mach, t->NX > 1));
      }
    }
  }
  return true;
}

// Data type 1: Cm + CmdDh de at the nodes of both tables (an elevator
// deflection of 1 deg when neither has an elevator axis).
bool table_elevator_slopes(const AERO_SET& set, ELEVATOR_SLOPES& out) {
  TAB_DATA* cm = const_cast<TAB_DATA*>(table_of(set, AC_Cm));
  TAB_DATA* cmddh = const_cast<TAB_DATA*>(table_of(set, AC_CmdDh));
  // Without CmdDh values no slope can be formed, and the caller then reports nothing for the
  // elevator rule.
  if (!cmddh || value_count(*cmddh) <= 0) return false;
  // Cm is optional. It is added only when its dimension is 1 to 3 and it has values; otherwise
  // total uses 0 for it.
  const bool cm_usable = cm && cm->iDim >= 1 && cm->iDim <= 3 && cm->dTab_Val;
  std::vector<double> alpha, mach, de;
  // Nodes are gathered from both tables, so the slopes are evaluated on the union of their grids.
  for (TAB_DATA* t : {cm_usable ? cm : nullptr, cmddh}) {
    add_nodes(t, FV_ALPHA_DEG, FV_ALPHA_RAD, alpha);
    add_nodes(t, FV_MACH, FV_MACH, mach);
    add_nodes(t, FV_DH_DEG, FV_DH_RAD, de);
  }
  sort_unique(alpha);
  sort_unique(mach);
  sort_unique(de);
  // Zero deflections are dropped because each slope divides by e.
  de.erase(std::remove(de.begin(), de.end(), 0.0), de.end());
  // An axis with no nodes gets one point (alpha 0 deg, Mach 0, elevator 1 deg), so the loops below
  // always run at least once.
  if (alpha.empty()) alpha.push_back(0.0);
  // This is taken before the Mach placeholder is added, so a placeholder Mach is never named in
  // the text.
  const bool with_mach = mach.size() > 1;
  if (mach.empty()) mach.push_back(0.0);
  if (de.empty()) de.push_back(1.0);
  out.source = cm_usable ? "Cm + CmdDh de" : "CmdDh de";
  // v starts at all zeros, so every flight variable not set by total is read by Value as 0.
  double v[kFlightVarCount] = {};
  auto total = [&](double a, double m, double e) {
    v[FV_MACH] = m;
    v[FV_ALPHA_DEG] = a;
    v[FV_ALPHA_RAD] = a / kRadToDeg;
    v[FV_DH_DEG] = e;
    v[FV_DH_RAD] = e / kRadToDeg;
    const double c = cm_usable ? cm->Value(v, kFlightVarCount) : 0.0;
    // CmdDh is per radian and is multiplied by the deflection in radians. For example, CmdDh -1.2
    // at e = 10 deg adds -1.2 × 0.17453 ≈ -0.209 to Cm.
    return c + cmddh->Value(v, kFlightVarCount) * (e / kRadToDeg);
  };
  for (double e : de) {
    for (double a : alpha) {
      for (double m : mach) {
        // This is the secant from zero to e. When Cm has no elevator axis, the Cm terms cancel,
        // and the slope equals CmdDh read at e; a CmdDh of -1.2 gives a slope of -1.2.
        out.slope.push_back((total(a, m, e) - total(a, m, 0.0)) / (e / kRadToDeg));
        out.where.push_back(elevator_where(a, e, m, with_mach));
      }
    }
  }
  return true;
}

// True when some effective slope is not negative; detail names the most
// positive one.
bool elevator_sign_wrong(const AERO_SET& set, std::string* detail) {
  ELEVATOR_SLOPES e;
  // The matrix form is tried only for data type 0. Any other type, or a failed matrix form, goes
  // to table_elevator_slopes.
  const bool found = set.AeroDataType == 0 ? matrix_elevator_slopes(set, e) : false;
  if (!found && !table_elevator_slopes(set, e)) return false;
  int worst = -1, count = 0;
  for (size_t i = 0; i < e.slope.size(); ++i) {
    // Only slopes for which sign_d returns -1 pass; every other slope is counted as breaking the
    // rule.
    if (sign_d(e.slope[i]) == -1) continue;
    ++count;
    // The strict > keeps the first of equal slopes as the one that is named.
    if (worst < 0 || e.slope[i] > e.slope[worst]) worst = static_cast<int>(i);
  }
  // When every slope passes, nothing is reported and detail is left untouched.
  if (worst < 0) return false;
  *detail = compose("\t\t%s: effective dCm/dde = %.5g [1/rad] from 0 at %s", e.source,
                    e.slope[worst], e.where[worst].c_str());
  // The node count is appended only when more than one slope was formed.
  if (e.slope.size() > 1) *detail += compose(" (%d of %d nodes)", count, static_cast<int>(e.slope.size()));
  *detail += "\n";
  return true;
}

// ---------------------------------------------------------------- ranges

struct RANGE_RULE {
  int table;
  int range;
  const char* wording;
};

const RANGE_RULE kRangeRules[] = {
    {AC_CzdDh, AR_ZdH, "Lift force derivative with respect to elevator deflection "},
    {AC_CmdDh, AR_MdH, "Pitching moment derivative with respect to elevator deflection "},
    {AC_CldDl, AR_LdL, "Rolling moment derivative with respect to ailerons deflection "},
    {AC_CldDv, AR_LdV, "Rolling moment derivative with respect to rudder deflection "},
    {AC_CndDv, AR_NdV, "Yawing moment derivative with respect to rudder deflection "},
    {AC_CydDv, AR_YdV, "Side force derivative with respect to rudder deflection "},
    {AC_CydBeta, AR_YBETA, "Side force derivative with respect to sideslip angle "},
    {AC_CldBeta, AR_LBETA, "Rolling moment derivative with respect to sideslip angle "},
    {AC_CndBeta, AR_NBETA, "Yawing moment derivative with respect to sideslip angle "},
    {AC_CzdQ, AR_ZQ, "Lift force derivative with respect to pitch rate "},
    {AC_CmdQ, AR_MQ, "Pitching moment derivative with respect to pitch rate "},
    {AC_Cmda_prim, AR_MAPRIM, "Pitching moment derivative with respect to Alpha dot "},
    {AC_CldP, AR_LP, "Rolling moment derivative with respect to roll rate "},
    {AC_CldR, AR_LR, "Rolling moment derivative with respect to yaw rate "},
    {AC_CndP, AR_NP, "Yawing moment derivative with respect to roll rate "},
    {AC_CndR, AR_NR, "Yawing moment derivative with respect to yaw rate "},
};

// ---------------------------------------------------------------- matrices

// A run of rows of a row-major matrix, clipped to the rows it holds.
struct ROW_RUN {
  int64_t first;
  int64_t count;
};

// The first value of the given columns in the run that is not exactly 0.0
// (row, column) and how many values are not; false when none is. Rows
// beyond n_rows and columns beyond n_cols are not read.
struct MATRIX_FINDING {
  int64_t row = -1;
  int column = -1;
  double value = 0.0;
  int64_t count = 0;
};
// Values are read row by row in row-major order, so the recorded finding is the first nonzero
// value in that order.
bool any_nonzero(const double* table, int n_rows, int n_cols, const ROW_RUN& run,
                 const int* columns, int n_columns, MATRIX_FINDING* found) {
  if (!table || run.count <= 0 || n_cols <= 0) return false;
  // The end of the run is clipped to n_rows. A run that starts at or beyond n_rows reads no row.
  const int64_t end = run.first + run.count < n_rows ? run.first + run.count : n_rows;
  for (int64_t row = run.first; row < end; ++row) {
    for (int c = 0; c < n_columns; ++c) {
      // A rule column at or beyond n_cols is skipped instead of being read from the next row.
      if (columns[c] >= n_cols) continue;
      // row is 64-bit, so row * n_cols does not overflow int for large tables.
      const double v = table[row * n_cols + columns[c]];
      if (v == 0.0) continue;
      // Every nonzero value is counted, but only the first one sets the row, column and value.
      if (found->count++ == 0) {
        found->row = row;
        found->column = columns[c];
        found->value = v;
      }
    }
  }
  return found->count > 0;
}

// "AeroTable row 12 (alpha 45 deg, Mach 0.2), column 10 = 0.001": the first
// value of a matrix finding, counted from 0 as the columns are.
std::string matrix_finding_text(const char* matrix, const double* table, int n_cols,
                                int alpha_col, int mach_col, const MATRIX_FINDING& f) {
  // The row index comes from any_nonzero, so it lies within the table. Alpha and Mach are read
  // from that same row to name the point.
  const double* row = table + f.row * n_cols;
  std::string text = compose("\t\t%s row %lld (alpha %g deg, Mach %g), column %d = %.5g", matrix,
                             static_cast<long long>(f.row), row[alpha_col], row[mach_col],
                             f.column, f.value);
  if (f.count > 1) text += compose(" (%lld values)", static_cast<long long>(f.count));
  return text + "\n";
}

// A negative count becomes 0, so a section collapses to no rows instead of running backwards.
int64_t non_negative(int n) { return n > 0 ? n : 0; }

struct MATRIX_RULE {
  // Indexes runs[] as set up by lay_out_sections in CheckAeroTable or CheckCtrlTable.
  int section;     // index into the sections of the matrix
  int columns[4];  // columns that must hold 0.0
  // How many entries of columns are used; the rest are not read.
  int n_columns;
  // The message type passed to AddMessage, which selects the counter that is raised.
  int type;
  const char* message;  // one "%s": the set name
};

// AeroTable sections: 0 basic plane, 1 sideslip, 2 pitch rate, 3 roll rate,
// 4 yaw rate.
const MATRIX_RULE kAeroRules[] = {
    {0, {AT_CY, AT_CL, AT_CN}, 3, XML_MSG_INFORMATION,
     "Wrong aero coefficients data in aero table for beta=q=p=r=0.0\n\t\tAsymmetrical "
     "coefficients for typical airplanes should be equal to 0.0 ( %s )\n"},
    {2, {AT_CY, AT_CL, AT_CN}, 3, XML_MSG_INFORMATION,
     "Wrong aero coefficients data in aero table for q!=0 and beta=p=r=0.0\n\t\tAsymmetrical "
     "coefficients for typical airplanes should be equal to 0.0 ( %s )\n"},
    {0, {AT_BETA, AT_Q, AT_P, AT_R}, 4, XML_MSG_WARNING,
     "Wrong aero table definition for main aero coefficient section\n\t\tSideslip angle, q, p "
     "and r angular velocities should be equal to 0.0 ( %s )\n"},
    {1, {AT_Q, AT_P, AT_R}, 3, XML_MSG_WARNING,
     "Wrong aero table definition for sideslip angle section\n\t\tQ, p and r angular "
     "velocities should be equal to 0.0 ( %s )\n"},
    {2, {AT_BETA, AT_P, AT_R}, 3, XML_MSG_WARNING,
     "Wrong aero table definition for q angular velocity section\n\t\tSideslip angle, p and r "
     "angular velocities should be equal to 0.0 ( %s )\n"},
    {3, {AT_BETA, AT_Q, AT_R}, 3, XML_MSG_WARNING,
     "Wrong aero table definition for p angular velocity section\n\t\tSideslip angle, q and r "
     "angular velocities should be equal to 0.0 ( %s )\n"},
    {4, {AT_BETA, AT_Q, AT_P}, 3, XML_MSG_WARNING,
     "Wrong aero table definition for r angular velocity section\n\t\tSideslip angle, q and p "
     "angular velocities should be equal to 0.0 ( %s )\n"},
};

// CtrlTable sections: 0 elevator, 1 rudder, 2 ailerons.
const MATRIX_RULE kCtrlRules[] = {
    {0, {CT_RUDDER, CT_AILERON}, 2, XML_MSG_WARNING,
     "Wrong control table definition for elevator section\n\t\tRudder and ailerons deflection "
     "angles should be equal to 0.0 ( %s )\n"},
    {1, {CT_ELEVATOR, CT_AILERON}, 2, XML_MSG_WARNING,
     "Wrong control table definition for rudder section\n\t\tElevator and ailerons deflection "
     "angles should be equal to 0.0 ( %s )\n"},
    {2, {CT_ELEVATOR, CT_RUDDER}, 2, XML_MSG_WARNING,
     "Wrong control table definition for ailerons section\n\t\tElevator and rudder deflection "
     "angles should be equal to 0.0 ( %s )\n"},
};

// Consecutive sections of planes of p rows each, from row 0.
template <int N>
void lay_out_sections(int64_t p, const int64_t (&planes)[N], ROW_RUN (&runs)[N]) {
  // Sections follow each other with no gap. With NAlpha 10 and NMach 2, p is 20; AeroTable planes
  // {1, 3, …} put the basic plane in rows 0–19 and sideslip in rows 20–79, and the next section
  // starts at row 80.
  int64_t row = 0;
  for (int i = 0; i < N; ++i) {
    runs[i].first = row;
    runs[i].count = planes[i] * p;
    row += runs[i].count;
  }
}

}  // namespace

// The window title used by ShowReport.
const char DataAnalyzer::kReportTitle[] = "Data analysis report";

void DataAnalyzer::SetRanges(const ANALYSER_RANGE* ranges) {
  if (!ranges) return;
  // Exactly kAnalyserRanges entries are copied, so the caller's array must hold at least that
  // many. A null argument keeps the current ranges.
  for (int i = 0; i < kAnalyserRanges; ++i) Ranges[i] = ranges[i];
}

// ---------------------------------------------------------------- messages

void DataAnalyzer::AddMessage(const std::string& text, int type) {
  // Each type raises its own counter before the message is stored.
  switch (type) {
    case XML_MSG_INFORMATION: ++NInformation; break;
    case XML_MSG_WARNING: ++NWarnings; break;
    case XML_MSG_ERROR: ++NErrors; break;
    default:
      // A message of unknown type is written to stderr and dropped; no counter changes.
      std::fprintf(stderr, "DataAnalyzer: Wrong type of message (%d)\n", type);
      return;
  }
  Messages.emplace_back(text, type);
}

void DataAnalyzer::AddRecord(const XML_MESSAGE& record) {
  // The record's text field may lack a terminator, so it is read through field_text.
  AddMessage(field_text(record.text, sizeof record.text), record.type);
}

void DataAnalyzer::CopyMessages(const std::vector<XML_MESSAGE>& records) {
  // Records go through AddMessage, so they are counted like the checks' own messages and unknown
  // types are dropped.
  for (const XML_MESSAGE& record : records) AddRecord(record);
}

void DataAnalyzer::Clear() {
  Messages.clear();
  // Analyse calls this first, so the messages and counts describe only the last airplane analysed.
  NInformation = NWarnings = NErrors = 0;
}

std::string DataAnalyzer::Report(int selection) const {
  std::string report = "\t\tData analysis report\n\n";
  // The counters cover every message whatever the selection, so the header totals do not follow
  // the filter below.
  report += "Information: " + std::to_string(NInformation) +
            ", Warning(s): " + std::to_string(NWarnings) +
            ", Error(s): " + std::to_string(NErrors) + "\n";
  if (!Messages.empty()) {
    report += "Type\t      Message\n\n";
    for (const XML_MESSAGE& m : Messages) {
      // kAllMessages keeps every message; any other value keeps only messages of that type.
      if (selection != kAllMessages && m.type != selection) continue;
      report += m.TypeName();
      report += " : ";
      report += field_text(m.text, sizeof m.text);
      report += "\n";
    }
  }
  return report;
}

void DataAnalyzer::ShowReport(int selection) const {
  modal_ui().Report(kReportTitle, Report(selection));
}

void DataAnalyzer::PrintReport(std::FILE* stream, int selection) const {
  if (!stream) return;
  const std::string report = Report(selection);
  // The report is written as raw bytes, with no newline added beyond its own.
  std::fwrite(report.data(), 1, report.size(), stream);
}

void DataAnalyzer::ShowMessageBox(int selection) const {
  // The report's columns line up only in a fixed-width face.
  modal_ui().SetMessageFont(kReportFont, kReportFontSize);
  // An error-only selection is shown as an alert; every other selection is shown as a plain
  // message.
  if (selection == XML_MSG_ERROR)
    modal_ui().Alert(Report(selection));
  else
    modal_ui().Message(Report(selection));
}

// ---------------------------------------------------------------- table tests

int DataAnalyzer::CheckDimension(const TAB_DATA& table) {
  // n is 64-bit, so the product of the counts cannot overflow int. For example, 2000 × 2000 × 1000
  // fits before it is capped.
  int64_t n = -1;
  switch (table.iDim) {
    case 1: n = table.NX; break;
    case 2: n = int64_t(table.NX) * table.NY; break;
    case 3: n = int64_t(table.NX) * table.NY * table.NZ; break;
    default:
      // An iDim of 0, as a missing table has, also lands here, so value checks of such a table
      // print this line and get -1.
      std::fprintf(stderr, "DATA_ANALYSER: Wrong data dimension (%d)\n", table.iDim);
      return -1;
  }
  // A negative count makes the product negative, as with NX -1 and NY 5 giving -5, and the table
  // is then treated as empty.
  if (n < 0) return 0;
  // The count is capped at kMaxValues, so no more than that many values are read.
  return n > TAB_DATA::kMaxValues ? static_cast<int>(TAB_DATA::kMaxValues) : static_cast<int>(n);
}

// Returns -1 for a bad dimension, 1 at the first value whose sign differs from sign, and 0
// otherwise, including for an empty table.
int DataAnalyzer::CheckSign(const TAB_DATA& table, int sign) {
  const int n = value_count(table);
  if (n < 0) return -1;
  for (int i = 0; i < n; ++i)
    if (sign_d(table.dTab_Val[i]) != sign) return 1;
  return 0;
}

// Returns -1 for a bad dimension, 1 at the first value outside [min, max], and 0 otherwise; a NaN
// fails both comparisons and passes.
int DataAnalyzer::CheckRange(const TAB_DATA& table, double min, double max) {
  const int n = value_count(table);
  if (n < 0) return -1;
  for (int i = 0; i < n; ++i)
    if (table.dTab_Val[i] < min || table.dTab_Val[i] > max) return 1;
  return 0;
}

// ---------------------------------------------------------------- set checks

void DataAnalyzer::CheckSigns(const AERO_SET& set) {
  constexpr int kRules = sizeof kSignRules / sizeof kSignRules[0];
  // Results are gathered first, and messages are added afterwards in the order of kSignRules.
  bool wrong[kRules] = {};
  std::string detail[kRules];
  for (int r = 0; r < kRules; ++r) {
    const SIGN_RULE& rule = kSignRules[r];
    // For CmdDh, rule.sign is not used: the check is the effective elevator slope rather than the
    // table's own sign.
    if (rule.table == AC_CmdDh) {
      wrong[r] = elevator_sign_wrong(set, &detail[r]);
      continue;
    }
    const TAB_DATA* table = table_of(set, rule.table);
    // Only a result of 1 reports; a bad dimension (-1) or a table that passes (0) is skipped.
    if (!table || CheckSign(*table, rule.sign) != 1) continue;
    wrong[r] = true;
    const int n = value_count(*table);
    int count = 0;
    // A value of the wrong sign, 0 included; the largest one is named.
    const int worst = worst_value(*table, n, [&](double v) {
      // Badness 1 + |v| makes a zero of the wrong sign still count (badness 1), while the largest
      // wrong value is named. For example, 0.3 (badness 1.3) is named ahead of 0.
      return sign_d(v) == rule.sign ? 0.0 : 1.0 + std::fabs(v);
    }, &count);
    if (worst >= 0) {
      detail[r] = finding_text(AERO_DATA::ShortName(rule.table), table->dTab_Val[worst],
                               node_text(*table, worst), count, n);
    }
  }
  const std::string name = set_name(set);
  for (int r = 0; r < kRules; ++r)
    if (wrong[r]) AddMessage(compose(kSignRules[r].message, name.c_str()) + detail[r], XML_MSG_ERROR);
}

void DataAnalyzer::CheckRanges(const AERO_SET& set) {
  const std::string name = set_name(set);
  for (const RANGE_RULE& rule : kRangeRules) {
    const TAB_DATA* table = table_of(set, rule.table);
    if (!table) continue;
    // Ranges comes from SetRanges and is indexed by the rule's range code.
    const ANALYSER_RANGE& range = Ranges[rule.range];
    if (CheckRange(*table, range.min, range.max) != 1) continue;
    const int n = value_count(*table);
    int count = 0;
    // The value farthest outside the range is named.
    const int worst = worst_value(*table, n, [&](double v) {
      // Badness is the distance outside the range. For [-1, -0.1], the value 0.2 scores 0.3 and
      // -1.5 scores 0.5, so -1.5 is named.
      return v < range.min ? range.min - v : (v > range.max ? v - range.max : 0.0);
    }, &count);
    std::string detail;
    if (worst >= 0) {
      detail = finding_text(AERO_DATA::ShortName(rule.table), table->dTab_Val[worst],
                            node_text(*table, worst), count, n);
    }
    AddMessage(compose("%sout of range\n\t\tTypical values are between %6.4f and %6.4f [1/rad] "
                       "( %s )\n",
                       rule.wording, range.min, range.max, name.c_str()) +
                   detail,
               XML_MSG_INFORMATION);
  }
}

void DataAnalyzer::CheckExistence(const AERO_SET& set) {
  const std::string name = set_name(set);
  const AERO_DATA& data = set.AeroData;
  for (int i = 0; i < data.NAeroChar; ++i) {
    const TAB_DATA* table = table_of(set, i);
    // Only a table present with iDim 0 is reported as missing; a null table entry is not reported.
    if (!table || table->iDim != 0) continue;
    // The set's own long name is used when it is present; otherwise the default name for index i
    // is used.
    const std::string long_name =
        (data.cAeroCharName && data.cAeroCharName[i])
            ? field_text(data.cAeroCharName[i], AERO_DATA::kNameSize)
            : field_text(AERO_DATA::DefaultLongName(i), AERO_DATA::kNameSize);
    AddMessage(compose("%s data does not exist\n\t\tThe returned value will be 0.0 at each time "
                       "( %s )\n",
                       long_name.c_str(), name.c_str()),
               XML_MSG_INFORMATION);
  }
}

void DataAnalyzer::CheckAeroTable(const AERO_SET& set) {
  const AERO_TABLE& t = set.AeroTable;
  // Each plane holds NAlpha × NMach rows, computed in 64 bits.
  const int64_t p = non_negative(t.NAlpha) * non_negative(t.NMach);
  // The basic section is always one plane; the others take as many planes as their grids have
  // points.
  const int64_t planes[5] = {1, non_negative(t.Nbeta), non_negative(t.Nq), non_negative(t.Np),
                             non_negative(t.Nr)};
  ROW_RUN runs[5];
  lay_out_sections(p, planes, runs);
  const std::string name = set_name(set);
  for (const MATRIX_RULE& rule : kAeroRules) {
    MATRIX_FINDING f;
    if (any_nonzero(t.dTable, t.NRows, t.NCols, runs[rule.section], rule.columns,
                    rule.n_columns, &f))
      AddMessage(compose(rule.message, name.c_str()) +
                     matrix_finding_text("AeroTable", t.dTable, t.NCols, AT_ALPHA, AT_MACH, f),
                 rule.type);
  }
}

void DataAnalyzer::CheckCtrlTable(const AERO_SET& set) {
  const CTRL_TABLE& t = set.CtrlTable;
  const int64_t p = non_negative(t.NAlpha) * non_negative(t.NMach);
  const int64_t planes[3] = {non_negative(t.NElevator), non_negative(t.NRudder),
                             non_negative(t.NAileron)};
  ROW_RUN runs[3];
  lay_out_sections(p, planes, runs);
  const std::string name = set_name(set);
  for (const MATRIX_RULE& rule : kCtrlRules) {
    MATRIX_FINDING f;
    if (any_nonzero(t.dTable, t.NRows, t.NCols, runs[rule.section], rule.columns,
                    rule.n_columns, &f))
      AddMessage(compose(rule.message, name.c_str()) +
                     matrix_finding_text("CtrlTable", t.dTable, t.NCols, CT_ALPHA, CT_MACH, f),
                 rule.type);
  }
}

// ---------------------------------------------------------------- analysis

void DataAnalyzer::AnalyseSet(const AERO_SET& set) {
  // The matrix checks, and the messages copied from the characteristic set, apply only to data
  // type 0.
  if (set.AeroDataType == 0) {
    CopyMessages(set.AeroCharSet.Messages);
    CheckAeroTable(set);
    CheckCtrlTable(set);
  }
  CheckSigns(set);
  CheckRanges(set);
  CheckExistence(set);
}

void DataAnalyzer::Analyse(const AIRPLANE_DATA& airplane) {
  Clear();
  AnalyseSet(airplane.Aero[0]);
  // The second set is analysed only when iAero2 is exactly 1, and its messages add to those of the
  // first.
  if (airplane.iAero2 == 1) AnalyseSet(airplane.Aero[1]);
}
