// Computation object of the Performance program: driver, climb, ceiling,
// time to climb, operating envelope, range and endurance, take-off and
// landing.
#include "performance/performance_calc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/interpolation.h"
#include "foundation/memfun.h"
#include "foundation/scalar_helpers.h"
#include "foundation/units.h"
#include "performance/perf_data.h"

using units::kRadToDeg;

namespace {

using units::kPi;
// Gravity for every weight m g in this file; the range formulas also carry it through kTwoG.
constexpr double g = kPerfGravity_m_s2;
// 19.613 is 2 × 9.8065 rounded; it stands in the arc-tangent terms of the constant-velocity
// endurance and in the propeller constant-lift endurance, apart from g.
constexpr double kTwoG = 19.613;  // 2 g as the range formulas write it

// Range and endurance unit factors: SFC per daN to per N (jet), per kW to
// per W (propeller), km/h from m/s, and 2 x 36 for the jet's constant-lift range.
constexpr double kPerDaN = 10.0;
constexpr double kPerKW = 1000.0;
constexpr double kKmPerHour = 3.6;
constexpr double kJetRangeFactor = 72.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kPropEnduranceFactor = 2000.0;

// Take-off and landing speeds in stall speeds, obstacle and flare heights.
constexpr double kLiftOffSpeed = 1.15;
constexpr double kClimbSpeed = 1.3;
constexpr double kApproachSpeed = 1.3;
constexpr double kTouchDownSpeed = 1.15;
// Factor on (V2/Vs)^2 that gives the transition's load factor: with V2 = 1.3 Vs it is 0.9 × 1.69 =
// 1.521.
constexpr double kTransitionLoad = 0.9;
// Newtons of static thrust per watt of shaft power, scaled by kPerfUnitsPerKilo and
// RatedShaftPower() for the propeller ground roll's force at rest.
constexpr double kPropStaticThrustPerW = 2.0 / 75.0;
// Height that ends the take-off and starts the landing approach: the jet or propeller value when
// the mass is at most kLightMassLimit_kg, the heavy value otherwise.
constexpr double kObstacleJet_m = 50, kObstacleProp_m = 15, kObstacleHeavy_m = 500;
constexpr double kFlareLight_m = 5, kFlareHeavy_m = 30;

// Frees a table by swapping it with an empty vector, which gives its storage back, unlike clear(),
// which leaves the capacity. It logs the buffer's address to stderr; an empty table is skipped
// with no log line.
template <class T>
void traced_release(std::vector<T>& v, const char* name) {
  if (v.empty()) return;
  std::fprintf(stderr, " Delete tab: %s address = %p\n", name, static_cast<void*>(v.data()));
  std::vector<T>().swap(v);
}

// Overload for an array of vectors (one per method or phase): it logs once with the array's
// address if any member holds data, then frees every member.
template <class T, size_t N>
void traced_release(std::vector<T> (&v)[N], const char* name) {
  bool any = false;
  for (auto& a : v) any = any || !a.empty();
  if (!any) return;
  std::fprintf(stderr, " Delete tab: %s address = %p\n", name, static_cast<void*>(v));
  for (auto& a : v) std::vector<T>().swap(a);
}

// False for NaN and both infinities, so a division by zero or the log or square root of a negative
// number in any result is caught.
bool is_number(double x) { return std::isfinite(x); }

// Simpson's rule for f over [a, b] with 2N subintervals.
template <class F>
double simpson(double a, double b, int N, F f) {
  // Example: N = 2 gives 4 subintervals. Points 1 and 3 weigh 2y, point 2 weighs y and the ends
  // weigh half. The final 2h/3 turns this into the usual h/3 × (1, 4, 2, 4, 1).
  const int n2 = 2 * N;
  const double h = (b - a) / n2;
  double sum = (f(a) + f(b)) / 2;
  for (int i = 1; i < n2; ++i) {
    const double y = f(a + i * h);
    sum += (i % 2 == 1) ? 2 * y : y;
  }
  return 2 * h / 3 * sum;
}

}  // namespace

PERFORMANCE_CALC::PERFORMANCE_CALC() = default;

// Tables are freed here only when the last Compute fully succeeded; after a partial run the
// vectors' own destructors release them.
PERFORMANCE_CALC::~PERFORMANCE_CALC() {
  if (resultsValid) FreeTables();
}

// Each chart setting takes one of two codes: 0 or 1 for climb, 2 or 3 for the envelope, 4 or 5 for
// range, 6 or 7 for take-off. The raw code is stored, and any other value changes no setting.
void PERFORMANCE_CALC::SetChart(unsigned t) {
  switch (t) {
    case 0:
    case 1:
      climbChart = static_cast<int>(t);
      break;
    case 2:
    case 3:
      envelopeChart = static_cast<int>(t);
      break;
    case 4:
    case 5:
      rangeChart = static_cast<int>(t);
      break;
    case 6:
    case 7:
      takeOffChart = static_cast<int>(t);
      break;
    default:
      break;
  }
}

// Builds the one-line status from the stage messages. A climb failure stands alone. Otherwise the
// range refusal, range failure and take-off failure that are set are joined with "; ". With no
// message, a valid range stage and a fuel mass that is zero, negative or NaN, kNoFuel is shown.
void PERFORMANCE_CALC::ComposeStatus() {
  cStatus[0] = '\0';
  if (cClimbFailure[0]) {
    // The later stages failed for it: their reasons add nothing here.
    std::snprintf(cStatus, sizeof cStatus, "%s", cClimbFailure);
    return;
  }
  std::string said;
  for (const char* reason : {cRangeRefusal, cRangeFailure, cTakeOffFailure}) {
    if (!reason[0]) continue;
    if (!said.empty()) said += "; ";
    said += reason;
  }
  if (said.empty() && rangeValid && !(data->dMFuel > 0)) said = kNoFuel;
  std::snprintf(cStatus, sizeof cStatus, "%s", said.c_str());
}

// ---------------------------------------------------------------- driver

