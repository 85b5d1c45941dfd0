// Linearisation of the trimmed aircraft model by central differences of the
// state derivatives. The eight rigid-body states of the linear model are
// u, v, w, p, q, r, theta, phi; theta and phi are the local Euler angles,
// perturbed before they are turned into the model's attitude states.
#include <cmath>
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
    m_.Derivatives(d_.data(), st.state, n, 0.0);
    for (int i = 0; i < n; ++i) {
      st.ds_dt[i] = snap_.ds_dt[static_cast<size_t>(i)];
      st.ds_dt_local[i] = snap_.ds_dt_local[static_cast<size_t>(i)];
      st.state_local[i] = snap_.state_local[static_cast<size_t>(i)];
    }
  }

  // Derivatives in linear-model order at the current state array.
  LOAD_POINT Evaluate(double* f) {
    STATE& st = *m_.State;
    const int n = st.NStates;
    m_.Derivatives(d_.data(), st.state, n, 0.0);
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
  SYMUL& m_;
  int columns_;
  std::vector<double> d_;
  MODEL_SNAPSHOT snap_;
  VECTOR3 local0_;
};

// Load-factor gradient n/alpha from the perturbations of w: a change of w
// turns the flow at (nearly) constant speed, where a change of u mostly
// changes the speed (n/alpha would then read -2/alpha) and leaves alpha
// unchanged at alpha = 0. u is the fallback; never inf or NaN.
double load_gradient(LINEARIZER& lin, int columns, const LOAD_POINT& trim, bool parabola) {
  std::vector<double> f(static_cast<size_t>(columns));
  for (int c : {LIN_W, LIN_U}) {
    lin.Perturb(c, -kStep);
    const LOAD_POINT m = lin.Evaluate(f.data());
    lin.Perturb(c, kStep);
    const LOAD_POINT p = lin.Evaluate(f.data());
    lin.Restore();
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

void SYMUL::Linearize() {
  ACF_LINEAR_BLOCK& block = Buffer->Linear;
  // The open loop takes the deflections as inputs: actuators stand aside.
  int on[AXIS_COUNT];
  for (int a = 0; a < AXIS_COUNT; ++a) {
    on[a] = Actuator[a] ? Actuator[a]->On : 0;
    if (Actuator[a]) Actuator[a]->On = 0;
  }
  {
    LINEARIZER lin(*this, kN);
    double f0[kNcl], fm[kNcl], fp[kNcl];  // room for every column Evaluate may fill
    const LOAD_POINT trim = lin.Evaluate(f0);
    reference_values(*this, block);
    block.dCLTrim = Aero->Out.dCLift;
    block.dCDTrim = Aero->Out.dCDrag;
    const double* s = lin.Snapshot().state.data();
    const double x0[kN] = {s[STATE::U], s[STATE::V], s[STATE::W], s[STATE::P],
                           s[STATE::Q], s[STATE::R], State->Theta, State->Phi};
    for (int i = 0; i < kN; ++i) block.dX0ol[i] = x0[i];

    for (int c = 0; c < kN; ++c) {
      lin.Perturb(c, -kStep);
      lin.Evaluate(fm);
      lin.Perturb(c, kStep);
      lin.Evaluate(fp);
      lin.Restore();
      for (int r = 0; r < kN; ++r) block.dAol[r][c] = (fp[r] - fm[r]) / (2.0 * kStep);
    }
    block.dNAlpha = load_gradient(lin, kN, trim, true);

    for (int k = 0; k < AXIS_COUNT; ++k) {
      double* delta = lin.Deflection(k);
      const double d0 = *delta;
      *delta = d0 - kStep;
      lin.Evaluate(fm);
      lin.Restore();
      *delta = d0 + kStep;
      lin.Evaluate(fp);
      lin.Restore();
      for (int r = 0; r < kN; ++r) block.dBol[r][k] = (fp[r] - fm[r]) / (2.0 * kStep);
      block.dDeflTrim[k] = d0;
    }
  }
  for (int a = 0; a < AXIS_COUNT; ++a)
    if (Actuator[a]) Actuator[a]->On = on[a];
}

void SYMUL::LinearizeClosedLoop() {
  ACF_LINEAR_BLOCK& block = Buffer->Linear;
  LINEARIZER lin(*this, kNcl);
  std::vector<double> f0(kNcl), fm(kNcl), fp(kNcl);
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
  for (int c = 0; c < kNcl; ++c) {
    const bool exists = lin.Perturb(c, -kStep);
    if (!exists) {
      lin.Restore();
      for (int r = 0; r < kNcl; ++r) block.dAcl[r][c] = 0.0;
      continue;
    }
    lin.Evaluate(fm.data());
    lin.Perturb(c, kStep);
    lin.Evaluate(fp.data());
    lin.Restore();
    for (int r = 0; r < kNcl; ++r)
      block.dAcl[r][c] = (fp[static_cast<size_t>(r)] - fm[static_cast<size_t>(r)]) / (2.0 * kStep);
  }
  block.dNAlpha = load_gradient(lin, kNcl, trim, false);
}

void SYMUL::LinearizeDescriptor() {
  ACF_LINEAR_BLOCK& block = Buffer->Linear;
  int on[AXIS_COUNT];
  for (int a = 0; a < AXIS_COUNT; ++a) {
    on[a] = Actuator[a] ? Actuator[a]->On : 0;
    if (Actuator[a]) Actuator[a]->On = 0;
  }
  {
    LINEARIZER lin(*this, kN);
    double f0[kNcl], fm[kNcl], fp[kNcl];
    const LOAD_POINT trim = lin.Evaluate(f0);
    // The mass matrix of the trim point, with its alpha-dot and beta-dot
    // terms, multiplies the rate derivatives of the six equations.
    const MATRIX6 mass = GeoMas->MassMat;
    reference_values(*this, block);
    block.dCLTrim = Aero->Out.dCLift;
    block.dCDTrim = Aero->Out.dCDrag;
    const double* s = lin.Snapshot().state.data();
    const double x0[kN] = {s[STATE::U], s[STATE::V], s[STATE::W], s[STATE::P],
                           s[STATE::Q], s[STATE::R], State->Theta, State->Phi};
    for (int i = 0; i < kN; ++i) block.dX0ol[i] = x0[i];

    for (int r = 0; r < kN; ++r)
      for (int c = 0; c < kN; ++c) block.dE[r][c] = (r < 6 && c < 6) ? mass(r, c) : (r == c ? 1.0 : 0.0);
    // Rows 0..5: the force and moment sums (inertial, aerodynamic, thrust
    // and gravity loads; gravity follows the perturbed attitude, so the
    // theta and phi columns carry the weight's components); rows 6, 7: the
    // Euler-angle kinematics.
    for (int c = 0; c < kN; ++c) {
      double sm[6], sp[6];
      lin.Perturb(c, -kStep);
      lin.Evaluate(fm);
      for (int r = 0; r < 6; ++r) sm[r] = dForces[r];
      lin.Perturb(c, kStep);
      lin.Evaluate(fp);
      for (int r = 0; r < 6; ++r) sp[r] = dForces[r];
      lin.Restore();
      for (int r = 0; r < 6; ++r) block.dK[r][c] = (sp[r] - sm[r]) / (2.0 * kStep);
      for (int r = 6; r < kN; ++r) block.dK[r][c] = (fp[r] - fm[r]) / (2.0 * kStep);
    }
    block.dNAlpha = load_gradient(lin, kN, trim, true);
  }
  for (int a = 0; a < AXIS_COUNT; ++a)
    if (Actuator[a]) Actuator[a]->On = on[a];
}
