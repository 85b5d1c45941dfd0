// The aircraft's state vector and everything derived from it, over the
// WGS-84 ellipsoid taken as non-rotating.
//
// State order: u, v, w [m/s] velocity of the body reference point in body
// axes; p, q, r [rad/s] body rates; X, Y, Z [m] earth-centred earth-fixed
// (ECEF) position of the reference point; phi, theta, psi [rad] Euler angles
// (yaw-pitch-roll) of the body relative to the ECEF axes; then the states the
// control channels append. Local axes are north, east, down (NED) at the
// aircraft; "local" angles are the attitude relative to them.
//
// The aircraft model owns one: every derivative evaluation starts with
// UnpackLoads (the part of Unpack the loads need), forms the loads
// (InertialTerms, the weight of GEOM_MASS and the parts' loads) and ends
// with SolveMotion, which solves the equations of
// motion through the mass matrix and writes the kinematics. The integrators,
// the trim, the linearisation and the flight-status checks work through
// these operations. Nothing on the derivative path allocates or flushes; a
// message is written only for a NaN or a singular attitude or mass matrix.
#pragma once

#include <cstdint>

#include "foundation/geodesy.h"
#include "foundation/memfun.h"
#include "foundation/vector3.h"

struct ACF_BUFFER;
class GEOM_MASS;

// Start values of STATE::Init (the converted start values of the executive's
// buffer).
struct STATE_START {
  double latitude = {};     // [rad]
  double longitude = {};    // [rad]
  double altitude = {};     // start height above the ground [m]
  double heading = {};      // [rad]
  double heading_deg = {};  // [deg]
  double airspeed = {};     // true airspeed [m/s]
  double freeze_time = {};  // [s]
  int32_t gravity_type = {};  // 0 standard, 1 WGS-84 normal gravity
  int32_t ground_valid = {};  // 1 when the ground plane below is known
  VECTOR3 ground_point;       // ECEF point of the ground plane [m]
  VECTOR3 ground_normal;      // ECEF normal of the ground plane (up)
};

class STATE : public MEMFUN {
 public:
  // Positions of the rigid-body states in the state arrays.
  enum { U = 0, V, W, P, Q, R, X, Y, Z, PHI, THETA, PSI, kRigidStates };
  static constexpr double kMinStep_s = 0.001;
  static constexpr double kMaxStep_s = 0.1;
  // Below this speed [m/s] the angle of attack and sideslip read 0 and the
  // load factor on the ground is 1.
  static constexpr double kLowSpeed_m_s = 5.0;

  ACF_BUFFER* Buffer = nullptr;  // the executive's buffer (not owned)

  // ------------------------------------------------------------ time
  double PassEndTime = {};         // [s]
  double MinStep = {};             // 0.001 s
  double MaxStep = {};             // 0.1 s
  int32_t StepCount = {};
  double FilteredLoad = {};        // lagged load-factor magnitude (status checks)
  int32_t GCounter = {};           // passes above the load limit
  double StatusStartTime = {};     // 5 s: loads count after it, and a ground start's collisions
  // The range of angle of attack the aerodynamic data cover [rad] (set by
  // the model when it binds its data set); the flight ends outside it.
  double DataAlphaMin = -1e300, DataAlphaMax = 1e300;
  double g0 = {};                  // 9.80665 m/s^2
  int32_t GravityType = {};        // 0 standard, 1 WGS-84 normal gravity
  int32_t Hold = {};               // 1 during a hold pass
  int32_t SubSteps = {};           // 3 substeps per pass
  double dt = {};                  // frame step [s]
  double dtSub = {};               // substep dt / SubSteps [s]
  double Time = {};                // model time [s]
  double FreezeTime = {};          // [s]

  // ------------------------------------------------------ the arrays
  int32_t NStates = {};      // 12 plus the appended states
  int32_t NRigid = {};       // 12
  double* state = nullptr;         // "state"
  double* ds_dt = nullptr;         // "ds_dt"
  double* state_local = nullptr;   // "state_local": attitude local, position integrated NED
  double* ds_dt_local = nullptr;   // "ds_dt_local"
  int32_t NAppended = {};
  int32_t* AppendedIndex = nullptr;  // indices 12 .. 11 + NAppended
  int32_t Index[kRigidStates] = {};  // 0 .. 11

  int32_t Status = {};  // code of the flight-status check

