// Scalar helpers and in-place sorts (see scalar_helpers.h).
#include "foundation/scalar_helpers.h"

#include <cmath>
#include <utility>
#include "foundation/trig.h"
#include "foundation/units.h"

namespace {

using units::kHalfPi;
using units::kPi;

// A NaN a fails the test and comes back unchanged; a = -7, b = 5 gives -5.
template <typename T>
T limit_abs_t(T a, T b) {
  if (std::fabs(a) > b) return a < 0 ? -b : b;
  return a;
}

// The sign test a < 0 is false for -0.0, so a = -0.0, b = 3 gives +3, while a = -2, b = 3 gives
// -3.
template <typename T>
T raise_abs_t(T a, T b) {
  if (b > std::fabs(a)) return a < 0 ? -b : b;
  return a;
}

// A NaN x fails both tests and is returned as it is.
template <typename T>
T clamp_t(T lo, T hi, T x) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

// Rounds d up (mode > 0), down (mode < 0) or to nearest, halves away from zero.
template <typename T>
T round_mode(T d, int mode) {
  if (mode > 0) return std::ceil(d);
  if (mode < 0) return std::floor(d);
  return std::round(d);
}

// Index of the extreme element by a running comparison; an element equal to
// the running value takes the index, so ties give the last index.
template <typename Better>
double running_extreme(const double* v, int n, int* index, Better better) {
  // v[0] seeds both the value and the index, so a NaN there stays the result with index 0; later
  // NaNs are never better or equal and are skipped. For {3, 5, 5}, i = 1 sets best 5 and index 1,
  // and i = 2 only matches, which moves the index to 2.
  double best = v[0];
  int at = 0;
  for (int i = 1; i < n; ++i) {
    if (better(v[i], best)) best = v[i];
    if (v[i] == best) at = i;
  }
  if (index) *index = at;
  return best;
}

template <typename Inside, typename Better>
double window_extreme(const double* v, int n, const double* xs, Inside inside, Better better) {
  // xs[0] is never tested: v[0] is the start whatever its abscissa, and a NaN xs[i] keeps v[i]
  // out.
  double best = v[0];
  for (int i = 1; i < n; ++i) {
    if (inside(xs[i]) && better(v[i], best)) best = v[i];
  }
  return best;
}

// Shell sort with halving gaps; `swap_at(j, k)` exchanges positions j and k
// of the keys and whatever moves alongside.
template <typename Swap>
void shell_sort_with(int n, const double* v, Swap swap_at) {
  // The walk back from i by gap has no early stop, so it compares every pair down to the front.
  // The last pass, gap 1, works as an insertion sort and leaves the array ordered. n = 5 runs gaps
  // 2 and 1; n = 1 runs none.
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = 0; i < n - gap; ++i) {
      for (int j = i; j >= 0; j -= gap) {
        if (v[j] > v[j + gap]) swap_at(j, j + gap);
      }
    }
  }
}

// Classic two-phase heap sort. `before(a, b)` is the order of the result
// (a max-heap by it sorts ascending); `swap_at` exchanges two positions.
template <typename Before, typename Swap>
void heap_sort_with(int n, const double* v, Before before, Swap swap_at) {
  if (n < 2) return;
  // Moves v[root] down within [0, end): the child that orders later is chosen, and the walk stops
  // once the root does not order before it.
  auto sift_down = [&](int root, int end) {
    while (true) {
      int child = 2 * root + 1;
      if (child >= end) return;
      if (child + 1 < end && before(v[child], v[child + 1])) ++child;
      if (!before(v[root], v[child])) return;
      swap_at(root, child);
      root = child;
    }
  };
  // Heapify from the last parent n/2 - 1 (1 for n = 5) down to 0. Each later round moves the top,
  // the element that orders last, to position end and restores the heap on the shrunk front.
  for (int start = n / 2 - 1; start >= 0; --start) sift_down(start, n);
  for (int end = n - 1; end > 0; --end) {
    swap_at(0, end);
    sift_down(0, end);
  }
}

}  // namespace

