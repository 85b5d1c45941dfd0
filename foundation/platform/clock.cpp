/*
 * Reads the monotonic clock as 64-bit milliseconds and builds seconds, stamps and elapsed times on
 * it. sleep_ms reaps ended children before it sleeps. CLOCK and interval_due measure from a stored
 * start time.
 */
#include "foundation/platform/clock.h"

#include <cerrno>
#include <ctime>

#include "foundation/platform/process.h"

uint64_t tick_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Nanoseconds are cut to whole milliseconds, so 2 s and 999999999 ns give 2999.
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

double seconds_now() { return static_cast<double>(tick_ms()) * 0.001; }

double stamp_now(double& stamp) {
  stamp = seconds_now();
  return stamp;
}

double seconds_since(const double& stamp) { return seconds_now() - stamp; }

double millis_since(const double& stamp) { return (seconds_now() - stamp) * 1000.0; }

void sleep_ms(int ms) {
  reap_children();
  if (ms <= 0) return;
  timespec req{};
  req.tv_sec = ms / 1000;
  // 1500 ms splits into 1 s and 500000000 ns; after a signal, the loop below resumes with the
  // remaining time.
  req.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  timespec rem{};
  while (nanosleep(&req, &rem) == -1 && errno == EINTR) req = rem;
}

CLOCK::CLOCK() {
  start = seconds_now();
  delta = 0;
}

void CLOCK::Tick() {
  elapsed = seconds_now() - start;
  delta = elapsed - prev_elapsed;
  prev_elapsed = elapsed;
}

void CLOCK::Restart() {
  start = seconds_now();
  Tick();
}

int interval_due(INTERVAL_TIMER& timer, double interval, int periodic) {
  const double elapsed = seconds_now() - timer.start;
  if (elapsed - timer.last >= interval || timer.force == 1) {
    timer.force = 0;
    // Periodic: with last 2 and interval 1, a check at 3.4 s sets last to 3, so the next is due at
    // 4. Otherwise 1e10 keeps it quiet until forced.
    if (periodic)
      timer.last += interval;
    else
      timer.last = 1e10;
    return 1;
  }
  return 0;
}
