// ENVIRONMENT: steady wind by course, the microburst's height bands and its
// axis, and the gust term with its counter and the project's generator.
#include "simulation/environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/geodesy.h"
#include "foundation/platform/random.h"
#include "simulation/acf_buffer.h"
#include "foundation/units.h"

namespace {

using units::kPi;

// Each case gives a course in degrees, a horizontal and a vertical speed, and the expected north
// and east parts. Course 225 at 8 m/s, for example, splits into north = east = -8/√2 ≈ -5.657. The
// vertical speed goes unchanged into the down part.
TEST(Environment, SteadyWindByCourseAtTheEquator) {
  // At latitude 0, longitude 0 north is ECEF +z, east +y and down -x.
  struct {
    double course, speed, vertical;
    double n, e;
  } cases[] = {{0.0, 10.0, 0.0, 10.0, 0.0},
               {90.0, 10.0, 2.0, 0.0, 10.0},
               {180.0, 4.0, -1.0, -4.0, 0.0},
               {225.0, 8.0, 0.5, -8.0 / std::sqrt(2.0), -8.0 / std::sqrt(2.0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.course);
    ENVIRONMENT env;
    env.WindCourse = c.course;
    env.WindHorizSpeed = c.speed;
    env.WindVertSpeed = c.vertical;
    // Wind() fills both WindNED and WindECEF from the course, the speeds and the position fields.
    env.Wind();
    EXPECT_NEAR(env.WindNED.x, c.n, 1e-12);
    EXPECT_NEAR(env.WindNED.y, c.e, 1e-12);
    EXPECT_EQ(env.WindNED.z, c.vertical);
    // Down is ECEF -x at this point, so the x part is minus the vertical speed. North and east map
    // to z and y.
    EXPECT_NEAR(env.WindECEF.x, -c.vertical, 1e-12);
    EXPECT_NEAR(env.WindECEF.y, c.e, 1e-12);
    EXPECT_NEAR(env.WindECEF.z, c.n, 1e-12);
  }
}

// Latitude and longitude are in radians here. Update converts the buffer's degrees, as the last
// test shows.
TEST(Environment, SteadyWindIsRotatedAtTheAircraft) {
  ENVIRONMENT env;
  env.dLatitude = 0.7;
  env.dLongitude = -1.2;
  env.WindCourse = 30.0;
  env.WindHorizSpeed = 12.0;
  env.WindVertSpeed = 1.0;
  env.Wind();
  // Unit north, east and down vectors of the local axes in ECEF.
  const double sl = std::sin(0.7), cl = std::cos(0.7), so = std::sin(-1.2), co = std::cos(-1.2);
  const double north[3] = {-sl * co, -sl * so, cl}, east[3] = {-so, co, 0.0},
               down[3] = {-cl * co, -cl * so, -sl};
  const double w[3] = {env.WindECEF.x, env.WindECEF.y, env.WindECEF.z};
  // Course 30 deg at 12 m/s gives north 12·cos30° ≈ 10.39 and east 12·sin30° = 6. The 1 m/s
  // vertical speed adds one unit along down.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(w[i],
                12.0 * std::cos(kPi / 6) * north[i] + 12.0 * std::sin(kPi / 6) * east[i] +
                    down[i],
                1e-12)
        << i;
}

// A microburst with its centre under the aircraft's meridian.
struct SHEAR : ENVIRONMENT {
  // The centre and the aircraft share one latitude and longitude, so Place offsets are taken
  // around the aircraft's own meridian. A WS_flag of 1 turns the shear on, and 0 leaves only the
  // steady wind, as the switched-off test shows.
  SHEAR() {
    dWsLatitude = 0.3;
    dWsLongitude = 0.5;
    dLatitude = 0.3;
    dLongitude = 0.5;
    WS_bottom = 100.0;
    WS_height = 1000.0;
    WS_diameter = 2000.0;
    WS_rootSpeed = 15.0;
    WS_flag = 1;
  }
  // Puts the aircraft at a NED offset (north, east, -z) from the centre.
  void Place(double z, double north, double east) {
    // The minus sign makes z a height above the centre point. The offset is turned into ECEF about
    // the shear centre.
    const VECTOR3 ned{north, east, -z};
    ned_to_ecef_position(Position, ned, dWsLatitude, dWsLongitude);
  }
};

TEST(Environment, MicroburstBandsOnTheAxisArePureDownflow) {
  // h is the top of a 5 m ramp above the bottom hb. The expected downflow is 0 up to hb, then
  // Vr·(z−hb)/5 (6 m/s at hb+2), then Vr up to h+0.9H. It fades as 10·Vr·(1−z/(H+h)) up to h+H: at
  // z = 1006 that is 150·99/1105 ≈ 13.44. Above h+H it is 0.
  const double hb = 100.0, H = 1000.0, Vr = 15.0, h = hb + 5.0;
  struct {
    double z;
    double down;
  } cases[] = {
      {hb - 10.0, 0.0},                                         // below the bottom
      {hb, 0.0},                                                // at the bottom
      {hb + 2.0, 2.0 * Vr / 5.0},                               // ramp
      {h, Vr},                                                  // top of the ramp
      {h + 0.5 * H, Vr},                                        // core
      {h + 0.9 * H - 0.01, Vr},                                 // top of the core
      {h + 0.9 * H + 1.0, 10.0 * Vr * (1.0 - (h + 0.9 * H + 1.0) / (H + h))},  // fade
      {h + H - 0.01, 10.0 * Vr * (1.0 - (h + H - 0.01) / (H + h))},            // top
      {h + H + 1.0, 0.0},                                       // above
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    SHEAR env;
    env.Place(c.z, 0.0, 0.0);
    // On the axis the horizontal parts must vanish to 1e-6, so only the down part carries the
    // shear.
    env.Wind();  // no steady wind, no turbulence
    EXPECT_NEAR(env.WindNED.x, 0.0, 1e-6);
    EXPECT_NEAR(env.WindNED.y, 0.0, 1e-6);
    EXPECT_NEAR(env.WindNED.z, c.down, 1e-6);
    // The shear's ECEF part is its NED part rotated at the centre.
    VECTOR3 want;
    // The expected ECEF wind rotates the NED result with the shear centre's latitude and
    // longitude, not the aircraft's.
    ned_to_ecef_vector(want, env.WindNED, env.dWsLatitude, env.dWsLongitude);
    EXPECT_NEAR(env.WindECEF.x, want.x, 1e-9);
    EXPECT_NEAR(env.WindECEF.y, want.y, 1e-9);
    EXPECT_NEAR(env.WindECEF.z, want.z, 1e-9);
  }
  // Just above the core the fading band starts slightly below V_r.
  SHEAR env;
  // ShearAt(z, north, east) returns the shear in NED directly. Just above h+0.9H the fade formula
  // gives Vr·0.1H/(0.1(H+h))·… = Vr·H/(H+h) = 15·1000/1105 ≈ 13.57, below the core's 15.
  const VECTOR3 above = env.ShearAt(h + 0.9 * H + 1e-9, 0.0, 0.0);
  EXPECT_LT(above.z, Vr);
  EXPECT_NEAR(above.z, Vr * H / (H + h), 1e-6);
}

// l is the band speed and m the radius scale. m is D/2 in the ramp and shrinks as cos(π/2·(z−h)/H)
// above it. For z = 405 and r = 400: m ≈ 891 and o = exp(−r²/m²) ≈ 0.8175. The downflow is l·o² ≈
// 10.02 and the radial flow is l·o·√(1−o²) ≈ 7.06.
TEST(Environment, MicroburstOffTheAxisFlowsOutwards) {
  const double Vr = 15.0, D = 2000.0, h = 105.0, H = 1000.0;
  struct {
    double z, north, east;
  } cases[] = {{h + 300.0, 400.0, 0.0}, {h + 300.0, -300.0, 500.0}, {h + 950.0, 0.0, -700.0},
               {102.0, 100.0, 100.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.z << " " << c.north << " " << c.east);
    SHEAR env;
    const VECTOR3 w = env.ShearAt(c.z, c.north, c.east);
    double l, m;
    // The last case, z = 102, lies in the ramp: l = 2·15/5 = 6 with m = D/2.
    if (c.z <= h) {
      l = (c.z - 100.0) * Vr / 5.0;
      m = 0.5 * D;
    } else {
      m = 0.5 * D * std::cos(0.5 * kPi * (c.z - h) / H);
      l = c.z <= h + 0.9 * H ? Vr : 10.0 * Vr * (1.0 - c.z / (H + h));
    }
    // Every case has r > 0, since the split of the radial flow into north and east divides by r.
    const double r = std::hypot(c.north, c.east);
    const double o = std::exp(-r * r / (m * m));
    const double radial = l * o * std::sqrt(1.0 - o * o);
    EXPECT_NEAR(w.z, l * o * o, 1e-9);
    EXPECT_NEAR(w.x, radial * c.north / r, 1e-9);
    EXPECT_NEAR(w.y, radial * c.east / r, 1e-9);
    // Outflow: the horizontal wind points away from the centre.
    EXPECT_GT(w.x * c.north + w.y * c.east, 0.0);
  }
}

// With the flag at 0, the wind 500 m up on the axis is just the 5 m/s northerly steady wind. There
// is no 15 m/s core downflow.
TEST(Environment, SwitchedOffShearLeavesSteadyWind) {
  SHEAR env;
  env.WS_flag = 0;
  env.WindCourse = 0.0;
  env.WindHorizSpeed = 5.0;
  env.Place(500.0, 0.0, 0.0);
  env.Wind();
  EXPECT_NEAR(env.WindNED.x, 5.0, 1e-12);
  EXPECT_EQ(env.WindNED.y, 0.0);
  EXPECT_EQ(env.WindNED.z, 0.0);
}

// Even at turbulence 0, Wind() advances the counter from 0 to 1. It also stores the first three
// uniform draws after the seed as the factors, cast to float, while the wind stays zero.
TEST(Environment, GustsAreZeroWithoutTurbulenceButTheFactorsAdvance) {
  tarn_srand(5);
  ENVIRONMENT env;
  env.dTime = 0.37;
  env.Velocity.Set(50.0, 2.0, 1.0);
  env.Turbulence = 0;
  env.Wind();
  EXPECT_EQ(env.WindNED.x, 0.0);
  EXPECT_EQ(env.WindNED.y, 0.0);
  EXPECT_EQ(env.WindNED.z, 0.0);
  EXPECT_EQ(env.iGustCounter, 1);
  tarn_srand(5);
  EXPECT_EQ(env.fGust[0], static_cast<float>(random_uniform(-1.0, 1.0)));
  EXPECT_EQ(env.fGust[1], static_cast<float>(random_uniform(-1.0, 1.0)));
  EXPECT_EQ(env.fGust[2], static_cast<float>(random_uniform(-1.0, 1.0)));
}

// c.redrawn is a bit mask over fGust[0..2]. Counter 13 is followed by 1, not 0.
TEST(Environment, GustFactorsAreRedrawnOnTheirCounterValues) {
  // Factors redrawn (bit per factor, in draw order f1, f2, f3) for the
  // counter values 0..13: all three at 0, f1 at 5 and 10, f2 at 9, f3 at 13.
  const struct {
    int counter, redrawn, next_counter;
  } cases[] = {{0, 7, 1},  {1, 0, 2},  {4, 0, 5},   {5, 1, 6},   {8, 0, 9},
               {9, 2, 10}, {10, 1, 11}, {12, 0, 13}, {13, 4, 1}};
  // kOld is set outside [-1, 1] so it can never equal a draw. A factor still holding it was not
  // redrawn.
  const float kOld = 9.0f;  // outside [-1, 1]: never drawn
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    ENVIRONMENT env;
    env.iGustCounter = c.counter;
    env.fGust[0] = env.fGust[1] = env.fGust[2] = kOld;
    tarn_srand(77);
    env.Gusts();
    // This records the generator's next value after Gusts. Replaying only the redrawn factors must
    // leave the generator at the same point, which proves that no extra draws were made.
    const int after = tarn_rand();
    EXPECT_EQ(env.iGustCounter, c.next_counter);

    tarn_srand(77);
    // Replaying in index order only matches if Gusts draws the redrawn factors in that same order.
    for (int i = 0; i < 3; ++i) {
      if (c.redrawn & (1 << i)) {
        EXPECT_EQ(env.fGust[i], static_cast<float>(random_uniform(-1.0, 1.0))) << i;
      } else {
        EXPECT_EQ(env.fGust[i], kOld) << i;
      }
    }
    // The generator moved on by exactly the draws made.
    EXPECT_EQ(tarn_rand(), after);
  }
}

