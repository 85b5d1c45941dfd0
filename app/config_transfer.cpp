// The panels' store and load pairs: each copies one panel's widgets into
// the configuration, or the configuration into the widgets.
#include "app/config_transfer.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Valuator.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/flight_settings.h"
#include "app/main_window.h"
#include "app/save_opt.h"
#include "foundation/gui/button_latch.h"
#include "app/tarn_main.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/check_data_window.h"
#include "panels/command_codes.h"
#include "panels/control_window.h"
#include "panels/environment_window.h"
#include "panels/flight_results.h"
#include "panels/interpolation_window.h"
#include "panels/panel_window_parts.h"
#include "panels/setup_window.h"
#include "panels/simulation_group.h"

namespace {

// Converts a widget value to int32_t: NaN gives 0, values beyond ±2147483647 are capped there, and
// anything else is truncated toward zero (3.9 gives 3, -3.9 gives -3, 1e12 gives 2147483647).
int32_t truncated(double v) {
  if (!(v == v)) return 0;
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483647.0) return -2147483647;
  return static_cast<int32_t>(v);
}

// Reads a button as 0 or 1; a null button counts as off, and set() below ignores a null button and
// turns any nonzero value into 1.
int on(const Fl_Button* b) { return b && b->value() ? 1 : 0; }
void set(Fl_Button* b, int v) {
  if (b) b->value(v ? 1 : 0);
}

// Bundles the hemisphere buttons (N positive, S negative) with the degree, minute, second and hdr
// counters, so dms_store and dms_load serve both windows alike.
DMS_WIDGETS latitude(SetupWindow& s) {
  return {s.btnN, s.btnS, {s.cntLatDeg, s.cntLatMin, s.cntLatSec, s.cntLatHdr}};
}
// The same bundle for longitude, with E as the positive button and W as the negative one.
DMS_WIDGETS longitude(SetupWindow& s) {
  return {s.btnE, s.btnW, {s.cntLonDeg, s.cntLonMin, s.cntLonSec, s.cntLonHdr}};
}
DMS_WIDGETS latitude(EnvironmentWindow& e) {
  return {e.btnN, e.btnS, {e.cntLatDeg, e.cntLatMin, e.cntLatSec, e.cntLatHdr}};
}
DMS_WIDGETS longitude(EnvironmentWindow& e) {
  return {e.btnE, e.btnW, {e.cntLonDeg, e.cntLonMin, e.cntLonSec, e.cntLonHdr}};
}

}  // namespace

// parts must hold four values in the order degrees, minutes, seconds, hdr. Each part gets the
// button's sign, so S with 52 13 30 0 is stored as -52 -13 -30 0.
void dms_store(const DMS_WIDGETS& w, int32_t* parts) {
  const int32_t sign = on(w.positive) ? 1 : -1;
  for (int i = 0; i < 4; ++i) parts[i] = sign * truncated(w.part[i]->value());
}

// The stored parts carry the sign and the widgets show magnitudes only. A sign of 0 or below
// selects the negative button, and each counter gets the absolute value of its part.
void dms_load(const DMS_WIDGETS& w, const int32_t* parts) {
  const int sign = dms_sign(parts[0], parts[1], parts[2], parts[3]);
  set(w.positive, sign > 0);
  set(w.negative, sign <= 0);
  for (int i = 0; i < 4; ++i) w.part[i]->value(std::fabs(static_cast<double>(parts[i])));
}

// Checks the text typed into the field's input rather than the valuator's value; a null field
// gives false.
bool value_field_holds_number(const Fl_Value_Input* field) {
  return field && field_holds_number(field->input.value());
}

// A field whose text is a number overwrites value. Otherwise value keeps what it held and the
// field's label and text are kept as a fault for Report; a null field changes nothing and records
// nothing.
void NUMBER_FIELDS::Take(const Fl_Value_Input* field, double& value) {
  if (!field) return;
  if (value_field_holds_number(field)) {
    value = field->value();
    return;
  }
  faults.push_back(number_field_fault(field->label(), field->input.value()));
}

// Starts from the current value so a refused field leaves it unchanged; an accepted value is
// truncated, so 12.7 is stored as 12.
void NUMBER_FIELDS::Take(const Fl_Value_Input* field, int32_t& value) {
  double v = value;
  Take(field, v);
  value = truncated(v);
}

