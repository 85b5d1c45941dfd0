// The "Interpolation options" window (InterpolationWindow): for each of the
// eleven variables over which the aerodynamic tables are interpolated, an
// extrapolation flag (check button) and a polynomial degree 1..3 (value
// input), for the first or the second aerodynamic data set. The window holds
// no data: the main loop moves both columns to and from the configuration's
// [Data] arrays of the chosen set through the first eleven children of each
// column (the group transfer helpers).
//
// A switch of the data set asks for ten refills from the configuration
// (iRefresh); the main loop counts them down.
#pragma once

#include <cstdint>

class Fl_Button;
class Fl_Double_Window;
class Fl_Group;
class Fl_Pack;
class Fl_Round_Button;

constexpr int kInterpolationRows = 11;
constexpr int kInterpolationRefreshPasses = 10;
// Row labels, top to bottom, in the configuration arrays' order.
extern const char* const kInterpolationRowNames[kInterpolationRows];

class InterpolationWindow {
 public:
  InterpolationWindow();
  ~InterpolationWindow();
  InterpolationWindow(const InterpolationWindow&) = delete;
  InterpolationWindow& operator=(const InterpolationWindow&) = delete;

  void Show();
  void Show(int argc, char** argv);
  void Hide();

  Fl_Double_Window* window = nullptr;
  Fl_Pack* extrapolation = nullptr;  // eleven check buttons
  Fl_Pack* degrees = nullptr;        // eleven value inputs 1..3
  Fl_Button* ok_button = nullptr;
  Fl_Button* apply_button = nullptr;
  Fl_Button* cancel_button = nullptr;
  Fl_Group* set_group = nullptr;     // "Aero data set: " ("1st ", "2nd")
  Fl_Round_Button* set_buttons[2] = {};
  int32_t iRefresh = 0;              // passes still to refill from the configuration

 private:
  static void OnHide(class Fl_Widget*, void* window);
  static void OnSet(class Fl_Widget*, void* window);
};
