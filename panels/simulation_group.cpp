/*
 * Builds the simulation tab (clock, command and status buttons, start fields, instruments, grid
 * view and control panel) and keeps its button states consistent. A command press enables and
 * disables the other commands through symul_command_activation, and the LQR switch excludes the
 * pilot and SAS loop switches. Each constructed tab joins a shared list, and the first one
 * replaces the toolkit's event dispatch so flight keys are swallowed before any widget sees them.
 * The destructor leaves the list and restores the earlier dispatch once no tab is left. The start
 * fields commit only finished, accepted entries.
 */
#include "panels/simulation_group.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "foundation/gui/widget_helpers.h"
#include "panels/art_horizon.h"
#include "panels/grid_view.h"

namespace {

// Mask of command index i for COMMAND_ACTIVATION's activate and deactivate sets; bit(2) is 4.
constexpr unsigned bit(int i) { return 1u << i; }

// Tabs that filter key events (normally the one of the main window), and
// the dispatch that was in place before the first of them.
std::vector<SymulGroup*>& key_tabs() {
  // A function-local static, so the list exists before the first tab's constructor uses it,
  // whatever the order of static initialisation.
  static std::vector<SymulGroup*> tabs;
  return tabs;
}
// Restored when the last tab goes; while it is null, DispatchEvent falls back to Fl::handle_.
Fl_Event_Dispatch previous_dispatch = nullptr;

// The two words of the second Status button.
const char* const kStatusReady = "Ready";
// ShowStatus compares label pointers with these two constants, so the Start status button's label
// must only ever come from them.
const char* const kStatusRefused = "Refused";

// The keys the application reads from the key state while the tab is
// shown: those that fly the aircraft (stick, pedals, trims, throttle, keypad
// 5) and those that turn, move and zoom the grid view while a flight starts.
// The keypad's digits reach the toolkit as keypad keys whether Num Lock is
// on or not.
const int kTabKeys[] = {FL_Up,        FL_Down,      FL_Left,      FL_Right,     FL_Home,      FL_End,
                        FL_Page_Up,   FL_Page_Down, FL_Insert,    FL_Delete,    FL_Control_L, FL_Alt_L,
                        FL_KP + '0',  FL_KP + '1',  FL_KP + '2',  FL_KP + '3',  FL_KP + '4',  FL_KP + '5',
                        FL_KP + '6',  FL_KP + '7',  FL_KP + '8',  FL_KP + '9',  FL_KP + '.',  FL_KP + '+',
                        FL_KP + '-'};

// An output with a fixed range; its step also sets how many decimals it shows (0.01 gives two).
Fl_Value_Output* readout(int x, int y, int w, int h, const char* label, double lo, double hi, double step) {
  Fl_Value_Output* o = new Fl_Value_Output(x, y, w, h, label);
  o->range(lo, hi);
  o->step(step);
  return o;
}

// Toggle that lights green when on; the LQR State button later overrides this with yellow.
Fl_Button* toggle(int x, int y, int w, int h, const char* label) {
  Fl_Button* b = new Fl_Button(x, y, w, h, label);
  b->type(FL_TOGGLE_BUTTON);
  b->selection_color(FL_GREEN);
  return b;
}

// A radio button releases the other radio buttons of the same parent, which is why each row of
// command or status buttons sits in its own Fl_Pack.
Fl_Button* radio(int x, int y, int w, int h, const char* label) {
  Fl_Button* b = new Fl_Button(x, y, w, h, label);
  b->type(FL_RADIO_BUTTON);
  b->selection_color(FL_GREEN);
  return b;
}

Fl_Round_Button* round_radio(int x, int y, int w, int h, const char* label) {
  Fl_Round_Button* b = new Fl_Round_Button(x, y, w, h, label);
  b->type(FL_RADIO_BUTTON);
  b->down_box(FL_ROUND_DOWN_BOX);
  return b;
}

}  // namespace

