/*
 * Holds start-up error output while one static configuration locates the diagnostics file, then
 * ends the hold and reports any problem with the file on the start stream.
 */
#include "tools/tool_diagnostics.h"

#include <string>

#include "foundation/memfun.h"
#include "foundation/platform/held_error_stream.h"

TARN_config* send_diagnostics_to_file(const char* program, const char* file, const char* tool) {
  HELD_ERROR_STREAM start;
  start.Begin();
  // Kept to the end of the process: the streams stay redirected.
  static TARN_config* const config = new ("TARN_config", 0) TARN_config;
  config->AdoptStartErrorFd(start.TerminalFd());
  config->Locate(program, file, nullptr);
  // The hold ends only after Locate, once the diagnostics file is known.
  start.End();
  if (!config->ErrorFileProblem().empty())
    config->SayOnStartStream(std::string(tool) + ": the diagnostics cannot be written to " +
                             config->ErrorFileProblem() + "; they are not kept");
  return config;
}
