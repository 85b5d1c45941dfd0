#include "simulation/aerodynamics.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "foundation/interpolation.h"
#include "foundation/scalar_helpers.h"
#include "foundation/units.h"
#include "simulation/acf_buffer.h"

using units::kDegToRad;
using units::kRadToDeg;

// ------------------------------------------------------------------ records

void RATE_DERIV_RECORD::Clear() {
  for (double& v : d) v = 0.0;
}

void AERO_CHAR_LINKS::Init() {
  AeroChar0 = AeroCharBeta = AeroCharQ = AeroCharP = AeroCharR = nullptr;
  CtrlChar0 = CtrlCharElev = CtrlCharRud = CtrlCharAil = nullptr;
}

void AERO_CHAR_LINKS::Release() {}

void AERO_CHAR_LINKS::Link(AERO_CHAR_SET& set) {
  AeroChar0 = set.AeroChar0;
  AeroCharBeta = set.AeroCharBeta;
  AeroCharQ = set.AeroCharQ;
  AeroCharP = set.AeroCharP;
  AeroCharR = set.AeroCharR;
  CtrlChar0 = set.CtrlChar0;
  CtrlCharElev = set.CtrlCharElev;
  CtrlCharRud = set.CtrlCharRud;
  CtrlCharAil = set.CtrlCharAil;
}

namespace {

// The table of coefficient i of an array, or null when the array is missing.
TAB_DATA* table_of(TAB_DATA** array, int i) { return array ? array[i] : nullptr; }

// Linear blend over an axis's interval, in the form of the table
// interpolation: ((x - x0) v1 + (x1 - x) v0) / (x1 - x0).
inline double blend(const AERODYNAMICS::AXIS_SEARCH& a, double v0, double v1) {
  return (a.below * v1 + a.above * v0) / a.width;
}

// Orders below 1 count as 1 (linear), as in the table lookups.
bool linear_axis(const TAB_DATA& t, int axis) { return t.iOrder[axis] <= 1; }

bool flight_variable(int code) { return static_cast<unsigned>(code) < static_cast<unsigned>(kFlightVarCount); }

// A table whose intervals the shared axis searches can give: linear in one
// or two flight variables.
bool shared_lookup(const TAB_DATA& t) {
  if (!t.dTab_Val) return false;
  if (t.iDim == 1) return linear_axis(t, 0) && flight_variable(t.ParX);
  if (t.iDim == 2)
    return linear_axis(t, 0) && linear_axis(t, 1) && flight_variable(t.ParX) &&
           flight_variable(t.ParY);
  return false;
}

}  // namespace

void AERO_CHAR_LINKS::Sum(double mach, double alpha_deg, double beta_deg, double p_deg,
                          double q_deg, double r_deg, double elev_deg, double rud_deg,
                          double ail_deg, double* out) const {
  struct SECTION {
    TAB_DATA** tables;
    double x;
  };
  const SECTION sections[] = {
      {AeroCharBeta, beta_deg}, {AeroCharQ, q_deg},       {AeroCharP, p_deg},
      {AeroCharR, r_deg},       {CtrlCharElev, elev_deg}, {CtrlCharRud, rud_deg},
      {CtrlCharAil, ail_deg}};
  for (int i = 0; i < COEFF_COUNT; ++i) {
    TAB_DATA* zero = table_of(AeroChar0, i);
    const double c0 = zero ? zero->Value(mach, alpha_deg) : 0.0;
    double sum = c0;
    for (const SECTION& s : sections) {
      TAB_DATA* t = table_of(s.tables, i);
      // A section the matrices do not carry has no table: it adds nothing
      // (its empty lookup would otherwise cancel the zero plane).
      if (!t || t->iDim == 0) continue;
      sum += t->Value(mach, alpha_deg, s.x) - c0;
    }
    out[i] = sum;
  }
}

// ------------------------------------------------------------ AERODYNAMICS

AERODYNAMICS::AERODYNAMICS() {
  Create();
  RefPoint.Zero();
  Force.Zero();
  Moment.Zero();
  RateDeriv.Clear();
}

AERODYNAMICS::~AERODYNAMICS() { Destroy(); }

void AERODYNAMICS::Create() {
  AeroDataType = 1;
  Links = new AERO_CHAR_LINKS;
  Links->Init();
}

