/*
 * Runs the eigen analysis of one linearised flight condition. Run optionally forms A = M^-1 N,
 * hands A in column-major order to the eigen solver, unpacks roots and vectors, and derives each
 * root's frequency, damping, period and time to half amplitude. It then normalises the
 * eigenvectors by the trim reference scales and names each root's mode from its most significant
 * state, after which Correct settles duplicated or missing pairs by period and real part. Matrices
 * are n x n row-major with row = state and column = root, and GetResults copies them out clamped
 * to the result record's size.
 */
#include "analysis/eigen_analysis.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "analysis/root_stability.h"
#include "foundation/units.h"
#include "linalg.h"
#include "simulation/lqr_matrix.h"

using units::kRadToDeg;

namespace {

using units::kTwoPi;
constexpr double kAngleScale = 90.0;     // divisor of theta and phi
// A normalised component whose share of its column sum falls below this is zeroed along with its
// phase.
constexpr double kRelativeFloor = 0.001;
constexpr double kRealTolerance = 1e-14;  // as the decomposition wrapper counts real roots
// Magnitudes within this of the running largest count as a tie, and the later row wins the tie.
constexpr double kTieTolerance = 1e-20;
// A column whose scaled magnitudes sum below this stays all zero and gets no marker, so Recognise
// gives its root no code.
constexpr double kSumFloor = 1e-11;
// The relative gap allowed between a lone short-period pair's period and the phugoid estimate
// before that pair is renamed phugoid.
constexpr double kPairTolerance = 0.2;

// The mode code of a root whose most significant state is this place: the first code applies to
// complex roots and the second to real ones.
struct ROLE {
  int32_t oscillatory;
  int32_t real;
};

// Mode codes by the most significant state, body axes.
const ROLE kBodyRoles[LIN_STATE_COUNT] = {
    {MODE_PHUGOID, MODE_UNIDENTIFIED},      {MODE_DUTCH_ROLL, MODE_SPIRAL},
    {MODE_SHORT_PERIOD, MODE_UNIDENTIFIED}, {MODE_DUTCH_ROLL, MODE_ROLL},
    {MODE_PHUGOID, MODE_UNIDENTIFIED},      {MODE_DUTCH_ROLL, MODE_SPIRAL},
    {MODE_PHUGOID, MODE_UNIDENTIFIED},      {MODE_DUTCH_ROLL, MODE_ROLL}};
// Wind axes: alpha acts as w, V as u, place 7 as phi and place 8 as theta.
const ROLE kWindRoles[LIN_STATE_COUNT] = {
    {MODE_SHORT_PERIOD, MODE_UNIDENTIFIED}, {MODE_DUTCH_ROLL, MODE_SPIRAL},
    {MODE_PHUGOID, MODE_UNIDENTIFIED},      {MODE_DUTCH_ROLL, MODE_ROLL},
    {MODE_PHUGOID, MODE_UNIDENTIFIED},      {MODE_DUTCH_ROLL, MODE_SPIRAL},
    {MODE_DUTCH_ROLL, MODE_ROLL},           {MODE_PHUGOID, MODE_UNIDENTIFIED}};

// Indices of the first (up to) four roots with the code.
int first_four(const std::vector<int32_t>& mode, int32_t code, int* idx) {
  int k = 0;
  for (size_t i = 0; i < mode.size() && k < 4; ++i)
    if (mode[i] == code) idx[k++] = static_cast<int>(i);
  return k;
}

int count(const std::vector<int32_t>& mode, int32_t code) {
  int k = 0;
  for (int32_t m : mode) k += m == code ? 1 : 0;
  return k;
}

void relabel(std::vector<int32_t>& mode, int a, int b, int32_t code) {
  mode[static_cast<size_t>(a)] = code;
  mode[static_cast<size_t>(b)] = code;
}

// The roots idx[first] and idx[first + 1] of the found ones (a pair, or the
// third root alone when only three carry a code) take the code; returns
// how many did.
int relabel_pair(std::vector<int32_t>& mode, const int* idx, int first, int found, int32_t code) {
  // The loop stops at found, so with three coded roots and first = 2 only idx[2] moves and 1 is
  // returned.
  int moved = 0;
  for (int m = first; m < first + 2 && m < found; ++m, ++moved) mode[static_cast<size_t>(idx[m])] = code;
  return moved;
}

}  // namespace

