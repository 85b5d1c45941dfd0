// File opening and small conversions shared by the readers and writers of
// the aircraft text data folder (tarn_data_txt.cpp, aero_set_files.cpp).
// Internal to the aircraft data model.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace tarn_text {

// Opens path for reading; reports it on the standard error stream either way:
// "TARN_DATA: File <path> succesfully opened ( read mode )" or
// "TARN_DATA: Can not open <path> file". Null when it cannot be opened; why
// (when given) then says why in a few words: kMissing for no such file,
// "not a regular file", or the system's reason. An optional file (one that
// a folder may leave out) that does not exist is passed over in silence.
FILE* open_read(const std::string& path, std::string* why = nullptr, bool optional = false);
extern const char kMissing[];  // "missing"

// The check after a value line (scan_values_lf, read_values_lf;
// own_line_complete): true when converted reaches expected and the reader
// found no fault; otherwise the wrong-line message, and the refusal is
// noted for the load's reason (note_data_refusal): "<path>: line N:
// <field> <why>" when the reader said why (a value as written that is not
// wholly one of its field, a zero byte inside one, another number after
// the last value, a '#' or the end of the file among the values; N the
// line fault_line names), else "<path>: not a number at line N" (nothing
// converted), "<path>: line N holds K of its E values" or "<path>: ends
// before its values".
bool line_complete(FILE* f, const std::string& path, int converted, int expected, const char* field = nullptr);

// The refusal of a file whose lines end in a lone carriage return (the
// data folder's lines end in LF or CR LF, so such a file reads as one long
// line): "<path>: line N ends in a lone carriage return (CR) ...", N the
// line of the first one before the stream's position. Empty when there is
// none.
std::string lone_cr_fault(FILE* f, const std::string& path);

// A name line (a file name, the set's name): the comment lines before it
// passed over, the line read whole without its line end, blanks and tabs
// trimmed at both ends; the name is never cut. Ended: the file ends before
// the line (nothing noted). Refused, with the reason noted for the load
// (note_data_refusal) as "<path>: line N: <what> ...": a zero byte inside
// the name (shown as \0), a lone carriage return in it, or a name longer
// than limit bytes (its length and the limit).
enum class NAME_LINE { Read, Ended, Refused };
NAME_LINE read_name_line(FILE* f, const std::string& path, std::string* name, size_t limit, const char* what);

// Writes the file at path whole with body (save_file_whole): the old file
// stays as it was unless every write, the flush and the close succeeded.
// Reports "  File <path> succesfully opened ( write mode )" once the file is
// open; when it cannot be opened, the line "Can not open <path> file for
// writing" (or "Can not open <path> file" with short_failure set), and when
// a write fails, "Can not write <path> file: <reason>". True when written;
// else *why (when given) := "<path>: <reason>".
bool write_file(const std::string& path, const std::function<void(FILE*)>& body, std::string* why,
                bool short_failure = false);

// The folder part of path (up to and including its last separator), "" when
// it has none.
std::string folder_of(const char* path);

// Removes the regular file at path (or the one file that matches it when
// letter case is ignored, which the readers would read in its place) and
// says so on the standard error stream: a file of an aircraft that a save
// replaced. Anything that is not a regular file is left. True when a file
// was removed.
bool remove_data_file(const std::string& path);

// True when a and b name the same folder (the same file system object;
// when either cannot be found, the same text with one trailing separator).
bool same_folder(const std::string& a, const std::string& b);

}  // namespace tarn_text
