// GRID_DRAW: drawing of the 3-D grid view.
#include "panels/grid_view.h"

#include <FL/gl.h>

#include <cmath>
#include <new>

#include "foundation/gui/wykres.h"
#include "foundation/units.h"

namespace {

// Index into the chart palette, handed to Setup at every frame, which clears to it.
constexpr int kBackgroundColour = 8;  // dark grey 0.33
// glOrtho near and far distances; a negative near places that plane behind the eye, so geometry on
// both sides of the eye along the view axis stays inside the depth range.
constexpr double kNear = -20010.0;
constexpr double kFar = 10000.0;
// Added to fAnimation once per rendered frame; with a rotor speed of 100 a blade advances 100 ×
// 0.1 = 10 rad per frame.
constexpr float kAnimationStep = 0.1f;
constexpr float kPi = static_cast<float>(units::kPi);

constexpr GLfloat kLightAmbient[4] = {0.3f, 0.35f, 0.4f, 1.0f};
constexpr GLfloat kLightDiffuse[4] = {0.3f, 0.5f, 0.4f, 1.0f};
constexpr GLfloat kLightSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// w = 1 makes LIGHT0 a positional light rather than a direction.
constexpr GLfloat kLightPosition[4] = {-1500.0f, 1500.0f, 2000.0f, 1.0f};
constexpr GLfloat kMaterialSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat kShininess = 128.0f;
// Loaded as LIGHT0's diffuse by DrawRotor; it stays in effect until the next lit Setup reloads
// kLightDiffuse.
constexpr GLfloat kRotorDiffuse[4] = {0.45f, 0.5f, 0.35f, 0.8f};
// Grey of the filled pass in flat, filled drawing; the outline pass uses white.
constexpr float kFlatGrey = 0.33f;

// The rotor figures: hub relative to the grid offsets, blade plane, blades,
// length, chord, speed, segments.
struct ROTOR {
  float hub[3];
  // axis picks the blade plane in DrawRotor's place(): 0 x-y, 1 x-z, anything else z-y.
  int axis, blades;
  float length, chord, speed;
  int segments;
};
// Axis 2 falls to the z-y plane: two blades of length 1 in 3 segments.
constexpr ROTOR kRotor2 = {{0.15f, 0.0f, 0.0f}, 2, 2, 1.0f, 0.12f, 100.0f, 3};
// Five blades in the x-y plane, 8 long in 6 segments of 8/6 each.
constexpr ROTOR kRotor4Main = {{1.0f, 0.0f, 2.6f}, 0, 5, 8.0f, 0.8f, 60.0f, 6};
// Three blades in the x-z plane, hub 9.4 further along x than the main rotor's.
constexpr ROTOR kRotor4Tail = {{1.0f + 9.4f, -0.2f, 2.6f + 0.2f}, 1, 3, 1.2f, 0.25f, 100.0f, 4};

}  // namespace

GRID_DRAW::GRID_DRAW(int x, int y, int w, int h, const char* label) : Fl_Gl_Window(x, y, w, h, label) {
  // The depth buffer is needed for the depth test Setup enables; the mode has to be set before the
  // window is shown.
  mode(FL_DOUBLE | FL_RGB | FL_DEPTH);
  view = new GRID_VIEW;
  view->Init();
  iInitialW = w;
  iInitialH = h;
  // With init_h equal to h the extent is exactly 10, so only the aspect w/h matters here.
  fAspect = grid_view_projection(w, h, h).aspect;
}

GRID_DRAW::~GRID_DRAW() {
  // Frees the framebuffer objects only while this window's context still owns them; otherwise the
  // names are just forgotten.
  picture_.Destroy(this);
  delete view;
}

void GRID_DRAW::hide() {
  picture_.Destroy(this);
  Fl_Gl_Window::hide();
}

// Only the pointer is stored; every later draw reads the array, so it must stay valid until
// replaced.
void GRID_DRAW::SetGrid(double* points, int count) {
  pPoints = points;
  iCount = count;
}

// stride is the n of the corner layout, so count may be smaller than the array's panel number;
// DrawOverlay draws nothing when stride < count.
void GRID_DRAW::SetOverlay(double* points, int count, int stride) {
  pOverlay = points;
  iOverlayCount = count;
  iOverlayStride = stride;
}

// Only schedules draw() through the toolkit; nothing is drawn here.
void GRID_DRAW::Refresh() { redraw(); }

// Only caches the colour; Colour and ClearColour pass it to OpenGL.
void GRID_DRAW::SelectColour(int index) {
  CHART_RGB c;
  if (!chart_palette(index, &c)) return;
  fColour[0] = c.r;
  fColour[1] = c.g;
  fColour[2] = c.b;
}

void GRID_DRAW::SetColour(float r, float g, float b) {
  fColour[0] = r;
  fColour[1] = g;
  fColour[2] = b;
}

