// The displays after each executive step that are worked out before they
// are shown, as plain functions: the surface-grid file of a flight, the kind
// of that file, the status-bar text, and what the displays keep of a flight
// that ended. No toolkit.
#pragma once

#include <cstddef>
#include <string>

#include "simulation/acf_records.h"

// The grid file of a flight: "grid/grid.inp" under data_dir when no grid is
// selected; otherwise the selected file when it exists, else the file of
// that name in the "grid/" folder of fallback_dir.
std::string grid_file_name(bool use_selected, const char* data_dir, const char* selected,
                           const char* fallback_dir);

// Largest grid file the grid view reads at a flight's start [bytes], about
// 120,000 panels: the file is read on the window's thread, and a larger
// one would hold the window for seconds. A larger file is not read; the
// view stays empty and the error stream says why.
constexpr long long kGridViewMaxBytes = 16LL << 20;

// True unless the file at name is larger than kGridViewMaxBytes; *bytes
// gets its size (0 when it cannot be examined: the reader then reports it).
bool grid_file_fits_view(const std::string& name, long long* bytes);

// True when the name ends in ".inp" in any letter case (a panel input file);
// every other ending, and a name shorter than four characters, is a panel
// data file. The name itself is not changed.
bool grid_file_is_inp(const char* name);

// The status bar: "<title> | " when the command line named a title, then
// "Data from: ", the data's origin when data are loaded, and
// " | Simulation status : <message>" unless the executive is idle and the
// message is not a kept one (keep: the message that ended a flight, shown
// until the next Start). Cut to fit size bytes (always terminated).
void status_bar_text(char* text, size_t size, const char* title, const char* data_origin, int phase,
                     const char* message, bool keep = false);

// An executive message as the status bar shows it: the messages keep their
// wording in the diagnostics, on screen "to high" reads "too high".
std::string status_display_text(const std::string& message);

// What the displays keep of a flight until the next Start (the pass in
// which INITIALIZE is newly commanded): the message that ended it (a crash,
// a failed trim: the executive's message of a negative status), why it was
// not recorded in files, and the state in which it ended, which the
// readouts show once it no longer flies in place of what the executive
// reports after it.
struct FLIGHT_STORY {
  std::string ending;          // message that ended the flight; empty: none
  std::string recording;       // why the flight is not recorded; empty: it is, or recording is off
  bool recording_refused = false;  // the record files could not be opened at this Start
  int record_command = 0;      // commanded phase of the recording's last pass
  int display_command = 0;     // commanded phase of the displays' last pass
  bool flew = false;           // the flight since the Start reached FLY
  bool ended = false;          // the flight flew and no longer does: the readouts show `last`
  ACF_OUTPUT last{};           // the executive's report of the last pass in flight
};

// True in the pass in which INITIALIZE is newly commanded (previous: the
// commanded phase of the caller's last pass, updated here).
bool flight_story_start(int* previous, int commanded);

// The displays' part of a pass, after the executive's step: a Start clears
// the ending and the kept state; a negative status keeps its message; while
// the aircraft flies (FLY or hold, status not negative) its state is kept;
// once a flight that flew stops flying, the kept state is the one shown.
void flight_story_step(FLIGHT_STORY& story, int commanded, const ACF_OUTPUT& out);

// The output the readouts show in this pass.
inline const ACF_OUTPUT& flight_story_readouts(const FLIGHT_STORY& story, const ACF_OUTPUT& out) {
  return story.ended ? story.last : out;
}
