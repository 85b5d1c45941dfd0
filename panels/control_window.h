// ControlWindow: the "Control" window. It shows the control-surface
// deflections [deg], total thrust [kN], the flaps (dial and %), air brake,
// landing gear and wheel brakes [%] during a flight, and offers the flaps
// selector, the air-brake and gear switches, the wheel-brake lever and the
// actuator switches of the three control channels.
//
// It holds no data: the application's control synchronisation reads the
// selectors and writes the displays every pass, and its configuration
// transfer moves the switches on "OK"/"Apply" (store) and "Cancel"
// (restore), which the main loop polls through PollButtons. Callbacks only
// hide the window ("OK", "Cancel"). Created once, never destroyed before
// exit; non-modal, centred under the mouse pointer when built.
#pragma once

#include "panels/command_codes.h"

class Fl_Button;
class Fl_Double_Window;
class Fl_Group;
class Fl_Line_Dial;
class Fl_Value_Output;
class Fl_Value_Slider;

class ControlWindow {
 public:
  // Commands the main loop posts for the held dialog buttons.
  static constexpr int kStoreCommand = CMD_CONTROL_APPLY;  // "OK" or "Apply"
  static constexpr int kRestoreCommand = CMD_CONTROL_CANCEL;  // "Cancel"

  // Builds the window and every widget; the window is not shown.
  ControlWindow();
  void Show();
  void Show(int argc, char** argv);
  void Hide();
  // pending replaced by 46 while "OK" or "Apply" is down, then by 47 while
  // "Cancel" is down.
  int PollButtons(int pending) const;

  Fl_Double_Window* window = nullptr;
  Fl_Group* grpControl = nullptr;
  Fl_Value_Output* outElevator = nullptr;   // "Elevator [deg]:"
  Fl_Value_Output* outAileron = nullptr;    // "Ailerons [deg]:"
  Fl_Value_Output* outRudder = nullptr;     // "Rudder [deg]:"
  Fl_Value_Slider* sldThrust = nullptr;     // "Thrust [kN]"
  Fl_Line_Dial* dialFlaps = nullptr;        // needle at -120 - 80 x flaps
  Fl_Value_Output* outFlaps = nullptr;      // flaps position x 100
  Fl_Group* grpFlaps = nullptr;             // "Flaps:" UP, TakeOff, Landing
  Fl_Value_Output* outAirBrake = nullptr;   // air-brake position x 100
  Fl_Button* btnAirBrake = nullptr;         // "AirBrake Off/On"
  Fl_Button* btnActElevator = nullptr;      // actuators in the loop
  Fl_Button* btnActAileron = nullptr;
  Fl_Button* btnActRudder = nullptr;
  Fl_Group* grpGear = nullptr;              // "Landing Gear"
  Fl_Value_Output* outNose = nullptr;       // "nose", "left", "right": not written
  Fl_Value_Output* outLeft = nullptr;
  Fl_Value_Output* outRight = nullptr;
  Fl_Button* btnGearLight[3] = {};          // lit while the gear travels
  Fl_Button* btnGear = nullptr;             // "Gear Up/Down"
  Fl_Value_Output* outGear = nullptr;       // gear position x 100
  Fl_Button* btnTouchdown = nullptr;        // lit on ground contact
  Fl_Value_Slider* sldBrake = nullptr;      // "Wheel brake (stick) [%]" lever; a click on its value box releases
  Fl_Value_Slider* sldBrakeL = nullptr;     // left wheel brake x 100
  Fl_Value_Slider* sldBrakeR = nullptr;     // right wheel brake x 100
  Fl_Button* btnOK = nullptr;
  Fl_Button* btnApply = nullptr;
  Fl_Button* btnCancel = nullptr;
};