void PERFORMANCE_CALC::Compute() {
  // Every flag and message is reset first, so nothing from an earlier run remains when a stage
  // returns early.
  climbValid = rangeValid = takeOffValid = resultsValid = 0;
  for (char* reason : {cStatus, cClimbFailure, cRangeRefusal, cRangeFailure, cTakeOffFailure}) reason[0] = '\0';
  // Invalidates the polar cache key, so that PreparePolar rebuilds its sorted copy from the
  // current data.
  polar_source_ = nullptr;
  polar_count_ = -1;
  ComputeClimb();
  // Range and take-off read dCL, dCeiling and the first rows of dVel and dGamma, which are kept
  // only after a successful climb stage.
  if (climbValid) {
    ComputeRangeEndurance();
    ComputeTakeOff();
  } else {
    // Both stand on the climb stage: the lift-coefficient list and the
    // ceiling, the sea-level climb angles.
    RangeFails("the climb stage, which gives their lift coefficients and the ceiling, failed");
    TakeOffFails("the climb stage, which gives the take-off climb and approach angles, failed");
  }
  // The product is 1 only when all three stages set their flag to 1.
  resultsValid = climbValid * rangeValid * takeOffValid;
  ComposeStatus();
}

// Releases every result table and zeroes the counts and stage flags, so the object reads as never
// computed.
void PERFORMANCE_CALC::FreeTables() {
  traced_release(dClimbR, "dClimbR");
  traced_release(dGamma, "dGamma");
  traced_release(dVel, "dVel");
  traced_release(dCL, "dCL");
  traced_release(dAlt, "dAlt");
  traced_release(dAlt_km, "dAlt_km");
  traced_release(dWmax, "dWmax");
  traced_release(dGmax, "dGmax");
  traced_release(dVW0, "dVW0");
  traced_release(dVWmax, "dVWmax");
  traced_release(dVVmin, "dVVmin");
  traced_release(dVG, "dVG");
  traced_release(dTH, "dTH");
  traced_release(dTH_min, "dTH_min");
  traced_release(dVER, "dVER");
  traced_release(dEndur, "dEndur");
  traced_release(dRange, "dRange");
  traced_release(dSStart, "dSStart");
  traced_release(dSLand, "dSLand");
  traced_release(dHStart, "dHStart");
  traced_release(dHLand, "dHLand");
  traced_release(dTStart, "dTStart");
  traced_release(dTLand, "dTLand");
  nAltitudes = nCL = 0;
  climbValid = rangeValid = takeOffValid = 0;
  resultsValid = 0;
}

void PERFORMANCE_CALC::Clear() {
  if (resultsValid) FreeTables();
}

// ---------------------------------------------------------------- polar

void PERFORMANCE_CALC::PreparePolar() {
  // The sorted copy is rebuilt only when the polar arrays' address or count changed since the last
  // call.
  if (polar_source_ == data->dViewCL && polar_count_ == data->nPolar) return;
  polar_source_ = data->dViewCL;
  polar_count_ = data->nPolar;
  const int n = std::max(0, data->nPolar);
  // A null array gives an empty copy, and a negative count is treated as zero.
  polar_cl_.assign(data->dViewCL, data->dViewCL + (data->dViewCL ? n : 0));
  polar_cd_.assign(data->dViewCD, data->dViewCD + (data->dViewCD ? n : 0));
  // Both columns are cut to the shorter length so every CL keeps a CD; bubble_sort_pairs then
  // reorders the two arrays together.
  const size_t m = std::min(polar_cl_.size(), polar_cd_.size());
  polar_cl_.resize(m);
  polar_cd_.resize(m);
  bubble_sort_pairs(polar_cl_.data(), polar_cd_.data(), static_cast<int>(m));
}

// Drag coefficient for CL, read by interp_1d from the cached, reordered polar.
double PERFORMANCE_CALC::PolarCD(double CL) {
  PreparePolar();
  return interp_1d(polar_cl_.data(), polar_cd_.data(), static_cast<int>(polar_cl_.size()), CL, 1, 1);
}

// ---------------------------------------------------------------- climb

void PERFORMANCE_CALC::ClimbPoint(double CL, double H, double* V, double* w, double* gamma) {
  // Level-flight point for one CL at altitude H. The speed is where lift equals weight, V = sqrt(2
  // m g / (S rho CL)). The climb rate is excess power over weight, (P - D V) / (m g), with D = rho
  // V^2 S CD / 2. For a jet AvailablePower gives thrust, so it is multiplied by V. Example: m =
  // 1000 kg, S = 16 m^2, rho = 1.225, CL = 0.5 give V = sqrt(19613 / 9.8) ≈ 44.7 m/s.
  data->atmosphere.Compute(H);
  const double rho = data->atmosphere.rho;
  const double m = data->dMTOW, S = data->dSref;
  const double v = std::sqrt(2.0 * m * g / (S * rho * CL));
  const double cd = PolarCD(CL);
  double x = data->AvailablePower(H, v);
  if (data->iPlantType == PERF_DATA::PLANT_JET) x *= v;
  const double climb = (x - 0.5 * rho * v * v * v * S * cd) / m / g;
  *V = v;
  *w = climb;
  // Where the excess power exceeds what a vertical climb at V takes (w > V,
  // thrust above weight) the path can be vertical: the angle is 90 deg, not
  // the arc sine of a ratio above 1.
  *gamma = std::asin(std::max(-1.0, std::min(1.0, climb / v))) * kRadToDeg;
}

// Largest climb rate at H over the whole CL list, or -HUGE_VAL when the list is empty; the ceiling
// search looks for the altitude where this value changes sign.
double PERFORMANCE_CALC::MaxClimbRate(double H) {
  double best = -HUGE_VAL;
  for (double cl : dCL) {
    double v, w, gamma;
    ClimbPoint(cl, H, &v, &w, &gamma);
    best = std::max(best, w);
  }
  return best;
}

void PERFORMANCE_CALC::BuildCLList(double CLmax) {
  double s = dCLstart - dCLstep;
  int n = 0;
  do {
    s += dCLstep;
    ++n;
  } while (CLmax - dCLstep >= s);
  nCL = n;
  dCLend = s;
  dCL.assign(n, 0.0);
  for (int j = 0; j < n - 1; ++j) dCL[j] = dCLstart + dCLstep * j;
  dCL[n - 1] = CLmax;
}

