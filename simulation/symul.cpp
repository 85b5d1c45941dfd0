// The aircraft model frame: parts, initialisation, passes, buffer exchange.
#include "simulation/symul.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "aircraft_data/tarn_data.h"
#include "foundation/geodesy.h"
#include "foundation/scalar_helpers.h"
#include "foundation/units.h"
#include "simulation/acf_buffer.h"
#include "simulation/aerodynamics.h"
#include "simulation/controls.h"
#include "simulation/environment.h"
#include "simulation/geom_mass.h"
#include "simulation/indicators.h"
#include "simulation/landing_gear.h"
#include "simulation/lqr_control.h"
#include "simulation/power.h"
#include "simulation/state.h"
#include "simulation/thrust.h"

using units::kDegToRad;
using units::kRadToDeg;

namespace {

// When the ground point's latitude or longitude differs from the aircraft's by more than this,
// READ_BUFFER moves the ground plane under the aircraft. For scale, 2e-5 rad times kErrorRadius_m
// is about 127 m.
constexpr double kFollowTolerance_rad = 2e-5;
// Before 1 s of model time, a distant ground point is taken as given.
constexpr double kFollowAfter_s = 1.0;
// Turns the angle differences in the warning into metres.
constexpr double kErrorRadius_m = 6350000.0;
constexpr double kLowestGround_m = -4.0;
// The check of an external ground starts after 5 s of model time. It counts a collision point
// under the plane only while the height above ground is below 5 m.
constexpr double kExternalCheckAfter_s = 5.0;
constexpr double kExternalCheckHeight_m = 5.0;
// The ground settling stamps its History samples 0.1 s apart. The step it integrates with is
// kGroundSettlingStep_s.
constexpr double kSettlingTimeStep_s = 0.1;

// Stores value unless it is NaN.
void put(double& target, double value) { assign_if_number(&target, value); }
// Each component goes through put on its own, so a NaN component keeps its old value while the
// others are written.
void put(VECTOR3& target, const VECTOR3& value) {
  put(target.x, value.x);
  put(target.y, value.y);
  put(target.z, value.z);
}

}  // namespace

// ------------------------------------------------------------------ life

SYMUL::SYMUL(ACF_BUFFER& buffer) {
  // The buffer and start block are kept before the parts are built. The parts are allocated
  // through MEMFUN's named new.
  Buffer = &buffer;
  Start = &buffer.Start;
  State = new ("STATE") STATE();
  Envr = new ("ENVIRONMENT") ENVIRONMENT();
  Thrust = new ("THRUST") THRUST();
  Indts = new ("INDICATORS") INDICATORS();
  GeoMas = new ("GEOM_MASS") GEOM_MASS();
  Aero = new ("AERODYNAMICS") AERODYNAMICS();
  Ctrl = new ("CONTROLS") CONTROLS();
  Gear = new ("LANDING_GEAR") LANDING_GEAR();
  for (double& f : dForces) f = 0.0;
  Lqr = buffer.pLqr;
  // The work arrays are sized from NStates after CreateChannels, so they include any states it
  // appends.
  CreateChannels();
  const int n = State->NStates;
  work_.Resize(n);
  new_state_.assign(static_cast<size_t>(n), 0.0);
  trim_state_.assign(static_cast<size_t>(n), 0.0);
  // The Jacobian is NStates by NStates, row after row.
  jacobian_.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0);
}

// Each part is released under its name, then the channels.
SYMUL::~SYMUL() {
  MEMFUN::Delete(State, "State");
  MEMFUN::Delete(Envr, "Envr");
  MEMFUN::Delete(Thrust, "Thrust");
  MEMFUN::Delete(Indts, "Indts");
  MEMFUN::Delete(GeoMas, "GeoMas");
  MEMFUN::Delete(Aero, "Aero");
  MEMFUN::Delete(Ctrl, "Ctrl");
  MEMFUN::Delete(Gear, "Gear");
  DeleteChannels();
}

ACF_MODEL* SYMUL_FACTORY::CreateModel(ACF_BUFFER& buffer) {
  return new ("SYMUL") SYMUL(buffer);
}

ACF_ENGINES* SYMUL_FACTORY::CreateEngines() { return new POWER(); }

// ------------------------------------------------------------ initialisation

