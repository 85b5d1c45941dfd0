// One-step integrators of the aircraft model, generic over the right-hand
// side: Runge-Kutta-Gill (fourth order, Gill's round-off accumulator),
// third-order Runge-Kutta and a linearly implicit step for stiff settling;
// plus the repairs applied to the rigid-body states after every step (body
// rate limits, the low-speed ground clamps).
//
// A right-hand side is any callable f(double* d, const double* s, int n,
// double t) that writes the n derivatives of state s into d. Work arrays live
// in INTEGRATION_WORK, sized once by the owner, so no step allocates.
// Called by the aircraft model (SYMUL) three times per executive pass.
#pragma once

#include <cmath>
#include <vector>

#include "foundation/linear_solvers.h"

// Work arrays of the integrators for n states.
struct INTEGRATION_WORK {
  int n = 0;
  std::vector<double> q;       // Gill's accumulator
  std::vector<double> s1;      // intermediate state
  std::vector<double> k1;      // stage derivatives
  std::vector<double> k2;
  std::vector<double> f_plus;  // perturbed derivatives
  std::vector<double> delta;   // implicit correction
  std::vector<double> matrix;  // n x n, column-major (GEN_SOLV)
  std::vector<int> perm;

  // Sizes every array for at least n states (only when n grows beyond the
  // largest count so far); n is then count.
  void Resize(int count);
};

// Coefficients of the Gill stages, as the method has always been written
// (1 -+ 1/sqrt 2 rounded to nine decimals, 1/6 and 1/3 rounded).
struct RKG_STAGE {
  double a, b, c, time_fraction;
};
constexpr RKG_STAGE kRkgStages[4] = {
    {0.5, 0.5, 0.5, 0.0},
    {0.292893219, 0.292893219, 0.292893219, 0.5},
    {1.707106781, 1.707106781, 1.707106781, 0.5},
    {0.1666666667, 0.33333333, 0.5, 1.0},
};

// One Gill stage's update of the state out and the accumulator q from the
// stage's derivatives d (n values each; three separate arrays, which lets
// the compiler work on several states at once).
inline void rkg_stage_update(const RKG_STAGE& stage, double h, const double* __restrict__ d,
                             double* __restrict__ out, double* __restrict__ q, int n) {
  const double a = stage.a, b = stage.b, c = stage.c;
  for (int j = 0; j < n; ++j) {
    const double k = h * d[j];
    const double g = a * k - b * q[j];
    out[j] += g;
    q[j] = 3.0 * g - c * k + q[j];
  }
}

// One Runge-Kutta-Gill step of size h from (t, y): out := y(t + h). d is the
// derivative buffer of the right-hand side (n values; holds the last stage's
// derivatives afterwards). out must not alias y or d.
template <class RHS>
void runge_kutta_gill(RHS& f, const double* y, double* d, double* out, int n, double h, double t,
                      INTEGRATION_WORK& w) {
  w.Resize(n);
  double* q = w.q.data();
  for (int j = 0; j < n; ++j) {
    out[j] = y[j];
    q[j] = 0.0;
  }
  for (const RKG_STAGE& stage : kRkgStages) {
    f(d, out, n, t + stage.time_fraction * h);
    rkg_stage_update(stage, h, d, out, q, n);
  }
}

// Third-order Runge-Kutta: k1 = f(y), k2 = f(y + h/2 k1), k3 = f(y + 3h/4 k2),
// out = y + h (2 k1 + 3 k2 + 4 k3) / 9.
template <class RHS>
void runge_kutta3(RHS& f, const double* y, double* d, double* out, int n, double h, double t,
                  INTEGRATION_WORK& w) {
  w.Resize(n);
  double* k1 = w.k1.data();
  double* k2 = w.k2.data();
  double* s1 = w.s1.data();
  f(k1, y, n, t);
  for (int j = 0; j < n; ++j) s1[j] = y[j] + 0.5 * h * k1[j];
  f(k2, s1, n, t + 0.5 * h);
  for (int j = 0; j < n; ++j) s1[j] = y[j] + 0.75 * h * k2[j];
  f(d, s1, n, t + 0.75 * h);
  for (int j = 0; j < n; ++j) out[j] = y[j] + h * (2.0 * k1[j] + 3.0 * k2[j] + 4.0 * d[j]) / 9.0;
}

