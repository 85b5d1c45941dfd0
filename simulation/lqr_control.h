// The linear-quadratic regulator of the flight control system. LQR_CONTROL
// holds a design grid over the flight envelope (altitudes x true airspeeds,
// altitude-major: point index i_H * n_Vel + j_V) with, for every point, the
// design input FCS_INP (linear model and weights) and the design result
// FCS_OUT (the 3 x 8 gain matrix K). Points are designed one by one by
// Synthesis, kept in text files (Fcs_Write, Fcs_Read_Out, Init), and applied
// during simulation by the feedback law Control, which schedules K bilinearly
// over altitude and true airspeed (or from a fitted polynomial).
//
// State order (8): u, v, w [m/s, body axes], p, q, r [rad/s], theta, phi
// [rad]. Control order (3): elevator, aileron, rudder [deg]. Matrices are
// column-major (element (i, j) of an m-row matrix at i + m*j); the files list
// them row by row.
//
// There is one regulator, owned by the application (created zero-filled
// through MEMFUN); the aircraft model and the analysis engine borrow it. All
// operations run on the main thread. Diagnostics go to the standard output
// stream, file and table traces to the standard error stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/memfun.h"
#include "simulation/lqr_matrix.h"

constexpr int kLqrStates = 8;
constexpr int kLqrControls = 3;
constexpr int kLqrGains = kLqrStates * kLqrControls;
// Named indices of the regulator's state and control vectors.
enum LQR_STATE_INDEX { kLqrU, kLqrV, kLqrW, kLqrP, kLqrQ, kLqrR, kLqrTheta, kLqrPhi };
enum LQR_CONTROL_INDEX { kLqrElevator, kLqrAileron, kLqrRudder };
// Terms of the bivariate polynomial of degree 5 in the normalised altitude
// and airspeed.
constexpr int kLqrPolyTerms = 21;
// Largest deflection the feedback law commands [deg].
constexpr double kLqrDeflectionLimit_deg = 30.0;

// Gain lookup results besides 0.
enum LQR_LOOKUP_STATUS {
  kLqrAltitudeOutside = -1,    // H outside [H_min, H_max] (or not a number)
  kLqrAirspeedOutside = -2,    // V outside [V_min, V_max] (or not a number)
  kLqrCornerNotDesigned = -3,  // a corner of the cell with a weight carries no designed gains
  kLqrNoTable = -4,            // no gain table with at least 2 x 2 points
};
// Result of ScheduledGains and Control for a condition outside the table's
// envelope: the gains are those of the nearest point on its edge.
constexpr int32_t kLqrGainsAtEdge = 1;
// A condition at most this fraction of an axis's span beyond the axis's end
// lies on the table: the design's axes and an analysis's grid are computed
// alike (min + i (max - min) / (n - 1)) but may differ by a rounding.
constexpr double kLqrEdgeTolerance = 1e-9;
// A condition at most this fraction of its cell's span from a grid line
// takes the gains on the line: the linearisation of a closed loop moves the
// airspeed by about 1e-6 m/s either side of a designed point, and on both
// sides the point's own gains must act, also where the cell on one side has
// an undesigned corner.
constexpr double kLqrNodeTolerance = 1e-5;

// Design input of one grid point.
struct FCS_INP {
  double dTAS = {};                          // true airspeed [m/s] ("dVel" in the matrices file)
  double dEAS = {};                          // equivalent airspeed [m/s]
  double dIAS = {};                          // indicated airspeed [m/s]
  double dMa = {};                           // Mach number
  double dH = {};                            // altitude [m]
  int32_t iFlagE = {};                       // trim status: -1 failed, 1 thrust excess >= 0, 0 < 0
  double A[kLqrStates * kLqrStates] = {};    // state matrix
  double B[kLqrStates * kLqrControls] = {};  // control matrix, per degree
  double C[kLqrStates * kLqrStates] = {};    // output matrices (not used by
  double D[kLqrStates * kLqrControls] = {};  // the synthesis)
  double Q[kLqrStates * kLqrStates] = {};    // state weight
  double R[kLqrControls * kLqrControls] = {};  // control weight
  double S[kLqrStates * kLqrControls] = {};    // cross weight (not used)
  double dRho = {};                            // multiplier of R
  int32_t iFlag = {};                          // 1: the point is to be designed, 0: it is not

  void Copy(const FCS_INP& source);
};

// Design result of one grid point.
struct FCS_OUT {
  double dTAS = {};
  double dEAS = {};
  double dIAS = {};
  double dMa = {};
  double dH = {};
  int32_t iFlagE = {};
  // Gains [deg per state unit]; row = control, column = state.
  double K[kLqrControls * kLqrStates] = {};
  int32_t iFlag = {};  // 1 only for a point whose gains were designed
  int32_t iErr = {};

