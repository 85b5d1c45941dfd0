// The 29 coefficient tables of one aerodynamic data set (AERO_DATA): the
// maximum angle of attack, the drag, lift and pitching-moment coefficients
// and the control, sideslip, rate, alpha-dot and beta-dot derivatives, each
// a TAB_DATA looked up through the flight-variable vector.
//
// A set of data type 1 reads them from the table list inside its
// configuration file ("aero.cfg", "aero2.cfg"): one line per table with its
// file name in the "aero/" folder, a tune factor that scales its values and
// its long name. A set of data type 0 builds them from its compact matrices
// (BuildTables, aero_matrices.h). The aircraft data object owns one per set;
// the flight simulation, analyses, data views, checker and performance data
// builder read AeroChar directly, always through the AERO_CHAR_ID names.
#pragma once

#include <cstdio>
#include <string>

#include "aircraft_data/aero_matrices.h"
#include "aircraft_data/tab_data.h"

// The tables in index order: the order of the list file and of AeroChar.
enum AERO_CHAR_ID : int {
  AC_Alfa_max = 0,  // maximum angle of attack
  AC_Cx,            // drag coefficient
  AC_Cz,            // lift coefficient
  AC_Cm,            // pitching moment coefficient
  AC_CzdDh,         // dCz / elevator deflection
  AC_CmdDh,         // dCm / elevator deflection
  AC_CldDl,         // dCl / ailerons deflection
  AC_CndDl,         // dCn / ailerons deflection
  AC_CldDv,         // dCl / rudder deflection
  AC_CndDv,         // dCn / rudder deflection
  AC_CydDv,         // dCy / rudder deflection
  AC_CydBeta,       // dCy / sideslip angle
  AC_CldBeta,       // dCl / sideslip angle
  AC_CndBeta,       // dCn / sideslip angle
  AC_CzdQ,          // dCz / pitch rate
  AC_CmdQ,          // dCm / pitch rate
  AC_Cmda_prim,     // dCm / alpha-dot
  AC_Czda_prim,     // dCz / alpha-dot
  AC_Cxda_prim,     // dCx / alpha-dot
  AC_Cydb_prim,     // dCy / beta-dot
  AC_Cldb_prim,     // dCl / beta-dot
  AC_Cndb_prim,     // dCn / beta-dot
  AC_CldP,          // dCl / roll rate
  AC_CldR,          // dCl / yaw rate
  AC_CndP,          // dCn / roll rate
  AC_CndR,          // dCn / yaw rate
  AC_CydP,          // dCy / roll rate
  AC_CydR,          // dCy / yaw rate
  AC_CxdQ,          // dCx / pitch rate
  AC_COUNT          // 29
};

class AERO_DATA {
 public:
  static constexpr int kNameSize = 100;  // long-name buffers (99 characters)
  static constexpr int kFileSize = 40;   // file-name buffers (39 characters)
  static constexpr double kDefaultSoundSpeed_m_s = 340.0;

  TAB_DATA** AeroChar = nullptr;   // AC_COUNT tables in index order
  char** cAeroCharName = nullptr;  // long name of each table
  char** cAeroCharFile = nullptr;  // file name of each table
  int NAeroChar = 0;               // AC_COUNT
  double* dAeroTune = nullptr;     // tune factor of each table (set by Read)

  // Reference lengths [m] and speed of sound [m/s] of the matrix builders.
  double dMAC = 0.0;
  double dSpan = 0.0;
  double dSoundSpeed = kDefaultSoundSpeed_m_s;

  AERO_DATA();
  ~AERO_DATA();
  AERO_DATA(const AERO_DATA&) = delete;
  AERO_DATA& operator=(const AERO_DATA&) = delete;

  // Short name ("Cx"), default long name ("Drag coefficient") and whether a
  // list may leave the table empty; null / false for an index outside the
  // table set.
  static const char* ShortName(int id);
  static const char* DefaultLongName(int id);
  static bool IsOptional(int id);
  // Why a required table read from its file is empty: the file's last line
  // when it ends before its table, else "a required table that is missing
  // or empty".
  static std::string RequiredEmptyText(const TAB_DATA& table);

