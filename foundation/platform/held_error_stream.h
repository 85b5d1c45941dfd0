// The error stream of a program's start before its diagnostics file
// exists: what is written meanwhile (the allocation traces of the first
// objects) is held in a temporary file and then appended to the error
// stream as the start left it (the diagnostics file), so that a start
// writes nothing on the terminal. When no diagnostics file took the place
// of the error stream, the held text goes to the terminal after all.
// Main thread, at start-up only.
#pragma once

class HELD_ERROR_STREAM {
 public:
  HELD_ERROR_STREAM() = default;
  ~HELD_ERROR_STREAM() { End(); }
  HELD_ERROR_STREAM(const HELD_ERROR_STREAM&) = delete;
  HELD_ERROR_STREAM& operator=(const HELD_ERROR_STREAM&) = delete;

  // Starts holding (nothing when a temporary file cannot be made).
  void Begin();
  // Ends holding: the held text is written to the error stream.
  void End();
  // A close-on-exec copy of the error stream the program was started with
  // while holding (the caller closes it), else -1.
  int TerminalFd() const;

 private:
  int terminal_ = -1;         // the error stream the program was started with
  void* held_ = nullptr;      // std::FILE* of the held text
};
