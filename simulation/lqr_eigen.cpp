// The eigen decomposition of the regulator's matrix tools, through the
// linear-algebra library. It lives apart from the other matrix tools so that
// a program that flies the model without designing a regulator (the
// headless flight) does not load the library.
#include <cmath>
#include <iostream>
#include <vector>

#include "linalg.h"
#include "simulation/lqr_matrix.h"

namespace {

// Imaginary parts below this count as zero in the eigen decomposition.
constexpr double kRealEigenTol = 1e-14;

// Runs the library's decomposition; true with wr, wi and the right vectors.
bool library_eigen(const double* M, int n, alglib::real_1d_array& wr, alglib::real_1d_array& wi,
                   alglib::real_2d_array& vr) {
  // The library does not check its input: a NaN would come back as a result.
  bool usable = true;
  for (int k = 0; k < n * n; ++k) usable = usable && std::isfinite(M[k]);
  if (usable) {
    try {
      alglib::real_2d_array a, vl;
      a.setlength(n, n);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a[i][j] = M[i + n * j];
      usable = alglib::rmatrixevd(a, n, 1, wr, wi, vl, vr);
    } catch (const alglib::ap_error&) {
      usable = false;
    }
  }
  if (!usable) std::cout << "EIGEN_MAT:: eigen decomposition failed!" << std::endl;
  return usable;
}

}  // namespace

int EIGEN_MAT(const double* M, int n, LQR_COMPLEX* values, LQR_COMPLEX* vectors) {
  if (n <= 0) return 0;
  alglib::real_1d_array wr, wi;
  alglib::real_2d_array vr;
  if (!library_eigen(M, n, wr, wi, vr)) {
    for (int k = 0; k < n; ++k) values[k] = 0.0;
    for (int k = 0; k < n * n; ++k) vectors[k] = 0.0;
    return 1;
  }
  for (int k = 0; k < n; ++k) values[k] = LQR_COMPLEX(wr[k], wi[k]);
  for (int k = 0; k < n;) {
    if (std::fabs(wi[k]) < kRealEigenTol || k + 1 == n) {
      for (int i = 0; i < n; ++i) vectors[i + n * k] = LQR_COMPLEX(vr[i][k], 0.0);
      k += 1;
    } else {
      for (int i = 0; i < n; ++i) {
        vectors[i + n * k] = LQR_COMPLEX(vr[i][k], vr[i][k + 1]);
        vectors[i + n * (k + 1)] = LQR_COMPLEX(vr[i][k], -vr[i][k + 1]);
      }
      k += 2;
    }
  }
  return 0;
}

int EIGEN_MAT(const double* M, int n, double* values_re, double* values_im, double* vectors_re,
              double* vectors_im) {
  if (n <= 0) return 0;
  std::vector<LQR_COMPLEX> values(n), vectors(static_cast<size_t>(n) * n);
  int status = EIGEN_MAT(M, n, values.data(), vectors.data());
  for (int k = 0; k < n; ++k) {
    values_re[k] = values[k].real();
    values_im[k] = values[k].imag();
  }
  for (int k = 0; k < n * n; ++k) {
    vectors_re[k] = vectors[k].real();
    vectors_im[k] = vectors[k].imag();
  }
  return status;
}
