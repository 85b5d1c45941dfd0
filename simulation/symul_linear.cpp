// Linearisation of the trimmed aircraft model by central differences of the
// state derivatives. The eight rigid-body states of the linear model are
// u, v, w, p, q, r, theta, phi; theta and phi are the local Euler angles,
// perturbed before they are turned into the model's attitude states.
#include <cmath>
#include <cstring>
#include <vector>

#include "aircraft_data/aero_data.h"
#include "aircraft_data/tarn_data.h"
#include "simulation/acf_buffer.h"
#include "simulation/actuator.h"
#include "simulation/aerodynamics.h"
#include "simulation/controls.h"
#include "simulation/geom_mass.h"
#include "simulation/power.h"
#include "simulation/state.h"
#include "simulation/symul.h"
#include "simulation/thrust.h"

namespace {

constexpr double kStep = 1e-6;
constexpr int kN = ACF_LINEAR_BLOCK::kN;
constexpr int kNcl = ACF_LINEAR_BLOCK::kNcl;

// Keeps what a perturbation run may change and puts it back.
struct MODEL_SNAPSHOT {
  std::vector<double> state, ds_dt, ds_dt_local, state_local;
  double deflection[SYMUL::AXIS_COUNT] = {};
};

// Normal load factor (lift up positive) and angle of attack of the last
// evaluation at the state s.
struct LOAD_POINT {
  double n = 0.0;
  double alpha = 0.0;
};

// Derivative at xt of the parabola through (x-, y-), (xt, yt), (x+, y+).
double parabola_slope(double xm, double ym, double xt, double yt, double xp, double yp) {
  const double c = (yt - ym) / (xt - xm);
  const double d = ((yp - ym) / (xp - xm) - c) / (xp - xt);
  return c + d * (xt - xm);
}

// Flight-condition vector of the engine set at the unpacked state: Mach,
// true airspeed, density, altitude; the running total starts at 0.
void engine_flight_condition(const STATE& st, double* flight) {
  const double v = std::sqrt(st.VelAir.Dot(st.VelAir));
  flight[POWER::FV_POWER_MACH] = st.SoundSpeed > 0.0 ? v / st.SoundSpeed : 0.0;
  flight[POWER::FV_POWER_TAS] = v;
  flight[POWER::FV_POWER_RHO] = st.AirDensity;
  flight[POWER::FV_POWER_ALT] = st.Altitude;
  flight[POWER::FV_POWER_TOTAL] = 0.0;
}

}  // namespace

void SYMUL::ThrustLawBegin() {
  THRUST_LAW& law = ThrustLaw;
  law = THRUST_LAW();
  const AIRPLANE_DATA* airplane = Buffer ? Buffer->pAirplane : nullptr;
  if (!airplane || airplane->Status != 1 || !airplane->Thrust || !Thrust) return;
  State->Unpack(State->state);
  double flight[POWER::kFlightVars];
  engine_flight_condition(*State, flight);
  law.iNEng = Thrust->NEng < kMaxEngines ? Thrust->NEng : kMaxEngines;
  for (int i = 0; i < law.iNEng; ++i) {
    // Engine i sees the table thrusts of the engines before it as the
    // running total, as in the engine set.
    law.dTable0[i] = thrust_table_value(airplane->Thrust, flight);
    flight[POWER::FV_POWER_TOTAL] += law.dTable0[i];
    law.dThrust0[i] = Thrust->dEngineThrust[i];
  }
  law.iOn = 1;
}

void SYMUL::ThrustLawEnd() {
  THRUST_LAW& law = ThrustLaw;
  if (law.iOn)
    for (int i = 0; i < law.iNEng; ++i) Thrust->dEngineThrust[i] = law.dThrust0[i];
  law.iOn = 0;
}

