#include "simulation/aerodynamics.h"

#include <algorithm>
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

// Linear blends over an axis's interval, as the table lookups form them
// (interp_blend): of two values, and of the values at the interval's nodes.
inline double blend(const AERODYNAMICS::AXIS_SEARCH& a, double v0, double v1) {
  return interp_blend(a.span, v0, v1);
}
inline double blend_at(const AERODYNAMICS::AXIS_SEARCH& a, const double* v) {
  return interp_blend_at(a.span, v);
}

// A table over X and Y whose axes both have two or more nodes, as the
// bilinear lookup forms it: along X in the two columns around the
// argument, then along Y.
inline double blend_grid(const double* v, const AERODYNAMICS::AXIS_SEARCH& ax,
                         const AERODYNAMICS::AXIS_SEARCH& ay) {
  const double* column0 = v + static_cast<size_t>(ax.n) * ay.span.i;
  const double* column1 = column0 + ax.n;
  const double f0 = blend_at(ax, column0);
  const double f1 = blend_at(ax, column1);
  return blend(ay, f0, f1);
}

// A table over X alone; an axis of one node gives its single value.
inline double blend_x(const double* v, const AERODYNAMICS::AXIS_SEARCH& ax) {
  return ax.n == 1 ? v[0] : blend_at(ax, v);
}

// A table over X and Y, either axis possibly of one node (its single
// column or row).
inline double blend_xy(const double* v, const AERODYNAMICS::AXIS_SEARCH& ax,
                       const AERODYNAMICS::AXIS_SEARCH& ay) {
  if (ay.n == 1) return blend_x(v, ax);
  if (ax.n == 1) return blend_at(ay, v);
  return blend_grid(v, ax, ay);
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
  Out.Force.Zero();
  Out.Moment.Zero();
  Out.RateDeriv.Clear();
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
  Geometry.dArea = set.S;
  Geometry.dSpan = set.B;
  Geometry.dMAC = set.MAC;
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
      BoundValues[id] = t->dTab_Val;
      BoundRevision[id] = t->iRevision;
      if (t->iDim == 2) {
        AxisY[id] = static_cast<int8_t>(AxisOf(t->ParY, t->dTab_Y, t->NY, t->iExtr[1]));
      }
    } else {
      LookupKind[id] = LOOKUP_PLAIN;
    }
  }
  AeroDataType = set.AeroDataType;
  iCompactBound = 0;
  if (AeroDataType == 0 && Links) {
    Links->Link(set.AeroCharSet);
    BindCompact();
  }
  for (int k = 0; k < nAxes; ++k) {
    AXIS_SEARCH& a = Axis[k];
    a.grid = AxisNodes.data() + a.first;
    a.first_node = a.grid[0];
    a.last_node = a.grid[a.n - 1];
    a.descending = a.last_node - a.first_node < 0 ? 1 : 0;
    a.rising = 1;
    for (int i = 0; i + 1 < a.n; ++i) a.rising = a.rising && a.grid[i] < a.grid[i + 1];
  }
  for (int id = 0; id < AC_COUNT; ++id) {
    if (LookupKind[id] != LOOKUP_SHARED) continue;
    const bool along_x = Axis[AxisX[id]].n >= 2;
    const bool along_y = AxisY[id] >= 0 && Axis[AxisY[id]].n >= 2;
    Form[id] = along_y ? (along_x ? FORM_GRID : FORM_COLUMN) : (along_x ? FORM_LINE : FORM_NODE);
  }
  GroupTables();
  SharedSeen = CompactSeen = TAB_DATA::Revisions();
  DelCoeff = set.DelCoeff;
  iGEffectFlag = set.GEffect.Status;
  dGEffectH = set.GEffect.H;
  dGEffectDelCLift = set.GEffect.DelCLift;
  AxisSystem = set.AxisSystem;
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
  Out.RateDeriv.Clear();
  Memory.iNaNReported = 0;
  Out.Val[AC_CydP] = Out.Val[AC_CydR] = Out.Val[AC_CxdQ] = 0.0;
  return r;
}