// ---------------------------------------------------------------- scalars

double min_d(double a, double b) { return b < a ? b : a; }
double max_d(double a, double b) { return b > a ? b : a; }
int min_i(int a, int b) { return b < a ? b : a; }
int max_i(int a, int b) { return b > a ? b : a; }

double limit_abs(double a, double b) { return limit_abs_t(a, b); }
float limit_abs_f(float a, float b) { return limit_abs_t(a, b); }
double raise_abs(double a, double b) { return raise_abs_t(a, b); }
float raise_abs_f(float a, float b) { return raise_abs_t(a, b); }

double sign_d(double x) {
  if (x < 0) return -1.0;
  if (x > 0) return 1.0;
  return 0.0;
}
float sign_f(double x) { return static_cast<float>(sign_d(x)); }
// A difference of comparisons with no negation, so INT_MIN gives -1.
int sign_i(int a) { return (a > 0) - (a < 0); }
double sign_pm_d(double x) { return x < 0 ? -1.0 : 1.0; }
float sign_pm_f(double x) { return x < 0 ? -1.0f : 1.0f; }
// Zero counts as positive here, unlike in sign_i.
int sign_pm_i(int a) { return a < 0 ? -1 : 1; }

double clamp_d(double lo, double hi, double x) { return clamp_t(lo, hi, x); }
float clamp_f(float lo, float hi, float x) { return clamp_t(lo, hi, x); }
int clamp_i(int lo, int hi, int x) { return clamp_t(lo, hi, x); }
unsigned char clamp_uc(unsigned char lo, unsigned char hi, unsigned char x) {
  return clamp_t(lo, hi, x);
}

double nan_guard(double fallback, double value) { return std::isnan(value) ? fallback : value; }
float nan_guard_f(float fallback, float value) { return std::isnan(value) ? fallback : value; }

void assign_if_number(double* target, double value) {
  if (!std::isnan(value)) *target = value;
}
void assign_if_number(float* target, double value) {
  if (!std::isnan(value)) *target = static_cast<float>(value);
}

void store_int(int* target, int value) { *target = value; }
// Only the low 8 bits survive, through unsigned char: 0x141 stores 0x41.
void store_char(char* target, int value) {
  *target = static_cast<char>(static_cast<unsigned char>(value & 0xFF));
}

bool outside_band(double a, double b, double c) {
  // b = 100, c = 0.1 gives true below 90 or above 110; both band ends, 90 and 110, count as
  // inside.
  return a > (1.0 + c) * b || a < (1.0 - c) * b;
}
bool outside_band_f(float a, float b, float c) {
  return outside_band(static_cast<double>(a), static_cast<double>(b), static_cast<double>(c));
}

uint16_t set_bit16(uint16_t* word, int flag, int k) {
  if (k >= 0 && k <= 15) {
    // k is range-checked before the shift, so 1u << k stays within bit 15; the word is returned
    // even when it is left untouched.
    const uint16_t mask = static_cast<uint16_t>(1u << k);
    if (flag != 0) {
      *word = static_cast<uint16_t>(*word | mask);
    } else {
      *word = static_cast<uint16_t>(*word & ~mask);
    }
  }
  return *word;
}

int test_bit16(uint16_t word, int k) {
  if (k < 0 || k > 15) return 0;
  return (word >> k) & 1;
}

double atan2_safe(double y, double x) {
  // -0.0 compares equal to 0.0, so every pair of signed zeros gives 0 instead of reaching
  // arc_tan2.
  if (y == 0.0 && x == 0.0) return 0.0;
  return arc_tan2(y, x);
}

double atan2_half(double y, double x) {
  double t = atan2_safe(y, x);
  // y = 1, x = -1 gives 3pi/4, which folds to -pi/4; exactly +-pi/2 stays as it is.
  if (t > kHalfPi) {
    t -= kPi;
  } else if (t < -kHalfPi) {
    t += kPi;
  }
  return t;
}

