// EnvironmentWindow: the "Environment" window. It edits the simulated
// environment - sea-level temperature [deg C] and pressure [Pa], the
// global wind (course [deg], horizontal and vertical speed [m/s]), runway
// condition, turbulence, ground effect, gravity model and a wind shear with
// its root position (degrees, minutes, seconds, hundredths; hemisphere
// buttons), bottom altitude, height, root speed and diameter [m, m/s] - and
// shows the atmosphere and the wind at the aircraft during a flight.
//
// It holds no data: the application's configuration transfer fills and
// reads the widgets, the displays write the "Current state" readouts every
// pass (shown as given, even outside the widgets' ranges), and the control
// synchronisation reads the gravity selector. "OK"/"Apply" (store) and
// "Cancel" (restore) are polled through PollButtons; the callbacks only
// hide the window. Modal; centred under the mouse pointer when built.
#pragma once

#include "panels/command_codes.h"

class Fl_Button;
class Fl_Check_Button;
class Fl_Counter;
class Fl_Double_Window;
class Fl_Group;
class Fl_Value_Input;
class Fl_Value_Output;
class Fl_Value_Slider;

class EnvironmentWindow {
 public:
  static constexpr int kStoreCommand = CMD_ENVIRONMENT_APPLY;  // "OK" or "Apply"
  static constexpr int kRestoreCommand = CMD_ENVIRONMENT_CANCEL;  // "Cancel"
  // Lowest sea-level air temperature "Air temperature [C]:" takes [C].
  static constexpr double kSeaLevelColdest_C = -100;

  // Builds the window and every widget; the window is not shown.
  EnvironmentWindow();
  void Show();
  void Show(int argc, char** argv);
  void Hide();
  // pending replaced by 51 while "OK" or "Apply" is down, then by 52 while
  // "Cancel" is down.
  int PollButtons(int pending) const;

  Fl_Double_Window* window = nullptr;
  Fl_Value_Slider* sldWindCourse = nullptr;      // "Wind course [deg]:"
  Fl_Value_Slider* sldWindHoriz = nullptr;       // "Wind speed (horiz.) [m/s]:"
  Fl_Value_Slider* sldWindVert = nullptr;        // "Wind speed (vert.) [m/s]:"
  Fl_Value_Input* inpTemperature = nullptr;      // sea level [deg C]
  Fl_Value_Input* inpPressure = nullptr;         // sea level [Pa]
  Fl_Value_Input* inpCurTemperature = nullptr;   // readout at the aircraft [deg C]
  Fl_Value_Input* inpCurPressure = nullptr;      // readout [Pa]
  Fl_Value_Output* outDensity = nullptr;         // readout [kg/m3]
  Fl_Value_Output* outSoundSpeed = nullptr;      // readout [m/s]
  Fl_Value_Output* outWind[3] = {};              // wind x, y, z in local axes [m/s]
  Fl_Group* grpRunway = nullptr;                 // "Runway condition: " DRY, WET, ICE
  Fl_Check_Button* chkWindShear = nullptr;       // "Wind Shear"
  Fl_Group* grpTurbulence = nullptr;             // "Turbulence: " NONE .. EXTREME
  Fl_Button* btnGroundEffect = nullptr;          // "GROUND EFFECT"
  Fl_Group* grpGravity = nullptr;                // "Standard", "WGS84( Altitude, Height )"
  Fl_Group* grpLongitude = nullptr;              // wind-shear root
  Fl_Button* btnE = nullptr;
  Fl_Button* btnW = nullptr;
  Fl_Counter* cntLonDeg = nullptr;
  Fl_Counter* cntLonMin = nullptr;
  Fl_Counter* cntLonSec = nullptr;
  Fl_Counter* cntLonHdr = nullptr;
  Fl_Group* grpLatitude = nullptr;
  Fl_Button* btnN = nullptr;
  Fl_Button* btnS = nullptr;
  Fl_Counter* cntLatDeg = nullptr;
  Fl_Counter* cntLatMin = nullptr;
  Fl_Counter* cntLatSec = nullptr;
  Fl_Counter* cntLatHdr = nullptr;
  Fl_Value_Slider* sldWsBottom = nullptr;        // "Altitude ASL of WS bottom [m]:"
  Fl_Value_Slider* sldWsHeight = nullptr;        // "Height of WS [m]:"
  Fl_Value_Slider* sldWsRootSpeed = nullptr;     // "Airspeed in the root [m/s]:"
  Fl_Value_Slider* sldWsDiameter = nullptr;      // "Diameter [m] :"
  Fl_Button* btnOK = nullptr;
  Fl_Button* btnApply = nullptr;
  Fl_Button* btnCancel = nullptr;
};
