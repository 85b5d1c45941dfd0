// Aerodynamic forces and moments of the aircraft model (AERODYNAMICS).
//
// Bound to one aerodynamic data set of the aircraft data (AERO_SET), it turns
// the air-relative body velocity (u, v, w) [m/s] and the body rates (p, q, r)
// [rad/s] into forces [N] and moments [N m] in body axes (x forward, y right,
// z down), once per force evaluation of the six-degree-of-freedom model.
// Two data types: one table per coefficient (the 29 AERO_DATA tables, with
// flap, air-brake and gear increments, the high-angle flap factor and the
// rate terms) and the compact matrices looked up through the set's
// characteristic tables (AERO_CHAR_SET). Coefficients given in velocity axes
// are turned into body axes after the sum.
//
// The model frame sets the input record (AERO_INPUT: atmosphere,
// deflections [deg], levers 0..1, switches) before every Compute, which
// leaves everything it finds in one result record (AERO_RESULT: flight
// condition, table values, coefficients, forces and moments); the plain
// functions below are its steps that need no tables. The data panels bind
// their own instance with SetData to draw the data. Compute allocates
// nothing and prints nothing except a single report of a NaN velocity or
// rate (AERO_MEMORY remembers it).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "aircraft_data/aero_data.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/interpolation.h"
#include "foundation/memfun.h"
#include "foundation/vector3.h"

struct ACF_BUFFER;

// Derivatives of the X, Y, Z forces [N s^2/m] and L, M, N moments [N s^2]
// with respect to w-dot (elements 0..5) and v-dot (6..11); the mass matrix
// of the equations of motion takes its two columns from here.
struct RATE_DERIV_RECORD {
  enum { X_WDOT = 0, Z_WDOT = 2, M_WDOT = 4, Y_VDOT = 7, L_VDOT = 9, N_VDOT = 11, COUNT = 12 };
  double d[COUNT] = {};
  void Clear();
};

// The nine six-table arrays of a compact-matrix set (coefficient order Cz,
// Cx, Cm, Cy, Cl, Cn in each), borrowed from the set's AERO_CHAR_SET.
class AERO_CHAR_LINKS : public MEMFUN {
 public:
  enum { CZ = 0, CX, CM, CY, CL, CN, COEFF_COUNT };
  TAB_DATA** AeroChar0 = nullptr;
  TAB_DATA** AeroCharBeta = nullptr;
  TAB_DATA** AeroCharQ = nullptr;
  TAB_DATA** AeroCharP = nullptr;
  TAB_DATA** AeroCharR = nullptr;
  TAB_DATA** CtrlChar0 = nullptr;
  TAB_DATA** CtrlCharElev = nullptr;
  TAB_DATA** CtrlCharRud = nullptr;
  TAB_DATA** CtrlCharAil = nullptr;

  virtual ~AERO_CHAR_LINKS() = default;
  // Forgets every link.
  void Init();
  void Release();
  // Takes the nine arrays of the set.
  void Link(AERO_CHAR_SET& set);

  // Coefficients Cz, Cx, Cm, Cy, Cl, Cn (out[COEFF_COUNT]) at Mach and
  // angle of attack [deg], sideslip [deg], rates [deg/s] and deflections
  // [deg]: the zero-plane value plus, per section, its difference from the
  // zero plane. A section without data adds nothing.
  void Sum(double mach, double alpha_deg, double beta_deg, double p_deg, double q_deg,
           double r_deg, double elev_deg, double rud_deg, double ail_deg, double* out) const;
};

// What the model frame sets before every evaluation.
struct AERO_INPUT {
  double dRho = 0.0;         // air density [kg/m^3]
  double dSoundSpeed = 0.0;  // speed of sound [m/s]
  double dAltitude = 0.0;    // height used by the ground effect [m]
  double dElevator = 0.0;    // deflections [deg]
  double dAilerons = 0.0;
  double dRudder = 0.0;
  double dFlaps = 0.0;       // levers 0..1
  double dAirBrake = 0.0;
  double dGear = 0.0;
  int32_t iFlapRow = 0;          // 0 the Flaps1 row, 1 the Flaps2 row
  int32_t iGroundEffect = 0;     // 1: ground effect below GEffect.H
  int32_t iSeparateTables = 0;   // 1: one table per coefficient even for a compact set
};