namespace {

// Narrows lo..hi [rad] to the angle-of-attack nodes of the table's axes.
void narrow_to_alpha_nodes(const TAB_DATA* t, double* lo, double* hi) {
  if (!t || t->iDim < 1) return;
  const int codes[3] = {t->ParX, t->ParY, t->ParZ};
  const double* grids[3] = {t->dTab_X, t->dTab_Y, t->dTab_Z};
  const int counts[3] = {t->NX, t->NY, t->NZ};
  for (int a = 0; a < t->iDim && a < 3; ++a) {
    if (codes[a] != FV_ALPHA_DEG && codes[a] != FV_ALPHA_RAD) continue;
    if (!grids[a] || counts[a] < 2) continue;
    const double unit = codes[a] == FV_ALPHA_DEG ? units::kDegToRad : 1.0;
    const double first = grids[a][0] * unit, last = grids[a][counts[a] - 1] * unit;
    *lo = std::max(*lo, std::min(first, last));
    *hi = std::min(*hi, std::max(first, last));
  }
}

}  // namespace

void AERODYNAMICS::DataAlphaRange(double* lo_rad, double* hi_rad) const {
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  for (int id : {AC_Cx, AC_Cz, AC_Cm}) narrow_to_alpha_nodes(Tab[id], &lo, &hi);
  if (AeroDataType == 0 && Links && Links->AeroChar0) {
    for (int c : {AERO_CHAR_LINKS::CZ, AERO_CHAR_LINKS::CX, AERO_CHAR_LINKS::CM})
      narrow_to_alpha_nodes(Links->AeroChar0[c], &lo, &hi);
  }
  *lo_rad = lo;
  *hi_rad = hi;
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
  if (alpha) *alpha = Out.dAlpha;
  if (beta) *beta = Out.dBeta;
  if (v) *v = Out.dV;
}

double AERODYNAMICS::HighAngleFactor(double alpha, double alpha_max) {
  // Without a maximum angle of attack the flap lift is not trusted at any
  // angle (the formula would divide by zero).
  if (alpha_max == 0.0) return 0.0;
  const double ratio = 0.4 * std::pow(std::fabs(kRadToDeg * alpha), 1.1) / (alpha_max * kRadToDeg);
  return clamp_d(0.0, 1.0, 1.0 - ratio);
}

namespace {

// A compact-set table the shared axes can give: plain, linear on each of
// its dim axes.
bool compact_shared(const TAB_DATA& t, int dim) {
  if (typeid(t) != typeid(TAB_DATA) || t.iDim != dim || !t.dTab_Val) return false;
  for (int axis = 0; axis < dim; ++axis)
    if (!linear_axis(t, axis)) return false;
  return true;
}

}  // namespace

void AERODYNAMICS::BindCompact() {
  const AERO_CHAR_LINKS& l = *Links;
  TAB_DATA** const arrays[9] = {l.AeroChar0, l.AeroCharBeta, l.AeroCharQ, l.AeroCharP,
                                l.AeroCharR, l.CtrlChar0,    l.CtrlCharElev, l.CtrlCharRud,
                                l.CtrlCharAil};
  for (int k = 0; k < 9; ++k) CompactArrays[k] = arrays[k];
  // The sum's order: zero plane, then the sections with their variables.
  TAB_DATA** const tables[kCompactTables] = {l.AeroChar0,    l.AeroCharBeta, l.AeroCharQ,
                                             l.AeroCharP,    l.AeroCharR,    l.CtrlCharElev,
                                             l.CtrlCharRud,  l.CtrlCharAil};
  static constexpr int kCodes[kCompactTables] = {FV_NONE,  FV_BETA_DEG, FV_Q_DEG,
                                                 FV_P_DEG, FV_R_DEG,    FV_DH_DEG,
                                                 FV_DV_DEG, FV_DA_DEG};
  nCompactShared = 0;
  for (int i = 0; i < AERO_CHAR_LINKS::COEFF_COUNT; ++i) {
    for (int s = 0; s < kCompactTables; ++s) {
      COMPACT_TABLE& c = Compact[i][s];
      c = COMPACT_TABLE();
      c.table = table_of(tables[s], i);
      c.code = kCodes[s];
      const TAB_DATA* t = c.table;
      const int dim = s == 0 ? 2 : 3;
      if (!t || !compact_shared(*t, dim)) continue;
      c.values = t->dTab_Val;
      c.x = static_cast<int16_t>(AxisOf(FV_MACH, t->dTab_X, t->NX, t->iExtr[0]));
      c.y = static_cast<int16_t>(AxisOf(FV_ALPHA_DEG, t->dTab_Y, t->NY, t->iExtr[1]));
      if (dim == 3) c.z = static_cast<int16_t>(AxisOf(c.code, t->dTab_Z, t->NZ, t->iExtr[2]));
      CompactRevision[nCompactShared] = &t->iRevision;
      CompactBound[nCompactShared++] = t->iRevision;
    }
  }
  iCompactBound = 1;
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

}  // namespace

