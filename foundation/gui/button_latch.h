// Presses of polled buttons that come and go between two main-loop passes.
//
// The application reads most panel buttons once per pass (about every
// 30 ms) as "pressed while the value is on". A quick click - press and
// release between two reads - would leave no trace. The latch watches every
// mouse press a plain push button takes (through the toolkit's event
// dispatch) and keeps it until the end of the next pass, so such a click
// counts exactly once. Buttons that stay down are seen through their value
// as before. Keys that act once (keypad 5 centring the controls) are read
// from the key state once per pass in the same way, so the latch keeps
// every key press the toolkit dispatches until the end of the next pass
// too. Main thread only; one latch per process.
#pragma once

class Fl_Button;
class Fl_Widget;

namespace button_latch {

// Hooks the latch into the toolkit's event dispatch (once; a second call
// does nothing). uninstall restores the previous dispatch and forgets every
// press.
void install();
void uninstall();
// Start of a pass: the presses noted since the previous call become the
// presses of this pass; earlier ones are forgotten.
void next_pass();
// The button is down, or was pressed and released since the previous pass.
bool pressed(const Fl_Button* button);
// pressed, and the press is used up: the value goes back to 0 and the
// latched press is forgotten, so the button acts once. False for null.
bool take(Fl_Button* button);
// The key (an FLTK key code) was pressed since the previous pass, however
// briefly. Readers of keys that act once ask this beside the key's state
// in every pass where the key can act; keys read for as long as they are
// held do not. The latch watches a key from the first time it is asked
// about (earlier presses are not kept).
bool key_tapped(int key);
// A press the program makes for the user (a window closed by Escape or its
// close box acts as its "Cancel"): counted in the next pass as a quick
// click is. Plain push buttons only; null does nothing.
void press(Fl_Button* button);
// A button callback for polled buttons that the keyboard can work too
// (Enter on a return button, the space bar on the focused button, a
// shortcut): the toolkit runs the callback without ever setting the value,
// so the latch notes it as a press. A mouse click was noted at its press;
// the callback its release runs adds nothing.
void keyboard_cb(Fl_Widget* widget, void*);

}  // namespace button_latch
