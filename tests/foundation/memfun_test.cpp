// Traced allocation: trace lines, zero fill, null-safe deletion.
#include "foundation/memfun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Formats a pointer through the same "%p" conversion the trace lines use, so expected text matches
// the printed address exactly; 64 bytes is ample room for any pointer text.
std::string pointer_text(const void* p) {
  char text[64];
  snprintf(text, sizeof text, "%p", p);
  return text;
}

// A MEMFUN-derived object whose fields a and n are never set by a constructor, so reading them as
// zero shows the allocator's zero fill; the virtual destructor counts destructions in the static
// destroyed, which tests reset before relying on it.
struct TRACED : public MEMFUN {
  static int destroyed;
  double a[5];
  int n;
  virtual ~TRACED() { ++destroyed; }
};
int TRACED::destroyed = 0;

// With only a size and a name, Allocate traces by default: one line with the name, the address,
// two spaces and the size, and all 24 bytes zero.
TEST(MemfunAllocate, TracedAllocationIsZeroAndWritesOneLine) {
  testing::internal::CaptureStderr();
  void* p = MEMFUN::Allocate(24, "X");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(p, nullptr);
  const unsigned char* bytes = static_cast<const unsigned char*>(p);
  // Each byte is checked on its own so a failure names the first non-zero offset.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
  EXPECT_EQ(err, "MEMFUN: object X allocated, address: " + pointer_text(p) + "  size=24\n");
  ::operator delete(p);
}

// A trace switch of 0 silences the line, but the block is still zero filled.
TEST(MemfunAllocate, TraceSwitchZeroWritesNothing) {
  testing::internal::CaptureStderr();
  void* p = MEMFUN::Allocate(100, "TARN_config", 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const unsigned char* bytes = static_cast<const unsigned char*>(p);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0);
  ::operator delete(p);
}

// A request of ~0ULL bytes cannot be met, so Allocate throws std::bad_alloc; the empty capture
// shows nothing is written before the allocation succeeds.
TEST(MemfunAllocate, ExhaustionThrowsWithoutTrace) {
  testing::internal::CaptureStderr();
  EXPECT_THROW(MEMFUN::Allocate(~0ULL, "HUGE"), std::bad_alloc);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Plain new traces "(unknown)", new with a name traces that name, and a name with 0 stays silent,
// so exactly two lines of size sizeof(TRACED) are expected; all three objects are zero either way.
TEST(MemfunAllocate, DerivedClassesAllocateThroughTheTrace) {
  testing::internal::CaptureStderr();
  TRACED* plain = new TRACED;
  TRACED* named = new ("GEOM_MASS") TRACED;
  TRACED* quiet = new ("TARN_config", 0) TRACED;
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string size = std::to_string(sizeof(TRACED));
  EXPECT_EQ(err, "MEMFUN: object (unknown) allocated, address: " + pointer_text(plain) + "  size=" + size +
                     "\nMEMFUN: object GEOM_MASS allocated, address: " + pointer_text(named) +
                     "  size=" + size + "\n");
  // delete goes through the virtual destructor and MEMFUN's operator delete for each of the three
  // routes.
  for (TRACED* t : {plain, named, quiet}) {
    EXPECT_EQ(t->n, 0);
    for (double v : t->a) EXPECT_EQ(v, 0.0);
    delete t;
  }
}

// The void* placement form takes caller storage and writes no line; the destructor is called by
// hand because the stack storage must not be freed.
TEST(MemfunAllocate, PlacementInCallerStorageIsNotTraced) {
  alignas(TRACED) unsigned char storage[sizeof(TRACED)];
  testing::internal::CaptureStderr();
  TRACED* t = new (static_cast<void*>(storage)) TRACED;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(static_cast<void*>(t), static_cast<void*>(storage));
  t->~TRACED();
}

// Delete destroys the object exactly once, writes nothing for a live pointer and nulls the
// caller's pointer, which it takes by reference.
TEST(MemfunDelete, DeletesAndClearsThePointerSilently) {
  TRACED* t = new ("STATE", 0) TRACED;
  // Reset after construction, since earlier tests have already counted destructions.
  TRACED::destroyed = 0;
  testing::internal::CaptureStderr();
  MEMFUN::Delete(t, "STATE");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(TRACED::destroyed, 1);
}

TEST(MemfunDelete, NullPointerWritesTheWarning) {
  struct CASE {
    const char* name;  // null: the default name
    const char* line;
  };
  const CASE cases[] = {
      {nullptr, "Warning! Pointer to : (No name specified) is NULL !!! No delete performed\n"},
      {"THRUST", "Warning! Pointer to : THRUST is NULL !!! No delete performed\n"},
  };
  for (const CASE& c : cases) {
    TRACED* t = nullptr;
    TRACED::destroyed = 0;
    testing::internal::CaptureStderr();
    // The null-name case calls Delete with one argument so the default name "(No name specified)"
    // is exercised.
    if (c.name) {
      MEMFUN::Delete(t, c.name);
    } else {
      MEMFUN::Delete(t);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(TRACED::destroyed, 0);
  }
}

// The first Delete nulls t, so the second sees a null pointer and only warns instead of freeing
// twice.
TEST(MemfunDelete, SecondReleaseOnlyWarns) {
  TRACED* t = new ("AERODYNAMICS", 0) TRACED;
  MEMFUN::Delete(t, "AERODYNAMICS");
  testing::internal::CaptureStderr();
  MEMFUN::Delete(t, "AERODYNAMICS");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning! Pointer to : AERODYNAMICS is NULL !!! No delete performed\n");
}

// For non-char arrays delete_tab prints the "%p" address and nulls the pointer; the address text
// is taken first because the pointer is cleared afterwards.
TEST(DeleteTab, NumberArrayWritesItsAddress) {
  double* dTab_X = new double[4];
  const std::string address = pointer_text(dTab_X);
  testing::internal::CaptureStderr();
  delete_tab(dTab_X, "dTab_X");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " Delete tab: dTab_X address = " + address + "\n");
  EXPECT_EQ(dTab_X, nullptr);

  // An array of char pointers still prints its address; only a plain char array prints
  // differently.
  char** names = new char*[2];
  const std::string names_address = pointer_text(names);
  testing::internal::CaptureStderr();
  delete_tab(names, "AeroChar");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " Delete tab: AeroChar address = " + names_address + "\n");
  EXPECT_EQ(names, nullptr);
}