  void Copy(const FCS_OUT& source);
};

class LQR_CONTROL : public MEMFUN {
 public:
  // A 100 x 100 grid of zero records; no envelope (limits 0); table gains.
  LQR_CONTROL();
  ~LQR_CONTROL();
  LQR_CONTROL(const LQR_CONTROL&) = delete;
  LQR_CONTROL& operator=(const LQR_CONTROL&) = delete;

  // A new grid of n_H x n_Vel zero records (traced release of the old
  // arrays). Non-positive sizes leave no grid; a grid whose record count does
  // not fit in 32 bits throws std::bad_alloc. The caller fills H_env, V_env
  // and Tab_Inp, designs the points and sets H_min ... V_max.
  void Clear(int32_t nH, int32_t nVel);

  // Lets go of the gain table and the grid (traced release); the design
  // inputs held no longer belong to a grid. The envelope limits stay.
  void DropGainTable();

  // Reference state of the feedback law: the six body velocities and rates,
  // then theta and phi. Writes "LQR_CONTROL::InitialState" on the standard
  // output stream.
  void InitialState(const double rates[6], double theta, double phi);
  // The same from the model's 12-element state (u, v, w, p, q, r, three
  // position coordinates, phi, theta, psi), without the message.
  void InitialState(const double state[12]);

  // ---- synthesis
  // Designs grid point (i_H, j_V) from Tab_Inp and stores the result in
  // Tab_Out, H_env and V_env. Returns the point's true airspeed, or 0 when
  // the point is outside the grid or the design failed (tables unchanged).
  double Synthesis(int32_t iH, int32_t jV);
  // Controllability of the current design input's (A, B) by the singular
  // values of [B, AB, ..., A^7 B]: 0 controllable, 1 not, -1 when the
  // decomposition failed. Reported on the standard output stream.
  int32_t controlability_check();
  // LQR gain of the current design input into the current result's K:
  // 0, or -1 when R or V_12 cannot be inverted.
  int32_t LQR_ControlSynthesis();

  // ---- gain scheduling and feedback law
  // u = -K (x - X_ref), each deflection limited to +-30 deg, with K from
  // ScheduledGains at altitude H [m] and true airspeed V [m/s]. 0 with the
  // gains of the condition, kLqrGainsAtEdge with those of the envelope's
  // nearest edge, or -1 with the outputs untouched when no gains are
  // available.
  int32_t Control(double& elevator, double& aileron, double& rudder, double H, double V,
                  const double rates[6], double theta, double phi);
  // The same from the model's 12-element state (phi at 9, theta at 10).
  int32_t Control(double& elevator, double& aileron, double& rudder, double H, double V,
                  const double state[12]);
  // Bilinear interpolation in Tab_Out: 0 or an LQR_LOOKUP_STATUS; Kout is
  // written only on 0. A corner whose weight is zero takes no part, so a
  // condition on a grid line or at a grid point needs only the designed
  // points on it; a condition within kLqrNodeTolerance of its cell's span
  // of a grid line counts as on it.
  int32_t TableGains(double* Kout, double H, double V) const;
  // The gains the feedback law uses at (H, V): the table's (iPolyMode 0) or
  // the polynomial's. A condition outside the envelope takes the gains of
  // the envelope's nearest point (altitude and airspeed each held at their
  // nearer limit): gain schedules hold their edge values rather than drop
  // the loop. 0 inside, kLqrGainsAtEdge outside, or an LQR_LOOKUP_STATUS
  // (no table, an undesigned corner, H or V not a number); Kout is written
  // only when the result is not negative.
  int32_t ScheduledGains(double* Kout, double H, double V) const;
  // The fitted polynomial at (H, V); same checks and results as TableGains.
  int32_t PolyGains(double* Kout, double H, double V) const;
  // Grid cell (i, j) and fractions of (H, V); the last cell for the top ends.
  void FindCell(double H, double V, int32_t& i, double& fH, int32_t& j, double& fV) const;
  // Least-squares fit of B_poly to the designed points of the table: 0, or 1
  // (coefficients zero) when the table cannot carry a fit.
  int32_t FitPolynomial();
  // Diagnostic: table and polynomial gains at 6001.5 m on the standard
  // output, and the files "kk.m" (polynomial) and "kp.m" (table) in the
  // current folder. 0, or 1 when a file could not be created.
  int32_t CompareGains();

