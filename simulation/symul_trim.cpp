// Initial state of the model: the trim of an airborne start (damped Newton
// iteration with restarts from a closed-form first guess), the ground start,
// and the trim state built from the six trim unknowns.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "foundation/geodesy.h"
#include "foundation/linear_solvers.h"
#include "foundation/text_numbers.h"
#include "foundation/units.h"
#include "simulation/acf_buffer.h"
#include "simulation/aerodynamics.h"
#include "simulation/controls.h"
#include "simulation/geom_mass.h"
#include "simulation/power.h"
#include "simulation/state.h"
#include "simulation/symul.h"
#include "simulation/thrust.h"

using units::kDegToRad;
using units::kPi;
using units::kTwoPi;
using units::kRadToDeg;

namespace {

constexpr int kUnknowns = SYMUL::TRIM_X_COUNT;
constexpr double kAlphaProbe_deg = 5.0;
constexpr double kAlphaProbe_rad = 0.08726646259971647;
constexpr double kTurnGravity = 9.81;          // first guess of the turn rate
constexpr double kJacobianStep = 1e-4;
constexpr int kMaxIterations = 1000;
constexpr double kConverged = 1e-24;
constexpr double kStalled = 1e-30;
constexpr int kAttempts = 7;
const double kRelaxation[kAttempts] = {0.75, 0.75, 0.85, 0.95, 0.75, 0.85, 0.95};
const char* const kAttemptMessage[kAttempts - 1] = {
    "Newton - null iteration: ierr = %d res = %f \n",
    "Newton - first iteration: ierr = %d res = %f \n",
    "Newton - second iteration: ierr = %d res = %f \n",
    "Newton - third iteration: ierr = %d res = %f \n",
    "Newton - fourth iteration: ierr = %d res = %f \n",
    "Newton - fifth iteration: ierr = %d res = %f \n"};

// Trace text gathered and written to the error stream with one write.
class TRACE_TEXT {
 public:
  TRACE_TEXT() = default;
  TRACE_TEXT(const TRACE_TEXT&) = delete;
  TRACE_TEXT& operator=(const TRACE_TEXT&) = delete;
  ~TRACE_TEXT() { Write(); }

  TRACE_TEXT& Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    char line[512];
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return *this;
    if (static_cast<size_t>(n) < sizeof line) {
      text_.append(line, static_cast<size_t>(n));
    } else {
      std::string longer(static_cast<size_t>(n) + 1, '\0');
      va_start(args, format);
      std::vsnprintf(&longer[0], longer.size(), format, args);
      va_end(args);
      text_.append(longer.data(), static_cast<size_t>(n));
    }
    return *this;
  }
  // The values as "%f " each, then a line end.
  TRACE_TEXT& Values(const double* v, int n) {
    for (int i = 0; i < n; ++i) {
      char digits[400];  // the largest doubles have 309 digits before the point
      const char* end = format_fixed(digits, digits + sizeof digits, v[i], 6);
      text_.append(digits, static_cast<size_t>(end - digits));
      text_.push_back(' ');
    }
    text_.push_back('\n');
    return *this;
  }
  void Write() {
    if (text_.empty()) return;
    std::fwrite(text_.data(), 1, text_.size(), stderr);
    text_.clear();
  }

 private:
  std::string text_;
};

// A heading and the six values as one write.
void print_six(const char* heading, const double* v) {
  TRACE_TEXT t;
  t.Add("%s", heading).Values(v, kUnknowns);
}

double sum_abs(const double* r) {
  double s = 0.0;
  for (int i = 0; i < kUnknowns; ++i) s += std::fabs(r[i]);
  return s;
}

// The range of the angle-of-attack axis of a table [deg], when it has one.
bool alpha_axis_range(const TAB_DATA* t, double& lower, double& upper) {
  if (!t) return false;
  const int codes[3] = {t->ParX, t->ParY, t->ParZ};
  const double* grids[3] = {t->dTab_X, t->dTab_Y, t->dTab_Z};
  const int counts[3] = {t->NX, t->NY, t->NZ};
  for (int k = 0; k < 3 && k < t->iDim; ++k) {
    if (codes[k] != FV_ALPHA_DEG && codes[k] != FV_ALPHA_RAD) continue;
    if (!grids[k] || counts[k] < 1) continue;
    const double scale = codes[k] == FV_ALPHA_RAD ? kRadToDeg : 1.0;
    const double a = grids[k][0] * scale, b = grids[k][counts[k] - 1] * scale;
    lower = std::min(a, b);
    upper = std::max(a, b);
    return true;
  }
  return false;
}

