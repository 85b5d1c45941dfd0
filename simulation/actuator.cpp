/*
 * Models one surface as a first-order lag stored in the shared state vector. Init claims a slot
 * and derives a and b from the gain and time constant. Reset seeds the slot, Derivatives gives the
 * integrator its rate, and Output reads the deflection back in degrees. While On is 0, the state
 * does not move and Output leaves the caller's value as it is.
 */
#include "simulation/actuator.h"

#include <cmath>

#include "foundation/scalar_helpers.h"
#include "foundation/units.h"

using units::kRadToDeg;

ACTUATOR::~ACTUATOR() { delete[] Index; }

void ACTUATOR::Init(int base, int& running, double gain, double time_constant) {
  // The index is allocated once, and a repeated Init reuses it.
  if (!Index) Index = new int32_t[1]();
  // For example, base 12 and running 3 give slot 15, and the next actuator gets 16.
  Index[0] = base + running;
  running += 1;
  K = gain;
  T = time_constant;
  // A time constant of 0 (or less) makes the surface follow its command
  // without lag instead of dividing by zero.
  a = T > 0.0 ? -1.0 / T : 0.0;
  b = T > 0.0 ? K / T : 0.0;
  On = 0;
}

void ACTUATOR::Reset(double* state, double delta0_deg, double command_deg) {
  state[Index[0]] = delta0_deg / kRadToDeg;
  dCommand = command_deg / kRadToDeg;
}

void ACTUATOR::Derivatives(double* derivatives, const double* state, double command) {
  const int i = Index[0];
  if (!On) {
    derivatives[i] = 0.0;
    return;
  }
  dCommand = command;
  double rate = a * state[i] + b * command;
  if (std::fabs(rate) < kTinyRate) rate = 0.0;
  derivatives[i] = rate;
}

void ACTUATOR::Output(double& delta_deg, const double* state, double lower, double upper,
                      int clamp) const {
  if (!On) return;
  // Without a time constant, a and b are 0 and the state never moves. The deflection is then K
  // times the last command: K 1 and 0.1 rad give about 5.73 deg.
  double delta = T > 0.0 ? kRadToDeg * state[Index[0]] : kRadToDeg * K * dCommand;
  if (clamp) delta = clamp_d(lower, upper, delta);
  delta_deg = delta;
}
