/*
 * Turns the trim records of analysed points into LQR design inputs, has the regulator synthesise
 * gains for them, and prints matrices, gains and closed-loop eigenvalues. make_lqr_input builds
 * each input with A and B in row order. lqr_input_to_columns turns a copy of it to column order
 * before it reaches the regulator's Tab_Inp, because closed_loop and print_matrix read column
 * order. lqr_design_grid fills the regulator's altitude-major tables, spaces its axes evenly and
 * copies Tab_Out into the caller's gain table. lqr_design_point runs the same steps on a 1 x 1
 * grid with a printout, and lqr_print_grid rebuilds A - B K from the row-order inputs it is given.
 */
#include "app/regulator_design.h"

#include <iostream>

#include "simulation/lqr_control.h"
#include "simulation/lqr_matrix.h"
#include "simulation/stab_records.h"

namespace {

constexpr int kN = kLqrStates;
constexpr int kM = kLqrControls;

void copy_condition(FCS_OUT& out, const FCS_INP& in) {
  out.dTAS = in.dTAS;
  out.dEAS = in.dEAS;
  out.dIAS = in.dIAS;
  out.dMa = in.dMa;
  out.dH = in.dH;
  out.iFlagE = in.iFlagE;
}

// The record of a point without gains: its condition and status, K = 0,
// the given use flag, second flag 0.
void record_without_gains(FCS_OUT& out, const FCS_INP& in, int use_flag) {
  copy_condition(out, in);
  for (double& k : out.K) k = 0;
  out.iFlag = use_flag;
  out.iErr = 0;
}

// Designs regulator point (i, j) from its input record; a failed synthesis
// writes the record without gains.
void design_one(LQR_CONTROL& lqr, int i, int j) {
  // Altitude-major index: n_Vel 4, i 2, j 1 gives k 9. It agrees with lqr_design_grid's i * nV + j
  // when n_Vel holds the nV passed to Clear.
  const int k = i * lqr.n_Vel + j;
  // A result of exactly 0.0 counts as a failed synthesis. Otherwise Tab_Out[k] keeps what
  // Synthesis wrote, and only iErr is reset here.
  if (lqr.Synthesis(i, j) == 0.0) {
    record_without_gains(lqr.Tab_Out[k], lqr.Tab_Inp[k], 0);
    return;
  }
  lqr.Tab_Out[k].iErr = 0;
}

// Element (r, c) sits at r + rows * c, in column order; with rows 3, element (1, 2) is m[7], which
// matches how closed_loop reads K.
void print_matrix(FILE* f, const char* name, const double* m, int rows, int cols, const char* format) {
  std::fprintf(f, "\n%s\n", name);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) std::fprintf(f, format, m[r + rows * c]);
    std::fprintf(f, "\n");
  }
}

// B*K and A - B*K of a design (A 8 x 8 and B 8 x 3 column by column, K
// stored column by column: K(a, p) at 3p + a), both column by column.
void closed_loop(const double* a, const double* b, const double* k, double* bk, double* af) {
  for (int l = 0; l < kN; ++l) {
    for (int p = 0; p < kN; ++p) {
      double sum = 0;
      // bk(l, p) is the sum over c of B(l, c) K(c, p); for l = p = 0 that is b[0] k[0] + b[8] k[1]
      // + b[16] k[2].
      for (int c = 0; c < kM; ++c) sum += b[l + kN * c] * k[kM * p + c];
      bk[l + kN * p] = sum;
      af[l + kN * p] = a[l + kN * p] - sum;
    }
  }
}

void print_eigenvalues(FILE* f, const double* af) {
  LQR_COMPLEX values[kN], vectors[kN * kN];
  EIGEN_MAT(af, kN, values, vectors);
  std::fprintf(f, "\n%s\n", "   Eigenvalues of AF\n       Re               Im");
  for (int e = 0; e < kN; ++e) std::fprintf(f, "%14.8f   %14.8f\n", values[e].real(), values[e].imag());
}

