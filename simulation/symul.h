// SYMUL: the six-degree-of-freedom aircraft model. The executive (ACF)
// creates it on INITIALIZE and deletes it on IDLE, STOP, a crash or a failed
// initialisation. It owns the state vector (STATE) and the parts - wind and
// atmosphere (ENVIRONMENT), engines' thrust (THRUST), air-data indicators,
// masses and geometry (GEOM_MASS), aerodynamics, controls and landing gear -
// and the surface actuators, binds them to the executive's buffer,
// initialises and settles the aircraft, advances it by one frame per pass
// (three Runge-Kutta-Gill substeps) and writes its results into the buffer.
//
// Units: SI; angles in radians inside, deflections in degrees; positions
// ECEF (WGS-84), attitude as Euler angles to the ECEF axes (see state.h).
// Nothing on the per-pass path allocates.
#pragma once

#include <cstdint>
#include <vector>

#include "simulation/acf.h"
#include "simulation/integration.h"
#include "simulation/power_records.h"
#include "simulation/trim_acceptance.h"

struct ACF_BUFFER;
struct ACF_START;
class STATE;
class ENVIRONMENT;
class THRUST;
class INDICATORS;
class GEOM_MASS;
class AERODYNAMICS;
class CONTROLS;
class LANDING_GEAR;
class ACTUATOR;
class SAS_CHANNEL;
class PILOT_PAR;
class PILOT_MODEL;
class LQR_CONTROL;

class SYMUL : public ACF_MODEL {
 public:
  enum { AXIS_ELEVATOR = 0, AXIS_AILERON = 1, AXIS_RUDDER = 2, AXIS_COUNT = 3 };
  enum TRIM_MODE { TRIM_DONE = 0, TRIM_APPLIED = 1, TRIM_RUNNING = 2 };
  // The six unknowns of the trim, as indices of its Newton vector.
  enum TRIM_UNKNOWN {
    TRIM_X_THRUST = 0,    // thrust [N]; the pitch angle [deg] in an unpowered trim
    TRIM_X_ELEVATOR = 1,  // [deg]
    TRIM_X_AILERON = 2,   // [deg]
    TRIM_X_RUDDER = 3,    // [deg]
    TRIM_X_BETA_OR_TURN = 4,  // sideslip [deg] with wings level, turn rate [rad/s] banked
    TRIM_X_ALPHA = 5,     // angle of attack [deg]
    TRIM_X_COUNT = 6
  };
  static constexpr int kRigidStates = 12;
  static constexpr int kHistoryLength = 20;
  static constexpr int kPassesPerPoint = 5;
  static constexpr int kGroundSettlingSteps = 1000;
  static constexpr double kGroundSettlingStep_s = 0.02;
  static constexpr double kLowHeight_m = 20.0;

  ACF_START* Start = nullptr;      // converted start values inside the buffer
  double dTrimThrust = 0.0;        // [N]
  int32_t iTrimMode = TRIM_DONE;
  int32_t iForceDiag = 0;          // NaN dump counter of the force sums
  int32_t iCollCounter = 0;        // collision-point scan counter
  int32_t iPassesPerPoint = kPassesPerPoint;
  int32_t iLqrRefSet = 0;          // the regulator has its reference state
  int32_t iLqrReady = 0;           // the regulator's gain tables are available
  int32_t iGroundWarned = 0;       // the ground-point warning was written
  // 1 while the state array is unpacked (STATE::Unpack) as it stands: an
  // evaluation at an equal state then takes the unpacked values.
  int32_t iStateUnpacked = 0;
  // 1 while a flight pass integrates: nothing reads the local Euler rates
  // (STATE::ds_dt_local) of its evaluations, which form the local attitude
  // only for the control laws that use it.
  int32_t iFlightPass = 0;
  double TrimState[kRigidStates] = {};  // rigid-body states after the initialisation
  double dTrimTheta = 0.0;         // [rad], local axes
  double dTrimPhi = 0.0;
  // Deflections [deg] held when the regulator took its reference state: the
  // regulator's law commands its deviations about them.
  double dLqrRefDeflection[AXIS_COUNT] = {};

