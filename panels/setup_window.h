// SetupWindow: the "Setup" window. It edits the initial conditions of a
// flight: the start position (latitude and longitude in degrees, minutes,
// seconds and hundredths with hemisphere buttons, or an entry of the
// configuration's predefined positions), altitude above ground [m],
// airspeed [m/s], heading, path and roll angles [deg], the initial
// freezing time [s] and the start switches. The "Configuration" group
// (fuel and payload states) is built inactive.
//
// It holds no data: the application's configuration transfer fills and
// reads the widgets, polls "OK"/"Apply" (store) and "Cancel" (restore)
// through PollButtons, copies a picked predefined position in every pass
// (setup_copy_predefined_position) and keeps altitude and airspeed equal to
// the simulation tab's (setup_sync_with_tab). Callbacks: "OK" and "Cancel"
// hide the window; "Ground Start" greys and ungreys the altitude and
// airspeed sliders; the round button does the same for the choice (the
// load applies both the same way). Modal;
// centred under the mouse pointer when built.
#pragma once

#include <cstdint>

#include "panels/command_codes.h"

class Fl_Button;
class Fl_Choice;
class Fl_Counter;
class Fl_Double_Window;
class Fl_Group;
class Fl_Round_Button;
class Fl_Valuator;
class Fl_Value_Output;
class Fl_Value_Slider;
struct AIRPORT;

class SetupWindow {
 public:
  static constexpr int kStoreCommand = CMD_SETUP_APPLY;  // "OK" or "Apply"
  static constexpr int kRestoreCommand = CMD_SETUP_CANCEL;  // "Cancel"

  // Builds the window and every widget; the window is not shown.
  SetupWindow();
  void Show();
  void Show(int argc, char** argv);
  void Hide();
  // pending replaced by 44 while "OK" or "Apply" is down, then by 45 while
  // "Cancel" is down.
  int PollButtons(int pending) const;
  // What the buttons' callbacks apply, for values set without them (the
  // configuration's load): "Ground Start" on makes "Altitude AGL [m]:" and
  // "Airspeed [m/s]:" inactive, off makes them active; the round button
  // makes the "Predefined coordinates" choice active or inactive.
  void ApplyGroundStart();
  void ApplyPredefinedPosition();
  // The simulation tab is the source of altitude and airspeed: the window
  // is hidden and not being cancelled. A window just closed by "Cancel",
  // Escape or its close box has left the tab holding what it showed (the
  // tab mirrors the shown window) until the restore it posts is carried
  // out; meanwhile neither the tab nor the window is the source.
  bool TabIsSource() const;

  Fl_Double_Window* window = nullptr;
  Fl_Choice* chcPosition = nullptr;          // "Predefined coordinates"
  Fl_Round_Button* btnPredefined = nullptr;  // use the predefined position
  Fl_Group* grpLongitude = nullptr;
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
  Fl_Value_Slider* sldAltitude = nullptr;    // "Altitude AGL [m]:"
  Fl_Value_Slider* sldAirspeed = nullptr;    // "Airspeed [m/s]:"
  Fl_Value_Slider* sldHeading = nullptr;     // "Heading [deg]:"
  Fl_Value_Slider* sldPath = nullptr;        // "Path angle [deg]:"
  Fl_Value_Slider* sldRoll = nullptr;        // "Roll angle [deg]:"
  Fl_Button* btnGroundStart = nullptr;       // "Ground Start"
  Fl_Button* btnEngineOn = nullptr;          // "Engine ON"
  Fl_Button* btnTrimOnInit = nullptr;        // "Trim on Init"
  Fl_Value_Slider* sldFreezeTime = nullptr;  // "Initial freezing time [s]:"
  Fl_Group* grpFuel = nullptr;               // "Fuel initial state: " FULL, HALF, MIN
  Fl_Value_Output* outFuel = nullptr;        // "Fuel value: " (not written)
  Fl_Group* grpPayload = nullptr;            // "Payload initial state: "
  Fl_Value_Output* outPayload = nullptr;     // "Payload value: " (not written)
  Fl_Button* btnOK = nullptr;
  Fl_Button* btnApply = nullptr;
  Fl_Button* btnCancel = nullptr;
  Fl_Group* grpConfiguration = nullptr;      // inactive group of the two states
};

// Hemisphere of an angle held as four parts that all carry its sign
// (degrees, minutes, seconds, hundredths): the sign of the first part that
// is not 0 (-1 or 1); 0 when every part is 0. An angle under one degree
// keeps its hemisphere this way.
int dms_sign(int32_t deg, int32_t min, int32_t sec, int32_t hdr);

// The main loop's copy of a picked predefined position: when the choice
// carries its changed mark and the round button is on, the entry at the
// choice's index (when it is inside the list of count entries) goes into
// the window - "N" set for a northern latitude, else "S"; "E" for an
// eastern longitude, else "W"; the counters get the parts' absolute values;
// "Heading [deg]:" gets the heading. The changed mark is kept. True when
// an entry was copied.
bool setup_copy_predefined_position(SetupWindow& setup, const AIRPORT* list, int count);

// Keeps the window's "Airspeed [m/s]:" and "Altitude AGL [m]:" equal to the
// simulation tab's two valuators: the shown setup window is the source,
// otherwise the tab is (the values its fields last committed, never an
// entry being typed) - unless the window is being cancelled
// (TabIsSource), when nothing is copied.
void setup_sync_with_tab(SetupWindow& setup, Fl_Valuator* tab_airspeed, Fl_Valuator* tab_altitude);
