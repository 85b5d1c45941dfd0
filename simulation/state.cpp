// State vector, frames and equations of motion (see state.h).
#include "simulation/state.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/geodesy.h"
#include "foundation/scalar_helpers.h"
#include "foundation/trig.h"
#include "foundation/units.h"
#include "simulation/geom_mass.h"
#include "simulation/integration.h"

using units::kRadToDeg;
using units::kStandardGravity_m_s2;

namespace {

// With three substeps, the default 0.02 s frame gives a dtSub of 0.02 / 3, about 0.0067 s, as
// Defaults sets it.
constexpr double kDefaultStep_s = 0.02;
constexpr int kDefaultSubSteps = 3;
constexpr double kStatusStartTime_s = 5.0;
constexpr double kDefaultFreezeTime_s = 5.0;
// Below this |cos theta| the Euler rates fall back to phi' = p, psi' = 0.
constexpr double kEulerSingularity = 1e-14;
// Lag constant [s] of the ball indicator, and the distance [deg] at which
// the lagged ball snaps to its target.
constexpr double kBallLag_s = 2.0;
constexpr double kBallSnap_deg = 0.01;

VECTOR3 Cross(const VECTOR3& a, const VECTOR3& b) { return VECTOR3::Cross(a, b); }

// M^T x
VECTOR3 MulTransposed(const MATRIX3& M, const VECTOR3& x) { return MATRIX3::VectorMul(x, M); }

double Length(const VECTOR3& v) { return std::sqrt(v.Dot(v)); }

// Euler-angle rates (phi', theta', psi') of body rates for the angles phi,
// theta given by their sines and cosines: psi' = (q sin phi + r cos phi) /
// cos theta and phi' = p + psi' sin theta. At |cos theta| <= 1e-14 phi' = p
// and psi' = 0 with a warning.
VECTOR3 EulerRates(const VECTOR3& omega, double sp, double cp, double st, double ct) {
  const double p = omega.x, q = omega.y, r = omega.z;
  // theta' = q cos phi - r sin phi does not divide by cos theta, so it stays exact even in the
  // fallback below.
  const double theta_dot = q * cp - r * sp;
  const double qr = q * sp + r * cp;
  // At a theta of exactly 90 degrees cos theta is about 6e-17, below the limit, so the fallback is
  // taken instead of forming a huge psi'.
  if (std::fabs(ct) > kEulerSingularity) {
    const double psi_dot = qr / ct;
    return {p + psi_dot * st, theta_dot, psi_dot};
  }
  std::fprintf(stderr, "WARNING!!! cos_teta %f \n", ct);
  return {p, theta_dot, 0.0};
}

}  // namespace

// ------------------------------------------------------------------ life

STATE::STATE() {
  // Only the rigid-body states are present until AddStates grows the vector.
  NStates = kRigidStates;
  NRigid = kRigidStates;
  CreateArrays();
  // Runs after CreateArrays because Defaults zeroes the arrays it writes through.
  Defaults();
}

STATE::~STATE() {
  ReleaseArrays();
  delete[] AppendedIndex;
  AppendedIndex = nullptr;
}

void STATE::ReleaseArrays() {
  delete_tab(state, "state");
  delete_tab(ds_dt, "ds_dt");
  delete_tab(state_local, "state_local");
  delete_tab(ds_dt_local, "ds_dt_local");
}

void STATE::CreateArrays() {
  state = new double[NStates]();
  ds_dt = new double[NStates]();
  state_local = new double[NStates]();
  ds_dt_local = new double[NStates]();
}

void STATE::Defaults() {
  for (int i = 0; i < NStates; ++i) {
    state[i] = 0.0;
    ds_dt[i] = 0.0;
    state_local[i] = 0.0;
    ds_dt_local[i] = 0.0;
  }
  SubSteps = kDefaultSubSteps;
  for (int i = 0; i < kRigidStates; ++i) Index[i] = i;
  MinStep = kMinStep_s;
  MaxStep = kMaxStep_s;
  StatusStartTime = kStatusStartTime_s;
  FreezeTime = kDefaultFreezeTime_s;
  dt = kDefaultStep_s;
  dtSub = kDefaultStep_s / kDefaultSubSteps;
  g0 = kStandardGravity_m_s2;
}

