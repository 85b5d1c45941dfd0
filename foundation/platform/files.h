// Files by name on Linux. The rest of the system expects what the Windows
// runtime gave it: a read-only text open ("r") delivers a CR LF pair as one
// LF, so files written on either system read alike (this is the one place
// where CR LF is handled), and a UTF-8 byte-order mark at the start of the
// file is passed over (the text starts after it); '\' and '/' both separate folders; and a data
// folder made on a case-insensitive file system still loads, because a
// read-mode open or an existence test that fails only because of letter case
// is retried once with the unique case-insensitive match. Files are opened
// close-on-exec, so started programs do not inherit them.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>

// The name with every '\' turned into '/'.
std::string platform_system_path(const char* name);

// fopen with the rules above. The mode may carry the Windows 't' and
// ",ccs=..." parts, which are ignored. Null on failure (errno set).
FILE* platform_fopen(const char* name, const char* mode);
// platform_fopen(name, "r") of a regular file only: anything else (folder,
// device, pipe, socket) is refused with EINVAL without waiting on it.
FILE* platform_fopen_regular(const char* name);

// stat() with the separator rule and the case-insensitive retry; 0 or -1.
int platform_stat(const char* name, struct stat* st);

// The existing path that matches name when letter case is ignored, found
// component by component (an exact match is taken first; otherwise exactly
// one entry of the folder must match). False when there is none or more
// than one candidate for a component.
bool platform_match_case(const char* name, std::string* match);

// Opens (O_CREAT plus flags, close-on-exec) the temporary file that a save
// will rename over target, so that the saved file keeps target's permission
// bits: a private file stays private. When target is a file, the temporary
// file is created for its owner only and then given target's permission
// bits before anything is written; for a new name it is created with 0666
// under the user's umask, as any new file. The descriptor, or -1 (errno set;
// a temporary file that could not be given its mode is removed).
int platform_open_replacement(const char* temp, const char* target, int flags);
// The same with temp and target named inside the folder open at folder
// (AT_FDCWD: the working folder).
int platform_open_replacement_at(int folder, const char* temp, const char* target, int flags);
// The folder of a system path opened for the *at calls (O_PATH, close-on-
// exec; "." when the path has no '/'), or -1 (errno set). A temporary file
// made through it beside a target never pushes a name the system accepts
// past PATH_MAX.
int platform_open_folder_of(const std::string& target);
// 16 hexadecimal digits of a hash of a file's last name part.
std::string platform_short_tag(const std::string& base);
// The last name part of a writer's temporary file beside the file base:
// "<base><infix><pid>", or "." + platform_short_tag(base) + infix + pid when
// that would pass the system's limit for one name part (NAME_MAX).
std::string platform_part_base(const std::string& base, const char* infix, long long pid);

// Writes a whole file at name: write fills a temporary file
// "<name>.part-<pid>" beside it (its short form for a long name, see
// platform_part_base) (opened as platform_open_replacement opens
// one), which replaces name only when every write, the flush and the close
// succeeded. "" on success; else the reason of the first failure ("No space
// left on device", "File too large", "the file is read-only", ...), name is
// left as it was and no temporary file stays. A name that is a folder,
// device, pipe or socket, or a read-only file (also where the system would
// let the user through), is refused before anything is written. The
// temporary files of this name that writers which no longer run left
// behind (killed while writing) are removed first. A failed write under a
// file-size limit is only reported when SIGXFSZ is ignored (the programs
// ignore it).
std::string platform_write_whole(const char* name, const std::function<void(FILE*)>& write);
// What platform_write_whole would refuse before writing: the name itself,
// or no temporary file can be made beside it (made and removed again). ""
// when it can be written; name is not touched.
std::string platform_write_check(const char* name);
// Removes the temporary files "<name><infix><pid>" and their short form
// (platform_part_base; "<name>.part-<pid>" of
// platform_write_whole by default) beside name of processes that no longer
// run (regular files only); the number removed.
int platform_remove_stale_parts(const char* name, const char* infix = ".part-");
