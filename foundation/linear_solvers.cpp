// Dense linear solvers (see linear_solvers.h).
#include "foundation/linear_solvers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

namespace {

constexpr double kCramerSingular = 1e-19;
constexpr double kCramerSentinel = 1e10;
constexpr double kMatrix6Tolerance = 1e-15;

constexpr int kNewtonMaxIterations = 500;
constexpr double kNewtonConverged = 1e-24;
constexpr double kNewtonNoProgress = 1e-30;
constexpr double kNewtonStep = 1e-5;
constexpr double kNewtonStartSum = 1e20;

// Column-major element access.
inline double& at(double* M, int n, int i, int j) { return M[i + n * j]; }

// Exchanges rows p and q of A (all n columns) and of B (all right-hand sides).
void swap_rows(double* A, double* B, int n, int nrhs, int p, int q) {
  for (int j = 0; j < n; ++j) std::swap(at(A, n, p, j), at(A, n, q, j));
  for (int r = 0; r < nrhs; ++r) std::swap(at(B, n, p, r), at(B, n, q, r));
}

// Scales row k to a unit diagonal (not stored) and eliminates below it.
void eliminate_step(double* B, double* A, int n, int nrhs, int k) {
  const double f = 1.0 / at(A, n, k, k);
  for (int r = 0; r < nrhs; ++r) at(B, n, k, r) *= f;
  for (int j = k + 1; j < n; ++j) at(A, n, k, j) *= f;
  // A(i, j) -= A(i, k) A(k, j) and B(i, r) -= A(i, k) B(k, r) for i > k,
  // column by column (contiguous in storage).
  const double* column_k = A + static_cast<size_t>(n) * k;
  for (int j = k + 1; j < n; ++j) {
    const double akj = at(A, n, k, j);
    double* column = A + static_cast<size_t>(n) * j;
    for (int i = k + 1; i < n; ++i) column[i] -= column_k[i] * akj;
  }
  for (int r = 0; r < nrhs; ++r) {
    const double bkr = at(B, n, k, r);
    double* column = B + static_cast<size_t>(n) * r;
    for (int i = k + 1; i < n; ++i) column[i] -= column_k[i] * bkr;
  }
}

// Back substitution on the unit upper triangle left by eliminate_step.
void back_substitute(double* B, double* A, int n, int nrhs) {
  for (int i = n - 2; i >= 0; --i) {
    for (int j = i + 1; j < n; ++j) {
      const double a = at(A, n, i, j);
      for (int r = 0; r < nrhs; ++r) at(B, n, i, r) -= a * at(B, n, j, r);
    }
  }
}

}  // namespace

// Row of the largest |A(i, k)| for i >= k (the first of equal ones) and
// that magnitude: the partial pivoting of GEN_SOLV and MATRIX6_LU.
static int pivot_row(double* A, int n, int k, double* pivot) {
  double best = std::fabs(at(A, n, k, k));
  int row = k;
  for (int i = k + 1; i < n; ++i) {
    const double v = std::fabs(at(A, n, i, k));
    if (v > best) {
      best = v;
      row = i;
    }
  }
  *pivot = best;
  return row;
}

