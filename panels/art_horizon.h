// ART_HORIZON: the attitude indicator of the simulation tab - a 150 x 150
// pixel OpenGL instrument with sky and ground split by the horizon line, a
// pitch ladder, a bank scale with a rotating pointer and a fixed index, a
// fixed orange aircraft reference and an optional yellow aircraft symbol.
// Roll and pitch in radians; a nose-up pitch moves the horizon down, a
// positive roll turns it counter-clockwise. The figure always has the fixed
// 150-pixel geometry (a larger window shows it in its top left corner).
//
// The displays hand it the attitude every pass (SetAttitude, Clear,
// DrawHorizon, then a redraw request); those only store what the next
// picture shows. Every OpenGL call of the instrument is made with its own
// context current: draw() paints the off-screen picture from the stored
// state and presents it, and MakePictureCurrent paints it the same way for
// reading it back, so no other window's context is ever interleaved with it.
#pragma once

#include <FL/Fl_Gl_Window.H>

#include "foundation/gui/picture_export.h"
#include "foundation/memfun.h"
#include "panels/art_horizon_geometry.h"
#include "panels/instrument_picture.h"

class ART_HORIZON : public Fl_Gl_Window, public MEMFUN, public GL_PICTURE_SOURCE {
 public:
  ART_HORIZON(int x, int y, int w, int h, const char* label = nullptr);
  ~ART_HORIZON() override;

  // Stores the attitude for the next DrawHorizon (radians; flag 1 draws the
  // symbol, turned by its bank and raised by its pitch).
  void SetAttitude(double roll, double pitch, int symbol, double symbol_bank, double symbol_pitch);
  // The next picture is grey (0.4, 0.4, 0.4) only.
  void Clear();
  // The next picture shows the instrument at the stored attitude.
  void DrawHorizon();
  // Paints the picture from the stored state and presents it.
  void draw() override;
  // Context current, the picture painted and made the reading target
  // (saving, tests); false while the window is not shown.
  bool MakePictureCurrent() override;
  // Frees the picture with its own context current before the toolkit
  // destroys the context.
  void hide() override;

  double dRoll = 0.0;
  double dPitch = 0.0;
  int iSymbol = 0;
  double dSymbolBank = 0.0;
  double dSymbolPitch = 0.0;

 private:
  void Projection();
  void Paint();
  void DrawInstrument();

  INSTRUMENT_PICTURE picture_;
  bool horizon_drawn_ = false;  // the picture shows the instrument, not only grey
};

// Free drawing operations of the instrument (unit coordinates mapped to
// pixels about (cx, cy) with scales (sx, sy)); each ends its primitive and
// flushes. The context and colour are the caller's.
void horizon_half_disc(HORIZON_POINT p1, HORIZON_POINT p2, double r, double cx, double cy, double sx, double sy);
void horizon_ladder_rung(double a, double b, double roll, double pitch, double cx, double cy, double sx, double sy,
                         const char* label);
void horizon_scale_tick(double a, double b, double c, double cx, double cy, double sx, double sy);
void gl_line_2d(double x0, double y0, double x1, double y1);
void gl_triangle_2d(double x0, double y0, double x1, double y1, double x2, double y2);
void gl_quad_2d(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);