bool finite_six(const double* x) {
  for (int i = 0; i < kUnknowns; ++i)
    if (!std::isfinite(x[i])) return false;
  return true;
}

// True when the n values are the same bit for bit (0 and -0 differ: the
// conversions may tell them apart).
bool same_values(const double* a, const double* b, int n) {
  return std::memcmp(a, b, sizeof(double) * static_cast<size_t>(n)) == 0;
}

// The table's value, 0 for a missing table.
double table(TAB_DATA* t, const double* par) { return t ? t->Value(par) : 0.0; }

}  // namespace

const SYMUL::TRIM_FRAMES::TRIG& SYMUL::TRIM_FRAMES::Trig(int which, double angle) {
  TRIG& t = Angle[which];
  if (!t.bSet || !same_values(&t.dAngle, &angle, 1)) {
    t.dAngle = angle;
    t.dSin = std::sin(angle);
    t.dCos = std::cos(angle);
    t.bSet = true;
  }
  return t;
}

void SYMUL::SetEquilibrium(const double* x) {
  const ACF_START& st = *Start;
  double* s = trim_state_.data();
  const double altitude = State->TerrainHeight + dTrimAltitude;
  Ctrl->dElevator = x[TRIM_X_ELEVATOR];
  Ctrl->dAileron = x[TRIM_X_AILERON];
  Ctrl->dRudder = x[TRIM_X_RUDDER];

  const double alpha_deg = x[TRIM_X_ALPHA];
  const double phi = st.dRoll;
  double beta = 0.0;
  double omega = 0.0;
  if (phi == 0.0)
    beta = x[TRIM_X_BETA_OR_TURN] * kDegToRad;
  else
    omega = x[TRIM_X_BETA_OR_TURN];

  // The path angle is kept in radians: in degrees it adds to the angle of
  // attack in degrees.
  const bool powered = Buffer->iPowerStatus != 0;
  double theta_deg = st.dPath * kRadToDeg;
  if (powered || !st.iTrimOnInit) {
    if (st.iTrimOnInit) theta_deg += alpha_deg * std::cos(phi);
  } else {
    theta_deg = x[TRIM_X_THRUST];
  }
  const double theta = theta_deg * kDegToRad;
  const double alpha = alpha_deg * kDegToRad;

  TRIM_FRAMES& f = trim_frames_;
  const double local_key[5] = {phi, theta, st.dHeading, st.dLatitude, st.dLongitude};
  if (!f.bAttitude || !same_values(f.dLocal, local_key, 5)) {
    VECTOR3 local;
    local.Set(phi, theta, st.dHeading);
    VECTOR3 earth;
    euler_ned_to_ecef(local, earth, st.dLatitude, st.dLongitude);
    wrap_radians3(earth, 1);
    std::copy(local_key, local_key + 5, f.dLocal);
    f.dEarth[0] = earth.x;
    f.dEarth[1] = earth.y;
    f.dEarth[2] = earth.z;
    f.bAttitude = true;
  }
  const double geo_key[3] = {st.dLatitude, st.dLongitude, altitude};
  if (!f.bPosition || !same_values(f.dGeodetic, geo_key, 3)) {
    VECTOR3 geo;
    geo.Set(st.dLatitude, st.dLongitude, altitude);
    VECTOR3 position;
    geodetic_to_ecef(geo, position);
    std::copy(geo_key, geo_key + 3, f.dGeodetic);
    f.dPosition[0] = position.x;
    f.dPosition[1] = position.y;
    f.dPosition[2] = position.z;
    f.bPosition = true;
  }

  const double v = st.dAirspeed;
  const double body_key[6] = {v, alpha, beta, omega, theta, phi};
  if (!f.bBody || !same_values(f.dBodyKey, body_key, 6)) {
    // Each angle's sine and cosine are kept while the angle stays: a
    // sideslip step leaves alpha and theta, an alpha step leaves beta.
    const TRIM_FRAMES::TRIG& a = f.Trig(TRIM_FRAMES::ALPHA, alpha);
    const TRIM_FRAMES::TRIG& b = f.Trig(TRIM_FRAMES::BETA, beta);
    const TRIM_FRAMES::TRIG& t = f.Trig(TRIM_FRAMES::THETA, theta);
    const TRIM_FRAMES::TRIG& r = f.Trig(TRIM_FRAMES::PHI, phi);
    f.dBody[0] = v * a.dCos * b.dCos;
    f.dBody[1] = v * b.dSin;
    f.dBody[2] = v * a.dSin * b.dCos;
    f.dBody[3] = -omega * t.dSin;
    f.dBody[4] = omega * r.dSin * t.dCos;
    f.dBody[5] = omega * r.dCos * t.dCos;
    std::copy(body_key, body_key + 6, f.dBodyKey);
    f.bBody = true;
  }
  const int body_states[6] = {STATE::U, STATE::V, STATE::W, STATE::P, STATE::Q, STATE::R};
  for (int i = 0; i < 6; ++i) s[body_states[i]] = f.dBody[i];
  s[STATE::X] = f.dPosition[0];
  s[STATE::Y] = f.dPosition[1];
  s[STATE::Z] = f.dPosition[2];
  s[STATE::PHI] = f.dEarth[0];
  s[STATE::THETA] = f.dEarth[1];
  s[STATE::PSI] = f.dEarth[2];
}

