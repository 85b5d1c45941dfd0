// Speed of the regulator: the feedback law that runs once per simulation
// pass (cell search, 24 bilinear interpolations, a 3 x 8 product) on a
// 20 x 20 gain table, and one point design of the synthesis.
#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include "simulation/lqr_control.h"

namespace {

// Must stay a power of two: the loop wraps its index with & (kArguments - 1), so 256 gives the
// mask 255 and k runs 0..255.
constexpr int kArguments = 256;
constexpr int kGrid = 20;

// Builds a 20 x 20 table with altitudes 0 to 9500 in steps of 500 and airspeeds 80 to 270 in steps
// of 10, and sets the limits from the end nodes.
void fill(LQR_CONTROL& lqr) {
  lqr.Clear(kGrid, kGrid);
  for (int i = 0; i < kGrid; ++i) lqr.H_env[i] = 500.0 * i;
  for (int j = 0; j < kGrid; ++j) lqr.V_env[j] = 80.0 + 10.0 * j;
  for (int p = 0; p < kGrid * kGrid; ++p) {
    lqr.Tab_Out[p].iFlag = 1;
    for (int g = 0; g < kLqrGains; ++g) lqr.Tab_Out[p].K[g] = std::sin(0.1 * p + g);
  }
  lqr.H_min = lqr.H_env[0];
  lqr.H_max = lqr.H_env[kGrid - 1];
  lqr.V_min = lqr.V_env[0];
  lqr.V_max = lqr.V_env[kGrid - 1];
}

void BM_LqrControl(benchmark::State& state) {
  LQR_CONTROL* lqr = new ("LQR_CONTROL", 0) LQR_CONTROL;
  std::cerr.setstate(std::ios::failbit);  // no table traces in the figures
  fill(*lqr);
  std::vector<double> H(kArguments), V(kArguments);
  for (int k = 0; k < kArguments; ++k) {
    // Multiplying by 97 and 61, both odd and so coprime with 256, permutes the cells and scatters
    // successive arguments; k = 1 gives H = 9500 * 97 / 256 ≈ 3599.6.
    H[k] = 9500.0 * ((k * 97) % kArguments) / kArguments;
    V[k] = 80.0 + 190.0 * ((k * 61) % kArguments) / kArguments;
  }
  const double rates[6] = {150.0, 1.0, 5.0, 0.01, 0.02, -0.01};
  double e = 0.0, a = 0.0, r = 0.0;
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lqr->Control(e, a, r, H[k], V[k], rates, 0.05, 0.1));
    benchmark::DoNotOptimize(e);
    k = (k + 1) & (kArguments - 1);
  }
  delete lqr;
  std::cerr.clear();
}
BENCHMARK(BM_LqrControl);

void BM_LqrSynthesis(benchmark::State& state) {
  LQR_CONTROL* lqr = new ("LQR_CONTROL", 0) LQR_CONTROL;
  std::cerr.setstate(std::ios::failbit);
  lqr->Clear(1, 1);
  FCS_INP& in = lqr->Tab_Inp[0];
  for (int k = 0; k < 64; ++k) in.A[k] = std::sin(1.7 * k);
  for (int k = 0; k < 24; ++k) in.B[k] = std::cos(0.9 * k);
  // Stride 9 over 64 entries sets the diagonal of the 8 x 8 Q; stride 4 sets the diagonal of the 3
  // x 3 R.
  for (int k = 0; k < 8; ++k) in.Q[9 * k] = 1.0;
  for (int k = 0; k < 3; ++k) in.R[4 * k] = 1.0;
  in.dRho = 1.0;
  in.iFlag = 1;
  in.dTAS = 100.0;
  std::ostringstream sink;
  // Standard output goes into sink, which each pass empties so it never grows, until the saved
  // buffer is put back.
  std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
  for (auto _ : state) {
    benchmark::DoNotOptimize(lqr->Synthesis(0, 0));
    sink.str("");
  }
  std::cout.rdbuf(out);
  delete lqr;
  std::cerr.clear();
}
BENCHMARK(BM_LqrSynthesis);

}  // namespace
