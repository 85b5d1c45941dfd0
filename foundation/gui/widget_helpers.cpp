#include "foundation/gui/widget_helpers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Valuator.H>
#include <FL/Fl_Window.H>

#include "foundation/gui/button_latch.h"
#include "foundation/modal_ui.h"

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

namespace {

std::string short_number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The label without its trailing blanks and colon.
std::string field_name(const char* label) {
  std::string name = label ? label : "";
  while (!name.empty() && (name.back() == ' ' || name.back() == ':' || name.back() == '\t')) name.pop_back();
  return name.empty() ? std::string("The field") : name;
}

// The name a person knows the field by: its label, or, when the label
// holds no letter (the ": " between the two terms of a ratio) or is drawn
// in the symbol font (whose "j" shows as phi), its tooltip.
const char* name_of(const Fl_Widget& field) {
  const char* label = field.label();
  if (field.labelfont() == FL_SYMBOL && field.tooltip()) return field.tooltip();
  for (const char* c = label; c && *c; ++c)
    if (std::isalpha(static_cast<unsigned char>(*c))) return label;
  return field.tooltip() ? field.tooltip() : label;
}

// Whether [p, end) is written as one plain decimal number: a sign, digits
// with at most one point (no point for an integer), an exponent; not a
// hexadecimal form, an infinity or a not-a-number, which strtod also reads.
bool plain_decimal(const char* p, const char* end, bool integer) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (p < end && (*p == '+' || *p == '-')) ++p;
  int digits = 0;
  while (p < end && digit(*p)) ++p, ++digits;
  if (!integer && p < end && *p == '.') {
    ++p;
    while (p < end && digit(*p)) ++p, ++digits;
  }
  if (digits == 0) return false;
  if (!integer && p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    int exponent = 0;
    while (p < end && digit(*p)) ++p, ++exponent;
    if (exponent == 0) return false;
  }
  return p == end;
}

// What the toolkit's own commit does with an accepted entry that changes
// the value.
void commit_entry(Fl_Value_Input& field, double value) {
  if (value != field.value()) {
    field.value(value);
    field.set_changed();
    if (field.when()) field.do_callback();
  }
}

// The window's return button ("OK" with the Enter key's mark), shown and
// usable, in group or below it; null when there is none.
Fl_Return_Button* return_button_in(Fl_Group* group) {
  for (int i = 0; group && i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (Fl_Return_Button* button = dynamic_cast<Fl_Return_Button*>(child)) {
      if (button->visible_r() && button->active_r()) return button;
    } else if (Fl_Return_Button* inner = return_button_in(child->as_group())) {
      return inner;
    }
  }
  return nullptr;
}

// Enter, which the field took to finish its entry, goes on to the window's
// return button as the shortcut it is everywhere else in the window.
void pass_enter_on(Fl_Value_Input& field) {
  if (Fl::event() != FL_KEYBOARD || (Fl::event_key() != FL_Enter && Fl::event_key() != FL_KP_Enter)) return;
  Fl_Window* window = field.window();
  while (window && window->window()) window = window->window();
  if (Fl_Return_Button* ok = return_button_in(window)) ok->handle(FL_SHORTCUT);
}

// The field's text becomes its value's, with nothing left to commit.
void show_value(Fl_Value_Input& field) {
  char shown[128];
  field.format(shown);
  field.input.value(shown);
  field.input.clear_changed();
  field.redraw();
}

// The entry is left because its window is being cancelled (defined below).
bool leaving_by_cancel(Fl_Widget& field);

void checked_entry_cb(Fl_Widget*, void* data) {
  Fl_Value_Input& field = *static_cast<Fl_Value_Input*>(data);
  // Nothing typed since the value was shown: nothing to take.
  if (!field.input.changed()) {
    pass_enter_on(field);
    return;
  }
  // Cancelling drops what was typed, quietly: it is never taken, nor judged.
  if (leaving_by_cancel(field)) {
    show_value(field);
    return;
  }
  const double step = field.step();
  const bool integer = step != 0.0 && step == std::floor(step);
  const std::string refusal = value_entry_refusal(name_of(field), field.input.value(), field.minimum(),
                                                  field.maximum(), integer, field.value());
  if (refusal.empty()) {
    Fl_Widget_Tracker alive(&field);
    commit_entry(field, std::strtod(field.input.value(), nullptr));
    if (alive.exists()) pass_enter_on(field);
    return;
  }
  // The old value is shown again before anything else can commit the text.
  show_value(field);
  std::fprintf(stderr, "%s\n", refusal.c_str());
  modal_ui().Alert(refusal);
}

}  // namespace

std::string value_entry_refusal(const char* label, const char* text, double lo, double hi, bool integer,
                                double kept) {
  if (lo > hi) std::swap(lo, hi);
  const std::string typed = text ? text : "";
  const std::string bounds = "the field takes a number from " + short_number(lo) + " to " + short_number(hi) +
                             " and keeps " + short_number(kept);
  size_t first = typed.find_first_not_of(" \t");
  if (first == std::string::npos) return field_name(label) + ": an empty entry is refused; " + bounds + ".";
  const char* start = typed.c_str() + first;
  char* end = nullptr;
  errno = 0;
  const double value = integer ? static_cast<double>(std::strtol(start, &end, 10)) : std::strtod(start, &end);
  const bool whole = end != start && std::strspn(end, " \t") == std::strlen(end) && errno != ERANGE &&
                     plain_decimal(start, end, integer);
  if (!whole || !std::isfinite(value) || value < lo || value > hi)
    return field_name(label) + ": \"" + typed + "\" is refused; " + bounds + ".";
  return "";
}