// Opens the trim's reuse of its evaluations; the outermost scope starts and
// ends with nothing to reuse.
class SYMUL::TRIM_REUSE_SCOPE {
 public:
  explicit TRIM_REUSE_SCOPE(TRIM_REUSE& reuse) : reuse_(reuse) {
    if (reuse_.iOpen++ == 0) reuse_.Forget();
  }
  ~TRIM_REUSE_SCOPE() {
    if (--reuse_.iOpen == 0) reuse_.Forget();
  }
  TRIM_REUSE_SCOPE(const TRIM_REUSE_SCOPE&) = delete;
  TRIM_REUSE_SCOPE& operator=(const TRIM_REUSE_SCOPE&) = delete;

 private:
  TRIM_REUSE& reuse_;
};

void SYMUL::TrimResiduals(const double* x, double* residuals) {
  TRIM_REUSE& reuse = trim_reuse_;
  const bool reusing = iTrimReuse != 0 && reuse.iOpen > 0;
  // The same unknowns as the evaluation just before: every part already
  // holds what this evaluation would leave in it.
  if (reusing && reuse.bResiduals && same_values(reuse.dX, x, kUnknowns)) {
    std::copy(reuse.dResiduals, reuse.dResiduals + 6, residuals);
    return;
  }
  for (double& v : trim_state_) v = 0.0;
  Thrust->SetEqual(Buffer->iPowerStatus != 0 ? x[TRIM_X_THRUST] : 0.0);
  dTrimAltitude = Start->dAltitude;
  SetEquilibrium(x);
  // The loads of ForcesMoments at the trim state, from the part of the
  // unpack the loads read (the residuals read nothing else, and the
  // initialisation unpacks the trimmed state in full afterwards); a state
  // unpacked as it stands (only the thrust or the deflections moved) is not
  // unpacked again.
  const double* s = trim_state_.data();
  if (!(reusing && reuse.bUnpacked && same_values(reuse.dState, s, kRigidStates))) {
    State->UnpackLoads(s, false);
    // A state with a NaN is unpacked every time, with its messages.
    reuse.bUnpacked = reusing && std::all_of(s, s + kRigidStates, [](double v) { return std::isfinite(v); });
    if (reuse.bUnpacked) std::copy(s, s + kRigidStates, reuse.dState);
  }
  StandingLoadSums(s, residuals);
  // Residuals with a NaN are formed again, with their diagnostics.
  reuse.bResiduals = reusing && finite_six(residuals);
  if (reuse.bResiduals) {
    std::copy(x, x + kUnknowns, reuse.dX);
    std::copy(residuals, residuals + 6, reuse.dResiduals);
  }
}

