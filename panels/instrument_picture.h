// Off-screen picture of an instrument window (artificial horizon, grid view):
// a framebuffer with colour and depth the size of the window, in the
// window's OpenGL context. The instrument draws into it, draw() presents it
// by copying it into the window's back buffer, and saved pictures and tests
// read it back, so nothing depends on what a back buffer holds after a
// swap. Without framebuffer objects the back buffer stands in.
#pragma once

class Fl_Gl_Window;

class INSTRUMENT_PICTURE {
 public:
  // With the window's context current: makes sure a picture of the window's
  // size exists in that context and makes it the drawing and reading
  // target. True when the picture is new (its contents are undefined and the
  // owner paints it again) or when the back buffer stands in.
  bool Bind(Fl_Gl_Window* window);
  // Inside draw(): copies the picture into the back buffer.
  void Present();
  // After painting outside draw(): the picture stays the reading target
  // only, and drawing goes to the window's own buffers again, as the
  // toolkit expects when it next draws the window.
  void KeepForReading();
  // Deletes the picture with the window's context current, when that is the
  // context it was made in and the window is shown (owners call this from
  // their destructors and before the toolkit destroys the context in
  // hide()); the picture is forgotten in any case.
  void Destroy(Fl_Gl_Window* window);

 private:
  unsigned fbo_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
  int w_ = 0, h_ = 0;
  void* context_ = nullptr;
};
