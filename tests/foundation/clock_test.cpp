// Clock, sleep and interval timer.
#include <gtest/gtest.h>

#include "foundation/platform/clock.h"

TEST(Clock, SecondsAreTheMillisecondTick) {
  const uint64_t before = tick_ms();
  const double s = seconds_now();
  const uint64_t after = tick_ms();
  EXPECT_GE(s, static_cast<double>(before) * 0.001 - 1e-9);
  EXPECT_LE(s, static_cast<double>(after) * 0.001 + 1e-9);
}

TEST(Clock, StampAndSinceMeasureASleep) {
  double stamp = 0;
  const double returned = stamp_now(stamp);
  EXPECT_EQ(returned, stamp);
  sleep_ms(30);
  EXPECT_GE(seconds_since(stamp), 0.029);
  EXPECT_GE(millis_since(stamp), 29.0);
  EXPECT_LT(seconds_since(stamp), 5.0);
}

TEST(Clock, NegativeOrZeroSleepReturnsAtOnce) {
  const uint64_t before = tick_ms();
  sleep_ms(-5);
  sleep_ms(0);
  EXPECT_LT(tick_ms() - before, 1000u);  // generous: only "did not sleep seconds"
}

TEST(Clock, TickMeasuresA30msSleepAndRestartZeroes) {
  CLOCK clock;
  EXPECT_EQ(clock.delta, 0.0);
  clock.Tick();
  const double first = clock.elapsed;
  sleep_ms(30);
  clock.Tick();
  EXPECT_GE(clock.delta, 0.029);
  EXPECT_LT(clock.delta, 5.0);
  EXPECT_DOUBLE_EQ(clock.delta, clock.elapsed - first);
  EXPECT_EQ(clock.prev_elapsed, clock.elapsed);

  // Restart counts from the moment of the restart: the elapsed time it
  // ticks is bounded by the time the call itself took, not by the 30 ms
  // that passed before it.
  sleep_ms(30);
  const double before = seconds_now();
  clock.Restart();
  const double after = seconds_now();
  EXPECT_GE(clock.start, before);
  EXPECT_LE(clock.start, after);
  EXPECT_GE(clock.elapsed, 0.0);
  EXPECT_LE(clock.elapsed, after - before);
  EXPECT_EQ(clock.prev_elapsed, clock.elapsed);
}

TEST(IntervalTimer, FiresAfterTheIntervalKeepingTheRhythm) {
  INTERVAL_TIMER t;
  t.start = seconds_now() - 10.0;  // the timer started 10 s ago
  t.last = 0;
  // 10 s passed, interval 3 s: fires, and the last trigger moves to 3 s.
  EXPECT_EQ(interval_due(t, 3.0, 1), 1);
  EXPECT_DOUBLE_EQ(t.last, 3.0);
  EXPECT_EQ(interval_due(t, 3.0, 1), 1);  // 10 - 3 >= 3
  EXPECT_EQ(interval_due(t, 3.0, 1), 1);  // 10 - 6 >= 3
  EXPECT_DOUBLE_EQ(t.last, 9.0);
  EXPECT_EQ(interval_due(t, 3.0, 1), 0);  // 10 - 9 < 3
}

TEST(IntervalTimer, OneShotStaysQuietUntilForced) {
  INTERVAL_TIMER t;
  t.start = seconds_now() - 10.0;
  EXPECT_EQ(interval_due(t, 1.0, 0), 1);
  EXPECT_EQ(t.last, 1e10);
  EXPECT_EQ(interval_due(t, 1.0, 0), 0);
  t.force = 1;
  EXPECT_EQ(interval_due(t, 1.0, 0), 1);
  EXPECT_EQ(t.force, 0);
}

TEST(IntervalTimer, ForceFiresBeforeTheIntervalAndIsCleared) {
  INTERVAL_TIMER t;
  t.start = seconds_now();
  t.last = 0;
  EXPECT_EQ(interval_due(t, 100.0, 1), 0);
  t.force = 1;
  EXPECT_EQ(interval_due(t, 100.0, 1), 1);
  EXPECT_EQ(t.force, 0);
  EXPECT_DOUBLE_EQ(t.last, 100.0);
}