// Returns which command buttons a press enables and disables, as bit masks over command indices.
// Pressing Run enables Pause and Stop and disables Run itself; pressing Stop enables only Idle and
// disables Pause and Stop. Buttons not named keep their state, and an unknown code returns the
// record as constructed.
COMMAND_ACTIVATION symul_command_activation(int pressed) {
  COMMAND_ACTIVATION a;
  switch (pressed) {
    case CMD_IDLE:
      a.activate = bit(CMD_START) | bit(CMD_IDLE);
      break;
    case CMD_START:
      a.activate = bit(CMD_RUN);
      a.deactivate = bit(CMD_START);
      break;
    case CMD_RUN:
      a.activate = bit(CMD_PAUSE) | bit(CMD_STOP);
      a.deactivate = bit(CMD_RUN);
      break;
    case CMD_PAUSE:
      a.activate = bit(CMD_STOP) | bit(CMD_RUN);
      a.deactivate = bit(CMD_PAUSE);
      break;
    case CMD_STOP:
      a.activate = bit(CMD_IDLE);
      a.deactivate = bit(CMD_PAUSE) | bit(CMD_STOP);
      break;
    default:
      break;
  }
  return a;
}

// The group is built at the origin so the children can use coordinates from the tab's corner;
// position(X, Y) then moves the group and all its children together.
SymulGroup::SymulGroup(int X, int Y, int W, int H, const char* label) : Fl_Group(0, 0, W, H, label) {
  BuildClock();
  BuildCommands();
  BuildInitialConditions();
  BuildInstruments();
  BuildGrid();
  BuildControl();
  end();
  // Only the grid takes extra space when the tab is resized.
  resizable(grpGrid);
  position(X, Y);
  // Only the first tab installs the filter; later tabs just join the list that DispatchEvent
  // walks.
  if (key_tabs().empty()) {
    previous_dispatch = Fl::event_dispatch();
    Fl::event_dispatch(DispatchEvent);
  }
  key_tabs().push_back(this);
}

SymulGroup::~SymulGroup() {
  std::vector<SymulGroup*>& tabs = key_tabs();
  tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
  // The earlier dispatch comes back only when no tab is left and DispatchEvent is still the
  // current one, so a filter installed later is not dropped.
  if (tabs.empty() && Fl::event_dispatch() == DispatchEvent) Fl::event_dispatch(previous_dispatch);
}

// Idle is a radio button, so any other pressed command (Start, Run, Pause or Stop) counts as
// flying.
bool SymulGroup::Flying() const { return !btnCommand[CMD_IDLE]->value(); }

// A linear search of kTabKeys; both keypad and arrow codes match.
bool SymulGroup::IsTabKey(int key) {
  return std::find(std::begin(kTabKeys), std::end(kTabKeys), key) != std::end(kTabKeys);
}

// Holds only presses and releases of the listed keys, and only while the tab and all its parents
// are visible.
bool SymulGroup::HoldsFlightKey(int event, Fl_Window* window) const {
  if ((event != FL_KEYBOARD && event != FL_KEYUP) || !IsTabKey(Fl::event_key())) return false;
  if (!window || !visible_r()) return false;
  // In the tab's own window a listed key is always held; other windows hold it only while flying
  // and after HoldFlightKeysIn registered them.
  if (window == top_window()) return true;
  return Flying() && std::find(held_windows_.begin(), held_windows_.end(), window) != held_windows_.end();
}

void SymulGroup::HoldFlightKeysIn(const Fl_Window* window) {
  // A null window or a duplicate is ignored; the list only grows.
  if (window && std::find(held_windows_.begin(), held_windows_.end(), window) == held_windows_.end())
    held_windows_.push_back(window);
}

// A key of the tab goes to no widget of its window: not to a text field
// (Delete would erase digits, keypad + type "+"), not to a slider, not to
// the toolkit's focus navigation, and not as a shortcut. The application
// reads it from the key state.
int SymulGroup::DispatchEvent(int event, Fl_Window* window) {
  // The first tab that holds the event ends it with 1 (handled), so neither the earlier dispatch
  // nor any widget sees the key.
  for (SymulGroup* tab : key_tabs()) {
    if (tab->HoldsFlightKey(event, window)) return 1;
  }
  // Every other event goes on unchanged, to the dispatch that was in place before or to the
  // toolkit's own handler.
  return previous_dispatch ? previous_dispatch(event, window) : Fl::handle_(event, window);
}

void SymulGroup::BuildClock() {
  Fl_Group* g = new Fl_Group(6, 6, 162, 120);
  g->box(FL_UP_BOX);
  outRealTime = readout(89, 14, 75, 24, "Real time:", 0, 100000, 0.01);
  outRealTime->textfont(FL_HELVETICA_BOLD);
  outRealTime->textsize(15);
  outSimulTime = readout(91, 40, 73, 24, "simul time:", 0, 100000, 0.01);
  outTimeStep = readout(91, 66, 73, 24, "time step :", 0, 1, 0.001);
  btnResetClock = new Fl_Button(10, 95, 76, 24, "Reset Clock");
  btnResetClock->labelsize(12);
  btnResetOnStart = toggle(88, 95, 76, 24, "Rst on start");
  btnResetOnStart->labelsize(12);
  // Starts pressed, so the clock resets when a flight starts unless the user turns it off.
  btnResetOnStart->value(1);
  g->end();
}

