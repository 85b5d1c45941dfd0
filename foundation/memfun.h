// Traced allocation. MEMFUN is the mix-in base of the long-lived objects of
// both programs: their allocation goes through MEMFUN::Allocate, which hands
// out zero-filled memory and writes one trace line per object to the
// standard error stream (the per-user error file), so that file shows the
// order of creation. IOFUN marks the classes that read and write
// '#'-commented text files. delete_tab is the traced release of a named
// array. Neither base has data members or virtual operations.
//
// Building one model writes hundreds of these lines, so the programs keep
// the error stream fully buffered (buffer_error_stream, first thing in
// main) and write it out at the end of every pass of their loops, before a
// message box waits on the user, and at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <type_traits>

// The trace lines of the traced allocation, built without a string stream
// (they come by the thousand while a model is built). An address is written
// as the stream writes a pointer ("0x" and lower-case hexadecimal digits).
void trace_null_delete(const char* name);
void trace_delete_tab(const char* name, const void* address);
// " Delete tab: <name> address = <text>" for a character array.
void trace_delete_text(const char* name, const char* text);

// Makes the error stream fully buffered with a buffer of its own, so that
// the traces go out in blocks and never one system call per line. Call it
// first thing, before anything is written to the stream. Every write to the
// stream shares the buffer, so traces and error messages stay in order.
// Normal exit (return from main, std::exit) writes out what is held; an
// uncaught exception writes it out before the runtime reports the exception
// and ends the process.
void buffer_error_stream();

// Writes out what the error stream holds.
inline void flush_error_stream() { std::fflush(stderr); }

class MEMFUN {
 public:
  // size bytes, every byte zero. With trace non-zero one line goes to the
  // standard error stream, in one piece:
  //   "MEMFUN: object <name> allocated, address: <pointer>  size=<size>"
  // Exhaustion of memory throws std::bad_alloc; the result is never null.
  // Release with plain delete (or MEMFUN::Delete).
  static void* Allocate(uint64_t size, const char* name = "(unknown)", int trace = 1);

  // A plain "new T" of a derived class is traced as "(unknown)";
  // "new (name) T" or "new (name, 0) T" names it (or silences the trace).
  static void* operator new(size_t size) { return Allocate(size); }
  static void* operator new(size_t size, const char* name, int trace = 1) {
    return Allocate(size, name, trace);
  }
  // Construction in storage the caller owns stays available (untraced).
  static void* operator new(size_t, void* where) noexcept { return where; }
  static void operator delete(void* p) noexcept { ::operator delete(p); }
  static void operator delete(void* p, const char*, int) noexcept { ::operator delete(p); }
  static void operator delete(void*, void*) noexcept {}

  // Deletes the owner's object through its virtual destructor and sets the
  // pointer to null. A null pointer deletes nothing and writes
  //   "Warning! Pointer to : <name> is NULL !!! No delete performed"
  template <class T>
  static void Delete(T*& pointer, const char* name = "(No name specified)") {
    static_assert(std::has_virtual_destructor<T>::value,
                  "MEMFUN::Delete needs a class with a virtual destructor");
    if (pointer) {
      delete pointer;
      pointer = nullptr;
      return;
    }
    trace_null_delete(name);
  }
};

class IOFUN {};

// Releases a named array allocated with new[] and sets the owner's pointer
// to null, after the line " Delete tab: <name> address = <array>" (a
// character array is written as its text, any other as its address). A
// null pointer writes nothing and does nothing.
template <class T>
void delete_tab(T*& tab, const char* name) {
  if (!tab) return;
  using ELEMENT = typename std::remove_cv<T>::type;
  if constexpr (std::is_same<ELEMENT, char>::value || std::is_same<ELEMENT, signed char>::value ||
                std::is_same<ELEMENT, unsigned char>::value) {
    trace_delete_text(name, reinterpret_cast<const char*>(tab));
  } else {
    trace_delete_tab(name, static_cast<const void*>(tab));
  }
  delete[] tab;
  tab = nullptr;
}
