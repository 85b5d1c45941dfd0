#include "simulation/white_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/geodesy.h"
#include "foundation/platform/random.h"

namespace {

constexpr int kSamples = WHITE_NOISE::kSamples;

// Draws the samples of one seed uniform in [-1, 1] from the generator,
// removes their mean and scales them to RMS 1; returns the RMS of the result.
double draw_table(uint32_t seed, double* sample) {
  tarn_srand(seed);
  double mean = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    sample[i] = random_uniform(-1.0, 1.0);
    mean += sample[i];
  }
  mean /= kSamples;
  double sum_sq = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    sample[i] -= mean;
    sum_sq += sample[i] * sample[i];
  }
  double rms = std::sqrt(sum_sq / kSamples);
  if (rms > 0.0) {
    for (int i = 0; i < kSamples; ++i) sample[i] /= rms;
    sum_sq = 0.0;
    for (int i = 0; i < kSamples; ++i) sum_sq += sample[i] * sample[i];
    rms = std::sqrt(sum_sq / kSamples);
  }
  return rms;
}

// The table of seed 1, which every new or reset table starts with, drawn
// once, and the generator's state after the drawing.
struct FIRST_TABLE {
  double sample[kSamples];
  double rms;
  uint32_t after;
};

const FIRST_TABLE& first_table() {
  static const FIRST_TABLE table = [] {
    FIRST_TABLE t;
    t.rms = draw_table(1u, t.sample);
    t.after = tarn_rand_state();
    return t;
  }();
  return table;
}

}  // namespace

WHITE_NOISE::WHITE_NOISE() { Reset(); }

void WHITE_NOISE::FillTimes(double start) {
  StartTime = start;
  for (int i = 0; i < kSamples; ++i) Time[i] = start + i * Step;
}

double WHITE_NOISE::Generate() {
  const uint32_t seed = static_cast<uint32_t>(Seed);
  Seed += 2;
  Cursor = 0;
  if (seed != 1u) return draw_table(seed, Sample);
  // Seed 1 is drawn once: its samples, and the generator left as the
  // drawing leaves it.
  const FIRST_TABLE& first = first_table();
  std::copy(first.sample, first.sample + kSamples, Sample);
  tarn_srand(first.after);
  return first.rms;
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