void SYMUL::ApplyThrustLaw() {
  const THRUST_LAW& law = ThrustLaw;
  THRUST_DATA* table = Buffer->pAirplane->Thrust;
  double flight[POWER::kFlightVars];
  engine_flight_condition(*State, flight);
  for (int i = 0; i < law.iNEng; ++i) {
    const double t = thrust_table_value(table, flight);
    flight[POWER::FV_POWER_TOTAL] += t;
    // A characteristic without thrust at the reference holds the thrust.
    Thrust->dEngineThrust[i] = law.dTable0[i] > 0.0 ? law.dThrust0[i] * t / law.dTable0[i]
                                                    : law.dThrust0[i];
  }
}

namespace {

// The linear model of the open or closed loop in one routine: columns 0..7
// perturb the rigid states, columns from 8 perturb model states 12 onward.

class LINEARIZER {
 public:
  LINEARIZER(SYMUL& model, int columns) : m_(model), columns_(columns) {
    const int n = m_.State->NStates;
    d_.assign(static_cast<size_t>(n), 0.0);
    STATE& st = *m_.State;
    snap_.state.assign(st.state, st.state + n);
    snap_.ds_dt.assign(st.ds_dt, st.ds_dt + n);
    snap_.ds_dt_local.assign(st.ds_dt_local, st.ds_dt_local + n);
    snap_.state_local.assign(st.state_local, st.state_local + n);
    snap_.deflection[0] = m_.Ctrl->dElevator;
    snap_.deflection[1] = m_.Ctrl->dAileron;
    snap_.deflection[2] = m_.Ctrl->dRudder;
    st.Unpack(st.state);
    local0_ = st.EulerLocal;
    // The engines follow the perturbed flight condition at the held throttle.
    m_.ThrustLawBegin();
  }

  ~LINEARIZER() {
    STATE& st = *m_.State;
    const int n = st.NStates;
    for (int i = 0; i < n; ++i) st.state[i] = snap_.state[static_cast<size_t>(i)];
    RestoreDeflections();
    m_.ThrustLawEnd();
    // One evaluation at the trim point leaves the parts as the trim left them.
    m_.iStateUnpacked = unpacked_at_trim_ && AtTrimState() ? 1 : 0;
    m_.Derivatives(d_.data(), st.state, n, 0.0);
    for (int i = 0; i < n; ++i) {
      st.ds_dt[i] = snap_.ds_dt[static_cast<size_t>(i)];
      st.ds_dt_local[i] = snap_.ds_dt_local[static_cast<size_t>(i)];
      st.state_local[i] = snap_.state_local[static_cast<size_t>(i)];
    }
  }

  // Derivatives in linear-model order at the current state array; forces
  // (if given) receives the six force and moment sums of the evaluation.
  LOAD_POINT Evaluate(double* f, double* forces = nullptr) {
    STATE& st = *m_.State;
    const int n = st.NStates;
    // At the trim state, unpacked there by the evaluation before (a
    // deflection column's second side, the next column), the evaluation
    // takes the unpacked state as it stands.
    const bool at_trim = AtTrimState();
    m_.iStateUnpacked = at_trim && unpacked_at_trim_ ? 1 : 0;
    m_.Derivatives(d_.data(), st.state, n, 0.0);
    unpacked_at_trim_ = at_trim;
    if (forces)
      for (int r = 0; r < 6; ++r) forces[r] = m_.dForces[r];
    for (int i = 0; i < 6; ++i) f[i] = d_[static_cast<size_t>(i)];
    f[LIN_THETA] = st.ds_dt_local[STATE::THETA];
    f[LIN_PHI] = st.ds_dt_local[STATE::PHI];
    for (int c = kN; c < columns_; ++c) {
      const int k = c + (SYMUL::kRigidStates - kN);
      f[c] = k < n ? d_[static_cast<size_t>(k)] : 0.0;
    }
    LOAD_POINT p;
    const double weight = m_.GeoMas->Mass * st.g0;
    const double lift_down = m_.Aero->Out.Force.z + m_.Thrust->Force.z;
    p.n = weight != 0.0 ? -lift_down / weight : 0.0;
    p.alpha = std::atan2(st.state[STATE::W], st.state[STATE::U]);
    return p;
  }

