// The aircraft model's right-hand side (force and moment sums, equations of
// motion) and its integration steps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulation/acf_buffer.h"
#include "simulation/actuator.h"
#include "simulation/aerodynamics.h"
#include "simulation/controls.h"
#include "simulation/geom_mass.h"
#include "simulation/landing_gear.h"
#include "simulation/state.h"
#include "simulation/symul.h"
#include "simulation/thrust.h"

namespace {

constexpr double kTrimScale = 0.1;           // trim residuals are divided by 0.1 m
constexpr double kRepairHeight_m = 15.0;
constexpr double kRepairTime_s = 5.0;

bool has_nan(const VECTOR3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

void print_vector(const char* label, const VECTOR3& v) {
  std::fprintf(stderr, "%s[%f, %f, %f]\n", label, v.x, v.y, v.z);
}

void print_array(const char* label, const double* values, int n) {
  std::fprintf(stderr, "%s", label);
  for (int i = 0; i < n; ++i) std::fprintf(stderr, " %f ", values[i]);
  std::fprintf(stderr, "\n");
}

// The right-hand side as the integrators call it.
struct MODEL_RHS {
  SYMUL* model;
  void operator()(double* d, const double* s, int n, double t) { model->Derivatives(d, s, n, t); }
};

// Shifts one row of the state history with the implicit step's perturbation.
struct HISTORY_PERTURBATION {
  SYMUL* model;
  double kept[SYMUL::kHistoryLength];
  void Perturb(int i, double delta) {
    if (i >= SYMUL::kRigidStates) return;
    for (int k = 0; k < SYMUL::kHistoryLength; ++k) {
      kept[k] = model->HistState[i][k];
      model->HistState[i][k] += delta;
    }
  }
  void Restore(int i) {
    if (i >= SYMUL::kRigidStates) return;
    for (int k = 0; k < SYMUL::kHistoryLength; ++k) model->HistState[i][k] = kept[k];
  }
};

}  // namespace

void SYMUL::ApplyDeflections(const double* s) {
  double delta[AXIS_COUNT] = {dCommand[AXIS_ELEVATOR], dCommand[AXIS_AILERON],
                             dCommand[AXIS_RUDDER]};
  CTRL_DEVICE* device[AXIS_COUNT] = {Ctrl->Elevator, Ctrl->Ailerons, Ctrl->Rudder};
  for (int a = 0; a < AXIS_COUNT; ++a) {
    if (Actuator[a] && device[a])
      Actuator[a]->Output(delta[a], s, device[a]->dLower, device[a]->dUpper, 0);
  }
  Aero->SetDeflections(delta[AXIS_ELEVATOR], delta[AXIS_AILERON], delta[AXIS_RUDDER]);
}

void SYMUL::ComputeParts(const double* s) {
  Aero->In.iSeparateTables = Buffer->iAeroType;
  Aero->SetAtmosphere(State->AirDensity, State->SoundSpeed, State->HeightAGL);
  ApplyDeflections(s);
  Aero->SetLevers(Ctrl->dFlaps, Ctrl->dAirBrake, Ctrl->dGear);
  Aero->In.iGroundEffect = Ctrl->iGroundEffect;
  Aero->Compute(State->VelAir, State->Omega);
  GeoMas->Weight(State->GravBody);
  if (ThrustLaw.iOn) ApplyThrustLaw();
  Thrust->Compute(State->Omega);
}

void SYMUL::ForcesMoments(const double* s, double* out, double) {
  // The loads read only what UnpackLoads forms; the rest of an unpack
  // (load factor, Mach number, sideslip, the local state copy) waits for
  // the next full unpack.
  State->UnpackLoads(s);
  StandingLoadSums(s, out);
}

void SYMUL::StandingLoadSums(const double* s, double* out) {
  dCommand[AXIS_ELEVATOR] = Ctrl->dElevator;
  dCommand[AXIS_AILERON] = Ctrl->dAileron;
  dCommand[AXIS_RUDDER] = Ctrl->dRudder;
  LoadSums(s, out);
}

void SYMUL::LoadSums(const double* s, double* out) {
  State->InertialTerms(*GeoMas);
  ComputeParts(s);

  VECTOR3 force = State->InertialForce();
  force.AddAssign(Aero->Out.Force);
  force.AddAssign(Thrust->Force);
  force.AddAssign(GeoMas->GravityForce);
  VECTOR3 moment = State->InertialMoment();
  moment.AddAssign(Aero->Out.Moment);
  moment.AddAssign(Thrust->Moment);
  moment.AddAssign(GeoMas->GravityMoment);

  Gear->TotalForce.Zero();
  Gear->TotalMoment.Zero();
  if (State->GroundValid && Gear->iNWheels > 0) {
    GEAR_INPUT in;
    in.dTime = State->Time;
    in.dHeightAboveGround = State->HeightAGL;
    in.Position = State->PosEcef;
    in.EarthToBody = State->EcefToBodyM;
    in.SetGround(State->GroundPoint, State->GroundNormal);
    in.Velocity = State->Vel;
    in.Rates = State->Omega;
    in.OtherForces = force;
    in.dThrust = Thrust->Total();
    // High above the ground (where the integration's ground repair does not
    // look at the wheel heights) a gear that cannot touch adds nothing.
    const bool clear = State->HeightAGL > kRepairHeight_m && State->Time > kRepairTime_s &&
                       Gear->ClearOfGround(in);
    if (!clear) {
      Gear->Contact(in);
      Gear->Compute(in);
    }
    force.AddAssign(Gear->TotalForce);
    moment.AddAssign(Gear->TotalMoment);
  }

  if (iTrimMode == TRIM_RUNNING && GeoMas->Mass != 0.0) {
    force.DivAssign(kTrimScale * GeoMas->Mass);
    moment.DivAssign(kTrimScale * GeoMas->Mass);
  }
  out[0] = force.x;
  out[1] = force.y;
  out[2] = force.z;
  out[3] = moment.x;
  out[4] = moment.y;
  out[5] = moment.z;

  // A NaN among the terms makes their sum NaN, which clears the usual case
  // with one test; only then is each term looked at.
  const VECTOR3* const terms[] = {&State->FromMomentum,    &State->FromMomentum2,
                                  &State->FromAngMomentum, &State->FromAngMomentum2,
                                  &Aero->Out.Moment,       &GeoMas->GravityMoment,
                                  &Gear->TotalMoment,      &Thrust->Moment};
  double sum = 0.0;
  for (const VECTOR3* v : terms) sum += v->x + v->y + v->z;
  if (std::isnan(sum)) {
    bool nan = false;
    for (const VECTOR3* v : terms) nan = nan || has_nan(*v);
    if (nan) ForceDiagnostics(Gear->TotalMoment);
  }
}

void SYMUL::ForceDiagnostics(const VECTOR3& gear_moment) {
  if (iForceDiag == 0) {
    const VECTOR3 zero;
    print_vector(" Force aero ", Aero->Out.Force);
    print_vector(" Force mass ", GeoMas->GravityForce);
    print_vector(" Force gear ", Gear->TotalForce);
    print_vector(" Force thrust ", Thrust->Force);
    print_vector(" Tune forces ", zero);
    print_vector(" Moments aero ", Aero->Out.Moment);
    print_vector(" Moments mass ", GeoMas->GravityMoment);
    print_vector(" Moments gear ", gear_moment);
    print_vector(" Moments thrust ", Thrust->Moment);
    print_vector(" Tune moments ", zero);
    VECTOR3 f, m;
    f.Set(dForces[0], dForces[1], dForces[2]);
    m.Set(dForces[3], dForces[4], dForces[5]);
    print_vector(" Forces: ", f);
    print_vector(" Moments: ", m);
    print_vector(" from Momentum: ", State->FromMomentum);
    print_vector(" from Angular Momentum: ", State->FromAngMomentum);
    print_vector(" from Momentum 2: ", State->FromMomentum2);
    print_vector(" from Angular Momentum 2: ", State->FromAngMomentum2);
    print_vector(" V_BC: ", State->Vel);
    print_vector(" Omega_BC: ", State->Omega);
    print_vector(" R_cg: ", GeoMas->r_cg);
    std::fflush(stderr);
  }
  iForceDiag = (iForceDiag + 1) % 10;
}

void SYMUL::Derivatives(double* d, const double* s, int n, double t) {
  ++nDerivatives;
  const bool unpacked = iStateUnpacked &&
                        std::memcmp(s, State->state, sizeof(double) * static_cast<size_t>(n)) == 0;
  iStateUnpacked = 0;
  if (!unpacked) State->UnpackLoads(s, !iFlightPass || LawsUseAttitude());
  ControlLaws(d, s, t);
  LoadSums(s, dForces);
  if (any_nan(dForces, 6)) print_array(" Forces: ", dForces, 6);
  State->SolveMotion(*GeoMas, Aero->Out.RateDeriv.d, dForces, d);
}

void SYMUL::RungeKuttaGill(const double* y, double* d, double* out, int n, double h, double t) {
  MODEL_RHS rhs{this};
  runge_kutta_gill(rhs, y, d, out, n, h, t, work_);
}

void SYMUL::RungeKutta3(const double* y, double* d, double* out, int n, double h, double t) {
  MODEL_RHS rhs{this};
  runge_kutta3(rhs, y, d, out, n, h, t, work_);
}

int SYMUL::ImplicitStep(const double* y, double* f, double* out, int n, double h, double t) {
  MODEL_RHS rhs{this};
  HISTORY_PERTURBATION extra{this, {}};
  return implicit_step(rhs, y, f, out, n, h, t, work_, jacobian_.data(), &extra);
}

void SYMUL::Integrate(double t, double h, int n) {
  SwitchChannels();
  // The state the substep starts from is unpacked: its vertical speed is
  // the one an arrival on the ground in this substep comes down with.
  const int was_on_ground = State->OnGround;
  const double arriving_vertical_speed = -State->VelLocal.z;
  double* s = State->state;
  double* y = new_state_.data();
  // The states of the channels that are off stay as they are: the step
  // integrates the states up to the last one that can move.
  const int moving = std::min(MovingStates(), n);
  for (int i = moving; i < n; ++i) y[i] = s[i];
  RungeKuttaGill(s, State->ds_dt, y, moving, h, t);
  if (any_nan(y, n)) {
    std::fprintf(stderr, "dt = %f t = %f \n", h, t);
    print_array("state = ", s, n);
    print_array("derivatives = ", State->ds_dt, n);
    print_array("state_new = ", y, n);
  }
  for (int i = 0; i < n; ++i) s[i] = y[i];

  const int wheels = Gear->iNWheels;
  if ((State->HeightAGL > kRepairHeight_m && State->Time > kRepairTime_s) || wheels <= 0 ||
      !Gear->dHwz) {
    State->OnGround = 0;
  } else {
    State->OnGround = ground_repair(s, Gear->dHwz, wheels);
  }
  if (State->OnGround) {
    // An arrival is judged by the sink it came down with: within a pass or
    // two the gear takes most of it out.
    if (!was_on_ground) State->ArrivalVerticalSpeed = arriving_vertical_speed;
    State->GroundContact = 1;
  }
  clamp_body_rates(s);
  State->PosEcef.Set(s[STATE::X], s[STATE::Y], s[STATE::Z]);
}