int GEN_SOLV(double* B, double* A, int* perm, int n, int nrhs, double tol) {
  if (n <= 0) return 0;
  for (int i = 0; i < n; ++i) perm[i] = i;
  for (int k = 0; k < n; ++k) {
    double pivot = std::fabs(at(A, n, k, k));
    int prow = k;
    int pcol = k;
    // The first maximum in row order (rows outer, columns inner) wins, the
    // diagonal element first of all. Scanned column by column for speed, so
    // an equal magnitude takes over only from a later row.
    for (int j = k; j < n; ++j) {
      const double* column = A + static_cast<size_t>(n) * j;
      for (int i = k; i < n; ++i) {
        const double a = std::fabs(column[i]);
        if (a > pivot || (a == pivot && i < prow)) {
          pivot = a;
          prow = i;
          pcol = j;
        }
      }
    }
    if (tol > pivot) {
      std::fprintf(stderr, "ERROR! GEN_SOLV: singularity in row 0+%d detected!\n", k);
      return k + 1;
    }
    if (prow != k) swap_rows(A, B, n, nrhs, prow, k);
    if (pcol != k) {
      for (int i = 0; i < n; ++i) std::swap(at(A, n, i, pcol), at(A, n, i, k));
      std::swap(perm[pcol], perm[k]);
    }
    eliminate_step(B, A, n, nrhs, k);
  }
  back_substitute(B, A, n, nrhs);
  // Row l of B holds unknown perm[l]: follow the cycles back to identity.
  for (int l = 0; l < n;) {
    const int p = perm[l];
    if (p != l) {
      std::swap(perm[l], perm[p]);
      for (int r = 0; r < nrhs; ++r) std::swap(at(B, n, l, r), at(B, n, p, r));
    } else {
      ++l;
    }
  }
  return 0;
}

int GEN_SOLV(double* B, double* A, int n, int nrhs, double tol) {
  if (n <= 0) return 0;
  for (int k = 0; k < n; ++k) {
    double pivot = 0.0;
    const int prow = pivot_row(A, n, k, &pivot);
    if (tol > pivot) {
      std::fprintf(stderr, "ERR: GEN_SOLV , ierr = %d\n", k);
      return k + 1;
    }
    if (prow != k) swap_rows(A, B, n, nrhs, prow, k);
    eliminate_step(B, A, n, nrhs, k);
  }
  back_substitute(B, A, n, nrhs);
  return 0;
}

int lapack_solve(double* B, double* A, int* ipiv, int n, int nrhs) {
  // LAPACK's error handler stops the process on a bad argument: refuse those
  // here with DGESV's own info values.
  if (n < 0) return -1;
  if (nrhs < 0) return -2;
  const int ld = n > 1 ? n : 1;
  int info = 0;
  dgesv_(&n, &nrhs, A, &ld, ipiv, B, &ld, &info);
  return info;
}

int lapack_solve_alloc(double* B, double* A, int n, int nrhs) {
  if (n < 0) return -1;
  std::vector<int> ipiv(n > 0 ? static_cast<size_t>(n) : 1u);
  return lapack_solve(B, A, ipiv.data(), n, nrhs);
}

namespace {

// Row interchanges i <-> piv[i] for i in [first, last) on the columns
// 0..columns-1 of the block at a (leading dimension ld); 0-based pivots.
void interchange_rows(double* a, int ld, int columns, int first, int last, const int* piv) {
  for (int i = first; i < last; ++i) {
    const int p = piv[i];
    if (p == i) continue;
    for (int j = 0; j < columns; ++j) std::swap(a[i + ld * j], a[p + ld * j]);
  }
}

// LU with partial pivoting of the m x n block at a, split in halves of
// columns recursively; 0-based pivots relative to the block's first row.
// Returns 0, or k when U(k-1, k-1) is exactly zero.
int lu_recursive(double* a, int ld, int m, int n, int* piv) {
  if (m == 1) {
    piv[0] = 0;
    return a[0] == 0.0 ? 1 : 0;
  }
  if (n == 1) {
    // The first largest magnitude (a NaN never wins a comparison).
    int p = 0;
    double largest = std::fabs(a[0]);
    for (int i = 1; i < m; ++i) {
      if (std::fabs(a[i]) > largest) {
        p = i;
        largest = std::fabs(a[i]);
      }
    }
    piv[0] = p;
    if (a[p] == 0.0) return 1;
    if (p != 0) std::swap(a[0], a[p]);
    if (std::fabs(a[0]) >= std::numeric_limits<double>::min()) {
      const double reciprocal = 1.0 / a[0];
      for (int i = 1; i < m; ++i) a[i] *= reciprocal;
    } else {
      for (int i = 1; i < m; ++i) a[i] /= a[0];
    }
    return 0;
  }
  const int n1 = std::min(m, n) / 2;
  const int n2 = n - n1;
  int info = lu_recursive(a, ld, m, n1, piv);
  double* a12 = a + ld * n1;
  interchange_rows(a12, ld, n2, 0, n1, piv);
  // A12 := inverse(L11) A12, L11 unit lower triangular.
  for (int j = 0; j < n2; ++j) {
    double* b = a12 + ld * j;
    for (int k = 0; k < n1; ++k) {
      if (b[k] == 0.0) continue;
      for (int i = k + 1; i < n1; ++i) b[i] -= b[k] * a[i + ld * k];
    }
  }
  // A22 := A22 - A21 A12, column by column, one product term at a time.
  double* a22 = a12 + n1;
  const int m2 = m - n1;
  for (int j = 0; j < n2; ++j) {
    for (int l = 0; l < n1; ++l) {
      const double t = -a12[l + ld * j];
      const double* a21 = a + n1 + ld * l;
      double* c = a22 + ld * j;
      for (int i = 0; i < m2; ++i) c[i] = c[i] + t * a21[i];
    }
  }
  const int info2 = lu_recursive(a22, ld, m2, n2, piv + n1);
  if (info == 0 && info2 > 0) info = info2 + n1;
  const int k = std::min(m, n);
  for (int i = n1; i < k; ++i) piv[i] += n1;
  interchange_rows(a, ld, n1, n1, k, piv);
  return info;
}

}  // namespace

