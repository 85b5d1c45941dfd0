// Characteristic table sets of an aerodynamic data set of data type 0
// (AERO_CHAR_SET): the two compact matrices (aero_matrices.h) turned into
// tables that can be looked up directly. For each of the six coefficients
// (index i: Cz, Cx, Cm, Cy, Cl, Cn - AeroTable column 6 + i, CtrlTable
// column 5 + i) there is one table at zero sideslip, rates and deflections
// and one per section with the section's variable as third axis:
//
//   AeroChar0     2-D  X Mach (code 0), Y angle of attack [deg] (code 4)
//   AeroCharBeta  3-D  ... Z sideslip [deg] (6), the section values and 0
//   AeroCharQ     3-D  ... Z pitch rate [deg/s] (10)
//   AeroCharP     3-D  ... Z roll rate [deg/s] (8)
//   AeroCharR     3-D  ... Z yaw rate [deg/s] (12)
//   CtrlChar0     2-D  on the control matrix's grids, looked up in AeroChar0
//   CtrlCharElev  3-D  ... Z elevator [deg] (14)
//   CtrlCharRud   3-D  ... Z rudder [deg] (16)
//   CtrlCharAil   3-D  ... Z ailerons [deg] (18)
//
// Each 3-D table holds the section's planes with the zero table inserted as
// the plane at zero. While building, the control sections are checked
// against the aerodynamic zero plane; every coefficient and surface that
// disagrees leaves one warning in Messages, which the aerodynamic data
// checker copies into its report.
//
// One per aerodynamic data set (AERO_SET, tarn_data.h), built by the set's
// readers after both matrices were read and their grids extracted. The
// matrices stay the set's: this object only borrows them. The simulation's
// aerodynamics reads the nine arrays directly.
#pragma once

#include <vector>

#include "aircraft_data/aero_matrices.h"
#include "aircraft_data/tab_data.h"
#include "aircraft_data/xml_util.h"

class AERO_CHAR_SET {
 public:
  static constexpr int kCoeffCount = 6;
  static constexpr int kSetNameSize = 32;
  // Smallest difference [-] between the control matrix at zero deflection
  // and the aerodynamic zero plane that counts as incompatible.
  static constexpr double kCompatibilityTolerance = 1e-6;

  int iBuilt = 0;                 // 1 once Build has run on usable matrices
  int iAeroCols = AT_NCOLS;       // values per AeroTable row (12)
  int iCtrlCols = CT_NCOLS;       // values per CtrlTable row (11)
  int NCoeff = kCoeffCount;       // 6

  // Borrowed from the set's matrices (never freed here).
  const double* dAeroTab = nullptr;
  const double* dCtrlTab = nullptr;
  const double* dAeroAlpha = nullptr;  // AeroTable angle-of-attack grid [deg]
  const double* dAeroMach = nullptr;   // AeroTable Mach grid
  const double* dCtrlAlpha = nullptr;  // CtrlTable angle-of-attack grid [deg]
  const double* dCtrlMach = nullptr;   // CtrlTable Mach grid

  // AeroTable counts.
  int NAlpha = 0;
  int NMach = 0;
  int Nbeta = 0;
  int Nq = 0;
  int Np = 0;
  int Nr = 0;
  // CtrlTable counts.
  int NCtrlAlpha = 0;
  int NCtrlMach = 0;
  int NElevator = 0;
  int NRudder = 0;
  int NAileron = 0;

  // Compatibility warnings of the last check (type 1).
  std::vector<XML_MESSAGE> Messages;
  // Name of the aerodynamic data set, as handed to Build.
  char cSetName[kSetNameSize] = {};

  // Six tables each, coefficient order Cz, Cx, Cm, Cy, Cl, Cn.
  TAB_DATA** AeroChar0 = nullptr;
  TAB_DATA** AeroCharBeta = nullptr;
  TAB_DATA** AeroCharQ = nullptr;
  TAB_DATA** AeroCharP = nullptr;
  TAB_DATA** AeroCharR = nullptr;
  TAB_DATA** CtrlChar0 = nullptr;
  TAB_DATA** CtrlCharElev = nullptr;
  TAB_DATA** CtrlCharRud = nullptr;
  TAB_DATA** CtrlCharAil = nullptr;

  // Not built; the nine arrays each hold six empty tables.
  AERO_CHAR_SET();
  ~AERO_CHAR_SET();
  AERO_CHAR_SET(const AERO_CHAR_SET&) = delete;
  AERO_CHAR_SET& operator=(const AERO_CHAR_SET&) = delete;

  // Takes the matrices' values, grids and counts, builds every table and
  // checks the three control surfaces. Matrices that break their layout
  // (see check_aero_table / check_ctrl_table) or whose grids were not
  // extracted are refused: the set stays unbuilt and its tables empty.
  void Build(const AERO_TABLE& aero, const CTRL_TABLE& ctrl, const char* set_name);
  // When built: the building steps and the check again on the kept matrices.
  void Rebuild();
  // When built: only the CtrlChar0 tables again.
  void RebuildCtrlZero();
  // Forgets the borrowed matrices (the set is no longer built; the tables
  // keep their contents). Called when the aircraft data releases them.
  void Detach();

  // Checks one surface (0 elevator with CtrlCharElev, 1 rudder with
  // CtrlCharRud, 2 ailerons with CtrlCharAil) and appends its warnings.
  void CheckCompatibility(TAB_DATA** section, int surface);
  // Empties Messages and, when built, checks elevator, rudder and ailerons.
  void CheckAllSurfaces();

  // Hands the options' extrapolation flags to each of the 54 tables.
  void SetInterpOptions(const INTERP_OPTIONS& options);

 private:
  void BuildAeroZero();
  void BuildCtrlZero();
  void BuildAllSections();
  // One section builder for all seven sections (see the .cpp).
  void BuildSection(TAB_DATA** target, TAB_DATA** base, const double* matrix,
                    const double* alpha, const double* mach, int n_alpha, int n_mach,
                    int planes, int var_col, int row_width, int first_coeff_col, int first_row,
                    int z_code);
};
