// Least-squares polar fits (see polar_fit.h).
#include "foundation/polar_fit.h"

#include "foundation/linear_solvers.h"

namespace {

using BASIS = double (*)(const double* x, const int* k);

// Normal equations A c = b of an m-coefficient fit, solved in place in c.
template <int M>
void fit(BASIS basis, const double* x, const double* y, int n, double* c, int* status) {
  // A is column-major, as dgesv_ reads it: entry (i, j), both counted from 1, sits at (i - 1) + M
  // (j - 1).
  double A[M * M];
  for (int i = 1; i <= M; ++i) {
    // Only j >= i is summed and then mirrored, since A(i, j), the sum of basis_i times basis_j
    // over the points, is symmetric. The right-hand side, the sum of y times basis_i, is gathered
    // on the diagonal pass. For fit<2>, points x = 0, 1 with y = 1, 2 give A = [2 1; 1 1], b = [3
    // 2] and c = [1 1].
    for (int j = i; j <= M; ++j) {
      double sum = 0.0;
      double rhs = 0.0;
      for (int k = 0; k < n; ++k) {
        const double pi = basis(&x[k], &i);
        sum += pi * basis(&x[k], &j);
        if (i == j) rhs += y[k] * pi;
      }
      A[(i - 1) + M * (j - 1)] = sum;
      A[(j - 1) + M * (i - 1)] = sum;
      if (i == j) c[i - 1] = rhs;
    }
  }
  int ipiv[M];
  *status = 0;
  const int m = M;
  const int nrhs = 1;
  // One right-hand-side column; m serves as the order and as both leading dimensions.
  dgesv_(&m, &nrhs, A, &m, ipiv, c, &m, status);
}

}  // namespace

double LSQ_BASIS2(const double* x, const int* k) { return *k == 1 ? 1.0 : *x * *x; }

double LSQ_BASIS3(const double* x, const int* k) {
  if (*k == 1) return 1.0;
  if (*k == 2) return *x;
  return *x * *x;
}

void LSQ_FIT2(const double* x, const double* y, const int* n, double* c, int* status) {
  fit<2>(LSQ_BASIS2, x, y, *n, c, status);
}

void LSQ_FIT3(const double* x, const double* y, const int* n, double* c, int* status) {
  fit<3>(LSQ_BASIS3, x, y, *n, c, status);
}

void least_squares_fit2(const double* x, const double* y, int n, double* c, int* status) {
  LSQ_FIT2(x, y, &n, c, status);
}

void least_squares_fit3(const double* x, const double* y, int n, double* c, int* status) {
  LSQ_FIT3(x, y, &n, c, status);
}
