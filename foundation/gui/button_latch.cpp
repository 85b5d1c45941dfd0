#include "foundation/gui/button_latch.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Button.H>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

// Trackers, so that a button deleted meanwhile is never matched again.
using PRESSES = std::vector<std::unique_ptr<Fl_Widget_Tracker>>;

struct LATCH {
  bool installed = false;
  Fl_Event_Dispatch previous = nullptr;
  PRESSES noted;    // since the last next_pass
  PRESSES current;  // the presses of this pass
  std::vector<int> watched_keys;  // the keys key_tapped was asked about
  std::vector<int> noted_keys;    // their presses since the last next_pass
  std::vector<int> current_keys;  // their presses of this pass
};

bool contains(const std::vector<int>& keys, int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

LATCH& latch() {
  static LATCH the_latch;
  return the_latch;
}

void note(Fl_Widget* widget) {
  Fl_Button* button = dynamic_cast<Fl_Button*>(widget);
  // Toggle and radio buttons keep their value: only plain push buttons
  // lose a quick press.
  if (!button || button->type() != FL_NORMAL_BUTTON || !button->value()) return;
  latch().noted.push_back(std::make_unique<Fl_Widget_Tracker>(button));
}

// A key press: the watched keys down in it. The key is found as the key
// state finds it (its key on the keyboard, whatever the keyboard's state
// makes of it: keypad 5 without Num Lock is no "5"), or by the key code a
// synthetic event names.
void note_keys() {
  LATCH& l = latch();
  for (int key : l.watched_keys) {
    if ((Fl::event_key(key) || Fl::event_key() == key) && !contains(l.noted_keys, key)) l.noted_keys.push_back(key);
  }
}

int dispatch(int event, Fl_Window* window) {
  LATCH& l = latch();
  const int handled = l.previous ? l.previous(event, window) : Fl::handle_(event, window);
  if (event == FL_PUSH) note(Fl::pushed());
  if (event == FL_KEYBOARD) note_keys();
  return handled;
}

void note_keyboard(Fl_Widget* widget) {
  Fl_Button* button = dynamic_cast<Fl_Button*>(widget);
  if (!latch().installed || !button || button->type() != FL_NORMAL_BUTTON) return;
  latch().noted.push_back(std::make_unique<Fl_Widget_Tracker>(button));
}

bool contains(const PRESSES& presses, const Fl_Button* button) {
  for (const auto& p : presses) {
    if (p->widget() == button) return true;
  }
  return false;
}

}  // namespace

namespace button_latch {

void install() {
  LATCH& l = latch();
  if (l.installed) return;
  l.previous = Fl::event_dispatch();
  Fl::event_dispatch(dispatch);
  l.installed = true;
}

void uninstall() {
  LATCH& l = latch();
  if (!l.installed) return;
  Fl::event_dispatch(l.previous);
  l.previous = nullptr;
  l.installed = false;
  l.noted.clear();
  l.current.clear();
  l.noted_keys.clear();
  l.current_keys.clear();
}

void next_pass() {
  LATCH& l = latch();
  l.current = std::move(l.noted);
  l.noted.clear();
  l.current_keys = std::move(l.noted_keys);
  l.noted_keys.clear();
}

bool key_tapped(int key) {
  LATCH& l = latch();
  if (!contains(l.watched_keys, key)) l.watched_keys.push_back(key);
  return contains(l.current_keys, key);
}

bool pressed(const Fl_Button* button) {
  if (!button) return false;
  return button->value() != 0 || contains(latch().current, button);
}

bool take(Fl_Button* button) {
  if (!pressed(button)) return false;
  if (button->value()) button->value(0);
  PRESSES& current = latch().current;
  for (size_t i = current.size(); i-- > 0;) {
    if (current[i]->widget() == button) current.erase(current.begin() + static_cast<long>(i));
  }
  return true;
}

void press(Fl_Button* button) { note_keyboard(button); }

void keyboard_cb(Fl_Widget* widget, void*) {
  const int event = Fl::event();
  if (event == FL_KEYBOARD || event == FL_SHORTCUT) note_keyboard(widget);
}

}  // namespace button_latch
