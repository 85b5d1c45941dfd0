// Real-time clock, sleeping and the main loop's CLOCK.
//
// The rest of the system expects a millisecond tick count since an arbitrary
// start, read as seconds (tick * 0.001), and a sleep that lasts at least the
// time asked for. Here the tick is CLOCK_MONOTONIC in 64-bit milliseconds (no
// wrap-around), and sleeping is nanosleep resumed after every interruption.
// The application ticks one CLOCK per pass of its polling main loop; the
// elapsed time and delta of that tick drive the simulation. Times are in
// seconds unless a name says milliseconds. Main thread only.
#pragma once

#include <cstdint>

// Milliseconds of the monotonic clock.
uint64_t tick_ms();

// The tick time in seconds.
double seconds_now();
// Stores the tick time in seconds into `stamp` and returns it.
double stamp_now(double& stamp);
// Tick time minus `stamp`, in seconds.
double seconds_since(const double& stamp);
// The same in milliseconds.
double millis_since(const double& stamp);

// Sleeps `ms` milliseconds (a negative value sleeps 0 ms). Programs started
// without waiting that have ended meanwhile are reaped first (see
// foundation/platform/process.h), so the main loop, which sleeps on every
// pass, never leaves an ended program behind as a zombie.
void sleep_ms(int ms);

// Simulation clock of the main loop.
struct CLOCK {
  double start = 0;         // tick time of the last restart [s]
  double prev_elapsed = 0;  // elapsed time at the previous tick [s]
  double delta = 0;         // elapsed - previous elapsed at the last tick [s]
  double elapsed = 0;       // start to the last tick [s]

  CLOCK();                  // start = now, delta = 0
  void Tick();              // elapsed = now - start; delta; previous := elapsed
  void Restart();           // start = now, then Tick
};

// A timer that fires once per interval, or when forced.
struct INTERVAL_TIMER {
  int force = 0;      // 1: fire at the next check whatever the time
  double last = 0;    // time of the last trigger, seconds after start
  double start = 0;   // tick time the timer counts from [s]
};

// 1 when `interval` seconds have passed since the last trigger or the force
// flag is set. Then the force flag is cleared and, with `periodic`, the last
// trigger moves on by exactly one interval (keeping the rhythm when a check
// comes late); without it the last trigger becomes 1e10 s so the timer stays
// quiet until forced. Otherwise 0.
int interval_due(INTERVAL_TIMER& timer, double interval, int periodic);