int small_lu_solve(double* b, double* A, int* ipiv, int n) {
  if (n < 0 || n > kSmallSolveMax) return -1;
  if (n == 0) return 0;
  int piv[kSmallSolveMax];
  const int info = lu_recursive(A, n, n, n, piv);
  for (int i = 0; i < n; ++i) ipiv[i] = piv[i] + 1;
  if (info != 0) return info;
  for (int i = 0; i < n; ++i)
    if (piv[i] != i) std::swap(b[i], b[piv[i]]);
  // L y = P b (unit lower), then U x = y, both skipping zero entries.
  for (int k = 0; k < n; ++k) {
    if (b[k] == 0.0) continue;
    for (int i = k + 1; i < n; ++i) b[i] -= b[k] * A[i + n * k];
  }
  for (int k = n - 1; k >= 0; --k) {
    if (b[k] == 0.0) continue;
    b[k] /= A[k + n * k];
    for (int i = 0; i < k; ++i) b[i] -= b[k] * A[i + n * k];
  }
  return 0;
}

int newton_solve(double* x, int n, NEWTON_RESIDUAL residual) {
  if (n < 0) return 1;
  const size_t size = static_cast<size_t>(n);
  std::vector<double> F(size);
  std::vector<double> J(size * size);
  std::vector<int> ipiv(size > 0 ? size : 1u);
  residual(x, F.data(), n);
  double previous = kNewtonStartSum;
  int counter = 0;
  while (true) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += F[i] * F[i];
    const bool converged = sum < kNewtonConverged;
    if (converged || previous - sum < kNewtonNoProgress) {
      if (counter == kNewtonMaxIterations - 1) return 1;
      // A stall (including a growing residual) is a solution only when the
      // residual is already small.
      if (!converged && !(sum < kNewtonStallResidual)) return 1;
      return 0;
    }
    for (int j = 0; j < n; ++j) {
      double* column = J.data() + size * j;
      x[j] += kNewtonStep;
      residual(x, column, n);
      x[j] -= kNewtonStep;
      for (int i = 0; i < n; ++i) column[i] = (column[i] - F[i]) / kNewtonStep;
    }
    // With an exactly singular Jacobian DGESV leaves F as it is and the
    // residual itself serves as the step.
    lapack_solve(F.data(), J.data(), ipiv.data(), n, 1);
    for (int i = 0; i < n; ++i) x[i] -= 0.5 * F[i];
    if (++counter >= kNewtonMaxIterations) return 1;
    residual(x, F.data(), n);
    previous = sum;
  }
}

