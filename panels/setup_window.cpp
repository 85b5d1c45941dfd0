/*
 * Builds the modal Setup window and serves it. The constructor lays out the position group
 * (predefined choice, longitude and latitude counter groups), the initial-value sliders and start
 * toggles, the inactive fuel and payload group and the dialog buttons. It also stores itself in
 * the window's user data so the free callbacks can reach the object. The main loop then polls the
 * buttons and copies a picked airport into the position widgets. It also moves altitude and
 * airspeed between this window and the simulation tab, in a direction chosen by whether the window
 * is shown or being cancelled.
 */
#include "panels/setup_window.h"

#include <initializer_list>

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdlib>

#include "foundation/gui/button_latch.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "panels/panel_window_parts.h"

using panel_parts::hor_value_slider;
using panel_parts::radio_row;
using panel_parts::typed_button;

namespace {

// A framed group with its caption above; the caller must end() it, or later widgets would land
// inside it.
Fl_Group* raised_group(int x, int y, int w, int h, const char* label) {
  Fl_Group* g = new Fl_Group(x, y, w, h, label);
  g->box(FL_UP_BOX);
  g->labelsize(12);
  g->align(FL_ALIGN_TOP);
  return g;
}

// All start toggles share x 52 and width 134; only y, caption and start value differ.
Fl_Button* bold_toggle(int y, const char* label, int value) {
  Fl_Button* b = typed_button(52, y, 134, 20, label, FL_TOGGLE_BUTTON, value);
  b->labelfont(FL_HELVETICA_BOLD);
  return b;
}

// The button's top window carries the SetupWindow in its user data, so this reaches the object
// only for widgets of this window.
void ground_start_cb(Fl_Widget* widget, void*) {
  static_cast<SetupWindow*>(widget->window()->user_data())->ApplyGroundStart();
}

void predefined_cb(Fl_Widget* widget, void*) {
  static_cast<SetupWindow*>(widget->window()->user_data())->ApplyPredefinedPosition();
}

void make_active(Fl_Widget* widget, bool active) {
  if (active)
    widget->activate();
  else
    widget->deactivate();
}

// The hemisphere comes from dms_sign over all four parts, so an angle under one degree keeps it.
// For example, deg 0 and min -30 set the negative button (S or W) and put 0 and 30 in the
// counters. An angle of exactly 0 has sign 0 and also sets the negative button.
void copy_angle(int32_t deg, int32_t min, int32_t sec, int32_t hdr, Fl_Button* positive, Fl_Button* negative,
                Fl_Counter* c_deg, Fl_Counter* c_min, Fl_Counter* c_sec, Fl_Counter* c_hdr) {
  const bool plus = dms_sign(deg, min, sec, hdr) > 0;
  positive->value(plus ? 1 : 0);
  negative->value(plus ? 0 : 1);
  c_deg->value(std::abs(static_cast<double>(deg)));
  c_min->value(std::abs(static_cast<double>(min)));
  c_sec->value(std::abs(static_cast<double>(sec)));
  c_hdr->value(std::abs(static_cast<double>(hdr)));
}

}  // namespace

SetupWindow::SetupWindow() {
  window = new Fl_Double_Window(490, 457, "Setup");
  // Must be set before any callback can run: ground_start_cb and predefined_cb read this pointer
  // back.
  window->user_data(this);

  Fl_Group* g = raised_group(232, 17, 248, 257, "Initial position");
  // The group's whole width and a smaller text: room for an airfield's name.
  chcPosition = new Fl_Choice(275, 40, 199, 22, "Predefined coordinates");
  chcPosition->align(FL_ALIGN_TOP_LEFT);
  chcPosition->textsize(11);
  chcPosition->add("South pole");
  chcPosition->value(0);
  // No callback of its own: a picked entry keeps the changed mark, which
  // the main loop reads every pass.
  btnPredefined = new Fl_Round_Button(243, 39, 26, 26);
  btnPredefined->type(FL_TOGGLE_BUTTON);
  btnPredefined->down_box(FL_ROUND_DOWN_BOX);
  // Starts on, so the choice starts active, as ApplyPredefinedPosition would leave it.
  btnPredefined->value(1);
  btnPredefined->callback(predefined_cb);
  panel_parts::DMS_GROUP lon = panel_parts::dms_group(273, 81, "Longitude", "E", "W", true, 180, 0);
  grpLongitude = lon.group;
  btnE = lon.first;
  btnW = lon.second;
  cntLonDeg = lon.deg;
  cntLonMin = lon.min;
  cntLonSec = lon.sec;
  cntLonHdr = lon.hdr;
  panel_parts::DMS_GROUP lat = panel_parts::dms_group(273, 179, "Latitude", "N", "S", false, 90, 89);
  grpLatitude = lat.group;
  btnN = lat.first;
  btnS = lat.second;
  cntLatDeg = lat.deg;
  cntLatMin = lat.min;
  cntLatSec = lat.sec;
  cntLatHdr = lat.hdr;
  g->end();

  g = raised_group(7, 18, 220, 256, "Initial values");
  const int top_left = FL_ALIGN_TOP_LEFT;
  sldAltitude = hor_value_slider(20, 35, 190, 17, "Altitude AGL [m]:", 0, 220000, 5000, 11, top_left);
  sldAirspeed = hor_value_slider(20, 65, 190, 17, "Airspeed [m/s]:", 0, 10000, 250, 11, top_left);
  sldHeading = hor_value_slider(20, 95, 190, 17, "Heading [deg]:", -180, 180, 0, 11, top_left);
  sldPath = hor_value_slider(20, 125, 190, 17, "Path angle [deg]:", -90, 90, 0, 11, top_left);
  sldRoll = hor_value_slider(20, 155, 190, 18, "Roll angle [deg]:", -90, 90, 0, 11, top_left);
  // Starts off, so altitude and airspeed start editable, as ApplyGroundStart would leave them.
  btnGroundStart = bold_toggle(207, "Ground Start", 0);
  btnGroundStart->callback(ground_start_cb);
  btnEngineOn = bold_toggle(228, "Engine ON", 1);
  btnTrimOnInit = bold_toggle(248, "Trim on Init", 1);
  sldFreezeTime = hor_value_slider(20, 190, 190, 18, "Initial freezing time [s]:", 0, 60, 5, 11, top_left);
  g->end();

  grpConfiguration = raised_group(8, 291, 471, 102, "Configuration");
  static const char* const states[] = {"FULL", "HALF", "MIN"};
  static const int fuel_x[] = {139, 184, 229};
  static const int payload_x[] = {140, 185, 230};
  grpFuel = radio_row(139, 310, 138, 25, "Fuel initial state: ", FL_ALIGN_LEFT, 3, states, fuel_x, 45, 25, 310);
  outFuel = panel_parts::value_output(384, 312, 60, 24, "Fuel value: ", 0, 10000, 0, true);
  grpPayload =
      radio_row(140, 354, 138, 25, "Payload initial state: ", FL_ALIGN_LEFT, 3, states, payload_x, 45, 25, 354);
  outPayload = panel_parts::value_output(385, 356, 60, 24, "Payload value: ", 0, 10000, 0, true);
  grpFuel->labelsize(12);
  grpPayload->labelsize(12);
  outFuel->labelsize(12);
  outPayload->labelsize(12);
  grpConfiguration->end();
  // Deactivated after end(), so the group and every widget inside it show greyed.
  grpConfiguration->deactivate();

  panel_parts::dialog_buttons(412, 122, 218, 310, &btnOK, &btnApply, &btnCancel);
  // Escape and the close box cancel: opened again, the window shows the
  // stored settings.
  close_as_cancel(window, btnCancel);
  window->end();
  window->set_modal();
  // The hotspot at the window's centre places the window centred on the mouse when it is shown.
  window->hotspot(window->w() / 2, window->h() / 2);
}

