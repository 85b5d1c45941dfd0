#include "simulation/white_noise.h"

#include <cmath>

#include "foundation/geodesy.h"
#include "foundation/platform/random.h"

WHITE_NOISE::WHITE_NOISE() { Reset(); }

void WHITE_NOISE::FillTimes(double start) {
  StartTime = start;
  for (int i = 0; i < kSamples; ++i) Time[i] = start + i * Step;
}

double WHITE_NOISE::Generate() {
  tarn_srand(static_cast<uint32_t>(Seed));
  Seed += 2;
  double mean = 0.0;
  for (double& s : Sample) {
    s = random_uniform(-1.0, 1.0);
    mean += s;
  }
  mean /= kSamples;
  double sum_sq = 0.0;
  for (double& s : Sample) {
    s -= mean;
    sum_sq += s * s;
  }
  double rms = std::sqrt(sum_sq / kSamples);
  if (rms > 0.0) {
    for (double& s : Sample) s /= rms;
    sum_sq = 0.0;
    for (double s : Sample) sum_sq += s * s;
    rms = std::sqrt(sum_sq / kSamples);
  }
  Cursor = 0;
  return rms;
}

double WHITE_NOISE::Value(double t) {
  if (t > Time[kSamples - 1]) Restart(t);
  if (t <= Time[0]) return Sample[0];
  if (t >= Time[kSamples - 1]) return Sample[kSamples - 1];
  int lo = 0;
  int hi = kSamples - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (Time[mid] < t) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double f = (t - Time[lo]) / (Time[hi] - Time[lo]);
  return Sample[lo] + f * (Sample[hi] - Sample[lo]);
}

void WHITE_NOISE::Restart(double t) {
  FillTimes(t);
  Generate();
}

void WHITE_NOISE::Reset() {
  Step = kDefaultStep_s;
  Seed = 1;
  FillTimes(0.0);
  Generate();
}
