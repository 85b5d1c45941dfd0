// The pilot's controls of a pass: the keyboard and pad into one control
// code, the controls into the simulation input, and the positions back into
// the control window and the simulation tab.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Line_Dial.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include "app/config_transfer.h"
#include "app/control_sync.h"
#include "foundation/gui/button_latch.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "panels/control_input.h"
#include "panels/control_window.h"
#include "panels/environment_window.h"
#include "panels/setup_window.h"
#include "panels/simulation_group.h"
#include "simulation/acf_buffer.h"
#include "simulation/power_records.h"

int TARN_MAIN::PollKeyboard() {
  const SymulGroup& tab = *pMainWindow->symul_group;
  if (!tab.visible()) return 0;
  // The keys and the pad fly the aircraft only while the flight runs (Run
  // commanded and flying): before it, paused or after it they move nothing.
  if (!FlightRuns()) return 0;
  // The pad's "reset controls" is an action: a quick click counts. The
  // stick and pedal buttons act for as long as they are held.
  int pad[kPadButtons];
  for (int i = 0; i < kPadButtons; ++i) pad[i] = tab.btnPad[i]->value();
  pad[PAD_RESET] = button_latch::pressed(tab.btnPad[PAD_RESET]) ? 1 : 0;
  return keyboard_control_code(pad, !KeysTypedIntoADialog());
}

bool TARN_MAIN::KeysTypedIntoADialog() const {
  Fl_Widget* focus = Fl::focus();
  if (!focus || !focus->visible_r()) return false;
  // Text fields: inputs (value inputs and spinners hold one) and editors.
  if (!dynamic_cast<Fl_Input_*>(focus) && !dynamic_cast<Fl_Text_Editor*>(focus)) return false;
  Fl_Window* window = focus->top_window();
  if (!window || !window->shown()) return false;
  if (window == pMainWindow->main_window) return false;
  for (const Fl_Window* flying : {pSetupWindow ? pSetupWindow->window : nullptr,
                                  pEnvWindow ? pEnvWindow->window : nullptr,
                                  pControlWindow ? pControlWindow->window : nullptr}) {
    if (window == flying) return false;
  }
  return true;
}

bool TARN_MAIN::FlightRuns() const {
  return pAcfInput->uPhase == PHASE_FLY && pAcfOutput->iPhase == PHASE_FLY && pAcfOutput->iStatus >= 0;
}

