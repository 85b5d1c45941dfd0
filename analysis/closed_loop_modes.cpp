#include "analysis/closed_loop_modes.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "analysis/root_stability.h"
#include "foundation/memfun.h"
#include "simulation/lqr_matrix.h"

namespace {

constexpr int kN = MODE_RECOGNITION::kClosed;
constexpr int kOpen = LIN_STATE_COUNT;
constexpr int kLastRigidPlace = 8;  // a chosen vector's largest state lies at or below it
// A root whose eigenvector has a part on undriven channel states larger
// than this (relative to the whole vector, Euclidean) is the channel's. The
// aircraft's roots are roots of the driven states alone and leave the
// undriven ones exactly at rest (parts of 1e-16 from rounding), while a
// channel root moves the aircraft through the channel it feeds, often much
// more than its own states: the remnant pair's vector lies mostly on w,
// with a few per cent on the filter.
constexpr double kChannelPart = 1e-6;
// Two channel roots closer than this (relative to their size) are one.
constexpr double kSameRoot = 1e-6;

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

// True when the eigenvector of root i (column i of the unpacked vectors
// vre, vim) has a part on the undriven states.
bool moves_undriven(const std::vector<double>& vre, const std::vector<double>& vim, int i,
                    const std::vector<bool>& undriven) {
  double on = 0.0, all = 0.0;
  for (int s = 0; s < kN; ++s) {
    const size_t at = static_cast<size_t>(s * kN + i);
    const double m2 = vre[at] * vre[at] + vim[at] * vim[at];
    all += m2;
    if (undriven[static_cast<size_t>(s)]) on += m2;
  }
  return all > 0.0 && on > kChannelPart * kChannelPart * all;
}

}  // namespace

MODE_RECOGNITION::MODE_RECOGNITION() : EIGEN_ANALYSIS(kClosed) {}

std::vector<bool> MODE_RECOGNITION::UndrivenStates(const double* a, int n) {
  std::vector<bool> driven(static_cast<size_t>(n), false);
  for (int i = 0; i < n && i < kOpen; ++i) driven[static_cast<size_t>(i)] = true;
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = kOpen; i < n; ++i) {
      if (driven[static_cast<size_t>(i)]) continue;
      for (int j = 0; j < n; ++j)
        if (driven[static_cast<size_t>(j)] && a[i * n + j] != 0.0) {
          driven[static_cast<size_t>(i)] = true;
          grew = true;
          break;
        }
    }
  }
  std::vector<bool> undriven(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) undriven[static_cast<size_t>(i)] = !driven[static_cast<size_t>(i)];
  return undriven;
}

void MODE_RECOGNITION::ListChannelRoots(const std::vector<double>& re, const std::vector<double>& im,
                                        const std::vector<bool>& channel) {
  channel_re_.clear();
  channel_im_.clear();
  // An imaginary part within the neutral band is what rounding left of a
  // real root (as for the eight roots, Characteristics).
  const double band = neutral_band(re.data(), im.data(), kN);
  for (int i = 0; i < kN; ++i) {
    if (!channel[static_cast<size_t>(i)]) continue;
    const double r = re[static_cast<size_t>(i)];
    const double m = std::fabs(im[static_cast<size_t>(i)]) <= band ? 0.0 : std::fabs(im[static_cast<size_t>(i)]);
    bool known = false;
    for (size_t c = 0; c < channel_re_.size() && !known; ++c)
      known = std::hypot(channel_re_[c] - r, channel_im_[c] - m) <= kSameRoot * (1.0 + std::hypot(r, m));
    if (known) continue;
    channel_re_.push_back(r);
    channel_im_.push_back(m);
  }
}

void MODE_RECOGNITION::GetResults(EIGEN_RESULT& result) const {
  EIGEN_ANALYSIS::GetResults(result);
  const int n = static_cast<int>(channel_re_.size());
  result.nChannel = n < EIGEN_RESULT::kChannelMax ? n : EIGEN_RESULT::kChannelMax;
  for (int c = 0; c < result.nChannel; ++c) {
    result.dChannelRe[c] = channel_re_[static_cast<size_t>(c)];
    result.dChannelIm[c] = channel_im_[static_cast<size_t>(c)];
  }
}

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

  // The roots of the states no aircraft state drives are the channels'.
  const std::vector<bool> undriven = UndrivenStates(&model.dA[0][0], kN);
  std::vector<bool> channel(static_cast<size_t>(kN));
  for (int i = 0; i < kN; ++i) channel[static_cast<size_t>(i)] = moves_undriven(cvre, cvim, i, undriven);
  ListChannelRoots(cre, cim, channel);

  // First choice: the nearest aircraft root, not the one just chosen.
  for (int k = 0; k < kOpen; ++k) {
    int m = 0;
    while (m + 1 < kN && (channel[static_cast<size_t>(index[k * kN + m])] ||
                          (k > 0 && index[k * kN + m] == choice_[k - 1])))
      ++m;
    choice_[k] = index[k * kN + m];
  }
  // Same kind of motion, or the next nearest aircraft root not chosen
  // before.
  for (int k = 0; k < kOpen; ++k) {
    const int s = last_largest(open_moduli[k], kOpen);
    auto fits = [&](int candidate) {
      const int t = last_largest(dVectValue + candidate * kN, kN);
      return t <= kLastRigidPlace && (t % 2) == (s % 2);
    };
    if (fits(choice_[k])) continue;
    for (int m = 1; m < kN; ++m) {
      const int candidate = index[k * kN + m];
      bool taken = channel[static_cast<size_t>(candidate)];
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
