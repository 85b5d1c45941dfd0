// DRYDEN_TURBULENCE: intensity and scale over altitude against the
// exceedance table and the low-altitude law, the noise blocks, and the
// gust filter's variance and spectrum measured over a long run and
// compared with the Dryden form worked out here.
#include "simulation/dryden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "foundation/geodesy.h"
#include "foundation/platform/random.h"
#include "foundation/units.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr double kFt = 0.3048;
using units::kPi;

// sigma [m/s] of the wind law below 1000 ft: a tenth of 15 + 30 level knots.
double sigma_low(double level) { return 0.514444444 * (15 + 30 * level) * 0.1; }

// The object is built (and draws its first block) with stdout captured.
struct QUIET_DRYDEN {
  DRYDEN_TURBULENCE* d;
  QUIET_DRYDEN() {
    CaptureStdout();
    d = new DRYDEN_TURBULENCE();
    GetCapturedStdout();
  }
  ~QUIET_DRYDEN() { delete d; }
};

// In-place radix-2 FFT of a power-of-two length.
void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> wl = std::polar(1.0, -2 * kPi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k, w *= wl) {
        const std::complex<double> u = a[i + k];
        const std::complex<double> v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// One-sided power spectral density per rad/s (Welch: Hann windows of n
// samples, half overlap) of a series sampled every dt. Entry k belongs to
// the circular frequency 2 pi k/(n dt).
std::vector<double> welch_psd(const std::vector<double>& x, std::size_t n, double dt) {
  std::vector<double> win(n), psd(n / 2 + 1, 0.0);
  double win_power = 0;
  for (std::size_t i = 0; i < n; ++i) {
    win[i] = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(n));
    win_power += win[i] * win[i];
  }
  int segments = 0;
  std::vector<std::complex<double>> buf(n);
  for (std::size_t start = 0; start + n <= x.size(); start += n / 2, ++segments) {
    for (std::size_t i = 0; i < n; ++i) buf[i] = x[start + i] * win[i];
    fft(buf);
    for (std::size_t k = 0; k <= n / 2; ++k) psd[k] += std::norm(buf[k]);
  }
  // |X|^2 dt / (sum w^2) is the two-sided density per Hz; one-sided doubles
  // it and per rad/s divides by 2 pi.
  for (double& p : psd) p *= 2.0 * dt / (win_power * segments) / (2 * kPi);
  return psd;
}

// Least-squares slope of log(psd) over log(omega) for omega in [lo, hi].
double log_slope(const std::vector<double>& psd, double d_omega, double lo, double hi) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int n = 0;
  for (std::size_t k = 1; k < psd.size(); ++k) {
    const double w = d_omega * static_cast<double>(k);
    if (w < lo || w > hi) continue;
    const double lx = std::log(w), ly = std::log(psd[k]);
    sx += lx;
    sy += ly;
    sxx += lx * lx;
    sxy += lx * ly;
    ++n;
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

}  // namespace

TEST(DrydenTables, SortedClampedInterpolation) {
  const double up[4] = {0, 1, 2, 4};
  const double down[4] = {4, 2, 1, 0};
  const double y[4] = {10, 20, 40, 80};
  struct CASE {
    double x;
    int descending;
    double want;
  };
  const CASE cases[] = {
      {-1, 0, 10}, {0, 0, 10}, {0.5, 0, 15}, {3, 0, 60}, {4, 0, 80}, {9, 0, 80},
      {5, 1, 10},  {4, 1, 10}, {3, 1, 15},   {1.5, 1, 30}, {0, 1, 80}, {-2, 1, 80},
  };
  for (const CASE& c : cases) {
    EXPECT_DOUBLE_EQ(interp_sorted_clamped(c.x, y, c.descending ? down : up, 4, c.descending),
                     c.want)
        << c.x << " " << c.descending;
  }
  EXPECT_EQ(interp_sorted_clamped(1.0, y, up, 0, 0), 0.0);
}