void AERODYNAMICS::SearchAxes() {
  const double* par = Out.Par;
  int nan = 0;
  for (int k = 0; k < nAxes; ++k) {
    AXIS_SEARCH& a = Axis[k];
    double x = par[a.code];
    // An argument bit for bit that of the last evaluation (a deflection or
    // the air data within a pass) has its interval and distances already.
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    if (a.searched && bits == a.argument_bits) {
      nan |= a.nan;
      continue;
    }
    a.argument_bits = bits;
    a.searched = 1;
    a.nan = std::isnan(x) ? 1 : 0;
    nan |= a.nan;
    if (!a.nan && a.n >= 2) {
      const double* grid = a.grid;
      if (a.flag == 0)
        x = a.descending ? higher_of(lower_of(x, a.first_node), a.last_node)
                         : lower_of(higher_of(x, a.first_node), a.last_node);
      // On strictly rising nodes the interval of the previous evaluation
      // is the search's answer whenever it holds x (never before the first
      // search: its nodes are NaN); otherwise search.
      if (!(a.rising && a.node0 <= x && x < a.node1)) {
        const unsigned i = interp_search(grid, a.n, x);
        a.span.i = i;
        a.node0 = grid[i];
        a.node1 = grid[i + 1];
      }
      interp_span_at(x, a.node0, a.node1, &a.span);
    }
  }
  AxesNaN = nan;
}

inline double AERODYNAMICS::Interpolate(int id) {
  TAB_DATA* t = Tab[id];
  // The binding's view of the table must still hold (grids, flags and
  // codes can be changed while a set stays bound).
  if (t->iRevision != BoundRevision[id]) return t->Value(Out.Par, kFlightVarCount);
  const AXIS_SEARCH& ax = Axis[AxisX[id]];
  const AXIS_SEARCH* ay = AxisY[id] < 0 ? nullptr : &Axis[AxisY[id]];

  // The shared axes hold the arguments and intervals the table's own
  // lookup would find (same grid nodes and flags): the same value.
  const double* v = BoundValues[id];
  if (ax.nan || (ay && ay->nan)) return std::numeric_limits<double>::quiet_NaN();
  return ay ? blend_xy(v, ax, *ay) : blend_x(v, ax);
}

inline double AERODYNAMICS::Blend(int id) const {
  const double* v = BoundValues[id];
  switch (Form[id]) {
    case FORM_LINE:
      return blend_x(v, Axis[AxisX[id]]);
    case FORM_GRID:
      return blend_grid(v, Axis[AxisX[id]], Axis[AxisY[id]]);
    case FORM_COLUMN: {
      return blend_at(Axis[AxisY[id]], v);
    }
    default:
      return v[0];
  }
}

namespace {

// A table over X, Y and Z as the trilinear lookup forms it: the two layers
// around the Z argument, then along Z.
inline double blend_xyz(const double* v, const AERODYNAMICS::AXIS_SEARCH& ax,
                        const AERODYNAMICS::AXIS_SEARCH& ay, const AERODYNAMICS::AXIS_SEARCH& az) {
  if (az.n == 1) return blend_xy(v, ax, ay);
  const size_t layer = static_cast<size_t>(ax.n) * static_cast<size_t>(ay.n);
  const double f0 = blend_xy(v + layer * az.span.i, ax, ay);
  const double f1 = blend_xy(v + layer * (az.span.i + 1), ax, ay);
  return blend(az, f0, f1);
}

}  // namespace

