// The analysis engine behind the envelope search and the regular turns on
// the light sample: the same limits as the plain executive, a stall speed
// from the sample's lift table, a 60 degree turn, and the report written
// into the folder handed over.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <sys/stat.h>

#include "analysis/envelope_engine.h"
#include "analysis/reg_turn.h"
#include "foundation/atmosphere.h"
#include "tests/analysis/analysis_sample.h"
#include "tests/support/test_support.h"
#include "foundation/units.h"

namespace {

using units::kPi;
constexpr double g = 9.80665;

struct ENGINE {
  explicit ENGINE(TARN_DATA& data) {
    analysis_sample::quiet([&] {
      engine.reset(new ANALYSIS_ENGINE);
      return 0;
    });
    engine->pAirplane = &data.Airplane;
  }
  ~ENGINE() {
    analysis_sample::quiet([&] {
      engine.reset();
      return 0;
    });
  }
  std::unique_ptr<ANALYSIS_ENGINE> engine;
};

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

TEST(EngineEnvelope, LimitsMatchThePlainExecutiveAndTheStallSpeed) {
  auto data = analysis_sample::load("light/");
  ASSERT_TRUE(data);
  const std::string folder = tarn_test::make_temp_dir("engine_envelope") + "/";
  ENGINE e(*data);
  ENGINE_TRIM_SOURCE source(*e.engine, folder.c_str());
  ENVELOPE_POINT lo, hi;
  const int r = analysis_sample::quiet([&] {
    testing::internal::CaptureStdout();
    const int result = find_speed_limits(source, &lo, &hi, 0.0, 0.0, 0);
    testing::internal::GetCapturedStdout();
    return result;
  });
  ASSERT_EQ(r, 1);

  analysis_sample::RUNNER plain(*data);
  ENVELOPE_POINT lo2, hi2;
  ASSERT_EQ(analysis_sample::quiet([&] { return find_speed_limits(*plain.runner, &lo2, &hi2, 0.0, 0.0, 0); }), 1);
  EXPECT_NEAR(lo.dTAS, lo2.dTAS, 0.3);
  EXPECT_NEAR(hi.dTAS, hi2.dTAS, 0.3);

  // Stall speed of the velocity-axis lift table at its 15 deg maximum,
  // thrust along the body axis carrying CD tan(alpha) of the weight.
  const double alpha = 15.0 * kPi / 180.0;
  const double cl = 0.307 + 4.41 * alpha, cd = 0.027 + 0.121 * alpha;
  STD_ATMOSPHERE atm;
  atm.Compute(10.0);
  const double vs = std::sqrt(2 * 1202.020 * g / (atm.rho * 16.165129 * (cl + cd * std::tan(alpha))));
  EXPECT_NEAR(lo.dTAS, vs, 0.05 * vs);
  EXPECT_TRUE(exists(folder + "stab.out"));
}

TEST(EngineTurn, SixtyDegreeTurn) {
  auto data = analysis_sample::load("light/");
  ASSERT_TRUE(data);
  const std::string folder = tarn_test::make_temp_dir("engine_turn") + "/";
  ENGINE e(*data);
  ENGINE_RUNNER runner(*e.engine, folder.c_str());
  TURN_POINT p;
  const int r = analysis_sample::quiet([&] {
    testing::internal::CaptureStdout();
    const int result = analyse_turn_point(runner, 1000.0, 60.0, 60.0, 0, &p);
    testing::internal::GetCapturedStdout();
    return result;
  });
  ASSERT_EQ(r, 0);
  const double radius = 3600.0 / (g * std::tan(kPi / 3));
  EXPECT_NEAR(p.dGz, 2.0, 0.04);
  EXPECT_NEAR(p.dRadius, radius, 0.02 * radius);
  EXPECT_NEAR(p.dHalfTurn, kPi * radius / 60.0, 0.02 * kPi * radius / 60.0);
  EXPECT_EQ(p.iStatus, 1);
  EXPECT_EQ(e.engine->Output->iPhase, PHASE_IDLE);
}

}  // namespace