// All faults of one store go into a single alert, joined with "; ". The first letter is
// capitalised and the ending is singular or plural (one fault gives "its value is not changed.");
// with no faults nothing is shown.
void NUMBER_FIELDS::Report() const {
  if (faults.empty()) return;
  std::string text;
  for (const std::string& fault : faults) text += (text.empty() ? "" : "; ") + fault;
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  const bool one = faults.size() == 1;
  text += one ? ": its value is not changed." : ": their values are not changed.";
  modal_ui().Alert(text);
}

void fill_position_choice(Fl_Choice* choice, const char* const* names, int count, int index) {
  choice->clear();
  for (int i = 0; i < count; ++i) {
    // A placeholder of digits only is added (add() would read '/', '\',
    // '&' and a leading '_' of a name, and merge equal names), then the
    // item's text is replaced by the name; only '&' is doubled so that it
    // is drawn as itself.
    char placeholder[16];
    std::snprintf(placeholder, sizeof placeholder, "%d", i);
    choice->add(placeholder);
    std::string shown;
    for (const char* c = names && names[i] ? names[i] : ""; *c; ++c) {
      if (*c == '&') shown += '&';
      shown += *c;
    }
    choice->replace(i, shown.c_str());
  }
  // An index outside 0..count-1 leaves the choice with no selection (-1), e.g. when the airport
  // list is empty.
  if (index >= 0 && index < count) {
    choice->value(index);
  } else {
    choice->value(-1);
  }
}

// ------------------------------------------------------------ test flight

void TARN_MAIN::StoreTestFlight() {
  // Toggles and choices are copied as they stand. The numeric fields go through NUMBER_FIELDS, so
  // a field whose text is not a number keeps its old configuration value, and all such fields are
  // reported together at the end.
  MainWindow& w = *pMainWindow;
  TARN_config& c = *pConfig;
  c.StdTestFlag = w.test_standard->value();
  c.TestType = w.test_disturbance->value();
  c.TestONflag = on(w.test_on);
  // The last checked step button wins, and CtrlType stays 0 when none of the three is on.
  c.CtrlType = 0;
  for (int i = 0; i < 3; ++i) {
    if (on(w.test_step[i])) c.CtrlType = i;
  }
  c.DhFlag = on(w.test_elevator);
  c.DlFlag = on(w.test_ailerons);
  c.DvFlag = on(w.test_rudder);
  NUMBER_FIELDS fields;
  fields.Take(w.test_start_time, c.StartCtrlTime);
  fields.Take(w.test_step_time, c.StepCtrlTime);
  fields.Take(w.test_deflection, c.CtrlValue);
  fields.Take(w.test_alpha, c.Alpha);
  fields.Take(w.test_beta, c.Beta);
  fields.Take(w.test_airspeed, c.Airspeed);
  fields.Take(w.test_roll_rate, c.RollRate);
  fields.Take(w.test_pitch_rate, c.PitchRate);
  fields.Take(w.test_yaw_rate, c.YawRate);
  fields.Take(w.test_roll, c.Phi);
  fields.Take(w.test_pitch, c.Theta);
  fields.Report();
}

void TARN_MAIN::LoadTestFlight() {
  MainWindow& w = *pMainWindow;
  const TARN_config& c = *pConfig;
  w.test_standard->value(c.StdTestFlag);
  w.test_disturbance->value(c.TestType);
  set(w.test_on, c.TestONflag);
  // Only the button whose index equals CtrlType is turned on; a CtrlType outside 0..2 turns all
  // three off.
  for (int i = 0; i < 3; ++i) set(w.test_step[i], i == c.CtrlType);
  set(w.test_elevator, c.DhFlag);
  set(w.test_ailerons, c.DlFlag);
  set(w.test_rudder, c.DvFlag);
  w.test_start_time->value(c.StartCtrlTime);
  w.test_step_time->value(c.StepCtrlTime);
  w.test_deflection->value(c.CtrlValue);
  w.test_alpha->value(c.Alpha);
  w.test_beta->value(c.Beta);
  w.test_airspeed->value(c.Airspeed);
  w.test_roll_rate->value(c.RollRate);
  w.test_pitch_rate->value(c.PitchRate);
  w.test_yaw_rate->value(c.YawRate);
  w.test_roll->value(c.Phi);
  w.test_pitch->value(c.Theta);
  // The disturbance type's presets and widget states.
  w.ApplyDisturbanceType();
}

// ------------------------------------------------------------ recording

