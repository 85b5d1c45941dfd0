/*
 * Implements the dense column-major tools declared in the header, where element (i, j) of an m-row
 * matrix sits at i + m*j. Block copies check their bounds through one helper that ends the program
 * on a misfit. The real and complex full-pivot solvers share one template, and an overloaded
 * magnitude supplies the absolute value or the modulus. The product, print and read work on real
 * matrices only, and the eigen helpers reorder and rescale eigenvalues and eigenvectors in place.
 */
#include "simulation/lqr_matrix.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "foundation/text_io.h"
#include "foundation/text_io_locale.h"

namespace {

// Exit status of a block index that does not fit: a programming error.
constexpr int kBadIndexExit = 1;

// Ends the program when the r x c block at (ip, jp) does not fit in nr x nc.
void check_block(const char* who, int nr, int nc, int r, int c, int ip, int jp) {
  // Both indices are checked before exiting, so a single run reports every misfit.
  bool bad = false;
  if (ip < 0 || ip + r > nr) {
    std::cout << who << ":: Wrong ip index! " << ip << "+" << r << "> " << nr << std::endl;
    bad = true;
  }
  if (jp < 0 || jp + c > nc) {
    std::cout << who << ":: Wrong jp index! " << jp << "+" << c << ">" << nc << std::endl;
    bad = true;
  }
  if (bad) std::exit(kBadIndexExit);
}

double magnitude(double v) { return std::fabs(v); }
double magnitude(const LQR_COMPLEX& v) { return std::abs(v); }

// One elimination for both element types (see the header).
template <class T>
int solve_full_pivot(T* X, T* A, int* perm, int n, int m, double tol) {
  if (n <= 0) return 0;
  // Column-major accessors: element (i, j) of an n-row matrix is at i + n*j.
  auto a = [A, n](int i, int j) -> T& { return A[i + n * j]; };
  auto x = [X, n](int i, int j) -> T& { return X[i + n * j]; };
  // perm[k] records which unknown sits in column k after column swaps.
  for (int i = 0; i < n; ++i) perm[i] = i;

  for (int j = 0; j < n; ++j) {
    int pr = j, pc = j;
    // Full pivoting scans the whole remaining lower-right block for the entry of largest
    // magnitude.
    double best = magnitude(a(j, j));
    for (int i = j; i < n; ++i) {
      for (int l = j; l < n; ++l) {
        double v = magnitude(a(i, l));
        if (v > best) {
          best = v;
          pr = i;
          pc = l;
        }
      }
    }
    // A NaN pivot is no pivot either.
    if (!(best >= tol)) {
      std::cout << "ERROR! GEN_SOLV_FULLPVT: singularity in row " << j << " detected!" << std::endl;
      return j + 1;
    }
    // A row swap exchanges two equations, so the right-hand sides in X move with it.
    if (pr > j) {
      for (int l = 0; l < n; ++l) std::swap(a(j, l), a(pr, l));
      for (int l = 0; l < m; ++l) std::swap(x(j, l), x(pr, l));
    }
    // A column swap renames unknowns instead; only perm records it, and X stays put until the
    // final reordering.
    if (pc > j) {
      for (int i = 0; i < n; ++i) std::swap(a(i, j), a(i, pc));
      std::swap(perm[j], perm[pc]);
    }
    // Scaling the pivot row makes its diagonal 1, so back substitution needs no division. The
    // entries left of j are already zero and are not touched.
    T f = T(1) / a(j, j);
    for (int l = 0; l < m; ++l) x(j, l) *= f;
    for (int l = j + 1; l < n; ++l) a(j, l) *= f;
    for (int i = j + 1; i < n; ++i) {
      T g = a(i, j);
      for (int l = j + 1; l < n; ++l) a(i, l) -= a(j, l) * g;
      for (int l = 0; l < m; ++l) x(i, l) -= x(j, l) * g;
    }
  }

  // Row n-1 is already solved after the last scaling, which is why the loop starts at n-2.
  for (int i = n - 2; i >= 0; --i) {
    for (int c = 0; c < m; ++c) {
      T s = T(0);
      for (int l = i + 1; l < n; ++l) s += a(i, l) * x(l, c);
      x(i, c) -= s;
    }
  }

  // Row l of the reduced system solved for unknown perm[l]: put it there.
  for (int l = 0; l < n - 1; ++l) {
    // Follows the permutation cycle through l. For example, perm = {2, 0, 1}: swapping rows 0 and
    // 2 gives {1, 0, 2}, then swapping rows 0 and 1 gives {0, 1, 2}. The last row falls into place
    // once all the others have.
    while (perm[l] != l) {
      int v = perm[l];
      for (int c = 0; c < m; ++c) std::swap(x(l, c), x(v, c));
      perm[l] = perm[v];
      perm[v] = v;
    }
  }
  return 0;
}

}  // namespace