int32_t SYMUL::Init(ACF_BUFFER& buffer) {
  // Buffer is set before READ_BUFFER, which reads Buffer->Eye.iCollisionPoint through it.
  Buffer = &buffer;
  Start = &buffer.Start;
  // On a failed ground check nothing below runs and the buffer is not written.
  if (READ_BUFFER(buffer) == -1) return -1;
  iLqrRefSet = 0;
  iLqrReady = 0;
  iForceDiag = 0;
  iCollCounter = 0;
  iPassesPerPoint = kPassesPerPoint;
  State->Init(&buffer);
  // The start sits on the ground plane just read, not on the ellipsoid.
  State->TerrainHeight = buffer.Terrain.dTerrainHeight;
  // InitialValues runs only on a non-negative thrust result. WriteBuffer runs in both cases, so
  // the buffer holds the current state even when the start fails.
  int32_t r = Thrust->Init(buffer);
  if (r >= 0) r = InitialValues();
  WriteBuffer(buffer);
  return r;
}

// Each reader's failure returns -1. The controls' negative code is passed on as it is.
int32_t SYMUL::InitialValues() {
  ACF_BUFFER& b = *Buffer;
  AIRPLANE_DATA* aircraft = b.pAirplane;
  if (Aero->Read(aircraft, b.iAeroSet) < 0) return -1;
  // This is the angle-of-attack range the flight-status check holds the flight to.
  Aero->DataAlphaRange(&State->DataAlphaMin, &State->DataAlphaMax);
  if (Gear->Read(b) < 0) return -1;
  if (GeoMas->Read(aircraft) < 0) return -1;
  const int32_t controls = Ctrl->Init(b);
  if (controls < 0) return controls;
  // Compute must come before RefPoint, which takes the r_cg it forms.
  GeoMas->Compute();
  Aero->RefPoint = GeoMas->r_cg;

  // Regulator: ready when its gain tables are loaded, or when they load now.
  Lqr = b.pLqr;
  b.iLqrLaw = 0;
  // The regulator is prepared outside analysis, or in a closed-loop analysis with the regulator
  // loop on.
  if (b.iAnalysis == 0 || (b.iClosedLoop == 1 && b.iLoop[LOOP_LQR])) {
    std::fprintf(stderr, "Lqr->Init()\n");
    std::fprintf(stderr, "iLqrState = %d\n", b.iLqrState);
    if (b.iLqrState != 0) {
      iLqrReady = 1;
    } else if (Lqr && b.cLqrFile[0] && Lqr->Init(b.cLqrFile) == 0) {
      // (No name, no file: a loaded table is never dropped for an empty name.)
      iLqrReady = 1;
      b.iLqrState = 1;
    } else {
      iLqrReady = 0;
      b.iLqrState = 0;
    }
  }

  State->EyeBody = GeoMas->Eye;
  // Velocities and body rates start at zero before Equilibrium writes the state.
  for (int i = 0; i < 6; ++i) State->state[i] = 0.0;

  // Wind, gear, masses and thrust are brought up to date from the buffer before the trim forms its
  // loads.
  Envr->Update(b);
  State->Wind = Envr->WindNED;
  Gear->Update(b);
  GeoMas->Compute();
  Thrust->Update(b);

  // A calibrated start airspeed is turned into true airspeed at the buffer's pressure and density.
  // It is written back into Start, so the trim and later reads see the true value.
  if (Start->iCasFlag)
    Start->dAirspeed = Indts->TasFromCas(Start->dAirspeed, b.dPressure, b.dDensity);
  std::fprintf(stderr, "Initial values: V0 = %f H = %f\n", Start->dAirspeed, Start->dAltitude);
  b.dFrameStep = 0.0;

  const int n = State->NStates;
  Equilibrium(State->state, State->ds_dt);
  // A flight never starts from a failed trim, nor from one that needs a
  // throttle outside 0 .. 100 % (a thrust below zero or above the engine's).
  if (b.iAnalysis == 0 && Start->iAirborne && Start->iTrimOnInit) {
    if (b.iTrimFail) {
      b.SetMessage(b.cTrimFailure);
      return ACF_MODEL::kInitTrimRefused;
    }
    if (b.iTrimThrustShort) {
      const THRUST_DATA* table = b.pAirplane ? b.pAirplane->Thrust : nullptr;
      char text[ACF_BUFFER::kNameSize];
      // The message is built from the thrust the trim needs and the thrust available, the table's
      // degree (1 without a table) and the path angle in degrees.
      describe_flight_start(b.dTrimThrustNeeds, b.dTrimThrustGives, table ? table->iDegree : 1,
                            Start->dPath * kRadToDeg, text, sizeof text);
      b.SetMessage(text);
      return ACF_MODEL::kInitTrimRefused;
    }
  }
  dTrimThrust = Thrust->Total();
  // A derivative evaluation at the trimmed state and time 0 forms the accelerations that Update
  // and the status check read.
  Derivatives(State->ds_dt, State->state, n, 0.0);
  State->Update();
  UpdateOutputs();
  State->CheckFlight(AlphaLimitFlag());

  // An airborne start clears the ground flag. A ground start settles on its wheels first.
  if (Start->iAirborne) {
    State->OnGround = 0;
  } else {
    GroundSettling();
  }

  std::fprintf(stderr, " Values before: dH = %f  dL = %f  dV = %f \n", Ctrl->dElevator,
               Ctrl->dAileron, Ctrl->dRudder);
  // The trimmed deflections are set, and the stick inputs that give them are copied into the trim
  // and control inputs. Ctrl->Step then runs with the pilot's trims at zero.
  Ctrl->SetDeflections(Ctrl->dElevator, Ctrl->dAileron, Ctrl->dRudder);
  b.dTrimStickPitch = Ctrl->dElevatorInput;
  b.dTrimStickRoll = Ctrl->dAileronInput;
  b.dTrimPedal = Ctrl->dRudderInput;
  b.Ctrl.dStickPitch = Ctrl->dElevatorInput;
  b.Ctrl.dStickRoll = Ctrl->dAileronInput;
  b.Ctrl.dPedal = Ctrl->dRudderInput;
  // The stick positions alone give the trimmed deflections: the pilot's
  // trims are cleared with the hand-over, so leftover trims in the input must
  // not move the deflections that the freezing time then holds.
  b.Ctrl.dTrimPitch = 0.0;
  b.Ctrl.dTrimRoll = 0.0;
  b.Ctrl.dTrimYaw = 0.0;
  Ctrl->Step(b);
  std::fprintf(stderr, " Stick: dH = %f  %f \n", b.Ctrl.dStickPitch, b.Ctrl.dStickPitch);
  std::fprintf(stderr, " Values after: dH = %f  dL = %f  dV = %f \n", Ctrl->dElevator,
               Ctrl->dAileron, Ctrl->dRudder);

  // The 12 rigid states and the local pitch and roll of the trim are kept as the reference.
  for (int i = 0; i < kRigidStates; ++i) TrimState[i] = State->state[i];
  dTrimTheta = State->Theta;
  dTrimPhi = State->Phi;
  iTrimMode = TRIM_DONE;

  // The regulator holds the trimmed state as its reference.
  if (b.iLoop[LOOP_LQR] && iLqrReady && Lqr) {
    Lqr->InitialState(TrimState, dTrimTheta, dTrimPhi);
    LqrReferenceDeflections();
    iLqrRefSet = 1;
  }

  // Flight-test disturbances of the trimmed state.
  if (b.iTestOn && b.Test.iDisturbance) {
    double* s = State->state;
    // The airspeed disturbance scales the magnitude of the NED velocity by 1 % per unit. For
    // example, dAirspeed = 10 gives 1.1 times. With v = 100, alpha = 0.1 rad and beta = 0, this
    // gives u = 99.5 and w = 9.98.
    const double v = std::sqrt(State->VelLocal.Dot(State->VelLocal)) * (1.0 + 0.01 * b.Test.dAirspeed);
    const double alpha = (b.Test.dAlpha * kDegToRad) + State->Alpha;
    const double beta = (b.Test.dBeta * kDegToRad) + State->Beta;
    s[STATE::U] = v * std::cos(alpha) * std::cos(beta);
    s[STATE::V] = v * std::sin(beta);
    s[STATE::W] = v * std::sin(alpha) * std::cos(beta);
    s[STATE::P] += b.Test.dRollRate * kDegToRad;
    s[STATE::Q] += b.Test.dPitchRate * kDegToRad;
    s[STATE::R] += b.Test.dYawRate * kDegToRad;
    // Roll and pitch disturbances are added in local axes and then converted back, because the
    // state holds its attitude relative to the ECEF axes.
    VECTOR3 local = State->EulerLocal;
    local.x += b.Test.dPhi * kDegToRad;
    local.y += b.Test.dTheta * kDegToRad;
    const VECTOR3 earth = State->EarthAxesAttitude(local);
    s[STATE::PHI] = earth.x;
    s[STATE::THETA] = earth.y;
    s[STATE::PSI] = earth.z;
  }

  // The channels are reset after the disturbance, from the state the flight starts with.
  ResetChannels();
  // The traces go out with the executive's flush at the end of the pass.
  std::fprintf(stderr, "po init \n");
  // Returns the controls' non-negative Init result.
  return controls;
}

