#include "simulation/engine_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/interpolation.h"
#include "foundation/memfun.h"

namespace {

constexpr double kPropEfficiency = 0.8;
constexpr double kMinSpeed_m_s = 10.0;  // propeller thrust is taken at no less
constexpr double kWattsPerKw = 1000.0;
// Turbo jet speed law 1 - 0.605 Ma + 0.725 Ma^2.
constexpr double kJetMa1 = 0.605;
constexpr double kJetMa2 = 0.725;
// Turbo fan thrust lapse with Mach, by by-pass ratio.
const double kFanBpr[3] = {1.0, 8.0, 9.0};
const double kFanLapse[3] = {0.3, 0.65, 0.65};

// Nodes of one axis: the span in whole steps plus one, at least two.
int32_t node_count(double lo, double hi, double step, const char* axis) {
  const double steps = (hi - lo) / step;
  if (!std::isfinite(steps) || steps < 1.0) return 2;
  if (steps >= POWER_TABLE::kMaxNodes) {
    std::fprintf(stderr, "POWER_TABLE:Build - Too many %s points; cut to %d\n", axis,
                 POWER_TABLE::kMaxNodes);
    return POWER_TABLE::kMaxNodes;
  }
  return static_cast<int32_t>(steps) + 1;
}

}  // namespace

POWER_TABLE::~POWER_TABLE() { Clear(); }

void POWER_TABLE::Clear() {
  delete_tab(Tab_Ma, "Tab_Ma");
  delete_tab(Tab_H, "Tab_H");
  delete_tab(Tab_Val, "Tab_Val");
  NMa = 0;
  NH = 0;
}

double POWER_TABLE::Value(double H, double Ma) {
  Atm.Compute(0.0);
  const double rho0 = Atm.rho;
  Atm.Compute(H);
  const double sigma = Atm.rho / rho0;
  const double V = std::max(kMinSpeed_m_s, Atm.a * Ma);

  double thrust = 0.0;
  switch (iType) {
    case ENGINE_TURBO_PROP:
      thrust = kWattsPerKw * dPmax * std::pow(sigma, dN) * kPropEfficiency / V;
      break;
    case ENGINE_PISTON_PROP:
      // Power falls linearly with density to nothing at sigma = f.
      thrust = dF < 1.0 ? kWattsPerKw * dPmax * (sigma - dF) / (1.0 - dF) * kPropEfficiency / V
                        : 0.0;
      break;
    case ENGINE_TURBO_FAN: {
      const double lapse = interp_1d(kFanBpr, kFanLapse, 3, dBPR, 1, 1);
      thrust = dTmax * std::pow(sigma, dN) * (1.0 - lapse * Ma);
      break;
    }
    default:
      thrust = dTmax * std::pow(sigma, dN) * (1.0 - kJetMa1 * Ma + kJetMa2 * Ma * Ma);
      break;
  }
  // Above the altitude or speed where the model's power or thrust runs out
  // the engine gives nothing rather than a negative maximum thrust.
  return thrust > 0.0 ? thrust : 0.0;
}

void POWER_TABLE::Build(double H_min, double H_max, double H_step, double Ma_min, double Ma_max,
                        double Ma_step, int32_t type, double T_max, double P_max, double BPR,
                        double f, double n) {
  Clear();
  const double h = std::isfinite(H_step) ? std::max(H_step, kMinHStep_m) : kMinHStep_m;
  const double m = std::isfinite(Ma_step) ? std::max(Ma_step, kMinMaStep) : kMinMaStep;
  NH = node_count(H_min, H_max, h, "altitude");
  NMa = node_count(Ma_min, Ma_max, m, "Mach");
  dHStep = h;
  dMaStep = m;
  iType = type;
  dTmax = T_max;
  dPmax = P_max;
  dBPR = BPR;
  dF = f;
  dN = n;

  Tab_Ma = new double[NMa];
  Tab_H = new double[NH];
  Tab_Val = new double[static_cast<std::size_t>(NH) * NMa];
  for (int32_t j = 0; j < NMa; ++j) Tab_Ma[j] = Ma_min + j * m;
  for (int32_t i = 0; i < NH; ++i) Tab_H[i] = H_min + i * h;
  for (int32_t i = 0; i < NH; ++i) {
    for (int32_t j = 0; j < NMa; ++j) Tab_Val[i * NMa + j] = Value(Tab_H[i], Tab_Ma[j]);
  }
}

void POWER_TABLE::ToTable(THRUST_DATA& table) const {
  if (!Tab_Ma || !Tab_H || !Tab_Val) return;
  table.SetTable(NMa, NH, Tab_Ma, Tab_H, Tab_Val);
}
