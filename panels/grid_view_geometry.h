// The grid view's state record GRID_VIEW and the view's arithmetic: key
// poll and key effects, projection extents, which corners draw a panel, and
// float-vector helpers. No OpenGL and no window: the key poll reads the key
// state through one replaceable function (the X server's key state by
// default, key_down), so it runs with a scripted state.
//
// Panel corner arrays: 12 doubles per panel, coordinate c (0 x, 1 y, 2 z) of
// corner k (0..3) of panel i at i + k n + 4 c n for n panels (or for a
// stride n of an overlay mesh).
#pragma once

#include "foundation/memfun.h"

// The view's state, written directly by the displays. Angles in degrees;
// pans in view units.
struct GRID_VIEW : public MEMFUN {
  double dZoom = 1.0;
  double dPanX = 0.0;         // to the right
  double dPanY = 0.0;         // upward
  double dRollOffset = 0.0;   // added to the roll
  double dPitchOffset = 0.0;
  double dYawOffset = 0.0;
  double dRoll = 0.0;         // the aircraft's attitude
  double dPitch = 0.0;
  double dYaw = 0.0;
  double dGridX = 0.0;        // added to every vertex's x
  double dGridZ = 0.0;        // added to every vertex's z
  int iOverlay = 0;           // 1 also draws the rotor figure and the overlay mesh
  int iLighting = 1;          // 1 lit solid panels; 0 flat drawing
  int iFill = 1;              // flat drawing: 1 grey panels, white outlines; 0 white wireframe
  int iRotorKind = 0;         // 2 or 4 selects a rotor figure
  int iKeysEnabled = 1;       // keys act only while 1

  // The initial values above.
  void Init();
  // Applies one key code of grid_view_poll_keys (nothing while keys are
  // disabled or for another code).
  void ApplyKey(int key);
  void SetModes(int overlay, int lighting, int fill, double grid_x, double grid_z);
};

constexpr double kGridPanStep = 0.1;
constexpr double kGridAngleStep_deg = 1.0;
constexpr double kGridZoomIn = 50.0;   // zoom <- 50 zoom / 49 (out: 49 zoom / 50)
constexpr double kGridZoomOut = 49.0;

// Key state query: non-zero while the key is held.
using GRID_KEY_STATE = int (*)(int key);
// Replaces the query (null restores the toolkit's).
void grid_view_set_key_state(GRID_KEY_STATE state);
// The one key code the view acts on in this frame, first match wins:
// keypad 5, keypad -, keypad +, Page Down (or keypad 3), Page Up (9), End
// (1), Home (7), Delete (.), Insert (0), Right (6), Left (4), Down (2), Up
// (8); 0 for none. A keypad digit answers with its navigation key's code.
// Keypad 5 also counts when it was pressed since the last pass, however
// briefly (button_latch::key_tapped).
int grid_view_poll_keys();

// Orthographic extents for a window of w x h that was made init_h high:
// c = trunc(10 h / init_h), hw = trunc(c aspect); the view spans -hw..hw
// across and -c..c upward, so the grid keeps its size in pixels when the
// window grows.
struct GRID_PROJECTION {
  float aspect = 1.0f;
  int c = 10;
  int hw = 10;
};
GRID_PROJECTION grid_view_projection(int w, int h, int init_h);

// Unit vector of (p2 - p1) x (p1 - p0), or the zero vector when that product
// is zero.
void triangle_normal(const float p0[3], const float p1[3], const float p2[3], float out[3]);
// 1 when the triples differ in any component.
int vec3f_differs(const float a[3], const float b[3]);
// Scales to unit length and returns the old length; a zero triple stays.
float vec3f_normalise(float v[3]);

// Vertex i of a corner array as floats with the grid offsets added to x and z.
void grid_corner(const double* points, int stride, int i, int k, double gx, double gz, float out[3]);
// The vertices and normal that draw panel i as a lit quadrilateral: corners
// 1, 2, 3, 0 with the normal of (1, 2, 3) when corners 2 and 3 differ; else
// 0, 1, 2, 3 with the normal of (0, 1, 2) when corners 0 and 1 differ; else
// false (the panel is not drawn).
bool grid_panel_quad(const double* points, int n, int i, double gx, double gz, float vertex[4][3], float normal[3]);
