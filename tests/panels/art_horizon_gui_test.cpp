// The artificial horizon on a display: its picture read back pixel by pixel
// for level flight, pitch, roll and the vertical attitudes, and what the
// window presents. Pictures go to $TARN_SCREENSHOT_DIR when it is set.
#include "foundation/units.h"
#include "panels/art_horizon.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "foundation/gui/picture_export.h"
#include "tests/support/gui_harness.h"

namespace {

using tarn_gui_test::IMAGE;

using units::kPi;
using units::kDegToRad;

// Colours of the instrument in 8-bit channels.
struct COLOUR {
  int r, g, b;
};
constexpr COLOUR kSky = {0, 51, 230};
constexpr COLOUR kGround = {0, 153, 0};
constexpr COLOUR kGrey = {102, 102, 102};
constexpr COLOUR kOrange = {255, 128, 0};
constexpr COLOUR kWhite = {255, 255, 255};
constexpr COLOUR kYellow = {255, 255, 0};

bool is(const unsigned char* p, COLOUR c, int tol = 8) {
  return std::abs(p[0] - c.r) <= tol && std::abs(p[1] - c.g) <= tol && std::abs(p[2] - c.b) <= tol;
}

int count(const IMAGE& image, COLOUR c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = image.w - 1;
  if (y1 < 0) y1 = image.h - 1;
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += is(image.at(x, y), c) ? 1 : 0;
  return n;
}

// Pixels inside the disc of radius r about the instrument's centre.
int count_in_disc(const IMAGE& image, COLOUR c, double r) {
  int n = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 150; ++x)
      if (std::hypot(x + 0.5 - 75, y + 0.5 - 75) < r && is(image.at(x, y), c)) ++n;
  return n;
}

class HorizonOnScreen : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Window(170, 170, "horizon"));
    horizon = new ART_HORIZON(10, 10, 150, 150);
    horizon->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }

  // As the displays do every pass: attitude, clear, draw, redraw.
  IMAGE Show(double roll, double pitch, int symbol, const char* shot) {
    horizon->SetAttitude(roll, pitch, symbol, 0.0, 0.0);
    horizon->Clear();
    horizon->DrawHorizon();
    horizon->redraw();
    Fl::flush();
    IMAGE image = Picture();
    if (const char* dir = std::getenv("TARN_SCREENSHOT_DIR")) {
      EXPECT_TRUE(tarn_gui_test::save_png(image, std::string(dir) + "/" + shot + ".png"));
    }
    return image;
  }
  // The instrument's picture, top row first.
  IMAGE Picture() {
    IMAGE image;
    if (!horizon->MakePictureCurrent()) return image;
    int w = 0, h = 0;
    unsigned char* rows = read_gl_pixels(&w, &h);
    if (!rows) return image;
    image.w = w;
    image.h = h;
    image.rgb.resize(3 * static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 3 * w; ++x) image.rgb[3 * static_cast<size_t>(y) * w + x] = rows[y * rgb_row_length(w) + x];
    std::free(rows);
    return image;
  }
  // Row of the sky-to-ground change in column x (first ground row below the
  // last sky row; the white horizon line may lie between), -1 when none.
  static int HorizonRow(const IMAGE& image, int x) {
    int last_sky = -1;
    for (int y = 0; y < 150; ++y) {
      if (is(image.at(x, y), kSky)) last_sky = y;
      if (is(image.at(x, y), kGround) && last_sky >= 0) return (last_sky + y + 1) / 2;
    }
    return -1;
  }

  std::unique_ptr<Fl_Window> window;
  ART_HORIZON* horizon = nullptr;
};

TEST_F(HorizonOnScreen, LevelFlightSkyAboveGroundBelowReferenceAndMasks) {
  const IMAGE image = Show(0, 0, 1, "horizon_level");
  ASSERT_EQ(image.w, 150);
  // Sky above and ground below the horizontal diameter, away from the
  // ladder; the change at the centre row beside the symbol.
  for (int x : {30, 45, 110, 125}) {
    EXPECT_TRUE(is(image.at(x, 60), kSky)) << x;
    EXPECT_TRUE(is(image.at(x, 90), kGround)) << x;
  }
  for (int x : {12, 18, 132, 138}) EXPECT_NEAR(HorizonRow(image, x), 75, 1) << x;
  // The orange reference inside its triangle (52, 81), (97, 81), (75, 75).
  EXPECT_TRUE(is(image.at(75, 79), kOrange));
  EXPECT_TRUE(is(image.at(60, 80), kOrange));
  EXPECT_GT(count(image, kOrange), 80);
  // Grey corners outside the circle of 67.5 pixels.
  for (int c : {0, 1, 2, 3}) {
    const int x = c % 2 ? 145 : 4, y = c / 2 ? 145 : 4;
    EXPECT_TRUE(is(image.at(x, y), kGrey)) << c;
  }
  EXPECT_EQ(count(image, kSky, 0, 0, 149, 4), 0);
  // The yellow symbol beside the reference, the white index at the top.
  EXPECT_TRUE(is(image.at(30, 77), kYellow));
  EXPECT_TRUE(is(image.at(120, 77), kYellow));
  EXPECT_TRUE(is(image.at(75, 25), kWhite));
}

