// Support for the GUI test programs (*_gui_test.cpp, run under Xvfb with a
// 24-bit screen): a display check that fails (never skips), an event pump,
// injected events (menu picks, shortcuts, clicks), work scheduled inside a
// nested modal loop, and pixel read-back of a shown window with PNG output.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Fl_Group;
class Fl_Menu_;
class Fl_Widget;
class Fl_Window;

namespace tarn_gui_test {

// Opens the toolkit's display. Fails (with the reason) when $DISPLAY is
// unset, the X server cannot be reached or its visual is shallower than 24
// bits.
testing::AssertionResult display_ready();
// As display_ready, and a double-buffered RGB OpenGL visual with a depth
// buffer is available.
testing::AssertionResult gl_visual_ready();

// Base fixture of GUI tests: SetUp fails the test when there is no display.
class GuiTest : public testing::Test {
 protected:
  void SetUp() override;
};

// Runs the toolkit's event loop for a number of short rounds.
void pump(int rounds = 5);
// Pumps until pred() holds, polling it between short rounds; false when it
// still does not hold after timeout_s seconds of wall-clock time times the
// suite's time factor (tarn_test::time_factor; a bound generous enough for
// a loaded machine, never a fixed wait).
bool pump_until(const std::function<bool()>& pred, double timeout_s = 60);
// Shows the window and pumps until the server shows it (viewable, no other
// window over it) and the toolkit has drawn it and every window inside it.
// False when that does not happen within pump_until's bound.
bool show_and_wait(Fl_Window* window);

// Key press (FL_KEYBOARD, falling back to FL_SHORTCUT as the toolkit does)
// delivered to window. key is a keysym ('o', FL_Escape, ...), state the
// modifier bits (FL_CTRL | FL_SHIFT ...). Returns the toolkit's answer.
int send_key(Fl_Window* window, int key, int state = 0);
// Presses (down) or releases a key on the X server through the X test
// extension, as the keyboard would: the server's key state changes whatever
// window has the focus, and the key events follow. key is an FLTK key code
// (FL_Down, FL_KP + '5', ...). False when the server has no key code for it
// or no test extension.
bool hold_key(int key, bool down);
// Presses (down) or releases the key of an X key code, the key itself on
// the keyboard whatever symbols the key map gives it (keypad '.' is code 91
// on a PC keyboard: KP_Delete, with KP_Decimal on its second level). False
// when the server has no such key code or no test extension.
bool hold_keycode(int keycode, bool down);
// The symbol the server's key map gives the key code at level 0 or 1 of
// its first group (0 for none).
unsigned long keycode_symbol(int keycode, int level);
// Num Lock switched on or off as a keyboard does it: its key pressed and let
// go when the lock is not already so, then pumped until the server's
// keyboard state shows it. False when it does not.
bool set_num_lock(bool on);
// Mouse press and release with the given button at window coordinates.
void click(Fl_Window* window, int x, int y, int button = 1);
// Click in the middle of a widget of a shown window.
void click_widget(Fl_Widget* widget, int button = 1);
// The window's close box clicked: the close request the window manager
// sends (a WM_DELETE_WINDOW message through the X server), which the
// toolkit's event loop hands to the window's callback. The window must be
// shown.
void click_close_box(Fl_Window* window);
// Picks the menu item at path ("&File/Open") as a mouse pick would: the
// menu's value becomes the item and its callback runs. False when there is
// no such item.
bool pick_menu(Fl_Menu_* menu, const char* path);

// Runs fn from the event loop at its next wait; used to act on a modal
// dialog from inside the dialog's own loop.
void run_in_loop(std::function<void()> fn);
// The window that currently holds the modal grab, else the first window.
Fl_Window* top_window();
// Depth-first search of a group's descendants for a widget whose label
// equals text.
Fl_Widget* find_by_label(Fl_Group* group, const std::string& text);

// Answers the next GTK file chooser dialog that the toolkit's native chooser
// shows (the dialog runs its own GTK loop, which the toolkit's timers do not
// reach). A helper thread waits until the GTK library is loaded and queues a
// periodic GLib call; that call runs on the main thread inside the dialog's
// loop and, once the dialog is shown (mapped), notes what it shows, types
// name (save dialogs) when accepting, and answers. A response given while the
// toolkit is still showing the dialog is lost, so the dialog is answered
// again while it stays shown. Past a deadline (90 s from construction, times
// the suite's time factor) a dialog still shown is cancelled and
// Seen().answered is false, so a test whose answer never got through fails
// instead of hanging. The destructor waits for the helper thread and removes
// the periodic call.
class GTK_CHOOSER_ANSWERER {
 public:
  GTK_CHOOSER_ANSWERER(bool accept, const std::string& name = "");
  ~GTK_CHOOSER_ANSWERER();
  GTK_CHOOSER_ANSWERER(const GTK_CHOOSER_ANSWERER&) = delete;
  GTK_CHOOSER_ANSWERER& operator=(const GTK_CHOOSER_ANSWERER&) = delete;

  struct SEEN {
    bool answered = false;
    std::string title;           // the dialog's title
    std::string folder;          // its current folder
    std::string numeric_locale;  // LC_NUMERIC while it was shown
  };
  // What the dialog showed (answered false until it was answered).
  SEEN Seen() const;

 private:
  struct STATE;
  STATE* state_;
};
// The GTK library the native chooser uses can be loaded.
testing::AssertionResult gtk_chooser_available();

// An RGB picture read back from a shown window.
struct IMAGE {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // 3 bytes per pixel, rows top to bottom
  const unsigned char* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * w + x)]; }
};
// Flushes pending drawing and reads the window's pixels (the area x, y, w, h
// in window coordinates; w or h 0 means the whole window).
IMAGE read_window(Fl_Window* window, int x = 0, int y = 0, int w = 0, int h = 0);
// Pixels of a widget of a shown window.
IMAGE read_widget(Fl_Widget* widget);
// The runs of columns of a picture that hold a dark pixel (text in black)
// in rows top_row .. bottom_row (counted from the top), runs apart by at
// most `join` columns taken as one: each label of a row of labels is a
// run, and labels that run together make one wide run.
inline std::vector<std::pair<int, int>> dark_column_runs(const IMAGE& image, int top_row, int bottom_row,
                                                         int join = 4) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < image.w; ++x) {
    bool dark = false;
    for (int y = std::max(0, top_row); y <= bottom_row && y < image.h && !dark; ++y) {
      const unsigned char* q = image.at(x, y);
      dark = q[0] < 128 && q[1] < 128 && q[2] < 128;
    }
    if (!dark) continue;
    if (!runs.empty() && x - runs.back().second <= join)
      runs.back().second = x;
    else
      runs.push_back({x, x});
  }
  return runs;
}
// Number of pixels that differ from the colour (r, g, b) by more than tol in
// any channel.
int count_unlike(const IMAGE& image, int r, int g, int b, int tol = 16);
// Writes the picture as an 8-bit RGB PNG file.
bool save_png(const IMAGE& image, const std::string& path);

}  // namespace tarn_gui_test