void SymulGroup::BuildCommands() {
  Fl_Group* g = new Fl_Group(7, 142, 162, 144, "Simulation commands");
  g->box(FL_UP_BOX);
  g->labelsize(12);
  packCommand = new Fl_Pack(15, 160, 71, 126, "Command");
  packCommand->spacing(5);
  packCommand->labelsize(11);
  const char* commands[CMD_COUNT] = {"Idle", "Start", "Run", "Stop", "Pause"};
  const int ys[CMD_COUNT] = {160, 184, 209, 234, 259};
  // One radio button per command, in the order of the labels, all calling OnCommand, which finds
  // the sender by pointer.
  for (int i = 0; i < CMD_COUNT; ++i) {
    btnCommand[i] = radio(15, ys[i], 71, 20, commands[i]);
    btnCommand[i]->callback(OnCommand, this);
  }
  packCommand->end();
  // Escape presses Run and the Pause key presses Pause, but only while those buttons are enabled.
  btnCommand[CMD_RUN]->shortcut(FL_Escape);
  btnCommand[CMD_PAUSE]->shortcut(FL_Pause);
  // Only Idle and Start start enabled, the same set that pressing Idle enables.
  btnCommand[CMD_RUN]->deactivate();
  btnCommand[CMD_STOP]->deactivate();
  btnCommand[CMD_PAUSE]->deactivate();

  packStatus = new Fl_Pack(91, 160, 69, 126, "Status");
  packStatus->spacing(5);
  packStatus->labelsize(11);
  const char* states[CMD_COUNT] = {"Idle", kStatusReady, "Run", "Stop", "Pause"};
  // The status buttons have no callback; ShowStatus sets them, and each row's radio grouping comes
  // from its own pack.
  for (int i = 0; i < CMD_COUNT; ++i) {
    btnStatus[i] = radio(91, ys[i], 69, 20, states[i]);
    btnStatus[i]->selection_color(FL_YELLOW);
  }
  packStatus->end();
  g->end();
}

void SymulGroup::BuildInitialConditions() {
  Fl_Group* g = new Fl_Group(7, 304, 163, 128, "Initial conditions");
  g->box(FL_UP_BOX);
  g->labelsize(12);
  inpAltitude = new Fl_Value_Input(105, 310, 58, 24, "Altitude AGL [m]:");
  inpAltitude->labelsize(10);
  inpAltitude->range(0, 220000);
  inpAltitude->value(5000);
  inpAirspeed = new Fl_Value_Input(105, 338, 58, 24, "Airspeed [m/s]:");
  inpAirspeed->labelsize(11);
  inpAirspeed->range(0, 10000);
  inpAirspeed->value(250);
  // The start fields take an entry only when it is finished: what they pass
  // through while a person types never becomes their value.
  for (Fl_Value_Input* field : {inpAltitude, inpAirspeed}) {
    field->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
    // Replacing the inner input's callback means the field's value changes only through
    // CommitStartField, and a refused entry leaves the previous value in place.
    field->input.callback(OnStartFieldEntry, field);
  }
  packAirspeedType = new Fl_Pack(86, 370, 84, 18, "Airspeed type:");
  packAirspeedType->type(Fl_Pack::HORIZONTAL);
  packAirspeedType->labelsize(10);
  packAirspeedType->align(FL_ALIGN_LEFT);
  btnTas = round_radio(88, 370, 40, 18, "TAS");
  btnTas->labelsize(11);
  // TAS starts selected, and later 1st starts selected among the aero sets; each pair is exclusive
  // within its pack.
  btnTas->value(1);
  btnCas = round_radio(126, 370, 40, 18, "CAS");
  btnCas->labelsize(11);
  packAirspeedType->end();
  btnMoreInit = new Fl_Button(33, 397, 115, 25, "More init var. ...");
  btnMoreInit->labelsize(12);
  g->end();

  packAeroSet = new Fl_Pack(114, 434, 56, 35, "Active Aero data:");
  packAeroSet->labelsize(11);
  packAeroSet->align(FL_ALIGN_LEFT);
  btnAero1 = round_radio(120, 434, 50, 18, "1st");
  btnAero1->labelsize(11);
  btnAero1->value(1);
  btnAero2 = round_radio(120, 451, 50, 18, "2nd");
  btnAero2->labelsize(11);
  packAeroSet->end();
}