void TARN_MAIN::StoreRecording() {
  // The file name is copied without a number check; only the three numeric fields can be refused
  // and reported.
  MainWindow& w = *pMainWindow;
  TARN_config& c = *pConfig;
  c.RecordFlag = on(w.record_on);
  copy_bounded(c.PathFileName, w.record_file->value(), sizeof c.PathFileName);
  NUMBER_FIELDS fields;
  fields.Take(w.record_start, c.StartRecordingTime);
  fields.Take(w.record_end, c.EndRecordingTime);
  fields.Take(w.record_length, c.MaxNumberOfRows);
  fields.Report();
  // The flight results tab shows the new record file.
  if (w.results_group) w.results_group->outFileName->value(c.PathFileName);
}

void TARN_MAIN::LoadRecording() {
  MainWindow& w = *pMainWindow;
  const TARN_config& c = *pConfig;
  set(w.record_on, c.RecordFlag);
  w.record_file->value(c.PathFileName);
  w.record_start->value(c.StartRecordingTime);
  w.record_end->value(c.EndRecordingTime);
  w.record_length->value(c.MaxNumberOfRows);
}

// ------------------------------------------------------------ setup window

void TARN_MAIN::StoreSetup() {
  // Without a setup window the configuration is left as it is.
  if (!pSetupWindow) return;
  SetupWindow& s = *pSetupWindow;
  TARN_config& c = *pConfig;
  dms_store(latitude(s), &c.Latitude_deg);
  dms_store(longitude(s), &c.Longitude_deg);
  const int position = s.chcPosition->value();
  // A selection outside the airport list, such as -1 for none, keeps the stored PositionNumber.
  if (position >= 0 && position < c.NumberOfAirports) c.PositionNumber = position;
  c.PredefinedPosition = on(s.btnPredefined);
  // A hidden setup window takes airspeed and altitude from the simulation
  // tab first: the values its fields last committed (a cancelled window's
  // restore has put the stored ones in both).
  SymulGroup* tab = pMainWindow->symul_group;
  if (tab && !s.window->shown()) setup_sync_with_tab(s, tab->inpAirspeed, tab->inpAltitude);
  c.Airspeed0 = s.sldAirspeed->value();
  c.Altitude = s.sldAltitude->value();
  c.Heading = s.sldHeading->value();
  c.Path = s.sldPath->value();
  c.Roll = s.sldRoll->value();
  c.GroundFlag = on(s.btnGroundStart);
  c.EngineON = on(s.btnEngineOn);
  c.TrimOnInit = on(s.btnTrimOnInit);
  c.FreezeTime = s.sldFreezeTime->value();
}

// Fills the position list, then loads the widgets. With a predefined position on a listed airport,
// the configuration's own coordinates and heading are first overwritten from that airport's entry.
void TARN_MAIN::LoadSetup() {
  if (!pSetupWindow) return;
  SetupWindow& s = *pSetupWindow;
  TARN_config& c = *pConfig;
  // A missing airport table or name list gives an empty position list.
  const int count = c.Airport && c.PortName ? c.NumberOfAirports : 0;
  fill_position_choice(s.chcPosition, c.PortName, count, c.PositionNumber);
  const bool listed = c.PositionNumber >= 0 && c.PositionNumber < count;
  if (c.PredefinedPosition) {
    if (listed) {
      const AIRPORT& a = c.Airport[c.PositionNumber];
      c.Latitude_deg = a.lat_deg;
      c.Latitude_min = a.lat_min;
      c.Latitude_sec = a.lat_sec;
      c.Latitude_hdr = a.lat_hdr;
      c.Longitude_deg = a.lon_deg;
      c.Longitude_min = a.lon_min;
      c.Longitude_sec = a.lon_sec;
      c.Longitude_hdr = a.lon_hdr;
      c.Heading = a.heading;
    }
  }
  dms_load(latitude(s), &c.Latitude_deg);
  dms_load(longitude(s), &c.Longitude_deg);
  set(s.btnPredefined, c.PredefinedPosition);
  // Runs after btnPredefined is set so the window's dependent widgets follow the new state;
  // ApplyGroundStart below works the same way for the ground start.
  s.ApplyPredefinedPosition();
  s.sldAirspeed->value(c.Airspeed0);
  s.sldAltitude->value(c.Altitude);
  s.sldHeading->value(c.Heading);
  s.sldPath->value(c.Path);
  s.sldRoll->value(c.Roll);
  set(s.btnGroundStart, c.GroundFlag);
  s.ApplyGroundStart();
  set(s.btnEngineOn, c.EngineON);
  set(s.btnTrimOnInit, c.TrimOnInit);
  s.sldFreezeTime->value(c.FreezeTime);
  // The simulation tab's fields are copied from the sliders just loaded, so the tab and the setup
  // window show the same airspeed and altitude.
  if (SymulGroup* tab = pMainWindow->symul_group) {
    tab->inpAirspeed->value(s.sldAirspeed->value());
    tab->inpAltitude->value(s.sldAltitude->value());
  }
}

