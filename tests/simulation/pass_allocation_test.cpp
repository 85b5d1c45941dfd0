// A flying pass allocates nothing: every operator new of this program is
// counted, and the passes after the model is built (flight, hold) must not
// add to the count.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_buffer.h"
#include "tests/simulation/sample_run.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;
using sample_run::load;

TEST(PassAllocation, FlyingAndHoldPassesAllocateNothing) {
  struct Case {
    const char* aircraft;
    double altitude, airspeed;
    int trim;
    bool channels;  // augmentation and pilot models on, with their noise
    int passes;     // past 5 s the pilots' noise tables regenerate
  };
  const Case cases[] = {{"f16/", 5000.0, 150.0, 1, false, 200},
                        {"light/", 1000.0, 55.0, 1, false, 200},
                        {"light/", 0.0, 0.0, 0, false, 200},
                        {"light/", 1000.0, 55.0, 1, true, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aircraft);
    AIRCRAFT data = load(c.aircraft);
    ASSERT_TRUE(data);
    ACF_RUN_OPTIONS o;
    o.dAltitude = c.altitude;
    o.dAirspeed = c.airspeed;
    o.dGear = 1.0;
    o.iTrimOnInit = c.trim;
    if (c.channels) {
      FCS_PARAMS& fcs = data->Airplane.FCS;
      fcs.SAS.K_q = fcs.SAS.K_p = fcs.SAS.K_r = 0.1;
      for (PILOT_MODEL_AXIS* a : {&fcs.Pilot.Pitch, &fcs.Pilot.Roll, &fcs.Pilot.Yaw}) {
        a->K_2 = 0.05;
        a->W = 0.2;
      }
    }
    QuietRun run(&data->Airplane, o);
    if (c.channels)
      for (int s : {LOOP_SAS_E, LOOP_SAS_A, LOOP_SAS_R, LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R})
        run.in().iLoop[s] = 1;
    ASSERT_EQ(run.Initialize(), 0);
    run.Pass(PHASE_FLY);  // the first pass may size what it needs
    ACF_DRIVER& driver = *run.driver;
    const long before = g_allocations.load();
    ASSERT_GT(before, 0);  // the counting operator new is the one in use
    for (int k = 0; k < c.passes; ++k) driver.Pass(k % 50 < 45 ? PHASE_FLY : PHASE_HOLD);
    const long during = g_allocations.load() - before;
    EXPECT_EQ(during, 0);
    EXPECT_GE(driver.out.iStatus, 0);
  }
}

}  // namespace