void print_condition(FILE* f, const FCS_OUT& out) {
  std::fprintf(f, " H = %.1f m, TAS = %.2f m/s, Mach = %.3f, trim status %d\n", out.dH, out.dTAS, out.dMa,
               static_cast<int>(out.iFlagE));
}

}  // namespace

void lqr_print_gains(FILE* f, const FCS_OUT& out) {
  print_condition(f, out);
  print_matrix(f, "Gains K [deg per state unit]", out.K, kM, kN, " %10.4f");
}

void lqr_print_grid(FILE* f, const FCS_INP* inputs, const FCS_OUT* gains, int n) {
  std::fprintf(f, "LQR design over the envelope: %d points\n", n > 0 ? n : 0);
  if (!inputs || !gains) return;
  for (int k = 0; k < n; ++k) {
    std::fprintf(f, "\nPoint %d:", k + 1);
    const FCS_OUT& out = gains[k];
    // Only records with iFlag 1 carry gains. Untrimmed inputs and failed syntheses both hold iFlag
    // 0, so both are printed without gains.
    if (out.iFlag != 1) {
      print_condition(f, out);
      std::fprintf(f, " not designed (the point does not trim)\n");
      continue;
    }
    lqr_print_gains(f, out);
    // The input keeps A and B row by row.
    FCS_INP design;
    design.Copy(inputs[k]);
    lqr_input_to_columns(design);
    double bk[kN * kN], af[kN * kN];
    closed_loop(design.A, design.B, out.K, bk, af);
    print_eigenvalues(f, af);
  }
  std::fflush(f);
}

int lqr_grid_count(double min, double max, double step) {
  // The negated test also catches a zero, negative or NaN step. With min 0, max 1000 and step 300
  // the count is int(3.33) + 1 = 4. A max below min gives 0 or less: min 0 and max -1000 give -3 +
  // 1 = -2.
  if (!(step > 0)) return 1;
  return static_cast<int>((max - min) / step) + 1;
}

bool make_lqr_input(FCS_INP& in, const TRIM_POINT& trim, const LQR_WEIGHTS& w) {
  for (int r = 0; r < kN; ++r) {
    for (int c = 0; c < kN; ++c) in.A[r * kN + c] = trim.dA[r][c];
    for (int c = 0; c < kM; ++c) in.B[r * kM + c] = trim.dB[r][c];
  }
  for (double& v : in.C) v = 0;
  for (double& v : in.D) v = 0;
  for (double& v : in.S) v = 0;
  for (double& v : in.Q) v = 0;
  for (double& v : in.R) v = 0;
  for (int m = 0; m < kN; ++m) in.Q[m * kN + m] = w.Q[m];
  for (int m = 0; m < kM; ++m) in.R[m * kM + m] = w.R[m];
  in.dRho = w.Rho;
  in.dTAS = trim.dTAS;
  in.dEAS = trim.dEAS;
  in.dIAS = trim.dIAS;
  in.dMa = trim.dMach;
  in.dH = trim.dH;
  in.iFlagE = trim.iStatus;
  const bool use = trim.iStatus >= 0;
  in.iFlag = use ? 1 : 0;
  return use;
}

void lqr_input_to_columns(FCS_INP& in) {
  // The transpose goes through temporaries because an in-place copy would overwrite entries still
  // to be read; B(2, 1) moves from 3 * 2 + 1 = 7 to 2 + 8 * 1 = 10. Each record must be converted
  // exactly once, since a second call would read column order as row order.
  double a[kN * kN], b[kN * kM];
  for (int r = 0; r < kN; ++r) {
    for (int c = 0; c < kN; ++c) a[r + kN * c] = in.A[r * kN + c];
    for (int c = 0; c < kM; ++c) b[r + kN * c] = in.B[r * kM + c];
  }
  for (int i = 0; i < kN * kN; ++i) in.A[i] = a[i];
  for (int i = 0; i < kN * kM; ++i) in.B[i] = b[i];
}

