/*
 * Runs the engine set. Init sizes the per-engine arrays from the aircraft's engine count and
 * copies each engine's position, incidence, spool inertias, maximum spool speeds and time
 * constants. It binds the thrust characteristic and, with status 1, inverts the trim thrust into
 * throttles. Each Step then takes the throttles and flight condition from the input, lags both
 * spools towards their targets, scales the table thrust by the second spool's relative speed and
 * copies the engine records to the output. NEng and the arrays are set together in Init, so Step
 * with engines needs Init first.
 */
#include "simulation/power.h"

#include <cmath>
#include <cstdio>

#include "foundation/scalar_helpers.h"

POWER::~POWER() { Release(); }

void POWER::Allocate(int n) {
  // Releases any earlier arrays first, so a repeated Init replaces them instead of adding a second
  // set.
  Release();
  // At least one element, so every array exists even for an n of 0 or below; the () zero-fills
  // them.
  const int size = n > 0 ? n : 1;
  Engine = new ENGINE_STATE[size]();
  dThrottle = new double[size]();
  dOm1max = new double[size]();
  dOm2max = new double[size]();
  dT1 = new double[size]();
  dT2 = new double[size]();
}

void POWER::Release() {
  delete_tab(Engine, "Engine");
  delete_tab(dThrottle, "dThrottle");
  delete_tab(dOm1max, "dOm1max");
  delete_tab(dOm2max, "dOm2max");
  delete_tab(dT1, "dT1");
  delete_tab(dT2, "dT2");
}

void POWER::TakeFlightCondition(const POWER_INPUT& input) {
  dFlight[FV_POWER_MACH] = input.dMach;
  dFlight[FV_POWER_TAS] = input.dTAS;
  dFlight[FV_POWER_RHO] = input.dDensity;
  dFlight[FV_POWER_ALT] = input.dAltitude;
}

int32_t POWER::Init(POWER_INPUT& input, POWER_OUTPUT& output) {
  Airplane = input.pAirplane;
  // Without an aircraft the status is 0, NEng becomes 0 and Step loops over no engine.
  iStatus = Airplane ? Airplane->Status : 0;
  if (iStatus != 0) {
    const int n = Airplane->NEng;
    if (n < 1 || n > kMaxEngines || !Airplane->Engines) {
      fprintf(stderr, "Wrong number of engines (should be 1-%d): %d \n", kMaxEngines, n);
      return -1;
    }
    NEng = n;
    Allocate(n);
    for (int i = 0; i < n; ++i) {
      const ENGINE_DATA& d = Airplane->Engines[i];
      ENGINE_STATE& e = Engine[i];
      e.x = d.x;
      e.y = d.y;
      e.z = d.z;
      e.alfa = d.alfa;
      e.beta = d.beta;
      e.dIx1 = d.Ix1;
      e.dIx2 = d.Ix2;
      dOm1max[i] = d.Om1max;
      dOm2max[i] = d.Om2max;
      dT1[i] = d.T1max;
      dT2[i] = d.T2max;
    }
    Thrust = Airplane->Thrust;
    TakeFlightCondition(input);
    output.iStatus = iStatus;
    if (iStatus == 1) {
      // The throttles also go back into the input because Step copies input.dThrottle into
      // dThrottle (NaN aside); without this, the Step below would replace the trimmed throttles.
      SetThrust(input.dTrimThrust);
      for (int i = 0; i < n; ++i) input.dThrottle[i] = output.dThrottle[i] = dThrottle[i];
    }
  } else {
    NEng = 0;
  }
  // Runs even for status 0, where only the count, status and total are written; Step's status is
  // not passed on, and Init returns 0.
  Step(input, output);
  return 0;
}

int32_t POWER::Step(POWER_INPUT& input, POWER_OUTPUT& output) {
  // A NaN throttle keeps the engine's previous setting.
  for (int i = 0; i < NEng; ++i) dThrottle[i] = nan_guard(dThrottle[i], input.dThrottle[i]);
  TakeFlightCondition(input);
  Spool(input.dStep);
  WriteOutput(output);
  return iStatus;
}

