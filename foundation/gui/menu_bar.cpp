#include "foundation/gui/menu_bar.h"

MENU_BAR::MENU_BAR(int x, int y, int w, int h, const char* label) : Fl_Menu_Bar(x, y, w, h, label) { Reset(); }

MENU_BAR::~MENU_BAR() = default;

void MENU_BAR::Reset() {
  command = -1;
  prev_state = 1;
  state = 0;
}

int MENU_BAR::StateChanged() {
  int changed = state != prev_state ? 1 : 0;
  prev_state = state;
  return changed;
}