// What the implicit step does besides perturbing the state when it forms
// the Jacobian: nothing, by default.
struct NO_PERTURBATION {
  void Perturb(int, double) {}
  void Restore(int) {}
};

constexpr double kImplicitDelta = 1e-6;
constexpr double kImplicitGain = -550000.0000000001;      // -0.55 / 1e-6
constexpr double kImplicitToJacobian = -1.8181818181818181;  // 1 / -0.55

// One linearly implicit step: with J the forward-difference Jacobian (step
// 1e-6) at y, solves (I/h - 0.55 J) delta = f(y) with complete pivoting
// (tolerance 1e-15) and sets out := y + delta; f is left with the
// derivatives at out. extra.Perturb(i, 1e-6) / extra.Restore(i) bracket each
// perturbed evaluation (the model shifts its state history with it).
// jacobian (n x n, row-major) receives J when not null. Returns GEN_SOLV's
// result (0 when solved; out then stays y on failure).
template <class RHS, class EXTRA = NO_PERTURBATION>
int implicit_step(RHS& rhs, const double* y, double* f, double* out, int n, double h, double t,
                  INTEGRATION_WORK& w, double* jacobian = nullptr, EXTRA* extra = nullptr) {
  w.Resize(n);
  for (int j = 0; j < n; ++j) out[j] = y[j];
  rhs(f, out, n, t);
  double* q = w.matrix.data();
  double* fp = w.f_plus.data();
  for (int i = 0; i < n; ++i) {
    const double kept = out[i];
    out[i] += kImplicitDelta;
    if (extra) extra->Perturb(i, kImplicitDelta);
    rhs(fp, out, n, t);
    out[i] = kept;
    if (extra) extra->Restore(i);
    for (int k = 0; k < n; ++k) q[k + n * i] = kImplicitGain * (fp[k] - f[k]);
  }
  if (jacobian)
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i) jacobian[k * n + i] = q[k + n * i] * kImplicitToJacobian;
  for (int i = 0; i < n; ++i) q[i + n * i] += 1.0 / h;
  double* delta = w.delta.data();
  for (int k = 0; k < n; ++k) delta[k] = f[k];
  const int r = GEN_SOLV(delta, q, w.perm.data(), n, 1, 1e-15);
  if (r == 0)
    for (int k = 0; k < n; ++k) out[k] += delta[k];
  rhs(f, out, n, t);
  return r;
}

// Body-rate limit of the model [rad/s].
constexpr double kMaxBodyRate_rad_s = 6.0;

// Limits p, q, r (s[3..5]) to [-6, 6] rad/s.
void clamp_body_rates(double* s);

// Number of NaN values among n.
int count_nan(const double* values, int n);

// Whether any of the n values is NaN. A quick screen first: x - x is 0 for
// every finite x and NaN for NaN and the infinities, and its sums are formed
// in independent lanes the compiler can pack; only a NaN sum needs the
// exact count.
inline bool any_nan(const double* values, int n) {
  double lane[4] = {0.0, 0.0, 0.0, 0.0};
  int j = 0;
  for (; j + 4 <= n; j += 4)
    for (int k = 0; k < 4; ++k) lane[k] += values[j + k] - values[j + k];
  for (; j < n; ++j) lane[0] += values[j] - values[j];
  const double sum = (lane[0] + lane[1]) + (lane[2] + lane[3]);
  return sum == sum ? false : count_nan(values, n) > 0;
}

// Low-speed ground repair of the rigid-body states s (u, v, w, p, q, r
// first). distances: ground distance [m] of each wheel, count of them; the
// first wheel is not consulted. Returns the on-ground flag: 1 when any
// consulted wheel is below 0.01 m (never with a single wheel). When every
// consulted wheel is below the ground (with a single wheel: always): at a
// speed below 0.01 m/s v := 0 (and u := 0 below 0.001 m/s) and each body
// rate below 0.002 rad/s in magnitude := 0.
int ground_repair(double* s, const double* distances, int count);