// Replaces rather than adds: the four arrays are made anew and zeroed, so any state is lost. A
// second call with 5 leaves 5 appended states, not 10, and appended state i sits at kRigidStates +
// i.
void STATE::AddStates(int n) {
  if (n < 0) n = 0;
  ReleaseArrays();
  delete[] AppendedIndex;
  AppendedIndex = n > 0 ? new int32_t[n] : nullptr;
  for (int i = 0; i < n; ++i) AppendedIndex[i] = kRigidStates + i;
  NAppended = n;
  NStates = kRigidStates + n;
  CreateArrays();
}

void STATE::Init(const STATE_START& start) {
  TerrainHeight = 0.0;
  Latitude = start.latitude;
  Longitude = start.longitude;
  HeightAGL = start.altitude;
  Altitude = start.altitude;
  EulerLocal.Set(0.0, 0.0, start.heading);
  Phi = 0.0;
  Theta = 0.0;
  Psi = start.heading;
  GravityType = start.gravity_type;
  HeadingDeg = start.heading_deg;
  TAS = start.airspeed;
  FreezeTime = start.freeze_time;
  GroundValid = start.ground_valid;
  GroundPoint = start.ground_point;
  GroundPointCopy = start.ground_point;
  GroundNormal = start.ground_normal;
  // Comes after Latitude and Longitude are set above, because the conversion of the local attitude
  // to earth axes reads them.
  EulerEcef = EarthAxesAttitude(EulerLocal);
  PassEndTime = 0.0;
  Time = 0.0;
  StepCount = 0;
  GroundContact = 0;
  ArrivalVerticalSpeed = 0.0;
}

// ------------------------------------------------------------------ time

void STATE::ResetTime() {
  PassEndTime = 0.0;
  Time = 0.0;
  StepCount = 0;
}

void STATE::BeginStep() {
  // Clamps dt into [MinStep, MaxStep]; a NaN dt fails the comparison and becomes MinStep.
  dt = dt >= MinStep ? dt : MinStep;
  dt = min_d(dt, MaxStep);
  ++StepCount;
  // A SubSteps of 0 or below counts as one substep.
  dtSub = dt / (SubSteps > 0 ? SubSteps : 1);
  GroundContact = 0;
}

void STATE::AdvanceTime() { Time += dtSub; }

void STATE::EndStep() {
  if (Hold) {
    PassEndTime = Time;
  } else {
    // Sets the end of the pass to exactly the previous end plus dt, so rounding in the substeps'
    // dtSub additions does not accumulate. Under Hold, the time stays where the substeps left it.
    Time = PassEndTime + dt;
    PassEndTime = Time;
  }
}

// ------------------------------------------------------------ evaluation

void STATE::Unpack(const double* s) {
  UnpackLoads(s);

  HeadingDeg = wrap_degrees(Psi * kRadToDeg, 2);
  OmegaEcef = MulTransposed(EcefToBodyM, Omega);
  OmegaLocal = MATRIX3::MulVector(BodyToLocalM, Omega);
  GravEcef = VECTOR3::MulScalar(DownEcef, Gravity);

  // EyeLoadFactor must run first because it copies BodyAcc into AccLin and AccAng, which the ECEF
  // accelerations below read.
  const VECTOR3 acc_ref = EyeLoadFactor();
  AccEcef = MulTransposed(EcefToBodyM, acc_ref);
  AngAccEcef = MulTransposed(EcefToBodyM, AccAng);

  // Mach number of the flow, that is of the air-relative velocity.
  Mach = SoundSpeed > 0.0 ? Length(VelAir) / SoundSpeed : 0.0;

  // The copy keeps the earth-axes state except for the attitude, which becomes the local one. Phi,
  // Theta and Psi are refreshed only by an unpack with angles, so otherwise these are the previous
  // values.
  for (int i = 0; i < NStates; ++i) state_local[i] = s[i];
  state_local[PHI] = Phi;
  state_local[THETA] = Theta;
  state_local[PSI] = Psi;

  const double symmetric = std::sqrt(VelAir.x * VelAir.x + VelAir.z * VelAir.z);
  // Below kLowSpeed_m_s of symmetric airspeed, beta is 0 rather than the atan2 of a near-zero
  // vector.
  Beta = symmetric < kLowSpeed_m_s ? 0.0 : std::atan2(VelAir.y, symmetric);
}

