// Landing gear and ground contact. LANDING_GEAR computes the loads of the
// wheels on the ground: a progressive spring and a one-sided (rebound)
// damper along the ground normal, rolling drag and brakes along the wheel,
// side friction across it, all reduced by the runway state, and at
// standstill a holding force that keeps the aircraft from creeping.
//
// Units: metres, seconds, newtons. Wheel positions, velocities, forces and
// moments are in body axes about the body reference point; the ground plane
// and wheel positions on it are in Earth-fixed axes (ECEF in the model).
// The aircraft model reads the wheels once (Read), updates brakes, runway
// state and gear-down flag once per pass (Update), and in every force
// evaluation fills a GEAR_INPUT and calls Contact then Compute; the result
// is TotalForce and TotalMoment. Contact and Compute allocate nothing and
// print nothing.
#pragma once

#include <cstdint>

#include "foundation/memfun.h"
#include "foundation/vector3.h"

struct AIRPLANE_DATA;
struct ACF_BUFFER;

// What one force evaluation reads from the state and the other parts.
struct GEAR_INPUT {
  double dTime = 0.0;             // model time [s]
  double dHeightAboveGround = 0.0;  // height of the reference point [m]
  VECTOR3 Position;               // Earth-fixed position of the reference point [m]
  MATRIX3 EarthToBody;            // rotation Earth-fixed -> body axes
  VECTOR3 GroundNormal;           // Earth-fixed normal of the ground plane, pointing up (any length)
  double dGroundOffset = 0.0;     // d of the plane n.p + d = 0 for the unit normal n [m]
  VECTOR3 Velocity;               // u, v, w [m/s], body axes
  VECTOR3 Rates;                  // p, q, r [rad/s], body axes
  VECTOR3 OtherForces;            // sum of all other forces on the aircraft [N], body axes
  double dThrust = 0.0;           // total thrust [N]

  // Ground plane through point with the given upward normal: stores the
  // normal and the offset d = -(point . n) for the unit normal n.
  void SetGround(const VECTOR3& point, const VECTOR3& normal);
};

class LANDING_GEAR : public MEMFUN {
 public:
  enum { RCR_DRY = 0, RCR_WET = 1, RCR_ICE = 2 };

  // Per-wheel arrays (iNWheels elements each).
  VECTOR3* Wheel_WGS = nullptr;   // wheel position, Earth-fixed
  double* dStiff = nullptr;       // spring stiffness
  double* dDamp = nullptr;        // damper coefficient
  int32_t* iControl = nullptr;    // WHEEL_DATA type: fixed, free, controlled
  int32_t* iBreak = nullptr;      // brake flag of the data (carried)
  int32_t iRCR = RCR_DRY;         // runway state
  double* dFrictLong = nullptr;   // friction coefficients of the data
  double* dFrictLater = nullptr;
  double* dRunDrag = nullptr;     // rolling drag [N]
  double* dFrictLongRcr = nullptr;   // coefficients for the runway state
  double* dFrictLaterRcr = nullptr;
  double* dCBreak = nullptr;      // maximum brake force [N]
  double* dWspHam = nullptr;      // brake application 0..1
  VECTOR3* WheelVel = nullptr;    // velocity of the wheel (contact) point, body axes
  VECTOR3* WheelNorm = nullptr;   // unit ground normal, Earth-fixed
  double* dHwzRob = nullptr;      // raw height above the ground plane [m]
  VECTOR3* ForcesStat = nullptr;  // standstill holding force and moment
  VECTOR3* MomentStat = nullptr;
  VECTOR3* HoldLimit = nullptr;   // largest creep-term slope per body axis [N s/m] (SetHoldBound)
  VECTOR3* Forces = nullptr;      // wheel force and moment, body axes
  VECTOR3* Moments = nullptr;
  double dSteerSin = 0.0;         // nose-wheel steering (none applied)
  double dSteerCos = 1.0;
  int32_t iFreeWheel = 0;         // non-zero: free wheels keep their lateral coefficient
  int32_t iNWheels = 0;
  double* dHwz = nullptr;         // filtered height above ground [m]; negative = penetration
  VECTOR3* Wheel_BC = nullptr;    // wheel position, body axes
  VECTOR3 TotalForce;             // body axes [N]
  VECTOR3 TotalMoment;            // body axes [N m]
  int32_t iGearDown = 0;