// Speeds are held to [1, 10] before dividing. For level 2, u = −30 uses 10 and v = 4 uses 4, so
// north = 0.4·sin(25.5)·f1 and east = sin(25.5)·f2. The down part does not depend on speed.
TEST(Environment, GustTermFollowsTheTurbulenceLevel) {
  struct {
    int level;
    double u, v, t;
  } cases[] = {{1, 5.0, 0.5, 0.3}, {2, -30.0, 4.0, 1.7}, {3, 0.2, -12.0, 10.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    tarn_srand(42);
    ENVIRONMENT env;
    env.Turbulence = static_cast<uint8_t>(c.level);
    env.Velocity.Set(c.u, c.v, 0.0);
    env.dTime = c.t;
    env.dLatitude = 0.0;
    env.dLongitude = 0.0;
    env.Wind();
    tarn_srand(42);
    double f[3];
    // Casting each draw to float before using it as double mirrors the float storage of fGust.
    for (double& x : f) x = static_cast<float>(random_uniform(-1.0, 1.0));
    const double au = std::fmin(10.0, std::fmax(1.0, std::fabs(c.u)));
    const double av = std::fmin(10.0, std::fmax(1.0, std::fabs(c.v)));
    const double L = c.level;
    const double n = 2 * L / au * std::sin(15 * c.t) * f[0];
    const double e = 2 * L / av * std::sin(15 * c.t) * f[1];
    const double d = (2 * std::sin(2 * c.t) + std::sin(20 * c.t)) * 2 * L * f[2];
    EXPECT_NEAR(env.WindNED.x, n, 1e-6 * (1 + std::fabs(n)));
    EXPECT_NEAR(env.WindNED.y, e, 1e-6 * (1 + std::fabs(e)));
    EXPECT_NEAR(env.WindNED.z, d, 1e-6 * (1 + std::fabs(d)));
    // At latitude 0, longitude 0: ECEF = (-down, east, north).
    EXPECT_NEAR(env.WindECEF.x, -env.WindNED.z, 1e-12);
    EXPECT_NEAR(env.WindECEF.y, env.WindNED.y, 1e-12);
    EXPECT_NEAR(env.WindECEF.z, env.WindNED.x, 1e-12);
  }
}

// Forty steps of 0.05 s run the counter through several wraps. The same seed must repeat all 120
// values, and seed 12 must differ in more than half of them.
TEST(Environment, GustsAreReproducibleForOneSeed) {
  auto run = [](uint32_t seed, double* out) {
    tarn_srand(seed);
    ENVIRONMENT env;
    env.Turbulence = 3;
    env.Velocity.Set(60.0, 3.0, 2.0);
    for (int i = 0; i < 40; ++i) {
      env.dTime = 0.05 * i;
      env.Wind();
      out[3 * i] = env.WindNED.x;
      out[3 * i + 1] = env.WindNED.y;
      out[3 * i + 2] = env.WindNED.z;
    }
  };
  double a[120], b[120], c[120];
  run(11, a);
  run(11, b);
  run(12, c);
  int differ = 0;
  for (int i = 0; i < 120; ++i) {
    EXPECT_EQ(a[i], b[i]) << i;
    differ += a[i] != c[i];
  }
  EXPECT_GT(differ, 60);
}

// Update copies the buffer's wind, model, position and air data. It converts the shear latitude
// and longitude from degrees to radians (45 → π/4) and temperature from kelvin to Celsius, then
// rebuilds the wind.
TEST(Environment, UpdateTakesTheBufferAndRebuildsTheWind) {
  auto b = std::make_unique<ACF_BUFFER>();
  b->Wind.dWsLatitude = 45.0;
  b->Wind.dWsLongitude = -90.0;
  b->Wind.dWsBottom = 50.0;
  b->Wind.dWsHeight = 800.0;
  b->Wind.dWsDiameter = 1500.0;
  b->Wind.dWsRootSpeed = 12.0;
  b->Wind.iWsOn = 0;
  b->Wind.iTurbulence = 0;
  b->Wind.dWindCourse = 90.0;
  b->Wind.dWindHorizSpeed = 10.0;
  b->Wind.dWindVertSpeed = 1.5;
  b->Model.dLatitude = 0.0;
  b->Model.dLongitude = 0.0;
  b->Model.dTime = 12.5;
  b->Model.dU = 70.0;
  b->Model.dV = -2.0;
  b->Model.dW = 3.0;
  // The centre of gravity is 300 m above the equator on the ECEF x axis, matching latitude and
  // longitude 0.
  b->Cg.CgEcef.Set(6378137.0 + 300.0, 0.0, 0.0);
  b->dDensity = 1.1;
  b->dTemperature = 280.0;
  b->dPressure = 95000.0;
  b->dSoundSpeed = 335.0;

  ENVIRONMENT env;
  env.Update(*b);
  EXPECT_NEAR(env.dWsLatitude, kPi / 4, 1e-15);
  EXPECT_NEAR(env.dWsLongitude, -kPi / 2, 1e-15);
  EXPECT_EQ(env.WS_diameter, 1500.0);
  EXPECT_EQ(env.WS_flag, 0);
  EXPECT_EQ(env.dTime, 12.5);
  EXPECT_EQ(env.Velocity.y, -2.0);
  EXPECT_EQ(env.Position.x, 6378137.0 + 300.0);
  EXPECT_EQ(env.dRho, 1.1);
  EXPECT_NEAR(env.dTemperatureC, 280.0 - 273.15, 1e-12);
  EXPECT_EQ(env.dPressure, 95000.0);
  EXPECT_EQ(env.dSoundSpeed, 335.0);
  // Course 90 deg: (0, V, w) in NED.
  EXPECT_NEAR(env.WindNED.x, 0.0, 1e-12);
  EXPECT_NEAR(env.WindNED.y, 10.0, 1e-12);
  EXPECT_EQ(env.WindNED.z, 1.5);

  // A turbulence level beyond EXTREME is held at EXTREME.
  b->Wind.iTurbulence = 9;
  env.Update(*b);
  EXPECT_EQ(env.Turbulence, 3);
}

}  // namespace
