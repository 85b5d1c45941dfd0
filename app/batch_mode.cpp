// Batch mode: the batch parameter file argument, the exit of a batch run,
// and the passes of a run without a display.
#include "app/batch_mode.h"

#include <FL/Fl_Group.H>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "app/batch_params.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "analysis/tarn_output_file.h"
#include "panels/command_codes.h"
#include "simulation/lqr_control.h"
#include "foundation/gui/display_start.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/paths.h"
#include "foundation/platform/held_error_stream.h"
#include "foundation/tarn_config.h"
#include "simulation/acf_records.h"

int BATCH_UI::Choice(const std::string& question, const char* b0, const char* b1, const char* b2) {
  const char* buttons[3] = {b0, b1, b2};
  int answer = 0;
  for (int i = 0; i < 3; ++i) {
    if (buttons[i] && std::strcmp(buttons[i], "No") == 0) {
      answer = i;
      break;
    }
  }
  std::fprintf(stderr, "%s\nBatch run answers: %s\n", question.c_str(), buttons[answer] ? buttons[answer] : "");
  return answer;
}

namespace {

HELD_ERROR_STREAM g_start_stream;  // what is written before the log exists

}  // namespace

void begin_start_error_capture() { g_start_stream.Begin(); }

int start_terminal_fd() { return g_start_stream.TerminalFd(); }

void end_start_error_capture() { g_start_stream.End(); }

bool is_batch_run(int argc, char** argv) { return argc > 4 && argv && argv[4]; }

bool is_headless_batch_run(int argc, char** argv) {
  if (!is_batch_run(argc, argv)) return false;
  // A stale DISPLAY (a remote shell, a CI job) names a display that is not
  // there: the run goes on without windows rather than end on it.
  return !open_display().empty();
}

namespace {

// Flushes the diagnostics of a batch run ("TARN.err"); empty while every
// write went through, else the line that ends the run: a full disk or the
// file-size limit must not pass for a complete run.
std::string diagnostics_failure(const TARN_config* config) {
  errno = 0;
  if (std::fflush(stderr) == 0 && !std::ferror(stderr)) return std::string();
  int error = errno;
  if (error == 0) {
    // The write failed earlier in the pass and its errno is gone: one more
    // byte meets the same cause (the limit, the full disk).
    std::clearerr(stderr);
    std::fputc('\n', stderr);
    errno = 0;
    if (std::fflush(stderr) != 0) error = errno;
    std::clearerr(stderr);
  }
  if (error == 0) error = EIO;
  return std::string("TARN batch: the diagnostics cannot be written to ") + (config ? config->user_dir : "") +
         "TARN.err (" + std::strerror(error) + ")";
}

}  // namespace

void TARN_MAIN::BatchExit(int code, const char* message) {
  if (code == EXIT_BATCH_DONE || code == EXIT_BATCH_TRIM) {
    // A run whose diagnostics could not be kept ends with 3, and no line
    // saying the results were saved stands before that one: the file is
    // flushed first, and the terminal sees the results line only once the
    // file took it.
    std::string failure = diagnostics_failure(pConfig);
    if (failure.empty() && message && message[0]) {
      if (!pConfig) BatchLine(message);
      else if (!pConfig->SayOnBothStreams(message, true)) failure = diagnostics_failure(pConfig);
    }
    if (!failure.empty()) {
      BatchLine(failure.c_str());
      code = EXIT_BATCH_SAVE;
    }
  } else {
    BatchLine(message);
  }
  std::fflush(stderr);
  std::fflush(stdout);
  std::exit(code);
}

void TARN_MAIN::BatchLine(const char* message) {
  if (!message || !message[0]) return;
  // One line in "TARN.err" and, when that file took the place of the error
  // stream, the same line where the run was started.
  if (pConfig) {
    pConfig->SayOnBothStreams(message);
    return;
  }
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
}

