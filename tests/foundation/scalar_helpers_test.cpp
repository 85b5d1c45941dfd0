/*
 * Pins the exact results of the small numeric helpers: min/max, signs, clamps, NaN guards, bit
 * access, arctangents, rounding, array extremes, polynomials, vector lengths and several sorts.
 * Many cases probe edges on purpose (NaN, negative zero, empty counts, ties, bounds in the wrong
 * order) because callers depend on which argument or index wins. The only shared state is the NaN
 * constant; each test builds its own arrays and checks the helpers one by one.
 */
#include "foundation/scalar_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include "foundation/units.h"

namespace {

// Every comparison with NaN is false, so a helper that tests whether the second argument beats the
// first keeps the first whenever either one is NaN.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
using units::kPi;

TEST(ScalarHelpers, MinMaxFollowTheSecondArgumentOnlyWhenItWins) {
  struct Case {
    double a, b, min, max;
  };
  const Case cases[] = {
      {1.0, 2.0, 1.0, 2.0}, {2.0, 1.0, 1.0, 2.0}, {-3.0, -3.0, -3.0, -3.0}, {4.0, kNaN, 4.0, 4.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(min_d(c.a, c.b), c.min) << c.a << " " << c.b;
    EXPECT_EQ(max_d(c.a, c.b), c.max) << c.a << " " << c.b;
  }
  // A NaN first argument is returned as it is.
  EXPECT_TRUE(std::isnan(min_d(kNaN, 1.0)));
  EXPECT_TRUE(std::isnan(max_d(kNaN, 1.0)));
  EXPECT_EQ(min_i(3, -2), -2);
  EXPECT_EQ(max_i(3, -2), 3);
}

TEST(ScalarHelpers, SignsAndMagnitudeLimits) {
  EXPECT_EQ(sign_d(-2.5), -1.0);
  EXPECT_EQ(sign_d(3.0), 1.0);
  // -0.0 compares equal to 0, so it counts as zero; NaN is neither above nor below zero and also
  // gives 0.
  EXPECT_EQ(sign_d(-0.0), 0.0);
  EXPECT_EQ(sign_d(kNaN), 0.0);
  EXPECT_EQ(sign_f(-1e-30), -1.0f);
  EXPECT_EQ(sign_i(-7), -1);
  EXPECT_EQ(sign_i(0), 0);
  EXPECT_EQ(sign_i(9), 1);
  // The pm variants never return 0: zero counts as positive and gives +1.
  EXPECT_EQ(sign_pm_d(0.0), 1.0);
  EXPECT_EQ(sign_pm_d(-0.5), -1.0);
  EXPECT_EQ(sign_pm_f(0.0), 1.0f);
  EXPECT_EQ(sign_pm_i(0), 1);
  EXPECT_EQ(sign_pm_i(-1), -1);

  struct Case {
    double a, b, limited, raised;
  };
  // limit_abs caps the magnitude at b and keeps the sign (-5 becomes -2); raise_abs lifts it to at
  // least b (-0.5 becomes -2, and 0 becomes +2 because zero is treated as positive).
  const Case cases[] = {
      {-5.0, 2.0, -2.0, -5.0}, {5.0, 2.0, 2.0, 5.0}, {0.0, 2.0, 0.0, 2.0},
      {-0.5, 2.0, -0.5, -2.0}, {1.5, 2.0, 1.5, 2.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(limit_abs(c.a, c.b), c.limited) << c.a;
    EXPECT_EQ(raise_abs(c.a, c.b), c.raised) << c.a;
    EXPECT_EQ(limit_abs_f(static_cast<float>(c.a), static_cast<float>(c.b)),
              static_cast<float>(c.limited));
    EXPECT_EQ(raise_abs_f(static_cast<float>(c.a), static_cast<float>(c.b)),
              static_cast<float>(c.raised));
  }
}

TEST(ScalarHelpers, ClampTestsTheLowerBoundFirst) {
  EXPECT_EQ(clamp_i(1, 3, 0), 1);
  EXPECT_EQ(clamp_i(1, 3, 7), 3);
  EXPECT_EQ(clamp_i(1, 3, 2), 2);
  // With lo > hi: lo when x < lo, else hi.
  EXPECT_EQ(clamp_i(5, 2, 4), 5);
  EXPECT_EQ(clamp_i(5, 2, 6), 2);
  EXPECT_EQ(clamp_d(-1.0, 1.0, 1.5), 1.0);
  EXPECT_EQ(clamp_f(-1.0f, 1.0f, -1.5f), -1.0f);
  // 250 lies above the upper bound 20, so 20 is returned.
  EXPECT_EQ(clamp_uc(10, 20, 250), 20);
  // Neither bound comparison holds for NaN, so it passes straight through.
  EXPECT_TRUE(std::isnan(clamp_d(0.0, 1.0, kNaN)));
}

TEST(ScalarHelpers, NanGuardsAndStores) {
  // nan_guard returns its second argument unless that is NaN, in which case the first argument
  // serves as the fallback.
  EXPECT_EQ(nan_guard(7.0, kNaN), 7.0);
  EXPECT_EQ(nan_guard(7.0, 2.0), 2.0);
  EXPECT_EQ(nan_guard_f(7.0f, std::numeric_limits<float>::quiet_NaN()), 7.0f);
  double d = 1.0;
  float f = 2.0f;
  assign_if_number(&d, kNaN);
  assign_if_number(&f, kNaN);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(f, 2.0f);
  // The float target receives 0.1 rounded to float, so it is compared against 0.1f rather than
  // 0.1.
  assign_if_number(&d, 0.1);
  assign_if_number(&f, 0.1);
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(f, 0.1f);
  int i = 0;
  char c = 0;
  store_int(&i, 1234);
  // Only the low byte reaches the char: 0x141 stores 0x41.
  store_char(&c, 0x141);
  EXPECT_EQ(i, 1234);
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(pass_int("ignored", 12), 12);
}

TEST(ScalarHelpers, RelativeBandAndDirectionalLess) {
  // The band is relative to the reference: 10 % of 100 allows 90..110, so 105 lies inside while
  // 111 and 89 lie outside.
  EXPECT_FALSE(outside_band(105.0, 100.0, 0.1));
  EXPECT_TRUE(outside_band(111.0, 100.0, 0.1));
  EXPECT_TRUE(outside_band(89.0, 100.0, 0.1));
  EXPECT_FALSE(outside_band_f(95.0f, 100.0f, 0.1f));
  // Direction 0 acts like the ordinary ascending less-than; -1 reverses the test.
  EXPECT_TRUE(less_in_direction(1.0, 2.0, 0));
  EXPECT_FALSE(less_in_direction(1.0, 2.0, -1));
  EXPECT_TRUE(less_in_direction(2.0, 1.0, -1));
}

TEST(ScalarHelpers, BitsOfASixteenBitWord) {
  uint16_t w = 0;
  // Any nonzero value sets the bit (5 sets bit 0) and the new word is returned; 0 clears the bit.
  EXPECT_EQ(set_bit16(&w, 1, 15), 0x8000);
  EXPECT_EQ(set_bit16(&w, 5, 0), 0x8001);
  EXPECT_EQ(set_bit16(&w, 0, 15), 0x0001);
  EXPECT_EQ(w, 0x0001);
  EXPECT_EQ(test_bit16(0x0004, 2), 1);
  EXPECT_EQ(test_bit16(0x0004, 3), 0);
  // Bit numbers outside 0..15 neither change the word nor read a bit.
  EXPECT_EQ(set_bit16(&w, 1, 16), 0x0001);
  EXPECT_EQ(set_bit16(&w, 1, -1), 0x0001);
  EXPECT_EQ(test_bit16(0xFFFF, 40), 0);
}

TEST(ScalarHelpers, Arctangents) {
  EXPECT_EQ(atan2_safe(0.0, 0.0), 0.0);
  // atan2_safe takes (y, x) like atan2 and returns 0 for the undefined (0, 0).
  EXPECT_DOUBLE_EQ(atan2_safe(1.0, -1.0), 0.75 * kPi);
  // atan2_half behaves like atan(y/x), folding the angle into -pi/2..pi/2: (1, -1) gives -pi/4
  // where atan2 would give 3pi/4.
  EXPECT_DOUBLE_EQ(atan2_half(1.0, -1.0), -0.25 * kPi);
  EXPECT_DOUBLE_EQ(atan2_half(-1.0, -1.0), 0.25 * kPi);
  EXPECT_DOUBLE_EQ(atan2_half(1.0, 1.0), 0.25 * kPi);
  EXPECT_EQ(atan2_half(0.0, 0.0), 0.0);
}

TEST(ScalarHelpers, RoundDecimalsByMode) {
  struct Case {
    double x;
    int a, b, mode;
    double expected;
  };
  // Mode 0 rounds to nearest with halves away from zero (2.5 to 3, -2.5 to -3); 1 rounds up and -1
  // rounds toward minus infinity (-1.231 to -1.24); a negative decimal count rounds left of the
  // point (1234 to 1200).
  const Case cases[] = {
      {1.234, 2, 1, 0, 1.23},  {1.234, 2, 1, 1, 1.24},   {-1.231, 2, 1, -1, -1.24},
      {2.5, 0, 1, 0, 3.0},     {-2.5, 0, 1, 0, -3.0},    {1234.0, -2, 1, 0, 1200.0},
      // b = 2: multiples of 1 / (2 * 10^(1-2+1)) = 0.5.
      {1.3, 1, 2, 0, 1.5},     {1.2, 1, 2, -1, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(round_decimals(c.x, c.a, c.b, c.mode), c.expected, 1e-12)
        << c.x << " " << c.a << " " << c.b << " " << c.mode;
    // The float variant is checked against the same expectations with a looser tolerance of 1e-5.
    EXPECT_NEAR(round_decimals_f(static_cast<float>(c.x), c.a, c.b, c.mode), c.expected, 1e-5);
  }
}

// Ties resolve to the last index: in {5, 7, 7, 1} the maximum 7 is reported at index 2.
TEST(ScalarHelpers, ArrayExtremesTakeTheLastIndexOnTies) {
  const double v[] = {5, 7, 7, 1};
  EXPECT_EQ(array_max(v, 4), 7);
  EXPECT_EQ(array_min(v, 4), 1);
  // With a count of 0 the first element is still returned.
  EXPECT_EQ(array_max(v, 0), 5);
  EXPECT_EQ(index_of_max(v, 4), 2);
  EXPECT_EQ(index_of_max(v, 1), 0);
  // array_max_index takes the element count through the pointer and writes the index of the
  // extreme back into it.
  int count = 4;
  EXPECT_EQ(array_max_index(v, &count), 7);
  EXPECT_EQ(count, 2);
  const double w[] = {3, 1, 4, 1};
  count = 4;
  EXPECT_EQ(array_min_index(w, &count), 1);
  EXPECT_EQ(count, 3);
  count = 0;
  // A count of 0 returns w[0] and leaves the count at 0.
  EXPECT_EQ(array_min_index(w, &count), 3);
  EXPECT_EQ(count, 0);
}

TEST(ScalarHelpers, WindowExtremesAndValueAtMax) {
  const double v[] = {2, 9, -4, 6};
  const double xs[] = {100, 1, 2, 3};
  // v[0] always takes part, whatever xs[0] is.
  EXPECT_EQ(array_max_in_window(v, 4, xs, 2.5, 5.0), 6);
  EXPECT_EQ(array_min_in_window(v, 4, xs, 1.5, 3.0), -4);
  // No xs value lies in 10..20, so v[0] is the answer for both max and min.
  EXPECT_EQ(array_max_in_window(v, 4, xs, 10.0, 20.0), 2);
  EXPECT_EQ(array_min_in_window(v, 4, xs, 10.0, 20.0), 2);

  const double x2[] = {1, 4, 4, 2};
  const double y2[] = {10, 20, 30, 40};
  int index = -1;
  // Returns the y at the largest x; the tie at x = 4 takes the later entry, 30 at index 2.
  EXPECT_EQ(value_at_max(x2, y2, 4, &index), 30);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(value_at_max(x2, y2, 4), 30);
  index = -1;
  // An empty input returns y[0] and does not touch the index.
  EXPECT_EQ(value_at_max(x2, y2, 0, &index), 10);
  EXPECT_EQ(index, -1);
}

TEST(ScalarHelpers, MeanSpreadAndPolynomials) {
  const double v[] = {1, 2, 3, 6};
  EXPECT_DOUBLE_EQ(mean_d(v, 4), 3.0);
  // The mean of zero elements is 0/0, which is NaN.
  EXPECT_TRUE(std::isnan(mean_d(v, 0)));
  const float vf[] = {1, 2};
  EXPECT_FLOAT_EQ(mean_f(vf, 2), 1.5f);
  // The mean is 3, so the squared deviations are 4, 1, 0 and 9.
  EXPECT_DOUBLE_EQ(sum_sq_dev(v, 4), 4 + 1 + 0 + 9);
  EXPECT_EQ(sum_sq_dev(v, 0), 0.0);

  const double c[] = {1, -2, 0.5, 3};  // 1 - 2x + 0.5x^2 + 3x^3
  EXPECT_DOUBLE_EQ(polynomial(2.0, 3, c), 1 - 4 + 2 + 24);
  // The degree argument chooses how many coefficients are used; degree 0 gives c[0] alone.
  EXPECT_DOUBLE_EQ(polynomial(2.0, 0, c), 1.0);
  const float cf[] = {1, -2, 0.5f};
  // At x = -1: 1 + 2 + 0.5 = 3.5.
  EXPECT_FLOAT_EQ(polynomial_f(-1.0f, 2, cf), 3.5f);

  double slope = 0, intercept = 0;
  // The arguments are (x1, y1, x2, y2): the points (1, 3) and (3, 7) give slope 2 and intercept 1.
  line_through_points(&slope, &intercept, 1, 3, 3, 7);
  EXPECT_DOUBLE_EQ(slope, 2.0);
  EXPECT_DOUBLE_EQ(intercept, 1.0);
  float sf = 0, inf = 0;
  line_through_points_f(&sf, &inf, 0, 1, 2, 0);
  EXPECT_FLOAT_EQ(sf, -0.5f);
  EXPECT_FLOAT_EQ(inf, 1.0f);
}

TEST(ScalarHelpers, ThreeVectorLengths) {
  const double v[] = {2, 3, 6};
  EXPECT_DOUBLE_EQ(vec3_length(v), 7.0);
  const float vf[] = {0, 3, 4};
  EXPECT_FLOAT_EQ(vec3_length_f(vf), 5.0f);
  float out[3];
  // The normalize variants return the length and write the unit vector to out.
  EXPECT_FLOAT_EQ(vec3_normalize_f(vf, out), 5.0f);
  EXPECT_FLOAT_EQ(out[1], 0.6f);
  EXPECT_FLOAT_EQ(out[2], 0.8f);
  EXPECT_DOUBLE_EQ(vec3_normalize_to_f(v, out), 7.0);
  EXPECT_FLOAT_EQ(out[0], 2.0f / 7.0f);
  EXPECT_FLOAT_EQ(out[2], 6.0f / 7.0f);
}

TEST(ScalarHelpers, ShellSortOrdersAndPermutesIndices) {
  const std::vector<std::vector<double>> inputs = {
      {}, {4}, {3, 1, 2}, {5, 5, 1, 5, 0, -2, 5, 3}, {9, 8, 7, 6, 5, 4, 3, 2, 1}};
  for (const auto& input : inputs) {
    std::vector<double> v = input;
    shell_sort(static_cast<int>(v.size()), v.data());
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    std::vector<double> w = input;
    // One extra slot holding -7 shows that exactly n indices are written.
    std::vector<int> idx(w.size() + 1, -7);
    shell_sort_index(static_cast<int>(w.size()), w.data(), idx.data());
    EXPECT_EQ(w, v);
    // Each index points back to where the sorted value sat in the input.
    for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(input[idx[i]], w[i]);
    EXPECT_EQ(idx[w.size()], -7);
  }
  // n = 1 still fills the index.
  double one = 3;
  int idx1 = -1;
  shell_sort_index(1, &one, &idx1);
  EXPECT_EQ(idx1, 0);
}

TEST(ScalarHelpers, ShellSortTieOrderFollowsTheGapSequence) {
  // Hand trace, keys (2a, 2b, 1c, 2d): gap 2, i = 0 exchanges 2a and 1c
  // -> (1c, 2b, 2a, 2d); i = 1 compares 2b with 2d (equal, kept). Gap 1 finds
  // no neighbour greater than the next. So 2a ends after 2b: the sort is not
  // stable, and the mode recognition relies on exactly this order.
  double v[] = {2, 2, 1, 2};
  int idx[4];
  shell_sort_index(4, v, idx);
  const int expected[] = {2, 1, 0, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(idx[i], expected[i]) << i;
}

// Equal keys keep their input order: the pair (1, 10) stays ahead of (1, 11).
TEST(ScalarHelpers, BubbleSortOfPairsIsStable) {
  double xs[] = {3, 1, 2, 1, 3};
  double ys[] = {30, 10, 20, 11, 31};
  bubble_sort_pairs(xs, ys, 5);
  const double ex[] = {1, 1, 2, 3, 3};
  const double ey[] = {10, 11, 20, 30, 31};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(xs[i], ex[i]);
    EXPECT_EQ(ys[i], ey[i]);
  }
}

TEST(ScalarHelpers, HeapSortsInBothDirections) {
  double v[] = {1, 3, 2};
  // A direction of -1 sorts descending and 1 sorts ascending.
  heap_sort(3, v, -1);
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 1);

  std::vector<double> keys = {4, -1, 7, 4, 0, 12, 3, 3, 9};
  std::vector<double> asc = keys;
  heap_sort(static_cast<int>(asc.size()), asc.data(), 1);
  EXPECT_TRUE(std::is_sorted(asc.begin(), asc.end()));

  std::vector<double> with_idx = keys;
  std::vector<int> idx(keys.size());
  heap_sort_index(static_cast<int>(keys.size()), with_idx.data(), idx.data());
  EXPECT_EQ(with_idx, asc);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[idx[i]], with_idx[i]);

  // Companions travel with their keys, in both directions.
  for (int dir : {1, -1}) {
    std::vector<double> k = keys;
    std::vector<void*> comp(k.size());
    // Each companion points at the original key it started beside, so after the sort it must
    // dereference to the key now next to it.
    for (size_t i = 0; i < k.size(); ++i) comp[i] = &keys[i];
    heap_sort_pairs(static_cast<int>(k.size()), k.data(), comp.data(), dir);
    for (size_t i = 0; i + 1 < k.size(); ++i) {
      EXPECT_TRUE(dir > 0 ? k[i] <= k[i + 1] : k[i] >= k[i + 1]);
    }
    for (size_t i = 0; i < k.size(); ++i) EXPECT_EQ(*static_cast<double*>(comp[i]), k[i]);
  }
}

TEST(ScalarHelpers, SortUniqueKeepsOneOfEachValue) {
  double v[] = {3, 1, 2, 2, 2, 1};
  int count = 6;
  // Sorts the values, drops repeats and writes the remaining count back through the pointer.
  sort_unique(&count, v);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 3);

  double one[] = {5};
  count = 1;
  sort_unique(&count, one);
  EXPECT_EQ(count, 1);

  // NaN never equals anything, so it is never merged.
  double w[] = {kNaN, kNaN};
  count = 2;
  sort_unique(&count, w);
  EXPECT_EQ(count, 2);
}

}  // namespace
