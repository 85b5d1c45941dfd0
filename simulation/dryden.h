// DRYDEN_TURBULENCE: the vertical gust velocity [m/s] of atmospheric
// turbulence in the Dryden form of MIL-F-8785C. Intensity sigma [m/s] and
// scale length L [m] follow the altitude [m] and an intensity level 0..1
// (the level picks an exceedance probability; above 609.6 m sigma comes from
// the probability-of-exceedance table, below 304.8 m from the wind at 20 ft,
// blended linearly in between). A white-noise sequence is drawn in blocks of
// 1000 samples 0.005 s apart from the project's generator (seed 1, then +2
// per block), and a second-order shaping filter turns it into the gust.
// Also here: a direct discrete Fourier transform of real samples and its
// inverse.
//
// Offered to the flight simulation; nothing in the application creates it.
// Deterministic for a given call sequence. Main thread only.
#pragma once

#include <cstdint>

// Linear interpolation in n points whose abscissae xs are sorted ascending
// (descending = 0) or descending (otherwise); an x at or beyond the first
// abscissa gives y[0], at or beyond the last y[n - 1]. 0 for n < 1.
double interp_sorted_clamped(double x, const double* y, const double* xs, int n, int descending);

class DRYDEN_TURBULENCE {
 public:
  static constexpr int kLevels = 5;
  static constexpr int kAltRows = 10;
  static constexpr int kSigmaCols = 8;
  static constexpr int kSamples = 1000;
  static constexpr double kSampleStep_s = 0.005;

  double dProb[kLevels] = {};    // exceedance probability by intensity level
  double dLevel[kLevels] = {};   // intensity levels 0 .. 1
  double dPTable[kAltRows * kSigmaCols] = {};  // P(sigma exceeded), row = altitude
  double dAlt[kAltRows] = {};    // altitudes of the rows [m]
  double dSigma[kSigmaCols] = {};  // sigma of the columns [m/s]
  double dSqrt3 = 0.0;
  double dNoise[kSamples] = {};  // noise block (uniform on [-1, 1])
  double dTime[kSamples] = {};   // sample times [s]
  int32_t iSample = 0;           // next sample of NextSample
  double dT0 = 0.0;              // time of the block's first sample [s]
  double dDt = kSampleStep_s;    // sample step [s]
  int32_t iSeed = 1;             // seed of the next block
  double dX[2] = {};             // filter state

  // Tables set, first noise block drawn at t = 0, filter at rest.
  DRYDEN_TURBULENCE();

  // New block of sample times from t (announced on the standard output
  // stream), then NewNoise.
  void WhiteNoiseGeneration(double t);
  // Draws a block of uniform samples in [-1, 1] with the current seed (which
  // then advances by 2) and puts them in a random order drawn from the same
  // generator. The samples keep their values: zero mean over the run, not
  // block by block, so that the noise stays white down to the lowest
  // frequencies.
  void NewNoise();
  // The block's samples in order; a new block after the last.
  double NextSample();
  // Noise at time t [s], interpolated between the samples; a time past the
  // block starts a new block there.
  double Noise(double t);
  // Exceedance probability of an intensity level.
  double Probability(double level) const;
  // Sigma [m/s] exceeded with probability P at altitude h [m].
  double SigmaAtAltitude(double h, double P) const;
  // Intensity sigma [m/s] and scale length L [m] at altitude h [m].
  void IntensityAndScale(double h, double level, double& sigma, double& L) const;
  // Advances the shaping filter by dt [s] at time t, altitude h [m],
  // airspeed V [m/s] and intensity level, and returns the vertical gust
  // [m/s]. V <= 0 gives 0 and leaves the filter as it is.
  double GustStep(double t, double dt, double h, double V, double level);
};

// Direct discrete Fourier transform of n real samples x over the period of
// n samples: X[k] = sum_j x[j] e^(-2 pi i j k / n), k = 0 .. n - 1, added
// into re[k] and im[k] (the caller clears them for a plain transform).
void dft_forward(const double* x, int n, double* re, double* im);
// Its inverse: x[j] += Re( (1/n) sum_k (re[k] + i im[k]) e^(2 pi i j k / n) ),
// so that the inverse of the forward transform gives the samples back.
void dft_inverse(const double* re, const double* im, int n, double* x);