// ------------------------------------------------------------ environment

void TARN_MAIN::StoreEnvironment() {
  if (!pEnvWindow) return;
  EnvironmentWindow& e = *pEnvWindow;
  TARN_config& c = *pConfig;
  // Only temperature and pressure are checked as typed numbers; the sliders, buttons and radio
  // groups are copied directly, and any refused field is reported once at the end.
  NUMBER_FIELDS fields;
  fields.Take(e.inpTemperature, c.Temperature);
  fields.Take(e.inpPressure, c.Pressure);
  c.WindCourse = e.sldWindCourse->value();
  c.WindHorizSpeed = e.sldWindHoriz->value();
  c.WindVertSpeed = e.sldWindVert->value();
  // The wind shear position has its own coordinate fields, separate from the start position that
  // StoreSetup writes.
  dms_store(latitude(e), &c.Latitude_deg_WS);
  dms_store(longitude(e), &c.Longitude_deg_WS);
  c.WS_bottom = e.sldWsBottom->value();
  c.WS_height = e.sldWsHeight->value();
  c.WS_rootSpeed = e.sldWsRootSpeed->value();
  c.WS_diameter = e.sldWsDiameter->value();
  c.GroundEffect = on(e.btnGroundEffect);
  c.Turbulence = radio_get_index(e.grpTurbulence);
  c.WS_flag = on(e.chkWindShear);
  c.RCR = radio_get_index(e.grpRunway);
  fields.Report();
}

void TARN_MAIN::LoadEnvironment() {
  if (!pEnvWindow) return;
  EnvironmentWindow& e = *pEnvWindow;
  const TARN_config& c = *pConfig;
  e.inpTemperature->value(c.Temperature);
  e.inpPressure->value(c.Pressure);
  e.sldWindCourse->value(c.WindCourse);
  e.sldWindHoriz->value(c.WindHorizSpeed);
  e.sldWindVert->value(c.WindVertSpeed);
  dms_load(latitude(e), &c.Latitude_deg_WS);
  dms_load(longitude(e), &c.Longitude_deg_WS);
  e.sldWsBottom->value(c.WS_bottom);
  e.sldWsHeight->value(c.WS_height);
  e.sldWsRootSpeed->value(c.WS_rootSpeed);
  e.sldWsDiameter->value(c.WS_diameter);
  set(e.btnGroundEffect, c.GroundEffect);
  radio_set_index(e.grpTurbulence, c.Turbulence);
  set(e.chkWindShear, c.WS_flag);
  radio_set_index(e.grpRunway, c.RCR);
}

// ------------------------------------------------------------ control

void loop_switches_to_config(const SymulGroup& tab, TARN_config& c) {
  // Button index 0, 1, 2 maps to the h, a and r fields; StoreControl and LoadControl both use
  // this, so the configuration always ends up matching the tab.
  c.LQR_on = on(tab.btnLqrOn);
  c.SAS_on_h = on(tab.btnSas[0]);
  c.SAS_on_a = on(tab.btnSas[1]);
  c.SAS_on_r = on(tab.btnSas[2]);
  c.Pilot_on_h = on(tab.btnPilot[0]);
  c.Pilot_on_a = on(tab.btnPilot[1]);
  c.Pilot_on_r = on(tab.btnPilot[2]);
}