  // -------------------------------------------------------- gravity
  VECTOR3 DownEcef;   // local down unit vector, ECEF axes
  VECTOR3 DownBody;   // the same in body axes
  VECTOR3 GravEcef;   // gravity [m/s^2], ECEF axes
  VECTOR3 GravBody;   // gravity [m/s^2], body axes
  double Gravity = {};  // its magnitude [m/s^2]

  // ---------------------------------------------------------- ground
  int32_t GroundValid = {};
  VECTOR3 GroundPointCopy;  // [m]
  VECTOR3 GroundPoint;      // ECEF [m]
  VECTOR3 GroundNormal;     // ECEF, up

  // --------------------------------------------------------- frames
  VECTOR3 PosEcef;          // X, Y, Z [m]
  MATRIX3 EcefToBodyM;      // ECEF -> body (from the state's Euler angles)
  MATRIX3 BodyToLocalM;     // body -> NED
  MATRIX3 EcefToLocalM;     // ECEF -> NED
  VECTOR3 EulerEcef;        // phiE, thetaE, psiE [rad] (copy of the state)
  VECTOR3 SinEcef;          // their sines and cosines
  VECTOR3 CosEcef;
  VECTOR3 EulerLocal;       // phi, theta, psi [rad] relative to NED
  int32_t LocalAttitudeFresh = 1;  // 1 when the last unpack formed the local attitude

  // ------------------------------------------------------- velocities
  VECTOR3 OmegaEcef;        // angular velocity, ECEF axes [rad/s]
  VECTOR3 Omega;            // p, q, r [rad/s]
  VECTOR3 OmegaLocal;       // angular velocity, NED axes [rad/s]
  VECTOR3 Vel;              // u, v, w [m/s]
  double VelMag = {};       // |(u, v, w)| [m/s]
  VECTOR3 VelEcef;          // [m/s]
  VECTOR3 VelLocal;         // V_N, V_E, V_D [m/s]
  VECTOR3 Wind;             // wind, NED axes [m/s] (set by the model)
  VECTOR3 VelAir;           // u_a, v_a, w_a: air-relative velocity, body axes [m/s]

  // ---------------------------------------------------- accelerations
  double BodyAcc[6] = {};   // u', v', w', p', q', r' from the equations of motion
  VECTOR3 AccLin;           // u', v', w' [m/s^2]
  VECTOR3 AccAng;           // p', q', r' [rad/s^2]
  VECTOR3 AccEcef;          // acceleration of the reference point, ECEF axes
  VECTOR3 AngAccEcef;       // angular acceleration, ECEF axes

  // Inertial terms of the last InertialTerms [N], [N m].
  VECTOR3 FromMomentum;       // A = omega x m V
  VECTOR3 FromMomentum2;      // B = r_cg x A
  VECTOR3 FromAngMomentum;    // C = omega x (omega x S)
  VECTOR3 FromAngMomentum2;   // D = omega x (J omega)
  // Failed solutions of the equations of motion (singular mass matrix) since
  // NumericCheck last looked: each is a numerical failure of the model.
  int32_t SolveFailures = {};

  // -------------------------------------------------- heights and eye
  double HeightAGL = {};       // height above ground [m]
  double TerrainHeight = {};   // ground height above the ellipsoid [m]
  VECTOR3 LoadFactor;          // at the pilot's eye, body axes [g]
  VECTOR3 EyeBody;             // pilot's eye, body axes [m] (from GEOM_MASS)
  VECTOR3 EyeEcef;             // [m]
  VECTOR3 EyeGeodetic;         // latitude, longitude [rad], height [m]

  double Altitude = {};   // height of the reference point above the ellipsoid [m]
  double Latitude = {};   // [rad]
  double Longitude = {};  // [rad]

  // ---------------------------------------------------------- air data
  double SoundSpeed = {};      // at the aircraft [m/s] (from the buffer)
  double AirDensity = {};      // at the aircraft [kg/m^3] (from the buffer)

  double HeadingDeg = {};      // [deg, 0..360]
  double TAS = {};             // |V_air| [m/s]
  double Phi = {};             // local attitude [rad] (copies)
  double Theta = {};
  double Psi = {};
  double Alpha = {};           // angle of attack [rad]
  double Beta = {};            // sideslip [rad]
  double AlphaDot = {};        // [rad/s]
  double GammaDeg = {};        // path angle [deg]
  double GroundSpeed = {};     // |V_NED| [m/s]
  double VerticalSpeed = {};   // -V_D, up positive [m/s]
  double HorizSpeed = {};      // sqrt(V_N^2 + V_E^2) [m/s]
  double TrackDeg = {};        // [deg, 0..360]
  double Mach = {};
  double BallDeg = {};         // ball angle [deg]
  double DynPressure = {};     // [Pa]

