/*
 * Turns the borrowed aerodynamic and control matrices into nine arrays of six lookup tables each,
 * then cross-checks the control data against the aerodynamic data. Build checks the matrices,
 * copies their pointers and counts, and runs Rebuild. Rebuild's order matters: the aerodynamic
 * zero plane comes first, and the four aerodynamic sections take it as their plane at zero. The
 * control zero tables are then sampled from that plane, and the three control sections take them
 * as their zero plane. The final check compares each control section, interpolated to zero
 * deflection, with the control zero tables and leaves warnings in Messages.
 */
#include "aircraft_data/aero_char_set.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/interpolation.h"
#include "foundation/memfun.h"
#include "foundation/paths.h"

namespace {

// Names of the six coefficients and the three surfaces in the warnings.
const char* const kCoeffNames[AERO_CHAR_SET::kCoeffCount] = {
    "Lift force", "Drag force", "Pitching moment", "Lateral force", "Rolling moment",
    "Yawing moment"};
const char* const kSurfaceNames[3] = {"Elevator", "Rudder", "Ailerons"};

// First coefficient column of each matrix.
constexpr int kAeroFirstCoeffCol = AT_CZ;
constexpr int kCtrlFirstCoeffCol = CT_CZ;

// Where zero goes in an ascending section grid of n >= 2 values: before the
// first value when all are positive, after the last when all are negative,
// otherwise right after the interval that holds zero (so a section holding
// zero keeps its own zero plane first and gets the base plane after it).
int zero_position(const double* grid, int n) {
  // All-negative grids return before the search: {-10,-5} gives 2, so zero is appended after -5.
  if (grid[n - 1] < 0.0) return n;
  const unsigned t = interp_search(grid, n, 0.0);
  // Interval 0 with a positive first value means zero lies below the grid, so {5,10} gives 0 and
  // the Z grid becomes {0,5,10}; {-10,-5,5,10} falls in interval 1 and zero lands at index 2.
  if (t == 0 && grid[0] > 0.0) return 0;
  return static_cast<int>(t) + 1;
}

}  // namespace

AERO_CHAR_SET::AERO_CHAR_SET() {
  TAB_DATA*** arrays[9] = {&AeroChar0, &AeroCharBeta, &AeroCharQ, &AeroCharP, &AeroCharR,
                           &CtrlChar0, &CtrlCharElev, &CtrlCharRud, &CtrlCharAil};
  try {
    // The trailing () sets all six pointers of each array to null, so the cleanup below can delete
    // every entry of an array whose table allocation stopped part way.
    for (TAB_DATA*** a : arrays) *a = new TAB_DATA*[kCoeffCount]();
    for (int i = 0; i < kCoeffCount; ++i) {
      for (TAB_DATA*** a : arrays) (*a)[i] = new TAB_DATA;
    }
  } catch (...) {
    // Arrays never reached are still null from their member initializers and are skipped;
    // rethrowing keeps a half-built object from surviving.
    for (TAB_DATA*** a : arrays) {
      if (!*a) continue;
      for (int i = 0; i < kCoeffCount; ++i) delete (*a)[i];
      delete[] *a;
      *a = nullptr;
    }
    throw;
  }
}

AERO_CHAR_SET::~AERO_CHAR_SET() {
  // Each of the 54 tables is released before the nine pointer arrays that hold them.
  for (int i = 0; i < kCoeffCount; ++i) {
    MEMFUN::Delete(AeroChar0[i]);
    MEMFUN::Delete(AeroCharBeta[i]);
    MEMFUN::Delete(AeroCharQ[i]);
    MEMFUN::Delete(AeroCharP[i]);
    MEMFUN::Delete(AeroCharR[i]);
    MEMFUN::Delete(CtrlChar0[i]);
    MEMFUN::Delete(CtrlCharElev[i]);
    MEMFUN::Delete(CtrlCharRud[i]);
    MEMFUN::Delete(CtrlCharAil[i]);
  }
  delete_tab(AeroChar0, "AeroChar0");
  delete_tab(AeroCharBeta, "AeroCharBeta");
  delete_tab(AeroCharQ, "AeroCharQ");
  delete_tab(AeroCharP, "AeroCharP");
  delete[] AeroCharR;  // released without a trace line
  AeroCharR = nullptr;
  delete_tab(CtrlChar0, "CtrlChar0");
  delete_tab(CtrlCharElev, "CtrlCharElev");
  delete_tab(CtrlCharRud, "CtrlCharRud");
  delete_tab(CtrlCharAil, "CtrlCharAil");
}