void POWER::WriteOutput(POWER_OUTPUT& output) const {
  for (int i = 0; i < NEng; ++i) output.Engine[i] = Engine[i];
  output.iNEng = NEng;
  output.iStatus = iStatus;
  // The sum of the engines' table thrusts, taken before any spool scaling.
  output.dThrustFull = dFlight[FV_POWER_TOTAL];
}

int POWER::Degree() const {
  const int k = Thrust ? Thrust->iDegree : 1;
  return k < 1 ? 1 : k;
}

double thrust_table_value(THRUST_DATA* t, const double* flight) {
  if (!t) return 0.0;
  const int px = t->ParX, py = t->ParY;
  // Variable indices outside the five give 0 instead of reading outside flight.
  if (px < 0 || px >= POWER::kFlightVars || py < 0 || py >= POWER::kFlightVars) return 0.0;
  return t->Value(flight[px], flight[py]);
}

double POWER::TableThrust() const { return thrust_table_value(Thrust, dFlight); }

namespace {

// One first-order lag step of a spool towards its target.
double lag(double omega, double target, double time_constant, double dt) {
  if (dt == 0.0) return target;
  // Backward-Euler step of omega' = (target - omega) / T, stable for any dt. For example, omega 0,
  // target 100, T 1 s and dt 0.02 s give 2 / 1.02 = 1.96; with T 0 it reaches the target at once.
  const double next = (dt * target + time_constant * omega) / (dt + time_constant);
  return std::fabs(next - target) < POWER::kSnap_rad_s ? target : next;
}

}  // namespace

void POWER::Spool(double dt) {
  const int k = Degree();
  dFlight[FV_POWER_TOTAL] = 0.0;
  // A characteristic without the running total among its variables gives
  // every engine the same table thrust: looked up once.
  const bool same_for_all =
      Thrust && Thrust->ParX != FV_POWER_TOTAL && Thrust->ParY != FV_POWER_TOTAL;
  const double shared_table = same_for_all && NEng > 0 ? TableThrust() : 0.0;
  for (int i = 0; i < NEng; ++i) {
    ENGINE_STATE& e = Engine[i];
    // x^1 is x: the power is only taken for a higher degree.
    double r = k == 1 ? dThrottle[i] : std::pow(dThrottle[i], k);
    e.dOm1 = lag(e.dOm1, dOm1max[i] * r, dT1[i], dt);
    e.dOm2 = lag(e.dOm2, dOm2max[i] * r, dT2[i], dt);
    // Thrust follows the second spool, not the throttle: dOm2 of 50 out of 100 rad/s gives r 0.5,
    // half the table thrust. With no positive maximum, throttle^k is used itself.
    if (dOm2max[i] > 0.0) r = e.dOm2 / dOm2max[i];
    // When the characteristic reads the running total, each engine's lookup sees the sum over the
    // engines before it, so engine order changes the result.
    const double table = same_for_all ? shared_table : TableThrust();
    dFlight[FV_POWER_TOTAL] += table;
    e.dThrust = r * table;
  }
}

void POWER::SetThrust(double total) {
  if (NEng < 1) return;
  const int k = Degree();
  for (int i = 0; i < NEng; ++i) {
    ENGINE_STATE& e = Engine[i];
    e.dThrust = total / NEng;
    const double table = TableThrust();
    // A characteristic without thrust here, or a negative request, leaves
    // the engine idle instead of dividing by zero or rooting a negative.
    const double c = (table > 0.0 && e.dThrust > 0.0) ? e.dThrust / table : 0.0;
    e.dOm1 = dOm1max[i] * c;
    e.dOm2 = dOm2max[i] * c;
    // Inverts Spool's chain. A total of 20000 N over 2 engines with a table of 20000 N gives c
    // 0.5, and with k 2 a throttle of 0.707. Its square drives spool 2 to half its maximum, so r
    // is 0.5 and each engine gives 10000 N.
    dThrottle[i] = std::pow(c, 1.0 / k);
  }
}

double POWER::TotalThrust() const {
  double total = 0.0;
  for (int i = 0; i < NEng; ++i) total += Engine[i].dThrust;
  return total;
}

void POWER::SetEqualThrust(double total) {
  if (NEng < 1) return;
  // The next Spool recomputes each dThrust from the spools, so this value lasts only until then.
  for (int i = 0; i < NEng; ++i) Engine[i].dThrust = total / NEng;
}