// A ground start: 1000 linearly implicit steps of 0.02 s with the wheel
// brakes on settle the aircraft on its wheels, then it is set at rest,
// wings level, on the start heading. The body rates are held to the limit
// a flight pass holds them to: an aircraft that cannot stand on its wheels
// tips over, and tumbling backwards off the ground its rate derivatives,
// taken far beyond their tables, would spin it up without bound.
void SYMUL::GroundSettling() {
  ACF_BUFFER& b = *Buffer;
  const int n = State->NStates;
  // The ground flag and both brakes are set before the first step, so every settling step sees
  // them.
  State->OnGround = 1;
  b.Ctrl.dBrakeLeft = 1.0;
  b.Ctrl.dBrakeRight = 1.0;
  for (int k = 0; k < kGroundSettlingSteps; ++k) {
    const double t = kSettlingTimeStep_s * k;
    // PreStep refreshes the environment, masses and gear each step. Thrust and controls refresh
    // only once the time is past the freezing time.
    PreStep();
    // The implicit step writes into new_state_, which is then copied back whole.
    ImplicitStep(State->state, State->ds_dt, new_state_.data(), n, kGroundSettlingStep_s, t);
    for (int i = 0; i < n; ++i) State->state[i] = new_state_[static_cast<size_t>(i)];
    clamp_body_rates(State->state);
    State->Update();
    History(t, State->state);
    State->Update();
    UpdateOutputs();
    State->CheckFlight(AlphaLimitFlag());
  }
  // At rest: the six velocities and rates are zeroed.
  for (int i = 0; i < 6; ++i) State->state[i] = 0.0;
  std::fprintf(stderr, "After ground init\n");
  VECTOR3 earth;
  // The settled attitude is taken to local axes at the start latitude and longitude. Pitch is
  // kept, roll is set to 0 and the heading to the start heading. The result is converted back to
  // ECEF axes and wrapped.
  earth.Set(State->state[STATE::PHI], State->state[STATE::THETA], State->state[STATE::PSI]);
  VECTOR3 local;
  euler_ecef_to_ned(earth, local, Start->dLatitude, Start->dLongitude);
  local.x = 0.0;
  local.z = Start->dHeading;
  euler_ned_to_ecef(local, earth, Start->dLatitude, Start->dLongitude);
  wrap_radians3(earth, 1);
  State->state[STATE::PHI] = earth.x;
  State->state[STATE::THETA] = earth.y;
  State->state[STATE::PSI] = earth.z;
  State->Update();
  UpdateOutputs();
  State->CheckFlight(AlphaLimitFlag());
}

