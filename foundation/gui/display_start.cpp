/*
 * Reads $DISPLAY, opens the X display itself and hands it to the toolkit, returning a message
 * instead of exiting.
 */
#include "foundation/gui/display_start.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>

std::string open_display() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !name[0]) return "DISPLAY is not set";
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::string("cannot open the display \"") + name + "\" named by DISPLAY";
  fl_open_display(display);
  return "";
}
