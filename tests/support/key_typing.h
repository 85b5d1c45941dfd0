// Typing as a person types: keys pressed and let go one by one on the X
// server (through its test extension), with the program's passes running
// between them, so a field sees every intermediate text that a person's
// typing gives it and the program's passes see it too.
#pragma once

#include <functional>

class Fl_Window;

namespace tarn_gui_test {

class KEYBOARD {
 public:
  // pass: one pass of the program under test, run between the keys.
  explicit KEYBOARD(std::function<void()> pass);
  // Gives the window the server's keyboard focus.
  void FocusOn(Fl_Window* window);
  // A key pressed and let go at once (a key held through slow passes would
  // repeat), with an optional modifier held around it, then the passes that
  // follow. A key the server cannot type fails the test.
  void Press(int key, int modifier = 0);
  // Rounds of the event loop, each followed by one pass.
  void Run(int rounds);

 private:
  std::function<void()> pass_;
};

}  // namespace tarn_gui_test
