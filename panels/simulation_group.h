// The simulation tab (SymulGroup): where the user flies the aircraft. It
// holds the clock readouts, the "Command" radio buttons that set the
// commanded phase and the "Status" buttons that mirror the executive's
// phase, the initial airspeed and altitude, the flight readouts, the
// artificial horizon with its sideslip-ball slider, the 3-D grid view, the
// control pad with stick, pedal, trim and throttle displays, and the
// switches of the regulator ("ON"), pilot-model and stability-augmentation
// loops.
//
// The tab computes nothing: the application reads its widgets and writes its
// readouts every pass. Its callbacks only keep its buttons consistent: the
// Command buttons follow Idle -> Start -> Run <-> Pause -> Stop -> Idle, and
// "ON" excludes the six loop switches. While the tab is shown, the keys that
// fly the aircraft or move the grid view (IsTabKey) reach no widget of its
// window: the application reads them from the key state, and they never
// type into a field, move a slider or the keyboard focus; nor, during a
// flight, into the panel windows beside it (HoldFlightKeysIn). Widget positions
// are relative to the tab's corner; the builder lays the tab out at (0, 0)
// and moves it to the place it is given (the main window passes 1, 32,
// 1022 x 711).
#pragma once

#include <FL/Fl_Group.H>

#include <vector>

class ART_HORIZON;
class Fl_Box;
class Fl_Button;
class Fl_Pack;
class Fl_Round_Button;
class Fl_Slider;
class Fl_Value_Input;
class Fl_Value_Output;
class Fl_Value_Slider;
class Fl_Window;
class GRID_DRAW;

// Indices of the Command (and Status) buttons.
enum SYMUL_COMMAND : int { CMD_IDLE = 0, CMD_START = 1, CMD_RUN = 2, CMD_STOP = 3, CMD_PAUSE = 4, CMD_COUNT = 5 };

// What pressing a Command button does to the others: bit i of activate /
// deactivate stands for button i. An index outside 0..4 changes nothing.
struct COMMAND_ACTIVATION {
  unsigned activate = 0;
  unsigned deactivate = 0;
};
COMMAND_ACTIVATION symul_command_activation(int pressed);

// The pad buttons in the keyboard poll's order of priority.
enum SYMUL_PAD : int {
  PAD_RESET = 0,      // "reset controls"  206
  PAD_RUDDER_RIGHT,   // "rudder right"    205
  PAD_RUDDER_LEFT,    // "rudder left"     204
  PAD_FORWARD,        // "Stick forward"   200
  PAD_BACKWARD,       // "Stick backward"  201
  PAD_RIGHT,          // "Stick right"     203
  PAD_LEFT,           // "Stick left"      202
  PAD_COUNT
};

class SymulGroup : public Fl_Group {
 public:
  // The throttle slider's value when the program starts [%].
  static constexpr double kStartThrottle_pct = 10.0;

  SymulGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~SymulGroup() override;
  // Re-centres the attitude pack in its group, then draws as a group does.
  void draw() override;
  // True while a Command other than "Idle" is selected.
  bool Flying() const;
  // True for a key that flies the aircraft or moves the grid view: the
  // arrows, Home, End, Page Up, Page Down, Insert, Delete, left Control,
  // left Alt, the keypad's digits, point, plus and minus.
  static bool IsTabKey(int key);
  // True when the key event (FL_KEYBOARD or FL_KEYUP) delivered to window
  // is a key of the tab (IsTabKey) while the tab is shown in that window,
  // or in a window handed to HoldFlightKeysIn while the tab is shown and a
  // flight is under way (Flying): then no widget sees it.
  bool HoldsFlightKey(int event, Fl_Window* window) const;
  // A panel window beside the tab (the control, setup and environment
  // windows) whose widgets the flying keys must not reach during a flight:
  // the keys fly the aircraft from the key state whichever window has the
  // focus, and would also move its sliders or its keyboard focus. The
  // window is only compared, never used.
  void HoldFlightKeysIn(const Fl_Window* window);

  // New x of a child of width child_w centred in a group at group_x of
  // width group_w (integer halves).
  static int CentredX(int group_x, int group_w, int child_w) { return group_x + group_w / 2 - child_w / 2; }
  // Moves the attitude pack (with the horizon) to the centre of its group.
  void CentreAttitude();
  // The Command table applied to the buttons for the pressed index.
  void ApplyCommand(int pressed);
  // Selects Idle after a crash: "Start" and "Idle" active, "Pause" and
  // "Stop" inactive.
  void CrashToIdle();
  // Selects Idle as before any flight, after a Start the application
  // refused: "Start" and "Idle" active, "Run", "Stop" and "Pause" inactive.
  void BackToIdle();
  // The Status buttons show the executive's phase (index 0 Idle .. 4
  // Pause); a start that was refused (refused true, index 1) shows
  // "Refused" in red where "Ready" stands.
  void ShowStatus(int index, bool refused);
  // The loop-switch rules: any Pilot or SAS switch on turns "ON" off and
  // greys it, none on makes it usable; "ON" on clears and greys the six.
  void LoopSwitchChanged();
  void LqrSwitchChanged();
  // The rules' activation, values kept: "ON" usable only while no Pilot or
  // SAS switch is on, the six usable only while "ON" is off.
  void ApplyLoopSwitchActivation();
  // Switches set from outside (the configuration's load: 0 off, anything
  // else on) end in a state the buttons can reach: the six Pilot and SAS
  // switches are set first, then "ON" with its own rule, so "ON" on clears
  // the six. Never are "ON" and a loop both on, never are all seven greyed.
  void LoadLoopSwitches(int lqr_on, const int pilot[3], const int sas[3]);
  // The start altitude and airspeed fields hold as their value() the last
  // entry committed: one finished (Enter, Tab, the focus leaving; a Start or
  // a save commits it through this function too) that is wholly one finite
  // number within the field's bounds. Such an entry becomes the value and
  // true is returned; any other text stays as typed, to be mended, the value
  // stays the one before the edit, and false is returned.
  static bool CommitStartField(Fl_Value_Input* field);