  STATE* State = nullptr;
  ENVIRONMENT* Envr = nullptr;
  THRUST* Thrust = nullptr;
  INDICATORS* Indts = nullptr;
  GEOM_MASS* GeoMas = nullptr;
  AERODYNAMICS* Aero = nullptr;
  CONTROLS* Ctrl = nullptr;
  LANDING_GEAR* Gear = nullptr;
  LQR_CONTROL* Lqr = nullptr;      // not owned
  ACF_BUFFER* Buffer = nullptr;

  double dForces[6] = {};          // X, Y, Z [N], L, M, N [N m] of the last evaluation
  int64_t nDerivatives = 0;        // evaluations of the right-hand side so far
  VECTOR3 AeroForceUsed;           // loads of the last evaluation, for the diagnostics
  double dTrimAltitude = 0.0;      // trim altitude above ground [m]

  // Control channels per axis (AXIS_*), all created with the model, their
  // states appended to the state vector from index 12: actuators
  // ("Actuator_e", "Actuator_a", "Actuator_r": 12, 13, 14), always on from
  // the first substep; stability augmentation ("SAS_e" proportional on q,
  // no state; "SAS_a" lag on p: 15; "SAS_r" proportional plus lag on r: 16);
  // pilot models holding theta, phi and v ("Pilot_e" 17-21, "Pilot_a"
  // 22-26, "Pilot_r" 27-31) with their parameter records.
  enum { CHANNEL_PILOT = 0, CHANNEL_SAS = 3, CHANNEL_ACTUATOR = 6, CHANNEL_COUNT = 9 };
  static constexpr int kChannelStates = 20;
  int32_t iChannelExists[CHANNEL_COUNT] = {};
  PILOT_PAR* PilotPar[AXIS_COUNT] = {};
  PILOT_MODEL* Pilot[AXIS_COUNT] = {};
  SAS_CHANNEL* Sas[AXIS_COUNT] = {};
  ACTUATOR* Actuator[AXIS_COUNT] = {};
  // Commanded deflections [deg] of the last evaluation of the control laws:
  // the pass's base deflection (the pilot's through the gearing in CONTROLS,
  // which the laws never change, or the regulator's law at the evaluated
  // state about the deflections of its reference) with the pilot and augmentation terms added once. The output
  // reports them; the aerodynamics takes them on an axis whose actuator is
  // off, the actuator's surface otherwise.
  double dCommand[AXIS_COUNT] = {};
  double dSasRange[AXIS_COUNT] = {};  // augmentation authority [percent]
  int32_t iLqrReportStep = -1;     // pass of the last failed-regulator report

  // Engine law of the linearisation: while on, every force evaluation gives
  // each engine the thrust of its held spool speed at the evaluated flight
  // condition, T = T0 * table(condition) / table(reference), as the engine
  // set does from pass to pass at a steady throttle. Off in flight, where
  // the engine set itself updates the thrust once per pass.
  struct THRUST_LAW {
    int32_t iOn = 0;
    int32_t iNEng = 0;
    double dThrust0[kMaxEngines] = {};  // thrust at the reference [N]
    double dTable0[kMaxEngines] = {};   // table thrust at the reference [N]
  };
  THRUST_LAW ThrustLaw;
  // Takes the present thrust and flight condition as the law's reference
  // and switches it on (nothing happens without a power unit or table).
  void ThrustLawBegin();
  // Puts the reference thrust back and switches the law off.
  void ThrustLawEnd();

  // State history, newest first.
  double HistTime[kHistoryLength] = {};
  double HistState[kRigidStates][kHistoryLength] = {};

  explicit SYMUL(ACF_BUFFER& buffer);
  ~SYMUL() override;
  SYMUL(const SYMUL&) = delete;
  SYMUL& operator=(const SYMUL&) = delete;

  // ACF_MODEL
  int32_t Init(ACF_BUFFER& buffer) override;
  void ResetTime() override;
  int32_t ReadBuffer(ACF_BUFFER& buffer) override { return READ_BUFFER(buffer); }
  void Step(int32_t phase) override;
  void WriteBuffer(ACF_BUFFER& buffer) override;