void SymulGroup::BuildInstruments() {
  Fl_Group* g = new Fl_Group(372, 481, 645, 224);
  g->box(FL_UP_BOX);

  grpAttitude = new Fl_Group(380, 499, 170, 198, "Attitude");
  grpAttitude->box(FL_ENGRAVED_FRAME);
  grpAttitude->labelsize(12);
  sldBall = new Fl_Slider(390, 661, 150, 18, "|     |");
  sldBall->type(FL_HOR_NICE_SLIDER);
  sldBall->bounds(-45, 45);
  sldBall->step(0.01);
  sldBall->value(0);
  sldBall->labelcolor(FL_WHITE);
  sldBall->labelsize(10);
  sldBall->align(FL_ALIGN_INSIDE | FL_ALIGN_CENTER);
  packHorizon = new Fl_Pack(390, 507, 150, 150);
  // The pack and the horizon both call CentreAttitude from their callbacks, so the horizon is
  // re-centred whenever either reports a change.
  packHorizon->callback(OnHorizonPack, this);
  horizon = new ART_HORIZON(390, 507, 150, 150);
  horizon->callback(OnHorizon, this);
  horizon->end();
  packHorizon->end();
  grpAttitude->end();
  grpAttitude->resizable(sldBall);

  Fl_Group* results = new Fl_Group(556, 499, 231, 198, "Results");
  results->box(FL_ENGRAVED_FRAME);
  results->labelsize(12);
  results->align(FL_ALIGN_TOP_RIGHT);
  outAltitude = readout(702, 511, 75, 23, "Altitude AGL [m] :", -10, 10000, 0.01);
  outGroundSpeed = readout(702, 536, 75, 23, "Ground Speed [km/h] :", 0, 500, 0.001);
  outVertical = readout(702, 561, 75, 23, "Vertical velocity [m/s] :", -50, 50, 0.001);
  outHorizontal = readout(702, 586, 75, 23, "Horizontal velocity [m/s] :", -50, 50, 0.001);
  outAirspeed = readout(702, 611, 75, 23, "Airspeed [m/s] :", 0, 500, 0.001);
  outIas = readout(702, 636, 75, 23, "IAS [m/s] :", 0, 500, 0.001);
  outMach = readout(702, 661, 75, 23, "Mach number :", 0, 10, 0.001);
  results->end();
  // Every caption goes to 12 first and the longest ones are shrunk afterwards, so this order must
  // stay.
  for (int i = 0; i < results->children(); ++i) results->child(i)->labelsize(12);
  outHorizontal->labelsize(10);  // the longest caption, to stay inside the frame

  Fl_Group* more = new Fl_Group(792, 499, 215, 198, "of simulation");
  more->box(FL_ENGRAVED_FRAME);
  more->labelsize(12);
  more->align(FL_ALIGN_TOP_LEFT);
  outAlpha = readout(924, 508, 72, 23, "Angle of attack [deg] :", -90, 90, 0.001);
  outBeta = readout(921, 533, 75, 23, "Sideslip angle [deg] :", -90, 90, 0.001);
  outHeading = readout(921, 558, 75, 23, "Heading [deg] :", 0, 500, 0.001);
  outCourse = readout(921, 583, 75, 23, "Velocity course [deg] :", 0, 500, 0.001);
  outPath = readout(921, 608, 75, 23, "Path angle [deg] :", 0, 500, 0.001);
  outMaxGz = readout(921, 632, 75, 23, "Max. performed Gz :", 0, 10, 0.01);
  btnMoreResults = new Fl_Button(843, 663, 115, 25, "More results. ...");
  more->end();
  for (int i = 0; i < more->children(); ++i) more->child(i)->labelsize(12);
  // The two angle captions are shrunk after the loop for the same reason; the course caption is
  // cut further.
  for (Fl_Widget* w : {outAlpha, outBeta}) w->labelsize(11);  // inside the frame
  outCourse->labelsize(10);
  g->end();
}

