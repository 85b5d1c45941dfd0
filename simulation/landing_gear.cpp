// Landing gear: wheel heights over the ground plane, spring, damper,
// friction, brakes and the standstill hold.
#include "simulation/landing_gear.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "aircraft_data/tarn_data.h"
#include "foundation/linear_solvers.h"
#include "foundation/scalar_helpers.h"
#include "simulation/acf_buffer.h"

namespace {

// Spring and damper shaping.
constexpr double kSpringSoftness_m = 0.15;   // g = h / (0.15 - h) * |h|
constexpr double kSpringCubic = 15.0;        // l = k g (15 g^2 + 1)
constexpr double kDamperSoftness_m_s = 0.01;
constexpr double kDamperGain = 1.5;
// Friction and brakes.
constexpr double kBrakeGain = 1.5;
constexpr double kBrakeSpeedGain = 2.5;      // brake factor 2.5 - 1.5 u'
constexpr double kRollingDragGain = 25.0;
constexpr double kLongFadeSpeed_m_s = 20.0;
constexpr double kLatFadeSpeed_m_s = 5.0;
constexpr double kFreeWheelYawRate_rad_s = 0.02;
constexpr double kFreeWheelGain = 3.0;
constexpr double kSlipSoftness_m_s = 0.75;   // sigma(x) = x / (x + 0.75)
constexpr double kHoldSoftness_m_s = 0.01;

// x / (x + c) for x >= 0, x / (c - x) below: a smooth sign of magnitude < 1.
double soft_sign(double x, double c) { return x >= 0.0 ? x / (x + c) : x / (c - x); }

VECTOR3 add(const VECTOR3& a, const VECTOR3& b) { return VECTOR3::Add(a, b); }

// Slope of a creep term that nothing bounds.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Inverse of a symmetric positive-definite 3x3 matrix; false (inverse
// untouched) when it is not invertible.
bool invert3(const MATRIX3& a, MATRIX3& inverse) {
  const double* m = a.m;
  const double det = det3({m[0], m[3], m[6]}, {m[1], m[4], m[7]}, {m[2], m[5], m[8]});
  if (!(det > 0.0) || !std::isfinite(det)) return false;
  inverse = MATRIX3::Inverse(a);
  return true;
}

// The creep force f of one axis, its slope bounded: at most limit * speed
// in magnitude (f and speed have one sign). An unbounded limit keeps f.
double bounded_creep(double f, double speed, double limit) {
  const double cap = limit * speed;
  return std::fabs(cap) < std::fabs(f) ? cap : f;
}

template <class T>
T* new_tab(int n) {
  return new T[n]();
}

}  // namespace

void GEAR_INPUT::SetGround(const VECTOR3& point, const VECTOR3& normal) {
  GroundNormal = normal;
  VECTOR3 unit = normal;
  unit.Normalize();
  dGroundOffset = -unit.Dot(point);
}

LANDING_GEAR::LANDING_GEAR() {
  TotalForce.Zero();
  TotalMoment.Zero();
}

LANDING_GEAR::~LANDING_GEAR() { Release(); }

void LANDING_GEAR::Release() {
  delete_tab(Wheel_WGS, "Wheel_WGS");
  delete_tab(dStiff, "dStiff");
  delete_tab(dDamp, "dDamp");
  delete_tab(iControl, "iControl");
  delete_tab(iBreak, "iBreak");
  delete_tab(dFrictLong, "dFrictLong");
  delete_tab(dFrictLater, "dFrictLater");
  delete_tab(dRunDrag, "dRunDrag");
  delete_tab(dFrictLongRcr, "dFrictLongRcr");
  delete_tab(dFrictLaterRcr, "dFrictLaterRcr");
  delete_tab(dCBreak, "dCBreak");
  delete_tab(dWspHam, "dWspHam");
  delete_tab(WheelVel, "WheelVel");
  delete_tab(WheelNorm, "WheelNorm");
  delete_tab(dHwzRob, "dHwzRob");
  delete_tab(ForcesStat, "ForcesStat");
  delete_tab(MomentStat, "MomentStat");
  delete_tab(HoldLimit, "HoldLimit");
  delete_tab(Forces, "Forces");
  delete_tab(Moments, "Moments");
  delete_tab(dHwz, "dHwz");
  delete_tab(Wheel_BC, "Wheel_BC");
  iNWheels = 0;
}

