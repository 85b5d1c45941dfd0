// WHITE_NOISE: a table of 1000 zero-mean, unit-RMS random samples on a
// fixed time grid (step 0.005 s), read by linear interpolation. It drives
// the remnant of the pilot model. Samples come from the project's generator
// (random_uniform), restarted from the table's own seed by every
// generation; the seed advances by 2 each time, so a regenerated table is a
// new sequence. Reading beyond the grid's last time moves the grid to start
// at that time and regenerates it. No allocation after construction.
#pragma once

#include <cstdint>

#include "foundation/memfun.h"

class WHITE_NOISE : public MEMFUN {
 public:
  static constexpr int kSamples = 1000;
  static constexpr double kDefaultStep_s = 0.005;

  double Sample[kSamples] = {};
  double Time[kSamples] = {};  // [s]
  int32_t Cursor = 0;          // 0 after every generation
  double StartTime = 0.0;      // [s]
  double Step = kDefaultStep_s;  // [s]
  int32_t Seed = 1;

  // Seed 1, start 0, step 0.005 s, times i * step, generated.
  WHITE_NOISE();
  virtual ~WHITE_NOISE() = default;

  // Seeds the generator with the current seed (which then advances by 2),
  // draws the samples uniform in [-1, 1], removes their mean and scales them
  // to RMS 1. Returns the RMS of the result (1; 0 for a degenerate draw,
  // which is left at zero mean).
  double Generate();
  // Sample at model time t [s]: beyond the last grid time the grid restarts
  // at t (a new sequence); before the first time the first sample, at or
  // after the last the last one, otherwise linear interpolation.
  double Value(double t);
  // Grid restarted at t, new sequence.
  void Restart(double t);
  // Back to the state after construction: step 0.005 s, seed 1, start 0.
  void Reset();

 private:
  void FillTimes(double start);
};