// What one evaluation gives: the flight condition it saw, the table values
// it used, the coefficients and the loads. Coefficients are in body axes
// (x forward, y right, z down) once the evaluation is over.
struct AERO_RESULT {
  // Flight condition.
  double dV = 0.0;      // [m/s]
  double dMach = 0.0;
  double dAlpha = 0.0;  // [rad]
  double dBeta = 0.0;   // [rad], within +-30 deg
  double dSinAlpha = 0.0, dCosAlpha = 1.0, dSinBeta = 0.0, dCosBeta = 1.0;
  double dPbar = 0.0, dQbar = 0.0, dRbar = 0.0;  // p b/(2V), q c/(2V), r b/(2V)
  double dGroundA = 1.0;  // ground-effect factor of Cx, Cz, Cm
  double dGroundG = 1.0;  // its square, applied to the rate derivatives
  double Par[kFlightVarCount] = {};  // flight-variable vector of the lookups

  // Table values (as scaled by the evaluation), by AERO_CHAR_ID.
  double Val[AC_COUNT] = {};

  // Coefficients, then lift and drag, then loads.
  double CX = 0.0, CY = 0.0, CZ = 0.0, Cl = 0.0, Cm = 0.0, Cn = 0.0;
  double dLiftToDrag = 0.0, dCDrag = 0.0, dCLift = 0.0;
  VECTOR3 Force;   // [N]
  VECTOR3 Moment;  // [N m]
  RATE_DERIV_RECORD RateDeriv;
};

// Kept from evaluation to evaluation.
struct AERO_MEMORY {
  int32_t iNaNReported = 0;  // 1 once a NaN velocity or rate has been reported
};

// Reference lengths and area of the bound set.
struct AERO_GEOMETRY {
  double dSpan = 0.0;  // b [m]
  double dMAC = 0.0;   // c [m]
  double dArea = 0.0;  // S [m^2]
};

// The flight condition of the air-relative body velocity [m/s]: speed, Mach
// (0 without a speed of sound), angle of attack, sideslip held within
// +-30 deg, and their sines and cosines.
void aero_flight_condition(const VECTOR3& velocity, double sound_speed, AERO_RESULT& out);

// Ground-effect factor of Cx, Cz, Cm (and its square for the rate
// derivatives): 1 + dCL cos(pi/2 h/H) below the height H [m] when the
// ground effect is on, else 1.
void aero_ground_effect(const AERO_INPUT& in, double height_m, double del_clift, AERO_RESULT& out);

// Velocity-axis coefficients of out turned into body axes.
void aero_to_body_axes(AERO_RESULT& out);

// From the body-axis coefficients: lift and drag coefficients and their
// ratio, forces and moments at the dynamic pressure of the flight
// condition, and the w-dot and v-dot derivatives of the table values.
void aero_loads(const AERO_INPUT& in, const AERO_GEOMETRY& geometry, AERO_RESULT& out);

class AERODYNAMICS : public MEMFUN {
 public:
  static constexpr double kBetaLimit_rad = 0.5235987755982988;  // 30 deg
  static constexpr double kGearIncrementLimit = 30.0;

  int32_t AeroDataType = 1;  // 0 compact matrices, otherwise one table per coefficient
  int32_t AxisSystem = 0;    // 0 body axes, 1 velocity axes
  AERO_GEOMETRY Geometry;

  // The set's coefficient tables, by AERO_CHAR_ID (not owned).
  TAB_DATA* Tab[AC_COUNT] = {};
  DEL_COEFF DelCoeff;        // increments: dCx, dCz, dCm, multiplier per row
  int32_t iGEffectFlag = 0;  // carried, not consulted
  double dGEffectH = 0.0;    // [m]
  double dGEffectDelCLift = 0.0;
  AERO_CHAR_LINKS* Links = nullptr;  // owned

  AERO_INPUT In;
  VECTOR3 RefPoint;  // centre of gravity [m], body axes

