// Entry point of the Performance program: one PERF_MAIN, started from the
// command line ("Performance [data file [range-and-endurance altitude]]"),
// run until its main window is gone, then destroyed. The error stream is
// buffered from the start (the allocation traces go out in blocks), and
// what the start writes before "Perform.err" exists is appended to it.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>

#include "foundation/gui/display_start.h"
#include "foundation/gui/fltk_modal_ui.h"
#include "foundation/memfun.h"
#include "foundation/modal_ui.h"
#include "foundation/platform/held_error_stream.h"
#include "performance/gui/perf_main.h"

int main(int argc, char** argv) {
  // A write beyond the file-size limit fails with EFBIG, and the writer
  // reports it, instead of the signal ending the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  buffer_error_stream();
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  const std::string no_display = open_display();
  if (!no_display.empty()) {
    std::fprintf(stderr, "Performance: %s: start an X server and set DISPLAY to it (Performance has no run without a display).\n",
                 no_display.c_str());
    std::fflush(stderr);
    return kExitNoDisplay;
  }
  FLTK_MODAL_UI dialogs;
  set_modal_ui(&dialogs);
  // The start writes nothing on the terminal: the traces written before
  // "Perform.err" exists go into it with the rest.
  HELD_ERROR_STREAM start;
  start.Begin();
  PERF_MAIN* app = new PERF_MAIN(argc, argv, start.TerminalFd());
  start.End();
  app->Start(argc, argv);
  app->Run();
  delete app;
  set_modal_ui(nullptr);
  return 0;
}
