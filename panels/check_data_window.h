// The "Check data options" window (CheckDataWindow): seventeen typical-value
// ranges, a minimum and a maximum per stability derivative [1/rad], that the
// aerodynamic data check compares the loaded derivatives with. The window
// holds no data: its fields mirror the configuration's [Analyser] block. The
// rows are laid out by meaning (state derivatives, then control
// derivatives), not in the configuration's order; each row names its
// derivative, and the transfers go through that name.
//
// Created once at start-up; its "OK", "Apply" and "Cancel" buttons are
// polled by the main loop ("OK" and "Cancel" also hide the window).
#pragma once

#include "foundation/tarn_config.h"
#include "panels/range_pair.h"

class Fl_Button;
class Fl_Double_Window;
class Fl_Group;
class Fl_Value_Input;

// One row of the window: its label and the name of its derivative in the
// configuration ("Analyser." + name + "min" / "max").
struct CHECK_DATA_ROW {
  int y;
  const char* label;
  const char* name;
  double step;
};
constexpr int kCheckDataRows = kAnalyserRanges;
constexpr int kCheckDataStateRows = 11;  // the rest are control derivatives
extern const CHECK_DATA_ROW kCheckDataRowTable[kCheckDataRows];
// Index in the configuration's Analyser array of a row, -1 for none.
int check_data_config_index(int row);

class CheckDataWindow {
 public:
  CheckDataWindow();
  ~CheckDataWindow();
  CheckDataWindow(const CheckDataWindow&) = delete;
  CheckDataWindow& operator=(const CheckDataWindow&) = delete;

  void Show();
  void Show(int argc, char** argv);
  void Hide();

  // The fields from / into ranges laid out as the configuration's Analyser
  // array (kAnalyserNames order).
  void SetRanges(const ANALYSER_RANGE* ranges);
  void GetRanges(ANALYSER_RANGE* ranges) const;

  Fl_Double_Window* window = nullptr;
  Fl_Group* state_group = nullptr;    // "Derivatives with respect to the airplane's state"
  Fl_Value_Input* state_fields[2 * kCheckDataStateRows] = {};
  Fl_Group* control_group = nullptr;  // "Derivatives with respect to the control surfaces deflection"
  Fl_Value_Input* control_fields[2 * (kCheckDataRows - kCheckDataStateRows)] = {};
  Fl_Button* ok_button = nullptr;
  Fl_Button* apply_button = nullptr;
  Fl_Button* cancel_button = nullptr;

  // Minimum (0) or maximum (1) field of a row in table order.
  Fl_Value_Input* Field(int row, int which) const;

 private:
  RANGE_PAIR pairs_[kCheckDataRows];
  static void OnHide(class Fl_Widget*, void* window);
};
