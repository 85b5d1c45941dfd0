// The engine set of the executive (POWER). Once per frame it takes each
// engine's throttle (0..1) and the flight condition from POWER_INPUT, runs
// the engine's two spools through first-order lags towards
// Om_max * throttle^k (k the thrust characteristic's degree), and gives each
// engine the thrust [N] of the aircraft's thrust characteristic (THRUST_DATA,
// looked up at the flight-condition vector: 0 Mach, 1 true airspeed [m/s],
// 2 density [kg/m^3], 3 altitude [m], 4 running total thrust [N]) times the
// relative speed of its second spool. Results go to POWER_OUTPUT as one
// ENGINE_STATE per engine.
//
// Created, initialised and stepped by the executive (ACF); the trim's total
// thrust comes in through Init, which inverts the characteristic into a
// throttle per engine.
#pragma once

#include <cstdint>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf.h"
#include "simulation/power_records.h"

// Table thrust [N] of the characteristic t at the flight-condition vector
// flight (POWER's five variables); 0 without a usable characteristic.
double thrust_table_value(THRUST_DATA* t, const double* flight);

class POWER : public ACF_ENGINES {
 public:
  static constexpr int kFlightVars = 5;
  enum { FV_POWER_MACH = 0, FV_POWER_TAS, FV_POWER_RHO, FV_POWER_ALT, FV_POWER_TOTAL };
  // Spool speeds closer than this to their target [rad/s] snap onto it.
  static constexpr double kSnap_rad_s = 0.001;

  int32_t NEng = 0;
  double* dThrottle = nullptr;  // per engine, 0..1
  double* dOm1max = nullptr;    // [rad/s]
  double* dOm2max = nullptr;
  double* dT1 = nullptr;        // spool time constants [s]
  double* dT2 = nullptr;
  THRUST_DATA* Thrust = nullptr;     // the aircraft's characteristic (not owned)
  ENGINE_STATE* Engine = nullptr;    // NEng records
  AIRPLANE_DATA* Airplane = nullptr; // not owned
  double dFlight[kFlightVars] = {};  // flight-condition vector
  int32_t iStatus = 0;               // power-unit status, 0 no propulsion

  POWER() = default;
  ~POWER() override;
  POWER(const POWER&) = delete;
  POWER& operator=(const POWER&) = delete;

  // Binds the aircraft's engines and characteristic; with status 1 inverts
  // the trim thrust into the throttles (written into input and output);
  // then one Step. 0, or -1 for an engine count outside 1..kMaxEngines.
  int32_t Init(POWER_INPUT& input, POWER_OUTPUT& output) override;
  // Throttles and flight condition from the input, Spool over its step,
  // results into the output. Returns the status.
  int32_t Step(POWER_INPUT& input, POWER_OUTPUT& output) override;

  // Spool lags over dt [s] (dt 0: the spools jump to their targets) and the
  // thrust of every engine; dFlight[FV_POWER_TOTAL] ends as the sum of the
  // table thrusts.
  void Spool(double dt);
  // Every engine's thrust := total / NEng, spools and throttles set so that
  // Spool reproduces it.
  void SetThrust(double total);
  // Sum of the engines' thrusts [N].
  double TotalThrust() const;
  // Every engine's thrust := total / NEng (spools untouched).
  void SetEqualThrust(double total);
  // Table thrust [N] at the current flight-condition vector (0 without a
  // usable characteristic).
  double TableThrust() const;
  // Degree of thrust fraction versus rate fraction; below 1 counts as 1.
  int Degree() const;

 private:
  void Allocate(int n);
  void Release();
  void WriteOutput(POWER_OUTPUT& output) const;
  void TakeFlightCondition(const POWER_INPUT& input);
};
