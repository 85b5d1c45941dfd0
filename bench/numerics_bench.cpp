// Speed of the numeric kernels under every integration step: linear table
// lookups in one and two variables, a 6x6 Gaussian elimination and the
// standard atmosphere.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/atmosphere.h"
#include "foundation/interpolation.h"
#include "foundation/linear_solvers.h"

namespace {

// Arguments cycled through so every call searches afresh.
constexpr int kArguments = 256;

std::vector<double> grid(int n, double first, double step) {
  std::vector<double> g(n);
  for (int i = 0; i < n; ++i) g[i] = first + step * i;
  return g;
}

std::vector<double> arguments(double lo, double hi) {
  std::vector<double> x(kArguments);
  for (int i = 0; i < kArguments; ++i) x[i] = lo + (hi - lo) * ((i * 97) % kArguments) / kArguments;
  return x;
}

// A 30-node angle-of-attack table, lookup with clamping.
void BM_Lookup1dLinear(benchmark::State& state) {
  const std::vector<double> g = grid(30, -10.0, 1.5);
  std::vector<double> v(g.size());
  for (size_t i = 0; i < g.size(); ++i) v[i] = std::sin(0.1 * g[i]);
  const std::vector<double> x = arguments(-12.0, 36.0);
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(interp_1d(g.data(), v.data(), 30, x[k], 0, 1));
    k = (k + 1) & (kArguments - 1);
  }
}
BENCHMARK(BM_Lookup1dLinear);

// A 30 x 12 (angle of attack x Mach) table, bilinear with clamping.
void BM_Lookup2dLinear(benchmark::State& state) {
  const std::vector<double> gx = grid(30, -10.0, 1.5);
  const std::vector<double> gy = grid(12, 0.1, 0.08);
  std::vector<double> t(gx.size() * gy.size());
  for (size_t j = 0; j < gy.size(); ++j) {
    for (size_t i = 0; i < gx.size(); ++i) t[i + gx.size() * j] = std::sin(0.1 * gx[i]) * gy[j];
  }
  const std::vector<double> x = arguments(-12.0, 36.0);
  const std::vector<double> y = arguments(0.0, 1.1);
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        interp_2d(gx.data(), gy.data(), t.data(), 30, 12, x[k], y[(k * 7) & (kArguments - 1)], 0,
                  0, 1, 1));
    k = (k + 1) & (kArguments - 1);
  }
}
BENCHMARK(BM_Lookup2dLinear);

// 6x6 system with row pivoting, as in the equations of motion. GEN_SOLV
// reduces the matrix in place, so each call starts from a fresh copy; the
// copy (42 doubles) is part of the figure.
void BM_GenSolv6x6(benchmark::State& state) {
  double A0[36];
  double B0[6];
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) A0[i + 6 * j] = (i == j) ? 5.0 + i : std::sin(1.0 + i + 2.0 * j);
    B0[i] = std::cos(0.3 * i);
  }
  double A[36];
  double B[6];
  for (auto _ : state) {
    std::memcpy(A, A0, sizeof A);
    std::memcpy(B, B0, sizeof B);
    benchmark::DoNotOptimize(GEN_SOLV(B, A, 6, 1, 1e-15));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GenSolv6x6);

// The same with complete pivoting (control channels, integration step).
void BM_GenSolv6x6Complete(benchmark::State& state) {
  double A0[36];
  double B0[6];
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) A0[i + 6 * j] = (i == j) ? 5.0 + i : std::sin(1.0 + i + 2.0 * j);
    B0[i] = std::cos(0.3 * i);
  }
  double A[36];
  double B[6];
  int perm[6];
  for (auto _ : state) {
    std::memcpy(A, A0, sizeof A);
    std::memcpy(B, B0, sizeof B);
    benchmark::DoNotOptimize(GEN_SOLV(B, A, perm, 6, 1, 1e-15));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GenSolv6x6Complete);

// Altitudes from sea level to 30 km (troposphere and the layers above).
void BM_AtmosphereCompute(benchmark::State& state) {
  STD_ATMOSPHERE atm;
  const std::vector<double> h = arguments(0.0, 30000.0);
  int k = 0;
  for (auto _ : state) {
    atm.Compute(h[k]);
    benchmark::DoNotOptimize(atm.rho);
    k = (k + 1) & (kArguments - 1);
  }
}
BENCHMARK(BM_AtmosphereCompute);

}  // namespace