void AERODYNAMICS::Destroy() {
  if (Links) Links->Release();
  MEMFUN::Delete(Links);
}

int AERODYNAMICS::SetData(AERO_SET& set) {
  dArea = set.S;
  dSpan = set.B;
  dMAC = set.MAC;
  nAxes = 0;
  AxisNodes.clear();
  for (int id = 0; id < AC_COUNT; ++id) {
    Tab[id] = (set.AeroData.AeroChar && id < set.AeroData.NAeroChar) ? set.AeroData.AeroChar[id]
                                                                      : nullptr;
    const TAB_DATA* t = Tab[id];
    AxisX[id] = AxisY[id] = -1;
    if (!t || t->iDim == 0) {
      LookupKind[id] = LOOKUP_SKIP;
    } else if (typeid(*t) == typeid(TAB_DATA) && shared_lookup(*t)) {
      LookupKind[id] = LOOKUP_SHARED;
      AxisX[id] = static_cast<int8_t>(AxisOf(t->ParX, t->dTab_X, t->NX, t->iExtr[0]));
      BoundGrid[id][0] = t->dTab_X;
      BoundValues[id] = t->dTab_Val;
      BoundRevision[id] = t->iRevision;
      if (t->iDim == 2) {
        AxisY[id] = static_cast<int8_t>(AxisOf(t->ParY, t->dTab_Y, t->NY, t->iExtr[1]));
        BoundGrid[id][1] = t->dTab_Y;
      }
    } else {
      LookupKind[id] = LOOKUP_PLAIN;
    }
  }
  for (int k = 0; k < nAxes; ++k)
    Axis[k].grid = AxisNodes.data() + Axis[k].first;
  DelCoeff = set.DelCoeff;
  iGEffectFlag = set.GEffect.Status;
  dGEffectH = set.GEffect.H;
  dGEffectDelCLift = set.GEffect.DelCLift;
  AeroDataType = set.AeroDataType;
  AxisSystem = set.AxisSystem;
  if (AeroDataType == 0 && Links) Links->Link(set.AeroCharSet);
  return 1;
}

int AERODYNAMICS::SetDataSet(AIRPLANE_DATA& data, int set) {
  if (set != 0 && data.iAero2 == 0) {
    fprintf(stderr,
            "AERODYNAMICS: the second aerodynamic data set was chosen but the aircraft has "
            "none - load a second set or choose the first one\n");
    return -1;
  }
  return SetData(data.Aero[set != 0 ? 1 : 0]);
}

int AERODYNAMICS::Read(const ACF_BUFFER& buffer) { return Read(buffer.pAirplane, buffer.iAeroSet); }

int AERODYNAMICS::Read(AIRPLANE_DATA* data, int set) {
  if (!data) {
    fprintf(stderr, "AERODYNAMICS: no aircraft data to read the aerodynamic set from\n");
    return -1;
  }
  const int r = SetDataSet(*data, set);
  if (r < 0) return r;
  RateDeriv.Clear();
  iNaNReported = 0;
  Val[AC_CydP] = Val[AC_CydR] = Val[AC_CxdQ] = 0.0;
  return r;
}

void AERODYNAMICS::SetAtmosphere(double rho, double sound_speed, double altitude) {
  In.dRho = rho;
  In.dSoundSpeed = sound_speed;
  In.dAltitude = altitude;
}

void AERODYNAMICS::SetDeflections(double elevator_deg, double ailerons_deg, double rudder_deg) {
  In.dElevator = elevator_deg;
  In.dAilerons = ailerons_deg;
  In.dRudder = rudder_deg;
}

void AERODYNAMICS::SetLevers(double flaps, double air_brake, double gear) {
  In.dFlaps = flaps;
  In.dAirBrake = air_brake;
  In.dGear = gear;
}

void AERODYNAMICS::GetAngles(double* alpha, double* beta, double* v) const {
  if (alpha) *alpha = dAlpha;
  if (beta) *beta = dBeta;
  if (v) *v = dV;
}