  // ---- files
  // Writes the gain file at path and "FcsMatrices.Inp" in the current
  // folder, each whole (a file that cannot be written completely keeps what
  // it held). 0; 1 when there are no tables (nothing written); 2 when a file
  // could not be created or written (reported; sWriteError says which and
  // why).
  int32_t Fcs_Write(const char* path);
  // Why the last Fcs_Write failed: "<path>: <reason>" of the first file it
  // could not write (empty when both were written).
  std::string sWriteError;
  // Reads a gain file into Tab_Out, H_env and V_env. 0 after a complete
  // read; 1 when the file cannot be opened (also an empty name or one that
  // is not a regular file); 2 when it is not as Fcs_Write writes it (the
  // refusal names the line and the field). On 1 and 2 the tables held
  // before stay as they were and sReadError says why.
  int32_t Fcs_Read_Out(const char* path);
  // Why the last Fcs_Read_Out failed (empty after a complete read).
  std::string sReadError;
  // Loads a gain file and selects the table gains; Fcs_Read_Out's result.
  int32_t Init(const char* path);
  // Reads a matrices file into Tab_Inp, H_env and V_env; results and
  // checks as Fcs_Read_Out.
  int32_t Fcs_Read_Inp(const char* path);

  // True when Tab_Out holds gains for the whole current grid.
  bool HasGainTable() const;
  // True when Tab_Inp holds the design inputs of the whole current grid.
  bool HasDesignInputs() const;

  // ---- synthesis work matrices (column-major)
  double Ctrb[kLqrStates * kLqrStates * kLqrControls] = {};  // [B, AB, ..., A^7 B]
  double Prod[kLqrStates * kLqrControls] = {};
  double Ham[4 * kLqrStates * kLqrStates] = {};  // [[A, B R^-1 B'], [Q, -A']]
  double P[kLqrStates * kLqrStates] = {};        // Riccati solution
  LQR_COMPLEX V12[kLqrStates * kLqrStates] = {};
  LQR_COMPLEX V22[kLqrStates * kLqrStates] = {};
  double Rinv[kLqrControls * kLqrControls] = {};
  LQR_COMPLEX V12inv[kLqrStates * kLqrStates] = {};
  double BRBt[kLqrStates * kLqrStates] = {};
  double mAt[kLqrStates * kLqrStates] = {};
  double RinvBt[kLqrControls * kLqrStates] = {};
  LQR_COMPLEX V22V12inv[kLqrStates * kLqrStates] = {};
  double BtP[kLqrControls * kLqrStates] = {};
  int32_t iPerm[2 * kLqrStates] = {};

  FCS_INP Inp = {};  // the point being designed
  FCS_OUT Out = {};

  LQR_COMPLEX EigVec[4 * kLqrStates * kLqrStates] = {};
  LQR_COMPLEX EigVal[2 * kLqrStates] = {};

  int32_t iPolyMode = {};  // 0: table gains, else polynomial gains

  FCS_INP* Tab_Inp = {};                                  // design inputs by grid point
  FCS_OUT* Tab_Out = {};                                  // design results by grid point
  double* H_env = {};                                     // grid altitudes [m], ascending
  double* V_env = {};                                     // grid true airspeeds [m/s], ascending
  double H_min = {}, H_max = {}, V_min = {}, V_max = {};  // envelope of the table

  double A_poly[kLqrPolyTerms * kLqrPolyTerms] = {};  // normal matrix of the fit
  double B_poly[kLqrPolyTerms * kLqrGains] = {};      // coefficients by gain

  int32_t n_H = {};
  int32_t n_Vel = {};
  int32_t n_Tab = {};

  double K[kLqrGains] = {};       // gains of the last feedback evaluation
  double X_ref[kLqrStates] = {};  // reference state of the feedback law

 private:
  // Record counts of Tab_Inp and Tab_Out, and whether each belongs to the
  // current grid (a loaded gain file has no design inputs, a loaded matrices
  // file no gains).
  int32_t nTabInp = {};
  int32_t nTabOut = {};
  bool inpOnGrid = {};
  bool outOnGrid = {};

  void ReleaseTables(bool inputs, bool outputs);
  // Takes over the grid of a file just read (new arrays of altitudes and
  // airspeeds) with its record count; the table read is the design inputs'
  // or the gains'.
  void AdoptGrid(double* H, double* V, int32_t nH, int32_t nVel, int32_t nTab, bool inputs);
  int32_t WriteGainFile(const char* path);
  int32_t WriteMatricesFile(const char* path);
  void WriteGains(FILE* f) const;
  void WriteMatrices(FILE* f) const;
  // The cell of (H, V) with the corner weights of the bilinear
  // interpolation (w[0] at c, w[1] at c + 1, w[2] at c + n_Vel, w[3] at
  // c + n_Vel + 1) and the checks of a lookup: 0 or an LQR_LOOKUP_STATUS.
  int32_t CheckLookup(double H, double V, double hLo, double hHi, double vLo, double vHi, int32_t& c,
                      double w[4]) const;
};