WHOLE_ENTRY_INPUT::WHOLE_ENTRY_INPUT(int x, int y, int w, int h, const char* label)
    : Fl_Value_Input(x, y, w, h, label) {
  input.type(FL_NORMAL_INPUT);
}

int WHOLE_ENTRY_INPUT::handle(int event) {
  // The toolkit sets the text's filter (float or integer) on every event
  // the field sees; the keys and pastes that follow go to the text itself.
  const int used = Fl_Value_Input::handle(event);
  input.type(FL_NORMAL_INPUT);
  return used;
}

int WHOLE_ENTRY_INPUT::format(char* buffer) {
  // The toolkit's buffer holds 128 characters.
  if (step() != 0.0) return Fl_Value_Input::format(buffer);
  return std::snprintf(buffer, 128, "%.10g", value());
}

void show_field_value(Fl_Value_Input* field) {
  if (field) show_value(*field);
}

void refuse_unusable_entries(Fl_Value_Input* input) {
  if (!input) return;
  // Only a finished entry is judged, never one being typed; Enter is seen
  // even when nothing was typed, so it always reaches the window's OK.
  input->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY | FL_WHEN_NOT_CHANGED);
  input->input.when(input->when());
  input->input.callback(checked_entry_cb, input);
}

void drop_unfinished_entries(Fl_Group* group) {
  for (int i = 0; group && i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (Fl_Value_Input* field = dynamic_cast<Fl_Value_Input*>(child))
      show_value(*field);
    else
      drop_unfinished_entries(child->as_group());
  }
}

namespace {

// How a window is cancelled: its "Cancel" button (null when it has none)
// and what that button did before the window was tied to it.
struct CANCEL_LINK {
  Fl_Window* window = nullptr;
  Fl_Button* cancel = nullptr;
  Fl_Callback* action = nullptr;
  void* action_data = nullptr;
};

// Every window that closes as cancelled (the window's user data stays its
// own: the callbacks of its widgets find their owner through it).
std::map<const Fl_Window*, CANCEL_LINK>& cancel_links() {
  static std::map<const Fl_Window*, CANCEL_LINK> links;
  return links;
}

void close_as_cancel_cb(Fl_Widget* widget, void*);

// The link of the window that holds widget; null when that window does not
// close as cancelled (a window made later at the address of a deleted one
// is told apart by its callback).
const CANCEL_LINK* link_of(Fl_Widget& widget) {
  Fl_Window* window = widget.as_window() ? widget.as_window() : widget.window();
  while (window && window->window()) window = window->window();
  if (!window || window->callback() != close_as_cancel_cb) return nullptr;
  const auto found = cancel_links().find(window);
  return found == cancel_links().end() ? nullptr : &found->second;
}

// The one way a window is cancelled, whether its "Cancel" is pressed or
// Escape or the close box stands for it: what was typed and not finished
// is dropped first, then the button does what it always did.
void cancel_pressed_cb(Fl_Widget* button, void* data) {
  const CANCEL_LINK& link = *static_cast<const CANCEL_LINK*>(data);
  drop_unfinished_entries(link.window);
  if (link.action) link.action(button, link.action_data);
}

void close_as_cancel_cb(Fl_Widget* widget, void*) {
  Fl_Window* window = widget->as_window();
  const CANCEL_LINK* link = window ? link_of(*window) : nullptr;
  if (!link) return;
  if (Fl_Button* cancel = link->cancel) {
    Fl_Widget_Tracker alive(cancel);
    cancel->do_callback();
    if (alive.exists()) button_latch::press(cancel);
  } else {
    drop_unfinished_entries(window);
  }
  if (window->shown()) window->hide();
}

bool leaving_by_cancel(Fl_Widget& field) {
  const CANCEL_LINK* link = link_of(field);
  if (!link) return false;
  // Hidden: cancelled by Escape, the close box or "Cancel" (a window that
  // OK closes took the entry when OK took the focus).
  if (!link->window->visible()) return true;
  // The focus goes to "Cancel" under a mouse press on it.
  const int key = Fl::event_key();
  return link->cancel && Fl::focus() == link->cancel && key > FL_Button && key <= FL_Button + 8 &&
         Fl::event_inside(link->cancel);
}

}  // namespace

void close_as_cancel(Fl_Window* window, Fl_Button* cancel) {
  if (!window) return;
  CANCEL_LINK& link = cancel_links()[window];
  const bool tied = link.window == window && link.cancel == cancel && cancel &&
                    cancel->callback() == cancel_pressed_cb;
  if (!tied) {
    link = CANCEL_LINK{};
    link.window = window;
    link.cancel = cancel;
    if (cancel) {
      link.action = cancel->callback();
      link.action_data = cancel->user_data();
      cancel->callback(cancel_pressed_cb, &link);
    }
  }
  window->callback(close_as_cancel_cb);
}