  // Per-pass read of the buffer: frame step and ground plane; -1 when the
  // terrain is not consistent with the start position.
  int32_t READ_BUFFER(ACF_BUFFER& buffer);
  int32_t InitialValues();
  void PreStep();
  void UpdateOutputs();
  void History(double time, const double* state);
  void FinishStep();
  // Update, outputs and flight-status check without integration.
  void Refresh();
  // State, thrust and initial values again, without the buffer read.
  int32_t Reinit();
  // Number of NaN values among n.
  static int CountNaN(const double* values, int n);
  // The n x n matrix times factor into the model's matrix store (n up to
  // the number of states); false when it does not fit.
  bool ScaleMatrix(const double* matrix, int n, double factor);
  // Adds value to every sample of one row of the state history.
  void HistoryAdd(int row, double value);
  // The model's matrix store (n x n, row-major): the last implicit step's
  // Jacobian or the last scaled matrix.
  const std::vector<double>& MatrixStore() const { return jacobian_; }

  // Right-hand side of the model: d = ds/dt at s (n states) and model time t [s].
  void Derivatives(double* d, const double* s, int n, double t);
  // Force and moment sums (X, Y, Z, L, M, N) at s.
  void ForcesMoments(const double* s, double* out, double t);

  // One substep of the whole state.
  void Integrate(double t, double h, int n);
  void RungeKuttaGill(const double* y, double* d, double* out, int n, double h, double t);
  int ImplicitStep(const double* y, double* f, double* out, int n, double h, double t);
  void RungeKutta3(const double* y, double* d, double* out, int n, double h, double t);

  // Initial state: the trim of the start condition (written into s, zero
  // derivatives into d).
  void Equilibrium(double* s, double* d);
  // Trim state from the six unknowns (thrust [N] or pitch [deg], elevator,
  // aileron, rudder [deg], sideslip [deg] or turn rate [rad/s], angle of
  // attack [deg]); the deflections are stored into the controls as they are.
  void SetEquilibrium(const double* x);
  // The six force and moment sums at the trim state of x (scaled by 0.1 m
  // while the trim runs): those ForcesMoments gives at that state.
  void TrimResiduals(const double* x, double* residuals);
  // The state (state order, NStates values) of the last trim evaluation.
  const double* TrimEvaluationState() const { return trim_state_.data(); }
  // Closed-form first guess of the unknowns.
  void SimpleSolution(double* x);
  // What every trim of the start condition must respect: the angle-of-attack
  // range of the lift, drag and pitching-moment tables, the control travels
  // and the asked path angle, roll angle and airspeed.
  TRIM_LIMITS TrimLimits() const;
  // The attempt at the unknowns x of the last evaluation of the residuals
  // (the trim state of x), with the solver's result and the residual sum.
  TRIM_ATTEMPT TrimAttempt(const double* x, int solver_failed, double residual_sum) const;
  // Thrust [N] the engines give at full throttle at the start condition
  // (0 without a power unit or thrust characteristic).
  double EngineThrustAvailable() const;
  // Damped Newton iteration with a central-difference Jacobian: 0 converged
  // (or no further decrease), 1 failed.
  int Newton(double* x, int n, double relaxation);
  // 1: while a trim runs (Equilibrium, Newton), an evaluation of the
  // residuals at the unknowns of the evaluation just before takes its
  // residuals, and one at an unchanged state (a thrust or deflection
  // perturbed alone) takes its unpacked state instead of unpacking again.
  // 0 evaluates everything afresh; the results are the same bit for bit.
  int32_t iTrimReuse = 1;

  // Control channels: built with the model, reset after the initial values
  // and trim, switched at the start of every substep; ControlLaws writes the
  // channel derivatives into d and the commanded deflections into dCommand
  // at every evaluation of the right-hand side (state s, model time t) and
  // depends on nothing but s, t and the pass's settings, so any number of
  // evaluations at one state gives the same result.
  void CreateChannels();
  void ResetChannels();
  void SwitchChannels();
  void ControlLaws(double* d, const double* s, double t = 0.0);
  void DeleteChannels();
  // The deflections of the regulator's reference: the present ones.
  void LqrReferenceDeflections();
  // Command [rad] of one axis at s from its base deflection [deg]: the pilot
  // correction and the limited augmentation increment of the channels that
  // are on.
  double AxisCommand(int axis, double base_deg, const double* s) const;
  // The control laws of this evaluation read the local attitude (a pilot
  // model or the regulator is on).
  bool LawsUseAttitude() const;
  // One past the last state a step can move: the rigid-body states and the
  // states of the channels that are on. The states of a channel that is off
  // have zero derivatives, so a step leaves them as they are.
  int MovingStates() const;

