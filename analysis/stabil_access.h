// Selection of the points of one aircraft mode from a row of analysed flight
// conditions (STAB_POINT records, one altitude, airspeed after airspeed).
// STB_RES_MAN is the common base of the charts and of the stability result
// group; its static collect_mode_points fills one chart point record per
// valid condition that holds an eigenvalue of the mode. Units as in
// STAB_POINT: rad/s, s, N, deg, 1/rad, m/s, m.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/memfun.h"
#include "simulation/stab_records.h"

// One selected mode point: 21 value slots of eight bytes. Slot 5 holds two
// 32-bit integers. Slots 10, 12 and 13 are left alone by
// collect_mode_points (the trim charts' own gathering uses them for the
// sideslip, rudder and aileron); slot 18 holds the indicated airspeed
// (the trim charts put the calibrated airspeed there).
struct STB_CHART_POINT {
  double dUFreq = 0.0;   // 1  undamped natural frequency [rad/s]
  double dDampR = 0.0;   // 2  damping ratio
  double dPeriod = 0.0;  // 3  period [s]; 0 for a real eigenvalue
  double dTHalf = 0.0;   // 4  time to half amplitude [s]
  int32_t iFlag = 0;     // 5  always 0
  int32_t iMode = 0;     //    mode code of the selection
  double dRe = 0.0;      // 6  real part [1/s]
  double dIm = 0.0;      // 7  |imaginary part| [rad/s]: a pair by its member with Im > 0
  double dThrust = 0.0;  // 8  [N]
  double dAlpha = 0.0;   // 9  [deg]
  double dBeta = 0.0;    // 10 [deg] (trim gathering only)
  double dElev = 0.0;    // 11 [deg]
  double dRud = 0.0;     // 12 [deg] (trim gathering only)
  double dAil = 0.0;     // 13 [deg] (trim gathering only)
  double dPath = 0.0;    // 14 [deg]
  double dNAlpha = 0.0;  // 15 [1/rad]
  double dTAS = 0.0;     // 16 [m/s]
  double dEAS = 0.0;     // 17 [m/s]
  double dIAS = 0.0;     // 18 [m/s]
  double dH = 0.0;       // 19 [m]
  double dMach = 0.0;    // 20
  double dTR = 0.0;      // 21 roll time constant [s]
};
static_assert(sizeof(STB_CHART_POINT) == 21 * sizeof(double), "21 eight-byte slots");

class STB_RES_MAN : public MEMFUN {
 public:
  STB_RES_MAN() = default;
  ~STB_RES_MAN() = default;

  // For each of the count records in order: skipped when its iTrimFail is
  // non-zero or none of its eight eigenvalues carries mode; otherwise the
  // first eigenvalue index with that code (stab_mode_row_root) fills
  // out[found++]. count < 1
  // gives found = 0 and leaves out untouched. Never fails.
  static void collect_mode_points(int32_t mode, const STAB_POINT* points, int32_t count, STB_CHART_POINT* out,
                                  int32_t& found);
};

// What a grid of analysed conditions says beyond its mode tables: over the
// valid conditions (trim not failed), how many hold each mode, how many
// hold a root no mode claimed and how many an unstable root (Re above the
// neutral band, root_unstable; a neutral root is not unstable), and the
// largest unstable real part met with the kind of its root. The unstable
// roots counted are every root of the point: the eight and, in a closed
// loop, every other root of the closed-loop matrix (the aircraft's roots no
// mode place took and the channels' roots alike), since any of them
// diverges. The roots no mode claimed (iWithMode[0]) are the eight's and
// the aircraft's beside them, not the channels'. Unstable and unclaimed
// roots are listed with the mode tables' rows by stab_other_roots and
// stab_channel_root.
struct STAB_GRID_SUMMARY {
  int32_t iAsked = 0;                   // every condition of the grid
  int32_t iTrimFailed = 0;              // conditions whose trim failed
  int32_t iValid = 0;                   // conditions with iTrimFail 0
  int32_t iWithMode[MODE_COUNT] = {};   // per mode code 1..6 (0: unclaimed roots)
  int32_t iUnstable = 0;                // conditions with an unstable root
  double dMaxRe = 0.0;                  // largest real part of an unstable root [1/s]
  // Its kind, as the lists of roots name it: the mode code of a mode row's
  // root, MODE_UNIDENTIFIED, or kChannelRootCode for a channel root.
  int32_t iMaxReMode = 0;
};

// Summary of count points (any layout). Never fails.
STAB_GRID_SUMMARY stab_grid_summary(const STAB_POINT* points, int64_t count);

