/*
 * Implements a stability augmentation channel that feeds one entry of the model's state vector
 * back into a surface command, and a limiter for the augmented command. Init picks the
 * coefficients, switches the channel off and reserves one state slot for the lag types by
 * advancing the caller's running counter. Derivatives then gives the integrator that slot's rate,
 * and Output reads the integrated value back into u.
 */
#include "simulation/control_channels.h"

#include <cmath>

#include "foundation/scalar_helpers.h"
#include "foundation/units.h"

using units::kRadToDeg;

namespace {


}  // namespace

SAS_CHANNEL::~SAS_CHANNEL() { delete[] Index; }

void SAS_CHANNEL::Init(int type, int base, int& running, int fed, double gain,
                       double time_constant) {
  Type = (type == LAG || type == PROPORTIONAL_LAG) ? type : PROPORTIONAL;
  K = gain;
  T = time_constant;
  Fed = fed;
  if (Type == PROPORTIONAL) {
    c1 = K;
    c2 = 0.0;
    NStates = 0;
  } else {
    // A time constant of 0 or less zeroes both coefficients, so the lag state keeps its value.
    c1 = T > 0.0 ? -1.0 / T : 0.0;
    c2 = T > 0.0 ? K / T : 0.0;
    NStates = 1;
    // The index array is allocated only on the first Init and reused on later ones.
    if (!Index) Index = new int32_t[1]();
    Index[0] = base + running;
    running += 1;
  }
  On = 0;
}

void SAS_CHANNEL::Reset(double* state) {
  if (HasState()) state[Index[0]] = 0.0;
}

void SAS_CHANNEL::Derivatives(double* derivatives, const double* state) const {
  if (!HasState()) return;
  const int i = Index[0];
  if (!On) {
    derivatives[i] = 0.0;
    return;
  }
  double rate = c2 * state[Fed] + c1 * state[i];
  if (std::fabs(rate) < kTinyRate) rate = 0.0;
  derivatives[i] = rate;
}

void SAS_CHANNEL::Output(double& u, const double* state) const {
  if (!On) return;
  const double y = state[Fed];
  // Without a time constant the lag has already reached K y.
  const double lag = HasState() ? (T > 0.0 ? state[Index[0]] : K * y) : 0.0;
  switch (Type) {
    case LAG:
      u += lag;
      break;
    case PROPORTIONAL_LAG:
      u += K * y + lag;
      break;
    default:
      u += K * y;
      break;
  }
}

double sas_authority_limit(double u, double delta_deg, double gearing_gain, double range_pct) {
  const double a = std::fabs(gearing_gain);
  const double increment_limit = a * range_pct / 100.0;
  // Example: A = 20 deg and range 10 percent allow at most 2 deg of increment, so a command 5 deg
  // above delta ends at delta + 2 deg.
  const double increment = clamp_d(-increment_limit, increment_limit, kRadToDeg * u - delta_deg);
  double limited = (delta_deg + increment) / kRadToDeg;
  const double overall = a * range_pct / kRadToDeg;
  return clamp_d(-overall, overall, limited);
}
