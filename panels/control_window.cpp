#include "panels/control_window.h"

#include <algorithm>
#include <initializer_list>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Line_Dial.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include "panels/panel_window_parts.h"

using panel_parts::typed_button;
using panel_parts::value_output;

namespace {

Fl_Value_Slider* fill_slider(int x, int y, int w, int h, const char* label, int type, double step) {
  Fl_Value_Slider* o = new Fl_Value_Slider(x, y, w, h, label);
  o->type(static_cast<uchar>(type));
  o->bounds(0, 100);
  o->step(step);
  return o;
}

// The wheel-brake lever: a slider with its value box at its left end. A
// click on the box, where the lever's zero stands to the eye, or on the
// track where the knob stands at zero, releases the brakes (the toolkit's
// slider takes no click on the box, and puts the knob's edge under a click
// on the track, so a click a few pixels inside its end would give a few
// percent); a click further along the track puts the lever under the
// pointer.
class BRAKE_LEVER : public Fl_Value_Slider {
 public:
  // Width of the value box of a horizontal value slider, as the toolkit
  // draws it [px].
  static constexpr int kValueBoxWidth = 35;

  BRAKE_LEVER(int x, int y, int w, int h, const char* label) : Fl_Value_Slider(x, y, w, h, label) {}

  // Right edge of the zero zone: the value box and the knob's width at the
  // track's left end (the knob as the toolkit sizes it: its share of the
  // track, at least half the track's height and one pixel).
  int ZeroZoneEnd() const {
    const int track_x = x() + kValueBoxWidth + Fl::box_dx(box());
    const int track_w = w() - kValueBoxWidth - Fl::box_dw(box());
    const int track_h = h() - Fl::box_dh(box());
    const int knob = std::max(static_cast<int>(slider_size() * track_w + 0.5), track_h / 2 + 1);
    return track_x + knob;
  }

  int handle(int event) override {
    if (event != FL_PUSH || !active_r() || Fl::event_x() >= ZeroZoneEnd()) return Fl_Value_Slider::handle(event);
    if (Fl::event_x() < x() + kValueBoxWidth) {
      if (Fl::visible_focus()) Fl::focus(this);
      handle_push();
      handle_drag(clamp(minimum()));
      handle_release();
      return 1;
    }
    // On the track the toolkit takes the click (a drag from there follows
    // the pointer as usual), and the lever goes to zero.
    const int used = Fl_Value_Slider::handle(event);
    if (value() != minimum()) handle_drag(clamp(minimum()));
    return used;
  }
};

}  // namespace