int LANDING_GEAR::Read(const AIRPLANE_DATA& airplane) {
  Release();
  int n = airplane.NWheels;
  if (n < 0 || airplane.Wheels == nullptr) n = 0;
  fprintf(stderr, "iNWheels %d\n", n);
  TotalForce.Zero();
  TotalMoment.Zero();
  if (n == 0) return 0;

  Wheel_WGS = new_tab<VECTOR3>(n);
  dStiff = new_tab<double>(n);
  dDamp = new_tab<double>(n);
  iControl = new_tab<int32_t>(n);
  iBreak = new_tab<int32_t>(n);
  dFrictLong = new_tab<double>(n);
  dFrictLater = new_tab<double>(n);
  dRunDrag = new_tab<double>(n);
  dFrictLongRcr = new_tab<double>(n);
  dFrictLaterRcr = new_tab<double>(n);
  dCBreak = new_tab<double>(n);
  dWspHam = new_tab<double>(n);
  WheelVel = new_tab<VECTOR3>(n);
  WheelNorm = new_tab<VECTOR3>(n);
  dHwzRob = new_tab<double>(n);
  ForcesStat = new_tab<VECTOR3>(n);
  MomentStat = new_tab<VECTOR3>(n);
  HoldLimit = new_tab<VECTOR3>(n);
  Forces = new_tab<VECTOR3>(n);
  Moments = new_tab<VECTOR3>(n);
  dHwz = new_tab<double>(n);
  Wheel_BC = new_tab<VECTOR3>(n);
  iNWheels = n;

  for (int i = 0; i < n; ++i) {
    const WHEEL_DATA& w = airplane.Wheels[i];
    Wheel_BC[i].Set(w.x, w.y, w.z);
    dStiff[i] = w.Stiffness;
    dDamp[i] = w.Damping;
    iControl[i] = w.Type;
    iBreak[i] = w.Brake;
    dFrictLong[i] = w.FrictLong;
    dFrictLater[i] = w.FrictLat;
    dRunDrag[i] = w.MaxRunDrag;
    dCBreak[i] = w.MaxBrakeForce;
    HoldLimit[i].Set(kUnbounded, kUnbounded, kUnbounded);
  }
  dReach = 0.0;
  for (int i = 0; i < n; ++i) dReach = std::max(dReach, std::sqrt(Wheel_BC[i].Dot(Wheel_BC[i])));
  iHeightsStale = 0;
  return 0;
}

int LANDING_GEAR::Read(const ACF_BUFFER& buffer) {
  if (buffer.pAirplane == nullptr) return -1;
  return Read(*buffer.pAirplane);
}

void LANDING_GEAR::Update(const ACF_BUFFER& buffer) {
  Update(buffer.Ctrl.dBrakeLeft, buffer.Ctrl.dBrakeRight, buffer.iRunwayState, buffer.Ctrl.dGear);
}

void LANDING_GEAR::Update(double left_brake, double right_brake, int runway_state,
                          double gear_lever) {
  if (iNWheels < 1) return;
  dWspHam[0] = 0.0;
  if (iNWheels > 1) dWspHam[1] = left_brake;
  if (iNWheels > 2) dWspHam[2] = right_brake;
  dSteerSin = 0.0;
  dSteerCos = 1.0;
  iFreeWheel = 0;
  iRCR = clamp_i(RCR_DRY, RCR_ICE, runway_state);
  iGearDown = gear_lever > 0.7 ? 1 : 0;
}

void LANDING_GEAR::SetHoldBound(double mass, const VECTOR3& cg, const MATRIX3& inertia,
                                double step) {
  dHoldMass = mass;
  HoldCg = cg;
  HoldInertia = inertia;
  dHoldStep = step;
  iHoldBoundStale = 1;
}