double round_decimals(double x, int a, int b, int mode) {
  // x = 3.14159, a = 2, b = 1: p = 2, scale 100, round(314.159) = 314, result 3.14. With b = 2: p
  // = 1, round(62.8318) = 63, and 63 / 10 / 2 = 3.15, a multiple of 0.05.
  const double p = static_cast<double>(a) - static_cast<double>(b) + 1.0;
  const double scale = std::pow(10.0, p);
  const double d = round_mode(scale * x * b, mode);
  return d / scale / b;
}

float round_decimals_f(float x, int a, int b, int mode) {
  const double p = static_cast<double>(a) - static_cast<double>(b) + 1.0;
  const double scale = std::pow(10.0, p);
  // The product is formed in double and cast to float before rounding; the quotient is formed
  // again in double.
  const float d = round_mode(static_cast<float>(scale * x * b), mode);
  return static_cast<float>(d / scale / b);
}

// Equal values give false in both directions.
bool less_in_direction(double a, double b, int dir) { return dir >= 0 ? a < b : a > b; }

// ------------------------------------------------------------------ arrays

double array_max(const double* v, int n) {
  return running_extreme(v, n, nullptr, [](double a, double b) { return a > b; });
}

double array_min(const double* v, int n) {
  return running_extreme(v, n, nullptr, [](double a, double b) { return a < b; });
}

int index_of_max(const double* v, int n) {
  if (n < 2) return 0;
  int at = 0;
  running_extreme(v, n, &at, [](double a, double b) { return a > b; });
  return at;
}

double array_max_index(const double* v, int* count) {
  // *count is read as the length before running_extreme overwrites it with the index; a count
  // below 1 skips the loop and stores 0.
  return running_extreme(v, *count, count, [](double a, double b) { return a > b; });
}

double array_min_index(const double* v, int* count) {
  return running_extreme(v, *count, count, [](double a, double b) { return a < b; });
}

double array_max_in_window(const double* v, int n, const double* xs, double lo, double hi) {
  return window_extreme(
      v, n, xs, [lo, hi](double x) { return x >= lo && x <= hi; },
      [](double a, double b) { return a > b; });
}

double array_min_in_window(const double* v, int n, const double* xs, double lo, double hi) {
  return window_extreme(
      v, n, xs, [lo, hi](double x) { return x >= lo && x <= hi; },
      [](double a, double b) { return a < b; });
}

double value_at_max(const double* xs, const double* ys, int n, int* index) {
  // Only ys[0] is read, and *index is left untouched.
  if (n < 1) return ys[0];
  int at = 0;
  running_extreme(xs, n, &at, [](double a, double b) { return a > b; });
  if (index) *index = at;
  return ys[at];
}

double mean_d(const double* v, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += v[i];
  return sum / n;
}

float mean_f(const float* v, int n) {
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += v[i];
  return sum / static_cast<float>(n);
}

// Two passes, the mean first and then the squared deviations, so no large sum of squares is
// differenced. {1, 2, 3} gives mean 2 and result 2.
double sum_sq_dev(const double* v, int n) {
  if (n < 1) return 0.0;
  const double mean = mean_d(v, n);
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += (v[i] - mean) * (v[i] - mean);
  return sum;
}

double polynomial(double x, int degree, const double* c) {
  // Horner from the top coefficient: c = {1, 2, 3}, x = 2 runs 3, then 3*2 + 2 = 8, then 8*2 + 1 =
  // 17.
  double y = c[degree];
  for (int i = degree - 1; i >= 0; --i) y = y * x + c[i];
  return y;
}

float polynomial_f(float x, int degree, const float* c) {
  float y = c[degree];
  for (int i = degree - 1; i >= 0; --i) y = y * x + c[i];
  return y;
}

// The intercept is taken from the second point, and x1 == x2 gives an infinite or NaN slope under
// IEEE arithmetic. (0, 1), (2, 5) gives slope 2 and intercept 5 - 4 = 1.
void line_through_points(double* slope, double* intercept, double x1, double y1, double x2,
                         double y2) {
  *slope = (y2 - y1) / (x2 - x1);
  *intercept = y2 - *slope * x2;
}

