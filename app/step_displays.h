// The displays after each executive step that are worked out before they
// are shown, as plain functions: the surface-grid file of a flight, the kind
// of that file, the status-bar text, and what the displays keep of a flight
// that ended. No toolkit.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "simulation/acf_records.h"

// The grid file of a flight: "grid/grid.inp" under data_dir when no grid is
// selected; otherwise the selected file when it exists, else the file of
// that name in the "grid/" folder of fallback_dir.
std::string grid_file_name(bool use_selected, const char* data_dir, const char* selected,
                           const char* fallback_dir);

// True when the name ends in ".inp" in any letter case (a panel input file);
// every other ending, and a name shorter than four characters, is a panel
// data file. The name itself is not changed.
bool grid_file_is_inp(const char* name);

// The parts of the status bar.
struct STATUS_BAR_PARTS {
  std::string title;    // the command line's title, or the name of other data loaded since; empty: none
  std::string origin;   // the data's folder or XML file; empty: no data loaded
  std::string message;  // the simulation status; empty: none shown
  std::string save_note;  // a failed save that is not a flight's ("Not saved: ..."); empty: none
};

// Width of a text as the status bar draws it [pixels].
using TEXT_MEASURE = std::function<double(const std::string&)>;

// Text put in place of the left-out middle of a shortened data path.
extern const char* const kStatusPathGap;
// The status bar's note while the LQR loop is switched on in flight and the
// feedback law finds no gains.
extern const char* const kLqrLoopOpenNote;

// The status bar's line: "Simulation status : <message> | " when a message
// is shown, then the save note under its own heading and " | " when there
// is one, then "<title> | " when there is a title, then "Data from: " and
// the data's origin. When measure says the line is wider than width, the
// origin loses its middle (its start and its end, where the aircraft's own
// folder is, stay around kStatusPathGap) just enough to fit; when even the
// shortest form does not fit, the title and the data part are left out. The
// message and the save note are never shortened. A null measure leaves the line whole.
std::string status_bar_line(const STATUS_BAR_PARTS& parts, const TEXT_MEASURE& measure, double width);

// An executive message as the status bar shows it: the messages keep their
// wording in the diagnostics, on screen "to high" reads "too high".
std::string status_display_text(const std::string& message);

// What the displays keep of a flight until the next Start (the pass in
// which INITIALIZE is newly commanded) or the next data load: the message
// that ended it (a crash, a failed trim: the executive's message of a
// negative status; a Start the application refused), why it was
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
  std::string logged;          // the crash line last written to the error stream since the Start
  std::string warned;          // the warning line written for the warning that lasts; empty: none
  std::string braked;          // a take-off roll with the wheel brakes on, while it lasts
  bool braked_said = false;    // that roll was written to the error stream since the Start
};

// True in the pass in which INITIALIZE is newly commanded (previous: the
// commanded phase of the caller's last pass, updated here).
bool flight_story_start(int* previous, int commanded);

// The displays' part of a pass, after the executive's step: a Start clears
// the ending, the logged crash line and the kept state; a negative status
// keeps its message; while
// the aircraft flies (FLY or hold, status not negative) its state is kept;
// once a flight that flew stops flying, the kept state is the one shown.
void flight_story_step(FLIGHT_STORY& story, int commanded, const ACF_OUTPUT& out);

// The output the readouts show in this pass.
// A new aircraft's data: nothing of the previous aircraft's flight stays.
void flight_story_forget(FLIGHT_STORY& story);

// The line "Crash <status> - <message>" of a pass whose status is not 0, to
// be written to the error stream; empty when nothing is to be written. A
// warning (status above 0) is written once while it lasts, again after a
// pass without it or after another warning; a crash or a refused start
// (below 0) once until the next Start or another line.
std::string flight_story_crash_line(FLIGHT_STORY& story, const ACF_OUTPUT& out);

// Throttle [0..1] from which a roll on the wheels is a take-off roll.
constexpr double kTakeOffThrottle = 0.5;
// The note of a take-off roll with the wheel brakes on: flying (FLY, status
// not negative) on the wheels, moving, a wheel brake applied and the
// throttle at kTakeOffThrottle or more; empty otherwise. It names the
// brake and where to release it.
std::string braked_take_off_note(const ACF_INPUT& in, const ACF_OUTPUT& out);
// One pass of that note: the story holds it while it lasts (the status bar
// shows it), and the line to write to the error stream the first time in
// a flight is returned (empty: nothing to write).
std::string flight_story_braked_roll(FLIGHT_STORY& story, const ACF_INPUT& in, const ACF_OUTPUT& out);

inline const ACF_OUTPUT& flight_story_readouts(const FLIGHT_STORY& story, const ACF_OUTPUT& out) {
  return story.ended ? story.last : out;
}
