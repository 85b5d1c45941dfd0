// Batch mode: the batch parameter file argument, the exit of a batch run,
// and the passes of a run without a display.
#include "app/batch_mode.h"

#include <FL/Fl_Group.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/batch_params.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/paths.h"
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

bool is_batch_run(int argc, char** argv) { return argc > 4 && argv && argv[4]; }

bool is_headless_batch_run(int argc, char** argv) {
  if (!is_batch_run(argc, argv)) return false;
  const char* display = std::getenv("DISPLAY");
  return !display || !display[0];
}

void TARN_MAIN::BatchExit(int code, const char* message) {
  if (message && message[0]) std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
  std::fflush(stdout);
  std::exit(code);
}

void TARN_MAIN::ReadBatchArgument(const char* file) {
  cBatchFile = file ? file : "";
  delete pBatchParams;
  pBatchParams = new BATCH_PARAMS();
  if (pBatchParams->Read(cBatchFile.c_str()) != BATCH_PARAMS::READ_OK) {
    iBatchMode = 0;
    BatchExit(EXIT_BATCH_FILE, "TARN batch: the batch parameter file cannot be used.");
  }
  iBatchMode = 1;
  // Without a display nobody can show the Stability tab later.
  if (bHeadless && iStartFunction != 1) {
    char message[96];
    std::snprintf(message, sizeof message, "TARN batch: start function %d cannot run in batch mode (use 1).",
                  iStartFunction);
    BatchExit(EXIT_BATCH_FUNCTION, message);
  }
}

void TARN_MAIN::HeadlessPass() {
  TickClock();
  copy_bounded(pAcfInput->cDataDir, pConfig->DataDir, sizeof pAcfInput->cDataDir);
  if ((iReloadData || iReloadInterp) && pAcfOutput->iPhase == PHASE_IDLE) {
    if (!LoadData()) BatchExit(EXIT_BATCH_DATA, "TARN batch: the aircraft data cannot be loaded.");
  }
  Handler("UpdateStabilityTab", &TARN_MAIN::UpdateStabilityTab);
  iReloadData = 0;
  OnSaveCommand(PendingCommand());
  Dispatch(PendingCommand());
  PostCommand(-1);
  std::fflush(stderr);
}
