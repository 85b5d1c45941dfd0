#include "simulation/dryden.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/geodesy.h"
#include "foundation/platform/random.h"
#include "foundation/text_io_locale.h"
#include "foundation/units.h"

using units::kFt_m;

namespace {

// Exceedance probability of the intensity levels 0, 0.25, 0.5, 0.75, 1.
const double kLevelProbability[DRYDEN_TURBULENCE::kLevels] = {1.0, 0.005, 0.00012, 9e-6, 1e-6};

// Probability that sigma (0, 5, ..., 35 ft/s) is exceeded, by altitude
// (0, 3000, 10000, 20000, ..., 80000 ft).
const double kAltitude_ft[DRYDEN_TURBULENCE::kAltRows] = {0,     3000,  10000, 20000, 30000,
                                                          40000, 50000, 60000, 70000, 80000};
const double kExceedance[DRYDEN_TURBULENCE::kAltRows][DRYDEN_TURBULENCE::kSigmaCols] = {
    {0.4, 0.08, 0.0006, 1e-5, 1e-6, 0, 0, 0},
    {0.3, 0.04, 0.0014, 0.00014, 3.5e-5, 8e-6, 8e-7, 0},
    {0.17, 0.015, 0.0008, 9e-5, 2e-5, 7e-6, 1e-6, 0},
    {0.07, 0.006, 0.00012, 5e-5, 1e-5, 6e-6, 1e-6, 0},
    {0.015, 0.0015, 8e-5, 3e-5, 8e-6, 1.5e-6, 8e-7, 0},
    {0.01, 0.001, 8e-5, 1.5e-5, 4e-6, 9e-7, 0, 0},
    {0.008, 0.0006, 6e-5, 8e-6, 1e-6, 0, 0, 0},
    {0.0015, 0.00015, 1e-5, 1e-6, 0, 0, 0, 0},
    {0.0005, 6e-5, 1e-6, 0, 0, 0, 0, 0},
    {0.0002, 1e-5, 0, 0, 0, 0, 0, 0}};
constexpr double kSigmaStep_ft_s = 5.0;

// Altitude band of the blend between the low-altitude and the table
// intensity [m], and the scale length above it [m].
constexpr double kLowTop_m = 304.8;
constexpr double kHighBottom_m = 609.6;
constexpr double kHighScale_m = 533.4;
constexpr double kScaleRise_m = 228.59999999999997;  // kHighScale_m - kLowTop_m
constexpr double kKnot_m_s = 0.514444444;

}  // namespace

double interp_sorted_clamped(double x, const double* y, const double* xs, int n, int descending) {
  if (n < 1) return 0.0;
  const bool down = descending != 0;
  // at or beyond the first / last abscissa
  if (down ? x >= xs[0] : x <= xs[0]) return y[0];
  if (down ? x <= xs[n - 1] : x >= xs[n - 1]) return y[n - 1];
  int lo = 0;
  int hi = n - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (down ? x <= xs[mid] : x >= xs[mid]) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double span = xs[hi] - xs[lo];
  if (span == 0.0) return y[lo];
  return y[lo] + (y[hi] - y[lo]) * (x - xs[lo]) / span;
}

DRYDEN_TURBULENCE::DRYDEN_TURBULENCE() {
  for (int i = 0; i < kLevels; ++i) {
    dProb[i] = kLevelProbability[i];
    dLevel[i] = 0.25 * i;
  }
  for (int r = 0; r < kAltRows; ++r) {
    dAlt[r] = kAltitude_ft[r] * kFt_m;
    for (int c = 0; c < kSigmaCols; ++c) dPTable[r * kSigmaCols + c] = kExceedance[r][c];
  }
  for (int c = 0; c < kSigmaCols; ++c) dSigma[c] = kSigmaStep_ft_s * c * kFt_m;
  dSqrt3 = 1.7320508075688772;
  iSeed = 1;
  dT0 = 0.0;
  dDt = kSampleStep_s;
  WhiteNoiseGeneration(0.0);
  dX[0] = dX[1] = 0.0;
}

void DRYDEN_TURBULENCE::WhiteNoiseGeneration(double t) {
  {
    C_NUMERIC_SCOPE c_numbers;
    std::printf("DRYDEN_TURBULENCE::WhiteNoiseGeneration( double t )    t=%g\n", t);
  }
  dT0 = t;
  for (int k = 0; k < kSamples; ++k) dTime[k] = t + k * dDt;
  NewNoise();
}

void DRYDEN_TURBULENCE::NewNoise() {
  tarn_srand(static_cast<uint32_t>(iSeed));
  iSeed += 2;
  // The draws keep their values: uniform on [-1, 1] they have zero mean over
  // the run. Removing each block's own mean would also remove the noise
  // power below about 2 pi / 5 s, which is where most of the gust power lies
  // at altitude (break frequency V/L of a few tenths rad/s).
  for (double& s : dNoise) s = random_uniform(-1.0, 1.0);
  // Blocks seeded 1, 3, 5, ... of a linear congruential generator are in
  // lockstep: sample k of one block is sample k of the previous one shifted
  // by a fixed step, which puts spectral lines below 0.2 Hz. Shuffling each
  // block with further draws of the same generator breaks that pattern and
  // keeps the noise white there.
  for (int i = kSamples - 1; i > 0; --i) std::swap(dNoise[i], dNoise[tarn_rand() % (i + 1)]);
  iSample = 0;
}

