// Compact aerodynamic matrices of an aerodynamic data set of data type 0:
// AERO_TABLE (the AeroTable: coefficients over angle of attack, Mach number,
// sideslip and the three angular rates) and CTRL_TABLE (the CtrlTable: over
// angle of attack, Mach number and the three control deflections).
//
// Rows are stored row-major, NCols values each. A plane is NAlpha*NMach rows,
// Mach-major: row m*NAlpha + a belongs to Mach node m and angle-of-attack node
// a. A section is a run of planes, one per value of its variable:
//   AeroTable: basic plane (1), sideslip (Nbeta), pitch rate (Nq), roll rate
//              (Np), yaw rate (Nr) - in this order;
//   CtrlTable: elevator (NElevator), rudder (NRudder), ailerons (NAileron).
// Angles in degrees, rates in degrees per second; the six coefficients stand
// in the order Cz, Cx, Cm, Cy, Cl, Cn from column 6 (AeroTable) or 5
// (CtrlTable) on, in the set's axis system.
//
// The readers of "aero.txt"/"ctrl.txt" and of the XML file fill the records
// and extract the grids; the aircraft data object owns the arrays.
// AERO_DATA::BuildTables (aero_data.h) turns them into coefficient tables.
#pragma once

// Columns of an AeroTable row.
enum AERO_TABLE_COLUMN : int {
  AT_ALPHA = 0,  // angle of attack [deg]
  AT_MACH = 1,   // Mach number
  AT_BETA = 2,   // sideslip angle [deg]
  AT_Q = 3,      // pitch rate [deg/s]
  AT_P = 4,      // roll rate [deg/s]
  AT_R = 5,      // yaw rate [deg/s]
  AT_CZ = 6,     // lift force coefficient
  AT_CX = 7,     // drag force coefficient
  AT_CM = 8,     // pitching moment coefficient
  AT_CY = 9,     // side force coefficient
  AT_CL = 10,    // rolling moment coefficient
  AT_CN = 11,    // yawing moment coefficient
  AT_NCOLS = 12
};

// Columns of a CtrlTable row.
enum CTRL_TABLE_COLUMN : int {
  CT_ALPHA = 0,     // angle of attack [deg]
  CT_MACH = 1,      // Mach number
  CT_ELEVATOR = 2,  // elevator deflection [deg]
  CT_RUDDER = 3,    // rudder deflection [deg]
  CT_AILERON = 4,   // aileron deflection [deg]
  CT_CZ = 5,
  CT_CX = 6,
  CT_CM = 7,
  CT_CY = 8,
  CT_CL = 9,
  CT_CN = 10,
  CT_NCOLS = 11
};

struct AERO_TABLE {
  double* dTable = nullptr;   // NRows * NCols values, row-major
  double* dAlphaT = nullptr;  // angle-of-attack grid [deg], NAlpha values
  double* dMachT = nullptr;   // Mach grid, NMach values
  int NAlpha = 0;
  int NMach = 0;
  int Nbeta = 0;  // planes of the sideslip section
  int Nq = 0;     // planes of the pitch-rate section
  int Np = 0;     // planes of the roll-rate section
  int Nr = 0;     // planes of the yaw-rate section
  int NRows = 0;  // NAlpha*NMach*(1 + Nbeta + Nq + Np + Nr)
  int NCols = AT_NCOLS;
};

struct CTRL_TABLE {
  double* dTable = nullptr;   // NRows * NCols values, row-major
  double* dAlphaT = nullptr;  // angle-of-attack grid [deg], NAlpha values
  double* dMachT = nullptr;   // Mach grid, NMach values
  int NAlpha = 0;
  int NMach = 0;
  int NElevator = 0;  // planes of the elevator section
  int NRudder = 0;    // planes of the rudder section
  int NAileron = 0;   // planes of the aileron section
  int NRows = 0;      // NAlpha*NMach*(NElevator + NRudder + NAileron)
  int NCols = CT_NCOLS;
};

// Rows that the counts of a matrix call for (-1 when a count is negative or
// the number does not fit an int).
int aero_table_rows(int n_alpha, int n_mach, int nbeta, int nq, int np, int nr);
int ctrl_table_rows(int n_alpha, int n_mach, int n_elevator, int n_rudder, int n_aileron);

// Checks a matrix against its layout: at least one angle-of-attack and one
// Mach node, at least two planes in every section, NRows equal to what the
// counts call for, the column count, and dTable present. 0 when usable;
// otherwise -1 after one line on the standard error stream naming source
// (the file or element read) and the fault. The grids are not looked at.
int check_aero_table(const AERO_TABLE& t, const char* source);
int check_ctrl_table(const CTRL_TABLE& t, const char* source);