void SYMUL::ResetTime() { State->ResetTime(); }

// ------------------------------------------------------------------ passes

void SYMUL::Step(int32_t phase) {
  // A hold pass runs BeginStep and EndStep only, so the model time stands and the state is
  // unchanged.
  State->Hold = phase == PHASE_HOLD ? 1 : 0;
  State->BeginStep();
  if (State->Hold) {
    State->EndStep();
    return;
  }
  // The parts are refreshed once per pass, not per substep.
  PreStep();
  const int n = State->NStates;
  for (int k = 0; k < State->SubSteps; ++k) {
    // From the second substep on the state is still unpacked as the last
    // substep left it: its first evaluation needs no second unpack.
    iStateUnpacked = k > 0 ? 1 : 0;
    iFlightPass = 1;
    Integrate(State->Time, State->dtSub, n);
    iFlightPass = 0;
    iStateUnpacked = 0;
    // NaN states and solver failures are counted after each substep, not only at the pass's end.
    State->NumericCheck();
    // Substeps before the last take the reduced unpack. LawsUseAttitude decides whether it forms
    // the local attitude and geodetic angles.
    if (k + 1 < State->SubSteps)
      State->UpdateInnerSubstep(LawsUseAttitude());
    else
      State->UpdateSubstep();
    History(State->Time, State->state);
    State->AdvanceTime();
  }
  // The last substep's state is unpacked: the outputs of the pass.
  if (State->SubSteps > 0)
    State->FinishUpdate();
  else
    State->Update();
  UpdateOutputs();
  State->CheckFlight(AlphaLimitFlag());
  State->EndStep();
}