VECTOR3 STATE::EyeLoadFactor() {
  VelMag = Length(Vel);
  AccLin.Set(BodyAcc[0], BodyAcc[1], BodyAcc[2]);
  AccAng.Set(BodyAcc[3], BodyAcc[4], BodyAcc[5]);
  // Adding omega x V to the body-axes rate of V gives the acceleration of the reference point in
  // body axes.
  const VECTOR3 transport = Cross(Omega, Vel);
  const VECTOR3 acc_ref = VECTOR3::Add(AccLin, transport);

  // Load factor at the pilot's eye.
  VECTOR3 a_eye = acc_ref;
  a_eye.AddAssign(Cross(AccAng, EyeBody));
  a_eye.AddAssign(Cross(Omega, Cross(Omega, EyeBody)));
  // A parked aircraft on level ground has a_eye 0 and GravBody (0, 0, g), so LoadFactor is (0, 0,
  // -g / g0). The normalisation below makes it (0, 0, -1) on the ground at low speed, whatever the
  // local gravity.
  LoadFactor = VECTOR3::DivScalar(VECTOR3::Sub(a_eye, GravBody), g0);
  if (OnGround && VelMag < kLowSpeed_m_s) LoadFactor.Normalize();
  return acc_ref;
}

namespace {

void bits_of(const VECTOR3& v, uint64_t key[3]) {
  std::memcpy(&key[0], &v.x, sizeof v.x);
  std::memcpy(&key[1], &v.y, sizeof v.y);
  std::memcpy(&key[2], &v.z, sizeof v.z);
}

bool same_bits(const uint64_t a[3], const uint64_t b[3]) {
  // Compares bit patterns, not values: -0.0 and 0.0 differ and a NaN matches itself, so a cache is
  // reused only for an input that is unchanged bit for bit.
  return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2])) == 0;
}

bool same_bits(double a, double b) {
  uint64_t x, y;
  std::memcpy(&x, &a, sizeof a);
  std::memcpy(&y, &b, sizeof b);
  return x == y;
}

}  // namespace