// Bisection on the sign of MaxClimbRate between 0 m and a bound, with e the rate at the lower end.
// A midpoint whose rate has the other sign, or is zero, becomes the upper end; otherwise the lower
// end moves up and takes its rate. A try counts as found when its last halving moved the upper
// end; otherwise the next try uses the next bound. After the last try the midpoint is returned
// with *found still false.
double PERFORMANCE_CALC::Ceiling(bool* found) {
  if (found) *found = false;
  double lower = 0, upper = kCeilingFirstBound_m;
  for (int k = 0; k < kCeilingTries; ++k) {
    // Tries 0 and 1 both use kCeilingFirstBound_m; from try 2 on, the bound rises by
    // kCeilingBoundStep_m per try.
    const double bound = k == 0 ? kCeilingFirstBound_m : kCeilingFirstBound_m + kCeilingBoundStep_m * (k - 1);
    lower = 0;
    upper = bound;
    bool marked = false;
    // The rate at the lower end, taken over from the midpoint when that end
    // moves there.
    double e = MaxClimbRate(lower);
    while (std::fabs(upper - lower) > kCeilingTolerance_m) {
      const double half = (upper - lower) / 2;
      const double mid = lower + half;
      const double f = MaxClimbRate(mid);
      if (e * f <= 0) {
        upper = mid;
        marked = true;
      } else {
        lower = mid;
        e = f;
        marked = false;
      }
    }
    if (marked) {
      std::fprintf(stderr, "\nTheoretical ceiling computation OK!\n\n");
      if (found) *found = true;
      return (lower + upper) / 2;
    }
  }
  std::fprintf(stderr, "\nTheoretical ceiling computation error!\n\n");
  return (lower + upper) / 2;
}

// Runs in order: the CL list, a positive rate at dHmin, the ceiling, the altitude grid, the speed,
// rate and angle table for every altitude and CL, then the envelope and time to climb. The
// bisection needs the positive rate at dHmin for its sign change. With no data it returns with no
// message; every later check that fails calls ClimbFails.
void PERFORMANCE_CALC::ComputeClimb() {
  climbValid = 0;
  if (!data) return;
  BuildCLList(data->dCLmax);
  if (nCL < 2) {
    ClimbFails("Climb not computed: CLmax gives fewer than two lift coefficients");
    return;
  }
  if (!(MaxClimbRate(data->dHmin) > 0)) {
    ClimbFails("No positive climb rate at the lowest altitude: no ceiling, climb and performance not computed");
    return;
  }
  // A search that found no change of sign of the climb rate has no
  // ceiling: nothing that stands on one is computed.
  bool found = false;
  const double ceiling = Ceiling(&found);
  if (!found) {
    char text[kStatusSize];
    // The highest bound tried: try kCeilingTries - 1 uses the first bound plus kCeilingTries - 2
    // steps.
    std::snprintf(text, sizeof text,
                  "Theoretical ceiling search failed (the climb rate does not fall to 0 below %.0f m): climb and "
                  "performance not computed",
                  kCeilingFirstBound_m + kCeilingBoundStep_m * (kCeilingTries - 2));
    ClimbFails(text);
    return;
  }
  data->dCeiling = ceiling;
  BuildAltitudeGrid(ceiling);
  // Rows are altitudes and columns lift coefficients: dVel[i][k] is the speed for dCL[k] at
  // dAlt[i].
  dAlt_km.assign(nAltitudes, 0.0);
  dVel.assign(nAltitudes, std::vector<double>(nCL));
  dClimbR.assign(nAltitudes, std::vector<double>(nCL));
  dGamma.assign(nAltitudes, std::vector<double>(nCL));
  for (int i = 0; i < nAltitudes; ++i) {
    for (int k = 0; k < nCL; ++k) ClimbPoint(dCL[k], dAlt[i], &dVel[i][k], &dClimbR[i][k], &dGamma[i][k]);
    dAlt_km[i] = dAlt[i] / 1000.0;
  }
  // Checked twice: the raw table before the envelope, then again once the envelope and
  // time-to-climb columns are filled.
  if (ClimbResultsNotFinite()) return;
  ComputeEnvelope();
  if (ClimbBelowTheCeilingNotPositive(ceiling) || ClimbResultsNotFinite()) return;
  climbValid = 1;
}

// Records the reason, then wipes the ceiling, the grid and every climb and envelope table, so
// later stages and charts see no partial climb data.
void PERFORMANCE_CALC::ClimbFails(const char* why) {
  std::snprintf(cClimbFailure, sizeof cClimbFailure, "%s", why);
  std::fprintf(stderr, "%s\n", cClimbFailure);
  climbValid = 0;
  // No ceiling either: nothing keeps a value the search did not establish.
  data->dCeiling = 0;
  nAltitudes = 0;
  for (auto* table : {&dVel, &dClimbR, &dGamma}) table->clear();
  for (auto* column : {&dAlt, &dAlt_km, &dWmax, &dGmax, &dVW0, &dVWmax, &dVVmin, &dVG, &dTH, &dTH_min})
    column->clear();
}

// Returns true at the first non-finite value, after ClimbFails has named it with its altitude and
// CL. Rows are capped by dVel's size. Each envelope column is checked only as far as both it and
// dAlt reach, so columns not yet computed (still empty) pass.
bool PERFORMANCE_CALC::ClimbResultsNotFinite() {
  char text[kStatusSize];
  const int n = std::min(nAltitudes, static_cast<int>(dVel.size()));
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < nCL; ++k) {
      const char* what = !is_number(dVel[i][k])      ? "speed"
                         : !is_number(dClimbR[i][k]) ? "climb rate"
                         : !is_number(dGamma[i][k])  ? "climb angle"
                                                     : nullptr;
      if (!what) continue;
      std::snprintf(text, sizeof text, "Climb not computed: the %s at %.0f m, CL %.2f is not finite", what, dAlt[i],
                    dCL[k]);
      ClimbFails(text);
      return true;
    }
  }
  // The envelope and the time to climb, once they are computed.
  const struct {
    const std::vector<double>* values;
    const char* what;
  } columns[] = {{&dVW0, "Operating envelope not computed: Vmax"},
                 {&dVVmin, "Operating envelope not computed: Vmin"},
                 {&dVWmax, "Operating envelope not computed: the speed of the largest climb rate"},
                 {&dVG, "Operating envelope not computed: the speed of the largest climb angle"},
                 {&dTH, "Time to climb not computed: the time to climb"}};
  for (const auto& c : columns) {
    for (size_t i = 0; i < c.values->size() && i < dAlt.size(); ++i) {
      if (is_number((*c.values)[i])) continue;
      std::snprintf(text, sizeof text, "%s at %.0f m is not finite", c.what, dAlt[i]);
      ClimbFails(text);
      return true;
    }
  }
  return false;
}

