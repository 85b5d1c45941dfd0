// ART_HORIZON: drawing of the attitude indicator.
#include "panels/art_horizon.h"

#include "foundation/units.h"

#include <FL/Enumerations.H>
#include <FL/gl.h>

#include <cmath>

using units::kDegToRad;

namespace {

using units::kPi;
// The same centre serves as both cx and cy in every call below, so the instrument sits about one
// pixel point on both axes.
constexpr double kC = kHorizonCentre_px;
// One scale for both sx and sy keeps the disc round.
constexpr double kS = kHorizonScale_px;
constexpr int kLabelFontSize = 11;

struct RGB {
  float r, g, b;
};
// Also the colour of the corner masks in step 8, so the masks match the cleared area around them.
constexpr RGB kBackground = {0.4f, 0.4f, 0.4f};
constexpr RGB kGround = {0.0f, 0.6f, 0.0f};
constexpr RGB kSky = {0.0f, 0.2f, 0.9f};
constexpr RGB kSymbol = {1.0f, 1.0f, 0.0f};
constexpr RGB kWhite = {1.0f, 1.0f, 1.0f};
constexpr RGB kReference = {1.0f, 0.5f, 0.0f};

void colour(const RGB& c) { glColor3f(c.r, c.g, c.b); }

// Ticks of the bank scale: (inner radius, outer radius, angle in degrees).
struct TICK {
  double a, b, angle_deg;
};
// Inner radius 0.7 makes the 30 and 60 degree ticks longer than the 10 and 20 degree ones, which
// start at 0.75; all end at 0.9.
constexpr TICK kScaleTicks[] = {
    {0.7, 0.9, -60}, {0.7, 0.9, -30}, {0.7, 0.9, 30}, {0.7, 0.9, 60},
    {0.75, 0.9, -20}, {0.75, 0.9, -10}, {0.75, 0.9, 10}, {0.75, 0.9, 20},
};

// Rungs of the pitch ladder: (position, half-length, label).
struct RUNG {
  double b, a;
  const char* label;
};
// The 0.0 entry, half-length 0.9, is the widest rung; entries with an empty label draw only the
// line.
constexpr RUNG kRungs[] = {
    {0.4, 0.07, ""},   {0.32, 0.3, "20"}, {0.24, 0.07, ""},   {0.16, 0.18, "10"},
    {0.08, 0.07, ""},  {0.0, 0.9, ""},    {-0.08, 0.07, ""},  {-0.16, 0.18, "10"},
    {-0.24, 0.07, ""}, {-0.32, 0.3, "20"}, {-0.4, 0.07, ""},
};

// Each shape is flushed on its own after glEnd, so every helper below leaves nothing pending.
void polygon(GLenum mode, const HORIZON_PIXEL* p, int n) {
  glBegin(mode);
  for (int i = 0; i < n; ++i) glVertex2d(p[i].x, p[i].y);
  glEnd();
  glFlush();
}

}  // namespace

// ------------------------------------------------------- free operations

void horizon_half_disc(HORIZON_POINT p1, HORIZON_POINT p2, double r, double cx, double cy, double sx, double sy) {
  HORIZON_PIXEL points[kHorizonDiscPoints];
  // Only the n points the helper fills are drawn, not the whole buffer.
  const int n = horizon_half_disc_points(p1, p2, r, cx, cy, sx, sy, points);
  polygon(GL_POLYGON, points, n);
}

void horizon_ladder_rung(double a, double b, double roll, double pitch, double cx, double cy, double sx, double sy,
                         const char* label) {
  const HORIZON_RUNG rung = horizon_rung(a, b, roll, pitch);
  const HORIZON_PIXEL from = horizon_to_pixel(rung.from, cx, cy, sx, sy);
  const HORIZON_PIXEL to = horizon_to_pixel(rung.to, cx, cy, sx, sy);
  gl_line_2d(from.x, from.y, to.x, to.y);
  // A null or empty label skips the font set-up and both text draws.
  if (label && *label) {
    gl_font(FL_HELVETICA, kLabelFontSize);
    const HORIZON_PIXEL right = horizon_to_pixel(rung.label_right, cx, cy, sx, sy);
    const HORIZON_PIXEL left = horizon_to_pixel(rung.label_left, cx, cy, sx, sy);
    // The same label is written at both ends of the rung.
    gl_draw(label, static_cast<float>(right.x), static_cast<float>(right.y));
    gl_draw(label, static_cast<float>(left.x), static_cast<float>(left.y));
  }
  glFlush();
}

void horizon_scale_tick(double a, double b, double c, double cx, double cy, double sx, double sy) {
  HORIZON_POINT from, to;
  horizon_tick(a, b, c, &from, &to);
  const HORIZON_PIXEL p = horizon_to_pixel(from, cx, cy, sx, sy);
  const HORIZON_PIXEL q = horizon_to_pixel(to, cx, cy, sx, sy);
  gl_line_2d(p.x, p.y, q.x, q.y);
}