void STATE::PositionFrames(bool angles) {
  uint64_t key[3];
  POSITION_FRAME& position = position_frame_;
  bits_of(PosEcef, key);
  const bool position_kept = position.valid && same_bits(key, position.key);
  // Rebuilt when the position bits changed, or when angles are asked for but the cached conversion
  // was made without them.
  if (!position_kept || (angles && !position.angles)) {
    // The geodetic position with the sines and cosines of its latitude and
    // longitude, which the local axes and the gravity take without
    // trigonometric calls.
    ecef_to_geodetic(PosEcef, position.geodetic, position.trig, angles);
    position.angles = angles ? 1 : 0;
    MATRIX3 local_axes;
    local_axes_matrix(local_axes, position.trig);
    // The columns of the local axes matrix are north, east and down in
    // ECEF, so its transpose takes ECEF to local.
    position.ecef_to_local = MATRIX3::Transpose(local_axes);
    // The down column of the local axes, the unit down direction in ECEF that gravity scales.
    position.down.Set(local_axes.m[2], local_axes.m[5], local_axes.m[8]);
    for (int i = 0; i < 3; ++i) position.key[i] = key[i];
    position.valid = 1;
  }

  ATTITUDE_FRAME& attitude = attitude_frame_;
  bits_of(EulerEcef, key);
  const bool attitude_kept = attitude.valid && same_bits(key, attitude.key);
  // Keyed by the bits of EulerEcef, in the same way as the position cache.
  if (!attitude_kept) {
    // ECEF -> body from the state's angles.
    double sin_phi, cos_phi, sin_theta, cos_theta, sin_psi, cos_psi;
    sin_cos(EulerEcef.x, &sin_phi, &cos_phi);
    sin_cos(EulerEcef.y, &sin_theta, &cos_theta);
    sin_cos(EulerEcef.z, &sin_psi, &cos_psi);
    attitude.sin.Set(sin_phi, sin_theta, sin_psi);
    attitude.cos.Set(cos_phi, cos_theta, cos_psi);
    dcm_from_sincos(attitude.ecef_to_body, sin_psi, cos_psi, sin_theta, cos_theta, sin_phi,
                    cos_phi);
    for (int i = 0; i < 3; ++i) attitude.key[i] = key[i];
    attitude.valid = 1;
  }
  SinEcef = attitude.sin;
  CosEcef = attitude.cos;
  EcefToBodyM = attitude.ecef_to_body;
  EcefToLocalM = position.ecef_to_local;

  const bool kept = position_kept && attitude_kept;
  // body_to_local depends on both caches, so it is rebuilt when either was; setting angles to 0
  // marks its local Euler angles as stale for UnpackLoads.
  if (!kept || !local_frame_.valid) {
    local_frame_.body_to_local = MATRIX3::Mul(EcefToLocalM, MATRIX3::Transpose(EcefToBodyM));
    local_frame_.valid = 1;
    local_frame_.angles = 0;
  }
  BodyToLocalM = local_frame_.body_to_local;
}

void STATE::UnpackLoads(const double* s, bool angles) {
  // A NaN is reported entry by entry but not stopped: the unpack goes on with it.
  if (any_nan(s, NStates)) {
    for (int i = 0; i < NStates; ++i) {
      if (std::isnan(s[i])) std::fprintf(stderr, "NaN in s[%d]\n", i);
    }
  }
  ReadAir();

  Vel.Set(s[U], s[V], s[W]);
  Omega.Set(s[P], s[Q], s[R]);
  PosEcef.Set(s[X], s[Y], s[Z]);
  EulerEcef.Set(s[PHI], s[THETA], s[PSI]);

  PositionFrames(angles);
  const POSITION_FRAME& position = position_frame_;
  // Latitude and Longitude change only with angles; Altitude changes on every call.
  if (angles) {
    Latitude = position.geodetic.x;
    Longitude = position.geodetic.y;
  }
  Altitude = position.geodetic.z;

  // The local attitude is that of the local-to-body matrix, the transpose
  // of body-to-local: no second set of frame matrices is needed.
  LocalAttitudeFresh = angles ? 1 : 0;
  // LocalAttitudeFresh tells Kinematics whether Phi, Theta and Psi belong to this unpack, and so
  // whether the local Euler rates are formed.
  if (angles) {
    if (!local_frame_.angles) {
      // The local angles are worked out once per body-to-local matrix and cached with their sines
      // and cosines.
      local_frame_.euler = LocalAttitudeOf(BodyToLocalM, local_frame_.trig);
      local_frame_.angles = 1;
    }
    EulerLocal = local_frame_.euler;
    Phi = EulerLocal.x;
    Theta = EulerLocal.y;
    Psi = EulerLocal.z;
  }

  VelEcef = MulTransposed(EcefToBodyM, Vel);
  VelLocal = MATRIX3::MulVector(BodyToLocalM, Vel);

  DownEcef = position.down;
  DownBody = MATRIX3::MulVector(EcefToBodyM, DownEcef);
  // GravityType 1 takes normal gravity from the latitude's sine and the altitude; any other value
  // takes the standard constant.
  Gravity = GravityType == 1 ? normal_gravity_of_sine(position.trig.sin_lat, Altitude)
                             : kStandardGravity_m_s2;
  GravBody = VECTOR3::MulScalar(DownBody, Gravity);

  HeightAGL = Altitude - TerrainHeight;
  // Wind is given in local axes: it is taken off the local velocity and the difference is turned
  // back into body axes.
  VelAir = MulTransposed(BodyToLocalM, VECTOR3::Sub(VelLocal, Wind));
}

