#include "foundation/memfun.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

namespace {

// A pointer as a stream writes it: "0x" and lower-case hexadecimal digits
// ("0" for null). Returns the length written into text (at most 18).
size_t address_text(char* text, const void* p) {
  if (!p) {
    text[0] = '0';
    return 1;
  }
  text[0] = '0';
  text[1] = 'x';
  return static_cast<size_t>(
      std::to_chars(text + 2, text + 2 + 2 * sizeof(uintptr_t), reinterpret_cast<uintptr_t>(p), 16).ptr - text);
}

std::terminate_handler g_next_terminate = nullptr;

// An uncaught exception ends the process without the writing-out of a
// normal exit: what the error stream holds goes out first, and the stream
// is unbuffered for the runtime's own report that follows.
[[noreturn]] void flush_then_terminate() {
  std::fflush(stderr);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  if (g_next_terminate) g_next_terminate();
  std::abort();
}

// Writes the parts as one trace line (one write of the stream), put
// together on the stack unless the line is long.
void write_trace(std::initializer_list<std::string_view> parts) {
  size_t total = 0;
  for (std::string_view part : parts) total += part.size();
  char small[512];
  std::string large;
  char* line = small;
  if (total > sizeof small) {
    large.resize(total);
    line = &large[0];
  }
  size_t n = 0;
  for (std::string_view part : parts) {
    if (!part.empty()) std::memcpy(line + n, part.data(), part.size());
    n += part.size();
  }
  std::fwrite(line, 1, n, stderr);
}

}  // namespace

void buffer_error_stream() {
  static char buffer[1 << 16];
  std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
  if (std::get_terminate() != flush_then_terminate) g_next_terminate = std::set_terminate(flush_then_terminate);
}

void* MEMFUN::Allocate(uint64_t size, const char* name, int trace) {
  // No object can be larger than the address difference type.
  if (size > static_cast<uint64_t>(std::numeric_limits<ptrdiff_t>::max())) throw std::bad_alloc();
  void* p = ::operator new(static_cast<size_t>(size));
  memset(p, 0, static_cast<size_t>(size));
  if (trace) {
    char address[24];
    char digits[24];
    write_trace({"MEMFUN: object ", name ? name : "(null)", " allocated, address: ",
                 std::string_view(address, address_text(address, p)), "  size=",
                 std::string_view(digits, static_cast<size_t>(
                                               std::to_chars(digits, digits + sizeof digits, size).ptr - digits)),
                 "\n"});
  }
  return p;
}


void trace_null_delete(const char* name) {
  write_trace({"Warning! Pointer to : ", name ? name : "(null)", " is NULL !!! No delete performed\n"});
}

void trace_delete_tab(const char* name, const void* address) {
  char text[24];
  write_trace({" Delete tab: ", name ? name : "(null)", " address = ",
               std::string_view(text, address_text(text, address)), "\n"});
}

void trace_delete_text(const char* name, const char* text) {
  write_trace({" Delete tab: ", name ? name : "(null)", " address = ", text, "\n"});
}
