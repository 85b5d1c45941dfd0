/*
 * Gives the error stream its own 64 KiB buffer, fully buffered.
 */
#include "app/trace_buffer.h"

void buffer_error_stream() {
  // Static, so the buffer outlives every use of the stream.
  static char buffer[1 << 16];
  std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
}