void STATE::Update() {
  Unpack(state);
  FilterBall();
  UpdateOutputs();
}

void STATE::UpdateSubstep() {
  Unpack(state);
  FilterBall();
}

// The lightest update: loads, frames and eye load factor, without the Mach number, beta or the
// ECEF rates and accelerations of Unpack.
void STATE::UpdateInnerSubstep(bool angles) {
  UnpackLoads(state, angles);
  EyeLoadFactor();
  FilterBall();
}

// Relies on the values of the last unpack, since it unpacks nothing itself.
void STATE::FinishUpdate() {
  FilterBall();
  UpdateOutputs();
}

void STATE::FilterBall() {
  const double ball = atan2_half(-LoadFactor.y, -LoadFactor.z) * kRadToDeg;
  if (dt != 0.0) {
    // Backward-Euler lag of 2 s that uses the frame step dt on every call. Moving from 0 towards
    // 10 degrees with a dt of 0.02 s, the ball reaches 0.2 / 2.02, about 0.099 degrees.
    BallDeg = (kBallLag_s * BallDeg + dt * ball) / (dt + kBallLag_s);
    if (std::fabs(BallDeg - ball) < kBallSnap_deg) BallDeg = ball;
  } else {
    BallDeg = ball;
  }
}

void STATE::UpdateOutputs() {
  EyeEcef = BodyPointToEcef(EyeBody);
  ecef_to_geodetic(EyeEcef, EyeGeodetic);

  TAS = Length(VelAir);
  HorizSpeed = std::sqrt(VelLocal.x * VelLocal.x + VelLocal.y * VelLocal.y);
  VerticalSpeed = -VelLocal.z;
  GroundSpeed = Length(VelLocal);
  TrackDeg = std::atan2(VelLocal.y, VelLocal.x) * kRadToDeg;
  // atan2 gives -180..180; negative tracks are moved into 0..360.
  if (TrackDeg < 0.0) TrackDeg += 360.0;

  // The low-speed test uses Vel.x, the velocity before the wind is removed, while the angle itself
  // uses VelAir.
  Alpha = std::fabs(Vel.x) < kLowSpeed_m_s ? 0.0 : atan2_safe(VelAir.z, VelAir.x);
  GammaDeg = (Theta - Alpha) * kRadToDeg;
  const double den = VelAir.x * VelAir.x + VelAir.z * VelAir.z;
  // d/dt atan2(w, u) = (u w' - w u') / (u^2 + w^2), using the air velocity and the body
  // acceleration AccLin; it is 0 when both components are 0.
  AlphaDot = den > 0.0 ? (VelAir.x * AccLin.z - VelAir.z * AccLin.x) / den : 0.0;

  DynPressure = 0.5 * AirDensity * TAS * TAS;

  // On every call, state_local's position is carried forward by the local velocity over one
  // substep, giving a running local position.
  state_local[X] += VelLocal.x * dtSub;
  state_local[Y] += VelLocal.y * dtSub;
  state_local[Z] += VelLocal.z * dtSub;
}

