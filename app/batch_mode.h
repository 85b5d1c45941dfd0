// Batch runs of the main program: the modal-UI stand-in they install
// before the command line is examined (every text is printed, nothing
// waits: questions take "No" where offered, choosers are cancelled), and
// the decision taken in main() whether the run has a display at all.
#pragma once

#include "foundation/modal_ui.h"

// Texts go to the error stream; a question answers its "No" button when
// it has one (else the first) and the answer is logged.
class BATCH_UI : public CONSOLE_UI {
 public:
  int Choice(const std::string& question, const char* b0, const char* b1, const char* b2) override;
};

// True when the command line names a batch parameter file (argument 4).
bool is_batch_run(int argc, char** argv);
// True for a batch run without an X display (DISPLAY unset, empty or naming
// a display that cannot be opened): nothing of the run may open the
// display. False for a batch run whose display is now open for the toolkit,
// and for every start with windows (whose display is not opened here).
bool is_headless_batch_run(int argc, char** argv);

// The error stream of a run before the configuration sends it into
// "TARN.err": everything written meanwhile (allocation traces, folder
// creation) is held aside and then appended to that file, so the terminal
// sees none of it (a batch run then writes only the one line that explains
// its exit there).
// Starts holding; the terminal's descriptor is kept.
void begin_start_error_capture();
// A duplicate of the terminal's error stream for TARN_config (-1 when no
// capture runs); the caller owns it.
int start_terminal_fd();
// Ends holding: what was held is written to the error stream as it now is
// (the terminal again when the file could not be made).
void end_start_error_capture();
