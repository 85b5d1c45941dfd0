// Layout checks of the compact matrices and the table builders of
// AERO_DATA that turn them into coefficient and derivative tables.
#include "aircraft_data/aero_matrices.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "aircraft_data/aero_data.h"
#include "aircraft_data/aircraft_check.h"
#include "foundation/interpolation.h"
#include "foundation/memfun.h"
#include "foundation/units.h"

using units::kDegToRad;
using units::kRadToDeg;

namespace {

// Central-difference steps: rates and sideslip in radians (per second),
// control deflections in degrees.
constexpr double kRateStep_rad = 0.01;
// Control slopes are taken per degree with this step. BuildControlTable then passes kRadToDeg as
// the table factor, so the stored slopes are per radian, as the header describes them.
constexpr double kDeflectionStep_deg = 0.1;

// Every section is differentiated along its planes.
constexpr int kMinPlanes = 2;

// Multiplies in 64 bits so a large product is caught by the INT_MAX test rather than wrapping
// first; for example 1000 * 1000 * 3000 planes.
int64_t rows_for(int n_alpha, int n_mach, int64_t planes) {
  return static_cast<int64_t>(n_alpha) * n_mach * planes;
}

// extra_planes is 1 for the AeroTable's basic plane and 0 for the CtrlTable. Example: NAlpha 10,
// NMach 5 and sections 3, 3, 3, 3 give 13 planes, which is 650 rows. A negative count gives -1.
int checked_rows(int n_alpha, int n_mach, const int* sections, int n_sections, int extra_planes) {
  if (n_alpha < 0 || n_mach < 0) return -1;
  int64_t planes = extra_planes;
  for (int s = 0; s < n_sections; ++s) {
    if (sections[s] < 0) return -1;
    planes += sections[s];
  }
  const int64_t rows = rows_for(n_alpha, n_mach, planes);
  return rows > INT_MAX ? -1 : static_cast<int>(rows);
}

// Common part of the two checks. A refusal is written to the error stream
// and noted as the load's reason (note_data_refusal).
int check_matrix(const char* kind, const char* source, const double* table, int n_alpha, int n_mach,
                 const char* const* section_names, const int* sections, int n_sections,
                 int rows_needed, int n_rows, int n_cols, int cols_needed) {
  const char* src = source ? source : "";
  char why[160] = "";
  // Only the first fault is reported: the grid counts are tested before the sections, and the
  // section loop stops once why holds text.
  if (n_alpha < 1 || n_mach < 1) {
    snprintf(why, sizeof why, "needs at least one angle of attack and one Mach node (NAlpha = %d, NMach = %d)",
             n_alpha, n_mach);
  } else {
    for (int s = 0; s < n_sections && !why[0]; ++s) {
      if (sections[s] < kMinPlanes) {
        snprintf(why, sizeof why, "the %s section has %d planes, at least %d are needed", section_names[s],
                 sections[s], kMinPlanes);
      }
    }
  }
  // This branch is left empty on purpose, so an earlier fault skips the row, column and table
  // tests.
  if (why[0]) {
  } else if (rows_needed < 0) {
    // The counts here are already at least 1 and 2, so a -1 from checked_rows can only mean the
    // row count overflowed an int.
    snprintf(why, sizeof why, "the counts give too many rows");
  } else if (n_rows != rows_needed) {
    snprintf(why, sizeof why, "%d rows do not match the counts (%d rows needed)", n_rows, rows_needed);
  } else if (n_cols != cols_needed) {
    snprintf(why, sizeof why, "%d columns, %d needed", n_cols, cols_needed);
  } else if (!table) {
    snprintf(why, sizeof why, "no rows were read");
  }
  if (!why[0]) return 0;
  fprintf(stderr, "%s %s: %s\n", kind, src, why);
  note_data_refusal(std::string(src) + ": " + why);
  return -1;
}

}  // namespace

// The sections are summed in the file's section order: sideslip, pitch rate, roll rate, yaw rate.
int aero_table_rows(int n_alpha, int n_mach, int nbeta, int nq, int np, int nr) {
  const int sections[4] = {nbeta, nq, np, nr};
  return checked_rows(n_alpha, n_mach, sections, 4, 1);
}

int ctrl_table_rows(int n_alpha, int n_mach, int n_elevator, int n_rudder, int n_aileron) {
  const int sections[3] = {n_elevator, n_rudder, n_aileron};
  return checked_rows(n_alpha, n_mach, sections, 3, 0);
}

int check_aero_table(const AERO_TABLE& t, const char* source) {
  static const char* const names[4] = {"sideslip", "pitch rate", "roll rate", "yaw rate"};
  const int sections[4] = {t.Nbeta, t.Nq, t.Np, t.Nr};
  return check_matrix("AeroTable", source, t.dTable, t.NAlpha, t.NMach, names, sections, 4,
                      aero_table_rows(t.NAlpha, t.NMach, t.Nbeta, t.Nq, t.Np, t.Nr), t.NRows,
                      t.NCols, AT_NCOLS);
}