void TARN_MAIN::ControlsToInput() {
  ControlWindow& cw = *pControlWindow;
  CONTROL_INPUT& ci = *pCtrlInput;
  ACF_INPUT& in = *pAcfInput;
  SymulGroup& tab = *pMainWindow->symul_group;
  const bool flying = in.uPhase == PHASE_FLY;
  const double dt = dTimeStep;

  // A ground start ("Ground Start", or a start low and slow enough for the
  // executive to put the aircraft on its wheels) stands on its wheels: gear
  // down and brakes set while the start is made (the user may release them
  // once the flight runs).
  const bool ground_start = pConfig->GroundFlag || pAcfBuffer->Start.iAirborne == 0;
  if (in.uPhase == PHASE_INITIALIZE && ground_start) {
    cw.btnGear->value(1);
    cw.sldBrake->value(CONTROL_INPUT::kBrakeLimit);
  }

  // 1: the control window is the source of its levers unless a joystick is
  // read in flight; then the window shows the joystick's.
  if (iCtrlState < 0 || !flying) {
    ci.iFlaps = radio_get_index(cw.grpFlaps);
    ci.iAirBrake = cw.btnAirBrake->value();
    ci.iGear = cw.btnGear->value();
    ci.dBrake = cw.sldBrake->value();
  } else {
    radio_set_index(cw.grpFlaps, ci.iFlaps);
    cw.btnAirBrake->value(ci.iAirBrake);
    cw.btnGear->value(ci.iGear);
    cw.sldBrake->value(ci.dBrake);
  }

  // 2-3: levers toward their targets.
  ci.dFlapsSmooth = smooth_lever(ci.dFlapsSmooth, ci.iFlaps * 0.5, dt, flying);
  ci.dAirBrakeSmooth = smooth_lever(ci.dAirBrakeSmooth, ci.iAirBrake, dt, flying);
  ci.dGearSmooth = smooth_lever(ci.dGearSmooth, ci.iGear, dt, flying);

  // 4: a flight starts from the trimmed controls. The trims hold them with
  // the stick and pedals centred, so that centring the controls (keypad 5)
  // keeps the aircraft in trim.
  if (pAcfOutput->iPhase == PHASE_INITIALIZE) {
    ci.dThrottle = pPowerOutput->dThrottle[0];
    ci.dTrimPitch = trim_percent(pAcfBuffer->dTrimStickPitch);
    ci.dTrimRoll = trim_percent(pAcfBuffer->dTrimStickRoll);
    ci.dTrimYaw = trim_percent(pAcfBuffer->dTrimPedal);
    ci.CentreControls();
  }

  // 5-6: brakes split by the pedal; the controls into the input.
  const WHEEL_BRAKES brakes = wheel_brakes(ci.dPedal, ci.dBrake);
  in.fStickPitch = static_cast<float>(ci.dStickPitch);
  in.fStickRoll = static_cast<float>(ci.dStickRoll);
  in.fPedal = static_cast<float>(ci.dPedal);
  in.fTrimPitch = static_cast<float>(ci.dTrimPitch / 100.0);
  in.fTrimRoll = static_cast<float>(ci.dTrimRoll / 100.0);
  in.fTrimYaw = static_cast<float>(ci.dTrimYaw / 100.0);
  in.fAirBrake = static_cast<float>(ci.dAirBrakeSmooth);
  in.fGear = static_cast<float>(ci.dGearSmooth);
  in.fBrakeLeft = static_cast<float>(brakes.left);
  in.fBrakeRight = static_cast<float>(brakes.right);
  in.fFlaps = static_cast<float>(ci.dFlapsSmooth);

  // 7: switches; the loop switches, the gyro effect and the gravity model
  // are kept in the configuration too.
  loop_switches_to_config(tab, *pConfig);
  in.iLoop[LOOP_LQR] = tab.btnLqrOn->value();
  in.iGyroOn = pConfig->GyroOn = pMainWindow->mi_gyro->value() ? 1 : 0;
  in.iGravityType = pConfig->GravityType = radio_get_index(pEnvWindow->grpGravity);
  in.iLoop[LOOP_PILOT_E] = tab.btnPilot[0]->value();
  in.iLoop[LOOP_PILOT_A] = tab.btnPilot[1]->value();
  in.iLoop[LOOP_PILOT_R] = tab.btnPilot[2]->value();
  in.iLoop[LOOP_SAS_E] = tab.btnSas[0]->value();
  in.iLoop[LOOP_SAS_A] = tab.btnSas[1]->value();
  in.iLoop[LOOP_SAS_R] = tab.btnSas[2]->value();

  // 8: the slider and the control input agree on the throttle.
  const double throttle = reconcile_throttle(tab.sldThrottle->value(), in.fThrottle, ci.dThrottle);
  in.fThrottle = static_cast<float>(throttle);
  tab.sldThrottle->value(static_cast<double>(in.fThrottle) * 100.0);
}

void TARN_MAIN::ControlsToPanels() {
  ControlWindow& cw = *pControlWindow;
  const CONTROL_INPUT& ci = *pCtrlInput;
  const ACF_INPUT& in = *pAcfInput;
  const ACF_OUTPUT& out = *pAcfOutput;
  SymulGroup& tab = *pMainWindow->symul_group;

  cw.outGear->value(in.fGear * 100.0);
  cw.outAirBrake->value(in.fAirBrake * 100.0);
  cw.sldBrakeL->value(in.fBrakeLeft * 100.0);
  cw.sldBrakeR->value(in.fBrakeRight * 100.0);
  cw.dialFlaps->value(flaps_dial(ci.dFlapsSmooth));
  if (cw.outFlaps->value(ci.dFlapsSmooth * 100.0)) cw.window->redraw();
  const int light = gear_light(cw.outGear->value());
  for (Fl_Button* b : cw.btnGearLight) b->value(light);
  cw.sldThrust->value(out.dThrust / 1000.0);
  cw.outElevator->value(out.dElevator);
  cw.outAileron->value(out.dAileron);
  cw.outRudder->value(out.dRudder);
  cw.btnTouchdown->value(out.iOnGround);

  tab.outStickPitch->value(ci.dStickPitch);
  tab.sldStickPitch->value(ci.dStickPitch);
  tab.sldStickRoll->value(ci.dStickRoll);
  tab.sldPedal->value(ci.dPedal);
  tab.sldTrimPitch->value(ci.dTrimPitch);
  tab.sldTrimRoll->value(ci.dTrimRoll);
  tab.sldTrimYaw->value(ci.dTrimYaw / 100.0);  // its scale runs -1..1
  tab.btnLqrState->value(out.iLqrLawState);
  const Fl_Color colour = throttle_colour(tab.sldThrottle->value());
  if (tab.sldThrottle->color() != colour) {
    tab.sldThrottle->color(colour);
    tab.sldThrottle->redraw();
  }
}