  int32_t OnGround = {};
  // The wheels touched the ground at the end of a substep of this pass
  // (cleared when a pass begins): a touch and a rebound within one pass
  // count, where the flag of the pass's end would miss them.
  int32_t GroundContact = {};
  // Vertical speed at the last arrival on the ground [m/s, up positive]:
  // that of the state the substep of the first contact started from,
  // before the gear took any of it.
  double ArrivalVerticalSpeed = {};

  // Clears the derived quantities, creates the arrays for 12 states and
  // applies Defaults.
  STATE();
  // Releases the four arrays (each announced on the error stream).
  virtual ~STATE();
  STATE(const STATE&) = delete;
  STATE& operator=(const STATE&) = delete;

  // Zeroes the arrays; substeps, index table, step limits, status start
  // time, freezing time, dt and g0 to their defaults.
  void Defaults();
  // Appends n states (indices 12 .. 11 + n) and re-creates the arrays
  // (zero-filled; earlier contents are dropped). Called while the model is
  // built, never on the derivative path.
  void AddStates(int n);

  // Position, attitude, gravity type, start airspeed, freezing time and
  // ground plane from the start values; times and step counter 0. The state
  // vector itself is written by the trim.
  void Init(const STATE_START& start);
  // The same from the executive's buffer, which is kept for later reads.
  void Init(ACF_BUFFER* buffer);

  void ResetTime();
  // dt limited to [0.001, 0.1] s; step counter + 1; substep dt / substeps;
  // no ground contact yet in the pass.
  void BeginStep();
  // Model time += substep.
  void AdvanceTime();
  // Hold: the time stands; otherwise model time := pass-end time + dt.
  void EndStep();

  // Every derived quantity from the state array s (12 rigid states first).
  void Unpack(const double* s);
  // The part of Unpack one evaluation of the loads and the equations of
  // motion uses: velocities and rates, geodetic position and height above
  // the ground, frames and local attitude, gravity in body axes and the
  // air-relative velocity. The rest (heading, load factor, ECEF
  // accelerations and rates, Mach number, sideslip, the local state copy)
  // keeps the values of the last Unpack. Without angles neither the local
  // attitude (EulerLocal, Phi, Theta, Psi) nor the latitude and longitude
  // angles are formed (nothing of the loads reads them: the frames and the
  // gravity take the sines and cosines of the position), and the next
  // Kinematics leaves the local Euler rates of ds_dt_local as they are.
  // A position or attitude bit for bit equal to the last one's takes its
  // frames (and its geodetic position and local attitude) from it.
  void UnpackLoads(const double* s, bool angles = true);
  // Unpack of the state, then eye position, speeds, flow angles, ball
  // angle, dynamic pressure and the local position integration.
  void Update();
  // Update in two halves for the substeps of a pass, whose outputs the
  // pass's last Update replaces: UpdateSubstep unpacks the state and moves
  // the lagged ball angle (all a substep needs); FinishUpdate, at the same
  // state, moves the ball again and forms the other outputs. The two give
  // what two Updates of that state give.
  void UpdateSubstep();
  void FinishUpdate();
  // What a substep before the pass's last one needs instead of
  // UpdateSubstep, whose other outputs the last substep replaces: the
  // loads' unpack of the state (UnpackLoads), the load factor and the ball.
  void UpdateInnerSubstep(bool angles);
  // Writes the rigid-body derivatives into d (accelerations, ECEF velocity,
  // Euler rates) and the local derivatives into ds_dt_local.
  void Kinematics(double* d);

  // The inertial terms A, B, C, D of the unpacked state for the masses of gm.
  void InertialTerms(const GEOM_MASS& gm);
  // -A - C and -B - D: what the inertial terms add to the force and moment sums.
  VECTOR3 InertialForce() const;
  VECTOR3 InertialMoment() const;
  // Equations of motion of the unpacked state: builds the mass matrix with
  // the aerodynamic rate derivatives (12 values or null), solves it (on a
  // copy) for the accelerations under loads (X, Y, Z, L, M, N about the
  // reference point, body axes), then Kinematics(d). Returns 0, or the
  // solver's failure for a singular mass matrix: the accelerations are then
  // 0 and SolveFailures counts it.
  int SolveMotion(GEOM_MASS& gm, const double* rate_derivatives, const double loads[6], double* d);