void gl_line_2d(double x0, double y0, double x1, double y1) {
  const HORIZON_PIXEL p[2] = {{x0, y0}, {x1, y1}};
  polygon(GL_LINES, p, 2);
}

void gl_triangle_2d(double x0, double y0, double x1, double y1, double x2, double y2) {
  const HORIZON_PIXEL p[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
  polygon(GL_POLYGON, p, 3);
}

void gl_quad_2d(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
  const HORIZON_PIXEL p[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
  polygon(GL_POLYGON, p, 4);
}

// ---------------------------------------------------------------- widget

ART_HORIZON::ART_HORIZON(int x, int y, int w, int h, const char* label) : Fl_Gl_Window(x, y, w, h, label) {
  // Double-buffered RGB.
  mode(FL_DOUBLE | FL_RGB);
}

ART_HORIZON::~ART_HORIZON() { picture_.Destroy(this); }

void ART_HORIZON::hide() {
  // The picture is released before the base class hides the window, as in the destructor.
  picture_.Destroy(this);
  Fl_Gl_Window::hide();
}

// Only stores the state; nothing is drawn until the next Paint.
void ART_HORIZON::SetAttitude(double roll, double pitch, int symbol, double symbol_bank, double symbol_pitch) {
  dRoll = roll;
  dPitch = pitch;
  iSymbol = symbol;
  dSymbolBank = symbol_bank;
  dSymbolPitch = symbol_pitch;
}

// With the flag false, Paint leaves just the grey background.
void ART_HORIZON::Clear() { horizon_drawn_ = false; }

void ART_HORIZON::DrawHorizon() { horizon_drawn_ = true; }

void ART_HORIZON::Projection() {
  glViewport(0, 0, w(), h());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Top and bottom are swapped, so y grows downward from the top-left corner, which is what the
  // fixed pixel coordinates in DrawInstrument assume.
  glOrtho(0, w(), h(), 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // With depth testing off, later shapes cover earlier ones, so the order of steps in
  // DrawInstrument decides what is visible.
  glDisable(GL_DEPTH_TEST);
}

// The whole picture from the stored state: grey, then the instrument when
// it is to be shown. The picture is bound and the context is the window's.
void ART_HORIZON::Paint() {
  Projection();
  glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (horizon_drawn_) DrawInstrument();
  glFlush();
}

// Fails when the window is not shown or has no context; otherwise paints into the bound picture
// and keeps it for reading instead of presenting it.
bool ART_HORIZON::MakePictureCurrent() {
  if (!shown()) return false;
  make_current();
  if (!context()) return false;
  picture_.Bind(this);
  Paint();
  picture_.KeepForReading();
  return true;
}

// The toolkit has made the window's context current.
void ART_HORIZON::draw() {
  picture_.Bind(this);
  Paint();
  picture_.Present();
}

void ART_HORIZON::DrawInstrument() {
  const double roll = dRoll, pitch = dPitch;
  // 1. Ground and sky.
  HORIZON_POINT p1, p2;
  // Ground goes from p1 to p2 and sky from p2 to p1; reversing the endpoints selects the other
  // half of the disc.
  horizon_line(roll, pitch, &p1, &p2);
  colour(kGround);
  horizon_half_disc(p1, p2, kHorizonDiscRadius, kC, kC, kS, kS);
  colour(kSky);
  horizon_half_disc(p2, p1, kHorizonDiscRadius, kC, kC, kS, kS);
  // 2. Aircraft symbol.
  if (iSymbol == 1) {
    HORIZON_PIXEL left[4], right[4];
    horizon_symbol(dSymbolBank, dSymbolPitch, left, right);
    colour(kSymbol);
    polygon(GL_POLYGON, left, 4);
    polygon(GL_POLYGON, right, 4);
  }
  // 3. Bank pointer.
  colour(kWhite);
  HORIZON_PIXEL pointer[3];
  horizon_bank_pointer(roll, pointer);
  polygon(GL_POLYGON, pointer, 3);
  // 4. Bank scale, turning with the horizon.
  for (const TICK& t : kScaleTicks) horizon_scale_tick(t.a, t.b, t.angle_deg * kDegToRad - roll, kC, kC, kS, kS);
  // 5. Fixed bank index.
  horizon_scale_tick(0.75, 0.9, 0.0, kC, kC, kS, kS);
  gl_triangle_2d(75, 18, 69, 30, 80, 30);
  // 6. Pitch ladder.
  for (const RUNG& r : kRungs) horizon_ladder_rung(r.a, r.b, roll, pitch, kC, kC, kS, kS, r.label);
  // 7. Aircraft reference.
  colour(kReference);
  // Drawn after the ladder so it stays on top.
  gl_triangle_2d(52, 81, 97, 81, 75, 75);
  // 8. Corner masks.
  colour(kBackground);
  // The masks come last so they paint over anything earlier steps left in the four corners.
  for (int k = 0; k < 4; ++k) {
    HORIZON_PIXEL fan[kHorizonFanPoints];
    const int n = horizon_corner_fan(k, fan);
    polygon(GL_TRIANGLE_FAN, fan, n);
  }
  // 9.
  glFlush();
}