// The search ends at a change of sign of the largest climb rate, not always
// at the lowest one: where the climb rate is not positive at a grid altitude
// below it, the aircraft cannot climb there, the time to climb has no
// meaning and the altitude found is not the ceiling.
bool PERFORMANCE_CALC::ClimbBelowTheCeilingNotPositive(double ceiling) {
  // The last grid point is the ceiling itself, where the rate is about zero, so it is left out.
  for (int i = 0; i + 1 < nAltitudes && i < static_cast<int>(dWmax.size()); ++i) {
    if (dWmax[i] > 0) continue;
    char text[kStatusSize];
    std::snprintf(text, sizeof text,
                  "Theoretical ceiling search failed (the climb rate is %.2f m/s at %.0f m, below the %.0f m where "
                  "the search found it falling to 0): climb and performance not computed",
                  dWmax[i], dAlt[i], ceiling);
    ClimbFails(text);
    return true;
  }
  return false;
}

// M altitudes from dHmin in steps of dHstep, then three points that each halve the gap to the
// ceiling, then the ceiling. Example: dHmin 0, dHstep 1000, ceiling 5500 give steps 5.5 and M 5.
// The grid is 0, 1000, 2000, 3000, 4000, 4750, 5125, 5312.5, 5500, so nAltitudes is 9. A steps
// value below 1, or at kMaxPoints or above, gives M = 1.
void PERFORMANCE_CALC::BuildAltitudeGrid(double ceiling) {
  // A ceiling within one step of the lowest altitude still starts the grid there.
  const double steps = (ceiling - data->dHmin) / data->dHstep;
  const int M = steps >= 1 && steps < PERF_DATA::kMaxPoints ? static_cast<int>(steps) : 1;
  nAltitudes = M + 4;
  dAlt.assign(nAltitudes, 0.0);
  for (int i = 0; i < M; ++i) dAlt[i] = data->dHmin + i * data->dHstep;
  dAlt[M] = (dAlt[M - 1] + ceiling) / 2;
  dAlt[M + 1] = (dAlt[M] + ceiling) / 2;
  dAlt[M + 2] = (dAlt[M + 1] + ceiling) / 2;
  dAlt[M + 3] = ceiling;
}

// Seconds per metre of climb: 1 / wmax(H) interpolated on the grid. At the ceiling, where wmax is
// about zero, the fixed kCeilingIntegrand is returned instead. A nonzero ttcFlag makes every value
// zero.
double PERFORMANCE_CALC::ClimbTimeIntegrand(double H) {
  if (ttcFlag != 0) return 0.0;
  if (H == data->dCeiling) return kCeilingIntegrand;
  return 1.0 / interp_1d(dAlt.data(), dWmax.data(), static_cast<int>(std::min(dAlt.size(), dWmax.size())), H, 1, 1);
}

// The flag is stored for ClimbTimeIntegrand before integrating; Simpson over H1..H2 then gives the
// time from H1 to H2 in seconds.
double PERFORMANCE_CALC::TimeToClimb(double H1, double H2, int N, int flag) {
  ttcFlag = flag;
  return simpson(H1, H2, N, [this](double H) { return ClimbTimeIntegrand(H); });
}

// ---------------------------------------------------------------- envelope

double PERFORMANCE_CALC::PeakArgument(const double* p, const double* q, int n) {
  // Finds the p where table q(p) peaks. Slopes r are central differences inside and one-sided at
  // the ends. When the slopes change sign, r's zero is interpolated on the intervals just below
  // and above the largest q; otherwise that largest q's p is returned. Example: p = 10, 20, 30 and
  // q = 1, 3, 2 give r = 0.2, 0.05, -0.1 and top = 1. Between 20 and 30 the zero lies at 20 + 10 ×
  // 0.05 / 0.15 ≈ 23.3.
  if (n < 1) return 0.0;
  if (n < 2) return p[0];
  std::vector<double> r(n);
  r[0] = (q[1] - q[0]) / (p[1] - p[0]);
  r[n - 1] = (q[n - 1] - q[n - 2]) / (p[n - 1] - p[n - 2]);
  for (int i = 1; i < n - 1; ++i) r[i] = (q[i + 1] - q[i - 1]) / (p[i + 1] - p[i - 1]);
  int top = 0;
  value_at_max(q, p, n, &top);
  if (array_min(r.data(), n) * array_max(r.data(), n) <= 0) {
    // The slope's zero next to the largest value: a wiggle elsewhere in the
    // table must not move the peak to the far end of the list.
    for (int a = std::max(0, top - 1); a < std::min(top + 1, n - 1); ++a) {
      const int b = a + 1;
      if (r[a] * r[b] > 0 || r[a] == r[b]) continue;
      return p[a] + (p[b] - p[a]) * (0.0 - r[a]) / (r[b] - r[a]);
    }
  }
  return p[top];
}

// Fastest level speed at H when even the smallest listed CL still climbs. CL is halved from
// dCL.front() until the climb rate is not positive, at most kBeyondListHalvings times. It is then
// bisected between the last climbing and first non-climbing CL to a relative width of
// kBeyondListTolerance, and the speed at the bracket's midpoint is returned. If no halving stops
// the climb, the speed at the smallest CL tried is returned.
double PERFORMANCE_CALC::LevelSpeedBeyondList(double H) {
  if (dCL.empty()) return 0.0;
  double hi = dCL.front(), lo = hi;  // climbing at hi
  double V = 0, w = 0, gamma = 0;
  bool bracketed = false;
  for (int k = 0; k < kBeyondListHalvings && !bracketed; ++k) {
    lo *= 0.5;
    ClimbPoint(lo, H, &V, &w, &gamma);
    if (w > 0)
      hi = lo;
    else
      bracketed = true;
  }
  if (!bracketed) return V;
  while (hi - lo > kBeyondListTolerance * hi) {
    const double mid = 0.5 * (lo + hi);
    ClimbPoint(mid, H, &V, &w, &gamma);
    (w > 0 ? hi : lo) = mid;
  }
  ClimbPoint(0.5 * (lo + hi), H, &V, &w, &gamma);
  return V;
}

