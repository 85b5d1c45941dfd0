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

// For each of the n roots (re, im) the index of its conjugate among them,
// -1 for a real root or one whose conjugate is not there.
std::vector<int> conjugates(const double* re, const double* im, int n) {
  std::vector<int> out(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    if (im[i] == 0.0) continue;
    const double tolerance = 1e-9 * (1.0 + std::fabs(re[i]) + std::fabs(im[i]));
    for (int j = 0; j < n && out[static_cast<size_t>(i)] < 0; ++j)
      if (j != i && std::fabs(re[j] - re[i]) <= tolerance && std::fabs(im[j] + im[i]) <= tolerance)
        out[static_cast<size_t>(i)] = j;
  }
  return out;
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

void MODE_RECOGNITION::ListOtherRoots(const std::vector<double>& re, const std::vector<double>& im,
                                      const std::vector<bool>& channel, const double* moduli,
                                      const std::vector<int>& holder, const std::vector<int>& partner) {
  other_re_.clear();
  other_im_.clear();
  other_aircraft_.clear();
  // An imaginary part within the neutral band is what rounding left of a
  // real root (as for the eight roots, Characteristics).
  const double band = neutral_band(re.data(), im.data(), kN);
  // The aircraft's roots first, then the channels'.
  for (int pass = 1; pass >= 0; --pass) {
    for (int i = 0; i < kN; ++i) {
      const size_t at = static_cast<size_t>(i);
      if (holder[at] >= 0) continue;
      if (partner[at] >= 0 && holder[static_cast<size_t>(partner[at])] >= 0) continue;
      const bool aircraft = !channel[at] && last_largest(moduli + i * kN, kN) <= kLastRigidPlace;
      if (aircraft != (pass == 1)) continue;
      const double r = re[at];
      const double m = std::fabs(im[at]) <= band ? 0.0 : std::fabs(im[at]);
      bool known = false;
      for (size_t c = 0; c < other_re_.size() && !known; ++c)
        known = other_aircraft_[c] == pass &&
                std::hypot(other_re_[c] - r, other_im_[c] - m) <= kSameRoot * (1.0 + std::hypot(r, m));
      if (known) continue;
      other_re_.push_back(r);
      other_im_.push_back(m);
      other_aircraft_.push_back(pass);
    }
  }
}

void MODE_RECOGNITION::GetResults(EIGEN_RESULT& result) const {
  EIGEN_ANALYSIS::GetResults(result);
  result.iClosedLoop = 1;
  const int n = static_cast<int>(other_re_.size());
  result.nChannel = n < EIGEN_RESULT::kChannelMax ? n : EIGEN_RESULT::kChannelMax;
  for (int c = 0; c < result.nChannel; ++c) {
    result.dChannelRe[c] = other_re_[static_cast<size_t>(c)];
    result.dChannelIm[c] = other_im_[static_cast<size_t>(c)];
    result.iChannelAircraft[c] = other_aircraft_[static_cast<size_t>(c)];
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

  // Each place in turn takes the nearest root whose eigenvector is of the
  // place's kind of motion (largest state at an even place for the
  // longitudinal states, odd for the lateral ones) and that no other place
  // holds. A place that finds no such root is not identified: it holds the
  // nearest free root, named by no mode, which the next sweep step follows.
  const std::vector<int> partner = conjugates(cre.data(), cim.data(), kN);
  std::vector<int> holder(static_cast<size_t>(kN), -1);
  auto free_root = [&](int candidate) {
    return !channel[static_cast<size_t>(candidate)] && holder[static_cast<size_t>(candidate)] < 0;
  };
  for (int k = 0; k < kOpen; ++k) {
    const int s = last_largest(open_moduli[k], kOpen);
    auto fits = [&](int candidate) {
      const int t = last_largest(dVectValue + candidate * kN, kN);
      return t <= kLastRigidPlace && (t % 2) == (s % 2);
    };
    const int* nearest = index + k * kN;
    int chosen = -1;
    for (int m = 0; m < kN && chosen < 0; ++m)
      if (free_root(nearest[m]) && fits(nearest[m])) chosen = nearest[m];
    identified_[k] = chosen >= 0;
    for (int m = 0; m < kN && chosen < 0; ++m)
      if (free_root(nearest[m])) chosen = nearest[m];
    // Fewer free roots than places only when the channels' roots coincide
    // with the aircraft's: the nearest root then.
    if (chosen < 0) chosen = nearest[0];
    choice_[k] = chosen;
    holder[static_cast<size_t>(chosen)] = k;
  }
  ListOtherRoots(cre, cim, channel, dVectValue, holder, partner);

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
  // A place that found no root of its kind carries no marker: no mode.
  for (int k = 0; k < kOpen; ++k)
    if (!identified_[k])
      for (int s = 0; s < kOpen; ++s) phase[static_cast<size_t>(s * kOpen + k)] = 0.0;
  std::printf("START RECOGNITION \n");
  std::fflush(stdout);
  Recognise(phase, kOpen, 0, 5, 0);
  // A pair held in two places is one mode. The corrections take the codes
  // in place order two by two and may give its members different codes
  // when other places lie between them: both take the earlier place's
  // code (the later one's when the earlier has none).
  for (int k = 0; k < kOpen; ++k)
    for (int k2 = k + 1; k2 < kOpen; ++k2) {
      if (partner[static_cast<size_t>(choice_[k])] != choice_[k2]) continue;
      int32_t& a = mode_[static_cast<size_t>(k)];
      int32_t& b = mode_[static_cast<size_t>(k2)];
      if (a == MODE_UNIDENTIFIED) a = b;
      b = a;
    }
  NormaliseVectors(Vectors(), kOpen, kOpen, scale, 1, kOpen, 6, phase_, phys_);

  delete_tab(index, "index");
  delete_tab(dDiff, "dDiff");
  delete_tab(dVectValue, "dVectValue");
  return ok;
}