  // Puts linear state c at its trim value + delta; false when the column
  // has no model state behind it.
  bool Perturb(int c, double delta) {
    STATE& st = *m_.State;
    double* s = st.state;
    for (int i = 0; i < st.NStates; ++i) s[i] = snap_.state[static_cast<size_t>(i)];
    if (c < 6) {
      s[c] += delta;
    } else if (c == LIN_THETA || c == LIN_PHI) {
      VECTOR3 local = local0_;
      if (c == LIN_THETA) local.y += delta; else local.x += delta;
      st.Unpack(s);  // position and frames of the trim point
      const VECTOR3 earth = st.EarthAxesAttitude(local);
      s[STATE::PHI] = earth.x;
      s[STATE::THETA] = earth.y;
      s[STATE::PSI] = earth.z;
    } else {
      const int k = c + (SYMUL::kRigidStates - kN);
      if (k >= st.NStates) return false;
      s[k] += delta;
    }
    return true;
  }

  void Restore() {
    STATE& st = *m_.State;
    for (int i = 0; i < st.NStates; ++i) st.state[i] = snap_.state[static_cast<size_t>(i)];
    RestoreDeflections();
  }

  void RestoreDeflections() {
    m_.Ctrl->dElevator = snap_.deflection[0];
    m_.Ctrl->dAileron = snap_.deflection[1];
    m_.Ctrl->dRudder = snap_.deflection[2];
  }

  double* Deflection(int axis) {
    double* d[SYMUL::AXIS_COUNT] = {&m_.Ctrl->dElevator, &m_.Ctrl->dAileron, &m_.Ctrl->dRudder};
    return d[axis];
  }

  const MODEL_SNAPSHOT& Snapshot() const { return snap_; }

 private:
  bool AtTrimState() const {
    const STATE& st = *m_.State;
    return std::memcmp(st.state, snap_.state.data(), sizeof(double) * snap_.state.size()) == 0;
  }

