// Grid view state, keys, projection and panel geometry.
#include "panels/grid_view_geometry.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <cmath>

#include "foundation/gui/button_latch.h"
#include "foundation/gui/key_down.h"

namespace {

// The query grid_view_poll_keys reads; grid_view_set_key_state replaces it.
GRID_KEY_STATE g_key_state = key_down;

constexpr double kExtentUnits = 10.0;  // half the view height at the initial size

// Poll order: the key and the keypad key that stands for it; keypad 5
// (the view back to its start) is an action, so a press since the last
// pass counts however short.
struct POLL_KEY {
  int key;
  // 0 means the key has no keypad twin.
  int keypad;
  bool once = false;
};
// First match wins: holding Left and Up together yields Left.
const POLL_KEY kPollOrder[] = {
    {FL_KP + '5', 0, true},
    {FL_KP + '-', 0},
    {FL_KP + '+', 0},
    {FL_Page_Down, FL_KP + '3'},
    {FL_Page_Up, FL_KP + '9'},
    {FL_End, FL_KP + '1'},
    {FL_Home, FL_KP + '7'},
    {FL_Delete, FL_KP + '.'},
    {FL_Insert, FL_KP + '0'},
    {FL_Right, FL_KP + '6'},
    {FL_Left, FL_KP + '4'},
    {FL_Down, FL_KP + '2'},
    {FL_Up, FL_KP + '8'},
};

}  // namespace

// Also resets a view in use to the values the members start with.
void GRID_VIEW::Init() {
  dZoom = 1.0;
  dPanX = dPanY = 0.0;
  dRollOffset = dPitchOffset = dYawOffset = 0.0;
  dRoll = dPitch = dYaw = 0.0;
  dGridX = dGridZ = 0.0;
  iOverlay = 0;
  iLighting = 1;
  iFill = 1;
  iRotorKind = 0;
  iKeysEnabled = 1;
}

void GRID_VIEW::ApplyKey(int key) {
  if (!iKeysEnabled) return;
  switch (key) {
    case FL_Left: dPanX -= kGridPanStep; break;
    case FL_Right: dPanX += kGridPanStep; break;
    case FL_Up: dPanY += kGridPanStep; break;
    case FL_Down: dPanY -= kGridPanStep; break;
    case FL_Home: dRollOffset -= kGridAngleStep_deg; break;
    case FL_End: dRollOffset += kGridAngleStep_deg; break;
    case FL_Page_Up: dPitchOffset += kGridAngleStep_deg; break;
    case FL_Page_Down: dPitchOffset -= kGridAngleStep_deg; break;
    case FL_Insert: dYawOffset -= kGridAngleStep_deg; break;
    case FL_Delete: dYawOffset += kGridAngleStep_deg; break;
    // Each step scales by 50/49 ≈ 1.0204; one keypad + then one keypad - return to the same zoom
    // up to rounding.
    case FL_KP + '+': dZoom = kGridZoomIn * dZoom / kGridZoomOut; break;
    case FL_KP + '-': dZoom = kGridZoomOut * dZoom / kGridZoomIn; break;
    // Pans are not reset, only the angle offsets and the zoom.
    case FL_KP + '5':
      dRollOffset = dPitchOffset = dYawOffset = 0.0;
      dZoom = 1.0;
      break;
    default: break;
  }
}

void GRID_VIEW::SetModes(int overlay, int lighting, int fill, double grid_x, double grid_z) {
  iOverlay = overlay;
  iLighting = lighting;
  iFill = fill;
  dGridX = grid_x;
  dGridZ = grid_z;
}

// A null query falls back to key_down, so the poll never calls through null.
void grid_view_set_key_state(GRID_KEY_STATE state) { g_key_state = state ? state : key_down; }

int grid_view_poll_keys() {
  for (const POLL_KEY& k : kPollOrder) {
    // The keypad twin is checked only when there is one, the tap latch only for keypad 5; a match
    // answers with the main key's code, e.g. keypad 3 gives FL_Page_Down.
    if (g_key_state(k.key) || (k.keypad && g_key_state(k.keypad)) || (k.once && button_latch::key_tapped(k.key)))
      return k.key;
  }
  return 0;
}

GRID_PROJECTION grid_view_projection(int w, int h, int init_h) {
  GRID_PROJECTION p;
  // The clamps keep both divisions away from zero for a collapsed window.
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (init_h < 1) init_h = 1;
  p.aspect = static_cast<float>(w) / static_cast<float>(h);
  // Truncation: 10 × 500 / 400 = 12.5 gives c = 12.
  p.c = static_cast<int>(kExtentUnits * h / init_h);
  p.hw = static_cast<int>(p.c * p.aspect);
  return p;
}

void triangle_normal(const float p0[3], const float p1[3], const float p2[3], float out[3]) {
  const float a[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const float b[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
  // A zero product (collinear or repeated points) stays zero.
  vec3f_normalise(out);
}

int vec3f_differs(const float a[3], const float b[3]) {
  return a[0] != b[0] || a[1] != b[1] || a[2] != b[2] ? 1 : 0;
}

float vec3f_normalise(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector is left as it is instead of divided by zero.
  if (length > 0.0f) {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
  return length;
}

void grid_corner(const double* points, int stride, int i, int k, double gx, double gz, float out[3]) {
  // 64-bit indexing keeps 8 × n from overflowing int for a large grid; e.g. n = 100, i = 5, k = 2:
  // x at 205, y at 605, z at 1005.
  const long long n = stride;
  out[0] = static_cast<float>(points[i + k * n] + gx);
  out[1] = static_cast<float>(points[i + k * n + 4 * n]);
  out[2] = static_cast<float>(points[i + k * n + 8 * n] + gz);
}

bool grid_panel_quad(const double* points, int n, int i, double gx, double gz, float vertex[4][3], float normal[3]) {
  float c[4][3];
  for (int k = 0; k < 4; ++k) grid_corner(points, n, i, k, gx, gz, c[k]);
  static const int kFromCorner1[4] = {1, 2, 3, 0};
  static const int kFromCorner0[4] = {0, 1, 2, 3};
  const int* order;
  // The normal comes from the first three corners of the order, so a collapsed edge from corner 2
  // to 3 moves the start to corner 0, where (0, 1, 2) avoids that edge.
  if (vec3f_differs(c[2], c[3])) {
    order = kFromCorner1;
  } else if (vec3f_differs(c[0], c[1])) {
    order = kFromCorner0;
  } else {
    return false;
  }
  triangle_normal(c[order[0]], c[order[1]], c[order[2]], normal);
  for (int k = 0; k < 4; ++k)
    for (int d = 0; d < 3; ++d) vertex[k][d] = c[order[k]][d];
  return true;
}