void replace_gain_copy(FCS_OUT*& copy, int& count, const FCS_OUT* source, int n) {
  delete_tab(copy, "LQR_output");
  count = 0;
  if (!source || n < 1) return;
  copy = new FCS_OUT[n];
  for (int k = 0; k < n; ++k) copy[k].Copy(source[k]);
  count = n;
}

void lqr_design_grid(LQR_CONTROL& lqr, const TRIM_POINT* trims, int nH, int nV, const LQR_GRID& grid,
                     const LQR_WEIGHTS& w, FCS_INP*& inputs, FCS_OUT*& gains, int& gain_count) {
  const int n = nH > 0 && nV > 0 ? nH * nV : 0;
  delete_tab(inputs, "LQR_input");
  inputs = n > 0 ? new FCS_INP[n] : nullptr;
  for (int k = 0; k < n; ++k) make_lqr_input(inputs[k], trims[k], w);

  lqr.Clear(nH, nV);
  if (n == 0) {
    replace_gain_copy(gains, gain_count, nullptr, 0);
    return;
  }
  for (int i = 0; i < nH; ++i) {
    for (int j = 0; j < nV; ++j) {
      const int k = i * nV + j;
      if (inputs[k].iFlag == 1) {
        lqr.Tab_Inp[k].Copy(inputs[k]);
        // Only the regulator's copy goes to column order; inputs[k] stays in row order for
        // lqr_print_grid.
        lqr_input_to_columns(lqr.Tab_Inp[k]);
        design_one(lqr, i, j);
      } else {
        record_without_gains(lqr.Tab_Out[k], inputs[k], inputs[k].iFlag);
      }
    }
  }
  // The axes are the altitudes and airspeeds the grid was asked for, as
  // the analysis engine spaces them (evenly from minimum to maximum) and as
  // the gain lookup meets them; a design point's own record keeps the
  // state it was designed at (the synthesis puts that into the axes).
  const double dh = nH > 1 ? (grid.h_max - grid.h_min) / (nH - 1) : 0.0;
  const double dv = nV > 1 ? (grid.v_max - grid.v_min) / (nV - 1) : 0.0;
  for (int i = 0; i < nH; ++i) lqr.H_env[i] = grid.h_min + i * dh;
  for (int j = 0; j < nV; ++j) lqr.V_env[j] = grid.v_min + j * dv;
  replace_gain_copy(gains, gain_count, lqr.Tab_Out, n);
  lqr.H_min = lqr.H_env[0];
  lqr.H_max = lqr.H_env[nH - 1];
  lqr.V_min = lqr.V_env[0];
  lqr.V_max = lqr.V_env[nV - 1];
}

void lqr_design_point(LQR_CONTROL& lqr, const TRIM_POINT& trim, const LQR_WEIGHTS& w, FCS_INP& in, FCS_OUT& out,
                      FILE* f) {
  // The returned use flag is not consulted, so the point is designed whatever its trim status.
  make_lqr_input(in, trim, w);
  lqr.Clear(1, 1);
  FCS_INP& design = lqr.Tab_Inp[0];
  design.Copy(in);
  lqr_input_to_columns(design);
  print_matrix(f, "Matrix A", design.A, kN, kN, " %8.4f");
  print_matrix(f, "Matrix B", design.B, kN, kM, " %8.4f");
  std::fflush(f);

  design_one(lqr, 0, 0);
  out.Copy(lqr.Tab_Out[0]);
  std::cout.flush();

  double bk[kN * kN], af[kN * kN];
  // After a failed synthesis K is 0, so B*K is zero and A-B*K equals A.
  closed_loop(design.A, design.B, out.K, bk, af);
  print_matrix(f, "Matrix B*K", bk, kN, kN, "%12.4f");
  print_matrix(f, "Matrix A-B*K", af, kN, kN, "%12.4f");
  print_eigenvalues(f, af);
  std::fflush(f);
}