void SYMUL::PreStep() {
  ACF_BUFFER& b = *Buffer;
  // Time past the freezing time thaws the model. Before that, the wind holds during a flying
  // phase, and thrust and controls hold in every phase.
  const bool thawed = State->Time > State->FreezeTime;
  if (b.iCommandedPhase != PHASE_FLY || thawed) {
    Envr->Update(b);
    State->Wind = Envr->WindNED;
  }
  GeoMas->Compute();
  Gear->Update(b);
  // The hold bound takes dtSub, which BeginStep sets earlier in the pass.
  Gear->SetHoldBound(GeoMas->Mass, GeoMas->r_cg, GeoMas->J, State->dtSub);
  if (thawed) {
    Thrust->Update(b);
    Ctrl->Step(b);
  }
}

void SYMUL::UpdateOutputs() {
  ACF_EYE_BLOCK& eye = Buffer->Eye;
  // The low-height flag is set while the height above ground is below kLowHeight_m.
  eye.iLow = State->HeightAGL < kLowHeight_m ? 1 : 0;
  const int points = GeoMas->nCollision;
  // The collision points are reported in turn, each for iPassesPerPoint passes. With 3 passes and
  // 4 points, counters 1 to 11 give points 1,1,2,2,2,3,3,3,4,4,4. Counter 12 resets to 0 with
  // point 1. With no points, the counter resets every pass and point 1 is reported.
  ++iCollCounter;
  int point = 1;
  if (iCollCounter < iPassesPerPoint * points) {
    point = iCollCounter / iPassesPerPoint + 1;
  } else {
    iCollCounter = 0;
  }
  put(eye.CgEcef, State->PosEcef);
  if (points > 0 && GeoMas->r_collision)
    put(eye.CollisionOffset, State->BodyToEcef(GeoMas->r_collision[point - 1]));
  eye.iCollisionPoint = point;
}

void SYMUL::History(double time, const double* state) {
  // Only a time later than the newest sample is stored. A repeated or earlier time leaves the
  // history as it is. Index 0 holds the newest sample.
  if (!(time > HistTime[0])) return;
  std::memmove(&HistTime[1], &HistTime[0], sizeof(double) * (kHistoryLength - 1));
  // The rows lie back to back: one move of the whole table by one sample
  // shifts every row; what it carries from the end of a row into the start
  // of the next is replaced by the new sample.
  std::memmove(&HistState[0][1], &HistState[0][0],
               sizeof(double) * (kRigidStates * kHistoryLength - 1));
  HistTime[0] = time;
  for (int i = 0; i < kRigidStates; ++i) HistState[i][0] = state[i];
}

void SYMUL::FinishStep() {
  State->Update();
  History(State->Time, State->state);
}

void SYMUL::Refresh() {
  State->Update();
  UpdateOutputs();
  State->CheckFlight(AlphaLimitFlag());
}

// Repeats Init after the ground check. The counters are not reset and the buffer is not written
// here.
int32_t SYMUL::Reinit() {
  State->Init(Buffer);
  State->TerrainHeight = Buffer->Terrain.dTerrainHeight;
  const int32_t r = Thrust->Init(*Buffer);
  return r < 0 ? r : InitialValues();
}

int SYMUL::CountNaN(const double* values, int n) { return count_nan(values, n); }

bool SYMUL::ScaleMatrix(const double* matrix, int n, double factor) {
  // Returns false, leaving the Jacobian untouched, when n is not positive or n*n exceeds its size.
  // For example, n = 13 needs 169 entries.
  if (n <= 0 || static_cast<size_t>(n) * static_cast<size_t>(n) > jacobian_.size()) return false;
  for (int k = 0; k < n * n; ++k) jacobian_[static_cast<size_t>(k)] = matrix[k] * factor;
  return true;
}

void SYMUL::HistoryAdd(int row, double value) {
  // Rows outside the 12 rigid states are ignored. Otherwise the value is added to every stored
  // sample of the row.
  if (row < 0 || row >= kRigidStates) return;
  for (double& sample : HistState[row]) sample += value;
}

