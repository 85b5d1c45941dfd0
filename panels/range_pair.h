// Paired minimum and maximum inputs of the panels: the field being edited
// gives way, so the minimum never exceeds the maximum (equal values are
// allowed). The rule is plain arithmetic (range_pair_min, range_pair_max);
// RANGE_PAIR wires two valuators of a panel to it. The panel holds its pairs
// as members, so a binding lives exactly as long as its widgets.
#pragma once

class Fl_Valuator;
class Fl_Widget;

// The minimum after the user set it: the maximum when it is now greater.
double range_pair_min(double minimum, double maximum);
// The maximum after the user set it: the minimum when that is now greater.
double range_pair_max(double minimum, double maximum);

class RANGE_PAIR {
 public:
  // Both valuators call back when the user finishes a change (when-release)
  // and keep the pair ordered; with mark, each change also marks that widget
  // changed (the "recompute" mark of a tab).
  void Bind(Fl_Valuator* minimum, Fl_Valuator* maximum, Fl_Widget* mark = nullptr);

  Fl_Valuator* minimum = nullptr;
  Fl_Valuator* maximum = nullptr;
  Fl_Widget* mark = nullptr;

 private:
  static void OnMinimum(Fl_Widget*, void* pair);
  static void OnMaximum(Fl_Widget*, void* pair);
};
