// Small dense-matrix tools of the linear-quadratic regulator: block
// insertion and extraction, Gaussian elimination with full pivoting for real
// and complex systems, a product with optional transposition, print and read
// of a named matrix, and the eigen decomposition of a real square matrix with
// the operations that order and scale its results.
//
// Every matrix is column-major: element (i, j) of a matrix with m rows is at
// index i + m*j; indices start at 0. Complex elements are std::complex<double>
// (a real and an imaginary double, in that order). Only the eigen
// decomposition allocates (the library's work arrays). Callers: the regulator
// synthesis, the polynomial gain fit, the gain files and the LQR design
// handler (closed-loop eigenvalues of A - B K).
#pragma once

#include <complex>
#include <cstddef>
#include <cstdio>

using LQR_COMPLEX = std::complex<double>;

// Copies the real r x c matrix src into the nr x nc matrix dst so that
// src(i, j) lands on dst(ip + i, jp + j). A block that does not fit is a
// programming error: the index message goes to the standard output stream
//   "INS_MAT:: Wrong ip index! <ip>+<r>> <nr>"   or
//   "INS_MAT:: Wrong jp index! <jp>+<c>><nc>"
// and the program ends with exit status 1.
void INS_MAT(double* dst, int nr, int nc, const double* src, int r, int c, int ip, int jp);

// Copies the complex block src(ip + i, jp + j), i < r, j < c, of the nr x nc
// matrix src into the r x c matrix dst. Bad indices as INS_MAT, with
// "EXTR_MAT::" in the messages.
void EXTR_MAT(LQR_COMPLEX* dst, int r, int c, const LQR_COMPLEX* src, int nr, int nc, int ip,
              int jp);

// Solves A X = B by Gaussian elimination with full pivoting. X (n x m) holds B
// on entry and the solution on return; A (n x n) is destroyed; perm is n ints
// of work space. A pivot whose magnitude (modulus for the complex form) is
// below tol stops the solve at step j after
//   "ERROR! GEN_SOLV_FULLPVT: singularity in row <j> detected!"
// on the standard output stream, and j + 1 is returned (X and A are then
// partly reduced and must not be used). 0 on success; n <= 0 does nothing.
int GEN_SOLV_FULLPVT(double* X, double* A, int* perm, int n, int m, double tol);
int GEN_SOLV_FULLPVT(LQR_COMPLEX* X, LQR_COMPLEX* A, int* perm, int n, int m, double tol);

// C (m x n) = op(A) op(B) with inner dimension k; op is the matrix itself for
// a flag 0 and its transpose for a flag 1. A is stored m x k (k x m when
// transposed), B k x n (n x k when transposed). C must not overlap A or B.
// m < 1 or n < 1 leaves C untouched; k < 1 sets C to zero.
void MULT_MAT(double* C, const double* A, int transA, const double* B, int transB, int m, int k,
              int n);

// Writes the name on a line, then one line per row, every element in
// fixed-point notation with `precision` decimals right-aligned in `width`
// characters and no other separator. A value wider than its field runs into
// its neighbour.
void PRINT_MAT(FILE* f, const double* M, int rows, int cols, const char* name, int width,
               int precision);

// Reads a matrix written by PRINT_MAT: one white-space delimited word (the
// name, stored cut to name_size - 1 characters when name is given), then
// rows x cols numbers row by row into M (column-major). Returns 0, or 1 when
// the name or a number is missing (M then holds what was read).
int READ_MAT(FILE* f, double* M, int rows, int cols, char* name, size_t name_size);

// Eigenvalues and right eigenvectors of the real n x n matrix M (left
// unchanged). A complex-conjugate pair occupies two adjacent positions, the
// member with the positive imaginary part first, and its vector columns are
// conjugate; an imaginary part below 1e-14 in magnitude counts as real.
// Returns 0, or 1 after "EIGEN_MAT:: eigen decomposition failed!" on the
// standard output stream when the library does not converge or refuses the
// matrix (non-finite elements); the outputs are then zero.
int EIGEN_MAT(const double* M, int n, LQR_COMPLEX* values, LQR_COMPLEX* vectors);
// The same with real parts, imaginary parts and the real and imaginary parts
// of the vectors in four separate arrays.
int EIGEN_MAT(const double* M, int n, double* values_re, double* values_im, double* vectors_re,
              double* vectors_im);

// Orders the eigenvalues by descending real part (a stable exchange sort:
// equal real parts keep their order) and moves the vector columns with them.
void SORT_EIG(LQR_COMPLEX* vectors, LQR_COMPLEX* values, int n);
// The same on the four arrays of the second EIGEN_MAT form.
void SORT_EIG(double* values_re, double* values_im, double* vectors_re, double* vectors_im, int n);

// Scales every vector column so that its component of largest modulus (the
// first one on ties) becomes 1 + 0i. A zero column stays zero.
void NORM_EIG(LQR_COMPLEX* vectors, int n);