// Each part is stored only when its window or tab exists, and the gravity type comes from the
// environment window.
void TARN_MAIN::StoreControl() {
  MainWindow& w = *pMainWindow;
  TARN_config& c = *pConfig;
  if (pControlWindow) {
    ControlWindow& k = *pControlWindow;
    c.Flaps = radio_get_index(k.grpFlaps);
    c.Act_on_h = on(k.btnActElevator);
    c.Act_on_a = on(k.btnActAileron);
    c.Act_on_r = on(k.btnActRudder);
    c.Gear_down = on(k.btnGear);
    c.AirBrake = on(k.btnAirBrake);
  }
  if (const SymulGroup* tab = w.symul_group) loop_switches_to_config(*tab, c);
  if (pEnvWindow) c.GravityType = radio_get_index(pEnvWindow->grpGravity);
  c.GyroOn = w.mi_gyro->value() ? 1 : 0;
  // Keyboard gives 1 and joystick gives 2, with keyboard winning if both are checked; otherwise 0,
  // the auto device.
  c.KeyControl = w.mi_device_keyboard->value() ? 1 : w.mi_device_joystick->value() ? 2 : 0;
}

void TARN_MAIN::LoadControl() {
  MainWindow& w = *pMainWindow;
  const TARN_config& c = *pConfig;
  if (pControlWindow) {
    ControlWindow& k = *pControlWindow;
    radio_set_index(k.grpFlaps, c.Flaps);
    set(k.btnActElevator, c.Act_on_h);
    set(k.btnActAileron, c.Act_on_a);
    set(k.btnActRudder, c.Act_on_r);
    set(k.btnGear, c.Gear_down);
    set(k.btnAirBrake, c.AirBrake);
  }
  if (SymulGroup* tab = w.symul_group) {
    // A file may hold "ON" with a loop (written elsewhere or by hand): the
    // tab settles them as its buttons would, and the configuration
    // follows what it shows.
    const int pilot[3] = {c.Pilot_on_h, c.Pilot_on_a, c.Pilot_on_r};
    const int sas[3] = {c.SAS_on_h, c.SAS_on_a, c.SAS_on_r};
    tab->LoadLoopSwitches(c.LQR_on, pilot, sas);
    // Writes through pConfig because c is a const reference; the stored switches become the ones
    // the tab settled on.
    loop_switches_to_config(*tab, *pConfig);
  }
  if (pEnvWindow) radio_set_index(pEnvWindow->grpGravity, c.GravityType);
  if (c.GyroOn) {
    w.mi_gyro->set();
  } else {
    w.mi_gyro->clear();
  }
  // All three device items are cleared first so exactly one is checked; a KeyControl other than 1
  // or 2 selects auto.
  w.mi_device_auto->clear();
  w.mi_device_keyboard->clear();
  w.mi_device_joystick->clear();
  Fl_Menu_Item* device = c.KeyControl == 1 ? w.mi_device_keyboard
                         : c.KeyControl == 2 ? w.mi_device_joystick
                                             : w.mi_device_auto;
  device->set();
}

// ------------------------------------------------------------ stability tab

void TARN_MAIN::StoreStabilityTab() {
  // Values are copied straight from the valuators without the number-field check; without a
  // stability tab nothing happens.
  StabilityGroup* g = pMainWindow->stability_group;
  if (!g) return;
  TARN_config& c = *pConfig;
  c.V0 = g->v_point->value();
  c.Vmin = g->v_min->value();
  c.Vmax = g->v_max->value();
  c.dV = g->v_step->value();
  c.H0 = g->h_point->value();
  c.Hmin = g->h_min->value();
  c.Hmax = g->h_max->value();
  c.dH = g->h_step->value();
  c.Ailerones_deflection = g->aileron->value();
  c.LQR = on(g->lqr);
}

void TARN_MAIN::LoadStabilityTab() {
  StabilityGroup* g = pMainWindow->stability_group;
  if (!g) return;
  const TARN_config& c = *pConfig;
  g->v_point->value(c.V0);
  g->v_min->value(c.Vmin);
  g->v_max->value(c.Vmax);
  g->v_step->value(c.dV);
  g->h_point->value(c.H0);
  g->h_min->value(c.Hmin);
  g->h_max->value(c.Hmax);
  g->h_step->value(c.dH);
  g->aileron->value(c.Ailerones_deflection);
  set(g->lqr, c.LQR);
}

// ------------------------------------------------------------ JPEG options

void TARN_MAIN::StoreJpegOptions() {
  MainWindow& w = *pMainWindow;
  TARN_config& c = *pConfig;
  // The quality is truncated to a whole number, so 87.6 is stored as 87.
  c.JpegOptions.quality = truncated(w.jpeg_quality->value());
  c.JpegOptions.progressive = on(w.jpeg_progressive);
  c.JpegOptions.optimise = on(w.jpeg_optimise);
  c.JpegAskEachTime = on(w.jpeg_ask);
}