void STATE::Kinematics(double* d) {
  // Slots 0..5 take the solved accelerations; the position derivative is the ECEF velocity, and
  // the Euler rates use the cached sines and cosines of the ECEF angles.
  for (int i = 0; i < 6; ++i) d[i] = BodyAcc[i];
  d[X] = VelEcef.x;
  d[Y] = VelEcef.y;
  d[Z] = VelEcef.z;
  const VECTOR3 rates = EulerRates(Omega, SinEcef.x, CosEcef.x, SinEcef.y, CosEcef.y);
  d[PHI] = rates.x;
  d[THETA] = rates.y;
  d[PSI] = rates.z;

  for (int i = 0; i < 6; ++i) ds_dt_local[i] = BodyAcc[i];
  ds_dt_local[X] = VelLocal.x;
  ds_dt_local[Y] = VelLocal.y;
  ds_dt_local[Z] = VelLocal.z;
  if (LocalAttitudeFresh) {
    // The sines and cosines that came with the local attitude, unless the
    // roll or pitch has been changed since the unpack.
    ROLL_PITCH_TRIG t = local_frame_.trig;
    // The cached trig is used only while Phi and Theta still equal, bit for bit, the angles it
    // came with; a caller that changed them gets fresh sines and cosines.
    if (!local_frame_.angles || !same_bits(Phi, local_frame_.euler.x) ||
        !same_bits(Theta, local_frame_.euler.y)) {
      t.sin_roll = std::sin(Phi);
      t.cos_roll = std::cos(Phi);
      t.sin_pitch = std::sin(Theta);
      t.cos_pitch = std::cos(Theta);
    }
    const VECTOR3 local_rates = EulerRates(Omega, t.sin_roll, t.cos_roll, t.sin_pitch, t.cos_pitch);
    ds_dt_local[PHI] = local_rates.x;
    ds_dt_local[THETA] = local_rates.y;
    ds_dt_local[PSI] = local_rates.z;
  }
}

// ---------------------------------------------------- equations of motion

void STATE::InertialTerms(const GEOM_MASS& gm) {
  // The results are cached for InertialForce and InertialMoment, which only read these four terms,
  // so InertialTerms must run first with the current Vel and Omega.
  const VECTOR3 momentum = VECTOR3::MulScalar(Vel, gm.Mass);
  const VECTOR3 first_moments{gm.Sx, gm.Sy, gm.Sz};
  // The four terms are omega x (m V), its moment through r_cg, omega x (omega x S) of the first
  // moments, and omega x (J omega).
  FromMomentum = Cross(Omega, momentum);
  FromMomentum2 = Cross(gm.r_cg, FromMomentum);
  FromAngMomentum = Cross(Omega, Cross(Omega, first_moments));
  FromAngMomentum2 = Cross(Omega, MATRIX3::MulVector(gm.J, Omega));
}

VECTOR3 STATE::InertialForce() const {
  return VECTOR3::Negate(VECTOR3::Add(FromMomentum, FromAngMomentum));
}

VECTOR3 STATE::InertialMoment() const {
  return VECTOR3::Negate(VECTOR3::Add(FromMomentum2, FromAngMomentum2));
}

int STATE::SolveMotion(GEOM_MASS& gm, const double* rate_derivatives, const double loads[6],
                       double* d) {
  // The mass matrix is built from rate_derivatives; a NaN in it is printed, but solving goes on.
  gm.MassMatrix(rate_derivatives);
  if (gm.MassMatrixHasNaN()) {
    std::fprintf(stderr, "Masy: \n");
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) std::fprintf(stderr, " %f ", gm.MassMat(i, j));
    }
    std::fprintf(stderr, "\n");
  }
  // A singular matrix gives no accelerations at all: the failure is counted
  // for the numerical check instead of integrating a partly reduced answer.
  const int status = gm.Solve(loads, BodyAcc);
  if (status != 0) ++SolveFailures;
  AccLin.Set(BodyAcc[0], BodyAcc[1], BodyAcc[2]);
  AccAng.Set(BodyAcc[3], BodyAcc[4], BodyAcc[5]);
  // d is filled and the solver's status returned even when the solve failed.
  Kinematics(d);
  return status;
}