TEST(DrydenTables, ProbabilityAndSigmaFromTheExceedanceTable) {
  QUIET_DRYDEN q;
  const DRYDEN_TURBULENCE& d = *q.d;
  EXPECT_DOUBLE_EQ(d.Probability(0), 1.0);
  EXPECT_DOUBLE_EQ(d.Probability(0.5), 0.00012);
  EXPECT_DOUBLE_EQ(d.Probability(1), 1e-6);
  EXPECT_DOUBLE_EQ(d.Probability(0.125), (1.0 + 0.005) / 2);
  EXPECT_DOUBLE_EQ(d.Probability(3), 1e-6);

  struct CASE {
    const char* name;
    double h, P, want_ft_s;
  };
  // Row 0 ft: 0.4 0.08 0.0006 1e-5 1e-6 0 ...; row 3000 ft: 0.3 0.04 0.0014
  // 0.00014 3.5e-5 8e-6 8e-7 0; row 80000 ft: 0.0002 1e-5 0 ...
  const double row3000_at_6e4 = 10 + 5 * (0.0014 - 0.0006) / (0.0014 - 0.00014);
  // Row 70000 ft: 0.0005 6e-5 1e-6 0 ...
  const double row70000_at_1e5 = 5 + 5 * (6e-5 - 1e-5) / (6e-5 - 1e-6);
  const CASE cases[] = {
      {"node", 0, 0.0006, 10},
      {"between columns", 0, 0.04, 5 + 5 * (0.08 - 0.04) / (0.08 - 0.0006)},
      {"probability above the row", 0, 0.5, 0},
      {"probability 0", 0, 0, 35},
      {"between rows", 1500 * kFt, 0.0006, (10 + row3000_at_6e4) / 2},
      {"row 3000 ft", 3000 * kFt, 0.0006, row3000_at_6e4},
      {"above 80000 ft: last rows extrapolate", 90000 * kFt, 1e-5,
       row70000_at_1e5 + (5 - row70000_at_1e5) * (90000 - 70000) / (80000 - 70000)},
  };
  for (const CASE& c : cases) {
    EXPECT_NEAR(d.SigmaAtAltitude(c.h, c.P), c.want_ft_s * kFt, 1e-12) << c.name;
  }
}

TEST(DrydenTables, IntensityAndScaleOverAltitude) {
  QUIET_DRYDEN q;
  const DRYDEN_TURBULENCE& d = *q.d;
  for (double level : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE(level);
    const double P = d.Probability(level);
    const double high = d.SigmaAtAltitude(609.6, P);
    struct CASE {
      double h, sigma, L;
    };
    const CASE cases[] = {
        {0, sigma_low(level), 1},
        {-20, sigma_low(level), 1},
        {150, sigma_low(level), 150},
        {304.79, sigma_low(level), 304.79},
        {304.8, sigma_low(level), 304.8},
        {457.2, (sigma_low(level) + high) / 2, (304.8 + 533.4) / 2},
        {609.6, high, 533.4},
        {3000, d.SigmaAtAltitude(3000, P), 533.4},
    };
    for (const CASE& c : cases) {
      double sigma = -1, L = -1;
      d.IntensityAndScale(c.h, level, sigma, L);
      EXPECT_NEAR(sigma, c.sigma, 1e-12) << c.h;
      EXPECT_NEAR(L, c.L, 1e-9) << c.h;
    }
  }
  // Level 0 is exceeded always: no table turbulence aloft.
  double sigma = -1, L = 0;
  d.IntensityAndScale(5000, 0.0, sigma, L);
  EXPECT_EQ(sigma, 0.0);
}

// Each block holds the uniform draws of its seed (seed 1, then 3, ...) in a
// shuffled order; the draws keep their values (no block mean removed), and
// the same position of consecutive blocks does not follow a fixed step.
TEST(DrydenNoise, BlocksHoldTheirSeedsDrawsUnchangedAndDifferFromEachOther) {
  QUIET_DRYDEN q;
  DRYDEN_TURBULENCE& d = *q.d;
  auto draws = [](uint32_t seed) {
    tarn_srand(seed);
    std::vector<double> b(1000);
    for (double& v : b) v = random_uniform(-1, 1);
    return b;
  };
  EXPECT_EQ(d.iSeed, 3);
  std::vector<std::vector<double>> got(3);
  for (std::vector<double>& block : got) {
    for (int k = 0; k < 1000; ++k) block.push_back(d.NextSample());
  }
  EXPECT_EQ(d.iSeed, 7);
  for (int b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    std::vector<double> want = draws(static_cast<uint32_t>(2 * b + 1));
    std::vector<double> sorted = got[b];
    EXPECT_NE(sorted, want);  // shuffled
    std::sort(sorted.begin(), sorted.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);  // the same values: nothing removed or scaled
  }
  // The raw draws of the first block have a mean that is not zero; the
  // block keeps it.
  double m = 0;
  for (double v : got[0]) m += v / 1000;
  EXPECT_GT(std::fabs(m), 1e-6);
  EXPECT_LT(std::fabs(m), 4 * std::sqrt(1.0 / 3 / 1000));
  // Same position in consecutive blocks: the steps from block 0 to 1 and
  // from 1 to 2 are unrelated (a lockstep generator repeats them).
  int same_step = 0;
  double diff = 0;
  for (int k = 0; k < 1000; ++k) {
    const double s1 = std::remainder(got[1][k] - got[0][k], 2.0);
    const double s2 = std::remainder(got[2][k] - got[1][k], 2.0);
    if (std::fabs(s1 - s2) < 1e-3) ++same_step;
    diff += std::fabs(got[0][k] - got[1][k]);
  }
  EXPECT_LT(same_step, 20);
  EXPECT_GT(diff / 1000, 0.3);
}