void SymulGroup::BuildGrid() {
  Fl_Box* line = new Fl_Box(174, 4, 2, 472);
  line->box(FL_THIN_DOWN_FRAME);
  grpGrid = new Fl_Group(180, 6, 837, 470);
  grpGrid->box(FL_DOWN_FRAME);
  gridView = new GRID_DRAW(184, 10, 828, 461, "Grid Box");
  gridView->end();
  grpGrid->end();
  grpGrid->resizable(gridView);
}

void SymulGroup::BuildControl() {
  Fl_Group* g = new Fl_Group(7, 481, 359, 224, "Control");
  g->box(FL_UP_BOX);
  g->labelsize(12);
  g->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);

  struct PAD {
    int x, y;
    const char* label;
    const char* tip;
  };
  // The tooltips name the keys that do the same in flight.
  const PAD pads[PAD_COUNT] = {
      {118, 567, "@+", "Reset controls: stick and pedals to centre (keypad 5)"},
      {181, 615, "@|>", "Rudder right (left Alt or keypad .)"},
      {55, 615, "@<|", "Rudder left (left Ctrl or keypad 0)"},
      {118, 522, "@8->", "Stick forward, nose down (Up arrow or keypad 8)"},
      {118, 612, "@2->", "Stick backward, nose up (Down arrow or keypad 2)"},
      {163, 567, "@->", "Stick right, roll right (Right arrow or keypad 6)"},
      {73, 567, "@<-", "Stick left, roll left (Left arrow or keypad 4)"}};
  // PAD_COUNT buttons built from the table in the order of its rows, so the table must stay in the
  // order of the pad indices.
  for (int i = 0; i < PAD_COUNT; ++i) {
    btnPad[i] = new Fl_Button(pads[i].x, pads[i].y, 42, 42, pads[i].label);
    btnPad[i]->tooltip(pads[i].tip);
    btnPad[i]->labelcolor(FL_DARK_BLUE);
  }
  // The reset pad's cross is drawn larger than the arrows.
  btnPad[PAD_RESET]->labelsize(28);

  sldStickPitch = new Fl_Slider(36, 523, 14, 130);
  sldStickPitch->type(FL_VERT_NICE_SLIDER);
  sldStickPitch->bounds(-1, 1);
  sldStickPitch->value(0);
  outStickPitch = readout(51, 523, 35, 15, "Stick pitch", -1, 1, 0.01);
  outStickPitch->textsize(10);
  outStickPitch->labelsize(10);
  outStickPitch->align(FL_ALIGN_BOTTOM_LEFT);
  sldStickRoll = new Fl_Value_Slider(20, 503, 203, 15, "Stick roll");
  sldStickRoll->type(FL_HOR_NICE_SLIDER);
  sldStickRoll->bounds(-1, 1);
  sldStickRoll->value(0);
  sldStickRoll->labelsize(9);
  sldStickRoll->textsize(10);
  sldStickRoll->align(FL_ALIGN_BOTTOM_RIGHT);
  sldPedal = new Fl_Value_Slider(20, 669, 203, 15, "Pedals");
  sldPedal->type(FL_HOR_NICE_SLIDER);
  sldPedal->bounds(-1, 1);
  sldPedal->value(0);
  sldPedal->labelsize(9);
  sldPedal->textsize(10);
  sldPedal->align(FL_ALIGN_TOP_RIGHT);

  sldTrimPitch = new Fl_Slider(21, 524, 14, 130);
  sldTrimPitch->type(FL_VERT_SLIDER);
  sldTrimPitch->bounds(-100, 100);
  sldTrimPitch->tooltip("Trim pitch (Home: nose down, End: nose up)");
  sldTrimRoll = new Fl_Slider(55, 487, 168, 15);
  sldTrimRoll->type(FL_HOR_SLIDER);
  sldTrimRoll->bounds(-100, 100);
  sldTrimRoll->step(0.1);
  sldTrimRoll->tooltip("Trim roll (Insert: left, Page Up: right)");
  sldTrimYaw = new Fl_Slider(55, 685, 168, 15);
  sldTrimYaw->type(FL_HOR_SLIDER);
  sldTrimYaw->bounds(-1, 1);
  sldTrimYaw->step(0.01);
  sldTrimYaw->tooltip("Trim yaw (Delete: left, Page Down: right)");

  sldThrottle = new Fl_Value_Slider(237, 503, 26, 160, "Throttle [%]");
  sldThrottle->type(FL_VERT_NICE_SLIDER);
  // With the bounds reversed, 100 sits at the top and dragging up raises the throttle.
  sldThrottle->bounds(100, 0);  // 100 at the top
  sldThrottle->step(0.1);
  sldThrottle->value(kStartThrottle_pct);
  sldThrottle->labelsize(9);
  sldThrottle->textsize(9);
  sldThrottle->align(FL_ALIGN_TOP_LEFT);
  sldThrottle->tooltip("Throttle (keypad +: more, keypad -: less)");
  btnMoreControl = new Fl_Button(240, 672, 115, 25, "More control. ...");
  btnMoreControl->labelsize(12);

  Fl_Box* lqr = new Fl_Box(302, 491, 35, 17, "LQR");
  lqr->labelsize(12);
  btnLqrOn = toggle(280, 509, 38, 30, "ON");
  btnLqrOn->labelsize(12);
  // LQR ON calls OnLqrSwitch and every pilot and SAS toggle calls OnLoopSwitch, so their exclusion
  // is applied on each click.
  btnLqrOn->callback(OnLqrSwitch, this);
  btnLqrState = toggle(318, 509, 38, 30, "State");
  btnLqrState->labelsize(11);
  // Yellow overrides the toggle's green, as for the status buttons.
  btnLqrState->selection_color(FL_YELLOW);
  Fl_Box* pilot = new Fl_Box(279, 545, 35, 17, "Pilot");
  pilot->labelsize(12);
  Fl_Box* sas = new Fl_Box(322, 545, 35, 17, "SAS");
  sas->labelsize(12);
  const char* axes[3] = {"Pitch", "Roll", "Yaw"};
  const int ys[3] = {562, 596, 630};
  for (int i = 0; i < 3; ++i) {
    btnPilot[i] = toggle(277, ys[i], 38, 33, axes[i]);
    btnPilot[i]->labelsize(11);
    btnPilot[i]->callback(OnLoopSwitch, this);
    btnSas[i] = toggle(320, ys[i], 38, 33, axes[i]);
    btnSas[i]->labelsize(11);
    btnSas[i]->callback(OnLoopSwitch, this);
  }
  g->end();
}

