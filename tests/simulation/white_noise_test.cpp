// The noise table of the pilot's remnant: zero mean and unit RMS per table,
// the project generator's sequence restarted from the table's seed, linear
// reading between grid times, and regeneration beyond the grid.
#include "simulation/white_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/platform/random.h"

namespace {

constexpr int kN = WHITE_NOISE::kSamples;

// The table a seed gives, formed independently: draws uniform in [-1, 1]
// from the project generator, mean removed, scaled to RMS 1.
std::vector<double> reference_table(uint32_t seed) {
  tarn_srand(seed);
  std::vector<double> s(kN);
  double mean = 0.0;
  for (double& x : s) {
    x = 2.0 * tarn_rand() / TARN_RAND_MAX - 1.0;
    mean += x;
  }
  mean /= kN;
  double sq = 0.0;
  for (double& x : s) {
    x -= mean;
    sq += x * x;
  }
  const double rms = std::sqrt(sq / kN);
  for (double& x : s) x /= rms;
  return s;
}

double mean_of(const double* s, int n) {
  double m = 0.0;
  for (int i = 0; i < n; ++i) m += s[i];
  return m / n;
}

double rms_of(const double* s, int n) {
  double q = 0.0;
  for (int i = 0; i < n; ++i) q += s[i] * s[i];
  return std::sqrt(q / n);
}

TEST(WhiteNoise, FirstTableIsTheSequenceOfSeedOneWithZeroMeanAndUnitRms) {
  WHITE_NOISE noise;
  EXPECT_EQ(noise.Seed, 3);  // seed 1 used, advanced by 2
  EXPECT_EQ(noise.Cursor, 0);
  EXPECT_DOUBLE_EQ(noise.Step, 0.005);
  EXPECT_NEAR(mean_of(noise.Sample, kN), 0.0, 1e-14);
  EXPECT_NEAR(rms_of(noise.Sample, kN), 1.0, 1e-14);
  const std::vector<double> expected = reference_table(1);
  for (int i = 0; i < kN; ++i) ASSERT_NEAR(noise.Sample[i], expected[i], 1e-13) << i;
  for (int i = 0; i < kN; ++i) ASSERT_NEAR(noise.Time[i], 0.005 * i, 1e-15) << i;
  // A later generation with seed 3 is a new sequence, still normalised.
  EXPECT_NEAR(noise.Generate(), 1.0, 1e-14);
  const std::vector<double> second = reference_table(3);
  for (int i = 0; i < kN; ++i) ASSERT_NEAR(noise.Sample[i], second[i], 1e-13) << i;
  EXPECT_EQ(noise.Seed, 5);
}

// Every new or reset table starts with the same sequence of seed 1 and
// leaves the generator where drawing that sequence leaves it, whatever the
// generator did before: the gusts that draw from it next see the same
// numbers.
TEST(WhiteNoise, EveryFirstTableIsSeedOneAndLeavesTheGeneratorAfterIt) {
  // The generator's next value after the 1000 draws of seed 1.
  tarn_srand(1u);
  for (int i = 0; i < kN; ++i) tarn_rand();
  const int after_first = tarn_rand();

  WHITE_NOISE first;
  EXPECT_EQ(tarn_rand(), after_first);
  const std::vector<double> expected = reference_table(1);
  for (const uint32_t before : {7u, 12345u, 4000000000u}) {
    SCOPED_TRACE(before);
    tarn_srand(before);
    WHITE_NOISE later;
    EXPECT_EQ(tarn_rand(), after_first);
    for (int i = 0; i < kN; ++i) ASSERT_EQ(later.Sample[i], first.Sample[i]) << i;
    for (int i = 0; i < kN; ++i) ASSERT_NEAR(later.Sample[i], expected[i], 1e-13) << i;
    // A reset table is the same again, after a table of another seed.
    later.Generate();
    EXPECT_NE(later.Sample[0], first.Sample[0]);
    tarn_srand(before + 1u);
    later.Reset();
    EXPECT_EQ(tarn_rand(), after_first);
    for (int i = 0; i < kN; ++i) ASSERT_EQ(later.Sample[i], first.Sample[i]) << i;
    EXPECT_EQ(later.Seed, 3);
  }
}

TEST(WhiteNoise, ValueReadsTheGridLinearly) {
  WHITE_NOISE noise;
  const double* s = noise.Sample;
  struct Case {
    double t;
    double expected;
  };
  const Case cases[] = {
      {-1.0, s[0]},                                // before the grid
      {0.0, s[0]},
      {0.005 * 17, s[17]},                         // on a grid time
      {0.005 * 17 + 0.0025, 0.5 * (s[17] + s[18])},
      {0.005 * 400 + 0.001, 0.8 * s[400] + 0.2 * s[401]},
      {0.005 * (kN - 1), s[kN - 1]},               // the last time
  };
  for (const Case& c : cases) EXPECT_NEAR(noise.Value(c.t), c.expected, 1e-9) << c.t;
  EXPECT_EQ(noise.Seed, 3);  // none of these regenerates
}

TEST(WhiteNoise, BeyondTheLastTimeTheGridRestartsWithANewSequence) {
  WHITE_NOISE noise;
  const double t = 5.2;  // the grid ends at 4.995 s
  const std::vector<double> next = reference_table(3);
  EXPECT_NEAR(noise.Value(t), next[0], 1e-13);
  EXPECT_DOUBLE_EQ(noise.StartTime, t);
  EXPECT_NEAR(noise.Time[0], t, 1e-15);
  EXPECT_NEAR(noise.Time[kN - 1], t + 0.005 * (kN - 1), 1e-12);
  EXPECT_EQ(noise.Seed, 5);
  EXPECT_NEAR(noise.Value(t + 0.0025), 0.5 * (next[0] + next[1]), 1e-12);
  // Reset goes back to seed 1 at time 0.
  noise.Reset();
  EXPECT_NEAR(noise.Value(0.0), reference_table(1)[0], 1e-13);
}

TEST(WhiteNoise, LongRunHasZeroMeanUnitRmsAndFreshTables) {
  WHITE_NOISE noise;
  const int tables = 10;
  std::vector<double> v;
  double t = 0.0;
  for (int k = 0; k < tables; ++k) {
    // Every grid time of the current table, then on past its end.
    EXPECT_NEAR(noise.StartTime, t, 1e-12);
    for (int i = 0; i < kN; ++i) v.push_back(noise.Value(noise.Time[i]));
    EXPECT_EQ(noise.Seed, 3 + 2 * k);  // no regeneration inside the grid
    t = noise.Time[kN - 1] + 0.005;
    noise.Value(t);
  }
  EXPECT_NEAR(t, 5.0 * tables, 1e-9);  // one table per 5 s
  EXPECT_NEAR(mean_of(v.data(), static_cast<int>(v.size())), 0.0, 1e-12);
  EXPECT_NEAR(rms_of(v.data(), static_cast<int>(v.size())), 1.0, 1e-12);
  // Consecutive tables are different sequences.
  int same = 0;
  for (int i = 0; i < kN; ++i) same += v[i] == v[kN + i] ? 1 : 0;
  EXPECT_LT(same, 10);
}

}  // namespace
