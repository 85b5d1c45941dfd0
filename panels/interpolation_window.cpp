/*
 * Builds the modal "Interpolation options" dialog: two packed columns of eleven rows, a check
 * button per row for the extrapolation flag and a 1..3 value input for the degree, then two radio
 * buttons for the data set and OK, Apply and Cancel. Row i of both columns belongs to
 * kInterpolationRowNames[i], since both loops run in the same order. OK and Cancel only hide the
 * window, and Apply gets no callback here. Picking a set stores a countdown in iRefresh.
 */
#include "panels/interpolation_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include "foundation/gui/widget_helpers.h"

// A list longer than kInterpolationRows fails to compile; a shorter one would leave null labels at
// the end.
const char* const kInterpolationRowNames[kInterpolationRows] = {
    "Airspeed",      "Altitude",   "Angle of Attack",     "Sideslip angle",
    "Roll rate",     "Pitch rate", "Yaw rate",            "Elevator deflection",
    "Aileron deflection", "Rudder deflection", "Other control deflection",
};

namespace {

Fl_Button* button(int x, const char* label) {
  Fl_Button* b = new Fl_Button(x, 330, 72, 24, label);
  b->labelsize(12);
  return b;
}

}  // namespace

InterpolationWindow::InterpolationWindow() {
  window = new Fl_Double_Window(274, 362, "Interpolation options");
  window->user_data(this);
  Fl_Group* g = new Fl_Group(4, 22, 266, 271, "           Extrapolation Flag        Polynomial degree");
  g->box(FL_ENGRAVED_FRAME);
  g->labelfont(FL_HELVETICA_BOLD);
  g->labelsize(10);
  g->align(FL_ALIGN_TOP_LEFT);
  {
    // Fl_Pack places its children itself and stacks them downwards, so every button is made at the
    // pack's origin.
    extrapolation = new Fl_Pack(152, 26, 28, 264);
    for (int i = 0; i < kInterpolationRows; ++i) {
      Fl_Check_Button* b = new Fl_Check_Button(152, 26, 28, 23, kInterpolationRowNames[i]);
      b->labelsize(12);
      b->align(FL_ALIGN_LEFT);
      // Every flag starts set.
      b->value(1);
    }
    extrapolation->end();
    degrees = new Fl_Pack(182, 26, 40, 264);
    for (int i = 0; i < kInterpolationRows; ++i) {
      Fl_Value_Input* v = new Fl_Value_Input(182, 26, 40, 22);
      v->range(1, 3);
      v->step(1);
      v->value(1);
      show_field_value(v);
      v->textfont(FL_HELVETICA_BOLD);
      v->when(FL_WHEN_RELEASE);
      refuse_unusable_entries(v);
    }
    degrees->end();
    // The two spacings make both columns step by the same pitch: 23 + 1 = 24 for the check buttons
    // and 22 + 2 = 24 for the inputs, so the rows line up.
    extrapolation->spacing(1);
    degrees->spacing(2);
  }
  g->end();
  set_group = new Fl_Group(118, 301, 112, 17, "Aero data set: ");
  set_group->align(FL_ALIGN_LEFT);
  set_buttons[0] = new Fl_Round_Button(118, 303, 52, 15, "1st ");
  set_buttons[1] = new Fl_Round_Button(174, 303, 52, 15, "2nd");
  // Being radio buttons in the same group, turning one on turns the other off; with
  // FL_WHEN_CHANGED the callback runs only when a button's value actually changes.
  for (Fl_Round_Button* b : set_buttons) {
    b->type(FL_RADIO_BUTTON);
    b->when(FL_WHEN_CHANGED);
    b->callback(OnSet, this);
  }
  set_buttons[0]->value(1);
  set_group->end();
  ok_button = button(6, "OK");
  apply_button = button(102, "Apply");
  cancel_button = button(194, "Cancel");
  ok_button->callback(OnHide, this);
  cancel_button->callback(OnHide, this);
  // Escape and the close box cancel: opened again, the window shows the
  // stored options.
  close_as_cancel(window, cancel_button);
  window->end();
  window->set_modal();
  // The window opens centred on the mouse pointer.
  window->hotspot(window->w() / 2, window->h() / 2);
}

InterpolationWindow::~InterpolationWindow() { delete window; }

void InterpolationWindow::Show() { window->show(); }
void InterpolationWindow::Show(int argc, char** argv) { window->show(argc, argv); }
void InterpolationWindow::Hide() { window->hide(); }

void InterpolationWindow::OnHide(Fl_Widget*, void* w) { static_cast<InterpolationWindow*>(w)->Hide(); }

// Either set button, whichever is pressed, stores the full pass count and restarts any countdown
// still running.
void InterpolationWindow::OnSet(Fl_Widget*, void* w) {
  static_cast<InterpolationWindow*>(w)->iRefresh = kInterpolationRefreshPasses;
}