  SYMUL& m_;
  int columns_;
  std::vector<double> d_;
  MODEL_SNAPSHOT snap_;
  VECTOR3 local0_;
  // The last evaluation unpacked the trim state, and nothing unpacked
  // another since.
  bool unpacked_at_trim_ = false;
};

// The two evaluations of one column: the derivatives in linear-model
// order, the force and moment sums and the load point at the trim value of
// the column's state minus and plus the step. exists: false for a column
// with no model state behind it (nothing evaluated).
struct COLUMN {
  double fm[kNcl] = {}, fp[kNcl] = {};
  double forces_m[6] = {}, forces_p[6] = {};
  LOAD_POINT load_m, load_p;
  bool exists = false;
  // Central difference of row r.
  double Slope(int r) const { return (fp[r] - fm[r]) / (2.0 * kStep); }
  double ForceSlope(int r) const { return (forces_p[r] - forces_m[r]) / (2.0 * kStep); }
};

// The columns of a linear model by central differences, in order: put(c,
// delta) sets the model to column c's trim value + delta (false when the
// column has nothing behind it), both sides are evaluated, the model is
// restored and take(c, column) forms the column.
template <class PUT, class TAKE>
void difference_columns(LINEARIZER& lin, int columns, PUT put, TAKE take) {
  COLUMN col;
  for (int c = 0; c < columns; ++c) {
    col.exists = put(c, -kStep);
    if (col.exists) {
      col.load_m = lin.Evaluate(col.fm, col.forces_m);
      put(c, kStep);
      col.load_p = lin.Evaluate(col.fp, col.forces_p);
    }
    lin.Restore();
    take(c, static_cast<const COLUMN&>(col));
  }
}

// Perturbs linear state c (the state columns of every model).
auto state_columns(LINEARIZER& lin) {
  return [&lin](int c, double delta) { return lin.Perturb(c, delta); };
}

// The load points of the w and u columns, kept while the columns are formed.
struct LOAD_COLUMNS {
  LOAD_POINT m[2], p[2];
  bool exists[2] = {false, false};
  void Keep(int c, const COLUMN& col) {
    const int k = c == LIN_W ? 0 : (c == LIN_U ? 1 : -1);
    if (k < 0) return;
    m[k] = col.load_m;
    p[k] = col.load_p;
    exists[k] = col.exists;
  }
};

// Load-factor gradient n/alpha from the perturbations of w: a change of w
// turns the flow at (nearly) constant speed, where a change of u mostly
// changes the speed (n/alpha would then read -2/alpha) and leaves alpha
// unchanged at alpha = 0. u is the fallback; never inf or NaN.
double load_gradient(const LOAD_COLUMNS& loads, const LOAD_POINT& trim, bool parabola) {
  for (int k = 0; k < 2; ++k) {
    if (!loads.exists[k]) continue;
    const LOAD_POINT& m = loads.m[k];
    const LOAD_POINT& p = loads.p[k];
    const bool degenerate = m.alpha == trim.alpha || p.alpha == trim.alpha || m.alpha == p.alpha;
    if (degenerate) continue;
    const double g = parabola ? parabola_slope(m.alpha, m.n, trim.alpha, trim.n, p.alpha, p.n)
                              : (p.n - m.n) / (p.alpha - m.alpha);
    if (std::isfinite(g)) return g;
  }
  return 0.0;
}

void reference_values(SYMUL& model, ACF_LINEAR_BLOCK& block) {
  block.dMAC = model.Aero->Geometry.dMAC;
  block.dSpan = model.Aero->Geometry.dSpan;
  block.dSref = model.Aero->Geometry.dArea;
  block.dClDa = model.Aero->Out.Val[AC_CldDl];
  block.dClp = model.Aero->Out.Val[AC_CldP];
  block.dIx = model.GeoMas->J.m[0];
  block.dDensity = model.State->AirDensity;
  block.dCLCD = model.Aero->Out.dLiftToDrag;
}

}  // namespace

namespace {

// The open loop takes the deflections as inputs: the actuators stand aside
// while it lives.
class ACTUATORS_ASIDE {
 public:
  explicit ACTUATORS_ASIDE(ACTUATOR* const* actuators) : actuators_(actuators) {
    for (int a = 0; a < SYMUL::AXIS_COUNT; ++a) {
      on_[a] = actuators_[a] ? actuators_[a]->On : 0;
      if (actuators_[a]) actuators_[a]->On = 0;
    }
  }
  ~ACTUATORS_ASIDE() {
    for (int a = 0; a < SYMUL::AXIS_COUNT; ++a)
      if (actuators_[a]) actuators_[a]->On = on_[a];
  }
  ACTUATORS_ASIDE(const ACTUATORS_ASIDE&) = delete;
  ACTUATORS_ASIDE& operator=(const ACTUATORS_ASIDE&) = delete;

 private:
  ACTUATOR* const* actuators_;
  int on_[SYMUL::AXIS_COUNT] = {};
};

// The open-loop model's trim point: the evaluation there, the reference
// values, the trim lift and drag coefficients and the eight trim states.
LOAD_POINT open_loop_trim(SYMUL& model, LINEARIZER& lin, ACF_LINEAR_BLOCK& block) {
  double f0[kNcl];  // room for every column Evaluate may fill
  const LOAD_POINT trim = lin.Evaluate(f0);
  reference_values(model, block);
  block.dCLTrim = model.Aero->Out.dCLift;
  block.dCDTrim = model.Aero->Out.dCDrag;
  const double* s = lin.Snapshot().state.data();
  const double x0[kN] = {s[STATE::U], s[STATE::V], s[STATE::W], s[STATE::P],
                         s[STATE::Q], s[STATE::R], model.State->Theta, model.State->Phi};
  for (int i = 0; i < kN; ++i) block.dX0ol[i] = x0[i];
  return trim;
}

}  // namespace

