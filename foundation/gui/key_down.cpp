#include "foundation/gui/key_down.h"

#include <FL/Fl.H>

#include "foundation/platform/key_state.h"

// The X headers after the project's, whose names their macros would clash with.
#include <FL/x.H>

int key_down(int key) {
  fl_open_display();
  return platform::key_held(fl_display, static_cast<unsigned long>(key)) ? 1 : 0;
}
