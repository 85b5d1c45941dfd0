// MENU_BAR: the main window's menu bar, which also holds the pending command
// code. A menu item's callback posts its code with SetCommand; the program's
// polling loop reads it once per pass with GetCommand, carries the command out
// and posts -1 again. A second post before the loop reads replaces the first.
// The state pair is a small change detector (SetState, then StateChanged).
// Items with a keyboard shortcut are measured with room after their label,
// so the shortcut the toolkit draws at the right of the menu stands apart
// from the label, never glued to it ("Show data file   Ctrl+D").
#pragma once

#include <FL/Fl_Menu_Bar.H>

class MENU_BAR : public Fl_Menu_Bar {
 public:
  MENU_BAR(int x, int y, int w, int h, const char* label = nullptr);
  ~MENU_BAR() override;

  void SetCommand(int code) { command = code; }
  int GetCommand() const { return command; }
  // Command -1, previous state 1, state 0.
  void Reset();
  void SetState(int s) { state = s; }
  // 1 when the state differs from the previously seen one, else 0; the
  // current state then becomes the previously seen one.
  int StateChanged();

  // Gives every item of the bar's own copy of its menu (copy() or add())
  // that has a shortcut and a plain label the spaced label kind;
  // idempotent. The bar does it itself before
  // it handles an event or draws, so a menu copied in at any time is
  // covered.
  void SpaceShortcuts();
  // Room kept between a label and its shortcut [pixels at the label's
  // size]: twice the label size.
  static int ShortcutGap(int label_size) { return 2 * label_size; }
  // The label kind SpaceShortcuts gives: drawn as a plain label, measured
  // ShortcutGap wider.
  static Fl_Labeltype SpacedLabel();

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  int command = -1;     // pending command code, -1 when none
  int prev_state = 1;
  int state = 0;
};
