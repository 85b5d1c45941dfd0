// The three flight-control parameter tabs, each beside a picture of the
// system it sets: CtrlParamGroup ("Basic FCS parameters", the gearing law
// of elevator, ailerons and rudder), PilotParamGroup (the pilot model of the
// pitch, roll and yaw channels) and SASParamGroup (stability augmentation
// and actuators). Every value input shows one field of the aircraft data;
// the tabs hold no data: the application copies the data in while a tab is
// hidden, and a shown tab's values reach the data only through "Apply"
// (fcs_transfer.h). Positions are relative to the tab's corner; the builder
// moves the tab to the position it is given. Bounds are the valuators'
// bounds only: a value outside them (a default or a stored value) is shown
// and copied unchanged.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Box;
class Fl_Button;
class Fl_Image;
class Fl_Value_Input;

// The four inputs of one control surface: y = A*x + B, lag time, sine
// correction.
struct CTRL_SURFACE_INPUTS {
  Fl_Group* group = nullptr;
  Fl_Value_Input* a = nullptr;      // "A:"   [deg]
  Fl_Value_Input* b = nullptr;      // "B:"   [deg]
  Fl_Value_Input* delay = nullptr;  // "τ:"   lag time [s]
  Fl_Value_Input* sin_corr = nullptr;  // "S:" sine correction [-]
};

class CtrlParamGroup : public Fl_Group {
 public:
  CtrlParamGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~CtrlParamGroup() override;

  // ---- widgets, in creation order
  Fl_Box* title = nullptr;           // "Basic FCS parameters"
  Fl_Box* picture = nullptr;         // "TARN_schemat.gif"
  Fl_Group* params_group = nullptr;
  CTRL_SURFACE_INPUTS elevator;      // "Elevator parameters"
  CTRL_SURFACE_INPUTS ailerons;      // "Ailerons parameters"
  CTRL_SURFACE_INPUTS rudder;        // "Rudder parameters"
  Fl_Group* buttons_group = nullptr;
  Fl_Button* cancel = nullptr;
  Fl_Button* apply = nullptr;
};

// The pilot model inputs of one channel.
struct PILOT_CHANNEL_INPUTS {
  Fl_Group* group = nullptr;       // "Pilot ... control channel"
  Fl_Box* picture = nullptr;
  Fl_Group* motoric = nullptr;     // "Motoric parameters"
  Fl_Value_Input* td = nullptr;    // "Td"  delay time [s]
  Fl_Value_Input* tau1 = nullptr;  // "τ1"  lag time [s]
  Fl_Group* adaptive = nullptr;    // "Adaptive parameters"
  Fl_Value_Input* k2 = nullptr;    // "K2"  gain
  Fl_Value_Input* tau2 = nullptr;  // "τ2"  lag time [s]
  Fl_Value_Input* tau3 = nullptr;  // "τ3"  lead time [s]
  Fl_Group* remnant = nullptr;     // "Remnant parameters"
  Fl_Value_Input* omega = nullptr; // "ω"   frequency [1/s]
  Fl_Value_Input* zeta = nullptr;  // "ζ"   damping
  Fl_Value_Input* w = nullptr;     // "W"   amplitude
};

class PilotParamGroup : public Fl_Group {
 public:
  PilotParamGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~PilotParamGroup() override;

  // ---- widgets, in creation order
  PILOT_CHANNEL_INPUTS pitch;
  PILOT_CHANNEL_INPUTS roll;
  PILOT_CHANNEL_INPUTS yaw;
  Fl_Group* buttons_group = nullptr;
  Fl_Button* cancel = nullptr;
  Fl_Button* apply = nullptr;
};

class SASParamGroup : public Fl_Group {
 public:
  SASParamGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~SASParamGroup() override;

  // ---- widgets, in creation order
  Fl_Box* picture = nullptr;              // "SAS_system.gif"
  Fl_Group* sas_group = nullptr;          // "SAS parameters"
  Fl_Group* pitch_group = nullptr;        // "Pitch SAS parameter"
  Fl_Value_Input* k_q = nullptr;          // "KSq:"
  Fl_Value_Input* range_e = nullptr;      // "Range:"
  Fl_Group* roll_group = nullptr;         // "Roll SAS parameters"
  Fl_Value_Input* k_p = nullptr;          // "KSp:"
  Fl_Value_Input* tau_p = nullptr;        // "TauSp:"
  Fl_Value_Input* range_a = nullptr;      // "Range:"
  Fl_Group* yaw_group = nullptr;          // "Yaw SAS parameters"
  Fl_Value_Input* k_r = nullptr;          // "KSr:"
  Fl_Value_Input* tau_r = nullptr;        // "TauSr:"
  Fl_Value_Input* range_r = nullptr;      // "Range:"
  Fl_Group* buttons_group = nullptr;
  Fl_Button* cancel = nullptr;
  Fl_Button* apply = nullptr;
  Fl_Group* actuator_group = nullptr;     // "Actuator parameters"
  Fl_Group* aileron_group = nullptr;      // "Aileron"
  Fl_Value_Input* act_k_a = nullptr;      // "KAa:"
  Fl_Value_Input* act_tau_a = nullptr;    // "TauAa:"
  Fl_Group* rudder_group = nullptr;       // "Rudder"
  Fl_Value_Input* act_k_r = nullptr;      // "KAr:"
  Fl_Value_Input* act_tau_r = nullptr;    // "TauAr:"
  Fl_Group* elevator_group = nullptr;     // "Elevator"
  Fl_Value_Input* act_k_e = nullptr;      // "KAe:"
  Fl_Value_Input* act_tau_e = nullptr;    // "TauAe:"
};

// The pictures of the tabs (our own drawings, PNG data), each made on its
// first call and kept for the rest of the run.
Fl_Image* ctrl_schema_image();
Fl_Image* pilot_pitch_image();
Fl_Image* pilot_roll_image();
Fl_Image* pilot_yaw_image();
Fl_Image* sas_schema_image();