// One line per problem of the summary, for charts and reports, e.g.
// "3 of 12 conditions did not trim", "short period not identified at 9 of
// 12 conditions" and "unstable root at 8 of 12 conditions (largest
// +0.2500 1/s, channel root, doubles in 2.8 s)": counts are of every condition asked,
// the trimmed and the failed ones. Mode 0 lists every mode; otherwise only
// that mode's line, the unstable line and the failed trims. Empty when
// nothing failed, is missing or is unstable.
std::string stab_grid_notes(const STAB_GRID_SUMMARY& s, int32_t mode);

// A time to double amplitude [s] as the notes print it: two significant
// figures in plain decimals ("0.035", "0.70", "6.2", "69", "690"), so a fast
// divergence never reads "0.0"; beyond 1e-7 .. 1e9 in the exponent form
// ("3.6e+296"). A time that is not a positive finite number is printed as
// it is ("inf", "0").
std::string stab_doubling_time_text(double seconds);
// A root's real part [1/s] as the notes print it, in at least two
// significant figures: four decimals from 0.001 up to 1e6 1/s ("+0.2500",
// "+0.0010"), else its sign and two figures as stab_doubling_time_text
// ("+0.0000044", "+3.6e+296"), so a slow divergence never reads as neutral.
std::string stab_rate_text(double per_s);

// The index of the root a mode's table row and chart point show at a
// condition: the first of its eight roots that carries the mode code; -1
// when none does. collect_mode_points selects by it.
int stab_mode_row_root(const STAB_POINT& p, int32_t mode);

// True when root j of the point is shown by a mode row: it is the root
// stab_mode_row_root picks for its mode code, or that root's conjugate.
// Roots of code 0, further roots of a code already shown and indices out of
// range are not.
bool stab_root_shown(const STAB_POINT& p, int j);

// The mode code a list of roots names root j by: its own when a mode row
// shows it (stab_root_shown), else MODE_UNIDENTIFIED (a second root of a
// code already shown is not that mode).
int32_t stab_listed_mode(const STAB_POINT& p, int j);

// Code of the rows of channel roots in the lists of roots (no mode).
constexpr int32_t kChannelRootCode = -1;

// Kind of the largest unstable root where no root is unstable (the XML
// coverage rows): neither a mode code, unidentified (0) nor a channel root.
constexpr int32_t kNoUnstableRootCode = -2;

// The name of a kind of root in the lists and notes: a mode's long name,
// "unidentified", or "channel root" for kChannelRootCode.
const char* stab_root_kind_name(int32_t kind);

// One root with its characteristics (units of EIGEN_RESULT).
struct STAB_ROOT {
  double dRe = 0.0, dIm = 0.0, dUFreq = 0.0, dDampR = 0.0, dPeriod = 0.0;
  double dTHalf = 0.0;     // +inf when neutral
  bool bUnstable = false;  // as root_unstable judges the point's roots
  int32_t iMode = kChannelRootCode;  // a channel root, or MODE_UNIDENTIFIED: the aircraft's
};

// Root c (0 .. Eigen.nChannel - 1) of a closed-loop point's roots beside
// the eight: a channel root, or a root of the aircraft no mode place took
// (iMode MODE_UNIDENTIFIED); a zero record for an index out of range.
STAB_ROOT stab_channel_root(const STAB_POINT& p, int c);

// The roots of a point that no mode row shows (unidentified, or a second
// root of a mode already shown), and, in the open loop, the unstable ones
// (root_unstable) whether shown or not: the complement of the mode rows,
// so that every root appears somewhere. A closed loop's lists show each
// root once: a root a mode row shows is not listed again (the notes name
// the largest unstable root). A listed complex pair appears once, by its
// member with Im > 0; a member whose conjugate is not among the eight
// stands alone, and is shown by |Im| (the conjugate is the pair's other
// member). Indices into Eigen, in root order; returns their number (at
// most 8).
int stab_other_roots(const STAB_POINT& p, int* index);

// Calls visit(i, point, j) for every root stab_other_roots lists, point by
// point in table order (i the point's index, j the root's index into its
// Eigen), passing over points whose trim failed.
template <class VISIT>
void for_each_other_root(const STAB_POINT* points, int64_t total, VISIT&& visit) {
  for (int64_t i = 0; i < total; ++i) {
    const STAB_POINT& p = points[i];
    if (p.iTrimFail != 0) continue;
    int index[EIGEN_RESULT::kN];
    const int n = stab_other_roots(p, index);
    for (int k = 0; k < n; ++k) visit(i, p, index[k]);
  }
}