void AERO_CHAR_SET::Build(const AERO_TABLE& aero, const CTRL_TABLE& ctrl, const char* set_name) {
  copy_bounded(cSetName, set_name ? set_name : "", sizeof cSetName);
  // Detaching first means an early return below leaves the set unbuilt, with no pointer left to
  // the previous matrices.
  Detach();
  Messages.clear();
  bool usable = check_aero_table(aero, cSetName) == 0 && check_ctrl_table(ctrl, cSetName) == 0;
  // A matrix can pass its layout check while its grids are still missing; the tables are indexed
  // through these grids, so such matrices are refused too.
  if (usable && (!aero.dAlphaT || !aero.dMachT || !ctrl.dAlphaT || !ctrl.dMachT)) {
    fprintf(stderr, "AERO_CHAR_SET: the grids of %s were not extracted\n", cSetName);
    usable = false;
  }
  if (!usable) {
    // No table of an earlier build may outlive refused matrices.
    TAB_DATA** arrays[9] = {AeroChar0, AeroCharBeta, AeroCharQ, AeroCharP, AeroCharR,
                            CtrlChar0, CtrlCharElev, CtrlCharRud, CtrlCharAil};
    for (TAB_DATA** a : arrays) {
      for (int i = 0; i < kCoeffCount; ++i) a[i]->DeleteTabs();
    }
    return;
  }
  dAeroTab = aero.dTable;
  dAeroAlpha = aero.dAlphaT;
  dAeroMach = aero.dMachT;
  NAlpha = aero.NAlpha;
  NMach = aero.NMach;
  Nbeta = aero.Nbeta;
  Nq = aero.Nq;
  Np = aero.Np;
  Nr = aero.Nr;
  iAeroCols = aero.NCols;
  dCtrlTab = ctrl.dTable;
  dCtrlAlpha = ctrl.dAlphaT;
  dCtrlMach = ctrl.dMachT;
  NCtrlAlpha = ctrl.NAlpha;
  NCtrlMach = ctrl.NMach;
  NElevator = ctrl.NElevator;
  NRudder = ctrl.NRudder;
  NAileron = ctrl.NAileron;
  iCtrlCols = ctrl.NCols;
  // Rebuild builds nothing unless this flag is 1.
  iBuilt = 1;
  Rebuild();
}

void AERO_CHAR_SET::Rebuild() {
  // The sections use AeroChar0 as their zero plane, and the check reads CtrlChar0 and the control
  // sections that BuildAllSections makes, so these three steps cannot be reordered.
  if (iBuilt != 1) return;
  BuildAeroZero();
  BuildAllSections();
  CheckAllSurfaces();
}

void AERO_CHAR_SET::RebuildCtrlZero() {
  if (iBuilt != 1) return;
  // Only the zero tables are refreshed: the control sections keep the zero plane they copied when
  // built, and Messages is not rechecked.
  BuildCtrlZero();
}

void AERO_CHAR_SET::Detach() {
  iBuilt = 0;
  dAeroTab = dCtrlTab = nullptr;
  dAeroAlpha = dAeroMach = dCtrlAlpha = dCtrlMach = nullptr;
}

// The zero tables: the basic plane of the AeroTable, coefficient by
// coefficient, as [angle of attack][Mach] values.
void AERO_CHAR_SET::BuildAeroZero() {
  double* dC0 = new double[NAlpha * NMach];
  const int par[3] = {FV_MACH, FV_ALPHA_DEG, FV_NONE};
  for (int i = 0; i < kCoeffCount; ++i) {
    for (int a = 0; a < NAlpha; ++a) {
      for (int m = 0; m < NMach; ++m) {
        // AeroTable rows run Mach-major with angle of attack inner, and the basic plane is the
        // first NAlpha*NMach rows; values are stored transposed. With NAlpha 4 and NMach 2, Mach
        // index 1 and alpha index 2 is row 6, stored at 2*2+1 = 5.
        dC0[a * NMach + m] = dAeroTab[(m * NAlpha + a) * iAeroCols + kAeroFirstCoeffCol + i];
      }
    }
    // Mach is the X axis and angle of attack the Y axis, matching the [alpha][Mach] storage.
    AeroChar0[i]->Set(2, par, dC0, 1.0, dAeroMach, NMach, dAeroAlpha, NAlpha, nullptr, 0);
  }
  delete_tab(dC0, "dC0");
}

// The control matrix has no basic plane: its zero-deflection tables are the
// aerodynamic zero tables looked up at the control grid's nodes.
void AERO_CHAR_SET::BuildCtrlZero() {
  double* dC0 = new double[NCtrlAlpha * NCtrlMach];
  const int par[3] = {FV_MACH, FV_ALPHA_DEG, FV_NONE};
  for (int i = 0; i < kCoeffCount; ++i) {
    for (int a = 0; a < NCtrlAlpha; ++a) {
      for (int m = 0; m < NCtrlMach; ++m) {
        // The values are interpolated from AeroChar0, so the control grid need not match the
        // aerodynamic one.
        dC0[a * NCtrlMach + m] = AeroChar0[i]->Value(dCtrlMach[m], dCtrlAlpha[a]);
      }
    }
    CtrlChar0[i]->Set(2, par, dC0, 1.0, dCtrlMach, NCtrlMach, dCtrlAlpha, NCtrlAlpha, nullptr,
                      0);
  }
  delete_tab(dC0, "dC0");
}