int check_ctrl_table(const CTRL_TABLE& t, const char* source) {
  static const char* const names[3] = {"elevator", "rudder", "aileron"};
  const int sections[3] = {t.NElevator, t.NRudder, t.NAileron};
  return check_matrix("CtrlTable", source, t.dTable, t.NAlpha, t.NMach, names, sections, 3,
                      ctrl_table_rows(t.NAlpha, t.NMach, t.NElevator, t.NRudder, t.NAileron),
                      t.NRows, t.NCols, CT_NCOLS);
}

// ------------------------------------------------------- AERO_DATA builders

int AERO_DATA::BuildTables(double mac, double span, const AERO_TABLE& aero,
                           const CTRL_TABLE& ctrl) {
  // These are stored before the builds because the rate derivatives read dMAC and dSpan through
  // RATE_NORM.
  dMAC = mac;
  dSpan = span;
  const int aero_result = BuildFromAeroTable(aero);
  // Both builds always run, so a sound control matrix still gets its tables when the AeroTable is
  // refused; the result is -1 if either build failed.
  const int ctrl_result = BuildFromCtrlTable(ctrl);
  return (aero_result == 0 && ctrl_result == 0) ? 0 : -1;
}

int AERO_DATA::BuildFromAeroTable(const AERO_TABLE& aero) {
  if (check_aero_table(aero, "(aerodynamic matrix)") != 0) return -1;
  if (!aero.dAlphaT || !aero.dMachT) {
    fprintf(stderr, "AeroTable: the grids were not extracted\n");
    return -1;
  }
  work_ = {aero.dTable, aero.dAlphaT, aero.dMachT, aero.NAlpha, aero.NMach, aero.NCols};
  // Section starts follow the row order basic, sideslip, pitch, roll, yaw. Example: NAlpha 10,
  // NMach 5, Nbeta 3 gives plane 50, sideslip rows 50..199, and pitch rate starting at row 200.
  const int plane = aero.NAlpha * aero.NMach;
  const SECTION beta = {plane, aero.Nbeta, AT_BETA};
  const SECTION pitch = {plane * (1 + aero.Nbeta), aero.Nq, AT_Q};
  const SECTION roll = {plane * (1 + aero.Nbeta + aero.Nq), aero.Np, AT_P};
  const SECTION yaw = {plane * (1 + aero.Nbeta + aero.Nq + aero.Np), aero.Nr, AT_R};
  // Each builder writes only its own tables, so this call order does not matter.
  BuildBasic();
  BuildClBeta(beta);
  BuildCyCnBeta(beta);
  BuildRollRate(roll);
  BuildYawRate(yaw);
  BuildPitchRate(pitch);
  work_ = WORK_MATRIX();
  return 0;
}

int AERO_DATA::BuildFromCtrlTable(const CTRL_TABLE& ctrl) {
  if (check_ctrl_table(ctrl, "(control matrix)") != 0) return -1;
  if (!ctrl.dAlphaT || !ctrl.dMachT) {
    fprintf(stderr, "CtrlTable: the grids were not extracted\n");
    return -1;
  }
  work_ = {ctrl.dTable, ctrl.dAlphaT, ctrl.dMachT, ctrl.NAlpha, ctrl.NMach, ctrl.NCols};
  const int plane = ctrl.NAlpha * ctrl.NMach;
  // The CtrlTable has no basic plane, so the elevator section starts at row 0.
  BuildElevator({0, ctrl.NElevator, CT_ELEVATOR});
  BuildRudder({plane * ctrl.NElevator, ctrl.NRudder, CT_RUDDER});
  BuildAilerons({plane * (ctrl.NElevator + ctrl.NRudder), ctrl.NAileron, CT_AILERON});
  work_ = WORK_MATRIX();
  return 0;
}

namespace {

// Codes of the built tables' axes: X Mach, Y angle of attack [deg].
const int kMachAlphaCodes[3] = {FV_MACH, FV_ALPHA_DEG, FV_NONE};
const int kMachCodes[3] = {FV_MACH, FV_NONE, FV_NONE};

}  // namespace