// For a char array the line shows the array's text ("Mach") where the address would be.
TEST(DeleteTab, CharacterArrayWritesItsText) {
  char* cXcom = new char[8];
  snprintf(cXcom, 8, "%s", "Mach");
  testing::internal::CaptureStderr();
  delete_tab(cXcom, "cXcom");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " Delete tab: cXcom address = Mach\n");
  EXPECT_EQ(cXcom, nullptr);
}

// A null pointer writes nothing and stays null, even on a repeated call.
TEST(DeleteTab, NullPointerDoesNothing) {
  int* tab = nullptr;
  testing::internal::CaptureStderr();
  delete_tab(tab, "Tab_Out");
  delete_tab(tab, "Tab_Out");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(tab, nullptr);
}

}  // namespace

// Zero-filled objects under optimisation. The code below is compiled at -O2
// whatever the build type. Without -fno-lifetime-dse the optimiser treats the
// storage as dead when a constructor starts and drops the zero fill in front
// of it (ZERO_FILL_PROBE then reads the junk left in the reused block); with
// the flag both kinds of object see zeros. The probe's allocator is inlined
// and not instrumented so the sanitised build behaves like the optimised one.
#pragma GCC push_options
#pragma GCC optimize("O2")

namespace {

// Not a MEMFUN type: its own operator new zero fills and its constructor adds 1 to count, so with
// the fill kept count reads exactly 1.
struct ZERO_FILL_PROBE {
  // always_inline puts the memset and the constructor together inside make_probe, where the
  // optimiser could otherwise drop the fill.
  __attribute__((always_inline, no_sanitize("address", "undefined"))) static void* operator new(size_t size) {
    void* p = ::operator new(size);
    memset(p, 0, size);
    return p;
  }
  static void operator delete(void* p) { ::operator delete(p); }
  int count;
  double values[3];
  __attribute__((always_inline, no_sanitize("address", "undefined"))) ZERO_FILL_PROBE() { count += 1; }
};

// noinline keeps allocation and construction in one optimised function that the test calls.
__attribute__((noinline, no_sanitize("address", "undefined"))) ZERO_FILL_PROBE* make_probe() {
  return new ZERO_FILL_PROBE;
}

// A MEMFUN object whose constructor relies on the zero fill.
struct COUNTED : public MEMFUN {
  int count;
  double* table;
  double values[3];
  // Starting from zeros, count goes 0 to 1, the null table is pointed at values, and values[1]
  // goes 0.0 to 2.0; any leftover junk would break one of these.
  COUNTED() {
    count += 1;
    if (!table) table = values;
    values[1] += 2.0;
  }
};

// noinline keeps the zero fill and the constructor in one optimised function; the 0 switch keeps
// the allocation from writing a trace line.
__attribute__((noinline)) COUNTED* make_counted() { return new ("COUNTED", 0) COUNTED; }

}  // namespace

// Three rounds, each freeing a block of the probe's size filled with a non-zero pattern just
// before allocating, so the new object likely lands on junk that only the zero fill removes.
TEST(ZeroFill, ObjectsStayZeroInOptimisedCode) {
  for (int round = 0; round < 3; ++round) {
    // Leave junk in a block of the same size for the next allocation.
    void* junk = ::operator new(sizeof(ZERO_FILL_PROBE));
    memset(junk, 0x5A, sizeof(ZERO_FILL_PROBE));
    ::operator delete(junk);

    ZERO_FILL_PROBE* probe = make_probe();
    EXPECT_EQ(probe->count, 1);
    for (double v : probe->values) EXPECT_EQ(v, 0.0);
    delete probe;

    // Expected from zero fill plus constructor: count 1, table equal to values, values {0.0, 2.0,
    // 0.0}.
    COUNTED* counted = make_counted();
    EXPECT_EQ(counted->count, 1);
    EXPECT_EQ(counted->table, counted->values);
    EXPECT_EQ(counted->values[0], 0.0);
    EXPECT_EQ(counted->values[1], 2.0);
    EXPECT_EQ(counted->values[2], 0.0);
    delete counted;
  }
}

#pragma GCC pop_options
