// The main program's diagnostic traces in blocks. Building a model writes
// thousands of trace lines to the error stream (the per-user error file);
// the stream is fully buffered, and what it holds is written out at the end
// of every pass of the main loop, before a message box waits on the user,
// and when the program ends (also by a batch run's error exit).
#pragma once

#include <cstdio>

// Makes the error stream fully buffered, with a buffer of its own. Called
// first thing, before anything is written to the stream.
void buffer_error_stream();

// Writes out what the error stream holds.
inline void flush_error_stream() { std::fflush(stderr); }
