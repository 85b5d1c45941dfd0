// Regulator synthesis by the eigenvector method: P is the stabilising
// solution of the continuous algebraic Riccati equation
//   A'P + PA - P B R^-1 B' P + Q = 0,  K = R^-1 B' P,
// taken from the stable invariant subspace of the Hamiltonian
// [[A, B R^-1 B'], [Q, -A']] (the textbook one up to diag(I, -I), hence the
// sign of P below). The gain serves the feedback law u = -K (x - x0).
#include <cmath>
#include <cstdint>
#include <iostream>

#include "linalg.h"
#include "simulation/lqr_control.h"

namespace {

constexpr int kN = kLqrStates;
constexpr int kM = kLqrControls;
constexpr int kH = 2 * kLqrStates;  // order of the Hamiltonian
// Pivot tolerance of the inversions of R and V_12.
constexpr double kInverseTol = 1e-15;
// Singular values above this count toward the controllability rank.
constexpr double kRankTol = 1e-14;

// Singular values of the kN x (kN kM) column-major matrix M, descending.
bool singular_values(const double* M, double* sigma) {
  const int rows = kN, cols = kN * kM;
  for (int k = 0; k < rows * cols; ++k)
    if (!std::isfinite(M[k])) return false;
  try {
    alglib::real_2d_array a, u, vt;
    alglib::real_1d_array w;
    a.setlength(rows, cols);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j) a[i][j] = M[i + rows * j];
    if (!alglib::rmatrixsvd(a, rows, cols, 1, 1, 2, w, u, vt)) return false;
    for (int k = 0; k < rows; ++k) sigma[k] = w[k];
    return true;
  } catch (const alglib::ap_error&) {
    return false;
  }
}

}  // namespace

double LQR_CONTROL::Synthesis(int32_t iH, int32_t jV) {
  if (iH < 0 || iH >= n_H || jV < 0 || jV >= n_Vel || !HasDesignInputs() || !Tab_Out ||
      nTabOut != n_Tab) {
    std::cout << "LQR_CONTROL::Synthesis  ERROR! No design input for i_H = " << iH
              << "  j_V = " << jV << std::endl;
    return 0.0;
  }
  const int32_t point = iH * n_Vel + jV;
  Inp.Copy(Tab_Inp[point]);
  for (double& r : Inp.R) r *= Inp.dRho;

  controlability_check();
  if (LQR_ControlSynthesis() == -1) return 0.0;

  Out.dTAS = Inp.dTAS;
  Out.dEAS = Inp.dEAS;
  Out.dIAS = Inp.dIAS;
  Out.dMa = Inp.dMa;
  Out.dH = Inp.dH;
  Out.iFlagE = Inp.iFlagE;
  Out.iFlag = Inp.iFlag;
  Out.iErr = 0;
  Tab_Out[point].Copy(Out);
  H_env[iH] = Out.dH;
  V_env[jV] = Out.dTAS;
  return Out.dTAS;
}

int32_t LQR_CONTROL::controlability_check() {
  std::cout << "****  Controlability check  ****" << std::endl;
  const int block = kN * kM;
  for (int k = 0; k < block; ++k) Ctrb[k] = Inp.B[k];
  for (int b = 1; b < kN; ++b)
    MULT_MAT(Ctrb + block * b, Inp.A, 0, Ctrb + block * (b - 1), 0, kN, kN, kM);

  double sigma[kN];
  if (!singular_values(Ctrb, sigma)) {
    std::cout << "controlability_check:: singular value decomposition failed!" << std::endl;
    return -1;
  }
  int rank = 0;
  for (double s : sigma)
    if (std::fabs(s) > kRankTol) ++rank;
  std::cout << "sig_min =" << sigma[kN - 1] << " => for tol = " << kRankTol
            << "  rank(C) = " << rank;
  if (rank == kN)
    std::cout << "   -->  rank == n, system is controllable ";
  else
    std::cout << "  WARNING! rank < n, system is NOT controllable! ";
  std::cout << std::endl;
  return rank == kN ? 0 : 1;
}

int32_t LQR_CONTROL::LQR_ControlSynthesis() {
  // R^-1 (R of the working copy is destroyed).
  for (int k = 0; k < kM * kM; ++k) Rinv[k] = (k % (kM + 1) == 0) ? 1.0 : 0.0;
  if (GEN_SOLV_FULLPVT(Rinv, Inp.R, iPerm, kM, kM, kInverseTol) != 0) {
    std::cout << "\n LQR_ControlSynthesis:: INV_MAT( R ) fails!  R is not S.P.D." << std::endl;
    return -1;
  }

  // Hamiltonian [[A, B R^-1 B'], [Q, -A']].
  INS_MAT(Ham, kH, kH, Inp.A, kN, kN, 0, 0);
  INS_MAT(Ham, kH, kH, Inp.Q, kN, kN, kN, 0);
  MULT_MAT(RinvBt, Rinv, 0, Inp.B, 1, kM, kM, kN);
  MULT_MAT(BRBt, Inp.B, 0, RinvBt, 0, kN, kM, kN);
  INS_MAT(Ham, kH, kH, BRBt, kN, kN, 0, kN);
  for (int i = 0; i < kN; ++i)
    for (int j = 0; j < kN; ++j) mAt[i + kN * j] = -Inp.A[j + kN * i];
  INS_MAT(Ham, kH, kH, mAt, kN, kN, kN, kN);

  // Stable half: the eight eigenvalues of smallest real part, last.
  if (EIGEN_MAT(Ham, kH, EigVal, EigVec) != 0) {
    std::cout << "\nLQR_ControlSynthesis:: eigen decomposition of the Hamiltonian failed! "
              << std::endl;
    return -1;
  }
  SORT_EIG(EigVec, EigVal, kH);
  EXTR_MAT(V12, kN, kN, EigVec, kH, kH, 0, kN);
  EXTR_MAT(V22, kN, kN, EigVec, kH, kH, kN, kN);

  for (int k = 0; k < kN * kN; ++k) V12inv[k] = (k % (kN + 1) == 0) ? 1.0 : 0.0;
  if (GEN_SOLV_FULLPVT(V12inv, V12, iPerm, kN, kN, kInverseTol) != 0) {
    std::cout << "\nLQR_ControlSynthesis:: INV_MAT( V_12 ) failed! " << std::endl;
    return -1;
  }
  for (int i = 0; i < kN; ++i) {
    for (int j = 0; j < kN; ++j) {
      LQR_COMPLEX s = 0.0;
      for (int l = 0; l < kN; ++l) s += V22[i + kN * l] * V12inv[l + kN * j];
      V22V12inv[i + kN * j] = s;
    }
  }
  for (int k = 0; k < kN * kN; ++k) P[k] = -V22V12inv[k].real();

  MULT_MAT(BtP, Inp.B, 1, P, 0, kM, kN, kN);
  MULT_MAT(Out.K, Rinv, 0, BtP, 0, kM, kM, kN);
  return 0;
}
