// Shared helpers of the test programs. Every test program's main() points
// HOME at a fresh temporary folder (removed at exit), sets LC_NUMERIC to "C"
// and installs a RECORDING_UI as the modal-UI gateway.
#pragma once

#include <cstdlib>
#include <string>

#include "foundation/modal_ui.h"

namespace tarn_test {

// The recording gateway installed by main(); cleared before every test.
RECORDING_UI& ui();

// The temporary home folder of this test program (no trailing '/').
const std::string& home();

// A new empty folder below the temporary home (no trailing '/').
std::string make_temp_dir(const std::string& stem);

// Path of a checked-in fixture: tests/fixtures/<relative>.
std::string fixture(const std::string& relative);

// Whole file as bytes ("" when it cannot be read).
std::string read_file(const std::string& path);
// Writes bytes; returns false on failure.
bool write_file(const std::string& path, const std::string& bytes);

// The same text with every LF turned into CR LF.
std::string to_crlf(const std::string& text);

// The suite's time factor: every bound a test puts on a wait (for a window,
// a picture, a program's line or its end) is this many times longer. 1
// unless TARN_TEST_TIME_FACTOR names a larger number (a slow machine, a run
// under valgrind). Tests never sleep for a fixed time instead of waiting.
// Inline, so that the benchmarks that start the programs through the
// tests' process helpers have it without the test support library.
inline double time_factor() {
  const char* text = std::getenv("TARN_TEST_TIME_FACTOR");
  const double factor = text && *text ? std::strtod(text, nullptr) : 1.0;
  return factor > 1.0 ? factor : 1.0;
}

}  // namespace tarn_test