ControlWindow::ControlWindow() {
  window = new Fl_Double_Window(478, 417, "Control");
  window->user_data(this);

  grpControl = new Fl_Group(7, 20, 465, 180, "Control");
  grpControl->box(FL_UP_BOX);
  grpControl->labelsize(12);
  outElevator = value_output(118, 33, 46, 24, "Elevator [deg]:", -30, 30, 0.01, true);
  outAileron = value_output(118, 59, 46, 24, "Ailerons [deg]:", -30, 30, 0.01, false);
  outRudder = value_output(115, 85, 46, 24, "Rudder [deg]:", -30, 30, 0.01, false);

  sldThrust = fill_slider(202, 46, 35, 139, "Thrust [kN]", FL_VERT_FILL_SLIDER, 0);
  sldThrust->align(FL_ALIGN_TOP);

  dialFlaps = new Fl_Line_Dial(306, 71, 104, 105);
  dialFlaps->labeltype(FL_NO_LABEL);
  dialFlaps->bounds(180, -180);
  dialFlaps->step(0.1);
  dialFlaps->value(-120);
  Fl_Slider* bar = new Fl_Slider(311, 118, 48, 10);  // fixed decoration over the dial
  bar->type(FL_HOR_FILL_SLIDER);

  outFlaps = value_output(327, 88, 50, 25, "%", -100, 100, 0.1, false);
  outFlaps->align(FL_ALIGN_RIGHT);
  outFlaps->labelsize(13);

  // Its caption fits between the frame's edge and the buttons.
  grpFlaps = new Fl_Group(292, 39, 154, 26, "Flaps:");
  typed_button(292, 39, 45, 26, "UP", FL_RADIO_BUTTON, 1);
  Fl_Button* takeoff = typed_button(337, 39, 55, 26, "TakeOff", FL_RADIO_BUTTON, 0);
  Fl_Button* landing = typed_button(392, 39, 54, 26, "Landing", FL_RADIO_BUTTON, 0);
  takeoff->labelsize(12);
  landing->labelsize(12);
  grpFlaps->end();

  outAirBrake = value_output(399, 163, 35, 25, "%", 0, 100, 1, false);
  outAirBrake->align(FL_ALIGN_RIGHT);
  btnAirBrake = typed_button(283, 163, 115, 25, "AirBrake Off/On", FL_TOGGLE_BUTTON, 0);
  btnAirBrake->labelsize(13);

  btnActElevator = typed_button(25, 152, 50, 23, "Elevator", FL_TOGGLE_BUTTON, 0);
  btnActAileron = typed_button(75, 152, 50, 23, "Aileron", FL_TOGGLE_BUTTON, 0);
  btnActRudder = typed_button(125, 152, 50, 23, "Rudder", FL_TOGGLE_BUTTON, 0);
  for (Fl_Button* b : {btnActElevator, btnActAileron, btnActRudder}) b->labelsize(10);
  new Fl_Box(45, 134, 100, 16, "Actuators");
  grpControl->end();

  grpGear = new Fl_Group(7, 220, 465, 136, "Landing Gear");
  grpGear->box(FL_UP_BOX);
  grpGear->labelsize(12);
  outNose = value_output(60, 238, 75, 19, "nose", -100, 5000, 0.001, false);
  outNose->align(FL_ALIGN_TOP);
  outLeft = value_output(36, 260, 59, 19, "left", -100, 5000, 0.001, false);
  outRight = value_output(160, 260, 45, 19, "right", -100, 5000, 0.001, false);
  outLeft->labelsize(12);
  outRight->labelsize(12);
  const int light[3][2] = {{135, 237}, {205, 259}, {95, 259}};
  for (int i = 0; i < 3; ++i) {
    btnGearLight[i] = typed_button(light[i][0], light[i][1], 25, 20, nullptr, FL_TOGGLE_BUTTON, 0);
    btnGearLight[i]->box(FL_DOWN_BOX);
    btnGearLight[i]->selection_color(FL_RED);
  }
  btnGear = typed_button(52, 283, 120, 22, "Gear Up/Down", FL_TOGGLE_BUTTON, 0);
  btnGear->labelsize(13);
  outGear = value_output(172, 283, 35, 22, "%", 0, 100, 1, false, 100);
  outGear->align(FL_ALIGN_RIGHT);
  btnTouchdown = typed_button(57, 315, 136, 26, "Touchdown", FL_TOGGLE_BUTTON, 0);
  btnTouchdown->labelsize(13);
  btnTouchdown->selection_color(FL_GREEN);

  sldBrake = new BRAKE_LEVER(255, 252, 180, 19, "Wheel brake (stick) [%]");
  sldBrake->type(FL_HOR_SLIDER);
  sldBrake->bounds(0, 100);
  sldBrake->step(0.1);
  sldBrake->align(FL_ALIGN_TOP_LEFT);
  new Fl_Box(255, 270, 180, 19, "Wheel brake:");
  sldBrakeL = fill_slider(255, 288, 180, 21, "L", FL_HOR_FILL_SLIDER, 0.1);
  sldBrakeL->align(FL_ALIGN_LEFT);
  sldBrakeR = fill_slider(255, 310, 180, 21, "R", FL_HOR_FILL_SLIDER, 0.1);
  sldBrakeR->align(FL_ALIGN_LEFT);
  grpGear->end();

  panel_parts::dialog_buttons(374, 111, 207, 299, &btnOK, &btnApply, &btnCancel);
  window->end();
  window->set_non_modal();
  window->hotspot(window->w() / 2, window->h() / 2);
}

void ControlWindow::Show() { window->show(); }

void ControlWindow::Show(int argc, char** argv) { window->show(argc, argv); }

void ControlWindow::Hide() { window->hide(); }

int ControlWindow::PollButtons(int pending) const {
  return panel_parts::polled_code(btnOK, btnApply, btnCancel, kStoreCommand, kRestoreCommand, pending);
}