  // Number of NaN states, plus the failed solutions of the equations of
  // motion since the last check (cleared here); sets the status code when
  // there are any. Defined with the flight-status checks.
  int NumericCheck();
  // Flight-status check of a pass with the angle-of-attack limit flag.
  // Defined with the flight-status checks.
  int CheckFlight(int alpha_limit_flag);

  // ----------------------------------------------- frame conversions
  VECTOR3 EcefToBody(const VECTOR3& x) const;
  VECTOR3 EcefToBody(double x, double y, double z) const;
  VECTOR3 BodyToEcef(const VECTOR3& x) const;
  VECTOR3 BodyToEcef(double x, double y, double z) const;
  // ECEF position of a point given in body axes relative to the reference point.
  VECTOR3 BodyPointToEcef(const VECTOR3& x) const;
  VECTOR3 BodyPointToEcef(double x, double y, double z) const;
  VECTOR3 EcefToLocal(const VECTOR3& x) const;
  VECTOR3 EcefToLocal(double x, double y, double z) const;
  VECTOR3 LocalToEcef(const VECTOR3& x) const;
  VECTOR3 LocalToEcef(double x, double y, double z) const;
  VECTOR3 BodyToLocal(const VECTOR3& x) const;
  VECTOR3 BodyToLocal(double x, double y, double z) const;
  VECTOR3 LocalToBody(const VECTOR3& x) const;
  VECTOR3 LocalToBody(double x, double y, double z) const;
  // Attitude (phi, theta, psi) relative to the ECEF axes -> relative to NED
  // at the current latitude and longitude, wrapped into (-pi, pi]; and back.
  VECTOR3 LocalAttitude(const VECTOR3& earth_axes) const;
  // The local attitude of a body-to-local matrix, wrapped likewise.
  static VECTOR3 LocalAttitudeOf(const MATRIX3& body_to_local);
  // The same with the sines and cosines of its roll and pitch, formed from
  // the matrix (see euler_from_dcm).
  static VECTOR3 LocalAttitudeOf(const MATRIX3& body_to_local, ROLL_PITCH_TRIG& trig);
  VECTOR3 EarthAxesAttitude(const VECTOR3& local) const;
  double HeightAboveGround() const;

 private:
  // The frames of the last unpack, each kept with the exact bits of the
  // position or attitude it came from: an unpack at the same position (every
  // evaluation of the trim, most of the linearisation's) or the same
  // attitude takes them again instead of recomputing them, with the same
  // numbers. The geodetic angles and the local attitude are kept only once
  // an unpack with angles has formed them.
  struct POSITION_FRAME {
    uint64_t key[3] = {};
    int32_t valid = 0;
    int32_t angles = 0;    // 1 when geodetic.x and .y hold latitude and longitude
    VECTOR3 geodetic;      // latitude, longitude [rad], height [m]
    LATLON_TRIG trig;
    MATRIX3 ecef_to_local;
    VECTOR3 down;          // local down unit vector, ECEF axes
  };
  struct ATTITUDE_FRAME {
    uint64_t key[3] = {};
    int32_t valid = 0;
    VECTOR3 sin, cos;      // of phiE, thetaE, psiE
    MATRIX3 ecef_to_body;
  };
  // Body -> local of a position and an attitude frame that both held, and
  // the local attitude formed from it with the sines and cosines of its roll
  // and pitch, which the local Euler rates take.
  struct LOCAL_FRAME {
    int32_t valid = 0;
    int32_t angles = 0;
    MATRIX3 body_to_local;
    VECTOR3 euler;
    ROLL_PITCH_TRIG trig;
  };
  POSITION_FRAME position_frame_;
  ATTITUDE_FRAME attitude_frame_;
  LOCAL_FRAME local_frame_;

  // The geodetic position (with its angles when asked for), the frames and
  // the local down direction of PosEcef and EulerEcef, from the kept ones
  // where the bits match.
  void PositionFrames(bool angles);
  // The ball angle's lag step from the present load factor.
  void FilterBall();
  // Speed, accelerations and the load factor at the pilot's eye of the
  // unpacked state and the last accelerations; returns the acceleration of
  // the reference point (body axes).
  VECTOR3 EyeLoadFactor();
  // Eye position, speeds, flow angles, dynamic pressure and the local
  // position integration of the unpacked state.
  void UpdateOutputs();
  void ReleaseArrays();
  void CreateArrays();
  // Air data from the buffer when one is bound.
  void ReadAir();
};