// Fills, per altitude, the largest climb rate and angle, the speeds of these maxima, the fastest
// level speed dVW0 and the slowest dVVmin. It then marks altitudes beyond the data and integrates
// the time to climb. Every column is sized to nAltitudes before the early return.
void PERFORMANCE_CALC::ComputeEnvelope() {
  const int n = nAltitudes, last = n - 1;
  dWmax.assign(n, 0.0);
  dGmax.assign(n, 0.0);
  dVW0.assign(n, 0.0);
  dVWmax.assign(n, 0.0);
  dVVmin.assign(n, 0.0);
  dVG.assign(n, 0.0);
  dTH.assign(n, 0.0);
  dTH_min.assign(n, 0.0);
  if (n < 1 || nCL < 1) return;
  // At the ceiling row all four speeds collapse to this one speed of its peak climb rate.
  const double a = PeakArgument(dVel[last].data(), dClimbR[last].data(), nCL);
  const double clmax = data->dCLmax;
  for (int i = 0; i < n; ++i) {
    data->atmosphere.Compute(dAlt[i]);
    const double rho = data->atmosphere.rho;
    dWmax[i] = array_max(dClimbR[i].data(), nCL);
    dGmax[i] = array_max(dGamma[i].data(), nCL);
    if (i == last) {
      dVWmax[i] = dVW0[i] = dVVmin[i] = dVG[i] = a;
      continue;
    }
    const double* v = dVel[i].data();
    const double* w = dClimbR[i].data();
    dVWmax[i] = PeakArgument(v, w, nCL);
    dVG[i] = PeakArgument(v, dGamma[i].data(), nCL);
    // Still climbing at the smallest lift coefficient of the list: the
    // fastest level speed lies beyond it.
    dVW0[i] = w[0] > 0 ? LevelSpeedBeyondList(dAlt[i]) : interp_inverse(v, w, nCL, dVWmax[i], v[0], 0.0);
    // The list ends at CLmax: still climbing there means the slowest speed is the stall speed at
    // this altitude, not a zero of the climb rate.
    if (w[nCL - 1] > 0)
      dVVmin[i] = std::sqrt(2 * data->dMTOW * g / (rho * data->dSref * clmax));
    else
      dVVmin[i] = interp_inverse(v, w, nCL, 0.0, a, 0.0);
  }
  // Both stay -1 when no altitude needs a held or extrapolated table for its Vmax; otherwise they
  // are the first and last such grid altitudes.
  dVmaxBeyondFrom = dVmaxBeyondTo = -1;
  for (int i = 0; i < n; ++i) {
    if (BeyondDataNote(dAlt[i], dVW0[i]).empty()) continue;
    if (dVmaxBeyondFrom < 0) dVmaxBeyondFrom = dAlt[i];
    dVmaxBeyondTo = dAlt[i];
  }
  for (int j = 0; j < n; ++j) {
    // Time from 0 m to each grid altitude with N = 100 (j + 1), so longer spans get more points;
    // dTH is in seconds, dTH_min in minutes.
    dTH[j] = TimeToClimb(0, dAlt[j], 100 * (j + 1), 0);
    dTH_min[j] = dTH[j] / 60;
  }
}

// Returns empty when nothing at (H, V) lies outside the tables; otherwise "beyond the data: "
// followed by each finding, joined by "; ". It checks, in turn, the power or thrust table's
// parameter (Mach for a jet, airspeed for a propeller), the table's altitude range, and the
// level-flight CL at V against the sorted polar's ends.
std::string PERFORMANCE_CALC::BeyondDataNote(double H, double V) {
  std::string note;
  auto add = [&note](const char* text) {
    note += note.empty() ? "beyond the data: " : "; ";
    note += text;
  };
  char text[96];
  data->atmosphere.Compute(H);
  const double mach = V / data->atmosphere.a;
  const double rho = data->atmosphere.rho;
  if (data->iPowerKind == PERF_DATA::POWER_VS_ALTITUDE_AND_PAR && data->NPar > 0 && data->dPar) {
    const bool jet = data->iPlantType == PERF_DATA::PLANT_JET;
    const double par = jet ? mach : V;
    const double first = array_min(data->dPar, data->NPar), last = array_max(data->dPar, data->NPar);
    if (par > last || par < first) {
      // The table is held at its nearest node beyond its first parameter.
      const double held = par > last ? last : first;
      if (jet)
        std::snprintf(text, sizeof text, "thrust table held at Mach %.2f for Mach %.2f (nodes %.2f .. %.2f)", held,
                      par, first, last);
      else
        std::snprintf(text, sizeof text, "power table held at %.1f m/s for %.1f m/s (nodes %.1f .. %.1f)", held,
                      par, first, last);
      add(text);
    }
  }
  if (data->iPowerKind != PERF_DATA::POWER_NONE && data->NAlt > 0 && data->dAlt) {
    const double first = array_min(data->dAlt, data->NAlt), last = array_max(data->dAlt, data->NAlt);
    if (H > last || H < first) {
      std::snprintf(text, sizeof text, "%s table extrapolated to %.0f m (nodes %.0f .. %.0f m)",
                    data->iPlantType == PERF_DATA::PLANT_JET ? "thrust" : "power", H, first, last);
      add(text);
    }
  }
  PreparePolar();
  if (!polar_cl_.empty() && V > 0) {
    const double cl = 2 * data->dMTOW * g / (rho * data->dSref * V * V);
    if (cl < polar_cl_.front() || cl > polar_cl_.back()) {
      std::snprintf(text, sizeof text, "polar extrapolated to CL %.3f (nodes %.3f .. %.3f)", cl,
                    polar_cl_.front(), polar_cl_.back());
      add(text);
    }
  }
  return note;
}

// ---------------------------------------------------------------- range and endurance

double PERFORMANCE_CALC::EnduranceIntegrand(double m, double rho, double V) {
  // Integrand in mass for constant-speed endurance: (L/D) / (m g c), with CL recomputed for the
  // current mass at the fixed V and density.
  const double cl = 2 * m * g / (rho * data->dSref * V * V);
  const double cd = PolarCD(cl);
  return (cl / cd) / (m * g * data->dSFCavg);
}