  // How each table is looked up, fixed when the set is bound: an empty or
  // missing table is skipped (its value is 0), a plain linear table of one
  // or two variables takes its intervals from the shared axis searches, any
  // other table is looked up as it stands.
  enum { LOOKUP_SKIP = 0, LOOKUP_SHARED = 1, LOOKUP_PLAIN = 2 };
  int8_t LookupKind[AC_COUNT] = {};
  // One interval search per distinct grid axis and evaluation: the axes of
  // the shared tables with the same flight variable, nodes and
  // extrapolation flag are one axis, searched once for every table on it.
  static constexpr double kNoNode = std::numeric_limits<double>::quiet_NaN();
  struct AXIS_SEARCH {
    const double* grid = nullptr;  // the axis's own copy of the nodes (in AxisNodes)
    size_t first = 0;   // where they start in AxisNodes
    int n = 0;
    int code = 0;       // flight variable
    int flag = 0;       // extrapolation flag (0: the argument is held on the grid)
    // The argument's interval and place in it (grids of two or more nodes),
    // as the table lookups form them.
    INTERP_SPAN span;
    double node0 = kNoNode, node1 = kNoNode;  // its nodes x_i, x_i+1 (none before a search)
    int nan = 0;        // the argument is NaN: every table on the axis gives NaN
    // The bits of the argument the interval and distances were formed for
    // (valid once the axis has been searched): an equal argument keeps them.
    uint64_t argument_bits = 0;
    int searched = 0;
    // Fixed when the set is bound: the end nodes, whether the nodes
    // descend, and whether they rise strictly (then the interval of the
    // previous evaluation is kept without a search while it holds the
    // argument).
    double first_node = 0.0, last_node = 0.0;
    int descending = 0;
    int rising = 0;
  };
  // Room for both axes of every coefficient table and the three of every
  // table of a compact set.
  static constexpr int kCompactTables = 8;  // per coefficient: zero plane and seven sections
  static constexpr int kMaxAxes =
      2 * AC_COUNT + 3 * AERO_CHAR_LINKS::COEFF_COUNT * kCompactTables;
  AXIS_SEARCH Axis[kMaxAxes];
  int nAxes = 0;
  // The nodes of every axis, copied when the set is bound: a table rebuilt
  // later frees its own grid, the axis keeps searching its copy.
  std::vector<double> AxisNodes;
  int8_t AxisX[AC_COUNT] = {};  // axis of each shared table's X and Y (-1: none)
  int8_t AxisY[AC_COUNT] = {};
  const double* BoundValues[AC_COUNT] = {};   // and its values
  unsigned BoundRevision[AC_COUNT] = {};      // its revision then (TAB_DATA::iRevision)
  // How a shared table blends its axes, fixed when the set is bound: its
  // single value (every axis of one node), along X, along Y (X of one
  // node) or over both.
  enum { FORM_NODE = 0, FORM_LINE = 1, FORM_COLUMN = 2, FORM_GRID = 3 };
  int8_t Form[AC_COUNT] = {};
  int AxesNaN = 0;  // some axis's argument of this evaluation is NaN
  // The tables grouped by how they are looked up, when the set is bound,
  // so that an evaluation of the table path blends them in straight loops:
  // along one axis (a line, or the column of a grid of one X node), over
  // two axes, a single node, as they stand, or skipped.
  struct BLEND_STEP {
    const double* values = nullptr;
    const AXIS_SEARCH* first = nullptr;   // blended first (X, or Y for a column)
    const AXIS_SEARCH* second = nullptr;  // the Y of a grid
    int id = 0;
  };
  BLEND_STEP Lines[AC_COUNT], Grids[AC_COUNT];
  int nLines = 0, nGrids = 0;
  int8_t Nodes[AC_COUNT] = {}, Plain[AC_COUNT] = {}, Skipped[AC_COUNT] = {};
  int nNodes = 0, nPlain = 0, nSkipped = 0;
  // The revision counters of the shared tables and their values when bound.
  const unsigned* SharedRevision[AC_COUNT] = {};
  unsigned SharedBound[AC_COUNT] = {};
  int nShared = 0;
  // The count of every table's changes (TAB_DATA::Revisions) when the
  // shared tables were last found as bound: while it stands, none of them
  // is looked at.
  uint64_t SharedSeen = 0;