void TARN_MAIN::LoadJpegOptions() {
  MainWindow& w = *pMainWindow;
  const TARN_config& c = *pConfig;
  w.jpeg_quality->value(c.JpegOptions.quality);
  set(w.jpeg_progressive, c.JpegOptions.progressive);
  set(w.jpeg_optimise, c.JpegOptions.optimise);
  set(w.jpeg_ask, c.JpegAskEachTime);
}

// ------------------------------------------------------------ result selection

namespace {

void store_set(const SaveOpt& o, int32_t& set_flag, int32_t& stab, int32_t& env, int32_t& turn, int32_t& range) {
  // One result set's switch and its four result kinds are stored as 0 or 1 flags.
  set_flag = on(o.set_switch);
  stab = on(o.stability);
  env = on(o.envelope);
  turn = on(o.turn);
  range = on(o.range);
}

void load_set(SaveOpt& o, int32_t set_flag, int32_t stab, int32_t env, int32_t turn, int32_t range) {
  set(o.set_switch, set_flag);
  set(o.stability, stab);
  set(o.envelope, env);
  set(o.turn, turn);
  set(o.range, range);
  // Runs after all buttons are set, so the widgets that depend on the set switch follow the loaded
  // state.
  o.ApplySetSwitch();
}

}  // namespace

void TARN_MAIN::StoreSaveOptions() {
  MainWindow& w = *pMainWindow;
  TARN_config& c = *pConfig;
  store_set(*w.save_set1, c.iSet_1, c.iStab_1, c.iEnv_1, c.iTurn_1, c.iRange_1);
  store_set(*w.save_set2, c.iSet_2, c.iStab_2, c.iEnv_2, c.iTurn_2, c.iRange_2);
}

void TARN_MAIN::LoadSaveOptions() {
  MainWindow& w = *pMainWindow;
  const TARN_config& c = *pConfig;
  load_set(*w.save_set1, c.iSet_1, c.iStab_1, c.iEnv_1, c.iTurn_1, c.iRange_1);
  load_set(*w.save_set2, c.iSet_2, c.iStab_2, c.iEnv_2, c.iTurn_2, c.iRange_2);
}

// ------------------------------------------------------------ check-data window

void TARN_MAIN::StoreCheckData() {
  // The window reads its range widgets into the configuration's analyser ranges; without the
  // window nothing changes.
  if (pCheckDataWindow) pCheckDataWindow->GetRanges(pConfig->Analyser);
}

void TARN_MAIN::LoadCheckData() {
  if (pCheckDataWindow) pCheckDataWindow->SetRanges(pConfig->Analyser);
}

// ------------------------------------------------------------ interpolation window

void TARN_MAIN::StoreInterpolation() {
  if (!pInterpWindow) return;
  InterpolationWindow& iw = *pInterpWindow;
  // The second set button picks which data set is edited, so the same widgets store into either
  // the first or the second pair of arrays.
  const bool second = iw.set_buttons[1]->value() != 0;
  int32_t* flags = second ? pConfig->DATA_extr2 : pConfig->DATA_extr;
  int32_t* degrees = second ? pConfig->DATA_degr2 : pConfig->DATA_degr;
  // The int buffers are seeded from the configuration and then read from the groups. All
  // kInterpolationRows entries are written back, converting between the configuration's int32_t
  // arrays and the helpers' int arrays.
  int f[kInterpolationRows] = {}, d[kInterpolationRows] = {};
  for (int i = 0; i < kInterpolationRows; ++i) {
    f[i] = flags[i];
    d[i] = degrees[i];
  }
  group_get_buttons(iw.extrapolation, f, kInterpolationRows);
  group_get_values_int(iw.degrees, d, kInterpolationRows);
  for (int i = 0; i < kInterpolationRows; ++i) {
    flags[i] = f[i];
    degrees[i] = d[i];
  }
}

void TARN_MAIN::LoadInterpolation() {
  if (!pInterpWindow) return;
  InterpolationWindow& iw = *pInterpWindow;
  const bool second = iw.set_buttons[1]->value() != 0;
  const int32_t* flags = second ? pConfig->DATA_extr2 : pConfig->DATA_extr;
  const int32_t* degrees = second ? pConfig->DATA_degr2 : pConfig->DATA_degr;
  int f[kInterpolationRows], d[kInterpolationRows];
  for (int i = 0; i < kInterpolationRows; ++i) {
    f[i] = flags[i];
    d[i] = degrees[i];
  }
  group_set_buttons(iw.extrapolation, f, kInterpolationRows);
  group_set_values_int(iw.degrees, d, kInterpolationRows);
}

