/*
 * Types keys on the X server through hold_key, then gives the event loop rounds with the caller's
 * pass after each. FocusOn should come first, since the server sends the key events to whichever
 * window has its focus.
 */
#include "tests/support/key_typing.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <utility>

#include "tests/support/gui_harness.h"

// The X headers after the project's, whose names their macros would clash with.
#include <FL/x.H>

namespace tarn_gui_test {

KEYBOARD::KEYBOARD(std::function<void()> pass) : pass_(std::move(pass)) {}

void KEYBOARD::FocusOn(Fl_Window* window) {
  XSetInputFocus(fl_display, fl_xid(window), RevertToPointerRoot, CurrentTime);
  // Waits until the server has applied the focus change before the rounds begin.
  XSync(fl_display, False);
  Run(3);
}

void KEYBOARD::Press(int key, int modifier) {
  if (modifier) {
    ASSERT_TRUE(hold_key(modifier, true));
  }
  ASSERT_TRUE(hold_key(key, true)) << key;
  ASSERT_TRUE(hold_key(key, false));
  if (modifier) {
    ASSERT_TRUE(hold_key(modifier, false));
  }
  Run(2);
}

void KEYBOARD::Run(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    pump(1);
    // An empty pass leaves only the pumping.
    if (pass_) pass_();
  }
}

}  // namespace tarn_gui_test