bool AERODYNAMICS::CompactSum(double* out) {
  if (!iCompactBound || AxesNaN || !Links) return false;
  const AERO_CHAR_LINKS& l = *Links;
  TAB_DATA** const linked[9] = {l.AeroChar0, l.AeroCharBeta, l.AeroCharQ, l.AeroCharP,
                                l.AeroCharR, l.CtrlChar0,    l.CtrlCharElev, l.CtrlCharRud,
                                l.CtrlCharAil};
  bool same = true;
  for (int k = 0; k < 9; ++k) same = same && linked[k] == CompactArrays[k];
  if (!same || !CompactTablesAsBound()) return false;

  const double* par = Out.Par;
  const double mach = par[FV_MACH], alpha_deg = par[FV_ALPHA_DEG];
  for (int i = 0; i < AERO_CHAR_LINKS::COEFF_COUNT; ++i) {
    const COMPACT_TABLE* row = Compact[i];
    const COMPACT_TABLE& zero = row[0];
    double c0;
    if (zero.x >= 0)
      c0 = blend_xy(zero.values, Axis[zero.x], Axis[zero.y]);
    else
      c0 = zero.table ? zero.table->Value(mach, alpha_deg) : 0.0;
    double sum = c0;
    for (int s = 1; s < kCompactTables; ++s) {
      const COMPACT_TABLE& c = row[s];
      if (c.x >= 0) {
        sum += blend_xyz(c.values, Axis[c.x], Axis[c.y], Axis[c.z]) - c0;
        continue;
      }
      // As AERO_CHAR_LINKS::Sum: a section without data adds nothing.
      TAB_DATA* t = c.table;
      if (!t || t->iDim == 0) continue;
      sum += t->Value(mach, alpha_deg, par[c.code]) - c0;
    }
    out[i] = sum;
  }
  return true;
}

void AERODYNAMICS::GroupTables() {
  nLines = nGrids = nNodes = nPlain = nSkipped = nShared = 0;
  for (int id = 0; id < AC_COUNT; ++id) {
    const int8_t id8 = static_cast<int8_t>(id);
    if (LookupKind[id] == LOOKUP_SKIP) {
      Skipped[nSkipped++] = id8;
      continue;
    }
    if (LookupKind[id] == LOOKUP_PLAIN) {
      Plain[nPlain++] = id8;
      continue;
    }
    SharedRevision[nShared] = &Tab[id]->iRevision;
    SharedBound[nShared++] = BoundRevision[id];
    BLEND_STEP step;
    step.values = BoundValues[id];
    step.id = id;
    switch (Form[id]) {
      case FORM_LINE:
        step.first = &Axis[AxisX[id]];
        Lines[nLines++] = step;
        break;
      case FORM_COLUMN:
        step.first = &Axis[AxisY[id]];
        Lines[nLines++] = step;
        break;
      case FORM_GRID:
        step.first = &Axis[AxisX[id]];
        step.second = &Axis[AxisY[id]];
        Grids[nGrids++] = step;
        break;
      default:
        Nodes[nNodes++] = id8;
        break;
    }
  }
}

namespace {

// True while each of the n tables is at the revision it was bound at; once
// they are found so, the count of all tables' changes is taken as seen and
// they are not looked at again until it moves.
bool tables_as_bound(const unsigned* const* revision, const unsigned* bound, int n,
                     uint64_t* seen) {
  const uint64_t now = TAB_DATA::Revisions();
  if (now == *seen) return true;
  unsigned changed = 0;
  for (int k = 0; k < n; ++k) changed |= *revision[k] ^ bound[k];
  if (changed) return false;
  *seen = now;
  return true;
}

}  // namespace

bool AERODYNAMICS::SharedTablesAsBound() {
  return tables_as_bound(SharedRevision, SharedBound, nShared, &SharedSeen);
}