// ------------------------------------------------------ frame conversions

VECTOR3 STATE::EcefToBody(const VECTOR3& x) const { return MATRIX3::MulVector(EcefToBodyM, x); }
// EcefToBodyM is a rotation, so its transpose undoes it; the same holds for EcefToLocalM and
// BodyToLocalM below.
VECTOR3 STATE::EcefToBody(double x, double y, double z) const { return EcefToBody(VECTOR3{x, y, z}); }
VECTOR3 STATE::BodyToEcef(const VECTOR3& x) const { return MulTransposed(EcefToBodyM, x); }
VECTOR3 STATE::BodyToEcef(double x, double y, double z) const { return BodyToEcef(VECTOR3{x, y, z}); }
// A point, unlike a vector, also adds the aircraft's ECEF position, so BodyPointToEcef of the zero
// vector is PosEcef.
VECTOR3 STATE::BodyPointToEcef(const VECTOR3& x) const {
  return VECTOR3::Add(PosEcef, BodyToEcef(x));
}
VECTOR3 STATE::BodyPointToEcef(double x, double y, double z) const {
  return BodyPointToEcef(VECTOR3{x, y, z});
}
VECTOR3 STATE::EcefToLocal(const VECTOR3& x) const { return MATRIX3::MulVector(EcefToLocalM, x); }
VECTOR3 STATE::EcefToLocal(double x, double y, double z) const { return EcefToLocal(VECTOR3{x, y, z}); }
VECTOR3 STATE::LocalToEcef(const VECTOR3& x) const { return MulTransposed(EcefToLocalM, x); }
VECTOR3 STATE::LocalToEcef(double x, double y, double z) const { return LocalToEcef(VECTOR3{x, y, z}); }
VECTOR3 STATE::BodyToLocal(const VECTOR3& x) const { return MATRIX3::MulVector(BodyToLocalM, x); }
VECTOR3 STATE::BodyToLocal(double x, double y, double z) const { return BodyToLocal(VECTOR3{x, y, z}); }
VECTOR3 STATE::LocalToBody(const VECTOR3& x) const { return MulTransposed(BodyToLocalM, x); }
VECTOR3 STATE::LocalToBody(double x, double y, double z) const { return LocalToBody(VECTOR3{x, y, z}); }

VECTOR3 STATE::LocalAttitudeOf(const MATRIX3& body_to_local) {
  ROLL_PITCH_TRIG trig;
  return LocalAttitudeOf(body_to_local, trig);
}

VECTOR3 STATE::LocalAttitudeOf(const MATRIX3& body_to_local, ROLL_PITCH_TRIG& trig) {
  VECTOR3 local;
  // euler_from_dcm receives local-to-body, the transpose of the given matrix.
  euler_from_dcm(MATRIX3::Transpose(body_to_local), local, trig);
  // The angles lie in [-pi, pi]: wrapping into (-pi, pi] only turns -pi
  // into pi (NaN stays).
  if (local.x <= -units::kPi) local.x += units::kTwoPi;
  if (local.z <= -units::kPi) local.z += units::kTwoPi;
  return local;
}

VECTOR3 STATE::LocalAttitude(const VECTOR3& earth_axes) const {
  VECTOR3 local;
  // Uses Latitude and Longitude as last stored by Init or by an unpack with angles.
  euler_ecef_to_ned(earth_axes, local, Latitude, Longitude);
  wrap_radians3(local, 1);
  return local;
}

VECTOR3 STATE::EarthAxesAttitude(const VECTOR3& local) const {
  VECTOR3 earth;
  euler_ned_to_ecef(local, earth, Latitude, Longitude);
  wrap_radians3(earth, 1);
  return earth;
}

// Recomputed from the current Altitude and TerrainHeight rather than taken from the HeightAGL of
// the last unpack.
double STATE::HeightAboveGround() const { return Altitude - TerrainHeight; }