void AERO_CHAR_SET::BuildAllSections() {
  const int plane = NAlpha * NMach;
  BuildSection(AeroCharBeta, AeroChar0, dAeroTab, dAeroAlpha, dAeroMach, NAlpha, NMach, Nbeta,
               AT_BETA, iAeroCols, kAeroFirstCoeffCol, plane, FV_BETA_DEG);
  // Sections follow the basic plane in the order beta, q, p, r. With NAlpha 4, NMach 2 and Nbeta
  // 3, a plane holds 8 rows, beta takes rows 8 to 31, and q starts at row 32.
  BuildSection(AeroCharQ, AeroChar0, dAeroTab, dAeroAlpha, dAeroMach, NAlpha, NMach, Nq, AT_Q,
               iAeroCols, kAeroFirstCoeffCol, plane * (Nbeta + 1), FV_Q_DEG);
  BuildSection(AeroCharP, AeroChar0, dAeroTab, dAeroAlpha, dAeroMach, NAlpha, NMach, Np, AT_P,
               iAeroCols, kAeroFirstCoeffCol, plane * (Nbeta + Nq + 1), FV_P_DEG);
  BuildSection(AeroCharR, AeroChar0, dAeroTab, dAeroAlpha, dAeroMach, NAlpha, NMach, Nr, AT_R,
               iAeroCols, kAeroFirstCoeffCol, plane * (Nbeta + Nq + Np + 1), FV_R_DEG);

  // The control zero tables must exist before the control sections, which copy them in as their
  // zero plane.
  BuildCtrlZero();

  const int cplane = NCtrlAlpha * NCtrlMach;
  // The control matrix starts directly with the elevator planes, then rudder, then ailerons.
  BuildSection(CtrlCharElev, CtrlChar0, dCtrlTab, dCtrlAlpha, dCtrlMach, NCtrlAlpha, NCtrlMach,
               NElevator, CT_ELEVATOR, iCtrlCols, kCtrlFirstCoeffCol, 0, FV_DH_DEG);
  BuildSection(CtrlCharRud, CtrlChar0, dCtrlTab, dCtrlAlpha, dCtrlMach, NCtrlAlpha, NCtrlMach,
               NRudder, CT_RUDDER, iCtrlCols, kCtrlFirstCoeffCol, cplane * NElevator, FV_DV_DEG);
  BuildSection(CtrlCharAil, CtrlChar0, dCtrlTab, dCtrlAlpha, dCtrlMach, NCtrlAlpha, NCtrlMach,
               NAileron, CT_AILERON, iCtrlCols, kCtrlFirstCoeffCol,
               cplane * (NElevator + NRudder), FV_DA_DEG);
}

// A section of `planes` planes starting at `first_row`: for each coefficient
// a 3-D table over (Mach, angle of attack, section variable) whose Z grid is
// the section's values (read from the first row of each plane, in the
// matrix's units) with zero inserted, the base table's plane standing at
// zero.
void AERO_CHAR_SET::BuildSection(TAB_DATA** target, TAB_DATA** base, const double* matrix,
                                 const double* alpha, const double* mach, int n_alpha,
                                 int n_mach, int planes, int var_col, int row_width,
                                 int first_coeff_col, int first_row, int z_code) {
  const int plane = n_alpha * n_mach;
  double* dTmp = new double[planes];                // section values
  double* dCTmp = new double[planes * plane];       // section planes, [alpha][Mach]
  double* dT = new double[planes + 1];              // Z grid with zero
  double* dCT = new double[(planes + 1) * plane];   // planes with the base plane
  const int par[3] = {FV_MACH, FV_ALPHA_DEG, z_code};

  // Only the first row of each plane is read for its section value. zero_position below needs at
  // least two planes.
  for (int s = 0; s < planes; ++s) dTmp[s] = matrix[(first_row + s * plane) * row_width + var_col];
  const int zero_at = zero_position(dTmp, planes);
  // With values {-10,-5,5,10} and zero_at 2, dT becomes {-10,-5,0,5,10}.
  for (int k = 0, s = 0; k <= planes; ++k) dT[k] = (k == zero_at) ? 0.0 : dTmp[s++];

  for (int i = 0; i < kCoeffCount; ++i) {
    const int col = first_coeff_col + i;
    for (int s = 0; s < planes; ++s) {
      for (int m = 0; m < n_mach; ++m) {
        for (int a = 0; a < n_alpha; ++a) {
          // Same Mach-major row order as the basic plane, stored transposed as [alpha][Mach]
          // within plane s.
          dCTmp[s * plane + a * n_mach + m] =
              matrix[(first_row + s * plane + m * n_alpha + a) * row_width + col];
        }
      }
    }
    const TAB_DATA* zero = base[i];
    // The base plane is copied only when it is filled and its size matches this section's grid;
    // otherwise the plane at zero is all zeros.
    const bool base_ok = zero->dTab_Val && zero->NX * zero->NY == plane;
    for (int k = 0, s = 0; k <= planes; ++k) {
      double* out = dCT + k * plane;
      if (k == zero_at) {
        for (int v = 0; v < plane; ++v) out[v] = base_ok ? zero->dTab_Val[v] : 0.0;
      } else {
        for (int v = 0; v < plane; ++v) out[v] = dCTmp[s * plane + v];
        ++s;
      }
    }
    // The Z axis has planes+1 nodes, one more than the section read from the matrix.
    target[i]->Set(3, par, dCT, 1.0, mach, n_mach, alpha, n_alpha, dT, planes + 1);
  }
  delete_tab(dCT, "dCT");
  delete_tab(dT, "dT");
  delete_tab(dCTmp, "dCTmp");
  delete_tab(dTmp, "dTmp");
}