// Over many blocks the noise has zero mean and the variance 1/3 of the
// uniform draws.
TEST(DrydenNoise, LongRunHasZeroMeanAndUniformVariance) {
  QUIET_DRYDEN q;
  DRYDEN_TURBULENCE& d = *q.d;
  const int n = 400 * 1000;
  double sum = 0, sum2 = 0;
  for (int k = 0; k < n; ++k) {
    const double v = d.NextSample();
    sum += v;
    sum2 += v * v;
  }
  // The mean of n uniform draws has standard deviation sqrt(1/(3 n)).
  EXPECT_LT(std::fabs(sum / n), 4 * std::sqrt(1.0 / (3.0 * n)));
  EXPECT_NEAR(sum2 / n, 1.0 / 3, 0.01);
}

TEST(DrydenNoise, NoiseFollowsTheSampleTimesAndRenewsPastTheBlock) {
  QUIET_DRYDEN q;
  DRYDEN_TURBULENCE& d = *q.d;
  const std::vector<double> block(d.dNoise, d.dNoise + 1000);
  EXPECT_DOUBLE_EQ(d.dTime[999], 999 * 0.005);
  EXPECT_DOUBLE_EQ(d.Noise(0.0), block[0]);
  EXPECT_DOUBLE_EQ(d.Noise(0.010), block[2]);
  EXPECT_NEAR(d.Noise(0.0125), (block[2] + block[3]) / 2, 1e-12);
  EXPECT_DOUBLE_EQ(d.Noise(-1.0), block[0]);

  CaptureStdout();
  const double n = d.Noise(7.25);
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out, "DRYDEN_TURBULENCE::WhiteNoiseGeneration( double t )    t=7.25\n");
  EXPECT_EQ(d.dT0, 7.25);
  EXPECT_DOUBLE_EQ(d.dTime[1], 7.255);
  EXPECT_EQ(n, d.dNoise[0]);
  EXPECT_NE(d.dNoise[0], block[0]);
}

// A break frequency V/L well above the 5 s noise blocks (at 20 m, L = 20 m).
TEST(DrydenGust, LongRunHasTheDrydenVarianceAndSpectrum) {
  QUIET_DRYDEN q;
  DRYDEN_TURBULENCE& d = *q.d;
  // 20 m, 200 m/s: L = 20 m, break at omega = V/L = 10 rad/s.
  const double h = 20, V = 200, level = 0.5, dt = 0.005;
  const double sigma = sigma_low(level), L = h, omega = V / L;
  const std::size_t steps = 1 << 20;
  std::vector<double> gust(steps);
  CaptureStdout();
  for (std::size_t k = 0; k < steps; ++k) gust[k] = d.GustStep(k * dt, dt, h, V, level);
  GetCapturedStdout();

  double mean = 0;
  for (double g : gust) mean += g;
  mean /= steps;
  double var = 0;
  for (double g : gust) var += (g - mean) * (g - mean);
  var /= steps;
  EXPECT_NEAR(var, sigma * sigma, 0.1 * sigma * sigma);

  const std::size_t n = 1 << 14;
  const std::vector<double> psd = welch_psd(gust, n, dt);
  const double d_omega = 2 * kPi / (n * dt);
  // Dryden: sigma^2 (L/(pi V)) (1 + 3 x^2)/(1 + x^2)^2, x = omega L/V, whose
  // log slope tends to -2 above the break.
  auto dryden = [&](double w) {
    const double x = w / omega;
    return sigma * sigma * L / (kPi * V) * (1 + 3 * x * x) / ((1 + x * x) * (1 + x * x));
  };
  std::vector<double> model(psd.size());
  for (std::size_t k = 0; k < model.size(); ++k) model[k] = dryden(d_omega * k);
  const double high = log_slope(psd, d_omega, 5 * omega, 20 * omega);
  EXPECT_NEAR(high, -2.0, 0.15);
  EXPECT_NEAR(high, log_slope(model, d_omega, 5 * omega, 20 * omega), 0.1);
  // The level in bands below, at and above the break.
  for (double centre : {0.2, 1.0, 4.0, 12.0}) {
    double measured = 0, expected = 0;
    for (std::size_t k = 1; k < psd.size(); ++k) {
      const double w = d_omega * k;
      if (w < 0.7 * centre * omega || w > 1.4 * centre * omega) continue;
      measured += psd[k];
      expected += model[k];
    }
    EXPECT_NEAR(measured / expected, 1.0, 0.15) << "band around " << centre << " omega";
  }
}

