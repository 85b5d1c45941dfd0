// The model's control channels: the three surface actuators, on from the
// first substep whatever their switches say.
#include "aircraft_data/tarn_data.h"
#include "simulation/acf_buffer.h"
#include "simulation/actuator.h"
#include "simulation/controls.h"
#include "simulation/state.h"
#include "simulation/symul.h"

namespace {

constexpr double kRadToDeg = 57.29577951308232;
const int kActuatorSwitch[SYMUL::AXIS_COUNT] = {LOOP_ACT_E, LOOP_ACT_A, LOOP_ACT_R};

}  // namespace

void SYMUL::CreateChannels() {
  ACTUATOR_PARAMS p;
  if (Buffer && Buffer->pAirplane) p = Buffer->pAirplane->FCS.Actuator;
  const double gain[AXIS_COUNT] = {p.K_e, p.K_a, p.K_r};
  const double tau[AXIS_COUNT] = {p.Tau_e, p.Tau_a, p.Tau_r};
  int running = 0;
  for (int a = 0; a < AXIS_COUNT; ++a) {
    Actuator[a] = new ACTUATOR();
    Actuator[a]->Init(kRigidStates, running, gain[a], tau[a]);
  }
  State->AddStates(running);
}

void SYMUL::ResetChannels() {
  const double delta[AXIS_COUNT] = {Ctrl->dElevator, Ctrl->dAileron, Ctrl->dRudder};
  for (int a = 0; a < AXIS_COUNT; ++a) {
    Actuator[a]->Reset(State->state, delta[a], delta[a]);
    Actuator[a]->On = Buffer->iLoop[kActuatorSwitch[a]] == 1 ? 1 : 0;
  }
}

void SYMUL::SwitchChannels() {
  const double delta[AXIS_COUNT] = {Ctrl->dElevator, Ctrl->dAileron, Ctrl->dRudder};
  for (int a = 0; a < AXIS_COUNT; ++a) {
    if (!Actuator[a]->On) Actuator[a]->Reset(State->state, delta[a], delta[a]);
    Actuator[a]->On = 1;
  }
}

void SYMUL::ControlLaws(double* d, const double* s) {
  double* delta[AXIS_COUNT] = {&Ctrl->dElevator, &Ctrl->dAileron, &Ctrl->dRudder};
  double u[AXIS_COUNT];
  for (int a = 0; a < AXIS_COUNT; ++a) {
    u[a] = *delta[a] / kRadToDeg;
    Actuator[a]->Derivatives(d, s, u[a]);
  }
  for (int a = 0; a < AXIS_COUNT; ++a)
    if (Buffer->iLoop[kActuatorSwitch[a]] == 1) Actuator[a]->On = 1;
  for (int a = 0; a < AXIS_COUNT; ++a) *delta[a] = kRadToDeg * u[a];
}