double det2(const double a[2], const double b[2]) { return a[0] * b[1] - a[1] * b[0]; }

double det3(const VECTOR3& a, const VECTOR3& b, const VECTOR3& c) {
  return a.x * b.y * c.z + a.y * b.z * c.x + a.z * b.x * c.y - a.y * b.x * c.z - a.x * b.z * c.y -
         b.y * a.z * c.x;
}

int cramer2(const double a[2], const double b[2], double r[2]) {
  const double det = det2(a, b);
  if (std::fabs(det) > kCramerSingular) {
    const double x0 = (r[0] * b[1] - r[1] * b[0]) / det;
    const double x1 = (a[0] * r[1] - a[1] * r[0]) / det;
    r[0] = x0;
    r[1] = x1;
    return 0;
  }
  r[0] = kCramerSentinel;
  r[1] = kCramerSentinel;
  return 1;
}

int cramer3(const VECTOR3& u, const VECTOR3& v, const VECTOR3& w, VECTOR3& r) {
  const double det = det3(u, v, w);
  if (std::fabs(det) > kCramerSingular) {
    const double x0 = det3(r, v, w) / det;
    const double x1 = det3(u, r, w) / det;
    const double x2 = det3(u, v, r) / det;
    r.x = x0;
    r.y = x1;
    r.z = x2;
    return 0;
  }
  r.x = kCramerSentinel;
  r.y = kCramerSentinel;
  r.z = kCramerSentinel;
  return 1;
}

void mat_mul(const double* A, const double* B, double* C, int r, int k, int c) {
  for (int i = 0; i < r; ++i) {
    for (int j = 0; j < c; ++j) {
      double sum = 0.0;
      for (int m = 0; m < k; ++m) sum += A[i * k + m] * B[m * c + j];
      C[i * c + j] = sum;
    }
  }
}

void mat_add(const double* A, const double* B, double* C, int r, int c) {
  for (int i = 0; i < r * c; ++i) C[i] = A[i] + B[i];
}

void mat_transpose(const double* A, double* T, int r, int c) {
  for (int i = 0; i < r; ++i) {
    for (int j = 0; j < c; ++j) T[j * r + i] = A[i * c + j];
  }
}

void cross3(const double a[3], const double b[3], double out[3]) {
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

void inverse3(const double A[9], double out[9]) {
  // Cofactors C(i, j) of the row-major input.
  double cof[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int r0 = (i + 1) % 3, r1 = (i + 2) % 3;
      const int c0 = (j + 1) % 3, c1 = (j + 2) % 3;
      cof[3 * i + j] = A[3 * r0 + c0] * A[3 * r1 + c1] - A[3 * r0 + c1] * A[3 * r1 + c0];
    }
  }
  const double det = A[0] * cof[0] + A[1] * cof[1] + A[2] * cof[2];
  if (det == 0.0) {
    for (int i = 0; i < 9; ++i) out[i] = 0.0;
    return;
  }
  // inverse(i, j) = C(j, i) / det, written at i + 3 j (column by column).
  double inv[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) inv[i + 3 * j] = cof[3 * j + i] / det;
  }
  for (int i = 0; i < 9; ++i) out[i] = inv[i];
}

// ------------------------------------------------------------ VECTOR6

double VECTOR6::operator[](int i) const {
  switch (i) {
    case 0: return linear.x;
    case 1: return linear.y;
    case 2: return linear.z;
    case 3: return angular.x;
    case 4: return angular.y;
    default: return angular.z;
  }
}

double& VECTOR6::operator[](int i) {
  switch (i) {
    case 0: return linear.x;
    case 1: return linear.y;
    case 2: return linear.z;
    case 3: return angular.x;
    case 4: return angular.y;
    default: return angular.z;
  }
}