TEST(DrydenGust, StepsShorterOrLongerThanTheSamplesKeepTheVariance) {
  for (double dt : {0.0025, 0.02}) {
    SCOPED_TRACE(dt);
    QUIET_DRYDEN q;
    DRYDEN_TURBULENCE& d = *q.d;
    const double h = 20, V = 150, level = 1.0;  // omega 7.5 rad/s
    const double sigma = sigma_low(level);
    const std::size_t steps = static_cast<std::size_t>(2000 / dt);
    double sum = 0, sum2 = 0;
    CaptureStdout();
    for (std::size_t k = 0; k < steps; ++k) {
      const double g = d.GustStep(k * dt, dt, h, V, level);
      sum += g;
      sum2 += g * g;
    }
    GetCapturedStdout();
    const double var = sum2 / steps - (sum / steps) * (sum / steps);
    EXPECT_NEAR(var, sigma * sigma, 0.1 * sigma * sigma);
  }
}

TEST(DrydenGust, NoAirspeedNoGust) {
  QUIET_DRYDEN q;
  DRYDEN_TURBULENCE& d = *q.d;
  EXPECT_EQ(d.GustStep(0.0, 0.005, 100, 0.0, 1.0), 0.0);
  EXPECT_EQ(d.dX[0], 0.0);
  const double g = d.GustStep(0.0, 0.005, 100, 50, 1.0);
  EXPECT_NE(g, 0.0);
  // A step of no length leaves the filter and repeats the gust.
  EXPECT_EQ(d.GustStep(0.005, 0.0, 100, 50, 1.0), g);
}

namespace {

struct LOW_BREAK_CASE {
  const char* name;
  double h;   // [m]
  double dt;  // filter step [s]
};

// Variance and band levels of a long gust run at airspeed V and level 0.5.
struct GUST_RUN {
  double sigma = 0, L = 0, omega = 0, periods = 0, variance = 0;
  double band[4] = {};  // measured / Dryden, bands 0.1-0.32-1-3.2-10 omega
};

GUST_RUN fly_gust(const LOW_BREAK_CASE& c, uint32_t seed, std::size_t steps) {
  const double V = 150, level = 0.5;
  GUST_RUN r;
  QUIET_DRYDEN q;
  DRYDEN_TURBULENCE& d = *q.d;
  d.IntensityAndScale(c.h, level, r.sigma, r.L);
  r.omega = V / r.L;
  std::vector<std::complex<double>> g(steps);
  double sum = 0, sum2 = 0;
  CaptureStdout();
  d.iSeed = static_cast<int32_t>(seed);
  d.WhiteNoiseGeneration(0.0);
  for (std::size_t k = 0; k < steps; ++k) {
    const double x = d.GustStep(static_cast<double>(k) * c.dt, c.dt, c.h, V, level);
    g[k] = x;
    sum += x;
    sum2 += x * x;
  }
  GetCapturedStdout();
  const double n = static_cast<double>(steps);
  r.periods = n * c.dt * r.omega / (2 * kPi);
  r.variance = sum2 / n - (sum / n) * (sum / n);
  // Periodogram of the whole run, summed over each band, against the
  // Dryden density sigma^2 L/(pi V) (1 + 3 x^2)/(1 + x^2)^2, x = w/omega.
  fft(g);
  const double d_omega = 2 * kPi / (n * c.dt);
  const double edges[5] = {0.1, std::sqrt(0.1), 1, std::sqrt(10.0), 10};
  for (int b = 0; b < 4; ++b) {
    double measured = 0, expected = 0;
    for (std::size_t k = 1; k < steps / 2; ++k) {
      const double w = d_omega * static_cast<double>(k);
      if (w < edges[b] * r.omega || w >= edges[b + 1] * r.omega) continue;
      measured += std::norm(g[k]) * 2 * c.dt / n / (2 * kPi);
      const double x = w / r.omega;
      expected += r.sigma * r.sigma * r.L / (kPi * V) * (1 + 3 * x * x) / ((1 + x * x) * (1 + x * x));
    }
    r.band[b] = measured / expected;
  }
  return r;
}

}  // namespace