  // The tables of a bound compact set as the coefficient sum reads them
  // (per coefficient the zero plane, then the sections beta, q, p, r,
  // elevator, rudder, ailerons): a plain linear table of the expected
  // shape blends on the shared axes, any other is looked up as it stands.
  struct COMPACT_TABLE {
    TAB_DATA* table = nullptr;        // null: the zero plane is 0, a section adds nothing
    const double* values = nullptr;   // bound values of a shared table
    int16_t x = -1, y = -1, z = -1;   // its axes (z for sections); x < 0: not shared
    int code = FV_NONE;               // the section's flight variable
  };
  COMPACT_TABLE Compact[AERO_CHAR_LINKS::COEFF_COUNT][kCompactTables];
  int iCompactBound = 0;  // 1 when Compact holds the linked arrays
  TAB_DATA** CompactArrays[9] = {};  // the arrays it was taken from, in the Links order
  const unsigned* CompactRevision[AERO_CHAR_LINKS::COEFF_COUNT * kCompactTables] = {};
  unsigned CompactBound[AERO_CHAR_LINKS::COEFF_COUNT * kCompactTables] = {};
  int nCompactShared = 0;
  uint64_t CompactSeen = 0;  // as SharedSeen, for the compact set's tables

  AERO_RESULT Out;      // of the last evaluation
  AERO_MEMORY Memory;

  AERODYNAMICS();
  virtual ~AERODYNAMICS();
  AERODYNAMICS(const AERODYNAMICS&) = delete;
  AERODYNAMICS& operator=(const AERODYNAMICS&) = delete;

  void Create();
  void Destroy();
  // Binds the set: references, increments, ground effect, type and axes
  // (the characteristic arrays only for a compact-matrix set). Returns 1.
  int SetData(AERO_SET& set);
  // Binds set 1 (set 0) or set 2 (any other value) of the aircraft. A second
  // set that was never read is refused: -1 after a message, nothing bound.
  int SetDataSet(AIRPLANE_DATA& data, int set);
  // The model's binding at initialisation: the buffer's aircraft and set
  // choice through SetDataSet, then the rate record and the CydP, CydR and
  // CxdQ values cleared. 1, or -1 when the set cannot be bound.
  int Read(const ACF_BUFFER& buffer);
  int Read(AIRPLANE_DATA* data, int set);

  void SetAtmosphere(double rho, double sound_speed, double altitude);
  void SetDeflections(double elevator_deg, double ailerons_deg, double rudder_deg);
  void SetLevers(double flaps, double air_brake, double gear);

  // One evaluation: velocity = air-relative body velocity [m/s], rates =
  // body rates [rad/s].
  void Compute(const VECTOR3& velocity, const VECTOR3& rates);
  void GetAngles(double* alpha, double* beta, double* v) const;

  // The range of angle of attack [rad] the bound set's data cover: where
  // the grids of its force and pitching-moment tables (Cx, Cz, Cm, and the
  // zero planes of a compact set) all have nodes. Beyond it the tables only
  // extrapolate. -inf..+inf when no such table has an angle-of-attack axis
  // of two nodes or more.
  void DataAlphaRange(double* lo_rad, double* hi_rad) const;

  // High-angle factor of the flap lift increment at alpha [rad] for the
  // maximum angle of attack alpha_max [rad]: 0..1 (0 when alpha_max is 0).
  static double HighAngleFactor(double alpha, double alpha_max);

 private:
  double Lookup(int id);
  // The axis of a grid (a new one when no bound axis has the same grid).
  int AxisOf(int code, const double* grid, int n, int flag);
  // Searches every bound axis at the flight variables of this evaluation.
  void SearchAxes();
  // A shared table's value from its axes' intervals; a table changed since
  // the binding (another revision) is looked up as it stands.
  double Interpolate(int id);
  // The same for an evaluation without a NaN argument, by the table's form.
  double Blend(int id) const;
  // Every table's value of this evaluation into Out.Val (unscaled).
  void TableValues();
  // True while every shared table (of the coefficient tables or of the
  // compact set) is as it was bound: after any table of the process has
  // changed, their revisions are compared once and, when they still hold,
  // the count of changes is taken as seen.
  bool SharedTablesAsBound();
  bool CompactTablesAsBound();
  // Groups the bound tables into the lists above.
  void GroupTables();
  // Takes the linked arrays' tables into Compact (their axes registered).
  void BindCompact();
  // The coefficient sum of a compact set from Compact and the shared axes
  // (the same values as AERO_CHAR_LINKS::Sum); false, with out untouched,
  // when the binding no longer holds or an argument is NaN.
  bool CompactSum(double* out);
  void ComputeTables(double p, double q, double r);
  void ComputeMatrices(double p, double q, double r);
  void ReportNaN(const VECTOR3& velocity, const VECTOR3& rates);
};
