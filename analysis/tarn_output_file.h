// The file of one results save. The text goes first into a temporary file
// beside the target ("<path>.tmp.<pid>[.<n>]"); Commit renames it over the
// target only when every byte was written, so a failed save never leaves a
// half-written file under the final name. A file not committed is removed.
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

  // Creates the temporary file for path. False when path is empty or the
  // temporary file cannot be created (errno tells why).
  bool Open(const char* path);
  // The open stream, null before Open or after Commit/Discard.
  std::FILE* file() const { return file_; }
  // Flushes and closes the stream and renames the temporary file over the
  // target. False, temporary file removed, when a write, the close or the
  // rename failed.
  bool Commit();
  // Closes and removes the temporary file (nothing when none is open).
  void Discard();

 private:
  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temp_;
};

// A line of n characters c and a line end.
void write_separator(std::FILE* file, int n, char c);