void LANDING_GEAR::FormHoldBound() {
  iHoldBoundStale = 0;
  const double mass = dHoldMass, step = dHoldStep;
  const VECTOR3& cg = HoldCg;
  const MATRIX3& inertia = HoldInertia;
  if (iNWheels < 1) return;
  if (!(mass > 0.0) || !(step > 0.0) || !std::isfinite(mass) || !std::isfinite(step)) {
    for (int i = 0; i < iNWheels; ++i) HoldLimit[i].Set(kUnbounded, kUnbounded, kUnbounded);
    return;
  }
  // Inertia about the c.g. (parallel axes): J - m (|c|^2 E - c c^T).
  const double c[3] = {cg.x, cg.y, cg.z};
  const double cc = cg.Dot(cg);
  MATRIX3 about_cg = inertia;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) about_cg.m[3 * r + k] -= mass * ((r == k ? cc : 0.0) - c[r] * c[k]);
  // Without a usable inertia the wheel points move as the c.g. does.
  MATRIX3 inverse;
  const bool turns = invert3(about_cg, inverse);
  // All wheels on all three axes together take out at most the creep speed
  // of one step.
  const double share = 1.0 / (3.0 * iNWheels * step);
  const VECTOR3 axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  for (int i = 0; i < iNWheels; ++i) {
    const VECTOR3 arm = VECTOR3::Sub(Wheel_BC[i], cg);
    double limit[3];
    for (int a = 0; a < 3; ++a) {
      // Speed gained along the axis per unit impulse there: translation
      // plus the rotation the impulse's moment about the c.g. gives.
      double mobility = 1.0 / mass;
      if (turns) {
        const VECTOR3 lever = VECTOR3::Cross(arm, axes[a]);
        mobility += lever.Dot(MATRIX3::MulVector(inverse, lever));
      }
      limit[a] = share / mobility;
    }
    HoldLimit[i].Set(limit[0], limit[1], limit[2]);
  }
}

bool LANDING_GEAR::ClearOfGround(const GEAR_INPUT& in) {
  if (iNWheels < 1) return true;
  VECTOR3 normal = in.GroundNormal;
  normal.Normalize();
  const double height = normal.Dot(in.Position) + in.dGroundOffset;
  if (!(height > dReach + kClearance_m)) return false;
  if (!iHeightsStale) {
    for (int i = 0; i < iNWheels; ++i) {
      Forces[i].Zero();
      Moments[i].Zero();
      ForcesStat[i].Zero();
      MomentStat[i].Zero();
    }
    iHeightsStale = 1;
  }
  TotalForce.Zero();
  TotalMoment.Zero();
  return true;
}

void LANDING_GEAR::Contact(const GEAR_INPUT& in) {
  if (iNWheels < 1) return;
  // Heights not formed while the gear was clear of the ground are taken as
  // they are: the rate limit holds back jumps of the ground plane, and the
  // aircraft itself moves far less than the limit in one evaluation.
  const bool fresh = iHeightsStale != 0;
  iHeightsStale = 0;
  VECTOR3 normal = in.GroundNormal;
  normal.Normalize();
  for (int i = 0; i < iNWheels; ++i) {
    Wheel_WGS[i] = add(in.Position, MATRIX3::VectorMul(Wheel_BC[i], in.EarthToBody));
    double a = normal.Dot(Wheel_WGS[i]) + in.dGroundOffset;
    if (in.dHeightAboveGround > kHighAbove_m) a = std::fabs(a);
    a = std::max(a, -kMaxPenetration_m);
    dHwzRob[i] = a;
    if (in.dTime < kFilterStart_s || fresh || std::fabs(a - dHwz[i]) < kMaxHeightJump_m) {
      dHwz[i] = a;
    } else {
      dHwz[i] += a > dHwz[i] ? kMaxHeightJump_m : -kMaxHeightJump_m;
    }
    WheelNorm[i] = normal;
  }
}

