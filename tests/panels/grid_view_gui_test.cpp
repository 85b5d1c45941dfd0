// The 3-D grid view on a display: background, the size of a unit panel in
// pixels at two window heights, held keys applied once per redraw, the flat
// drawing modes, culling, the overlay, and a saved picture. Pictures go to
// $TARN_SCREENSHOT_DIR when it is set.
#include "panels/grid_view.h"

#include <gtest/gtest.h>
#include <png.h>

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/gui/picture_export.h"
#include "surface_grid/grid_arrays.h"
#include "foundation/gui/button_latch.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/test_support.h"

// The X key symbols after the project's headers.
#include <X11/keysym.h>

namespace {

using tarn_gui_test::IMAGE;

constexpr int kBackground = 84;  // 0.33 of 255

std::set<int> g_held;
int scripted_state(int key) { return g_held.count(key) ? 1 : 0; }

// Bounding box of the pixels that differ from the background.
struct BOX {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, n = 0;
  int w() const { return n ? x1 - x0 + 1 : 0; }
  int h() const { return n ? y1 - y0 + 1 : 0; }
};
bool background(const unsigned char* p) {
  return std::abs(p[0] - kBackground) <= 2 && std::abs(p[1] - kBackground) <= 2 && std::abs(p[2] - kBackground) <= 2;
}
bool white(const unsigned char* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }
bool yellow(const unsigned char* p) { return p[0] > 240 && p[1] > 240 && p[2] < 30; }
BOX drawn(const IMAGE& image) {
  BOX b;
  for (int y = 0; y < image.h; ++y)
    for (int x = 0; x < image.w; ++x) {
      if (background(image.at(x, y))) continue;
      ++b.n;
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
    }
  return b;
}

// A unit square in the x-z plane (y = 0) in the view's corner layout,
// circulating so that it faces the viewer (or away with reversed = true).
struct UNIT_PANEL {
  double pts[12] = {};
  explicit UNIT_PANEL(bool reversed = false) {
    const double front[4][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    for (int k = 0; k < 4; ++k)
      for (int c = 0; c < 3; ++c) pts[k + 4 * c] = front[reversed ? 3 - k : k][c];
  }
};

class GridOnScreen : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    g_held.clear();
    grid_view_set_key_state(scripted_state);
    window.reset(new Fl_Window(620, 420, "grid"));
    view = new GRID_DRAW(10, 10, 600, 400, "Grid Box");
    view->end();
    window->resizable(view);
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override {
    button_latch::uninstall();
    window.reset();
    grid_view_set_key_state(nullptr);
  }
  // One redraw, as the displays request it each pass.
  void Redraw() {
    view->Refresh();
    Fl::flush();
  }
  IMAGE Picture(const char* shot = nullptr) {
    Redraw();
    IMAGE image;
    if (!view->MakePictureCurrent()) return image;
    int w = 0, h = 0;
    unsigned char* rows = read_gl_pixels(&w, &h);
    if (!rows) return image;
    image.w = w;
    image.h = h;
    image.rgb.resize(3 * static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 3 * w; ++x) image.rgb[3 * static_cast<size_t>(y) * w + x] = rows[y * rgb_row_length(w) + x];
    std::free(rows);
    const char* dir = std::getenv("TARN_SCREENSHOT_DIR");
    if (dir && shot) {
      EXPECT_TRUE(tarn_gui_test::save_png(image, std::string(dir) + "/" + shot + ".png"));
    }
    return image;
  }
  std::unique_ptr<Fl_Window> window;
  GRID_DRAW* view = nullptr;
};

TEST_F(GridOnScreen, NoPanelsIsAllBackground) {
  IMAGE image = Picture("grid_empty");
  ASSERT_EQ(image.w, 600);
  ASSERT_EQ(image.h, 400);
  EXPECT_EQ(drawn(image).n, 0);
  UNIT_PANEL panel;
  view->SetGrid(panel.pts, 0);
  EXPECT_EQ(drawn(Picture()).n, 0);
}

TEST_F(GridOnScreen, UnitPanelSpansATwentiethOfTheHeightAtAnyHeight) {
  UNIT_PANEL panel;
  view->SetGrid(panel.pts, 1);
  const IMAGE image = Picture("grid_unit_panel");
  const BOX b = drawn(image);
  const int unit = 400 / 20;
  EXPECT_NEAR(b.h(), unit, 1);
  EXPECT_NEAR(b.w(), 600 / (2 * 15), 1);  // hw = trunc(10 x 1.5)
  // From the centre to the right (x) and upward (z).
  EXPECT_NEAR(b.x0, 300, 1);
  EXPECT_NEAR(b.y1, 199, 1);
  // The lit panel is neither background nor white.
  const unsigned char* p = image.at((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
  EXPECT_FALSE(white(p));

  window->size(620, 820);
  ASSERT_TRUE(tarn_gui_test::pump_until([&] { return view->h() == 800; }));
  const IMAGE taller = Picture("grid_unit_panel_taller");
  ASSERT_EQ(taller.h, 800);
  const BOX t = drawn(taller);
  EXPECT_NEAR(t.h(), unit, 1);
  EXPECT_NEAR(t.w(), 600 / (2 * 15), 1);  // hw = trunc(20 x 0.75)
  EXPECT_NEAR(t.y1, 399, 1);
}

TEST_F(GridOnScreen, HeldKeypadPlusZoomsOnceEveryRedraw) {
  UNIT_PANEL panel;
  view->SetGrid(panel.pts, 1);
  g_held = {FL_KP + '+'};
  for (int i = 0; i < 49; ++i) Redraw();
  g_held.clear();
  const double zoom = std::pow(50.0 / 49.0, 49);
  EXPECT_NEAR(view->view->dZoom, zoom, 1e-12);
  const BOX b = drawn(Picture("grid_zoomed"));
  EXPECT_NEAR(b.h(), 20 * zoom, 1.5);
}

// The view's keys pressed on a PC keyboard, each by the key itself (its X
// key code on the standard key map), with Num Lock on and off: keypad '.'
// (KP_Delete, with KP_Decimal on its second level) turns the view like
// Delete, and every other keypad key like the key it stands for. One redraw
// with the key held applies it once.
TEST_F(GridOnScreen, KeysOfAPcKeyboardTurnTheViewWithNumLockOnAndOff) {
  UNIT_PANEL panel;
  view->SetGrid(panel.pts, 1);
  grid_view_set_key_state(nullptr);  // the server's key state
  using VALUE = double GRID_VIEW::*;
  struct KEY {
    int code;
    unsigned long symbol;  // at the key's first level on the standard map
    const char* name;
    VALUE value;
    double sign;
  };
  const KEY keys[] = {
      {91, XK_KP_Delete, "keypad .", &GRID_VIEW::dYawOffset, +1},
      {119, XK_Delete, "Delete", &GRID_VIEW::dYawOffset, +1},
      {90, XK_KP_Insert, "keypad 0", &GRID_VIEW::dYawOffset, -1},
      {118, XK_Insert, "Insert", &GRID_VIEW::dYawOffset, -1},
      {81, XK_KP_Prior, "keypad 9", &GRID_VIEW::dPitchOffset, +1},
      {112, XK_Prior, "Page Up", &GRID_VIEW::dPitchOffset, +1},
      {89, XK_KP_Next, "keypad 3", &GRID_VIEW::dPitchOffset, -1},
      {117, XK_Next, "Page Down", &GRID_VIEW::dPitchOffset, -1},
      {79, XK_KP_Home, "keypad 7", &GRID_VIEW::dRollOffset, -1},
      {110, XK_Home, "Home", &GRID_VIEW::dRollOffset, -1},
      {87, XK_KP_End, "keypad 1", &GRID_VIEW::dRollOffset, +1},
      {115, XK_End, "End", &GRID_VIEW::dRollOffset, +1},
      {85, XK_KP_Right, "keypad 6", &GRID_VIEW::dPanX, +1},
      {83, XK_KP_Left, "keypad 4", &GRID_VIEW::dPanX, -1},
      {80, XK_KP_Up, "keypad 8", &GRID_VIEW::dPanY, +1},
      {88, XK_KP_Down, "keypad 2", &GRID_VIEW::dPanY, -1},
      {86, XK_KP_Add, "keypad +", &GRID_VIEW::dZoom, +1},
      {82, XK_KP_Subtract, "keypad -", &GRID_VIEW::dZoom, -1},
  };
  const VALUE watched[] = {&GRID_VIEW::dYawOffset, &GRID_VIEW::dPitchOffset, &GRID_VIEW::dRollOffset,
                           &GRID_VIEW::dPanX,      &GRID_VIEW::dPanY,         &GRID_VIEW::dZoom};
  // A key held when an assertion ends the test is let go, and Num Lock off.
  struct RELEASE {
    int code = 0;
    ~RELEASE() {
      if (code) tarn_gui_test::hold_keycode(code, false);
      tarn_gui_test::set_num_lock(false);
    }
  } release;
  GRID_VIEW& v = *view->view;
  for (bool num_lock : {true, false}) {
    ASSERT_TRUE(tarn_gui_test::set_num_lock(num_lock));
    for (const KEY& k : keys) {
      SCOPED_TRACE(std::string(k.name) + (num_lock ? ", Num Lock on" : ", Num Lock off"));
      ASSERT_EQ(tarn_gui_test::keycode_symbol(k.code, 0), k.symbol) << "not the standard key map";
      double before[std::size(watched)];
      for (size_t i = 0; i < std::size(watched); ++i) before[i] = v.*watched[i];
      ASSERT_TRUE(tarn_gui_test::hold_keycode(k.code, true));
      release.code = k.code;
      Redraw();
      ASSERT_TRUE(tarn_gui_test::hold_keycode(k.code, false));
      release.code = 0;
      Redraw();
      for (size_t i = 0; i < std::size(watched); ++i) {
        const double moved = v.*watched[i] - before[i];
        if (watched[i] == k.value) {
          EXPECT_GT(k.sign * moved, 0.0) << "its value stayed at " << before[i];
        } else {
          EXPECT_EQ(moved, 0.0) << "value " << i << " moved";
        }
      }
    }
  }
}

TEST_F(GridOnScreen, KeysDoNothingWhileDisabled) {
  UNIT_PANEL panel;
  view->SetGrid(panel.pts, 1);
  view->view->iKeysEnabled = 0;
  for (int key : {FL_KP + '+', FL_Right, FL_KP + '8', FL_Home, FL_KP + '3'}) {
    g_held = {key};
    Redraw();
  }
  g_held.clear();
  EXPECT_EQ(view->view->dZoom, 1.0);
  EXPECT_EQ(view->view->dPanX, 0.0);
  EXPECT_EQ(view->view->dPanY, 0.0);
  EXPECT_EQ(view->view->dRollOffset, 0.0);
  EXPECT_EQ(view->view->dPitchOffset, 0.0);
  EXPECT_NEAR(drawn(Picture()).h(), 20, 1);
}

TEST_F(GridOnScreen, KeypadFiveResetsZoomAndAnglesButKeepsThePans) {
  UNIT_PANEL panel;
  view->SetGrid(panel.pts, 1);
  for (int key : {FL_Right, FL_KP + '6', FL_Right, FL_KP + '+', FL_KP + '+', FL_End, FL_KP + '9'}) {
    g_held = {key};
    Redraw();
  }
  g_held = {FL_KP + '5'};
  Redraw();
  g_held.clear();
  EXPECT_EQ(view->view->dZoom, 1.0);
  EXPECT_EQ(view->view->dRollOffset, 0.0);
  EXPECT_EQ(view->view->dPitchOffset, 0.0);
  EXPECT_NEAR(view->view->dPanX, 0.3, 1e-12);
  const BOX b = drawn(Picture("grid_panned"));
  EXPECT_NEAR(b.h(), 20, 1);
  EXPECT_NEAR(b.x0, 300 + 0.3 * 20, 1);  // 0.3 units to the right
}

// Keypad 5 pressed and let go in one batch of events, gone from the key
// state before the view is drawn: the press latched for the program's pass
// still resets the view.
TEST_F(GridOnScreen, AnInstantTapOfKeypadFiveResetsTheView) {
  UNIT_PANEL panel;
  view->SetGrid(panel.pts, 1);
  button_latch::install();
  tarn_gui_test::KEYBOARD keys([] { button_latch::next_pass(); });
  keys.FocusOn(window.get());
  for (int key : {FL_KP + '+', FL_End}) {
    g_held = {key};
    Redraw();
  }
  g_held.clear();
  ASSERT_NE(view->view->dZoom, 1.0);
  ASSERT_NE(view->view->dRollOffset, 0.0);
  ASSERT_TRUE(tarn_gui_test::hold_key(FL_KP + '5', true));
  ASSERT_TRUE(tarn_gui_test::hold_key(FL_KP + '5', false));
  tarn_gui_test::pump(2);
  button_latch::next_pass();
  Redraw();
  EXPECT_EQ(view->view->dZoom, 1.0);
  EXPECT_EQ(view->view->dRollOffset, 0.0);
}

TEST_F(GridOnScreen, FlatModesBackFacesAndOverlay) {
  UNIT_PANEL front, back(true);
  view->SetGrid(back.pts, 1);
  EXPECT_EQ(drawn(Picture("grid_back_face")).n, 0);  // culled

  view->SetGrid(front.pts, 1);
  view->view->iLighting = 0;
  view->view->iFill = 1;  // grey 0.33 panel (the background colour) with a white outline
  IMAGE filled = Picture("grid_flat_filled");
  BOX b = drawn(filled);
  EXPECT_NEAR(b.h(), 21, 1);
  EXPECT_TRUE(background(filled.at((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2)));
  EXPECT_TRUE(white(filled.at(b.x0, (b.y0 + b.y1) / 2)));
  view->view->iFill = 0;  // white wireframe
  IMAGE wire = Picture("grid_wireframe");
  b = drawn(wire);
  EXPECT_NEAR(b.h(), 21, 1);
  EXPECT_TRUE(background(wire.at((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2)));
  EXPECT_TRUE(white(wire.at((b.x0 + b.x1) / 2, b.y0)));

  // An overlay mesh: the same square moved 3 units to the left, in yellow
  // outlines, seen from either side.
  view->view->iLighting = 1;
  view->SetGrid(nullptr, 0);
  UNIT_PANEL mesh(true);
  for (int k = 0; k < 4; ++k) mesh.pts[k] -= 3.0;
  view->SetOverlay(mesh.pts, 1, 1);
  view->view->iOverlay = 1;
  IMAGE overlay = Picture("grid_overlay");
  int yellow_pixels = 0;
  for (int y = 0; y < overlay.h; ++y)
    for (int x = 0; x < overlay.w; ++x) yellow_pixels += yellow(overlay.at(x, y)) ? 1 : 0;
  EXPECT_GT(yellow_pixels, 60);
  EXPECT_NEAR(drawn(overlay).x0, 300 - 3 * 20, 1);
}

TEST_F(GridOnScreen, SampleAircraftAndRotorFigure) {
  GridArrays grid;
  grid.Init();
  const std::string path = std::string(TARN_SOURCE_DIR) + "/data/f16/grid/grid.inp";
  ASSERT_EQ(grid.ReadInp(path.c_str()), kGridReadOk);
  view->SetGrid(grid.dX, grid.iNpan);
  // Seen from below the wing (pitch offset turns the view about z).
  view->view->dRoll = 30.0;
  view->view->dPitch = 20.0;
  const BOX aircraft = drawn(Picture("grid_f16"));
  EXPECT_GT(aircraft.n, 2000);
  EXPECT_GT(aircraft.w(), 10 * 20);  // about 15 m long, 20 pixels a metre
  view->view->iOverlay = 1;
  view->view->iRotorKind = 4;
  EXPECT_GT(drawn(Picture("grid_f16_rotor")).n, aircraft.n + 500);
}

// Panels of a grid (numbers from 0) copied into an array of their own in the
// view's layout.
std::vector<double> panels_of(const GridArrays& grid, const std::vector<int>& panels) {
  const int n = static_cast<int>(panels.size()), all = grid.iNpan;
  std::vector<double> out(12 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k)
      for (int c = 0; c < 3; ++c) out[i + k * n + 4 * c * n] = grid.dX[panels[i] + k * all + 4 * c * all];
  return out;
}

// Mean row (downward) of the pixels that differ from the background.
double mean_row(const IMAGE& image) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < image.h; ++y)
    for (int x = 0; x < image.w; ++x)
      if (!background(image.at(x, y))) {
        sum += y;
        ++n;
      }
  return n ? sum / n : NAN;
}

// The view shows the attitude the horizon shows: nose up for a positive
// pitch, right wing down for a positive roll, with the sample grids as
// shipped. Drawn as a wireframe, so no panel is left out by culling.
TEST_F(GridOnScreen, SampleGridsPitchAndRollTheWayTheAircraftDoes) {
  for (const char* sample : {"f16", "light"}) {
    GridArrays grid;
    grid.Init();
    const std::string path = std::string(TARN_SOURCE_DIR) + "/data/" + sample + "/grid/grid.inp";
    ASSERT_EQ(grid.ReadInp(path.c_str()), kGridReadOk) << sample;
    ASSERT_GE(grid.vParts.size(), 2u) << sample;
    ASSERT_EQ(grid.vParts[0].cName, "fuselage") << sample;
    ASSERT_EQ(grid.vParts[1].cName, "wing") << sample;
    // The fuselage is built nose first, four sides to a bay.
    const int body_first = grid.vParts[0].c1 - 1, body_last = grid.vParts[0].c2 - 1;
    std::vector<int> nose, tail, right_wing, left_wing;
    for (int i = 0; i < 4; ++i) {
      nose.push_back(body_first + i);
      tail.push_back(body_last - i);
    }
    const int all = grid.iNpan;
    for (int i = grid.vParts[1].c1 - 1; i < grid.vParts[1].c2; ++i) {
      double y = 0;
      for (int k = 0; k < 4; ++k) y += grid.dX[i + k * all + 4 * all];
      (y > 0 ? right_wing : left_wing).push_back(i);
    }
    ASSERT_FALSE(right_wing.empty());
    ASSERT_FALSE(left_wing.empty());
    view->view->iLighting = 0;
    view->view->iFill = 0;
    view->view->dZoom = 0.5;
    auto row_of = [&](const std::vector<int>& panels) {
      std::vector<double> pts = panels_of(grid, panels);
      view->SetGrid(pts.data(), static_cast<int>(panels.size()));
      const double row = mean_row(Picture());
      view->SetGrid(nullptr, 0);
      return row;
    };
    for (double pitch : {20.0, -20.0}) {
      view->view->dRoll = 0;
      view->view->dPitch = pitch;
      const double nose_row = row_of(nose), tail_row = row_of(tail);
      if (pitch > 0) {
        EXPECT_LT(nose_row, tail_row - 10) << sample << ": nose above the tail at pitch " << pitch;
      } else {
        EXPECT_GT(nose_row, tail_row + 10) << sample << ": nose below the tail at pitch " << pitch;
      }
    }
    view->view->dPitch = 0;
    view->view->dRoll = 30;
    EXPECT_GT(row_of(right_wing), row_of(left_wing) + 5) << sample << ": right wing lower at roll +30";
    view->view->dRoll = 0;
    std::vector<double> whole(grid.dX, grid.dX + 12 * static_cast<size_t>(all));
    view->view->dPitch = 20;
    view->SetGrid(whole.data(), all);
    Picture((std::string("grid_attitude_") + sample).c_str());
    view->SetGrid(nullptr, 0);
  }
}

TEST_F(GridOnScreen, SavedPictureIsTheView) {
  UNIT_PANEL panel;
  view->SetGrid(panel.pts, 1);
  const IMAGE image = Picture();
  const std::string path = tarn_test::make_temp_dir("grid_picture") + "/view.png";
  ASSERT_EQ(save_gl_picture(path.c_str(), view, JPEG_OPTIONS{}, PICTURE_PNG), 0);
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str()));
  png.format = PNG_FORMAT_RGB;
  IMAGE saved;
  saved.w = static_cast<int>(png.width);
  saved.h = static_cast<int>(png.height);
  saved.rgb.resize(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, saved.rgb.data(), 0, nullptr));
  ASSERT_EQ(saved.w, 600);
  ASSERT_EQ(saved.h, 400);
  EXPECT_EQ(saved.rgb, image.rgb);
  EXPECT_EQ(view->view->dZoom, 1.0);
}

}  // namespace
