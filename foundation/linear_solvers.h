// Dense linear algebra of the flight model: Gaussian elimination (GEN_SOLV,
// complete or row pivoting), thin wrappers around LAPACK's DGESV, a damped
// Newton iteration for small nonlinear systems, Cramer's rule for 2x2 and
// 3x3 systems, plain-array matrix helpers, and the 6x6 matrix and six-vector
// with which the equations of motion solve for the linear and angular
// accelerations.
//
// Storage: GEN_SOLV and the LAPACK wrappers take n x n matrices column by
// column (element (i, j) at i + n*j) and n x nrhs right-hand sides, which
// receive the solution; the matrix is overwritten by its reduced form.
// mat_mul, mat_add, mat_transpose and inverse3 take row-major arrays
// (element (i, j) of an r x c matrix at i*c + j).
// Failures are reported by results (GEN_SOLV also writes a message on the
// standard error stream); nothing throws. GEN_SOLV and MATRIX6::Solve work in
// place and allocate nothing: they run inside every integration step.
#pragma once

#include <iosfwd>

#include "foundation/vector3.h"

// LAPACK: solves A X = B by LU factorisation with partial pivoting.
extern "C" void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv,
                       double* b, const int* ldb, int* info);

// Complete pivoting; perm is n ints of workspace (0..n-1 after a successful
// solve). Returns 0, or the failing elimination step + 1 after writing
// "ERROR! GEN_SOLV: singularity in row 0+<step> detected!" on standard error
// (B and A are then left partly reduced). A pivot equal to tol passes.
int GEN_SOLV(double* B, double* A, int* perm, int n, int nrhs, double tol);
// Row pivoting; on failure writes "ERR: GEN_SOLV , ierr = <step>".
int GEN_SOLV(double* B, double* A, int n, int nrhs, double tol);

// DGESV on the caller's arrays with the caller's pivot array (n ints).
// Returns DGESV's info: 0 success, > 0 when U(i, i) is exactly zero, < 0 for
// a bad argument (n < 0 gives -1 and nrhs < 0 gives -2, without calling
// LAPACK, whose error handler would end the process).
int lapack_solve(double* B, double* A, int* ipiv, int n, int nrhs);
// The same with a pivot array allocated for the call.
int lapack_solve_alloc(double* B, double* A, int n, int nrhs);
// Solves A x = b for one right-hand side of a small system (n up to
// kSmallSolveMax) with the arithmetic of lapack_solve step for step -
// recursive LU with partial pivoting, the same pivots, operations and order
// - so x, the reduced A and ipiv (1-based) agree with it bit for bit; it
// only leaves out the library's per-call overhead. Returns lapack_solve's
// info (0, or k > 0 when U(k-1, k-1) is exactly zero, b then untouched; -1
// for n outside 0..kSmallSolveMax).
constexpr int kSmallSolveMax = 32;
int small_lu_solve(double* b, double* A, int* ipiv, int n);

// Residual of a nonlinear system: writes F(x) into the n doubles F.
using NEWTON_RESIDUAL = void (*)(const double* x, double* F, int n);
// Damped Newton iteration (half steps, forward-difference Jacobian) on the n
// unknowns x, updated in place. Returns 0 when the residual vanished (sum of
// squares below 1e-24, or no further progress at a residual below
// kNewtonStallResidual), 1 on failure (500 iterations, no progress at a
// larger residual, or n < 0).
int newton_solve(double* x, int n, NEWTON_RESIDUAL residual);
// Sum of squared residuals below which a stalled iteration counts as solved.
constexpr double kNewtonStallResidual = 1e-12;