void SYMUL::Linearize() {
  ACF_LINEAR_BLOCK& block = Buffer->Linear;
  ACTUATORS_ASIDE aside(Actuator);
  LINEARIZER lin(*this, kN);
  const LOAD_POINT trim = open_loop_trim(*this, lin, block);
  LOAD_COLUMNS loads;
  difference_columns(lin, kN, state_columns(lin), [&](int c, const COLUMN& col) {
    for (int r = 0; r < kN; ++r) block.dAol[r][c] = col.Slope(r);
    loads.Keep(c, col);
  });
  block.dNAlpha = load_gradient(loads, trim, true);

  // The control columns: each deflection about its trim value.
  const auto deflection = [&lin](int k, double delta) {
    lin.Restore();
    *lin.Deflection(k) = lin.Snapshot().deflection[k] + delta;
    return true;
  };
  difference_columns(lin, AXIS_COUNT, deflection, [&](int k, const COLUMN& col) {
    for (int r = 0; r < kN; ++r) block.dBol[r][k] = col.Slope(r);
    block.dDeflTrim[k] = lin.Snapshot().deflection[k];
  });
}

void SYMUL::LinearizeClosedLoop() {
  ACF_LINEAR_BLOCK& block = Buffer->Linear;
  LINEARIZER lin(*this, kNcl);
  std::vector<double> f0(kNcl);
  const LOAD_POINT trim = lin.Evaluate(f0.data());
  reference_values(*this, block);
  const double* s = lin.Snapshot().state.data();
  const int n = State->NStates;
  for (int i = 0; i < kNcl; ++i) block.dX0cl[i] = 0.0;
  for (int i = 0; i < 6; ++i) block.dX0cl[i] = s[i];
  for (int c = kN; c < kNcl; ++c) {
    const int k = c + (kRigidStates - kN);
    if (k < n) block.dX0cl[c] = s[k];
  }
  LOAD_COLUMNS loads;
  difference_columns(lin, kNcl, state_columns(lin), [&](int c, const COLUMN& col) {
    for (int r = 0; r < kNcl; ++r) block.dAcl[r][c] = col.exists ? col.Slope(r) : 0.0;
    loads.Keep(c, col);
  });
  block.dNAlpha = load_gradient(loads, trim, false);
}

void SYMUL::LinearizeDescriptor() {
  ACF_LINEAR_BLOCK& block = Buffer->Linear;
  ACTUATORS_ASIDE aside(Actuator);
  LINEARIZER lin(*this, kN);
  const LOAD_POINT trim = open_loop_trim(*this, lin, block);
  // The mass matrix of the trim point, with its alpha-dot and beta-dot
  // terms, multiplies the rate derivatives of the six equations.
  const MATRIX6 mass = GeoMas->MassMat;
  for (int r = 0; r < kN; ++r)
    for (int c = 0; c < kN; ++c) block.dE[r][c] = (r < 6 && c < 6) ? mass(r, c) : (r == c ? 1.0 : 0.0);
  // Rows 0..5: the force and moment sums (inertial, aerodynamic, thrust
  // and gravity loads; gravity follows the perturbed attitude, so the
  // theta and phi columns carry the weight's components); rows 6, 7: the
  // Euler-angle kinematics.
  LOAD_COLUMNS loads;
  difference_columns(lin, kN, state_columns(lin), [&](int c, const COLUMN& col) {
    for (int r = 0; r < 6; ++r) block.dK[r][c] = col.ForceSlope(r);
    for (int r = 6; r < kN; ++r) block.dK[r][c] = col.Slope(r);
    loads.Keep(c, col);
  });
  block.dNAlpha = load_gradient(loads, trim, true);
}
