// The model's control channels: creation, reset, switching and the control
// laws evaluated with every right-hand side.
//
// The laws keep the pass's base deflection apart from what they command:
// CONTROLS holds the pilot's deflections, recomputed once per pass, and the
// laws never write them; each evaluation forms its command from that base
// (or from the regulator's law at the evaluated state) and adds the pilot
// and augmentation terms once, into dCommand. So the effective gain of a
// channel does not depend on how many evaluations a pass makes. Channels
// switch only at the reset and at the start of a substep, never inside an
// evaluation.
#include <cmath>
#include <cstdio>

#include "aircraft_data/tarn_data.h"
#include "foundation/units.h"
#include "simulation/acf.h"
#include "simulation/acf_buffer.h"
#include "simulation/actuator.h"
#include "simulation/control_channels.h"
#include "simulation/controls.h"
#include "simulation/lqr_control.h"
#include "simulation/pilot_model.h"
#include "simulation/state.h"
#include "simulation/symul.h"

using units::kRadToDeg;

namespace {

const int kPilotSwitch[SYMUL::AXIS_COUNT] = {LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R};
const int kSasSwitch[SYMUL::AXIS_COUNT] = {LOOP_SAS_E, LOOP_SAS_A, LOOP_SAS_R};
const int kActuatorSwitch[SYMUL::AXIS_COUNT] = {LOOP_ACT_E, LOOP_ACT_A, LOOP_ACT_R};
// Held variables of the pilot channels: theta, phi, v.
const int kPilotHeld[SYMUL::AXIS_COUNT] = {STATE::THETA, STATE::PHI, STATE::V};
// Augmentation types and fed-back rates: q, p, r.
const int kSasType[SYMUL::AXIS_COUNT] = {SAS_CHANNEL::PROPORTIONAL, SAS_CHANNEL::LAG,
                                         SAS_CHANNEL::PROPORTIONAL_LAG};
const int kSasFed[SYMUL::AXIS_COUNT] = {STATE::Q, STATE::P, STATE::R};

double* deflection(CONTROLS& c, int axis) {
  return axis == SYMUL::AXIS_ELEVATOR ? &c.dElevator
                                      : (axis == SYMUL::AXIS_AILERON ? &c.dAileron : &c.dRudder);
}

}  // namespace

void SYMUL::CreateChannels() {
  for (int32_t& e : iChannelExists) e = 1;
  FCS_PARAMS fcs;
  if (Buffer && Buffer->pAirplane) fcs = Buffer->pAirplane->FCS;
  const ACTUATOR_PARAMS& act = fcs.Actuator;
  const SAS_PARAMS& sas = fcs.SAS;
  const double act_gain[AXIS_COUNT] = {act.K_e, act.K_a, act.K_r};
  const double act_tau[AXIS_COUNT] = {act.Tau_e, act.Tau_a, act.Tau_r};
  const double sas_gain[AXIS_COUNT] = {sas.K_q, sas.K_p, sas.K_r};
  const double sas_tau[AXIS_COUNT] = {sas.Tau_q, sas.Tau_p, sas.Tau_r};
  const double sas_range[AXIS_COUNT] = {sas.Range_E, sas.Range_A, sas.Range_R};
  const PILOT_MODEL_AXIS* pilot[AXIS_COUNT] = {&fcs.Pilot.Pitch, &fcs.Pilot.Roll, &fcs.Pilot.Yaw};

  int running = 0;
  for (int a = 0; a < AXIS_COUNT; ++a) {
    Actuator[a] = new ACTUATOR();
    Actuator[a]->Init(kRigidStates, running, act_gain[a], act_tau[a]);
  }
  for (int a = 0; a < AXIS_COUNT; ++a) {
    Sas[a] = new SAS_CHANNEL();
    Sas[a]->Init(kSasType[a], kRigidStates, running, kSasFed[a], sas_gain[a], sas_tau[a]);
    dSasRange[a] = sas_range[a];
  }
  for (int a = 0; a < AXIS_COUNT; ++a) {
    const PILOT_MODEL_AXIS& p = *pilot[a];
    PilotPar[a] = new PILOT_PAR();
    PilotPar[a]->Set(p.K_2, p.Tau_1, p.Tau_2, p.Tau_3, p.TD, p.Omega, p.Zeta, p.W);
    Pilot[a] = new PILOT_MODEL();
    Pilot[a]->Init(kRigidStates, running, kPilotHeld[a], *PilotPar[a]);
  }
  State->AddStates(running);
  for (int a = 0; a < AXIS_COUNT; ++a) dCommand[a] = 0.0;
}