// Break frequencies well below the 5 s noise blocks: at cruise altitude
// (L = 533.4 m, omega 0.28 rad/s) and at 100 m (L = 100 m, omega 1.5
// rad/s), about 4700 and 5000 break periods, two seeds: the full variance
// sigma^2 and the Dryden density from 0.1 to 10 omega. The filter steps
// (0.1 s and 0.02 s) are short against 1/omega: the held noise loses about
// 1 % of the density at 10 omega.
TEST(DrydenGust, LowBreakFrequencyKeepsTheFullVarianceAndSpectrum) {
  const LOW_BREAK_CASE cases[] = {{"cruise", 3000, 0.1}, {"100 m", 100, 0.02}};
  for (const LOW_BREAK_CASE& c : cases) {
    for (uint32_t seed : {1u, 2u}) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      const GUST_RUN r = fly_gust(c, seed, std::size_t{1} << 20);
      EXPECT_NEAR(r.omega, c.h > 1000 ? 150 / 533.4 : 1.5, 1e-12);
      EXPECT_GT(r.periods, 4000);
      EXPECT_GT(r.sigma, 1.0);
      EXPECT_NEAR(r.variance / (r.sigma * r.sigma), 1.0, 0.05);
      for (int b = 0; b < 4; ++b) EXPECT_NEAR(r.band[b], 1.0, 0.05) << "band " << b;
    }
  }
}

// Fourier pair over the period of n samples: known transforms, the inverse
// undoes the forward transform, and both add into their outputs.
TEST(DrydenFourier, ForwardAndInverseTransformsAreAPair) {
  const std::vector<std::vector<double>> series = {
      {1, 2, -1, 0.5, 3}, {4}, {0.25, -2}, {3, 1, 4, 1, 5, 9, 2, 6}};
  for (const std::vector<double>& x : series) {
    SCOPED_TRACE(x.size());
    const int n = static_cast<int>(x.size());
    std::vector<double> re(n, 0.0), im(n, 0.0), back(n, 0.0);
    dft_forward(x.data(), n, re.data(), im.data());
    // Reference from the definition with std::complex.
    for (int k = 0; k < n; ++k) {
      std::complex<double> want = 0;
      for (int j = 0; j < n; ++j) want += x[j] * std::polar(1.0, -2 * kPi * j * k / n);
      EXPECT_NEAR(re[k], want.real(), 1e-12) << k;
      EXPECT_NEAR(im[k], want.imag(), 1e-12) << k;
    }
    dft_inverse(re.data(), im.data(), n, back.data());
    for (int j = 0; j < n; ++j) EXPECT_NEAR(back[j], x[j], 1e-12) << j;
    // A second call adds the same again.
    dft_inverse(re.data(), im.data(), n, back.data());
    dft_forward(x.data(), n, re.data(), im.data());
    for (int j = 0; j < n; ++j) EXPECT_NEAR(back[j], 2 * x[j], 1e-12) << j;
    double sum = 0;
    for (double v : x) sum += v;
    EXPECT_NEAR(re[0], 2 * sum, 1e-12);
  }
  // A cosine of m cycles over n samples: n/2 at k = m and k = n - m.
  const int n = 12, m = 3;
  std::vector<double> x(n), re(n, 0.0), im(n, 0.0);
  for (int j = 0; j < n; ++j) x[j] = std::cos(2 * kPi * m * j / n);
  dft_forward(x.data(), n, re.data(), im.data());
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(re[k], (k == m || k == n - m) ? n / 2.0 : 0.0, 1e-12) << k;
    EXPECT_NEAR(im[k], 0.0, 1e-12) << k;
  }
}