void SYMUL::SimpleSolution(double* x) {
  const ACF_START& st = *Start;
  const ACF_BUFFER& b = *Buffer;
  const double v = st.dAirspeed;
  const double rho = b.dDensity;
  double par[kFlightVarCount] = {};
  par[FV_MACH] = b.dSoundSpeed > 0.0 ? v / b.dSoundSpeed : 0.0;
  par[FV_TAS] = v;
  par[FV_RHO] = rho;
  par[FV_ALT] = st.dAltitude;
  const double cz0 = table(Aero->Tab[AC_Cz], par);
  const double cm0 = table(Aero->Tab[AC_Cm], par);
  par[FV_ALPHA_DEG] = kAlphaProbe_deg;
  par[FV_ALPHA_RAD] = kAlphaProbe_rad;
  const double cz5 = table(Aero->Tab[AC_Cz], par);
  const double cm5 = table(Aero->Tab[AC_Cm], par);

  const double weight = GeoMas->Weight_N;
  const double area = Aero->Geometry.dArea;
  const double q_s = rho * area * v * v;
  const double alpha_deg = 2.0 * weight / (q_s * (cz5 - cz0) / kAlphaProbe_deg);
  par[FV_ALPHA_DEG] = alpha_deg;
  par[FV_ALPHA_RAD] = alpha_deg * kDegToRad;
  const double cmdh = table(Aero->Tab[AC_CmdDh], par);
  const double cx = table(Aero->Tab[AC_Cx], par);
  const double alpha = alpha_deg * kDegToRad;
  double thrust = 0.5 * q_s * cx / std::cos(alpha);
  if (Aero->AxisSystem == 0) thrust += weight * std::sin(alpha);

  for (int i = 0; i < kUnknowns; ++i) x[i] = 0.0;
  x[TRIM_X_THRUST] = thrust;
  x[TRIM_X_ALPHA] = alpha_deg;
  x[TRIM_X_ELEVATOR] = -((cm5 - cm0) / kAlphaProbe_deg) * alpha_deg / cmdh * kRadToDeg;
  print_six("simple solution: ", x);
}

int SYMUL::Newton(double* x, int n, double relaxation) {
  double r[kUnknowns], rp[kUnknowns], rm[kUnknowns];
  double jac[kUnknowns * kUnknowns];
  int pivot[kUnknowns];
  if (n != kUnknowns) return 1;
  TRIM_REUSE_SCOPE reuse(trim_reuse_);
  TrimResiduals(x, r);
  double previous = 1e20;
  for (int i = 0;; ++i) {
    double e = 0.0;
    for (int k = 0; k < n; ++k) e += r[k] * r[k];
    if (e < kConverged || previous - e < kStalled) return i == kMaxIterations - 1 ? 1 : 0;
    if (std::isnan(e)) return 1;
    for (int j = 0; j < n; ++j) {
      const double kept = x[j];
      x[j] = kept + kJacobianStep;
      TrimResiduals(x, rp);
      x[j] = kept - kJacobianStep;
      TrimResiduals(x, rm);
      x[j] = kept;
      for (int k = 0; k < n; ++k) jac[k + n * j] = (rp[k] - rm[k]) / (2.0 * kJacobianStep);
    }
    double delta[kUnknowns];
    for (int k = 0; k < n; ++k) delta[k] = r[k];
    if (small_lu_solve(delta, jac, pivot, n) != 0) {
      std::fprintf(stderr, "Newton End: err_old = %f err = %f\n", e, e);
      return 1;
    }
    for (int k = 0; k < n; ++k) x[k] -= relaxation * delta[k];
    if (i + 1 >= kMaxIterations) return 1;
    TrimResiduals(x, r);
    previous = e;
  }
}

namespace {

// The bank [rad] of an attitude given by its roll phi and pitch theta
// (|theta| <= pi/2, as the conversion gives them). The same attitude has a
// second set of angles, (phi + pi, +-pi - theta): past the vertical (a dive
// at -89.9 deg with a negative angle of attack pitches the nose beyond -90
// deg) its own set is that one, and the first set's roll of 180 deg is no
// bank of the aircraft. The set taken is the one whose pitch is nearer the
// pitch of wings-level flight on the asked path, pitch_rad (path plus angle
// of attack).
double held_roll(double phi, double theta, double pitch_rad) {
  const double other_theta = (theta >= 0.0 ? kPi : -kPi) - theta;
  if (!(std::fabs(other_theta - pitch_rad) < std::fabs(theta - pitch_rad))) return phi;
  return std::remainder(phi + kPi, kTwoPi);
}

}  // namespace

