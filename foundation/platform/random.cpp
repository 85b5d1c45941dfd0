// Microsoft-compatible pseudo-random generator (see random.h).
#include "foundation/platform/random.h"

namespace {

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

uint32_t g_seed = 1u;

}  // namespace

int tarn_rand() {
  g_seed = g_seed * kMultiplier + kIncrement;  // unsigned: wraps modulo 2^32
  return static_cast<int>((g_seed >> 16) & 0x7FFFu);
}

void tarn_srand(uint32_t seed) { g_seed = seed; }

uint32_t tarn_rand_state() { return g_seed; }