void line_through_points_f(float* slope, float* intercept, float x1, float y1, float x2,
                           float y2) {
  *slope = (y2 - y1) / (x2 - x1);
  *intercept = y2 - *slope * x2;
}

double vec3_length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

float vec3_length_f(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

float vec3_normalize_f(const float v[3], float out[3]) {
  // A zero vector returns length 0 and fills out with 0/0, which is NaN under IEEE arithmetic.
  const float length = vec3_length_f(v);
  for (int i = 0; i < 3; ++i) out[i] = v[i] / length;
  return length;
}

double vec3_normalize_to_f(const double v[3], float out[3]) {
  const double length = vec3_length(v);
  // Each division is done in double and the quotient is then narrowed; the returned length stays
  // double.
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(v[i] / length);
  return length;
}

// ------------------------------------------------------------------- sorts

void shell_sort(int n, double* v) {
  shell_sort_with(n, v, [v](int j, int k) { std::swap(v[j], v[k]); });
}

void shell_sort_index(int n, double* v, int* idx) {
  // idx starts as the identity, so afterwards idx[i] is the original position of the value now at
  // v[i].
  for (int i = 0; i < n; ++i) idx[i] = i;
  shell_sort_with(n, v, [v, idx](int j, int k) {
    std::swap(v[j], v[k]);
    std::swap(idx[j], idx[k]);
  });
}

void bubble_sort_pairs(double* xs, double* ys, int n) {
  // Strict > leaves equal keys in their order. Each pass carries the largest remaining x to
  // position end, and a pass without an exchange ends the sort early.
  for (int end = n - 1; end > 0; --end) {
    bool exchanged = false;
    for (int i = 0; i < end; ++i) {
      if (xs[i] > xs[i + 1]) {
        std::swap(xs[i], xs[i + 1]);
        std::swap(ys[i], ys[i + 1]);
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
}

void heap_sort(int n, double* v, int dir) {
  auto swap_at = [v](int j, int k) { std::swap(v[j], v[k]); };
  if (dir >= 0) {
    // a < b builds a max-heap and sorts ascending; a > b builds a min-heap and sorts descending.
    heap_sort_with(n, v, [](double a, double b) { return a < b; }, swap_at);
  } else {
    heap_sort_with(n, v, [](double a, double b) { return a > b; }, swap_at);
  }
}

void heap_sort_pairs(int n, double* v, void** companion, int dir) {
  // Only the pointers move; what they point to is untouched.
  auto swap_at = [v, companion](int j, int k) {
    std::swap(v[j], v[k]);
    std::swap(companion[j], companion[k]);
  };
  if (dir >= 0) {
    heap_sort_with(n, v, [](double a, double b) { return a < b; }, swap_at);
  } else {
    heap_sort_with(n, v, [](double a, double b) { return a > b; }, swap_at);
  }
}

void heap_sort_index(int n, double* v, int* idx) {
  for (int i = 0; i < n; ++i) idx[i] = i;
  // Equal keys do not keep their order: v = {1, 1} ends with idx = {1, 0}.
  heap_sort_with(
      n, v, [](double a, double b) { return a < b; },
      [v, idx](int j, int k) {
        std::swap(v[j], v[k]);
        std::swap(idx[j], idx[k]);
      });
}

void sort_unique(int* count, double* v) {
  int n = *count;
  // The sort runs before the n < 2 return, so *count is left as given for 0 or 1 elements.
  shell_sort(n, v);
  if (n < 2) return;
  int j = 0;
  while (j < n - 1) {
    // On a match the tail shifts left by one and j stays, so the new neighbour is compared too.
    // {2, 1, 2, 2} sorts to {1, 2, 2, 2} and reduces to {1, 2} with count 2; slots past the new
    // length keep their old values.
    if (v[j] == v[j + 1]) {
      for (int k = j + 1; k < n - 1; ++k) v[k] = v[k + 1];
      --n;
    } else {
      ++j;
    }
  }
  *count = n;
}
