// Pseudo-random numbers with the Microsoft C runtime's generator.
//
// The rest of the system expects rand() with a maximum of 32767 (its formulas
// divide by 32767) and srand() to restart the sequence. The C library's
// rand() here has a maximum of 2^31-1, so the system uses this generator
// instead: seed = seed * 214013 + 2531011, result (seed >> 16) & 0x7FFF,
// seed 1 at start. Seeding with 1 gives 41, 18467, 6334, ...
// One shared state: main thread only.
#pragma once

#include <cstdint>

// Largest value tarn_rand() returns.
constexpr int TARN_RAND_MAX = 32767;

// Next value in 0..TARN_RAND_MAX.
int tarn_rand();
// Restarts the sequence from the given seed.
void tarn_srand(uint32_t seed);
// The generator's state: tarn_srand() with it later continues the sequence
// from here.
uint32_t tarn_rand_state();
