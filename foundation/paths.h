// Paths, UTF-8 file names and folders. Paths are zero-terminated UTF-8 texts
// in caller-owned buffers; '/' and '\' both separate folders, and every
// function that hands a path to the system (or "converts it to the system's
// separator") writes '/'. Used by the configuration, the file choosers,
// picture export, every data-file reader and writer and the application
// shell. Single-threaded: filename_date, kx_filename_date, path_stem and
// directory_search return static buffers overwritten by the next call.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// Longest name, in bytes, that the file functions accept: the system's own
// limit (PATH_MAX less its terminator). A longer name is refused with
// ENAMETOOLONG before the system is asked; shorter ones are used as given.
constexpr int kMaxNameBytes = 4095;
// Size of the static result buffer of directory_search.
constexpr int kSearchPathSize = 256;

// -------------------------------------------------- separators and parts

// Every '\' becomes '/' in place.
void backslash_to_slash(char* path);
// Turns the path to the system's separator in place: every '\' becomes '/'.
void slash_to_backslash(char* path);

// Just after the last '/', '\' or "::"; the whole path when there is none;
// null for a null path. A single ':' does not separate.
const char* path_base_name(const char* path);
char* path_base_name(char* path);
// The last '.' after the last '/' or '\', or the terminating zero.
const char* path_extension(const char* path);
char* path_extension(char* path);
// Replaces the extension (or appends at the end) with ext, which carries its
// '.', within size bytes; a null ext removes the extension. Returns path.
char* path_set_extension(char* path, size_t size, const char* ext);
// Turns the separators to '/' in place and returns the length of the folder
// part: up to and including the last '/', '\' or ':'; 0 when there is none.
int path_dir_length(char* path);
// Turns the separators to '/' in place and returns the length of the folder
// part n levels up (a trailing separator is not a level). A path that starts
// at the root gives at least 1 ("/"), one without a root at least 2.
int path_parent_length(char* path, int n);
// The base name up to its first '.', in a static buffer.
const char* path_stem(const char* path);
// Appends '/' unless the path already ends with a separator, then turns the
// separators to '/'. 0; -1 (path unchanged) when the path is longer than 254
// characters or the result would not fit in size bytes.
int add_trailing_slash(char* path, size_t size);
// Removes every space and tab in place.
void remove_blanks(char* text);

// -------------------------------------------------------- files by name

// Opens a file by UTF-8 name. Null when name or mode is empty, when the name
// is longer than kMaxNameBytes (errno ENAMETOOLONG), or when the open fails. Mode "r" reads text:
// CR LF arrives as LF.
FILE* fopen_utf8(const char* name, const char* mode);
// Opens a data file for text reading (fopen_utf8 with mode "r"), but only
// when name is a regular file (a symbolic link to one counts): a folder,
// device, pipe or socket is not opened and gives null with errno EINVAL.
// Null with the open's errno when there is no such file.
FILE* fopen_data_file(const char* name);
// The full path the system opens for name: an absolute name as it is, a
// relative one after the working folder ("<working folder>/<name>"); the
// name itself when the working folder cannot be read. For refusals that
// must say where a file was looked for.
std::string path_as_tried(const char* name);
// "<what> <path> is <n> bytes long; it may have at most <limit> bytes": the
// limits of names are counted in bytes of their UTF-8 text.
std::string too_long_text(const char* what, const std::string& path, size_t limit);
// A folder setting typed in a window: copied into its fixed-size field when
// it fits; a longer one is not cut: an alert names its length, the limit and
// the folder kept, and the field stays. 1 when taken, else 0.
int take_folder_setting(char* field, size_t size, const char* folder, const char* what);
// 1 when a file name taken from a data file stays inside the folder it is
// joined to: not empty, not absolute (no leading '/' or '\', no drive
// "X:"), and no ".." component (separated by '/' or '\'); else 0.
int is_name_inside_folder(const char* name);
// 1 when fopen_utf8(name, "r") succeeds (the file is closed at once), else
// 0; a pipe, device or socket of that name gives 1 without being opened.
int file_exists(const char* name);
// The status of a file by UTF-8 name: 0 and *st filled, or -1 (also for an
// empty name, errno ENOENT, or a too long one, errno ENAMETOOLONG).
int stat_utf8(const char* name, struct stat* st);
// Modification time in local time as "dd/mm/yyyy hh:mm:ss" in a static
// buffer; null after "filename_date Error\n" on the error stream.
const char* filename_date(const char* name);
// The same with its own buffer and the message "kx_filename_date Error\n".
const char* kx_filename_date(const char* name);
// Copies the bytes of source to destination (into it, when destination is a
// folder). Runs no program. 0 on success, 1 on failure.
int copy_file(const char* source, const char* destination);
// Saves a user's file whole through platform_write_whole: a target that is
// there but is not a regular file, or is read-only (refused even for a user
// the system would let through), is refused; otherwise a temporary file
// beside the target replaces it only when every write, the flush and the
// close succeeded. "" on success; else the reason ("the file is read-only",
// "No space left on device", "File too large", ...), the old file as it was
// and no temporary file left. A name that is empty: "no file name".
std::string save_file_whole(const char* name, const std::function<void(FILE*)>& write);

// ------------------------------------------------------------ folders

// 1 when path names a folder, else 0. A last character '"' is replaced by '/'
// in the caller's buffer first; "C:" and "C:\" name the root.
int dir_exists(char* path);
int dir_exists(const char* path);
// Creates the folder and every missing parent (mode 0700; for a relative
// path its first folder too), writing "err = %d\n" per attempt, parents
// first. The last creation's result (0 or -1); 1 when the path holds no
// separator (nothing is created). Turns the caller's separators to '/'.
int make_path(char* path);
// make_path when nothing of that name exists, else 0.
int make_path_if_missing(char* path);
// 0 when the folder exists or was created, else the error number (after its
// text on the error stream).
int ensure_dir(const char* path);
// Looks for name (ignoring case) in folder, then below it; 1 and the full
// path in result[size] when found and readable, else 0.
int find_file(const char* folder, const char* name, char* result, size_t size);
// Full path of the first file named name (ignoring case) in folder (and,
// when recursive, below it; folders reached through a symbolic link are not
// entered), in a static buffer of kSearchPathSize; null when none.
const char* directory_search(const char* folder, const char* name, int recursive);

// ------------------------------------------------------------ texts

// strlcpy: at most size - 1 characters and the terminator; returns the
// source length (0 and nothing written for size 0).
size_t copy_bounded(char* destination, const char* source, size_t size);
// strlcat: appends what fits; returns destination length + source length.
size_t append_bounded(char* destination, const char* source, size_t size);
// 1 when the texts are equal ignoring letter case, else 0.
int equal_nocase(const char* a, const char* b);
// Copies the variable's value into buffer[size] (cut when too long) and
// returns 1; 0 when it is not set (buffer untouched).
int get_env_var(const char* name, char* buffer, size_t size);
// Writes '"', folder, program name, '"' into buffer[size] with separators
// turned to '/'; returns the length without the closing quote.
int quoted_exe_command(char* buffer, size_t size, const char* folder, const char* name);
