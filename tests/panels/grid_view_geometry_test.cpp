// Grid view arithmetic without a display: key priority with a scripted key
// state, key effects, projection extents, normals and the corners that draw
// a panel.
#include "panels/grid_view_geometry.h"

#include <gtest/gtest.h>

#include <FL/Enumerations.H>

#include <cmath>
#include <set>

namespace {

// Keys the scripted key state reports as held. It is shared by every GridKeys test and cleared in
// SetUp, so no key carries over from one test to the next.
std::set<int> g_held;
// Reports 1 for a key in g_held and 0 otherwise. It is installed as the view's key-state source,
// so grid_view_poll_keys sees only the keys a case lists.
int scripted_state(int key) { return g_held.count(key) ? 1 : 0; }

class GridKeys : public testing::Test {
 protected:
  void SetUp() override {
    g_held.clear();
    grid_view_set_key_state(scripted_state);
  }
  // Passing nullptr takes the scripted state out again, so tests outside this fixture use the
  // default source.
  void TearDown() override { grid_view_set_key_state(nullptr); }
};

// The table covers three things. Keypad digits poll as the navigation keys they stand for. When
// several keys are held, one wins: Down over Up, Right over Left and Up, Delete over Insert, End
// over Home, Page Down over Page Up, then keypad '+', keypad '-' and keypad '5' over everything
// before them. Keys the view does not use poll as 0.
TEST_F(GridKeys, PriorityAndKeypadNavigation) {
  struct CASE {
    std::set<int> held;
    int key;
  } const cases[] = {
      {{}, 0},
      {{FL_Up}, FL_Up},
      {{FL_KP + '8'}, FL_Up},
      {{FL_KP + '2'}, FL_Down},
      {{FL_KP + '4'}, FL_Left},
      {{FL_KP + '6'}, FL_Right},
      {{FL_KP + '0'}, FL_Insert},
      {{FL_KP + '.'}, FL_Delete},
      {{FL_KP + '7'}, FL_Home},
      {{FL_KP + '1'}, FL_End},
      {{FL_KP + '9'}, FL_Page_Up},
      {{FL_KP + '3'}, FL_Page_Down},
      {{FL_Up, FL_Down}, FL_Down},
      {{FL_Up, FL_Left, FL_Right}, FL_Right},
      {{FL_Insert, FL_Delete}, FL_Delete},
      {{FL_Home, FL_End, FL_Right}, FL_End},
      {{FL_Page_Up, FL_Page_Down}, FL_Page_Down},
      {{FL_KP + '+', FL_Page_Down}, FL_KP + '+'},
      {{FL_KP + '-', FL_KP + '+'}, FL_KP + '-'},
      {{FL_KP + '5', FL_KP + '-', FL_Up}, FL_KP + '5'},
      {{'a', FL_Escape}, 0},
  };
  for (const auto& c : cases) {
    g_held = c.held;
    // The size of the held set is printed to help tell apart a failing case.
    EXPECT_EQ(grid_view_poll_keys(), c.key) << c.held.size();
  }
}

TEST(GridViewRecord, InitialValues) {
  GRID_VIEW v;
  // Fields are set away from their defaults first, so the expectations show that Init overwrites
  // them rather than just leaving fresh values alone.
  v.dZoom = 3;
  v.iKeysEnabled = 0;
  v.iLighting = 0;
  v.dPanX = 2;
  v.Init();
  EXPECT_EQ(v.dZoom, 1.0);
  EXPECT_EQ(v.dPanX, 0.0);
  EXPECT_EQ(v.iLighting, 1);
  EXPECT_EQ(v.iFill, 1);
  EXPECT_EQ(v.iKeysEnabled, 1);
  EXPECT_EQ(v.iOverlay, 0);
}

// Each key moves exactly one value: a pan by 0.1 or an angle offset by 1. An unused key such as
// 'x' moves nothing, and no key here changes the zoom. A second record with keys disabled must
// stay all zero.
TEST(GridViewRecord, KeyEffects) {
  struct CASE {
    int key;
    double pan_x, pan_y, roll, pitch, yaw;
  } const cases[] = {
      {FL_Left, -0.1, 0, 0, 0, 0},    {FL_Right, 0.1, 0, 0, 0, 0},   {FL_Up, 0, 0.1, 0, 0, 0},
      {FL_Down, 0, -0.1, 0, 0, 0},    {FL_Home, 0, 0, -1, 0, 0},     {FL_End, 0, 0, 1, 0, 0},
      {FL_Page_Up, 0, 0, 0, 1, 0},    {FL_Page_Down, 0, 0, 0, -1, 0}, {FL_Insert, 0, 0, 0, 0, -1},
      {FL_Delete, 0, 0, 0, 0, 1},     {'x', 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    GRID_VIEW v;
    v.ApplyKey(c.key);
    EXPECT_DOUBLE_EQ(v.dPanX, c.pan_x) << c.key;
    EXPECT_DOUBLE_EQ(v.dPanY, c.pan_y) << c.key;
    EXPECT_DOUBLE_EQ(v.dRollOffset, c.roll) << c.key;
    EXPECT_DOUBLE_EQ(v.dPitchOffset, c.pitch) << c.key;
    EXPECT_DOUBLE_EQ(v.dYawOffset, c.yaw) << c.key;
    EXPECT_EQ(v.dZoom, 1.0);
    GRID_VIEW off;
    off.iKeysEnabled = 0;
    off.ApplyKey(c.key);
    EXPECT_EQ(off.dPanX, 0.0);
    EXPECT_EQ(off.dPanY, 0.0);
    EXPECT_EQ(off.dRollOffset + off.dPitchOffset + off.dYawOffset, 0.0);
  }
}

TEST(GridViewRecord, ZoomStepsAndResetThatKeepsThePans) {
  GRID_VIEW v;
  // Each keypad '+' multiplies the zoom by 50/49. After 49 presses it is (50/49)^49, about 2.69,
  // which is within 0.03 of e (2.718).
  for (int i = 0; i < 49; ++i) v.ApplyKey(FL_KP + '+');
  EXPECT_NEAR(v.dZoom, std::pow(50.0 / 49.0, 49), 1e-12);
  EXPECT_NEAR(v.dZoom, std::exp(1.0), 0.03);  // about e
  // Keypad '-' multiplies by 49/50, so the same number of presses brings the zoom back to 1 within
  // rounding.
  for (int i = 0; i < 49; ++i) v.ApplyKey(FL_KP + '-');
  EXPECT_NEAR(v.dZoom, 1.0, 1e-12);
  v.ApplyKey(FL_Right);
  v.ApplyKey(FL_Up);
  v.ApplyKey(FL_End);
  v.ApplyKey(FL_Page_Up);
  v.ApplyKey(FL_Delete);
  v.ApplyKey(FL_KP + '+');
  // Keypad '5' sets the zoom back to 1 and the three angle offsets to 0, but both pans keep their
  // 0.1.
  v.ApplyKey(FL_KP + '5');
  EXPECT_EQ(v.dZoom, 1.0);
  EXPECT_EQ(v.dRollOffset, 0.0);
  EXPECT_EQ(v.dPitchOffset, 0.0);
  EXPECT_EQ(v.dYawOffset, 0.0);
  EXPECT_DOUBLE_EQ(v.dPanX, 0.1);
  EXPECT_DOUBLE_EQ(v.dPanY, 0.1);
}

TEST(GridViewProjection, ExtentsFollowTheHeight) {
  struct CASE {
    int w, h, init_h, c, hw;
  } const cases[] = {
      {828, 461, 461, 10, 17},  // aspect 1.796
      {828, 922, 461, 20, 17},  // doubling the height doubles c
      {400, 200, 200, 10, 20},
      {400, 199, 200, 9, 18},   // truncated
      {0, 0, 461, 0, 0},        // an empty window is taken as 1 x 1
  };
  for (const auto& c : cases) {
    // c is the window height over init_h times 10, truncated, and hw is c times the aspect ratio,
    // truncated. For 400 x 199 with init_h 200: c = trunc(9.95) = 9 and hw = trunc(9 x 2.01) = 18.
    const GRID_PROJECTION p = grid_view_projection(c.w, c.h, c.init_h);
    EXPECT_EQ(p.c, c.c) << c.w << "x" << c.h;
    EXPECT_EQ(p.hw, c.hw) << c.w << "x" << c.h;
  }
}

TEST(GridViewVectors, NormalsAndHelpers) {
  const float p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0}, p2[3] = {2, 0, -3};
  float n[3];
  triangle_normal(p0, p1, p2, n);  // (p2 - p1) x (p1 - p0) = (0,0,-3) x (2,0,0) = (0,-6,0)
  EXPECT_FLOAT_EQ(n[0], 0.0f);
  EXPECT_FLOAT_EQ(n[1], -1.0f);
  EXPECT_FLOAT_EQ(n[2], 0.0f);
  // A triangle with two equal points has a zero cross product, and the normal comes out as a zero
  // vector rather than NaN.
  triangle_normal(p0, p1, p1, n);
  EXPECT_EQ(n[0] + n[1] + n[2], 0.0f);
  float v[3] = {3, 0, 4};
  // The call returns the length before scaling, so {3,0,4} returns 5 and becomes {0.6,0,0.8}.
  EXPECT_FLOAT_EQ(vec3f_normalise(v), 5.0f);
  EXPECT_FLOAT_EQ(v[2], 0.8f);
  float z[3] = {0, 0, 0};
  EXPECT_EQ(vec3f_normalise(z), 0.0f);
  EXPECT_EQ(vec3f_differs(p1, p1), 0);
  EXPECT_EQ(vec3f_differs(p1, p2), 1);
}

// One panel in the corner layout (n = 1): corner k, coordinate c at k + 4 c.
void set_panel(double* pts, const double corners[4][3]) {
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) pts[k + 4 * c] = corners[k][c];
}