void AERO_DATA::BuildBasic() {
  const int na = work_.NAlpha;
  const int nm = work_.NMach;
  static const struct {
    int column;
    int table;
  } kBasic[3] = {{AT_CZ, AC_Cz}, {AT_CX, AC_Cx}, {AT_CM, AC_Cm}};
  // Source rows run angle of attack fastest within a Mach node (m*na + a), while values runs Mach
  // fastest (m + nm*a). Example: na 10, nm 5, m 2, a 3 reads row 23 and writes index 17.
  double* values = new double[static_cast<size_t>(na) * nm];
  for (const auto& basic : kBasic) {
    for (int a = 0; a < na; ++a) {
      for (int m = 0; m < nm; ++m) {
        values[m + nm * a] =
            work_.dTable[static_cast<size_t>(m * na + a) * work_.NCols + basic.column];
      }
    }
    AeroChar[basic.table]->Set(2, kMachAlphaCodes, values, 1.0, work_.dMachT, nm, work_.dAlphaT, na,
                               nullptr, 0);
  }
  delete_tab(values, "BuildBasic values");
}

double AERO_DATA::DerivativeAtZero(const SECTION& section, int coef, int m, int a,
                                   const RATE_NORM* norm, double* x, double* c,
                                   double* slope) const {
  // For each plane s, this gathers the section variable and the coefficient at the same Mach and
  // angle-of-attack node.
  const int n = section.planes;
  const int plane = work_.NAlpha * work_.NMach;
  for (int s = 0; s < n; ++s) {
    const size_t row = static_cast<size_t>(section.first_row) + static_cast<size_t>(s) * plane +
                       static_cast<size_t>(m) * work_.NAlpha + a;
    // Sideslip in degrees and rates in degrees per second become radians (per second) here.
    x[s] = work_.dTable[row * work_.NCols + section.column] * kDegToRad;
    c[s] = work_.dTable[row * work_.NCols + coef];
  }
  if (norm) {
    // Rate sections: per non-dimensional rate (q c / 2V, p b / 2V, r b / 2V).
    // At a Mach node of 0 there is no such rate: the derivative is 0.
    const double speed = work_.dMachT[m] * dSoundSpeed;
    // With a speed of zero the rate scale below would divide by zero.
    if (speed == 0.0) return 0.0;
    // rate_scale is L / 2V, so a slope per rad/s divided by it is per non-dimensional rate.
    // Example: chord 2 m at Mach 0.5 with 340 m/s gives V 170 and a scale of 0.00588, so a slope
    // of 0.1 becomes 17.
    const double rate_scale = norm->ref_length * 0.5 / speed;
    for (int s = 0; s < n; ++s) {
      // This is the local slope at each plane's own value, taken with the 0.01 rad step.
      double d = interp_derivative(x, c, n, x[s], kRateStep_rad);
      if (norm->negate) d = -d;
      slope[s] = d / rate_scale;
    }
  } else {
    for (int s = 0; s < n; ++s) slope[s] = interp_derivative(x, c, n, x[s], kRateStep_rad);
  }
  // The node slopes are interpolated at a variable of 0, so the section's planes need not include
  // a zero entry.
  return interp_1d(x, slope, n, 0.0, 1, 1);
}

void AERO_DATA::BuildRateTable(const SECTION& section, int coef, int table, const RATE_NORM* norm) {
  const int na = work_.NAlpha;
  const int nm = work_.NMach;
  const int n = section.planes;
  // Work arrays are allocated once per table and reused at every node.
  double* values = new double[static_cast<size_t>(na) * nm];
  double* x = new double[n];
  double* c = new double[n];
  double* slope = new double[n];
  for (int a = 0; a < na; ++a) {
    for (int m = 0; m < nm; ++m) {
      // The values use the same Mach-fastest layout as BuildBasic, to match the Set call's axis
      // order.
      values[m + nm * a] = DerivativeAtZero(section, coef, m, a, norm, x, c, slope);
    }
  }
  AeroChar[table]->Set(2, kMachAlphaCodes, values, 1.0, work_.dMachT, nm, work_.dAlphaT, na,
                       nullptr, 0);
  delete_tab(slope, "slope");
  delete_tab(c, "coefficient");
  delete_tab(x, "variable");
  delete_tab(values, "values");
}

void AERO_DATA::BuildClBeta(const SECTION& beta) {
  // Unlike Cy and Cn, the Cl sideslip derivative keeps its angle-of-attack dependence.
  BuildRateTable(beta, AT_CL, AC_CldBeta, nullptr);
}

void AERO_DATA::BuildCyCnBeta(const SECTION& beta) {
  static const struct {
    int column;
    int table;
  } kBeta[2] = {{AT_CY, AC_CydBeta}, {AT_CN, AC_CndBeta}};
  const int nm = work_.NMach;
  const int n = beta.planes;
  double* values = new double[nm];
  double* x = new double[n];
  double* c = new double[n];
  double* slope = new double[n];
  // The sideslip derivatives of Cy and Cn are one-dimensional over Mach, so the other
  // angle-of-attack nodes of their section are never read.
  for (const auto& b : kBeta) {
    // Only the first angle-of-attack node of each Mach group.
    for (int m = 0; m < nm; ++m)
      values[m] = DerivativeAtZero(beta, b.column, m, 0, nullptr, x, c, slope);
    AeroChar[b.table]->Set(1, kMachCodes, values, 1.0, work_.dMachT, nm, nullptr, 0, nullptr, 0);
  }
  delete_tab(slope, "slope");
  delete_tab(c, "coefficient");
  delete_tab(x, "variable");
  delete_tab(values, "values");
}