void LANDING_GEAR::Compute(const GEAR_INPUT& in) {
  TotalForce.Zero();
  TotalMoment.Zero();
  if (iNWheels < 1) return;
  WheelLoads(in);
  const VECTOR3& v = in.Velocity;
  if (std::sqrt(v.Dot(v)) <= kHoldSpeed_m_s) {
    StandstillHold(in);
  } else {
    for (int i = 0; i < iNWheels; ++i) {
      ForcesStat[i].Zero();
      MomentStat[i].Zero();
    }
  }
}

void LANDING_GEAR::WheelLoads(const GEAR_INPUT& in) {
  // 2^iRCR; the runway state is a small count (RCR_DRY..RCR_ICE), the shift
  // gives the same power of two as ldexp without a library call.
  const double runway_divisor =
      iRCR >= 0 && iRCR < 31 ? static_cast<double>(1u << iRCR) : std::ldexp(1.0, iRCR);
  const VECTOR3& v = in.Velocity;
  const VECTOR3& omega = in.Rates;
  for (int i = 0; i < iNWheels; ++i) {
    WheelVel[i] = add(v, VECTOR3::Cross(omega, Wheel_BC[i]));
    Forces[i].Zero();
    Moments[i].Zero();
    const double mu_long = dFrictLong[i] / runway_divisor;
    const double mu_lat = dFrictLater[i] / runway_divisor;
    dFrictLongRcr[i] = mu_long;
    dFrictLaterRcr[i] = mu_lat;

    const double h = dHwz[i];
    if (h > 0.0) continue;

    // Contact point on the ground below the wheel.
    VECTOR3 s = Wheel_BC[i];
    s.z += h;
    WheelVel[i] = add(v, VECTOR3::Cross(omega, s));

    // Progressive spring on the compression; the damper acts only while the
    // wheel extends (w_z <= 0), with the factor w_z / (0.01 - w_z): zero at
    // rest and bounded for every extension speed.
    const double g = h / (kSpringSoftness_m - h) * std::fabs(h);
    const double spring = dStiff[i] * g * (kSpringCubic * g * g + 1.0);
    // Spring and damper work along the ground normal, so the strut's speed
    // is the contact point's speed along it (w_z > 0: into the ground). The
    // body z component would take in the forward speed of a pitched
    // aircraft: with the nose up at touchdown it reads tens of m/s into the
    // ground, and the damper would never act on the rebound.
    VECTOR3 up = MATRIX3::MulVector(in.EarthToBody, WheelNorm[i]);
    const double wz = -WheelVel[i].Dot(up);
    const double damping =
        wz > 0.0 ? 0.0
                 : wz / (kDamperSoftness_m_s - wz) * (-dDamp[i] * std::fabs(kDamperGain * wz));
    // The ground pushes; it never pulls the wheel down.
    const double normal_force = std::max(-(damping + spring), 0.0);
    VECTOR3 force = up;
    force.MulAssign(normal_force);

    // Friction capacity, stronger at low speed.
    const double u = WheelVel[i].x;
    const double u_soft = soft_sign(u, 1.0);
    const double capacity = std::max(-force.z * mu_long, 0.0) * (2.0 - u_soft);

    // Brakes (main wheels) and rolling drag, bounded by the capacity.
    double brake = dWspHam[i] * kBrakeGain * dCBreak[i];
    if (i != 0) brake *= kBrakeSpeedGain - kBrakeGain * u_soft;
    const double rolling = (2.0 - u_soft) * kRollingDragGain * dRunDrag[i] * g * g;
    double along = std::max(std::min(capacity, brake + rolling), 0.0);

    const double vw = WheelVel[i].y;
    const double fade_long = std::fabs(u) <= kLongFadeSpeed_m_s ? 1.0 : std::fabs(kLongFadeSpeed_m_s / u);
    const double fade_lat = std::fabs(vw) <= kLatFadeSpeed_m_s ? 1.0 : std::fabs(kLatFadeSpeed_m_s / vw);

    double lat_coeff = mu_lat;
    if (iControl[i] == WHEEL_DATA::FREE && iFreeWheel == 0) {
      if (std::fabs(omega.z) < kFreeWheelYawRate_rad_s) {
        const double fade = std::min(fade_lat * fade_lat, fade_long * fade_long);
        lat_coeff = std::max(mu_lat, kFreeWheelGain * mu_lat * fade);
      } else {
        lat_coeff = std::max(mu_lat, 1.0);
      }
    }

    // Velocity in the wheel's own frame (wheel 0 may be steered).
    double wheel_u = u;
    double wheel_v = vw;
    if (i == 0) {
      wheel_u = vw * dSteerSin + u * dSteerCos;
      wheel_v = vw * dSteerCos - u * dSteerSin;
    }
    along *= soft_sign(wheel_u, kSlipSoftness_m_s) * fade_long;
    const double side = lat_coeff * capacity * soft_sign(wheel_v, kSlipSoftness_m_s) * fade_lat;
    if (i == 0) {
      force.x -= along * dSteerCos - side * dSteerSin;
      force.y -= along * dSteerSin + side * dSteerCos;
    } else {
      force.x -= along;
      force.y -= side;
    }
    Forces[i] = force;
    Moments[i] = VECTOR3::Cross(s, force);
    TotalForce.AddAssign(Forces[i]);
    TotalMoment.AddAssign(Moments[i]);
  }
}