// The analysis exists only for this call, and its results reach the caller through result only on
// success.
bool LINEAR_MODEL::Eigenvalues(EIGEN_RESULT& result) {
  EIGEN_ANALYSIS* analysis = new EIGEN_ANALYSIS(kN);
  const bool ok = analysis->Run(*this, iImplicit);
  if (!ok)
    std::printf(" Eigenvalues not found !!!\n");
  else
    analysis->GetResults(result);
  delete analysis;
  return ok;
}

EIGEN_ANALYSIS::EIGEN_ANALYSIS(int n) : n_(n) {
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  a_.assign(nn, 0.0);
  re_.assign(static_cast<size_t>(n), 0.0);
  im_ = re_;
  ufreq_ = re_;
  dampr_ = re_;
  period_ = re_;
  thalf_ = re_;
  scale_ = re_;
  mode_.assign(static_cast<size_t>(n), 0);
  vre_.assign(nn, 0.0);
  vim_ = vre_;
  phase_ = vre_;
  phys_ = vre_;
}

// The reference speed V is the modulus of the trim velocity. With wind axes, x0 holds alpha, beta
// and V in places 1..3, and these are first turned into body u, v, w. The zero checks give angles
// of 0 for a zero velocity instead of leaving them to atan2(0, 0).
void EIGEN_ANALYSIS::References(const double* x0, int wind_axes, double mac, double span) {
  dMAC_ = mac;
  dSpan_ = span;
  double u = x0[0], v = x0[1], w = x0[2];
  if (wind_axes) {
    const double speed = x0[2], alpha = x0[0], beta = x0[1];
    u = speed * std::cos(alpha) * std::cos(beta);
    v = speed * std::sin(beta);
    w = speed * std::sin(alpha) * std::cos(beta);
  }
  dV_ = std::sqrt(u * u + v * v + w * w);
  dAlpha_ = (u == 0.0 && w == 0.0) ? 0.0 : std::atan2(w, u);
  const double uw = std::sqrt(u * u + w * w);
  dBeta_ = (v == 0.0 && uw == 0.0) ? 0.0 : std::atan2(v, uw);
  // These are the per-state scales in the order u, v, w, p, q, r, theta, phi. For example, V = 100
  // m/s and span 10 m give p and r a scale of 10 1/s.
  const double s[LIN_STATE_COUNT] = {dV_,         dV_,         dV_,          dV_ / span,
                                     dV_ / mac,   dV_ / span,  kAngleScale,  kAngleScale};
  for (int i = 0; i < n_ && i < LIN_STATE_COUNT; ++i) scale_[static_cast<size_t>(i)] = s[i];
}

void EIGEN_ANALYSIS::Unpack(const std::vector<CPLX>& values, const std::vector<CPLX>& vectors,
                            int n) {
  for (int k = 0; k < n; ++k) {
    re_[static_cast<size_t>(k)] = values[static_cast<size_t>(k)].real();
    im_[static_cast<size_t>(k)] = values[static_cast<size_t>(k)].imag();
  }
  // Pairs are consumed two at a time. A complex root in the last place has no partner, so it is
  // stored as real with its imaginary vector part zeroed.
  for (int k = 0; k < n;) {
    const bool real = std::fabs(im_[static_cast<size_t>(k)]) < kRealTolerance || k + 1 == n;
    const int members = real ? 1 : 2;
    for (int m = 0; m < members; ++m)
      for (int i = 0; i < n; ++i) {
        // Both members of a pair read column k, so the second member gets the same vector as the
        // first.
        const CPLX c = vectors[static_cast<size_t>(i + n * k)];
        vre_[static_cast<size_t>(i * n + k + m)] = c.real();
        vim_[static_cast<size_t>(i * n + k + m)] = real ? 0.0 : c.imag();
      }
    k += members;
  }
}