  // |alpha| beyond the aircraft's maximum angle of attack.
  int AlphaLimitFlag() const;

  // Linear models of the trimmed aircraft by central differences (step
  // 1e-6) into the buffer's linearisation block: the open-loop eight-state
  // model u, v, w, p, q, r, theta, phi with its control matrix (per degree)
  // and reference values, and the closed-loop model with the channel states
  // (28 states). The model's state is left exactly as it was found.
  void Linearize();
  void LinearizeClosedLoop();
  // The open-loop model of u, v, w, p, q, r, theta, phi in descriptor form
  // E x' = K x: K from central differences of the six force and moment sums
  // (theta and phi through the local Euler angles, their gravity terms
  // added from the weight) with the Euler-angle kinematics in rows 6, 7; E
  // the 6 x 6 mass matrix with 1 for theta and phi. Writes dK, dE, the trim
  // state, the reference values and n/alpha.
  void LinearizeDescriptor();

 private:
  void ComputeParts(const double* s);
  // Force and moment sums of the unpacked state s.
  void LoadSums(const double* s, double* out);
  // LoadSums with the surfaces at the deflections as they stand (no
  // control laws): the loads of ForcesMoments and of the trim.
  void StandingLoadSums(const double* s, double* out);
  void ForceDiagnostics(const VECTOR3& gear_moment);
  void ApplyDeflections(const double* s);
  // The engine law's thrust at the unpacked state.
  void ApplyThrustLaw();
  void GroundSettling();

  INTEGRATION_WORK work_;
  std::vector<double> new_state_;
  std::vector<double> trim_state_;  // state order; trim uses the rigid part
  // The trim's last attitude (local angles -> ECEF angles), position
  // (geodetic -> ECEF) and body velocity and rates with their inputs: most
  // trim states share them, so they are reused while the inputs are the
  // same.
  struct TRIM_FRAMES {
    bool bAttitude = false, bPosition = false, bBody = false;
    double dLocal[5] = {};     // roll, pitch, heading, latitude, longitude
    double dEarth[3] = {};
    double dGeodetic[3] = {};  // latitude, longitude, altitude
    double dPosition[3] = {};
    double dBodyKey[6] = {};   // airspeed, alpha, beta, turn rate, pitch, roll
    double dBody[6] = {};      // u, v, w, p, q, r
    // Sine and cosine of the last value of each angle of the body terms.
    enum { ALPHA = 0, BETA, THETA, PHI, ANGLES };
    struct TRIG {
      bool bSet = false;
      double dAngle = 0.0, dSin = 0.0, dCos = 0.0;
    };
    TRIG Angle[ANGLES];
    // The entry of one angle, formed again when the angle changed.
    const TRIG& Trig(int which, double angle);
  };
  TRIM_FRAMES trim_frames_;
  // What the trim's evaluations may reuse while a trim runs (open > 0):
  // the unknowns and residuals of the last evaluation and the rigid-body
  // state the model's STATE was last unpacked at. Nothing but the trim's
  // evaluations touches the model while it is open.
  struct TRIM_REUSE {
    int iOpen = 0;
    bool bResiduals = false, bUnpacked = false;
    double dX[TRIM_X_COUNT] = {};
    double dResiduals[6] = {};
    double dState[kRigidStates] = {};
    void Forget() { bResiduals = bUnpacked = false; }
  };
  TRIM_REUSE trim_reuse_;
  // Opens the reuse for its lifetime (nested scopes share it).
  class TRIM_REUSE_SCOPE;
  std::vector<double> jacobian_;
};

// The factory of the real model (SYMUL) and engine set (POWER).
class SYMUL_FACTORY : public ACF_MODEL_FACTORY {
 public:
  ACF_MODEL* CreateModel(ACF_BUFFER& buffer) override;
  ACF_ENGINES* CreateEngines() override;
};