void SetupWindow::Show() { window->show(); }

void SetupWindow::Show(int argc, char** argv) { window->show(argc, argv); }

void SetupWindow::Hide() { window->hide(); }

// Delegates to polled_code with this window's store and restore codes.
int SetupWindow::PollButtons(int pending) const {
  return panel_parts::polled_code(btnOK, btnApply, btnCancel, kStoreCommand, kRestoreCommand, pending);
}

void SetupWindow::ApplyGroundStart() {
  // A value of 0 means Ground Start is off, which leaves the two sliders editable.
  const bool free = btnGroundStart->value() == 0;
  make_active(sldAltitude, free);
  make_active(sldAirspeed, free);
}

void SetupWindow::ApplyPredefinedPosition() { make_active(chcPosition, btnPredefined->value() != 0); }

// The Cancel latch is kept by button_latch, so right after a cancel this is false although the
// window is hidden.
bool SetupWindow::TabIsSource() const { return !window->shown() && !button_latch::pressed(btnCancel); }

// Scans the four parts in order. For example, (0, 0, -12, 5) gives -1 from the seconds.
int dms_sign(int32_t deg, int32_t min, int32_t sec, int32_t hdr) {
  for (int32_t part : {deg, min, sec, hdr})
    if (part != 0) return part > 0 ? 1 : -1;
  return 0;
}

bool setup_copy_predefined_position(SetupWindow& setup, const AIRPORT* list, int count) {
  // The changed mark is not cleared here, so the entry is copied again on every pass while the
  // mark stays. Nothing is copied while the round button is off.
  if (!setup.chcPosition->changed() || !setup.btnPredefined->value()) return false;
  const int index = setup.chcPosition->value();
  // A null list, or an index outside 0..count-1, copies nothing and returns false.
  if (!list || index < 0 || index >= count) return false;
  const AIRPORT& a = list[index];
  copy_angle(a.lat_deg, a.lat_min, a.lat_sec, a.lat_hdr, setup.btnN, setup.btnS, setup.cntLatDeg, setup.cntLatMin,
             setup.cntLatSec, setup.cntLatHdr);
  copy_angle(a.lon_deg, a.lon_min, a.lon_sec, a.lon_hdr, setup.btnE, setup.btnW, setup.cntLonDeg, setup.cntLonMin,
             setup.cntLonSec, setup.cntLonHdr);
  setup.sldHeading->value(a.heading);
  return true;
}

// Missing tab valuators copy nothing. A shown window writes into the tab; a hidden one is read
// from the tab only when TabIsSource, so during a pending cancel neither side is overwritten.
void setup_sync_with_tab(SetupWindow& setup, Fl_Valuator* tab_airspeed, Fl_Valuator* tab_altitude) {
  if (!tab_airspeed || !tab_altitude) return;
  if (setup.window->shown()) {
    tab_airspeed->value(setup.sldAirspeed->value());
    tab_altitude->value(setup.sldAltitude->value());
  } else if (setup.TabIsSource()) {
    setup.sldAirspeed->value(tab_airspeed->value());
    setup.sldAltitude->value(tab_altitude->value());
  }
}