void TARN_MAIN::ReadBatchArgument(const char* file) {
  // A run whose diagnostics cannot be kept does not start: one line and
  // exit code 3, none of the diagnostics on the terminal.
  if (pConfig && !pConfig->ErrorFileProblem().empty()) {
    iBatchMode = 0;
    const std::string message = "TARN batch: the diagnostics cannot be written to " + pConfig->ErrorFileProblem();
    BatchExit(EXIT_BATCH_SAVE, message.c_str());
  }
  // The settings tarn.ini could not give are said where the run was
  // started, as every default the run takes.
  if (pConfig) {
    for (const std::string& note : pConfig->ReadNotes()) BatchLine(("TARN batch: " + note).c_str());
  }
  cBatchFile = file ? file : "";
  delete pBatchParams;
  pBatchParams = new BATCH_PARAMS();
  const int read = pBatchParams->Read(cBatchFile.c_str());
  if (read != BATCH_PARAMS::READ_OK) {
    iBatchMode = 0;
    const std::string message = "TARN batch: the batch parameter file cannot be used: " + pBatchParams->sError;
    // A file that cannot be opened ends the start-up with 1; one that opens
    // and is refused for what it holds with 2.
    BatchExit(read == BATCH_PARAMS::READ_OPEN_FAILED ? EXIT_BATCH_OPEN : EXIT_BATCH_FILE, message.c_str());
  }
  // An output that can never take the results is refused before the run.
  if (!result_target_usable(pBatchParams->cOutput)) {
    iBatchMode = 0;
    const std::string message =
        std::string("TARN batch: the results could not be saved to ") + pBatchParams->cOutput + " (" + result_file_error() + ")";
    BatchExit(EXIT_BATCH_SAVE, message.c_str());
  }
  iBatchMode = 1;
  // Without a display nobody can show the Stability tab later.
  if (bHeadless && iStartFunction != 1) {
    const std::string message =
        !cStartFunctionText.empty()
            ? "TARN batch: the start function \"" + cStartFunctionText +
                  "\" is no number (function 0, no command) and cannot run in batch mode; a batch run without a "
                  "display runs start function 1 only (use 1)."
        : bStartFunctionGiven
            ? "TARN batch: start function " + std::to_string(iStartFunction) + " cannot run in batch mode (use 1)."
            : std::string("TARN batch: no start function was given; a batch run without a display runs start "
                          "function 1 only (use 1).");
    BatchExit(EXIT_BATCH_FUNCTION, message.c_str());
  }
}

void TARN_MAIN::HeadlessPass() {
  TickClock();
  copy_bounded(pAcfInput->cDataDir, pConfig->DataDir, sizeof pAcfInput->cDataDir);
  if ((iReloadData || iReloadInterp) && pAcfOutput->iPhase == PHASE_IDLE) {
    if (!LoadData()) BatchExit(EXIT_BATCH_DATA, "TARN batch: the aircraft data cannot be loaded.");
  }
  // The gain file loaded with the data serves every condition of the grid.
  if (pTarnData) {
    copy_bounded(pAcfInput->cLqrFile, pTarnData->Airplane.FCS.LQR_Martix, sizeof pAcfInput->cLqrFile);
    copy_bounded(pAnalysis->sName[1], pTarnData->Airplane.FCS.LQR_Martix, sizeof pAnalysis->sName[1]);
  }
  pAnalysis->pLqr = pLqr;
  pAnalysis->iLqrState = iLqrLoaded;
  pAcfInput->pLqr = pLqr;
  pAcfInput->iLqrState = iLqrLoaded;
  Handler("UpdateStabilityTab", &TARN_MAIN::UpdateStabilityTab);
  iReloadData = 0;
  OnSaveCommand(PendingCommand());
  Dispatch(PendingCommand());
  PostCommand(CMD_NONE);
  const std::string failure = diagnostics_failure(pConfig);
  if (!failure.empty()) BatchExit(EXIT_BATCH_SAVE, failure.c_str());
}