void LANDING_GEAR::StandstillHold(const GEAR_INPUT& in) {
  double load = 0.0;
  for (int i = 0; i < iNWheels; ++i) load += Forces[i].z;
  // A wheel holds only while its brake could keep the thrust: thrust below
  // twice its applied brake force. The nose wheel (wheel 0) has no brake:
  // it holds with the braked wheels while one of them holds, so that the
  // held shares add up to the whole of the other forces, and lets go with
  // them (holding it regardless would pin a light aircraft with released
  // brakes: the creep term alone reaches about 9.5 kN at 0.2 m/s).
  if (iHoldBoundStale) FormHoldBound();
  bool braked_hold = false;
  for (int i = 1; i < iNWheels; ++i) braked_hold = braked_hold || Holds(i, in.dThrust);
  // What the holds share: the other forces and the ground's push along its
  // normal. At rest that push is the whole wheel force (friction needs
  // motion); on an aircraft standing nose down or up it has a body x part
  // that balances part of the weight's, and holding the weight's part
  // without it would push the aircraft along.
  VECTOR3 held = in.OtherForces;
  const VECTOR3 up = MATRIX3::MulVector(in.EarthToBody, WheelNorm[0]);
  if (up.z != 0.0) {
    VECTOR3 push = up;
    push.MulAssign(load / up.z);
    held.AddAssign(push);
  }
  for (int i = 0; i < iNWheels; ++i) {
    ForcesStat[i].Zero();
    MomentStat[i].Zero();
    if (!(dHwz[i] < 0.0)) continue;
    // Share by wheel load; no load, no share.
    const double share = load != 0.0 ? Forces[i].z / load : 0.0;
    VECTOR3 hold{held.x * share, held.y * share, 0.0};
    // The creep term opposes the wheel's motion: nearly the full gain
    // beyond a centimetre per second, its slope bounded (SetHoldBound) so
    // that it stops the wheel within a step instead of throwing it back.
    const VECTOR3& w = WheelVel[i];
    VECTOR3 creep = vec3_soft_sign(w, kHoldSoftness_m_s);
    creep.MulAssign(kHoldGain_N);
    creep.Set(bounded_creep(creep.x, w.x, HoldLimit[i].x), bounded_creep(creep.y, w.y, HoldLimit[i].y),
              bounded_creep(creep.z, w.z, HoldLimit[i].z));
    hold.AddAssign(creep);
    ForcesStat[i] = hold;
    MomentStat[i] = VECTOR3::Cross(Wheel_BC[i], hold);
    if (Holds(i, in.dThrust) || (i == 0 && braked_hold)) {
      TotalForce.SubAssign(ForcesStat[i]);
      TotalMoment.SubAssign(MomentStat[i]);
    }
  }
}

bool LANDING_GEAR::Holds(int wheel, double thrust) const {
  return thrust < 2.0 * dCBreak[wheel] * dWspHam[wheel];
}