TEST(GridViewPanels, CornerChoice) {
  struct CASE {
    const char* what;
    double c[4][3];
    bool drawn;
    int first;  // corner sent first
  } const cases[] = {
      {"four corners", {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, true, 1},
      {"corners 2 and 3 equal: a triangle from corner 0", {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 1}}, true, 0},
      {"corners 0 = 1 and 2 = 3: skipped", {{0, 0, 0}, {0, 0, 0}, {1, 0, 1}, {1, 0, 1}}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double pts[12];
    set_panel(pts, c.c);
    float vertex[4][3], normal[3];
    // The panel is shifted by 0.5 in x and -2.0 in z, as the vertex checks below show. The call
    // returns false when no quad or triangle is left to draw.
    ASSERT_EQ(grid_panel_quad(pts, 1, 0, 0.5, -2.0, vertex, normal), c.drawn);
    if (!c.drawn) continue;
    EXPECT_FLOAT_EQ(vertex[0][0], static_cast<float>(c.c[c.first][0] + 0.5));
    EXPECT_FLOAT_EQ(vertex[0][1], static_cast<float>(c.c[c.first][1]));
    EXPECT_FLOAT_EQ(vertex[0][2], static_cast<float>(c.c[c.first][2] - 2.0));
    // The panels lie in the plane y = 0: the normal is -y for this circulation.
    EXPECT_FLOAT_EQ(normal[1], -1.0f);
  }
}

}  // namespace