void SYMUL::DeleteChannels() {
  static const char* const pilot_par[AXIS_COUNT] = {"Pilot_e parameters", "Pilot_a parameters",
                                                    "Pilot_r parameters"};
  static const char* const pilot[AXIS_COUNT] = {"Pilot_e", "Pilot_a", "Pilot_r"};
  static const char* const sas[AXIS_COUNT] = {"SAS_e", "SAS_a", "SAS_r"};
  static const char* const actuator[AXIS_COUNT] = {"Actuator_e", "Actuator_a", "Actuator_r"};
  for (int a = 0; a < AXIS_COUNT; ++a) {
    MEMFUN::Delete(PilotPar[a], pilot_par[a]);
    MEMFUN::Delete(Pilot[a], pilot[a]);
    MEMFUN::Delete(Sas[a], sas[a]);
    MEMFUN::Delete(Actuator[a], actuator[a]);
  }
}

void SYMUL::ResetChannels() {
  double* s = State->state;
  State->Unpack(s);
  for (int a = 0; a < AXIS_COUNT; ++a) {
    Pilot[a]->SetReference(s, State->Phi, State->Theta, State->Psi);
    Pilot[a]->On = Buffer->iLoop[kPilotSwitch[a]] == 1 ? 1 : 0;
  }
  for (int a = 0; a < AXIS_COUNT; ++a) {
    Sas[a]->Reset(s);
    Sas[a]->On = Buffer->iLoop[kSasSwitch[a]] == 1 ? 1 : 0;
  }
  for (int a = 0; a < AXIS_COUNT; ++a) {
    const double delta = *deflection(*Ctrl, a);
    Actuator[a]->Reset(s, delta, delta);
    Actuator[a]->On = Buffer->iLoop[kActuatorSwitch[a]] == 1 ? 1 : 0;
  }
  // The command at the reset state, for the output before the first pass.
  for (int a = 0; a < AXIS_COUNT; ++a)
    dCommand[a] = kRadToDeg * AxisCommand(a, *deflection(*Ctrl, a), s);
}

void SYMUL::SwitchChannels() {
  double* s = State->state;
  for (int a = 0; a < AXIS_COUNT; ++a) {
    const int on = Buffer->iLoop[kPilotSwitch[a]] == 1 ? 1 : 0;
    if (!Pilot[a]->On && on) {
      State->Unpack(s);
      Pilot[a]->SetReference(s, State->Phi, State->Theta, State->Psi);
    }
    Pilot[a]->On = on;
  }
  for (int a = 0; a < AXIS_COUNT; ++a) {
    const int on = Buffer->iLoop[kSasSwitch[a]] == 1 ? 1 : 0;
    if (!Sas[a]->On && on) Sas[a]->Reset(s);
    Sas[a]->On = on;
  }
  for (int a = 0; a < AXIS_COUNT; ++a) {
    if (!Actuator[a]->On) {
      const double delta = *deflection(*Ctrl, a);
      Actuator[a]->Reset(s, delta, delta);
    }
    Actuator[a]->On = 1;
  }
}

void SYMUL::LqrReferenceDeflections() {
  for (int a = 0; a < AXIS_COUNT; ++a) dLqrRefDeflection[a] = *deflection(*Ctrl, a);
}

// Inline: the control laws call it for every axis of every evaluation.
inline double SYMUL::AxisCommand(int axis, double base_deg, const double* s) const {
  double u = base_deg / kRadToDeg;
  Pilot[axis]->Output(u, s);
  if (Sas[axis]->On) {
    Sas[axis]->Output(u, s);
    const CTRL_DEVICE* device[AXIS_COUNT] = {Ctrl->Elevator, Ctrl->Ailerons, Ctrl->Rudder};
    const double gain = device[axis] ? device[axis]->dA : 0.0;
    u = sas_authority_limit(u, base_deg, gain, dSasRange[axis]);
  }
  return u;
}

