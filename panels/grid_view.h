// GRID_DRAW: the 3-D view of the aircraft's surface-panel grid on the
// simulation tab ("Grid Box"). Draws the grid's quadrilateral panels in
// orthographic projection, turned by the aircraft's attitude plus the
// user's keyboard offsets and lit by one fixed light; the view height spans
// 20 grid units at the window's initial size and keeps the grid's size in
// pixels when the window is resized.
//
// The corner array (12 doubles per panel, see grid_view_geometry.h) belongs
// to the surface grid; the view only reads it and never frees it. The
// displays set the grid (SetGrid), write the attitude and offsets into the
// view's GRID_VIEW record and request a redraw each pass. Each draw polls
// the keys once and applies at most one key step. The picture is drawn off
// screen and presented by draw(); saved pictures read it back. Every OpenGL
// call of the view is made with its own context current, from draw() or
// from MakePictureCurrent.
#pragma once

#include <FL/Fl_Gl_Window.H>

#include "foundation/gui/picture_export.h"
#include "foundation/memfun.h"
#include "panels/grid_view_geometry.h"
#include "panels/instrument_picture.h"

class GRID_DRAW : public Fl_Gl_Window, public MEMFUN, public GL_PICTURE_SOURCE {
 public:
  GRID_DRAW(int x, int y, int w, int h, const char* label = nullptr);
  ~GRID_DRAW() override;

  // Borrowed corner array and panel count.
  void SetGrid(double* points, int count);
  // A second borrowed quadrilateral mesh (count quads, corner layout with
  // the given stride; a stride below count draws no mesh).
  void SetOverlay(double* points, int count, int stride);
  // Requests a redraw.
  void Refresh();
  // Keys, frame set-up, the panels, presentation.
  void draw() override;
  // Frame set-up: projection when the context is new or resized, depth,
  // culling, light, and the clear to the table colour of index.
  void Setup(int colour);
  // The panels (and, with the overlay flag, the rotor figure and the
  // overlay mesh).
  void DrawPanels(const double* points, int count);
  // A rotor of blades in the plane of axis 0 (x-y), 1 (x-z) or 2 (z-y)
  // about the hub, turned by -(speed x angle), each blade in segments.
  void DrawRotor(const float hub[3], int blades, float length, float chord, int axis, float angle, float speed,
                 int segments);
  // Colour table (index 0..15; another index keeps the current colour).
  void SelectColour(int index);
  void SetColour(float r, float g, float b);
  void Colour(int index);
  void ClearColour(int index);
  bool MakePictureCurrent() override;
  // Frees the picture with its own context current before the toolkit
  // destroys the context.
  void hide() override;

  GRID_VIEW* view = nullptr;       // owned
  double* pPoints = nullptr;       // borrowed
  int iCount = 0;
  double* pOverlay = nullptr;      // borrowed
  int iOverlayCount = 0;
  int iOverlayStride = 0;
  double dGridX = 0.0;             // the view's offsets, taken at each draw
  double dGridZ = 0.0;
  float fAspect = 1.0f;
  int iInitialW = 0;
  int iInitialH = 0;
  float fColour[3] = {};
  float fAnimation = 0.0f;         // rotor angle, +0.1 per draw

 private:
  // The frame into the off-screen picture (no key poll).
  void Render();
  void DrawOverlay();
  INSTRUMENT_PICTURE picture_;
};
