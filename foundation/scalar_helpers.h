// Scalar helpers and in-place sorts: minimum, maximum, sign and clamping in
// double, float and int; extremes, mean and spread of plain arrays; small
// polynomial and geometric helpers; NaN guards; bits of a 16-bit word; a
// quadrant-safe arctangent; decimal rounding; Shell, bubble and heap sorts.
//
// Arrays are a pointer to the first element and an int count, indexed from 0.
// Nothing is allocated and nothing is kept between calls (re-entrant). The
// flight model calls the scalar members in its inner loop; the interpolation,
// frame conversions, charts, data checker and performance data use the rest.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- scalars

// b when b < a (b > a for the maximum), else a: a NaN second argument gives a,
// a NaN first argument is returned as it is.
double min_d(double a, double b);
double max_d(double a, double b);
int min_i(int a, int b);
int max_i(int a, int b);

// |a| limited to b: when |a| > b the result is b with the sign of a.
double limit_abs(double a, double b);
float limit_abs_f(float a, float b);
// |a| raised to at least b: when b > |a| the result is b with the sign of a
// (a = 0 counts as positive).
double raise_abs(double a, double b);
float raise_abs_f(float a, float b);

// -1, 0 or +1 (0 also for NaN and -0.0).
double sign_d(double x);
float sign_f(double x);
int sign_i(int a);
// -1 for negative arguments, else +1.
double sign_pm_d(double x);
float sign_pm_f(double x);
int sign_pm_i(int a);

// lo when x < lo, else hi when x > hi, else x (the lower bound is tested first).
double clamp_d(double lo, double hi, double x);
float clamp_f(float lo, float hi, float x);
int clamp_i(int lo, int hi, int x);
unsigned char clamp_uc(unsigned char lo, unsigned char hi, unsigned char x);

// value, or fallback when value is NaN.
double nan_guard(double fallback, double value);
float nan_guard_f(float fallback, float value);

// Stores value (converted to the target's type) unless it is NaN.
void assign_if_number(double* target, double value);
void assign_if_number(float* target, double value);

// Stores the value (store_char: its low byte).
void store_int(int* target, int value);
void store_char(char* target, int value);

// a; the first argument is ignored.
template <typename T>
inline int pass_int(const T& /*anything*/, int a) {
  return a;
}

// True when a lies outside the relative band +-c around b:
// a > (1 + c) b or a < (1 - c) b, computed in double.
bool outside_band(double a, double b, double c);
bool outside_band_f(float a, float b, float c);

// Sets (flag != 0) or clears (flag == 0) bit k of *word and returns the new
// word. A bit number outside 0..15 leaves the word as it is.
uint16_t set_bit16(uint16_t* word, int flag, int k);
// 1 when bit k (0..15) of word is set, else 0 (also for k outside 0..15).
int test_bit16(uint16_t word, int k);

// 0 when both arguments are zero, else atan2(y, x) [rad] as arc_tan2 forms
// it (within two ulps of the exact value).
double atan2_safe(double y, double x);
// atan2_safe(y, x) folded into [-pi/2, pi/2] by one half turn [rad].
double atan2_half(double y, double x);

// Rounds x to a multiple of 1 / (b * 10^(a - b + 1)); with b = 1 to a
// decimals. mode > 0 rounds up, mode < 0 down, mode 0 to nearest (halves away
// from zero).
double round_decimals(double x, int a, int b, int mode);
float round_decimals_f(float x, int a, int b, int mode);

// a < b when dir >= 0, a > b when dir < 0.
bool less_in_direction(double a, double b, int dir);

// ------------------------------------------------------------------ arrays
// The array functions read v[0] even when n < 1: callers pass at least one
// element.

// Largest (smallest) element; v[0] when n <= 1.
double array_max(const double* v, int n);
double array_min(const double* v, int n);
// Index of the largest element, the last one on ties; 0 when n < 2.
int index_of_max(const double* v, int n);
// Largest (smallest) element of *count elements; *count receives its index
// (the last one on ties; 0 when the count is below 1).
double array_max_index(const double* v, int* count);
double array_min_index(const double* v, int* count);
// Largest (smallest) of v[0] and of every v[i] (i >= 1) whose xs[i] lies in
// [lo, hi].
double array_max_in_window(const double* v, int n, const double* xs, double lo, double hi);
double array_min_in_window(const double* v, int n, const double* xs, double lo, double hi);
// ys at the largest xs (the last one on ties); its index goes to *index when
// index is given. ys[0] and no index when n < 1.
double value_at_max(const double* xs, const double* ys, int n, int* index = nullptr);

// sum / n (NaN for n = 0).
double mean_d(const double* v, int n);
float mean_f(const float* v, int n);
// Sum of squared deviations from the mean (not divided by n); 0 when n < 1.
double sum_sq_dev(const double* v, int n);

// c[0] + c[1] x + ... + c[degree] x^degree (Horner's rule); degree >= 0.
double polynomial(double x, int degree, const double* c);
float polynomial_f(float x, int degree, const float* c);

// Line through (x1, y1) and (x2, y2): slope and intercept (y at x = 0).
void line_through_points(double* slope, double* intercept, double x1, double y1, double x2,
                         double y2);
void line_through_points_f(float* slope, float* intercept, float x1, float y1, float x2,
                           float y2);

// Euclidean length of a 3-element array.
double vec3_length(const double v[3]);
float vec3_length_f(const float v[3]);
// out = v / |v|; returns |v|.
float vec3_normalize_f(const float v[3], float out[3]);
double vec3_normalize_to_f(const double v[3], float out[3]);

// ------------------------------------------------------------------- sorts
// All ascending unless a direction says otherwise; all in place.

// Shell sort with halving gaps; equal values are never exchanged.
void shell_sort(int n, double* v);
// The same; idx is filled with 0..n-1 first and permuted alongside.
void shell_sort_index(int n, double* v, int* idx);
// Stable bubble sort of the pairs (xs[i], ys[i]) by xs.
void bubble_sort_pairs(double* xs, double* ys, int n);
// Heap sort, ascending for dir >= 0, descending for dir < 0.
void heap_sort(int n, double* v, int dir);
// The same, with pointer-sized companions moved alongside.
void heap_sort_pairs(int n, double* v, void** companion, int dir);
// Heap sort ascending; idx is filled with 0..n-1 first and permuted alongside.
void heap_sort_index(int n, double* v, int* idx);
// shell_sort, then every run of equal values reduced to one element;
// *count receives the new length.
void sort_unique(int* count, double* v);