int SYMUL::AlphaLimitFlag() const {
  const double alpha_max = Aero->Out.Val[AC_Alfa_max];
  // Returns 1 when the magnitude of the angle of attack exceeds the aerodynamics' maximum output.
  return std::fabs(State->Alpha) > alpha_max ? 1 : 0;
}

// ------------------------------------------------------------ buffer exchange

int32_t SYMUL::READ_BUFFER(ACF_BUFFER& buffer) {
  // The frame step is taken even when the ground is invalid. An invalid ground turns the ground
  // off without the base class's check.
  State->dt = buffer.dFrameStep;
  ACF_TERRAIN& terrain = buffer.Terrain;
  if (!terrain.iValid) {
    State->GroundValid = 0;
    return 0;
  }
  if (ACF::READ_BUFFER(buffer) < 0) return -1;

  const VECTOR3 ground = terrain.GroundGeodetic;  // converted by the check above
  const double dlat = std::fabs(ground.x - State->Latitude);
  const double dlon = std::fabs(ground.y - State->Longitude);
  // Away from the aircraft, in flight after 1 s: warn once, then build the plane under the
  // aircraft at the terrain height. Its normal is NED up, (0, 0, -1), turned into ECEF.
  if ((dlat > kFollowTolerance_rad || dlon > kFollowTolerance_rad) &&
      buffer.iCommandedPhase == PHASE_FLY && State->Time > kFollowAfter_s) {
    if (!iGroundWarned) {
      std::fprintf(stderr, "WARNING: AEROMODEL::READ_BUFFER Intersection error\n");
      std::fprintf(stderr, "Error in VDS Bufor: \n Latt: VDS %f Dyn %f Err %f [m]\n", ground.x,
                   State->Latitude, dlat * kErrorRadius_m);
      std::fprintf(stderr, "Long: VDS %f dyn %f Err %f [m] \n", ground.y, State->Longitude,
                   dlon * kErrorRadius_m);
      if (ground.z < kLowestGround_m)
        std::fprintf(stderr, "VDS intersection Altitude: %f \n", ground.z);
      iGroundWarned = 1;
    }
    VECTOR3 geo;
    geo.Set(State->Latitude, State->Longitude, terrain.dTerrainHeight);
    geodetic_to_ecef(geo, terrain.GroundPoint);
    VECTOR3 up;
    up.Set(0.0, 0.0, -1.0);
    ned_to_ecef_vector(terrain.GroundNormal, up, State->Latitude, State->Longitude);
  } else if (dlat <= kFollowTolerance_rad && dlon <= kFollowTolerance_rad) {
    iGroundWarned = 0;
  }

  State->TerrainHeight = terrain.dTerrainHeight;
  VECTOR3 normal = terrain.GroundNormal;
  normal.Normalize();
  // With the unit normal n, the plane is n·x + offset = 0. A point is below it when n·p + offset <
  // 0.
  const double offset = -terrain.GroundPoint.Dot(normal);

  // Once iBelowGround is set, this check does not run again. The point is the one last reported by
  // UpdateOutputs, or 1 before any was.
  if (terrain.iExternal && !terrain.iBelowGround && State->Time > kExternalCheckAfter_s &&
      GeoMas->nCollision > 0 && GeoMas->r_collision) {
    const int point = Buffer->Eye.iCollisionPoint >= 1 ? Buffer->Eye.iCollisionPoint : 1;
    const VECTOR3 p = State->BodyPointToEcef(GeoMas->r_collision[point - 1]);
    if (p.Dot(normal) + offset < 0.0 && State->HeightAGL < kExternalCheckHeight_m) {
      terrain.iBelowGround = 1;
      terrain.iPointNumber = point;
    }
  }

  // State receives the plane with its normalised normal.
  State->GroundValid = terrain.iValid;
  State->GroundPoint = terrain.GroundPoint;
  State->GroundPointCopy = terrain.GroundPoint;
  State->GroundNormal = normal;
  return 0;
}