void SymulGroup::CentreAttitude() {
  // Takes the horizontal place from CentredX of the attitude frame's left edge and width and the
  // pack's width. The pack is moved only when that place changed, so repeated draws do not resize
  // it.
  const int x = CentredX(grpAttitude->x(), grpAttitude->w(), packHorizon->w());
  if (x != packHorizon->x()) packHorizon->resize(x, packHorizon->y(), packHorizon->w(), packHorizon->h());
}

void SymulGroup::draw() {
  // Centring before drawing keeps the horizon in the middle after a resize has widened the
  // attitude frame.
  CentreAttitude();
  Fl_Group::draw();
}

void SymulGroup::ApplyCommand(int pressed) {
  const COMMAND_ACTIVATION a = symul_command_activation(pressed);
  // Applies the masks bit by bit; a button named in both masks would end inactive, because
  // deactivation comes second.
  for (int i = 0; i < CMD_COUNT; ++i) {
    if (a.activate & bit(i)) btnCommand[i]->activate();
    if (a.deactivate & bit(i)) btnCommand[i]->deactivate();
  }
}

void SymulGroup::CrashToIdle() {
  // Sets the values without callbacks: Idle down, all others up. Start and Idle are enabled and
  // Pause and Stop disabled, while Run keeps whatever state it had.
  for (int i = 0; i < CMD_COUNT; ++i) btnCommand[i]->value(i == CMD_IDLE ? 1 : 0);
  btnCommand[CMD_START]->activate();
  btnCommand[CMD_IDLE]->activate();
  btnCommand[CMD_PAUSE]->deactivate();
  btnCommand[CMD_STOP]->deactivate();
}

void SymulGroup::BackToIdle() {
  CrashToIdle();
  // Unlike CrashToIdle, this also disables Run, matching the state after the constructor.
  btnCommand[CMD_RUN]->deactivate();
}

void SymulGroup::ShowStatus(int index, bool refused) {
  // Only index is selected among the status buttons.
  for (int i = 0; i < CMD_COUNT; ++i) btnStatus[i]->value(i == index ? 1 : 0);
  Fl_Button& ready = *btnStatus[CMD_START];
  // The Start status reads Refused in red only when refused and index is Start; otherwise it reads
  // Ready in yellow.
  const char* label = refused && index == CMD_START ? kStatusRefused : kStatusReady;
  // The label is changed and redrawn only when the pointer differs; ShowStatus(CMD_START, true)
  // twice in a row redraws once.
  if (ready.label() != label) {
    ready.label(label);
    ready.selection_color(label == kStatusRefused ? FL_RED : FL_YELLOW);
    ready.redraw();
  }
}