double DRYDEN_TURBULENCE::NextSample() {
  if (iSample >= kSamples) NewNoise();
  return dNoise[iSample++];
}

double DRYDEN_TURBULENCE::Noise(double t) {
  if (t > dTime[kSamples - 1]) WhiteNoiseGeneration(t);
  return interp_sorted_clamped(t, dNoise, dTime, kSamples, 0);
}

double DRYDEN_TURBULENCE::Probability(double level) const {
  return interp_sorted_clamped(level, dProb, dLevel, kLevels, 0);
}

double DRYDEN_TURBULENCE::SigmaAtAltitude(double h, double P) const {
  int c = 0;
  for (int r = 0; r < kAltRows - 1; ++r) {
    if (dAlt[r] <= h) c = r;
  }
  const double s0 = interp_sorted_clamped(P, dSigma, &dPTable[c * kSigmaCols], kSigmaCols, 1);
  const double s1 =
      interp_sorted_clamped(P, dSigma, &dPTable[(c + 1) * kSigmaCols], kSigmaCols, 1);
  return s0 + (s1 - s0) * (h - dAlt[c]) / (dAlt[c + 1] - dAlt[c]);
}

void DRYDEN_TURBULENCE::IntensityAndScale(double h, double level, double& sigma,
                                          double& L) const {
  const double P = Probability(level);
  // One tenth of the wind at 20 ft: 15, 30 or 45 knots for levels 0, 0.5, 1.
  const double sigma_low = kKnot_m_s * (30.0 * level + 15.0) * 0.1;
  if (h < kLowTop_m) {
    sigma = sigma_low;
    L = std::max(h, 1.0);
  } else if (h > kHighBottom_m) {
    sigma = SigmaAtAltitude(h, P);
    L = kHighScale_m;
  } else {
    const double s = (h - kLowTop_m) / kLowTop_m;
    sigma = sigma_low + (SigmaAtAltitude(kHighBottom_m, P) - sigma_low) * s;
    L = kLowTop_m + kScaleRise_m * s;
  }
}

// The shaping filter sigma sqrt(L/V) (1 + sqrt3 (L/V) s)/(1 + (L/V) s)^2,
// driven by white noise of unit intensity, in the form
//   x1' = x2,  x2' = -w^2 x1 - 2 w x2 + b u,  gust = w^2 x1 + sqrt3 w x2
// with w = V/L and b = sigma/sqrt(w); its output variance is sigma^2. The
// step is the exact solution for the input held over dt (the double pole
// at -w gives e^(At) = e^(-w t) [[1 + w t, t], [-w^2 t, 1 - w t]]).
//
// The noise samples are uniform in [-1, 1] (variance 1/3) and 0.005 s
// apart. A step at least that long sees independent samples: scaled by
// sqrt(3/dt) they carry unit intensity. A shorter step follows the
// interpolated sequence, whose intensity is (1/3) 0.005: scaled by
// sqrt(3/0.005).
double DRYDEN_TURBULENCE::GustStep(double t, double dt, double h, double V, double level) {
  if (!(V > 0.0)) return 0.0;
  double sigma = 0.0;
  double L = 1.0;
  IntensityAndScale(h, level, sigma, L);
  const double w = V / L;
  if (!(dt > 0.0)) return w * w * dX[0] + dSqrt3 * w * dX[1];

  const double u = Noise(t) * std::sqrt(3.0 / std::max(dt, dDt));
  const double b = sigma / std::sqrt(w);
  const double e = std::exp(-w * dt);
  const double wt = w * dt;
  const double x1 = e * (1.0 + wt) * dX[0] + dt * e * dX[1] + b * u * (1.0 - e * (1.0 + wt)) / (w * w);
  const double x2 = -w * w * dt * e * dX[0] + e * (1.0 - wt) * dX[1] + b * u * dt * e;
  dX[0] = x1;
  dX[1] = x2;
  return w * w * dX[0] + dSqrt3 * w * dX[1];
}

namespace {
using units::kTwoPi;
}  // namespace

void dft_forward(const double* x, int n, double* re, double* im) {
  for (int k = 0; k < n; ++k) {
    double sr = 0.0;
    double si = 0.0;
    for (int j = 0; j < n; ++j) {
      // j k taken modulo n keeps the angle small for long series.
      const double a = -kTwoPi * static_cast<double>((static_cast<long long>(j) * k) % n) / n;
      sr += x[j] * std::cos(a);
      si += x[j] * std::sin(a);
    }
    re[k] += sr;
    im[k] += si;
  }
}

void dft_inverse(const double* re, const double* im, int n, double* x) {
  for (int j = 0; j < n; ++j) {
    double s = 0.0;
    for (int k = 0; k < n; ++k) {
      const double a = kTwoPi * static_cast<double>((static_cast<long long>(j) * k) % n) / n;
      s += re[k] * std::cos(a) - im[k] * std::sin(a);
    }
    x[j] += s / n;
  }
}