// Simpson from the final mass m2 up to the take-off mass m1.
double PERFORMANCE_CALC::IntegrateEndurance(double m2, double m1, int N, double rho, double V) {
  return simpson(m2, m1, N, [this, rho, V](double m) { return EnduranceIntegrand(m, rho, V); });
}

// Runs the range stage alone, only after a successful climb stage, whose dCL and dCeiling it uses.
void PERFORMANCE_CALC::RangeIfClimbValid() {
  if (climbValid) ComputeRangeEndurance();
}

// Three methods per listed CL: index 0 constant lift, index 1 constant speed by a closed
// arc-tangent formula, index 2 constant speed by integrating EnduranceIntegrand over mass. The
// speed is set by CL at the take-off mass. Ranges 1 and 2 are that speed times the endurance,
// scaled by 3.6.
void PERFORMANCE_CALC::ComputeRangeEndurance() {
  rangeValid = 0;
  cRangeRefusal[0] = '\0';
  cRangeFailure[0] = '\0';
  dVER.assign(nCL, 0.0);
  for (int k = 0; k < kMethods; ++k) {
    dEndur[k].assign(nCL, 0.0);
    dRange[k].assign(nCL, 0.0);
  }
  // Above the theoretical ceiling no airspeed has thrust or power enough for
  // level flight: there is no cruise, so no range or endurance either.
  if (data->dAltRE > data->dCeiling) {
    std::snprintf(cRangeRefusal, sizeof cRangeRefusal,
                  "Range and endurance not computed: level flight is not possible at %.0f m, above the "
                  "theoretical ceiling of %.0f m",
                  data->dAltRE, data->dCeiling);
    std::fprintf(stderr, "%s\n", cRangeRefusal);
    return;
  }
  const double c = data->dSFCavg, S = data->dSref, ARe = data->dARe, CD0 = data->dCD0;
  data->atmosphere.Compute(data->dAltRE);
  const double rho = data->atmosphere.rho;
  const double m1 = data->dMTOW;
  // Mass at the end of cruise, after burning the fuel less its reserve fraction. Example: MTOW
  // 1200 kg, fuel 150 kg, reserve 0.1 give m2 = 1200 - 0.9 × 150 = 1065 kg.
  const double m2 = data->dMTOW - (1 - data->dFuelReserve) * data->dMFuel;
  const bool jet = data->iPlantType == PERF_DATA::PLANT_JET;
  for (int i = 0; i < nCL; ++i) {
    const double CL = dCL[i];
    const double CD = PolarCD(CL);
    const double K = CL / CD;
    const double V = std::sqrt(2 * m1 * g / (CL * S * rho));
    dVER[i] = V;
    const double X = rho * S * V * V * std::sqrt(kPi * CD0 * ARe);
    // Difference of the arc tangents as the mass falls from m1 to m2 at constant V; both plants'
    // method 1 use it.
    const double delta = std::atan(kTwoG * m1 / X) - std::atan(kTwoG * m2 / X);
    const double eta = data->PropEfficiency(V);
    // Only the propeller formulas use eta; the jet's SFC is per daN of thrust, hence kPerDaN.
    if (jet) {
      dEndur[0][i] = kPerDaN * K * std::log(m1 / m2) / (c * g);
      dRange[0][i] = kJetRangeFactor * std::sqrt(2 * CL / (rho * g * S)) * (std::sqrt(m1) - std::sqrt(m2)) / (c * CD);
      dEndur[1][i] = kPerDaN * std::sqrt(kPi * ARe / CD0) * delta / (c * g);
      dEndur[2][i] = kPerDaN * IntegrateEndurance(m2, m1, kEnduranceSteps, rho, V);
    } else {
      dEndur[0][i] = kPropEnduranceFactor * eta * std::pow(CL, 1.5) / (CD * c * g) * std::sqrt(rho * S / kTwoG) *
                     (1 / std::sqrt(m2) - 1 / std::sqrt(m1));
      dRange[0][i] = kSecondsPerHour * K * eta * std::log(m1 / m2) / (c * g);
      dEndur[1][i] = kPerKW * eta / (V * g * c) * std::sqrt(kPi * ARe / CD0) * delta;
      dEndur[2][i] = (kPerKW * eta / V) * IntegrateEndurance(m2, m1, kEnduranceSteps, rho, V);
    }
    dRange[1][i] = kKmPerHour * V * dEndur[1][i];
    dRange[2][i] = kKmPerHour * V * dEndur[2][i];
  }
  static const char* const kMethodNames[kMethods] = {"constant lift", "constant velocity (closed formula)",
                                                      "constant velocity (integrated)"};
  // The first non-finite value, searched by method and then by CL, fails the stage under its
  // method's name.
  for (int k = 0; k < kMethods; ++k) {
    for (int i = 0; i < nCL; ++i) {
      const char* what = !is_number(dRange[k][i]) ? "range" : !is_number(dEndur[k][i]) ? "endurance" : nullptr;
      if (!what) continue;
      char text[kStatusSize];
      std::snprintf(text, sizeof text, "the %s by the %s method at CL %.2f is not finite", what, kMethodNames[k],
                    dCL[i]);
      RangeFails(text);
      return;
    }
  }
  rangeValid = 1;
}

// Adds the stage heading, logs the message and clears rangeValid; the message stays for
// ComposeStatus.
void PERFORMANCE_CALC::RangeFails(const char* why) {
  std::snprintf(cRangeFailure, sizeof cRangeFailure, "Range and endurance not computed: %s", why);
  std::fprintf(stderr, "%s\n", cRangeFailure);
  rangeValid = 0;
}

// ---------------------------------------------------------------- take-off and landing

bool PERFORMANCE_CALC::TakeOffFails(const char* why) {
  // Same pattern for take-off and landing; it returns false, so a caller may return its result
  // directly.
  std::snprintf(cTakeOffFailure, sizeof cTakeOffFailure, "Take-off and landing not computed: %s", why);
  std::fprintf(stderr, "TAKE-OFF computation error\n");
  std::fprintf(stderr, "%s\n", cTakeOffFailure);
  takeOffValid = 0;
  return false;
}

