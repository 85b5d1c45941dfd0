// The file of one results save. The text goes first into a temporary file
// beside the target, named ".tarn-<tag>-<pid>-<n>.tmp" where the tag is a
// hash of the target's name; Commit renames it over the target only when
// every byte was written, so a failed save never leaves a half-written file
// under the final name. A file not committed is removed. The saved file
// keeps the permission bits of the file it replaces; a new file gets 0666
// under the user's umask.
//
// Only a regular file that may be written, or a new name, is a target: a
// symbolic link, device, pipe, socket or folder under the target's name,
// and a read-only file, are refused (checked on Open and again just before
// the rename). Open first removes the temporary files of the same target
// left by processes that no longer run (the pid in their name).
// Used by TARN_OUT::SaveTXT and TARN_OUT::SaveXML on the main thread.
#pragma once

#include <cstdio>
#include <string>

class RESULT_FILE {
 public:
  RESULT_FILE() = default;
  ~RESULT_FILE();
  RESULT_FILE(const RESULT_FILE&) = delete;
  RESULT_FILE& operator=(const RESULT_FILE&) = delete;

  // Creates the temporary file for path. False when path is empty, names
  // something that is not a writable regular file, or the temporary file
  // cannot be created (result_file_error tells why).
  bool Open(const char* path);
  // The open stream, null before Open or after Commit/Discard.
  std::FILE* file() const { return file_; }
  // Flushes and closes the stream and renames the temporary file over the
  // target. False, temporary file removed, when a write, the close, the
  // second look at the target or the rename failed.
  bool Commit();
  // Closes and removes the temporary file (nothing when none is open).
  void Discard();

  // The temporary name Open uses for path in this process (attempt n):
  // TempBase in the target's folder. Open makes it through that folder, so
  // a target of any length the system accepts keeps its temporary file.
  static std::string TempName(const std::string& path, int n);
  static std::string TempBase(const std::string& path, int n);
  // Removes the temporary files of path's target whose process has ended;
  // the count removed.
  static int RemoveStale(const std::string& path);

 private:
  void CloseFolder();

  std::FILE* file_ = nullptr;
  int folder_ = -1;  // the target's folder (O_PATH) while a file is open
  std::string target_;
  std::string target_base_;
  std::string temp_;   // the temporary file's name in folder_
};

// True when path may be made a results file: nothing of that name, or a
// regular file (not a link) that may be written. Else false, and
// result_file_error tells why.
bool result_target_usable(const std::string& path);

// Why the last Open or Commit of a RESULT_FILE failed (empty after a
// success).
const std::string& result_file_error();

// A line of n characters c and a line end.
void write_separator(std::FILE* file, int n, char c);