void SYMUL::WriteBuffer(ACF_BUFFER& buffer) {
  // Every value goes through put, so a NaN leaves the buffer's previous value.
  const STATE& s = *State;
  ACF_MODEL_OUT& m = buffer.Model;
  ACF_EYE_BLOCK& eye = buffer.Eye;

  put(m.dTime, s.Time);
  put(m.dStep, s.dt);
  put(eye.EyeEcef, s.EyeEcef);
  // The ECEF attitude goes out in reverse order: x gets psi and z gets phi.
  put(eye.EarthAttitudeDeg.x, s.EulerEcef.z * kRadToDeg);
  put(eye.EarthAttitudeDeg.y, s.EulerEcef.y * kRadToDeg);
  put(eye.EarthAttitudeDeg.z, s.EulerEcef.x * kRadToDeg);
  put(eye.LocalDown, s.DownEcef);
  put(eye.dEyeLatitude, s.EyeGeodetic.x * kRadToDeg);
  put(eye.dEyeLongitude, s.EyeGeodetic.y * kRadToDeg);
  put(eye.dEyeHeight, s.EyeGeodetic.z);
  put(eye.dEyeHeading, s.Psi * kRadToDeg);
  put(eye.dEyePitch, s.Theta * kRadToDeg);
  put(eye.dEyeRoll, s.Phi * kRadToDeg);
  put(buffer.Cg.CgEcef, s.PosEcef);
  put(buffer.Cg.EarthAttitude, s.EulerEcef);
  put(m.EcefVelocity, s.VelEcef);
  put(m.EcefOmega, s.OmegaEcef);
  put(m.EcefAccel, s.AccEcef);
  put(m.EcefAngAccel, s.AngAccEcef);

  const VECTOR3& wind = Envr->WindNED;
  put(m.dWindHorizSpeed, std::sqrt(wind.x * wind.x + wind.y * wind.y));
  // The direction is atan2(east, north) in degrees. A wind of (0, 5, 0) gives 90.
  put(m.dWindDirection, atan2(wind.y, wind.x) * kRadToDeg);
  put(m.WindNed, wind);

  put(m.dLongitude, s.Longitude);
  put(m.dLatitude, s.Latitude);
  put(m.dAltitude, s.Altitude);
  put(m.dHeightAboveGround, s.HeightAGL);
  put(m.dU, s.Vel.x);
  put(m.dV, s.Vel.y);
  put(m.dW, s.Vel.z);
  put(m.dP, s.Omega.x);
  put(m.dQ, s.Omega.y);
  put(m.dR, s.Omega.z);
  put(m.dHorizGroundSpeed, s.HorizSpeed);
  put(m.dVerticalSpeed, s.VerticalSpeed);
  put(m.dGroundSpeed, s.GroundSpeed);
  put(m.dTAS, s.TAS);
  put(m.dIAS, Indts->IAS(s.VelAir, buffer.dPressure, buffer.dDensity));
  put(m.dCAS, Indts->CAS(s.TAS, buffer.dPressure, buffer.dDensity));
  // Equivalent airspeed is TAS times sqrt(density / rho0), written only for a positive rho0 and a
  // non-negative density.
  if (Indts->rho0 > 0.0 && buffer.dDensity >= 0.0)
    put(m.dEAS, s.TAS * std::sqrt(buffer.dDensity / Indts->rho0));
  put(m.dMach, s.Mach);
  if (buffer.dPressure > 0.0) put(m.dPressureAltitude, Indts->PressureAltitude(buffer.dPressure));
  put(m.dPhi, s.Phi);
  put(m.dTheta, s.Theta);
  put(m.dPsi, s.Psi);
  put(m.dHeading, s.HeadingDeg);
  put(m.dAlpha, s.Alpha);
  put(m.dBeta, s.Beta);
  put(m.dPath, s.GammaDeg);
  put(m.dTrack, s.TrackDeg);
  put(m.dBall, s.BallDeg);
  // The x and z load factors go out with their signs reversed.
  put(m.LoadFactor.x, -s.LoadFactor.x);
  put(m.LoadFactor.y, s.LoadFactor.y);
  put(m.LoadFactor.z, -s.LoadFactor.z);
  put(m.dDynPressure, s.DynPressure);
  // The integer flags are written directly, since put is only for doubles.
  m.iGearDown = Gear->iGearDown;
  m.iOnGround = s.OnGround;
  put(m.dElevator, dCommand[AXIS_ELEVATOR]);
  put(m.dAileron, dCommand[AXIS_AILERON]);
  put(m.dRudder, dCommand[AXIS_RUDDER]);
  put(m.dTrimThrust, dTrimThrust);
  put(m.dMass, GeoMas->Mass);
  m.iAlphaLimit = AlphaLimitFlag();
  put(buffer.dThrust, Thrust->Total());
}