void AERO_CHAR_SET::CheckCompatibility(TAB_DATA** section, int surface) {
  if (!section || surface < 0 || surface > 2) return;
  for (int i = 0; i < kCoeffCount; ++i) {
    TAB_DATA* t = section[i];
    TAB_DATA* zero = CtrlChar0[i];
    // Two deflections beside zero are needed (a built section has at least
    // three Z nodes).
    if (t->iDim != 3 || t->NZ < 3 || !t->dTab_Z) continue;
    const double* z = t->dTab_Z;
    const unsigned b = interp_search(z, t->NZ, 0.0);
    double d[2];
    // When zero stands first (all deflections positive), the next two nodes are used and zero is
    // reached by extrapolation. Otherwise the nodes on both sides of zero are used: Z {-10,0,10}
    // gives b 1 and d {-10,10}.
    if (b == 0) {
      d[0] = z[1];
      d[1] = z[2];
    } else {
      d[0] = z[b - 1];
      d[1] = z[b + 1];
    }
    bool marked = false;
    // The first differing node ends both loops, so each coefficient adds at most one warning per
    // surface.
    for (int m = 0; m < t->NX && !marked; ++m) {
      for (int a = 0; a < t->NY; ++a) {
        const double x = t->dTab_X[m];
        const double y = t->dTab_Y[a];
        const double v[2] = {t->Value(x, y, d[0]), t->Value(x, y, d[1])};
        // The straight line through the two deflections gives the section's value at zero
        // deflection. It is compared with CtrlChar0 at the same Mach and angle-of-attack node.
        const double at_zero = interp_1d(d, v, 2, 0.0, 1, 1);
        if (std::fabs(at_zero - zero->Value(x, y)) >= kCompatibilityTolerance) {
          marked = true;
          break;
        }
      }
    }
    if (!marked) continue;
    char head[128];
    char tail[64];
    snprintf(head, sizeof head, "Incompatible data: %s coefficients for %s deflection\n",
             kCoeffNames[i], kSurfaceNames[surface]);
    snprintf(tail, sizeof tail, " ( %s )\n", cSetName);
    const std::string text = std::string(head) +
                             "\t\tAerodynamic coefficients computed for control surface "
                             "deflection = 0\n\t\tfrom aerodynamic data and from control data "
                             "are different" +
                             tail;
    Messages.emplace_back(text, XML_MSG_WARNING);
  }
}

void AERO_CHAR_SET::CheckAllSurfaces() {
  // Clearing first keeps repeated Rebuild calls from piling up warnings; an unbuilt set ends with
  // none.
  Messages.clear();
  if (iBuilt != 1) return;
  CheckCompatibility(CtrlCharElev, 0);
  CheckCompatibility(CtrlCharRud, 1);
  CheckCompatibility(CtrlCharAil, 2);
}

void AERO_CHAR_SET::SetInterpOptions(const INTERP_OPTIONS& options) {
  TAB_DATA** arrays[9] = {AeroChar0, AeroCharBeta, AeroCharQ, AeroCharP, AeroCharR,
                          CtrlChar0, CtrlCharElev, CtrlCharRud, CtrlCharAil};
  for (TAB_DATA** a : arrays) {
    for (int i = 0; i < kCoeffCount; ++i) {
      const INTERP_OPTIONS copy = options;
      // Every one of the 54 tables, zero tables and sections alike, gets the flag 1.
      a[i]->SetExtrapolation(copy, 1);
    }
  }
}