  // The 29 default long names.
  void SetNames();
  // The 29 default file names: "Cx.txt" ... for set 1, "Cx_2.txt" ... for
  // any other set number.
  void SetFileNames(int set);

  // Reads the 29 list lines from the configuration stream list (positioned
  // after the data-type line and its comments) and each table from
  // folder + file name, its values multiplied by its tune factor. -1 at once
  // when a required table stays empty or its file is refused (a wrong data
  // file), or when a list line lacks its file name or tune factor; -1 after
  // the whole list when an optional table's file is refused; else the
  // result of the last table read. list_name names the list's file in the
  // reason noted for a refused list line (note_data_refusal).
  int Read(FILE* list, const char* folder, const char* list_name = nullptr);
  // Writes the list header and 29 lines (tune factor 1.0, default file names
  // of the set) to list and each table into folder. False at the first
  // table file that cannot be written (TAB_DATA::Write, which says why),
  // which ends the list.
  bool Write(FILE* list, const char* folder, int set, std::string* why = nullptr);
  // Applies the options' extrapolation flags to Alfa_max, Cx, Cz and Cm; the
  // derivative tables keep theirs.
  void SetInterpOptions(const INTERP_OPTIONS& options);

  // Builds tables 1..15 and 22..28 from the two matrices of a set of data
  // type 0 (the readers extracted their grids) with the mean aerodynamic
  // chord and the span [m]. 0 on success; -1 after a message when a matrix
  // breaks its layout (that matrix's tables are then not built).
  int BuildTables(double mac, double span, const AERO_TABLE& aero, const CTRL_TABLE& ctrl);
  // Cz, Cx, Cm, the sideslip and the rate derivatives from the AeroTable.
  int BuildFromAeroTable(const AERO_TABLE& aero);
  // The control derivatives from the CtrlTable.
  int BuildFromCtrlTable(const CTRL_TABLE& ctrl);

 private:
  // Working copy of the matrix being processed (pointers into the caller's
  // arrays, cleared after each build).
  struct WORK_MATRIX {
    const double* dTable = nullptr;
    const double* dAlphaT = nullptr;
    const double* dMachT = nullptr;
    int NAlpha = 0;
    int NMach = 0;
    int NCols = 0;
  };
  WORK_MATRIX work_;

  // A section of the working matrix: its first row, planes, variable column.
  struct SECTION {
    int first_row;
    int planes;
    int column;
  };

  void BuildBasic();
  void BuildClBeta(const SECTION& beta);
  void BuildCyCnBeta(const SECTION& beta);
  void BuildRollRate(const SECTION& roll);
  void BuildYawRate(const SECTION& yaw);
  void BuildPitchRate(const SECTION& pitch);
  void BuildElevator(const SECTION& elevator);
  void BuildRudder(const SECTION& rudder);
  void BuildAilerons(const SECTION& ailerons);

  // Normalisation of a rate derivative: the reference length [m] of the
  // non-dimensional rate, and whether the slope changes sign (CxdQ, CzdQ).
  struct RATE_NORM {
    double ref_length;
    bool negate;
  };

  // Derivative at zero of coefficient column coef over a rate or sideslip
  // section at Mach node m and angle-of-attack node a, per radian (sideslip,
  // norm null) or per non-dimensional rate. x, c, slope are work arrays of
  // section.planes values.
  double DerivativeAtZero(const SECTION& section, int coef, int m, int a, const RATE_NORM* norm,
                          double* x, double* c, double* slope) const;
  // A two-dimensional (Mach, angle of attack) table of derivatives at zero
  // of one coefficient column over a section.
  void BuildRateTable(const SECTION& section, int coef, int table, const RATE_NORM* norm);
  // One three-dimensional (Mach, angle of attack, deflection) table of local
  // slopes per radian for a control section.
  void BuildControlTable(const SECTION& section, int coef, int table, int deflection_code);
};