double AERODYNAMICS::HighAngleFactor(double alpha, double alpha_max) {
  // Without a maximum angle of attack the flap lift is not trusted at any
  // angle (the formula would divide by zero).
  if (alpha_max == 0.0) return 0.0;
  const double ratio = 0.4 * std::pow(std::fabs(kRadToDeg * alpha), 1.1) / (alpha_max * kRadToDeg);
  return clamp_d(0.0, 1.0, 1.0 - ratio);
}

int AERODYNAMICS::AxisOf(int code, const double* grid, int n, int flag) {
  // AxisNodes may still move while the set is bound: SetData points the
  // axes at their nodes at the end.
  const size_t bytes = sizeof(double) * static_cast<size_t>(n);
  for (int k = 0; k < nAxes; ++k) {
    const AXIS_SEARCH& a = Axis[k];
    if (a.code != code || a.n != n || a.flag != flag) continue;
    if (std::memcmp(AxisNodes.data() + a.first, grid, bytes) == 0) return k;
  }
  AXIS_SEARCH& a = Axis[nAxes];
  a = AXIS_SEARCH();
  a.first = AxisNodes.size();
  AxisNodes.insert(AxisNodes.end(), grid, grid + n);
  a.n = n;
  a.code = code;
  a.flag = flag;
  return nAxes++;
}

namespace {

// min_d and max_d of the scalar helpers, as the table lookups hold an
// argument on its grid (interp_clamp).
inline double lower_of(double a, double b) { return b < a ? b : a; }
inline double higher_of(double a, double b) { return b > a ? b : a; }

inline double clamp_to_grid(double x, const double* grid, int n) {
  if (grid[n - 1] - grid[0] < 0) return higher_of(lower_of(x, grid[0]), grid[n - 1]);
  return lower_of(higher_of(x, grid[0]), grid[n - 1]);
}

// interp_search_from for a grid of two or more nodes: the interval kept from
// the last search when it still holds x, a new search otherwise.
inline unsigned search_from(const double* grid, int n, double x, unsigned* hint) {
  const unsigned h = *hint;
  const unsigned last = static_cast<unsigned>(n - 2);
  if (h <= last && grid[n - 1] >= grid[0]) {
    const bool below_first = x <= grid[0];
    const bool above_last = x >= grid[n - 1];
    if (below_first || above_last) {
      if ((below_first ? 0u : last) == h) return h;
    } else if (grid[h] <= x && x < grid[h + 1] && grid[h] < grid[h + 1]) {
      return h;
    }
  }
  *hint = interp_search(grid, n, x);
  return *hint;
}

}  // namespace

void AERODYNAMICS::SearchAxes() {
  for (int k = 0; k < nAxes; ++k) {
    AXIS_SEARCH& a = Axis[k];
    double x = Par[a.code];
    a.nan = std::isnan(x) ? 1 : 0;
    if (!a.nan && a.n >= 2) {
      if (a.flag == 0) x = clamp_to_grid(x, a.grid, a.n);
      const unsigned i = search_from(a.grid, a.n, x, &a.hint);
      a.i = i;
      a.below = x - a.grid[i];
      a.above = a.grid[i + 1] - x;
      a.width = a.grid[i + 1] - a.grid[i];
    }
    a.x = x;
  }
}

inline double AERODYNAMICS::Interpolate(int id) {
  TAB_DATA* t = Tab[id];
  // The binding's view of the table must still hold (grids, flags and
  // codes can be changed while a set stays bound).
  if (t->iRevision != BoundRevision[id]) return t->Value(Par, kFlightVarCount);
  const AXIS_SEARCH& ax = Axis[AxisX[id]];
  const AXIS_SEARCH* ay = AxisY[id] < 0 ? nullptr : &Axis[AxisY[id]];

  // The shared axes hold the arguments and intervals the table's own
  // lookup would find (same grid nodes and flags): the same value.
  const double* v = BoundValues[id];
  if (ax.nan || (ay && ay->nan)) return std::numeric_limits<double>::quiet_NaN();
  if (!ay || ay->n == 1) {
    if (ax.n == 1) return v[0];
    const unsigned i = ax.i;
    return blend(ax, v[i], v[i + 1]);
  }
  const double* column0 = v + static_cast<size_t>(ax.n) * ay->i;
  const double* column1 = column0 + ax.n;
  double f0, f1;
  if (ax.n == 1) {
    f0 = column0[0];
    f1 = column1[0];
  } else {
    const unsigned i = ax.i;
    f0 = blend(ax, column0[i], column0[i + 1]);
    f1 = blend(ax, column1[i], column1[i + 1]);
  }
  return blend(*ay, f0, f1);
}

