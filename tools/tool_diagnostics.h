// The diagnostics of a command-line tool (the allocation traces, the
// readers' and the model's messages) go into a file of the per-user folder
// ("~/.tarn/<file>"), as those of a TARN batch run go into "TARN.err": what
// the start writes before the file exists is held and then appended to it,
// so the terminal gets only the tool's own lines. Without the file they are
// dropped, with one line "<tool>: the diagnostics cannot be written to ..."
// on the terminal. Used by fly_headless and make_samples; main thread, at
// start-up.
#pragma once

#include "foundation/tarn_config.h"

// The configuration that holds the redirected streams; kept to the end of
// the process. program is argument 0, file the diagnostics file's name,
// tool the name that starts the line of a missing file.
TARN_config* send_diagnostics_to_file(const char* program, const char* file, const char* tool);
