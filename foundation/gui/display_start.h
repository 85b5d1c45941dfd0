// The X display of a program with windows, opened at start-up before
// anything else opens it. The toolkit's own way out when it cannot open the
// display (its message, then exit 1) would leave the user no word once the
// error stream goes to a log file; the programs ask here first and print one
// line instead. Main thread, before any window is made.
#pragma once

#include <string>

// Exit code of both programs when they start without a usable display.
constexpr int kExitNoDisplay = 5;

// Opens the toolkit's display from $DISPLAY. Empty when it is open;
// otherwise what is wrong, naming the display: "DISPLAY is not set" or
// "cannot open the display \":9\" named by DISPLAY".
std::string open_display();
