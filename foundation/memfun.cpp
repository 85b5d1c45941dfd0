#include "foundation/memfun.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

void* MEMFUN::Allocate(uint64_t size, const char* name, int trace) {
  // No object can be larger than the address difference type.
  if (size > static_cast<uint64_t>(std::numeric_limits<ptrdiff_t>::max())) throw std::bad_alloc();
  void* p = ::operator new(static_cast<size_t>(size));
  memset(p, 0, static_cast<size_t>(size));
  if (trace) {
    std::ostringstream line;
    line << "MEMFUN: object " << (name ? name : "(null)") << " allocated, address: "
         << static_cast<const void*>(p) << "  size=" << size << '\n';
    trace_line(line);
  }
  return p;
}

void trace_line(const std::ostringstream& line) {
  const std::string text = line.str();
  std::fwrite(text.data(), 1, text.size(), stderr);
}
