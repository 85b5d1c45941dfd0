// The Output menu's saves of the results holder and the automatic save
// after a grid stability analysis of data named on the command line.
#include <cstdio>
#include <ctime>
#include <string>

#include "analysis/tarn_output.h"
#include "analysis/tarn_output_options.h"
#include "app/result_files.h"
#include "app/tarn_main.h"
#include "foundation/gui/file_choosers.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"

void TARN_MAIN::ResultFileName(char* buffer, size_t size) {
  // pResultClock, when set, replaces the system clock, so the date in the stem can be fixed.
  const std::time_t now = pResultClock ? pResultClock() : std::time(nullptr);
  const std::string name = result_case_name(iXmlData, cXmlFile.c_str(), pAcfInput->cDataDir);
  const std::string stem = result_file_stem(pConfig->OUTdir, name, now);
  copy_bounded(buffer, stem.c_str(), size);
}

bool TARN_MAIN::SaveSelectedResults(const char* file, int format) {
  // Nothing is written, and false is returned, for a null or empty name or when there is no
  // results holder.
  if (!file || !file[0] || !pTarnOut) return false;
  const TARN_config& c = *pConfig;
  SAVE_OPTIONS options;
  options.SetCase(1, c.iSet_1);
  options.SetCase(2, c.iSet_2);
  const int32_t flags[2][4] = {{c.iStab_1, c.iEnv_1, c.iTurn_1, c.iRange_1},
                               {c.iStab_2, c.iEnv_2, c.iTurn_2, c.iRange_2}};
  for (int set = 1; set <= 2; ++set) {
    options.SetFlag(set, SAVE_ALL, 0);
    // flags[set - 1][mode - 1] assumes SAVE_STABILITY is 1 and that the four modes run
    // consecutively up to SAVE_RANGE. SAVE_ALL is cleared so that only the ticked groups are
    // written.
    for (int mode = SAVE_STABILITY; mode <= SAVE_RANGE; ++mode) options.SetFlag(set, mode, flags[set - 1][mode - 1]);
  }
  // format 0 writes XML; any other value writes text.
  return format == 0 ? pTarnOut->SaveXML(file, options) : pTarnOut->SaveTXT(file, options);
}

void TARN_MAIN::OnSaveCommand(int code) {
  const RESULT_SAVE_COMMAND* command = result_save_command(code);
  if (command && pTarnOut) {
    char stem[kConfigPathSize + 128];
    ResultFileName(stem, sizeof stem);
    const std::string proposed = std::string(stem) + command->suffix;
    const char* chosen = choose_file(command->title, command->filter, proposed.c_str(), 0, 1);
    if (chosen) {
      const std::string file = chosen;
      bool saved = false;
      if (command->group < 0) {
        // The command's xml flag is mapped to SaveSelectedResults' format: xml 1 gives 0.
        saved = SaveSelectedResults(file.c_str(), command->xml ? 0 : 1);
      } else if (command->xml) {
        saved = pTarnOut->SaveXML(file.c_str(), command->group);
      } else {
        saved = pTarnOut->SaveTXT(file.c_str(), command->group);
      }
      ReportSave(saved, "The results", file, pTarnOut->sSaveError);
    }
  }

  // After a grid analysis of command-line data: every result, both forms;
  // a file that could not be written gets its line.
  if (iStabDone && iCmdLineData && pTarnOut) {
    // The automatic save runs at the end of any call, whatever the code, once a grid analysis of
    // command-line data has finished. A folder that cannot be made is only reported, and both
    // saves are still tried.
    if (ensure_dir(kAutoSaveFolder) != 0) {
      std::fprintf(stderr, "TARN_OUT: Can not create the folder %s\n", kAutoSaveFolder);
    }
    SAVE_OPTIONS all;
    if (!pTarnOut->SaveTXT(kAutoSaveText, all)) {
      std::fprintf(stderr, "TARN: the results could not be saved to %s: %s\n", kAutoSaveText,
                   pTarnOut->sSaveError.c_str());
    }
    if (!pTarnOut->SaveXML(kAutoSaveXml, all)) {
      std::fprintf(stderr, "TARN: the results could not be saved to %s: %s\n", kAutoSaveXml,
                   pTarnOut->sSaveError.c_str());
    }
    // Clearing the flag limits the automatic save to once per grid analysis.
    iStabDone = 0;
  }
}