void GRID_DRAW::Colour(int index) {
  SelectColour(index);
  glColor3fv(fColour);
}

void GRID_DRAW::ClearColour(int index) {
  SelectColour(index);
  glClearColor(fColour[0], fColour[1], fColour[2], 1.0f);
}

// Returns false when there is no window or context to read from.
bool GRID_DRAW::MakePictureCurrent() {
  if (!shown()) return false;
  make_current();
  if (!context()) return false;
  // A new picture (first use or resize) gets the frame draw() would show.
  if (picture_.Bind(this)) Render();
  // Binds the off-screen picture as the read framebuffer so the caller's pixel reads see the
  // rendered frame; without framebuffer objects reads come from the back buffer Bind selected.
  picture_.KeepForReading();
  // Readers get a full-window viewport whatever state the last frame left.
  glViewport(0, 0, w(), h());
  return true;
}

// The toolkit has made the window's context current.
void GRID_DRAW::draw() {
  if (!context()) return;
  // One key step per draw: holding Left across 10 redraws pans 10 × 0.1 = 1.0 unit.
  view->ApplyKey(grid_view_poll_keys());
  Render();
  // After draw returns the toolkit swaps the double buffer, showing what Present blitted to the
  // back buffer.
  picture_.Present();
}

void GRID_DRAW::Render() {
  // The result is ignored here: a new picture is simply drawn now.
  picture_.Bind(this);
  Setup(kBackgroundColour);
  glMatrixMode(GL_MODELVIEW);
  // Setup loads the identity only for a new context, so the push and the pop below keep the view
  // transform from piling up across frames.
  glPushMatrix();
  // Vertices are transformed from the last call up: scale, roll, pitch, yaw, then pan.
  glTranslated(view->dPanX, view->dPanY, 0.0);
  glRotated(-(view->dYawOffset + view->dYaw), 0.0, 1.0, 0.0);
  glRotated(-(view->dPitchOffset + view->dPitch), 0.0, 0.0, 1.0);
  // With zero roll the -90° about x maps the model's +z onto the view's +y (up): (0, 0, 1) becomes
  // (0, 1, 0).
  glRotated(-90.0 - (view->dRollOffset + view->dRoll), 1.0, 0.0, 0.0);
  glScaled(view->dZoom, view->dZoom, view->dZoom);
  // Copied every frame, so SetModes' offsets take effect at the next draw.
  dGridX = view->dGridX;
  dGridZ = view->dGridZ;
  DrawPanels(pPoints, iCount);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// valid() is false on a new context and after a resize; e.g. made 400 high, now 900 × 600: c =
// trunc(10 × 600 / 400) = 15, aspect 1.5, hw = trunc(22.5) = 22.
void GRID_DRAW::Setup(int colour) {
  if (!valid()) {
    glViewport(0, 0, w(), h());
    const GRID_PROJECTION p = grid_view_projection(w(), h(), iInitialH);
    fAspect = p.aspect;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-p.hw, p.hw, -p.c, p.c, kNear, kFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Blending state persists in the context, so it is set only with the projection.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // Clockwise corners count as front faces; with back faces culled, a panel whose corners appear
  // anticlockwise is not drawn.
  glFrontFace(GL_CW);
  // LEQUAL lets a second pass at equal depth (the outlines of the filled mode) pass the depth
  // test.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_NORMALIZE);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  if (view->iLighting == 1) {
    glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kLightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kLightSpecular);
    // The position is given in eye space: the model-view is the identity here.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    glPopMatrix();
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    // The current colour becomes the front material's ambient and diffuse, so lit panels take it.
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT, GL_SPECULAR, kMaterialSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, kShininess);
  } else {
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
  }
  ClearColour(colour);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GRID_DRAW::DrawPanels(const double* points, int count) {
  const double gx = dGridX, gz = dGridZ;
  // A missing or empty grid still advances the rotor angle and draws the overlay.
  if (points && count > 0) {
    if (view->iLighting == 1) {
      glPolygonMode(GL_FRONT, GL_FILL);
      glBegin(GL_QUADS);
      for (int i = 0; i < count; ++i) {
        float vertex[4][3], normal[3];
        // Panels whose corners collapse are skipped without breaking the single GL_QUADS batch.
        if (!grid_panel_quad(points, count, i, gx, gz, vertex, normal)) continue;
        glNormal3fv(normal);
        for (const auto& v : vertex) glVertex3fv(v);
      }
      glEnd();
    } else if (view->iFill == 1) {
      glShadeModel(GL_FLAT);
      const GLenum modes[2] = {GL_FILL, GL_LINE};
      const float grey[2] = {kFlatGrey, 1.0f};
      // The same polygons are drawn twice, filled grey and then outlined in white; the depth
      // function makes the outlines win at equal depth.
      for (int pass = 0; pass < 2; ++pass) {
        glColor3f(grey[pass], grey[pass], grey[pass]);
        glPolygonMode(GL_FRONT, modes[pass]);
        for (int i = 0; i < count; ++i) {
          // GL_POLYGON takes one polygon per begin/end pair, hence one pair per panel.
          glBegin(GL_POLYGON);
          for (int k = 0; k < 4; ++k) {
            float v[3];
            grid_corner(points, count, i, k, gx, gz, v);
            glVertex3fv(v);
          }
          glEnd();
        }
      }
    } else {
      glShadeModel(GL_FLAT);
      glColor3f(1.0f, 1.0f, 1.0f);
      glPolygonMode(GL_FRONT, GL_LINE);
      glBegin(GL_LINES);
      for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 4; ++k) {
          float a[3], b[3];
          grid_corner(points, count, i, k, gx, gz, a);
          // Edge k runs to corner (k + 1) % 4, so edge 3 closes the panel back to corner 0.
          grid_corner(points, count, i, (k + 1) % 4, gx, gz, b);
          glVertex3fv(a);
          glVertex3fv(b);
        }
      }
      glEnd();
    }
  }
  // Advances once per rendered frame, pictures rendered for reading included.
  fAnimation += kAnimationStep;
  if (view->iOverlay == 1) DrawOverlay();
  // Restores filled polygons for both faces; the overlay and the outline modes leave line mode
  // set.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glFlush();
}