inline double AERODYNAMICS::Lookup(int id) {
  switch (LookupKind[id]) {
    case LOOKUP_SHARED:
      return Interpolate(id);
    case LOOKUP_PLAIN:
      return Tab[id]->Value(Par, kFlightVarCount);
    default:
      return 0.0;
  }
}

void AERODYNAMICS::ReportNaN(const VECTOR3& velocity, const VECTOR3& rates) {
  const VECTOR3 at_ref = VECTOR3::Add(velocity, VECTOR3::Cross(RefPoint, rates));
  const double v[6] = {at_ref.x, at_ref.y, at_ref.z, rates.x, rates.y, rates.z};
  bool nan = false;
  for (double x : v) nan = nan || std::isnan(x);
  if (!nan || iNaNReported) return;
  // Once per binding: the integrator's own numeric check stops the flight.
  iNaNReported = 1;
  fprintf(stderr, "Aero - Vel: ");
  for (double x : v) fprintf(stderr, " %f", x);
  fprintf(stderr, "\n");
}

void AERODYNAMICS::Compute(const VECTOR3& velocity, const VECTOR3& rates) {
  const double u = velocity.x, v = velocity.y, w = velocity.z;
  const double p = rates.x, q = rates.y, r = rates.z;

  // 1. Flight condition.
  dV = std::sqrt(u * u + v * v + w * w);
  dMach = In.dSoundSpeed > 0.0 ? dV / In.dSoundSpeed : 0.0;
  dAlpha = atan2_safe(w, u);
  dBeta = clamp_d(-kBetaLimit_rad, kBetaLimit_rad, atan2_safe(v, std::sqrt(u * u + w * w)));
  dSinAlpha = std::sin(dAlpha);
  dCosAlpha = std::cos(dAlpha);
  dSinBeta = std::sin(dBeta);
  dCosBeta = std::cos(dBeta);

  // 2. Numerical guard (report only).
  ReportNaN(velocity, rates);

  // 3. Ground effect.
  if (In.iGroundEffect && dGEffectH > 0.0 && In.dAltitude < dGEffectH) {
    dGroundA = 1.0 + dGEffectDelCLift * std::cos(0.5 * M_PI * In.dAltitude / dGEffectH);
    dGroundG = dGroundA * dGroundA;
  } else {
    dGroundA = dGroundG = 1.0;
  }

  // 4. Flight-variable vector.
  Par[FV_MACH] = dMach;
  Par[FV_TAS] = dV;
  Par[FV_RHO] = In.dRho;
  Par[FV_ALT] = In.dAltitude;
  Par[FV_ALPHA_DEG] = dAlpha * kRadToDeg;
  Par[FV_ALPHA_RAD] = dAlpha;
  Par[FV_BETA_DEG] = dBeta * kRadToDeg;
  Par[FV_BETA_RAD] = dBeta;
  Par[FV_P_DEG] = p * kRadToDeg;
  Par[FV_P_RAD] = p;
  Par[FV_Q_DEG] = q * kRadToDeg;
  Par[FV_Q_RAD] = q;
  Par[FV_R_DEG] = r * kRadToDeg;
  Par[FV_R_RAD] = r;
  Par[FV_DH_DEG] = In.dElevator;
  Par[FV_DH_RAD] = In.dElevator * kDegToRad;
  Par[FV_DV_DEG] = In.dRudder;
  Par[FV_DV_RAD] = In.dRudder * kDegToRad;
  Par[FV_DA_DEG] = In.dAilerons;
  Par[FV_DA_RAD] = In.dAilerons * kDegToRad;

  // 5. Path.
  SearchAxes();
  if (AeroDataType != 0 || In.iSeparateTables)
    ComputeTables(p, q, r);
  else
    ComputeMatrices(p, q, r);

  // 15. Velocity axes to body axes.
  if (AxisSystem == 1) ToBodyAxes();

  // 16. Lift and drag.
  const double d_axis = CX * dCosAlpha + CZ * dSinAlpha;
  const double l_axis = CZ * dCosAlpha - CX * dSinAlpha;
  dCDrag = -d_axis;
  dCLift = -l_axis;
  dLiftToDrag = d_axis != 0.0 ? l_axis / d_axis : 0.0;

  // 17. Loads.
  const double qs = 0.5 * In.dRho * dV * dV * dArea;
  Fx = CX * qs;
  Fy = CY * qs;
  Fz = CZ * qs;
  L = Cl * qs * dSpan;
  M = Cm * qs * dMAC;
  N = Cn * qs * dSpan;
  Force.Set(Fx, Fy, Fz);
  Moment.Set(L, M, N);

  // 18. Acceleration derivatives.
  const double kc = 0.25 * In.dRho * dArea * dMAC;
  const double kb = 0.25 * In.dRho * dArea * dSpan;
  RateDeriv.Clear();
  RateDeriv.d[RATE_DERIV_RECORD::X_WDOT] = kc * Val[AC_Cxda_prim];
  RateDeriv.d[RATE_DERIV_RECORD::Z_WDOT] = kc * Val[AC_Czda_prim];
  RateDeriv.d[RATE_DERIV_RECORD::M_WDOT] = kc * dMAC * Val[AC_Cmda_prim];
  RateDeriv.d[RATE_DERIV_RECORD::Y_VDOT] = kb * Val[AC_Cydb_prim];
  RateDeriv.d[RATE_DERIV_RECORD::L_VDOT] = kb * dSpan * Val[AC_Cldb_prim];
  RateDeriv.d[RATE_DERIV_RECORD::N_VDOT] = kb * dSpan * Val[AC_Cndb_prim];
}