bool AERODYNAMICS::CompactTablesAsBound() {
  return tables_as_bound(CompactRevision, CompactBound, nCompactShared, &CompactSeen);
}

void AERODYNAMICS::TableValues() {
  double* const val = Out.Val;
  // The grouped lookups hold while every shared table is as it was bound
  // and no argument is NaN; otherwise each table is looked up alone.
  if (!SharedTablesAsBound() || AxesNaN) {
    for (int id = 0; id < AC_COUNT; ++id) val[id] = Lookup(id);
    return;
  }
  for (int k = 0; k < nLines; ++k) {
    const BLEND_STEP& s = Lines[k];
    val[s.id] = blend_at(*s.first, s.values);
  }
  for (int k = 0; k < nGrids; ++k) {
    const BLEND_STEP& s = Grids[k];
    val[s.id] = blend_grid(s.values, *s.first, *s.second);
  }
  for (int k = 0; k < nNodes; ++k) val[Nodes[k]] = BoundValues[Nodes[k]][0];
  for (int k = 0; k < nPlain; ++k) val[Plain[k]] = Tab[Plain[k]]->Value(Out.Par, kFlightVarCount);
  for (int k = 0; k < nSkipped; ++k) val[Skipped[k]] = 0.0;
}

inline double AERODYNAMICS::Lookup(int id) {
  switch (LookupKind[id]) {
    case LOOKUP_SHARED:
      // A NaN argument (the rare case) takes the lookup that answers NaN
      // for it, as does a table changed since the binding.
      if (AxesNaN || Tab[id]->iRevision != BoundRevision[id]) return Interpolate(id);
      return Blend(id);
    case LOOKUP_PLAIN:
      return Tab[id]->Value(Out.Par, kFlightVarCount);
    default:
      return 0.0;
  }
}

void AERODYNAMICS::ReportNaN(const VECTOR3& velocity, const VECTOR3& rates) {
  const VECTOR3 at_ref = VECTOR3::Add(velocity, VECTOR3::Cross(RefPoint, rates));
  const double v[6] = {at_ref.x, at_ref.y, at_ref.z, rates.x, rates.y, rates.z};
  // A NaN among the six makes their sum NaN: the sum clears the usual case.
  if (Memory.iNaNReported || !std::isnan(v[0] + v[1] + v[2] + v[3] + v[4] + v[5])) return;
  bool nan = false;
  for (double x : v) nan = nan || std::isnan(x);
  if (!nan) return;
  // Once per binding: the integrator's own numeric check stops the flight.
  Memory.iNaNReported = 1;
  fprintf(stderr, "Aero - Vel: ");
  for (double x : v) fprintf(stderr, " %f", x);
  fprintf(stderr, "\n");
}

// ------------------------------------------------------- plain functions

void aero_flight_condition(const VECTOR3& velocity, double sound_speed, AERO_RESULT& out) {
  const double u = velocity.x, v = velocity.y, w = velocity.z;
  const double symmetric = std::sqrt(u * u + w * w);  // speed in the symmetry plane
  out.dV = std::sqrt(u * u + v * v + w * w);
  out.dMach = sound_speed > 0.0 ? out.dV / sound_speed : 0.0;
  out.dAlpha = atan2_safe(w, u);
  const double beta = atan2_safe(v, symmetric);
  out.dBeta = clamp_d(-AERODYNAMICS::kBetaLimit_rad, AERODYNAMICS::kBetaLimit_rad, beta);
  // The sines and cosines of the flow angles are the velocity's direction
  // cosines: no trigonometric call unless the sideslip is held at its
  // limit (or an angle is 0 because its speed is).
  if (symmetric > 0.0) {
    out.dSinAlpha = w / symmetric;
    out.dCosAlpha = u / symmetric;
  } else {
    out.dSinAlpha = std::sin(out.dAlpha);
    out.dCosAlpha = std::cos(out.dAlpha);
  }
  if (out.dV > 0.0 && out.dBeta == beta) {
    out.dSinBeta = v / out.dV;
    out.dCosBeta = symmetric / out.dV;
  } else {
    out.dSinBeta = std::sin(out.dBeta);
    out.dCosBeta = std::cos(out.dBeta);
  }
}

