#include "foundation/gui/widget_helpers.h"

#include <climits>

#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Valuator.H>
#include <FL/Fl_Window.H>

namespace {

int used_children(Fl_Group* group, int n) {
  if (!group || n <= 0) return 0;
  return n < group->children() ? n : group->children();
}

Fl_Button* button_at(Fl_Group* group, int i) { return dynamic_cast<Fl_Button*>(group->child(i)); }

Fl_Valuator* valuator_at(Fl_Group* group, int i) { return dynamic_cast<Fl_Valuator*>(group->child(i)); }

// Truncation toward zero; a value outside the int range (or NaN) is held at
// the nearest end (0 for NaN) instead of overflowing the conversion.
int truncate_to_int(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

void radio_set_index(Fl_Group* group, int index) {
  if (!group) return;
  for (int i = 0; i < group->children(); ++i)
    if (Fl_Button* b = button_at(group, i)) b->value(0);
  if (index >= 0 && index < group->children())
    if (Fl_Button* b = button_at(group, index)) b->value(1);
}

int radio_get_index(Fl_Group* group) {
  if (!group || group->children() == 0) return 0;
  for (int i = 0; i < group->children(); ++i) {
    Fl_Button* b = button_at(group, i);
    if (b && b->value()) return i;
  }
  radio_set_index(group, 0);
  return 0;
}

void group_set_values(Fl_Group* group, const double* values, int n) {
  int count = values ? used_children(group, n) : 0;
  for (int i = 0; i < count; ++i)
    if (Fl_Valuator* v = valuator_at(group, i)) v->value(values[i]);
}

void group_get_values(Fl_Group* group, double* values, int n) {
  int count = values ? used_children(group, n) : 0;
  for (int i = 0; i < count; ++i)
    if (Fl_Valuator* v = valuator_at(group, i)) values[i] = v->value();
}

void group_set_values_int(Fl_Group* group, const int* values, int n) {
  int count = values ? used_children(group, n) : 0;
  for (int i = 0; i < count; ++i)
    if (Fl_Valuator* v = valuator_at(group, i)) v->value(values[i]);
}

void group_get_values_int(Fl_Group* group, int* values, int n) {
  int count = values ? used_children(group, n) : 0;
  for (int i = 0; i < count; ++i)
    if (Fl_Valuator* v = valuator_at(group, i)) values[i] = truncate_to_int(v->value());
}

void group_set_buttons(Fl_Group* group, const int* values, int n) {
  int count = values ? used_children(group, n) : 0;
  for (int i = 0; i < count; ++i)
    if (Fl_Button* b = button_at(group, i)) b->value(values[i]);
}

void group_get_buttons(Fl_Group* group, int* values, int n) {
  int count = values ? used_children(group, n) : 0;
  for (int i = 0; i < count; ++i)
    if (Fl_Button* b = button_at(group, i)) values[i] = b->value();
}

void center_window(Fl_Window* window, Fl_Window* reference) {
  if (!window || !reference) return;
  int x = reference->x() + reference->w() / 2 - window->w() / 2;
  int y = reference->y() + reference->h() / 2 - window->h() / 2;
  window->resize(x, y, window->w(), window->h());
}

void order_range_pair(Fl_Valuator* minimum, Fl_Valuator* maximum) {
  if (!minimum || !maximum) return;
  const double lo = minimum->value(), hi = maximum->value();
  if (!(lo > hi)) return;
  minimum->value(hi);
  maximum->value(lo);
}
