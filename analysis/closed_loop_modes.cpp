#include "analysis/closed_loop_modes.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "foundation/memfun.h"
#include "simulation/lqr_matrix.h"

namespace {

constexpr int kN = MODE_RECOGNITION::kClosed;
constexpr int kOpen = LIN_STATE_COUNT;
constexpr int kLastRigidPlace = 8;  // a chosen vector's largest state lies at or below it

// Reference values of the closed-loop states.
void closed_scales(double v, double mac, double span, double* scale) {
  for (int i = 0; i < kN; ++i) {
    if (i < 3) scale[i] = v;
    else if (i == 3 || i == 5) scale[i] = v / span;
    else if (i == 4) scale[i] = v / mac;
    else if (i <= 10) scale[i] = 90.0;
    else if (i <= 12) scale[i] = 15.0;
    else scale[i] = 10.0 * v;
  }
}

// Ascending Shell sort of a row with its index list (gaps n/2 .. 1).
void shell_sort(double* value, int* index, int n) {
  for (int gap = n / 2; gap > 0; gap /= 2)
    for (int i = gap; i < n; ++i)
      for (int j = i - gap; j >= 0 && value[j] > value[j + gap]; j -= gap) {
        std::swap(value[j], value[j + gap]);
        std::swap(index[j], index[j + gap]);
      }
}

// Index of the largest value, the last one on ties.
int last_largest(const double* v, int n) {
  int best = 0;
  for (int i = 1; i < n; ++i)
    if (v[i] >= v[best]) best = i;
  return best;
}

}  // namespace

MODE_RECOGNITION::MODE_RECOGNITION() : EIGEN_ANALYSIS(kClosed) {}

bool MODE_RECOGNITION::Run(const CLOSED_LOOP_MODEL& model, const EIGEN_RESULT& reference) {
  n_ = kN;
  std::vector<double> colmajor(static_cast<size_t>(kN * kN));
  for (int i = 0; i < kN; ++i)
    for (int j = 0; j < kN; ++j) colmajor[static_cast<size_t>(i + kN * j)] = model.dA[i][j];
  References(model.dX0, 0, model.dMAC, model.dSpan);
  double scale[kN];
  closed_scales(dV_, model.dMAC, model.dSpan, scale);
  const double w = kPhugoidOmegaV / dV_;
  const double zw = w / (std::sqrt(2.0) * model.dLD);
  dPhugoidD_ = std::sqrt(w * w - zw * zw);

  std::vector<CPLX> values(kN), vectors(static_cast<size_t>(kN * kN));
  const bool ok = EIGEN_MAT(colmajor.data(), kN, values.data(), vectors.data()) == 0;
  Unpack(values, vectors, kN);
  const std::vector<double> cre = re_, cim = im_, cvre = vre_, cvim = vim_;

  // Distances of every closed-loop root to each reference root, sorted.
  int* index = new int[kOpen * kN]();
  double* dDiff = new double[kOpen * kN]();
  double* dVectValue = new double[kN * kN]();
  for (int k = 0; k < kOpen; ++k) {
    for (int i = 0; i < kN; ++i) {
      const double dr = cre[static_cast<size_t>(i)] - reference.dRe[k];
      const double di = cim[static_cast<size_t>(i)] - reference.dIm[k];
      dDiff[k * kN + i] = dr * dr + di * di;
      index[k * kN + i] = i;
    }
    shell_sort(dDiff + k * kN, index + k * kN, kN);
  }
  double open_moduli[kOpen][kOpen];
  for (int k = 0; k < kOpen; ++k)
    for (int s = 0; s < kOpen; ++s)
      open_moduli[k][s] = std::hypot(reference.dVecRe[s][k], reference.dVecIm[s][k]) / scale[s];
  for (int i = 0; i < kN; ++i)
    for (int s = 0; s < kN; ++s) {
      const size_t at = static_cast<size_t>(s * kN + i);
      dVectValue[i * kN + s] = std::hypot(cvre[at], cvim[at]) / scale[s];
    }

  // First choice: the nearest root, not the one just chosen.
  for (int k = 0; k < kOpen; ++k) {
    int m = 0;
    while (k > 0 && m + 1 < kN && index[k * kN + m] == choice_[k - 1]) ++m;
    choice_[k] = index[k * kN + m];
  }
  // Same kind of motion, or the next nearest root not chosen before.
  for (int k = 0; k < kOpen; ++k) {
    const int s = last_largest(open_moduli[k], kOpen);
    auto fits = [&](int candidate) {
      const int t = last_largest(dVectValue + candidate * kN, kN);
      return t <= kLastRigidPlace && (t % 2) == (s % 2);
    };
    if (fits(choice_[k])) continue;
    for (int m = 1; m < kN; ++m) {
      const int candidate = index[k * kN + m];
      bool taken = false;
      for (int q = 0; q < k; ++q) taken = taken || choice_[q] == candidate;
      if (taken) continue;
      choice_[k] = candidate;
      if (fits(candidate)) break;
    }
  }

  // Reduce to the eight rigid-body states.
  n_ = kOpen;
  re_.assign(kOpen, 0.0);
  im_.assign(kOpen, 0.0);
  vre_.assign(kOpen * kOpen, 0.0);
  vim_.assign(kOpen * kOpen, 0.0);
  mode_.assign(kOpen, 0);
  ufreq_.assign(kOpen, 0.0);
  dampr_ = period_ = thalf_ = ufreq_;
  for (int k = 0; k < kOpen; ++k) {
    const int c = choice_[k];
    re_[static_cast<size_t>(k)] = cre[static_cast<size_t>(c)];
    im_[static_cast<size_t>(k)] = cim[static_cast<size_t>(c)];
    double largest = 0.0;
    for (int s = 0; s < kOpen; ++s)
      largest = std::fmax(largest, std::hypot(cvre[static_cast<size_t>(s * kN + c)],
                                              cvim[static_cast<size_t>(s * kN + c)]));
    for (int s = 0; s < kOpen; ++s) {
      const double d = largest > 0.0 ? largest : 1.0;
      vre_[static_cast<size_t>(s * kOpen + k)] = cvre[static_cast<size_t>(s * kN + c)] / d;
      vim_[static_cast<size_t>(s * kOpen + k)] = cvim[static_cast<size_t>(s * kN + c)] / d;
    }
  }
  Characteristics();
  scale_.assign(scale, scale + kOpen);

  std::vector<double> phase, mag;
  NormaliseVectors(Vectors(), kOpen, kOpen, scale, 1, 6, 6, phase, mag);
  std::printf("START RECOGNITION \n");
  std::fflush(stdout);
  Recognise(phase, kOpen, 0, 5, 0);
  NormaliseVectors(Vectors(), kOpen, kOpen, scale, 1, kOpen, 6, phase_, phys_);

  delete_tab(index, "index");
  delete_tab(dDiff, "dDiff");
  delete_tab(dVectValue, "dVectValue");
  return ok;
}