// The caller's code is passed through each open panel window in turn, and the final code is
// returned. With neither window present the code comes back unchanged.
int TARN_MAIN::PollPanelWindows(int code) const {
  if (pCheckDataWindow) {
    const CheckDataWindow& k = *pCheckDataWindow;
    code = panel_parts::polled_code(k.ok_button, k.apply_button, k.cancel_button, CMD_CHECK_DATA_APPLY,
                                    CMD_CHECK_DATA_CANCEL, code);
  }
  if (pInterpWindow) {
    const InterpolationWindow& iw = *pInterpWindow;
    code = panel_parts::polled_code(iw.ok_button, iw.apply_button, iw.cancel_button, CMD_INTERPOLATION_APPLY,
                                    CMD_INTERPOLATION_CANCEL, code);
  }
  return code;
}

// ------------------------------------------------------------ commands

bool TARN_MAIN::DispatchTransfer(int code) {
  // Returns true for each transfer command it handles, including one whose window is absent, and
  // false for any other code so the caller can handle it.
  switch (code) {
    case CMD_TEST_FLIGHT_APPLY: StoreTestFlight(); return true;
    case CMD_TEST_FLIGHT_CANCEL: LoadTestFlight(); return true;
    case CMD_RECORDING_APPLY: StoreRecording(); return true;
    case CMD_RECORDING_CANCEL: LoadRecording(); return true;
    // Apply stores the widgets, then reloads them, so that a predefined airport position is
    // written into the configuration and shown again.
    case CMD_SETUP_APPLY:
      StoreSetup();
      LoadSetup();
      return true;
    // Cancel restores the widgets from the configuration, then stores them again, so the
    // configuration holds exactly what the restored widgets show.
    case CMD_SETUP_CANCEL:
      LoadSetup();
      StoreSetup();
      return true;
    case CMD_CONTROL_APPLY: StoreControl(); return true;
    case CMD_CONTROL_CANCEL: LoadControl(); return true;
    case CMD_JPEG_APPLY: StoreJpegOptions(); return true;
    case CMD_JPEG_CANCEL: LoadJpegOptions(); return true;
    case CMD_ENVIRONMENT_APPLY: StoreEnvironment(); return true;
    case CMD_ENVIRONMENT_CANCEL: LoadEnvironment(); return true;
    case CMD_CHECK_DATA_OPTIONS:
      // The check-data window opens only once data has been loaded.
      if (iDataLoaded && pCheckDataWindow) pCheckDataWindow->Show();
      return true;
    case CMD_INTERPOLATION_OPTIONS:
      if (pInterpWindow) {
        center_window(pInterpWindow->window, pMainWindow->main_window);
        pInterpWindow->Show();
      }
      return true;
    case CMD_CHECK_DATA_CANCEL: LoadCheckData(); return true;
    case CMD_CHECK_DATA_APPLY: StoreCheckData(); return true;
    case CMD_INTERPOLATION_CANCEL: LoadInterpolation(); return true;
    case CMD_INTERPOLATION_APPLY:
      if (pInterpWindow) {
        InterpolationWindow& iw = *pInterpWindow;
        // OK also hides the window, and the Apply latch is taken as well. Either way the
        // interpolation settings are stored and iReloadInterp is set to 1.
        if (button_latch::take(iw.ok_button)) iw.Hide();
        button_latch::take(iw.apply_button);
      }
      StoreInterpolation();
      iReloadInterp = 1;
      return true;
    case CMD_SAVE_SELECTION_APPLY: StoreSaveOptions(); return true;
    case CMD_SAVE_SELECTION_CANCEL: LoadSaveOptions(); return true;
    default: return false;
  }
}

// Refreshes every panel from the configuration in this order. Each loader of an optional window
// returns when that window does not exist.
void TARN_MAIN::LoadPanels() {
  LoadTestFlight();
  LoadRecording();
  LoadSetup();
  LoadEnvironment();
  LoadControl();
  LoadLqrTab();
  LoadMarginTab();
  LoadCheckData();
  LoadInterpolation();
  LoadJpegOptions();
  LoadSaveOptions();
}