// Models take-off as four phases, each a list of distance, time and height points. These are the
// ground roll to VLOF, the acceleration from VLOF to V2 at zero height, a circular transition arc
// up to the climb angle, and a straight climb to the obstacle. Speeds are multiples of the
// sea-level stall speed with dCLmaxTO. Any failure returns before landing is computed.
void PERFORMANCE_CALC::ComputeTakeOff() {
  takeOffValid = 0;
  cTakeOffFailure[0] = '\0';
  // 29 points give 28 equal steps of angle along the transition arc.
  nTransition = 29;
  for (int k = 0; k < kPhases; ++k) {
    dSStart[k].clear();
    dTStart[k].clear();
    dHStart[k].clear();
    dSLand[k].clear();
    dTLand[k].clear();
    dHLand[k].clear();
  }
  if (!climbValid || dVel.empty() || nCL < 2) {
    TakeOffFails("no climb table");
    return;
  }
  const double m = data->dMTOW, S = data->dSref, mu = data->dMuRoll;
  data->atmosphere.Compute(0);
  const double rho0 = data->atmosphere.rho;
  const double Vs = std::sqrt(2 * m * g / (S * rho0 * data->dCLmaxTO));
  const double VLOF = kLiftOffSpeed * Vs, V2 = kClimbSpeed * Vs, Vm = (VLOF + V2) / 2;
  const bool light = m <= kLightMassLimit_kg;
  const bool jet = data->iPlantType == PERF_DATA::PLANT_JET;
  hObstacle = light ? (jet ? kObstacleJet_m : kObstacleProp_m) : kObstacleHeavy_m;
  const double CDg = PolarCD(data->dCLg);
  const double CDm = PolarCD(2 * m * g / (S * rho0 * Vm * Vm));
  // Climb angle at V2 from the first (dHmin) row of the climb table; it is also the end angle of
  // the transition.
  const double gamma2_deg = interp_1d(dVel[0].data(), dGamma[0].data(), nCL, V2, 1, 1);
  const double gamma2 = gamma2_deg / kRadToDeg;
  if (!(gamma2 > 0)) {
    TakeOffFails("no climb at the take-off safety speed");
    return;
  }

  double roll_s, roll_t, Tm;
  if (!jet) {
    // Static thrust estimate from the engine's rated shaft power.
    const double T0 = kPropStaticThrustPerW * kPerfUnitsPerKilo * data->RatedShaftPower();
    // Net force at rest: static thrust less rolling friction.
    const double A = T0 - mu * m * g;
    // Net force at lift-off: thrust P/V less the drag at the ground-run CD.
    const double B = data->AvailablePower(0, VLOF) / VLOF - 0.5 * rho0 * VLOF * VLOF * S * CDg;
    if (1 - B / A < 0) {
      TakeOffFails("the thrust at lift-off exceeds the static thrust estimate");
      return;
    }
    const double k = std::sqrt(1 - B / A);
    // With the force falling linearly in V^2 from A at rest to B at VLOF, this gives the distance,
    // and the time uses k = sqrt(1 - B/A). B above A would make k imaginary, hence the check.
    roll_s = m * VLOF * VLOF / (2 * (A - B)) * std::log(A / B);
    roll_t = m * VLOF / (2 * A * k) * std::log((1 + k) / (1 - k));
    Tm = data->AvailablePower(0, Vm) / Vm;
  } else {
    // A is the force at rest from dThrustTO, kPerfUnitsPerKilo and dPmax, less rolling friction; K
    // is the V^2 coefficient of drag less the friction that lift relieves.
    const double A = data->dThrustTO * kPerfUnitsPerKilo * data->dPmax - mu * m * g;
    const double K = 0.5 * rho0 * S * (CDg - mu * data->dCLg);
    // m dV/dt = A - K V^2 must stay positive up to the lift-off speed; K may
    // be negative (the ground run's lift relieves more friction than its
    // drag adds), then the force grows with the speed.
    if (!(A > 0) || !(A - K * VLOF * VLOF > 0)) {
      TakeOffFails("the ground roll does not reach the lift-off speed");
      return;
    }
    if (K > 0) {
      roll_s = m / (2 * K) * std::log(A / (A - K * VLOF * VLOF));
      roll_t = m / (2 * std::sqrt(A * K)) *
               std::log((std::sqrt(A) + std::sqrt(K) * VLOF) / (std::sqrt(A) - std::sqrt(K) * VLOF));
    } else if (K < 0) {
      roll_s = m / (2 * K) * std::log(A / (A - K * VLOF * VLOF));
      roll_t = m / std::sqrt(-A * K) * std::atan(VLOF * std::sqrt(-K / A));
    } else {
      // K = 0 means a constant force. Example: m = 10000 kg, VLOF = 60 m/s and A = 50000 N give
      // 360 m and 12 s.
      roll_s = m * VLOF * VLOF / (2 * A);
      roll_t = m * VLOF / A;
    }
    // Thrust in the air at the mean speed Vm, used for the VLOF-to-V2 acceleration.
    Tm = data->dThrustTO * data->AvailablePower(0, Vm);
  }
  dSStart[0] = {0, roll_s};
  dTStart[0] = {0, roll_t};
  dHStart[0] = {0, 0};

  const double Dm = 0.5 * rho0 * S * Vm * Vm * CDm;
  // The mean excess force Tm - Dm accelerates from VLOF to V2: distance m (V2^2 - VLOF^2) / (2 (Tm
  // - Dm)), time m (V2 - VLOF) / (Tm - Dm).
  const double s1 = roll_s + m * (V2 * V2 - VLOF * VLOF) / (2 * (Tm - Dm));
  const double t1 = roll_t + m * (V2 - VLOF) / (Tm - Dm);
  dSStart[1] = {roll_s, s1};
  dTStart[1] = {roll_t, t1};
  dHStart[1] = {0, 0};

  // Pull-up radius V2^2 / (g (n - 1)); V2 = 45 m/s and n = 1.521 give about 396 m.
  const double R = V2 * V2 / (g * (kTransitionLoad * V2 * V2 / (Vs * Vs) - 1));
  const double dtheta = gamma2 / (nTransition - 1);
  const double chord = 2 * R * std::sin(dtheta / 2);
  dSStart[2].assign(nTransition, 0.0);
  dTStart[2].assign(nTransition, 0.0);
  dHStart[2].assign(nTransition, 0.0);
  double s = s1, t = t1, h = 0;
  dSStart[2][0] = s, dTStart[2][0] = t, dHStart[2][0] = h;
  // Each step moves one chord along the direction at the step's end angle, reaching gamma2 after
  // nTransition - 1 steps; the time is the horizontal distance over V2.
  for (int i = 1; i < nTransition; ++i) {
    const double theta = i * dtheta;
    s += chord * std::cos(theta);
    h += chord * std::sin(theta);
    t += chord * std::cos(theta) / V2;
    dSStart[2][i] = s, dTStart[2][i] = t, dHStart[2][i] = h;
  }
  // Straight climb at gamma2 from the transition's end height to hObstacle.
  dSStart[3] = {s, s + (hObstacle - h) / std::tan(gamma2)};
  dTStart[3] = {t, t + (hObstacle - h) / (V2 * std::sin(gamma2))};
  dHStart[3] = {h, hObstacle};

  for (int k = 0; k < kPhases; ++k)
    for (size_t i = 0; i < dSStart[k].size(); ++i)
      if (!is_number(dSStart[k][i]) || !is_number(dTStart[k][i]) || !is_number(dHStart[k][i])) {
        TakeOffFails("a take-off phase has no finite result");
        return;
      }
  // Landing runs only after a take-off with all finite results, and it sets takeOffValid for both.
  ComputeLanding();
}