void INS_MAT(double* dst, int nr, int nc, const double* src, int r, int c, int ip, int jp) {
  check_block("INS_MAT", nr, nc, r, c, ip, jp);
  for (int j = 0; j < c; ++j)
    for (int i = 0; i < r; ++i) dst[(ip + i) + nr * (jp + j)] = src[i + r * j];
}

void EXTR_MAT(LQR_COMPLEX* dst, int r, int c, const LQR_COMPLEX* src, int nr, int nc, int ip,
              int jp) {
  check_block("EXTR_MAT", nr, nc, r, c, ip, jp);
  for (int j = 0; j < c; ++j)
    for (int i = 0; i < r; ++i) dst[i + r * j] = src[(ip + i) + nr * (jp + j)];
}

int GEN_SOLV_FULLPVT(double* X, double* A, int* perm, int n, int m, double tol) {
  return solve_full_pivot(X, A, perm, n, m, tol);
}

int GEN_SOLV_FULLPVT(LQR_COMPLEX* X, LQR_COMPLEX* A, int* perm, int n, int m, double tol) {
  return solve_full_pivot(X, A, perm, n, m, tol);
}

void MULT_MAT(double* C, const double* A, int transA, const double* B, int transB, int m, int k,
              int n) {
  if (m < 1 || n < 1) return;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      // An inner dimension k < 1 leaves s at zero.
      double s = 0.0;
      for (int t = 0; t < k; ++t) {
        // A transposed A, stored k x m, has op(A)(i, t) at t + k*i; a transposed B, stored n x k,
        // has op(B)(t, j) at j + n*t.
        double a = transA ? A[t + k * i] : A[i + m * t];
        double b = transB ? B[j + n * t] : B[t + k * j];
        s += a * b;
      }
      C[i + m * j] = s;
    }
  }
}

void PRINT_MAT(FILE* f, const double* M, int rows, int cols, const char* name, int width,
               int precision) {
  C_NUMERIC_SCOPE numeric;
  // A null name still writes an empty name line.
  std::fprintf(f, "%s\n", name ? name : "");
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) std::fprintf(f, "%*.*f", width, precision, M[i + rows * j]);
    std::fprintf(f, "\n");
  }
}

int READ_MAT(FILE* f, double* M, int rows, int cols, char* name, size_t name_size) {
  C_NUMERIC_SCOPE numeric;
  char word[64];
  // The word is preset empty, so a failed scan is reported as a missing name.
  word[0] = '\0';
  scan_string(f, word, sizeof word);
  if (name && name_size > 0) std::snprintf(name, name_size, "%s", word);
  if (word[0] == '\0') return 1;
  // Numbers arrive row by row, the order PRINT_MAT writes them, while M is stored column-major.
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      if (std::fscanf(f, "%lf", &M[i + rows * j]) != 1) return 1;
  return 0;
}

void SORT_EIG(LQR_COMPLEX* vectors, LQR_COMPLEX* values, int n) {
  bool swapped = true;
  // Exchange passes repeat until one pass makes no swap, which takes at most n passes.
  while (swapped) {
    swapped = false;
    for (int k = 0; k + 1 < n; ++k) {
      if (values[k].real() < values[k + 1].real()) {
        std::swap(values[k], values[k + 1]);
        // Column k of vectors starts at n*k, so each eigenvector column moves with its value.
        for (int i = 0; i < n; ++i) std::swap(vectors[i + n * k], vectors[i + n * (k + 1)]);
        swapped = true;
      }
    }
  }
}

void SORT_EIG(double* values_re, double* values_im, double* vectors_re, double* vectors_im, int n) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int k = 0; k + 1 < n; ++k) {
      // The same passes as the complex form, with all four arrays swapped in step.
      if (values_re[k] < values_re[k + 1]) {
        std::swap(values_re[k], values_re[k + 1]);
        std::swap(values_im[k], values_im[k + 1]);
        for (int i = 0; i < n; ++i) {
          std::swap(vectors_re[i + n * k], vectors_re[i + n * (k + 1)]);
          std::swap(vectors_im[i + n * k], vectors_im[i + n * (k + 1)]);
        }
        swapped = true;
      }
    }
  }
}

void NORM_EIG(LQR_COMPLEX* vectors, int n) {
  for (int k = 0; k < n; ++k) {
    LQR_COMPLEX* column = vectors + static_cast<size_t>(n) * k;
    int big = 0;
    for (int i = 1; i < n; ++i)
      if (std::abs(column[i]) > std::abs(column[big])) big = i;
    LQR_COMPLEX scale = column[big];
    // An all-zero column is left as it is, with no division.
    if (scale == LQR_COMPLEX(0.0, 0.0)) continue;
    for (int i = 0; i < n; ++i) column[i] /= scale;
  }
}