void aero_ground_effect(const AERO_INPUT& in, double height_m, double del_clift, AERO_RESULT& out) {
  if (in.iGroundEffect && height_m > 0.0 && in.dAltitude < height_m) {
    out.dGroundA = 1.0 + del_clift * std::cos(0.5 * M_PI * in.dAltitude / height_m);
    out.dGroundG = out.dGroundA * out.dGroundA;
  } else {
    out.dGroundA = out.dGroundG = 1.0;
  }
}

void aero_to_body_axes(AERO_RESULT& out) {
  const double ca = out.dCosAlpha, sa = out.dSinAlpha, cb = out.dCosBeta, sb = out.dSinBeta;
  const double t = cb * out.CX - sb * out.CY;
  const double u = cb * out.Cl - sb * out.Cm;
  const double cy = cb * out.CY + sb * out.CX;
  const double cz = ca * out.CZ + sa * t;
  const double cx = ca * t - sa * out.CZ;
  const double cm = sb * out.Cl + cb * out.Cm;
  const double cl = ca * u - sa * out.Cn;
  const double cn = ca * out.Cn + sa * u;
  out.CX = cx;
  out.CY = cy;
  out.CZ = cz;
  out.Cl = cl;
  out.Cm = cm;
  out.Cn = cn;
}

void aero_loads(const AERO_INPUT& in, const AERO_GEOMETRY& geometry, AERO_RESULT& out) {
  // Lift and drag.
  const double d_axis = out.CX * out.dCosAlpha + out.CZ * out.dSinAlpha;
  const double l_axis = out.CZ * out.dCosAlpha - out.CX * out.dSinAlpha;
  out.dCDrag = -d_axis;
  out.dCLift = -l_axis;
  out.dLiftToDrag = d_axis != 0.0 ? l_axis / d_axis : 0.0;

  // Loads.
  const double qs = 0.5 * in.dRho * out.dV * out.dV * geometry.dArea;
  out.Force.Set(out.CX * qs, out.CY * qs, out.CZ * qs);
  out.Moment.Set(out.Cl * qs * geometry.dSpan, out.Cm * qs * geometry.dMAC,
                 out.Cn * qs * geometry.dSpan);

  // Acceleration derivatives.
  const double kc = 0.25 * in.dRho * geometry.dArea * geometry.dMAC;
  const double kb = 0.25 * in.dRho * geometry.dArea * geometry.dSpan;
  const double* val = out.Val;
  RATE_DERIV_RECORD& rd = out.RateDeriv;
  rd.Clear();
  rd.d[RATE_DERIV_RECORD::X_WDOT] = kc * val[AC_Cxda_prim];
  rd.d[RATE_DERIV_RECORD::Z_WDOT] = kc * val[AC_Czda_prim];
  rd.d[RATE_DERIV_RECORD::M_WDOT] = kc * geometry.dMAC * val[AC_Cmda_prim];
  rd.d[RATE_DERIV_RECORD::Y_VDOT] = kb * val[AC_Cydb_prim];
  rd.d[RATE_DERIV_RECORD::L_VDOT] = kb * geometry.dSpan * val[AC_Cldb_prim];
  rd.d[RATE_DERIV_RECORD::N_VDOT] = kb * geometry.dSpan * val[AC_Cndb_prim];
}

// ------------------------------------------------------------- evaluation

