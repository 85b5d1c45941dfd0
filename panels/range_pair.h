// Paired minimum and maximum inputs of the panels: a value typed on the
// wrong side of the other swaps the pair (order_range_pair), so the minimum
// never exceeds the maximum and no typed value is lost (equal values are
// allowed). RANGE_PAIR wires two valuators of a panel to that rule. The
// panel holds its pairs as members, so a binding lives exactly as long as
// its widgets.
#pragma once

class Fl_Valuator;
class Fl_Widget;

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
