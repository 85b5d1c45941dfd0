/*
 * Builds the modal Environment window: five framed groups of inputs, sliders, readouts, radio rows
 * and two degree-minute-second position groups, then OK, Apply and Cancel. Widgets come from the
 * panel_parts helpers, and their pointers are kept in public members. The constructor only lays
 * them out and sets defaults. PollButtons turns a pressed dialog button into the store or restore
 * command, and closing the window counts as Cancel.
 */
#include "panels/environment_window.h"

#include <initializer_list>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include "foundation/gui/widget_helpers.h"
#include "panels/panel_window_parts.h"

using panel_parts::hor_value_slider;
using panel_parts::radio_row;
using panel_parts::value_input;
using panel_parts::value_output;

namespace {

// One of the five inner groups: label size 12 centred above.
Fl_Group* inner_group(int x, int y, int w, int h, const char* label, Fl_Boxtype box) {
  // Every widget created until end() is called on the returned group becomes its child, so each
  // caller ends one group before opening the next.
  Fl_Group* g = new Fl_Group(x, y, w, h, label);
  g->box(box);
  g->labelsize(12);
  g->align(FL_ALIGN_TOP);
  return g;
}

Fl_Round_Button* round_radio(int x, int y, int w, int h, const char* label, int value) {
  // The radio type makes buttons with the same parent exclusive, which is why the gravity buttons
  // are made while grpGravity is open.
  Fl_Round_Button* o = new Fl_Round_Button(x, y, w, h, label);
  o->type(FL_RADIO_BUTTON);
  o->down_box(FL_ROUND_DOWN_BOX);
  o->value(value);
  return o;
}

}  // namespace