void AERODYNAMICS::Compute(const VECTOR3& velocity, const VECTOR3& rates) {
  const double p = rates.x, q = rates.y, r = rates.z;
  AERO_RESULT& out = Out;

  // 1. Flight condition.
  aero_flight_condition(velocity, In.dSoundSpeed, out);

  // 2. Numerical guard (report only).
  ReportNaN(velocity, rates);

  // 3. Ground effect.
  aero_ground_effect(In, dGEffectH, dGEffectDelCLift, out);

  // 4. Flight-variable vector.
  double* const par = out.Par;
  par[FV_MACH] = out.dMach;
  par[FV_TAS] = out.dV;
  par[FV_RHO] = In.dRho;
  par[FV_ALT] = In.dAltitude;
  par[FV_ALPHA_DEG] = out.dAlpha * kRadToDeg;
  par[FV_ALPHA_RAD] = out.dAlpha;
  par[FV_BETA_DEG] = out.dBeta * kRadToDeg;
  par[FV_BETA_RAD] = out.dBeta;
  par[FV_P_DEG] = p * kRadToDeg;
  par[FV_P_RAD] = p;
  par[FV_Q_DEG] = q * kRadToDeg;
  par[FV_Q_RAD] = q;
  par[FV_R_DEG] = r * kRadToDeg;
  par[FV_R_RAD] = r;
  par[FV_DH_DEG] = In.dElevator;
  par[FV_DH_RAD] = In.dElevator * kDegToRad;
  par[FV_DV_DEG] = In.dRudder;
  par[FV_DV_RAD] = In.dRudder * kDegToRad;
  par[FV_DA_DEG] = In.dAilerons;
  par[FV_DA_RAD] = In.dAilerons * kDegToRad;

  // 5. Path.
  SearchAxes();
  if (AeroDataType != 0 || In.iSeparateTables)
    ComputeTables(p, q, r);
  else
    ComputeMatrices(p, q, r);

  // 15. Velocity axes to body axes.
  if (AxisSystem == 1) aero_to_body_axes(out);

  // 16-18. Lift and drag, loads, acceleration derivatives.
  aero_loads(In, Geometry, out);
}

void AERODYNAMICS::ComputeTables(double p, double q, double r) {
  AERO_RESULT& out = Out;
  // 6. Non-dimensional rates.
  const double span = Geometry.dSpan, mac = Geometry.dMAC;
  if (out.dV > 0.0) {
    out.dPbar = p * span / (2.0 * out.dV);
    out.dQbar = q * mac / (2.0 * out.dV);
    out.dRbar = r * span / (2.0 * out.dV);
  } else {
    out.dPbar = out.dQbar = out.dRbar = 0.0;
  }

  // 7. Every table: the static coefficients, the control and sideslip
  // derivatives, then (scaled in 10) the rate and acceleration derivatives.
  double* const val = out.Val;
  TableValues();
  val[AC_Cx] *= out.dGroundA;
  val[AC_Cz] *= out.dGroundA;
  val[AC_Cm] *= out.dGroundA;

  // 8-9. Increments and the static build-up (deflections in radians); the
  // flap lift fades out towards the maximum angle of attack (the factor,
  // within 0..1, is not formed for a flap increment of 0). Levers at 0 add
  // no increments.
  const double (*row)[4] = DelCoeff.Coeff;
  const int flap = In.iFlapRow == 1 ? DEL_COEFF::FLAPS2 : DEL_COEFF::FLAPS1;
  const double f = In.dFlaps * row[flap][DEL_COEFF::RANGE];
  const double b = In.dAirBrake * row[DEL_COEFF::AIRBRAKE][DEL_COEFF::RANGE];
  const double gear_range = row[DEL_COEFF::LANDGEAR][DEL_COEFF::RANGE];
  const double g = In.dGear != 0.0 ? min_d(In.dGear * gear_range, kGearIncrementLimit) : 0.0;
  const double* const par = out.Par;
  const double de = par[FV_DH_RAD], dr = par[FV_DV_RAD], da = par[FV_DA_RAD];
  const double beta = out.dBeta;

  double cx = val[AC_Cx];
  double cz = val[AC_Cz];
  double cm = val[AC_Cm] + val[AC_CmdDh] * de;
  if (f != 0.0 || b != 0.0 || g != 0.0) {
    const double high_angle = f != 0.0 ? HighAngleFactor(out.dAlpha, val[AC_Alfa_max]) : 0.0;
    const double* flaps = row[flap];
    const double* brake = row[DEL_COEFF::AIRBRAKE];
    const double* gear = row[DEL_COEFF::LANDGEAR];
    cz = cz + flaps[DEL_COEFF::DCZ] * f * high_angle + brake[DEL_COEFF::DCZ] * b +
         gear[DEL_COEFF::DCZ] * g;
    cx = cx + flaps[DEL_COEFF::DCX] * f + brake[DEL_COEFF::DCX] * b + gear[DEL_COEFF::DCX] * g;
    cm = cm + flaps[DEL_COEFF::DCM] * f + brake[DEL_COEFF::DCM] * b + gear[DEL_COEFF::DCM] * g;
  }
  out.CX = -cx;
  out.CZ = -(cz + val[AC_CzdDh] * de);
  out.Cl = val[AC_CldBeta] * beta + val[AC_CldDv] * dr + val[AC_CldDl] * da;
  out.Cn = val[AC_CndBeta] * beta + val[AC_CndDv] * dr + val[AC_CndDl] * da;
  out.CY = val[AC_CydBeta] * beta + val[AC_CydDv] * dr;
  out.Cm = cm;

  // 10. Rate and acceleration derivatives, scaled by the ground effect.
  static constexpr int kRate[] = {AC_CxdQ,      AC_CzdQ,      AC_CmdQ,      AC_Cmda_prim,
                                  AC_Czda_prim, AC_Cxda_prim, AC_Cydb_prim, AC_Cldb_prim,
                                  AC_Cndb_prim, AC_CldP,      AC_CldR,      AC_CndP,
                                  AC_CndR,      AC_CydP,      AC_CydR};
  // (A factor of exactly 1, out of the ground effect, changes nothing.)
  if (out.dGroundG != 1.0)
    for (int id : kRate) val[id] = out.dGroundG * val[id];

  // 11. Rate terms (CxdQ and CzdQ act on the x-forward and z-down forces).
  out.CX += val[AC_CxdQ] * out.dQbar;
  out.CZ += val[AC_CzdQ] * out.dQbar;
  out.Cm += val[AC_CmdQ] * out.dQbar;
  out.CY += val[AC_CydP] * out.dPbar + val[AC_CydR] * out.dRbar;
  out.Cl += val[AC_CldP] * out.dPbar + val[AC_CldR] * out.dRbar;
  out.Cn += val[AC_CndP] * out.dPbar + val[AC_CndR] * out.dRbar;
}