bool SYMUL::LawsUseAttitude() const {
  for (int a = 0; a < AXIS_COUNT; ++a)
    if (Pilot[a] && Pilot[a]->On) return true;
  return Buffer->iLoop[LOOP_LQR] && iLqrReady && Lqr;
}

namespace {

// One past the largest of the n state indices, or end when that is larger.
int states_end(int end, const int32_t* index, int n) {
  for (int k = 0; k < n; ++k)
    if (index[k] + 1 > end) end = index[k] + 1;
  return end;
}

}  // namespace

int SYMUL::MovingStates() const {
  int end = kRigidStates;
  for (int a = 0; a < AXIS_COUNT; ++a) {
    if (Actuator[a] && Actuator[a]->On) end = states_end(end, Actuator[a]->Index, Actuator[a]->NStates);
    if (Sas[a] && Sas[a]->On) end = states_end(end, Sas[a]->Index, Sas[a]->NStates);
    if (Pilot[a] && Pilot[a]->On) end = states_end(end, Pilot[a]->Index, Pilot[a]->NOwn);
  }
  return end < State->NStates ? end : State->NStates;
}

// s is unpacked into the state (STATE::Unpack) by the caller.
void SYMUL::ControlLaws(double* d, const double* s, double t) {
  ACF_BUFFER& b = *Buffer;
  // Regulator reference: the trimmed state, once the loop is closed.
  if (iTrimMode == TRIM_DONE && b.iLoop[LOOP_LQR] && !iLqrRefSet && iLqrReady && Lqr) {
    Lqr->InitialState(TrimState, dTrimTheta, dTrimPhi);
    LqrReferenceDeflections();
    iLqrRefSet = 1;
  }

  double base[AXIS_COUNT];
  for (int a = 0; a < AXIS_COUNT; ++a) base[a] = *deflection(*Ctrl, a);
  if (b.iLoop[LOOP_LQR] && iLqrRefSet && iLqrReady && Lqr) {
    // The gain table is laid out over the altitudes the analyses are asked
    // for: heights above their terrain plane, which lies
    // ACF::kTerrainPlaneHeight_m above the ellipsoid.
    const double h = State->Altitude - ACF::kTerrainPlaneHeight_m;
    const double speed = std::sqrt(s[STATE::U] * s[STATE::U] + s[STATE::V] * s[STATE::V] +
                                   s[STATE::W] * s[STATE::W]);
    const int32_t r = Lqr->Control(base[AXIS_ELEVATOR], base[AXIS_AILERON], base[AXIS_RUDDER], h,
                                   speed, s, State->Theta, State->Phi);
    b.iLqrLaw = r + 1;
    // The law gives deviations from the reference state; the surfaces hold
    // the reference's deflections when the state is the reference.
    if (r >= 0)
      for (int a = 0; a < AXIS_COUNT; ++a) base[a] += dLqrRefDeflection[a];
    if (r + 1 <= 0 && iLqrReportStep != State->StepCount) {
      iLqrReportStep = State->StepCount;
      std::printf(" lqr state %d\n", r);
      std::printf(" H %f V %f \n", h, speed);
    }
  }

  const double attitude[3] = {State->Phi, State->Theta, State->Psi};
  for (int a = 0; a < AXIS_COUNT; ++a) Pilot[a]->Derivatives(d, s, t, attitude);
  for (int a = 0; a < AXIS_COUNT; ++a) Sas[a]->Derivatives(d, s);
  double u[AXIS_COUNT];
  for (int a = 0; a < AXIS_COUNT; ++a) {
    u[a] = AxisCommand(a, base[a], s);
    Actuator[a]->Derivatives(d, s, u[a]);
  }
  for (int a = 0; a < AXIS_COUNT; ++a) dCommand[a] = kRadToDeg * u[a];
}