void GRID_DRAW::DrawOverlay() {
  const float gx = static_cast<float>(dGridX), gz = static_cast<float>(dGridZ);
  auto rotor = [&](const ROTOR& r) {
    // The figures' hubs follow the grid offsets in x and z, as the panels do.
    const float hub[3] = {r.hub[0] + gx, r.hub[1], r.hub[2] + gz};
    DrawRotor(hub, r.blades, r.length, r.chord, r.axis, fAnimation, r.speed, r.segments);
  };
  // Any other value draws no rotor.
  if (view->iRotorKind == 2) {
    rotor(kRotor2);
  } else if (view->iRotorKind == 4) {
    rotor(kRotor4Main);
    rotor(kRotor4Tail);
  }
  // Nothing more without a mesh or with a stride below its quad count.
  if (!pOverlay || iOverlayCount <= 0 || iOverlayStride < iOverlayCount) return;
  // Culling is turned off before the attribute push, so the pop does not restore it; it is enabled
  // again by hand at the end.
  glDisable(GL_CULL_FACE);
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glColor3f(1.0f, 1.0f, 0.0f);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  for (int i = 0; i < iOverlayCount; ++i) {
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
      float v[3];
      // The overlay's own stride is the layout n, not its quad count.
      grid_corner(pOverlay, iOverlayStride, i, k, dGridX, dGridZ, v);
      glVertex3fv(v);
    }
    glEnd();
  }
  glPopAttrib();
  glEnable(GL_CULL_FACE);
}

void GRID_DRAW::DrawRotor(const float hub[3], int blades, float length, float chord, int axis, float angle,
                          float speed, int segments) {
  // Also guards the divisions by blades and segments below.
  if (blades <= 0 || segments <= 0) return;
  glLightfv(GL_LIGHT0, GL_DIFFUSE, kRotorDiffuse);
  // In-plane coordinates (along the blade, across it) to the axes of the plane.
  auto place = [&](float along, float across, float out[3]) {
    out[0] = hub[0];
    out[1] = hub[1];
    out[2] = hub[2];
    switch (axis) {
      case 0: out[0] += along; out[1] += across; break;   // x-y plane
      case 1: out[0] += along; out[2] += across; break;   // x-z plane
      default: out[2] += along; out[1] += across; break;  // z-y plane
    }
  };
  static const float kNormals[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  // The normal is perpendicular to the blade plane; an out-of-range axis takes the z-y normal,
  // matching place()'s default case.
  glNormal3fv(kNormals[axis >= 0 && axis <= 2 ? axis : 2]);
  const float half = 0.5f * chord;
  glBegin(GL_QUADS);
  for (int b = 0; b < blades; ++b) {
    // Blades sit 2π/blades apart (72° for five), all turned back by speed × angle.
    const float a = b * 2.0f * kPi / blades - speed * angle;
    const float ca = std::cos(a), sa = std::sin(a);
    for (int s = 0; s < segments; ++s) {
      // Segment s spans s/segments to (s + 1)/segments of the blade: for length 8 in 6 segments,
      // the first runs 0 to 1.33.
      const float r0 = length * s / segments, r1 = length * (s + 1) / segments;
      const float corners[4][2] = {{r0, -half}, {r1, -half}, {r1, half}, {r0, half}};
      for (const auto& c : corners) {
        float v[3];
        // Rotates the blade-frame corner (along, across) by a before placing it in the plane.
        place(c[0] * ca - c[1] * sa, c[0] * sa + c[1] * ca, v);
        glVertex3fv(v);
      }
    }
  }
  glEnd();
}