TRIM_LIMITS SYMUL::TrimLimits() const {
  const ACF_START& st = *Start;
  TRIM_LIMITS limits;
  // The equilibrium rests on the lift, drag and pitching-moment tables: the
  // angle of attack must lie inside every one of them.
  for (int coefficient : {AC_Cx, AC_Cz, AC_Cm}) {
    double lower = 0.0, upper = 0.0;
    if (!alpha_axis_range(Aero->Tab[coefficient], lower, upper)) continue;
    limits.dAlphaMin_deg = std::max(limits.dAlphaMin_deg, lower);
    limits.dAlphaMax_deg = std::min(limits.dAlphaMax_deg, upper);
  }
  const CTRL_DEVICE* devices[TRIM_AXIS_COUNT] = {Ctrl->Elevator, Ctrl->Ailerons, Ctrl->Rudder};
  for (int k = 0; k < TRIM_AXIS_COUNT; ++k) {
    if (!devices[k]) continue;
    limits.dTravelLower_deg[k] = devices[k]->dLower;
    limits.dTravelUpper_deg[k] = devices[k]->dUpper;
  }
  limits.dPath_deg = st.dPath * kRadToDeg;
  // Without a power unit the pitch angle is an unknown and the glide finds
  // its own path angle.
  limits.iPathAsked = Buffer->iPowerStatus != 0 ? 1 : 0;
  limits.dRoll_deg = st.dRoll * kRadToDeg;
  limits.dAirspeed = st.dAirspeed;
  return limits;
}

TRIM_ATTEMPT SYMUL::TrimAttempt(const double* x, int solver_failed, double residual_sum) const {
  const ACF_START& st = *Start;
  TRIM_ATTEMPT a;
  a.iSolverFailed = solver_failed;
  a.iFinite = finite_six(x) ? 1 : 0;
  a.dResidualSum = residual_sum;
  a.dAlpha_deg = x[TRIM_X_ALPHA];
  a.dDeflection_deg[TRIM_AXIS_ELEVATOR] = x[TRIM_X_ELEVATOR];
  a.dDeflection_deg[TRIM_AXIS_AILERON] = x[TRIM_X_AILERON];
  a.dDeflection_deg[TRIM_AXIS_RUDDER] = x[TRIM_X_RUDDER];
  // What the trim state holds: its attitude back in local axes, the path
  // angle of its body velocity in them, and its airspeed.
  const double* s = trim_state_.data();
  VECTOR3 earth;
  earth.Set(s[STATE::PHI], s[STATE::THETA], s[STATE::PSI]);
  VECTOR3 local;
  euler_ecef_to_ned(earth, local, st.dLatitude, st.dLongitude);
  const double u = s[STATE::U], v = s[STATE::V], w = s[STATE::W];
  const double speed = std::sqrt(u * u + v * v + w * w);
  const double phi = local.x, theta = local.y;
  const double climb = u * std::sin(theta) - (v * std::sin(phi) + w * std::cos(phi)) * std::cos(theta);
  a.dAirspeed = speed;
  a.dRoll_deg = held_roll(phi, theta, st.dPath + x[TRIM_X_ALPHA] * kDegToRad) * kRadToDeg;
  a.dPath_deg = speed > 0.0 ? std::asin(std::max(-1.0, std::min(1.0, climb / speed))) * kRadToDeg : 0.0;
  return a;
}