  // ---- clock
  Fl_Value_Output* outRealTime = nullptr;    // "Real time:"
  Fl_Value_Output* outSimulTime = nullptr;   // "simul time:"
  Fl_Value_Output* outTimeStep = nullptr;    // "time step :"
  Fl_Button* btnResetClock = nullptr;        // "Reset Clock"
  Fl_Button* btnResetOnStart = nullptr;      // "Rst on start"
  // ---- commands
  Fl_Pack* packCommand = nullptr;            // "Command"
  Fl_Button* btnCommand[CMD_COUNT] = {};     // Idle, Start, Run, Stop, Pause
  Fl_Pack* packStatus = nullptr;             // "Status"
  Fl_Button* btnStatus[CMD_COUNT] = {};      // Idle, Ready, Run, Stop, Pause
  // ---- initial conditions
  Fl_Value_Input* inpAltitude = nullptr;     // "Altitude AGL [m]:"
  Fl_Value_Input* inpAirspeed = nullptr;     // "Airspeed [m/s]:"
  Fl_Pack* packAirspeedType = nullptr;       // "Airspeed type:" TAS, CAS
  Fl_Round_Button* btnTas = nullptr;
  Fl_Round_Button* btnCas = nullptr;
  Fl_Button* btnMoreInit = nullptr;          // "More init var. ..."
  Fl_Pack* packAeroSet = nullptr;            // "Active Aero data:" 1st, 2nd
  Fl_Round_Button* btnAero1 = nullptr;
  Fl_Round_Button* btnAero2 = nullptr;
  // ---- instruments and readouts
  Fl_Group* grpAttitude = nullptr;           // "Attitude"
  Fl_Slider* sldBall = nullptr;              // "|     |" sideslip-indicator ball [deg]
  Fl_Pack* packHorizon = nullptr;            // holds the horizon
  ART_HORIZON* horizon = nullptr;
  Fl_Value_Output* outAltitude = nullptr;    // "Altitude AGL [m] :"
  Fl_Value_Output* outGroundSpeed = nullptr; // "Ground Speed [km/h] :"
  Fl_Value_Output* outVertical = nullptr;    // "Vertical velocity [m/s] :"
  Fl_Value_Output* outHorizontal = nullptr;  // "Horizontal velocity [m/s] :"
  Fl_Value_Output* outAirspeed = nullptr;    // "Airspeed [m/s] :"
  Fl_Value_Output* outIas = nullptr;         // "IAS [m/s] :"
  Fl_Value_Output* outMach = nullptr;        // "Mach number :"
  Fl_Value_Output* outAlpha = nullptr;       // "Angle of attack [deg] :"
  Fl_Value_Output* outBeta = nullptr;        // "Sideslip angle [deg] :"
  Fl_Value_Output* outHeading = nullptr;     // "Heading [deg] :"
  Fl_Value_Output* outCourse = nullptr;      // "Velocity course [deg] :"
  Fl_Value_Output* outPath = nullptr;        // "Path angle [deg] :"
  Fl_Value_Output* outMaxGz = nullptr;       // "Max. performed Gz :"
  Fl_Button* btnMoreResults = nullptr;       // "More results. ..."
  Fl_Group* grpGrid = nullptr;               // frame of the grid view
  GRID_DRAW* gridView = nullptr;             // "Grid Box"
  // ---- control pad
  Fl_Button* btnPad[PAD_COUNT] = {};         // SYMUL_PAD order
  Fl_Slider* sldStickPitch = nullptr;        // unlabelled vertical stick slider
  Fl_Value_Output* outStickPitch = nullptr;  // "Stick pitch"
  Fl_Value_Slider* sldStickRoll = nullptr;   // "Stick roll"
  Fl_Value_Slider* sldPedal = nullptr;       // "Pedals"
  Fl_Slider* sldTrimPitch = nullptr;         // display only: the trims [%]
  Fl_Slider* sldTrimRoll = nullptr;
  Fl_Slider* sldTrimYaw = nullptr;           // the yaw trim / 100
  Fl_Value_Slider* sldThrottle = nullptr;    // "Throttle [%]", 100 at the top
  Fl_Button* btnMoreControl = nullptr;       // "More control. ..."
  Fl_Button* btnLqrOn = nullptr;             // "ON"
  Fl_Button* btnLqrState = nullptr;          // "State"
  Fl_Button* btnPilot[3] = {};               // Pitch, Roll, Yaw
  Fl_Button* btnSas[3] = {};                 // Pitch, Roll, Yaw

 private:
  std::vector<const Fl_Window*> held_windows_;
  static void OnCommand(Fl_Widget* w, void* tab);
  static void OnLoopSwitch(Fl_Widget* w, void* tab);
  static void OnLqrSwitch(Fl_Widget* w, void* tab);
  static void OnStartFieldEntry(Fl_Widget* w, void* field);
  static void OnHorizon(Fl_Widget* w, void* tab);
  static void OnHorizonPack(Fl_Widget* w, void* tab);
  // The toolkit's event dispatch, in front of the one found at construction.
  static int DispatchEvent(int event, Fl_Window* window);
  void BuildClock();
  void BuildCommands();
  void BuildInitialConditions();
  void BuildInstruments();
  void BuildGrid();
  void BuildControl();
};