std::ostream& operator<<(std::ostream& os, const VECTOR6& v) {
  os << "[" << v[0] << " , " << v[1] << " , " << v[2] << "]\n";
  os << "[" << v[3] << " , " << v[4] << " , " << v[5] << "]\n";
  return os;
}

// ------------------------------------------------------------ MATRIX6

void MATRIX6::Zero() {
  for (double& e : m) e = 0.0;
}

void MATRIX6::Identity() {
  Zero();
  for (int i = 0; i < 6; ++i) m[i + 6 * i] = 1.0;
}

void MATRIX6::Set(const double values[36]) {
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) m[i + 6 * j] = values[6 * i + j];
  }
}

void MATRIX6::CopyFrom(const MATRIX6& other) { *this = other; }

void MATRIX6::CopyTo(MATRIX6& other) const { other = *this; }

VECTOR6 MATRIX6::Solve(const VECTOR6& b, int* status) {
  double x[6];
  for (int i = 0; i < 6; ++i) x[i] = b[i];
  const int result = GEN_SOLV(x, m, 6, 1, kMatrix6Tolerance);
  if (status) *status = result;
  VECTOR6 out;
  for (int i = 0; i < 6; ++i) out[i] = x[i];
  return out;
}

int MATRIX6_LU::Factor(const MATRIX6& a) {
  constexpr int n = 6;
  key_ = a;
  factored_ = true;
  status_ = 0;
  double* A = reduced_;
  for (int k = 0; k < 36; ++k) A[k] = a.m[k];
  for (int k = 0; k < n; ++k) {
    // GEN_SOLV's step k without the right-hand side.
    double pivot = 0.0;
    const int prow = pivot_row(A, n, k, &pivot);
    prow_[k] = prow;
    if (kMatrix6Tolerance > pivot) {
      status_ = k + 1;
      return status_;
    }
    if (prow != k) {
      for (int j = 0; j < n; ++j) std::swap(at(A, n, prow, j), at(A, n, k, j));
    }
    const double f = 1.0 / at(A, n, k, k);
    inverse_pivot_[k] = f;
    for (int j = k + 1; j < n; ++j) at(A, n, k, j) *= f;
    const double* column_k = A + static_cast<size_t>(n) * k;
    for (int i = k + 1; i < n; ++i) below_[k][i] = column_k[i];
    for (int j = k + 1; j < n; ++j) {
      const double akj = at(A, n, k, j);
      double* column = A + static_cast<size_t>(n) * j;
      for (int i = k + 1; i < n; ++i) column[i] -= column_k[i] * akj;
    }
  }
  return 0;
}

bool MATRIX6_LU::Holds(const MATRIX6& a) const {
  return factored_ && std::memcmp(key_.m, a.m, sizeof a.m) == 0;
}

int MATRIX6_LU::Solve(const double b[6], double x[6]) const {
  constexpr int n = 6;
  if (status_ != 0) {
    std::fprintf(stderr, "ERR: GEN_SOLV , ierr = %d\n", status_ - 1);
    return status_;
  }
  for (int i = 0; i < n; ++i) x[i] = b[i];
  const double* A = reduced_;
  for (int k = 0; k < n; ++k) {
    if (prow_[k] != k) std::swap(x[prow_[k]], x[k]);
    x[k] *= inverse_pivot_[k];
    const double bk = x[k];
    for (int i = k + 1; i < n; ++i) x[i] -= below_[k][i] * bk;
  }
  for (int i = n - 2; i >= 0; --i) {
    for (int j = i + 1; j < n; ++j) x[i] -= A[i + n * j] * x[j];
  }
  return 0;
}

std::ostream& operator<<(std::ostream& os, const MATRIX6& M) {
  os << "\n";
  for (int i = 0; i < 6; ++i) {
    os << "[";
    for (int j = 0; j < 6; ++j) {
      if (j > 0) os << ",";
      os << M(i, j);
    }
    os << "]\n";
  }
  return os;
}