void AERODYNAMICS::ComputeMatrices(double p, double q, double r) {
  AERO_RESULT& out = Out;
  out.dPbar = out.dQbar = out.dRbar = 0.0;

  // 12-13. Characteristic tables.
  double c[AERO_CHAR_LINKS::COEFF_COUNT] = {};
  if (Links && !CompactSum(c))
    Links->Sum(out.dMach, out.Par[FV_ALPHA_DEG], out.Par[FV_BETA_DEG], p * kRadToDeg,
               q * kRadToDeg, r * kRadToDeg, In.dElevator, In.dRudder, In.dAilerons, c);
  out.CZ = -c[AERO_CHAR_LINKS::CZ];
  out.CX = -c[AERO_CHAR_LINKS::CX];
  out.Cm = c[AERO_CHAR_LINKS::CM];
  out.CY = c[AERO_CHAR_LINKS::CY];
  out.Cl = c[AERO_CHAR_LINKS::CL];
  out.Cn = c[AERO_CHAR_LINKS::CN];

  // 14. The few per-coefficient tables this path reads; the others are not
  // evaluated and hold 0, so no value of another path is left behind.
  double* const val = out.Val;
  for (int id = 0; id < AC_COUNT; ++id) val[id] = 0.0;
  static constexpr int kRead[] = {AC_Alfa_max,  AC_CldDl,     AC_CldP,
                                  AC_Cmda_prim, AC_Czda_prim, AC_Cxda_prim,
                                  AC_Cydb_prim, AC_Cldb_prim, AC_Cndb_prim};
  for (int id : kRead) val[id] = Lookup(id);
  out.CX *= out.dGroundA;
  out.CZ *= out.dGroundA;
  out.Cm *= out.dGroundA;
  val[AC_Czda_prim] *= out.dGroundG;
  val[AC_Cmda_prim] *= out.dGroundG;
}