// Models landing as four phases from hObstacle: a straight approach at VA down to hFlare, a
// circular flare to the ground, a float slowing from VA to VTD, and a braking run from VTD to
// rest. The stall speed uses the take-off mass m with dCLmaxL. The approach and touch-down CL and
// the braking use the landing mass mL.
void PERFORMANCE_CALC::ComputeLanding() {
  takeOffValid = 0;
  nFlare = 19;
  const double m = data->dMTOW, S = data->dSref, mub = data->dMuBrake;
  data->atmosphere.Compute(0);
  const double rho0 = data->atmosphere.rho;
  const double mL = m - (1 - data->dFuelReserve) * data->dMFuel;
  const double Vs = std::sqrt(2 * m * g / (S * rho0 * data->dCLmaxL));
  const double VA = kApproachSpeed * Vs, VTD = kTouchDownSpeed * Vs;
  const double CDg = PolarCD(data->dCLg);
  const double Kb = 0.5 * rho0 * S * (CDg - mub * data->dCLg);
  const double CLA = 2 * mL * g / (S * rho0 * VA * VA);
  const double CLTD = 2 * mL * g / (S * rho0 * VTD * VTD);
  // Mean lift-to-drag ratio of the float. A drag of W / (L/D) slows the aircraft, giving a float
  // distance of (VA^2 - VTD^2) Km / (2 g).
  const double Km = (CLA / PolarCD(CLA) + CLTD / PolarCD(CLTD)) / 2;
  hFlare = m <= kLightMassLimit_kg ? kFlareLight_m : kFlareHeavy_m;
  if (dVel.empty() || nCL < 1) {
    TakeOffFails("no climb table");
    return;
  }
  // Approach angle read from the first climb-table row at VA, the same lookup as the take-off
  // climb angle.
  const double gammaA = interp_1d(dVel[0].data(), dGamma[0].data(), nCL, VA, 1, 1) / kRadToDeg;
  if (!(gammaA > 0)) {
    TakeOffFails("no approach angle at the approach speed");
    return;
  }

  const double SA = (hObstacle - hFlare) / std::tan(gammaA);
  const double tA = SA / VA;
  dSLand[0] = {0, SA};
  dTLand[0] = {0, tA};
  dHLand[0] = {hObstacle, hFlare};

  // The radius makes an arc turning through gammaA drop exactly hFlare: the height is hFlare at
  // theta = 0 and 0 at theta = gammaA.
  const double R = hFlare / (1 - std::cos(gammaA));
  const double dtheta = gammaA / (nFlare - 1);
  dSLand[1].assign(nFlare, 0.0);
  dTLand[1].assign(nFlare, 0.0);
  dHLand[1].assign(nFlare, 0.0);
  for (int i = 0; i < nFlare; ++i) {
    const double theta = i * dtheta;
    dSLand[1][i] = SA + R * std::sin(theta);
    dHLand[1][i] = R * (1 - std::cos(gammaA - theta));
    // Flare time at the mean of VA and VTD.
    dTLand[1][i] = tA + 2 * R * std::sin(theta) / (VA + VTD);
  }
  const double s1 = dSLand[1][nFlare - 1], t1 = dTLand[1][nFlare - 1], h1 = dHLand[1][nFlare - 1];

  const double s2 = s1 + (VA * VA - VTD * VTD) * Km / (2 * g);
  const double t2 = t1 + (VA - VTD) * Km / g;
  dSLand[2] = {s1, s2};
  dTLand[2] = {t1, t2};
  dHLand[2] = {h1, h1};

  double s3, t3;
  // Kb = 0 means a constant braking force mub mL g. Example: VTD = 30 m/s and mub = 0.4 give 900 /
  // (2 × 0.4 × 9.81) ≈ 115 m and 30 / 3.92 ≈ 7.65 s.
  if (Kb == 0) {
    s3 = s2 + VTD * VTD / (2 * mub * g);
    t3 = t2 + VTD / (mub * g);
  } else {
    const double F0 = mub * mL * g;
    // m dV/dt = -(F0 + Kb V^2): the time integral is an arc tangent when the
    // resistance grows with the speed (Kb > 0), an area hyperbolic tangent
    // when the braking's lift relief makes it fall (Kb < 0).
    s3 = s2 + mL / (2 * Kb) * std::log(std::fabs(1 + Kb * VTD * VTD / F0));
    const double x = VTD * std::sqrt(std::fabs(Kb / F0));
    t3 = t2 + mL / std::sqrt(std::fabs(F0 * Kb)) * (Kb > 0 ? std::atan(x) : std::atanh(x));
  }
  dSLand[3] = {s2, s3};
  dTLand[3] = {t2, t3};
  dHLand[3] = {h1, h1};

  for (int k = 0; k < kPhases; ++k)
    for (size_t i = 0; i < dSLand[k].size(); ++i)
      if (!is_number(dSLand[k][i]) || !is_number(dTLand[k][i]) || !is_number(dHLand[k][i])) {
        TakeOffFails("a landing phase has no finite result");
        return;
      }
  // Reached only when every take-off and landing point is finite.
  takeOffValid = 1;
}