void SymulGroup::LoopSwitchChanged() {
  bool any = false;
  // Any of the six loop switches on turns LQR off. With all of them off, LQR stays off but is
  // enabled again below.
  for (int i = 0; i < 3; ++i) any = any || btnPilot[i]->value() || btnSas[i]->value();
  if (any) btnLqrOn->value(0);
  ApplyLoopSwitchActivation();
}

void SymulGroup::ApplyLoopSwitchActivation() {
  bool any = false;
  // Keeps the two kinds exclusive: any pilot or SAS switch on disables LQR ON, and LQR ON pressed
  // disables all six loop switches. With none of them on, all seven are enabled.
  for (int i = 0; i < 3; ++i) any = any || btnPilot[i]->value() || btnSas[i]->value();
  if (any)
    btnLqrOn->deactivate();
  else
    btnLqrOn->activate();
  for (int i = 0; i < 3; ++i) {
    for (Fl_Button* b : {btnPilot[i], btnSas[i]}) {
      if (btnLqrOn->value())
        b->deactivate();
      else
        b->activate();
    }
  }
}

void SymulGroup::LqrSwitchChanged() {
  // Turning LQR on clears all six loop switches before the activation is applied, so LQR wins over
  // them.
  if (btnLqrOn->value()) {
    for (int i = 0; i < 3; ++i) {
      btnPilot[i]->value(0);
      btnSas[i]->value(0);
    }
  }
  ApplyLoopSwitchActivation();
}

// Sets the values without callbacks, then LqrSwitchChanged settles any conflict. For example,
// lqr_on=1 with pilot={1,0,0} ends with LQR on and every loop switch off and disabled.
void SymulGroup::LoadLoopSwitches(int lqr_on, const int pilot[3], const int sas[3]) {
  for (int i = 0; i < 3; ++i) {
    btnPilot[i]->value(pilot[i] ? 1 : 0);
    btnSas[i]->value(sas[i] ? 1 : 0);
  }
  btnLqrOn->value(lqr_on ? 1 : 0);
  LqrSwitchChanged();
}

bool SymulGroup::CommitStartField(Fl_Value_Input* field) {
  if (!field) return false;
  const double step = field->step();
  // The field counts as integer when its step is a non-zero whole number: step 1 does, 0.5 or 0
  // does not.
  const bool integer = step != 0.0 && step == std::floor(step);
  const char* text = field->input.value();
  // An empty refusal text means the entry fits the field's range and kind; any other text leaves
  // the field's value as it was and returns false.
  if (!value_entry_refusal(field->label(), text, field->minimum(), field->maximum(), integer, field->value()).empty())
    return false;
  // Parsed only after acceptance, so the text here is a number inside the field's range.
  const double value = std::strtod(text, nullptr);
  // The value set shows itself in the field's own format ("1e3" as 1000).
  if (value != field->value()) field->value(value);
  return true;
}

void SymulGroup::OnStartFieldEntry(Fl_Widget*, void* field) {
  CommitStartField(static_cast<Fl_Value_Input*>(field));
}

void SymulGroup::OnCommand(Fl_Widget* w, void* tab) {
  SymulGroup* t = static_cast<SymulGroup*>(tab);
  for (int i = 0; i < CMD_COUNT; ++i) {
    // Every button is compared, so only the one that fired applies its activation masks.
    if (t->btnCommand[i] == w) t->ApplyCommand(i);
  }
}

void SymulGroup::OnLoopSwitch(Fl_Widget*, void* tab) { static_cast<SymulGroup*>(tab)->LoopSwitchChanged(); }

void SymulGroup::OnLqrSwitch(Fl_Widget*, void* tab) { static_cast<SymulGroup*>(tab)->LqrSwitchChanged(); }

void SymulGroup::OnHorizon(Fl_Widget*, void* tab) {
  static_cast<SymulGroup*>(tab)->CentreAttitude();
  std::fprintf(stderr, "resize\n");
}

void SymulGroup::OnHorizonPack(Fl_Widget*, void* tab) { static_cast<SymulGroup*>(tab)->CentreAttitude(); }