double SYMUL::EngineThrustAvailable() const {
  const ACF_BUFFER& b = *Buffer;
  const AIRPLANE_DATA* aircraft = b.pAirplane;
  if (b.iPowerStatus == 0 || !aircraft || !aircraft->Thrust) return 0.0;
  const ACF_START& st = *Start;
  double flight[POWER::kFlightVars] = {};
  flight[POWER::FV_POWER_MACH] = b.dSoundSpeed > 0.0 ? st.dAirspeed / b.dSoundSpeed : 0.0;
  flight[POWER::FV_POWER_TAS] = st.dAirspeed;
  flight[POWER::FV_POWER_RHO] = b.dDensity;
  flight[POWER::FV_POWER_ALT] = st.dAltitude;
  // Each engine sees the table thrusts of the engines before it as the
  // running total, as in the engine set.
  const int engines = std::max(1, std::min(aircraft->NEng, static_cast<int>(kMaxEngines)));
  for (int i = 0; i < engines; ++i) flight[POWER::FV_POWER_TOTAL] += thrust_table_value(aircraft->Thrust, flight);
  return flight[POWER::FV_POWER_TOTAL];
}

void SYMUL::Equilibrium(double* s, double* d) {
  ACF_START& st = *Start;
  ACF_BUFFER& b = *Buffer;
  const bool powered = b.iPowerStatus != 0;
  const bool banked = st.dRoll != 0.0;
  iTrimMode = TRIM_RUNNING;
  double x[kUnknowns] = {};
  double xs[kUnknowns] = {};
  double r[kUnknowns] = {};
  int failed = 0;
  b.cTrimFailure[0] = '\0';
  b.iTrimThrustShort = 0;
  b.dTrimThrustNeeds = b.dTrimThrustGives = 0.0;

  if (!st.iAirborne) {
    // The height of the reference point with the first two wheels on the
    // ground. Without two wheels at different x there is no such line: the
    // aircraft starts level with the lower of them (or its only wheel) on
    // the ground, rather than with its reference point at the ground and
    // the wheels sunk into it, which the gear springs would fling upwards.
    const AIRPLANE_DATA* aircraft = b.pAirplane;
    if (aircraft && aircraft->NWheels >= 1 && aircraft->Wheels) {
      const WHEEL_DATA& wa = aircraft->Wheels[0];
      if (aircraft->NWheels >= 2 && aircraft->Wheels[1].x != wa.x) {
        const WHEEL_DATA& wb = aircraft->Wheels[1];
        const double slope = (wa.z - wb.z) / (wa.x - wb.x);
        st.dAltitude = wa.z - wa.x * slope;
      } else {
        st.dAltitude = aircraft->NWheels >= 2 ? std::max(wa.z, aircraft->Wheels[1].z) : wa.z;
      }
    }
  } else if (st.iTrimOnInit) {
    TRIM_REUSE_SCOPE reuse(trim_reuse_);
    SimpleSolution(xs);
    if (!powered) xs[TRIM_X_THRUST] = 0.0;
    if (banked) xs[TRIM_X_BETA_OR_TURN] = std::tan(st.dRoll) * kTurnGravity / st.dAirspeed;
    // A first guess that is not a number starts from zero instead.
    for (double& v : xs)
      if (!std::isfinite(v)) v = 0.0;
    std::fprintf(stderr, " before Newton \n");
    for (int i = 0; i < kUnknowns; ++i) x[i] = xs[i];

    int ierr = Newton(x, kUnknowns, kRelaxation[0]);
    print_six(banked ? "  Newt initial solution thr,dh,dl,dv,Omega,theta:\n  "
                     : "  Newt initial solution thr,dh,dl,dv,Beta,theta:\n  ",
              x);
    if (ierr) {
      for (int i = SYMUL::TRIM_X_THRUST + 1; i < kUnknowns; ++i) x[i] = 0.0;
      x[TRIM_X_THRUST] = xs[TRIM_X_THRUST];
    }
    TrimResiduals(x, r);
    print_six("  Newt initial residuals:\n  ", r);
    double sum = sum_abs(r);

    // Every attempt is judged by one rule; of the attempts that fail, the
    // first that solved the equations (and broke a bound of the aircraft)
    // says why the trim failed, else the last one.
    const TRIM_LIMITS limits = TrimLimits();
    TRIM_VERDICT verdict = judge_trim(limits, TrimAttempt(x, ierr, sum));
    TRIM_VERDICT reason = verdict;
    auto accepted = [&]() { return verdict.Accepted(); };
    int attempt = 0;
    while (!accepted() && attempt < kAttempts - 1) {
      const int next = attempt + 1;
      if (next >= 2 && (!powered || x[TRIM_X_THRUST] < 0.0)) x[TRIM_X_THRUST] = 0.0;
      if (next == 4) {
        for (int i = 0; i < kUnknowns; ++i) x[i] = xs[i];
        if (!powered || x[TRIM_X_THRUST] < 0.0) x[TRIM_X_THRUST] = 0.0;
      }
      std::fprintf(stderr, kAttemptMessage[attempt], ierr, sum);
      if (next == 1) {
        for (int i = 0; i < kUnknowns; ++i) x[i] = 0.0;
        x[TRIM_X_THRUST] = powered && GeoMas->Mass > 0.0 ? GeoMas->Mass : 0.0;
      }
      // A solution that is not a number restarts from the first guess.
      if (!finite_six(x))
        for (int i = 0; i < kUnknowns; ++i) x[i] = xs[i];
      attempt = next;
      ierr = Newton(x, kUnknowns, kRelaxation[attempt]);
      TrimResiduals(x, r);
      sum = sum_abs(r);
      verdict = judge_trim(limits, TrimAttempt(x, ierr, sum));
      if (!reason.Solved() || verdict.Accepted()) reason = verdict;
    }
    if (!accepted()) {
      describe_trim_verdict(reason, b.cTrimFailure, sizeof b.cTrimFailure);
      std::fprintf(stderr, "%s\n", b.cTrimFailure);
      if (!powered || x[TRIM_X_THRUST] < 0.0) x[TRIM_X_THRUST] = 0.0;
      TRACE_TEXT t;
      t.Add("Equilibrium Equations solving problem: \n").Add("Residum: ").Values(r, kUnknowns);
      t.Add("Solution: ").Values(x, kUnknowns);
      t.Write();
      for (int i = 0; i < kUnknowns; ++i) x[i] = xs[i];
      failed = 1;
    }
    print_six("  Final residuals:\n  ", r);
    if (!failed && powered) {
      b.dTrimThrustNeeds = x[TRIM_X_THRUST];
      b.dTrimThrustGives = EngineThrustAvailable();
      if (!level_flight_possible(b.dTrimThrustNeeds, b.dTrimThrustGives)) {
        b.iTrimThrustShort = 1;
        char text[ACF_BUFFER::kNameSize];
        describe_path_flight(b.dTrimThrustNeeds, b.dTrimThrustGives, st.dPath * kRadToDeg, text, sizeof text);
        std::fprintf(stderr, "%s\n", text);
      }
    }
  }

  // A solution that is not a number is a failed trim, and the aircraft
  // starts from finite values.
  b.iTrimFail = failed;
  if (!finite_six(x)) {
    b.iTrimFail = 1;
    if (!b.cTrimFailure[0]) describe_trim_verdict(judge_trim(TRIM_LIMITS(), TrimAttempt(x, 1, 0.0)), b.cTrimFailure, sizeof b.cTrimFailure);
    for (double& v : x)
      if (!std::isfinite(v)) v = 0.0;
  }
  Thrust->SetEqual(powered ? x[TRIM_X_THRUST] : 0.0);
  dTrimAltitude = st.dAltitude;

  {
    TRACE_TEXT t;
    t.Add("%s - Equilibrium Solution: \n", b.cModelName);
    if (powered)
      t.Add(banked ? "  Thrust, Omega, Pitch angle\n" : "  Thrust, Beta, Pitch angle\n");
    else
      t.Add(banked ? "  Alpha, Omega, Pitch angle\n" : "  Alpha, Beta, Pitch angle\n");
    t.Add("  %f %f %f\n", x[TRIM_X_THRUST], x[TRIM_X_BETA_OR_TURN], x[TRIM_X_ALPHA]);
    t.Add("  Controls deflection (elevator, ailerones, rudder)\n  ")
        .Values(x + TRIM_X_ELEVATOR, TRIM_X_RUDDER - TRIM_X_ELEVATOR + 1);
  }

  SetEquilibrium(x);
  const int n = State->NStates;
  for (int i = 0; i < n; ++i) {
    if (i < kRigidStates) s[i] = trim_state_[static_cast<size_t>(i)];
    d[i] = 0.0;
  }
  iTrimMode = TRIM_APPLIED;
  // The trace goes out with the executive's flush at the end of the pass.
  std::fprintf(stderr, "po equ \n");
}
