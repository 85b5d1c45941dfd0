// Wrappers around the native file and folder choosers. They hand paths to the
// rest of the program in one form: a static result buffer, the system's
// separator ('/'), optionally relative to the current folder, the chooser's
// initial folder and file taken apart from one preset path, and, for a
// confirmed save, the chosen filter's extension added to a name typed
// without one (an extension typed is kept as typed).
//
// The dialog itself is shown through the modal-UI gateway (modal_ui().Chooser),
// so everything here runs, and is tested, without a display. Results stay
// valid until the next call of a chooser of the same kind; callers copy them.
// Main thread only (static buffers, one modal dialog at a time).
#pragma once

#include <string>

#include "foundation/paths.h"

// Size of the static result buffers: the longest name the system takes. A
// longer chosen path is refused with an alert, never cut.
constexpr int kChooserPathSize = kMaxNameBytes + 1;

// Chooser types: 0 open, 1 save (asks before overwriting; when relative is
// off a name typed without an extension gets the filter's, and when that
// file exists the question "<file> already exists." names it, "Cancel" or
// "Replace"), any other value save without either.
// Returns the chosen path, or null when the user cancelled or the dialog
// failed to open (a failure is reported on the error stream). *index is the
// filter index, in and out (left alone on cancel or failure; may be null).
char* file_chooser(const char* title, const char* filter, const char* preset, int* index, int relative,
                   int type);
// The file the last file_chooser call returned, as the chooser gave it
// (not made relative to the current folder) and with the extension the
// save added: the name to show the user. Empty after a cancel.
const std::string& chosen_file_as_given();
// Prepares the toolkit's file icons, then file_chooser.
char* choose_file_indexed(const char* title, const char* filter, const char* preset, int* index, int relative,
                          int type);
// choose_file_indexed with a filter index that starts at 0 and is dropped.
char* choose_file(const char* title, const char* filter, const char* preset, int relative, int type);

// The question before an existing file is replaced, naming the file that
// will be written: "<file> already exists.\nDo you want to replace it?",
// "Cancel" or "Replace". True to go on (the file does not exist, or
// "Replace"). A save whose name is changed after the chooser (an extension
// added, a naming rule) asks this about the name it writes.
bool replace_confirmed(const char* file);

// The chosen folder in its own static buffer, or null on cancel or failure.
char* dir_chooser(const char* title, const char* initial, int relative, int allow_new_folder);
// The chosen folder ending with '/', in a new array the caller frees with
// delete[]; null when the user cancels or the dialog fails (never the
// initial folder: a cancelled chooser chooses nothing).
char* choose_dir(const char* title, const char* initial, int relative, int allow_new_folder);

// The extension ('.' and the text after it, up to ')' or a line feed) of the
// n-th "*." entry of a chooser filter, counted from 0 across the whole text;
// the last entry when there are fewer; empty when there is none. Static
// buffer of 32 bytes, overwritten by each call.
const char* filter_extension(const char* filter, int n);