// Solves x0 a + x1 b = r (a, b the columns); r receives (x0, x1). Returns 0,
// or 1 with r = (1e10, 1e10) when |det| <= 1e-19.
int cramer2(const double a[2], const double b[2], double r[2]);
// Solves x0 u + x1 v + x2 w = r; r receives x. Returns 0, or 1 with
// r = (1e10, 1e10, 1e10) when |det| <= 1e-19.
int cramer3(const VECTOR3& u, const VECTOR3& v, const VECTOR3& w, VECTOR3& r);
// a0 b1 - a1 b0
double det2(const double a[2], const double b[2]);
// Determinant of the matrix with columns a, b, c: a . (b x c).
double det3(const VECTOR3& a, const VECTOR3& b, const VECTOR3& c);

// C (r x c) = A (r x k) B (k x c); k < 1 gives a zero C.
void mat_mul(const double* A, const double* B, double* C, int r, int k, int c);
// C = A + B (r x c).
void mat_add(const double* A, const double* B, double* C, int r, int c);
// T (c x r) = transpose of A (r x c).
void mat_transpose(const double* A, double* T, int r, int c);
// out = a x b (out may be a or b).
void cross3(const double a[3], const double b[3], double out[3]);
// Reads a 3x3 matrix row by row and writes its inverse column by column
// (so, read row by row, out is the transpose of the inverse); all zeros when
// the determinant is exactly 0.
void inverse3(const double A[9], double out[9]);

// Six-vector: linear part (elements 0..2) and angular part (3..5).
struct VECTOR6 {
  VECTOR3 linear;
  VECTOR3 angular;

  VECTOR6() = default;
  VECTOR6(const VECTOR3& a, const VECTOR3& b) : linear(a), angular(b) {}

  double operator[](int i) const;
  double& operator[](int i);
};

// 6x6 matrix stored column by column (element (i, j) at m[i + 6*j]).
struct MATRIX6 {
  double m[36] = {};

  void Zero();
  void Identity();
  // From 36 values given row by row (the first six are row 0).
  void Set(const double values[36]);
  void CopyFrom(const MATRIX6& other);
  void CopyTo(MATRIX6& other) const;
  double& operator()(int i, int j) { return m[i + 6 * j]; }
  double operator()(int i, int j) const { return m[i + 6 * j]; }

  // x with M x = b, by GEN_SOLV with row pivoting (tol 1e-15) on the matrix
  // itself: the matrix holds its reduced form afterwards and is rebuilt by
  // its owner before the next solve. On a singular matrix the message is
  // written and the partly reduced copy of b is returned; *status (when
  // given) receives GEN_SOLV's result, so the caller can tell.
  VECTOR6 Solve(const VECTOR6& b, int* status = nullptr);
};

// The reduction of a 6 x 6 matrix that MATRIX6::Solve performs, kept so that
// further right-hand sides with the same matrix are solved without reducing
// it again. Solve gives exactly the result MATRIX6::Solve would give (the
// same operations in the same order on the right-hand side).
class MATRIX6_LU {
 public:
  // Reduces a copy of a with GEN_SOLV's row pivoting (tol 1e-15). Returns 0,
  // or the failing step + 1 for a singular matrix (then kept as failed).
  int Factor(const MATRIX6& a);
  // True when a holds the same 36 values (bit for bit) as the factored one.
  bool Holds(const MATRIX6& a) const;
  // x with A x = b for the factored A; returns the factoring's status (on a
  // failure the message is written and x holds nothing useful).
  int Solve(const double b[6], double x[6]) const;
  bool Factored() const { return factored_; }

 private:
  MATRIX6 key_;             // the matrix as given
  double reduced_[36] = {};  // upper triangle (unit diagonal implied) and pivots
  double below_[6][6] = {};  // multipliers of each step, as they stood at that step
  double inverse_pivot_[6] = {};  // 1 / pivot of each step
  int prow_[6] = {};
  int status_ = 0;
  bool factored_ = false;
};

// "[e0 , e1 , e2]" line end "[e3 , e4 , e5]" line end.
std::ostream& operator<<(std::ostream& os, const VECTOR6& v);
// A line end, then six rows "[m(i,0),...,m(i,5)]" each with a line end.
std::ostream& operator<<(std::ostream& os, const MATRIX6& M);