TEST_F(HorizonOnScreen, PitchTenDegreesPutsTheHorizonThirteenPixelsLow) {
  const IMAGE image = Show(0, 10 * kDegToRad, 1, "horizon_pitch10");
  const int expected = static_cast<int>(std::lround(75 + 75 * std::sin(10 * kDegToRad)));  // 88
  for (int x : {15, 30, 120, 135}) EXPECT_NEAR(HorizonRow(image, x), expected, 1) << x;
  // Without pitch the same columns change at the centre row.
  const IMAGE level = Show(0, 0, 0, "horizon_level_no_symbol");
  for (int x : {15, 30, 120, 135}) EXPECT_NEAR(HorizonRow(level, x), 75, 1) << x;
}

TEST_F(HorizonOnScreen, PositiveRollTurnsTheHorizonCounterClockwise) {
  const double roll = 30 * kDegToRad;
  const IMAGE image = Show(roll, 0, 1, "horizon_roll30");
  // The line v = u tan(roll) through the centre: higher on the right.
  for (int x : {35, 55, 100, 118}) {
    const double expected = 75 - (x + 0.5 - 75) * std::tan(roll);
    EXPECT_NEAR(HorizonRow(image, x), expected, 2.0) << x;
  }
  // The fixed parts stay: reference, index, symbol.
  EXPECT_TRUE(is(image.at(75, 79), kOrange));
  EXPECT_TRUE(is(image.at(75, 25), kWhite));
  EXPECT_TRUE(is(image.at(30, 77), kYellow));
}

TEST_F(HorizonOnScreen, VerticalAttitudesShowOneColourInTheDisc) {
  struct CASE {
    double pitch;
    COLOUR present, absent;
    const char* shot;
  } const cases[] = {
      {90 * kDegToRad, kSky, kGround, "horizon_pitch_up90"},
      {-90 * kDegToRad, kGround, kSky, "horizon_pitch_down90"},
  };
  for (const auto& c : cases) {
    const IMAGE image = Show(0, c.pitch, 1, c.shot);
    EXPECT_EQ(count_in_disc(image, c.absent, 69.0), 0) << c.shot;
    EXPECT_GT(count_in_disc(image, c.present, 69.0), 8000) << c.shot;
    // Ladder, pointer and symbol still drawn.
    EXPECT_GT(count(image, kWhite), 100) << c.shot;
    EXPECT_GT(count(image, kYellow), 100) << c.shot;
    EXPECT_GT(count(image, kOrange), 80) << c.shot;
  }
}

TEST_F(HorizonOnScreen, ClearAloneLeavesGreyAndTheWindowShowsThePicture) {
  horizon->Clear();
  horizon->redraw();
  Fl::flush();
  EXPECT_EQ(count(Picture(), kGrey), 150 * 150);
  Show(0, 0, 0, "horizon_no_symbol");
  // What the window presents is the picture (read from the screen).
  const IMAGE shown = tarn_gui_test::read_widget(horizon);
  ASSERT_EQ(shown.w, 150);
  EXPECT_TRUE(is(shown.at(110, 60), kSky));
  EXPECT_TRUE(is(shown.at(110, 90), kGround));
  EXPECT_EQ(count(shown, kYellow), 0);
  // A resize makes a new picture, painted again with the last attitude.
  window->size(200, 200);
  horizon->size(180, 180);
  ASSERT_TRUE(tarn_gui_test::pump_until([&] { return horizon->w() == 180; }));
  horizon->redraw();
  Fl::flush();
  const IMAGE bigger = Picture();
  ASSERT_EQ(bigger.w, 180);
  EXPECT_TRUE(is(bigger.at(110, 60), kSky));
  EXPECT_TRUE(is(bigger.at(170, 170), kGrey));  // outside the fixed 150-pixel figure
}

}  // namespace