void AERODYNAMICS::ComputeTables(double p, double q, double r) {
  // 6. Non-dimensional rates.
  if (dV > 0.0) {
    dPbar = p * dSpan / (2.0 * dV);
    dQbar = q * dMAC / (2.0 * dV);
    dRbar = r * dSpan / (2.0 * dV);
  } else {
    dPbar = dQbar = dRbar = 0.0;
  }

  // 7. Static coefficients and the control and sideslip derivatives.
  double* const val = Val;
  static constexpr int kStatic[] = {AC_Alfa_max, AC_Cx,     AC_Cz,      AC_Cm,      AC_CzdDh,
                                    AC_CmdDh,    AC_CldDl,  AC_CndDl,   AC_CldDv,   AC_CndDv,
                                    AC_CydDv,    AC_CydBeta, AC_CldBeta, AC_CndBeta};
  for (int id : kStatic) val[id] = Lookup(id);
  val[AC_Cx] *= dGroundA;
  val[AC_Cz] *= dGroundA;
  val[AC_Cm] *= dGroundA;

  // 8-9. Increments and the static build-up (deflections in radians); the
  // flap lift fades out towards the maximum angle of attack (the factor,
  // within 0..1, is not formed for a flap increment of 0).
  const double (*row)[4] = DelCoeff.Coeff;
  const int flap = In.iFlapRow == 1 ? DEL_COEFF::FLAPS2 : DEL_COEFF::FLAPS1;
  const double f = In.dFlaps * row[flap][DEL_COEFF::RANGE];
  const double high_angle = f != 0.0 ? HighAngleFactor(dAlpha, val[AC_Alfa_max]) : 0.0;
  const double b = In.dAirBrake * row[DEL_COEFF::AIRBRAKE][DEL_COEFF::RANGE];
  const double g = min_d(In.dGear * row[DEL_COEFF::LANDGEAR][DEL_COEFF::RANGE], kGearIncrementLimit);
  const double de = Par[FV_DH_RAD], dr = Par[FV_DV_RAD], da = Par[FV_DA_RAD];

  const double cz = val[AC_Cz] + row[flap][DEL_COEFF::DCZ] * f * high_angle +
                    row[DEL_COEFF::AIRBRAKE][DEL_COEFF::DCZ] * b +
                    row[DEL_COEFF::LANDGEAR][DEL_COEFF::DCZ] * g;
  CX = -(val[AC_Cx] + row[flap][DEL_COEFF::DCX] * f + row[DEL_COEFF::AIRBRAKE][DEL_COEFF::DCX] * b +
         row[DEL_COEFF::LANDGEAR][DEL_COEFF::DCX] * g);
  CZ = -(cz + val[AC_CzdDh] * de);
  Cl = val[AC_CldBeta] * dBeta + val[AC_CldDv] * dr + val[AC_CldDl] * da;
  Cn = val[AC_CndBeta] * dBeta + val[AC_CndDv] * dr + val[AC_CndDl] * da;
  CY = val[AC_CydBeta] * dBeta + val[AC_CydDv] * dr;
  Cm = val[AC_Cm] + val[AC_CmdDh] * de + row[flap][DEL_COEFF::DCM] * f +
       row[DEL_COEFF::AIRBRAKE][DEL_COEFF::DCM] * b + row[DEL_COEFF::LANDGEAR][DEL_COEFF::DCM] * g;

  // 10. Rate and acceleration derivatives, scaled by the ground effect.
  static constexpr int kRate[] = {AC_CxdQ,      AC_CzdQ,      AC_CmdQ,      AC_Cmda_prim,
                                  AC_Czda_prim, AC_Cxda_prim, AC_Cydb_prim, AC_Cldb_prim,
                                  AC_Cndb_prim, AC_CldP,      AC_CldR,      AC_CndP,
                                  AC_CndR,      AC_CydP,      AC_CydR};
  for (int id : kRate) val[id] = dGroundG * Lookup(id);

  // 11. Rate terms (CxdQ and CzdQ act on the x-forward and z-down forces).
  CX += val[AC_CxdQ] * dQbar;
  CZ += val[AC_CzdQ] * dQbar;
  Cm += val[AC_CmdQ] * dQbar;
  CY += val[AC_CydP] * dPbar + val[AC_CydR] * dRbar;
  Cl += val[AC_CldP] * dPbar + val[AC_CldR] * dRbar;
  Cn += val[AC_CndP] * dPbar + val[AC_CndR] * dRbar;
}