std::vector<EIGEN_ANALYSIS::CPLX> EIGEN_ANALYSIS::Vectors() const {
  std::vector<CPLX> v(vre_.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = CPLX(vre_[i], vim_[i]);
  return v;
}

void EIGEN_ANALYSIS::Characteristics() {
  // An imaginary part within the neutral band of the condition is what the
  // solver's rounding left of a real root (a period of millions of years):
  // the root is real, with no period, and no oscillatory mode claims it.
  const double band = neutral_band(re_.data(), im_.data(), n_);
  for (int k = 0; k < n_; ++k)
    if (std::fabs(im_[static_cast<size_t>(k)]) <= band) im_[static_cast<size_t>(k)] = 0.0;
  for (int k = 0; k < n_; ++k) {
    const size_t i = static_cast<size_t>(k);
    const double re = re_[i], im = im_[i];
    // Worked example: the root -0.5 ± 2i gives frequency 2.062 rad/s, damping ratio 0.2425, period
    // 3.14 s and time to half 1.386 s. A positive real part makes thalf negative, and its
    // magnitude is then the time to double.
    ufreq_[i] = std::sqrt(re * re + im * im);
    // A root with its real part within the band is neutral (root_stability):
    // undamped, whatever sign the rounding gave its real part.
    dampr_[i] = ufreq_[i] > 0.0 && std::fabs(re) > band ? -re / ufreq_[i] : 0.0;
    period_[i] = im != 0.0 ? kTwoPi / std::fabs(im) : 0.0;
    thalf_[i] = -kLn2 / re;  // infinite for Re = 0
  }
}

bool EIGEN_ANALYSIS::Run(LINEAR_MODEL& model, int implicit) {
  const int n = LINEAR_MODEL::kN;
  // In the implicit form A is built as M^-1 N, with rmatrixinverse reporting success as info > 0.
  // If the inversion fails or throws, every element of A becomes NaN, and that matrix is still
  // passed to the solver.
  if (implicit) {
    alglib::real_2d_array m;
    m.setlength(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) m[i][j] = model.dM[i][j];
    bool inverted = true;
    try {
      alglib::ae_int_t info = 0;
      alglib::matinvreport rep;
      alglib::rmatrixinverse(m, info, rep);
      inverted = info > 0;
    } catch (const alglib::ap_error&) {
      inverted = false;
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double c = 0.0;
        for (int k = 0; k < n; ++k) c += m[i][k] * model.dN[k][j];
        model.dA[i][j] = inverted ? c : NAN;
      }
  }
  // a_ keeps the analysed matrix; in the implicit case model.dA has just been overwritten with it.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a_[static_cast<size_t>(i * n + j)] = model.dA[i][j];

  References(model.dX0, model.iWindAxes, model.dMAC, model.dSpan);
  // This is the phugoid estimate used by Correct: undamped w = sqrt(2) g / V, with damping term
  // w/(sqrt(2) L/D). Example: V = 100 m/s and L/D = 10 give w = 0.1387 rad/s, zw = 0.0098 and a
  // damped 0.1384 rad/s, a period of about 45.4 s.
  const double w = kPhugoidOmegaV / dV_;
  const double zw = w / (std::sqrt(2.0) * model.dLD);
  dPhugoidD_ = std::sqrt(w * w - zw * zw);

  // The solver takes its input in column-major order.
  std::vector<double> colmajor(static_cast<size_t>(n * n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) colmajor[static_cast<size_t>(i + n * j)] = model.dA[i][j];
  std::vector<CPLX> values(static_cast<size_t>(n)), vectors(static_cast<size_t>(n * n));
  // Unpacking and characterisation run even when the solver fails, so the arrays are filled either
  // way and only the return value tells the outcome.
  const bool ok = EIGEN_MAT(colmajor.data(), n, values.data(), vectors.data()) == 0;
  Unpack(values, vectors, n);
  Characteristics();

  // The normalised vectors are the result and the basis of the recognition.
  NormaliseVectors(Vectors(), n, n, scale_.data(), 1, n, 6, phase_, phys_);
  // Rows 0..n-1 here are 0-based and match the 1-based range 1..n normalised above.
  Recognise(phase_, n, 0, n - 1, model.iWindAxes);
  return ok;
}

void EIGEN_ANALYSIS::NormaliseVectors(const std::vector<CPLX>& vec, int rows, int cols,
                                      const double* scale, int first, int last, int exponent,
                                      std::vector<double>& phase, std::vector<double>& magnitude) {
  // With exponent 6, as Run passes, the threshold is 1e-6. It is compared with the squared modulus
  // from std::norm and with each row's scale.
  const double threshold = std::pow(10.0, -exponent);
  phase.assign(static_cast<size_t>(rows * cols), 0.0);
  magnitude.assign(static_cast<size_t>(rows * cols), 0.0);
  for (int i = 0; i < cols; ++i) {
    int top = -1;
    double largest = 0.0, sum = 0.0;
    // first and last are 1-based here.
    for (int j = first - 1; j <= last - 1 && j < rows; ++j) {
      const size_t at = static_cast<size_t>(j * cols + i);
      const CPLX c = vec[at];
      if (std::norm(c) <= threshold) continue;
      phase[at] = std::atan2(c.imag(), c.real());
      magnitude[at] = scale[j] >= threshold ? std::abs(c) / scale[j] : std::abs(c);
      if (top < 0 || magnitude[at] > largest || std::fabs(magnitude[at] - largest) <= kTieTolerance) {
        top = j;
        largest = magnitude[at];
      }
      sum += magnitude[at];
    }
    // Columns with no significant component keep all-zero phase and magnitude and get no marker.
    if (top < 0 || sum < kSumFloor) continue;
    const double reference = phase[static_cast<size_t>(top * cols + i)];
    for (int j = first - 1; j <= last - 1 && j < rows; ++j) {
      const size_t at = static_cast<size_t>(j * cols + i);
      // Each phase is taken relative to the top component and wrapped into (-180, 180]. Magnitudes
      // become shares of the column sum: scaled values 0.5, 0.3 and 0.2 give shares 0.5, 0.3 and
      // 0.2 of the sum 1.0.
      double p = (phase[at] - reference) * kRadToDeg;
      while (p <= -180.0) p += 360.0;
      while (p > 180.0) p -= 360.0;
      double m = magnitude[at] / sum;
      if (m < kRelativeFloor) {
        m = 0.0;
        p = 0.0;
      }
      phase[at] = p;
      magnitude[at] = m;
    }
    // The marker overwrites the top component's relative phase of 0. It lies far outside any
    // wrapped angle, which is how Recognise finds it by comparing with kMarkerFound.
    phase[static_cast<size_t>(top * cols + i)] = kMarker;
  }
}

void EIGEN_ANALYSIS::Recognise(const std::vector<double>& phase, int rows, int first, int last,
                               int wind_axes) {
  const ROLE* roles = wind_axes ? kWindRoles : kBodyRoles;
  // Only states covered by the role tables are searched. A root whose column has no marker keeps
  // the code it already had.
  for (int k = 0; k < n_; ++k) {
    int top = -1;
    for (int j = first; j <= last && j < rows && j < LIN_STATE_COUNT; ++j)
      if (phase[static_cast<size_t>(j * n_ + k)] > kMarkerFound) top = j;
    if (top < 0) continue;
    // Characteristics has already zeroed imaginary parts within the neutral band, so those roots
    // take the real role.
    const bool oscillatory = im_[static_cast<size_t>(k)] != 0.0;
    mode_[static_cast<size_t>(k)] = oscillatory ? roles[top].oscillatory : roles[top].real;
  }
  Correct();
}

// The rules run in this order: surplus short-period roots, then surplus phugoid roots or a swap,
// then a lone short-period pair tested against the phugoid estimate, then surplus Dutch-roll
// roots, then the roll/spiral balance. The counts are updated after each relabelling.
void EIGEN_ANALYSIS::Correct() {
  std::vector<int32_t>& mode = mode_;
  const std::vector<double>& T = period_;
  int phugoid = count(mode, MODE_PHUGOID);
  int short_period = count(mode, MODE_SHORT_PERIOD);
  int idx[4];

  // The two pairs of phugoid and short period with the longer period named
  // phugoid.
  auto swap_check = [&]() {
    int p[4], s[4];
    if (first_four(mode, MODE_PHUGOID, p) < 2 || first_four(mode, MODE_SHORT_PERIOD, s) < 2) return;
    if (T[static_cast<size_t>(s[0])] > T[static_cast<size_t>(p[0])]) {
      relabel(mode, s[0], s[1], MODE_PHUGOID);
      relabel(mode, p[0], p[1], MODE_SHORT_PERIOD);
    }
  };

  // Three roots of a code (two chosen for one closed-loop root, or a
  // pair's member missing) are a pair and a third that stands for the
  // second pair.
  if (short_period > 2) {
    const int found = first_four(mode, MODE_SHORT_PERIOD, idx);
    // The longer-period pair becomes phugoid. Example: periods 3, 3, 40, 40 s at idx[0..3] make
    // idx[2] and idx[3] phugoid. With three roots, idx[2] moves alone when its period is longer;
    // otherwise idx[0] and idx[1] move.
    const bool second = T[static_cast<size_t>(idx[2])] > T[static_cast<size_t>(idx[0])];
    const int moved = relabel_pair(mode, idx, second ? 2 : 0, found, MODE_PHUGOID);
    short_period -= moved;
    phugoid += moved;
  }
  if (phugoid > 2) {
    const int found = first_four(mode, MODE_PHUGOID, idx);
    const int had_short = short_period;
    const int had_phugoid = phugoid;
    // This mirrors the rule above: the shorter-period pair becomes short period.
    const bool second = T[static_cast<size_t>(idx[0])] > T[static_cast<size_t>(idx[2])];
    const int moved = relabel_pair(mode, idx, second ? 2 : 0, found, MODE_SHORT_PERIOD);
    phugoid -= moved;
    short_period += moved;
    // With four phugoid roots and no short period, the swap check after the split makes sure the
    // longer-period pair keeps the phugoid name.
    if (had_short == 0 && had_phugoid == 4) swap_check();
  } else if (phugoid == 2 && short_period == 2) {
    swap_check();
  } else if (phugoid == 0 && short_period == 2) {
    first_four(mode, MODE_SHORT_PERIOD, idx);
    const double t = T[static_cast<size_t>(idx[0])];
    // Example: against the estimate above (period 45.4 s), a pair at 45 s differs by about 1% and
    // is renamed phugoid, while a pair at 3 s is not.
    if (t > 0.0 && std::fabs(t - kTwoPi / dPhugoidD_) / t < kPairTolerance)
      relabel(mode, idx[0], idx[1], MODE_PHUGOID);
  }

  // Two Dutch-roll pairs; a third Dutch-roll root alone is no second pair
  // (a closed-loop lateral oscillation may give one), and renaming the pair
  // of the aircraft's Dutch roll for it would lose the mode.
  if (count(mode, MODE_DUTCH_ROLL) >= 3 && first_four(mode, MODE_DUTCH_ROLL, idx) == 4) {
    // The longer-period pair becomes roll-spiral and the other stays Dutch roll; when the periods
    // are equal, the first pair is renamed.
    if (T[static_cast<size_t>(idx[2])] > T[static_cast<size_t>(idx[0])])
      relabel(mode, idx[2], idx[3], MODE_ROLL_SPIRAL);
    else
      relabel(mode, idx[0], idx[1], MODE_ROLL_SPIRAL);
  }

  const int roll = count(mode, MODE_ROLL), spiral = count(mode, MODE_SPIRAL);
  // With two roll roots and no spiral, the one with the larger real part becomes spiral, and ties
  // go to idx[0]. The mirror case renames the spiral root with the smaller real part as roll, and
  // ties go to idx[1].
  if (roll == 2 && spiral == 0) {
    first_four(mode, MODE_ROLL, idx);
    const int k = re_[static_cast<size_t>(idx[1])] > re_[static_cast<size_t>(idx[0])] ? idx[1] : idx[0];
    mode[static_cast<size_t>(k)] = MODE_SPIRAL;
  } else if (spiral == 2 && roll == 0) {
    first_four(mode, MODE_SPIRAL, idx);
    const int k = re_[static_cast<size_t>(idx[0])] < re_[static_cast<size_t>(idx[1])] ? idx[0] : idx[1];
    mode[static_cast<size_t>(k)] = MODE_ROLL;
  }
}

void EIGEN_ANALYSIS::GetResults(EIGEN_RESULT& r) const {
  // At most EIGEN_RESULT::kN roots are copied. The matrices still use n_ as their stride because
  // the arrays are n_ x n_.
  const int n = n_ < EIGEN_RESULT::kN ? n_ : EIGEN_RESULT::kN;
  for (int k = 0; k < n; ++k) {
    const size_t i = static_cast<size_t>(k);
    r.dUFreq[k] = ufreq_[i];
    r.dDampR[k] = dampr_[i];
    r.dPeriod[k] = period_[i];
    r.dTHalf[k] = thalf_[i];
    r.iMode[k] = mode_[i];
    r.dRe[k] = re_[i];
    r.dIm[k] = im_[i];
    for (int j = 0; j < n; ++j) {
      const size_t at = static_cast<size_t>(j * n_ + k);
      r.dPhase[j][k] = phase_[at];
      r.dPhys[j][k] = phys_[at];
      r.dVecRe[j][k] = vre_[at];
      r.dVecIm[j][k] = vim_[at];
    }
  }
}