  LANDING_GEAR();
  virtual ~LANDING_GEAR();
  LANDING_GEAR(const LANDING_GEAR&) = delete;
  LANDING_GEAR& operator=(const LANDING_GEAR&) = delete;

  // Takes the wheels of the aircraft ("iNWheels %d" on the error stream);
  // a count below 1 gives no wheels. A second read replaces the first.
  // Returns 0.
  int Read(const AIRPLANE_DATA& airplane);
  // The same with the buffer's aircraft; -1 when the buffer names none.
  int Read(const ACF_BUFFER& buffer);
  // Once per pass: brakes of the main wheels (wheel 1 left, wheel 2 right,
  // each 0..1; wheel 0 never brakes), runway state (clamped to DRY..ICE),
  // gear-down flag from the gear lever (down above 0.7); steering reset.
  void Update(double left_brake, double right_brake, int runway_state, double gear_lever);
  // The same from the buffer's wheel brakes, runway state and gear lever.
  void Update(const ACF_BUFFER& buffer);
  // Once per pass, before the evaluations: bounds the creep term of the
  // standstill hold so that it cannot overshoot in an integration step h
  // [s]. For each wheel and body axis the term's slope (force per wheel
  // speed) is kept at or below 1 / (3 n k h), k being the speed the wheel
  // point gains along that axis per newton-second of impulse there (from
  // the mass [kg], the c.g. [m] and the inertia tensor about the body-axis
  // origin [kg m^2]) and n the wheel count: all holds together then take
  // out at most the whole creep speed within one step, never more, so the
  // aircraft settles instead of chattering. Until called (or with no mass
  // or no step) the term is unbounded. The bound is formed by the first
  // hold that needs it (HoldLimit), so a pass in the air pays nothing.
  void SetHoldBound(double mass, const VECTOR3& cg, const MATRIX3& inertia, double step);
  // True when no wheel can touch the ground: the reference point is higher
  // above the ground plane than the farthest wheel is from it (dReach) plus
  // kClearance_m. The loads are then zero (TotalForce, TotalMoment and the
  // per-wheel loads cleared) and the wheel heights are not formed: Contact
  // and Compute are not needed, and the next Contact takes the heights
  // without the rate limit.
  bool ClearOfGround(const GEAR_INPUT& in);
  // Wheel heights above the ground plane, filtered.
  void Contact(const GEAR_INPUT& in);
  // Wheel loads, then the standstill hold; result in TotalForce/TotalMoment.
  // At standstill the braked wheels whose brakes keep the thrust hold their
  // shares of the other forces, and the nose wheel (wheel 0, no brake)
  // holds its share with them: an aircraft held by its brakes stands still.
  void Compute(const GEAR_INPUT& in);

  // Constants of the laws.
  static constexpr double kHighAbove_m = 3.0;       // above it heights count as positive
  static constexpr double kMaxPenetration_m = 0.75;
  static constexpr double kFilterStart_s = 10.0;    // rate limit from this model time on
  static constexpr double kMaxHeightJump_m = 10.0;  // per evaluation
  static constexpr double kHoldSpeed_m_s = 0.2;     // standstill hold at or below
  static constexpr double kHoldGain_N = 10000.0;
  static constexpr double kClearance_m = 1.0;       // margin of ClearOfGround

  // What the hold bound is formed from (SetHoldBound); 1 while not formed.
  double dHoldMass = 0.0;
  VECTOR3 HoldCg;
  MATRIX3 HoldInertia;
  double dHoldStep = 0.0;
  int32_t iHoldBoundStale = 0;

  double dReach = 0.0;         // largest distance of a wheel from the reference point [m]
  int32_t iHeightsStale = 0;   // 1 while the heights were not formed (clear of the ground)

 private:
  void Release();
  void WheelLoads(const GEAR_INPUT& in);
  void StandstillHold(const GEAR_INPUT& in);
  void FormHoldBound();
  // Whether the wheel's own brake keeps the thrust [N] (the break-away rule).
  bool Holds(int wheel, double thrust) const;
};
