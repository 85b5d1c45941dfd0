/*
 * Binds two valuators so that each finished change on either one re-orders the pair through
 * order_range_pair and, when a mark widget was given, sets that widget's changed flag.
 */
#include "panels/range_pair.h"

#include <FL/Fl_Valuator.H>
#include <FL/Fl_Widget.H>

#include "foundation/gui/widget_helpers.h"

void RANGE_PAIR::Bind(Fl_Valuator* lo, Fl_Valuator* hi, Fl_Widget* changed) {
  minimum = lo;
  maximum = hi;
  mark = changed;
  lo->callback(OnMinimum, this);
  hi->callback(OnMaximum, this);
  lo->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
  hi->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
}

void RANGE_PAIR::OnMinimum(Fl_Widget*, void* data) {
  RANGE_PAIR* p = static_cast<RANGE_PAIR*>(data);
  order_range_pair(p->minimum, p->maximum);
  if (p->mark) p->mark->set_changed();
}

void RANGE_PAIR::OnMaximum(Fl_Widget*, void* data) {
  RANGE_PAIR* p = static_cast<RANGE_PAIR*>(data);
  order_range_pair(p->minimum, p->maximum);
  if (p->mark) p->mark->set_changed();
}