void AERO_DATA::BuildRollRate(const SECTION& roll) {
  // Roll and yaw rates are made non-dimensional with the span, as p b / 2V and r b / 2V.
  const RATE_NORM span = {dSpan, false};
  BuildRateTable(roll, AT_CL, AC_CldP, &span);
  BuildRateTable(roll, AT_CN, AC_CndP, &span);
  BuildRateTable(roll, AT_CY, AC_CydP, &span);
}

void AERO_DATA::BuildYawRate(const SECTION& yaw) {
  const RATE_NORM span = {dSpan, false};
  BuildRateTable(yaw, AT_CL, AC_CldR, &span);
  BuildRateTable(yaw, AT_CN, AC_CndR, &span);
  BuildRateTable(yaw, AT_CY, AC_CydR, &span);
}

void AERO_DATA::BuildPitchRate(const SECTION& pitch) {
  // The pitch-rate derivatives of Cx and Cz are kept with the opposite sign.
  const RATE_NORM chord_negated = {dMAC, true};
  // Cm's pitch-rate derivative keeps its sign and is normalised with the chord (q c / 2V).
  const RATE_NORM chord = {dMAC, false};
  BuildRateTable(pitch, AT_CX, AC_CxdQ, &chord_negated);
  BuildRateTable(pitch, AT_CZ, AC_CzdQ, &chord_negated);
  BuildRateTable(pitch, AT_CM, AC_CmdQ, &chord);
}

void AERO_DATA::BuildControlTable(const SECTION& section, int coef, int table,
                                  int deflection_code) {
  const int na = work_.NAlpha;
  const int nm = work_.NMach;
  const int n = section.planes;
  const int plane = na * nm;
  // The index is m + nm*(a + na*s): Mach fastest, then angle of attack, then deflection plane.
  // Example: nm 5, na 10, m 1, a 2, s 3 gives 1 + 5*32 = 161.
  double* values = new double[static_cast<size_t>(na) * nm * n];
  double* delta = new double[n];
  double* c = new double[n];
  for (int m = 0; m < nm; ++m) {
    for (int a = 0; a < na; ++a) {
      for (int s = 0; s < n; ++s) {
        const size_t row = static_cast<size_t>(section.first_row) + static_cast<size_t>(s) * plane +
                           static_cast<size_t>(m) * na + a;
        // Deflections stay in degrees, matching kDeflectionStep_deg and the degree axis code
        // passed to Set.
        delta[s] = work_.dTable[row * work_.NCols + section.column];
        c[s] = work_.dTable[row * work_.NCols + coef];
      }
      for (int s = 0; s < n; ++s) {
        // Each value is the local slope at that deflection, not a derivative at zero as in the
        // rate tables.
        values[m + static_cast<size_t>(nm) * (a + static_cast<size_t>(na) * s)] =
            interp_derivative(delta, c, n, delta[s], kDeflectionStep_deg);
      }
    }
  }
  // The deflection grid is the one of the last node processed: every node
  // shares the same deflections.
  const int codes[3] = {FV_MACH, FV_ALPHA_DEG, deflection_code};
  AeroChar[table]->Set(3, codes, values, kRadToDeg, work_.dMachT, nm, work_.dAlphaT, na, delta,
                       n);
  delete_tab(c, "coefficient");
  delete_tab(delta, "deflection");
  delete_tab(values, "values");
}

void AERO_DATA::BuildElevator(const SECTION& elevator) {
  // The elevator section yields only the Cz and Cm slopes; the Cx column is not used.
  BuildControlTable(elevator, CT_CZ, AC_CzdDh, FV_DH_DEG);
  BuildControlTable(elevator, CT_CM, AC_CmdDh, FV_DH_DEG);
}

void AERO_DATA::BuildRudder(const SECTION& rudder) {
  BuildControlTable(rudder, CT_CY, AC_CydDv, FV_DV_DEG);
  BuildControlTable(rudder, CT_CL, AC_CldDv, FV_DV_DEG);
  BuildControlTable(rudder, CT_CN, AC_CndDv, FV_DV_DEG);
}

void AERO_DATA::BuildAilerons(const SECTION& ailerons) {
  // The aileron section yields the Cl and Cn slopes; its Cy column is not used.
  BuildControlTable(ailerons, CT_CL, AC_CldDl, FV_DA_DEG);
  BuildControlTable(ailerons, CT_CN, AC_CndDl, FV_DA_DEG);
}