EnvironmentWindow::EnvironmentWindow() {
  window = new Fl_Double_Window(508, 696, "Environment");
  window->user_data(this);
  Fl_Group* frame = new Fl_Group(3, 3, 502, 646);
  frame->box(FL_THIN_UP_FRAME);

  Fl_Group* g = inner_group(11, 27, 228, 68, "Initial values", FL_THIN_UP_BOX);
  // A sea-level temperature below 0 C is a cold day, not a fault.
  inpTemperature = value_input(151, 34, 70, 25, "Air temperature [C]:", kSeaLevelColdest_C, 100, 0.01, 15);
  inpTemperature->labelsize(12);
  inpPressure = value_input(151, 63, 70, 25, "Air pressure [Pa]:", 0, 1000000, 1, 101325);
  // The two settings refuse a typed entry beyond their bounds.
  for (Fl_Value_Input* o : {inpTemperature, inpPressure}) refuse_unusable_entries(o);
  g->end();

  g = inner_group(11, 117, 226, 104, "Global Wind Control", FL_THIN_UP_BOX);
  const int top_left = FL_ALIGN_TOP_LEFT;
  sldWindCourse = hor_value_slider(21, 139, 200, 16, "Wind course [deg]:", -180, 180, 0, 11, top_left);
  sldWindHoriz = hor_value_slider(21, 168, 200, 15, "Wind speed (horiz.) [m/s]:", -30, 30, 0, 11, top_left);
  sldWindVert = hor_value_slider(21, 196, 200, 16, "Wind speed (vert.) [m/s]:", -10, 10, 0, 11, top_left);
  g->end();

  g = inner_group(249, 27, 246, 194, "Current state (in the aircraft position)", FL_THIN_UP_FRAME);
  inpCurTemperature = value_input(399, 33, 70, 25, "Air temperature [C]:", 0, 100, 0.01, 15);
  inpCurPressure = value_input(399, 62, 70, 25, "Air pressure [Pa]:", 0, 1000000, 1, 101325);
  // The grey fill marks these two inputs as readouts; nothing here deactivates them.
  for (Fl_Value_Input* o : {inpCurTemperature, inpCurPressure}) o->color(FL_GRAY);
  outDensity = value_output(399, 91, 70, 25, "Air density [kg/m3]:", 0, 2, 0.0001, true, 1.225);
  outSoundSpeed = value_output(399, 119, 70, 25, "Speed of sound [m/s]:", 0, 1000, 0.1, true, 340.4);
  outSoundSpeed->labelsize(12);
  // The pack lays its three children out side by side with one pixel between them, so the x
  // positions passed to value_output are replaced by the pack's layout.
  Fl_Pack* pack = new Fl_Pack(269, 169, 191, 20, "WIND (local coordinates)");
  pack->type(Fl_Pack::HORIZONTAL);
  for (int i = 0; i < 3; ++i) {
    outWind[i] = value_output(269 + 64 * i, 169, 63, 20, nullptr, 0, 100000, 0, true);
    outWind[i]->box(FL_THIN_DOWN_BOX);
  }
  pack->end();
  pack->spacing(1);
  // The spaced label lines x, y and z up under the three outputs by hand; if the output widths
  // change, this text must be respaced.
  new Fl_Box(269, 189, 190, 18, "x                  y                 z");
  g->end();

  g = inner_group(11, 237, 484, 127, "Switches:", FL_THIN_UP_FRAME);
  btnGroundEffect = panel_parts::typed_button(29, 251, 164, 25, "GROUND EFFECT", FL_TOGGLE_BUTTON, 0);
  {
    // Static because the row's buttons keep pointers to these labels.
    static const char* const labels[] = {"DRY", "WET", "ICE"};
    static const int xs[] = {349, 393, 439};
    grpRunway = radio_row(349, 251, 137, 25, "Runway condition: ", FL_ALIGN_LEFT, 3, labels, xs, 45, 25, 251);
  }
  chkWindShear = new Fl_Check_Button(111, 293, 24, 20, "Wind Shear");
  chkWindShear->down_box(FL_DOWN_BOX);
  chkWindShear->align(FL_ALIGN_LEFT);
  {
    static const char* const labels[] = {"NONE", "LIGHT", "MEDIUM", "EXTREME"};
    static const int xs[] = {225, 290, 355, 420};
    grpTurbulence = radio_row(223, 288, 262, 31, "Turbulence: ", FL_ALIGN_LEFT, 4, labels, xs, 65, 25, 291);
    grpTurbulence->labelsize(12);
    // labelsize on a group does not reach its children, so each button of the row is set on its
    // own.
    for (int i = 0; i < grpTurbulence->children(); ++i) grpTurbulence->child(i)->labelsize(12);
  }
  // Only the two round buttons made before end() belong to this group, which keeps their choice
  // separate from the other radio rows.
  grpGravity = new Fl_Group(151, 332, 317, 16, "Gravity acceleration:");
  grpGravity->align(FL_ALIGN_LEFT);
  grpGravity->labelsize(12);
  round_radio(155, 333, 95, 15, "Standard", 1);
  round_radio(244, 332, 215, 15, "WGS84( Altitude, Height )", 0);
  grpGravity->end();
  g->end();

  g = inner_group(11, 387, 484, 253, "Wind Shear - parameters", FL_THIN_UP_FRAME);
  Fl_Box* title = new Fl_Box(135, 395, 222, 16, "Coordinates of the windshear root");
  title->labelsize(13);
  // The helper returns its widgets in a struct; they are copied into members so the configuration
  // transfer reaches them directly.
  panel_parts::DMS_GROUP lon = panel_parts::dms_group(49, 429, "Longitude", "E", "W", true, 180, 0);
  grpLongitude = lon.group;
  btnE = lon.first;
  btnW = lon.second;
  cntLonDeg = lon.deg;
  cntLonMin = lon.min;
  cntLonSec = lon.sec;
  cntLonHdr = lon.hdr;
  panel_parts::DMS_GROUP lat = panel_parts::dms_group(285, 429, "Latitude", "N", "S", true, 90, 0);
  grpLatitude = lat.group;
  btnN = lat.first;
  btnS = lat.second;
  cntLatDeg = lat.deg;
  cntLatMin = lat.min;
  cntLatSec = lat.sec;
  cntLatHdr = lat.hdr;
  const int left = FL_ALIGN_LEFT;
  sldWsBottom = hor_value_slider(241, 528, 210, 19, "Altitude ASL of WS bottom [m]:", 0, 5000, 30, 12, left);
  sldWsHeight = hor_value_slider(241, 556, 210, 19, "Height of WS [m]:", 500, 5000, 3000, 12, left);
  sldWsRootSpeed = hor_value_slider(241, 585, 210, 18, "Airspeed in the root [m/s]:", 0, 50, 20, 12, left);
  sldWsDiameter = hor_value_slider(241, 613, 210, 18, "Diameter [m] :", 0, 10000, 20, 12, left);
  g->end();
  frame->end();

  // Made after frame has ended, so the buttons sit outside the bordered frame but inside the
  // window.
  panel_parts::dialog_buttons(659, 134, 230, 322, &btnOK, &btnApply, &btnCancel);
  // Escape and the close box cancel: opened again, the window shows the
  // stored settings.
  close_as_cancel(window, btnCancel);
  window->end();
  // set_modal keeps input in this window while it is shown.
  window->set_modal();
  // The hotspot is the window's middle, so the window opens centred on that point.
  window->hotspot(window->w() / 2, window->h() / 2);
}

void EnvironmentWindow::Show() { window->show(); }

void EnvironmentWindow::Show(int argc, char** argv) { window->show(argc, argv); }

void EnvironmentWindow::Hide() { window->hide(); }

int EnvironmentWindow::PollButtons(int pending) const {
  return panel_parts::polled_code(btnOK, btnApply, btnCancel, kStoreCommand, kRestoreCommand, pending);
}