void AERODYNAMICS::ComputeMatrices(double p, double q, double r) {
  dPbar = dQbar = dRbar = 0.0;

  // 12-13. Characteristic tables.
  double c[AERO_CHAR_LINKS::COEFF_COUNT] = {};
  if (Links)
    Links->Sum(dMach, Par[FV_ALPHA_DEG], Par[FV_BETA_DEG], p * kRadToDeg, q * kRadToDeg,
               r * kRadToDeg, In.dElevator, In.dRudder, In.dAilerons, c);
  CZ = -c[AERO_CHAR_LINKS::CZ];
  CX = -c[AERO_CHAR_LINKS::CX];
  Cm = c[AERO_CHAR_LINKS::CM];
  CY = c[AERO_CHAR_LINKS::CY];
  Cl = c[AERO_CHAR_LINKS::CL];
  Cn = c[AERO_CHAR_LINKS::CN];

  // 14. The few per-coefficient tables this path reads; the others are not
  // evaluated and hold 0, so no value of another path is left behind.
  for (double& v : Val) v = 0.0;
  static constexpr int kRead[] = {AC_Alfa_max,  AC_CldDl,     AC_CldP,
                                  AC_Cmda_prim, AC_Czda_prim, AC_Cxda_prim,
                                  AC_Cydb_prim, AC_Cldb_prim, AC_Cndb_prim};
  for (int id : kRead) Val[id] = Lookup(id);
  CX *= dGroundA;
  CZ *= dGroundA;
  Cm *= dGroundA;
  Val[AC_Czda_prim] *= dGroundG;
  Val[AC_Cmda_prim] *= dGroundG;
}

void AERODYNAMICS::ToBodyAxes() {
  const double ca = dCosAlpha, sa = dSinAlpha, cb = dCosBeta, sb = dSinBeta;
  const double t = cb * CX - sb * CY;
  const double u = cb * Cl - sb * Cm;
  const double cy = cb * CY + sb * CX;
  const double cz = ca * CZ + sa * t;
  const double cx = ca * t - sa * CZ;
  const double cm = sb * Cl + cb * Cm;
  const double cl = ca * u - sa * Cn;
  const double cn = ca * Cn + sa * u;
  CX = cx;
  CY = cy;
  CZ = cz;
  Cl = cl;
  Cm = cm;
  Cn = cn;
}
